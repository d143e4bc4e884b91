// What the canvas does with keys, the wheel, the zoom rectangle, a right
// press and its pop-up texts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/menu.h>
#include <wx/uiaction.h>

#include "commands/EditorHost.h"
#include "editor/canvas/CanvasSelection.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"
#include "tools_window.h"

namespace {

using tools_test::DragTestWindow;

// Sends real and hand-made input to a canvas showing a small icon and checks the commands,
// selection, history and pop-up texts that result. Most tests build a DragTestWindow, whose host
// records what the canvas asks for: command ids, zoom, centre, undo steps. Simulated input needs
// the event loop, so steps are followed by Settle() before anything is read. Positions are in icon
// units, ten pixels each at the starting zoom. The icon holds one element for each case the tests
// tell apart: plain, grouped, locked, text and use.
const wxString kInputIcon =
    wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"36\" viewBox=\"0 0 60 36\">"
        "<rect id=\"a\" x=\"2\" y=\"2\" width=\"10\" height=\"10\" fill=\"#d02020\"/>"
        "<g id=\"g\"><path id=\"p\" d=\"M20 2H30V12H20Z\" fill=\"#2060d0\"/></g>"
        "<rect id=\"locked\" x=\"34\" y=\"2\" width=\"10\" height=\"10\" fill=\"#20a040\"/>"
        "<text id=\"t\" x=\"2\" y=\"30\" font-size=\"8\" fill=\"#000\">Tx</text>"
        "<use id=\"u\" href=\"#a\" x=\"46\"/></svg>");

// Focus is set and settled first, because the simulated key goes to whichever window has the
// focus. The second Settle() lets the canvas handle the key before the caller looks.
void PressKey(DragTestWindow& window, int key, int modifiers = wxMOD_NONE)
{
    window.canvas->SetFocus();
    DragTestWindow::Settle();
    wxUIActionSimulator input;
    input.Char(key, modifiers);
    DragTestWindow::Settle();
}

TEST(CanvasKeys, ToolLettersSendTheirCommands)
{
    DragTestWindow window(kInputIcon);
    window.Use(6001);
    const struct {
        int key;
        int command;
    } keys[] = {{'V', 6001}, {'A', 6002}, {'P', 6003}, {'M', 6004}, {'L', 6005},
                {'K', 6006}, {'T', 6007}, {'G', 6102}, {'X', 6134}, {WXK_NUMPAD_DIVIDE, 6008}};
    for (const auto& k : keys) {
        // Cleared for each key, so the comparison also catches a key that sends its command twice
        // or sends a second one.
        window.commands.clear();
        PressKey(window, k.key);
        EXPECT_EQ(window.commands, std::vector<int>{k.command}) << k.key;
        // A key that starts the zoom rectangle leaves the canvas in that mode, so it is ended
        // before the next key is tried.
        if (window.canvas->IsZoomAreaActive())
            window.canvas->EndZoomArea();
    }
}

TEST(CanvasKeys, ArrowsNudgeTheSelectionOrScrollTheView)
{
    DragTestWindow window(kInputIcon);
    window.Use(6001);
    sw::ReplaceCanvasSelection({window.ById("a")});
    PressKey(window, WXK_RIGHT);
    // A plain arrow moves by 0.1 unit (x 2 to 2.1) and SHIFT by a whole unit (y 2 to 3). Each
    // press is an undo step of its own, hence 2.
    EXPECT_EQ(window.ById("a")->getAttribute("x"), "2.1");
    PressKey(window, WXK_DOWN, wxMOD_SHIFT);
    EXPECT_EQ(window.ById("a")->getAttribute("y"), "3");
    EXPECT_EQ(window.host.history.UndoCount(), 2u);
    // ALT duplicates; the copy is the one offset by a unit.
    const std::size_t before = window.Shapes().size();
    PressKey(window, WXK_RIGHT, wxMOD_ALT);
    EXPECT_EQ(window.Shapes().size(), before + 1);
    EXPECT_EQ(window.ById("a")->getAttribute("x"), "2.1");
    EXPECT_EQ(window.host.history.UndoCount(), 3u);

    // Nothing selected: the view scrolls by 45 pixels, 180 with SHIFT.
    sw::ReplaceCanvasSelection({});
    // At zoom 30 the icon is 36 x 30 = 1080 pixels high, which leaves room to scroll. The
    // positions add up: 45, then 45 + 180 = 225.
    window.canvas->SetZoom(30.f);
    DragTestWindow::Settle();
    window.canvas->Scroll(0, 0);
    DragTestWindow::Settle();
    PressKey(window, WXK_DOWN);
    EXPECT_EQ(window.canvas->GetViewStart().y, 45);
    PressKey(window, WXK_DOWN, wxMOD_SHIFT);
    EXPECT_EQ(window.canvas->GetViewStart().y, 225);
}

TEST(CanvasKeys, EscapeClosesOnlyAnIdleCanvas)
{
    DragTestWindow window(kInputIcon);
    window.Use(6001);
    sw::ReplaceCanvasSelection({window.ById("a")});
    window.commands.clear();
    // During a drag Esc cancels the drag (and its preview) and nothing else.
    window.Drag(5, 5, 15, 15, 0, [&] {
        wxUIActionSimulator input;
        input.Char(WXK_ESCAPE);
        DragTestWindow::Settle();
    });
    EXPECT_TRUE(window.commands.empty());
    EXPECT_EQ(window.ById("a")->getAttribute("x"), "2") << "the drag was abandoned";
    EXPECT_EQ(window.host.history.UndoCount(), 0u);
    // With no drag under way the same key sends the command.
    PressKey(window, WXK_ESCAPE);
    EXPECT_EQ(window.commands, std::vector<int>{6021});
}

TEST(CanvasKeys, CtrlSwitchesToolsForAsLongAsItIsHeld)
{
    DragTestWindow window(kInputIcon);
    window.Use(6001);
    window.commands.clear();
    // Key down and key up are sent apart here, since the switch lasts for the time between them.
    // PressKey() would send both at once.
    wxUIActionSimulator input;
    input.KeyDown(WXK_CONTROL);
    DragTestWindow::Settle();
    EXPECT_EQ(window.commands, std::vector<int>{6002});
    input.KeyUp(WXK_CONTROL);
    DragTestWindow::Settle();
    EXPECT_EQ(window.commands, (std::vector<int>{6002, 6001}));

    // Another tool picked by hand meanwhile stays.
    window.commands.clear();
    input.KeyDown(WXK_CONTROL);
    DragTestWindow::Settle();
    // The tool is changed directly in the host while Ctrl is down. The release goes back to the
    // earlier tool just when the tool is still the one Ctrl switched to, so no second command may
    // follow.
    window.host.toolId = 6004;
    input.KeyUp(WXK_CONTROL);
    DragTestWindow::Settle();
    EXPECT_EQ(window.commands, std::vector<int>{6002});
}

// After an activation elsewhere opened the icon with the button still down,
// the canvas ignores the pointer until the button is up.
TEST(CanvasInput, MouseReleaseWaitIgnoresTheHeldGesture)
{
    DragTestWindow window(kInputIcon);
    window.Use(6004);
    wxUIActionSimulator input;
    input.MouseMove(window.Screen(10, 10));
    DragTestWindow::Settle();
    input.MouseDown();
    DragTestWindow::Settle();
    // The press has already reached the canvas by now, so the wait also has to drop a gesture that
    // has begun. Without it, the move to (20, 20) and the release would draw a rectangle.
    window.canvas->BeginMouseReleaseWait();
    EXPECT_TRUE(window.canvas->IsMouseReleaseWaitOn());
    input.MouseMove(window.Screen(20, 20));
    DragTestWindow::Settle();
    input.MouseUp();
    DragTestWindow::Settle();
    // The release that ends the wait is itself ignored: the icon keeps its five shapes and no undo
    // step is added.
    EXPECT_FALSE(window.canvas->IsMouseReleaseWaitOn());
    EXPECT_TRUE(window.Shapes().size() == 5u) << "no rectangle was drawn";
    EXPECT_EQ(window.host.history.UndoCount(), 0u);
}

// The views (the Layers rows, the history) hold elements of the open icon
// until the canvas tells them it was replaced or closed: whenever that
// notice comes, the elements they hold must still be there.
TEST(CanvasInput, TheViewsAreToldBeforeTheElementsTheyHoldGo)
{
    DragTestWindow window(kInputIcon);
    struct Watching : tools_test::DragTestHost {
        // A weak pointer, so that the watcher does not keep the old document alive itself. With a
        // shared one the check would pass whatever the canvas did.
        std::weak_ptr<qvSvgDocument> old;
        std::vector<bool> heldStillThere;
        sw::SvgCanvas* watched = nullptr;
        void DocumentReplaced() override
        {
            // The lock lasts for this call alone. A document that exists but has been emptied
            // counts as gone too, hence the look at the root's first child.
            const std::shared_ptr<qvSvgDocument> document = old.lock();
            heldStillThere.push_back(document && document->GetElementModel() &&
                                     document->GetElementModel()->rootElement() &&
                                     document->GetElementModel()->rootElement()->firstChild());
        }
    } watching;
    window.canvas->SetHost(&watching);
    // Taken again before each step, because the load puts a new document in the canvas and the
    // earlier pointer no longer refers to the one being closed.
    watching.old = window.canvas->GetDocumentShared();
    ASSERT_TRUE(window.canvas->LoadSvgText(kInputIcon, wxString()));
    ASSERT_FALSE(watching.heldStillThere.empty());
    // The first notice is the one that counts: views drop their elements then, and a later notice
    // may come when the old document has already gone.
    EXPECT_TRUE(watching.heldStillThere.front()) << "replaced";
    watching.heldStillThere.clear();
    watching.old = window.canvas->GetDocumentShared();
    window.canvas->CloseDocument();
    ASSERT_FALSE(watching.heldStillThere.empty());
    EXPECT_TRUE(watching.heldStillThere.front()) << "closed";
    // `watching` is declared after `window` and so is destroyed before it. The canvas must have
    // its own host back by then, or it would be left with a dangling pointer.
    window.canvas->SetHost(&window.host);
}

TEST(CanvasInput, WelcomeRowsSendTheirCommands)
{
    DragTestWindow window(kInputIcon);
    window.canvas->CloseDocument();
    // Paint at once, since the rows can be found only after they have been drawn.
    window.canvas->Update();
    DragTestWindow::Settle();
    // Find the four rows from what was painted: New Icon, Open File, Open
    // Recent and Open Explorer, top to bottom.
    const wxSize client = window.canvas->GetClientSize();
    std::map<int, wxPoint> rows;
    for (int y = 0; y < client.GetHeight(); y += 2)
        for (int x = 0; x < client.GetWidth(); x += 4) {
            const int command = window.canvas->WelcomeCommandAt(wxPoint(x, y));
            // The scan runs top to bottom and left to right, so the first hit is a row's upper
            // left corner. The offset of (4, 2), one scan step each way, moves the point off the
            // edge and into the row.
            if (command != 0 && !rows.count(command))
                rows[command] = wxPoint(x + 4, y + 2);
        }
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_TRUE(rows.count(6012) && rows.count(6013) && rows.count(6018) && rows.count(6097));
    EXPECT_LT(rows[6012].y, rows[6013].y);
    EXPECT_LT(rows[6013].y, rows[6018].y);
    EXPECT_LT(rows[6018].y, rows[6097].y);
    const wxPoint newRow = rows[6012];
    window.commands.clear();
    wxUIActionSimulator input;
    input.MouseMove(window.canvas->ClientToScreen(newRow));
    DragTestWindow::Settle();
    window.Shot(wxS("welcome-hover"));
    input.MouseClick();
    DragTestWindow::Settle();
    EXPECT_EQ(window.commands, std::vector<int>{6012});
    // Ctrl+wheel on the welcome does nothing.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120;
    wheel.m_wheelDelta = 120;
    wheel.m_controlDown = true;
    window.canvas->GetEventHandler()->ProcessEvent(wheel);
    // The list still holds the one command from the click, so the wheel added nothing.
    EXPECT_EQ(window.commands, std::vector<int>{6012});
}

TEST(CanvasWheel, CtrlZoomsAndANotchScrollsThreeLines)
{
    DragTestWindow window(kInputIcon);
    window.canvas->SetZoom(30.f);
    DragTestWindow::Settle();
    window.canvas->Scroll(0, 0);
    DragTestWindow::Settle();
    // wxUIActionSimulator has no wheel call, so the event is filled in by hand. A rotation of 120
    // against a delta of 120 is one notch, and its sign gives the direction.
    const auto wheel = [&](int rotation, bool control) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_linesPerAction = 1;
        event.m_controlDown = control;
        event.SetEventObject(window.canvas);
        window.canvas->GetEventHandler()->ProcessEvent(event);
        DragTestWindow::Settle();
    };
    window.commands.clear();
    wheel(120, true);
    wheel(-120, true);
    EXPECT_EQ(window.commands, (std::vector<int>{6009, 6010}));
    wheel(-120, false);
    // One notch at one line per action is raised to three lines: 3 x 15 = 45.
    EXPECT_EQ(window.canvas->GetViewStart().y, 45) << "max(3, lines) x 15 pixels";
}

TEST(CanvasZoomArea, DragZoomsToFitAndTooSmallSaysSo)
{
    DragTestWindow window(kInputIcon);
    PressKey(window, WXK_NUMPAD_DIVIDE);
    ASSERT_TRUE(window.canvas->IsZoomAreaActive());
    // The rectangle is 12 x 6 units with its centre at (16, 13). Both 800 / 12 and 400 / 6 are
    // 66.67, which rounds to 67.
    window.Drag(10, 10, 22, 16, 0, [&] { window.Shot(wxS("zoom-area-mid-drag")); });
    EXPECT_EQ(window.host.zoom, 67.f) << "roundf(min(400 / 6, 800 / 12))";
    EXPECT_FLOAT_EQ(window.host.centreX, 16.f);
    EXPECT_FLOAT_EQ(window.host.centreY, 13.f);
    EXPECT_FALSE(window.canvas->IsZoomAreaActive());
    EXPECT_EQ(window.host.restores, 1);

    // Reset so that the 67 from the first drag cannot hide a zoom that was wrongly asked for. The
    // second rectangle is just 0.3 units wide.
    window.host.zoom = 0.f;
    PressKey(window, WXK_NUMPAD_DIVIDE);
    window.Drag(10, 10, 10.3f, 10.3f);
    EXPECT_EQ(window.host.zoom, 0.f);
    EXPECT_EQ(window.canvas->GetInfoMessage(), wxS("Select a larger area to zoom"));
}

// Elements the layers list reports locked.
class LockingHost : public sw::EditorHost {
public:
    bool IsElementLocked(const wxlunasvg::SVGElement* element) const override
    {
        // A null element counts as not locked.
        return element && element->getAttribute("id") == "locked";
    }
};

TEST(CanvasContextMenu, KeepsAGroupAndNeverPicksLockedTextOrUse)
{
    DragTestWindow window(kInputIcon);
    // The installed host is shared by the whole program. The one it replaces is kept and put back
    // at the end, so that later tests do not run with the locking one.
    auto previous = sw::InstallEditorHost(std::make_unique<LockingHost>());
    sw::ReplaceCanvasSelection({window.ById("g")});
    // -1 tells a menu that did not open from one that opened without entries.
    int entries = -1;
    window.canvas->SetContextMenuObserver([&](wxMenu& menu) {
        entries = 0;
        // Counts the menu's own entries without separators; a submenu counts as one, and its
        // contents are not looked into.
        for (const wxMenuItem* item : menu.GetMenuItems())
            entries += item->IsSeparator() ? 0 : 1;
        // Close the menu once it is up.
        window.canvas->CallAfter([] {
            wxUIActionSimulator input;
            input.Char(WXK_ESCAPE);
        });
    });
    wxUIActionSimulator input;
    // On the path's left edge: the pick tests outlines only.
    input.MouseMove(window.Screen(20.3f, 7));
    DragTestWindow::Settle();
    input.MouseClick(wxMOUSE_BTN_RIGHT);
    DragTestWindow::Settle();
    EXPECT_EQ(entries, 20);
    ASSERT_EQ(sw::CanvasSelectedElements().size(), 1u);
    EXPECT_EQ(sw::CanvasSelectedElements()[0], window.ById("g")) << "the group stays selected";

    // Outlines only, within 8 px (0.8 units at zoom 10): the edge of the
    // filled square is taken, its middle is not.
    EXPECT_EQ(window.canvas->ContextHitAt({2.5f, 5}), window.ById("a"));
    EXPECT_EQ(window.canvas->ContextHitAt({12.7f, 5}), window.ById("a"));
    EXPECT_EQ(window.canvas->ContextHitAt({7, 7}), nullptr) << "inside, away from the outline";
    EXPECT_EQ(window.canvas->ContextHitAt({13.2f, 5}), nullptr) << "beyond the tolerance";
    EXPECT_EQ(window.canvas->ContextHitAt({20.2f, 7}), window.ById("p"));
    EXPECT_EQ(window.canvas->ContextHitAt({38, 6}), nullptr) << "locked";
    EXPECT_EQ(window.canvas->ContextHitAt({4, 27}), nullptr) << "text";
    EXPECT_EQ(window.canvas->ContextHitAt({50, 6}), nullptr) << "use";
    sw::InstallEditorHost(std::move(previous));
}

TEST(CanvasContextMenu, PicksTransformedElementsWhereTheyAreDrawn)
{
    // A square moved by its group to x 30..40 and a square turned a quarter
    // about its corner (10, 20), so that it covers x 0..10, y 20..30.
    DragTestWindow window(
        wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"36\" viewBox=\"0 0 60 36\">"
            "<g transform=\"translate(30 0)\"><rect id=\"moved\" width=\"10\" height=\"10\" fill=\"#d02020\"/></g>"
            "<rect id=\"turned\" x=\"10\" y=\"20\" width=\"10\" height=\"10\" fill=\"#2060d0\" "
            "transform=\"rotate(90 10 20)\"/></svg>"));
    EXPECT_EQ(window.canvas->ContextHitAt({30.2f, 5}), window.ById("moved"));
    // x 0.2 is next to the left edge as written in the rect, before the group's shift of 30. A
    // pick that left out the parent's transform would hit here.
    EXPECT_EQ(window.canvas->ContextHitAt({0.2f, 5}), nullptr) << "where it would be without the group";
    EXPECT_EQ(window.canvas->ContextHitAt({0.2f, 25}), window.ById("turned"));
    // x 19.8 is next to the right edge of the unturned square; the turned one ends at x 10.
    EXPECT_EQ(window.canvas->ContextHitAt({19.8f, 25}), nullptr) << "where it would be unturned";
    // The selection tool's click takes them there too.
    window.Use(6001);
    window.Click(39.8f, 5);
    ASSERT_EQ(sw::CanvasSelectedElements().size(), 1u);
    EXPECT_EQ(sw::CanvasSelectedElements()[0], window.ById("moved"));
    window.Shot(wxS("context-transformed"));
}

TEST(CanvasPopups, InfoExpiresAfterThreeSecondsAndANewerTextShows)
{
    DragTestWindow window(kInputIcon);
    long long now = 0;
    // The canvas reads its time through this function, which captures `now` by reference, so
    // assigning to `now` moves the clock without waiting.
    window.canvas->SetInfoClockForTesting([&] { return wxLongLong(now); });
    window.canvas->SetInfoMessage(wxS("Copied"));
    EXPECT_EQ(window.canvas->ShownInfoPopupText(), wxS("Copied"));
    // The same text again does not renew its time.
    now = 2000;
    // Had this renewed the time, the text would last until 5000 instead of going at 3000.
    window.canvas->SetInfoMessage(wxS("Copied"));
    now = 2999;
    // Moving the clock does nothing by itself; the pop-up notices the time when this runs. 2999 is
    // the last millisecond on show and 3000 the first without it.
    window.canvas->UpdateInfoMessagePopup();
    EXPECT_EQ(window.canvas->ShownInfoPopupText(), wxS("Copied"));
    now = 3000;
    window.canvas->UpdateInfoMessagePopup();
    EXPECT_TRUE(window.canvas->ShownInfoPopupText().empty());

    // A newer notice replaces the one on show instead of being lost.
    window.canvas->SetInfoMessage(wxS("One"));
    window.canvas->SetInfoMessage(wxS("Two"));
    EXPECT_EQ(window.canvas->ShownInfoPopupText(), wxS("Two"));

    window.canvas->SetCursorMessage(wxS("4.00 x 4.00"), {1, 1});
    EXPECT_EQ(window.canvas->GetCursorMessage(), wxS("4.00 x 4.00"));
    // A size of zero by zero counts as no message, so it clears the text set just before instead
    // of showing zeros.
    window.canvas->SetCursorMessage(wxS("0.00 x 0.00"), {1, 1});
    EXPECT_TRUE(window.canvas->GetCursorMessage().empty());

    window.canvas->SetHelpMessage(wxS("Drag to select the area to zoom"));
    EXPECT_EQ(window.canvas->ShownHelpPopupText(), wxS("Drag to select the area to zoom"));
    // An empty text hides the help pop-up; unlike the info text, this one is taken down by the
    // caller.
    window.canvas->SetHelpMessage(wxString());
    EXPECT_TRUE(window.canvas->ShownHelpPopupText().empty());
}

}  // namespace
