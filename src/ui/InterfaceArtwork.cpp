// The program's built-in pictures. Every text is a complete SVG document in
// plain ASCII; line art is "#000000" or "#000", light accents "#D0E2FC" and
// white parts "#FFFFFF" so that ThemeIconSvg can recolour them for the dark
// appearance, and parts that fade for a disabled look carry opacity="1".
#include "ui/InterfaceArtwork.h"

namespace sw {

// page with a plus
wxString SvgSpriteNewIcon =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><path d="M6 3h8l4 4v14H6z"/><path d="M14 3v4h4"/><path d="M12 11v6M9 14h6"/></g></svg>)SVG";

// arrow down into a tray
wxString SvgSpriteImport =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><path d="M12 3v11M8 10l4 4 4-4"/><path d="M4 15v5h16v-5"/></g></svg>)SVG";

// two sheets
wxString SvgSpriteDuplicate =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><rect x="8" y="8" width="12" height="12" rx="1.5"/><path d="M16 5V4.5A1.5 1.5 0 0 0 14.5 3h-10A1.5 1.5 0 0 0 3 4.5v10A1.5 1.5 0 0 0 4.5 16H5"/></g></svg>)SVG";

// pencil over a line
wxString SvgSpriteRename =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><path d="M5 17l-1 4 4-1L19 9l-3-3z"/><path d="M14 8l3 3"/><path d="M12 21h8"/></g></svg>)SVG";

// cross
wxString SvgSpriteRemove =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><path d="M6 6l12 12M18 6L6 18"/></g></svg>)SVG";

// arrow left
wxString SvgSpriteMoveLeft =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><path d="M20 12H5M10 6l-6 6 6 6"/></g></svg>)SVG";

// arrow right
wxString SvgSpriteMoveRight =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><path d="M4 12h15M14 6l6 6-6 6"/></g></svg>)SVG";

// arrow up out of a tray
wxString SvgSpriteExport =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><path d="M12 15V4M8 8l4-4 4 4"/><path d="M4 15v5h16v-5"/></g></svg>)SVG";

// three dots
wxString SvgSpriteMore =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="#000000"><circle cx="5" cy="12" r="2"/><circle cx="12" cy="12" r="2"/><circle cx="19" cy="12" r="2"/></g></svg>)SVG";

// solid pointer
wxString SvgToolSelection =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M6 3v16l4.2-4 2.8 6.2 2.6-1.2-2.8-6H18z" fill="#000000" stroke="#000000" stroke-width="1" stroke-linejoin="round" opacity="1"/></svg>)SVG";

// hollow pointer
wxString SvgToolPathEditor =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M6 3v16l4.2-4 2.8 6.2 2.6-1.2-2.8-6H18z" fill="#FFFFFF" stroke="#000000" stroke-width="1.4" stroke-linejoin="round" opacity="1"/></svg>)SVG";

// pen nib
wxString SvgToolPen =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M12 3l6 9-3 8H9l-3-8z"/><path d="M12 3v8"/><circle cx="12" cy="12.5" r="1.5"/><path d="M9 20h6"/></g></svg>)SVG";

// rectangle
wxString SvgToolRectangle =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><rect x="4" y="6" width="16" height="12" fill="#D0E2FC" stroke="#000000" stroke-width="1.6" opacity="1"/></svg>)SVG";

// ellipse
wxString SvgToolEllipse =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><ellipse cx="12" cy="12" rx="8.5" ry="6.5" fill="#D0E2FC" stroke="#000000" stroke-width="1.6" opacity="1"/></svg>)SVG";

// line segment between two points
wxString SvgToolLine =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M6 18L18 6"/><rect x="3.5" y="15.5" width="5" height="5" fill="#FFFFFF"/><rect x="15.5" y="3.5" width="5" height="5" fill="#FFFFFF"/></g></svg>)SVG";

// letter T
wxString SvgToolText =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M5 4h14v4h-2V6h-4v12h2v2H9v-2h2V6H7v2H5z" fill="#000000" opacity="1"/></svg>)SVG";

// four shapes
wxString SvgToolElementLibrary =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><rect x="4" y="4" width="7" height="7"/><circle cx="16.5" cy="7.5" r="3.5"/><path d="M7.5 13l4 7h-8z"/><path d="M13 16.5h7M16.5 13v7"/></g></svg>)SVG";

// magnifier
wxString SvgToolZoom =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><circle cx="10" cy="10" r="6"/><path d="M14.5 14.5L20 20"/></g></svg>)SVG";

// arrow turning back
wxString SvgToolUndo =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M9 5L4 10l5 5"/><path d="M4 10h10a6 6 0 0 1 0 12h-3"/></g></svg>)SVG";

// arrow turning forward
wxString SvgToolRedo =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M15 5l5 5-5 5"/><path d="M20 10H10a6 6 0 0 0 0 12h3"/></g></svg>)SVG";

// two shapes joined with a hole
wxString SvgToolMakeCompoundPath =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M3 3h12v6h6v12H9v-6H3z M9 9h6v6H9z" fill="#D0E2FC" fill-rule="evenodd" stroke="#000000" stroke-width="1.4" stroke-linejoin="round" opacity="1"/></svg>)SVG";

// two shapes apart
wxString SvgToolReleaseCompoundPath =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="#D0E2FC" stroke="#000000" stroke-width="1.4" opacity="1"><rect x="3" y="3" width="9" height="9"/><rect x="12" y="12" width="9" height="9"/></g></svg>)SVG";

// two shapes merged
wxString SvgToolUnion =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M3 3h11v6h7v12H10v-6H3z" fill="#D0E2FC" stroke="#000000" stroke-width="1.4" stroke-linejoin="round" opacity="1"/></svg>)SVG";

// front shape cut from the back one
wxString SvgToolSubtract =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M3 3h11v6h-4v6H3z" fill="#D0E2FC" stroke="#000000" stroke-width="1.4" stroke-linejoin="round" opacity="1"/><path d="M10 9h11v12H10z" fill="none" stroke="#000000" stroke-width="1" stroke-dasharray="2 1.5" opacity="1"/></svg>)SVG";

// overlap kept
wxString SvgToolIntersect =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1" stroke-dasharray="2 1.5" opacity="1"><rect x="3" y="3" width="11" height="12"/><rect x="10" y="9" width="11" height="12"/></g><rect x="10" y="9" width="4" height="6" fill="#D0E2FC" stroke="#000000" stroke-width="1.4" opacity="1"/></svg>)SVG";

// overlap removed
wxString SvgToolExclude =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M3 3h11v6h7v12H10v-6H3z M10 9h4v6h-4z" fill="#D0E2FC" fill-rule="evenodd" stroke="#000000" stroke-width="1.4" stroke-linejoin="round" opacity="1"/></svg>)SVG";

// two vertical and two horizontal lines
wxString SvgShowGrid =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><rect x="3" y="3" width="18" height="18" rx="1"/><path d="M9 3v18M15 3v18M3 9h18M3 15h18"/></g></svg>)SVG";

// magnet
wxString SvgSnapToGrid =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M5 4v8a7 7 0 0 0 14 0V4h-4v8a3 3 0 0 1-6 0V4z"/><path d="M5 8h4M15 8h4"/></g></svg>)SVG";

// cross with four filled corner squares
wxString SvgPixelAlign =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M12 5v14M5 12h14"/></g><g fill="#000000" opacity="1"><rect x="3" y="3" width="4" height="4"/><rect x="17" y="3" width="4" height="4"/><rect x="3" y="17" width="4" height="4"/><rect x="17" y="17" width="4" height="4"/></g></svg>)SVG";

// code brackets with a slash
wxString SvgCodeWindow =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M8 6l-5 6 5 6M16 6l5 6-5 6M14 4l-4 16"/></g></svg>)SVG";

// cross inside four corner brackets
wxString SvgCenterCanvas =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M3 8V3h5M16 3h5v5M21 16v5h-5M8 21H3v-5"/><path d="M12 8v8M8 12h8"/></g></svg>)SVG";

// light bulb
wxString SvgSuggestFeature =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><path d="M9 17v-2.2A6 6 0 1 1 15 14.8V17z"/><path d="M9.5 20h5M10.5 22.5h3"/></g></svg>)SVG";

// upward chevron
wxString SvgPreviousIcon =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M6 15l6-6 6 6"/></g></svg>)SVG";

// downward chevron
wxString SvgNextIcon =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M6 9l6 6 6-6"/></g></svg>)SVG";

// left chevron
wxString SvgExplorerBack =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M15 5l-7 7 7 7"/></g></svg>)SVG";

// right chevron
wxString SvgExplorerForward =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M9 5l7 7-7 7"/></g></svg>)SVG";

// upward arrow
wxString SvgExplorerUp =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M12 20V5M6 11l6-6 6 6"/></g></svg>)SVG";

// circular arrow
wxString SvgExplorerRefresh =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M19 12a7 7 0 1 1-2.1-5"/><path d="M17.5 3v4.5H13"/></g></svg>)SVG";

// arrow into a box
wxString SvgExplorerOpen =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M13 4h6v16h-6"/><path d="M3 12h11M10 8l4 4-4 4"/></g></svg>)SVG";

// folder with a plus
wxString SvgExplorerNewFolder =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M3 6h6l2 2h10v11H3z"/><path d="M12 11v6M9 14h6"/></g></svg>)SVG";

// two overlapping rounded squares
wxString SvgExplorerCopy =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><rect x="8" y="8" width="12" height="12" rx="2"/><path d="M16 8V6a2 2 0 0 0-2-2H6a2 2 0 0 0-2 2v8a2 2 0 0 0 2 2h2"/></g></svg>)SVG";

// clipboard with two lines
wxString SvgExplorerPaste =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><rect x="5" y="5" width="14" height="16" rx="1.5"/><rect x="9" y="3" width="6" height="4" rx="1"/><path d="M9 12h6M9 16h6"/></g></svg>)SVG";

// rounded square with a plus and a corner behind it
wxString SvgExplorerDuplicate =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><rect x="8" y="8" width="12" height="12" rx="2"/><path d="M4 12V6a2 2 0 0 1 2-2h6"/><path d="M14 11v6M11 14h6"/></g></svg>)SVG";

// pencil
wxString SvgExplorerRename =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M5 16l-1 4 4-1L18 9l-3-3z"/><path d="M13 8l3 3"/></g></svg>)SVG";

// trash can
wxString SvgExplorerDelete =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M4 7h16M9 7V4h6v3M6 7l1 13h10l1-13"/><path d="M10 11v6M14 11v6"/></g></svg>)SVG";

// folder with two small squares
wxString SvgExplorerGroupInFolder =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M3 6h6l2 2h10v11H3z"/><rect x="7" y="12" width="4" height="4"/><rect x="13" y="12" width="4" height="4"/></g></svg>)SVG";

// gear
wxString SvgExplorerBatch =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><circle cx="12" cy="12" r="3"/><path d="M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1"/><circle cx="12" cy="12" r="6.5"/></g></svg>)SVG";

// eye
wxString SvgExplorerPreview =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M2 12s4-7 10-7 10 7 10 7-4 7-10 7S2 12 2 12z"/><circle cx="12" cy="12" r="3"/></g></svg>)SVG";

// three dots
wxString SvgExplorerMore =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="#000000" opacity="1"><circle cx="5" cy="12" r="2"/><circle cx="12" cy="12" r="2"/><circle cx="19" cy="12" r="2"/></g></svg>)SVG";

// blue disc with a white mark
wxString SvgExplorerThumbnailBadge =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><circle cx="12" cy="12" r="10" fill="#057BCF"/><path d="M7 12.5l3.2 3.2L17 9" fill="none" stroke="#FFFFFF" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/></svg>)SVG";

// yellow folder
wxString SvgExplorerFolder =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M2 5.5A1.5 1.5 0 0 1 3.5 4H9l2 2.5h9.5A1.5 1.5 0 0 1 22 8v10.5a1.5 1.5 0 0 1-1.5 1.5h-17A1.5 1.5 0 0 1 2 18.5z" fill="#EBB307"/><path d="M2 9h20" stroke="#C99A06" stroke-width="1"/></svg>)SVG";

// yellow folder with a blue upward arrow
wxString SvgExplorerParentFolder =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M2 5.5A1.5 1.5 0 0 1 3.5 4H9l2 2.5h9.5A1.5 1.5 0 0 1 22 8v10.5a1.5 1.5 0 0 1-1.5 1.5h-17A1.5 1.5 0 0 1 2 18.5z" fill="#EBB307"/><path d="M12 18v-7M8.5 14l3.5-3.5 3.5 3.5" fill="none" stroke="#057BCF" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/></svg>)SVG";

// eyedropper in the reader's colour
wxString SvgEyedropper =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="currentColor" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><path d="M14 6l4 4M15.5 4.5a2.1 2.1 0 0 1 3 0l1 1a2.1 2.1 0 0 1 0 3L17 11l-4-4z"/><path d="M13 8l-8 8-1 4 4-1 8-8"/></g></svg>)SVG";

// padlock
wxString SvgLayerLocked =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><rect x="8" y="14" width="16" height="12" rx="2" fill="#000000"/><path d="M11 14v-3a5 5 0 0 1 10 0v3" fill="none" stroke="#000000" stroke-width="2.4"/></svg>)SVG";

// eye: an open lid and its pupil
wxString SvgLayerVisible =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M2 12c2.5-4.5 6-7 10-7s7.5 2.5 10 7c-2.5 4.5-6 7-10 7s-7.5-2.5-10-7z" fill="none" stroke="#000000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/><circle cx="12" cy="12" r="3" fill="none" stroke="#000000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/></svg>)SVG";

// plus
wxString SvgPanelNew =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M12 5v14M5 12h14"/></g></svg>)SVG";

// minus
wxString SvgPanelDelete =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" opacity="1"><path d="M5 12h14"/></g></svg>)SVG";

// three lines
wxString SvgPanelMenu =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><path d="M5 7h14M5 12h14M5 17h14"/></g></svg>)SVG";

// brush
wxString SvgStyleEdit =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><path d="M19 4l-8 9"/><path d="M10 12.5c-2.5 0-4 1.5-4 4 0 1.5-1 2.5-2 3 3.5 1 7.5 0 8-4.5z"/></g></svg>)SVG";

// page with style brackets inside
wxString SvgStyleEmbed =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><path d="M6 3h8l4 4v14H6z"/><path d="M11 11c-1 0-1.5.5-1.5 1.5v.5L9 13.5l.5.5v.5c0 1 .5 1.5 1.5 1.5M13 11c1 0 1.5.5 1.5 1.5v.5l.5.5-.5.5v.5c0 1-.5 1.5-1.5 1.5"/></g></svg>)SVG";

// page with style brackets crossed out
wxString SvgStyleRemoveEmbedded =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><path d="M6 3h8l4 4v14H6z"/><path d="M10 11c-1 0-1.5.5-1.5 1.5v.5l-.5.5.5.5v.5c0 1 .5 1.5 1.5 1.5"/><path d="M13 12l5 5M18 12l-5 5"/></g></svg>)SVG";

// brush over a shape
wxString SvgStyleAssign =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><rect x="3" y="11" width="10" height="10" fill="#D0E2FC"/><path d="M20 3l-6 7M13.5 9.5c-1.5 0-2.5 1-2.5 2.5 0 1-.5 1.5-1.5 2 2.5.5 5 0 5.5-3z"/></g></svg>)SVG";

// pointer over two shapes
wxString SvgStyleSelectUsers =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><rect x="3" y="3" width="8" height="8"/><circle cx="17" cy="7" r="4"/><path d="M11 12v9l2.5-2.3 1.6 3.4 1.6-.7-1.6-3.4H18z" fill="#000000"/></g></svg>)SVG";

// square outline marked with a C
wxString SvgCurrentColorSwatch =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="2" stroke-linejoin="round" stroke-linecap="round"><rect x="3" y="3" width="18" height="18" rx="2"/><path d="M15.5 9a4 4 0 1 0 0 6"/></g></svg>)SVG";

// page with an asterisk
wxString SvgIllustrationNewIcon =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><path d="M7 3h13l6 6v20H7z" fill="#FFFFFF" stroke="#000000" stroke-width="1.5" stroke-linejoin="round"/><path d="M20 3v6h6" fill="#D0E2FC" stroke="#000000" stroke-width="1.5" stroke-linejoin="round"/><path d="M16.5 14v10M12.2 16.5l8.6 5M12.2 21.5l8.6-5" stroke="#000000" stroke-width="2" stroke-linecap="round"/></svg>)SVG";

// sheet of icons
wxString SvgIllustrationNewSprite =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><rect x="3" y="6" width="26" height="20" rx="2" fill="#FFFFFF" stroke="#000000" stroke-width="1.5"/><g fill="#D0E2FC" stroke="#000000" stroke-width="1.2"><rect x="6.5" y="9.5" width="5" height="5"/><circle cx="16" cy="12" r="2.5"/><path d="M20.5 14.5l2.5-5 2.5 5z"/><rect x="6.5" y="17.5" width="5" height="5" rx="2.5"/><path d="M13.5 22.5v-5h5z"/><path d="M20.5 20h5M23 17.5v5"/></g></svg>)SVG";

// three sliders
wxString SvgIllustrationOptions =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><rect x="3" y="3" width="26" height="26" rx="3" fill="#FFFFFF" stroke="#000000" stroke-width="1.5"/><path d="M8 10h16M8 16h16M8 22h16" stroke="#000000" stroke-width="1.5" stroke-linecap="round"/><g fill="#D0E2FC" stroke="#000000" stroke-width="1.5"><circle cx="12" cy="10" r="2.5"/><circle cx="20" cy="16" r="2.5"/><circle cx="14" cy="22" r="2.5"/></g></svg>)SVG";

// old sheet of icons with a folded corner
wxString SvgIllustrationLegacySprite =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><path d="M3 6h20l6 6v14H3z" fill="#FFFFFF" stroke="#000000" stroke-width="1.5" stroke-linejoin="round"/><path d="M23 6v6h6" fill="#D0E2FC" stroke="#000000" stroke-width="1.5" stroke-linejoin="round"/><g fill="#000000"><rect x="7" y="10" width="4" height="4"/><rect x="13" y="10" width="4" height="4"/><rect x="7" y="17" width="4" height="4"/><rect x="13" y="17" width="4" height="4"/><rect x="19" y="17" width="4" height="4"/></g></svg>)SVG";

// red disc with a white cross
wxString SvgMessageError = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="48px" height="48px" viewBox="0 0 48 48"><defs><linearGradient id="messageError" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#F26B6B"/><stop offset="1" stop-color="#C62828"/></linearGradient></defs><circle cx="24" cy="24" r="21" fill="url(#messageError)" stroke="#1A1A1A" stroke-opacity="0.25" stroke-width="1"/><path d="M16 16l16 16M32 16L16 32" stroke="#FFFFFF" stroke-width="4.5" stroke-linecap="round"/></svg>)SVG";

// amber triangle with an exclamation mark
wxString SvgMessageWarning = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="48px" height="48px" viewBox="0 0 48 48"><defs><linearGradient id="messageWarning" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFD75E"/><stop offset="1" stop-color="#F2A007"/></linearGradient></defs><path d="M24 4L45 42H3z" fill="url(#messageWarning)" stroke="#B87800" stroke-width="1.5" stroke-linejoin="round"/><path d="M24 17v13" stroke="#3A2A00" stroke-width="4.5" stroke-linecap="round"/><circle cx="24" cy="36" r="2.6" fill="#3A2A00"/></svg>)SVG";

// blue disc with a question mark
wxString SvgMessageQuestion = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="48px" height="48px" viewBox="0 0 48 48"><defs><linearGradient id="messageQuestion" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#5FB0F2"/><stop offset="1" stop-color="#1E6FC2"/></linearGradient></defs><circle cx="24" cy="24" r="21" fill="url(#messageQuestion)" stroke="#1A1A1A" stroke-opacity="0.25" stroke-width="1"/><path d="M18.5 18.5a5.5 5.5 0 1 1 7.5 5.2c-1.3.6-2 1.6-2 3V29" fill="none" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round"/><circle cx="24" cy="35" r="2.6" fill="#FFFFFF"/></svg>)SVG";

// blue disc with the letter i
wxString SvgMessageInformation = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="48px" height="48px" viewBox="0 0 48 48"><defs><linearGradient id="messageInformation" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#6CC0F5"/><stop offset="1" stop-color="#1976D2"/></linearGradient></defs><circle cx="24" cy="24" r="21" fill="url(#messageInformation)" stroke="#1A1A1A" stroke-opacity="0.25" stroke-width="1"/><circle cx="24" cy="14.5" r="2.8" fill="#FFFFFF"/><path d="M24 21v14" stroke="#FFFFFF" stroke-width="4.5" stroke-linecap="round"/></svg>)SVG";

// green disc with a tick
wxString SvgMessageSuccess = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="48px" height="48px" viewBox="0 0 48 48"><defs><linearGradient id="messageSuccess" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#6DD27A"/><stop offset="1" stop-color="#2E9A3E"/></linearGradient></defs><circle cx="24" cy="24" r="21" fill="url(#messageSuccess)" stroke="#1A1A1A" stroke-opacity="0.25" stroke-width="1"/><path d="M14.5 24.5l6.5 6.5 12.5-13" fill="none" stroke="#FFFFFF" stroke-width="4.5" stroke-linecap="round" stroke-linejoin="round"/></svg>)SVG";

// faceted hexagon under a four-stop gradient; size without a viewBox
wxString SvgAppLogo =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="360" height="360"><defs><linearGradient id="appLogoFill" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#3FC1F0"/><stop offset="0.35" stop-color="#2F86E8"/><stop offset="0.7" stop-color="#6A4FE0"/><stop offset="1" stop-color="#C23FBF"/></linearGradient></defs><path d="M180 24 L318 104 V256 L180 336 L42 256 V104 Z M180 92 L258 138 V222 L180 268 L102 222 V138 Z" fill="url(#appLogoFill)" fill-rule="evenodd"/><path d="M180 92 L258 138 L180 184 L102 138 Z" fill="#FFFFFF" fill-opacity="0.85"/><path d="M180 184 L258 138 V222 L180 268 Z" fill="#FFFFFF" fill-opacity="0.45"/></svg>)SVG";

// the logo's outline in black
wxString SvgAppLogoSilhouette = R"SVG(
<svg xmlns = "http://www.w3.org/2000/svg" width="360" height="360" viewBox="0 0 360 360"><path d="M180 24 L318 104 V256 L180 336 L42 256 V104 Z M180 92 L258 138 V222 L180 268 L102 222 V138 Z" fill="#000000" fill-rule="evenodd"/><path d="M180 92 L258 138 L180 184 L102 138 Z M180 184 L258 138 V222 L180 268 Z" fill="#000000"/></svg>)SVG";

// violet tile with angle brackets
wxString SvgVisualStudioLogo =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256"><defs><linearGradient id="ideTile" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#9A6CE8"/><stop offset="1" stop-color="#5A2DB0"/></linearGradient></defs><rect x="16" y="16" width="224" height="224" rx="40" fill="url(#ideTile)"/><path d="M100 78L50 128l50 50M156 78l50 50-50 50" fill="none" stroke="#FFFFFF" stroke-width="20" stroke-linecap="round" stroke-linejoin="round"/></svg>)SVG";

// blue tile with braces
wxString SvgVsCodeLogo =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><rect x="2" y="2" width="20" height="20" rx="4" fill="#1E88D6"/><path d="M10 6.5c-1.5 0-2 .7-2 2v1.5c0 1-.5 1.6-1.5 2 1 .4 1.5 1 1.5 2v1.5c0 1.3.5 2 2 2M14 6.5c1.5 0 2 .7 2 2v1.5c0 1 .5 1.6 1.5 2-1 .4-1.5 1-1.5 2v1.5c0 1.3-.5 2-2 2" fill="none" stroke="#FFFFFF" stroke-width="1.6" stroke-linecap="round"/></svg>)SVG";

// twelve frames of a turning arc over a faint ring
wxString SvgBusyAnimation =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="960" height="80" viewBox="0 0 960 80"><g transform="translate(0 0)"><path d="M1.4 40a38.6 38.6 0 1 0 77.2 0a38.6 38.6 0 1 0 -77.2 0zM5.9 40a34.1 34.1 0 1 1 68.2 0a34.1 34.1 0 1 1 -68.2 0z" fill="#000000" opacity=".15" fill-rule="evenodd"/><path d="M40.00 1.40A38.6 38.6 0 0 1 78.60 40.00L74.10 40.00A34.1 34.1 0 0 0 40.00 5.90Z" fill="#238bcb" transform="rotate(0 40 40)"/></g><g transform="translate(80 0)"><path d="M1.4 40a38.6 38.6 0 1 0 77.2 0a38.6 38.6 0 1 0 -77.2 0zM5.9 40a34.1 34.1 0 1 1 68.2 0a34.1 34.1 0 1 1 -68.2 0z" fill="#000000" opacity=".15" fill-rule="evenodd"/><path d="M40.00 1.40A38.6 38.6 0 0 1 78.60 40.00L74.10 40.00A34.1 34.1 0 0 0 40.00 5.90Z" fill="#238bcb" transform="rotate(30 40 40)"/></g><g transform="translate(160 0)"><path d="M1.4 40a38.6 38.6 0 1 0 77.2 0a38.6 38.6 0 1 0 -77.2 0zM5.9 40a34.1 34.1 0 1 1 68.2 0a34.1 34.1 0 1 1 -68.2 0z" fill="#000000" opacity=".15" fill-rule="evenodd"/><path d="M40.00 1.40A38.6 38.6 0 0 1 78.60 40.00L74.10 40.00A34.1 34.1 0 0 0 40.00 5.90Z" fill="#238bcb" transform="rotate(60 40 40)"/></g><g transform="translate(240 0)"><path d="M1.4 40a38.6 38.6 0 1 0 77.2 0a38.6 38.6 0 1 0 -77.2 0zM5.9 40a34.1 34.1 0 1 1 68.2 0a34.1 34.1 0 1 1 -68.2 0z" fill="#000000" opacity=".15" fill-rule="evenodd"/><path d="M40.00 1.40A38.6 38.6 0 0 1 78.60 40.00L74.10 40.00A34.1 34.1 0 0 0 40.00 5.90Z" fill="#238bcb" transform="rotate(90 40 40)"/></g><g transform="translate(320 0)"><path d="M1.4 40a38.6 38.6 0 1 0 77.2 0a38.6 38.6 0 1 0 -77.2 0zM5.9 40a34.1 34.1 0 1 1 68.2 0a34.1 34.1 0 1 1 -68.2 0z" fill="#000000" opacity=".15" fill-rule="evenodd"/><path d="M40.00 1.40A38.6 38.6 0 0 1 78.60 40.00L74.10 40.00A34.1 34.1 0 0 0 40.00 5.90Z" fill="#238bcb" transform="rotate(120 40 40)"/></g><g transform="translate(400 0)"><path d="M1.4 40a38.6 38.6 0 1 0 77.2 0a38.6 38.6 0 1 0 -77.2 0zM5.9 40a34.1 34.1 0 1 1 68.2 0a34.1 34.1 0 1 1 -68.2 0z" fill="#000000" opacity=".15" fill-rule="evenodd"/><path d="M40.00 1.40A38.6 38.6 0 0 1 78.60 40.00L74.10 40.00A34.1 34.1 0 0 0 40.00 5.90Z" fill="#238bcb" transform="rotate(150 40 40)"/></g><g transform="translate(480 0)"><path d="M1.4 40a38.6 38.6 0 1 0 77.2 0a38.6 38.6 0 1 0 -77.2 0zM5.9 40a34.1 34.1 0 1 1 68.2 0a34.1 34.1 0 1 1 -68.2 0z" fill="#000000" opacity=".15" fill-rule="evenodd"/><path d="M40.00 1.40A38.6 38.6 0 0 1 78.60 40.00L74.10 40.00A34.1 34.1 0 0 0 40.00 5.90Z" fill="#238bcb" transform="rotate(180 40 40)"/></g><g transform="translate(560 0)"><path d="M1.4 40a38.6 38.6 0 1 0 77.2 0a38.6 38.6 0 1 0 -77.2 0zM5.9 40a34.1 34.1 0 1 1 68.2 0a34.1 34.1 0 1 1 -68.2 0z" fill="#000000" opacity=".15" fill-rule="evenodd"/><path d="M40.00 1.40A38.6 38.6 0 0 1 78.60 40.00L74.10 40.00A34.1 34.1 0 0 0 40.00 5.90Z" fill="#238bcb" transform="rotate(210 40 40)"/></g><g transform="translate(640 0)"><path d="M1.4 40a38.6 38.6 0 1 0 77.2 0a38.6 38.6 0 1 0 -77.2 0zM5.9 40a34.1 34.1 0 1 1 68.2 0a34.1 34.1 0 1 1 -68.2 0z" fill="#000000" opacity=".15" fill-rule="evenodd"/><path d="M40.00 1.40A38.6 38.6 0 0 1 78.60 40.00L74.10 40.00A34.1 34.1 0 0 0 40.00 5.90Z" fill="#238bcb" transform="rotate(240 40 40)"/></g><g transform="translate(720 0)"><path d="M1.4 40a38.6 38.6 0 1 0 77.2 0a38.6 38.6 0 1 0 -77.2 0zM5.9 40a34.1 34.1 0 1 1 68.2 0a34.1 34.1 0 1 1 -68.2 0z" fill="#000000" opacity=".15" fill-rule="evenodd"/><path d="M40.00 1.40A38.6 38.6 0 0 1 78.60 40.00L74.10 40.00A34.1 34.1 0 0 0 40.00 5.90Z" fill="#238bcb" transform="rotate(270 40 40)"/></g><g transform="translate(800 0)"><path d="M1.4 40a38.6 38.6 0 1 0 77.2 0a38.6 38.6 0 1 0 -77.2 0zM5.9 40a34.1 34.1 0 1 1 68.2 0a34.1 34.1 0 1 1 -68.2 0z" fill="#000000" opacity=".15" fill-rule="evenodd"/><path d="M40.00 1.40A38.6 38.6 0 0 1 78.60 40.00L74.10 40.00A34.1 34.1 0 0 0 40.00 5.90Z" fill="#238bcb" transform="rotate(300 40 40)"/></g><g transform="translate(880 0)"><path d="M1.4 40a38.6 38.6 0 1 0 77.2 0a38.6 38.6 0 1 0 -77.2 0zM5.9 40a34.1 34.1 0 1 1 68.2 0a34.1 34.1 0 1 1 -68.2 0z" fill="#000000" opacity=".15" fill-rule="evenodd"/><path d="M40.00 1.40A38.6 38.6 0 0 1 78.60 40.00L74.10 40.00A34.1 34.1 0 0 0 40.00 5.90Z" fill="#238bcb" transform="rotate(330 40 40)"/></g></svg>)SVG";

// white hourglass
wxString SvgHourglass = R"SVG(
<svg xmlns = "http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64"><g stroke="#404040" stroke-width="2.5" stroke-linejoin="round" stroke-linecap="round"><path d="M14 6h36M14 58h36"/><path d="M18 6v8c0 8 10 12 10 18s-10 10-10 18v8h28v-8c0-8-10-12-10-18s10-10 10-18V6z" fill="#FFFFFF"/></g><path d="M24 52c2-5 6-7 8-7s6 2 8 7z" fill="#C8C8C8"/></svg>)SVG";

// selection tool's arrow, drawn on a 22-unit grid so that its tip sits on
// the hot spot (4, 2) at the cursor's 22-pixel size
wxString SvgCursorSelectionArrow = R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="22" viewBox="0 0 22 22"><path d="M4 2v15l3.8-3.6 2.7 6.1 2.4-1.1-2.7-6H15z" fill="#FFFFFF" stroke="#000000" stroke-width="1.2" stroke-linejoin="round"/></svg>)SVG";

// selection tool's rotation: a turning arrow around the hot spot (11, 11)
wxString SvgCursorSelectionRotate = R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="22" viewBox="0 0 22 22"><path d="M5.8 8A6 6 0 1 1 5.8 14" fill="none" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round"/><path d="M3.6 11.5L4.1 16.4L8.6 13.8Z" fill="#000000" stroke="#FFFFFF" stroke-width="1" stroke-linejoin="round"/><path d="M5.8 8A6 6 0 1 1 5.8 14" fill="none" stroke="#000000" stroke-width="1.6" stroke-linecap="round"/><circle cx="11" cy="11" r="1.3" fill="#000000" stroke="#FFFFFF" stroke-width="0.8"/></svg>)SVG";

// direct selection's arrow: black with a white edge, its tip on the hot
// spot (4, 2) of the 22-pixel cursor
wxString SvgCursorDirectArrow =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="22" viewBox="0 0 22 22"><path d="M4 2v15l3.8-3.6 2.7 6.1 2.4-1.1-2.7-6H15z" fill="#000000" stroke="#FFFFFF" stroke-width="1.2" stroke-linejoin="round"/></svg>)SVG";

// direct selection over a point: a smaller arrow, tip at (2, 2), and a
// hollow anchor square
wxString SvgCursorDirectPoint =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="22" viewBox="0 0 22 22"><path d="M2 2V14L5 11.1 7.2 16 9.1 15.1 7 10.3H10.8Z" fill="#000000" stroke="#FFFFFF" stroke-width="1.2" stroke-linejoin="round"/><rect x="13.5" y="13.5" width="6" height="6" fill="none" stroke="#FFFFFF" stroke-width="3.4"/><rect x="13.5" y="13.5" width="6" height="6" fill="#FFFFFF" stroke="#000000" stroke-width="1.4"/></svg>)SVG";

// direct selection over an outline: the arrow, tip at (2, 1), and a plus
wxString SvgCursorDirectAddPoint =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="22" viewBox="0 0 22 22"><path d="M2 1V13L5 10.1 7.2 15 9.1 14.1 7 9.3H10.8Z" fill="#000000" stroke="#FFFFFF" stroke-width="1.2" stroke-linejoin="round"/><path d="M16.5 12.5v9M12 17h9" fill="none" stroke="#FFFFFF" stroke-width="3.6"/><path d="M16.5 12.5v9M12 17h9" fill="none" stroke="#000000" stroke-width="1.6"/></svg>)SVG";

// direct selection with ALT: the arrow, tip at (2, 2), and a minus
wxString SvgCursorDirectRemove =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="22" viewBox="0 0 22 22"><path d="M2 2V14L5 11.1 7.2 16 9.1 15.1 7 10.3H10.8Z" fill="#000000" stroke="#FFFFFF" stroke-width="1.2" stroke-linejoin="round"/><path d="M12 17h9" fill="none" stroke="#FFFFFF" stroke-width="3.6"/><path d="M12 17h9" fill="none" stroke="#000000" stroke-width="1.6"/></svg>)SVG";

// direct selection with S over a corner: the arrow, tip at (2, 2), and a
// round anchor on a straight handle line
wxString SvgCursorDirectMakeSmooth =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="22" viewBox="0 0 22 22"><path d="M2 2V14L5 11.1 7.2 16 9.1 15.1 7 10.3H10.8Z" fill="#000000" stroke="#FFFFFF" stroke-width="1.2" stroke-linejoin="round"/><path d="M11.5 17h10" fill="none" stroke="#FFFFFF" stroke-width="3.6"/><path d="M11.5 17h10" fill="none" stroke="#000000" stroke-width="1.6"/><circle cx="16.5" cy="17" r="2.3" fill="#000000" stroke="#FFFFFF" stroke-width="1.2"/></svg>)SVG";

// direct selection with S over a smooth point: the arrow, tip at (2, 2),
// and a square anchor where two lines meet at an angle
wxString SvgCursorDirectMakeCorner =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="22" viewBox="0 0 22 22"><path d="M2 2V14L5 11.1 7.2 16 9.1 15.1 7 10.3H10.8Z" fill="#000000" stroke="#FFFFFF" stroke-width="1.2" stroke-linejoin="round"/><path d="M12 21L16.5 14.5 21 21" fill="none" stroke="#FFFFFF" stroke-width="3.6" stroke-linejoin="round"/><path d="M12 21L16.5 14.5 21 21" fill="none" stroke="#000000" stroke-width="1.6" stroke-linejoin="round"/><rect x="14.8" y="12.8" width="3.4" height="3.4" fill="#000000" stroke="#FFFFFF" stroke-width="1"/></svg>)SVG";

// direct selection over a corner widget: the arrow, tip at (2, 2), and a
// rounded corner
wxString SvgCursorDirectRoundCorner =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="22" viewBox="0 0 22 22"><path d="M2 2V14L5 11.1 7.2 16 9.1 15.1 7 10.3H10.8Z" fill="#000000" stroke="#FFFFFF" stroke-width="1.2" stroke-linejoin="round"/><path d="M12.5 21.5v-3.5a5 5 0 0 1 5-5h3.5" fill="none" stroke="#FFFFFF" stroke-width="3.6"/><path d="M12.5 21.5v-3.5a5 5 0 0 1 5-5h3.5" fill="none" stroke="#000000" stroke-width="1.6"/></svg>)SVG";

// pen: a nib leaning right, black with a white edge, its tip on the hot
// spot (5, 1) of the 24-pixel cursor
wxString SvgCursorPenNib =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g transform="translate(5 1) rotate(-30)"><path d="M0 0L4.6 8.2 3.6 12.5H-3.6L-4.6 8.2Z" fill="#000000" stroke="#FFFFFF" stroke-width="1.2" stroke-linejoin="round"/><path d="M0 1V6" stroke="#FFFFFF" stroke-width="1"/><circle cy="7" r="1.3" fill="#FFFFFF"/><path d="M-4 14h8v3.5h-8z" fill="#000000" stroke="#FFFFFF" stroke-width="1.2" stroke-linejoin="round"/></g></svg>)SVG";

// pen where a press closes or continues a path: the same nib, tip at
// (3, 0), with a small ring
wxString SvgCursorPenClose =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><g transform="translate(3 0) rotate(-30)"><path d="M0 0L4.6 8.2 3.6 12.5H-3.6L-4.6 8.2Z" fill="#000000" stroke="#FFFFFF" stroke-width="1.2" stroke-linejoin="round"/><path d="M0 1V6" stroke="#FFFFFF" stroke-width="1"/><circle cy="7" r="1.3" fill="#FFFFFF"/><path d="M-4 14h8v3.5h-8z" fill="#000000" stroke="#FFFFFF" stroke-width="1.2" stroke-linejoin="round"/></g><circle cx="19" cy="19" r="2.6" fill="none" stroke="#FFFFFF" stroke-width="3.4"/><circle cx="19" cy="19" r="2.6" fill="none" stroke="#000000" stroke-width="1.4"/></svg>)SVG";

// selection arrow
wxString SvgCursorSelection1 = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><path d="M4 2v22l6-5.5 4 9 3.6-1.6-4-8.9H22z" fill="#FFFFFF" stroke="#000000" stroke-width="1.5" stroke-linejoin="round"/></svg>)SVG";

// selection arrow with a move mark
wxString SvgCursorSelection2 = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><path d="M4 2v22l6-5.5 4 9 3.6-1.6-4-8.9H22z" fill="#FFFFFF" stroke="#000000" stroke-width="1.5" stroke-linejoin="round"/><path d="M24 20v10M19 25h10" stroke="#000000" stroke-width="3.5"/><path d="M24 20v10M19 25h10" stroke="#FFFFFF" stroke-width="1.5"/></svg>)SVG";

// hollow arrow
wxString SvgCursorDirectSelection1 = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><path d="M4 2v22l6-5.5 4 9 3.6-1.6-4-8.9H22z" fill="#000000" stroke="#FFFFFF" stroke-width="1.5" stroke-linejoin="round"/></svg>)SVG";

// hollow arrow over a point
wxString SvgCursorDirectSelection2 = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><path d="M4 2v22l6-5.5 4 9 3.6-1.6-4-8.9H22z" fill="#000000" stroke="#FFFFFF" stroke-width="1.5" stroke-linejoin="round"/><rect x="20" y="20" width="7" height="7" fill="#FFFFFF" stroke="#000000" stroke-width="1.5"/></svg>)SVG";

// hollow arrow over a selected point
wxString SvgCursorDirectSelection3 = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><path d="M4 2v22l6-5.5 4 9 3.6-1.6-4-8.9H22z" fill="#000000" stroke="#FFFFFF" stroke-width="1.5" stroke-linejoin="round"/><rect x="20" y="20" width="7" height="7" fill="#FCD0F9" stroke="#000000" stroke-width="1.5"/></svg>)SVG";

// hollow arrow over a segment
wxString SvgCursorDirectSelection4 = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><path d="M4 2v22l6-5.5 4 9 3.6-1.6-4-8.9H22z" fill="#000000" stroke="#FFFFFF" stroke-width="1.5" stroke-linejoin="round"/><path d="M18 29l11-8" stroke="#000000" stroke-width="3.5" stroke-linecap="round"/><path d="M18 29l11-8" stroke="#FCD0F9" stroke-width="1.5" stroke-linecap="round"/></svg>)SVG";

// hollow arrow with a plus
wxString SvgCursorDirectSelection5 = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><path d="M4 2v22l6-5.5 4 9 3.6-1.6-4-8.9H22z" fill="#000000" stroke="#FFFFFF" stroke-width="1.5" stroke-linejoin="round"/><path d="M24 19v10M19 24h10" stroke="#FFFFFF" stroke-width="3.5"/><path d="M24 19v10M19 24h10" stroke="#000000" stroke-width="1.5"/></svg>)SVG";

// hollow arrow with a minus
wxString SvgCursorDirectSelection6 = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><path d="M4 2v22l6-5.5 4 9 3.6-1.6-4-8.9H22z" fill="#000000" stroke="#FFFFFF" stroke-width="1.5" stroke-linejoin="round"/><path d="M19 24h10" stroke="#FFFFFF" stroke-width="3.5"/><path d="M19 24h10" stroke="#000000" stroke-width="1.5"/></svg>)SVG";

// small hollow arrow over a curve handle; 24 x 24
wxString SvgCursorDirectSelection7 =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M3 1.5v16l4.4-4 3 6.6 2.6-1.2-3-6.5H16z" fill="#000000" stroke="#FFFFFF" stroke-width="1.2" stroke-linejoin="round"/><circle cx="19" cy="19" r="3" fill="#FCD0F9" stroke="#000000" stroke-width="1.2"/></svg>)SVG";

// pen nib
wxString SvgCursorPen1 = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><g transform="translate(3 3)"><path d="M6 2l8 4 6 10-6 8H8L2 16 4 6z" fill="#FFFFFF" stroke="#000000" stroke-width="1.5" stroke-linejoin="round"/><path d="M6 2l5 11" stroke="#000000" stroke-width="1.2"/><circle cx="11" cy="13.5" r="1.6" fill="#000000"/></g></svg>)SVG";

// pen nib with a plus
wxString SvgCursorPen2 = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><g transform="translate(3 3)"><path d="M6 2l8 4 6 10-6 8H8L2 16 4 6z" fill="#FFFFFF" stroke="#000000" stroke-width="1.5" stroke-linejoin="round"/><path d="M6 2l5 11" stroke="#000000" stroke-width="1.2"/><circle cx="11" cy="13.5" r="1.6" fill="#000000"/></g><path d="M25 20v9M20.5 24.5h9" stroke="#FFFFFF" stroke-width="3.5"/><path d="M25 20v9M20.5 24.5h9" stroke="#000000" stroke-width="1.5"/></svg>)SVG";

// closed hand
wxString SvgCursorDragHand = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><path d="M9 14V11a2 2 0 0 1 4 0v-1a2 2 0 0 1 4 0v1a2 2 0 0 1 4 0v1a2 2 0 0 1 4 0v8c0 5-3 9-8 9h-2c-4 0-6-2-8-5l-3-5a2 2 0 0 1 3-2.5z" fill="#FFFFFF" stroke="#000000" stroke-width="1.5" stroke-linejoin="round"/><path d="M13 11v5M17 11v5M21 12v4" stroke="#000000" stroke-width="1.2" stroke-linecap="round"/></svg>)SVG";

// switch pill, knob on the left
wxString SwitchOffGlyphSvg =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="28" height="15" viewBox="0 0 28 15"><path d="M7.5 0H20.5A7.5 7.5 0 0 1 20.5 15H7.5A7.5 7.5 0 0 1 7.5 0ZM1.1 7.5A6.3 6.3 0 1 0 13.7 7.5A6.3 6.3 0 1 0 1.1 7.5Z" fill="#000000" fill-rule="evenodd" opacity="1"/></svg>)SVG";

// switch pill, knob on the right
wxString SwitchOnGlyphSvg =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="28" height="15" viewBox="0 0 28 15"><path d="M7.5 0H20.5A7.5 7.5 0 0 1 20.5 15H7.5A7.5 7.5 0 0 1 7.5 0ZM14.1 7.5A6.3 6.3 0 1 0 26.7 7.5A6.3 6.3 0 1 0 14.1 7.5Z" fill="#000000" fill-rule="evenodd" opacity="1"/></svg>)SVG";

// Gives access to the pictures above by name, for code that walks through all of them or looks one
// up from a text. Each entry pairs a variable's own identifier, as text, with the address of that
// variable, so the SVG text is not copied and a reader sees the variable's present content. The
// compiler does not check that the text and the address belong together: a renamed or added
// picture needs its entry here changed by hand. The entries stand in the order of the definitions,
// which makes a gap easy to spot.
const std::vector<InterfaceArtworkEntry>& InterfaceArtworkList()
{
    // Built at the first call and kept until the program ends; C++ guarantees that this happens
    // once even when threads call at the same time. The addresses are valid from the start, but
    // the strings are filled when this source's globals are initialised, so a global elsewhere
    // that reads them during its own start-up may still find them empty.
    static const std::vector<InterfaceArtworkEntry> list = {
        {"SvgSpriteNewIcon", &SvgSpriteNewIcon},
        {"SvgSpriteImport", &SvgSpriteImport},
        {"SvgSpriteDuplicate", &SvgSpriteDuplicate},
        {"SvgSpriteRename", &SvgSpriteRename},
        {"SvgSpriteRemove", &SvgSpriteRemove},
        {"SvgSpriteMoveLeft", &SvgSpriteMoveLeft},
        {"SvgSpriteMoveRight", &SvgSpriteMoveRight},
        {"SvgSpriteExport", &SvgSpriteExport},
        {"SvgSpriteMore", &SvgSpriteMore},
        {"SvgToolSelection", &SvgToolSelection},
        {"SvgToolPathEditor", &SvgToolPathEditor},
        {"SvgToolPen", &SvgToolPen},
        {"SvgToolRectangle", &SvgToolRectangle},
        {"SvgToolEllipse", &SvgToolEllipse},
        {"SvgToolLine", &SvgToolLine},
        {"SvgToolText", &SvgToolText},
        {"SvgToolElementLibrary", &SvgToolElementLibrary},
        {"SvgToolZoom", &SvgToolZoom},
        {"SvgToolUndo", &SvgToolUndo},
        {"SvgToolRedo", &SvgToolRedo},
        {"SvgToolMakeCompoundPath", &SvgToolMakeCompoundPath},
        {"SvgToolReleaseCompoundPath", &SvgToolReleaseCompoundPath},
        {"SvgToolUnion", &SvgToolUnion},
        {"SvgToolSubtract", &SvgToolSubtract},
        {"SvgToolIntersect", &SvgToolIntersect},
        {"SvgToolExclude", &SvgToolExclude},
        {"SvgShowGrid", &SvgShowGrid},
        {"SvgSnapToGrid", &SvgSnapToGrid},
        {"SvgPixelAlign", &SvgPixelAlign},
        {"SvgCodeWindow", &SvgCodeWindow},
        {"SvgCenterCanvas", &SvgCenterCanvas},
        {"SvgSuggestFeature", &SvgSuggestFeature},
        {"SvgPreviousIcon", &SvgPreviousIcon},
        {"SvgNextIcon", &SvgNextIcon},
        {"SvgExplorerBack", &SvgExplorerBack},
        {"SvgExplorerForward", &SvgExplorerForward},
        {"SvgExplorerUp", &SvgExplorerUp},
        {"SvgExplorerRefresh", &SvgExplorerRefresh},
        {"SvgExplorerOpen", &SvgExplorerOpen},
        {"SvgExplorerNewFolder", &SvgExplorerNewFolder},
        {"SvgExplorerCopy", &SvgExplorerCopy},
        {"SvgExplorerPaste", &SvgExplorerPaste},
        {"SvgExplorerDuplicate", &SvgExplorerDuplicate},
        {"SvgExplorerRename", &SvgExplorerRename},
        {"SvgExplorerDelete", &SvgExplorerDelete},
        {"SvgExplorerGroupInFolder", &SvgExplorerGroupInFolder},
        {"SvgExplorerBatch", &SvgExplorerBatch},
        {"SvgExplorerPreview", &SvgExplorerPreview},
        {"SvgExplorerMore", &SvgExplorerMore},
        {"SvgExplorerThumbnailBadge", &SvgExplorerThumbnailBadge},
        {"SvgExplorerFolder", &SvgExplorerFolder},
        {"SvgExplorerParentFolder", &SvgExplorerParentFolder},
        {"SvgEyedropper", &SvgEyedropper},
        {"SvgLayerLocked", &SvgLayerLocked},
        {"SvgLayerVisible", &SvgLayerVisible},
        {"SvgPanelNew", &SvgPanelNew},
        {"SvgPanelDelete", &SvgPanelDelete},
        {"SvgPanelMenu", &SvgPanelMenu},
        {"SvgStyleEdit", &SvgStyleEdit},
        {"SvgStyleEmbed", &SvgStyleEmbed},
        {"SvgStyleRemoveEmbedded", &SvgStyleRemoveEmbedded},
        {"SvgStyleAssign", &SvgStyleAssign},
        {"SvgStyleSelectUsers", &SvgStyleSelectUsers},
        {"SvgCurrentColorSwatch", &SvgCurrentColorSwatch},
        {"SvgIllustrationNewIcon", &SvgIllustrationNewIcon},
        {"SvgIllustrationNewSprite", &SvgIllustrationNewSprite},
        {"SvgIllustrationOptions", &SvgIllustrationOptions},
        {"SvgIllustrationLegacySprite", &SvgIllustrationLegacySprite},
        {"SvgMessageError", &SvgMessageError},
        {"SvgMessageWarning", &SvgMessageWarning},
        {"SvgMessageQuestion", &SvgMessageQuestion},
        {"SvgMessageInformation", &SvgMessageInformation},
        {"SvgMessageSuccess", &SvgMessageSuccess},
        {"SvgAppLogo", &SvgAppLogo},
        {"SvgAppLogoSilhouette", &SvgAppLogoSilhouette},
        {"SvgVisualStudioLogo", &SvgVisualStudioLogo},
        {"SvgVsCodeLogo", &SvgVsCodeLogo},
        {"SvgBusyAnimation", &SvgBusyAnimation},
        {"SvgHourglass", &SvgHourglass},
        {"SvgCursorSelectionArrow", &SvgCursorSelectionArrow},
        {"SvgCursorSelectionRotate", &SvgCursorSelectionRotate},
        {"SvgCursorDirectArrow", &SvgCursorDirectArrow},
        {"SvgCursorDirectPoint", &SvgCursorDirectPoint},
        {"SvgCursorDirectAddPoint", &SvgCursorDirectAddPoint},
        {"SvgCursorDirectRemove", &SvgCursorDirectRemove},
        {"SvgCursorDirectMakeSmooth", &SvgCursorDirectMakeSmooth},
        {"SvgCursorDirectMakeCorner", &SvgCursorDirectMakeCorner},
        {"SvgCursorDirectRoundCorner", &SvgCursorDirectRoundCorner},
        {"SvgCursorPenNib", &SvgCursorPenNib},
        {"SvgCursorPenClose", &SvgCursorPenClose},
        {"SvgCursorSelection1", &SvgCursorSelection1},
        {"SvgCursorSelection2", &SvgCursorSelection2},
        {"SvgCursorDirectSelection1", &SvgCursorDirectSelection1},
        {"SvgCursorDirectSelection2", &SvgCursorDirectSelection2},
        {"SvgCursorDirectSelection3", &SvgCursorDirectSelection3},
        {"SvgCursorDirectSelection4", &SvgCursorDirectSelection4},
        {"SvgCursorDirectSelection5", &SvgCursorDirectSelection5},
        {"SvgCursorDirectSelection6", &SvgCursorDirectSelection6},
        {"SvgCursorDirectSelection7", &SvgCursorDirectSelection7},
        {"SvgCursorPen1", &SvgCursorPen1},
        {"SvgCursorPen2", &SvgCursorPen2},
        {"SvgCursorDragHand", &SvgCursorDragHand},
        {"SwitchOffGlyphSvg", &SwitchOffGlyphSvg},
        {"SwitchOnGlyphSvg", &SwitchOnGlyphSvg},
    };
    // The reference stays valid for later calls, as the const list is never rebuilt, so callers
    // may keep it or pointers to its entries.
    return list;
}

}  // namespace sw
