#!/usr/bin/env python3
"""How the editor's window and memory fare while its bridge handles the
costliest request lines within the size limits.

    bridge_limits_bench.py <Shapewright> [--clients N]

Starts the editor with a bridge port of its own, gives its window the
keyboard, and sends in turn: app_ping with a 64 MiB array of zeros, with 5
million members, selection_set with 10 million ordinals, app_ping nested 10
million deep (60 MB) and app_ping padded to 64 MiB - 1 byte. While each line
is handled, Alt+F goes to the window through the XTEST extension again and
again, timed from the key press to the display server's mapping of the
File menu (then Escape); the editor's peak resident memory (VmHWM, reset
before each line) gives the memory the line added. Then N clients (20 by
default; 0 skips it) send the 64 MiB line at once, while Alt+F is timed as
before and a new connection's app_ping is timed in turn. Probes come a tenth
of a second apart. Needs a display
with a window manager: run it under tests/gui-run.sh --window-manager.

Then the request's own members at 64 MiB each (an id array of zeros, a
jsonrpc string, a method string) are timed and measured the same way; 128
clients connect at once, each sending app_ping; and one connection is sent
200 document_getSvg requests of a 3.2 MB icon in one write, their rate set
beside one reply's.

Last, the bad lines of 64 MiB: an id of digits past a number's range, a
params string ending in a raw TAB and one ending in the byte 0xff, digits
in params, and a string id (which is echoed); each one alone, then five
clients at once, each sending one of them. Each reply is checked: under
1 KiB for a bad line, the id exactly as sent for the string id.

Then the tools' own work on valid lines: document_setSvg of a 16 MiB icon
(one <desc> filling it) and sprite_create of 1,000 icon files, timed and
measured the same way. Then the large work, timed the same way:
create_textAsPaths of 1,000 and 10,000 characters, render_previewPng at 256
and 4096 px of an icon of 15,000 random closed paths, sprite_create of 1,000
icons of 40 paths each, code_get svg_minified and vue_ts of the 16 MiB icon,
30 document_getSvg of it sent in one write, and explorer_list_entries of a
folder of 20,000 icons. Last, the five lines go to the companion
(ShapewrightMcp beside the editor's program) on its standard input as
tools/call of the same tools, the companion's peak memory measured against
each line.

Prints a line per case (with the processor time the window's thread spent
while it was handled), and as the last line: "five lines: worst Alt+F W ms,
most memory added M MiB (X times its line); N clients x 64 MiB: worst Alt+F
A ms, new client's app_ping worst P ms, peak memory added Q MiB, K of N
answered; members: worst Alt+F N ms, most memory added M MiB; burst: 128 of
128 answered, worst P ms; bad lines: worst Alt+F N ms, most memory added M
MiB (R times its line); tools: worst Alt+F N ms, most memory added M MiB (R
times its line); companion: most memory added C times its line; large work:
worst Alt+F N ms (tool)", where M
is the most any bad case added and R the highest ratio (of the five at
once, to their lines together).
"""
import json
import os
import select
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import menu_response_bench as mr  # noqa: E402

UNMAP_NOTIFY = 18
PROBE_GAP = 0.1


def window_cpu_ms(pid):
    """The processor time the editor's window thread (the process's first
    thread) has used so far, in ms: a busy machine disturbs it less than the
    clock on the wall."""
    with open("/proc/%d/task/%d/stat" % (pid, pid)) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000.0 / os.sysconf("SC_CLK_TCK")


def many_members(count):
    """'"k0":0,"k1":0,...' built in slices, without a list of every member."""
    text = bytearray()
    for start in range(0, count, 100000):
        text += b",".join(b'"k%d":0' % i for i in range(start, min(start + 100000, count))) + b","
    return bytes(text[:-1])


def lines():
    """The five lines, one at a time: label, bytes."""
    head = b'{"id":1,"jsonrpc":"2.0","method":"app_ping","params":'
    yield "shallow 64 MiB array", head + b'{"a":[' + b"0," * 33499999 + b"0]}}"
    yield "5 million members", head + b"{" + many_members(5000000) + b"}}"
    yield "10 million ordinals", (b'{"id":1,"jsonrpc":"2.0","method":"selection_set","params":{"ordinals":[' +
                                  b"1," * 9999999 + b"1]}}")
    yield "60 MB deep nesting", head + b'{"a":' * 10000000 + b"0" + b"}" * 10000000 + b"}"
    yield "app_ping padded to 64 MiB - 1", (b'{"id":1,"jsonrpc":"2.0","method":"app_ping"' +
                                            b" " * (64 * 1024 * 1024 - 1 - 44) + b"}")


def tool_lines(folder):
    """The tools' own work on valid lines: label, bytes."""
    filler = 16 * 1024 * 1024 - 512
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"><desc>' + "d" * filler +
           '</desc><rect width="4" height="4"/></svg>')
    yield "document_setSvg of 16 MiB", json.dumps(
        {"jsonrpc": "2.0", "id": 1, "method": "document_setSvg", "params": {"svg": svg}}).encode()
    paths = []
    for index in range(1000):
        path = os.path.join(folder, "icon-%04d.svg" % index)
        with open(path, "w", encoding="ascii") as out:
            out.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                      '<path d="M%d 2h10v10H%dz"/></svg>\n' % (index % 12, index % 12))
        paths.append(path)
    yield "sprite_create of 1,000 icons", json.dumps(
        {"jsonrpc": "2.0", "id": 1, "method": "sprite_create",
         "params": {"paths": paths, "force": True, "output_path": os.path.join(folder, "sprite.svg")}}).encode()


def request_line(method, params):
    return json.dumps({"jsonrpc": "2.0", "id": 1, "method": method, "params": params}).encode()


def random_paths_icon(count, seed=7):
    """An icon of `count` random closed paths (about 2.7 MB for 15,000)."""
    state = seed
    def number():
        nonlocal state
        state = (state * 1103515245 + 12345) % 2147483648
        return state % 2400 / 100.0
    paths = []
    for _ in range(count):
        points = " ".join("%.2f %.2f" % (number(), number()) for _ in range(6))
        paths.append('<path fill="#%06x" d="M%s Z"/>' % (state % 0xFFFFFF, points))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">%s</svg>'
            % "".join(paths))


def large_work(folder):
    """The large work: label, set-up lines (sent and answered first), the
    measured line (one request or several in one write), how many replies
    it gets, and a folder whose listing it waits for (or None). A set-up
    starts from a new plain document: a sprite takes no document_setSvg."""
    fresh = request_line("document_new", {"force": True})
    text_icon = request_line("document_setSvg", {"svg": '<svg xmlns="http://www.w3.org/2000/svg" width="1000" '
                                                        'height="100" viewBox="0 0 1000 100"><g id="g"/></svg>'})
    for length in (1000, 10000):
        text = ("Sphinx of black quartz, judge my vow. " * (length // 30 + 1))[:length]
        yield ("create_textAsPaths of %d characters" % length, [fresh, text_icon],
               request_line("create_textAsPaths", {"parent": {"id": "g"}, "text": text,
                                                   "baseline": {"x": 500, "y": 50}}), 1, None)
    paths_icon = request_line("document_setSvg", {"svg": random_paths_icon(15000)})
    for side in (256, 4096):
        yield ("render_previewPng at %d px of 15,000 paths" % side, [fresh, paths_icon],
               request_line("render_previewPng", {"sizePx": side}), 1, None)
    heavy = []
    for index in range(1000):
        path = os.path.join(folder, "heavy-%04d.svg" % index)
        with open(path, "w", encoding="ascii") as out:
            out.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">%s</svg>\n'
                      % "".join('<path d="M%d %d h%d v%d H%d z"/>' % ((index + k) % 20, (k * 3) % 20, 1 + k % 4,
                                                                      1 + k % 3, (index + k) % 20)
                                for k in range(40)))
        heavy.append(path)
    yield ("sprite_create of 1,000 icons of 40 paths", [],
           request_line("sprite_create", {"paths": heavy, "force": True,
                                          "output_path": os.path.join(folder, "heavy-sprite.svg")}), 1, None)
    filler = 16 * 1024 * 1024 - 512
    big = request_line("document_setSvg", {"svg": '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">'
                                                  '<desc>' + "d" * filler + '</desc><rect width="4" height="4"/>'
                                                  '</svg>'})
    for name in ("svg_minified", "vue_ts"):
        yield ("code_get %s of the 16 MiB icon" % name, [fresh, big], request_line("code_get", {"format": name}), 1,
               None)
    yield ("30 document_getSvg of the 16 MiB icon in one write", [fresh, big],
           b"\n".join([request_line("document_getSvg", {})] * 30), 30, None)
    listed = os.path.join(folder, "listed")
    os.makedirs(listed)
    for index in range(20000):
        with open(os.path.join(listed, "icon-%05d.svg" % index), "w", encoding="ascii") as out:
            out.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"/>\n')
    yield ("explorer_list_entries of 20,000 icons", [request_line("explorer_open_folder", {"path": listed})],
           request_line("explorer_list_entries", {}), 1, listed)


def explorer_listed(port, folder, deadline=600):
    """Until the Explorer's scan of `folder` completed."""
    sock = connect(port)
    reader = LineReader(sock)
    until = time.monotonic() + deadline
    try:
        while time.monotonic() < until:
            sock.sendall(request_line("explorer_get_state", {}) + b"\n")
            state = json.loads(reader.next()).get("result", {}).get("data", {})
            if state.get("active_folder") == folder and state.get("refresh", {}).get("state") == "completed":
                return True
            time.sleep(0.2)
    finally:
        sock.close()
    return False


def as_tool_call(line):
    """A bridge request line as the companion's tools/call of the same tool:
    its params become the call's arguments, written as they were."""
    head = b'{"id":1,"jsonrpc":"2.0","method":"'
    method_end = line.index(b'"', line.index(b'"method":"') + 10)
    method = line[line.index(b'"method":"') + 10:method_end]
    params_at = line.find(b'"params":')
    arguments = line[params_at + 9:-1] if params_at >= 0 else b"{}"
    return (b'{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"' + method +
            b'","arguments":' + arguments + b"}}")


def companion_lines(program, port):
    """The five lines through ShapewrightMcp, a fresh one for each (memory a
    line took stays with the process and would hide the next line's): the
    most memory one added, in times its line."""
    companion = os.path.join(os.path.dirname(os.path.abspath(program)), "ShapewrightMcp")
    worst = 0.0
    for label, line in lines():
        request = as_tool_call(line) if b'"params":' in line else line.replace(
            b'"method":"app_ping"', b'"method":"tools/call","params":{"name":"app_ping"}', 1)
        proc = subprocess.Popen([companion, "--port", str(port)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
        try:
            proc.stdin.write(b'{"jsonrpc":"2.0","id":0,"method":"ping"}\n')
            proc.stdin.flush()
            proc.stdout.readline()
            reset_peak(proc.pid)
            before = memory_kib(proc.pid, "VmRSS")
            started = time.monotonic()
            proc.stdin.write(request + b"\n")
            proc.stdin.flush()
            reply = proc.stdout.readline()
            added = (memory_kib(proc.pid, "VmHWM") - before) / 1024.0
        finally:
            proc.stdin.close()
            proc.wait(timeout=60)
        ratio = added * 1048576 / len(request)
        worst = max(worst, ratio)
        print("companion, %s (%d bytes): answered after %.1f s with %d bytes, memory added %.0f MiB "
              "(%.2f times the line)" % (label, len(request), time.monotonic() - started, len(reply), added, ratio),
              flush=True)
    return worst


def memory_kib(pid, field):
    with open("/proc/%d/status" % pid, encoding="utf-8") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def reset_peak(pid):
    with open("/proc/%d/clear_refs" % pid, "w") as f:
        f.write("5")


def next_event(display, deadline, kinds):
    """The next MapNotify or UnmapNotify on the root: (type, window, override, time) or None."""
    event = mr.XEvent()
    fd = mr.x11.XConnectionNumber(display)
    while True:
        while mr.x11.XPending(display):
            mr.x11.XNextEvent(display, mr.ctypes.byref(event))
            if event.type in kinds:
                return event.type, event.xmap.window, bool(event.xmap.override_redirect), time.monotonic()
        left = deadline - time.monotonic()
        if left <= 0:
            return None
        select.select([fd], [], [], left)


class Keys:
    def __init__(self, display):
        self.display = display
        self.alt = mr.x11.XKeysymToKeycode(display, 0xFFE9)
        self.f = mr.x11.XKeysymToKeycode(display, ord("f"))
        self.escape = mr.x11.XKeysymToKeycode(display, 0xFF1B)
        self.dropdown = {mr.x11.XInternAtom(display, name, 0) for name in
                         (b"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", b"_NET_WM_WINDOW_TYPE_POPUP_MENU",
                          b"_NET_WM_WINDOW_TYPE_MENU")}

    def tap(self, *codes):
        for code in codes:
            mr.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        for code in reversed(codes):
            mr.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        mr.x11.XFlush(self.display)

    def menu_ms(self):
        """Alt+F until the File menu maps, then Escape until it goes."""
        pressed = time.monotonic()
        self.tap(self.alt, self.f)
        menu = None
        while menu is None:
            got = next_event(self.display, pressed + 120, (mr.MAP_NOTIFY,))
            if got is None:
                raise RuntimeError("the File menu never opened")
            _, window, override, at = got
            if override and self.dropdown & set(mr.window_atoms(self.display, window, b"_NET_WM_WINDOW_TYPE")):
                menu = window
        took = (at - pressed) * 1000.0
        self.tap(self.escape)
        while True:
            got = next_event(self.display, time.monotonic() + 120, (UNMAP_NOTIFY,))
            if got is None or got[1] == menu:
                return took


def connect(port, timeout=300):
    return socket.create_connection(("127.0.0.1", port), timeout=timeout)


def read_line(sock):
    data = b""
    while not data.endswith(b"\n"):
        chunk = sock.recv(1 << 20)
        if not chunk:
            return None
        data += chunk
    return data


class LineReader:
    """Reply lines of one connection, however the reads cut them."""

    def __init__(self, sock):
        self.sock = sock
        self.pieces = []
        self.rest = b""

    def next(self):
        while True:
            end = self.rest.find(b"\n")
            if end >= 0:
                line = b"".join(self.pieces) + self.rest[:end]
                self.pieces = []
                self.rest = self.rest[end + 1:]
                return line
            if self.rest:
                self.pieces.append(self.rest)
            self.rest = self.sock.recv(1 << 20)
            if not self.rest:
                return None


def ping(port, ident):
    sock = connect(port)
    sock.sendall(b'{"jsonrpc":"2.0","id":"%s","method":"app_ping"}\n' % ident.encode())
    reply = read_line(sock)
    sock.close()
    return reply


def probe_while(threads, keys, port, prefix):
    """Alt+F's answer and a new client's app_ping, each in ms, taken in turn
    until every thread has ended."""
    key_times, ping_times = [], []
    number = 0
    while any(t.is_alive() for t in threads):
        key_times.append(keys.menu_ms())
        time.sleep(PROBE_GAP)
        at = time.monotonic()
        ping(port, "%s%d" % (prefix, number))
        ping_times.append((time.monotonic() - at) * 1000.0)
        number += 1
    return key_times, ping_times


def member_lines():
    """The request's own members at 64 MiB: label, bytes."""
    size = 64 * 1024 * 1024 - 1
    head = b'{"id":['
    tail = b'],"jsonrpc":"2.0","method":"app_ping"}'
    yield "64 MiB id array", head + b"0," * ((size - len(head) - len(tail) - 1) // 2) + b"0" + tail
    head, tail = b'{"id":1,"jsonrpc":"', b'","method":"app_ping"}'
    yield "64 MiB jsonrpc string", head + b"j" * (size - len(head) - len(tail)) + tail
    head, tail = b'{"id":1,"jsonrpc":"2.0","method":"', b'"}'
    yield "64 MiB method string", head + b"m" * (size - len(head) - len(tail)) + tail


def bad_lines():
    """The lines that fail late in a 64 MiB token, and the 64 MiB string
    id: label, bytes, whether the reply echoes the id."""
    size = 64 * 1024 * 1024 - 1
    head, tail = b'{"jsonrpc":"2.0","id":', b',"method":"app_ping"}'
    yield "64 MiB id of digits", head + b"9" * (size - len(head) - len(tail)) + tail, False
    head, tail = b'{"jsonrpc":"2.0","id":1,"method":"app_ping","params":{"s":"', b'"}}'
    for label, last in (("TAB", b"\t"), ("byte 0xff", b"\xff")):
        yield ("64 MiB params string ending in a raw %s" % label,
               head + b"s" * (size - len(head) - len(tail) - 1) + last + tail, False)
    head, tail = b'{"jsonrpc":"2.0","id":1,"method":"app_ping","params":{"n":', b"}}"
    yield "64 MiB of digits in params", head + b"9" * (size - len(head) - len(tail)) + tail, False
    head, tail = b'{"jsonrpc":"2.0","id":"', b'","method":"app_ping"}'
    yield "64 MiB string id", head + b"i" * (size - len(head) - len(tail)) + tail, True


def reply_fits(line, reply, echoes):
    """A bad line's reply is short; the string id's carries the id as sent."""
    if reply is None:
        return False
    if not echoes:
        return len(reply) < 1024
    start = line.index(b'"id":') + 5
    sent = line[start:line.index(b',"method"', start)]
    return json.loads(reply).get("result", {}).get("message") == "pong" and b'"id":' + sent + b"," in reply


def burst(port, count):
    """`count` clients connecting at once, each sending app_ping: how many
    were answered and the slowest, from the moment they all started."""
    start = threading.Barrier(count + 1)
    times = []
    lock = threading.Lock()

    def one(index):
        start.wait()
        at = time.monotonic()
        try:
            sock = connect(port, timeout=60)
            sock.sendall(b'{"jsonrpc":"2.0","id":%d,"method":"app_ping"}\n' % index)
            line = read_line(sock)
            sock.close()
        except OSError:
            return
        if line and json.loads(line).get("id") == index:
            with lock:
                times.append((time.monotonic() - at) * 1000.0)
    threads = [threading.Thread(target=one, args=(i,)) for i in range(count)]
    for t in threads:
        t.start()
    start.wait()
    for t in threads:
        t.join()
    return len(times), max(times) if times else float("inf")


def queued_replies(port, count):
    """MB/s of one document_getSvg reply of a 3.2 MB icon, and of `count`
    of them sent in one write on one connection."""
    paths = "".join('<path d="M%d %d %s Z"/>' % (i % 24, i % 23, " ".join("L%d.%02d %d.%02d" % (
        (i * 7 + k) % 24, k, (i * 5 + k) % 24, (k * 3) % 100) for k in range(60))) for i in range(5000))
    svg = '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">%s</svg>' % paths
    sock = connect(port)
    sock.sendall(json.dumps({"jsonrpc": "2.0", "id": 0, "method": "document_setSvg",
                             "params": {"svg": svg}}).encode() + b"\n")
    lines = LineReader(sock)
    lines.next()
    request = b'{"jsonrpc":"2.0","id":1,"method":"document_getSvg"}\n'
    lone = []
    size = 0
    for _ in range(4):
        at = time.monotonic()
        sock.sendall(request)
        size = len(lines.next() or b"")
        lone.append(time.monotonic() - at)
    at = time.monotonic()
    sock.sendall(request * count)
    for _ in range(count):
        lines.next()
    many = time.monotonic() - at
    sock.close()
    return size, size / min(lone[1:]) / 1e6, count * size / many / 1e6


def main():
    args = sys.argv[1:]
    clients = mr.take_option(args, "--clients", int, 20)
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    program = args[0]
    display = mr.x11.XOpenDisplay(None)
    if not display:
        print("bridge_limits_bench: no display (run it under tests/gui-run.sh --window-manager)", file=sys.stderr)
        return 2
    mr.x11.XSetErrorHandler(mr.ctypes.cast(mr.ERROR_HANDLER, mr.ctypes.c_void_p))
    scratch = tempfile.TemporaryDirectory()
    config = os.path.join(scratch.name, "config")
    os.makedirs(os.path.join(config, "Shapewright"), mode=0o700)
    with open(os.path.join(config, "Shapewright", "Shapewright.conf"), "w", encoding="ascii") as out:
        out.write("[Options]\nUpdateAutoApplication=0\n")
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    runtime = os.path.join(scratch.name, "bridge")
    env = dict(os.environ, XDG_CONFIG_HOME=config, SHAPEWRIGHT_MCP_PORT=str(port), SHAPEWRIGHT_MCP_RUNTIME_DIR=runtime)
    editor = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 60
        while not (os.path.isdir(runtime) and any(n.endswith(".json") for n in os.listdir(runtime))):
            if time.monotonic() > deadline:
                raise RuntimeError("the editor never published its bridge")
            time.sleep(0.05)
        windows = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(editor.pid),
                                  "--name", "Shapewright"], capture_output=True, text=True, timeout=60).stdout.split()
        subprocess.run(["xdotool", "windowactivate", "--sync", windows[0]], timeout=60)
        root = mr.x11.XDefaultRootWindow(display)
        mr.x11.XSelectInput(display, root, mr.SUBSTRUCTURE_NOTIFY_MASK)
        mr.x11.XSync(display, 1)
        # A document of its own: the start-up document's low ordinals go.
        sock = connect(port)
        sock.sendall(b'{"jsonrpc":"2.0","id":0,"method":"document_setSvg","params":{"svg":"<svg xmlns=\\"http://www.w3.org/2000/svg\\" width=\\"8\\" height=\\"8\\"><rect width=\\"1\\" height=\\"1\\"/></svg>"}}\n')
        read_line(sock)
        sock.close()
        keys = Keys(display)
        idle = [keys.menu_ms() for _ in range(5)]
        print("idle: Alt+F answered in %.0f ms (worst of 5)" % max(idle), flush=True)

        def measure(label, request, check=None, replies=1):
            """Alt+F's worst time while the line is handled, and the memory
            it added (MiB, and times the line); `check` judges the reply.
            A request of several lines gets `replies` replies; the last is
            judged."""
            sock = connect(port)
            sock.sendall(b'{"jsonrpc":"2.0","id":0,"method":"app_ping"}\n')
            read_line(sock)
            reset_peak(editor.pid)
            before = memory_kib(editor.pid, "VmRSS")
            window_before = window_cpu_ms(editor.pid)
            done = threading.Event()
            started = time.monotonic()
            answer = {}

            def run():
                try:
                    sock.sendall(request + b"\n")
                    # Read in pieces joined once: growing one buffer would
                    # hold the probes' thread copying a long reply.
                    reader = LineReader(sock)
                    for _ in range(replies):
                        answer["line"] = reader.next()
                finally:
                    answer["at"] = time.monotonic()
                    done.set()
            worker = threading.Thread(target=run)
            worker.start()
            times = []
            while not done.is_set():
                times.append(keys.menu_ms())
                # A key every tenth of a second, as a busy hand gives them:
                # the bridge is served when the window has no input left.
                done.wait(PROBE_GAP)
            worker.join()
            added = (memory_kib(editor.pid, "VmHWM") - before) / 1024.0
            window_ms = window_cpu_ms(editor.pid) - window_before
            sock.close()
            reply = json.loads(answer["line"]) if answer.get("line") else {}
            outcome = reply.get("result", {}).get("message") or reply.get("error", {}).get("message", "no reply")
            if check is not None:
                outcome = "%s; reply of %d bytes %s" % (outcome, len(answer.get("line") or b""),
                                                        "as it should be" if check(answer.get("line")) else "WRONG")
            print("%s (%d bytes): answered after %.1f s (%s), Alt+F worst %.0f ms over %d presses, "
                  "memory added %.0f MiB (%.2f times the line), window thread's processor time %.0f ms"
                  % (label, len(request), answer["at"] - started, outcome[:60], max(times), len(times), added,
                     added * 1048576 / len(request), window_ms), flush=True)
            return max(times), added, added * 1048576 / len(request)

        worst_key = 0.0
        most_added = (0.0, 0.0)
        for label, request in lines():
            key, added, ratio = measure(label, request)
            worst_key = max(worst_key, key)
            if added > most_added[0]:
                most_added = (added, ratio)
        member_key = 0.0
        member_added = 0.0
        for label, request in member_lines():
            key, added, _ = measure(label, request)
            member_key = max(member_key, key)
            member_added = max(member_added, added)

        crowd = ""
        if clients:
            line = next(lines())[1] + b"\n"
            reset_peak(editor.pid)
            before = memory_kib(editor.pid, "VmRSS")
            answered = [0]
            lock = threading.Lock()

            def flood():
                sock = connect(port, timeout=600)
                sock.sendall(b'{"jsonrpc":"2.0","id":0,"method":"app_ping"}\n')
                read_line(sock)
                sock.sendall(line)
                if read_line(sock):
                    with lock:
                        answered[0] += 1
                sock.close()
            threads = [threading.Thread(target=flood) for _ in range(clients)]
            started = time.monotonic()
            for t in threads:
                t.start()
            key_times, ping_times = probe_while(threads, keys, port, "p")
            added = (memory_kib(editor.pid, "VmHWM") - before) / 1024.0
            print("%d clients x 64 MiB: all done after %.1f s, Alt+F worst %.0f ms, new client's app_ping worst "
                  "%.0f ms (%d of each), peak memory added %.0f MiB, %d of %d answered"
                  % (clients, time.monotonic() - started, max(key_times), max(ping_times), len(key_times), added,
                     answered[0], clients))
            crowd = ("; %d clients x 64 MiB: worst Alt+F %.0f ms, new client's app_ping worst %.0f ms, "
                     "peak memory added %.0f MiB, %d of %d answered"
                     % (clients, max(key_times), max(ping_times), added, answered[0], clients))
        answered, slowest = burst(port, 128)
        print("128 clients connecting at once with app_ping: %d answered, the slowest after %.0f ms"
              % (answered, slowest), flush=True)
        size, lone_rate, queued_rate = queued_replies(port, 200)
        print("document_getSvg replies of %d bytes: one at %.0f MB/s, 200 queued on one connection at %.0f MB/s "
              "(%.2f of one)" % (size, lone_rate, queued_rate, queued_rate / lone_rate), flush=True)

        bad_key = 0.0
        bad_added = (0.0, 0.0)
        wrong = 0
        bad = list(bad_lines())
        for label, request, echoes in bad:
            verdict = {}

            def judge(reply, request=request, echoes=echoes):
                verdict["ok"] = reply_fits(request, reply, echoes)
                return verdict["ok"]
            key, added, ratio = measure(label, request, judge)
            wrong += 0 if verdict.get("ok") else 1
            bad_key = max(bad_key, key)
            bad_added = (max(bad_added[0], added), max(bad_added[1], ratio))
        # Five clients at once, one line each.
        reset_peak(editor.pid)
        before = memory_kib(editor.pid, "VmRSS")
        replies = [None] * len(bad)

        def send_bad(index, request):
            sock = connect(port, timeout=600)
            sock.sendall(b'{"jsonrpc":"2.0","id":0,"method":"app_ping"}\n')
            read_line(sock)
            sock.sendall(request + b"\n")
            replies[index] = LineReader(sock).next()
            sock.close()
        # The replies are judged once the probes are done: reading a 64 MiB
        # reply as JSON would hold this program's other threads meanwhile.
        threads = [threading.Thread(target=send_bad, args=(index, request))
                   for index, (_, request, _) in enumerate(bad)]
        for t in threads:
            t.start()
        key_times, ping_times = probe_while(threads, keys, port, "b")
        for t in threads:
            t.join()
        added = (memory_kib(editor.pid, "VmHWM") - before) / 1024.0
        fits = [sum(1 for (_, request, echoes), reply in zip(bad, replies) if reply_fits(request, reply, echoes))]
        total = sum(len(request) for _, request, _ in bad)
        print("%d bad lines at once: Alt+F worst %.0f ms, new client's app_ping worst %.0f ms (%d of each), "
              "peak memory added %.0f MiB (%.2f times their lines), %d of %d replies as they should be"
              % (len(bad), max(key_times), max(ping_times), len(key_times), added, added * 1048576 / total,
                 fits[0], len(bad)), flush=True)
        wrong += len(bad) - fits[0]
        bad_key = max(bad_key, max(key_times))
        bad_added = (max(bad_added[0], added), max(bad_added[1], added * 1048576 / total))
        if wrong:
            print("bad lines: %d replies were not as they should be" % wrong, flush=True)

        tool_key = 0.0
        tool_added = (0.0, 0.0)
        icons = os.path.join(scratch.name, "icons")
        os.makedirs(icons)
        for label, request in tool_lines(icons):
            key, added, ratio = measure(label, request)
            tool_key = max(tool_key, key)
            # Times its line only where the line carries the work: the
            # sprite's line names files far larger than itself.
            tool_added = (max(tool_added[0], added),
                          max(tool_added[1], ratio if label.startswith("document_setSvg") else 0.0))
        large_key = (0.0, "none")
        for label, setup, request, replies, folder in large_work(icons):
            for line in setup:
                sock = connect(port, timeout=900)
                sock.sendall(line + b"\n")
                LineReader(sock).next()
                sock.close()
            if folder:
                if not explorer_listed(port, folder):
                    print("%s: the folder was never listed" % label, flush=True)
                    continue
                # The Editor in front again, with its File menu.
                sock = connect(port)
                sock.sendall(request_line("app_set_workspace", {"workspace": "editor"}) + b"\n")
                LineReader(sock).next()
                sock.close()
            key, _, _ = measure(label, request, replies=replies)
            if key > large_key[0]:
                large_key = (key, label)
        companion_ratio = companion_lines(program, port)

        print("five lines: worst Alt+F %.0f ms, most memory added %.0f MiB (%.2f times its line)%s; "
              "members: worst Alt+F %.0f ms, most memory added %.0f MiB; burst: %d of 128 answered, worst %.0f ms; "
              "bad lines: worst Alt+F %.0f ms, most memory added %.0f MiB (%.2f times its line); "
              "tools: worst Alt+F %.0f ms, most memory added %.0f MiB (%.2f times its line); "
              "companion: most memory added %.2f times its line; large work: worst Alt+F %.0f ms (%s)"
              % (worst_key, most_added[0], most_added[1], crowd, member_key, member_added, answered, slowest,
                 bad_key, bad_added[0], bad_added[1], tool_key, tool_added[0], tool_added[1], companion_ratio,
                 large_key[0], large_key[1]))
    finally:
        editor.kill()
        editor.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
