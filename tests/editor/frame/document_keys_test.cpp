// The document commands driven by real keys from xdotool, with the real
// message boxes and the real New Icon dialog: Ctrl+N shows "New Icon" and its
// OK makes the icon it describes, Ctrl+N and Ctrl+O stop at "Unsaved
// Changes", Ctrl+S and
// Shift+Ctrl+S write, Ctrl+O of a large canvas asks before opening, Ctrl+W
// leaves an empty canvas. The file choosers answer from the script.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/utils.h>

#include "ui/qvMessageBox.h"
#include "ui/support/RealInput.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/dialogs/NewDocumentDialog.h"
#include "editor/frame/MainFrame.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "svg/document/qvSvgDocument.h"

namespace document_keys_test {

namespace fs = std::filesystem;

// The real boxes, with the file choosers answered by the script.
class KeyTestServices : public sw::GuiDocumentServices {
public:
    wxString savePath;
    wxString openPath;
    wxString ChooseSavePath(const wxString&, const wxString&, const wxString&) override { return savePath; }
    wxString ChooseOpenPath(const wxString&, const wxString&) override { return openPath; }
};

qvMessageBoxDialog* ShownBox()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* box = dynamic_cast<qvMessageBoxDialog*>(window); box && box->IsShown() && box->IsModal())
            return box;
    return nullptr;
}

// Hands the keyboard to a shown dialog as a desktop would (without a window
// manager the X server gives keys to the window under the pointer); the
// caller looks again on its next tick, as this runs inside the dialog's loop.
inline void GiveKeyboard(wxTopLevelWindow* dialog)
{
    const std::string id = real_input::XWindowOf(dialog);
    if (id.empty())
        return;
    real_input::Run({"timeout", "2", "xdotool", real_input::UnderWindowManager() ? "windowactivate" : "windowfocus",
                     "--sync", id});
}

class DocumentKeysTest : public ::testing::Test {
protected:
    fs::path folder;
    KeyTestServices* services = nullptr;
    sw::MainFrame* frame = nullptr;

    void SetUp() override
    {
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        folder = fs::temp_directory_path() / "sw-document-keys";
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto owned = std::make_unique<KeyTestServices>();
        services = owned.get();
        swsvg::InstallDocumentServices(std::move(owned));
    }
    void TearDown() override
    {
        if (frame) {
            // A box a failed step left open would hold the window.
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
            frame_test::DestroyUnasked(frame);
            real_input::Drain();
        }
        swsvg::InstallDocumentServices(nullptr);
        fs::remove_all(folder);
    }
    wxString Write(const char* name, const char* viewBox)
    {
        const fs::path path = folder / name;
        std::ofstream(path) << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << viewBox
                            << "\"><rect x=\"2\" y=\"2\" width=\"20\" height=\"20\" fill=\"#2a7\"/></svg>\n";
        return wxString::FromUTF8(path.string());
    }
    // Keys go to the window that has the keyboard focus: the canvas of the
    // active frame. xdotool has handed the keys to the X server when it
    // returns; the toolkit reads them on the next pumps. The chord goes
    // without xdotool's pauses between its presses and releases: the X
    // server keeps their order.
    void Key(const char* keys)
    {
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        frame->GetCanvas()->SetFocus();
        real_input::Drain();
        real_input::Run({"xdotool", "key", "--clearmodifiers", "--delay", "0", keys});
    }
    static bool WaitFor(const std::function<bool()>& condition, int milliseconds = 8000)
    {
        return real_input::PumpUntil(condition, milliseconds);
    }
    // The drivers below look at the dialogs every kTickMs.
    static constexpr int kTickMs = 30;
    // Presses `keys`; each modal dialog that comes up in turn, once it has
    // the keyboard, is shot, typed into and answered with its step's keys
    // (all from xdotool). Gives each dialog's heading (a box's) or title.
    struct DialogStep {
        const char* shot;
        const char* type;
        const char* answer;
    };
    std::vector<wxString> KeyThroughDialogs(const char* keys, const std::vector<DialogStep>& steps)
    {
        std::vector<wxString> seen;
        std::size_t next = 0;
        wxWeakRef<wxDialog> answered;
        wxWeakRef<wxDialog> waiting;
        int waitedTicks = 0;
        int ticks = 0;
        wxTimer driver;
        driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxDialog* dialog = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* shown = dynamic_cast<wxDialog*>(window); shown && shown->IsShown() && shown->IsModal())
                    dialog = shown;
            // A dialog the keys did not end must not hold the test.
            if (++ticks > 12000 / kTickMs && dialog) {
                ADD_FAILURE() << "\"" << dialog->GetTitle() << "\" was not ended by its keys";
                dialog->EndModal(wxID_CANCEL);
                return;
            }
            if (next >= steps.size() || !dialog || dialog == answered.get())
                return;
            // Typing needs the keyboard in the dialog; a box may show no
            // focused control, so after a while it is answered as it is.
            // The toolkit's focus may sit in a dialog the X server gives no
            // keys: each new one is handed the keyboard first, then answered
            // on a later tick.
            if (dialog != waiting.get()) {
                waiting = dialog;
                waitedTicks = 0;
                GiveKeyboard(dialog);
                return;
            }
            wxWindow* focus = wxWindow::FindFocus();
            if ((!focus || wxGetTopLevelParent(focus) != dialog) && ++waitedTicks < 1200 / kTickMs)
                return;
            answered = dialog;
            const DialogStep& step = steps[next++];
            auto* box = dynamic_cast<qvMessageBoxDialog*>(dialog);
            seen.push_back(box ? box->GetHeadingText() : dialog->GetTitle());
            if (step.type && *step.type)
                real_input::Run({"xdotool", "type", "--delay", "30", step.type});
            wx_gui_test::KeepWindowShot(dialog, wxString::FromUTF8(step.shot));
            std::vector<std::string> words{"xdotool", "key", "--delay", "60"};
            std::istringstream keys(step.answer);
            for (std::string key; keys >> key;)
                words.push_back(key);
            real_input::Run(words);
        });
        driver.Start(kTickMs);
        Key(keys);
        WaitFor([&] {
            if (next < steps.size())
                return false;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* shown = dynamic_cast<wxDialog*>(window); shown && shown->IsShown() && shown->IsModal())
                    return false;
            return true;
        });
        driver.Stop();
        real_input::Drain();
        return seen;
    }
    // Presses `keys`; when a box comes up it is shot, its caption kept and
    // answered with `answer` keys (from xdotool too).
    wxString KeyThroughBox(const char* keys, const char* shot, const char* answer)
    {
        wxString caption;
        bool answered = false;
        wxTimer driver;
        driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            qvMessageBoxDialog* box = ShownBox();
            if (!box || answered)
                return;
            answered = true;
            caption = box->GetHeadingText();
            wx_gui_test::KeepWindowShot(box, wxString::FromUTF8(shot));
            real_input::Run({"xdotool", "key", answer});
        });
        driver.Start(kTickMs);
        Key(keys);
        WaitFor([&] { return answered && !ShownBox(); });
        driver.Stop();
        real_input::Drain();
        return caption;
    }
};

TEST_F(DocumentKeysTest, TheFileKeysFollowTheDocumentsState)
{
    const wxString icon = Write("icon.svg", "0 0 24 24");
    sw::MainFrameOptions options;
    options.startupFile = icon;
    frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    frame->SetSize(1000, 700);
    frame->Show();
    ASSERT_TRUE(WaitFor([&] { return frame->ActiveDocument() != nullptr && frame->IsShownOnScreen(); }));
    real_input::Drain();
    EXPECT_EQ(frame->GetTitle(), "Quorvel Shapewright - icon.svg");
    qvSvgDocument* document = frame->ActiveDocument();
    document->NoteChange();
    frame->UpdateTitle();
    EXPECT_EQ(frame->GetTitle(), "Quorvel Shapewright - icon.svg*");

    // Ctrl+N shows New Icon first; after its OK the question comes, and
    // Escape there cancels. Ctrl+O stops at the question too.
    EXPECT_EQ(KeyThroughDialogs("ctrl+n", {{"new-icon-before-question", "", "Return"},
                                           {"unsaved-changes-new", "", "Escape"}}),
              (std::vector<wxString>{"New Icon", "Unsaved Changes"}));
    EXPECT_EQ(frame->ActiveDocument(), document);
    services->openPath = Write("other.svg", "0 0 24 24");
    EXPECT_EQ(KeyThroughBox("ctrl+o", "unsaved-changes-open", "Escape"), "Unsaved Changes");
    EXPECT_EQ(frame->ActiveDocument(), document);
    EXPECT_EQ(frame->GetTitle(), "Quorvel Shapewright - icon.svg*");

    // Ctrl+S writes the file in place.
    Key("ctrl+s");
    EXPECT_TRUE(WaitFor([&] { return frame->GetTitle() == "Quorvel Shapewright - icon.svg"; }));

    // Shift+Ctrl+S writes where the chooser says.
    const fs::path copy = folder / "copy.svg";
    services->savePath = wxString::FromUTF8(copy.string());
    Key("shift+ctrl+s");
    EXPECT_TRUE(WaitFor([&] { return fs::exists(copy); }));
    EXPECT_TRUE(WaitFor([&] { return frame->GetTitle() == "Quorvel Shapewright - copy.svg"; }));

    // Ctrl+O of a large canvas asks first; Escape says No and nothing
    // changes.
    services->openPath = Write("large.svg", "0 0 600 600");
    EXPECT_EQ(KeyThroughBox("ctrl+o", "large-canvas-question", "Escape"), "Opening a Large SVG Image");
    EXPECT_EQ(frame->ActiveDocument(), document);
    // One of 4000 px asks whether to fit it; Return takes the default, Yes.
    services->openPath = Write("huge.svg", "0 0 4000 2000");
    const wxString caption = KeyThroughBox("ctrl+o", "canvas-too-large", "Return");
    EXPECT_EQ(caption, "Canvas Too Large");
    real_input::Drain();
    wx_gui_test::KeepWindowShot(frame, wxS("after-canvas-too-large"));

    // Ctrl+W leaves an empty canvas.
    Key("ctrl+w");
    EXPECT_TRUE(WaitFor([&] { return frame->ActiveDocument() == nullptr; }));
    EXPECT_EQ(frame->GetTitle(), "Quorvel Shapewright");
    wx_gui_test::KeepWindowShot(frame, wxS("closed-by-ctrl-w"));

    // Ctrl+N makes a new icon, after its dialog.
    EXPECT_EQ(KeyThroughDialogs("ctrl+n", {{"new-icon-on-empty-canvas", "", "Return"}}),
              (std::vector<wxString>{"New Icon"}));
    EXPECT_TRUE(WaitFor([&] { return frame->ActiveDocument() != nullptr; }));
    wx_gui_test::KeepWindowShot(frame, wxS("new-icon"));
}

TEST_F(DocumentKeysTest, CtrlNShowsNewIconAndItsOkMakesTheIconItDescribes)
{
    sw::MainFrameOptions options;
    options.startupFile = Write("icon.svg", "0 0 24 24");
    frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    frame->SetSize(1000, 700);
    frame->Show();
    ASSERT_TRUE(WaitFor([&] { return frame->ActiveDocument() != nullptr && frame->IsShownOnScreen(); }));
    real_input::Drain();
    qvSvgDocument* opened = frame->ActiveDocument();

    // Escape ends the dialog as Cancel: nothing is made.
    EXPECT_EQ(KeyThroughDialogs("ctrl+n", {{"new-icon-cancelled", "", "Escape"}}),
              (std::vector<wxString>{"New Icon"}));
    EXPECT_EQ(frame->ActiveDocument(), opened);

    // The name field starts selected: typing replaces the proposal. The
    // width goes to 48 and the linked height follows; Return is OK.
    EXPECT_EQ(KeyThroughDialogs("ctrl+n", {{"new-icon-filled-in", "Badge", "Tab ctrl+a 4 8 Tab Return"}}),
              (std::vector<wxString>{"New Icon"}));
    ASSERT_TRUE(WaitFor([&] { return frame->ActiveDocument() != opened && frame->ActiveDocument() != nullptr; }));
    qvSvgDocument* made = frame->ActiveDocument();
    EXPECT_EQ(made->GetFileName(), wxS("Badge"));
    EXPECT_FLOAT_EQ(made->GetWidth(), 48);
    EXPECT_FLOAT_EQ(made->GetHeight(), 48);
    EXPECT_FALSE(made->IsModified());
    EXPECT_EQ(frame->GetTitle(), wxS("Quorvel Shapewright - ") + made->GetDisplayTitle());
    wx_gui_test::KeepWindowShot(frame, wxS("new-icon-badge-48"));
}

TEST_F(DocumentKeysTest, TabTogglesThePanesFromTheCanvas)
{
    sw::MainFrameOptions options;
    options.startupFile = Write("icon.svg", "0 0 24 24");
    frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    frame->SetSize(1000, 700);
    frame->Show();
    ASSERT_TRUE(WaitFor([&] { return frame->ActiveDocument() != nullptr && frame->IsShownOnScreen(); }));
    real_input::Drain();
    ASSERT_FALSE(frame->PaneLayout().IsFocusModeActive());

    Key("Tab");
    EXPECT_TRUE(WaitFor([&] { return frame->PaneLayout().IsFocusModeActive(); }));
    real_input::Drain();
    wx_gui_test::KeepWindowShot(frame, wxS("tab-hides-the-panes"));
    // Shift does not matter.
    Key("shift+Tab");
    EXPECT_TRUE(WaitFor([&] { return !frame->PaneLayout().IsFocusModeActive(); }));
    real_input::Drain();
    wx_gui_test::KeepWindowShot(frame, wxS("shift-tab-restores-the-panes"));
    // Ctrl+Tab is the workspace switch, never Focus Mode.
    Key("ctrl+Tab");
    real_input::Drain();
    EXPECT_FALSE(frame->PaneLayout().IsFocusModeActive());
}

}  // namespace document_keys_test
