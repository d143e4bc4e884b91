// The colour pane's tabs, the palettes panel and the pixel preview driven
// with real mouse and keys (xdotool), with a stand-in window that records
// every paint that would reach the control bar and scripted dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include "common/palette/ColorPalette.h"
#include "common/palette/PaletteFiles.h"
#include "common/settings/Settings.h"
#include "editor/panels/ColorPalettesPane.h"
#include "editor/panels/ColorPalettesPanel.h"
#include "editor/panels/PixelPreviewPanel.h"
#include "editor/panels/PreviewDragOut.h"
#include "editor/panels/SidePanelHost.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedIndicators.h"
#include "ui/ThemedItemControls.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

using namespace sw;

namespace fs = std::filesystem;

namespace {

// One paint the pane asked for. In the swatch tests a left click arrives with target 0 and a right
// click with target 1.
struct SwatchPaint {
    int target;
    wxColour colour;
};

// Stands in for the window around the pane. Only ApplyPaintColour keeps anything; the other calls
// do nothing or give a fixed answer, so what the tests see comes from the pane and the panel
// themselves.
struct SwatchPaintHost : SidePanelHost {
    std::vector<SwatchPaint> paints;

    // A null model means no element is open, which the menu test relies on when it expects the
    // icon colours item to be disabled.
    wxlunasvg::Document* ActiveElementModel() override { return nullptr; }
    void SubmitCommand(std::unique_ptr<Command>) override {}
    wxWindow* CanvasWindow() override { return nullptr; }
    wxWindow* ToolPaletteWindow() override { return nullptr; }
    int ActiveToolId() const override { return 6001; }
    void CancelActiveTool() override {}
    void RefreshSelectionSummary() override {}
    void RepaintCanvas() override {}
    void ReturnFocusAfterPanelClick(wxWindow*) override {}
    void ShowStylesPane() override {}
    bool HasEmbeddedStyleState() const override { return false; }
    bool IsDarkAppearance() const override { return false; }
    // Answers true as if the colour had been taken. Real input arrives through the event loop, so
    // tests wait on the size of paints before they read its last entry.
    bool ApplyPaintColour(int target, const wxColour& colour) override
    {
        paints.push_back({target, colour});
        return true;
    }
};

// The settings store as a plain map.
struct PaneSettingsStore : SettingsStore {
    // Tests read this with operator[], which inserts an empty string for a missing key. A value
    // that was never stored therefore shows up as a failed comparison with "" and not as a crash.
    std::map<std::string, std::string> values;
    int flushes = 0;
    // A missing key returns false and leaves value as the caller passed it.
    bool ReadText(const std::string& key, std::string& value) const override
    {
        const auto found = values.find(key);
        if (found == values.end())
            return false;
        value = found->second;
        return true;
    }
    void WriteText(const std::string& key, const std::string& value) override { values[key] = value; }
    bool Flush() override
    {
        ++flushes;
        return true;
    }
};

// The halves are whole numbers, so a width of 67 gives 33. Ask only after the window has been laid
// out, because the point comes from its present client size.
wxPoint CentreOf(const wxWindow* window)
{
    return wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2);
}

// Fixture that puts the process-wide state the pane works on (palette list, settings, settings
// store, dialogs) into a known empty condition, and puts it back or clears it afterwards. A test
// first fills store.values and the palette list, then calls MakePane, since the pane picks its tab
// and palette from them as it is made.
class PalettesPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/sw-palettes-pane-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        SetPalettesFolder(folder);
        // The palettes are read from disk once per process, by the first
        // pane made; read them here, from the empty folder, so that a test
        // that comes first finds the list it made itself and not the folder's
        // files in directory order in its place.
        LoadColorPalettes();
        LoadedColorPalettes().clear();
        // The remembered palette name is emptied as well, or a name left by an earlier test could
        // decide which palette the next pane shows.
        Settings settings = CurrentSettings();
        settings.selectedColorPalette.clear();
        SetCurrentSettings(settings);
        // The store is installed by address and lives in this fixture, so TearDown has to
        // uninstall it before the fixture goes.
        InstallSettingsStore(&store);
        messages.clear();
        // The dialogs are given by position: text prompt, message, confirmation, colour, file.
        // Several capture this fixture, so the previous set is kept and put back in TearDown.
        previousDialogs = SetPaletteDialogs(PaletteDialogs{
            [this](wxWindow*, const wxString&, const wxString&, wxString& value) {
                // With no answer queued the prompt returns false and leaves value untouched.
                // Otherwise each prompt uses up one answer, the oldest first.
                if (answers.empty())
                    return false;
                value = answers.front();
                answers.erase(answers.begin());
                return true;
            },
            [this](wxWindow*, const wxString& message, const wxString& caption, long) {
                // Caption and text are joined so that one comparison checks both, as in "New
                // Palette|Please enter a palette name."
                messages.push_back(caption + "|" + message);
            },
            [](wxWindow*, const wxString&, const wxString&) { return true; },
            [](wxWindow*, wxColour& colour, const wxString&) {
                // Every colour choice gives this one colour, the one the New Swatch test looks for
                // in the palette.
                colour = wxColour(10, 20, 30);
                return true;
            },
            [this](wxWindow*, bool, const wxString&, const wxString&, const wxString&) { return chosenPath; },
        });
    }
    // The windows go first, while the store and dialogs they were made with are still installed;
    // only then is the shared state put back.
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        // Destroy on a top-level window only queues its deletion. Running the event loop here lets
        // the frame and its children go before the things they may use are taken away.
        real_input::Pump(60);
        frame = nullptr;
        SetPaletteDialogs(previousDialogs);
        InstallSettingsStore(nullptr);
        LoadedColorPalettes().clear();
        // Scale, appearance and interface colours are process-wide and some tests change them, so
        // they are reset after each test, whether or not it touched them.
        SetDisplayScaleFactor(1.0);
        SetEffectiveAppearance(kAppearanceLight);
        ResetInterfacePalette();
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Writes a palette file and appends the same palette to the loaded list, as if the loader had
    // found it. The reference points into that list, so take what you need from it before the list
    // grows or shrinks again.
    ColorPalette& AddPaletteFile(const std::string& name, std::vector<sw::Colour> colours,
                                 std::vector<std::string> names, bool editable = true)
    {
        ColorPalette palette(name);
        palette.colors = std::move(colours);
        palette.swatchNames = std::move(names);
        palette.editable = editable;
        // The path is set before the palette is copied into the list, because later edits save to
        // the path of the list's entry. Two palettes called "Same" get a file each through the
        // unique name.
        palette.filePath = MakeUniquePaletteFileName(name, folder);
        // A fatal ASSERT can only be used in a function returning void, hence EXPECT here.
        EXPECT_TRUE(SaveColorPaletteFile(palette, palette.filePath));
        LoadedColorPalettes().push_back(palette);
        return LoadedColorPalettes().back();
    }
    // Shows a pane in a frame of its own and returns once the frame is on screen at the wanted
    // size, so swatch and tab positions can be worked out straight away. A test may call it again
    // after destroying the frame and setting it to null.
    void MakePane(wxSize size = wxSize(260, 380), ColorPalettesPane::PageFactory stylesPage = nullptr)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Palettes", wxPoint(30, 30), size);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        pane = new ColorPalettesPane(frame, host, std::move(stylesPage));
        sizer->Add(pane, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        ASSERT_TRUE(real_input::AwaitShownAtSize(frame, size));
        // Only real input needs the frame to be active. Without xdotool the step is left out, and
        // the checks that use no mouse or keys still run.
        if (real_input::Available()) {
            ASSERT_TRUE(real_input::Activate(frame));
        }
        panel = pane->PalettesPanel();
    }
    // The centre of a swatch position in the swatch area's client space.
    wxPoint Swatch(int position)
    {
        // The number of columns follows the area's present width, so it is worked out on each
        // call. The position counts the swatches shown, not the palette's entries: with entries 0
        // and 2 visible, position 1 is entry 2.
        const int columns = panel->Grid().Columns(panel->SwatchArea()->GetClientSize().x);
        int x, y;
        panel->Grid().CellOrigin(position, columns, x, y);
        return wxPoint(x + panel->Grid().swatch / 2, y + panel->Grid().swatch / 2);
    }
    // Reads the whole file at once; the empty braces make the end-of-stream iterator. A file that
    // cannot be opened gives an empty string.
    std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Hands the menu command straight to the panel without opening a menu. ProcessEvent returns
    // after the handler has run, so the result can be checked on the next line.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        panel->GetEventHandler()->ProcessEvent(event);
    }

    std::string folder;
    // Shared with the pane; the fixture keeps its own reference to read the recorded paints.
    std::shared_ptr<SwatchPaintHost> host = std::make_shared<SwatchPaintHost>();
    PaneSettingsStore store;
    // Null whenever no frame is alive. A test that destroys the frame itself must set this to
    // null, or TearDown would destroy it a second time.
    wxFrame* frame = nullptr;
    // The pane is a child of the frame and goes with it, and the panel comes from the pane, so
    // both pointers are stale after the frame is destroyed until MakePane sets them again.
    ColorPalettesPane* pane = nullptr;
    ColorPalettesPanel* panel = nullptr;
    PaletteDialogs previousDialogs;
    // Replies for the text prompts to come, used from the front. Assigning a new list also drops
    // any reply left over.
    std::vector<wxString> answers;
    std::vector<wxString> messages;
    // The path every file dialog returns, for loading and saving alike; it stays empty until a
    // test sets it.
    wxString chosenPath;
};

}  // namespace

TEST_F(PalettesPaneTest, RemembersTheTabAndSwitchesOnlyOnAClickInside)
{
    // The stored name has to match in case: "colors" is not recognised and falls back to page 0,
    // while "Colors" gives page 1.
    const struct {
        const char* stored;
        int page;
    } starts[] = {{"colors", 0}, {"Colors", 1}, {"Styles", 2}, {"Palettes", 0}};
    for (const auto& start : starts) {
        store.values[kActiveColourPageKey] = start.stored;
        MakePane();
        EXPECT_EQ(pane->ActivePage(), start.page) << start.stored;
        EXPECT_TRUE(pane->Tab(start.page)->IsSelected());
        // Each round needs a fresh pane, since the stored tab is read when the pane is made. The
        // old frame is gone before the next one opens on the same spot.
        frame->Destroy();
        real_input::Pump(60);
        frame = nullptr;
    }
    // From here on the store starts empty, so a tab name found in it later was written by the
    // pane.
    store.values.clear();
    MakePane();
    wx_gui_test::KeepWindowShot(pane, "palettes-tab-light");
    // GTEST_SKIP leaves the test at this point. The checks above have already run and still count.
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is needed for real input";

    ColorPalettesPane::TabButton* colours = pane->Tab(1);
    real_input::Click(colours, CentreOf(colours));
    ASSERT_TRUE(real_input::PumpUntil([&] { return pane->ActivePage() == 1; }));
    EXPECT_EQ(store.values[kActiveColourPageKey], "Colors");
    wx_gui_test::KeepWindowShot(pane, "colors-tab-light");

    // Pressed on Styles, released outside it: nothing switches.
    ColorPalettesPane::TabButton* styles = pane->Tab(2);
    real_input::MoveTo(styles, CentreOf(styles));
    // Press and release are sent as separate commands so that the pointer can leave the tab
    // between them.
    real_input::Run({"xdotool", "mousedown", "1"});
    real_input::Pump(80);
    EXPECT_TRUE(styles->IsPressed());
    // The point is in the tab's own coordinates, with y = 200 far below the tab bar. The button is
    // still held down.
    real_input::MoveTo(styles, wxPoint(CentreOf(styles).x, 200));
    real_input::Pump(80);
    EXPECT_FALSE(styles->IsPressed()) << "leaving clears the pressed look";
    real_input::Run({"xdotool", "mouseup", "1"});
    // Nothing should happen after this release, so there is no condition to wait for, only time
    // for a wrong switch to show itself.
    real_input::Pump(120);
    EXPECT_EQ(pane->ActivePage(), 1);

    // Space and Return on a focused tab switch and store.
    ColorPalettesPane::TabButton* palettes = pane->Tab(0);
    palettes->SetFocus();
    // Lets the focus change take effect first, so that the key goes to this tab.
    real_input::Pump(60);
    real_input::Key("space");
    ASSERT_TRUE(real_input::PumpUntil([&] { return pane->ActivePage() == 0; }));
    EXPECT_EQ(store.values[kActiveColourPageKey], "Palettes");
    styles->SetFocus();
    real_input::Pump(60);
    real_input::Key("Return");
    ASSERT_TRUE(real_input::PumpUntil([&] { return pane->ActivePage() == 2; }));
    EXPECT_EQ(store.values[kActiveColourPageKey], "Styles");

    // Selecting without remembering stores nothing.
    pane->SelectPage(1, false);
    // Page 1 is showing now, but the store still holds the name from the Return key's switch.
    EXPECT_EQ(store.values[kActiveColourPageKey], "Styles");
}

TEST_F(PalettesPaneTest, TheStylesPageIsMadeWhenFirstShown)
{
    // Counts how often the pane asks for the page. It is set back to 0 for each new pane below.
    int made = 0;
    wxWindow* page = nullptr;
    // Builds a page factory that either makes a panel or returns null. made and page are captured
    // by reference so the test sees them change; gives is copied, because the parameter is gone by
    // the time the pane calls the inner function.
    const auto factory = [&](bool gives) {
        return [&made, &page, gives](wxWindow* parent) -> wxWindow* {
            ++made;
            page = gives ? new wxPanel(parent, wxID_ANY) : nullptr;
            return page;
        };
    };
    // A start on the Styles tab makes it with the pane; any other start
    // waits until it is shown or asked for.
    store.values[kActiveColourPageKey] = "Styles";
    MakePane(wxSize(260, 380), factory(true));
    EXPECT_EQ(made, 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(pane->StylesPage(), page);
    // IsShownOnScreen also asks the parents, so a page that is shown inside a hidden one would not
    // pass.
    EXPECT_TRUE(page->IsShownOnScreen());
    frame->Destroy();
    real_input::Pump(60);
    frame = nullptr;

    store.values.clear();
    made = 0;
    MakePane(wxSize(260, 380), factory(false));
    // Asking for StylesPage only returns what is there and does not call the factory, which is why
    // made is still 0 afterwards.
    wxWindow* placeholder = pane->StylesPage();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(pane->EnsureStylesPage(), placeholder) << "no page made: the placeholder stays";
    EXPECT_EQ(pane->EnsureStylesPage(), placeholder);
    // The null answer is remembered too: the second EnsureStylesPage did not ask again.
    EXPECT_EQ(made, 1) << "the factory is asked once";
    frame->Destroy();
    real_input::Pump(60);
    frame = nullptr;

    made = 0;
    MakePane(wxSize(260, 380), factory(true));
    EXPECT_EQ(made, 0);
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is needed for real input";
    ColorPalettesPane::TabButton* styles = pane->Tab(2);
    real_input::Click(styles, CentreOf(styles));
    ASSERT_TRUE(real_input::PumpUntil([&] { return pane->ActivePage() == 2; }));
    EXPECT_EQ(made, 1);
    // StylesPage now returns the made page and no longer the placeholder.
    EXPECT_EQ(pane->StylesPage(), page);
    EXPECT_TRUE(page->IsShownOnScreen()) << "the made page shows in the placeholder's place";
    // Leaving the tab and coming back must show the same page again and not make a second one.
    real_input::Click(pane->Tab(0), CentreOf(pane->Tab(0)));
    ASSERT_TRUE(real_input::PumpUntil([&] { return pane->ActivePage() == 0; }));
    real_input::Click(styles, CentreOf(styles));
    ASSERT_TRUE(real_input::PumpUntil([&] { return pane->ActivePage() == 2; }));
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(page->IsShownOnScreen());
    wx_gui_test::KeepWindowShot(pane, "styles-tab-made-when-shown");
}

TEST_F(PalettesPaneTest, TabsGrowWithTheDisplayScale)
{
    // Set before the pane is made, so that the tabs are measured at this scale.
    SetDisplayScaleFactor(1.5);
    MakePane();
    // The bar's least height of 24 becomes 24 x 1.5 = 36.
    EXPECT_GE(pane->TabBar()->GetSize().y, 36);
    for (int page = 0; page < 3; ++page) {
        ColorPalettesPane::TabButton* tab = pane->Tab(page);
        int tw = 0, th = 0;
        tab->GetTextExtent(tab->DisplayText(), &tw, &th);
        // The padding of 18 beside the text becomes 18 x 1.5 = 27, so 40 + 27 = 67.
        EXPECT_EQ(tab->GetMinSize().x, tw + 27) << "a 40-pixel label gives 67";
    }
}

TEST_F(PalettesPaneTest, TabsHoldTheirTextInTheFontInForceAndTheBarHoldsTheTabs)
{
    // A font twice the size, as a desktop's larger text gives: each tab's
    // minimum is measured in it, and the bar, at least 24 high, takes the
    // tallest tab whole (the pane wide enough for the wider tabs).
    MakePane(wxSize(480, 380));
    for (int page = 0; page < 3; ++page) {
        ColorPalettesPane::TabButton* tab = pane->Tab(page);
        // GetFont returns a copy, so the doubled size only reaches the tab through SetFont.
        wxFont font = tab->GetFont();
        font.SetFractionalPointSize(font.GetFractionalPointSize() * 2);
        tab->SetFont(font);
        int tw = 0, th = 0;
        tab->GetTextExtent(tab->DisplayText(), &tw, &th);
        // At scale 1 a text of 60 x 30 needs 78 x 40. A text 12 high would need only 22, so the
        // floor of 24 applies.
        EXPECT_EQ(tab->GetMinSize(), wxSize(tw + ScaleForDpi(18), std::max(ScaleForDpi(24), th + ScaleForDpi(10))))
            << page;
    }
    // A new minimum size does not move anything by itself; the sizes read below are right only
    // after this layout.
    pane->Layout();
    for (int page = 0; page < 3; ++page) {
        EXPECT_GE(pane->Tab(page)->GetSize().y, pane->Tab(page)->GetMinSize().y) << page;
        EXPECT_GE(pane->Tab(page)->GetSize().x, pane->Tab(page)->GetMinSize().x) << page;
    }
    EXPECT_GE(pane->TabBar()->GetSize().y, pane->Tab(0)->GetMinSize().y);
}

// Keeps pictures of both tabs in the dark look. Its only checks are those made while the palette
// is saved and the pane is brought up.
TEST_F(PalettesPaneTest, DarkTabsAndGrid)
{
    // Appearance and interface colours are both switched before the pane exists, so its windows
    // are made with the dark ones.
    SetEffectiveAppearance(kAppearanceDark);
    SetInterfacePaletteForAppearance(kAppearanceDark);
    AddPaletteFile("Warm", {{229, 57, 53}, {251, 140, 0}, {253, 216, 53}, {0, 0, 0}, {67, 160, 71}},
                   {"Red", "Orange", "Yellow", "", "Green"});
    MakePane();
    wx_gui_test::KeepWindowShot(pane, "palettes-tab-dark");
    pane->SelectPage(1, false);
    wx_gui_test::KeepWindowShot(pane, "colors-tab-dark");
}

TEST_F(PalettesPaneTest, ListsPalettesAndAppliesSwatches)
{
    AddPaletteFile("Same", {{1, 1, 1}}, {"first"});
    // The middle entry, black with a blank name, is a break: it stays in the palette but takes no
    // swatch position.
    AddPaletteFile("Same", {{255, 0, 0}, {0, 0, 0}, {0, 0, 255}}, {"Red", " ", "Blue"});
    // This palette leaves editable at its default and has no file, unlike those from
    // AddPaletteFile.
    ColorPalette readOnly("Adobe");
    readOnly.colors = {{0, 128, 0}};
    readOnly.swatchNames = {"Green"};
    LoadedColorPalettes().push_back(readOnly);
    Settings settings = CurrentSettings();
    settings.selectedColorPalette = "Same";
    SetCurrentSettings(settings);
    MakePane();

    EXPECT_EQ(panel->SelectedPalette(), 1) << "of two palettes with the remembered name the later shows";
    EXPECT_EQ(panel->VisibleSwatches(), (std::vector<int>{0, 2})) << "the break is not shown";
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is needed for real input";

    wxScrolledWindow* area = panel->SwatchArea();
    // Position 1 is entry 2, the blue one, because the break at entry 1 is skipped.
    real_input::Click(area, Swatch(1));
    ASSERT_TRUE(real_input::PumpUntil([&] { return !host->paints.empty(); }));
    EXPECT_EQ(host->paints.back().target, 0);
    EXPECT_EQ(host->paints.back().colour, wxColour(0, 0, 255));
    EXPECT_EQ(panel->SelectedSwatch(), 1);
    EXPECT_TRUE(panel->ToolBar()->GetToolEnabled(kDeleteSwatchTool));

    real_input::MoveTo(area, Swatch(0));
    // xdotool clicks wherever the pointer is, so the move above has to come first.
    real_input::Run({"xdotool", "click", "3"});
    ASSERT_TRUE(real_input::PumpUntil([&] { return host->paints.size() == 2; }));
    EXPECT_EQ(host->paints.back().target, 1);
    EXPECT_EQ(host->paints.back().colour, wxColour(255, 0, 0));

    // A right click on a gap deselects.
    real_input::MoveTo(area, Swatch(0) + wxPoint(panel->Grid().swatch / 2 + 1, 0));
    // The point lies just past the swatch's right edge: for a swatch 20 wide the centre is at 10,
    // and 10 + 11 = 21 is beyond its last pixel at 19.
    real_input::Run({"xdotool", "click", "3"});
    ASSERT_TRUE(real_input::PumpUntil([&] { return panel->SelectedSwatch() == -1; }));
    EXPECT_FALSE(panel->ToolBar()->GetToolEnabled(kDeleteSwatchTool));

    // The read-only palette applies, but deleting stays off.
    panel->SelectPalette(2);
    real_input::Click(area, Swatch(0));
    // The count goes from two to three, so the right click on the gap must not have painted.
    ASSERT_TRUE(real_input::PumpUntil([&] { return host->paints.size() == 3; }));
    EXPECT_EQ(host->paints.back().colour, wxColour(0, 128, 0));
    EXPECT_EQ(panel->SelectedSwatch(), 0);
    EXPECT_FALSE(panel->ToolBar()->GetToolEnabled(kDeleteSwatchTool));
    EXPECT_FALSE(panel->ToolBar()->GetToolEnabled(kNewSwatchTool));
}

// The palettes the installation carries, as the loader lists them (the
// default first, the others in the order of their folder): the pane offers
// all twelve and a swatch of the default palette paints its colour.
TEST_F(PalettesPaneTest, TheShippedPalettesAreListedWithTheDefaultFirstAndPaint)
{
    const fs::path shipped = fs::path(SW_CONTENT_DIR) / "Color Palettes";
    // A directory is listed in no fixed order, so the default file is left out here and put in
    // front afterwards. For the same reason only the number of palettes and the first name are
    // checked below.
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "_default.qvpal")
            files.push_back(entry.path());
    files.insert(files.begin(), shipped / "_default.qvpal");
    for (const fs::path& file : files) {
        ColorPalette palette;
        ASSERT_TRUE(palette.LoadFromXml(file.string())) << file;
        // The list is filled by hand before the pane is made, because SetUp has already used up
        // the one read from disk.
        LoadedColorPalettes().push_back(palette);
    }
    MakePane();
    ASSERT_EQ(panel->PaletteChoice()->GetCount(), 12u);
    EXPECT_EQ(panel->PaletteChoice()->GetString(0), wxS("Default"));
    EXPECT_EQ(panel->SelectedPalette(), 0);
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is needed for real input";
    // Black, the greys and white, then the first of the hues.
    real_input::Click(panel->SwatchArea(), Swatch(5));
    ASSERT_TRUE(real_input::PumpUntil([&] { return !host->paints.empty(); }));
    EXPECT_EQ(host->paints.back().target, 0);
    // Positions count from 0, so this is the sixth swatch shown. The colour is 236, 19, 19 in
    // decimal.
    EXPECT_EQ(host->paints.back().colour, wxColour(0xec, 0x13, 0x13));
    wx_gui_test::KeepWindowShot(frame, wxS("shipped-palettes"));
}

TEST_F(PalettesPaneTest, DragsMoveRemoveAndSave)
{
    ColorPalette& palette = AddPaletteFile(
        "P", {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}}, {"r", "g", "b", "k"});
    // The path is copied now because the reference is into the loaded list, which the drags below
    // change.
    const std::string path = palette.filePath;
    MakePane();
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is needed for real input";
    wxScrolledWindow* area = panel->SwatchArea();

    // A press and a release under 3 px only apply.
    real_input::Drag(area, Swatch(0), Swatch(0) + wxPoint(1, 1), 2);
    // The pointer moved by one pixel each way, so the gesture still counts as a click: one paint
    // and an unchanged order.
    ASSERT_TRUE(real_input::PumpUntil([&] { return host->paints.size() == 1; }));
    EXPECT_EQ(LoadedColorPalettes()[0].swatchNames, (std::vector<std::string>{"r", "g", "b", "k"}));

    // Swatch 0 onto the right half of swatch 2: after "b".
    real_input::Drag(area, Swatch(0), Swatch(2) + wxPoint(panel->Grid().swatch / 2 - 2, 0));
    // Index 2 holds "b" until the drop is done, so "r" there shows that the move happened: r g b k
    // becomes g b r k.
    ASSERT_TRUE(real_input::PumpUntil([&] { return LoadedColorPalettes()[0].swatchNames[2] == "r"; }));
    EXPECT_EQ(LoadedColorPalettes()[0].swatchNames, (std::vector<std::string>{"g", "b", "r", "k"}));
    EXPECT_NE(ReadFile(path).find("<Name>g</Name>"), std::string::npos);
    // The order in the file is compared by where each name is found, so the move was saved and not
    // only made in memory.
    EXPECT_LT(ReadFile(path).find("<Name>b</Name>"), ReadFile(path).find("<Name>r</Name>"));

    // Out of the area: removed and saved.
    real_input::Drag(area, Swatch(3), wxPoint(area->GetClientSize().x / 2, area->GetClientSize().y + 60));
    // The drop point was 60 pixels below the area's lower edge. Entry 3, "k", is the one that was
    // dragged.
    ASSERT_TRUE(real_input::PumpUntil([&] { return LoadedColorPalettes()[0].swatchNames.size() == 3; }));
    EXPECT_EQ(ReadFile(path).find("<Name>k</Name>"), std::string::npos);
    wx_gui_test::KeepWindowShot(pane, "palettes-after-drag");
}

TEST_F(PalettesPaneTest, SwatchEditsThroughScriptedDialogs)
{
    AddPaletteFile("P", {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {"r", "g", "b"});
    MakePane();

    // New Swatch takes the chosen colour and the typed name.
    answers = {"  Navy  "};
    // The handler is called directly with the toolbar's event, so this part needs no real mouse.
    // The colour and the name come from the scripted dialogs, and the blanks around the name are
    // trimmed.
    wxCommandEvent tool(wxEVT_TOOL, kNewSwatchTool);
    panel->OnNewSwatch(tool);
    // Fatal on purpose, since the next lines read index 3.
    ASSERT_EQ(LoadedColorPalettes()[0].swatchNames.size(), 4u);
    EXPECT_EQ(LoadedColorPalettes()[0].swatchNames[3], "Navy");
    EXPECT_EQ(LoadedColorPalettes()[0].colors[3], sw::Colour(10, 20, 30));
    EXPECT_EQ(panel->SelectedSwatch(), 3);

    // Removing the selected last of four selects the new last.
    EXPECT_TRUE(panel->RemoveSwatch(3));
    EXPECT_EQ(panel->SelectedSwatch(), 2);
    // With position 2 selected, moving 0 before 2 leaves it at 1... and a
    // move onto its own place is refused without a write.
    EXPECT_FALSE(panel->MoveSwatch(0, 1));
    // The second number is the gap to insert at, counted before the swatch is taken out. Gap 1 is
    // directly behind swatch 0 and changes nothing, while gap 3 is the end: r g b becomes g b r.
    EXPECT_TRUE(panel->MoveSwatch(0, 3));
    EXPECT_EQ(LoadedColorPalettes()[0].swatchNames, (std::vector<std::string>{"g", "b", "r"}));
    // The selection stays with its swatch: "b" was at 2 and is now at 1.
    EXPECT_EQ(panel->SelectedSwatch(), 1);

    // A failed write keeps the entries and names the file.
    const std::string path = LoadedColorPalettes()[0].filePath;
    // The folder in this path does not exist, so the save is bound to fail.
    LoadedColorPalettes()[0].filePath = folder + "/missing/P.qvpal";
    EXPECT_FALSE(panel->RemoveSwatch(0));
    EXPECT_EQ(LoadedColorPalettes()[0].swatchNames.size(), 3u);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Remove Swatch|Unable to save the palette file:\n" + folder + "/missing/P.qvpal");
    // The right path is put back, or the renames below could not be saved either.
    LoadedColorPalettes()[0].filePath = path;

    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is needed for real input";
    // A double click renames; a blank name is refused.
    answers = {"Grass"};
    real_input::MoveTo(panel->SwatchArea(), Swatch(0));
    real_input::Run({"xdotool", "click", "--repeat", "2", "--delay", "60", "1"});
    ASSERT_TRUE(real_input::PumpUntil([&] { return LoadedColorPalettes()[0].swatchNames[0] == "Grass"; }));
    // The next rename gets only blanks as its answer.
    answers = {"   "};
    // Far enough apart that the toolkit does not see a third click.
    real_input::Pump(800);
    // The pointer has not moved since the first double click, so this one lands on swatch 0 again.
    real_input::Run({"xdotool", "click", "--repeat", "2", "--delay", "60", "1"});
    // A refused rename changes no entry, so the message is the only sign that the double click was
    // handled.
    ASSERT_TRUE(real_input::PumpUntil(
        [&] { return !messages.empty() && messages.back() == "Rename Swatch|Please enter a swatch name."; }));
    EXPECT_EQ(LoadedColorPalettes()[0].swatchNames[0], "Grass");
}

TEST_F(PalettesPaneTest, PaletteMenuCommands)
{
    AddPaletteFile("blues", {{0, 0, 255}}, {"b"});
    MakePane();
    {
        // The menu is built and looked at without being shown, and is freed at the end of this
        // block.
        const std::unique_ptr<wxMenu> menu = panel->BuildPaletteMenu();
        EXPECT_TRUE(menu->IsEnabled(kAddPaletteItem));
        EXPECT_TRUE(menu->IsEnabled(kRenamePaletteItem));
        EXPECT_FALSE(menu->IsEnabled(kAddIconColorsItem)) << "no icon is open";
        EXPECT_FALSE(menu->IsEnabled(6126));
    }

    // Differs from the existing "blues" only in case. New palettes avoid a clash by taking a
    // number, so this one becomes "Blues (2)".
    answers = {"Blues"};
    Command(kAddPaletteItem);
    ASSERT_EQ(LoadedColorPalettes().size(), 2u);
    EXPECT_EQ(LoadedColorPalettes()[1].name, "Blues (2)");
    EXPECT_EQ(panel->SelectedPalette(), 1) << "the new palette is shown";
    EXPECT_EQ(CurrentSettings().selectedColorPalette, "Blues (2)");

    answers = {"  "};
    Command(kAddPaletteItem);
    EXPECT_EQ(messages.back(), "New Palette|Please enter a palette name.");

    // Renaming to another case of the same name writes nothing.
    const std::string before = ReadFile(LoadedColorPalettes()[1].filePath);
    // The same name in another case counts as no change, so neither the name nor the file is
    // touched.
    answers = {"BLUES (2)"};
    Command(kRenamePaletteItem);
    EXPECT_EQ(LoadedColorPalettes()[1].name, "Blues (2)");
    EXPECT_EQ(ReadFile(LoadedColorPalettes()[1].filePath), before);
    // This one matches the other palette, "blues", when case is ignored. Renaming refuses a clash
    // with a message, where adding gave the name a number.
    answers = {"BLUES"};
    Command(kRenamePaletteItem);
    EXPECT_EQ(messages.back(), "Rename Palette|A palette with this name already exists.");

    // Load reads by extension and imports a copy; Save writes a copy.
    ColorPalette source("Imported");
    source.colors = {{1, 2, 3}};
    source.swatchNames = {"x"};
    // Written with a .txt ending so that Load has to choose its reader by extension.
    ASSERT_TRUE(SaveColorPaletteFile(source, folder + "/in.txt"));
    chosenPath = wxString::FromUTF8(folder + "/in.txt");
    Command(kLoadPaletteItem);
    ASSERT_EQ(LoadedColorPalettes().size(), 3u);
    // The file is called in.txt, so the name was read from its contents.
    EXPECT_EQ(LoadedColorPalettes()[2].name, "Imported");
    // No extension is given here; saving adds .qvpal.
    chosenPath = wxString::FromUTF8(folder + "/copy");
    Command(kSavePaletteItem);
    EXPECT_TRUE(fs::exists(folder + "/copy.qvpal"));

    // Deleting down to none shows "No palettes".
    while (!LoadedColorPalettes().empty())
        Command(kDeletePaletteItem);
    // The confirmation dialog answers yes each time, so every round of the loop took one palette
    // away. With none left the selection is -1.
    EXPECT_EQ(panel->SelectedPalette(), -1);
    // The list is not left blank: its first line holds this text, and the control is disabled so
    // it cannot be picked.
    EXPECT_EQ(panel->PaletteChoice()->GetString(0), "No palettes");
    EXPECT_FALSE(panel->PaletteChoice()->IsEnabled());
    wx_gui_test::KeepWindowShot(pane, "palettes-none");
}

namespace {

// A 24 x 24 source with a 2 x 2 checker of 12-pixel blocks and one odd pixel.
wxBitmap CheckerSource()
{
    wxImage image(24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // Whole-number division finds the block: pixel (15, 3) is in block 1, 0, whose sum is
            // odd, so it is white. Pixel (0, 0) gives 0 and is black.
            const bool dark = ((x / 12) + (y / 12)) % 2 == 0;
            image.SetRGB(x, y, dark ? 0 : 255, dark ? 0 : 255, dark ? 0 : 255);
        }
    // Set after the loops, which would otherwise paint it over. It lies in the black block at the
    // top left.
    image.SetRGB(5, 7, 255, 0, 0);
    return wxBitmap(image);
}

}  // namespace

TEST(PixelPreview, ScalesModesAndZoomLimits)
{
    const wxBitmap source = CheckerSource();
    // 24 pixels at 300% make 72. The false asks for Pixel mode, and no renderer is passed.
    const wxImage pixels = ScalePreviewBitmap(source, 300, false, nullptr).ConvertToImage();
    ASSERT_EQ(pixels.GetWidth(), 72);
    ASSERT_EQ(pixels.GetHeight(), 72);
    // Each source pixel became a 3 x 3 block, as a point filter gives.
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 72; ++x)
            ASSERT_EQ(pixels.GetRed(x, y), source.ConvertToImage().GetRed(x / 3, y / 3)) << x << "," << y;
    EXPECT_EQ(pixels.GetGreen(5 * 3 + 1, 7 * 3 + 2), 0);

    int asked = 0;
    const wxBitmap vector = ScalePreviewBitmap(source, 300, true, [&](int w, int h) {
        // Packs both sizes into one number: 72 x 1000 + 72 = 72072. The renderer is asked for the
        // scaled size and not for the source's 24.
        asked = w * 1000 + h;
        return wxBitmap(w, h, 32);
    });
    EXPECT_EQ(asked, 72072);
    EXPECT_EQ(vector.GetWidth(), 72);
    // Without a renderer Vector mode scales smoothly: a blended pixel appears.
    const wxImage smooth = ScalePreviewBitmap(source, 300, true, nullptr).ConvertToImage();
    // Row 35 comes from source row 11, the last of the upper blocks. Black meets white at x = 12 x
    // 3 = 36, so a smooth filter leaves in-between values near there.
    bool blended = false;
    for (int x = 0; x < 72 && !blended; ++x)
        blended = smooth.GetRed(x, 35) > 0 && smooth.GetRed(x, 35) < 255;
    EXPECT_TRUE(blended);

    // Zooms outside the limits are pulled in to 50 and 1000, text without a number gives 100, and
    // percent signs are dropped wherever they stand.
    const struct {
        const char* text;
        int percent;
    } zooms[] = {{"300%", 300}, {"25%", 50}, {"5000", 1000}, {"abc", 100}, {"%1%2%5%", 125}};
    for (const auto& z : zooms)
        EXPECT_EQ(ParsePreviewZoom(z.text), z.percent) << z.text;
    // An invalid bitmap gives an invalid one back.
    EXPECT_FALSE(ScalePreviewBitmap(wxBitmap(), 300, false, nullptr).IsOk());
}

// Fixture that runs the preview panel on fixed sources, with its data folder in a temporary place
// and the drag replaced by a recorder. Tests call Make first, which sets all of this up and also
// saves the runner that TearDown puts back.
class PixelPreviewTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        real_input::Pump(60);
        // DragRunner returns a reference to the function in use, so assigning through it replaces
        // the runner. The recorder captures this fixture and must not outlive it.
        PixelPreviewPanel::DragRunner() = previousRunner;
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    // withDocument chooses between a small drawing called star.svg and sources that have nothing
    // to give. The data folder and the recorder are in place before the panel is made.
    void Make(bool withDocument)
    {
        char pattern[] = "/tmp/sw-preview-data-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        data = pattern;
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        previousRunner = PixelPreviewPanel::DragRunner();
        PixelPreviewPanel::DragRunner() = [this](wxWindow*, const wxString& path) {
            drags.push_back(path.utf8_string());
            // Notes the drag state at the moment the drag would run, which cannot be read
            // afterwards. Each drag overwrites it, so it tells about the last one.
            activeDuringDrag = g_previewDragActive && g_previewDragPath == path;
        };
        PreviewSources sources;
        if (withDocument) {
            sources.pixels = [] { return CheckerSource(); };
            sources.document = [](std::string& name, std::string& text) {
                name = "star.svg";
                text = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
                return true;
            };
        } else {
            // No document shows as an invalid bitmap and a false return, with name and text left
            // alone.
            sources.pixels = [] { return wxBitmap(); };
            sources.document = [](std::string&, std::string&) { return false; };
        }
        frame = new wxFrame(nullptr, wxID_ANY, "Preview", wxPoint(30, 30), wxSize(300, 300));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        panel = new PixelPreviewPanel(frame, sources);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        ASSERT_TRUE(real_input::AwaitShownAtSize(frame, wxSize(300, 300)));
        if (real_input::Available()) {
            ASSERT_TRUE(real_input::Activate(frame));
        }
    }
    // The image's middle in the area's client space.
    wxPoint ImageMiddle()
    {
        // Turns a position on the scrolled content into one in the visible area: with the view
        // scrolled down by 10 pixels, y = 40 becomes 30.
        const wxPoint origin = panel->Area()->CalcScrolledPosition(panel->ImageOrigin());
        return origin + wxPoint(panel->PreviewBitmap().GetWidth() / 2, panel->PreviewBitmap().GetHeight() / 2);
    }

    std::string data;
    wxFrame* frame = nullptr;
    PixelPreviewPanel* panel = nullptr;
    // The path of each drag's file, in the order the drags were made.
    std::vector<std::string> drags;
    bool activeDuringDrag = false;
    std::function<void(wxWindow*, const wxString&)> previousRunner;
};

TEST_F(PixelPreviewTest, ZoomModeAndDragOut)
{
    Make(true);
    panel->SetVectorMode(false);
    panel->SetScalePercent(300);
    EXPECT_EQ(panel->PreviewBitmap().GetWidth(), 72);
    EXPECT_EQ(panel->ZoomChoice()->GetStringSelection(), "300%");
    EXPECT_FALSE(CurrentSettings().previewPanelPixelMode) << "false means Pixel";
    wx_gui_test::KeepWindowShot(panel, "preview-pixel-300");
    panel->SetScalePercent(25);
    // 25 is below the lower limit, so the panel takes 50; 5000 below is cut to 1000 in the same
    // way.
    EXPECT_EQ(panel->ScalePercent(), 50);
    panel->SetScalePercent(5000);
    EXPECT_EQ(panel->ScalePercent(), 1000);
    panel->SetScalePercent(125);
    // 125 is not one of the listed steps, so the list still shows the last step that was, 1000%.
    EXPECT_EQ(panel->ZoomChoice()->GetStringSelection(), "1000%") << "a zoom between steps keeps the choice";
    // Back to the 72-pixel image, on which the drags below start.
    panel->SetScalePercent(300);
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is needed for real input";

    // The mode switch flips to Vector with a click.
    real_input::Click(panel->ModeSwitch(), CentreOf(panel->ModeSwitch()));
    ASSERT_TRUE(real_input::PumpUntil([&] { return panel->VectorMode(); }));

    // A drag of 20 pixels each way from the middle is far more than a click's wobble and still
    // ends inside the 72-pixel image.
    real_input::Drag(panel->Area(), ImageMiddle(), ImageMiddle() + wxPoint(20, 20), 4);
    ASSERT_TRUE(real_input::PumpUntil([&] { return drags.size() == 1; }));
    real_input::Drag(panel->Area(), ImageMiddle(), ImageMiddle() + wxPoint(20, 20), 4);
    ASSERT_TRUE(real_input::PumpUntil([&] { return drags.size() == 2; }));
    EXPECT_TRUE(activeDuringDrag);
    // The mark was set while the recorder ran and is cleared again once the drag is over.
    EXPECT_FALSE(g_previewDragActive);
    EXPECT_EQ(fs::path(drags[0]).parent_path(), fs::path(data + "/Shapewright/DragDrop"));
    const std::string first = fs::path(drags[0]).filename().string();
    const std::string second = fs::path(drags[1]).filename().string();
    // rfind with start 0 looks only at the beginning, so this asks whether the name starts with
    // "star_".
    EXPECT_EQ(first.rfind("star_", 0), 0u);
    // substr(5) cuts off "star_", and stoul reads digits up to the first other character:
    // star_7.svg gives 7, and the next drag must give 8.
    EXPECT_EQ(std::stoul(second.substr(5)), std::stoul(first.substr(5)) + 1);
    // The dragged file is still there after the drag has ended.
    EXPECT_TRUE(fs::exists(drags[1]));
}

TEST_F(PixelPreviewTest, NoDocumentNoPreviewAndNoDrag)
{
    Make(false);
    EXPECT_FALSE(panel->PreviewBitmap().IsOk());
    // An empty path says there is nothing to drag, so no file is offered.
    EXPECT_EQ(panel->PrepareDragFile(), "");
    wx_gui_test::KeepWindowShot(panel, "preview-none");
    // An explorer preview turns the export tool off. Ending it turns the tool on again, even
    // though no document is open.
    panel->SetExplorerPreview(true, true);
    EXPECT_FALSE(panel->ToolBar()->GetToolEnabled(kPreviewExportTool));
    panel->SetExplorerPreview(false, false);
    EXPECT_TRUE(panel->ToolBar()->GetToolEnabled(kPreviewExportTool));
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is needed for real input";
    // There is no image to aim at, so the drag starts from the middle of the area.
    real_input::Drag(panel->Area(), CentreOf(panel->Area()), CentreOf(panel->Area()) + wxPoint(20, 20), 4);
    // A drag that must not start gives nothing to wait for, so a fixed time is allowed for a wrong
    // one to show.
    real_input::Pump(200);
    EXPECT_TRUE(drags.empty());
}
