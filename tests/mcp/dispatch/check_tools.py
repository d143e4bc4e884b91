#!/usr/bin/env python3
"""Drives the editor's bridge tools from outside, as an automation client would.

Usage: check_tools.py EDITOR ICONFOLDER, run under tests/gui-run.sh
--window-manager (fresh profile and scratch folders). ICONFOLDER holds the
SVG icons to copy: "fetch" takes the set of scripts/fetch-icons.sh, and
icons of its own stand in for a set that cannot be had.
Screenshots go to $SW_GUI_SHOTS. Exit 0 on success, 1 on a failed check, 77
when no display is there.
"""

import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
from check_bridge import Client, check, free_port, wait_until, FAILURES  # noqa: E402

SHOTS = os.environ.get("SW_GUI_SHOTS", ".")


class Bridge:
    def __init__(self, port):
        self.port = port
        self.client = Client(port, timeout=60)
        self.next_id = 0

    def call(self, method, params=None):
        self.next_id += 1
        self.client.request(method, self.next_id, {} if params is None else params)
        reply = self.client.reply()
        check(reply is not None and reply.get("id") == self.next_id, "one reply with the id for " + method)
        return reply or {}

    def ok(self, method, params=None):
        reply = self.call(method, params)
        check("result" in reply, "%s succeeds: %s" % (method, json.dumps(reply)[:300]))
        return reply.get("result", {}).get("data", {})

    def error(self, method, params, code, message):
        reply = self.call(method, params)
        error = reply.get("error", {})
        check(error.get("code") == code and error.get("message") == message,
              "%s %s gives %s %r, got %s" % (method, json.dumps(params)[:80], code, message,
                                            json.dumps(reply)[:300]))
        return error

    def raw(self, line):
        self.client.send(line + b"\n")
        return self.client.reply() or {}


def png_info(data):
    """(width, height, pixel rows as bytes, channels) of an 8-bit RGB/RGBA PNG."""
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "a PNG signature")
    at, idat, width, height, channels = 8, b"", 0, 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}[colour]
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows, channels


def screenshot(name):
    path = os.path.join(SHOTS, name + ".png")
    subprocess.run(["import", "-window", "root", path], timeout=30, check=False)
    return path


def make_icons(source, folder, count=100):
    names = sorted(n for n in os.listdir(source) if n.endswith(".svg"))[:count] if source else []
    paths = []
    for i in range(count):
        target = os.path.join(folder, "icon-%03d.svg" % i)
        if i < len(names):
            shutil.copyfile(os.path.join(source, names[i]), target)
        else:
            with open(target, "w", encoding="utf-8") as f:
                f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                        '<rect x="%d" y="4" width="8" height="8" fill="#336699"/></svg>\n' % (i % 12))
        paths.append(target)
    return paths


def group_table(bridge, capabilities):
    names = capabilities.get("tools", [])
    check(len(names) == 175 and len(set(names)) == 175, "175 distinct tool names")
    for name in names:
        reply = bridge.call(name, {})
        check(reply.get("error", {}).get("code") != -32601, name + " is a known tool")
    reply = bridge.raw(b"[1]")
    check(reply.get("id") is None and reply.get("error", {}).get("code") == -32600 and
          reply["error"].get("message") == "Invalid request object.", "[1] is an invalid request")
    reply = bridge.raw(b'{"id":3}')
    check(reply.get("id") == 3 and reply.get("error", {}).get("message") == "Missing method.", "missing method")
    reply = bridge.raw(b'{"id":4,"method":"APP_PING"}')
    check(reply.get("error", {}).get("code") == -32601, "names are exact")
    reply = bridge.raw(b'{"id":5,"method":"app.ping"}')
    check(reply.get("result", {}).get("message") == "pong", "dotted names reach the tool")
    # A member of the wrong type makes the JSON library throw: the text of
    # the exception is the reply.
    reply = bridge.call("document_new", {"name": 5, "force": True})
    check(reply.get("error", {}).get("code") == -32000 and
          "type_error" in reply.get("error", {}).get("message", ""), "a thrown type error answers -32000")


def group_workspace(bridge, icon):
    error = bridge.error("app_set_workspace", {"workspace": "Explorer"}, -32602,
                         "workspace must be editor or explorer.")
    check(error.get("data", {}).get("category") == "invalid_workspace", "invalid_workspace category")
    check(bridge.ok("app_set_workspace", {"workspace": "editor"}).get("workspace") == "editor", "editor shown")
    check(bridge.ok("app_get_workspace").get("workspace") == "editor", "workspace read")
    check(bridge.ok("app_set_workspace", {"workspace": "explorer"}).get("workspace") == "explorer",
          "the Explorer shown")
    check(bridge.ok("app_get_workspace").get("workspace") == "explorer", "the Explorer read back")
    screenshot("explorer-workspace")
    check(bridge.ok("app_set_workspace", {"workspace": "editor"}).get("workspace") == "editor", "back to the Editor")
    bridge.error("view_showLayersPanel", {"show": "true"}, -32602, "Missing show.")
    bridge.error("view_setSnapToGrid", {"enabled": True}, -32000, "No document loaded.")
    info = bridge.ok("app_getInfo")
    check(info.get("documentLoaded") is False and info.get("document") is None, "no document at first")
    check(info.get("version") == "2.30" and info.get("platform") == "linux", "identity")
    values = bridge.ok("prefs_get", {"keys": ["Options/DefaultDocWidth"]}).get("values", {})
    check(values.get("Options/DefaultDocWidth") == 32, "default width 32")
    bridge.error("prefs_set", {"values": {"Options/DrawCheckerBoard": 2}}, -32602,
                 "Options/DrawCheckerBoard must be boolean.")
    # With nothing open, an open simply makes the file the document.
    opened = bridge.ok("document_open", {"path": icon})
    check(opened.get("width") == 24, "document_open without a document opens it")


def group_history(bridge):
    bridge.ok("document_new", {"force": True, "width": 24, "height": 24})
    bridge.ok("document_setSvg", {"svg": '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">'
                                         '<rect id="a" x="1" y="1" width="4" height="4"/>'
                                         '<rect id="b" x="8" y="8" width="4" height="4"/></svg>'})
    a = bridge.ok("dom_findById", {"id": "a"}).get("ordinal")
    b = bridge.ok("dom_findById", {"id": "b"}).get("ordinal")
    tx = bridge.ok("history_beginTransaction", {"label": "three"}).get("txId")
    check(tx == "tx-1", "the first transaction is tx-1, got %r" % tx)
    bridge.error("history_beginTransaction", {}, -32000, "Transaction already active.")
    for _ in range(3):
        bridge.ok("action_invoke", {"actionId": "edit.duplicate", "targets": [{"ordinal": a}]})
    rects = bridge.ok("dom_query", {"query": {"tagName": "rect"}}).get("count")
    check(rects == 5, "three duplicates made, %r rects" % rects)
    bridge.error("history_commitTransaction", {"txId": "tx-999"}, -32000, "Transaction commit failed.")
    state = bridge.ok("history_commitTransaction", {"txId": tx})
    check(state.get("canUndo") is True, "the commit is undoable")
    bridge.ok("history_undo")
    check(bridge.ok("dom_query", {"query": {"tagName": "rect"}}).get("count") == 2, "one undo takes back all three")
    bridge.error("history_undo", {}, -32000, "Nothing to undo.")
    bridge.ok("history_redo")
    bridge.ok("history_undo")
    bridge.ok("selection_set", {"ordinals": []})
    bridge.error("action_invoke", {"actionId": "edit.delete"}, -32000, "Selection required for this action.")
    bridge.error("action_invoke", {"actionId": "edit.delete", "params": {"a": 1}}, -32602,
                 "params not supported for this action.")
    bridge.ok("selection_set", {"ordinals": [a]})
    bridge.ok("action_invoke", {"actionId": "element_bringToTop", "targets": [{"ordinal": b}], "params": {}})
    check(bridge.ok("selection_get").get("ordinals") == [a], "the old selection returns")
    bridge.ok("action_invoke", {"actionId": "element_bringToTop", "targets": [{"ordinal": b}],
                                "keepSelection": True})
    check(bridge.ok("selection_get").get("ordinals") == [b], "keepSelection keeps the targets")
    listed = bridge.ok("action_list", {"filter": "ALIGN"})
    check(listed.get("count") == 6, "six align actions")
    check(bridge.ok("action_list").get("count") == 47, "47 actions")


def group_documents(bridge, icons, scratch):
    checked = 0
    for path in icons:
        data = bridge.ok("document_open", {"path": path, "force": True})
        check(data.get("width") == 24 and data.get("height") == 24, "%s opens 24 x 24" % os.path.basename(path))
        svg = bridge.ok("document_getSvg").get("svg", "")
        check(svg and not svg.endswith("\n") and not svg.endswith("\r"), "getSvg ends without a line break")
        out = os.path.join(scratch, "saved-%03d.svg" % checked)
        bridge.ok("document_saveAs", {"path": out})
        check(os.path.getsize(out) > 0, "saveAs writes " + out)
        check(subprocess.run(["xmllint", "--noout", out]).returncode == 0, "xmllint accepts " + out)
        checked += 1
    bridge.error("document_saveAs", {"path": "relative/file.svg"}, -32000,
                 "Path is not an absolute path. Use an absolute path such as /home/user/Downloads/file.svg, or use "
                 "document_getSvg and save the SVG yourself.")
    bridge.error("document_open", {"path": "relative/file.svg"}, -32000,
                 "Path is not an absolute path. Use an absolute path such as /home/user/Downloads/"
                 "file.svg, or use document_getSvg and save the SVG yourself: relative/file.svg")
    # Every refusal about the file names it; those about the request do not.
    broken = os.path.join(scratch, "broken.svg")
    with open(broken, "wb") as out:
        out.write(b"<svg xmlns='http://www.w3.org/2000/svg'><g></svg>")
    not_svg = os.path.join(scratch, "not-svg.svg")
    with open(not_svg, "wb") as out:
        out.write(b"\x00\x01 plain bytes")
    for path in (os.path.join(scratch, "missing.svg"), broken, not_svg, scratch):
        message = bridge.call("document_open", {"path": path, "force": True}).get("error", {}).get("message", "")
        check(message.endswith(": " + path), "document_open names the file it refuses: %r" % message)
    bridge.error("document_open", {"path": ""}, -32000, "Missing file path.")
    bridge.error("document_setSvg", {"svg": "  \n"}, -32602, "svg must be non-empty.")
    bridge.error("document_placeFiles", {"paths": [icons[0]], "position": {"x": 1, "y": 2, "z": 3}}, -32602,
                 "position only supports x and y fields.")
    bridge.error("document_placeFiles", {"paths": [""]}, -32000, "paths entries must be non-empty.")
    placed = bridge.ok("document_placeFiles", {"paths": [icons[1]], "mode": "Overlay"})
    check(placed.get("mode") == "overlay" and placed.get("count") == 1, "placed as overlay")


def group_cleanup(bridge):
    """The report after safe fixes is the icon's as it stands then: a fresh
    analysis gives the same, and the fixed issue is gone from it."""
    bridge.ok("document_setSvg", {"svg": '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" '
                                         'viewBox="0 0 24 24"><rect x="1" y="1" width="6" height="6"/></svg>'})
    titles = lambda report: sorted(issue.get("title", "") for issue in report.get("issues", []))  # noqa: E731
    found = bridge.ok("document_analyzeCleanupSvg", {})
    check("Icon content is not centered" in titles(found.get("analysis", {})),
          "the off-centre square is reported: %s" % titles(found.get("analysis", {})))
    fixed = bridge.ok("document_analyzeCleanupSvg", {"fixSafe": True})
    check(fixed.get("safeFixesApplied") is True, "the safe fixes are applied: %s" % fixed.get("safeFixesApplied"))
    check(fixed.get("analysisBeforeFixes") == found.get("analysis"), "analysisBeforeFixes is the report before")
    fresh = bridge.ok("document_analyzeCleanupSvg", {})
    check(fixed.get("analysis") == fresh.get("analysis"),
          "the report after the fixes is a fresh one's: %s against %s" % (titles(fixed.get("analysis", {})),
                                                                          titles(fresh.get("analysis", {}))))
    check("Icon content is not centered" not in titles(fixed.get("analysis", {})),
          "the centred square is no longer reported")


def group_code(bridge):
    bridge.ok("document_setSvg", {"svg": '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="16">\n'
                                         '<rect x="4" y="4" width="8" height="8" fill="#ff0000"/>\n</svg>\n'})
    minified = bridge.ok("code_get", {"format": "svg_minified"}).get("code", "")
    check(minified and "\n" not in minified, "svg_minified has no line feed")
    check(bridge.ok("code_get", {"format": "SVG"}).get("format") == "svg", "format lowered")
    check("<template>" in bridge.ok("code_get", {"format": "vue-ts"}).get("code", ""), "vue component")
    for params, size in (({"sizePx": 48}, (48, 32)), ({"scale": 0.5}, (12, 8))):
        data = bridge.ok("render_previewPng", params)
        png = base64.b64decode(data.get("pngBase64", ""))
        path = os.path.join(SHOTS, "preview-%dx%d.png" % size)
        with open(path, "wb") as f:
            f.write(png)
        check(subprocess.run(["pngcheck", "-q", path]).returncode == 0, "pngcheck accepts " + path)
        check(png_info(png)[:2] == size and (data.get("width"), data.get("height")) == size, "preview %r" % (size,))
    bridge.error("render_previewPng", {"scale": 0.001, "sizePx": 48}, -32602, "Scale out of range.")
    bridge.error("render_previewPng", {"sizePx": 48.0}, -32602, "Invalid sizePx.")
    bridge.error("render_previewPng", {"sizePx": 1000000}, -32602, "Preview size must be at most 4096 pixels per side.")
    bridge.error("render_previewPng", {"scale": 1e12}, -32602, "Preview size must be at most 4096 pixels per side.")
    data = bridge.ok("render_previewPng", {"background": "dark"})
    width, height, rows, channels = png_info(base64.b64decode(data.get("pngBase64", "")))
    check(channels == 3 and rows[0][:3] == bytes([20, 20, 20]), "dark fills the empty corner with 20, 20, 20")
    check(rows[6][6 * 3:6 * 3 + 3] == bytes([255, 0, 0]), "the rectangle stays red")


def group_tree(bridge):
    rects = "".join('<rect x="%d" y="0" width="1" height="1"/>' % (i % 20) for i in range(200))
    dups = "".join('<circle id="dup" cx="%d" cy="2" r="1"/>' % i for i in range(5))
    bridge.ok("document_setSvg", {"svg": '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">'
                                         '<g id="big">%s</g>%s</svg>' % (rects, dups)})
    bridge.error("dom_getSubtree", {"root": {"id": "big"}}, -32000, "Subtree exceeds maxNodes limit.")
    data = bridge.ok("dom_getSubtree", {"root": {"id": "big"}, "maxNodes": 201})
    check(data.get("nodeCount") == 201 and len(data.get("nodes", [])) == 201, "201 nodes with maxNodes 201")
    bridge.error("dom_getElement", {"ordinal": 7.0}, -32602, "Ordinal must be an integer.")
    bridge.error("dom_query", {"query": {"limit": 1001}}, -32602, "limit must be between 1 and 1000.")
    check(bridge.ok("dom_query", {"query": {"limit": 1000}}).get("count") == 207, "every element found")
    error = bridge.error("dom_findById", {"id": "dup"}, -32602,
                         "SVG id 'dup' matches multiple elements. Use dom_query with query.id, inspect the matches, "
                         "then retry with an explicit ordinal from the current document.")
    check(error.get("data", {}).get("category") == "ambiguous_element_id" and
          error.get("data", {}).get("matchCount") == 5, "ambiguous id with matchCount 5")
    check(bridge.ok("dom_getDefs").get("defs", 1) is None, "no defs")
    bridge.error("selection_set", {"ordinals": [2 ** 40]}, -32602, "ordinals is out of range.")
    bridge.error("selection_set", {"ordinals": [1.5]}, -32602, "Ordinal must be integer.")


CONFIG_FILE = None


def stored_option(key):
    """The value of Options/KEY in the editor's settings file, or None."""
    group = None
    try:
        with open(CONFIG_FILE, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line.startswith("["):
                    group = line.strip("[]")
                elif group == "Options" and line.split("=", 1)[0] == key:
                    return line.split("=", 1)[1]
    except OSError:
        return None
    return None


def group_screens_and_guards(bridge, second):
    bridge.ok("document_new", {"force": True, "width": 24, "height": 24})
    # The bridge's snap setter leaves the flag for the next start, as the
    # menu's toggle does.
    for enabled in (True, False):
        bridge.ok("view_setSnapToGrid", {"enabled": enabled})
        check(stored_option("SnapToGrid") == ("1" if enabled else "0"),
              "view_setSnapToGrid %s writes Options/SnapToGrid, got %r" % (enabled, stored_option("SnapToGrid")))
    bridge.ok("view_showGrid", {"show": True})
    check(bridge.ok("view_setGridVisible", {"visible": False}).get("show") is False, "setGridVisible reports show")
    bridge.ok("view_showGrid", {"show": True})
    screenshot("grid-on")
    bridge.ok("view_showLayersPanel", {"show": False})
    screenshot("layers-hidden")
    bridge.ok("view_showLayersPanel", {"show": True})
    # The Resize Icon dialog waits for the person; meanwhile the exempt
    # tools answer and the others are refused.
    bridge.next_id += 1
    bridge.client.request("action_invoke", bridge.next_id, {"actionId": "icon_resize"})
    blocked = lambda: (second.call("document_getInfo").get("error", {}).get("data", {}).get("category")
                       == "lifecycle_guard")
    check(wait_until(blocked, 20), "document_getInfo gets lifecycle_guard while the dialog shows")
    check("result" in second.call("app_getInfo"), "app_getInfo answers during the dialog")
    screenshot("resize-icon-dialog")
    subprocess.run(["xdotool", "key", "--clearmodifiers", "Escape"], timeout=30)
    reply = bridge.client.reply() or {}
    check(reply.get("id") == bridge.next_id, "the action's reply comes after the dialog")
    # A sprite document refuses the generic tools.
    created = bridge.call("document_new", {"container_type": "svg-sprite", "force": True})
    if "result" in created:
        error = bridge.call("element_move", {}).get("error", {})
        check(error.get("data", {}).get("category") == "sprite.operation_not_available", "element_move refused")
        check("result" in bridge.call("document_getInfo"), "document_getInfo allowed on a sprite")
        bridge.ok("document_new", {"force": True})
    else:
        print("note: no sprite document here:", created.get("error"))


def start_editor(program, runtime, arguments=(), stderr=None):
    """The editor on a port of its own, its standard error to `stderr` (the
    check's own when None); (process, its discovery record)."""
    port = free_port()
    env = dict(os.environ, SHAPEWRIGHT_MCP_RUNTIME_DIR=runtime, SHAPEWRIGHT_MCP_PORT=str(port))
    editor = subprocess.Popen([program, *arguments], env=env, stderr=stderr)
    records = lambda: [n for n in (os.listdir(runtime) if os.path.isdir(runtime) else []) if n.endswith(".json")]
    check(wait_until(lambda: len(records()) == 1, 60), "the editor publishes its record")
    if not records():
        return editor, None
    with open(os.path.join(runtime, records()[0]), encoding="utf-8") as f:
        return editor, json.load(f)


def refuse_to_start(argument_count, doc):
    """The exit code when the command line or the display does not let a check
    script run (2 with its usage, 77 with no display); None when it may."""
    if len(sys.argv) != argument_count + 1:
        print(doc)
        return 2
    if not os.environ.get("DISPLAY"):
        print("no display")
        return 77
    return None


def prepare_scratch(prefix, new_document_at_startup):
    """A scratch folder holding the bridge's runtime folder, and a profile
    whose options say whether the editor starts with a new document;
    (scratch, runtime, the profile's settings file)."""
    scratch = tempfile.mkdtemp(prefix=prefix)
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    settings = os.path.join(config, "Shapewright.conf")
    with open(settings, "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=%d\n" % (1 if new_document_at_startup else 0))
    return scratch, os.path.join(scratch, "bridge"), settings


def run_checks(program, scratch, runtime, body, arguments=()):
    """Starts the editor, runs body(bridge, editor), then ends the editor and
    removes the scratch folder; the script's exit code."""
    editor, record = start_editor(program, runtime, arguments)
    try:
        if not record:
            return 1
        body(Bridge(record["actualPort"]), editor)
    finally:
        editor.kill()
        editor.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print("all checks passed")
    return 0


def main():
    refused = refuse_to_start(2, __doc__)
    if refused is not None:
        return refused
    program, icon_source = sys.argv[1], sys.argv[2]
    if icon_source == "fetch":
        # The project's real icon set; icons of our own where it cannot be had.
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
        fetched = subprocess.run(["bash", os.path.join(root, "scripts", "fetch-icons.sh"), "lucide-static"],
                                 capture_output=True, text=True)
        icon_source = fetched.stdout.strip() if fetched.returncode == 0 else ""
    global CONFIG_FILE
    scratch, runtime, CONFIG_FILE = prepare_scratch("sw-tools-", False)
    icons = make_icons(icon_source if os.path.isdir(icon_source) else "", scratch)

    def body(bridge, _editor):
        second = Bridge(bridge.port)
        capabilities = bridge.ok("app_getCapabilities")
        group_workspace(bridge, icons[0])
        group_history(bridge)
        group_table(bridge, capabilities)
        group_documents(bridge, icons, scratch)
        group_cleanup(bridge)
        group_code(bridge)
        group_tree(bridge)
        group_screens_and_guards(bridge, second)

    return run_checks(program, scratch, runtime, body)


if __name__ == "__main__":
    sys.exit(main())
