// Turning a standalone SVG icon into a symbol that can live beside other
// icons of a sprite: its ids are made unique and every reference follows,
// its style sheets become one local sheet with class names private to the
// sprite, and the result must load as one editable icon. The steps change a
// detached element tree only; the destination reaches them through the id
// allocator and the class-name set its caller passes.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>
#include <wx/translation.h>

class wxXmlDocument;
class wxXmlNode;

namespace swsprite {

using IdAllocator = std::function<std::string(const std::string& wanted)>;
using ClassTest = std::function<bool(const std::string& name)>;
using IdMap = std::map<std::string, std::string>;

inline constexpr std::size_t kMaxIconNameUnits = 512;

// Counts as the toolkits of other platforms count: a character outside the
// basic plane takes two units.
std::size_t Utf16Length(const wxString& text);

bool ParseStandaloneSvg(const wxString& text, wxXmlDocument& document, wxString* error = nullptr);
// ParseStandaloneSvg's refusal of a document type that names a DTD of its
// own, which callers with a message of their own for other faults pass on.
inline constexpr const char* kExternalDeclarationRefused = wxTRANSLATE("External XML declarations are not supported.");
// False for a name over 512 units or a title that holds elements.
bool ReplaceTitleText(wxXmlNode* element, const wxString& title);
// The root takes `entryId`; every inner id is drawn again from `allocate`.
// `elements` receives the tree breadth first, the root first.
bool AssignImportedIds(wxXmlNode* root, const std::string& entryId, const IdAllocator& allocate,
                       std::vector<wxXmlNode*>& elements, wxString* error = nullptr);
void RemapStructureTree(wxXmlNode* root, const IdMap& ids);
void RemapElementReferences(wxXmlNode* element, const IdMap& ids);
std::string RewriteReferenceValue(std::string_view value, std::string_view attribute, const IdMap& ids);
bool ImportIconStyles(wxXmlNode* root, const std::vector<wxXmlNode*>& elements, std::set<std::string>& classNames,
                      const ClassTest& destinationHasClass = {}, std::size_t* styleCounter = nullptr,
                      wxString* error = nullptr);
// `spriteText` is a minimal sprite holding only the prepared symbol.
bool CheckImportedIconEditable(const wxString& spriteText, wxString* error = nullptr);
// That minimal sprite, for the check above.
wxString MinimalSpriteText(const wxXmlNode* symbol);

}  // namespace swsprite
