// swgfx::Canvas: drawing on a Surface through cairo.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/Geometry.h"
#include "graphics/Matrix.h"
#include "graphics/Paint.h"
#include "graphics/Path.h"
#include "graphics/Surface.h"

typedef struct _cairo cairo_t;

namespace swgfx {

class FontFace;

// Most dash segments one stroke may produce; a pattern that would give more
// (tiny dashes on a long outline) is stroked undashed rather than spending
// unbounded time.
constexpr int kMaxDashSegments = 200000;

// What one stroke may cost the rasteriser. Cairo turns a stroke into one
// polygon and scan-converts it: every join and cap adds edges (a round one
// as many as its arc needs at kFlatteningTolerance over the angle it turns,
// growing with the square root of the half-width); segments wholly outside
// the clip make no edges; each edge costs a fixed amount to make and sort
// and a little more for every row it crosses, about the device line width.
// A path of many short segments with round joins (a megabyte of
// "l1 1 l-1 -1") then costs minutes and a gigabyte at a large size. The
// estimate is edges x (kStrokeEdgeRows + device width), measured on such
// paths; kMaxStrokeWork is about two seconds of work.
constexpr double kStrokeEdgeRows = 60;
constexpr double kMaxStrokeWork = 48e6;
// What all strokes of one rendering may cost under a StrokeBudgetScope.
constexpr double kMaxRenderStrokeWork = 4 * kMaxStrokeWork;

// While one lives on a thread, the canvases on that thread draw no stroke
// that exceeds kMaxStrokeWork or what is left of kMaxRenderStrokeWork, and
// exceeded() says so: for callers that refuse such a drawing rather than
// show it otherwise. Without one, a stroke with round joins over the
// thread's limit (setUnscopedStrokeWork) is drawn with bevel joins (dense
// strokes look the same), and a stroke whose cheapest form is still over
// kMaxStrokeWork is not drawn at all, so that drawing stays bounded. Scopes
// nest; the innermost counts.
class StrokeBudgetScope {
public:
    StrokeBudgetScope();
    ~StrokeBudgetScope();
    StrokeBudgetScope(const StrokeBudgetScope&) = delete;
    StrokeBudgetScope& operator=(const StrokeBudgetScope&) = delete;
    bool exceeded() const { return m_exceeded; }

private:
    friend class Canvas;
    StrokeBudgetScope* m_outer = nullptr;
    double m_spent = 0;
    bool m_exceeded = false;
};
// Strokes left out or drawn with bevel joins on this thread so far, for
// callers that tell the user the picture is simplified.
unsigned long simplifiedStrokeCount();
// Paths on this thread so far that cairo failed to draw (and every one
// after such a failure on the same canvas, which cairo no longer draws):
// a caller that hands a picture on compares the count before and after
// rendering and refuses a picture that lost a path.
unsigned long failedDrawCount();
// What one round-joined stroke drawn outside a StrokeBudgetScope may cost
// on a window's thread while the view moves (a zoom or a scroll under way),
// where each step must follow the input within a fraction of a second:
// about a tenth of a second of work.
constexpr double kWindowStrokeWork = kMaxStrokeWork / 16;
// Sets, for this thread, the work past which a round-joined stroke drawn
// outside a budget scope is drawn with bevel joins; kMaxStrokeWork unless
// set, never more.
void setUnscopedStrokeWork(double work);

// How far (device pixels) the polygons cairo draws curves with may stray
// from the true curve. The chords fall inside a convex curve, so the error
// moves the edge itself: at a quarter pixel the round corners and circles of
// a 24 px icon lose some 45 of 255 levels on their outer edge pixels and
// gain as much inside. A tenth (cairo's own default) keeps edges within
// about 15 levels of the exact coverage, at a third more flattening time.
constexpr double kFlatteningTolerance = 0.1;

enum class FillRule : std::uint8_t { NonZero = 0, EvenOdd = 1 };
enum class LineCap : std::uint8_t { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin : std::uint8_t { Miter = 0, Round = 1, Bevel = 2 };

// Porter-Duff compositing operators (cairo's, on premultiplied pixels).
enum class Operator : std::uint8_t {
    SrcOver = 0,  // the default
    Src,
    DstIn,  // keeps the destination where the source is opaque (masks)
    DstOut,
    SrcIn,
    SrcOut,
    SrcAtop,
    DstOver,
    DstAtop,
    Xor,
    Clear,
};

// A drawing context on one Surface. Callers may rely on:
// - State: matrix, fill rule, operator, opacity, stroke parameters, paint
//   and clip. save() and restore() push and pop all of it (restore without
//   a matching save does nothing).
// - The matrix maps user coordinates to surface pixels; drawing uses the
//   matrix at the time of the call (so does the line width of a stroke).
// - No input puts the canvas into an error state: a matrix that is not
//   finite or not invertible makes fill, stroke and paint draw nothing and
//   clip() clip everything away; paths with points that are not finite are
//   not drawn (and clip everything away); a non-finite or negative line
//   width or a width of 0 strokes nothing; an unusable dash pattern (a
//   negative or non-finite length, or all lengths 0) strokes undashed, and
//   so does a pattern over kMaxDashSegments dashes for the path;
//   non-finite colours, stops or opacities are treated as transparent.
// - Strokes follow SVG where cairo differs: a contour of zero length with
//   square caps draws a square aligned with the user axes (round caps a
//   dot, butt caps nothing); a cubic whose control points lie within a
//   quarter device pixel of its chord is stroked as a line (so caps and joins
//   do not turn on a control point a hair from its end); zero-length dashes
//   with butt caps draw nothing, with round or square caps just the cap
//   (no join where they fall on a vertex).
// - Textures are filtered (bilinear, box when shrinking) unless their pixels
//   land one to one on device pixels.
// - A Canvas belongs to one thread; several canvases may draw on separate
//   surfaces on separate threads.
class Canvas {
public:
    // A canvas on the surface (holds a reference to it). A null surface
    // gives a canvas whose operations do nothing.
    explicit Canvas(const Surface& surface);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    const Surface& surface() const { return m_surface; }
    bool isNull() const { return m_cr == nullptr; }

    void save();
    void restore();

    // Matrix.
    void setMatrix(const Matrix& m);
    void resetMatrix() { setMatrix(Matrix()); }
    const Matrix& matrix() const { return m_matrix; }
    // Prepend to the current matrix (the new operation applies first).
    void transform(const Matrix& m);
    void translate(float tx, float ty);
    void scale(float sx, float sy);
    void rotate(float radians);

    // Rules and operator.
    void setFillRule(FillRule rule) { m_fillRule = rule; }
    FillRule fillRule() const { return m_fillRule; }
    void setOperator(Operator op) { m_operator = op; }
    Operator op() const { return m_operator; }
    // A global alpha multiplied into every drawing (clamped to 0..1).
    void setOpacity(float opacity);
    float opacity() const { return m_opacity; }

    // Edges of fills, strokes and clips drawn after this call: anti-aliased
    // (the default) or hard (SVG shape-rendering crispEdges/optimizeSpeed).
    void setAntialias(bool on) { m_antialias = on; }
    bool antialias() const { return m_antialias; }
    // Textures: filtered when they do not land one to one on device pixels
    // (the default), or nearest pixel (SVG image-rendering optimizeSpeed,
    // pixelated).
    void setSmoothTextures(bool on) { m_smoothTextures = on; }
    bool smoothTextures() const { return m_smoothTextures; }

    // Stroke parameters.
    void setLineWidth(float w) { m_lineWidth = w; }
    void setLineCap(LineCap c) { m_lineCap = c; }
    void setLineJoin(LineJoin j) { m_lineJoin = j; }
    void setMiterLimit(float l) { m_miterLimit = l; }
    // Dash lengths in user units, repeated (an odd count is taken twice);
    // count 0 (or nullptr) removes the dashes.
    void setDash(float offset, const float* dashes, int count);
    float lineWidth() const { return m_lineWidth; }

    // Paints (each replaces the previous one).
    void setColor(const Color& c);
    void setColor(float r, float g, float b, float a) { setColor(Color{r, g, b, a}); }
    // Linear gradient from (x1, y1) to (x2, y2) in gradient space; `m` (when
    // given) maps gradient space to user space. Stops are copied; offsets are
    // clamped to 0..1 and made non-decreasing. No stops gives transparent.
    void setLinearGradient(float x1, float y1, float x2, float y2, SpreadMethod spread, const GradientStop* stops,
                           int count, const Matrix* m = nullptr);
    // Radial gradient of centre (cx, cy), radius r, focal point (fx, fy) and
    // focal radius fr, as SVG 2 and the canvas of HTML draw it: the colour
    // runs from the focal circle to the end circle; when the focal circle
    // lies outside the end circle, the gradient fills the cone that touches
    // both circles and leaves the rest transparent. A radius <= 0 gives
    // transparent: callers handle the SVG special cases (one stop, r = 0)
    // themselves. A matrix that is not invertible gives transparent too.
    void setRadialGradient(float cx, float cy, float r, float fx, float fy, float fr, SpreadMethod spread,
                           const GradientStop* stops, int count, const Matrix* m = nullptr);
    // The surface's pixels as a paint: `m` (when given) maps texture pixels
    // to user space; opacity 0..1 multiplies the texture. The canvas keeps
    // a reference to the texture for as long as the paint is set.
    void setTexture(const Surface& texture, TextureType type, float opacity, const Matrix* m = nullptr);

    // Drawing, with the current paint, operator and opacity.
    void fill(const Path& path);
    void stroke(const Path& path);
    void fillRect(float x, float y, float w, float h);
    // Paints the whole clip area.
    void paint();
    // Text as glyph outlines from (x, y) on the baseline, `size` being the
    // em size in user units; the pen advances by each glyph's advance.
    void fillText(const char32_t* text, int count, const FontFace& face, float size, float x, float y);
    void strokeText(const char32_t* text, int count, const FontFace& face, float size, float x, float y);

    // Clipping: intersects the clip with the path (current fill rule) or the
    // rectangle (user space).
    void clip(const Path& path);
    void clipRect(float x, float y, float w, float h);
    // Clip everything away.
    void clipNothing();
    // Clears the clip to the whole surface (inside the saved states: only
    // until the next restore).
    void resetClip();

    // Sets every pixel inside the clip to transparent (operator Clear).
    void clear();

    // Device box of the current clip (whole pixels).
    Rect clipExtents() const;

    // The underlying cairo context; for the layer and its tests.
    cairo_t* native() const { return m_cr; }

private:
    struct State;
    bool applyMatrix();
    bool applySource();
    bool transparentSourceIsNoop() const;
    bool onlyEmptyDashes() const;
    bool hasEmptyDash() const;
    bool tooManyDashes(const Path& path) const;
    void applyStroke();
    bool appendPath(const Path& path, bool forStroke);
    // The estimated work of stroking the path with the current state and
    // `join` (see kMaxStrokeWork).
    double strokeWork(const Path& path, LineJoin join) const;
    bool nearlyLine(Point p0, Point p1, Point p2, Point p3) const;
    void drawPath(const Path& path, bool strokeIt);

    Surface m_surface;
    cairo_t* m_cr = nullptr;
    Matrix m_matrix;
    FillRule m_fillRule = FillRule::NonZero;
    Operator m_operator = Operator::SrcOver;
    float m_opacity = 1.f;
    bool m_antialias = true;
    bool m_smoothTextures = true;
    float m_lineWidth = 1.f;
    float m_miterLimit = 4.f;
    LineCap m_lineCap = LineCap::Butt;
    LineJoin m_lineJoin = LineJoin::Miter;
    float m_dashOffset = 0.f;
    std::vector<double> m_dashes;
    // Paint.
    enum class PaintKind : std::uint8_t { Color, Pattern };
    PaintKind m_paintKind = PaintKind::Color;
    Color m_color{0, 0, 0, 1};
    void* m_pattern = nullptr;  // cairo_pattern_t*
    float m_patternOpacity = 1.f;
    float m_pendingAlpha = 1.f;
    Surface m_texture;
    Matrix m_textureMatrix;
    std::vector<State> m_stack;
    Path m_scratch;
    std::vector<float> m_dashScratch;
};

}  // namespace swgfx
