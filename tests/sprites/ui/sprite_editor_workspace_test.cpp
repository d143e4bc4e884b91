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
