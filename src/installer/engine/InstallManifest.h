// The record of an installation, $XDG_DATA_HOME/Shapewright/installation.json:
// every file written in copy order with its SHA-256, the desktop files made
// for it, the folders it created, so that a later run replaces only what is
// unchanged and the uninstaller removes only what is ours.
#pragma once

#include <string>
#include <vector>

#include "installer/engine/InstallCopy.h"
#include "installer/engine/SampleIcons.h"

namespace swinstall {

// A file of the user's that the installation added to (the desktop's list
// of default programs): its text before, and the digest of the text the
// installation left, so that the uninstaller puts back the first while the
// file still holds the second.
struct UserFileEdit {
    std::string path;
    std::string before;
    std::string afterSha256;
};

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
};

std::string ManifestToJson(const InstallManifest& manifest);
// False with `error` naming what is wrong when the text is no manifest.
bool ManifestFromJson(const std::string& text, InstallManifest& manifest, std::string& error);

}  // namespace swinstall
