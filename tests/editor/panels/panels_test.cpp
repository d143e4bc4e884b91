/*
 * Runs the tool palette and the explorer's tool bars in real windows, feeds them pointer, keyboard
 * and direct events, and checks which command ids come out. Tool rectangles and the chosen variant
 * settle only after the toolkit has handled a showing or a resize, so AwaitFrameOnScreen follows
 * both before anything is read. ExplorerBarFixture sets the bars on a panel that fills a frame;
 * ExplorerBarMenusFixture adds fake services and a handler on the frame. A menu choice then ends
 * in one of two records: `services->applied` when the bars handle it themselves, or `commands`
 * when it travels up to the frame.
 */
#include "ui/support/TestLeftovers.h"
#include "ui/support/WxGuiTestApp.h"

#include <wx/aui/auibar.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "editor/panels/ExplorerBar.h"
#include "editor/panels/ToolPalette.h"
#include "editor/panels/popup_keys.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"

using namespace sw;

namespace {

::testing::Environment* const g_panelsGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("panels-test", false));

// Each test ends what it left (ui/support/TestLeftovers.h).
const bool g_endWhatEachTestLeaves = wx_gui_test::EndWhatEachTestLeaves();

// Waits until the frame is on screen and `content` fills the client size
// asked for (a window manager answers a resize some time later), then lets
// the toolkit handle what that sent.
void AwaitFrameOnScreen(wxFrame* frame, wxWindow* content = nullptr, const wxSize& client = wxDefaultSize)
{
    // Without `content` only the frame's visibility counts, and the default `client` is not
    // compared with anything.
    real_input::PumpUntil(
        [&] { return modal_test::IsViewable(frame) && (content == nullptr || content->GetSize() == client); }, 5000);
    real_input::Drain();
    // A first showing is drawn once, which places the bars' tools. (A resize
    // is not waited for so: under a window manager the toolkit may hold its
    // frames back until the manager has seen the new size drawn.)
    if (content == nullptr) {
        real_input::AwaitFrame(frame->GetScreenRect().GetPosition() +
                               wxPoint(frame->GetSize().x / 2, frame->GetSize().y / 2));
        real_input::Drain();
    }
}

// Separators are listed too, as -1, so a comparison pins the grouping of the tools as well as
// their order.
std::vector<int> ToolIds(wxAuiToolBar* toolBar)
{
    std::vector<int> ids;
    for (size_t i = 0; i < toolBar->GetToolCount(); ++i)
        ids.push_back(toolBar->FindToolByIndex(static_cast<int>(i))->GetId());
    return ids;
}

// Labels keep the accelerator after the tab, as in "Duplicate\tCtrl+D", so the expected texts
// check the shortcuts too.
std::vector<wxString> MenuLabels(wxMenu* menu)
{
    std::vector<wxString> labels;
    for (wxMenuItem* item : menu->GetMenuItems())
        labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabel());
    return labels;
}

TEST(ToolPalette, ClicksSendTheToolIds)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Tools", wxPoint(20, 20), wxSize(140, 700));
    wxAuiToolBar* palette = CreateToolPalette(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(palette, 1, wxEXPAND);
    frame->SetSizer(sizer);
    std::vector<int> clicked;
    // Tool events are command events and climb from the bar to its parents, so one handler on the
    // frame sees them all.
    frame->Bind(wxEVT_TOOL, [&](wxCommandEvent& event) { clicked.push_back(event.GetId()); });
    frame->Show();
    frame->Layout();
    ASSERT_TRUE(real_input::AwaitShownAtSize(frame, wxSize(140, 700)));
    AwaitFrameOnScreen(frame);

    // The entries count separators as well: index 9, checked below, is one.
    ASSERT_EQ(palette->GetToolCount(), ToolPaletteEntries().size());
    const wxAuiToolBarItem* text = palette->FindTool(6007);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetLabel(), "Text (T)");
    EXPECT_EQ(text->GetShortHelp(), "Text (T)");
    EXPECT_EQ(text->GetKind(), wxITEM_CHECK);
    EXPECT_EQ(palette->FindTool(6132)->GetKind(), wxITEM_NORMAL);
    EXPECT_EQ(palette->FindTool(6092)->GetShortHelp(), "Subtract Selection (Ctrl-I)");
    EXPECT_EQ(palette->FindToolByIndex(9)->GetKind(), wxITEM_SEPARATOR);

    // Each tool is clicked at the centre of its laid-out rectangle. The comparison after the loop
    // needs exactly one event per click, in click order, so a tool that sent nothing or sent twice
    // would fail it.
    for (int id = 6001; id <= 6007; ++id) {
        const wxRect rect = palette->GetToolRect(id);
        modal_test::MovePointer(palette, rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
        modal_test::ClickButton();
    }
    EXPECT_EQ(clicked, (std::vector<int>{6001, 6002, 6003, 6004, 6005, 6006, 6007}));
    wx_gui_test::KeepWindowShot(frame, "tool-palette");
    frame->Destroy();
    real_input::Drain();
}

// The members are built in declaration order: the frame must exist before the panel that takes it
// as parent. The frame owns the panel, while the fixture owns `bars` and has to release it itself.
struct ExplorerBarFixture : ::testing::Test {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Explorer bar", wxPoint(20, 20), wxSize(1200, 60));
    wxPanel* panel = new wxPanel(frame);
    std::unique_ptr<ExplorerToolBars> bars;

    void SetUp() override
    {
        bars = std::make_unique<ExplorerToolBars>(panel);
        frame->Show();
        // A failed assertion here skips the test body, but TearDown still runs and removes the
        // frame.
        ASSERT_TRUE(real_input::AwaitShownAtSize(frame, wxSize(1200, 60)));
        AwaitFrameOnScreen(frame);
    }
    void TearDown() override
    {
        // The bars go while the panel they were built on is still there; destroying the frame
        // takes the panel with it.
        bars.reset();
        frame->Destroy();
        real_input::Drain();
    }
};

TEST_F(ExplorerBarFixture, VariantsHoldTheirTools)
{
    // Each narrower variant drops tools. Compact lacks 6031, 6037 and 13002 of the full bar, and
    // minimal also lacks 13000, 6034 and 6036. Both narrower ones end with 12028, which the full
    // bar does not have.
    EXPECT_EQ(ToolIds(bars->ToolBar(kExplorerFull)),
              (std::vector<int>{6138, 6139, 12022, 6015, -1, 6016, 13000, -1, 6034, 6036, 6031, 6037, 12024, -1, 13002,
                                12025, 12027}));
    EXPECT_EQ(ToolIds(bars->ToolBar(kExplorerCompact)), (std::vector<int>{6138, 6139, 12022, 6015, -1, 6016, 13000, -1,
                                                                          6034, 6036, 12024, -1, 12025, 12027, 12028}));
    EXPECT_EQ(ToolIds(bars->ToolBar(kExplorerMinimal)),
              (std::vector<int>{6138, 6139, 12022, 6015, -1, 6016, -1, 12024, -1, 12025, 12027, 12028}));
    wxAuiToolBar* full = bars->ToolBar(kExplorerFull);
    EXPECT_EQ(full->FindTool(6016)->GetLabel(), "Open");
    EXPECT_EQ(full->FindTool(6016)->GetShortHelp(), "Open (Enter)");
    // A tool without a label still has to name itself in its short help.
    EXPECT_EQ(full->FindTool(12024)->GetLabel(), "");
    EXPECT_EQ(full->FindTool(12024)->GetShortHelp(), "Delete (Del)");
    EXPECT_TRUE(full->FindTool(12027)->HasDropDown());
    EXPECT_EQ(bars->ToolBar(kExplorerCompact)->FindTool(13000)->GetLabel(), "");
    // The strict order matters to the width tests: it keeps `full - 1` at or above the compact
    // width, so that width can still choose the compact bar.
    EXPECT_GT(bars->FullWidth(), bars->CompactWidth());
}

TEST_F(ExplorerBarFixture, WidthChoosesTheVariant)
{
    const int full = bars->FullWidth();
    const int compact = bars->CompactWidth();
    // Both limits are inclusive: a variant is chosen from exactly its own width upwards, and one
    // pixel less falls to the next narrower one. Below the compact width minimal holds all the way
    // down to 0. The last step jumps from 0 past the full width, so the choice must also grow back
    // without passing through compact.
    const struct {
        int width;
        int variant;
    } steps[] = {{full, kExplorerFull},           {full - 1, kExplorerCompact}, {compact, kExplorerCompact},
                 {compact - 1, kExplorerMinimal}, {0, kExplorerMinimal},        {full + 50, kExplorerFull}};
    for (const auto& step : steps) {
        bars->Choose(step.width);
        EXPECT_EQ(bars->Variant(), step.variant) << step.width;
        // Exactly one of the three bars may be visible after a choice.
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(bars->ToolBar(v)->IsShown(), v == step.variant) << step.width;
    }
    // Resizing the window drives the choice through the panel's size event.
    const struct {
        int width;
        int variant;
        const char* shot;
    } widths[] = {{full + 20, kExplorerFull, "explorer-bar-full"},
                  {full - 40, kExplorerCompact, "explorer-bar-compact"},
                  {compact - 40, kExplorerMinimal, "explorer-bar-minimal"}};
    for (const auto& w : widths) {
        // A frame stretches its only child over the client area, so this resizes the panel as
        // well.
        frame->SetClientSize(w.width, 44);
        AwaitFrameOnScreen(frame, panel, wxSize(w.width, 44));
        // The wait before this one covers the panel's size only, so the variant gets its own. The
        // check after it reports a choice that did not come.
        real_input::PumpUntil([&] { return bars->Variant() == w.variant; });
        EXPECT_EQ(bars->Variant(), w.variant) << w.width;
        wx_gui_test::KeepWindowShot(frame, w.shot);
    }
}

TEST_F(ExplorerBarFixture, MoreAndPreviewMenus)
{
    // The menu is built for the variant in force at the call, so Choose has to come first. The
    // caller owns the menu it gets.
    bars->Choose(bars->CompactWidth());
    std::unique_ptr<wxMenu> more(bars->MakeMoreMenu());
    EXPECT_EQ(MenuLabels(more.get()).front(), "Duplicate\tCtrl+D");
    bars->Choose(bars->CompactWidth() - 1);
    more.reset(bars->MakeMoreMenu());
    EXPECT_EQ(MenuLabels(more.get()),
              (std::vector<wxString>{"New Folder", "Copy\tCtrl+C", "Paste\tCtrl+V", "-", "Duplicate\tCtrl+D",
                                     "Rename\tCtrl+Shift+R", "Group in Folder", "Create SVG Sprite..."}));

    // Background values do not follow the order of the ids: 2 ticks 12032 and 3 ticks 12031. A
    // size of 100 ticks 12035, the same entry as having no options at all.
    const struct {
        std::optional<ExplorerPreviewOptions> options;
        int background, size;
    } cases[] = {{std::nullopt, 12031, 12035},
                 {ExplorerPreviewOptions{2, 100}, 12032, 12035},
                 {ExplorerPreviewOptions{3, 64}, 12031, 12033},
                 {ExplorerPreviewOptions{0, 256}, 12029, 12037}};
    for (const auto& c : cases) {
        std::unique_ptr<wxMenu> preview(bars->MakePreviewMenu(c.options));
        // All nine ids are looked at, so a stray third tick fails as surely as a missing one.
        for (int id = 12029; id <= 12037; ++id)
            EXPECT_EQ(preview->IsChecked(id), id == c.background || id == c.size) << id;
    }
}

TEST_F(ExplorerBarFixture, PanelOutlivesTheBars)
{
    // The tool bar is a window that lives on after `bars` is gone, which keeps this plain pointer
    // usable below.
    wxAuiToolBar* full = bars->ToolBar(kExplorerFull);
    bars.reset();
    // Size and tool events after the bars are gone reach nothing of theirs.
    frame->SetClientSize(300, 44);
    AwaitFrameOnScreen(frame, panel, wxSize(300, 44));
    wxCommandEvent click(wxEVT_TOOL, sw::kCommandExplorerPreviewMenu);
    full->GetEventHandler()->ProcessEvent(click);
    wxCommandEvent chosen(wxEVT_MENU, 12034);
    full->GetEventHandler()->ProcessEvent(chosen);
    // There is no value to compare: the test passes by getting here, as a handler still bound to
    // the destroyed bars would have run on freed memory.
    SUCCEED();
}

// A main window as the bar's menus see it: a few batch commands, the page's
// options and the preview options it was handed.
class FakeExplorerBarServices : public ExplorerBarServices {
public:
    bool mainWindow = true;
    std::optional<ExplorerPreviewOptions> options;
    std::vector<int> applied;
    bool HasMainWindow() const override { return mainWindow; }
    void FillBatchMenu(wxMenu& menu) override
    {
        menu.Append(13010, "Batch A");
        menu.Append(13011, "Batch B");
    }
    std::optional<ExplorerPreviewOptions> PreviewOptions() const override { return options; }
    void ApplyPreviewOption(int id) override { applied.push_back(id); }
};

struct ExplorerBarMenusFixture : ExplorerBarFixture {
    // Shared with the installed services, so a test can change the fake's answers and read its
    // records after installing it.
    std::shared_ptr<FakeExplorerBarServices> services = std::make_shared<FakeExplorerBarServices>();
    std::vector<int> commands;

    void SetUp() override
    {
        // The bars are built before the fake is installed. That works because they ask for the
        // services when needed, as the batch menu test shows by swapping them under the same bars.
        ExplorerBarFixture::SetUp();
        InstallExplorerBarServices(services);
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { commands.push_back(event.GetId()); });
    }
    void TearDown() override
    {
        // The installed services outlast a single test, so the fake is taken out before the bars
        // and the frame go.
        InstallExplorerBarServices(nullptr);
        ExplorerBarFixture::TearDown();
    }
};

TEST_F(ExplorerBarMenusFixture, PreviewOptionsReachTheMainWindowOnlyWhileItExists)
{
    wxCommandEvent chosen(wxEVT_MENU, 12034);
    bars->ShownToolBar()->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(services->applied, (std::vector<int>{12034}));
    EXPECT_TRUE(commands.empty()) << "the bar keeps the preview options to itself";

    services->mainWindow = false;
    // The count stays at the 1 left by the first event, so the second did not reach the services.
    bars->ShownToolBar()->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(services->applied.size(), 1u);
    // Without a main window the Preview menu does not open at all.
    popup_test::PopupKeys keys({});
    // Ticks are counted only while an event loop runs inside this call, so 0 shows that it
    // returned at once. Had a menu opened, the empty key list would go straight to Escape and
    // close it, giving a failure instead of a hang.
    bars->ShowPreviewMenu();
    EXPECT_EQ(keys.Ticks(), 0);
}

TEST_F(ExplorerBarMenusFixture, ToolMenusPopUpAndSendTheirChoice)
{
    // The plain services give an empty batch menu.
    InstallExplorerBarServices(nullptr);
    EXPECT_EQ(std::unique_ptr<wxMenu>(bars->MakeBatchMenu())->GetMenuItemCount(), 0u);
    InstallExplorerBarServices(services);
    // The temporary menu lives to the end of the statement, and the labels are copied out of it
    // before that.
    EXPECT_EQ(MenuLabels(std::unique_ptr<wxMenu>(bars->MakeBatchMenu()).get()),
              (std::vector<wxString>{"Batch A", "Batch B"}));

    // Down moves from nothing to the first entry, each further Down one on;
    // separators are skipped.
    services->options = ExplorerPreviewOptions{1, 192};
    // Two Downs in the minimal More menu reach "Copy", which sends 6034; one Down in the compact
    // one reaches "Duplicate", which sends 6031. Five Downs in the Preview menu reach 12033, the
    // entry that a size of 64 ticks. The row without keys closes its menu by Escape and must send
    // nothing.
    const struct {
        int variant;
        void (ExplorerToolBars::*show)();
        std::vector<int> keys;
        int command;  // sent up to the window, 0 none
        int applied;  // handed to the services, 0 none
    } cases[] = {
        {kExplorerFull, &ExplorerToolBars::ShowBatchMenu, {WXK_DOWN, WXK_DOWN, WXK_RETURN}, 13011, 0},
        {kExplorerFull,
         &ExplorerToolBars::ShowPreviewMenu,
         {WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_RETURN},
         0,
         12033},
        {kExplorerMinimal, &ExplorerToolBars::ShowMoreMenu, {WXK_DOWN, WXK_DOWN, WXK_RETURN}, 6034, 0},
        {kExplorerCompact, &ExplorerToolBars::ShowMoreMenu, {WXK_DOWN, WXK_RETURN}, 6031, 0},
        {kExplorerCompact, &ExplorerToolBars::ShowBatchMenu, {}, 0, 0},
    };
    for (const auto& c : cases) {
        // The window's width picks the variant, as it does on screen.
        const wxSize client(c.variant == kExplorerFull      ? bars->FullWidth() + 20
                            : c.variant == kExplorerCompact ? bars->FullWidth() - 40
                                                            : bars->CompactWidth() - 40,
                            44);
        frame->SetClientSize(client);
        AwaitFrameOnScreen(frame, panel, client);
        real_input::PumpUntil([&] { return bars->Variant() == c.variant; });
        ASSERT_EQ(bars->Variant(), c.variant);
        // Both records last through the whole loop and would otherwise carry the previous case's
        // choice into this one.
        commands.clear();
        services->applied.clear();
        {
            // The inner block ends the key timer as soon as the menu has returned, so no leftover
            // Escape is pressed during the drain or the next case.
            popup_test::PopupKeys keys(c.keys, {}, 30);
            ((*bars).*c.show)();
            EXPECT_GT(keys.Ticks(), 0) << "the menu opened";
        }
        real_input::Drain();
        // A 0 stands for an empty record, so every case also checks that its choice did not take
        // the other route.
        EXPECT_EQ(commands, c.command ? std::vector<int>{c.command} : std::vector<int>{}) << c.command;
        EXPECT_EQ(services->applied, c.applied ? std::vector<int>{c.applied} : std::vector<int>{}) << c.applied;
    }
}

}  // namespace
