// The action table against the command vocabulary of the main window: every
// command id has exactly one row with one dotted name, the sets the window's
// filter consults hold exactly their commands, and the keys, palette and
// menu texts come out as the menus and key handlers expect them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <wx/accel.h>
#include <wx/defs.h>

#include "editor/actions/ActionMenus.h"
#include "editor/actions/EditorActions.h"

namespace {

// Inclusive id ranges, written out as the command vocabulary lists them.
std::vector<int> Ids(std::initializer_list<std::pair<int, int>> ranges)
{
    // The ranges are expanded in the order given, without sorting or removing repeats, so {6029,
    // 6031} gives 6029, 6030, 6031. Callers compare the result with ids in table order and
    // therefore have to list their ranges in ascending order.
    std::vector<int> out;
    for (const auto& [first, last] : ranges)
        for (int id = first; id <= last; ++id)
            out.push_back(id);
    return out;
}

std::vector<int> RowsWith(sw::ActionTrait trait)
{
    // The ids come out in table order, which the test of the whole table requires to be ascending;
    // the expected sets below rely on that.
    std::vector<int> out;
    for (const sw::EditorAction& row : sw::EditorActions())
        if (row.Has(trait))
            out.push_back(row.id);
    return out;
}

TEST(ActionTableTest, EveryCommandIdHasOneRowWithOneDottedName)
{
    // The ids of the command vocabulary (12028 is the Explorer bar's More
    // tool); 6113, 6115 to 6122, 6127, 12023 and 12026 are named nowhere.
    const std::vector<int> expected = Ids({{5006, 5006}, {5014, 5014}, {5022, 5022}, {5051, 5070}, {6001, 6112},
                                     {6114, 6114}, {6123, 6126}, {6128, 6139}, {12022, 12022}, {12024, 12025},
                                     {12027, 12037}, {13000, 13040}});
    std::vector<int> actual;
    std::set<std::string> names;
    for (const sw::EditorAction& row : sw::EditorActions()) {
        actual.push_back(row.id);
        const std::string name = row.name;
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "name used twice";
        // "menu.command": lower case, digits and underscores around one dot.
        ASSERT_EQ(std::count(name.begin(), name.end(), '.'), 1);
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
        }));
        // Addresses are compared, not contents: both lookups have to return the very row of the
        // table. A second row with the same id or name would make one of them return a different
        // address.
        EXPECT_EQ(sw::FindAction(row.id), &row);
        EXPECT_EQ(sw::FindActionByName(name), &row);
    }
    EXPECT_TRUE(std::is_sorted(actual.begin(), actual.end()));
    // Equal neighbours are enough to find every repeated id only because the line above requires
    // the ids to be sorted.
    EXPECT_EQ(std::adjacent_find(actual.begin(), actual.end()), actual.end()) << "an id with two rows";
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(sw::FindAction(6113), nullptr);
    EXPECT_EQ(sw::FindActionByName("edit.nothing"), nullptr);
    EXPECT_EQ(sw::FindActionByName("edit.undo")->id, 6029);
    EXPECT_EQ(sw::FindActionByName("edit.redo")->id, 6030);
}

TEST(ActionTableTest, TheFilterSetsHoldExactlyTheirCommands)
{
    // The traits overlap and none can be derived from another. For example, 6031 edits the
    // document but is not limited to the editor, 6106 is a pane that does not leave Focus Mode,
    // and 6104 leaves it without being a pane.
    const struct {
        sw::ActionTrait trait;
        const char* what;
        std::vector<int> ids;
    } sets[] = {
        {sw::kActionEditsDocument, "document editing",
         Ids({{6029, 6031}, {6039, 6048}, {6051, 6056}, {6059, 6094}, {6126, 6126}, {6128, 6130}, {6134, 6134},
              {13029, 13031}})},
        {sw::kActionEditorOnly, "editor workspace",
         Ids({{6001, 6008}, {6029, 6030}, {6039, 6094}, {6126, 6126}, {6128, 6130}, {6132, 6134}, {13022, 13023},
              {13029, 13033}})},
        {sw::kActionSpriteRestricted, "read-only sprite entries", {6050, 6054, 13030, 13031, 13033}},
        {sw::kActionNeedsManagedSprite, "managed sprite entries", {6042}},
        {sw::kActionPane, "panes", {6099, 6100, 6101, 6105, 6106}},
        {sw::kActionLeavesFocusMode, "leaving Focus Mode", {6099, 6100, 6101, 6104, 6105}},
    };
    // Whole lists are compared, so a command that gained a trait by mistake fails just as one that
    // lost it does.
    for (const auto& set : sets)
        EXPECT_EQ(RowsWith(set.trait), set.ids) << set.what;
}

TEST(ActionTableTest, CanvasKeysSendTheirCommands)
{
    const struct {
        int key;
        bool withModifiers;
        int command;
    } keys[] = {
        {'A', false, 6002},
        {'G', false, 6102},
        {'K', false, 6006},
        {'L', false, 6005},
        {'M', false, 6004},
        {'P', false, 6003},
        {'T', false, 6007},
        {'V', false, 6001},
        {'X', false, 6134},
        {WXK_NUMPAD_ADD, false, 6009},
        {WXK_NUMPAD_SUBTRACT, false, 6010},
        {WXK_NUMPAD_MULTIPLY, false, 6131},
        {WXK_NUMPAD_DIVIDE, false, 6008},
        // The keypad keeps its meaning under a modifier; letters do not.
        {WXK_NUMPAD_ADD, true, 6009},
        {WXK_NUMPAD_DIVIDE, true, 6008},
        {'V', true, 0},
        {'X', true, 0},
        // Keys the canvas handles itself or not at all.
        {'C', false, 0},
        {'J', false, 0},
        {'S', false, 0},
        {'Z', false, 0},
        {WXK_ESCAPE, false, 0},
    };
    // An expected 0 means that the key sends no command. The failure text shows the key as a
    // number, so 'V' appears as 86.
    for (const auto& key : keys)
        EXPECT_EQ(sw::CanvasKeyCommand(key.key, key.withModifiers), key.command)
            << key.key << (key.withModifiers ? " with modifiers" : "");
}

TEST(ActionTableTest, FrameKeysInTheirOrder)
{
    std::vector<std::tuple<int, int, int, bool>> actual;
    // A slot names only the command and whether it is for the editor only; the key itself is read
    // from the command's row. A change to a row's frameKey therefore changes this list too, and a
    // reordering of the slots fails even when the set of keys stays the same.
    for (const sw::FrameAcceleratorSlot& slot : sw::FrameAcceleratorSlots()) {
        const sw::ActionKey key = sw::FindAction(slot.id)->frameKey;
        actual.emplace_back(key.flags, key.keyCode, slot.id, slot.editorOnly);
    }
    const std::vector<std::tuple<int, int, int, bool>> expected = {
        {wxACCEL_CTRL, 'R', 6018, true},
        {wxACCEL_ALT, 'C', 6011, false},
        {wxACCEL_ALT | wxACCEL_SHIFT, 'C', 6125, false},
        {wxACCEL_ALT | wxACCEL_SHIFT, 'F', 6128, false},
        {wxACCEL_ALT | wxACCEL_SHIFT, 'S', 6129, false},
        {wxACCEL_ALT | wxACCEL_SHIFT, 'B', 6130, false},
        {wxACCEL_NORMAL, WXK_NUMPAD_DIVIDE, 6008, false},
        {wxACCEL_NORMAL, WXK_NUMPAD_MULTIPLY, 6131, false},
        {wxACCEL_ALT, WXK_F4, 5006, false},
    };
    EXPECT_EQ(actual, expected);
    // Each command's menu key again, so that a refused command still says
    // why.
    std::vector<std::tuple<int, int, int>> refused;
    // These keys are likewise read from the rows, so each id listed here needs a row of its own.
    // None of the four commands expected below is among the slots above, and 6054, 6050 and 6042
    // are also found in the two sprite sets.
    for (const sw::ActionId id : sw::RefusedCommandKeys()) {
        const sw::ActionKey key = sw::FindAction(id)->frameKey;
        refused.emplace_back(key.flags, key.keyCode, id);
    }
    EXPECT_EQ(refused, (std::vector<std::tuple<int, int, int>>{{wxACCEL_NORMAL, WXK_F2, 5022},
                                                                {wxACCEL_CTRL, WXK_F5, 6054},
                                                                {wxACCEL_SHIFT | wxACCEL_ALT, 'A', 6050},
                                                                {wxACCEL_CTRL | wxACCEL_ALT, WXK_RETURN, 6042}}));
}

// A key as "ALT+CTRL+SHIFT+NAME", whichever way a row writes it: "Shift-Ctrl-R",
// "Ctrl+Shift+R" and a frame key of Ctrl, Shift and 'R' are one key.
std::string KeyOfText(std::string text)
{
    // The cast is needed because toupper is undefined for a negative char value other than EOF.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::set<std::string> modifiers;
    // Each pass tries the names in a fixed order, so modifiers written in another order need more
    // than one. "SHIFT-CTRL-R" loses SHIFT in the first pass and CTRL in the second, and the third
    // strips nothing and ends the loop with "R".
    for (bool more = true; more;) {
        more = false;
        for (const char* name : {"CTRL", "SHIFT", "ALT"}) {
            const std::string prefix = name;
            // The size test demands at least one character after the separator, so the key name
            // can never be stripped away completely, and it keeps the index of the separator
            // inside the text. "NUM -" starts with no modifier and keeps its minus sign.
            if (text.size() > prefix.size() + 1 && text.compare(0, prefix.size(), prefix) == 0 &&
                (text[prefix.size()] == '+' || text[prefix.size()] == '-')) {
                modifiers.insert(prefix);
                text.erase(0, prefix.size() + 1);
                more = true;
            }
        }
    }
    if (text == "RETURN")
        text = "ENTER";
    // The set holds each modifier once and in alphabetical order, which makes the result
    // independent of how the text was written: "Shift-Ctrl-R" and "Ctrl+Shift+R" both end as
    // "CTRL+SHIFT+R".
    std::string key;
    for (const std::string& modifier : modifiers)
        key += modifier + "+";
    return key + text;
}

// Spells the key the way a menu text would and passes it through KeyOfText, so that both sources
// end in the same form and can share one map.
std::string KeyOfFrameKey(const sw::ActionKey& frameKey)
{
    std::string text;
    if (frameKey.flags & wxACCEL_ALT)
        text += "Alt+";
    if (frameKey.flags & wxACCEL_CTRL)
        text += "Ctrl+";
    if (frameKey.flags & wxACCEL_SHIFT)
        text += "Shift+";
    const int code = frameKey.keyCode;
    // The function key codes are consecutive, so WXK_F5 lies 4 above WXK_F1 and gives "F5". The
    // keypad and Enter names below have to match the spelling used in the menu texts, or the same
    // key would count as two.
    if (code >= WXK_F1 && code <= WXK_F24)
        text += "F" + std::to_string(code - WXK_F1 + 1);
    else if (code == WXK_NUMPAD_DIVIDE)
        text += "Num /";
    else if (code == WXK_NUMPAD_MULTIPLY)
        text += "Num *";
    else if (code == WXK_NUMPAD_ADD)
        text += "Num +";
    else if (code == WXK_NUMPAD_SUBTRACT)
        text += "Num -";
    else if (code == WXK_RETURN)
        text += "Enter";
    else if (code > ' ' && code < 127)
        text += static_cast<char>(code);
    else
        text += "#" + std::to_string(code);
    return KeyOfText(text);
}

// A key the menus and the window's table send for two commands runs one of
// them at random as far as the user can tell; keys that mean another command
// in the Explorer are given by the Explorer menu's own items.
TEST(ActionTableTest, NoKeyIsBoundToTwoCommands)
{
    // The spelling helpers are checked first, because the search for clashes below is only as good
    // as they are: too strict and a clash goes unseen, too loose and different keys seem to clash.
    const struct {
        const char* text;
        sw::ActionKey frameKey;
    } same[] = {
        {"Shift-Ctrl-R", {wxACCEL_CTRL | wxACCEL_SHIFT, 'R'}},
        {"Ctrl+Shift+R", {wxACCEL_SHIFT | wxACCEL_CTRL, 'R'}},
        {"Num -", {wxACCEL_NORMAL, WXK_NUMPAD_SUBTRACT}},
        {"Ctrl-Alt-Enter", {wxACCEL_CTRL | wxACCEL_ALT, WXK_RETURN}},
        {"Shift+F5", {wxACCEL_SHIFT, WXK_F5}},
    };
    for (const auto& c : same)
        EXPECT_EQ(KeyOfText(c.text), KeyOfFrameKey(c.frameKey)) << c.text;
    EXPECT_NE(KeyOfText("Ctrl-R"), KeyOfText("Shift-Ctrl-R"));

    std::map<std::string, int> owners;
    // Canvas keys are plain key codes without modifiers and have a map of their own. The keypad
    // divide key sends 6008 both from the frame and from the canvas, and such a pairing is not
    // counted as a clash.
    std::map<int, int> canvasOwners;
    for (const sw::EditorAction& row : sw::EditorActions()) {
        // A set for each row, so that a command whose menu text and frame key name the same key
        // claims it once and does not clash with itself.
        std::set<std::string> keys;
        // Both a null and an empty accelerator mean that the row shows no key.
        if (row.accelerator && *row.accelerator)
            keys.insert(KeyOfText(row.accelerator));
        if (row.frameKey.keyCode != 0)
            keys.insert(KeyOfFrameKey(row.frameKey));
        for (const std::string& key : keys) {
            // emplace does not overwrite: on a clash it returns the entry already there, so the
            // message can name the first owner along with the present row.
            const auto [at, fresh] = owners.emplace(key, row.id);
            EXPECT_TRUE(fresh) << key << " is bound to " << at->second << " and " << row.id;
        }
        if (row.canvasKey != 0) {
            const auto [at, fresh] = canvasOwners.emplace(row.canvasKey, row.id);
            EXPECT_TRUE(fresh) << "canvas key " << row.canvasKey << " sends " << at->second << " and " << row.id;
        }
    }
    // at() throws when no row claims the key, which fails the test; operator[] would quietly
    // insert a 0 and compare with that.
    EXPECT_EQ(owners.at("CTRL+SHIFT+R"), sw::kCommandSnapToGrid);
    EXPECT_EQ(owners.at("CTRL+R"), sw::kCommandShowRecents);
}

TEST(ActionTableTest, MenuTextsJoinLabelAndAcceleratorAsTheMenusShowThem)
{
    const struct {
        int id;
        const char* label;
        const char* accelerator;
        const char* text;
    } cases[] = {
        {6029, nullptr, nullptr, "&Undo\tCtrl-Z"},
        {6096, nullptr, nullptr, "Icon Editor\tF4"},
        {6065, nullptr, nullptr, "Bring &Up\tCtrl-PageUp"},
        {6037, nullptr, nullptr, "R&ename"},
        {6037, nullptr, "Ctrl+Shift+R", "R&ename\tCtrl+Shift+R"},
        {6015, nullptr, nullptr, "Refresh"},
        {6015, nullptr, "Ctrl+R", "Refresh\tCtrl+R"},
        {6015, "&Refresh Folder", "", "&Refresh Folder"},
        {13021, "New Style from Selection...", nullptr, "New Style from Selection..."},
        {6016, nullptr, nullptr, "Open"},
        {6023, nullptr, nullptr, "Place && &Trace Bitmap..."},
    };
    // A null label or accelerator takes the row's own text, and a given one replaces it. A tab
    // joins the two only when there is a key to show: 6037 alone gives just its label, while the
    // same row with "Ctrl+Shift+R" gets the tab and the key. A doubled ampersand is how the
    // toolkit writes a literal one.
    for (const auto& c : cases)
        EXPECT_EQ(sw::ActionMenuText(*sw::FindAction(c.id), c.label, c.accelerator).utf8_string(), c.text) << c.id;
}

TEST(ActionTableTest, ThePaletteAndTheMenusNameOnlyRowsOfTheTable)
{
    std::vector<int> palette;
    for (const sw::PaletteSlot& slot : sw::ToolPaletteSlots())
        palette.push_back(slot.id);
    EXPECT_EQ(palette, (std::vector<int>{6001, 6002, 6003, 6004, 6005, 6006, 6007, 6132, 6008, -1, 6029, 6030, -1,
                                         6083, 6086, -1, 6091, 6092, 6093, 6094}));
    // Only the run from 6001 to 6008 is marked for checking. 6132 stands among those commands in
    // the palette but is not, and the -1 entries between the groups fall outside the range too.
    for (const sw::PaletteSlot& slot : sw::ToolPaletteSlots())
        EXPECT_EQ(slot.check, slot.id >= 6001 && slot.id <= 6008) << slot.id;

    // The menus are listed by hand, so a new ActionMenu value is not covered until it is added
    // here.
    for (const sw::ActionMenu menu :
         {sw::ActionMenu::File, sw::ActionMenu::Edit, sw::ActionMenu::Icon, sw::ActionMenu::Element,
          sw::ActionMenu::Path, sw::ActionMenu::View, sw::ActionMenu::Help, sw::ActionMenu::Explorer,
          sw::ActionMenu::Styles}) {
        // A begin adds one and an end takes one away, since a true comparison counts as 1. The
        // check inside the loop is needed besides the final one: an end followed by a begin goes
        // to -1 and back to 0, which the final check alone would accept.
        int depth = 0;
        for (const sw::MenuSlot& slot : sw::MenuSlots(menu)) {
            if (slot.kind == sw::MenuSlotKind::Item) {
                EXPECT_NE(sw::FindAction(slot.id), nullptr) << sw::MenuTitle(menu) << " " << slot.id;
            }
            depth += slot.kind == sw::MenuSlotKind::SubmenuBegin;
            depth -= slot.kind == sw::MenuSlotKind::SubmenuEnd;
            EXPECT_GE(depth, 0) << sw::MenuTitle(menu);
        }
        EXPECT_EQ(depth, 0) << sw::MenuTitle(menu) << ": a submenu left open";
    }
    // The ids are sorted in a local copy because only the set of batch commands matters here, not
    // the order in which the function lists them.
    std::vector<int> batch = sw::BatchCommandIds();
    std::sort(batch.begin(), batch.end());
    EXPECT_EQ(batch, (std::vector<int>{6135, 6136, 6137, 13009, 13010, 13011, 13012, 13013, 13014, 13015, 13016,
                                       13017, 13018, 13020, 13024}));
}

}  // namespace
