// The element model's canvas and font faces.
//
// wxlunasvg::Canvas is the drawing target of a render pass: a swgfx surface
// with a swgfx canvas on it and an integer device origin (x, y), so that
// layers smaller than the picture (group layers, clip and mask canvases,
// pattern tiles) can be placed anywhere. Every drawing operation resets the
// canvas matrix, translates by (-x, -y) and then applies the given transform
// (the given transform applies first).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graphics/Canvas.h"
#include "graphics/FontFace.h"
#include "graphics/Paint.h"
#include "graphics/Surface.h"

namespace wxlunasvg {

class Path;       // holds a swgfx::Path
class Transform;  // a, b, c, d, e, f
struct Rect;      // x, y, w, h

// The stroke record made by resolveStroke.
// lineCap / lineJoin carry the stored bytes (0 butt, 1 round, 2 square;
// 0 miter, 1 round, 2 bevel) as the swgfx enums of the same numbering.
struct StrokeStyle {
    float lineWidth = 1.f;
    float miterLimit = 4.f;
    swgfx::LineCap lineCap = swgfx::LineCap::Butt;
    swgfx::LineJoin lineJoin = swgfx::LineJoin::Miter;
    float dashOffset = 0.f;
    std::vector<float> dashArray;
};

// A shared font face (may be none) and a size (the em size,
// CSS font-size, in user units).
struct TextFont {
    std::shared_ptr<swgfx::FontFace> face;
    float size = 0.f;
};

class Canvas {
public:
    // A new canvas covering the device area :
    // a width or height not above 0 or above 16777216 gives a 1 x 1 canvas at
    // (0, 0); otherwise the surface spans floor(x)..ceil(x + width) by
    // floor(y)..ceil(y + height). Pixels start transparent. When the layer
    // refuses the size (sides above swgfx::kMaxSurfaceSide or too many pixels)
    // the canvas is also the 1 x 1 canvas at (0, 0), so callers never get
    // null and never hand cairo a size it refuses.
    static std::shared_ptr<Canvas> create(float x, float y, float width, float height);
    // A canvas drawing into an existing surface (a Bitmap's) at
    // device origin (x, y); it holds a reference to the surface. A null
    // surface gives a canvas whose operations do nothing.
    static std::shared_ptr<Canvas> create(const swgfx::Surface& surface, int x = 0, int y = 0);

    Canvas(const swgfx::Surface& surface, int x, int y);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Paints.
    void setSolidColor(float r, float g, float b, float a);
    // Gradient paints; `m` maps gradient space to user space
    // (the drawing operation's transform then maps user space to device).
    void setLinearGradient(float x1, float y1, float x2, float y2, swgfx::SpreadMethod spread,
                           const std::vector<swgfx::GradientStop>& stops, const Transform& m);
    void setRadialGradient(float cx, float cy, float r, float fx, float fy, swgfx::SpreadMethod spread,
                           const std::vector<swgfx::GradientStop>& stops, const Transform& m);
    // The same with a focal radius fr (SVG 2 "fr"; plain gradients pass 0). A
    // focal circle outside the end circle paints the cone touching both.
    void setRadialGradient(float cx, float cy, float r, float fx, float fy, float fr, swgfx::SpreadMethod spread,
                           const std::vector<swgfx::GradientStop>& stops, const Transform& m);
    // A tiled texture of another canvas's pixels (a pattern tile)
    // at an opacity; `m` maps tile pixels to user space.
    void setTexture(const Canvas& source, swgfx::TextureType type, float opacity, const Transform& m);

    // Drawing (source-over with the current paint).
    void fill(const Path& path, swgfx::FillRule rule, const Transform& transform);
    void stroke(const Path& path, const StrokeStyle& style, const Transform& transform);
    void fillGlyphs(const char32_t* text, std::size_t count, const TextFont& font, float x, float y,
                    const Transform& transform);
    void strokeGlyphs(const char32_t* text, std::size_t count, float strokeWidth, const TextFont& font, float x,
                      float y, const Transform& transform);
    // Draws src (in bitmap pixels) of the surface scaled into dst (user space).
    void drawBitmap(const swgfx::Surface& bitmap, const Rect& dst, const Rect& src, const Transform& transform);

    // Clipping (structural elements use both): intersects the clip.
    void clipToRect(const Rect& rect, const Transform& transform);
    void clipToPath(const Path& path, swgfx::FillRule rule, const Transform& transform);

    // Saves and restores the clip (and the rest of the swgfx state): the
    // plain group ("the canvas state is saved").
    void save();
    void restore();

    // Composites the whole source canvas onto this one at the source's
    // device position, with the operator and opacity (source-over for
    // layers, destination-in for clip and mask canvases).
    void composite(const Canvas& source, swgfx::Operator op, float opacity);
    // Every pixel becomes alpha (2R + 3G + B) / 6 with colour 0.
    void makeLuminanceMask();

    // Device position of the surface's top-left pixel, and its size.
    int x() const { return m_x; }
    int y() const { return m_y; }
    int width() const;
    int height() const;
    const swgfx::Surface& surface() const { return m_surface; }
    swgfx::Canvas& canvas() { return m_canvas; }

private:
    void setup(const Transform& transform);

    swgfx::Surface m_surface;
    swgfx::Canvas m_canvas;
    int m_x = 0;
    int m_y = 0;
};

// The per-thread registry of font faces.
class FontFaceRegistry {
public:
    // Appends an entry (family exact, flags); false when face is null.
    bool add(std::string family, bool bold, bool italic, std::shared_ptr<swgfx::FontFace> face);
    // The best face of the family , or null.
    std::shared_ptr<swgfx::FontFace> find(std::string_view family, bool bold, bool italic) const;

private:
    struct Entry {
        std::shared_ptr<swgfx::FontFace> face;
        bool bold = false;
        bool italic = false;
    };
    std::unordered_map<std::string, std::vector<Entry>> m_families;
};

// The calling thread's registry, made on first use with the built-in faces
// under the empty family name (regular, bold, italic, bold italic: here the
// system's Arial-metric faces found through fontconfig, see
// platform/FontFiles.h).
FontFaceRegistry& fontFaceRegistry();

// Font selection: walks the comma-separated family
// list (quotes removed, trimmed), takes the first registered family that
// gives a face, else the built-in faces. InheritedStyleState::selectFont
// calls it with its font family text, bold, italic and size.
TextFont selectFontFace(std::string_view fontFamily, bool bold, bool italic, float size);

}  // namespace wxlunasvg
