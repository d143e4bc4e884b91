// The main window: start-up document, File menu commands through real key
// presses, saving over a file changed behind the editor, Save As.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/controllers/selection/SelectionSummary.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ElementListPanel.h"
#include "frame_wx_app.h"
#include "ui/support/RealInput.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

#include <algorithm>

namespace {

namespace fs = std::filesystem;

// Save-road dialogs answered by the test: every message is recorded, the
// chooser gives a fixed path.
class ScriptedFrameServices : public swsvg::DocumentServices {
public:
    // Borrowed, not owned: the vector is the fixture's messages member. TearDown installs null
    // services before the fixture's members are destroyed, so the pointer must not be used beyond
    // that.
    std::vector<wxString>* messages;
    wxString chosenPath;
    explicit ScriptedFrameServices(std::vector<wxString>* log, wxString path)
        : messages(log), chosenPath(std::move(path))
    {
    }
    int MessageBox(const wxString& message, long, const wxString&, const std::vector<wxString>&) override
    {
        messages->push_back(message);
        // The answer is the same whatever buttons the caller offers, so every question put to the
        // user counts as declined and nothing waits for a click.
        return wxCANCEL;
    }
    // The titles and filters passed in are ignored. The path is empty unless a test hands one to
    // Start as its second argument.
    wxString ChooseSavePath(const wxString&, const wxString&, const wxString&) override { return chosenPath; }
};

std::string ReadAll(const fs::path& path)
{
    // Binary mode keeps line endings as they are on disk, since the tests compare whole files byte
    // for byte. A file that cannot be opened reads as empty text instead of failing, so a test
    // that cares about existence has to check it separately.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Drops the blanks at the start of each line and keeps everything else, line breaks included:
// "<svg>\n  <path/>\n" becomes "<svg>\n<path/>\n". Only spaces count as indentation; a tab is kept
// and ends the run.
std::string WithoutIndentation(const std::string& text)
{
    std::string out;
    bool lineStart = true;
    for (const char c : text) {
        if (lineStart && c == ' ')
            continue;
        // The continue above jumps over this line, so the flag stays set through a whole run of
        // leading blanks. The first other character clears it, and a line break sets it again.
        lineStart = c == '\n';
        out += c;
    }
    return out;
}

// The stream is a temporary, closed at the end of the statement, so the text is on disk before the
// next line of a test runs. An existing file is replaced.
void WriteAll(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The tests look for the 24 pixel width and the fill colour, which let them recognise this icon
// after the editor has written it in its own layout.
const char kIcon[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                     "<path d=\"M2 2H22V22H2Z\" fill=\"#2060d0\"/></svg>";

class MainFrameTest : public ::testing::Test {
protected:
    fs::path folder;
    std::vector<wxString> messages;
    // Null whenever no window is open. A test that destroys the window itself must reset this, or
    // TearDown would call Destroy on a deleted object.
    sw::MainFrame* frame = nullptr;

    void SetUp() override
    {
        // Named after the running test, so files of one test cannot be mistaken for those of
        // another.
        folder = fs::temp_directory_path() /
                 (std::string("sw-frame-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left. The folder has to start empty because one
        // test counts the files in it.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        // Destroy on a top-level window only queues the deletion. Yielding carries it out here,
        // while the services and the folder the window may use are still there.
        wxYield();
        swsvg::InstallDocumentServices(nullptr);
        fs::remove_all(folder);
    }
    // Opens the window and returns once it is on screen and, for a start-up file, once the outcome
    // is known. The waits are bounded and their results are not checked, so a timeout shows up in
    // the assertions of the test that called.
    void Start(const sw::MainFrameOptions& options, const wxString& chosen = wxString())
    {
        // Installed before the window is constructed, so a message raised during construction is
        // recorded too.
        swsvg::InstallDocumentServices(std::make_unique<ScriptedFrameServices>(&messages, chosen));
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(1000, 700);
        frame->Show();
        frame->Raise();
        real_input::PumpUntil([&] { return frame->IsShownOnScreen(); }, 8000);
        real_input::Drain();
        // The start-up file is opened once the window has shown its first
        // frame: until it is in (or refused with a message).
        if (!options.startupFile.empty() && !options.startInExplorer)
            real_input::PumpUntil(
                [&] {
                    // A document with an empty path does not end the wait, since it is not the
                    // start-up file. The messages are the second way out: without them a refused
                    // file would use up the whole limit.
                    return (frame->ActiveDocument() && !frame->ActiveDocument()->GetFilePath().empty()) ||
                           !messages.empty();
                },
                8000);
    }
    // Presses a key with modifiers on the focused canvas and lets the menu
    // accelerator run.
    void Press(int key, int modifiers)
    {
        // ASSERT_TRUE leaves only this helper. The calling test carries on with the failure
        // recorded, so its later expectations may fail as a consequence.
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        // The focus is moved and its events handled before the key is sent, so the press arrives
        // with the canvas already focused.
        frame->GetCanvas()->SetFocus();
        real_input::Drain();
        EXPECT_TRUE(frame_test::SimulatedChar(key, modifiers)) << "the key never reached the window";
    }
    // The whole window as the display shows it, and the canvas painted into
    // a bitmap beside it.
    void Shot(const wxString& name)
    {
        wx_gui_test::KeepWindowShot(frame, name);
        sw::SvgCanvas* canvas = frame->GetCanvas();
        const wxSize client = canvas->GetClientSize();
        int x = 0, y = 0;
        canvas->GetViewStart(&x, &y);
        wxBitmap bitmap(client.GetWidth(), client.GetHeight(), 24);
        wxMemoryDC memory(bitmap);
        // The area starts at the current view start and has the client size, so the bitmap holds
        // the part of the drawing that is scrolled into view.
        canvas->PaintArea(memory, {x, y, client.GetWidth(), client.GetHeight()});
        // A bitmap should not be used elsewhere while a memory DC holds it, so it is released
        // before KeepShot receives it.
        memory.SelectObject(wxNullBitmap);
        frame_test::KeepShot(bitmap, name + wxS("-canvas"));
    }
};

TEST_F(MainFrameTest, FileMenuHoldsTheSaveCommandAndTheStatusBarThreeFields)
{
    Start({});
    wxMenu* file = frame->GetMenuBar()->GetMenu(0);
    // An assertion, not an expectation, because the next line dereferences the found item.
    ASSERT_NE(file->FindItem(6019), nullptr);
    EXPECT_EQ(file->FindItem(6019)->GetItemLabel(), wxS("&Save\tCtrl-S"));
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 3);
    EXPECT_EQ(sw::StatusFieldWidth(1), 150);
    EXPECT_EQ(sw::StatusFieldWidth(2), 96);
}

TEST_F(MainFrameTest, StartsWithANewIconOrTheWelcomePanel)
{
    sw::MainFrameOptions options;
    // Both branches run in one test: the same options object is used twice with only this flag
    // changed.
    options.newDocumentAtStartup = true;
    Start(options);
    ASSERT_NE(frame->ActiveDocument(), nullptr);
    EXPECT_EQ(frame->ActiveDocument()->GetWidth(), 32.f);
    EXPECT_EQ(frame->ActiveDocument()->GetHeight(), 32.f);
    Shot(wxS("new-icon"));
    // Start overwrites the frame pointer, so the first window has to be destroyed, and its
    // deletion carried out by the yield, before the second one is made.
    frame->Destroy();
    frame = nullptr;
    wxYield();

    options.newDocumentAtStartup = false;
    Start(options);
    // No start-up file is set, so Start does not wait for a document; the check runs after the
    // events of showing the window have been handled.
    EXPECT_EQ(frame->ActiveDocument(), nullptr);
    Shot(wxS("welcome"));
}

// The start-up icon is there when the window is made, so the canvas's very
// first paint draws it, fitted to the canvas the window shows.
TEST_F(MainFrameTest, TheFirstPaintOfTheCanvasDrawsTheStartupIcon)
{
    // Start is not used here because it shows the window before it returns. The paint handler has
    // to be bound between construction and Show, or the first paint would be missed.
    swsvg::InstallDocumentServices(std::make_unique<ScriptedFrameServices>(&messages, wxString()));
    sw::MainFrameOptions options;
    options.newDocumentAtStartup = true;
    frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    ASSERT_NE(frame->ActiveDocument(), nullptr) << "no icon before the window is shown";
    int paints = 0;
    bool firstPaintHadTheIcon = false;
    frame->GetCanvas()->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        // The count is raised after the comparison, so only the first paint sees 0 and sets the
        // flag. Later paints cannot overwrite the result.
        if (paints++ == 0)
            firstPaintHadTheIcon = frame->ActiveDocument() != nullptr;
        // A handler added with Bind runs before the canvas's own event table. Skip passes the
        // event on, so the canvas still paints itself.
        event.Skip();
    });
    frame->SetSize(1000, 700);
    frame->Show();
    real_input::PumpUntil([&] { return paints > 0; }, 8000);
    real_input::Drain();
    ASSERT_GT(paints, 0) << "the canvas never painted";
    EXPECT_TRUE(firstPaintHadTheIcon);
    // Checked after the drain, when the size events of SetSize and Show have been handled, so the
    // zoom is compared with the final client size.
    EXPECT_TRUE(frame->GetCanvas()->IsZoomFittedTo(frame->GetCanvas()->GetClientSize()))
        << "zoom " << frame->GetCanvas()->GetZoom();
    // The streamed text is evaluated only when the expectation fails, which means messages has an
    // entry; front is not called on an empty vector. The same holds for the later checks of this
    // form.
    EXPECT_TRUE(messages.empty()) << messages.front().utf8_string();
}

TEST_F(MainFrameTest, CtrlSSavesAndRefusesAFileChangedBehindTheEditor)
{
    const fs::path icon = folder / "icon.svg";
    WriteAll(icon, kIcon);
    sw::MainFrameOptions options;
    options.startupFile = wxString::FromUTF8(icon.string());
    Start(options);
    ASSERT_NE(frame->ActiveDocument(), nullptr);
    EXPECT_EQ(frame->ActiveDocument()->GetWidth(), 24.f);
    Shot(wxS("opened-icon"));

    // Save writes only what changed.
    Press('S', wxMOD_CONTROL);
    // The document was opened and not touched, so the file must still match the source text byte
    // for byte after Ctrl+S.
    EXPECT_EQ(ReadAll(icon), kIcon) << "nothing to save";
    // Marks the document as changed without altering its content. The second Ctrl+S therefore has
    // to write, and the fill colour must still be found in the result.
    frame->ActiveDocument()->NoteChange();
    Press('S', wxMOD_CONTROL);
    EXPECT_TRUE(messages.empty()) << messages.front().utf8_string();
    const std::string saved = ReadAll(icon);
    EXPECT_NE(saved.find("fill=\"#2060d0\""), std::string::npos) << saved;
    // The drawing is the same, so a difference from the source text can only come from the file
    // having been rewritten.
    EXPECT_NE(saved, kIcon) << "written by the editor";

    // Changed behind the editor: the save refuses and neither file is lost.
    WriteAll(icon, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>");
    // Called directly and not through the key, because the test needs the return value as well as
    // the message.
    EXPECT_FALSE(frame->Documents().SaveDocument());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith(wxS("The original SVG file changed, is unavailable, or cannot be compared "
                                           "with this document.")))
        << messages[0].utf8_string();
    // The outside change stays in place: the refused save must not have replaced or shortened the
    // file.
    EXPECT_EQ(ReadAll(icon), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>");
    // The folder was empty at SetUp and the test wrote only icon.svg, so the count must be 1. A
    // temporary file of either save would make it 2.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary file left behind";
}

TEST_F(MainFrameTest, ShiftCtrlSWritesTheDocumentTextToTheChosenFile)
{
    const fs::path icon = folder / "icon.svg";
    const fs::path copy = folder / "copy.svg";
    WriteAll(icon, kIcon);
    sw::MainFrameOptions options;
    options.startupFile = wxString::FromUTF8(icon.string());
    // The second argument becomes the chooser's answer, so Save As runs to its end without a
    // dialog.
    Start(options, wxString::FromUTF8(copy.string()));
    ASSERT_NE(frame->ActiveDocument(), nullptr);
    Press('S', wxMOD_CONTROL | wxMOD_SHIFT);
    // If the copy is absent, the failure shows the first recorded message, or nothing when no
    // message came.
    ASSERT_TRUE(fs::exists(copy)) << (messages.empty() ? std::string() : messages.front().utf8_string());
    const std::string written = ReadAll(copy);
    // The save indents the document's text; the content is that text.
    EXPECT_EQ(WithoutIndentation(written), WithoutIndentation(frame->ActiveDocument()->GetSvgTextForSaveUtf8(true)));
    EXPECT_EQ(ReadAll(icon), kIcon) << "the original stays";
    // Guards the read of entry 0 below. The history lists the latest file first, so the copy must
    // stand there, ahead of the icon opened at the start.
    ASSERT_GE(frame->Menus().FileHistory().GetCount(), 1u);
    EXPECT_EQ(frame->Menus().FileHistory().GetHistoryFile(0), wxString::FromUTF8(copy.string()))
        << "the saved file heads the recent files";
}

TEST_F(MainFrameTest, UnreadableStartupFileIsReportedAndNothingOpens)
{
    sw::MainFrameOptions options;
    // The folder exists but the file was never written, so only the file itself can be the reason
    // for the refusal.
    options.startupFile = wxString::FromUTF8((folder / "missing.svg").string());
    Start(options);
    EXPECT_EQ(frame->ActiveDocument(), nullptr);
    // Exactly one message: the failure must be reported, and not a second time by another layer.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Contains(wxS("missing.svg")));
}

TEST_F(MainFrameTest, SelectAllSkipsHiddenElementsAndResources)
{
    const fs::path icon = folder / "icon.svg";
    // One element of each sort: a gradient in defs, a path hidden by its style, and a visible
    // path. Each has its own id so the selection can be read back by name.
    WriteAll(icon, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                   "<defs><linearGradient id=\"g\"><stop offset=\"0\"/></linearGradient></defs>"
                   "<path id=\"hidden\" style=\"display:none\" d=\"M0 0H40V40Z\"/>"
                   "<path id=\"shown\" d=\"M0 0H24V24H0Z\"/></svg>");
    sw::MainFrameOptions options;
    options.startupFile = wxString::FromUTF8(icon.string());
    Start(options);
    ASSERT_NE(frame->ActiveDocument(), nullptr);

    // With false only the visible path is taken: of the three ids, just "shown" may remain.
    frame->GetCanvas()->SelectAll(false);
    ASSERT_EQ(frame->Layers().Selection().size(), 1u);
    EXPECT_EQ(wxlunasvg::Element(frame->Layers().Selection()[0]).getAttribute("id"), "shown");
    EXPECT_EQ(frame->ControlBarControls().Bar()->GetSelectionText(), wxS("Path"));

    frame->GetCanvas()->SelectAll(true);
    std::vector<std::string> ids;
    for (wxlunasvg::SVGElement* element : frame->Layers().Selection())
        ids.push_back(wxlunasvg::Element(element).getAttribute("id"));
    // The hidden path is taken too; resources have no row in the layers
    // list, which holds the selection, so they are never selected.
    EXPECT_NE(std::find(ids.begin(), ids.end(), "hidden"), ids.end());
    // The ids are searched for, not compared as a list, so this test does not fix the order. The
    // size check below then rules out further entries, such as the gradient's stop.
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "g"), ids.end());
    EXPECT_EQ(frame->Layers().Selection().size(), 2u) << "both paths";
}

TEST_F(MainFrameTest, MessageBoxesOfTheCommandsReachTheDocumentServices)
{
    Start({});
    // Only wxOK is offered, yet wxCANCEL comes back. That value can only be the scripted answer,
    // which shows that the call went through the installed services.
    EXPECT_EQ(sw::CurrentEditorHost().qvMessageBox("Please select a color palette first.", "Palette", wxOK), wxCANCEL);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], wxS("Please select a color palette first."));
}

TEST_F(MainFrameTest, NoTicketIsCurrentOnceTheWindowIsGone)
{
    Start({});
    const sw::CentralWorkspaceTransitionTicket ticket =
        sw::PlanCentralWorkspaceTransition(frame->Workspaces().State(), 0, 0).ticket;
    // Held weakly on purpose. A shared pointer here would keep the state alive after the window
    // and make the last expectation fail.
    const std::weak_ptr<sw::detail::CentralWorkspaceTransitionState> state = frame->Workspaces().State();
    EXPECT_TRUE(ticket.IsCurrent());
    frame->Workspaces().SwitchToExplorer();
    EXPECT_FALSE(ticket.IsCurrent()) << "a switch to the Explorer ends every ticket";
    // Planned after the switch, this ticket is current again: a switch ends the tickets issued
    // before it, not those that follow.
    const sw::CentralWorkspaceTransitionTicket later =
        sw::PlanCentralWorkspaceTransition(frame->Workspaces().State(), 1, 0).ticket;
    EXPECT_TRUE(later.IsCurrent());
    frame->Destroy();
    frame = nullptr;
    wxYield();
    // The ticket outlives the window and must still be able to answer. The expired state below
    // also shows that a ticket does not keep the state alive.
    EXPECT_FALSE(later.IsCurrent());
    EXPECT_TRUE(state.expired());
}

TEST_F(MainFrameTest, CompoundPathsOfTheSelectionInOrderAndOnce)
{
    const fs::path icon = folder / "icon.svg";
    // A second M in the path data starts a second subpath. So "twice", "deep" and "alone" are
    // compound, "single" has one subpath, and the rect is no path at all.
    WriteAll(icon, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                   "<g id=\"outer\"><path id=\"single\" d=\"M0 0H5V5Z\"/>"
                   "<path id=\"twice\" d=\"M0 0H5V5Z M6 6H9V9Z\"/>"
                   "<g><rect width=\"2\" height=\"2\"/><path id=\"deep\" d=\"M1 1H2V2Z M3 3H4V4Z\"/></g></g>"
                   "<path id=\"alone\" d=\"M0 0H1V1Z M2 2H3V3Z\"/></svg>");
    sw::MainFrameOptions options;
    options.startupFile = wxString::FromUTF8(icon.string());
    Start(options);
    ASSERT_NE(frame->ActiveDocument(), nullptr);
    wxlunasvg::Document* model = frame->ActiveDocument()->GetElementModel();
    const auto element = [&](const char* id) { return model->getElementById(id).element(); };
    // "twice" is reached two ways, by itself and through its group "outer". The result keeps one
    // entry for it, finds "deep" inside the nested group, and leaves out "single" and the rect.
    // "alone" comes first although it is last in the file.
    frame->Layers().List()->SelectElements({element("alone"), element("outer"), element("twice")});
    std::vector<std::string> ids;
    for (wxlunasvg::SVGElement* path : sw::CollectFillRuleTargets(frame->Layers().Selection()))
        ids.push_back(wxlunasvg::Element(path).getAttribute("id"));
    EXPECT_EQ(ids, (std::vector<std::string>{"alone", "twice", "deep"}));
}

}  // namespace

TEST_F(MainFrameTest, TheLayersPaneHoldsTheSelectionAndKeepsItAcrossTheExplorer)
{
    const fs::path icon = folder / "icon.svg";
    WriteAll(icon, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                   "<rect id=\"back\" width=\"4\" height=\"4\"/><path id=\"shown\" d=\"M0 0H24V24H0Z\"/></svg>");
    sw::MainFrameOptions options;
    options.startupFile = wxString::FromUTF8(icon.string());
    Start(options);
    ASSERT_NE(frame->ActiveDocument(), nullptr);
    sw::ElementListPanel* list = frame->Layers().List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(frame->PaneLayout().Manager().GetPane(wxS("Layers")).window, list);
    wxlunasvg::Document* model = frame->ActiveDocument()->GetElementModel();
    // These raw pointers are used again after the trip to the Explorer, so the document and its
    // elements must survive the switch unchanged.
    wxlunasvg::SVGElement* shown = model->getElementById("shown").element();
    wxlunasvg::SVGElement* back = model->getElementById("back").element();

    // The list's event reaches the window, whose control bar summarises the
    // selection.
    const int row = list->SelectElementId(static_cast<std::uint32_t>(shown->serial()));
    // A negative row means that nothing was selected, and the row is converted to an unsigned
    // index further down.
    ASSERT_GE(row, 0);
    list->NotifySelectionChanged();
    EXPECT_EQ(frame->ControlBarControls().Bar()->GetSelectionText(), wxS("Path"));
    ASSERT_EQ(frame->Layers().Selection().size(), 1u);
    EXPECT_EQ(frame->Layers().Selection()[0], shown);

    frame->Workspaces().SwitchToExplorer();
    EXPECT_TRUE(list->IsSuspended());
    // While suspended the list shows no rows at all, so the selection checked after the return has
    // to be restored, not merely left standing.
    EXPECT_EQ(list->GetItemCount(), 0u);
    frame->Workspaces().SwitchToEditor();
    EXPECT_FALSE(list->IsSuspended());
    EXPECT_TRUE(list->IsSelected(static_cast<std::size_t>(row)));

    // Locks are real for the editing tests of the commands and tools.
    EXPECT_TRUE(sw::IsElementEditable(wxlunasvg::Element(back)));
    // ToggleLock takes a row number, not an element, so the row of "back" is looked up by its
    // pointer first.
    for (int i = 0; i < list->RowCount(); ++i)
        if (list->Row(i).element == back)
            list->ToggleLock(i);
    EXPECT_FALSE(sw::IsElementEditable(wxlunasvg::Element(back)));
    // The lock also reaches the host the commands use: selecting the locked element by its serial
    // is refused with -1.
    EXPECT_EQ(sw::CurrentEditorHost().SelectElementId(static_cast<std::uint32_t>(back->serial())), -1);
}
