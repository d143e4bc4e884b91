// Export To Bitmap: the raster format, the pixel size (width, height and
// percent linked through the document's size) and the three flat colours
// with which the active document is exported to one bitmap file.
//
// The opener constructs the dialog, fills the reference size and aspect
// ratio, sets the three size fields and the format, shows it modally and,
// on 5100, reads the format selection and the width and height fields. The
// flat colours are not read back: a colour picked here is written into the
// settings at once and stays there even when the dialog is cancelled.
#pragma once

#include <functional>
#include <vector>

#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/string.h>

class wxBitmapButton;
class wxCheckBox;
class wxCloseEvent;
class wxKeyEvent;
class wxSpinDoubleEvent;
class wxQvSpinCtrlDouble;
class qvThemedChoice;

namespace sw {

// One row of the export formats; its position is the format index the
// choice returns and the raster export service takes.
struct BitmapExportFormat {
    wxString label;   // the choice item (its leading space belongs to it)
    wxString name;    // the format in the save dialog's message
    wxString filter;  // the save dialog's file-type filter
};
// The ten formats, translated once on first use.
const std::vector<BitmapExportFormat>& BitmapExportFormats();

// The three flat colours of 24-bit exports, by button.
enum : int {
    kExportBackgroundButtonId = 6001,
    kExportTransparencyButtonId = 6002,
    kExportMatteButtonId = 6003,
};

class ExportBitmapDialog : public wxDialog {
public:
    explicit ExportBitmapDialog(wxWindow* parent);

    wxQvSpinCtrlDouble* GetWidthField() const { return m_width; }
    wxQvSpinCtrlDouble* GetHeightField() const { return m_height; }
    wxQvSpinCtrlDouble* GetPercentField() const { return m_percent; }
    wxCheckBox* GetKeepAspectRatio() const { return m_keepAspectRatio; }
    qvThemedChoice* GetFormatChoice() const { return m_format; }
    wxBitmapButton* GetColourButton(int id) const;

    // The document's size in pixels and width / height (0 when the height
    // is 0), set by the opener before showing. While either size is not
    // positive the fields are not linked, so every value stays finite.
    float referenceWidth = 0;
    float referenceHeight = 0;
    float aspectRatio = 0;

    // The colour chooser: ChooseColour, replaceable by tests.
    std::function<bool(wxWindow*, wxColour&, const wxString&)> chooser;

    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnWidthChanged(wxSpinDoubleEvent& event);
    void OnHeightChanged(wxSpinDoubleEvent& event);
    void OnPercentChanged(wxSpinDoubleEvent& event);
    void OnColourButton(wxCommandEvent& event);

private:
    bool Linked() const;

    wxQvSpinCtrlDouble* m_width = nullptr;
    wxQvSpinCtrlDouble* m_height = nullptr;
    wxQvSpinCtrlDouble* m_percent = nullptr;
    wxCheckBox* m_keepAspectRatio = nullptr;
    qvThemedChoice* m_format = nullptr;
    wxBitmapButton* m_background = nullptr;
    wxBitmapButton* m_transparency = nullptr;
    wxBitmapButton* m_matte = nullptr;
};

}  // namespace sw
