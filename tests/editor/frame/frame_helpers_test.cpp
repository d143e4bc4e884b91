// The main window's small rules: workspace tickets and plans, window titles,
// version and zoom texts, recent-file labels, the Explorer preview's limits
// and the file manager started by argument vector.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>

#include <wx/app.h>
#include <wx/menu.h>

#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "editor/controllers/explorer/ExplorerPreviewController.h"
#include "editor/controllers/window/CentralWorkspace.h"
#include "editor/controllers/window/FileManagerFolder.h"
#include "editor/frame/MainFrame.h"
#include "editor/frame/ProgramVersion.h"
#include "editor/canvas/ZoomText.h"
#include "editor/controllers/window/qvFriendlyFileHistory.h"
#include "frame_wx_app.h"
#include "svg/document/ElementCopy.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Property.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace {

namespace fs = std::filesystem;
using sw::detail::CentralWorkspaceTransitionState;

// One shared state runs through the whole test, and each plan is checked against tickets issued
// before it, so the order of the calls is part of what is tested.
TEST(CentralWorkspaceTest, PlansIssueTicketsThatServeOnlyTheNewestActivation)
{
    // The plans are given shared ownership of the state, because their tickets are asked again
    // later, after the state has moved on.
    auto state = std::make_shared<CentralWorkspaceTransitionState>();
    const sw::CentralWorkspaceTransitionPlan first = sw::PlanCentralWorkspaceTransition(state, 0, 7);
    ASSERT_EQ(first.Count(), 4u);
    // A full plan holds the steps 0, 1, 2 and 3 in that order, so each step's value equals its
    // index.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(first.Step(i), static_cast<int>(i));
    EXPECT_EQ(first.ticket.ViewportMode(), 7);
    EXPECT_TRUE(first.ticket.IsCurrent());

    const sw::CentralWorkspaceTransitionPlan second = sw::PlanCentralWorkspaceTransition(state, 1, 0);
    EXPECT_TRUE(second.ticket.IsCurrent());
    EXPECT_FALSE(first.ticket.IsCurrent()) << "only the newest activation's viewport request runs";

    // Reason 2 gives a shorter plan of two steps. Its own ticket is never current, and it must not
    // push out the ticket of the activation before it.
    const sw::CentralWorkspaceTransitionPlan plain = sw::PlanCentralWorkspaceTransition(state, 2, 0);
    EXPECT_EQ(plain.Count(), 2u);
    EXPECT_FALSE(plain.ticket.IsCurrent());
    EXPECT_TRUE(second.ticket.IsCurrent()) << "reason 2 keeps the counter and generation";

    // Reason 3 plans nothing, so it must not use up a counter value either; the value is kept here
    // to compare after the call.
    const std::uint64_t counter = state->transitionCounter;
    EXPECT_EQ(sw::PlanCentralWorkspaceTransition(state, 3, 0).Count(), 0u);
    EXPECT_EQ(state->transitionCounter, counter);

    // Closing overrides everything else: reason 0, which gave four steps at the start, now gives
    // none, and the second ticket, current until here, stops being so.
    state->closed = true;
    EXPECT_EQ(sw::PlanCentralWorkspaceTransition(state, 0, 0).Count(), 0u);
    EXPECT_FALSE(second.ticket.IsCurrent()) << "no ticket is current after teardown";
    // A ticket that no plan issued answers no as well, so a default-made one can be asked without
    // a check first.
    EXPECT_FALSE(sw::CentralWorkspaceTransitionTicket().IsCurrent());
}

TEST(CentralWorkspaceTest, CounterSkipsZeroAndPlansRefuseAFifthStep)
{
    // Adding one to the largest 64-bit value wraps to 0, and 0 is passed over, so the next counter
    // value is 1.
    std::uint64_t counter = std::numeric_limits<std::uint64_t>::max();
    sw::IncrementTransitionCounter(counter);
    EXPECT_EQ(counter, 1u);

    // A plan made by hand starts empty and has room for four steps; the fifth is refused with an
    // exception instead of being dropped silently.
    sw::CentralWorkspaceTransitionPlan plan;
    for (int i = 0; i < 4; ++i)
        plan.Append(i);
    EXPECT_THROW(plan.Append(0), std::logic_error);
}

TEST(CentralWorkspaceTest, TitlesAndExplorerFolderTitles)
{
    // A state left at its defaults stands for the editor; only the other one is switched to the
    // Explorer workspace.
    CentralWorkspaceTransitionState editor;
    CentralWorkspaceTransitionState explorer;
    explorer.current = sw::kWorkspaceExplorer;
    const wxString format = wxS("Folder \"%s\"");
    const wxString name = wxS("Quorvel Shapewright");
    // In the editor the folder name plays no part, although one is passed here; the star marks
    // unsaved changes.
    EXPECT_EQ(sw::ComposeWindowTitle(editor, name, wxS("icon.svg"), true, wxS("Icons"), format),
              wxS("Quorvel Shapewright - icon.svg*"));
    EXPECT_EQ(sw::ComposeWindowTitle(editor, name, wxS("icon.svg"), false, wxString(), format),
              wxS("Quorvel Shapewright - icon.svg"));
    // Without a file name the dash goes too, but the star stays and follows the program's name
    // directly.
    EXPECT_EQ(sw::ComposeWindowTitle(editor, name, wxString(), true, wxString(), format), wxS("Quorvel Shapewright*"));
    // In the Explorer the file name and the unsaved mark are both ignored: the title is the folder
    // put into the format, or the bare program name when there is no folder.
    EXPECT_EQ(sw::ComposeWindowTitle(explorer, name, wxS("icon.svg"), true, wxS("Icons"), format),
              wxS("Quorvel Shapewright - Folder \"Icons\""));
    EXPECT_EQ(sw::ComposeWindowTitle(explorer, name, wxS("icon.svg"), true, wxString(), format), name);

    // Trailing slashes are dropped and dot parts resolved before the last part is taken:
    // /home/u/./a/../Icons becomes /home/u/Icons and gives Icons. A path of slashes alone has no
    // last part and is shown as it stands, and an empty path gives an empty title.
    const struct {
        const char* path;
        const char* title;
    } folders[] = {{"/home/u/Icons/", "Icons"},
                   {"/home/u/Icons", "Icons"},
                   {"/home/u/Icons//", "Icons"},
                   {"/", "/"},
                   {"//", "//"},
                   {"/home/u/./a/../Icons", "Icons"},
                   {"", ""}};
    for (const auto& folder : folders)
        EXPECT_EQ(sw::ExplorerFolderTitle(wxString::FromUTF8(folder.path)).utf8_string(), folder.title) << folder.path;
    // A folder named by bytes that are not UTF-8 shows its name, each such
    // byte marked, rather than an empty title.
    EXPECT_EQ(sw::ExplorerFolderTitle(sw::PathBytesToWx("/home/u/Ic\xffons")), wxString::FromUTF8("Ic\xef\xbf\xbdons"));
    // These four bytes form a well-formed UTF-8 sequence, so the name must come through unchanged,
    // unlike the lone byte above.
    EXPECT_EQ(sw::ExplorerFolderTitle(sw::PathBytesToWx("/home/u/\xf4\x80\x83\xbf/")),
              wxString::FromUTF8("\xf4\x80\x83\xbf"));
}

TEST(FrameTextsTest, VersionsAndZoomPercentages)
{
    // The part after the dot is compared as a whole number, not as a decimal fraction: 2.3 means
    // minor 3 and is older than 2.30. A missing minor counts as 0, as in "2." against 2.0, and
    // text without a number compares as equal, so it reads neither as older nor as newer.
    const struct {
        const char* text;
        int major, minor, result;
    } versions[] = {{"2.3", 2, 30, -1}, {"2.30", 2, 30, 0}, {"2.31", 2, 30, 1}, {"3", 2, 30, 1},
                    {"beta", 2, 30, 0}, {"2.", 2, 0, 0},    {"1.99", 2, 0, -1}};
    for (const auto& version : versions)
        EXPECT_EQ(sw::CompareVersion(wxString::FromUTF8(version.text), version.major, version.minor), version.result)
            << version.text;
    // The minor number is padded to two digits, so 5 is written 05 and cannot be mistaken for 50.
    EXPECT_EQ(sw::FormatVersion(2, 5), wxS("2.05"));
    EXPECT_EQ(sw::FormatVersion(2, 30), wxS("2.30"));
    EXPECT_EQ(sw::FormatZoomPercent(1.0f), wxS("100%"));
    // 0.125 is exact in binary, so this is a true half: 12.5 must round up to 13, where rounding
    // halves to even would give 12.
    EXPECT_EQ(sw::FormatZoomPercent(0.125f), wxS("13%"));
    EXPECT_EQ(sw::FormatZoomPercent(21.0f), wxS("2100%"));
}

TEST(RecentFilesTest, LabelsShowNamesWithoutMnemonicsAndKeepTwentyEntries)
{
    qvFriendlyFileHistory history;
    wxMenu menu;
    // The menu is attached before any file is added, so its items are made and relabelled as the
    // history grows. The newest file comes first, so one.svg, added last, gets the first item.
    history.UseMenu(&menu);
    history.AddFileToHistory(wxS("/home/u/other/A&B.svg"));
    history.AddFileToHistory(wxS("/home/u/icons/two.svg"));
    history.AddFileToHistory(wxS("/home/u/icons/one.svg"));
    // U+202A is the left-to-right embedding character. It cannot be seen in a label, so the
    // expected texts spell it out.
    const wxString ltr(wxUniChar(0x202A));
    // Entries in more than one folder: every entry shows its folder, the
    // first as the others.
    EXPECT_EQ(menu.FindItem(5051)->GetItemLabel(), wxS("&1 ") + ltr + wxS("/home/u/icons/one.svg"));
    EXPECT_EQ(menu.FindItem(5052)->GetItemLabel(), wxS("&2 ") + ltr + wxS("/home/u/icons/two.svg"));
    // The ampersand in the file name is doubled, because a single one in a menu label would mark
    // the next letter as its mnemonic.
    EXPECT_EQ(menu.FindItem(5053)->GetItemLabel(), wxS("&3 ") + ltr + wxS("/home/u/other/A&&B.svg"));
    // The shown text has one ampersand and no mnemonic from the path.
    EXPECT_EQ(wxMenuItem::GetLabelText(menu.FindItem(5053)->GetItemLabel()),
              wxS("3 ") + ltr + wxS("/home/u/other/A&B.svg"));

    // Twenty-five new files overflow the limit of twenty: f0 to f4 and the three earlier entries
    // fall out. What remains lies in /tmp alone, which is what switches the labels to bare names.
    for (int i = 0; i < 25; ++i)
        history.AddFileToHistory(wxString::Format(wxS("/tmp/f%d.svg"), i));
    EXPECT_EQ(history.GetCount(), 20u);
    EXPECT_EQ(history.GetHistoryFile(0), wxS("/tmp/f24.svg"));
    // All in one folder: names alone, the first as the others.
    EXPECT_EQ(menu.FindItem(5051)->GetItemLabel(), wxS("&1 ") + ltr + wxS("f24.svg"));
    // The twentieth item has the id 5051 + 19 = 5070 and shows f24 less 19 steps, which is f5.
    EXPECT_EQ(menu.FindItem(5070)->GetItemLabel(), wxS("&20 ") + ltr + wxS("f5.svg"));
    // The menu is declared after the history and so is destroyed first; detaching it keeps the
    // history from holding a pointer to a menu that is gone.
    history.RemoveMenu(&menu);
}

// The file manager is started by argument vector: a stand-in "xdg-open" on
// PATH records the words it was given.
TEST(OpenFolderTest, StartsTheFileManagerWithTheFolderAsOneArgument)
{
    const fs::path scratch = fs::temp_directory_path() / "sw-open-folder";
    // Leftovers of an earlier run must go, above all an old record, which would end the wait below
    // before the script has run.
    fs::remove_all(scratch);
    fs::create_directories(scratch / "bin");
    const fs::path record = scratch / "words.txt";
    {
        // The block closes the stream before the script is started: the text must be on disk, and
        // Linux refuses to execute a file that is still open for writing.
        std::ofstream script(scratch / "bin" / "xdg-open");
        // Each argument goes on a line of its own, so a folder split into words would show as
        // extra lines. The record is written under another name and then renamed, so the waiting
        // test never reads half of it.
        script << "#!/bin/sh\nfor w in \"$@\"; do printf '%s\\n' \"$w\"; done > '" << record.string() << ".tmp'\n"
               << "mv '" << record.string() << ".tmp' '" << record.string() << "'\n";
    }
    ::chmod((scratch / "bin" / "xdg-open").c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", ((scratch / "bin").string() + ":" + oldPath).c_str(), 1);

    // The name holds a space, a semicolon, quotes and a command substitution. If a shell ever read
    // it, it would be split into words, or touch would leave a file called injected in the current
    // folder.
    const fs::path folder = scratch / "My Icons; $(touch injected) \"x\"";
    // This call has to come first, since the next one creates the folder and it would no longer be
    // missing.
    EXPECT_FALSE(sw::OpenFolderInExplorer(wxString::FromUTF8(folder.string()), false)) << "missing, not created";
    EXPECT_TRUE(sw::OpenFolderInExplorer(wxString::FromUTF8(folder.string()), true));
    EXPECT_TRUE(fs::is_directory(folder));
    // The script runs in a process of its own, so its record may come after the call has returned;
    // the wait lasts at most 200 times 10 ms, or 2 seconds.
    for (int i = 0; i < 200 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::setenv("PATH", oldPath.c_str(), 1);
    std::ifstream in(record);
    std::stringstream words;
    words << in.rdbuf();
    EXPECT_EQ(words.str(), folder.string() + "\n");
    EXPECT_FALSE(fs::exists(fs::current_path() / "injected"));
    fs::remove_all(scratch);
}

// The Explorer's list: one entry whose file is the preview's input.
class OneEntryModel : public sw::ExplorerPreviewModel {
public:
    explicit OneEntryModel(sw::ExplorerPreviewEntry entry) : m_entry(std::move(entry)) {}
    // Revision and generation are fixed numbers, so nothing this model reports hints at a changed
    // list between two calls.
    std::uint64_t Revision() const override { return 3; }
    std::uint64_t Generation() const override { return 9; }
    std::optional<sw::ExplorerPreviewEntry> FindEntry(const sw::ExplorerPreviewEntry& selection) const override
    {
        // Key and name must both match, and the name with its case. The path in the selection is
        // not compared, so a caller may leave it empty and gets it from the entry returned.
        if (selection.key == m_entry.key && selection.name == m_entry.name)
            return m_entry;
        return std::nullopt;
    }

private:
    sw::ExplorerPreviewEntry m_entry;
};

TEST(ExplorerPreviewTest, FilesOutsideTheLoadersLimitsShowTheFailedState)
{
    const fs::path folder = fs::temp_directory_path() / "sw-explorer-preview";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // before its path is handed back.
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).string();
    };
    std::string nested;
    // A million groups are opened and none is closed. At about 3 MB the text is a third of the
    // size of big.svg below, and it must end in the failed state rather than exhaust the stack.
    nested.reserve(8'000'000);
    nested += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">";
    for (int i = 0; i < 1'000'000; ++i)
        nested += "<g>";
    // A shown file reports whole pixels with no side at zero: 23.5 by 0.4 gives 24 by 1. The
    // refused ones report 0 by 0. The text of big.svg is well formed, and only its 9 MiB of spaces
    // set it apart.
    const struct {
        const char* name;
        std::string bytes;
        bool shown;
        int width, height;
    } cases[] = {
        {"good.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"23.5\" height=\"0.4\"/>", true, 24, 1},
        {"empty.svg", "", false, 0, 0},
        {"one.svg", "<", false, 0, 0},
        {"big.svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">" + std::string(9u * 1024u * 1024u, ' ') +
             "</svg>",
         false, 0, 0},
        {"nested.svg", nested, false, 0, 0},
        {"nan.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"NaN\" height=\"8\"/>", false, 0, 0},
    };
    sw::MainFrameOptions options;
    options.newDocumentAtStartup = false;
    auto* frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    // One window serves all the cases and the good file comes first, so every refused file after
    // it must also clear the size and state left behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sw::ExplorerPreviewEntry entry{std::string("key-") + c.name, write(c.name, c.bytes), c.name};
        const OneEntryModel model(entry);
        // The selection carries an empty path, so the preview has to load from the entry the model
        // finds.
        EXPECT_EQ(frame->ExplorerPreview().Load(model, {entry.key, std::string(), entry.name}), c.shown);
        EXPECT_EQ(frame->ExplorerPreview().State(),
                  c.shown ? sw::ExplorerPreviewState::Shown : sw::ExplorerPreviewState::Failed);
        EXPECT_EQ(frame->ExplorerPreview().Size(), wxSize(c.width, c.height));
    }
    // A selection the list no longer has clears the preview.
    const OneEntryModel model({"key", write("x.svg", "<svg/>"), "x.svg"});
    EXPECT_FALSE(frame->ExplorerPreview().Load(model, {"key", std::string(), "X.svg"}));
    // The state before this was Failed, from the last case. A selection that is not found must end
    // in None, which is not the same as a file that could not be shown.
    EXPECT_EQ(frame->ExplorerPreview().State(), sw::ExplorerPreviewState::None);
    frame->Destroy();
    // Destroying a top-level window only queues it for deletion; yielding lets pending events run
    // before its files are removed.
    wxYield();
    fs::remove_all(folder);
}

TEST(PreviewRendererTest, PreviewsFitIn256AndShowCurrentColorOnTheirBackground)
{
    const fs::path folder = fs::temp_directory_path() / "sw-preview-render";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The longer side is scaled down to 256: 512 by 128 is halved to 256 by 64. Smaller icons keep
    // their size with fractions cut off, so 20.9 gives 20, but no side falls below 1, so 0.4 gives
    // 1.
    const struct {
        const char* size;
        wxSize expected;
    } cases[] = {{"width=\"512\" height=\"128\" viewBox=\"0 0 512 128\"", {256, 64}},
                 {"width=\"0.4\" height=\"10\" viewBox=\"0 0 0.4 10\"", {1, 10}},
                 {"width=\"20.9\" height=\"30\" viewBox=\"0 0 20.9 30\"", {20, 30}}};
    for (const bool dark : {true, false}) {
        sw::Settings settings;
        settings.previewPanelDarkBackground = dark;
        // The settings are shared by the whole process, so they are set before the window is made
        // and put back to the defaults at the end.
        sw::SetCurrentSettings(settings);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.size);
            const fs::path icon = folder / "icon.svg";
            // The square of 600 is larger than every view box in the table, so the pixel read at
            // the corner is sure to show currentColor.
            std::ofstream(icon) << "<svg xmlns=\"http://www.w3.org/2000/svg\" " << c.size
                                << "><rect width=\"600\" height=\"600\" fill=\"currentColor\"/></svg>";
            sw::MainFrameOptions options;
            options.startupFile = wxString::FromUTF8(icon.string());
            auto* frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
            // The startup file need not be open when the constructor returns, so events are run
            // until the document appears, for twenty rounds at most.
            for (int i = 0; i < 20 && !frame->ActiveDocument(); ++i)
                wxYield();
            ASSERT_NE(frame->ActiveDocument(), nullptr);
            // Read before the rendering, as drawing in the preview's own colour must leave the
            // icon's root element as it was.
            const std::string colour = frame->ActiveDocument()->GetElementModel()->rootElement()->getAttribute("color");
            const wxBitmap preview = frame->ExplorerPreview().RenderBitmap();
            ASSERT_TRUE(preview.IsOk());
            EXPECT_EQ(preview.GetSize(), c.expected);
            const wxImage image = preview.ConvertToImage();
            const unsigned char expected = dark ? 255 : 0;
            EXPECT_EQ(image.GetRed(0, 0), expected);
            EXPECT_EQ(frame->ActiveDocument()->GetElementModel()->rootElement()->getAttribute("color"), colour)
                << "the colour comes back after rendering";
            // With a size given, the picture takes exactly that size, even where it does not match
            // the icon's proportions.
            EXPECT_EQ(frame->ExplorerPreview().RenderBitmapAtSize(40, 12).GetSize(), wxSize(40, 12));
            frame->Destroy();
            wxYield();
        }
    }
    sw::SetCurrentSettings(sw::Settings());
    fs::remove_all(folder);
}

// The pane keeps what it drew while nothing changed; an edit of the icon or
// another background must still give a new picture.
TEST(PreviewRendererTest, PicturesFollowEditsAndTheBackground)
{
    const fs::path folder = fs::temp_directory_path() / "sw-preview-follow";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path icon = folder / "icon.svg";
    // The strip is drawn after the square and covers row 0. So (4, 4) shows the square's fill and
    // (4, 0) shows currentColor, and the two can be checked apart.
    std::ofstream(icon) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\" viewBox=\"0 0 8 8\">"
                           "<rect id=\"r\" width=\"8\" height=\"8\" fill=\"#ff0000\"/>"
                           "<rect width=\"8\" height=\"1\" fill=\"currentColor\"/></svg>";
    sw::Settings settings;
    settings.previewPanelDarkBackground = false;
    sw::SetCurrentSettings(settings);
    sw::MainFrameOptions options;
    options.startupFile = wxString::FromUTF8(icon.string());
    auto* frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    for (int i = 0; i < 20 && !frame->ActiveDocument(); ++i)
        wxYield();
    ASSERT_NE(frame->ActiveDocument(), nullptr);
    // Every call asks for the picture anew, so a kept picture that should have been replaced would
    // show here.
    const auto pixel = [&](int x, int y) {
        const wxImage image = frame->ExplorerPreview().RenderBitmap().ConvertToImage();
        return std::array<int, 3>{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
    };
    EXPECT_EQ(pixel(4, 4), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pixel(4, 4), (std::array<int, 3>{255, 0, 0})) << "asked again unchanged";
    EXPECT_EQ(pixel(4, 0), (std::array<int, 3>{0, 0, 0}));

    wxlunasvg::Document* model = frame->ActiveDocument()->GetElementModel();
    // The fill is set straight on the element tree and no call here tells the preview about it; it
    // has to find out by itself that its picture is old.
    model->rootElement()->findElementById("r")->setAttribute(wxlunasvg::kSpecificityProgram,
                                                              wxlunasvg::PropertyID::Fill, "#00ff00");
    model->updateLayout();
    EXPECT_EQ(pixel(4, 4), (std::array<int, 3>{0, 255, 0})) << "after an edit";
    // At twice the size, (8, 8) is the same spot of the icon as (4, 4) before.
    EXPECT_EQ(frame->ExplorerPreview().RenderBitmapAtSize(16, 16).ConvertToImage().GetGreen(8, 8), 255);

    // Only the setting changes now and the icon does not, so a picture kept for the tree alone
    // would still show a black strip.
    settings.previewPanelDarkBackground = true;
    sw::SetCurrentSettings(settings);
    EXPECT_EQ(pixel(4, 0), (std::array<int, 3>{255, 255, 255})) << "on the dark background";
    frame->Destroy();
    wxYield();
    sw::SetCurrentSettings(sw::Settings());
    fs::remove_all(folder);
}

// A picture too costly for the window's thread is made by a worker from a
// copy of the icon's tree: the last picture stands in meanwhile, the copy
// alone makes no picture old, and without a copy the picture is drawn at
// home instead.
TEST(PreviewRendererTest, CostlyPicturesComeFromAWorker)
{
    sw::Settings settings;
    settings.previewPanelDarkBackground = false;
    sw::SetCurrentSettings(settings);
    const auto icon = [](const char* fill) {
        return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                           "<rect id=\"r\" width=\"8\" height=\"8\" fill=\"") +
               fill + "\"/><rect width=\"8\" height=\"1\" fill=\"currentColor\"/></svg>";
    };
    std::unique_ptr<wxlunasvg::Document> model = wxlunasvg::Document::loadFromData(icon("#ff0000"));
    ASSERT_NE(model, nullptr);
    // The counters, the flag and the model are declared before the controller because its
    // callbacks hold references to them and they must outlive it.
    int ready = 0;
    int copies = 0;
    bool copyFails = false;
    // The count belongs to this thread and may already hold copies from earlier tests, so it is
    // compared with this starting value and not with zero.
    const std::uint64_t copiesHere = swsvg::WholeModelCopiesOnThisThread();
    sw::ExplorerPreviewController preview(sw::ExplorerPreviewController::Sources{
        [] { return false; }, [&] { return model.get(); },
        [&]() -> std::shared_ptr<swsvg::ModelCopy> {
            ++copies;
            // A null result tells the controller that no copy could be made; the attempt is
            // counted either way.
            return copyFails ? nullptr : swsvg::BeginModelCopy(*model);
        },
        [] { return true; }, [&] { ++ready; }});
    const auto waitFor = [&](int count) {
        while (ready < count) {
            // Running the pending events here lets a picture finished by the worker be handed over
            // to this thread.
            wxTheApp->ProcessPendingEvents();
            wxYield();
        }
    };
    const auto pixel = [&](int x, int y) {
        const wxBitmap bitmap = preview.RenderBitmap();
        // No colour channel can be -1, so this value cannot be mistaken for a pixel that was
        // drawn.
        if (!bitmap.IsOk())
            return std::array<int, 3>{-1, -1, -1};
        const wxImage image = bitmap.ConvertToImage();
        return std::array<int, 3>{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
    };
    const std::array<int, 3> none{-1, -1, -1}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, black{0, 0, 0};

    // This request is also what starts the worker, and it returns without waiting for the picture.
    EXPECT_EQ(pixel(4, 4), none) << "nothing to stand in before the first picture";
    EXPECT_TRUE(preview.PictureInWorks());
    EXPECT_EQ(pixel(4, 4), none) << "asked again while it is made";
    EXPECT_EQ(copies, 1) << "one copy for one picture";
    waitFor(1);
    EXPECT_EQ(pixel(4, 4), red);
    EXPECT_EQ(pixel(4, 0), black) << "currentColor on the light background";
    EXPECT_FALSE(preview.PictureInWorks()) << "asked again unchanged";
    EXPECT_EQ(copies, 1);

    // An edit changes the tree and lays it out again but asks for no picture; the pixel call that
    // follows does that.
    const auto edit = [&](const char* fill) {
        model->rootElement()->findElementById("r")->setAttribute(wxlunasvg::kSpecificityProgram,
                                                                  wxlunasvg::PropertyID::Fill, fill);
        model->updateLayout();
    };
    edit("#00ff00");
    EXPECT_EQ(pixel(4, 4), red) << "the last picture stands in";
    // Edits while a picture is made: one picture waits, the newest, and
    // its copy is made only when it starts.
    edit("#ffff00");
    EXPECT_EQ(pixel(4, 4), red);
    edit("#00ffff");
    EXPECT_EQ(pixel(4, 4), red);
    edit("#00ff00");
    EXPECT_EQ(pixel(4, 4), red);
    // The first copy was for the red picture and the second for the first edit. The three later
    // edits only replace one another as the waiting request, which has not copied anything yet.
    EXPECT_EQ(copies, 2);
    // The copy under way when the edits came was either done (its picture
    // comes) or stopped (none comes): the newest waiting one follows.
    while (preview.PictureInWorks()) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
    // The third copy is for the last edit. The two fills in between were never copied, or the
    // count would be 5.
    EXPECT_EQ(copies, 3);
    EXPECT_EQ(pixel(4, 4), green);
    // The pixel call just above would have started new work if the finished picture had looked out
    // of date.
    EXPECT_FALSE(preview.PictureInWorks()) << "the copies themselves make no picture old";
    EXPECT_EQ(swsvg::WholeModelCopiesOnThisThread(), copiesHere) << "the workers copied the tree, not this thread";
    {
        // The worker's picture is the one the window's thread draws.
        const wxImage fromWorker = preview.RenderBitmap().ConvertToImage();
        // The same tree is drawn directly on this thread, at the icon's own 8 by 8, to compare
        // with the worker's result.
        const wxImage fromWindow = sw::RenderPreviewPicture(model.get(), 8, 8).ConvertToImage();
        ASSERT_TRUE(fromWorker.IsOk() && fromWindow.IsOk());
        ASSERT_EQ(fromWorker.GetSize(), fromWindow.GetSize());
        // An image holds three bytes for each pixel, so all 8 * 8 * 3 = 192 bytes are compared.
        EXPECT_TRUE(std::equal(fromWorker.GetData(), fromWorker.GetData() + 8 * 8 * 3, fromWindow.GetData()));
        EXPECT_EQ(swsvg::WholeModelCopiesOnThisThread(), copiesHere);
    }

    edit("#0000ff");
    // The flag is set before the next request, so that request already meets the failing copy. The
    // new colour must then be there at once, with no old picture standing in and no wait.
    copyFails = true;
    EXPECT_EQ(pixel(4, 4), blue) << "drawn on the window's thread when no copy could be made";
    sw::SetCurrentSettings(sw::Settings());
}

}  // namespace
