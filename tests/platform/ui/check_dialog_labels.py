#!/usr/bin/python3
"""Opens every dialog of one menu of the editor (or of the Icon Explorer's
batch menu) through AT-SPI actions alone and reads it as a screen reader
does.

Usage: check_dialog_labels.py EDITOR MENU, run under tests/gui-run.sh
--window-manager; MENU is a top-level menu's name ("File", "Edit", ...) or
"Batch" for the Explorer's batch menu. Runs itself again inside a private
session bus, on which the accessibility bus starts. Every item of the menu
(and of its submenus) whose label ends in "..." and that is enabled is
clicked on the bus, apart from those that hand the work to another program
or open the toolkit's file chooser; in each dialog that opens:
- no showing control goes without a name;
- a control labelled by a label is labelled by the one a sighted person
  reads for it: the label before it in its row, or, with none there, the
  label right above it; a control that says its own text (a check box, a
  radio button, a button with words) is labelled by nothing else;
- a field, list, slider, spin button or colour button with such a label is
  labelled by it and is named either by its text or by a name of its own
  that is no other label's text.
Escape then ends the dialog, as its Cancel or its title bar's close does. Screenshots go to
$SW_GUI_SHOTS. Exit 0 on success, 1 on a failed check, 77 when no display,
session bus or pyatspi is there.
"""

import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "dispatch"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "server"))
from check_bridge import check, wait_until  # noqa: E402
from check_tools import Bridge, make_icons, screenshot, start_editor  # noqa: E402
from check_every_control import (act, centre, find, run_on_a_bus, state, unnamed_controls, walk,  # noqa: E402
                                 wait_application, xdotool)
from bus_nodes import child_names, children  # noqa: E402

# Items that leave the program (a folder or page opened by the desktop, an
# installer, a download) or whose first step is the toolkit's file chooser,
# which is not ours to label.
LEAVES_THE_PROGRAM = {
    "Open Color Palettes Folder...", "Open Element Library Folder...", "Open MCP Files Folder...",
    "Open Styles Folder...", "Quorvel Icon Shop...", "Search Quorvel Icons Online...",
    "Suggest Features, Report Bugs...", "Check For Updates...", "Install Visual Studio Code Extension...",
    "Install Visual Studio Extension...", "Open...", "Open in a New Window...", "Open Folder...", "Save As...",
    "Place Files...", "Place & Trace Bitmap...", "Export Minified...", "Export to XAML...",
    "Import Style Library...", "Open Legacy SVG Sprite...", "Place a Badge Overlay...", "Export Style Library...", "Add from Library...", "Revert to Saved...",
}
# Items that act at once, with no dialog.
NO_DIALOG = {"New...", "Fit Icon to Canvas..."}
FIELD_ROLES = {"text", "spin button", "slider", "combo box", "list", "table", "tree table"}
CONTROL_LIKE = {"text", "spin button", "slider", "combo box", "list", "table", "tree table", "push button",
                "check box", "radio button", "toggle button"}
SELF_NAMED_ROLES = {"check box", "radio button", "toggle button"}
COLOUR_BUTTON = re.compile(r".*#[0-9A-Fa-f]{6}.*")
# How far a label may sit from the control it names, in pixels.
ROW_REACH = 260
COLUMN_REACH = 40

# The fill swatch says its paint after its caption.
FILL_BUTTON = re.compile(r"Fill Color: (#[0-9A-F]{6}|none|gradient|currentColor)")


def plain(text):
    """A label's text as a name: no trailing colon or spaces."""
    return text.strip().rstrip(":").strip()


class Box:
    def __init__(self, node, role, name, extents):
        self.node, self.role, self.name = node, role, name
        self.x, self.y, self.w, self.h = extents.x, extents.y, extents.width, extents.height

    def key(self):
        return (self.role, self.name, self.x, self.y, self.w, self.h)

    def describe(self):
        return "%s %r at %d,%d %dx%d" % (self.role, self.name, self.x, self.y, self.w, self.h)


def boxes(pyatspi, dialog):
    found = []
    for node, role, name, _ in walk(pyatspi, dialog):
        if node is dialog:
            continue
        try:
            extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        except Exception:
            continue
        if extents.width <= 0 or extents.height <= 0:
            continue
        found.append(Box(node, role, name, extents))
    return found


def controls_between(box, label, others, across):
    """True when another control stands between the label and the box (in
    the row when `across`, in the column otherwise)."""
    for other in others:
        if other is box or other.role == "label" or other.role in ("panel", "filler", "scroll pane", "viewport"):
            continue
        if across:
            if other.x >= label.x + label.w - 2 and other.x + other.w <= box.x + 2 and \
                    other.y < box.y + box.h and other.y + other.h > box.y:
                return True
        elif other.y >= label.y + label.h - 2 and other.y + other.h <= box.y + 2 and \
                other.x < box.x + box.w and other.x + other.w > box.x:
            return True
    return False


def heads_a_row(label, others):
    """True when a control stands right of the label in its row: the label
    names that control, not one below it."""
    middle = label.y + label.h / 2
    for other in others:
        if other.role in CONTROL_LIKE and other.x >= label.x + label.w - 4 and \
                other.x - (label.x + label.w) <= ROW_REACH and other.y <= middle <= other.y + other.h:
            return True
    return False


def label_beside(box, labels, others):
    """The label a sighted person reads for the box: the nearest label that
    ends left of it in its row, else the one right above it."""
    middle = box.y + box.h / 2
    row = [l for l in labels if l.x + l.w <= box.x + 4 and box.x - (l.x + l.w) <= ROW_REACH and
           l.y <= middle <= l.y + l.h]
    row = [l for l in row if not controls_between(box, l, others, True)]
    if row:
        return max(row, key=lambda l: l.x + l.w)
    column = [l for l in labels if l.y + l.h <= box.y + 4 and box.y - (l.y + l.h) <= COLUMN_REACH and
              box.x - 12 <= l.x < box.x + box.w]
    column = [l for l in column if not controls_between(box, l, others, False) and not heads_a_row(l, others)]
    if column:
        return max(column, key=lambda l: l.y + l.h)
    return None


def labelled_by(pyatspi, node):
    targets = []
    try:
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                targets.extend(relation.getTarget(i) for i in range(relation.getNTargets()))
    except Exception:
        pass
    return targets


def label_faults(pyatspi, dialog):
    """The controls labelled by the wrong label, or named by another field's
    label, in words."""
    everything = boxes(pyatspi, dialog)
    labels = [b for b in everything if b.role == "label" and b.name.strip()]
    label_texts = {plain(l.name) for l in labels}
    faults = []
    for box in everything:
        if box.role == "label":
            continue
        targets = [t for t in labelled_by(pyatspi, box.node) if t is not None]
        colour = box.role == "push button" and COLOUR_BUTTON.fullmatch(box.name or "")
        self_named = box.role in SELF_NAMED_ROLES or (box.role == "push button" and not colour)
        beside = label_beside(box, labels, everything)
        for target in targets:
            try:
                name = target.name or ""
                extents = target.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            except Exception:
                continue
            if plain(name) == plain(box.name):
                continue  # its own text or caption
            if self_named:
                faults.append("%s is labelled by %r, though it says its own text" % (box.describe(), name))
            elif beside is None or (extents.x, extents.y, name) != (beside.x, beside.y, beside.name):
                faults.append("%s is labelled by %r, not by %r beside it" %
                              (box.describe(), name, beside.name if beside else None))
        if beside is None or not (box.role in FIELD_ROLES or colour):
            continue
        if not any((t.name or "") == beside.name for t in targets if t is not None):
            faults.append("%s is not labelled by %r beside it" % (box.describe(), beside.name))
        wanted = plain(beside.name)
        if box.name and plain(box.name) != wanted and not box.name.startswith(wanted) and \
                plain(box.name) in label_texts:
            faults.append("%s is named by another label than %r beside it" % (box.describe(), beside.name))
    return faults


def menu_items(pyatspi, menu):
    """(name, node) of every item below the menu, submenus opened on the
    bus's tree (their items exist while closed)."""
    items = []
    level = children(menu)
    while level:
        following = []
        for node in level:
            try:
                role = node.getRoleName()
                if role == "menu":
                    following.extend(children(node))
                elif role in ("menu item", "check menu item", "radio menu item"):
                    items.append((node.name, node))
            except Exception:
                continue
        level = [n for n in following if n is not None]
    return items


def top_menu(pyatspi, frame, name):
    for node, role, n, _ in walk(pyatspi, frame):
        if role == "menu bar":
            for child in children(node):
                if child.name == name:
                    return child
    return None


def other_windows(pyatspi, app, frame):
    shown = []
    for window in children(app):
        try:
            if window != frame and state(pyatspi, window, pyatspi.STATE_SHOWING) and \
                    window.getRoleName() in ("dialog", "frame", "file chooser", "alert"):
                shown.append(window)
        except Exception:
            continue
    return shown




def close(pyatspi, app, frame, dialog, item):
    """Escape first, as a keyboard user would; then the dialog's own
    Cancel or Close."""
    try:
        name = dialog.name
    except Exception:
        # The dialog left the bus while it was read (it closed itself, or a
        # passing window took its place): nothing to close if none is left.
        name = item
        if wait_until(lambda: not other_windows(pyatspi, app, frame), 5):
            return
    xdotool("key", "Escape")
    if wait_until(lambda: not other_windows(pyatspi, app, frame), 10):
        return
    check(False, "Escape ends %s" % name)
    for button in ("Cancel", "Close", "No", "OK", "Ok"):
        node = find(pyatspi, dialog, "push button", re.compile(r"\s*%s\s*" % button))
        if node is not None:
            act(node, "click")
            break
    check(wait_until(lambda: not other_windows(pyatspi, app, frame), 10), "%s closes" % name)


def check_dialog(pyatspi, app, frame, item):
    dialogs = []

    def opened():
        # A window that went away while it was read, or a scan's progress
        # window (its progress bar and Cancel come before the dialog they
        # stand for), is not the dialog.
        dialogs[:] = []
        for window in other_windows(pyatspi, app, frame):
            try:
                if window.name is not None and window.childCount > 0 and \
                        not any(r == "progress bar" for _, r, _, _ in walk(pyatspi, window)):
                    dialogs.append(window)
            except Exception:
                continue
        return bool(dialogs)
    def windows():
        try:
            return [(window.getRoleName(), window.name) for window in children(app)]
        except Exception as error:
            return str(error)
    check(wait_until(opened, 15), "%s opens a window: %s" % (item, windows()))
    if not dialogs:
        return
    # The dialog's controls are on the bus once its buttons are; a window
    # the toolkit made again as it was placed is read anew.
    def settled():
        if not opened():
            return False
        try:
            return bool(dialogs[0].name) and any(r == "push button" for _, r, _, _ in walk(pyatspi, dialogs[0]))
        except Exception:
            return False
    check(wait_until(settled, 10), "%s shows its buttons" % item)
    if not dialogs:
        return
    dialog = dialogs[0]
    where = "%s (%s)" % (dialog.name, item)
    # An owner-drawn control tells its name once it has described itself.
    wait_until(lambda: not unnamed_controls(pyatspi, dialog), 5)
    silent = unnamed_controls(pyatspi, dialog)
    check(not silent, "%s: every showing control has a name; without one: %s" % (where, silent))
    faults = label_faults(pyatspi, dialog)
    check(not faults, "%s: every control is labelled by the label beside it: %s" % (where, faults))
    # The pages of a notebook are read one by one.
    for tab in [n for n, r, _, _ in walk(pyatspi, dialog) if r == "page tab"]:
        try:
            act(tab, "select")
        except Exception:
            continue
        if not wait_until(lambda: state(pyatspi, tab, pyatspi.STATE_SELECTED), 5):
            continue
        page = "%s, page %s" % (where, tab.name.strip())
        wait_until(lambda: not unnamed_controls(pyatspi, dialog), 5)
        silent = unnamed_controls(pyatspi, dialog)
        check(not silent, "%s: every showing control has a name; without one: %s" % (page, silent))
        faults = label_faults(pyatspi, dialog)
        check(not faults, "%s: every control is labelled by the label beside it: %s" % (page, faults))
    screenshot("dialog_labels_" + re.sub(r"[^A-Za-z0-9]+", "_", item).strip("_").lower())
    close(pyatspi, app, frame, dialog, item)


def open_menu(pyatspi, menu):
    try:
        x, y = centre(pyatspi, menu)
    except Exception:  # noqa: BLE001 - the menu bar went with its window
        return
    xdotool("mousemove", x, y, "click", 1)
    wait_until(lambda: any(state(pyatspi, item, pyatspi.STATE_SHOWING) for item in children(menu)), 5)


def walk_menu(pyatspi, app, frame, bridge, menu_name, folder):
    menu = None
    if menu_name == "Batch":
        items = batch_items(pyatspi, app, frame, bridge, folder)
    else:
        menu = top_menu(pyatspi, frame, menu_name)
        check(menu is not None, "the menu bar has %s" % menu_name)
        if menu is None:
            return
        items = menu_items(pyatspi, menu)
    names = []
    for name, node in items:
        if not name.endswith("...") or name in LEAVES_THE_PROGRAM or name in NO_DIALOG:
            continue
        if menu_name == "Batch":
            reopen_batch_menu(pyatspi, frame)
            node = next((n for m, n in batch_items(pyatspi, app, frame, None, None) if m == name), node)
        else:
            # A menu enables its items as it opens; it is opened by a real
            # click on its title, for a menu a client opens by its action
            # has no input event to pop up with (the toolkit warns of it).
            open_menu(pyatspi, menu)
        if not wait_until(lambda: state(pyatspi, node, pyatspi.STATE_ENABLED), 5):
            print("skipped, disabled: %s" % name)
            xdotool("key", "Escape")
            wait_until(lambda: not state(pyatspi, node, pyatspi.STATE_SHOWING), 5)
            continue
        names.append(name)
        act(node, "click")
        check_dialog(pyatspi, app, frame, name)
    check(bool(names), "%s has dialogs to walk" % menu_name)
    print("walked: %s" % names)


def reopen_batch_menu(pyatspi, frame):
    batch = find(pyatspi, frame, "push button", "Batch Processing")
    if batch is not None:
        act(batch, "press")


def batch_items(pyatspi, app, frame, bridge, folder):
    if bridge is not None:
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
        if grid and grid[0] is not None:
            names = child_names(grid[0])
            first = next((i for i, n in enumerate(names) if n.startswith("icon-")), None)
            if first is not None:
                grid[0].querySelection().selectChild(first)
                check(wait_until(lambda: state(pyatspi, grid[0][first], pyatspi.STATE_SELECTED), 10),
                      "an icon is selected on the bus")
        reopen_batch_menu(pyatspi, frame)
    items = []

    def there():
        items[:] = []
        for window in children(app):
            if window is None or window == frame:
                continue
            for node, role, name, _ in walk(pyatspi, window):
                if role in ("menu item", "check menu item"):
                    items.append((name, node))
        return bool(items)
    found = wait_until(there, 10)
    if not found and bridge is not None:
        # A press that reached the button before the Explorer's page took
        # its selection opens nothing; the menu is asked for once more.
        reopen_batch_menu(pyatspi, frame)
        found = wait_until(there, 20)
    check(found, "the batch menu is on the bus")
    return items


def run_editor(pyatspi, program, menu):
    scratch = tempfile.mkdtemp(prefix="sw-labels-")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\n")
    folder = os.path.join(scratch, "icons")
    os.makedirs(folder)
    make_icons("", folder, 3)
    shape = os.path.join(scratch, "shape.svg")
    with open(shape, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                '<path id="shape" d="M4 4h12v12H4z" fill="#336699" stroke="#000000"/></svg>\n')
    editor, record = start_editor(program, os.path.join(scratch, "bridge"))
    try:
        if not record:
            return
        bridge = Bridge(record["actualPort"])
        app = wait_application(pyatspi, editor.pid)
        if app is None:
            return
        frame = app[0]
        check(wait_until(lambda: "result" in bridge.call("document_open", {"path": shape}), 30),
              "the icon opens")
        check(wait_until(lambda: find(pyatspi, frame, "push button", FILL_BUTTON) is not None, 20),
              "the editor's control bar is on the bus")
        # A path selected, so that the commands on a selection are on.
        bridge.ok("selection_set", {"ordinals": [bridge.ok("dom_findById", {"id": "shape"}).get("ordinal")]})
        walk_menu(pyatspi, app, frame, bridge, menu, folder)
    finally:
        editor.kill()
        editor.wait()
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    return run_on_a_bus(__file__, __doc__, 2, lambda pyatspi: run_editor(pyatspi, sys.argv[1], sys.argv[2]))


if __name__ == "__main__":
    sys.exit(main())
