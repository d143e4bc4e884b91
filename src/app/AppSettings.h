// The settings file's keys and load rules: the application reads the file
// into the one sw::Settings value at start-up and writes it back at exit.
// The windows and the engine read the installed value (CurrentSettings).
#pragma once

#include <optional>
#include <vector>

#include <wx/string.h>

#include "common/paint/GradientData.h"
#include "common/settings/Settings.h"
#include "styles/library/DrawingDefaults.h"

class wxConfigBase;

namespace sw {

// A count read from the store beyond this is cut to it before any entry is
// read: the count is outside input.
inline constexpr long kMaxRecentColors = 256;

// Fills `settings` from the store with the load rules (clamps) of each key.
// A password found in the store is not kept there: see LoadSettings in the
// source. `foundPlainPassword` tells the caller to move it elsewhere.
void LoadSettings(wxConfigBase& store, Settings& settings, std::optional<wxString>* foundPlainPassword = nullptr);
// Writes the in-memory values back (the keys the editor owns; never the
// language, the appearance mode, the bridge port or the Folders/ group).
void SaveSettings(wxConfigBase& store, const Settings& settings);

// The drawing options new shapes take (fill and stroke colours and
// gradients, width, cap, join, fill rule). The dash keys are not read: every
// run starts without a dash. While a live drawing-defaults style exists the
// save writes nothing, so the keys keep what the store held.
void LoadDrawingOptions(wxConfigBase& store, swstyles::DrawingOptions& options);
void SaveDrawingOptions(wxConfigBase& store, const swstyles::DrawingOptions& options, bool liveStyleExists);

// The recent gradients, newest first. An entry that is missing or does not
// read as a gradient is left out; the count is cut to kMaxRecentColors.
void LoadRecentGradients(wxConfigBase& store, std::vector<GradientData>& gradients);
void SaveRecentGradients(wxConfigBase& store, const std::vector<GradientData>& gradients);

// Load rules shared with the editors of the values.
int ClampAutoSaveInterval(long seconds);
int NormaliseGradientAngle(long degrees);

}  // namespace sw
