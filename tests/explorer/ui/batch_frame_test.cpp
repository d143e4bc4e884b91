// The frame of the batch dialogs: the confirmation's ways out, the header's
// title and wrap width, and the small shared texts and list helpers.
#include <algorithm>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "explorer/ui/BatchDialogFrame.h"
#include "explorer_ui_test_support.h"
#include "ui/support/ModalDriver.h"
#include "ui/DialogFrame.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"

namespace batch_frame_test {

using explorer_ui_test::ClickMiddle;
using modal_test::RunModal;

TEST(BatchConfirmation, BackCancelAndEscapeEndTheDialogTheirWay)
{
    // The clicks and key presses below are real input events, so without a display to send them to
    // the test is skipped and does not fail.
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    const wxString summary = wxS("Palette: Brand\nColors: 12");
    {
        sw::IconExplorerBatchConfirmationDialog dialog(nullptr, wxS("Apply Palette"), summary);
        EXPECT_EQ(dialog.GetTitle(), wxS("Apply Palette"));
        auto* primary = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
        ASSERT_NE(primary, nullptr);
        EXPECT_EQ(primary->GetLabel(), wxS("Process"));
        EXPECT_EQ(dialog.GetDefaultItem(), primary);
        // The lambda acts on the dialog while it is modal, and the click on the back button is
        // what ends the modal loop. RunModal then hands back the dialog's return code, here
        // wxID_BACKWARD.
        const int result = RunModal(dialog, [&](wxDialog&) {
            modal_test::KeepDialogShot(&dialog, wxS("confirmation"));
            ClickMiddle(dialog.FindWindow(wxID_BACKWARD));
        });
        EXPECT_EQ(result, wxID_BACKWARD);
    }
    // Each way out is paired with the code it must return. Escape and the close box have to count
    // as Cancel, so that leaving the dialog without a choice never starts the batch.
    struct Way {
        const char* what;
        int expected;
    } ways[] = {{"Escape", wxID_CANCEL}, {"Cancel", wxID_CANCEL}, {"Process", wxID_OK}, {"close box", wxID_CANCEL}};
    for (const Way& way : ways) {
        // Only a window manager draws a close box.
        if (std::string(way.what) == "close box" && !real_input::UnderWindowManager())
            continue;
        // A new dialog for each way, so no focus, default button or return code carries over from
        // the one before.
        sw::IconExplorerBatchConfirmationDialog dialog(nullptr, wxS("Resize Icons"), summary);
        const int result = RunModal(dialog, [&](wxDialog&) {
            if (std::string(way.what) == "Escape" || std::string(way.what) == "close box") {
                // A fatal assertion returns from the lambda only, not from the test; the check of
                // the result below still runs. Keys go to the active window, hence the activation
                // first.
                ASSERT_TRUE(real_input::Activate(&dialog));
                real_input::Key(std::string(way.what) == "Escape" ? "Escape" : "alt+F4");
            } else {
                ClickMiddle(dialog.FindWindow(std::string(way.what) == "Cancel" ? wxID_CANCEL : wxID_OK));
            }
        });
        EXPECT_EQ(result, way.expected) << way.what;
    }
}

// Enter presses the button the focus starts on, which is Process in every
// confirmation and in every showing of one; with Process disabled (nothing
// would change), Cancel.
TEST(BatchConfirmation, TheFocusStartsOnProcessAndEnterProcesses)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    // "Change Line Stroke" stands here twice on purpose of the check: a second showing of the same
    // confirmation must start on the same button. The last row covers the disabled button.
    const struct {
        const char* title;
        bool processEnabled;
    } cases[] = {
        {"Apply Palette", true},       {"Resize Icons", true},  {"Change Line Stroke", true},
        {"Change Line Stroke", true},  {"Resize Icons", false},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(testing::Message() << one.title << (one.processEnabled ? "" : ", nothing to change"));
        sw::IconExplorerBatchConfirmationDialog dialog(nullptr, wxString::FromUTF8(one.title), wxS("Icons: 3"));
        // The runner disables Process after making the dialog.
        dialog.FindWindow(wxID_OK)->Enable(one.processEnabled);
        // Looked up before the modal loop starts, so the lambda can compare the focused window
        // with a fixed pointer.
        wxWindow* expected = dialog.FindWindow(one.processEnabled ? wxID_OK : wxID_CANCEL);
        const int result = RunModal(dialog, [&](wxDialog&) {
            ASSERT_TRUE(real_input::Activate(&dialog));
            // Focus arrives through events, so they are pumped until it does. Sending Return
            // earlier could press whatever button had the focus before.
            EXPECT_TRUE(real_input::PumpUntil([&] { return wxWindow::FindFocus() == expected; }))
                << "the focus is on " << (one.processEnabled ? "Process" : "Cancel");
            real_input::Key("Return");
        });
        EXPECT_EQ(result, one.processEnabled ? wxID_OK : wxID_CANCEL);
    }
}

TEST(BatchHeader, TitleNamesTheWindowAndTheWrapWidthHasAFloor)
{
    wxDialog dialog(nullptr, wxID_ANY, wxS("untitled"));
    const sw::ExplorerDialogSpacing spacing = sw::MakeExplorerDialogSpacing(&dialog);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The requested wrap width, 200, lies under the floor of 360 on purpose, and the subtitle is
    // empty so that the header has to leave it out.
    sw::AddExplorerBatchHeader(&dialog, sizer, spacing, wxS("Batch Rename"), wxString(), 200);
    dialog.SetSizerAndFit(sizer);
    EXPECT_EQ(dialog.GetTitle(), wxS("Batch Process: Batch Rename"));
    auto* title = dynamic_cast<wxStaticText*>(dialog.FindWindow(wxS("Batch options title")));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetLabel(), wxS("Batch Process: Batch Rename"));
    EXPECT_EQ(title->GetMinSize().x, dialog.FromDIP(360)) << "a wrap width under 360 is 360";
    EXPECT_EQ(title->GetForegroundColour(), sw::DialogTextColour());
    // No subtitle: the title is the only text.
    int texts = 0;
    // The comparison adds 1 for a static text and 0 for anything else. GetChildren lists direct
    // children, which is where the header puts its title.
    for (wxWindow* child : dialog.GetChildren())
        texts += dynamic_cast<wxStaticText*>(child) != nullptr;
    EXPECT_EQ(texts, 1);
    EXPECT_NE(dialog.FindWindow(wxS("Batch options illustration")), nullptr);
}

// The header's picture follows the surface it stands on: drawn dark on the
// batch dialogs' light surface in the dark appearance, light on a dark one.
TEST(BatchHeader, TheIllustrationFollowsTheSurfaceInTheDarkAppearance)
{
    // The program's appearance alone: the picture is drawn from it, and the
    // toolkit's theme stays as the other tests of this run have it.
    const int before = sw::EffectiveAppearance();
    sw::SetEffectiveAppearance(sw::kAppearanceDark);
    // Returns the smallest mean of red, green and blue over the nearly opaque pixels: a pixel of
    // 30, 60, 90 counts as 60. Low means that something dark was drawn, high that all of it is
    // light. A missing picture gives 255, which also fails the light-surface check.
    const auto darkest = [](const wxColour& surface) {
        wxDialog dialog(nullptr, wxID_ANY, wxS("surface"));
        dialog.SetBackgroundColour(surface);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sw::AddExplorerBatchHeader(&dialog, sizer, sw::MakeExplorerDialogSpacing(&dialog), wxS("Resize Icons"),
                                   wxString(), 400);
        auto* picture = dynamic_cast<wxStaticBitmap*>(dialog.FindWindow(wxS("Batch options illustration")));
        EXPECT_NE(picture, nullptr);
        int least = 255;
        if (!picture)
            return least;
        const wxImage image = picture->GetBitmap().ConvertToImage();
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (!image.HasAlpha() || image.GetAlpha(x, y) > 200)
                    least = std::min(least, (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y)) / 3);
        return least;
    };
    const int onLight = darkest(sw::DialogBackgroundColour());
    const int onDark = darkest(wxColour(32, 32, 32));
    // Restored before the results are judged; the appearance is shared by the whole process and
    // later tests read it.
    sw::SetEffectiveAppearance(before);
    EXPECT_LT(onLight, 100) << "the picture is drawn light on the light surface";
    EXPECT_GT(onDark, 150) << "the picture is drawn dark on a dark surface";
}

// The section heading font exists once the main window was built; before
// that the Ready heading enlarges its own font.
TEST(BatchReadyHeading, FallsBackToItsOwnFontUntilTheMainWindowMadeTheSharedOne)
{
    // Returns the heading's font and the dialog's own. The fonts are returned by value because the
    // dialog and its children are gone when the lambda ends.
    const auto headingFont = [](const wxString& operation) {
        wxDialog dialog(nullptr, wxID_ANY, wxS("ready"));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        wxStaticText* heading =
            sw::AddExplorerBatchReadyHeading(&dialog, sizer, sw::MakeExplorerDialogSpacing(&dialog), operation, 460);
        EXPECT_EQ(heading->GetLabel(), wxS("Ready To Batch Process: ") + operation);
        const wxFont plain = dialog.GetFont();
        return std::make_pair(heading->GetFont(), plain);
    };
    // The shared font lasts for the process. If an earlier test already made it, the fallback
    // cannot be seen any more and this branch is passed over; otherwise the fallback is checked
    // first and the font made afterwards.
    if (!sw::SectionHeadingFont().IsOk()) {
        const auto [font, plain] = headingFont(wxS("Resize Icons"));
        EXPECT_EQ(font.GetPointSize(), plain.GetPointSize() + 2);
        EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
        wxFrame main(nullptr, wxID_ANY, wxS("main"));
        // From here on SectionHeadingFont is set, which the assertions after this branch rely on
        // whichever way it was reached.
        sw::MakeDialogHeadingFont(&main);
    }
    ASSERT_TRUE(sw::SectionHeadingFont().IsOk());
    ASSERT_TRUE(sw::InterfaceTextFont().IsOk());
    EXPECT_EQ(sw::SectionHeadingFont().GetPixelSize().y, sw::ScaleForDpi(15));
    EXPECT_EQ(sw::InterfaceTextFont().GetPixelSize().y, sw::ScaleForDpi(12));
    EXPECT_EQ(sw::InterfaceTextFont().GetWeight(), wxFONTWEIGHT_NORMAL);
    // The same heading built again now has to take the shared font, measured in pixels scaled for
    // the display and no longer as the dialog's point size plus 2.
    const auto [font, plain] = headingFont(wxS("Apply Palette"));
    EXPECT_EQ(font.GetPixelSize().y, sw::ScaleForDpi(15));
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
}

TEST(BatchFrameTexts, HexScopesAndDuplicateColours)
{
    EXPECT_EQ(sw::ColourToHex(wxColour(255, 0, 170)), wxS("#FF00AA"));
    EXPECT_EQ(sw::ColourToHex(wxColour(51, 102, 204, 10)), wxS("#3366CC")) << "alpha is ignored";
    EXPECT_EQ(sw::ReplaceColorsScopeLabel(0), wxS("Fills and strokes"));
    EXPECT_EQ(sw::ReplaceColorsScopeLabel(1), wxS("Fills only"));
    EXPECT_EQ(sw::ReplaceColorsScopeLabel(2), wxS("Strokes only"));
    EXPECT_EQ(sw::ReplaceColorsScopeLabel(3), wxString());
    EXPECT_EQ(sw::ReplaceColorsScopeLabel(-1), wxString());

    std::vector<wxColour> colours = {wxColour(255, 0, 0), wxColour(255, 0, 0, 40), wxColour(0, 0, 255)};
    // Works like std::unique: it moves the kept elements forward and returns the new end, so the
    // caller must erase the tail. The two reds differ in alpha alone and count as one, which takes
    // 3 colours down to 2.
    colours.erase(sw::RemoveAdjacentDuplicateColours(colours), colours.end());
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[1], wxColour(0, 0, 255));

    using Entry = sw::IconExplorerReplaceColorEntry;
    // The flag counts as part of the identity and alpha does not. Both currentColor entries merge
    // although their colours differ, and the two plain 9, 9, 9 entries merge although one has
    // alpha 5.
    std::vector<Entry> entries = {Entry{sw::Colour(1, 2, 3), true}, Entry{sw::Colour(9, 9, 9), true},
                                  Entry{sw::Colour(9, 9, 9), false}, Entry{sw::Colour(9, 9, 9, 5), false}};
    entries.erase(sw::RemoveAdjacentDuplicateInventoryColours(entries), entries.end());
    ASSERT_EQ(entries.size(), 2u) << "one currentColor entry and one plain 9, 9, 9";
    EXPECT_TRUE(entries[0].isCurrentColor);
    EXPECT_FALSE(entries[1].isCurrentColor);
}

TEST(BatchFrameTexts, TheCursorReachesEveryDescendant)
{
    wxDialog dialog(nullptr, wxID_ANY, wxS("cursor"));
    auto* panel = new wxPanel(&dialog);
    auto* inner = new wxButton(panel, wxID_ANY, wxS("inner"));
    sw::ApplyCursorToWindowTree(*wxHOURGLASS_CURSOR, &dialog);
    // The button sits two levels down, inside the panel, so setting the cursor on direct children
    // alone would fail here.
    for (wxWindow* window : std::initializer_list<wxWindow*>{&dialog, panel, inner})
        EXPECT_TRUE(window->GetCursor().IsSameAs(*wxHOURGLASS_CURSOR));
    // The null cursor takes the setting away again, after which the button has no cursor of its
    // own.
    sw::ApplyCursorToWindowTree(wxNullCursor, &dialog);
    EXPECT_FALSE(inner->GetCursor().IsOk());
}

}  // namespace batch_frame_test
