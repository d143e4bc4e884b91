// The record of an installation, $XDG_DATA_HOME/Shapewright/installation.json:
// every file written in copy order with its SHA-256, the desktop files made
// for it, the folders it created, so that a later run replaces only what is
// unchanged and the uninstaller removes only what is ours.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "common/files/DesktopFiles.h"
#include "installer/engine/InstallCopy.h"
#include "installer/engine/SampleIcons.h"

namespace swinstall {

// A file of the user's that the installation added to (the desktop's list
// of default programs): its text before, and the digest of the text the
// installation left, so that the uninstaller puts back the first while the
// file still holds the second; and once the person changed it, each line
// the installation wrote, with the line it replaced, put back line by line.
// Records of earlier versions keep neither the lines (they are found again
// from `before`), nor the mode, nor the link.
struct UserFileEdit {
    UserFileEdit() = default;
    UserFileEdit(std::string path_, std::string before_, std::string afterSha256_)
        : path(std::move(path_)), before(std::move(before_)), afterSha256(std::move(afterSha256_)) {}

    std::string path;
    std::string before;
    std::string afterSha256;
    std::vector<sw::DesktopListLine> lines;
    // The file's mode before (of the file a link leads to).
    bool hasMode = false;
    unsigned mode = 0644;
    // The name was a link of the person's: its target as written.
    std::string linkTarget;
};

// The lines an edit wrote: those it keeps, or, for a record that kept none,
// the scheme's line as the installation wrote it over `before`.
std::vector<sw::DesktopListLine> LinesOfEdit(const UserFileEdit& edit);

// Adds lines written later to those of an edit: a key written again (the
// person had set it otherwise meanwhile) now puts back what they had set
// last.
void MergeListLines(std::vector<sw::DesktopListLine>& lines, const std::vector<sw::DesktopListLine>& later);

// What was at a name before an installation wrote there: nothing, a file
// (its bytes and mode) or a link (its target as written).
struct PriorState {
    std::string path;
    enum class Kind { Absent, File, Link } kind = Kind::Absent;
    std::string bytes;
    unsigned mode = 0644;
};

// A name the installation wrote (entry, link, menu file, MIME package,
// icon) with the digest of what it wrote (EntryDigest), so that one the
// person changed since is told apart from ours.
struct EntryState {
    std::string path;
    std::string digest;
};

// The digest EntryState keeps of what is at a path now: a file's SHA-256,
// "link:" and the SHA-256 of a link's target; empty for anything else.
std::string EntryDigest(const std::string& path);

struct InstallManifest {
    std::string installDir;
    std::string dataDir;
    std::vector<RecordedFile> files;
    // Menu entries, links, MIME package, icon: removed by the uninstaller
    // (written by the installer whole, so no digest is kept).
    std::vector<std::string> entries;
    // Folders the installations created, outermost first.
    std::vector<std::string> folders;
    std::vector<UserFileEdit> edits;
    // Caches the desktop's tools made for the installation in folders of
    // the user's that had none: removed once the databases are run again.
    std::vector<std::string> caches;
    bool thumbnailerRegistered = false;
    // The sample icons as the installations shipped them, so that a later
    // one replaces only those still unchanged.
    std::vector<ShippedSample> samples;
    // Folders the home did not have before the first installation that the
    // installed programs make as they run (the cache folder): removed by the
    // uninstaller once empty. One the home had stays, empty or not.
    std::vector<std::string> laterFolders;
    // The digests of the entries as written (records of earlier versions
    // have none: such an entry is ours whatever it holds).
    std::vector<EntryState> entryStates;
    // The person's files and links that were at names the installation
    // took: put back when the uninstaller removes ours.
    std::vector<PriorState> keptAside;
};

// Any bytes as text the record and the journals can hold, and back: text
// that is UTF-8 and does not begin with "bytes:" stays as it is; other text
// becomes "bytes:" with every byte outside printable ASCII, and "%", as
// %XX. So a name that is not UTF-8 is named by itself alone.
std::string RecordText(const std::string& bytes);
bool FromRecordText(const std::string& text, std::string& bytes);

// A line written into a list, as the record and the journal write it.
nlohmann::json ListLineToJson(const sw::DesktopListLine& line);
bool ListLineFromJson(const nlohmann::json& value, sw::DesktopListLine& line);

// A PriorState as the record and the journal write it.
nlohmann::json PriorToJson(const PriorState& prior);
bool PriorFromJson(const nlohmann::json& value, PriorState& prior);

std::string ManifestToJson(const InstallManifest& manifest);
// False with `error` naming what is wrong when the text is no manifest.
bool ManifestFromJson(const std::string& text, InstallManifest& manifest, std::string& error);

}  // namespace swinstall
