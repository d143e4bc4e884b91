#!/usr/bin/python3
"""Opens and closes the editor's dialogs and pop-ups that hold owner-drawn
controls while a screen reader's client listens for every event.

Usage: check_dialog_closing.py EDITOR [ROUNDS [K/N]], run under tests/gui-run.sh
--window-manager. Runs itself again inside a private session bus, on which
the accessibility bus starts; a client registers for every event before
the editor starts, so the editor's toolkit tells the bus of every change,
the windows' destruction included, and the bus asks back about the objects
concerned. Each row of the table is opened through the bus or the keyboard
and closed with Escape (or its Cancel button) ROUNDS times (1 by default):
the editor must still answer on the bridge after each close and print no
toolkit warning or critical. After each close a second client connects to the
bus, as a screen reader started then would: it fetches the editor's whole
cache of objects (which the editor's bridge answers by asking every object
it keeps for its states) and lists the editor's windows. The editor prints
nothing critical for it (an object whose control went answers from itself,
never from the freed widget) and no window of the closed dialog is
listed. `check_dialog_closing.py --list PID` is that client. Screenshots go to $SW_GUI_SHOTS. Exit 0 on
success, 1 on a failed check, 77 when no display, session bus or pyatspi is
there.
"""

import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "dispatch"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "server"))
from check_bridge import check, wait_until  # noqa: E402
from check_tools import screenshot  # noqa: E402
from check_every_control import (act, centre, editor_on_bus, find, run_on_a_bus, state, toolkit_faults,  # noqa: E402
                                 unnamed_controls, xdotool)
from bus_nodes import child_names, children  # noqa: E402

# Fill Color names itself by its paint.
FILL_BUTTON = re.compile(r"Fill Color(: .*)?")

# Every event a screen reader may listen for.
EVENTS = ["object", "window", "focus", "mouse", "document", "terminal"]


def showing_menu_item(pyatspi, app, name, skip=None, roles=("menu item", "check menu item", "radio menu item")):
    """The showing menu item of that name in the program but in the window
    `skip` (a menu shown before may still be on the bus, hidden)."""
    level = [window for window in children(app) if window != skip]
    while level:
        following = []
        for node in level:
            try:
                if node is None or not state(pyatspi, node, pyatspi.STATE_SHOWING):
                    continue
                role = node.getRoleName()
                if role in roles and node.name == name:
                    return node
                if role in ("menu", "menu bar", "window", "frame", "popup menu", "panel", "filler"):
                    following.extend(children(node))
            except Exception:
                continue
        level = following
    return None


def showing_menu(pyatspi, app, name):
    return showing_menu_item(pyatspi, app, name, None, ("menu",))


def click_menu_item(pyatspi, app, name, skip=None):
    found = []

    def there():
        found[:] = [showing_menu_item(pyatspi, app, name, skip)]
        return found[0] is not None
    wait_until(there, 10)
    check(found and found[0] is not None, "the menu item %s shows" % name)
    if found and found[0] is not None:
        act(found[0], "click")


def showing_windows(pyatspi, app, frame):
    found = []
    try:
        for window in children(app):
            if window is not None and window != frame and state(pyatspi, window, pyatspi.STATE_SHOWING):
                found.append(window)
    except Exception:
        pass
    return found


def open_submenus(pyatspi, app, submenus):
    """Each submenu named opened in turn by the pointer resting on it: one
    a client opens by its action has no input event to pop up with (the
    toolkit warns)."""
    for submenu in submenus:
        found = []
        check(wait_until(lambda: bool(found.__setitem__(slice(None), [showing_menu(pyatspi, app, submenu)])
                                      or found[0] is not None), 10), "the submenu %s shows" % submenu)
        if found and found[0] is not None:
            x, y = centre(pyatspi, found[0])
            xdotool("mousemove", x, y)


def press_fill_menu(*path):
    """Fill Color's menu, then each submenu of the path opened and its last
    item clicked (an item of a submenu that is not open is not clicked)."""
    def opener(pyatspi, app, frame, context):
        fill = find(pyatspi, frame, "push button", FILL_BUTTON)
        check(fill is not None, "the editor has Fill Color")
        if fill is None:
            return
        act(fill, "click")
        open_submenus(pyatspi, app, path[:-1])
        click_menu_item(pyatspi, app, path[-1])
    return opener


def key(*keys):
    def opener(pyatspi, app, frame, context):
        context["focus_editor"]()
        xdotool("key", *keys)
    return opener


def tool(name):
    def opener(pyatspi, app, frame, context):
        button = find(pyatspi, frame, "push button", name)
        check(button is not None, "the editor has %s" % name)
        if button is not None:
            act(button, "press")
    return opener


def style_editor(pyatspi, app, frame, context):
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
    gallery.querySelection().selectChild(0)
    check(wait_until(lambda: state(pyatspi, gallery[0], pyatspi.STATE_SELECTED), 10), "a style is selected")
    menu = find(pyatspi, frame, "push button", "Style Library Menu")
    check(menu is not None, "the Styles page has its library menu button")
    if menu is not None:
        act(menu, "press")
        click_menu_item(pyatspi, app, "Edit Style...")


def batch(item):
    def opener(pyatspi, app, frame, context):
        context["show_explorer"]()
        button = find(pyatspi, frame, "push button", "Batch Processing")
        check(button is not None, "the Explorer has Batch Processing")
        if button is not None:
            act(button, "press")
            click_menu_item(pyatspi, app, item, frame)
    return opener


BATCH_ITEMS = ["Apply Palette...", "Resize Icons...", "Change Line Stroke...", "Make PNG, ICO Bitmap Icons...",
               "Replace Colors...", "Make Icon Versions...", "Adjust Icon Colors...", "Optimize SVG Files...",
               "Convert to currentColor...", "Center and Fit...", "Rotate / Flip...", "Outline Strokes...",
               "Apply Auto Gradient...", "Add Badge Overlays...", "Apply Style..."]

# (what, how it opens, where: the editor's page or the Explorer's)
DIALOGS = [
    ("Preferences", key("F2"), "editor"),
    ("the colour picker", press_fill_menu("Choose Color..."), "editor"),
    ("the gradient editor", press_fill_menu("Gradient", "Set Gradient..."), "editor"),
    ("the style editor", style_editor, "editor"),
    ("the code window", key("F3"), "editor"),
    ("Export to Bitmap", key("ctrl+F3"), "editor"),
    ("the Element Library", tool("Element Library"), "editor"),
] + [("the batch dialog " + item, batch(item), "explorer") for item in BATCH_ITEMS]


def push(button):
    """A button's own action, whichever name the toolkit gives it."""
    names = [button.queryAction().getName(i) for i in range(button.queryAction().nActions)]
    act(button, "click" if "click" in names else "press")


CLOSINGS = ["Escape", "the window manager", "Cancel"]


def close(pyatspi, window, way):
    """Closes the window as a user would: Escape, the window manager's
    close (Alt+F4 goes to the manager, not to the program), or its Cancel
    (or Close) button; a window without that button, or a pop-up, which no
    manager handles, takes Escape."""
    if way == "the window manager" and window.getRoleName() != "window":
        xdotool("key", "--clearmodifiers", "alt+F4")
        return
    button = find(pyatspi, window, "push button", "Cancel") or find(pyatspi, window, "push button", "Close") \
        if way == "Cancel" else None
    if button is not None:
        push(button)
    else:
        xdotool("key", "Escape")


def select_first_icon(pyatspi, frame):
    """The first icon of the Explorer's grid selected through the bus (a
    batch works on the selection)."""
    grid = []

    def listed():
        grid[:] = [find(pyatspi, frame, "list", "Icon thumbnails")]
        return grid[0] is not None and grid[0].childCount > 0
    check(wait_until(listed, 10), "the Explorer's grid shows its icons")
    if not grid or grid[0] is None:
        return
    # Not the icon open in the editor: a batch refuses to change that one.
    names = child_names(grid[0])
    first = next((i for i, n in enumerate(names) if n.startswith("icon-001")), None)
    check(first is not None, "the grid lists the icons: %s" % names[:5])
    if first is None:
        return
    if not state(pyatspi, grid[0][first], pyatspi.STATE_SELECTED):
        grid[0].querySelection().selectChild(first)
    check(wait_until(lambda: state(pyatspi, grid[0][first], pyatspi.STATE_SELECTED), 10),
          "an icon is selected on the bus")


def list_windows(pid):
    """The second client: the editor's cached objects fetched from its
    bridge as a new client's library does, and its windows listed. Prints
    one JSON object: {"cached": n, "windows": [[role,
    name, showing]] (the windows but the main one)}."""
    import json
    import pyatspi
    from gi.repository import Gio, GLib
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE, 20000, None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)

    def ask(name, path, interface, method, arguments=None):
        return bus.call_sync(name, path, interface, method, arguments, None, Gio.DBusCallFlags.NONE, 20000,
                             None).unpack()
    owner = None
    for name in ask("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames")[0]:
        if name.startswith(":") and ask("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                        "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)))[0] == pid:
            owner = name
            break
    result = {"cached": 0, "windows": []}
    if owner is not None:
        # The bridge asks every object it keeps for its name, role and
        # states before it answers.
        result["cached"] = len(ask(owner, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", "GetItems")[0])
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is None or app.get_process_id() != pid:
                continue
            # The main window (the first) changes its title with the page.
            for window in children(app)[1:]:
                result["windows"].append([window.getRoleName(), window.name or "",
                                          window.getState().contains(pyatspi.STATE_SHOWING)])
        except Exception as error:  # noqa: BLE001 - the client reports what it met
            result["windows"].append(["error", str(error), False])
    print(json.dumps(result))
    return 0


def second_client(pid, errors_path):
    """Runs the second client against the editor and gives (its listing,
    the toolkit warnings and criticals the editor printed while it listed). The editor's
    standard error is read through a handle of its own (the editor's shares
    its offset with the test's)."""
    import json
    start = os.path.getsize(errors_path)
    listed = subprocess.run([sys.executable, os.path.abspath(__file__), "--list", str(pid)], capture_output=True,
                            text=True, timeout=50)
    # The bridge answered the client after asking every object, so all the
    # editor printed for it is in the file once the client has its answer.
    with open(errors_path, encoding="utf-8", errors="replace") as printed:
        printed.seek(start)
        critical = toolkit_faults(printed.read().splitlines())
    try:
        return json.loads(listed.stdout.strip().splitlines()[-1]), critical
    except (ValueError, IndexError):
        return {"error": listed.stdout + listed.stderr}, critical


def run_editor(pyatspi, program, rounds, part=(0, 1)):
    heard = []
    listener = lambda event: heard.append(event.type)  # noqa: E731
    pyatspi.Registry.registerEventListener(listener, *EVENTS)
    with editor_on_bus(pyatspi, program, "sw-closing-", 3, keep_errors=True) as run:
        if run is None:
            return
        editor, bridge, app, frame, icons = run.editor, run.bridge, run.app, run.frame, run.icons
        errors_path = run.errors_path
        check(wait_until(lambda: "result" in bridge.call("document_open", {"path": icons[0]}), 30),
              "the first icon opens")
        check(wait_until(lambda: find(pyatspi, frame, "push button", FILL_BUTTON) is not None, 20),
              "the editor's control bar is on the bus")

        def focus_editor():
            run.activate()

        def show_page(name):
            def show():
                wanted = "Editor" if name == "editor" else "Explorer"
                state_now = bridge.ok("app_get_workspace")
                if state_now.get("workspace", "").lower() != name:
                    bridge.ok("app_set_workspace", {"workspace": name})
                check(wait_until(lambda: bridge.ok("app_get_workspace").get("workspace", "").lower() == name, 10),
                      "the %s page shows" % wanted)
            return show

        run.open_folder()
        context = {"focus_editor": focus_editor, "show_explorer": show_page("explorer")}
        baseline, critical = second_client(editor.pid, errors_path)
        check(not critical and "windows" in baseline, "a client that connects first lists the editor's windows "
              "with no toolkit warning or critical: %s %s" % (baseline, critical[:3]))
        known_windows = {(role, name) for role, name, _ in baseline.get("windows", [])}
        for row, (what, opener, page) in enumerate(DIALOGS[part[0]::part[1]]):
            for turn in range(rounds):
                # Each way of closing in turn, row by row.
                way = CLOSINGS[(row + turn) % len(CLOSINGS)]
                show_page(page)()
                if page == "explorer":
                    select_first_icon(pyatspi, frame)
                before = showing_windows(pyatspi, app, frame)
                opener(pyatspi, app, frame, context)
                shown = []
                earlier = []

                # A new window with its controls on the bus (the client has
                # asked about them) before it closes; a window that comes
                # and goes first (a scan's progress, which holds a progress
                # bar and a Cancel button of its own, or one already gone
                # when its name is read) is not it: the window is the one
                # found again, with its name, at the next look.
                def appeared():
                    now = []
                    for w in showing_windows(pyatspi, app, frame):
                        if w in before or find(pyatspi, w, "push button", re.compile(r".+")) is None or \
                                find(pyatspi, w, "progress bar", re.compile(r".*")) is not None:
                            continue
                        try:
                            now.append((w, w.name or ""))
                        except Exception:  # noqa: BLE001 - it went while it was read
                            continue
                    shown[:] = [pair for pair in now if pair[0] in [w for w, _ in earlier]]
                    earlier[:] = now
                    return bool(shown)
                check(wait_until(appeared, 15), "%s opens with its controls (round %d)" % (what, turn + 1))
                if not shown:
                    xdotool("key", "Escape")
                    break
                window, window_name = shown[0]
                print("%s: %s open (round %d), closed by %s" % (time.strftime("%H:%M:%S"), what, turn + 1, way),
                      flush=True)
                if turn == 0:
                    screenshot("closing_" + re.sub(r"[^a-z0-9]+", "_", what.lower()).strip("_"))
                    # An owner-drawn control tells its name once it has
                    # described itself.
                    wait_until(lambda: not unnamed_controls(pyatspi, window), 5)
                    silent = unnamed_controls(pyatspi, window)
                    check(not silent, "%s: every showing control has a name; without one: %s" % (what, silent))
                close(pyatspi, window, way)
                if not wait_until(lambda: not state(pyatspi, window, pyatspi.STATE_SHOWING), 5):
                    cancel = find(pyatspi, window, "push button", "Cancel") or \
                        find(pyatspi, window, "push button", "Close")
                    if cancel is not None:
                        push(cancel)
                check(wait_until(lambda: not state(pyatspi, window, pyatspi.STATE_SHOWING), 10),
                      "%s closes (round %d)" % (what, turn + 1))
                check(wait_until(lambda: not [w for w in showing_windows(pyatspi, app, frame) if w not in before], 10),
                      "no window of %s stays open (round %d)" % (what, turn + 1))
                alive = editor.poll() is None and "result" in bridge.call("app_ping", {})
                check(alive, "the editor lives on after %s closed (round %d)" % (what, turn + 1))
                if not alive:
                    return
                listing, critical = second_client(editor.pid, errors_path)
                check(not critical, "a client connecting after %s closed (round %d) makes the editor print no "
                      "toolkit warning or critical: %d lines, %s" % (what, turn + 1, len(critical), critical[:3]))
                check(listing.get("cached", 0) > 0 and "windows" in listing,
                      "the new client reads the editor's objects after %s closed (round %d): %s"
                      % (what, turn + 1, listing))
                closed_name = window_name
                left = [w for w in listing.get("windows", [])
                        if (w[0], w[1]) not in known_windows and (w[2] or (closed_name and w[1] == closed_name))]
                check(not left, "the new client lists no window of %s after it closed (round %d): %s"
                      % (what, turn + 1, left))
        check(bool(heard), "the client heard the editor's events")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--list":
        return list_windows(int(sys.argv[2]))
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    # With K/N, only every N-th row of the table from the K-th (counting
    # from 0): the parts are ctest entries of their own.
    part = tuple(int(n) for n in sys.argv[3].split("/")) if len(sys.argv) > 3 else (0, 1)
    arguments = len(sys.argv) - 1 if len(sys.argv) in (2, 3, 4) else 1
    return run_on_a_bus(__file__, __doc__, arguments,
                        lambda pyatspi: run_editor(pyatspi, sys.argv[1], rounds, part))


if __name__ == "__main__":
    sys.exit(main())
