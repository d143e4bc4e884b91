#!/usr/bin/env python3
"""How soon the editor's File menu answers Alt+F while a heavy icon opens.

    menu_response_bench.py <Shapewright> [icon folder] [--runs N] [--delays S,S,...]

For each .svg of the folder (without one: a 1 MiB path of short strokes
with round joins, "M1 1 l1 1 l-1 -1 ..." at stroke-width 3, written to a
temporary folder), starts the editor on the file, waits until the display
server maps the editor's main window and the window manager hands it the
keyboard, presses Alt+F through the XTEST extension after each of the
delays (default 0.25, 0.5, 1 and 2 s: while the window is being prepared
and painted) and measures from the key press to the mapping of the menu's
pop-up window (an override-redirect window of the dropdown-menu type).
The editor is then ended. Needs a display with a window manager that
hands new windows the keyboard: run it under tests/gui-run.sh
--window-manager.

Prints one line per file with the median of the runs, and as the last
line: "Alt+F answered in M ms (median of R runs, worst W ms; target 200 ms:
met|missed)", over all files.
"""
import ctypes
import ctypes.util
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TARGET_MS = 200.0
EDITOR_ENV = {}
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", XMapEvent), ("pad", ctypes.c_long * 24)]


x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                   ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
x11.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

# Windows that go before their properties are read are no error.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)


def window_property(display, window, name, length, kind):
    """(data, item count) of a window property of type `kind` (0: any), or
    (None, 0); the caller frees data with XFree."""
    prop = x11.XInternAtom(display, name, 0)
    actual_type = ctypes.c_ulong()
    actual_format = ctypes.c_int()
    count = ctypes.c_ulong()
    after = ctypes.c_ulong()
    data = ctypes.c_void_p()
    if x11.XGetWindowProperty(display, window, prop, 0, length, 0, kind, ctypes.byref(actual_type),
                              ctypes.byref(actual_format), ctypes.byref(count), ctypes.byref(after),
                              ctypes.byref(data)) != 0 or not data.value:
        return None, 0
    return data, count.value


def window_atoms(display, window, name):
    """The atoms of an ATOM[] property of the window, or []."""
    data, count = window_property(display, window, name, 32, 4)
    if data is None:
        return []
    atoms = [ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[i] for i in range(count)]
    x11.XFree(data)
    return atoms


def window_pid(display, window):
    data, count = window_property(display, window, b"_NET_WM_PID", 1, 6)
    if data is None:
        return None
    pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if count else None
    x11.XFree(data)
    return pid


def next_map(display, deadline):
    """The next MapNotify on the root (window, override_redirect, time), or None at the deadline."""
    event = XEvent()
    fd = x11.XConnectionNumber(display)
    import select
    while True:
        while x11.XPending(display):
            x11.XNextEvent(display, ctypes.byref(event))
            if event.type == MAP_NOTIFY:
                return event.xmap.window, bool(event.xmap.override_redirect), time.monotonic()
        left = deadline - time.monotonic()
        if left <= 0:
            return None
        select.select([fd], [], [], left)


def query_tree(display, window):
    """The window's parent and children, or None when the server no longer knows it."""
    root_ret = ctypes.c_ulong()
    parent = ctypes.c_ulong()
    children = ctypes.POINTER(ctypes.c_ulong)()
    count = ctypes.c_uint()
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    if not x11.XQueryTree(display, window, ctypes.byref(root_ret), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(count)):
        return None
    found = [children[i] for i in range(count.value)]
    if children:
        x11.XFree(children)
    return parent.value, found


def client_of(display, frame):
    """The editor's own window: the frame itself or a child the window manager put in it."""
    if window_pid(display, frame) is not None:
        return frame
    tree = query_tree(display, frame)
    found = None
    for child in tree[1] if tree else []:
        if window_pid(display, child) is not None:
            found = child
    return found


def parent_of(display, window):
    tree = query_tree(display, window)
    return tree[0] if tree else None


def one_run(display, program, icon, delay):
    """Milliseconds from Alt+F to the menu's mapping, with the editor started on the icon."""
    root = x11.XDefaultRootWindow(display)
    x11.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY_MASK)
    x11.XSync(display, 1)
    dropdown = {x11.XInternAtom(display, b"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", 0),
                x11.XInternAtom(display, b"_NET_WM_WINDOW_TYPE_POPUP_MENU", 0),
                x11.XInternAtom(display, b"_NET_WM_WINDOW_TYPE_MENU", 0)}
    editor = subprocess.Popen([program, icon], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=EDITOR_ENV)
    try:
        deadline = time.monotonic() + 180
        # The main window: the first managed window of the editor's process
        # (with a window manager, its frame is what maps on the root).
        while True:
            mapped = next_map(display, deadline)
            if mapped is None:
                raise RuntimeError("the editor's window never mapped")
            window, override, _ = mapped
            if override:
                continue
            client = client_of(display, window)
            if client is not None and window_pid(display, client) == editor.pid:
                break
        # Keys reach the window once the window manager has handed it the
        # keyboard, as a person's first key after the window appears does.
        focus = ctypes.c_ulong()
        revert = ctypes.c_int()
        while True:
            x11.XGetInputFocus(display, ctypes.byref(focus), ctypes.byref(revert))
            # A toolkit that takes the focus from the window manager's offer puts it
            # on an input-only child of its window, which has no process id.
            if focus.value > 1 and (client in (focus.value, parent_of(display, focus.value)) or
                                    window_pid(display, focus.value) == editor.pid):
                break
            if time.monotonic() > deadline:
                raise RuntimeError("the editor's window never got the keyboard")
            time.sleep(0.001)
        # Then the chosen moment of its opening: keys sent the instant the
        # keyboard arrives are lost to any toolkit window, which has not yet
        # taken the focus the window manager gave it.
        time.sleep(delay)
        alt = x11.XKeysymToKeycode(display, 0xFFE9)  # Alt_L
        f = x11.XKeysymToKeycode(display, ord("f"))
        pressed = time.monotonic()
        xtst.XTestFakeKeyEvent(display, alt, 1, 0)
        xtst.XTestFakeKeyEvent(display, f, 1, 0)
        xtst.XTestFakeKeyEvent(display, f, 0, 0)
        xtst.XTestFakeKeyEvent(display, alt, 0, 0)
        x11.XFlush(display)
        while True:
            mapped = next_map(display, pressed + 120)
            if mapped is None:
                raise RuntimeError("the File menu never opened")
            window, override, at = mapped
            if override and dropdown & set(window_atoms(display, window, b"_NET_WM_WINDOW_TYPE")):
                return (at - pressed) * 1000.0
    finally:
        editor.send_signal(signal.SIGKILL)
        editor.wait()
        x11.XSelectInput(display, root, 0)
        x11.XSync(display, 1)


def take_option(args, name, read, default):
    """The value that follows `name` in `args`, read by `read`, both taken
    out of `args`; `default` where `name` is not given."""
    if name not in args:
        return default
    i = args.index(name)
    value = read(args[i + 1])
    del args[i:i + 2]
    return value


def comma_list(read):
    """A reader of a comma-separated list, each item read by `read`."""
    return lambda text: [read(item) for item in text.split(",")]


def main():
    args = sys.argv[1:]
    runs = take_option(args, "--runs", int, 3)
    delays = take_option(args, "--delays", comma_list(float), [0.25, 0.5, 1.0, 2.0])
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    program = args[0]
    scratch = tempfile.TemporaryDirectory()
    if len(args) > 1:
        icons = sorted(os.path.join(args[1], n) for n in os.listdir(args[1]) if n.endswith(".svg"))
    else:
        body = "M1 1" + " l1 1 l-1 -1" * ((1 << 20) // 12)
        icon = os.path.join(scratch.name, "stroked-1mib.svg")
        with open(icon, "w", encoding="ascii") as out:
            out.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                      '<path stroke="#000" stroke-width="3" stroke-linejoin="round" fill="none" d="%s"/></svg>\n'
                      % body)
        icons = [icon]
    # Settings of its own, with no update check at start-up (its window
    # would take the keyboard).
    config = os.path.join(scratch.name, "config")
    os.makedirs(os.path.join(config, "Shapewright"), mode=0o700)
    with open(os.path.join(config, "Shapewright", "Shapewright.conf"), "w", encoding="ascii") as out:
        out.write("[Options]\nUpdateAutoApplication=0\n")
    EDITOR_ENV.update(os.environ)
    EDITOR_ENV["XDG_CONFIG_HOME"] = config
    display = x11.XOpenDisplay(None)
    if not display:
        print("menu_response_bench: no display (run it under tests/gui-run.sh --window-manager)", file=sys.stderr)
        return 2
    x11.XSetErrorHandler(ctypes.cast(ERROR_HANDLER, ctypes.c_void_p))
    every = []
    for icon in icons:
        for delay in delays:
            times = [one_run(display, program, icon, delay) for _ in range(runs)]
            every += times
            print("%s (%d bytes), Alt+F %.2f s after the window got the keyboard: answered in %.0f ms "
                  "(median of %d runs, worst %.0f ms)"
                  % (os.path.basename(icon), os.path.getsize(icon), delay, statistics.median(times), runs,
                     max(times)))
    median = statistics.median(every)
    worst = max(every)
    print("Alt+F answered in %.0f ms (median of %d runs, worst %.0f ms; target %.0f ms: %s)"
          % (median, len(every), worst, TARGET_MS, "met" if worst <= TARGET_MS else "missed"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
