#!/usr/bin/python3
"""What a screen reader says for the controls that had no name: the pop-up
menus, the number fields with a unit beside them, the batch review's
pictures, What's New's first focus and the wizard's progress bar.

Usage: check_names.py EDITOR INSTALLER PART, run under tests/gui-run.sh
--window-manager; PART is "editor/menus", "editor/windows" or "wizard". Runs itself again inside a
private session bus. Each row of the table opens its window as a person
would (real keys, or a menu item through the bus), then a fresh client,
connecting as a screen reader started then would, reads the window's
objects and must find each of the row's objects by role and name, with
its description when the row gives one: Fill Color's menu named after
Fill Color, the Explorer bar's Batch Processing menu after that tool,
Export to Bitmap's Width, Height and Percent described by their units,
the review's Before and After pictures, What's New's focused control, and
the wizard's progress bar named by the heading over it. Screenshots go to
$SW_GUI_SHOTS. Exit 0 on success, 1 on a failed check, 77 when no display,
session bus or pyatspi is there.
"""

import json
import os
import re
import shutil
import subprocess
import sys

# check_every_control puts the bridge's check modules on the path.
from check_every_control import (act, check, editor_on_bus, find, run_on_a_bus, screenshot, state,
                                 wait_application, wait_until, walk, wizard_home, xdotool)
from check_dialog_labels import menu_items, top_menu  # noqa: E402
from check_closing_focus import ask_from_bar, ask_from_button, new_window, ready_for_row  # noqa: E402
from check_every_dialog import FILL_BUTTON, click_menu_item  # noqa: E402
from check_keyboard_cycle import FocusEvents  # noqa: E402
from check_dialog_closing import showing_windows  # noqa: E402
from bus_nodes import children  # noqa: E402

CANVAS = re.compile(r"Canvas: .+")


def read_windows(pid, skip_frame):
    """The fresh client: [role, name, description, focused] of every object
    of the program's windows (hidden pages too), the main frame left out
    when `skip_frame`."""
    import pyatspi
    found = []
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is None or app.get_process_id() != pid:
                continue
            windows = children(app)
        except Exception:  # noqa: BLE001 - an application that went
            continue
        for index, window in enumerate(windows):
            if window is None or (skip_frame and index == 0):
                continue
            level = [window]
            while level:
                following = []
                for node in level:
                    try:
                        found.append([node.getRoleName(), node.name or "", node.description or "",
                                      node.getState().contains(pyatspi.STATE_FOCUSED)])
                        following.extend(children(node))
                    except Exception:  # noqa: BLE001 - it went while it was read
                        continue
                level = [n for n in following if n is not None]
    print(json.dumps(found))
    return 0


def fresh_client(pid, skip_frame=True):
    listed = subprocess.run([sys.executable, os.path.abspath(__file__), "--read", str(pid),
                             "skip" if skip_frame else "all"], capture_output=True, text=True, timeout=50)
    try:
        return json.loads(listed.stdout.strip().splitlines()[-1])
    except (ValueError, IndexError):
        return []


def like(pattern, text):
    return (pattern.fullmatch(text) is not None) if hasattr(pattern, "fullmatch") else text == pattern


def check_row(where, objects, wanted):
    """`wanted`: (role, name, description or None, focused or None)."""
    role, name, description, focused = wanted
    hits = [o for o in objects if (role is None or o[0] == role) and like(name, o[1]) and
            (focused is None or o[3] == focused)]
    said = "%s %s" % (role, getattr(name, "pattern", name))
    check(bool(hits), "%s: a fresh client finds the %s: %s" % (where, said,
                                                               sorted({(o[0], o[1]) for o in objects
                                                                       if role is None or o[0] == role})[:12]))
    if description is not None and hits:
        check(any(like(description, o[2]) for o in hits), "%s: the %s is described %s: %s" %
              (where, said, getattr(description, "pattern", description), [o[2] for o in hits]))


def menu_by_keys(pyatspi, app, frame):
    xdotool("key", "--clearmodifiers", "space")


def menu_command(name):
    def opener(pyatspi, app, frame):
        xdotool("key", "--clearmodifiers", "space")
        click_menu_item(pyatspi, app, name, frame)
    return opener


def keys(*pressed):
    def opener(pyatspi, app, frame):
        xdotool("key", "--clearmodifiers", *pressed)
    return opener


def top_menu_item(menu_name, item_name):
    def opener(pyatspi, app, frame):
        menu = top_menu(pyatspi, frame, menu_name)
        item = next((node for name, node in menu_items(pyatspi, menu) if name == item_name), None) \
            if menu is not None else None
        check(item is not None, "the %s menu has %s" % (menu_name, item_name))
        if item is not None:
            act(item, "click")
    return opener


# A row's object that is the first to take the focus once its window
# opens, as the listener hears it: it must have a name.
FIRST_FOCUS = "first focus"


# (what, page, who asks, how the window opens, the keys after which the
# row is read, the objects the fresh client must find).
def names_table():
    fill = ("push button", FILL_BUTTON)
    canvas = ("canvas", CANVAS)
    return [
        ("Fill Color's menu", "editor", ask_from_button(*fill), menu_by_keys, [],
         [("menu", FILL_BUTTON, None, None)]),
        ("the Batch Processing menu", "explorer", ask_from_bar("Batch Processing"), menu_by_keys, [],
         [("menu", "Batch Processing", None, None)]),
        ("Export to Bitmap", "editor", ask_from_button(*canvas), keys("ctrl+F3"), [],
         [("spin button", "Width", "px", None), ("spin button", "Height", "px", None),
          ("spin button", "Percent", "%", None)]),
        ("the review of Optimize SVG Files", "explorer", ask_from_bar("Batch Processing"),
         menu_command("Optimize SVG Files..."), ["Return", "next"],
         [("icon", "Before", None, None), ("icon", "After", None, None)]),
        ("What's New", "editor", ask_from_button(*canvas), top_menu_item("Help", "What's New..."), [],
         [FIRST_FOCUS, ("filler", "What's New in Shapewright", None, None)]),
    ]


# The editor's rows in entries of their own, each with its own editor: the
# pop-up menus and Export to Bitmap, then the review and What's New.
EDITOR_PARTS = {"editor/menus": slice(0, 3), "editor/windows": slice(3, None)}


def run_editor(pyatspi, program, rows):
    events = FocusEvents(pyatspi)
    with editor_on_bus(pyatspi, program, "sw-names-", 3) as run:
        if run is None:
            return
        editor, bridge, app, frame, icons = run.editor, run.bridge, run.app, run.frame, run.icons
        check(wait_until(lambda: "result" in bridge.call("document_open", {"path": icons[-1]}), 30), "an icon opens")
        check(wait_until(lambda: find(pyatspi, frame, "canvas", CANVAS) is not None, 20),
              "the icon's canvas is on the bus")
        run.open_folder()
        run.activate()
        for what, page, asker, opener, following, table in names_table()[rows]:
            if not ready_for_row(pyatspi, bridge, frame, what, page, asker):
                continue
            before = showing_windows(pyatspi, app, frame)
            mark = events.mark()
            opener(pyatspi, app, frame)
            shown = []

            def opened_now():
                shown[:] = [new_window(pyatspi, app, frame, before)]
                return shown[0] is not None
            check(wait_until(opened_now, 15), "%s: its window opens" % what)
            if not shown or shown[0] is None:
                xdotool("key", "--clearmodifiers", "Escape")
                continue
            for each in following:
                if each == "next":
                    current = shown[0]
                    check(wait_until(lambda: opened_now() and shown[0] != current, 15),
                          "%s: the next window opens" % what)
                else:
                    xdotool("key", "--clearmodifiers", each)
            window = shown[0]
            # What the row asks for is there for a client that already
            # listens before the fresh one reads it.
            heard_first = FIRST_FOCUS in table
            if heard_first:
                gained = lambda: [e for e in events.since(mark)  # noqa: E731
                                  if e[0] == "object:state-changed:focused" and e[1] == 1]
                check(wait_until(lambda: bool(gained()), 10), "%s: a control takes the focus" % what)
                first = (gained() or [("", 0, "", "")])[0]
                check(bool(first[3]), "%s: the first control to take the focus says what it is: %s" %
                      (what, first))
                table = [row for row in table if row != FIRST_FOCUS]
            # A row whose first focus was heard is up already: the client
            # listening here may not walk into a web view's own objects,
            # which the fresh client reads.
            for role, name, _, focused in ([] if heard_first else table):
                wait_until(lambda: any((role is None or r == role) and like(name, n) and (focused is None or
                                                                         state(pyatspi, node, pyatspi.STATE_FOCUSED))
                                       for node, r, n, _ in walk(pyatspi, window)), 10)
            screenshot("names_" + re.sub(r"[^a-z0-9]+", "_", what.lower()).strip("_"))
            objects = fresh_client(editor.pid)
            for wanted in table:
                check_row(what, objects, wanted)
            for _ in range(3):
                if not new_window(pyatspi, app, frame, before):
                    break
                xdotool("key", "--clearmodifiers", "Escape")
                wait_until(lambda: not new_window(pyatspi, app, frame, before) or
                           new_window(pyatspi, app, frame, before) != window, 10)
                window = new_window(pyatspi, app, frame, before)
            check(wait_until(lambda: not new_window(pyatspi, app, frame, before), 15),
                  "%s: Escape closes what it opened" % what)


def run_wizard(pyatspi, installer):
    base, env = wizard_home("sw-names-wizard-")
    wizard = subprocess.Popen([installer], env=env, cwd=base, stdout=subprocess.DEVNULL)
    try:
        app = wait_application(pyatspi, wizard.pid)
        if app is None:
            return
        check(wait_until(lambda: any(find(pyatspi, w, "link", "Command-line Help") is not None
                                     for w in children(app) if w is not None), 30), "the wizard's first page shows")
        # The progress page is built with the others; a reader meets its
        # bar by the name it has from the start.
        objects = fresh_client(wizard.pid, skip_frame=False)
        check_row("the wizard", objects, ("progress bar", "Copy in progress", None, None))
    finally:
        wizard.kill()
        wizard.wait()
        shutil.rmtree(base, ignore_errors=True)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--read":
        return read_windows(int(sys.argv[2]), sys.argv[3] == "skip")
    part = sys.argv[3] if len(sys.argv) == 4 else ""

    def walk_part(pyatspi):
        if part in EDITOR_PARTS:
            run_editor(pyatspi, sys.argv[1], EDITOR_PARTS[part])
        elif part == "wizard":
            run_wizard(pyatspi, sys.argv[2])
        else:
            check(False, "the part is editor/menus, editor/windows or wizard: %r" % part)
    return run_on_a_bus(__file__, __doc__, 3, walk_part)


if __name__ == "__main__":
    sys.exit(main())
