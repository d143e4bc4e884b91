// The main window's document road with scripted boxes: the canvas rules,
// the source warnings, the unsaved-changes question before anything
// replaces or closes an icon, attach refusals, New, Close and the MCP saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include <wx/timer.h>
#include <wx/weakref.h>

#include "commands/history/CommandHistory.h"
#include "common/settings/Settings.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/documents/DocumentRoad.h"
#include "editor/controllers/documents/RecoveryController.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/frame/MainFrame.h"
#include "explorer/model/ExplorerSource.h"
#include "explorer/model/IconExplorerController.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/ui/SvgSourceRepairDialog.h"

namespace document_road_test {

namespace fs = std::filesystem;
using Result = sw::InteractiveDocumentOpenResult;

// Drains the real input queue, then pumps the event loop for `rounds` turns of 5 ms, so the
// default 10 gives timers and queued calls at least about 50 ms. It waits for a span of time, not
// for a condition; steps whose moment matters use PumpUntil instead.
void Settle(int rounds = 10)
{
    real_input::Drain();
    for (int i = 0; i < rounds; ++i) {
        wxYield();
        wxMilliSleep(5);
    }
}

// Pastes the attributes as they are into the root tag, so they alone decide the canvas size, the
// script attribute and the like. They must hold no '>', because PaddedTo takes the first '>' of
// the text as the end of the root's opening tag.
std::string Svg(const char* rootAttributes)
{
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + rootAttributes +
           "><rect x=\"1\" y=\"1\" width=\"10\" height=\"10\" fill=\"#336699\"/></svg>\n";
}

// What one box was asked to show, kept so that a test can check the wording after the box has been
// answered. The check label stays empty for a box asked for through MessageBox.
struct Box {
    wxString message;
    wxString caption;
    std::vector<wxString> labels;
    wxString checkLabel;
};

// Boxes and file choosers answered from the test's script, by caption.
class ScriptedServices : public swsvg::DocumentServices {
public:
    std::vector<Box> boxes;
    std::map<wxString, int> answers;  // missing: Cancel
    // The state a box's check box comes back with, by caption; a caption without an entry comes
    // back unticked.
    std::map<wxString, bool> ticks;
    // Runs while the box counts as open: after it is recorded and before its answer is looked up.
    // It may therefore call back into the window, as a nested open does, or still change the
    // answer.
    std::function<void(const Box&)> onBox;
    // What the Save As chooser returns. Left empty, it stands for a chooser that was cancelled,
    // which is how the tests reach the road's "nothing chosen" paths.
    wxString savePath;
    wxString openPath;
    // The start folder the road proposed, one entry for each Save As chooser, so the size also
    // tells how often the chooser came up.
    std::vector<wxString> saveFolders;

    int MessageBox(const wxString& message, long, const wxString& caption, const std::vector<wxString>& labels) override
    {
        return Record({message, caption, labels, wxString()});
    }
    int MessageBoxWithCheck(const wxString& message, long, const wxString& caption, const std::vector<wxString>& labels,
                            const wxString& checkLabel, bool& checked) override
    {
        // The count comes first because operator[] would insert an entry for a caption that has
        // none. The incoming value of `checked` is overwritten either way, and the answer follows
        // separately, so a test can tick the box and still cancel.
        checked = ticks.count(caption) && ticks[caption];
        return Record({message, caption, labels, checkLabel});
    }
    wxString ChooseSavePath(const wxString&, const wxString& folder, const wxString&) override
    {
        saveFolders.push_back(folder);
        return savePath;
    }
    wxString ChooseOpenPath(const wxString&, const wxString&) override { return openPath; }
    // The captions in the order the boxes came up, nested ones included. Comparing the whole list
    // checks the number and the order at once, so an unexpected extra box fails the test too.
    std::vector<wxString> Captions() const
    {
        std::vector<wxString> captions;
        for (const Box& box : boxes)
            captions.push_back(box.caption);
        return captions;
    }

private:
    // Both kinds of box end here, so the log and the answers treat them alike. The hook is given
    // the caller's box and not the stored one: a nested box makes the vector grow, which could
    // leave a reference into it dangling.
    int Record(const Box& box)
    {
        boxes.push_back(box);
        if (onBox)
            onBox(box);
        const auto answer = answers.find(box.caption);
        return answer == answers.end() ? wxCANCEL : answer->second;
    }
};

// A claim that records what it publishes.
class RecordingClaim : public sw::InlineSessionClaim {
public:
    // Both pointers are borrowed and must stay valid for as long as the claim can be called. The
    // match is a pointer and not a copied bool, so a test can change the answer after the road has
    // taken the claim.
    RecordingClaim(std::vector<std::string>* log, const bool* matches) : m_log(log), m_matches(matches) {}
    bool Matches(const std::optional<swsvg::InlineSvgContext>&) const override { return *m_matches; }
    // Writes one entry such as "open:attached" or "closed:document_detached" and reports success,
    // leaving the message alone. The order of the entries is the order in which the road
    // published.
    bool PublishLifecycle(bool closed, const std::string& reason, wxString&) override
    {
        m_log->push_back((closed ? "closed:" : "open:") + reason);
        return true;
    }

private:
    std::vector<std::string>* m_log;
    const bool* m_matches;
};

// Answers the road's questions about sprites, inline sessions, kept styles, legacy sheets and the
// New Icon dialog from plain fields. With the defaults each answer is the quiet one, so an
// ordinary file opens as an ordinary icon; a test changes only the field it is about, and may do
// so between two opens.
class FakeSeams : public sw::DocumentRoadSeams {
public:
    std::optional<std::vector<wxString>> entryIds;
    sw::InlineClaimOutcome claimOutcome = sw::InlineClaimOutcome::NotInline;
    wxString claimMessage;
    // Has to be set before the outcome becomes Claimed, as the claim writes through it without a
    // check.
    std::vector<std::string>* claimLog = nullptr;
    bool claimMatches = true;
    // Hands the claim over already marked closed, so that a test can see that the road then
    // publishes neither an opening nor a closing record.
    bool claimClosedAlready = false;
    bool keepStyles = false;
    int dialogCalls = 0;
    bool dialogAccepts = true;
    // Legacy sheets: every text is one when set; the import converts it,
    // is cancelled, or is told to open the file as it is.
    enum class SheetAnswer { NoSheet, Convert, Cancel, OpenAsPlain } sheetAnswer = SheetAnswer::NoSheet;
    // Counts the calls that came while a sheet answer was set; with NoSheet the seam returns
    // before counting. A zero therefore says something only while the answer is one of the others.
    int sheetOffers = 0;
    std::vector<std::string> marks;  // "path modified navigation"

    // The road tells the three sheet results apart by the fields together. Convert gives a sprite,
    // OpenAsPlain sets its flag, and Cancel is a sheet with neither: isSheet true, openAsPlain
    // false and no sprite.
    sw::LegacySheetImport ImportLegacySpriteSheet(const std::string&) override
    {
        sw::LegacySheetImport result;
        if (sheetAnswer == SheetAnswer::NoSheet)
            return result;
        ++sheetOffers;
        result.isSheet = true;
        result.openAsPlain = sheetAnswer == SheetAnswer::OpenAsPlain;
        if (sheetAnswer == SheetAnswer::Convert) {
            result.sprite = std::make_unique<qvSvgDocument>();
            // The sprite is loaded without a path, which is what makes the attached result
            // untitled. Its width of 48 differs from the 24 of the file that is opened for the
            // conversion, so the test can tell which of the two is shown.
            result.sprite->LoadFromData(wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\"/>"),
                                        wxString(), true);
            result.sprite->SetFileName(wxS("sprite"));
        }
        return result;
    }
    void MarkExplorerDocument(const wxString& path, bool modified, bool navigation) override
    {
        marks.push_back(path.utf8_string() + (modified ? " modified" : " saved") +
                        (navigation ? " navigation" : ""));
    }

    std::optional<std::vector<wxString>> SpriteEntryIds(const qvSvgDocument&) const override { return entryIds; }
    // Only the Claimed outcome carries a claim object; for the others the road gets the outcome
    // and its message with a null claim.
    sw::InlineClaimResult ClaimInlineSession(const qvSvgDocument&) override
    {
        sw::InlineClaimResult result;
        result.outcome = claimOutcome;
        result.message = claimMessage;
        if (claimOutcome == sw::InlineClaimOutcome::Claimed) {
            result.claim = std::make_unique<RecordingClaim>(claimLog, &claimMatches);
            result.claim->closed = claimClosedAlready;
        }
        return result;
    }
    bool KeepsEmbeddedStyles(const swsvg::EmbeddedStyleRecord&) const override { return keepStyles; }
    // Accepting gives the road's own proposal back unchanged, so the icon made has the proposed
    // name and size. The call is counted before the answer, so a cancelled dialog counts as well.
    std::optional<sw::NewIconChoice> ShowNewIconDialog(const sw::NewIconChoice& proposal) override
    {
        ++dialogCalls;
        if (!dialogAccepts)
            return std::nullopt;
        return proposal;
    }
};

// Each test gets one shown window without a document, scripted boxes and its own folder. The
// settings are saved first and the services are in place before the window is built, so nothing in
// its construction can reach a real box. TearDown goes the other way round: the window leaves
// before its services do.
class DocumentRoadTest : public ::testing::Test {
protected:
    fs::path folder;
    ScriptedServices* services = nullptr;
    // Shared with the window's document controller: the fixture keeps its own reference so that a
    // test can change the answers while the window lives.
    std::shared_ptr<FakeSeams> seams = std::make_shared<FakeSeams>();
    sw::MainFrame* frame = nullptr;
    // The settings belong to the whole process, and some tests switch strict checking or sheet
    // detection off. Without putting this copy back, the tests that run later would start from the
    // changed values.
    sw::Settings savedSettings;

    void SetUp() override
    {
        savedSettings = sw::CurrentSettings();
        // Named after the running test, so tests do not share files; removing it first clears what
        // a run that was broken off may have left.
        folder = fs::temp_directory_path() /
                 (std::string("sw-road-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto owned = std::make_unique<ScriptedServices>();
        // The pointer is taken before the move, since `owned` is null afterwards. The installed
        // services stay owned by the document layer; the test only looks at them and changes their
        // script.
        services = owned.get();
        swsvg::InstallDocumentServices(std::move(owned));
        sw::MainFrameOptions options;
        // Otherwise the window could begin with an icon of its own, and the tests that expect a
        // null active document would start from the wrong state.
        options.newDocumentAtStartup = false;
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->Documents().SetDocumentRoadSeams(seams);
        frame->SetSize(1000, 700);
        frame->Show();
        Settle(20);
    }
    void TearDown() override
    {
        // A test whose window has already gone sets `frame` to null, so that it is not destroyed a
        // second time here. The window goes without a question, since many tests end with unsaved
        // changes.
        if (frame)
            frame_test::DestroyUnasked(frame);
        // A top-level window is deleted from the event loop and not inside Destroy, so the loop
        // runs before the services it may still use are taken away.
        Settle(5);
        swsvg::InstallDocumentServices(nullptr);
        sw::SetCurrentSettings(savedSettings);
        fs::remove_all(folder);
    }
    wxString Write(const char* name, const std::string& text)
    {
        const fs::path path = folder / name;
        // Binary mode keeps the size on disk equal to the text's size, which the tests of the
        // worker threshold depend on. The stream is a temporary, so the file is written out and
        // closed when this statement ends.
        std::ofstream(path, std::ios::binary) << text;
        return wxString::FromUTF8(path.string());
    }
    // Opens as a plain open, not from the Explorer, then lets the views catch up. A test that
    // counts paints, passes a guard or loses its window in the open calls the controller itself.
    Result Open(const wxString& path)
    {
        const Result result = frame->Documents().OpenDocumentPathInteractively(path);
        Settle(5);
        return result;
    }
    void Shot(const char* name)
    {
        // Refresh only marks the window as dirty; Update paints it at once, and the pumping lets
        // later drawing finish before the shot is taken.
        frame->Refresh();
        frame->Update();
        Settle(10);
        wx_gui_test::KeepWindowShot(frame, wxString::FromUTF8(name));
    }
};

// The cases run in one window, each on what the one before left. A 600 wide view box asks and 512
// does not; 2048 by 1024 with a declared 128 by 64 opens at the declared size without asking.
// Oversized canvases keep their proportions: 4000 by 2000 is scaled by 0.256 to 1024 by 512, and a
// declared 3000 by 1500 ends at the same size.
TEST_F(DocumentRoadTest, CanvasRulesAskForLargeCanvasesAndFitOversizedOnes)
{
    const struct {
        const char* name;
        std::string svg;
        const char* caption;  // the one box asked; empty: none
        int answer;
        Result result;
        // Read only for cases that open; the refused ones leave the zeros unused.
        float width, height;
        bool resized;
    } cases[] = {
        {"large.svg", Svg("viewBox=\"0 0 600 600\""), "Opening a Large SVG Image", wxNO, Result::Cancelled, 0, 0,
         false},
        {"plain.svg", Svg("viewBox=\"0 0 512 512\""), "", wxYES, Result::Opened, 512, 512, false},
        {"declared.svg", Svg("viewBox=\"0 0 2048 1024\" width=\"128\" height=\"64\""), "", wxYES, Result::Opened, 128,
         64, true},
        {"huge.svg", Svg("viewBox=\"0 0 4000 2000\""), "Canvas Too Large", wxYES, Result::Opened, 1024, 512, true},
        {"huge-no.svg", Svg("viewBox=\"0 0 4000 2000\""), "Canvas Too Large", wxNO, Result::Cancelled, 0, 0, false},
        {"sized.svg", Svg("viewBox=\"0 0 30 15\" width=\"3000\" height=\"1500\""), "Canvas Too Large", wxYES,
         Result::Opened, 1024, 512, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services->boxes.clear();
        services->answers = {{wxString::FromUTF8(c.caption), c.answer}};
        // A refused open must leave both the same document object and the same title, so they are
        // taken before the open and compared afterwards.
        const qvSvgDocument* before = frame->ActiveDocument();
        const wxString title = frame->GetTitle();
        EXPECT_EQ(Open(Write(c.name, c.svg)), c.result);
        if (*c.caption) {
            ASSERT_EQ(services->boxes.size(), 1u);
            EXPECT_EQ(services->boxes[0].caption, c.caption);
        } else {
            EXPECT_TRUE(services->boxes.empty());
        }
        if (c.result == Result::Opened) {
            const qvSvgDocument* document = frame->ActiveDocument();
            ASSERT_NE(document, nullptr);
            EXPECT_FLOAT_EQ(document->GetWidth(), c.width);
            EXPECT_FLOAT_EQ(document->GetHeight(), c.height);
            EXPECT_EQ(document->WasResizedOnOpen(), c.resized);
            // Fitting the canvas at open does not count as an edit. The next case relies on this
            // as well: an icon left modified would bring the unsaved-changes question and spoil
            // the count of one box.
            EXPECT_FALSE(document->IsModified());
            EXPECT_EQ(frame->GetTitle(), wxString("Quorvel Shapewright - ") + c.name);
        } else {
            EXPECT_EQ(frame->ActiveDocument(), before) << "nothing changed";
            EXPECT_EQ(frame->GetTitle(), title);
        }
    }
}

TEST_F(DocumentRoadTest, TheLargeCanvasQuestionCanBeTurnedOff)
{
    services->answers = {{wxS("Opening a Large SVG Image"), wxYES}};
    services->ticks = {{wxS("Opening a Large SVG Image"), true}};
    // 513 is one more than the 512 that opens without asking in the canvas rules test, and only
    // one side has to exceed it, as the height here is 100.
    EXPECT_EQ(Open(Write("a.svg", Svg("viewBox=\"0 0 513 100\""))), Result::Opened);
    EXPECT_EQ(services->boxes.size(), 1u);
    EXPECT_EQ(services->boxes[0].checkLabel, "&Don't show this message again");
    EXPECT_EQ(Open(Write("b.svg", Svg("viewBox=\"0 0 600 600\""))), Result::Opened);
    EXPECT_EQ(services->boxes.size(), 1u) << "not asked again";
    // Put back by hand, so that later tests in the same process are asked again.
    sw::SetFileDimensionsMessageNotAgain(false);
}

// A zoom of 7 is one the test set itself, so finding it again, with the same document object,
// shows that the file was neither loaded again nor fitted to the window anew.
TEST_F(DocumentRoadTest, ReopeningTheActiveFileKeepsItsZoom)
{
    const wxString path = Write("icon.svg", Svg("viewBox=\"0 0 24 24\""));
    ASSERT_EQ(Open(path), Result::Opened);
    const qvSvgDocument* document = frame->ActiveDocument();
    frame->GetCanvas()->SetZoom(7.f);
    EXPECT_EQ(Open(path), Result::AlreadyActive);
    EXPECT_EQ(frame->ActiveDocument(), document);
    EXPECT_FLOAT_EQ(frame->GetCanvas()->GetZoom(), 7.f);
}

// What the open removed is said on the canvas with a warning mark, never
// with the tick of a confirmation; an icon that keeps everything (an hsl()
// fill among them) opens without a word.
TEST_F(DocumentRoadTest, ARemovalAtOpenIsShownAsAWarning)
{
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">";
    ASSERT_EQ(Open(Write("kept.svg", head + "<rect width=\"12\" height=\"24\" fill=\"hsl(0,100%,50%)\"/></svg>")),
              Result::Opened);
    EXPECT_TRUE(frame->GetCanvas()->GetInfoMessage().empty()) << frame->GetCanvas()->GetInfoMessage();
    // The strict checks warn of the variable first: the icon opens as is.
    services->answers = {{wxS("SVG Source Warnings"), wxNO}};
    ASSERT_EQ(Open(Write("removed.svg", head + "<rect width=\"12\" height=\"24\" fill=\"var(--a)\"/></svg>")),
              Result::Opened);
    const wxString said = frame->GetCanvas()->GetInfoMessage();
    EXPECT_TRUE(said.Contains(wxS("the var() function"))) << said;
    // The message text is there once the open has returned, but its popup may be shown later from
    // the event loop, so the popup is awaited before its mark is read.
    ASSERT_TRUE(real_input::PumpUntil([&] { return !frame->GetCanvas()->ShownInfoPopupText().empty(); }));
    EXPECT_TRUE(frame->GetCanvas()->ShownInfoPopupIsWarning());
    Shot("removal-at-open-warning");
}

// While an open stands in one of its questions, a second one is refused at once and does not
// replace it. This differs from an open that only waits for its worker, which a later open does
// displace.
TEST_F(DocumentRoadTest, AnOpenFromWithinAnOpensBoxIsRefused)
{
    const wxString other = Write("other.svg", Svg("viewBox=\"0 0 24 24\""));
    std::optional<Result> nested;
    services->onBox = [&](const Box& box) {
        // Only the first such box starts the nested open, so a repeated question could not
        // overwrite the result that is checked.
        if (box.caption == "Opening a Large SVG Image" && !nested)
            nested = frame->Documents().OpenDocumentPathInteractively(other);
    };
    // No answer is scripted, so the large-canvas box is cancelled and the outer open ends as
    // Cancelled. That neither file is shown proves the nested one left nothing behind.
    EXPECT_EQ(Open(Write("large.svg", Svg("viewBox=\"0 0 600 600\""))), Result::Cancelled);
    EXPECT_EQ(nested, Result::Refused);
    EXPECT_EQ(frame->ActiveDocument(), nullptr);
}

TEST_F(DocumentRoadTest, SourceWarningsBox)
{
    // Valid XML with a misspelt attribute: a warning of the strict checks.
    const std::string warned = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                               "<rect width=\"10\" height=\"10\" fil=\"red\"/></svg>";
    const wxString path = Write("warned.svg", warned);
    const wxString caption = wxS("SVG Source Warnings");

    // The box is ticked and cancelled at once: the tick must have no effect without an answer that
    // opens the icon.
    services->answers = {{caption, wxCANCEL}};
    services->ticks = {{caption, true}};
    EXPECT_EQ(Open(path), Result::Cancelled);
    ASSERT_EQ(services->boxes.size(), 1u);
    EXPECT_EQ(services->boxes[0].caption, caption);
    // The answers follow the order of the labels: wxYES is the first button, wxNO the second and
    // wxCANCEL the last. That is why the second half of this test answers wxNO to open the icon as
    // it is.
    EXPECT_EQ(services->boxes[0].labels, (std::vector<wxString>{"Edit SVG Source...", "Open Icon As Is", "Cancel"}));
    EXPECT_EQ(services->boxes[0].checkLabel, "Don't show SVG warnings again (disable strict checking)");
    EXPECT_TRUE(services->boxes[0].message.StartsWith(
        "Additional SVG checks found warnings in this file.\nYou can review the source before opening the icon."));
    EXPECT_TRUE(services->boxes[0].message.EndsWith("You can re-enable strict checking in Preferences > SVG Code."));
    EXPECT_FALSE(frame->Documents().LastOpenFindings().empty());
    EXPECT_TRUE(sw::CurrentSettings().strictSvgSyntaxWhenOpeningIcons) << "Cancel ignores the check box";

    services->boxes.clear();
    services->answers = {{caption, wxNO}};
    EXPECT_EQ(Open(path), Result::Opened);
    EXPECT_FALSE(sw::CurrentSettings().strictSvgSyntaxWhenOpeningIcons) << "Open Icon As Is with the box ticked";
}

TEST_F(DocumentRoadTest, AUtf32FileFailsWithTheDecodersMessage)
{
    // The length is passed because the text begins with zero bytes; built from a plain C string it
    // would be empty.
    const wxString path = Write("wide.svg", std::string("\x00\x00\x00\x3C\x00\x00\x00s", 8));
    // This box has two buttons, so wxYES is "Open Icon As Is" here and not the source editor. The
    // open goes on from there and then fails in the decoder, which brings the second box.
    services->answers = {{wxS("SVG Source Warnings"), wxYES}};
    EXPECT_EQ(Open(path), Result::Failed);
    ASSERT_EQ(services->Captions(), (std::vector<wxString>{"SVG Source Warnings", "Error Opening File"}));
    EXPECT_EQ(services->boxes[0].labels, (std::vector<wxString>{"Open Icon As Is", "Cancel"}));
    EXPECT_EQ(services->boxes[1].message, "UTF-32 SVG source is not supported by the source repair editor.\n\n" + path);
    EXPECT_EQ(frame->ActiveDocument(), nullptr);
}

// Walks one modified icon through each way of losing it. With no answer scripted each question is
// cancelled, and the same document object must still be active after it; only the No at the end
// lets the second file in.
TEST_F(DocumentRoadTest, NothingWithUnsavedChangesIsReplacedWithoutAsking)
{
    ASSERT_EQ(Open(Write("icon.svg", Svg("viewBox=\"0 0 24 24\""))), Result::Opened);
    qvSvgDocument* first = frame->ActiveDocument();
    first->NoteChange();
    frame->UpdateTitle();
    EXPECT_EQ(frame->GetTitle(), "Quorvel Shapewright - icon.svg*");
    const wxString second = Write("second.svg", Svg("viewBox=\"0 0 24 24\""));

    // Cancel: neither document, history nor title change.
    EXPECT_EQ(Open(second), Result::Cancelled);
    ASSERT_EQ(services->boxes.size(), 1u);
    EXPECT_EQ(services->boxes[0].caption, "Unsaved Changes");
    EXPECT_EQ(services->boxes[0].message,
              "The document \"icon.svg\" has unsaved changes.\nDo you want to save before quitting?");
    EXPECT_EQ(frame->ActiveDocument(), first);
    EXPECT_EQ(frame->GetTitle(), "Quorvel Shapewright - icon.svg*");

    // New and Close ask too.
    services->boxes.clear();
    EXPECT_FALSE(frame->Documents().NewDocumentInteractive());
    // The command goes through the window's event handling as the menu sends it. ProcessEvent
    // returns after the handler has run, so the captions can be compared right away: one from New,
    // one from Close.
    wxCommandEvent close(wxEVT_MENU, sw::kCommandClose);
    frame->GetEventHandler()->ProcessEvent(close);
    EXPECT_EQ(services->Captions(), (std::vector<wxString>{"Unsaved Changes", "Unsaved Changes"}));
    EXPECT_EQ(frame->ActiveDocument(), first);

    // Closing the window asks, and Cancel keeps it open.
    services->boxes.clear();
    // Close returns false when the close event was vetoed, which is what Cancel must lead to.
    EXPECT_FALSE(frame->Close());
    EXPECT_EQ(services->Captions(), (std::vector<wxString>{"Unsaved Changes"}));

    // No: the second file replaces the changes.
    services->answers = {{wxS("Unsaved Changes"), wxNO}};
    EXPECT_EQ(Open(second), Result::Opened);
    EXPECT_EQ(frame->GetTitle(), "Quorvel Shapewright - second.svg");
}

// Yes on an icon without a path leads to the Save As chooser, whose scripted answer is empty. That
// counts as a change of mind: AskToSave returns false so that the caller stops, but no error box
// comes and the changes stay.
TEST_F(DocumentRoadTest, YesOnAnUntitledIconThenCancelInSaveAs)
{
    ASSERT_TRUE(frame->Documents().NewDocumentInteractive());
    frame->ActiveDocument()->NoteChange();
    frame->UpdateTitle();
    // Only the last character is checked, because the number in an untitled icon's name depends on
    // the tests that ran before.
    EXPECT_EQ(frame->GetTitle().Right(1), "*");
    services->answers = {{wxS("Unsaved Changes"), wxYES}};
    EXPECT_FALSE(frame->Documents().AskToSave());
    EXPECT_EQ(services->Captions(), (std::vector<wxString>{"Unsaved Changes"})) << "no failure box";
    EXPECT_TRUE(frame->ActiveDocument()->IsModified());
}

TEST_F(DocumentRoadTest, AWriteFailureIsShownAndStopsTheAction)
{
    const fs::path sub = folder / "gone";
    fs::create_directories(sub);
    const wxString path = wxString::FromUTF8((sub / "icon.svg").string());
    std::ofstream(sub / "icon.svg") << Svg("viewBox=\"0 0 24 24\"");
    ASSERT_EQ(Open(path), Result::Opened);
    qvSvgDocument* document = frame->ActiveDocument();
    document->NoteChange();
    // The whole folder goes, not only the file, so the save meets a conflict first and, after the
    // answer to write the file again, a write that cannot succeed.
    fs::remove_all(sub);
    // "Recreate Original", which cannot be written into a folder that is gone.
    services->answers = {{wxS("Unsaved Changes"), wxYES}, {wxS("SVG Save Conflict"), wxNO}, {wxString(), wxOK}};
    EXPECT_FALSE(frame->Documents().NewDocumentInteractive());
    ASSERT_FALSE(services->boxes.empty());
    // The last box is the one that matters: the question and the conflict come before the failure.
    EXPECT_EQ(services->boxes.back().message, "Save operation failed. Operation canceled.");
    EXPECT_EQ(frame->ActiveDocument(), document);
    EXPECT_TRUE(document->IsModified());
}

TEST_F(DocumentRoadTest, NewIcons)
{
    // The first one of a run: no dialog, no question, the default size
    // (earlier tests of this program may have turned the dialog on).
    const bool firstOfRun = !sw::IsNewDocumentDialogEnabled();
    // The number is peeked at and not assumed, since the counter runs through the whole process.
    // If it is 5, the first icon is "Icon 5", the cancelled dialog uses up 6 and the next peek
    // gives 7, which is the number + 2 expected below.
    const int number = sw::PeekUntitledDocumentNumber();
    ASSERT_TRUE(frame->Documents().NewDocumentInteractive());
    EXPECT_EQ(seams->dialogCalls, firstOfRun ? 0 : 1);
    // Set back to zero, so that the counts that follow are the same whether or not the first New
    // showed the dialog.
    seams->dialogCalls = 0;
    EXPECT_TRUE(services->boxes.empty());
    qvSvgDocument* document = frame->ActiveDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetDisplayTitle(), wxString::Format("Icon %d", number));
    EXPECT_FLOAT_EQ(document->GetWidth(), 32);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(frame->GetTitle(), wxString::Format("Quorvel Shapewright - Icon %d", number));

    // A cancelled dialog uses up a number and asks nothing.
    document->NoteChange();
    seams->dialogAccepts = false;
    EXPECT_FALSE(frame->Documents().NewDocumentInteractive());
    EXPECT_EQ(seams->dialogCalls, 1);
    EXPECT_TRUE(services->boxes.empty());
    EXPECT_EQ(sw::PeekUntitledDocumentNumber(), number + 2);

    // The question follows the dialog's OK.
    seams->dialogAccepts = true;
    // The dialog is accepted this time and the question after it is cancelled, so New still fails
    // and the old document stays.
    EXPECT_FALSE(frame->Documents().NewDocumentInteractive());
    EXPECT_EQ(seams->dialogCalls, 2);
    EXPECT_EQ(services->Captions(), (std::vector<wxString>{"Unsaved Changes"}));
    EXPECT_EQ(frame->ActiveDocument(), document);

    // Without dialogs.
    wxString error;
    // The fourth argument decides about unsaved changes: false refuses with a text, true drops
    // them. Width and height of 0 ask for the default, which comes out as 32.
    EXPECT_FALSE(frame->Documents().CreateNewDocument(wxString(), 0, 0, false, &error));
    EXPECT_EQ(error, "Document has unsaved changes.");
    EXPECT_TRUE(frame->Documents().CreateNewDocument(wxString(), 0, 0, true, &error));
    EXPECT_FLOAT_EQ(frame->ActiveDocument()->GetWidth(), 32);
    EXPECT_FALSE(frame->ActiveDocument()->IsModified());
}

TEST_F(DocumentRoadTest, CloseLeavesAnEmptyCanvas)
{
    ASSERT_EQ(Open(Write("icon.svg", Svg("viewBox=\"0 0 24 24\""))), Result::Opened);
    wxCommandEvent close(wxEVT_MENU, sw::kCommandClose);
    frame->GetEventHandler()->ProcessEvent(close);
    Settle();
    EXPECT_EQ(frame->ActiveDocument(), nullptr);
    // The history must go with the document, or an undo on the empty canvas would act on an icon
    // that is no longer there.
    EXPECT_EQ(frame->Tools().History().UndoCount(), 0u);
    EXPECT_EQ(frame->GetTitle(), "Quorvel Shapewright");
    Shot("closed");
}

// The saves asked for over MCP have no person to answer a box, so each refusal has to come back as
// false with its reason in the error text. The steps go from no document, to one without a path,
// to one saved and then changed on disk.
TEST_F(DocumentRoadTest, McpSavesAnswerInText)
{
    wxString error;
    EXPECT_FALSE(frame->Documents().SaveDocumentFromMcp(&error));
    EXPECT_EQ(error, "No document loaded.");
    EXPECT_FALSE(frame->Documents().SaveDocumentAsFromMcp(wxString(), &error));
    EXPECT_EQ(error, "Missing file path.");
    // Together with the call before it this fixes the order of the checks: a missing path is
    // reported ahead of a missing document, and only a usable path gets as far as the document.
    EXPECT_FALSE(frame->Documents().SaveDocumentAsFromMcp(wxS("/tmp/x.svg"), &error));
    EXPECT_EQ(error, "No document loaded.");

    ASSERT_TRUE(frame->Documents().NewDocumentInteractive());
    EXPECT_FALSE(frame->Documents().SaveDocumentFromMcp(&error));
    EXPECT_EQ(error, "Document has no path. Use saveAs.");
    // A relative path would depend on the program's working folder, and "~" is expanded by a
    // shell, not by the file system; both are turned down, and no file may appear in the working
    // folder.
    for (const char* refused : {"icon.svg", "~/icon.svg"}) {
        EXPECT_FALSE(frame->Documents().SaveDocumentAsFromMcp(wxString::FromUTF8(refused), &error));
        EXPECT_TRUE(error.StartsWith("Path is not an absolute path.")) << error;
    }
    EXPECT_FALSE(fs::exists("icon.svg"));

    // An absolute path is what every path here is.
    const fs::path target = folder / "saved.svg";
    EXPECT_TRUE(frame->Documents().SaveDocumentAsFromMcp(wxString::FromUTF8(target.string()), &error)) << error;
    EXPECT_TRUE(fs::exists(target));
    // A successful save moves the remembered Save As folder to the folder of the file just
    // written.
    EXPECT_EQ(sw::DocumentFolders().saveAs, wxString::FromUTF8(folder.string()));
    EXPECT_EQ(frame->GetTitle(), "Quorvel Shapewright - saved.svg");

    // A file changed on disk since: the document's message, no box.
    frame->ActiveDocument()->NoteChange();
    // Writes other contents under the document's path behind its back. The save has to notice that
    // the file is no longer the one it knows and refuse, with the edit still unsaved.
    std::ofstream(target) << Svg("viewBox=\"0 0 48 48\"");
    services->boxes.clear();
    EXPECT_FALSE(frame->Documents().SaveDocumentFromMcp(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(services->boxes.empty());
}

TEST_F(DocumentRoadTest, SaveAsOfASavedFileStartsInTheLastSaveAsFolder)
{
    ASSERT_EQ(Open(Write("icon.svg", Svg("viewBox=\"0 0 24 24\""))), Result::Opened);
    // The icon itself lies in the test's folder, so the two candidates differ and the one proposed
    // can be told from the other. The chooser's answer is empty, so nothing is written and the
    // folder need not exist.
    sw::DocumentFolders().saveAs = wxS("/last/save/as");
    wxCommandEvent saveAs(wxEVT_MENU, sw::kCommandSaveAs);
    frame->GetEventHandler()->ProcessEvent(saveAs);
    ASSERT_EQ(services->saveFolders.size(), 1u);
    EXPECT_EQ(services->saveFolders[0], "/last/save/as");
}

// Both refusals come after the new file has been read and before the old document is given up, so
// the old one must still be active, with its title, after each.
TEST_F(DocumentRoadTest, AttachRefusalsKeepTheOldDocument)
{
    ASSERT_EQ(Open(Write("icon.svg", Svg("viewBox=\"0 0 24 24\""))), Result::Opened);
    qvSvgDocument* old = frame->ActiveDocument();

    // An id held twice by a sprite.
    const wxString sprite = Write("sprite.svg", Svg("viewBox=\"0 0 24 24\""));
    // The waiting request names the entry and the file it is for. With "arrow" in the list of ids
    // twice, no single entry can be meant, so the open fails instead of picking one.
    sw::SetPendingSpriteEntryRequest(wxS("arrow"), sprite);
    seams->entryIds = std::vector<wxString>{"arrow", "arrow"};
    EXPECT_EQ(Open(sprite), Result::Failed);
    EXPECT_EQ(services->Captions(), (std::vector<wxString>{"SVG Sprite"}));
    EXPECT_EQ(services->boxes[0].message, "The requested SVG sprite icon ID was not found or is ambiguous.");
    EXPECT_EQ(frame->ActiveDocument(), old);
    // Cleared so that the second refusal can come only from the claim and not from the ids again.
    seams->entryIds.reset();

    // A session another editor owns.
    services->boxes.clear();
    seams->claimOutcome = sw::InlineClaimOutcome::Busy;
    seams->claimMessage = wxS("Another editor owns this inline SVG session.");
    EXPECT_EQ(Open(sprite), Result::Failed);
    EXPECT_EQ(services->Captions(), (std::vector<wxString>{"Inline SVG Session"}));
    EXPECT_EQ(frame->ActiveDocument(), old);
    EXPECT_EQ(frame->GetTitle(), "Quorvel Shapewright - icon.svg");
}

TEST_F(DocumentRoadTest, InlineClaimsPublishOnlyWhatWasAttached)
{
    std::vector<std::string> log;
    seams->claimLog = &log;
    seams->claimOutcome = sw::InlineClaimOutcome::Claimed;
    ASSERT_EQ(Open(Write("a.svg", Svg("viewBox=\"0 0 24 24\""))), Result::Opened);
    EXPECT_EQ(log, (std::vector<std::string>{"open:attached"}));
    EXPECT_TRUE(frame->Documents().HoldsInlineSessionClaim());
    // The document no longer belongs to the claim: the title update
    // releases it.
    seams->claimMatches = false;
    // The title update is the point at which the road compares the claim with the document. The
    // mismatch set just before therefore shows up here as one closing record, and the claim is let
    // go.
    frame->UpdateTitle();
    EXPECT_EQ(log, (std::vector<std::string>{"open:attached", "closed:document_detached"}));
    EXPECT_FALSE(frame->Documents().HoldsInlineSessionClaim());

    // A claim that was never attached closes without a record.
    log.clear();
    seams->claimMatches = true;
    seams->claimClosedAlready = true;
    ASSERT_EQ(Open(Write("b.svg", Svg("viewBox=\"0 0 24 24\""))), Result::Opened);
    // The claim came already closed, so neither the open nor this explicit close may write
    // anything. A record here would report the end of a session that was never reported as open.
    frame->Documents().CloseInlineSvgSessionOwner("document_detached");
    EXPECT_TRUE(log.empty());
}

TEST_F(DocumentRoadTest, AnOversizedCanvasWithKeptStylesOffersAFlattenedCopy)
{
    seams->keepStyles = true;
    const wxString path = Write("logo.svg", Svg("viewBox=\"0 0 4000 2000\""));
    // The canvas needs to be scaled while the embedded styles are to be kept, so the styles box
    // comes first, and cancelling it must keep the canvas question from coming at all.
    services->answers = {{wxS("Embedded SVG Styles"), wxCANCEL}};
    EXPECT_EQ(Open(path), Result::Cancelled);
    ASSERT_EQ(services->Captions(), (std::vector<wxString>{"Embedded SVG Styles"}));
    EXPECT_EQ(services->boxes[0].labels,
              (std::vector<wxString>{"Open Flattened Copy", "Review SVG Source...", "Cancel"}));
    EXPECT_NE(services->boxes[0].message.Find("rescaling"), wxNOT_FOUND) << "svg.styles.resize";

    services->boxes.clear();
    // wxYES is "Open Flattened Copy", the first label. The copy then meets the ordinary canvas
    // question, and its Yes scales 4000 by 2000 to a width of 1024.
    services->answers = {{wxS("Embedded SVG Styles"), wxYES}, {wxS("Canvas Too Large"), wxYES}};
    EXPECT_EQ(Open(path), Result::Opened);
    const qvSvgDocument* document = frame->ActiveDocument();
    ASSERT_NE(document, nullptr);
    // The copy has no path, so a save cannot silently replace the original. It is marked as
    // modified, while its name and folder still come from the source file.
    EXPECT_TRUE(document->GetFilePath().empty());
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetFileName(), "logo-flattened");
    EXPECT_EQ(document->GetFolder(), wxString::FromUTF8(folder.string()));
    EXPECT_FLOAT_EQ(document->GetWidth(), 1024);
}

TEST_F(DocumentRoadTest, TheRepairWindowKeepsItsTextWhileTheRepairCannotBeOpened)
{
    const std::string broken = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect></svg>";
    const wxString repaired = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect/></svg>";
    const wxString path = Write("broken.svg", broken);
    services->answers = {{wxS("Error Opening File"), wxYES}};
    std::vector<wxString> codes;
    bool modifiedAfterRepair = false;
    // The open blocks inside the repair dialog's modal loop, so the steps have to run from within
    // that loop. A timer does this: it looks for the dialog every 100 ms and acts on it when it is
    // there.
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        swsvg::SvgSourceRepairDialog* dialog = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* shown = dynamic_cast<swsvg::SvgSourceRepairDialog*>(window); shown && shown->IsModal())
                dialog = shown;
        if (!dialog)
            return;
        // Stopped before anything else, because the calls below may pump events and another tick
        // would start the same steps again inside this one.
        driver.Stop();
        wx_gui_test::KeepWindowShot(dialog, wxS("repair-window"));
        swsvg::SvgSourceDiagnostic why;
        // Text that still fails keeps the window open with its reason.
        EXPECT_FALSE(frame->Documents().ApplyRepairedSource(wxString::FromUTF8(broken), why));
        codes.push_back(why.code);
        // The same file became the active document meanwhile.
        auto same = std::make_unique<qvSvgDocument>();
        // Loaded under the path of the file being repaired, so the repair would now compete with
        // the active document for the same file. ApplyRepairedSource must refuse with its own code
        // and leave the dialog open.
        ASSERT_TRUE(same->LoadFromData(repaired, path, true));
        ASSERT_TRUE(frame->Documents().AttachLoadedDocument(std::move(same), path, true));
        EXPECT_FALSE(frame->Documents().ApplyRepairedSource(repaired, why));
        codes.push_back(why.code);
        // Another file active again: the repair opens, modified.
        ASSERT_TRUE(frame->Documents().CreateNewDocument(wxString(), 0, 0, true, nullptr));
        EXPECT_TRUE(frame->Documents().ApplyRepairedSource(repaired, why));
        modifiedAfterRepair = frame->ActiveDocument() && frame->ActiveDocument()->IsModified();
        dialog->EndModal(wxID_OK);
    });
    driver.Start(100);
    // Returns only when the dialog has ended. The result is Opened because the third attempt
    // attached the repaired icon while this call was still waiting.
    EXPECT_EQ(Open(path), Result::Opened);
    // Needed when no dialog ever came up: the timer would then still be running with references to
    // this test's locals.
    driver.Stop();
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0], "svg.source.xml");
    EXPECT_EQ(codes[1], "svg.import.already_open");
    EXPECT_TRUE(modifiedAfterRepair);
    // The repaired icon keeps the path of the broken file. Since it is also modified, the file on
    // disk holds the broken text until the user saves.
    EXPECT_EQ(frame->ActiveDocument()->GetFilePath(), path);
}

TEST_F(DocumentRoadTest, TheAttachPaintsTheCanvasOnce)
{
    const wxString path = Write("icon.svg", Svg("viewBox=\"0 0 24 24\""));
    // Lets paints still pending from the window's start happen before the count is read, or they
    // would be charged to the open.
    Settle(20);
    const int before = frame->Documents().CanvasPaintCount();
    // Called on the controller and not through Open, whose pumping afterwards would let later,
    // ordinary paints into the count.
    ASSERT_EQ(frame->Documents().OpenDocumentPathInteractively(path), Result::Opened);
    EXPECT_LE(frame->Documents().CanvasPaintCount() - before, 1) << "the views catch up while the canvas is frozen";
}

TEST_F(DocumentRoadTest, LegacySpriteSheetsAreOfferedOnlyToPlainOpens)
{
    const wxString sheet = Write("sheet.svg", Svg("viewBox=\"0 0 96 48\""));
    const wxString other = Write("other.svg", Svg("viewBox=\"0 0 24 24\""));
    using Answer = FakeSeams::SheetAnswer;

    // Cancelled in the tile-size question: nothing opens.
    seams->sheetAnswer = Answer::Cancel;
    EXPECT_EQ(Open(sheet), Result::Cancelled);
    EXPECT_EQ(frame->ActiveDocument(), nullptr);

    // "Open as plain SVG": the file opens as the icon it is.
    seams->sheetAnswer = Answer::OpenAsPlain;
    EXPECT_EQ(Open(sheet), Result::Opened);
    EXPECT_EQ(frame->ActiveDocument()->GetFilePath(), sheet);

    // Converted: the new sprite is attached untitled, so that saving it
    // cannot overwrite the sheet.
    seams->sheetAnswer = Answer::Convert;
    // The answer applies to any text, so this small file is taken for a sheet as well. The result
    // is the 48 wide sprite and not the 24 wide file.
    EXPECT_EQ(Open(other), Result::Opened);
    ASSERT_NE(frame->ActiveDocument(), nullptr);
    EXPECT_TRUE(frame->ActiveDocument()->GetFilePath().empty());
    EXPECT_EQ(frame->ActiveDocument()->GetWidth(), 48.f);

    // Opens that must not be turned into sprites are never offered: without
    // detection asked for, with the option off, for a deep link's process,
    // and while a sprite entry waits for another file.
    const struct {
        // The sheet answer is still Convert in these cases, so a detection that ran by mistake
        // would be counted and would also replace the file by an untitled sprite.
        const char* name;
        std::function<void()> arrange;
        bool detect;
    } quiet[] = {
        {"caller asked for no detection", [] {}, false},
        {"option off",
         [] {
             sw::Settings settings = sw::CurrentSettings();
             settings.detectLegacySvgSprites = false;
             sw::SetCurrentSettings(settings);
         },
         true},
        {"deep link", [] { sw::SetLaunchedForDeepLink(true); }, true},
        {"sprite entry for another file", [] { sw::SetPendingSpriteEntryRequest(wxS("icon"), wxS("/elsewhere.svg")); },
         true},
    };
    for (const auto& c : quiet) {
        SCOPED_TRACE(c.name);
        // Starts each case from the saved settings, so that the switched-off option of one case
        // cannot hide an offer in the next.
        sw::SetCurrentSettings(savedSettings);
        c.arrange();
        seams->sheetOffers = 0;
        // The first four letters give "call.svg", "opti.svg", "deep.svg" and "spri.svg". The names
        // differ, so no case reopens the active file and ends as AlreadyActive.
        const wxString path = Write((std::string(c.name).substr(0, 4) + ".svg").c_str(), Svg("viewBox=\"0 0 24 24\""));
        EXPECT_EQ(frame->Documents().OpenDocumentPathInteractively(path, {}, {}, false, c.detect), Result::Opened);
        EXPECT_EQ(seams->sheetOffers, 0);
        EXPECT_EQ(frame->ActiveDocument()->GetFilePath(), path);
        // The deep link mark and the waiting sprite entry outlast a single open, so both are
        // undone after each case, whether or not it set them.
        sw::SetLaunchedForDeepLink(false);
        sw::TakeSpriteEntryRequest(wxS("/elsewhere.svg"));
    }
}

// A settings store of one run, for the keys the road reads directly.
class MapStore : public sw::SettingsStore {
public:
    std::map<std::string, std::string> values;
    // Leaves `value` untouched when the key is missing, so a caller that put its default there
    // keeps it.
    bool ReadText(const std::string& key, std::string& value) const override
    {
        const auto found = values.find(key);
        if (found == values.end())
            return false;
        value = found->second;
        return true;
    }
    void WriteText(const std::string& key, const std::string& value) override { values[key] = value; }
};

TEST_F(DocumentRoadTest, ExplorerOpensSaveTheirIconWithoutAskingWhenAutoSaveIsOn)
{
    MapStore store;
    struct StoreInstalled {
        // The member is initialised before the constructor's body runs, so it holds the store that
        // was installed earlier. The destructor puts it back even when an ASSERT leaves the test
        // early, and `store`, declared before this object, is still alive then.
        sw::SettingsStore* previous = sw::CurrentSettingsStore();
        explicit StoreInstalled(sw::SettingsStore* store) { sw::InstallSettingsStore(store); }
        ~StoreInstalled() { sw::InstallSettingsStore(previous); }
    } installed(&store);
    const wxString first = Write("first.svg", Svg("viewBox=\"0 0 24 24\""));
    const wxString second = Write("second.svg", Svg("viewBox=\"0 0 24 24\""));
    auto openFromExplorer = [&](const wxString& path) {
        // The fourth argument marks the open as coming from the Explorer, and the auto save
        // depends on it; Open leaves it at its default.
        const Result result = frame->Documents().OpenDocumentPathInteractively(path, {}, {}, true);
        Settle(5);
        return result;
    };
    auto editFirst = [&] {
        EXPECT_EQ(openFromExplorer(first), Result::Opened);
        EXPECT_TRUE(frame->Documents().IsDocumentFromExplorer());
        frame->ActiveDocument()->NoteChange();
        services->boxes.clear();
    };

    // Marked for the Explorer, with the icon navigation.
    ASSERT_EQ(openFromExplorer(first), Result::Opened);
    ASSERT_FALSE(seams->marks.empty());
    EXPECT_EQ(seams->marks.back(), first.utf8_string() + " saved navigation");

    // Auto Save Icons off: the question as for any open.
    frame->ActiveDocument()->NoteChange();
    services->boxes.clear();
    EXPECT_EQ(openFromExplorer(second), Result::Cancelled);
    EXPECT_EQ(services->Captions(), (std::vector<wxString>{"Unsaved Changes"}));

    // On: saved where it is, no question.
    store.values["UI/IconExplorerAutoSaveIcons"] = "1";
    services->boxes.clear();
    // A question would have been cancelled for want of a scripted answer, so Opened already shows
    // that nothing was asked; the empty list of boxes confirms it.
    EXPECT_EQ(openFromExplorer(second), Result::Opened);
    EXPECT_TRUE(services->boxes.empty());
    std::string firstText;
    {
        std::ifstream in(first.utf8_string(), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        firstText = all.str();
    }
    // The file was written by the document and not copied, so its text differs from the source
    // even though no shape was changed.
    EXPECT_NE(firstText, Svg("viewBox=\"0 0 24 24\"")) << "the changed icon was written";

    // The requested icon went meanwhile: the current one is not saved for
    // it, and stays open with its changes.
    editFirst();
    const wxString gone = Write("gone.svg", Svg("viewBox=\"0 0 24 24\""));
    qvSvgDocument* edited = frame->ActiveDocument();
    // The caller's guard runs when the load starts and again before the
    // target is checked; the file goes in between.
    int guardCalls = 0;
    const std::function<bool()> removeAfterLoad = [&] {
        // Removing the file on the second call puts its loss after the load and before the target
        // is checked. The guard still returns true, so the refusal comes from the missing file and
        // not from the guard.
        if (++guardCalls == 2)
            fs::remove(gone.utf8_string());
        return true;
    };
    EXPECT_EQ(frame->Documents().OpenDocumentPathInteractively(gone, removeAfterLoad, {}, true), Result::Refused);
    Settle(5);
    ASSERT_FALSE(services->boxes.empty());
    EXPECT_EQ(services->boxes.back().caption, "Auto Save Icons");
    EXPECT_EQ(services->boxes.back().message,
              "The selected icon is no longer available. Refresh Explorer and try again.");
    EXPECT_EQ(frame->ActiveDocument(), edited);
    EXPECT_TRUE(edited->IsModified());

    // An open that does not come from the Explorer asks, and so does one for
    // a repaired source, which is never saved behind the user's back.
    services->boxes.clear();
    // Auto save is still switched on here; it is the plain open, not the setting, that brings the
    // question back.
    EXPECT_EQ(Open(second), Result::Cancelled);
    EXPECT_EQ(services->Captions(), (std::vector<wxString>{"Unsaved Changes"}));
    // MarkModified stands for the state a repaired source is in. The same open from the Explorer
    // that saved silently after NoteChange has to ask now.
    edited->MarkModified();
    services->boxes.clear();
    EXPECT_EQ(openFromExplorer(second), Result::Cancelled);
    EXPECT_EQ(services->Captions(), (std::vector<wxString>{"Unsaved Changes"}));

    // A plain open leaves the Explorer's navigation.
    services->answers = {{wxS("Unsaved Changes"), wxNO}};
    EXPECT_EQ(Open(second), Result::Opened);
    EXPECT_FALSE(frame->Documents().IsDocumentFromExplorer());
    EXPECT_EQ(seams->marks.back(), second.utf8_string() + " saved");
}

TEST_F(DocumentRoadTest, NewExplorerIconsAutoSaveIntoTheirFolderOnlyWhereNothingIsInTheWay)
{
    MapStore store;
    struct StoreInstalled {
        sw::SettingsStore* previous = sw::CurrentSettingsStore();
        explicit StoreInstalled(sw::SettingsStore* store) { sw::InstallSettingsStore(store); }
        ~StoreInstalled() { sw::InstallSettingsStore(previous); }
    } installed(&store);
    store.values["UI/IconExplorerAutoSaveIcons"] = "1";
    const fs::path icons = folder / "icons";
    fs::create_directories(icons);
    const wxString other = Write("other.svg", Svg("viewBox=\"0 0 24 24\""));
    // Pins the folder as it is at this moment and carries the same generation in the target and
    // its source. The pin is what later lets the save tell this folder from another one made under
    // the same path.
    const auto folderTarget = [](const fs::path& at) {
        sw::IconExplorerSource source = sw::MakeExplorerSource(at.string(), 3, {0, 11});
        EXPECT_EQ(sw::PinExplorerSource(source).status, sw::IconExplorerPathStatus::Resolved);
        return sw::IconExplorerResolvedFolderMutationTarget{source.generation, source};
    };
    // A new icon of the Explorer's New Icon, named and changed.
    const auto newIcon = [&](const char* name) {
        // An ASSERT leaves only the lambda it stands in, so each caller wraps newIcon in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(frame->Documents().NewIconDocumentForExplorer(folderTarget(icons)));
        EXPECT_TRUE(frame->Documents().IsDocumentFromExplorer());
        frame->ActiveDocument()->SetFileName(wxString::FromUTF8(name));
        frame->ActiveDocument()->NoteChange();
        services->boxes.clear();
        services->saveFolders.clear();
        // Cleared, so that a Save As that comes up unexpectedly is cancelled and cannot write to
        // the path of an earlier step.
        services->savePath.clear();
    };
    const auto openOther = [&] {
        const Result result = frame->Documents().OpenDocumentPathInteractively(other, {}, {}, true);
        Settle(5);
        return result;
    };
    const auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    // Saved into its folder under its name, without a question.
    ASSERT_NO_FATAL_FAILURE(newIcon("Star"));
    EXPECT_EQ(openOther(), Result::Opened);
    EXPECT_TRUE(services->boxes.empty());
    EXPECT_TRUE(services->saveFolders.empty());
    ASSERT_TRUE(fs::exists(icons / "Star.svg"));
    const std::string star = read(icons / "Star.svg");
    EXPECT_NE(star.find("<svg"), std::string::npos);

    // The extension test ignores case.
    ASSERT_NO_FATAL_FAILURE(newIcon("Star.SVG"));
    EXPECT_EQ(openOther(), Result::Opened);
    // "Star.svg" is already there from the step before, so this step counts on a file system that
    // tells upper from lower case, where "Star.SVG" is a free name. The name is used as given,
    // without a second extension.
    EXPECT_TRUE(fs::exists(icons / "Star.SVG"));
    EXPECT_FALSE(fs::exists(icons / "Star.SVG.svg"));

    // A taken name asks with Save As; cancelling it stops the open and
    // keeps both the file and the unsaved icon.
    ASSERT_NO_FATAL_FAILURE(newIcon("Star"));
    qvSvgDocument* unsaved = frame->ActiveDocument();
    EXPECT_NE(openOther(), Result::Opened);
    EXPECT_EQ(services->saveFolders.size(), 1u);
    EXPECT_EQ(frame->ActiveDocument(), unsaved);
    EXPECT_TRUE(unsaved->IsModified());
    EXPECT_EQ(read(icons / "Star.svg"), star);
    // The save this relies on never replaces a file that is there.
    wxString refused;
    // Calls the save directly with the taken path, so the refusal is shown to lie in the save
    // itself and not only in a check made before it.
    EXPECT_FALSE(unsaved->SaveForAutoSave(wxString::FromUTF8((icons / "Star.svg").string()), &refused));
    EXPECT_EQ(read(icons / "Star.svg"), star);
    // A name chosen there goes on with the open.
    services->savePath = wxString::FromUTF8((icons / "Chosen.svg").string());
    // The same icon is still active and unsaved; only the chooser's answer has changed. It is
    // written under the chosen name and the open that was stopped before now goes through.
    EXPECT_EQ(openOther(), Result::Opened);
    EXPECT_TRUE(fs::exists(icons / "Chosen.svg"));

    // A name that cannot be a file name asks too.
    ASSERT_NO_FATAL_FAILURE(newIcon("   "));
    EXPECT_NE(openOther(), Result::Opened);
    EXPECT_EQ(services->saveFolders.size(), 1u);
    // Leaves nothing unsaved for the next newIcon to run into.
    frame->ActiveDocument()->MarkSaved();

    // The folder was replaced meanwhile: nothing is written anywhere.
    ASSERT_NO_FATAL_FAILURE(newIcon("Lost"));
    // The old folder lives on as "moved", and a new, empty one takes its path. A check by path
    // alone would pass here; both places are looked at below to show that the icon went to
    // neither.
    fs::rename(icons, folder / "moved");
    fs::create_directories(icons);
    EXPECT_NE(openOther(), Result::Opened);
    ASSERT_EQ(services->boxes.size(), 1u);
    EXPECT_EQ(services->boxes.front().caption, "Auto Save Icons");
    EXPECT_EQ(services->boxes.front().message, "The original Explorer folder is no longer available. Save the icon "
                                               "manually before opening another icon.");
    EXPECT_TRUE(services->saveFolders.empty());
    EXPECT_FALSE(fs::exists(icons / "Lost.svg"));
    EXPECT_FALSE(fs::exists(folder / "moved" / "Lost.svg"));
    EXPECT_TRUE(frame->ActiveDocument()->IsModified());
    frame->ActiveDocument()->MarkSaved();
}

TEST_F(DocumentRoadTest, ExitKeepsTheAutoSaveCopyOfUnsavedWork)
{
    ASSERT_EQ(Open(Write("icon.svg", Svg("viewBox=\"0 0 24 24\""))), Result::Opened);
    frame->ActiveDocument()->NoteChange();
    // Asked for while the window still exists, as the recovery controller goes with it.
    const fs::path copy(frame->Documents().Recovery().GetAutoSavePath().utf8_string());
    ASSERT_FALSE(copy.empty());
    // A window that goes without an agreed close (the session ends).
    frame->Destroy();
    frame = nullptr;
    Settle(5);
    EXPECT_TRUE(fs::exists(copy));
    // Removed so that the copy does not outlast the test that made it.
    fs::remove(copy);
}


// A file of `bytes` bytes (at least the text's own): the text with a comment
// after the root's opening tag filling the rest.
std::string PaddedTo(const std::string& svg, std::size_t bytes)
{
    // A request no larger than the text gives the text back unchanged, without a comment.
    if (bytes <= svg.size())
        return svg;
    const std::size_t open = svg.find('>') + 1;
    const std::string head = svg.substr(0, open) + "<!--";
    const std::string rest = "-->" + svg.substr(open);
    // The comment marks take 7 bytes, so a request for 1 to 6 bytes more than the text still
    // yields 7 more: 150 bytes padded to 152 come out as 157. The comparison keeps the unsigned
    // subtraction from wrapping round to a huge fill.
    const std::size_t fill = bytes > head.size() + rest.size() ? bytes - head.size() - rest.size() : 0;
    std::string text = head;
    // Letters only, because "--" is not allowed inside an XML comment and would turn the padded
    // file into a broken one.
    for (std::size_t i = 0; i < fill; ++i)
        text += static_cast<char>('a' + i % 26);
    return text + rest;
}

// Counts the opens that wait for their worker, and runs `during` on the
// window's thread inside the first such wait.
class OpenWaits {
public:
    std::function<void()> during;
    // Counts calls of the hook. Most tests ask for at least one for an open on the worker, and for
    // exactly none when the file was loaded on the window's thread.
    int waits = 0;
    OpenWaits()
    {
        // The hook is static, so it serves the opens of every window in the process, and only one
        // OpenWaits can be in use at a time.
        sw::DocumentController::SetOpenWaitHookForTesting([this] {
            ++waits;
            if (during) {
                // Taken out and cleared before it runs. The function may open another file, whose
                // wait calls this hook again, and may set a new `during` for that wait; clearing
                // afterwards would wipe the new one, and running the member in place would replace
                // a function while it executes.
                const std::function<void()> once = std::move(during);
                during = nullptr;
                once();
            }
        });
    }
    // The hook holds a pointer to this object, so it must go before the object does.
    ~OpenWaits() { sw::DocumentController::SetOpenWaitHookForTesting(nullptr); }
};

constexpr std::size_t kWorkerBytes = sw::DocumentController::kOpenOnWorkerBytes;

// A file takes the worker from the threshold's size, and below it the
// window's thread; either way it opens the same.
TEST_F(DocumentRoadTest, TheOpensRoadIsChosenByTheFilesSize)
{
    OpenWaits counted;
    const std::string svg = Svg("viewBox=\"0 0 24 24\"");
    const struct {
        std::size_t bytes;
        // One byte below the threshold stays on the window's thread and the threshold itself takes
        // the worker, so the limit is inclusive.
        int waits;
    } cases[] = {{kWorkerBytes - 1, 0}, {kWorkerBytes, 1}, {svg.size(), 0}, {3 * kWorkerBytes, 1}};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        counted.waits = 0;
        const std::string name = "sized-" + std::to_string(index++) + ".svg";
        const wxString path = Write(name.c_str(), PaddedTo(svg, c.bytes));
        // Makes sure that the file really has the size of the case; one byte too many or too few
        // would put the boundary cases on the wrong side.
        ASSERT_EQ(fs::file_size(path.utf8_string()), std::max(c.bytes, svg.size()));
        EXPECT_EQ(Open(path), Result::Opened);
        if (c.waits == 0) {
            EXPECT_EQ(counted.waits, 0);
        } else {
            EXPECT_GE(counted.waits, c.waits);
        }
        ASSERT_NE(frame->ActiveDocument(), nullptr);
        EXPECT_EQ(frame->GetTitle(), wxString("Quorvel Shapewright - ") + name);
        EXPECT_FALSE(frame->ActiveDocument()->IsModified());
    }
}

// The worker's road asks the same questions and ends the same way as the
// window's: the canvas questions, the source warnings, the error box.
TEST_F(DocumentRoadTest, TheWorkersRoadAnswersAsTheWindowsRoadDoes)
{
    const struct {
        const char* name;
        std::string svg;
        std::map<wxString, int> answers;
        bool strict;
    } cases[] = {
        {"plain", Svg("viewBox=\"0 0 24 24\""), {}, true},
        {"large-no", Svg("viewBox=\"0 0 600 600\""), {{wxS("Opening a Large SVG Image"), wxNO}}, true},
        {"large-yes", Svg("viewBox=\"0 0 600 600\""), {{wxS("Opening a Large SVG Image"), wxYES}}, true},
        {"huge-yes", Svg("viewBox=\"0 0 4000 2000\""), {{wxS("Canvas Too Large"), wxYES}}, true},
        {"huge-no", Svg("viewBox=\"0 0 4000 2000\""), {{wxS("Canvas Too Large"), wxNO}}, true},
        {"broken", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect></svg>", {}, true},
        {"broken-lax", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect></svg>", {}, false},
        {"script", Svg("viewBox=\"0 0 24 24\" onload=\"x()\""), {{wxS("SVG Source Warnings"), wxNO}}, true},
        {"script-lax", Svg("viewBox=\"0 0 24 24\" onload=\"x()\""), {}, false},
        {"no-canvas", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"2\" height=\"2\"/></svg>", {}, true},
    };
    OpenWaits counted;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sw::Settings settings = sw::CurrentSettings();
        settings.strictSvgSyntaxWhenOpeningIcons = c.strict;
        sw::SetCurrentSettings(settings);
        // What a person would notice of an open. The two roads are compared with each other and
        // not with fixed values, so a case only has to name its text, answers and strictness.
        struct Outcome {
            Result result;
            std::vector<wxString> captions;
            std::vector<wxString> findings;
            bool modified = false;
            float width = 0;
        };
        const auto run = [&](const std::string& text, const std::string& name) {
            // An icon left modified by an earlier run would add the unsaved-changes question to
            // this run alone and make the two lists of captions differ.
            if (frame->ActiveDocument())
                frame->ActiveDocument()->MarkSaved();
            services->boxes.clear();
            services->answers = c.answers;
            Outcome outcome;
            outcome.result = Open(Write(name.c_str(), text));
            outcome.captions = services->Captions();
            for (const auto& finding : frame->Documents().LastOpenFindings())
                outcome.findings.push_back(finding.code);
            // Read only after an open that succeeded. Otherwise the active document is one from an
            // earlier run, and its width would say nothing about this file.
            if (outcome.result == Result::Opened && frame->ActiveDocument()) {
                outcome.modified = frame->ActiveDocument()->IsModified();
                outcome.width = frame->ActiveDocument()->GetWidth();
            }
            return outcome;
        };
        counted.waits = 0;
        const Outcome direct = run(c.svg, std::string(c.name) + "-small.svg");
        EXPECT_EQ(counted.waits, 0);
        // The same text under another name, so this is a new open and not AlreadyActive; the
        // padding is a comment and changes only the size.
        const Outcome worker = run(PaddedTo(c.svg, kWorkerBytes), std::string(c.name) + "-padded.svg");
        EXPECT_GE(counted.waits, 1) << "the padded file took the worker";
        EXPECT_EQ(worker.result, direct.result);
        EXPECT_EQ(worker.captions, direct.captions);
        EXPECT_EQ(worker.findings, direct.findings);
        EXPECT_EQ(worker.modified, direct.modified);
        EXPECT_FLOAT_EQ(worker.width, direct.width);
    }
}

// While an open waits for its worker the window answers; a later open takes
// its place, and the earlier one's document never shows.
TEST_F(DocumentRoadTest, TheNewestOpenWinsOverOneStillLoading)
{
    OpenWaits counted;
    const wxString large = Write("large.svg", PaddedTo(Svg("viewBox=\"0 0 24 24\""), kWorkerBytes));
    const wxString small = Write("small.svg", Svg("viewBox=\"0 0 32 32\""));
    std::optional<Result> inner;
    bool loadingSeen = false;
    counted.during = [&] {
        // Both halves matter: the open is known to be loading, yet no operation holds the window.
        // That second state is what lets another open in, where one made from inside a question is
        // refused.
        loadingSeen = frame->Documents().IsOpenLoading() && !frame->Documents().IsAnyOperationRunning();
        inner = frame->Documents().OpenDocumentPathInteractively(small);
    };
    // The outer call returns after the inner one has finished. It then finds that it has been
    // overtaken and ends as Refused without touching the document that is shown.
    EXPECT_EQ(Open(large), Result::Refused);
    EXPECT_TRUE(loadingSeen) << "the window was free while the worker ran";
    EXPECT_EQ(inner, Result::Opened);
    ASSERT_NE(frame->ActiveDocument(), nullptr);
    EXPECT_EQ(frame->GetTitle(), "Quorvel Shapewright - small.svg");
    EXPECT_FALSE(frame->Documents().IsOpenLoading());
    // The dropped open left nothing behind: the next open of it goes through.
    EXPECT_EQ(Open(large), Result::Opened);
    EXPECT_EQ(frame->GetTitle(), "Quorvel Shapewright - large.svg");
}

// Chains of opens, each started while the one before waits for its worker,
// with sizes on both sides of the threshold: only the last one shows, every
// earlier one is dropped.
TEST_F(DocumentRoadTest, GeneratedChainsOfOpensEndWithTheLastOne)
{
    // A fixed seed gives the same chains in each run, so a failure can be repeated.
    std::mt19937 random(176);
    OpenWaits counted;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Two to four files.
        const int length = 2 + static_cast<int>(random() % 3);
        std::vector<wxString> paths;
        std::vector<bool> onWorker;
        for (int i = 0; i < length; ++i) {
            // Every file but the last takes the worker, or nothing could be
            // opened while it loads.
            const bool large = i + 1 < length || random() % 2 == 0;
            const std::string name = "chain-" + std::to_string(round) + "-" + std::to_string(i) + ".svg";
            // The width is 10 plus the file's place in the chain, so the width of the document
            // shown at the end tells which file won.
            const std::string svg = Svg(("viewBox=\"0 0 " + std::to_string(10 + i) + " 24\"").c_str());
            paths.push_back(Write(name.c_str(), large ? PaddedTo(svg, kWorkerBytes + random() % 4096) : svg));
            onWorker.push_back(large);
        }
        std::vector<std::optional<Result>> results(paths.size());
        // Arms the next open before starting its own, so each one begins inside the wait of the
        // one before. With three files, 0 waits while 1 starts, and 1 waits while 2 starts and
        // opens. The calls then return in reverse order, and 1 and 0 find themselves overtaken.
        std::function<void(std::size_t)> openFrom = [&](std::size_t i) {
            if (i + 1 < paths.size())
                counted.during = [&, i] { openFrom(i + 1); };
            results[i] = frame->Documents().OpenDocumentPathInteractively(paths[i]);
        };
        openFrom(0);
        Settle(3);
        for (std::size_t i = 0; i + 1 < results.size(); ++i)
            EXPECT_EQ(results[i], Result::Refused) << i;
        EXPECT_EQ(results.back(), Result::Opened);
        ASSERT_NE(frame->ActiveDocument(), nullptr);
        // With a length of 3 the last file has index 2 and a width of 12, which is 10 + 3 - 1.
        EXPECT_EQ(frame->ActiveDocument()->GetWidth(), static_cast<float>(10 + length - 1));
        EXPECT_FALSE(frame->Documents().IsOpenLoading());
    }
}

// Closing the document while an open loads drops the open; edits made
// meanwhile are asked about before the new document takes their place.
TEST_F(DocumentRoadTest, ACloseDropsALoadingOpenAndEditsMeanwhileAreAskedAbout)
{
    OpenWaits counted;
    const wxString first = Write("first.svg", Svg("viewBox=\"0 0 24 24\""));
    const wxString large = Write("large.svg", PaddedTo(Svg("viewBox=\"0 0 48 48\""), kWorkerBytes));

    // Close of the document during the load: nothing shows afterwards.
    ASSERT_EQ(Open(first), Result::Opened);
    // The first icon has no changes, so the close goes through without a question. The load then
    // comes back to a window whose document was closed on purpose, and must not fill it again.
    counted.during = [&] {
        wxCommandEvent close(wxEVT_MENU, sw::kCommandClose);
        frame->GetEventHandler()->ProcessEvent(close);
    };
    EXPECT_EQ(Open(large), Result::Refused);
    EXPECT_EQ(frame->ActiveDocument(), nullptr);
    EXPECT_EQ(frame->GetTitle(), "Quorvel Shapewright");

    // An edit during the load: the question comes before the swap; Cancel
    // keeps the edited document, No lets the new one in.
    for (const int answer : {wxCANCEL, wxNO}) {
        SCOPED_TRACE(answer);
        // Before the first pass the canvas is empty, so the file is Opened. After Cancel it is
        // still the active one, so the second pass gets AlreadyActive; both are a valid start.
        const Result shownFirst = Open(first);
        ASSERT_TRUE(shownFirst == Result::Opened || shownFirst == Result::AlreadyActive);
        qvSvgDocument* shown = frame->ActiveDocument();
        services->boxes.clear();
        services->answers = {{wxS("Unsaved Changes"), answer}};
        // The document is unmodified when the open begins and changed only while it loads. A check
        // made just at the start would miss this, so the question has to be asked when the new
        // document is about to take its place.
        counted.during = [&] {
            shown->NoteChange();
            frame->UpdateTitle();
        };
        const Result result = Open(large);
        EXPECT_EQ(services->Captions(), (std::vector<wxString>{"Unsaved Changes"}));
        if (answer == wxCANCEL) {
            EXPECT_EQ(result, Result::Cancelled);
            EXPECT_EQ(frame->ActiveDocument(), shown);
            EXPECT_TRUE(shown->IsModified());
            EXPECT_EQ(frame->GetTitle(), "Quorvel Shapewright - first.svg*");
            // The second pass must begin with an icon without changes, as the first did.
            shown->MarkSaved();
        } else {
            EXPECT_EQ(result, Result::Opened);
            EXPECT_EQ(frame->GetTitle(), "Quorvel Shapewright - large.svg");
        }
    }
}

// Closing the window while an open loads drops the open and the window
// goes once the open has left, without asking twice.
TEST_F(DocumentRoadTest, ClosingTheWindowDuringALoadEndsTheWindowAfterIt)
{
    OpenWaits counted;
    ASSERT_EQ(Open(Write("first.svg", Svg("viewBox=\"0 0 24 24\""))), Result::Opened);
    frame->ActiveDocument()->NoteChange();
    services->answers = {{wxS("Unsaved Changes"), wxNO}};
    const wxString large = Write("large.svg", PaddedTo(Svg("viewBox=\"0 0 48 48\""), kWorkerBytes));
    // Becomes null when the window is deleted, so the end of the window can be awaited without
    // touching a pointer that may no longer be valid.
    wxWeakRef<wxWindow> window(frame);
    bool closedAtOnce = true;
    // The close comes from inside the open's own call, which still has to return through the
    // window's controller. Deleting the window now would pull it away under that call, so Close
    // reports false and the window goes later.
    counted.during = [&] { closedAtOnce = frame->Close(); };
    EXPECT_EQ(frame->Documents().OpenDocumentPathInteractively(large), Result::Refused);
    EXPECT_FALSE(closedAtOnce) << "the window waits for the open to leave";
    // The deletion happens from the event loop once the open has returned, so it is awaited here
    // instead of being expected at once.
    real_input::PumpUntil([&] { return !window; }, 8000);
    EXPECT_FALSE(window) << "the window closed after the open";
    EXPECT_EQ(services->Captions(), (std::vector<wxString>{"Unsaved Changes"})) << "asked once";
    // The window is gone by now; TearDown must not touch it.
    frame = nullptr;
}


// A large start-up file is read and loaded while its window is built; the
// open that comes after the first frame takes that work over and asks and
// ends as any open of the file does.
TEST_F(DocumentRoadTest, AStartUpFileLoadedWhileTheWindowIsBuiltOpensAsAnyOther)
{
    const struct {
        const char* name;
        std::string svg;
        std::map<wxString, int> answers;
        std::vector<wxString> captions;
        bool opens;
    } cases[] = {
        {"plain.svg", Svg("viewBox=\"0 0 24 24\""), {}, {}, true},
        {"large-no.svg", Svg("viewBox=\"0 0 600 600\""), {{wxS("Opening a Large SVG Image"), wxNO}},
         {wxS("Opening a Large SVG Image")}, false},
        {"large-yes.svg", Svg("viewBox=\"0 0 600 600\""), {{wxS("Opening a Large SVG Image"), wxYES}},
         {wxS("Opening a Large SVG Image")}, true},
        {"broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect></svg>", {},
         {wxS("Error Opening File")}, false},
    };
    OpenWaits counted;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services->boxes.clear();
        services->answers = c.answers;
        counted.waits = 0;
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        // Padded to the threshold, so that the start-up file is large enough for the worker.
        options.startupFile = Write(c.name, PaddedTo(c.svg, kWorkerBytes));
        // A second window beside the fixture's. The scripted services are shared by the process,
        // so its boxes land in the same list.
        auto* started = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        started->SetSize(800, 600);
        started->Show();
        const bool ended = real_input::PumpUntil(
            [&] {
                // A case that opens is over when the document is there. One that does not has no
                // such sign, so it counts as over when its boxes have been answered and no load is
                // left.
                if (c.opens)
                    return started->ActiveDocument() != nullptr;
                return services->boxes.size() >= c.captions.size() && !started->Documents().IsOpenLoading();
            },
            15000);
        // Gives a box too many the time to appear before the captions are compared.
        Settle(3);
        EXPECT_TRUE(ended);
        EXPECT_EQ(services->Captions(), c.captions);
        if (c.opens) {
            ASSERT_NE(started->ActiveDocument(), nullptr);
            EXPECT_EQ(started->GetTitle(), wxString("Quorvel Shapewright - ") + c.name);
            EXPECT_FALSE(started->ActiveDocument()->IsModified());
        } else {
            EXPECT_EQ(started->ActiveDocument(), nullptr);
        }
        // Only the case without boxes can be held to an exact count. One wait means that the open
        // joined the load already begun with the window and did not start a second one.
        if (c.captions.empty()) {
            EXPECT_EQ(counted.waits, 1) << "the open waited only for the work begun with the window";
        }
        // Destroyed within the loop, so that the next case starts without this window and its
        // document.
        frame_test::DestroyUnasked(started);
        Settle(3);
    }
}

}  // namespace document_road_test
