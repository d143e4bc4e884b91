/*
 * Answers focus questions from GTK's own state, going from a window's widget to its GTK window and
 * that window's focus widget; a missing widget or GTK window gives false.
 */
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
    // A widget not yet placed in a window is its own toplevel, hence the type check before the
    // cast.
    if (top == nullptr || !GTK_IS_WINDOW(top) || !gtk_window_has_toplevel_focus(GTK_WINDOW(top)))
        return false;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
    // In a control built of several widgets the focus sits on an inner one.
    return focus != nullptr && (focus == widget || gtk_widget_is_ancestor(focus, widget));
}

bool KeysGoNowhere(const wxWindow& topLevel)
{
    GtkWidget* widget = topLevel.GetHandle();
    if (widget == nullptr || !GTK_IS_WINDOW(widget) || !gtk_widget_get_mapped(widget) ||
        !gtk_window_has_toplevel_focus(GTK_WINDOW(widget)))
        return false;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
    return focus == nullptr || !gtk_widget_get_mapped(focus) || !gtk_widget_is_sensitive(focus);
}

bool FocusFirstTabStop(wxWindow& topLevel)
{
    GtkWidget* widget = topLevel.GetHandle();
    if (widget == nullptr || !GTK_IS_WINDOW(widget))
        return false;
    return gtk_widget_child_focus(widget, GTK_DIR_TAB_FORWARD) != FALSE;
}

}  // namespace swplatform
