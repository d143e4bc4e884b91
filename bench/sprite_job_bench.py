#!/usr/bin/env python3
"""How long the editor's window is held while its bridge makes a sprite of
an icon whose uses nest four deep with ten uses each (about 1.1 KB).

    sprite_job_bench.py <Shapewright> [--rounds N]

Starts the editor with a bridge port of its own. Each round (3 by default)
one client sends sprite_create of that icon and a plain one, saved to a new
file, while a second client sends app_ping after app_ping, each as soon as
the last is answered, until the sprite's reply is there. Needs a display:
run it under tests/gui-run.sh --window-manager.

Prints a line per round and as the last line: "sprite_create: worst T s;
other client's app_ping: worst W ms, median M ms over P pings".
"""
import json
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import time


def use_tree(depth, fan_out=10):
    groups = "".join('<g id="a%d">%s</g>\n' % (level, "".join('<use href="#a%d" x="%d"/>' % (level - 1, i % 3)
                                                            for i in range(fan_out)))
                     for level in range(1, depth + 1))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">\n'
            '<defs>\n<path id="a0" d="M1 1h2v2z"/>\n%s</defs>\n<use href="#a%d"/>\n</svg>\n' % (groups, depth))


class Client:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=120)
        self.buffer = b""

    def request(self, method, id_value, params=None):
        message = {"jsonrpc": "2.0", "id": id_value, "method": method}
        if params is not None:
            message["params"] = params
        self.sock.sendall(json.dumps(message).encode() + b"\n")

    def reply(self):
        while b"\n" not in self.buffer:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                return None
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(line)

    def waiting(self):
        if b"\n" in self.buffer:
            return True
        self.sock.setblocking(False)
        try:
            return self.sock.recv(1, socket.MSG_PEEK) != b""
        except BlockingIOError:
            return False
        finally:
            self.sock.setblocking(True)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    if len(sys.argv) not in (2, 4) or (len(sys.argv) == 4 and sys.argv[2] != "--rounds"):
        print(__doc__)
        return 2
    program = sys.argv[1]
    rounds = int(sys.argv[3]) if len(sys.argv) == 4 else 3
    folder = tempfile.TemporaryDirectory(prefix="sw-sprite-job-bench-")
    runtime = os.path.join(folder.name, "bridge")
    port = free_port()
    tree = os.path.join(folder.name, "tree.svg")
    plain = os.path.join(folder.name, "plain.svg")
    with open(tree, "w", encoding="utf-8") as f:
        f.write(use_tree(4))
    with open(plain, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                '<rect x="2" y="2" width="20" height="20"/></svg>\n')
    env = dict(os.environ, SHAPEWRIGHT_MCP_RUNTIME_DIR=runtime, SHAPEWRIGHT_MCP_PORT=str(port))
    editor = subprocess.Popen([program], env=env)
    try:
        deadline = time.monotonic() + 60
        while not (os.path.isdir(runtime) and any(n.endswith(".json") for n in os.listdir(runtime))):
            if time.monotonic() > deadline or editor.poll() is not None:
                print("the editor did not start its bridge")
                return 1
            time.sleep(0.1)  # a poll interval while the editor starts
        maker, other = Client(port), Client(port)
        other.request("app_ping", "warm")
        other.reply()
        took, pings = [], []
        for number in range(rounds):
            started = time.monotonic()
            maker.request("sprite_create", number, {"paths": [tree, plain], "force": True,
                                                    "output_path": os.path.join(folder.name, "made-%d.svg" % number)})
            these = []
            while not maker.waiting():
                asked = time.monotonic()
                other.request("app_ping", len(these))
                other.reply()
                these.append((time.monotonic() - asked) * 1000)
            reply = maker.reply() or {}
            took.append(time.monotonic() - started)
            pings += these
            print("round %d: sprite_create %s in %.2f s; %d pings meanwhile, worst %.1f ms" %
                  (number, "answered" if "result" in reply else "refused", took[-1], len(these), max(these, default=0)),
                  flush=True)
        print("sprite_create: worst %.2f s; other client's app_ping: worst %.1f ms, median %.1f ms over %d pings" %
              (max(took), max(pings, default=0), statistics.median(pings) if pings else 0, len(pings)))
        return 0
    finally:
        editor.kill()
        editor.wait()
        folder.cleanup()


if __name__ == "__main__":
    sys.exit(main())
