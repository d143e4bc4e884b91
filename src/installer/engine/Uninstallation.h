// The removal of an installation, as UnInstall runs it and as the next
// Install finishes it when an uninstaller was killed half-way.
//
// Before it removes anything the uninstaller writes down its whole plan (the
// installation record with what killed installations had begun, and the
// state of the user's folders it must leave) in a journal outside every
// folder it removes; it takes the journal away only when it is done. Every
// step can be taken again: a rerun of the uninstaller, or the next Install
// before it looks at what the home holds, finds the journal and carries out
// the rest, so that no folder or line of the installation stays behind
// where no later run would know it as ours.
#pragma once

#include <string>
#include <vector>

#include "installer/engine/InstallerText.h"

namespace swinstall {

// What the uninstaller leaves on purpose, and why.
enum class UninstallStay { Changed, Settings, SampleIcons, DataFolder };
struct UninstallStayItem {
    std::string path;
    UninstallStay why;
};

// The user's folders, absolute without a final "/".
struct UninstallPlaces {
    std::string home, dataHome, configHome, cacheHome;
};

// From HOME and the XDG variables; dataHome is empty when no data folder is
// known.
UninstallPlaces UninstallPlacesFromEnvironment();

// The journal's name, in the data home when the uninstallation does not
// remove that folder, else in the home folder.
inline constexpr const char* kUninstallJournalName = ".shapewright-uninstall.journal";

struct UninstallOutcome {
    // 0 removed; 1 something could not be removed, or nothing was (another
    // run, a running editor); 2 no installation record.
    int code = 0;
    // One line each: what could not be removed, and why; standard error
    // and the quiet run write their English, the window translates them.
    std::vector<InstallerNote> failures;
    std::vector<UninstallStayItem> stays;
    // What was done on the way, for standard error ("... was changed and
    // stays").
    std::vector<std::string> notes;
    // Refused before anything was removed (another run, a running editor).
    bool removedNothing = false;
    // Something failed: the journal that keeps what is left for a later
    // run (KeptPlanNote says so); empty otherwise.
    std::string keptPlan;
};

// "what could not be done is kept in ...; ... run the uninstaller again".
InstallerNote KeptPlanNote(const std::string& journal);

// Removes the installation the record names, or finishes the one a killed
// run left in its journal.
// Another installer or uninstaller at work in the home is waited for up to
// `lockWaitMs`, then the run is refused (code 1) naming it.
UninstallOutcome RunUninstall(const UninstallPlaces& places, int lockWaitMs = 30000);

// Finishes an uninstallation that was killed: false when no journal of one
// is there (nothing is done then).
bool FinishInterruptedUninstall(const UninstallPlaces& places, UninstallOutcome& outcome);

}  // namespace swinstall
