#!/usr/bin/python3
"""Reads on the accessibility bus the parts of the editor's windows that are
drawn rather than made of widgets of their own, and the lists and pop-ups
that used to be silent.

Usage: check_drawn_parts.py EDITOR [light|dark], run under tests/gui-run.sh
--window-manager; the appearance is light unless dark is given. Runs itself again inside a private session bus. With an
icon open:
- each docked pane's caption is a heading named by its caption, and its
  close button a push button whose press closes the pane;
- the Element Library's group tabs have an action that shows their group;
- in the Source Code window made too narrow for its row of tabs, a tab the
  row leaves out is either not showing or where it would be drawn, never a
  showing tab at 0 x 0;
- in Preferences the Application Language list is a named list of the
  languages with the chosen one selected, and the recovery interval field
  is named by its label;
- Export to Bitmap, worked from the keyboard through the file chooser,
  tells its "Export Successful" pop-up on the bus as a notification.
Screenshots go to $SW_GUI_SHOTS. Exit 0 on success, 1 on a failed check, 77
when no display, session bus or pyatspi is there.
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "dispatch"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "server"))
from check_bridge import check, wait_until  # noqa: E402
from check_tools import Bridge, make_icons, screenshot, start_editor  # noqa: E402
from check_every_control import act, find, focused_text, run_on_a_bus, state, text_of, wait_application, walk, xdotool  # noqa: E402
from check_dialog_labels import other_windows  # noqa: E402
from bus_nodes import child_names, children  # noqa: E402

# Told apart by the appearance they were taken in.
SHOT_SUFFIX = ""
# Two groups of the Element Library, one shape each.
GROUPS = {"Shapes": ("square", '<rect x="4" y="4" width="16" height="16"/>'),
          "Signs": ("cross", '<path d="M6 6L18 18M18 6L6 18" stroke="#000"/>')}


def extents(pyatspi, node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def check_pane_captions(pyatspi, frame):
    for caption in ("Colors", "Preview", "Layers"):
        heading = find(pyatspi, frame, "heading", caption)
        check(heading is not None and min(extents(pyatspi, heading)[2:]) > 0,
              "the %s pane's caption is a heading with its place" % caption)
        close = find(pyatspi, frame, "push button", "Close " + caption)
        check(close is not None and min(extents(pyatspi, close)[2:]) > 0,
              "the %s pane's close button is on the bus" % caption)
    close = find(pyatspi, frame, "push button", "Close Preview")
    if close is None:
        return
    act(close, "press")
    check(wait_until(lambda: find(pyatspi, frame, "heading", "Preview") is None and
                     find(pyatspi, frame, "canvas", "Icon preview") is None, 10),
          "the close button's press closes the Preview pane")
    # The window lays its panes out again without the closed one; the
    # others are read once that has settled.
    check(wait_until(lambda: find(pyatspi, frame, "heading", "Layers") is not None and
                     find(pyatspi, frame, "tree", "Layers") is not None, 10),
          "the other panes stay")
    screenshot("drawn_parts_preview_closed" + SHOT_SUFFIX)


def check_library_tabs(pyatspi, app, frame):
    tool = find(pyatspi, frame, "push button", "Element Library")
    if tool is None:
        check(False, "the Element Library tool is on the bus")
        return
    act(tool, "press")
    popups = []

    def shown():
        popups[:] = [w for w in children(app)
                     if w is not None and w != frame and state(pyatspi, w, pyatspi.STATE_SHOWING)]
        return bool(popups)
    check(wait_until(shown, 10), "the Element Library opens")
    if not popups:
        return
    popup = popups[0]
    tabs = {}
    check(wait_until(lambda: bool(tabs.update((n, node) for node, r, n, _ in walk(pyatspi, popup)
                                              if r == "page tab") or set(GROUPS) <= set(tabs)), 10),
          "the library's group tabs are on the bus: %s" % sorted(tabs))
    signs = tabs.get("Signs")
    if signs is None:
        return
    check(not state(pyatspi, signs, pyatspi.STATE_SELECTED), "the Signs group does not show yet")
    act(signs, "select")
    check(wait_until(lambda: state(pyatspi, signs, pyatspi.STATE_SELECTED) and
                     find(pyatspi, popup, "push button", "Cross") is not None, 10),
          "the Signs tab's action shows its group")
    screenshot("drawn_parts_library_tab" + SHOT_SUFFIX)
    xdotool("key", "Escape")
    check(wait_until(lambda: not state(pyatspi, popup, pyatspi.STATE_SHOWING), 10), "Escape closes the library")


def open_dialog(pyatspi, app, frame, key, title):
    xdotool("key", "--clearmodifiers", key)
    found = []

    def opened():
        found[:] = [w for w in other_windows(pyatspi, app, frame) if w.name == title]
        return bool(found)
    check(wait_until(opened, 15), "%s opens %s" % (key, title))
    return found[0] if found else None


def close_dialog(pyatspi, app, frame, dialog):
    name = dialog.name
    xdotool("key", "Escape")
    check(wait_until(lambda: not other_windows(pyatspi, app, frame), 10), "Escape closes %s" % name)


def check_source_tabs(pyatspi, app, frame):
    dialog = open_dialog(pyatspi, app, frame, "F3", "Source Code")
    if dialog is None:
        return
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Source Code$"],
                            capture_output=True, text=True, timeout=30).stdout.split()
    if window:
        xdotool("windowsize", "--sync", window[0], 420, 300)
    strip = []
    check(wait_until(lambda: bool(strip.__setitem__(slice(None), [find(pyatspi, dialog, "page tab list",
                                                                       "Code formats")]) or strip[0]), 10),
          "the row of code formats is on the bus")
    if not strip or strip[0] is None:
        return
    row = strip[0]

    def tabs():
        return [(tab.name, state(pyatspi, tab, pyatspi.STATE_SHOWING), extents(pyatspi, tab))
                for tab in children(row)]
    # The row drops the tabs that no longer fit once it has been laid out
    # at its new width.
    check(wait_until(lambda: row.childCount > 0 and extents(pyatspi, row)[2] < 420 and
                     any(not shown for _, shown, _ in tabs()), 10),
          "the narrow window leaves tabs out of its row: %s" % tabs())
    screenshot("drawn_parts_source_code" + SHOT_SUFFIX)
    x, y, w, h = extents(pyatspi, row)
    listed = tabs()
    for name, shown, (tx, ty, tw, th) in listed:
        check(tw > 0 and th > 0, "the %s tab has its size: %dx%d" % (name, tw, th))
        if shown:
            check(tx >= x and tx + tw <= x + w + 1 and ty >= y and ty + th <= y + h + 1,
                  "the showing %s tab lies in the row: %d,%d %dx%d in %d,%d %dx%d" %
                  (name, tx, ty, tw, th, x, y, w, h))
    # Each tab the row leaves out is where it would follow the drawn ones,
    # in the row's order.
    places = [box[0] for _, _, box in listed]
    check(places == sorted(places) and len(set(places)) == len(places),
          "the tabs lie in the row's order, left to right: %s" % listed)
    close_dialog(pyatspi, app, frame, dialog)


def check_preferences(pyatspi, app, frame):
    dialog = open_dialog(pyatspi, app, frame, "F2", "Preferences")
    if dialog is None:
        return
    languages = []
    check(wait_until(lambda: bool(languages.__setitem__(slice(None), [find(pyatspi, dialog, "list",
                                                                           "Application Language")])
                                  or languages[0]), 10), "the Application Language list is named")
    if languages and languages[0] is not None:
        listed = languages[0]

        def names():
            return child_names(listed)
        # The list's items reach the bus after the list itself.
        check(wait_until(lambda: "English (default)" in names() and "German" in names() and all(names()), 10),
              "the list holds the languages: %s" % names())
        check(all(item.getRoleName() == "list item" for item in children(listed)),
              "each language is a list item")
        chosen = listed.querySelection()

        def picked():
            return [chosen.getSelectedChild(i).name for i in range(chosen.nSelectedChildren)]
        check(wait_until(lambda: picked() == ["English (default)"], 10),
              "the chosen language is the list's selected item: %s" % picked())
    field = [n for n, r, name, _ in walk(pyatspi, dialog)
             if r in ("spin button", "text") and name == "Automatically Save Recovery Every"]
    check(bool(field), "the recovery interval field is named by its label: %s" %
          [(r, n) for _, r, n, _ in walk(pyatspi, dialog) if r in ("spin button", "text")])
    screenshot("drawn_parts_preferences" + SHOT_SUFFIX)
    close_dialog(pyatspi, app, frame, dialog)


def notification(pyatspi, app):
    for window in children(app):
        try:
            if window is not None and window.getRoleName() == "notification" and \
                    state(pyatspi, window, pyatspi.STATE_SHOWING):
                return window.name
        except Exception:
            continue
    return None


def check_export_notice(pyatspi, app, frame, folder):
    dialog = open_dialog(pyatspi, app, frame, "ctrl+F3", "Export To Bitmap")
    if dialog is None:
        return
    # The dialog's OK, then the file chooser's name field takes a full path.
    xdotool("key", "--clearmodifiers", "Return")
    # Keys wait until the chooser is the active window and its name field
    # has the focus, so none goes to the window under it.
    chooser = []
    check(wait_until(lambda: bool(chooser.__setitem__(slice(None), [
        w for w in other_windows(pyatspi, app, frame)
        if w.getRoleName() == "file chooser" and state(pyatspi, w, pyatspi.STATE_ACTIVE)]) or chooser), 15),
        "OK asks where to write the bitmap")
    if not chooser:
        return
    field = []
    check(wait_until(lambda: bool(field.__setitem__(slice(None), [focused_text(pyatspi, chooser[0])]) or field[0]),
                     10), "the chooser's name field has the focus")
    if not field[0]:
        screenshot("drawn_parts_export_chooser" + SHOT_SUFFIX)
        return
    target = os.path.join(folder, "exported.png")
    xdotool("key", "--clearmodifiers", "ctrl+a")
    xdotool("type", "--delay", "10", target)
    check(wait_until(lambda: text_of(field[0]) == target, 10),
          "the name field holds the typed path: %r" % text_of(field[0]))
    xdotool("key", "--clearmodifiers", "Return")
    check(wait_until(lambda: notification(pyatspi, app) == "Export Successful", 15),
          "the Export Successful pop-up is a notification on the bus: %s" % notification(pyatspi, app))
    screenshot("drawn_parts_export_notice" + SHOT_SUFFIX)
    check(os.path.isfile(target), "the bitmap is written")


def run_editor(pyatspi, program, appearance):
    scratch = tempfile.mkdtemp(prefix="sw-drawn-")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\nInterfaceColorRequestedMode=%d\n" %
                (2 if appearance == "dark" else 1))
    global SHOT_SUFFIX
    SHOT_SUFFIX = "_" + appearance
    folder = os.path.join(scratch, "icons")
    os.makedirs(folder)
    icons = make_icons("", folder, 1)
    for group, (name, body) in GROUPS.items():
        library = os.path.join(os.environ.get("XDG_DATA_HOME", os.path.join(scratch, "data")), "Shapewright",
                               "Element Library", group)
        os.makedirs(library, exist_ok=True)
        with open(os.path.join(library, name + ".svg"), "w", encoding="utf-8") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">%s</svg>\n' % body)
    editor, record = start_editor(program, os.path.join(scratch, "bridge"))
    try:
        if not record:
            return
        bridge = Bridge(record["actualPort"])
        app = wait_application(pyatspi, editor.pid)
        if app is None:
            return
        frame = app[0]
        check(wait_until(lambda: "result" in bridge.call("document_open", {"path": icons[0]}), 30),
              "the icon opens")
        check(wait_until(lambda: find(pyatspi, frame, "tree", "Layers") is not None, 20), "the editor shows")
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Shapewright"],
                                capture_output=True, text=True, timeout=30).stdout.split()
        if window:
            xdotool("windowactivate", "--sync", window[0])
        check_library_tabs(pyatspi, app, frame)
        check_source_tabs(pyatspi, app, frame)
        check_preferences(pyatspi, app, frame)
        check_export_notice(pyatspi, app, frame, scratch)
        check_pane_captions(pyatspi, frame)
    finally:
        editor.kill()
        editor.wait()
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    if len(sys.argv) == 2:
        sys.argv.append("light")
    return run_on_a_bus(__file__, __doc__, 2, lambda pyatspi: run_editor(pyatspi, sys.argv[1], sys.argv[2]))


if __name__ == "__main__":
    sys.exit(main())
