// Small real folders for the file-operation tests: targets resolved the way
// the Explorer controller resolves them, and a picture of a folder (names,
// sizes, inodes, bytes) to compare before and after an operation.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "explorer/model/ExplorerSource.h"
#include "explorer/model/IconExplorerController.h"
#include "explorer/operations/ExplorerDragPayload.h"

namespace ops_test {

namespace fs = std::filesystem;

// Owns one directory on disk from construction to destruction. Paths handed out by PathOf, Write
// or WriteIcon name files that go away with the object, so it must outlive everything that opens
// them.
class ScratchFolder {
public:
    ScratchFolder()
    {
        char pattern[] = "/tmp/sw-explorer-ops-XXXXXX";
        // mkdtemp writes the chosen suffix over the X's in place, which is why the pattern is a
        // writable array and not a pointer to a literal.
        if (!mkdtemp(pattern))
            ADD_FAILURE() << "mkdtemp failed";
        // Symbolic links are resolved once here, so paths built from this folder compare equal to
        // resolved ones even where /tmp is itself a link.
        m_path = fs::canonical(pattern);
    }
    ~ScratchFolder()
    {
        // With an error_code the removal reports file system errors there instead of throwing, as
        // a throw out of a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    // A copy would be a second owner, and the first of the two to go would delete the folder under
    // the other.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Text() const { return m_path.string(); }
    std::string PathOf(const std::string& name) const { return (m_path / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const
    {
        // The temporary stream is flushed and closed at the end of this statement, so the bytes
        // are on disk before the path is returned. Writing an existing name truncates that file
        // and keeps its inode.
        std::ofstream(m_path / name, std::ios::binary) << text;
        return PathOf(name);
    }
    // The text of an SVG that names itself, so that every file differs.
    std::string WriteIcon(const std::string& name) const
    {
        return Write(name, "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>" + name + "</title></svg>");
    }

private:
    fs::path m_path;
};

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct FileState {
    std::uint64_t size = 0;
    std::uint64_t inode = 0;
    std::string bytes;
    // All three fields count: a file rewritten with the same bytes under a new inode compares as
    // different.
    friend bool operator==(const FileState&, const FileState&) = default;
};
using FolderPicture = std::map<std::string, FileState>;

// Looks at one level only. Entries are keyed by bare file name, so two pictures compare equal
// whatever order the directory was read in.
inline FolderPicture Picture(const std::string& folder)
{
    FolderPicture picture;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // Zeroed first because the result of lstat is not checked: a failed call leaves size,
        // inode and mode 0. A symbolic link is described itself, not its target, and as it is no
        // regular file it gets the "<folder>" text.
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        picture[entry.path().filename().string()] = {static_cast<std::uint64_t>(st.st_size),
                                                     static_cast<std::uint64_t>(st.st_ino),
                                                     S_ISREG(st.st_mode) ? ReadText(entry.path()) : "<folder>"};
    }
    return picture;
}

// Leaves the bytes out, so two pictures that differ in content alone describe the same.
inline std::string Describe(const FolderPicture& picture)
{
    std::ostringstream out;
    for (const auto& [name, state] : picture)
        out << name << " (" << state.size << " bytes, inode " << state.inode << ")\n";
    return out.str();
}

inline sw::IconExplorerSource PinnedSource(const std::string& folder, std::uint64_t generation = 3)
{
    sw::IconExplorerSource source = sw::MakeExplorerSource(folder, generation, {0, 11});
    const sw::IconExplorerPathResolution pinned = sw::PinExplorerSource(source);
    // A non-fatal check: the source is returned even when pinning failed, with the failure already
    // recorded.
    EXPECT_EQ(pinned.status, sw::IconExplorerPathStatus::Resolved) << folder;
    return source;
}

inline sw::IconExplorerResolvedFileOperationTarget FileTarget(const sw::IconExplorerSource& source,
                                                             const std::string& path)
{
    sw::IconExplorerResolvedFileOperationTarget target;
    const sw::IconExplorerEntryResult opened = sw::OpenExplorerFileInSource(source, path, source.generation);
    EXPECT_TRUE(opened.entry.has_value()) << path;
    target.generation = source.generation;
    target.source = source;
    // The expectation above does not stop the function, and reading an empty optional is
    // undefined, so a failed open leaves the target's entry at its default.
    if (opened.entry)
        target.entry = *opened.entry;
    return target;
}

inline sw::IconExplorerResolvedFileOperationTarget FolderTarget(const sw::IconExplorerSource& source,
                                                               const std::string& path)
{
    sw::IconExplorerResolvedFileOperationTarget target;
    const sw::IconExplorerEntryResult made = sw::MakeExplorerFolderEntry(source, path, source.generation);
    EXPECT_TRUE(made.entry.has_value()) << path;
    target.generation = source.generation;
    target.source = source;
    if (made.entry) {
        target.entry = *made.entry;
        // The identity is held twice, inside the entry and on the target itself; a file target
        // leaves the second one unset.
        target.folderIdentity = made.entry->folderIdentity;
    }
    return target;
}

inline std::vector<sw::IconExplorerResolvedFileOperationTarget> FileTargets(const sw::IconExplorerSource& source,
                                                                           const ScratchFolder& folder,
                                                                           const std::vector<std::string>& names)
{
    std::vector<sw::IconExplorerResolvedFileOperationTarget> targets;
    for (const std::string& name : names)
        targets.push_back(FileTarget(source, folder.PathOf(name)));
    return targets;
}

// A drop on the folder as the Explorer page resolves it.
inline sw::IconExplorerDropTarget DropTargetAt(const std::string& folder)
{
    sw::IconExplorerDropTarget target;
    target.kind = 0;
    target.folderPath = folder;
    target.folderKey = sw::MakeExplorerPathKey(folder);
    sw::IconExplorerFolderIdentity identity;
    std::error_code error;
    bool link = false;
    // The identity is filled in only when it could be read; the target is marked resolved either
    // way.
    if (sw::ReadExplorerFolderIdentity(folder, identity, error, link))
        target.folderIdentity = identity;
    target.resolved = true;
    return target;
}

// The private payload of a drag of these files of one folder, each with the
// snapshot taken now.
inline sw::IconExplorerDragPayload PrivateDragOf(const std::string& folder, const std::vector<std::string>& paths)
{
    sw::IconExplorerDragPayload payload;
    payload.sourceFolder = folder;
    payload.sourceFolderKey = sw::MakeExplorerPathKey(folder);
    payload.sourceGeneration = 4;
    payload.senderWindowId = 77;
    // The sender is this very process, so the payload describes a drag that starts and ends in the
    // same program.
    payload.senderProcessId = static_cast<std::uint32_t>(::getpid());
    for (const std::string& path : paths) {
        sw::IconExplorerDragItem item;
        item.snapshot.path = path;
        item.snapshot.key = sw::MakeExplorerPathKey(path);
        std::error_code error;
        EXPECT_TRUE(sw::QueryExplorerFileIdentity(path, item.snapshot.identity, error)) << path;
        payload.items.push_back(item);
    }
    return payload;
}

// The payload another program's plain file list gives.
inline sw::IconExplorerDragPayload FileListDragOf(const std::vector<std::string>& paths)
{
    // No private data is passed, a null pointer with length 0, so the list of paths is all the
    // reader has to go by.
    const sw::IconExplorerInboundPayload inbound = sw::ReadExplorerInboundPayload(nullptr, 0, paths, false, {});
    EXPECT_EQ(inbound.kind, 2);
    return inbound.payload ? *inbound.payload : sw::IconExplorerDragPayload{};
}

}  // namespace ops_test
