#!/usr/bin/env python3
"""Long texts through the bridge's whole-icon replacement: a description, a
title, the text of a text element and a CDATA section, each from just
above the length the sanitiser keeps beside its tree up to 12 MiB (the
drawn text just above it), with characters of two, three and four bytes at both ends and the
characters XML escapes inside. Each comes back from document_getSvg and
from document_saveAs as the same text, the saved file holding the same
bytes for it as the reply.

Usage: check_long_texts.py EDITOR, run under tests/gui-run.sh
--window-manager. Exit 0 on success, 1 on a failed check, 77 when no
display is there.
"""

import os
import random
import sys
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
from check_bridge import check  # noqa: E402
from check_tools import prepare_scratch, refuse_to_start, run_checks, screenshot  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"
# The sanitiser keeps a text beside its tree from 16 KiB on.
HELD = 16 * 1024
PIECES = ["lorem ", "ipsum ", "\u00e9t\u00e9 ", "\u20ac ", "\U0001F600 ", "a & b ", "x < y ", "q > p ", "dolor "]


def long_text(size, seed):
    """About `size` bytes of UTF-8 text from the pieces, starting and ending
    with characters of several bytes."""
    rng = random.Random(seed)
    parts = ["\u00e9\U0001F600"]
    length = 6
    while length < size:
        piece = rng.choice(PIECES)
        parts.append(piece)
        length += len(piece.encode("utf-8"))
    parts.append("\u20ac\u00e9")
    return "".join(parts)


def escaped(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


# (label, how the text is written in the source, where to find it again).
SHAPES = [
    ("desc", lambda t: "<desc>%s</desc>" % escaped(t), lambda root: root.find(SVG + "desc").text),
    ("title", lambda t: "<title>%s</title>" % escaped(t), lambda root: root.find(SVG + "title").text),
    ("text", lambda t: '<text x="1" y="20">%s</text>' % escaped(t), lambda root: root.find(SVG + "text").text),
    ("desc of CDATA", lambda t: "<desc><![CDATA[%s]]></desc>" % t, lambda root: root.find(SVG + "desc").text),
]
# A drawn text is laid out glyph by glyph (10 s for 64 KiB here): it stays
# just above the length.
SIZES = {"desc": [HELD + 1, 12 * 1024 * 1024], "text": [HELD + 1]}


def raw_inner(data, name):
    """The bytes between the first <name...> and its end tag."""
    start = data.index(b">", data.index(b"<" + name)) + 1
    return data[start:data.index(b"</" + name + b">", start)]


def group_round_trips(bridge, scratch):
    seed = 0
    for label, write, read in SHAPES:
        for size in SIZES.get(label, [HELD + 1, 1024 * 1024]):
            seed += 1
            text = long_text(size, seed)
            svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">%s'
                   '<rect width="4" height="4"/></svg>' % write(text))
            case = "%s of %d bytes" % (label, len(text.encode("utf-8")))
            started = time.monotonic()
            reply = bridge.call("document_setSvg", {"svg": svg})
            if "result" not in reply:
                screenshot("refused-%d" % seed)
                check(False, "%s: setSvg succeeds: %s" % (case, str(reply)[:300]))
                continue
            got = bridge.ok("document_getSvg").get("svg", "")
            try:
                root = ET.fromstring(got.encode("utf-8"))
                check(read(root) == text, "%s: getSvg gives the text back" % case)
            except ET.ParseError as error:
                check(False, "%s: getSvg gives XML (%s)" % (case, error))
            out = os.path.join(scratch, "long-%d.svg" % seed)
            bridge.ok("document_saveAs", {"path": out})
            with open(out, "rb") as saved:
                data = saved.read()
            try:
                check(read(ET.fromstring(data)) == text, "%s: the saved file holds the text" % case)
            except ET.ParseError as error:
                check(False, "%s: the saved file is XML (%s)" % (case, error))
            element = label.split()[0].encode()
            check(raw_inner(data, element) == raw_inner(got.encode("utf-8"), element),
                  "%s: the saved file writes the text as getSvg does" % case)
            print("%s: %.1f s" % (case, time.monotonic() - started), flush=True)


def main():
    refused = refuse_to_start(1, __doc__)
    if refused is not None:
        return refused
    scratch, runtime, _settings = prepare_scratch("sw-long-texts-", True)

    def body(bridge, _editor):
        group_round_trips(bridge, scratch)

    return run_checks(sys.argv[1], scratch, runtime, body)


if __name__ == "__main__":
    sys.exit(main())
