// The dialogs' field-label rule as a reader meets it: a unit laid out after
// a field describes it (and follows its text), a label that names the next
// field is no unit, and a picture under its heading is named by it.
#include <gtest/gtest.h>

#include <string>

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "bitmaps_wx_app.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/DialogFieldLabels.h"
#include "ui/ThemedSpinField.h"

namespace {

std::string Description(wxWindow& window) { return swplatform::AccessibleDescription(window); }

std::string Name(wxWindow& window) { return swplatform::AccessibleName(window); }

TEST(DialogFieldLabels, AUnitAfterAFieldDescribesItAndAPictureIsNamedByItsHeading)
{
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "Units");
    auto* main = new wxBoxSizer(wxVERTICAL);
    // Width: [number] px
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(dialog, wxID_ANY, "Width:"));
    auto* width = new wxQvSpinCtrlDouble(dialog, wxID_ANY, "10", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                                         100, 10, 1);
    row->Add(width);
    auto* unit = new wxStaticText(dialog, wxID_ANY, "%");
    row->Add(unit);
    main->Add(row);
    // From: [text] To: [text]: "To:" names the second field, not a unit.
    auto* range = new wxBoxSizer(wxHORIZONTAL);
    range->Add(new wxStaticText(dialog, wxID_ANY, "From:"));
    auto* from = new wxTextCtrl(dialog, wxID_ANY, "1");
    from->SetToolTip("The first page");
    range->Add(from);
    range->Add(new wxStaticText(dialog, wxID_ANY, "To:"));
    auto* to = new wxTextCtrl(dialog, wxID_ANY, "2");
    range->Add(to);
    // A field with a description of its own keeps it, the unit after.
    auto* pages = new wxStaticText(dialog, wxID_ANY, "pages");
    range->Add(pages);
    main->Add(range);
    // A heading over a picture, in a column.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(dialog, wxID_ANY, "Before"));
    column->AddSpacer(4);
    auto* picture = new wxStaticBitmap(dialog, wxID_ANY, wxBitmap(16, 16));
    column->Add(picture);
    main->Add(column);
    dialog->SetSizerAndFit(main);

    sw::LabelDialogFields(*dialog);
    sw::LabelDialogFields(*dialog);  // twice is once
    wxWindow& widthField = *width->GetSpinCtrl()->GetTextCtrl();
    EXPECT_EQ(Name(widthField), "Width");
    EXPECT_EQ(Description(widthField), "%");
    // The unit's text changes (percent to pixels): the description follows.
    unit->SetLabel("px");
    EXPECT_EQ(Description(widthField), "px");
    EXPECT_EQ(Description(*from), "The first page");
    EXPECT_EQ(Name(*to), "To");
    EXPECT_EQ(Description(*to), "pages");
    EXPECT_EQ(Name(*picture), "Before");
    dialog->Destroy();
}

}  // namespace
