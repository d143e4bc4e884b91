/*
 * Keeps one set of interface colours for the whole process and works out fonts by role. A set is
 * built for light or dark, handed to SetColours, and read back through Colours while windows are
 * built and painted. The set starts out light, and SetColours repaints nothing, so it belongs
 * before the first window is made.
 */
#include "installer/ui/InstallerTheme.h"

#include <wx/fontenum.h>
#include <wx/settings.h>
#include <wx/window.h>

#include "platform/DesktopColorScheme.h"

namespace swinstall {

namespace {

InstallerColours g_colours = MakeInstallerColours(false);

}  // namespace

InstallerColours MakeInstallerColours(bool dark) {
    InstallerColours c;
    c.dark = dark;
    c.background = dark ? wxColour(0x2C, 0x2C, 0x2C) : wxColour(0xF5, 0xF5, 0xF5);
    c.text = dark ? wxColour(0xDC, 0xDC, 0xDC) : wxColour(0x1E, 0x1E, 0x1E);
    c.title = dark ? wxColour(0x5A, 0xAF, 0xFF) : wxColour(0x28, 0x6E, 0xB5);
    c.editBackground = dark ? wxColour(0x14, 0x14, 0x14) : wxColour(0xFF, 0xFF, 0xFF);
    c.header = dark ? wxColour(0x1E, 0x1E, 0x1E) : wxColour(0x60, 0x60, 0x60);
    c.headerSubline = wxColour(0xD7, 0xD7, 0xD7);
    c.buttonBand = dark ? wxColour(0x23, 0x23, 0x23) : wxColour(0xDC, 0xDC, 0xDC);
    c.frame = wxColour(0x80, 0x80, 0x80);
    c.link = dark ? wxColour(0x46, 0xA0, 0xFA) : wxColour(0x28, 0x6E, 0xB5);
    c.linkHover = dark ? wxColour(0x5A, 0xB4, 0xFF) : wxColour(0x3C, 0x82, 0xC9);
    c.documentBackground = dark ? wxColour(0x14, 0x14, 0x14) : wxColour(0xFF, 0xFF, 0xFF);
    c.documentText = dark ? wxColour(0xDC, 0xDC, 0xDC) : wxColour(0x1E, 0x1E, 0x1E);
    return c;
}

bool DesktopPrefersDark() {
    return swplatform::DesktopPrefersDark(wxSystemSettings::GetAppearance().IsDark());
}

// SetColours overwrites the same object, so the reference stays valid and shows the new values.
const InstallerColours& Colours() {
    return g_colours;
}

void SetColours(const InstallerColours& colours) {
    g_colours = colours;
}

wxFont InstallerFont(InstallerFontRole role, const wxWindow*) {
    // Looked up once per process; a face installed later is not noticed.
    static const bool haveOpenSans = wxFontEnumerator::IsValidFacename("Open Sans");
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (haveOpenSans) font.SetFaceName("Open Sans");
    // A double, because Small uses 7.5 points and a whole number would lose the half.
    double points = 9;
    switch (role) {
    case InstallerFontRole::Text: points = 9; break;
    case InstallerFontRole::Title: points = 13; font.MakeBold(); break;
    case InstallerFontRole::Bold: points = 9; font.MakeBold(); break;
    case InstallerFontRole::Headline: points = 14; font.MakeBold(); break;
    case InstallerFontRole::Subline: points = 9; break;
    case InstallerFontRole::Small: points = 7.5; break;
    }
    // Point sizes: the toolkit turns them into pixels at the display's
    // scale, so the texts grow with it.
    font.SetFractionalPointSize(points);
    return font;
}

void ApplyColoursToChildren(wxWindow* window) {
    window->SetBackgroundColour(g_colours.background);
    window->SetForegroundColour(g_colours.text);
    for (wxWindow* child : window->GetChildren()) {
        // Dialogs opened over this window are among its children too; they keep their own colours,
        // and so do the controls inside them.
        if (child->IsTopLevel()) continue;
        ApplyColoursToChildren(child);
    }
}

}  // namespace swinstall
