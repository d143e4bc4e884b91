// The sprite workspace in the editor's own window: a sprite opened from a
// file gets the Sprite menu and the panel of its icons; the Explorer page
// (F5, a real key) takes the menu away again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include <wx/menu.h>

#include "editor/documents/DocumentRoadSeams.h"
#include "editor/frame/frame_fixture.h"
#include "sprites/session/SpriteSession.h"
#include "editor/actions/ActionIds.h"
#include "sprites/ui/SpriteCommandRules.h"
#include "sprites/ui/SpriteWorkspaceController.h"
#include "sprites/ui/SpriteWorkspacePanel.h"
#include "sprites/ui/SvgSpriteStrip.h"
#include "sprite_ui_wx_app.h"
#include "ui/InterfacePalette.h"
#include "ui/support/RealInput.h"

namespace {

// As the program installs it: sprites open as sessions.
class EditorSpriteRoad : public sw::SpriteRoadService {
public:
    bool IsSymbolSprite(const std::string& text) const override
    {
        swsprite::Source source;
        return source.Load(wxString::FromUTF8(text)) != swsprite::Source::LoadResult::NotSprite;
    }
    bool CreateSpriteSession(const std::string& text, const wxString& path, std::optional<int> precision,
                             std::unique_ptr<qvSvgDocument>& document, wxString& message) const override
    {
        bool isSprite = false;
        document = swsprite::Session::Create(wxString::FromUTF8(text), path, &message, &isSprite, precision.value_or(-1));
        return isSprite;
    }
};

const char* const kEditorSprite =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n"
    "  <symbol id=\"home\" viewBox=\"0 0 24 24\"><path fill=\"#2f80ed\" d=\"M2 12L12 2L22 12V22H2z\"/></symbol>\n"
    "  <symbol id=\"star\" viewBox=\"0 0 24 24\"><path fill=\"#f2994a\" d=\"M12 2L15 9L22 9L16 14L18 22L12 17L6 22L8 14L2 9L9 9z\"/></symbol>\n"
    "  <symbol id=\"dot\" viewBox=\"0 0 24 24\"><circle fill=\"#27ae60\" cx=\"12\" cy=\"12\" r=\"8\"/></symbol>\n"
    "</svg>\n";

class SpriteEditorWorkspace : public frame_test::MainFrameFixture {
protected:
    void SetUp() override
    {
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        m_previousRoad = sw::InstallSpriteRoadService(std::make_unique<EditorSpriteRoad>());
    }
    void TearDown() override
    {
        MainFrameFixture::TearDown();
        sw::InstallSpriteRoadService(std::move(m_previousRoad));
    }
    int SpriteMenuIndex() const
    {
        return frame->GetMenuBar()->FindMenu(wxS("Sprite"));
    }

    std::unique_ptr<sw::SpriteRoadService> m_previousRoad;
};

TEST_F(SpriteEditorWorkspace, AnOpenSpriteShowsItsMenuAndIcons)
{
    WriteIconFile("sw-sprite-", kEditorSprite);
    ASSERT_NO_FATAL_FAILURE(OpenFrame(1000, 700));
    sw::InstallSpriteWorkspace(*frame);
    ASSERT_TRUE(real_input::Activate(frame));
    sw::SpriteWorkspacePanel* panel = sw::FindSpriteWorkspacePanel(*frame);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(real_input::PumpUntil([&] { return panel->IsShown() && SpriteMenuIndex() != wxNOT_FOUND; }));

    // After the Icon menu, with the 14 items of the pop-up menu.
    wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_EQ(SpriteMenuIndex(), bar->FindMenu(wxS("Icon")) + 1);
    EXPECT_EQ(bar->GetMenuLabel(static_cast<std::size_t>(SpriteMenuIndex())), "&Sprite");
    EXPECT_EQ(panel->GetStatusText(), "SVG Sprite - 3 icons. Save updates the entire sprite.");
    sw::SvgSpriteStrip* strip = panel->GetStrip();
    ASSERT_EQ(strip->GetCount(), 3u);
    ASSERT_TRUE(real_input::PumpUntil([&] {
        for (std::size_t i = 0; i < strip->GetCount(); ++i)
            if (!strip->GetItem(i)->thumbnail.IsOk())
                return false;
        return true;
    }));
    EXPECT_LE(panel->MostRenderedInOneRun(), 2u);
    EXPECT_TRUE(strip->IsShownOnScreen());
    wx_gui_test::KeepWindowShot(frame, "sprite_editor_workspace");

    // Alt+S opens the Sprite menu.
    // Shared: the window outlives this body.
    auto menuOpened = std::make_shared<bool>(false);
    wxMenu* spriteMenu = bar->GetMenu(static_cast<std::size_t>(SpriteMenuIndex()));
    frame->Bind(wxEVT_MENU_OPEN, [menuOpened, spriteMenu](wxMenuEvent& event) {
        *menuOpened = *menuOpened || event.GetMenu() == spriteMenu;
        event.Skip();
    });
    real_input::Key("alt+s");
    EXPECT_TRUE(real_input::PumpUntil([&] { return *menuOpened; }));
    wx_gui_test::KeepWindowShot(frame, "sprite_editor_menu");
    real_input::Key("Escape");
    real_input::Key("Escape");

    // F5 shows the Explorer page: the Sprite menu goes.
    real_input::Key("F5");
    EXPECT_TRUE(real_input::PumpUntil([&] { return SpriteMenuIndex() == wxNOT_FOUND; }));
}

// A sprite of many icons opened in the dark appearance: the selected icon
// is in the strip's view when the sprite opens and after every switch, the
// canvas ends above the sprite's bars, and the status line takes the bars'
// dark colours.
TEST_F(SpriteEditorWorkspace, TheStripShowsTheSelectedIconBelowTheCanvasInTheDark)
{
    std::string sprite = "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n";
    for (int i = 0; i < 40; ++i)
        sprite += "  <symbol id=\"icon-" + std::to_string(i) +
                  "\" viewBox=\"0 0 24 24\"><path fill=\"#2f80ed\" d=\"M2 12L12 2L22 12V22H2z\"/></symbol>\n";
    sprite += "</svg>\n";
    WriteIconFile("sw-sprite-", sprite);
    sw::MainFrameOptions options;
    options.startupFile = wxString::FromUTF8(file.string());
    options.darkAppearance = true;
    frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    frame->SetSize(1000, 700);
    frame->Show();
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->ActiveDocument() && frame->IsShownOnScreen(); }, 8000));
    sw::InstallSpriteWorkspace(*frame);
    ASSERT_TRUE(real_input::Activate(frame));
    sw::SpriteWorkspacePanel* panel = sw::FindSpriteWorkspacePanel(*frame);
    ASSERT_NE(panel, nullptr);
    sw::SvgSpriteStrip* strip = panel->GetStrip();
    ASSERT_TRUE(real_input::PumpUntil([&] { return panel->IsShownOnScreen() && strip->GetCount() == 40; }));
    const auto selectedInView = [strip] {
        const std::size_t selected = strip->GetSelection();
        if (selected >= strip->GetCount())
            return false;
        const wxRect item = strip->GetItemClientRect(selected);
        return item.x >= 0 && item.GetRight() < strip->GetClientSize().x;
    };
    EXPECT_TRUE(real_input::PumpUntil([&] { return strip->GetClientSize().x > 300 && selectedInView(); }))
        << "selected " << strip->GetSelection() << " at " << strip->GetItemClientRect(0).x;

    // Nothing of the canvas lies under the bars beside it, once the toolkit
    // has placed them where the workspace's layout put them.
    sw::SvgCanvas* canvas = frame->GetCanvas();
    EXPECT_TRUE(real_input::PumpUntil([&] { return real_input::ToolkitHasTheLayout(canvas->GetParent()); }));
    const wxRect canvasRect = canvas->GetScreenRect();
    int bars = 0;
    for (const wxWindow* sibling : canvas->GetParent()->GetChildren())
        if (sibling != canvas && sibling->IsShown()) {
            ++bars;
            EXPECT_FALSE(canvasRect.Intersects(sibling->GetScreenRect()))
                << sibling->GetName() << " " << canvasRect.GetBottom() << " " << sibling->GetScreenRect().y;
        }
    EXPECT_GE(bars, 2);
    EXPECT_LE(canvasRect.GetBottom(), panel->GetScreenRect().GetTop());
    // The icon is fitted to the canvas it shows in, not to the room the bars
    // took: it is whole in the view.
    const wxSize room = canvas->GetClientSize();
    EXPECT_LT(canvas->ClientToDocument(wxPoint(room.x / 2, 0)).y, 0.f);
    EXPECT_GT(canvas->ClientToDocument(wxPoint(room.x / 2, room.y - 1)).y, canvas->DocHeight());

    // The status line is one of the dark bars.
    EXPECT_EQ(panel->GetBackgroundColour(), sw::LightPaneColour());
    EXPECT_LT(panel->GetBackgroundColour().GetLuminance(), 0.3);
    wx_gui_test::KeepWindowShot(frame, "sprite_strip_dark_open");

    // Switches with real keys in the strip keep the selected icon in view.
    // A click on the icon cut by the strip's right edge brings it in whole.
    const int lastShown = strip->GetClientSize().x - 10;
    std::size_t cut = 0;
    while (cut < strip->GetCount() && strip->GetItemClientRect(cut).GetRight() < lastShown)
        ++cut;
    ASSERT_LT(cut, strip->GetCount());
    real_input::Click(strip, wxPoint(lastShown, strip->GetItemClientRect(cut).y + 20));
    EXPECT_TRUE(real_input::PumpUntil([&] { return strip->GetSelection() == cut && selectedInView(); }))
        << "selected " << strip->GetSelection() << ", cut " << cut;
    // The switch hands the keyboard to the canvas; the strip takes it back.
    strip->SetFocus();
    ASSERT_TRUE(real_input::PumpUntil([&] { return strip->HasFocus(); }));
    real_input::Key("End");
    EXPECT_TRUE(real_input::PumpUntil([&] { return strip->GetSelection() == 39 && selectedInView(); }));
    wx_gui_test::KeepWindowShot(frame, "sprite_strip_dark_last");
    real_input::Key("Home");
    EXPECT_TRUE(real_input::PumpUntil([&] { return strip->GetSelection() == 0 && selectedInView(); }));
    real_input::Key("Left");
    real_input::Key("End");
    real_input::Key("Left");
    EXPECT_TRUE(real_input::PumpUntil([&] { return strip->GetSelection() == 38 && selectedInView(); }));

    // A short window keeps the bars whole below the canvas.
    const auto barsClearOfTheCanvas = [&] {
        const wxRect page = canvas->GetParent()->GetScreenRect();
        const wxRect drawn = canvas->GetScreenRect();
        for (const wxWindow* sibling : canvas->GetParent()->GetChildren())
            if (sibling != canvas && sibling->IsShown() &&
                (drawn.Intersects(sibling->GetScreenRect()) || !page.Contains(sibling->GetScreenRect())))
                return false;
        return true;
    };
    frame->SetSize(760, 430);
    EXPECT_TRUE(real_input::PumpUntil([&] { return frame->GetSize().y <= 440 && barsClearOfTheCanvas(); }))
        << frame->GetSize().y << " canvas " << canvas->GetScreenRect().GetBottom() << " panel "
        << panel->GetScreenRect().y << " page " << canvas->GetParent()->GetScreenRect().GetBottom();
    wx_gui_test::KeepWindowShot(frame, "sprite_strip_dark_short");
}

TEST_F(SpriteEditorWorkspace, CopyUsageCodeNamesTheFileAndTheIcon)
{
    WriteIconFile("sw-sprite-", kEditorSprite);
    ASSERT_NO_FATAL_FAILURE(OpenFrame(1000, 700));
    sw::InstallSpriteWorkspace(*frame);
    ASSERT_TRUE(real_input::Activate(frame));
    sw::SpriteWorkspacePanel* panel = sw::FindSpriteWorkspacePanel(*frame);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(real_input::PumpUntil([&] { return panel->IsShown() && panel->GetStrip()->GetCount() == 3; }));
    sw::SvgSpriteStrip* strip = panel->GetStrip();

    // Copy SVG Usage Code names the file and the active icon.
    if (std::system("command -v xclip >/dev/null 2>&1") == 0) {
        Command(sw::SpriteCommandBase() + sw::kSpriteCopyUsageCode);
        const std::string out = (std::filesystem::temp_directory_path() / "sprite-usage.txt").string();
        ASSERT_TRUE(real_input::RunWhilePumping("xclip -o -selection clipboard > '" + out + "'"));
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "<svg><use href=\"" + file.filename().string() + "#" +
                                  strip->GetItem(strip->GetSelection())->id.utf8_string() + "\"/></svg>");
        std::filesystem::remove(out);
        real_input::ReleaseSelections();
    }
}

TEST_F(SpriteEditorWorkspace, APlainIconHasNeither)
{
    WriteIconFile("sw-sprite-", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect width=\"9\" height=\"9\"/></svg>");
    ASSERT_NO_FATAL_FAILURE(OpenFrame(1000, 700));
    sw::InstallSpriteWorkspace(*frame);
    // The workspace follows the document at idle time: one idle round.
    wxIdleEvent idle;
    frame->ProcessWindowEvent(idle);
    sw::SpriteWorkspacePanel* panel = sw::FindSpriteWorkspacePanel(*frame);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(SpriteMenuIndex(), wxNOT_FOUND);
}

}  // namespace
