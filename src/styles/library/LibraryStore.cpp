/*
 * Reads, lists and changes the library files of one folder, each named after its library's id.
 * Creating, saving and deleting check their input and the folder, take the folder lock, look at
 * the target again and only then write or remove. LoadLibrary takes no lock, so operations that
 * hold it can call it. The baseline it returns is what a caller hands to the next save or delete,
 * where a mismatch with the disk ends as a conflict. Bytes about to be replaced or deleted go into
 * a recovery slot first.
 */
#include "styles/library/LibraryStore.h"

#include <algorithm>
#include <cstdio>

#include "common/text/TextNote.h"
#include "platform/FileIo.h"
#include "platform/FileLock.h"
#include "platform/UserFolders.h"
#include "styles/library/ElementStyle.h"
#include "styles/library/LibraryFile.h"
#include "styles/library/StorageSafety.h"

namespace swstyles {
namespace {

const char kConflictMessage[] =
    SW_TEXT("The style library was changed or replaced by another instance. Your edit is still pending; refresh "
            "before retrying or export a separate copy.");

constexpr std::size_t kMaxListedLibraries = 1024;

// The width is a minimum, filled with zeros: 0 adds no padding, 16 gives a full 64-bit value.
// Sixteen digits and the terminator fit the buffer.
std::string Hex(std::uint64_t value, int width)
{
    char text[24];
    std::snprintf(text, sizeof text, "%0*llx", width, static_cast<unsigned long long>(value));
    return text;
}

// Parses the bytes read and checks that the file carries the id of its name.
bool ParseManaged(const std::string& id, const std::filesystem::path& path, sw::DiskBaseline baseline,
                  StoredLibrary& stored, Diagnostic& diagnostic)
{
    StyleLibrary library;
    if (!ParseStyleLibrary(baseline.bytes, library, diagnostic))
        return false;
    // SaveLibrary derives its path from the id inside the library, so a file copied under another
    // name would otherwise be edited here and saved elsewhere.
    if (library.id != id)
        return Refuse(diagnostic, "styles.identity", SW_TEXT("The library ID does not match its managed filename."));
    // `stored` is filled only after both checks, so a refusal leaves the caller's value as it was.
    // The baseline is moved last because parsing reads its bytes.
    stored.library = std::move(library);
    stored.baseline = std::move(baseline);
    stored.path = path;
    return true;
}

// Reads the recovery slot (when present) and writes `bytes` into it, new or
// replacing exactly what was read.
bool WriteRecoveryCopy(const std::filesystem::path& slot, const std::string& bytes, Diagnostic& diagnostic)
{
    bool exists = false;
    if (!InspectDestination(slot, exists, diagnostic))
        return false;
    sw::DiskBaseline previous;
    if (exists && !ReadLibraryFile(slot, previous, diagnostic))
        return false;
    // A slot holds a single copy, whichever library it came from, so the next save or delete
    // overwrites it.
    return WriteLibraryFile(slot, bytes, exists ? &previous : nullptr, !exists, diagnostic);
}

// Matches the UTF-8 forms of superscript 1, 2 and 3 as the last two bytes of the text. The length
// comparison runs first and keeps both reads in range.
bool IsSuperscriptDigit(const std::string& text, std::size_t pos)
{
    return pos + 2 == text.size() && static_cast<unsigned char>(text[pos]) == 0xC2 &&
           (static_cast<unsigned char>(text[pos + 1]) == 0xB9 || static_cast<unsigned char>(text[pos + 1]) == 0xB2 ||
            static_cast<unsigned char>(text[pos + 1]) == 0xB3);
}

// Expects an upper-case stem without extension. COM1 to COM9 and the superscript forms match; COM0
// and COM10 do not.
bool IsReservedDeviceName(const std::string& stem)
{
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;
    if (stem.size() < 4 || (stem.compare(0, 3, "COM") != 0 && stem.compare(0, 3, "LPT") != 0))
        return false;
    return (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9') || IsSuperscriptDigit(stem, 3);
}

}  // namespace

std::filesystem::path GetStylesDirectory()
{
    const std::string data = swplatform::UserDataFolder();
    if (data.empty())
        return {};
    return std::filesystem::path(data) / "Styles";
}

std::filesystem::path ManagedLibraryPath(const std::filesystem::path& folder, const std::string& id)
{
    return folder / ("library-" + id + ".qvstyle");
}

bool LoadLibrary(const StyleLibraryStore& store, const std::string& id, StoredLibrary& stored, Diagnostic& diagnostic)
{
    diagnostic = Diagnostic{};
    // The id becomes part of a file name, so it is checked before the path is built.
    if (!IsSafeKey(id))
        return Refuse(diagnostic, "styles.identity", SW_TEXT("Invalid style library ID."));
    const std::filesystem::path path = ManagedLibraryPath(store.Folder(), id);
    sw::DiskBaseline baseline;
    if (!ReadLibraryFile(path, baseline, diagnostic))
        return false;
    return ParseManaged(id, path, std::move(baseline), stored, diagnostic);
}

bool ListLibraries(const StyleLibraryStore& store, std::vector<LibrarySummary>& libraries, Diagnostic& diagnostic,
                   sw::TextNote* notice)
{
    diagnostic = Diagnostic{};
    if (notice)
        *notice = sw::TextNote();
    libraries.clear();
    bool exists = false;
    if (!InspectDestination(store.Folder(), exists, diagnostic))
        return false;
    // A folder that does not exist yet is an empty list, not an error.
    if (!exists)
        return true;
    std::error_code error;
    std::filesystem::directory_iterator entries(store.Folder(), error);
    if (error)
        return Refuse(diagnostic, "styles.io",
                      AppendOsError("Cannot enumerate the Styles folder", error.value()));
    std::vector<LibrarySummary> listed;
    std::size_t candidates = 0;
    std::uint64_t skipped = 0;
    std::string details;
    // The same list for the window, each file's reason its own note.
    sw::TextNote shownDetails;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (error)
            break;
        const std::string name = entries->path().filename().string();
        // 17 is the eight characters of "library-", the eight of ".qvstyle" and at least one for
        // the id. Lock and recovery files fail the prefix test.
        const bool candidate = name.size() >= 17 && name.compare(0, 8, "library-") == 0 &&
                               name.compare(name.size() - 8, 8, ".qvstyle") == 0;
        if (!candidate)
            continue;
        // Counts matching names whether or not they parse, so invalid files use up the limit too.
        // The 1025th ends the listing with no partial result.
        if (++candidates > kMaxListedLibraries) {
            libraries.clear();
            return Refuse(diagnostic, "styles.library_limits",
                          SW_TEXT("The Styles folder contains more than 1024 libraries."));
        }
        // Cuts off both fixed parts: "library-abc.qvstyle" has 19 characters, so 3 are taken from
        // position 8, giving "abc".
        const std::string id = name.substr(8, name.size() - 16);
        StoredLibrary stored;
        // Kept apart from the caller's diagnostic, so one bad file does not mark the whole listing
        // as failed.
        Diagnostic loadDiagnostic;
        if (LoadLibrary(store, id, stored, loadDiagnostic)) {
            listed.push_back({stored.library.id, stored.library.name, stored.library.styles.size()});
            continue;
        }
        // An I/O error ends the listing, whereas any other refusal only skips its file.
        if (loadDiagnostic.code == "styles.io") {
            libraries.clear();
            diagnostic = std::move(loadDiagnostic);
            return false;
        }
        // The count goes on while the details stop at five: seven bad files report 7 and describe
        // five.
        if (++skipped <= 5) {
            details += "\n" + name.substr(0, 180) + ": " + loadDiagnostic.message.substr(0, 240);
            // Joins words of no language, so it is not marked.
            sw::TextNote line(shownDetails.empty() ? "\n{file}: {reason}" : "{lines}\n{file}: {reason}");
            // Each new note takes the earlier ones in as its "lines" part, so the files stay in
            // the order they were found.
            if (!shownDetails.empty())
                line.Part("lines", shownDetails);
            sw::TextNote reason = FindingNote(loadDiagnostic.message);
            // Without a translatable form, the plain message stands in, cut to the same 240 bytes
            // as above.
            if (reason.empty())
                reason = sw::TextNote(loadDiagnostic.message.substr(0, 240));
            line.Value("file", name.substr(0, 180)).Part("reason", reason);
            shownDetails = std::move(line);
        }
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops without
    // reaching its own test. This check is what keeps a partial listing from passing as complete.
    if (error)
        return Refuse(diagnostic, "styles.io", SW_TEXT("Cannot finish enumerating the Styles folder."));
    // Directory order is unspecified; the id breaks ties so that libraries of equal name keep a
    // fixed order. Names compare by byte, so "Zoo" precedes "apple".
    std::sort(listed.begin(), listed.end(), [](const LibrarySummary& a, const LibrarySummary& b) {
        return a.name != b.name ? a.name < b.name : a.id < b.id;
    });
    libraries = std::move(listed);
    // The result is still true here, so a caller has to look at the diagnostic code to learn of
    // skipped files.
    if (skipped > 0) {
        diagnostic.code = "styles.skipped_libraries";
        diagnostic.message = std::to_string(skipped) + " invalid style libraries were left unchanged and skipped. " +
                             std::to_string(libraries.size()) +
                             " valid libraries remain available. Inspect or restore the listed files in the Styles "
                             "folder." +
                             details;
        if (notice)
            *notice = sw::TextNote(SW_TEXT("{skipped} invalid style libraries were left unchanged and skipped. "
                                           "{valid} valid libraries remain available. Inspect or restore the listed "
                                           "files in the Styles folder.{details}"))
                          .Value("skipped", std::to_string(skipped))
                          .Value("valid", std::to_string(libraries.size()))
                          .Part("details", shownDetails);
    }
    return true;
}

bool CreateLibrary(const StyleLibraryStore& store, const StyleLibrary& library, StoredLibrary& stored,
                   Diagnostic& diagnostic)
{
    diagnostic = Diagnostic{};
    std::string text;
    // Serialising comes first, so an invalid library is refused before the folder is touched.
    if (!WriteStyleLibrary(library, text, diagnostic) || !EnsureStylesFolder(store.Folder(), diagnostic))
        return false;
    swplatform::HeldFileLock lock;
    if (!LockStylesFolder(lock, store.Folder(), diagnostic))
        return false;
    const std::filesystem::path path = ManagedLibraryPath(store.Folder(), library.id);
    // Tested under the lock; before it, two instances could both find the name free.
    bool exists = false;
    if (!InspectDestination(path, exists, diagnostic))
        return false;
    if (exists)
        return Refuse(
            diagnostic, "styles.exists",
            SW_TEXT("A library with this stable ID already exists. Import or create a duplicate with a new ID "
                    "instead of overwriting it."));
    if (!WriteLibraryFile(path, text, nullptr, true, diagnostic))
        return false;
    // Reads the file back so that `stored` carries the baseline of what is on disk, ready for a
    // later SaveLibrary.
    return LoadLibrary(store, library.id, stored, diagnostic);
}

bool SaveLibrary(const StyleLibraryStore& store, const StyleLibrary& library, const sw::DiskBaseline& expected,
                 StoredLibrary& stored, Diagnostic& diagnostic)
{
    diagnostic = Diagnostic{};
    std::string text;
    if (!WriteStyleLibrary(library, text, diagnostic) || !CheckStoragePath(store.Folder(), false, diagnostic))
        return false;
    swplatform::HeldFileLock lock;
    if (!LockStylesFolder(lock, store.Folder(), diagnostic))
        return false;
    const std::filesystem::path path = ManagedLibraryPath(store.Folder(), library.id);
    sw::DiskBaseline current;
    Diagnostic readDiagnostic;
    // The read's own diagnostic is dropped: a file that another instance removed is reported as a
    // conflict, like a changed one.
    if (!expected.trusted || !ReadLibraryFile(path, current, readDiagnostic) || !current.Matches(expected))
        return Refuse(diagnostic, "styles.conflict", kConflictMessage);
    // Saving identical text writes nothing, which also keeps the older version in the recovery
    // slot instead of replacing it with the current one.
    if (text == current.bytes)
        return LoadLibrary(store, library.id, stored, diagnostic);
    // The recovery copy must succeed before the library is overwritten; if it fails, the library
    // file is left alone. `current` goes along as the baseline of the file being replaced.
    if (!WriteRecoveryCopy(store.Folder() / ".last-saved.qvstyle", current.bytes, diagnostic) ||
        !WriteLibraryFile(path, text, &current, false, diagnostic))
        return false;
    return LoadLibrary(store, library.id, stored, diagnostic);
}

bool DeleteLibrary(const StyleLibraryStore& store, const std::string& id, const sw::DiskBaseline& expected,
                   Diagnostic& diagnostic)
{
    diagnostic = Diagnostic{};
    // A refusal by the folder check is reported under this identity code as well, replacing its
    // own diagnostic.
    if (!IsSafeKey(id) || !CheckStoragePath(store.Folder(), false, diagnostic))
        return Refuse(diagnostic, "styles.identity", SW_TEXT("Invalid style-library deletion target."));
    swplatform::HeldFileLock lock;
    if (!LockStylesFolder(lock, store.Folder(), diagnostic))
        return false;
    const std::filesystem::path path = ManagedLibraryPath(store.Folder(), id);
    sw::DiskBaseline current;
    Diagnostic readDiagnostic;
    if (!ReadLibraryFile(path, current, readDiagnostic) || !current.Matches(expected))
        return Refuse(diagnostic, "styles.conflict", kConflictMessage);
    if (!WriteRecoveryCopy(store.Folder() / ".last-deleted.qvstyle", current.bytes, diagnostic))
        return false;
    // Reads a second time because writing the recovery copy takes a while, and a program that
    // ignores the lock may have changed the file meanwhile. Its newer bytes would not be in the
    // copy.
    sw::DiskBaseline again;
    if (!ReadLibraryFile(path, again, readDiagnostic) || !again.Matches(current))
        return Refuse(diagnostic, "styles.conflict", kConflictMessage);
    if (const std::error_code error = swplatform::RemoveFile(path))
        return Refuse(diagnostic, "styles.delete_failed",
                      AppendOsError("The style library could not be removed. Its recovery copy is .last-deleted.qvstyle",
                                    error.value()));
    return true;
}

// Takes no lock itself, since CreateLibrary does. The source keeps its id, so importing a library
// that is already present ends in "styles.exists". What gets stored is the parsed library written
// anew, not the source's bytes.
bool ImportLibrary(const StyleLibraryStore& store, const std::filesystem::path& source, StoredLibrary& stored,
                   Diagnostic& diagnostic)
{
    diagnostic = Diagnostic{};
    sw::DiskBaseline read;
    StyleLibrary library;
    if (!ReadLibraryFile(source, read, diagnostic) || !ParseStyleLibrary(read.bytes, library, diagnostic))
        return false;
    return CreateLibrary(store, library, stored, diagnostic);
}

bool ExportLibrary(const StyleLibraryStore& store, const std::string& id, const std::filesystem::path& destination,
                   bool replaceExisting, Diagnostic& diagnostic, const std::optional<sw::DiskBaseline>& expected)
{
    diagnostic = Diagnostic{};
    // Every refusal names its reason, a malformed id included.
    if (!IsSafeKey(id))
        return Refuse(diagnostic, "styles.identity", SW_TEXT("Invalid style library ID."));
    if (!CheckStoragePath(destination, true, diagnostic))
        return false;
    std::error_code error;
    // Resolves links in the part of the path that exists, so a link leading to the Styles folder
    // is compared by its target.
    const std::filesystem::path exportFolder = std::filesystem::weakly_canonical(destination.parent_path(), error);
    if (error || exportFolder.empty())
        return Refuse(diagnostic, "styles.export_path", SW_TEXT("The export folder cannot be resolved safely."));
    // An empty or relative Styles folder is refused like in every other
    // operation, before it could resolve against the working folder.
    if (!CheckStoragePath(store.Folder(), true, diagnostic))
        return false;
    const std::filesystem::path stylesFolder = std::filesystem::weakly_canonical(store.Folder(), error);
    if (error || stylesFolder.empty())
        return Refuse(diagnostic, "styles.export_path", SW_TEXT("The Styles folder cannot be resolved safely."));
    swplatform::FileIdentity a, b;
    // The query returns a falsy value on success. If either query fails, sameObject is false and
    // the comparison of normalised paths decides alone.
    const bool sameObject = !swplatform::QueryPathIdentity(exportFolder, a) &&
                            !swplatform::QueryPathIdentity(stylesFolder, b) && a == b;
    if (sameObject || exportFolder.lexically_normal() == stylesFolder.lexically_normal())
        return Refuse(
            diagnostic, "styles.export_path",
            SW_TEXT("Export to a different folder; managed libraries must be changed through the library commands."));
    swplatform::HeldFileLock lock;
    // Held until the copy is written, so another instance that honours the lock cannot save or
    // delete the library in between.
    if (!LockStylesFolder(lock, store.Folder(), diagnostic))
        return false;
    StoredLibrary loaded;
    if (!LoadLibrary(store, id, loaded, diagnostic))
        return false;
    // Without an expected baseline, whatever version is on disk gets exported.
    if (expected && !loaded.baseline.Matches(*expected))
        return Refuse(diagnostic, "styles.conflict",
                      SW_TEXT("The library changed after it was selected for export. Refresh and retry."));
    bool exists = false;
    if (!InspectDestination(destination, exists, diagnostic))
        return false;
    if (exists && !replaceExisting)
        return Refuse(
            diagnostic, "styles.exists",
            SW_TEXT("The export destination already exists. Confirm replacement or choose a different filename."));
    // A file to be replaced is read first, so that the write knows which content it replaces. The
    // export itself uses the loaded bytes unchanged rather than serialising the library again.
    sw::DiskBaseline existing;
    if (exists && !ReadLibraryFile(destination, existing, diagnostic))
        return false;
    return WriteLibraryFile(destination, loaded.baseline.bytes, exists ? &existing : nullptr, !exists, diagnostic);
}

std::string FormatLibraryRevision(const sw::DiskBaseline& baseline)
{
    if (!baseline.trusted)
        return {};
    // Two running values over the same bytes, each mixed by XOR and then multiplication, so the
    // order of bytes matters. Unsigned overflow wraps and is intended. For an empty file both keep
    // their start values, and the text ends in cbf29ce48422232500000100000001b3.
    std::uint64_t a = 0xcbf29ce484222325ull;
    std::uint64_t b = 0x100000001b3ull;
    for (unsigned char c : baseline.bytes) {
        a = (a ^ c) * 0x100000001b3ull;
        b = (b ^ (static_cast<std::uint64_t>(c) + 1)) * 0xc2b2ae3d27d4eb4full;
    }
    // The first four fields are unpadded and need the dashes: a length of 255 appears as "ff". The
    // two hashes have no separator, so each is padded to 16 digits.
    return Hex(baseline.volumeSerial, 0) + "-" + Hex(baseline.fileIndex, 0) + "-" + Hex(baseline.lastWriteTime, 0) +
           "-" + Hex(baseline.bytes.size(), 0) + "-" + Hex(a, 16) + Hex(b, 16);
}

std::string MakeExportFileName(const std::string& name)
{
    std::string text = name;
    if (text.size() > 240) {
        std::size_t cut = 240;
        // Steps back while the first byte to be dropped is a UTF-8 continuation byte, so no
        // character is split. With a three-byte character at 239 to 241, the cut moves from 240 to
        // 239.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    for (char& c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    }
    // For a name made only of spaces the search returns npos, and the minimum turns that into
    // erasing everything.
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    // Runs after the cut and the replacement, so endings exposed by them are trimmed too: "a/b?. "
    // becomes "a_b_. " and then "a_b_".
    while (!text.empty() && (text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    if (text.empty())
        text = "Styles";
    // Windows reserves device names whatever extension follows, so only the part before the first
    // dot is compared: "con.backup" gives CON and becomes "_con.backup.qvstyle". Spaces before
    // that dot are dropped for the same comparison.
    std::string stem = text.substr(0, text.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    // Changes only the copy used for the comparison; the exported name keeps its case.
    for (char& c : stem)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (IsReservedDeviceName(stem))
        text = "_" + text;
    return text + ".qvstyle";
}

}  // namespace swstyles
