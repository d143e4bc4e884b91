// The batch review over copies of real icons: the representative is the
// first changed file and must still be the file that was planned; warnings
// by operation; the results text; where the focus lands; a FIFO in the
// representative's place fails the preview at once instead of blocking.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/engine/BatchSelection.h"
#include "explorer/ui/BatchReviewDialog.h"
#include "explorer_ui_test_support.h"
#include "ui/support/ModalDriver.h"

namespace batch_review_dialog_test {

namespace fs = std::filesystem;
using explorer_ui_test::ClickMiddle;
using explorer_ui_test::ScratchFolder;
using modal_test::RunModal;

// Expected when the source or the planned text can't be used at all. A source that is readable but
// differs from the plan has its own message, so the tests can tell the two refusals apart.
const wxString kCouldNotCreate =
    wxS("The representative preview could not be created. Cancel and prepare a new plan.");

// Climbs from the source folder until a parent holds the icon set, so a checkout nested in another
// folder finds a set kept further up. The parent of a root path is the root itself and not an
// empty path, hence the explicit stop. When nothing is found the empty path leaves the fixture not
// ready.
fs::path RealIcons()
{
    const char* set = ".cache/icons/lucide-static/node_modules/lucide-static/icons";
    for (fs::path at = SW_SOURCE_DIR; !at.empty(); at = at.parent_path()) {
        if (fs::is_directory(at / set))
            return at / set;
        if (at == at.root_path())
            break;
    }
    return {};
}

// Binary mode keeps the bytes as they are on disk, which matters because the fingerprint is taken
// over them. A file that can't be opened gives an empty string.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Copies of three real icons; the plan leaves the first unchanged and
// recolours the other two, as a colour batch would.
struct ReviewFixture {
    // The tests edit, remove and replace the copies in here, so the icon set itself stays
    // untouched.
    ScratchFolder folder;
    std::vector<fs::path> files;
    sw::IconExplorerBatchPlan plan;

    // A constructor can't use the fatal assertions of GoogleTest, so a missing icon set just
    // leaves the file list empty. Each test must therefore follow the fixture with REQUIRE_ICONS
    // before it indexes files or plan items.
    explicit ReviewFixture(sw::IconExplorerBatchOperation operation)
    {
        const fs::path icons = RealIcons();
        if (icons.empty())
            return;
        for (const char* name : {"anchor.svg", "bell.svg", "camera.svg"}) {
            files.push_back(folder.Path() / name);
            fs::copy_file(icons / name, files.back());
        }
        plan.status = sw::IconExplorerBatchStatus::planned;
        plan.operation = operation;
        for (std::size_t i = 0; i < files.size(); ++i) {
            sw::IconExplorerBatchPlanItem item;
            item.path = wxString::FromUTF8(files[i].string());
            const std::string bytes = ReadAll(files[i]);
            // Taken from the copy as it is now. A test that alters the file later without renewing
            // this value creates the "changed after planning" case.
            item.fingerprint = sw::Fnv128Hex(bytes);
            item.state = i == 0 ? sw::IconExplorerBatchItemState::unchanged : sw::IconExplorerBatchItemState::changed;
            if (i > 0) {
                item.output = bytes;
                // Replaces the first occurrence only; 12 is the length of "currentColor". An icon
                // without that word keeps its bytes as output but still counts as changed, since
                // the state was set above from the index.
                const auto at = item.output.find("currentColor");
                if (at != std::string::npos)
                    item.output.replace(at, 12, "#cc3300");
                // Kept in step with the item states, so the plan ends with a count of 2 for three
                // files. A test that changes the states has to adjust the count as well.
                ++plan.changedCount;
            }
            plan.planItems.push_back(item);
        }
    }
    bool Ready() const { return files.size() == 3; }
};

// Changes the caller's plan in place and returns the same object. The whole options value is
// replaced, so anything but the rounding flag goes back to its default.
sw::IconExplorerBatchPlan& WithRounding(sw::IconExplorerBatchPlan& plan, bool rounding)
{
    sw::SvgBatchOptimizeOptions options;
    options.roundPathCoordinates = rounding;
    plan.options = options;
    return plan;
}

// This has to be a macro: FAIL() returns from the function it stands in, so inside a helper
// function it would leave the helper and let the test run on into an empty plan. The caller
// supplies the closing semicolon.
#define REQUIRE_ICONS(fixture)                                                                                   \
    if (!(fixture).Ready())                                                                                      \
    FAIL() << "no lucide-static icons: the test run fetches them (scripts/fetch-icons.sh lucide-static)"

TEST(BatchReview, TheFirstChangedFileIsPreviewedAndThePrimaryButtonTakesTheFocus)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ReviewFixture fixture(sw::IconExplorerBatchOperation::OptimizeSvgFiles);
    REQUIRE_ICONS(fixture);
    WithRounding(fixture.plan, true);
    // Invented sizes, independent of the real icon: 2000 bytes less 1500 saves 500, and 500 / 2000
    // is the 25.00% expected in the results text. The third item gets no metrics, so no size line
    // may appear under it.
    fixture.plan.planItems[1].byteMetrics = sw::IconExplorerBatchByteMetrics{2000, 1500, 500};
    // One diagnostic belongs to an item and the next to the plan. The results text must indent the
    // first under its file and put the second at the end, followed by its path on a line of its
    // own.
    fixture.plan.planItems[2].diagnostics.push_back(
        {{}, "svg.rounded", "Coordinates were rounded.", {}, {}, {}, {}, {}});
    fixture.plan.diagnostics.push_back({{}, "batch.note", "Plan note.", wxS("/plan/path.svg"), {}, {}, {}, {}});

    sw::IconExplorerReplaceColorsReviewDialog dialog(nullptr, fixture.plan, wxS("Optimizations:\nCompact SVG formatting"),
                                                     wxS("Optimize SVG Files"), wxS("Confirm Optimize SVG Files"),
                                                     wxS("Optimize SVG Files"), wxColour(0, 0, 0));
    EXPECT_EQ(dialog.GetTitle(), wxS("Confirm Optimize SVG Files"));
    EXPECT_TRUE(dialog.IsPreviewOk());
    EXPECT_TRUE(dialog.GetPrimaryButton()->IsEnabled());
    EXPECT_TRUE(dialog.HasRoundingWarning());
    ASSERT_NE(dialog.GetRepresentativeText(), nullptr);
    EXPECT_EQ(dialog.GetRepresentativeText()->GetLabel(), wxString::FromUTF8(fixture.files[1].string()))
        << "the first changed file, not the first of the selection";
    // The two preview panes are found by window name, so renaming them in the dialog breaks this
    // check and the one that expects no pane when nothing changes.
    EXPECT_NE(dialog.FindWindow(wxS("Before")), nullptr);
    EXPECT_NE(dialog.FindWindow(wxS("After")), nullptr);
    const wxString results = dialog.GetResultsBox()->GetValue();
    const wxString first = wxString::FromUTF8(fixture.files[0].string());
    const wxString second = wxString::FromUTF8(fixture.files[1].string());
    const wxString third = wxString::FromUTF8(fixture.files[2].string());
    // Compared as a whole, so the order of the plan, the indents and the final line break are all
    // part of what is fixed here.
    EXPECT_EQ(results, wxS("Unchanged: ") + first + wxS("\nChanged: ") + second +
                           wxS("\n  Original: 2000 bytes; planned: 1500 bytes; saved: 500 bytes (25.00%)\nChanged: ") +
                           third + wxS("\n  [svg.rounded] Coordinates were rounded.\n[batch.note] Plan note.\n"
                                       "/plan/path.svg\n"));
    // Optimize SVG Files expects a box of 160, Replace Colors one of 110 further down. Both go
    // through FromDIP, so the check holds on scaled displays too.
    EXPECT_EQ(dialog.GetResultsBox()->GetMinSize().y, dialog.FromDIP(160));

    const int result = RunModal(dialog, [&](wxDialog&) {
        // Focus arrives with later events and not at the moment the dialog is shown, so the check
        // pumps events until it has moved.
        EXPECT_TRUE(real_input::PumpUntil([&] { return wxWindow::FindFocus() == dialog.GetPrimaryButton(); }))
            << "the focus is on the primary button once shown";
        modal_test::KeepDialogShot(&dialog, wxS("review"));
        // Back ends the dialog with its own id, which lets the caller tell a return to the options
        // from a cancel.
        ClickMiddle(dialog.FindWindow(wxID_BACKWARD));
    });
    EXPECT_EQ(result, wxID_BACKWARD);

    // The second dialog reads the same plan with rounding off. Its confirm title is empty, so the
    // operation name must serve as the window title.
    WithRounding(fixture.plan, false);
    sw::IconExplorerReplaceColorsReviewDialog plain(nullptr, fixture.plan, wxS("Optimizations:"),
                                                    wxS("Optimize SVG Files"), wxString(), wxS("Process"),
                                                    wxColour(0, 0, 0));
    EXPECT_FALSE(plain.HasRoundingWarning()) << "no rounding, no warning";
    EXPECT_EQ(plain.GetTitle(), wxS("Optimize SVG Files"));
}

// These dialogs are built but not shown: the representative is read and judged during
// construction, so the message and the button state can be checked at once, without real input.
TEST(BatchReview, ARepresentativeChangedOrUnreadableSinceThePlanDisablesThePrimaryButton)
{
    ReviewFixture fixture(sw::IconExplorerBatchOperation::ReplaceColors);
    REQUIRE_ICONS(fixture);
    {
        // The temporary stream is destroyed at the end of this statement, so the added text is on
        // disk before the dialog reads the file.
        std::ofstream(fixture.files[1], std::ios::app) << "<!-- edited -->";
        sw::IconExplorerReplaceColorsReviewDialog dialog(nullptr, fixture.plan, wxS("Color to replace: #000000"),
                                                         wxS("Replace Colors"), wxString(), wxS("Process"),
                                                         wxColour());
        EXPECT_FALSE(dialog.IsPreviewOk());
        EXPECT_EQ(dialog.GetPreviewMessage(),
                  wxS("The preview source changed after planning. Cancel and prepare a new plan."));
        EXPECT_FALSE(dialog.GetPrimaryButton()->IsEnabled());
        // With the primary button disabled because of a failed preview, the focus belongs on
        // Cancel. A plan without changes sends it to Back instead.
        EXPECT_EQ(dialog.GetFocusTarget(), dialog.FindWindow(wxID_CANCEL));
        EXPECT_TRUE(dialog.GetResultsBox()->GetValue().Contains(wxS("Changed: ")));
        EXPECT_EQ(dialog.GetResultsBox()->GetMinSize().y, dialog.FromDIP(110));
    }
    // A FIFO under the planned name: refused without being opened for
    // blocking, so the review appears at once.
    fs::remove(fixture.files[1]);
    // Opening a FIFO for reading normally waits until some process opens it for writing. Nothing
    // does so here, so a plain open would hang the constructor.
    ASSERT_EQ(::mkfifo(fixture.files[1].c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    sw::IconExplorerReplaceColorsReviewDialog fifo(nullptr, fixture.plan, wxS("Color to replace: #000000"),
                                                   wxS("Replace Colors"), wxString(), wxS("Process"), wxColour());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(fifo.GetPreviewMessage(), kCouldNotCreate);
    EXPECT_FALSE(fifo.GetPrimaryButton()->IsEnabled());

    // Missing, empty, or a planned text over the limit.
    fs::remove(fixture.files[1]);
    // Step 0 finds no file, step 1 an empty one, step 2 a valid file with too long a planned text.
    // Each step works on a fresh copy of the plan, so the changes of step 2 stay out of the
    // fixture.
    for (int step = 0; step < 3; ++step) {
        sw::IconExplorerBatchPlan plan = fixture.plan;
        // Opening the stream for writing creates the file with no content, and the temporary
        // closes it at once.
        if (step == 1)
            std::ofstream(fixture.files[1], std::ios::binary);
        if (step == 2) {
            // The limit must be the only reason for the refusal. The file becomes a copy of the
            // third icon and the item takes that icon's fingerprint, so the source matches the
            // plan; then the output is made one byte longer than allowed. Overwriting is needed
            // because step 1 left an empty file here.
            fs::copy_file(fixture.files[2], fixture.files[1], fs::copy_options::overwrite_existing);
            plan.planItems[1].fingerprint = plan.planItems[2].fingerprint;
            plan.planItems[1].output.assign(sw::kReviewPreviewByteLimit + 1, ' ');
        }
        sw::IconExplorerReplaceColorsReviewDialog dialog(nullptr, plan, wxString(), wxS("Replace Colors"), wxString(),
                                                         wxS("Process"), wxColour());
        EXPECT_EQ(dialog.GetPreviewMessage(), kCouldNotCreate) << step;
        EXPECT_FALSE(dialog.GetPrimaryButton()->IsEnabled()) << step;
    }
}

TEST(BatchReview, WithoutPlannedWritesOnlyBackAndCancelRemainAndBackHasTheFocus)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ReviewFixture fixture(sw::IconExplorerBatchOperation::CenterAndFit);
    REQUIRE_ICONS(fixture);
    for (auto& item : fixture.plan.planItems)
        item.state = sw::IconExplorerBatchItemState::unchanged;
    // The count goes to 0 together with the states; leaving it at 2 would make the plan contradict
    // its own items.
    fixture.plan.changedCount = 0;
    sw::IconExplorerReplaceColorsReviewDialog dialog(nullptr, fixture.plan, wxS("Action: Center"),
                                                     wxS("Center and Fit"), wxString(), wxS("Process"),
                                                     wxColour(0, 0, 0));
    EXPECT_TRUE(dialog.GetContentText().Contains(wxS("No files would change. Source files have not been modified.")));
    EXPECT_EQ(dialog.FindWindow(wxS("Before")), nullptr);
    EXPECT_FALSE(dialog.GetPrimaryButton()->IsEnabled());
    const int result = RunModal(dialog, [&](wxDialog&) {
        EXPECT_TRUE(real_input::PumpUntil(
            [&] { return wxWindow::FindFocus() == dialog.FindWindow(wxID_BACKWARD); }));
        ASSERT_TRUE(real_input::Activate(&dialog));
        // Back has the focus, yet Escape must still end the dialog as Cancel.
        real_input::Key("Escape");
    });
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST(BatchReview, ConvertToCurrentColorNamesThePreviewColourAndNotesAuthoredColoursOnce)
{
    ReviewFixture fixture(sw::IconExplorerBatchOperation::ConvertToCurrentColor);
    REQUIRE_ICONS(fixture);
    // Both changed items carry the same diagnostic, so a note added per item would stand in the
    // text twice.
    for (std::size_t i = 1; i < 3; ++i)
        fixture.plan.planItems[i].diagnostics.push_back(
            {{}, "batch.current_color.fixed_color", "An authored color property is kept.", {}, {}, {}, {}, {}});
    sw::IconExplorerReplaceColorsReviewDialog dialog(nullptr, fixture.plan, wxS("Colors to convert: All"),
                                                     wxS("Convert to currentColor"),
                                                     wxS("Confirm Convert to currentColor"),
                                                     wxS("Convert to currentColor"), wxColour(51, 102, 204));
    const wxString content = dialog.GetContentText();
    // 51, 102 and 204 are 33, 66 and CC in hexadecimal.
    EXPECT_TRUE(content.Contains(wxS("Preview color: #3366CC (preview only)")));
    EXPECT_TRUE(dialog.HasFixedColourNote());
    const wxString note = wxS("Some converted paints use an authored color property.");
    // The first and the last position of the note agree, so it does not stand there a second time.
    EXPECT_EQ(content.Find(note), content.rfind(note)) << "once";
    EXPECT_TRUE(dialog.IsPreviewOk());
}

TEST(BatchReview, ALongReviewIsLimitedToTheWorkAreaAndOpensScrolledToTheTop)
{
    ReviewFixture fixture(sw::IconExplorerBatchOperation::ApplyStyle);
    REQUIRE_ICONS(fixture);
    // The dialog is measured against the display its parent is on, so the parent is shown at a
    // known place first.
    wxFrame parent(nullptr, wxID_ANY, wxS("parent"), wxPoint(10, 10), wxSize(300, 200));
    parent.Show();
    wxString summary;
    // 120 lines are meant to exceed the height of the panel; with a short summary the scrolling
    // check below would have nothing to prove.
    for (int line = 0; line < 120; ++line)
        summary << wxString::Format(wxS("Style rule %d\n"), line);
    sw::IconExplorerReplaceColorsReviewDialog dialog(&parent, fixture.plan, summary, wxS("Apply Style"),
                                                     wxS("Confirm Apply Style"), wxS("Apply Style"),
                                                     wxColour(0, 0, 0));
    // GetFromWindow gives -1 for a window on no display. Raising that to 0 picks the first display
    // and keeps the cast from turning -1 into a huge index.
    const int work = wxDisplay(static_cast<unsigned>(std::max(0, wxDisplay::GetFromWindow(&parent))))
                         .GetClientArea()
                         .GetHeight();
    wxScrolledWindow* panel = dialog.GetPanel();
    // The panel gets the work area less 300 for the rest of the dialog, but at least 160.
    // Unscaled, a work height of 768 gives 468, while 400 would leave 100 and is raised to 160.
    EXPECT_EQ(panel->GetMinSize().y, std::max(dialog.FromDIP(160), work - dialog.FromDIP(300)));
    EXPECT_EQ(panel->GetMinSize().x, dialog.FromDIP(580));
    // Shown without a modal loop, then drained, so that the layout has settled before the virtual
    // and the visible size are compared.
    dialog.Show();
    real_input::Drain();
    EXPECT_GT(panel->GetVirtualSize().y, panel->GetClientSize().y) << "the content scrolls";
    // A scrolled window can move to bring a focused child into view, so the start position is
    // checked after the events have run.
    EXPECT_EQ(panel->GetViewStart().y, 0);
    dialog.Hide();
}

TEST(ReviewPreviewBitmap, ACheckerboardUnderTheIconAndNoPreviewForAColourWithAlpha)
{
    wxDialog window(nullptr, wxID_ANY, wxS("preview"));
    // The icon has a size but no shapes, so nothing covers the checkerboard and the pixels read
    // below are those of the board.
    const std::string empty = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"/>";
    const wxBitmap preview = sw::MakeReviewPreviewBitmap(&window, empty, wxColour());
    ASSERT_TRUE(preview.IsOk());
    EXPECT_EQ(preview.GetWidth(), window.FromDIP(112));
    const wxImage image = preview.ConvertToImage();
    // Cells are 8 wide, so 112 holds 14 of them. Pixel 0 lies in the first, white cell; pixel 8,
    // unscaled, is the first one of the grey cell beside it.
    const int cell = window.FromDIP(8);
    EXPECT_EQ(wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0)), wxColour(255, 255, 255));
    EXPECT_EQ(wxColour(image.GetRed(cell, 0), image.GetGreen(cell, 0), image.GetBlue(cell, 0)),
              wxColour(220, 220, 220));
    EXPECT_TRUE(sw::MakeReviewPreviewBitmap(&window, empty, wxColour(0, 0, 0)).IsOk());
    // An unset colour and an opaque one both give a picture. Half transparency, or text that is
    // not SVG, must give an invalid bitmap, which callers have to test with IsOk().
    EXPECT_FALSE(sw::MakeReviewPreviewBitmap(&window, empty, wxColour(0, 0, 0, 128)).IsOk());
    EXPECT_FALSE(sw::MakeReviewPreviewBitmap(&window, "not svg", wxColour()).IsOk());
}

}  // namespace batch_review_dialog_test
