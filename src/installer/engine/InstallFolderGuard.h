// Holds every level of the installation folder's path open (path-only
// descriptors reached without following links) for the whole run, so that a
// folder swapped in underneath the installer is noticed: Verify compares each
// level's path with the held folder by device and inode. A level that is a
// link the person made to a folder of theirs (see JudgeLevel) is held as the
// folder it leads to, and the folder's path must still lead there.
#pragma once

#include <string>
#include <vector>

#include "installer/engine/InstallerText.h"
#include "platform/FileIo.h"

namespace swinstall {

class InstallFolderGuard {
public:
    // Opens "/" and each level down to `folder` (which must exist). False
    // with `error` naming the level and the errno.
    bool Hold(const std::string& folder, InstallerNote& error);
    // True while every level's path still leads to the held folder.
    bool Verify(InstallerNote& error) const;
    void Release();

private:
    struct Level {
        std::string path;
        swplatform::ScopedFileHandle handle;
        swplatform::FileIdentity identity;
    };
    std::vector<Level> m_levels;
    std::string m_requested;
    std::string m_resolved;
};

}  // namespace swinstall
