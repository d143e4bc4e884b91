#!/usr/bin/env python3
"""Unsaved work survives a killed editor: an edit is copied to the auto-save
file within the auto-save interval, and after SIGKILL the next start offers
the copy and opens it with the edit. Run under tests/gui-run.sh
--window-manager; only the standard library and xdotool are used.

Usage: check_recovery.py EDITOR [kill|kill-copy|kill-reopen|signal|requested|large|large-after-copy|busy
[Right|ctrl+a|ctrl+d]].
kill (the default) is the above in two parts: kill-copy, the edit in the
copy within the interval, the copy whole after SIGKILL and the editor's
lock freed by it; kill-reopen, an editor's copy of recovered work (its
first copy, written at once) offered after that editor's SIGKILL and
opened by Yes. signal ends the editor with SIGTERM, then SIGINT, then SIGTERM
over a large icon, while it asks about a copy an ended editor left (each
must end cleanly), and each next start must ask again with
the copy still there, and no lock file of an ended editor stays after a start;
requested starts the editor on a file while such a copy waits, answers Yes,
and both the recovered work and the file must be open, each in its window;
large edits a 15 MiB icon of plain paths just after it opens, and
large-after-copy just after its first copy is written (the recovered copy
of an ended editor holding the first edit), at the shortest interval: the
edit must be in the copy on disk within the interval and one write of it,
and in the copy a kill leaves; busy sends SIGTERM while the window is
still working on keys on an icon of 10,000 paths (a nudge, then another
nudge, a Select All or a Duplicate of everything, the second key given or
each in turn) with no auto-save due, and the ended editor's copy must be
whole and hold the icon with one nudge or both (with the Duplicate: as the
nudge left it, or duplicated), never less.
Exit 0 on success, 1 on a failed check, 77 without a display.
"""

import fcntl
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
from xml.etree import ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor_checks import (big_plain_icon, call, call_quietly, check, editor_settings, free_port,  # noqa: E402
                           shot, verdict, wait_until)


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def main():
    if len(sys.argv) not in (2, 3, 4) or (len(sys.argv) >= 3 and
                                           sys.argv[2] not in ("kill", "kill-copy", "kill-reopen", "signal", "requested",
                                                               "large", "large-after-copy", "busy")) or (
            len(sys.argv) == 4 and (sys.argv[2] != "busy" or sys.argv[3] not in BUSY_SECOND_KEYS)):
        print(__doc__)
        return 2
    if not os.environ.get("DISPLAY"):
        print("no display")
        return 77
    program = sys.argv[1]
    mode = sys.argv[2] if len(sys.argv) >= 3 else "kill"
    if mode in ("large", "large-after-copy"):
        return check_large_copy(program, mode == "large-after-copy")
    if mode == "busy":
        return check_signal_while_busy(program, sys.argv[3:] or BUSY_SECOND_KEYS)
    if mode not in ("kill", "kill-copy", "kill-reopen"):
        return check_left_copy(program, mode)
    if mode in ("kill", "kill-copy"):
        check_copy_outlives_kill(program)
    if mode in ("kill", "kill-reopen"):
        check_killed_copy_reopens(program)
    return verdict()


def recovery_folder(prefix, interval=10):
    """A scratch folder with settings at the given auto-save interval (the
    shortest the settings allow by default); (folder, data folder, env)."""
    folder = tempfile.TemporaryDirectory(prefix=prefix)
    env = editor_settings(folder.name, {"AutoSaveIntervalSec": interval})
    return folder, env["XDG_DATA_HOME"], env


def start_editor(program, env, started, arguments=()):
    """Starts the editor with `arguments` and its bridge on a port of its
    own, noted in `started` (for the check to end); (process, port)."""
    port = free_port()
    process = subprocess.Popen([program, *arguments], env=dict(env, SHAPEWRIGHT_MCP_PORT=str(port)))
    started.append(process)
    return process, port


def lock_is_free(path):
    """Whether nobody holds the lock file (the editor locks it with flock)."""
    try:
        fd = os.open(path, os.O_RDWR)
    except OSError:
        return False
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        fcntl.flock(fd, fcntl.LOCK_UN)
        return True
    except OSError:
        return False
    finally:
        os.close(fd)


def check_copy_outlives_kill(program):
    """An edit reaches the auto-save copy within the interval; SIGKILL leaves
    the copy whole, holding the edit, and frees the editor's lock."""
    folder, data, env = recovery_folder("sw-recovery-kill-")
    port = free_port()
    editor = subprocess.Popen([program], env=dict(env, SHAPEWRIGHT_MCP_PORT=str(port)))
    try:
        check(wait_until(lambda: "result" in call_quietly(port, "app_ping"), 40), "the editor's bridge answers")
        # The start-up document comes from the window's first command.
        check(wait_until(lambda: "result" in call_quietly(port, "document_getSvg"), 30), "a document is open")
        source = call(port, "document_setSvg", {"svg": '<svg xmlns="http://www.w3.org/2000/svg" width="32" '
                                                      'height="32" viewBox="0 0 32 32"><g id="g"/></svg>'})
        check("result" in source, "the document takes a source: " + json.dumps(source)[:300])
        copy = os.path.join(data, "Shapewright", "AutoSave_%d.svg" % editor.pid)
        lock = os.path.join(data, "Shapewright", "AutoSave_%d.lock" % editor.pid)
        # The first step of the auto-save timer after the new source copies
        # it at once, with the rectangle when that came first: then a second
        # edit is the one whose interval is checked.
        for width in (11, 12):
            made = call(port, "create_rect", {"parent": {"id": "g"},
                                              "rect": {"x": 3, "y": 4, "width": width, "height": 7}})
            edited = time.time()
            check("result" in made, "a rectangle is drawn: " + json.dumps(made)[:300])
            part = 'width="%d"' % width
            check(wait_until(lambda: part in read(copy), 40), "the edit %s reaches the auto-save copy" % part)
            late = os.stat(copy).st_mtime - edited if os.path.exists(copy) else None
            if late is None or late >= INTERVAL / 2:
                break
        check(late is not None and late <= INTERVAL + ONE_WRITE,
              "the copy holding the edit is written within the %d s interval and one write (after %s s)"
              % (INTERVAL, "%.1f" % late if late is not None else "no"))
        check(not lock_is_free(lock), "the running editor holds its copy's lock")
        editor.kill()
        editor.wait(timeout=30)
        kept = read(copy)
        check(part in kept, "the copy outlives the killed editor with the edit: " + kept[:300])
        try:
            ElementTree.fromstring(kept[kept.find("<svg"):])
            whole = "<svg" in kept
        except ElementTree.ParseError:
            whole = False
        check(whole, "the killed editor's copy is a whole SVG document")
        check(lock_is_free(lock), "the kill frees the editor's lock, so that the next start offers the copy")
    finally:
        if editor.poll() is None:
            editor.kill()
            editor.wait()
        folder.cleanup()


def check_killed_copy_reopens(program):
    """The copy a killed editor wrote and held is offered by the next start,
    and Yes opens it with the work. The killed editor's copy is its first
    one, written as soon as it shows work it recovered (so no interval is
    waited for here; the interval is the other part's)."""
    folder, data, env = recovery_folder("sw-recovery-reopen-")
    work = os.path.join(folder.name, "work.svg")
    os.makedirs(os.path.join(data, "Shapewright"), mode=0o700)
    with open(os.path.join(data, "Shapewright", "AutoSave_%d.svg" % ENDED), "w", encoding="utf-8") as f:
        f.write('<!--%s-->\n<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
                '<rect id="kept" x="3" y="4" width="11" height="7"/></svg>\n' % work)
    started = []

    def start():
        return start_editor(program, env, started)

    def answer_yes(process, what):
        question = wait_for_question(process)
        check(bool(question), "%s: the start offers to recover the unsaved work" % what)
        if not question:
            return False
        shot("recover-unsaved-work-" + what)
        subprocess.run(["xdotool", "windowactivate", "--sync", question[0]], timeout=30)
        # A key pressed while the window manager still hands the keyboard
        # over is lost.
        check(wait_until(lambda: holds_the_keyboard(question[0]), 20), "%s: the question takes the keyboard" % what)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], timeout=30)
        return True

    try:
        first, first_port = start()
        if answer_yes(first, "first"):
            copy = os.path.join(data, "Shapewright", "AutoSave_%d.svg" % first.pid)
            check(wait_until(lambda: 'id="kept"' in read(copy), 30),
                  "the recovered work is written to the editor's own copy")
            # Its work safe there, the ended editor's copy goes: the next
            # start can only offer the killed editor's own.
            ended = os.path.join(data, "Shapewright", "AutoSave_%d.svg" % ENDED)
            check(wait_until(lambda: not os.path.exists(ended), 30), "the recovered copy goes once its work is safe")
            shown = lambda: json.dumps(call_quietly(first_port, "document_getSvg").get("result", {}))
            check(wait_until(lambda: "kept" in shown(), 30), "the first start shows the recovered work")
            first.kill()
            first.wait(timeout=30)
            check(os.path.exists(copy), "the copy outlives the killed editor")
            again, port = start()
            if answer_yes(again, "after-kill"):
                shown = lambda: json.dumps(call_quietly(port, "document_getSvg").get("result", {}))
                check(wait_until(lambda: "kept" in shown(), 30),
                      "Yes opens the killed editor's copy with its work: " + shown()[:300])
    finally:
        for process in started:
            if process.poll() is None:
                process.kill()
                process.wait()
        folder.cleanup()


INTERVAL = 10
# What one write of the 15 MiB copy may take at most on a busy machine (it
# takes a fifth of a second on an idle one).
ONE_WRITE = 5


def check_large_copy(program, after_copy):
    """Without `after_copy`, the icon is opened and edited at once; with it,
    the start recovers a copy of the icon holding the first edit that an
    ended editor left, the recovered work is written at once under this
    editor's name (its first copy), and the second edit follows that write
    (so each of the two runs waits one interval, not two)."""
    folder = tempfile.TemporaryDirectory(prefix="sw-recovery-large-")
    port = free_port()
    env = editor_settings(folder.name, {"AutoSaveIntervalSec": INTERVAL, "NewDocumentAtStartup": 0})
    env["SHAPEWRIGHT_MCP_PORT"] = str(port)
    data = env["XDG_DATA_HOME"]
    icon = os.path.join(folder.name, "large.svg")
    with open(icon, "w", encoding="utf-8") as f:
        f.write(big_plain_icon(15000, 15 << 20, '<g id="g"/>'))
    first = '<rect x="3" y="4" width="11" height="7"/>'
    if after_copy:
        # As a killed editor leaves it: the source's path in a leading
        # comment, then the work with the first edit in the empty group.
        os.makedirs(os.path.join(data, "Shapewright"), mode=0o700)
        with open(os.path.join(data, "Shapewright", "AutoSave_%d.svg" % ENDED), "w", encoding="utf-8") as f:
            f.write("<!--%s-->\n" % icon + big_plain_icon(15000, 15 << 20, '<g id="g"/>').replace(
                '<g id="g"/>', '<g id="g">%s</g>' % first, 1))
    editor = subprocess.Popen([program], env=env)
    copy = os.path.join(data, "Shapewright", "AutoSave_%d.svg" % editor.pid)
    seen = {"stamp": None, "text": ""}

    def copy_holds(part):
        # The copy is read again only when it was replaced.
        try:
            info = os.stat(copy)
        except OSError:
            return False
        stamp = (info.st_ino, info.st_mtime_ns, info.st_size)
        if stamp != seen["stamp"]:
            seen["stamp"], seen["text"] = stamp, read(copy)
        return part in seen["text"]

    try:
        if after_copy:
            started = time.monotonic()
            question = wait_for_question(editor)
            check(bool(question), "the editor asks about the ended editor's copy")
            print("the question came %.1f s after the start" % (time.monotonic() - started), flush=True)
            if question:
                # A key pressed while the window manager still hands the
                # keyboard over is lost. (Once answered, the open of the
                # recovered work may show windows of its own over the main
                # one: the key is given once.)
                if not holds_the_keyboard(question[0]):
                    subprocess.run(["xdotool", "windowactivate", question[0]], timeout=30)
                check(wait_until(lambda: holds_the_keyboard(question[0]), 20), "the question takes the keyboard")
                subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], timeout=30)
            # The recovered work is this editor's first copy, written as soon
            # as it is shown.
            check(wait_until(lambda: copy_holds('width="11"'), 3 * (INTERVAL + ONE_WRITE)),
                  "the recovered work is written to this editor's copy")
            print("the recovered work was in this editor's copy %.1f s after the start" % (time.monotonic() - started),
                  flush=True)
            check(wait_until(lambda: "result" in call_quietly(port, "app_ping"), 40), "the editor's bridge answers")
        else:
            check(wait_until(lambda: "result" in call_quietly(port, "app_ping"), 40), "the editor's bridge answers")
            opened = call(port, "document_open", {"path": icon, "force": True})
            check("result" in opened, "the 15 MiB icon opens: " + json.dumps(opened)[:300])
        for width in (12,) if after_copy else (11,):
            part = 'width="%d"' % width
            made = call(port, "create_rect", {"parent": {"id": "g"},
                                              "rect": {"x": 3, "y": 4, "width": width, "height": 7}})
            # The edit is in the document once the bridge answers.
            edited, edited_wall = time.monotonic(), time.time()
            check("result" in made, "a rectangle is drawn: " + json.dumps(made)[:300])
            # Waits on the copy itself; the bound is generous, the timing is
            # checked on the copy's own time stamp.
            check(wait_until(lambda: copy_holds(part), 3 * (INTERVAL + ONE_WRITE)),
                  "the edit %s reaches the copy (%.1f s after it)" % (part, time.monotonic() - edited))
            if os.path.exists(copy):
                late = os.stat(copy).st_mtime - edited_wall
                print("the copy holding %s came %.2f s after the edit" % (part, late), flush=True)
                check(late <= INTERVAL + ONE_WRITE, "the copy holding %s is written %.1f s after the edit, within "
                      "the %d s interval and one write" % (part, late, INTERVAL))
        editor.kill()
        editor.wait(timeout=30)
        kept = read(copy)
        wanted = ('width="11"', 'width="12"') if after_copy else ('width="11"',)
        check(all(part in kept for part in wanted), "the killed editor's copy holds the edits %s" % (wanted,))
    finally:
        if editor.poll() is None:
            editor.kill()
            editor.wait()
        folder.cleanup()
    return verdict()


BUSY_PATHS = 10000
# The key that waits behind the nudge when the signal comes.
BUSY_SECOND_KEYS = ("Right", "ctrl+a", "ctrl+d")
# What each step of one run may take at most on a busy machine; together
# with the display's start they stay within the entry's minute.
BUSY_WAITS = dict(document=36, keyboard=4, unsaved=9, ended=5)
# The canvas's step for an arrow key without modifiers.
NUDGE = 0.1


def busy_icon(path):
    """Closed paths of 69 straight segments, as a drawing of that size has;
    the first starts at a known point."""
    state = 12345

    def number():
        nonlocal state
        state = (state * 1103515245 + 12345) % (1 << 31)
        return state / float(1 << 31)

    with open(path, "w", encoding="ascii") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">\n')
        for i in range(BUSY_PATHS):
            x, y = (100.0, 100.0) if i == 0 else (20 + 472 * number(), 20 + 472 * number())
            points = ["M%.2f %.2f" % (x, y)] + ["L%.2f %.2f" % (x + 40 * number() - 20, y + 40 * number() - 20)
                                                 for _ in range(69)]
            out.write('<path fill="#%06x" d="%s Z"/>\n' % (int(number() * 0xFFFFFF), " ".join(points)))
        out.write("</svg>\n")


def first_path_start(text):
    """Where the copy's first path starts, or None."""
    at = text.find('<path')
    at = text.find(' d="', at) if at >= 0 else -1
    found = re.match(r'\s*M\s*(-?[0-9.]+)[\s,]*(-?[0-9.]+)', text[at + 4:at + 64]) if at >= 0 else None
    return (float(found.group(1)), float(found.group(2))) if found else None


def check_signal_while_busy(program, second_keys):
    folder = tempfile.TemporaryDirectory(prefix="sw-recovery-busy-")
    # No timer write comes between the edit and the signal. Each run has a
    # data folder of its own (below).
    env = editor_settings(folder.name, {"AutoSaveIntervalSec": 600, "NewDocumentAtStartup": 0}, data=False)
    icon = os.path.join(folder.name, "busy.svg")
    busy_icon(icon)
    started = []
    began = time.monotonic()
    try:
        for second in second_keys:
            # A data folder of its own: the last run's copy would be offered.
            data = os.path.join(folder.name, "data-" + second)
            port = free_port()
            editor = subprocess.Popen([program, icon], env=dict(env, SHAPEWRIGHT_MCP_PORT=str(port),
                                                                XDG_DATA_HOME=data))
            started.append(editor)
            # The window's title comes before the icon is the document: keys
            # sent then are lost. The bridge answers from the window's own
            # events, so an answer naming the icon comes after the opening,
            # with the window up.
            window = []

            def shown():
                if "busy.svg" not in json.dumps(call_quietly(port, "document_getInfo")):
                    return False
                window[:] = windows_of(editor.pid, "busy")
                return bool(window)
            opened = wait_until(lambda: editor.poll() is not None or shown(), BUSY_WAITS["document"])
            check(opened and bool(window), "the editor shows the icon of %d paths as its document (ended with %s)"
                  % (BUSY_PATHS, editor.poll()))
            if not window:
                break
            subprocess.run(["xdotool", "windowactivate", "--sync", window[0]], timeout=30, check=False)
            check(wait_until(lambda: window_pid(focused()) == editor.pid, BUSY_WAITS["keyboard"]),
                  "the editor holds the keyboard")
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+a", "Right"], timeout=30)
            title = lambda: subprocess.run(["xdotool", "getwindowname", window[0]], capture_output=True, text=True,
                                           timeout=30).stdout.strip()
            check(wait_until(lambda: title().endswith("*"), BUSY_WAITS["unsaved"]),
                  "the nudge makes the icon unsaved: " + title())
            # The window is still at the nudge's work; the second key waits
            # behind it when the signal comes.
            subprocess.run(["xdotool", "key", "--clearmodifiers", second], timeout=30)
            shot("busy-before-signal-" + second)
            print("%.1f s: SIGTERM after %s" % (time.monotonic() - began, second), flush=True)
            editor.send_signal(signal.SIGTERM)
            check(wait_until(lambda: editor.poll() is not None, BUSY_WAITS["ended"]),
                  "SIGTERM after %s ends the editor" % second)
            print("%.1f s: the editor ended" % (time.monotonic() - began), flush=True)
            copy = read(os.path.join(data, "Shapewright", "AutoSave_%d.svg" % editor.pid))
            # The last finished edit or a later one: a duplicate that was
            # still running holds none of its copies, one that ended all.
            counts = (BUSY_PATHS, 2 * BUSY_PATHS) if second == "ctrl+d" else (BUSY_PATHS,)
            check(copy.count("<path") in counts, "the copy after %s holds every path (%d)"
                  % (second, copy.count("<path")))
            try:
                ElementTree.fromstring(copy[copy.find("<svg"):])
                whole = "<svg" in copy
            except ElementTree.ParseError as error:
                whole = False
                print("the copy does not parse:", error, flush=True)
            check(whole, "the copy after %s is a whole SVG document" % second)
            start = first_path_start(copy)
            nudges = (1, 2) if second == "Right" else (1,)
            check(start is not None and abs(start[1] - 100.0) < 1e-3 and
                  any(abs(start[0] - 100.0 - n * NUDGE) < 1e-3 for n in nudges),
                  "the copy after %s holds the nudged work: the first path starts at %s" % (second, start))
    finally:
        for process in started:
            if process.poll() is None:
                process.kill()
                process.wait()
        folder.cleanup()
    return verdict()


def focused():
    out = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True, timeout=30)
    return out.stdout.strip()


# Process ids no system gives out (they are above the kernel's largest), for
# copies and locks of editors that have ended.
ENDED = 4100000001
ENDED_LOCK_ONLY = 4100000002


def windows_of(pid=None, name="^Quorvel Shapewright$"):
    command = ["xdotool", "search", "--onlyvisible"] + (["--pid", str(pid)] if pid else []) + ["--name", name]
    return subprocess.run(command, capture_output=True, text=True, timeout=30).stdout.split()


def questions_of(pid):
    """The editor's windows that stand over another: its message boxes."""
    found = []
    for window in windows_of(pid):
        out = subprocess.run(["xprop", "-id", window, "WM_TRANSIENT_FOR"], capture_output=True, text=True,
                             timeout=30)
        if "window id" in out.stdout:
            found.append(window)
    return found


def wait_for_question(process, seconds=40):
    """The editor's question as the wait found it, [] when none came before
    the editor ended or the time ran out. Not asked for again: a window just
    shown may still be on its way to the screen, and a second look can miss
    it."""
    found = []

    def asked():
        found[:] = questions_of(process.pid)
        return bool(found) or process.poll() is not None
    wait_until(asked, seconds)
    return found


def holds_the_keyboard(window):
    out = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True, timeout=30)
    return out.stdout.strip() == window


def window_pid(window):
    out = subprocess.run(["xdotool", "getwindowpid", window], capture_output=True, text=True, timeout=30)
    return int(out.stdout.strip()) if out.stdout.strip().isdigit() else 0


def locks(data):
    return sorted(n for n in os.listdir(data) if n.startswith("AutoSave_") and n.endswith(".lock"))


def check_left_copy(program, mode):
    """An ended editor's copy of unsaved work waits in the data folder (as a
    kill leaves it); the editor is started over it."""
    folder = tempfile.TemporaryDirectory(prefix="sw-recovery-")
    env = editor_settings(folder.name, {"AutoSaveIntervalSec": 10})
    data = os.path.join(env["XDG_DATA_HOME"], "Shapewright")
    os.makedirs(data, mode=0o700)
    work = os.path.join(folder.name, "work.svg")
    copy = os.path.join(data, "AutoSave_%d.svg" % ENDED)
    copy_text = ("<!--%s-->\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
                 "viewBox=\"0 0 32 32\"><rect id=\"recovered\" x=\"3\" y=\"4\" width=\"11\" height=\"7\"/></svg>\n"
                 % work)
    with open(copy, "w", encoding="utf-8") as f:
        f.write(copy_text)
    # A killed editor's lock, its copy long answered.
    open(os.path.join(data, "AutoSave_%d.lock" % ENDED_LOCK_ONLY), "w").close()
    requested = os.path.join(folder.name, "requested.svg")
    with open(requested, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
                '<circle id="asked" cx="16" cy="16" r="9"/></svg>\n')
    started = []

    def start(arguments=()):
        return start_editor(program, env, started, arguments)

    def asked(process, what):
        question = wait_for_question(process)
        check(bool(question), "%s: the editor asks about the unsaved work" % what)
        return question
    try:
        if mode == "signal":
            # The last start opens a large icon under the question: its
            # window must not go while the question's loop still runs.
            large = os.path.join(folder.name, "large.svg")
            busy_icon(large)
            for number, name, arguments in ((signal.SIGTERM, "SIGTERM", ()), (signal.SIGINT, "SIGINT", ()),
                                            (signal.SIGTERM, "SIGTERM over a large icon", (large,))):
                editor, port = start(arguments)
                if not asked(editor, name):
                    break
                shot("recover-question-before-" + name.replace(" ", "-"))
                editor.send_signal(number)
                check(wait_until(lambda: editor.poll() is not None, 30), "%s ends the asking editor" % name)
                check(editor.returncode == 0, "%s ends the editor cleanly (exit %s)" % (name, editor.returncode))
                check(os.path.exists(copy) and read(copy) == copy_text,
                      "%s at the question keeps the copy as it was" % name)
                # The large window's teardown may be cut short once the
                # work is safe; its lock then goes at the next start (below).
                if not arguments:
                    check(locks(data) == [], "no lock file of an ended editor stays after %s: %s"
                          % (name, locks(data)))
            editor, port = start()
            if asked(editor, "the start after the signals"):
                check(set(locks(data)) == {"AutoSave_%d.lock" % ENDED, "AutoSave_%d.lock" % editor.pid},
                      "a start keeps only the held locks: %s" % locks(data))
                # A window closed unanswered is not a No either.
                subprocess.run(["wmctrl", "-i", "-c", questions_of(editor.pid)[0]], timeout=30, check=False)
                check(wait_until(lambda: not questions_of(editor.pid), 30), "the question's window closes")
                check(wait_until(lambda: "result" in call_quietly(port, "app_ping"), 30), "the editor runs on")
                check(os.path.exists(copy), "a question closed unanswered keeps the copy")
        else:
            editor, port = start([requested])
            question = asked(editor, "a start on a file")
            if question:
                shot("recover-question-with-file")
                subprocess.run(["xdotool", "windowactivate", "--sync", question[0]], timeout=30)
                # The key goes only once the question holds the keyboard: a key pressed
                # while the window manager still hands it over is lost.
                check(wait_until(lambda: holds_the_keyboard(question[0]), 20), "the question takes the keyboard")
                subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], timeout=30)
                shown = lambda: json.dumps(call_quietly(port, "document_getSvg").get("result", {}))
                check(wait_until(lambda: "recovered" in shown(), 30),
                      "Yes opens the recovered work: " + shown()[:300])
                beside = lambda: [w for w in windows_of(None, "requested") if window_pid(w) != editor.pid]
                check(wait_until(lambda: bool(beside()), 40), "the requested file is open in a window beside it")
                shot("recovered-beside-requested")
                for window in beside():
                    pid = window_pid(window)
                    if pid:
                        # Started by the editor (not a child of this check): ended by its id.
                        os.kill(pid, signal.SIGKILL)
    finally:
        for process in started:
            if process.poll() is None:
                process.kill()
                process.wait()
        folder.cleanup()
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
