// Date-time stamps kept in the settings.
#pragma once

#include <wx/string.h>

class wxDateTime;

namespace sw {

class SettingsStore;

// Settings stamps: local time as YYYY-MM-DDTHH:MM:SS. The store is the
// installed one (CurrentSettingsStore) when none is given; without one
// nothing is written and nothing read.
void FormatDateTime(const wxString& key, const wxDateTime& when, SettingsStore* store = nullptr);
bool ReadStoredDateTime(const wxString& key, wxDateTime& when, SettingsStore* store = nullptr);

}  // namespace sw
