/*
 * Turns font bytes into metrics and outlines with stb_truetype, and lays out text one glyph after
 * another by advance and kerning. createFromData hands out a face only once the parser has
 * accepted the data, and the metrics it reads then stay fixed. addText passes each glyph to
 * addGlyph, which takes the outline from glyphOutline and appends it scaled and placed. Only the
 * glyph cache changes after creation, so the lock is held around the outline work alone.
 */
#include "graphics/FontFace.h"

// Our own copy of stb_truetype's implementation, private to this file, so
// that the layer does not depend on how the system library was configured.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <cmath>

namespace swgfx {

struct FontFace::Info {
    stbtt_fontinfo info;
};

namespace {
constexpr int kMaxGlyphCache = 4096;
}

std::shared_ptr<FontFace> FontFace::createFromData(std::vector<std::uint8_t> data, int index)
{
    if (data.empty() || data.size() > kMaxFontFileBytes || index < 0)
        return nullptr;
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), index);
    if (offset < 0 || std::size_t(offset) >= data.size())
        return nullptr;
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<FontFace> face(new FontFace());
    // stb_truetype keeps a raw pointer into the bytes, so the face must own them before
    // stbtt_InitFont runs, and m_data must not be resized or replaced afterwards.
    face->m_data = std::move(data);
    face->m_info = std::make_unique<Info>();
    if (!stbtt_InitFont(&face->m_info->info, face->m_data.data(), offset))
        return nullptr;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&face->m_info->info, &ascent, &descent, &lineGap);
    face->m_ascent = ascent;
    face->m_descent = descent;
    face->m_lineGap = lineGap;
    // unitsPerEm from the head table (offset 18).
    const stbtt_fontinfo& fi = face->m_info->info;
    // The field is big-endian and takes bytes 18 and 19, hence the 20: 0x08 0x00 gives 2048. A
    // value outside 16..16384 leaves the default of 1000, so scaleForEm never divides by zero.
    if (fi.head > 0 && std::size_t(fi.head) + 20 <= face->m_data.size()) {
        const std::uint8_t* p = face->m_data.data() + fi.head + 18;
        const int upem = (p[0] << 8) | p[1];
        if (upem >= 16 && upem <= 16384)
            face->m_unitsPerEm = upem;
    }
    return face;
}

FontFace::~FontFace() = default;

float FontFace::scaleForEm(float size) const { return size / float(m_unitsPerEm); }

float FontFace::scaleForPixelHeight(float size) const
{
    // The descent is negative, so subtracting it adds: 1900 and -500 give 2400, and size 24 a
    // scale of 0.01.
    const int h = m_ascent - m_descent;
    return h > 0 ? size / float(h) : 0.f;
}

int FontFace::glyphIndex(char32_t codepoint) const { return stbtt_FindGlyphIndex(&m_info->info, int(codepoint)); }

int FontFace::glyphAdvance(int glyph) const
{
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&m_info->info, glyph, &advance, &lsb);
    return advance;
}

int FontFace::kerning(int glyph1, int glyph2) const { return stbtt_GetGlyphKernAdvance(&m_info->info, glyph1, glyph2); }

const Path& FontFace::glyphOutline(int glyph) const
{
    // Called with m_mutex held.
    auto it = m_glyphs.find(glyph);
    if (it != m_glyphs.end())
        return *it->second;
    // A full cache is emptied whole, which destroys the paths returned earlier. A caller must
    // therefore finish with its reference before it releases m_mutex.
    if (m_glyphs.size() >= std::size_t(kMaxGlyphCache))
        m_glyphs.clear();
    auto path = std::make_unique<Path>();
    stbtt_vertex* v = nullptr;
    // A glyph without an outline, such as a space, skips the loop, and its empty path is cached
    // like the others.
    const int n = stbtt_GetGlyphShape(&m_info->info, glyph, &v);
    float cx = 0, cy = 0;
    bool open = false;
    for (int i = 0; i < n; ++i) {
        // Font units run y-up; control points are negated below in the same way.
        const float x = v[i].x, y = -float(v[i].y);
        switch (v[i].type) {
        case STBTT_vmove:
            // stb_truetype marks where a contour starts but not where it ends, so the next move,
            // or the end of the list, closes the open one.
            if (open)
                path->close();
            path->moveTo(x, y);
            open = true;
            break;
        case STBTT_vline:
            path->lineTo(x, y);
            break;
        case STBTT_vcurve:
            path->quadTo(v[i].cx, -float(v[i].cy), x, y);
            break;
        case STBTT_vcubic:
            path->cubicTo(v[i].cx, -float(v[i].cy), v[i].cx1, -float(v[i].cy1), x, y);
            break;
        }
        cx = x;
        cy = y;
    }
    (void)cx;
    (void)cy;
    if (open)
        path->close();
    if (v)
        stbtt_FreeShape(&m_info->info, v);
    // Taken before the move empties `path`; the Path itself stays where it is on the heap.
    const Path& ref = *path;
    m_glyphs.emplace(glyph, std::move(path));
    return ref;
}

void FontFace::addGlyph(Path& path, int glyph, float size, float x, float y, const Matrix* m) const
{
    const float s = scaleForEm(size);
    // Scale first, then shift: with s = 0.02 and the origin at (10, 100), the outline point (500,
    // -700) lands on (20, 86).
    Matrix place(s, 0, 0, s, x, y);
    if (m)
        place = Matrix::multiply(place, *m);
    std::lock_guard<std::mutex> lock(m_mutex);
    path.addPath(glyphOutline(glyph), &place);
}

float FontFace::textAdvance(const char32_t* text, int count, float size) const
{
    const float s = scaleForEm(size);
    int total = 0;
    int prev = -1;
    for (int i = 0; i < count; ++i) {
        const int g = glyphIndex(text[i]);
        // -1 marks the start of the text. Glyph 0 counts as a predecessor like the others.
        if (prev >= 0)
            total += kerning(prev, g);
        total += glyphAdvance(g);
        prev = g;
    }
    return float(total) * s;
}

float FontFace::addText(Path& path, const char32_t* text, int count, float size, float x, float y,
                        const Matrix* m) const
{
    const float s = scaleForEm(size);
    float pen = x;
    int prev = -1;
    for (int i = 0; i < count; ++i) {
        const int g = glyphIndex(text[i]);
        if (prev >= 0)
            pen += float(kerning(prev, g)) * s;
        // addGlyph takes the mutex itself, and it is not recursive, so this loop must not hold it.
        addGlyph(path, g, size, pen, y, m);
        pen += float(glyphAdvance(g)) * s;
        prev = g;
    }
    return pen - x;
}

}  // namespace swgfx
