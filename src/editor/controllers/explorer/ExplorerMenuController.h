// The Explorer page's pop-up menu and what the Explorer bar's menus need of
// the main window: the menu for the entry under the pointer, the target it
// remembers while it is open, and the rule that Close and Save chosen from
// it act only on the open document.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include <wx/gdicmn.h>
#include <wx/weakref.h>

#include "editor/controllers/explorer/ExplorerContextMenu.h"
#include "explorer/ui/IconExplorerPage.h"

class qvSvgDocument;
class wxUpdateUIEvent;
class wxWindow;

namespace sw {

class ExplorerMenuController {
public:
    struct Host {
        std::function<qvSvgDocument*()> activeDocument;
        // The Explorer is the shown workspace of a window that is not closed.
        std::function<bool()> explorerShown;
    };

    // Installs the Explorer bar's services, hooks the page's context menu
    // and filters Close and Save on `frame`; bind it after the window's own
    // Close and Save handlers, so that the filter runs first.
    ExplorerMenuController(wxWindow& frame, IconExplorerPage* page, Host host);
    ~ExplorerMenuController();

    // The pop-up menu of the Explorer page for a screen point and the entry
    // under it (none for empty space), as listed in `generation`. Commands
    // chosen from it run while it still remembers its target.
    void ShowContextMenu(const wxPoint& screenPoint, const std::optional<ExplorerPreviewEntry>& entry,
                         std::size_t generation);
    // Whether the Close and Save commands may act on the open document:
    // always without a context target, otherwise only when the target still
    // resolves to the open document's file.
    bool IsContextTargetTheOpenDocument() const;
    const std::optional<ExplorerContextTarget>& Target() const { return m_target; }
    // The Explorer's entries and selection; null puts the plain resolver
    // (no Explorer model, nothing resolves) back.
    void SetResolver(std::shared_ptr<ExplorerEntryResolver> resolver) { m_resolver = std::move(resolver); }
    // A Preview menu choice (kCommandPreviewLight to kCommandPreviewSize256)
    // for the Explorer page's grid.
    void ApplyPreviewOption(int id);
    // Null once the page is gone.
    IconExplorerPage* Page() const { return m_page.get(); }

private:
    const ExplorerEntryResolver& Resolver() const;
    void UpdatePreviewItem(wxUpdateUIEvent& event) const;

    wxWeakRef<IconExplorerPage> m_page;
    Host m_host;
    std::optional<ExplorerContextTarget> m_target;
    std::shared_ptr<ExplorerEntryResolver> m_resolver;
};

}  // namespace sw
