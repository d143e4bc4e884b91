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

}  // namespace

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

Canvas::Canvas(const Surface& surface) : surface_(surface)
{
    if (!surface_)
        return;
    cr_ = cairo_create(surface_.native());
    cairo_set_tolerance(cr_, kFlatteningTolerance);
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr_);
        cr_ = nullptr;
    }
}

Canvas::~Canvas()
{
    for (State& s : stack_)
        if (s.pattern)
            cairo_pattern_destroy(static_cast<cairo_pattern_t*>(s.pattern));
    if (pattern_)
        cairo_pattern_destroy(static_cast<cairo_pattern_t*>(pattern_));
    if (cr_)
        cairo_destroy(cr_);
}

void Canvas::save()
{
    if (!cr_)
        return;
    State s{matrix_,    fillRule_,   operator_, opacity_,        antialias_,  smoothTextures_,
            lineWidth_, miterLimit_, lineCap_,  lineJoin_,       dashOffset_, dashes_,
            paintKind_, color_,      pattern_,  patternOpacity_, texture_,    textureMatrix_};
    if (pattern_)
        cairo_pattern_reference(static_cast<cairo_pattern_t*>(pattern_));
    stack_.push_back(std::move(s));
    cairo_save(cr_);
}

void Canvas::restore()
{
    if (!cr_ || stack_.empty())
        return;
    State& s = stack_.back();
    matrix_ = s.matrix;
    fillRule_ = s.fillRule;
    operator_ = s.op;
    opacity_ = s.opacity;
    antialias_ = s.antialias;
    smoothTextures_ = s.smoothTextures;
    lineWidth_ = s.lineWidth;
    miterLimit_ = s.miterLimit;
    lineCap_ = s.lineCap;
    lineJoin_ = s.lineJoin;
    dashOffset_ = s.dashOffset;
    dashes_.swap(s.dashes);
    paintKind_ = s.paintKind;
    color_ = s.color;
    if (pattern_)
        cairo_pattern_destroy(static_cast<cairo_pattern_t*>(pattern_));
    pattern_ = s.pattern;
    patternOpacity_ = s.patternOpacity;
    texture_ = std::move(s.texture);
    textureMatrix_ = s.textureMatrix;
    stack_.pop_back();
    cairo_restore(cr_);
}

void Canvas::setMatrix(const Matrix& m) { matrix_ = m; }
void Canvas::transform(const Matrix& m) { matrix_.transform(m); }
void Canvas::translate(float tx, float ty) { matrix_.translate(tx, ty); }
void Canvas::scale(float sx, float sy) { matrix_.scale(sx, sy); }
void Canvas::rotate(float radians) { matrix_.rotate(radians); }

void Canvas::setOpacity(float opacity) { opacity_ = std::isfinite(opacity) ? clamp01(opacity) : 0.f; }

void Canvas::setDash(float offset, const float* dashes, int count)
{
    dashes_.clear();
    dashOffset_ = std::isfinite(offset) ? offset : 0.f;
    if (!dashes || count <= 0)
        return;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(dashes[i]) || dashes[i] < 0) {
            dashes_.clear();
            return;
        }
        sum += dashes[i];
        dashes_.push_back(dashes[i]);
    }
    if (!(sum > 0) || !std::isfinite(sum))
        dashes_.clear();
}

void Canvas::setColor(const Color& c)
{
    if (pattern_) {
        cairo_pattern_destroy(static_cast<cairo_pattern_t*>(pattern_));
        pattern_ = nullptr;
    }
    texture_ = Surface();
    paintKind_ = PaintKind::Color;
    const bool ok = std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
    color_ = ok ? Color{clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)} : Color{0, 0, 0, 0};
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
    pattern_ = p;
    patternOpacity_ = 1.f;
    paintKind_ = PaintKind::Pattern;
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
    pattern_ = p;
    patternOpacity_ = 1.f;
    paintKind_ = PaintKind::Pattern;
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
    textureMatrix_ = m ? *m : Matrix();
    if (cairo_pattern_status(p) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(p);
        return;
    }
    pattern_ = p;
    texture_ = texture;
    patternOpacity_ = clamp01(opacity);
    paintKind_ = PaintKind::Pattern;
}

bool Canvas::applyMatrix()
{
    if (!matrix_.isInvertible())
        return false;
    cairo_set_antialias(cr_, antialias_ ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    const cairo_matrix_t cm = toCairo(matrix_);
    cairo_set_matrix(cr_, &cm);
    return true;
}

// Sets the source; false when nothing would be drawn. The alpha that is
// left to apply (texture opacity with canvas opacity) goes through
// pendingAlpha_.
bool Canvas::applySource()
{
    cairo_set_operator(cr_, toCairo(operator_));
    if (paintKind_ == PaintKind::Color) {
        const float a = color_.a * opacity_;
        if (!(a > 0) && transparentSourceIsNoop())
            return false;
        cairo_set_source_rgba(cr_, color_.r, color_.g, color_.b, a);
        pendingAlpha_ = 1.f;
        return true;
    }
    pendingAlpha_ = patternOpacity_ * opacity_;
    if (!(pendingAlpha_ > 0) && transparentSourceIsNoop())
        return false;
    if (texture_) {
        // Pixels that land one to one on device pixels are copied; anything
        // else is filtered.
        const Matrix toDevice = Matrix::multiply(textureMatrix_, matrix_);
        cairo_pattern_set_filter(static_cast<cairo_pattern_t*>(pattern_),
                                 (!smoothTextures_ || isIntegerTranslate(toDevice)) ? CAIRO_FILTER_NEAREST
                                                                                    : CAIRO_FILTER_GOOD);
    }
    cairo_set_source(cr_, static_cast<cairo_pattern_t*>(pattern_));
    return true;
}

bool Canvas::transparentSourceIsNoop() const
{
    // Operators under which a fully transparent source leaves the
    // destination as it is.
    switch (operator_) {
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
    for (const double d : dashes_)
        period += d;
    if (dashes_.size() % 2)
        period *= 2;
    double length = 0;
    const auto pts = path.points();
    for (std::size_t i = 1; i < pts.size(); ++i)
        length += std::hypot(double(pts[i].x) - pts[i - 1].x, double(pts[i].y) - pts[i - 1].y);
    return !(length / period * double(dashes_.size()) <= double(kMaxDashSegments));
}

bool Canvas::hasEmptyDash() const
{
    const std::size_t n = dashes_.size();
    for (std::size_t i = 0; i < n; i += (n % 2 ? 1 : 2))
        if (!(dashes_[i] > 0))
            return true;
    return false;
}

bool Canvas::onlyEmptyDashes() const
{
    // Dashes at even positions are drawn; an odd count repeats, so every
    // entry is drawn once.
    const std::size_t n = dashes_.size();
    for (std::size_t i = 0; i < n; i += (n % 2 ? 1 : 2))
        if (dashes_[i] > 0)
            return false;
    return true;
}

void Canvas::applyStroke()
{
    cairo_set_line_width(cr_, lineWidth_);
    cairo_set_line_cap(cr_, lineCap_ == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                            : lineCap_ == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                          : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, lineJoin_ == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                             : lineJoin_ == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                            : CAIRO_LINE_JOIN_MITER);
    const float miter = std::isfinite(miterLimit_) ? std::max(miterLimit_, 1.f) : 4.f;
    cairo_set_miter_limit(cr_, miter);
    if (dashes_.empty())
        cairo_set_dash(cr_, nullptr, 0, 0);
    else
        cairo_set_dash(cr_, dashes_.data(), int(dashes_.size()), dashOffset_);
}

bool Canvas::appendPath(const Path& path, bool forStroke)
{
    cairo_new_path(cr_);
    const auto cmds = path.commands();
    const auto pts = path.points();
    const Point* p = pts.data();
    // Stroking: a cubic whose control points lie within a quarter device
    // pixel of its chord (and between its ends) is stroked as a line, so that
    // a control point a hair away from its end point does not turn the cap
    // or the join; and a contour of zero length with square caps gets a hair
    // of length so that its square is drawn (SVG: a square aligned with the
    // user axes), which cairo would leave out.
    const bool squareCaps = forStroke && lineCap_ == LineCap::Square;
    Point cur{0, 0};
    Point start{0, 0};
    bool degenerate = true;  // the current contour has no length so far
    bool segments = false;   // ... and has a segment (a lone move shows nothing)
    auto closeDegenerate = [&]() {
        if (squareCaps && degenerate && segments) {
            // 1/64 device pixel each way: more than cairo's fixed-point step.
            const float hair = (1.f / 64.f) / std::max(1e-6f, std::sqrt(float(std::fabs(matrix_.determinant()))));
            cairo_move_to(cr_, cur.x - hair, cur.y);
            cairo_line_to(cr_, cur.x + hair, cur.y);
        }
    };
    for (const PathCommand c : cmds) {
        switch (c) {
        case PathCommand::MoveTo:
            if (!isFinite(p[0]))
                goto bad;
            if (p != pts.data())
                closeDegenerate();
            cairo_move_to(cr_, p[0].x, p[0].y);
            cur = start = p[0];
            degenerate = true;
            segments = false;
            p += 1;
            break;
        case PathCommand::LineTo:
            if (!isFinite(p[0]))
                goto bad;
            cairo_line_to(cr_, p[0].x, p[0].y);
            degenerate = degenerate && p[0].x == cur.x && p[0].y == cur.y;
            segments = true;
            cur = p[0];
            p += 1;
            break;
        case PathCommand::CubicTo:
            if (!isFinite(p[0]) || !isFinite(p[1]) || !isFinite(p[2]))
                goto bad;
            if (forStroke && nearlyLine(cur, p[0], p[1], p[2]))
                cairo_line_to(cr_, p[2].x, p[2].y);
            else
                cairo_curve_to(cr_, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            degenerate = degenerate && p[0].x == cur.x && p[0].y == cur.y && p[1].x == cur.x && p[1].y == cur.y &&
                         p[2].x == cur.x && p[2].y == cur.y;
            segments = true;
            cur = p[2];
            p += 3;
            break;
        case PathCommand::Close:
            cairo_close_path(cr_);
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
    cairo_new_path(cr_);
    return false;
}

bool Canvas::nearlyLine(Point p0, Point p1, Point p2, Point p3) const
{
    // In device pixels.
    const Point a = matrix_.map(p0), b = matrix_.map(p1), c = matrix_.map(p2), d = matrix_.map(p3);
    const double dx = double(d.x) - a.x, dy = double(d.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    if (!(len2 > 1e-12))
        return false;
    constexpr double kSlop = 0.25;
    auto near = [&](Point q) {
        const double qx = double(q.x) - a.x, qy = double(q.y) - a.y;
        const double t = (qx * dx + qy * dy) / len2;
        const double cross = qx * dy - qy * dx;
        return t >= 0 && t <= 1 && cross * cross <= kSlop * kSlop * len2;
    };
    return near(b) && near(c);
}

void Canvas::drawPath(const Path& path, bool strokeIt)
{
    if (!cr_ || path.empty())
        return;
    if (strokeIt && !(lineWidth_ > 0 && std::isfinite(lineWidth_)))
        return;
    if (strokeIt && !dashes_.empty() && lineCap_ == LineCap::Butt && onlyEmptyDashes())
        return;  // zero-length dashes with butt caps show nothing (cairo would draw their joins)
    bool undashed = false;
    if (strokeIt && !dashes_.empty())
        undashed = tooManyDashes(path);
    const Path* outline = &path;
    PathRef ownDashes;
    if (strokeIt && !undashed && lineCap_ != LineCap::Butt && hasEmptyDash()) {
        // cairo joins the two sides of a zero-length dash that falls on a
        // vertex; SVG draws the cap alone. Dash here, stroke undashed.
        const double scale = std::sqrt(std::fabs(matrix_.determinant()));
        const float tolerance = float(kFlatteningTolerance / std::max(scale, 1e-6));
        dashScratch_.assign(dashes_.begin(), dashes_.end());
        ownDashes =
            PathRef::adopt(path.cloneDashed(dashOffset_, dashScratch_.data(), int(dashScratch_.size()), tolerance));
        if (ownDashes) {
            outline = ownDashes.get();
            undashed = true;
        }
    }
    if (!applyMatrix())
        return;
    if (!applySource())
        return;
    if (!appendPath(*outline, strokeIt))
        return;
    if (strokeIt) {
        applyStroke();
        if (undashed)
            cairo_set_dash(cr_, nullptr, 0, 0);
    } else
        cairo_set_fill_rule(cr_, fillRule_ == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    if (pendingAlpha_ >= 1.f) {
        if (strokeIt)
            cairo_stroke(cr_);
        else
            cairo_fill(cr_);
        return;
    }
    if (!strokeIt) {
        // A pattern at partial opacity: clip to the shape, paint with alpha.
        cairo_save(cr_);
        cairo_clip(cr_);
        cairo_paint_with_alpha(cr_, pendingAlpha_);
        cairo_restore(cr_);
        return;
    }
    cairo_push_group(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    cairo_stroke(cr_);
    cairo_pop_group_to_source(cr_);
    cairo_set_operator(cr_, toCairo(operator_));
    cairo_paint_with_alpha(cr_, pendingAlpha_);
}

void Canvas::fill(const Path& path) { drawPath(path, false); }
void Canvas::stroke(const Path& path) { drawPath(path, true); }

void Canvas::fillRect(float x, float y, float w, float h)
{
    scratch_.reset();
    scratch_.addRect(x, y, w, h);
    drawPath(scratch_, false);
}

void Canvas::paint()
{
    if (!cr_ || !applyMatrix() || !applySource())
        return;
    cairo_paint_with_alpha(cr_, pendingAlpha_);
}

void Canvas::fillText(const char32_t* text, int count, const FontFace& face, float size, float x, float y)
{
    if (!cr_ || !text || count <= 0 || !(size > 0))
        return;
    scratch_.reset();
    face.addText(scratch_, text, count, size, x, y);
    const FillRule saved = fillRule_;
    fillRule_ = FillRule::NonZero;
    drawPath(scratch_, false);
    fillRule_ = saved;
}

void Canvas::strokeText(const char32_t* text, int count, const FontFace& face, float size, float x, float y)
{
    if (!cr_ || !text || count <= 0 || !(size > 0))
        return;
    scratch_.reset();
    face.addText(scratch_, text, count, size, x, y);
    drawPath(scratch_, true);
}

void Canvas::clip(const Path& path)
{
    if (!cr_)
        return;
    if (!applyMatrix() || !appendPath(path, false)) {
        clipNothing();
        return;
    }
    cairo_set_fill_rule(cr_, fillRule_ == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

void Canvas::clipRect(float x, float y, float w, float h)
{
    if (!cr_)
        return;
    if (!(w > 0) || !(h > 0)) {
        clipNothing();
        return;
    }
    scratch_.reset();
    scratch_.addRect(x, y, w, h);
    const FillRule saved = fillRule_;
    fillRule_ = FillRule::NonZero;
    clip(scratch_);
    fillRule_ = saved;
}

void Canvas::clipNothing()
{
    if (!cr_)
        return;
    cairo_identity_matrix(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, 0, 0, 0, 0);
    cairo_clip(cr_);
}

void Canvas::resetClip()
{
    if (cr_)
        cairo_reset_clip(cr_);
}

void Canvas::clear()
{
    if (!cr_)
        return;
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

Rect Canvas::clipExtents() const
{
    if (!cr_)
        return {};
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    cairo_restore(cr_);
    return {float(x1), float(y1), float(x2 - x1), float(y2 - y1)};
}

}  // namespace swgfx
