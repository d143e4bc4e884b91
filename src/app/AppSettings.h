// The editor's settings as the application loads them from its store at
// start-up and writes them back at exit. Only the store's key names and
// load rules live here; the windows read the loaded value.
#pragma once

#include <optional>
#include <vector>

#include <wx/colour.h>
#include <wx/string.h>

class wxConfigBase;

namespace sw {

// A count read from the store beyond this is cut to it before any entry is
// read: the count is outside input.
inline constexpr long kMaxRecentColors = 256;

struct AppSettings {
    bool newDocumentAtStartup = true;
    int autoSaveIntervalSec = 30;
    int decimalPrecision = 2;
    int decimalPrecisionMinify = 1;
    bool svgCodeIndent = true;
    int svgCodeIndentSpaces = 2;
    int defaultDocWidth = 32;
    int defaultDocHeight = 32;
    double globalStrokeWidth = 1.0;
    int globalLineCap = 0;
    int globalLineJoin = 0;
    int compoundFillRule = 1;  // 1 evenodd, 0 nonzero
    int autoGradientTarget = 0;
    int autoGradientType = 0;
    int autoGradientAngle = 90;
    int autoGradientForce = 15;
    wxColour helpTooltipsColor{13, 142, 255};
    // An entry that is missing or unreadable in the store stays unset (an
    // invalid colour) so that the list keeps its numbering.
    std::vector<wxColour> recentColors;
    bool proxyWithAuthentication = false;
    wxString proxyUserName;
    int thumbnailBackground = 3;
    int thumbnailSize = 128;
    bool previewPanelDarkBackground = false;
    int previewPanelScalePercent = 100;
    bool showLayersPanel = true;
    bool showColorPalettesPanel = true;
    bool showPreviewPanel = true;
    bool autoCenterCanvas = false;
    // Read, never written back by SaveSettings.
    long applicationLanguage = 1;
    int interfaceColorRequestedMode = 0;
};

// Fills `settings` from the store with the load rules (clamps) of each key.
// A password found in the store is not kept there: see LoadSettings in the
// source. `foundPlainPassword` tells the caller to move it elsewhere.
void LoadSettings(wxConfigBase& store, AppSettings& settings, std::optional<wxString>* foundPlainPassword = nullptr);
// Writes the in-memory values back (the keys the editor owns; never the
// language, the appearance mode, the bridge port or the Folders/ group).
void SaveSettings(wxConfigBase& store, const AppSettings& settings);

// Load rules shared with the editors of the values.
int ClampAutoSaveInterval(long seconds);
int NormaliseGradientAngle(long degrees);

}  // namespace sw
