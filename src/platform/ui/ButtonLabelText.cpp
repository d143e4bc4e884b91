#include "platform/ui/ButtonLabelText.h"

#include <gtk/gtk.h>

#include <wx/anybutton.h>
#include <wx/control.h>
#include <wx/translation.h>

#include <cstring>

namespace swplatform {

namespace {

GtkButton* ButtonWidget(const wxAnyButton* button)
{
    if (!button)
        return nullptr;
    GtkWidget* widget = button->GetHandle();
    return widget && GTK_IS_BUTTON(widget) ? GTK_BUTTON(widget) : nullptr;
}

// "&" marks the accelerator and "&&" a literal ampersand; GTK marks with
// "_" and needs a literal underscore doubled.
wxString ToolkitMnemonics(const wxString& label)
{
    wxString shown;
    for (auto at = label.begin(); at != label.end(); ++at) {
        const wxUniChar c = *at;
        if (c == '&') {
            auto next = at;
            ++next;
            if (next != label.end() && *next == '&') {
                shown += '&';
                at = next;
            } else {
                shown += '_';
            }
        } else if (c == '_') {
            shown += wxS("__");
        } else {
            shown += c;
        }
    }
    return shown;
}

// The desktop's English label of each stock item the editor's catalogue
// translates, and the catalogue's text for it.
const struct {
    const char* desktop;
    const char* label;
} kStockItemLabels[] = {
    {"_OK", wxTRANSLATE("&OK")},     {"_Cancel", wxTRANSLATE("&Cancel")}, {"_Yes", wxTRANSLATE("&Yes")},
    {"_No", wxTRANSLATE("&No")},     {"_Apply", wxTRANSLATE("&Apply")},   {"_Close", wxTRANSLATE("&Close")},
    {"_Open", wxTRANSLATE("&Open")}, {"_Save", wxTRANSLATE("&Save")},
};

// GTK's translation function for its own stock items; it returns a string
// that lives as long as the process, as GTK expects. An item the catalogues
// do not translate reads in English, as the editor's own untranslated texts
// do, rather than in the desktop's language.
gchar* TranslateStockLabel(const gchar* label, gpointer)
{
    for (const auto& item : kStockItemLabels) {
        if (std::strcmp(label, item.desktop) != 0)
            continue;
        const wxString english = wxString::FromUTF8(item.label);
        const wxString translated = wxGetTranslation(english);
        if (translated == english)
            break;
        return const_cast<gchar*>(g_intern_string(ToolkitMnemonics(translated).utf8_str()));
    }
    return const_cast<gchar*>(label);
}

// Whether `button` shows a stock item of the desktop.
bool ButtonShowsStockItem(const wxAnyButton* button)
{
    GtkButton* widget = ButtonWidget(button);
    if (!widget)
        return false;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const bool stock = gtk_button_get_use_stock(widget) != FALSE;
    G_GNUC_END_IGNORE_DEPRECATIONS
    return stock;
}

}  // namespace

void LabelStockItemsInInterfaceLanguage()
{
    // Without a display GTK cannot set its items up (a program that shows
    // no window needs none).
    if (!gdk_display_get_default())
        return;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    // Listing the items sets up GTK's own items and their translation,
    // which would otherwise replace this one later.
    g_slist_free_full(gtk_stock_list_ids(), g_free);
    gtk_stock_set_translate_func("gtk30", TranslateStockLabel, nullptr, nullptr);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

void ShowOwnButtonLabel(wxAnyButton* button)
{
    GtkButton* widget = ButtonWidget(button);
    if (!widget || !ButtonShowsStockItem(button))
        return;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_button_set_use_stock(widget, FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_button_set_use_underline(widget, TRUE);
    gtk_button_set_label(widget, ToolkitMnemonics(button->GetLabel()).utf8_str());
    button->InvalidateBestSize();
}

}  // namespace swplatform
