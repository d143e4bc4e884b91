// The installer's two colour sets and fonts, chosen once per run.
#pragma once

#include <wx/colour.h>
#include <wx/font.h>

class wxWindow;

namespace swinstall {

struct InstallerColours {
    bool dark = false;
    wxColour background, text, title, editBackground, header, headerSubline, buttonBand, frame, link, linkHover,
        documentBackground, documentText;
};

// The light or dark set.
InstallerColours MakeInstallerColours(bool dark);

// Dark when the toolkit's appearance is dark or the desktop asks for dark.
bool DesktopPrefersDark();

// The colour set of this run (set once at start).
const InstallerColours& Colours();
void SetColours(const InstallerColours& colours);

enum class InstallerFontRole { Text, Title, Bold, Headline, Subline, Small };

// "Open Sans" when the system has it, else the interface face, in point
// sizes (which follow the display scale).
wxFont InstallerFont(InstallerFontRole role, const wxWindow* window = nullptr);

// Gives a window and its children the set's background and text colour
// and the text font.
void ApplyColoursToChildren(wxWindow* window);

}  // namespace swinstall
