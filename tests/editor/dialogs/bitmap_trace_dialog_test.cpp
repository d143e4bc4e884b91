// The trace dialog's own state: the grouping choice kept at once, Place
// off before the first trace, and the preview squares' bounds.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/sstream.h>
#include <wx/textctrl.h>

#include "dialogs_wx_app.h"
#include "editor/dialogs/BitmapTraceDialog.h"
#include "ui/support/ModalDriver.h"

namespace bitmap_trace_dialog_test {

// The tests build the trace dialog on generated images and read its state through its accessors
// and its named controls. Named gives null when no control has the name or its type differs, so
// the first test asserts its pointers before using them. That test passes one settings object to
// two dialogs in turn, which is how a choice made in the first reaches the second.
template <class T> T* Named(wxWindow& dialog, const char* name)
{
    return dynamic_cast<T*>(wxWindow::FindWindowByName(wxString::FromUTF8(name), &dialog));
}

// White with a centred black square of half the side: for 40, the black covers pixels 10 to 29
// both ways.
wxImage Square(int side)
{
    wxImage image(side, side);
    image.SetRGB(wxRect(0, 0, side, side), 255, 255, 255);
    image.SetRGB(wxRect(side / 4, side / 4, side / 2, side / 2), 0, 0, 0);
    return image;
}

TEST(BitmapTraceDialogTest, GroupingIsKeptAtOnceAndPlaceIsOffBeforeATrace)
{
    // An empty stream gives settings with no stored choice, so the dialog has to fall back on its
    // defaults.
    wxStringInputStream empty(wxString{});
    wxFileConfig settings(empty);
    sw::BitmapTraceDialog dialog(nullptr, Square(40), "#000000", wxS("trace-square"), &settings);
    auto* place = Named<wxButton>(dialog, "trace.place");
    auto* group = Named<wxCheckBox>(dialog, "trace.group");
    auto* name = Named<wxTextCtrl>(dialog, "trace.groupName");
    ASSERT_TRUE(place && group && name);
    EXPECT_TRUE(group->GetValue()) << "grouping starts on without a stored choice";
    EXPECT_EQ(name->GetValue(), wxS("trace-square"));
    // Before the first trace Place is off.
    EXPECT_TRUE(dialog.IsTracing());
    EXPECT_FALSE(place->IsEnabled());
    EXPECT_TRUE(dialog.TracedSvg().empty());
    const int ended = modal_test::RunModal(dialog, [&](wxDialog&) {
        group->SetValue(false);
        // SetValue sends no event, so the click's event is built and sent by hand.
        wxCommandEvent toggled(wxEVT_CHECKBOX, group->GetId());
        toggled.SetEventObject(group);
        toggled.SetInt(0);
        group->ProcessWindowEvent(toggled);
        EXPECT_FALSE(name->IsEnabled());
        // Starts as true, so only a stored false can pass the check below.
        bool stored = true;
        EXPECT_TRUE(settings.Read(wxString::FromUTF8(sw::kTraceCreateGroupKey), &stored));
        EXPECT_FALSE(stored) << "the choice is written before the dialog ends";
        dialog.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(ended, wxID_CANCEL);
    // The default is true, so a missing key would fail here. The choice also outlives a dialog
    // ended with Cancel.
    EXPECT_FALSE(settings.ReadBool(wxString::FromUTF8(sw::kTraceCreateGroupKey), true));

    // The next dialog starts from the stored choice.
    sw::BitmapTraceDialog next(nullptr, Square(40), "#000000", wxS("trace-square"), &settings);
    EXPECT_FALSE(Named<wxCheckBox>(next, "trace.group")->GetValue());
    EXPECT_FALSE(Named<wxTextCtrl>(next, "trace.groupName")->IsEnabled());
}

TEST(BitmapTraceDialogTest, PreviewSquareStaysWithinItsBoundsAndKeepsTheImagesShape)
{
    // One image is far smaller than the preview and one far larger, so both enlarging and
    // shrinking are covered.
    for (const wxSize size : {wxSize(10, 5), wxSize(3000, 1000)}) {
        wxImage image(size);
        sw::BitmapTraceDialog dialog(nullptr, image, "#000000", wxS("trace"), nullptr);
        const int fit = dialog.PreviewFitSize();
        // The bounds hold for the image plus 16: at 100% scale the fit size lies between 112 and
        // 384.
        EXPECT_GE(fit + dialog.FromDIP(16), dialog.FromDIP(128));
        EXPECT_LE(fit + dialog.FromDIP(16), dialog.FromDIP(400));
        const wxSize shown = dialog.SourceBitmap().GetSize();
        EXPECT_EQ(std::max(shown.x, shown.y), fit) << size.x << "x" << size.y;
        // The tolerance allows for whole pixels: 3000x1000 shown as 112x37 has a ratio of about
        // 3.03 instead of 3.
        EXPECT_NEAR(static_cast<double>(shown.x) / shown.y, static_cast<double>(size.x) / size.y, 0.05);
    }
}

}  // namespace bitmap_trace_dialog_test
