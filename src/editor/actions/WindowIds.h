// Identifiers of the editor's own windows and pop-up menus that are not
// commands of the main window: the control bar's controls, its colour, cap,
// join and dash menus, and the source code window's controls. They share the
// toolkit's id space with the commands, so they are kept beside them where a
// clash would show.
#pragma once

namespace sw {

// The control bar's windows and menus. Its tools that send a main-window
// command carry that command's id (ActionIds.h).
enum ControlBarId : int {
    kControlBarFillButton = 12000,
    kControlBarStrokeButton = 12001,
    kControlBarCapButton = 12002,
    kControlBarJoinButton = 12003,
    kControlBarStrokeWidth = 12004,
    kControlBarOpacity = 12005,
    kControlBarX = 12006,
    kControlBarY = 12007,
    kControlBarWidth = 12008,
    kControlBarHeight = 12009,
    kControlBarCodeTool = 12010,
    kControlBarGridTool = 12011,
    kControlBarSnapTool = 12012,
    kControlBarSuggestTool = 12014,
    kControlBarDashButton = 12020,
    kControlBarFillRule = 12021,
    kLineCapMenuFirst = 10093,
    kLineCapMenuLast = 10095,
    kLineJoinMenuFirst = 10096,
    kLineJoinMenuLast = 10098,
    kDashMenuSolid = 10099,
    kDashMenuCustom = 10105,
};

// The fill and stroke swatches' colour menu.
enum ColourMenuId : int {
    kColourMenuChoose = 10000,
    kColourMenuSetGradient = 10001,
    kColourMenuSetHtml = 10002,
    kColourMenuAddToPalette = 10003,
    kColourMenuNone = 10004,
    kColourMenuCurrentColor = 10005,
    kColourMenuBlack = 10006,
    kColourMenuWhite = 10007,
    kColourMenuFirstRecent = 10008,
    kColourMenuLastRecent = 10022,
    kColourMenuFirstIcon = 10023,
    kColourMenuLastIcon = 10072,
    kColourMenuFirstGradient = 10073,
    kColourMenuLastGradient = 10092,
    kColourMenuAutoGradientTarget = 10106,
    kColourMenuAutoGradientBoth = 10107,
    kColourMenuAutoGradientAdjust = 10108,
    // (80 + palette) x 100 + swatch.
    kColourMenuFirstPaletteSwatch = 8000,
    kColourMenuLastPaletteSwatch = 9999,
};

// The source code window's controls.
enum SourceCodeDialogId : int {
    kSourceCodeNotebookId = 6701,
    kSourceCodeIndentId = 6706,
    kSourceCodeCopyId = 6707,
    kSourceCodeCloseId = 6708,
};

}  // namespace sw
