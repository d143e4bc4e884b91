// The Preferences dialog: five pages (General, Icon Editor, SVG Code,
// Updates, Internet) over the in-memory settings. Nothing reaches the
// settings until OK; OK copies the pages into them, writes the SVG code
// options to the settings store itself and ends the modal loop with 4
// (wxOK); the caller persists the rest and reads the auto-save interval from
// its control. Cancel, Escape and the close box end with wxID_CANCEL and
// change nothing.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <wx/colour.h>
#include <wx/propdlg.h>

class wxAuiNotebook;
class wxBitmapButton;
class wxCheckBox;
class wxQvSpinCtrlDouble;
class wxQvTextCtrl;
class wxRadioButton;
class qvThemedListBox;

namespace sw {

class PreferencesPropertySheet : public wxPropertySheetDialog {
public:
    // Asks for a colour over `parent`; empty when the user cancels.
    using ColourChooser =
        std::function<std::optional<wxColour>(wxWindow* parent, const wxColour& colour, const wxString& caption)>;

    // `proxyPassword` is the password kept for the stored proxy user: it
    // lives outside the settings (the desktop's secret store).
    explicit PreferencesPropertySheet(wxWindow* parent, const wxString& proxyPassword = wxString());
    ~PreferencesPropertySheet() override;

    // Set by OK when the chosen language or light/dark mode differs from the
    // stored one; both take effect at the next start.
    bool languageChanged = false;
    bool appearanceChanged = false;

    // The auto-save interval as the user left it (seconds); the caller
    // stores it after OK.
    double GetAutoSaveInterval() const;
    // The password typed on the Internet page; the caller keeps it after OK.
    wxString GetProxyPassword() const;

    // Replaces the colour dialog of the three colour buttons (tests script
    // it). The default is the system colour dialog.
    void SetColourChooser(ColourChooser chooser) { m_chooseColour = std::move(chooser); }

    // The controls a caller or a test drives.
    wxQvSpinCtrlDouble* AutoSaveIntervalControl() const { return m_autoSaveInterval; }
    qvThemedListBox* LanguageList() const { return m_languages; }
    // 0 "Use System Setting", 1 "Light Theme", 2 "Dark Theme".
    wxRadioButton* ThemeButton(int mode) const;
    wxCheckBox* ProxyCheckBox() const { return m_useProxy; }
    wxQvTextCtrl* ProxyUserField() const { return m_proxyUser; }
    wxQvTextCtrl* ProxyPasswordField() const { return m_proxyPassword; }
    wxCheckBox* IndentCheckBox() const { return m_indentCode; }
    wxQvSpinCtrlDouble* IndentSizeControl() const { return m_indentSize; }
    wxCheckBox* GpuCheckBox() const { return m_useGpu; }
    wxBitmapButton* ColourButton(int which) const { return m_colourButtons[which]; }
    // The identifiers of the language rows, in row order.
    const std::vector<int>& LanguageIdentifiers() const { return m_languageIdentifiers; }
    // The working colours: 0 selection, 1 path edition, 2 help tooltips.
    const wxColour& WorkingColour(int which) const { return m_colours[which]; }

    // Copies the pages into the settings (see the header comment) and ends
    // the modal loop with 4.
    void OnOK(wxCommandEvent& event);
    void UpdateControlStates(wxCommandEvent& event);
    void OnChooseSelectionColour(wxCommandEvent& event);
    void OnChoosePathEditionColour(wxCommandEvent& event);
    void OnChooseHelpTooltipColour(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

protected:
    wxBookCtrlBase* CreateBookCtrl() override;

private:
    wxWindow* BuildGeneralPage(wxWindow* book);
    wxWindow* BuildIconEditorPage(wxWindow* book);
    wxWindow* BuildSvgCodePage(wxWindow* book);
    wxWindow* BuildUpdatesPage(wxWindow* book);
    wxWindow* BuildInternetPage(wxWindow* book);
    void RefreshControlStates();
    void ChooseColourFor(int which, const wxString& caption);
    void CommitAndClose();
    void CancelAndClose();

    bool m_dark = false;
    ColourChooser m_chooseColour;
    std::vector<int> m_languageIdentifiers;
    wxColour m_colours[3];

    // General
    wxCheckBox* m_newDocumentAtStartup = nullptr;
    wxCheckBox* m_useColorPicker = nullptr;
    wxQvSpinCtrlDouble* m_autoSaveInterval = nullptr;
    qvThemedListBox* m_languages = nullptr;
    wxRadioButton* m_themes[3] = {nullptr, nullptr, nullptr};
    // Icon Editor
    wxCheckBox* m_newDrawingAsPath = nullptr;
    wxCheckBox* m_gridInBack = nullptr;
    wxCheckBox* m_checkerBoard = nullptr;
    wxCheckBox* m_cursorMessage = nullptr;
    wxCheckBox* m_canvasHelpMessage = nullptr;
    wxCheckBox* m_cornerHandles = nullptr;
    wxCheckBox* m_selectionInfo = nullptr;
    wxRadioButton* m_hitWireframe = nullptr;
    wxRadioButton* m_hitVisiblePixels = nullptr;
    wxCheckBox* m_useGpu = nullptr;
    wxBitmapButton* m_colourButtons[3] = {nullptr, nullptr, nullptr};
    // SVG Code
    wxQvSpinCtrlDouble* m_decimals = nullptr;
    int m_decimalsGiven = 0;
    wxCheckBox* m_indentCode = nullptr;
    wxQvSpinCtrlDouble* m_indentSize = nullptr;
    wxCheckBox* m_responsive = nullptr;
    wxCheckBox* m_embedStyles = nullptr;
    wxCheckBox* m_generatorComment = nullptr;
    wxQvSpinCtrlDouble* m_minifyDecimals = nullptr;
    wxCheckBox* m_strictSyntax = nullptr;
    wxCheckBox* m_embeddedStylesInfo = nullptr;
    wxCheckBox* m_legacySprites = nullptr;
    // Updates
    wxCheckBox* m_autoUpdate = nullptr;
    // Internet
    wxCheckBox* m_useProxy = nullptr;
    wxQvTextCtrl* m_proxyUser = nullptr;
    wxQvTextCtrl* m_proxyPassword = nullptr;

    void BindOwnEvents();
};

// The generator comment as the SVG writer heads saved files with it.
wxString GeneratorCommentText();

}  // namespace sw
