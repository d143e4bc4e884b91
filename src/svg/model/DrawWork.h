// What drawing a document costs, told from what it holds.
#pragma once

#include <cstdint>

namespace wxlunasvg {

class Document;

// The work of drawing the whole tree of `document` once, in path segments:
// each element a few, each segment of its path data one, each character of
// text the outline of a glyph, and each `use` what it stands for (followed
// through chains of uses, each target counted once per use). Read from the
// tree as it stands, laid out or not, in one pass over its elements (and
// the copies its uses were built into) that reads no path data; so a
// picture's cost is judged the same on an idle and on a busy machine.
// Saturates instead of overflowing.
std::uint64_t PredictedDrawWork(const wxlunasvg::Document& document);

// Work units of one element with no geometry of its own, and of one text
// character.
inline constexpr std::uint64_t kElementDrawWork = 16;
inline constexpr std::uint64_t kCharacterDrawWork = 64;

}  // namespace wxlunasvg
