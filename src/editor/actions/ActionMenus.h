// The menus of the main window as ordered lists of action rows: which
// command stands where, with separators and submenus. The texts come from
// the rows; a slot names a text of its own only where one command reads
// differently in two menus.
#pragma once

#include <functional>
#include <vector>

class wxMenu;

namespace sw {

enum class ActionMenu { File, Edit, Icon, Element, Path, View, Help, Explorer, Styles };

enum class MenuSlotKind {
    Item,
    Separator,
    // Opens a submenu titled `text`; SubmenuEnd closes it.
    SubmenuBegin,
    SubmenuEnd,
    // A sprite command: `id` is the offset from SpriteCommandBase().
    SpriteItem,
    // Filled in by the window: the recent files, the Styles submenu, the
    // sorted batch commands.
    RecentFiles,
    Styles,
    Batch,
};

struct MenuSlot {
    MenuSlotKind kind = MenuSlotKind::Item;
    int id = 0;
    // Item: replaces the row's label; submenu: its title.
    const char* text = nullptr;
    // Item: replaces the row's accelerator ("" for none).
    const char* accelerator = nullptr;
};

const std::vector<MenuSlot>& MenuSlots(ActionMenu menu);
// The menu's title in the bar, untranslated ("&File").
const char* MenuTitle(ActionMenu menu);

// Builds the menu from its slots; the window fills in the slots only it
// can (`special` gets the menu being built and the slot).
using SpecialSlotBuilder = std::function<void(wxMenu* menu, const MenuSlot& slot)>;
wxMenu* BuildActionMenu(ActionMenu menu, const SpecialSlotBuilder& special = {});
// Appends the row of `id` as the slot describes it.
void AppendActionItem(wxMenu* menu, int id, const char* label = nullptr, const char* accelerator = nullptr);

// The batch commands in their English order.
const std::vector<int>& BatchCommandIds();

}  // namespace sw
