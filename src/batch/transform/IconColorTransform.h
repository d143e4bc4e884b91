// Recolouring a whole SVG text by one colour mode while keeping its source:
// the gate and work budgets that decide whether a text can be recoloured
// safely, the whole-tree presentation pass that gives every element its own
// colours, the transformation itself (only changed values are rewritten in
// place) and the Hot, Disabled and Dark versions built on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/paint/ColorText.h"
#include "svg/validation/ElementRecords.h"

class wxXmlNode;

namespace sw {

struct TextNote;

// Normalises the inline style and clamps the opacity of every element from
// `node` on (its following siblings and all descendants, document order),
// then pushes group presentation down from `node`.
void NormalizePresentationTree(wxXmlNode* node);

// The number of non-empty declarations of a block; ';' inside quotes or
// parentheses does not split.
std::size_t CountCssDeclarations(std::string_view text);
// Comments outside quotes blanked with spaces, then trimmed; an
// unterminated comment gives empty text.
std::string BlankColorCssComments(std::string_view text);

// The gate before and after a recolouring: safe for batch export, colours
// all understood by the colour operations, CSS within its budgets. `note`,
// when given, receives the message in a form a window translates where the
// message names a part of the file, else nothing.
bool CheckColorAdjustmentSource(const std::string& source, std::string& accepted, std::string& message,
                                bool* parseFailed = nullptr, TextNote* note = nullptr);
bool CheckColorCssBudget(const std::vector<const wxXmlNode*>& elements, std::string& message);
bool CheckPresentationExpansionBudget(const std::vector<swsvg::SourceElementRecord>& records, std::string& message);

// Applies colour mode `mode` (0 Hot to 8 Palette) with its two values. On
// success `output` is the source (changed false) or the recoloured text.
// `note` as for the gate above.
bool TransformSvgIconColors(const std::string& source, int mode, double value1, double value2, std::string& output,
                            bool& changed, std::string& message, bool* parseFailed,
                            const std::vector<Colour>& palette, TextNote* note = nullptr);

// Version 0 Hot, 1 Disabled, 2 Dark.
bool MakeSvgIconVersion(const std::string& source, unsigned version, std::string& output, std::string& message);

}  // namespace sw
