// Small folders on the real file system for the Explorer model's tests, and
// the scan run the way the Explorer runs it.
#pragma once

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "explorer/model/ExplorerFolderScanner.h"
#include "explorer/model/ExplorerSource.h"
#include "platform/ProcessSpawn.h"

namespace explorer_test {

namespace fs = std::filesystem;

// A fresh folder under /tmp, its path free of links, removed at the end.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/sw-explorer-XXXXXX";
        if (!mkdtemp(pattern))
            ADD_FAILURE() << "mkdtemp failed";
        // Resolves links such as a linked /tmp, so Text() can be compared with paths the code
        // under test has resolved.
        m_path = fs::canonical(pattern);
    }
    ~TempFolder()
    {
        // The overloads taking an error code keep failures here from throwing, which in a
        // destructor would end the program.
        std::error_code ignored;
        // Folders made unreadable by a test must be opened again to go.
        for (auto it = fs::recursive_directory_iterator(m_path, fs::directory_options::skip_permission_denied, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow,
                            ignored);
        fs::remove_all(m_path, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& Path() const { return m_path; }
    std::string Text() const { return m_path.string(); }
    // Replaces a file that already has the name. The temporary stream closes at the end of its
    // statement, so the text is written out before the path is returned.
    fs::path Write(const std::string& name, const std::string& text = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>") const
    {
        const fs::path file = m_path / name;
        std::ofstream(file) << text;
        return file;
    }

private:
    fs::path m_path;
};

// A source for the folder, made and checked as the workspace would.
inline sw::IconExplorerSource RequestedSource(const std::string& folder, std::uint64_t generation = 1,
                                              std::uint64_t token = 7)
{
    return sw::MakeExplorerSource(folder, generation, {0, token});
}

// Returns the very source it handed to PinExplorerSource; the resolution is only checked. The
// check does not stop the test, so a caller still gets a source after a failure.
inline sw::IconExplorerSource PinnedSource(const std::string& folder, std::uint64_t generation = 1)
{
    sw::IconExplorerSource source = RequestedSource(folder, generation);
    const sw::IconExplorerPathResolution pinned = sw::PinExplorerSource(source);
    EXPECT_EQ(pinned.status, sw::IconExplorerPathStatus::Resolved) << folder;
    return source;
}

struct ScanRun {
    std::vector<sw::IconExplorerScanBatch> batches;
    sw::IconExplorerScanOutcome outcome;

    // Joins the batches in the order they were delivered, so the scan's order can be checked too.
    std::vector<sw::IconExplorerEntry> Entries() const
    {
        std::vector<sw::IconExplorerEntry> all;
        for (const sw::IconExplorerScanBatch& batch : batches)
            all.insert(all.end(), batch.entries.begin(), batch.entries.end());
        return all;
    }
    // Keeps only SVG files, leaving out folders. As a set it hides order and repeats; use
    // Entries() when those matter.
    std::set<std::string> FileNames() const
    {
        std::set<std::string> names;
        for (const sw::IconExplorerEntry& entry : Entries())
            if (entry.kind == sw::IconExplorerEntryKind::SvgFile)
                names.insert(entry.name);
        return names;
    }
};

// Scans a source that was requested but not pinned beforehand. The cancel flag is never set, so
// the scan is free to reach its end.
inline ScanRun ScanFolder(const std::string& folder, std::uint64_t batchSize = 256)
{
    ScanRun run;
    std::atomic<bool> cancel{false};
    sw::IconExplorerScanRequest request{RequestedSource(folder), batchSize};
    run.outcome = sw::IconExplorerFolderScanner().Scan(request, cancel, [&](const sw::IconExplorerScanBatch& batch) {
        run.batches.push_back(batch);
        return true;
    });
    return run;
}

// The names `find D -maxdepth 1 -type f -iname '?*.svg'` prints.
inline std::set<std::string> FindSvgNames(const fs::path& folder, const fs::path& scratch)
{
    // The output name does not match the pattern, so it would not be counted even if scratch were
    // the folder listed.
    const fs::path output = scratch / "find.out";
    // The doubled backslash passes \n on as two characters, which find itself turns into a line
    // end.
    const swplatform::ProgramEnd end = swplatform::RunProgramAndWait(
        {"find", folder.string(), "-maxdepth", "1", "-type", "f", "-iname", "?*.svg", "-printf", "%f\\n"},
        output.string());
    EXPECT_TRUE(end.started && end.exitCode == 0);
    std::set<std::string> names;
    std::ifstream in(output);
    // Reads one name per line, so a name containing a line feed would come out as two.
    for (std::string line; std::getline(in, line);)
        names.insert(line);
    return names;
}

}  // namespace explorer_test
