#include "platform/ui/ChooserButtons.h"

#include <gtk/gtk.h>

namespace swplatform {

namespace {

// Runs after the button's own handler of "activate", which has drawn the
// button pressed and set a timer to act later. The toolkit ends that wait
// early when the key comes up over the button; a release sent to the button
// now ends it the same way: the timer goes, the keyboard grab the press took
// is let go, and the button is clicked once.
gboolean FinishKeyboardPress(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    if (count < 1 || !G_VALUE_HOLDS_OBJECT(&values[0]))
        return TRUE;
    GObject* instance = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (instance == nullptr || !GTK_IS_BUTTON(instance))
        return TRUE;
    GtkWidget* button = GTK_WIDGET(instance);
    GtkWidget* top = gtk_widget_get_toplevel(button);
    if (top == nullptr || !GTK_IS_DIALOG(top))
        return TRUE;
    // The chooser's own buttons, and those of the questions it asks over
    // itself (whether to replace a file that exists).
    GtkWindow* over = gtk_window_get_transient_for(GTK_WINDOW(top));
    if (!GTK_IS_FILE_CHOOSER_DIALOG(top) && (over == nullptr || !GTK_IS_FILE_CHOOSER_DIALOG(over)))
        return TRUE;
    if (gtk_dialog_get_response_for_widget(GTK_DIALOG(top), button) == GTK_RESPONSE_NONE)
        return TRUE;
    GdkWindow* window = gtk_widget_get_window(button);
    if (!gtk_widget_get_realized(button) || window == nullptr)
        return TRUE;
    GdkEvent* release = gdk_event_new(GDK_KEY_RELEASE);
    release->key.window = GDK_WINDOW(g_object_ref(window));
    release->key.send_event = TRUE;
    release->key.time = GDK_CURRENT_TIME;
    release->key.keyval = GDK_KEY_Return;
    g_object_ref(button);
    gtk_widget_event(button, release);
    g_object_unref(button);
    gdk_event_free(release);
    return TRUE;
}

// Once a chooser has gone, the window it was shown over takes the keyboard
// back. The window manager gives it back by itself when it sees the chooser
// go after its questions; a question and the chooser leaving together (as
// keys acting at once make them) can leave the keyboard with no window.
gboolean PresentOwner(gpointer data)
{
    GtkWindow* owner = GTK_WINDOW(data);
    // Only where the owner is all that shows of the program: a window that
    // came meanwhile (a question, a progress window) keeps the keyboard the
    // window manager gives it, and one that holds it already is left be.
    bool alone = gtk_widget_get_mapped(GTK_WIDGET(owner)) && !gtk_window_is_active(owner);
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr && alone; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        if (window != owner && gtk_widget_get_mapped(GTK_WIDGET(window)) &&
            (gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL || gtk_window_is_active(window)))
            alone = false;
    }
    g_list_free(windows);
    if (alone)
        gtk_window_present(owner);
    g_object_unref(owner);
    return G_SOURCE_REMOVE;
}

gboolean ChooserUnmapped(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    if (count < 1 || !G_VALUE_HOLDS_OBJECT(&values[0]))
        return TRUE;
    GObject* instance = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (instance == nullptr || !GTK_IS_FILE_CHOOSER_DIALOG(instance))
        return TRUE;
    GtkWindow* owner = gtk_window_get_transient_for(GTK_WINDOW(instance));
    if (owner == nullptr)
        return TRUE;
    // After the events the chooser's going brings: the window manager's
    // own answer comes first.
    g_idle_add_full(G_PRIORITY_LOW, PresentOwner, g_object_ref(owner), nullptr);
    return TRUE;
}

}  // namespace

void ActChooserButtonsAtOnce()
{
    static bool installed = false;
    if (installed)
        return;
    // A signal is found only on a type whose class is loaded; the reference
    // is kept for as long as the hook is.
    g_type_class_ref(GTK_TYPE_BUTTON);
    const guint activate = g_signal_lookup("activate", GTK_TYPE_BUTTON);
    if (activate == 0)
        return;
    g_signal_add_emission_hook(activate, 0, FinishKeyboardPress, nullptr, nullptr);
    g_type_class_ref(GTK_TYPE_WIDGET);
    const guint unmap = g_signal_lookup("unmap", GTK_TYPE_WIDGET);
    if (unmap != 0)
        g_signal_add_emission_hook(unmap, 0, ChooserUnmapped, nullptr, nullptr);
    installed = true;
}

}  // namespace swplatform
