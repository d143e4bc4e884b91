"""What the editor's checks in this folder share: the checks themselves and
the waits (the bridge's checks' own), the program checked, calls to the
editor's bridge, the screenshots, the settings a check starts the editor with, large plain
icons, and the verdict a check ends with. Only the standard library."""

import json
import os
import socket
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "mcp", "server"))
from check_bridge import FAILURES, check, free_port, wait_until  # noqa: E402,F401  (shared with the checks)


def editor_program(usage):
    """The editor program a check is given as its one argument. Ends the
    check with 2 and `usage` for other arguments, and with 77 (skipped)
    without a display."""
    if len(sys.argv) != 2:
        print(usage)
        sys.exit(2)
    if not os.environ.get("DISPLAY"):
        print("no display")
        sys.exit(77)
    return sys.argv[1]


def call(port, method, params=None):
    """One request to the editor's bridge on `port`, its answer read whole."""
    with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
        s.sendall(json.dumps({"jsonrpc": "2.0", "id": 1, "method": method, "params": params or {}}).encode() + b"\n")
        data = b""
        while not data.endswith(b"\n"):
            chunk = s.recv(1 << 20)
            if not chunk:
                break
            data += chunk
    return json.loads(data) if data else {}


def call_quietly(port, method, params=None):
    """The same, {} where the bridge does not answer (not yet, or no more)."""
    try:
        return call(port, method, params)
    except OSError:
        return {}


def shot(name):
    """A screenshot of the whole display into the run's shots folder."""
    if os.environ.get("SW_GUI_SHOTS"):
        subprocess.run(["import", "-window", "root", os.path.join(os.environ["SW_GUI_SHOTS"], name + ".png")],
                       timeout=30, check=False)


def editor_settings(root, options, data=True, bridge=True):
    """Writes the editor's settings under `root`/config, owner-only as the
    editor keeps them, with the [Options] `options` (name to value, in
    order); the environment that starts the editor on them, its data under
    `root`/data and its bridge's records under `root`/bridge unless `data`
    or `bridge` is false."""
    config = os.path.join(root, "config", "Shapewright")
    os.makedirs(config, mode=0o700)
    fd = os.open(os.path.join(config, "Shapewright.conf"), os.O_WRONLY | os.O_CREAT, 0o600)
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write("[Options]\n" + "".join("%s=%s\n" % (name, value) for name, value in options.items()))
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(root, "config"))
    if data:
        env["XDG_DATA_HOME"] = os.path.join(root, "data")
    if bridge:
        env["SHAPEWRIGHT_MCP_RUNTIME_DIR"] = os.path.join(root, "bridge")
    return env


def big_plain_icon(paths, size, first=""):
    """An unstyled icon of `size` bytes: `first` (a line of its own when
    given), then `paths` plain filled paths, one a line."""
    head = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">\n' + (first + "\n" if first else "")
    tail = '</svg>\n'
    each = (size - len(head) - len(tail)) // paths
    body = '<path fill="#0a0a0a" d="M1 1' + ' l1 0' * ((each - 33) // 5)
    line = body + ' ' * (each - len(body) - 5) + 'z"/>\n'
    text = head + line * paths
    return text + '\n' * (size - len(text) - len(tail)) + tail


def verdict(passed="all checks passed"):
    """The exit code a check ends with, the count of failed checks or
    `passed` said."""
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print(passed)
    return 0
