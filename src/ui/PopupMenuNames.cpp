#include "ui/PopupMenuNames.h"

#include <string>

#include <wx/aui/auibar.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>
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

    static bool Inside(const wxWindow& window, const wxWindow& over)
    {
        for (const wxWindow* at = &window; at != nullptr; at = at->GetParent())
            if (at == &over)
                return true;
        return false;
    }

    // The control that asked: the last one a key or a click went to in
    // the window the menu opens over, else the one with the keys there,
    // else that window itself (a press through the bus reaches no key).
    wxWindow* Asker(wxWindow& over) const
    {
        for (wxWindow* candidate : {m_lastAsked.get(), wxWindow::FindFocus()})
            if (candidate != nullptr && !candidate->IsBeingDeleted() && !candidate->IsTopLevel() &&
                Inside(*candidate, over))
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
