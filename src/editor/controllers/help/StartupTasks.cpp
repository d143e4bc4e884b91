#include "editor/controllers/help/StartupTasks.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/window.h>

#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/help/UpdateCheck.h"
#include "editor/documents/DocumentRoad.h"
#include "platform/UserFolders.h"

namespace sw {

namespace {

// An automatic check waits this long after the last one.
constexpr std::time_t kUpdateCheckIntervalSeconds = 86400;

std::function<void()>& StartupTasksOverListener()
{
    static std::function<void()> listener;
    return listener;
}

std::function<void()>& SampleIconInstaller()
{
    static std::function<void()> installer;
    return installer;
}

wxString PagePath(const wxString& folder, const wxString& name) { return folder + wxS("/") + name; }

void RemovePage(const wxString& path)
{
    if (wxFileExists(path) && !wxRemoveFile(path))
        wxLogError(_("Could not delete the What's New page %s."), path);
}

void MovePage(const wxString& from, const wxString& to)
{
    RemovePage(to);
    if (!wxRenameFile(from, to, false))
        wxLogError(_("Could not move the What's New page %s."), from);
}

std::optional<std::time_t> ReadStoredTime(const SettingsStore* store, const char* key)
{
    std::string text;
    std::time_t time = 0;
    if (!store || !store->ReadText(key, text) || !ParseSettingDateTime(text, time))
        return std::nullopt;
    return time;
}

}  // namespace

bool ParseSettingDateTime(const std::string& text, std::time_t& time)
{
    std::tm parts{};
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &tail) != 6)
        return false;
    if (parts.tm_mon < 1 || parts.tm_mon > 12 || parts.tm_mday < 1 || parts.tm_mday > 31 || parts.tm_hour > 23 ||
        parts.tm_min > 59 || parts.tm_sec > 60)
        return false;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    parts.tm_isdst = -1;
    time = std::mktime(&parts);
    return time != static_cast<std::time_t>(-1);
}

std::string FormatSettingDateTime(std::time_t time)
{
    std::tm parts{};
    localtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

void RotateWhatsNewPages(const wxString& dataFolder)
{
    const wxString prefix = wxS("whatsnewupdate_");
    std::vector<wxString> updates;
    {
        wxDir folder(dataFolder);
        wxString name;
        if (folder.IsOpened())
            for (bool more = folder.GetFirst(&name, prefix + wxS("*.html"), wxDIR_FILES); more;
                 more = folder.GetNext(&name))
                updates.push_back(name);
    }
    for (const wxString& name : updates) {
        const wxString suffix = name.Mid(prefix.length(), name.length() - prefix.length() - 5);
        if (suffix.empty())
            RemovePage(PagePath(dataFolder, name));
        else
            MovePage(PagePath(dataFolder, name), PagePath(dataFolder, wxS("whatsnew_") + suffix + wxS(".html")));
    }
    const wxString update = PagePath(dataFolder, wxS("whatsnewupdate.html"));
    if (wxFileExists(update))
        MovePage(update, PagePath(dataFolder, wxS("whatsnew.html")));
}

StartupTaskOutcome RunStartupTasks(const StartupTaskInputs& inputs)
{
    StartupTaskOutcome outcome;
    bool updateWanted = inputs.autoUpdate && !inputs.launchedForDeepLink;
    RotateWhatsNewPages(inputs.dataFolder);
    const wxFileName english(PagePath(inputs.dataFolder, wxS("whatsnew_en.html")));
    wxDateTime modified;
    if (english.FileExists() && english.GetTimes(nullptr, &modified, nullptr) && modified.IsValid()) {
        const std::time_t ticks = modified.GetTicks();
        const std::time_t seconds = ticks < 0 ? -1 : ticks;
        const std::optional<std::time_t> shown = ReadStoredTime(inputs.store, "Persistent_Options/WhatsNewFileDate");
        if (!shown || *shown != seconds) {
            outcome.showWhatsNew = true;
            updateWanted = false;
        }
    }
    if (updateWanted) {
        const std::optional<std::time_t> last = ReadStoredTime(inputs.store, "Persistent_Options/LastUpdateCheck");
        outcome.checkForUpdates = !last || inputs.now - *last >= kUpdateCheckIntervalSeconds || inputs.now < *last;
    }
    return outcome;
}

void SetStartupTasksOverListener(std::function<void()> listener)
{
    StartupTasksOverListener() = std::move(listener);
}

void NoteStartupTasksOver()
{
    if (StartupTasksOverListener())
        StartupTasksOverListener()();
}

void SetSampleIconInstaller(std::function<void()> installer) { SampleIconInstaller() = std::move(installer); }

void BindStartupTasks(wxWindow& window)
{
    wxWindow* target = &window;
    window.Bind(
        wxEVT_MENU,
        [target](wxCommandEvent&) {
            if (SampleIconInstaller())
                SampleIconInstaller()();
            StartupTaskInputs inputs;
            inputs.dataFolder = wxString::FromUTF8(swplatform::UserDataFolder());
            inputs.store = CurrentSettingsStore();
            inputs.now = std::time(nullptr);
            inputs.launchedForDeepLink = IsLaunchedForDeepLink();
            inputs.autoUpdate = CurrentSettings().updateAutoApplication;
            const StartupTaskOutcome outcome = RunStartupTasks(inputs);
            if (outcome.showWhatsNew)
                wxQueueEvent(target, new wxCommandEvent(wxEVT_MENU, kCommandWhatsNew));
            if (outcome.checkForUpdates) {
                // Start-up's check stays silent when the server cannot be reached.
                // It says when it is over.
                UpdateCheckController::SetAutomaticCheck(true);
                wxQueueEvent(target, new wxCommandEvent(wxEVT_MENU, kCommandCheckForUpdates));
            } else {
                // After What's New, queued before this.
                target->CallAfter([] { NoteStartupTasksOver(); });
            }
        },
        kCommandStartupTasks);
}

}  // namespace sw
