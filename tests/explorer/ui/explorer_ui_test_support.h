// The batch dialog kit's test program: the toolkit started once under the
// virtual display, a scratch batch settings folder per test, the warnings
// the kit logs, and shots of the dialogs.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/log.h>

#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

namespace explorer_ui_test {

inline ::testing::Environment* const g_explorerUiGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("explorer-ui-test", true));

// A folder of its own under the test's temporary folder, removed afterwards.
class ScratchFolder {
public:
    // Under the test's temporary folder, or under `base`.
    explicit ScratchFolder(const std::filesystem::path& base = std::filesystem::temp_directory_path())
    {
        std::string pattern = (base / "explorer-ui.XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Points the batch preference store at a fresh folder for one test.
class ScratchBatchSettings {
public:
    ScratchBatchSettings() { ::setenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY", m_folder.Path().c_str(), 1); }
    ~ScratchBatchSettings() { ::unsetenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY"); }
    const std::filesystem::path& Path() const { return m_folder.Path(); }

private:
    ScratchFolder m_folder;
};

// Keeps every warning logged while it exists.
class WarningLog : public wxLog {
public:
    WarningLog() { m_previous = wxLog::SetActiveTarget(this); }
    ~WarningLog() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<wxString> warnings;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        if (level == wxLOG_Warning)
            warnings.push_back(message);
    }

private:
    wxLog* m_previous = nullptr;
};

// Clicks the middle of a control with the real pointer.
inline void ClickMiddle(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    real_input::Click(window, wxPoint(size.x / 2, size.y / 2));
}

// Gives the dialog the keyboard, as a person would, before keys are typed.
inline void Focus(wxDialog& dialog) { ASSERT_TRUE(real_input::Activate(&dialog)); }

}  // namespace explorer_ui_test
