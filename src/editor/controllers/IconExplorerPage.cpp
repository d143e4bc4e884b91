#include "editor/controllers/IconExplorerPage.h"

namespace sw {

IconExplorerPage::IconExplorerPage(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                   long style, const wxString& name)
    : wxPanel(parent, id, position, size, style, name)
{
    // Context-menu requests of the page's children travel up to here.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        if (!m_contextMenuAction)
            return;
        wxPoint point = event.GetPosition();
        // A request from the keyboard carries no point: the page's centre.
        if (point == wxDefaultPosition)
            point = ClientToScreen(wxPoint(GetClientSize().x / 2, GetClientSize().y / 2));
        // Copy first: the action may replace itself.
        const ContextMenuAction action = m_contextMenuAction;
        action(point, std::nullopt, 0);
    });
}

}  // namespace sw
