// swgfx::FontFace: a TrueType/OpenType (glyf outlines) face read from
// memory with stb_truetype.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "graphics/Geometry.h"
#include "graphics/Matrix.h"
#include "graphics/Path.h"

namespace swgfx {

// Largest font file the layer reads (bytes).
constexpr std::size_t kMaxFontFileBytes = std::size_t(64) << 20;

// One face. Sizes: `size` arguments are the em size (CSS font-size) in the
// caller's units; font units are scaled by size / unitsPerEm. Outlines are
// given y-down (SVG/device orientation), baseline at the origin.
// A face is shared (std::shared_ptr) and may be used from several threads:
// its glyph cache is locked.
// Faces are for the system's own font files: stb_truetype trusts the tables
// it reads, so font data from documents must not come here unchecked.
class FontFace {
public:
    // The face at `index` of the font data (0 for plain .ttf); the face keeps
    // the bytes. Null when the data is not a readable font or too large.
    static std::shared_ptr<FontFace> createFromData(std::vector<std::uint8_t> data, int index = 0);
    ~FontFace();

    // Raw metrics in font units (hhea): ascent > 0, descent < 0.
    int unitsPerEm() const { return m_unitsPerEm; }
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int lineGap() const { return m_lineGap; }

    // size / unitsPerEm.
    float scaleForEm(float size) const;
    // size / (ascent - descent): the scale at which the face's ascent minus
    // descent spans `size` (stb_truetype's ScaleForPixelHeight).
    float scaleForPixelHeight(float size) const;
    // Metrics scaled for an em size (ascent positive, descent negative).
    float ascentAt(float size) const { return m_ascent * scaleForEm(size); }
    float descentAt(float size) const { return m_descent * scaleForEm(size); }

    // Glyph index of a code point (0 when the face lacks it: the .notdef
    // glyph, which is still drawn and advanced).
    int glyphIndex(char32_t codepoint) const;
    // Horizontal advance of a glyph in font units.
    int glyphAdvance(int glyph) const;
    // Kerning between two glyphs in font units (kern table; 0 when none).
    int kerning(int glyph1, int glyph2) const;

    // Appends the glyph's outline scaled for `size`, placed with its origin
    // at (x, y), and then mapped by `m` when given. Cached per glyph.
    void addGlyph(Path& path, int glyph, float size, float x, float y, const Matrix* m = nullptr) const;
    // Advance of the text at `size` (sum of glyph advances plus kerning).
    float textAdvance(const char32_t* text, int count, float size) const;
    // Appends the text's outlines from (x, y) on the baseline; returns the
    // advance (the pen's final x minus x).
    float addText(Path& path, const char32_t* text, int count, float size, float x, float y,
                  const Matrix* m = nullptr) const;

private:
    FontFace() = default;
    const Path& glyphOutline(int glyph) const;  // in font units, y-down

    struct Info;
    std::unique_ptr<Info> m_info;
    std::vector<std::uint8_t> m_data;
    int m_unitsPerEm = 1000;
    int m_ascent = 0, m_descent = 0, m_lineGap = 0;
    mutable std::mutex m_mutex;
    mutable std::unordered_map<int, std::unique_ptr<Path>> m_glyphs;
};

}  // namespace swgfx
