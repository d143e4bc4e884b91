// Starts the toolkit's GUI once for the main window test program (under the
// virtual display of tests/gui-run.sh) and keeps screenshots.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <wx/event.h>
#include <wx/uiaction.h>

#include "ui/support/RealInput.h"
#include "ui/support/TestLeftovers.h"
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

// Each test ends what it left (ui/support/TestLeftovers.h); the document
// services take the messages meanwhile, and each test finds the settings the
// one before it found, whatever it changed.
class DocumentMessagesLeft : public swsvg::DocumentServices {
public:
    explicit DocumentMessagesLeft(std::vector<std::string>* seen) : m_seen(seen) {}
    int MessageBox(const wxString& message, long, const wxString& caption, const std::vector<wxString>&) override
    {
        m_seen->push_back("a message (" + caption.utf8_string() + "): " + message.utf8_string());
        return wxCANCEL;
    }

private:
    std::vector<std::string>* m_seen;
};

class SettingsOfEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { m_settings = sw::CurrentSettings(); }
    void OnTestEnd(const ::testing::TestInfo&) override { sw::SetCurrentSettings(m_settings); }
    sw::Settings m_settings;
};

inline const bool g_endWhatTheTestLeft = [] {
    // Appended first, so that it restores the settings after the leftovers
    // ended (a test's end events run last to first).
    ::testing::UnitTest::GetInstance()->listeners().Append(new SettingsOfEachTest);
    return wx_gui_test::EndWhatEachTestLeaves(
        [](std::vector<std::string>& left) {
            swsvg::InstallDocumentServices(std::make_unique<DocumentMessagesLeft>(&left));
        },
        [](std::vector<std::string>&) { swsvg::InstallDocumentServices(nullptr); });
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
