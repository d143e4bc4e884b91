// The Explorer page of the main window's book. The Icon Explorer's browser
// (thumbnail grid, search, shortcuts) comes with the Explorer; until then the
// page is a plain panel that already offers the main window its context-menu
// hook, asked for with no entry since it lists none.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include <wx/panel.h>

#include "editor/controllers/ExplorerPreviewController.h"

namespace sw {

class IconExplorerPage : public wxPanel {
public:
    // Screen point, the entry under it (none for empty space) and the
    // presentation generation the entry was listed in.
    using ContextMenuAction =
        std::function<void(const wxPoint&, const std::optional<ExplorerPreviewEntry>&, std::size_t)>;

    IconExplorerPage(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
                     const wxString& name);

    // An empty action detaches the caller.
    void SetContextMenuAction(ContextMenuAction action) { m_contextMenuAction = std::move(action); }
    // The page draws in the dark look; its browser takes it when it comes.
    void SetDarkTheme(bool dark) { m_darkTheme = dark; }
    bool IsDarkTheme() const { return m_darkTheme; }

private:
    ContextMenuAction m_contextMenuAction;
    bool m_darkTheme = false;
};

}  // namespace sw
