// The control bar in the main window: the window's side of the bar's
// controller.
#include <wx/aui/framemanager.h>

#include "commands/history/CommandHistory.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/controllers/ControlBarController.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ElementListPanel.h"

namespace sw {

// The window as the control bar's controller sees it.
class MainFrameControlBarWindow : public ControlBarWindow {
public:
    MainFrameControlBarWindow(MainFrame& frame, wxConfigBase* store) : m_frame(frame), m_store(store) {}
    // The selection is copied into m_selection and returned by reference, so the next call
    // rewrites what an earlier caller still holds; a caller that needs the old list must copy it.
    // The elements are plain pointers and are not kept alive here.
    const std::vector<wxlunasvg::SVGElement*>& Selection() const override
    {
        m_selection = m_frame.GetSelection();
        return m_selection;
    }
    bool SelectionBounds(double& left, double& top, double& right, double& bottom) const override
    {
        return m_frame.SelectionBounds(left, top, right, bottom);
    }
    qvSvgDocument* ActiveDocument() const override { return m_frame.ActiveDocument(); }
    bool IsSourceCodeWindowOpen() const override { return m_frame.GetSourceCodeWindow() != nullptr; }
    // Takes ownership of the command and moves it into the history; the title is updated only
    // after Submit returns, so it reflects the state the command left.
    void SubmitCommand(std::unique_ptr<Command> command) override
    {
        m_frame.GetCommandHistory().Submit(std::move(command));
        m_frame.UpdateTitle();
    }
    void RepaintCanvas() override { m_frame.RepaintCanvas(); }
    void UpdateStatusText() override { m_frame.UpdateStatusText(); }
    wxConfigBase* SettingsStore() const override { return m_store; }

private:
    MainFrame& m_frame;
    // Handed in by BuildControlBar from the window's options and passed on unchanged; this class
    // does not delete it.
    wxConfigBase* m_store;
    // The editor selection as the bar last read it.
    mutable std::vector<wxlunasvg::SVGElement*> m_selection;
};

void MainFrame::BuildControlBar()
{
    m_controlBarWindow = std::make_shared<MainFrameControlBarWindow>(*this, m_options.settingsStore);
    m_controlBarController = std::make_shared<ControlBarController>(*m_controlBarWindow);
    // The adapter and the controller must exist by now: the controller is constructed from a
    // reference to the adapter, and Build yields the bar that the focus panes below include.
    m_controlBar = m_controlBarController->Build(this, m_canvas, m_aui);
    SetCommandFocusPanes(m_controlBar, m_layersList, m_stylesPane.get());
    UpdateControlBar();
}

void MainFrame::UpdateControlBar()
{
    // Until BuildControlBar has made the controller, a call does nothing.
    if (m_controlBarController)
        m_controlBarController->Update();
}

}  // namespace sw
