// Class rules of sprite style sheets, and the private copies that artwork
// copied out of a sprite (a projected icon, an expanded reusable shape)
// receives so that it keeps its look without sharing rules that the rest of
// the sprite can still change.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "sprites/engine/SpriteXml.h"
#include "styles/embedded/EmbeddedCss.h"

class wxXmlNode;

namespace swsprite {

struct SpriteStyleSheet;

struct LocalRule {
    std::size_t sourceRule = 0;
    swsvgstyles::Rule rule;  // class name is the local name
};

struct ProjectionStyles {
    std::vector<swsvgstyles::Rule> rules;
    std::map<std::string, std::size_t> ruleByClass;  // first rule of each class
    std::map<std::string, LocalRule> localRules;
    std::set<std::string> reservedNames;
};

inline constexpr std::size_t kMaxClassAttributeBytes = 1048576;
inline constexpr std::size_t kMaxClassAttributeNames = 128;

// Whether the declarations may stand in a sprite style rule.
bool CssDeclarations(const std::vector<swsvgstyles::Declaration>& declarations, wxString* error);
ProjectionStyles BuildClassStyleIndex(const std::vector<SpriteStyleSheet>& sheets, const std::set<std::string>& reserved);
// Binds every indexed class the subtree uses to a fresh local copy of its
// rule and renames the subtree's classes to match.
bool BindInstanceLocalClasses(ProjectionStyles& index, wxXmlNode* root, wxString* error);
void RenameClasses(wxXmlNode* root, const std::map<std::string, std::string>& classes);
void RewriteLocalRuleReferences(ProjectionStyles& index, wxXmlNode* root, const std::map<std::string, std::string>& ids);
bool ValidateProjectedRules(const ProjectionStyles& index, wxString* error);
bool IsValidClassAttribute(std::string_view value);
std::string NewStyleClassName(std::set<std::string>& reserved, std::size_t* counter = nullptr);
bool ParseSpriteStyleSheets(const std::vector<XmlSpan>& spans, std::vector<swsvgstyles::Rule>& rules, wxString* error);
// Removes every style element below the root (not the root itself).
void RemoveStyleNodes(wxXmlNode* root);

// enable-background has no effect on drawing and is never carried into
// sprites.
bool StyleHoldsOnlyEnableBackground(std::string_view value);
// The declarations of a `style` attribute that holds only what a sprite style
// rule may hold (enable-background dropped): the plain paint declarations the
// colour, gradient, outline and style commands write. False, with nothing in
// the output, for any other value.
bool ReadPlainStyleDeclarations(std::string_view value, std::vector<swsvgstyles::Declaration>& out);
// The value an element's plain `style` declares for one property; empty when
// it declares none or the style is not plain.
std::string PlainStyleValue(const wxXmlNode* element, std::string_view property);
void StripEnableBackground(wxXmlNode* element);
void StripEnableBackgroundDeclarations(std::vector<swsvgstyles::Declaration>& declarations);
void StripEnableBackgroundDeclarations(std::vector<swsvgstyles::Rule>& rules);

}  // namespace swsprite
