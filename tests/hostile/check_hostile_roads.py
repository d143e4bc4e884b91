#!/usr/bin/env python3
"""Hostile files on every road that reads them, from outside.

    check_hostile_roads.py programs THUMBNAILER CLI PAYLOAD_READ
    check_hostile_roads.py editor SHAPEWRIGHT   (under tests/gui-run.sh --window-manager)

The files: one path of 60 MiB (made here), uses nested five deep with ten
uses each (files/use-tree.svg), a dashed arc near x = 8.9e33
(files/dash-far.svg), a document type naming a DTD of its own
(files/external-dtd.svg) and a 4 MB archive whose entry records 3.8 GB (made
here). Each road runs under a memory cap (prlimit --as) and a time-out far
above what it needs; it must refuse the file with a message that names the
file and the rule, or handle it, end by itself (never by a signal) and stay
within 512 MiB above what the same program takes for an ordinary file. The
60 MiB path is held to the thumbnailer's own caps instead.
Exit 0 on success, 1 on a failed check, 77 when the editor has no display.
"""

import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
FILES = os.path.join(HERE, "files")
CAP = 3 * 1024 ** 3  # the address-space cap every run starts under
ABOVE_IDLE_KIB = 512 * 1024
TIMEOUT = 120
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAILED: " + message, flush=True)
    return condition


def fixture(name):
    return os.path.join(FILES, name)


class Measured:
    """Runs through wait4 so that each run's own peak is known."""

    @staticmethod
    def run(command, cap=CAP):
        """(exit code, standard output, standard error, peak resident KiB of
        the run and its children); killed past the time-out."""
        process = subprocess.Popen(["prlimit", "--as=%d" % cap, "--"] + command, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        chunks = {"out": b"", "err": b""}

        def drain(stream, key):
            chunks[key] = stream.read()

        readers = [threading.Thread(target=drain, args=(process.stdout, "out")),
                   threading.Thread(target=drain, args=(process.stderr, "err"))]
        for reader in readers:
            reader.start()
        timer = threading.Timer(TIMEOUT, process.kill)
        timer.start()
        _, status, usage = os.wait4(process.pid, 0)
        timer.cancel()
        for reader in readers:
            reader.join()
        process.returncode = os.waitstatus_to_exitcode(status)
        return (process.returncode, chunks["out"].decode(errors="replace"), chunks["err"].decode(errors="replace"),
                usage.ru_maxrss)


def road(name, command, idle, expect_refusal, names=(), rules=(), cap=CAP, within_idle=True):
    """One file on one road: no signal, the refusal's words, the memory.
    `expect_refusal` None takes a refusal or a result alike."""
    code, out, err, peak = Measured.run(command, cap)
    text = out + err
    what = "%s (exit %d, %d KiB, idle %d KiB): %s" % (name, code, peak, idle, text.strip()[-400:])
    print(what, flush=True)
    check(code >= 0, "no signal: " + what)
    if expect_refusal:
        check(code > 0, "refused: " + what)
    elif expect_refusal is False:
        check(code == 0, "handled: " + what)
    if code > 0:
        for word in names:
            check(word in text, "the message names %r: %s" % (word, what))
        for rule in rules:
            check(rule in text, "the message names the rule %r: %s" % (rule, what))
    if within_idle:
        check(peak <= idle + ABOVE_IDLE_KIB, "within 512 MiB above idle: " + what)
    return code, text


def long_path_file(folder):
    """One path of 60 MiB: a zigzag of relative lines."""
    path = os.path.join(folder, "p60.svg")
    step = " l1 1 l-1 -1"
    count = ((60 << 20) - 200) // len(step)
    with open(path, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                '<path fill="#000" d="M1 1')
        chunk = step * 65536
        for _ in range(count // 65536):
            f.write(chunk)
        f.write(step * (count % 65536))
        f.write('"/></svg>')
    return path


def lying_archive(folder):
    """4 MB of noise deflated into one entry whose records say 3.8 GB."""
    path = os.path.join(folder, "payload.zip")
    noise = random.Random(139).randbytes(4 << 20)
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("big", noise)
    data = bytearray(open(path, "rb").read())
    claimed = struct.pack("<I", 3_800_000_000)
    at = data.find(b"PK\x03\x04")
    data[at + 22:at + 26] = claimed
    at = data.find(b"PK\x01\x02")
    data[at + 24:at + 28] = claimed
    with open(path, "wb") as f:
        f.write(data)
    check(3_500_000 < len(data) < 5_000_000, "the archive is about 4 MB")
    return path


def group_programs(thumbnailer, cli, payload_read):
    scratch = tempfile.mkdtemp(prefix="sw-hostile-")
    try:
        ordinary = os.path.join(scratch, "ordinary.svg")
        with open(ordinary, "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                    '<path d="M4 4h16v16H4z" stroke="#000" stroke-dasharray="2 1"/></svg>')
        out = os.path.join(scratch, "out")
        os.makedirs(out)
        png = os.path.join(scratch, "t.png")

        # The thumbnailer: the file it is given is drawn or refused with one
        # line naming it.
        _, _, _, idle = Measured.run([thumbnailer, "-s", "256", ordinary, png])
        for name in ("use-tree.svg", "dash-far.svg", "external-dtd.svg"):
            code, text = road("thumbnailer " + name, [thumbnailer, "-s", "256", fixture(name), png], idle, None)
            check(code == 0 or (text.startswith("shapewright-thumbnailer: " + fixture(name) + ": ") and
                                text.count("\n") == 1), "thumbnailer %s: one line naming the file: %r" % (name, text))
        long_path = long_path_file(scratch)
        code, text = road("thumbnailer p60.svg", [thumbnailer, "-s", "256", long_path, png], idle, None,
                          within_idle=False)
        check(code in (0, 5), "the 60 MiB path is drawn or refused with the failure exit: exit %d" % code)
        check(code == 0 or (text.startswith("shapewright-thumbnailer: " + long_path + ": ") and
                            text.count("\n") == 1), "the 60 MiB path: one line naming the file: %r" % text)
        os.remove(long_path)

        # The command line: sprite create of each file, and the outline of
        # the far dashed arc.
        _, _, _, idle = Measured.run([cli, "check", "--input", ordinary])
        road("sprite create use-tree.svg",
             [cli, "sprite", "create", "--input", fixture("use-tree.svg"), "--output", os.path.join(out, "a.svg")],
             idle, True, [fixture("use-tree.svg")], ["Reusable shape expansion exceeds the safe element or source limit."])
        road("sprite create external-dtd.svg",
             [cli, "sprite", "create", "--input", fixture("external-dtd.svg"), "--output", os.path.join(out, "b.svg")],
             idle, True, [fixture("external-dtd.svg")], ["External XML declarations are not supported."])
        road("sprite create dash-far.svg",
             [cli, "sprite", "create", "--input", fixture("dash-far.svg"), "--output", os.path.join(out, "c.svg")],
             idle, None, [fixture("dash-far.svg")])
        road("outline-strokes dash-far.svg",
             [cli, "outline-strokes", "--input", fixture("dash-far.svg"), "--output-dir", out],
             idle, True, [fixture("dash-far.svg")])
        for command in ("check", "optimize"):
            arguments = [cli, command, "--input", fixture("external-dtd.svg")]
            if command == "optimize":
                arguments += ["--output", os.path.join(out, "o.svg")]
            road(command + " external-dtd.svg", arguments, idle, True, [fixture("external-dtd.svg")])

        # The installer's payload reader.
        small = os.path.join(scratch, "small.zip")
        with zipfile.ZipFile(small, "w", compression=zipfile.ZIP_DEFLATED) as archive:
            archive.writestr("a.txt", "a" * 1000)
        code, _, _, idle = Measured.run([payload_read, small])
        check(code == 0, "an ordinary archive is read")
        archive = lying_archive(scratch)
        road("payload reader", [payload_read, archive], idle, True, [archive], ['the payload entry "big" is damaged'])
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def editor_memory(pid):
    """(peak, current) resident KiB of the editor."""
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmHWM", "VmRSS", "VmSize"):
                values[key] = int(rest.split()[0])
    return values


def window_of(pid, name):
    """The first visible window of the process whose title matches, waited
    for up to 30 s; None without one."""
    try:
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid), "--name", name],
                               capture_output=True, text=True, timeout=30).stdout.split()
    except subprocess.TimeoutExpired:
        found = []
    return found[0] if found else None


def active_window():
    """The window that has the keyboard now, as xdotool names it."""
    shown = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True, timeout=30)
    return shown.stdout.strip() if shown.returncode == 0 else ""


def colours_of(window):
    """The number of distinct colours a window shows now."""
    shown = subprocess.run(["import", "-window", window, "-format", "%k", "info:"], capture_output=True, text=True,
                           timeout=30).stdout.strip()
    return int(shown) if shown.isdigit() else 0


def group_editor(program):
    if not os.environ.get("DISPLAY"):
        print("no display")
        return 77
    sys.path.insert(0, os.path.join(HERE, "..", "mcp", "server"))
    sys.path.insert(0, os.path.join(HERE, "..", "mcp", "dispatch"))
    import check_bridge  # noqa: E402
    from check_tools import Bridge, start_editor  # noqa: E402

    scratch = tempfile.mkdtemp(prefix="sw-hostile-editor-")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\n")
    for name in ("use-tree.svg", "dash-far.svg", "external-dtd.svg"):
        shutil.copy(fixture(name), os.path.join(scratch, name))
    ordinary = os.path.join(scratch, "ordinary.svg")
    with open(ordinary, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                '<path d="M4 4h16v16H4z"/></svg>')
    editor, record = start_editor(program, os.path.join(scratch, "bridge"))
    try:
        if not check(record is not None, "the editor publishes its bridge"):
            return 1
        bridge = Bridge(record["actualPort"])
        bridge.ok("app_ping")
        idle = editor_memory(editor.pid)
        # The cap: what the editor has mapped now and a gigabyte more.
        subprocess.run(["prlimit", "--pid", str(editor.pid), "--as=%d" % ((idle["VmSize"] << 10) + (1 << 30))],
                       check=True)

        far = os.path.join(scratch, "dash-far.svg")
        bridge.ok("document_open", {"path": far, "force": True})
        opened = bridge.ok("document_getSvg").get("svg", "")
        reply = bridge.call("path_outlineStroke", {"target": {"id": "p"}})
        message = json.dumps(reply.get("error", {}))
        print("path_outlineStroke dash-far.svg: " + message, flush=True)
        check("error" in reply and "The stroke is too complex to outline" in message and "200000 dashes" in message,
              "path_outlineStroke on dash-far.svg is refused naming the rule: %s" % json.dumps(reply)[:400])
        check(bridge.ok("document_getSvg").get("svg", "") == opened, "the refused outline changes nothing")

        # The same from the menu's shortcut: a message names the rule, the
        # path stays as it was.
        ordinal = bridge.ok("dom_findById", {"id": "p"}).get("ordinal")
        bridge.ok("selection_set", {"ordinals": [ordinal]})
        main = window_of(editor.pid, "Shapewright")
        check(bool(main), "the editor's window is found")
        if main:
            subprocess.run(["xdotool", "windowactivate", "--sync", main], timeout=30)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+j"], timeout=30)
            asked = window_of(editor.pid, "^Outline Stroke$")
            check(bool(asked), "Outline Stroke from the menu's shortcut shows its refusal")
            if asked:
                # The picture once the message has drawn its text (more than
                # the two colours of an empty window).
                check_bridge.wait_until(lambda: colours_of(asked) > 8, 20)
                shot = os.path.join(os.environ.get("SW_GUI_SHOTS", scratch), "outline-stroke-refused.png")
                subprocess.run(["import", "-window", "root", shot], timeout=30, check=False)
                # The message is modal and takes the keyboard from the main
                # window as it shows: Return goes to it once the main window
                # is no longer the active one.
                check(check_bridge.wait_until(lambda: active_window() not in ("", main), 20),
                      "the refusal's message holds the keyboard")
                subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], timeout=30)
            svg = bridge.ok("document_getSvg").get("svg", "")
            check(svg == opened, "the outline refused from the menu changes nothing: %s" % svg[-400:])

        for name, rule in (("use-tree.svg", "Reusable shape expansion exceeds the safe element or source limit."),
                           ("external-dtd.svg", "External XML declarations are not supported.")):
            path = os.path.join(scratch, name)
            reply = bridge.call("sprite_create", {"paths": [path, ordinary],
                                                  "output_path": os.path.join(scratch, "made-" + name),
                                                  "force": True})
            message = reply.get("error", {}).get("message", "")
            print("sprite_create %s: %s" % (name, message), flush=True)
            check(path in message and rule in message,
                  "sprite_create of %s is refused naming the file and the rule: %s" % (name, json.dumps(reply)[:400]))
            check(not os.path.exists(os.path.join(scratch, "made-" + name)), "no sprite is written for " + name)

        bridge.ok("app_ping")
        used = editor_memory(editor.pid)
        check(editor.poll() is None, "the editor still runs")
        print("editor: idle %d KiB, peak %d KiB" % (idle["VmRSS"], used["VmHWM"]), flush=True)
        check(used["VmHWM"] <= idle["VmRSS"] + ABOVE_IDLE_KIB,
              "the editor stays within 512 MiB above idle: peak %d KiB, idle %d KiB" % (used["VmHWM"], idle["VmRSS"]))
    finally:
        editor.terminate()
        try:
            editor.wait(timeout=30)
        except subprocess.TimeoutExpired:
            editor.kill()
        shutil.rmtree(scratch, ignore_errors=True)
    failures.extend(check_bridge.FAILURES)
    return 0


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "programs" and len(sys.argv) == 5:
        group_programs(*sys.argv[2:5])
    elif len(sys.argv) == 3 and sys.argv[1] == "editor":
        if group_editor(sys.argv[2]) == 77:
            return 77
    else:
        print(__doc__)
        return 2
    for failure in failures:
        print("FAILED: " + failure)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
