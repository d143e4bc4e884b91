#!/usr/bin/env python3
"""Traces bitmaps into the open icon through the editor's bridge, as an agent would.

Usage: check_trace_tool.py EDITOR, run under tests/gui-run.sh --window-manager.
The bitmaps are made here: a dark disc on white, a wide banner, a file whose
header claims a picture of ten billion pixels, and text named like a PNG.
Exit 0 on success, 1 on a failed check, 77 when no display is there.
"""

import json
import os
import shutil
import struct
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
from check_bridge import check, FAILURES  # noqa: E402
from check_tools import Bridge, screenshot, start_editor  # noqa: E402

TOOL = "document_placeTraceBitmap"


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def write_png(path, width, height, pixel):
    """An 8-bit RGB PNG whose pixel (x, y) is pixel(x, y)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))


def write_claiming_png(path, width, height):
    """A few hundred bytes whose header asks for a width x height picture."""
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(b"\0" * 64)) + chunk(b"IEND", b""))


def disc(size):
    centre, radius = size / 2, size / 3
    return lambda x, y: (20, 20, 20) if (x - centre) ** 2 + (y - centre) ** 2 < radius ** 2 else (255, 255, 255)


def peak_memory_kib(pid):
    with open("/proc/%d/status" % pid, encoding="utf-8") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def rejection(bridge, params, category, message):
    error = bridge.call(TOOL, params).get("error", {})
    check(error.get("code") == -32000 and error.get("message") == message and
          error.get("data", {}).get("category") == category,
          "%s gives %s %r: %s" % (json.dumps(params)[:80], category, message, json.dumps(error)[:300]))


def check_arguments(bridge, png):
    refusals = [
        ({"path": png, "colour": 1}, "Use the documented bitmap trace arguments."),
        ([], "Use the documented bitmap trace arguments."),
        ({}, "path is required."),
        ({"path": 5}, "path must be a string."),
        ({"path": ""}, "path must be bounded and contain no NUL characters."),
        ({"path": png, "group_name": "a\u0000b"}, "group_name must be bounded and contain no NUL characters."),
        ({"path": png, "create_group": "yes"}, "create_group must be boolean."),
        ({"path": png, "create_group": False, "group_name": "g"}, "group_name requires create_group."),
        ({"path": png, "trace": []}, "trace must be an object with documented trace options."),
        ({"path": png, "trace": {"colors": 4}}, "trace must be an object with documented trace options."),
        ({"path": png, "trace": {"mode": 1}}, "trace.mode must be a string."),
        ({"path": png, "trace": {"mode": "Auto"}}, "trace.mode must be auto, color, or monochrome."),
        ({"path": png, "trace": {"max_colors": 1}}, "trace.max_colors must be 0 or an integer from 2 to 16."),
        ({"path": png, "trace": {"max_colors": 17}}, "trace.max_colors must be 0 or an integer from 2 to 16."),
        ({"path": png, "trace": {"max_colors": 4.0}}, "trace.max_colors must be 0 or an integer from 2 to 16."),
        ({"path": png, "trace": {"reduce_noise": 1}}, "trace.reduce_noise must be boolean."),
        ({"path": png, "trace": {"threshold": 300}}, "trace.threshold must be -1, 0..1, or 0..255."),
        ({"path": png, "trace": {"threshold": -0.5}}, "trace.threshold must be -1, 0..1, or 0..255."),
        ({"path": png, "trace": {"turdsize": -1}}, "trace.turdsize must be a nonnegative integer in range."),
        ({"path": png, "trace": {"turdsize": 2147483648}}, "trace.turdsize must be a nonnegative integer in range."),
        ({"path": png, "trace": {"alphamax": "1"}}, "trace.alphamax must be a finite number."),
    ]
    for params, message in refusals:
        bridge.error(TOOL, params, -32602, message)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if not os.environ.get("DISPLAY"):
        print("no display")
        return 77
    scratch = tempfile.mkdtemp(prefix="sw-trace-")
    runtime = os.path.join(scratch, "bridge")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\n")
    logo = os.path.join(scratch, "logo.png")
    write_png(logo, 96, 96, disc(96))
    banner = os.path.join(scratch, "banner.png")
    write_png(banner, 4000, 1000, lambda x, y: (0, 0, 0) if 1000 < x < 3000 and 200 < y < 800 else (255, 255, 255))
    huge = os.path.join(scratch, "huge.png")
    write_claiming_png(huge, 100000, 100000)
    text = os.path.join(scratch, "notes.png")
    with open(text, "w", encoding="utf-8") as f:
        f.write("not a picture\n")

    editor, record = start_editor(sys.argv[1], runtime)
    try:
        if not record:
            return 1
        bridge = Bridge(record["actualPort"])
        check_arguments(bridge, logo)
        bridge.error(TOOL, {"path": logo}, -32000, "No document loaded.")
        bridge.ok("document_new", {"force": True, "width": 96, "height": 96})
        rejection(bridge, {"path": logo, "entry_id": "icon"}, "sprite.stale_context",
                  "The active sprite icon or editing context changed. Inspect the sprite again.")
        bridge.error(TOOL, {"path": os.path.join(scratch, "missing.png")}, -32000, "File not found.")
        # A folder is named as what it is, with its path.
        bridge.error(TOOL, {"path": scratch}, -32000,
                     "The source is not a regular file; it is a folder. Path: " + scratch)
        bridge.error(TOOL, {"path": text}, -32000, "Failed to load bitmap image.")
        before_peak = peak_memory_kib(editor.pid)
        bridge.error(TOOL, {"path": huge}, -32000, "Failed to load bitmap image.")
        grown = peak_memory_kib(editor.pid) - before_peak
        check(grown < 64 * 1024, "a header asking for 10^10 pixels allocates nothing (peak grew %d KiB)" % grown)

        # The defaults: a monochrome trace in a group named after the file.
        empty = bridge.ok("document_getSvg").get("svg")
        placed = bridge.ok(TOOL, {"path": logo})
        check(placed.get("name") == "logo (traced)" and placed.get("mode") == "monochrome" and
              placed.get("create_group") is True and placed.get("nativeWidth") == 96 and
              placed.get("nativeHeight") == 96 and placed.get("path") == logo, "defaults: %s" % placed)
        traced = bridge.ok("document_getSvg").get("svg", "")
        check("<path" in traced and traced != empty, "the trace placed paths")
        screenshot("trace-placed")
        bridge.ok("history_undo")
        check(bridge.ok("document_getSvg").get("svg") == empty, "one undo removes the placement")

        # Explicit requests name their group for the document, unique within it.
        first = bridge.ok(TOOL, {"path": logo, "group_name": "mark", "trace": {"threshold": 0.5}})
        second = bridge.ok(TOOL, {"path": logo, "group_name": "mark"})
        check(first.get("name") == "mark" and second.get("name") not in ("", "mark"),
              "a taken group name is made unique: %s, %s" % (first.get("name"), second.get("name")))
        generated = bridge.ok(TOOL, {"path": logo, "create_group": True})
        check(generated.get("name", "").startswith("trace-logo"), "an explicit request's own name: %s" % generated)
        bare = bridge.ok(TOOL, {"path": logo, "create_group": False})
        check(bare.get("name") == "" and bare.get("create_group") is False, "bare paths have no name: %s" % bare)
        automatic = bridge.ok(TOOL, {"path": logo, "trace": {"mode": "auto"}})
        check(automatic.get("mode") in ("monochrome", "color"), "auto reports the mode it used: %s" % automatic)
        coloured = bridge.ok(TOOL, {"path": logo, "trace": {"mode": "color", "max_colors": 2}})
        check(coloured.get("mode") == "color", "a colour trace says so: %s" % coloured)

        # Large bitmaps are traced at 1200 pixels on their longer side.
        wide = bridge.ok(TOOL, {"path": banner})
        check(wide.get("nativeWidth") == 1200 and wide.get("nativeHeight") == 300, "the banner at 1200 x 300: %s" % wide)
    finally:
        editor.kill()
        editor.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
