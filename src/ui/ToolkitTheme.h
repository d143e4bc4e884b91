// The desktop toolkit's own light or dark choice for this process.
#pragma once

#include <optional>

class wxColour;
class wxWindow;

namespace sw {

// Sets GTK's prefer-dark flag on the default toolkit settings, so that
// windows made afterwards take the dark or light variant of the theme. Call
// before the first window. False when the toolkit has no default settings
// (no display).
bool SetToolkitPrefersDark(bool dark);
// The flag as the toolkit holds it; empty without default settings.
std::optional<bool> ToolkitPrefersDark();
// Draws the window and every control in it with the light variant of the
// toolkit's theme, whatever the process prefers: for a light surface (the
// batch dialogs keep theirs in both appearances) whose check boxes, buttons
// and fields would otherwise come in the dark variant. Controls made later
// inside the window are not reached; call once the window is built. The
// switch takes effect at once (the theme's easing between looks is turned
// off for these controls). Colours the program gives a control itself still
// win.
void UseLightToolkitVariant(wxWindow& window);
// Whether `colour` reads as a light surface.
bool IsLightSurface(const wxColour& colour);
// Whether the window stands on a light surface: the nearest window at or
// above it (up to its top-level window) whose background was set by the
// program is light. False where none was set.
bool StandsOnLightSurface(const wxWindow& window);

// GTK 3 hides the pictures of menu items unless told to show them.
void ShowToolkitMenuImages();

// The toolkit draws a search field's placeholder in one middle grey in
// every theme, under 4.5:1 against the light theme's white field and the
// dark theme's grey one. Gives the fields of the process a placeholder
// colour that reads on the field of the appearance (`dark`). Call once the
// display is open.
void UseReadablePlaceholders(bool dark);

// The theme's focus rings on buttons, check boxes and tabs are faint
// dotted lines, under 3:1 against their ground, and its focused fields'
// borders in the dark appearance too. Gives every control of the process
// a solid 2 px ring (a focused field its border) in a colour that stands
// out from the grounds of the appearance (`dark`). Call once the display
// is open; calling again changes the colour.
void UseVisibleFocusMarks(bool dark);
// That colour.
wxColour FocusMarkColour(bool dark);

}  // namespace sw
