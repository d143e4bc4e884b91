// The program's built-in pictures as process-wide SVG texts, one per role,
// built during static initialisation. Readers copy a text before changing
// it, except the few that theme a shared text in place on purpose
// (ThemeIconSvg changes nothing the second time).
#pragma once

#include <vector>

#include <wx/string.h>

namespace sw {

extern wxString SvgSpriteNewIcon;
extern wxString SvgSpriteImport;
extern wxString SvgSpriteDuplicate;
extern wxString SvgSpriteRename;
extern wxString SvgSpriteRemove;
extern wxString SvgSpriteMoveLeft;
extern wxString SvgSpriteMoveRight;
extern wxString SvgSpriteExport;
extern wxString SvgSpriteMore;
extern wxString SvgToolSelection;
extern wxString SvgToolPathEditor;
extern wxString SvgToolPen;
extern wxString SvgToolRectangle;
extern wxString SvgToolEllipse;
extern wxString SvgToolLine;
extern wxString SvgToolText;
extern wxString SvgToolElementLibrary;
extern wxString SvgToolZoom;
extern wxString SvgToolUndo;
extern wxString SvgToolRedo;
extern wxString SvgToolMakeCompoundPath;
extern wxString SvgToolReleaseCompoundPath;
extern wxString SvgToolUnion;
extern wxString SvgToolSubtract;
extern wxString SvgToolIntersect;
extern wxString SvgToolExclude;
extern wxString SvgShowGrid;
extern wxString SvgSnapToGrid;
extern wxString SvgPixelAlign;
extern wxString SvgCodeWindow;
extern wxString SvgCenterCanvas;
extern wxString SvgSuggestFeature;
extern wxString SvgPreviousIcon;
extern wxString SvgNextIcon;
extern wxString SvgExplorerBack;
extern wxString SvgExplorerForward;
extern wxString SvgExplorerUp;
extern wxString SvgExplorerRefresh;
extern wxString SvgExplorerOpen;
extern wxString SvgExplorerNewFolder;
extern wxString SvgExplorerCopy;
extern wxString SvgExplorerPaste;
extern wxString SvgExplorerDuplicate;
extern wxString SvgExplorerRename;
extern wxString SvgExplorerDelete;
extern wxString SvgExplorerGroupInFolder;
extern wxString SvgExplorerBatch;
extern wxString SvgExplorerPreview;
extern wxString SvgExplorerMore;
extern wxString SvgExplorerThumbnailBadge;
extern wxString SvgExplorerFolder;
extern wxString SvgExplorerParentFolder;
extern wxString SvgEyedropper;
extern wxString SvgLayerLocked;
extern wxString SvgLayerVisible;
extern wxString SvgPanelNew;
extern wxString SvgPanelDelete;
extern wxString SvgPanelMenu;
extern wxString SvgStyleEdit;
extern wxString SvgStyleEmbed;
extern wxString SvgStyleRemoveEmbedded;
extern wxString SvgStyleAssign;
extern wxString SvgStyleSelectUsers;
extern wxString SvgCurrentColorSwatch;
extern wxString SvgIllustrationNewIcon;
extern wxString SvgIllustrationNewSprite;
extern wxString SvgIllustrationOptions;
extern wxString SvgIllustrationLegacySprite;
extern wxString SvgMessageError;
extern wxString SvgMessageWarning;
extern wxString SvgMessageQuestion;
extern wxString SvgMessageInformation;
extern wxString SvgMessageSuccess;
extern wxString SvgAppLogo;
extern wxString SvgAppLogoSilhouette;
extern wxString SvgVisualStudioLogo;
extern wxString SvgVsCodeLogo;
extern wxString SvgBusyAnimation;
extern wxString SvgHourglass;
extern wxString SvgCursorSelectionArrow;
extern wxString SvgCursorSelectionRotate;
extern wxString SvgCursorDirectArrow;
extern wxString SvgCursorDirectPoint;
extern wxString SvgCursorDirectAddPoint;
extern wxString SvgCursorDirectRemove;
extern wxString SvgCursorDirectMakeSmooth;
extern wxString SvgCursorDirectMakeCorner;
extern wxString SvgCursorDirectRoundCorner;
extern wxString SvgCursorPenNib;
extern wxString SvgCursorPenClose;
extern wxString SvgCursorSelection1;
extern wxString SvgCursorSelection2;
extern wxString SvgCursorDirectSelection1;
extern wxString SvgCursorDirectSelection2;
extern wxString SvgCursorDirectSelection3;
extern wxString SvgCursorDirectSelection4;
extern wxString SvgCursorDirectSelection5;
extern wxString SvgCursorDirectSelection6;
extern wxString SvgCursorDirectSelection7;
extern wxString SvgCursorPen1;
extern wxString SvgCursorPen2;
extern wxString SvgCursorDragHand;
extern wxString SwitchOffGlyphSvg;
extern wxString SwitchOnGlyphSvg;

// The busy strip as the animated busy control names it.
inline wxString& BusySpinnerSvg = SvgBusyAnimation;

// Every text with its name, for checks and the rendering benchmark;
// readers name the text they want instead.
struct InterfaceArtworkEntry {
    const char* name;
    wxString* text;
};
const std::vector<InterfaceArtworkEntry>& InterfaceArtworkList();

}  // namespace sw
