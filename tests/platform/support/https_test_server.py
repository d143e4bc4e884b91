#!/usr/bin/env python3
"""A local HTTPS server (and a CONNECT proxy in front of it) for the download
tests. Prints "PORTS <https> <proxy>" once both listen, then serves until
killed.

Usage: https_test_server.py CERT KEY PROXY_LOG [--proxy-407]

Paths:
  /svg/N          an SVG document of exactly N bytes
  /status/N       status N with a short body
  /text/T/...     the percent-decoded text T as a plain body, whatever follows
  /redirect?to=U  302 to the percent-encoded address U
  /headers        the request headers, one per line
  /slow           a body announced as 4 MB, sent 4 KiB every 20 ms
  /files/P        the file at path P under $SW_TEST_SERVE_FOLDER (404 when
                  there is none or P leaves the folder)
"""
import http.server
import os
import select
import socket
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse


def svg_of_size(size):
    head = b'<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="8" height="8"/><!--'
    tail = b'--></svg>'
    fill = size - len(head) - len(tail)
    if fill < 0:
        return (head + tail)[:size]
    return head + b'a' * fill + tail


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *args):
        pass

    def send_body(self, status, body, content_type='image/svg+xml', extra=()):
        self.send_response(status)
        self.send_header('Content-Type', content_type)
        self.send_header('Content-Length', str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        parts = url.path.strip('/').split('/')
        try:
            if parts[0] == 'svg':
                self.send_body(200, svg_of_size(int(parts[1])))
            elif parts[0] == 'text':
                self.send_body(200, urllib.parse.unquote(parts[1]).encode('utf-8'), 'text/plain')
            elif parts[0] == 'status':
                self.send_body(int(parts[1]), b'status body\n', 'text/plain')
            elif parts[0] == 'redirect':
                target = urllib.parse.parse_qs(url.query)['to'][0]
                self.send_body(302, b'', 'text/plain', [('Location', target)])
            elif parts[0] == 'headers':
                text = ''.join('%s: %s\n' % (k, v) for k, v in self.headers.items())
                self.send_body(200, text.encode('utf-8'), 'text/plain')
            elif parts[0] == 'files':
                base = os.path.realpath(os.environ.get('SW_TEST_SERVE_FOLDER', '/nonexistent'))
                wanted = os.path.realpath(os.path.join(base, *parts[1:]))
                if not wanted.startswith(base + os.sep) or not os.path.isfile(wanted):
                    self.send_body(404, b'no such file\n', 'text/plain')
                else:
                    with open(wanted, 'rb') as handle:
                        self.send_body(200, handle.read(), 'application/octet-stream')
            elif parts[0] == 'slow':
                total = 4 * 1024 * 1024
                self.send_response(200)
                self.send_header('Content-Length', str(total))
                self.end_headers()
                sent = 0
                while sent < total:
                    self.wfile.write(b'b' * 4096)
                    self.wfile.flush()
                    sent += 4096
                    threading.Event().wait(0.02)
            else:
                self.send_body(404, b'no such path\n', 'text/plain')
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass


class HttpsServer(http.server.ThreadingHTTPServer):
    daemon_threads = True


class ProxyHandler(socketserver.BaseRequestHandler):
    def handle(self):
        head = b''
        while b'\r\n\r\n' not in head:
            chunk = self.request.recv(4096)
            if not chunk:
                return
            head += chunk
        lines = head.split(b'\r\n\r\n')[0].decode('latin-1').split('\r\n')
        auth = '<none>'
        for line in lines[1:]:
            name, _, value = line.partition(':')
            if name.strip().lower() == 'proxy-authorization':
                auth = value.strip()
        with open(self.server.log_path, 'a') as log:
            log.write(auth + '\n')
        method, target = lines[0].split(' ')[:2]
        if self.server.refuse or method != 'CONNECT':
            self.request.sendall(b'HTTP/1.1 407 Proxy Authentication Required\r\n'
                                 b'Proxy-Authenticate: Basic realm="test"\r\nContent-Length: 0\r\n\r\n')
            return
        host, port = target.rsplit(':', 1)
        upstream = socket.create_connection((host, int(port)))
        self.request.sendall(b'HTTP/1.1 200 Connection established\r\n\r\n')
        peers = [self.request, upstream]
        try:
            while True:
                readable, _, _ = select.select(peers, [], [], 30)
                if not readable:
                    return
                for sock in readable:
                    data = sock.recv(65536)
                    if not data:
                        return
                    (upstream if sock is self.request else self.request).sendall(data)
        finally:
            upstream.close()


class ProxyServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def watch_parent(parent):
    # A test killed without its clean-up must not leave the server behind.
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


def main():
    cert, key, proxy_log = sys.argv[1:4]
    threading.Thread(target=watch_parent, args=(os.getppid(),), daemon=True).start()
    server = HttpsServer(('127.0.0.1', 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    proxy = ProxyServer(('127.0.0.1', 0), ProxyHandler)
    proxy.log_path = proxy_log
    proxy.refuse = '--proxy-407' in sys.argv
    threading.Thread(target=proxy.serve_forever, daemon=True).start()
    print('PORTS %d %d' % (server.server_address[1], proxy.server_address[1]), flush=True)
    server.serve_forever()


if __name__ == '__main__':
    main()
