// Command identifiers of the main window. Menus, accelerators, the command
// filter and the MCP action invocation all use these numbers.
#pragma once

namespace sw {

enum MainFrameCommand : int {
    // Tools of the tool palette.
    kCommandToolFirst = 6001,
    kCommandToolLast = 6008,
    kCommandZoomTool = 6008,
    kCommandZoomIn = 6009,
    kCommandZoomOut = 6010,
    kCommandCenterCanvas = 6011,
    // File.
    kCommandNew = 6012,
    kCommandOpen = 6013,
    kCommandOpenFolder = 6014,
    kCommandRefreshFolder = 6015,
    kCommandExplorerOpen = 6016,
    kCommandOpenInNewWindow = 6017,
    kCommandShowRecents = 6018,
    kCommandSave = 6019,
    kCommandSaveAs = 6020,
    kCommandClose = 6021,
    kCommandPlaceFiles = 6022,
    kCommandPlaceTrace = 6023,
    kCommandExportMinified = 6024,
    kCommandExportXaml = 6025,
    kCommandExportBitmap = 6026,
    kCommandExportBitmaps = 6027,
    kCommandRecoverUnsaved = 6028,
    // Edit.
    kCommandUndo = 6029,
    kCommandRedo = 6030,
    kCommandDuplicate = 6031,
    kCommandClear = 6032,
    kCommandCut = 6033,
    kCommandCopy = 6034,
    kCommandCopyMinified = 6035,
    kCommandPaste = 6036,
    kCommandRename = 6037,
    kCommandSelectAll = 6038,
    kCommandSvgProperties = 6042,
    kCommandAnalyzeCleanUp = 6050,
    kCommandBadgeOverlay = 6054,
    kCommandNewIconEditorWindow = 6095,
    kCommandShowEditor = 6096,
    kCommandShowExplorer = 6097,
    kCommandToggleWorkspace = 6098,
    kCommandPreviewPanel = 6099,
    kCommandColorsPanel = 6100,
    kCommandLayersPanel = 6101,
    kCommandGrid = 6102,
    kCommandSnapToGrid = 6103,
    kCommandSourceCode = 6104,
    kCommandRestoreUi = 6105,
    kCommandFocusMode = 6106,
    kCommandAutoCenter = 6125,
    kCommandAutoGradientFill = 6128,
    kCommandAutoGradientStroke = 6129,
    kCommandAutoGradientBoth = 6130,
    kCommandSetZoomLevel = 6131,
    kCommandElementLibrary = 6132,
    kCommandExplorerBack = 6138,
    kCommandExplorerForward = 6139,
    kCommandExplorerUp = 12022,
    kCommandExplorerDelete = 12024,
    kCommandNewExplorerWindow = 13001,
    kCommandSaveAll = 13025,
    kCommandRevert = 13026,
    kCommandEmbedStyles = 13030,
    kCommandShowEmbeddedStyles = 13032,
    kCommandNewEmbeddedStyle = 13033,
    // The toolkit's standard identifiers.
    kCommandExit = 5006,
    kCommandAbout = 5014,
    kCommandPreferences = 5022,
    // Recent files: 5051 + i for entry i.
    kCommandRecentFileFirst = 5051,
};

// The first of the 17 identifiers of the sprite commands, reserved once per
// process from the toolkit's automatic range.
int SpriteCommandBase();
inline constexpr int kSpriteCommandCount = 17;

// The command sets the main window's filter uses.
bool IsDocumentEditCommand(int id);
bool IsEditorWorkspaceCommand(int id);
bool IsSpriteRestrictedCommand(int id);
bool IsPaneCommand(int id);
bool IsFocusModeLeavingCommand(int id);

}  // namespace sw
