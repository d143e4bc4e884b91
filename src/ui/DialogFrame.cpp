/*
 * Supplies the parts that dialogs built in code share: fonts, colours, an OK and Cancel row,
 * deferred closing and a final pass over the button area. Fonts come in two steps:
 * MakeDialogHeadingFont records a base font, height and weight in three stores, and a getter
 * builds its font when first asked after that. The key and close handlers both go through
 * PostDialogFrameEnd, which ends the dialog from a queued call. ApplyDialogButtonLayout works on
 * the children it finds, so it has to follow their creation.
 */
#include "ui/DialogFrame.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/cursor.h>
#include <wx/font.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/toplevel.h>

#include <vector>

#include "ui/InterfaceFonts.h"
#include "ui/InterfaceState.h"
#include "ui/InterfaceWindows.h"
#include "ui/StockButtonLabels.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"

namespace sw {

wxColour DialogLabelColour()
{
    return EffectiveAppearance() == kAppearanceDark ? wxColour(210, 210, 210) : wxColour(20, 20, 20);
}

namespace {
// A font of the interface face at a pixel height, made from the main
// window's font on first use: measuring a pixel size costs a text layout,
// which the start-up does not wait for.
struct InterfaceFontOnDemand {
    // Invalid until MakeInterfaceFontOnce fills it; its validity is also the mark that the store
    // has been set.
    wxFont base;
    int pixels = 0;
    int weight = wxFONTWEIGHT_NORMAL;
    wxFont font;

    // Builds the font once and then returns the same object. While the base is invalid it returns
    // the invalid font and caches nothing, so a call made too early does not stop a later one from
    // building it.
    const wxFont& Get()
    {
        if (!font.IsOk() && base.IsOk()) {
            font = base;
            ApplyInterfaceFaceName(font);
            // A width of 0 leaves the glyph width to the toolkit, in proportion to the height.
            font.SetPixelSize(wxSize(0, pixels));
            font.SetNumericWeight(weight);
        }
        return font;
    }
};
// Being local to its function, the store is constructed on the first call instead of during static
// initialisation, before the toolkit is up. The two stores below follow the same pattern.
InterfaceFontOnDemand& HeadingFontStore()
{
    static InterfaceFontOnDemand font;
    return font;
}
InterfaceFontOnDemand& SectionHeadingFontStore()
{
    static InterfaceFontOnDemand font;
    return font;
}
InterfaceFontOnDemand& InterfaceTextFontStore()
{
    static InterfaceFontOnDemand font;
    return font;
}
// The window's font and the scale as they are now, as the font is made.
void MakeInterfaceFontOnce(InterfaceFontOnDemand& font, const wxWindow* mainWindow, int pixelHeight, int weight)
{
    // The first window with a valid font wins; later calls change nothing, even at another scale.
    // A null window leaves the store unset, so a later call can still fill it.
    if (font.base.IsOk() || !mainWindow)
        return;
    font.base = mainWindow->GetFont();
    font.pixels = ScaleForDpi(pixelHeight);
    font.weight = weight;
}
}  // namespace

const wxFont& DialogHeadingFont() { return HeadingFontStore().Get(); }

void MakeDialogHeadingFont(const wxWindow* mainWindow)
{
    MakeInterfaceFontOnce(HeadingFontStore(), mainWindow, 12, 700);
    MakeInterfaceFontOnce(SectionHeadingFontStore(), mainWindow, 15, 700);
    MakeInterfaceFontOnce(InterfaceTextFontStore(), mainWindow, 12, wxFONTWEIGHT_NORMAL);
}

const wxFont& SectionHeadingFont() { return SectionHeadingFontStore().Get(); }

const wxFont& InterfaceTextFont() { return InterfaceTextFontStore().Get(); }

wxColour DialogBackgroundColour() { return wxColour(244, 244, 245); }

wxColour DialogTextColour() { return wxColour(90, 90, 90); }

// The dark set is fixed, while the light one is read from the system's colours at each call.
ProgressDialogColours ProgressDialogPalette(bool dark)
{
    if (dark)
        return {wxColour(32, 32, 32), wxColour(240, 240, 240), wxColour(55, 55, 55)};
    return {wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT),
            wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)};
}

void ApplyCursorToWindowTree(const wxCursor& cursor, wxWindow* window)
{
    if (!window)
        return;
    window->SetCursor(cursor);
    // The child list also holds top-level windows owned by this one, so dialogs open over it get
    // the cursor too.
    for (wxWindow* child : window->GetChildren())
        ApplyCursorToWindowTree(cursor, child);
}

wxColour DialogFieldBackground() { return wxColour(45, 45, 48); }

wxColour DialogFieldForeground() { return wxColour(255, 255, 255); }

void ApplyDialogFieldColours(wxWindow* field)
{
    if (!field)
        return;
    if (auto* framed = dynamic_cast<FramedEntryBase*>(field)) {
        // Past the number field's own override, which colours its text area.
        framed->wxWindow::SetBackgroundColour(DialogFieldBackground());
        framed->wxWindow::SetForegroundColour(DialogFieldForeground());
        // Leaves before the plain path, whose virtual setters would reach the override bypassed
        // above.
        return;
    }
    const FramedEntryColours colours = FramedTextEntryColours(EffectiveAppearance() == kAppearanceDark);
    field->SetBackgroundColour(colours.innerBackground);
    field->SetForegroundColour(colours.innerText);
}

void AddDialogButtonRow(wxDialog* dialog, wxSizer* mainSizer)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Each button has 5 pixels around it and the row 10 more: the buttons stand 5 + 5 = 10 apart,
    // and Cancel ends 5 + 10 = 15 from the sizer's right edge.
    row->Add(new wxButton(dialog, wxID_OK, _("OK")), 0, wxALL, 5);
    row->Add(new wxButton(dialog, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    mainSizer->Add(row, 0, wxALL | wxALIGN_RIGHT, 10);
}

void EnableHandingFocus(wxWindow* control, bool enable, wxWindow* heir)
{
    if (!control)
        return;
    // The focus has to move before the control is disabled. An heir that is missing, disabled,
    // hidden or the control itself is passed over, and the focus is then left alone.
    if (!enable && wxWindow::FindFocus() == control && heir && heir != control && heir->IsEnabled() &&
        heir->IsShownOnScreen())
        heir->SetFocus();
    control->Enable(enable);
}

void PostDialogFrameEnd(wxDialog* dialog, int buttonId)
{
    // Queued on the dialog itself: the toolkit drops the call with the
    // dialog's pending events if the dialog goes first.
    dialog->CallAfter([dialog, buttonId] {
        // Looked up when the queued call runs, not when it is posted, so a button removed in
        // between leaves the dialog open.
        wxWindow* button = dialog->FindWindow(buttonId);
        if (!button)
            return;
        button->SetFocus();
        // A modal dialog returns the identifier from ShowModal. A modeless one keeps it as its
        // return code and is only hidden, so its creator still has to destroy it or show it again.
        if (dialog->IsModal()) {
            dialog->EndModal(buttonId);
        } else {
            dialog->SetReturnCode(buttonId);
            dialog->Hide();
        }
    });
}

void HandleDialogFrameKey(wxDialog* dialog, wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // Enter means OK whichever control has the focus, Cancel included; without Skip the key
        // goes no further.
        PostDialogFrameEnd(dialog, wxID_OK);
        return;
    case WXK_ESCAPE:
        PostDialogFrameEnd(dialog, wxID_CANCEL);
        return;
    default:
        event.Skip();
    }
}

void HandleDialogFrameClose(wxDialog* dialog, wxCloseEvent&)
{
    // Neither vetoed nor passed on: the dialog ends only through Cancel.
    PostDialogFrameEnd(dialog, wxID_CANCEL);
}

void PadDialogButtonLabels(wxWindow* dialog)
{
    if (!dialog)
        return;
    LabelStockButtons(dialog);
    for (const int id : {wxID_OK, wxID_CANCEL}) {
        auto* button = dynamic_cast<wxButton*>(dialog->FindWindow(id));
        if (!button)
            continue;
        wxString label = button->GetLabel();
        // Trimming first keeps the padding constant: "  OK  " becomes "OK" and then "  OK  "
        // again.
        label.Trim(true).Trim(false);
        button->SetLabel(wxS("  ") + label + wxS("  "));
        button->SetMinSize(wxDefaultSize);
        // Measured after relabelling, so that the minimum has room for the added spaces.
        button->SetMinSize(button->GetBestSize());
    }
}

void ApplyDialogButtonLayout(wxDialog* dialog)
{
    if (!dialog)
        return;
    // Collected first, because destroying a line changes the child list that the loop walks.
    std::vector<wxStaticLine*> lines;
    for (wxWindow* child : dialog->GetChildren()) {
        auto* line = dynamic_cast<wxStaticLine*>(child);
        if (line && !line->IsVertical())
            lines.push_back(line);
    }
    for (wxStaticLine* line : lines) {
        wxSizer* sizer = line->GetContainingSizer();
        if (!sizer)
            continue;
        size_t index = 0;
        wxSizerItem* item = nullptr;
        for (wxSizerItem* candidate : sizer->GetChildren()) {
            if (candidate->GetWindow() == line) {
                item = candidate;
                break;
            }
            ++index;
        }
        if (!item)
            continue;
        // Read before Detach, which deletes the sizer item along with its flags and border.
        const int flags = item->GetFlag();
        // A border of 5 on top and bottom gives 10, on top alone 5, and on the sides alone 0. The
        // line's own thickness is not counted.
        const int height = item->GetBorder() * (((flags & wxTOP) ? 1 : 0) + ((flags & wxBOTTOM) ? 1 : 0));
        line->Hide();
        sizer->Detach(line);
        // The spacer goes in at the index the line had, so the items around it keep their order.
        sizer->Insert(index, 0, height, 0, 0, 0);
        line->Destroy();
    }
    // Comes before the fitting below, which must measure the widened buttons.
    PadDialogButtonLabels(dialog);
    if (wxSizer* top = dialog->GetSizer()) {
        top->SetSizeHints(dialog);
        dialog->Fit();
    }
}

wxWindow* DialogOwnerWindow()
{
    wxWindow* main = InterfaceMainWindow();
    // A main window already being destroyed counts as none, so that no dialog takes it as its
    // parent.
    if (!main || main->IsBeingDeleted())
        return nullptr;
    return wxGetTopLevelParent(main);
}

}  // namespace sw
