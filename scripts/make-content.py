#!/usr/bin/env python3
"""Makes the content the installation carries into the per-user data folder:
the Element Library, the colour palettes, the sample icon packs and the MCP
agents' documents. Everything is drawn from geometry, computed from colour
formulas, outlined from a font the set-up installs (DejaVu Sans Bold, whose
licence allows it) or written from the companion's tool catalogue, and the
output is the same byte for byte on every run.

    make-content.py --out DIR [--catalog ToolCatalog.json] [--font FILE] [--bundle-out DIR2]

DIR receives "Element Library", "Color Palettes", "MCP" and the ".qvp" packs;
DIR2 the manifest of the MCP bundle that the installation folder carries.
"""

import argparse
import colorsys
import json
import os
import re
import shutil
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "content"))

from css_colours import CSS_NAMED_COLOURS  # noqa: E402
from elements import Element, heart, shapes, symbols  # noqa: E402
from glyphs import Font, quadratic_segments  # noqa: E402
from lines import BASE, CAP, line_twins  # noqa: E402
from paths import Path, circle, number, polygon, regular, star  # noqa: E402

DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.dirname(HERE)

# The library's total as the installation carries it: letters and digits,
# shapes and symbols each with a line twin, the extras filled only.
LIBRARY_FILES = 366


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


# Element files -------------------------------------------------------------

SVG_HEAD = '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'


def filled_svg(element):
    rule = ' fill-rule="evenodd"' if element.holes else ""
    return '%s<path fill="currentColor"%s d="%s"/></svg>\n' % (SVG_HEAD, rule, element.path.data())


def line_svg(path):
    return ('%s<path fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" '
            'stroke-linejoin="round" d="%s"/></svg>\n' % (SVG_HEAD, path.data()))


def glyph_path(font, character, scale, baseline=None, box=(2.0, 2.0, 22.0, 22.0)):
    """The character's outline scaled by `scale` (24-unit canvas per font
    unit), centred across the box; on the baseline when one is given, else
    centred in the box too. A glyph wider than the box is scaled down."""
    contours = font.contours(character)
    xs = [p[0] for c in contours for p in c]
    ys = [p[1] for c in contours for p in c]
    left, right, bottom, top = min(xs), max(xs), min(ys), max(ys)
    width = box[2] - box[0]
    if (right - left) * scale > width:
        scale = width / (right - left)
    dx = (box[0] + box[2]) / 2 - (left + right) / 2 * scale
    if baseline is None:
        dy = (box[1] + box[3]) / 2 + (bottom + top) / 2 * scale
    else:
        dy = baseline
    p = Path()
    for contour in contours:
        start, segments = quadratic_segments(contour)
        if start is None:
            continue
        p.move(dx + start[0] * scale, dy - start[1] * scale)
        for segment in segments:
            if segment[0] == "L":
                p.line(dx + segment[1][0] * scale, dy - segment[1][1] * scale)
            else:
                (cx, cy), (x, y) = segment[1], segment[2]
                p.quad(dx + cx * scale, dy - cy * scale, dx + x * scale, dy - y * scale)
        p.close()
    return p


def cap_scale(font, height):
    ys = [p[1] for c in font.contours("H") for p in c]
    return height / (max(ys) - min(ys))


# The letters' cap height and baseline: one height for every letter and
# digit, the widest (W) within the canvas and the descenders of J and Q
# above its foot. The line letters stand on the same lines.
LETTER_CAP = BASE - CAP + 2.0
LETTER_BASELINE = BASE + 1.0


def letters_numbers(font):
    scale = cap_scale(font, LETTER_CAP)
    box = (1.0, 1.0, 23.0, 23.0)
    items = []
    for code in range(ord("A"), ord("Z") + 1):
        items.append(Element("letter-%s" % chr(code).lower(),
                             glyph_path(font, chr(code), scale, baseline=LETTER_BASELINE, box=box)))
    for digit in "0123456789":
        items.append(Element("digit-%s" % digit, glyph_path(font, digit, scale, baseline=LETTER_BASELINE, box=box)))
    return items


# Colours --------------------------------------------------------------------

def hex_of(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(c * 255)))) for c in rgb)


def hsl(h, s, l):
    return hex_of(colorsys.hls_to_rgb((h % 360) / 360.0, l, s))


HUES = [("Red", 0), ("Orange", 30), ("Yellow", 50), ("Lime", 90), ("Green", 135), ("Teal", 170), ("Cyan", 190),
        ("Azure", 210), ("Blue", 230), ("Violet", 265), ("Purple", 290), ("Magenta", 320)]


def mix(a, b, t):
    pa = [int(a[i:i + 2], 16) / 255 for i in (1, 3, 5)]
    pb = [int(b[i:i + 2], 16) / 255 for i in (1, 3, 5)]
    return hex_of([x + (y - x) * t for x, y in zip(pa, pb)])


# Extras: coloured multi-part elements without line twins -------------------

def extras(symbol_by_name, count):
    backgrounds = [
        ("disc", lambda: circle(12.0, 12.0, 11.0)),
        ("square", lambda: Path().rect(1.0, 1.0, 22.0, 22.0, 4.0)),
        ("hexagon", lambda: polygon(regular(6, 11.5))),
        ("seal", lambda: polygon(star(12, 11.5, 9.8))),
    ]
    marks = ["check", "multiply", "plus", "minus", "alert-circle", "info-circle", "star", "heart", "play", "pause",
             "arrow-right", "arrow-up"]
    colours = [hsl(h, 0.62, 0.44) for _, h in HUES]
    items = []
    index = 0
    while len(items) < count:
        bg_name, bg = backgrounds[index % len(backgrounds)]
        mark = marks[(index // len(backgrounds) + index) % len(marks)]
        colour = colours[(index * 5) % len(colours)]
        name = "badge-%s-%s" % (bg_name, mark)
        index += 1
        if any(existing[0] == name for existing in items):
            continue
        mark_element = symbol_by_name[mark]
        inner = mark_element.path.transformed(scale=0.58)
        rule = ' fill-rule="evenodd"' if mark_element.holes else ""
        body = ('<path fill="%s" d="%s"/><path fill="#ffffff"%s d="%s"/>'
                % (colour, bg().data(), rule, inner.data()))
        items.append((name, body))
        if index > 400:
            raise RuntimeError("not enough distinct extras")
    return ["%s%s</svg>\n" % (SVG_HEAD, body) for _, body in items], [name for name, _ in items]


def chart_extras():
    out = []
    # A pie of four coloured parts.
    import math
    parts = [0.0, 0.4, 0.65, 0.85, 1.0]
    colours = [hsl(210, 0.65, 0.45), hsl(30, 0.85, 0.52), hsl(135, 0.5, 0.42), hsl(0, 0.65, 0.5)]
    body = ""
    for i in range(4):
        a0, a1 = parts[i] * 360 - 90, parts[i + 1] * 360 - 90
        p0 = (12 + 10 * math.cos(math.radians(a0)), 12 + 10 * math.sin(math.radians(a0)))
        p1 = (12 + 10 * math.cos(math.radians(a1)), 12 + 10 * math.sin(math.radians(a1)))
        d = Path().move(12, 12).line(*p0).arc(10, *p1, 1 if a1 - a0 > 180 else 0, 1).close()
        body += '<path fill="%s" d="%s"/>' % (colours[i], d.data())
    out.append(("chart-pie", body))
    bars = ""
    for i, h in enumerate((8, 14, 11, 18)):
        bars += '<path fill="%s" d="%s"/>' % (colours[i], Path().rect(2.5 + i * 5, 21 - h, 4, h, 0.6).data())
    out.append(("chart-bars", bars + '<path fill="#4a4a4a" d="%s"/>' % Path().rect(1.5, 21, 21, 1.5).data()))
    light = '<path fill="#3c3c3c" d="%s"/>' % Path().rect(7, 1, 10, 22, 3).data()
    for i, colour in enumerate(("#e53935", "#fbc02d", "#43a047")):
        light += '<path fill="%s" d="%s"/>' % (colour, circle(12, 5 + i * 7, 2.6).data())
    out.append(("traffic-light", light))
    rainbow = ""
    for i, (_, h) in enumerate(HUES[::2]):
        r = 11 - i * 1.5
        d = Path().move(12 - r, 18).arc(r, 12 + r, 18).line(12 + r - 1.5, 18).arc(r - 1.5, 12 - r + 1.5, 18, 0, 0).close()
        rainbow += '<path fill="%s" d="%s"/>' % (hsl(h, 0.75, 0.5), d.data())
    out.append(("rainbow", rainbow))
    love = '<path fill="%s" d="%s"/>' % (hsl(350, 0.75, 0.5), heart().data())
    love += '<path fill="#ffffff" fill-opacity="0.45" d="%s"/>' % Path().ellipse(7.5, 8.0, 2.2, 1.4).data()
    out.append(("heart-shine", love))
    return [("%s%s</svg>\n" % (SVG_HEAD, body)) for _, body in out], [name for name, _ in out]


def make_library(out, font):
    root = os.path.join(out, "Element Library")
    shutil.rmtree(root, ignore_errors=True)
    groups = {
        "Letters Numbers": letters_numbers(font),
        "Shapes": shapes(),
        "Symbols": symbols(),
    }
    twins = line_twins(groups)
    total = 0
    for group, items in groups.items():
        names = [e.name for e in items]
        if len(set(names)) != len(names):
            raise RuntimeError("two elements of %s share a name" % group)
        for element in items:
            write(os.path.join(root, group, element.name + ".svg"), filled_svg(element))
            write(os.path.join(root, group, "line", element.name + ".svg"), line_svg(twins[element.name]))
            total += 2
    charts, chart_names = chart_extras()
    symbol_by_name = {e.name: e for e in groups["Symbols"]}
    badges, badge_names = extras(symbol_by_name, LIBRARY_FILES - total - len(charts))
    for name, text in zip(chart_names + badge_names, charts + badges):
        write(os.path.join(root, "Xtras", name + ".svg"), text)
        total += 1
    if total != LIBRARY_FILES:
        raise RuntimeError("the library holds %d files, not %d" % (total, LIBRARY_FILES))
    return groups


# Palettes -------------------------------------------------------------------

def xml_text(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def palette_xml(name, entries):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<QuorvelPalette>", "  <Name>%s</Name>" % xml_text(name)]
    for entry in entries:
        if entry is None:
            lines.append("  <Break/>")
        else:
            lines.append("  <Swatch>")
            lines.append("    <Name>%s</Name>" % xml_text(entry[0]))
            lines.append("    <Color>%s</Color>" % entry[1])
            lines.append("  </Swatch>")
    lines.append("</QuorvelPalette>")
    return "\n".join(lines) + "\n"


def grouped(groups):
    entries = []
    for i, group in enumerate(groups):
        if i:
            entries.append(None)
        entries.extend(group)
    return entries


def palettes():
    out = []
    greys = [("Grey %d%%" % round(100 - i * 100 / 16), hex_of([i / 16] * 3)) for i in range(17)]
    greys[0] = ("Black", "#000000")
    greys[-1] = ("White", "#ffffff")
    basic = [("Black", "#000000"), ("Dark Grey", "#404040"), ("Grey", "#808080"), ("Light Grey", "#c0c0c0"),
             ("White", "#ffffff")]
    out.append(("_default", "Default", grouped([
        basic,
        [(name, hsl(h, 0.85, 0.5)) for name, h in HUES],
        [("Dark " + name, hsl(h, 0.7, 0.3)) for name, h in HUES],
        [("Light " + name, hsl(h, 0.8, 0.8)) for name, h in HUES],
    ])))
    out.append(("greys", "Greys", greys))
    steps = ["00", "33", "66", "99", "cc", "ff"]
    out.append(("web-safe", "Web Safe", grouped([
        [("#%s%s%s" % (r, g, b), "#%s%s%s" % (r, g, b)) for g in steps for b in steps] for r in steps])))
    out.append(("css-named-colors", "CSS Named Colors", list(CSS_NAMED_COLOURS)))
    out.append(("hue-wheel", "Hue Wheel", [("Hue %d" % h, hsl(h, 1.0, 0.5)) for h in range(0, 360, 15)]))
    out.append(("tints", "Tints", grouped([
        [("%s Tint %d%%" % (name, t), mix(hsl(h, 0.85, 0.5), "#ffffff", t / 100)) for t in (0, 20, 40, 60, 80)]
        for name, h in HUES])))
    out.append(("shades", "Shades", grouped([
        [("%s Shade %d%%" % (name, t), mix(hsl(h, 0.85, 0.5), "#000000", t / 100)) for t in (0, 20, 40, 60, 80)]
        for name, h in HUES])))
    out.append(("pastels", "Pastels", [("Pastel " + name, hsl(h, 0.7, 0.85)) for name, h in HUES]))
    out.append(("deep-tones", "Deep Tones", [("Deep " + name, hsl(h, 0.75, 0.28)) for name, h in HUES]))
    out.append(("warm-ramp", "Warm Ramp", [("Warm %d" % i, hsl(i * 5, 0.9, 0.35 + i * 0.045)) for i in range(12)]))
    out.append(("cool-ramp", "Cool Ramp", [("Cool %d" % i, hsl(160 + i * 9, 0.7, 0.25 + i * 0.05)) for i in range(12)]))
    status = []
    for name, h, s in (("Success", 135, 0.55), ("Warning", 40, 0.9), ("Error", 0, 0.7), ("Information", 210, 0.7),
                       ("Neutral", 220, 0.1)):
        status.append([("%s Light" % name, hsl(h, s, 0.85)), (name, hsl(h, s, 0.45)), ("%s Dark" % name, hsl(h, s, 0.28))])
    out.append(("status-colors", "Status Colors", grouped(status)))
    if len(out) != 12:
        raise RuntimeError("twelve palettes are shipped")
    return out


def make_palettes(out):
    folder = os.path.join(out, "Color Palettes")
    shutil.rmtree(folder, ignore_errors=True)
    for file_name, name, entries in palettes():
        write(os.path.join(folder, file_name + ".qvpal"), palette_xml(name, entries))


# Sample packs ---------------------------------------------------------------

def sample_icon(parts, size=48, gradient=None):
    scale = size / 24.0
    defs = ""
    if gradient:
        defs = ('<defs><linearGradient id="shade" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
                '<stop offset="1" stop-color="%s"/></linearGradient></defs>' % gradient)
    body = ""
    for paint, element, extra in parts:
        p = element.path.transformed(scale=scale, about=(0.0, 0.0))
        rule = ' fill-rule="evenodd"' if element.holes else ""
        body += '<path fill="%s"%s%s d="%s"/>' % (paint, rule, extra, p.data())
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s%s</svg>\n'
            % (size, size, size, size, defs, body))


def packs(groups):
    by_name = {}
    for items in groups.values():
        for e in items:
            by_name.setdefault(e.name, e)
    shapes_ = {e.name: e for e in groups["Shapes"]}
    symbols_ = {e.name: e for e in groups["Symbols"]}
    letters = {e.name: e for e in groups["Letters Numbers"]}

    def on(bg_colour, bg, mark, mark_colour="#ffffff", gradient=None):
        small = Element(mark.name, mark.path.transformed(scale=0.6), mark.holes)
        paint = "url(#shade)" if gradient else bg_colour
        return sample_icon([(paint, bg, ""), (mark_colour, small, "")], gradient=gradient)

    result = []
    shape_icons = []
    for i, name in enumerate(["circle", "square-rounded", "hexagon", "star-5", "diamond", "heart", "burst-16", "shield"]):
        h = HUES[(i * 5) % len(HUES)][1]
        shape_icons.append((name + ".svg", sample_icon([("url(#shade)", shapes_[name], "")],
                                                       gradient=(hsl(h, 0.8, 0.62), hsl(h, 0.8, 0.38)))))
    result.append(("Sample-Shapes", shape_icons))
    disc = shapes_["circle"]
    arrows = []
    for i, name in enumerate(["arrow-up", "arrow-down", "arrow-left", "arrow-right", "chevron-up", "chevron-down",
                              "chevron-double-right", "chevron-double-left"]):
        arrows.append((name + ".svg", on(hsl(210, 0.7, 0.45), disc, symbols_[name])))
    result.append(("Sample-Arrows", arrows))
    media_icons = []
    for name in ["play", "pause", "stop", "record", "next", "previous", "fast-forward", "rewind", "eject"]:
        media_icons.append((name + ".svg", on(None, shapes_["square-rounded"], symbols_[name],
                                              gradient=("#5a5f6a", "#262a31"))))
    result.append(("Sample-Media", media_icons))
    status_icons = []
    for name, mark, h in (("ok", "check", 135), ("error", "multiply", 0), ("warning", "alert-circle", 40),
                          ("info", "info-circle", 210), ("add", "plus", 170), ("remove", "minus", 320)):
        status_icons.append((name + ".svg", on(hsl(h, 0.65, 0.42), disc, symbols_[mark])))
    result.append(("Sample-Status", status_icons))
    letter_icons = []
    for i, ch in enumerate("abcxyz"):
        h = HUES[(i * 7) % len(HUES)][1]
        letter_icons.append(("letter-%s.svg" % ch, on(hsl(h, 0.6, 0.45), shapes_["square-rounded"],
                                                       letters["letter-" + ch])))
    for d in "0129":
        letter_icons.append(("digit-%s.svg" % d, on(hsl(265, 0.5, 0.45), disc, letters["digit-" + d])))
    result.append(("Sample-Letters", letter_icons))
    weather = [
        ("sunny.svg", sample_icon([("#f5b700", symbols_["sun"], "")])),
        ("night.svg", sample_icon([("#33407a", symbols_["moon"], "")])),
        ("cloudy.svg", sample_icon([("#8fa3b8", symbols_["cloud"], "")])),
        ("storm.svg", sample_icon([("#6f7f90", symbols_["cloud"], ""),
                                   ("#ffcc00", Element("bolt", symbols_["lightning"].path.transformed(scale=0.55, dy=5.0)), "")])),
        ("rain.svg", sample_icon([("#2f7fd1", symbols_["droplet"], "")])),
        ("rainbow.svg", None),
    ]
    rainbow_body = ""
    for i, (_, h) in enumerate(HUES[::2]):
        r = 21 - i * 3
        d = Path().move(24 - r, 36).arc(r, 24 + r, 36).line(24 + r - 3, 36).arc(r - 3, 24 - r + 3, 36, 0, 0).close()
        rainbow_body += '<path fill="%s" d="%s"/>' % (hsl(h, 0.75, 0.5), d.data())
    weather[-1] = ("rainbow.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" '
                                  'viewBox="0 0 48 48">%s</svg>\n' % rainbow_body)
    result.append(("Sample-Weather", weather))
    office = []
    for name, mark, h in (("document", "document", 210), ("folder", "folder", 40), ("calendar", "calendar", 0),
                          ("mail", "envelope", 190), ("search", "search", 265), ("trash", "trash", 220),
                          ("settings", "gear", 220), ("clock", "clock", 30)):
        office.append((name + ".svg", sample_icon([(hsl(h, 0.55, 0.45), symbols_[mark], "")])))
    result.append(("Sample-Office", office))
    if len(result) != 7:
        raise RuntimeError("seven sample packs are shipped")
    return result


def pack_bytes(entries):
    data = bytearray(b"QVPK")
    for name, text in entries:
        raw_name = name.encode("ascii")
        raw = text.encode("utf-8")
        if not 0 < len(raw_name) < 256 or "/" in name or "\\" in name or ":" in name:
            raise RuntimeError("a pack entry needs a plain short name: %r" % name)
        data += bytes([len(raw_name)]) + raw_name + struct.pack("<I", len(raw)) + raw
    data += b"\0"
    return bytes(data)


def make_packs(out, groups):
    for name in os.listdir(out) if os.path.isdir(out) else []:
        if name.endswith(".qvp"):
            os.remove(os.path.join(out, name))
    for name, entries in packs(groups):
        os.makedirs(out, exist_ok=True)
        with open(os.path.join(out, name + ".qvp"), "wb") as f:
            f.write(pack_bytes(entries))


# MCP documents --------------------------------------------------------------

GROUP_TITLES = {
    "app": "Application", "action": "Editor actions", "code": "Code export", "create": "Creating shapes",
    "document": "Documents", "dom": "Document tree", "element": "Elements", "explorer": "Icon Explorer",
    "export": "Export", "gradient": "Gradients", "history": "Undo history", "icon": "Icon operations",
    "paint": "Paint", "palette": "Palettes", "path": "Paths", "prefs": "Preferences", "render": "Rendering",
    "selection": "Selection", "sprite": "Sprites", "style": "Element styles", "styles": "Style libraries",
    "view": "View",
}


def schema_type(schema):
    if "enum" in schema:
        return " | ".join(json.dumps(v) for v in schema["enum"])
    kind = schema.get("type")
    if isinstance(kind, list):
        return " or ".join(kind)
    if kind == "array":
        return "array of " + schema_type(schema.get("items", {}))
    if kind is None and "oneOf" in schema:
        return " or ".join(schema_type(s) for s in schema["oneOf"])
    return kind or "any"


def argument_lines(tool):
    schema = tool.get("inputSchema", {})
    props = schema.get("properties", {})
    required = set(schema.get("required", []))
    if not props:
        return ["No arguments."]
    lines = ["| Argument | Type | Required | Notes |", "|---|---|---|---|"]
    for name in sorted(props):
        spec = props[name]
        notes = []
        if spec.get("description"):
            notes.append(spec["description"])
        for key, label in (("default", "default"), ("minimum", "minimum"), ("maximum", "maximum")):
            if key in spec:
                notes.append("%s %s" % (label, json.dumps(spec[key])))
        lines.append("| `%s` | %s | %s | %s |" % (name, schema_type(spec).replace("|", "\\|"),
                                               "yes" if name in required else "no",
                                               "; ".join(notes).replace("|", "\\|").replace("\n", " ")))
    return lines


def tool_reference(tools, heading="#"):
    groups = {}
    for tool in tools:
        groups.setdefault(tool["name"].split("_")[0], []).append(tool)
    lines = []
    for group in sorted(groups):
        lines += ["", "%s# %s (`%s_`)" % (heading, GROUP_TITLES.get(group, group), group)]
        for tool in groups[group]:
            lines += ["", "%s## `%s`" % (heading, tool["name"]), "", tool["description"], ""]
            lines += argument_lines(tool)
    return lines


def make_mcp(out, catalog_path):
    with open(catalog_path, encoding="utf-8") as f:
        tools = json.load(f)
    folder = os.path.join(out, "MCP")
    for name in ("AGENTS.md", "templates", "skills"):
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            shutil.rmtree(path)
        elif os.path.exists(path):
            os.remove(path)
    groups = sorted({t["name"].split("_")[0] for t in tools})
    agents = [
        "# Shapewright for agents",
        "",
        "`ShapewrightMcp` is an MCP server on standard input and output. It carries a client's tool calls to a",
        "running Shapewright editor over the editor's loopback bridge; without an editor the calls that need one",
        "answer with an error that says so. The installation links it as `~/.local/bin/ShapewrightMcp`.",
        "",
        "## Connecting",
        "",
        "Start it from the client's configuration (see `templates/mcp-client-config.json`):",
        "",
        "    ShapewrightMcp --profile full",
        "",
        "`--profile small|medium|full` chooses how many tools are listed (full: all %d below). `--port` and" % len(tools),
        "`--host` name another bridge than the one the running editor announces.",
        "",
        "## Working with icons",
        "",
        "- Read before writing: `document_` and `dom_` tools describe the open icon; `render_previewPng` shows it.",
        "- Every change goes through the editor's undo history (`history_` tools undo and redo it).",
        "- Paints that should follow the user's colour use `currentColor`; the palettes in the data folder's",
        "  \"Color Palettes\" are what the `palette_` tools read and change.",
        "- The Element Library (\"Element Library\" in the data folder) holds ready shapes on a 24 x 24 canvas;",
        "  `document_placeFiles` places one of its files into the open icon as one undoable step.",
        "",
        "`tools.json` beside this file is the list exactly as `tools/list` gives it.",
        "",
        "# Tool reference",
        "",
        "%d tools in %d groups." % (len(tools), len(groups)),
    ] + tool_reference(tools)
    write(os.path.join(folder, "AGENTS.md"), "\n".join(agents) + "\n")
    config = {"mcpServers": {"shapewright": {"command": "ShapewrightMcp", "args": ["--profile", "full"]}}}
    write(os.path.join(folder, "templates", "mcp-client-config.json"), json.dumps(config, indent=2) + "\n")
    write(os.path.join(folder, "templates", "new-icon-24.svg"),
          '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
          '<path fill="currentColor" d="%s"/></svg>\n' % Path().rect(4.0, 4.0, 16.0, 16.0, 3.0).data())
    write(os.path.join(folder, "templates", "icon-request.md"), "\n".join([
        "# Icon request",
        "",
        "- Subject: <what the icon shows>",
        "- Canvas: 24 x 24 (or 16, 32, 48)",
        "- Style: filled | line (stroke width 2, round caps and joins)",
        "- Paint: currentColor | palette <name from Color Palettes>",
        "- Save as: <folder and file name>",
        "",
    ]))
    skill = os.path.join(folder, "skills", "shapewright-icons")
    write(os.path.join(skill, "SKILL.md"), "\n".join([
        "---",
        "name: shapewright-icons",
        "description: Draw, edit, check and export SVG icons in a running Shapewright editor through its MCP tools.",
        "---",
        "",
        "# Shapewright icons",
        "",
        "Use this skill when a task asks to make or change an SVG icon and the Shapewright MCP server is connected.",
        "",
        "1. `app_ping` first; when it fails, ask the user to start the editor.",
        "2. Open or create the document (`document_` tools), then look at it (`render_previewPng`, `dom_` tools).",
        "3. Draw with `create_` and `path_` tools, or place an Element Library file with `document_placeFiles`;",
        "   paint with `paint_` and `palette_` tools. Keep user-paintable parts on `currentColor`.",
        "4. Check the result with a preview, undo a wrong step with `history_` tools, then save.",
        "",
        "References: `references/tools.md` (every tool with its arguments), `references/icon-rules.md`.",
        "",
    ]))
    write(os.path.join(skill, "references", "tools.md"),
          "\n".join(["# Tools", "", "%d tools." % len(tools)] + tool_reference(tools)) + "\n")
    write(os.path.join(skill, "references", "icon-rules.md"), "\n".join([
        "# Icon rules",
        "",
        "- A `viewBox` on the root; 24 x 24 for library-sized icons.",
        "- Filled parts the user colours: `fill=\"currentColor\"`; line parts: `fill=\"none\"`,",
        "  `stroke=\"currentColor\"`, stroke width 2, round caps and joins.",
        "- No scripts, no external references, no embedded raster unless asked.",
        "- One path per simple element; group parts that move together.",
        "",
    ]))


# The MCP bundle's manifest ----------------------------------------------------

def server_version():
    header = os.path.join(TREE, "src", "mcp-companion", "protocol", "McpSession.h")
    with open(header, encoding="utf-8") as f:
        match = re.search(r'kMcpServerVersion = "([^"]+)"', f.read())
    if not match:
        raise RuntimeError("no server version in " + header)
    return match.group(1)


def make_bundle_manifest(out, catalog_path):
    """The manifest of the MCP bundle an AI client installs: the companion
    as a binary server under server/, started with the full tool profile."""
    with open(catalog_path, encoding="utf-8") as f:
        tools = json.load(f)
    manifest = {
        "manifest_version": "0.2",
        "name": "quorvel-shapewright",
        "display_name": "Quorvel Shapewright",
        "version": server_version(),
        "description": "Draw, edit, check and export SVG icons in a running Shapewright editor.",
        "long_description": "The Shapewright MCP companion carries tool calls to the Shapewright editor running "
                            "on this computer, over the editor's loopback bridge. Start the editor first.",
        "author": {"name": "Quorvel"},
        "server": {
            "type": "binary",
            "entry_point": "server/ShapewrightMcp",
            "mcp_config": {"command": "${__dirname}/server/ShapewrightMcp", "args": ["--profile", "full"]},
        },
        "tools": [{"name": t["name"], "description": t["description"]} for t in tools],
        "compatibility": {"platforms": ["linux"]},
    }
    write(os.path.join(out, "manifest.json"), json.dumps(manifest, indent=2, ensure_ascii=False) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--catalog", default=os.path.join(TREE, "src", "mcp-companion", "protocol", "ToolCatalog.json"))
    parser.add_argument("--font", default=DEFAULT_FONT)
    parser.add_argument("--bundle-out", help="where the MCP bundle's manifest.json goes")
    args = parser.parse_args()
    font = Font(args.font)
    os.makedirs(args.out, exist_ok=True)
    groups = make_library(args.out, font)
    make_palettes(args.out)
    make_packs(args.out, groups)
    make_mcp(args.out, args.catalog)
    if args.bundle_out:
        make_bundle_manifest(args.bundle_out, args.catalog)
    return 0


if __name__ == "__main__":
    sys.exit(main())
