// The gradient stop bar under real clicks, double clicks and drags, the
// gradient editor (kinds, hidden fields, recent swatches, OK and Cancel) and
// the Auto Gradient dialog's presets and preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/uiaction.h>

#include "common/paint/PaintColors.h"
#include "dialogs_wx_app.h"
#include "editor/dialogs/AutoGradientDialog.h"
#include "editor/dialogs/GradientControls.h"
#include "editor/dialogs/GradientEditorDialog.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/support/RealInput.h"

using namespace sw;
using modal_test::PressKey;

namespace {

// Tests use the red value as a tag to tell which stop is which after sorting, dragging or removal.
GradientStop Stop(double offset, unsigned char red)
{
    GradientStop stop;
    stop.offset = offset;
    stop.colour = Colour(red, 0, 0, 255);
    return stop;
}

// Takes the stops in the order given, without sorting; the other fields keep the defaults of
// GradientData.
GradientData WithStops(std::initializer_list<GradientStop> stops)
{
    GradientData gradient;
    gradient.stops = stops;
    return gradient;
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the values.
std::vector<double> Offsets(const GradientData& gradient)
{
    std::vector<double> offsets;
    for (const GradientStop& stop : gradient.stops)
        offsets.push_back(stop.offset);
    return offsets;
}

// A stop bar on a dialog shown without a modal loop, its chooser answered by
// the test.
struct StopBarFixture : ::testing::Test {
    // Members are initialised in the order they are declared: the bar needs both the dialog as its
    // parent and the address of the gradient, so it has to come after them.
    wxDialog* dialog = new wxDialog(nullptr, wxID_ANY, "stops");
    GradientData gradient = WithStops({Stop(0.0, 10), Stop(0.5, 20), Stop(1.0, 30)});
    // The bar edits this gradient through the pointer. Tests give the member new stops by
    // assignment, which leaves its address, and so the bar's pointer, valid.
    GradientPreview* bar = new GradientPreview(dialog, &gradient);
    std::vector<wxString> asked;
    std::optional<wxColour> answer;  // none: cancelled
    wxColour offered;

    void SetUp() override
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(bar, 0, wxALL, 40);
        dialog->SetSizerAndFit(sizer);
        // Records the caption and the colour offered, then acts for the user: without an answer it
        // returns false and leaves the colour alone, otherwise it hands the answer over.
        bar->chooser = [this](wxWindow*, wxColour& colour, const wxString& caption) {
            asked.push_back(caption);
            offered = colour;
            if (!answer)
                return false;
            colour = *answer;
            return true;
        };
        dialog->Show();
        modal_test::AwaitReady(*dialog);
    }
    // Destroying a top-level window is finished later from the event loop. The yield gives that a
    // turn while the gradient the bar points to still exists.
    void TearDown() override
    {
        dialog->Destroy();
        wxYield();
    }
    int Width() const { return bar->GetClientSize().x; }
    int Height() const { return bar->GetClientSize().y; }
    // Turns a point of the bar into screen coordinates, for the pointer calls that are not given a
    // window. Points outside the bar are allowed, and the drags use them.
    wxPoint At(int x, int y) const { return bar->ClientToScreen(wxPoint(x, y)); }
    // A press near the last one waits out the double-click time first (see
    // modal_test::PressButton): a second click, never a double one.
    void Click(int x)
    {
        modal_test::MovePointer(bar, wxPoint(x, Height() / 2));
        modal_test::ClickButton();
    }
    static void Press() { modal_test::PressButton(); }
    static void Release() { modal_test::ReleaseButton(); }
    // Presses over x, moves through the points and releases at the last.
    void Drag(int x, std::initializer_list<wxPoint> path, const std::function<void()>& beforeRelease = {})
    {
        modal_test::MovePointer(At(x, Height() / 2));
        Press();
        for (const wxPoint& p : path)
            modal_test::MovePointer(At(p.x, p.y));
        // Runs while the button is still down, so a test can look at states that exist during a
        // drag, such as a pending removal.
        if (beforeRelease)
            beforeRelease();
        Release();
    }
};

TEST_F(StopBarFixture, ClicksSelectAddAndRecolour)
{
    // Two markers 0.01 apart, with the pointer halfway between them, make the hit ambiguous on
    // purpose: index 1 has to win over index 2.
    gradient = WithStops({Stop(0.0, 10), Stop(0.5, 20), Stop(0.51, 25), Stop(1.0, 30)});
    const int between = (StopMarkerX(0.5, Width()) + StopMarkerX(0.51, Width())) / 2;
    EXPECT_EQ(bar->HitTestStop(between), std::optional<std::size_t>(1)) << "the earlier of two close markers";
    modal_test::MovePointer(At(between, 3));
    Press();
    EXPECT_EQ(bar->GetSelection(), std::optional<std::size_t>(1)) << "any height of the bar hits";
    EXPECT_TRUE(bar->HasCapture());
    Release();
    // The selection lasts just as long as the press, and a plain click on a marker asks for no
    // colour.
    EXPECT_FALSE(bar->GetSelection());
    EXPECT_TRUE(asked.empty());

    // With no answer the chooser reports a cancel, so the click below must ask and then leave the
    // four stops as they are.
    answer.reset();
    Click(Width() / 4);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.back(), "Add Stop Color");
    EXPECT_FALSE(offered.IsOk()) << "the chooser starts from an unset colour";
    EXPECT_EQ(gradient.stops.size(), 4u) << "cancel adds nothing";

    answer = wxColour(0, 200, 0);
    const int x = Width() / 4;
    Click(x);  // past the double-click time: a second click, not a double one
    // Fatal, because the new stop is read at index 1 next: about 0.25 belongs between 0.0 and 0.5.
    ASSERT_EQ(gradient.stops.size(), 5u);
    EXPECT_EQ(gradient.stops[1].colour, Colour(0, 200, 0, 255)) << "sorted into place";
    // The integer division makes x a whole pixel, so the offset is not exactly 0.25: at a width of
    // 303, x is 75 and the offset 75 / 303, about 0.2475.
    EXPECT_DOUBLE_EQ(gradient.stops[1].offset, double(x) / Width()) << "x over the full width";
    EXPECT_DOUBLE_EQ(gradient.stops[1].opacity, 1.0);

    // Empties the list so that the wait and the checks below see the request of the double click
    // and not the earlier ones for adding.
    asked.clear();
    answer = wxColour(1, 2, 3, 128);
    modal_test::MovePointer(At(StopMarkerX(1.0, Width()), Height() / 2));
    // The last click must be too old to pair up with the first press of the double click, which
    // would otherwise be counted differently.
    modal_test::AwaitDoubleClickTime();
    wxUIActionSimulator().MouseDblClick();
    real_input::PumpUntil([&] { return !asked.empty(); });
    real_input::Drain();
    // Reading the last entry of an empty vector is undefined, so the test stops here when no
    // chooser was asked for.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "Modify Stop Color");
    EXPECT_EQ(offered, wxColour(30, 0, 0, 255)) << "starts from the stop's colour";
    // The alpha of 128 arrives in the stop's colour, and the offset stays where it was.
    EXPECT_EQ(gradient.stops.back().colour, Colour(1, 2, 3, 128));
    EXPECT_DOUBLE_EQ(gradient.stops.back().offset, 1.0);
    EXPECT_FALSE(bar->HasCapture()) << "no capture is left behind the chooser";
}

TEST_F(StopBarFixture, DragsPinCrossAndRemove)
{
    const int w = Width(), h = Height();
    // The path ends 40 pixels left of the bar, where the offset would be negative. The dragged
    // stop now ties with the first one at 0, and red 20 at index 1 shows that a tie keeps the
    // earlier order.
    Drag(StopMarkerX(0.5, w), {{w / 2 + 10, h / 2}, {-40, h / 2}});
    EXPECT_EQ(Offsets(gradient), (std::vector<double>{0.0, 0.0, 1.0})) << "pinned at 0";
    EXPECT_EQ(gradient.stops[1].colour.Red(), 20) << "stable among equal offsets";

    gradient = WithStops({Stop(0.0, 10), Stop(0.5, 20), Stop(1.0, 30)});
    // The first stop is taken over the one at 0.5 and past the right edge. The press has to keep
    // hold of the stop itself and not of index 0, which belongs to red 20 once the two have
    // changed places.
    Drag(StopMarkerX(0.0, w), {{w / 3, h / 2}, {w * 3 / 4, h / 2}, {w + 60, h / 2}});
    ASSERT_EQ(gradient.stops.size(), 3u);
    EXPECT_EQ(gradient.stops[0].colour.Red(), 20) << "the same stop went on past its neighbour";
    EXPECT_EQ(Offsets(gradient), (std::vector<double>{0.5, 1.0, 1.0})) << "pinned at 1";

    gradient = WithStops({Stop(0.0, 10), Stop(0.5, 20), Stop(1.0, 30)});
    // The state is read before the release, the count after it: 30 pixels below the bar marks the
    // stop for removal, and letting go carries it out.
    Drag(StopMarkerX(0.5, w), {{w / 2, h + 30}}, [&] { EXPECT_TRUE(bar->IsRemovePending()); });
    EXPECT_EQ(gradient.stops.size(), 2u) << "released far below: removed";
    EXPECT_EQ(gradient.stops[1].colour.Red(), 30);

    // Goes on with the two stops left by the removal above, hence no new gradient here. The same
    // distance below the bar marks nothing, because a gradient keeps at least two stops.
    Drag(StopMarkerX(0.0, w), {{w / 2, h + 30}}, [&] { EXPECT_FALSE(bar->IsRemovePending()); });
    EXPECT_EQ(gradient.stops.size(), 2u) << "two stops stay two";

    gradient = WithStops({Stop(0.0, 10), Stop(0.5, 20), Stop(1.0, 30)});
    // Goes out to 30 pixels below and returns to 3 below, still outside the bar but near enough to
    // call the removal off.
    Drag(StopMarkerX(0.5, w), {{w / 2, h + 30}, {w / 2, h + 3}}, [&] { EXPECT_FALSE(bar->IsRemovePending()); });
    EXPECT_EQ(gradient.stops.size(), 3u) << "moving back up cancels the removal";
    // The drag before ended at half the width, so the middle stop is still close to 0.5 and can be
    // picked up there again.
    Drag(StopMarkerX(0.5, w), {{w / 2, -60}, {w + 80, h / 2}});
    EXPECT_EQ(gradient.stops.size(), 3u) << "above or beside never removes";
    EXPECT_TRUE(asked.empty());
}

// ---- gradient editor -----------------------------------------------------

struct RecentGradientsScope {
    // Replaces the recent gradients, a list shared by the whole program, with known entries for
    // the length of a test. The destructor empties the list and does not bring back what it held
    // before.
    explicit RecentGradientsScope(std::size_t count)
    {
        RecentGradients().clear();
        for (std::size_t i = 0; i < count; ++i) {
            // Red is ten times the index, so entries differ from each other. It fits a byte up to
            // index 25, and the largest count used here is 20.
            GradientData gradient = WithStops({Stop(0.0, static_cast<unsigned char>(i * 10)), Stop(0.3, 99),
                                               Stop(1.0, 200)});
            // Even entries are radial and odd ones linear. Entry 10, which a later test loads, is
            // radial with angle 20 and centre x 30.
            gradient.kind = i % 2 == 0 ? 1 : 0;
            gradient.angle = 10.0 + double(i);
            gradient.cx = 20.0 + double(i);
            gradient.cy = 30.0;
            gradient.r = 40.0;
            RecentGradients().push_back(gradient);
        }
    }
    ~RecentGradientsScope() { RecentGradients().clear(); }
};

// Sets every field the editor can show, the angle included, although a radial gradient hides it.
// That lets a test see whether hidden values are kept.
GradientData RadialGradient()
{
    GradientData gradient;
    gradient.kind = 1;
    gradient.angle = 45;
    gradient.cx = 25;
    gradient.cy = 75;
    gradient.r = 60;
    return gradient;
}

// The stop bar answers only the mouse: Tab and Shift+Tab pass it by, both
// ways round the dialog.
TEST(GradientEditor, TabPassesTheStopBarBy)
{
    RecentGradientsScope recent(0);
    GradientData gradient = WithStops({Stop(0.0, 10), Stop(1.0, 30)});
    // The first function opens the dialog and blocks until it closes, and the second works on it
    // in the meantime. The editor's true or false becomes 1 or 0.
    modal_test::RunOpened<GradientEditorDialog>(
        [&] { return EditGradient(gradient, wxS("Set Fill Gradient"), nullptr) ? 1 : 0; },
        [&](GradientEditorDialog& dialog) {
            GradientPreview* bar = dialog.GetStopBar();
            const int inset = ScaleForDpi(2);
            for (const int modifiers : {int(wxMOD_NONE), int(wxMOD_SHIFT)}) {
                std::vector<wxWindow*> stops;
                for (int i = 0; i < 24; ++i) {
                    PressKey(WXK_TAB, modifiers);
                    stops.push_back(wxWindow::FindFocus());
                    EXPECT_NE(stops.back(), bar) << "Tab " << i << (modifiers ? " with Shift" : "");
                }
                // std::unique drops just neighbouring duplicates, hence the sort. More than three
                // different windows must have had the focus; if Tab were stuck on one control, the
                // check against the bar alone would still pass.
                std::sort(stops.begin(), stops.end());
                EXPECT_GT(std::unique(stops.begin(), stops.end()) - stops.begin(), 3)
                    << "Tab moves between the dialog's controls";
            }
            // Focused all the same, as a screen reader's request can do, it
            // shows its mark.
            EXPECT_FALSE(wx_gui_test::ShowsFocusMark(bar, inset));
            bar->SetFocus();
            // Setting the focus may take effect only after events have been handled, so the mark
            // is looked for once the bar really has it.
            ASSERT_TRUE(real_input::PumpUntil([&] { return wxWindow::FindFocus() == bar; }));
            modal_test::KeepDialogShot(&dialog, wxS("gradient-stop-bar-focus"));
            EXPECT_TRUE(wx_gui_test::ShowsFocusMark(bar, inset));
            // Ends the dialog, which lets the blocked opener return.
            PressKey(WXK_ESCAPE);
        });
}

TEST(GradientEditor, RowsOfRecentGradients)
{
    // The counts sit around the limit of ten per row: 10 still fits in one row, while 11 puts a
    // single swatch into the second.
    const struct {
        int count;
        bool second;
    } cases[] = {{0, false}, {1, false}, {10, false}, {11, true}, {20, true}};
    for (const auto& [count, second] : cases) {
        RecentGradientsScope recent(static_cast<std::size_t>(count));
        GradientEditorDialog dialog(nullptr, GradientData(), "Set Fill Gradient");
        EXPECT_EQ(dialog.GetRecentRow(0)->GetItemCount(), std::size_t(std::min(count, 10))) << count;
        EXPECT_EQ(dialog.GetRecentRow(1)->GetItemCount(), std::size_t(std::max(0, count - 10))) << count;
        // The second row exists even when it is empty, but it is part of the layout just when it
        // has swatches. The true makes the search go into nested sizers; a null result means the
        // row was not added.
        EXPECT_EQ(dialog.GetSizer()->GetItem(dialog.GetRecentRow(1), true) != nullptr, second) << count;
        if (count == 11) {
            // The eleventh swatch has id 6310, so the ids run on from the first row, starting at
            // 6300. The cast picks the overload that takes an index, since a plain 0 could also
            // mean a null pointer.
            EXPECT_EQ(dialog.GetRecentRow(1)->GetItem(std::size_t(0))->GetWindow()->GetId(), 6310);
        }
    }
}

TEST(GradientEditor, EmptyTitleRadialFieldsAndCancel)
{
    RecentGradientsScope recent(0);
    GradientData gradient = RadialGradient();
    wxString title;
    // Opened with an empty title, for which the editor puts in its own.
    const int confirmed = modal_test::RunOpened<GradientEditorDialog>(
        [&] { return EditGradient(gradient, wxString(), nullptr) ? 1 : 0; },
        [&](GradientEditorDialog& dialog) {
            title = dialog.GetTitle();
            EXPECT_TRUE(dialog.GetRadialButton()->GetValue());
            EXPECT_FALSE(dialog.GetAngleField()->IsShown());
            EXPECT_TRUE(dialog.GetCentreXField()->IsShown());
            EXPECT_EQ(dialog.GetCentreYField()->GetValue(), 75);
            // Changing the kind swaps which fields are shown without touching their values: the
            // angle still reads the 45 that was hidden so far, and the radius keeps its 60 on the
            // way back.
            modal_test::ClickWindow(dialog.GetLinearButton());
            EXPECT_EQ(dialog.GetGradient().kind, 0);
            EXPECT_TRUE(dialog.GetAngleField()->IsShown());
            EXPECT_FALSE(dialog.GetRadiusField()->IsShown());
            EXPECT_EQ(dialog.GetAngleField()->GetValue(), 45) << "hidden values kept";
            modal_test::ClickWindow(dialog.GetRadialButton());
            EXPECT_EQ(dialog.GetRadiusField()->GetValue(), 60);
            dialog.GetRadiusField()->SetFocusAndSelectAll();
            real_input::Drain();
            modal_test::TypeText("33");
            // Leaves the field so that the typed 33 reaches the dialog's gradient before Escape.
            // That gradient is a working copy: the caller's radius is still 60 at the end.
            PressKey(WXK_TAB);
            EXPECT_EQ(dialog.GetGradient().r, 33);
            PressKey(WXK_ESCAPE);
        });
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(title, "Set Gradient");
    EXPECT_EQ(gradient.r, 60) << "Cancel leaves the caller's gradient";
    EXPECT_EQ(gradient.kind, 1);
}

TEST(GradientEditor, RecentSwatchReplacesEverythingQuietly)
{
    // Twelve entries fill the first row and put two swatches in the second, so the one clicked
    // below, index 10, is from the second row.
    RecentGradientsScope recent(12);
    for (int appearance : {kAppearanceLight, kAppearanceDark}) {
        modal_test::UseAppearance(appearance);
        // Five stops against the three of a recent entry, and an angle no entry has, so any value
        // left over after loading would show up.
        GradientData gradient = WithStops({Stop(0.0, 1), Stop(0.2, 2), Stop(0.4, 3), Stop(0.6, 4), Stop(1.0, 5)});
        gradient.angle = 200;
        const wxString suffix = appearance == kAppearanceDark ? "-dark" : "-light";
        const int confirmed = modal_test::RunOpened<GradientEditorDialog>(
            [&] { return EditGradient(gradient, "Set Fill Gradient", nullptr) ? 1 : 0; },
            [&](GradientEditorDialog& dialog) {
                EXPECT_EQ(dialog.GetTitle(), "Set Fill Gradient");
                modal_test::KeepDialogShot(&dialog, "gradient-editor-linear" + suffix);
                int handlerRuns = 0;
                // Counts the change events of the angle field. Skip passes each event on, so the
                // dialog's own handler still runs as usual.
                dialog.GetAngleField()->Bind(wxEVT_SPINCTRLDOUBLE, [&](wxSpinDoubleEvent& e) {
                    ++handlerRuns;
                    e.Skip();
                });
                // Select the last stop, then load a gradient with fewer.
                GradientPreview* bar = dialog.GetStopBar();
                modal_test::MovePointer(bar, wxPoint(StopMarkerX(1.0, bar->GetClientSize().x), 10));
                modal_test::PressButton();
                EXPECT_EQ(bar->GetSelection(), std::optional<std::size_t>(4));
                modal_test::ReleaseButton();

                // Swatch ids are 6300 plus the index in the list, so this one loads entry 10:
                // centre x 20 + 10 = 30 and angle 10 + 10 = 20.
                modal_test::ClickWindow(dialog.FindWindow(6300 + 10));
                const GradientData& loaded = dialog.GetGradient();
                EXPECT_TRUE(GradientsEqual(loaded, RecentGradients()[10]));
                EXPECT_EQ(loaded.kind, 1);
                EXPECT_TRUE(dialog.GetRadialButton()->GetValue());
                EXPECT_TRUE(dialog.GetCentreXField()->IsShown());
                EXPECT_EQ(dialog.GetCentreXField()->GetValue(), 30);
                EXPECT_EQ(dialog.GetAngleField()->GetValue(), 20);
                EXPECT_EQ(handlerRuns, 0) << "fields set without their change handlers";
                EXPECT_FALSE(bar->GetSelection()) << "no selection past the new list";
                modal_test::KeepDialogShot(&dialog, "gradient-editor-radial" + suffix);
                // Return confirms the dialog, and the loaded gradient is copied to the caller's.
                PressKey(WXK_RETURN);
            });
        EXPECT_EQ(confirmed, 1);
        EXPECT_TRUE(GradientsEqual(gradient, RecentGradients()[10]));
        EXPECT_EQ(RecentGradients().size(), 12u) << "the list is read, never changed";
    }
    modal_test::UseAppearance(kAppearanceLight);

    // A true result means confirmed, not changed: callers cannot use it to tell whether the
    // gradient is different.
    GradientData unchanged = RadialGradient();
    EXPECT_EQ(modal_test::RunOpened<GradientEditorDialog>(
                  [&] { return EditGradient(unchanged, "x", nullptr) ? 1 : 0; },
                  [&](GradientEditorDialog& dialog) { modal_test::ClickWindow(dialog.FindWindow(wxID_OK)); }),
              1)
        << "OK is true even unchanged";
    EXPECT_TRUE(GradientsEqual(unchanged, RadialGradient()));
}

// ---- Auto Gradient ---------------------------------------------------------

const Colour kFill(200, 40, 40, 255);
// Fill and stroke have red and blue swapped, a difference of 160, so the preview's colour tells
// plainly which of the two was used.
const Colour kStroke(40, 40, 200, 255);

// Reads the pixel in the centre, where the preview shows its middle stop and so the base colour,
// whatever the angle.
wxColour MiddleOfPreview(AutoGradientDialog& dialog)
{
    const wxImage image = dialog.GetPreview()->GetBitmap().ConvertToImage();
    const int x = image.GetWidth() / 2, y = image.GetHeight() / 2;
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Compares channel by channel with a little room, since a drawn gradient need not hit the colour
// exactly: 204 passes for 200, 205 does not. Alpha is left out.
bool Near(const wxColour& a, const Colour& b, int tolerance = 4)
{
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

TEST(AutoGradientDialog, OpensOnTheGivenValues)
{
    // Targets run from 0 to 2, and the unknown 7 falls back to 0, the fill. Applying to both
    // previews the fill colour; the stroke colour is shown just for target 1.
    const struct {
        int target;
        const char* selected;
        Colour previewed;
    } cases[] = {{1, "Apply to Stroke", kStroke}, {2, "Apply to Both", kFill}, {7, "Apply to Fill", kFill},
                 {0, "Apply to Fill", kFill}};
    for (const auto& c : cases) {
        AutoGradientDialog dialog(nullptr, c.target, 0, 90, 15, kFill, kStroke);
        EXPECT_EQ(dialog.GetTargetBox()->GetStringSelection(), c.selected) << c.target;
        EXPECT_EQ(dialog.PreviewBaseColour(), c.previewed) << c.target;
        EXPECT_TRUE(Near(MiddleOfPreview(dialog), c.previewed)) << "the middle stop is the base colour";
        EXPECT_EQ(dialog.GetTarget(), c.target == 7 ? 0 : c.target);
    }
    // After the target come the type, the angle and the force. An angle that equals a preset
    // selects it in the list.
    AutoGradientDialog at45(nullptr, 0, 1, 45, 20, kFill, kStroke);
    EXPECT_EQ(at45.GetPresetChoice()->GetStringSelection(), "45");
    EXPECT_EQ(at45.GetGradientType(), 1);
    EXPECT_EQ(at45.GetForce(), 20);
    // 50 is not among the presets, so nothing is selected, but the angle itself is kept. The
    // unknown type 5 becomes 0.
    AutoGradientDialog at50(nullptr, 0, 5, 50, 15, kFill, kStroke);
    EXPECT_EQ(at50.GetPresetChoice()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(at50.GetAngle(), 50);
    EXPECT_EQ(at50.GetGradientType(), 0);

    // With an unset fill colour the preview falls back to a fixed blue instead of drawing nothing.
    AutoGradientDialog unset(nullptr, 0, 0, 90, 15, Colour(), kStroke);
    EXPECT_EQ(unset.PreviewBaseColour(), Colour(52, 152, 219, 255));
    EXPECT_TRUE(Near(MiddleOfPreview(unset), Colour(52, 152, 219, 255)));
}

TEST(AutoGradientDialog, PresetTypingAndKindRedrawThePreview)
{
    for (int appearance : {kAppearanceLight, kAppearanceDark}) {
        modal_test::UseAppearance(appearance);
        AutoGradientDialog dialog(nullptr, 0, 0, 90, 15, kFill, kStroke);
        const int result = modal_test::RunModal(dialog, [&](wxDialog&) {
            const wxImage before = dialog.GetPreview()->GetBitmap().ConvertToImage();
            // Selecting from code sends no event in wxWidgets, so the test builds the choice event
            // itself and passes it to the control's handler, as a user's pick would.
            dialog.GetPresetChoice()->SetStringSelection("315");
            wxCommandEvent choose(wxEVT_CHOICE, dialog.GetPresetChoice()->GetId());
            choose.SetEventObject(dialog.GetPresetChoice());
            choose.SetString("315");
            dialog.GetPresetChoice()->GetEventHandler()->ProcessEvent(choose);
            EXPECT_EQ(dialog.GetAngle(), 315);
            const wxImage turned = dialog.GetPreview()->GetBitmap().ConvertToImage();
            // Sampled near the corner because the centre keeps the base colour at any angle and
            // would not show the turn.
            EXPECT_NE(before.GetRed(2, 2), turned.GetRed(2, 2)) << "redrawn at the new angle";

            dialog.GetForceField()->SetFocusAndSelectAll();
            real_input::Drain();
            modal_test::TypeText("4");
            // Read without leaving the field first: the force has to follow each typed character.
            EXPECT_EQ(dialog.GetForce(), 4) << "typing redraws at every change";
            const wxImage softer = dialog.GetPreview()->GetBitmap().ConvertToImage();
            // Each picture is compared with the one from the step before, so every single change
            // has to redraw the preview.
            EXPECT_NE(turned.GetRed(2, 2), softer.GetRed(2, 2));

            // As with the presets, setting the radio box from code sends no event, so one is built
            // by hand with the new index in it.
            dialog.GetTypeBox()->SetSelection(1);
            wxCommandEvent kind(wxEVT_RADIOBOX, dialog.GetTypeBox()->GetId());
            kind.SetInt(1);
            kind.SetEventObject(dialog.GetTypeBox());
            dialog.GetTypeBox()->GetEventHandler()->ProcessEvent(kind);
            const wxImage radial = dialog.GetPreview()->GetBitmap().ConvertToImage();
            EXPECT_NE(softer.GetRed(2, 2), radial.GetRed(2, 2));
            modal_test::KeepDialogShot(&dialog,
                                       appearance == kAppearanceDark ? "auto-gradient-dark" : "auto-gradient-light");
            PressKey(WXK_RETURN);
        });
        EXPECT_EQ(result, wxID_OK);
        // The dialog lives on the stack and its modal loop is over, so these show that the values
        // can be fetched after OK, as a caller would do.
        EXPECT_EQ(dialog.GetGradientType(), 1);
        EXPECT_EQ(dialog.GetAngle(), 315);
        EXPECT_EQ(dialog.GetForce(), 4);
    }
    // Puts the light appearance back, since the setting is shared and would otherwise carry over
    // into later tests.
    modal_test::UseAppearance(kAppearanceLight);
}

}  // namespace
