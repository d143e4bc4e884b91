#!/usr/bin/env python3
"""Kills the editor (SIGKILL) in the middle of an Explorer file operation driven with real input, then starts it
again on the folder.

Usage: check_editor_kills.py EDITOR OPERATION, run under tests/gui-run.sh --window-manager. OPERATION is one of
rename (batch rename), delete, paste, group (Group in Folder with moves), drag (a drag-move into a sub-folder),
xcopy (a paste onto another volume: /dev/shm, or a tmpfs mounted for the run; the editor is started again on the
folder the files came from), xcopy-third (the same, started again on a third folder, neither the one the files
came from nor the one they went to: the record the operation kept in the editor's data folder leads the start to
it), export (Make PNG over the folder's icons, killed as it commits its first, middle and last bitmap) or optimize, optimize-third and
optimize-none (Optimize SVG Files rewriting the icons in place, killed while it stages, at the first swap, in the
middle and at the last; started again on the icons' folder, on a third folder, or on none with the settings
forgotten), or optimize-hand (the same on the icons' folder, with three icons changed by hand between the kill and
the start: one saved over by a new file, one written where it lies, one removed). An in-place batch must leave
every icon with its old bytes or with the bytes its journal named (SHA-256) for it, all of them the same way, and
no hidden file; an icon changed by hand keeps the change, and the old bytes the batch held of it under a hidden
second name are beside it as "<name> (before batch).svg".

Each run makes 2,000 icons and starts the editor under strace, which holds a chosen system call of the
operation's folder as it begins (the first step, one in the middle, the last), found by counting the operation's
own renames and removals there (the step, not a time); the editor is killed while that call is held, or, while
copies are staged, once the folder holds that many staged files. An in-place batch's calls are found by the
paths of its icons. The editor started again on the folder must
leave every file exactly once under its old or its new name with its SHA-256, no temporary file or journal, and
show the "Interrupted File Operations" message (screenshot saved).
Exit 0 on success, 1 on a failed check, 77 when no display or no strace is there (or, for xcopy, no second
file system can be had: no /dev/shm of its own and no root to mount one).
"""

import hashlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "dispatch"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "server"))
from check_bridge import check, free_port, wait_until, FAILURES  # noqa: E402
from check_tools import Bridge, screenshot  # noqa: E402

ICONS = 2000
# Make PNG writes several bitmaps of each icon: fewer icons keep the run short.
EXPORT_ICONS = 300
# The message box's window title; "Interrupted File Operations" is its
# heading, seen in the screenshot.
MESSAGE_TITLE = "Quorvel Shapewright"


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], timeout=30, check=False, capture_output=True,
                          text=True).stdout.split()


def windows_named(name):
    return xdotool("search", "--onlyvisible", "--name", "^%s$" % name)


def messages_shown():
    """The message boxes up: windows of the message's title that stand over
    another (the editor's own window can have that title too)."""
    found = []
    for window in windows_named(MESSAGE_TITLE):
        out = subprocess.run(["xprop", "-id", window, "WM_TRANSIENT_FOR"], capture_output=True, text=True,
                             timeout=30)
        if "window id" in out.stdout:
            found.append(window)
    return found


def shown_windows():
    """The titles of the visible windows, for a failure's message."""
    titles = []
    for window in xdotool("search", "--onlyvisible", "--name", "."):
        out = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True, timeout=30)
        titles.append(out.stdout.strip())
    return titles


def make_icons(folder, count):
    digests = {}
    for i in range(count):
        name = "icon-%04d.svg" % i
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                    '<rect x="%d" y="%d" width="8" height="8" fill="#%06x"/></svg>\n' % (i % 12, i // 12 % 12,
                                                                                     (i * 7919) & 0xFFFFFF))
        digests[name] = sha256(os.path.join(folder, name))
    return digests


def listing(folder):
    """name -> sha256 of every file under the folder (names relative), folders with None."""
    found = {}
    for root, dirs, files in os.walk(folder):
        for d in dirs:
            found[os.path.relpath(os.path.join(root, d), folder)] = None
        for f in files:
            found[os.path.relpath(os.path.join(root, f), folder)] = sha256(os.path.join(root, f))
    return found


class Editor:
    def __init__(self, program, runtime, prefix=(), arguments=()):
        for name in os.listdir(runtime) if os.path.isdir(runtime) else []:
            os.remove(os.path.join(runtime, name))
        env = dict(os.environ, SHAPEWRIGHT_MCP_RUNTIME_DIR=runtime, SHAPEWRIGHT_MCP_PORT=str(free_port()))
        self.process = subprocess.Popen([*prefix, program, *arguments], env=env)
        records = lambda: [n for n in (os.listdir(runtime) if os.path.isdir(runtime) else []) if n.endswith(".json")]
        check(wait_until(lambda: len(records()) == 1 or self.process.poll() is not None, 60),
              "the editor publishes its record")
        self.bridge = None
        if records():
            import json
            with open(os.path.join(runtime, records()[0]), encoding="utf-8") as f:
                self.bridge = Bridge(json.load(f)["actualPort"])

    def state(self):
        return self.bridge.ok("explorer_get_state")

    def open_folder(self, folder):
        self.bridge.ok("explorer_open_folder", {"path": folder})

        def settled():
            current = self.state()
            refresh = current.get("refresh", {})
            return (current.get("active_folder") == folder and refresh.get("state") == "completed" and
                    not refresh.get("in_progress"))
        check(wait_until(settled, 60), "the scan of %s completes" % folder)

    def activate(self):
        window = windows_named("Shapewright.*") or xdotool("search", "--onlyvisible", "--name", "Shapewright")
        check(bool(window), "the editor's window is found")
        if window:
            xdotool("windowactivate", "--sync", window[0])

    def select_all_icons(self, count):
        self.activate()
        xdotool("mousemove", "300", "270", "click", "1")
        check(wait_until(lambda: len(self.state().get("selected_svg_paths", [])) >= 1, 30), "an icon is selected")
        xdotool("key", "--clearmodifiers", "ctrl+a")
        check(wait_until(lambda: len(self.state().get("selected_svg_paths", [])) == count, 30),
              "Select All selects every icon")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


# How long strace holds the call the kill is for: far longer than any wait of
# the check, so the editor is only ever ended by the kill.
HOLD_SECONDS = 600
# How long strace holds the call a SIGTERM comes during: the editor's end
# waits far longer than this for the batch to reach a clean point.
TERM_HOLD_SECONDS = 2


def traced_calls(path, call):
    """The process of each call of that kind in strace's output, in order;
    a call's line begins as the call does."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
    except FileNotFoundError:
        return []
    found = []
    for line in lines:
        pid, _, rest = line.partition(" ")
        if pid.isdigit() and rest.lstrip().startswith(call + "("):
            found.append(int(pid))
    return found


def traced_process(thread, tracer):
    """The process of a thread strace named, when that process is the
    tracer's own child (the editor); None when the thread has ended: its id
    may by then belong to any other program."""
    try:
        with open("/proc/%d/status" % thread, encoding="utf-8") as f:
            group = next(int(line.split()[1]) for line in f if line.startswith("Tgid:"))
        with open("/proc/%d/stat" % group, encoding="utf-8") as f:
            parent = int(f.read().rpartition(")")[2].split()[1])
    except (OSError, StopIteration, ValueError):
        return None
    return group if parent == tracer else None


def tracer_child(tracer):
    """The tracer's child process (the editor it started), or None."""
    try:
        with open("/proc/%d/task/%d/children" % (tracer, tracer), encoding="utf-8") as f:
            children = [int(word) for word in f.read().split()]
    except (OSError, ValueError):
        return None
    return children[0] if children else None


def alive(pid):
    """Whether that process runs (an ended one waiting to be reaped does not)."""
    try:
        with open("/proc/%d/stat" % pid, encoding="utf-8") as f:
            return f.read().rpartition(")")[2].split()[0] not in ("Z", "X")
    except (FileNotFoundError, ProcessLookupError):
        return False


def journal_names(folder):
    return [n for n in os.listdir(folder) if ".shapewright-rename-" in n and "-journal-" in n]


def temporary_names(folder):
    left = []
    for root, dirs, files in os.walk(folder):
        left += [os.path.join(root, n) for n in dirs + files if ".shapewright-rename-" in n]
    return left


def dialog_keys(title, *keys):
    """Waits for the dialog of that title to be focused, then types the keys into it."""
    check(wait_until(lambda: bool(windows_named(title)), 30), "the %s dialog opens: %s" % (title, shown_windows()))
    found = windows_named(title)
    if found:
        xdotool("windowactivate", "--sync", found[-1])
    for key in keys:
        if key.startswith("type:"):
            xdotool("type", "--delay", "10", key[5:])
        else:
            xdotool("key", "--clearmodifiers", key)


# Each operation: how it is set up and started with real input, where it works, its steps, where the files are
# when it completed, and its kill points: ("strace", system call, n) kills as the folder's n-th such call begins;
# ("staged", n) once n staged copies are in the folder.
def op_rename(editor, folder, scratch):
    editor.select_all_icons(ICONS)
    xdotool("key", "--clearmodifiers", "ctrl+shift+r")
    dialog_keys("Batch Process: Batch Rename", "ctrl+a", "type:renamed", "Return")


def done_rename(digests):
    names = sorted(digests)
    return {"renamed-%04d.svg" % (i + 1): digests[n] for i, n in enumerate(names)}


def op_delete(editor, folder, scratch):
    editor.select_all_icons(ICONS)
    xdotool("key", "--clearmodifiers", "Delete")
    check(wait_until(lambda: bool(windows_named("Delete.*")) or bool(windows_named("Confirm.*")), 30),
          "the delete is asked about")
    found = windows_named("Delete.*") or windows_named("Confirm.*")
    if found:
        xdotool("windowactivate", "--sync", found[0])
    xdotool("key", "--clearmodifiers", "alt+y")


def op_paste(editor, folder, scratch):
    source = os.path.join(scratch, "source")
    uris = "".join("file://%s\r\n" % os.path.join(source, n) for n in sorted(os.listdir(source)))
    subprocess.run(["xclip", "-selection", "clipboard", "-t", "text/uri-list", "-i"], input=uris.encode(), timeout=30)

    def offered():
        out = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "text/uri-list"],
                             capture_output=True, timeout=30)
        return out.returncode == 0 and out.stdout.decode(errors="replace") == uris
    check(wait_until(offered, 30), "the clipboard offers the icons")
    editor.activate()
    xdotool("mousemove", "300", "270", "click", "1")
    xdotool("key", "--clearmodifiers", "ctrl+v")


def op_group(editor, folder, scratch):
    editor.select_all_icons(ICONS)
    xdotool("mousemove", "300", "270", "click", "3")
    # The pop-up's last entries, from below: Select All, Delete, Rename,
    # Batch Processing, (Create SVG Sprite, off for 2,000 icons), Group in
    # Folder.
    for _ in range(5):
        xdotool("key", "Up")
    xdotool("key", "Return")
    # "Move icons into this folder" starts unchecked: the space after the
    # Tab checks it, and Enter in the name box answers OK.
    dialog_keys("Group in Folder", "ctrl+a", "type:grouped", "Tab", "space", "shift+Tab", "Return")


def op_drag(editor, folder, scratch):
    # The tiles of the first row: "..", the sub-folder, then the icons. The
    # click that selects is on another icon than the one the drag starts
    # on, so that the two make no double click.
    editor.activate()
    xdotool("mousemove", str(TILE_SECOND_ICON[0]), str(TILE_SECOND_ICON[1]), "click", "1")
    check(wait_until(lambda: len(editor.state().get("selected_svg_paths", [])) == 1, 30), "an icon is selected")
    xdotool("key", "--clearmodifiers", "ctrl+a")
    check(wait_until(lambda: len(editor.state().get("selected_svg_paths", [])) == ICONS, 30),
          "Select All selects every icon")
    x, y = TILE_ICON
    fx, fy = TILE_FOLDER

    def handled():
        # An answer of the bridge comes from the editor's event loop: every
        # pointer event sent before it has been handled (a call refused while
        # the drag holds the editor is an answer too). Once the kill came
        # there is no editor to answer.
        if editor.process.poll() is None:
            try:
                editor.bridge.call("explorer_get_state")
            except (OSError, ValueError):
                pass
    xdotool("mousemove", str(x), str(y), "mousedown", "1")
    handled()
    for i in range(1, 21):
        xdotool("mousemove", str(x + (fx - x) * i // 20), str(y + (fy - y) * i // 20))
        handled()
    for i in range(6):
        xdotool("mousemove", str(fx + i % 2), str(fy))
        handled()
    xdotool("mouseup", "1")


def op_optimize(editor, folder, scratch):
    editor.select_all_icons(ICONS)
    xdotool("mousemove", "300", "270", "click", "3")
    # From below: Select All, Delete, Rename, Batch Processing; its
    # sub-menu, sorted, has Optimize SVG Files eleventh.
    for _ in range(4):
        xdotool("key", "Up")
    xdotool("key", "Right")
    for _ in range(10):
        xdotool("key", "Down")
    xdotool("key", "Return")
    dialog_keys("Batch Process: Optimize SVG Files", "Return")
    dialog_keys("Confirm Optimize SVG Files")
    screenshot("editor_kills_optimize_confirmation")
    xdotool("key", "--clearmodifiers", "Return")


def make_spaced_icons(folder, count):
    """Icons that Optimize SVG Files makes smaller, each its own bytes."""
    digests = {}
    for i in range(count):
        name = "icon-%04d.svg" % i
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">\n\n    <path   d="M 2.000 %d.000 '
                    'L 20.000 2.000 L 20.000 20.000 Z"   fill="#%06X"/>\n\n</svg>' % (i % 18, (i * 7919) & 0xFFFFFF))
        digests[name] = sha256(os.path.join(folder, name))
    return digests


def journal_swaps(folder):
    """The fields of every swap line of the in-place batch's journals (its
    fields are written as length:bytes): name, hidden second name of the old
    file, SHA-256 of the new bytes and what follows."""
    swaps = []
    for journal in journal_names(folder):
        with open(os.path.join(folder, journal), "rb") as f:
            data = f.read()
        for line in data.split(b"\n"):
            if not line.startswith(b"swap "):
                continue
            rest = line.split(b" ", 3)[3]
            fields = []
            while rest:
                length, _, rest = rest.partition(b":")
                fields.append(rest[:int(length)])
                rest = rest[int(length) + 1:]
            swaps.append(fields)
    return swaps


def journal_digests(folder):
    """name -> the SHA-256 of its new bytes, as the journal names them."""
    return {fields[0].decode("utf-8", "surrogateescape"): fields[3].decode("ascii")
            for fields in journal_swaps(folder)}


def journal_backups(folder):
    """name -> the hidden second name the journal gives its old file."""
    return {fields[0].decode("utf-8", "surrogateescape"): fields[2].decode("utf-8", "surrogateescape")
            for fields in journal_swaps(folder)}


# The icons changed by hand in optimize-hand, and how: early in the swap, at
# its middle and at its end.
HAND_EDITS = {"icon-0000.svg": "saved over", "icon-1000.svg": "written where it lies", "icon-1999.svg": "removed"}
MINE = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><!-- changed by hand --></svg>\n'


def edit_by_hand(folder):
    """Changes the HAND_EDITS icons as a person's programs do; gives the
    icons whose old bytes must be kept beside them (the batch held them
    under a second name that is not the very file changed)."""
    backups = journal_backups(folder)
    copied = set()
    for name, how in HAND_EDITS.items():
        path = os.path.join(folder, name)
        second = os.path.join(folder, backups.get(name, "")) if backups.get(name) else None
        held = second is not None and os.path.exists(second)
        if how == "saved over":
            fresh = os.path.join(folder, "saved-by-hand.tmp")
            with open(fresh, "w", encoding="utf-8") as f:
                f.write(MINE)
            os.rename(fresh, path)
        elif how == "written where it lies":
            held = held and os.stat(second).st_ino != os.stat(path).st_ino
            with open(path, "w", encoding="utf-8") as f:
                f.write(MINE)
        else:
            os.remove(path)
        if held:
            copied.add(name)
    return copied


def before_batch(name):
    return name[:-len(".svg")] + " (before batch).svg"


def hidden_names(folder):
    return [n for n in os.listdir(folder) if n.startswith(".")]


def op_export(editor, folder, scratch):
    editor.select_all_icons(EXPORT_ICONS)
    xdotool("mousemove", "300", "270", "click", "3")
    # From below: Select All, Delete, Rename, Batch Processing; its
    # sub-menu, sorted, has Make PNG, ICO Bitmap Icons tenth.
    for _ in range(4):
        xdotool("key", "Up")
    xdotool("key", "Right")
    for _ in range(9):
        xdotool("key", "Down")
    xdotool("key", "Return")
    dialog_keys("Batch Process: Make PNG, ICO Bitmap Icons", "Return")
    dialog_keys(".*Make Bitmap Icons", "Return")


def export_done(folder, digests):
    """None when the folder holds the icons as they were and either no
    bitmap or every bitmap of each icon (the same number for each); else
    what is wrong."""
    now = listing(folder)
    svgs = {n: h for n, h in now.items() if n.endswith(".svg")}
    if svgs != digests:
        return "the icons changed"
    pngs = [n for n in now if not n.endswith(".svg")]
    per_icon = {}
    for name in pngs:
        if not name.endswith(".png"):
            return "%s is no export" % name
        per_icon[name.split("_")[0]] = per_icon.get(name.split("_")[0], 0) + 1
    if pngs and (len(per_icon) != len(digests) or len(set(per_icon.values())) != 1):
        return "%d bitmaps for %d icons: a part of the export" % (len(pngs), len(per_icon))
    return None


def staging_folders(folder):
    return [n for n in os.listdir(folder) if n.startswith(".sw-export-")]


def other_volume(scratch):
    """A folder on another file system than the scratch folder: under
    /dev/shm when that is one of its own, else a tmpfs mounted for the run
    (as root); None when neither can be had. Returns (folder, mounted)."""
    here = os.stat(scratch).st_dev
    if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) and os.stat("/dev/shm").st_dev != here:
        return tempfile.mkdtemp(prefix="sw-kills-xvol-", dir="/dev/shm"), False
    if os.geteuid() == 0:
        target = os.path.join(scratch, "xvol")
        os.makedirs(target, exist_ok=True)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256m", "tmpfs", target], timeout=30).returncode == 0:
            return target, True
    return None, False


TILE_FOLDER = (282, 261)
TILE_ICON = (438, 261)
TILE_SECOND_ICON = (594, 261)

OPERATIONS = {
    "rename": dict(run=op_rename, done=lambda d: done_rename(d), word="A rename",
                   kills=[("strace", "renameat2", 2), ("strace", "renameat2", ICONS + 1),
                          ("strace", "renameat2", 2 * ICONS)]),
    "delete": dict(run=op_delete, done=lambda d: {}, word="A delete",
                   kills=[("strace", "renameat2", 2), ("strace", "unlinkat", ICONS // 2),
                          ("strace", "unlinkat", ICONS)]),
    "paste": dict(run=op_paste, done=lambda d: dict(d), word="A copy", empty=True,
                  kills=[("staged", 1), ("strace", "renameat2", ICONS // 2), ("strace", "renameat2", ICONS)]),
    "group": dict(run=op_group, done=lambda d: {"grouped": None, **{"grouped/" + n: h for n, h in d.items()}},
                  word="A Group in Folder",
                  kills=[("strace", "renameat2", 1), ("strace", "renameat2", ICONS // 2),
                         ("strace", "renameat2", ICONS + 1)]),
    "xcopy": dict(run=op_paste, done=lambda d: dict(d), word="A copy", empty=True, elsewhere=True,
                  kills=[("staged", 1), ("strace", "renameat2", ICONS // 2), ("strace", "renameat2", ICONS)]),
    "xcopy-third": dict(run=op_paste, done=lambda d: dict(d), word="A copy", empty=True, elsewhere=True,
                        third=True,
                        kills=[("staged", 1), ("strace", "renameat2", ICONS // 2), ("strace", "renameat2", ICONS)]),
    "export": dict(run=op_export, word="An export", export=True,
                   # Held as the first bitmap is committed (every one staged,
                   # none in place), the middle and the last: a count of
                   # staged files raced an export that stages faster than
                   # the folder is looked at.
                   kills=[("strace", "renameat2", 1), ("strace", "renameat2", EXPORT_ICONS // 2),
                          ("strace", "renameat2", EXPORT_ICONS)]),
    # The batch stages every icon, then gives each in turn a second name
    # (linkat) and swaps it: killed with 20 icons staged, and as the first,
    # the middle and the last icon get their second names. (strace's path
    # filter does not see the swap's plain rename call.)
    **{name: dict(run=op_optimize, word="The batch Optimize SVG Files", batch=True, make=make_spaced_icons,
                  restart=restart,
                  kills=[("stages", ICONS // 100), ("strace", "linkat", 1), ("strace", "linkat", ICONS // 2),
                         ("strace", "linkat", ICONS)])
       for name, restart in (("optimize", "folder"), ("optimize-third", "third"), ("optimize-none", "none"))},
    # SIGTERM instead of a kill: while the icons are staged, and as the
    # first, the middle and the last icon get their second names (the call
    # held a moment). The editor must end by itself with the batch put back
    # or finished, nothing hidden and no record left, and nothing to tell.
    "optimize-term": dict(run=op_optimize, word="The batch Optimize SVG Files", batch=True, make=make_spaced_icons,
                          term=True,
                          kills=[("term-stages", ICONS // 100), ("term-strace", "linkat", 1),
                                 ("term-strace", "linkat", ICONS // 2), ("term-strace", "linkat", ICONS)]),
    "optimize-hand": dict(run=op_optimize, word="The batch Optimize SVG Files", batch=True, make=make_spaced_icons,
                          restart="folder", hand=True,
                          kills=[("stages", ICONS // 100), ("strace", "linkat", 1), ("strace", "linkat", ICONS // 2),
                                 ("strace", "linkat", ICONS)]),
    "drag": dict(run=op_drag, done=lambda d: {"into": None, **{"into/" + n: h for n, h in d.items()}},
                 word="A move", subfolder="into",
                 kills=[("strace", "renameat2", 2), ("strace", "renameat2", ICONS // 2),
                        ("strace", "renameat2", ICONS)]),
}


def operation_records():
    """The records of file operations in the editor's data folder."""
    data = os.environ.get("XDG_DATA_HOME") or os.path.join(os.path.expanduser("~"), ".local", "share")
    folder = os.path.join(data, "Shapewright", "ExplorerOperations")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def note(what):
    """With SW_KILL_TIMES set, when each stage begins (for finding where a
    run spends its time)."""
    if os.environ.get("SW_KILL_TIMES"):
        import time
        print("%.2f %s" % (time.monotonic(), what), file=sys.stderr, flush=True)


def run_kill(program, scratch, name, plan, kill, index, elsewhere=None):
    folder = elsewhere or os.path.join(scratch, "icons")
    source = os.path.join(scratch, "source")
    runtime = os.path.join(scratch, "bridge")
    if elsewhere:
        for entry in os.listdir(folder):
            path = os.path.join(folder, entry)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
    else:
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    shutil.rmtree(source, ignore_errors=True)
    if plan.get("empty"):
        os.makedirs(source)
        digests = make_icons(source, ICONS)
    elif plan.get("make"):
        digests = plan["make"](folder, ICONS)
    else:
        digests = make_icons(folder, EXPORT_ICONS if plan.get("export") else ICONS)
    source_before = listing(source) if plan.get("empty") else None
    if plan.get("subfolder"):
        os.makedirs(os.path.join(folder, plan["subfolder"]))
    before = listing(folder)
    prefix = ()
    calls = os.path.join(scratch, "calls.txt")
    if kill[0] in ("strace", "term-strace"):
        # Only the folder's calls of that kind stop the editor (a seccomp
        # filter: tracing every call made the operation take most of a
        # minute). The n-th is held as it begins, the kill comes while it is
        # held, so the call is never made; the trace shows each call as it
        # begins.
        # A batch names its icons by full path, not through the folder: each
        # icon is one path to trace.
        paths = [os.path.join(folder, n) for n in sorted(digests)] if plan.get("batch") else [folder]
        prefix = ("strace", "-f", "--seccomp-bpf", "-qq", "-o", calls, *[a for p in paths for a in ("-P", p)],
                  "-e", "trace=" + kill[1], "-e", "inject=%s:delay_enter=%ds:when=%d" % (
                      kill[1], TERM_HOLD_SECONDS if kill[0] == "term-strace" else HOLD_SECONDS, kill[2]))
    label = "%s killed at %s" % (name, " ".join(str(k) for k in kill))
    note(label + ": the editor starts")
    editor = Editor(program, runtime, prefix)
    if not editor.bridge:
        editor.kill()
        return
    try:
        editor.open_folder(folder)
        note(label + ": the operation starts")
        plan["run"](editor, folder, scratch)
        if plan.get("term"):
            end_by_term(editor, folder, digests, calls, kill, label)
            return
        if kill[0] == "staged":
            check(wait_until(lambda: len([n for n in os.listdir(folder) if n.endswith(".tmp")]) >= kill[1], 50),
                  "%s: copies are staged" % label)
            editor.process.send_signal(signal.SIGKILL)
        elif kill[0] == "stages":
            # Staged files of an in-place batch, before its first swap: the
            # journal has no commit mark yet.
            stages = lambda: len([n for n in os.listdir(folder) if n.endswith(".stage")])
            check(wait_until(lambda: stages() >= kill[1], 50), "%s: icons are staged" % label)
            editor.process.send_signal(signal.SIGKILL)
            editor.process.wait()
            check(not [n for n in journal_names(folder) if n.endswith(".commit")],
                  "%s: the batch was killed while it staged" % label)
        else:
            held = lambda: traced_calls(calls, kill[1])[kill[2] - 1:]
            reached = wait_until(lambda: bool(held()) or editor.process.poll() is not None, 50)
            check(reached, "%s: the call is reached (%d made)" % (label, len(traced_calls(calls, kill[1]))))
            if not reached:
                screenshot("editor_kills_%s_%d_not_reached" % (name, index))
            if held():
                # The held editor stays stopped until strace lets it go, so
                # strace goes too; the kill already pending, the call is
                # skipped and the editor ends.
                editor_pid = traced_process(held()[0], editor.process.pid) or tracer_child(editor.process.pid)
                if editor_pid is not None:
                    os.kill(editor_pid, signal.SIGKILL)
                editor.process.kill()
                check(editor_pid is None or wait_until(lambda: not alive(editor_pid), 50),
                      "%s: the editor is gone" % label)
        check(wait_until(lambda: editor.process.poll() is not None, 50), "%s: the editor is killed" % label)
    finally:
        editor.kill()
    if plan.get("export"):
        check(staging_folders(folder) != [], "%s: the killed export left its staging folder" % label)
    else:
        check(journal_names(folder) != [], "%s: the killed operation left its journal" % label)
        check(operation_records() != [], "%s: the killed operation left its record" % label)
    planned = journal_digests(folder) if plan.get("batch") else None
    if planned is not None:
        check(sorted(planned) == sorted(digests), "%s: the journal names every icon (%d of %d)"
              % (label, len(planned), len(digests)))
    copied = edit_by_hand(folder) if plan.get("hand") else set()
    screenshot("editor_kills_%s_%d_killed" % (name, index))

    # Started again on the folder the files came from (for a copy onto
    # another volume not the one it wrote into), or on a third one.
    shown = source if plan.get("elsewhere") else folder
    third = os.path.join(scratch, "third")
    if plan.get("third") or plan.get("restart") == "third":
        shutil.rmtree(third, ignore_errors=True)
        os.makedirs(third)
        make_icons(third, 1)
        shown = third
    arguments = ("--explorer-startup-folder", shown)
    if plan.get("restart") == "none":
        # No folder, and none remembered: only the record in the data folder
        # leads the start to the batch.
        shown = None
        arguments = ()
        write_settings()
    note(label + ": the editor starts again")
    again = Editor(program, runtime, (), arguments)
    if not again.bridge:
        again.kill()
        return
    try:
        # The opening recovers, then tells what it did in a window of its
        # own, which holds the editor until it is closed. The editor opens
        # the folder it showed last by itself; the bridge asks for it too,
        # and is refused once the message is up.
        if shown:
            again.bridge.call("explorer_open_folder", {"path": shown})
        check(wait_until(lambda: bool(messages_shown()), 30),
              "%s: the recovery is told: %s" % (label, shown_windows()))
        told = messages_shown()
        if told:
            screenshot("editor_kills_%s_%d_told" % (name, index))
            xdotool("windowactivate", "--sync", told[-1])
            xdotool("key", "--clearmodifiers", "Return")
            check(wait_until(lambda: not messages_shown(), 30), "%s: the message closes" % label)
        if shown:
            again.open_folder(shown)
    finally:
        again.kill()
    note(label + ": the editor is gone again")
    if plan.get("export"):
        check(staging_folders(folder) == [], "%s: no staging folder is left: %s" % (label, staging_folders(folder)))
        wrong = export_done(folder, digests)
        check(wrong is None, "%s: the export is rolled back or finished whole: %s" % (label, wrong))
        return
    if planned is not None:
        now = listing(folder)
        check(hidden_names(folder) == [], "%s: no hidden file is left: %s" % (label, hidden_names(folder)[:3]))
        check(operation_records() == [], "%s: no record of the batch is left: %s" % (label, operation_records()))
        hand = HAND_EDITS if plan.get("hand") else {}
        rest = [n for n in digests if n not in hand]
        kept = sum(1 for n in rest if now.get(n) == digests[n])
        rewritten = sum(1 for n in rest if now.get(n) == planned.get(n))
        expected = sorted([n for n in digests if hand.get(n) != "removed"] + [before_batch(n) for n in copied])
        check(sorted(now) == expected, "%s: every icon once, and beside each one changed by hand the old bytes the "
              "batch held of it: %s" % (label, sorted(set(now) ^ set(expected))[:5]))
        check(kept == len(rest) or rewritten == len(rest),
              "%s: every icon holds its old bytes or its new ones, all the same way (%d old, %d new of %d)"
              % (label, kept, rewritten, len(rest)))
        mine = hashlib.sha256(MINE.encode("utf-8")).hexdigest()
        for name, how in hand.items():
            check(now.get(name) == (None if how == "removed" else mine),
                  "%s: %s, %s by hand, keeps the change" % (label, name, how))
        for name in copied:
            check(now.get(before_batch(name)) == digests[name],
                  "%s: %s holds the old bytes of %s" % (label, before_batch(name), name))
        return
    now = listing(folder)
    for where in (folder, source) if plan.get("elsewhere") else (folder,):
        check(temporary_names(where) == [], "%s: no temporary file or journal is left in %s: %s"
              % (label, where, temporary_names(where)[:3]))
    check(operation_records() == [], "%s: no record of the operation is left: %s" % (label, operation_records()))
    if source_before is not None:
        check(listing(source) == source_before, "%s: the files copied keep their names and bytes" % label)
    finished = plan["done"](digests)
    check(now == before or now == finished,
          "%s: every file once, under its old or its new name, with its bytes (%d entries now, %d before, %d done)"
          % (label, len(now), len(before), len(finished)))


def end_by_term(editor, folder, digests, calls, kill, label):
    """Sends SIGTERM to the editor at the kill point and checks that it ended
    by itself with the batch at a clean point: every icon with its old bytes
    (stopped while it staged) or every one with its new bytes (its swaps had
    begun), nothing hidden, no record."""
    if kill[0] == "term-stages":
        stages = lambda: len([n for n in os.listdir(folder) if n.endswith(".stage")])
        check(wait_until(lambda: stages() >= kill[1], 50), "%s: icons are staged" % label)
        target = editor.process.pid
    else:
        held = lambda: traced_calls(calls, kill[1])[kill[2] - 1:]
        check(wait_until(lambda: bool(held()) or editor.process.poll() is not None, 50),
              "%s: the call is reached" % label)
        target = (traced_process(held()[0], editor.process.pid) if held() else None) or \
            tracer_child(editor.process.pid)
    planned = journal_digests(folder)
    if target is not None:
        os.kill(target, signal.SIGTERM)
    ended = wait_until(lambda: editor.process.poll() is not None, 50)
    check(ended, "%s: the editor ends after SIGTERM" % label)
    if not ended:
        screenshot("editor_kills_term_not_ended")
        return
    check(editor.process.returncode == 0, "%s: the editor ends at a clean point (status %s)"
          % (label, editor.process.returncode))
    now = listing(folder)
    check(hidden_names(folder) == [], "%s: no hidden file is left: %s" % (label, hidden_names(folder)[:3]))
    check(operation_records() == [], "%s: no record of the batch is left: %s" % (label, operation_records()))
    old = sum(1 for n in digests if now.get(n) == digests[n])
    new = sum(1 for n in digests if planned.get(n) is not None and now.get(n) == planned[n])
    stopped_staging = kill[0] == "term-stages"
    check(old == len(digests) if stopped_staging else new == len(digests),
          "%s: every icon holds its %s bytes (%d old, %d new of %d)"
          % (label, "old" if stopped_staging else "new", old, new, len(digests)))


def write_settings():
    """The editor's settings as a first start has them, with no new document."""
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME") or os.path.join(os.path.expanduser("~"), ".config"),
                          "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\n")


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in OPERATIONS:
        print(__doc__)
        return 2
    if not os.environ.get("DISPLAY") or not shutil.which("strace"):
        print("no display or no strace")
        return 77
    program, name = sys.argv[1], sys.argv[2]
    scratch = tempfile.mkdtemp(prefix="sw-kills-")
    write_settings()
    plan = OPERATIONS[name]
    only = os.environ.get("SW_KILL_POINT")
    elsewhere, mounted = other_volume(scratch) if plan.get("elsewhere") else (None, False)
    if plan.get("elsewhere") and not elsewhere:
        shutil.rmtree(scratch, ignore_errors=True)
        print("no second file system: /dev/shm is on the scratch folder's, and mounting a tmpfs needs root")
        return 77
    try:
        for index, kill in enumerate(plan["kills"]):
            if only is not None and str(index) != only:
                continue
            run_kill(program, scratch, name, plan, kill, index, elsewhere)
    finally:
        if mounted:
            subprocess.run(["umount", elsewhere], timeout=30, check=False)
        elif elsewhere:
            shutil.rmtree(elsewhere, ignore_errors=True)
        shutil.rmtree(scratch, ignore_errors=True)
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
