/*
 * Writes a date-time to the settings as text and reads it back, both through one format and both
 * falling back to the current store when the caller passes none.
 */
#include "common/text/SettingsStamps.h"

#include <string>

#include <wx/datetime.h>

#include "common/settings/Settings.h"

namespace sw {

namespace {

// Holds no zone offset, so a stamp is read back as local time wherever it is read.
constexpr const char* kStampFormat = "%Y-%m-%dT%H:%M:%S";

SettingsStore* StoreOrCurrent(SettingsStore* store) { return store != nullptr ? store : CurrentSettingsStore(); }

}  // namespace

void FormatDateTime(const wxString& key, const wxDateTime& when, SettingsStore* store)
{
    SettingsStore* settings = StoreOrCurrent(store);
    // An invalid date leaves the stamp already stored as it was.
    if (settings == nullptr || !when.IsValid())
        return;
    settings->WriteText(key.utf8_string(), when.Format(kStampFormat, wxDateTime::Local).utf8_string());
}

bool ReadStoredDateTime(const wxString& key, wxDateTime& when, SettingsStore* store)
{
    SettingsStore* settings = StoreOrCurrent(store);
    std::string stored;
    if (settings == nullptr || !settings->ReadText(key.utf8_string(), stored))
        return false;
    const wxString text = wxString::FromUTF8(stored.data(), stored.size());
    wxDateTime parsed;
    wxString::const_iterator end;
    // The parse must use up the text: a stamp with anything after its seconds is refused, and
    // `when` stays untouched.
    if (!parsed.ParseFormat(text, kStampFormat, wxDefaultDateTime, &end) || end != text.end())
        return false;
    when = parsed;
    return true;
}

}  // namespace sw
