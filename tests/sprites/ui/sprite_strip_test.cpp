// The sprite strip in a real window: clicks, drags and keys come from the
// display server through xdotool; the handlers record what the strip asked
// for, as the main window's would.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include "sprites/ui/SvgSpriteStrip.h"
#include "sprites/ui/SvgSpriteStripAccessible.h"
#include "ui/support/RealInput.h"
#include "sprite_ui_wx_app.h"
#include "ui/support/WxGuiTestApp.h"

namespace {

using sw::SvgSpriteStrip;

// A square bitmap of one colour, side pixels wide and high.
wxBitmap SolidThumbnail(const wxColour& colour, int side)
{
    wxImage image(side, side);
    image.SetRGB(wxRect(0, 0, side, side), colour.Red(), colour.Green(), colour.Blue());
    return wxBitmap(image);
}

// Each call gives the same ids and keys for the same positions, which the replacement test relies
// on to match old items with new ones. Keys start at 100 because a key of 0 stops thumbnails from
// being carried over.
std::vector<SvgSpriteStrip::Item> MakeItems(std::size_t count)
{
    std::vector<SvgSpriteStrip::Item> items;
    for (std::size_t i = 0; i < count; ++i) {
        SvgSpriteStrip::Item item;
        item.id = wxString::Format("icon-%zu", i);
        item.title = wxString::Format("Icon %zu", i);
        item.key = 100 + i;
        items.push_back(item);
    }
    return items;
}

// Each test gets a new frame with a strip of ten items, the first one selected. Input travels
// through the display server, so tests pump events until a result arrives before they check the
// recorded requests.
class SpriteStripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here leaves m_frame null, and TearDown still runs, hence its null check.
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        m_frame = new wxFrame(nullptr, wxID_ANY, "Sprite strip", wxPoint(40, 40), wxSize(720, 260));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // The spacer pushes the strip to the bottom. The free area above it serves as the place
        // outside the strip for drops and for ending a hover.
        sizer->AddStretchSpacer(1);
        m_strip = new SvgSpriteStrip(m_frame);
        sizer->Add(m_strip, 0, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        // The items' places are taken once the frame has its real size and
        // the strip spans it.
        ASSERT_TRUE(real_input::AwaitShownAtSize(m_frame, wxSize(720, 260)));
        ASSERT_TRUE(real_input::PumpUntil([&] { return m_strip->GetSize().x == m_frame->GetClientSize().x; }))
            << "the strip is " << m_strip->GetSize().x << " wide in a frame of " << m_frame->GetClientSize().x;
        m_frame->Layout();
        // Key presses go to the active window, so the frame must be active before any test sends
        // them.
        ASSERT_TRUE(real_input::Activate(m_frame));
        // Stands in for a window that accepts each request. SetSelection must not call this
        // handler again, or the key test would count more than one request per key.
        m_strip->SetSelectionHandler([this](std::size_t index, bool keyboard) {
            m_selections.emplace_back(index, keyboard);
            m_strip->SetSelection(index);
        });
        // Moves are only recorded and the items stay where they are, so each drag case starts from
        // the same order.
        m_strip->SetReorderHandler([this](std::size_t from, std::size_t to) { m_moves.emplace_back(from, to); });
        m_strip->SetItems(MakeItems(10), false);
        m_strip->SetSelection(0);
        // Handles events still pending from the setup, so that the test body starts with a settled
        // strip.
        real_input::Drain();
    }
    void TearDown() override
    {
        // Destroy also deletes the strip, a child of the frame. wxWidgets may put off deleting a
        // top-level window until idle time, so the events are drained afterwards.
        if (m_frame != nullptr)
            m_frame->Destroy();
        real_input::Drain();
    }

    // The centre of item i's thumbnail in client coordinates.
    wxPoint ItemCentre(std::size_t i) const
    {
        const wxRect r = m_strip->GetItemClientRect(i);
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    }
    // The client point on the boundary just before item i, at mid height.
    wxPoint BoundaryBefore(std::size_t i) const
    {
        // Two pixels inside the left edge of item i is well within its near half, so a drop there
        // counts as boundary i and not i + 1.
        const wxRect r = m_strip->GetItemClientRect(i);
        return wxPoint(r.x + 2, r.y + r.height / 2);
    }

    // Both pointers are non-owning in the C++ sense: the frame goes through Destroy and takes the
    // strip with it.
    wxFrame* m_frame = nullptr;
    SvgSpriteStrip* m_strip = nullptr;
    // The index asked for, and whether the request came from the keyboard.
    std::vector<std::pair<std::size_t, bool>> m_selections;
    // The item's old index, and its target index counted without the item itself.
    std::vector<std::pair<std::size_t, std::size_t>> m_moves;
};

TEST_F(SpriteStripTest, ClickAsksForTheItemAndWaitsForTheWindow)
{
    // Replaces the accepting handler from SetUp with one that only records, so a changed selection
    // could only come from the strip itself.
    m_strip->SetSelectionHandler([this](std::size_t index, bool keyboard) { m_selections.emplace_back(index, keyboard); });
    real_input::Click(m_strip, ItemCentre(3));
    // Xvfb may hand the faked release over a moment after xdotool returns.
    real_input::PumpUntil([&] { return !m_selections.empty(); });
    ASSERT_EQ(m_selections.size(), 1u);
    EXPECT_EQ(m_selections[0], std::make_pair(std::size_t{3}, false));
    // The strip does not select on its own while a handler decides.
    EXPECT_EQ(m_strip->GetSelection(), 0u);
    // A click also takes the keyboard focus, which the key test depends on.
    EXPECT_EQ(wxWindow::FindFocus(), m_strip);
}

TEST_F(SpriteStripTest, PressOnOneItemReleasedOverAnotherSelectsNothing)
{
    // Without a reorder handler no drag starts: the release lands elsewhere.
    m_strip->SetReorderHandler({});
    real_input::Drag(m_strip, ItemCentre(1), ItemCentre(2));
    EXPECT_TRUE(m_selections.empty());
    EXPECT_TRUE(m_moves.empty());
}

TEST_F(SpriteStripTest, DragsReorderAtTheBoundaryWhereTheyDrop)
{
    // Taking item 2 out shifts items 3 and 4 one place left, so boundary 5 becomes target 5 - 1 =
    // 4. Moving item 5 forward to boundary 1 shifts nothing before it, so the target stays 1.
    // Where no reorder is expected, the last field is not read.
    struct Case {
        std::size_t from;
        std::size_t boundary;
        bool reorders;
        std::size_t to;
    } const cases[] = {
        {2, 5, true, 4},   // after itself: the target counts without the item
        {5, 1, true, 1},   // toward the front
        {2, 2, false, 0},  // just before itself
        {2, 3, false, 0},  // just after itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to boundary " << c.boundary);
        // Both records are emptied for each case, as the checks below count exactly one request.
        m_selections.clear();
        m_moves.clear();
        real_input::Drag(m_strip, ItemCentre(c.from), BoundaryBefore(c.boundary));
        // The release may reach the toolkit a moment after xdotool returns.
        EXPECT_TRUE(real_input::PumpUntil([&] { return !m_moves.empty() || !m_selections.empty(); }));
        EXPECT_FALSE(m_strip->IsDragging());
        if (c.reorders) {
            ASSERT_EQ(m_moves.size(), 1u);
            EXPECT_EQ(m_moves[0], std::make_pair(c.from, c.to));
            EXPECT_TRUE(m_selections.empty());
        } else {
            EXPECT_TRUE(m_moves.empty());
            // The current selection is asked for again.
            ASSERT_EQ(m_selections.size(), 1u);
            // That is item 0 from SetUp, not the dragged item 2: a drag that changes nothing does
            // not select what it picked up.
            EXPECT_EQ(m_selections[0].first, m_strip->GetSelection());
        }
    }
}

TEST_F(SpriteStripTest, DropOutsideTheStripDoesNothing)
{
    // The negative y lies above the strip's top edge. The x is that of item 4, so only the height
    // puts the drop outside.
    const wxPoint outside(ItemCentre(4).x, -60);
    real_input::Drag(m_strip, ItemCentre(2), outside);
    real_input::PumpUntil([&] { return !m_strip->IsDragging(); });
    EXPECT_TRUE(m_moves.empty());
    EXPECT_FALSE(m_strip->IsDragging());
    // A capture left behind would keep sending the mouse to the strip after the drag ended.
    EXPECT_FALSE(m_strip->HasCapture());
}

TEST_F(SpriteStripTest, KeysMoveTheRequestAndStopAtTheEnds)
{
    // The click gives the strip the focus and sets item 0 as the starting point for the keys.
    real_input::Click(m_strip, ItemCentre(0));
    real_input::PumpUntil([&] { return !m_selections.empty(); });
    ASSERT_EQ(wxWindow::FindFocus(), m_strip);
    // The rows are one sequence, each starting from the selection the previous one left. Right
    // after End stays at 9, the last of ten, and Return asks again for the current item.
    struct Case {
        const char* key;
        std::size_t expected;
    } const cases[] = {
        {"Left", 0}, {"Right", 1}, {"End", 9}, {"Right", 9}, {"Home", 0}, {"Return", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        m_selections.clear();
        real_input::Key(c.key);
        real_input::PumpUntil([&] { return !m_selections.empty(); });
        // A key that cannot move any further still sends one request, as Left does at item 0.
        ASSERT_EQ(m_selections.size(), 1u);
        EXPECT_EQ(m_selections[0], std::make_pair(c.expected, true));
    }
    // The last item was scrolled into view for End.
    m_selections.clear();
    // The loop ended with item 0 selected, so End is pressed once more to scroll to the far end.
    real_input::Key("End");
    const std::vector<std::size_t> visible = m_strip->GetVisibleItems();
    // Calling back() on an empty vector is undefined, so this check has to be fatal.
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.back(), 9u);
}

TEST_F(SpriteStripTest, ReplacementKeepsSelectionByIdAndThumbnailsByKey)
{
    std::vector<SvgSpriteStrip::Item> items = MakeItems(4);
    // Only icon-1, with key 101, gets a thumbnail, so its place can be followed through the
    // replacements.
    items[1].thumbnail = SolidThumbnail(*wxRED, m_strip->ThumbnailBox());
    m_strip->SetItems(items, false);
    m_strip->SetSelection(1);

    // Same entries, new order: the selection follows the id, the thumbnail
    // the key.
    std::vector<SvgSpriteStrip::Item> reordered = MakeItems(4);
    // Now icon-1 with key 101 sits at index 3 and icon-3 at index 1. The new items bring no
    // thumbnails, so one at index 3 must have been carried over.
    std::swap(reordered[1], reordered[3]);
    m_strip->SetItems(reordered, true);
    EXPECT_EQ(m_strip->GetSelection(), 3u);
    EXPECT_TRUE(m_strip->GetItem(3)->thumbnail.IsOk());
    EXPECT_FALSE(m_strip->GetItem(1)->thumbnail.IsOk());

    // One key of 0: nothing is carried over.
    std::vector<SvgSpriteStrip::Item> unkeyed = MakeItems(4);
    // The other keys are still 101 to 103, so icon-1 would find its old thumbnail by key. A single
    // 0 in the list is enough to stop that for all items.
    unkeyed[0].key = 0;
    m_strip->SetItems(unkeyed, true);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FALSE(m_strip->GetItem(i)->thumbnail.IsOk()) << i;

    // The selected id gone: the old index stays while in range.
    m_strip->SetSelection(2);
    std::vector<SvgSpriteStrip::Item> renamed = MakeItems(4);
    // No item is called icon-2 any more, but index 2 still exists among four items, so the
    // selection stays there.
    renamed[2].id = "other";
    m_strip->SetItems(renamed, false);
    EXPECT_EQ(m_strip->GetSelection(), 2u);
    // Neither the selected id nor index 2 exists in a list of two, so nothing is selected.
    m_strip->SetItems(MakeItems(2), false);
    EXPECT_EQ(m_strip->GetSelection(), SvgSpriteStrip::kNone);
}

TEST_F(SpriteStripTest, LabelsDescriptionsAndLongTitles)
{
    // The items start out blank, and the third one stays so, to show what the strip says without a
    // title or an id.
    std::vector<SvgSpriteStrip::Item> items(3);
    items[0].title = wxString('W', 100);
    items[0].id = "long";
    items[1].id = "only-id";
    items[1].editable = false;
    items[1].note = "Uses an external reference.";
    m_strip->SetItems(items, false);

    // The label falls back from the title to the id, and then to a fixed text.
    EXPECT_EQ(m_strip->GetItemLabel(1), "only-id");
    EXPECT_EQ(m_strip->GetItemLabel(2), "Unnamed icon");
    // The parts are joined by line breaks: the id, the protection mark for an item that is not
    // editable, then the note. Missing parts leave no empty line, so a blank editable item has an
    // empty description.
    EXPECT_EQ(m_strip->GetItemDescription(1), "#only-id\nProtected\nUses an external reference.");
    EXPECT_EQ(m_strip->GetItemDescription(2), "");
    // An index past the end, here 7 of 3, gives an empty label.
    EXPECT_EQ(m_strip->GetItemLabel(7), "");

    wxBitmap canvas(200, 40);
    // A memory DC needs a bitmap selected into it before it can measure text, and the strip's own
    // font so that the widths match.
    wxMemoryDC dc(canvas);
    dc.SetFont(m_strip->GetFont());
    // FromDIP scales the margin to the display, so the available width holds at other resolutions
    // too.
    const int width = m_strip->ItemPitch() - m_strip->FromDIP(8);
    const wxString cut = sw::EllipsizeStripText(dc, items[0].title, width);
    EXPECT_TRUE(cut.EndsWith(wxString::FromUTF8("\xE2\x80\xA6")));
    EXPECT_LE(dc.GetTextExtent(cut).x, width);
    EXPECT_LT(cut.length(), 100u);
    EXPECT_EQ(sw::EllipsizeStripText(dc, "ab", width), "ab");
    // With no room at all the result is empty, without even the ellipsis.
    EXPECT_EQ(sw::EllipsizeStripText(dc, "ab", 0), "");

    // Hovering shows label and description as the tooltip.
    real_input::MoveTo(m_strip, ItemCentre(1));
    EXPECT_EQ(m_strip->GetTooltipText(), "only-id\n#only-id\nProtected\nUses an external reference.");
    // This point is over the spacer above the strip, so the pointer leaves the strip and the
    // tooltip is cleared.
    real_input::MoveTo(m_frame, wxPoint(5, 5));
    EXPECT_EQ(m_strip->GetTooltipText(), "");
}

TEST_F(SpriteStripTest, AccessibleAnswersNameTheListAndItsItems)
{
    using sw::StripAccessResult;
    std::vector<SvgSpriteStrip::Item> items = MakeItems(3);
    items[2].editable = false;
    m_strip->SetItems(items, false);
    m_strip->SetSelection(1);
    // The state checks below expect the focused flag, which needs real focus on the strip.
    m_strip->SetFocus();
    real_input::Drain();
    sw::SvgSpriteStripAccessible& a = m_strip->Accessible();

    wxString text;
    EXPECT_EQ(a.GetName(0, &text), StripAccessResult::Ok);
    EXPECT_EQ(text, "Sprite icons");
    // Child 0 is the list itself and the items count from 1, so child 3 is the item at index 2.
    EXPECT_EQ(a.GetName(3, &text), StripAccessResult::Ok);
    EXPECT_EQ(text, "Icon 2");
    int count = 0;
    EXPECT_EQ(a.GetChildCount(&count), StripAccessResult::Ok);
    EXPECT_EQ(count, 3);
    sw::StripAccessRole role{};
    EXPECT_EQ(a.GetRole(0, &role), StripAccessResult::Ok);
    EXPECT_EQ(role, sw::StripAccessRole::List);
    EXPECT_EQ(a.GetRole(1, &role), StripAccessResult::Ok);
    EXPECT_EQ(role, sw::StripAccessRole::ListItem);
    EXPECT_EQ(a.GetDefaultAction(1, &text), StripAccessResult::Ok);
    EXPECT_EQ(text, "Select icon");
    // The list has no description, which is answered with False and not treated as an error.
    EXPECT_EQ(a.GetDescription(0, &text), StripAccessResult::False);
    EXPECT_EQ(a.GetDescription(3, &text), StripAccessResult::Ok);
    EXPECT_EQ(text, "#icon-2\nProtected");

    // With three items the valid ids are 0 to 3, so these two lie just outside either end.
    for (const int bad : {-1, 4})
        EXPECT_EQ(a.GetName(bad, &text), StripAccessResult::InvalidArgument) << bad;
    EXPECT_EQ(a.GetName(1, nullptr), StripAccessResult::InvalidArgument);
    // The default action belongs to items; the list itself has none.
    EXPECT_EQ(a.DoDefaultAction(0), StripAccessResult::InvalidArgument);
    EXPECT_EQ(a.Select(1, 0), StripAccessResult::NotImplemented);

    unsigned state = 0;
    ASSERT_EQ(a.GetState(0, &state), StripAccessResult::Ok);
    EXPECT_EQ(state, sw::kStripStateFocusable | sw::kStripStateFocused);
    ASSERT_EQ(a.GetState(2, &state), StripAccessResult::Ok);
    // Child 2 is the selected item at index 1. It reports the focus along with the list, while
    // child 1 below has neither the selected nor the focused flag.
    EXPECT_EQ(state, sw::kStripStateFocusable | sw::kStripStateSelectable | sw::kStripStateSelected |
                         sw::kStripStateFocused);
    ASSERT_EQ(a.GetState(1, &state), StripAccessResult::Ok);
    EXPECT_EQ(state, sw::kStripStateFocusable | sw::kStripStateSelectable);

    m_selections.clear();
    // The action goes through the selection handler before it returns, so no events are pumped.
    // Child 3 arrives as index 2 and counts as a keyboard request.
    EXPECT_EQ(a.DoDefaultAction(3), StripAccessResult::Ok);
    ASSERT_EQ(m_selections.size(), 1u);
    EXPECT_EQ(m_selections[0], std::make_pair(std::size_t{2}, true));
}

TEST_F(SpriteStripTest, ScreenshotsLightAndDark)
{
    std::vector<SvgSpriteStrip::Item> items = MakeItems(10);
    const wxColour colours[] = {*wxRED, *wxGREEN, *wxBLUE, wxColour(255, 160, 0)};
    // Four thumbnails at half the box size, while the other six items have none, so the pictures
    // show both kinds.
    for (std::size_t i = 0; i < 4; ++i)
        items[i].thumbnail = SolidThumbnail(colours[i], m_strip->ThumbnailBox() / 2);
    items[1].editable = false;
    items[2].title = wxString('W', 100);
    m_strip->SetItems(items, false);
    m_strip->SetSelection(2);
    for (const bool dark : {false, true}) {
        m_strip->ApplyTheme(dark);
        EXPECT_EQ(m_strip->IsDark(), dark);
        real_input::Drain();
        wx_gui_test::KeepWindowShot(m_strip, dark ? "sprite_strip_dark" : "sprite_strip_light");
    }
    // A drag shows the drop marker until the button comes up.
    real_input::MoveTo(m_strip, ItemCentre(5));
    // The button is pressed and released in separate steps, because the strip has to be checked
    // and pictured in the middle of the drag.
    real_input::Run({"xdotool", "mousedown", "1"});
    real_input::Drain();
    // A first short move with the button down gets the drag going before the pointer travels on to
    // the boundary.
    real_input::MoveTo(m_strip, ItemCentre(5) + wxPoint(20, 0));
    real_input::MoveTo(m_strip, BoundaryBefore(7));
    real_input::PumpUntil([&] { return m_strip->IsDragging(); });
    EXPECT_TRUE(m_strip->IsDragging());
    wx_gui_test::KeepWindowShot(m_strip, "sprite_strip_dragging");
    // The display keeps the button state between tests, so a button left down would disturb
    // whatever input follows.
    real_input::Run({"xdotool", "mouseup", "1"});
    real_input::PumpUntil([&] { return !m_moves.empty(); });
    ASSERT_EQ(m_moves.size(), 1u);
    // Item 5 dropped at boundary 7 gives target 7 - 1 = 6, as the item itself no longer counts.
    EXPECT_EQ(m_moves[0], std::make_pair(std::size_t{5}, std::size_t{6}));
}

}  // namespace
