#!/usr/bin/python3
"""Walks the editor's colour picker, gradient editor and style editor and one
batch dialog of the Icon Explorer as a screen reader does.

Usage: check_every_dialog.py EDITOR, run under tests/gui-run.sh
--window-manager. Runs itself again inside a private session bus, on which
the accessibility bus starts. Each dialog is opened through AT-SPI actions
alone (a button's press, a menu item's click, a tile's selection); in each,
no showing control goes without a name, and a table of controls is found by
role and name. Then works controls through the bus: the hue slider takes a
value, the preview's press goes back to the start colour, a recent colour's
swatch is named by its colour and its press takes it, Fill Color says the
colour it took, a gradient stop's
name tells its colour and place; each page of the style editor has its
controls labelled by the labels beside them; Preferences opens by its key
and closes by Escape. All the while a client listens to caret moves and
focus gains as a magnifier does, asking each event's object for its place
(the caret's character, the focused control) at once: every place is on the
screen, or none (an empty rectangle at the origin), never off the screen or
-1. Screenshots go to $SW_GUI_SHOTS. Exit 0 on
success, 1 on a failed check, 77 when no display, session bus or pyatspi is
there.
"""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "dispatch"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "server"))
from check_bridge import check, wait_until  # noqa: E402
from check_tools import screenshot  # noqa: E402
from check_every_control import (act, run_on_a_bus, check_all_named, check_number_range, check_table,  # noqa: E402
                                 editor_on_bus, find, state, labelled_by, xdotool)
from check_dialog_labels import label_faults  # noqa: E402
from bus_nodes import child_names, children  # noqa: E402

HEX = r"#[0-9A-F]{6}"
PICKER_TABLE = [
    ("slider", "Hue"), ("slider", "Saturation and brightness"),
    ("push button", re.compile(r"New color %s, start color %s" % (HEX, HEX))),
    ("spin button", "Hue"), ("spin button", "Brightness"), ("spin button", "Blue"), ("spin button", "Black"), ("text", "HTML"),
    ("push button", "OK"), ("push button", "Cancel"),
]
GRADIENT_TABLE = [
    ("list", "Gradient stops"), ("push button", re.compile(r"Stop 1: %s at 0%%" % HEX)),
    ("push button", re.compile(r"Stop 2: %s at 100%%" % HEX)), ("spin button", "Angle in degrees"),
    ("radio button", "Linear"), ("radio button", "Radial"),
]
STYLE_TABLE = [
    ("text", "Style name"), ("canvas", "Style preview"), ("page tab list", "Style categories"), ("page tab", "General"), ("page tab", "Stroke geometry"),
]
STROKES_TABLE = [
    ("push button", re.compile(r"Stroke color: %s" % HEX)),
]

class Places:
    """The places a magnifier is told to follow: for every caret move and
    focus gain, (event, role, name, x, y, width, height) of its object, the
    caret's character or the control, in screen coordinates, asked as the
    event is heard. Register before the program starts; the client's loop
    is turned while the walk waits, since that is when the events arrive."""

    TYPES = ("object:text-caret-moved", "object:state-changed:focused")

    def __init__(self, pyatspi):
        from gi.repository import GLib
        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.heard = []
        found = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True,
                               timeout=30).stdout.split()
        self.screen = (int(found[0]), int(found[1])) if len(found) == 2 else None
        pyatspi.Registry.registerEventListener(self.hear, *self.TYPES)

    def hear(self, event):
        try:
            source = event.source
            role, name = source.getRoleName(), source.name or ""
            if event.type.startswith("object:text-caret-moved"):
                place = source.queryText().getCharacterExtents(max(event.detail1, 0), self.pyatspi.DESKTOP_COORDS)
            elif event.detail1 == 1:
                place = source.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
            else:
                return
            self.heard.append((event.type, role, name) + tuple(int(v) for v in tuple(place)[:4]))
        except Exception:  # noqa: BLE001 - an object that went before it was asked: it is followed nowhere
            pass

    def turn(self):
        while self.context.iteration(False):
            pass

    def faults(self):
        """The places heard that are neither on the screen nor none."""
        self.turn()
        width, height = self.screen or (1 << 30, 1 << 30)
        return [heard for heard in self.heard if heard[3:] != (0, 0, 0, 0) and not (
            heard[3] >= 0 and heard[4] >= 0 and heard[5] >= 0 and heard[6] >= 0 and
            heard[3] + heard[5] <= width and heard[4] + heard[6] <= height)]


PLACES = None


def turn_places():
    if PLACES is not None:
        PLACES.turn()


# The fill swatch says its paint after its caption.
FILL_BUTTON = re.compile(r"Fill Color: (#[0-9A-F]{6}|none|gradient|currentColor)")


def wait_dialog(pyatspi, app, frame, what, title=None):
    """The showing dialog of the program other than its main window (of
    that title when one is given), or None."""
    found = []

    def shown():
        turn_places()
        for window in children(app):
            try:
                if window is not None and window != frame and window.getRoleName() in ("dialog", "frame") and \
                        state(pyatspi, window, pyatspi.STATE_SHOWING):
                    found[:] = [window]
                    return True
            except Exception:
                continue
        return False
    def windows():
        try:
            return [(window.getRoleName(), window.name) for window in children(app)]
        except Exception as error:
            return str(error)
    check(wait_until(shown, 15), "the %s opens: %s" % (what, windows()))
    if found and title is not None:
        check(found[0].name == title, "the %s is titled %s: %r" % (what, title, found[0].name))
    return found[0] if found else None


def menu_item(pyatspi, app, name, skip=None):
    """A menu item of that name anywhere in the program but in the window
    `skip`, shown or not (the items of a closed submenu are not showing)."""
    level = [window for window in children(app) if window != skip]
    while level:
        following = []
        for node in level:
            try:
                role = node.getRoleName()
                if role in ("menu item", "check menu item", "radio menu item") and node.name == name:
                    return node
                # Menus hold menus and items; the rest of a window holds none.
                if role in ("menu", "menu bar", "window", "frame", "popup menu", "panel",
                                           "filler"):
                    following.extend(children(node))
            except Exception:
                continue
        level = [n for n in following if n is not None]
    return None


def click_menu_item(pyatspi, app, name, skip=None):
    found = []

    def there():
        found[:] = [menu_item(pyatspi, app, name, skip)]
        return found[0] is not None
    check(wait_until(there, 10), "the menu item %s is on the bus" % name)
    if found and found[0] is not None:
        act(found[0], "click")


def close_dialog(pyatspi, dialog, button):
    node = find(pyatspi, dialog, "push button", button)
    check(node is not None, "%s has %s" % (dialog.name, button))
    if node is None:
        return
    name = dialog.name
    turn_places()
    act(node, "click")
    # A closed dialog's object is gone from the bus or no longer showing.
    check(wait_until(lambda: turn_places() or not state(pyatspi, dialog, pyatspi.STATE_SHOWING), 10),
          "%s closes" % name)


def value_of(node):
    try:
        return node.queryValue().currentValue
    except Exception:
        return None


def check_colour_picker(pyatspi, app, frame):
    fill = find(pyatspi, frame, "push button", FILL_BUTTON)
    check(fill is not None, "the editor has Fill Color")
    if fill is None:
        return
    act(fill, "click")
    click_menu_item(pyatspi, app, "Choose Color...")
    dialog = wait_dialog(pyatspi, app, frame, "colour picker", "Choose Fill Color")
    if dialog is None:
        return
    check(wait_until(lambda: find(pyatspi, dialog, "slider", "Hue") is not None, 10), "the picker's controls show")
    check_all_named(pyatspi, dialog, "the colour picker")
    check_table(pyatspi, dialog, "the colour picker", PICKER_TABLE)
    field = find(pyatspi, dialog, "spin button", "Hue")
    check(field is not None and "H:" in labelled_by(pyatspi, field), "the Hue field is labelled by H:")
    check_number_range(field, "Hue")
    screenshot("every_dialog_picker")
    hue = find(pyatspi, dialog, "slider", "Hue")
    preview = find(pyatspi, dialog, "push button", re.compile(r"New color .*"))
    if hue is None or preview is None:
        close_dialog(pyatspi, dialog, "Cancel")
        return
    start = preview.name
    check(value_of(hue) is not None and 0 <= value_of(hue) <= 359, "the hue slider has a value: %s" % value_of(hue))
    value = hue.queryValue()
    check(value.minimumValue == 0 and value.maximumValue == 359, "the hue runs from 0 to 359")
    check_picker_keys(pyatspi, dialog, hue, field)
    # Full saturation and brightness first, so that a hue shows in the colour.
    box = find(pyatspi, dialog, "slider", "Saturation and brightness")
    box.queryValue().currentValue = 100
    check(wait_until(lambda: value_of(box) == 100, 10), "the square takes a saturation on the bus")
    hue.queryValue().currentValue = 120
    check(wait_until(lambda: value_of(hue) == 120 and field.queryText().getText(0, -1) == "120", 10),
          "the hue set on the bus is the picker's: %s, field %r" % (value_of(hue), field.queryText().getText(0, -1)))
    check(wait_until(lambda: preview.name != start, 10), "the preview tells the new colour: %s" % preview.name)
    screenshot("every_dialog_picker_hue")
    act(preview, "restore start color")
    check(wait_until(lambda: preview.name == start, 10), "the preview's action goes back to the start colour: %s" %
          preview.name)
    # Green taken with OK is a recent colour, a swatch of the next picker.
    box.queryValue().currentValue = 100
    check(wait_until(lambda: value_of(box) == 100, 10), "the square takes a saturation again")
    hue.queryValue().currentValue = 120
    check(wait_until(lambda: preview.name.startswith("New color #00FF00,"), 10),
          "the hue makes the colour green: %s" % preview.name)
    close_dialog(pyatspi, dialog, "OK")
    check(wait_until(lambda: fill.name == "Fill Color: #00FF00", 10), "Fill Color says the green it took: %s" %
          fill.name)
    act(fill, "click")
    click_menu_item(pyatspi, app, "Choose Color...")
    dialog = wait_dialog(pyatspi, app, frame, "colour picker again", "Choose Fill Color")
    if dialog is None:
        return
    check(wait_until(lambda: find(pyatspi, dialog, "push button", "#00FF00") is not None, 10),
          "the recent green is a swatch named by its colour")
    swatch = find(pyatspi, dialog, "push button", "#00FF00")
    hue = find(pyatspi, dialog, "slider", "Hue")
    preview = find(pyatspi, dialog, "push button", re.compile(r"New color .*"))
    if swatch is not None and hue is not None and preview is not None:
        hue.queryValue().currentValue = 240
        check(wait_until(lambda: preview.name.startswith("New color #0000FF,"), 10),
              "the hue makes the colour blue: %s" % preview.name)
        act(swatch, "press")
        check(wait_until(lambda: preview.name.startswith("New color #00FF00,"), 10),
              "the swatch's press takes its colour: %s" % preview.name)
        screenshot("every_dialog_picker_swatch")
    close_dialog(pyatspi, dialog, "Cancel")


def check_picker_keys(pyatspi, dialog, hue, field):
    """The focused hue strip and square answer the arrow keys, with their
    focus state on the bus and the fields following."""
    box = find(pyatspi, dialog, "slider", "Saturation and brightness")
    # The keys go to the active window: the picker is made so, as a click on
    # it would.
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Choose Fill Color$"],
                           capture_output=True, text=True, timeout=30).stdout.split()
    if found:
        xdotool("windowactivate", "--sync", found[-1])
    start = int(value_of(hue))
    hue.queryComponent().grabFocus()
    check(wait_until(lambda: state(pyatspi, hue, pyatspi.STATE_FOCUSED), 10), "the hue strip takes the focus")
    screenshot("every_dialog_picker_hue_focus")
    for key, step in (("Up", 1), ("Page_Up", 10), ("Down", -1), ("Page_Down", -10)):
        wanted = min(max(start + step, 0), 359)
        xdotool("key", key)
        check(wait_until(lambda: value_of(hue) == wanted and field.queryText().getText(0, -1) == str(wanted), 10),
              "%s moves the hue to %d, the field too: %s, %r" % (key, wanted, value_of(hue),
                                                                 field.queryText().getText(0, -1)))
        start = wanted
    if box is None:
        return
    box.queryComponent().grabFocus()
    check(wait_until(lambda: state(pyatspi, box, pyatspi.STATE_FOCUSED), 10), "the square takes the focus")
    saturation = int(value_of(box))
    for key, step in (("Right", 1), ("Left", -1)):
        wanted = min(max(saturation + step, 0), 100)
        xdotool("key", key)
        check(wait_until(lambda: value_of(box) == wanted, 10), "%s moves the saturation to %d: %s" %
              (key, wanted, value_of(box)))
        saturation = wanted
    screenshot("every_dialog_picker_square_focus")


def check_gradient_editor(pyatspi, app, frame):
    fill = find(pyatspi, frame, "push button", FILL_BUTTON)
    if fill is None:
        return
    act(fill, "click")
    click_menu_item(pyatspi, app, "Set Gradient...")
    dialog = wait_dialog(pyatspi, app, frame, "gradient editor", "Set Fill Gradient")
    if dialog is None:
        return
    check(wait_until(lambda: find(pyatspi, dialog, "list", "Gradient stops") is not None, 10),
          "the gradient editor's controls show")
    check_all_named(pyatspi, dialog, "the gradient editor")
    check_table(pyatspi, dialog, "the gradient editor", GRADIENT_TABLE)
    stops = find(pyatspi, dialog, "list", "Gradient stops")
    if stops is not None:
        check(stops.childCount >= 2, "the stop bar lists its stops: %d" % stops.childCount)
        first = stops[0]
        names = [first.queryAction().getName(i) for i in range(first.queryAction().nActions)]
        check("change color" in names, "a stop's colour is changed by its action: %s" % names)
    screenshot("every_dialog_gradient")
    close_dialog(pyatspi, dialog, "Cancel")


def check_style_editor(pyatspi, app, frame):
    tab = find(pyatspi, frame, "page tab", "Styles")
    if tab is None:
        check(False, "the Styles tab is on the bus")
        return
    act(tab, "select")
    check(wait_until(lambda: find(pyatspi, frame, "list", "Saved styles") is not None, 10), "the Styles page shows")
    gallery = find(pyatspi, frame, "list", "Saved styles")
    if gallery is None or gallery.childCount == 0:
        check(False, "the style gallery has tiles")
        return
    tile = gallery[0]
    gallery.querySelection().selectChild(0)
    check(wait_until(lambda: state(pyatspi, tile, pyatspi.STATE_SELECTED), 10), "a style is selected by its action")
    menu = find(pyatspi, frame, "push button", "Style Library Menu")
    check(menu is not None, "the Styles page has its library menu button")
    if menu is None:
        return
    act(menu, "press")
    click_menu_item(pyatspi, app, "Edit Style...")
    dialog = wait_dialog(pyatspi, app, frame, "style editor", "Edit Style")
    if dialog is None:
        return
    check(wait_until(lambda: find(pyatspi, dialog, "canvas", "Style preview") is not None, 10),
          "the style editor's controls show")
    check_all_named(pyatspi, dialog, "the style editor")
    check_table(pyatspi, dialog, "the style editor", STYLE_TABLE)
    screenshot("every_dialog_style")
    # Every page of the editor: its fields named, its numbers labelled.
    tabs = []
    for node in [dialog]:
        tabs = [t for t in _all(pyatspi, node) if t.getRoleName() == "page tab"]
    for page in tabs:
        act(page, "select")
        check(wait_until(lambda: state(pyatspi, page, pyatspi.STATE_SELECTED), 10),
              "the style editor's %s page is selected" % page.name.strip())
        check_all_named(pyatspi, dialog, "the style editor's %s page" % page.name.strip())
        faults = label_faults(pyatspi, dialog)
        check(not faults, "the style editor's %s page: every control is labelled by the label beside it: %s" %
              (page.name.strip(), faults))
    close_dialog(pyatspi, dialog, "Cancel")


def _all(pyatspi, root):
    from check_every_control import walk
    return [node for node, _, _, _ in walk(pyatspi, root)]


def check_batch_dialog(pyatspi, app, frame, bridge, folder):
    opened = bridge.ok("explorer_open_folder", {"path": folder})
    check(opened.get("status") == "accepted", "the folder opens: %s" % opened)

    def listed():
        now = bridge.ok("explorer_get_state")
        return now.get("active_folder") == folder and now.get("refresh", {}).get("state") == "completed"
    check(wait_until(listed, 30), "the folder's listing completes")
    grid = []
    check(wait_until(lambda: bool(grid.__setitem__(slice(None), [find(pyatspi, frame, "list", "Icon thumbnails")])
                                  or grid[0] is not None and grid[0].childCount > 0), 10),
          "the Explorer's grid shows its icons")
    if not grid or grid[0] is None:
        return
    names = child_names(grid[0])
    first = next((i for i, n in enumerate(names) if n.startswith("icon-")), None)
    check(first is not None, "the grid lists the icons: %s" % names[:5])
    if first is None:
        return
    grid[0].querySelection().selectChild(first)
    check(wait_until(lambda: len(bridge.ok("explorer_get_state").get("selection", {}).get("paths", [])) == 1 or
                     state(pyatspi, grid[0][first], pyatspi.STATE_SELECTED), 10), "an icon is selected on the bus")
    batch = find(pyatspi, frame, "push button", "Batch Processing")
    check(batch is not None, "the Explorer has Batch Processing")
    if batch is None:
        return
    act(batch, "press")
    click_menu_item(pyatspi, app, "Change Line Stroke...", frame)
    dialog = wait_dialog(pyatspi, app, frame, "Change Line Stroke dialog")
    if dialog is None:
        return
    check(wait_until(lambda: find(pyatspi, dialog, "push button", re.compile(r"Stroke color: .*")) is not None, 10),
          "the dialog's controls show")
    check_all_named(pyatspi, dialog, "the %s dialog" % dialog.name)
    check_table(pyatspi, dialog, "the %s dialog" % dialog.name, STROKES_TABLE)
    screenshot("every_dialog_batch")
    close_dialog(pyatspi, dialog, "Cancel")


# An icon with things to clean up: metadata, an empty group, a gradient
# nothing uses and a hidden shape.
MESSY_ICON = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><metadata>made by hand</metadata>'
              '<defs><linearGradient id="unused"><stop offset="0" stop-color="red"/></linearGradient></defs>'
              '<g></g><rect x="2" y="2" width="4" height="4" display="none"/>'
              '<circle cx="12" cy="12" r="8" fill="#336699"/></svg>\n')


def check_analyze_dialog(pyatspi, app, frame, bridge, path):
    """Icon > Analyze/Clean Up Icon... is a dialog whose list of findings
    holds one item per row, named by the row's cells, and takes a
    selection from a client."""
    check(wait_until(lambda: "result" in bridge.call("document_open", {"path": path}), 30), "the messy icon opens")
    click_menu_item(pyatspi, app, "Analyze/Clean Up Icon...", skip=None)
    dialog = wait_dialog(pyatspi, app, frame, "Analyze/Clean Up dialog")
    if dialog is None:
        return
    check(dialog.getRoleName() == "dialog", "the Analyze/Clean Up window is a dialog: %s" % dialog.getRoleName())
    found = []

    def rows_listed():
        for node in _all(pyatspi, dialog):
            if node.getRoleName() == "list" and node.childCount > 0:
                found[:] = [node]
                return True
        return False
    check(wait_until(rows_listed, 15), "the findings list holds its rows on the bus: %s" %
          [(node.getRoleName(), node.name, node.childCount) for node in _all(pyatspi, dialog)])
    if found:
        rows = found[0]
        names = [row.name or "" for row in children(rows)]
        roles = {row.getRoleName() for row in children(rows)}
        print("Analyze/Clean Up rows: %s" % names)
        check(roles == {"list item"} and all(", " in name for name in names),
              "every row is a list item named by its cells: %s %s" % (roles, names))
        last = rows.childCount - 1
        rows.querySelection().selectChild(last)
        check(wait_until(lambda: state(pyatspi, rows[last], pyatspi.STATE_SELECTED), 10),
              "a client's selection of the last row shows on the bus")
        check(rows.querySelection().nSelectedChildren == 1, "one row is selected")
    screenshot("every_dialog_analyze")
    xdotool("key", "--clearmodifiers", "Escape")
    check(wait_until(lambda: not state(pyatspi, dialog, pyatspi.STATE_SHOWING), 10), "Escape closes the dialog")


def check_preferences(pyatspi, app, frame):
    """Preferences, whose pages not shown hold number fields that take
    their values (and move their carets) while the dialog is built."""
    xdotool("search", "--sync", "--onlyvisible", "--name", "Shapewright", "windowactivate", "--sync")
    xdotool("key", "--clearmodifiers", "F2")
    dialog = wait_dialog(pyatspi, app, frame, "Preferences dialog")
    if dialog is None:
        return
    check(wait_until(lambda: turn_places() or find(pyatspi, dialog, "page tab list", "Preference pages") is not None,
                     10), "the Preferences' pages show")
    screenshot("every_dialog_preferences")
    turn_places()
    xdotool("key", "--clearmodifiers", "Escape")
    check(wait_until(lambda: turn_places() or not state(pyatspi, dialog, pyatspi.STATE_SHOWING), 10),
          "Escape closes Preferences")


def run_editor(pyatspi, program):
    global PLACES
    PLACES = Places(pyatspi)
    with editor_on_bus(pyatspi, program, "sw-dialogs-", 3) as run:
        if run is None:
            return
        scratch, bridge, app, frame, folder, icons = run.scratch, run.bridge, run.app, run.frame, run.folder, run.icons
        check(wait_until(lambda: "result" in bridge.call("document_open", {"path": icons[0]}), 30),
              "the first icon opens")
        check(wait_until(lambda: find(pyatspi, frame, "push button", FILL_BUTTON) is not None, 20),
              "the editor's control bar is on the bus")
        check_preferences(pyatspi, app, frame)
        check_colour_picker(pyatspi, app, frame)
        check_gradient_editor(pyatspi, app, frame)
        check_style_editor(pyatspi, app, frame)
        check_batch_dialog(pyatspi, app, frame, bridge, folder)
        messy = os.path.join(scratch, "messy.svg")
        with open(messy, "w", encoding="utf-8") as f:
            f.write(MESSY_ICON)
        check_analyze_dialog(pyatspi, app, frame, bridge, messy)
        faults = PLACES.faults()
        print("%d caret and focus places heard" % len(PLACES.heard))
        check(PLACES.heard and not faults, "every caret and focus place heard while the dialogs opened is on the "
              "screen %s, or none: %s" % (PLACES.screen, faults[:8]))


def main():
    return run_on_a_bus(__file__, __doc__, 1, lambda pyatspi: run_editor(pyatspi, sys.argv[1]))


if __name__ == "__main__":
    sys.exit(main())
