// The batch dialog kit's test program: the toolkit started once under the
// virtual display, a scratch batch settings folder per test, the warnings
// the kit logs, and shots of the dialogs.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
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

// Clicks a control with the real pointer: in its middle, or beside the
// middle when the last press was there. Two presses on one spot within the
// toolkit's double-click time would join into a double click, so
// real_input holds such a press back until that time has passed; a press a
// few pixels away is a second single click at once, as a quick hand makes
// it. A control too small to click beside waits as before.
inline void ClickMiddle(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    const wxPoint middle(size.x / 2, size.y / 2);
    wxPoint spot = middle;
    const real_input::detail::LastPress& last = real_input::detail::TheLastPress();
    static const int apart = real_input::detail::DoubleClickSetting("gtk-double-click-distance", 5) + 3;
    const auto nearLast = [&](const wxPoint& client) {
        const wxPoint screen = window->ClientToScreen(client);
        return last.any && std::abs(screen.x - last.where.x) < apart && std::abs(screen.y - last.where.y) < apart;
    };
    if (nearLast(middle)) {
        const wxPoint beside[] = {{middle.x + apart, middle.y}, {middle.x - apart, middle.y},
                                  {middle.x, middle.y + apart}, {middle.x, middle.y - apart}};
        for (const wxPoint& candidate : beside)
            if (candidate.x >= 2 && candidate.y >= 2 && candidate.x < size.x - 2 && candidate.y < size.y - 2 &&
                !nearLast(candidate)) {
                spot = candidate;
                break;
            }
    }
    real_input::Click(window, spot);
}

// Gives the dialog the keyboard, as a person would, before keys are typed.
inline void Focus(wxDialog& dialog) { ASSERT_TRUE(real_input::Activate(&dialog)); }

}  // namespace explorer_ui_test
