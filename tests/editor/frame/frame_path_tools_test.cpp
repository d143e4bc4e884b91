// The pen and Connect Selected Points in the main window, driven by keys and
// clicks: a lone first anchor goes again on Esc or a tool switch (and never
// takes another edit with it), a click on the first anchor closes the path,
// a dragged anchor makes a cubic, Ctrl+Z while drawing takes back one anchor
// and the drawing goes on; joining endpoints, its undo and its refusal.
#include <gtest/gtest.h>

#include <memory>

#include <wx/uiaction.h>

#include "commands/AddElementCommand.h"
#include "commands/EditorSelection.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "commands/history/CommandHistory.h"
#include "ui/ThemedEntries.h"
#include "ui/support/ModalDriver.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/dialogs/TextToolDialog.h"
#include "editor/frame/MainFrame.h"
#include "editor/tools/PenTool.h"
#include "editor/tools/TextTool.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "geometry/PathEditor.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace {

// Tests that drive the real main window with simulated input and then read back path data, undo
// counts and the active tool. The fixture writes an icon to a file, opens the window on it and
// turns drawing coordinates into screen points for the pointer. Message boxes go to the services
// object, which logs them in the fixture instead of showing them. Path data is compared as exact
// text, so pointer positions have to land on whole drawing units. Selection and document services
// are set outside the window object, so the teardown resets them after each test.
class PathToolServices : public swsvg::DocumentServices {
public:
    // Not owned: it points at the fixture's `messages`, so these services must be uninstalled
    // before the fixture goes.
    std::vector<std::pair<wxString, wxString>>* shown;
    explicit PathToolServices(std::vector<std::pair<wxString, wxString>>* log) : shown(log) {}
    // Answers OK at once, so no modal box holds up the event loop. The pair keeps the message
    // first and the caption second.
    int MessageBox(const wxString& message, long, const wxString& caption, const std::vector<wxString>&) override
    {
        shown->emplace_back(message, caption);
        return wxOK;
    }
    wxString ChooseSavePath(const wxString&, const wxString&, const wxString&) override { return {}; }
};

class FramePathToolsTest : public frame_test::MainFrameFixture {
protected:
    std::vector<std::pair<wxString, wxString>> messages;

    void Open(const char* body)
    {
        WriteIconFile("sw-path-tools-", std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" "
                                                    "height=\"24\" viewBox=\"0 0 40 24\">") +
                                            body + "</svg>");
        swsvg::InstallDocumentServices(std::make_unique<PathToolServices>(&messages));
        ASSERT_NO_FATAL_FAILURE(OpenFrame());
        // Screen() rounds to whole pixels, which need not fall on whole drawing units; snapping
        // lets the tests expect exact text such as "M5,5".
        frame->GetCanvas()->SetSnapToGrid(true);
        frame->GetCanvas()->SetFocus();
        Settle(5);
    }
    // The selection and the point keys are emptied while the window and its elements still exist,
    // since they refer to elements of the open icon. The services go last, so a message raised
    // while the window closes still finds the log.
    void TearDown() override
    {
        sw::ReplaceCanvasSelection({});
        sw::GetEditorSelection().selectedPointKeys.clear();
        MainFrameFixture::TearDown();
        swsvg::InstallDocumentServices(nullptr);
    }
    // Adds the canvas margin, scales by the zoom and takes off the scroll offset. With a margin of
    // 10, a zoom of 8 and no scrolling, x = 5 becomes (5 + 10) * 8 = 120. Rounding to the nearest
    // pixel keeps 119.9 from being cut to 119.
    wxPoint Screen(float x, float y)
    {
        sw::SvgCanvas* canvas = frame->GetCanvas();
        const wxPoint start = canvas->GetViewStart();
        return canvas->ClientToScreen(
            wxPoint(static_cast<int>(std::lround((x + canvas->GetMargin()) * canvas->GetZoom())) - start.x,
                    static_cast<int>(std::lround((y + canvas->GetMargin()) * canvas->GetZoom())) - start.y));
    }
    void MoveTo(float x, float y)
    {
        wxUIActionSimulator input;
        input.MouseMove(Screen(x, y));
        Settle(4);
    }
    // A press near the last one waits out the double-click time first
    // (modal_test::PressButton): two clicks of a test are never one double
    // click, however quickly a dialog between them came and went.
    void Click(float x, float y)
    {
        MoveTo(x, y);
        modal_test::ClickButton();
        Settle(5);
    }
    void Drag(float x0, float y0, float x1, float y1)
    {
        MoveTo(x0, y0);
        modal_test::PressButton();
        Settle(3);
        // Moves in four parts so that the tool sees motion with the button down, not a jump. From
        // (15,5) to (15,10), y runs through 6.25, 7.5, 8.75 and 10, so the last move is exactly on
        // the end point.
        for (int step = 1; step <= 4; ++step)
            MoveTo(x0 + (x1 - x0) * step / 4.f, y0 + (y1 - y0) * step / 4.f);
        modal_test::ReleaseButton();
        Settle(5);
    }
    void Shot(const char* name) { wx_gui_test::KeepWindowShot(frame, wxString::FromUTF8(name)); }
    wxlunasvg::SVGElement* ById(const char* id)
    {
        return frame->ActiveDocument()->GetElementModel()->getElementById(id).element();
    }
    // Looks only at the direct children of the root, in document order; a path inside a group is
    // not in the list.
    std::vector<wxlunasvg::SVGElement*> Paths()
    {
        std::vector<wxlunasvg::SVGElement*> out;
        for (wxlunasvg::SVGNode* node = frame->ActiveDocument()->GetElementModel()->rootElement()->firstChild(); node;
             node = node->nextSibling())
            if (node->isElement() && static_cast<wxlunasvg::SVGElement*>(node)->id() == wxlunasvg::ElementID::Path)
                out.push_back(static_cast<wxlunasvg::SVGElement*>(node));
        return out;
    }
    // Counts the element itself and everything below it, so paths nested in groups are included,
    // unlike in Paths().
    int CountPaths(const wxlunasvg::SVGElement* element)
    {
        int count = element->id() == wxlunasvg::ElementID::Path ? 1 : 0;
        for (wxlunasvg::SVGNode* node = element->firstChild(); node; node = node->nextSibling())
            if (node->isElement())
                count += CountPaths(static_cast<const wxlunasvg::SVGElement*>(node));
        return count;
    }
    int AllPaths() { return CountPaths(frame->ActiveDocument()->GetElementModel()->rootElement()); }
    // For a join: the direct-selection tool, paths `b` and `a` selected, and
    // keys naming the last anchor of `a` and the first of `b`.
    void SelectEndsToJoin()
    {
        frame->Tools().SetActiveToolId(6002);
        wxlunasvg::SVGElement* a = ById("a");
        wxlunasvg::SVGElement* b = ById("b");
        sw::ReplaceCanvasSelection({b, a});
        // The second argument is the anchor's index: with the data used here, 1 is (10,0) on `a`
        // and 0 is (20,0) on `b`.
        sw::GetEditorSelection().selectedPointKeys = {sw::MakePathPointKey(a->serial(), 1, 0),
                                                      sw::MakePathPointKey(b->serial(), 0, 0)};
        // Checks the starting state, so that a later failure points at the join and not at a
        // selection that never allowed it.
        ASSERT_TRUE(frame->PathTools().CanConnectSelectedPoints());
    }
    // Null when the active tool is not the pen, which is why tests check it before relying on it.
    sw::PenTool* Pen() { return dynamic_cast<sw::PenTool*>(frame->GetCanvas()->GetTool()); }
    std::string D(const wxlunasvg::SVGElement* element) { return element->getAttribute("d"); }
};

TEST_F(FramePathToolsTest, ALoneFirstAnchorGoesAgainOnEscapeOrToolSwitch)
{
    struct Case {
        const char* name;
        int key;
    };
    for (const Case& c : {Case{"escape", WXK_ESCAPE}, Case{"tool-switch", 'V'}}) {
        SCOPED_TRACE(c.name);
        Open("");
        Press('P');
        ASSERT_EQ(frame->Tools().ActiveToolId(), 6003);
        Click(5, 5);
        ASSERT_EQ(Paths().size(), 1u);
        EXPECT_EQ(D(Paths().front()), "M5,5");
        ASSERT_NE(Pen(), nullptr);
        EXPECT_TRUE(Pen()->IsDrawing());
        Shot((std::string("pen-one-anchor-") + c.name).c_str());
        Press(c.key);
        Shot((std::string("pen-after-") + c.name).c_str());
        EXPECT_TRUE(Paths().empty());
        // Esc only finished the path; the icon stays open.
        ASSERT_NE(frame->ActiveDocument(), nullptr);
        // Zero, not two: the anchor's own step has left the undo stack, rather than being followed
        // by a second step that removes it.
        EXPECT_EQ(frame->Tools().History().UndoCount(), 0u);
        // Each round opens its own window, so the last one is torn down by hand here. The pointer
        // is cleared because gtest calls TearDown once more after the test body.
        TearDown();
        frame = nullptr;
        messages.clear();
    }
}

TEST_F(FramePathToolsTest, EscapeNeverUndoesAnEditMadeAfterTheFirstAnchor)
{
    Open("");
    Press('P');
    Click(5, 5);
    ASSERT_TRUE(Pen() && Pen()->IsDrawing());
    // Another edit lands on the history while the pen waits.
    sw::ElementAttributeSnapshot spec;
    spec.x = 20, spec.y = 10, spec.width = 4, spec.height = 4;
    sw::DrawingContext context;
    // Keeps the new shape a Rect element, so Paths() still counts the pen's path alone and the
    // check on the last child holds.
    context.newDrawingAsPath = false;
    // Goes straight to the history, past the pen, which therefore still has its single anchor
    // pending. The rectangle is now the top step, so an Esc that simply undid the latest step
    // would remove it and leave the anchor.
    frame->Tools().History().Submit(std::make_unique<sw::AddElementCommand>(
        wxlunasvg::ElementID::Rect, spec, frame->ActiveDocument()->GetElementModel(), nullptr, context));
    Press(WXK_ESCAPE);
    Shot("pen-escape-after-other-edit");
    EXPECT_EQ(frame->Tools().History().UndoCount(), 2u);
    EXPECT_EQ(Paths().size(), 1u);
    wxlunasvg::SVGNode* last = frame->ActiveDocument()->GetElementModel()->rootElement()->lastChild();
    ASSERT_TRUE(last && last->isElement());
    EXPECT_EQ(static_cast<wxlunasvg::SVGElement*>(last)->id(), wxlunasvg::ElementID::Rect);
}

TEST_F(FramePathToolsTest, ClickOnTheFirstAnchorClosesThePath)
{
    Open("");
    Press('P');
    Click(5, 5);
    Click(15, 5);
    Click(15, 15);
    MoveTo(5, 5);
    Shot("pen-close-hover");
    EXPECT_EQ(frame->GetCanvas()->GetCursorMessage(), wxS("Close path"));
    // The rubber band still runs to the pointer itself.
    ASSERT_EQ(Paths().size(), 1u);
    EXPECT_EQ(D(Paths().front()), "M5,5L15,5L15,15L5,5");
    Click(5, 5);
    Shot("pen-closed");
    // The rubber band's "L5,5" is replaced by "z", so the path does not get a second anchor on top
    // of the first.
    EXPECT_EQ(D(Paths().front()), "M5,5L15,5L15,15z");
    EXPECT_FALSE(Pen()->IsDrawing());
    // Three anchors and the closing click, one step each.
    EXPECT_EQ(frame->Tools().History().UndoCount(), 4u);
}

TEST_F(FramePathToolsTest, ADraggedAnchorThenAClickMakesACubic)
{
    Open("");
    Press('P');
    Click(5, 5);
    // Pulls the outgoing handle of (15,5) to (15,10); the incoming one mirrors it at y = 2 * 5 -
    // 10 = 0. The first anchor was only clicked, so its control point stays at (5,5).
    Drag(15, 5, 15, 10);
    Shot("pen-dragged-anchor");
    Click(25, 5);
    Shot("pen-cubic");
    ASSERT_EQ(Paths().size(), 1u);
    // The dragged anchor's handles mirror each other; the new anchor's own
    // handle sits on it.
    EXPECT_EQ(D(Paths().front()), "M5,5C5,5,15,0,15,5C15,10,25,5,25,5");
    // First anchor, second anchor, its handles, third anchor.
    EXPECT_EQ(frame->Tools().History().UndoCount(), 4u);
    Press(WXK_ESCAPE);
    EXPECT_EQ(D(Paths().front()), "M5,5C5,5,15,0,15,5C15,10,25,5,25,5");
}

TEST_F(FramePathToolsTest, UndoWhileDrawingTakesBackOneAnchorAndDrawingGoesOn)
{
    Open("");
    Press('P');
    Click(5, 5);
    Click(15, 5);
    Click(25, 5);
    ASSERT_EQ(Paths().size(), 1u);
    Press('Z', wxMOD_CONTROL);
    ASSERT_EQ(frame->Tools().ActiveToolId(), 6003);
    ASSERT_NE(Pen(), nullptr);
    EXPECT_TRUE(Pen()->IsDrawing());
    // The pointer still rests at (25,5), yet the data ends at the last anchor kept: the rubber
    // band comes back only with the next move.
    EXPECT_EQ(D(Paths().front()), "M5,5L15,5");
    MoveTo(20, 15);
    Shot("pen-after-undo-rubber-band");
    EXPECT_EQ(D(Paths().front()), "M5,5L15,5L20,15");
    Click(20, 15);
    EXPECT_EQ(D(Paths().front()), "M5,5L15,5L20,15");
    Press(WXK_ESCAPE);
    // The hover had already produced this text, so it takes the end of the drawing to show that
    // (20,15) stayed as an anchor.
    EXPECT_EQ(D(Paths().front()), "M5,5L15,5L20,15");
}

TEST_F(FramePathToolsTest, ContinuingAPathAtItsStartPrependsAnchors)
{
    Open("<path id=\"p\" d=\"M10,10L20,10\" fill=\"none\" stroke=\"#000\"/>");
    Press('P');
    sw::ReplaceCanvasSelection({ById("p")});
    Click(10, 10);
    ASSERT_TRUE(Pen()->IsDrawing());
    EXPECT_TRUE(Pen()->ExtendsAtStart());
    // Picking up the end of an existing path changes nothing in it, so it adds no undo step.
    EXPECT_EQ(frame->Tools().History().UndoCount(), 0u);
    Click(10, 20);
    Shot("pen-continued-at-start");
    // The new anchor becomes the starting point and the old anchors keep their order behind it.
    EXPECT_EQ(D(ById("p")), "M10,20L10,10L20,10");
}

TEST_F(FramePathToolsTest, TextToolPastesOnePathPerCharacterAndCancelAddsNothing)
{
    Open("");
    // A reference, so assigning to it replaces what the tool itself calls. The copy in `saved` is
    // put back at the end for later tests in the same process.
    std::function<int(sw::TextToolDialog&)>& runner = sw::TextTool::DialogRunner();
    const std::function<int(sw::TextToolDialog&)> saved = runner;
    // Starts from blank entries, so text remembered from an earlier test cannot decide the checks
    // below.
    sw::RememberedTextToolEntries() = sw::TextToolMemory();
    Press('T');
    ASSERT_EQ(frame->Tools().ActiveToolId(), 6007);

    runner = [](sw::TextToolDialog& dialog) {
        return modal_test::RunModal(dialog, [&](wxDialog&) {
            dialog.GetTextField()->SetValue(wxS("xyz"));
            modal_test::KeepDialogShot(&dialog, wxS("text-dialog-before-cancel"));
            modal_test::PressKey(WXK_ESCAPE);
        });
    };
    Click(20, 12);
    EXPECT_EQ(AllPaths(), 0);
    EXPECT_EQ(frame->Tools().History().UndoCount(), 0u);
    // The typed "xyz" is not remembered either: only a confirmed dialog updates the entries.
    EXPECT_TRUE(sw::RememberedTextToolEntries().text.empty());

    // Enter in the text field confirms; the line break becomes one blank.
    runner = [](sw::TextToolDialog& dialog) {
        return modal_test::RunModal(dialog, [&](wxDialog&) {
            dialog.GetTextField()->SetValue(wxS("  ab\r\ncd  "));
            dialog.GetTextField()->SetFocus();
            modal_test::Settle();
            modal_test::PressKey(WXK_RETURN);
        });
    };
    Click(20, 12);
    Shot("text-tool-pasted");
    // "ab cd" has five characters, but the blank draws no path.
    EXPECT_EQ(AllPaths(), 4);
    // All four letters go in as one step, so a single undo would take back the whole text.
    EXPECT_EQ(frame->Tools().History().UndoCount(), 1u);
    EXPECT_EQ(sw::RememberedTextToolEntries().text, wxS("ab cd"));
    EXPECT_EQ(frame->Tools().ActiveToolId(), 6001);
    const std::string svg = frame->ActiveDocument()->GetSvgText().utf8_string();
    EXPECT_EQ(svg.find("<text"), std::string::npos);
    runner = saved;
}

TEST_F(FramePathToolsTest, CtrlShiftJJoinsTwoPathsAndUndoRestoresTheSecond)
{
    Open("<path id=\"a\" d=\"M0,0L10,0\"/><path id=\"b\" d=\"M20,0L30,0\"/><path id=\"c\" d=\"M0,10L10,10L10,20\"/>");
    ASSERT_NO_FATAL_FAILURE(SelectEndsToJoin());
    Press('J', wxMOD_CONTROL | wxMOD_SHIFT);
    Shot("join-two-paths");
    EXPECT_TRUE(messages.empty());
    // `a` takes over the anchors of `b`, with a straight line from (10,0) to (20,0); no anchor
    // moves.
    EXPECT_EQ(D(ById("a")), "M0,0L10,0L20,0L30,0");
    EXPECT_EQ(ById("b"), nullptr);
    EXPECT_EQ(frame->Tools().History().UndoCount(), 1u);
    Press('Z', wxMOD_CONTROL);
    ASSERT_NE(ById("b"), nullptr);
    EXPECT_EQ(D(ById("a")), "M0,0L10,0");
    ASSERT_EQ(Paths().size(), 3u);
    // `b` returns to its old place between `a` and `c`, not to the end of the drawing, so the
    // stacking order is restored as well.
    EXPECT_EQ(Paths()[1], ById("b"));

    // Both ends of one subpath close it. Ctrl has stood in for the
    // direct-selection tool meanwhile.
    frame->Tools().SetActiveToolId(6002);
    wxlunasvg::SVGElement* c = ById("c");
    sw::ReplaceCanvasSelection({c});
    // Anchors 0 and 2 are (0,10) and (10,20), the two ends of the open path `c`. Joining them adds
    // only the "z" and no extra anchor.
    sw::GetEditorSelection().selectedPointKeys = {sw::MakePathPointKey(c->serial(), 0, 0),
                                                  sw::MakePathPointKey(c->serial(), 2, 0)};
    Press('J', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(D(ById("c")), "M0,10L10,10L10,20z");
}

TEST_F(FramePathToolsTest, AJoinTheCommandRefusesShowsTheMessage)
{
    Open("<path id=\"a\" d=\"M0,0L10,0\"/><path id=\"b\" d=\"M20,0L30,0\"/>");
    // Path data that breaks off: the editor reads what comes before the
    // break, the join refuses the whole.
    ById("a")->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::D, "M0,0L10,0L#");
    ASSERT_NO_FATAL_FAILURE(SelectEndsToJoin());
    // Sends the menu command to the window itself, so this test does not depend on the key
    // binding.
    wxCommandEvent join(wxEVT_MENU, 13029);
    frame->GetEventHandler()->ProcessEvent(join);
    Settle(5);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, wxS("Unable to connect the selected points without changing the path positions."));
    EXPECT_EQ(messages[0].second, wxS("Connect Selected Points"));
    // The refused join leaves the data as it was, broken end included.
    EXPECT_EQ(D(ById("a")), "M0,0L10,0L#");
    EXPECT_NE(ById("b"), nullptr);
    EXPECT_EQ(frame->Tools().History().UndoCount(), 0u);
}

}  // namespace
