// The Explorer page's pop-up menu and what the Explorer bar's menus need of
// the main window: the batch commands, the page's preview options and the
// place a chosen preview option goes.
#include <dlfcn.h>

#include <wx/menu.h>
#include <wx/weakref.h>

#include "common/runtime/EditorMessages.h"
#include "common/text/XmlText.h"
#include "editor/frame/ExplorerContextMenu.h"
#include "editor/frame/IconExplorerPage.h"
#include "editor/controllers/WorkspaceMenus.h"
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
    static const auto childOf = reinterpret_cast<ChildOf>(::dlsym(RTLD_DEFAULT, "gtk_bin_get_child"));
    static const auto labelOf = reinterpret_cast<LabelOf>(::dlsym(RTLD_DEFAULT, "gtk_label_get_label"));
    static const auto setMarkup =
        reinterpret_cast<SetMarkup>(::dlsym(RTLD_DEFAULT, "gtk_label_set_markup_with_mnemonic"));
    static const auto labelType = reinterpret_cast<TypeOf>(::dlsym(RTLD_DEFAULT, "gtk_label_get_type"));
    static const auto isA = reinterpret_cast<IsA>(::dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    if (!item || !childOf || !labelOf || !setMarkup || !labelType || !isA || !item->GetMenuItem())
        return;
    void* label = childOf(item->GetMenuItem());
    if (!label || !isA(label, labelType()))
        return;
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

wxString ExplorerMenuText(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

// The main window as the Explorer bar's menus see it. It holds the window
// weakly: once the window is gone the bar behaves as without one.
class MainFrameExplorerBarServices : public ExplorerBarServices {
public:
    explicit MainFrameExplorerBarServices(MainFrame* frame) : m_frame(frame) {}
    bool HasMainWindow() const override { return m_frame.get() != nullptr; }
    void FillBatchMenu(wxMenu& menu) override { BuildBatchMenu(&menu); }
    // The thumbnail grid comes with the Explorer's browser; the placeholder
    // page has none, so the bar checks its defaults.
    std::optional<ExplorerPreviewOptions> PreviewOptions() const override { return std::nullopt; }
    void ApplyPreviewOption(int id) override
    {
        if (MainFrame* frame = m_frame.get())
            frame->ApplyExplorerPreviewOption(id);
    }

private:
    wxWeakRef<MainFrame> m_frame;
};

}  // namespace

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
            menu.Append(kCommandExplorerShowInFileManager, ExplorerMenuText("Open in Windows Explorer"));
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
    auto* batch = new wxMenu;
    BuildBatchMenu(batch);
    menu.AppendSubMenu(batch, ExplorerMenuText("Batch Processing"));

    menu.AppendSeparator();
    menu.Append(kCommandRename, ExplorerMenuText("R&ename") + "\tCtrl+Shift+R");
    if (isFolder)
        menu.Append(kCommandExplorerDeleteFolder, ExplorerMenuText("Delete Folder"))->Enable(content.selectedEntries == 1);
    else
        menu.Append(kCommandClear, ExplorerMenuText("&Delete\tDel"));

    menu.AppendSeparator();
    menu.Append(kCommandSelectAll, ExplorerMenuText("Select &All\tCtrl-A"));
    return defaultId;
}

wxString MakeSaveMenuLabel(const std::optional<swsvg::InlineSvgContext>& inlineBinding)
{
    if (!inlineBinding)
        return _("&Save\tCtrl-S");
    wxString host = inlineBinding->hostDisplayName;
    host.Replace("&", "&&");
    return wxString::Format(_("&Update Inline SVG in %s"), host) + "\tCtrl-S";
}

wxString MakeSaveCommandHelp(const std::optional<swsvg::InlineSvgContext>& inlineBinding)
{
    if (!inlineBinding)
        return _("Save the current SVG file.");
    return wxString::Format(
        _("Save the inline SVG result for %s. VS Code controls whether it is applied to the source."),
        inlineBinding->hostDisplayName);
}

IconExplorerPage* MainFrame::GetExplorerPage() const
{
    // BuildPanes makes the page; the member keeps the plain panel type so
    // that the window's other files need not know the page.
    return static_cast<IconExplorerPage*>(m_explorerPage);
}

void MainFrame::BindExplorerMenuEvents()
{
    InstallExplorerBarServices(std::make_shared<MainFrameExplorerBarServices>(this));
    if (IconExplorerPage* page = GetExplorerPage()) {
        wxWeakRef<MainFrame> self(this);
        page->SetContextMenuAction(
            [self](const wxPoint& point, const std::optional<ExplorerPreviewEntry>& entry, std::size_t generation) {
                if (MainFrame* frame = self.get())
                    frame->ShowExplorerContextMenu(point, entry, generation);
            });
    }
    // Close and Save chosen from a context menu whose target is not (or no
    // longer) the open document do nothing. Bound after the window's own
    // handlers, so this runs first.
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            if (event.GetId() != kCommandSave && event.GetId() != kCommandClose) {
                event.Skip();
                return;
            }
            if (IsContextTargetTheOpenDocument())
                event.Skip();
        },
        kCommandSave, kCommandClose);
}

void MainFrame::SetExplorerEntryResolver(std::shared_ptr<ExplorerEntryResolver> resolver)
{
    m_explorerResolver = std::move(resolver);
}

const ExplorerEntryResolver& MainFrame::ExplorerResolver() const
{
    static const ExplorerEntryResolver plain;
    return m_explorerResolver ? *m_explorerResolver : plain;
}

void MainFrame::ShowExplorerContextMenu(const wxPoint& screenPoint, const std::optional<ExplorerPreviewEntry>& entry,
                                        std::size_t generation)
{
    if (!m_explorerPage || !IsExplorerShown() || !m_workspaceState || m_workspaceState->closed)
        return;
    const ExplorerEntryResolver& resolver = ExplorerResolver();
    std::optional<ExplorerResolvedEntry> resolved;
    if (entry)
        resolved = resolver.ResolveForContextMenu(generation, *entry);

    ExplorerContextMenuContent content;
    content.selectedEntries = resolver.SelectedEntryCount();
    if (resolved) {
        content.targetKind = resolved->kind;
        m_explorerContextTarget = ExplorerContextTarget{*resolved, generation};
        const qvSvgDocument* document = ActiveDocument();
        if (resolved->kind == kExplorerEntrySvgFile && document &&
            IsSamePath(resolved->entry.path, document->GetFilePath().utf8_string())) {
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
    m_explorerPage->PopupMenu(&menu, m_explorerPage->ScreenToClient(screenPoint));
    m_explorerContextTarget.reset();
}

bool MainFrame::IsContextTargetTheOpenDocument() const
{
    if (!m_explorerContextTarget)
        return true;
    const ExplorerEntryResolver& resolver = ExplorerResolver();
    const std::optional<std::size_t> current = resolver.CurrentGeneration();
    const std::size_t generation = m_explorerContextTarget->generation;
    if (!current || *current != generation)
        return false;
    const std::optional<ExplorerResolvedEntry> resolved =
        resolver.ResolveForContextMenu(generation, m_explorerContextTarget->entry.entry);
    if (!resolved || resolved->kind != kExplorerEntrySvgFile || !resolver.IsActivationCurrent(*resolved, generation))
        return false;
    const qvSvgDocument* document = ActiveDocument();
    return document && document->GetElementModel() &&
           IsSamePath(resolved->entry.path, document->GetFilePath().utf8_string());
}

void MainFrame::ApplyExplorerPreviewOption(int id)
{
    // The thumbnail grid's background and size choices come with the
    // Explorer's browser; without them an option changes nothing.
    (void)id;
}

}  // namespace sw
