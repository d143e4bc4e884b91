// How the inline session's claim sees the session folder, which the IDE
// prepares and may change at any moment: files are read only when private to
// the user (owner the effective user, nothing for group or others, no
// extended access ACL, checked by path and on the open descriptor), reached
// without a symbolic link anywhere on the path, single-linked and unchanged
// while read; a snapshot of the whole session is taken before a write and
// compared after it.
//
// The readers throw std::runtime_error whose text names the reason; the
// claim catches every one of them and shows the user only its own messages.
#pragma once

#include <cstdint>
#include <string>

#include "common/files/SourceFile.h"
#include "ide/InlineDescriptor.h"

namespace swide {

// The largest exchange file a snapshot reads.
inline constexpr std::uint64_t kExchangeFileLimit = 32ull * 1024 * 1024;

struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

struct InlineSessionSnapshot {
    FolderIdentity folderIdentity;
    sw::DiskBaseline exchange;    // exchange.svg, up to 32 MiB
    sw::DiskBaseline descriptor;  // shapewright-inline.json, up to 4096 bytes
    sw::DiskBaseline lifecycle;   // shapewright-inline-state.json, up to 4096 bytes
};

// The claim's looser layout test: the two fixed names compared ignoring
// ASCII letter case. No disk access.
bool IsInlineExchangePathIgnoringCase(const std::string& path);

// Something is at the path (a link counts; an entry that cannot be examined
// counts as present). Never throws.
bool InlineEntryExists(const std::string& path);

// Throws "Inline session file is not private.", "Unsafe inline session
// file." (a second link, not a regular file, larger than the limit),
// "Inline session changed while read." or "Runtime path contains a symbolic
// link.".
sw::DiskBaseline ReadPrivateSessionFile(const std::string& path, std::uint64_t limit);

// The folder and its parent private; throws "Inline session directories are
// not private.", "Unsafe inline session directory." or the link message.
FolderIdentity CheckPrivateSessionDirectory(const std::string& folder);

// Folder identity and the three files; the descriptor must still describe
// the binding (same session id and host) and the folder must not have been
// replaced meanwhile, else "Inline session descriptor changed.". A missing
// lifecycle file fails the snapshot.
InlineSessionSnapshot SnapshotInlineSession(const InlineSvgContext& binding);

}  // namespace swide
