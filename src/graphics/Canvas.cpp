#include "graphics/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "graphics/FontFace.h"

namespace swgfx {

namespace {

float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1.f) : 0.f; }

cairo_operator_t toCairo(Operator op)
{
    switch (op) {
    case Operator::SrcOver:
        return CAIRO_OPERATOR_OVER;
    case Operator::Src:
        return CAIRO_OPERATOR_SOURCE;
    case Operator::DstIn:
        return CAIRO_OPERATOR_DEST_IN;
    case Operator::DstOut:
        return CAIRO_OPERATOR_DEST_OUT;
    case Operator::SrcIn:
        return CAIRO_OPERATOR_IN;
    case Operator::SrcOut:
        return CAIRO_OPERATOR_OUT;
    case Operator::SrcAtop:
        return CAIRO_OPERATOR_ATOP;
    case Operator::DstOver:
        return CAIRO_OPERATOR_DEST_OVER;
    case Operator::DstAtop:
        return CAIRO_OPERATOR_DEST_ATOP;
    case Operator::Xor:
        return CAIRO_OPERATOR_XOR;
    case Operator::Clear:
        return CAIRO_OPERATOR_CLEAR;
    }
    return CAIRO_OPERATOR_OVER;
}

cairo_extend_t toCairo(SpreadMethod s)
{
    switch (s) {
    case SpreadMethod::Pad:
        return CAIRO_EXTEND_PAD;
    case SpreadMethod::Reflect:
        return CAIRO_EXTEND_REFLECT;
    case SpreadMethod::Repeat:
        return CAIRO_EXTEND_REPEAT;
    }
    return CAIRO_EXTEND_PAD;
}

cairo_matrix_t toCairo(const Matrix& m)
{
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.e, m.f);
    return c;
}

bool isIntegerTranslate(const Matrix& m)
{
    return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.e == std::floor(m.e) && m.f == std::floor(m.f);
}

void addStops(cairo_pattern_t* p, const GradientStop* stops, int count)
{
    float last = 0;
    for (int i = 0; i < count; ++i) {
        const GradientStop& s = stops[i];
        float off = std::isfinite(s.offset) ? clamp01(s.offset) : 0.f;
        off = std::max(off, last);
        last = off;
        const bool ok = std::isfinite(s.r) && std::isfinite(s.g) && std::isfinite(s.b) && std::isfinite(s.a);
        cairo_pattern_add_color_stop_rgba(p, off, ok ? clamp01(s.r) : 0, ok ? clamp01(s.g) : 0, ok ? clamp01(s.b) : 0,
                                          ok ? clamp01(s.a) : 0);
    }
}

thread_local StrokeBudgetScope* t_strokeBudget = nullptr;
thread_local unsigned long t_simplifiedStrokes = 0;
thread_local unsigned long t_failedDraws = 0;
thread_local double t_unscopedStrokeWork = kMaxStrokeWork;

}  // namespace

StrokeBudgetScope::StrokeBudgetScope() : m_outer(t_strokeBudget) { t_strokeBudget = this; }

StrokeBudgetScope::~StrokeBudgetScope() { t_strokeBudget = m_outer; }

unsigned long simplifiedStrokeCount() { return t_simplifiedStrokes; }

unsigned long failedDrawCount() { return t_failedDraws; }

void setUnscopedStrokeWork(double work)
{
    t_unscopedStrokeWork = std::isfinite(work) && work > 0 ? std::min(work, kMaxStrokeWork) : kMaxStrokeWork;
}

double Canvas::strokeWork(const Path& path, LineJoin join) const
{
    const double scale = std::sqrt(std::fabs(m_matrix.determinant()));
    const double width = std::max(1.0, double(m_lineWidth) * (std::isfinite(scale) ? scale : 0.0));
    // Edges per join or cap: an arc of the half-width flattened within the
    // tolerance has about pi * sqrt(r / (2 * tolerance)) sides per half turn.
    // A round join fans only over the turn between its two segments, so a
    // path that doubles back on itself pays the whole half turn at every
    // vertex and a gently winding one little more than a bevel.
    constexpr double kPi = 3.14159265358979;
    const double arc = kPi * std::sqrt(std::max(width / 2, 1.0) / (2 * kFlatteningTolerance));
    const double rows = kStrokeEdgeRows + width;
    // Cairo passes over segments that lie wholly outside the clip without
    // making their edges: those cost a fixed step each. The reach covers
    // what a join or a cap adds around a segment's ends.
    double clipX1 = 0, clipY1 = 0, clipX2 = 0, clipY2 = 0;
    cairo_save(m_cr);
    cairo_identity_matrix(m_cr);
    cairo_clip_extents(m_cr, &clipX1, &clipY1, &clipX2, &clipY2);
    cairo_restore(m_cr);
    const double reach = width * std::max(1.0, double(m_miterLimit)) + 2;
    clipX1 -= reach;
    clipY1 -= reach;
    clipX2 += reach;
    clipY2 += reach;
    const auto outside = [&](double x1, double y1, double x2, double y2) {
        return std::max(x1, x2) < clipX1 || std::min(x1, x2) > clipX2 || std::max(y1, y2) < clipY1 ||
               std::min(y1, y2) > clipY2;
    };
    const std::span<const PathCommand> commands = path.commands();
    const std::span<const Point> points = path.points();
    double work = 0;
    std::size_t at = 0;
    Point last{0, 0};
    Point start{0, 0};
    double lastDx = 0, lastDy = 0;  // the direction the previous segment ended in
    bool joined = false;            // a segment before this one in the contour
    for (const PathCommand c : commands) {
        const int owned = pointsOf(c);
        if (at + std::size_t(owned) > points.size())
            break;
        const Point* p = points.data() + at;
        at += std::size_t(owned);
        if (c == PathCommand::MoveTo) {
            last = start = m_matrix.map(p[0]);
            joined = false;
            const Point q = last;
            if (m_lineCap == LineCap::Round && !outside(q.x, q.y, q.x, q.y))
                work += 2 * arc * rows;  // the two caps of the sub-path
            continue;
        }
        const Point to = m_matrix.map(c == PathCommand::CubicTo ? p[2] : p[0]);
        double x1 = std::min(last.x, to.x), y1 = std::min(last.y, to.y);
        double x2 = std::max(last.x, to.x), y2 = std::max(last.y, to.y);
        // A cubic flattens into several segments, each with its own join.
        double pieces = 1;
        double inDx = to.x - last.x, inDy = to.y - last.y;
        double outDx = inDx, outDy = inDy;
        if (c == PathCommand::CubicTo) {
            pieces = 8;
            const Point c1 = m_matrix.map(p[0]);
            const Point c2 = m_matrix.map(p[1]);
            x1 = std::min({x1, double(c1.x), double(c2.x)});
            y1 = std::min({y1, double(c1.y), double(c2.y)});
            x2 = std::max({x2, double(c1.x), double(c2.x)});
            y2 = std::max({y2, double(c1.y), double(c2.y)});
            inDx = c1.x - last.x;
            inDy = c1.y - last.y;
            outDx = to.x - c2.x;
            outDy = to.y - c2.y;
        }
        if (outside(x1, y1, x2, y2)) {
            work += pieces * kStrokeEdgeRows;
        } else {
            double turn = 1;  // in half turns; an unknown direction counts whole
            if (joined) {
                const double lengths = std::hypot(lastDx, lastDy) * std::hypot(inDx, inDy);
                if (lengths > 0 && std::isfinite(lengths)) {
                    const double cosine = std::clamp((lastDx * inDx + lastDy * inDy) / lengths, -1.0, 1.0);
                    turn = std::acos(cosine) / kPi;
                }
            }
            // The turns inside a flattened cubic are small; each piece
            // still pays its edges.
            double perJoin = (join == LineJoin::Round ? arc * (c == PathCommand::CubicTo ? 1.0 : turn) : 1.0) + 2.0;
            // A segment that doubles back lays its edges over the last
            // ones: whatever the join, the rasteriser then pays about half
            // of a round join's work (measured on "l1 1 l-1 -1" paths).
            if (join != LineJoin::Round && turn > 0.99)
                perJoin += arc / 2;
            work += pieces * perJoin * rows;
        }
        if (inDx != 0 || inDy != 0 || outDx != 0 || outDy != 0) {
            lastDx = outDx;
            lastDy = outDy;
            joined = true;
        }
        last = c == PathCommand::Close ? start : to;
    }
    return work;
}

struct Canvas::State {
    Matrix matrix;
    FillRule fillRule;
    Operator op;
    float opacity;
    bool antialias;
    bool smoothTextures;
    float lineWidth;
    float miterLimit;
    LineCap lineCap;
    LineJoin lineJoin;
    float dashOffset;
    std::vector<double> dashes;
    PaintKind paintKind;
    Color color;
    void* pattern;
    float patternOpacity;
    Surface texture;
    Matrix textureMatrix;
};

Canvas::Canvas(const Surface& surface) : m_surface(surface)
{
    if (!m_surface)
        return;
    m_cr = cairo_create(m_surface.native());
    cairo_set_tolerance(m_cr, kFlatteningTolerance);
    if (cairo_status(m_cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(m_cr);
        m_cr = nullptr;
    }
}

Canvas::~Canvas()
{
    for (State& s : m_stack)
        if (s.pattern)
            cairo_pattern_destroy(static_cast<cairo_pattern_t*>(s.pattern));
    if (m_pattern)
        cairo_pattern_destroy(static_cast<cairo_pattern_t*>(m_pattern));
    if (m_cr)
        cairo_destroy(m_cr);
}

void Canvas::save()
{
    if (!m_cr)
        return;
    State s{m_matrix,    m_fillRule,   m_operator, m_opacity,        m_antialias,  m_smoothTextures,
            m_lineWidth, m_miterLimit, m_lineCap,  m_lineJoin,       m_dashOffset, m_dashes,
            m_paintKind, m_color,      m_pattern,  m_patternOpacity, m_texture,    m_textureMatrix};
    if (m_pattern)
        cairo_pattern_reference(static_cast<cairo_pattern_t*>(m_pattern));
    m_stack.push_back(std::move(s));
    cairo_save(m_cr);
}

void Canvas::restore()
{
    if (!m_cr || m_stack.empty())
        return;
    State& s = m_stack.back();
    m_matrix = s.matrix;
    m_fillRule = s.fillRule;
    m_operator = s.op;
    m_opacity = s.opacity;
    m_antialias = s.antialias;
    m_smoothTextures = s.smoothTextures;
    m_lineWidth = s.lineWidth;
    m_miterLimit = s.miterLimit;
    m_lineCap = s.lineCap;
    m_lineJoin = s.lineJoin;
    m_dashOffset = s.dashOffset;
    m_dashes.swap(s.dashes);
    m_paintKind = s.paintKind;
    m_color = s.color;
    if (m_pattern)
        cairo_pattern_destroy(static_cast<cairo_pattern_t*>(m_pattern));
    m_pattern = s.pattern;
    m_patternOpacity = s.patternOpacity;
    m_texture = std::move(s.texture);
    m_textureMatrix = s.textureMatrix;
    m_stack.pop_back();
    cairo_restore(m_cr);
}

void Canvas::setMatrix(const Matrix& m) { m_matrix = m; }
void Canvas::transform(const Matrix& m) { m_matrix.transform(m); }
void Canvas::translate(float tx, float ty) { m_matrix.translate(tx, ty); }
void Canvas::scale(float sx, float sy) { m_matrix.scale(sx, sy); }
void Canvas::rotate(float radians) { m_matrix.rotate(radians); }

void Canvas::setOpacity(float opacity) { m_opacity = std::isfinite(opacity) ? clamp01(opacity) : 0.f; }

void Canvas::setDash(float offset, const float* dashes, int count)
{
    m_dashes.clear();
    m_dashOffset = std::isfinite(offset) ? offset : 0.f;
    if (!dashes || count <= 0)
        return;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(dashes[i]) || dashes[i] < 0) {
            m_dashes.clear();
            return;
        }
        sum += dashes[i];
        m_dashes.push_back(dashes[i]);
    }
    if (!(sum > 0) || !std::isfinite(sum))
        m_dashes.clear();
}

void Canvas::setColor(const Color& c)
{
    if (m_pattern) {
        cairo_pattern_destroy(static_cast<cairo_pattern_t*>(m_pattern));
        m_pattern = nullptr;
    }
    m_texture = Surface();
    m_paintKind = PaintKind::Color;
    const bool ok = std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
    m_color = ok ? Color{clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)} : Color{0, 0, 0, 0};
}

void Canvas::setLinearGradient(float x1, float y1, float x2, float y2, SpreadMethod spread, const GradientStop* stops,
                               int count, const Matrix* m)
{
    setColor(Color{0, 0, 0, 0});
    if (!stops || count <= 0 || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    Matrix inv;
    if (m && !m->invert(inv))
        return;
    cairo_pattern_t* p = cairo_pattern_create_linear(x1, y1, x2, y2);
    addStops(p, stops, count);
    cairo_pattern_set_extend(p, toCairo(spread));
    if (m) {
        const cairo_matrix_t cm = toCairo(inv);
        cairo_pattern_set_matrix(p, &cm);
    }
    if (cairo_pattern_status(p) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(p);
        return;
    }
    m_pattern = p;
    m_patternOpacity = 1.f;
    m_paintKind = PaintKind::Pattern;
}

void Canvas::setRadialGradient(float cx, float cy, float r, float fx, float fy, float fr, SpreadMethod spread,
                               const GradientStop* stops, int count, const Matrix* m)
{
    setColor(Color{0, 0, 0, 0});
    if (!stops || count <= 0 || !(r > 0) || !std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy) ||
        !std::isfinite(fx) || !std::isfinite(fy))
        return;
    if (!std::isfinite(fr) || fr < 0)
        fr = 0;
    fr = std::min(fr, r);
    Matrix inv;
    if (m && !m->invert(inv))
        return;
    cairo_pattern_t* p = cairo_pattern_create_radial(fx, fy, fr, cx, cy, r);
    addStops(p, stops, count);
    cairo_pattern_set_extend(p, toCairo(spread));
    if (m) {
        const cairo_matrix_t cm = toCairo(inv);
        cairo_pattern_set_matrix(p, &cm);
    }
    if (cairo_pattern_status(p) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(p);
        return;
    }
    m_pattern = p;
    m_patternOpacity = 1.f;
    m_paintKind = PaintKind::Pattern;
}

void Canvas::setTexture(const Surface& texture, TextureType type, float opacity, const Matrix* m)
{
    setColor(Color{0, 0, 0, 0});
    if (!texture || !std::isfinite(opacity))
        return;
    Matrix inv;
    if (m && !m->invert(inv))
        return;
    cairo_pattern_t* p = cairo_pattern_create_for_surface(texture.native());
    cairo_pattern_set_extend(p, type == TextureType::Tiled     ? CAIRO_EXTEND_REPEAT
                                : type == TextureType::Clamped ? CAIRO_EXTEND_PAD
                                                               : CAIRO_EXTEND_NONE);
    if (m) {
        const cairo_matrix_t cm = toCairo(inv);
        cairo_pattern_set_matrix(p, &cm);
    }
    m_textureMatrix = m ? *m : Matrix();
    if (cairo_pattern_status(p) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(p);
        return;
    }
    m_pattern = p;
    m_texture = texture;
    m_patternOpacity = clamp01(opacity);
    m_paintKind = PaintKind::Pattern;
}

bool Canvas::applyMatrix()
{
    if (!m_matrix.isInvertible())
        return false;
    cairo_set_antialias(m_cr, m_antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    const cairo_matrix_t cm = toCairo(m_matrix);
    cairo_set_matrix(m_cr, &cm);
    return true;
}

// Sets the source; false when nothing would be drawn. The alpha that is
// left to apply (texture opacity with canvas opacity) goes through
// m_pendingAlpha.
bool Canvas::applySource()
{
    cairo_set_operator(m_cr, toCairo(m_operator));
    if (m_paintKind == PaintKind::Color) {
        const float a = m_color.a * m_opacity;
        if (!(a > 0) && transparentSourceIsNoop())
            return false;
        cairo_set_source_rgba(m_cr, m_color.r, m_color.g, m_color.b, a);
        m_pendingAlpha = 1.f;
        return true;
    }
    m_pendingAlpha = m_patternOpacity * m_opacity;
    if (!(m_pendingAlpha > 0) && transparentSourceIsNoop())
        return false;
    if (m_texture) {
        // Pixels that land one to one on device pixels are copied; anything
        // else is filtered.
        const Matrix toDevice = Matrix::multiply(m_textureMatrix, m_matrix);
        cairo_pattern_set_filter(static_cast<cairo_pattern_t*>(m_pattern),
                                 (!m_smoothTextures || isIntegerTranslate(toDevice)) ? CAIRO_FILTER_NEAREST
                                                                                    : CAIRO_FILTER_GOOD);
    }
    cairo_set_source(m_cr, static_cast<cairo_pattern_t*>(m_pattern));
    return true;
}

bool Canvas::transparentSourceIsNoop() const
{
    // Operators under which a fully transparent source leaves the
    // destination as it is.
    switch (m_operator) {
    case Operator::SrcOver:
    case Operator::DstOver:
    case Operator::SrcAtop:
    case Operator::DstOut:
    case Operator::Xor:
        return true;
    default:
        return false;
    }
}

bool Canvas::tooManyDashes(const Path& path) const
{
    // The control polygon is at least as long as the outline; measured in
    // user units, like the dashes.
    double period = 0;
    for (const double d : m_dashes)
        period += d;
    if (m_dashes.size() % 2)
        period *= 2;
    double length = 0;
    const auto pts = path.points();
    for (std::size_t i = 1; i < pts.size(); ++i)
        length += std::hypot(double(pts[i].x) - pts[i - 1].x, double(pts[i].y) - pts[i - 1].y);
    return !(length / period * double(m_dashes.size()) <= double(kMaxDashSegments));
}

bool Canvas::hasEmptyDash() const
{
    const std::size_t n = m_dashes.size();
    for (std::size_t i = 0; i < n; i += (n % 2 ? 1 : 2))
        if (!(m_dashes[i] > 0))
            return true;
    return false;
}

bool Canvas::onlyEmptyDashes() const
{
    // Dashes at even positions are drawn; an odd count repeats, so every
    // entry is drawn once.
    const std::size_t n = m_dashes.size();
    for (std::size_t i = 0; i < n; i += (n % 2 ? 1 : 2))
        if (m_dashes[i] > 0)
            return false;
    return true;
}

void Canvas::applyStroke()
{
    cairo_set_line_width(m_cr, m_lineWidth);
    cairo_set_line_cap(m_cr, m_lineCap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                            : m_lineCap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                          : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(m_cr, m_lineJoin == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                             : m_lineJoin == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                            : CAIRO_LINE_JOIN_MITER);
    const float miter = std::isfinite(m_miterLimit) ? std::max(m_miterLimit, 1.f) : 4.f;
    cairo_set_miter_limit(m_cr, miter);
    if (m_dashes.empty())
        cairo_set_dash(m_cr, nullptr, 0, 0);
    else
        cairo_set_dash(m_cr, m_dashes.data(), int(m_dashes.size()), m_dashOffset);
}

bool Canvas::appendPath(const Path& path, bool forStroke)
{
    cairo_new_path(m_cr);
    const auto cmds = path.commands();
    const auto pts = path.points();
    const Point* p = pts.data();
    // Stroking: a cubic that stays within the flattening tolerance of its
    // chord (control points between its ends) is stroked as a line, so that
    // a control point a hair away from its end point does not turn the cap
    // or the join; a looser bound would straighten real shallow arcs, such
    // as the short pieces of a dashed circle. And a contour of zero length with square caps gets a hair
    // of length so that its square is drawn (SVG: a square aligned with the
    // user axes), which cairo would leave out.
    const bool squareCaps = forStroke && m_lineCap == LineCap::Square;
    Point cur{0, 0};
    Point start{0, 0};
    bool degenerate = true;  // the current contour has no length so far
    bool segments = false;   // ... and has a segment (a lone move shows nothing)
    auto closeDegenerate = [&]() {
        if (squareCaps && degenerate && segments) {
            // 1/64 device pixel each way: more than cairo's fixed-point step.
            const float hair = (1.f / 64.f) / std::max(1e-6f, std::sqrt(float(std::fabs(m_matrix.determinant()))));
            cairo_move_to(m_cr, cur.x - hair, cur.y);
            cairo_line_to(m_cr, cur.x + hair, cur.y);
        }
    };
    for (const PathCommand c : cmds) {
        switch (c) {
        case PathCommand::MoveTo:
            if (!isFinite(p[0]))
                goto bad;
            if (p != pts.data())
                closeDegenerate();
            cairo_move_to(m_cr, p[0].x, p[0].y);
            cur = start = p[0];
            degenerate = true;
            segments = false;
            p += 1;
            break;
        case PathCommand::LineTo:
            if (!isFinite(p[0]))
                goto bad;
            cairo_line_to(m_cr, p[0].x, p[0].y);
            degenerate = degenerate && p[0].x == cur.x && p[0].y == cur.y;
            segments = true;
            cur = p[0];
            p += 1;
            break;
        case PathCommand::CubicTo:
            if (!isFinite(p[0]) || !isFinite(p[1]) || !isFinite(p[2]))
                goto bad;
            if (forStroke && nearlyLine(cur, p[0], p[1], p[2]))
                cairo_line_to(m_cr, p[2].x, p[2].y);
            else
                cairo_curve_to(m_cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            degenerate = degenerate && p[0].x == cur.x && p[0].y == cur.y && p[1].x == cur.x && p[1].y == cur.y &&
                         p[2].x == cur.x && p[2].y == cur.y;
            segments = true;
            cur = p[2];
            p += 3;
            break;
        case PathCommand::Close:
            cairo_close_path(m_cr);
            segments = true;
            cur = start;
            p += 1;
            break;
        }
    }
    if (!cmds.empty())
        closeDegenerate();
    return true;
bad:
    cairo_new_path(m_cr);
    return false;
}

bool Canvas::nearlyLine(Point p0, Point p1, Point p2, Point p3) const
{
    // In device pixels.
    const Point a = m_matrix.map(p0), b = m_matrix.map(p1), c = m_matrix.map(p2), d = m_matrix.map(p3);
    const double dx = double(d.x) - a.x, dy = double(d.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    if (!(len2 > 1e-12))
        return false;
    const double len = std::sqrt(len2);
    // Each control point: where it falls along the chord (it must lie
    // between the ends) and its signed distance from it.
    auto offset = [&](Point q, double& distance) {
        const double qx = double(q.x) - a.x, qy = double(q.y) - a.y;
        const double t = (qx * dx + qy * dy) / len2;
        distance = (qx * dy - qy * dx) / len;
        return t >= 0 && t <= 1;
    };
    double c1 = 0, c2 = 0;
    if (!offset(b, c1) || !offset(c, c2))
        return false;
    // The curve's distance from the chord is 3t(1-t)((1-t)c1 + t c2); its
    // largest size is at an end of [0, 1] or where the derivative,
    // 3(c1 + 2(c2 - 2c1)t + 3(c1 - c2)t^2), vanishes. Control points on
    // either side of the chord (a hair off its ends) pull the curve much
    // less than the same distances on one side (a shallow arc).
    auto at = [c1, c2](double t) { return std::fabs(3 * t * (1 - t) * ((1 - t) * c1 + t * c2)); };
    double widest = at(0.5);
    const double qa = 3 * (c1 - c2), qb = 2 * (c2 - 2 * c1), qc = c1;
    if (std::fabs(qa) < 1e-12) {
        if (std::fabs(qb) > 1e-12)
            widest = std::max(widest, at(std::clamp(-qc / qb, 0.0, 1.0)));
    } else {
        const double disc = qb * qb - 4 * qa * qc;
        if (disc >= 0) {
            const double root = std::sqrt(disc);
            widest = std::max({widest, at(std::clamp((-qb + root) / (2 * qa), 0.0, 1.0)),
                               at(std::clamp((-qb - root) / (2 * qa), 0.0, 1.0))});
        }
    }
    return widest <= kFlatteningTolerance;
}

void Canvas::drawPath(const Path& path, bool strokeIt)
{
    if (!m_cr || path.empty())
        return;
    // cairo gives up on a path past what it can hold (its polygon of a path
    // of tens of millions of curve segments) by setting an error, after which
    // it draws nothing more: the picture would come out blank without a
    // word.
    struct FailureNote {
        cairo_t* cr;
        ~FailureNote()
        {
            if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
                ++t_failedDraws;
        }
    } note{m_cr};
    if (strokeIt && !(m_lineWidth > 0 && std::isfinite(m_lineWidth)))
        return;
    if (strokeIt && !m_dashes.empty() && m_lineCap == LineCap::Butt && onlyEmptyDashes())
        return;  // zero-length dashes with butt caps show nothing (cairo would draw their joins)
    bool undashed = false;
    if (strokeIt && !m_dashes.empty())
        undashed = tooManyDashes(path);
    const Path* outline = &path;
    PathRef ownDashes;
    if (strokeIt && !undashed && m_lineCap != LineCap::Butt && hasEmptyDash()) {
        // cairo joins the two sides of a zero-length dash that falls on a
        // vertex; SVG draws the cap alone. Dash here, stroke undashed.
        const double scale = std::sqrt(std::fabs(m_matrix.determinant()));
        const float tolerance = float(kFlatteningTolerance / std::max(scale, 1e-6));
        m_dashScratch.assign(m_dashes.begin(), m_dashes.end());
        ownDashes =
            PathRef::adopt(path.cloneDashed(m_dashOffset, m_dashScratch.data(), int(m_dashScratch.size()), tolerance));
        if (ownDashes) {
            outline = ownDashes.get();
            undashed = true;
        }
    }
    if (!applyMatrix())
        return;
    if (!applySource())
        return;
    // A stroke beyond its budget (see kMaxStrokeWork) is refused under a
    // budget scope. Without one, round joins past this thread's limit are
    // drawn as bevels, and a stroke is left out only when even that is past
    // kMaxStrokeWork: the drawing stays bounded either way.
    bool bevel = false;
    if (strokeIt) {
        double work = strokeWork(*outline, m_lineJoin);
        StrokeBudgetScope* budget = t_strokeBudget;
        if (budget) {
            const double left = std::max(0.0, kMaxRenderStrokeWork - budget->m_spent);
            if (work > kMaxStrokeWork || work > left) {
                budget->m_exceeded = true;
                return;
            }
            budget->m_spent += work;
        } else if (work > t_unscopedStrokeWork) {
            if (m_lineJoin == LineJoin::Round) {
                work = strokeWork(*outline, LineJoin::Bevel);
                bevel = true;
            }
            if (bevel || work > kMaxStrokeWork)
                ++t_simplifiedStrokes;
            if (work > kMaxStrokeWork)
                return;
        }
    }
    if (!appendPath(*outline, strokeIt))
        return;
    if (strokeIt) {
        applyStroke();
        if (bevel)
            cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_BEVEL);
        if (undashed)
            cairo_set_dash(m_cr, nullptr, 0, 0);
    } else
        cairo_set_fill_rule(m_cr, m_fillRule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    if (m_pendingAlpha >= 1.f) {
        if (strokeIt)
            cairo_stroke(m_cr);
        else
            cairo_fill(m_cr);
        return;
    }
    if (!strokeIt) {
        // A pattern at partial opacity: clip to the shape, paint with alpha.
        cairo_save(m_cr);
        cairo_clip(m_cr);
        cairo_paint_with_alpha(m_cr, m_pendingAlpha);
        cairo_restore(m_cr);
        return;
    }
    cairo_push_group(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
    cairo_stroke(m_cr);
    cairo_pop_group_to_source(m_cr);
    cairo_set_operator(m_cr, toCairo(m_operator));
    cairo_paint_with_alpha(m_cr, m_pendingAlpha);
}

void Canvas::fill(const Path& path) { drawPath(path, false); }
void Canvas::stroke(const Path& path) { drawPath(path, true); }

void Canvas::fillRect(float x, float y, float w, float h)
{
    m_scratch.reset();
    m_scratch.addRect(x, y, w, h);
    drawPath(m_scratch, false);
}

void Canvas::paint()
{
    if (!m_cr || !applyMatrix() || !applySource())
        return;
    cairo_paint_with_alpha(m_cr, m_pendingAlpha);
}

void Canvas::fillText(const char32_t* text, int count, const FontFace& face, float size, float x, float y)
{
    if (!m_cr || !text || count <= 0 || !(size > 0))
        return;
    m_scratch.reset();
    face.addText(m_scratch, text, count, size, x, y);
    const FillRule saved = m_fillRule;
    m_fillRule = FillRule::NonZero;
    drawPath(m_scratch, false);
    m_fillRule = saved;
}

void Canvas::strokeText(const char32_t* text, int count, const FontFace& face, float size, float x, float y)
{
    if (!m_cr || !text || count <= 0 || !(size > 0))
        return;
    m_scratch.reset();
    face.addText(m_scratch, text, count, size, x, y);
    drawPath(m_scratch, true);
}

void Canvas::clip(const Path& path)
{
    if (!m_cr)
        return;
    if (!applyMatrix() || !appendPath(path, false)) {
        clipNothing();
        return;
    }
    cairo_set_fill_rule(m_cr, m_fillRule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(m_cr);
}

void Canvas::clipRect(float x, float y, float w, float h)
{
    if (!m_cr)
        return;
    if (!(w > 0) || !(h > 0)) {
        clipNothing();
        return;
    }
    m_scratch.reset();
    m_scratch.addRect(x, y, w, h);
    const FillRule saved = m_fillRule;
    m_fillRule = FillRule::NonZero;
    clip(m_scratch);
    m_fillRule = saved;
}

void Canvas::clipNothing()
{
    if (!m_cr)
        return;
    cairo_identity_matrix(m_cr);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, 0, 0, 0, 0);
    cairo_clip(m_cr);
}

void Canvas::resetClip()
{
    if (m_cr)
        cairo_reset_clip(m_cr);
}

void Canvas::clear()
{
    if (!m_cr)
        return;
    cairo_save(m_cr);
    cairo_identity_matrix(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
}

Rect Canvas::clipExtents() const
{
    if (!m_cr)
        return {};
    cairo_save(m_cr);
    cairo_identity_matrix(m_cr);
    double x1, y1, x2, y2;
    cairo_clip_extents(m_cr, &x1, &y1, &x2, &y2);
    cairo_restore(m_cr);
    return {float(x1), float(y1), float(x2 - x1), float(y2 - y1)};
}

}  // namespace swgfx
