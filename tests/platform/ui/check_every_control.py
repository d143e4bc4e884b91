#!/usr/bin/python3
"""Walks the editor, the Icon Explorer page and the installer's wizard as a screen reader does.

Usage: check_every_control.py EDITOR INSTALLER [editor|wizard|question], run
under tests/gui-run.sh --window-manager: the editor and its Explorer page,
the wizard, the editor's question on quitting with unsaved changes, or all
in turn. Runs itself again inside a private session bus, on which
the accessibility bus starts. Reads every showing object through AT-SPI
(python3-pyatspi): no button, choice, field, list, tab, tool bar or
owner-drawn panel goes without a name (one-pixel dividers excepted), and a
table of controls is found by role and name. Then works the controls
through their actions: a tool pressed on the bus draws as that tool with
real mouse input, a layer's row follows a real click on its eye and is
shown again by its action, a size chosen on the bus is the Explorer's
size, and the licence accepted on the bus lets the wizard go on.
Screenshots go to $SW_GUI_SHOTS. Exit 0 on success, 1 on a failed check, 77
when no display, session bus or pyatspi is there.
"""

import contextlib
import json
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "dispatch"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "server"))
from check_bridge import check, wait_until as wait_as_long_as, FAILURES  # noqa: E402
from check_tools import Bridge, make_icons, prepare_scratch, screenshot, start_editor  # noqa: E402
from bus_nodes import children  # noqa: E402

# When this check runs as its own entry (main sets it): the time by which
# every wait has given up, so that a slow step is told as the failure it is
# before the entry's limit ends the run without a word.
DEADLINE = None
# What is kept back for the checks and the ending after the last wait.
ENDING = 4


def wait_until(condition, seconds):
    """check_bridge's wait, never beyond the deadline."""
    if DEADLINE is not None:
        seconds = max(0.5, min(seconds, DEADLINE - ENDING - time.monotonic()))
    return wait_as_long_as(condition, seconds)


# Roles of what a user clicks, types into or reads as a control; an
# owner-drawn panel is a panel with no children of its own.
CONTROL_ROLES = {"push button", "toggle button", "check box", "radio button", "combo box", "list", "list item",
                 "tree", "tree item", "text", "entry", "spin button", "page tab", "canvas", "tool bar", "link",
                 "slider", "menu item", "check menu item", "radio menu item"}


def walk(pyatspi, root):
    """(node, role, name, description) of every showing object below root."""
    found = []
    level = [root]
    while level:
        following = []
        for node in level:
            try:
                if node is not root and not node.getState().contains(pyatspi.STATE_SHOWING):
                    continue
                found.append((node, node.getRoleName(), node.name or "", node.description or ""))
                following.extend(children(node))
            except Exception:  # an object that went away while we looked
                continue
        level = [n for n in following if n is not None]
    return found


def hands_on_focus(pyatspi, node, role):
    """A scroll pane whose content takes the focus hands it the focus and
    never holds it itself (the toolkit's frame around a text view, a list,
    a tree, a web page): its content is the control."""
    if role != "scroll pane":
        return False
    level = children(node)
    while level:
        following = []
        for child in level:
            if child is None:
                continue
            if child.getState().contains(pyatspi.STATE_FOCUSABLE):
                return True
            # The toolkit's viewport between the pane and what it scrolls.
            if child.getRoleName() == "viewport":
                following.extend(children(child))
        level = following
    return False


def unnamed_controls(pyatspi, root):
    """The showing controls below root that a screen reader could not name:
    a control of CONTROL_ROLES, an owner-drawn panel, and whatever takes the
    keyboard focus (a panel that holds other controls and takes the focus
    is met on the way by Tab and must say what it is, or not take it)."""
    silent = []
    for node, role, name, description in walk(pyatspi, root):
        if name or node is root:
            continue
        try:
            extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            leaf = node.childCount == 0
            focusable = node.getState().contains(pyatspi.STATE_FOCUSABLE) and not hands_on_focus(pyatspi, node, role)
        except Exception:
            continue
        divider = extents.width <= 1 or extents.height <= 1
        if role in CONTROL_ROLES or (role == "panel" and leaf and not divider) or focusable:
            silent.append("%s%s %dx%d+%d+%d %r" % (role, " (focusable)" if focusable else "", extents.width,
                                                   extents.height, extents.x, extents.y, description))
    return silent


def find(pyatspi, root, role, name):
    """The showing object of that role whose name is `name` (a compiled
    pattern matches the name instead)."""
    for node, r, n, _ in walk(pyatspi, root):
        if r == role and (name.fullmatch(n) if hasattr(name, "fullmatch") else n == name):
            return node
    return None


def check_table(pyatspi, root, where, table):
    # A name that follows the program's state (the canvas's selection, a
    # colour) may reach the bus a turn of the loop after the others.
    missing = []

    def all_found():
        missing[:] = [(role, name) for role, name in table if find(pyatspi, root, role, name) is None]
        return not missing
    wait_until(all_found, 10)
    for role, name in missing:
        check(False, "%s: a %s named %s" % (where, role, getattr(name, "pattern", name)))


def check_all_named(pyatspi, root, where):
    # A dialog names its fields when it is shown and once more on the next
    # turn of its loop, which a busy machine may bring a little later: the
    # walk waits for the names before it judges.
    silent = []

    def named():
        silent[:] = unnamed_controls(pyatspi, root)
        return not silent
    wait_until(named, 10)
    check(not silent, "%s: every showing control has a name; without one: %s" % (where, silent))


def state(pyatspi, node, kind):
    try:
        return node.getState().contains(kind)
    except Exception:
        return None


def focused_text(pyatspi, window):
    """The text field that holds the focus in `window`, or None."""
    for node, role, _, _ in walk(pyatspi, window):
        try:
            if role == "text" and node.getState().contains(pyatspi.STATE_FOCUSED):
                return node
        except Exception:
            continue
    return None


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except Exception:
        return None


def labelled_by(pyatspi, node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names.extend(relation.getTarget(i).name for i in range(relation.getNTargets()))
    return names


def act(node, action):
    performer = node.queryAction()
    names = [performer.getName(i) for i in range(performer.nActions)]
    check(action in names, "%s has the action %s: %s" % (node.name, action, names))
    if action in names:
        performer.doAction(names.index(action))


def centre(pyatspi, node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def xdotool(*words):
    subprocess.run(["xdotool", *[str(w) for w in words]], check=False, timeout=30)


def application(pyatspi, pid):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def wait_application(pyatspi, pid):
    found = []

    def on_bus():
        found[:] = [application(pyatspi, pid)]
        return found[0] is not None
    check(wait_until(on_bus, 30), "the program %d is on the accessibility bus" % pid)
    return found[0] if found else None


EDITOR_TABLE = [
    ("tool bar", "Tools"), ("toggle button", "Selection"), ("toggle button", "Rectangle"), ("push button", "Undo"),
    ("push button", "Element Library"), ("tree", "Layers"), ("tree item", "<rectangle>"),
    ("canvas", re.compile(r"Canvas: .+, \d+ elements? selected")), ("tool bar", "Sprite tools"),
    ("push button", "New Icon"), ("toggle button", "Edit Shared"), ("list", "Sprite icons"),
    ("page tab", "Palettes"), ("page tab", "Colors"), ("page tab", "Styles"), ("tool bar", "Palette tools"),
    ("combo box", "No palettes"), ("list", "Swatches"), ("combo box", "100%"),
    ("toggle button", re.compile(r"Pixel or Vector: (Pixel|Vector) selected")), ("tool bar", "Preview tools"),
    ("canvas", "Icon preview"), ("toggle button", "Editor and Explorer workspace switch: Editor selected"),
    ("push button", re.compile(r"Fill Color: #[0-9A-F]{6}")), ("push button", re.compile(r"Stroke Color: (#[0-9A-F]{6}|none)")), ("push button", "Stroke Dash Style"),
    ("push button", "Line Cap (C)"), ("push button", "Line Join (J)"), ("spin button", "Stroke"), ("spin button", "Opacity"),
    ("tool bar", "View tools"), ("toggle button", "Show Grid (G)"), ("toggle button", "Code"),
    ("push button", "Suggest"), ("text", "Zoom level"),
]
# The rows as the screen shows them, each one on the bus.
WELCOME_TABLE = [("push button", "New Icon"), ("push button", "Open File"), ("push button", "Open Recent"),
                 ("push button", "Open Explorer")]
COLORS_TABLE = [
    ("canvas", re.compile(r"Color field #[0-9A-F]{6}; saturation \d+%; brightness \d+%")),
    ("canvas", re.compile(r"Hue \d+ degrees?")), ("combo box", "HEX"), ("text", "HEX color value"),
    ("push button", "White (#FFFFFF)"), ("push button", "None"), ("push button", "Screen eyedropper"),
]
STYLES_TABLE = [
    ("combo box", "Basic Styles"), ("tool bar", "Style tools"), ("list", "Saved styles"),
]
EXPLORER_TABLE = [
    ("tool bar", "Explorer tools"), ("push button", "Refresh"), ("push button", "Back"), ("push button", "Forward"),
    ("text", "Folder path"), ("push button", "Browse for folder"), ("combo box", "128 px"),
    ("combo box", "Checkerboard"), ("list", "Icon thumbnails"),
    ("toggle button", "Editor and Explorer workspace switch: Explorer selected"),
]


def check_number_range(node, name):
    """A number field is read with its value, its range and its step: the
    value lies in the range and the step is more than nothing."""
    if node is None:
        return
    try:
        value = node.queryValue()
        current, low, high, step = (value.currentValue, value.minimumValue, value.maximumValue,
                                    value.minimumIncrement)
    except Exception as error:  # no value interface
        check(False, "the %s field has a value on the bus: %s" % (name, error))
        return
    check(low < high and low <= current <= high and step > 0,
          "the %s field says its value %s in %s to %s by %s" % (name, current, low, high, step))


def check_editor_page(pyatspi, app, frame):
    check_all_named(pyatspi, frame, "the editor")
    check_table(pyatspi, frame, "the editor", EDITOR_TABLE)
    # The bar's controls are labelled by no neighbour the toolkit tied to
    # them: not by the selection's kind, not by an empty text.
    for role, name in (("push button", re.compile(r"Fill Color: .+")), ("tool bar", "View tools")):
        node = find(pyatspi, frame, role, name)
        labels = labelled_by(pyatspi, node) if node is not None else None
        check(node is not None and "" not in labels and "No Selection" not in labels,
              "%s %s is labelled by no neighbour: %s" % (role, getattr(name, "pattern", name), labels))
    for field, label in (("Stroke", "Stroke:"), ("Opacity", "Opacity:")):
        node = find(pyatspi, frame, "spin button", field)
        check(node is not None and label in labelled_by(pyatspi, node),
              "the %s field is labelled by %s" % (field, label))
        check_number_range(node, field)
    for name in ("Palettes", "Colors", "Styles"):
        tab = find(pyatspi, frame, "page tab", name)
        check(tab is not None and tab.description == name, "the %s tab's help text is its label" % name)
    screenshot("every_control_editor")
    for name, table in (("Colors", COLORS_TABLE), ("Styles", STYLES_TABLE)):
        tab = find(pyatspi, frame, "page tab", name)
        if tab is None:
            continue
        act(tab, "select")
        check(wait_until(lambda: state(pyatspi, tab, pyatspi.STATE_SELECTED), 10),
              "the %s tab is selected by its action" % name)
        check(wait_until(lambda: all(find(pyatspi, frame, r, n) is not None for r, n in table), 10),
              "the %s page shows" % name)
        check_all_named(pyatspi, frame, "the %s page" % name)
        check_table(pyatspi, frame, "the %s page" % name, table)
        screenshot("every_control_" + name.lower())
    gallery = find(pyatspi, frame, "list", "Saved styles")
    check(gallery is not None and gallery.description.startswith("Arrow keys select a style."),
          "the style gallery's description is its help text: %r" % (gallery.description if gallery else None))


def layer_rows(pyatspi, frame):
    tree = find(pyatspi, frame, "tree", "Layers")
    return children(tree) if tree is not None else []


def check_layer_eye(pyatspi, frame):
    """A real click on a row's eye hides the element; the row says so. Its
    action shows it again."""
    rows = []

    def one_shown_row():
        rows[:] = [r for r in layer_rows(pyatspi, frame) if r.name == "<rectangle>"]
        return len(rows) == 1 and state(pyatspi, rows[0], pyatspi.STATE_CHECKED) and not rows[0].description
    check(wait_until(one_shown_row, 10), "one <rectangle> row, shown: %s" %
          [(r.name, r.description) for r in layer_rows(pyatspi, frame)])
    if len(rows) != 1:
        return
    row = rows[0]
    extents = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    # The eye is the row's first column.
    xdotool("mousemove", "--sync", extents.x + 10, extents.y + extents.height // 2, "click", "1")

    def hidden_row():
        now = [r for r in layer_rows(pyatspi, frame) if r.name == "<rectangle>"]
        return now[0] if now and not state(pyatspi, now[0], pyatspi.STATE_CHECKED) and \
            now[0].description == "Hidden" else None
    check(wait_until(lambda: hidden_row() is not None, 10), "a click on the eye leaves the row hidden")
    screenshot("every_control_layer_hidden")
    row = hidden_row()
    if row is None:
        return
    act(row, "toggle visibility")

    def shown_again():
        now = [r for r in layer_rows(pyatspi, frame) if r.name == "<rectangle>"]
        return bool(now) and state(pyatspi, now[0], pyatspi.STATE_CHECKED) and not now[0].description
    check(wait_until(shown_again, 10), "the row's action shows the element again")


def check_tool_action(pyatspi, frame):
    """The Rectangle tool pressed on the bus: the palette shows it chosen,
    and a real drag on the canvas draws a rectangle, which the layers and
    the canvas's name tell."""
    rectangle = find(pyatspi, frame, "toggle button", "Rectangle")
    selection = find(pyatspi, frame, "toggle button", "Selection")
    canvas = find(pyatspi, frame, "canvas", re.compile(r"Canvas: .*"))
    if rectangle is None or selection is None or canvas is None:
        return
    act(rectangle, "toggle")
    check(wait_until(lambda: state(pyatspi, rectangle, pyatspi.STATE_CHECKED) and
                     not state(pyatspi, selection, pyatspi.STATE_CHECKED), 10),
          "the Rectangle tool is the checked one after its action")
    before = len(layer_rows(pyatspi, frame))
    x, y = centre(pyatspi, canvas)
    # Below and right of the icon's one shape: no handle of a selection
    # there.
    xdotool("mousemove", "--sync", x + 100, y + 100)
    xdotool("mousedown", "1", "mousemove", "--sync", x + 130, y + 130, "mousemove", "--sync", x + 160, y + 160,
            "mouseup", "1")
    check(wait_until(lambda: len(layer_rows(pyatspi, frame)) == before + 1, 10),
          "the drag draws one element: %d rows, %d before" % (len(layer_rows(pyatspi, frame)), before))
    check(wait_until(lambda: canvas.name.endswith(", 1 element selected"), 10),
          "the canvas's name tells the new selection: %s" % canvas.name)
    screenshot("every_control_tool")


def check_element_library(pyatspi, app, frame):
    """The Element Library tool pressed on the bus opens its palette, whose
    tiles and buttons all have names."""
    tool = find(pyatspi, frame, "push button", "Element Library")
    if tool is None:
        return
    act(tool, "press")
    popup = []

    def shown():
        for window in children(app):
            if window is not None and window != frame and state(pyatspi, window, pyatspi.STATE_SHOWING):
                popup[:] = [window]
                return True
        return False
    check(wait_until(shown, 10), "the element library opens from its tool's action")
    if not popup:
        return
    screenshot("every_control_element_library")
    check_all_named(pyatspi, popup[0], "the element library")
    check_table(pyatspi, popup[0], "the element library",
                [("push button", re.compile(r"(?i)square.*")), ("push button", "Close"),
                 ("toggle button", re.compile(r"Filled or Line: \w+ selected"))])
    xdotool("key", "Escape")
    check(wait_until(lambda: not state(pyatspi, popup[0], pyatspi.STATE_SHOWING), 10),
          "Escape closes the element library")


def check_explorer_page(pyatspi, frame, bridge, folder):
    opened = bridge.ok("explorer_open_folder", {"path": folder})
    check(opened.get("status") == "accepted", "the folder opens: %s" % opened)

    def listed():
        state_now = bridge.ok("explorer_get_state")
        return state_now.get("active_folder") == folder and state_now.get("refresh", {}).get("state") == "completed"
    check(wait_until(listed, 30), "the folder's listing completes")
    check(wait_until(lambda: find(pyatspi, frame, "tool bar", "Explorer tools") is not None, 10),
          "the Explorer page shows")
    check_all_named(pyatspi, frame, "the Explorer page")
    check_table(pyatspi, frame, "the Explorer page", EXPLORER_TABLE)
    size = find(pyatspi, frame, "combo box", "128 px")
    check(size is not None and "Size:" in labelled_by(pyatspi, size), "the size choice is labelled by Size:")
    screenshot("every_control_explorer")
    if size is None:
        return
    choices = children(size)
    smaller = next((c for c in choices if c.name == "64 px"), None)
    check(smaller is not None, "the size choice lists 64 px: %s" % [c.name for c in choices])
    if smaller is not None:
        act(smaller, "select")
        check(wait_until(lambda: size.name == "64 px", 10), "the size chosen on the bus shows: %s" % size.name)


def run_editor(pyatspi, program):
    scratch = tempfile.mkdtemp(prefix="sw-every-")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\n")
    folder = os.path.join(scratch, "icons")
    os.makedirs(folder)
    icons = make_icons("", folder, 6)
    # One element in the library, for a tile of its palette.
    library = os.path.join(os.environ.get("XDG_DATA_HOME", os.path.join(scratch, "data")), "Shapewright",
                           "Element Library", "Shapes")
    os.makedirs(library, exist_ok=True)
    shutil.copyfile(icons[0], os.path.join(library, "square.svg"))
    editor, record = start_editor(program, os.path.join(scratch, "bridge"))
    try:
        if not record:
            return
        bridge = Bridge(record["actualPort"])
        app = wait_application(pyatspi, editor.pid)
        if app is None:
            return
        frame = app[0]
        # Without an icon the canvas holds the welcome panel's rows.
        check(wait_until(lambda: find(pyatspi, frame, "canvas", "Canvas: no icon open") is not None, 20),
              "the empty canvas is on the bus")
        check_all_named(pyatspi, frame, "the editor without an icon")
        check_table(pyatspi, frame, "the welcome panel", WELCOME_TABLE)
        # The status bar is one by its role, and reads as text, its fields
        # with what they show.
        bar = find(pyatspi, frame, "status bar", "Status bar")
        check(bar is not None, "the status bar is on the bus")
        if bar is not None:
            check(wait_until(lambda: bar.queryText().getText(0, -1).startswith("Press Ctrl+N") and
                             bar.description.startswith("Press Ctrl+N"), 10),
                  "the status bar's text tells its hint: %r" % bar.queryText().getText(0, -1))
        # Each row's press runs that row's command: the last row's shows the
        # Explorer.
        row = find(pyatspi, frame, "push button", "Open Explorer")
        if row is not None:
            act(row, "press")
            check(wait_until(lambda: find(pyatspi, frame, "tool bar", "Explorer tools") is not None, 10),
                  "the Open Explorer row's press shows the Explorer")
        check_explorer_page(pyatspi, frame, bridge, folder)
        check(wait_until(lambda: "result" in bridge.call("document_open", {"path": icons[0]}), 30),
              "the first icon opens")
        created = bridge.ok("sprite_create", {"paths": icons[:5], "name": "Strip", "force": True})
        check(created.get("entry_count") == 5, "a sprite of 5 icons opens: %s" % json.dumps(created)[:200])
        check(wait_until(lambda: find(pyatspi, frame, "list", "Sprite icons") is not None and
                         find(pyatspi, frame, "tree item", "<rectangle>") is not None, 20),
              "the sprite and its layers are on the bus")
        check_editor_page(pyatspi, app, frame)
        check_layer_eye(pyatspi, frame)
        check_tool_action(pyatspi, frame)
        check_element_library(pyatspi, app, frame)
        # The workspace switch's action takes the window to the Explorer.
        switch = find(pyatspi, frame, "toggle button", "Editor and Explorer workspace switch: Editor selected")
        if switch is not None:
            act(switch, "toggle")
            check(wait_until(lambda: switch.name.endswith("Explorer selected") and
                             state(pyatspi, switch, pyatspi.STATE_CHECKED) and
                             find(pyatspi, frame, "tool bar", "Explorer tools") is not None, 10),
                  "the switch's action shows the Explorer: %s" % switch.name)
    finally:
        editor.kill()
        editor.wait()
        shutil.rmtree(scratch, ignore_errors=True)


QUESTION = "Do you want to save before quitting?"


def shown_alert(pyatspi, app):
    """The showing window of the program read as an alert, None for none."""
    for window in children(app):
        try:
            if window is not None and window.getRoleName() == "alert" and state(pyatspi, window,
                                                                               pyatspi.STATE_SHOWING):
                return window
        except Exception:  # a window that went away while we looked
            continue
    return None


def run_question(pyatspi, program):
    """Quitting with unsaved changes asks through the program's own message
    box: on the bus an alert whose description is its heading and its
    question, read after its title, its buttons named by their words without
    the padding their labels carry; Cancel keeps the editor and the icon."""
    with editor_on_bus(pyatspi, program, "sw-every-question-", 1) as run:
        if run is None:
            return
        editor, bridge, app, frame, icons = run.editor, run.bridge, run.app, run.frame, run.icons
        check(wait_until(lambda: "result" in bridge.call("document_open", {"path": icons[0]}), 30), "the icon opens")
        # An edit by the keys: everything selected and deleted.
        canvas = None
        check(wait_until(lambda: find(pyatspi, frame, "canvas", re.compile(r"Canvas: .+")) is not None, 20),
              "the icon's canvas is on the bus")
        canvas = find(pyatspi, frame, "canvas", re.compile(r"Canvas: .+"))
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(editor.pid)],
                                capture_output=True, text=True, timeout=30).stdout.split()
        check(bool(window), "the editor's window is on the display")
        if not window:
            return
        xdotool("windowactivate", "--sync", window[-1])
        if canvas is not None:
            canvas.queryComponent().grabFocus()
        xdotool("key", "--clearmodifiers", "ctrl+a")
        check(wait_until(lambda: bridge.ok("selection_get").get("count") == 1, 10), "Ctrl+A selects the square")
        xdotool("key", "--clearmodifiers", "Delete")
        check(wait_until(lambda: bridge.ok("selection_get").get("count") == 0, 10), "Delete deletes it")
        xdotool("key", "--clearmodifiers", "alt+F4")
        found = []
        check(wait_until(lambda: bool(found.__setitem__(slice(None), [shown_alert(pyatspi, app)]) or found[0]), 15),
              "Alt+F4 with unsaved changes asks in an alert: %s" %
              [(window.getRoleName(), window.name) for window in children(app)])
        alert = found[0] if found else None
        if alert is None:
            return
        screenshot("every_control_question")
        labels = [name for _, role, name, _ in walk(pyatspi, alert) if role == "label" and name]
        question = next((text for text in labels if QUESTION in text), None)
        check(question is not None and "icon-000" in question, "the alert shows the question: %s" % labels)
        description = alert.description or ""
        heading = next((text for text in labels if text != question and text != alert.name), None)
        wanted = "%s\n%s" % (heading, question) if heading else question
        check(question is not None and description == wanted,
              "the alert's description is its heading and question: %r, shown %r" % (description, labels))
        buttons = [(name, node) for node, role, name, _ in walk(pyatspi, alert) if role == "push button"]
        names = [name for name, _ in buttons]
        check(sorted(names) == ["Cancel", "No", "Yes"], "the alert's buttons are Yes, No and Cancel: %r" % names)
        check(all(name == name.strip() and "  " not in name for name in names),
              "the buttons' names carry no padding: %r" % names)
        cancel = next((node for name, node in buttons if name == "Cancel"), None)
        if cancel is None:
            return
        act(cancel, "click")
        check(wait_until(lambda: shown_alert(pyatspi, app) is None, 10), "Cancel closes the alert")
        check(editor.poll() is None and "result" in bridge.call("document_getInfo", {}),
              "after Cancel the editor and its icon are still there")


WIZARD_PAGES = [
    ("welcome", [("combo box", "English"), ("link", "Command-line Help"), ("push button", "Next >")]),
    ("information", [("text", "Information"), ("push button", "< Back")]),
    ("agreement", [("text", "License Agreement"), ("check box", "Yes, I agree to all the terms")]),
    ("extensions", [("check box", "File manager SVG thumbnails and previews"), ("check box", "Visual Studio Code")]),
    ("destination", [("text", "Destination Folder"), ("push button", "Browse...")]),
    ("finish", [("check box", "Create a Shortcut on the Desktop"), ("check box", "Launch the application"),
                ("push button", "Finish")]),
]


def wizard_home(prefix):
    """A scratch folder for one run of the installer's wizard, with a home
    and runtime folder of its own, and the environment that points the
    wizard there: (folder, environment)."""
    base = tempfile.mkdtemp(prefix=prefix)
    home = os.path.join(base, "home")
    os.makedirs(os.path.join(home, ".config"))
    os.makedirs(os.path.join(base, "runtime"), mode=0o700)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_RUNTIME_DIR=os.path.join(base, "runtime"),
               LANG="C.UTF-8", PATH="/usr/bin:/bin")
    return base, env


def wizard_first_page(pyatspi, app):
    """The wizard's window once its first page (the one with the help
    link) shows, or None."""
    found = []

    def shown():
        found[:] = [window for window in children(app) if state(pyatspi, window, pyatspi.STATE_SHOWING) and
                    find(pyatspi, window, "link", "Command-line Help") is not None]
        return bool(found)
    check(wait_until(shown, 30), "the wizard's first page shows")
    return found[0] if found else None


def check_licence_caret(pyatspi, frame, licence):
    """The licence read by keys, as a magnifier follows it: after Down and
    after Ctrl+End (each seen moving the view's scroll bar) its caret's
    place is on the screen, inside the licence's own."""
    bar = next((node for node, role, _, _ in walk(pyatspi, licence.parent) if role == "scroll bar"), None)
    check(bar is not None, "the licence's view has a scroll bar on the bus")
    licence.queryComponent().grabFocus()
    check(wait_until(lambda: state(pyatspi, licence, pyatspi.STATE_FOCUSED), 10), "the licence takes the keys")
    found = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True, timeout=30).stdout.split()
    width, height = (int(found[0]), int(found[1])) if len(found) == 2 else (1 << 30, 1 << 30)
    for key in ("Down", "ctrl+End"):
        before = bar.queryValue().currentValue if bar is not None else 0
        xdotool("key", "--clearmodifiers", key)
        check(bar is None or wait_until(lambda: bar.queryValue().currentValue > before, 10),
              "%s scrolls the licence" % key)
        text = licence.queryText()
        x, y, w, h = tuple(text.getCharacterExtents(text.caretOffset, pyatspi.DESKTOP_COORDS))[:4]
        box = licence.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        lx, ly, lw, lh = box.x, box.y, box.width, box.height
        check(0 <= x and 0 <= y and w >= 0 and h > 0 and x + w <= width and y + h <= height and
              lx <= x and ly <= y and x + w <= lx + lw and y + h <= ly + lh,
              "after %s the licence's caret is on the screen, in the licence %s: %s" %
              (key, (lx, ly, lw, lh), (x, y, w, h)))


def run_wizard(pyatspi, installer):
    base, env = wizard_home("sw-every-wizard-")
    trace = os.path.join(base, "trace.txt")
    open(trace, "w").close()
    env["SW_INSTALLER_TRACE"] = trace

    def page():
        """The last state line the wizard finished writing."""
        with open(trace, encoding="utf-8") as f:
            text = f.read()
        lines = [line for line in text[:text.rfind("\n") + 1].splitlines() if line.startswith("page=")]
        return lines[-1] if lines else ""
    wizard = subprocess.Popen([installer], env=env, cwd=base, stdout=subprocess.DEVNULL)
    try:
        app = wait_application(pyatspi, wizard.pid)
        if app is None:
            return
        for name, table in WIZARD_PAGES:
            check(wait_until(lambda: page().startswith("page=%s " % name), 60), "the wizard shows the %s page: %s" %
                  (name, page()[:80]))
            frames = children(app)
            frame = next((f for f in frames if f is not None and state(pyatspi, f, pyatspi.STATE_SHOWING)), None)
            if frame is None:
                check(False, "the %s page's window is on the bus" % name)
                return
            check(wait_until(lambda: all(find(pyatspi, frame, r, n) is not None for r, n in table), 10),
                  "the %s page's controls are on the bus" % name)
            check_all_named(pyatspi, frame, "the wizard's %s page" % name)
            check_table(pyatspi, frame, "the wizard's %s page" % name, table)
            # A check box is named by its own text and labelled by no
            # paragraph beside it.
            for role, label in table:
                if role == "check box":
                    box = find(pyatspi, frame, role, label)
                    tied = labelled_by(pyatspi, box) if box is not None else []
                    check(all(text == label for text in tied),
                          "the %s page's %s is labelled by no neighbour: %s" % (name, label, tied))
            screenshot("every_control_wizard_" + name)
            if name == "agreement":
                licence = find(pyatspi, frame, "text", "License Agreement")
                content = licence.queryText().getText(0, -1) if licence is not None else ""
                check("Quorvel Software User License Agreement" in content and
                      "Icons, palettes and styles you make with the Software are yours." in content,
                      "the licence's text reads on the bus: %r" % content[:120])
                check(licence is not None and state(pyatspi, licence, pyatspi.STATE_READ_ONLY),
                      "the licence is read-only")
                box = find(pyatspi, frame, "check box", "Yes, I agree to all the terms")
                following = find(pyatspi, frame, "push button", "Next >")
                check(not state(pyatspi, box, pyatspi.STATE_CHECKED) and
                      not state(pyatspi, following, pyatspi.STATE_SENSITIVE), "unaccepted, Next is disabled")
                act(box, "toggle")
                check(wait_until(lambda: state(pyatspi, box, pyatspi.STATE_CHECKED) and
                                 state(pyatspi, following, pyatspi.STATE_SENSITIVE), 10),
                      "the box's action accepts the licence and enables Next")
                check(wait_until(lambda: "next=enabled" in page() and "agree=1" in page(), 10),
                      "the wizard takes the acceptance: %s" % page()[:80])
                if licence is not None:
                    check_licence_caret(pyatspi, frame, licence)
            if name == "finish":
                for label in ("Create a Shortcut on the Desktop", "Launch the application"):
                    box = find(pyatspi, frame, "check box", label)
                    check(state(pyatspi, box, pyatspi.STATE_CHECKED), "%s starts checked" % label)
                break
            following = find(pyatspi, frame, "push button", "Next >")
            if following is None:
                return
            act(following, "click")
    finally:
        wizard.kill()
        wizard.wait()
        shutil.rmtree(base, ignore_errors=True)


# A line the toolkit's libraries print for a fault of the program (a failed
# assertion, a bad cast, a misuse): "(Shapewright:4711): Gtk-CRITICAL **:
# ..." and the warnings of the same libraries.
TOOLKIT_FAULT = re.compile(r"\((?P<program>[^():\s]+):(?P<pid>\d+)\): (?:Gtk|Gdk|GLib|GLib-[A-Za-z]+|Atk|atk-bridge)"
                           r"-(?:CRITICAL|WARNING) \*\*")


def toolkit_faults(lines, own=None):
    """The toolkit's fault lines among `lines`, those of the process `own`
    (the check's own client) left out."""
    own = os.getpid() if own is None else own
    faults = []
    for line in lines:
        found = TOOLKIT_FAULT.search(line)
        if found and int(found.group("pid")) != own:
            faults.append(line.strip())
    return faults


class ToolkitFaults:
    """Everything written on this process's standard error from here on,
    by the check and by every program it starts with that standard error,
    passes through a pipe to where it went before; the toolkit's fault
    lines among it are kept. `end()` puts the standard error back and gives
    them: what the programs printed before they ended is in the pipe by
    then, and is read to its end without waiting for writers that may live
    on (a program's own children)."""

    def __init__(self):
        sys.stderr.flush()
        self.faults = []
        self._saved = os.dup(2)
        self._read, write = os.pipe()
        self._wake_read, self._wake = os.pipe()
        os.dup2(write, 2)
        os.close(write)
        self._pending = b""
        self._thread = threading.Thread(target=self._pump, daemon=True)
        self._thread.start()

    def _take(self, chunk):
        os.write(self._saved, chunk)
        *lines, self._pending = (self._pending + chunk).split(b"\n")
        self.faults.extend(toolkit_faults(line.decode("utf-8", "replace") for line in lines))

    def _pump(self):
        while True:
            ready = select.select([self._read, self._wake_read], [], [])[0]
            if self._read in ready:
                chunk = os.read(self._read, 65536)
                if not chunk:
                    break
                self._take(chunk)
            elif self._wake_read in ready:
                os.set_blocking(self._read, False)
                try:
                    while True:
                        chunk = os.read(self._read, 65536)
                        if not chunk:
                            break
                        self._take(chunk)
                except BlockingIOError:
                    pass
                break
        self._take(b"\n")

    def end(self):
        sys.stderr.flush()
        os.dup2(self._saved, 2)
        os.write(self._wake, b"x")
        self._thread.join()
        for fd in (self._saved, self._read, self._wake_read, self._wake):
            os.close(fd)
        return self.faults


def check_no_toolkit_faults(faults, where="the programs the check ran"):
    check(not faults, "%s printed no toolkit warning or critical: %d lines, %s" % (where, len(faults), faults[:5]))


def run_on_a_bus(script, usage, arguments, walk):
    """Runs walk(pyatspi) on a session bus of the check's own, started by
    running the script again inside dbus-run-session, and gives the exit
    code: 2 for wrong arguments, 77 where the display, pyatspi or the bus
    cannot be had, 1 when a check failed. A toolkit warning or critical
    that a program the walk started printed on the standard error it was
    given is a failed check."""
    if len(sys.argv) != arguments + 1:
        print(usage)
        return 2
    if not os.environ.get("DISPLAY"):
        print("no display")
        return 77
    try:
        import pyatspi
    except ImportError:
        print("python3-pyatspi is not installed")
        return 77
    if os.environ.get("SW_SCREEN_READER_BUS") != "1":
        if not shutil.which("dbus-run-session"):
            print("dbus-run-session is not installed")
            return 77
        env = dict(os.environ, SW_SCREEN_READER_BUS="1")
        env.pop("NO_AT_BRIDGE", None)
        return subprocess.run(["dbus-run-session", "--", sys.executable, os.path.abspath(script), *sys.argv[1:]],
                              env=env).returncode
    watch = ToolkitFaults()
    try:
        walk(pyatspi)
    finally:
        check_no_toolkit_faults(watch.end())
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print("all checks passed")
    return 0


class EditorRun:
    """What editor_on_bus started: the scratch folder, its folder of icons
    and their paths, the editor's process, its bridge, its application on
    the bus and that application's main frame; errors_path is the file its
    standard error goes to, when that is kept."""

    def __init__(self, scratch, folder, icons, errors_path):
        self.scratch, self.folder, self.icons, self.errors_path = scratch, folder, icons, errors_path
        self.editor = self.bridge = self.app = self.frame = None

    def activate(self):
        """The editor's window takes the keyboard, as a click on it would."""
        xdotool("search", "--sync", "--pid", self.editor.pid, "--onlyvisible", "--name", "Shapewright",
                "windowactivate", "--sync")

    def open_folder(self):
        """The Explorer opens the icons folder and lists it."""
        opened = self.bridge.ok("explorer_open_folder", {"path": self.folder})
        check(opened.get("status") == "accepted", "the folder opens: %s" % opened)
        check(wait_until(lambda: self.bridge.ok("explorer_get_state").get("refresh", {}).get("state") == "completed",
                         30), "the folder's listing completes")


@contextlib.contextmanager
def editor_on_bus(pyatspi, program, prefix, icon_count, keep_errors=False):
    """The editor started for a walk on the bus in a scratch folder of its
    own (a profile that opens no new document, `icon_count` icons in its
    icons folder): an EditorRun, or None when the editor's record or its
    application never showed (a failed check says which). On leaving, the
    editor ends and the scratch folder goes. With `keep_errors` the
    editor's standard error goes to a file, and a toolkit warning or
    critical in it is a failed check."""
    scratch, runtime, _ = prepare_scratch(prefix, False)
    folder = os.path.join(scratch, "icons")
    os.makedirs(folder)
    run = EditorRun(scratch, folder, make_icons("", folder, icon_count),
                    os.path.join(scratch, "editor-stderr.txt") if keep_errors else None)
    errors = open(run.errors_path, "w+", encoding="utf-8", errors="replace") if keep_errors else None
    try:
        run.editor, record = start_editor(program, runtime, stderr=errors)
        if not record:
            yield None
            return
        run.bridge = Bridge(record["actualPort"])
        run.app = wait_application(pyatspi, run.editor.pid)
        if run.app is None:
            yield None
            return
        run.frame = run.app[0]
        yield run
    finally:
        if run.editor is not None:
            if run.editor.poll() is None:
                run.editor.kill()
            run.editor.wait()
        if errors is not None:
            errors.seek(0)
            check_no_toolkit_faults(toolkit_faults(errors), "the editor")
            errors.close()
        shutil.rmtree(scratch, ignore_errors=True)


# The entry's limit less the start of the display, the window manager and
# the session bus.
BUDGET = 52


def main():
    parts = sys.argv[3:] if len(sys.argv) == 4 and sys.argv[3] in ("editor", "wizard", "question") \
        else ["editor", "wizard", "question"]

    def walk(pyatspi):
        global DEADLINE
        DEADLINE = time.monotonic() + BUDGET
        if "editor" in parts:
            run_editor(pyatspi, sys.argv[1])
        if "wizard" in parts:
            run_wizard(pyatspi, sys.argv[2])
        if "question" in parts:
            run_question(pyatspi, sys.argv[1])
    return run_on_a_bus(__file__, __doc__, 3 if len(sys.argv) == 4 else 2, walk)


if __name__ == "__main__":
    sys.exit(main())
