// The main window's side of the canvas tools: tool keys switch tools, a
// drawn shape is one undo step, Pixel-Align Selection reports in the status
// bar and undoes exactly, the zoom tool gives the previous tool back, and Esc
// on an idle canvas closes the icon.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <glib-object.h>

#include <wx/popupwin.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include "commands/history/CommandHistory.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/frame/MainFrame.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace {

class FrameToolsTest : public frame_test::MainFrameFixture {
protected:
    void SetUp() override
    {
        WriteIconFile("sw-frame-tools-", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"24\" "
                                         "viewBox=\"0 0 40 24\">"
                                         "<rect id=\"r1\" x=\"1.3\" y=\"1\" width=\"4\" height=\"4\"/>"
                                         "<rect id=\"r2\" x=\"8\" y=\"1.2\" width=\"4\" height=\"4\"/>"
                                         "<mask id=\"m\"><rect width=\"40\" height=\"24\" fill=\"#fff\"/></mask>"
                                         "<rect id=\"r3\" x=\"14.2\" y=\"1\" width=\"4\" height=\"4\" "
                                         "mask=\"url(#m)\"/>"
                                         "<rect id=\"r4\" x=\"20\" y=\"1\" width=\"4\" height=\"4\"/>"
                                         "<rect id=\"r5\" x=\"26\" y=\"1\" width=\"4\" height=\"4\"/></svg>");
        ASSERT_NO_FATAL_FAILURE(OpenFrame());
    }
    void TearDown() override
    {
        sw::ReplaceCanvasSelection({});
        MainFrameFixture::TearDown();
    }
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        Settle(3);
    }
    wxlunasvg::SVGElement* ById(const char* id)
    {
        return frame->ActiveDocument()->GetElementModel()->getElementById(id).element();
    }
    wxPoint Screen(float x, float y)
    {
        sw::SvgCanvas* canvas = frame->GetCanvas();
        const wxPoint start = canvas->GetViewStart();
        return canvas->ClientToScreen(
            wxPoint(static_cast<int>((x + canvas->GetMargin()) * canvas->GetZoom()) - start.x,
                    static_cast<int>((y + canvas->GetMargin()) * canvas->GetZoom()) - start.y));
    }
};

TEST_F(FrameToolsTest, RectangleKeyDrawsOneUndoStep)
{
    Press('M');
    EXPECT_EQ(frame->Tools().ActiveToolId(), 6004);
    const std::size_t before = frame->ActiveDocument()->GetElements().size();
    wxUIActionSimulator input;
    input.MouseMove(Screen(5, 10));
    Settle(3);
    input.MouseDown();
    Settle(3);
    for (int step = 1; step <= 4; ++step) {
        input.MouseMove(Screen(5 + 2.f * step, 10 + 2.f * step));
        Settle(3);
    }
    wx_gui_test::KeepWindowShot(frame, wxS("frame-rectangle-mid-drag"));
    input.MouseUp();
    Settle(5);
    wx_gui_test::KeepWindowShot(frame, wxS("frame-rectangle-after-release"));
    EXPECT_EQ(frame->ActiveDocument()->GetElements().size(), before + 1);
    EXPECT_EQ(frame->Tools().History().UndoCount(), 1u);
    Command(6029);
    EXPECT_EQ(frame->ActiveDocument()->GetElements().size(), before);
    Command(6030);
    EXPECT_EQ(frame->ActiveDocument()->GetElements().size(), before + 1);
    Press('V');
    EXPECT_EQ(frame->Tools().ActiveToolId(), 6001);

    // A new icon leaves nothing to undo into it from the one that went (the
    // drawing is saved first, so that New does not stop at its question).
    frame->ActiveDocument()->MarkSaved();
    // The New Icon dialog is not this test's: its proposal is taken.
    frame->Documents().SetDocumentRoadSeams(std::make_shared<sw::DocumentRoadSeams>());
    Command(6012);
    EXPECT_EQ(frame->Tools().History().UndoCount(), 0u);
    EXPECT_EQ(frame->Tools().History().RedoCount(), 0u);
    Command(6029);
    EXPECT_TRUE(frame->ActiveDocument()->GetElements().size() <= 1u);
}

TEST_F(FrameToolsTest, PixelAlignReportsAndUndoesExactly)
{
    Press('X');
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxS(" Select one or more objects to pixel-align."));
    sw::ReplaceCanvasSelection({ById("r1"), ById("r2"), ById("r3"), ById("r4"), ById("r5")});
    Press('X');
    wx_gui_test::KeepWindowShot(frame, wxS("frame-pixel-align"));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0),
              wxS(" Pixel-Align: 5 analyzed, 2 changed, 1 skipped, max shift 0.30 px."))
        << frame->GetStatusBar()->GetStatusText(0).utf8_string() << "\n"
        << frame->ActiveDocument()->GetSvgText().utf8_string();
    EXPECT_EQ(ById("r1")->getAttribute("x"), "1");
    EXPECT_EQ(ById("r2")->getAttribute("y"), "1");
    Command(6029);
    EXPECT_EQ(ById("r1")->getAttribute("x"), "1.3");
    EXPECT_EQ(ById("r2")->getAttribute("y"), "1.2");
    Command(6030);
    EXPECT_EQ(ById("r1")->getAttribute("x"), "1");
    EXPECT_EQ(ById("r2")->getAttribute("y"), "1");
}

TEST_F(FrameToolsTest, ZoomToolReturnsToThePreviousTool)
{
    Press('L');
    EXPECT_EQ(frame->Tools().ActiveToolId(), 6005);
    Press(WXK_NUMPAD_DIVIDE);
    EXPECT_EQ(frame->Tools().ActiveToolId(), 6008);
    EXPECT_TRUE(frame->GetCanvas()->IsZoomAreaActive());
    EXPECT_EQ(frame->GetCanvas()->GetHelpMessage(), wxS("Drag to select the area to zoom"));
    Press(WXK_ESCAPE);
    EXPECT_FALSE(frame->GetCanvas()->IsZoomAreaActive());
    EXPECT_EQ(frame->Tools().ActiveToolId(), 6005);
    EXPECT_TRUE(frame->GetCanvas()->GetHelpMessage().empty());
}

// The window's 100 ms timer is what lets an info message go. The canvas's
// clock is the test's: on a loaded machine one round of the event loop can
// outlast the 200 ms between "still shown at 2.8 s" and "gone at 3 s" of the
// wall clock, so the test moves the time itself and waits for the timer to
// have read it.
TEST_F(FrameToolsTest, InfoMessageGoesAfterThreeSeconds)
{
    long long now = 0;
    int reads = 0;
    frame->GetCanvas()->SetInfoClockForTesting([&] {
        ++reads;
        return wxLongLong(now);
    });
    frame->GetCanvas()->SetInfoMessage(wxS("Select a larger area to zoom"));
    EXPECT_EQ(frame->GetCanvas()->ShownInfoPopupText(), wxS("Select a larger area to zoom"));
    // Two reads after the move: the timer has looked at least once since.
    const auto timerSees = [&](long long at) {
        now = at;
        const int before = reads;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (reads < before + 2 && std::chrono::steady_clock::now() < until)
            Settle(1);
        return reads >= before + 2;
    };
    ASSERT_TRUE(timerSees(2999)) << "the window's timer did not look at the info message";
    EXPECT_EQ(frame->GetCanvas()->ShownInfoPopupText(), wxS("Select a larger area to zoom"));
    ASSERT_TRUE(timerSees(3000)) << "the window's timer did not look at the info message";
    EXPECT_TRUE(frame->GetCanvas()->ShownInfoPopupText().empty());
    frame->GetCanvas()->SetInfoClockForTesting({});
}

// A screen reader hears the notification as it shows, and what it hears
// then is the pop-up's own text: a message shown after another, and one
// that replaces another on show, are each heard once with their text. The
// pop-up's accessible object is looked up in the process, as the toolkit's
// headers do not bring the accessibility layer's.
TEST_F(FrameToolsTest, EachInfoMessageIsHeardOnceWithItsOwnText)
{
    using Accessible = void* (*)(void*);
    using Name = const char* (*)(void*);
    const auto accessibleOf = reinterpret_cast<Accessible>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_accessible"));
    const auto nameOf = reinterpret_cast<Name>(::dlsym(RTLD_DEFAULT, "atk_object_get_name"));
    ASSERT_TRUE(accessibleOf && nameOf);
    long long now = 0;
    int reads = 0;
    SvgCanvas* canvas = frame->GetCanvas();
    canvas->SetInfoClockForTesting([&] {
        ++reads;
        return wxLongLong(now);
    });
    canvas->SetInfoMessage(wxS("Save Successful"));
    ASSERT_EQ(canvas->ShownInfoPopupText(), wxS("Save Successful"));
    void* popup = nullptr;
    for (wxWindow* child : canvas->GetChildren()) {
        auto* window = dynamic_cast<wxPopupWindow*>(child);
        void* object = window && window->IsShown() ? accessibleOf(window->GetHandle()) : nullptr;
        if (object && nameOf(object) && std::string(nameOf(object)) == "Save Successful")
            popup = object;
    }
    ASSERT_NE(popup, nullptr) << "no pop-up named by its message";
    struct Heard {
        Name nameOf;
        std::vector<std::string> names;
    } heard{nameOf, {}};
    const auto listener = +[](void* object, const char* state, gboolean on, gpointer data) {
        auto* record = static_cast<Heard*>(data);
        if (on && std::string(state) == "showing")
            record->names.push_back(record->nameOf(object) ? record->nameOf(object) : "");
    };
    const gulong handler = g_signal_connect(popup, "state-change", G_CALLBACK(listener), &heard);
    const auto timerSees = [&](long long at) {
        now = at;
        const int before = reads;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (reads < before + 2 && std::chrono::steady_clock::now() < until)
            Settle(1);
        return reads >= before + 2;
    };
    ASSERT_TRUE(timerSees(3000));
    ASSERT_TRUE(canvas->ShownInfoPopupText().empty());
    canvas->SetInfoMessage(wxS("Inserted Digit 1"));
    ASSERT_EQ(canvas->ShownInfoPopupText(), wxS("Inserted Digit 1"));
    canvas->SetInfoMessage(wxS("Export Successful"));
    ASSERT_EQ(canvas->ShownInfoPopupText(), wxS("Export Successful"));
    g_signal_handler_disconnect(popup, handler);
    canvas->SetInfoClockForTesting({});
    EXPECT_EQ(heard.names, (std::vector<std::string>{"Inserted Digit 1", "Export Successful"}));
}

TEST_F(FrameToolsTest, EscapeOnAnIdleCanvasClosesTheIcon)
{
    Press(WXK_ESCAPE);
    EXPECT_EQ(frame->ActiveDocument(), nullptr);
}

}  // namespace
