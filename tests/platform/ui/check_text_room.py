#!/usr/bin/python3
"""The editor's fields, labels and drop-downs hold their text whole at a
text scale, as a reader of the screen and of the bus meets them.

Usage: check_text_room.py EDITOR SCALE, run under tests/gui-run.sh
--window-manager; the editor runs with GDK_DPI_SCALE=SCALE (1, or 1.5 and 2,
the desktop's larger texts). With an icon open and its element selected, the
control bar's labels and number fields (Stroke, Opacity, X, Y, W, H, each
fed values of its widest kinds), the Palettes pane's tabs, the Feedback
bar's Suggest, the status bar's zoom field, the preview's zoom drop-down,
and in Export to Bitmap the labels, the Width, Height and Percent fields and
the format list are read: for a field or label, the box the toolkit lays its
text out in (AT-SPI text extents) lies inside the box it was given, across
and up and down; for a text the program draws in a tab or a tool, its ink on
a screenshot stays clear of the control's edges; for a drop-down the program
draws, its text's ink ends clear of its arrow. Screenshots go to
$SW_GUI_SHOTS. Exit 0 on success, 1 on a failed check, 77 when no display,
session bus or pyatspi is there.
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
from check_every_control import find, run_on_a_bus, state, wait_application, walk, xdotool  # noqa: E402
from check_text_contrast import place, ratio  # noqa: E402
from bus_nodes import children  # noqa: E402

# How far a text's box may reach past its control's: the toolkit rounds
# extents to whole pixels on either side.
ROUNDING = 1
# The least run of ground between a drop-down's text and its arrow.
CLEAR = 2
# The element whose numbers the bar shows, its numbers of the widest kinds
# the fields take (negative, five digits, two decimals).
SHAPES = [
    '<rect x="-999.25" y="4" width="10999.75" height="8.5" stroke="#000" stroke-width="9.75" opacity="0.5"/>',
    '<rect x="10888.5" y="-999.75" width="8.25" height="10999.5" stroke="#000" stroke-width="10"/>',
]
BAR_LABELS = ("Stroke:", "Opacity:", "X:", "Y:", "W:", "H:")
BAR_FIELDS = ("Stroke", "Opacity", "X", "Y", "W", "H")
EXPORT_LABELS = ("File Format:", "Width:", "Height:", "Percent:", "Flat RGB Background:", "Flat RGB Transparency:",
                 "Flat RGB Transparency Matt:")
EXPORT_FIELDS = ("Width", "Height", "Percent")


def text_room(pyatspi, node):
    """(text, text box, control box) of a node that has text; None without."""
    try:
        text = node.queryText()
        content = text.getText(0, -1)
        if not content:
            return None
        box = text.getRangeExtents(0, len(content), pyatspi.DESKTOP_COORDS)
    except Exception:
        return None
    return content, tuple(box), place(pyatspi, node)


def check_room(pyatspi, root, role, name, where):
    node = find(pyatspi, root, role, name)
    check(node is not None, "%s: %s %s is on the bus" % (where, role, name))
    if node is None:
        return
    found = text_room(pyatspi, node)
    check(found is not None, "%s: %s %s has a text with a place" % (where, role, name))
    if found is None:
        return
    content, (tx, ty, tw, th), (x, y, w, h) = found
    inside = (tx >= x - ROUNDING and tx + tw <= x + w + ROUNDING and ty >= y - ROUNDING and
              ty + th <= y + h + ROUNDING)
    print("%s: %s %r needs %dx%d at %d,%d; has %dx%d at %d,%d" % (where, role, content, tw, th, tx, ty, w, h, x, y))
    check(inside, "%s: %s %s shows %r whole: its text takes %s, the control %s" %
          (where, role, name, content, (tx, ty, tw, th), (x, y, w, h)))


def ink(shot, box, border=2):
    """The pixels of the box (from its top left) that stand out from its
    ground (its commonest colour), its outer `border` pixels left out."""
    return set(ink_colours(shot, box, border))


def ink_colours(shot, box, border=2):
    """The pixels `ink` gives, each with its colour."""
    x, y, w, h = box
    text = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-depth", "8",
                           "txt:-"], capture_output=True, text=True, timeout=60).stdout
    pixels = {}
    counts = {}
    for line in text.splitlines()[1:]:
        found = re.match(r"\s*(\d+),(\d+):\s*\(([^)]*)\)", line)
        if found:
            colour = tuple(int(float(v)) for v in found.group(3).split(",")[:3])
            pixels[(int(found.group(1)), int(found.group(2)))] = colour
            counts[colour] = counts.get(colour, 0) + 1
    if not counts:
        return {}
    ground = max(counts, key=counts.get)
    return {(px, py): colour for (px, py), colour in pixels.items()
            if border <= px < w - border and border <= py < h - border and ratio(colour, ground) >= 2.0}


def ink_runs(points):
    """Runs of inked columns, [left, right, top, bottom] each, apart by more
    than CLEAR columns of ground."""
    runs = []
    for column in sorted({px for px, _ in points}):
        rows = [py for px, py in points if px == column]
        if runs and column - runs[-1][1] <= CLEAR:
            runs[-1][1] = column
            runs[-1][2] = min(runs[-1][2], min(rows))
            runs[-1][3] = max(runs[-1][3], max(rows))
        else:
            runs.append([column, column, min(rows), max(rows)])
    return runs


def shortened(runs):
    """Whether the text's runs (all but the arrow's, the last) end in an
    ellipsis: three dots, each as wide as it is tall and much lower than
    the text's letters."""
    text = runs[:-1]
    if len(text) < 4:
        return False
    letters = max(r[3] - r[2] + 1 for r in text)
    dots = text[-3:]
    return all(r[1] - r[0] + 1 <= letters // 3 and r[3] - r[2] + 1 <= letters // 3 for r in dots)


def check_drawn_choice(pyatspi, root, name, where):
    """A drop-down the program draws, named by the text it shows: the ink
    of its text ends clear of its arrow (the last run of ink) and in no
    ellipsis standing for what did not fit."""
    node = find(pyatspi, root, "combo box", name)
    check(node is not None, "%s: the drop-down %s is on the bus" % (where, name))
    if node is None:
        return
    box = place(pyatspi, node)
    shot = screenshot("text_room_%s" % re.sub(r"[^A-Za-z0-9]+", "_", "%s_%s" % (where, name))[:60])
    runs = ink_runs(ink(shot, box))
    print("%s: drop-down %r at %s, ink runs %s" % (where, name, box, runs))
    check(len(runs) >= 2 and not shortened(runs),
          "%s: the drop-down %s shows %r whole, clear of its arrow: ink %s in %s" % (where, name, name, runs, box))




def check_drawn_text(pyatspi, node, what, shot, leave_out=None):
    """A control the program draws its text in (a pane tab, a tool with
    its label): the text's ink, up to the control's very edges, stays
    CLEAR pixels inside them. A text cut by its control, or drawn past it,
    reaches an edge."""
    box = place(pyatspi, node)
    points = {point for point, colour in ink_colours(shot, box, border=0).items()
              if leave_out is None or not leave_out(colour)}
    check(bool(points), "%s shows a text at %s" % (what, box))
    if not points:
        return
    x, y, w, h = box
    left, right = min(p[0] for p in points), max(p[0] for p in points)
    top, bottom = min(p[1] for p in points), max(p[1] for p in points)
    print("%s at %s: ink from %d,%d to %d,%d" % (what, box, left, top, right, bottom))
    check(left >= CLEAR and top >= CLEAR and right <= w - 1 - CLEAR and bottom <= h - 1 - CLEAR,
          "%s holds its text whole: ink from %d,%d to %d,%d in %dx%d" % (what, left, top, right, bottom, w, h))


def underline(colour):
    """Whether a pixel is of the selected tab's blue underline (its ends
    blended with the ground), which runs the tab's width: the labels are
    grey."""
    return colour[2] - colour[0] >= 40


def check_pane_tabs_and_feedback(pyatspi, frame, where, scale):
    """The Palettes pane's tabs and the Feedback bar's Suggest tool hold
    their texts whole at the text scale (the tabs in capitals, measured in
    the font in force)."""
    shot = screenshot("text_room_tabs_feedback_%s" % scale)
    for name in ("Palettes", "Colors", "Styles"):
        tab = find(pyatspi, frame, "page tab", name)
        check(tab is not None, "%s: the pane tab %s is on the bus" % (where, name))
        if tab is not None:
            check_drawn_text(pyatspi, tab, "%s: the pane tab %s" % (where, name), shot, underline)
    bar = find(pyatspi, frame, "tool bar", "Feedback")
    check(bar is not None, "%s: the Feedback bar is on the bus" % where)
    tool = find(pyatspi, bar, "push button", "Suggest") if bar is not None else None
    check(tool is not None, "%s: the Feedback bar shows Suggest with its label" % where)
    if tool is not None:
        check_drawn_text(pyatspi, tool, "%s: the Suggest tool" % where, shot)


def open_export(pyatspi, app, frame):
    """Opens Export to Bitmap by its keys; its window, None when it does not open."""
    xdotool("key", "--clearmodifiers", "ctrl+F3")
    found = []

    def shown():
        found[:] = [window for window in children(app) if window is not frame and
                    (window.name or "") == "Export To Bitmap" and state(pyatspi, window, pyatspi.STATE_SHOWING)]
        return bool(found)
    check(wait_until(shown, 15), "Ctrl+F3 opens Export To Bitmap")
    return found[0] if found else None


def run(pyatspi, program, scale):
    scratch = tempfile.mkdtemp(prefix="sw-text-room-")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\n")
    folder = os.path.join(scratch, "icons")
    os.makedirs(folder)
    icons = make_icons("", folder, 1)
    os.environ["GDK_DPI_SCALE"] = scale
    editor, record = start_editor(program, os.path.join(scratch, "bridge"))
    try:
        if not record:
            return
        bridge = Bridge(record["actualPort"])
        app = wait_application(pyatspi, editor.pid)
        if app is None:
            return
        frame = app[0]
        check(wait_until(lambda: "result" in bridge.call("document_open", {"path": icons[0]}), 30), "the icon opens")
        # The window as wide as the screen, so that the bar has the room to
        # show its labels at the larger text too.
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(editor.pid)],
                                capture_output=True, text=True, timeout=30).stdout.split()
        if window:
            xdotool("windowsize", "--sync", window[-1], "100%", "100%")
            xdotool("windowactivate", "--sync", window[-1])
        where = "at %sx text" % scale
        for number, shape in enumerate(SHAPES):
            bridge.ok("document_setSvg", {"svg": '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" '
                                                 'viewBox="0 0 24 24">%s</svg>' % shape})
            bridge.ok("selection_selectAll")
            check(wait_until(lambda: all(find(pyatspi, frame, "spin button", field) is not None
                                         for field in BAR_FIELDS), 15),
                  "%s: the control bar shows the selection's fields" % where)
            # The fields show the element's numbers once the bar has taken them.
            wait_until(lambda: (find(pyatspi, frame, "spin button", "X").queryText().getText(0, -1) or "")
                       .startswith(("-999", "10888")), 10)
            screenshot("text_room_bar_%s_%d" % (scale, number))
            for label in BAR_LABELS:
                check_room(pyatspi, frame, "label", label, where)
            for field in BAR_FIELDS:
                check_room(pyatspi, frame, "spin button", field, where)
        check_pane_tabs_and_feedback(pyatspi, frame, where, scale)
        check_room(pyatspi, frame, "text", "Zoom level", where)
        preview = next((name for node, role, name, _ in walk(pyatspi, frame)
                        if role == "combo box" and name.endswith("%")), None)
        check(preview is not None, "%s: the preview's zoom drop-down is on the bus" % where)
        if preview is not None:
            check_drawn_choice(pyatspi, frame, preview, where)
        dialog = open_export(pyatspi, app, frame)
        if dialog is None:
            return
        screenshot("text_room_export_%s" % scale)
        for label in EXPORT_LABELS:
            check_room(pyatspi, dialog, "label", label, where + " in Export To Bitmap")
        for field in EXPORT_FIELDS:
            check_room(pyatspi, dialog, "spin button", field, where + " in Export To Bitmap")
        formats = next((name for node, role, name, _ in walk(pyatspi, dialog)
                        if role == "combo box" and "BPP" in name), None)
        check(formats is not None, "%s: the format list is on the bus" % where)
        if formats is not None:
            check_drawn_choice(pyatspi, dialog, formats, where + " in Export To Bitmap")
            # The list open, its rows to be looked at.
            node = find(pyatspi, dialog, "combo box", formats)
            if node is not None:
                node.queryAction().doAction(0)
                wait_until(lambda: state(pyatspi, node, pyatspi.STATE_EXPANDED), 5)
                screenshot("text_room_formats_open_%s" % scale)
                xdotool("key", "--clearmodifiers", "Escape")
        xdotool("key", "--clearmodifiers", "Escape")
    finally:
        editor.kill()
        editor.wait()
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    return run_on_a_bus(__file__, __doc__, 2, lambda pyatspi: run(pyatspi, sys.argv[1], sys.argv[2]))


if __name__ == "__main__":
    sys.exit(main())
