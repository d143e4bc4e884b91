// The batch Apply Style options over a scratch Styles folder and settings
// folder: remembered settings, validation, and the frozen choice of Preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/engine/BatchPreferenceStore.h"
#include "styles/library/LibraryStore.h"
#include "styles/ui/DialogExplorerApplyStyle.h"
#include "styles_wait_support.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/ThemedItemControls.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/WxGuiTestApp.h"

namespace apply_style_dialog_test {

namespace fs = std::filesystem;
using swstylesui::DialogExplorerApplyStyle;

// Drives the dialog through its named controls, over a scratch library with a Red and a Blue style
// and a scratch settings folder selected by an environment variable. Choose, Preview and Message
// let a test act on the controls and read back the validation text. Settings are kept on disk, so
// a second dialog made in the same test sees what the first one stored. One test rewrites the
// library while the dialog is modal, and the last two show the dialog in light and dark
// appearance.
class ApplyStyleDialog : public ::testing::Test {
protected:
    fs::path scratch, styles, settings;
    // The library as SetUp wrote it, with the baseline a later save must present.
    swstyles::StoredLibrary stored;

    void SetUp() override
    {
        scratch = fs::temp_directory_path() / "sw-apply-style-dialog";
        // Removes what an interrupted run may have left, since remembered settings would upset the
        // checks of first-run defaults.
        fs::remove_all(scratch);
        styles = scratch / "Styles";
        settings = scratch / "settings";
        fs::create_directories(styles);
        fs::create_directories(settings);
        ::setenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY", settings.c_str(), 1);
        swstyles::StyleLibrary library;
        library.id = "lib-one";
        library.name = "One";
        // The order matters to the tests: Red is the style selected on a first run, and Blue is
        // reached as index 1.
        for (const char* name : {"Red", "Blue"}) {
            swstyles::ElementStyle style;
            style.key = std::string("key-") + name;
            style.name = name;
            style.fill.kind = swstyles::PaintKind::Solid;
            style.fill.color = name[0] == 'R' ? "#FF0000" : "#0000FF";
            library.styles.push_back(style);
        }
        swstyles::Diagnostic diagnostic;
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // stored library.
        ASSERT_TRUE(swstyles::CreateLibrary(swstyles::StyleLibraryStore(styles), library, stored, diagnostic))
            << diagnostic.message;
    }
    void TearDown() override
    {
        ::unsetenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY");
        fs::remove_all(scratch);
    }
    std::unique_ptr<DialogExplorerApplyStyle> Make()
    {
        // The dialog gets its header from a callback. This one adds a plain title and a wrapped
        // description to the sizer it is given and returns that same sizer.
        swstylesui::BatchHeaderFactory header = [](wxWindow* parent, wxBoxSizer* sizer, const wxString& title,
                                                   const wxString& description, int wrap) -> wxSizer* {
            sizer->Add(new wxStaticText(parent, wxID_ANY, title), 0, wxALL, 20);
            auto* text = new wxStaticText(parent, wxID_ANY, description);
            text->Wrap(parent->FromDIP(wrap));
            sizer->Add(text, 0, wxLEFT | wxRIGHT, 20);
            return sizer;
        };
        return std::make_unique<DialogExplorerApplyStyle>(nullptr, wxS("/tmp/out"), header,
                                                          wxString::FromUTF8(styles.string()));
    }
    template <class T>
    static T* Find(wxWindow& dialog, const wxString& name)
    {
        // The search stays within this dialog. The result is null both when no window has the name
        // and when the window found is of another type.
        return dynamic_cast<T*>(wxWindow::FindWindowByName(name, &dialog));
    }
    static void Choose(wxWindow& dialog, const wxString& name, int index)
    {
        auto* choice = Find<qvThemedChoice>(dialog, name);
        // A failure here leaves only this helper; the calling test goes on.
        ASSERT_NE(choice, nullptr) << name;
        choice->SetSelection(index);
        // The event is sent by hand, with the control and index filled in, so that the dialog's
        // handlers run as they would after a user's pick.
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(index);
        choice->GetEventHandler()->ProcessEvent(event);
    }
    static wxString Message(wxWindow& dialog)
    {
        wxString text = Find<wxStaticText>(dialog, wxS("Apply Style validation message"))->GetLabel();
        // Line breaks in the label become spaces, so the expected texts do not depend on where the
        // message was wrapped.
        text.Replace(wxS("\n"), wxS(" "));
        return text;
    }
    // Preview Changes is the dialog's OK button, so an accepted preview ends the modal loop with
    // wxID_OK.
    static wxButton* Preview(wxWindow& dialog) { return dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK)); }
};

// Each dialog lives in its own scope. The second can know about Blue and mode 2 only from the
// settings the first one left on disk.
TEST_F(ApplyStyleDialog, FirstRunDefaultsThenRememberedSettings)
{
    {
        auto dialog = Make();
        EXPECT_EQ(Find<qvThemedChoice>(*dialog, wxS("Style library"))->GetStringSelection(), wxS("One"));
        EXPECT_EQ(Find<qvThemedChoice>(*dialog, wxS("Style"))->GetStringSelection(), wxS("Red"));
        EXPECT_EQ(Find<qvThemedChoice>(*dialog, wxS("Style application mode"))->GetSelection(), 0);
        EXPECT_EQ(Find<qvThemedChoice>(*dialog, wxS("Style targets"))->GetSelection(), 0);
        EXPECT_EQ(Find<qvThemedChoice>(*dialog, wxS("Output"))->GetSelection(), 0);
        EXPECT_EQ(Find<wxTextCtrl>(*dialog, wxS("Filename suffix"))->GetValue(), wxS("-styled"));
        EXPECT_FALSE(Find<wxTextCtrl>(*dialog, wxS("Exact SVG IDs, one per line"))->IsEnabled());
        EXPECT_TRUE(Preview(*dialog)->IsEnabled());
        // Options and Summary describe a frozen choice, so they throw until a preview has been
        // accepted, even while the Preview button is enabled.
        EXPECT_THROW(dialog->Options(), std::logic_error);
        EXPECT_THROW(dialog->Summary(), std::logic_error);
        Choose(*dialog, wxS("Style"), 1);
        Choose(*dialog, wxS("Style application mode"), 2);
    }
    {
        auto dialog = Make();
        EXPECT_EQ(Find<qvThemedChoice>(*dialog, wxS("Style"))->GetStringSelection(), wxS("Blue"));
        EXPECT_EQ(Find<qvThemedChoice>(*dialog, wxS("Style application mode"))->GetSelection(), 2);
    }
    // A stored mode out of range selects Complete.
    for (const std::int32_t stored : {3, -1}) {
        // Mode 2 was restored above, so 3 lies just past the end of the range and -1 just before
        // its start.
        sw::BatchPreferenceStore("apply-style").SetLong("apply-mode", stored);
        auto dialog = Make();
        EXPECT_EQ(Find<qvThemedChoice>(*dialog, wxS("Style application mode"))->GetSelection(), 0) << stored;
    }
}

TEST_F(ApplyStyleDialog, TargetsAndOutputAreChecked)
{
    auto dialog = Make();
    Choose(*dialog, wxS("Style targets"), 1);
    auto* ids = Find<wxTextCtrl>(*dialog, wxS("Exact SVG IDs, one per line"));
    EXPECT_TRUE(ids->IsEnabled());
    // ParseExactIds itself accepts empty text, so the demand for at least one id is made by the
    // dialog.
    EXPECT_EQ(Message(*dialog), wxS("Enter at least one exact SVG ID, or choose All artwork."));
    // SetValue on a wxTextCtrl sends a text event, so the message is refreshed without an event
    // sent by hand.
    ids->SetValue(wxS("a b"));
    EXPECT_EQ(Message(*dialog), wxS("Enter one exact SVG ID per line, without whitespace."));
    EXPECT_FALSE(Preview(*dialog)->IsEnabled());
    wxString many;
    for (int i = 0; i < 257; ++i)
        many += wxString::Format(wxS("id%d\n"), i);
    // These are 257 lines, one more than the limit, so the refusal by ParseExactIds must reach the
    // dialog's message.
    ids->SetValue(many);
    EXPECT_EQ(Message(*dialog), wxS("Select no more than 256 exact SVG IDs."));
    // The blank line is skipped and the spaces are trimmed, which leaves the two valid ids a and
    // b.
    ids->SetValue(wxS("a\n\n  b  "));
    EXPECT_TRUE(Message(*dialog).empty());
    EXPECT_TRUE(Preview(*dialog)->IsEnabled());

    Choose(*dialog, wxS("Output"), 1);
    auto* suffix = Find<wxTextCtrl>(*dialog, wxS("Filename suffix"));
    suffix->SetValue(wxS("x/y"));
    EXPECT_EQ(Message(*dialog), wxS("The suffix must be a valid filename fragment, not a path."));
    EXPECT_FALSE(Preview(*dialog)->IsEnabled());
    // The refused suffix was not stored.
    EXPECT_EQ(sw::BatchPreferenceStore("apply-style").GetString("suffix", wxS("none")), wxS("none"));
    // A valid suffix is stored as soon as it is entered, without waiting for Preview.
    suffix->SetValue(wxS("-v2"));
    EXPECT_EQ(sw::BatchPreferenceStore("apply-style").GetString("suffix", wxS("none")), wxS("-v2"));
    auto* folder = Find<wxTextCtrl>(*dialog, wxS("Output folder"));
    ASSERT_NE(folder, nullptr);
    folder->SetValue(wxS("relative"));
    EXPECT_EQ(Message(*dialog), wxS("Choose an absolute output folder."));
    folder->SetValue(wxS("/tmp/styled"));
    EXPECT_TRUE(Message(*dialog).empty());
    // The checks of copies apply only to copies.
    folder->SetValue(wxS("relative"));
    Choose(*dialog, wxS("Output"), 0);
    EXPECT_TRUE(Message(*dialog).empty());
}

// The first click finds that the library on disk is no longer the one shown, so it refreshes the
// dialog and asks for another look. Only the second click freezes a choice and closes the dialog.
TEST_F(ApplyStyleDialog, APreviewFreezesOnlyTheLibraryItShowed)
{
    auto dialog = Make();
    Choose(*dialog, wxS("Style targets"), 1);
    Find<wxTextCtrl>(*dialog, wxS("Exact SVG IDs, one per line"))->SetValue(wxS("a\n\n  b  "));
    int previews = 0;
    const int result = modal_test::RunModal(*dialog, [&](wxDialog& shown) {
        // Another instance rewrites the library after it was shown.
        swstyles::StyleLibrary changed = stored.library;
        changed.styles[0].fill.color = "#00FF00";
        swstyles::StoredLibrary rewritten;
        swstyles::Diagnostic diagnostic;
        // The baseline still matches the file SetUp wrote, so this save is accepted, and it is the
        // dialog's view of the library that becomes stale.
        ASSERT_TRUE(swstyles::SaveLibrary(swstyles::StyleLibraryStore(styles), changed, stored.baseline, rewritten,
                                          diagnostic))
            << diagnostic.message;
        modal_test::ClickWindow(Preview(shown));
        ++previews;
        // The first click must not end the modal loop, or the user would never see the refreshed
        // style.
        EXPECT_TRUE(shown.IsModal());
        EXPECT_EQ(Message(shown), wxS("This style library changed in another window or instance. Review the "
                                      "refreshed style, then click Preview Changes again."));
        modal_test::ClickWindow(Preview(shown));
        ++previews;
    });
    // A failed ASSERT inside the callback returns only from the callback. The count shows that it
    // got past both clicks.
    EXPECT_EQ(previews, 2);
    ASSERT_EQ(result, wxID_OK);
    const sw::IconExplorerBatchStyleOptions& options = dialog->Options();
    EXPECT_EQ(options.styleKey, "key-Red");
    EXPECT_EQ(options.exactIds, (std::vector<std::string>{"a", "b"}));
    // The frozen library is the rewritten one.
    EXPECT_FALSE(options.libraryText.empty());
    // Differing from the bytes of the first save shows that the text was taken after the rewrite.
    EXPECT_NE(options.libraryText, stored.baseline.bytes);
    EXPECT_EQ(dialog->Summary(), wxS("Style library: One\nStyle: Red\nApply: Complete\nTargets: 2 exact SVG IDs "
                                     "(including drawable descendants of groups)"));
    sw::IconExplorerExportOptions exportOptions;
    dialog->ExportOptions(exportOptions);
    EXPECT_TRUE(exportOptions.pngSizes.empty());
    ASSERT_TRUE(exportOptions.style.has_value());
    // The suffix is filled in even though the current output choice creates no copies, so its
    // presence does not tell the two output modes apart; CreatesCopies does.
    EXPECT_EQ(exportOptions.suffix, "-styled");
    EXPECT_FALSE(dialog->CreatesCopies());
}

TEST_F(ApplyStyleDialog, LooksRightInBothAppearances)
{
    for (const bool dark : {false, true}) {
        // Appearance and palette are both set before Make, so the dialog is built with them
        // already in force.
        modal_test::UseAppearance(dark ? sw::kAppearanceDark : sw::kAppearanceLight);
        sw::SetInterfacePaletteForAppearance(dark ? sw::kAppearanceDark : sw::kAppearanceLight);
        auto dialog = Make();
        Choose(*dialog, wxS("Output"), 1);
        dialog->Show();
        styles_test::KeepDialogShot(dialog.get(), dark ? wxS("apply-style-dark") : wxS("apply-style-light"));
        dialog->Hide();
    }
    // These settings outlast the dialog, so they are put back for the tests that follow.
    modal_test::UseAppearance(sw::kAppearanceLight);
    sw::ResetInterfacePalette();
}

// The dialog keeps its light surface in either appearance; the sample of a
// dark style (blue here) must stand out from its backdrop in both.
TEST_F(ApplyStyleDialog, TheStyleSampleStandsOutInBothAppearances)
{
    // Relative luminance as WCAG defines it: each 8-bit sRGB channel is made linear and then
    // weighted. The weights add up to 1, so white gives 1, black gives 0 and pure blue gives only
    // 0.0722.
    const auto luminance = [](const wxImage& image, int x, int y) {
        const auto channel = [](unsigned char value) {
            const double c = value / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(image.GetRed(x, y)) + 0.7152 * channel(image.GetGreen(x, y)) +
               0.0722 * channel(image.GetBlue(x, y));
    };
    // The WCAG contrast ratio, from 1 for equal luminances to 21 for black on white, which is 1.05
    // / 0.05. Taking the larger value first makes the order of the arguments irrelevant.
    const auto contrast = [](double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        modal_test::UseAppearance(dark ? sw::kAppearanceDark : sw::kAppearanceLight);
        sw::SetInterfacePaletteForAppearance(dark ? sw::kAppearanceDark : sw::kAppearanceLight);
        auto dialog = Make();
        // Index 1 is Blue, the darker of the two styles and so the harder one to see on a dark
        // backdrop.
        Choose(*dialog, wxS("Style"), 1);
        dialog->Show();
        wxWindow* sample = Find<wxWindow>(*dialog, wxS("Selected style preview"));
        ASSERT_NE(sample, nullptr);
        // The pixels are read from the screen, so pending paints must be finished first or the
        // image could show an earlier state.
        wx_gui_test::FlushWindowPaints(dialog.get());
        wxImage shown;
        ASSERT_TRUE(wx_gui_test::ReadScreenArea(sample->GetScreenRect(), shown));
        // The cell size is scaled like the dialog. At 100% it is 8 pixels, so the backdrop is
        // measured at x = 2 and x = 10, one cell apart.
        const int cell = sample->FromDIP(8);
        // The sample is a frame around a hole: a point on its left side.
        const double style = luminance(shown, shown.GetWidth() * 3 / 10, shown.GetHeight() / 2);
        // Pure blue on black would reach only 0.1222 / 0.05, about 2.4, and fail, while on white
        // it reaches 1.05 / 0.1222, about 8.6. Both points must pass, so one light cell cannot
        // make up for a dark one.
        for (const int x : {2, cell + 2})
            EXPECT_GE(contrast(style, luminance(shown, x, 2)), 3.0) << "against the backdrop at " << x;
        dialog->Hide();
    }
    modal_test::UseAppearance(sw::kAppearanceLight);
    sw::ResetInterfacePalette();
}

}  // namespace apply_style_dialog_test
