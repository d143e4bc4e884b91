#!/usr/bin/env python3
"""Unsaved work survives a killed editor: an edit is copied to the auto-save
file within the auto-save interval, and after SIGKILL the next start offers
the copy and opens it with the edit. Run under tests/gui-run.sh
--window-manager; only the standard library and xdotool are used.

Usage: check_recovery.py EDITOR. Exit 0 on success, 1 on a failed check, 77
without a display.
"""

import json
import os
import socket
import subprocess
import sys
import tempfile
import time

FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAIL:", what, flush=True)


def wait_until(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)  # a poll interval, not a wait for an outcome
    return False


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def call(port, method, params=None):
    with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
        s.sendall(json.dumps({"jsonrpc": "2.0", "id": 1, "method": method, "params": params or {}}).encode() + b"\n")
        data = b""
        while not data.endswith(b"\n"):
            chunk = s.recv(1 << 20)
            if not chunk:
                break
            data += chunk
    return json.loads(data) if data else {}


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if not os.environ.get("DISPLAY"):
        print("no display")
        return 77
    program = sys.argv[1]
    folder = tempfile.TemporaryDirectory(prefix="sw-recovery-")
    config = os.path.join(folder.name, "config", "Shapewright")
    data = os.path.join(folder.name, "data")
    os.makedirs(config, mode=0o700)
    settings = os.path.join(config, "Shapewright.conf")
    fd = os.open(settings, os.O_WRONLY | os.O_CREAT, 0o600)
    with os.fdopen(fd, "w") as f:
        # The shortest interval the settings allow.
        f.write("[Options]\nAutoSaveIntervalSec=10\n")
    port = free_port()
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder.name, "config"), XDG_DATA_HOME=data,
               SHAPEWRIGHT_MCP_RUNTIME_DIR=os.path.join(folder.name, "bridge"), SHAPEWRIGHT_MCP_PORT=str(port))
    editor = subprocess.Popen([program], env=env)
    again = None
    try:
        check(wait_until(lambda: "result" in call_quietly(port, "app_ping"), 40), "the editor's bridge answers")
        # The start-up document comes from the window's first command.
        check(wait_until(lambda: "result" in call_quietly(port, "document_getSvg"), 30), "a document is open")
        source = call(port, "document_setSvg", {"svg": '<svg xmlns="http://www.w3.org/2000/svg" width="32" '
                                                      'height="32" viewBox="0 0 32 32"><g id="g"/></svg>'})
        check("result" in source, "the document takes a source: " + json.dumps(source)[:300])
        made = call(port, "create_rect", {"parent": {"id": "g"}, "rect": {"x": 3, "y": 4, "width": 11, "height": 7}})
        check("result" in made, "a rectangle is drawn: " + json.dumps(made)[:300])
        copy = os.path.join(data, "Shapewright", "AutoSave_%d.svg" % editor.pid)
        check(wait_until(lambda: "<rect" in read(copy), 40), "the edit reaches the auto-save copy")
        editor.kill()
        editor.wait(timeout=30)
        check(os.path.exists(copy), "the copy outlives the killed editor")
        second_port = free_port()
        again = subprocess.Popen([program], env=dict(env, SHAPEWRIGHT_MCP_PORT=str(second_port)))
        try:
            # The question's own window carries the program's title; the
            # main window's title names its document too.
            asked = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(again.pid),
                                    "--name", "^Quorvel Shapewright$"],
                                   capture_output=True, text=True, timeout=30).stdout.split()
        except subprocess.TimeoutExpired:
            asked = []
        check(bool(asked), "the next start offers to recover the unsaved work")
        if asked:
            if os.environ.get("SW_GUI_SHOTS"):
                subprocess.run(["import", "-window", "root",
                                os.path.join(os.environ["SW_GUI_SHOTS"], "recover-unsaved-work.png")],
                               timeout=30, check=False)
            subprocess.run(["xdotool", "windowactivate", "--sync", asked[0]], timeout=30)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], timeout=30)
            shown = lambda: call_quietly(second_port, "document_getSvg").get("result", {})
            check(wait_until(lambda: "<rect" in json.dumps(shown()), 30),
                  "Yes opens the recovered copy with the edit: " + json.dumps(shown())[:300])
    finally:
        for process in (editor, again):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()
        folder.cleanup()
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print("all checks passed")
    return 0


def call_quietly(port, method):
    try:
        return call(port, method)
    except OSError:
        return {}


if __name__ == "__main__":
    sys.exit(main())
