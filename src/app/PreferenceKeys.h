// The settings keys that the Preferences sheet edits: loaded at start-up,
// saved at exit, and written at once by the Preferences command.
#pragma once

#include "common/settings/Settings.h"

class wxConfigBase;

namespace sw {

// Reads the sheet's keys that LoadSettings leaves alone; a missing or
// unreadable key keeps the value in `settings`.
void LoadPreferenceKeys(wxConfigBase& store, Settings& settings);
// Writes them back at exit (not Options/DisplayEmbeddedSvgStylesInfo, which
// only the sheet writes).
void SavePreferenceKeys(wxConfigBase& store, const Settings& settings);
// What the Preferences command persists after OK, in its order: the
// auto-save interval, the update, canvas and drawing options, the decimals,
// the three helper colours, the proxy switch and user name, the appearance
// mode, the language, the new-document and colour-picker options. The proxy
// password is not among them: it goes to the desktop's secret store.
void WritePreferencesCommandKeys(wxConfigBase& store, const Settings& settings);

}  // namespace sw
