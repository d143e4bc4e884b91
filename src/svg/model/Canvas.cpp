/*
 * Draws shapes, glyphs, bitmaps and whole layers through a swgfx canvas onto a surface placed at
 * an integer device origin, and picks font faces for text. A caller sets a paint and then draws;
 * each drawing or clip call replaces the matrix, so no transform carries over to the next. Paint
 * and clip do persist on the swgfx canvas, and the stroking calls set all their line settings
 * again for the same reason. Font lookup searches the calling thread's registry, which is filled
 * on first use from a process-wide list of built-in faces.
 */
#include "svg/model/Canvas.h"

#include <cmath>
#include <fstream>
#include <mutex>

#include "platform/FontFiles.h"
#include "svg/model/Graphics.h"
#include "svg/model/Property.h"

namespace wxlunasvg {

namespace {

// Sizes outside 0 < size <= 2^24 give the 1 x 1 canvas.
constexpr float kMaxCanvasSide = 16777216.f;

swgfx::Matrix toMatrix(const Transform& t) { return swgfx::Matrix(t.a, t.b, t.c, t.d, t.e, t.f); }

}  // namespace

std::shared_ptr<Canvas> Canvas::create(float x, float y, float width, float height)
{
    // Comparisons with NaN are false, so a NaN size ends at the 1 x 1 canvas just as a zero one
    // does.
    if (width > 0 && height > 0 && width <= kMaxCanvasSide && height <= kMaxCanvasSide && std::isfinite(x) &&
        std::isfinite(y)) {
        // Rounding outwards keeps partly covered edge pixels: x = 1.5 with width = 3 spans 1 to 5,
        // so 4 pixels. The sums are formed in double because float loses fractions at large
        // coordinates.
        const double left = std::floor(double(x)), top = std::floor(double(y));
        const double right = std::ceil(double(x) + width), bottom = std::ceil(double(y) + height);
        const double w = right - left, h = bottom - top;
        // The device origin must fit an int; the size must be one the layer
        // accepts (Surface::create refuses the rest and gives null).
        if (std::fabs(left) < 2147483647.0 - w && std::fabs(top) < 2147483647.0 - h && w <= swgfx::kMaxSurfaceSide &&
            h <= swgfx::kMaxSurfaceSide) {
            // These casts rely on the range test above, as converting an out-of-range double to
            // int is undefined.
            swgfx::Surface s = swgfx::Surface::create(int(w), int(h));
            if (s)
                return std::make_shared<Canvas>(s, int(left), int(top));
        }
    }
    return std::make_shared<Canvas>(swgfx::Surface::create(1, 1), 0, 0);
}

std::shared_ptr<Canvas> Canvas::create(const swgfx::Surface& surface, int x, int y)
{
    return std::make_shared<Canvas>(surface, x, y);
}

Canvas::Canvas(const swgfx::Surface& surface, int x, int y) : m_surface(surface), m_canvas(surface), m_x(x), m_y(y) {}

Canvas::~Canvas() = default;

int Canvas::width() const { return m_surface.width(); }
int Canvas::height() const { return m_surface.height(); }

// Must run before anything else that touches the matrix, because it sets the matrix outright. With
// an origin of x = 4 and a transform scaling by 2, user x = 5 goes to device 10 and surface pixel
// 6.
void Canvas::setup(const Transform& transform)
{
    // The given transform first, then the move to surface pixels.
    swgfx::Matrix m = toMatrix(transform);
    m.e -= float(m_x);
    m.f -= float(m_y);
    m_canvas.setMatrix(m);
}

void Canvas::setSolidColor(float r, float g, float b, float a) { m_canvas.setColor(r, g, b, a); }

void Canvas::setLinearGradient(float x1, float y1, float x2, float y2, swgfx::SpreadMethod spread,
                               const std::vector<swgfx::GradientStop>& stops, const Transform& m)
{
    const swgfx::Matrix gm = toMatrix(m);
    m_canvas.setLinearGradient(x1, y1, x2, y2, spread, stops.data(), int(stops.size()), &gm);
}

void Canvas::setRadialGradient(float cx, float cy, float r, float fx, float fy, swgfx::SpreadMethod spread,
                               const std::vector<swgfx::GradientStop>& stops, const Transform& m)
{
    setRadialGradient(cx, cy, r, fx, fy, 0.f, spread, stops, m);
}

void Canvas::setRadialGradient(float cx, float cy, float r, float fx, float fy, float fr, swgfx::SpreadMethod spread,
                               const std::vector<swgfx::GradientStop>& stops, const Transform& m)
{
    const swgfx::Matrix gm = toMatrix(m);
    m_canvas.setRadialGradient(cx, cy, r, fx, fy, fr, spread, stops.data(), int(stops.size()), &gm);
}

void Canvas::setTexture(const Canvas& source, swgfx::TextureType type, float opacity, const Transform& m)
{
    const swgfx::Matrix tm = toMatrix(m);
    m_canvas.setTexture(source.m_surface, type, opacity, &tm);
}

// Uses the current paint as it stands, so that has to be set first. Rule and operator are set each
// time because an earlier call may have left others.
void Canvas::fill(const Path& path, swgfx::FillRule rule, const Transform& transform)
{
    if (!path.data())
        return;
    setup(transform);
    m_canvas.setFillRule(rule);
    m_canvas.setOperator(swgfx::Operator::SrcOver);
    m_canvas.fill(*path.data());
}

void Canvas::stroke(const Path& path, const StrokeStyle& style, const Transform& transform)
{
    if (!path.data())
        return;
    setup(transform);
    m_canvas.setLineWidth(style.lineWidth);
    m_canvas.setMiterLimit(style.miterLimit);
    m_canvas.setLineCap(style.lineCap);
    m_canvas.setLineJoin(style.lineJoin);
    // Set even when the array is empty, since the dashes of an earlier stroke would otherwise stay
    // in force.
    m_canvas.setDash(style.dashOffset, style.dashArray.data(), int(style.dashArray.size()));
    m_canvas.setOperator(swgfx::Operator::SrcOver);
    m_canvas.stroke(*path.data());
}

void Canvas::fillGlyphs(const char32_t* text, std::size_t count, const TextFont& font, float x, float y,
                        const Transform& transform)
{
    // The negated comparison also turns away a NaN size. selectFontFace can return a font without
    // a face, and such text draws nothing.
    if (!font.face || !(font.size > 0) || count == 0)
        return;
    setup(transform);
    m_canvas.setFillRule(swgfx::FillRule::NonZero);
    m_canvas.setOperator(swgfx::Operator::SrcOver);
    m_canvas.fillText(text, int(count), *font.face, font.size, x, y);
}

void Canvas::strokeGlyphs(const char32_t* text, std::size_t count, float strokeWidth, const TextFont& font, float x,
                          float y, const Transform& transform)
{
    if (!font.face || !(font.size > 0) || count == 0)
        return;
    setup(transform);
    m_canvas.setLineWidth(strokeWidth);
    m_canvas.setMiterLimit(4.f);
    m_canvas.setLineCap(swgfx::LineCap::Butt);
    m_canvas.setLineJoin(swgfx::LineJoin::Miter);
    // A preceding stroke call may have left dashes on this canvas, so they are cleared for text.
    m_canvas.setDash(0.f, nullptr, 0);
    m_canvas.setOperator(swgfx::Operator::SrcOver);
    m_canvas.strokeText(text, int(count), *font.face, font.size, x, y);
}

void Canvas::drawBitmap(const swgfx::Surface& bitmap, const Rect& dst, const Rect& src, const Transform& transform)
{
    // The source sizes are divisors below, so zero must not get past this test.
    if (!bitmap || !(src.w > 0) || !(src.h > 0) || !(dst.w > 0) || !(dst.h > 0))
        return;
    const float sx = dst.w / src.w, sy = dst.h / src.h;
    setup(transform);
    // Moves the origin to the corner of dst, so the texture and the rectangle below both start at
    // (0, 0). It has to follow setup, which would overwrite it.
    m_canvas.translate(dst.x, dst.y);
    m_canvas.setFillRule(swgfx::FillRule::NonZero);
    m_canvas.setOperator(swgfx::Operator::SrcOver);
    // Scales bitmap pixels and shifts the corner of src to the origin. With src.x = 10, src.w = 20
    // and dst.w = 40 the scale is 2 and the shift -20, so pixel 10 lands on 0 and pixel 30 on 40.
    const swgfx::Matrix tm(sx, 0, 0, sy, -src.x * sx, -src.y * sy);
    // The texture becomes the current paint and the former one is not put back, so a caller sets
    // its own paint again before the next fill.
    m_canvas.setTexture(bitmap, swgfx::TextureType::Clamped, 1.f, &tm);
    m_canvas.fillRect(0, 0, dst.w, dst.h);
}

void Canvas::clipToRect(const Rect& rect, const Transform& transform)
{
    setup(transform);
    m_canvas.setFillRule(swgfx::FillRule::NonZero);
    m_canvas.clipRect(rect.x, rect.y, rect.w, rect.h);
}

void Canvas::clipToPath(const Path& path, swgfx::FillRule rule, const Transform& transform)
{
    if (!path.data()) {
        // A clip path without data hides everything drawn after it, whereas fill just ignores such
        // a path. Returning without this call would leave the clip unchanged.
        m_canvas.clipNothing();
        return;
    }
    setup(transform);
    m_canvas.setFillRule(rule);
    m_canvas.clip(*path.data());
}

void Canvas::save() { m_canvas.save(); }
void Canvas::restore() { m_canvas.restore(); }

// Both origins are device positions, so the source moves by their difference: a source at (30, 10)
// on a canvas at (20, 5) starts at surface pixel (10, 5).
void Canvas::composite(const Canvas& source, swgfx::Operator op, float opacity)
{
    swgfx::Matrix m;
    m.e = -float(m_x);
    m.f = -float(m_y);
    m_canvas.setMatrix(m);
    m_canvas.setOperator(op);
    const swgfx::Matrix place = swgfx::Matrix::makeTranslate(float(source.m_x), float(source.m_y));
    m_canvas.setTexture(source.m_surface, swgfx::TextureType::Plain, opacity, &place);
    m_canvas.paint();
    // Keeps an operator such as destination-in from reaching code that draws through canvas()
    // directly.
    m_canvas.setOperator(swgfx::Operator::SrcOver);
}

void Canvas::makeLuminanceMask() { m_surface.convertToLuminanceMask(); }

// Font faces.

bool FontFaceRegistry::add(std::string family, bool bold, bool italic, std::shared_ptr<swgfx::FontFace> face)
{
    if (!face)
        return false;
    m_families[std::move(family)].push_back(Entry{std::move(face), bold, italic});
    return true;
}

// Scores each face by how many of the two flags match, from 0 to 2. A family with a face therefore
// gives one even when neither flag fits.
std::shared_ptr<swgfx::FontFace> FontFaceRegistry::find(std::string_view family, bool bold, bool italic) const
{
    const auto it = m_families.find(std::string(family));
    if (it == m_families.end())
        return nullptr;
    const Entry* best = nullptr;
    int bestScore = -1;
    for (const Entry& e : it->second) {
        if (!e.face)
            continue;
        const int score = int(e.bold == bold) + int(e.italic == italic);
        // On equal scores the later entry wins. Asked for bold upright, a regular and a bold
        // italic face both score 1, and the one added last is returned.
        if (!best || score >= bestScore) {
            best = &e;
            bestScore = score;
        }
    }
    return best ? best->face : nullptr;
}

namespace {

struct BuiltinFace {
    std::shared_ptr<swgfx::FontFace> face;
    bool bold;
    bool italic;
};

// The built-in files are read once per process; every thread's registry
// holds the same faces (their glyph caches are locked).
const std::vector<BuiltinFace>& builtinFaces()
{
    static std::once_flag once;
    static std::vector<BuiltinFace> faces;
    // Other threads wait here until the list is complete. It is not changed afterwards, so reading
    // it needs no lock.
    std::call_once(once, [] {
        for (const swplatform::FontFile& file : swplatform::builtinFontFiles()) {
            std::ifstream in(file.path, std::ios::binary | std::ios::ate);
            if (!in)
                continue;
            // The stream was opened at its end, so this position is the file size, or -1 on
            // failure. A file that fails any check is passed over and the rest still load, so the
            // list can end up empty.
            const std::streamoff size = in.tellg();
            if (size <= 0 || std::uint64_t(size) > swgfx::kMaxFontFileBytes)
                continue;
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
            in.seekg(0);
            if (!in.read(reinterpret_cast<char*>(bytes.data()), size) || in.gcount() != size)
                continue;
            if (auto face = swgfx::FontFace::createFromData(std::move(bytes), file.index))
                faces.push_back(BuiltinFace{std::move(face), file.bold, file.italic});
        }
    });
    return faces;
}

}  // namespace

FontFaceRegistry& fontFaceRegistry()
{
    // Lookups need no lock this way, but a face added on one thread is not found on another.
    thread_local std::unique_ptr<FontFaceRegistry> registry;
    if (!registry) {
        registry = std::make_unique<FontFaceRegistry>();
        for (const BuiltinFace& f : builtinFaces())
            registry->add(std::string(), f.bold, f.italic, f.face);
    }
    return *registry;
}

TextFont selectFontFace(std::string_view fontFamily, bool bold, bool italic, float size)
{
    FontFaceRegistry& registry = fontFaceRegistry();
    std::shared_ptr<swgfx::FontFace> face;
    std::string_view rest = fontFamily;
    while (!face && !rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string_view family = rest.substr(0, comma);
        // Moving on before the lookup guarantees progress; the last item has no comma and leaves
        // rest empty, which ends the loop.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        family = trimSpaces(family);
        if (!family.empty() && (family.front() == '"' || family.front() == '\'')) {
            const char quote = family.front();
            family.remove_prefix(1);
            // The closing quote goes only if it matches the opening one. The second trim then
            // removes spaces that stood inside the quotes, so "' Foo '" is looked up as Foo.
            if (!family.empty() && family.back() == quote)
                family.remove_suffix(1);
            family = trimSpaces(family);
        }
        face = registry.find(family, bold, italic);
    }
    if (!face)
        face = registry.find(std::string_view(), bold, italic);
    // The face is still null when the fallback found nothing either, so users of the result have
    // to test it.
    return TextFont{std::move(face), size};
}

}  // namespace wxlunasvg
