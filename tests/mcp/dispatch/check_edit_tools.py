#!/usr/bin/env python3
"""Builds and edits artwork through the editor's bridge, as an agent would.

Usage: check_edit_tools.py EDITOR ICONFOLDER, run under tests/gui-run.sh
--window-manager. ICONFOLDER as for check_tools.py ("fetch" takes the set of
scripts/fetch-icons.sh). Each family runs its refusals and rules on small
documents, then edits 50 real icons, saves each, has xmllint check the file
and compares rsvg-convert's 48 px render of it with the editor's own.
Exit 0 on success, 1 on a failed check, 77 when no display is there.
"""

import base64
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
from check_bridge import check, FAILURES  # noqa: E402
from check_tools import Bridge, make_icons, png_info, screenshot, start_editor  # noqa: E402

SVG_HEAD = '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
ICON_COUNT = 50
RENDER_SIZE = 48
# Both renders are flattened onto the editor's light background.
LIGHT = 240


def load(bridge, body):
    bridge.ok("document_setSvg", {"svg": SVG_HEAD + body + "</svg>"})


def ordinal(bridge, element_id):
    return bridge.ok("dom_findById", {"id": element_id}).get("ordinal")


def child_ids(bridge, parent):
    element = bridge.ok("dom_getElement", {"ordinal": parent})
    ids = []
    for child in element.get("childOrdinals", []):
        ids.append(bridge.ok("dom_getElement", {"ordinal": child}).get("id"))
    return ids


def attributes(bridge, reference):
    return bridge.ok("dom_getElement", reference).get("attributes", {})


def flattened(png):
    width, height, rows, channels = png_info(png)
    pixels = []
    for row in rows:
        for x in range(width):
            px = row[x * channels:(x + 1) * channels]
            alpha = px[3] / 255.0 if channels == 4 else 1.0
            pixels.append(tuple(px[c] * alpha + LIGHT * (1 - alpha) for c in range(3)))
    return width, height, pixels


def render_difference(mine, saved):
    """Mean channel difference (0..1) of rsvg-convert's render of the saved
    file and the editor's own render `mine`."""
    theirs = subprocess.run(["rsvg-convert", "-w", str(RENDER_SIZE), "-h", str(RENDER_SIZE), saved],
                            capture_output=True).stdout
    if not mine or not theirs:
        return 1.0
    a, b = flattened(mine), flattened(theirs)
    if a[:2] != b[:2]:
        return 1.0
    total = sum(abs(p - q) for pa, pb in zip(a[2], b[2]) for p, q in zip(pa, pb))
    return total / (len(a[2]) * 3 * 255.0)


# The outside checks of each saved icon (xmllint, rsvg-convert's render and
# the comparison with the editor's) run on worker threads while the editor
# works on the next icons: the main thread mostly waits for the bridge's
# replies meanwhile. Each icon is saved to a file of its own, so nothing a
# check reads changes under it.
OUTSIDE_CHECKS = concurrent.futures.ThreadPoolExecutor(max_workers=2)
PENDING_CHECKS = []


def check_saved(out, mine):
    check(subprocess.run(["xmllint", "--noout", out]).returncode == 0, "xmllint accepts " + out)
    difference = render_difference(mine, out)
    check(difference < 0.01, "%s renders within 1%% of rsvg-convert (%.4f)" % (out, difference))


def save_and_compare(bridge, scratch, family, index):
    out = os.path.join(scratch, "%s-%03d.svg" % (family, index))
    bridge.ok("document_saveAs", {"path": out})
    mine = base64.b64decode(bridge.ok("render_previewPng", {"sizePx": RENDER_SIZE}).get("pngBase64", ""))
    PENDING_CHECKS.append(OUTSIDE_CHECKS.submit(check_saved, out, mine))


def finish_outside_checks():
    """Waits for every check save_and_compare started; a check that raised
    raises here."""
    while PENDING_CHECKS:
        PENDING_CHECKS.pop(0).result()


def group_tree(bridge):
    load(bridge, '<g id="grp"><rect id="r" x="1" y="1" width="4" height="4"/></g>')
    bridge.error("dom_createElement", {"tagName": "text"}, -32602, "Unsupported tagName.")
    bridge.error("dom_createElement", {}, -32602, "Missing tagName.")
    bridge.error("dom_createElement", {"tagName": "rect", "attributes": {"x": [1]}}, -32602,
                 "Invalid attribute value.")
    bridge.error("dom_createElement", {"tagName": "rect", "style": {"strokeMiterlimit": 4}}, -32602,
                 "Unsupported style property.")
    bridge.error("dom_createElement", {"tagName": "rect", "parent": {"id": "r"}}, -32602,
                 "Parent is not a container element.")
    bridge.error("dom_createElement", {"tagName": "rect", "style": {"fill": {"type": "Plaid"}}}, -32602,
                 "Unsupported paint type.")
    # The selection places a new element: after a selected shape, last in a
    # selected group.
    grp, r = ordinal(bridge, "grp"), ordinal(bridge, "r")
    bridge.ok("selection_set", {"ordinals": [r]})
    created = bridge.ok("dom_createElement", {"tagName": "circle", "attributes": {"id": "c", "cx": 3, "cy": 3,
                                                                                  "r": 0.5}})
    c = created.get("createdOrdinal")
    element = bridge.ok("dom_getElement", {"ordinal": c})
    check(element.get("tagName") == "ellipse" and element.get("id") == "c", "circle made an ellipse: %r" % element)
    values = element.get("attributes", {})
    check(values.get("cx") == "3" and values.get("r") == ".5", "cx, cy, r carried, .5 written: %r" % values)
    check(child_ids(bridge, grp) == ["r", "c"], "placed right after the selected rect")
    bridge.ok("selection_set", {"ordinals": []})
    first = bridge.ok("dom_createElement", {"tagName": "RECT", "parent": {"ordinal": grp}, "insertIndex": -1,
                                            "attributes": {"id": "first", "width": 1, "height": 1}})
    check(first.get("createdOrdinal", 0) > 0, "a shape gets its ordinal")
    check(child_ids(bridge, grp) == ["first", "r", "c"], "insertIndex -1 inserts first")
    defs = bridge.ok("dom_createElement", {"tagName": "defs"})
    check(defs.get("createdOrdinal") == 0, "defs has no row: createdOrdinal 0")
    # Style: a null fillRule writes nonzero and leaves no declaration behind.
    load(bridge, '<path id="p" d="M0 0 L10 0 L10 10 Z" style="fill-rule:evenodd;fill:red"/>')
    bridge.ok("dom_setStyle", {"target": {"id": "p"}, "patch": {"fillRule": None, "strokeWidth": 1.5}})
    values = attributes(bridge, {"id": "p"})
    check(values.get("fill-rule") == "nonzero" and "fill-rule" not in values.get("style", ""),
          "fillRule null: nonzero and stripped from style: %r" % values)
    check(values.get("stroke-width") == "1.5", "strokeWidth written")
    bridge.error("dom_setStyle", {"target": {"id": "p"}, "patch": {"strokeMiterlimit": 4}}, -32602,
                 "Unsupported style property.")
    bridge.error("dom_setStyle", {"target": {"id": "p"}, "patch": {"opacity": {}}}, -32602, "Invalid style value.")
    bridge.ok("dom_setStyle", {"target": {"id": "p"}, "patch": {"fill": None}})
    check("fill" not in attributes(bridge, {"id": "p"}), "fill null removes the paint")
    bridge.ok("dom_setAttributes", {"target": {"id": "p"}, "patch": {"id": "x", "label": "named", "bogus": 1}})
    check(ordinal(bridge, "named") is not None, "label wins over id")
    bridge.ok("dom_setAttributes", {"target": {"id": "named"}, "patch": {"opacity": True}})
    check(attributes(bridge, {"id": "named"}).get("opacity") == "true", "a boolean is written true")
    bridge.error("dom_setAttributes", {"target": {"id": "named"}}, -32602, "Missing patch.")
    # Order among A, B, C, D, each case undone again.
    load(bridge, "".join('<rect id="%s" width="1" height="1"/>' % n for n in "ABCD"))
    root = bridge.ok("dom_getElement", {"ordinal": ordinal(bridge, "A")}).get("parentOrdinal")
    b = ordinal(bridge, "B")
    for index, order in ((0, "BACD"), (2, "ABCD"), (3, "ACBD"), (4, "ACDB"), (-1, "ACDB"), (99, "ACDB")):
        bridge.ok("dom_reorder", {"target": {"ordinal": b}, "newIndex": index})
        check("".join(child_ids(bridge, root)) == order, "newIndex %d gives %s" % (index, order))
        bridge.ok("history_undo")
        check("".join(child_ids(bridge, root)) == "ABCD", "undo restores the order after %d" % index)
    bridge.error("dom_reorder", {"target": {"ordinal": root}, "newIndex": 0}, -32602, "Element has no parent.")
    bridge.error("dom_reorder", {"target": {"ordinal": b}, "newIndex": 1.0}, -32602, "Missing newIndex.")
    load(bridge, '<defs id="d"><linearGradient id="lg"><stop offset="0"/></linearGradient></defs>'
         '<g id="g1"><rect id="r1" width="2" height="2"/></g>')
    bridge.error("dom_reparent", {"target": {"id": "d"}, "newParent": {"id": "lg"}}, -32602,
                 "Cannot reparent into a descendant.")
    bridge.error("dom_reparent", {"target": {"id": "g1"}, "newParent": {"id": "g1"}}, -32602,
                 "Cannot reparent into a descendant.")
    bridge.error("dom_reparent", {"target": {"id": "g1"}, "newParent": {"id": "r1"}}, -32602,
                 "newParent is not a container element.")
    moved = bridge.ok("dom_reparent", {"target": {"id": "r1"}, "newParent": {"ordinal": root_of(bridge, "g1")}})
    check(moved.get("parentOrdinal") == root_of(bridge, "g1"), "reparented to the root")
    stop = bridge.ok("dom_createElement", {"tagName": "stop", "parent": {"id": "lg"}})
    check(stop.get("createdOrdinal") == 0, "a stop inside a gradient: createdOrdinal 0")
    # Delete: each element once; the root is never listed as deleted.
    root = root_of(bridge, "g1")
    g1 = ordinal(bridge, "g1")
    deleted = bridge.ok("dom_deleteElement", {"targets": [{"ordinal": g1}, {"id": "g1"}, {"ordinal": root}]})
    check(deleted.get("deletedOrdinals") == [g1], "listed once, the root left out: %r" % deleted)
    bridge.error("dom_deleteElement", {"targets": [{"ordinal": root}]}, -32000, "No elements to delete.")
    bridge.error("dom_deleteElement", {"targets": []}, -32000, "No elements to delete.")
    bridge.error("dom_deleteElement", {"targets": [3]}, -32602, "targets entries must be objects.")
    bridge.ok("history_undo")
    check(ordinal(bridge, "g1") == g1, "undo brings the group back with its ordinal")


def group_arrangement(bridge):
    bridge.error("element_matrix", {"matrix": {"a": 1, "b": 0, "c": 0, "d": 1, "e": 0}}, -32602,
                 "matrix.f must be a number.")
    load(bridge, '<g id="g"><rect id="r" x="2" y="2" width="4" height="4" fill="#000"/>'
         '<g id="inner"><circle id="c" cx="12" cy="4" r="2"/></g></g>')
    before = png_info(base64.b64decode(bridge.ok("render_previewPng", {}).get("pngBase64", "")))
    moved = bridge.ok("element_move", {"target": {"id": "g"}, "dx": 3, "dy": 5})
    check(moved.get("count") == 4, "a group, its rect, group and circle: count 4, got %r" % moved)
    check(attributes(bridge, {"id": "r"}).get("x") == "5" and attributes(bridge, {"id": "c"}).get("cy") == "9",
          "the shapes inside moved")
    check("transform" not in attributes(bridge, {"id": "g"}), "the group's own attributes stay")
    after = png_info(base64.b64decode(bridge.ok("render_previewPng", {}).get("pngBase64", "")))
    width, channels = before[0], before[3]
    shifted = all(before[2][y][x * channels:(x + 1) * channels] == after[2][y + 5][(x + 3) * channels:(x + 4) * channels]
                  for y in range(0, before[1] - 5) for x in range(0, width - 3))
    check(shifted, "the render shifts by whole (3, 5)")
    bridge.error("element_move", {"target": {"id": "g"}, "dx": "3", "dy": 5}, -32602, "Missing dx.")
    bridge.error("element_reflect", {"target": {"id": "g"}, "axis": "Horizontal"}, -32602, "Unsupported axis.")
    bridge.error("element_scale", {"sx": 1, "sy": 1, "origin": 3}, -32602, "origin must be a string.")
    bridge.error("element_scale", {"target": {"id": "r"}, "sx": 1, "sy": 1, "origin": "point",
                                   "originPoint": {"x": 1}}, -32602, "originPoint must include x and y.")
    # Rotation: 90 degrees about (0, 0) takes (10, 0) to (0, -10).
    load(bridge, '<path id="p" d="M10 0 L10 1"/><rect id="box" x="2" y="2" width="4" height="2"/>')
    bridge.ok("element_rotate", {"target": {"id": "p"}, "angleDeg": 90, "origin": "point",
                                 "originPoint": {"x": 0, "y": 0}})
    d = attributes(bridge, {"id": "p"}).get("d", "")
    check(d.replace(",", " ").split()[:3] in (["M0", "-10", "L1"], ["M0", "-10", "L-1"]) or d.startswith("M0 -10")
          or d.startswith("M0,-10"), "(10, 0) went to (0, -10): %r" % d)
    bridge.ok("element_rotate", {"target": {"id": "box"}, "angleDeg": 30})
    check(bridge.ok("dom_getElement", {"id": "box"}).get("tagName") == "path", "a rotated rect becomes a path")
    bridge.ok("history_undo")
    check(bridge.ok("dom_getElement", {"id": "box"}).get("tagName") == "rect", "one undo gives the rect back")
    # A matrix on a circle: conversion and transform are one step.
    load(bridge, '<circle id="c" cx="4" cy="4" r="2"/><rect id="r" x="10" y="10" width="2" height="2"/>')
    done = bridge.ok("element_matrix", {"target": {"id": "c"}, "matrix": {"a": 1, "b": 0, "c": 0, "d": 1, "e": 2,
                                                                          "f": 0}})
    check(done.get("count") == 1, "one path transformed")
    bridge.ok("history_undo")
    check(bridge.ok("dom_getElement", {"id": "c"}).get("tagName") == "ellipse" or
          bridge.ok("dom_getElement", {"id": "c"}).get("tagName") == "circle", "one undo restores the circle")
    # A command that throws inside the tool's own transaction leaves no
    # transaction open and nothing converted.
    failed = bridge.call("element_matrix", {"target": {"id": "c"}, "matrix": {"a": 1e300, "b": 0, "c": 0, "d": 1,
                                                                            "e": 0, "f": 0}})
    check(failed.get("error", {}).get("code") == -32000, "an overflowing matrix fails: %r" % failed)
    tx = bridge.call("history_beginTransaction", {"label": "after"})
    check("result" in tx, "no transaction left open by the failed tool: %r" % tx)
    if "result" in tx:
        bridge.ok("history_rollbackTransaction", {"txId": tx["result"]["data"]["txId"]})
    check(bridge.ok("dom_getElement", {"id": "c"}).get("tagName") != "path", "the conversion was rolled back")
    # Grouping.
    load(bridge, '<g id="g1"><rect id="a" width="1" height="1"/></g><g id="g2"><rect id="b" width="1" height="1"/>'
         '</g>')
    bridge.error("element_group", {"target": {"id": "a"}}, -32000, "Need at least two elements to group.")
    bridge.error("element_group", {"targets": [{"id": "a"}, {"id": "b"}]}, -32602,
                 "Elements must share the same parent.")
    grouped = bridge.ok("element_group", {"targets": [{"id": "g1"}, {"id": "g2"}]})
    check(grouped.get("count") == 2, "two grouped")
    bridge.error("element_ungroup", {"group": {"id": "a"}}, -32602, "Element is not a group.")
    bridge.ok("element_ungroup", {"group": {"id": "g1"}})
    # Order, duplicate, delete.
    load(bridge, "".join('<rect id="%s" x="%d" width="1" height="1"/>' % (n, i) for i, n in enumerate("ABCD")))
    root = root_of(bridge, "A")
    bridge.ok("element_bringToTop", {"target": {"id": "A"}})
    check("".join(child_ids(bridge, root)) == "BCDA", "A brought to the top")
    bridge.ok("element_sendToBottom", {"target": {"id": "A"}})
    check("".join(child_ids(bridge, root)) == "ABCD", "and back to the bottom")
    bridge.error("element_duplicate", {"target": {"id": "A"}, "dx": "1"}, -32602, "dx must be a number.")
    copies = bridge.ok("element_duplicate", {"targets": [{"id": "A"}, {"id": "B"}], "dx": 1, "dy": 0})
    check(copies.get("count") == 2 and len(copies.get("createdOrdinals", [])) == 2, "two copies: %r" % copies)
    deleted = bridge.ok("element_delete", {"targets": [{"id": "C"}, {"ordinal": root}]})
    check(deleted.get("deletedOrdinals") == [ordinal(bridge, "D") - 1] or len(deleted.get("deletedOrdinals")) == 1,
          "only C is listed, not the root: %r" % deleted)
    bridge.error("element_delete", {"targets": [{"ordinal": root}]}, -32000, "No elements to delete.")
    # Names: clearing with null removes the id and the row label in one step.
    load(bridge, '<rect id="named" width="2" height="2"/>')
    named = ordinal(bridge, "named")
    cleared = bridge.ok("element_setName", {"element": {"ordinal": named}, "name": None})
    check(cleared.get("name") == "", "cleared name")
    check(bridge.ok("element_getName", {"element": {"ordinal": named}}).get("name") == "", "no id left")
    check(bridge.ok("dom_getElement", {"ordinal": named}).get("id") in ("", None), "the id is gone")
    bridge.ok("history_undo")
    check(bridge.ok("element_getName", {"element": {"ordinal": named}}).get("name") == "named",
          "one undo brings the name back")
    bridge.error("element_setName", {"element": {"ordinal": named}, "name": 3}, -32602,
                 "name must be a string or null.")
    # The window's commands: one selected rect aligns to the canvas's left.
    load(bridge, '<rect id="one" x="5" y="5" width="2" height="2"/>')
    aligned = bridge.ok("element_alignHorizontalLeft", {"target": {"id": "one"}})
    check(aligned.get("count") == 1 and attributes(bridge, {"id": "one"}).get("x") == "0",
          "aligned to x = 0: %r" % attributes(bridge, {"id": "one"}))
    bridge.ok("selection_set", {"ordinals": []})
    bridge.error("element_center", {}, -32000, "Selection required for this action.")


def icons_arrangement(bridge, icons, scratch):
    for index, path in enumerate(icons[:ICON_COUNT]):
        bridge.ok("document_open", {"path": path, "force": True})
        shape = first_shape(bridge)
        if shape is None:
            continue
        bridge.ok("element_move", {"target": {"ordinal": shape}, "dx": 1, "dy": 1})
        bridge.ok("element_duplicate", {"target": {"ordinal": shape}, "dx": -2, "dy": 0})
        bridge.ok("element_scale", {"target": {"ordinal": shape}, "sx": 0.5, "sy": 0.5})
        save_and_compare(bridge, scratch, "arrange", index)


def group_paths(bridge):
    bridge.error("path_offset", {"offset": "2"}, -32602, "Missing offset.")
    load(bridge, '<path id="p" d="M0 0 L4 0 L4 4 Z"/><rect id="r" x="6" y="6" width="4" height="4"/>'
         '<g id="g"><rect id="gr" width="1" height="1"/></g>')
    bridge.error("path_convertToPath", {"target": {"id": "p"}}, -32000, "No basic elements to convert.")
    bridge.error("path_offset", {"target": {"id": "r"}, "offset": 1}, -32602, "All targets must be path elements.")
    bridge.error("path_outlineStroke", {"target": {"id": "g"}}, -32602, "Groups are not supported.")
    bridge.error("path_releaseCompound", {"target": {"id": "p"}}, -32000, "No compound paths to release.")
    g = ordinal(bridge, "g")
    converted = bridge.ok("path_convertToPath", {"targets": [{"id": "r"}, {"id": "g"}]})
    check(converted.get("count") == 2 and converted.get("ordinals", [None])[-1] == g,
          "the rect's new path, then the group: %r" % converted)
    check(bridge.ok("dom_getElement", {"ordinal": converted["ordinals"][0]}).get("tagName") == "path",
          "the rect became a path")
    # Compound of A, B, C keeps C, deletes [A, B], evenodd by default.
    load(bridge, "".join('<path id="%s" d="M%d 0 h3 v3 h-3 Z"/>' % (n, i * 5) for i, n in enumerate("ABC")))
    a, b, c = ordinal(bridge, "A"), ordinal(bridge, "B"), ordinal(bridge, "C")
    made = bridge.ok("path_makeCompound", {"targets": [{"ordinal": a}, {"ordinal": b}, {"ordinal": c}]})
    check(made.get("resultOrdinal") == c and made.get("deletedOrdinals") == [a, b] and
          made.get("fillRule") == "evenodd", "compound kept C: %r" % made)
    bridge.ok("history_undo")
    made = bridge.ok("path_makeCompound", {"targets": [{"ordinal": a}, {"ordinal": b}], "fillRule": " NonZero "})
    check(made.get("fillRule") == "nonzero", "fillRule trimmed and lowered")
    released = bridge.ok("path_releaseCompound", {"target": {"ordinal": b}})
    check(len(released.get("createdOrdinals", [])) == 1 and released.get("deletedOrdinals") == [],
          "release split one part off: %r" % released)
    # A rect and a path inside a client transaction cannot be converted.
    load(bridge, '<rect id="r" width="3" height="3"/><path id="p" d="M5 0 h3 v3 h-3 Z"/>')
    tx = bridge.ok("history_beginTransaction", {"label": "client"}).get("txId")
    bridge.error("path_makeCompound", {"targets": [{"id": "r"}, {"id": "p"}]}, -32000,
                 "Cannot convert basic elements while another transaction is active.")
    bridge.ok("history_rollbackTransaction", {"txId": tx})
    made = bridge.ok("path_makeCompound", {"targets": [{"id": "r"}, {"id": "p"}]})
    check(made.get("resultOrdinal") == ordinal(bridge, "p"), "the compound keeps the path")
    bridge.ok("history_undo")
    check(bridge.ok("dom_getElement", {"id": "r"}).get("tagName") == "rect", "one undo: conversion and compound")
    # Booleans.
    load(bridge, '<path id="A" d="M0 0 h6 v6 h-6 Z"/><path id="B" d="M3 3 h6 v6 h-6 Z"/>'
         '<path id="far" d="M18 18 h2 v2 h-2 Z"/>')
    bridge.error("path_booleanSubtract", {"base": {"id": "A"}, "cutter": {"id": "A"}}, -32602,
                 "base and cutter must be different.")
    bridge.error("path_booleanIntersect", {"targets": [{"id": "A"}, {"id": "far"}]}, -32000,
                 "The paths do not overlap; nothing was changed.")
    check(ordinal(bridge, "far") is not None, "nothing removed by the refused intersection")
    a, b = ordinal(bridge, "A"), ordinal(bridge, "B")
    united = bridge.ok("path_booleanUnion", {"targets": [{"id": "A"}, {"id": "B"}]})
    check(united.get("resultOrdinal") == a and united.get("deletedOrdinals") == [b], "union keeps A: %r" % united)
    bridge.ok("history_undo")
    cut = bridge.ok("path_booleanSubtract", {"base": {"id": "A"}, "cutter": {"id": "B"}})
    check(cut.get("resultOrdinal") == a and cut.get("deletedOrdinals") == [b], "subtract keeps the base")
    bridge.ok("history_undo")
    meet = bridge.ok("path_booleanIntersect", {"targets": [{"id": "A"}, {"id": "B"}]})
    check(meet.get("resultOrdinal") == a, "overlapping paths intersect")
    # Outline of a stroked path without fill: the outline replaces it.
    load(bridge, '<path id="s" d="M2 12 H22" stroke="#000" stroke-width="2" fill="none"/>')
    s = ordinal(bridge, "s")
    outlined = bridge.ok("path_outlineStroke", {"target": {"id": "s"}})
    check(len(outlined.get("createdOrdinals", [])) == 1 and outlined.get("deletedOrdinals") == [s],
          "the outline replaces the stroked path: %r" % outlined)


def icons_paths(bridge, icons, scratch):
    for index, path in enumerate(icons[:ICON_COUNT]):
        bridge.ok("document_open", {"path": path, "force": True})
        shapes = [o for o in bridge.ok("dom_query", {"query": {"limit": 1000}}).get("ordinals", [])
                  if bridge.ok("dom_getElement", {"ordinal": o}).get("tagName") in
                  ("rect", "circle", "ellipse", "line", "polygon", "polyline")]
        if shapes:
            bridge.ok("path_convertToPath", {"targets": [{"ordinal": o} for o in shapes]})
        save_and_compare(bridge, scratch, "paths", index)


def near(point, x, y, tolerance=0.01):
    return point is not None and abs(point["x"] - x) < tolerance and abs(point["y"] - y) < tolerance


def group_anchors(bridge):
    load(bridge, '<path id="p" d="M0,100 L0,0 L100,0"/>')
    editable = bridge.ok("path_getEditable", {"path": {"id": "p"}}).get("editable", {})
    anchors = editable.get("subpaths", [{}])[0].get("anchors", [])
    check(editable.get("fillRule") == "nonzero", "nonzero fill rule")
    check([a.get("type") for a in anchors] == ["smooth", "corner", "corner"], "types: %r" % anchors)
    check(all(a.get("in") is None and a.get("out") is None for a in anchors), "no handles")
    check(near(anchors[0]["p"], 0, 100) if anchors else False, "the first anchor at (0, 100)")
    bridge.error("path_moveHandle", {"path": {"id": "p"}, "anchorIndex": 1, "which": "In", "dx": 1, "dy": 1},
                 -32602, "which must be 'in' or 'out'.")
    bridge.error("path_roundCorner", {"path": {"id": "p"}, "anchorIndex": 1, "radiusPx": 0}, -32000,
                 "Failed to round corner.")
    done = bridge.ok("path_roundCorner", {"path": {"id": "p"}, "anchorIndex": 1, "radiusPx": 10})
    check(done.get("radiusPx") == 10, "radius echoed")
    anchors = bridge.ok("path_getEditable", {"path": {"id": "p"}}).get("editable", {}).get("subpaths", [{}])[0].get(
        "anchors", [])
    check(len(anchors) == 4, "the corner became two anchors: %r" % anchors)
    if len(anchors) == 4:
        check(near(anchors[1]["p"], 0, 10) and near(anchors[2]["p"], 10, 0), "tangent points (0, 10), (10, 0)")
        check(near(anchors[1].get("out"), 0, 4.4772) and near(anchors[2].get("in"), 4.4772, 0),
              "controls near (0, 4.4772), (4.4772, 0): %r" % anchors)
    screenshot("rounded-corner")
    bridge.ok("history_undo")
    load(bridge, '<path id="flat" d="M100,0 L0,0 L50,0"/>')
    bridge.error("path_roundCorner", {"path": {"id": "flat"}, "anchorIndex": 1, "radiusPx": 5}, -32000,
                 "Corner angle is too small.")
    load(bridge, '<path id="sq" d="M2 2 H12 V12 H2 Z"/>')
    moved = bridge.ok("path_moveAnchor", {"path": {"id": "sq"}, "anchorIndex": 1, "dx": 0.6, "dy": -0.4})
    check(moved.get("anchorIndex") == 1, "anchor moved")
    anchors = bridge.ok("path_getEditable", {"path": {"id": "sq"}}).get("editable", {}).get("subpaths", [{}])[0].get(
        "anchors", [])
    check(len(anchors) > 1 and near(anchors[1]["p"], 13, 2), "offset rounded to whole units: %r" % anchors)
    bridge.error("path_setAnchorType", {"path": {"id": "sq"}, "anchorIndex": 1, "type": "Smooth"}, -32602,
                 "type must be 'corner' or 'smooth'.")
    bridge.error("path_setAnchorType", {"path": {"id": "sq"}, "anchorIndex": 1, "type": "corner"}, -32000,
                 "Failed to update anchor type.")
    bridge.ok("path_setAnchorType", {"path": {"id": "sq"}, "anchorIndex": 1, "type": "smooth"})
    anchors = bridge.ok("path_getEditable", {"path": {"id": "sq"}}).get("editable", {}).get("subpaths", [{}])[0].get(
        "anchors", [])
    check(len(anchors) > 1 and anchors[1].get("type") == "smooth" and anchors[1].get("in") is not None,
          "the anchor turned smooth with handles: %r" % anchors)
    bridge.error("path_deleteAnchor", {"path": {"id": "sq"}, "anchorIndex": 40}, -32602,
                 "anchorIndex is out of range.")
    before = len(anchors)
    bridge.ok("path_deleteAnchor", {"path": {"id": "sq"}, "anchorIndex": 2})
    anchors = bridge.ok("path_getEditable", {"path": {"id": "sq"}}).get("editable", {}).get("subpaths", [{}])[0].get(
        "anchors", [])
    check(len(anchors) == before - 1, "one anchor fewer: %r" % anchors)
    load(bridge, '<path id="line" d="M0 0 L10 0 L10 10"/>')
    bridge.error("path_insertAnchorAt", {"path": {"id": "line"}}, -32602, "Missing point.")
    bridge.ok("path_insertAnchorAt", {"path": {"id": "line"}, "point": {"x": 4, "y": 1}})
    anchors = bridge.ok("path_getEditable", {"path": {"id": "line"}}).get("editable", {}).get("subpaths", [{}])[0].get(
        "anchors", [])
    check(len(anchors) == 4 and near(anchors[1]["p"], 4, 0), "inserted on the first segment at (4, 0): %r" % anchors)


def icons_anchors(bridge, icons, scratch):
    for index, path in enumerate(icons[:ICON_COUNT]):
        bridge.ok("document_open", {"path": path, "force": True})
        for candidate in bridge.ok("dom_query", {"query": {"tagName": "path", "limit": 1000}}).get("ordinals", []):
            editable = bridge.ok("path_getEditable", {"path": {"ordinal": candidate}}).get("editable")
            if editable:
                bridge.ok("path_setEditable", {"path": {"ordinal": candidate}, "editable": editable})
        save_and_compare(bridge, scratch, "anchors", index)


def root_of(bridge, element_id):
    return bridge.ok("dom_getElement", {"id": element_id}).get("parentOrdinal")


def first_shape(bridge):
    for candidate in bridge.ok("dom_query", {"query": {"limit": 1000}}).get("ordinals", []):
        tag = bridge.ok("dom_getElement", {"ordinal": candidate}).get("tagName")
        if tag in ("path", "rect", "circle", "ellipse", "line", "polygon", "polyline"):
            return candidate
    return None


def icons_tree(bridge, icons, scratch):
    for index, path in enumerate(icons[:ICON_COUNT]):
        bridge.ok("document_open", {"path": path, "force": True})
        shape = first_shape(bridge)
        check(shape is not None, "a shape in " + path)
        if shape is None:
            continue
        bridge.ok("dom_setStyle", {"target": {"ordinal": shape}, "patch": {"strokeWidth": 1.5}})
        bridge.ok("dom_reorder", {"target": {"ordinal": shape}, "newIndex": -1})
        bridge.ok("dom_createElement", {"tagName": "circle", "attributes": {"cx": 20, "cy": 4, "r": 2},
                                        "style": {"fill": {"type": "solid", "color": "#336699"}}})
        save_and_compare(bridge, scratch, "tree", index)


FAMILIES = {
    "tree": (group_tree, icons_tree),
    "arrangement": (group_arrangement, icons_arrangement),
    "paths": (group_paths, icons_paths),
    "anchors": (group_anchors, icons_anchors),
}
# One family per part, so that each ctest entry stays short also on a busy
# machine.
PARTS = {name: (name,) for name in FAMILIES}


def main():
    if len(sys.argv) not in (3, 4) or (len(sys.argv) == 4 and sys.argv[3] not in PARTS):
        print(__doc__)
        return 2
    if not os.environ.get("DISPLAY"):
        print("no display")
        return 77
    program, icon_source = sys.argv[1], sys.argv[2]
    if icon_source == "fetch":
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
        fetched = subprocess.run(["bash", os.path.join(root, "scripts", "fetch-icons.sh"), "lucide-static"],
                                 capture_output=True, text=True)
        icon_source = fetched.stdout.strip() if fetched.returncode == 0 else ""
    scratch = tempfile.mkdtemp(prefix="sw-edit-")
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
        bridge.error("dom_createElement", {"tagName": "rect"}, -32000, "No document loaded.")
        bridge.ok("document_new", {"force": True, "width": 24, "height": 24})
        # Each part runs its families in one editor; a run without a part
        # runs them all.
        for name in PARTS.get(sys.argv[3], ()) if len(sys.argv) == 4 else tuple(FAMILIES):
            group, on_icons = FAMILIES[name]
            group(bridge)
            on_icons(bridge, icons, scratch)
        finish_outside_checks()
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
