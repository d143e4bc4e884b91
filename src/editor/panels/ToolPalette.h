// The vertical tool palette of the Editor: drawing tools, zoom, undo and
// redo, compound paths and path combination. The main window docks it and
// decides through its update handlers which tool is checked or enabled.
#pragma once

#include <vector>

#include <wx/string.h>

class wxAuiToolBar;
class wxAuiToolBarArt;
class wxWindow;

namespace sw {

struct ToolPaletteEntry {
    int id = -1;  // -1 marks a separator
    const char* label = "";
    const char* tooltip = "";
    const wxString* glyph = nullptr;
    bool check = false;
};

// The palette's entries in order (labels and tooltips untranslated).
const std::vector<ToolPaletteEntry>& ToolPaletteEntries();

// Builds and realises the palette as a child of `parent`; `art` (owned by
// the palette afterwards) replaces the toolkit's default look when given.
wxAuiToolBar* CreateToolPalette(wxWindow* parent, wxAuiToolBarArt* art = nullptr);

}  // namespace sw
