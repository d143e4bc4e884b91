// The web view of the What's New window, built as a module the program loads
// on first use (see WhatsNewView.h).
#include "editor/webview/WhatsNewView.h"

#include <wx/string.h>
#include <wx/webview.h>
#include <wx/window.h>

extern "C" __attribute__((visibility("default"))) wxWindow*
swCreateWhatsNewView(wxWindow* parent, int width, int height, const wxString& page, const wxString& baseUrl,
                     sw::WhatsNewNavigationCheck check, void* context)
{
    // Keeps the factory's type and the entry's in step.
    [[maybe_unused]] const sw::WhatsNewViewFactory self = &swCreateWhatsNewView;
    wxWebView* view = wxWebView::New(parent, wxID_ANY, wxS("about:blank"), wxDefaultPosition, wxSize(width, height),
                                     wxASCII_STR(wxWebViewBackendDefault), 0, wxS("wxWebView"));
    if (!view)
        return nullptr;
    view->EnableContextMenu(false);
    // The window's own widget is the toolkit's scrolled frame around the
    // page, which would take the focus as a nameless container: only the
    // page takes it (the window's focus is handed on to it).
    view->SetCanFocus(false);
    view->Bind(wxEVT_WEBVIEW_NAVIGATING, [check, context](wxWebViewEvent& event) {
        if (!check || !check(context, event.GetURL(), false))
            event.Veto();
    });
    view->Bind(wxEVT_WEBVIEW_NEWWINDOW, [check, context](wxWebViewEvent& event) {
        if (!check || !check(context, event.GetURL(), true))
            event.Veto();
    });
    view->SetPage(page, baseUrl);
    return view;
}
