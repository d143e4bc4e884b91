/*
 * Puts one sample of each themed control into a single window and keeps a picture of it in the
 * light and in the dark appearance. BuildControlSet makes the window and colours the panel, the
 * captions and several controls itself; the test sets the appearance and the pane colours first
 * and shows the frame afterwards. It checks no pixels, so the pictures are its result. Both pane
 * colour pairs stand in the builder and in the test.
 */
#include "themed_test_support.h"

#include "ui/InterfaceArtwork.h"
#include "ui/InterfaceWindows.h"
#include "ui/SvgBitmaps.h"
#include "ui/PaintSwatches.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedIndicators.h"
#include "ui/ThemedItemControls.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

using namespace sw;

namespace {

// Every themed control in one window, coloured the way an owner does it for
// the appearance.
wxFrame* BuildControlSet(bool dark)
{
    // These two pairs equal the ones the test hands to SetThemedPaneColoursSource. Change both
    // places together, or what is drawn from the source no longer matches the panel around it.
    const wxColour back = dark ? wxColour(32, 32, 32) : wxColour(240, 240, 240);
    const wxColour text = dark ? wxColour(230, 230, 234) : wxColour(60, 60, 60);
    // The light window spans x 10 to 610 and the dark one starts at 640, so their places do not
    // overlap.
    auto* frame = new wxFrame(nullptr, wxID_ANY, dark ? "dark controls" : "light controls",
                              wxPoint(dark ? 640 : 10, 10), wxSize(600, 420));
    auto* panel = new wxPanel(frame);
    panel->SetBackgroundColour(back);
    // Two columns: a caption on the left, its control on the right. Each call of label() must be
    // followed by exactly one Add, or all later pairs shift by a cell.
    auto* grid = new wxFlexGridSizer(2, wxSize(12, 8));

    auto label = [&](const wxString& caption) {
        auto* t = new wxStaticText(panel, wxID_ANY, caption);
        t->SetForegroundColour(text);
        grid->Add(t, 0, wxALIGN_CENTER_VERTICAL);
    };
    wxArrayString units;
    units.Add("Pixels (px)");
    units.Add("Percent (%)");
    units.Add("A unit name far too wide for the drop-down list");
    label("Choice");
    auto* choice = new qvThemedChoice(panel, wxID_ANY, wxDefaultPosition, wxSize(160, -1), units);
    // Index 2 is the overlong entry, so the picture shows how a closed control 160 wide deals with
    // text that does not fit.
    choice->SetSelection(2);
    choice->SetBackgroundColour(dark ? wxColour(45, 45, 48) : *wxWHITE);
    choice->SetForegroundColour(dark ? *wxWHITE : *wxBLACK);
    grid->Add(choice);

    wxArrayString zooms;
    zooms.Add("100%");
    zooms.Add("200%");
    label("Combo box");
    auto* zoom = new qvThemedComboBox(panel, "100%", zooms);
    // The width is set as a minimum here because no size is passed to the constructor; -1 leaves
    // the height to the control.
    zoom->SetMinSize(wxSize(160, -1));
    zoom->SetBackgroundColour(dark ? wxColour(45, 45, 48) : *wxWHITE);
    zoom->SetForegroundColour(dark ? *wxWHITE : *wxBLACK);
    grid->Add(zoom);

    label("Bitmap combo box");
    auto* pictures = new qvThemedBitmapComboBox(panel, wxEmptyString);
    wxString folder = SvgExplorerFolder;
    pictures->Append("Folder", MakeSvgBitmapBundle(folder, 16, 16));
    // The swatch is 25 by 14 while the folder is 16 by 16, so the list has to line up pictures of
    // different widths and heights.
    pictures->Append("Red", MakeColorSwatchBundle(*wxRED, 25, 14));
    pictures->SetSelection(0);
    pictures->SetBackgroundColour(dark ? wxColour(45, 45, 48) : *wxWHITE);
    pictures->SetForegroundColour(dark ? *wxWHITE : *wxBLACK);
    ApplyThemedComboItemHeight(pictures);
    grid->Add(pictures, 0, wxEXPAND);

    label("List box");
    auto* list = new qvThemedListBox(panel, wxID_ANY, wxSize(160, 70));
    list->Append("English");
    list->Append("Deutsch");
    list->Append("Francais");
    // Selects the middle row, which leaves an unselected row above and below it in the picture.
    list->SetSelection(1);
    list->SetBackgroundColour(dark ? wxColour(45, 45, 48) : *wxWHITE);
    list->SetForegroundColour(dark ? *wxWHITE : *wxBLACK);
    grid->Add(list);

    label("Text field");
    grid->Add(new wxQvTextCtrl(panel, wxID_ANY, "Quorvel", wxDefaultPosition, wxSize(160, -1)));
    label("Spin field");
    auto* spin = new wxQvSpinCtrlDouble(panel, wxID_ANY, "1.00", wxDefaultPosition, wxSize(160, -1), wxSP_ARROW_KEYS, 0,
                                        10, 1, 0.1);
    spin->SetDigits(2);
    grid->Add(spin);

    label("Switch");
    auto* toggle = new qvToggleButton(panel, wxID_ANY, "Editor", "Explorer", wxSize(160, 26));
    // Off in the light picture and on in the dark one, so the two together show both positions of
    // the switch.
    toggle->SetOn(dark);
    grid->Add(toggle);

    label("Progress");
    auto* bar = new qvProgressBar(panel, 10, dark ? wxColour(60, 60, 60) : wxColour(220, 220, 220),
                                  wxColour(35, 139, 203), wxColour(230, 160, 0), wxColour(30, 170, 60));
    // 7 of 10 is where the third colour, the orange one, takes over from the plain fill.
    bar->SetValue(7);
    grid->Add(bar);

    label("Busy");
    grid->Add(new wxAnimatedBitmapCtrl(panel, wxID_ANY, wxDefaultPosition, wxSize(32, 32)));

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxALL, 12);
    panel->SetSizer(outer);
    frame->Layout();
    return frame;
}

}  // namespace

TEST(ThemedControlSet, ScreenshotsLightAndDark)
{
    for (bool dark : {false, true}) {
        themed_test::AppearanceScope scope(dark ? kAppearanceDark : kAppearanceLight);
        SetThemedPaneColoursSource([dark] {
            return dark ? ThemedPaneColours{wxColour(32, 32, 32), wxColour(230, 230, 234)}
                        : ThemedPaneColours{wxColour(240, 240, 240), wxColour(60, 60, 60)};
        });
        wxFrame* frame = BuildControlSet(dark);
        frame->Show();
        themed_test::KeepWindowScreenshot(frame, dark ? "themed_controls_dark" : "themed_controls_light");
        // Destroy() on a frame only marks it for deletion at idle time. The windows are settled
        // before the colours source is taken away, so the frame does not outlast the colours it is
        // drawn with.
        frame->Destroy();
        themed_test::SettleWindows();
        SetThemedPaneColoursSource(nullptr);
    }
}
