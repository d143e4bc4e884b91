// Exact tests on artwork context that loading asks while it decides which
// icons stay editable: atlas cells and their overlaps, visible strokes, and
// lengths that would change meaning under a mapped symbol instance.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "styles/embedded/EmbeddedCss.h"

class wxXmlNode;

namespace swsprite {

// The one rule of the sprite's qualified sheets for each class.
using ClassRuleMap = std::map<std::string, const swsvgstyles::Rule*, std::less<>>;

struct LengthCheck {
    bool usesPercentages = false;
    wxString message;
    const ClassRuleMap* rules = nullptr;
};

bool ReadViewportCell(const wxXmlNode* element, std::vector<double>& rectangle);
bool RectanglesDisjoint(const std::vector<double>& first, const std::vector<double>& second);
bool RectanglesPairwiseDisjoint(std::vector<std::vector<double>> rectangles);
void HasVisibleStroke(const wxXmlNode* element, bool& visible, const ClassRuleMap& rules);
bool IsPlainLengthValue(std::string_view value, bool dashArray);
void CheckStrokeLengths(std::string_view property, std::string_view value, LengthCheck& check);
void CheckContextualGeometry(const wxXmlNode* element, bool geometry, LengthCheck& check);

}  // namespace swsprite
