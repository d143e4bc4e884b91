// The editor's main window: menu bar, status bar, the canvas in the middle
// and the side panes, and the editor host the document commands call.
#pragma once

#include <memory>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "svg/document/DocumentServices.h"

class qvSvgDocument;
namespace wxlunasvg {
class SVGElement;
}

namespace sw {

class SvgCanvas;
class CommandHistory;
class MainFrameCanvasHost;

// What the window needs from start-up.
struct MainFrameOptions {
    bool newDocumentAtStartup = true;
    int defaultDocWidth = 32;
    int defaultDocHeight = 32;
    wxString startupFile;
    bool darkAppearance = false;
};

// Menu identifiers of the File menu.
enum MainFrameCommand : int {
    kCommandNew = 6012,
    kCommandOpen = 6013,
    kCommandSave = 6019,
    kCommandSaveAs = 6020,
    kCommandExit = 5006,
};

class MainFrame : public wxFrame {
public:
    MainFrame(const wxString& title, const MainFrameOptions& options);
    ~MainFrame() override;

    SvgCanvas* GetCanvas() const { return m_canvas; }
    qvSvgDocument* ActiveDocument() const;

    // The File menu's commands; each reports through message boxes of the
    // installed document services and returns whether it succeeded.
    bool NewDocument();
    bool OpenDocument(const wxString& path);
    bool SaveDocument();
    bool SaveDocumentAs();

    void UpdateStatusText();
    void UpdateTitle();
    void RepaintCanvas();

    // The selection size in the second status field ("24.00 x 24.00").
    void SetSelectionSizeText(double width, double height);
    // The editor selection until the layers list holds it.
    const std::vector<wxlunasvg::SVGElement*>& GetSelection() const { return m_selection; }
    void SetSelection(std::vector<wxlunasvg::SVGElement*> elements);
    void RefreshSelectionInfo();

    // Preferences (F2).
    void OnPreferences(wxCommandEvent& event);

private:
    void BuildMenuBar();
    void BuildStatusBar();
    void BuildPanes();
    void OnCommand(wxCommandEvent& event);
    void ReportError(const wxString& message, const wxString& caption);

    // --- canvas tools: tool commands, zoom area, pixel align, undo and redo,
    // and the timer that lets info messages expire (MainFrameTools.cpp) ---
public:
    void BindToolsEvents();
    int GetActiveToolId() const { return m_activeToolId; }
    // Selects the tool id, ends a zoom-area mode and cancels the running tool.
    void SetActiveToolId(int id);
    void RestorePreviousTool();
    // Zoom clamped to the zoom steps (1 for a value that is not a number),
    // centred on the document point.
    void SetZoomAt(float zoom, float centreX, float centreY);
    void CycleLineCap();
    void CycleLineJoin();
    CommandHistory& GetCommandHistory();

private:
    void OnToolCommand(wxCommandEvent& event);
    void OnZoomToolCommand(wxCommandEvent& event);
    void OnZoomInOut(wxCommandEvent& event);
    void OnGridCommand(wxCommandEvent& event);
    void OnPixelAlignCommand(wxCommandEvent& event);
    void OnUndoRedoCommand(wxCommandEvent& event);
    void OnFileClose(wxCommandEvent& event);
    void OnToolsTimer();
    // Shared pointers, so that the window's destructor (elsewhere) needs
    // neither type complete.
    std::shared_ptr<CommandHistory> m_history;
    std::shared_ptr<MainFrameCanvasHost> m_canvasHost;
    int m_activeToolId = 6001;
    int m_previousToolId = 6001;
    bool m_workspacePanesHidden = false;
    wxTimer m_toolsTimer;
    friend class MainFrameCanvasHost;
    // --- end of canvas tools ---

    wxAuiManager m_aui;
    SvgCanvas* m_canvas = nullptr;
    MainFrameOptions m_options;
    wxString m_pendingOpenPath;
    std::vector<wxlunasvg::SVGElement*> m_selection;
};

// Message boxes and the file chooser of the save road, shown over the main
// window.
class GuiDocumentServices : public swsvg::DocumentServices {
public:
    int MessageBox(const wxString& message, long style, const wxString& caption,
                   const std::vector<wxString>& labels) override;
    wxString ChooseSavePath(const wxString& message, const wxString& folder, const wxString& fileName) override;
};

// The main window's status bar field widths at the window's DPI.
int StatusFieldWidth(const wxWindow* window, int field);

}  // namespace sw
