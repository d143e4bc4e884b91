/*
 * Builds a picture with the dialog's title beside it and returns the column under the title for
 * further controls. The row is not attached to the dialog here, so the caller has to install it.
 * Title and font are read during the call and must be set before it.
 */
#include "editor/dialogs/DialogHeader.h"

#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ui/InterfacePalette.h"
#include "ui/SvgBitmaps.h"
#include "ui/InterfaceFonts.h"
#include "ui/WrappedLabel.h"

namespace sw {

wxBoxSizer* AddDialogHeader(wxDialog* dialog, wxString illustration, const wxString& namePrefix, wxBoxSizer*& row)
{
    const int margin = dialog->FromDIP(18);
    row = new wxBoxSizer(wxHORIZONTAL);

    // Has to come before ThemeIconSvg, so that the recolouring starts from black.
    illustration.Replace(wxS("#E0E0E0"), wxS("#000000"));
    ThemeIconSvg(illustration);
    auto* picture = new wxStaticBitmap(dialog, wxID_ANY, MakeSvgBitmapBundle(illustration, 80, 80),
                                       wxDefaultPosition, wxDefaultSize, 0, wxS("staticBitmap"));
    picture->SetName(namePrefix + wxS("illustration"));
    row->Add(picture, 0, wxTOP | wxLEFT, margin);

    auto* column = new wxBoxSizer(wxVERTICAL);
    row->Add(column, 1, wxEXPAND);

    auto* heading = new wxStaticText(dialog, wxID_ANY, dialog->GetTitle(), wxDefaultPosition, wxDefaultSize, 0,
                                     wxS("staticText"));
    heading->SetName(namePrefix + wxS("heading"));
    wxFont font = dialog->GetFont();
    ApplyInterfaceFaceName(font);
    // A width of 0 lets wxWidgets choose the width that suits the height.
    font.SetPixelSize(wxSize(0, dialog->FromDIP(22)));
    font.SetNumericWeight(300);
    heading->SetFont(font);
    heading->SetForegroundColour(ThemeTextColour());
    // Wrapping follows the font change, since the line breaks depend on how wide the text runs in
    // that font.
    sw::WrapLabel(*heading, dialog->FromDIP(420));
    column->Add(heading, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin);
    column->AddSpacer(dialog->FromDIP(12));
    return column;
}

}  // namespace sw
