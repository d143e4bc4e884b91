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

namespace sw {

class SvgCanvas;
struct RecoveryState;
// Defined with the recovery code, so that the window's own file needs
// nothing of it.
struct RecoveryStateDeleter {
    void operator()(RecoveryState* state) const;
};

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

    // --- Crash recovery and auto-save ---
    static constexpr int kCommandRecoverUnsavedWork = 6028;
    // Writes, refreshes or deletes this editor's recovery copy; never throws.
    void DoAutoSave();
    // Command 6028: offers the copy of an editor that quit unexpectedly.
    void OnRecoverUnsavedWork(wxCommandEvent& event);
    // Opens a recovery copy as unsaved work named after its source; the
    // document never saves back into the copy.
    bool OpenRecoveryCopy(const wxString& path);
    // Whether a copy was found at construction and not yet answered.
    bool HasRecoveryToOffer() const;
    wxString GetAutoSavePath() const;
    wxString GetRecoveryPath() const;
    // The main timer's auto-save step at `nowMs` (milliseconds of
    // wxGetLocalTimeMillis); true when it ran DoAutoSave.
    bool AutoSaveTick(wxLongLong nowMs);
    // Finds a recovery copy, starts the auto-save timer and queues the
    // recovery question when there is a copy.
    void BindRecoveryEvents();

private:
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

    // Crash recovery and auto-save.
    std::unique_ptr<RecoveryState, RecoveryStateDeleter> m_recovery;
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
