// Text as glyph outlines: the string is laid out on one line at em size 100
// by the system's font engine, its outline is split into figures, each
// figure goes to the character whose layout box it covers most, and the
// whole is scaled to fit a document and centred on a point. The result is
// one path data text per UTF-16 code unit (empty for spaces and for the
// second half of a surrogate pair).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Geometry.h"

namespace sw {

// The point kinds of a figure: start, line, cubic (three points), and the
// bit that closes the figure after its point.
inline constexpr std::uint8_t kGlyphPointStart = 0;
inline constexpr std::uint8_t kGlyphPointLine = 1;
inline constexpr std::uint8_t kGlyphPointCubic = 3;
inline constexpr std::uint8_t kGlyphPointClose = 0x80;

struct CharacterBox {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
};

struct GlyphFigure {
    std::vector<swgfx::Point> points;
    std::vector<std::uint8_t> types;
    // min x, min y, max x, max y of the points.
    float bounds[4] = {0.f, 0.f, 0.f, 0.f};
    bool hasBounds = false;
    bool closed = false;

    void Add(swgfx::Point p, std::uint8_t type);
};

// Splits a point list with kinds into figures: a start point begins a new
// one, a point with the close bit ends its figure closed.
std::vector<GlyphFigure> SplitPathIntoFigures(const std::vector<swgfx::Point>& points,
                                              const std::vector<std::uint8_t>& types);

// "M" x "," y, " L" x "," y, " C" with three points, " Z" after a closed
// figure; every coordinate is scale × value + offset with `decimals`
// decimals, trailing zeros dropped.
std::string FigureToPathData(const GlyphFigure& figure, double scale, double dx, double dy, int decimals);

// The box index each figure belongs to (-1: dropped): the largest overlap
// with a box of positive size, else the box whose horizontal centre is
// nearest; the first box wins ties.
std::vector<int> AssignFiguresToBoxes(const std::vector<GlyphFigure>& figures, const std::vector<CharacterBox>& boxes);

// The face the engine uses for a requested one: the face itself when the
// system lists it, else "Segoe UI" when listed, else "sans-serif".
std::string ResolveOutlineFace(const std::string& face);

// The laid-out outline of a UTF-8 text at em size 100 (one line, from the
// origin) and the layout box of each of its UTF-16 code units. False when
// the engine gives no outline.
bool LayoutTextOutline(const std::string& face, const std::string& utf8Text, std::vector<GlyphFigure>& figures,
                       std::vector<CharacterBox>& boxes);

// The glyph path texts, one per UTF-16 code unit, of `utf8Text` scaled to
// the document (as wide as it less 2 units, at most half its height) and
// centred on (x, y), or with `keepInside` as near (x, y) as the document
// lets it stay within its bounds (a margin of 1 unit at the sides). False
// for an empty or all-space text, a document without size, or nothing to
// fit.
bool TextOutlineGlyphPaths(const std::string& face, const std::string& utf8Text, float x, float y, float documentWidth,
                           float documentHeight, int decimals, std::vector<std::string>& glyphs, bool keepInside = false);

// The outline's work so far in this process: each figure measured against a
// character box, and each character the engine's line walks pass to place
// a character. It follows the length of the texts outlined (tests read it
// to see that it grows no faster).
std::uint64_t TextOutlineWorkDone();

}  // namespace sw
