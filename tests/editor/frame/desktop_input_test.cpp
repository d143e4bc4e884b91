// The main window as a person drives it on a desktop: keys and mouse come
// through the X server (xdotool), with or without a window manager (the
// harness runs this program both ways), never as calls into handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/srchctrl.h>
#include <wx/textctrl.h>
#include <wx/sstream.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/webview.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "commands/history/CommandHistory.h"
#include "commands/ui/AnalyzeCleanupSvgDialog.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/explorer/ExplorerPreviewController.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "explorer/ui/IconExplorerPage.h"
#include "explorer/ui/IconExplorerThumbnailGrid.h"
#include "ui/MenuMnemonics.h"
#include "editor/controllers/iconmenu/IconMenuController.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/controllers/canvas/ZoomBoxController.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/frame/MainFrame.h"
#include "editor/dialogs/AboutDialogs.h"
#include "editor/frame/MainFrameCommands.h"
#include "editor/panels/ElementListPanel.h"
#include "editor/source/SourceCodeDialog.h"
#include "frame_wx_app.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/DrawWork.h"
#include "svg/model/wxlunasvg.h"
#include "svg/validation/ui/SvgSourceRepairDialog.h"
#include "ui/InterfaceState.h"
#include "ui/ProgramPath.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"

namespace desktop_test {

namespace fs = std::filesystem;
using real_input::Key;
using real_input::PumpUntil;

// A rectangle away from the middle, a path and a circle.
constexpr const char* kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<rect id=\"box\" x=\"2\" y=\"2\" width=\"6\" height=\"6\" fill=\"#336699\"/>"
    "<path id=\"shape\" d=\"M12 12 L20 12 L20 20 L12 20 Z\" fill=\"none\" stroke=\"#000000\"/>"
    "</svg>";

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DesktopInputTest : public ::testing::Test {
protected:
    fs::path folder;
    sw::MainFrame* frame = nullptr;
    std::unique_ptr<wxFileConfig> store;

    void SetUp() override
    {
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and a display";
        folder = fs::temp_directory_path() /
                 (std::string("sw-desktop-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        wxStringInputStream empty(wxString{});
        store = std::make_unique<wxFileConfig>(empty);
    }
    void TearDown() override
    {
        if (frame) {
            // A dialog a failed step left open would hold the window.
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
            frame->Destroy();
        }
        Watches().clear();
        real_input::Drain();
        modal_test::UseAppearance(sw::kAppearanceLight);
        if (!folder.empty())
            fs::remove_all(folder);
    }
    fs::path Write(const char* name, const std::string& svg = kIcon)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << svg;
        return path;
    }
    // Opens the window on `icon` and gives it the keyboard as a desktop
    // does; no click lands on the window.
    void Start(const fs::path& icon, bool dark = false, wxSize size = wxSize(1100, 760))
    {
        modal_test::UseAppearance(dark ? sw::kAppearanceDark : sw::kAppearanceLight);
        sw::MainFrameOptions options;
        options.startupFile = wxString::FromUTF8(icon.string());
        options.settingsStore = store.get();
        options.darkAppearance = dark;
        options.screenPpi = 96;
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(size);
        frame->Show();
        frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
            ++menusOpened;
            event.Skip();
        });
        ASSERT_TRUE(PumpUntil([&] { return frame->ActiveDocument() != nullptr; }, 8000));
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        // A window manager may still be placing and sizing the window; the
        // canvas fits the icon again after each size. The size has settled
        // once a whole frame of the window's has passed without a change.
        for (int i = 0; i < 20; ++i) {
            const wxSize canvasSize = Canvas()->GetClientSize();
            const float zoom = Canvas()->GetZoom();
            real_input::Drain();
            real_input::AwaitFrame(frame->GetScreenPosition());
            real_input::Drain();
            if (Canvas()->GetClientSize() == canvasSize && Canvas()->GetZoom() == zoom)
                break;
        }
    }
    sw::SvgCanvas* Canvas() const { return frame->GetCanvas(); }
    wxlunasvg::Element Element(const char* id) const
    {
        return frame->ActiveDocument()->GetElementModel()->getElementById(id);
    }
    double Number(const char* id, const char* name) const
    {
        return std::stod(Element(id).getAttribute(name));
    }
    // Document units to canvas client pixels.
    wxPoint ClientOf(float x, float y) const
    {
        const sw::floatPoint origin = Canvas()->ClientToDocument(wxPoint(0, 0));
        const sw::floatPoint far = Canvas()->ClientToDocument(wxPoint(1000, 1000));
        const double sx = 1000.0 / (far.x - origin.x), sy = 1000.0 / (far.y - origin.y);
        return wxPoint(static_cast<int>(std::lround((x - origin.x) * sx)),
                       static_cast<int>(std::lround((y - origin.y) * sy)));
    }
    void ClickAt(float x, float y) { real_input::Click(Canvas(), ClientOf(x, y)); }
    // A real click on the rectangle with the selection tool, on the active
    // window: a window manager may take the click that raises one.
    void SelectBox()
    {
        ASSERT_TRUE(real_input::Activate(frame));
        ClickAt(5.f, 5.f);
        ASSERT_TRUE(PumpUntil([&] { return frame->Layers().Selection().size() == 1; }));
        ASSERT_EQ(wxlunasvg::Element(frame->Layers().Selection()[0]).getAttribute("id"), "box");
    }
    // Right moves the box by a tenth of a unit, Shift+Right by one.
    void ExpectNudges(const char* when)
    {
        const double x = Number("box", "x");
        Key("Right");
        EXPECT_TRUE(PumpUntil([&] { return std::abs(Number("box", "x") - (x + 0.1)) < 1e-6; }))
            << "Right " << when << ": x " << Number("box", "x") << ", was " << x;
        Key("shift+Right");
        EXPECT_TRUE(PumpUntil([&] { return std::abs(Number("box", "x") - (x + 1.1)) < 1e-6; }))
            << "Shift+Right " << when << ": x " << Number("box", "x") << ", was " << x;
    }
    wxMenu* TopMenu(const wxString& title) const
    {
        wxMenuBar* bar = frame->GetMenuBar();
        const int index = bar->FindMenu(title);
        return index == wxNOT_FOUND ? nullptr : bar->GetMenu(static_cast<size_t>(index));
    }
    // Runs `inside` from the next modal loop (a dialog the next key opens),
    // once a dialog that was not there before is on the screen (under
    // a window manager, with the keyboard); then waits for the dialogs to
    // end. A tick looks for the dialog: a call made later in the loop could
    // come before the key that opens it is pressed (the key's own wait for
    // the keyboard runs the loop), and the dialog may take its time to come.
    static void WhileModal(std::function<void()> inside)
    {
        std::vector<wxWindow*> shownBefore;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->IsShown())
                shownBefore.push_back(window);
        auto& timer = Watches().emplace_back(std::make_unique<wxTimer>());
        wxTimer* watch = timer.get();
        watch->Bind(wxEVT_TIMER, [watch, inside = std::move(inside), shownBefore](wxTimerEvent&) {
            bool up = false;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window);
                    dialog && dialog->IsShownOnScreen() &&
                    std::find(shownBefore.begin(), shownBefore.end(), window) == shownBefore.end())
                    up = !real_input::UnderWindowManager() || dialog->IsActive();
            if (!up)
                return;
            watch->Stop();
            real_input::Drain();
            inside();
            PumpUntil(
                [] {
                    for (wxWindow* window : wxTopLevelWindows)
                        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                            return false;
                    return true;
                },
                8000);
            // A dialog the keys did not reach must not hold the test.
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) {
                    ADD_FAILURE() << "the dialog did not close";
                    dialog->EndModal(wxID_CANCEL);
                }
        });
        watch->Start(20);
    }
    // The ticks of WhileModal, kept until the test ends.
    static std::vector<std::unique_ptr<wxTimer>>& Watches()
    {
        static std::vector<std::unique_ptr<wxTimer>> watches;
        return watches;
    }
    // Presses keys that open a menu and waits until the menu is up.
    void KeyOpeningMenu(const char* keys)
    {
        const int before = menusOpened;
        Key(keys);
        EXPECT_TRUE(PumpUntil([&] { return menusOpened > before; })) << keys << " opened no menu";
        real_input::Drain();
    }
    int menusOpened = 0;
    wxMenu* lastOpened = nullptr;
};

TEST_F(DesktopInputTest, AcceleratorsToolLettersAndKeypadZoomWorkRightAfterStart)
{
    ASSERT_NO_FATAL_FAILURE(Start(Write("start.svg")));
    EXPECT_EQ(wxWindow::FindFocus(), Canvas()) << "the canvas has the keyboard once the window is shown";

    Key("ctrl+a");
    EXPECT_TRUE(PumpUntil([&] { return frame->Layers().Selection().size() == 2; })) << "Ctrl+A selects all";

    const struct {
        const char* key;
        int tool;
    } letters[] = {{"a", sw::kToolDirectSelection}, {"m", sw::kToolRectangle}, {"l", sw::kToolEllipse},
                   {"k", sw::kToolLine},            {"p", sw::kToolPen},       {"v", sw::kToolSelection}};
    for (const auto& letter : letters) {
        Key(letter.key);
        EXPECT_TRUE(PumpUntil([&] { return frame->Tools().ActiveToolId() == letter.tool; }))
            << "letter " << letter.key << " gave tool " << frame->Tools().ActiveToolId();
    }

    const float zoom = Canvas()->GetZoom();
    Key("KP_Add");
    EXPECT_TRUE(PumpUntil([&] { return Canvas()->GetZoom() > zoom; })) << "keypad + zooms in";
    Key("KP_Subtract");
    EXPECT_TRUE(PumpUntil([&] { return Canvas()->GetZoom() == zoom; })) << "keypad - zooms back out";
    EXPECT_EQ(frame->Tools().ZoomBox()->Box()->GetValue(), wxString::Format(wxS("%.0f%%"), std::round(zoom * 100.0)));

    // F3 shows the source window, and the canvas keeps the keyboard.
    Key("F3");
    EXPECT_TRUE(PumpUntil([&] { return frame->SourceWindow().Window() && frame->SourceWindow().Window()->IsShown(); }))
        << "F3 shows the code";

    // Ctrl+O asks for the file to open (the services show the file dialog;
    // here they note the question and answer none).
    struct NoteOpenQuestions : swsvg::DocumentServices {
        int asked = 0;
        wxString ChooseOpenPath(const wxString&, const wxString&) override
        {
            ++asked;
            return wxString();
        }
    };
    auto services = std::make_unique<NoteOpenQuestions>();
    NoteOpenQuestions* questions = services.get();
    swsvg::InstallDocumentServices(std::move(services));
    real_input::Activate(frame);
    Key("ctrl+o");
    EXPECT_TRUE(PumpUntil([&] { return questions->asked == 1; })) << "Ctrl+O asks for the file to open";
    swsvg::InstallDocumentServices(nullptr);
}

TEST_F(DesktopInputTest, ArrowsNudgeAfterAClickAMenuItemADialogAndAPaneCommand)
{
    ASSERT_NO_FATAL_FAILURE(Start(Write("nudge.svg")));
    ASSERT_NO_FATAL_FAILURE(SelectBox());
    ExpectNudges("after a click");
    Key("Down");
    EXPECT_TRUE(PumpUntil([&] { return std::abs(Number("box", "y") - 2.1) < 1e-6; })) << "Down moves down";

    // View > Grid from the keyboard: the item's check follows the grid.
    wxMenu* view = TopMenu(wxS("View"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Canvas()->IsGridVisible());
    KeyOpeningMenu("alt+v");
    Key("g");
    EXPECT_TRUE(PumpUntil([&] { return !Canvas()->IsGridVisible(); })) << "View > Grid hides the grid";
    EXPECT_FALSE(view->IsChecked(sw::kCommandGrid));
    ExpectNudges("after a menu item");
    KeyOpeningMenu("alt+v");
    Key("g");
    EXPECT_TRUE(PumpUntil([&] { return Canvas()->IsGridVisible(); }));
    EXPECT_TRUE(view->IsChecked(sw::kCommandGrid)) << "the grid shows and the item is checked";

    // A dialog (Move), closed with Escape.
    bool dialogUp = false;
    WhileModal([&] {
        dialogUp = true;
        Key("Escape");
    });
    Key("ctrl+m");
    EXPECT_TRUE(PumpUntil([&] { return dialogUp; })) << "Ctrl+M showed no dialog";
    real_input::Activate(frame);
    real_input::Drain();
    ExpectNudges("after a dialog");

    // The control bar's stroke width, typed and confirmed with Enter: the
    // selection takes it at once, and the keys go back to the canvas.
    wxQvSpinCtrlDouble* stroke = frame->ControlBarControls().Bar()->GetStrokeWidthSpin();
    real_input::Click(stroke, wxPoint(stroke->GetClientSize().x / 3, stroke->GetClientSize().y / 2));
    Key("ctrl+a");
    real_input::Type("2");
    Key("Return");
    const auto strokeWidth = [&] {
        return Element("box").getAttribute("stroke-width") + "|" + Element("box").getAttribute("style");
    };
    EXPECT_TRUE(PumpUntil([&] { return strokeWidth().find('2') != std::string::npos; }))
        << "Enter applies the stroke width: " << strokeWidth() << " bar "
        << frame->ControlBarControls().Bar()->GetStrokeWidth();
    ExpectNudges("after a pane command");
}

// The box is its parent's first child, so nothing is selected in its place:
// the frame, the handles and the bar's X/Y/W/H go at once, whichever way it
// went, and an arrow moves nothing that is left.
// A held arrow key: its repeats that wait while a move is applied join one
// move of all their steps, one step of the history; the first press moves
// at once on its own.
TEST_F(DesktopInputTest, RepeatsOfAHeldArrowJoinOneMove)
{
    ASSERT_NO_FATAL_FAILURE(Start(Write("repeat.svg")));
    ASSERT_NO_FATAL_FAILURE(SelectBox());
    sw::CommandHistory& history = frame->Tools().History();
    const double x = Number("box", "x");
    const std::size_t steps = history.UndoCount();
    const auto key = [&](bool repeat) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = WXK_RIGHT;
        event.m_isRepeat = repeat;
        event.SetEventObject(Canvas());
        Canvas()->GetEventHandler()->QueueEvent(event.Clone());
    };
    key(false);
    for (int i = 0; i < 5; ++i)
        key(true);
    ASSERT_TRUE(PumpUntil([&] { return std::abs(Number("box", "x") - (x + 0.6)) < 1e-5; }))
        << "x " << Number("box", "x") << ", was " << x;
    EXPECT_EQ(history.UndoCount(), steps + 2) << "the press, then its five repeats in one move";
    history.Undo();
    EXPECT_NEAR(Number("box", "x"), x + 0.1, 1e-5);
    history.Undo();
    EXPECT_NEAR(Number("box", "x"), x, 1e-5);
}

// Arrow steps that wait to join one move are applied before anything that
// comes after them: each later event below is queued behind fifty presses,
// so that it runs while they still wait, and must see the whole move.
TEST_F(DesktopInputTest, WaitingArrowStepsComeBeforeWhateverFollowsThem)
{
    const fs::path icon = Write("waiting.svg");
    ASSERT_NO_FATAL_FAILURE(Start(icon));
    ASSERT_NO_FATAL_FAILURE(SelectBox());
    sw::CommandHistory& history = frame->Tools().History();
    const auto press = [&](int count) {
        for (int i = 0; i < count; ++i) {
            wxKeyEvent event(wxEVT_KEY_DOWN);
            event.m_keyCode = WXK_RIGHT;
            event.m_isRepeat = i > 0;
            event.SetEventObject(Canvas());
            Canvas()->GetEventHandler()->QueueEvent(event.Clone());
        }
    };
    const auto command = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->QueueEvent(event.Clone());
    };
    const auto settled = [&] {
        real_input::Drain();
        return PumpUntil([&] { return !frame->ActiveDocument()->IsModified() || history.CanUndo(); });
    };
    const auto moved = [&](double from, double by) { return std::abs(Number("box", "x") - (from + by)) < 1e-4; };

    // A read from a queued call, as the bridge reads the document.
    {
        SCOPED_TRACE("a queued read");
        const double x = Number("box", "x");
        double seen = 0.0;
        bool read = false;
        press(50);
        frame->CallAfter([&] {
            seen = Number("box", "x");
            read = true;
        });
        ASSERT_TRUE(PumpUntil([&] { return read; }));
        EXPECT_NEAR(seen, x + 5.0, 1e-4) << "the read came before the waiting steps";
        ASSERT_TRUE(settled());
        EXPECT_TRUE(moved(x, 5.0)) << Number("box", "x");
    }
    // A timer's turn.
    {
        SCOPED_TRACE("a timer");
        const double x = Number("box", "x");
        double seen = 0.0;
        bool fired = false;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            seen = Number("box", "x");
            fired = true;
        });
        press(50);
        wxTimerEvent tick(timer);
        timer.QueueEvent(tick.Clone());
        ASSERT_TRUE(PumpUntil([&] { return fired; }));
        EXPECT_NEAR(seen, x + 5.0, 1e-4);
    }
    // Save writes every step and clears the mark only then.
    {
        SCOPED_TRACE("Save");
        real_input::Drain();
        const double x = Number("box", "x");
        press(50);
        command(sw::kCommandSave);
        ASSERT_TRUE(PumpUntil([&] { return !frame->ActiveDocument()->IsModified(); }));
        real_input::Drain();
        EXPECT_TRUE(moved(x, 5.0)) << Number("box", "x");
        const std::string saved = ReadAll(icon);
        const std::size_t at = saved.find(" x=\"", saved.find("id=\"box\""));
        ASSERT_NE(at, std::string::npos) << saved;
        EXPECT_NEAR(std::stod(saved.substr(at + 4)), x + 5.0, 1e-3) << saved;
        EXPECT_FALSE(frame->ActiveDocument()->IsModified());
    }
    // Undo takes back the last move applied, never a step before the ones
    // still waiting (which would then land after it).
    {
        SCOPED_TRACE("Undo");
        real_input::Drain();
        const double x = Number("box", "x");
        press(50);
        command(sw::kCommandUndo);
        ASSERT_TRUE(PumpUntil([&] { return history.CanRedo(); }));
        real_input::Drain();
        EXPECT_TRUE(moved(x, 0.1)) << "the press moved at once, its 49 repeats waited: x " << Number("box", "x")
                                   << ", was " << x;
        history.Redo();
        EXPECT_TRUE(moved(x, 5.0)) << Number("box", "x");
    }
}

// The same from the keyboard, with the File menu opened and closed after
// each press, and Save given at once after the last.
TEST_F(DesktopInputTest, SaveRightAfterNudgesWritesTheWholeMove)
{
    // Many paths, so that a move takes long enough for keys to wait.
    std::string many =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
        "<rect id=\"box\" x=\"2\" y=\"2\" width=\"6\" height=\"6\"/>";
    for (int i = 0; i < 999; ++i) {
        const int x = i % 20, y = (i / 20) % 20;
        many += "<path d=\"M" + std::to_string(x) + " " + std::to_string(y) + "h3l-1 2z\"/>";
    }
    many += "</svg>";
    const fs::path icon = Write("nudged.svg", many);
    ASSERT_NO_FATAL_FAILURE(Start(icon));
    Key("ctrl+a");
    ASSERT_TRUE(PumpUntil([&] { return frame->Layers().Selection().size() == 1000; }, 8000));
    real_input::Drain();
    const double x = Number("box", "x");
    for (int i = 0; i < 50; ++i) {
        Key("Right");
        Key("alt+f");
        Key("Escape");
    }
    Key("ctrl+s");
    ASSERT_TRUE(PumpUntil([&] { return !frame->ActiveDocument()->IsModified(); }, 8000));
    real_input::Drain();
    const std::string saved = ReadAll(icon);
    const std::size_t at = saved.find(" x=\"", saved.find("id=\"box\""));
    ASSERT_NE(at, std::string::npos) << saved;
    EXPECT_NEAR(std::stod(saved.substr(at + 4)), x + 5.0, 1e-3) << saved;
    EXPECT_NEAR(Number("box", "x"), x + 5.0, 1e-4);
    EXPECT_FALSE(frame->ActiveDocument()->IsModified()) << "the file holds every move";
}

// An icon with many elements opens with its rows listed at once while its
// first picture is made off the window's thread; what is edited before that
// picture is in is what the picture, the undo and the file show.
TEST_F(DesktopInputTest, ALargeIconsRowsComeAtOnceAndItsPictureAfterAnyEarlyEdit)
{
    std::string many =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
        "<rect id=\"box\" x=\"0\" y=\"0\" width=\"24\" height=\"24\" fill=\"#336699\"/>";
    // Each element's work alone takes the icon past what the window draws.
    const int paths = static_cast<int>(sw::SvgCanvas::kCostlyDrawWork / wxlunasvg::kElementDrawWork) + 100;
    for (int i = 0; i < paths; ++i) {
        const int x = i % 20, y = (i / 20) % 20;
        many += "<path d=\"M" + std::to_string(x) + " " + std::to_string(y) + "h3l-1 2z\" fill=\"#336699\"/>";
    }
    many += "</svg>";
    const fs::path icon = Write("large.svg", many);
    ASSERT_NO_FATAL_FAILURE(Start(icon));
    ASSERT_NE(frame->Layers().List(), nullptr);
    // A row for each element (and one for the icon itself).
    const int rows = frame->Layers().List()->RowCount();
    EXPECT_GE(rows, paths + 1) << "the rows are listed with the open";
    EXPECT_EQ(Canvas()->RenderCount(), 0u) << "the window's thread drew no picture of the icon";

    // The picture where only the box lies, as the canvas paints it.
    const auto boxOnly = [&] {
        const wxPoint at = ClientOf(22.5f, 22.5f);
        const wxSize client = Canvas()->GetClientSize();
        wxBitmap shot(client.x, client.y, 24);
        {
            wxMemoryDC dc(shot);
            Canvas()->PaintArea(dc, {Canvas()->GetViewStart().x, Canvas()->GetViewStart().y, client.x, client.y});
        }
        const wxImage image = shot.ConvertToImage();
        return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y));
    };
    const auto pictureIn = [&] { return !Canvas()->RenderStale() && !Canvas()->FullRenderPending(); };
    const wxColour fill(0x33, 0x66, 0x99);
    ASSERT_TRUE(PumpUntil([&] { return pictureIn() && boxOnly() == fill; }, 30000))
        << "the first picture never came: " << boxOnly().GetAsString(wxC2S_HTML_SYNTAX);
    EXPECT_EQ(Canvas()->RenderCount(), 0u) << "the window's thread drew no picture of the icon";

    // The box goes at once, whether or not the first picture is in yet.
    ClickAt(23.5f, 23.5f);
    ASSERT_TRUE(PumpUntil([&] { return frame->Layers().Selection().size() == 1; }));
    Key("Delete");
    ASSERT_TRUE(PumpUntil([&] { return !Element("box"); }));
    ASSERT_TRUE(PumpUntil([&] { return pictureIn() && boxOnly() != fill; }, 30000))
        << "the picture never showed the deletion";
    EXPECT_EQ(frame->Layers().List()->RowCount(), rows - 1);
    Key("ctrl+z");
    ASSERT_TRUE(PumpUntil([&] { return Element("box") && pictureIn() && boxOnly() == fill; }, 30000))
        << "the picture never showed the undone deletion: " << boxOnly().GetAsString(wxC2S_HTML_SYNTAX)
        << (Element("box") ? " box" : " no box") << (pictureIn() ? " in" : " waiting");
    EXPECT_EQ(frame->Layers().List()->RowCount(), rows);

    // Undone to the file's state, a Save writes the element tree as opened.
    Key("ctrl+s");
    ASSERT_TRUE(PumpUntil([&] { return !frame->ActiveDocument()->IsModified(); }, 8000));
    const std::string saved = ReadAll(icon);
    EXPECT_NE(saved.find("id=\"box\""), std::string::npos);
    std::size_t count = 0;
    for (std::size_t at = saved.find("<path"); at != std::string::npos; at = saved.find("<path", at + 1))
        ++count;
    EXPECT_EQ(count, static_cast<std::size_t>(paths));
}

// Where the first picture of an icon is drawn follows what the icon holds,
// whatever its spelling: icons of several shapes, each of them far too much
// for the window's thread, get their first picture on the canvas and in the
// Preview panel from the workers; a small icon is drawn at once.
TEST_F(DesktopInputTest, AnIconsFirstPictureIsDrawnWhereWhatItHoldsSays)
{
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                             "width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">";
    const auto shortPaths = [&] {
        std::string svg = head;
        for (int i = 0; i < 15000; ++i)
            svg += "<path d=\"M" + std::to_string(i % 24) + " " + std::to_string((i / 24) % 24) +
                   "h1v1h-1z\" fill=\"#336699\"/>";
        return svg + "</svg>";
    };
    // `count` paths of `segments` segments each, zigzags over the icon.
    const auto longPaths = [&](int count, int segments) {
        std::string svg = head;
        for (int i = 0; i < count; ++i) {
            svg += "<path d=\"M" + std::to_string(i % 24) + " 0";
            for (int k = 0; k < segments; ++k)
                svg += k % 2 ? "l.1-1" : "l.1 1";
            svg += "z\" fill=\"#336699\"/>";
        }
        return svg + "</svg>";
    };
    const auto longText = [&] {
        std::string svg = head + "<text x=\"0\" y=\"12\" font-size=\"1\" fill=\"#336699\">";
        for (int i = 0; i < 5000; ++i)
            svg += static_cast<char>('a' + i % 26);
        return svg + "</text></svg>";
    };
    // Few elements, each level a pair of copies of the one below: 256
    // copies of one long path.
    const auto useChain = [&] {
        std::string svg = head + "<defs><path id=\"u0\" d=\"M0 0";
        for (int k = 0; k < 1000; ++k)
            svg += k % 2 ? "l.02-1" : "l.02 1";
        svg += "z\" fill=\"#336699\"/>";
        for (int level = 1; level <= 8; ++level) {
            const std::string below = "#u" + std::to_string(level - 1);
            svg += "<g id=\"u" + std::to_string(level) + "\"><use xlink:href=\"" + below + "\"/><use xlink:href=\"" +
                   below + "\" y=\"" + std::to_string(level) + "\"/></g>";
        }
        return svg + "</defs><use xlink:href=\"#u8\"/></svg>";
    };
    const struct {
        const char* name;
        std::string svg;
        bool costly;
    } icons[] = {
        {"short-paths.svg", shortPaths(), true},
        {"long-paths.svg", longPaths(1900, 60), true},
        {"huge-paths.svg", longPaths(8, 70000), true},
        {"long-text.svg", longText(), true},
        {"use-chain.svg", useChain(), true},
        {"small.svg", longPaths(10, 20), false},
    };
    // Started on a costly icon too, so that what the window draws while an
    // icon opens is never the picture of a cheap one opened before; the
    // cheap icon comes last.
    ASSERT_NO_FATAL_FAILURE(Start(Write("start.svg", shortPaths())));
    sw::ExplorerPreviewController& preview = frame->ExplorerPreview();
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.name);
        const fs::path path = Write(icon.name, icon.svg);
        const qvSvgDocument* before = frame->ActiveDocument();
        const std::uint64_t renders = Canvas()->RenderCount();
        const std::uint64_t previewRenders = preview.WindowPictureCount();
        frame->Documents().SetPendingOpenPath(wxString::FromUTF8(path.string()));
        Key("ctrl+o");
        ASSERT_TRUE(PumpUntil(
            [&] { return frame->ActiveDocument() != before && frame->GetTitle().EndsWith(wxString(icon.name)); },
            30000))
            << "the icon never opened";
        EXPECT_EQ(Canvas()->PicturePredictedCostly(), icon.costly) << Canvas()->PredictedDrawWork();
        // The first paint after the open, as the window makes it.
        Canvas()->Refresh(false);
        Canvas()->Update();
        // The pane's picture, asked for as the pane asks: made at once or by
        // the worker (which may be done already).
        const bool pictureAsked = preview.RenderBitmap().IsOk();
        if (!icon.costly) {
            EXPECT_GT(Canvas()->RenderCount(), renders) << "a small icon is drawn at once";
            EXPECT_TRUE(pictureAsked);
            EXPECT_GT(preview.WindowPictureCount(), previewRenders);
            continue;
        }
        EXPECT_EQ(Canvas()->RenderCount(), renders) << "the window's thread drew the canvas's first picture";
        ASSERT_TRUE(PumpUntil(
            [&] {
                return !Canvas()->RenderStale() && !Canvas()->FullRenderPending() && !preview.PictureInWorks() &&
                       preview.RenderBitmap().IsOk();
            },
            30000))
            << "the workers' pictures never came";
        EXPECT_EQ(Canvas()->RenderCount(), renders) << "the window's thread drew a picture of the icon";
        EXPECT_EQ(preview.WindowPictureCount(), previewRenders) << "the preview was drawn on the window's thread";
    }
}

// A large icon is read and loaded away from the window: while its open runs,
// Alt+F opens the File menu over the icon shown before, and the new icon
// comes after, with its rows and title.
TEST_F(DesktopInputTest, TheFileMenuAnswersWhileALargeIconLoads)
{
    ASSERT_NO_FATAL_FAILURE(Start(Write("start.svg")));
    std::string large =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">";
    for (int i = 0; large.size() < sw::DocumentController::kOpenOnWorkerBytes; ++i)
        large += "<path d=\"M" + std::to_string(i % 20) + " " + std::to_string((i / 20) % 20) +
                 "h3l-1 2z\" fill=\"#336699\"/>";
    large += "</svg>";
    const fs::path icon = Write("large.svg", large);
    const qvSvgDocument* before = frame->ActiveDocument();

    bool menuWhileLoading = false;
    bool shownMeanwhile = false;
    int waits = 0;
    sw::DocumentController::SetOpenWaitHookForTesting([&] {
        if (waits++ > 0)
            return;
        const int opened = menusOpened;
        Key("alt+f");
        menuWhileLoading = PumpUntil([&] { return menusOpened > opened; }) && frame->Documents().IsOpenLoading();
        shownMeanwhile = frame->ActiveDocument() == before;
        wx_gui_test::KeepWindowShot(frame, wxS("large-open-file-menu"));
        Key("Escape");
        real_input::Drain();
    });
    frame->Documents().SetPendingOpenPath(wxString::FromUTF8(icon.string()));
    Key("ctrl+o");
    const bool opened = PumpUntil(
        [&] { return frame->ActiveDocument() != before && frame->GetTitle().EndsWith(wxS("large.svg")); }, 30000);
    sw::DocumentController::SetOpenWaitHookForTesting(nullptr);
    ASSERT_TRUE(opened) << "the large icon never opened";
    EXPECT_GE(waits, 1) << "the open did not wait for a worker";
    EXPECT_TRUE(menuWhileLoading) << "Alt+F opened no menu while the icon loaded";
    EXPECT_TRUE(shownMeanwhile) << "the earlier icon stayed until the new one was loaded";
    EXPECT_FALSE(frame->Documents().IsOpenLoading());
    EXPECT_GT(frame->Layers().List()->RowCount(), 1000);
    EXPECT_FALSE(frame->ActiveDocument()->IsModified());
}

// With a selection the order keys run the Element menu's order commands and
// the view stays; without one they page the view.
TEST_F(DesktopInputTest, OrderKeysReorderTheSelectionAndPageOnlyWithout)
{
    const std::string three =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
        "<rect id=\"box\" x=\"2\" y=\"2\" width=\"6\" height=\"6\" fill=\"#336699\"/>"
        "<rect id=\"mid\" x=\"10\" y=\"10\" width=\"3\" height=\"3\"/>"
        "<path id=\"shape\" d=\"M14 14 L20 14 L20 20 L14 20 Z\"/></svg>";
    ASSERT_NO_FATAL_FAILURE(Start(Write("order.svg", three)));
    const auto order = [&] {
        std::string ids;
        for (const wxlunasvg::Node& node : Element("box").parentElement().children())
            if (node.isElement())
                ids += node.toElement().getAttribute("id") + " ";
        return ids;
    };
    // The view is zoomed in so that it can scroll either way.
    ASSERT_NO_FATAL_FAILURE(SelectBox());
    Canvas()->SetZoom(Canvas()->GetZoom() * 4.f);
    real_input::Drain();
    ASSERT_GT(Canvas()->GetViewStart().y, 0);
    const struct {
        const char* keys;
        const char* order;
    } steps[] = {
        {"ctrl+Home", "mid shape box "},      {"ctrl+Page_Down", "mid box shape "},
        {"ctrl+Page_Down", "box mid shape "}, {"ctrl+Page_Up", "mid box shape "},
        {"ctrl+End", "box mid shape "},       {"ctrl+KP_Home", "mid shape box "},
        {"ctrl+KP_End", "box mid shape "},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.keys);
        const wxPoint view = Canvas()->GetViewStart();
        Key(step.keys);
        EXPECT_TRUE(PumpUntil([&] { return order() == step.order; })) << order();
        real_input::Drain();
        EXPECT_EQ(Canvas()->GetViewStart(), view) << "the view scrolled";
    }
    // A click on the pasteboard, away from the icon, selects nothing.
    real_input::Click(Canvas(), wxPoint(4, 4));
    ASSERT_TRUE(PumpUntil([&] { return frame->Layers().Selection().empty(); }));
    const std::string kept = order();
    const wxPoint top = Canvas()->GetViewStart();
    Key("ctrl+End");
    EXPECT_TRUE(PumpUntil([&] { return Canvas()->GetViewStart().y > top.y; })) << "Ctrl+End did not page down";
    Key("ctrl+Home");
    EXPECT_TRUE(PumpUntil([&] { return Canvas()->GetViewStart().y == 0; })) << "Ctrl+Home did not page up";
    EXPECT_EQ(order(), kept);
}

TEST_F(DesktopInputTest, DeleteClearAndCutEmptyTheSelectionViewAtOnce)
{
    const struct {
        const char* name;
        const char* keys;
        bool viaMenu;
        const wchar_t* shot;
    } ways[] = {{"Delete", "Delete", false, L"deleted_by_delete"},
                {"Edit > Clear", "l", true, L"deleted_by_clear"},
                {"Cut", "ctrl+x", false, L"deleted_by_cut"}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const fs::path icon = Write("delete.svg");
        ASSERT_NO_FATAL_FAILURE(Start(icon));
        ASSERT_NO_FATAL_FAILURE(SelectBox());
        sw::ControlBar* bar = frame->ControlBarControls().Bar();
        ASSERT_TRUE(PumpUntil([&] { return bar->AreBoundsShown(); }));
        if (way.viaMenu)
            KeyOpeningMenu("alt+e");
        Key(way.keys);
        ASSERT_TRUE(PumpUntil([&] { return !Element("box").element(); })) << "the box is still there";
        EXPECT_TRUE(PumpUntil([&] { return frame->Layers().Selection().empty(); }, 500))
            << "the deleted box is still selected";
        EXPECT_TRUE(sw::CanvasSelectedElements().empty());
        EXPECT_FALSE(bar->AreBoundsShown()) << "X/Y/W/H still show the deleted box";
        wx_gui_test::KeepWindowShot(frame, way.shot);
        const std::string d = Element("shape").getAttribute("d");
        Key("Right");
        real_input::Drain();
        EXPECT_EQ(Element("shape").getAttribute("d"), d) << "the arrow moved what was not selected";
        // Undo brings the box back selected; its frame and values return.
        Key("ctrl+z");
        EXPECT_TRUE(PumpUntil([&] { return frame->Layers().Selection().size() == 1 && bar->AreBoundsShown(); }))
            << "undo did not select the restored box";
        const std::string unsaved = ReadAll(icon);
        Key("ctrl+s");
        EXPECT_TRUE(PumpUntil([&] { return ReadAll(icon) != unsaved || !frame->ActiveDocument()->IsModified(); }));
        EXPECT_NE(ReadAll(icon).find("id=\"box\""), std::string::npos) << ReadAll(icon);
        frame->Destroy();
        frame = nullptr;
        real_input::Drain();
    }
}

// The Analyze/Clean Up window speaks of one document: it goes when that
// document is closed or another takes its place, so that none of its
// buttons acts on issues that no longer exist (or on the next icon's
// elements of the same serials).
TEST_F(DesktopInputTest, TheCleanUpWindowGoesWithItsDocument)
{
    const std::string untidy =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
        "<rect id=\"box\" x=\"2\" y=\"2\" width=\"6\" height=\"6\" fill=\"#336699\"/>"
        "<rect id=\"hidden\" x=\"12\" y=\"12\" width=\"6\" height=\"6\" visibility=\"hidden\"/>"
        "<g id=\"empty\"/></svg>";
    ASSERT_NO_FATAL_FAILURE(Start(Write("untidy.svg", untidy)));
    const auto openCleanUp = [&] {
        real_input::Activate(frame);
        Key("shift+alt+a");
        sw::AnalyzeCleanupSvgDialog* dialog = frame->IconMenu().GetAnalyzeCleanupDialog();
        EXPECT_TRUE(dialog && PumpUntil([&] { return dialog->IsShown(); })) << "Shift+Alt+A showed no window";
        return dialog;
    };
    sw::AnalyzeCleanupSvgDialog* dialog = openCleanUp();
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->Issues().empty());
    wx_gui_test::KeepWindowShot(dialog, wxS("cleanup_window"));

    // File > Close (Ctrl+W) takes the window with the document.
    ASSERT_TRUE(real_input::Activate(frame));
    Key("ctrl+w");
    ASSERT_TRUE(PumpUntil([&] { return frame->ActiveDocument() == nullptr; })) << "Ctrl+W closed nothing";
    EXPECT_TRUE(PumpUntil([&] { return !dialog->IsShown(); })) << "the window outlived its document";
    EXPECT_TRUE(dialog->Issues().empty());
    EXPECT_FALSE(dialog->FixButton()->IsEnabled());
    EXPECT_FALSE(dialog->SelectButton()->IsEnabled());

    // Another document in its place takes it too; the new one is untouched.
    ASSERT_TRUE(frame->Documents().OpenDocument(wxString::FromUTF8(Write("first.svg", untidy).string())));
    ASSERT_TRUE(PumpUntil([&] { return frame->ActiveDocument() != nullptr; }));
    dialog = openCleanUp();
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->Issues().empty()) << "a fresh analysis of the open icon";
    const fs::path second = Write("second.svg", untidy);
    ASSERT_TRUE(frame->Documents().OpenDocument(wxString::FromUTF8(second.string())));
    EXPECT_TRUE(PumpUntil([&] { return !dialog->IsShown(); })) << "the window stayed with the replaced document";
    EXPECT_TRUE(dialog->Issues().empty());
    ASSERT_NE(frame->ActiveDocument(), nullptr);
    EXPECT_TRUE(Element("hidden").element() && Element("empty").element());
    EXPECT_FALSE(frame->ActiveDocument()->IsModified());
    EXPECT_EQ(ReadAll(second), untidy);
}

// Help > Open Element Library Folder shows the folder in the Explorer
// workspace, and View's radio items follow; F4 brings the editor back and
// the radio with it.
TEST_F(DesktopInputTest, TheViewRadioFollowsTheWorkspaceTheElementLibraryShows)
{
    ASSERT_NO_FATAL_FAILURE(Start(Write("library.svg")));
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_TRUE(bar->FindItem(sw::kCommandShowEditor)->IsChecked());
    // The folder's item is the last but one of the Help menu.
    KeyOpeningMenu("alt+h");
    Key("End");
    Key("Up");
    Key("Return");
    ASSERT_TRUE(PumpUntil([&] { return frame->Workspaces().IsExplorerShown(); }))
        << "the Element Library folder is not shown";
    EXPECT_TRUE(frame->Workspaces().Folder().EndsWith(wxS("Element Library"))) << frame->Workspaces().Folder();
    EXPECT_TRUE(bar->FindItem(sw::kCommandShowExplorer)->IsChecked()) << "View still says Icon Editor";
    EXPECT_FALSE(bar->FindItem(sw::kCommandShowEditor)->IsChecked());
    KeyOpeningMenu("alt+v");
    wx_gui_test::KeepWindowShot(frame, wxS("view_menu_after_element_library"));
    Key("Escape");
    Key("F4");
    ASSERT_TRUE(PumpUntil([&] { return !frame->Workspaces().IsExplorerShown(); }));
    EXPECT_TRUE(bar->FindItem(sw::kCommandShowEditor)->IsChecked());
    EXPECT_FALSE(bar->FindItem(sw::kCommandShowExplorer)->IsChecked());
}

// Once a web view has been made in a process, keys no longer reach the
// dialogs shown after it; the What's New window is therefore tested in a
// process of its own.
constexpr const char* kFrameWebViewChild = "SW_FRAME_WEBVIEW_CHILD";

TEST(WhatsNewWindowParent, RunsTheWhatsNewTestInAChild)
{
    if (std::getenv(kFrameWebViewChild))
        GTEST_SKIP() << "this is the child; the parent runs here only in its own process";
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and a display";
    real_input::ReleaseSelections();
    int status = -1;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // The child runs its one test whatever shard this process is.
    const std::string out = real_input::Run({"env", "-u", "GTEST_TOTAL_SHARDS", "-u", "GTEST_SHARD_INDEX",
                                             std::string(kFrameWebViewChild) + "=1", self,
                                             "--gtest_filter=DesktopInputTest.HelpWhatsNewShowsTheReleaseNotes"},
                                            &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

// Help > What's New shows the release notes installed beside the program,
// not a blank page.
TEST_F(DesktopInputTest, HelpWhatsNewShowsTheReleaseNotes)
{
    if (!std::getenv(kFrameWebViewChild))
        GTEST_SKIP() << "runs in the child started by WhatsNewWindowParent";
    // As the start-up does: the program's folder is where it lies, and the
    // pages installed beside it are there.
    wxString name;
    sw::SplitProgramPath(wxString::FromUTF8(fs::read_symlink("/proc/self/exe").string()), name);
    ASSERT_NO_FATAL_FAILURE(Start(Write("notes.svg")));
    wxString page, title;
    // What's New is the second item of the Help menu.
    KeyOpeningMenu("alt+h");
    Key("Home");
    Key("Down");
    WhileModal([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* notes = dynamic_cast<qvWhatsNewDialog*>(window)) {
                page = notes->GetPagePath();
                auto* view = static_cast<wxWebView*>(notes->GetWebView());
                if (view) {
                    PumpUntil([&] { return !view->IsBusy() && !view->GetCurrentTitle().empty(); }, 8000);
                    real_input::Drain();
                    title = view->GetCurrentTitle();
                }
                wx_gui_test::KeepWindowShot(notes, wxS("whats_new_from_the_help_menu"));
                wxWindow* ok = notes->FindWindow(wxID_OK);
                real_input::Click(ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
            }
    });
    Key("Return");
    EXPECT_TRUE(page.EndsWith(wxS("/whatsnew_en.html"))) << "no page was found: " << page;
    EXPECT_EQ(title, wxS("What's New in Quorvel Shapewright 2.30")) << "the view shows no page";
}

namespace {
// Perceived brightness of a colour, 0 to 255.
int BrightnessOf(const wxColour& colour)
{
    return (colour.Red() * 299 + colour.Green() * 587 + colour.Blue() * 114) / 1000;
}

// Answers the open road's boxes with their first button ("Edit SVG
// Source..." for a file that does not open).
struct AnswerFirstButton : swsvg::DocumentServices {
    int MessageBox(const wxString&, long, const wxString&, const std::vector<wxString>&) override { return wxYES; }
};
}  // namespace

// Number fields of a dialog are light in the light appearance; in the dark
// one the control bar's strip and the Repair SVG Source window are dark, its
// error line light on dark.
TEST_F(DesktopInputTest, ThemedSurfacesFollowTheSettledAppearance)
{
    ASSERT_NO_FATAL_FAILURE(Start(Write("light.svg")));
    ASSERT_NO_FATAL_FAILURE(SelectBox());
    int fields = 0;
    WhileModal([&] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (!dialog || !dialog->IsModal())
                continue;
            std::function<void(wxWindow*)> walk = [&](wxWindow* parent) {
                for (wxWindow* child : parent->GetChildren()) {
                    if (auto* field = dynamic_cast<wxQvSpinCtrlDouble*>(child)) {
                        ++fields;
                        EXPECT_GT(BrightnessOf(field->GetSpinCtrl()->GetBackgroundColour()), 200)
                            << "a dark number field in the light appearance";
                        EXPECT_LT(BrightnessOf(field->GetSpinCtrl()->GetForegroundColour()), 80);
                    }
                    walk(child);
                }
            };
            walk(dialog);
            wx_gui_test::KeepWindowShot(dialog, wxS("number_fields_light"));
        }
        Key("Escape");
    });
    Key("ctrl+m");
    EXPECT_EQ(fields, 2) << "Ctrl+M showed no Move dialog with its two fields";
    frame->Destroy();
    frame = nullptr;
    real_input::Drain();

    ASSERT_NO_FATAL_FAILURE(Start(Write("dark.svg"), true));
    sw::ControlBar* bar = frame->ControlBarControls().Bar();
    EXPECT_LT(BrightnessOf(bar->GetBackgroundColour()), 80) << "the control bar's strip is light";
    for (wxWindow* child : bar->GetChildren()) {
        if (dynamic_cast<wxPanel*>(child) && child->IsShown()) {
            EXPECT_LT(BrightnessOf(child->GetBackgroundColour()), 80) << child->GetName() << " is light";
        }
    }
    wx_gui_test::KeepWindowShot(bar, wxS("control_bar_dark"));

    // A file that does not open offers its source in the repair window.
    const fs::path broken = Write("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" "
                                                "height=\"24\">\n<rect width=\"10\" height=\"10\" fil=\"red\">\n</svg>\n");
    bool seen = false;
    WhileModal([&] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* repair = dynamic_cast<swsvg::SvgSourceRepairDialog*>(window);
            if (!repair || !repair->IsShown())
                continue;
            seen = true;
            EXPECT_LT(BrightnessOf(repair->GetBackgroundColour()), 80) << "the repair window is light";
            for (const char* name : {"svgRepair.find", "svgRepair.diagnostics"}) {
                wxWindow* part = wxWindow::FindWindowByName(wxString::FromUTF8(name), repair);
                ASSERT_NE(part, nullptr) << name;
                EXPECT_LT(BrightnessOf(part->GetBackgroundColour()), 80) << name << " is light";
            }
            wxWindow* line = wxWindow::FindWindowByName(wxS("svgRepair.diagnostic"), repair);
            ASSERT_NE(line, nullptr);
            EXPECT_GT(BrightnessOf(line->GetForegroundColour()), BrightnessOf(repair->GetBackgroundColour()) + 80)
                << "the error line does not stand out";
            real_input::Drain();
            wx_gui_test::KeepWindowShot(repair, wxS("repair_window_dark"));
            real_input::Activate(repair);
            Key("Escape");
        }
    });
    swsvg::InstallDocumentServices(std::make_unique<AnswerFirstButton>());
    frame->Documents().OpenDocument(wxString::FromUTF8(broken.string()));
    swsvg::InstallDocumentServices(nullptr);
    EXPECT_TRUE(seen) << "the repair window was not shown";
}

TEST_F(DesktopInputTest, TheBarFollowsADragAndARotateAndAnotherFile)
{
    ASSERT_NO_FATAL_FAILURE(Start(Write("bar.svg")));
    ASSERT_NO_FATAL_FAILURE(SelectBox());
    sw::ControlBar* bar = frame->ControlBarControls().Bar();
    EXPECT_DOUBLE_EQ(bar->GetBoundsSpin(0)->GetValue(), 2.0);
    real_input::Drag(Canvas(), ClientOf(5.f, 5.f), ClientOf(9.f, 7.f));
    ASSERT_TRUE(PumpUntil([&] { return Number("box", "x") > 2.5; })) << "the drag moved the box";
    EXPECT_NEAR(bar->GetBoundsSpin(0)->GetValue(), Number("box", "x"), 0.01) << "X after the drag";
    EXPECT_NEAR(bar->GetBoundsSpin(1)->GetValue(), Number("box", "y"), 0.01) << "Y after the drag";

    // The rotation zone lies just outside the selection's corner.
    double left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(frame->Layers().SelectionBounds(left, top, right, bottom));
    const wxPoint corner = ClientOf(static_cast<float>(right), static_cast<float>(bottom)) + wxPoint(18, 18);
    const double widthBefore = right - left;
    real_input::Drag(Canvas(), corner, corner + wxPoint(-60, 40));
    ASSERT_TRUE(PumpUntil([&] {
        return frame->Layers().SelectionBounds(left, top, right, bottom) && right - left > widthBefore + 0.5;
    })) << "the drag rotated the box";
    ASSERT_TRUE(frame->Layers().SelectionBounds(left, top, right, bottom));
    EXPECT_NEAR(bar->GetBoundsSpin(0)->GetValue(), left, 0.01) << "X after the rotation";
    EXPECT_NEAR(bar->GetBoundsSpin(2)->GetValue(), right - left, 0.01) << "W after the rotation";

    // Another file, nothing selected: the bar shows no old bounds. The
    // moved box is left unsaved when the open asks.
    struct DiscardChanges : swsvg::DocumentServices {
        int MessageBox(const wxString&, long, const wxString&, const std::vector<wxString>&) override { return wxNO; }
    };
    swsvg::InstallDocumentServices(std::make_unique<DiscardChanges>());
    const bool opened = frame->Documents().OpenDocument(wxString::FromUTF8(Write("other.svg").string()));
    swsvg::InstallDocumentServices(nullptr);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(PumpUntil([&] { return frame->Layers().Selection().empty(); }));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bar->GetBoundsSpin(i)->GetValue(), 0.0) << i;
}

TEST_F(DesktopInputTest, DirectSelectionDragsOneAnchorAndUndoRestoresIt)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const fs::path icon = Write(dark ? "anchors-dark.svg" : "anchors.svg");
        ASSERT_NO_FATAL_FAILURE(Start(icon, dark));
        Key("a");
        ASSERT_TRUE(PumpUntil([&] { return frame->Tools().ActiveToolId() == sw::kToolDirectSelection; }));
        // A click on the path's outline picks it and shows its points.
        ClickAt(16.f, 12.f);
        ASSERT_TRUE(PumpUntil([&] { return frame->Layers().Selection().size() == 1; }));
        real_input::MoveTo(Canvas(), ClientOf(20.f, 12.f));
        wx_gui_test::KeepWindowShot(frame, dark ? wxS("direct_selection_anchors_dark")
                                                : wxS("direct_selection_anchors_light"));

        const std::string before = Element("shape").getAttribute("d");
        real_input::Drag(Canvas(), ClientOf(20.f, 12.f), ClientOf(22.f, 10.f));
        ASSERT_TRUE(PumpUntil([&] { return Element("shape").getAttribute("d") != before; }))
            << "the drag changed nothing";
        const std::string unsaved = ReadAll(icon);
        Key("ctrl+s");
        ASSERT_TRUE(PumpUntil([&] { return ReadAll(icon) != unsaved; })) << "Ctrl+S saved nothing";
        const std::string saved = ReadAll(icon);
        EXPECT_NE(saved.find("d=\"M12,12L22,10L20,20L12,20z\""), std::string::npos)
            << "only the dragged anchor moved: " << saved;
        EXPECT_NE(saved.find("x=\"2\" y=\"2\" width=\"6\" height=\"6\""), std::string::npos) << "the box stayed";

        Key("ctrl+z");
        EXPECT_TRUE(PumpUntil([&] { return Element("shape").getAttribute("d") == before; }))
            << "undo: " << Element("shape").getAttribute("d");
        frame->ActiveDocument()->SetModified(false);
        frame->Destroy();
        frame = nullptr;
        real_input::Drain();
    }
}

TEST_F(DesktopInputTest, OpenRecentListsEachFileOnce)
{
    const fs::path files[] = {Write("one.svg"), Write("two.svg"), Write("three.svg")};
    store->Write(wxS("/RecentFiles/file1"), wxString::FromUTF8(files[0].string()));
    store->Write(wxS("/RecentFiles/file2"), wxString::FromUTF8(files[1].string()));
    ASSERT_NO_FATAL_FAILURE(Start(files[2]));
    frame->Menus().NoteRecentFile(wxString::FromUTF8(files[2].string()));
    wxMenu* file = TopMenu(wxS("File"));
    ASSERT_NE(file, nullptr);
    wxMenu* recent = nullptr;
    for (wxMenuItem* item : file->GetMenuItems())
        if (item->IsSubMenu() && item->GetItemLabelText().StartsWith(wxS("Open Recent")))
            recent = item->GetSubMenu();
    ASSERT_NE(recent, nullptr);
    std::vector<wxString> labels;
    for (wxMenuItem* item : recent->GetMenuItems())
        labels.push_back(item->GetItemLabel());
    ASSERT_EQ(labels.size(), 3u) << "one item per file, no separator";
    const char* names[] = {"three.svg", "one.svg", "two.svg"};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(labels[i], wxString::Format(wxS("&%d "), int(i + 1)) + wxUniChar(0x202A) + names[i]) << i;

    // As the user sees it.
    KeyOpeningMenu("alt+f");
    KeyOpeningMenu("r");
    wx_gui_test::KeepWindowShot(frame, wxS("open_recent_menu"));
    Key("Escape");
    Key("Escape");
}

// The bar with a selection at the first window width and at the narrower
// one the other tests start with, light and dark, and the tool palette in
// dark: no control gets less than it needs, and every toggle stays whole.
TEST_F(DesktopInputTest, TheBarKeepsEveryControlAtTheUsualWidths)
{
    const struct {
        int width;
        bool dark;
        const wchar_t* shot;
    } cases[] = {{1200, false, L"bar_1200_selection_light"},
                 {1200, true, L"bar_1200_selection_dark"},
                 {1100, false, L"bar_1100_selection_light"},
                 {1100, true, L"bar_1100_selection_dark"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString::Format(wxS("%d px %s"), c.width, c.dark ? "dark" : "light").utf8_string());
        ASSERT_NO_FATAL_FAILURE(Start(Write(c.dark ? "wide-dark.svg" : "wide.svg"), c.dark, wxSize(c.width, 800)));
        ASSERT_NO_FATAL_FAILURE(SelectBox());
        sw::ControlBar* bar = frame->ControlBarControls().Bar();
        ASSERT_TRUE(PumpUntil([&] { return bar->AreBoundsShown(); }));
        real_input::Drain();
        const wxRect area(wxPoint(0, 0), bar->GetClientSize());
        for (int i = 0; i < 4; ++i) {
            wxStaticText* label = bar->GetBoundsLabel(i);
            EXPECT_GE(label->GetSize().x, label->GetTextExtent(label->GetLabel()).x) << label->GetLabel();
        }
        // Every shown control of the bar keeps the width it asks for and
        // lies inside the bar.
        std::function<void(wxWindow*)> walk = [&](wxWindow* parent) {
            for (wxWindow* control : parent->GetChildren()) {
                if (!control->IsShown())
                    continue;
                if (dynamic_cast<wxPanel*>(control) && !control->GetName().StartsWith(wxS("wxQv"))) {
                    walk(control);
                    continue;
                }
                const wxRect at(bar->ScreenToClient(control->GetScreenPosition()), control->GetSize());
                EXPECT_GE(control->GetSize().x, control->GetEffectiveMinSize().x)
                    << control->GetName() << " " << control->GetLabel() << " is squeezed";
                EXPECT_TRUE(area.Contains(at)) << control->GetName() << " " << control->GetLabel() << " lies outside";
            }
        };
        walk(bar);
        wxAuiToolBar* view = bar->GetViewToolBar();
        ASSERT_TRUE(view->IsShownOnScreen()) << "grid, snap and code toggles";
        for (int i = 0; i < static_cast<int>(view->GetToolCount()); ++i)
            EXPECT_TRUE(view->GetToolFitsByIndex(i)) << "view tool " << i << " is cut off";
        wx_gui_test::KeepWindowShot(frame, c.shot);
        if (c.dark && c.width == 1200)
            wx_gui_test::KeepWindowShot(frame->ToolPalette().Palette(), wxS("tool_palette_dark"));
        frame->Destroy();
        frame = nullptr;
        real_input::Drain();
    }
}

TEST_F(DesktopInputTest, TheStatusBarShowsTheZoomBoxAndAMessage)
{
    ASSERT_NO_FATAL_FAILURE(Start(Write("status.svg")));
    qvThemedComboBox* zoom = frame->Tools().ZoomBox()->Box();
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(zoom->IsShownOnScreen());
    EXPECT_EQ(zoom->GetValue(), wxString::Format(wxS("%.0f%%"), std::round(Canvas()->GetZoom() * 100.0)));
    EXPECT_FALSE(frame->GetStatusBar()->GetStatusText(0).empty()) << "the message field says something";

    real_input::Click(zoom, wxPoint(zoom->GetClientSize().x / 3, zoom->GetClientSize().y / 2));
    Key("ctrl+a");
    real_input::Type("300");
    Key("Return");
    EXPECT_TRUE(PumpUntil([&] { return Canvas()->GetZoom() == 3.f; })) << "typed zoom " << Canvas()->GetZoom();
    EXPECT_EQ(zoom->GetValue(), wxS("300%"));
    EXPECT_EQ(wxWindow::FindFocus(), Canvas()) << "Enter hands the keyboard back to the canvas";
}

TEST_F(DesktopInputTest, TheFirstWindowTakesTheScreenLessAMargin)
{
    sw::MainFrameOptions options;
    options.newDocumentAtStartup = false;
    options.settingsStore = store.get();
    options.screenPpi = 96;
    frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    const wxSize screen = wxGetDisplaySize();
    EXPECT_EQ(frame->GetSize(), wxSize(screen.x - 60, screen.y - 80));
}

// Every menu item either runs a handler or is disabled.
// The toolkit lets Alt and a letter cycle through every shown label with
// that mnemonic, a top menu among them: the Explorer's "&Filter:" beside
// "&File" sent every second Alt+F to the Filter field.
TEST_F(DesktopInputTest, EachPressOfATopMenusMnemonicOpensItInBothWorkspaces)
{
    ASSERT_NO_FATAL_FAILURE(Start(Write("mnemonics.svg")));
    frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
        lastOpened = event.GetMenu();
        event.Skip();
    });
    wxMenuBar* bar = frame->GetMenuBar();
    // Alt and the menu's letter, twice, each closed with Escape: the same
    // menu opens each time.
    const auto pressTwice = [&](const wxString& where) {
        for (std::size_t i = 0; i < bar->GetMenuCount(); ++i) {
            const wxString letter = sw::MnemonicOf(bar->GetMenuLabel(i));
            if (letter.empty())
                continue;
            for (int press = 0; press < 2; ++press) {
                lastOpened = nullptr;
                KeyOpeningMenu(("alt+" + letter.utf8_string()).c_str());
                EXPECT_EQ(lastOpened, bar->GetMenu(i)) << where << ": press " << press + 1 << " of Alt+" << letter;
                Key("Escape");
                real_input::Drain();
            }
        }
    };
    pressTwice(wxS("Editor"));

    wxString error;
    ASSERT_TRUE(frame->Explorer().OpenFolder(folder.string(), sw::ExplorerNavigationReason::Explicit, false));
    ASSERT_TRUE(frame->Explorer().SetWorkspaceFromMcp(true, &error)) << error;
    ASSERT_TRUE(PumpUntil([&] { return frame->Workspaces().IsExplorerShown(); }));
    real_input::Drain();
    pressTwice(wxS("Explorer"));
    // Alt+F and Escape, with the keyboard in each of the page's fields.
    sw::IconExplorerPage& page = *frame->Workspaces().ExplorerPage();
    for (wxWindow* field : std::initializer_list<wxWindow*>{page.Grid(), page.FilterBox(), page.FolderBox()}) {
        field->SetFocus();
        real_input::Drain();
        for (int press = 0; press < 3; ++press) {
            lastOpened = nullptr;
            KeyOpeningMenu("alt+f");
            EXPECT_EQ(lastOpened, bar->GetMenu(0)) << "press " << press + 1;
            Key("Escape");
            real_input::Drain();
        }
    }
}

TEST_F(DesktopInputTest, MenuItemsWithoutAHandlerAreDisabled)
{
    ASSERT_NO_FATAL_FAILURE(Start(Write("menus.svg")));
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    std::vector<wxString> silent;
    std::function<void(wxMenu*, const wxString&)> walk = [&](wxMenu* menu, const wxString& path) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator())
                continue;
            const wxString name = path + wxS(" > ") + item->GetItemLabelText();
            if (item->IsSubMenu()) {
                walk(item->GetSubMenu(), name);
                continue;
            }
            wxUpdateUIEvent update(item->GetId());
            update.SetEventObject(frame);
            frame->ProcessWindowEvent(update);
            const bool enabled = !update.GetSetEnabled() || update.GetEnabled();
            if (!frame->CommandDispatch().HasMenuHandler(item->GetId())) {
                silent.push_back(name);
                EXPECT_FALSE(enabled) << name << " has no handler and must be disabled";
            }
        }
    };
    wxMenuBar* bar = frame->GetMenuBar();
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        walk(bar->GetMenu(i), bar->GetMenuLabelText(i));
    EXPECT_TRUE(frame->CommandDispatch().HasMenuHandler(sw::kCommandOpen));
    EXPECT_TRUE(frame->CommandDispatch().HasMenuHandler(sw::kCommandGrid));
    // The README lists these under "What it does not do".
    for (const wxString& name : silent)
        std::printf("without a handler: %s\n", name.utf8_string().c_str());
}

}  // namespace desktop_test
