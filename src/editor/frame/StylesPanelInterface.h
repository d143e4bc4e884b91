// The Styles panel as the main window sees it. The panel is built above the
// main window and implements this; the application installs a factory that
// builds it. Without a factory the window has no Styles panel, and every
// caller takes the no-panel answer.
#pragma once

#include <functional>

class wxWindow;

namespace sw {

class MainFrame;

// The panel's commands. The values are the panel's own order: each owns one
// window id of the panel, and the menus and tools reach the panel with them.
enum class StylesPanelAction : int {
    ShowLibraryMenu = 0,
    NewStyleFromSelection = 1,
    DeleteStyle = 2,
    NewLibrary = 3,
    RenameLibrary = 4,
    DeleteLibrary = 5,
    ImportLibrary = 6,
    ExportLibrary = 7,
    RefreshLibraries = 8,
    OpenStylesFolder = 9,
    UpdateStyleFromSelection = 10,
    DuplicateStyle = 11,
    RenameStyle = 12,
    SortStylesByName = 13,
    ApplyComplete = 14,
    ApplyFillOnly = 15,
    ApplyStrokeOnly = 16,
    RetrySave = 17,
    EditStyle = 18,
    SavePendingAsNewLibrary = 19,
    AddAllStylesToLibrary = 20,
    EmbedOrRemoveStyles = 21,
};
inline constexpr int kStylesPanelActionCount = 22;

class StylesPanelInterface {
public:
    virtual ~StylesPanelInterface() = default;

    // True when the style library has no pending changes, or when the user
    // agrees to close without them.
    virtual bool ConfirmDiscardPendingChanges() = 0;

    // The tests the window's Styles commands ask before they run; none has
    // a side effect. `handler` is the window whose event asks, or null.
    virtual bool CanCreateStyleFromSelection() const = 0;
    virtual bool CanAddAllStyles() const = 0;
    virtual bool CanEmbedStyles(wxWindow* handler) const = 0;
    virtual bool CanRemoveEmbeddedStyles(wxWindow* handler) const = 0;
    virtual bool CanManageLibraries() const = 0;
    // A library is loaded from the Styles folder (Export needs one).
    virtual bool HasLoadedLibrary() const = 0;

    // This Icon when the open icon has embedded styles; Libraries otherwise.
    virtual void ShowIconScope() = 0;
    virtual void ShowLibrariesScope() = 0;
    // Follows a document or selection change.
    virtual void RefreshIconScope() = 0;
    // Reads the Styles folder again; `interactive` shows problems in boxes.
    virtual void ReloadLibraries(bool interactive) = 0;

    // Runs one panel command; a command that cannot run now does nothing.
    virtual void ManageLibrary(StylesPanelAction action) = 0;
    // The window's Styles commands: the Libraries scope first, then the
    // action.
    virtual void RunAction(StylesPanelAction action)
    {
        ShowLibrariesScope();
        ManageLibrary(action);
    }

    // The two flows of the window's Embed Styles in Icon command: the first
    // when the open icon has no embedded styles, the second when it has.
    virtual void EmbedStylesInIcon() {}
    virtual void RemoveEmbeddedStyles() {}
    // New Icon Style: the This Icon scope first, then the editor.
    virtual void NewIconStyle() {}
    // The deferred refresh of the This Icon tools' enabling.
    virtual void RefreshIconScopeControls() {}
};

// The panel's window (owned by its parent) and its interface (the same
// object seen as the panel).
struct StylesPanelParts {
    wxWindow* window = nullptr;
    StylesPanelInterface* panel = nullptr;
};

using StylesPanelFactory = std::function<StylesPanelParts(wxWindow* parent, MainFrame& frame)>;

void InstallStylesPanelFactory(StylesPanelFactory factory);
// The installed factory; empty when none is.
const StylesPanelFactory& InstalledStylesPanelFactory();

}  // namespace sw
