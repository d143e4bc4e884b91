// The sprite panel over a real session in a real window: status texts, the
// strip's list, the activation handler and the lazy thumbnails.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "sprites/engine/SpriteSource.h"
#include "sprites/session/SpriteSession.h"
#include "sprites/ui/SpriteWorkspacePanel.h"
#include "sprites/ui/SvgSpriteStrip.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

namespace {

// Of the three symbols just the first has a title, so the labels show both cases: "Home" from the
// title, and "star" from the id where there is none.
const char* const kWorkspaceSprite =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n"
    "  <symbol id=\"home\" viewBox=\"0 0 24 24\"><title>Home</title>"
    "<path fill=\"#2f80ed\" d=\"M2 12L12 2L22 12V22H2z\"/></symbol>\n"
    "  <symbol id=\"star\" viewBox=\"0 0 24 24\"><path fill=\"#f2994a\" d=\"M12 2L15 9L22 9L16 14L18 22L12 17L6 22L8 14L2 9L9 9z\"/></symbol>\n"
    "  <symbol id=\"dot\" viewBox=\"0 0 24 24\"><circle fill=\"#27ae60\" cx=\"12\" cy=\"12\" r=\"8\"/></symbol>\n"
    "</svg>\n";

// Holds a document with its sprite session and a real frame with the panel in it. The panel's
// callbacks write into the vectors below, so a test reads what the panel asked for instead of
// needing an editor window.
class SpriteWorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in SetUp leaves out the test body, but TearDown still runs. It
        // may then find no frame, hence its null check.
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        wxString error;
        bool isSprite = false;
        m_carrier = swsprite::Session::Create(wxString::FromUTF8(kWorkspaceSprite), "/tmp/icons.svg", &error, &isSprite);
        ASSERT_TRUE(m_carrier) << error.utf8_string();
        // The carrier hands its session out under a base type, and the tests need the concrete one
        // to move entries and request activations.
        m_session = std::dynamic_pointer_cast<swsprite::Session>(m_carrier->GetSpriteSession());
        ASSERT_TRUE(m_session);

        m_frame = new wxFrame(nullptr, wxID_ANY, "Sprite workspace", wxPoint(40, 40), wxSize(640, 320));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->AddStretchSpacer(1);
        sw::SpriteWorkspacePanel::Host host;
        // Records the request and answers true, as a window that accepts the switch would. The
        // lambda captures the fixture, so the panel must not call it after the fixture is gone.
        host.activate = [this](std::size_t index, bool keepFocus) {
            m_activations.emplace_back(index, keepFocus);
            return true;
        };
        host.move = [this](std::size_t from, std::size_t to) { m_moves.emplace_back(from, to); };
        m_panel = new sw::SpriteWorkspacePanel(m_frame, std::move(host));
        sizer->Add(m_panel, 0, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        ASSERT_TRUE(real_input::AwaitShownAtSize(m_frame, wxSize(640, 320)));
        ASSERT_TRUE(real_input::Activate(m_frame));
    }
    void TearDown() override
    {
        // Destroy on a frame puts the deletion off until the event loop is idle, and the panel
        // goes with it as a child window. Draining afterwards lets queued events run while the
        // members the callbacks write to still exist.
        if (m_frame != nullptr)
            m_frame->Destroy();
        real_input::Drain();
    }

    // Hands the session to the panel and lays the frame out again when the panel reports a change,
    // since showing or hiding it alters the space the sizer has to share out.
    void Refresh(bool dark = false)
    {
        if (m_panel->RefreshWorkspace(m_session, dark))
            m_frame->Layout();
        real_input::Drain();
    }
    // An empty strip counts as not shown, so a wait on this cannot succeed before the items are
    // there.
    bool AllThumbnailsShown() const
    {
        const sw::SvgSpriteStrip* strip = m_panel->GetStrip();
        for (std::size_t i = 0; i < strip->GetCount(); ++i)
            if (!strip->GetItem(i)->thumbnail.IsOk())
                return false;
        return strip->GetCount() > 0;
    }
    // Both conditions are needed: a timer may be waiting with an empty queue, and a queue may hold
    // work between two timer runs.
    bool ThumbnailsSettled() const { return !m_panel->IsTimerPending() && m_panel->PendingThumbnails().empty(); }

    std::unique_ptr<qvSvgDocument> m_carrier;
    std::shared_ptr<swsprite::Session> m_session;
    // The window pointers own nothing. The frame is released through Destroy in TearDown, and the
    // frame deletes the panel.
    wxFrame* m_frame = nullptr;
    sw::SpriteWorkspacePanel* m_panel = nullptr;
    // Each pair is the entry index and the keepFocus flag, in the order the calls came.
    std::vector<std::pair<std::size_t, bool>> m_activations;
    std::vector<std::pair<std::size_t, std::size_t>> m_moves;
};

TEST_F(SpriteWorkspaceTest, ASpriteShowsItsIconsAndStatus)
{
    // The panel starts hidden and appears with its first session.
    EXPECT_FALSE(m_panel->IsShown());
    Refresh();
    EXPECT_TRUE(m_panel->IsShown());
    EXPECT_EQ(m_panel->GetStatusText(), "SVG Sprite - 3 icons. Save updates the entire sprite.");
    ASSERT_EQ(m_panel->GetStrip()->GetCount(), 3u);
    EXPECT_EQ(m_panel->GetStrip()->GetItemLabel(0), "Home");
    EXPECT_EQ(m_panel->GetStrip()->GetItemLabel(1), "star");
    EXPECT_EQ(m_panel->GetStrip()->GetSelection(), 0u);
    EXPECT_TRUE(m_panel->IsActiveEditable());

    // Thumbnails are drawn later from the event loop, so the test pumps events until each item has
    // its bitmap and no work is left.
    ASSERT_TRUE(real_input::PumpUntil([&] { return AllThumbnailsShown() && ThumbnailsSettled(); }));
    EXPECT_EQ(m_panel->RenderCount(), 3u);
    // With three icons and at most two drawn in one run, the work takes at least two runs, which
    // gives the window time for input in between.
    EXPECT_LE(m_panel->MostRenderedInOneRun(), 2u);
    wx_gui_test::KeepWindowShot(m_panel, "sprite_workspace_light");

    // A click asks the window to switch, keeping nothing of the focus.
    const wxRect second = m_panel->GetStrip()->GetItemClientRect(1);
    real_input::Click(m_panel->GetStrip(), wxPoint(second.x + second.width / 2, second.y + second.height / 2));
    // The result of the wait is not checked here; the size assertion that follows fails if no
    // click arrived.
    real_input::PumpUntil([&] { return !m_activations.empty(); });
    ASSERT_EQ(m_activations.size(), 1u);
    EXPECT_EQ(m_activations[0], std::make_pair(std::size_t{1}, false));
    // The session's own requests reach the window too.
    EXPECT_TRUE(m_session->RequestEntryActivation(2));
    // The session's request went through the same activate callback as the click, which is why it
    // lands in the same vector.
    ASSERT_EQ(m_activations.size(), 2u);
    EXPECT_EQ(m_activations[1].first, 2u);

    // A plain icon again: hidden, the strip emptied, the session let go.
    EXPECT_TRUE(m_panel->RefreshWorkspace(nullptr, false));
    EXPECT_FALSE(m_panel->IsShown());
    EXPECT_EQ(m_panel->GetStrip()->GetCount(), 0u);
    // m_session still keeps the session alive, but the panel has taken its handler away, so a
    // request finds nobody to answer and returns false.
    EXPECT_FALSE(m_session->RequestEntryActivation(0));
}

TEST_F(SpriteWorkspaceTest, ThumbnailsRenderOnlyWhatChanged)
{
    Refresh();
    ASSERT_TRUE(real_input::PumpUntil([&] { return AllThumbnailsShown() && ThumbnailsSettled(); }));
    // Three drawings are the baseline for the counts below.
    ASSERT_EQ(m_panel->RenderCount(), 3u);

    // Unchanged texts: nothing is drawn again.
    m_panel->ScheduleThumbnails(false, true);
    ASSERT_TRUE(real_input::PumpUntil([&] { return ThumbnailsSettled(); }));
    EXPECT_EQ(m_panel->RenderCount(), 3u);

    // A move keeps every thumbnail by identity.
    swsprite::StructureRequest move;
    // The request stores its kind as a plain 32-bit integer, so the enum value needs a cast.
    move.kind = static_cast<std::int32_t>(swsprite::StructureKind::Move);
    move.index = 0;
    move.target = 2;
    std::shared_ptr<swsprite::Session::StructureState> before;
    std::shared_ptr<swsprite::Session::StructureState> after;
    wxString error;
    // ManageEntries fills in the states before and after the move, and restoring the after state
    // puts it into effect. Moving 0 to 2 turns home, star, dot into star, dot, home.
    ASSERT_TRUE(m_session->ManageEntries(move, before, after, &error)) << error.utf8_string();
    ASSERT_TRUE(m_session->RestoreStructureState(after, false, &error)) << error.utf8_string();
    Refresh();
    ASSERT_TRUE(real_input::PumpUntil([&] { return ThumbnailsSettled(); }));
    EXPECT_EQ(m_panel->GetStrip()->GetItem(2)->id, "home");
    EXPECT_TRUE(AllThumbnailsShown());
    // The count stays at three although each icon now has another index, so a thumbnail must be
    // found by its entry and not by its position.
    EXPECT_EQ(m_panel->RenderCount(), 3u);

    // A theme switch changes the render key: all of them again.
    Refresh(true);
    // Three old drawings plus three new ones make six. Waiting for the count as well as the
    // settled state keeps an idle moment before the redraw from ending the wait.
    ASSERT_TRUE(real_input::PumpUntil([&] { return m_panel->RenderCount() == 6u && ThumbnailsSettled(); }));
    EXPECT_LE(m_panel->MostRenderedInOneRun(), 2u);
    EXPECT_NE(m_panel->CurrentRenderKey().Find(":1:"), wxNOT_FOUND);
    wx_gui_test::KeepWindowShot(m_panel, "sprite_workspace_dark");
}

TEST_F(SpriteWorkspaceTest, AnEmptySpriteInvitesAnIcon)
{
    wxString error;
    bool isSprite = false;
    std::unique_ptr<qvSvgDocument> carrier = swsprite::Session::Create(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\"></svg>", "", &error, &isSprite);
    ASSERT_TRUE(carrier) << error.utf8_string();
    auto empty = std::dynamic_pointer_cast<swsprite::Session>(carrier->GetSpriteSession());
    ASSERT_TRUE(empty);
    m_panel->RefreshWorkspace(empty, false);
    EXPECT_TRUE(m_panel->IsShown());
    // A session without entries keeps the panel visible with a hint, unlike a null session, which
    // hides it.
    EXPECT_EQ(m_panel->GetStatusText(), "Empty SVG sprite. Add or import an icon to get started.");
    EXPECT_EQ(m_panel->GetStrip()->GetCount(), 0u);
}

}  // namespace
