// The Element Library popup with a stand-in main window: real keys and
// clicks (xdotool) search, switch Filled and Line, and insert with and
// without Shift.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>

#include "commands/library/ElementCatalogue.h"
#include "editor/panels/ElementLibraryPopup.h"
#include "editor/panels/frame_waits.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/ThemedIndicators.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

using namespace sw;

namespace fs = std::filesystem;

namespace {

// Plays the main window for the popup and records what it is asked to do. The popup gets the
// shared pointer to it from the fixture, so tests set `allow` before a call and read the records
// after it.
struct FakeLibraryOwner : ElementLibraryOwner {
    std::vector<std::pair<std::string, int>> inserted;
    int guards = 0;
    int canvasFocus = 0;
    int explorer = 0;
    bool allow = true;
    std::function<bool()> CaptureInsertionGuard() override
    {
        if (!allow)
            return {};
        ++guards;
        // The guard reads `allow` when it is called, not when it is made: a guard handed out
        // earlier answers false once a test clears the flag. It holds a bare `this`, so it must
        // not be called after the owner is gone.
        return [this] { return allow; };
    }
    bool InsertPredefinedElement(const std::string& id, int variant) override
    {
        // Keeps the order of the calls, as tests compare by position: three Shift-clicks fill
        // entries 0 to 2, and the plain click after them is entry 3.
        inserted.emplace_back(id, variant);
        return true;
    }
    void ShowElementLibraryInExplorer() override { ++explorer; }
    void FocusCanvas() override { ++canvasFocus; }
    void ShowStatusText(const wxString&) override {}
};

// Files added without a text of their own hold this one circle, so the tiles of a test differ by
// name and path, not by picture.
const char* const kCircle =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><circle cx=\"12\" cy=\"12\" r=\"9\" "
    "fill=\"currentColor\"/></svg>";

class ElementLibraryPopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to be a writable array, because mkdtemp puts the folder's real name over the six X
        // characters.
        char pattern[] = "/tmp/sw-element-popup-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        data = pattern;
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        // Asked for after XDG_DATA_HOME points at the temporary folder; earlier, the path would be
        // that of the user's own data.
        library = GetElementLibraryFolder();
        // The Filled or Line choice is static and outlives a popup. SearchInsertAndShiftClick
        // leaves it on Line, so without this reset a later test in the same process would insert
        // variant 1 where it expects 0.
        InsertVectorElementPalette::LineChoice() = false;
    }
    // The popup is a child of the frame and goes with it. The folder is removed last, after the
    // wait, and the error_code form keeps a failed removal from throwing out of the teardown.
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        panels_test::AwaitFrameDrawn();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    // Puts a file into the library, making its folders on the way. Call it before Show, which
    // reads the groups and builds the pages from what is there at that time.
    void Add(const std::string& relative, const char* text = kCircle)
    {
        const fs::path path = fs::path(library) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // Opens the popup over a settled frame: the frame gets its size and, with xdotool at hand, the
    // keyboard before the popup exists. The groups are read before the pages are rebuilt from
    // them. The last wait ends with tiles or with a message, so it serves a filled library and an
    // empty one alike.
    void Show()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(20, 20), wxSize(700, 700));
        frame->Show();
        ASSERT_TRUE(real_input::AwaitShownAtSize(frame, wxSize(700, 700)));
        panels_test::AwaitFrameDrawn();
        if (real_input::Available()) {
            ASSERT_TRUE(real_input::Activate(frame));
        }
        popup = new InsertVectorElementPalette(frame, owner);
        GetPredefinedElementGroups(true);
        popup->RebuildPages();
        popup->Layout();
        popup->PopupAt(frame->ClientToScreen(wxPoint(36, 36)), frame->ClientToScreen(wxPoint(36, 36)));
        ASSERT_TRUE(real_input::PumpUntil([&] { return popup->IsShown(); }));
        // The first showing of a group builds its tiles after a paint.
        real_input::PumpUntil([&] { return !popup->SelectedTiles().empty() || !popup->SelectedPageMessage().empty(); });
    }
    // Asks the popup afresh on each call, so a wait that polls it sees the tiles change while a
    // search is taken in. The order is that of the tiles.
    std::vector<std::string> TileNames()
    {
        std::vector<std::string> names;
        for (auto* tile : popup->SelectedTiles())
            names.push_back(tile->Element().name);
        return names;
    }

    std::string data;
    std::string library;
    std::shared_ptr<FakeLibraryOwner> owner = std::make_shared<FakeLibraryOwner>();
    wxFrame* frame = nullptr;
    InsertVectorElementPalette* popup = nullptr;
};

}  // namespace

TEST_F(ElementLibraryPopupTest, EmptyLibraryNamesItsFolder)
{
    Show();
    const wxString expected = wxString::Format("No elements found. Add SVG files to:\n%s", library);
    // The popup may break the message at other places than the original text does, so both sides
    // have their breaks turned into spaces before they are compared.
    wxString shown = popup->SelectedPageMessage();
    shown.Replace("\n", " ");
    wxString wanted = expected;
    wanted.Replace("\n", " ");
    EXPECT_EQ(shown, wanted);
    wx_gui_test::KeepWindowShot(popup, "element-library-empty");
}

// The empty library's message is broken into lines at the width of its
// laid-out page: every break comes where the next word would no longer fit
// (not one word a line, as at the width of a page not yet laid out), no
// line runs past the page but a lone word too long for any line, and it is
// heard as one text.
TEST_F(ElementLibraryPopupTest, EmptyLibraryMessageWrapsAtItsPagesWidth)
{
    // A deep folder, so that the message needs several lines.
    ::setenv("XDG_DATA_HOME", (data + "/a rather long folder name/with several words in it/and more").c_str(), 1);
    // SetUp read the folder under the old XDG_DATA_HOME; the expected message needs the new,
    // longer path.
    library = GetElementLibraryFolder();
    Show();
    wxStaticText* label = nullptr;
    wxWindow* page = nullptr;
    // Page and label are looked up again in each round, since neither need exist or have its final
    // width at first. The book is sought by name, then among the popup's direct children.
    ASSERT_TRUE(real_input::PumpUntil([&] {
        auto* notebook = dynamic_cast<wxNotebook*>(wxWindow::FindWindowByName(wxS("notebook"), popup));
        page = notebook ? notebook->GetCurrentPage() : nullptr;
        if (!page)
            for (wxWindow* child : popup->GetChildren())
                if (auto* book = dynamic_cast<wxNotebook*>(child))
                    page = book->GetCurrentPage();
        label = nullptr;
        if (page)
            for (wxWindow* child : page->GetChildren())
                if (auto* text = dynamic_cast<wxStaticText*>(child))
                    label = text;
        return label && page->GetClientSize().x > 200 && label->GetLabel().Contains(wxS("\n"));
    }));
    const int available = label->GetSize().x;
    ASSERT_GT(available, 0);
    ASSERT_LE(label->GetPosition().x + available, page->GetClientSize().x);
    const wxArrayString lines = wxSplit(label->GetLabel(), '\n', '\0');
    ASSERT_GE(lines.size(), 3u) << label->GetLabel();
    // Takes the label's left margin off both sides: a page 400 wide with the label at 12 leaves
    // 376 for a line.
    const int width = page->GetClientSize().x - 2 * label->GetPosition().x;
    wxClientDC dc(label);
    dc.SetFont(label->GetFont());
    const wxString original = wxString::Format("No elements found. Add SVG files to:\n%s", library);
    wxArrayString paragraphs = wxSplit(original, '\n', '\0');
    std::size_t at = 0;
    // Walks the lines against the original's two paragraphs, with `at` naming the one being used
    // up. A line equal to what is left of its paragraph moves on to the next. A line that is just
    // its beginning is cut off, and the rest is matched with the line after. The last line is left
    // out, having no next word to measure.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_TRUE(dc.GetTextExtent(lines[i]).x <= width || !lines[i].Contains(wxS(" "))) << "fits its line";
        // A line the text broke itself (not a break of the original) ends
        // where the next word would run past the width.
        const bool ownBreak = at < paragraphs.size() && lines[i] != paragraphs[at] && paragraphs[at].StartsWith(lines[i]);
        if (ownBreak) {
            const wxString next = lines[i + 1].BeforeFirst(' ');
            EXPECT_GT(dc.GetTextExtent(lines[i] + " " + next).x, width) << "the next word would have fitted";
            paragraphs[at] = paragraphs[at].Mid(lines[i].length()).Trim(false);
        } else
            ++at;
    }
    EXPECT_EQ(swplatform::AccessibleName(*label).find('\n'), std::string::npos);
    wxString heard = original;
    heard.Replace(wxS("\n"), wxS(" "));
    EXPECT_EQ(wxString::FromUTF8(swplatform::AccessibleName(*label)), heard);
    wx_gui_test::KeepWindowShot(popup, "element-library-empty-wrapped");
}

// An empty guard means that nothing can be inserted, and PopupAt must then show nothing. Once
// `allow` is set, the same popup opens without being built again.
TEST_F(ElementLibraryPopupTest, NoGuardNoPopupAndTinyWorkAreas)
{
    Add("Shapes/circle.svg");
    owner->allow = false;
    frame = new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(20, 20), wxSize(400, 400));
    frame->Show();
    popup = new InsertVectorElementPalette(frame, owner);
    popup->PopupAt(wxPoint(40, 40), wxPoint(40, 40));
    panels_test::AwaitFrameDrawn();
    EXPECT_FALSE(popup->IsShown()) << "nothing can be inserted now";

    // An anchor far outside: the popup stays inside the work area.
    owner->allow = true;
    const wxRect area = wxDisplay(0u).GetClientArea();
    // The first point lies 500 pixels beyond the far corner and the second one pixel inside the
    // near one. Wherever the popup is put, its whole rectangle has to lie in the work area.
    popup->PopupAt(wxPoint(area.GetRight() + 500, area.GetBottom() + 500), wxPoint(area.x + 1, area.y + 1));
    ASSERT_TRUE(real_input::PumpUntil([&] { return popup->IsShown(); }));
    EXPECT_TRUE(area.Contains(popup->GetScreenRect())) << "inside the work area";
}

// Sorting goes by file name, and '-' comes before '.' in ASCII, hence "Circle Outline" before
// "Circle". The star in the "line" folder adds no tile: it is the second variant of the one Star.
TEST_F(ElementLibraryPopupTest, SearchInsertAndShiftClick)
{
    Add("Shapes/circle.svg");
    Add("Shapes/circle-outline.svg");
    Add("Shapes/star.svg");
    Add("Shapes/line/star.svg");
    Show();
    // File names sort as written: "circle-outline.svg" before "circle.svg".
    EXPECT_EQ(TileNames(), (std::vector<std::string>{"Circle Outline", "Circle", "Star"}));
    wx_gui_test::KeepWindowShot(popup, "element-library-popup");
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is needed for real input";

    real_input::Type("OUTLINE");
    ASSERT_TRUE(real_input::PumpUntil([&] { return TileNames().size() == 1; }));
    EXPECT_EQ(TileNames()[0], "Circle Outline");
    // Goes on from the query already typed, which becomes "OUTLINEzz" and matches nothing.
    real_input::Type("zz");
    ASSERT_TRUE(real_input::PumpUntil([&] { return TileNames().empty(); }));
    EXPECT_EQ(popup->SelectedPageMessage(), "No matching elements in this tab.");

    // Escape clears the query first, then closes.
    real_input::Key("Escape");
    ASSERT_TRUE(real_input::PumpUntil([&] { return popup->Query().empty() && TileNames().size() == 3; }));
    EXPECT_TRUE(popup->IsShown());

    // Three Shift-clicks insert three and the popup stays.
    auto* star = popup->SelectedTiles()[2];
    real_input::MoveTo(star, wxPoint(20, 20));
    // Shift goes down once for all three clicks and must come up before the plain click further
    // on, which would otherwise count as a Shift-click too and leave the popup open.
    real_input::Run({"xdotool", "keydown", "shift"});
    for (int i = 0; i < 3; ++i) {
        real_input::Run({"xdotool", "click", "1"});
        panels_test::AwaitFrameDrawn();
    }
    real_input::Run({"xdotool", "keyup", "shift"});
    ASSERT_TRUE(real_input::PumpUntil([&] { return owner->inserted.size() == 3; }));
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(owner->inserted[0], std::make_pair(std::string("shapes-star"), 0));
    EXPECT_EQ(owner->canvasFocus, 0);

    // The Line switch survives hiding; a plain click inserts, closes and
    // gives the canvas the keyboard.
    real_input::Click(popup->LineSwitch(), wxPoint(popup->LineSwitch()->GetSize().x - 10, 10));
    ASSERT_TRUE(real_input::PumpUntil([&] { return InsertVectorElementPalette::LineChoice(); }));
    real_input::PumpUntil([&] { return popup->SelectedTiles().size() == 3; });
    real_input::Click(popup->SelectedTiles()[2], wxPoint(20, 20));
    ASSERT_TRUE(real_input::PumpUntil([&] { return owner->inserted.size() == 4; }));
    // Variant 1 is the Line picture; the Shift-clicks above, made with the switch on Filled,
    // recorded 0.
    EXPECT_EQ(owner->inserted[3].second, 1);
    ASSERT_TRUE(real_input::PumpUntil([&] { return !popup->IsShown() && owner->canvasFocus == 1; }));
    EXPECT_TRUE(InsertVectorElementPalette::LineChoice());
    popup->PopupAt(frame->ClientToScreen(wxPoint(36, 36)), frame->ClientToScreen(wxPoint(36, 36)));
    ASSERT_TRUE(real_input::PumpUntil([&] { return popup->IsShown(); }));
    EXPECT_TRUE(popup->LineSwitch()->IsOn());
    real_input::Key("Escape");
    ASSERT_TRUE(real_input::PumpUntil([&] { return !popup->IsShown(); }));
}

TEST_F(ElementLibraryPopupTest, SearchesRenderNoPictureAgain)
{
    Add("Shapes/circle.svg");
    Add("Shapes/square.svg");
    Show();
    const std::size_t rendered = ElementPreviewRenderCount();
    // The queries narrow, go back to all, and switch to another element, so tiles leave and return
    // without being drawn again. ChangeValue sends no text event, hence the one sent by hand,
    // which is handled before ProcessEvent returns.
    for (const char* query : {"c", "ci", "cir", "", "sq", ""}) {
        popup->Search()->ChangeValue(query);
        wxCommandEvent text(wxEVT_TEXT, popup->Search()->GetId());
        text.SetEventObject(popup->Search());
        popup->Search()->GetEventHandler()->ProcessEvent(text);
    }
    EXPECT_EQ(ElementPreviewRenderCount(), rendered);
    SwPredefinedElement element;
    // There is no such file, so the preview must come back as an invalid bitmap.
    element.filledPath = library + "/none.svg";
    EXPECT_FALSE(GetElementPreviewBitmap(element, 0).IsOk());
}
