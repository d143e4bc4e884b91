// The work of the first turns of the event loop, once the main window is
// shown: the sample icon packs, freshly delivered What's New pages put in
// place, the What's New page once per release, and the daily automatic
// update check. Start-up posts the command once; the choice of the first
// document is the window's construction's, not this.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <functional>

#include <wx/string.h>

class wxWindow;

namespace sw {

class SettingsStore;

struct StartupTaskInputs {
    // The per-user application data folder holding the What's New pages.
    wxString dataFolder;
    // `Persistent_Options/WhatsNewFileDate` and `Persistent_Options/LastUpdateCheck`
    // are read here; none reads nothing (both missing).
    const SettingsStore* store = nullptr;
    std::time_t now = 0;
    bool launchedForDeepLink = false;
    bool autoUpdate = true;
};

struct StartupTaskOutcome {
    bool showWhatsNew = false;
    bool checkForUpdates = false;
};

// Moves "whatsnewupdate[_<language>].html" over "whatsnew[_<language>].html"
// in the folder; a page that cannot be deleted or moved stays for the next
// start, its failure in the error log.
void RotateWhatsNewPages(const wxString& dataFolder);

// Rotates the pages, then decides: What's New when the English page's time
// in whole seconds differs from the stored one (or none is stored), and
// otherwise, when wanted, the update check once a day.
StartupTaskOutcome RunStartupTasks(const StartupTaskInputs& inputs);

// Date-times in the settings: local time as "%Y-%m-%dT%H:%M:%S".
bool ParseSettingDateTime(const std::string& text, std::time_t& time);
std::string FormatSettingDateTime(std::time_t time);

// Copies the sample icon packs; installed by the application at start-up
// (none: nothing to install).
void SetSampleIconInstaller(std::function<void()> installer);

// Binds the start-up command to the window: the packs, then the decision,
// posting What's New or Check For Updates to the window.
void BindStartupTasks(wxWindow& window);

// Called once the start-up work is over: the decision made, What's New
// shown when it was due, and the automatic update check (with its progress
// window) ended when one was made. None: nobody is told.
void SetStartupTasksOverListener(std::function<void()> listener);
void NoteStartupTasksOver();

}  // namespace sw
