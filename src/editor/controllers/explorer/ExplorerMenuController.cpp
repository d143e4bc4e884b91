/*
 * Builds the Explorer's context menu and decides whether certain window commands may act while the
 * Explorer is shown. The constructor gives the page a callback for opening the menu and binds
 * command handlers on the main window. When the callback runs, the clicked entry is resolved,
 * remembered in `m_target`, used to fill the menu, and forgotten once the popup closes; the
 * handlers read it in between to learn which icon is meant. Preview choices come either from menu
 * events or through the Explorer bar's services, and both end in `ApplyPreviewOption`. The page is
 * reached through `m_page`, which may become null, so it is tested before use.
 */
#include "editor/controllers/explorer/ExplorerMenuController.h"

#include <dlfcn.h>

#include <wx/event.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include "common/runtime/EditorMessages.h"
#include "common/text/TextConversion.h"
#include "common/text/XmlText.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/documents/SaveMenuLabels.h"
#include "explorer/ui/ExplorerGridRules.h"
#include "explorer/ui/IconExplorerPage.h"
#include "editor/controllers/window/WorkspaceMenus.h"
#include "editor/panels/ExplorerBar.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

namespace {

// The toolkit has no default menu item on this platform: the item's label is
// set in bold through GTK, which the toolkit has loaded. Nothing happens
// when GTK's functions cannot be found.
void MarkExplorerMenuDefaultItem(wxMenuItem* item)
{
#ifdef __WXGTK__
    using ChildOf = void* (*)(void*);
    using LabelOf = const char* (*)(void*);
    using SetMarkup = void (*)(void*, const char*);
    using TypeOf = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    // The lookups are static, so they run on the first call only and a failed one stays null
    // afterwards. RTLD_DEFAULT searches libraries already loaded into the process, so this code
    // needs no GTK headers or link dependency.
    static const auto childOf = reinterpret_cast<ChildOf>(::dlsym(RTLD_DEFAULT, "gtk_bin_get_child"));
    static const auto labelOf = reinterpret_cast<LabelOf>(::dlsym(RTLD_DEFAULT, "gtk_label_get_label"));
    static const auto setMarkup =
        reinterpret_cast<SetMarkup>(::dlsym(RTLD_DEFAULT, "gtk_label_set_markup_with_mnemonic"));
    static const auto labelType = reinterpret_cast<TypeOf>(::dlsym(RTLD_DEFAULT, "gtk_label_get_type"));
    static const auto isA = reinterpret_cast<IsA>(::dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    // Every pointer is tested before the first GTK call, because a single missing function leaves
    // the rest unusable. The item must also have its native widget already, which is why callers
    // mark it after appending it.
    if (!item || !childOf || !labelOf || !setMarkup || !labelType || !isA || !item->GetMenuItem())
        return;
    void* label = childOf(item->GetMenuItem());
    // The child of a GTK menu item can be any widget, so its type is checked before it is treated
    // as a label. Types derived from the label, such as the accelerator label, pass too.
    if (!label || !isA(label, labelType()))
        return;
    // The returned text belongs to the label and is replaced by the markup call below. That is
    // harmless because the new string is fully built from it first.
    const char* text = labelOf(label);
    if (!text)
        return;
    // The label keeps its mnemonic underscores; only markup characters are
    // escaped.
    setMarkup(label, ("<b>" + sw::kXmlTextEscaper(text) + "</b>").c_str());
#else
    (void)item;
#endif
}

// The whole argument is the translation key. Where a shortcut is appended outside the call, as in
// "&Copy" plus "\tCtrl+C", the key has no shortcut; in "&Close\tCtrl+W" the shortcut is part of
// the key, and moving it would miss existing translations.
wxString ExplorerMenuText(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

// The main window as the Explorer bar's menus see it. It holds the window
// weakly: once the window is gone the bar behaves as without one.
class MainWindowExplorerBarServices : public ExplorerBarServices {
public:
    MainWindowExplorerBarServices(wxWindow& frame, ExplorerMenuController& menus) : m_frame(&frame), m_menus(menus) {}
    bool HasMainWindow() const override { return m_frame.get() != nullptr; }
    void FillBatchMenu(wxMenu& menu) override { BuildBatchMenu(&menu); }
    std::optional<ExplorerPreviewOptions> PreviewOptions() const override
    {
        // `m_menus` is touched only after the window is known to exist, since the reference says
        // nothing by itself about the controller's lifetime.
        const IconExplorerPage* page = m_frame.get() ? m_menus.Page() : nullptr;
        if (!page)
            return std::nullopt;
        return ExplorerPreviewOptions{static_cast<int>(page->GetPreviewBackground()), page->GetThumbnailSize()};
    }
    void ApplyPreviewOption(int id) override
    {
        // The weak reference still answers while the window is being torn down, so the deletion
        // flag is tested as well.
        if (wxWindow* frame = m_frame.get(); frame && !frame->IsBeingDeleted())
            m_menus.ApplyPreviewOption(id);
    }

private:
    wxWeakRef<wxWindow> m_frame;
    // Owned by the window, so it lives as long as `m_frame` answers.
    ExplorerMenuController& m_menus;
};

}  // namespace

// Returns `kCommandExplorerOpen` when there is a target and `wxID_NONE` otherwise. With no target
// the menu starts at Back, without a leading separator, and ends its edit group with the plain
// Delete item.
int BuildExplorerContextMenu(wxMenu& menu, const ExplorerContextMenuContent& content)
{
    int defaultId = wxID_NONE;
    const bool isFile = content.targetKind == kExplorerEntrySvgFile;
    const bool isFolder = content.targetKind == kExplorerEntryFolder;
    if (content.targetKind) {
        wxMenuItem* open =
            menu.Append(kCommandExplorerOpen, ExplorerMenuText(isFile ? "Open Icon" : "Open Folder") + "\tEnter");
        MarkExplorerMenuDefaultItem(open);
        defaultId = kCommandExplorerOpen;
        if (isFile) {
            menu.Append(kCommandExplorerOpenIconInNewWindow,
                        ExplorerMenuText("Open Icon in a New Window\u2026") + "\tShift+Enter");
        } else if (isFolder) {
            menu.Append(kCommandExplorerOpenInNewWindow, ExplorerMenuText("Open in a New Window"));
            menu.Append(kCommandExplorerShowInFileManager, ExplorerMenuText("Open in File Manager"));
        }
        menu.AppendSeparator();
    }
    menu.Append(kCommandExplorerBack, ExplorerMenuText("Back"),
                ExplorerMenuText("Navigate to the previous Explorer folder"));
    menu.Append(kCommandExplorerForward, ExplorerMenuText("Forward"),
                ExplorerMenuText("Navigate to the next Explorer folder"));
    menu.AppendSeparator();
    menu.Append(kCommandExplorerNewFolder, ExplorerMenuText("New Folder\u2026"));
    menu.Append(kCommandRefreshFolder, ExplorerMenuText("Refresh") + "\tCtrl+R");

    if (isFile && content.targetIsOpenDocument) {
        menu.AppendSeparator();
        // Save is greyed when the open document has no changes. Its label and help arrive
        // ready-made in `content`, so they are used without another translation.
        menu.Append(kCommandSave, content.saveLabel, content.saveHelp)->Enable(content.openDocumentModified);
        menu.Append(kCommandClose, ExplorerMenuText("&Close\tCtrl+W"));
    }

    menu.AppendSeparator();
    menu.Append(kCommandCopy, ExplorerMenuText("&Copy") + "\tCtrl+C");
    menu.Append(kCommandPaste, ExplorerMenuText("&Paste") + "\tCtrl+V");
    menu.Append(kCommandDuplicate, ExplorerMenuText("Du&plicate") + "\tCtrl+D");
    if (isFile)
        menu.Append(kCommandExplorerGroupInFolder, ExplorerMenuText("Group in Folder\u2026"));

    menu.AppendSeparator();
    menu.Append(kCommandCreateSvgSprite, ExplorerMenuText("Create SVG Sprite..."));
    // The submenu is allocated on the heap because `menu` takes ownership of it in `AppendSubMenu`
    // and deletes it.
    auto* batch = new wxMenu;
    BuildBatchMenu(batch);
    menu.AppendSubMenu(batch, ExplorerMenuText("Batch Processing"));

    menu.AppendSeparator();
    menu.Append(kCommandRename, ExplorerMenuText("R&ename") + "\tCtrl+Shift+R");
    // A folder gets its own delete command, enabled for a selection of exactly one entry: 0 or 2
    // selected entries grey it. Other targets, and empty space, use the general `kCommandClear`.
    if (isFolder)
        menu.Append(kCommandExplorerDeleteFolder, ExplorerMenuText("Delete Folder"))
            ->Enable(content.selectedEntries == 1);
    else
        menu.Append(kCommandClear, ExplorerMenuText("&Delete\tDel"));

    menu.AppendSeparator();
    menu.Append(kCommandSelectAll, ExplorerMenuText("Select &All\tCtrl-A"));
    return defaultId;
}

// The handlers bound here capture `this` and stay bound, so the controller must live as long as
// the frame dispatches events. The page's callback is different: the destructor takes it back.
ExplorerMenuController::ExplorerMenuController(wxWindow& frame, IconExplorerPage* page, Host host)
    : m_page(page), m_host(std::move(host))
{
    InstallExplorerBarServices(std::make_shared<MainWindowExplorerBarServices>(frame, *this));
    if (m_page)
        m_page->SetContextMenuAction([this](const wxPoint& point, const std::optional<ExplorerPreviewEntry>& entry,
                                            std::size_t generation) { ShowContextMenu(point, entry, generation); });
    // Close and Save chosen from a context menu whose target is not (or no
    // longer) the open document do nothing.
    frame.Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            // `Bind` covers the whole id range from Save to Close, so commands lying between the
            // two are passed on untouched.
            if (event.GetId() != kCommandSave && event.GetId() != kCommandClose) {
                event.Skip();
                return;
            }
            // `Skip` lets the event travel on to the handlers that do the work. Without it the
            // command ends here.
            if (IsContextTargetTheOpenDocument())
                event.Skip();
        },
        kCommandSave, kCommandClose);
    // Open Icon in a New Window acts on the icon the menu was opened on, and
    // only while that menu is open.
    frame.Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            // The generation stored with the entry goes along, so the resolver can relate the
            // entry to the listing it came from. The event is not skipped, so the command ends
            // here even when the conditions fail.
            if (m_target && m_target->entry.kind == kExplorerEntrySvgFile && m_host.explorerShown &&
                m_host.explorerShown())
                Resolver().Activate(m_target->entry, m_target->generation, true);
        },
        kCommandExplorerOpenIconInNewWindow);
    // The Explorer menu's Preview items: the same choices as the control
    // bar's drop-down, checked after the grid's own values.
    frame.Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            if (m_host.explorerShown && m_host.explorerShown())
                ApplyPreviewOption(event.GetId());
        },
        kCommandPreviewLight, kCommandPreviewSize256);
    frame.Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { UpdatePreviewItem(event); }, kCommandPreviewLight,
        kCommandPreviewSize256);
    // The control bar's Preview button, which opens that drop-down: a window
    // command of its own, on while its items are.
    frame.Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            event.Enable(m_page.get() && m_host.explorerShown && m_host.explorerShown());
        },
        kCommandExplorerPreviewMenu);
}

// Runs once per menu item, each event carrying one id, and checks the item matching the page's
// current value. Without a page the items are disabled, with 128 and the checkerboard shown as
// checked.
void ExplorerMenuController::UpdatePreviewItem(wxUpdateUIEvent& event) const
{
    const IconExplorerPage* page = m_page.get();
    const int id = event.GetId();
    event.Enable(page && m_host.explorerShown && m_host.explorerShown());
    if (id >= kCommandPreviewSize64) {
        const int size = page ? page->GetThumbnailSize() : 128;
        // The size ids must be consecutive and in the table's order: `kCommandPreviewSize64` reads
        // element 0, the next id element 1.
        event.Check(kExplorerThumbnailSizes[id - kCommandPreviewSize64] == size);
        return;
    }
    // The grid's values: 0 light, 1 dark, 2 borderless, anything else the
    // checkerboard; the items run in the Background choice's order.
    const int mode = page ? static_cast<int>(page->GetPreviewBackground()) : 3;
    const int checked = mode == 0   ? kCommandPreviewLight
                        : mode == 1 ? kCommandPreviewDark
                        : mode == 2 ? kCommandPreviewBorderless
                                    : kCommandPreviewCheckerboard;
    event.Check(id == checked);
}

// The page is held weakly and may outlive the controller. Its callback captures `this`, so it is
// replaced by an empty one here.
ExplorerMenuController::~ExplorerMenuController()
{
    if (IconExplorerPage* page = m_page.get())
        page->SetContextMenuAction({});
}

// Falls back to one shared default resolver when none is set, so callers always get a usable
// reference. The fallback is static and the reference to it stays valid.
const ExplorerEntryResolver& ExplorerMenuController::Resolver() const
{
    static const ExplorerEntryResolver plain;
    return m_resolver ? *m_resolver : plain;
}

void ExplorerMenuController::ShowContextMenu(const wxPoint& screenPoint,
                                             const std::optional<ExplorerPreviewEntry>& entry, std::size_t generation)
{
    IconExplorerPage* page = m_page.get();
    if (!page || !m_host.explorerShown())
        return;
    const ExplorerEntryResolver& resolver = Resolver();
    std::optional<ExplorerResolvedEntry> resolved;
    // An entry that no longer resolves leaves `resolved` empty, which gives the same menu as a
    // click on empty space.
    if (entry)
        resolved = resolver.ResolveForContextMenu(generation, *entry);

    ExplorerContextMenuContent content;
    content.selectedEntries = resolver.SelectedEntryCount();
    if (resolved) {
        content.targetKind = resolved->kind;
        // Set before the popup opens, because the command handlers read it while the popup is
        // running.
        m_target = ExplorerContextTarget{*resolved, generation};
        const qvSvgDocument* document = m_host.activeDocument();
        if (resolved->kind == kExplorerEntrySvgFile && document &&
            IsSamePath(resolved->entry.path, WxToPathBytes(document->GetFilePath()))) {
            content.targetIsOpenDocument = true;
            content.openDocumentModified = document->IsModified();
            content.saveLabel = MakeSaveMenuLabel(document->GetInlineEditBinding());
            content.saveHelp = MakeSaveCommandHelp(document->GetInlineEditBinding());
        }
    }
    wxMenu menu;
    BuildExplorerContextMenu(menu, content);
    // Commands chosen from the menu run before PopupMenu returns, with the
    // target still remembered.
    page->PopupMenu(&menu, page->ScreenToClient(screenPoint));
    // With the target cleared, Save and Close from the main menu or a shortcut are no longer
    // filtered.
    m_target.reset();
}

// Decides whether Save and Close may go on. The remembered target is checked afresh, since the
// listing or the open document can change while the menu is up.
bool ExplorerMenuController::IsContextTargetTheOpenDocument() const
{
    // No target means the command did not come from this context menu, so it is let through.
    if (!m_target)
        return true;
    const ExplorerEntryResolver& resolver = Resolver();
    const std::optional<std::size_t> current = resolver.CurrentGeneration();
    const std::size_t generation = m_target->generation;
    // A menu opened at generation 4 is refused once the resolver reports 5, or reports none.
    if (!current || *current != generation)
        return false;
    // Resolving starts again from the original entry, so the path compared below is the current
    // one, not the one stored when the menu opened.
    const std::optional<ExplorerResolvedEntry> resolved =
        resolver.ResolveForContextMenu(generation, m_target->entry.entry);
    if (!resolved || resolved->kind != kExplorerEntrySvgFile || !resolver.IsActivationCurrent(*resolved, generation))
        return false;
    const qvSvgDocument* document = m_host.activeDocument();
    return document && document->GetElementModel() &&
           IsSamePath(resolved->entry.path, WxToPathBytes(document->GetFilePath()));
}

void ExplorerMenuController::ApplyPreviewOption(int id)
{
    IconExplorerPage* page = m_page.get();
    if (!page)
        return;
    // The ids run in the Background choice's order, then the sizes.
    switch (id) {
    case kCommandPreviewLight:
        page->SelectPreviewBackground(ExplorerPreviewBackground::Light);
        break;
    case kCommandPreviewDark:
        page->SelectPreviewBackground(ExplorerPreviewBackground::Dark);
        break;
    case kCommandPreviewCheckerboard:
        page->SelectPreviewBackground(ExplorerPreviewBackground::Checkerboard);
        break;
    case kCommandPreviewBorderless:
        page->SelectPreviewBackground(ExplorerPreviewBackground::Borderless);
        break;
    default:
        // Both bounds are tested because the difference is used as a table index. Any other id
        // falls through without effect.
        if (id >= kCommandPreviewSize64 && id <= kCommandPreviewSize256)
            page->SelectThumbnailSize(kExplorerThumbnailSizes[id - kCommandPreviewSize64]);
        break;
    }
}

}  // namespace sw
