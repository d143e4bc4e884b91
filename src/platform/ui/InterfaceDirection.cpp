/*
 * Keeps a process-wide flag in step with GTK's default widget direction, and turns single window
 * trees back to left to right.
 */
#include "platform/ui/InterfaceDirection.h"

#include <gtk/gtk.h>

#include <wx/window.h>

namespace swplatform {

namespace {

bool g_rightToLeft = false;

}  // namespace

void SetInterfaceRightToLeft(bool rightToLeft)
{
    g_rightToLeft = rightToLeft;
    gtk_widget_set_default_direction(rightToLeft ? GTK_TEXT_DIR_RTL : GTK_TEXT_DIR_LTR);
}

bool InterfaceIsRightToLeft() { return g_rightToLeft; }

void ShowLeftToRight(wxWindow& window)
{
    window.SetLayoutDirection(wxLayout_LeftToRight);
    // Recurses, so grandchildren and deeper windows turn too.
    for (wxWindow* child : window.GetChildren())
        ShowLeftToRight(*child);
}

}  // namespace swplatform
