/*
 * Keeps the user's favourite folders in one small INI file whose single entry line is a JSON
 * array. A change checks its arguments, takes the lock file, reads the list afresh, edits it in
 * memory and writes it back only if the file still holds the bytes that were read. Loading reads
 * without the lock. An id names a favourite for good, while its revision is renewed by a rename,
 * so a caller holding an old copy gets a conflict. Failures, exceptions included, come back as
 * false with a filled diagnostic.
 */
#include "explorer/model/ExplorerFavorites.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "common/files/SourceFile.h"
#include "common/text/TextNote.h"
#include "platform/FileIo.h"
#include "platform/FileLock.h"
#include "platform/OwnerOnlyFiles.h"
#include "platform/Random.h"

namespace sw {

namespace {

namespace fs = std::filesystem;

// The file is exactly these bytes, the JSON array on one line and a final newline. ReadEntries
// compares the header byte for byte, so a change here makes lists already stored unreadable.
constexpr std::string_view kFavoritesHeader = "[Favorites]\nVersion=1\nEntries=";
constexpr const char* kFavoritesFileName = "IconExplorerFavoritesV1.ini";
constexpr const char* kFavoritesLockName = ".favorites.lock";
// The byte limit applies to the name as given, the unit limit to the trimmed name in UTF-16 units.
constexpr std::size_t kFavoriteNameBytes = 1024;
constexpr std::size_t kFavoriteNameUnits = 256;
constexpr std::size_t kFavoritePathBytes = 32768;
// A JSON document of favourites is an array of flat objects: anything
// deeper is not ours.
constexpr int kFavoritesNestingLimit = 6;

const char* const kGeneralFormat =
    SW_TEXT("Favorites settings are invalid or unreadable. Existing settings have not been overwritten.");
// Used both when one entry no longer matches the caller's copy and when the whole file changed
// between reading and writing.
const char* const kConflict =
    SW_TEXT("This favorite was changed or removed by another instance. Refresh the list and retry.");
const char* const kLimit = SW_TEXT("Up to 128 favorite folders can be saved. Remove an existing favorite first.");
const char* const kNameRule =
    SW_TEXT("Enter a nonempty favorite name of up to 256 characters without control characters.");

// The message is the note's English, for logs; the window shows the note.
bool Fail(IconExplorerFavoritesDiagnostic& diagnostic, const char* code, const TextNote& note)
{
    // Returning false from here lets callers report and leave in one statement.
    diagnostic.code = code;
    diagnostic.message = EnglishNote(note);
    diagnostic.note = std::make_shared<const TextNote>(note);
    return false;
}

// A marked sentence of this file, looked up whole where it is shown.
bool Fail(IconExplorerFavoritesDiagnostic& diagnostic, const char* code, const char* message)
{
    return Fail(diagnostic, code, TextNote(message));
}

TextNote WithOsError(const char* message, const std::error_code& error)
{
    return TextNote(SW_TEXT("{reason} (OS error {name})."))
        .Part("reason", TextNote(message))
        .Value("name", swplatform::ErrorName(error.value()));
}

// The file service's reason after one of ours; a reason of its own that the
// catalogues do not hold shows as it is.
TextNote WithReason(const char* message, const std::string& reason)
{
    return TextNote(message).Part("reason", TextNote(reason));
}

// The UTF-16 length of valid UTF-8 text, refusing control characters
// (C0, DEL and C1); -1 for anything else, overlong forms and surrogates
// included.
long FavoriteTextUnits(std::string_view text)
{
    long units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::uint32_t code = 0;
        std::size_t length = 0;
        // The lead byte gives the length and the top bits of the character. For C3 A9 it leaves 3
        // and length 2; the next byte adds 0x29, so (3 << 6) | 0x29 = 0xE9.
        if (lead < 0x80) {
            code = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1Fu;
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0Fu;
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07u;
            length = 4;
        } else {
            return -1;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + length > text.size())
            return -1;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return -1;
            code = (code << 6) | (next & 0x3Fu);
        }
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // kSmallest is indexed by length and catches overlong forms: C0 AF decodes to 0x2F, below
        // the 0x80 that two bytes must reach. Index 1 holds 0, so ASCII passes.
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return -1;
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
            return -1;
        // Characters from 0x10000 up take a surrogate pair in UTF-16, so a name of 256 units holds
        // only 128 of them.
        units += code >= 0x10000 ? 2 : 1;
        i += length;
    }
    return units;
}

bool IsPrintableFavoritesText(std::string_view text, std::size_t byteLimit)
{
    return !text.empty() && text.size() <= byteLimit && FavoriteTextUnits(text) >= 0;
}

// The trimmed name, or false when it breaks the name rule.
bool NormalizeFavoriteName(const std::string& name, std::string& normalized)
{
    // Run on the untrimmed name, so padding counts towards the byte limit and a control character
    // at either end is refused instead of trimmed.
    if (!IsPrintableFavoritesText(name, kFavoriteNameBytes))
        return false;
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    const std::size_t last = name.find_last_not_of(' ');
    // Only the plain space is trimmed. For two spaces, Icons and one space, first is 2 and last is
    // 6, so 5 characters are kept. The output is set even when the unit limit below then refuses
    // the name.
    normalized = name.substr(first, last - first + 1);
    const long units = FavoriteTextUnits(normalized);
    return units >= 1 && static_cast<std::size_t>(units) <= kFavoriteNameUnits;
}

bool IsValidFavoritesPath(const fs::path& path)
{
    if (path.empty() || !path.is_absolute())
        return false;
    // Parent steps are refused as written, before any normalisation: a/link/../b collapses to a/b
    // on paper, while the system follows the link first and may end up elsewhere.
    for (const fs::path& element : path)
        if (element == "..")
            return false;
    return IsPrintableFavoritesText(path.string(), kFavoritePathBytes);
}

// Exact bytes after lexical normalisation (no case folding here), or one
// existing folder reached by two names.
bool IsSameFavoritePath(const fs::path& a, const fs::path& b)
{
    if (a.lexically_normal() == b.lexically_normal())
        return true;
    // This one looks at the disk, so it also matches names that lead to the same folder through
    // links. A path that cannot be inspected counts as different.
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

// Compares a caller's copy with the stored entry in full. The paths are compared as text only, so
// a favourite whose folder is gone can still be renamed or removed.
bool IsSameFavorite(const IconExplorerFavorite& a, const IconExplorerFavorite& b)
{
    return a.id == b.id && a.revision == b.revision && a.name == b.name &&
           a.path.lexically_normal() == b.path.lexically_normal();
}

bool IsFavoriteToken(const std::string& text)
{
    // The form NewFavoriteToken produces: 32 digits, lower case only.
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool NewFavoriteToken(std::string& token)
{
    std::uint32_t words[4] = {};
    if (!swplatform::FillSecureRandom(words, sizeof words))
        return false;
    static constexpr char kDigits[] = "0123456789abcdef";
    token.clear();
    // Four words of 32 bits give 8 digits each, lowest four bits first: 0x1234ABCD becomes
    // dcba4321. The order carries no meaning, as tokens are only compared for equality.
    for (std::uint32_t word : words)
        for (int i = 0; i < 8; ++i, word >>= 4)
            token += kDigits[word & 0xFu];
    return true;
}

// Every existing prefix of the path is inspected without following it: a
// link anywhere on the way could send the settings somewhere else.
bool CheckFavoritesStoragePath(const fs::path& path, IconExplorerFavoritesDiagnostic& diagnostic)
{
    if (!IsValidFavoritesPath(path))
        return Fail(diagnostic, "favorites.path", SW_TEXT("Favorites storage must use a valid absolute path."));
    fs::path prefix;
    for (const fs::path& element : path.lexically_normal()) {
        // The prefix grows by one element a round: the root, then /home, then /home/user and so
        // on.
        prefix /= element;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(prefix, error);
        // Tested before the error code, which may be set for an absent element too. Absence is
        // accepted here because the folder and the files are created later.
        if (status.type() == fs::file_type::not_found)
            continue;
        if (error)
            return Fail(diagnostic, "favorites.io", WithOsError(SW_TEXT("Cannot inspect Favorites storage"), error));
        if (status.type() == fs::file_type::symlink)
            return Fail(diagnostic, "favorites.redirected",
                        SW_TEXT("Favorites storage cannot be a symbolic link or junction."));
    }
    return true;
}

// On success the lock sits in the caller's object, so it outlasts this function and covers the
// caller's read and write. The storage folder is created on the way if it is absent.
bool LockFavoritesStorage(const fs::path& directory, std::chrono::milliseconds wait, swplatform::HeldFileLock& lock,
                          IconExplorerFavoritesDiagnostic& diagnostic)
{
    if (!CheckFavoritesStoragePath(directory, diagnostic))
        return false;
    std::error_code error;
    fs::create_directories(directory, error);
    if (error)
        return Fail(diagnostic, "favorites.write",
                    WithOsError(SW_TEXT("Cannot create the Favorites settings folder"), error));
    // Checked a second time because elements that were absent before now exist, and something else
    // may have made them.
    if (!CheckFavoritesStoragePath(directory, diagnostic))
        return false;
    const fs::path lockPath = directory / kFavoritesLockName;
    if (!CheckFavoritesStoragePath(lockPath, diagnostic))
        return false;
    // The steady clock keeps the wait right when the system time is set meanwhile.
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        error = lock.Acquire(lockPath, true);
        if (!error)
            return true;
        // Only a lock held elsewhere is worth waiting for; any other error ends the attempt at
        // once.
        const bool held =
            error == std::errc::operation_would_block || error == std::errc::resource_unavailable_try_again;
        if (!held) {
            if (error == std::errc::is_a_directory || error == std::errc::too_many_symbolic_link_levels ||
                error == std::errc::invalid_argument)
                return Fail(diagnostic, "favorites.lock", SW_TEXT("The Favorites lock is not a regular file."));
            return Fail(diagnostic, "favorites.lock", WithOsError(SW_TEXT("Cannot lock Favorites settings"), error));
        }
        // Tested after a failed attempt, so even a wait of zero tries once. With a wait of 25 ms
        // the attempts come at about 0, 10, 20 and 30 ms, and the last one gives up.
        if (std::chrono::steady_clock::now() - start >= wait)
            return Fail(diagnostic, "favorites.busy",
                        SW_TEXT("Another Shapewright instance is updating Favorites. Your change was not saved; retry "
                                "shortly."));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Fills the list only when the entire text is accepted; a refused entry leaves it empty. Malformed
// JSON, excessive nesting and repeated member names surface as exceptions, so a caller needs the
// catch that the public methods have.
bool DecodeFavorites(const std::string& text, std::vector<IconExplorerFavorite>& favorites,
                     IconExplorerFavoritesDiagnostic& diagnostic)
{
    favorites.clear();
    const char* const format = "favorites.format";
    if (text.empty() || text.size() > IconExplorerFavoritesStore::kMaxStoredBytes)
        return Fail(diagnostic, format, SW_TEXT("Favorites settings are empty or exceed the size limit."));
    // The library keeps the last of two equal member names; a stored list
    // that says one thing twice is not trusted.
    std::vector<std::set<std::string>> seen;
    const nlohmann::json::parser_callback_t watch = [&seen](int depth, nlohmann::json::parse_event_t event,
                                                            nlohmann::json& parsed) {
        if (depth > kFavoritesNestingLimit)
            throw std::runtime_error("Favorites nesting limit");
        using Event = nlohmann::json::parse_event_t;
        // The vector is a stack with one set of names per open object, so the same name in two
        // different entries is fine while a second id within one entry throws.
        if (event == Event::object_start) {
            seen.emplace_back();
        } else if (event == Event::object_end) {
            if (!seen.empty())
                seen.pop_back();
        } else if (event == Event::key && !seen.empty()) {
            if (!seen.back().insert(parsed.get<std::string>()).second)
                throw std::runtime_error("Duplicate Favorites field");
        }
        return true;
    };
    // Throws on a syntax error, and on whatever the callback throws.
    const nlohmann::json document = nlohmann::json::parse(text, watch);
    if (!document.is_array() || document.size() > IconExplorerFavoritesStore::kMaxFavorites)
        return Fail(diagnostic, format, SW_TEXT("Favorites settings have an invalid entry count or schema."));
    std::vector<IconExplorerFavorite> read;
    for (const nlohmann::json& element : document) {
        static const char* const kMembers[] = {"id", "name", "path", "revision"};
        // Four members in all and each of the four names present means there is no room for an
        // unknown one. The && chain stops before at() is called on something that is not an
        // object.
        bool shaped = element.is_object() && element.size() == 4;
        for (const char* member : kMembers)
            shaped = shaped && element.contains(member) && element.at(member).is_string();
        if (!shaped)
            return Fail(diagnostic, format, SW_TEXT("Favorites settings contain an invalid entry."));
        IconExplorerFavorite favorite;
        favorite.id = element.at("id").get<std::string>();
        favorite.name = element.at("name").get<std::string>();
        favorite.revision = element.at("revision").get<std::string>();
        const std::string path = element.at("path").get<std::string>();
        std::string normalized;
        const bool repeated = std::any_of(
            read.begin(), read.end(), [&](const IconExplorerFavorite& earlier) { return earlier.id == favorite.id; });
        // A stored name must already be in its trimmed form, as Add and Rename write it; one with
        // a leading space makes the whole list invalid. The repeated id matters because Rename and
        // Remove find an entry by id alone.
        if (!IsFavoriteToken(favorite.id) || !IsFavoriteToken(favorite.revision) || repeated ||
            !NormalizeFavoriteName(favorite.name, normalized) || normalized != favorite.name ||
            !IsPrintableFavoritesText(path, kFavoritePathBytes))
            return Fail(diagnostic, format, SW_TEXT("Favorites settings contain invalid or duplicate values."));
        favorite.path = fs::path(path);
        if (!IsValidFavoritesPath(favorite.path))
            return Fail(diagnostic, format, SW_TEXT("A stored favorite has an invalid folder path."));
        // Compared as text, without the disk check Add makes, so a list loads even when its
        // folders are missing or unmounted.
        for (const IconExplorerFavorite& earlier : read)
            if (earlier.path.lexically_normal() == favorite.path.lexically_normal())
                return Fail(diagnostic, format, SW_TEXT("Favorites settings contain duplicate folder paths."));
        read.push_back(std::move(favorite));
    }
    favorites = std::move(read);
    return true;
}

std::string EncodeFavorites(const std::vector<IconExplorerFavorite>& favorites)
{
    // The library orders members by name, which is the stored order:
    // id, name, path, revision.
    nlohmann::json document = nlohmann::json::array();
    for (const IconExplorerFavorite& favorite : favorites)
        document.push_back({{"id", favorite.id},
                            {"name", favorite.name},
                            {"path", favorite.path.string()},
                            {"revision", favorite.revision}});
    // Without an indent argument dump writes a single line and escapes newlines inside strings,
    // which the one-line check in ReadEntries depends on. It throws on text that is not valid
    // UTF-8.
    return document.dump();
}

}  // namespace

// The file path is built from the member, as the parameter has been moved from by then. Members
// initialise in declaration order, so m_directory has to be declared before m_file.
IconExplorerFavoritesStore::IconExplorerFavoritesStore(std::filesystem::path directory)
    : m_directory(std::move(directory)), m_file(m_directory / kFavoritesFileName)
{
}

bool IconExplorerFavoritesStore::CheckLocation(IconExplorerFavoritesDiagnostic& diagnostic) const
{
    if (!IsValidFavoritesPath(m_directory))
        return Fail(diagnostic, "favorites.path",
                    SW_TEXT("Favorites settings have an invalid or non-absolute location."));
    return CheckFavoritesStoragePath(m_directory, diagnostic);
}

// Gives the parsed list and, when raw is not null, the exact bytes it came from, which
// WriteEntries later expects to find unchanged. The caller decides about locking.
bool IconExplorerFavoritesStore::ReadEntries(std::vector<IconExplorerFavorite>& favorites,
                                             IconExplorerFavoritesDiagnostic& diagnostic, std::string* raw) const
{
    favorites.clear();
    if (raw)
        raw->clear();
    if (!CheckLocation(diagnostic) || !CheckFavoritesStoragePath(m_file, diagnostic))
        return false;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(m_file, error);
    // No file yet is a valid empty list. The raw text stays empty as well, which WriteEntries
    // takes to mean that nothing was stored.
    if (status.type() == fs::file_type::not_found)
        return true;
    if (error)
        return Fail(diagnostic, "favorites.io", WithOsError(SW_TEXT("Cannot inspect Favorites settings"), error));
    DiskBaseline snapshot;
    std::string readError;
    if (!ReadSourceFileSnapshot(m_file, snapshot, &readError, kMaxStoredBytes))
        return Fail(diagnostic, "favorites.read",
                    WithReason(SW_TEXT("Cannot read Favorites settings safely. {reason}"), readError));
    const std::string& bytes = snapshot.bytes;
    if (raw)
        *raw = bytes;
    // A file that exists holds favourites: an empty one was cut short.
    if (bytes.empty())
        return Fail(diagnostic, "favorites.format", kGeneralFormat);
    // The last condition wants the first newline after the header to be the final byte, so exactly
    // one entry line exists. For an empty list the header takes 30 bytes and the file 33: the
    // newline is found at 32, and the 2 bytes between are the array.
    if (bytes.size() <= kFavoritesHeader.size() || bytes.compare(0, kFavoritesHeader.size(), kFavoritesHeader) != 0 ||
        bytes.back() != '\n' || bytes.find('\n', kFavoritesHeader.size()) != bytes.size() - 1)
        return Fail(diagnostic, "favorites.format",
                    SW_TEXT("Favorites INI settings have an invalid or unsupported format."));
    const std::string entries = bytes.substr(kFavoritesHeader.size(), bytes.size() - 1 - kFavoritesHeader.size());
    return DecodeFavorites(entries, favorites, diagnostic);
}

// Call with the lock held and with the raw text of the ReadEntries call that the edited list came
// from.
bool IconExplorerFavoritesStore::WriteEntries(const std::vector<IconExplorerFavorite>& favorites,
                                              const std::string& expectedRaw,
                                              IconExplorerFavoritesDiagnostic& diagnostic) const
{
    if (favorites.size() > kMaxFavorites)
        return Fail(diagnostic, "favorites.limit", kLimit);
    const std::string stored = std::string(kFavoritesHeader) + EncodeFavorites(favorites) + "\n";
    if (stored.size() > kMaxStoredBytes)
        return Fail(diagnostic, "favorites.limit", SW_TEXT("Favorites settings exceed their storage size limit."));
    // The path is inspected again right before the write, since time has passed since the read.
    if (!CheckFavoritesStoragePath(m_file, diagnostic))
        return false;
    std::string saveError;
    bool saved = false;
    if (!expectedRaw.empty()) {
        DiskBaseline snapshot;
        // The lock holds back only programs that take it, so the bytes are compared once more to
        // notice a change made by anything else. The snapshot read here then goes along to the
        // save.
        if (!ReadSourceFileSnapshot(m_file, snapshot, nullptr, kMaxStoredBytes) || snapshot.bytes != expectedRaw)
            return Fail(diagnostic, "favorites.conflict", kConflict);
        saved = SaveFileAtomically(m_file, stored, &snapshot, false, &saveError);
    } else {
        // Nothing was stored when the list was read: a file that appeared
        // since is another editor's, and is not replaced.
        saved = SaveFileAtomically(m_file, stored, nullptr, true, &saveError);
    }
    if (!saved)
        return Fail(diagnostic, "favorites.write",
                    WithReason(SW_TEXT("Favorites settings were not saved. {reason}"), saveError));
    // The list names the user's folders: only the user reads it. Later
    // saves keep the mode of the file they replace.
    std::error_code ignored;
    // A failure to set the mode is ignored: the list is already stored, and reporting an error
    // would make the caller believe the change was lost.
    fs::permissions(m_file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ignored);
    return true;
}

bool IconExplorerFavoritesStore::Load(std::vector<IconExplorerFavorite>& favorites,
                                      IconExplorerFavoritesDiagnostic& diagnostic) const
{
    diagnostic = {};
    favorites.clear();
    try {
        return ReadEntries(favorites, diagnostic, nullptr);
    } catch (...) {
        // An exception can come from anywhere in the read, so the list is emptied again before
        // reporting.
        favorites.clear();
        return Fail(diagnostic, "favorites.format", kGeneralFormat);
    }
}

// Folder and name are settled before the lock is taken, so a request refused for either does not
// create the settings folder or hold up another instance.
bool IconExplorerFavoritesStore::Add(const std::filesystem::path& folder, const std::string& name,
                                     IconExplorerFavorite& added, IconExplorerFavoritesDiagnostic& diagnostic) const
{
    diagnostic = {};
    try {
        if (!CheckLocation(diagnostic))
            return false;
        if (folder.empty() || !folder.is_absolute() || !IsPrintableFavoritesText(folder.string(), kFavoritePathBytes))
            return Fail(diagnostic, "favorites.folder",
                        SW_TEXT("Choose a valid absolute folder path to add to Favorites."));
        std::error_code error;
        // Resolves links and parent steps, so the stored path is the real folder and passes the
        // stricter path check below. This needs the folder to exist now, though it may vanish
        // later.
        const fs::path canonical = fs::canonical(folder, error);
        if (error || !fs::is_directory(canonical, error) || error)
            return Fail(
                diagnostic, "favorites.folder",
                SW_TEXT("The favorite folder is missing or inaccessible. Reconnect it or choose an existing folder."));
        const fs::path resolved = canonical.lexically_normal();
        if (!IsValidFavoritesPath(resolved))
            return Fail(diagnostic, "favorites.folder",
                        SW_TEXT("The resolved favorite folder path is invalid or too long."));
        std::string normalized;
        // An empty name asks for the default one, which has to pass the same rule; a folder name
        // with a control character is therefore refused here.
        if (!NormalizeFavoriteName(name.empty() ? DefaultFavoriteName(resolved) : name, normalized))
            return Fail(diagnostic, "favorites.name", kNameRule);
        swplatform::HeldFileLock lock;
        if (!LockFavoritesStorage(m_directory, m_lockWait, lock, diagnostic))
            return false;
        std::vector<IconExplorerFavorite> favorites;
        std::string raw;
        if (!ReadEntries(favorites, diagnostic, &raw))
            return false;
        // Adding a folder twice succeeds and hands back the stored entry with its old name; the
        // name given now is not applied and nothing is written. This comes before the limit test,
        // so a full list still answers for a folder it holds.
        for (const IconExplorerFavorite& favorite : favorites)
            if (IsSameFavoritePath(favorite.path, resolved)) {
                added = favorite;
                return true;
            }
        if (favorites.size() >= kMaxFavorites)
            return Fail(diagnostic, "favorites.limit", kLimit);
        IconExplorerFavorite favorite;
        // The new id is compared with the stored ones, because a repeated id would make the whole
        // file unreadable to DecodeFavorites.
        if (!NewFavoriteToken(favorite.id) || !NewFavoriteToken(favorite.revision) ||
            std::any_of(favorites.begin(), favorites.end(),
                        [&](const IconExplorerFavorite& existing) { return existing.id == favorite.id; }))
            return Fail(diagnostic, "favorites.identity",
                        SW_TEXT("A favorite identifier could not be allocated. Retry the operation."));
        favorite.name = normalized;
        favorite.path = resolved;
        favorites.push_back(favorite);
        if (!WriteEntries(favorites, raw, diagnostic))
            return false;
        // Set only after the write, so on failure the caller's object is unchanged.
        added = favorite;
        return true;
    } catch (...) {
        return Fail(diagnostic, "favorites.format", kGeneralFormat);
    }
}

bool IconExplorerFavoritesStore::Rename(const IconExplorerFavorite& known, const std::string& newName,
                                        IconExplorerFavorite& renamed,
                                        IconExplorerFavoritesDiagnostic& diagnostic) const
{
    diagnostic = {};
    try {
        if (!CheckLocation(diagnostic))
            return false;
        std::string normalized;
        if (!NormalizeFavoriteName(newName, normalized))
            return Fail(diagnostic, "favorites.name", kNameRule);
        // A copy without proper tokens cannot match a stored entry, so it is turned away before
        // the lock is taken.
        if (!IsFavoriteToken(known.id) || !IsFavoriteToken(known.revision))
            return Fail(diagnostic, "favorites.conflict", kConflict);
        swplatform::HeldFileLock lock;
        if (!LockFavoritesStorage(m_directory, m_lockWait, lock, diagnostic))
            return false;
        std::vector<IconExplorerFavorite> favorites;
        std::string raw;
        if (!ReadEntries(favorites, diagnostic, &raw))
            return false;
        const auto stored = std::find_if(favorites.begin(), favorites.end(),
                                         [&](const IconExplorerFavorite& favorite) { return favorite.id == known.id; });
        // Matching the id is not enough: if the entry was renamed since the caller read it, its
        // revision differs and the rename is refused instead of overwriting the newer name.
        if (stored == favorites.end() || !IsSameFavorite(*stored, known))
            return Fail(diagnostic, "favorites.conflict", kConflict);
        // An unchanged name, judged after trimming, writes nothing and keeps the revision, so
        // other copies of this entry stay usable.
        if (stored->name == normalized) {
            renamed = *stored;
            return true;
        }
        stored->name = normalized;
        // The new revision is what makes older copies fail the comparison above. The id stays.
        if (!NewFavoriteToken(stored->revision))
            return Fail(diagnostic, "favorites.identity",
                        SW_TEXT("A favorite identifier could not be allocated. Retry the operation."));
        const IconExplorerFavorite updated = *stored;
        if (!WriteEntries(favorites, raw, diagnostic))
            return false;
        renamed = updated;
        return true;
    } catch (...) {
        return Fail(diagnostic, "favorites.format", kGeneralFormat);
    }
}

bool IconExplorerFavoritesStore::Remove(const IconExplorerFavorite& known,
                                        IconExplorerFavoritesDiagnostic& diagnostic) const
{
    diagnostic = {};
    try {
        if (!CheckLocation(diagnostic))
            return false;
        if (!IsFavoriteToken(known.id) || !IsFavoriteToken(known.revision))
            return Fail(diagnostic, "favorites.conflict", kConflict);
        swplatform::HeldFileLock lock;
        if (!LockFavoritesStorage(m_directory, m_lockWait, lock, diagnostic))
            return false;
        std::vector<IconExplorerFavorite> favorites;
        std::string raw;
        if (!ReadEntries(favorites, diagnostic, &raw))
            return false;
        const auto stored = std::find_if(favorites.begin(), favorites.end(),
                                         [&](const IconExplorerFavorite& favorite) { return favorite.id == known.id; });
        if (stored == favorites.end() || !IsSameFavorite(*stored, known))
            return Fail(diagnostic, "favorites.conflict", kConflict);
        favorites.erase(stored);
        // Removing the last favourite writes an empty array; the file itself remains.
        return WriteEntries(favorites, raw, diagnostic);
    } catch (...) {
        return Fail(diagnostic, "favorites.format", kGeneralFormat);
    }
}

IconExplorerFavoritesStore DefaultExplorerFavoritesStore()
{
    // Set but empty still means "here", and an empty folder is refused:
    // the user asked for a place, so another one is not chosen silently.
    if (std::getenv("SHAPEWRIGHT_FAVORITES_SETTINGS_DIRECTORY"))
        return IconExplorerFavoritesStore(
            fs::path(swplatform::GetEnvironmentText("SHAPEWRIGHT_FAVORITES_SETTINGS_DIRECTORY")));
    fs::path data(swplatform::GetEnvironmentText("XDG_DATA_HOME"));
    // A relative value is passed over like an empty one. If HOME yields no text either, the result
    // is a relative path, which the store refuses when it is used.
    if (data.empty() || !data.is_absolute())
        data = fs::path(swplatform::GetEnvironmentText("HOME")) / ".local" / "share";
    return IconExplorerFavoritesStore(data / "Shapewright");
}

std::string DefaultFavoriteName(const std::filesystem::path& folder)
{
    try {
        std::string text = folder.lexically_normal().string();
        // With a trailing slash the filename would be empty, so /home/user/Icons/ is cut to give
        // Icons. The root keeps its one slash, has no filename and becomes Folder.
        while (text.size() > 1 && text.back() == '/')
            text.pop_back();
        const std::string name = fs::path(text).filename().string();
        return name.empty() ? std::string("Folder") : name;
    } catch (...) {
        return "Folder";
    }
}

}  // namespace sw
