// Editing a sprite icon by icon in the editor's own window: a click in the
// strip shows that icon's own workspace on the canvas, edits made there go
// into the sprite through its session, undo walks back across icons, a drag
// in the strip reorders as one step, a protected icon shuts the editing
// panels, and `--sprite-entry` opens on the named icon. The sprite is a
// rich one: a shared gradient, a clip path and a symbol used by another.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/listbox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "commands/history/CommandHistory.h"
#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/panes/ToolPaletteController.h"
#include "editor/dialogs/SpriteDialogs.h"
#include "editor/documents/DocumentRoad.h"
#include "editor/documents/DocumentRoadSeams.h"
#include "editor/frame/frame_fixture.h"
#include "ui/support/ModalDriver.h"
#include "sprites/session/SpriteSession.h"
#include "sprites/ui/SharedResourcesDialog.h"
#include "sprites/ui/LegacySpriteImport.h"
#include "sprites/ui/SpriteCommandRules.h"
#include "sprites/ui/SpriteExportDialog.h"
#include "sprites/ui/SpriteToolBar.h"
#include "sprites/ui/SpriteWorkspaceController.h"
#include "sprites/ui/SpriteWorkspacePanel.h"
#include "sprites/ui/SvgSpriteStrip.h"
#include "sprite_ui_wx_app.h"
#include "svg/document/DocumentServices.h"
#include "ui/InterfaceState.h"
#include "ui/ThemedEntries.h"
#include "ui/support/RealInput.h"

namespace {

// Connects the document road to real sprite sessions. SetUp installs it before a window exists, so
// a file opened by the window becomes a swsprite::Session instead of a plain document.
class EntriesSpriteRoad : public sw::SpriteRoadService {
public:
    bool IsSymbolSprite(const std::string& text) const override
    {
        swsprite::Source source;
        // Any result but NotSprite counts as a sprite, so text that is recognised as one but fails
        // to load for another reason is still treated as a sprite.
        return source.Load(wxString::FromUTF8(text)) != swsprite::Source::LoadResult::NotSprite;
    }
    bool CreateSpriteSession(const std::string& text, const wxString& path, std::optional<int> precision,
                             std::unique_ptr<qvSvgDocument>& document, wxString& message) const override
    {
        // The return value repeats isSprite and says nothing about whether a document was made;
        // for that a caller has to look at document and message. A missing precision is passed on
        // as -1.
        bool isSprite = false;
        document =
            swsprite::Session::Create(wxString::FromUTF8(text), path, &message, &isSprite, precision.value_or(-1));
        return isSprite;
    }
    std::optional<std::vector<wxString>> SpriteEntryIds(const qvSvgDocument& document) const override
    {
        // nullopt means that the document has no sprite session of this kind, which differs from a
        // sprite with an empty list of icons.
        const auto session = std::dynamic_pointer_cast<swsprite::Session>(document.GetSpriteSession());
        if (!session)
            return std::nullopt;
        std::vector<wxString> ids;
        for (const swsprite::Entry& entry : session->Entries())
            ids.push_back(entry.id);
        return ids;
    }
};

// Answers every message box with the scripted button and keeps the texts.
class ScriptedBoxes : public swsvg::DocumentServices {
public:
    // The texts are held through a shared pointer because this object is handed over to the
    // installed services, while the fixture goes on reading the same vector.
    explicit ScriptedBoxes(std::shared_ptr<std::vector<wxString>> texts, int answer)
        : answer(answer), m_texts(std::move(texts))
    {
    }
    int MessageBox(const wxString& message, long, const wxString&, const std::vector<wxString>&) override
    {
        m_texts->push_back(message);
        return answer;
    }
    // Stands in for the file chooser: whatever a test has put into openPath is returned as the
    // chosen file, so it must be set before Ctrl+O is sent.
    wxString ChooseOpenPath(const wxString&, const wxString&) override { return openPath; }

    // Left public so that a test can change its reply midway, for instance to wxNO before an
    // unsaved sprite is given up.
    int answer;
    wxString openPath;

private:
    std::shared_ptr<std::vector<wxString>> m_texts;
};

// The icons stand in the order home, badge, dot, pair, star, so home is index 0 and star index 4.
// Home takes its fill from the gradient in defs, badge carries its own clip path, and pair draws
// dot through a use element. Tests look for several of these snippets literally, so their spelling
// matters.
const char* const kRichSprite =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n"
    "  <defs>\n"
    "    <linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#2f80ed\"/>"
    "<stop offset=\"1\" stop-color=\"#56ccf2\"/></linearGradient>\n"
    "  </defs>\n"
    "  <symbol id=\"home\" viewBox=\"0 0 24 24\"><path fill=\"url(#sky)\" d=\"M2 12L12 2L22 12V22H2z\"/></symbol>\n"
    "  <symbol id=\"badge\" viewBox=\"0 0 24 24\"><clipPath id=\"badge-clip\"><circle cx=\"12\" cy=\"12\" r=\"9\"/>"
    "</clipPath><rect clip-path=\"url(#badge-clip)\" fill=\"#f2994a\" width=\"24\" height=\"24\"/></symbol>\n"
    "  <symbol id=\"dot\" viewBox=\"0 0 24 24\"><circle fill=\"#27ae60\" cx=\"12\" cy=\"12\" r=\"8\"/></symbol>\n"
    "  <symbol id=\"pair\" viewBox=\"0 0 24 24\"><use href=\"#dot\"/><rect x=\"2\" y=\"2\" width=\"6\" height=\"6\" "
    "fill=\"#333333\"/></symbol>\n"
    "  <symbol id=\"star\" viewBox=\"0 0 24 24\"><path fill=\"#f2c94c\" d=\"M12 2L15 9L22 9L16 14L18 22L12 17L6 22L8 "
    "14L2 9L9 9z\"/></symbol>\n"
    "</svg>\n";

// Icons the engine manages freely: nothing shared between them.
const char* const kPlainSprite =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n"
    "  <symbol id=\"a-home\" viewBox=\"0 0 24 24\"><path fill=\"#2f80ed\" d=\"M2 12L12 2L22 12V22H2z\"/></symbol>\n"
    "  <symbol id=\"d-star\" viewBox=\"0 0 24 24\"><path fill=\"#f2994a\" d=\"M12 2L15 9L22 9L16 14L18 22L12 17L6 "
    "22L8 14L2 9L9 9z\"/></symbol>\n"
    "  <symbol id=\"b-dot\" viewBox=\"0 0 24 24\"><circle fill=\"#27ae60\" cx=\"12\" cy=\"12\" r=\"8\"/></symbol>\n"
    "  <symbol id=\"c-box\" viewBox=\"0 0 24 24\"><rect fill=\"#333333\" x=\"4\" y=\"4\" width=\"16\" "
    "height=\"16\"/></symbol>\n"
    "</svg>\n";

// One gradient painting two icons.
const char* const kSharedGradientSprite =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n"
    "  <defs><linearGradient id=\"sky\"><stop offset=\"0\" stop-color=\"#2f80ed\"/>"
    "<stop offset=\"1\" stop-color=\"#56ccf2\"/></linearGradient></defs>\n"
    "  <symbol id=\"home\" viewBox=\"0 0 24 24\"><path fill=\"url(#sky)\" d=\"M2 12L12 2L22 12V22H2z\"/></symbol>\n"
    "  <symbol id=\"box\" viewBox=\"0 0 24 24\"><rect fill=\"url(#sky)\" x=\"4\" y=\"4\" width=\"16\" "
    "height=\"16\"/></symbol>\n"
    "</svg>\n";

// Reads in binary mode, so the result can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Opens the main window on a sprite file and drives it with real mouse and key input. OpenSprite
// sets m_panel, so Strip and ClickItem need it to have run. Session, Shows, IndexOf and Order work
// from the frame alone, which is why the start-up test can use them without OpenSprite.
class SpriteEditorEntries : public frame_test::MainFrameFixture {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp here, and the test body is then not run.
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        m_previousRoad = sw::InstallSpriteRoadService(std::make_unique<EntriesSpriteRoad>());
        // Ownership moves to the installed services, and m_services stays behind as a plain
        // pointer for changing the scripted answers. It must not be used once TearDown has
        // replaced the services.
        auto services = std::make_unique<ScriptedBoxes>(m_boxes, wxYES);
        m_services = services.get();
        swsvg::InstallDocumentServices(std::move(services));
    }
    void TearDown() override
    {
        // The base class goes first, so a question asked while the window closes can still be
        // answered by ScriptedBoxes. The services and the earlier road are put back after that.
        MainFrameFixture::TearDown();
        swsvg::InstallDocumentServices(nullptr);
        sw::InstallSpriteRoadService(std::move(m_previousRoad));
    }

    // The window opened on the rich sprite with the workspace installed
    // before the open runs, as the program does.
    void OpenSprite(const char* text = kRichSprite, std::size_t icons = 5)
    {
        // Writes the text to a temporary file whose path is then in file; the same path is handed
        // over as the start-up file.
        WriteIconFile("sw-sprite-entries-", text);
        sw::MainFrameOptions options;
        options.startupFile = wxString::FromUTF8(file.string());
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        sw::InstallSpriteWorkspace(*frame);
        frame->SetSize(1100, 760);
        frame->Show();
        // The session comes first and the panel follows, so each is waited for in turn. A failed
        // ASSERT leaves just this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(real_input::PumpUntil([&] { return Session() != nullptr; }));
        ASSERT_TRUE(real_input::Activate(frame));
        m_panel = sw::FindSpriteWorkspacePanel(*frame);
        ASSERT_NE(m_panel, nullptr);
        // icons must match the number of symbols in text, otherwise this wait runs out and the
        // test fails here.
        ASSERT_TRUE(real_input::PumpUntil([&] { return m_panel->IsShown() && Strip()->GetCount() == icons; }));
        real_input::Drain();
    }

    std::shared_ptr<swsprite::Session> Session() const
    {
        // Gives null while there is no frame, no document or no sprite session, so it can be
        // polled in PumpUntil while a file is still opening. The other helpers use its result
        // unchecked, apart from Shows.
        const qvSvgDocument* document = frame ? frame->GetCanvas()->GetDocument() : nullptr;
        return document ? std::dynamic_pointer_cast<swsprite::Session>(document->GetSpriteSession()) : nullptr;
    }
    sw::SvgSpriteStrip* Strip() const { return m_panel->GetStrip(); }
    // The canvas shows exactly the workspace the session keeps for icon i.
    bool Shows(std::size_t i) const
    {
        // The documents are compared by pointer, so an equal copy on the canvas would not pass.
        // The active index is checked as well, since session and canvas have to agree on the icon.
        const std::shared_ptr<swsprite::Session> session = Session();
        return session && session->ActiveEntry() == i &&
               session->PrepareEntryWorkspace(i, nullptr) == frame->GetCanvas()->GetDocumentShared();
    }
    // An unknown id gives EntryCount, one past the last icon. Test for that value before using the
    // result as an index.
    std::size_t IndexOf(const char* id) const
    {
        const std::shared_ptr<swsprite::Session> session = Session();
        for (std::size_t i = 0; i < session->EntryCount(); ++i)
            if (session->Entries()[i].id == id)
                return i;
        return session->EntryCount();
    }
    void ClickItem(std::size_t i)
    {
        // Aims at the middle of the item in strip coordinates, then lets the resulting events run.
        // The switch itself may still be under way, so callers wait for Shows.
        const wxRect r = Strip()->GetItemClientRect(i);
        real_input::Click(Strip(), wxPoint(r.x + r.width / 2, r.y + r.height / 2));
        real_input::Drain();
    }
    // The whole sprite as text, with the session's current edits in it. The cast gives the null
    // pointer a definite type for the call, and no message is asked for.
    wxString Composed() const { return Session()->EffectiveSource(static_cast<wxString*>(nullptr)); }
    std::vector<wxString> Order() const
    {
        // Copies the ids, so an order taken before a command stays as it was when the session
        // changes.
        std::vector<wxString> ids;
        for (const swsprite::Entry& entry : Session()->Entries())
            ids.push_back(entry.id);
        return ids;
    }

    // Shared with ScriptedBoxes: it appends each message box text here and the tests read or clear
    // it.
    std::shared_ptr<std::vector<wxString>> m_boxes = std::make_shared<std::vector<wxString>>();
    ScriptedBoxes* m_services = nullptr;
    std::unique_ptr<sw::SpriteRoadService> m_previousRoad;
    sw::SpriteWorkspacePanel* m_panel = nullptr;
};

TEST_F(SpriteEditorEntries, EditsGoIntoTheSpriteAndSurviveSwitchUndoAndSave)
{
    ASSERT_NO_FATAL_FAILURE(OpenSprite());
    // Kept as the reference for undo, which has to bring back exactly this text. An empty text
    // would make the later comparisons meaningless, hence the check below.
    const wxString original = Composed();
    ASSERT_FALSE(original.empty());
    // The carrier handed over: the canvas edits icon 0's own workspace.
    EXPECT_TRUE(Shows(0));
    EXPECT_TRUE(frame->GetCanvas()->GetDocument()->IsActiveSpriteEntry());

    // Away to the star and back to the icon painted by the shared gradient.
    const std::size_t star = IndexOf("star");
    ClickItem(star);
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shows(star); }));
    // This holds the index of the icon home, despite its name, so each Shows(dot) below means that
    // home is on the canvas.
    const std::size_t dot = IndexOf("home");
    ASSERT_TRUE(Session()->IsEntryEditable(dot));
    ClickItem(dot);
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shows(dot); }));
    EXPECT_EQ(Strip()->GetSelection(), dot);
    wx_gui_test::KeepWindowShot(frame, "sprite_entry_switched");

    // Select All and Delete on the canvas, by real keys: the house goes,
    // in the sprite too; every other icon and the gradient keep their text.
    real_input::Click(frame->GetCanvas(), wxPoint(8, 8));
    // The click just before gives the canvas the keyboard focus; without it the keys could end up
    // in the strip that was clicked last.
    real_input::Key("ctrl+a");
    real_input::Key("Delete");
    real_input::Drain();
    ASSERT_TRUE(real_input::PumpUntil([&] { return Composed() != original; }));
    const wxString edited = Composed();
    // The drawing must be gone while the symbol element with the id home remains: deleting the
    // content empties an icon but does not remove it from the sprite.
    EXPECT_EQ(edited.Find("M2 12L12 2L22 12V22H2z"), wxNOT_FOUND);
    for (const char* kept : {"<linearGradient id=\"sky\"", "<clipPath id=\"badge-clip\">", "<use href=\"#dot\"/>",
                             "<circle fill=\"#27ae60\"", "<symbol id=\"home\""})
        EXPECT_NE(edited.Find(kept), wxNOT_FOUND) << kept;
    EXPECT_TRUE(frame->ActiveDocument()->IsModified());

    // Another icon, then undo: the history shows the house again and puts
    // its drawing back, the sprite byte for byte as it was.
    ClickItem(star);
    // The edit was made in home, yet undo is pressed while star is shown. One undo must therefore
    // do two things, return to home and restore its path, and both are awaited together.
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shows(star); }));
    real_input::Key("ctrl+z");
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shows(dot) && Composed() == original; }));
    // Back at the text that was opened, the document must count as unmodified again, not as
    // changed twice.
    EXPECT_FALSE(frame->ActiveDocument()->IsModified());

    // Redo and save: the file holds the edit and everything else intact.
    real_input::Key("shift+ctrl+z");
    // Redo has to reproduce the edited text exactly, because the saved file is compared with that
    // same string below.
    ASSERT_TRUE(real_input::PumpUntil([&] { return Composed() == edited; }));
    real_input::Key("ctrl+s");
    ASSERT_TRUE(real_input::PumpUntil([&] { return !frame->ActiveDocument()->IsModified(); }));
    EXPECT_EQ(wxString::FromUTF8(ReadFile(file)), edited);
    EXPECT_TRUE(Shows(dot));
}

TEST_F(SpriteEditorEntries, EachIconKeepsItsOwnView)
{
    ASSERT_NO_FATAL_FAILURE(OpenSprite(kPlainSprite, 4));
    sw::SvgCanvas* canvas = frame->GetCanvas();
    ClickItem(1);
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shows(1); }));
    // The zoom that fits a 24 x 24 icon. The icons here share that viewBox, so it is also the
    // value expected for one that has not been shown yet.
    const float fitted = canvas->GetZoom();
    canvas->SetZoom(fitted * 2);
    real_input::Drain();
    // Read back rather than assumed to be twice the fitted zoom, in case the canvas limits it. The
    // next check makes sure that there is a difference to remember.
    const float zoomed = canvas->GetZoom();
    ASSERT_NE(zoomed, fitted);
    // Icon 2 (of the same size) was never shown: fitted.
    ClickItem(2);
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shows(2); }));
    EXPECT_FLOAT_EQ(canvas->GetZoom(), fitted);
    ClickItem(1);
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shows(1); }));
    // Icon 1 must return at its own zoom although icon 2 was shown at the fitted one in between.
    EXPECT_FLOAT_EQ(canvas->GetZoom(), zoomed);
}

TEST_F(SpriteEditorEntries, DragReordersAsOneUndoStep)
{
    ASSERT_NO_FATAL_FAILURE(OpenSprite(kPlainSprite, 4));
    const wxString original = Composed();
    const std::vector<wxString> before = Order();
    // Icon 1 dropped on the boundary before icon 3 lands at 2.
    const wxRect from = Strip()->GetItemClientRect(1);
    // The drop point is two pixels inside the left edge of icon 3, which stands for the gap before
    // it. Taking d-star out of a-home, d-star, b-dot, c-box and putting it before c-box gives
    // a-home, b-dot, d-star, c-box, the same as swapping places 1 and 2.
    const wxRect boundary = Strip()->GetItemClientRect(3);
    real_input::Drag(Strip(), wxPoint(from.x + from.width / 2, from.y + from.height / 2),
                     wxPoint(boundary.x + 2, boundary.y + boundary.height / 2));
    real_input::Drain();
    ASSERT_TRUE(real_input::PumpUntil([&] { return Order() != before; }));
    std::vector<wxString> moved = before;
    std::swap(moved[1], moved[2]);
    EXPECT_EQ(Order(), moved);
    // The strip has its own copy of the order and is checked apart from the session, as it may
    // catch up later.
    EXPECT_TRUE(real_input::PumpUntil([&] { return Strip()->GetItem(2)->id == before[1]; }));
    EXPECT_TRUE(m_boxes->empty());
    EXPECT_TRUE(frame->Tools().History().CanUndo());

    real_input::Click(frame->GetCanvas(), wxPoint(8, 8));
    real_input::Key("ctrl+z");
    ASSERT_TRUE(real_input::PumpUntil([&] { return Order() == before; }));
    EXPECT_EQ(Composed(), original);
    // After a single undo the history must be empty, which proves that the drag was recorded as
    // one step.
    EXPECT_FALSE(frame->Tools().History().CanUndo());
}

TEST_F(SpriteEditorEntries, EntryCommandsChangeTheSpriteAndUndoBack)
{
    ASSERT_NO_FATAL_FAILURE(OpenSprite(kPlainSprite, 4));
    const wxString original = Composed();
    const std::vector<wxString> before = Order();
    // Sprite commands are offsets from a base asked for at run time, so add the offset to the base
    // instead of using the constants alone.
    const int base = sw::SpriteCommandBase();
    // Left on the first icon stays off; right moves it, and the moved icon
    // stays the one shown.
    EXPECT_FALSE(Enabled(base + sw::kSpriteMoveLeft));
    Command(base + sw::kSpriteMoveRight);
    // The first icon moves from place 0 to 1, and the canvas has to follow the icon, not the
    // place.
    ASSERT_TRUE(real_input::PumpUntil([&] { return Order() != before; }));
    EXPECT_EQ(Order()[1], before[0]);
    EXPECT_TRUE(Shows(1));

    Command(base + sw::kSpriteDuplicateIcon);
    ASSERT_TRUE(real_input::PumpUntil([&] { return Session()->EntryCount() == 5; }));
    EXPECT_TRUE(real_input::PumpUntil([&] { return Strip()->GetCount() == 5; }));

    // Remove asks first (scripted Yes) and removes the shown icon.
    Command(base + sw::kSpriteRemoveIcon);
    // Duplicating made five icons, so a count of four shows that the scripted Yes was taken and
    // one was removed.
    ASSERT_TRUE(real_input::PumpUntil([&] { return Session()->EntryCount() == 4; }));
    ASSERT_FALSE(m_boxes->empty());
    EXPECT_EQ(m_boxes->back(), "Remove this icon from the sprite? You can undo this change.");

    Command(base + sw::kSpriteSortByName);
    real_input::Drain();

    // Every step back: the sprite byte for byte as opened.
    while (frame->Tools().History().CanUndo())
        Command(sw::kCommandUndo);
    // The loop above undoes until the history is empty and so does not depend on how many steps
    // the commands recorded. The final text must match the opened one exactly.
    EXPECT_TRUE(real_input::PumpUntil([&] { return Composed() == original; }));
    EXPECT_EQ(Order(), before);
}

// The two dialogs of the icon commands, filled in by real keys: Rename
// takes the typed name with its blanks, Change SVG ID the new id, New Icon
// inserts at the shown icon's place; each is one undo step.
TEST_F(SpriteEditorEntries, DialogCommandsTakeWhatIsTyped)
{
    ASSERT_NO_FATAL_FAILURE(OpenSprite(kPlainSprite, 4));
    const wxString original = Composed();
    const int base = sw::SpriteCommandBase();
    // Types into whichever field has the focus: Ctrl+A first so that the prefilled text is
    // replaced, Return to accept. The dialog is activated beforehand because real keys go to the
    // active window.
    const auto typeInto = [](wxTopLevelWindow& dialog, const std::string& text, const char* shot) {
        ASSERT_TRUE(real_input::Activate(&dialog));
        wx_gui_test::KeepWindowShot(&dialog, shot);
        real_input::Key("ctrl+a");
        real_input::Type(text);
        real_input::Key("Return");
        real_input::Drain();
    };
    // The first function sends the command that opens the dialog, the second works on the dialog
    // while it is open. The returned 0 carries no information about the dialog.
    modal_test::RunOpened<wxTextEntryDialog>(
        [&] {
            Command(base + sw::kSpriteRenameIcon);
            return 0;
        },
        [&](wxTextEntryDialog& dialog) {
            EXPECT_EQ(dialog.GetTitle(), "Icon Name");
            typeInto(dialog, " Roof ", "sprite_rename_dialog");
        });
    // The blanks on both sides must survive, so the title is compared with them and not with a
    // trimmed Roof.
    ASSERT_TRUE(real_input::PumpUntil([&] { return Session()->Entries()[0].title == " Roof "; }));
    EXPECT_TRUE(real_input::PumpUntil([&] { return Strip()->GetItem(0)->title == " Roof "; }));

    modal_test::RunOpened<wxTextEntryDialog>(
        [&] {
            Command(base + sw::kSpriteChangeId);
            return 0;
        },
        [&](wxTextEntryDialog& dialog) {
            // The id offered is still a-home, so the rename before it changed the title and left
            // the id alone.
            EXPECT_EQ(dialog.GetValue(), "a-home");
            typeInto(dialog, "roof", "sprite_change_id_dialog");
        });
    ASSERT_TRUE(real_input::PumpUntil([&] { return Session()->Entries()[0].id == "roof"; }));

    modal_test::RunOpened<sw::NewSpriteDialog>(
        [&] {
            Command(base + sw::kSpriteNewIcon);
            return 0;
        },
        [&](sw::NewSpriteDialog& dialog) {
            // typeInto does not choose a field, so the name field has to be focused before it
            // runs.
            dialog.GetNameField()->SetFocus();
            typeInto(dialog, "Chimney", "sprite_new_icon_dialog");
        });
    ASSERT_TRUE(real_input::PumpUntil([&] { return Session()->EntryCount() == 5; }));
    // Icon 0 was shown, so the new icon takes place 0 and the renamed one moves to 1.
    EXPECT_EQ(Session()->Entries()[0].title, "Chimney");
    EXPECT_TRUE(Shows(0));

    while (frame->Tools().History().CanUndo())
        Command(sw::kCommandUndo);
    EXPECT_TRUE(real_input::PumpUntil([&] { return Composed() == original; }));
}

// Imports land at the shown icon's place in the order chosen, as one undo
// step; one unreadable file in the middle (over 16 MiB, or a FIFO that must
// not block the read) lands none of them.
TEST_F(SpriteEditorEntries, ImportsLandInOrderAsOneStepOrNotAtAll)
{
    ASSERT_NO_FATAL_FAILURE(OpenSprite(kPlainSprite, 4));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "sw-sprite-imports";
    std::filesystem::create_directories(folder);
    // The temporary stream is destroyed at the end of its statement, so the file is complete and
    // closed before its path is returned.
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return wxString::FromUTF8((folder / name).string());
    };
    const wxString roof =
        write("Roof Icon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M2 12L12 2L22 12z\"/></svg>");
    const wxString door =
        write("door.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect x=\"8\" y=\"10\" width=\"8\" height=\"14\"/></svg>");
    const wxString bell =
        write("bell.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><circle cx=\"12\" cy=\"12\" r=\"5\"/></svg>");
    // 16u << 20 is 16777216 blanks, exactly 16 MiB, and the surrounding tags take the file over
    // that limit.
    const wxString huge = write("huge.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\">" + std::string(16u << 20, ' ') + "</svg>");
    const std::filesystem::path fifo = folder / "pipe.svg";
    // mkfifo fails if the name exists, so a pipe left by an earlier run is removed first. Nothing
    // writes to this pipe, and a plain blocking open for reading would therefore wait without end.
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const wxString original = Composed();
    const std::vector<wxString> before = Order();
    // Showing icon 1 makes the landing place visible: imports at the front or at the end would
    // fail the checks below.
    ClickItem(1);
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shows(1); }));

    for (const wxString& bad : {huge, wxString::FromUTF8(fifo.string())}) {
        SCOPED_TRACE(bad.utf8_string());
        m_boxes->clear();
        // The bad file sits between two good ones, so the first one has already had its turn when
        // the failure comes. It must not stay behind in the sprite or in the history.
        sw::SetSpriteImportChooserForTesting([&] { return std::vector<wxString>{roof, bad, bell}; });
        Command(sw::SpriteCommandBase() + sw::kSpriteImportFiles);
        ASSERT_EQ(m_boxes->size(), 1u);
        EXPECT_EQ(m_boxes->front(), "The SVG file is unreadable or too large.");
        EXPECT_EQ(Composed(), original);
        EXPECT_FALSE(frame->Tools().History().CanUndo());
    }

    sw::SetSpriteImportChooserForTesting([&] { return std::vector<wxString>{roof, door, bell}; });
    Command(sw::SpriteCommandBase() + sw::kSpriteImportFiles);
    // Taken out again because the function refers to local variables of this test and would
    // outlive them.
    sw::SetSpriteImportChooserForTesting({});
    ASSERT_TRUE(real_input::PumpUntil([&] { return Session()->EntryCount() == 7; }));
    // A reference into the session, so it is read before the undo below changes the list. The
    // titles are the file names without their extension.
    const std::vector<swsprite::Entry>& entries = Session()->Entries();
    EXPECT_EQ(entries[1].title, "Roof Icon");
    EXPECT_EQ(entries[2].title, "door");
    EXPECT_EQ(entries[3].title, "bell");
    // Three icons went in at place 1, so the icon that stood there is now at 1 + 3 = 4.
    EXPECT_EQ(entries[4].id, before[1]);
    EXPECT_TRUE(real_input::PumpUntil([&] { return Strip()->GetCount() == 7; }));

    Command(sw::kCommandUndo);
    EXPECT_TRUE(real_input::PumpUntil([&] { return Composed() == original; }));
    // One undo took out all three icons and left nothing more to undo, so the import was a single
    // step.
    EXPECT_FALSE(frame->Tools().History().CanUndo());
    std::filesystem::remove_all(folder);
}

// The tool bar shows while a sprite does, sends the sprite commands by real
// clicks, follows the enable rules, and draws its icons again for a theme
// switch only.
TEST_F(SpriteEditorEntries, TheToolBarSendsTheSpriteCommands)
{
    ASSERT_NO_FATAL_FAILURE(OpenSprite(kPlainSprite, 4));
    sw::SpriteToolBar* bar = sw::FindSpriteToolBar(*frame);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(real_input::PumpUntil([&] { return bar->IsShownOnScreen(); }));
    const int base = sw::SpriteCommandBase();
    EXPECT_EQ(bar->GetToolCount(), 14);  // ten tools and four separators
    // Labels are compared with the two blanks on either side. Move Right has an empty label and is
    // recognised by its picture.
    EXPECT_EQ(bar->GetToolLabel(base + sw::kSpriteEditSharedSymbol), "  Edit Shared  ");
    EXPECT_EQ(bar->GetToolLabel(base + sw::kSpriteNewIcon), "  New Icon  ");
    EXPECT_TRUE(bar->GetToolLabel(base + sw::kSpriteMoveRight).empty());
    EXPECT_TRUE(bar->FindTool(base + sw::kSpriteMoveRight)->GetBitmapBundle().IsOk());
    // The rules run at idle time: Move Left is off on the first icon.
    EXPECT_TRUE(real_input::PumpUntil([&] { return !bar->GetToolEnabled(base + sw::kSpriteMoveLeft); }));
    EXPECT_TRUE(bar->GetToolEnabled(base + sw::kSpriteMoveRight));
    wx_gui_test::KeepWindowShot(frame, "sprite_tool_bar_light");

    const std::vector<wxString> before = Order();
    // The tool's rectangle is in tool bar coordinates, and its middle is where the real click
    // goes.
    const wxRect right = bar->GetToolRect(base + sw::kSpriteMoveRight);
    real_input::Click(bar, wxPoint(right.x + right.width / 2, right.y + right.height / 2));
    real_input::Drain();
    ASSERT_TRUE(real_input::PumpUntil([&] { return Order() != before; }));
    EXPECT_EQ(Order()[1], before[0]);
    EXPECT_TRUE(Shows(1));

    // Counted from here, since the icons were drawn before. Each switch of appearance redraws the
    // ten tools once, so the total grows by 10 for dark and by 20 after the return to light.
    const int drawn = bar->IconRenderings();
    sw::SetEffectiveAppearance(sw::kAppearanceDark);
    EXPECT_TRUE(real_input::PumpUntil([&] { return bar->IconRenderings() == drawn + 10; }));
    wx_gui_test::KeepWindowShot(frame, "sprite_tool_bar_dark");
    sw::SetEffectiveAppearance(sw::kAppearanceLight);
    EXPECT_TRUE(real_input::PumpUntil([&] { return bar->IconRenderings() == drawn + 20; }));

    // F5 shows the Explorer page: the bar goes with the sprite menu.
    real_input::Key("F5");
    EXPECT_TRUE(real_input::PumpUntil([&] { return !bar->IsShown(); }));
}

// Shared Resources by real keys and clicks: a stop position out of range
// is named and keeps the dialog; a valid one changes both icons as one
// undo step; Apply with nothing changed submits nothing.
TEST_F(SpriteEditorEntries, SharedResourcesChangesAGradientForEveryUser)
{
    ASSERT_NO_FATAL_FAILURE(OpenSprite(kSharedGradientSprite, 2));
    const wxString original = Composed();
    const int command = sw::SpriteCommandBase() + sw::kSpriteSharedResources;
    // Finds the button by wxID_OK and clicks its middle. The draining afterwards lets the dialog
    // deal with the press before the caller looks at the result.
    const auto pressApply = [](sw::SharedResourcesDialog& dialog) {
        wxWindow* apply = dialog.FindWindow(wxID_OK);
        ASSERT_NE(apply, nullptr);
        real_input::Click(apply, wxPoint(apply->GetClientSize().x / 2, apply->GetClientSize().y / 2));
        real_input::Drain();
    };
    modal_test::RunOpened<sw::SharedResourcesDialog>(
        [&] {
            Command(command);
            return 0;
        },
        [&](sw::SharedResourcesDialog& dialog) {
            ASSERT_TRUE(real_input::Activate(&dialog));
            EXPECT_EQ(dialog.GetUsersText(), "Used by: home, box");
            ASSERT_EQ(dialog.OffsetFields().size(), 2u);
            wx_gui_test::KeepWindowShot(&dialog, "sprite_shared_resources");
            // Untouched: ends as a cancel.
            pressApply(dialog);
        });
    // Accepting an untouched dialog must change neither the text nor the history, or each look at
    // the resources would leave an empty undo step.
    EXPECT_EQ(Composed(), original);
    EXPECT_FALSE(frame->Tools().History().CanUndo());

    modal_test::RunOpened<sw::SharedResourcesDialog>(
        [&] {
            Command(command);
            return 0;
        },
        [&](sw::SharedResourcesDialog& dialog) {
            ASSERT_TRUE(real_input::Activate(&dialog));
            wxTextCtrl* offset = dialog.OffsetFields()[0];
            offset->SetFocus();
            // SetFocus may take effect later, and keys sent too early would go to another field,
            // so the focus is awaited.
            ASSERT_TRUE(real_input::PumpUntil([&] { return wxWindow::FindFocus() == offset; }));
            real_input::Key("ctrl+a");
            real_input::Type("101%");
            real_input::Drain();
            // Makes sure that the typed text arrived, so a missing message below cannot be blamed
            // on lost keys.
            EXPECT_EQ(offset->GetValue(), "101%");
            // Cleared so that the wait below can be ended by nothing but a message from this
            // press.
            m_boxes->clear();
            pressApply(dialog);
            ASSERT_TRUE(real_input::PumpUntil([&] { return !m_boxes->empty(); }));
            EXPECT_EQ(m_boxes->back(), "Enter a stop position from 0 to 1, or from 0% to 100%.");
            EXPECT_TRUE(dialog.IsModal());
            // The refusal has to put the focus back on the field at fault. The next keys rely on
            // that, as no SetFocus is called for them.
            EXPECT_TRUE(real_input::PumpUntil([&] { return wxWindow::FindFocus() == offset; }));
            real_input::Key("ctrl+a");
            real_input::Type("50%");
            pressApply(dialog);
        });
    ASSERT_TRUE(real_input::PumpUntil([&] { return Composed() != original; }));
    // The position is stored as it was typed, 50% and not 0.5, and the first stop's former 0 must
    // be gone.
    EXPECT_NE(Composed().Find("offset=\"50%\""), wxNOT_FOUND);
    EXPECT_EQ(Composed().Find("offset=\"0\""), wxNOT_FOUND);
    Command(sw::kCommandUndo);
    EXPECT_TRUE(real_input::PumpUntil([&] { return Composed() == original; }));
}

// Export Icons by the dialog: a relative folder is refused in place; all
// icons as PNG at two sizes write eight files the status bar counts; a
// second export asks before replacing them, and declining writes nothing.
TEST_F(SpriteEditorEntries, ExportWritesIconFilesAndAsksBeforeReplacing)
{
    ASSERT_NO_FATAL_FAILURE(OpenSprite(kPlainSprite, 4));
    const wxString original = Composed();
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "sw-sprite-export-out";
    // Files left by an earlier run would spoil the count of eight and bring up the replacement
    // question too soon.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const int command = sw::SpriteCommandBase() + sw::kSpriteExportIcons;
    // Fills the dialog for all icons as PNG at the sizes 32 and 16. Four icons at two sizes make
    // the eight files expected later.
    const auto fill = [&](sw::SpriteExportDialog& dialog, const std::string& folder) {
        ASSERT_TRUE(real_input::Activate(&dialog));
        dialog.GetFolderField()->SetFocus();
        ASSERT_TRUE(real_input::PumpUntil([&] { return wxWindow::FindFocus() == dialog.GetFolderField(); }));
        real_input::Key("ctrl+a");
        real_input::Type(folder);
        dialog.GetScopeChoice()->SetSelection(1);
        dialog.GetFormatChoice()->SetSelection(1);
        // SetSelection sends no event in wxWidgets, so the controls that depend on the format are
        // updated by hand before the sizes field is used.
        dialog.UpdateFormatControls();
        dialog.GetSizesField()->SetFocus();
        ASSERT_TRUE(real_input::PumpUntil([&] { return wxWindow::FindFocus() == dialog.GetSizesField(); }));
        real_input::Key("ctrl+a");
        real_input::Type("32, 16");
        real_input::Drain();
    };
    const auto pressExport = [](sw::SpriteExportDialog& dialog) {
        wxWindow* accept = dialog.FindWindow(wxID_OK);
        real_input::Click(accept, wxPoint(accept->GetClientSize().x / 2, accept->GetClientSize().y / 2));
        real_input::Drain();
    };

    modal_test::RunOpened<sw::SpriteExportDialog>(
        [&] {
            Command(command);
            return 0;
        },
        [&](sw::SpriteExportDialog& dialog) {
            // The refused folder must leave the dialog open, so the same dialog is filled in again
            // with a full path.
            ASSERT_NO_FATAL_FAILURE(fill(dialog, "relative/folder"));
            m_boxes->clear();
            pressExport(dialog);
            ASSERT_TRUE(real_input::PumpUntil([&] { return !m_boxes->empty(); }));
            EXPECT_EQ(m_boxes->back(), "Choose an existing export folder using its full path.");
            EXPECT_TRUE(dialog.IsModal());
            wx_gui_test::KeepWindowShot(&dialog, "sprite_export_dialog");
            ASSERT_NO_FATAL_FAILURE(fill(dialog, out.string()));
            pressExport(dialog);
        });
    // The files are looked at after the status bar has reported the result, not as soon as the
    // dialog has closed.
    ASSERT_TRUE(real_input::PumpUntil([&] {
        return frame->GetStatusBar()->GetStatusText(0) == "Exported 8 files. The sprite was not changed.";
    }));
    std::vector<std::filesystem::path> written;
    for (const auto& item : std::filesystem::directory_iterator(out))
        written.push_back(item.path());
    ASSERT_EQ(written.size(), 8u);
    for (const std::filesystem::path& png : written) {
        EXPECT_EQ(png.extension(), ".png");
        // Compares the eight bytes of the PNG signature. The explicit length keeps the expected
        // string at exactly eight bytes.
        EXPECT_EQ(ReadFile(png).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << png;
        // pngcheck is run where it is installed and left out otherwise, so the test does not
        // depend on it.
        if (std::system("command -v pngcheck >/dev/null 2>&1") == 0) {
            EXPECT_EQ(std::system(("pngcheck -q '" + png.string() + "' >/dev/null").c_str()), 0) << png;
        }
    }
    // The time of one written file, compared again after the declined export to show that it was
    // not written a second time.
    const auto stamp = std::filesystem::last_write_time(written.front());
    EXPECT_EQ(Composed(), original);

    // Again into the same folder: the replacement question, declined. It
    // opens after the planning, in a loop of its own: a timer watches for it.
    m_boxes->clear();
    bool asked = false;
    wxTimer watch;
    // The handler runs inside the question's own event loop, where the test body cannot act. It
    // skips windows that are not modal yet or have another title, and asked keeps it from
    // answering twice.
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* question = dynamic_cast<wxDialog*>(window);
            if (asked || !question || !question->IsModal() || question->GetTitle() != "Replace Exported Files")
                continue;
            asked = true;
            watch.Stop();
            auto* list = dynamic_cast<wxListBox*>(question->FindWindow("sprite.export.replacements"));
            EXPECT_TRUE(list != nullptr && list->GetCount() == 8u);
            wx_gui_test::KeepWindowShot(question, "sprite_export_replace");
            // Escape is a real key and goes to the active window, so the question is activated
            // first.
            real_input::Activate(question);
            // Escape answers Cancel.
            real_input::Key("Escape");
        }
    });
    // Started before the dialog is opened, because the question appears before control returns to
    // this test.
    watch.Start(50);
    modal_test::RunOpened<sw::SpriteExportDialog>(
        [&] {
            Command(command);
            return 0;
        },
        [&](sw::SpriteExportDialog& dialog) {
            ASSERT_NO_FATAL_FAILURE(fill(dialog, out.string()));
            pressExport(dialog);
        });
    watch.Stop();
    EXPECT_TRUE(asked);
    real_input::Drain();
    EXPECT_EQ(std::filesystem::last_write_time(written.front()), stamp);
    // Declining must end quietly: no message box was shown since the list was cleared.
    EXPECT_TRUE(m_boxes->empty());
    std::filesystem::remove_all(out);
}

// A plain SVG shaped like a strip of three square tiles, opened with
// Ctrl+O: asked about at 32 x 32, "Don't ask again" ticked and opened as a
// sprite of three icons named after the sheet; the next open asks nothing.
// Through the menu a sheet with a fractional side is refused outright.
TEST_F(SpriteEditorEntries, LegacySheetsBecomeSpritesWhenAsked)
{
    ASSERT_NO_FATAL_FAILURE(OpenSprite(kPlainSprite, 4));
    const std::filesystem::path sheet = std::filesystem::temp_directory_path() / "sw-legacy-icons.svg";
    // Each shape lies within its own 32 unit tile: the square spans x 4 to 28, the circle 36 to 60
    // and the triangle 68 to 92. The stream is closed at the end of the statement, before the file
    // is opened.
    std::ofstream(sheet) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" height=\"32\" viewBox=\"0 0 96 32\">"
                            "<rect x=\"4\" y=\"4\" width=\"24\" height=\"24\" fill=\"#2f80ed\"/>"
                            "<circle cx=\"48\" cy=\"16\" r=\"12\" fill=\"#27ae60\"/>"
                            "<path d=\"M68 28L80 4L92 28z\" fill=\"#f2994a\"/></svg>";
    m_services->openPath = wxString::FromUTF8(sheet.string());
    // The setting is turned on here so that the test does not depend on its present value. This
    // copy is used again at the end, after the dialog has turned the setting off.
    sw::Settings settings = sw::CurrentSettings();
    settings.detectLegacySvgSprites = true;
    sw::SetCurrentSettings(settings);

    int asked = 0;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The dialog may be found by name before it is modal, so a tick that comes too early is
        // ignored and the next one tries again.
        auto* question = dynamic_cast<sw::LegacySpriteDialog*>(wxWindow::FindWindowByName("sprite.legacy.grid"));
        if (!question || !question->IsModal() || asked > 0)
            return;
        // Counted before any input is sent: the draining below runs events, and another tick of
        // this timer could otherwise enter the handler a second time.
        ++asked;
        EXPECT_EQ(question->GetTitle(), "Possible Legacy SVG Sprite");
        EXPECT_EQ(question->GetWidthField()->GetValue(), 32);
        EXPECT_EQ(question->GetHeightField()->GetValue(), 32);
        wx_gui_test::KeepWindowShot(question, "sprite_legacy_question");
        real_input::Activate(question);
        wxCheckBox* dontAsk = question->GetDontAskAgain();
        // Clicks near the left edge, where the box itself is, at half height.
        real_input::Click(dontAsk, wxPoint(8, dontAsk->GetClientSize().y / 2));
        real_input::Drain();
        EXPECT_TRUE(dontAsk->GetValue());
        wxWindow* open = question->FindWindow(wxID_OK);
        real_input::Click(open, wxPoint(open->GetClientSize().x / 2, open->GetClientSize().y / 2));
    });
    watch.Start(50);
    // Posted to the event loop, so the key is pressed once PumpUntil is running and able to handle
    // it.
    frame->CallAfter([] { real_input::Key("ctrl+o"); });
    // The sprite open before has four icons, so a count of three can belong to the converted sheet
    // and not to the old session. The session may be null during the change and is tested first.
    ASSERT_TRUE(real_input::PumpUntil([&] { return Session() && Session()->EntryCount() == 3; }, 8000));
    watch.Stop();
    EXPECT_EQ(asked, 1);
    // sw-legacy-icons.svg gives the name sw-legacy-icons-symbols.svg. The path is empty and the
    // document modified, because the converted sprite has not been saved and the sheet itself
    // stays as it is.
    EXPECT_EQ(frame->ActiveDocument()->GetFileName(), "sw-legacy-icons-symbols.svg");
    EXPECT_TRUE(frame->ActiveDocument()->GetFilePath().empty());
    EXPECT_TRUE(frame->ActiveDocument()->IsModified());
    EXPECT_FALSE(sw::CurrentSettings().detectLegacySvgSprites);
    // The new sprite is not kept: No to its unsaved-changes question.
    m_services->answer = wxNO;

    // Asked no more: the sheet opens as the plain icon it is.
    watch.Start(50);
    ASSERT_TRUE(real_input::Activate(frame));
    frame->CallAfter([] { real_input::Key("ctrl+o"); });
    // Waits for the sheet's own path, which the converted sprite did not have. If the wait fails,
    // the last message box is printed as a clue.
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->ActiveDocument()->GetFilePath() == m_services->openPath; }))
        << (m_boxes->empty() ? wxString("no message") : m_boxes->back());
    watch.Stop();
    EXPECT_EQ(asked, 1);
    // No session means that the sheet was opened as a plain document this time.
    EXPECT_EQ(Session(), nullptr);

    // The menu command with a sheet whose side is not whole.
    const std::filesystem::path odd = std::filesystem::temp_directory_path() / "sw-legacy-odd.svg";
    std::ofstream(odd) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32.5\" height=\"10\" viewBox=\"0 0 32.5 10\">"
                          "<rect width=\"10\" height=\"10\"/></svg>";
    // The menu command gets its file from this function instead of a chooser. It refers to the
    // local path odd and is cleared right after the command.
    sw::SetLegacySheetChooserForTesting([&] { return wxString::FromUTF8(odd.string()); });
    m_boxes->clear();
    Command(sw::SpriteCommandBase() + sw::kSpriteOpenLegacy);
    sw::SetLegacySheetChooserForTesting({});
    ASSERT_EQ(m_boxes->size(), 1u);
    EXPECT_EQ(m_boxes->front(), "This sheet cannot be split into tiles with whole-number dimensions.");
    // The refusal has to leave the open document in place.
    EXPECT_EQ(frame->ActiveDocument()->GetFilePath(), m_services->openPath);
    m_services->answer = wxYES;
    // Puts the detection back on, since the ticked box turned it off in settings that are not tied
    // to this window.
    settings.detectLegacySvgSprites = true;
    sw::SetCurrentSettings(settings);
    std::filesystem::remove(sheet);
    std::filesystem::remove(odd);
}

// New Sprite from the File menu: the dialog's name and count make a new,
// unsaved sprite of blank icons in place of the open one.
TEST_F(SpriteEditorEntries, NewSpriteOpensBlankIcons)
{
    ASSERT_NO_FATAL_FAILURE(OpenSprite(kPlainSprite, 4));
    modal_test::RunOpened<sw::NewSpriteDialog>(
        [&] {
            Command(sw::SpriteCommandBase() + sw::kSpriteNewSprite);
            return 0;
        },
        [&](sw::NewSpriteDialog& dialog) {
            ASSERT_TRUE(real_input::Activate(&dialog));
            dialog.GetNameField()->SetFocus();
            // The prefilled name is selected first, so Glyphs replaces it instead of being added
            // to it.
            real_input::Key("ctrl+a");
            real_input::Type("Glyphs");
            dialog.GetCountField()->SetFocus();
            real_input::Key("ctrl+a");
            real_input::Type("3");
            // Leaves the count field, so that the typed 3 is taken as its value before Return
            // accepts the dialog.
            real_input::Key("Tab");
            real_input::Drain();
            wx_gui_test::KeepWindowShot(&dialog, "sprite_new_sprite_dialog");
            real_input::Key("Return");
        });
    // The open sprite had four icons, so three can come from nowhere but the new one.
    ASSERT_TRUE(real_input::PumpUntil([&] { return Session() && Session()->EntryCount() == 3; }));
    EXPECT_EQ(frame->ActiveDocument()->GetFileName(), "Glyphs");
    EXPECT_TRUE(frame->ActiveDocument()->GetFilePath().empty());
    EXPECT_TRUE(frame->ActiveDocument()->IsModified());
    EXPECT_TRUE(Shows(0));
    EXPECT_TRUE(real_input::PumpUntil([&] { return Strip()->GetCount() == 3; }));
    // The new sprite is still unsaved, so a question about it while the window closes is answered
    // with No.
    m_services->answer = wxNO;
}

TEST_F(SpriteEditorEntries, AProtectedIconShutsTheEditingPanels)
{
    ASSERT_NO_FATAL_FAILURE(OpenSprite());
    const std::shared_ptr<swsprite::Session> session = Session();
    // EntryCount stands for not found. The loop ends at the first icon that cannot be edited, and
    // the check after it stops the test if the sprite has none.
    std::size_t guarded = session->EntryCount();
    for (std::size_t i = 0; i < session->EntryCount() && guarded == session->EntryCount(); ++i)
        if (!session->IsEntryEditable(i))
            guarded = i;
    ASSERT_LT(guarded, session->EntryCount()) << "the sprite has no protected icon";
    wxWindow* palette = frame->ToolPalette().Palette();

    ClickItem(guarded);
    // The icon is still shown on the canvas, but the canvas no longer takes input; both are
    // awaited, as they need not happen at once.
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shows(guarded) && !frame->GetCanvas()->IsEnabled(); }));
    EXPECT_TRUE(m_panel->GetStatusText().StartsWith("Protected icon: "));
    // The window's command filter knows it too: the icon commands kept
    // from protected icons are refused.
    Command(sw::kCommandAnalyzeCleanUp);
    // The refusal is written to the status bar, so no message box has to be answered.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0),
              "This operation is not available for this sprite in the first test build.");
    // The palette may be missing, and its state is then not checked.
    if (palette != nullptr) {
        EXPECT_FALSE(palette->IsEnabled());
    }
    wx_gui_test::KeepWindowShot(frame, "sprite_entry_protected");

    ClickItem(IndexOf("star"));
    // Going to an editable icon has to undo the protection completely: the canvas and the palette
    // are enabled and the usual status text returns.
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shows(IndexOf("star")) && frame->GetCanvas()->IsEnabled(); }));
    EXPECT_EQ(m_panel->GetStatusText(), "SVG Sprite - 5 icons. Save updates the entire sprite.");
    if (palette != nullptr) {
        EXPECT_TRUE(palette->IsEnabled());
    }
}

TEST_F(SpriteEditorEntries, TheStartUpRequestOpensTheNamedIcon)
{
    WriteIconFile("sw-sprite-entries-", kRichSprite);
    // The request names the file as well as the icon, so it can be made once WriteIconFile has set
    // the path. It has to be in place before the window opens that file, which is why this test
    // does not use OpenSprite.
    sw::SetPendingSpriteEntryRequest(wxS("star"), wxString::FromUTF8(file.string()));
    sw::MainFrameOptions options;
    options.startupFile = wxString::FromUTF8(file.string());
    frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    // Installed before events are pumped, so the workspace is there when the start-up file is
    // opened.
    sw::InstallSpriteWorkspace(*frame);
    frame->SetSize(1100, 760);
    frame->Show();
    ASSERT_TRUE(real_input::PumpUntil([&] { return Session() != nullptr; }));
    // Star is index 4, while a sprite opened without a request shows icon 0, so this can pass only
    // if the request was followed.
    EXPECT_TRUE(real_input::PumpUntil([&] { return Shows(IndexOf("star")); }));
}

}  // namespace
