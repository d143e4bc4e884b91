#!/usr/bin/python3
"""Measures the focus marks of the editor's, its dialogs' and the installer
wizard's controls on screenshots, reached by real key presses.

Usage: check_focus_marks.py EDITOR INSTALLER light|dark|large PART, run
under tests/gui-run.sh --window-manager; `large` is the light appearance
with GDK_DPI_SCALE=1.5. PART is one of editor (the canvas, the preview, the
preview's zoom drop-down and the zoom field), explorer (a selected icon
tile), sprite (a selected sprite tile), style (the style editor's preview,
fill-rule drop-down and page tabs, with its push buttons, check box and
name field), cleanup (Analyze/Clean Up's list of findings), wizard (the
first page's help link, whose text is measured too, push button and
language drop-down) and documents (the wizard's document views of the next
pages and the licence's check box). Runs itself again inside a private
session bus. For every stop of the table the
control's place is cut out of a screenshot taken while it does not hold
the focus and of one taken once Tab (F6 from the canvas) has brought the
focus to it, as the bus reports; the pixels near its edges that differ
are its mark, the colour they take along most of the control's edges
the mark's colour, and the colour those pixels had before its ground.
The mark stands out from its ground by 3:1 or more (the web's accessibility guidelines for non-text
marks) over at least twice the control's shorter side in pixels. The
figures are printed. Screenshots go to $SW_GUI_SHOTS. Exit 0 on success,
1 on a failed check, 77 when no display, session bus, pyatspi or PIL is
there.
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
from check_every_control import (act, find, run_on_a_bus, state, wait_application, walk, wizard_first_page,  # noqa: E402
                                 wizard_home, xdotool)
from check_text_contrast import hex_of, measure, place, ratio  # noqa: E402
from bus_nodes import children  # noqa: E402

APPEARANCES = ("light", "dark", "large")
PARTS = ("editor", "explorer", "sprite", "style", "cleanup", "wizard", "documents")
# The least contrast of a focus mark against its ground, and of text.
MARK_CONTRAST = 3.0
TEXT_CONTRAST = 4.5
# How far in from a control's edges its mark is looked for, in pixels at
# 100%.
EDGE_BAND = 8
# The most stops a walk takes to reach a control.
MOST_STOPS = 40
SCALE = {"large": 1.5}

CANVAS = re.compile(r"Canvas: .+")
SWITCH = re.compile(r"Editor and Explorer workspace switch: (Editor|Explorer) selected")


def matches(pattern, text):
    return bool(pattern.fullmatch(text or "")) if hasattr(pattern, "fullmatch") else text == pattern


def focused_node(pyatspi, window):
    """(node, role, name) of the object of the window holding the focus."""
    for node, role, name, _ in walk(pyatspi, window):
        try:
            if node is not window and node.getState().contains(pyatspi.STATE_FOCUSED):
                return node, role, name
        except Exception:
            continue
    return None


def load(shot):
    from PIL import Image
    with Image.open(shot) as image:
        return image.convert("RGB")


def edge_pixels(box, band, size):
    """The (x, y) of the box, within the screen of that size, that lie
    within `band` pixels of its edges."""
    x, y, w, h = box
    left, top = max(x, 0), max(y, 0)
    right, bottom = min(x + w, size[0]), min(y + h, size[1])
    for j in range(top, bottom):
        if j < y + band or j >= y + h - band:
            columns = range(left, right)
        else:
            columns = list(range(left, min(x + band, right))) + list(range(max(x + w - band, left), right))
        for i in columns:
            yield i, j


def mark_of(before, after, box, band):
    """(mark, ground, contrast, pixels) of what the focus added near the
    edges of the box. The mark is the colour that changed pixels took
    along most of the box's edges (a ring goes all round; a text selected
    as its field takes the focus fills the middle), the ground the colour
    most of its pixels had before."""
    x, y, w, h = box
    changed = collections.Counter()
    was = {}
    along = collections.defaultdict(set)
    old_pixels, new_pixels = before.load(), after.load()
    for at in edge_pixels(box, band, after.size):
        old, new = old_pixels[at], new_pixels[at]
        if old == new:
            continue
        changed[new] += 1
        was.setdefault(new, collections.Counter())[old] += 1
        i, j = at[0] - x, at[1] - y
        for edge, near, spot in (("top", j < band, i), ("bottom", j >= h - band, i), ("left", i < band, j),
                                  ("right", i >= w - band, j)):
            if near:
                along[new].add((edge, spot))
    if not changed:
        return None
    mark = max(changed, key=lambda colour: (len(along[colour]), changed[colour]))
    ground = was[mark].most_common(1)[0][0]
    return mark, ground, ratio(mark, ground), changed[mark]


class Stops:
    """The table's stops of one window: a baseline screenshot taken while
    none of them holds the focus, then each measured once the walk's keys
    bring the focus to it."""

    def __init__(self, pyatspi, window, appearance, figures):
        self.pyatspi, self.window, self.appearance, self.figures = pyatspi, window, appearance, figures
        self.band = int(round(EDGE_BAND * SCALE.get(appearance, 1.0)))
        self.before = None

    def baseline(self, name):
        """The screen once it rests: the theme eases a control from its
        focused look to the other, and a picture taken half-way would
        count the easing as the ground."""
        shots = [load(screenshot("focus_marks_%s_%s_before" % (self.appearance, name)))]

        def resting():
            shots.append(load(screenshot("focus_marks_%s_%s_before" % (self.appearance, name))))
            return shots[-1].tobytes() == shots[-2].tobytes()
        check(wait_until(resting, 20), "the screen rests before %s is measured" % name)
        self.before = shots[-1]

    def judge(self, what, node, box=None):
        """Waits until the screen shows the focused control's mark and
        judges it against the baseline."""
        try:
            # The text field of an editable drop-down (named as the box that
            # holds it) is marked round the whole box.
            parent = node.parent
            if box is None and parent is not None and node.getRoleName() == "text" and parent.name == node.name:
                node = parent
            box = box or place(self.pyatspi, node)
        except Exception:
            check(False, "%s has a place on the screen" % what)
            return
        x, y, w, h = box
        least = 2 * min(w, h)
        slug = re.sub(r"[^A-Za-z0-9]+", "_", what)[:40]
        last = [None]

        def shown():
            after = load(screenshot("focus_marks_%s_%s" % (self.appearance, slug)))
            last[0] = mark_of(self.before, after, box, self.band)
            return last[0] is not None and last[0][2] >= MARK_CONTRAST and last[0][3] >= least

        wait_until(shown, 20)
        found = last[0]
        check(found is not None, "%s (%dx%d+%d+%d) shows a mark when it holds the focus" % (what, w, h, x, y))
        if found is None:
            return
        mark, ground, figure, pixels = found
        self.figures.append("%s (%dx%d+%d+%d): %s on %s, %.2f:1 over %d pixels" %
                            (what, w, h, x, y, hex_of(mark), hex_of(ground), figure, pixels))
        check(figure >= MARK_CONTRAST and pixels >= least,
              "%s shows a focus mark of %.1f:1 or more over %d pixels: %s on %s is %.2f:1 over %d" %
              (what, MARK_CONTRAST, least, hex_of(mark), hex_of(ground), figure, pixels))


def press_until(pyatspi, window, wanted, key="Tab", leave_canvas=False):
    """Presses `key` until the focus is on an object that wanted(role, name)
    accepts; (node, role, name) of it, or None. F6 (with Shift for
    Shift+Tab) leaves the canvas, which keeps Tab for itself."""
    here = focused_node(pyatspi, window)
    for _ in range(MOST_STOPS):
        if here is not None and wanted(here[1], here[2]):
            return here
        previous = here[1:] if here else None
        step = key
        if leave_canvas and here is not None and here[1] == "canvas" and CANVAS.fullmatch(here[2] or ""):
            step = ("shift+" if key.startswith("shift+") else "") + "F6"
        xdotool("key", "--clearmodifiers", step)
        moved = []

        def away():
            moved[:] = [focused_node(pyatspi, window)]
            return moved[0] is not None and moved[0][1:] != previous
        wait_until(away, 5)
        here = moved[0] if moved else None
    return None


def walk_table(stops, table, key="Tab", leave_canvas=False):
    """Walks by `key` to each (what, role, name) of the table in turn and
    judges its mark."""
    for what, role, name in table:
        reached = press_until(stops.pyatspi, stops.window, lambda r, n: r == role and matches(name, n), key,
                              leave_canvas)
        check(reached is not None, "the keys reach %s (%s %s)" % (what, role, getattr(name, "pattern", name)))
        if reached is not None:
            stops.judge(what, reached[0])


def prepare(appearance):
    scratch = tempfile.mkdtemp(prefix="sw-marks-")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\nInterfaceColorRequestedMode=%d\n" %
                (2 if appearance == "dark" else 1))
    folder = os.path.join(scratch, "icons")
    os.makedirs(folder)
    return scratch, folder, make_icons("", folder, 5)


def activate(title):
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], capture_output=True,
                            text=True, timeout=30).stdout.split()
    if window:
        xdotool("windowactivate", "--sync", window[0])


def wait_window(pyatspi, app, frame, named=None):
    """The showing window of the program other than `frame` (of that name
    when one is given)."""
    found = []

    def shown():
        for window in children(app):
            try:
                if window is not None and window != frame and state(pyatspi, window, pyatspi.STATE_SHOWING) and \
                        (named is None or window.name == named):
                    found[:] = [window]
                    return True
            except Exception:
                continue
        return False
    check(wait_until(shown, 15), "the window %s opens" % (named or "of the dialog"))
    return found[0] if found else None


def open_icon(pyatspi, bridge, frame, path):
    check(wait_until(lambda: "result" in bridge.call("document_open", {"path": path}), 30), "the icon opens")
    check(wait_until(lambda: find(pyatspi, frame, "canvas", CANVAS) is not None, 30), "its canvas shows")


def focus_switch(pyatspi, frame):
    switch = find(pyatspi, frame, "toggle button", SWITCH)
    check(switch is not None, "the workspace switch is on the bus")
    if switch is None:
        return False
    switch.queryComponent().grabFocus()
    held = wait_until(lambda: (focused_node(pyatspi, frame) or (None, "", ""))[1] == "toggle button", 10)
    check(held, "the switch holds the focus")
    return held


def selected_child(pyatspi, node):
    try:
        for child in children(node):
            if state(pyatspi, child, pyatspi.STATE_SELECTED):
                return child
    except Exception:
        return None
    return None


def judge_selected_tile(pyatspi, stops, frame, role, name, what, keys):
    """A tile of the list selected by `keys` while the list holds the
    focus: the baseline with the focus one stop on (Tab), the mark once
    Shift+Tab brings it back, the tile selected throughout."""
    reached = press_until(pyatspi, frame, lambda r, n: r == role and n == name, leave_canvas=True)
    check(reached is not None, "Tab reaches the list %s" % name)
    if reached is None:
        return
    for key in keys:
        xdotool("key", "--clearmodifiers", key)
    tile = []
    check(wait_until(lambda: bool(tile.__setitem__(slice(None), [selected_child(pyatspi, reached[0])]) or tile[0]),
                     10), "%s: the keys select a tile" % what)
    if not tile or tile[0] is None:
        return
    box = place(pyatspi, tile[0])
    left = press_until(pyatspi, frame, lambda r, n: not (r == role and n == name), leave_canvas=True)
    check(left is not None, "Tab leaves the list %s" % name)
    check(state(pyatspi, tile[0], pyatspi.STATE_SELECTED), "%s: the tile stays selected" % what)
    stops.baseline(re.sub(r"\W+", "_", what))
    back = press_until(pyatspi, frame, lambda r, n: r == role and n == name, "shift+Tab", leave_canvas=True)
    check(back is not None, "Shift+Tab brings the focus back to %s" % name)
    if back is not None:
        stops.judge(what, tile[0], box)


def run_editor_part(pyatspi, program, appearance, part, figures):
    scratch, folder, icons = prepare(appearance)
    editor, record = start_editor(program, os.path.join(scratch, "bridge"))
    try:
        if not record:
            return
        bridge = Bridge(record["actualPort"])
        app = wait_application(pyatspi, editor.pid)
        if app is None:
            return
        frame = app[0]
        stops = Stops(pyatspi, frame, appearance, figures)
        if part == "explorer":
            check(bridge.ok("explorer_open_folder", {"path": folder}).get("status") == "accepted", "the folder opens")
            check(wait_until(lambda: bridge.ok("explorer_get_state").get("refresh", {}).get("state") == "completed",
                             30), "the folder lists")
            activate("Shapewright")
            if focus_switch(pyatspi, frame):
                # The first cell is the parent folder's; the icons follow.
                judge_selected_tile(pyatspi, stops, frame, "list", "Icon thumbnails", "a selected Explorer tile",
                                    ("Home", "Right"))
            return
        open_icon(pyatspi, bridge, frame, icons[0])
        activate("Shapewright")
        if part == "sprite":
            created = bridge.ok("sprite_create", {"paths": icons, "name": "Strip", "force": True})
            check(created.get("entry_count") == len(icons), "a sprite opens")
            check(wait_until(lambda: find(pyatspi, frame, "list", "Sprite icons") is not None, 20),
                  "the sprite's strip is on the bus")
            if focus_switch(pyatspi, frame):
                judge_selected_tile(pyatspi, stops, frame, "list", "Sprite icons", "a selected sprite tile",
                                    ("End",))
            return
        if part == "editor":
            if not focus_switch(pyatspi, frame):
                return
            stops.baseline("editor")
            walk_table(stops, [("the canvas", "canvas", CANVAS), ("the preview", "canvas", "Icon preview"),
                               ("the preview's zoom drop-down", "combo box", re.compile(r"\d+%")),
                               ("the zoom field", "text", "Zoom level")], leave_canvas=True)
            return
        if part == "style":
            run_style_editor(pyatspi, app, frame, stops)
        elif part == "cleanup":
            run_cleanup(pyatspi, app, frame, bridge, scratch, stops)
    finally:
        editor.kill()
        editor.wait()
        shutil.rmtree(scratch, ignore_errors=True)


def run_style_editor(pyatspi, app, frame, stops):
    from check_every_dialog import click_menu_item
    tab = find(pyatspi, frame, "page tab", "Styles")
    check(tab is not None, "the Styles tab is on the bus")
    if tab is None:
        return
    act(tab, "select")
    gallery = []
    check(wait_until(lambda: bool(gallery.__setitem__(slice(None), [find(pyatspi, frame, "list", "Saved styles")])
                                  or gallery[0] is not None and gallery[0].childCount > 0), 10),
          "the style gallery has tiles")
    menu = find(pyatspi, frame, "push button", "Style Library Menu")
    if not gallery or gallery[0] is None or menu is None:
        check(False, "the Styles page has its gallery and library menu")
        return
    gallery[0].querySelection().selectChild(0)
    act(menu, "press")
    click_menu_item(pyatspi, app, "Edit Style...")
    dialog = wait_window(pyatspi, app, frame, "Edit Style")
    if dialog is None:
        return
    activate("Edit Style")
    check(wait_until(lambda: (focused_node(pyatspi, dialog) or (None, "", ""))[1] == "text", 10),
          "the style's name holds the focus")
    stops.window = dialog
    # The name field holds the focus as the dialog opens: one stop on
    # first, so that the baseline shows every stop without it.
    press_until(pyatspi, dialog, lambda r, n: r != "text")
    stops.baseline("style")
    walk_table(stops, [("the style editor's fill-rule drop-down", "combo box", re.compile(r"Nonzero|Even-odd")),
                       ("the style editor's Save button", "push button", "Save"),
                       ("the style editor's Cancel button", "push button", "Cancel"),
                       ("the style editor's page tabs", "page tab list", "Style categories"),
                       ("the style editor's preview", "canvas", "Style preview"),
                       ("the style editor's name field", "text", "Style name")])
    # The check box of the same page, with the mark the toolkit draws.
    walk_table(stops, [("the style editor's check box", "check box", "Store an authored color context")])
    xdotool("key", "--clearmodifiers", "Escape")


MESSY_ICON = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><metadata>made by hand</metadata>'
              '<g></g><rect x="2" y="2" width="4" height="4" display="none"/>'
              '<circle cx="12" cy="12" r="8" fill="#336699"/></svg>\n')


def run_cleanup(pyatspi, app, frame, bridge, scratch, stops):
    from check_every_dialog import click_menu_item
    messy = os.path.join(scratch, "messy.svg")
    with open(messy, "w", encoding="utf-8") as f:
        f.write(MESSY_ICON)
    check(wait_until(lambda: "result" in bridge.call("document_open", {"path": messy}), 30), "the messy icon opens")
    click_menu_item(pyatspi, app, "Analyze/Clean Up Icon...")
    dialog = wait_window(pyatspi, app, frame)
    if dialog is None:
        return
    rows = []
    check(wait_until(lambda: bool(rows.__setitem__(slice(None), [n for n, r, _, _ in walk(pyatspi, dialog)
                                                                if r == "list" and n.childCount > 0]) or rows), 15),
          "the findings list holds its rows")
    activate(dialog.name or "Analyze")
    # Away from the list first, so that the baseline shows it unfocused.
    press_until(pyatspi, dialog, lambda r, n: r == "push button")
    stops.window = dialog
    stops.baseline("cleanup")
    walk_table(stops, [("the Analyze/Clean Up list", "list", re.compile(r".*"))])
    xdotool("key", "--clearmodifiers", "Escape")


def run_wizard(pyatspi, installer, appearance, part, figures):
    base, env = wizard_home("sw-marks-wizard-")
    if appearance == "dark":
        env["GTK_THEME"] = "Adwaita:dark"
    # The language list's button is no child on the bus: its focus is read
    # from what the bus hears, as a reader does.
    from check_keyboard_cycle import FocusEvents
    events = FocusEvents(pyatspi)
    wizard = subprocess.Popen([installer], env=env, cwd=base, stdout=subprocess.DEVNULL)
    try:
        app = wait_application(pyatspi, wizard.pid)
        if app is None:
            return
        frame = wizard_first_page(pyatspi, app)
        if frame is None:
            return
        activate(frame.name or "Quorvel")
        check(wait_until(lambda: focused_node(pyatspi, frame) is not None, 10), "a control of the wizard has the focus")
        stops = Stops(pyatspi, frame, appearance, figures)
        if part == "documents":
            judge_documents(pyatspi, stops, frame)
            return
        # The link's text reads as text does, focused or not.
        link = find(pyatspi, frame, "link", "Command-line Help")
        shot = screenshot("focus_marks_%s_wizard" % appearance)
        text = measure(shot, place(pyatspi, link))
        check(text is not None, "the help link shows its text")
        if text is not None:
            figures.append("the help link's text: %s on %s, %.2f:1" % (hex_of(text[1]), hex_of(text[0]), text[2]))
            check(text[2] >= TEXT_CONTRAST, "the help link's text reads at %.1f:1 or more: %s on %s is %.2f:1" %
                  (TEXT_CONTRAST, hex_of(text[1]), hex_of(text[0]), text[2]))
        # The focus starts on Next: Cancel first, then round to the link
        # and back to Next.
        press_until(pyatspi, frame, lambda r, n: r == "push button" and n.strip() == "Cancel")
        stops.baseline("wizard")
        walk_table(stops, [("the wizard's help link", "link", "Command-line Help"),
                           ("the wizard's Next button", "push button", re.compile(r"\s*Next >\s*"))])
        judge_language_list(pyatspi, stops, frame, events)
    finally:
        wizard.kill()
        wizard.wait()
        shutil.rmtree(base, ignore_errors=True)


def judge_documents(pyatspi, stops, frame):
    """The document views of the pages after the first, reached by Next
    (Alt+N), and the licence's check box."""
    for page, document in (("Information", "Information"), ("licence", "License Agreement")):
        xdotool("key", "--clearmodifiers", "alt+n")
        check(wait_until(lambda: find(pyatspi, frame, "text", document) is not None, 10), "Next shows %s" % page)
        press_until(pyatspi, frame, lambda r, n: r == "push button" and n.strip() == "Cancel")
        stops.baseline(re.sub(r"\W+", "_", page))
        table = [("the wizard's %s document" % page, "text", document)]
        if document == "License Agreement":
            table.append(("the wizard's licence check box", "check box", "Yes, I agree to all the terms"))
        walk_table(stops, table)


def judge_language_list(pyatspi, stops, frame, events):
    """The toolkit's drop-down of the wizard's first page, reached by Tab
    as the bus hears it, its mark measured round the drop-down's place."""
    languages = [node for node, role, _, _ in walk(pyatspi, frame) if role == "combo box"]
    check(len(languages) == 1, "the language list is the page's one combo box on the bus")
    if not languages:
        return
    # The page may give the list the focus as it opens, and the list's button
    # is not a child on the bus, so where the focus is now is read from what
    # the bus hears: Tab until it names something else, then the baseline.
    focused = lambda kind, detail, role, name: kind == "object:state-changed:focused" and detail == 1
    for _ in range(MOST_STOPS):
        mark = events.mark()
        xdotool("key", "--clearmodifiers", "Tab")
        events.wait_for(mark, focused, 20)
        gained = [event[3] for event in events.since(mark) if focused(*event)]
        if gained and gained[-1] != "Application Language":
            break
    stops.baseline("languages")
    heard = False
    for _ in range(MOST_STOPS):
        mark = events.mark()
        xdotool("key", "--clearmodifiers", "Tab")
        if events.wait_for(mark, lambda kind, detail, role, name: kind == "object:state-changed:focused" and
                           detail == 1, 5) and any(event[3] == "Application Language" and event[1] == 1
                                                  for event in events.since(mark)):
            heard = True
            break
    check(heard, "Tab reaches the language list")
    if heard:
        stops.judge("the wizard's language drop-down", languages[0])


def main():
    if len(sys.argv) != 5 or sys.argv[3] not in APPEARANCES or sys.argv[4] not in PARTS:
        print(__doc__)
        return 2
    try:
        import PIL  # noqa: F401
    except ImportError:
        print("PIL is not installed")
        return 77
    program, installer, appearance, part = sys.argv[1:]
    if appearance == "large":
        os.environ["GDK_DPI_SCALE"] = "1.5"
    figures = []

    def run(pyatspi):
        try:
            if part in ("wizard", "documents"):
                run_wizard(pyatspi, installer, appearance, part, figures)
            else:
                run_editor_part(pyatspi, program, appearance, part, figures)
        finally:
            print("Focus marks (%s, %s):\n  %s" % (appearance, part, "\n  ".join(figures)))
    return run_on_a_bus(__file__, __doc__, 4, run)


if __name__ == "__main__":
    sys.exit(main())
