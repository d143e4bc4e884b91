// Starts the toolkit's GUI once for the main window test program (under the
// virtual display of tests/gui-run.sh) and keeps screenshots.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"
#include "editor/documents/AutoSave.h"
#include "common/settings/Settings.h"
#include "platform/FileIo.h"
#include "platform/UserFolders.h"
#include "svg/document/DocumentServices.h"

namespace frame_test {

inline ::testing::Environment* const g_frameGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("frame-test", true));

using wx_gui_test::KeepShot;

// A window destroyed with unsaved work keeps its auto-save copy, as at the
// end of a desktop session; every window of this program shares one process
// id, so the copy goes before the next window would offer it.
inline void DropOwnAutoSaveCopy()
{
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(swplatform::UserDataFolder()) /
                                sw::AutoSaveFileName(swplatform::CurrentProcessId()),
                            ignored);
}

class DropAutoSaveCopies : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { DropOwnAutoSaveCopy(); }
};

inline const bool g_dropAutoSaveCopies = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DropAutoSaveCopies);
    return true;
}();

// What a test leaves behind ends with it, and fails it: a window left open,
// or a message or dialog that something it started (a timer, a call queued
// for later, a window on its way out) brings up once it is over. Otherwise
// the leftover reaches whichever test runs next in the same program, and
// that depends on how the tests are dealt over the shards.
class EndWhatTheTestLeft : public ::testing::EmptyTestEventListener {
    // Takes the document services' messages while the leftovers end.
    class Messages : public swsvg::DocumentServices {
    public:
        explicit Messages(std::vector<std::string>* seen) : m_seen(seen) {}
        int MessageBox(const wxString& message, long, const wxString& caption, const std::vector<wxString>&) override
        {
            m_seen->push_back("a message (" + caption.utf8_string() + "): " + message.utf8_string());
            return wxCANCEL;
        }

    private:
        std::vector<std::string>* m_seen;
    };
    // Takes every modal dialog instead of showing it.
    class Dialogs : public wxModalDialogHook {
    public:
        explicit Dialogs(std::vector<std::string>* seen) : m_seen(seen) { Register(); }
        int Enter(wxDialog* dialog) override
        {
            std::string text = "a dialog (" + dialog->GetTitle().utf8_string() + ")";
            if (const auto* box = dynamic_cast<const wxMessageDialogBase*>(dialog))
                text += ": " + box->GetMessage().utf8_string();
            m_seen->push_back(text);
            return wxID_CANCEL;
        }

    private:
        std::vector<std::string>* m_seen;
    };
    static void Settle()
    {
        real_input::Drain();
        // Destroyed windows go at idle time.
        for (int round = 0; !wxTopLevelWindows.empty() && round < 100; ++round) {
            wxYield();
            wxTheApp->ProcessIdle();
        }
    }
    // The settings are the program's: each test finds those the one before
    // it found, whatever it changed.
    sw::Settings m_settings;
    void OnTestStart(const ::testing::TestInfo&) override { m_settings = sw::CurrentSettings(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        struct Restore {
            const sw::Settings& settings;
            ~Restore() { sw::SetCurrentSettings(settings); }
        } restore{m_settings};
        if (!wxTheApp)
            return;
        std::vector<std::string> left;
        swsvg::InstallDocumentServices(std::make_unique<Messages>(&left));
        {
            const Dialogs dialogs(&left);
            Settle();
            const std::vector<wxWindow*> open(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
            for (wxWindow* window : open) {
                if (wxTheApp->IsScheduledForDestruction(window))
                    continue;
                left.push_back("a window left open: " + window->GetLabel().utf8_string());
                window->Destroy();
            }
            Settle();
        }
        swsvg::InstallDocumentServices(nullptr);
        for (wxWindow* window : wxTopLevelWindows)
            left.push_back("a window that would not go: " + window->GetLabel().utf8_string());
        std::string said;
        for (const std::string& one : left)
            said += "\n  " + one;
        if (!left.empty())
            ADD_FAILURE() << "the test left behind:" << said;
    }
};

inline const bool g_endWhatTheTestLeft = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndWhatTheTestLeft);
    return true;
}();

// Counts the key releases that reach any window of this program while it
// lives.
class KeyReleases : public wxEventFilter {
public:
    KeyReleases() { wxEvtHandler::AddFilter(this); }
    ~KeyReleases() override { wxEvtHandler::RemoveFilter(this); }
    KeyReleases(const KeyReleases&) = delete;
    KeyReleases& operator=(const KeyReleases&) = delete;
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_KEY_UP)
            ++m_count;
        return Event_Skip;
    }
    int Count() const { return m_count; }

private:
    int m_count = 0;
};

// A key with its modifiers typed through the toolkit's input simulation.
// Returns once the window has handled it: the release of every key of the
// chord has reached a window of this program (the presses came before them
// in the display server's queue), and what the press posted for later has
// run. False when the releases never came, as for a key that opens a menu,
// which takes the keyboard from the windows.
inline bool SimulatedChar(int key, int modifiers = wxMOD_NONE)
{
    int keys = 1;
    for (const int modifier : {wxMOD_SHIFT, wxMOD_ALT, wxMOD_CONTROL})
        keys += (modifiers & modifier) != 0;
    KeyReleases releases;
    wxUIActionSimulator input;
    input.Char(key, modifiers);
    const bool released = real_input::PumpUntil([&] { return releases.Count() >= keys; }, 2000);
    real_input::Drain();
    return released;
}

}  // namespace frame_test
