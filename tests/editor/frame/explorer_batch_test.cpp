// The Explorer's batch commands on the main window, over copies of a real
// icon set: when they are enabled, a bitmap export from the selection to
// checked PNG files, the unsaved-document refusal, an in-place Replace
// Colors through Back, review and commit, rotated copies and badge overlays. The options dialogs and reviews
// are answered with the real keyboard and pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "editor/actions/ActionIds.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/explorer/ExplorerBatchController.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/model/IconExplorerController.h"
#include "editor/dialogs/BatchProgressDialog.h"
#include "editor/dialogs/ResizeDialogs.h"
#include "explorer/ui/AdjustColorsDialog.h"
#include "explorer/ui/BatchColourButton.h"
#include "explorer/ui/BatchDialogFrame.h"
#include "explorer/ui/BatchReviewDialog.h"
#include "explorer/ui/BatchSettings.h"
#include "explorer/ui/BitmapExportConfirmation.h"
#include "explorer/ui/BitmapExportDialog.h"
#include "explorer/ui/GeometryDialog.h"
#include "explorer/ui/MakeVersionsDialog.h"
#include "explorer/ui/OutputConfirmations.h"
#include "explorer/ui/OverlayDialog.h"
#include "explorer/ui/ReplaceColorsDialog.h"
#include "frame_wx_app.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/qvPathTextCtrl.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"

namespace explorer_batch_test {

namespace fs = std::filesystem;

// Reads in binary mode, so that comparing two results compares the files byte for byte. A file
// that cannot be opened gives an empty string rather than an error.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the line through the shell with its output thrown away, so the status is the whole answer.
// It is 0 only when the tool ran and succeeded; a tool that is not installed also gives a nonzero
// status and fails the expectation. Callers put paths in single quotes, which holds as long as no
// path contains one.
int RunTool(const std::string& line) { return std::system((line + " >/dev/null 2>&1").c_str()); }

// Halves the client size to get the point, so a 100 x 30 button is clicked at (50, 15). The click
// goes through real_input, unlike the events that Run and Enabled build and send themselves.
void ClickMiddle(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    real_input::Click(window, wxPoint(size.x / 2, size.y / 2));
}

// The click gives the field the focus and Ctrl+A selects what it holds, so the typed text replaces
// the old value instead of joining it. The focus stays in the field afterwards: a test that needs
// the value taken over on leaving the field sends a Tab itself.
void TypeOver(wxWindow* field, const std::string& text)
{
    ClickMiddle(field);
    real_input::Key("ctrl+a");
    real_input::Type(text);
}

// Gives each test a temporary folder with five icon copies and a settings folder of its own, so
// stored options do not pass from one test to the next. SetUp does not create the window. A test
// calls OpenExplorer when its files are ready, then Select, then Answer to say how dialogs are
// handled, and last Run, which sends the command. What happened is read from the messages, the
// status bar and the files on disk.
class ExplorerBatchFrame : public ::testing::Test {
protected:
    fs::path root;
    fs::path icons;
    std::vector<fs::path> copies;
    // Null until OpenExplorer runs, and TearDown relies on that when SetUp stopped early or a test
    // was skipped.
    sw::MainFrame* frame = nullptr;
    // Message boxes in the order they came. Neither this nor the dialog counter is cleared by
    // Answer or Run, so a test that runs a second command and checks them again has to reset both.
    std::vector<wxString> messages;
    int shown = 0;

    void SetUp() override
    {
        const fs::path set = fs::path(SW_SOURCE_DIR) / ".cache/icons/lucide-static/node_modules/lucide-static/icons";
        std::vector<fs::path> found;
        // Iterating a folder that does not exist would throw. With this check the list stays empty
        // and the size assertion below fails with its hint instead.
        if (fs::is_directory(set))
            for (const fs::directory_entry& entry : fs::directory_iterator(set))
                if (entry.path().extension() == ".svg")
                    found.push_back(entry.path());
        // The test run fetches the set: without it the test fails, not skips.
        ASSERT_GE(found.size(), 5u) << "run scripts/fetch-icons.sh lucide-static";
        // A directory iterator promises no order. Sorting makes the same icon set give the same
        // five picks on every run.
        std::sort(found.begin(), found.end());
        // mkdtemp replaces the X characters in place, so this has to be a writable array, and the
        // root path can be taken from it only after the call.
        char pattern[] = "/tmp/sw-explorer-batch.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        icons = root / "icons";
        // Creates the icons folder along with its subfolder. The subfolder stays empty and serves
        // as the folder entry in the selection tests.
        fs::create_directories(icons / "sub");
        fs::create_directories(root / "settings");
        ::setenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY", (root / "settings").c_str(), 1);
        // Four names with "a" first, one that the filter "a-" hides.
        const char* names[] = {"a-1.svg", "a-2.svg", "a-3.svg", "a-4.svg", "zz.svg"};
        // Spreads the picks over the sorted set. With 12 files the step is 12 / 5 = 2 and the
        // picks are 0, 2, 4, 6 and 8. The last index, 4 * (size / 5), stays below the size, and
        // the assertion above keeps the step at 1 or more.
        for (std::size_t i = 0; i < 5; ++i) {
            copies.push_back(icons / names[i]);
            fs::copy_file(found[i * (found.size() / 5)], copies.back());
        }
    }
    // Runs after a failed or skipped test too, so it cannot count on a window or an open document
    // being there.
    void TearDown() override
    {
        if (frame) {
            if (qvSvgDocument* document = frame->ActiveDocument())
                document->MarkSaved();
            frame->Destroy();
        }
        // Destroy puts a top-level window on a list for later deletion. This gives the event loop
        // a turn before the settings variable and the folder go away.
        wxYield();
        ::unsetenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY");
        // With an error code remove_all does not throw, so leftovers in the temporary folder
        // cannot fail a test that has passed.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // A failed assertion in here only returns from this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. Files that the first listing should
    // contain have to be written before the call.
    void OpenExplorer()
    {
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        options.explorerFolder = wxString::FromUTF8(icons.string());
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(1100, 760);
        frame->Show();
        frame->Workspaces().SwitchToExplorer();
        ASSERT_TRUE(real_input::PumpUntil(
            [&] {
                // The model is tested for null before it is asked about the scan, since this
                // condition is polled from the moment the workspace is switched. Six entries are
                // the five copies and the subfolder; the comparison is "at least" because a test
                // may have added a file of its own.
                sw::ExplorerController& explorer = frame->Explorer();
                return explorer.Model() && !explorer.Model()->IsScanning() &&
                       explorer.Presentation().entries.size() >= 6;
            },
            15000));
    }
    // Dereferences without a check, so it may be used only once OpenExplorer has succeeded.
    sw::IconExplorerController& Model() { return *frame->Explorer().Model(); }
    // Takes file system paths and turns them into the Explorer's keys, which is the form
    // SelectPaths works with. An empty list is allowed and stands for no selection.
    void Select(const std::vector<fs::path>& paths)
    {
        std::vector<std::string> keys;
        for (const fs::path& path : paths)
            keys.push_back(sw::MakeExplorerPathKey(path.string()));
        ASSERT_TRUE(Model().SelectPaths(keys));
        real_input::Drain();
    }
    // Asks the window the way a menu or toolbar does, with an update event. GetSetEnabled is true
    // only if a handler gave an answer, so a command that nobody handles counts as disabled here;
    // GetEnabled alone could not tell the two apart.
    bool Enabled(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        return event.GetSetEnabled() && event.GetEnabled();
    }
    // ProcessEvent calls the handler directly instead of queueing the event, so the interaction
    // has to be installed before this call. The drain afterwards lets events that the command left
    // behind arrive before the test looks at the results.
    void Run(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        real_input::Drain();
    }
    // Each dialog the runner shows is handed to `script` by its type while
    // its modal loop runs; message boxes are kept.
    void Answer(std::function<void(wxDialog&)> script)
    {
        sw::ExplorerBatchController::Interaction interaction;
        // The script is captured by value because the stored interaction outlives this function's
        // parameter. The scripts themselves hold references to a test's local variables, so a
        // script must not run after those have gone out of scope. The modal result is passed back
        // to the controller as the dialog's answer.
        interaction.showModal = [this, script](wxDialog& dialog) {
            ++shown;
            return modal_test::RunModal(dialog, script, 20000);
        };
        // Keeps the text and drops style and caption. A test that checks the caption installs an
        // interaction of its own.
        interaction.message = [this](const wxString& message, long, const wxString&) { messages.push_back(message); };
        frame->ExplorerBatches().SetInteraction(interaction);
    }
    // The texts that the batch commands put here begin with a space, and the expected strings in
    // the tests include it.
    wxString StatusText() { return frame->GetStatusBar()->GetStatusText(0); }
};

// Walks through selections with the window idle, then looks at the same commands during a rescan
// and after leaving the Explorer.
TEST_F(ExplorerBatchFrame, CommandsNeedTheExplorerAFolderAndSvgFilesSelected)
{
    ASSERT_NO_FATAL_FAILURE(OpenExplorer());
    const int batch[] = {sw::kCommandBatchBitmapIcons, sw::kCommandBatchReplaceColors, sw::kCommandBatchApplyStyle,
                         sw::kCommandExplorerBatchMenu};
    // The two flags follow different rules. A batch needs at least one SVG file and puts up with a
    // folder beside it, while a sprite needs two icons and no folder. The last row separates them:
    // two icons and a folder give batch on, sprite off.
    const struct {
        const char* name;
        std::vector<fs::path> selected;
        bool batchEnabled;
        bool spriteEnabled;
    } cases[] = {
        {"nothing", {}, false, false},
        {"only a folder", {icons / "sub"}, false, false},
        {"one icon", {copies[0]}, true, false},
        {"two icons", {copies[0], copies[1]}, true, true},
        {"two icons and a folder", {copies[0], copies[1], icons / "sub"}, true, false},
    };
    for (const auto& c : cases) {
        Select(c.selected);
        for (const int id : batch)
            EXPECT_EQ(Enabled(id), c.batchEnabled) << c.name << " " << id;
        // The rule itself: the window shows the command off until Create
        // Sprite has its handler.
        EXPECT_EQ(frame->ExplorerBatches().CanCreateSpriteFromExplorerSelection(), c.spriteEnabled) << c.name;
    }
    // A rescan running: everything off until it ends.
    Select({copies[0], copies[1]});
    ASSERT_TRUE(Model().Refresh());
    // A rescan of so few files may be over already, so the disabled state is checked only if the
    // scan is still seen running.
    if (Model().IsScanning()) {
        EXPECT_FALSE(Enabled(sw::kCommandBatchBitmapIcons));
    }
    // Waiting for the scan first makes sure that the checks below see the change of workspace and
    // not a scan that still disables the commands.
    ASSERT_TRUE(real_input::PumpUntil([&] { return !Model().IsScanning(); }, 15000));
    frame->Workspaces().SwitchToEditor();
    real_input::Drain();
    EXPECT_FALSE(Enabled(sw::kCommandBatchBitmapIcons));
    EXPECT_FALSE(frame->ExplorerBatches().CanCreateSpriteFromExplorerSelection());
}

// Covers a complete export and then, in the same window, the refusal caused by unsaved changes.
TEST_F(ExplorerBatchFrame, BitmapExportWritesCheckedPngsAndLeavesTheSourcesAlone)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ASSERT_NO_FATAL_FAILURE(OpenExplorer());
    // The contents before the run, in the order of the copies, for the comparison by index after
    // the export.
    std::vector<std::string> before;
    for (const fs::path& copy : copies)
        before.push_back(ReadBytes(copy));
    Select(copies);
    // The filter comes after the selection on purpose: it hides zz.svg, which is already selected.
    // Four files are then visible while five are still resolved as targets, and the confirmation
    // has to report that as "5 (1 hidden)".
    Model().SetFilterText("a-");
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->Explorer().Presentation().visibleSvgFileCount == 4; }));
    ASSERT_EQ(Model().ResolveSelectedFileTargets().size(), 5u);
    const fs::path out = root / "png";
    fs::create_directories(out);
    wxString summary;
    // The script is called once per dialog and tells them apart by type, options first and
    // confirmation second. An unexpected dialog is recorded as a failure and ended with Cancel, so
    // that its modal loop does not keep the test waiting.
    Answer([&](wxDialog& dialog) {
        if (auto* options = dynamic_cast<sw::IconExplorerExportDialog*>(&dialog)) {
            // Two sizes for five icons give the 10 output files expected in the summary, in the
            // message and in the folder.
            TypeOver(options->GetPngSizes(), "32, 16");
            TypeOver(options->GetFolderText(), out.string());
            modal_test::KeepDialogShot(&dialog, wxS("explorer-bitmap-export-options"));
            ClickMiddle(dialog.FindWindow(wxID_OK));
        } else if (auto* confirm = dynamic_cast<sw::IconExplorerExportConfirmationDialog*>(&dialog)) {
            // The label is copied while the dialog is open, because the expectations run after the
            // command has returned.
            summary = confirm->GetSummaryText()->GetLabel();
            modal_test::KeepDialogShot(&dialog, wxS("explorer-bitmap-export-confirmation"));
            ClickMiddle(dialog.FindWindow(wxID_OK));
        } else {
            ADD_FAILURE() << "unexpected dialog " << dialog.GetTitle();
            dialog.EndModal(wxID_CANCEL);
        }
    });
    Run(sw::kCommandBatchBitmapIcons);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(summary.StartsWith(wxS("Selected: 5 (1 hidden)\nOutput files: 10\n"))) << summary;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], wxS("Exported 10 files. Source SVGs were not changed."));
    EXPECT_EQ(StatusText(), wxS(" Exported 10 files. Source SVGs were not changed."));
    std::size_t pngs = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
        // Counts whatever is in the folder, not just the PNG files, so a stray file would show up
        // in the extension check and in the total of 10.
        ++pngs;
        EXPECT_EQ(entry.path().extension(), ".png");
        EXPECT_EQ(RunTool("pngcheck -q '" + entry.path().string() + "'"), 0) << entry.path();
    }
    EXPECT_EQ(pngs, 10u);
    for (std::size_t i = 0; i < copies.size(); ++i)
        EXPECT_EQ(ReadBytes(copies[i]), before[i]) << copies[i];
    // The Explorer must no longer report a running operation once the command has returned. Most
    // tests in this fixture end with the same check for their own outcome, be it a commit, a
    // cancel or a refusal.
    EXPECT_FALSE(frame->Explorer().IsMutationRunning());

    // The same selection with the editor's copy of a selected file unsaved:
    // the warning, and no dialog.
    Model().SetFilterText("");
    // Opens one of the selected files in the editor and marks it as modified without changing it
    // on disk, so the document's state is the only thing that can bring up the warning.
    ASSERT_TRUE(frame->Documents().OpenDocument(wxString::FromUTF8(copies[0].string())));
    frame->ActiveDocument()->MarkModified();
    frame->Workspaces().SwitchToExplorer();
    ASSERT_TRUE(real_input::PumpUntil([&] { return !Model().IsScanning(); }, 15000));
    Select(copies);
    // The first export left 2 dialogs and 1 message behind. Without the reset the counts below
    // would include them.
    shown = 0;
    messages.clear();
    // The script from the first run is still installed, so a dialog that did appear would be
    // answered and counted, and the check for 0 would catch it.
    Run(sw::kCommandBatchBitmapIcons);
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], wxS("A selected SVG has unsaved changes. Save it or exclude it before exporting."));
}

// The expected path is options, review, Back, options, review, OK, which shows each of the two
// dialogs twice.
TEST_F(ExplorerBatchFrame, ReplaceColorsComesBackAfterBackThenCommitsAndReports)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ASSERT_NO_FATAL_FAILURE(OpenExplorer());
    // Three files are changed, and the fifth copy, which is not selected, serves as the control
    // that has to keep its bytes.
    const std::vector<fs::path> chosen(copies.begin(), copies.begin() + 3);
    const std::string untouched = ReadBytes(copies[4]);
    Select(chosen);
    // Only the addresses are compared later. Equal addresses mean that Back returned to the dialog
    // the user had already filled in, not to a fresh one.
    std::vector<wxDialog*> optionDialogs;
    int reviews = 0;
    Answer([&](wxDialog& dialog) {
        if (auto* options = dynamic_cast<sw::IconExplorerReplaceColorsDialog*>(&dialog)) {
            optionDialogs.push_back(&dialog);
            // Takes the place of the colour picker and hands back pure red, which is the #FF0000
            // looked for in the files afterwards. It is set on both passes, since the script runs
            // again when the options come back.
            options->GetReplacementButton()->chooser = [](wxWindow*, wxColour& colour, const wxString&) {
                colour = wxColour(255, 0, 0);
                return true;
            };
            ClickMiddle(options->GetReplacementButton());
            real_input::Drain();
            modal_test::KeepDialogShot(&dialog, wxS("explorer-replace-colors-options"));
            ClickMiddle(options->GetPreviewButton());
        } else if (dynamic_cast<sw::IconExplorerReplaceColorsReviewDialog*>(&dialog)) {
            ++reviews;
            modal_test::KeepDialogShot(&dialog, wxS("explorer-replace-colors-review"));
            // The counter was raised just above, so the first review presses Back and the second
            // one confirms.
            ClickMiddle(dialog.FindWindow(reviews == 1 ? wxID_BACKWARD : wxID_OK));
        } else {
            ADD_FAILURE() << "unexpected dialog " << dialog.GetTitle();
            dialog.EndModal(wxID_CANCEL);
        }
    });
    Run(sw::kCommandBatchReplaceColors);
    ASSERT_EQ(optionDialogs.size(), 2u);
    EXPECT_EQ(optionDialogs[0], optionDialogs[1]) << "Back must show the same options dialog";
    EXPECT_EQ(reviews, 2);
    EXPECT_TRUE(messages.empty());
    // All three chosen files count as changed; the second pass through the dialogs must not count
    // them twice.
    EXPECT_EQ(StatusText(), wxS(" 3 SVG files changed; 0 unchanged; 0 unsupported; 0 failed."));
    for (const fs::path& path : chosen) {
        const std::string text = ReadBytes(path);
        EXPECT_NE(text.find("#FF0000"), std::string::npos) << path << "\n" << text;
        EXPECT_EQ(RunTool("xmllint --noout '" + path.string() + "'"), 0) << path;
        // The rendered picture is overwritten for each file and never looked at. The exit status
        // alone says whether the result can still be drawn.
        EXPECT_EQ(RunTool("rsvg-convert -o '" + (root / "check.png").string() + "' '" + path.string() + "'"), 0)
            << path;
    }
    EXPECT_EQ(ReadBytes(copies[4]), untouched);
    // The rescan keeps the planned files selected.
    ASSERT_TRUE(real_input::PumpUntil([&] { return !Model().IsScanning(); }, 15000));
    EXPECT_EQ(Model().ResolveSelectedFileTargets().size(), 3u);
    EXPECT_FALSE(frame->Explorer().IsMutationRunning());
}

// Scales to 48 x 48, the size that AlphaMismatch walks over. If the conversion fails the image is
// invalid, which the caller has to check with IsOk before reading pixels.
wxImage RenderedBy(const fs::path& svg, const fs::path& png)
{
    if (RunTool("rsvg-convert -w 48 -h 48 -o '" + png.string() + "' '" + svg.string() + "'") != 0)
        return wxImage();
    return wxImage(wxString::FromUTF8(png.string()), wxBITMAP_TYPE_PNG);
}

// The share of the 48 x 48 pixels whose coverage (alpha) differs by more
// than a quarter.
double AlphaMismatch(const wxImage& a, const wxImage& b)
{
    // Both images must be 48 x 48 and have an alpha channel, since neither is checked here. Alpha
    // runs from 0 to 255, so a difference of 64 still counts as equal and 65 does not. This leaves
    // room for slightly different smoothing along edges.
    int differing = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (std::abs(int(a.GetAlpha(x, y)) - int(b.GetAlpha(x, y))) > 64)
                ++differing;
    // The divisor is a double, so the result is a share between 0 and 1. Against the limit of 0.02
    // used below, 46 of the 2304 pixels may differ (0.01997) and 47 may not (0.0204).
    return differing / (48.0 * 48.0);
}

// Rotate / Flip into copies: the review is the copies one, and each copy
// draws its source turned a quarter to the right while the source stays.
TEST_F(ExplorerBatchFrame, RotateFlipCopiesRenderTheSourceTurnedRight)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ASSERT_NO_FATAL_FAILURE(OpenExplorer());
    const std::vector<fs::path> chosen(copies.begin(), copies.begin() + 2);
    const std::string source = ReadBytes(chosen[0]);
    Select(chosen);
    const fs::path out = root / "rotated";
    fs::create_directories(out);
    wxString reviewTitle;
    Answer([&](wxDialog& dialog) {
        if (auto* options = dynamic_cast<sw::IconExplorerGeometryDialog*>(&dialog)) {
            sw::ExplorerBatchOutputSection& output = options->GetOutput();
            // SetSelection changes the control without sending an event. The choice event is
            // therefore built and sent by hand; otherwise the dialog would not learn that the
            // output now goes to copies.
            output.outputChoice->SetSelection(1);
            wxCommandEvent changed(wxEVT_CHOICE, output.outputChoice->GetId());
            changed.SetEventObject(output.outputChoice);
            changed.SetInt(1);
            output.outputChoice->GetEventHandler()->ProcessEvent(changed);
            real_input::Drain();
            // Typed after the choice event has been handled, because the folder belongs to the
            // output choice made above.
            TypeOver(output.folderText, out.string());
            real_input::Drain();
            modal_test::KeepDialogShot(&dialog, wxS("explorer-rotate-copies-options"));
            ClickMiddle(options->GetPreviewButton());
        } else if (auto* review = dynamic_cast<sw::IconExplorerMakeVersionsConfirmationDialog*>(&dialog)) {
            // The same review class serves the icon versions command too, so the title is kept to
            // prove that this is the Rotate / Flip review.
            reviewTitle = dialog.GetTitle();
            modal_test::KeepDialogShot(&dialog, wxS("explorer-rotate-copies-review"));
            EXPECT_TRUE(review->IsPreviewReady());
            ClickMiddle(review->GetConfirmButton());
        } else {
            ADD_FAILURE() << "unexpected dialog " << dialog.GetTitle();
            dialog.EndModal(wxID_CANCEL);
        }
    });
    Run(sw::kCommandBatchRotateFlip);
    EXPECT_EQ(reviewTitle, wxS("Confirm Rotate / Flip"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], wxS("Created 2 SVG copies. Source SVGs were not changed."));
    EXPECT_EQ(ReadBytes(chosen[0]), source);
    for (const fs::path& path : chosen) {
        // The copy takes the stem of its source plus a suffix: a-1.svg becomes
        // a-1-rotated-right.svg.
        const fs::path copy = out / (path.stem().string() + "-rotated-right.svg");
        ASSERT_TRUE(fs::is_regular_file(copy)) << copy;
        EXPECT_EQ(RunTool("xmllint --noout '" + copy.string() + "'"), 0) << copy;
        const wxImage original = RenderedBy(path, root / "original.png");
        const wxImage rotated = RenderedBy(copy, root / "rotated.png");
        ASSERT_TRUE(original.IsOk() && rotated.IsOk()) << copy;
        ASSERT_TRUE(original.HasAlpha() && rotated.HasAlpha());
        // True means clockwise. The source's own rendering, turned by the image library, is the
        // reference for the copy the command wrote.
        const wxImage turned = original.Rotate90(true);
        EXPECT_LT(AlphaMismatch(turned, rotated), 0.02) << copy;
        // Not a copy that merely kept the drawing (the icons are not
        // symmetric under a quarter turn).
        EXPECT_GT(AlphaMismatch(original, rotated), AlphaMismatch(turned, rotated)) << copy;
    }
}

// Three bases and two overlays make six copies, each reviewed with a
// preview the engine composes again.
TEST_F(ExplorerBatchFrame, BadgeOverlaysMakeOneCopyPerBaseAndOverlay)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ASSERT_NO_FATAL_FAILURE(OpenExplorer());
    // Bases are the first three copies. The other two are copied under new names as overlays, so
    // the bases and the overlays are different drawings.
    const std::vector<fs::path> bases(copies.begin(), copies.begin() + 3);
    Select(bases);
    const fs::path badges = root / "badges";
    fs::create_directories(badges);
    const fs::path star = badges / "star.svg";
    const fs::path dot = badges / "dot.svg";
    fs::copy_file(copies[3], star);
    fs::copy_file(copies[4], dot);
    const fs::path out = root / "badged";
    fs::create_directories(out);
    wxString planned;
    Answer([&](wxDialog& dialog) {
        if (auto* options = dynamic_cast<sw::IconExplorerOverlayDialog*>(&dialog)) {
            // Takes the place of the file chooser and returns both overlays at once, as if a
            // person had picked two files.
            options->overlayChooser = [&](wxWindow*, const wxString&, std::vector<wxString>& paths) {
                paths = {wxString::FromUTF8(star.string()), wxString::FromUTF8(dot.string())};
                return true;
            };
            ClickMiddle(options->GetAddButton());
            real_input::Drain();
            TypeOver(options->GetFolderText(), out.string());
            real_input::Drain();
            modal_test::KeepDialogShot(&dialog, wxS("explorer-overlay-options"));
            ClickMiddle(options->GetPreviewButton());
        } else if (auto* review = dynamic_cast<sw::IconExplorerOverlayConfirmationDialog*>(&dialog)) {
            planned = review->GetContentText();
            // The confirm button is waited for because it becomes available only with the
            // previews; on a timeout the note in the dialog is added to the failure.
            ASSERT_TRUE(real_input::PumpUntil([&] { return review->GetConfirmButton()->IsEnabled(); }))
                << review->GetPreviewNote()->GetLabel();
            modal_test::KeepDialogShot(&dialog, wxS("explorer-overlay-review"));
            ClickMiddle(review->GetConfirmButton());
        } else {
            ADD_FAILURE() << "unexpected dialog " << dialog.GetTitle();
            dialog.EndModal(wxID_CANCEL);
        }
    });
    Run(sw::kCommandBatchBadgeOverlays);
    // Every base is combined with every overlay, 3 * 2 = 6, and the plan has to say so before
    // anything is written.
    EXPECT_NE(planned.Find(wxS("Base icons: 3 (0 hidden)\nOverlays: 2\nOutput files: 6\n")), wxNOT_FOUND)
        << planned;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], wxS("Created 6 SVG copies. Source SVGs were not changed."));
    std::size_t made = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
        ++made;
        EXPECT_EQ(RunTool("xmllint --noout '" + entry.path().string() + "'"), 0) << entry.path();
    }
    EXPECT_EQ(made, 6u);
    // Names are made of the base stem and the overlay stem, so a-1.svg with star.svg gives
    // a-1-star.svg. The two checked names use different bases and different overlays.
    EXPECT_TRUE(fs::is_regular_file(out / "a-1-star.svg"));
    EXPECT_TRUE(fs::is_regular_file(out / "a-3-dot.svg"));
}

// Two sizes of their own reach the plan's description; Cancel in the
// confirmation leaves the file as it was. (The editor's size fields round a
// typed fraction to whole pixels themselves once they lose the focus.)
TEST_F(ExplorerBatchFrame, ResizeIconsPlansWholePixelsAndCancelTouchesNothing)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ASSERT_NO_FATAL_FAILURE(OpenExplorer());
    const std::string before = ReadBytes(copies[0]);
    Select({copies[0]});
    wxString summary;
    Answer([&](wxDialog& dialog) {
        if (auto* resize = dynamic_cast<sw::ResizeIconDialog*>(&dialog)) {
            // Two numbers of their own: the sizes may not follow each other.
            if (resize->GetKeepAspectRatio()->GetValue())
                ClickMiddle(resize->GetKeepAspectRatio());
            TypeOver(resize->GetWidthField(), "31");
            TypeOver(resize->GetHeightField(), "48");
            // Moves the focus out of the height field, as a person would before pressing OK. The
            // width field already lost it through the click into the height.
            real_input::Key("Tab");
            real_input::Drain();
            modal_test::KeepDialogShot(&dialog, wxS("explorer-resize-options"));
            ClickMiddle(dialog.FindWindow(wxID_OK));
        } else if (dynamic_cast<sw::IconExplorerBatchConfirmationDialog*>(&dialog)) {
            // The confirmation has no accessor for its text in use here, so the labels directly
            // inside the dialog are joined, one per line, and searched afterwards.
            for (const wxWindow* child : dialog.GetChildren())
                if (const auto* label = dynamic_cast<const wxStaticText*>(child))
                    summary += label->GetLabel() + wxS("\n");
            modal_test::KeepDialogShot(&dialog, wxS("explorer-resize-confirmation"));
            ClickMiddle(dialog.FindWindow(wxID_CANCEL));
        } else {
            ADD_FAILURE() << "unexpected dialog " << dialog.GetTitle();
            dialog.EndModal(wxID_CANCEL);
        }
    });
    Run(sw::kCommandBatchResizeIcons);
    EXPECT_NE(summary.Find(wxS("Size: 31 x 48 px\nContent: resize and center with scaled strokes\n\nSelected: 1 (0 "
                               "hidden)")),
              wxNOT_FOUND)
        << summary;
    EXPECT_EQ(ReadBytes(copies[0]), before);
    EXPECT_FALSE(frame->Explorer().IsMutationRunning());
}

// The pair of sides the dialog shows is the pair it plans and stores, and a
// text that is no whole number within the range (1e3, 12.5) is neither
// planned nor stored: the field shows its last number again.
TEST_F(ExplorerBatchFrame, ResizeIconsStoresAndPlansThePairItShows)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ASSERT_NO_FATAL_FAILURE(OpenExplorer());
    Select({copies[0]});
    // One run of the dialog. A null width or height leaves that field alone, and the stored pair
    // is compared with the fields as shown and with the settings.
    struct Case {
        const char* what;
        bool keepAspectRatio;
        const char* width;
        const char* height;  // null: left as it is
        const char* planned;
        std::vector<wxString> stored;
    };
    // In order: each run starts from what the one before stored. On the way
    // to 1e3 and 12.5 the fields held 1 and 12, which are not stored either.
    const Case cases[] = {
        {"a width with the ratio kept", true, "30", nullptr, "Size: 30 x 30 px", {wxS("30"), wxS("30")}},
        {"two sides of their own", false, "40", "64", "Size: 40 x 64 px", {wxS("40"), wxS("64")}},
        {"an exponent", false, "1e3", nullptr, "Size: 40 x 64 px", {wxS("40"), wxS("64")}},
        {"a fraction", false, nullptr, "12.5", "Size: 40 x 64 px", {wxS("40"), wxS("64")}},
        {"a fraction with the ratio kept", true, "12.5", nullptr, "Size: 40 x 64 px", {wxS("40"), wxS("64")}},
    };
    // Traced through: 30 with the ratio kept gives 30 x 30, then 40 and 64 are entered separately.
    // The three remaining rows type a text that is refused and must all end at 40 x 64. In the
    // last one the height must not follow the 12 that stood in the width for a moment.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that they start empty. A summary carried over from the
        // second case would already contain "Size: 40 x 64 px" and let the later cases pass
        // unseen.
        wxString summary;
        wxString shownWidth;
        wxString shownHeight;
        Answer([&](wxDialog& dialog) {
            if (auto* resize = dynamic_cast<sw::ResizeIconDialog*>(&dialog)) {
                // Clicks only if the box differs from what the case wants, since its state may
                // come from the run before.
                if (resize->GetKeepAspectRatio()->GetValue() != c.keepAspectRatio)
                    ClickMiddle(resize->GetKeepAspectRatio());
                if (c.width) {
                    TypeOver(resize->GetWidthField(), c.width);
                    real_input::Key("Tab");
                }
                if (c.height) {
                    TypeOver(resize->GetHeightField(), c.height);
                    real_input::Key("Tab");
                }
                real_input::Drain();
                // Read after the Tab and before OK, so this is the text the user sees at the
                // moment of confirming.
                shownWidth = resize->GetWidthField()->GetTextValue();
                shownHeight = resize->GetHeightField()->GetTextValue();
                ClickMiddle(dialog.FindWindow(wxID_OK));
            } else if (dynamic_cast<sw::IconExplorerBatchConfirmationDialog*>(&dialog)) {
                for (const wxWindow* child : dialog.GetChildren())
                    if (const auto* label = dynamic_cast<const wxStaticText*>(child))
                        summary += label->GetLabel() + wxS("\n");
                // Cancelling keeps the icon as it is for the next case. The sides are expected in
                // the settings all the same, so they are stored without waiting for the batch to
                // be confirmed.
                ClickMiddle(dialog.FindWindow(wxID_CANCEL));
            } else {
                ADD_FAILURE() << "unexpected dialog " << dialog.GetTitle();
                dialog.EndModal(wxID_CANCEL);
            }
        });
        Run(sw::kCommandBatchResizeIcons);
        EXPECT_NE(summary.Find(wxString::FromUTF8(c.planned)), wxNOT_FOUND) << summary;
        EXPECT_EQ(std::vector<wxString>({shownWidth, shownHeight}), c.stored);
        // Read back through a new settings object, with an empty list as the default, so that a
        // missing entry fails the comparison.
        EXPECT_EQ(sw::ExplorerBatchSettings("resize-icons").Store().GetStringList("dimensions", {}), c.stored);
    }
}

// A log target that shows what it holds when it is flushed, as the
// window's own does with a message box, noting whether an options dialog
// was open then.
class ShowingLog final : public wxLog {
public:
    // Messages logged since the last flush. They move to the other list when flushed, and the time
    // of that move is what the test is about.
    std::vector<wxString> held;
    std::vector<std::pair<wxString, bool>> shown;  // message, a dialog was open

    void Flush() override
    {
        // Looks through all top-level windows for a dialog in its modal loop. The answer is taken
        // once and applies to every message of this flush.
        bool open = false;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                open = true;
        for (const wxString& message : held)
            shown.emplace_back(message, open);
        // Emptied so that the next flush does not report the same messages again with a different
        // state.
        held.clear();
        wxLog::Flush();
    }

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& message) override { held.push_back(message); }
};

// A setting that cannot be saved is told once the dialog has closed, not by
// a box that comes up while the fields are typed into and takes the keys.
TEST_F(ExplorerBatchFrame, ASettingThatCannotBeSavedIsToldAfterTheDialog)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ASSERT_NO_FATAL_FAILURE(OpenExplorer());
    Select({copies[0]});
    // The settings folder lies under a file: every write fails.
    std::ofstream(root / "blocker") << "x";
    ::setenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY", (root / "blocker" / "settings").c_str(), 1);
    // The active target is a plain pointer and SetActiveTarget hands back the previous one without
    // deleting it. The test therefore owns this object and has to restore the old target before
    // deleting it.
    auto* log = new ShowingLog;
    wxLog* previous = wxLog::SetActiveTarget(log);
    wxString shownWidth;
    wxString shownHeight;
    Answer([&](wxDialog& dialog) {
        if (auto* resize = dynamic_cast<sw::ResizeIconDialog*>(&dialog)) {
            if (resize->GetKeepAspectRatio()->GetValue())
                ClickMiddle(resize->GetKeepAspectRatio());
            // Each step ends with the idle turn the dialog's event loop
            // takes, where the window shows what was logged.
            TypeOver(resize->GetWidthField(), "40");
            real_input::Key("Tab");
            real_input::Drain();
            wxTheApp->ProcessIdle();
            TypeOver(resize->GetHeightField(), "56");
            real_input::Key("Tab");
            real_input::Drain();
            wxTheApp->ProcessIdle();
            shownWidth = resize->GetWidthField()->GetTextValue();
            shownHeight = resize->GetHeightField()->GetTextValue();
        }
        // Ends whichever dialog came up, so the run stops at the options and no batch is planned.
        dialog.EndModal(wxID_CANCEL);
    });
    Run(sw::kCommandBatchResizeIcons);
    real_input::Drain();
    // Shows what is still held now that the dialog has closed. It has to happen before the old
    // target returns, or those messages would stay in the held list.
    wxLog::FlushActive();
    wxLog::SetActiveTarget(previous);
    // Every key reached its field.
    EXPECT_EQ(shownWidth, wxS("40"));
    EXPECT_EQ(shownHeight, wxS("56"));
    // Guards the access to the first entry below, and also makes sure that the failure to save was
    // reported at all.
    ASSERT_FALSE(log->shown.empty());
    EXPECT_NE(log->shown.front().first.Find(wxS("could not be saved")), wxNOT_FOUND) << log->shown.front().first;
    for (const auto& [message, open] : log->shown)
        EXPECT_FALSE(open) << "shown over the open dialog: " << message;
    delete log;
}

// A selection the engine refuses whole: its last finding, in a message box
// titled "Batch Operation", before any dialog.
TEST_F(ExplorerBatchFrame, ASelectionWithNothingEligibleNamesTheEnginesReason)
{
    const fs::path large = icons / "large.svg";
    std::ofstream(large) << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    // Extends the small file to 17 MiB, which is 17,825,792 bytes, without writing that much text.
    // It is done before the window opens, so the first scan already lists the file.
    fs::resize_file(large, 17u * 1024 * 1024);
    ASSERT_NO_FATAL_FAILURE(OpenExplorer());
    Select({large});
    std::vector<wxString> captions;
    // Built by hand instead of through Answer, because the caption is checked here and no dialog
    // may appear.
    sw::ExplorerBatchController::Interaction interaction;
    interaction.showModal = [&](wxDialog& dialog) {
        ADD_FAILURE() << "unexpected dialog " << dialog.GetTitle();
        return static_cast<int>(wxID_CANCEL);
    };
    interaction.message = [&](const wxString& message, long, const wxString& caption) {
        messages.push_back(message);
        captions.push_back(caption);
    };
    frame->ExplorerBatches().SetInteraction(interaction);
    Run(sw::kCommandBatchAdjustColors);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(captions[0], wxS("Batch Operation"));
    EXPECT_TRUE(messages[0].StartsWith(wxS("No eligible SVG files were selected"))) << messages[0];
    EXPECT_FALSE(frame->Explorer().IsMutationRunning());
}

// Hot and Dark Theme versions: the review shows one column per kind, one
// file per kind is written and the inputs stay selected.
TEST_F(ExplorerBatchFrame, IconVersionsWriteOneFilePerKind)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ASSERT_NO_FATAL_FAILURE(OpenExplorer());
    const std::vector<fs::path> chosen(copies.begin(), copies.begin() + 2);
    Select(chosen);
    const fs::path out = root / "versions";
    fs::create_directories(out);
    std::vector<wxString> columns;
    Answer([&](wxDialog& dialog) {
        if (auto* options = dynamic_cast<sw::IconExplorerMakeVersionsDialog*>(&dialog)) {
            // The first version is ticked from the start, so clicking the third box adds a second
            // kind and does not replace the first.
            EXPECT_TRUE(options->GetVersionCheck(0)->GetValue());
            ClickMiddle(options->GetVersionCheck(2));
            TypeOver(options->GetFolderText(), out.string());
            real_input::Drain();
            ClickMiddle(dialog.FindWindow(wxID_OK));
        } else if (auto* review = dynamic_cast<sw::IconExplorerMakeVersionsConfirmationDialog*>(&dialog)) {
            // Copied out while the review is open. The original comes first, followed by one
            // caption per chosen kind.
            columns.assign(review->GetPreviewCaptions().begin(), review->GetPreviewCaptions().end());
            modal_test::KeepDialogShot(&dialog, wxS("explorer-versions-review"));
            ClickMiddle(review->GetConfirmButton());
        } else {
            ADD_FAILURE() << "unexpected dialog " << dialog.GetTitle();
            dialog.EndModal(wxID_CANCEL);
        }
    });
    Run(sw::kCommandBatchIconVersions);
    EXPECT_EQ(columns, (std::vector<wxString>{wxS("Original"), wxS("Hot"), wxS("Dark Theme")}));
    ASSERT_EQ(messages.size(), 1u);
    // Two icons in two kinds make four files.
    EXPECT_EQ(messages[0], wxS("Created 4 SVG versions. Source SVGs were not changed."));
    for (const fs::path& path : chosen)
        for (const char* suffix : {"-hot", "-dark"}) {
            const fs::path version = out / (path.stem().string() + suffix + ".svg");
            ASSERT_TRUE(fs::is_regular_file(version)) << version;
            EXPECT_EQ(RunTool("xmllint --noout '" + version.string() + "'"), 0) << version;
            // This set paints with currentColor only, which a version keeps.
            EXPECT_EQ(RunTool("rsvg-convert -o '" + (root / "check.png").string() + "' '" + version.string() + "'"),
                      0)
                << version;
        }
    ASSERT_TRUE(real_input::PumpUntil([&] { return !Model().IsScanning(); }, 15000));
    // The selection still names the two inputs and has not moved to the files just written.
    EXPECT_EQ(Model().ResolveSelectedFileTargets().size(), 2u);
}

// Cancel pressed in the planning progress window: the run ends with the
// status text and no file is touched.
TEST_F(ExplorerBatchFrame, CancellingThePlanTouchesNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenExplorer());
    std::vector<std::string> before;
    for (const fs::path& copy : copies)
        before.push_back(ReadBytes(copy));
    Select(copies);
    // Lets the hook press the button a single time, and shows afterwards that the press took
    // place.
    bool cancelPressed = false;
    sw::ExplorerBatchController::Interaction interaction;
    interaction.showModal = [&](wxDialog& dialog) {
        // The options: the first offer of the dialog, as a person pressing
        // Preview at once would take it.
        if (dynamic_cast<sw::IconExplorerAdjustColorsDialog*>(&dialog)) {
            // Queued before ShowModal and delivered by the modal loop, because EndModal has an
            // effect only while that loop runs. The reference stays valid, as the dialog outlives
            // its own loop.
            dialog.CallAfter([&dialog] { dialog.EndModal(wxID_OK); });
            return dialog.ShowModal();
        }
        ADD_FAILURE() << "unexpected dialog " << dialog.GetTitle();
        // The cast gives both return statements the type int, which the lambda needs to have one
        // deduced return type.
        return static_cast<int>(wxID_CANCEL);
    };
    interaction.message = [&](const wxString& message, long, const wxString&) { messages.push_back(message); };
    // Called with the text of the progress window. Other phases are passed over, so the cancel
    // falls into the planning, before anything is committed.
    interaction.progressShown = [&](const wxString& message) {
        if (message != wxS("Preparing batch operation...") || cancelPressed)
            return;
        auto* progress = modal_test::FindShownDialog<IconExplorerBatchProgressDialog>();
        ASSERT_NE(progress, nullptr);
        // The click as the window's update would deliver it: the planning
        // of five small icons ends before another update would come.
        wxCommandEvent press(wxEVT_BUTTON, progress->GetCancelButton()->GetId());
        press.SetEventObject(progress->GetCancelButton());
        progress->GetCancelButton()->GetEventHandler()->ProcessEvent(press);
        cancelPressed = true;
    };
    frame->ExplorerBatches().SetInteraction(interaction);
    Run(sw::kCommandBatchAdjustColors);
    // Without this check the test could pass on a run in which the hook never reached the button.
    EXPECT_TRUE(cancelPressed);
    // A cancel is reported in the status bar alone, not in a message box.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(StatusText(), wxS(" Batch operation cancelled."));
    for (std::size_t i = 0; i < copies.size(); ++i)
        EXPECT_EQ(ReadBytes(copies[i]), before[i]) << copies[i];
    EXPECT_FALSE(frame->Explorer().IsMutationRunning());
}

}  // namespace explorer_batch_test
