// Loading an SVG file for insertion into the open icon: a sprite is refused
// (it opens as a document instead), a file with embedded styles is inserted
// only as flattened artwork once the user agrees.
#pragma once

#include <memory>

#include <wx/string.h>

#include "svg/validation/OpenFindings.h"

class wxWindow;

namespace sw {

// What the insertion needs to know about a source before the sprite engine
// and the style engine are built: by default a sprite is a text whose root
// start tag carries the sprite marker, and nothing has embedded styles.
class InsertionSourceRules {
public:
    virtual ~InsertionSourceRules() = default;
    virtual bool IsSpriteSource(const wxString& text) const;
    virtual bool HasEmbeddedStyles(const std::string& /*sanitisedStyleSource*/) const { return false; }
};
// Null puts the defaults back.
void InstallInsertionSourceRules(std::unique_ptr<InsertionSourceRules> rules);
const InsertionSourceRules& CurrentInsertionSourceRules();

// The attribute that marks an SVG text as a sprite of icons.
inline constexpr const char* kSpriteMarkerAttribute = "data-quorvel-sprite";
// The first element start tag (after the prolog, comments and doctype)
// carries the sprite marker attribute. A marker elsewhere does not count.
bool RootCarriesSpriteMarker(const wxString& text);

// The text with every "class" attribute removed, indented by 2; empty when
// it does not parse or has no root.
wxString StripClassAttributes(const wxString& text);

// Asks (interactive) whether to insert the flattened artwork of a file with
// embedded styles; not interactive: false with the explanation in message.
bool ConfirmFlattenedInsertion(wxWindow* parent, bool interactive, wxString* message);

// The sanitised text of the file to insert, or empty text with a message
// (cancelled is set when the user, or the sprite rule in interactive use,
// ended it).
wxString LoadSvgFileForInsertion(wxWindow* parent, const wxString& path, bool interactive, wxString* message,
                                 bool& cancelled);

// The message boxes' line breaking, shared with the open road.
using swsvg::WrapMessageText;

}  // namespace sw
