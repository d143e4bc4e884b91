#include "sprites/ui/SpriteWorkspaceController.h"

#include <cstdint>
#include <memory>

#include <wx/menu.h>
#include <wx/sizer.h>

#include "commands/history/CommandHistory.h"
#include "editor/actions/ActionIds.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/CanvasToolsController.h"
#include "editor/controllers/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "sprites/session/SpriteSession.h"
#include "sprites/ui/SpriteCommandRules.h"
#include "sprites/ui/SpriteUsageCode.h"
#include "sprites/ui/SpriteWorkspacePanel.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/InterfaceState.h"

namespace sw {

namespace {

const char kWorkspacePanelName[] = "SpriteWorkspace";

class SpriteWorkspaceController {
public:
    explicit SpriteWorkspaceController(MainFrame& frame) : m_frame(frame)
    {
        SvgCanvas* canvas = frame.GetCanvas();
        wxWindow* page = canvas != nullptr ? canvas->GetParent() : nullptr;
        if (page == nullptr || page->GetSizer() == nullptr)
            return;
        SpriteWorkspacePanel::Host host;
        // Switching the canvas to another icon, and with it every change
        // of the icon list (the history asks the window to show the active
        // icon's own workspace), needs the canvas's side of the session,
        // which it does not have yet: switches are refused, and the strip
        // gets no reorder handler, so it offers no drag.
        host.activate = [](std::size_t, bool) { return false; };
        host.showMenu = [this](const wxPoint& screen) { ShowMenu(screen); };
        host.mayRender = [this] { return !ExplorerShown() && !m_frame.IsBeingDeleted(); };
        host.canvasDragging = [this] {
            wxWindow* captured = wxWindow::GetCapture();
            for (wxWindow* at = captured; at != nullptr; at = at->GetParent())
                if (at == m_frame.GetCanvas())
                    return true;
            return false;
        };
        m_panel = new SpriteWorkspacePanel(page, std::move(host));
        m_panel->SetName(kWorkspacePanelName);
        page->GetSizer()->Add(m_panel, 0, wxEXPAND);
    }

    SpriteWorkspacePanel* Panel() const { return m_panel; }

    // The commands built so far: the usage code. The others keep no
    // handler, so the window shows them disabled.
    void BindCommands()
    {
        for (const int offset : kHandledOffsets) {
            const int id = SpriteCommandBase() + offset;
            m_frame.Bind(wxEVT_MENU, [this, offset](wxCommandEvent&) { Run(offset); }, id);
            m_frame.Bind(
                wxEVT_UPDATE_UI,
                [this, offset](wxUpdateUIEvent& event) {
                    event.Enable(IsSpriteCommandEnabled(ShownSession().get(), offset, IsFree()));
                },
                id);
        }
    }

    void Refresh()
    {
        if (m_panel == nullptr)
            return;
        const std::shared_ptr<swsprite::Session> session = ShownSession();
        const bool explorer = ExplorerShown();
        RefreshMenu(explorer ? nullptr : session.get());
        const bool dark = EffectiveAppearance() == kAppearanceDark;
        // Idle time comes often: only a change of what is shown refreshes.
        const Seen seen{session.get(),
                        session ? session->InventoryRevision() : 0,
                        session ? session->StaleRevision() : 0,
                        session ? session->ChangeCount() : 0,
                        session ? session->ActiveEntry() : 0,
                        session && session->IsSharedEditingActive(),
                        dark,
                        explorer};
        if (seen == m_seen)
            return;
        m_seen = seen;
        if (m_panel->RefreshWorkspace(explorer ? nullptr : session, dark))
            m_panel->GetParent()->Layout();
    }

private:
    bool ExplorerShown() const { return m_frame.Workspaces().IsExplorerShown(); }

    std::shared_ptr<swsprite::Session> ShownSession() const
    {
        const SvgCanvas* canvas = m_frame.GetCanvas();
        const qvSvgDocument* document = canvas != nullptr ? canvas->GetDocument() : nullptr;
        return document != nullptr ? std::dynamic_pointer_cast<swsprite::Session>(document->GetSpriteSession())
                                   : nullptr;
    }

    void RefreshMenu(swsprite::Session* session)
    {
        wxMenuBar* bar = m_frame.GetMenuBar();
        if (bar == nullptr)
            return;
        int index = wxNOT_FOUND;
        for (std::size_t i = 0; i < bar->GetMenuCount(); ++i)
            if (bar->GetMenu(i) == m_menu)
                index = static_cast<int>(i);
        if (session == nullptr) {
            if (index != wxNOT_FOUND) {
                bar->Remove(static_cast<std::size_t>(index));
                delete m_menu;
                m_menu = nullptr;
            }
            return;
        }
        // Built once while shown: the update handlers keep its items.
        if (index != wxNOT_FOUND)
            return;
        wxMenu* menu = BuildSpriteMenu(session, true);
        // After the Icon menu, where the icon's own commands are.
        const int icon = bar->FindMenu(wxGetTranslation("&Icon"));
        bar->Insert(icon == wxNOT_FOUND ? bar->GetMenuCount() : static_cast<std::size_t>(icon) + 1, menu,
                    wxGetTranslation("&Sprite"));
        m_menu = menu;
    }

    static constexpr int kHandledOffsets[] = {kSpriteCopyUsageCode};

    bool IsFree() const
    {
        return !ExplorerShown() && !m_frame.Tools().History().HasOpenTransaction() && wxWindow::GetCapture() == nullptr;
    }

    void Run(int offset)
    {
        const std::shared_ptr<swsprite::Session> session = ShownSession();
        if (!session || !IsSpriteCommandEnabled(session.get(), offset, IsFree()))
            return;
        const std::size_t active = session->ActiveEntry();
        if (offset == kSpriteCopyUsageCode && active < session->EntryCount()) {
            const qvSvgDocument* document = m_frame.GetCanvas()->GetDocument();
            CopySpriteUsageSnippet(
                SpriteUsageSnippet(session->Entries()[active], document ? document->GetFilePath() : wxString()));
        }
    }

    void ShowMenu(const wxPoint& screen)
    {
        std::unique_ptr<wxMenu> menu(BuildSpriteMenu(ShownSession().get(), true));
        m_frame.PopupMenu(menu.get(), m_frame.ScreenToClient(screen));
    }

    struct Seen {
        const void* session = nullptr;
        std::uint64_t inventory = 0;
        std::uint64_t stale = 0;
        std::uint64_t changes = 0;
        std::size_t active = 0;
        bool sharedEditing = false;
        bool dark = false;
        bool explorer = false;
        bool operator==(const Seen&) const = default;
    };

    MainFrame& m_frame;
    Seen m_seen;
    SpriteWorkspacePanel* m_panel = nullptr;
    wxMenu* m_menu = nullptr;
};

}  // namespace

void InstallSpriteWorkspace(MainFrame& frame)
{
    auto controller = std::make_shared<SpriteWorkspaceController>(frame);
    if (controller->Panel() == nullptr)
        return;
    controller->BindCommands();
    frame.Bind(wxEVT_IDLE, [controller](wxIdleEvent& event) {
        controller->Refresh();
        event.Skip();
    });
}

SpriteWorkspacePanel* FindSpriteWorkspacePanel(const MainFrame& frame)
{
    const SvgCanvas* canvas = frame.GetCanvas();
    if (canvas == nullptr || canvas->GetParent() == nullptr)
        return nullptr;
    return dynamic_cast<SpriteWorkspacePanel*>(canvas->GetParent()->FindWindow(kWorkspacePanelName));
}

}  // namespace sw
