// The control bar's controller: builds the bar and docks it and pushes the
// selection's values (or, with none, the drawing options) into it. The bar's
// value events are the selection editing controller's.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

class qvSvgDocument;
class wxAuiManager;
class wxCommandEvent;
class wxConfigBase;
class wxWindow;
namespace wxlunasvg {
class SVGElement;
}

namespace sw {

class Command;
class ControlBar;
class ControlBarHost;
class PosSizeEvent;
class StrokeDashEvent;
class SvgCanvas;

// What the controller needs of the main window.
class ControlBarWindow {
public:
    virtual ~ControlBarWindow() = default;
    virtual const std::vector<wxlunasvg::SVGElement*>& Selection() const = 0;
    // The union of the selected elements' boxes; false when none is finite.
    virtual bool SelectionBounds(double& left, double& top, double& right, double& bottom) const = 0;
    virtual qvSvgDocument* ActiveDocument() const = 0;
    virtual bool IsSourceCodeWindowOpen() const = 0;
    // Runs the command as one undoable step.
    virtual void SubmitCommand(std::unique_ptr<Command> command) = 0;
    virtual void RepaintCanvas() = 0;
    virtual void UpdateStatusText() = 0;
    // None keeps the options for the run only.
    virtual wxConfigBase* SettingsStore() const = 0;
};

// The window's side given as callbacks, for a window that keeps no
// ControlBarWindow of its own.
struct ControlBarWindowParts {
    std::function<std::vector<wxlunasvg::SVGElement*>()> selection;
    std::function<bool(double& left, double& top, double& right, double& bottom)> selectionBounds;
    std::function<qvSvgDocument*()> activeDocument;
    std::function<bool()> sourceCodeWindowOpen;
    std::function<void(std::unique_ptr<Command>)> submit;
    std::function<void()> repaintCanvas;
    std::function<void()> updateStatusText;
    wxConfigBase* settingsStore = nullptr;
};

class ControlBarController {
public:
    explicit ControlBarController(ControlBarWindow& window);
    explicit ControlBarController(ControlBarWindowParts parts);
    ~ControlBarController();

    // Makes the bar above the canvas and docks it in the "ControlBar" pane.
    ControlBar* Build(wxWindow* parent, SvgCanvas* canvas, wxAuiManager& docking);
    ControlBar* Bar() const { return m_bar; }
    // The bar as a window; null before Build.
    wxWindow* BarWindow() const;
    // The bar shows the Explorer's controls or the Editor's; nothing
    // without a bar.
    void SetWorkspace(bool explorer);
    // The previous and next icon buttons, for an icon opened from the
    // Explorer; nothing without a bar.
    void SetIconNavigationAvailable(bool available);
    // Gives the bar its colour menu.
    void InstallColourMenu();
    // Pushes the selection's values (or, with none, the drawing options)
    // into the bar and refreshes it.
    void Update();
    // The Auto Gradient the bar's gradient entries run in this window
    // (target 0 fill, 1 stroke, 2 both); empty: they do nothing.
    void SetAutoGradientHandler(std::function<void(int target, bool withDialog)> handler);

private:
    std::unique_ptr<ControlBarWindow> m_ownWindow;
    ControlBarWindow& m_window;
    ControlBar* m_bar = nullptr;
    std::shared_ptr<ControlBarHost> m_host;
    std::shared_ptr<std::function<void(int, bool)>> m_autoGradient = std::make_shared<std::function<void(int, bool)>>();
};

}  // namespace sw
