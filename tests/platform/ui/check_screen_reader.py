#!/usr/bin/python3
"""Reads the editor's owner-drawn controls through the desktop's accessibility bus, as a screen reader does.

Usage: check_screen_reader.py EDITOR, run under tests/gui-run.sh
--window-manager. Runs itself again inside a private session bus, on which
the accessibility bus starts. Opens a folder of 50 icons in the Icon
Explorer and a sprite of 20 of them through
the editor's bridge, then reads the thumbnail grid, the sprite strip and the
style gallery with AT-SPI (python3-pyatspi), moves through them with real
keys and clicks (xdotool) and runs a grid item's default action; the
style gallery shows the library the program seeds.
Screenshots go to $SW_GUI_SHOTS. Exit 0 on success, 1 on a failed check, 77
when no display, session bus or pyatspi is there.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "dispatch"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "server"))
from check_bridge import check, wait_until, FAILURES  # noqa: E402
from check_tools import Bridge, make_icons, screenshot, start_editor  # noqa: E402
sys.path.insert(0, HERE)
from check_every_control import ToolkitFaults, check_no_toolkit_faults  # noqa: E402
from bus_nodes import children  # noqa: E402

def find(root, predicate, depth=12):
    """The first accessible under `root` (breadth first) that `predicate` takes."""
    level = [root]
    for _ in range(depth):
        following = []
        for node in level:
            try:
                if predicate(node):
                    return node
                following.extend(children(node))
            except Exception:  # an object that went away while we looked
                continue
        level = [n for n in following if n is not None]
    return None


def editor_application(pyatspi, pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def list_named(pyatspi, app, prefix):
    return find(app, lambda n: n.getRole() == pyatspi.ROLE_LIST and (n.name or "").startswith(prefix))


def items(pyatspi, control):
    return children(control)


def selected_names(control):
    selection = control.querySelection()
    return [selection.getSelectedChild(i).name for i in range(selection.nSelectedChildren)]


def centre(pyatspi, node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def click(x, y):
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], check=False, timeout=30)


def check_grid(pyatspi, app, bridge, folder, icons):
    opened = bridge.ok("explorer_open_folder", {"path": folder})
    check(opened.get("status") == "accepted", "the folder opens: %s" % opened)

    def listed():
        state = bridge.ok("explorer_get_state")
        return state.get("active_folder") == folder and state.get("refresh", {}).get("state") == "completed"
    check(wait_until(listed, 60), "the folder's listing completes")
    grid = list_named(pyatspi, app, "Icon thumbnails")
    check(grid is not None, "the thumbnail grid is on the bus as a list")
    if grid is None:
        return
    expected = sorted(os.path.basename(p) for p in icons)
    files = []
    names = []

    # The grid tells the bus of its new rows a moment after the listing
    # ends; the items a client asked for before then go defunct, and it
    # asks again.
    def all_files():
        files[:] = [c for c in items(pyatspi, grid) if c.getRole() == pyatspi.ROLE_LIST_ITEM and c.name != ".."]
        names[:] = sorted(c.name for c in files)
        return len(files) == 50 and names == expected
    check(wait_until(all_files, 10),
          "the grid's 50 file children carry the file names: %d %s" % (len(files), names[:3]))
    # The parent folder's cell is an item of the list too, no tree's item.
    parents = [c.getRoleName() for c in items(pyatspi, grid) if c.name == ".."]
    check(parents == ["list item"], "the parent folder's cell is a list item: %s" % parents)
    check(grid.getState().contains(pyatspi.STATE_MULTISELECTABLE), "the grid is multi-selectable")
    first = next((c for c in files if c.name == os.path.basename(icons[0])), None)
    if first is None:
        return
    action = first.queryAction()
    check(action.nActions == 1 and action.getName(0) == "Open File", "a file's default action is Open File")

    # A real click on the first icon, then a real arrow key: the selection and
    # the focus item follow, as the bus reports them.
    click(*centre(pyatspi, first))
    check(wait_until(lambda: selected_names(grid) == [first.name], 10),
          "the click selects the first icon: %s" % selected_names(grid))
    subprocess.run(["xdotool", "key", "Right"], check=False, timeout=30)
    second = os.path.basename(icons[1])
    check(wait_until(lambda: selected_names(grid) == [second], 10),
          "Right selects the next icon: %s" % selected_names(grid))
    now = next((c for c in items(pyatspi, grid) if c.name == second), None)
    check(now is not None and now.getState().contains(pyatspi.STATE_SELECTED) and
          now.getState().contains(pyatspi.STATE_FOCUSED), "the next icon is selected and focused")
    screenshot("screen_reader_grid")
    history = find(app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Recent folders")
    check(history is not None and history.queryAction().getName(0) == "Recent folders",
          "the Explorer's Recent folders arrow is a push button with its action")

    # The default action of the third icon opens it in the editor.
    third = next((c for c in items(pyatspi, grid) if c.name == os.path.basename(icons[2])), None)
    if third is not None:
        third.queryAction().doAction(0)
        check(wait_until(lambda: bridge.ok("document_getInfo").get("path") == icons[2], 20),
              "the third icon's default action opens it: %s" % json.dumps(bridge.ok("document_getInfo"))[:200])


def check_colour_controls(pyatspi, app):
    eyedropper = find(app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Screen eyedropper")
    check(eyedropper is not None and eyedropper.queryAction().nActions == 1,
          "the colours panel's eyedropper is a push button with its action")
    recent = list_named(pyatspi, app, "Recent colors")
    check(recent is not None, "the recent colours are a list on the bus")


def check_strip(pyatspi, app, bridge, icons):
    created = bridge.ok("sprite_create", {"paths": icons[:20], "name": "Strip", "force": True})
    check(created.get("entry_count") == 20, "a sprite of 20 icons opens: %s" % json.dumps(created)[:200])
    strip = None

    def strip_listed():
        nonlocal strip
        strip = list_named(pyatspi, app, "Sprite icons")
        return strip is not None and strip.childCount == 20
    check(wait_until(strip_listed, 20), "the sprite strip lists 20 icons on the bus")
    if strip is None or strip.childCount != 20:
        return
    children = items(pyatspi, strip)
    check(all(c.getRole() == pyatspi.ROLE_LIST_ITEM and c.name for c in children), "each icon is a named list item")
    # Click an icon that is on screen, other than the selected one.
    target = next((c for c in children[1:] if c.getState().contains(pyatspi.STATE_SHOWING) and
                   not c.getState().contains(pyatspi.STATE_SELECTED)), None)
    check(target is not None, "an unselected icon of the strip is on screen")
    if target is None:
        return
    click(*centre(pyatspi, target))
    check(wait_until(lambda: selected_names(strip) == [target.name], 10),
          "the click selects that icon on the bus: %s, %s" % (target.name, selected_names(strip)))
    screenshot("screen_reader_strip")


def check_gallery(pyatspi, app):
    """The gallery of the library the panel shows (the one the program seeds)."""
    gallery = None

    def gallery_listed():
        nonlocal gallery
        gallery = list_named(pyatspi, app, "Saved styles")
        return gallery is not None and gallery.childCount > 2
    check(wait_until(gallery_listed, 20), "the style gallery is on the bus with its tiles")
    if gallery is None or gallery.childCount <= 2:
        return
    tiles = items(pyatspi, gallery)
    names = [t.name for t in tiles]
    check(all(t.getRole() == pyatspi.ROLE_LIST_ITEM for t in tiles) and all(names) and
          len(set(names)) == len(names), "each tile is a list item named by its style: %s" % names)
    check(tiles[0].queryAction().getName(0) == "Apply Complete Appearance",
          "a tile's default action applies the style")
    gallery.querySelection().selectChild(2)
    check(wait_until(lambda: selected_names(gallery) == [names[2]], 10),
          "the style selected through the bus is %s: %s" % (names[2], selected_names(gallery)))
    check(tiles[2].getState().contains(pyatspi.STATE_SELECTED), "its tile says it is selected")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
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
        return subprocess.run(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), sys.argv[1]],
                              env=env).returncode
    program = sys.argv[1]
    scratch = tempfile.mkdtemp(prefix="sw-a11y-")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\n")
    folder = os.path.join(scratch, "icons")
    os.makedirs(folder)
    icons = make_icons("", folder, 50)
    watch = ToolkitFaults()
    editor, record = start_editor(program, os.path.join(scratch, "bridge"))
    try:
        if not record:
            return 1
        bridge = Bridge(record["actualPort"])
        app = None

        def on_bus():
            nonlocal app
            app = editor_application(pyatspi, editor.pid)
            return app is not None
        check(wait_until(on_bus, 30), "the editor is on the accessibility bus")
        if app is not None:
            check_grid(pyatspi, app, bridge, folder, icons)
            check_gallery(pyatspi, app)
            check_colour_controls(pyatspi, app)
            check_strip(pyatspi, app, bridge, icons)
    finally:
        editor.kill()
        editor.wait()
        check_no_toolkit_faults(watch.end(), "the editor")
        shutil.rmtree(scratch, ignore_errors=True)
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
