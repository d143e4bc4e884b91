/*
 * Builds the bar from one layout table of command offsets, each tool getting the window id
 * SpriteCommandBase() plus its offset. The constructor adds the tools with empty bitmaps and
 * measures them; the pictures come with the first RefreshTools, which is told the theme.
 * RefreshTools remembers the theme and scale it last drew for and realizes the bar again only when
 * the pictures or the shared-symbol label changed. Both go through the same label and tip helpers,
 * the constructor with shared editing off.
 */
#include "sprites/ui/SpriteToolBar.h"

#include <wx/bmpbndl.h>
#include <wx/intl.h>

#include "editor/actions/ActionIds.h"
#include "platform/ui/AccessibleToolBar.h"
#include "sprites/ui/SpriteCommandRules.h"
#include "sprites/ui/SpriteUsageCode.h"
#include "ui/SvgBitmaps.h"

namespace sw {

namespace {

// Tool icons on a 24-unit grid, drawn in black so that the dark theme can
// turn them light.
const char kIconHead[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" "
                         "fill=\"none\" stroke=\"#000000\" stroke-width=\"2\" stroke-linecap=\"round\" "
                         "stroke-linejoin=\"round\">";

// Null means the offset has no picture; SpriteToolIconSvg turns that into an empty string.
// Renaming and shared-symbol editing use the same drawing.
const char* ToolIconBody(int offset)
{
    switch (offset) {
    case kSpriteNewIcon: return "<rect x=\"4\" y=\"4\" width=\"16\" height=\"16\" rx=\"2\"/><path d=\"M12 8v8M8 12h8\"/>";
    case kSpriteImportFiles: return "<path d=\"M12 3v11M7 9l5 5 5-5\"/><path d=\"M4 15v4a1 1 0 0 0 1 1h14a1 1 0 0 0 1-1v-4\"/>";
    case kSpriteDuplicateIcon:
        return "<rect x=\"8\" y=\"8\" width=\"12\" height=\"12\" rx=\"2\"/><path d=\"M16 4H6a2 2 0 0 0-2 2v10\"/>";
    case kSpriteRenameIcon:
    case kSpriteEditSharedSymbol: return "<path d=\"M4 20h4L19 9l-4-4L4 16z\"/><path d=\"M13 7l4 4\"/>";
    case kSpriteRemoveIcon:
        return "<path d=\"M4 7h16M10 11v6M14 11v6\"/><path d=\"M6 7l1 13h10l1-13\"/><path d=\"M9 7V4h6v3\"/>";
    case kSpriteMoveLeft: return "<path d=\"M19 12H5M11 6l-6 6 6 6\"/>";
    case kSpriteMoveRight: return "<path d=\"M5 12h14M13 6l6 6-6 6\"/>";
    case kSpriteExportIcons: return "<path d=\"M12 14V3M7 8l5-5 5 5\"/><path d=\"M4 15v4a1 1 0 0 0 1 1h14a1 1 0 0 0 1-1v-4\"/>";
    case kSpriteMenuButton:
        return "<circle cx=\"5\" cy=\"12\" r=\"1\"/><circle cx=\"12\" cy=\"12\" r=\"1\"/><circle cx=\"19\" cy=\"12\" r=\"1\"/>";
    default: return nullptr;
    }
}

// In the order the bar shows them; -1 stands for a separator.
constexpr int kToolLayout[] = {kSpriteNewIcon,  kSpriteImportFiles, kSpriteExportIcons, -1, kSpriteDuplicateIcon,
                               kSpriteRenameIcon, kSpriteRemoveIcon, -1, kSpriteMoveLeft,   kSpriteMoveRight,
                               -1,              kSpriteEditSharedSymbol, -1, kSpriteMenuButton};

bool ShowsLabel(int offset)
{
    return offset == kSpriteNewIcon || offset == kSpriteImportFiles || offset == kSpriteExportIcons ||
           offset == kSpriteEditSharedSymbol;
}

// Covers the same four offsets as ShowsLabel, and the two must agree: an offset known only to
// ShowsLabel would get the empty default, which Padded turns into a label of four blanks.
wxString ToolLabel(int offset, bool sharedEditing)
{
    switch (offset) {
    case kSpriteNewIcon: return _("New Icon");
    case kSpriteImportFiles: return _("Import");
    case kSpriteExportIcons: return _("Export");
    // The English tool bar says it short; the texts edit (and finish
    // editing) the shared symbol the selected icon uses, and the catalogues
    // say so as the menu item does.
    case kSpriteEditSharedSymbol: return sharedEditing ? _("Finish Shared") : _("Edit Shared");
    default: return wxString();
    }
}

wxString Padded(const wxString& label) { return "  " + label + "  "; }

// The menu button is answered first with a text of its own. The other labels arrive as values at
// run time, so they are looked up with wxGetTranslation rather than marked in place.
wxString ToolTip(int offset, bool sharedEditing)
{
    if (offset == kSpriteMenuButton)
        return _("More...");
    return wxGetTranslation(SpriteCommandLabel(offset, sharedEditing));
}

}  // namespace

// Copies as this class, so that a cloned provider keeps the DrawButton below.
wxAuiToolBarArt* SpriteToolBarArtProvider::Clone() { return new SpriteToolBarArtProvider(*this); }

void SpriteToolBarArtProvider::DrawButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect)
{
    // Works on a copy: the item itself keeps the padded label the bar was measured with. Only the
    // leading blanks go, so "  Import  " is drawn as "Import  ".
    wxAuiToolBarItem shown = item;
    shown.SetLabel(item.GetLabel().Strip(wxString::leading));
    QuorvelToolBarArtProvider::DrawButton(dc, wnd, shown, rect);
}

wxString SpriteToolIconSvg(int offset)
{
    const char* body = ToolIconBody(offset);
    return body ? wxString(kIconHead) + body + "</svg>" : wxString();
}

SpriteToolBar::SpriteToolBar(wxWindow* parent)
    : wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                   wxAUI_TB_HORIZONTAL | wxAUI_TB_TEXT | wxAUI_TB_HORZ_LAYOUT | wxAUI_TB_PLAIN_BACKGROUND)
{
    SetName("SVG Sprite");
    // The bar takes ownership of the provider. It is set before Realize, so the tools are measured
    // with this art.
    SetArtProvider(new SpriteToolBarArtProvider());
    const int base = SpriteCommandBase();
    for (const int offset : kToolLayout) {
        if (offset < 0) {
            AddSeparator();
            continue;
        }
        // A tool without a label is told apart by its picture and its tip alone.
        const wxString label = ShowsLabel(offset) ? Padded(ToolLabel(offset, false)) : wxString();
        // The shared-symbol tool is a check tool so that RefreshTools can show it pressed while
        // shared editing is on.
        AddTool(base + offset, label, wxBitmapBundle(), ToolTip(offset, false),
                offset == kSpriteEditSharedSymbol ? wxITEM_CHECK : wxITEM_NORMAL);
    }
    Realize();
    swplatform::MakeAccessibleToolBar(*this, _("Sprite tools").utf8_string());
}

void SpriteToolBar::RefreshTools(bool dark, bool sharedEditing)
{
    const int base = SpriteCommandBase();
    bool relayout = false;
    const double scale = GetContentScaleFactor();
    // m_rendered makes the first call draw whatever the theme is. Later a theme switch or a new
    // scale, say from 1.0 to 2.0, draws every tool again.
    if (!m_rendered || dark != m_dark || scale != m_scale) {
        for (const int offset : kToolLayout) {
            wxAuiToolBarItem* tool = offset < 0 ? nullptr : FindTool(base + offset);
            if (tool == nullptr)
                continue;
            // The theme in force recolours the icon; the disabled look fades
            // the themed one.
            wxString svg = SpriteToolIconSvg(offset);
            ThemeIconSvg(svg);
            tool->SetBitmap(MakeSvgBitmapBundle(svg, 20, 20));
            tool->SetDisabledBitmap(MakeSvgBitmapBundle(MakeDisabledToolIconSvg(svg), 20, 20));
            ++m_renderings;
        }
        m_rendered = true;
        m_dark = dark;
        m_scale = scale;
        relayout = true;
    }
    if (wxAuiToolBarItem* shared = FindTool(base + kSpriteEditSharedSymbol)) {
        const wxString label = Padded(ToolLabel(kSpriteEditSharedSymbol, sharedEditing));
        // Compared first because a new label changes the tool's width and needs another Realize: "
        // Edit Shared  " is narrower than "  Finish Shared  ".
        if (shared->GetLabel() != label) {
            shared->SetLabel(label);
            relayout = true;
        }
        // Tip and check state do not change the tool's size, so they are set at each call without
        // asking for a new layout.
        shared->SetShortHelp(ToolTip(kSpriteEditSharedSymbol, sharedEditing));
        ToggleTool(base + kSpriteEditSharedSymbol, sharedEditing);
    }
    if (relayout)
        Realize();
    Refresh(false);
}

}  // namespace sw
