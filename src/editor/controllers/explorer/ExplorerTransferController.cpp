/*
 * Binds the Explorer's transfer commands to the window and holds the checks that the transfers
 * share. The handlers stay bound after Shutdown, so they test m_closed when they run, while the
 * page and the clipboard watch are given empty callbacks instead. CommonGuard decides whether a
 * transfer may start, MutationScope pairs the begin and end of an Explorer mutation, and
 * OpenDocumentState merges this window's document with the answers of other running editors.
 */
#include "editor/controllers/explorer/ExplorerTransferController.h"


#include <algorithm>

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include "common/text/TextConversion.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/window/ClipboardWatch.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/window/TopLevelWindows.h"
#include "explorer/ui/IconExplorerPage.h"
#include "common/runtime/EditorMessages.h"
#include "platform/FileIo.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/DeferredStatusBar.h"

namespace sw {

namespace {

// Differs between windows of one process and between processes; never 0.
std::uint64_t MakeTransferWindowToken(const void* window)
{
    std::uint64_t token = MakeExplorerSenderWindowId();
    // The address tells windows of this process apart; the process id, shifted into the upper 32
    // bits, tells apart processes whose windows share an address.
    token ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
    token ^= static_cast<std::uint64_t>(swplatform::CurrentProcessId()) << 32;
    return token == 0 ? 1 : token;
}

}  // namespace

// Members are initialised in declaration order, m_host before m_windowToken, so the token is made
// from the stored host and not from the moved-from parameter.
ExplorerTransferController::ExplorerTransferController(Host host)
    : m_host(std::move(host)), m_windowToken(MakeTransferWindowToken(m_host.window)),
      m_alive(std::make_shared<bool>(true))
{
}

ExplorerTransferController::~ExplorerTransferController() { Shutdown(); }

// Safe to call repeatedly: the destructor calls it again after an explicit call, and m_closed
// turns that into a no-op. The alive flag is shared, so a holder of a copy can still read it once
// the controller is gone.
void ExplorerTransferController::Shutdown()
{
    if (m_closed)
        return;
    m_closed = true;
    *m_alive = false;
    // The installed callbacks capture this; left in place, they would call into a destroyed
    // controller.
    if (m_clipboardWatch)
        m_clipboardWatch->SetRefresh({});
    if (IconExplorerPage* page = m_host.page) {
        page->SetDragPayloadProvider({});
        page->SetDropActions({}, {}, {});
    }
}

void ExplorerTransferController::Bind()
{
    wxFrame* window = m_host.window;
    window->Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            if (!m_closed)
                OnExplorerCreateSprite();
        },
        kCommandCreateSvgSprite);
    // Its enabling is the batch commands' rule (ExplorerBatchController).

    // Copy, Paste and Duplicate act on files while the Explorer is shown;
    // otherwise the editor's handlers (bound before) take them.
    const auto explorerCommand = [this, window](int id, std::function<void()> action) {
        window->Bind(
            wxEVT_MENU,
            [this, action](wxCommandEvent& event) {
                // Skip passes the event on to the handlers bound earlier; without it the editor's
                // own Copy, Paste and Duplicate would stop working.
                if (m_closed || !m_host.explorerShown()) {
                    event.Skip();
                    return;
                }
                action();
            },
            id);
    };
    explorerCommand(kCommandCopy, [this] { CopyExplorerSelectionToClipboard(nullptr, nullptr); });
    explorerCommand(kCommandPaste, [this] { PasteExplorerClipboardFiles(); });
    explorerCommand(kCommandDuplicate, [this] { DuplicateExplorerSelection(); });
    const auto update = [this](wxUpdateUIEvent& event) {
        if (m_closed || !m_host.explorerShown()) {
            event.Skip();
            return;
        }
        if (event.GetId() == kCommandPaste) {
            // Paste needs a folder to write to and a clipboard known to be pasteable, whereas Copy
            // and Duplicate need selected files.
            event.Enable(CommonGuard() && m_host.explorer->Model()->CurrentFolderTarget().has_value() &&
                         IsClipboardPasteable());
            return;
        }
        event.Enable(CommonGuard() && m_host.explorer->Model()->SelectedFileTargetCount() != 0);
    };
    for (const int id : {kCommandCopy, kCommandPaste, kCommandDuplicate})
        window->Bind(wxEVT_UPDATE_UI, update, id);

    window->Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        // Its Paste shows only on the Explorer page, and showing the page
        // updates the page's items.
        if (!m_closed && event.GetActive() && RefreshExplorerClipboardCapability() && m_host.explorerShown())
            m_host.window->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    });
    // The first probe: the clipboard may hold files from before this window.
    ++m_clipboardChanges;
    RefreshExplorerClipboardCapability();
    InstallDropActions();
}

ExplorerTransferController::MutationScope::~MutationScope()
{
    // A refused Begin must not end a mutation that somebody else has running.
    if (m_begun)
        m_explorer->EndMutation();
}

bool ExplorerTransferController::MutationScope::Begin(wxString* error)
{
    m_begun = m_explorer && m_explorer->BeginMutation(error);
    return m_begun;
}

void ExplorerTransferController::AttachClipboardWatch(ClipboardWatch* watch)
{
    m_clipboardWatch = watch;
    if (!watch || m_closed)
        return;
    // Every change of owner counts; the refresh after them runs once.
    watch->SetRefresh([this] {
        ++m_clipboardChanges;
        ScheduleExplorerClipboardUiRefresh();
    });
}

bool ExplorerTransferController::CommonGuard() const
{
    // The null checks come first because the later conditions read the model.
    const ExplorerController* explorer = m_host.explorer;
    if (m_closed || !explorer || !explorer->Model() || !m_host.explorerShown())
        return false;
    if (IsModalDialogShown() || (m_host.interactionBlocked && m_host.interactionBlocked()))
        return false;
    if (explorer->IsMutationRunning() || explorer->IsActivationRunning() || explorer->Model()->IsScanning())
        return false;
    return !explorer->Presentation().folderPath.empty();
}

void ExplorerTransferController::SetStatus(const wxString& text)
{
    if (m_host.window)
        ShowOutcomeLine(*m_host.window, wxS(" ") + text);
}

int ExplorerTransferController::Ask(const wxString& message, long style, const wxString& caption)
{
    return swsvg::CurrentDocumentServices().MessageBox(message, style, caption, {});
}

IconExplorerOpenDocumentState ExplorerTransferController::OpenDocumentState(const std::string& path) const
{
    // This window knows its own document even when no message service runs;
    // every running editor answers for the rest.
    int state = 0;
    if (const qvSvgDocument* document = m_host.documents ? m_host.documents->ActiveDocument() : nullptr;
        document && !document->GetFilePath().empty() && IsSamePath(WxToPathBytes(document->GetFilePath()), path))
        state = document->IsModified() ? 2 : 1;
    // The states rank 0 not open, 1 open, 2 unsaved changes. At 2 no answer could raise the
    // result, so nobody is asked. With 1 here and 0 from the others, max keeps 1; with 2 from
    // another editor it becomes 2.
    if (state < 2)
        state = std::max(state, QueryInstancesForDocument(path));
    switch (state) {
    case 1:
        return IconExplorerOpenDocumentState::Open;
    case 2:
        return IconExplorerOpenDocumentState::OpenWithUnsavedChanges;
    default:
        return IconExplorerOpenDocumentState::NotOpen;
    }
}

}  // namespace sw
