// The Styles tab: the Libraries scope (the saved styles of one library of the
// user's Styles folder, shown as a gallery that applies a style with one
// click, with the commands that manage libraries and styles) and the This
// Icon scope. Every library change is made on a copy and written whole by
// CommitLibrary; a write that fails keeps the copy as pending changes, shown
// with a star, and blocks whatever would lose it until Retry Save or Save
// Pending Changes as New Library succeeds. Library changes never enter the
// editor's undo history; applying a style to the icon is one undo step.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/bmpbndl.h>
#include <wx/dialog.h>
#include <wx/panel.h>

#include "platform/ui/AccessibleWindow.h"

#include "editor/frame/StylesPanelInterface.h"
#include "styles/library/LibraryStore.h"
#include "styles/library/StyleCapture.h"
#include "styles/embedded/GenerateStyles.h"
#include "styles/ui/EmbeddedStylePanel.h"
#include "styles/ui/StylesInteraction.h"

class wxAuiToolBar;
class wxConfigBase;
class wxScrolledWindow;
class wxSimplebook;
class wxStaticText;
class wxMenu;
class qvThemedChoice;
class qvToggleButton;
class qvSvgDocument;

namespace wxlunasvg {
class SVGElement;
}

namespace sw {
class MainFrame;
}

namespace swstylesui {

using Action = sw::StylesPanelAction;

struct StylesPanelOptions {
    // The managed Styles folder; empty: swstyles::GetStylesDirectory().
    std::filesystem::path stylesFolder;
    // Folders that hold the starter libraries, tried in order.
    std::vector<std::filesystem::path> starterFolders;
    // The settings store; none: nothing is installed or remembered.
    wxConfigBase* config = nullptr;
    // Empty members take the desktop's windows.
    StylesInteraction interaction;
};

// The lock test of every style service: locked in the layers list, or (for a
// group and the root) holding a locked element.
bool IsStyleTargetLocked(sw::MainFrame* frame, const wxlunasvg::SVGElement* element);
// The refresh step of every style command.
void RefreshViewsAfterStyleEdit(sw::MainFrame* frame);
// The root gets opacity 0.3 in place of its own; text that does not parse is
// returned as it is.
wxString MakeDimmedIconSvg(const wxString& svg);

class StylesPanel : public wxPanel, public sw::StylesPanelInterface {
public:
    StylesPanel(wxWindow* parent, sw::MainFrame* frame, StylesPanelOptions options);
    ~StylesPanel() override;

    // ---- the window's interface ----
    bool ConfirmDiscardPendingChanges() override { return ConfirmCloseWithPendingChanges(); }
    bool CanCreateStyleFromSelection() const override;
    bool CanAddAllStyles() const override;
    bool CanEmbedStyles(wxWindow* handler) const override;
    bool CanRemoveEmbeddedStyles(wxWindow* handler) const override;
    bool CanManageLibraries() const override;
    bool HasLoadedLibrary() const override { return m_loaded.has_value(); }
    void ShowIconScope() override;
    void ShowLibrariesScope() override;
    void RefreshIconScope() override;
    void ReloadLibraries(bool interactive) override;
    void ManageLibrary(Action action) override;
    void EmbedStylesInIcon() override;
    void RemoveEmbeddedStyles() override;
    void NewIconStyle() override;
    void RefreshIconScopeControls() override;

    // ---- This Icon: the host of the icon's own class styles ----
    SvgEmbeddedStylePanel* IconStyles() const { return m_iconStyles; }
    void GetIconStyleAvailability(SvgEmbeddedStylePanelAvailability& availability, wxWindow* handler) const;
    bool SubmitIconStyleEdit(swsvgstyles::EditRequest request, swsvgstyles::Diagnostic& diagnostic);
    bool SelectIconStyleUsers(const std::string& identity, swsvgstyles::Diagnostic& diagnostic);
    bool PreviewIconStyleEdit(const swsvgstyles::EditRequest& request, std::string& text,
                              swsvgstyles::Diagnostic& diagnostic);
    // Embed Styles in Icon on an icon with drawable content: analysis,
    // review, one command.
    void GenerateIconStyles();
    // The engine of Embed Styles in Icon; tests put a fake in its place.
    struct GenerateEngine {
        std::function<bool(qvSvgDocument&, swsvgstyles::GenerateStylesPlan&, swsvgstyles::Diagnostic&,
                           const swsvgstyles::ElementLockTest&, const std::function<bool()>&)>
            plan = swsvgstyles::PlanGenerateStyles;
        std::function<bool(const swsvgstyles::GenerateStylesPlan&, const std::vector<std::string>&,
                           swsvgstyles::Diagnostic&, std::size_t*)>
            validateNames = swsvgstyles::ValidateGeneratedNames;
        std::function<bool(qvSvgDocument&, const swsvgstyles::GenerateStylesPlan&, const std::vector<std::string>&,
                           std::unique_ptr<sw::Command>&, swsvgstyles::Diagnostic&, std::function<void()>,
                           const swsvgstyles::ElementLockTest&)>
            prepare = swsvgstyles::PrepareGenerateStyles;
    };
    GenerateEngine IconStyleGenerator;
    // Runs the review of Embed Styles in Icon modally; tests script it.
    std::function<int(wxDialog&)> RunReviewDialog = [](wxDialog& dialog) { return dialog.ShowModal(); };

    // ---- scopes and reporting ----
    bool UpdateIconScopeAvailability();
    // The message in the interface language: the note where the finding has
    // one, else the English message looked up whole.
    void ReportDiagnostic(const swstyles::Diagnostic& diagnostic, const sw::TextNote& note = {});
    void SetInteraction(StylesInteraction interaction);

    // ---- library state ----
    void SelectLibrary(int index);
    bool CommitLibrary(swstyles::StyleLibrary library);
    bool CheckNoPendingChanges();
    bool ConfirmCloseWithPendingChanges();
    void RefreshLibraryChoice();
    void RefreshGallery();
    void SetStatusText(const wxString& text);
    void NewLibrary();
    void ImportLibrary();
    void ExportLibrary();
    // The panel menu, built anew; with the Apply entries it is the gallery's
    // style menu.
    std::unique_ptr<wxMenu> BuildLibraryMenu(bool withApply);
    void ShowLibraryMenu(bool withApply, const wxPoint& screenPosition);

    const swstyles::StyleLibrary* CurrentLibrary() const;
    const std::optional<swstyles::StoredLibrary>& LoadedLibrary() const { return m_loaded; }
    const std::optional<swstyles::StyleLibrary>& PendingLibrary() const { return m_pending; }
    const std::vector<swstyles::LibrarySummary>& Libraries() const { return m_libraries; }
    const std::string& RememberedActiveId() const { return m_activeId; }
    const swstyles::StyleLibraryStore& Store() const { return m_store; }
    const swstyles::ElementStyle* GetSelectedStyle() const;
    int SelectedIndex() const { return m_selectedIndex; }
    wxString StatusText() const;
    bool IsBusy() const { return m_busy; }
    int ActionId(Action action) const;

    // ---- saved-style actions ----
    void CaptureStyleFromSelection(bool update);
    void DeleteStyle();
    void DuplicateStyle();
    void RenameStyle();
    void SortStylesByName();
    void ApplySavedStyle(int mode);
    void EditStyle();
    void AddAllStylesToLibrary();
    // Runs the capture dialog modally; tests put a script in its place.
    std::function<int(wxDialog&)> RunCaptureDialog = [](wxDialog& dialog) { return dialog.ShowModal(); };
    std::function<int(wxDialog&)> RunEditorDialog = [](wxDialog& dialog) { return dialog.ShowModal(); };

    // ---- gallery ----
    int GalleryCellSize() const;
    int GetGalleryColumns() const;
    void UpdateGalleryLayout();
    int HitTestGallery(const wxPoint& clientPoint) const;
    void SelectGalleryItem(int index, bool scrollIntoView);
    wxString GetStyleDescription(int index) const;
    wxBitmap GetStylePreviewBitmap(const swstyles::ElementStyle& style, int size);
    wxRect GalleryCellRect(int index) const;
    wxScrolledWindow* Gallery() const { return m_gallery; }
    qvThemedChoice* LibraryChoice() const { return m_libraryChoice; }
    wxAuiToolBar* ToolBar() const { return m_toolbar; }
    wxStaticText* StatusLabel() const { return m_statusLabel; }
    std::size_t PreviewCacheSize() const { return m_previewCache.size(); }
    bool IsDragging() const { return m_dragging; }

private:
    // The gallery's answers to screen readers.
    class GalleryAccessible;
    void InstallGalleryScreenReader();
    void BuildToolbar(wxWindow* header);
    void AddToolbarAction(Action action, const wxString& svg, const wxString& label, const wxString& description);
    void UpdateEmbedStylesTool(int variant, wxWindow* handler);
    bool IsIdle() const { return !m_busy && !m_dragging && m_pressedIndex < 0; }
    bool IsIconScopeAvailable() const;
    bool IsIconScopeShown() const;
    SvgEmbeddedStylePanelCallbacks MakeIconStyleCallbacks();
    bool IsIconEditRefused() const;
    void EndIconStyleFlow(const wxWeakRef<wxWindow>& alive);
    qvSvgDocument* OpenIcon() const;
    bool PromptForStyleName(const wxString& caption, const wxString& defaultName, std::string& name);
    int Ask(const wxString& message, long style, const wxString& caption);
    void MakeLoaded(swstyles::StoredLibrary stored);
    void RememberActiveId(const std::string& id);
    void RunPanelCommand(Action action);
    void RenameLibrary();
    void DeleteLibrary();
    void RetrySave();
    void SavePendingAsNewLibrary();
    void OpenStylesFolder();
    swstyles::LockPredicate LockTest() const;

    void OnGalleryPaint(wxPaintEvent& event);
    void OnGalleryLeftDown(wxMouseEvent& event);
    void OnGalleryMotion(wxMouseEvent& event);
    void OnGalleryLeftUp(wxMouseEvent& event);
    void OnGalleryRightDown(wxMouseEvent& event);
    void OnGalleryContextMenu(wxContextMenuEvent& event);
    void OnGalleryKeyDown(wxKeyEvent& event);
    void OnGalleryLeave(wxMouseEvent& event);
    void OnGalleryCaptureLost(wxMouseCaptureLostEvent& event);
    void OnScopeSwitchKey(wxKeyEvent& event);

    sw::MainFrame* m_frame;
    swstyles::StyleLibraryStore m_store;
    StylesInteraction m_interaction;
    wxConfigBase* m_config;

    std::vector<swstyles::LibrarySummary> m_libraries;
    std::optional<swstyles::StoredLibrary> m_loaded;
    std::optional<swstyles::StyleLibrary> m_pending;
    std::string m_activeId;
    wxString m_libraryNotice;
    wxString m_statusText;

    qvThemedChoice* m_libraryChoice = nullptr;
    wxAuiToolBar* m_toolbar = nullptr;
    wxScrolledWindow* m_gallery = nullptr;
    // The gallery's help text, kept here too: the toolkit keeps a window's
    // help text only with a help provider, and screen readers read it as the
    // gallery's description.
    wxString m_galleryHelp;
    std::unique_ptr<swplatform::AccessibleWindow> m_galleryScreenReader;
    wxStaticText* m_statusLabel = nullptr;
    wxSimplebook* m_scopeBook = nullptr;
    qvToggleButton* m_scopeSwitch = nullptr;
    SvgEmbeddedStylePanel* m_iconStyles = nullptr;
    std::map<Action, int> m_actionIds;
    std::map<std::string, wxBitmap> m_previewCache;

    int m_selectedIndex = -1;
    int m_hoverIndex = -1;
    int m_pressedIndex = -1;
    int m_dropIndex = -1;
    wxPoint m_pressPosition;
    bool m_dragging = false;
    bool m_busy = false;
    int m_previewSize = 0;
    bool m_previewDark = false;

    struct IconPair {
        wxBitmapBundle normal, disabled;
    };
    IconPair m_embedToolIcons[2];
    int m_iconSize = 0;
    bool m_iconDark = false;
    wxColour m_iconTextColour;
    double m_iconScale = 0;
    int m_shownEmbedVariant = 0;
    bool m_embedVariantShown = false;
};

}  // namespace swstylesui
