#!/usr/bin/env python3
"""The content the installation carries into the per-user data folder, as
the build made it: the Element Library's groups and 366 files, each one
following the library's file rule, passing the command line's check and
drawn by its export; the twelve palettes accepted by the command line's
strict palette reader; the seven sample packs well-formed with icons that
pass the check; the agents' documents naming every tool of the catalogue;
and the script giving the same bytes again.

Usage: check_content.py SHAPEWRIGHTCLI CONTENT_DIR SOURCE_DIR"""
import filecmp
import json
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

CLI, CONTENT, SOURCE = sys.argv[1:4]
SVG = "{http://www.w3.org/2000/svg}"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def cli(*args):
    return subprocess.run([CLI] + list(args), capture_output=True, text=True, timeout=120)


def report(result):
    try:
        return json.loads(result.stdout)
    except ValueError:
        return {}


# Symbols made of bars, whose line twins are strokes along the bars (an
# outline of a bar would be a hollow tube).
BAR_SYMBOLS = {"check", "plus", "minus", "multiply", "divide", "equals", "menu", "list", "signal", "download",
               "upload"} | {"arrow-" + d for d in ("right", "down-right", "down", "down-left", "left", "up-left", "up",
                                                   "up-right")} | \
              {"chevron-" + d for d in ("right", "down", "left", "up")} | \
              {"chevron-double-" + d for d in ("right", "down", "left", "up")}


def open_subpaths(d):
    """True when some subpath of the path data is not closed."""
    return any(part.strip() and not part.strip().upper().endswith("Z") for part in d.split("M"))


def png_alpha(path):
    """The alpha channel of an 8-bit RGBA PNG, as rows of numbers."""
    with open(path, "rb") as f:
        data = f.read()
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 6, "an 8-bit RGBA image"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = 4 * width
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            a = row[i - 4] if i >= 4 else 0
            b = previous[i]
            c = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                row[i] = (row[i] + a) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + b) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(list(row[3::4]))
        previous = row
    return rows


def ink_rows(alpha):
    """The first and last rows that hold ink."""
    inked = [y for y, row in enumerate(alpha) if any(v > 64 for v in row)]
    return inked[0], inked[-1]


# The library: four groups, three of them with a line twin for every file.
library = os.path.join(CONTENT, "Element Library")
groups = sorted(os.listdir(library))
check(groups == ["Letters Numbers", "Shapes", "Symbols", "Xtras"], "the four groups: %s" % groups)
total = 0
for group in groups:
    folder = os.path.join(library, group)
    filled = sorted(n for n in os.listdir(folder) if n.endswith(".svg"))
    lines = sorted(os.listdir(os.path.join(folder, "line"))) if os.path.isdir(os.path.join(folder, "line")) else None
    total += len(filled) + len(lines or [])
    if group == "Xtras":
        check(lines is None, "Xtras has no line variants")
    else:
        check(lines == filled, "%s: a line twin for each file" % group)
    for name in filled:
        root = ET.parse(os.path.join(folder, name)).getroot()
        paths = root.findall(SVG + "path")
        check(root.get("viewBox") == "0 0 24 24", "%s/%s: a 24 x 24 view box" % (group, name))
        if group == "Xtras":
            check(len(paths) >= 2 and len(root) == len(paths), "%s: coloured parts" % name)
            continue
        check(len(root) == 1 and len(paths) == 1, "%s/%s: one path" % (group, name))
        check(paths[0].get("fill") == "currentColor" and paths[0].get("stroke") is None,
              "%s/%s: filled with the user's colour" % (group, name))
        line = ET.parse(os.path.join(folder, "line", name)).getroot().findall(SVG + "path")
        check(len(line) == 1 and line[0].get("fill-rule") is None, "%s/line/%s: one stroked path" % (group, name))
        if name[:-4] in BAR_SYMBOLS or group == "Letters Numbers":
            # Letters are strokes too; O, D, 0 and 8 close on themselves.
            check(line and line[0].get("d") != paths[0].get("d") and
                  (group == "Letters Numbers" or open_subpaths(line[0].get("d"))),
                  "%s/line/%s: drawn as open strokes, not as the filled outline" % (group, name))
        want = {"fill": "none", "stroke": "currentColor", "stroke-width": "2", "stroke-linecap": "round",
                "stroke-linejoin": "round"}
        check(line and all(line[0].get(k) == v for k, v in want.items()),
              "%s/line/%s: stroked with the user's colour" % (group, name))
letters = os.listdir(os.path.join(library, "Letters Numbers"))
check(all("letter-%s.svg" % c in letters for c in "abcdefghijklmnopqrstuvwxyz") and
      all("digit-%d.svg" % d in letters for d in range(10)), "A to Z and 0 to 9")
check(total == 366, "366 library files, not %d" % total)

checked = report(cli("check", "--input-dir", library, "--recursive", "--fail-on", "warning", "--format", "json"))
check(checked.get("exitCode") == 0 and checked.get("counts", {}).get("reviewed") == 366 and
      all(i.get("valid") for i in checked.get("inputs", [])),
      "every library file passes the check: %s" % json.dumps(checked.get("diagnostics"))[:600])

with tempfile.TemporaryDirectory() as scratch:
    drawn = report(cli("export", "--input-dir", library, "--recursive", "--type", "png", "--sizes", "24",
                       "--current-color", "#202020", "--output-dir", scratch + "/png", "--format", "json"))
    check(drawn.get("exitCode") == 0 and drawn.get("counts", {}).get("created") == 366,
          "every library file is drawn: %s" % json.dumps(drawn.get("counts")))

    # Drawn at 96 px: nothing reaches the canvas's edge (where it would be
    # cut off), a line twin carries no more ink than its filled twin, and
    # the letters and digits share one cap height, filled and line alike.
    big = report(cli("export", "--input-dir", library, "--recursive", "--type", "png", "--sizes", "96",
                     "--current-color", "#000000", "--output-dir", scratch + "/png96", "--format", "json"))
    check(big.get("exitCode") == 0, "every library file is drawn at 96 px")
    for root, _, names in os.walk(scratch + "/png96"):
        for name in sorted(n for n in names if n.endswith(".png")):
            alpha = png_alpha(os.path.join(root, name))
            edge = alpha[0] + alpha[-1] + [row[0] for row in alpha] + [row[-1] for row in alpha]
            check(max(edge) == 0, "%s: drawn clear of the canvas's edge" % os.path.join(root, name))
    for group in ("Letters Numbers", "Shapes", "Symbols"):
        folder = os.path.join(scratch, "png96", group)
        for name in sorted(n for n in os.listdir(folder) if n.endswith(".png")):
            filled = sum(map(sum, png_alpha(os.path.join(folder, name))))
            line = sum(map(sum, png_alpha(os.path.join(folder, "line", name))))
            check(line <= filled, "%s/line/%s: %.2f times the ink of the filled one" % (group, name, line / filled))
    for variant in ("", "line"):
        folder = os.path.join(scratch, "png96", "Letters Numbers", variant)
        top, bottom = ink_rows(png_alpha(os.path.join(folder, "letter-h-96x96.png")))
        for name in sorted(n for n in os.listdir(folder) if n.endswith(".png")):
            first, last = ink_rows(png_alpha(os.path.join(folder, name)))
            # Round letters overshoot the lines by a pixel or two; J and Q
            # reach below the baseline.
            descends = name.startswith(("letter-j", "letter-q"))
            check(abs(first - top) <= 2 and (last > bottom if descends else abs(last - bottom) <= 2),
                  "%s %s: rows %d to %d, the cap height is %d to %d" % (variant or "filled", name, first, last,
                                                                         top, bottom))

    # Palettes: twelve, the default among them, each read by the strict
    # reader of the command line while it recolours an icon.
    palettes = sorted(os.listdir(os.path.join(CONTENT, "Color Palettes")))
    check(len(palettes) == 12 and "_default.qvpal" in palettes, "twelve palettes with _default: %s" % palettes)
    sample = os.path.join(library, "Xtras", "chart-pie.svg")
    for name in palettes:
        path = os.path.join(CONTENT, "Color Palettes", name)
        root = ET.parse(path).getroot()
        swatches = root.findall("Swatch")
        check(root.tag == "QuorvelPalette" and root.findtext("Name") and swatches, "%s: a named palette" % name)
        out = os.path.join(scratch, name + ".svg")
        r = cli("palette", "apply", "--library", path, "--input", sample, "--output", out, "--format", "json")
        check(r.returncode == 0 and os.path.exists(out), "%s: accepted by palette apply: %s" % (name, r.stdout[-400:]))

    # Sample packs: seven well-formed packs of icons that pass the check.
    packs = sorted(n for n in os.listdir(CONTENT) if n.endswith(".qvp"))
    check(len(packs) == 7, "seven sample packs: %s" % packs)
    for pack in packs:
        data = open(os.path.join(CONTENT, pack), "rb").read()
        check(data[:4] == b"QVPK", "%s: the pack's magic" % pack)
        at, names = 4, []
        unpacked = os.path.join(scratch, pack)
        os.makedirs(unpacked)
        while at < len(data) and data[at] != 0:
            length = data[at]
            name = data[at + 1:at + 1 + length].decode("ascii")
            size = struct.unpack_from("<I", data, at + 1 + length)[0]
            body = data[at + 5 + length:at + 5 + length + size]
            check(size > 0 and len(body) == size and "/" not in name, "%s: entry %s" % (pack, name))
            with open(os.path.join(unpacked, name), "wb") as f:
                f.write(body)
            names.append(name)
            at += 5 + length + size
        check(at == len(data) - 1 and data[at] == 0, "%s: the end marker closes the pack" % pack)
        result = report(cli("check", "--input-dir", unpacked, "--fail-on", "warning", "--format", "json"))
        check(names and result.get("exitCode") == 0 and result.get("counts", {}).get("reviewed") == len(names),
              "%s: its %d icons pass the check" % (pack, len(names)))

    # The agents' documents: every tool of the catalogue with its arguments.
    with open(os.path.join(SOURCE, "src", "mcp-companion", "protocol", "ToolCatalog.json")) as f:
        tools = json.load(f)
    mcp = os.path.join(CONTENT, "MCP")
    agents = open(os.path.join(mcp, "AGENTS.md"), encoding="utf-8").read()
    for tool in tools:
        check("## `%s`" % tool["name"] in agents, "AGENTS.md has %s" % tool["name"])
        for argument in tool["inputSchema"].get("properties", {}):
            check("`%s`" % argument in agents, "AGENTS.md has %s's argument %s" % (tool["name"], argument))
    for part in ("templates/mcp-client-config.json", "skills/shapewright-icons/SKILL.md",
                 "skills/shapewright-icons/references/tools.md"):
        check(os.path.isfile(os.path.join(mcp, part)), "MCP holds %s" % part)
    json.load(open(os.path.join(mcp, "templates", "mcp-client-config.json")))
    template = report(cli("check", "--input", os.path.join(mcp, "templates", "new-icon-24.svg"), "--fail-on",
                          "warning", "--format", "json"))
    check(template.get("exitCode") == 0, "the icon template passes the check")

    # Made again: the same bytes.
    again = os.path.join(scratch, "again")
    subprocess.run([sys.executable, os.path.join(SOURCE, "scripts", "make-content.py"), "--out", again], check=True)
    compared = filecmp.dircmp(CONTENT, again)

    def differences(c):
        found = c.left_only + c.right_only + c.diff_files
        for sub in c.subdirs.values():
            found += differences(sub)
        return found

    check(not differences(compared), "the script makes the same content again: %s" % differences(compared)[:5])

print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
