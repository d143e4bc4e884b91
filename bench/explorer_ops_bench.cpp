// Times the Explorer's multi-file transactions on a folder it generates:
// batch rename, delete and paste (into a second folder) of N files (1,000 by
// default) with the default steps, encoding and decoding a payload of 10,000
// items, and, as the peer in the same run, a bare loop of the same renames
// with a folder flush after each (renameat2 without replace, then fsync of
// the folder).
//
//   explorer_ops_bench [--files N] [--folder DIR]
//
// The folder (default: a fresh one under /tmp) is emptied first; the paste
// goes into DIR-paste beside it. Last line: "rename R s, delete D s, paste
// P s, payload E ms, peer Q s, rename/peer X, delete/peer Y, paste/peer Z".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "explorer/model/ExplorerSource.h"
#include "explorer/operations/ExplorerCopyTransactions.h"
#include "explorer/operations/ExplorerDragPayload.h"
#include "explorer/operations/ExplorerFileTransactions.h"
#include "platform/FileIo.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Reads the steady clock, so a change of the system time during a run cannot distort a result. The
// cast to a double-based duration keeps fractions: 250 ms comes back as 0.25.
double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Leaves the folder holding exactly file-0.svg to file-(count-1).svg, each with its own number as
// title, whatever was there before. PeerRenames builds its names from this pattern, and the paste
// check relies on the exact count.
void Fill(const fs::path& folder, std::size_t count)
{
    // A failed removal is not reported here, whereas create_directories has no error argument and
    // throws if the folder cannot be made.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    for (std::size_t i = 0; i < count; ++i)
        std::ofstream(folder / ("file-" + std::to_string(i) + ".svg"))
            << "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>" << i << "</title></svg>";
}

// Lists the folder afresh on each call and turns its .svg files into transaction targets, so the
// delete finds the renamed files without knowing their new names. The source, the opened entry and
// the target all carry the same generation. A folder that cannot be pinned or a file that cannot
// be opened ends the program, so no transaction runs on a partial set.
std::vector<sw::IconExplorerResolvedFileOperationTarget> Targets(const std::string& folder, std::uint64_t generation)
{
    sw::IconExplorerSource source = sw::MakeExplorerSource(folder, generation, {0, 1});
    if (sw::PinExplorerSource(source).status != sw::IconExplorerPathStatus::Resolved) {
        std::fprintf(stderr, "cannot pin %s\n", folder.c_str());
        std::exit(1);
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".svg")
            files.push_back(entry.path());
    // Directory order is unspecified; sorting gives every run the same order. It is by text, not
    // number: file-10.svg comes before file-2.svg.
    std::sort(files.begin(), files.end());
    std::vector<sw::IconExplorerResolvedFileOperationTarget> targets;
    for (const fs::path& file : files) {
        const sw::IconExplorerEntryResult opened = sw::OpenExplorerFileInSource(source, file.string(), generation);
        if (!opened.entry) {
            std::fprintf(stderr, "cannot open %s\n", file.c_str());
            std::exit(1);
        }
        targets.push_back({generation, source, *opened.entry, std::nullopt});
    }
    return targets;
}

// Needs a folder just filled by Fill with the same count, since it renames file-i.svg to
// peer-i.svg by constructed name. The renamed files stay behind and become the sources of the
// paste.
double PeerRenames(const fs::path& folder, std::size_t count)
{
    swplatform::ScopedFileHandle held;
    if (swplatform::OpenFolderPathWithoutLinks(folder, held)) {
        std::fprintf(stderr, "cannot hold %s\n", folder.c_str());
        std::exit(1);
    }
    // The folder is already open here, so only the renames and flushes are timed.
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string from = "file-" + std::to_string(i) + ".svg";
        const std::string to = "peer-" + std::to_string(i) + ".svg";
        // Both calls yield a true value on failure. The rename comes first, and the flush runs
        // only if it succeeded, so each pass flushes its own rename.
        if (swplatform::RenameNoReplaceBetween(held, from, held, to) || swplatform::SyncFolder(held)) {
            std::fprintf(stderr, "peer rename failed\n");
            std::exit(1);
        }
    }
    return SecondsSince(start);
}

}  // namespace

int main(int argc, char** argv)
{
    std::size_t count = 1000;
    std::string folderArg;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value fails this test, falls through to the usage text
        // and ends with code 2.
        if (arg == "--files" && i + 1 < argc)
            count = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--folder" && i + 1 < argc)
            folderArg = argv[++i];
        else {
            std::fprintf(stderr, "usage: explorer_ops_bench [--files N] [--folder DIR]\n");
            return 2;
        }
    }
    // Text that is not a number is caught here too: strtoull turns "abc" into 0.
    if (count < 2) {
        std::fprintf(stderr, "--files needs at least 2\n");
        return 2;
    }
    fs::path folder = folderArg;
    if (folder.empty()) {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/sw-explorer-ops-bench-XXXXXX";
        if (!mkdtemp(pattern))
            return 1;
        folder = pattern;
    }
    // Resolves links and relative parts, and accepts a folder that does not exist yet, which Fill
    // then creates.
    folder = fs::weakly_canonical(folder);

    Fill(folder, count);
    // The clock starts before Targets runs, so the rename time includes listing, pinning and
    // opening the files as well as the transaction. The delete below is timed the same way.
    Clock::time_point start = Clock::now();
    const sw::IconExplorerBatchRenameResult renamed =
        sw::BatchRenameExplorerFiles(Targets(folder.string(), 1), {"icon", true, true}, {});
    const double renameSeconds = SecondsSince(start);
    if (renamed.status != sw::IconExplorerFileOperationStatus::Completed) {
        std::fprintf(stderr, "batch rename ended with status %d\n", static_cast<int>(renamed.status));
        return 1;
    }

    start = Clock::now();
    const sw::IconExplorerDeleteFilesResult deleted = sw::DeleteExplorerFiles(Targets(folder.string(), 2), {});
    const double deleteSeconds = SecondsSince(start);
    if (deleted.status != sw::IconExplorerFileOperationStatus::Completed) {
        std::fprintf(stderr, "delete ended with status %d\n", static_cast<int>(deleted.status));
        return 1;
    }

    // The delete has taken the first set of files, so the peer needs a new one of the same size.
    Fill(folder, count);
    const double peerSeconds = PeerRenames(folder, count);

    const fs::path pasteFolder = folder.string() + "-paste";
    std::error_code ignoredPaste;
    fs::remove_all(pasteFolder, ignoredPaste);
    fs::create_directories(pasteFolder);
    // Holds the peer-i.svg files left by PeerRenames. The list is built and sorted before the
    // clock starts, so the paste time covers the transaction alone.
    std::vector<std::string> sources;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        sources.push_back(entry.path().string());
    std::sort(sources.begin(), sources.end());
    start = Clock::now();
    const sw::IconExplorerCopyMoveResult pasted = sw::PasteExplorerFiles(pasteFolder.string(), sources, false, {});
    const double pasteSeconds = SecondsSince(start);
    // The folder held exactly count files, so a paste that commits fewer is refused even if its
    // status is Completed.
    if (pasted.status != sw::IconExplorerFileOperationStatus::Completed || pasted.committedCount != count) {
        std::fprintf(stderr, "paste ended with status %d\n", static_cast<int>(pasted.status));
        return 1;
    }

    sw::IconExplorerDragPayload payload;
    payload.sourceFolder = "/srv/icons";
    payload.sourceFolderKey = "/srv/icons";
    payload.sourceGeneration = 1;
    payload.senderWindowId = sw::MakeExplorerSenderWindowId();
    payload.senderProcessId = static_cast<std::uint32_t>(::getpid());
    // Fills the payload to the item limit. The paths are only text and need no files on disk; path
    // and identity differ from item to item, as with i = 5: icon-5.svg with 1005 and 9005.
    for (std::size_t i = 0; i < sw::kExplorerDragMaxItems; ++i) {
        sw::IconExplorerDragItem item;
        item.snapshot.path = "/srv/icons/icon-" + std::to_string(i) + ".svg";
        item.snapshot.key = item.snapshot.path;
        item.snapshot.identity = {1000 + i, 123456789, sw::IconExplorerFileIdPair{64769, 9000 + i}};
        payload.items.push_back(item);
    }
    start = Clock::now();
    const std::vector<std::uint8_t> blob = sw::EncodeExplorerDragPayload(payload);
    const auto decoded = sw::DecodeExplorerDragPayload(blob.data(), blob.size());
    const double payloadMs = SecondsSince(start) * 1000.0;
    // Compares the presence of a result and the number of items, not their contents.
    if (!decoded || decoded->items.size() != payload.items.size()) {
        std::fprintf(stderr, "payload did not round-trip\n");
        return 1;
    }

    std::error_code ignored;
    // Only a folder made by this run is removed; one named with --folder stays. The paste folder
    // goes in both cases.
    if (folderArg.empty())
        fs::remove_all(folder, ignored);
    fs::remove_all(pasteFolder, ignored);
    std::printf("%zu files in %s\n", count, folder.c_str());
    // Each ratio divides by the peer's time from this run: a rename of 0.9 s against a peer of 0.6
    // s prints 1.50, and values below 1 mean faster than the bare loop.
    std::printf("rename %.3f s, delete %.3f s, paste %.3f s, payload %.1f ms, peer %.3f s, rename/peer %.2f, "
                "delete/peer %.2f, paste/peer %.2f\n",
                renameSeconds, deleteSeconds, pasteSeconds, payloadMs, peerSeconds, renameSeconds / peerSeconds,
                deleteSeconds / peerSeconds, pasteSeconds / peerSeconds);
    return 0;
}
