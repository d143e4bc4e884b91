/*
 * Turns the action table's palette slots into entries with pictures, then builds a toolbar from
 * those entries. The list is made on first use and shared by later calls. Its texts stay
 * untranslated there and are translated each time a toolbar is created.
 */
#include "editor/panels/ToolPalette.h"

#include <utility>

#include <wx/aui/auibar.h>
#include <wx/intl.h>

#include "editor/actions/EditorActions.h"
#include "platform/ui/AccessibleToolBar.h"
#include "ui/InterfaceArtwork.h"
#include "ui/SvgBitmaps.h"

namespace sw {

namespace {

wxBitmapBundle PaletteToolImage(const wxString& glyph, bool disabled)
{
    // Works on a copy, because the theming and disabling steps edit the SVG text in place while
    // the glyph is shared.
    wxString svg = glyph;
    ThemeIconSvg(svg);
    if (disabled)
        MakeDisabledIconSvg(svg);
    return MakeSvgBitmapBundle(svg, 20, 20);
}

}  // namespace

const std::vector<ToolPaletteEntry>& ToolPaletteEntries()
{
    static const std::vector<ToolPaletteEntry> entries = [] {
        // The palette's pictures by command; the rest comes from the action
        // table's palette slots.
        const std::pair<int, const wxString*> glyphs[] = {
            {kToolSelection, &SvgToolSelection},
            {kToolDirectSelection, &SvgToolPathEditor},
            {kToolPen, &SvgToolPen},
            {kToolRectangle, &SvgToolRectangle},
            {kToolEllipse, &SvgToolEllipse},
            {kToolLine, &SvgToolLine},
            {kToolText, &SvgToolText},
            {kCommandElementLibrary, &SvgToolElementLibrary},
            {kToolZoom, &SvgToolZoom},
            {kCommandUndo, &SvgToolUndo},
            {kCommandRedo, &SvgToolRedo},
            {kCommandMakeCompoundPath, &SvgToolMakeCompoundPath},
            {kCommandReleaseCompoundPath, &SvgToolReleaseCompoundPath},
            {kCommandPathUnion, &SvgToolUnion},
            {kCommandPathSubtract, &SvgToolSubtract},
            {kCommandPathIntersect, &SvgToolIntersect},
            {kCommandPathExclude, &SvgToolExclude},
        };
        std::vector<ToolPaletteEntry> out;
        for (const PaletteSlot& slot : ToolPaletteSlots()) {
            // A negative slot id becomes a default entry, whose id of -1 makes CreateToolPalette
            // add a separator.
            if (slot.id < 0) {
                out.push_back({});
                continue;
            }
            // Stays null when the id has no row in the table above. CreateToolPalette dereferences
            // it, so a new slot needs a picture there too.
            const wxString* glyph = nullptr;
            for (const auto& [id, picture] : glyphs)
                if (id == slot.id)
                    glyph = picture;
            out.push_back({slot.id, slot.label, slot.tooltip, glyph, slot.check});
        }
        return out;
    }();
    return entries;
}

wxAuiToolBar* CreateToolPalette(wxWindow* parent, wxAuiToolBarArt* art)
{
    auto* palette = new wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxSize(100, -1),
                                     wxAUI_TB_VERTICAL | wxAUI_TB_PLAIN_BACKGROUND);
    if (art)
        palette->SetArtProvider(art);
    for (const ToolPaletteEntry& entry : ToolPaletteEntries()) {
        if (entry.id < 0) {
            palette->AddSeparator();
            continue;
        }
        // The command's id doubles as the tool id, so clicks and update events arrive under that
        // command. Both images come from the same glyph.
        palette->AddTool(entry.id, wxGetTranslation(entry.label), PaletteToolImage(*entry.glyph, false),
                         PaletteToolImage(*entry.glyph, true), entry.check ? wxITEM_CHECK : wxITEM_NORMAL,
                         wxGetTranslation(entry.tooltip), wxString(), nullptr);
    }
    // Realize computes the layout from the tools added so far, so it has to follow the loop.
    palette->Realize();
    swplatform::MakeAccessibleToolBar(*palette, _("Tools").utf8_string());
    return palette;
}

}  // namespace sw
