#!/usr/bin/env python3
"""ShapewrightMcp on plain pipes, as an MCP client's process sees it: exact
reply lines, lines that get no reply, start-up refusals, the line limit, a
closed standard output, and (through the companion host, the same entry with
a scripted forwarder) what reaches the editor.

Usage: check_pipes.py <ShapewrightMcp> <mcp_companion_host>
"""
import json
import os
import subprocess
import sys
import tempfile

PROGRAM, HOST = sys.argv[1], sys.argv[2]
failures = []


def check(condition, text):
    if not condition:
        failures.append(text)


def run(program, lines, arguments=(), env=None, raw=None):
    data = raw if raw is not None else "".join(line + "\n" for line in lines).encode()
    result = subprocess.run([program, *arguments], input=data, capture_output=True, timeout=120,
                            env=dict(os.environ, **(env or {})))
    return result.returncode, result.stdout.decode(), result.stderr.decode()


def replies(stdout):
    return [json.loads(line) for line in stdout.splitlines()]


def ping(id_text):
    return '{"jsonrpc":"2.0","id":' + id_text + ',"method":"ping"}'


# Exact bytes of a reply, and ids of every type unchanged.
code, out, err = run(PROGRAM, [ping("7")])
check(out == '{"id":7,"jsonrpc":"2.0","result":{}}\n', f"ping 7 answered {out!r}")
check(code == 0 and err == "", f"ping run ended {code} {err!r}")
ids = ['"seven"', "0.5", "true", "false", '{"a":[1,{"b":null}]}', "-12"]
code, out, _ = run(PROGRAM, [ping(i) for i in ids])
check([r["id"] for r in replies(out)] == [json.loads(i) for i in ids], f"ids changed: {out!r}")

# Lines without a reply, and the refusals that keep reading.
lines = ["", "\r", ping("1") + "\r", "   ", '{"jsonrpc":"2.0","id":2,"method":"nope"}', "[1]",
         '{"jsonrpc":"2.0","method":"notifications/initialized"}',
         '{"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}}',
         '{"jsonrpc":"2.0","method":"ping"}', ping("3")]
code, out, _ = run(PROGRAM, lines)
got = replies(out)
check(len(got) == 5, f"expected five replies, got {out!r}")
if len(got) == 5:
    check(got[0] == {"id": 1, "jsonrpc": "2.0", "result": {}}, f"CR line: {got[0]}")
    check(got[1]["id"] is None and got[1]["error"]["code"] == -32700, f"spaces: {got[1]}")
    check(got[2] == {"id": 2, "jsonrpc": "2.0", "error": {"code": -32601, "message": "Method not found."}},
          f"unknown method: {got[2]}")
    check(got[3] == {"id": None, "jsonrpc": "2.0", "error": {"code": -32600, "message": "Invalid request object."}},
          f"array line: {got[3]}")
    check(got[4]["id"] == 3, f"last ping: {got[4]}")

# A line over 64 MiB gets the limit reply; the next line is read as usual.
big = b'{"jsonrpc":"2.0","id":1,"method":"ping","params":{"x":"' + b"a" * (65 * 1024 * 1024) + b'"}}\n'
code, out, _ = run(PROGRAM, None, raw=big + (ping("2") + "\n").encode())
check(replies(out) == [{"id": None, "jsonrpc": "2.0",
                        "error": {"code": -32700, "message": "Request line exceeds the 64 MiB limit."}},
                       {"id": 2, "jsonrpc": "2.0", "result": {}}], f"long line: {out[:200]!r}")

# The nesting bound: every case is answered, or left unanswered as a
# notification, and the ping after it is answered. Depths count the whole
# line's nesting; the bound is 1024.
LIMIT = 1024
DEEP = f"Request nesting exceeds the limit of {LIMIT} levels."


def nested(kind, depth):
    opening, closing = [], []
    for level in range(depth):
        if kind == "array" or (kind == "mixed" and level % 2 == 0):
            opening.append("[")
            closing.append("]")
        else:
            opening.append('{"a":')
            closing.append("}")
    return "".join(opening) + "0" + "".join(reversed(closing))


with tempfile.TemporaryDirectory() as folder:
    import socket
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        free = probe.getsockname()[1]
    env = {"SHAPEWRIGHT_MCP_PORT": str(free), "SHAPEWRIGHT_MCP_RUNTIME_DIR": os.path.join(folder, "bridge")}
    cases = []  # (label, line, check of the reply line or None for no reply)
    for depth in (LIMIT, LIMIT + 1, 100000, 10000000):
        within = depth <= LIMIT
        for kind in ("array", "object", "mixed"):
            label = f"{kind} {depth}"
            args = '{"x":' + nested(kind, depth - 3) + "}"
            call = '{"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"app_ping","arguments":' + args + "}}"
            cases.append(("arguments " + label, call,
                          (lambda r: r.startswith('{"id":4,"jsonrpc":"2.0","result":{') and '"isError":true' in r)
                          if within else
                          (lambda r: json.loads(r) == {"id": 4, "jsonrpc": "2.0", "error": {"code": -32602,
                           "message": f"Tool arguments nest deeper than the limit of {LIMIT} levels."}})))
            inner = nested(kind, depth - 1)
            cases.append(("id " + label, '{"jsonrpc":"2.0","id":' + inner + ',"method":"ping"}',
                          (lambda r, inner=inner: r == '{"id":' + inner + ',"jsonrpc":"2.0","result":{}}')
                          if within else
                          (lambda r: json.loads(r) == {"id": None, "jsonrpc": "2.0",
                                                       "error": {"code": -32600, "message": DEEP}})))
            # An object without an id is a notification, deep or not.
            cases.append(("line " + label, nested(kind, depth),
                          None if kind == "object" else
                          (lambda r: json.loads(r)["error"] == {"code": -32600, "message": "Invalid request object."})
                          if within else
                          (lambda r: json.loads(r)["error"] == {"code": -32600, "message": DEEP})))
            cases.append(("notification " + label,
                          '{"jsonrpc":"2.0","method":"tools/call","params":{"name":"app_ping","arguments":' + args + "}}",
                          None))
    cases.append(("brackets inside a string",
                  '{"jsonrpc":"2.0","id":5,"method":"ping","params":{"s":"' + "[{" * 100000 + '"}}',
                  lambda r: r == '{"id":5,"jsonrpc":"2.0","result":{}}'))
    cases.append(("unclosed deep line", "[" * 100000, lambda r: json.loads(r)["error"]["code"] == -32700))
    process = subprocess.Popen([PROGRAM], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               env=dict(os.environ, **env))
    for label, line, expect in cases:
        process.stdin.write(line.encode() + b"\n" + (ping('"after"') + "\n").encode())
        process.stdin.flush()
        if expect is not None:
            reply = process.stdout.readline().decode()
            check(reply != "" and expect(reply.rstrip("\n")), f"{label}: {reply[:200]!r}")
        after = process.stdout.readline().decode()
        check(after == '{"id":"after","jsonrpc":"2.0","result":{}}\n', f"{label}: ping after it: {after[:200]!r}")
    process.stdin.close()
    check(process.wait(timeout=60) == 0, f"the companion ended with {process.returncode}")
    process.stdout.close()

# Profile refusals: one line on standard error, exit 2, nothing on standard output.
for arguments, message in [
        (["--profile=small"], "Use --profile small|medium|full (two separate arguments)."),
        (["--profile", "small", "--profile", "small"], "--profile may be specified only once."),
        (["--profile"], "--profile requires a value: small, medium or full."),
        (["--profile", "Small"], "Unknown MCP tool profile; expected small, medium or full.")]:
    code, out, err = run(PROGRAM, [ping("1")], arguments)
    check((code, out, err) == (2, "", "Shapewright MCP: " + message + "\n"), f"{arguments}: {code} {out!r} {err!r}")

# With no editor listening and no discovery records, a call is answered with
# the connector's failure and one status line, and a second identical call
# adds none.
with tempfile.TemporaryDirectory() as folder:
    import socket
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        free = probe.getsockname()[1]
    call = '{"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"app_ping"}}'
    code, out, err = run(PROGRAM, [call, call.replace('"id":4', '"id":5')],
                         env={"SHAPEWRIGHT_MCP_PORT": str(free),
                              "SHAPEWRIGHT_MCP_RUNTIME_DIR": os.path.join(folder, "bridge")})
    results = [reply.get("result", {}) for reply in replies(out)]
    check(len(results) == 2 and all(r.get("isError") is True and
                                    r["structuredContent"]["category"] == "bridge_unavailable" and
                                    r["content"][0]["text"].startswith("Unable to connect to Shapewright MCP bridge.")
                                    for r in results), f"nothing listening: {out!r}")
    check(err == f"Shapewright MCP: bridge_unavailable at 127.0.0.1:{free}\n", f"status lines: {err!r}")

# A reader that closed standard output does not end the companion: it reads
# on until its input ends and exits 0.
process = subprocess.Popen([PROGRAM], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
process.stdout.close()
process.stdin.write(("".join(ping(str(i)) + "\n" for i in range(200))).encode())
process.stdin.close()
check(process.wait(timeout=60) == 0, f"closed output ended the companion with {process.returncode}")
process.stderr.close()

# What the editor gets, through the host's scripted forwarder.
with tempfile.TemporaryDirectory() as folder:
    record = os.path.join(folder, "calls.jsonl")
    lines = ['{"jsonrpc":"2.0","id":"q","method":"tools/call","params":{"name":"document.getSvg"}}',
             '{"jsonrpc":"2.0","method":"tools/call","params":{"name":"app_ping"}}',
             '{"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"document_setSvg","arguments":{"svg":"<svg/>"}}}',
             # The last line, a call without a line feed, is answered before the exit.
             '{"jsonrpc":"2.0","id":6,"method":"tools/call","params":{"name":"app_getInfo"}}']
    code, out, _ = run(HOST, None, ["--profile", "small"], {"SW_MCP_RECORD": record},
                       raw="\n".join(lines).encode())
    got = replies(out)
    check(code == 0 and [r["id"] for r in got] == ["q", 5, 6], f"host replies: {code} {out!r}")
    if len(got) == 3:
        check(got[1]["result"]["structuredContent"]["category"] == "tool_not_in_profile", f"profile: {got[1]}")
    with open(record, encoding="utf-8") as f:
        calls = [json.loads(line) for line in f]
    check(calls == [{"jsonrpc": "2.0", "id": "q", "method": "document_getSvg", "params": {}},
                    {"jsonrpc": "2.0", "id": 6, "method": "app_getInfo", "params": {}}], f"forwarded: {calls}")

# The companion starts as a console program: no toolkit and no GUI library.
libraries = subprocess.run(["ldd", PROGRAM], capture_output=True, text=True).stdout
for name in ("libwx", "libgtk", "libgdk", "libcairo", "libcurl"):
    check(name not in libraries, f"ShapewrightMcp loads {name}")

for text in failures:
    print("FAIL", text)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
