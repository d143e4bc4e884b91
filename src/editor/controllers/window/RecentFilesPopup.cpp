#include "editor/controllers/window/RecentFilesPopup.h"

#include <algorithm>
#include <memory>

#include <dlfcn.h>

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/window.h>

#include "editor/controllers/window/qvFriendlyFileHistory.h"
#include "ui/InterfaceState.h"

namespace sw {

wxPoint RecentPopupPosition(const wxSize& client, const std::vector<wxSize>& labels, double scale)
{
    int widest = 0;
    int heights = 0;
    for (const wxSize& label : labels) {
        widest = std::max(widest, label.GetWidth());
        heights += label.GetHeight();
    }
    const int across = scale > 1 ? static_cast<int>(40 * scale) : 40;
    const int perEntry = scale > 1 ? static_cast<int>(10 * scale) : 10;
    const int count = static_cast<int>(labels.size());
    return {client.GetWidth() / 2 - (widest + across) / 2, client.GetHeight() / 2 - (heights + count * perEntry) / 2};
}

bool HighlightFirstMenuEntry(wxMenu& menu)
{
    // GTK has no key message to post to an open menu; its menu shell selects
    // the first item itself. Looked up in the process, as the toolkit's
    // headers do not bring GTK's.
    using SelectFirst = void (*)(void* menuShell, int searchSensitive);
    static const auto selectFirst = reinterpret_cast<SelectFirst>(::dlsym(RTLD_DEFAULT, "gtk_menu_shell_select_first"));
    if (!selectFirst || !menu.m_menu)
        return false;
    selectFirst(menu.m_menu, 1);
    return true;
}

void ShowRecentFilesPopup(wxWindow& window, const wxWindow& area, qvFriendlyFileHistory& history)
{
    if (history.GetCount() == 0)
        return;
    wxMenu menu;
    history.AddFilesToMenu(&menu);

    std::vector<wxSize> labels;
    {
        wxClientDC dc(&window);
        dc.SetFont(window.GetFont());
        for (size_t position = 0; position < menu.GetMenuItemCount(); ++position) {
            const wxMenuItem* item = menu.FindItemByPosition(position);
            if (!item || item->IsSeparator())
                continue;
            labels.push_back(dc.GetTextExtent(wxMenuItem::GetLabelText(item->GetItemLabel())));
        }
    }
    const wxPoint at = RecentPopupPosition(area.GetClientSize(), labels, DisplayScaleFactor());

    // Once per pop-up: the menu may report opening again (a submenu, a
    // re-map) and the user's own highlight then stays.
    auto highlighted = std::make_shared<bool>(false);
    menu.Bind(wxEVT_MENU_OPEN, [&menu, highlighted](wxMenuEvent& event) {
        event.Skip();
        if (event.GetMenu() != &menu || *highlighted)
            return;
        *highlighted = true;
        HighlightFirstMenuEntry(menu);
    });
    window.PopupMenu(&menu, at);
}

}  // namespace sw
