// The main window's menu bar: every label, identifier, kind and accelerator,
// the menus that follow the workspace, the shared batch and styles builders
// and the frame accelerators of each workspace.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <wx/menu.h>

#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "editor/controllers/window/WorkspaceMenus.h"
#include "frame_wx_app.h"
#include "svg/document/qvSvgDocument.h"

namespace {

// One line per item: "label|id|kind" (kind n, c or r), "---" for a
// separator, "label>" then the submenu's lines indented by two blanks. The
// sprite identifiers are written "S+offset".
void FlattenMenu(const wxMenu* menu, const std::string& indent, std::vector<std::string>& out)
{
    // Asked for at run time, not written into the tables, so the expected text holds whatever
    // value the sprite range starts at.
    const int sprite = sw::SpriteCommandBase();
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) {
            out.push_back(indent + "---");
            continue;
        }
        const std::string label = item->GetItemLabel().utf8_string();
        // Handled before the id is read, so a submenu's own id is never recorded. Its line is only
        // the label with ">", followed by its children.
        if (item->IsSubMenu()) {
            out.push_back(indent + label + ">");
            FlattenMenu(item->GetSubMenu(), indent + "  ", out);
            continue;
        }
        const int id = item->GetId();
        // The range is half open: base + 16 is written "S+16", while base + kSpriteCommandCount is
        // already an ordinary number again.
        const std::string idText = id >= sprite && id < sprite + sw::kSpriteCommandCount
                                       ? "S+" + std::to_string(id - sprite)
                                       : std::to_string(id);
        // IsCheckable is true for radio items as well as check items, so the kind has to be asked
        // a second time to tell 'r' from 'c'.
        const char kind = item->IsCheckable() ? (item->GetKind() == wxITEM_RADIO ? 'r' : 'c') : 'n';
        // The raw label keeps its mnemonic and the key text after the tab, so a changed shortcut
        // shows up as a difference in this line.
        out.push_back(indent + label + "|" + idText + "|" + kind);
    }
}

std::vector<std::string> Flatten(const wxMenu* menu)
{
    std::vector<std::string> out;
    FlattenMenu(menu, "", out);
    return out;
}

std::vector<std::string> BarTitles(wxMenuBar* bar)
{
    std::vector<std::string> titles;
    // GetMenuLabelText strips the mnemonic, so "E&lement" gives "Element". These lists therefore
    // check only which menus are there and in what order.
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        titles.push_back(bar->GetMenuLabelText(i).utf8_string());
    return titles;
}

// The rows are compared in order, separators included. "Open &Recent Files>" has no indented rows
// below it, so the submenu must be empty when the test reads it; a remembered file would add a
// line and fail the comparison.
const std::vector<std::string> kFileMenu = {
    "&New...\tCtrl-N|6012|n",
    "New &Sprite...\tCtrl-Alt-N|S+0|n",
    "&Open...\tCtrl-O|6013|n",
    "Open &Folder...\tCtrl+Shift+O|6014|n",
    "&Open in a New Window...\tCtrl+Alt+O|6017|n",
    "Open Legacy SVG Sprite...|S+16|n",
    "Open &Recent Files>",
    "&Save\tCtrl-S|6019|n",
    "Save &As...\tShift-Ctrl-S|6020|n",
    "Save A&ll\tCtrl+Alt+S|13025|n",
    "&Revert to Saved...|13026|n",
    "&Close\tCtrl+W|6021|n",
    "---",
    "&Place Files...\tShift-Ctrl-P|6022|n",
    "Place && &Trace Bitmap...|6023|n",
    "---",
    "Export &Minified...\tShift-Ctrl-M|6024|n",
    "Export to &XAML...\tShift-Ctrl-X|6025|n",
    "Export to &Bitmap...\tCtrl-F3|6026|n",
    "Export to M&ultiple &Bitmaps...\tShift-Ctrl-F3|6027|n",
    "---",
    "Install Visual Studio Code Extension...|13028|n",
    "Install Visual Studio Extension...|13040|n",
    "---",
    "&Exit\tAlt+F4|5006|n",
};

// Used twice: for the menu as first built, and after every return from the Explorer, where Rename
// (6037) and Clear (6032) must be back at exactly these positions.
const std::vector<std::string> kEditMenu = {
    "&Undo\tCtrl-Z|6029|n",
    "&Redo\tShift-Ctrl-Z|6030|n",
    "---",
    "&Cut\tCtrl-X|6033|n",
    "&Copy\tCtrl-C|6034|n",
    "Copy &Minified\tShift+Ctrl+C|6035|n",
    "&Paste\tCtrl-V|6036|n",
    "Du&plicate\tCtrl-D|6031|n",
    "---",
    "Select &All\tCtrl-A|6038|n",
    "R&ename|6037|n",
    "C&lear\tDel|6032|n",
    "---",
    "&Preferences...\tF2|5022|n",
};

// The same id may stand in two menus under different labels: 13021 is "New Style from
// Selection..." here and "Add Style to Library..." in the Element menu. A search by id alone
// cannot tell these rows apart, while a full comparison of lines can.
const std::vector<std::string> kIconMenu = {
    "SVG &Properties...\tCtrl-Alt-Enter|6042|n",
    "Responsive Icon (for use with CSS)|13031|c",
    "A&nalyze/Clean Up Icon...\tShift-Alt-A|6050|n",
    "---",
    "Resize &Icon...\tCtrl-Y|6039|n",
    "Re&size Canvas...\tShift-Ctrl-Y|6040|n",
    "Fit Icon to C&anvas...\tAlt-Ctrl-Y|6041|n",
    "---",
    "&Colors>",
    "  Brightness/Contrast...\tShift-Ctrl-B|6043|n",
    "  Hue/Saturation...\tShift-Ctrl-H|6044|n",
    "  Levels...\tShift-Ctrl-L|6045|n",
    "  Auto Gradient...|6046|n",
    "  ---",
    "  D&esaturate\tShift-Ctrl-T|6047|n",
    "  In&vert\tShift-Ctrl-V|6048|n",
    "Add All Colors to Palette|6049|n",
    "Recolor with Palette|6126|n",
    "&Styles>",
    "  Embed Styles in Icon...|13030|n",
    "  ---",
    "  Show Style Libraries|13034|n",
    "  New Style Library...|13035|n",
    "  Import Style Library...|13036|n",
    "  Export Style Library...|13037|n",
    "  ---",
    "  New Style from Selection...|13021|n",
    "  Add All Styles to Library...|13027|n",
    "---",
    "Make &Hot Version|6051|n",
    "Make &Disabled Version|6052|n",
    "Make Dark &Theme Version|6053|n",
    "---",
    "Place a &Badge Overlay...\tCtrl-F5|6054|n",
    "Make a Badge Overlay &Cutout...\tCtrl-F6|6055|n",
    "Add a Badge Overlay S&hadow...\tCtrl-F7|6056|n",
    "---",
    "Search Quorvel &Icons Online...|6057|n",
    "Quorvel Icon S&hop...|6058|n",
};

// The ids do not rise with the rows: Center Horizontally is 6071, Center Vertically 6070 and
// Center Both 6069. Label and id have to be checked as a pair, since two swapped handlers would
// leave the labels looking right.
const std::vector<std::string> kElementMenu = {
    "Add from Library...\tShift-Ctrl-E|6133|n",
    "Add Style to Library...|13021|n",
    "---",
    "&Move...\tCtrl-M|6059|n",
    "&Scale...\tCtrl-E|6060|n",
    "&Rotate...\tCtrl-T|6061|n",
    "R&eflect...\tCtrl-F|6062|n",
    "M&atrix...|6063|n",
    "---",
    "&Center>",
    "  Center &Horizontally\tCtrl-Alt-X|6071|n",
    "  Center &Vertically\tShift-Alt-X|6070|n",
    "  Center B&oth\tAlt-X|6069|n",
    "  Center on &Largest\tCtrl-Alt-C|6072|n",
    "A&lign>",
    "  Horizontal Align &Left|6073|n",
    "  Horizontal Align &Center|6074|n",
    "  Horizontal Align &Right|6075|n",
    "  Vertical Align &Top|6076|n",
    "  Vertical Align C&enter|6077|n",
    "  Vertical Align &Bottom|6078|n",
    "  ---",
    "  Pixel-Align &Selection\tShift-Alt-P|6134|n",
    "&Distribute>",
    "  Distribute &Horizontally|6080|n",
    "  Distribute &Vertically|6079|n",
    "---",
    "Bring to &Top\tCtrl-Home|6064|n",
    "Bring &Up\tCtrl-PageUp|6065|n",
    "Send &Down\tCtrl-PageDown|6066|n",
    "Send to &Bottom\tCtrl-End|6067|n",
    "---",
    "&Group\tCtrl-G|6068|n",
    "&Ungroup\tShift-Ctrl-G|6081|n",
};

// The two fill rules are check items, not radio items, so the toolkit does not clear one when the
// other is set; their marks are set independently.
const std::vector<std::string> kPathMenu = {
    "Convert To &Path\tCtrl-B|6082|n",
    "Make &Compound Path\tCtrl-Q|6083|n",
    "Fill &Rule>",
    "  Non-Zero|6084|c",
    "  Even-Odd|6085|c",
    "Re&lease Compound Path\tShift-Ctrl-Q|6086|n",
    "---",
    "Outline Stroke\tCtrl-J|6087|n",
    "Simplify Path...|6088|n",
    "Offset Path...\tCtrl-K|6089|n",
    "Round Corners...\tCtrl-Alt-R|6090|n",
    "Connect Selected Points\tShift-Ctrl-J|13029|n",
    "---",
    "Union Path\tCtrl-U|6091|n",
    "Subtract Path\tCtrl-I|6092|n",
    "Intersect Path\tShift-Ctrl-U|6093|n",
    "Exclude Path\tShift-Ctrl-I|6094|n",
};

// The two workspaces are radio items, so one of them is marked at a time. The panels below are
// check items and can be shown in any combination.
const std::vector<std::string> kViewMenu = {
    "Icon Editor\tF4|6096|r",
    "E&xplorer\tF5|6097|r",
    "---",
    "New Icon Editor Window\tShift-Ctrl-N|6095|n",
    "New Explorer Window\tShift+F5|13001|n",
    "---",
    "&Preview Panel\tCtrl+F8|6099|c",
    "&Colors\tShift+F8|6100|c",
    "&Layers Panel\tF7|6101|c",
    "F&ocus Mode|6106|c",
    "---",
    "&Zoom\tNum /|6008|n",
    "Zoom &In\tNum +|6009|n",
    "Zoom &Out\tNum -|6010|n",
    "Set Zoom Level...\tNum *|6131|n",
    "&Center Canvas\tAlt-C|6011|n",
    "A&uto Center Canvas\tShift-Alt-C|6125|c",
    "---",
    "So&urce Code...\tF3|6104|c",
    "&Grid|6102|c",
    "&Snap to Grid\tShift+Ctrl+R|6103|c",
    "---",
    "Restore &UI Default Positions|6105|n",
};

const std::vector<std::string> kHelpMenu = {
    "Help\tF1|6107|n",
    "What's New...|6114|n",
    "Suggest Features, Report Bugs...|6109|n",
    "---",
    "Check For Updates...|6108|n",
    "---",
    "Open MCP Files Folder...|6110|n",
    "Open Color Palettes Folder...|6111|n",
    "Open Styles Folder...|13038|n",
    "Open Element Library Folder...|13019|n",
    "---",
    "About Quorvel Shapewright...|5014|n",
};

// Compared with the menu that ExplorerMenu returns, because it is not on the bar while the editor
// is shown. In Preview the separator ends a radio group, so one of the first four rows and one of
// the five sizes can be marked at the same time. Rename shares id 6037 with the Edit menu, whereas
// Delete has its own, 12024, and not the 6032 of Clear.
const std::vector<std::string> kExplorerMenu = {
    "Open|6016|n",
    "Open in a New Window|13005|n",
    "Open in File Manager|13006|n",
    "---",
    "Back|6138|n",
    "Forward|6139|n",
    "Up|12022|n",
    "Refresh\tCtrl+R|6015|n",
    "---",
    "New Folder|13000|n",
    "New Icon|13007|n",
    "Auto Save Icons|13008|c",
    "---",
    "R&ename\tCtrl+Shift+R|6037|n",
    "&Delete\tDel|12024|n",
    "---",
    "Group in Folder\u2026|13002|n",
    "Create SVG Sprite...|13039|n",
    "&Batch Processing>",
    "  Add Badge Overlays...|13020|n",
    "  Adjust Icon Colors...|13012|n",
    "  Apply Auto Gradient...|13018|n",
    "  Apply Palette...|6135|n",
    "  Apply Style...|13024|n",
    "  Center and Fit...|13015|n",
    "  Change Line Stroke...|6137|n",
    "  Convert to currentColor...|13014|n",
    "  Make Icon Versions...|13011|n",
    "  Make PNG, ICO Bitmap Icons...|13009|n",
    "  Optimize SVG Files...|13013|n",
    "  Outline Strokes...|13017|n",
    "  Replace Colors...|13010|n",
    "  Resize Icons...|6136|n",
    "  Rotate / Flip...|13016|n",
    "---",
    "Preview>",
    "  Light|12029|r",
    "  Dark|12030|r",
    "  Checkerboard|12031|r",
    "  Borderless|12032|r",
    "  ---",
    "  64|12033|r",
    "  96|12034|r",
    "  128|12035|r",
    "  192|12036|r",
    "  256|12037|r",
};

class MenuBarTest : public ::testing::Test {
protected:
    sw::MainFrame* frame = nullptr;
    std::string explorerFolder;

    void SetUp() override
    {
        explorerFolder = (std::filesystem::temp_directory_path() / "sw-menu-explorer").string();
        // Created before the window, so the folder named in the options is there when the Explorer
        // is first shown.
        std::filesystem::create_directories(explorerFolder);
        sw::MainFrameOptions options;
        // No document at the start. The test of Save, Save As and Close relies on this for its
        // first check, where all three are disabled.
        options.newDocumentAtStartup = false;
        options.explorerFolder = wxString::FromUTF8(explorerFolder);
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->Show();
        // Handles the events queued by showing the window, so that the tests read the menus after
        // start-up has had its turn.
        wxYield();
    }
    void TearDown() override
    {
        // The pointer is used without a null check, so a test of this fixture must leave the
        // window to TearDown. The yield carries out the queued deletion before the folder is
        // removed.
        frame->Destroy();
        wxYield();
        std::filesystem::remove_all(explorerFolder);
    }
};

TEST_F(MenuBarTest, EveryMenuHoldsItsLabelsIdentifiersKindsAndAccelerators)
{
    wxMenuBar* bar = frame->GetMenuBar();
    // Asserted because the loop below fetches menus by position: with other titles, or fewer of
    // them, its indexes would not fit the bar.
    ASSERT_EQ(BarTitles(bar), (std::vector<std::string>{"File", "Edit", "Icon", "Element", "Path", "View", "Help"}));
    // The position in this table is the position on the bar. Here the titles carry their
    // mnemonics, which the check above leaves out.
    const struct {
        const char* title;
        const std::vector<std::string>* items;
    } menus[] = {{"&File", &kFileMenu}, {"&Edit", &kEditMenu}, {"&Icon", &kIconMenu}, {"E&lement", &kElementMenu},
                 {"&Path", &kPathMenu}, {"&View", &kViewMenu}, {"&Help", &kHelpMenu}};
    for (size_t i = 0; i < std::size(menus); ++i) {
        // Adds the menu's title to each failure inside the loop, which would otherwise look the
        // same for all seven.
        SCOPED_TRACE(menus[i].title);
        EXPECT_EQ(bar->GetMenuLabel(i).utf8_string(), menus[i].title);
        EXPECT_EQ(Flatten(bar->GetMenu(i)), *menus[i].items);
    }
    ASSERT_NE(frame->Menus().ExplorerMenu(), nullptr);
    EXPECT_EQ(Flatten(frame->Menus().ExplorerMenu()), kExplorerMenu);

    // Help texts the menus carry.
    const struct {
        int id;
        const char* help;
    } helps[] = {{13031, "Omit SVG width and height so CSS can control this icon's displayed size"},
                 {6101, "Show/Hide the Layers panel"},
                 {13029, "Connect two selected open-path endpoints with a straight segment."},
                 {6125, "Automatically center canvas when the main window is resized or Focus Mode is enabled"}};
    for (const auto& help : helps)
        EXPECT_EQ(bar->GetHelpString(help.id).utf8_string(), help.help) << help.id;
    // Looked up on the menu itself: it is not attached to the bar in the editor workspace, so a
    // search of the bar would not reach it.
    EXPECT_EQ(frame->Menus().ExplorerMenu()->GetHelpString(6138), wxS("Navigate to the previous Explorer folder"));
}

TEST_F(MenuBarTest, MenusFollowTheWorkspaceHoweverOftenItSwitches)
{
    wxMenuBar* bar = frame->GetMenuBar();
    const auto refreshCount = [&] {
        int count = 0;
        // Each comparison adds 0 or 1, so the result counts the copies of the item and not just
        // its presence. A second one left over from an earlier switch would give 2.
        for (const wxMenuItem* item : bar->GetMenu(0)->GetMenuItems())
            count += item->GetId() == sw::kCommandRefreshFolder;
        return count;
    };
    // Repeated because the switch edits live menus. Items added twice or never removed would pile
    // up from round to round and would not show in a single pass.
    for (int round = 0; round < 5; ++round) {
        frame->Workspaces().SwitchToExplorer();
        ASSERT_TRUE(frame->Workspaces().IsExplorerShown());
        EXPECT_EQ(BarTitles(bar), (std::vector<std::string>{"File", "Edit", "Explorer", "View", "Help"}));
        EXPECT_EQ(refreshCount(), 1);
        size_t folder = 0, refresh = 0;
        // FindChildItem also reports the position within the menu. Both searches are asserted so
        // that the positions compared below are real ones.
        ASSERT_NE(bar->GetMenu(0)->FindChildItem(sw::kCommandOpenFolder, &folder), nullptr);
        ASSERT_NE(bar->GetMenu(0)->FindChildItem(sw::kCommandRefreshFolder, &refresh), nullptr);
        // Being present is not enough: Refresh Folder has to sit directly below Open Folder.
        EXPECT_EQ(refresh, folder + 1);
        EXPECT_EQ(bar->GetMenu(0)->FindChildItem(sw::kCommandRefreshFolder)->GetItemLabel(), wxS("&Refresh Folder"));
        // FindChildItem searches only the menu's own items. Rename has to leave the Edit menu here
        // because the Explorer menu brings an item with the same id.
        EXPECT_EQ(bar->GetMenu(1)->FindChildItem(sw::kCommandRename), nullptr);
        EXPECT_EQ(bar->GetMenu(1)->FindChildItem(sw::kCommandClear), nullptr);
        // The key text is gone while the Explorer is shown, because Rename in the Explorer menu
        // uses the same keys, Ctrl+Shift+R. Back in the editor the label has it again.
        EXPECT_EQ(bar->FindItem(sw::kCommandSnapToGrid)->GetItemLabel(), wxS("&Snap to Grid"));

        frame->Workspaces().SwitchToEditor();
        EXPECT_EQ(BarTitles(bar),
                  (std::vector<std::string>{"File", "Edit", "Icon", "Element", "Path", "View", "Help"}));
        EXPECT_EQ(refreshCount(), 0);
        EXPECT_EQ(Flatten(bar->GetMenu(1)), kEditMenu) << "Rename and Clear back in their places";
        EXPECT_EQ(bar->FindItem(sw::kCommandSnapToGrid)->GetItemLabel(), wxS("&Snap to Grid\tShift+Ctrl+R"));
    }
    // Five rounds of two switches give 10, one replacement for each switch. A higher number would
    // mean that a switch rebuilds the bar more than once.
    EXPECT_EQ(frame->Menus().Replacements(), 10);
}

TEST_F(MenuBarTest, AcceleratorsPerWorkspace)
{
    // Turns each entry into a tuple of flags, key and command, which can be compared as a list and
    // printed on failure. The order of the table counts too.
    const auto commands = [&] {
        std::vector<std::tuple<int, int, int>> out;
        for (const wxAcceleratorEntry& entry : frame->Menus().Accelerators())
            out.emplace_back(entry.GetFlags(), entry.GetKeyCode(), entry.GetCommand());
        return out;
    };
    // Valid in both workspaces. Commands 6128 to 6130 and 6098 have no row in the menu tables
    // above, so here their keys are checked only through this list.
    const std::vector<std::tuple<int, int, int>> shared = {
        {wxACCEL_ALT, 'C', 6011},
        {wxACCEL_ALT | wxACCEL_SHIFT, 'C', 6125},
        {wxACCEL_ALT | wxACCEL_SHIFT, 'F', 6128},
        {wxACCEL_ALT | wxACCEL_SHIFT, 'S', 6129},
        {wxACCEL_ALT | wxACCEL_SHIFT, 'B', 6130},
        {wxACCEL_NORMAL, WXK_NUMPAD_DIVIDE, 6008},
        {wxACCEL_NORMAL, WXK_NUMPAD_MULTIPLY, 6131},
        {wxACCEL_ALT, WXK_F4, 5006},
        {wxACCEL_CTRL, WXK_TAB, 6098},
    };
    // Ctrl+R is the editor's alone and stands first in the table. In the Explorer the same keys
    // belong to Refresh, so a frame accelerator for them would compete with that menu item.
    std::vector<std::tuple<int, int, int>> editor = {{wxACCEL_CTRL, 'R', 6018}};
    editor.insert(editor.end(), shared.begin(), shared.end());
    EXPECT_EQ(commands(), editor);
    frame->Workspaces().SwitchToExplorer();
    EXPECT_EQ(commands(), shared);
    // The return to the editor must bring back the full table, with the extra entry at the front.
    frame->Workspaces().SwitchToEditor();
    EXPECT_EQ(commands(), editor);
}

TEST(WorkspaceShortcutTest, ModifierBitsAndActionsMapToTheToolkit)
{
    // The bits combine: 1 | 2 | 4 sets all three toolkit flags, while 2 alone must give Shift and
    // nothing else.
    EXPECT_EQ(sw::AcceleratorFlagsOf(1 | 2 | 4), wxACCEL_CTRL | wxACCEL_SHIFT | wxACCEL_ALT);
    EXPECT_EQ(sw::AcceleratorFlagsOf(2), wxACCEL_SHIFT);
    // The index is the action number, so action 0 gives 6013 and action 6 gives 6098.
    const int expected[] = {6013, 6014, 6017, 13001, 6096, 6097, 6098};
    for (int action = 0; action < 7; ++action)
        EXPECT_EQ(sw::WorkspaceShortcutCommand(action), expected[action]);
    // One past the last action and one before the first: both give wxID_NONE, so the mapping has
    // to check both ends of its range.
    EXPECT_EQ(sw::WorkspaceShortcutCommand(7), wxID_NONE);
    EXPECT_EQ(sw::WorkspaceShortcutCommand(-1), wxID_NONE);
}

TEST(BatchMenuTest, FollowsTheTranslatedOrderIgnoringCaseAndMenuCodes)
{
    // English is already in order.
    const auto english = sw::SortedBatchMenu([](const char* label) { return wxString::FromUTF8(label); });
    // The same fifteen commands as the Batch Processing rows of kExplorerMenu. The assertion also
    // keeps the indexes of the loop below in range.
    ASSERT_EQ(english.size(), 15u);
    // With labels passed through unchanged, sorting must leave the listed order as it is, id for
    // id.
    for (size_t i = 0; i < english.size(); ++i)
        EXPECT_EQ(english[i].first, sw::BatchMenuEntries()[i].id);

    // A translation that reorders: mnemonics and case do not count, equal
    // labels keep their listed order.
    const auto translated = sw::SortedBatchMenu([](const char* label) {
        // Copied into a std::string so that the comparisons below look at the characters and not
        // at the address of the literal.
        const std::string text = label;
        if (text == "Resize Icons...")
            return wxString(wxS("&aaa"));
        if (text == "Rotate / Flip...")
            return wxString(wxS("AAA"));
        if (text == "Add Badge Overlays...")
            return wxString(wxS("zzz"));
        return wxString::FromUTF8(label);
    });
    // "&aaa" and "AAA" count as equal once the mnemonic and the case are ignored, so the listed
    // order decides: Resize Icons (6136) stands before Rotate / Flip (13016). A plain character
    // comparison would tell the two apart.
    EXPECT_EQ(translated[0].first, 6136);
    EXPECT_EQ(translated[1].first, 13016);
    // "zzz" moves Add Badge Overlays from the first place to the last, which shows that the order
    // comes from the translated label and not from the English one.
    EXPECT_EQ(translated.back().first, 13020);
}

TEST(StylesMenuTest, EmbeddedStylesAddAndRemoveTheirItems)
{
    wxMenu parent;
    wxMenu* styles = sw::BuildStylesMenu(&parent, false);
    const auto ids = [&] {
        std::vector<int> out;
        // Separators are written as 0, so the lists below fix their places as well as those of the
        // commands.
        for (const wxMenuItem* item : styles->GetMenuItems())
            out.push_back(item->IsSeparator() ? 0 : item->GetId());
        return out;
    };
    // The menu of an icon without embedded styles: nine entries, two of them separators. The test
    // must come back to exactly this list at its end.
    const std::vector<int> plain = {13030, 0, 13034, 13035, 13036, 13037, 0, 13021, 13027};
    EXPECT_EQ(ids(), plain);
    sw::UpdateEmbeddedStylesItems(styles, true);
    // The two extra items go directly behind 13030, before the separator. 13030 itself keeps its
    // id and place, and only its label changes from embedding to removing.
    EXPECT_EQ(ids(), (std::vector<int>{13030, 13032, 13033, 0, 13034, 13035, 13036, 13037, 0, 13021, 13027}));
    EXPECT_EQ(styles->FindChildItem(13030)->GetItemLabel(), wxS("Remove Embedded Styles..."));
    // The update may run again with the same state. The size stays at 9 + 2 = 11, so items already
    // there must be noticed before any are inserted.
    sw::UpdateEmbeddedStylesItems(styles, true);
    EXPECT_EQ(ids().size(), 11u) << "no second copy";
    sw::UpdateEmbeddedStylesItems(styles, false);
    // Turning the state off removes just the two added items and restores the first label, so the
    // menu can go back and forth any number of times.
    EXPECT_EQ(ids(), plain);
    EXPECT_EQ(styles->FindChildItem(13030)->GetItemLabel(), wxS("Embed Styles in Icon..."));
}

}  // namespace

namespace {

// The whole bar as text: each menu's title, then its items as Flatten writes
// them with the help text after a second bar.
std::string DescribeBar(wxMenuBar* bar)
{
    std::string out;
    // The lambda receives itself as its first argument because it cannot name itself while its
    // type is being deduced. The return type is written out since the recursive call needs it
    // before the body is complete.
    const auto describe = [&](const auto& self, const wxMenu* menu, const std::string& indent) -> void {
        for (const wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator()) {
                out += indent + "---\n";
                continue;
            }
            if (item->IsSubMenu()) {
                out += indent + item->GetItemLabel().utf8_string() + ">\n";
                self(self, item->GetSubMenu(), indent + "  ");
                continue;
            }
            const int id = item->GetId();
            const int sprite = sw::SpriteCommandBase();
            // The same rule as in FlattenMenu. The text is compared with a stored file, so it must
            // not contain an id that depends on where the sprite range starts.
            const std::string idText = id >= sprite && id < sprite + sw::kSpriteCommandCount
                                           ? "S+" + std::to_string(id - sprite)
                                           : std::to_string(id);
            const char kind = item->IsCheckable() ? (item->GetKind() == wxITEM_RADIO ? 'r' : 'c') : 'n';
            // An item without a help text still gets the last bar, so its line ends in "|". A help
            // text that is added or lost therefore shows up as a change in that line.
            out += indent + item->GetItemLabel().utf8_string() + "|" + idText + "|" + kind + "|" +
                   item->GetHelp().utf8_string() + "\n";
        }
    };
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        // The title is written with its mnemonic, in brackets, so it cannot be confused with an
        // item's line.
        out += "[" + bar->GetMenuLabel(i).utf8_string() + "]\n";
        describe(describe, bar->GetMenu(i), "  ");
    }
    return out;
}

// Returns the file's bytes unchanged, with no conversion of line endings. A file that cannot be
// opened gives empty text, which the caller has to tell apart from a mismatch.
std::string ReadRecordedBar(const std::filesystem::path& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        // Appends only the n bytes just read, since the last block is usually shorter than the
        // buffer. The loop ends at 0, which stands for the end of the file or a read error.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

// The bar of each workspace, item for item with help texts, against the
// record kept beside this test; the text of this run is kept with the
// screenshots so a difference can be read whole.
TEST_F(MenuBarTest, BothWorkspacesMatchTheRecordedBar)
{
    wxMenuBar* bar = frame->GetMenuBar();
    // The text has three sections: the editor, the Explorer, and the editor once more. The third
    // one catches anything a switch there and back fails to restore, help texts included.
    std::string actual = "# editor\n" + DescribeBar(bar);
    frame->Workspaces().SwitchToExplorer();
    actual += "# explorer\n" + DescribeBar(bar);
    frame->Workspaces().SwitchToEditor();
    actual += "# editor again\n" + DescribeBar(bar);
    // Written only when the variable names a folder, and before the comparison, so the text is
    // there to read even if the test then fails. A file that cannot be opened is passed over
    // without failing the test.
    if (const char* shots = std::getenv("SW_GUI_SHOTS")) {
        if (FILE* file = std::fopen((std::filesystem::path(shots) / "menu_bar_items.txt").c_str(), "wb")) {
            std::fwrite(actual.data(), 1, actual.size(), file);
            std::fclose(file);
        }
    }
    // Built from the source directory fixed at compile time, so the record is found whatever the
    // working directory of the run is.
    const std::string expected =
        ReadRecordedBar(std::filesystem::path(SW_SOURCE_DIR) / "tests/editor/frame/menu_bar_items.txt");
    // Stops here when the record is absent or empty, instead of printing the whole bar as one long
    // difference.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(actual, expected);
}

}  // namespace

TEST_F(MenuBarTest, SaveSaveAsAndCloseFollowTheOpenDocument)
{
    wxMenuBar* bar = frame->GetMenuBar();
    const auto enabled = [&] {
        // Runs the update handlers of the window and its children now. They normally run in idle
        // time, so without this call IsEnabled would answer for the state before the last change.
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return std::make_tuple(bar->IsEnabled(sw::kCommandSave), bar->IsEnabled(sw::kCommandSaveAs),
                               bar->IsEnabled(sw::kCommandClose));
    };
    EXPECT_EQ(enabled(), std::make_tuple(false, false, false)) << "no document";

    wxString error;
    // The error text is passed along so that a failed creation explains itself. The checks below
    // need the document, hence the assertion.
    ASSERT_TRUE(frame->Documents().CreateNewDocument(wxS("rules.svg"), 24, 24, true, &error)) << error;
    // A new document without changes enables Save As and Close but not Save: Save depends on
    // unsaved changes, the other two on a document being open.
    EXPECT_EQ(enabled(), std::make_tuple(false, true, true)) << "nothing unsaved";
    // The item names where Save writes to, whatever enables it.
    EXPECT_EQ(bar->GetHelpString(sw::kCommandSave), wxS("Save the current SVG file."));

    // Only the first of the three values may change here; Save As and Close were enabled before
    // and stay so.
    frame->ActiveDocument()->NoteChange();
    EXPECT_EQ(enabled(), std::make_tuple(true, true, true)) << "unsaved changes";
    // Nothing unsaved stays behind: the window keeps no auto-save copy for
    // the windows of later tests.
    frame->ActiveDocument()->MarkSaved();
    frame->ActiveDocument()->SetModified(false);
    // Clearing the change disables Save again while the document stays open, so the state follows
    // the document in both directions.
    EXPECT_EQ(enabled(), std::make_tuple(false, true, true));
}
