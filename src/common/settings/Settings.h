// The application's settings as one value. The application (and later the
// command-line program) reads the settings store at start-up and installs
// the result with SetCurrentSettings; engine code reads CurrentSettings() or
// takes the value it needs as a parameter, and never opens the store itself.
// Until something is installed every member holds its default, which is the
// value a missing key gives. Read and changed on the main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sw {

// A colour as the settings keep it: eight bits per channel.
struct SettingColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    friend bool operator==(const SettingColour&, const SettingColour&) = default;
};

struct Settings {
    // --- SVG text ---------------------------------------------------------
    // Options/DecimalPrecision, default 2: decimals of numbers written into
    // SVG attributes, path data and document text.
    int decimalPrecision = 2;
    // Options/DecimalPrecisionMinify, default 1: decimals of minified text
    // (clean text, single-line clipboard text, the XAML texts).
    int decimalPrecisionMinify = 1;
    // Options/SvgCodeAddGeneratorComment, default true: the generator comment
    // heads saved SVG text.
    bool svgCodeAddGeneratorComment = true;
    // Options/SvgCodeIndent, default true: saved plain documents are
    // re-indented.
    bool svgCodeIndent = true;
    // Options/SvgCodeIndentSpaces, default 2: spaces per indentation level.
    int svgCodeIndentSpaces = 2;

    // --- appearance -------------------------------------------------------
    // Options/InterfaceColorRequestedMode, default 0: 0 follows the desktop,
    // 1 light, 2 dark. Written by the Preferences command only, never by
    // the save at exit.
    int interfaceColorRequestedMode = 0;
    // Not a key: the appearance settled at start-up from the requested mode,
    // 1 light or 2 dark; default 1.
    int effectiveAppearance = 1;

    // --- editing helpers --------------------------------------------------
    // Options/ShowCornerHandles, default true: the direct-selection tool
    // shows its corner-rounding widgets.
    bool showCornerHandles = true;
    // Options/DrawingHelperSelectColor, default RGB 205, 80, 230.
    SettingColour drawingHelperSelectColor{205, 80, 230, 255};
    // Options/DrawingHelperDirectSelectColor, default RGB 70, 255, 50.
    SettingColour drawingHelperDirectSelectColor{70, 255, 50, 255};

    // --- images -----------------------------------------------------------
    // Options/Image/DefaultSaveBitmapPPI, default 96: resolution written into
    // bitmap files when the caller gives none.
    int defaultSaveBitmapPpi = 96;

    // --- start-up and saving --------------------------------------------
    // Options/NewDocumentAtStartup, default true: a start without a file
    // opens a new icon instead of the welcome panel.
    bool newDocumentAtStartup = true;
    // Options/AutoSaveIntervalSec, default 30; a value outside 10-600 reads
    // as 30.
    int autoSaveIntervalSec = 30;
    // Options/DefaultDocWidth and Options/DefaultDocHeight, default 32: the
    // size of a new icon.
    int defaultDocWidth = 32;
    int defaultDocHeight = 32;
    // Options/ApplicationLanguage, default 1: the toolkit's language number.
    // Written by the Preferences command only, never by the save at exit.
    long applicationLanguage = 1;

    // --- automatic gradients ---------------------------------------------
    // Options/AutoGradientTarget, default 0 (0-2).
    int autoGradientTarget = 0;
    // Options/AutoGradientType, default 0 (0-1).
    int autoGradientType = 0;
    // Options/AutoGradientAngle, default 90; kept within 0-359.
    int autoGradientAngle = 90;
    // Options/AutoGradientForce, default 15 (1-50).
    int autoGradientForce = 15;

    // --- panels and helpers ----------------------------------------------
    // Options/HelpTooltipsColorV2, default RGB 13, 142, 255 (stored as
    // red + green * 256 + blue * 65536).
    SettingColour helpTooltipsColor{13, 142, 255, 255};
    // The flat colours of the 24-bit bitmap exports, each stored as one
    // number 0x00BBGGRR (red in the low byte):
    // Options/Image/JpgBackgroundColor, default white;
    SettingColour bitmap24BackgroundColour{255, 255, 255, 255};
    // Options/Image/Bmp24bppTransparencyColor, default RGB 255, 0, 255;
    SettingColour bitmap24TransparencyColour{255, 0, 255, 255};
    // Options/Image/Bmp24bppMatteColor, default RGB 225, 225, 225.
    SettingColour bitmap24MatteColour{225, 225, 225, 255};
    // Persistent_Options/RecentColors/Count and .../Color1..ColorN, default
    // none. An entry missing or unreadable in the store stays empty so that
    // the list keeps its numbering.
    std::vector<std::optional<SettingColour>> recentColors;
    // UI/IconExplorerThumbnailBackground, default 3 (0-3).
    int thumbnailBackground = 3;
    // UI/IconExplorerThumbnailSize, default 128 (64, 96, 128, 192 or 256).
    int thumbnailSize = 128;
    // UI/PreviewPanelDarkBackground, default: the settled appearance is dark.
    bool previewPanelDarkBackground = false;
    // UI/PreviewPanelScalePercent, default 100.
    int previewPanelScalePercent = 100;
    // UI/PreviewPanelPixelMode, default true: the preview's mode switch, and
    // true means Vector (the name is the stored key's).
    bool previewPanelPixelMode = true;
    // UI/ShowLayersPanel, UI/ShowColorPalettesPanel, UI/ShowPreviewPanel,
    // default true.
    bool showLayersPanel = true;
    bool showColorPalettesPanel = true;
    bool showPreviewPanel = true;
    // UI/AutoCenterCanvas, default false.
    bool autoCenterCanvas = false;
    // UI/SelectedColorPalette, default empty: the name of the palette chosen
    // in the palettes pane.
    std::string selectedColorPalette;

    // --- preferences sheet ------------------------------------------------
    // Options/UseQuorvelColorPicker, default true: the program's own colour
    // picker instead of the system dialog.
    bool useQuorvelColorPicker = true;
    // Options/UpdateAutoApplication, default true: check for a new version
    // at start-up.
    bool updateAutoApplication = true;
    // Options/ShowCursorMessage, default true: the mouse tooltip on the
    // canvas.
    bool showCursorMessage = true;
    // Options/ShowSelectionInformationInControlBar, default false.
    bool showSelectionInformationInControlBar = false;
    // Options/ShowCanvasHelpMessage, default true: the drawing help tooltip.
    bool showCanvasHelpMessage = true;
    // Options/NewDrawingAsPath, default true: new elements are drawn as
    // paths.
    bool newDrawingAsPath = true;
    // Options/DrawGridInBack, default false: the grid behind the artwork.
    bool drawGridInBack = false;
    // Options/DrawCheckerBoard, default true: transparency as a
    // checkerboard.
    bool drawCheckerBoard = true;
    // Options/SelectionHitTestMode, default 1: element picking, 0 outline
    // proximity, 1 visible pixels.
    int selectionHitTestMode = 1;
    // Options/UseGPUAcceleration, default true: kept and written back; the
    // canvas draws with cairo whatever it says.
    bool useGpuAcceleration = true;
    // Options/SvgCodeResponsive, default true: new icons are responsive.
    bool svgCodeResponsive = true;
    // Options/SvgEmbedStylesByDefault, default false: new icons start with
    // an empty embedded style section.
    bool svgEmbedStylesByDefault = false;
    // Options/StrictSvgSyntaxWhenOpeningIcons, default true.
    bool strictSvgSyntaxWhenOpeningIcons = true;
    // Options/DetectLegacySvgSprites, default true: offer to split grid
    // sprite sheets when opening.
    bool detectLegacySvgSprites = true;
    // Options/DisplayEmbeddedSvgStylesInfo, default true: the message after
    // opening an icon with embedded styles.
    bool displayEmbeddedSvgStylesInfo = true;

    // --- network ----------------------------------------------------------
    // Options/ProxyWithAuthentication, default false.
    bool proxyWithAuthentication = false;
    // Options/ProxyAuthenticationUsername, default empty. The password is
    // not part of this value: it stays in the desktop's secret store and is
    // fetched only by the code that sends it.
    std::string proxyAuthenticationUsername;
};

// The settings in force: the installed value, else the defaults.
const Settings& CurrentSettings();
// Called by the application after reading the store, and by tests.
void SetCurrentSettings(const Settings& settings);

// The store behind the settings, for the few engine helpers that keep values
// of their own under a key (UTF-8 keys and texts). Nothing is installed by
// default: reads find nothing and writes are dropped.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool ReadText(const std::string& key, std::string& value) const = 0;
    virtual void WriteText(const std::string& key, const std::string& value) = 0;
    // Puts what was written on disk now rather than at exit; false when that
    // failed.
    virtual bool Flush() { return true; }
};

// The installed store, or nullptr.
SettingsStore* CurrentSettingsStore();
// The application installs its store at start-up and removes it (nullptr)
// before destroying it; the store is not owned.
void InstallSettingsStore(SettingsStore* store);

}  // namespace sw
