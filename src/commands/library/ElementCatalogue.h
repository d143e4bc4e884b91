// The Element Library: a folder of small SVG shapes, one sub-folder per
// group, each group's "line" sub-folder holding the outline variants. This
// reads it into groups of entries, names and identifies the entries, and
// keeps the last scan for the popup and the insertion. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace sw {

// One Element Library entry, copied by value into tiles and insertions.
struct SwPredefinedElement {
    std::string id;          // MakeElementId(group, file name); not unique
    std::string name;        // MakeElementDisplayName(file name)
    std::string group;       // the group folder's name
    std::string fileName;    // with its extension
    std::string filledPath;  // group folder + "/" + file name
    std::string linePath;    // the line file when it exists, else empty
    bool hasLineVariant = false;
};

struct PredefinedElementGroup {
    std::string name;
    std::string folderPath;
    std::vector<SwPredefinedElement> elements;
};

// The folder "Element Library" in the editor's data folder (no trailing
// separator), created when missing; a failure to create it is ignored.
std::string GetElementLibraryFolder();

// The catalogue, scanned first when `rescan` is true or on the first call.
// A rescan replaces the entries: keep copies, not references, across one.
const std::vector<PredefinedElementGroup>& GetPredefinedElementGroups(bool rescan);

// A fresh scan of `root` (by default GetElementLibraryFolder()).
std::vector<PredefinedElementGroup> ScanElementLibrary();
std::vector<PredefinedElementGroup> ScanElementLibrary(const std::string& root);

// Sub-folders (not hidden, not "line" in any case) and ".svg" files (any
// case, not hidden) of a folder, sorted ignoring case and then by code.
std::vector<std::string> ListElementGroupFolders(const std::string& folder);
std::vector<std::string> ListElementSvgFiles(const std::string& folder);

// "arrow-left_small.svg" gives "Arrow Left Small"; a name that would be empty
// gives the whole file name.
std::string MakeElementDisplayName(const std::string& file);
// "Letters Numbers" and "letter-upper-a.svg" give
// "letters-numbers-letter-upper-a"; empty gives "element".
std::string MakeElementId(const std::string& group, const std::string& file);

std::string EnsureTrailingPathSeparator(const std::string& path);

// An empty query matches; otherwise the lower-cased name or file name holds
// the lower-cased query (nothing is trimmed).
bool MatchesElementSearch(const std::string& name, const std::string& fileName, const std::string& query);

}  // namespace sw
