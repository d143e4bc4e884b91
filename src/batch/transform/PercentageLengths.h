// Before one icon of a sprite is flattened into a standalone SVG, every
// percentage length the flattening could reinterpret is replaced by the
// number it stands for in its nearest logical viewport (the viewBox of the
// nearest enclosing svg). Works on a private copy; the caller's text is
// never changed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class wxXmlNode;

namespace sw {

struct PercentageLengthEdit {
    wxXmlNode* node = nullptr;
    std::string name;
    std::string value;
};

// True with `result` the source itself when nothing needs resolving, or the
// rewritten document; false with a message (possibly empty) otherwise.
bool MaterializePercentageLengths(std::string_view source, std::string& result, std::string& message);

// Appends the edit for one value ending in "%"; leaves other values alone.
// False, with `message` set, when the value cannot be resolved.
bool MaterializePercentageLength(std::vector<PercentageLengthEdit>& edits, std::string& message, wxXmlNode* node,
                                 std::string_view name, std::string_view value, double reference);

}  // namespace sw
