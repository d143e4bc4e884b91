// The colour swatch button: a remembered colour in either stored form, a
// pick stored in the CSS form (opaque where asked), Cancel storing nothing,
// and the swatch rendered again only when the face changed size.
#include <wx/sizer.h>

#include "explorer/ui/BatchColourButton.h"
#include "ui/support/ModalDriver.h"
#include "ui/ColorPickerDialog.h"
#include "ui/ThemedEntries.h"
#include "explorer_ui_test_support.h"

namespace colour_button_test {

using explorer_ui_test::ClickMiddle;
using explorer_ui_test::ScratchBatchSettings;

// Both buttons hand their colours to one callback, so reported mixes the two in the order they
// come and does not say which button sent a colour. The constructor returns only after the waiting
// and activation steps below, so a test can click straight after building the window.
struct ButtonWindow : wxDialog {
    ButtonWindow() : wxDialog(nullptr, wxID_ANY, wxS("Colours"))
    {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        const auto report = [this](const wxColour& colour) { reported.push_back(colour); };
        // The two buttons differ in caption and in the last argument. With true a picked alpha is
        // forced to 255, with false it is kept: a pick of (10, 20, 30, 128) ends as 255 on this
        // button and stays 128 on the other.
        opaque = new sw::IconExplorerColorButton(this, wxColour(0, 0, 0), wxS("Preview color"), report, true);
        free = new sw::IconExplorerColorButton(this, wxColour(0, 0, 0), wxS("Stroke color"), report, false);
        sizer->Add(opaque, 0, wxALL, 10);
        sizer->Add(free, 0, wxALL, 10);
        SetSizerAndFit(sizer);
        Centre();
        // Read before Show, because this is the size the wait below compares against.
        const wxSize fitted = GetSize();
        Show();
        // Placed and sized by the window manager and in front before any
        // click goes to it: a click computed from where it was before that
        // misses it.
        real_input::AwaitShownAtSize(this, fitted);
        real_input::Activate(this);
        real_input::Drain();
    }
    // The window is the parent and destroys both buttons, so nothing may delete through these
    // pointers.
    sw::IconExplorerColorButton* opaque;
    sw::IconExplorerColorButton* free;
    std::vector<wxColour> reported;
};

TEST(ColourButton, RememberedFormsGiveOneColourAndANonColourChangesNothing)
{
    ScratchBatchSettings scratch;
    {
        // The writing store lives in its own block and is gone before the settings under the same
        // name are opened.
        sw::BatchPreferenceStore store("replace-colors");
        ASSERT_TRUE(store.SetString("hex", wxS("#336699")));
        ASSERT_TRUE(store.SetString("css", wxS("rgb(51, 102, 153)")));
        ASSERT_TRUE(store.SetString("junk", wxS("not a colour")));
    }
    sw::ExplorerBatchSettings settings("replace-colors");
    ButtonWindow window;
    // Remember looks up the text stored under the key, turns it into a colour and reports it. Hex
    // 33, 66 and 99 are 51, 102 and 153, so the two stored forms must give equal colours.
    window.opaque->Remember(settings, "hex");
    window.free->Remember(settings, "css");
    EXPECT_EQ(window.opaque->GetColour(), wxColour(51, 102, 153));
    EXPECT_EQ(window.free->GetColour(), window.opaque->GetColour());
    ASSERT_EQ(window.reported.size(), 2u) << "the dialog hears of each remembered colour";
    // Emptied so that the check after the unreadable text sees only what that one call reported.
    window.reported.clear();
    window.opaque->Remember(settings, "junk");
    EXPECT_EQ(window.opaque->GetColour(), wxColour(51, 102, 153));
    EXPECT_TRUE(window.reported.empty());
    window.Hide();
}

TEST(ColourButton, APickIsShownReportedAndStoredAndCancelStoresNothing)
{
    // The clicks go through the real input helper, so without a display the test is skipped and
    // not failed.
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    sw::ExplorerBatchSettings settings("current-color");
    ButtonWindow window;
    // Nothing is stored under either key yet, so the button stays black. The call still matters:
    // it ties the button to the settings and the key under which a later pick is written.
    window.opaque->Remember(settings, "preview-color");
    window.free->Remember(settings, "color");
    // An alpha of 128 is neither clear nor opaque, so it shows whether a button keeps the alpha or
    // drops it.
    const wxColour halfClear(10, 20, 30, 128);
    int asked = 0;
    wxString caption;
    bool confirm = false;
    // Stands in for the picker. It captures by reference, so the copies given to the two buttons
    // share one counter, one caption and one confirm switch. On Cancel it leaves the colour as it
    // was and returns false.
    const auto chooser = [&](wxWindow*, wxColour& colour, const wxString& title) {
        ++asked;
        caption = title;
        if (confirm)
            colour = halfClear;
        return confirm;
    };
    window.opaque->chooser = chooser;
    window.free->chooser = chooser;
    window.reported.clear();  // what Remember reported
    // Opened before any pick, so the reads below also rely on a store seeing what the settings
    // write after it was made.
    sw::BatchPreferenceStore reader("current-color");

    ClickMiddle(window.opaque);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(caption, wxS("Preview color"));
    EXPECT_EQ(window.opaque->GetColour(), wxColour(0, 0, 0));
    EXPECT_TRUE(window.reported.empty());
    // The fallback text cannot be mistaken for a stored colour, so getting it back means the key
    // is absent.
    EXPECT_EQ(reader.GetString("preview-color", wxS("none")), wxS("none")) << "Cancel stores nothing";

    // The chooser reads this by reference, so from here on the same function confirms.
    confirm = true;
    ClickMiddle(window.opaque);
    EXPECT_EQ(window.opaque->GetColour(), wxColour(10, 20, 30, 255)) << "opaque only";
    ASSERT_EQ(window.reported.size(), 1u);
    EXPECT_EQ(window.reported[0].Alpha(), 255);
    // The alpha was forced to 255 first, so the stored text is the three-part rgb form.
    EXPECT_EQ(reader.GetString("preview-color", wxS("none")), wxS("rgb(10, 20, 30)"));

    ClickMiddle(window.free);
    EXPECT_EQ(window.free->GetColour(), halfClear);
    wxColour stored;
    ASSERT_TRUE(stored.Set(reader.GetString("color", wxS("none"))));
    // Only the start is compared, since the way the alpha is written is not fixed here. Reading
    // the text back into a colour covers the alpha: it must come out as 128 again.
    EXPECT_TRUE(reader.GetString("color", wxString()).StartsWith(wxS("rgba(10, 20, 30, ")));
    EXPECT_EQ(stored, halfClear) << "the stored text reads back as the same colour";
    modal_test::KeepDialogShot(&window, wxS("colour_buttons"));
    window.Hide();
}

// The program's own colour picker behind the button, driven by keys.
TEST(ColourButton, TheProgramsPickerCancelledStoresNothingAndConfirmedStoresTheCssForm)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    sw::ExplorerBatchSettings settings("replace-colors");
    ButtonWindow window;
    window.opaque->Remember(settings, "replacement-color");
    window.reported.clear();
    sw::BatchPreferenceStore reader("replace-colors");
    // Opens the picker directly and not by a click. The returned 0 says nothing about the outcome,
    // which is judged from the button, the reports and the store.
    const auto pick = [&] {
        window.opaque->PickColour();
        return 0;
    };
    modal_test::RunOpened<sw::ColorPickerDialog>(pick, [](sw::ColorPickerDialog& picker) {
        EXPECT_EQ(picker.GetTitle(), wxS("Preview color")) << "the caption titles the picker";
        // Keys go to the active window, so the picker has to be in front before Escape is sent. A
        // failed ASSERT here leaves only this lambda, and the checks after RunOpened still run.
        ASSERT_TRUE(real_input::Activate(&picker));
        real_input::Key("Escape");
    });
    EXPECT_EQ(window.opaque->GetColour(), wxColour(0, 0, 0));
    EXPECT_TRUE(window.reported.empty());
    EXPECT_EQ(reader.GetString("replacement-color", wxS("none")), wxS("none"));

    modal_test::RunOpened<sw::ColorPickerDialog>(pick, [](sw::ColorPickerDialog& picker) {
        ASSERT_TRUE(real_input::Activate(&picker));
        // The click puts the focus in the field and ctrl+a selects what it holds, so the typed
        // text replaces the old value and is not added to it.
        ClickMiddle(picker.GetHtmlField());
        real_input::Key("ctrl+a");
        real_input::Type("#336699");
        real_input::Key("Return");
    });
    EXPECT_EQ(window.opaque->GetColour(), wxColour(51, 102, 153));
    ASSERT_EQ(window.reported.size(), 1u);
    EXPECT_EQ(reader.GetString("replacement-color", wxS("none")), wxS("rgb(51, 102, 153)"));
    window.Hide();
}

TEST(ColourButton, TheSwatchIsRenderedAgainOnlyWhenTheFaceChangesSize)
{
    ButtonWindow window;
    sw::IconExplorerColorButton* button = window.opaque;
    // Showing the window has already rendered the swatch, so the count is taken as a starting
    // point and compared, never checked as a fixed number.
    const int renders = button->GetSwatchRenderCount();
    const wxSize swatch = button->GetSwatchSize();
    // Setting the size it already has must not cost a render.
    button->SetSize(button->GetSize());
    real_input::Drain();
    EXPECT_EQ(button->GetSwatchRenderCount(), renders);
    button->SetSize(button->GetSize() + wxSize(60, 20));
    real_input::Drain();
    // Greater and not exactly one more, because one resize may lead to more than one render.
    EXPECT_GT(button->GetSwatchRenderCount(), renders);
    EXPECT_GT(button->GetSwatchSize().x, swatch.x);
    window.Hide();
}

}  // namespace colour_button_test
