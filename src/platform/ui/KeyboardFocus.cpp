#include "platform/ui/KeyboardFocus.h"

#include <gtk/gtk.h>

#include <wx/window.h>

namespace swplatform {

bool HoldsKeyboardFocus(const wxWindow& window)
{
    GtkWidget* widget = window.GetHandle();
    if (widget == nullptr)
        return false;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    if (top == nullptr || !GTK_IS_WINDOW(top) || !gtk_window_has_toplevel_focus(GTK_WINDOW(top)))
        return false;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
    return focus != nullptr && (focus == widget || gtk_widget_is_ancestor(focus, widget));
}

}  // namespace swplatform
