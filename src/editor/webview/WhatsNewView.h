// The What's New window's web view lives in a module of its own
// (libShapewrightWebView.so beside the program), loaded when the window first
// opens: the web view library and the browser engine under it bring about a
// hundred shared libraries that every start of the editor would otherwise load
// and relocate. This header is the whole contract between the module and the
// program; it names only toolkit types, so both sides build from it alone.
#pragma once

class wxString;
class wxWindow;

namespace sw {

// Asked for every navigation of the view (a followed link, or a page that asks
// for a new window); false keeps the view where it is.
using WhatsNewNavigationCheck = bool (*)(void* context, const wxString& url, bool newWindow);

// The module's one entry: makes the view as a child of `parent` (width and
// height in pixels), shows `page` with `baseUrl` as its address, and sends
// every navigation to `check`. Null when the toolkit has no web view backend.
using WhatsNewViewFactory = wxWindow* (*)(wxWindow* parent, int width, int height, const wxString& page,
                                          const wxString& baseUrl, WhatsNewNavigationCheck check, void* context);

// The module's file name and the name of its entry.
inline constexpr const char* kWhatsNewViewModule = "libShapewrightWebView.so";
inline constexpr const char* kWhatsNewViewEntry = "swCreateWhatsNewView";

}  // namespace sw
