#include "editor/panels/ToolPalette.h"

#include <wx/aui/auibar.h>
#include <wx/intl.h>

#include "ui/InterfaceArtwork.h"
#include "ui/SvgBitmaps.h"

namespace sw {

namespace {

wxBitmapBundle PaletteToolImage(const wxString& glyph, bool disabled)
{
    wxString svg = glyph;
    ThemeIconSvg(svg);
    if (disabled)
        MakeDisabledIconSvg(svg);
    return MakeSvgBitmapBundle(svg, 20, 20);
}

}  // namespace

const std::vector<ToolPaletteEntry>& ToolPaletteEntries()
{
    static const std::vector<ToolPaletteEntry> entries = {
        {6001, "Selection", "Selection Tool (V)", &SvgToolSelection, true},
        {6002, "Path Editor", "Path Editor Tool (A)", &SvgToolPathEditor, true},
        {6003, "Pen", "Pen (P)", &SvgToolPen, true},
        {6004, "Rectangle", "Rectangle Tool (M)", &SvgToolRectangle, true},
        {6005, "Ellipse", "Ellipse Tool (L)", &SvgToolEllipse, true},
        {6006, "Line", "Line Segment Tool (K)", &SvgToolLine, true},
        {6007, "Text (T)", "Text (T)", &SvgToolText, true},
        {6132, "Element Library", "Element Library", &SvgToolElementLibrary, false},
        {6008, "Zoom", "Zoom (Num /)", &SvgToolZoom, true},
        {},
        {6029, "Undo", "Undo (Ctrl+Z)", &SvgToolUndo, false},
        {6030, "Redo", "Redo (Shift+Ctrl+Z)", &SvgToolRedo, false},
        {},
        {6083, "Make Compound Path", "Make Compound Path (Ctrl-Q)", &SvgToolMakeCompoundPath, false},
        {6086, "Release Compound Path", "Release Compound Path (Shift-Ctrl-Q)", &SvgToolReleaseCompoundPath, false},
        {},
        {6091, "Union Selection", "Union Selection (Ctrl-U)", &SvgToolUnion, false},
        {6092, "Substract Selection", "Substract Selection (Ctrl-I)", &SvgToolSubtract, false},
        {6093, "Intersect Selection", "Intersect Selection (Shift-Ctrl-U)", &SvgToolIntersect, false},
        {6094, "Exclude Selection", "Exclude Selection (Shift-Ctrl-I)", &SvgToolExclude, false},
    };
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
        palette->AddTool(entry.id, wxGetTranslation(entry.label), PaletteToolImage(*entry.glyph, false),
                         PaletteToolImage(*entry.glyph, true), entry.check ? wxITEM_CHECK : wxITEM_NORMAL,
                         wxGetTranslation(entry.tooltip), wxString(), nullptr);
    }
    palette->Realize();
    return palette;
}

}  // namespace sw
