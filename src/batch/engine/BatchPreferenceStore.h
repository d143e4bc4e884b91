// The values each batch dialog remembers (sizes, colours, flags, lists of
// texts), one JSON file per dialog scope, shared by every running editor:
// a write takes the scope's lock file, reads the file, changes one field and
// publishes the whole file by one rename, so concurrent writes of different
// fields all survive and readers see the old or the new file, never half.
//
// The folder is $SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY when that is set (it
// must be absolute), else $XDG_CONFIG_HOME/Shapewright/BatchPreferences/v1
// (~/.config when unset), created owner-only. Reading never fails loudly: a
// missing, malformed or oversized value gives the caller's default, and the
// reason is kept in LastError().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

#include "batch/options/BatchDiagnostics.h"

namespace sw {

class BatchPreferenceStore {
public:
    explicit BatchPreferenceStore(std::string scope);

    bool GetBool(const std::string& field, bool fallback);
    std::int32_t GetLong(const std::string& field, std::int32_t fallback);
    wxString GetString(const std::string& field, const wxString& fallback);
    std::vector<wxString> GetStringList(const std::string& field, const std::vector<wxString>& fallback);

    bool SetBool(const std::string& field, bool value);
    bool SetLong(const std::string& field, std::int32_t value);
    bool SetString(const std::string& field, const wxString& value);
    bool SetStringList(const std::string& field, const std::vector<wxString>& values);

    // The stored value's compact JSON text ({"type":…,"value":…,"version":1}).
    bool ReadValue(const std::string& field, std::string& stored);
    bool WriteValue(const std::string& field, const std::string& stored);

    // True when the text is a valid stored value of the type ("bool",
    // "long", "double", "string", "string-list"); `value` gets its value
    // member as compact JSON.
    static bool Parse(const std::string& stored, const std::string& type, std::string& value);
    // `value` is compact JSON of the value member.
    static std::string SerializeValue(const std::string& type, const std::string& value);

    const std::string& Scope() const { return m_scope; }
    const std::string& Location() const { return m_location; }
    // "Batch preferences: " and the message of the most recent failure;
    // never cleared.
    const std::string& LastError() const { return m_lastError; }
    // The same as a note, for a window to show in the interface language.
    const TextNote& LastErrorNote() const { return m_lastErrorNote; }

private:
    bool Fail(const TextNote& reason);
    // `sentence` holds the system's error number in its field {code}.
    bool FailOs(const char* sentence, int error);
    bool CheckKey(const std::string& field);
    bool LoadFile(std::string& document);
    bool Publish(const std::string& text);

    std::string m_scope;
    std::string m_location;
    bool m_defaultLocation = false;
    std::string m_lastError;
    TextNote m_lastErrorNote;
};

// Limits of what the store reads and writes.
constexpr std::size_t kBatchPreferenceValueBytes = 131072;
constexpr std::size_t kBatchPreferenceFileBytes = 524288;
constexpr std::size_t kBatchPreferenceFields = 256;
constexpr std::size_t kBatchPreferenceStringBytes = 32768;
constexpr std::size_t kBatchPreferenceListEntries = 256;
constexpr int kBatchPreferenceNesting = 16;

}  // namespace sw
