#!/usr/bin/env python3
"""A bridge stand-in for the companion's outside tests: listens on
127.0.0.1 (a free port), prints the port on one line, appends every request
line it reads to LOG, and answers app_ping as an editor would with a record of
its own port (any other method gets {"message": "done"}). It runs until its
standard input ends.

Usage: fake_bridge.py LOG
"""
import json
import os
import socket
import sys
import threading


def serve(connection, port, log):
    record = {"schemaVersion": 1, "protocol": "shapewright-mcp-bridge", "pid": os.getpid(),
              "instanceId": "f" * 32, "requestedPort": port, "actualPort": port,
              "state": "listening-configured", "version": "2.30", "bindError": None}
    buffer = b""
    with connection:
        while True:
            block = connection.recv(4096)
            if not block:
                return
            buffer += block
            while b"\n" in buffer:
                line, buffer = buffer.split(b"\n", 1)
                with open(log, "ab") as f:
                    f.write(line + b"\n")
                request = json.loads(line)
                if request.get("method") == "app_ping":
                    result = {"message": "pong", "data": {"ok": True, "message": "pong", "bridge": record}}
                else:
                    result = {"message": "done"}
                reply = {"jsonrpc": "2.0", "id": request.get("id"), "result": result}
                connection.sendall(json.dumps(reply).encode() + b"\n")


def main():
    log = sys.argv[1]
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    port = listener.getsockname()[1]
    print(port, flush=True)

    def accept():
        while True:
            connection, _ = listener.accept()
            threading.Thread(target=serve, args=(connection, port, log), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    sys.stdin.read()


if __name__ == "__main__":
    main()
