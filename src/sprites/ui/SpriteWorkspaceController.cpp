/*
 * Connects the sprite session of the shown document to the main window: its tool bar, icon strip,
 * Sprite menu, commands and the placing of drawings. InstallSpriteWorkspace builds the controller
 * and hands its rules and callbacks to the window's other controllers; from then on idle events
 * call Refresh, which compares a snapshot of the state and updates the controls when it differs.
 * Most commands enter through Run. Those that ask the user something usually take an ActionContext
 * first and check it again after the dialog, and changes of the sprite's structure go through the
 * command history, so that each is one undo step.
 */
#include "sprites/ui/SpriteWorkspaceController.h"

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/msgdlg.h>
#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/weakref.h>
#include <wx/xml/xml.h>
#include <wx/intl.h>
#include <wx/textdlg.h>

#include <wx/menu.h>
#include <wx/sizer.h>

#include "commands/EditorHost.h"
#include "commands/SpriteWrappers.h"
#include "commands/history/CommandHistory.h"
#include "common/files/SourceFile.h"
#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "editor/actions/ActionIds.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/selection/ClipboardController.h"
#include "editor/controllers/dispatch/CommandDispatchController.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/selection/ControlBarController.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/controllers/panes/ToolPaletteController.h"
#include "editor/controllers/documents/WindowRoadSeams.h"
#include "editor/dialogs/BatchProgressDialog.h"
#include "editor/dialogs/SpriteDialogs.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "sprites/engine/SpriteLegacyAtlas.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteStandalone.h"
#include "sprites/export/SpriteExport.h"
#include "sprites/session/SpriteSession.h"
#include "sprites/ui/SharedResourcesDialog.h"
#include "sprites/ui/SpriteIconCommands.h"
#include "sprites/ui/LegacySpriteImport.h"
#include "sprites/ui/SpriteCommandRules.h"
#include "sprites/ui/SpriteEngineText.h"
#include "sprites/ui/SpriteExportDialog.h"
#include "sprites/ui/SpriteToolBar.h"
#include "sprites/ui/SpriteUsageCode.h"
#include "sprites/ui/SpriteWorkspacePanel.h"
#include "sprites/ui/SvgSpriteStrip.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceDiagnostics.h"
#include "ui/DeferredStatusBar.h"
#include "ui/InterfaceState.h"
#include "ui/ShownNote.h"

namespace sw {

namespace {

const char kWorkspacePanelName[] = "SpriteWorkspace";

// The function-local static is handed out by reference, so the setter at the end can assign to it.
// While it is empty, ChooseImportFiles shows the file dialog.
std::function<std::vector<wxString>()>& ImportChooser()
{
    static std::function<std::vector<wxString>()> chooser;
    return chooser;
}

std::function<wxString()>& LegacySheetChooser()
{
    static std::function<wxString()> chooser;
    return chooser;
}

// An export finding in the interface language: its note where the engine
// kept one, else its English looked up whole.
wxString ShownExportFinding(const IconExplorerExportDiagnostic& diagnostic)
{
    return diagnostic.note.empty() ? SpriteEngineText(FromUtf8Marked(diagnostic.message)) : ShownNote(diagnostic.note);
}

// The window's event handlers and the panel's callbacks capture a plain `this`, so the object has
// to live as long as they do; the idle handler bound in InstallSpriteWorkspace holds the shared
// pointer that sees to it. A null m_panel means the constructor found no page to build on, and the
// controller is then dropped before anything is bound. The other methods therefore use m_toolBar
// without a test.
class SpriteWorkspaceController {
public:
    // What an action saw before it asked the user; a change meanwhile (the
    // timer, the bridge, another document) makes it do nothing.
    struct ActionContext {
        // Held rather than just pointed to: while a dialog is up, a new document cannot come to
        // lie at the same address and pass for this one.
        std::shared_ptr<qvSvgDocument> document;
        std::uint64_t generation = 0;
        // Locked again by the checks, where an expired session counts as a change.
        std::weak_ptr<swsprite::Session> session;
        std::uint64_t changes = 0;
        bool explorer = false;
    };

    explicit SpriteWorkspaceController(MainFrame& frame) : m_frame(frame)
    {
        SvgCanvas* canvas = frame.GetCanvas();
        // The bar and the strip become siblings of the canvas in its parent's sizer. Without such
        // a parent and sizer nothing is created and Panel() stays null.
        wxWindow* page = canvas != nullptr ? canvas->GetParent() : nullptr;
        if (page == nullptr || page->GetSizer() == nullptr)
            return;
        SpriteWorkspacePanel::Host host;
        host.activate = [this](std::size_t index, bool keepFocus) { return ActivateEntry(index, keepFocus); };
        host.move = [this](std::size_t from, std::size_t to) { MoveEntry(from, to); };
        host.showMenu = [this](const wxPoint& screen) { ShowMenu(screen); };
        host.mayRender = [this] { return !ExplorerShown() && !m_frame.IsBeingDeleted(); };
        // Walks up from the window holding the mouse, so that a capture by a child of the canvas
        // counts as a drag on the canvas too.
        host.canvasDragging = [this] {
            wxWindow* captured = wxWindow::GetCapture();
            for (wxWindow* at = captured; at != nullptr; at = at->GetParent())
                if (at == m_frame.GetCanvas())
                    return true;
            return false;
        };
        // The tool bar sits right above the strip it works on.
        m_toolBar = new SpriteToolBar(page);
        // Hidden until Refresh finds a sprite to show.
        m_toolBar->Hide();
        page->GetSizer()->Add(m_toolBar, 0, wxEXPAND);
        m_panel = new SpriteWorkspacePanel(page, std::move(host));
        m_panel->SetName(kWorkspacePanelName);
        page->GetSizer()->Add(m_panel, 0, wxEXPAND);
    }

    SpriteWorkspacePanel* Panel() const { return m_panel; }
    bool Activate(std::size_t index) { return ActivateEntry(index, false); }
    LegacySheetImport AskSheet(const std::string& text, const wxString& path) { return AskAboutSheet(text, path); }

    // The commands built so far; the others keep no handler, so the window
    // shows them disabled.
    void BindCommands()
    {
        for (const int offset : kHandledOffsets) {
            const int id = SpriteCommandBase() + offset;
            // The offset is captured by value, as the handler outlives the loop.
            m_frame.Bind(wxEVT_MENU, [this, offset](wxCommandEvent&) { Run(offset); }, id);
            m_frame.Bind(
                wxEVT_UPDATE_UI,
                [this, offset](wxUpdateUIEvent& event) {
                    const std::shared_ptr<swsprite::Session> session = ShownSession();
                    // The same rule is asked again in Run, because the state shown may be older
                    // than the command that arrives.
                    event.Enable(IsSpriteCommandEnabled(session.get(), offset, IsFree()));
                    if (offset == kSpriteEditSharedSymbol)
                        event.Check(session && session->IsSharedEditingActive());
                },
                id);
        }
        // New Sprite, from the File menu, with or without a sprite.
        const int newSprite = SpriteCommandBase() + kSpriteNewSprite;
        m_frame.Bind(wxEVT_MENU, [this](wxCommandEvent&) { CreateSprite(); }, newSprite);
        m_frame.Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(IsFree()); }, newSprite);
        // Open Legacy SVG Sprite, from the File menu, with or without a sprite.
        const int legacy = SpriteCommandBase() + kSpriteOpenLegacy;
        m_frame.Bind(wxEVT_MENU, [this](wxCommandEvent&) { OpenLegacySheet(); }, legacy);
        m_frame.Bind(
            wxEVT_UPDATE_UI,
            [this](wxUpdateUIEvent& event) {
                // The tests of IsFree without the one for the explorer, so this command stays
                // available while the explorer is shown.
                event.Enable(wxWindow::GetCapture() == nullptr && !m_frame.Tools().History().HasOpenTransaction());
            },
            legacy);
        // "More..." opens the whole sprite menu under its tool.
        const int more = SpriteCommandBase() + kSpriteMenuButton;
        m_frame.Bind(
            wxEVT_MENU,
            [this, more](wxCommandEvent&) {
                if (!ShownSession())
                    return;
                // The tool's rectangle is in the bar's own coordinates. Its lower left corner is
                // turned into a screen position, which ShowMenu expects and converts for the
                // frame.
                const wxRect tool = m_toolBar->GetToolRect(more);
                ShowMenu(m_toolBar->ClientToScreen(tool.GetBottomLeft()));
            },
            more);
        m_frame.Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(ShownSession() != nullptr); }, more);
    }

    void Refresh()
    {
        if (m_panel == nullptr)
            return;
        const std::shared_ptr<swsprite::Session> session = ShownSession();
        const bool explorer = ExplorerShown();
        // Runs ahead of the comparison below, so a menu missing from the bar is put back even when
        // nothing else changed. With the menu in place the call ends after the search through the
        // bar.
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
        // The usual end of an idle call. It skips the enabling of the editing windows as well, so
        // whatever decides that must show up in Seen.
        if (seen == m_seen)
            return;
        // Stored before the work starts, so a call that comes in while the bars are being laid out
        // finds nothing new and returns.
        m_seen = seen;
        bool relayout = m_panel->RefreshWorkspace(explorer ? nullptr : session, dark);
        const bool showBar = session && !explorer;
        // The tools get their pictures and labels before the bar is shown, so that the layout
        // below already works with their final widths.
        if (showBar)
            m_toolBar->RefreshTools(dark, session->IsSharedEditingActive());
        if (m_toolBar->IsShown() != showBar) {
            m_toolBar->Show(showBar);
            relayout = true;
        }
        if (relayout) {
            SvgCanvas* canvas = m_frame.GetCanvas();
            // Taken before Layout, since the canvas may give up room to the bars. For example, a
            // canvas of 800 by 600 that shrinks to 800 by 480 is fitted again only if its zoom was
            // the one fitted to 800 by 600.
            const wxSize before = canvas ? canvas->GetClientSize() : wxSize();
            m_panel->GetParent()->Layout();
            // Laid out at its width now: the selected icon comes into view.
            m_panel->GetStrip()->EnsureVisible(m_panel->GetStrip()->GetSelection());
            // An icon fitted to the canvas while the bars were away is fitted
            // again to the room left beside them; a view the user zoomed stays.
            if (canvas && canvas->GetClientSize() != before && canvas->IsZoomFittedTo(before)) {
                canvas->UpdateLayout(true);
                canvas->Refresh(false);
                m_frame.UpdateStatusText();
            }
        }
        // Comes after RefreshWorkspace because the panel answers for the icon it now shows.
        EnableEditing(m_panel->IsActiveEditable());
    }

private:
    // A protected icon is shown but not edited: the canvas, the tools, the
    // control bar, the layers list and the palettes take no input.
    void EnableEditing(bool editable)
    {
        // Entries may be null, as a window need not have each of these parts; the loop passes over
        // them. Windows already in the wanted state are left alone.
        wxWindow* const parts[] = {m_frame.GetCanvas(), m_frame.ToolPalette().Palette(),
                                   m_frame.ControlBarControls().BarWindow(), m_frame.Layers().ListWindow(),
                                   m_frame.Layers().ColoursWindow()};
        for (wxWindow* part : parts)
            if (part != nullptr && part->IsThisEnabled() != editable)
                part->Enable(editable);
    }

    bool ExplorerShown() const { return m_frame.Workspaces().IsExplorerShown(); }

    std::shared_ptr<swsprite::Session> ShownSession() const
    {
        // Looked up from the canvas at each call rather than remembered, so a closed or replaced
        // document is noticed at once. The result is null without a canvas, without a document,
        // and for a document that has no sprite session.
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
        // The menu is found by its pointer, not by its title or a stored position, so other menus
        // may come and go around it. With m_menu null nothing matches.
        for (std::size_t i = 0; i < bar->GetMenuCount(); ++i)
            if (bar->GetMenu(i) == m_menu)
                index = static_cast<int>(i);
        if (session == nullptr) {
            if (index != wxNOT_FOUND) {
                // Remove hands the menu back to the caller, so it has to be deleted here. Clearing
                // the pointer keeps the next search from matching a deleted menu.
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
        const int icon = bar->FindMenu(_("&Icon"));
        bar->Insert(icon == wxNOT_FOUND ? bar->GetMenuCount() : static_cast<std::size_t>(icon) + 1, menu,
                    _("&Sprite"));
        // The bar owns the menu from here on; this pointer serves to find it again and to take it
        // out.
        m_menu = menu;
    }

    // The offsets bound to Run. One added here also needs a branch in Run or a case in
    // RunEntryCommand, or choosing it does nothing. New Sprite, Open Legacy SVG Sprite and
    // "More..." are bound on their own in BindCommands, because they do not go through Run.
    static constexpr int kHandledOffsets[] = {
        kSpriteNewIcon,    kSpriteImportFiles,   kSpriteDuplicateIcon, kSpriteRenameIcon,    kSpriteChangeId,  kSpriteRemoveIcon,
        kSpriteMoveLeft,   kSpriteMoveRight,     kSpriteSortByName,    kSpriteCopyUsageCode,
        kSpriteProperties, kSpriteEditSharedSymbol, kSpriteSharedResources, kSpriteExportIcons};

    bool IsFree() const
    {
        // Free means that nothing is under way which a change of the sprite could cut across: the
        // explorer is not shown, the history has no open transaction, and no window holds the
        // mouse. IsCurrent asks this again after a dialog.
        return !ExplorerShown() && !m_frame.Tools().History().HasOpenTransaction() && wxWindow::GetCapture() == nullptr;
    }

    void Run(int offset)
    {
        // This shared pointer keeps the session alive until the command returns, even if the
        // document is closed while a dialog is up.
        const std::shared_ptr<swsprite::Session> session = ShownSession();
        if (!session || !IsSpriteCommandEnabled(session.get(), offset, IsFree()) || wxWindow::GetCapture() != nullptr)
            return;
        const std::size_t active = session->ActiveEntry();
        if (offset == kSpriteCopyUsageCode) {
            // An empty sprite has no entry at the active index, so the index is tested before it
            // is used. The file path may be empty; the snippet then holds just "#" and the id.
            if (active < session->EntryCount()) {
                const qvSvgDocument* document = m_frame.GetCanvas()->GetDocument();
                CopySpriteUsageSnippet(
                    SpriteUsageSnippet(session->Entries()[active], document ? document->GetFilePath() : wxString()));
            }
            return;
        }
        if (offset == kSpriteProperties) {
            RunProperties(session);
            return;
        }
        if (offset == kSpriteImportFiles) {
            RunImport(session);
            return;
        }
        if (offset == kSpriteSharedResources) {
            RunSharedResources(session);
            return;
        }
        if (offset == kSpriteExportIcons) {
            RunExport(session);
            return;
        }
        if (offset == kSpriteEditSharedSymbol) {
            RunSharedSymbol(session);
            return;
        }
        // The offsets left over are those that change the list of icons, apart from the import
        // handled above.
        RunEntryCommand(session, offset);
    }

    // SVG files as new icons at the shown icon's place, in the order chosen,
    // all of them one undo step; a file that cannot be read or decoded
    // leaves the sprite as it was.
    void RunImport(const std::shared_ptr<swsprite::Session>& session)
    {
        if (session->IsSharedEditingActive()) {
            Inform(_("Finish shared-symbol editing before managing sprite icons."));
            return;
        }
        // Taken before the dialog opens, so that a change made while it is up is noticed. This
        // also holds for the test chooser, which may change the sprite itself.
        const ActionContext context = TakeContext(session);
        const std::vector<wxString> paths = ChooseImportFiles();
        if (paths.empty() || !IsCurrent(context))
            return;
        std::vector<swsprite::StructureRequest> requests;
        // Counts up once per file: with icon 2 shown, three files get the targets 2, 3 and 4 and
        // keep the chosen order. The minimum holds the first target to the end of the list at
        // most.
        std::size_t position = std::min(session->ActiveEntry(), session->EntryCount());
        for (const wxString& path : paths) {
            DiskBaseline snapshot;
            // The read is bounded by kMaxSourceTextBytes. An empty file is refused with the same
            // message as an unreadable or oversized one.
            if (!ReadSourceFileSnapshot(std::filesystem::path(WxToPathBytes(path)), snapshot, nullptr,
                                        swsvg::kMaxSourceTextBytes) ||
                snapshot.bytes.empty()) {
                Inform(_("The SVG file is unreadable or too large."));
                return;
            }
            wxString text;
            swsvg::SvgSourceDiagnostic diagnostic;
            // Files are only read and decoded in this loop. Nothing reaches the session before the
            // last one has passed, which is why a return here leaves the sprite alone.
            if (!swsvg::DecodeSourceBytes(snapshot.bytes, text, diagnostic)) {
                Inform(diagnostic.message);
                return;
            }
            swsprite::StructureRequest request;
            request.kind = static_cast<std::int32_t>(swsprite::StructureKind::Insert);
            request.index = session->ActiveEntry();
            request.target = position++;
            // The icon's name is the file's name without folder and extension: "/art/home.svg"
            // gives "home".
            request.name = wxFileName(path).GetName();
            request.markup = text;
            requests.push_back(std::move(request));
        }
        Submit(session, requests);
    }

    std::vector<wxString> ChooseImportFiles()
    {
        if (ImportChooser())
            return ImportChooser()();
        // Cancelling gives an empty list, which RunImport takes as nothing to do.
        wxFileDialog dialog(&m_frame, _("Import SVG Files"), wxString(), wxString(), _("SVG files (*.svg)|*.svg"),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
        if (dialog.ShowModal() != wxID_OK)
            return {};
        wxArrayString chosen;
        dialog.GetPaths(chosen);
        return std::vector<wxString>(chosen.begin(), chosen.end());
    }

    static swsprite::SvgCodeFormatOptions CodeFormat()
    {
        const Settings& settings = CurrentSettings();
        swsprite::SvgCodeFormatOptions format;
        // The clamp runs before the cast to unsigned, so a negative setting cannot wrap to a huge
        // number. A precision of 8 becomes 5; -1 becomes 0 places, with `unrounded` set on the
        // next line to say that no rounding is wanted.
        format.decimalPlaces = static_cast<std::uint32_t>(std::clamp(settings.decimalPrecision, 0, 5));
        format.unrounded = settings.decimalPrecision < 0;
        format.writeGeneratorComment = settings.svgCodeAddGeneratorComment;
        format.indent = settings.svgCodeIndent;
        format.indentSpaces = static_cast<std::uint32_t>(std::clamp(settings.svgCodeIndentSpaces, 1, 8));
        format.compactDecimalPlaces = 2;
        return format;
    }

    void ShowExportFailure(const std::vector<IconExplorerExportDiagnostic>& diagnostics,
                           const std::filesystem::path& recovery)
    {
        // Findings are set apart by a blank line, each followed by its path if it has one. A
        // failure without findings gets a general sentence, and the recovery folder, when there is
        // one, is named last.
        wxString text;
        for (const IconExplorerExportDiagnostic& diagnostic : diagnostics) {
            wxString one = ShownExportFinding(diagnostic);
            if (!diagnostic.path.empty())
                one += "\n" + FromUtf8Marked(diagnostic.path.string());
            text += (text.empty() ? wxString() : wxString("\n\n")) + one;
        }
        if (text.empty())
            text = _("The icons could not be exported.");
        if (!recovery.empty())
            text += "\n\n" + _("Recovery folder:") + "\n" + FromUtf8Marked(recovery.string());
        // Each finding is already in the interface language.
        swsvg::CurrentDocumentServices().MessageBox(text, wxOK | wxICON_ERROR, _("Export Sprite Icons"), {});
    }

    // While a progress window is up only a change of the sprite, the page
    // or the document stops the export: the progress window itself holds
    // the input meanwhile.
    bool IsCurrentWhileExporting(const ActionContext& context) const
    {
        const std::shared_ptr<swsprite::Session> session = context.session.lock();
        const std::shared_ptr<qvSvgDocument> document = m_frame.GetCanvas()->GetDocumentShared();
        // Tested from left to right: the document is asked for its generation only after the shown
        // session and the document have matched. Unlike IsCurrent this leaves out IsFree, so a
        // mouse capture or an open transaction does not stop the export.
        return session && session == ShownSession() && document == context.document &&
               document->GetDocumentGeneration() == context.generation && session->ChangeCount() == context.changes &&
               !ExplorerShown() && !m_frame.IsBeingDeleted();
    }

    // Icons as files of their own: asked for, planned, confirmed where files
    // would be replaced, and written, each step behind a progress window.
    void RunExport(const std::shared_ptr<swsprite::Session>& session)
    {
        const std::size_t active = session->ActiveEntry();
        if (active >= session->EntryCount())
            return;
        const wxString title = _("Export Sprite Icons");
        const ActionContext context = TakeContext(session);
        const qvSvgDocument* document = m_frame.GetCanvas()->GetDocument();
        const wxString path = document ? document->GetFilePath() : wxString();
        // Starts in the sprite's own folder, or in the user's documents folder when the sprite has
        // no path yet.
        const wxString folder = path.empty() ? wxStandardPaths::Get().GetDocumentsDir() : wxFileName(path).GetPath();
        SpriteExportOptions options;
        {
            // The block ends the dialog's life before a progress window opens. The options are
            // copied out for that reason.
            SpriteExportDialog dialog(&m_frame, session->Entries()[active].id, session->EntryCount(), folder);
            if (dialog.ShowModal() != wxID_OK || !IsCurrent(context))
                return;
            options = dialog.GetOptions();
        }
        wxString error;
        // The export works from the session's text, not from the file on disk. An empty text means
        // failure, and `error` then says why.
        const wxString source = session->EffectiveSource(&error);
        if (source.empty()) {
            ShowError(error, title);
            return;
        }
        swsprite::SpriteExportRequest request;
        request.source = source.utf8_string();
        // Names the state the export starts from: with document generation 4 and 17 changes it
        // reads "sprite-ui:4:0:17".
        request.context = "sprite-ui:" + std::to_string(context.generation) + ":0:" + std::to_string(context.changes);
        if (!path.empty())
            request.editorDocument = std::filesystem::path(WxToPathBytes(path));
        request.allEntries = options.allIcons;
        // The id is filled in only for the export of a single icon. The active index is still
        // valid here, as IsCurrent has just confirmed an unchanged sprite.
        if (!options.allIcons)
            request.entryId = session->Entries()[active].id.utf8_string();
        request.format = options.png ? swsprite::SpriteExportFormat::Png : swsprite::SpriteExportFormat::Svg;
        request.codeFormat = CodeFormat();
        request.sizes = options.png ? options.sizes : std::vector<std::int32_t>();
        request.outputDirectory = std::filesystem::path(WxToPathBytes(options.folder));
        // Packed as red, green, blue and alpha from the top byte down, with alpha full: 255, 128,
        // 0 gives 0xFF8000FF. The casts come before the shifts because a plain int would overflow
        // when a red of 128 or more moves up by 24 bits.
        request.currentColor = (static_cast<std::uint32_t>(options.currentColor.Red()) << 24) |
                               (static_cast<std::uint32_t>(options.currentColor.Green()) << 16) |
                               (static_cast<std::uint32_t>(options.currentColor.Blue()) << 8) | 0xFFu;
        // Replacing is asked below, file by file, before anything is written.
        request.replaceExisting = true;

        int progress = 0;
        IconExplorerExportHooks hooks;
        hooks.progress = [&progress](const std::string&, std::uint64_t done, std::uint64_t total) {
            // Scaled to the 1000 steps of the progress windows: 3 of 8 gives 375. An unknown total
            // of 0 shows no progress instead of dividing by zero, and a count beyond the total
            // stays at 1000.
            progress = total == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(1000, done * 1000 / total));
        };
        swsprite::SpriteExportPlan plan;
        {
            IconExplorerBatchProgressDialog window(title, _("Preparing export..."), 1000, &m_frame);
            // The callback answers true to stop. That happens when Update returns false, or when
            // the sprite, the document or the page changed meanwhile. The hook writes `progress`
            // and the callback passes it to the window.
            plan = swsprite::ExportSpriteEntries(hooks, request, [&] {
                return !(window.Update(progress) && IsCurrentWhileExporting(context));
            });
        }
        // Told whatever the outcome of the planning, so the user hears of these findings even if
        // the export is then cancelled or refused.
        if (!plan.recovery.empty()) {
            wxString told;
            for (const IconExplorerExportDiagnostic& diagnostic : plan.recovery)
                told += (told.empty() ? wxString() : wxString("\n\n")) + "[" + wxString::FromUTF8(diagnostic.code) +
                        "] " + ShownExportFinding(diagnostic) + "\n" + FromUtf8Marked(diagnostic.path.string());
            wxMessageBox(told, _("Export Sprite Icons"), wxOK | wxICON_INFORMATION, &m_frame);
        }
        // Checked again because both the planning and the message above gave the user time to
        // change something.
        if (!IsCurrent(context) || plan.plan.outcome == IconExplorerExportOutcome::cancelled)
            return;
        if (plan.plan.outcome != IconExplorerExportOutcome::planned) {
            ShowExportFailure(plan.plan.diagnostics, {});
            return;
        }
        // Collects the outputs whose destination already existed when the plan was made. They are
        // confirmed in one question; with none of them the export goes on without asking.
        std::vector<wxString> replaced;
        for (const IconExplorerExportOutput& output : plan.plan.outputs)
            if (output.destinationSnapshot.exists)
                replaced.push_back(FromUtf8Marked(output.path.string()));
        if (!replaced.empty() && !ConfirmSpriteExportReplacement(&m_frame, replaced))
            return;
        if (!IsCurrent(context))
            return;
        // Read afresh for the write, together with the code format. IsCurrent has just confirmed
        // that the sprite's change count still equals the one the plan was made with.
        request.source = session->EffectiveSource(&error).utf8_string();
        request.codeFormat = CodeFormat();
        // Both runs share the hooks and this counter, so it is reset. Otherwise the second window
        // would start where the first one ended.
        progress = 0;
        // Turns null when the window is destroyed. The export runs behind a progress window, so
        // the frame may be gone when it returns, and the test after it has to come before any
        // further use of m_frame.
        wxWeakRef<wxWindow> window(&m_frame);
        IconExplorerExportApplyResult result;
        {
            IconExplorerBatchProgressDialog progressWindow(title, _("Exporting icons..."), 1000, &m_frame);
            result = swsprite::ExportSpriteEntriesWithEngine(hooks, plan.plan, plan.plan.id, request, [&] {
                return !(progressWindow.Update(progress) && IsCurrentWhileExporting(context));
            });
        }
        if (!window)
            return;
        if (result.outcome == IconExplorerExportOutcome::completed) {
            const std::size_t exported = result.committedOutputs.size();
            // The plural form is chosen from an unsigned, so the count is capped at 1000000000 for
            // that choice alone. The number shown is the full count.
            ShowOutcomeLine(
                m_frame, wxString::Format(wxPLURAL("Exported %llu file. The sprite was not changed.",
                                                   "Exported %llu files. The sprite was not changed.",
                                                   static_cast<unsigned>(std::min<std::size_t>(exported, 1000000000u))),
                                          static_cast<unsigned long long>(exported)));
        } else if (!(result.outcome == IconExplorerExportOutcome::cancelled && result.recoveryFolder.empty())) {
            // A cancelled export that left nothing behind ends silently. If it left a recovery
            // folder, the user is told of it even after cancelling.
            ShowExportFailure(result.diagnostics, result.recoveryFolder);
        }
        if (IsCurrent(context) && m_frame.GetCanvas()->IsShownOnScreen())
            m_frame.GetCanvas()->Refresh(false);
    }

    // Asked while a file opens: a plain SVG shaped like a strip of square
    // tiles may be opened as a new sprite instead.
    LegacySheetImport AskAboutSheet(const std::string& text, const wxString& path)
    {
        LegacySheetImport result;
        // Asked of the bytes as read, before a large drawing is widened
        // into the toolkit's text for nothing.
        if (swsprite::RootRulesOutLegacySpriteSheet(text))
            return result;
        // Only text that passed the quick test of the root is decoded, and the full detection
        // works on the decoded text. It also fills `size` for the import.
        const wxString decoded = wxString::FromUTF8(text);
        swsprite::LegacyAtlasSize size;
        if (!swsprite::DetectLegacySpriteSheet(decoded, size))
            return result;
        result.isSheet = true;
        bool asIcon = false;
        // The call reports through asIcon whether the drawing is to be opened as an ordinary one,
        // and this is passed on as openAsPlain for the caller to act on.
        result.sprite = PrepareLegacySpriteImport(&m_frame, decoded, path, size, true, asIcon);
        result.openAsPlain = asIcon;
        return result;
    }

    // A new sprite of blank icons, asked for with the New Sprite dialog; the
    // last choice of count and size is remembered once the sprite is open.
    void CreateSprite()
    {
        if (!IsFree())
            return;
        const Settings& settings = CurrentSettings();
        // Starting values in order of preference: the last choice stored by this command, else the
        // document size from the settings and a count of 10.
        int count = 10;
        int width = settings.defaultDocWidth;
        int height = settings.defaultDocHeight;
        // Get(false) does not create a configuration, so the pointer may be null. It is tested
        // here and again before the values are stored.
        wxConfigBase* store = wxConfigBase::Get(false);
        if (store != nullptr) {
            count = static_cast<int>(store->ReadLong("/Options/NewSpriteIconCount", count));
            width = static_cast<int>(store->ReadLong("/Options/NewSpriteIconWidth", width));
            height = static_cast<int>(store->ReadLong("/Options/NewSpriteIconHeight", height));
        }
        // Stored values and settings may lie outside what the dialog should start with: a count of
        // 5000 becomes 1000, a width of 4 becomes 8.
        count = std::clamp(count, 1, 1000);
        width = std::clamp(width, 8, 1024);
        height = std::clamp(height, 8, 1024);
        swsprite::NewSpriteSettings values;
        {
            NewSpriteDialog dialog(&m_frame, _("Sprite"), wxString(), width, height, count, false, false);
            if (dialog.ShowModal() != wxID_OK)
                return;
            values.name = dialog.GetName();
            values.description = dialog.GetDescription();
            values.iconWidth = dialog.GetIconWidth();
            values.iconHeight = dialog.GetIconHeight();
            values.iconCount = dialog.GetIconCount();
        }
        wxString text;
        wxString error;
        // The sprite is first written as text and then read through Session::Create, so a new
        // sprite gets its session from source text with an empty path.
        if (!swsprite::Source::CreateEmpty(values, text, &error)) {
            ShowError(error, _("New Sprite"));
            return;
        }
        bool isSprite = false;
        std::unique_ptr<qvSvgDocument> sprite = swsprite::Session::Create(text, wxString(), &error, &isSprite);
        if (sprite) {
            sprite->SetFileName(values.name);
            // The new sprite has no file yet, so it counts as modified from the start.
            sprite->MarkModified();
            // Asked only once the new sprite exists: a failure to create it does not trouble the
            // user about the open document, and a refusal here leaves that document in place.
            if (!m_frame.Documents().AskToSave())
                return;
            if (m_frame.Documents().AttachLoadedDocument(std::move(sprite), wxString(), true)) {
                // The choice is remembered only after the document has been attached, so a
                // cancelled or failed attempt leaves the earlier values in the configuration.
                if (store != nullptr) {
                    store->Write("/Options/NewSpriteIconCount", static_cast<long>(values.iconCount));
                    store->Write("/Options/NewSpriteIconWidth", static_cast<long>(values.iconWidth));
                    store->Write("/Options/NewSpriteIconHeight", static_cast<long>(values.iconHeight));
                    store->Flush();
                }
                CurrentEditorHost().UpdateTitle();
            }
        }
        if (!error.empty())
            Inform(error);
        Refresh();
    }

    void OpenLegacySheet()
    {
        // Tests again what the update handler tested, and the canvas as well, which is used for
        // the message at the end.
        if (m_frame.GetCanvas() == nullptr || wxWindow::GetCapture() != nullptr ||
            m_frame.Tools().History().HasOpenTransaction())
            return;
        const wxString title = _("Open Legacy SVG Sprite");
        wxString path;
        if (LegacySheetChooser()) {
            path = LegacySheetChooser()();
        } else {
            wxFileDialog dialog(&m_frame, title, wxString(), wxString(), _("SVG files (*.svg)|*.svg"),
                                wxFD_OPEN | wxFD_FILE_MUST_EXIST);
            // A cancelled dialog leaves the path empty, which ends the command just like an empty
            // answer from the test chooser.
            if (dialog.ShowModal() == wxID_OK)
                path = dialog.GetPath();
        }
        if (path.empty())
            return;
        DiskBaseline snapshot;
        if (!ReadSourceFileSnapshot(std::filesystem::path(WxToPathBytes(path)), snapshot, nullptr,
                                    swsvg::kMaxSourceTextBytes) ||
            snapshot.bytes.empty()) {
            ShowError(_("Could not read the SVG file, or it exceeds the 16 MiB import limit."), title);
            return;
        }
        wxString text;
        swsvg::SvgSourceDiagnostic diagnostic;
        if (!swsvg::DecodeSourceBytes(snapshot.bytes, text, diagnostic)) {
            ShowError(diagnostic.message.empty() ? _("The SVG file could not be read completely.") : diagnostic.message,
                      title);
            return;
        }
        wxXmlDocument sheet;
        swsprite::LegacyAtlasSize size;
        wxString message;
        // A file that is no legacy sheet is refused here, with the reason from the reader, before
        // an import is prepared or the open document is asked about.
        if (!swsprite::ReadLegacySpriteSheet(text, sheet, size, &message, false)) {
            ShowError(message, title);
            return;
        }
        bool asIcon = false;
        std::unique_ptr<qvSvgDocument> sprite = PrepareLegacySpriteImport(&m_frame, text, path, size, false, asIcon);
        // The import is prepared first, and only with a sprite in hand is the user asked to save
        // the open document. A null sprite ends the command without a message.
        if (!sprite || !m_frame.Documents().AskToSave())
            return;
        if (!m_frame.Documents().AttachLoadedDocument(std::move(sprite), wxString(), true))
            return;
        m_frame.GetCanvas()->SetInfoMessage(_("Legacy SVG sprite imported. Save to create the new symbol sprite."));
        Refresh();
    }

    // A shared gradient or class changed once for every icon using it.
    void RunSharedResources(const std::shared_ptr<swsprite::Session>& session)
    {
        const wxString title = _("Shared Resources");
        wxString error;
        const std::vector<swsprite::SharedResource> gradients = session->SharedGradientUsers(&error);
        if (!error.empty()) {
            swsvg::CurrentDocumentServices().MessageBox(SpriteEngineText(error), wxOK | wxICON_INFORMATION, title, {});
            return;
        }
        const std::vector<swsprite::SharedStyle> styles = session->SharedStyleUsers(&error);
        // With both lists empty the user is told why: the error the style search left, or else
        // that nothing in the sprite is shared.
        if (gradients.empty() && styles.empty()) {
            if (error.empty())
                error = _("This sprite has no shared styles or gradients. Ordinary edits affect only the active icon.");
            swsvg::CurrentDocumentServices().MessageBox(SpriteEngineText(error), wxOK | wxICON_INFORMATION, title, {});
            return;
        }
        wxString id;
        wxString text;
        bool style = false;
        const bool confirmed =
            EditSpriteSharedResource(&m_frame, gradients, styles, session->Entries(), id, text, style);
        if (confirmed) {
            std::string refusal;
            CommandHistory& history = m_frame.Tools().History();
            // `style` tells whether the edit is to a class or to a gradient and so picks the
            // history call. Both take the id and the new text as UTF-8 and report a refusal the
            // same way.
            const bool submitted =
                style ? history.SubmitSharedStyleEdit(session, id.utf8_string(), text.utf8_string(), refusal)
                      : history.SubmitSharedGradientEdit(session, id.utf8_string(), text.utf8_string(), refusal);
            if (!submitted && !refusal.empty())
                swsvg::CurrentDocumentServices().MessageBox(SpriteEngineText(wxString::FromUTF8(refusal)),
                                                            wxOK | wxICON_INFORMATION, title, {});
            // Runs after a refused edit as well as an accepted one.
            Refresh();
        }
        if (m_frame.GetCanvas()->IsShownOnScreen())
            m_frame.GetCanvas()->Refresh(false);
    }

    void RunProperties(const std::shared_ptr<swsprite::Session>& session)
    {
        if (session->IsSharedEditingActive())
            return;
        wxString error;
        // A sprite whose properties cannot be read gets no dialog, since the fields would have
        // nothing true to start from.
        const swsprite::SpriteProperties info = session->GetSpriteInfo(&error);
        if (!error.empty()) {
            ShowError(error, _("Sprite Properties"));
            return;
        }
        const ActionContext context = TakeContext(session);
        // The two flags at the end choose the form of the shared dialog: true and false for
        // properties, false and false for a new sprite, false and true for a new icon.
        NewSpriteDialog dialog(&m_frame, info.name, info.description, info.defaultWidth, info.defaultHeight, 1, true,
                               false);
        if (dialog.ShowModal() != wxID_OK || !IsCurrent(context))
            return;
        const swsprite::SpriteProperties values{dialog.GetName(), dialog.GetDescription(), dialog.GetIconWidth(),
                                                dialog.GetIconHeight()};
        // The canvas stores the icon's view before the session prepares the two states, as it also
        // does before shared editing is entered or left.
        m_frame.GetCanvas()->StoreSpriteEntryView();
        std::shared_ptr<swsprite::Session::StructureState> before;
        std::shared_ptr<swsprite::Session::StructureState> after;
        if (session->SetSpriteProperties(values, before, after, &error)) {
            // Success without an `after` state means there is nothing to record, so no undo step
            // is made.
            if (!after)
                return;
            std::string refusal;
            if (m_frame.Tools().History().SubmitPreparedSpriteTransaction(session, before, after, refusal)) {
                Refresh();
                return;
            }
            // A refusal by the history is put into the same text as a failure of the session, so
            // one message below serves both.
            error = wxString::FromUTF8(refusal);
        }
        ShowError(error, _("Sprite Properties"));
    }

    // Enters shared-symbol editing of the active icon after the user saw
    // which icons follow every edit, or finishes it.
    void RunSharedSymbol(const std::shared_ptr<swsprite::Session>& session)
    {
        const std::size_t active = session->ActiveEntry();
        wxString error;
        bool done = false;
        // The one command works both ways, depending on the session's present mode. Leaving needs
        // no question; entering is qualified first and then confirmed.
        if (session->IsSharedEditingActive()) {
            m_frame.GetCanvas()->StoreSpriteEntryView();
            done = session->LeaveSharedSymbolEditing(&error);
        } else {
            // There are two ways to be turned down: an error from the check itself, or a verdict
            // with a reason. Both end up in `error`, which skips the question and is shown near
            // the end.
            const swsprite::SharedResource verdict = session->QualifySharedSymbol(active, &error);
            if (error.empty() && !verdict.editable)
                error = verdict.reason;
            if (error.empty()) {
                const ActionContext context = TakeContext(session);
                const wxString question = SharedSymbolQuestion(*session, verdict.users, active);
                if (swsvg::CurrentDocumentServices().MessageBox(question, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION,
                                                                _("Edit Shared Symbol"), {}) != wxYES) {
                    // The click may already have toggled the check tool, while nothing in the
                    // session changed. An empty Seen differs from any state with a sprite, so the
                    // next Refresh goes all the way to RefreshTools, which sets the tool back to
                    // unchecked.
                    m_seen = Seen();
                    Refresh();
                    return;
                }
                // The question gave time for changes, and the list of icons it showed was made for
                // the earlier state.
                if (!IsCurrent(context))
                    return;
                m_frame.GetCanvas()->StoreSpriteEntryView();
                done = session->EnterSharedSymbolEditing(active, &error);
            }
        }
        // The index stays the same, but ActivateEntry also compares the workspace with the
        // canvas's document and shows the icon anew if the two differ.
        if (done)
            ActivateEntry(active, false);
        if (!error.empty())
            swsvg::CurrentDocumentServices().MessageBox(SpriteEngineText(error), wxOK | wxICON_INFORMATION,
                                                        _("Edit Shared Symbol"), {});
        Refresh();
        CurrentEditorHost().RefreshSelectionInfo();
        CurrentEditorHost().UpdateTitle();
    }

    static wxString SharedSymbolQuestion(const swsprite::Session& session, const std::vector<std::size_t>& users,
                                         std::size_t active)
    {
        wxString text = _("Changes to this shared symbol will update every icon that uses it.") + "\n\n" +
                        _("Affected icons:");
        std::size_t listed = 0;
        std::size_t others = 0;
        for (const std::size_t user : users) {
            // The active icon is known to the user and is left out, and an index beyond the list
            // is passed over before it is used.
            if (user >= session.EntryCount() || user == active)
                continue;
            ++others;
            // Counting goes on after 16 names. With 20 other icons, 16 are listed and the last
            // line says that there are 4 more.
            if (listed == 16)
                continue;
            const swsprite::Entry& entry = session.Entries()[user];
            // An icon without a title is shown by its id alone, without empty text before the
            // brackets.
            text += "\n  " + (entry.title.empty() ? entry.id : entry.title + " (" + entry.id + ")");
            ++listed;
        }
        if (others > 16)
            text += "\n  " +
                    wxString::Format(wxPLURAL("And %zu more icon.", "And %zu more icons.",
                                              static_cast<unsigned>(std::min<std::size_t>((others - 16), 1000000000u))),
                                     others - 16);
        if (others == 0)
            text += "\n  " + _("No other icon currently uses this symbol.");
        text += "\n\n" +
                _("Each edit can be undone. Finish shared editing before making ordinary local edits. Continue?");
        return text;
    }

    void ShowError(const wxString& text, const wxString& title)
    {
        swsvg::CurrentDocumentServices().MessageBox(SpriteEngineText(text), wxOK | wxICON_ERROR, title, {});
    }

    // Duplicate, rename, change of id, remove, move and sort of the active
    // icon: asked for what they need, qualified against the sprite with its
    // pending edits, and submitted as one undo step.
    void RunEntryCommand(const std::shared_ptr<swsprite::Session>& session, int offset)
    {
        const std::size_t active = session->ActiveEntry();
        const std::size_t count = session->EntryCount();
        // This first request serves only to test whether the command is possible. It is replaced
        // further down by one that carries the user's answers.
        swsprite::StructureRequest request;
        if (!BuildSpriteStructureRequest(offset, active, count, request))
            return;
        if (session->IsSharedEditingActive()) {
            Inform(_("Finish shared-symbol editing before managing sprite icons."));
            return;
        }
        wxString error;
        // Qualified before any dialog, so that the user is not asked for a name or a confirmation
        // and then turned down.
        const swsprite::StructureQualification verdict = session->QualifyPendingManagement(request, &error);
        if (!verdict.allowed) {
            // The error goes before the verdict's reason. For a removal held back by other icons,
            // both give way to a text that names those icons.
            wxString text = !error.empty() ? error : verdict.reason;
            if (offset == kSpriteRemoveIcon && !verdict.users.empty())
                text = RemovalRefusal(*session, verdict.users, active);
            if (!text.empty())
                Inform(text);
            return;
        }
        const ActionContext context = TakeContext(session);
        request = swsprite::StructureRequest();
        request.index = active;
        if ((offset == kSpriteRenameIcon || offset == kSpriteChangeId) && active < count) {
            const swsprite::Entry& entry = session->Entries()[active];
            const bool id = offset == kSpriteChangeId;
            // Starts empty and is set only when the text dialog is confirmed. An empty answer is
            // treated like a cancelled dialog.
            wxString value;
            if (!AskText(id ? _("Change SVG ID") : _("Icon Name"),
                         id ? _("SVG ID. Sprite references will be updated; external references need updating.")
                            : _("Icon name:"),
                         id ? entry.id : entry.title, value))
                return;
            // Taken as typed: blanks around a name are the user's.
            if (value.empty() || !IsCurrent(context))
                return;
            (id ? request.id : request.name) = value;
        }
        if (offset == kSpriteNewIcon) {
            // The sprite's default size gives the dialog its starting values. A failure to read it
            // ends the command before the dialog opens.
            const swsprite::SpriteProperties info = session->GetSpriteInfo(&error);
            if (!error.empty()) {
                ShowError(error, _("New Icon"));
                return;
            }
            NewSpriteDialog dialog(&m_frame, _("Icon"), wxString(), info.defaultWidth, info.defaultHeight, 1, false,
                                   true);
            if (dialog.ShowModal() != wxID_OK || !IsCurrent(context))
                return;
            request.name = dialog.GetName();
            // A blank drawing, with the size carried by the viewBox alone: 24 by 24 gives "0 0 24
            // 24".
            request.markup = wxString::Format("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %d %d\"/>",
                                              dialog.GetIconWidth(), dialog.GetIconHeight());
        }
        // Asked after the qualification, so this question appears only for an icon that may be
        // removed. "No" is the default button.
        if (offset == kSpriteRemoveIcon &&
            swsvg::CurrentDocumentServices().MessageBox(_("Remove this icon from the sprite? You can undo this change."),
                                                        wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, _("Remove Icon"),
                                                        {}) != wxYES)
            return;
        switch (offset) {
        case kSpriteNewIcon:
            request.kind = static_cast<std::int32_t>(swsprite::StructureKind::Insert);
            // The new icon takes the place of the shown one. In an empty sprite both numbers are
            // 0, and so is the target.
            request.target = std::min(active, count);
            break;
        case kSpriteDuplicateIcon: request.kind = static_cast<std::int32_t>(swsprite::StructureKind::Duplicate); break;
        case kSpriteRenameIcon:
        // Renaming and changing the id are the same kind of request; which of the two fields was
        // filled above tells them apart.
        case kSpriteChangeId: request.kind = static_cast<std::int32_t>(swsprite::StructureKind::Rename); break;
        case kSpriteRemoveIcon: request.kind = static_cast<std::int32_t>(swsprite::StructureKind::Remove); break;
        case kSpriteSortByName: request.kind = static_cast<std::int32_t>(swsprite::StructureKind::Sort); break;
        case kSpriteMoveLeft:
        case kSpriteMoveRight:
            request.kind = static_cast<std::int32_t>(swsprite::StructureKind::Move);
            // The positions are unsigned, so active - 1 at the first icon would wrap to a huge
            // number. On the right, icon 4 of 5 has no neighbour, because 4 + 1 is not below 5.
            if (offset == kSpriteMoveLeft && active == 0)
                return;
            if (offset == kSpriteMoveRight && active + 1 >= count)
                return;
            request.target = offset == kSpriteMoveLeft ? active - 1 : active + 1;
            break;
        default: return;
        }
        // The last check before submitting, also for commands that asked nothing. It covers the
        // time spent in the removal question.
        if (!IsCurrent(context))
            return;
        Submit(session, request);
    }

    // The strip's drag: icon `from` to position `to`, one undo step.
    void MoveEntry(std::size_t from, std::size_t to)
    {
        const std::shared_ptr<swsprite::Session> session = ShownSession();
        // The positions come from the strip, so they are tested against the session's present list
        // before use. Dropping an icon on its own place ends here without an undo step.
        if (!session || from >= session->EntryCount() || to >= session->EntryCount() || from == to || !IsFree())
            return;
        if (session->IsSharedEditingActive()) {
            Inform(_("Finish shared-symbol editing before managing sprite icons."));
            return;
        }
        swsprite::StructureRequest request;
        request.kind = static_cast<std::int32_t>(swsprite::StructureKind::Move);
        request.index = from;
        request.target = to;
        wxString error;
        const swsprite::StructureQualification verdict = session->QualifyPendingManagement(request, &error);
        if (!verdict.allowed) {
            const wxString text = !error.empty() ? error : verdict.reason;
            if (!text.empty())
                Inform(text);
            // Brings the controls in line with the session if it differs from what they last
            // showed.
            Refresh();
            return;
        }
        Submit(session, request);
    }

    void Submit(const std::shared_ptr<swsprite::Session>& session, const swsprite::StructureRequest& request)
    {
        Submit(session, std::vector<swsprite::StructureRequest>{request});
    }

    // The requests applied one after another as one step. The history
    // records the states before the first and after the last; the session
    // goes through the steps between while they are prepared and is put
    // back where it was before the history applies the result.
    void Submit(const std::shared_ptr<swsprite::Session>& session, const std::vector<swsprite::StructureRequest>& requests)
    {
        // The preparing function writes its refusal into `reason`, in English or as the session
        // worded it. What the history reports in `error` reaches the user through Inform, which
        // looks the text up for the interface language.
        std::string error;
        std::weak_ptr<swsprite::Session> weak = session;
        m_frame.Tools().History().SubmitSpriteStructureChange(
            session,
            [weak, &requests](std::shared_ptr<const sw::SpriteStructureState>& before,
                              std::shared_ptr<const sw::SpriteStructureState>& after, std::string& reason) {
                const std::shared_ptr<swsprite::Session> held = weak.lock();
                if (!held) {
                    reason = "The sprite is no longer open.";
                    return false;
                }
                std::shared_ptr<swsprite::Session::StructureState> first;
                std::shared_ptr<swsprite::Session::StructureState> last;
                wxString message;
                bool prepared = true;
                // For three requests, `first` is the state before the first and `last` the state
                // after the third. The session is moved on after the first and the second, but not
                // after the third.
                for (std::size_t i = 0; i < requests.size() && prepared; ++i) {
                    std::shared_ptr<swsprite::Session::StructureState> b;
                    std::shared_ptr<swsprite::Session::StructureState> a;
                    prepared = held->ManageEntries(requests[i], b, a, &message);
                    if (!prepared)
                        break;
                    if (!first)
                        first = b;
                    last = a;
                    // The next request starts from this one's result.
                    if (i + 1 < requests.size())
                        prepared = held->RestoreStructureState(a, false, &message);
                }
                // Done after a failure halfway as well, so that a refused series leaves the
                // session where it began. A single request never moved the session in the loop, so
                // there is nothing to put back.
                if (requests.size() > 1 && first) {
                    wxString ignored;
                    held->RestoreStructureState(first, false, &ignored);
                }
                // An empty list of requests leaves `first` null and is refused here too.
                if (!prepared || !first) {
                    reason = message.utf8_string();
                    return false;
                }
                before = std::move(first);
                after = std::move(last);
                return true;
            },
            error);
        // Refused or not, the controls are refreshed and the canvas repainted afterwards.
        if (!error.empty())
            Inform(wxString::FromUTF8(error));
        Refresh();
        m_frame.GetCanvas()->Refresh(false);
    }

    static wxString RemovalRefusal(const swsprite::Session& session, const std::vector<std::size_t>& users,
                                   std::size_t active)
    {
        wxString text = _("This icon cannot be removed because other icons use it:");
        std::size_t listed = 0;
        std::size_t more = 0;
        for (const std::size_t user : users) {
            if (user >= session.EntryCount() || user == active)
                continue;
            // At most 16 icons are named and the rest only counted: with 18 users other than the
            // active icon the text ends by saying that there are 2 more.
            if (listed == 16) {
                ++more;
                continue;
            }
            const swsprite::Entry& entry = session.Entries()[user];
            text += "\n  " + entry.title + " (" + entry.id + ")";
            ++listed;
        }
        if (more > 0)
            text += "\n  " + wxString::Format(wxPLURAL("And %zu more icon.", "And %zu more icons.",
                                                       static_cast<unsigned>(std::min<std::size_t>(more, 1000000000u))),
                                              more);
        return text;
    }

    void Inform(const wxString& text)
    {
        swsvg::CurrentDocumentServices().MessageBox(SpriteEngineText(text), wxOK | wxICON_INFORMATION, _("SVG Sprite"),
                                                    {});
    }

    bool AskText(const wxString& title, const wxString& prompt, const wxString& initial, wxString& value)
    {
        wxTextEntryDialog dialog(&m_frame, prompt, title, initial);
        dialog.SetName("SpriteTextEntry");
        // A button that is absent, or is not a wxButton, is passed over by the cast.
        for (const int id : {wxID_OK, wxID_CANCEL})
            if (auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(id))) {
                // Existing blanks are stripped before two are added on each side, so the padding
                // does not add up. The minimum size is taken again after that, as the label's
                // width has changed, and Layout and Fit follow for the same reason.
                button->SetLabel("  " + button->GetLabel().Strip(wxString::both) + "  ");
                button->SetMinSize(button->GetBestSize());
            }
        dialog.Layout();
        dialog.Fit();
        dialog.CentreOnParent();
        if (dialog.ShowModal() != wxID_OK)
            return false;
        // Written only after confirmation, so on false the caller's text is unchanged.
        value = dialog.GetValue();
        return true;
    }

    ActionContext TakeContext(const std::shared_ptr<swsprite::Session>& session) const
    {
        ActionContext context;
        // The canvas has to exist here; the callers come from commands that found a session
        // through it.
        context.document = m_frame.GetCanvas()->GetDocumentShared();
        context.generation = context.document ? context.document->GetDocumentGeneration() : 0;
        context.session = session;
        context.changes = session->ChangeCount();
        context.explorer = ExplorerShown();
        return context;
    }

    bool IsCurrent(const ActionContext& context) const
    {
        const std::shared_ptr<swsprite::Session> session = context.session.lock();
        const std::shared_ptr<qvSvgDocument> document = m_frame.GetCanvas()->GetDocumentShared();
        // Stricter than the check made during an export: the window must also be free, so a drag
        // or an open transaction that began meanwhile turns the action down. As there, the
        // generation is asked for only once the documents match.
        return session && session == ShownSession() && document == context.document &&
               document->GetDocumentGeneration() == context.generation && session->ChangeCount() == context.changes &&
               !ExplorerShown() && IsFree();
    }

    // Shows icon `index` in the editor, its own workspace in the canvas.
    bool ActivateEntry(std::size_t index, bool keepFocus)
    {
        const std::shared_ptr<swsprite::Session> session = ShownSession();
        SvgCanvas* canvas = m_frame.GetCanvas();
        // m_activating turns away a second activation that arrives while the layers and views are
        // being filled for the first.
        if (!session || canvas == nullptr || m_activating)
            return false;
        // An empty sprite still has a workspace to show, so index 0 is let through when there are
        // no icons.
        if (index >= session->EntryCount() && !(session->EntryCount() == 0 && index == 0))
            return false;
        // The same index alone is not enough: the canvas must also hold the icon's present
        // workspace. If the workspace has been replaced, the icon is shown again.
        if (index == session->ActiveEntry() && session->PrepareEntryWorkspace(index, nullptr) == canvas->GetDocumentShared()) {
            if (!keepFocus && canvas->IsShownOnScreen())
                canvas->SetFocus();
            return true;
        }
        // A drag somewhere still belongs to the icon shown.
        if (wxWindow::GetCapture() != nullptr)
            return false;
        wxString error;
        // Prepared before the canvas is touched. An icon that cannot be opened leaves the one
        // shown in place, with the reason as the canvas's message.
        if (!session->PrepareEntryWorkspace(index, &error)) {
            canvas->SetInfoMessage(SpriteEngineText(error));
            return false;
        }
        m_activating = true;
        EditorHost& host = CurrentEditorHost();
        const bool shown = canvas->ShowSpriteEntry(index, error);
        if (shown) {
            // A fresh tool for the icon: the gesture state of the old one
            // named elements of another workspace.
            const int tool =
                m_frame.Tools().ActiveToolId() == kToolDirectSelection ? kToolDirectSelection : kToolSelection;
            wxCommandEvent command(wxEVT_MENU, tool);
            m_frame.Tools().OnToolCommand(command);
        }
        // Done even if the canvas could not show the icon, so that the layers list matches the
        // document the canvas really holds.
        host.PopulateLayers(canvas->GetDocument() ? canvas->GetDocument()->GetElementModel() : nullptr);
        host.ClearLayerSelection();
        host.RefreshSelectionInfo();
        // Cleared before Refresh, so that an activation asked for from there on is accepted again.
        m_activating = false;
        Refresh();
        host.UpdateStatusText();
        host.UpdateTitle();
        host.RefreshDocumentViews();
        canvas->Refresh(false);
        // The canvas may leave a message even when it did show the icon, so the text is tested
        // apart from `shown`.
        if (!error.empty())
            canvas->SetInfoMessage(SpriteEngineText(error));
        if (shown && !keepFocus && canvas->IsShownOnScreen())
            canvas->SetFocus();
        return shown;
    }

    void ShowMenu(const wxPoint& screen)
    {
        // PopupMenu does not take ownership and returns once the menu is closed, so the menu is
        // freed right after. It is built anew each time and is not the one in the menu bar.
        std::unique_ptr<wxMenu> menu(BuildSpriteMenu(ShownSession().get(), true));
        m_frame.PopupMenu(menu.get(), m_frame.ScreenToClient(screen));
    }

    // Everything that decides what the bar, the strip and the editing windows show. The defaulted
    // comparison covers each field, so a new condition needs a field here, or Refresh would return
    // before acting on it.
    struct Seen {
        // Only compared and never followed, so it may outlive the session it came from.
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
    // Set while ActivateEntry changes the canvas and the panes.
    bool m_activating = false;
    SpriteWorkspacePanel* m_panel = nullptr;
    SpriteToolBar* m_toolBar = nullptr;
    // Null while the menu is not in the bar. Once inserted it belongs to the bar, until
    // RefreshMenu takes it out and deletes it.
    wxMenu* m_menu = nullptr;
};

// The window's command filter asks these about the icon shown.
class ShownSpriteRules : public FrameSpriteRules {
public:
    // Keeps no session of its own; each question looks up the shown one, so the answers follow a
    // change of document without being told.
    explicit ShownSpriteRules(const MainFrame& frame) : m_frame(frame) {}
    bool IsSharedEditingActive() const override
    {
        const std::shared_ptr<swsprite::Session> session = Shown();
        return session && session->IsSharedEditingActive();
    }
    bool IsActiveEntryReadOnly() const override
    {
        const std::shared_ptr<swsprite::Session> session = Shown();
        // Shared-symbol editing counts as read-only here as well, besides an icon that the session
        // does not let be edited.
        return session && (session->IsSharedEditingActive() || !session->IsEntryEditable(session->ActiveEntry()));
    }
    bool CanManageActiveEntry() const override
    {
        const std::shared_ptr<swsprite::Session> session = Shown();
        // Without a sprite the answer is yes, so that ordinary documents are not restricted by a
        // sprite rule.
        return !session || CanManageActiveSpriteEntry(session.get());
    }

private:
    std::shared_ptr<swsprite::Session> Shown() const
    {
        const SvgCanvas* canvas = m_frame.GetCanvas();
        const qvSvgDocument* document = canvas != nullptr ? canvas->GetDocument() : nullptr;
        return document != nullptr ? std::dynamic_pointer_cast<swsprite::Session>(document->GetSpriteSession())
                                   : nullptr;
    }

    const MainFrame& m_frame;
};

}  // namespace

// Drawings placed into the shown sprite's active icon (paste, traced
// bitmaps, the bridge): prepared as one structure change of the session
// and committed as one undo step, the inserted groups selected after.
class ShownSpriteInsertion : public SpriteInsertionTarget {
public:
    explicit ShownSpriteInsertion(MainFrame& frame) : m_frame(frame) {}

    std::shared_ptr<swsprite::Session> Session() const
    {
        const SvgCanvas* canvas = m_frame.GetCanvas();
        const qvSvgDocument* document = canvas != nullptr ? canvas->GetDocument() : nullptr;
        return document != nullptr ? std::dynamic_pointer_cast<swsprite::Session>(document->GetSpriteSession())
                                   : nullptr;
    }

    void SaveEntryView() override
    {
        if (SvgCanvas* canvas = m_frame.GetCanvas())
            canvas->StoreSpriteEntryView();
    }

    bool PrepareInsertion(const std::vector<SpriteArtworkItem>& items, wxString* message, bool& prepared) override
    {
        // PrepareInsertion and CommitPreparedInsertion work as a pair through the members. They
        // are cleared first, so a failed preparation cannot leave the states of an earlier one
        // behind.
        prepared = false;
        m_session = Session();
        m_before.reset();
        m_after.reset();
        m_serials.clear();
        if (!m_session)
            return false;
        std::vector<swsprite::ArtworkDrawing> drawings;
        for (const SpriteArtworkItem& item : items)
            drawings.push_back({item.svg, wxString::FromUTF8(item.name), item.alwaysFit, item.wrapInGroup});
        if (!m_session->InsertArtwork(m_session->ActiveEntry(), drawings, m_before, m_after, m_serials, message))
            return false;
        // True with `prepared` still false means that the session accepted the drawings but
        // produced no states, so there is nothing to commit.
        prepared = m_before || m_after;
        return true;
    }

    bool CommitPreparedInsertion(const std::vector<int>& selectionBefore) override
    {
        // Without a successful search for a session in PrepareInsertion there is none to commit
        // to.
        if (!m_session)
            return false;
        std::string refusal;
        // The selection before the change comes from the caller, the one after it from the serials
        // of the inserted drawings. Both go to the history with the states, so they are part of
        // the same step.
        const std::vector<std::uint32_t> before(selectionBefore.begin(), selectionBefore.end());
        const std::vector<std::uint32_t> after(m_serials.begin(), m_serials.end());
        const bool committed =
            m_frame.Tools().History().SubmitPreparedSpriteTransaction(m_session, m_before, m_after, refusal, before, after);
        // Released whether or not the history accepted the change, so each commit needs a
        // preparation of its own.
        m_session.reset();
        return committed;
    }

    bool IsSharedEditingActive() const override
    {
        const std::shared_ptr<swsprite::Session> session = Session();
        return session && session->IsSharedEditingActive();
    }

    wxString ShownRefusal(const wxString& message) const override { return SpriteEngineText(message); }

private:
    MainFrame& m_frame;
    // Kept between the two calls, so that the commit goes to the session the states were prepared
    // on, not to whichever is shown by then.
    std::shared_ptr<swsprite::Session> m_session;
    std::shared_ptr<swsprite::Session::StructureState> m_before;
    std::shared_ptr<swsprite::Session::StructureState> m_after;
    std::vector<std::int32_t> m_serials;
};

void InstallSpriteWorkspace(MainFrame& frame)
{
    auto controller = std::make_shared<SpriteWorkspaceController>(frame);
    // No panel means no page to work on. Nothing has been bound to the controller yet, so it can
    // simply go away.
    if (controller->Panel() == nullptr)
        return;
    controller->BindCommands();
    frame.CommandDispatch().SetSpriteRules(std::make_shared<ShownSpriteRules>(frame));
    InstallSpriteIconCommands(frame);
    auto insertion = std::make_shared<ShownSpriteInsertion>(frame);
    // The function is asked each time: with a sprite shown it gives the target, otherwise null.
    // Its capture is what keeps the target alive.
    frame.ClipboardCommands().SetSpriteInsertionTarget(
        [insertion]() -> SpriteInsertionTarget* { return insertion->Session() ? insertion.get() : nullptr; });
    // An open with `--sprite-entry` shows the named icon; an opened sheet
    // of square tiles may become a sprite.
    if (auto* seams = dynamic_cast<WindowRoadSeams*>(&frame.Documents().RoadSeams())) {
        // The two callbacks hold the controller weakly, so they do not lengthen its life. If it is
        // gone, the first does nothing and the second answers with a default result.
        std::weak_ptr<SpriteWorkspaceController> weak = controller;
        seams->SetSpriteEntryActivation([weak](std::size_t index) {
            if (const std::shared_ptr<SpriteWorkspaceController> held = weak.lock())
                held->Activate(index);
        });
        seams->SetLegacySheetQuestion([weak](const std::string& text, const wxString& path) {
            const std::shared_ptr<SpriteWorkspaceController> held = weak.lock();
            return held ? held->AskSheet(text, path) : LegacySheetImport();
        });
    }
    // This capture is the lasting owner of the controller, so taking the handler away would end it
    // and leave the commands bound to a dead object. Skip lets the window's other idle handlers
    // run too.
    frame.Bind(wxEVT_IDLE, [controller](wxIdleEvent& event) {
        controller->Refresh();
        event.Skip();
    });
}

void SetSpriteImportChooserForTesting(std::function<std::vector<wxString>()> chooser)
{
    // An empty function brings the file dialog back.
    ImportChooser() = std::move(chooser);
}

void SetLegacySheetChooserForTesting(std::function<wxString()> chooser)
{
    LegacySheetChooser() = std::move(chooser);
}

SpriteToolBar* FindSpriteToolBar(const MainFrame& frame)
{
    const SvgCanvas* canvas = frame.GetCanvas();
    if (canvas == nullptr || canvas->GetParent() == nullptr)
        return nullptr;
    // Searched by the name the tool bar's constructor sets, so the two texts must stay the same.
    // The cast gives null for a window of another class with that name, and also when none is
    // found.
    return dynamic_cast<SpriteToolBar*>(canvas->GetParent()->FindWindow("SVG Sprite"));
}

SpriteWorkspacePanel* FindSpriteWorkspacePanel(const MainFrame& frame)
{
    const SvgCanvas* canvas = frame.GetCanvas();
    if (canvas == nullptr || canvas->GetParent() == nullptr)
        return nullptr;
    // Uses the same constant the controller names the panel with, and gives null before the panel
    // has been created.
    return dynamic_cast<SpriteWorkspacePanel*>(canvas->GetParent()->FindWindow(kWorkspacePanelName));
}

}  // namespace sw
