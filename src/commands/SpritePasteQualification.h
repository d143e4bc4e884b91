// The check and rewrite of SVG text pasted into an entry of a symbol
// sprite: only class-free geometry and local gradients, read by the sprite
// engine as a one-icon sprite, every id new and free in the whole sprite,
// and the root's presentation attributes on a group around the drawing.
#pragma once

#include <memory>
#include <set>
#include <string>

#include <wx/string.h>
#include <wx/xml/xml.h>

class qvSvgDocument;

namespace sw {

// What the sprite engine makes of a one-symbol sprite source. The engine
// installs its own; the default projects the symbol as it is (an svg root
// with the symbol's attributes and children), which is what the engine gives
// for the content this qualification lets through.
class SpritePasteProbe {
public:
    virtual ~SpritePasteProbe() = default;
    // True with the editable standalone SVG text of the source's only
    // entry; false with the engine's message (empty when it gave none).
    virtual bool ProjectSingleEntry(const std::string& spriteSource, std::string& projected, std::string& message);
};
SpritePasteProbe& CurrentSpritePasteProbe();
// Null restores the default; the previous probe goes back to the caller.
std::unique_ptr<SpritePasteProbe> InstallSpritePasteProbe(std::unique_ptr<SpritePasteProbe> probe);

// The qualified text, or swsvg::PreservationError with the first rule
// broken. `inventory` receives every id of the sprite, the entry, the
// artwork and every new id. The document must belong to a sprite session.
wxString QualifySpritePaste(const wxString& text, qvSvgDocument& document, std::set<std::string>& inventory);

// Writes the node as the root of a new XML document (which takes it) without
// indentation.
wxString SerializeXmlRoot(wxXmlNode* root);

}  // namespace sw
