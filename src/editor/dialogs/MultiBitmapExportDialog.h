// Export Icon to Multiple Bitmaps: a destination folder picked in a folder
// tree (where a new folder can be named in place), a base file name, the
// formats, the sizes (multiples of the native size, fixed pixel sizes and
// custom square sizes) and the three flat colours. The dialog writes no
// bitmap: it edits the shared export values below, may create folders and
// hands back a folder and a base name.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include <wx/dirdlg.h>
#include <wx/string.h>
#include <wx/treebase.h>

#include "editor/dialogs/FlatExportColours.h"

class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxCloseEvent;
class wxFocusEvent;
class wxGenericDirCtrl;
class wxKeyEvent;
class wxTextCtrl;
class wxTreeEvent;
class wxQvTextCtrl;
class qvThemedListBox;

namespace sw {

class DisplayedPath;

// The 32 on/off values of the multi-bitmap export, in this order: show
// hidden folders, the six formats, the eight scales, the sixteen pixel
// sizes, custom sizes on. The opener loads them before the dialog opens and
// saves them after OK; the dialog copies its boxes into them at OK.
inline constexpr std::size_t kMultiBitmapExportOptionCount = 32;
enum : std::size_t {
    kExportOptionShowHidden = 0,
    kExportOptionFirstFormat = 1,
    kExportFormatCount = 6,
    kExportOptionFirstScale = 7,
    kExportScaleCount = 8,
    kExportOptionFirstPixelSize = 15,
    kExportPixelSizeCount = 16,
    kExportOptionCustom = 31,
};
using MultiBitmapExportOptionSet = std::array<bool, kMultiBitmapExportOptionCount>;
// PNG and the scales 1 to 2 on, the rest off.
MultiBitmapExportOptionSet DefaultMultiBitmapExportOptions();
MultiBitmapExportOptionSet& MultiBitmapExportOptions();
// Custom square sizes, ascending, without repeats.
std::vector<int>& CustomBitmapSizes();
// The last folder of the multi-bitmap export ("~" until an opener fills it).
wxString& LastExportFolder();

// The sixteen fixed pixel sizes, in the order of their boxes.
inline constexpr int kStandardExportSizes[kExportPixelSizeCount] = {16,  20,  24,  32,  40,   48,   60,   64,
                                                                    80,  96,  128, 256, 512, 768, 1024, 2048};

// The settings key where the custom size prompt remembers its last number.
inline constexpr const char* kCustomSizeEnteredKey = "Options/Export/BitmapCustomSizeEntered";

// Control identifiers.
enum : int {
    kExportDirCtrlId = 6001,
    kExportPathFieldId = 6002,
    kExportNewFolderId = 6003,
    kExportShowHiddenId = 6004,
    kExportFirstFormatId = 6005,
    kExportFirstPixelSizeId = 6011,
    kExportCustomId = 6027,
    kExportCustomListId = 6028,
    kExportAddCustomId = 6029,
    kExportRemoveCustomId = 6030,
    kExportFirstScaleId = 6031,
    kExportBackgroundColourId = 6039,
    kExportTransparencyColourId = 6040,
    kExportMatteColourId = 6041,
};

}  // namespace sw

class qvDlgExportToBitmap : public wxDirDialogBase {
public:
    qvDlgExportToBitmap();
    // Only the parent, the title, the base name and the window name count:
    // the folder comes from LastExportFolder (the opener passes the same
    // value as the default path) and the style is always the standard one.
    qvDlgExportToBitmap(wxWindow* parent, const wxString& title, const wxString& defaultPath,
                        const wxString& baseFilename, long style = wxDD_DEFAULT_STYLE,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        const wxString& name = wxASCII_STR("wxDirCtrl"));
    ~qvDlgExportToBitmap() override;

    bool Create(wxWindow* parent, const wxString& title, const wxString& defaultPath, const wxString& baseFilename,
                long style = wxDD_DEFAULT_STYLE, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, const wxString& name = wxASCII_STR("wxDirCtrl"));

    int ShowModal() override;
    // Any end but OK while a new folder is being named removes that item
    // without creating anything.
    void EndModal(int returnCode) override;
    void SetPath(const wxString& path) override;
    // The chosen folder; the stored full path when the field still shows
    // its display form, the typed text otherwise.
    wxString GetPath() const override;
    const wxString& GetBaseFilename() const { return m_baseFilename; }

    // The questions the dialog asks, replaceable by tests: the number entry
    // (returns -1 when cancelled), the program's message box (qvMessageBox's
    // result) and the toolkit's standard message dialog.
    std::function<long(wxWindow* parent, long initial)> askNumber;
    std::function<int(const wxString& message, long style, const wxString& heading)> ask;
    std::function<int(const wxString& message, const wxString& caption, long style)> tell;
    sw::ColourChooser chooser;

    // For the window tests.
    wxCheckBox* GetOptionBox(std::size_t index) const { return m_options[index]; }
    qvThemedListBox* GetCustomList() const { return m_customList; }
    wxButton* GetAddButton() const { return m_add; }
    wxButton* GetRemoveButton() const { return m_remove; }
    wxButton* GetNewFolderButton() const { return m_newFolder; }
    wxBitmapButton* GetColourButton(sw::FlatExportColour which) const;
    wxGenericDirCtrl* GetDirCtrl() const { return m_dirCtrl; }
    wxQvTextCtrl* GetPathField() const { return m_pathField; }
    wxQvTextCtrl* GetBaseNameField() const { return m_baseNameField; }
    wxTreeItemId GetPendingFolderItem() const { return m_pendingItem; }

    void ShowSelectedFolder();
    void UpdateControlStates();
    void FillCustomSizeList();
    // Starts naming a new folder under the selected one.
    void OnNewFolder(wxCommandEvent& event);
    // True only when the folder being named was created.
    bool CompleteNewFolder();

private:
    void FitIntoWorkArea();
    void BuildLayout();
    void ShowPath(const wxString& path);
    void OnOK(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnShowHidden(wxCommandEvent& event);
    void OnOptionClicked(wxCommandEvent& event);
    void OnAddCustomSize(wxCommandEvent& event);
    void OnRemoveCustomSize(wxCommandEvent& event);
    void OnColourButton(wxCommandEvent& event);
    void OnTreeSelectionChanged(wxTreeEvent& event);
    void OnTreeEndLabelEdit(wxTreeEvent& event);
    void OnTreeItemDeleted(wxTreeEvent& event);
    void EditNewFolder();
    void QueueNewFolderCompletion(bool accept, const wxString& label);
    void OnEditorKey(wxKeyEvent& event, unsigned generation);
    void OnEditorFocusLost(wxFocusEvent& event, wxTextCtrl* editor, unsigned generation);
    bool Reject(const wxString& message, const wxString& caption, long style);

    std::array<wxCheckBox*, sw::kMultiBitmapExportOptionCount> m_options{};
    qvThemedListBox* m_customList = nullptr;
    wxButton* m_add = nullptr;
    wxButton* m_remove = nullptr;
    wxButton* m_newFolder = nullptr;
    wxBitmapButton* m_background = nullptr;
    wxBitmapButton* m_transparency = nullptr;
    wxBitmapButton* m_matte = nullptr;
    wxGenericDirCtrl* m_dirCtrl = nullptr;
    wxQvTextCtrl* m_pathField = nullptr;
    wxQvTextCtrl* m_baseNameField = nullptr;
    // The full path and what the path field shows of it.
    std::unique_ptr<sw::DisplayedPath> m_displayedPath;
    wxString m_baseFilename;

    // The folder being named: it exists only as a tree item until the name
    // is accepted. Every way the naming can end becomes one request, carried
    // out once by a deferred completion; the generation makes calls queued
    // for an older editor do nothing.
    wxTreeItemId m_pendingItem;
    wxString m_pendingLabel;
    int m_request = 0;  // 0 none, 1 accept, 2 cancel
    unsigned m_generation = 0;
    bool m_completing = false;

    wxDECLARE_DYNAMIC_CLASS(qvDlgExportToBitmap);
};
