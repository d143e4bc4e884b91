#!/usr/bin/env python3
"""How soon the editor answers the next key after selection edits on large icons.

    selection_response_bench.py <Shapewright> [--paths 1000,5000,15000] [--runs N]

For each size, writes an icon of that many random closed paths (69 straight
segments each, about 1 KB of path data a path), starts the editor on it and
waits until its window holds the keyboard and answers Alt+F. Then presses,
through the XTEST extension, Ctrl+A, Right (a nudge), Ctrl+Z (its undo),
Ctrl+Shift+Z (the redo), Escape and a second Ctrl+A, each followed at once
by Alt+F; the time runs from the key press until the File menu's pop-up maps
(the window answered the key after it), and the menu is closed again with
Escape before the next key. Escape on the idle canvas closes the document,
which first asks about the unsaved changes: for it the time runs until that
question maps, and the question is cancelled with Escape. Each run starts a fresh editor.
Needs a display with a window manager that hands new windows the keyboard:
run it under tests/gui-run.sh --window-manager. With SW_BENCH_TRACE set, each
time is also written to standard error as it is measured. With
SW_BENCH_STEPS=signal only the auto-save and SIGTERM runs are made (their
lines, then the other lines as not measured, their targets missed).

After those keys the same editor is worked with the edits and view changes
(everything selected before each group of them): Delete and its Ctrl+Z;
Ctrl+G, Ctrl+Shift+G and the Ctrl+Z of each; Ctrl+D and its Ctrl+Z; Ctrl+C,
Ctrl+V and the paste's Ctrl+Z; Shift+Right held for 2 s with key repeat
(timed from the release); Rotate (Ctrl+T, 90, Return) and Reflect (Ctrl+F,
Return), timed from the Return; Num + twice, five wheel steps down over the
canvas and Num - twice; the tool keys A and V; and a rubber band dragged
from the canvas's corner to its middle (timed from the button's release).
The edits also run on a mixed icon of 15,000 elements (300 placed groups of
rects, circles, ellipses, texts and triangles filled with 100 linear and
100 radial gradients).

Then, on the 15,000 paths (when measured) and the mixed icon, a fresh editor
with the shortest auto-save interval (10 s) is worked for about 30 s
(everything selected; Shift+Right held, Right, Ctrl+D and its Ctrl+Z, each
followed by Alt+F) while the auto-save copy is watched: its lateness is the
time the copy came after the first key that made it out of date, less the
interval (a copy still out of date at the end counts until then). Last, Ctrl+D
is pressed and SIGTERM sent 0.1 s later, while the duplicate runs; the time
runs until the process has ended, and the copy it leaves is counted.

After the edits, the menu commands are timed by their own keys (a menu
understates them), everything selected: the order keys Ctrl+Home,
Ctrl+Page Down, Ctrl+Page Up and Ctrl+End and the last one's Ctrl+Z;
Distribute Horizontally and Vertically, which have no key, from the Element
menu (timed from the Return that picks them) and by their Ctrl+Z; Resize
Icon (Ctrl+Y) to 1024, timed from its Return, and its Ctrl+Z; a click on the
eye of the Layers pane's first path, again, then on its lock, and again;
Export to Bitmap (Ctrl+F3) at 1024 pixels, timed from the Return that
answers the file chooser (and, apart, until its file is written, which is
drawn away from the window); Right with the Source Code window (F3) open,
the main window given the keyboard back first, as a click on it would (the
slowest of its answer and of Alt+F pressed again and again for 3 s after
it: the window's text is set when it has been made away from the window),
the window closed again after (F3 is given again when the window has
answered Alt+F since without opening it; when the Source Code window does
not come within 20 s of a press, or another window comes instead, the step
is not measured and its line says what was seen); Save As (Shift+Ctrl+S) to a new file, timed
from the chooser's Return until the title names it; reopening it (Ctrl+W,
then Ctrl+R and the first of the Recent Files), timed from that Return until
the title names it; and Exclude
(Shift+Ctrl+I) of the whole selection, bounded at two minutes. A step whose
window does not come within two minutes counts as that bound and ends the
run. The open is
timed from the process's start until Alt+F answers with the icon shown, and
the peak resident size (VmHWM) is read just after it.

Prints one line per size and key with the median of the runs (and, for
the edits and commands, the processor time the editor's window thread
spent from the key until its answer, which the machine's other load
changes far less than the wall time), a "not measured" line with the reason for a step
that could not be measured (no target is then met), one line
per icon of the auto-save copy's lateness and the SIGTERM's end time, then
the lines "auto-save: worst lateness at 15000 paths N ms, mixed 15000 M ms;
target 0 ms: met|missed" and "signal: SIGTERM during a long edit ended the
editor at 15000 paths in N ms, mixed 15000 M ms, every copy kept: yes|no;
target 1000 ms: met|missed", then the line "edits: worst at 1000 paths N ms, at 15000 paths M ms, mixed 15000 K
ms; target 200 ms and 1000 ms: met|missed", the line "commands: worst at
1000 paths N ms, at 15000 paths M ms, mixed 15000 K ms; open 15000 O ms;
peak memory after the open P MiB; target 200 ms, 1000 ms (mixed too) and
open 1000 ms: met|missed", and as the last line:
"selection: worst at 1000 paths N ms, at 15000 paths M ms; target 200 ms
and 1000 ms: met|missed".

Before those last lines, the direct-selection tool is timed on the 15,000
paths (when measured) and on icons of few long paths (1,900 paths of 500
segments, 8 paths of 70,000): a fresh editor is opened on each while Alt+F
is pressed again and again, each press timed until the File menu maps (the
worst of them, from when the window first answered until 2 s after the
icon showed, is how long the open held the window), then everything is
selected (Ctrl+A, not timed), and the tool key A, Ctrl+A, Right, Num +,
Num - and Ctrl+Z are each timed as above. One line per icon and step, then
"direct selection: worst key at 15000 paths N ms, long paths M ms; worst
wait during an open K ms; target 1000 ms and 200 ms: met|missed". With
SW_BENCH_STEPS=direct only these are made, and that line is the last.
"""
import ctypes
import os
import random
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

# The sibling benchmark is read for its window lookups; no compiled copy of
# it is left in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import menu_response_bench as menu  # noqa: E402  (the X11 bindings and window lookups)

x11 = menu.x11
xtst = menu.xtst

TARGETS_MS = {1000: 200.0, 15000: 1000.0}
OPEN_TARGET_MS = 1000.0
SEGMENTS = 69
UNMAP_NOTIFY = 18
KEY_WAIT_S = 600

XK = {"Control_L": 0xFFE3, "Shift_L": 0xFFE1, "Alt_L": 0xFFE9, "Right": 0xFF53, "Escape": 0xFF1B,
      "Delete": 0xFFFF, "Return": 0xFF0D, "KP_Add": 0xFFAB, "KP_Subtract": 0xFFAD}
XK.update({"Home": 0xFF50, "End": 0xFF57, "Page_Up": 0xFF55, "Page_Down": 0xFF56, "F3": 0xFFC0, "Down": 0xFF54})
XK.update({c: ord(c) for c in "acdfghilrstvwyz01249"})
MIXED_GROUPS = 300
MIXED_SHAPES = 49
REPEAT_S = 2.0
REPEAT_RATE_HZ = 30

# (label, modifiers, key)
KEYS = [("Ctrl+A", ["Control_L"], "a"), ("Right", [], "Right"), ("Ctrl+Z", ["Control_L"], "z"),
        ("Ctrl+Shift+Z", ["Control_L", "Shift_L"], "z"), ("Escape", [], "Escape"),
        ("2nd Ctrl+A", ["Control_L"], "a")]


# The edits after the selection keys: (label, step). A label of None is a
# step that is not timed (it only sets up the next ones). Steps:
# ("key", modifiers, key, times), ("hold", modifiers, key, seconds),
# ("dialog", modifiers, key, typed keys) (timed from the Return that closes
# it), ("wheel", button, count) over the canvas, ("band",) over the canvas.
CTRL = ["Control_L"]
EDITS = [
    (None, ("key", CTRL, "a", 1)),
    ("Delete", ("key", [], "Delete", 1)),
    ("Delete's Ctrl+Z", ("key", CTRL, "z", 1)),
    (None, ("key", CTRL, "a", 1)),
    ("Ctrl+G", ("key", CTRL, "g", 1)),
    ("Ctrl+Shift+G", ("key", CTRL + ["Shift_L"], "g", 1)),
    ("Ctrl+Z of ungroup", ("key", CTRL, "z", 1)),
    ("Ctrl+Z of group", ("key", CTRL, "z", 1)),
    (None, ("key", CTRL, "a", 1)),
    ("Ctrl+D", ("key", CTRL, "d", 1)),
    ("Ctrl+D's Ctrl+Z", ("key", CTRL, "z", 1)),
    (None, ("key", CTRL, "a", 1)),
    ("Ctrl+C", ("key", CTRL, "c", 1)),
    ("Ctrl+V", ("key", CTRL, "v", 1)),
    ("Ctrl+V's Ctrl+Z", ("key", CTRL, "z", 1)),
    (None, ("key", CTRL, "a", 1)),
    ("Shift+Right held 2 s", ("hold", ["Shift_L"], "Right", REPEAT_S)),
    ("rotate 90", ("dialog", CTRL, "t", [(CTRL, "a"), ([], "9"), ([], "0")])),
    ("reflect", ("dialog", CTRL, "f", [])),
    ("zoom in twice", ("key", [], "KP_Add", 2)),
    ("wheel down x5", ("wheel", 5, 5)),
    ("zoom out twice", ("key", [], "KP_Subtract", 2)),
    ("tool key A", ("key", [], "a", 1)),
    ("tool key V", ("key", [], "v", 1)),
    ("rubber band", ("band",)),
]


# The menu commands after the edits, timed by their own key (a menu would
# understate what they cost) or, for those without one, from the menu's last
# key and again by their Ctrl+Z, everything selected: (label, step) as in
# EDITS, with these steps besides: ("menu", opening keys, last key) (each
# opening key waits for its pop-up), ("click", right, top) on the editor's
# window (`right` pixels left of its right edge), ("export", size) for Export
# to Bitmap, ("save as",), ("reopen",) (close, then the first of the Recent
# Files), ("source", key) (the key to the canvas with the Source Code window
# open), ("canvas click",) on the canvas's corner. Exclude of the whole
# selection comes last: its time is bounded by EXCLUDE_WAIT_S (past it the
# figure is the bound).
SHIFT = ["Shift_L"]
ALT = ["Alt_L"]
# (modifiers, key, waits for a pop-up: True, False, or "again" to press the
# key again until one maps). Two rows of the menu take "d" (Distribute, Send
# Down): the toolkit opens the first it comes to, or only moves to it, and
# which it comes to first depends on where it was last; "d" is pressed until
# the Distribute submenu maps. The keyboard stays on that row (the submenu's
# own letters do not reach it then), and Right moves into it, onto
# Distribute Horizontally.
DISTRIBUTE = [(ALT, "l", True), ([], "d", "again"), ([], "Right", False)]
MENU_TRIES = 4
MENU_TRY_S = 1.5
# The Layers pane's second row (the first path; the first is the icon's
# root) as the window lays it out on the test display (1280x1024 under
# openbox, see tests/gui-run.sh), from the window's right edge and top: its
# eye and its lock.
LAYERS_EYE = (239, 684)
LAYERS_LOCK = (216, 684)
COMMANDS = [
    (None, ("key", CTRL, "a", 1)),
    ("Ctrl+Home (bring to top)", ("key", CTRL, "Home", 1)),
    ("Ctrl+Page_Down (send down)", ("key", CTRL, "Page_Down", 1)),
    ("Ctrl+Page_Up (bring up)", ("key", CTRL, "Page_Up", 1)),
    ("Ctrl+End (send to bottom)", ("key", CTRL, "End", 1)),
    ("send to bottom's Ctrl+Z", ("key", CTRL, "z", 1)),
    (None, ("key", CTRL, "a", 1)),
    ("Distribute Horizontally (from the menu)", ("menu", DISTRIBUTE, ([], "Return"))),
    ("distribute horizontally's Ctrl+Z", ("key", CTRL, "z", 1)),
    (None, ("key", CTRL, "a", 1)),
    ("Distribute Vertically (from the menu)", ("menu", DISTRIBUTE + [([], "Down", False)], ([], "Return"))),
    ("distribute vertically's Ctrl+Z", ("key", CTRL, "z", 1)),
    (None, ("key", CTRL, "a", 1)),
    ("Resize Icon to 1024", ("dialog", CTRL, "y", [(CTRL, "a"), ([], "1"), ([], "0"), ([], "2"), ([], "4")])),
    ("resize icon's Ctrl+Z", ("key", CTRL, "z", 1)),
    ("eye in the Layers pane (hide)", ("click",) + LAYERS_EYE),
    ("eye in the Layers pane (show)", ("click",) + LAYERS_EYE),
    ("lock in the Layers pane (lock)", ("click",) + LAYERS_LOCK),
    ("lock in the Layers pane (unlock)", ("click",) + LAYERS_LOCK),
    (None, ("key", CTRL, "a", 1)),
    ("Export to Bitmap at 1024", ("export", 1024)),
    # The keyboard goes back to the canvas (the Layers pane's clicks took
    # it): a click on its corner, then everything selected again.
    (None, ("canvas click",)),
    (None, ("key", CTRL, "a", 1)),
    ("Right with the Source Code window open", ("source", [], "Right")),
    ("Save As", ("save as",)),
    ("reopen from Recent Files", ("reopen",)),
    (None, ("key", CTRL, "a", 1)),
    ("Exclude of the selection", ("key", CTRL + SHIFT, "i", 1)),
]
# A step that shows a window of its own (a dialog, the file chooser, the
# Source Code window) waits at most this long for it; past it the step
# counts as its bound.
STEP_WAIT_S = 120
SOURCE_PROBE_S = 3.0
# The Source Code window's title; how long after F3 it may take to map
# (it opens within 2 s at 15,000 paths on a loaded machine), and how often
# F3 is given when the window has done with the key without opening it.
SOURCE_TITLE = "Source Code"
SOURCE_OPEN_S = 20
SOURCE_TRIES = 3
EXPORTED = "Export to Bitmap at 1024, until its file is written"
# The window thread's own processor time per timed step.
CPU = "window thread"
EXCLUDE_WAIT_S = 120


def write_mixed_icon(path, seed):
    """Placed groups of rects, circles, ellipses, texts and triangles, each
    filled with one of 100 linear and 100 radial gradients."""
    rng = random.Random(seed)
    size = 512
    with open(path, "w", encoding="ascii") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n<defs>\n'
                  % (size, size, size, size))
        for kind, extra in (("linearGradient", 'x1="0" y1="0" x2="1" y2="1"'), ("radialGradient", 'r="0.6"')):
            for i in range(100):
                out.write('<%s id="%s%d" %s><stop offset="0" stop-color="#%06x"/>'
                          '<stop offset="1" stop-color="#%06x"/></%s>\n'
                          % (kind, kind[0], i, extra, rng.randrange(1 << 24), rng.randrange(1 << 24), kind))
        out.write("</defs>\n")
        for _ in range(MIXED_GROUPS):
            out.write('<g transform="translate(%.2f %.2f)">\n' % (rng.uniform(0, 440), rng.uniform(0, 440)))
            for s in range(MIXED_SHAPES):
                fill = "url(#%s%d)" % (rng.choice("lr"), rng.randrange(100))
                x, y = rng.uniform(0, 60), rng.uniform(0, 60)
                kind = s % 5
                if kind == 0:
                    out.write('<rect x="%.2f" y="%.2f" width="%.2f" height="%.2f" fill="%s"/>\n'
                              % (x, y, rng.uniform(2, 12), rng.uniform(2, 12), fill))
                elif kind == 1:
                    out.write('<circle cx="%.2f" cy="%.2f" r="%.2f" fill="%s"/>\n' % (x, y, rng.uniform(1, 6), fill))
                elif kind == 2:
                    out.write('<ellipse cx="%.2f" cy="%.2f" rx="%.2f" ry="%.2f" fill="%s"/>\n'
                              % (x, y, rng.uniform(1, 6), rng.uniform(1, 6), fill))
                elif kind == 3:
                    out.write('<text x="%.2f" y="%.2f" font-size="6" fill="%s">T%d</text>\n' % (x, y, fill, s))
                else:
                    out.write('<path d="M%.2f %.2fL%.2f %.2fL%.2f %.2fZ" fill="%s"/>\n'
                              % (x, y, x + rng.uniform(2, 9), y, x, y + rng.uniform(2, 9), fill))
            out.write("</g>\n")
        out.write("</svg>\n")


def write_paths(path, count, seed, path_element):
    """An icon of `count` paths on a square of 512, each path's element
    made by path_element(rng, size) from the icon's one random sequence."""
    rng = random.Random(seed)
    size = 512
    with open(path, "w", encoding="ascii") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                  % (size, size, size, size))
        for _ in range(count):
            out.write(path_element(rng, size))
        out.write("</svg>\n")


def write_icon(path, count, seed):
    """Filled paths of SEGMENTS corners, each round a point of its own."""
    def star(rng, size):
        cx, cy = rng.uniform(20, size - 20), rng.uniform(20, size - 20)
        points = ["M%.2f %.2f" % (cx, cy)]
        for _ in range(SEGMENTS):
            points.append("L%.2f %.2f" % (min(size, max(0, cx + rng.uniform(-20, 20))),
                                          min(size, max(0, cy + rng.uniform(-20, 20)))))
        return '<path fill="#%06x" d="%s Z"/>\n' % (rng.randrange(1 << 24), " ".join(points))
    write_paths(path, count, seed, star)


# The direct-selection steps, everything selected first: (label, step) as
# in EDITS.
DIRECT = [
    (None, ("key", CTRL, "a", 1)),
    ("tool key A", ("key", [], "a", 1)),
    ("Ctrl+A", ("key", CTRL, "a", 1)),
    ("Right", ("key", [], "Right", 1)),
    ("Num +", ("key", [], "KP_Add", 1)),
    ("Num -", ("key", [], "KP_Subtract", 1)),
    ("Ctrl+Z", ("key", CTRL, "z", 1)),
]
# Icons of few long paths: (name, paths, segments).
LONG_ICONS = [("1900 paths x 500 segments", 1900, 500), ("8 paths x 70000 segments", 8, 70000)]
# How long after the icon shows the open keeps being probed, and the wait
# the window may cause meanwhile.
OPEN_PROBE_S = 2.0
OPEN_ANSWER_TARGET_MS = 200.0


def write_long_icon(path, count, segments, seed):
    """Paths of many straight segments, each wandering over the icon."""
    def wander(rng, size):
        x, y = rng.uniform(20, size - 20), rng.uniform(20, size - 20)
        parts = ["M%.2f %.2f" % (x, y)]
        for _ in range(segments):
            x = min(size, max(0, x + rng.uniform(-4, 4)))
            y = min(size, max(0, y + rng.uniform(-4, 4)))
            parts.append("L%.2f %.2f" % (x, y))
        return '<path fill="none" stroke="#%06x" d="%s"/>\n' % (rng.randrange(1 << 24), " ".join(parts))
    write_paths(path, count, seed, wander)


class Display:
    def __init__(self):
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("no display (run it under tests/gui-run.sh --window-manager)")
        x11.XSetErrorHandler(ctypes.cast(menu.ERROR_HANDLER, ctypes.c_void_p))
        self.root = x11.XDefaultRootWindow(self.display)
        self.dropdown = {x11.XInternAtom(self.display, name, 0)
                         for name in (b"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", b"_NET_WM_WINDOW_TYPE_POPUP_MENU",
                                      b"_NET_WM_WINDOW_TYPE_MENU")}

    def listen(self, on):
        x11.XSelectInput(self.display, self.root, menu.SUBSTRUCTURE_NOTIFY_MASK if on else 0)
        x11.XSync(self.display, 1 if on else 0)

    def next_event(self, deadline):
        """(type, window, override_redirect, time) of the next map or unmap on the root, or None."""
        event = menu.XEvent()
        fd = x11.XConnectionNumber(self.display)
        while True:
            while x11.XPending(self.display):
                x11.XNextEvent(self.display, ctypes.byref(event))
                if event.type in (menu.MAP_NOTIFY, UNMAP_NOTIFY):
                    override = bool(event.xmap.override_redirect) if event.type == menu.MAP_NOTIFY else False
                    return event.type, event.xmap.window, override, time.monotonic()
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([fd], [], [], left)

    def press(self, modifiers, key):
        codes = [x11.XKeysymToKeycode(self.display, XK[m]) for m in modifiers]
        code = x11.XKeysymToKeycode(self.display, XK[key])
        for c in codes:
            xtst.XTestFakeKeyEvent(self.display, c, 1, 0)
        xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        for c in reversed(codes):
            xtst.XTestFakeKeyEvent(self.display, c, 0, 0)
        x11.XFlush(self.display)

    def hold(self, modifiers, key, seconds):
        """Holds the key with the modifiers for `seconds`, repeating its press
        as a keyboard's auto-repeat does."""
        codes = [x11.XKeysymToKeycode(self.display, XK[m]) for m in modifiers]
        code = x11.XKeysymToKeycode(self.display, XK[key])
        for c in codes:
            xtst.XTestFakeKeyEvent(self.display, c, 1, 0)
        end = time.monotonic() + seconds
        while True:
            xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
            x11.XFlush(self.display)
            if time.monotonic() >= end:
                break
            time.sleep(1.0 / REPEAT_RATE_HZ)
        xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        for c in reversed(codes):
            xtst.XTestFakeKeyEvent(self.display, c, 0, 0)
        x11.XFlush(self.display)

    def canvas_box(self, client):
        """(x, y, width, height) on the root of the editor window's middle
        part, where the canvas lies between the tool palette and the panes."""
        x, y, width, height = window_box(self.display, self.root, client)
        return x + width * 0.2, y + height * 0.2, width * 0.45, height * 0.6

    def move(self, x, y):
        xtst.XTestFakeMotionEvent(self.display, -1, int(x), int(y), 0)
        x11.XFlush(self.display)

    def button(self, number, down):
        xtst.XTestFakeButtonEvent(self.display, number, 1 if down else 0, 0)
        x11.XFlush(self.display)

    def wait_menu(self, deadline, editor_pid=None):
        """The File menu's window and the time it mapped, or None at the deadline.

        With `editor_pid`, a managed window of that process mapping (the
        question the close command asks about unsaved changes) answers too,
        as (window, time, True)."""
        while True:
            got = self.next_event(deadline)
            if got is None:
                return None
            kind, window, override, at = got
            if kind != menu.MAP_NOTIFY:
                continue
            if override and self.dropdown & set(menu.window_atoms(self.display, window, b"_NET_WM_WINDOW_TYPE")):
                return window, at, False
            if not override and editor_pid is not None:
                client = menu.client_of(self.display, window)
                if client is not None and menu.window_pid(self.display, client) == editor_pid:
                    return window, at, True

    def dismiss(self, window):
        self.press([], "Escape")
        deadline = time.monotonic() + KEY_WAIT_S
        while True:
            got = self.next_event(deadline)
            if got is None:
                raise RuntimeError("the File menu never closed")
            if got[0] == UNMAP_NOTIFY and got[1] == window:
                return


def wait_focus(d, client, pid, main_only=False, deadline=None):
    """Until the window manager has handed the editor's main window the
    keyboard (with `main_only`, that window itself, not any other of the
    editor's: a dialog closing), at most until `deadline`."""
    if deadline is None:
        deadline = time.monotonic() + KEY_WAIT_S
    focus = ctypes.c_ulong()
    revert = ctypes.c_int()
    while True:
        x11.XGetInputFocus(d.display, ctypes.byref(focus), ctypes.byref(revert))
        # A toolkit that takes the focus from the window manager's offer puts
        # it on an input-only child of its window, which has no process id.
        if focus.value > 1 and (client in (focus.value, menu.parent_of(d.display, focus.value)) or
                                (not main_only and menu.window_pid(d.display, focus.value) == pid)):
            return
        if time.monotonic() > deadline:
            raise RuntimeError("the editor's window never got the keyboard")
        time.sleep(0.01)


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("pad", ctypes.c_long * 32)]


x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_ulong)]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


def window_box(display, root, window):
    """(x, y, width, height) of the window on the root."""
    attributes = XWindowAttributes()
    x11.XGetWindowAttributes(display, window, ctypes.byref(attributes))
    x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
    x11.XTranslateCoordinates(display, window, root, 0, 0, ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
    return x.value, y.value, attributes.width, attributes.height


def wait_dialog(d, editor, label, deadline=None):
    """Until a window of the editor maps (the dialog the last key opened) and
    holds the keyboard, at most until `deadline`; the dialog's window."""
    if deadline is None:
        deadline = time.monotonic() + KEY_WAIT_S
    while True:
        found = d.wait_menu(deadline, editor.pid)
        if found is None:
            raise RuntimeError("the dialog of %s never opened" % label)
        if found[2]:
            break
    dialog = menu.client_of(d.display, found[0])
    focus = ctypes.c_ulong()
    revert = ctypes.c_int()
    while True:
        x11.XGetInputFocus(d.display, ctypes.byref(focus), ctypes.byref(revert))
        if focus.value > 1 and dialog in (focus.value, menu.parent_of(d.display, focus.value)):
            return dialog
        if time.monotonic() > deadline:
            raise RuntimeError("the dialog of %s never took the keyboard" % label)
        time.sleep(0.01)


def window_title(display, window):
    """The window's _NET_WM_NAME, or ""."""
    data, count = menu.window_property(display, window, b"_NET_WM_NAME", 1024, 0)
    if data is None:
        return ""
    title = ctypes.string_at(data, count).decode("utf-8", "replace")
    x11.XFree(data)
    return title


class Refused(RuntimeError):
    pass


def wait_ready(d, editor, icon):
    """Until the editor's window holds the keyboard, shows the icon (the
    file named at start opens once the window has answered its first keys)
    and has answered Alt+F once."""
    deadline = time.monotonic() + KEY_WAIT_S
    while True:
        got = d.next_event(deadline)
        if got is None:
            raise RuntimeError("the editor's window never mapped")
        kind, window, override, _ = got
        if kind != menu.MAP_NOTIFY or override:
            continue
        client = menu.client_of(d.display, window)
        if client is not None and menu.window_pid(d.display, client) == editor.pid:
            break
    wait_focus(d, client, editor.pid)
    name = os.path.basename(icon)
    while name not in window_title(d.display, client):
        if time.monotonic() > deadline:
            raise RuntimeError("the editor never showed the icon")
        # Another window of the editor mapping first is its refusal.
        got = d.next_event(time.monotonic() + 0.01)
        if got and got[0] == menu.MAP_NOTIFY and not got[2]:
            other = menu.client_of(d.display, got[1])
            if other not in (None, client) and menu.window_pid(d.display, other) == editor.pid:
                raise Refused("the editor refused the icon")
    # A key sent the instant the keyboard arrives may be lost before the
    # toolkit takes the focus it was given: ask again until the menu opens.
    while True:
        d.press(["Alt_L"], "f")
        found = d.wait_menu(time.monotonic() + 2)
        if os.environ.get("SW_BENCH_TRACE"):
            print("  ready probe: %s" % (found,), file=sys.stderr, flush=True)
        if found:
            d.dismiss(found[0])
            return client
        if time.monotonic() > deadline:
            raise RuntimeError("the editor never answered Alt+F")


def answer(d, editor, label, since, wait_s=KEY_WAIT_S):
    """Milliseconds from `since` until the File menu opens after Alt+F (or a
    window of the editor maps: a question), the menu closed again; None when
    it did not open within `wait_s` below the longest wait."""
    d.press(["Alt_L"], "f")
    found = d.wait_menu(since + wait_s, editor.pid)
    if found is None and wait_s < KEY_WAIT_S:
        return None
    if found is None:
        raise RuntimeError("the File menu never opened after %s" % label)
    ms = (found[1] - since) * 1000.0
    now_cpu = window_thread_cpu_ms(editor.pid)
    before = getattr(editor, "cpu_since", None)
    editor.cpu_ms = now_cpu - before if now_cpu is not None and before is not None else None
    if os.environ.get("SW_BENCH_TRACE"):
        print("  %s: %.0f ms%s%s" % (label, ms, " (question)" if found[2] else "",
                                     ", window thread %.0f ms" % editor.cpu_ms if editor.cpu_ms is not None else ""),
              file=sys.stderr, flush=True)
    d.dismiss(found[0])
    return ms


class StepBound(RuntimeError):
    """A step whose window did not come within its bound."""


class NotMeasured(RuntimeError):
    """A step that could not be measured (the window it needs for its timed
    part never came, or another came instead): its line says why, and
    counts no figure."""


def editor_windows(d, pid):
    """The editor's windows the window manager holds (its _NET_CLIENT_LIST),
    as (window, title)."""
    data, count = menu.window_property(d.display, d.root, b"_NET_CLIENT_LIST", 1024, 33)
    if data is None:
        return []
    windows = [ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[i] for i in range(count)]
    x11.XFree(data)
    return [(w, window_title(d.display, w)) for w in windows if menu.window_pid(d.display, w) == pid]


def keyboard_holder(d):
    """The title of the window that holds the keyboard, or what it is."""
    focus = ctypes.c_ulong()
    revert = ctypes.c_int()
    x11.XGetInputFocus(d.display, ctypes.byref(focus), ctypes.byref(revert))
    for window in (focus.value, menu.parent_of(d.display, focus.value) if focus.value > 1 else None):
        if window and window > 1:
            title = window_title(d.display, window)
            if title:
                return repr(title)
    return "no titled window"


def window_thread_cpu_ms(pid):
    """What the editor's window thread (its main thread) has run so far, in
    milliseconds of processor time; None when it cannot be read."""
    try:
        with open("/proc/%d/task/%d/schedstat" % (pid, pid), encoding="ascii") as f:
            return int(f.read().split()[0]) / 1e6
    except (OSError, ValueError, IndexError):
        return None


def started(editor):
    """The moment a timed key goes, with the window thread's processor time
    at it."""
    editor.cpu_since = window_thread_cpu_ms(editor.pid)
    return time.monotonic()


def type_text(text, deadline):
    """Types the text to the window holding the keyboard."""
    subprocess.run(["xdotool", "type", "--delay", "2", text], check=True,
                   timeout=max(1.0, deadline - time.monotonic()))


def wait_popup(d, deadline, label):
    """Until a menu or pop-up of the editor maps."""
    if d.wait_menu(deadline) is None:
        raise StepBound("the menu of %s never opened" % label)


def wait_title(d, client, text, deadline, label):
    """Until the editor's title holds the text (or, with text None, holds
    no file's name any more: ends in the program's name)."""
    while True:
        title = window_title(d.display, client)
        if (text in title) if text is not None else not title.endswith(".svg"):
            return
        if time.monotonic() > deadline:
            raise StepBound("the title never showed %s after %s" % (text or "the closed icon", label))
        time.sleep(0.01)


def activate(d, client, pid, deadline, label):
    """Hands the editor's main window the keyboard, as a click on its title
    would, and waits until it holds it."""
    subprocess.run(["xdotool", "windowactivate", "--sync", str(client)], timeout=max(1.0, deadline - time.monotonic()),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_focus(d, client, pid, True, deadline)
    except RuntimeError:
        raise StepBound("the main window never took the keyboard back for %s" % label)


def file_step(d, editor, client, label, path, deadline):
    """Answers the file chooser that just opened with the path; the time of
    its Return."""
    try:
        wait_dialog(d, editor, label, deadline)
    except RuntimeError as error:
        raise StepBound(str(error))
    d.press(CTRL, "a")
    type_text(path, deadline)
    since = started(editor)
    d.press([], "Return")
    try:
        wait_focus(d, client, editor.pid, True, deadline)
    except RuntimeError:
        raise StepBound("the file chooser of %s never closed" % label)
    return since


def open_source_window(d, editor, label):
    """Presses F3 until the editor's Source Code window maps; that window.

    A press the window never took (it answers Alt+F, so it has done with
    every key before) is given again, at most SOURCE_TRIES times; a window
    that does not come within SOURCE_OPEN_S of a press, or another window in
    its place, leaves the step not measured, and says what was seen."""
    seen = []
    for attempt in range(1, SOURCE_TRIES + 1):
        d.press([], "F3")
        pressed = time.monotonic()
        while True:
            found = d.wait_menu(pressed + SOURCE_OPEN_S, editor.pid)
            if found is None:
                break
            if not found[2]:
                seen.append("a menu mapped after F3")
                continue
            window = menu.client_of(d.display, found[0])
            title = window_title(d.display, window)
            if SOURCE_TITLE not in title:
                raise NotMeasured("F3 showed %r, not the Source Code window" % title)
            if attempt > 1:
                print("  %s: F3 was taken at press %d (before: %s)" % (label, attempt, "; ".join(seen)),
                      file=sys.stderr, flush=True)
            return window
        seen.append("no window within %d s of press %d, the keyboard at %s" %
                    (SOURCE_OPEN_S, attempt, keyboard_holder(d)))
        # Whether the window has done with the key: it answers Alt+F.
        d.press(["Alt_L"], "f")
        found = d.wait_menu(time.monotonic() + SOURCE_OPEN_S, editor.pid)
        if found is None:
            raise NotMeasured("the editor answered neither F3 nor Alt+F within %d s each (%s)"
                              % (SOURCE_OPEN_S, "; ".join(seen)))
        if found[2]:
            raise NotMeasured("%r came more than %d s after F3 (%s)"
                              % (window_title(d.display, menu.client_of(d.display, found[0])), SOURCE_OPEN_S,
                                 "; ".join(seen)))
        d.dismiss(found[0])
    raise NotMeasured("F3 opened no Source Code window in %d presses (%s)" % (SOURCE_TRIES, "; ".join(seen)))


def edit_step(d, editor, client, label, step, wait_s=KEY_WAIT_S):
    """Works one step of EDITS; its milliseconds, or None for an untimed one
    (or one that took longer than `wait_s`)."""
    kind = step[0]
    if kind == "key":
        _, modifiers, key, times = step
        for _ in range(times):
            since = started(editor)
            d.press(modifiers, key)
    elif kind == "hold":
        _, modifiers, key, seconds = step
        d.hold(modifiers, key, seconds)
        since = started(editor)
    elif kind == "dialog":
        _, modifiers, key, typed = step
        d.press(modifiers, key)
        wait_dialog(d, editor, label)
        for mods, k in typed:
            d.press(mods, k)
        since = started(editor)
        d.press([], "Return")
        wait_focus(d, client, editor.pid, True)
    elif kind == "menu":
        _, opening, (mods, last) = step
        deadline = time.monotonic() + STEP_WAIT_S
        for modifiers, key, waits in opening:
            if waits == "again":
                for _ in range(MENU_TRIES):
                    d.press(modifiers, key)
                    if d.wait_menu(min(deadline, time.monotonic() + MENU_TRY_S)) is not None:
                        break
                else:
                    raise StepBound("the submenu of %s never opened" % label)
                continue
            d.press(modifiers, key)
            if waits:
                wait_popup(d, deadline, label)
        since = started(editor)
        d.press(mods, last)
    elif kind == "click":
        _, right, top = step
        x, y, width, _ = window_box(d.display, d.root, client)
        d.move(x + width - right, y + top)
        d.button(1, True)
        since = started(editor)
        d.button(1, False)
    elif kind == "canvas click":
        x, y, _, _ = d.canvas_box(client)
        d.move(x + 4, y + 4)
        d.button(1, True)
        since = started(editor)
        d.button(1, False)
    elif kind == "export":
        deadline = time.monotonic() + STEP_WAIT_S
        target = os.path.join(editor.scratch, "export-%d.png" % editor.pid)
        d.press(CTRL, "F3")
        try:
            wait_dialog(d, editor, label, deadline)
        except RuntimeError as error:
            raise StepBound(str(error))
        d.press(CTRL, "a")
        for digit in str(step[1]):
            d.press([], digit)
        d.press([], "Return")
        since = file_step(d, editor, client, label, target, deadline)
        ms = answer(d, editor, label, since, wait_s)
        # The picture is drawn away from the window: how long until its file
        # is there is its own figure.
        while not (os.path.exists(target) and os.path.getsize(target) > 0):
            if time.monotonic() > since + EXCLUDE_WAIT_S:
                break
            time.sleep(0.02)
        editor.exported_ms = (time.monotonic() - since) * 1000.0 if os.path.exists(target) else None
        return ms
    elif kind == "save as":
        deadline = time.monotonic() + STEP_WAIT_S
        editor.saved_as = os.path.join(editor.scratch, "saved-%d.svg" % editor.pid)
        d.press(CTRL + SHIFT, "s")
        since = file_step(d, editor, client, label, editor.saved_as, deadline)
        wait_title(d, client, os.path.basename(editor.saved_as), deadline, label)
    elif kind == "reopen":
        deadline = time.monotonic() + STEP_WAIT_S
        name = os.path.basename(getattr(editor, "saved_as", ""))
        if not name:
            raise StepBound("nothing saved to reopen")
        d.press(CTRL, "w")
        wait_title(d, client, None, deadline, label)
        d.press(CTRL, "r")
        wait_popup(d, deadline, label)
        since = started(editor)
        d.press([], "Return")
        wait_title(d, client, name, deadline, label)
    elif kind == "source":
        _, modifiers, key = step
        deadline = time.monotonic() + STEP_WAIT_S
        # F3 would go to any other window of the editor's that stands over
        # the main one (a question, a notice the last step left).
        others = [title for window, title in editor_windows(d, editor.pid) if window != client]
        if others:
            raise NotMeasured("another window of the editor was open before F3: %s" % ", ".join(map(repr, others)))
        source = open_source_window(d, editor, label)
        # The Source Code window takes the keyboard as it opens: the key is
        # meant for the canvas, so the main window is given it back first.
        activate(d, client, editor.pid, deadline, label)
        # The window manager's focus reaches the toolkit's widgets a moment
        # later: a click on the canvas's corner puts the keyboard there for
        # certain, everything is selected again, and one answer of the
        # window shows both were taken.
        x, y, _, _ = d.canvas_box(client)
        d.move(x + 4, y + 4)
        d.button(1, True)
        d.button(1, False)
        d.press(CTRL, "a")
        answer(d, editor, label + " (the canvas given the keyboard)", time.monotonic(), wait_s)
        since = started(editor)
        d.press(modifiers, key)
        ms = answer(d, editor, label, since, wait_s)
        # The key reached the canvas (not the Source Code window): the
        # icon is changed.
        wait_title(d, client, "*", deadline, label)
        # The window's new text is made away from the window and set in it
        # when it comes, after the first answer: Alt+F is asked again and
        # again for a while, and the slowest answer counts too.
        cpu = editor.cpu_ms
        probing = time.monotonic() + SOURCE_PROBE_S
        while time.monotonic() < probing:
            pressed = started(editor)
            later = answer(d, editor, label + " (a later Alt+F)", pressed, wait_s)
            if later is not None and later > ms:
                ms, cpu = later, editor.cpu_ms
            time.sleep(0.1)
        editor.cpu_ms = cpu
        # The Source Code window is closed again (its own Escape), so that
        # the steps after it cost what they cost without it.
        subprocess.run(["xdotool", "windowactivate", "--sync", str(source)],
                       timeout=max(1.0, deadline - time.monotonic()), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        d.press([], "Escape")
        try:
            wait_focus(d, client, editor.pid, True, deadline)
        except RuntimeError:
            raise StepBound("the Source Code window never closed")
        return ms
    elif kind == "wheel":
        _, number, count = step
        x, y, width, height = d.canvas_box(client)
        d.move(x + width / 2, y + height / 2)
        for _ in range(count):
            since = started(editor)
            d.button(number, True)
            d.button(number, False)
    else:
        x, y, width, height = d.canvas_box(client)
        d.move(x + 4, y + 4)
        d.button(1, True)
        for i in range(1, 11):
            d.move(x + 4 + width / 2 * i / 10, y + 4 + height / 2 * i / 10)
            time.sleep(0.02)
        since = started(editor)
        d.button(1, False)
    ms = answer(d, editor, label or "the untimed step", since, wait_s)
    return ms if label else None


def time_steps(d, editor, client, steps, times):
    """Works the (label, step) steps in turn; each labelled one's
    milliseconds go to `times`, and the editor's processor time for it, when
    measured, under CPU."""
    for label, step in steps:
        editor.cpu_ms = None
        ms = edit_step(d, editor, client, label, step)
        if label:
            times[label] = ms
            if editor.cpu_ms is not None:
                times.setdefault(CPU, {})[label] = editor.cpu_ms


def peak_resident_mib(pid):
    """The process's peak resident size (VmHWM) in MiB, or None."""
    try:
        with open("/proc/%d/status" % pid, encoding="ascii") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def one_run(d, program, icon, env, keys=True):
    """Milliseconds per key label, for one fresh editor on the icon (without
    `keys`, only the edits)."""
    # A data folder of its own: the recovery copy a killed editor leaves
    # would be offered to the next one.
    data = tempfile.TemporaryDirectory()
    env = dict(env, XDG_DATA_HOME=data.name)
    d.listen(True)
    editor = subprocess.Popen([program, icon], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    times = {}
    started = time.monotonic()
    try:
        client = wait_ready(d, editor, icon)
        times["open"] = (time.monotonic() - started) * 1000.0
        memory = peak_resident_mib(editor.pid)
        if memory is not None:
            times["peak memory after the open"] = memory
        for label, modifiers, key in (KEYS if keys else []):
            pressed = time.monotonic()
            d.press(modifiers, key)
            d.press(["Alt_L"], "f")
            found = d.wait_menu(pressed + KEY_WAIT_S, editor.pid)
            if found is None:
                raise RuntimeError("the File menu never opened after %s" % label)
            times[label] = (found[1] - pressed) * 1000.0
            if os.environ.get("SW_BENCH_TRACE"):
                print("  %s: %.0f ms%s" % (label, times[label], " (question)" if found[2] else ""),
                      file=sys.stderr, flush=True)
            if found[2]:
                # Escape on an idle canvas closes the document, which asks
                # first when it has unsaved changes: the question is the
                # window's answer. Cancel keeps the document and selection;
                # the Alt+F sent meanwhile went to the question.
                d.dismiss(found[0])
                wait_focus(d, client, editor.pid)
                continue
            d.dismiss(found[0])
        time_steps(d, editor, client, EDITS, times)
        editor.scratch = data.name
        for label, step in COMMANDS:
            bounded = label is not None and label.startswith("Exclude")
            editor.cpu_ms = None
            try:
                ms = edit_step(d, editor, client, label, step, EXCLUDE_WAIT_S if bounded else KEY_WAIT_S)
            except NotMeasured as reason:
                print("  %s: not measured: %s" % (label, reason), file=sys.stderr, flush=True)
                times[label] = reason
                # A window the next steps do not expect ends the run.
                if [window for window, _ in editor_windows(d, editor.pid) if window != client]:
                    break
                continue
            except StepBound as bound:
                # A window that never came leaves the editor in a state no
                # later step expects: the bound stands and the run ends.
                print("  %s: %s" % (label, bound), file=sys.stderr, flush=True)
                if label:
                    times[label] = STEP_WAIT_S * 1000.0
                break
            if getattr(editor, "exported_ms", None) is not None:
                times[EXPORTED] = editor.exported_ms
                editor.exported_ms = None
            if label:
                if ms is not None and editor.cpu_ms is not None:
                    times.setdefault(CPU, {})[label] = editor.cpu_ms
                # A command still running at its bound counts as the bound,
                # and ends the run: the window is not free for more keys.
                times[label] = ms if ms is not None else EXCLUDE_WAIT_S * 1000.0
                if ms is None:
                    break
        return times
    finally:
        editor.send_signal(signal.SIGKILL)
        editor.wait()
        d.listen(False)
        data.cleanup()


def direct_run(d, program, icon, env):
    """Milliseconds per label of DIRECT, with "open" (from the start until
    Alt+F answers with the icon shown) and "longest wait during the open",
    for one fresh editor on the icon."""
    data = tempfile.TemporaryDirectory()
    env = dict(env, XDG_DATA_HOME=data.name)
    d.listen(True)
    began = time.monotonic()
    editor = subprocess.Popen([program, icon], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    times = {}
    try:
        deadline = began + KEY_WAIT_S
        while True:
            got = d.next_event(deadline)
            if got is None:
                raise RuntimeError("the editor's window never mapped")
            if got[0] != menu.MAP_NOTIFY or got[2]:
                continue
            client = menu.client_of(d.display, got[1])
            if client is not None and menu.window_pid(d.display, client) == editor.pid:
                break
        wait_focus(d, client, editor.pid)
        # The first key may be lost while the toolkit takes the focus: Alt+F
        # until the window answers once; from then on every press is timed
        # to its answer, however long that takes.
        while True:
            d.press(["Alt_L"], "f")
            found = d.wait_menu(time.monotonic() + 2)
            if found:
                d.dismiss(found[0])
                break
            if time.monotonic() > deadline:
                raise RuntimeError("the editor never answered Alt+F")
        name = os.path.basename(icon)
        worst = 0.0
        shown = None
        while shown is None or time.monotonic() < shown + OPEN_PROBE_S:
            pressed = time.monotonic()
            d.press(["Alt_L"], "f")
            found = d.wait_menu(pressed + KEY_WAIT_S)
            if found is None:
                raise RuntimeError("the File menu never opened during the open")
            worst = max(worst, (found[1] - pressed) * 1000.0)
            d.dismiss(found[0])
            if shown is None and name in window_title(d.display, client):
                shown = time.monotonic()
                times["open"] = (found[1] - began) * 1000.0
            time.sleep(0.02)
        times["longest wait during the open"] = worst
        if os.environ.get("SW_BENCH_TRACE"):
            print("  open: %.0f ms, longest wait %.0f ms" % (times["open"], worst), file=sys.stderr, flush=True)
        time_steps(d, editor, client, DIRECT, times)
        return times
    finally:
        editor.send_signal(signal.SIGKILL)
        editor.wait()
        d.listen(False)
        data.cleanup()


def direct_lines(d, program, env, scratch, sizes, runs):
    """Times the direct-selection steps and the opens on the 15,000 paths
    (when among `sizes`) and the icons of long paths; prints their lines and
    the summary line."""
    icons = []
    if 15000 in sizes:
        icon = os.path.join(scratch, "paths-15000.svg")
        if not os.path.exists(icon):
            write_icon(icon, 15000, 15000)
        icons.append(("15000 paths", icon))
    for name, count, segments in LONG_ICONS:
        icon = os.path.join(scratch, "long-%d-%d.svg" % (count, segments))
        write_long_icon(icon, count, segments, count)
        icons.append((name, icon))
    labels = ["open", "longest wait during the open"] + [label for label, _ in DIRECT if label]
    worst_key = {}
    worst_wait = 0.0
    for name, icon in icons:
        measured = {label: [] for label in labels}
        cpu = {label: [] for label in labels}
        for _ in range(runs):
            for label, ms in direct_run(d, program, icon, env).items():
                if label == CPU:
                    for step, took in ms.items():
                        cpu[step].append(took)
                else:
                    measured[label].append(ms)
        for label in labels:
            times = measured[label]
            if not times:
                continue
            then = "" if label in ("open", "longest wait during the open") else " then Alt+F"
            print("%s (%d bytes), direct selection, %s%s: %.0f ms (median of %d runs, worst %.0f ms)%s"
                  % (name, os.path.getsize(icon), label, then, statistics.median(times), len(times), max(times),
                     ("; window thread %.0f ms (worst)" % max(cpu[label])) if cpu[label] else ""), flush=True)
        keys = [max(measured[label]) for label in labels[2:] if measured[label]]
        worst_key[name] = max(keys) if keys else None
        worst_wait = max([worst_wait] + measured["longest wait during the open"])
    short = worst_key.get("15000 paths")
    long_paths = [v for k, v in worst_key.items() if k != "15000 paths" and v is not None]
    met = all(v is not None and v <= TARGETS_MS[15000] for v in worst_key.values()) and \
        worst_wait <= OPEN_ANSWER_TARGET_MS
    print("direct selection: worst key at 15000 paths %s, long paths %s; worst wait during an open %.0f ms; "
          "target 1000 ms and 200 ms: %s"
          % ("%.0f ms" % short if short is not None else "not measured",
             "%.0f ms" % max(long_paths) if long_paths else "not measured", worst_wait, "met" if met else "missed"),
          flush=True)


AUTOSAVE_INTERVAL_S = 10
WORK_S = 30.0


class CopyWatch:
    """Polls the auto-save copy from a thread of its own: the wall times at
    which it was replaced (its modification time)."""

    def __init__(self, path):
        import threading
        self.path = path
        self.writes = []
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        last = None
        while not self.stop.is_set():
            try:
                info = os.stat(self.path)
                stamp = (info.st_ino, info.st_mtime_ns, info.st_size)
                if stamp != last:
                    last = stamp
                    self.writes.append(info.st_mtime_ns / 1e9)
            except OSError:
                pass
            self.stop.wait(0.02)

    def end(self):
        self.stop.set()
        self.thread.join()


def lateness_ms(edits, writes, until, interval):
    """The worst lateness of the copy: for each first edit after a write
    (or the start), the next write after it less the edit and the interval."""
    worst = None
    at = 0
    writes = sorted(writes)
    edits = sorted(edits)
    while at < len(edits):
        edit = edits[at]
        later = [w for w in writes if w > edit]
        done = later[0] if later else until
        late = (done - edit - interval) * 1000.0
        if later or late > 0:
            worst = late if worst is None else max(worst, late)
        if not later:
            break
        while at < len(edits) and edits[at] <= done:
            at += 1
    return worst


def working_run(d, program, icon, env, count_tag):
    """(lateness ms, SIGTERM end ms, copy kept) for one fresh editor worked
    for WORK_S with the shortest auto-save interval, then ended by SIGTERM
    while it duplicates everything."""
    scratch = tempfile.TemporaryDirectory()
    config = os.path.join(scratch.name, "config")
    os.makedirs(os.path.join(config, "Shapewright"), mode=0o700)
    with open(os.path.join(config, "Shapewright", "Shapewright.conf"), "w", encoding="ascii") as out:
        out.write("[Options]\nUpdateAutoApplication=0\nAutoSaveIntervalSec=%d\n" % AUTOSAVE_INTERVAL_S)
    data = os.path.join(scratch.name, "data")
    env = dict(env, XDG_CONFIG_HOME=config, XDG_DATA_HOME=data)
    d.listen(True)
    editor = subprocess.Popen([program, icon], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    copy = os.path.join(data, "Shapewright", "AutoSave_%d.svg" % editor.pid)
    watch = None
    try:
        client = wait_ready(d, editor, icon)
        watch = CopyWatch(copy)
        edits = []
        d.press(CTRL, "a")
        answer(d, editor, "Ctrl+A", time.monotonic())
        began = time.monotonic()
        steps = [("hold", ["Shift_L"], "Right", REPEAT_S), ("key", [], "Right", 1), ("key", CTRL, "d", 1),
                 ("key", CTRL, "z", 1)]
        at = 0
        while time.monotonic() - began < WORK_S:
            step = steps[at % len(steps)]
            at += 1
            edits.append(time.time())
            edit_step(d, editor, client, "worked " + step[2], step)
        until = time.time()
        watch.end()
        late = lateness_ms(edits, watch.writes, until, AUTOSAVE_INTERVAL_S)
        d.press(CTRL, "d")
        time.sleep(0.1)  # the duplicate is under way when the signal comes
        sent = time.monotonic()
        editor.send_signal(signal.SIGTERM)
        editor.wait()
        ended = (time.monotonic() - sent) * 1000.0
        try:
            with open(copy, encoding="utf-8", errors="replace") as f:
                kept = f.read()
        except OSError:
            kept = ""
        held = kept.count(count_tag)
        if os.environ.get("SW_BENCH_TRACE"):
            print("  worked: %d edits, %d copies, lateness %s ms; SIGTERM ended it in %.0f ms, copy holds %d %s"
                  % (len(edits), len(watch.writes), late, ended, held, count_tag), file=sys.stderr, flush=True)
        return late, ended, held
    finally:
        if watch:
            watch.end()
        if editor.poll() is None:
            editor.send_signal(signal.SIGKILL)
            editor.wait()
        d.listen(False)
        scratch.cleanup()


def main():
    args = sys.argv[1:]
    runs = menu.take_option(args, "--runs", int, 3)
    sizes = menu.take_option(args, "--paths", menu.comma_list(int), [1000, 5000, 15000])
    if len(args) != 1 or runs < 1 or not sizes or min(sizes) < 1:
        print(__doc__, file=sys.stderr)
        return 2
    program = args[0]
    scratch = tempfile.TemporaryDirectory()
    config = os.path.join(scratch.name, "config")
    os.makedirs(os.path.join(config, "Shapewright"), mode=0o700)
    # No update check at start-up: its window would take the keyboard.
    with open(os.path.join(config, "Shapewright", "Shapewright.conf"), "w", encoding="ascii") as out:
        out.write("[Options]\nUpdateAutoApplication=0\n")
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = config
    try:
        d = Display()
    except RuntimeError as error:
        print("selection_response_bench: %s" % error, file=sys.stderr)
        return 2
    worst = {}
    edits = {}
    refused = False
    selection_labels = [label for label, _, _ in KEYS]
    edit_labels = [label for label, _ in EDITS if label]
    command_labels = [label for label, _ in COMMANDS if label]
    commands = {}
    # The command steps that could not be measured, per icon: no target is
    # met while one is not known.
    unmeasured = {}
    opened = {}
    peak_memory = {}
    icons = [("%d paths" % size, size, os.path.join(scratch.name, "paths-%d.svg" % size)) for size in sizes]
    icons.append(("mixed %d" % (MIXED_GROUPS * (MIXED_SHAPES + 1)), "mixed", os.path.join(scratch.name, "mixed.svg")))
    # The icons the signal step works: those the other steps measured.
    worked = set()
    only_signal = os.environ.get("SW_BENCH_STEPS", "") == "signal"
    if os.environ.get("SW_BENCH_STEPS", "") == "direct":
        direct_lines(d, program, env, scratch.name, sizes, runs)
        return 0
    for name, size, icon in icons:
        if size == "mixed":
            write_mixed_icon(icon, 1)
        else:
            write_icon(icon, size, size)
        if only_signal:
            worked.add(size)
            continue
        labels = edit_labels if size == "mixed" else selection_labels + edit_labels
        measured = {label: [] for label in labels + command_labels + ["open", "peak memory after the open", EXPORTED]}
        cpu = {label: [] for label in labels + command_labels}
        missing = {}
        try:
            for _ in range(runs):
                for label, ms in one_run(d, program, icon, env, size != "mixed").items():
                    if label == CPU:
                        for step, took in ms.items():
                            cpu[step].append(took)
                    elif isinstance(ms, NotMeasured):
                        missing.setdefault(label, []).append(str(ms))
                    else:
                        measured[label].append(ms)
        except Refused as refusal:
            print("%s (%d bytes): %s" % (name, os.path.getsize(icon), refusal), flush=True)
            refused = True
            continue

        def window_time(label):
            # Beside the wall time: what the window's own thread ran.
            return ("; window thread %.0f ms (worst)" % max(cpu[label])) if cpu[label] else ""

        for label in labels:
            times = measured[label]
            print("%s (%d bytes), %s then Alt+F: answered in %.0f ms (median of %d runs, worst %.0f ms)%s"
                  % (name, os.path.getsize(icon), label, statistics.median(times), runs, max(times),
                     window_time(label)), flush=True)
        for label in command_labels:
            if measured[label]:
                print("%s (%d bytes), %s then Alt+F: answered in %.0f ms (median of %d runs, worst %.0f ms)%s"
                      % (name, os.path.getsize(icon), label, statistics.median(measured[label]),
                         len(measured[label]), max(measured[label]), window_time(label)), flush=True)
            if label in missing:
                print("%s (%d bytes), %s: not measured in %d of %d runs (%s)"
                      % (name, os.path.getsize(icon), label, len(missing[label]), runs, "; ".join(missing[label])),
                      flush=True)
        if missing:
            unmeasured[size] = sorted(missing)
        if measured[EXPORTED]:
            print("%s (%d bytes), %s: %.0f ms (worst; drawn away from the window, not a wait of it)"
                  % (name, os.path.getsize(icon), EXPORTED, max(measured[EXPORTED])), flush=True)
        if measured["open"]:
            print("%s (%d bytes), open: from the start until Alt+F answers with the icon shown %.0f ms (worst)"
                  % (name, os.path.getsize(icon), max(measured["open"])), flush=True)
            opened[size] = max(measured["open"])
        if measured["peak memory after the open"]:
            peak_memory[size] = max(measured["peak memory after the open"])
        timed = [max(measured[label]) for label in command_labels if measured[label]]
        if timed:
            commands[size] = max(timed)
        edits[size] = max(max(measured[label]) for label in edit_labels)
        worked.add(size)
        if size != "mixed":
            worst[size] = max(max(measured[label]) for label in selection_labels)

    # The auto-save copy and SIGTERM while the largest icons are worked.
    lateness = {}
    signalled = {}
    all_kept = True
    for name, size, icon in icons:
        if size not in (15000, "mixed") or size not in worked:
            continue
        # Every shape of the mixed icon is filled with a gradient, whatever
        # element the editor keeps it as once its group's move is baked in.
        tag = "<path" if size != "mixed" else 'fill="url(#'
        # What the icon holds of the counted element: a kept copy holds at
        # least that (a duplicate that finished holds twice as many).
        with open(icon, encoding="ascii") as f:
            expected = f.read().count(tag)
        lates, ends, held = [], [], []
        for _ in range(runs):
            late, ended, count = working_run(d, program, icon, env, tag)
            if late is not None:
                lates.append(late)
            ends.append(ended)
            held.append(count)
        kept = all(count >= expected for count in held)
        all_kept = all_kept and kept
        if lates:
            lateness[size] = max(lates)
        signalled[size] = max(ends)
        print("%s, worked %.0f s at an auto-save interval of %d s: the copy came at worst %s ms after its "
              "interval ran out (negative: before); SIGTERM during Ctrl+D ended the editor in %.0f ms (median of %d runs, worst %.0f ms), "
              "its copy held %s of %d shapes"
              % (name, WORK_S, AUTOSAVE_INTERVAL_S, "%.0f" % lateness[size] if size in lateness else "no",
                 statistics.median(ends), runs, max(ends), "/".join(str(c) for c in held), expected),
              flush=True)

    if not only_signal:
        direct_lines(d, program, env, scratch.name, sizes, runs)

    def shown(size, table=worst):
        return "%.0f ms" % table[size] if size in table else "not measured"

    if signalled:
        late_met = all(lateness.get(s, 0) <= 0 for s in signalled)
        print("auto-save: worst lateness at 15000 paths %s, mixed 15000 %s; target 0 ms: %s"
              % (shown(15000, lateness), shown("mixed", lateness), "met" if late_met else "missed"))
        print("signal: SIGTERM during a long edit ended the editor at 15000 paths in %s, mixed 15000 %s, "
              "every copy kept: %s; target 1000 ms: %s"
              % (shown(15000, signalled), shown("mixed", signalled), "yes" if all_kept else "no",
                 "met" if all_kept and max(signalled.values()) <= 1000 else "missed"))

    edit_targets = dict(TARGETS_MS, mixed=TARGETS_MS[15000])
    edits_met = not refused and bool(edits) and \
        all(edits[s] <= target for s, target in edit_targets.items() if s in edits)
    print("edits: worst at 1000 paths %s, at 15000 paths %s, mixed 15000 %s; target 200 ms and 1000 ms: %s"
          % (shown(1000, edits), shown(15000, edits), shown("mixed", edits), "met" if edits_met else "missed"))

    command_targets = dict(TARGETS_MS, mixed=TARGETS_MS[15000])
    largest = max((s for s in opened if s != "mixed"), default=None)
    commands_met = not refused and not unmeasured and \
        all(commands[s] <= t for s, t in command_targets.items() if s in commands) and \
        largest is not None and opened[largest] <= OPEN_TARGET_MS
    print("commands: worst at 1000 paths %s, at 15000 paths %s, mixed 15000 %s; open %s %s; peak memory after the "
          "open %s; target 200 ms, 1000 ms (mixed too) and open 1000 ms: %s"
          % (shown(1000, commands), shown(15000, commands), shown("mixed", commands), largest,
             shown(largest, opened), "%.0f MiB" % peak_memory[largest] if largest in peak_memory else "not measured",
             "met" if commands_met else "missed"))

    met = all(worst[s] <= target for s, target in TARGETS_MS.items() if s in worst) and \
        any(s in worst for s in TARGETS_MS)
    print("selection: worst at 1000 paths %s, at 15000 paths %s; target 200 ms and 1000 ms: %s"
          % (shown(1000), shown(15000), "met" if met else "missed"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
