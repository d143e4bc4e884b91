#!/usr/bin/python3
"""One focus while a dialog opened from a tool bar's menu is up, on the bus
and on the screen.

Usage: check_menu_dialog_focus.py EDITOR PART, run under tests/gui-run.sh
--window-manager; PART is batch/0, batch/1 or batch/2 (a third each of the
Explorer bar's Batch Processing items; the first part also opens one from
the grid's own menu, Shift+F10) or editor (the items of the sprite bar's
More menu, the palette bar's and the style bar's menus that open a
window, on a sprite).
Runs itself again inside a private session bus, where a client listens to
the focus events of the whole application. Each row gives the bar the keys
with the asking tool marked, opens the tool's menu by Space and chooses the
item, and while the window it opens is up checks: no object of another
window is heard taking the focus, the bar names no button focused, and on
a screenshot no tool of the bar outside that window is drawn with the
keyboard's mark. The item is chosen through the bus; the window is closed
by Escape. Before the first row of a bar the same measure must find the
mark on the marked tool, so that it is known to see one. Screenshots go to
$SW_GUI_SHOTS. Exit 0 on success, 1 on a failed check, 77 when no display,
session bus, pyatspi or PIL is there.
"""

import re
import sys

# check_every_control puts the bridge's check modules on the path.
from check_every_control import (act, check, editor_on_bus, find, run_on_a_bus, screenshot, state,
                                 wait_until, xdotool)
from check_keyboard_cycle import EXPLORER_BAR, MARK_CONTRAST, MARK_SHARE, FocusEvents, marked_tool  # noqa: E402
from check_dialog_closing import (BATCH_ITEMS, click_menu_item, open_submenus, select_first_icon,  # noqa: E402
                                  showing_windows)
from check_closing_focus import ask_from_bar, new_window  # noqa: E402
from check_text_contrast import place, ratio  # noqa: E402
from bus_nodes import children  # noqa: E402

CANVAS = re.compile(r"Canvas: .+")
SPRITE_BAR = "Sprite tools"
SPRITE_MORE = "More..."
# The sprite menu's items that open a window of their own.
SPRITE_ITEMS = ["New Icon...", "Import SVG Files...", "Rename Icon...", "Change SVG ID...", "Export Icons...",
                "Shared Resources...", "Sprite Properties..."]
GRID = "Icon thumbnails"
PALETTE_BAR = "Palette tools"
PALETTE_MENU = "Palette Menu"
# The palette menu's items that open a window while no palette is chosen.
PALETTE_ITEMS = ["Add Palette", "Load Palette..."]
STYLE_BAR = "Style tools"
STYLE_MENU = "Style Library Menu"
# The library menu's items that open a window, a saved style chosen.
STYLE_ITEMS = ["Edit Style...", "Rename Style...", "New Library...", "Import Library..."]
BATCH_PARTS = 3
# The part's own prefix on its screenshots: the entries run side by side
# into one folder.
SHOTS = ["menu_dialog_focus"]


def rows(part):
    """(what, page, bar, asking tool, menu item) of the part."""
    if part == "editor":
        return [("the sprite bar's " + item, "editor", SPRITE_BAR, SPRITE_MORE, item) for item in SPRITE_ITEMS] + \
            [("the palette bar's " + item, "editor", PALETTE_BAR, PALETTE_MENU, item) for item in PALETTE_ITEMS] + \
            [("the style bar's " + item, "editor", STYLE_BAR, STYLE_MENU, item) for item in STYLE_ITEMS]
    index = int(part.split("/")[1])
    table = [("Batch Processing's " + item, "explorer", EXPLORER_BAR, "Batch Processing", item)
             for i, item in enumerate(BATCH_ITEMS) if i % BATCH_PARTS == index]
    if index == 0:
        # The grid's own menu, whose commands run inside its call too.
        table.append(("the grid's menu's Optimize SVG Files...", "explorer", GRID, None,
                      ("Batch Processing", "Optimize SVG Files...")))
    return table


class WindowFocusEvents(FocusEvents):
    """FocusEvents that also keep the top-level window of each event's
    source and its role and name: (type, detail, role, name, window,
    title)."""

    def hear(self, event):
        try:
            source = event.source
            role, name = source.getRoleName(), source.name or ""
        except Exception:  # noqa: BLE001 - a source that went away before it was read
            self.heard.append((event.type, event.detail1, "", "", None, ""))
            return
        window = top_window(source)
        try:
            title = "%s %s" % (window.getRoleName(), window.name or "")
        except Exception:  # noqa: BLE001 - a window that went away before it was read
            title = ""
        self.heard.append((event.type, event.detail1, role, name, window, title))


def showing_menus(app):
    """The application's windows that hold a pop-up menu."""
    found = []
    try:
        for window in children(app):
            if window is not None and (window.getRoleName() == "menu" or window.getRoleName() == "window" and any(
                    child is not None and child.getRoleName() == "menu" for child in children(window))):
                found.append(window)
    except Exception:  # noqa: BLE001 - a window that went while it was read
        pass
    return found


def top_window(node):
    """The window of the application that holds `node`."""
    try:
        for _ in range(80):
            parent = node.parent
            if parent is None or parent.getRoleName() == "application":
                return node
            node = parent
    except Exception:  # noqa: BLE001 - it went while it was read
        return None
    return node


def ring_share(image, box, inset):
    """Colour -> count of the one-pixel ring `inset` pixels inside the box
    on the screenshot."""
    x, y, w, h = box
    counts = {}
    if w <= 2 * inset + 1 or h <= 2 * inset + 1:
        return counts
    pixels = image.load()
    width, height = image.size
    spots = [(i, y + inset) for i in range(x + inset, x + w - inset)] + \
            [(i, y + h - 1 - inset) for i in range(x + inset, x + w - inset)] + \
            [(x + inset, j) for j in range(y + inset + 1, y + h - 1 - inset)] + \
            [(x + w - 1 - inset, j) for j in range(y + inset + 1, y + h - 1 - inset)]
    for spot in spots:
        if 0 <= spot[0] < width and 0 <= spot[1] < height:
            colour = pixels[spot]
            counts[colour] = counts.get(colour, 0) + 1
    return counts


def keyboard_mark(image, box):
    """The share of the ring one pixel inside a tool's box that stands out
    by MARK_CONTRAST from what fills the ring inside it: the dotted mark of
    the tool the keys are on fills MARK_SHARE of it or more."""
    marks, inside = ring_share(image, box, 1), ring_share(image, box, 2)
    if not marks or not inside:
        return 0.0
    ground = max(inside, key=inside.get)
    standing = sum(n for colour, n in marks.items() if ratio(colour, ground) >= MARK_CONTRAST)
    return standing / sum(marks.values())


def load(shot):
    from PIL import Image
    with Image.open(shot) as image:
        return image.convert("RGB")


def overlaps(box, other):
    x, y, w, h = box
    ox, oy, ow, oh = other
    return x < ox + ow and ox < x + w and y < oy + oh and oy < y + h


def tool_boxes(pyatspi, bar):
    """(name, box) of each tool of the bar that shows."""
    found = []
    for node in children(bar):
        try:
            if node is not None and state(pyatspi, node, pyatspi.STATE_SHOWING):
                found.append((node.name or "", place(pyatspi, node)))
        except Exception:  # noqa: BLE001 - a tool that went while it was read
            continue
    return found


def marked_tools_drawn(pyatspi, bar, shot, covered):
    """The tools of the bar drawn with the keyboard's mark on the
    screenshot, leaving out those the window `covered` lies over."""
    image = load(shot)
    return [(name, round(keyboard_mark(image, box), 2)) for name, box in tool_boxes(pyatspi, bar)
            if not overlaps(box, covered) and keyboard_mark(image, box) >= MARK_SHARE]


def check_mark_is_seen(pyatspi, bar, tool, what):
    """While the bar holds the keys the measure finds the mark on `tool`
    (the bar repaints a moment after the bus heard it)."""
    node = next((n for n in children(bar) if n is not None and n.name == tool), None)
    check(node is not None, "%s: the bar has %s" % (what, tool))
    if node is None:
        return
    last = [0.0]

    def shown():
        shot = screenshot(SHOTS[0] + "_mark_" + re.sub(r"[^a-z0-9]+", "_", tool.lower()).strip("_"))
        last[0] = keyboard_mark(load(shot), place(pyatspi, node))
        return last[0] >= MARK_SHARE
    check(wait_until(shown, 10), "%s: the bar draws its mark on %s while it holds the keys (%.2f of the ring)"
          % (what, tool, last[0]))


def ask_from_grid(pyatspi, frame):
    """The Explorer's grid holds the keys, on its selected icon."""
    grid = find(pyatspi, frame, "list", GRID)
    check(grid is not None, "the grid %s is on the bus" % GRID)
    if grid is None:
        return False
    grid.queryComponent().grabFocus()
    return wait_until(lambda: marked_tool(pyatspi, grid) is not None, 10)


def open_grid_menu_item(pyatspi, app, frame, path):
    """The grid's menu opened by Shift+F10, the submenu of the path opened
    (the pointer resting on it, as the toolkit opens one) and its item
    chosen through the bus."""
    xdotool("key", "--clearmodifiers", "shift+F10")
    open_submenus(pyatspi, app, path[:-1])
    click_menu_item(pyatspi, app, path[-1], frame)
    # Back off the window, where the pointer would draw a tile hot.
    xdotool("mousemove", "1", "1000")


def show_saved_styles(pyatspi, frame):
    """The Styles page of the pane shows, a saved style selected (the
    library menu's style items act on it)."""
    tab = find(pyatspi, frame, "page tab", "Styles")
    check(tab is not None, "the Styles tab is on the bus")
    if tab is None:
        return
    act(tab, "select")
    gallery = []
    check(wait_until(lambda: bool(gallery.__setitem__(slice(None), [find(pyatspi, frame, "list", "Saved styles")])
                                  or (gallery[0] is not None and gallery[0].childCount > 0)), 10),
          "the Styles page shows its saved styles")
    if gallery and gallery[0] is not None and gallery[0].childCount > 0:
        gallery[0].querySelection().selectChild(0)
        check(wait_until(lambda: state(pyatspi, gallery[0][0], pyatspi.STATE_SELECTED), 10), "a style is selected")


# What a bar's rows need shown first.
PREPARE = {STYLE_BAR: show_saved_styles}


def run_rows(pyatspi, app, frame, events, table):
    print("%d rows" % len(table), flush=True)
    seen_bars = set()
    for what, page, bar_name, tool, item in table:
        grid = bar_name == GRID
        if bar_name not in seen_bars and bar_name in PREPARE:
            PREPARE[bar_name](pyatspi, frame)
        asker = ask_from_grid if grid else ask_from_bar(tool, bar_name)
        if not asker(pyatspi, frame):
            check(False, "%s: %s takes the keys" % (what, bar_name))
            continue
        bar = find(pyatspi, frame, "list" if grid else "tool bar", bar_name)
        if not grid and bar_name not in seen_bars:
            check_mark_is_seen(pyatspi, bar, tool, what)
            seen_bars.add(bar_name)
        before = showing_windows(pyatspi, app, frame)
        mark = events.mark()
        if grid:
            open_grid_menu_item(pyatspi, app, frame, item)
        else:
            xdotool("key", "--clearmodifiers", "space")
            click_menu_item(pyatspi, app, item, frame)
        shown = [None, ""]

        def in_window(own):
            return any(kind == "object:state-changed:focused" and detail == 1 and heard_in == own
                       for kind, detail, role, name, window, heard_in in events.since(mark))

        def up():
            # The item's window: the pop-up menu's own (named after the
            # control that asked) may still show as it comes up, and a
            # window the command shows on its way (a check of the files
            # under way) may come and go before it: the window is the one
            # active whose control is heard taking the keys.
            window = new_window(pyatspi, app, frame, before + showing_menus(app))
            try:
                if window is None or not state(pyatspi, window, pyatspi.STATE_ACTIVE):
                    return False
                # A window is known by its role and name: the client may
                # hand out another wrapper of the same object for an
                # event's source.
                own = "%s %s" % (window.getRoleName(), window.name or "")
            except Exception:  # noqa: BLE001 - it went while it was read
                return False
            if not in_window(own):
                return False
            shown[:] = [window, own]
            return True
        check(wait_until(up, 15), "%s: its window opens, is active and a control of it is heard taking the keys: %s"
              % (what, [event[:4] + event[5:] for event in events.since(mark)]))
        if shown[0] is None:
            xdotool("key", "--clearmodifiers", "Escape")
            continue
        dialog, own = shown
        title = dialog.name or ""
        # From the window's first event on, while it is up.
        heard = events.since(mark)
        start = next((i for i, event in enumerate(heard) if event[5] == own), len(heard))
        shot_name = SHOTS[0] + "_" + re.sub(r"[^a-z0-9]+", "_", what.lower()).strip("_")
        shot = screenshot(shot_name)
        covered = place(pyatspi, dialog)
        check(marked_tool(pyatspi, bar) is None, "%s: %s names no item focused while its window is up: %s"
              % (what, bar_name, marked_tool(pyatspi, bar)))
        if not grid:
            # The bar drops its mark when it next paints, which a loaded
            # machine may do after the dialog's first focus is heard.
            drawn = []
            shot_now = [shot]

            def unmarked():
                shot_now[0] = screenshot(shot_name)
                drawn[:] = marked_tools_drawn(pyatspi, bar, shot_now[0], covered)
                return not drawn
            wait_until(unmarked, 10)
            check(not drawn, "%s: no tool of %s outside its window is drawn with the keyboard's mark: %s (%s)"
                  % (what, bar_name, drawn, shot_now[0]))
        # What was heard from the window's first event up to the closing
        # key, less the window's own.
        closing = events.mark()
        during = events.heard[mark + start:closing]
        xdotool("key", "--clearmodifiers", "Escape")
        check(wait_until(lambda: not new_window(pyatspi, app, frame, before), 15), "%s: Escape closes it" % what)
        elsewhere = [event[:4] + event[5:] for event in during
                     if event[0] == "object:state-changed:focused" and event[1] == 1 and event[5] != own]
        check(not elsewhere, "%s: no object of another window takes the focus while it is up: %s"
              % (what, elsewhere))
        print("%s: %d focus events while it was up, its window %s" %
              (what, sum(1 for event in during if event[0] == "object:state-changed:focused"),
               title), flush=True)


def run_editor(pyatspi, program, part):
    SHOTS[0] = "menu_dialog_focus_" + part.replace("/", "_")
    events = WindowFocusEvents(pyatspi)
    with editor_on_bus(pyatspi, program, "sw-menu-dialog-focus-", 3, keep_errors=True) as run:
        if run is None:
            return
        editor, bridge, app, frame, icons = run.editor, run.bridge, run.app, run.frame, run.icons
        # The pointer rests off the bars: a tool under it is drawn hot.
        xdotool("mousemove", "--sync", "1", "1000")
        check(wait_until(lambda: "result" in bridge.call("document_open", {"path": icons[-1]}), 30),
              "an icon opens")
        if part == "editor":
            made = bridge.ok("sprite_create", {"paths": icons[:2], "name": "Strip", "force": True})
            check(made.get("entry_count") == 2, "a sprite of 2 icons opens: %s" % made)
            check(wait_until(lambda: find(pyatspi, frame, "tool bar", SPRITE_BAR) is not None, 20),
                  "the sprite's bar is on the bus")
            page = "editor"
        else:
            run.open_folder()
            page = "explorer"
        if bridge.ok("app_get_workspace").get("workspace", "").lower() != page:
            bridge.ok("app_set_workspace", {"workspace": page})
        check(wait_until(lambda: bridge.ok("app_get_workspace").get("workspace", "").lower() == page, 10),
              "the %s page shows" % page)
        run.activate()
        if page == "explorer":
            # A batch works on the selection.
            select_first_icon(pyatspi, frame)
        run_rows(pyatspi, app, frame, events, rows(part))
        alive = editor.poll() is None and "result" in bridge.call("app_ping", {})
        check(alive, "the editor lives on after the dialogs")


def main():
    parts = ["batch/%d" % i for i in range(BATCH_PARTS)] + ["editor"]
    if len(sys.argv) == 3 and sys.argv[2] not in parts:
        print(__doc__)
        return 2
    try:
        import PIL  # noqa: F401
    except ImportError:
        print("PIL is not installed")
        return 77
    return run_on_a_bus(__file__, __doc__, 2, lambda pyatspi: run_editor(pyatspi, sys.argv[1], sys.argv[2]))


if __name__ == "__main__":
    sys.exit(main())
