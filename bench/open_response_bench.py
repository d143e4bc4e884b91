#!/usr/bin/env python3
"""How soon the editor answers after opening, saving and reopening large icons.

    open_response_bench.py <Shapewright> [--paths 1000,15000] [--runs N] [--no-mixed]

For each size, writes an icon of that many random closed paths and the mixed
icon of 15,000 elements (both as selection_response_bench.py writes them),
then, in a fresh editor started on the icon, times through XTEST:
  - the open: from the process's start until its window holds the keyboard,
    shows the icon's name and answers Alt+F (the File menu maps);
  - the peak resident size (VmHWM) just after it;
  - Preferences (F2): from the key until the dialog maps (closed with Escape);
  - Save As (Shift+Ctrl+S, a "0" put before the name, Return): from the
    Return until Alt+F answers with the new name in the title;
  - the reopen: Ctrl+W closes the icon, Ctrl+R shows the recent files and
    Return picks the first; from the Return until Alt+F answers with the
    icon shown.
Prints one line per icon and step with the worst of the runs, then the last
line "open: worst open 15000 paths O ms, mixed M ms; reopen R ms; Save As S
ms; Preferences P ms; peak memory after the open Q MiB; target open 1000 ms,
Save As and Preferences 200 ms: met|missed".
Needs a display with a window manager: run it under tests/gui-run.sh
--window-manager. Each time is also written to standard error as it is
measured when SW_BENCH_TRACE is set.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import selection_response_bench as sel  # noqa: E402  (the icons, the display and the waits)
import menu_response_bench as menu  # noqa: E402  (the options)

sel.XK.update({"F2": 0xFFBF, "Home": 0xFF50})
sel.XK.update({c: ord(c) for c in "rsw0"})
CTRL = ["Control_L"]
OPEN_TARGET_MS = 1000
DIALOG_TARGET_MS = 200


def trace(label, ms):
    if os.environ.get("SW_BENCH_TRACE"):
        print("  %s: %.0f ms" % (label, ms), file=sys.stderr, flush=True)


def wait_title(d, client, name, label):
    deadline = time.monotonic() + sel.KEY_WAIT_S
    while name not in sel.window_title(d.display, client):
        if time.monotonic() > deadline:
            raise RuntimeError("the title never showed %s after %s" % (name, label))
        d.next_event(time.monotonic() + 0.01)


def answered(d, editor, client, name, label, since):
    """Milliseconds from `since` until the title shows `name` and Alt+F
    opens the File menu."""
    wait_title(d, client, name, label)
    ms = sel.answer(d, editor, label, since)
    trace(label, ms)
    return ms


def one_run(d, program, icon):
    # A home of its own for each run: the folder Save As remembers from an
    # earlier run would hold the name typed, and its question take the keys.
    data = tempfile.TemporaryDirectory()
    config = os.path.join(data.name, "config")
    os.makedirs(os.path.join(config, "Shapewright"), mode=0o700)
    with open(os.path.join(config, "Shapewright", "Shapewright.conf"), "w", encoding="ascii") as out:
        out.write("[Options]\nUpdateAutoApplication=0\n")
    env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_DATA_HOME=os.path.join(data.name, "data"))
    times = {}
    d.listen(True)
    started = time.monotonic()
    # Started in the icon's folder, where the file chooser opens.
    editor = subprocess.Popen([program, icon], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
                              cwd=os.path.dirname(icon))
    try:
        client = sel.wait_ready(d, editor, icon)
        times["open"] = (time.monotonic() - started) * 1000.0
        trace("open", times["open"])
        memory = sel.peak_resident_mib(editor.pid)
        if memory is not None:
            times["peak memory after the open"] = memory
        # Preferences: until its dialog maps.
        since = time.monotonic()
        d.press([], "F2")
        sel.wait_dialog(d, editor, "Preferences")
        times["Preferences"] = (time.monotonic() - since) * 1000.0
        trace("Preferences", times["Preferences"])
        d.press([], "Escape")
        sel.wait_focus(d, client, editor.pid, True)
        # Save As under a new name beside the icon.
        d.press(CTRL + ["Shift_L"], "s")
        sel.wait_dialog(d, editor, "Save As")
        d.press([], "Home")
        d.press([], "0")
        since = time.monotonic()
        d.press([], "Return")
        sel.wait_focus(d, client, editor.pid, True)
        saved = "0" + os.path.basename(icon)
        times["Save As"] = answered(d, editor, client, saved, "Save As", since)
        # Close, then the first recent file.
        d.press(CTRL, "w")
        sel.answer(d, editor, "Ctrl+W", time.monotonic())
        d.press(CTRL, "r")
        found = d.wait_menu(time.monotonic() + sel.KEY_WAIT_S)
        if found is None:
            raise RuntimeError("the recent files never showed")
        since = time.monotonic()
        d.press([], "Return")
        times["reopen"] = answered(d, editor, client, saved, "reopen", since)
    finally:
        d.listen(False)
        if editor.poll() is None:
            editor.kill()
        editor.wait()
        data.cleanup()
    return times


def main():
    args = sys.argv[1:]
    runs = menu.take_option(args, "--runs", int, 2)
    sizes = menu.take_option(args, "--paths", menu.comma_list(int), [1000, 15000])
    mixed = True
    if "--no-mixed" in args:
        args.remove("--no-mixed")
        mixed = False
    if len(args) != 1 or runs < 1:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(args[0])
    scratch = tempfile.TemporaryDirectory()
    d = sel.Display()
    icons = [("%d paths" % size, size) for size in sizes] + ([("mixed 15000", "mixed")] if mixed else [])
    worst = {}
    for name, size in icons:
        source = os.path.join(scratch.name, "source-%s.svg" % size)
        if size == "mixed":
            sel.write_mixed_icon(source, 1)
        else:
            sel.write_icon(source, size, size)
        measured = {}
        for run in range(runs):
            folder = os.path.join(scratch.name, "run-%s-%d" % (size, run))
            os.makedirs(folder)
            icon = os.path.join(folder, "icon-%s.svg" % size)
            shutil.copyfile(source, icon)
            for label, value in one_run(d, program, icon).items():
                measured.setdefault(label, []).append(value)
        for label, values in measured.items():
            unit = "MiB" if label.startswith("peak") else "ms"
            print("%s: %s %.0f %s (worst of %d)" % (name, label, max(values), unit, len(values)), flush=True)
            worst[(size, label)] = max(values)
    largest = max(sizes) if sizes else None

    def shown(key, unit="ms"):
        return "%.0f %s" % (worst[key], unit) if key in worst else "not measured"

    def worst_of(label):
        values = [v for (s, l), v in worst.items() if l == label]
        return max(values) if values else None

    reopen, save_as, preferences = worst_of("reopen"), worst_of("Save As"), worst_of("Preferences")
    met = ((largest, "open") in worst and worst[(largest, "open")] <= OPEN_TARGET_MS and
           (not mixed or worst.get(("mixed", "open"), 0) <= OPEN_TARGET_MS) and
           save_as is not None and save_as <= DIALOG_TARGET_MS and
           preferences is not None and preferences <= DIALOG_TARGET_MS)
    print("open: worst open %s paths %s, mixed %s; reopen %s; Save As %s; Preferences %s; peak memory after the open "
          "%s; target open 1000 ms, Save As and Preferences 200 ms: %s"
          % (largest, shown((largest, "open")), shown(("mixed", "open")),
             "%.0f ms" % reopen if reopen is not None else "not measured",
             "%.0f ms" % save_as if save_as is not None else "not measured",
             "%.0f ms" % preferences if preferences is not None else "not measured",
             shown((largest, "peak memory after the open"), "MiB"), "met" if met else "missed"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
