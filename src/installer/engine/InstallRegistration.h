// What makes the installed suite known to this user's desktop: menu entries
// in a "Quorvel Software" submenu, "Open with" for SVG and the shapewright://
// scheme, the MIME types of palettes, styles and packs, the icon, links in
// ~/.local/bin, the optional desktop shortcut and thumbnailer, the editor's
// language. Every step is tried; a failed one is listed, the others go on,
// and what each step found before it wrote is kept so that a run that fails
// can put the desktop back as it was.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/files/DesktopFiles.h"
#include "installer/engine/InstallManifest.h"
#include "installer/engine/InstallerText.h"
#include "platform/ProcessTimeout.h"

namespace swinstall {

class InstallJournal;

struct RegistrationInput {
    std::string installDir;   // no final "/"
    std::string dataHome;     // $XDG_DATA_HOME
    std::string configHome;   // $XDG_CONFIG_HOME
    std::string cacheHome;    // $XDG_CACHE_HOME
    std::string binDir;       // ~/.local/bin
    std::string desktopDir;   // empty: no desktop shortcut
    bool registerThumbnailer = false;
    // The thumbnailer program and its time-out (tests put a hanging program
    // here); empty means installDir + "/shapewright-thumbnailer".
    std::string thumbnailerProgram;
    int thumbnailerTimeoutMs = 30000;
    int languageCode = 177;
    // The person chose the language (the wizard's list): it is written into
    // the editor's settings whatever they held. Without a choice it is
    // written only where the editor has no settings yet.
    bool languageChosen = false;
    std::string helpAddress = "https://www.quorvel.example/shapewright/help/";
    // The names earlier runs wrote (their digests as written; empty: ours
    // whatever it holds) and what of the person's they kept aside.
    std::vector<EntryState> known;
    std::vector<PriorState> keptAside;
    // Told of each name and of what is kept aside before it is written.
    InstallJournal* journal = nullptr;
};

struct RegistrationResult {
    // Files made here, for the record (the uninstaller removes them).
    std::vector<std::string> entries;
    // Folders made here, outermost first.
    std::vector<std::string> folders;
    // One line per failed step, naming the step, the path or program, and
    // the errno or exit value.
    std::vector<std::string> failures;
    bool thumbnailerRegistered = false;

    // What was at each path before a step wrote there, in the order met.
    using Prior = PriorState;
    std::vector<Prior> prior;
    // The names written, with the digest of what was written.
    std::vector<EntryState> entryStates;
    // The person's files and links at names written: the uninstaller puts
    // them back (those the earlier runs kept aside are among them).
    std::vector<PriorState> keptAside;
    // Names of ours the person changed since: left as they are, no longer
    // ours.
    std::vector<std::string> changed;
    // The lines written into the desktop's list of default programs, each
    // with the line it replaced (journalled before it was written).
    std::vector<sw::DesktopListLine> listLines;
    // What the run could not do that leaves nothing undone (a list kept in
    // a store nobody may write): told, not a failure.
    std::vector<InstallerNote> notes;
};

RegistrationResult RegisterInstallation(const RegistrationInput& input);

// Puts back what the registration found (files, links, the desktop's list
// of default programs, the editor's settings), removes the folders it made
// and runs the desktop databases again; what cannot be put back is listed.
void UndoRegistration(const RegistrationInput& input, const RegistrationResult& result,
                      std::vector<std::string>& failures);

// The names the registration writes (the thumbnailer's entry and the
// desktop's list of default programs among them); false with `why` naming
// the first that holds something other than a file or a link (a folder),
// which the installation cannot set aside; nothing is written.
bool CheckRegistrationNames(const RegistrationInput& input, InstallerNote& why);

// Writes `bytes` to the file at `path`, or, where a link the person made is
// at `path`, to the file it leads to (judged as a folder link is), so that
// the link stays (the desktop files' one writer, sw::WriteDesktopFileThroughLink).
// A file that is there keeps its mode unless `setMode`; `mode` is that of a
// file made. 0 or the errno value; `why` says what is wrong with a link it
// refuses. Writes nothing when the file already holds the bytes.
// With `keepOldText`, a file of several names (a hard link of the
// person's) is written in place, keeping its identity, once `keepOldText`
// has put its old text where a later run repairs a torn write from
// (RepairInPlaceWrite); without it, such a file is replaced whole.
using KeepOldText = std::function<bool(const std::string& file, const std::string& before, const std::string& after)>;
int WriteThroughLink(const std::string& path, const std::string& bytes, unsigned mode, const std::string& point,
                     InstallerNote& why, bool setMode = false, const KeepOldText& keepOldText = {});

// What is at `path` now, as RegistrationResult::Prior keeps it.
RegistrationResult::Prior CaptureState(const std::string& path);
// Puts it back; 0 or the errno value.
int RestoreState(const RegistrationResult::Prior& prior);

// The editor's settings text with Options/ApplicationLanguage set to
// `code`, everything else kept.
std::string WithApplicationLanguage(const std::string& settings, int code);

// Where every program the installer and the uninstaller run runs: with the
// folders they resolved (so that a relative XDG value of the caller's, which
// they ignore, is not read by the program against its working folder), in
// the installation folder, or in "/" once that is gone.
swplatform::ChildSetting ChildPlaces(const std::string& installDir, const std::string& dataHome,
                                     const std::string& configHome, const std::string& cacheHome);

// Runs the desktop databases again over the user's folders (after the
// uninstaller removed our files), the programs run at `child`; failures as
// above.
void RefreshDesktopDatabases(const std::string& dataHome, const swplatform::ChildSetting& child,
                             std::vector<std::string>& failures);
// The same, each failure as a note a window can translate.
void RefreshDesktopDatabases(const std::string& dataHome, const swplatform::ChildSetting& child,
                             std::vector<InstallerNote>& failures);

// The editor's language code for a LANG value ("fr_FR.UTF-8" gives 302;
// "sr_RS@latin" the Latin Serbian code); 177 (English) without a row.
int EditorLanguageCodeForLocale(const std::string& lang);

// The desktop file names of the entries, shared with the uninstaller.
inline constexpr const char* kEditorEntryName = "shapewright.desktop";

}  // namespace swinstall
