/*
 * Turns a directory tree on disk into a cached list of groups and entries.
 * GetPredefinedElementGroups runs ScanElementLibrary when asked to or when nothing has been loaded
 * yet; the scan lists the group folders, then the SVG files in each, and derives an id, a display
 * name and the paths for each file. Both listings go through ListFolder, which turns file system
 * errors into short or empty lists, so callers see fewer entries and no error. The cached result
 * lives in function-local statics without a lock.
 */
#include "commands/library/ElementCatalogue.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <wx/string.h>

#include "platform/UserFolders.h"

namespace sw {

namespace {

namespace fs = std::filesystem;

// Ignoring case alone would leave "Arrow.svg" and "arrow.svg" equal and their order up to
// std::sort, which is not stable. The byte comparison then puts "Arrow.svg" first, since 'A' is 65
// and 'a' is 97.
bool NameLess(const std::string& a, const std::string& b)
{
    const int folded = wxString::FromUTF8(a).CmpNoCase(wxString::FromUTF8(b));
    if (folded != 0)
        return folded < 0;
    return a < b;
}

enum class Listing { Folders, SvgFiles };

std::vector<std::string> ListFolder(const std::string& folder, Listing what)
{
    std::vector<std::string> names;
    std::error_code error;
    // A missing folder gives an empty list.
    if (!fs::is_directory(folder, error))
        return names;
    // The error_code forms keep the iterator from throwing. An error while reading ends the loop,
    // and the names gathered so far are still sorted and returned.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        // Kept apart from `error`, which ends the loop: an entry whose type cannot be read is only
        // skipped.
        std::error_code kindError;
        if (what == Listing::Folders) {
            if (it->is_directory(kindError) && !wxString::FromUTF8(name).IsSameAs(wxS("line"), false))
                names.push_back(name);
        } else if (it->is_regular_file(kindError)) {
            const std::string extension = fs::path(name).extension().string();
            if (wxString::FromUTF8(extension).IsSameAs(wxS(".svg"), false))
                names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end(), NameLess);
    return names;
}

// Built on first use, so a static initialiser elsewhere cannot reach it before it is constructed.
std::vector<PredefinedElementGroup>& Catalogue()
{
    static std::vector<PredefinedElementGroup> groups;
    return groups;
}

bool& CatalogueLoaded()
{
    static bool loaded = false;
    return loaded;
}

}  // namespace

// An empty path stays empty: a separator would turn a relative name joined to it into one under
// the file system root.
std::string EnsureTrailingPathSeparator(const std::string& path)
{
    if (path.empty() || path.back() == '/')
        return path;
    return path + '/';
}

std::string GetElementLibraryFolder()
{
    const std::string path = EnsureTrailingPathSeparator(swplatform::UserDataFolder()) + "Element Library";
    std::error_code ignored;
    fs::create_directories(path, ignored);
    return path;
}

std::vector<std::string> ListElementGroupFolders(const std::string& folder)
{
    return ListFolder(folder, Listing::Folders);
}

std::vector<std::string> ListElementSvgFiles(const std::string& folder)
{
    return ListFolder(folder, Listing::SvgFiles);
}

std::vector<PredefinedElementGroup> ScanElementLibrary()
{
    return ScanElementLibrary(GetElementLibraryFolder());
}

// A group folder without SVG files still gives a group, with no elements.
std::vector<PredefinedElementGroup> ScanElementLibrary(const std::string& root)
{
    std::vector<PredefinedElementGroup> groups;
    for (const std::string& groupName : ListElementGroupFolders(root)) {
        PredefinedElementGroup group;
        group.name = groupName;
        group.folderPath = EnsureTrailingPathSeparator(root) + groupName;
        const std::string lineFolder = EnsureTrailingPathSeparator(group.folderPath) + "line";
        for (const std::string& file : ListElementSvgFiles(group.folderPath)) {
            SwPredefinedElement element;
            element.id = MakeElementId(groupName, file);
            element.name = MakeElementDisplayName(file);
            element.group = groupName;
            element.fileName = file;
            element.filledPath = EnsureTrailingPathSeparator(group.folderPath) + file;
            // The variants pair by file name: "Arrows/up.svg" takes "Arrows/line/up.svg". A file
            // that exists only in the line folder makes no entry.
            const std::string linePath = EnsureTrailingPathSeparator(lineFolder) + file;
            std::error_code error;
            element.hasLineVariant = fs::is_regular_file(linePath, error);
            if (element.hasLineVariant)
                element.linePath = linePath;
            group.elements.push_back(std::move(element));
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

const std::vector<PredefinedElementGroup>& GetPredefinedElementGroups(bool rescan)
{
    // The flag decides, not an empty catalogue, so an empty library is not scanned again on each
    // call.
    if (rescan || !CatalogueLoaded()) {
        Catalogue() = ScanElementLibrary();
        CatalogueLoaded() = true;
    }
    return Catalogue();
}

std::string MakeElementDisplayName(const std::string& file)
{
    const wxString whole = wxString::FromUTF8(fs::path(file).filename().string());
    wxString text = wxString::FromUTF8(fs::path(file).stem().string());
    text.Replace(wxS("-"), wxS(" "));
    text.Replace(wxS("_"), wxS(" "));
    text.Trim(true).Trim(false);
    // A stem made only of separators ends up here: "--.svg" becomes two spaces, is trimmed to
    // nothing and gives back "--.svg".
    if (text.empty())
        return whole.utf8_string();
    bool start = true;
    for (wxString::iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        // Only the first character of a word changes, so "SVG-logo.svg" gives "SVG Logo".
        if (start)
            *it = wxString(c).Upper()[0];
        start = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    }
    return text.utf8_string();
}

// "Café 1" and "a.svg" give "caf-1-a": the accented letter and the space after it share one dash.
std::string MakeElementId(const std::string& group, const std::string& file)
{
    const std::string text = group + "-" + fs::path(file).stem().string();
    std::string id;
    bool lastDash = false;
    for (const char raw : text) {
        const unsigned char c = static_cast<unsigned char>(raw);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            id += static_cast<char>(c);
            lastDash = false;
        } else if (c >= 'A' && c <= 'Z') {
            id += static_cast<char>(c - 'A' + 'a');
            lastDash = false;
        } else if (c < 0x80 || c >= 0xC0) {
            // One dash per character: the continuation bytes of a UTF-8
            // sequence belong to the character its lead byte began.
            if (!lastDash)
                id += '-';
            lastDash = true;
        }
    }
    // Dashes at the ends are cut: "A" and "(x).svg" build "a-x-", which gives "a-x".
    const std::size_t first = id.find_first_not_of('-');
    if (first == std::string::npos)
        return "element";
    return id.substr(first, id.find_last_not_of('-') - first + 1);
}

bool MatchesElementSearch(const std::string& name, const std::string& fileName, const std::string& query)
{
    if (query.empty())
        return true;
    // The query has to occur in one piece: "arrow left" is found in the display name, "arrow-left"
    // in the file name "arrow-left.svg".
    const wxString wanted = wxString::FromUTF8(query).Lower();
    return wxString::FromUTF8(name).Lower().Contains(wanted) || wxString::FromUTF8(fileName).Lower().Contains(wanted);
}

}  // namespace sw
