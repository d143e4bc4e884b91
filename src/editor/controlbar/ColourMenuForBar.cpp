/*
 * Connects the colour menu to a control bar: it gathers the menu's content, pops it up below a
 * button and carries out the entry that was chosen. OnCommand sends an id to a fixed paint, a
 * dialog, a recent gradient, an automatic gradient or a colour from one of the lists. Chosen
 * paints end in the bar's ApplyPaintColour for the bar's paint target; a gradient is first stored
 * in the current drawing options, because the colour passed along is just a marker. Automatic
 * gradients and the notice of changed palettes go to the bar's host instead.
 */
#include "editor/controlbar/ColourMenuForBar.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/toplevel.h>

#include "common/paint/PaintColors.h"
#include "common/palette/ColorPalette.h"
#include "common/settings/Settings.h"
#include "ui/ColourTextButton.h"
#include "ui/DialogPlacement.h"
#include "ui/ThemedEntries.h"
#include "ui/qvMessageBox.h"
#include "editor/controlbar/ColourMenu.h"
#include "editor/controlbar/PaletteFile.h"
#include "editor/dialogs/HtmlColorDialog.h"
#include "styles/library/DrawingDefaults.h"

namespace sw {

namespace {

wxColour ToolkitColourForBar(const sw::Colour& colour)
{
    // An invalid colour becomes an invalid wxColour, so its channels are not read.
    if (!colour.IsOk())
        return wxColour();
    return wxColour(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
}

// The drawing option the bar's target stands for: fill for 0, stroke for 1.
sw::Colour& TargetOptionColour(int target)
{
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    return target == 1 ? options.strokeColour : options.fillColour;
}

// Any target but 0 uses the stroke gradient.
GradientData& TargetOptionGradient(int target)
{
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    return target == 0 ? options.fillGradient : options.strokeGradient;
}

const ColorPalette* SelectedPaletteForBar()
{
    // A negative index means that no palette is found. The pointer leads into the loaded list, so
    // it must not be kept across a change of that list.
    const int index = FindSelectedColorPaletteIndex();
    return index < 0 ? nullptr : &LoadedColorPalettes()[static_cast<std::size_t>(index)];
}

}  // namespace

std::optional<sw::Colour> AskHtmlColour(const wxString& initialText,
                                        const std::function<std::optional<wxString>(const wxString&)>& ask,
                                        const std::function<void()>& refused)
{
    // Repeats until the text parses or ask returns nothing. An entry such as "#12" calls refused,
    // and the next round starts again from initialText, not from what was typed.
    for (;;) {
        const std::optional<wxString> typed = ask(initialText);
        if (!typed)
            return std::nullopt;
        if (std::optional<sw::Colour> colour = ParseHtmlColourEntry(*typed))
            return colour;
        refused();
    }
}

void StandardColourMenu::BuildFor(ControlBar& bar)
{
    // Comes first, because the palette list and the selected palette used below are both taken
    // from the loaded palettes.
    LoadColorPalettes();
    ColourMenuContent content;
    content.paintTarget = bar.GetPaintTarget();
    content.recentColours = RecentColours();
    content.iconColours = bar.Host().IconColours();
    content.recentGradients = RecentGradients();
    content.palettes = &LoadedColorPalettes();
    const int target = bar.GetPaintTarget();
    // TargetOptionColour returns the fill colour for any target but 1, so the target is checked
    // first; otherwise some other target would be judged by the fill colour.
    content.addToPaletteEnabled =
        (target == 0 || target == 1) && CanAddColourToPalette(TargetOptionColour(target), SelectedPaletteForBar());
    GetColourPopupMenuBuilder().Build(content);
}

void StandardColourMenu::Show(ControlBar& bar, wxWindow* button)
{
    BuildFor(bar);
    // GetPosition is relative to the button's parent, which need not be the bar, hence the way
    // through screen coordinates. A button at y 4 with height 24 opens the menu at y 28 in its
    // parent's coordinates, at its lower edge.
    const wxPoint at = button->GetParent()->ClientToScreen(button->GetPosition());
    bar.PopupMenu(GetColourPopupMenu(), bar.ScreenToClient(wxPoint(at.x, at.y + button->GetSize().GetHeight())));
}

bool StandardColourMenu::RunChooseColour(wxWindow* parent, wxColour& colour, const wxString& caption)
{
    return ChooseColour(parent, colour, caption);
}

bool StandardColourMenu::RunHtmlColourDialog(wxWindow* parent, const wxString& caption, const wxString& text,
                                             wxString& typed)
{
    HtmlColorDialog dialog(parent, caption, text);
    CentreDialogOnParentDisplay(&dialog);
    // The caller's string is written only after OK, so a cancelled dialog leaves it as it was.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    typed = dialog.GetTextField()->GetValue();
    return true;
}

void StandardColourMenu::ShowMessage(const wxString& message, long style, const wxString& caption)
{
    qvMessageBox(message, style, caption);
}

void StandardColourMenu::OnCommand(ControlBar& bar, wxCommandEvent& event)
{
    const int id = event.GetId();
    const int target = bar.GetPaintTarget();
    switch (id) {
    case kColourMenuNone:
        bar.ApplyPaintColour(target, ToolkitColourForBar(sw::kNoPaintColour));
        return;
    case kColourMenuCurrentColor:
        bar.ApplyPaintColour(target, ToolkitColourForBar(sw::kCurrentColorMarker));
        return;
    case kColourMenuBlack:
        bar.ApplyPaintColour(target, wxColour(0, 0, 0, 255));
        return;
    case kColourMenuWhite:
        bar.ApplyPaintColour(target, wxColour(255, 255, 255, 255));
        return;
    case kColourMenuChoose:
        OnChooseColour(bar);
        return;
    case kColourMenuSetGradient:
        OnSetGradient(bar);
        return;
    case kColourMenuSetHtml:
        OnSetHtmlColour(bar);
        return;
    case kColourMenuAddToPalette:
        OnAddColourToPalette(bar);
        return;
    case kColourMenuAutoGradientTarget:
    case kColourMenuAutoGradientBoth:
    case kColourMenuAutoGradientAdjust:
        OnAutoGradient(bar, id);
        return;
    default:
        break;
    }
    // The offset from the first gradient id is the index into the recent list, so the third entry
    // gives 2. OnRecentGradient checks it against the list as it is by then.
    if (id >= kColourMenuFirstGradient && id < kColourMenuFirstGradient + static_cast<int>(kMaxRecentGradients)) {
        OnRecentGradient(bar, static_cast<std::size_t>(id - kColourMenuFirstGradient));
        return;
    }
    // Recent, icon and palette entries: the colour at that place when the
    // entry is clicked; a place that has gone does nothing.
    const std::optional<sw::Colour> colour =
        ColourForMenuEntry(id, RecentColours(), bar.Host().IconColours(), LoadedColorPalettes());
    if (colour && colour->IsOk())
        bar.ApplyPaintColour(target, ToolkitColourForBar(*colour));
}

void StandardColourMenu::OnChooseColour(ControlBar& bar)
{
    // Read once for the start colour, the caption and the result, so the choice goes where the
    // dialog's caption said even if the bar's target changes meanwhile.
    const int target = bar.GetPaintTarget();
    wxColour chosen = ToolkitColourForBar(TargetOptionColour(target));
    if (RunChooseColour(wxGetTopLevelParent(&bar), chosen,
                        target == 1 ? _("Choose Stroke Color") : _("Choose Fill Color")))
        bar.ApplyPaintColour(target, chosen);
}

void StandardColourMenu::OnSetGradient(ControlBar& bar)
{
    const int target = bar.GetPaintTarget();
    // A copy is edited, so leaving the editor without accepting keeps the stored gradient.
    GradientData gradient = TargetOptionGradient(target);
    if (!bar.Host().EditGradient(wxGetTopLevelParent(&bar), gradient,
                                 target == 1 ? _("Set Stroke Gradient") : _("Set Fill Gradient")))
        return;
    // Stored before the marker is applied: the marker is a plain colour without stops, so code
    // that reacts to it must already find the new gradient in the options.
    TargetOptionGradient(target) = gradient;
    bar.ApplyPaintColour(target, ToolkitColourForBar(sw::kGradientMarker));
}

void StandardColourMenu::OnSetHtmlColour(ControlBar& bar)
{
    const int target = bar.GetPaintTarget();
    const wxString caption = target == 1 ? _("Set Stroke Color") : _("Set Fill Color");
    sw::Colour start = TargetOptionColour(target);
    // A marker stands for a kind of paint and is no colour to edit, so the dialog starts from
    // opaque black instead.
    if (IsPaintMarker(start))
        start = sw::Colour(0, 0, 0, 255);
    const wxString initial = start.IsOk() ? ColourHtmlText(start) : wxString("#000000");
    wxWindow* parent = wxGetTopLevelParent(&bar);
    // Both callbacks capture locals by reference, which holds because AskHtmlColour calls them
    // before it returns and does not keep them.
    const std::optional<sw::Colour> colour = AskHtmlColour(
        initial,
        [&](const wxString& text) -> std::optional<wxString> {
            wxString typed;
            if (!RunHtmlColourDialog(parent, caption, text, typed))
                return std::nullopt;
            return typed;
        },
        [&] {
            ShowMessage(_("Please enter a valid HTML color. #RGB or #RRGGBB (hex digits only)."), wxOK | wxICON_WARNING,
                        wxString());
        });
    if (colour)
        bar.ApplyPaintColour(target, ToolkitColourForBar(*colour));
}

void StandardColourMenu::OnAddColourToPalette(ControlBar& bar)
{
    const int target = bar.GetPaintTarget();
    if (target != 0 && target != 1)
        return;
    const sw::Colour colour = TargetOptionColour(target);
    if (CurrentSettings().selectedColorPalette.empty())
        return;
    // The index is looked up after this load, so that it fits the list it is used on.
    LoadColorPalettes();
    const int index = FindSelectedColorPaletteIndex();
    if (index < 0)
        return;
    ColorPalette& palette = LoadedColorPalettes()[static_cast<std::size_t>(index)];
    // Repeats the test that enabled the menu entry, because the palette or the option colour may
    // have changed since the menu was built.
    if (!CanAddColourToPalette(colour, &palette))
        return;
    if (AddColourToPaletteFile(palette, colour)) {
        // Done before the host is told, so that it finds the list already reloaded. The palette
        // reference is not used past this point.
        LoadColorPalettes();
        bar.Host().PalettesChanged();
        return;
    }
    ShowMessage(PaletteSaveFailureMessage(palette.filePath), wxOK | wxICON_ERROR, _("Add Color to Palette"));
}

void StandardColourMenu::OnRecentGradient(ControlBar& bar, std::size_t index)
{
    const std::vector<GradientData>& recent = RecentGradients();
    // The list may have become shorter since the menu was built; the entry then does nothing.
    if (index >= recent.size())
        return;
    const int target = bar.GetPaintTarget();
    TargetOptionGradient(target) = recent[index];
    bar.ApplyPaintColour(target, ToolkitColourForBar(sw::kGradientMarker));
}

void StandardColourMenu::OnAutoGradient(ControlBar& bar, int id)
{
    const int target = bar.GetPaintTarget();
    // A first argument of 2 asks for fill and stroke together, whatever the bar's target is; the
    // second argument is true for the adjust entry alone.
    if (id == kColourMenuAutoGradientTarget)
        bar.Host().ApplyAutoGradient(target, false);
    else if (id == kColourMenuAutoGradientBoth)
        bar.Host().ApplyAutoGradient(2, false);
    else
        bar.Host().ApplyAutoGradient(target, true);
}

std::unique_ptr<ControlBarColourMenu> MakeControlBarColourMenu() { return std::make_unique<StandardColourMenu>(); }

}  // namespace sw
