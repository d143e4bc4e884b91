// The Icon menu's commands on the open icon: sizes and SVG properties, Fit
// Icon to Canvas, colour adjustments and Auto Gradient, the palette
// commands, the Styles submenu, Analyze/Clean Up and the badge overlays.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

class qvSvgDocument;
class wxCommandEvent;
class wxDialog;
class wxUpdateUIEvent;
class wxWindow;
namespace wxlunasvg {
class SVGElement;
}

namespace sw {

class AnalyzeCleanupSvgDialog;
class BooleanPathCommand;
struct BooleanProgress;
class Colour;
class Command;
class CommandHistory;
class ControlBar;
class ElementListPanel;

// The Styles panel as the Icon menu's commands reach it; the window adapts
// its own panel interface to this. Actions are the panel's command numbers.
class IconMenuStylesPanel {
public:
    enum Action : int {
        NewStyleFromSelection = 1,
        NewLibrary = 3,
        ImportLibrary = 6,
        ExportLibrary = 7,
        AddAllStylesToLibrary = 20,
        EmbedOrRemoveStyles = 21,
    };
    virtual ~IconMenuStylesPanel() = default;
    virtual bool CanCreateStyleFromSelection() const = 0;
    virtual bool CanAddAllStyles() const = 0;
    virtual bool CanEmbedStyles(wxWindow* handler) const = 0;
    virtual bool CanRemoveEmbeddedStyles(wxWindow* handler) const = 0;
    virtual bool CanManageLibraries() const = 0;
    virtual bool HasLoadedLibrary() const = 0;
    virtual void ShowIconScope() = 0;
    virtual void ShowLibrariesScope() = 0;
    virtual void ManageLibrary(int action) = 0;
    // The Libraries scope first, then the action.
    virtual void RunAction(int action) = 0;
    // The flows of Embed Styles in Icon, by whether the icon has a sheet.
    virtual void EmbedStylesInIcon() = 0;
    virtual void RemoveEmbeddedStyles() = 0;
    // This Icon's new-style action.
    virtual void NewIconStyle() = 0;
};

// Resize Icon, Resize Canvas and SVG Properties on an icon of an open
// sprite: the change is made in the sprite, so the sprite workspace carries
// these out and installs them here; without them the three commands stay
// disabled while the canvas shows a sprite icon.
class SpriteIconCommands {
public:
    virtual ~SpriteIconCommands() = default;
    virtual bool CanResize() const = 0;
    virtual bool CanEditProperties() const = 0;
    // `artwork`: Resize Icon (the drawing scales); otherwise Resize Canvas.
    virtual void Resize(bool artwork) = 0;
    virtual void EditProperties() = 0;
};

class IconMenuController {
public:
    struct Host {
        std::function<qvSvgDocument*()> activeDocument;
        // Parent of the dialogs and boxes; the commands are bound on it.
        wxWindow* window = nullptr;
        // The layers list (null before it is built), the editor selection in
        // its row order, and the palettes pane (null without one).
        std::function<ElementListPanel*()> layersList;
        std::function<std::vector<wxlunasvg::SVGElement*>()> selection;
        std::function<wxWindow*()> palettesPane;
        std::function<CommandHistory&()> history;
        // The window's submit: one step through the history, then the title.
        std::function<void(std::unique_ptr<Command>)> submit;
        // Works a combination of paths off the window's thread as the Path
        // menu does and hands its result to the command; throws its
        // refusal, or when cancelled or the paths changed meanwhile. Empty:
        // the command works it out as it runs.
        std::function<void(BooleanPathCommand&, const wxString& caption)> combineApart;
        // Runs the work of a path operation on the same worker road, and
        // throws as combineApart does.
        std::function<void(const wxString& caption, std::function<void(BooleanProgress&)> compute)> workApart;
        // The window's guard; true: user input and menu updates, which the
        // mouse capture blocks too.
        std::function<bool(bool includeMouseCapture)> interactionBlocked;
        std::function<bool()> explorerPageActive;
        // A document operation runs.
        std::function<bool()> documentBusy;
        std::function<bool()> modalDialogShown;
        // Null without a panel; made on the first call where it is made
        // on demand.
        std::function<IconMenuStylesPanel*()> stylesPanel;
        // What the enable rules ask: the panel if it is made already (null
        // otherwise); empty asks stylesPanel.
        std::function<IconMenuStylesPanel*()> madeStylesPanel;
        std::function<void(const wxString& name, bool show)> showPaneByName;
        // The docked pane exists, has its window and is shown.
        std::function<bool(const wxString& name)> paneShown;
        std::function<ControlBar*()> controlBar;
        std::function<void()> repaintCanvas;
        std::function<void()> refreshSelectionInfo;
        std::function<void()> updateStatusText;
        // Ends the pen's path in progress when the pen is the tool.
        std::function<void()> finishPenPath;
        // The canvas shows an entry of an open sprite.
        std::function<bool()> spriteOnCanvas;
        // The open icon has an embedded style sheet (marked or with rules).
        std::function<bool()> iconHasEmbeddedStyles;
    };

    explicit IconMenuController(Host host);
    ~IconMenuController();
    IconMenuController(const IconMenuController&) = delete;
    IconMenuController& operator=(const IconMenuController&) = delete;

    // Binds the commands and their enabling on `host.window`.
    void Bind();

    // Shows the dialogs in place of ShowModal and the message boxes in
    // place of qvMessageBox; tests set them to answer.
    void SetDialogRunner(std::function<int(wxDialog&)> runner) { m_runDialog = std::move(runner); }
    using MessageSink = std::function<void(const wxString& message, long style, const wxString& caption)>;
    void SetMessageSink(MessageSink sink) { m_showMessage = std::move(sink); }

    void SetSpriteIconCommands(std::shared_ptr<SpriteIconCommands> commands) { m_spriteIcons = std::move(commands); }

    // --- sizes and properties (IconMenuSize.cpp) ---
    void OnIconResize(wxCommandEvent& event);
    void OnIconResizeCanvas(wxCommandEvent& event);
    void OnIconResponsive(wxCommandEvent& event);
    void OnIconProperties(wxCommandEvent& event);
    void OnUpdateIconResize(wxUpdateUIEvent& event);
    void OnUpdateIconResponsive(wxUpdateUIEvent& event);
    void OnUpdateIconProperties(wxUpdateUIEvent& event);
    // --- Fit Icon to Canvas (IconMenuSize.cpp) ---
    void OnIconFitToCanvas(wxCommandEvent& event);
    void OnUpdateIconFitToCanvas(wxUpdateUIEvent& event);
    // True when the fit changed the icon.
    bool FitIconToCanvas();

    // --- colours and Auto Gradient (IconMenuColours.cpp) ---
    void OnIconColourAdjustment(wxCommandEvent& event);
    void OnIconAutoGradient(wxCommandEvent& event);
    void OnUpdateNeedsDocument(wxUpdateUIEvent& event);
    // Target 0 fill, 1 stroke, 2 both; true when gradients were applied or
    // became the drawing paint. The control bar's entries call it too.
    bool ApplyAutoGradient(int target, bool withDialog);
    // The control bar's gradient entries: the same, unless the Explorer is
    // shown or the window is busy.
    void ApplyAutoGradientFromBar(int target, bool withDialog);
    // --- palettes (IconMenuColours.cpp) ---
    void OnIconAddAllColorsToPalette(wxCommandEvent& event);
    void OnIconRecolorWithPalette(wxCommandEvent& event);
    void OnUpdateIconAddAllColorsToPalette(wxUpdateUIEvent& event);
    void OnUpdateIconRecolorWithPalette(wxUpdateUIEvent& event);

    // --- the Styles submenu and Analyze/Clean Up (IconMenuStyles.cpp) ---
    void OnElementAddStyleToLibrary(wxCommandEvent& event);
    void OnIconAddAllStylesToLibrary(wxCommandEvent& event);
    void OnIconEmbedStyles(wxCommandEvent& event);
    void OnIconStylesCommand(wxCommandEvent& event);
    void OnUpdateElementAddStyleToLibrary(wxUpdateUIEvent& event);
    void OnUpdateIconAddAllStylesToLibrary(wxUpdateUIEvent& event);
    void OnUpdateIconEmbedStyles(wxUpdateUIEvent& event);
    void OnUpdateIconStylesCommand(wxUpdateUIEvent& event);
    void OnIconAnalyzeCleanUp(wxCommandEvent& event);
    // The Colors pane shown with its Styles tab in front and the Styles
    // panel on the icon's own scope (This Icon); nothing without the pane
    // or the panel.
    void ShowStylesPane();
    // The window's one clean-up dialog, made on first use; null while a
    // sprite is on the canvas.
    AnalyzeCleanupSvgDialog* GetAnalyzeCleanupDialog();
    // The document on the canvas was closed or replaced: the clean-up
    // window's issues named its elements, so the window goes with it.
    void OnDocumentLeft();

    // --- badge overlays (IconMenuBadges.cpp) ---
    void OnIconPlaceBadgeOverlay(wxCommandEvent& event);
    void OnIconBadgeOverlayCutout(wxCommandEvent& event);
    void OnIconBadgeOverlayShadow(wxCommandEvent& event);
    bool PlaceBadgeOverlayFile(const wxString& path, wxString* message, bool interactive);
    // The bridge's badge: the file loaded and inserted as a badge without
    // any dialog; false with the reason in `message`.
    bool AddBadgeFromMcp(const wxString& path, wxString* message);
    bool BadgeOverlayCutout(double offset, wxString* message);
    bool BadgeOverlayShadow(double offset, wxString* message);
    // The elements of the layers list's rows, in row order, without g and
    // svg: what a resize of the icon scales.
    std::vector<wxlunasvg::SVGElement*> ListedShapes() const;
    // Picks the badge file in place of the file dialog; tests set it.
    void SetBadgeFileChooser(std::function<wxString()> chooser) { m_chooseBadgeFile = std::move(chooser); }

private:
    qvSvgDocument* DocumentWithModel() const;
    ElementListPanel* List() const;
    bool Blocked(bool updateForm) const;
    bool ExplorerActive() const;
    int RunDialog(wxDialog& dialog);
    void ShowMessage(const wxString& message, long style, const wxString& caption);
    void ResizeIcon(bool artwork);
    bool ApplyAutoGradientToSelection(int channel, const std::vector<wxlunasvg::SVGElement*>& elements);
    void BringStylesTabForward();
    bool IconHasEmbeddedStyles() const;
    bool StylesCommandPrecondition(int id, IconMenuStylesPanel* panel) const;
    // The panel for a command (made if need be) and for an enable rule.
    IconMenuStylesPanel* StylesPanelForCommand() const;
    IconMenuStylesPanel* StylesPanelForUpdate() const;
    void ShowPalettesTab(int page);
    // `message` gets a refusal in English (the bridge's reply), `shown` the
    // same refusal in the interface language (the menu's box).
    bool BadgeAction(bool cutout, double offset, wxString* message, wxString* shown = nullptr);
    bool BadgeSteps(bool cutout, float offset);

    Host m_host;
    std::function<int(wxDialog&)> m_runDialog;
    std::shared_ptr<SpriteIconCommands> m_spriteIcons;
    MessageSink m_showMessage;
    std::function<wxString()> m_chooseBadgeFile;
    // A child of the window, made on first use.
    AnalyzeCleanupSvgDialog* m_cleanupDialog = nullptr;
};

// The stroke width that counts for the element's painted extent: only its
// own values count; 0 when it paints no stroke.
float GetElementStrokeExtent(const wxlunasvg::SVGElement* element);
struct GeometryBox;
// The element's geometry box, without stroke, in its attributes' units.
GeometryBox GetElementGeometryBox(const wxlunasvg::SVGElement* element);

}  // namespace sw
