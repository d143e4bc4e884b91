// The editor's main window: menu bar, status bar, the canvas in the middle
// and the side panes, and the editor host the document commands call.
#pragma once

#include <memory>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include "svg/document/DocumentServices.h"

class qvSvgDocument;
namespace wxlunasvg {
class SVGElement;
}
namespace swsvg {
struct SvgSourceDiagnostic;
}

namespace sw {

class SvgCanvas;
class SourceCodeDialog;
enum class SourceCodeFormat : int;
struct DiskBaseline;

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

    // Source repair on open, and the source code window (F3).
    static constexpr int kCommandViewSvgCode = 6104;
    // The text of the code window's tab of this format; empty without a
    // document or for a format that cannot be produced.
    wxString GetSourceCodeText(SourceCodeFormat format) const;
    // Opens the source code window, or closes it when it is open.
    void OnViewSvgCode(wxCommandEvent& event);
    // Brings the open source code window in line with the document.
    void RefreshSourceCodeWindow();
    SourceCodeDialog* GetSourceCodeWindow() const { return m_sourceCodeWindow; }
    // The load action of the repair window: checks the edited text and opens
    // it as the document of the file being opened, modified and unsaved.
    // False with the reason in `diagnostic` when it cannot.
    bool LoadRepairedSvgSource(const wxString& text, swsvg::SvgSourceDiagnostic& diagnostic);

private:
    void BindSourceEvents();
    // The open road's source checks: true when the open goes on with the
    // file as read; false when it was settled here, `opened` then telling
    // whether the repaired icon is now open.
    bool CheckSourceBeforeOpen(const wxString& path, const DiskBaseline& snapshot, bool& opened);

    SourceCodeDialog* m_sourceCodeWindow = nullptr;
    wxPoint m_sourceCodePosition{-1, -1};
    // The file whose source is under repair and its bytes as read.
    wxString m_repairPath;
    const DiskBaseline* m_repairSnapshot = nullptr;

    void BuildMenuBar();
    void BuildStatusBar();
    void BuildPanes();
    void OnCommand(wxCommandEvent& event);
    void ReportError(const wxString& message, const wxString& caption);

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
