// The window's guarded document operations with scripted boxes: Revert to
// Saved, the watch of the file on disk, the bridge's open, replace and new
// sprite, and placing files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "commands/history/CommandHistory.h"
#include "common/settings/Settings.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/window/InteractionGuard.h"
#include "editor/controllers/placement/PlaceFilesController.h"
#include "editor/documents/DocumentRoad.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/sanitize/support/InertOutput.h"
#include "ui/qvMessageBox.h"
#include "ui/support/RealInput.h"

namespace guarded_documents_test {

namespace fs = std::filesystem;

// Runs rounds of event handling with a 5 ms sleep after each, so that timers and posted events
// which come due between two rounds are handled as well. The default of 10 rounds takes at least
// 50 ms.
void Pump(int rounds = 10)
{
    for (int i = 0; i < rounds; ++i) {
        wxYield();
        wxMilliSleep(5);
    }
}

// The root attributes go into the start tag and the body goes in after the rectangle, both
// unescaped. Tests mostly vary the viewBox: a file written with "0 0 48 48" loads with width 48,
// so the width tells which version of the file the window holds.
std::string Icon(const char* rootAttributes = "viewBox=\"0 0 24 24\"", const char* body = "")
{
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + rootAttributes +
           "><rect x=\"2\" y=\"3\" width=\"10\" height=\"10\" fill=\"#336699\"/>" + body + "</svg>\n";
}

// One question as the services received it, kept so that a test can check its words, its button
// labels and, through the style bits, its default button after the operation has returned.
struct AskedBox {
    wxString message;
    long style = 0;
    wxString caption;
    std::vector<wxString> labels;
};

// Boxes answered by caption (missing: Cancel); every box is kept.
class AnsweringBoxes : public swsvg::DocumentServices {
public:
    // In the order asked. Tests clear it where they want to count from zero again.
    std::vector<AskedBox> boxes;
    // An entry answers each box with that caption until the test changes it, so a test that needs
    // two different answers to one question sets it again in between.
    std::map<wxString, int> answers;
    wxString savePath;

    int MessageBox(const wxString& message, long style, const wxString& caption,
                   const std::vector<wxString>& labels) override
    {
        // Recorded before the answer is looked up, so a box without a scripted answer is counted
        // too.
        boxes.push_back({message, style, caption, labels});
        const auto found = answers.find(caption);
        // Cancel declines in the questions asked here: in the disk watch's box it stands for Keep
        // Editing. A test that scripts nothing therefore ends with the document it had.
        return found == answers.end() ? wxCANCEL : found->second;
    }
    wxString ChooseSavePath(const wxString&, const wxString&, const wxString&) override { return savePath; }
};

// Sprites are texts marked data-quorvel-sprite; a sprite document is a
// plain one loaded from the text, named by the workspace.
class SpriteSeams : public sw::DocumentRoadSeams {
public:
    bool IsSymbolSprite(const std::string& text) const override
    {
        return text.find("data-quorvel-sprite") != std::string::npos;
    }
    // The result tells whether the text was taken as a sprite, not whether a document came of it.
    // True with an empty document is a refusal, and the message then says why.
    bool CreateSpriteSession(const std::string& text, const wxString& path, std::optional<int>,
                             std::unique_ptr<qvSvgDocument>& document, wxString& message) const override
    {
        if (!IsSymbolSprite(text))
            return false;
        // Counted ahead of the refusal, so a refused sprite counts as well, and a count of zero
        // shows that the seams were not asked to create anything.
        ++created;
        if (refuse) {
            message = wxS("The sprite workspace refused it.");
            return true;
        }
        document = std::make_unique<qvSvgDocument>();
        // An empty drawing stands in for the sprite's text; the tests look at the name, the path
        // and the modified state of the document, not at its content.
        const std::string drawable = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"/>";
        if (!document->LoadFromUtf8(drawable, path, true, nullptr))
            document.reset();
        return true;
    }
    // Mutable because the overridden method that counts is const.
    mutable int created = 0;
    bool refuse = false;
};

// Each test gets its own window with a saved, unmodified icon.svg open, in a folder named after
// the test. The services, the settings and the revert hook outlive a test, so TearDown puts them
// back.
class GuardedDocumentsTest : public ::testing::Test {
protected:
    fs::path folder;
    // Owned by the installed services, not by the fixture. A test that installs other services
    // must not use it afterwards.
    AnsweringBoxes* boxes = nullptr;
    // Shared with the document controller, so that a test can set a refusal or read the count
    // after the window has been given the seams.
    std::shared_ptr<SpriteSeams> seams = std::make_shared<SpriteSeams>();
    sw::MainFrame* frame = nullptr;
    sw::Settings savedSettings;
    wxString iconPath;

    void SetUp() override
    {
        savedSettings = sw::CurrentSettings();
        folder = fs::temp_directory_path() /
                 (std::string("sw-guarded-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left the folder behind; its files must not mix with
        // this test's.
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto owned = std::make_unique<AnsweringBoxes>();
        // The plain pointer is taken before the move below, which leaves the owning one empty.
        boxes = owned.get();
        // Installed before the window exists, so that a question asked during its start is
        // recorded here instead of opening a modal box that nobody answers.
        swsvg::InstallDocumentServices(std::move(owned));
        iconPath = Write("icon.svg", Icon());
        sw::MainFrameOptions options;
        // Without a document of its own at startup, the window's first document is the icon opened
        // below.
        options.newDocumentAtStartup = false;
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->Documents().SetDocumentRoadSeams(seams);
        frame->SetSize(1000, 700);
        frame->Show();
        Pump(20);
        ASSERT_TRUE(frame->Documents().OpenDocument(iconPath));
        Pump(10);
        // Drops whatever was asked during the start and the first open, so that a test's own first
        // question is the first entry.
        boxes->boxes.clear();
    }
    void TearDown() override
    {
        // The hook belongs to the class, not to one window, and a test may have set one that
        // captures the fixture. Left in place, it could be called in a later test after this
        // fixture is gone.
        sw::DocumentController::SetRevertSecondReadHookForTesting({});
        // The window is still null when SetUp stopped before creating it.
        if (frame)
            frame_test::DestroyUnasked(frame);
        // The toolkit deletes top-level windows in idle time, so these rounds let the window go
        // while the scripted boxes are still installed. The line after them ends those boxes and
        // with them the fixture's pointer.
        Pump(5);
        swsvg::InstallDocumentServices(nullptr);
        sw::SetCurrentSettings(savedSettings);
        // Comes last, once the window that watches a file in this folder has been destroyed.
        fs::remove_all(folder);
    }
    wxString Write(const char* name, const std::string& text)
    {
        const fs::path path = folder / name;
        // Binary mode keeps the bytes as given, which the size tests rely on. The stream is a
        // temporary, so the file is complete and closed at the end of this statement, before
        // anyone opens the path.
        std::ofstream(path, std::ios::binary) << text;
        return wxString::FromUTF8(path.string());
    }
    qvSvgDocument* Document() const { return frame->ActiveDocument(); }
    void Edit()
    {
        // Marks the document as changed directly, without a drawing tool, so a test gets unsaved
        // work while the artwork stays as loaded.
        Document()->NoteChange();
        frame->UpdateTitle();
    }
    // One step of the watch, as the timer runs it with the editor in front.
    void WatchStep()
    {
        // The watch asks nothing while another window or the Explorer page is in front, so the
        // canvas takes the focus first and the events of that change are handled.
        frame->GetCanvas()->SetFocus();
        Pump(3);
        frame->Documents().RequestDiskCheck();
        // Calls the check directly instead of waiting for the window's timer, so a question it
        // asks is already recorded when this step returns.
        frame->Documents().CheckDocumentChangedOnDisk();
    }
    // Comparing the whole list checks the number, the order and the kind of the questions at once.
    std::vector<wxString> Captions() const
    {
        std::vector<wxString> captions;
        for (const AskedBox& box : boxes->boxes)
            captions.push_back(box.caption);
        return captions;
    }
};

// ---- Revert to Saved ------------------------------------------------------

TEST_F(GuardedDocumentsTest, RevertIsOfferedOnlyForUnsavedChangesOfASavedFile)
{
    EXPECT_FALSE(frame->Documents().CanRevertToSaved());
    EXPECT_FALSE(frame->Documents().RevertToSaved(false)) << "the menu never reloads an unmodified icon";
    EXPECT_TRUE(boxes->boxes.empty());
    Edit();
    EXPECT_TRUE(frame->Documents().CanRevertToSaved());
    // A modal question elsewhere blocks the command.
    frame->Guard().SetExplorerMutation(true);
    // The change is still unsaved here, so the flag set on the guard is the only thing that can
    // turn the answer to false.
    EXPECT_FALSE(frame->Documents().CanRevertToSaved());
    frame->Guard().SetExplorerMutation(false);
}

TEST_F(GuardedDocumentsTest, RevertRefusesAFileGrownPastTheReadLimitAndKeepsTheArtwork)
{
    Edit();
    const qvSvgDocument* before = Document();
    {
        // The stream lives in a block of its own so that it is flushed and closed before the
        // revert reads the file.
        std::ofstream grown(iconPath.utf8_string(), std::ios::binary | std::ios::app);
        const std::string chunk(1024 * 1024, ' ');
        // 33 chunks of 1 MiB go past the 32 MiB that a read permits. White space after the root
        // element is still well-formed XML, so the size is the reason for the refusal, not the
        // syntax.
        for (int i = 0; i < 33; ++i)
            grown << chunk;
    }
    EXPECT_FALSE(frame->Documents().RevertToSaved(false));
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(boxes->boxes[0].caption, "Revert to Saved");
    // Compared up to the line end after the path; the reason that follows is left open.
    EXPECT_TRUE(boxes->boxes[0].message.StartsWith(
        "The saved SVG could not be read. Your current artwork has not been changed.\n\n" + iconPath + "\n"));
    // The same address means that the document object was kept, not replaced by an equal one
    // loaded from disk.
    EXPECT_EQ(Document(), before);
    EXPECT_TRUE(Document()->IsModified());
}

TEST_F(GuardedDocumentsTest, RevertRefusesAFileRewrittenWhileItWasChecked)
{
    Edit();
    const qvSvgDocument* before = Document();
    boxes->answers["Revert to Saved"] = wxYES;
    // The hook rewrites the file in the middle of the revert, between its two reads. The second
    // read then finds a root 32 wide instead of 24, and the Yes given to the question no longer
    // covers what is on disk.
    sw::DocumentController::SetRevertSecondReadHookForTesting(
        [this] { std::ofstream(iconPath.utf8_string(), std::ios::binary) << Icon("viewBox=\"0 0 32 32\""); });
    EXPECT_FALSE(frame->Documents().RevertToSaved(false));
    ASSERT_EQ(boxes->boxes.size(), 2u);
    EXPECT_TRUE(boxes->boxes[0].message.StartsWith("Reload the saved file from disk?"));
    EXPECT_EQ(boxes->boxes[0].labels, (std::vector<wxString>{"Reload from Disk", "Cancel"}));
    EXPECT_TRUE(boxes->boxes[0].style & wxNO_DEFAULT) << "Cancel is the default";
    EXPECT_EQ(boxes->boxes[1].message,
              "The saved file changed again while it was being checked. Nothing was discarded. Please try again.");
    // Agreeing to the reload is not enough to lose the artwork: the old document and its unsaved
    // state both survive.
    EXPECT_EQ(Document(), before);
    EXPECT_TRUE(Document()->IsModified());
}

TEST_F(GuardedDocumentsTest, RevertReloadsTheCheckedFileAsOneFreshDocument)
{
    Edit();
    frame->Tools().History().Clear();
    // The disk now holds a version 48 wide while the window holds the one 24 wide, so the width
    // checked below shows which of them was kept.
    std::ofstream(iconPath.utf8_string(), std::ios::binary) << Icon("viewBox=\"0 0 48 48\"");
    boxes->answers["Revert to Saved"] = wxYES;
    // Cancel at the question changes nothing.
    boxes->answers["Revert to Saved"] = wxCANCEL;
    EXPECT_FALSE(frame->Documents().RevertToSaved(false));
    EXPECT_TRUE(Document()->IsModified());
    boxes->answers["Revert to Saved"] = wxYES;
    EXPECT_TRUE(frame->Documents().RevertToSaved(false));
    ASSERT_NE(Document(), nullptr);
    EXPECT_FALSE(Document()->IsModified());
    EXPECT_EQ(Document()->GetFilePath(), iconPath);
    EXPECT_FLOAT_EQ(Document()->GetWidth(), 48.f);
    // The fresh document needs its own record of the file it was read from, since later changes on
    // disk are judged against that record.
    EXPECT_TRUE(Document()->GetDiskBaseline().trusted);
    EXPECT_EQ(frame->GetCanvas()->GetInfoMessage(), "Reloaded from disk");
    // Both the cancelled and the completed revert must have ended the running state by now.
    EXPECT_FALSE(frame->Documents().IsDocumentOperationRunning());
}

// ---- The watch of the file on disk -----------------------------------------

TEST_F(GuardedDocumentsTest, ATouchedFileIsAskedAboutOnceUntilItChangesAgain)
{
    WatchStep();
    EXPECT_TRUE(boxes->boxes.empty()) << "an unchanged file asks nothing";
    // Same bytes, a new write time.
    const fs::path file = iconPath.utf8_string();
    // Moves the write time 30 hours back, far more than the coarsest file system rounds to. An
    // older time counts as a change just as a newer one would.
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(30));
    WatchStep();
    ASSERT_EQ(Captions(), (std::vector<wxString>{"File Changed on Disk"}));
    const AskedBox& asked = boxes->boxes[0];
    EXPECT_EQ(asked.labels, (std::vector<wxString>{"Reload from Disk", "Save As...", "Keep Editing"}));
    EXPECT_TRUE(asked.style & wxCANCEL_DEFAULT) << "Keep Editing is the default";
    EXPECT_EQ(asked.message, "This file was changed or replaced outside Shapewright. Reload the disk version, save "
                             "your current artwork to another file, or keep editing.\n\n" +
                                 iconPath);
    // Keep Editing (the box's Cancel): the same state stays silent.
    WatchStep();
    // A second silent step shows that the answer is remembered for this state of the file, not
    // merely for the next check.
    WatchStep();
    EXPECT_EQ(boxes->boxes.size(), 1u);
    // A further change asks again.
    std::ofstream(iconPath.utf8_string(), std::ios::binary) << Icon("viewBox=\"0 0 30 30\"");
    WatchStep();
    EXPECT_EQ(boxes->boxes.size(), 2u);
    EXPECT_FALSE(frame->Documents().IsDocumentOperationRunning()) << "the question's busy state ends with it";
}

TEST_F(GuardedDocumentsTest, SavingEndsTheNoticeAndReloadTakesTheDiskVersion)
{
    // No answer is scripted for the first question, so it is answered Keep Editing and the
    // document in memory stays 24 wide.
    std::ofstream(iconPath.utf8_string(), std::ios::binary) << Icon("viewBox=\"0 0 30 30\"");
    WatchStep();
    ASSERT_EQ(boxes->boxes.size(), 1u);
    // A save (replacing the changed original) writes a new baseline:
    // nothing more to ask.
    Edit();
    // In the conflict box wxNO is the button that replaces the changed original. With no entry the
    // box would be cancelled and the save below would not go through.
    boxes->answers["SVG Save Conflict"] = wxNO;
    ASSERT_TRUE(frame->Documents().SaveDocument());
    WatchStep();
    EXPECT_EQ(Captions(), (std::vector<wxString>{"File Changed on Disk", "SVG Save Conflict"}));
    // Reload from Disk replaces the icon without a further question.
    std::ofstream(iconPath.utf8_string(), std::ios::binary) << Icon("viewBox=\"0 0 40 40\"");
    // Yes is the box's first button, Reload from Disk. Until here the same caption was answered
    // with the default Cancel.
    boxes->answers["File Changed on Disk"] = wxYES;
    WatchStep();
    EXPECT_EQ(Captions().back(), "File Changed on Disk");
    // Starting from the saved artwork, a width of 40 can come only from the file written just
    // above.
    EXPECT_FLOAT_EQ(Document()->GetWidth(), 40.f);
    EXPECT_FALSE(Document()->IsModified());
}

TEST_F(GuardedDocumentsTest, AFileGoneOrBehindANonFolderIsUnavailable)
{
    const fs::path moved = folder / "moved.svg";
    // Renaming inside the folder leaves the rest of the path intact, so only the file's own name
    // is missing.
    fs::rename(iconPath.utf8_string(), moved);
    WatchStep();
    ASSERT_EQ(Captions(), (std::vector<wxString>{"File Unavailable on Disk"}));
    EXPECT_EQ(boxes->boxes[0].labels, (std::vector<wxString>{"Save As...", "Keep Editing"}));
    // This box has two buttons, so Keep Editing is its No button and the default is set by another
    // style bit than in the box with three.
    EXPECT_TRUE(boxes->boxes[0].style & wxNO_DEFAULT);
    EXPECT_TRUE(boxes->boxes[0].message.StartsWith("The file was deleted or moved outside Shapewright."));
    WatchStep();
    EXPECT_EQ(boxes->boxes.size(), 1u);

    // Status 4: a file stands where a folder of the path should be.
    const fs::path nested = folder / "nested";
    fs::create_directories(nested);
    const wxString inner = wxString::FromUTF8((nested / "inner.svg").string());
    std::ofstream(inner.utf8_string()) << Icon();
    ASSERT_TRUE(frame->Documents().OpenDocument(inner));
    fs::remove_all(nested);
    // A plain file now has the folder's name, so looking up nested/inner.svg fails at its parent.
    // The caption is the same as for a missing file, but the message says that the file cannot be
    // checked.
    std::ofstream(nested) << "not a folder";
    // Drops the question about the moved file, so that the first entry is the one about the nested
    // path.
    boxes->boxes.clear();
    WatchStep();
    ASSERT_EQ(Captions(), (std::vector<wxString>{"File Unavailable on Disk"}));
    EXPECT_TRUE(boxes->boxes[0].message.StartsWith("The file on disk cannot currently be checked."));
}

TEST_F(GuardedDocumentsTest, NothingIsAskedWhileTheExplorerOrAnotherWindowIsInFront)
{
    // The window's own timer runs the watch all along.
    auto* other = new wxFrame(nullptr, wxID_ANY, wxS("other"), wxDefaultPosition, wxSize(200, 100));
    // A text field gives the other window something that can hold the keyboard focus, which is
    // what the assertion further down checks.
    auto* field = new wxTextCtrl(other, wxID_ANY);
    other->Show();
    real_input::Pump(200);
    real_input::Activate(other);
    field->SetFocus();
    real_input::Pump(100);
    // If the display did not really hand over the focus, the silence checked below would prove
    // nothing, so the test stops here.
    ASSERT_EQ(wxWindow::FindFocus(), field);
    std::ofstream(iconPath.utf8_string(), std::ios::binary) << Icon("viewBox=\"0 0 30 30\"");
    frame->Documents().RequestDiskCheck();
    // Waits in real time for the window's own timer. The fixture's watch step cannot serve here,
    // because it would bring the focus back to the canvas.
    real_input::Pump(300);
    EXPECT_TRUE(boxes->boxes.empty()) << "another window in front";
    other->Destroy();
    Pump(5);
    // The first check after the editor is back asks.
    WatchStep();
    EXPECT_EQ(Captions(), (std::vector<wxString>{"File Changed on Disk"}));

    frame->Workspaces().SwitchToExplorer();
    Pump(10);
    std::ofstream(iconPath.utf8_string(), std::ios::binary) << Icon("viewBox=\"0 0 40 40\"");
    frame->Documents().RequestDiskCheck();
    real_input::Pump(300);
    // The count still stands at one from the question before. The change made while the Explorer
    // page shows is not lost: the step after the switch back raises the count to two.
    EXPECT_EQ(boxes->boxes.size(), 1u) << "Explorer page shown";
    frame->Workspaces().SwitchToEditor();
    WatchStep();
    EXPECT_EQ(boxes->boxes.size(), 2u);
}

// ---- The bridge: open, replace, new sprite ----------------------------------

TEST_F(GuardedDocumentsTest, BridgeOpenRefusesBeforeReadingAndFollowsTheCanvasRules)
{
    wxString error;
    sw::Settings settings = sw::CurrentSettings();
    // Strict checking stays on for the whole test because strict.svg and strict2.svg below must be
    // refused by it. TearDown restores the settings.
    settings.strictSvgSyntaxWhenOpeningIcons = true;
    sw::SetCurrentSettings(settings);
    Edit();
    // 33 MiB is past the read limit, so the error tells which test came first. Without force it
    // names the unsaved changes, which shows that the size was not yet looked at.
    const wxString large = Write("large.svg", std::string(33 * 1024 * 1024, ' '));
    EXPECT_FALSE(frame->Documents().OpenDocumentFromMcp(large, false, false, &error));
    EXPECT_EQ(error, "Document has unsaved changes.");
    // With force, the bounded read refuses the same file.
    EXPECT_FALSE(frame->Documents().OpenDocumentFromMcp(large, true, false, &error));
    EXPECT_EQ(error, "The source file exceeds the permitted byte limit of 32 MiB; it holds 33 MiB. Path: " + large);

    // One row of the table. An empty text means that the file is not written at all, the error is
    // compared as a beginning only, and the resized flag is checked just for rows that open.
    struct Case {
        const char* name;
        std::string text;
        bool allowResize;
        const char* error;  // null: opens
        bool resized;
    };
    // Two kinds of resizing are told apart. A 2048 viewBox shown at 32 by 32 opens without
    // permission and is reported as resized, while a canvas of 4000 by 4000 opens only when
    // resizing is allowed.
    const Case cases[] = {
        {"plain.svg", Icon(), false, nullptr, false},
        {"mapped.svg", Icon("width=\"32\" height=\"32\" viewBox=\"0 0 2048 2048\""), false, nullptr, true},
        {"huge.svg", Icon("width=\"4000\" height=\"4000\" viewBox=\"0 0 4000 4000\""), false,
         "SVG canvas is too large for safe editing.", false},
        {"huge-allowed.svg", Icon("width=\"4000\" height=\"4000\" viewBox=\"0 0 4000 4000\""), true, nullptr, true},
        {"strict.svg", Icon("viewBox=\"0 0 24 24\"", "<path d=\"M0,0L10\"/>"), false, "Unable to open file: ", false},
        {"missing.svg", "", false, "File not found.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = c.text.empty() ? wxString::FromUTF8((folder / c.name).string()) : Write(c.name, c.text);
        // The rows share one window, so each starts from the document that the row before it left.
        // A row that fails must leave exactly that document in place.
        const qvSvgDocument* before = Document();
        // Cleared so that the message of an earlier row cannot satisfy this one.
        error.clear();
        const bool opened = frame->Documents().OpenDocumentFromMcp(path, true, c.allowResize, &error);
        EXPECT_EQ(opened, c.error == nullptr) << error.utf8_string();
        if (c.error) {
            EXPECT_TRUE(error.StartsWith(c.error)) << error.utf8_string();
            EXPECT_EQ(Document(), before);
            continue;
        }
        ASSERT_NE(Document(), nullptr);
        EXPECT_EQ(Document()->GetFilePath(), path);
        EXPECT_EQ(Document()->WasResizedOnOpen(), c.resized);
        EXPECT_TRUE(Document()->GetDiskBaseline().trusted);
        EXPECT_FALSE(Document()->IsModified());
    }
    // The strict error names where it is.
    const wxString strict = Write("strict2.svg", Icon("viewBox=\"0 0 24 24\"", "<path d=\"M0,0L10\"/>"));
    EXPECT_FALSE(frame->Documents().OpenDocumentFromMcp(strict, true, false, &error));
    EXPECT_NE(error.Find("Line 1, column"), wxNOT_FOUND) << error.utf8_string();
}

TEST_F(GuardedDocumentsTest, BridgeReplaceNamesTheUntitledIconAndRefusesSprites)
{
    wxString error;
    EXPECT_FALSE(frame->Documents().ReplaceDocumentSvgFromMcp(
        wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\"/>"), &error));
    EXPECT_EQ(error, "Replacing sprite source through this single-icon operation is not available.");
    // The refused sprite must not have replaced the icon opened in SetUp.
    EXPECT_EQ(Document()->GetFilePath(), iconPath);

    // The replace takes no force argument and goes through over unsaved changes, unlike the
    // bridge's open. The new document is unmodified, has no path and starts with an empty history.
    Edit();
    ASSERT_TRUE(frame->Documents().ReplaceDocumentSvgFromMcp(
        wxString::FromUTF8(Icon("id=\"star\" viewBox=\"0 0 16 16\"")), &error));
    // The name comes from the id of the root element.
    EXPECT_EQ(Document()->GetFileName(), "star");
    EXPECT_TRUE(Document()->GetFilePath().empty());
    EXPECT_FALSE(Document()->IsModified());
    EXPECT_FALSE(frame->Tools().History().CanUndo());

    // Read before the replace, because a document without an id takes the next number. If it is 3
    // here, the document is called "Icon 3" and the next number is then 4.
    const int next = sw::PeekUntitledDocumentNumber();
    ASSERT_TRUE(frame->Documents().ReplaceDocumentSvgFromMcp(wxString::FromUTF8(Icon()), &error));
    EXPECT_EQ(Document()->GetFileName(), wxString::Format("Icon %d", next));
    EXPECT_EQ(sw::PeekUntitledDocumentNumber(), next + 1);

    // Strict checking refuses what it finds; off, the canvas decides.
    const wxString refused = wxString::FromUTF8(Icon("viewBox=\"0 0 24 24\"", "<path d=\"M0,0L10\"/>"));
    sw::Settings settings = sw::CurrentSettings();
    settings.strictSvgSyntaxWhenOpeningIcons = true;
    sw::SetCurrentSettings(settings);
    EXPECT_FALSE(frame->Documents().ReplaceDocumentSvgFromMcp(refused, &error));
    EXPECT_TRUE(error.StartsWith("Unable to load SVG: ")) << error.utf8_string();
    settings.strictSvgSyntaxWhenOpeningIcons = false;
    sw::SetCurrentSettings(settings);
    // The same text that was refused a moment ago loads now, so the refusal came from the setting
    // alone.
    EXPECT_TRUE(frame->Documents().ReplaceDocumentSvgFromMcp(refused, &error)) << error.utf8_string();
}

// The replace takes the open's door, strict checks on or off: what runs
// script or reaches outside goes and is named, a style sheet's bindings are
// kept as the open keeps them, and a refusal says what the open says.
TEST_F(GuardedDocumentsTest, BridgeReplaceSanitisesAsTheOpenDoes)
{
    // Joins many routes in one text: event attributes, a script link, foreign content, images from
    // a file and from the network, a filter image, and scripts in metadata. The circle at the end
    // is harmless and must still be there afterwards.
    const std::string hostile =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"24\" "
        "height=\"24\" onload=\"alert(1)\"><foreignObject width=\"8\" height=\"8\"><script>alert(1)</script>"
        "<img xmlns=\"http://www.w3.org/1999/xhtml\" src=\"x\" onerror=\"alert(1)\"/></foreignObject>"
        "<a href=\"javascript:alert(1)\"><rect width=\"2\" height=\"2\" onclick=\"alert(1)\"/></a>"
        "<image href=\"file:///etc/passwd\" width=\"2\" height=\"2\"/><image xlink:href=\"http://127.0.0.1:9/i\" "
        "width=\"2\" height=\"2\"/><filter id=\"f\"><feImage href=\"http://127.0.0.1:9/f\"/></filter>"
        "<metadata><script>alert(1)</script></metadata><circle cx=\"12\" cy=\"12\" r=\"4\"/></svg>";
    const std::string styled =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><style>.a{fill:#ff0000}</style>"
        "<rect class=\"a\" width=\"4\" height=\"4\"/><circle cx=\"12\" cy=\"12\" r=\"4\"/></svg>";
    // This text and the next name something outside the document ahead of the root element. They
    // are refused as a whole, where the text above is loaded with the offending parts removed.
    const std::string declared = "<?xml-stylesheet href=\"http://127.0.0.1:9/s.css\"?>" + Icon();
    const std::string external =
        "<!DOCTYPE svg SYSTEM \"http://127.0.0.1:9/x.dtd\">" + Icon();
    for (const bool strict : {true, false}) {
        SCOPED_TRACE(strict ? "strict" : "not strict");
        sw::Settings settings = sw::CurrentSettings();
        settings.strictSvgSyntaxWhenOpeningIcons = strict;
        sw::SetCurrentSettings(settings);
        wxString error;
        ASSERT_TRUE(frame->Documents().ReplaceDocumentSvgFromMcp(wxString::FromUTF8(hostile), &error))
            << error.utf8_string();
        const std::string text = Document()->GetSvgTextForSave().utf8_string();
        // The search returns what it found, so an empty result means that it recognised no active
        // markup; the saved text is printed if it did.
        EXPECT_EQ(swtest::FindActiveMarkup(text), "") << text;
        // Guards against passing by having removed everything.
        EXPECT_NE(text.find("<circle"), std::string::npos) << text;
        bool named = false;
        // The findings belong to the latest load, so they are read before the next replace. One
        // finding that names the element is enough; the others are not counted.
        for (const swsvg::SvgSourceDiagnostic& finding : frame->Documents().LastOpenFindings())
            named = named || finding.message.Contains("the img element");
        EXPECT_TRUE(named);

        ASSERT_TRUE(frame->Documents().ReplaceDocumentSvgFromMcp(wxString::FromUTF8(styled), &error))
            << error.utf8_string();
        const std::string kept = Document()->GetSvgTextForSave().utf8_string();
        EXPECT_EQ(kept.find("Style1"), std::string::npos) << kept;
        // The rectangle must still point at the style sheet's own class after saving.
        EXPECT_NE(kept.find("class=\"a\""), std::string::npos) << kept;

        for (const std::string& refused : {declared, external}) {
            EXPECT_FALSE(frame->Documents().ReplaceDocumentSvgFromMcp(wxString::FromUTF8(refused), &error));
            // Under strict checking the two roads begin their errors differently, "Unable to load
            // SVG: " here and "Unable to open file: " for the open, so the wording is compared
            // only with the check off.
            if (!strict) {
                const wxString replaceError = error;
                const wxString path = Write("refused.svg", refused);
                EXPECT_FALSE(frame->Documents().OpenDocumentFromMcp(path, true, false, &error));
                EXPECT_EQ(replaceError, error);
            }
        }
        // A style sheet beside a transformed shape: the same outcome and
        // the same words on both roads.
        const std::string transformed =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><style>.a{fill:#ff0000}</style>"
            "<rect class=\"a\" width=\"4\" height=\"4\" transform=\"rotate(30 12 12)\"/></svg>";
        wxString replaceError;
        const bool replaced = frame->Documents().ReplaceDocumentSvgFromMcp(wxString::FromUTF8(transformed), &replaceError);
        // Taken before the open below, which replaces the active document when it succeeds.
        const std::string replacedText = replaced ? Document()->GetSvgTextForSave().utf8_string() : std::string();
        const wxString path = Write("transformed.svg", transformed);
        wxString openError;
        const bool opened = frame->Documents().OpenDocumentFromMcp(path, true, false, &openError);
        // Either outcome is accepted as long as both roads agree. If both load the text, the
        // results saved from them must be identical too.
        EXPECT_EQ(replaced, opened);
        // A refusal has to give its actual reason; this general sentence is not good enough.
        EXPECT_NE(replaceError, "Unable to load SVG content into document.");
        if (!strict) {
            EXPECT_EQ(replaceError, openError);
        }
        if (replaced && opened) {
            EXPECT_EQ(replacedText, Document()->GetSvgTextForSave().utf8_string());
        }
    }
}

// The interactive open removes what runs script or reaches outside and
// names it with the open's findings, without a question to answer.
TEST_F(GuardedDocumentsTest, InteractiveOpenNamesWhatItRemoved)
{
    sw::Settings settings = sw::CurrentSettings();
    // Strict checking is off so that the text reaches the removal instead of being refused by the
    // syntax check.
    settings.strictSvgSyntaxWhenOpeningIcons = false;
    sw::SetCurrentSettings(settings);
    // The first script carries a namespace prefix and stands in foreign content, the second is
    // plain and stands in metadata. Each must yield a finding of its own, under the name it has in
    // the text.
    const wxString path = Write("hostile.svg",
                                Icon("viewBox=\"0 0 24 24\"",
                                     "<foreignObject width=\"8\" height=\"8\"><h:script "
                                     "xmlns:h=\"http://www.w3.org/1999/xhtml\">alert(1)</h:script></foreignObject>"
                                     "<metadata><script>alert(1)</script></metadata>"));
    ASSERT_EQ(frame->Documents().OpenDocumentPathInteractively(path), sw::InteractiveDocumentOpenResult::Opened);
    Pump(5);
    const std::string text = Document()->GetSvgTextForSave().utf8_string();
    EXPECT_EQ(swtest::FindActiveMarkup(text), "") << text;
    EXPECT_NE(text.find("<rect"), std::string::npos) << text;
    std::vector<std::string> named;
    for (const swsvg::SvgSourceDiagnostic& finding : frame->Documents().LastOpenFindings())
        named.push_back(finding.message.utf8_string());
    ASSERT_EQ(named.size(), 2u);
    // The two findings may come in either order.
    for (const char* what : {"the h:script element", "the script element"})
        EXPECT_TRUE(named[0].find(what) != std::string::npos || named[1].find(what) != std::string::npos) << what;
    EXPECT_TRUE(boxes->boxes.empty());
}

TEST_F(GuardedDocumentsTest, BridgeNewSpriteNeedsForceOverUnsavedChanges)
{
    // Filled beforehand so that the check after the successful call shows that success empties the
    // text.
    wxString error = wxS("stale");
    Edit();
    EXPECT_FALSE(frame->Documents().CreateSpriteDocumentFromMcp(false, &error));
    EXPECT_EQ(error, "Document has unsaved changes or is unavailable.");
    // The unsaved changes are noticed before the seams are asked for a sprite.
    EXPECT_EQ(seams->created, 0);
    seams->refuse = true;
    EXPECT_FALSE(frame->Documents().CreateSpriteDocumentFromMcp(true, &error));
    // The refusal's own message reaches the caller unchanged.
    EXPECT_EQ(error, "The sprite workspace refused it.");
    seams->refuse = false;
    ASSERT_TRUE(frame->Documents().CreateSpriteDocumentFromMcp(true, &error));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(Document()->GetFileName(), "Sprite.svg");
    EXPECT_TRUE(Document()->GetFilePath().empty());
    // A new sprite exists nowhere on disk, so it counts as unsaved work from the start.
    EXPECT_TRUE(Document()->IsModified());
}

// ---- Placing files -----------------------------------------------------------

TEST(PlacedElementIdBase, KeepsSafeCharactersAndEscapesTheRest)
{
    // Characters outside the kept set become their hexadecimal code between underscores: a space
    // is 20, so "my icon" gives "my_20_icon". Neighbours keep both their underscores, as in
    // "_DC__20__DC_". An empty name falls back to the position, here 3.
    const struct {
        const wchar_t* name;
        std::size_t position;
        const char* base;
    } cases[] = {
        {L"arrow-left.v2_x", 1, "arrow-left.v2_x"},
        {L"my icon", 1, "my_20_icon"},
        {L"\u00DC", 2, "_DC_"},
        {L"\u00DC \u00DC", 2, "_DC__20__DC_"},
        {L"", 3, "placed-svg-3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sw::PlacedElementIdBase(wxString(c.name), c.position), c.base) << c.base;
}

TEST_F(GuardedDocumentsTest, BridgePlacementIsOneStepOrNothing)
{
    const wxString a = Write("a b.svg", Icon());
    const wxString b = Write("b.svg", Icon("viewBox=\"0 0 24 24\"", "<circle cx=\"5\" cy=\"5\" r=\"2\"/>"));
    sw::CommandHistory& history = frame->Tools().History();
    history.Clear();
    wxlunasvg::Document* model = Document()->GetElementModel();
    // Counted rather than assumed, since the open icon already has children of its own.
    const int childrenBefore = model->rootElement()->childCount();
    std::vector<wxString> placed;
    wxString error;

    // One path that does not exist: nothing placed.
    EXPECT_FALSE(frame->PlaceFiles().PlaceFilesFromMcp({a, wxString::FromUTF8((folder / "none.svg").string()), b},
                                                       false, std::nullopt, &placed, &error));
    EXPECT_EQ(error, "File not found.");
    EXPECT_EQ(history.UndoCount(), 0u);
    // The first file is valid and stands before the missing one, so this also shows that nothing
    // is left of a placement that fails partway through the list.
    EXPECT_EQ(model->rootElement()->childCount(), childrenBefore);
    // An empty list is an error, not a success that does nothing.
    EXPECT_FALSE(frame->PlaceFiles().PlaceFilesFromMcp({}, false, std::nullopt, &placed, &error));
    EXPECT_EQ(error, "paths must not be empty.");

    // Both files and the move: one step.
    ASSERT_TRUE(frame->PlaceFiles().PlaceFilesFromMcp({a, b}, false, std::make_pair(100.f, 50.f), &placed, &error))
        << error.utf8_string();
    EXPECT_EQ(placed, (std::vector<wxString>{a, b}));
    // Two insertions and the move of both share one step, so a single undo at the end of the test
    // takes everything back.
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_FALSE(history.HasOpenTransaction());
    EXPECT_EQ(model->rootElement()->childCount(), childrenBefore + 2);
    // The placed artwork's top-left is at the position.
    float left = 1e9f, top = 1e9f;
    // The body runs once, since the step sets the node to null. It takes the last two children,
    // which are the files just placed, and joins their boxes to the smallest left and top.
    for (wxlunasvg::SVGNode* node = model->rootElement()->lastChild(); node && left > 0; node = nullptr) {
        auto* last = static_cast<wxlunasvg::SVGElement*>(node);
        auto* before = static_cast<wxlunasvg::SVGElement*>(last->previousSibling());
        for (wxlunasvg::SVGElement* element : {before, last}) {
            const wxlunasvg::Box box = wxlunasvg::Element(element).computeBoundingBox();
            left = std::min(left, box.x);
            top = std::min(top, box.y);
        }
    }
    // The position applies to the drawn bounds of both files together. The rectangle starts at 2,
    // 3 within its own file, so a placement by the viewBox corner would not give 100, 50.
    EXPECT_FLOAT_EQ(left, 100.f);
    EXPECT_FLOAT_EQ(top, 50.f);
    history.Undo();
    EXPECT_EQ(model->rootElement()->childCount(), childrenBefore);
}

TEST_F(GuardedDocumentsTest, BridgePlacementAtItsOwnTopLeftMovesNothingAndLeavesAnOuterTransactionOpen)
{
    const wxString a = Write("a.svg", Icon());
    sw::CommandHistory& history = frame->Tools().History();
    history.Clear();
    wxlunasvg::Document* model = Document()->GetElementModel();
    wxString error;
    ASSERT_TRUE(frame->PlaceFiles().PlaceFilesFromMcp({a}, false, std::nullopt, nullptr, &error));
    auto* group = static_cast<wxlunasvg::SVGElement*>(model->rootElement()->lastChild());
    // Measured where a placement without a position puts the icon. Handing the same corner back as
    // the position below asks for a move of zero.
    const wxlunasvg::Box box = wxlunasvg::Element(group).computeBoundingBox();
    // Copied before the undo takes the group out of the document.
    const std::string transformBefore = group->getAttribute("transform");
    history.Undo();
    ASSERT_TRUE(frame->PlaceFiles().PlaceFilesFromMcp({a}, false, std::make_pair(box.x, box.y), nullptr, &error));
    const auto* again = static_cast<wxlunasvg::SVGElement*>(model->rootElement()->lastChild());
    EXPECT_EQ(again->getAttribute("transform"), transformBefore) << "no move command";
    history.Clear();

    // Inside an outer transaction a failure rolls nothing back.
    ASSERT_TRUE(history.BeginTransaction("outer", "Outer"));
    // The file itself is fine; the position that is not a number makes the placement fail. The
    // outer transaction belongs to the caller, so it must stay open under its own name.
    EXPECT_FALSE(frame->PlaceFiles().PlaceFilesFromMcp({a}, false, std::make_pair(std::nanf(""), 0.f), nullptr,
                                                       &error));
    EXPECT_EQ(error, "The requested position is outside the supported document coordinate range.");
    EXPECT_TRUE(history.HasOpenTransaction());
    EXPECT_EQ(history.GetTransactionName(), "outer");
    // Whoever opened the transaction ends it, here the test.
    ASSERT_TRUE(history.RollbackTransaction("outer"));
}

TEST_F(GuardedDocumentsTest, BridgePlacementIsBoundedInCountAndSize)
{
    wxString error;
    const wxString a = Write("a.svg", Icon());
    // One path more than permitted. The same file is repeated, because the limit counts entries
    // and not different files.
    std::vector<wxString> many(sw::kMaxPlacedFiles + 1, a);
    EXPECT_FALSE(frame->PlaceFiles().PlaceFilesFromMcp(many, false, std::nullopt, nullptr, &error));
    EXPECT_EQ(error, "Choose no more than 1000 SVG files at once.");
    EXPECT_EQ(frame->Tools().History().UndoCount(), 0u);

    // Three files of 6 MiB of drawing each pass one by one but not together.
    std::string big = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M0 0";
    // Each piece draws a step out and back again, so the path data grows to 6 MiB while the
    // drawing stays tiny.
    while (big.size() < 6u * 1024 * 1024)
        big += " l1 1 l-1 -1";
    big += "\"/></svg>";
    const wxString first = Write("big1.svg", big);
    const wxString second = Write("big2.svg", big);
    const wxString third = Write("big3.svg", big);
    // The limit applies to the sum: one file is about 6 MiB and two are about 12, but three are
    // about 18 and pass the 16 MiB.
    EXPECT_FALSE(frame->PlaceFiles().PlaceFilesFromMcp({first, second, third}, false, std::nullopt, nullptr, &error));
    EXPECT_EQ(error, "The selected SVG files are unreadable or exceed the 16 MiB insertion limit.");
    EXPECT_EQ(frame->Tools().History().UndoCount(), 0u);
}

TEST_F(GuardedDocumentsTest, MenuPlacementIsOneStepPerFileAndCountsFailures)
{
    const wxString a = Write("a.svg", Icon());
    const wxString b = Write("b.svg", Icon());
    // An unfinished tag cannot be parsed. It stands between two good files, so the second good one
    // shows that the menu's placement goes on after a failure.
    const wxString broken = Write("broken.svg", "<svg");
    std::vector<wxString> chosen{a, broken, b};
    // Replaces the file dialog: the returned list is the choice, and the folder is handed back
    // through the argument.
    frame->PlaceFiles().SetFileChooser([&](wxString& folderOut) {
        folderOut = wxString::FromUTF8(folder.string());
        return chosen;
    });
    std::vector<wxString> warnings;
    // Keeps the warnings and drops records of other levels while it is the log target.
    class Collect : public wxLog {
    public:
        explicit Collect(std::vector<wxString>& into) : m_into(into) {}
        void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
        {
            if (level == wxLOG_Warning)
                m_into.push_back(text);
        }

    private:
        std::vector<wxString>& m_into;
    };
    // The previous target is kept so that it can be put back. The collector refers to the local
    // list, so it must be gone before the test returns.
    wxLog* previous = wxLog::SetActiveTarget(new Collect(warnings));
    frame->Tools().History().Clear();
    frame->PlaceFiles().OnFilePlace();
    // Putting the old target back returns the collector, which is deleted here, before the list is
    // examined.
    delete wxLog::SetActiveTarget(previous);
    // Three files were chosen and one failed, which leaves two steps. The bridge would have placed
    // all of them in one step or none.
    EXPECT_EQ(frame->Tools().History().UndoCount(), 2u);
    EXPECT_EQ(warnings, (std::vector<wxString>{"1 file(s) could not be placed."}));
    // The chooser's folder is remembered as the folder for opening files.
    EXPECT_EQ(sw::DocumentFolders().open, wxString::FromUTF8(folder.string()));
}

TEST_F(GuardedDocumentsTest, SpritePlacementReadsAreBoundedBeforeAnythingIsRead)
{
    std::vector<sw::PlacedSvgSource> sources;
    wxString error;
    // More than the limit: refused without a read (the paths do not exist).
    std::vector<wxString> many(sw::kMaxPlacedFiles + 1, wxString::FromUTF8((folder / "none.svg").string()));
    EXPECT_FALSE(sw::ReadPlacedSvgSources(many, sources, error));
    EXPECT_EQ(error, "Choose no more than 1000 SVG files at once.");

    // White space after the root adds no drawing but counts as bytes read. Each file is a little
    // over 6 MiB, so the third takes the sum past 16 MiB.
    const std::string six(6u * 1024 * 1024, ' ');
    const std::vector<wxString> three{Write("s1.svg", Icon() + six), Write("s2.svg", Icon() + six),
                                      Write("s3.svg", Icon() + six)};
    EXPECT_FALSE(sw::ReadPlacedSvgSources(three, sources, error));
    EXPECT_EQ(error, "The selected SVG files are unreadable or exceed the 16 MiB insertion limit.");
    EXPECT_TRUE(sources.empty() || sources.size() == 2u);

    const std::vector<wxString> two{Write("t1.svg", Icon()), Write("t2.svg", Icon())};
    ASSERT_TRUE(sw::ReadPlacedSvgSources(two, sources, error)) << error.utf8_string();
    ASSERT_EQ(sources.size(), 2u);
    // The name is the file name without its extension, and the sources keep the order of the
    // paths.
    EXPECT_EQ(sources[1].name, "t2");
    // An empty file counts as unreadable and gets the same message as too much data.
    EXPECT_EQ(sw::ReadPlacedSvgSources({Write("empty.svg", "")}, sources, error), false);
    EXPECT_EQ(error, "The selected SVG files are unreadable or exceed the 16 MiB insertion limit.");
}

}  // namespace guarded_documents_test

namespace guarded_documents_test {

// The two disk questions as the user meets them: real boxes raised by the
// window's timer, shot and answered with the keyboard.
class DiskQuestionsOnScreen : public GuardedDocumentsTest {
protected:
    // Asks the watch to look at the file again and waits until that look,
    // with any question it asks, is over.
    // The watch looks only while the window is in front, so the window is
    // brought forward first, as the user coming back to it would.
    bool NextDiskCheckDone()
    {
        if (!real_input::Activate(frame))
            return false;
        sw::DocumentController& documents = frame->Documents();
        // Read before the request, so that a check which ends right after it is not missed.
        const std::uint64_t made = documents.DiskChecksMade();
        documents.RequestDiskCheck();
        // Waits for the number of completed checks to rise, not for a box, because the tests also
        // use this to show that a check asked nothing.
        return real_input::PumpUntil([&] { return documents.DiskChecksMade() > made; }, 8000);
    }
    // Titles and messages are added together, so one index belongs to one box. The timer below
    // only refers to this record, which must outlive it.
    struct Seen {
        std::vector<wxString> titles;
        std::vector<wxString> messages;
    };
    // Shoots and answers (Return: the default button) every modal box.
    class Answerer : public wxTimer {
    public:
        // Ticks every 50 ms. Timers go on firing in a modal box's own event loop, which is how a
        // box gets answered while the code that raised it is waiting.
        Answerer(Seen& seen, std::vector<wxString> shots) : m_seen(seen), m_shots(std::move(shots)) { Start(50); }
        void Notify() override
        {
            // The pumping below handles timer events too. Without this flag a tick during it would
            // record and answer the same box again.
            if (m_busy)
                return;
            m_busy = true;
            for (wxWindow* window : wxTopLevelWindows) {
                auto* box = dynamic_cast<qvMessageBoxDialog*>(window);
                if (!box || !box->IsShown() || !box->IsModal())
                    continue;
                // The number of boxes seen so far is the place of this one, so the first box takes
                // the first shot name. Boxes beyond the list are answered without a shot.
                const std::size_t index = m_seen.titles.size();
                m_seen.titles.push_back(box->GetHeadingText());
                m_seen.messages.push_back(box->GetMessageText());
                // Gives the box time to be laid out and painted before the shot.
                real_input::Pump(250);
                if (index < m_shots.size())
                    wx_gui_test::KeepWindowShot(box, m_shots[index]);
                real_input::Activate(box);
                real_input::Key("Return");
                // If the key did not close the box, it is cancelled here, so that a lost key press
                // cannot leave the test hanging in a modal loop.
                if (box->IsShown() && box->IsModal())
                    box->EndModal(wxID_CANCEL);
                // Handling events may have changed the list of windows, so the loop does not go on
                // from here; a later tick looks for further boxes.
                break;
            }
            m_busy = false;
        }

    private:
        Seen& m_seen;
        std::vector<wxString> m_shots;
        bool m_busy = false;
    };
};

TEST_F(DiskQuestionsOnScreen, ChangedThenUnavailableAskedOnceEach)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    // Real dialogs replace the scripted ones, which end with this call. The fixture's record of
    // boxes must not be used in this test any more.
    swsvg::InstallDocumentServices(std::make_unique<sw::GuiDocumentServices>());
    ASSERT_TRUE(real_input::Activate(frame));
    frame->GetCanvas()->SetFocus();
    real_input::Pump(100);
    Seen seen;
    Answerer answerer(seen, {wxS("disk-file-changed-question"), wxS("disk-file-unavailable-question")});

    // The same bytes with another write time, as `touch -d` leaves them.
    const std::string path = iconPath.utf8_string();
    // Nothing in the test calls the check for this change: the window's own timer has to notice it
    // within the 8 seconds below.
    real_input::Run({"touch", "-d", "2020-01-02 03:04:05", path});
    ASSERT_TRUE(real_input::PumpUntil([&] { return seen.titles.size() == 1; }, 8000));
    EXPECT_EQ(seen.titles[0], "File Changed on Disk");
    EXPECT_TRUE(seen.messages[0].StartsWith("This file was changed or replaced outside Shapewright."));
    // Keep Editing, the default: the same state is not asked again at the next check.
    ASSERT_TRUE(NextDiskCheckDone());
    // A whole further check has been completed by now, so the unchanged count means that it stayed
    // silent, not that it had yet to run.
    EXPECT_EQ(seen.titles.size(), 1u);
    EXPECT_EQ(frame->ActiveDocument()->GetFilePath(), iconPath) << "nothing reloaded";

    // The user comes back to the editor.
    ASSERT_TRUE(real_input::Activate(frame));
    frame->GetCanvas()->SetFocus();
    // The file disappears while the window is in front, and again the window's own timer has to
    // find out.
    real_input::Run({"mv", path, path + ".away"});
    ASSERT_TRUE(real_input::PumpUntil([&] { return seen.titles.size() == 2; }, 8000));
    EXPECT_EQ(seen.titles[1], "File Unavailable on Disk");
    EXPECT_TRUE(seen.messages[1].StartsWith("The file was deleted or moved outside Shapewright."));
    ASSERT_TRUE(NextDiskCheckDone());
    EXPECT_EQ(seen.titles.size(), 2u);
    EXPECT_FALSE(frame->Documents().IsDocumentOperationRunning());
}

}  // namespace guarded_documents_test

namespace guarded_documents_test {

// The guard under real input: an open menu of the window, a drag on the
// canvas, a path being drawn with the pen.
class GuardUnderRealInput : public GuardedDocumentsTest {
protected:
    void SetUp() override
    {
        // The base part runs before the skip, so that TearDown finds the window and the folder it
        // expects even when the test is skipped.
        GuardedDocumentsTest::SetUp();
        if (!real_input::Available())
            GTEST_SKIP() << "xdotool is not available";
        ASSERT_TRUE(real_input::Activate(frame));
        frame->GetCanvas()->SetFocus();
        real_input::Pump(100);
    }
    // Samples `probe` every 20 ms while `act` runs.
    template <typename Probe>
    void WhileActing(const std::function<void()>& act, Probe probe)
    {
        // The timer fires only while events are being handled, so the action has to run the event
        // loop, as the simulated input does. With an action that does not, the probe would not be
        // called.
        wxTimer sampler;
        sampler.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { probe(); });
        sampler.Start(20);
        act();
        sampler.Stop();
    }
    wxPoint CanvasCentre() const
    {
        const wxSize size = frame->GetCanvas()->GetClientSize();
        return wxPoint(size.x / 2, size.y / 2);
    }
};

TEST_F(GuardUnderRealInput, AMenuCommandPassesWhileTheMenuIsOpen)
{
    Edit();
    // The version on disk is 20 wide, so the width at the end shows that the menu command really
    // reloaded the file.
    std::ofstream(iconPath.utf8_string(), std::ios::binary) << Icon("viewBox=\"0 0 20 20\"");
    // The window's disk watch asks about the rewrite on its own round, which
    // could come while the keys below are typed: its step runs here first,
    // its question answered Keep Editing, and the same state is not asked
    // about again.
    WatchStep();
    ASSERT_EQ(Captions(), (std::vector<wxString>{"File Changed on Disk"}));
    boxes->boxes.clear();
    boxes->answers["Revert to Saved"] = wxYES;
    // Shows that the probe saw the menu open at all; without it, "not blocked" would also hold if
    // no sample had fallen into that time.
    bool sawOpenMenu = false;
    bool blockedWhileOpen = false;
    WhileActing(
        [&] {
            // The keys open the menu and move through it as a user would, and Return runs the
            // entry that the second r left selected.
            real_input::Key("alt+f");
            real_input::Key("r");
            real_input::Key("r");
            real_input::Key("Return");
        },
        [&] {
            if (frame->Guard().IsMenuOpen()) {
                sawOpenMenu = true;
                // One blocked sample is enough to fail, and the revert has to stay available
                // throughout, or the menu could not run it.
                blockedWhileOpen = blockedWhileOpen || frame->Guard().IsBlocked(true, nullptr) ||
                                   !frame->Documents().CanRevertToSaved();
            }
        });
    real_input::Pump(200);
    EXPECT_TRUE(sawOpenMenu);
    EXPECT_FALSE(blockedWhileOpen);
    ASSERT_FALSE(boxes->boxes.empty()) << "Revert to Saved ran from the menu";
    EXPECT_EQ(boxes->boxes[0].caption, "Revert to Saved");
    EXPECT_FLOAT_EQ(Document()->GetWidth(), 20.f);
    EXPECT_FALSE(frame->Guard().IsMenuOpen());
}

TEST_F(GuardUnderRealInput, DuringACanvasDragOnlyTheCanvasPasses)
{
    wxWindow* canvas = frame->GetCanvas();
    bool captured = false;
    // These three start as true and any contradicting sample turns them false for good. Samples
    // count only while the mouse is held, so the flag above must be true for them to mean
    // anything.
    bool canvasPassed = true;
    bool othersBlocked = true;
    bool deferredPassed = true;
    const wxPoint from = CanvasCentre() - wxPoint(150, 150);
    WhileActing([&] { real_input::Drag(canvas, from, CanvasCentre() + wxPoint(60, 60), 10); },
                [&] {
                    // Before the press and after the release the canvas does not hold the mouse;
                    // samples from then say nothing about a drag.
                    if (wxWindow::GetCapture() != canvas)
                        return;
                    captured = true;
                    canvasPassed = canvasPassed && !frame->Guard().IsBlocked(true, canvas);
                    // With the capture test on, both an unnamed source and the window itself are
                    // held back, while the canvas that holds the mouse passes.
                    othersBlocked = othersBlocked && frame->Guard().IsBlocked(true, nullptr) &&
                                    frame->Guard().IsBlocked(true, frame);
                    // With the first argument false the capture is left out of account, so the
                    // drag alone does not block.
                    deferredPassed = deferredPassed && !frame->Guard().IsBlocked(false, nullptr);
                });
    EXPECT_TRUE(captured) << "the drag held the mouse";
    EXPECT_TRUE(canvasPassed);
    EXPECT_TRUE(othersBlocked);
    EXPECT_TRUE(deferredPassed);
    EXPECT_FALSE(frame->Guard().IsBlocked(true, nullptr)) << "after the drag";
}

TEST_F(GuardUnderRealInput, APenPathInProgressBlocksEvenWithoutTheCaptureTest)
{
    wxWindow* canvas = frame->GetCanvas();
    real_input::Key("p");
    ASSERT_EQ(frame->Tools().ActiveToolId(), sw::kToolPen);
    // Two clicks give the path two points and leave it unfinished, with no mouse button held.
    real_input::Click(canvas, CanvasCentre());
    real_input::Click(canvas, CanvasCentre() + wxPoint(40, 10));
    EXPECT_TRUE(frame->Guard().IsBlocked(false, nullptr));
    // Stricter than a drag: here even the canvas is blocked.
    EXPECT_TRUE(frame->Guard().IsBlocked(true, canvas));
    // With unsaved changes in place, the unfinished path is the only thing that can keep the
    // revert from being offered.
    Edit();
    EXPECT_FALSE(frame->Documents().CanRevertToSaved());
    frame->PathTools().FinishPenPath();
    real_input::Pump(100);
    EXPECT_FALSE(frame->Guard().IsBlocked(false, nullptr));
    EXPECT_TRUE(frame->Documents().CanRevertToSaved());
}

}  // namespace guarded_documents_test

namespace guarded_documents_test {

TEST_F(GuardUnderRealInput, PlaceFilesByItsKeysPlacesEachChosenFileAsOneStep)
{
    // The keys reach the command through the window; the file choice is
    // the test's (the toolkit's own chooser runs a loop of its own).
    const wxString first = Write("first.svg", Icon("viewBox=\"0 0 24 24\"", "<circle cx=\"12\" cy=\"12\" r=\"4\"/>"));
    const wxString second = Write("second.svg", Icon());
    // Counts the calls, to show that one press of the keys asks for files once.
    int chooserCalls = 0;
    frame->PlaceFiles().SetFileChooser([&](wxString& chosenFolder) {
        ++chooserCalls;
        chosenFolder = wxString::FromUTF8(folder.string());
        return std::vector<wxString>{first, second};
    });
    frame->Tools().History().Clear();
    wxlunasvg::Document* model = Document()->GetElementModel();
    const int childrenBefore = model->rootElement()->childCount();
    real_input::Key("shift+ctrl+p");
    // The result is not checked here; the expectations below report the actual numbers if the wait
    // runs out.
    real_input::PumpUntil([&] { return frame->Tools().History().UndoCount() == 2; }, 5000);
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_EQ(frame->Tools().History().UndoCount(), 2u);
    // Two files give two steps and two new children of the root, one of each per file.
    EXPECT_EQ(model->rootElement()->childCount(), childrenBefore + 2);
    wx_gui_test::KeepWindowShot(frame, wxS("place-files-placed"));
}

}  // namespace guarded_documents_test
