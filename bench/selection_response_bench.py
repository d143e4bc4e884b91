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
time is also written to standard error as it is measured.

Prints one line per size and key with the median of the runs, and as the
last line: "selection: worst at 1000 paths N ms, at 15000 paths M ms; target
200 ms and 1000 ms: met|missed".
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
SEGMENTS = 69
UNMAP_NOTIFY = 18
KEY_WAIT_S = 600

XK = {"Control_L": 0xFFE3, "Shift_L": 0xFFE1, "Alt_L": 0xFFE9, "Right": 0xFF53, "Escape": 0xFF1B,
      "a": ord("a"), "z": ord("z"), "f": ord("f")}

# (label, modifiers, key)
KEYS = [("Ctrl+A", ["Control_L"], "a"), ("Right", [], "Right"), ("Ctrl+Z", ["Control_L"], "z"),
        ("Ctrl+Shift+Z", ["Control_L", "Shift_L"], "z"), ("Escape", [], "Escape"),
        ("2nd Ctrl+A", ["Control_L"], "a")]


def write_icon(path, count, seed):
    rng = random.Random(seed)
    size = 512
    with open(path, "w", encoding="ascii") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                  % (size, size, size, size))
        for i in range(count):
            cx, cy = rng.uniform(20, size - 20), rng.uniform(20, size - 20)
            points = ["M%.2f %.2f" % (cx, cy)]
            for _ in range(SEGMENTS):
                points.append("L%.2f %.2f" % (min(size, max(0, cx + rng.uniform(-20, 20))),
                                              min(size, max(0, cy + rng.uniform(-20, 20)))))
            out.write('<path fill="#%06x" d="%s Z"/>\n' % (rng.randrange(1 << 24), " ".join(points)))
        out.write("</svg>\n")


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


def wait_focus(d, client, pid):
    """Until the window manager has handed the editor's main window the keyboard."""
    deadline = time.monotonic() + KEY_WAIT_S
    focus = ctypes.c_ulong()
    revert = ctypes.c_int()
    while True:
        x11.XGetInputFocus(d.display, ctypes.byref(focus), ctypes.byref(revert))
        # A toolkit that takes the focus from the window manager's offer puts
        # it on an input-only child of its window, which has no process id.
        if focus.value > 1 and (client in (focus.value, menu.parent_of(d.display, focus.value)) or
                                menu.window_pid(d.display, focus.value) == pid):
            return
        if time.monotonic() > deadline:
            raise RuntimeError("the editor's window never got the keyboard")
        time.sleep(0.01)


def window_title(display, window):
    """The window's _NET_WM_NAME, or ""."""
    data, count = menu.window_property(display, window, b"_NET_WM_NAME", 1024, 0)
    if data is None:
        return ""
    title = ctypes.string_at(data, count).decode("utf-8", "replace")
    x11.XFree(data)
    return title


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
        time.sleep(0.01)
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


def one_run(d, program, icon, env):
    """Milliseconds per key label, for one fresh editor on the icon."""
    # A data folder of its own: the recovery copy a killed editor leaves
    # would be offered to the next one.
    data = tempfile.TemporaryDirectory()
    env = dict(env, XDG_DATA_HOME=data.name)
    d.listen(True)
    editor = subprocess.Popen([program, icon], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    times = {}
    try:
        client = wait_ready(d, editor, icon)
        for label, modifiers, key in KEYS:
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
        return times
    finally:
        editor.send_signal(signal.SIGKILL)
        editor.wait()
        d.listen(False)
        data.cleanup()


def main():
    args = sys.argv[1:]
    runs = 3
    sizes = [1000, 5000, 15000]
    if "--runs" in args:
        i = args.index("--runs")
        runs = int(args[i + 1])
        del args[i:i + 2]
    if "--paths" in args:
        i = args.index("--paths")
        sizes = [int(n) for n in args[i + 1].split(",")]
        del args[i:i + 2]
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
    for size in sizes:
        icon = os.path.join(scratch.name, "paths-%d.svg" % size)
        write_icon(icon, size, size)
        measured = {label: [] for label, _, _ in KEYS}
        for _ in range(runs):
            for label, ms in one_run(d, program, icon, env).items():
                measured[label].append(ms)
        for label, _, _ in KEYS:
            times = measured[label]
            print("%d paths (%d bytes), %s then Alt+F: answered in %.0f ms (median of %d runs, worst %.0f ms)"
                  % (size, os.path.getsize(icon), label, statistics.median(times), runs, max(times)), flush=True)
        worst[size] = max(max(t) for t in measured.values())

    def shown(size):
        return "%.0f ms" % worst[size] if size in worst else "not measured"

    met = all(worst[s] <= target for s, target in TARGETS_MS.items() if s in worst) and \
        any(s in worst for s in TARGETS_MS)
    print("selection: worst at 1000 paths %s, at 15000 paths %s; target 200 ms and 1000 ms: %s"
          % (shown(1000), shown(15000), "met" if met else "missed"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
