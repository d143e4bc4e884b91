#!/usr/bin/env python3
"""Colours, gradients, resizes, badges and exports the icon through the bridge.

Usage: check_icon_tools.py EDITOR ICONFOLDER FAMILY, run under tests/gui-run.sh
--window-manager. ICONFOLDER as for check_tools.py ("fetch" takes the set of
scripts/fetch-icons.sh). FAMILY is palettes, gradients, icon or exports: each
runs its rules on small documents and files, then works on 50 real icons and
has outside tools (xmllint, icotool, identify, pngcheck) check what was
written. Exit 0 on success, 1 on a failed check, 77 when no display is there.
"""

import base64
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
from check_bridge import check, FAILURES  # noqa: E402
from check_tools import Bridge, make_icons, png_info, screenshot, start_editor  # noqa: E402

SVG_HEAD = '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
ICON_COUNT = 50
OPAQUE = {"a": 1}


def load(bridge, body, head=SVG_HEAD):
    bridge.ok("document_setSvg", {"svg": head + body + "</svg>"})


def ordinal(bridge, element_id):
    return bridge.ok("dom_findById", {"id": element_id}).get("ordinal")


def attributes(bridge, reference):
    return bridge.ok("dom_getElement", reference).get("attributes", {})


def svg_text(bridge):
    return bridge.ok("document_getSvg", {}).get("svg", "")


def xmllint_ok(path):
    return subprocess.run(["xmllint", "--noout", path], capture_output=True).returncode == 0


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def qvpal(name, swatches):
    """A palette file; a swatch None is a break."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<QuorvelPalette>", "  <Name>%s</Name>" % name]
    for swatch in swatches:
        if swatch is None:
            lines.append("  <Break/>")
        else:
            lines += ["  <Swatch>", "    <Name>%s</Name>" % swatch[0], "    <Color>%s</Color>" % swatch[1],
                      "  </Swatch>"]
    lines.append("</QuorvelPalette>")
    return "\n".join(lines) + "\n"


def aco(colours):
    """A version 1 swatch-exchange file of RGB colours."""
    data = struct.pack(">HH", 1, len(colours))
    for r, g, b in colours:
        data += struct.pack(">HHHHH", 0, r * 257, g * 257, b * 257, 0)
    return data


def read_swatches(path):
    root = ElementTree.parse(path).getroot()
    entries = []
    for child in root:
        if child.tag == "Swatch":
            entries.append((child.findtext("Name"), child.findtext("Color")))
        elif child.tag == "Break":
            entries.append(None)
    return root.findtext("Name"), entries


def palette_entry(bridge, name):
    for entry in bridge.ok("palette_list").get("palettes", []):
        if entry.get("name") == name:
            return entry
    return {}


# --- palettes ----------------------------------------------------------------

def group_palettes(bridge, scratch):
    listed = bridge.ok("palette_list")
    check(listed.get("active") is None, "a fresh profile has no active palette: %r" % listed.get("active"))
    bridge.error("palette_export", {"path": os.path.join(scratch, "x.qvpal")}, -32000, "No active palette.")
    bridge.error("palette_addColor", {"color": {"r": 1, "g": 2, "b": 3, "a": 1}}, -32000, "No active palette.")
    bridge.error("palette_setActive", {"palette": "  "}, -32602, "palette must be non-empty.")
    bridge.error("palette_setActive", {"palette": 3}, -32602, "Missing palette.")
    bridge.error("palette_setActive", {"palette": "nothing like it"}, -32000, "Palette not found.")
    bridge.error("palette_import", {"path": ""}, -32602, "path must be non-empty.")
    bridge.error("palette_import", {"path": os.path.join(scratch, "missing.qvpal")}, -32000,
                 "Palette file not found.")
    broken = os.path.join(scratch, "broken.qvpal")
    write(broken, "<QuorvelPalette><Name>x</Name>")
    bridge.error("palette_import", {"path": broken}, -32000, "Unable to load palette file.")

    # Names held in another case are numbered; the file name loses the
    # nine characters a file name cannot hold.
    blues = os.path.join(scratch, "blues.qvpal")
    write(blues, qvpal("Blues", [("Navy", "#000080"), None, ("Sky", "#87ceeb")]))
    shouting = os.path.join(scratch, "shouting.qvpal")
    write(shouting, qvpal("BLUES", [("Ink", "#101020")]))
    first = bridge.ok("palette_import", {"path": blues})
    check(first.get("palette") == "Blues" and first.get("colorCount") == 3, "imported as Blues: %r" % first)
    second = bridge.ok("palette_import", {"path": shouting})
    check(second.get("palette") == "BLUES (2)", "other case: BLUES (2), got %r" % second.get("palette"))
    third = bridge.ok("palette_import", {"path": shouting})
    check(third.get("palette") == "BLUES (3)", "again: BLUES (3), got %r" % third.get("palette"))
    check(bridge.ok("palette_getActive").get("palette") == "BLUES (3)", "the import becomes active")
    odd = os.path.join(scratch, "odd.qvpal")
    write(odd, qvpal("a/b:c", [("Red", "#ff0000")]))
    made = bridge.ok("palette_import", {"path": odd}).get("path", "")
    check(os.path.basename(made) == "a_b_c.qvpal", "a/b:c writes a_b_c.qvpal: %r" % made)
    swatch_file = os.path.join(scratch, "swatches.aco")
    with open(swatch_file, "wb") as f:
        f.write(aco([(255, 0, 0), (0, 128, 255)]))
    converted = bridge.ok("palette_import", {"path": swatch_file})
    check(converted.get("palette") == "swatches" and converted.get("path", "").endswith(".qvpal") and
          converted.get("colorCount") == 2, "an .aco file becomes a new .qvpal palette: %r" % converted)
    check(palette_entry(bridge, "swatches").get("isQvpal") is True, "the converted palette is editable")
    bridge.ok("view_showColorPalettesPanel", {"show": True})
    screenshot("palettes-pane-after-import")

    chosen = bridge.ok("palette_setActive", {"palette": " blues "})
    check(chosen.get("palette") == "Blues", "the list's spelling is answered: %r" % chosen)
    own = palette_entry(bridge, "Blues").get("path")

    # Colour objects.
    for color, message in (({"r": 256, "g": 0, "b": 0, "a": 1}, "color.r must be between 0 and 255."),
                           ({"r": 0, "g": 1.5, "b": 0, "a": 1}, "color.g must be an integer."),
                           ({"r": 0, "g": 0, "b": -1, "a": 1}, "color.b must be between 0 and 255."),
                           ({"r": 0, "g": 0, "b": 0}, "color.a is required."),
                           ({"r": 0, "g": 0, "b": 0, "a": "1"}, "color.a must be a number."),
                           ({"r": 0, "g": 0, "b": 0, "a": 1.5}, "color.a must be between 0 and 1."),
                           ("#fff", "color must be an object.")):
        bridge.error("palette_addColor", {"color": color}, -32602, message)
    bridge.error("palette_addColor", {}, -32602, "Missing color.")
    bridge.error("palette_addColor", {"color": {"r": 1, "g": 2, "b": 3, "a": 1}, "name": 7}, -32602,
                 "name must be a string.")
    check(read_swatches(own)[1] == [("Navy", "#000080"), None, ("Sky", "#87ceeb")], "refusals write nothing")
    half = bridge.ok("palette_addColor", {"color": {"r": 18, "g": 52, "b": 86, "a": 0.5}})
    check(half.get("index") == 3 and half.get("name") == "#12345680", "alpha 128 names the swatch: %r" % half)
    named = bridge.ok("palette_addColor", {"color": {"r": 255, "g": 255, "b": 255, "a": 1}, "name": "  Snow "})
    check(named.get("name") == "Snow", "the name is trimmed")
    check(read_swatches(own)[1][3:] == [("#12345680", "#12345680"), ("Snow", "#ffffff")],
          "the file holds #rrggbbaa and #rrggbb: %r" % read_swatches(own)[1])
    with open(own, encoding="utf-8") as f:
        text = f.read()
    check(text.startswith('<?xml version="1.0" encoding="UTF-8"?>\n<QuorvelPalette>\n  <Name>Blues</Name>\n') and
          "\n  <Break/>\n" in text and "\n    <Color>#ffffff</Color>\n" in text and text.endswith("\n"),
          "two-space layout: %r" % text[:200])
    check(xmllint_ok(own), "xmllint accepts the palette file")

    # Removal: by name "" takes the first break; index wins over name.
    bridge.error("palette_removeColor", {}, -32602, "Missing index or name.")
    bridge.error("palette_removeColor", {"index": "1"}, -32602, "index must be an integer.")
    bridge.error("palette_removeColor", {"index": 9}, -32000, "Color index out of range.")
    bridge.error("palette_removeColor", {"index": -1}, -32000, "Color index out of range.")
    # Past 32 bits an index is out of range, not wrapped onto swatch 0.
    bridge.error("palette_removeColor", {"index": 4294967296}, -32000, "Color index out of range.")
    bridge.error("palette_removeColor", {"name": "mauve"}, -32000, "Color name not found.")
    gone = bridge.ok("palette_removeColor", {"name": ""})
    check(gone.get("index") == 1 and gone.get("name") == "", "the break went: %r" % gone)
    gone = bridge.ok("palette_removeColor", {"index": 0, "name": "Snow"})
    check(gone.get("name") == "Navy", "index wins: %r" % gone)
    check([e[0] for e in read_swatches(own)[1]] == ["Sky", "#12345680", "Snow"], "file follows the removals")

    # Export: the extension is added, others are refused, the path rule
    # holds, and what is written reads back equal.
    bridge.error("palette_export", {"path": os.path.join(scratch, "x.aco")}, -32000,
                 "Only .qvpal export is supported.")
    bridge.error("palette_export", {"path": "relative/x.qvpal"}, -32000,
                 "Path is not an absolute path. Use an absolute path such as /home/user/Downloads/file.svg, or use "
                 "document_getSvg and save the SVG yourself.")
    bridge.error("palette_export", {"path": "~/x.qvpal"}, -32000,
                 "Path is not an absolute path. Use an absolute path such as /home/user/Downloads/file.svg, or use "
                 "document_getSvg and save the SVG yourself.")
    exported = bridge.ok("palette_export", {"path": os.path.join(scratch, "out", "copy")})
    copy = os.path.join(scratch, "out", "copy.qvpal")
    check(exported.get("path") == copy and os.path.isfile(copy), "written with .qvpal added: %r" % exported)
    check(xmllint_ok(copy), "xmllint accepts the export")
    check(read_swatches(copy) == read_swatches(own), "the export equals the palette's own file")
    back = bridge.ok("palette_import", {"path": copy})
    check(read_swatches(back["path"])[1] == read_swatches(copy)[1], "and reads back equal")
    check(bridge.ok("palette_getActive").get("palette") == "Blues (4)",
          "the re-import skips BLUES (2) and (3): Blues (4)")

    # An unwritable file: the palette stays as it was.
    bridge.ok("palette_setActive", {"palette": "Blues"})
    before = read_swatches(own)
    os.replace(own, own + ".moved")
    os.makedirs(os.path.join(own, "blocker"))
    bridge.error("palette_addColor", {"color": {"r": 1, "g": 2, "b": 3, "a": 1}}, -32000,
                 "Unable to save palette file.")
    bridge.error("palette_removeColor", {"index": 0}, -32000, "Unable to save palette file.")
    shutil.rmtree(own)
    os.replace(own + ".moved", own)
    check(palette_entry(bridge, "Blues").get("colorCount") == 3, "the list kept three entries")
    bridge.ok("palette_addColor", {"color": {"r": 1, "g": 2, "b": 3, "a": 1}, "name": "Last"})
    check(read_swatches(own)[1] == before[1] + [("Last", "#010203")], "the next write holds the old entries")

    # The icon's colours, twice: the second call leaves the file alone.
    load(bridge, '<rect width="4" height="4" fill="#ff0000"/><rect x="5" width="4" height="4" fill="#00ff00"/>'
         '<rect x="10" width="4" height="4" fill="#ff0000" fill-opacity=".5"/>'
         '<rect x="15" width="4" height="4" fill="none" stroke="currentColor"/>')
    bridge.ok("palette_setActive", {"palette": "swatches"})
    target = palette_entry(bridge, "swatches").get("path")
    added = bridge.ok("palette_addAllIconColors")
    check(added.get("added", 0) >= 1, "new icon colours added: %r" % added)
    names = [e[0] for e in read_swatches(target)[1] if e]
    check("#00FF00" in names and "#FF0000" not in names, "red was there already, green is new: %r" % names)
    stamp = os.stat(target).st_mtime_ns
    with open(target, "rb") as f:
        content = f.read()
    again = bridge.call("palette_addAllIconColors", {})
    check(again.get("result", {}).get("message") == "No new colors added." and
          again["result"]["data"].get("added") == 0, "second call: No new colors added.: %r" % again)
    with open(target, "rb") as f:
        check(f.read() == content and os.stat(target).st_mtime_ns == stamp, "file untouched")


def icons_palettes(bridge, icons, scratch):
    bridge.ok("palette_setActive", {"palette": "Blues"})
    own = palette_entry(bridge, "Blues").get("path")
    total = 0
    for path in icons[:ICON_COUNT]:
        bridge.ok("document_open", {"path": path, "force": True})
        reply = bridge.call("palette_addAllIconColors", {})
        error = reply.get("error", {}).get("message")
        check("result" in reply or error in ("No icon colors available.", "No valid icon colors available."),
              "icon colours of %s: %r" % (path, reply))
        total += reply.get("result", {}).get("data", {}).get("added", 0)
    check(total >= ICON_COUNT, "the icons brought new colours: %d" % total)
    check(xmllint_ok(own), "xmllint accepts the palette after 50 icons")
    name, entries = read_swatches(own)
    colours = [e[1] for e in entries if e]
    check(len(colours) == len(set(colours)), "no colour added twice")
    check(palette_entry(bridge, "Blues").get("colorCount") == len(entries), "list and file agree")


# --- gradients ---------------------------------------------------------------

def children(bridge, ordinal_value):
    return bridge.ok("dom_getElement", {"ordinal": ordinal_value}).get("childOrdinals", [])


def tag_of(bridge, ordinal_value):
    return bridge.ok("dom_getElement", {"ordinal": ordinal_value}).get("tagName")


def group_gradients(bridge, scratch):
    load(bridge, '<rect id="r" width="10" height="10"/>')
    root = bridge.ok("dom_getElement", {"id": "r"}).get("parentOrdinal")
    check(bridge.ok("gradient_list") == {"gradients": [], "count": 0}, "no gradients yet")
    bridge.error("gradient_createLinear", {"units": "objectboundingbox"}, -32602,
                 "units must be objectBoundingBox or userSpaceOnUse.")
    bridge.error("gradient_createLinear", {"x2": "1"}, -32602, "x2 must be a number.")
    check([tag_of(bridge, o) for o in children(bridge, root)] == ["rect"], "a refused create leaves no <defs>")
    made = bridge.ok("gradient_createLinear", {})
    kids = children(bridge, root)
    check(tag_of(bridge, kids[0]) == "defs" and children(bridge, kids[0]) == [made.get("createdOrdinal")],
          "<defs> first, the gradient in it")
    values = attributes(bridge, {"ordinal": made["createdOrdinal"]})
    check((values.get("x1"), values.get("y1"), values.get("x2"), values.get("y2")) == ("0%", "50%", "100%", "50%"),
          "default vector: %r" % values)
    check(made.get("id") is None, "no id given, none made")
    bridge.ok("history_undo")
    check([tag_of(bridge, o) for o in children(bridge, root)] == ["rect"], "one undo removes both")
    bridge.error("gradient_createLinear", {"parent": {"id": "r"}}, -32602, "Parent is not a container element.")
    bridge.error("gradient_createLinear", {"parent": 3}, -32602, "parent must be an object.")
    bridge.error("gradient_createLinear", {"id": ""}, -32602, "id must be non-empty.")
    only = bridge.ok("gradient_createLinear", {"id": "g1", "x2": 0.5})
    values = attributes(bridge, {"ordinal": only["createdOrdinal"]})
    check(values.get("x2") == ".5" and "x1" not in values and only.get("id") == "g1", "only x2 .5: %r" % values)
    radial = bridge.ok("gradient_createRadial", {"parent": {"id": "g1"}})
    values = attributes(bridge, {"ordinal": radial["createdOrdinal"]})
    check(not any(k in values for k in ("cx", "cy", "fx", "fy", "r")), "a radial gradient gets no coordinates")

    # Stops: order, opacity, readings.
    load(bridge, '<defs><linearGradient id="lg"><stop offset="0" stop-color="#000"/>'
         '<stop id="half" offset="50%" stop-color="#777"/><stop id="odd" offset="0.25"/>'
         '<stop/><stop offset="1" stop-color="#fff"/></linearGradient>'
         '<radialGradient id="rg"/></defs><rect id="r" width="10" height="10"/>')
    # Text the loader's checks would refuse reaches a stop through the
    # attribute tool, as it can from any client.
    bridge.ok("dom_setAttributes", {"target": {"id": "odd"}, "patch": {"offset": "abc", "stop-opacity": "none"}})
    bridge.ok("dom_setAttributes", {"target": {"id": "half"}, "patch": {"stop-opacity": "50%"}})
    stops = bridge.ok("gradient_get", {"gradient": {"id": "lg"}}).get("stops", [])
    check([s["offset"] for s in stops] == [0, 0.5, 0, 1], "offsets 0, 50%% as 0.5, abc as 0, 1: %r" % stops)
    check([s["opacity"] for s in stops] == [1, 50, 1, 1], "opacity 50%% reads 50, none 1: %r" % stops)
    check(stops[2]["color"] is None, "an empty stop-color is null")
    bridge.error("gradient_get", {"gradient": {"id": "r"}}, -32602, "Element is not a gradient.")
    bridge.error("gradient_addStop", {"gradient": {"id": "lg"}, "offset": "0.5", "color": OPAQUE}, -32602,
                 "Missing offset.")
    bridge.error("gradient_addStop", {"gradient": {"id": "lg"}, "offset": 1.5,
                                      "color": {"r": 0, "g": 0, "b": 0, "a": 1}}, -32602,
                 "offset must be between 0 and 1.")
    bridge.error("gradient_addStop", {"gradient": {"id": "lg"}, "offset": 0.5, "color": {"r": 300, "g": 0, "b": 0,
                                                                                       "a": 1}},
                 -32602, "color.r must be between 0 and 255.")
    added = bridge.ok("gradient_addStop", {"gradient": {"id": "lg"}, "offset": 0.5,
                                           "color": {"r": 255, "g": 0, "b": 16, "a": 1}})
    check(added.get("index") == 3, "after the equal stop and the unreadable one: index 3, got %r" % added)
    values = attributes(bridge, {"ordinal": added["createdOrdinal"]})
    check(values.get("offset") == "50%" and values.get("stop-color") == "#FF0010" and "stop-opacity" not in values,
          "an opaque stop: %r" % values)
    half = bridge.ok("gradient_addStop", {"gradient": {"id": "lg"}, "offset": 0.125,
                                          "color": {"r": 0, "g": 0, "b": 0, "a": 0.5}})
    check(attributes(bridge, {"ordinal": half["createdOrdinal"]}).get("stop-opacity") == ".5", "alpha 128 gives .5")
    check(attributes(bridge, {"ordinal": half["createdOrdinal"]}).get("offset") == "12.5%", "offset 12.5%")
    bridge.error("gradient_updateStop", {"stop": {"ordinal": half["createdOrdinal"]}, "offset": "0.5"}, -32602,
                 "offset must be a number.")
    bridge.error("gradient_updateStop", {"stop": {"ordinal": half["createdOrdinal"]}}, -32602,
                 "No updates specified.")
    bridge.error("gradient_updateStop", {"stop": {"id": "r"}, "offset": 0.5}, -32602,
                 "Stop is not inside a gradient.")
    bridge.ok("gradient_updateStop", {"stop": {"ordinal": half["createdOrdinal"]},
                                      "color": {"r": 1, "g": 2, "b": 3, "a": 1}})
    values = attributes(bridge, {"ordinal": half["createdOrdinal"]})
    check(values.get("stop-color") == "#010203" and values.get("stop-opacity") == "1", "opaque update: %r" % values)
    bridge.ok("gradient_removeStop", {"stop": {"ordinal": half["createdOrdinal"]}})
    stops = bridge.ok("gradient_get", {"gradient": {"id": "lg"}}).get("stops", [])
    check(half["createdOrdinal"] not in [s["ordinal"] for s in stops], "the stop is gone: %r" % stops)
    bridge.ok("history_undo")
    check(attributes(bridge, {"ordinal": half["createdOrdinal"]}).get("stop-color") == "#010203",
          "one undo brings the stop back")

    # Angles.
    for angle, expected_angle, x1, y1, x2, y2 in ((-90, 270, "50%", "100%", "50%", "0%"),
                                                  (45, 45, "14.64%", "14.64%", "85.36%", "85.36%"),
                                                  (720.5, 0.5, None, None, None, None)):
        done = bridge.ok("gradient_setAngle", {"gradient": {"id": "lg"}, "angle": angle})
        check(abs(done.get("angleDeg", -1) - expected_angle) < 1e-9, "angle %r gives %r: %r" % (angle, expected_angle,
                                                                                           done))
        if x1 is not None:
            values = attributes(bridge, {"id": "lg"})
            check((values.get("x1"), values.get("y1"), values.get("x2"), values.get("y2")) == (x1, y1, x2, y2),
                  "vector of %r: %r" % (angle, values))
    done = bridge.ok("gradient_setAngle", {"gradient": {"id": "lg"}, "angle": 45})
    check(done.get("x1") == 14.644660940672622, "x1 in full precision: %r" % done.get("x1"))
    bridge.error("gradient_setAngle", {"gradient": {"id": "rg"}, "angle": 10}, -32602, "Gradient is not linear.")
    bridge.error("gradient_setAngle", {"gradient": {"id": "lg"}}, -32602, "Missing angle.")

    # Painting one element: an id-less gradient gets MCP_GRADIENT_1, and one
    # undo takes id and paint back.
    load(bridge, '<defs><linearGradient><stop offset="0" stop-color="#f00"/><stop offset="1" stop-color="#00f"/>'
         '</linearGradient></defs><rect id="r" width="10" height="10"/>')
    nameless = bridge.ok("gradient_list").get("gradients", [{}])[0].get("ordinal")
    bridge.error("gradient_applyToElement", {"target": {"id": "r"}, "gradient": {"ordinal": nameless},
                                             "channel": "Fill"}, -32602, "channel must be fill or stroke.")
    applied = bridge.ok("gradient_applyToElement", {"target": {"id": "r"}, "gradient": {"ordinal": nameless},
                                                    "channel": "fill"})
    check(applied.get("gradientId") == "MCP_GRADIENT_1" and
          attributes(bridge, {"id": "r"}).get("fill") == "url(#MCP_GRADIENT_1)", "painted: %r" % applied)
    bridge.ok("history_undo")
    check("fill" not in attributes(bridge, {"id": "r"}) and
          bridge.ok("gradient_list")["gradients"][0].get("id") is None, "one undo takes both back")

    # Painting many: a group's shapes are painted, not the group; an equal
    # earlier copy is what the targets use, and what the answer names.
    load(bridge, '<defs><linearGradient id="first" x1="0%" y1="50%" x2="100%" y2="50%"><stop offset="0" '
         'stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/></linearGradient>'
         '<linearGradient id="second" x1="0%" y1="50%" x2="100%" y2="50%"><stop offset="0" stop-color="#ff0000"/>'
         '<stop offset="1" stop-color="#0000ff"/></linearGradient></defs>'
         '<g id="grp"><rect id="a" width="4" height="4"/><circle id="c" cx="8" cy="8" r="2"/></g>')
    painted = bridge.ok("gradient_apply", {"gradient": {"id": "second"}, "channel": "fill",
                                           "target": {"id": "grp"}})
    check(painted.get("count") == 3, "count includes the group: %r" % painted)
    used = re.findall(r"url\(#([^)]+)\)", attributes(bridge, {"id": "a"}).get("fill", "") +
                      attributes(bridge, {"id": "a"}).get("style", ""))
    check(used and painted.get("gradientId") == used[0], "the answer names the gradient used: %r %r" % (painted, used))
    check(ordinal(bridge, used[0]) is not None if used else False, "that gradient exists")
    group_values = attributes(bridge, {"id": "grp"})
    check("url(" not in group_values.get("fill", "") + group_values.get("style", ""), "the group is not painted")
    bridge.ok("history_undo")
    check("url(" not in attributes(bridge, {"id": "a"}).get("fill", ""), "one undo for gradient_apply")
    bridge.ok("selection_set", {"ordinals": []})
    bridge.error("gradient_apply", {"gradient": {"id": "first"}, "channel": "fill"}, -32602, "No target elements.")
    tx = bridge.call("history_beginTransaction", {"label": "after"})
    check("result" in tx, "no transaction left open by the tools: %r" % tx)
    if "result" in tx:
        bridge.ok("history_rollbackTransaction", {"txId": tx["result"]["data"]["txId"]})


def icons_gradients(bridge, icons, scratch):
    for index, path in enumerate(icons[:ICON_COUNT]):
        bridge.ok("document_open", {"path": path, "force": True})
        made = bridge.ok("gradient_createLinear", {"id": "check-gradient"})
        for offset, colour in ((0, {"r": 200, "g": 30, "b": 30, "a": 1}), (1, {"r": 30, "g": 30, "b": 200, "a": 0.8})):
            bridge.ok("gradient_addStop", {"gradient": {"id": "check-gradient"}, "offset": offset, "color": colour})
        bridge.ok("gradient_setAngle", {"gradient": {"ordinal": made["createdOrdinal"]}, "angle": 30})
        bridge.ok("selection_selectAll", {})
        painted = bridge.ok("gradient_apply", {"gradient": {"id": "check-gradient"}, "channel": "stroke"})
        check(ordinal(bridge, painted.get("gradientId")) is not None, "the named gradient exists in " + path)
        out = os.path.join(scratch, "gradient-%03d.svg" % index)
        bridge.ok("document_saveAs", {"path": out})
        check(xmllint_ok(out), "xmllint accepts " + out)
        with open(out, encoding="utf-8") as f:
            text = f.read()
        for reference in set(re.findall(r"url\(#([^)]+)\)", text)):
            check('id="%s"' % reference in text, "%s: url(#%s) resolves" % (out, reference))


# --- icon --------------------------------------------------------------------

def pixel(png, x, y):
    width, height, rows, channels = png_info(png)
    return tuple(rows[y][x * channels:(x + 1) * channels])


def preview(bridge):
    return base64.b64decode(bridge.ok("render_previewPng", {"sizePx": 24}).get("pngBase64", ""))


def group_icon(bridge, scratch):
    load(bridge, '<rect id="r" width="24" height="24" fill="#336699"/>')
    for tool, params, message in (
            ("icon_colors_brightnessContrast", {"brightness": 10.5, "contrast": 0}, "Missing brightness."),
            ("icon_colors_brightnessContrast", {"brightness": 10}, "Missing contrast."),
            ("icon_colors_brightnessContrast", {"brightness": 101, "contrast": 0}, "brightness/contrast out of range."),
            ("icon_colors_hueSaturation", {"hue": 181, "saturation": 0}, "hue/saturation out of range."),
            ("icon_colors_hueSaturation", {"hue": 0, "saturation": 18446744073709551615},
             "hue/saturation out of range."),
            ("icon_colors_hueSaturation", {"hue": "90", "saturation": 0}, "Missing hue."),
            ("icon_colors_levels", {"shadow": 0, "highlight": 256}, "shadow/highlight out of range."),
            ("icon_colors_levels", {"shadow": 200, "highlight": 100}, "shadow/highlight out of range."),
            ("icon_colors_levels", {"shadow": 100, "highlight": 100}, "shadow/highlight out of range."),
            ("icon_resize", {"width": "24", "height": 24}, "Missing width."),
            ("icon_resize", {"width": 0, "height": 24}, "width and height must be > 0."),
            ("icon_resize", {"width": 0.4, "height": 24}, "width and height must be > 0."),
            ("icon_resizeCanvas", {"width": 24}, "Missing height."),
            ("icon_badge_add", {}, "Missing path."),
            ("icon_badge_cutout", {"spaceWidth": "1"}, "Missing spaceWidth."),
            ("icon_badge_shadow", {}, "Missing enlargement.")):
        bridge.error(tool, params, -32602, message)
    # Resize Icon refuses what it cannot map whole, in the command line's
    # words, and leaves the icon as it was.
    load(bridge, '<defs><clipPath id="k"><circle cx="12" cy="12" r="6"/></clipPath></defs>'
                 '<rect id="r" width="24" height="24" fill="#336699" clip-path="url(#k)"/>')
    clipped = svg_text(bridge)
    bridge.error("icon_resize", {"width": 48, "height": 48}, -32000, "Unsupported SVG element: clipPath.")
    check(svg_text(bridge) == clipped, "the refused resize left the icon as it was")
    load(bridge, '<rect id="r" width="24" height="24" fill="#336699"/>')
    # A refused call records nothing: the one undo after it takes back the
    # step before it.
    original = svg_text(bridge)
    bridge.ok("icon_colors_invert")
    inverted = svg_text(bridge)
    check(inverted != original, "invert changed the icon")
    bridge.error("icon_colors_levels", {"shadow": 200, "highlight": 100}, -32602, "shadow/highlight out of range.")
    bridge.ok("history_undo")
    check(svg_text(bridge) == original, "the refused levels left no step behind")
    for hue in (180, -180):
        done = bridge.ok("icon_colors_hueSaturation", {"hue": hue, "saturation": 0})
        check(done == {"ok": True, "hue": hue, "saturation": 0}, "hue %d accepted: %r" % (hue, done))
    levels = bridge.ok("icon_colors_levels", {"shadow": 10, "highlight": 200})
    check(levels.get("shadow") == 10 and svg_text(bridge) != original, "levels applied")
    for tool, message in (("icon_colors_desaturate", "Icon colors desaturated."),
                          ("icon_variants_makeDarkThemeVersion", "Dark theme icon generated."),
                          ("icon_variants_makeHotVersion", "Hot icon generated."),
                          ("icon_variants_makeDisabledVersion", "Disabled icon generated.")):
        load(bridge, '<rect id="r" width="24" height="24" fill="#336699"/>')
        before = svg_text(bridge)
        reply = bridge.call(tool, {})
        check(reply.get("result", {}).get("message") == message, "%s: %r" % (tool, reply))
        check(svg_text(bridge) != before, tool + " changed the colours")
        bridge.ok("history_undo")
        check(svg_text(bridge) == before, tool + " is one undo step")

    # Sizes.
    load(bridge, '<rect id="r" x="12" y="12" width="12" height="12" fill="#336699"/>')
    resized = bridge.ok("icon_resize", {"width": 64.5, "height": 32})
    check(resized == {"ok": True, "width": 65, "height": 32}, "64.5 uses 65: %r" % resized)
    info = bridge.ok("document_getInfo")
    check((info.get("width"), info.get("height")) == (65, 32), "the icon is 65 x 32: %r" % info)
    bridge.ok("history_undo")
    canvas = bridge.ok("icon_resizeCanvas", {"width": 48, "height": 48})
    check(canvas.get("width") == 48 and attributes(bridge, {"id": "r"}).get("width") == "12",
          "the canvas grows, the artwork keeps its size")
    bridge.ok("history_undo")

    # Badges: a name holding "overlay" is placed as it is; any other badge
    # shrinks into the bottom-right quarter.
    full = '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"><rect width="24" height="24" fill="#f00"/></svg>'
    for name, shrunk in (("badge.svg", True), ("Overlay.svg", False)):
        badge = os.path.join(scratch, name)
        write(badge, full)
        load(bridge, "")
        bridge.ok("icon_badge_add", {"path": badge})
        image = preview(bridge)
        top_left, bottom_right = pixel(image, 2, 2), pixel(image, 20, 20)
        check(bottom_right[0] > 200, "%s covers the bottom right: %r" % (name, bottom_right))
        check((top_left[-1] == 0) == shrunk, "%s %s the top left: %r" % (name, "leaves" if shrunk else "covers",
                                                                         top_left))
    missing = bridge.call("icon_badge_add", {"path": os.path.join(scratch, "none.svg")}).get("error", {})
    check(missing.get("code") == -32000 and missing.get("message"), "a missing badge file fails: %r" % missing)
    bridge.ok("selection_set", {"ordinals": []})
    bridge.error("icon_badge_cutout", {"spaceWidth": 1}, -32000,
                 "You must select the overlay badge elements or its group to perform the cutout.")

    # Palettes: the icon's colours into the palette, then the icon from it.
    palette = os.path.join(scratch, "two.qvpal")
    write(palette, qvpal("Two", [("Black", "#000000")]))
    bridge.ok("palette_import", {"path": palette})
    load(bridge, '<rect id="a" width="4" height="4" fill="#ff0000"/><rect id="b" x="6" width="4" height="4" '
         'fill="#00ff00"/><rect x="12" width="4" height="4" fill="#0000fe"/>')
    added = bridge.ok("icon_addAllColorsToPalette")
    check(added.get("addedCount") == 3, "red, green and blue are new: %r" % added)
    bridge.error("icon_addAllColorsToPalette", {}, -32000, "No new colors to add.")
    load(bridge, '<rect id="a" width="4" height="4" fill="#fe0101"/>')
    recoloured = bridge.ok("icon_recolorWithPalette")
    check(recoloured.get("palette") == "Two" and recoloured.get("paletteColorCount", 0) >= 3,
          "the palette's usable colours: %r" % recoloured)
    fill = attributes(bridge, {"id": "a"}).get("fill", "").lower()
    check(fill in ("#ff0000", "#f00", "red"), "the near-red became the palette's red: %r" % fill)


def icons_icon(bridge, icons, scratch):
    for index, path in enumerate(icons[:ICON_COUNT]):
        bridge.ok("document_open", {"path": path, "force": True})
        before = svg_text(bridge)
        bridge.ok("icon_colors_hueSaturation", {"hue": 90, "saturation": 20})
        turned = svg_text(bridge)
        check(turned != before, "the hue turned in " + path)
        reply = bridge.call("icon_resize", {"width": 48, "height": 48})
        if "error" in reply:
            # Content Resize Icon cannot map whole (a clip path, a use, a
            # stroke under a stretching transform) is refused in the command
            # line's resize words, and the icon stays as it was.
            error = reply["error"]
            check(error.get("code") == -32000 and error.get("message", "").endswith("."),
                  "%s: a refusal says why: %r" % (path, error))
            check(svg_text(bridge) == turned, "the refused resize left %s as it was" % path)
            continue
        out = os.path.join(scratch, "icon-out-%03d.svg" % index)
        bridge.ok("document_saveAs", {"path": out})
        check(xmllint_ok(out), "xmllint accepts " + out)
        rendered = subprocess.run(["rsvg-convert", out], capture_output=True).stdout
        check(rendered[:8] == b"\x89PNG\r\n\x1a\n" and png_info(rendered)[:2] == (48, 48),
              "%s renders at 48 x 48 elsewhere too" % out)


# --- exports -----------------------------------------------------------------

PATH_RULE = ("Path is not an absolute path. Use an absolute path such as /home/user/Downloads/file.svg, or use "
             "document_getSvg and save the SVG yourself.")


def identify(path, text):
    reply = subprocess.run(["identify", "-format", text, path], capture_output=True, text=True)
    return reply.stdout.strip() if reply.returncode == 0 else None


def icotool_images(path):
    reply = subprocess.run(["icotool", "-l", path], capture_output=True, text=True)
    if reply.returncode != 0:
        return None
    return [(int(re.search(r"--width=(\d+)", line).group(1)), int(re.search(r"--bit-depth=(\d+)", line).group(1)))
            for line in reply.stdout.splitlines() if "--width=" in line]


def group_exports(bridge, scratch):
    load(bridge, '<defs><linearGradient id="g"><stop offset="0" stop-color="#f00"/><stop offset=".5" '
         'stop-color="#0f0"/><stop offset="1" stop-color="#00f"/></linearGradient></defs>'
         '<rect width="24" height="24" fill="url(#g)"/><circle cx="12" cy="12" r="8" fill="#ff0" opacity=".5"/>')
    ico = os.path.join(scratch, "icon.ico")
    done = bridge.ok("export", {"format": "ICO", "path": ico, "sizes": [48, 16, 32]})
    check(done.get("sizes") == [16, 32, 48] and done.get("imageCount") == 3 and done.get("bitDepth") == 32 and
          done.get("fileSizeBytes") == os.path.getsize(ico), "ICO result: %r" % done)
    check(icotool_images(ico) == [(16, 32), (32, 32), (48, 32)], "three 32-bit images: %r" % icotool_images(ico))
    for params, message in (({"sizes": [32, 16, 32]}, "ICO sizes must be unique."),
                            ({"sizes": [16.5]}, "ICO sizes must be integers from 1 to 256 pixels."),
                            ({"sizes": [16.0]}, "ICO sizes must be integers from 1 to 256 pixels."),
                            ({"sizes": [0]}, "ICO sizes must be integers from 1 to 256 pixels."),
                            ({"sizes": [257]}, "ICO sizes must be integers from 1 to 256 pixels."),
                            ({}, "ICO export requires sizes: a non-empty array of unique integers from 1 to 256."),
                            ({"sizes": []}, "ICO export requires sizes: a non-empty array of unique integers from 1 "
                                            "to 256.")):
        bridge.error("export", dict(params, format="ico", path=os.path.join(scratch, "bad.ico")), -32602, message)
    check(not os.path.exists(os.path.join(scratch, "bad.ico")), "refusals write nothing")
    bridge.error("export", {"format": "png", "path": os.path.join(scratch, "x.png")}, -32000,
                 "Unsupported export format.")
    bridge.error("export", {"format": "svg", "path": os.path.join(scratch, "x.svg"), "sizes": [16]}, -32602,
                 "sizes is only supported for ICO export.")
    bridge.error("export", {"format": "svg", "path": os.path.join(scratch, "x.svg"), "includeComment": "yes"}, -32602,
                 "export requires string format/path and optional boolean includeComment.")
    bridge.error("export", {"format": "svg", "path": "x.svg"}, -32000, PATH_RULE)
    bridge.error("export", {"format": "svg", "path": "/tmp/a\u0000b.svg"}, -32602, "Output path contains NUL.")
    svg = os.path.join(scratch, "code.svg")
    check(bridge.ok("export", {"format": "SVG", "path": svg}) == {"format": "SVG", "path": svg}, "SVG export")
    check(xmllint_ok(svg), "xmllint accepts the exported SVG")

    # Bitmaps: type by extension, sizes by rounding, warnings for unused
    # options, the path rule.
    jpeg = os.path.join(scratch, "x.JPG")
    done = bridge.ok("export_toBitmap", {"path": jpeg})
    check(done.get("format") == 4 and done.get("formatName") == "jpeg" and
          done.get("warnings") == ["format inferred from output file extension."] and
          (done.get("widthPx"), done.get("heightPx")) == (24, 24), "JPEG by extension: %r" % done)
    check(identify(jpeg, "%m %w %h") == "JPEG 24 24", "identify reads a JPEG: %r" % identify(jpeg, "%m %w %h"))
    check(identify(jpeg, "%Q") == "90", "an omitted jpegQuality is the stored 90: %r" % identify(jpeg, "%Q"))
    for size, expected in (({"percent": 17, "rounding": "floor"}, 4), ({"percent": 17, "rounding": "CEIL"}, 5)):
        done = bridge.ok("export_toBitmap", {"path": os.path.join(scratch, "s.png"), "size": size})
        check(done.get("widthPx") == expected, "%r gives %d: %r" % (size, expected, done))
    png = os.path.join(scratch, "q.png")
    done = bridge.ok("export_toBitmap", {"path": png, "formatName": "PNG", "jpegQuality": 80, "bmpPpi": 72})
    check(done.get("warnings") == ["jpegQuality ignored for this format.", "bmpPpi ignored for this format."],
          "warnings in order, no inference with a type given: %r" % done)
    check(subprocess.run(["pngcheck", "-q", png], capture_output=True).returncode == 0, "pngcheck accepts the PNG")
    done = bridge.ok("export_toBitmap", {"path": os.path.join(scratch, "t.svg")})
    check(done.get("format") == 0 and "warnings" not in done, "an unknown extension keeps PNG quietly")
    done = bridge.ok("export_toBitmap", {"path": os.path.join(scratch, "both.gif"), "formatName": "gif", "format": 4})
    check(done.get("formatName") == "jpeg", "format wins over formatName")
    done = bridge.ok("export_toBitmap", {"path": os.path.join(scratch, "flat.bmp"),
                                         "format": "bmp24_flat_transparency"})
    check(done.get("format") == 2 and done.get("formatName") == "bmp24", "the alias is bmp24")
    gif = os.path.join(scratch, "many.gif")
    bridge.ok("export_toBitmap", {"path": gif, "size": {"mode": "pixels", "widthPx": 256}})
    colours = identify(gif, "%k")
    check(colours is not None and int(colours) <= 236, "the GIF holds at most 236 colours: %r" % colours)
    for params, message in (({"format": 10}, "format must be between 0 and 9."),
                            ({"format": 4.0}, "format must be an integer or string."),
                            ({"formatName": "webp"}, "Unsupported formatName."),
                            ({"size": {"percent": 10}}, "Computed size must be between 4 and 4096 pixels."),
                            ({"size": {"percent": 0.5}}, "size.percent must be between 1 and 10000."),
                            ({"size": {"mode": "Pixels"}}, "size.mode must be 'percent' or 'pixels'."),
                            ({"size": {"rounding": "up"}}, "size.rounding must be 'nearest', 'floor', or 'ceil'."),
                            ({"size": {"mode": "pixels"}}, "size.widthPx or size.heightPx is required."),
                            ({"jpegQuality": 0}, "jpegQuality must be between 1 and 100."),
                            ({"bmpPpi": 0}, "bmpPpi must be greater than 0."),
                            ({"colors": {"backgroundRgb": "abc"}}, "Color must be in #RGB or #RRGGBB format."),
                            ({"colors": {"backgroundRgb": "#abcd"}}, "Color must be in #RGB or #RRGGBB format."),
                            ({"colors": {"bmp24Threshold": 256}}, "colors.bmp24Threshold must be between 0 and 255."),
                            ({"colors": []}, "colors must be an object.")):
        bridge.error("export_toBitmap", dict(params, path=os.path.join(scratch, "refused.png")), -32602, message)
    check(not os.path.exists(os.path.join(scratch, "refused.png")), "refused bitmaps write nothing")
    bridge.error("export_toBitmap", {"path": "refused.png"}, -32000, PATH_RULE)
    done = bridge.ok("export_toBitmap", {"path": os.path.join(scratch, "bg.jpg"),
                                         "colors": {"backgroundRgb": " #abc "}})
    check("warnings" in done, "a JPEG by extension carries its inference warning")
    load(bridge, '<rect width="32" height="16" fill="#000"/>',
         head='<svg xmlns="http://www.w3.org/2000/svg" width="32" height="16" viewBox="0 0 32 16">')
    wide = bridge.ok("export_toBitmap", {"path": os.path.join(scratch, "wide.png"),
                                         "size": {"mode": "pixels", "widthPx": 100, "heightPx": 10}})
    check((wide.get("widthPx"), wide.get("heightPx")) == (100, 50), "the aspect ratio holds: %r" % wide)
    bridge.error("export_toBitmap", {"path": os.path.join(scratch, "w.png"),
                                     "size": {"mode": "pixels", "keepAspectRatio": False, "widthPx": 100}}, -32602,
                 "size.widthPx and size.heightPx are required.")

    # The open icon's own file is never replaced by an export.
    own = os.path.join(scratch, "own.svg")
    bridge.ok("document_saveAs", {"path": own})
    with open(own, "rb") as f:
        saved = f.read()
    bridge.error("export_toBitmap", {"path": own, "format": 0}, -32000,
                 "Export cannot replace the current source document.")
    with open(own, "rb") as f:
        check(f.read() == saved, "the icon's file is as it was")


def icons_exports(bridge, icons, scratch):
    for index, path in enumerate(icons[:ICON_COUNT]):
        bridge.ok("document_open", {"path": path, "force": True})
        base = os.path.join(scratch, "export-%03d" % index)
        bridge.ok("export", {"format": "svg_minified", "path": base + ".svg"})
        check(xmllint_ok(base + ".svg"), "xmllint accepts %s.svg" % base)
        bridge.ok("export", {"format": "ico", "path": base + ".ico", "sizes": [32, 16]})
        check(icotool_images(base + ".ico") == [(16, 32), (32, 32)], "icotool lists %s.ico" % base)
        done = bridge.ok("export_toBitmap", {"path": base + ".png", "size": {"mode": "pixels", "widthPx": 48}})
        check(subprocess.run(["pngcheck", "-q", base + ".png"], capture_output=True).returncode == 0,
              "pngcheck accepts %s.png" % base)
        check(identify(base + ".png", "%w %h") == "%d %d" % (done.get("widthPx"), done.get("heightPx")),
              "identify agrees on the size of %s.png" % base)


# The colour families work on flags (many flat colours, gradients, clip
# paths); the others on a line-icon set.
ICON_SETS = {"palettes": "flag-icons", "gradients": "lucide-static", "icon": "flag-icons", "exports": "lucide-static"}

FAMILIES = {
    "palettes": (group_palettes, icons_palettes),
    "gradients": (group_gradients, icons_gradients),
    "icon": (group_icon, icons_icon),
    "exports": (group_exports, icons_exports),
}


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in FAMILIES:
        print(__doc__)
        return 2
    if not os.environ.get("DISPLAY"):
        print("no display")
        return 77
    program, icon_source, family = sys.argv[1], sys.argv[2], sys.argv[3]
    if icon_source == "fetch":
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
        fetched = subprocess.run(["bash", os.path.join(root, "scripts", "fetch-icons.sh"), ICON_SETS[family]],
                                 capture_output=True, text=True)
        icon_source = fetched.stdout.strip() if fetched.returncode == 0 else ""
    scratch = tempfile.mkdtemp(prefix="sw-icon-")
    runtime = os.path.join(scratch, "bridge")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\n")
    icons = make_icons(icon_source if os.path.isdir(icon_source) else "", scratch, ICON_COUNT)
    editor, record = start_editor(program, runtime)
    try:
        if not record:
            return 1
        bridge = Bridge(record["actualPort"])
        bridge.error("icon_resize", {"width": 0, "height": 24}, -32000, "No document loaded.")
        bridge.error("export_toBitmap", {}, -32000, "No document loaded.")
        bridge.error("palette_addAllIconColors", {}, -32000, "No document loaded.")
        bridge.error("gradient_list", {}, -32000, "No document loaded.")
        bridge.ok("document_new", {"force": True, "width": 24, "height": 24})
        group, on_icons = FAMILIES[family]
        group(bridge, scratch)
        on_icons(bridge, icons, scratch)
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
