#!/usr/bin/env python3
"""Drives the headless bridge host from outside, as a client program would.

Usage: check_bridge.py PROGRAM GROUP, GROUP one of record, ports, lines,
hostile, builders, nesting, backlog, held, burst, deferred (PROGRAM the
headless host), or editor, editor-nesting, editor-backlog, editor-hostile,
editor-limits, editor-menu-keys, editor-sprite-job (PROGRAM the editor, run
under tests/gui-run.sh --window-manager). Only the standard library is used. Exit 0 on success, 1 on
a failed check, 77 when nothing of the group could run here.
"""

import json
import os
import re
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import time

FAILURES = []


def check(condition, what):
    """Notes a failed check; the condition, for the caller's own next step."""
    if not condition:
        FAILURES.append(what)
        print("FAIL:", what, flush=True)
    return condition


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def is_lower_hex32(text):
    return isinstance(text, str) and re.fullmatch(r"[0-9a-f]{32}", text) is not None


def is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def record_is_valid(record):
    """The reader's validity rules of a discovery record."""
    if not isinstance(record, dict):
        return False
    try:
        if not is_int(record["schemaVersion"]) or record["schemaVersion"] != 1:
            return False
        if record["protocol"] != "shapewright-mcp-bridge":
            return False
        if not is_int(record["pid"]) or not 1 <= record["pid"] <= 2**31 - 1:
            return False
        if not is_lower_hex32(record["instanceId"]):
            return False
        requested, actual = record["requestedPort"], record["actualPort"]
        if not is_int(requested) or not is_int(actual):
            return False
        if not 1 <= requested <= 65535 or not 0 <= actual <= 65535:
            return False
        state, version = record["state"], record["version"]
        if not isinstance(state, str) or not isinstance(version, str):
            return False
        if not 1 <= len(version.encode()) <= 64:
            return False
        if state == "listening-configured":
            if actual != requested:
                return False
        elif state == "listening-fallback":
            if actual == 0:
                return False
        elif state in ("not-started", "failed"):
            if actual != 0:
                return False
        else:
            return False
        error = record["bindError"]
        if error is None:
            return True
        if not isinstance(error, dict) or not is_int(error.get("code")):
            return False
        if not -(2**31) <= error["code"] <= 2**31 - 1 or error.get("stage") != "bind/listen":
            return False
        if error.get("source", "") not in ("winsock", "errno"):
            return False
        return isinstance(error.get("message"), str) and len(error["message"].encode()) <= 4096
    except KeyError:
        return False


class Host:
    """The host program with its own private runtime folder."""

    def __init__(self, program):
        self.folder = tempfile.TemporaryDirectory(prefix="sw-bridge-")
        self.runtime = os.path.join(self.folder.name, "runtime", "bridge")
        env = dict(os.environ, SHAPEWRIGHT_MCP_RUNTIME_DIR=self.runtime)
        self.process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True)

    def command(self, text):
        self.process.stdin.write(text + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the host ended before answering " + text)
        return json.loads(line)

    def close(self):
        try:
            self.command("quit")
        except (RuntimeError, BrokenPipeError):
            pass
        self.process.stdin.close()
        self.process.wait(timeout=30)
        self.folder.cleanup()

    def files(self, suffix):
        if not os.path.isdir(self.runtime):
            return []
        return sorted(name for name in os.listdir(self.runtime) if name.endswith(suffix))


class Client:
    def __init__(self, port, timeout=20):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        self.buffer = b""

    def send(self, data):
        self.sock.sendall(data)

    def request(self, method, id_value=1, params=None):
        message = {"jsonrpc": "2.0", "id": id_value, "method": method}
        if params is not None:
            message["params"] = params
        self.send(json.dumps(message).encode() + b"\n")

    def read_line(self):
        """One reply line (without LF); None when the connection ended first."""
        while b"\n" not in self.buffer:
            try:
                chunk = self.sock.recv(1 << 20)
            except ConnectionResetError:
                chunk = b""
            if not chunk:
                return None
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line

    def reply(self):
        line = self.read_line()
        return None if line is None else json.loads(line)

    def closed_unanswered(self):
        """True when the server ends the connection without a byte."""
        return self.read_line() is None and self.buffer == b""

    def close(self):
        self.sock.close()


def group_record(program):
    host = Host(program)
    try:
        port = free_port()
        started = host.command("start %d" % port)
        status = started["status"]
        check(started["ok"] and status["state"] == "listening-configured", "listening on the requested port")
        check(status["actualPort"] == port, "actualPort is the requested port")
        names = host.files(".json")
        check(len(names) == 1, "one record file")
        if names:
            name = names[0]
            check(re.fullmatch(r"bridge-%d-[0-9a-f]{32}\.json" % host.process.pid, name) is not None,
                  "record file name " + name)
            path = os.path.join(host.runtime, name)
            check(stat.S_IMODE(os.stat(path).st_mode) == 0o600, "record file mode 0600")
            check(stat.S_IMODE(os.stat(host.runtime).st_mode) == 0o700, "runtime folder mode 0700")
            with open(path, "rb") as f:
                content = f.read()
            check(len(content) <= 16384 and content.endswith(b"\n") and content.count(b"\n") == 1,
                  "record is one line within 16,384 bytes")
            record = json.loads(content)
            check(content[:-1] == json.dumps(record, sort_keys=True, separators=(",", ":"),
                                             ensure_ascii=False).encode(), "record keys sorted, compact")
            check(record["version"] == "2.30", "version 2.30")
            check(record_is_valid(record), "record passes the reader's rules")
            check(name == "bridge-%d-%s.json" % (record["pid"], record["instanceId"]), "named after its record")
            check(record == status, "the record is the status")
        client = Client(port)
        client.request("app_ping", "sw-mcp-bridge-probe")
        reply = client.reply()
        check(reply is not None and reply.get("id") == "sw-mcp-bridge-probe", "probe answered with its id")
        data = (reply or {}).get("result", {}).get("data", {})
        check(reply["result"].get("message") == "pong" and data.get("message") == "pong" and data.get("ok") is True,
              "pong")
        bridge = data.get("bridge")
        check(record_is_valid(bridge) and bridge["actualPort"] == port and
              bridge["state"] in ("listening-configured", "listening-fallback"), "probe's record valid for the port")
        client.close()
        first_instance = status["instanceId"]
        again = host.command("start %d" % free_port())
        check(again["status"]["instanceId"] != first_instance, "a second start draws a new instance id")
        check(len(host.files(".json")) == 1, "the previous start's record is removed")
        stopped = host.command("stop")
        check(stopped["status"]["state"] == "not-started" and host.files(".json") == [], "Stop removes the record")
        logs = host.files(".log")
        check(len(logs) == 2, "one log per start")
        for log in logs:
            path = os.path.join(host.runtime, log)
            check(stat.S_IMODE(os.stat(path).st_mode) == 0o600, "log mode 0600")
            with open(path, encoding="utf-8") as f:
                lines = f.read().splitlines()
            check(lines[0].startswith("MCP bridge starting on requested endpoint 127.0.0.1:"), "log starts")
            check(any(line.startswith("MCP bridge listening: {") for line in lines), "log listening line")
            check(lines[-1].startswith("MCP bridge stopped: {"), "log stop line")
    finally:
        host.close()


def group_ports(program):
    host = Host(program)
    held = socket.socket()
    try:
        held.bind(("127.0.0.1", 0))
        held.listen(1)
        port = held.getsockname()[1]
        started = host.command("start %d" % port)
        status = started["status"]
        check(started["ok"] and status["state"] == "listening-fallback", "held port falls back")
        check(status["fallbackAttempted"] is True and status["actualPort"] not in (0, port), "fallback port")
        check(len(status["bindAttempts"]) == 1, "one bind attempt recorded")
        attempt = status["bindAttempts"][0] if status["bindAttempts"] else {}
        check(attempt.get("source") == "errno" and attempt.get("attemptedPort") == port and
              attempt.get("stage") == "bind/listen", "attempt record " + json.dumps(attempt))
        check(attempt.get("code") == 98, "address in use: " + str(attempt.get("code")))
        check(status["bindError"] == attempt, "bindError is the attempt")
        check(record_is_valid(status), "fallback record valid")
        client = Client(status["actualPort"])
        client.request("app_ping")
        check((client.reply() or {}).get("result", {}).get("message") == "pong", "fallback port answers")
        client.close()

        for bad in (70000, 0):
            failed = host.command("start %d" % bad)
            status = failed["status"]
            check(not failed["ok"] and status["state"] == "failed", "port %d fails" % bad)
            check(status["startupError"] == "The requested MCP port is outside 1\u201365535.", "out-of-range text")
            check(failed["warning"] == status["startupError"], "the failure comes back as the out text")
            check(status.get("discoveryWarning") == "Invalid or foreign MCP runtime record.", "not published")
            check(host.files(".json") == [], "no record for an invalid port")

        failed = host.command("fail-start %d" % free_port())
        check(not failed["ok"] and failed["status"]["state"] == "failed" and
              failed["status"]["startupError"] == "Start failed by the test hook.", "hooked failure")
        names = host.files(".json")
        check(len(names) == 1, "a failed start publishes its record")
        if names:
            with open(os.path.join(host.runtime, names[0]), encoding="utf-8") as f:
                check(json.load(f)["state"] == "failed", "published record says failed")
        host.command("stop")
        check(host.files(".json") == [], "Stop removes the failed record")
    finally:
        held.close()
        host.close()


def group_lines(program):
    host = Host(program)
    try:
        port = host.command("start %d" % free_port())["status"]["actualPort"]
        client = Client(port)
        two = b"".join(json.dumps({"jsonrpc": "2.0", "id": i, "method": "app_ping"}).encode() + b"\n"
                       for i in (1, 2))
        client.send(two)
        check([(client.reply() or {}).get("id") for _ in range(2)] == [1, 2], "two requests, ordered replies")

        echo = json.dumps({"jsonrpc": "2.0", "id": 3, "method": "test_echoLine"}).encode()
        client.send(echo + b"\r\r\n")
        check(client.reply()["result"]["data"]["line"].encode() == echo + b"\r", "CR CR LF keeps one CR")
        client.send(echo + b"\r\n")
        check(client.reply()["result"]["data"]["line"].encode() == echo, "CR LF drops the CR")

        client.send(b"\n\r\n\n")
        client.request("app_ping", 4)
        check(client.reply()["id"] == 4, "empty lines get nothing")

        half = json.dumps({"jsonrpc": "2.0", "id": 5, "method": "app_ping"}).encode()
        client.send(half[:10])
        client.send(half[10:] + b"\n" + half[:5])
        check(client.reply()["id"] == 5, "a split request is answered once complete")
        client.send(half[5:].replace(b'"id": 5', b'"id": 6') + b"\n")
        check(client.reply()["id"] == 6, "bytes after the last LF wait for the next read")

        size = 20 * 1024 * 1024
        client.request("test_bigReply", 7, {"bytes": size})
        client.request("app_ping", 8)
        big = client.reply()
        check(big is not None and big["id"] == 7 and len(big["result"]["data"]["blob"]) == size,
              "a 20 MiB reply arrives whole")
        check(client.reply()["id"] == 8, "the next reply follows it")

        client.send(b"not json\n")
        reply = client.reply()
        check(reply is not None and reply["error"]["code"] == -32700, "a later bad line is answered")

        # A long id comes back byte for byte, escapes as written; replies
        # around it keep their order.
        long_id = b'"' + b"i" * (24 * 1024 * 1024) + b'\\u00e9\\""'
        client.send(b'{"jsonrpc":"2.0","id":' + long_id + b',"method":"app_ping"}\n')
        client.request("app_ping", 9)
        line = client.read_line()
        check(line is not None and long_id in line and json.loads(line)["result"]["message"] == "pong",
              "a 24 MiB string id is echoed exactly")
        check(client.reply()["id"] == 9, "the reply after the long id follows it")

        # Lines that fail late in a long token get a reply of their own size
        # (the editor's names the fault and where, the stand-in says only
        # that the line does not parse).
        filler = b"a" * (8 * 1024 * 1024)
        bad = [
            (b'{"jsonrpc":"2.0","id":' + b"9" * (8 * 1024 * 1024) + b',"method":"app_ping"}', b"number out of range"),
            (b'{"jsonrpc":"2.0","id":1,"method":"app_ping","params":{"s":"' + filler + b'\t"}}',
             b"control character"),
            (b'{"jsonrpc":"2.0","id":1,"method":"app_ping","params":{"s":"' + filler + b'\xff"}}',
             b"ill-formed UTF-8"),
        ]
        for line, says in bad:
            client.send(line + b"\n")
            answer = client.read_line()
            check(answer is not None and len(answer) < 1024 and json.loads(answer)["error"]["code"] == -32700,
                  "a bad %d-byte line (%s) gets a short reply" % (len(line), says.decode()))
        client.close()
    finally:
        host.close()


def run_as_other_user(port):
    """Exit status of a client run as uid 65534: 0 when it was closed unanswered."""
    script = ("import socket,sys\n"
              "s=socket.create_connection(('127.0.0.1',%d),timeout=20)\n"
              "s.sendall(b'{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"app_ping\"}\\n')\n"
              "try:\n data=s.recv(100)\nexcept ConnectionResetError:\n data=b''\n"
              "sys.exit(0 if data==b'' else 3)\n" % port)
    return subprocess.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", sys.executable, "-c", script],
                          timeout=30).returncode


def group_hostile(program):
    host = Host(program)
    try:
        port = host.command("start %d" % free_port())["status"]["actualPort"]
        if os.geteuid() == 0:
            check(run_as_other_user(port) == 0, "another user's client is closed unanswered")
        else:
            print("another user's client: not checked (the suite does not run as root)")

        browser = Client(port)
        browser.send(b"POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 40\r\n\r\n"
                     b'{"jsonrpc":"2.0","id":1,"method":"app_ping"}\n')
        check(browser.closed_unanswered(), "an HTTP first line is closed unanswered")
        browser.close()
        array_first = Client(port)
        array_first.send(b'[{"jsonrpc":"2.0","id":1,"method":"app_ping"}]\n')
        check(array_first.closed_unanswered(), "a first line that is not an object is closed unanswered")
        array_first.close()

        endless = Client(port, timeout=40)
        sender = threading.Thread(target=lambda: _send_quietly(endless.sock, b"x" * (65 * 1024 * 1024)))
        sender.start()
        reply = endless.reply()
        check(reply is not None and reply["error"] == {"code": -32600,
                                                       "message": "Request line exceeds the 64 MiB limit."},
              "a 65 MiB line is refused: " + str(reply)[:200])
        check(endless.read_line() is None, "and the connection closes")
        sender.join()
        endless.close()

        # The refused connections above leave once the server has seen them go.
        check(wait_for_clients(host, 0), "closed connections are released")
        clients = [Client(port) for _ in range(100)]
        for i, c in enumerate(clients):
            c.request("app_ping", i)
        answered = sum(1 for i, c in enumerate(clients) if (c.reply() or {}).get("id") == i)
        check(answered == 100, "100 concurrent clients answered (%d)" % answered)
        more = [Client(port) for _ in range(28)]
        for i, c in enumerate(more):
            c.request("app_ping", i)
            check((c.reply() or {}).get("id") == i, "client %d of 128 answered" % (101 + i))
        extra = Client(port)
        extra.send(b'{"jsonrpc":"2.0","id":1,"method":"app_ping"}\n')
        check(extra.closed_unanswered(), "a 129th client is closed")
        extra.close()
        stats = host.command("stats")
        check(stats["clients"] == 128, "128 clients registered (%d)" % stats["clients"])
        # The loop kept turning: its timer was never held for long.
        check(stats["longestTurnMs"] < 1000, "the event loop kept turning (%.1f ms)" % stats["longestTurnMs"])
        for c in clients + more:
            c.close()
    finally:
        host.close()


def group_backlog(program):
    """A client that asks for more than the unread-reply limit and does not
    read is neither closed nor allowed to hold the others: it is left
    unread until it reads, and then gets every reply in order."""
    host = Host(program)
    try:
        port = host.command("start %d" % free_port())["status"]["actualPort"]
        size = 20 * 1024 * 1024
        count = 10  # 200 MiB of replies, past the 128 MiB limit
        greedy = Client(port, timeout=60)
        greedy.send(b"".join(json.dumps({"jsonrpc": "2.0", "id": i, "method": "test_bigReply",
                                         "params": {"bytes": size}}).encode() + b"\n" for i in range(count)))
        other = Client(port)
        for i in range(3):
            other.request("app_ping", i)
            check((other.reply() or {}).get("id") == i, "another client is answered meanwhile (%d)" % i)
        check(host.command("stats")["clients"] == 2, "the greedy client stays connected")
        ids = []
        for _ in range(count):
            line = greedy.read_line()
            if line is None:
                break
            ids.append(json.loads(line)["id"])
        check(ids == list(range(count)), "once it reads, every reply comes in order: %s" % ids)
        greedy.close()
        other.close()
    finally:
        host.close()


def listen_backlog(port):
    """The backlog of the socket listening on 127.0.0.1:port, as ss shows it
    (the Send-Q column of a listening socket), or None."""
    out = subprocess.run(["ss", "-Hltn", "src", "127.0.0.1:%d" % port], capture_output=True, text=True,
                         timeout=30).stdout.split()
    return int(out[2]) if len(out) >= 3 and out[2].isdigit() else None


def group_burst(program):
    """128 clients connecting at once are all taken and answered: the
    listener waits with the system's backlog, not the toolkit's five."""
    host = Host(program)
    try:
        port = host.command("start %d" % free_port())["status"]["actualPort"]
        with open("/proc/sys/net/core/somaxconn", encoding="ascii") as f:
            most = int(f.read())
        check(listen_backlog(port) == most, "the listener's backlog is the system's %d: %r" % (most, listen_backlog(port)))
        count = 128
        start = threading.Barrier(count)
        answered = []

        def one(index):
            start.wait()
            try:
                client = Client(port, timeout=50)
                client.request("app_ping", index)
                reply = client.reply() or {}
                client.close()
            except OSError:
                return
            if reply.get("id") == index and "result" in reply:
                answered.append(index)

        threads = [threading.Thread(target=one, args=(i,)) for i in range(count)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        check(sorted(answered) == list(range(count)), "%d of %d clients answered" % (len(answered), count))
    finally:
        host.close()


def group_held(program):
    """Six clients send a 48 MiB line each at once (288 MiB in all): every
    line is answered, the request bytes the server holds never pass 256 MiB,
    and a new client's app_ping is answered while the long lines are
    served."""
    host = Host(program)
    try:
        port = free_port()
        check(host.command("start %d" % port)["ok"], "the server starts")
        head, tail = b'{"jsonrpc":"2.0","id":1,"method":"app_ping","params":{"a":[', b"]}}"
        line = head + b"0," * ((48 * 1024 * 1024 - len(head) - len(tail) - 1) // 2) + b"0" + tail + b"\n"
        answered = []
        def flood():
            c = Client(port, timeout=120)
            c.request("app_ping", "first")
            if (c.reply() or {}).get("id") == "first":
                c.send(line)
                answered.append((c.reply() or {}).get("result", {}).get("message"))
            c.close()
        threads = [threading.Thread(target=flood) for _ in range(6)]
        started = time.monotonic()
        for t in threads:
            t.start()
        check(wait_until(lambda: host.command("stats")["peakHeldBytes"] > 96 * 1024 * 1024, 60),
              "the long lines are being read")
        other = Client(port)
        other.request("app_ping", "beside")
        check((other.reply() or {}).get("id") == "beside" and len(answered) < 6,
              "a new client is answered while the long lines are served (%d of 6 done)" % len(answered))
        other.close()
        for t in threads:
            t.join(timeout=120)
        check(answered == ["pong"] * 6, "every long line is answered: %s" % answered)
        print("six 48 MiB lines answered in %.1f s" % (time.monotonic() - started))
        stats = host.command("stats")
        check(stats["peakHeldBytes"] <= 256 * 1024 * 1024 and stats["heldBytes"] == 0,
              "at most 256 MiB of requests held at once (%d bytes at the peak)" % stats["peakHeldBytes"])
    finally:
        host.close()


def group_deferred(program):
    """A handler that answers later (its work off the main thread, held at a
    gate): other clients are answered meanwhile, its own client's next line
    waits and is answered after it, the reply of a client that left is
    dropped, and a stop while the work runs waits for it and answers
    nothing."""
    host = Host(program)
    try:
        port = free_port()
        check(host.command("start %d" % port)["ok"], "the server starts")
        waiting = lambda count: wait_until(lambda: host.command("stats")["gateWaiters"] == count, 20)
        gated = {"jsonrpc": "2.0", "method": "test_gated"}
        maker = Client(port)
        maker.send(json.dumps(dict(gated, id="gated")).encode() + b"\n" +
                   json.dumps({"jsonrpc": "2.0", "id": "after", "method": "app_ping"}).encode() + b"\n")
        check(waiting(1), "the work runs")
        other = Client(port)
        other.request("app_ping", "beside")
        check((other.reply() or {}).get("id") == "beside", "another client is answered while the work runs")
        check(not has_bytes_waiting(maker.sock), "nothing is answered to the waiting client before its work ends")
        leaving = Client(port)
        leaving.request("test_gated", "left")
        check(waiting(2), "a second work runs")
        leaving.close()

        check(host.command("open-gate")["ok"], "the gate opens")
        check([(maker.reply() or {}).get("id") for _ in range(2)] == ["gated", "after"],
              "the client's replies come in the order of its lines")
        check(wait_until(lambda: host.command("stats")["offThread"] == 0, 20), "every work is collected")
        check(wait_until(lambda: host.command("stats")["clients"] == 2, 20),
              "the client that left is gone, its reply dropped")
        other.request("app_ping", "later")
        check((other.reply() or {}).get("id") == "later", "the others are still answered")

        host.command("close-gate")
        maker.request("test_gated", "stopped")
        check(waiting(1), "a work runs at the stop")
        check(host.command("stop")["status"]["state"] == "not-started", "the server stops while a work runs")
        check(maker.read_line() is None, "the reply of a work cut short by the stop is dropped")
        stats = host.command("stats")
        check(stats["offThread"] == 0 and stats["clients"] == 0, "nothing is left after the stop: %s" % stats)
        maker.close()
        other.close()
    finally:
        host.close()


def wait_for_clients(host, count, seconds=20):
    """Asks the host until it holds `count` clients or the deadline passes."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if host.command("stats")["clients"] == count:
            return True
    return False


def _send_quietly(sock, data):
    try:
        sock.sendall(data)
    except OSError:
        pass


def group_builders(program):
    host = Host(program)
    try:
        port = host.command("start %d" % free_port())["status"]["actualPort"]
        client = Client(port)
        cases = [
            ("APP_PING", -32601, "Unknown method."),
            ("no_such_tool", -32601, "Unknown method."),
            ("document_getInfo", -32000, "This tool is not available in this build."),
            ("explorer.batch.auto_gradient", -32000, "This tool is not available in this build."),
        ]
        for i, (method, code, message) in enumerate(cases):
            client.request(method, i)
            reply = client.reply()
            check(reply["id"] == i and reply["error"] == {"code": code, "message": message}, method + ": " +
                  json.dumps(reply))
        client.request("app.ping", "dotted")
        check(client.reply()["result"]["message"] == "pong", "app.ping reaches app_ping")
        client.send(b'{"jsonrpc":"2.0","method":"app_ping"}\n')
        check(client.reply()["id"] is None, "a request without id is answered with id null")
        client.send(b'{"jsonrpc":"2.0","id":7,"method":"app_ping"}\n')
        line = client.read_line()
        check(line.startswith(b'{"id":7,"jsonrpc":"2.0","result":'), "keys sorted on the wire")
        client.close()
    finally:
        host.close()


NESTING_LIMIT = 1024
NESTING_MESSAGE = "Request nesting exceeds the limit of %d levels." % NESTING_LIMIT


def nested(kind, depth):
    """A JSON text of `depth` nested arrays, objects or both by turns, written
    compactly as the server writes it back."""
    # Made by repeating whole runs: a loop over ten million levels took the
    # test more than a minute on a busy machine.
    if kind == "array":
        return "[" * depth + "0" + "]" * depth
    if kind == "object":
        return '{"a":' * depth + "0" + "}" * depth
    # Mixed: an array at every even level, an object at every odd one.
    pairs, odd = divmod(depth, 2)
    return '[{"a":' * pairs + "[" * odd + "0" + "]" * odd + "}]" * pairs


def nesting_cases():
    """(label, line, expected) for the table: expected is "answered" (an
    answer other than the nesting refusal, with the line's id), "deep" (the
    refusal), "id-refused" (-32600 without an id for an array or object id)
    or "not-object" (-32600 for a line that is no object). Depths
    count the whole line's nesting."""
    cases = []
    for depth in (NESTING_LIMIT, NESTING_LIMIT + 1, 100000, 10000000):
        expected = "answered" if depth <= NESTING_LIMIT else "deep"
        for kind in ("array", "object", "mixed"):
            inner = nested(kind, depth - 1)
            cases.append(("params %s %d" % (kind, depth), 9, expected,
                          '{"jsonrpc":"2.0","id":9,"method":"app_ping","params":' + inner + "}"))
            # An id is a string, a number or null: a nested one is refused
            # whole, unbuilt, as an invalid request without an id.
            cases.append(("id %s %d" % (kind, depth), inner, "id-refused" if expected == "answered" else expected,
                          '{"jsonrpc":"2.0","id":' + inner + ',"method":"app_ping"}'))
            cases.append(("line %s %d" % (kind, depth), None, "not-object" if expected == "answered" else "deep",
                          nested(kind, depth)))
    cases.append(("brackets inside a string", 10, "answered",
                  '{"jsonrpc":"2.0","id":10,"method":"app_ping","params":{"s":"' + "[{" * 100000 + '"}}'))
    cases.append(("unclosed deep line", None, "parse", "[" * 100000))
    return cases


def check_nesting_table(port):
    """Every case on one connection, each followed by a working app_ping."""
    client = Client(port, timeout=60)
    client.request("app_ping", 0, {})
    check((client.reply() or {}).get("id") == 0, "first ping")
    for label, id_value, expected, line in nesting_cases():
        client.send(line.encode() + b"\n")
        raw = client.read_line()
        if raw is None:
            check(False, label + ": the connection ended")
            return
        if expected == "answered" and isinstance(id_value, str):
            # The nested id comes back as sent; Python's own reader could not
            # hold it, so the bytes are compared.
            check(raw.startswith(b'{"id":' + id_value.encode() + b',"jsonrpc":"2.0",') and
                  NESTING_MESSAGE.encode() not in raw, label + ": " + raw[:120].decode(errors="replace"))
        else:
            reply = json.loads(raw)
            error = reply.get("error") or {}
            if expected == "answered":
                check(reply.get("id") == id_value and error.get("message") != NESTING_MESSAGE,
                      label + ": " + raw[:200].decode())
            elif expected == "deep":
                want_id = id_value if isinstance(id_value, int) else None
                check(reply.get("id") == want_id and error == {"code": -32600, "message": NESTING_MESSAGE},
                      label + ": " + raw[:200].decode())
            elif expected == "id-refused":
                check(reply.get("id") is None and error.get("code") == -32600 and
                      error.get("message") in ("Invalid request object.", "Invalid request."),
                      label + ": " + raw[:200].decode())
            elif expected == "not-object":
                # "Invalid request object." for an array, "Missing method."
                # for an object of objects.
                check(reply.get("id") is None and error.get("code") == -32600 and
                      error.get("message") != NESTING_MESSAGE, label + ": " + raw[:200].decode())
            else:
                check(reply.get("id") is None and error.get("code") == -32700, label + ": " + raw[:200].decode())
        client.request("app_ping", "after")
        reply = client.reply() or {}
        check(reply.get("id") == "after" and "result" in reply, label + ": the next app_ping is answered")
    client.close()


def group_nesting(program):
    host = Host(program)
    try:
        port = host.command("start %d" % free_port())["status"]["actualPort"]
        check_nesting_table(port)
        # A first line past the bound that is an object still admits its
        # connection; one that is no object closes it.
        first = Client(port)
        first.send(('{"jsonrpc":"2.0","id":1,"method":"app_ping","params":' + nested("array", 5000) + "}\n").encode())
        check((first.reply() or {}).get("error", {}).get("message") == NESTING_MESSAGE, "deep first line refused")
        first.request("app_ping", 2)
        check((first.reply() or {}).get("id") == 2, "and the connection goes on")
        first.close()
        deep_array = Client(port)
        deep_array.send(nested("array", 5000).encode() + b"\n")
        check(deep_array.closed_unanswered(), "a deep first line that is no object is closed unanswered")
        deep_array.close()
    finally:
        host.close()


def wait_until(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)  # a poll interval, not a wait for an outcome
    return False


def group_editor(program):
    """The editor itself (run under tests/gui-run.sh --window-manager)."""
    if not os.environ.get("DISPLAY"):
        print("no display")
        sys.exit(77)
    folder = tempfile.TemporaryDirectory(prefix="sw-editor-bridge-")
    runtime = os.path.join(folder.name, "bridge")
    port = free_port()
    env = dict(os.environ, SHAPEWRIGHT_MCP_RUNTIME_DIR=runtime, SHAPEWRIGHT_MCP_PORT=str(port))
    editor = subprocess.Popen([program], env=env)
    try:
        records = lambda: [n for n in (os.listdir(runtime) if os.path.isdir(runtime) else []) if n.endswith(".json")]
        check(wait_until(lambda: len(records()) == 1, 40), "the editor publishes its record")
        if not records():
            return
        name = records()[0]
        check(name.startswith("bridge-%d-" % editor.pid), "record named after the editor's pid")
        with open(os.path.join(runtime, name), encoding="utf-8") as f:
            record = json.load(f)
        check(record_is_valid(record) and record["state"] == "listening-configured" and
              record["actualPort"] == port, "listening-configured on the requested port")
        client = Client(port)
        client.request("app_ping", "sw-mcp-bridge-probe")
        reply = client.reply() or {}
        data = reply.get("result", {}).get("data", {})
        check(data.get("message") == "pong" and data.get("bridge") == record, "the editor answers the probe")
        clients = [Client(port) for _ in range(100)]
        for i, c in enumerate(clients):
            c.request("app_ping", i)
        check(all((c.reply() or {}).get("id") == i for i, c in enumerate(clients)), "100 clients answered")
        for c in clients:
            c.close()
        client.close()
        # Close the window, as a user does: the record goes at exit.
        windows = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(editor.pid),
                                  "--name", "Shapewright"], capture_output=True, text=True, timeout=30).stdout.split()
        if windows:
            subprocess.run(["xdotool", "windowactivate", "--sync", windows[0]], timeout=30)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+F4"], timeout=30)
        editor.wait(timeout=40)
        check(records() == [], "the record is removed at exit")
    finally:
        if editor.poll() is None:
            editor.kill()
            editor.wait()
        folder.cleanup()


def plant_stale_record(runtime):
    """A well-formed record of a process that has ended; its file name."""
    ended = subprocess.Popen(["true"])
    ended.wait()
    record = {"schemaVersion": 1, "protocol": "shapewright-mcp-bridge", "pid": ended.pid,
              "instanceId": "0123456789abcdef0123456789abcdef", "requestedPort": 1, "actualPort": 1,
              "state": "listening-configured", "version": "2.30", "bindError": None}
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    os.chmod(runtime, 0o700)
    name = "bridge-%d-%s.json" % (record["pid"], record["instanceId"])
    path = os.path.join(runtime, name)
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write(json.dumps(record, sort_keys=True, separators=(",", ":")) + "\n")
    return name


def group_editor_nesting(program):
    """The nesting table against the editor's own bridge, then SIGTERM: the
    editor ends as on a normal exit, its record gone and its log closed. A
    record left by an editor that was killed is cleared when this one
    starts."""
    if not os.environ.get("DISPLAY"):
        print("no display")
        sys.exit(77)
    folder = tempfile.TemporaryDirectory(prefix="sw-editor-nesting-")
    runtime = os.path.join(folder.name, "bridge")
    stale = plant_stale_record(runtime)
    port = free_port()
    env = dict(os.environ, SHAPEWRIGHT_MCP_RUNTIME_DIR=runtime, SHAPEWRIGHT_MCP_PORT=str(port))
    editor = subprocess.Popen([program], env=env)
    try:
        own = lambda: [n for n in os.listdir(runtime) if n.startswith("bridge-%d-" % editor.pid) and n.endswith(".json")]
        check(wait_until(lambda: len(own()) == 1, 40), "the editor publishes its record")
        check(stale not in os.listdir(runtime), "the record of an ended editor is cleared")
        check_nesting_table(port)
        check(editor.poll() is None, "the editor is alive after the table")
        log = own()[0][:-5] + ".log" if own() else None
        editor.send_signal(signal.SIGTERM)
        code = editor.wait(timeout=40)
        check(code == 0, "SIGTERM ends the editor normally (%s)" % code)
        check(own() == [], "SIGTERM removes the record")
        if log:
            with open(os.path.join(runtime, log), encoding="utf-8") as f:
                lines = f.read().splitlines()
            check(bool(lines) and lines[-1].startswith("MCP bridge stopped: {"), "the log ends as on a normal exit")
    finally:
        if editor.poll() is None:
            editor.kill()
            editor.wait()
        folder.cleanup()


def visible_popup_menus():
    """The ids of the mapped popup menus on the display."""
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", ""],
                         capture_output=True, text=True, timeout=30).stdout.split()
    menus = set()
    for window in ids:
        kind = subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"], capture_output=True, text=True,
                              timeout=30).stdout
        if "_NET_WM_WINDOW_TYPE_POPUP_MENU" in kind:
            menus.add(window)
    return menus


def shown_editor_windows(editor, runtime):
    """Waits until the editor has published its bridge record and shows its
    window: the window ids (empty, with the failure checked, when none)."""
    records = lambda: [n for n in (os.listdir(runtime) if os.path.isdir(runtime) else []) if n.endswith(".json")]
    check(wait_until(lambda: len(records()) == 1, 40), "the editor publishes its record")
    windows = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(editor.pid),
                              "--name", "Shapewright"], capture_output=True, text=True, timeout=30).stdout.split()
    check(bool(windows), "the window shows")
    return windows


def group_editor_backlog(program):
    """One client sends 200 large preview renders in one write: while they
    are still being served, Alt+F opens the File menu and a second client's
    app_ping is answered."""
    if not os.environ.get("DISPLAY"):
        print("no display")
        sys.exit(77)
    folder = tempfile.TemporaryDirectory(prefix="sw-editor-backlog-")
    runtime = os.path.join(folder.name, "bridge")
    port = free_port()
    env = dict(os.environ, SHAPEWRIGHT_MCP_RUNTIME_DIR=runtime, SHAPEWRIGHT_MCP_PORT=str(port))
    editor = subprocess.Popen([program], env=env)
    try:
        windows = shown_editor_windows(editor, runtime)
        if not windows:
            return
        subprocess.run(["xdotool", "windowactivate", "--sync", windows[0]], timeout=30)
        render = {"jsonrpc": "2.0", "method": "render_previewPng", "params": {"sizePx": 1024}}
        flood = Client(port, timeout=120)
        flood.send(json.dumps(dict(render, id=0)).encode() + b"\n")
        first = flood.reply() or {}
        check("result" in first, "a 1024 px render is answered: " + json.dumps(first)[:200])
        baseline = visible_popup_menus()
        second = Client(port)
        second.request("app_ping", "warm")
        check((second.reply() or {}).get("id") == "warm", "the second client is answered")

        count = [0]
        def read_all():
            while count[0] < 200 and flood.read_line() is not None:
                count[0] += 1
        flood.send(b"".join(json.dumps(dict(render, id=i)).encode() + b"\n" for i in range(1, 201)))
        reader = threading.Thread(target=read_all)
        reader.start()
        check(wait_until(lambda: count[0] >= 1, 60), "the renders are being served")
        for round_number in range(3):
            started = time.monotonic()
            subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+f"], timeout=30)
            opened = wait_until(lambda: bool(visible_popup_menus() - baseline), 30)
            served = count[0]
            print("Alt+F round %d: menu after %.0f ms, %d of 200 renders answered" %
                  (round_number, (time.monotonic() - started) * 1000, served))
            check(opened and served < 200, "the File menu opens while the renders are served (%d of 200)" % served)
            if round_number == 0 and os.environ.get("SW_GUI_SHOTS"):
                subprocess.run(["import", "-window", "root",
                                os.path.join(os.environ["SW_GUI_SHOTS"], "file-menu-during-renders.png")],
                               timeout=30, check=False)
            subprocess.run(["xdotool", "key", "Escape"], timeout=30)
            check(wait_until(lambda: not (visible_popup_menus() - baseline), 30), "the menu closes")
            started = time.monotonic()
            second.request("app_ping", round_number)
            reply = second.reply() or {}
            served = count[0]
            print("app_ping round %d: %.1f ms, %d of 200 renders answered" %
                  (round_number, (time.monotonic() - started) * 1000, served))
            check(reply.get("id") == round_number and served < 200,
                  "a second client is answered while the renders are served (%d of 200)" % served)
        reader.join(timeout=120)
        check(count[0] == 200, "every render is answered (%d)" % count[0])
        flood.close()
        second.close()
    finally:
        if editor.poll() is None:
            editor.kill()
            editor.wait()
        folder.cleanup()


def hostile_lines():
    """Lines of every bad kind a client may send; each still gets a reply."""
    lines = [line.encode() for label, _, _, line in nesting_cases() if "10000000" not in label]
    lines += [
        b'{"jsonrpc":"2.0","id":1,"method":"app_ping","params":{"s":"\xff\xfe\xc3"}}',
        b'{"jsonrpc":"2.0","id":\xff,"method":"app_ping"}',
        b'{"jsonrpc":"2.0","id":NaN,"method":"app_ping"}',
        b'{"jsonrpc":"2.0","id":1e400,"method":"app_ping"}',
        b'{"jsonrpc":"2.0","id":123456789012345678901234567890,"method":"app_ping"}',
        b'{"jsonrpc":"2.0","id":-9223372036854775809,"method":"app_ping"}',
        b'{"jsonrpc":"1.0","id":2,"method":"app_ping"}',
        b'{"id":3,"method":"app_ping"}',
        b'{"jsonrpc":"2.0","id":4,"method":7}',
        b'{"jsonrpc":"2.0","id":5,"method":"document_setSvg","params":{"svg":"<svg"}}',
        b'{"jsonrpc":"2.0","id":6,"method":"app_ping","params":{"a":1,"a":2}}',
        b"\x00\x01\x02",
        b"{" * 70000,
    ]
    return lines


def group_editor_hostile(program):
    """An editor with an unsaved edit takes hostile lines from 20 clients at
    once: it stays alive, the edit stays, every line gets one reply, and
    Alt+F opens the File menu afterwards."""
    if not os.environ.get("DISPLAY"):
        print("no display")
        sys.exit(77)
    folder = tempfile.TemporaryDirectory(prefix="sw-editor-hostile-")
    runtime = os.path.join(folder.name, "bridge")
    port = free_port()
    env = dict(os.environ, SHAPEWRIGHT_MCP_RUNTIME_DIR=runtime, SHAPEWRIGHT_MCP_PORT=str(port))
    editor = subprocess.Popen([program], env=env)
    try:
        records = lambda: [n for n in (os.listdir(runtime) if os.path.isdir(runtime) else []) if n.endswith(".json")]
        check(wait_until(lambda: len(records()) == 1, 40), "the editor publishes its record")
        setup = Client(port, timeout=60)
        setup.request("document_setSvg", 1, {"svg": '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32">'
                                                 '<g id="g"/></svg>'})
        check("result" in (setup.reply() or {}), "the document takes a source")
        setup.request("create_rect", 2, {"parent": {"id": "g"}, "rect": {"x": 1, "y": 2, "width": 5, "height": 6}})
        check("result" in (setup.reply() or {}), "an unsaved rectangle is drawn")

        lines = hostile_lines()
        results = {}
        def client_run(number):
            c = Client(port, timeout=120)
            answered = 0
            c.request("app_ping", "first")
            answered += c.reply() is not None
            # One client also sends a line one byte short of the limit.
            head, tail = b'{"jsonrpc":"2.0","id":7,"method":"app_ping","params":{"s":"', b'"}}'
            longest = head + b"x" * (64 * 1024 * 1024 - 1 - len(head) - len(tail)) + tail
            mine = lines + ([longest] if number == 0 else [])
            for line in mine:
                c.send(line + b"\n")
                answered += c.read_line() is not None
                c.request("app_ping", "after")
                answered += (c.reply() or {}).get("id") == "after"
            results[number] = (answered, 1 + 2 * len(mine))
            c.close()
        threads = [threading.Thread(target=client_run, args=(i,)) for i in range(20)]
        for t in threads:
            t.start()
        for t in threads:
            t.join(timeout=120)
        check(editor.poll() is None, "the editor is alive")
        check(len(results) == 20 and all(got == want for got, want in results.values()),
              "every line got one reply: %s" % sorted(results.items())[:5])
        setup.request("document_getSvg", 3)
        svg = json.dumps(setup.reply() or {})
        check("<rect" in svg, "the unsaved edit is still there")
        windows = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(editor.pid),
                                  "--name", "Shapewright"], capture_output=True, text=True, timeout=30).stdout.split()
        if windows:
            baseline = visible_popup_menus()
            subprocess.run(["xdotool", "windowactivate", "--sync", windows[0]], timeout=30)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+f"], timeout=30)
            check(wait_until(lambda: bool(visible_popup_menus() - baseline), 30), "Alt+F opens the File menu")
        setup.close()
    finally:
        if editor.poll() is None:
            editor.kill()
            editor.wait()
        folder.cleanup()


def many_members(count):
    """'"k0":0,"k1":0,...' built in slices, without a list of every member."""
    text = bytearray()
    for start in range(0, count, 100000):
        text += b",".join(b'"k%d":0' % i for i in range(start, min(start + 100000, count))) + b","
    return bytes(text[:-1])


def limit_lines(missing_digit):
    """The lines within the size limits that cost the most to read, one at a
    time: label, bytes."""
    head = b'{"id":1,"jsonrpc":"2.0","method":"app_ping","params":'
    yield "shallow 64 MiB array", head + b'{"a":[' + b"0," * 33499999 + b"0]}}"
    yield "5 million members", head + b"{" + many_members(5000000) + b"}}"
    digit = str(missing_digit).encode()
    yield "10 million ordinals", (b'{"id":1,"jsonrpc":"2.0","method":"selection_set","params":{"ordinals":[' +
                                  (digit + b",") * 9999999 + digit + b"]}}")
    yield "60 MB deep nesting", head + b'{"a":' * 10000000 + b"0" + b"}" * 10000000 + b"}"
    yield "app_ping padded to 64 MiB - 1", (b'{"id":1,"jsonrpc":"2.0","method":"app_ping"' +
                                            b" " * (64 * 1024 * 1024 - 1 - 44) + b"}")
    # The request's own members, as large.
    size = 64 * 1024 * 1024 - 1
    head, tail = b'{"id":[', b'],"jsonrpc":"2.0","method":"app_ping"}'
    yield "64 MiB id array", head + b"0," * ((size - len(head) - len(tail) - 1) // 2) + b"0" + tail
    head, tail = b'{"id":1,"jsonrpc":"', b'","method":"app_ping"}'
    yield "64 MiB jsonrpc", head + b"j" * (size - len(head) - len(tail)) + tail
    head, tail = b'{"id":1,"jsonrpc":"2.0","method":"', b'"}'
    yield "64 MiB method", head + b"m" * (size - len(head) - len(tail)) + tail


def memory_kib(pid, field):
    with open("/proc/%d/status" % pid, encoding="utf-8") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def has_bytes_waiting(sock):
    sock.setblocking(False)
    try:
        return sock.recv(1, socket.MSG_PEEK) != b""
    except BlockingIOError:
        return False
    finally:
        sock.setblocking(True)


def group_editor_limits(program):
    """The costliest lines within the size limits, each held by the test's
    gate once the editor has read it: the File menu opens and closes on a
    real Alt+F, and a new client is answered, while the line is in the
    bridge's hands and its reply has not come; then the line is answered,
    and the editor's resident memory grew by less than four times the
    line's bytes while it was handled. A client that half-closes after its
    line is answered, and an id past 64 bits comes back as written."""
    if not os.environ.get("DISPLAY"):
        print("no display")
        sys.exit(77)
    folder = tempfile.TemporaryDirectory(prefix="sw-editor-limits-")
    runtime = os.path.join(folder.name, "bridge")
    gate = os.path.join(folder.name, "gate")
    os.mkfifo(gate)
    # Opened for both ends, so neither side waits for the other to open it.
    gate_fd = os.open(gate, os.O_RDWR)
    port = free_port()
    env = dict(os.environ, SHAPEWRIGHT_MCP_RUNTIME_DIR=runtime, SHAPEWRIGHT_MCP_PORT=str(port),
               SHAPEWRIGHT_MCP_TEST_READ_GATE=gate)
    editor = subprocess.Popen([program], env=env)
    try:
        windows = shown_editor_windows(editor, runtime)
        if not windows:
            return

        # One-shot clients that half-close at once, as nc -N does.
        answered = 0
        for _ in range(20):
            sock = socket.create_connection(("127.0.0.1", port), timeout=20)
            sock.sendall(b'{"jsonrpc":"2.0","id":"x","method":"app_ping"}\n')
            sock.shutdown(socket.SHUT_WR)
            data = b""
            while True:
                chunk = sock.recv(65536)
                if not chunk:
                    break
                data += chunk
            sock.close()
            answered += data.count(b"\n") == 1 and b'"id":"x"' in data and b'"pong"' in data
        check(answered == 20, "a request followed by a half-close is answered (%d of 20)" % answered)

        client = Client(port, timeout=120)
        client.send(b'{"jsonrpc":"2.0","id":18446744073709551617,"method":"app_ping"}\n')
        line = client.read_line() or b""
        check(line.startswith(b'{"id":18446744073709551617,"jsonrpc":"2.0","result":'),
              "an id past 64 bits comes back as written: %r" % line[:80])
        client.request("document_setSvg", 2, {"svg": '<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">'
                                                   '<rect width="1" height="1"/></svg>'})
        check("result" in (client.reply() or {}), "the document takes a source")
        client.request("dom_getSubtree", 3, {})
        tree = json.dumps(client.reply() or {})
        ordinals = {int(n) for n in re.findall(r'"ordinal": (\d+)', tree)}
        missing = min(d for d in range(1, 10) if d not in ordinals)

        subprocess.run(["xdotool", "windowactivate", "--sync", windows[0]], timeout=30)
        baseline = visible_popup_menus()
        for label, request in limit_lines(missing):
            with open("/proc/%d/clear_refs" % editor.pid, "w") as f:
                f.write("5")
            before = memory_kib(editor.pid, "VmRSS")
            sender = threading.Thread(target=client.send, args=(request + b"\n",))
            sender.start()
            sender.join(timeout=120)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+f"], timeout=30)
            opened = wait_until(lambda: bool(visible_popup_menus() - baseline), 30)
            check(opened and not has_bytes_waiting(client.sock),
                  "%s: the File menu opens before the line is answered" % label)
            subprocess.run(["xdotool", "key", "Escape"], timeout=30)
            check(wait_until(lambda: not (visible_popup_menus() - baseline), 30), "%s: the menu closes" % label)
            other = Client(port)
            other.request("app_ping", "beside")
            check((other.reply() or {}).get("id") == "beside" and not has_bytes_waiting(client.sock),
                  "%s: a new client is answered while the line is held" % label)
            other.close()
            os.write(gate_fd, b"g")
            reply = client.read_line()
            grown = (memory_kib(editor.pid, "VmHWM") - before) * 1024
            print("%s: %d bytes, resident memory grew %.1f MiB (%.2f times the line)" %
                  (label, len(request), grown / 1048576, grown / len(request)))
            check(reply is not None and len(reply) < 4096, "%s: answered in a bounded reply" % label)
            answer = json.loads(reply) if reply else {}
            if "ordinals" in label:
                message = answer.get("error", {}).get("message", "")
                check(message == "Ordinal(s) not found: %s and 9999992 more" % ", ".join([str(missing)] * 8),
                      "%s: the refusal names a few values and the count: %s" % (label, message))
            elif "deep" in label:
                check(answer.get("error", {}).get("code") == -32600, "%s: refused for its nesting" % label)
            elif "id array" in label:
                check(answer.get("id", 0) is None and answer.get("error") ==
                      {"code": -32600, "message": "Invalid request object."}, "%s: refused, no id: %s" % (label, reply))
            elif "method" in label:
                check(answer.get("id") == 1 and answer.get("error") == {"code": -32601, "message": "Unknown method."},
                      "%s: an unknown method: %s" % (label, reply))
            else:
                check(answer.get("result", {}).get("message") == "pong", "%s: answered" % label)
            check(grown < 4 * len(request), "%s: resident memory grew less than 4 times the line" % label)
        client.close()
        check(editor.poll() is None, "the editor is alive")
    finally:
        os.close(gate_fd)
        if editor.poll() is None:
            editor.kill()
            editor.wait()
        folder.cleanup()


def group_editor_menu_keys(program):
    """Alt+F and Escape sent back to back with no pause, as fast as the
    display server takes them: app_ping is answered while they still come."""
    if not os.environ.get("DISPLAY"):
        print("no display")
        sys.exit(77)
    folder = tempfile.TemporaryDirectory(prefix="sw-editor-menu-keys-")
    runtime = os.path.join(folder.name, "bridge")
    port = free_port()
    env = dict(os.environ, SHAPEWRIGHT_MCP_RUNTIME_DIR=runtime, SHAPEWRIGHT_MCP_PORT=str(port))
    editor = subprocess.Popen([program], env=env)
    keys = None
    try:
        windows = shown_editor_windows(editor, runtime)
        if not windows:
            return
        subprocess.run(["xdotool", "windowactivate", "--sync", windows[0]], timeout=30)
        client = Client(port, timeout=120)
        client.request("app_ping", "before")
        check((client.reply() or {}).get("id") == "before", "app_ping is answered before the keys")
        baseline = visible_popup_menus()
        # Several thousand pairs: far more than the pings below need.
        keys = subprocess.Popen(["xdotool", "key", "--delay", "0"] + ["alt+f", "Escape"] * 2500)
        check(wait_until(lambda: bool(visible_popup_menus() - baseline) or keys.poll() is not None, 30),
              "the File menu opens under the keys")
        for number in range(3):
            client.request("app_ping", number)
            reply = client.reply() or {}
            check(reply.get("id") == number and keys.poll() is None,
                  "app_ping %d is answered while the menu keys still come" % number)
        client.close()
        check(editor.poll() is None, "the editor is alive")
    finally:
        if keys and keys.poll() is None:
            keys.kill()
            keys.wait()
        if editor.poll() is None:
            editor.kill()
            editor.wait()
        folder.cleanup()


def use_tree(depth, fan_out=10):
    """An icon whose one use expands to fan_out ** depth paths (about 1.1 KB
    at four deep): each group uses the one below it fan_out times."""
    groups = "".join('<g id="a%d">%s</g>\n' % (level, "".join('<use href="#a%d" x="%d"/>' % (level - 1, i % 3)
                                                             for i in range(fan_out)))
                     for level in range(1, depth + 1))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">\n'
            '<defs>\n<path id="a0" d="M1 1h2v2z"/>\n%s</defs>\n<use href="#a%d"/>\n</svg>\n' % (groups, depth))


def group_editor_sprite_job(program):
    """sprite_create of an icon whose uses nest four deep is assembled off
    the window's thread: while it runs another client is answered, its own
    client's next line waits for it, and its reply is the sprite's
    inventory. A client that leaves meanwhile, and a window closed while a
    sprite is assembled, end cleanly."""
    if not os.environ.get("DISPLAY"):
        print("no display")
        sys.exit(77)
    folder = tempfile.TemporaryDirectory(prefix="sw-editor-sprite-job-")
    runtime = os.path.join(folder.name, "bridge")
    port = free_port()
    env = dict(os.environ, SHAPEWRIGHT_MCP_RUNTIME_DIR=runtime, SHAPEWRIGHT_MCP_PORT=str(port))
    tree = os.path.join(folder.name, "tree.svg")
    plain = os.path.join(folder.name, "plain.svg")
    with open(tree, "w", encoding="utf-8") as f:
        f.write(use_tree(4))
    with open(plain, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                '<rect x="2" y="2" width="20" height="20" fill="#336699"/></svg>\n')
    editor = subprocess.Popen([program], env=env)

    def create(client, id_value, name):
        client.request("sprite_create", id_value, {"paths": [tree, plain], "force": True,
                                                   "output_path": os.path.join(folder.name, name)})

    try:
        records = lambda: [n for n in (os.listdir(runtime) if os.path.isdir(runtime) else []) if n.endswith(".json")]
        check(wait_until(lambda: len(records()) == 1, 40), "the editor publishes its record")
        if not records():
            return
        maker = Client(port, timeout=60)
        other = Client(port)
        other.request("app_ping", "warm")
        check((other.reply() or {}).get("id") == "warm", "the second client is answered")

        # The maker's sprite_create and, on the same line of talk, a ping.
        started = time.monotonic()
        create(maker, "create", "made.svg")
        maker.request("app_ping", "after")
        pings = []
        while not has_bytes_waiting(maker.sock):
            asked = time.monotonic()
            other.request("app_ping", len(pings))
            reply = other.reply() or {}
            check(reply.get("id") == len(pings), "the other client's ping is answered: " + json.dumps(reply)[:200])
            if reply.get("id") != len(pings):
                break
            pings.append(time.monotonic() - asked)
            # Still nothing for the maker: its request is being worked on.
            if has_bytes_waiting(maker.sock):
                break
        created = maker.reply() or {}
        took = time.monotonic() - started
        print("sprite_create answered after %.2f s; %d pings of the other client answered meanwhile, the slowest "
              "in %.1f ms" % (took, len(pings), max(pings, default=0) * 1000), flush=True)
        check(len(pings) >= 2, "the other client is answered while the sprite is assembled (%d pings)" % len(pings))
        check(created.get("id") == "create" and "result" in created,
              "sprite_create answers first on its connection: " + json.dumps(created)[:300])
        after = maker.reply() or {}
        check(after.get("id") == "after" and after.get("result", {}).get("data", {}).get("message") == "pong",
              "the maker's next line is answered after the sprite: " + json.dumps(after)[:200])
        data = created.get("result", {}).get("data", {})
        other.request("sprite_inspect", "inventory")
        inventory = (other.reply() or {}).get("result", {}).get("data", {})
        check(data and data == inventory, "the reply is the open sprite's inventory: %s / %s" %
              (json.dumps(data)[:300], json.dumps(inventory)[:300]))
        check(os.path.isfile(os.path.join(folder.name, "made.svg")), "the sprite is saved")
        # The tree's uses expand past what the editor's document takes: its
        # icon stays protected with its reason, the plain one is editable.
        entries = {entry.get("entry_id"): entry for entry in data.get("entries", [])}
        check(entries.get("tree", {}).get("editable") is False and entries.get("tree", {}).get("reason"),
              "the tree's icon is protected with a reason: " + json.dumps(entries.get("tree"))[:300])
        check(entries.get("plain", {}).get("editable") is True, "the plain icon is editable: " +
              json.dumps(entries.get("plain"))[:300])

        # A client that leaves while its sprite is assembled: the others go
        # on, and the sprite is still made.
        leaving = Client(port)
        create(leaving, 1, "left.svg")
        leaving.close()
        check(wait_until(lambda: os.path.isfile(os.path.join(folder.name, "left.svg")), 40),
              "the sprite of a client that left is still made")
        other.request("app_ping", "still")
        check((other.reply() or {}).get("id") == "still", "the editor answers after a client left")

        # The window closes while a sprite is assembled.
        create(maker, "closing", "closing.svg")
        windows = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(editor.pid),
                                  "--name", "Shapewright"], capture_output=True, text=True, timeout=30).stdout.split()
        check(bool(windows), "the window shows")
        if windows:
            if os.environ.get("SW_GUI_SHOTS"):
                subprocess.run(["import", "-window", "root",
                                os.path.join(os.environ["SW_GUI_SHOTS"], "sprite-made-off-thread.png")],
                               timeout=30, check=False)
            subprocess.run(["xdotool", "windowactivate", "--sync", windows[0]], timeout=30)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+F4"], timeout=30)
        try:
            code = editor.wait(timeout=40)
        except subprocess.TimeoutExpired:
            code = None
        check(code == 0, "the editor ends cleanly with a sprite being assembled (exit %s)" % code)
        check(records() == [], "the record is removed at exit")
        maker.close()
        other.close()
    finally:
        if editor.poll() is None:
            editor.kill()
            editor.wait()
        folder.cleanup()


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, group = sys.argv[1], sys.argv[2]
    groups = {"record": group_record, "ports": group_ports, "lines": group_lines, "hostile": group_hostile,
              "builders": group_builders, "nesting": group_nesting,
              "backlog": group_backlog, "held": group_held, "burst": group_burst, "deferred": group_deferred,
              "editor": group_editor,
              "editor-nesting": group_editor_nesting, "editor-backlog": group_editor_backlog,
              "editor-hostile": group_editor_hostile, "editor-limits": group_editor_limits,
              "editor-menu-keys": group_editor_menu_keys, "editor-sprite-job": group_editor_sprite_job}
    groups[group](program)
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
