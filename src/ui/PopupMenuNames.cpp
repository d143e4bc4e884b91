#include "ui/PopupMenuNames.h"

#include <string>

#include <wx/aui/auibar.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/ui/AccessibleToolBar.h"
#include "platform/ui/AccessibleWindow.h"

namespace sw {

namespace {

class PopupMenuNameFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN) {
            if (auto* window = wxDynamicCast(event.GetEventObject(), wxWindow))
                m_lastAsked = window;
        } else if (type == wxEVT_MENU_OPEN) {
            Name(static_cast<wxMenuEvent&>(event).GetMenu());
        }
        return Event_Skip;
    }

private:
    static std::string NameOf(wxWindow& window)
    {
        if (auto* bar = wxDynamicCast(&window, wxAuiToolBar)) {
            const std::string tool = swplatform::AskingToolName(*bar);
            if (!tool.empty())
                return tool;
        }
        return swplatform::AccessibleName(window);
    }

    // The control that asked: the last one a key or a click went to in
    // the window the menu opens over, else the one with the keys there.
    wxWindow* Asker(wxWindow& over) const
    {
        wxWindow* top = wxGetTopLevelParent(&over);
        for (wxWindow* candidate : {m_lastAsked.get(), wxWindow::FindFocus()})
            if (candidate != nullptr && !candidate->IsBeingDeleted() && wxGetTopLevelParent(candidate) == top &&
                candidate != top)
                return candidate;
        return &over;
    }

    void Name(wxMenu* menu)
    {
        // Only the menu a control opens: a menu bar's menus and submenus
        // are named by their items.
        if (menu == nullptr || menu->GetParent() != nullptr || menu->GetMenuBar() != nullptr)
            return;
        wxWindow* over = menu->GetWindow();
        if (over == nullptr)
            return;
        const std::string name = NameOf(*Asker(*over));
        if (!name.empty())
            swplatform::NamePopupMenu(*menu, name);
    }

    wxWeakRef<wxWindow> m_lastAsked;
};

}  // namespace

void InstallPopupMenuNames()
{
    static PopupMenuNameFilter* installed = nullptr;
    if (installed)
        return;
    installed = new PopupMenuNameFilter;
    wxEvtHandler::AddFilter(installed);
}

}  // namespace sw
