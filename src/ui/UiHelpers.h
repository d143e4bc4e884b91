// Small helpers shared by windows and commands: fonts of the source views
// and the interface, file and folder tests, the program's folder, clipboard
// text, SVG fragments pasted as text, mapping points between rectangles and
// button-label measures.
#pragma once

#include <vector>

#include <wx/font.h>
#include <wx/string.h>

class wxWindow;

namespace sw {

wxFont MakeSourceCodeFont(int pointSize);
void ApplyInterfaceFaceName(wxFont& font);

bool FileExists(const wxString& path);
// True when the folder exists afterwards, creating it with its missing
// parents when needed. Callers that take paths from outside must confine
// them first: this creates whatever it is given.
bool EnsureDirectoryExists(const wxString& path);

// Splits the running program's full path at its last "/": the name goes to
// `name`, the folder becomes ProgramFolder(). Without a separator the name is
// the whole path and the folder keeps its value.
void SplitProgramPath(const wxString& path, wxString& name);
const wxString& ProgramFolder();

// Unicode or plain text from the clipboard; empty when there is none.
wxString GetClipboardText();


struct PointPair {
    float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
};
struct MapRect {
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
};
std::vector<PointPair> MapPointsBetweenRects(const std::vector<PointPair>& points, const MapRect& from,
                                             const MapRect& to);

wxString PadButtonLabel(const wxString& text);
// Width in pixels of the translated text in the font, as the window measures it.
int GetTextWidth(const wxString& text, const wxWindow* window, const wxFont& font);

}  // namespace sw
