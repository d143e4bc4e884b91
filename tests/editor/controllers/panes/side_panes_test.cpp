// The main window's side panes as the layout controller docks and restores
// them: one column on the right in a fixed order, shown as the settings say
// whatever a stored layout says, and a colour pane never lower than its
// least usable height.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <wx/aui/framemanager.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "common/settings/Settings.h"
#include "editor/controllers/panes/PaneLayoutController.h"
#include "ui/SvgBitmaps.h"
#include "ui/support/WxGuiTestApp.h"

namespace {

::testing::Environment* const g_sidePanesGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("side-panes-test", false));

constexpr int kColoursLeast = 700;

// A frame with the three side panes, each a plain panel named after its pane.
class SidePanesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = sw::CurrentSettings();
        MakeWindow();
    }

    void TearDown() override
    {
        CloseWindow();
        sw::SetCurrentSettings(m_saved);
    }

    void MakeWindow()
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("side panes"), wxDefaultPosition, wxSize(900, 700));
        aui = std::make_unique<wxAuiManager>(frame);
        aui->AddPane(new wxPanel(frame), wxAuiPaneInfo().Name(wxS("Canvas")).CenterPane());
        store = std::make_unique<wxFileConfig>(wxString(), wxString(), wxString(), wxString(), 0);
        layout = std::make_unique<sw::PaneLayoutController>(*aui, store.get());
        made.clear();
    }

    void CloseWindow()
    {
        layout.reset();
        aui->UnInit();
        aui.reset();
        frame->Destroy();
        frame = nullptr;
    }

    void ShowInSettings(bool colours, bool preview, bool layers)
    {
        sw::Settings settings = m_saved;
        settings.showColorPalettesPanel = colours;
        settings.showPreviewPanel = preview;
        settings.showLayersPanel = layers;
        sw::SetCurrentSettings(settings);
    }

    void AddPanes()
    {
        layout->AddSidePanes(
            [this](const wxString& name) {
                wxWindow* panel = new wxPanel(frame);
                made[name] = panel;
                return panel;
            },
            [this](wxWindow* panel) { return panel == made[wxS("ColorPalettes")] ? kColoursLeast : 0; });
    }

    wxAuiPaneInfo& Pane(const char* name) { return aui->GetPane(wxString::FromUTF8(name)); }

    wxFrame* frame = nullptr;
    std::unique_ptr<wxAuiManager> aui;
    std::unique_ptr<wxFileConfig> store;
    std::unique_ptr<sw::PaneLayoutController> layout;
    std::map<wxString, wxWindow*> made;

private:
    sw::Settings m_saved;
};

// Each pane gets the window made for its name, its caption, its place in the
// column and the shown state of its own setting.
TEST_F(SidePanesTest, DockedInOrderAndShownAsTheSettingsSay)
{
    const struct {
        bool colours, preview, layers;
    } cases[] = {{true, true, true}, {false, true, true}, {true, false, true}, {true, true, false}};
    const int m = sw::ScaleForDpi(230);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colours << c.preview << c.layers);
        CloseWindow();
        MakeWindow();
        ShowInSettings(c.colours, c.preview, c.layers);
        AddPanes();
        const struct {
            const char* name;
            const char* caption;
            int position;
            bool shown;
        } expected[] = {{"ColorPalettes", "Colors", 0, c.colours},
                        {"IconPreview", "Preview", 1, c.preview},
                        {"Layers", "Layers", 2, c.layers}};
        for (const auto& e : expected) {
            const wxAuiPaneInfo& pane = Pane(e.name);
            ASSERT_TRUE(pane.IsOk()) << e.name;
            EXPECT_EQ(pane.window, made[wxString::FromUTF8(e.name)]) << e.name;
            EXPECT_EQ(pane.caption, wxString::FromUTF8(e.caption)) << e.name;
            EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_RIGHT) << e.name;
            EXPECT_EQ(pane.dock_layer, 1) << e.name;
            EXPECT_EQ(pane.dock_pos, e.position) << e.name;
            EXPECT_EQ(pane.IsShown(), e.shown) << e.name;
        }
        // Only the colour pane has a least height; the others keep their
        // sizes.
        EXPECT_EQ(Pane("ColorPalettes").best_size, wxSize(m, kColoursLeast));
        EXPECT_EQ(Pane("ColorPalettes").floating_size, wxSize(m, kColoursLeast));
        EXPECT_EQ(Pane("ColorPalettes").min_size, wxSize(m, sw::ScaleForDpi(120)));
        EXPECT_EQ(Pane("IconPreview").best_size, wxSize(m, m));
        EXPECT_EQ(Pane("Layers").best_size, wxSize(m, 4 * m));
        EXPECT_EQ(Pane("Layers").floating_size, wxSize(m, 2 * m));
    }
}

// A stored layout comes back, but the settings decide what shows, the
// captions are the window's own, and a colour pane stored too low is raised.
TEST_F(SidePanesTest, RestoredLayoutYieldsToTheSettingsAndTheColoursHeight)
{
    ShowInSettings(true, true, true);
    AddPanes();
    Pane("ColorPalettes").BestSize(wxSize(Pane("ColorPalettes").best_size.x, 40));
    Pane("IconPreview").Caption(wxS("stored caption"));
    layout->StoreAtClose();

    ShowInSettings(true, false, true);
    Pane("IconPreview").Caption(wxS("Preview"));
    layout->RestoreStored(kColoursLeast);
    EXPECT_EQ(Pane("ColorPalettes").best_size.y, kColoursLeast);
    EXPECT_TRUE(Pane("ColorPalettes").IsShown());
    EXPECT_FALSE(Pane("IconPreview").IsShown()) << "the settings hide it whatever the layout says";
    EXPECT_EQ(Pane("IconPreview").caption, wxS("Preview"));
    EXPECT_TRUE(Pane("Layers").IsShown());

    // Without a least height the stored size stays.
    ShowInSettings(true, true, true);
    layout->RestoreStored(0);
    EXPECT_EQ(Pane("ColorPalettes").best_size.y, 40);
    EXPECT_TRUE(Pane("IconPreview").IsShown());
}

// Focus Mode is no layout of its own: however the window ends, the layout
// stored shows what Focus Mode hid, and the screen stays as it is until
// the window goes. Every combination of bars shown before Focus Mode.
TEST_F(SidePanesTest, TheLayoutStoredInFocusModeShowsWhatFocusModeHid)
{
    aui->AddPane(new wxPanel(frame), wxAuiPaneInfo().Name(wxS("ToolBar")).Left());
    aui->AddPane(new wxPanel(frame), wxAuiPaneInfo().Name(wxS("ControlBar")).Top());
    aui->Update();
    for (int shown = 0; shown < 4; ++shown) {
        const bool tools = (shown & 1) != 0;
        const bool control = (shown & 2) != 0;
        SCOPED_TRACE(testing::Message() << "tools " << tools << ", control bar " << control);
        Pane("ToolBar").Show(tools);
        Pane("ControlBar").Show(control);
        aui->Update();
        layout->EnterFocusMode();
        ASSERT_TRUE(layout->IsFocusModeActive());
        EXPECT_FALSE(Pane("ToolBar").IsShown());
        EXPECT_FALSE(Pane("ControlBar").IsShown());
        layout->StoreAtClose();
        // Stored, not shown: the window keeps Focus Mode.
        EXPECT_FALSE(Pane("ToolBar").IsShown());
        EXPECT_FALSE(Pane("ControlBar").IsShown());
        EXPECT_TRUE(layout->IsFocusModeActive());
        // The next start reads the layout without Focus Mode.
        layout->ForgetFocusMode();
        EXPECT_FALSE(layout->IsFocusModeActive());
        layout->LoadStored();
        EXPECT_EQ(Pane("ToolBar").IsShown(), tools);
        EXPECT_EQ(Pane("ControlBar").IsShown(), control);
    }
}

}  // namespace
