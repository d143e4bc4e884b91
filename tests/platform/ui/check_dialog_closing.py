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
critical toolkit warning. Screenshots go to $SW_GUI_SHOTS. Exit 0 on
success, 1 on a failed check, 77 when no display, session bus or pyatspi is
there.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "dispatch"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "server"))
from check_bridge import check, free_port, wait_until, FAILURES  # noqa: E402
from check_tools import Bridge, make_icons, screenshot  # noqa: E402
from check_every_control import act, find, run_on_a_bus, state, wait_application, xdotool  # noqa: E402

# Fill Color names itself by its paint.
FILL_BUTTON = re.compile(r"Fill Color(: .*)?")

# Every event a screen reader may listen for.
EVENTS = ["object", "window", "focus", "mouse", "document", "terminal"]


def showing_menu_item(pyatspi, app, name, skip=None, roles=("menu item", "check menu item", "radio menu item")):
    """The showing menu item of that name in the program but in the window
    `skip` (a menu shown before may still be on the bus, hidden)."""
    level = [app[i] for i in range(app.childCount) if app[i] != skip]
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
                    following.extend(node[i] for i in range(node.childCount))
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
        for i in range(app.childCount):
            window = app[i]
            if window is not None and window != frame and state(pyatspi, window, pyatspi.STATE_SHOWING):
                found.append(window)
    except Exception:
        pass
    return found


def press_fill_menu(*path):
    """Fill Color's menu, then each submenu of the path opened and its last
    item clicked (an item of a submenu that is not open is not clicked)."""
    def opener(pyatspi, app, frame, context):
        fill = find(pyatspi, frame, "push button", FILL_BUTTON)
        check(fill is not None, "the editor has Fill Color")
        if fill is None:
            return
        act(fill, "click")
        for submenu in path[:-1]:
            found = []
            check(wait_until(lambda: bool(found.__setitem__(slice(None), [showing_menu(pyatspi, app, submenu)])
                                          or found[0] is not None), 10), "the submenu %s shows" % submenu)
            if found and found[0] is not None:
                act(found[0], "click")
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
    names = [grid[0][i].name for i in range(grid[0].childCount)]
    first = next((i for i, n in enumerate(names) if n.startswith("icon-001")), None)
    check(first is not None, "the grid lists the icons: %s" % names[:5])
    if first is None:
        return
    if not state(pyatspi, grid[0][first], pyatspi.STATE_SELECTED):
        grid[0].querySelection().selectChild(first)
    check(wait_until(lambda: state(pyatspi, grid[0][first], pyatspi.STATE_SELECTED), 10),
          "an icon is selected on the bus")


def run_editor(pyatspi, program, rounds, part=(0, 1)):
    heard = []
    listener = lambda event: heard.append(event.type)  # noqa: E731
    pyatspi.Registry.registerEventListener(listener, *EVENTS)
    scratch = tempfile.mkdtemp(prefix="sw-closing-")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\n")
    folder = os.path.join(scratch, "icons")
    os.makedirs(folder)
    icons = make_icons("", folder, 3)
    runtime = os.path.join(scratch, "bridge")
    port = free_port()
    errors_path = os.path.join(scratch, "editor-stderr.txt")
    errors = open(errors_path, "w+", encoding="utf-8", errors="replace")
    env = dict(os.environ, SHAPEWRIGHT_MCP_RUNTIME_DIR=runtime, SHAPEWRIGHT_MCP_PORT=str(port))
    editor = subprocess.Popen([program], env=env, stderr=errors)
    try:
        records = lambda: [n for n in (os.listdir(runtime) if os.path.isdir(runtime) else [])  # noqa: E731
                           if n.endswith(".json")]
        check(wait_until(lambda: len(records()) == 1, 60), "the editor publishes its record")
        if not records():
            return
        bridge = Bridge(port)
        app = wait_application(pyatspi, editor.pid)
        if app is None:
            return
        frame = app[0]
        check(wait_until(lambda: "result" in bridge.call("document_open", {"path": icons[0]}), 30),
              "the first icon opens")
        check(wait_until(lambda: find(pyatspi, frame, "push button", FILL_BUTTON) is not None, 20),
              "the editor's control bar is on the bus")

        def focus_editor():
            xdotool("search", "--sync", "--pid", editor.pid, "--onlyvisible", "--name", "Shapewright",
                    "windowactivate", "--sync")

        def show_page(name):
            def show():
                wanted = "Editor" if name == "editor" else "Explorer"
                state_now = bridge.ok("app_get_workspace")
                if state_now.get("workspace", "").lower() != name:
                    bridge.ok("app_set_workspace", {"workspace": name})
                check(wait_until(lambda: bridge.ok("app_get_workspace").get("workspace", "").lower() == name, 10),
                      "the %s page shows" % wanted)
            return show

        opened = bridge.ok("explorer_open_folder", {"path": folder})
        check(opened.get("status") == "accepted", "the folder opens: %s" % opened)
        check(wait_until(lambda: bridge.ok("explorer_get_state").get("refresh", {}).get("state") == "completed", 30),
              "the folder's listing completes")
        context = {"focus_editor": focus_editor, "show_explorer": show_page("explorer")}
        for what, opener, page in DIALOGS[part[0]::part[1]]:
            for turn in range(rounds):
                show_page(page)()
                if page == "explorer":
                    select_first_icon(pyatspi, frame)
                before = showing_windows(pyatspi, app, frame)
                opener(pyatspi, app, frame, context)
                shown = []

                # A new window with its controls on the bus (the client has
                # asked about them) before it closes; a window that comes
                # and goes first (a scan's progress, which holds a progress
                # bar and a Cancel button of its own) is not it.
                def appeared():
                    shown[:] = [w for w in showing_windows(pyatspi, app, frame) if w not in before and
                                find(pyatspi, w, "push button", re.compile(r".+")) is not None and
                                find(pyatspi, w, "progress bar", re.compile(r".*")) is None]
                    return bool(shown)
                check(wait_until(appeared, 15), "%s opens with its controls (round %d)" % (what, turn + 1))
                if not shown:
                    xdotool("key", "Escape")
                    break
                window = shown[0]
                print("%s: %s open (round %d)" % (time.strftime("%H:%M:%S"), what, turn + 1), flush=True)
                if turn == 0:
                    screenshot("closing_" + re.sub(r"[^a-z0-9]+", "_", what.lower()).strip("_"))
                xdotool("key", "Escape")
                if not wait_until(lambda: not state(pyatspi, window, pyatspi.STATE_SHOWING), 5):
                    cancel = find(pyatspi, window, "push button", "Cancel") or \
                        find(pyatspi, window, "push button", "Close")
                    if cancel is not None:
                        act(cancel, "click")
                check(wait_until(lambda: not state(pyatspi, window, pyatspi.STATE_SHOWING), 10),
                      "%s closes (round %d)" % (what, turn + 1))
                check(wait_until(lambda: not [w for w in showing_windows(pyatspi, app, frame) if w not in before], 10),
                      "no window of %s stays open (round %d)" % (what, turn + 1))
                alive = editor.poll() is None and "result" in bridge.call("app_ping", {})
                check(alive, "the editor lives on after %s closed (round %d)" % (what, turn + 1))
                if not alive:
                    return
        check(bool(heard), "the client heard the editor's events")
    finally:
        if editor.poll() is None:
            editor.kill()
        editor.wait()
        errors.seek(0)
        critical = [line.strip() for line in errors if "CRITICAL" in line]
        check(not critical, "no critical toolkit warning: %s" % critical[:5])
        errors.close()
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    # With K/N, only every N-th row of the table from the K-th (counting
    # from 0): the parts are ctest entries of their own.
    part = tuple(int(n) for n in sys.argv[3].split("/")) if len(sys.argv) > 3 else (0, 1)
    arguments = len(sys.argv) - 1 if len(sys.argv) in (2, 3, 4) else 1
    return run_on_a_bus(__file__, __doc__, arguments,
                        lambda pyatspi: run_editor(pyatspi, sys.argv[1], rounds, part))


if __name__ == "__main__":
    sys.exit(main())
