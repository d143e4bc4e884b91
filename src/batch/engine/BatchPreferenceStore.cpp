/*
 * Keeps typed preference values in one JSON file per scope, each field stored as a record of type,
 * value and version. A getter goes through ReadValue and LoadFile, then Parse checks the record
 * against the wanted type; when any step yields nothing usable, the caller's fallback is returned.
 * A setter builds the record with SerializeValue and hands it to WriteValue, which locks, reloads
 * the file, replaces the one field and lets Publish swap in a new file. Failures are kept as the
 * last error, in translatable and English form, rather than thrown.
 */
#include "batch/engine/BatchPreferenceStore.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/FileIo.h"
#include "platform/FileLock.h"
#include "platform/OwnerOnlyFiles.h"

namespace sw {

namespace {

using Json = nlohmann::json;

constexpr std::size_t kLocationLimit = 32768;
constexpr auto kLockRetry = std::chrono::milliseconds(10);
// With a 10 ms pause between tries, this allows roughly fifty tries before a write gives up.
constexpr auto kLockPatience = std::chrono::milliseconds(500);

// Shared by all stores in the process, so that two of them, or two threads, never pick the same
// temporary file name.
std::atomic<std::uint64_t> g_publishCounter{0};

// Accepts 1 to 64 letters, digits, underscores or hyphens. The scope becomes a file name, so
// slashes and dots must stay out of it. The character is unsigned because isalnum is undefined for
// negative values.
bool ValidIdentifier(const std::string& text)
{
    if (text.empty() || text.size() > 64)
        return false;
    for (unsigned char c : text) {
        if (!std::isalnum(c) && c != '_' && c != '-')
            return false;
    }
    return true;
}

// Refuses deep nesting before the parser recurses into it.
bool WithinNesting(const std::string& text)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string. Brackets inside
            // strings are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kBatchPreferenceNesting)
                return false;
        } else if (c == ']' || c == '}') {
            // Unbalanced brackets are not reported here; the parser refuses them afterwards.
            --depth;
        }
    }
    return true;
}

// Turns the parser's exceptions into a plain false. Text that passed once can be parsed again
// without a guard, which ReadValue and WriteValue rely on.
bool ParseJson(const std::string& text, Json& out)
{
    if (!WithinNesting(text))
        return false;
    try {
        out = Json::parse(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The limit counts UTF-8 bytes, not characters. The check sees the decoded string, so a null
// written as an escape in the JSON is refused too.
bool ValidStringValue(const Json& value)
{
    if (!value.is_string())
        return false;
    const auto& text = value.get_ref<const std::string&>();
    return text.size() <= kBatchPreferenceStringBytes && text.find('\0') == std::string::npos;
}

// Decides whether a JSON value fits the named type; an unknown type name fits nothing.
bool ValidValue(const std::string& type, const Json& value)
{
    if (type == "bool")
        return value.is_boolean();
    if (type == "long") {
        // Unsigned numbers must be tested first, because they also count as integers:
        // 18446744073709551615 read as a signed value would become -1 and pass. 2147483647 is
        // accepted, 2147483648 is not, and neither is 3.0, which is parsed as a floating-point
        // number.
        if (value.is_number_unsigned())
            return value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max());
        if (value.is_number_integer()) {
            const auto number = value.get<std::int64_t>();
            return number >= std::numeric_limits<std::int32_t>::min() &&
                   number <= std::numeric_limits<std::int32_t>::max();
        }
        return false;
    }
    if (type == "double")
        return value.is_number() && std::isfinite(value.get<double>());
    if (type == "string")
        return ValidStringValue(value);
    if (type == "string-list") {
        if (!value.is_array() || value.size() > kBatchPreferenceListEntries)
            return false;
        for (const auto& entry : value) {
            if (!ValidStringValue(entry))
                return false;
        }
        return true;
    }
    return false;
}

// The type of a valid stored value, or empty.
std::string StoredType(const Json& stored)
{
    // Requires exactly the three members, so an unknown extra one makes the record invalid. The
    // presence checks must come before the lookups below, since indexing a constant object with a
    // missing key is undefined.
    if (!stored.is_object() || stored.size() != 3 || !stored.contains("type") || !stored.contains("value") ||
        !stored.contains("version"))
        return {};
    const Json& version = stored["version"];
    if (!version.is_number_integer() || version.get<std::int64_t>() != 1 || !stored["type"].is_string())
        return {};
    const std::string type = stored["type"].get<std::string>();
    return ValidValue(type, stored["value"]) ? type : std::string();
}

std::string Utf8(const wxString& text, bool& ok)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    // An empty result from a text that is not empty means that the conversion failed; an empty
    // text is fine.
    ok = !(buffer.length() == 0 && !text.empty());
    return std::string(buffer.data(), buffer.length());
}

std::string DefaultLocation()
{
    std::string base = swplatform::GetEnvironmentText("XDG_CONFIG_HOME");
    // A relative path is ignored just like an unset one, and $HOME/.config is used instead.
    // Without HOME the result is empty, which CheckKey later refuses.
    if (base.empty() || base[0] != '/') {
        const std::string home = swplatform::GetEnvironmentText("HOME");
        if (home.empty())
            return {};
        base = home + "/.config";
    }
    return base + "/Shapewright/BatchPreferences/v1";
}

}  // namespace

// A variable that is set wins even when it is unusable: if it is empty or has 32768 bytes or more,
// the location stays empty and each later read or write fails in CheckKey, with no fall back to
// the default directory.
BatchPreferenceStore::BatchPreferenceStore(std::string scope) : m_scope(std::move(scope))
{
    const char* value = std::getenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY");
    if (!value) {
        m_location = DefaultLocation();
        m_defaultLocation = true;
        return;
    }
    const std::string text(value);
    if (!text.empty() && text.size() < kLocationLimit)
        m_location = text;
}

// Returns false so that a caller can record the reason and leave in one statement. The getters put
// it before a comma and then return their fallback.
bool BatchPreferenceStore::Fail(const TextNote& reason)
{
    m_lastErrorNote = TextNote(SW_TEXT("Batch preferences: {reason}")).Part("reason", reason);
    m_lastError = EnglishNote(m_lastErrorNote);
    return false;
}

bool BatchPreferenceStore::FailOs(const char* sentence, int error)
{
    return Fail(TextNote(sentence).Value("code", std::to_string(error)));
}

// Runs before any file access, in reads and writes alike. The test for an empty location must come
// first, as the last test looks at its first character.
bool BatchPreferenceStore::CheckKey(const std::string& field)
{
    if (!ValidIdentifier(m_scope) || !ValidIdentifier(field))
        return Fail(TextNote(SW_TEXT("Invalid operation or field identifier.")));
    if (m_location.empty() || m_location.find('\0') != std::string::npos || m_location[0] != '/')
        return Fail(TextNote(SW_TEXT("Settings location must be a nonempty absolute directory.")));
    return true;
}

// Hands back the file's text only after the whole structure has been checked, so callers can parse
// it and look up "fields" without further tests.
bool BatchPreferenceStore::LoadFile(std::string& document)
{
    const std::filesystem::path path = std::filesystem::path(m_location) / (m_scope + ".json");
    swplatform::ScopedFileHandle handle;
    if (std::error_code error = swplatform::OpenForReading(path, handle)) {
        // A file that does not exist yet counts as an empty set of fields, not as an error; the
        // first write starts from this text.
        if (error == std::errc::no_such_file_or_directory) {
            document = R"({"fields":{},"version":1})";
            return true;
        }
        return FailOs(SW_TEXT("Cannot read batch settings (OS error {code})."), error.value());
    }
    swplatform::FileIdentity identity;
    // The size is checked before memory is reserved for it, and anything but a regular file is
    // refused.
    if (swplatform::QueryIdentity(handle, identity) || !identity.regular || identity.size > kBatchPreferenceFileBytes)
        return Fail(TextNote(SW_TEXT("Batch settings file is unreadable or exceeds its size limit.")));
    std::string bytes(static_cast<std::size_t>(identity.size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t got = 0;
        if (std::error_code error = swplatform::ReadSome(handle, bytes.data() + done, bytes.size() - done, got))
            return FailOs(SW_TEXT("Cannot read batch settings (OS error {code})."), error.value());
        // No bytes before the expected size is reached means that the file became shorter after
        // its size was taken. Without this exit the loop would never end.
        if (got == 0)
            return FailOs(SW_TEXT("Cannot read batch settings (OS error {code})."), EIO);
        done += got;
    }
    Json parsed;
    bool valid = ParseJson(bytes, parsed) && parsed.is_object() && parsed.size() == 2 && parsed.contains("version") &&
                 parsed["version"].is_number_integer() && parsed["version"].get<std::int64_t>() == 1 &&
                 parsed.contains("fields") && parsed["fields"].is_object() &&
                 parsed["fields"].size() <= kBatchPreferenceFields;
    if (valid) {
        // One bad field name makes the whole file invalid. The values are not checked here, so a
        // broken record affects only the getter that asks for it.
        for (const auto& [name, ignored] : parsed["fields"].items())
            valid = valid && ValidIdentifier(name);
    }
    if (!valid)
        return Fail(TextNote(SW_TEXT("Batch settings file has an invalid or unsupported format.")));
    document = std::move(bytes);
    return true;
}

// False has two meanings: a missing field records no error, while a bad key or an unreadable file
// does. No lock is taken, because Publish replaces the file by a rename instead of rewriting it in
// place.
bool BatchPreferenceStore::ReadValue(const std::string& field, std::string& stored)
{
    if (!CheckKey(field))
        return false;
    std::string document;
    if (!LoadFile(document))
        return false;
    const Json parsed = Json::parse(document);
    const Json& fields = parsed["fields"];
    const auto found = fields.find(field);
    if (found == fields.end())
        return false;
    stored = found->dump();
    return true;
}

// Writes a complete new file beside the old one and renames it over the target, so a failure
// before the rename leaves the old settings as they were. WriteValue calls it with the lock held.
bool BatchPreferenceStore::Publish(const std::string& text)
{
    const std::filesystem::path target = std::filesystem::path(m_location) / (m_scope + ".json");
    const std::filesystem::path temporary =
        target.string() + ".tmp-" + std::to_string(swplatform::CurrentProcessId()) + "-" +
        std::to_string(++g_publishCounter);
    swplatform::ScopedFileHandle handle;
    if (std::error_code error = swplatform::CreateExclusive(temporary, 0600, handle))
        return FailOs(SW_TEXT("Cannot stage batch settings (OS error {code})."), error.value());
    std::size_t written = 0;
    std::error_code error = swplatform::WriteSome(handle, text.data(), text.size(), written);
    // A short write counts as an error; otherwise a cut-off file could be renamed into place.
    if (!error && written != text.size())
        error = std::make_error_code(std::errc::io_error);
    if (!error)
        error = swplatform::FlushToDisk(handle);
    // Close runs even after an earlier error, but its own error counts only if there was none
    // before. The rename must wait for it, since closing can still report a failed write.
    if (const std::error_code closed = handle.Close(); !error)
        error = closed;
    if (!error)
        error = swplatform::RenameReplacing(temporary, target);
    if (error) {
        swplatform::RemoveFile(temporary);
        return FailOs(SW_TEXT("Cannot publish batch settings (OS error {code})."), error.value());
    }
    swplatform::SyncParentFolder(target);
    return true;
}

// The value is checked before the directory or lock file is created, so a refused value leaves
// nothing behind on disk. Any valid type is accepted, so a field may change its type from one
// write to the next.
bool BatchPreferenceStore::WriteValue(const std::string& field, const std::string& stored)
{
    if (!CheckKey(field))
        return false;
    Json value;
    if (!ParseJson(stored, value))
        return Fail(TextNote(SW_TEXT("Invalid preference value.")));
    if (stored.size() > kBatchPreferenceValueBytes || StoredType(value).empty())
        return Fail(TextNote(SW_TEXT("Invalid preference value or size limit exceeded.")));

    std::error_code error;
    std::filesystem::create_directories(m_location, error);
    // Only the default directory is narrowed to its owner (mode 0700); a directory named by the
    // environment variable keeps the permissions it has.
    if (!error && m_defaultLocation)
        std::filesystem::permissions(m_location, std::filesystem::perms::owner_all, error);
    if (error)
        return FailOs(SW_TEXT("Cannot create batch settings directory (OS error {code})."), error.value());

    swplatform::HeldFileLock lock;
    const auto started = std::chrono::steady_clock::now();
    const std::filesystem::path lockPath = std::filesystem::path(m_location) / (m_scope + ".lock");
    for (;;) {
        const std::error_code failure = lock.Acquire(lockPath, true);
        if (!failure)
            break;
        // These two codes mean that the lock is held elsewhere and are worth another try; any
        // other error ends the write at once.
        if (failure != std::errc::resource_unavailable_try_again && failure != std::errc::operation_would_block)
            return FailOs(SW_TEXT("Cannot lock batch settings (OS error {code})."), failure.value());
        if (std::chrono::steady_clock::now() - started >= kLockPatience)
            return Fail(TextNote(SW_TEXT("Batch settings are busy in another process; the change was not saved.")));
        std::this_thread::sleep_for(kLockRetry);
    }

    // The file is loaded only once the lock is held. Loaded earlier, it could miss a field that
    // another process has just saved, and publishing would drop that field. A file that fails its
    // checks is left alone and the write is refused.
    std::string document;
    if (!LoadFile(document))
        return false;
    Json parsed = Json::parse(document);
    parsed["fields"][field] = value;
    std::string text;
    try {
        text = parsed.dump();
    } catch (const std::exception&) {
        return Fail(TextNote(SW_TEXT("Invalid preference value.")));
    }
    // Counted after the change, so with the limit reached an existing field can still be replaced,
    // but a new one is refused.
    if (parsed["fields"].size() > kBatchPreferenceFields || text.size() > kBatchPreferenceFileBytes)
        return Fail(TextNote(SW_TEXT("Batch settings exceed their size limit.")));
    return Publish(text);
}

// Puts the bare value into the output as JSON text: a record of type "long" with value 5 gives 5,
// and a string keeps its quotes. The type must not be empty, because StoredType reports an invalid
// record as empty and the two would match.
bool BatchPreferenceStore::Parse(const std::string& stored, const std::string& type, std::string& value)
{
    Json parsed;
    if (stored.size() > kBatchPreferenceValueBytes || !ParseJson(stored, parsed) || StoredType(parsed) != type)
        return false;
    try {
        value = parsed["value"].dump();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// The value must already be valid JSON text, or the parse throws. For "bool" and true the result
// is {"type":"bool","value":true,"version":1}, the shape that StoredType demands.
std::string BatchPreferenceStore::SerializeValue(const std::string& type, const std::string& value)
{
    Json stored = Json::object();
    stored["type"] = type;
    stored["value"] = Json::parse(value);
    stored["version"] = 1;
    return stored.dump();
}

bool BatchPreferenceStore::GetBool(const std::string& field, bool fallback)
{
    std::string stored, value;
    if (!ReadValue(field, stored))
        return fallback;
    if (!Parse(stored, "bool", value))
        return Fail(TextNote(SW_TEXT("Invalid boolean preference: {field}")).Value("field", field)), fallback;
    return value == "true";
}

std::int32_t BatchPreferenceStore::GetLong(const std::string& field, std::int32_t fallback)
{
    std::string stored, value;
    if (!ReadValue(field, stored))
        return fallback;
    if (!Parse(stored, "long", value))
        return Fail(TextNote(SW_TEXT("Invalid integer preference: {field}")).Value("field", field)), fallback;
    // The range was checked while the record was parsed, so neither the conversion nor the cast
    // can overflow.
    return static_cast<std::int32_t>(std::stoll(value));
}

wxString BatchPreferenceStore::GetString(const std::string& field, const wxString& fallback)
{
    std::string stored, value;
    if (!ReadValue(field, stored))
        return fallback;
    if (!Parse(stored, "string", value))
        return Fail(TextNote(SW_TEXT("Invalid text preference: {field}")).Value("field", field)), fallback;
    // The value is still quoted and escaped JSON text, so it is parsed once more to get the plain
    // string.
    return wxString::FromUTF8(Json::parse(value).get<std::string>());
}

std::vector<wxString> BatchPreferenceStore::GetStringList(const std::string& field,
                                                         const std::vector<wxString>& fallback)
{
    std::string stored, value;
    if (!ReadValue(field, stored))
        return fallback;
    if (!Parse(stored, "string-list", value))
        return Fail(TextNote(SW_TEXT("Invalid list preference: {field}")).Value("field", field)), fallback;
    // A stored empty list comes back empty; the fallback is not used for it.
    std::vector<wxString> list;
    for (const auto& entry : Json::parse(value))
        list.push_back(wxString::FromUTF8(entry.get<std::string>()));
    return list;
}

bool BatchPreferenceStore::SetBool(const std::string& field, bool value)
{
    return WriteValue(field, SerializeValue("bool", value ? "true" : "false"));
}

bool BatchPreferenceStore::SetLong(const std::string& field, std::int32_t value)
{
    return WriteValue(field, SerializeValue("long", std::to_string(value)));
}

bool BatchPreferenceStore::SetString(const std::string& field, const wxString& value)
{
    bool ok = false;
    const std::string text = Utf8(value, ok);
    if (!ok || !ValidStringValue(Json(text)))
        return Fail(TextNote(SW_TEXT("Text preference is invalid or exceeds its size limit.")));
    try {
        // Writing out JSON throws on bytes that are not valid UTF-8, which the length and null
        // checks above do not notice; the handler turns that into an ordinary failure.
        return WriteValue(field, SerializeValue("string", Json(text).dump()));
    } catch (const std::exception&) {
        return Fail(TextNote(SW_TEXT("Text preference is invalid or exceeds its size limit.")));
    }
}

bool BatchPreferenceStore::SetStringList(const std::string& field, const std::vector<wxString>& values)
{
    if (values.size() > kBatchPreferenceListEntries)
        return Fail(TextNote(SW_TEXT("List preference exceeds its size limit.")));
    Json list = Json::array();
    // One bad entry refuses the whole list before anything is written. The entries together must
    // also fit the size limit for a single value, which WriteValue checks.
    for (const wxString& entry : values) {
        bool ok = false;
        const std::string text = Utf8(entry, ok);
        if (!ok || !ValidStringValue(Json(text)))
            return Fail(TextNote(SW_TEXT("List text is invalid or exceeds its size limit.")));
        list.push_back(text);
    }
    try {
        return WriteValue(field, SerializeValue("string-list", list.dump()));
    } catch (const std::exception&) {
        return Fail(TextNote(SW_TEXT("List text is invalid or exceeds its size limit.")));
    }
}

}  // namespace sw
