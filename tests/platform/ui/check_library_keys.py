#!/usr/bin/python3
"""Inserts an element from the Element Library with the keyboard alone and
reads each step on the accessibility bus.

Usage: check_library_keys.py EDITOR, run under tests/gui-run.sh
--window-manager. Runs itself again inside a private session bus. The icon
is opened through the Open dialog (cancelled once first), after which the
canvas holds the focus on the bus. Shift+Ctrl+E opens the library, and
before any key the bus hears the popup become active and its search field
take the focus; the popup and its row of group tabs are named; closed, it
gives the focus back to the canvas; typing filters the tiles; Return in the
field inserts nothing; Down goes to the first tile and the arrows move
between tiles, each focused tile named on the bus and drawn with its focus
mark; Ctrl+Tab leaves the main window's workspace alone; Return inserts the
focused tile and closes the popup, the canvas taking the focus on the bus,
and Shift+Space inserts one and keeps it open. Screenshots go to
$SW_GUI_SHOTS. Exit 0 on
success, 1 on a failed check, 77 when no display, session bus or pyatspi is
there.
"""

import os
import re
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
from check_every_control import find, focused_text, run_on_a_bus, state, text_of, wait_application, walk, xdotool  # noqa: E402
from check_keyboard_cycle import FocusEvents, focused, gained_focus, press  # noqa: E402
from bus_nodes import children  # noqa: E402

# Four shapes, two of which the query "squ" keeps.
SHAPES = {
    "square": '<rect x="4" y="4" width="16" height="16"/>',
    "square-rounded": '<rect x="4" y="4" width="16" height="16" rx="4"/>',
    "circle": '<circle cx="12" cy="12" r="8"/>',
    "triangle": '<path d="M12 4L20 20H4z"/>',
    # More tiles than one row holds, for Up and Down between rows.
    "cross": '<path d="M6 6L18 18M18 6L6 18" stroke="#000"/>',
    "diamond": '<path d="M12 2L22 12L12 22L2 12z"/>',
    "hexagon": '<path d="M7 3H17L22 12L17 21H7L2 12z"/>',
    "plus": '<path d="M10 4H14V10H20V14H14V20H10V14H4V10H10z"/>',
}
NAMES = {name.replace("-", " ").title() for name in SHAPES}


def popup_window(pyatspi, app, frame):
    for window in children(app):
        if window is not None and window != frame and state(pyatspi, window, pyatspi.STATE_SHOWING):
            return window
    return None


def tiles(pyatspi, popup):
    """Names of the showing tiles, in the order of the bus."""
    return [name for _, role, name, _ in walk(pyatspi, popup) if role == "push button" and name in NAMES]


def tile_origin(pyatspi, popup, name):
    node = find(pyatspi, popup, "push button", name)
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) if node is not None else None
    return (extents.x, extents.y) if extents is not None else None


def check_rows(pyatspi, popup):
    """Down from the search field reaches the first tile, Down and Up move
    between rows in the same column, and Up from the first row goes back to
    the search."""
    stop = press(pyatspi, popup, "Down", None)
    check(stop == ("push button", "Circle"), "Down in the search field focuses the first tile: %s" % (stop,))
    below = press(pyatspi, popup, "Down", stop)
    first, under = tile_origin(pyatspi, popup, "Circle"), tile_origin(pyatspi, popup, (below or ("", ""))[1])
    check(below is not None and below != stop and first is not None and under is not None and
          under[0] == first[0] and under[1] > first[1],
          "Down moves to the tile below: %s at %s, the first at %s" % (below, under, first))
    check(press(pyatspi, popup, "Up", below) == stop, "Up moves back to the first tile")
    back = press(pyatspi, popup, "Up", stop)
    check(back is not None and back[0] == "text", "Up on the first row goes back to the search: %s" % (back,))


CANVAS = re.compile(r"Canvas: .*")


def other_windows(pyatspi, app, frame):
    """The program's showing windows other than the main one; a window that
    goes while they are read is not among them."""
    windows = []
    for window in children(app):
        if window != frame and state(pyatspi, window, pyatspi.STATE_SHOWING):
            windows.append(window)
    return windows


def holds(condition, what):
    """check() that also answers whether the condition held."""
    check(condition, what)
    return bool(condition)


def open_through_dialog(pyatspi, app, frame, events, path):
    """The Open dialog from the keyboard: cancelled first, the focus goes
    back where it was; then `path` typed into it opens the icon, and the
    focus is on the canvas that shows it. Each key waits until the dialog
    is the active window, so none goes to the window under it. False when
    the dialog did not go as asked."""
    before = focused(pyatspi, frame)
    check(before is not None, "a control of the editor holds the focus before the Open dialog")
    for typed in (None, path):
        xdotool("key", "--clearmodifiers", "ctrl+o")
        dialogs = []
        if not holds(wait_until(lambda: bool(dialogs.__setitem__(slice(None), [
                window for window in other_windows(pyatspi, app, frame)
                if state(pyatspi, window, pyatspi.STATE_ACTIVE)]) or dialogs), 15),
                "Ctrl+O shows the Open dialog as the active window"):
            return False
        dialog = dialogs[0]
        mark = events.mark()
        if typed is None:
            xdotool("key", "--clearmodifiers", "Escape")
        else:
            xdotool("key", "--clearmodifiers", "ctrl+l")
            field = []
            if not holds(wait_until(lambda: bool(field.__setitem__(slice(None), [focused_text(pyatspi, dialog)]) or
                                                 field[0]), 10), "Ctrl+L focuses the dialog's location field"):
                screenshot("library_keys_open_dialog_location")
                return False
            # The chooser may still fill its location field (with the folder
            # it shows) after the field took the focus, so what was typed can
            # end up behind that text: the field is emptied before each try,
            # and a Return that left the dialog open over another text than
            # the typed one is tried again.
            for _ in range(3):
                xdotool("key", "--clearmodifiers", "ctrl+a")
                xdotool("key", "--clearmodifiers", "BackSpace")
                xdotool("type", "--delay", "10", typed)
                if not holds(wait_until(lambda: text_of(field[0]) == typed, 10),
                             "the location field holds the typed path: %r" % text_of(field[0])):
                    screenshot("library_keys_open_dialog_typed")
                    return False
                xdotool("key", "--clearmodifiers", "Return")
                if wait_until(lambda: not other_windows(pyatspi, app, frame) or text_of(field[0]) != typed, 15) \
                        and other_windows(pyatspi, app, frame) and state(pyatspi, dialog, pyatspi.STATE_ACTIVE):
                    screenshot("library_keys_open_dialog_changed")
                    continue  # the field changed under the Return: again
                break
        if not holds(wait_until(lambda: not other_windows(pyatspi, app, frame), 15), "the Open dialog closes"):
            screenshot("library_keys_open_dialog_open")
            return False
        if typed is None:
            check(wait_until(lambda: focused(pyatspi, frame) == before, 10),
                  "cancelled, the Open dialog gives the focus back to %s: %s" % (before, focused(pyatspi, frame)))
            continue
        check(wait_until(lambda: (focused(pyatspi, frame) or ("",))[0] == "canvas", 20),
              "after the Open dialog the canvas holds the focus on the bus: %s" % (focused(pyatspi, frame),))
        check(events.wait_for(mark, gained_focus("canvas", CANVAS)),
              "the bus hears the canvas take the focus: %s" % events.since(mark))
    return True


def shapes_in(bridge):
    svg = bridge.ok("document_getSvg").get("svg", "")
    return svg.count("<rect") + svg.count("<circle") + svg.count("<path")


def run_editor(pyatspi, program):
    scratch = tempfile.mkdtemp(prefix="sw-libkeys-")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\n")
    folder = os.path.join(scratch, "icons")
    os.makedirs(folder)
    icons = make_icons("", folder, 1)
    library = os.path.join(os.environ.get("XDG_DATA_HOME", os.path.join(scratch, "data")), "Shapewright",
                           "Element Library", "Shapes")
    os.makedirs(library, exist_ok=True)
    for name, body in SHAPES.items():
        with open(os.path.join(library, name + ".svg"), "w", encoding="utf-8") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">%s</svg>\n' % body)
    events = FocusEvents(pyatspi)
    editor, record = start_editor(program, os.path.join(scratch, "bridge"))
    try:
        if not record:
            return
        bridge = Bridge(record["actualPort"])
        app = wait_application(pyatspi, editor.pid)
        if app is None:
            return
        frame = app[0]
        check(wait_until(lambda: find(pyatspi, frame, "canvas", "Canvas: no icon open") is not None, 20),
              "the empty canvas is on the bus")
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Shapewright"],
                                capture_output=True, text=True, timeout=30).stdout.split()
        if window:
            xdotool("windowactivate", "--sync", window[0])
        if not open_through_dialog(pyatspi, app, frame, events, icons[0]):
            return
        check(wait_until(lambda: shapes_in(bridge) > 0, 20), "the icon's SVG is there")
        before = shapes_in(bridge)
        had_focus = focused(pyatspi, frame)
        switch = find(pyatspi, frame, "toggle button", "Editor and Explorer workspace switch: Editor selected")
        check(switch is not None, "the Editor shows")
        mark = events.mark()
        xdotool("key", "--clearmodifiers", "shift+ctrl+e")
        found = []
        check(wait_until(lambda: bool(found.__setitem__(slice(None), [popup_window(pyatspi, app, frame)]) or
                                      found[0]), 10), "Shift+Ctrl+E opens the library")
        popup = found[0] if found else None
        if popup is None:
            return
        # Before any key: the reader hears the popup become the active
        # window and its search field take the focus.
        check(events.wait_for(mark, lambda kind, detail, role, name: kind == "window:activate" and
                              name == "Element Library"),
              "the bus hears the popup's window become active: %s" % events.since(mark))
        check(events.wait_for(mark, gained_focus("text", re.compile(".+"))),
              "the bus hears the search field take the focus: %s" % events.since(mark))
        check(wait_until(lambda: (focused(pyatspi, popup) or ("",))[0] == "text", 10),
              "the search field holds the focus on the bus: %s" % (focused(pyatspi, popup),))
        check(popup.name == "Element Library", "the popup is named on the bus: %r" % popup.name)
        tabs = find(pyatspi, popup, "page tab list", "Element Library")
        check(tabs is not None, "the row of group tabs is named: %s" %
              [(r, n) for _, r, n, _ in walk(pyatspi, popup) if r.startswith("page tab")])
        check(wait_until(lambda: len(tiles(pyatspi, popup)) == len(SHAPES), 10),
              "the group's tiles show: %s" % tiles(pyatspi, popup))
        check_rows(pyatspi, popup)
        # Closed and opened again, the search field has the focus once more.
        xdotool("key", "--clearmodifiers", "Escape")
        check(wait_until(lambda: not state(pyatspi, popup, pyatspi.STATE_SHOWING), 10), "Escape closes the popup")
        check(wait_until(lambda: focused(pyatspi, frame) == had_focus, 10),
              "closed, the popup gives the focus back to %s: %s" % (had_focus, focused(pyatspi, frame)))
        xdotool("key", "--clearmodifiers", "shift+ctrl+e")
        check(wait_until(lambda: state(pyatspi, popup, pyatspi.STATE_SHOWING), 10), "Shift+Ctrl+E opens it again")
        xdotool("type", "--delay", "20", "squ")
        check(wait_until(lambda: (focused(pyatspi, popup) or ("",))[0] == "text", 10),
              "the search field holds the focus: %s" % (focused(pyatspi, popup),))
        check(wait_until(lambda: sorted(tiles(pyatspi, popup)) == ["Square", "Square Rounded"], 10),
              "typing filters the tiles: %s" % tiles(pyatspi, popup))
        xdotool("key", "--clearmodifiers", "Return")
        stop = press(pyatspi, popup, "Down", focused(pyatspi, popup))
        check(stop is not None and stop[0] == "push button" and stop[1] == "Square Rounded",
              "Down in the search field focuses the first tile: %s" % (stop,))
        check(state(pyatspi, popup, pyatspi.STATE_SHOWING) and shapes_in(bridge) == before,
              "Return in the search field inserted nothing and kept the popup")
        stop = press(pyatspi, popup, "Right", stop)
        check(stop == ("push button", "Square"), "Right moves to the next tile: %s" % (stop,))
        screenshot("library_keys_focused_tile")
        check(press(pyatspi, popup, "Right", stop) == stop, "Right on the last tile stays there")
        stop = press(pyatspi, popup, "Left", stop)
        check(stop == ("push button", "Square Rounded"), "Left moves back: %s" % (stop,))
        # Keys are taken in order: once Right has moved the focus, Ctrl+Tab
        # before it has been handled.
        xdotool("key", "--clearmodifiers", "ctrl+Tab")
        stop = press(pyatspi, popup, "Right", stop)
        check(stop == ("push button", "Square"), "Right after Ctrl+Tab still moves between tiles: %s" % (stop,))
        check(find(pyatspi, frame, "toggle button", "Editor and Explorer workspace switch: Editor selected")
              is not None and state(pyatspi, popup, pyatspi.STATE_SHOWING),
              "Ctrl+Tab under the popup leaves the Editor showing")
        xdotool("key", "shift+space")
        check(wait_until(lambda: shapes_in(bridge) == before + 1, 10), "Shift+Space inserts the focused tile")
        check(state(pyatspi, popup, pyatspi.STATE_SHOWING), "Shift+Space keeps the popup open")
        mark = events.mark()
        xdotool("key", "--clearmodifiers", "Return")
        check(wait_until(lambda: shapes_in(bridge) == before + 2, 10), "Return inserts the focused tile")
        check(wait_until(lambda: not state(pyatspi, popup, pyatspi.STATE_SHOWING), 10),
              "Return closes the popup")
        check(wait_until(lambda: (focused(pyatspi, frame) or ("",))[0] == "canvas", 10),
              "after the insert the canvas holds the focus on the bus: %s" % (focused(pyatspi, frame),))
        check(events.wait_for(mark, gained_focus("canvas", CANVAS)),
              "the bus hears the canvas take the focus after the insert: %s" % events.since(mark))
        svg = bridge.ok("document_getSvg").get("svg", "")
        check(svg.count('id="shapes-square"') + svg.count('id="shapes-square-2"') == 2 and
              "rounded" not in svg, "the focused tile, Square, went in twice: %s" % svg[-400:])
    finally:
        editor.kill()
        editor.wait()
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    return run_on_a_bus(__file__, __doc__, 1, lambda pyatspi: run_editor(pyatspi, sys.argv[1]))


if __name__ == "__main__":
    sys.exit(main())
