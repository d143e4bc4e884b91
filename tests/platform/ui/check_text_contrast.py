#!/usr/bin/python3
"""Measures on screenshots the contrast of the muted texts of the editor
and the Icon Explorer against what they are drawn on.

Usage: check_text_contrast.py EDITOR light|dark, run under tests/gui-run.sh
--window-manager. Runs itself again inside a private session bus, where the
accessibility bus gives each text's place. Each place is cut out of a
screenshot; its most common colour is the background, and the colour of
its letters is the one that stands out most from it among those that fill
a few pixels (the cores of the glyphs, past their smoothed edges). Every
text reads at 4.5:1 or more (the web's accessibility guidelines for normal
text): the Welcome panel's rows and key caps, the preview's "No preview",
the zoom field, the unselected pane tabs, the palettes' note, the
Explorer's filter placeholder, its icon count and its tiles' sizes, the
selected tile's too. The figures are printed. Screenshots go to
$SW_GUI_SHOTS. Exit 0 on success, 1 on a failed check, 77 when no display,
session bus or pyatspi is there.
"""

import collections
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
from check_every_control import find, run_on_a_bus, state, wait_application, xdotool  # noqa: E402
from bus_nodes import child_names  # noqa: E402

LEAST = 4.5
# Pixels a colour must fill in a place to count as the letters' colour.
GLYPH_CORE = 3


def luminance(colour):
    def channel(value):
        c = value / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = colour
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def ratio(a, b):
    x, y = luminance(a) + 0.05, luminance(b) + 0.05
    return max(x, y) / min(x, y)


def colours(shot, box):
    """Colour -> pixel count in the box (x, y, w, h) of the screenshot."""
    x, y, w, h = box
    text = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-depth", "8",
                           "txt:-"], capture_output=True, text=True, timeout=30).stdout
    counts = collections.Counter()
    for line in text.splitlines()[1:]:
        values = re.search(r"\(([^)]*)\)", line)
        if values:
            counts[tuple(int(float(v)) for v in values.group(1).split(",")[:3])] += 1
    return counts


def measure(shot, box):
    """(background, text colour, contrast) of the text in the box."""
    counts = colours(shot, box)
    if not counts:
        return None
    background = counts.most_common(1)[0][0]
    cores = [(ratio(c, background), c) for c, n in counts.items() if n >= GLYPH_CORE and c != background]
    if not cores:
        return None
    figure, text = max(cores)
    return background, text, figure


def hex_of(colour):
    return "#%02x%02x%02x" % colour


def place(pyatspi, node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def judge(shot, what, box, figures):
    found = measure(shot, box)
    check(found is not None, "%s shows a text at %s" % (what, box))
    if found is None:
        return
    background, text, figure = found
    figures.append("%s: %s on %s, %.2f:1" % (what, hex_of(text), hex_of(background), figure))
    check(figure >= LEAST, "%s reads at %.1f:1 or more: %s on %s is %.2f:1" %
          (what, LEAST, hex_of(text), hex_of(background), figure))


def run_editor(pyatspi, program, appearance):
    scratch = tempfile.mkdtemp(prefix="sw-contrast-")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\nInterfaceColorRequestedMode=%d\n" %
                (2 if appearance == "dark" else 1))
    folder = os.path.join(scratch, "icons")
    os.makedirs(folder)
    icons = make_icons("", folder, 3)
    editor, record = start_editor(program, os.path.join(scratch, "bridge"))
    figures = []
    try:
        if not record:
            return
        bridge = Bridge(record["actualPort"])
        app = wait_application(pyatspi, editor.pid)
        if app is None:
            return
        frame = app[0]
        check(wait_until(lambda: find(pyatspi, frame, "push button", "Open Recent") is not None, 20),
              "the Welcome panel shows")
        xdotool("mousemove", 0, 0)
        shot = screenshot("text_contrast_welcome_" + appearance)
        for row in ("New Icon", "Open File", "Open Recent", "Open Explorer"):
            node = find(pyatspi, frame, "push button", row)
            if node is not None:
                judge(shot, "the Welcome row %s" % row, place(pyatspi, node), figures)
        explorer = find(pyatspi, frame, "push button", "Open Explorer")
        if explorer is not None:
            # The right end of the row is its key cap, "F5" on the cap's fill.
            x, y, w, h = place(pyatspi, explorer)
            judge(shot, "the key cap F5", (x + w - 30, y, 28, h), figures)
        preview = find(pyatspi, frame, "canvas", "Icon preview")
        if preview is not None:
            judge(shot, "No preview", place(pyatspi, preview), figures)
        check(wait_until(lambda: "result" in bridge.call("document_open", {"path": icons[0]}), 30),
              "the icon opens")
        zoom = []
        check(wait_until(lambda: bool(zoom.__setitem__(slice(None), [find(pyatspi, frame, "text", "Zoom level")]) or
                                      (zoom[0] is not None and state(pyatspi, zoom[0], pyatspi.STATE_ENABLED))), 20),
              "the zoom field is on")
        xdotool("mousemove", 0, 0)
        shot = screenshot("text_contrast_editor_" + appearance)
        if zoom and zoom[0] is not None:
            judge(shot, "the zoom field", place(pyatspi, zoom[0]), figures)
        for tab in ("Colors", "Styles"):
            node = find(pyatspi, frame, "page tab", tab)
            if node is not None:
                check(not state(pyatspi, node, pyatspi.STATE_SELECTED), "the %s tab is not selected" % tab)
                judge(shot, "the unselected pane tab %s" % tab, place(pyatspi, node), figures)
        swatches = find(pyatspi, frame, "list", "Swatches")
        if swatches is not None:
            judge(shot, "No palettes", place(pyatspi, swatches), figures)
        opened = bridge.ok("explorer_open_folder", {"path": folder})
        check(opened.get("status") == "accepted", "the folder opens: %s" % opened)
        check(wait_until(lambda: bridge.ok("explorer_get_state").get("active_folder") == folder and
                         bridge.ok("explorer_get_state").get("refresh", {}).get("state") == "completed", 30),
              "the folder's listing completes")
        names = [os.path.basename(icon) for icon in icons]

        def tile(name):
            """The grid's item of that name as the bus has it now: the grid
            makes its items anew as it changes."""
            grid = find(pyatspi, frame, "list", "Icon thumbnails")
            return find(pyatspi, grid, "list item", name) if grid is not None else None
        check(wait_until(lambda: all(tile(n) is not None for n in names), 20), "the Explorer's grid shows the icons")
        grid = find(pyatspi, frame, "list", "Icon thumbnails")
        if grid is None:
            return
        # The filter shows its placeholder while it does not hold the focus.
        grid.queryComponent().grabFocus()
        check(wait_until(lambda: state(pyatspi, find(pyatspi, frame, "list", "Icon thumbnails"),
                                       pyatspi.STATE_FOCUSED), 10), "the grid takes the focus")
        grid = find(pyatspi, frame, "list", "Icon thumbnails")
        first = child_names(grid).index(names[0])
        grid.querySelection().selectChild(first)
        check(wait_until(lambda: state(pyatspi, tile(names[0]), pyatspi.STATE_SELECTED), 10), "a tile is selected")
        xdotool("mousemove", 0, 0)
        shot = screenshot("text_contrast_explorer_" + appearance)
        count = find(pyatspi, frame, "label", re.compile(r"3 icons.*"))
        if count is not None:
            judge(shot, "the icon count", place(pyatspi, count), figures)
        search = find(pyatspi, frame, "text", re.compile(r"Search|Filter filenames"))
        if search is not None:
            # Past the magnifier, inside the field's frame.
            x, y, w, h = place(pyatspi, search)
            judge(shot, "the filter placeholder", (x + 30, y + 6, min(w - 40, 200), h - 12), figures)
        for name, what in ((names[0], "the selected tile's size"), (names[-1], "a tile's size")):
            node = tile(name)
            if node is None:
                check(False, "%s is on the bus" % name)
                continue
            # The size is the tile's last line, under its name.
            x, y, w, h = place(pyatspi, node)
            judge(shot, what, (x + 10, y + h - 26, w - 20, 22), figures)
    finally:
        print("\n".join(figures))
        editor.kill()
        editor.wait()
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    return run_on_a_bus(__file__, __doc__, 2, lambda pyatspi: run_editor(pyatspi, sys.argv[1], sys.argv[2]))


if __name__ == "__main__":
    sys.exit(main())
