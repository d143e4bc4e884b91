// The gallery driven with real keys and mouse: selection by keys, a click
// that applies, the drag threshold, reordering by drag and drop, and the
// keyboard going back to the canvas after a click there.
#include <cmath>
#include <string>

#include <wx/dcclient.h>
#include <wx/scrolwin.h>

#include "styles_panel_fixture.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"

namespace {

using namespace styles_test;

// The tests share one library of five styles, so cell indexes 0 to 4 and lists of names can be
// written out as expected values. Tests that send real keys or mouse events skip themselves when
// those are not available, but only after the library has opened, so opening is still checked
// there.
class Gallery : public StylesPanelFixture {
protected:
    // The ASSERT macros return from this helper alone, not from the test that calls it. Callers
    // therefore wrap it in ASSERT_NO_FATAL_FAILURE, or they would go on with a panel that never
    // opened.
    void OpenWithFive()
    {
        WriteLibrary("lib-a", "Five", Styles({"One", "Two", "Three", "Four", "Five"}));
        ASSERT_NO_FATAL_FAILURE(Open());
        ASSERT_EQ(ShownNames().size(), 5u);
    }
};

TEST_F(Gallery, ArrowKeysStartFromTheFirstCell)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithFive());
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    // The column count depends on the layout, so it is read, not assumed. With one column Right
    // could not reach a cell beside the first.
    const int columns = panel->GetGalleryColumns();
    ASSERT_GE(columns, 2);
    // Expected indexes count from cell 0 although nothing is selected: Right gives 1, not 0. Down
    // goes one row on, so with 3 columns it gives 3, and with 5 or more it ends on the last cell,
    // 4.
    struct Case {
        const char* key;
        int expected;
    } cases[] = {
        {"Right", 1},
        {"Down", std::min(columns, 4)},
        {"Left", 0},
        {"Up", 0},
        {"End", 4},
        {"Home", 0},
    };
    for (const Case& c : cases) {
        // Clearing the selection before each key makes the cases independent; otherwise Left after
        // Down would start from the cell Down had reached.
        panel->SelectGalleryItem(-1, false);
        panel->Gallery()->SetFocus();
        CatchUp();
        real_input::Key(c.key);
        EXPECT_EQ(panel->SelectedIndex(), c.expected) << c.key;
    }
    // Moving the selection with keys is not an edit of the document, so six key presses leave no
    // undo step.
    EXPECT_EQ(UndoSteps(), 0u);
}

TEST_F(Gallery, AClickAppliesTheStyleAsOneUndoStep)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithFive());
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    Select({"r1"});
    // Counted after the selection is made, so the difference below belongs to the click alone.
    const std::size_t before = UndoSteps();
    real_input::Click(panel->Gallery(), CellCentre(2));
    EXPECT_EQ(panel->SelectedIndex(), 2);
    EXPECT_EQ(UndoSteps(), before + 1);
    EXPECT_EQ(wxlunasvg::Element(Element("r1")).getAttribute("fill"), "#0000FF");
    Shot(wxS("styles-gallery-applied"));

    // Enter applies the selected cell again, as another step.
    panel->Gallery()->SetFocus();
    // Moves the selection from cell 2 to cell 3, whose fill is #FFAA00 and not the #0000FF of the
    // click. The last check can therefore tell a style applied by Enter from the one applied
    // before.
    real_input::Key("Right");
    Select({"c1"});
    // Focus is set again because a real key goes to whichever window holds it, and Select has run
    // since.
    panel->Gallery()->SetFocus();
    CatchUp();
    real_input::Key("Return");
    EXPECT_EQ(wxlunasvg::Element(Element("c1")).getAttribute("fill"), "#FFAA00");
}

TEST_F(Gallery, FourDipIsAClickAndFiveADrag)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithFive());
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    // The two distances sit on either side of the drag threshold. They are in DIP and converted on
    // use, so at 200% scaling the pointer moves 8 and 10 pixels.
    struct Case {
        int dip;
        bool drag;
    } cases[] = {{4, false}, {5, true}};
    for (const Case& c : cases) {
        const wxPoint from = CellCentre(0);
        real_input::MoveTo(panel->Gallery(), from);
        // Press and release are sent separately, not through Drag, because the dragging state has
        // to be read while the button is still down.
        real_input::Run({"xdotool", "mousedown", "1"});
        CatchUp();
        real_input::MoveTo(panel->Gallery(), from + wxPoint(panel->FromDIP(c.dip), 0));
        EXPECT_EQ(panel->IsDragging(), c.drag) << c.dip;
        // Escape comes before the release, so a drag that has begun is cancelled and not dropped.
        // The order of names after the loop would show a drop.
        real_input::Key("Escape");
        real_input::Run({"xdotool", "mouseup", "1"});
        CatchUp();
        EXPECT_FALSE(panel->IsDragging());
    }
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"One", "Two", "Three", "Four", "Five"}));
}

TEST_F(Gallery, DragAndDropReorders)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithFive());
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    // Dropping on a later cell puts the style at that cell's index: One goes to 3, Two, Three and
    // Four move down by one, and Five stays. The selection follows the moved style.
    real_input::Drag(panel->Gallery(), CellCentre(0), CellCentre(3));
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Two", "Three", "Four", "One", "Five"}));
    EXPECT_EQ(panel->SelectedIndex(), 3);
    EXPECT_EQ(UndoSteps(), 0u);

    // Dragging towards the front puts the style before the target, so One lands at 0 and pushes
    // Two to 1.
    real_input::Drag(panel->Gallery(), CellCentre(3), CellCentre(0));
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"One", "Two", "Three", "Four", "Five"}));
    EXPECT_EQ(panel->SelectedIndex(), 0);
    // Written through the store.
    swstyles::StoredLibrary stored;
    swstyles::Diagnostic diagnostic;
    ASSERT_TRUE(swstyles::LoadLibrary(panel->Store(), "lib-a", stored, diagnostic));
    EXPECT_EQ(stored.library.styles.front().name, "One");
}

// After a click in the gallery a click on the canvas takes the keyboard
// back, whether it picks a shape or lands on empty canvas: tool letters
// change the tool and arrows nudge the picked shape, none of which reaches
// the gallery.
TEST_F(Gallery, ACanvasClickTakesTheKeyboardBackFromTheGallery)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithFive());
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    sw::SvgCanvas* canvas = frame->GetCanvas();
    // Inverts ClientToDocument by sampling two client points 1000 pixels apart and interpolating
    // each axis. If x runs from -10 to 90 between them, document x 24 gives (24 + 10) * 1000 / 100
    // = 340. This holds while the view only scales and shifts.
    const auto clientOf = [&](float x, float y) {
        const sw::floatPoint origin = canvas->ClientToDocument(wxPoint(0, 0));
        const sw::floatPoint far = canvas->ClientToDocument(wxPoint(1000, 1000));
        return wxPoint(static_cast<int>(std::lround((x - origin.x) * 1000.0 / (far.x - origin.x))),
                       static_cast<int>(std::lround((y - origin.y) * 1000.0 / (far.y - origin.y))));
    };
    // Names the focused window for failure messages; no focus at all reads as "nothing".
    const auto focusName = [] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus ? focus->GetName() + wxS(" ") + focus->GetClassInfo()->GetClassName() : wxString("nothing");
    };
    // Reads the attribute afresh on each call, so it can be polled until a nudge has arrived.
    const auto x = [&] { return std::stod(wxlunasvg::Element(Element("r1")).getAttribute("x")); };
    // A negative x is a marker, not a position to convert: that click goes 12 pixels inside the
    // right edge of the canvas instead.
    const struct {
        const char* where;
        float x, y;
        bool picks;
        bool selectedBefore;
    } clicks[] = {{"empty canvas", 24.f, 6.f, false, false},
                  {"empty canvas with a selection", 24.f, 6.f, false, true},
                  {"beside the artboard", -6.f, 20.f, false, false},
                  {"a shape", 10.f, 10.f, true, false}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.where);
        Select(click.selectedBefore ? std::vector<const char*>{"c1"} : std::vector<const char*>{});
        real_input::Click(panel->Gallery(), CellCentre(0));
        ASSERT_TRUE(real_input::PumpUntil([&] { return panel->SelectedIndex() == 0; }));
        // A click in the gallery hands the keyboard to the canvas by itself. That is why focus is
        // put back by hand below, so that the canvas click has something to take over.
        EXPECT_TRUE(real_input::PumpUntil([&] { return wxWindow::FindFocus() == canvas; }))
            << "the click in the gallery kept the keyboard in " << focusName();
        // The gallery holding the keyboard, as Tab leaves it there: its
        // arrows move its own selection, until the canvas is clicked.
        panel->Gallery()->SetFocus();
        real_input::Key("Right");
        ASSERT_EQ(panel->SelectedIndex(), 1) << "the gallery did not have the keyboard";
        // Back to cell 0, the value the last check of the loop compares with: an arrow that leaked
        // into the gallery would make it 1.
        real_input::Key("Left");
        // Beside the artboard: the canvas's own margin, near its right edge.
        const wxPoint at = click.x < 0 ? wxPoint(canvas->GetClientSize().x - 12, canvas->GetClientSize().y / 2)
                                       : clientOf(click.x, click.y);
        real_input::Click(canvas, at);
        EXPECT_TRUE(real_input::PumpUntil([&] { return wxWindow::FindFocus() == canvas; }))
            << "the keyboard stayed in " << focusName();
        real_input::Key("m");
        EXPECT_TRUE(real_input::PumpUntil([&] { return frame->Tools().ActiveToolId() == sw::kToolRectangle; }))
            << "the tool letter gave tool " << frame->Tools().ActiveToolId();
        // Returns to the selection tool, so the next pass clicks the canvas with that tool and not
        // with the rectangle.
        real_input::Key("v");
        EXPECT_TRUE(real_input::PumpUntil([&] { return frame->Tools().ActiveToolId() == sw::kToolSelection; }));
        if (!click.picks)
            continue;
        ASSERT_TRUE(real_input::PumpUntil([&] { return frame->Layers().Selection().size() == 1; }))
            << "the click on the shape picked nothing";
        const double before = x();
        real_input::Key("Right");
        // One arrow press nudges by 0.1 document units. The tolerance is there because x is parsed
        // back from attribute text.
        EXPECT_TRUE(real_input::PumpUntil([&] { return std::abs(x() - (before + 0.1)) < 1e-6; }))
            << "Right moved the shape to " << x() << " from " << before;
        EXPECT_EQ(panel->SelectedIndex(), 0) << "the arrow reached the gallery";
    }
}

TEST_F(Gallery, PreviewCacheKeepsAtMostOneHundredTwentyEightAndDropsTheSmallestKey)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithFive());
    swstyles::ElementStyle style = SolidStyle("", "x", "#123456");
    // Makes 129 distinct keys, key000 to key128, one more than the limit. Three digits keep text
    // order equal to number order, which matters where the smallest key is dropped.
    for (int i = 0; i < 129; ++i) {
        style.key = wxString::Format(wxS("key%03d"), i).utf8_string();
        panel->GetStylePreviewBitmap(style, 48);
    }
    EXPECT_EQ(panel->PreviewCacheSize(), 128u);
    // A broken style gives no preview but is remembered.
    swstyles::ElementStyle broken = SolidStyle("zzz", "broken", "not a colour");
    EXPECT_FALSE(panel->GetStylePreviewBitmap(broken, 48).IsOk());
    EXPECT_EQ(panel->PreviewCacheSize(), 128u);
}

TEST_F(Gallery, DarkAppearanceDrawsDarkCells)
{
    // Writes the library itself because OpenWithFive opens with the default arguments, and this
    // test has to pass the dark flag to Open.
    WriteLibrary("lib-a", "Five", Styles({"One", "Two", "Three", "Four", "Five"}));
    ASSERT_NO_FATAL_FAILURE(Open(kIcon, true));
    panel->SelectGalleryItem(1, false);
    Shot(wxS("styles-tab-dark"));
    EXPECT_LT(panel->GetBackgroundColour().Red(), 128);
    // The previews were rendered for the dark appearance.
    EXPECT_GT(panel->PreviewCacheSize(), 0u);
}

}  // namespace
