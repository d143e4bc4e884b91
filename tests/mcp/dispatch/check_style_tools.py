#!/usr/bin/env python3
"""Draws shapes, restyles elements and gives them automatic gradients
through the editor's bridge, as an agent would.

Usage: check_style_tools.py EDITOR ICONFOLDER [PART], run under
tests/gui-run.sh --window-manager. ICONFOLDER as for check_tools.py ("fetch"
takes the set of scripts/fetch-icons.sh). Each family runs its refusals and
rules on small documents, then works on 50 real icons, saves each, has
xmllint check the file and compares rsvg-convert's 48 px render of it with
the editor's own. Exit 0 on success, 1 on a failed check, 77 when no
display is there.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
from check_bridge import check, FAILURES  # noqa: E402
from check_tools import Bridge, make_icons, screenshot, start_editor  # noqa: E402
from check_edit_tools import (ICON_COUNT, attributes, child_ids, finish_outside_checks, load, ordinal,  # noqa: E402
                              root_of, save_and_compare)

NUMBER = re.compile(r"-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
SHAPES = ("path", "rect", "circle", "ellipse", "line", "polygon", "polyline")


def numbers(text):
    return [float(n) for n in NUMBER.findall(text or "")]


def corner_spans(d):
    """(|dx|, |dy|) of each curve of absolute path data."""
    tokens = re.findall(r"[A-Za-z]|" + NUMBER.pattern, d or "")
    spans, current, i = [], (0.0, 0.0), 0
    while i < len(tokens):
        command = tokens[i]
        i += 1
        values = []
        while i < len(tokens) and not tokens[i].isalpha():
            values.append(float(tokens[i]))
            i += 1
        if command == "C":
            for j in range(0, len(values) - 5, 6):
                end = (values[j + 4], values[j + 5])
                spans.append((round(abs(end[0] - current[0]), 3), round(abs(end[1] - current[1]), 3)))
                current = end
        elif command in "ML" and len(values) >= 2:
            current = (values[-2], values[-1])
    return spans


def one_step(bridge):
    """The last change was one undo step: undo it, then nothing is left."""
    bridge.ok("history_undo")
    bridge.error("history_undo", {}, -32000, "Nothing to undo.")


def shapes_of(bridge):
    found = []
    for candidate in bridge.ok("dom_query", {"query": {"limit": 1000}}).get("ordinals", []):
        if bridge.ok("dom_getElement", {"ordinal": candidate}).get("tagName") in SHAPES:
            found.append(candidate)
    return found


def document_root(bridge):
    """The ordinal of the root: the ancestor of any element without parent."""
    current = bridge.ok("dom_query", {"query": {"limit": 1}}).get("ordinals", [0])[0]
    while True:
        parent = bridge.ok("dom_getElement", {"ordinal": current}).get("parentOrdinal")
        if not parent:
            return current
        current = parent


def global_style(bridge):
    bridge.ok("selection_set", {"ordinals": []})
    return bridge.ok("style_get", {})


def group_shapes(bridge):
    load(bridge, '<g id="g"><rect id="r" width="2" height="2"/><rect id="s" x="4" width="2" height="2"/></g>'
         '<defs id="d"/><g id="other"><rect id="far" width="1" height="1"/></g>')
    g = {"id": "g"}
    bridge.error("create_rect", {"rect": {}}, -32602, "Missing parent.")
    bridge.error("create_rect", {"parent": g}, -32602, "Missing rect.")
    bridge.error("create_rect", {"parent": g, "rect": {}, "asPath": 1}, -32602, "asPath must be a boolean.")
    bridge.error("create_rect", {"parent": g, "rect": {}, "rx": "2"}, -32602, "rx must be a number.")
    bridge.error("create_rect", {"parent": g, "rect": {}, "style": []}, -32602, "style must be an object.")
    bridge.error("create_rect", {"parent": {"id": "r"}, "rect": {}}, -32602, "Parent is not a container element.")
    bridge.error("create_rect", {"parent": g, "rect": {"x": 0, "y": 0, "width": 2}}, -32602,
                 "rect must include numeric x, y, width, height.")
    # The size check comes before the radius check.
    bridge.error("create_rect", {"parent": g, "rect": {"x": 0, "y": 0, "width": -1, "height": 2}, "rx": -1}, -32602,
                 "rect width/height must be >= 0.")
    bridge.error("create_rect", {"parent": g, "rect": {"x": 0, "y": 0, "width": 1, "height": 2}, "rx": -1}, -32602,
                 "rx/ry must be >= 0.")
    bridge.error("create_rect", {"parent": g, "rect": {"x": 0, "y": 0, "width": 1, "height": 1},
                                 "style": {"dash": 2}}, -32602, "Unsupported style property.")
    bridge.error("create_ellipse", {"parent": g, "cx": "1", "cy": 1, "rx": 1, "ry": 1}, -32602, "Missing cx/cy/rx/ry.")
    bridge.error("create_ellipse", {"parent": g, "cx": 1, "cy": 1, "rx": -1, "ry": 1}, -32602, "rx/ry must be >= 0.")
    bridge.error("create_line", {"parent": g, "x1": 1, "y1": 1, "x2": 1e39, "y2": 1}, -32602, "Missing x1/y1/x2/y2.")
    two = [{"x": 0, "y": 0}, {"x": 4, "y": 4}]
    bridge.error("create_polygon", {"parent": g, "points": two}, -32602, "points must contain at least 3 entries.")
    bridge.error("create_polygon", {"parent": g}, -32602, "Missing points.")
    bridge.error("create_polyline", {"parent": g, "points": [{"x": 0}, {"x": 1, "y": 1}]}, -32602,
                 "Point must include numeric x and y.")

    # Numbers in single precision at two decimals; the drawing style comes
    # with the shape and the style members win over it.
    bridge.ok("selection_set", {"ordinals": []})
    made = bridge.ok("create_rect", {"parent": g, "rect": {"x": 10.5, "y": 0.25, "width": 0, "height": 3},
                                     "style": {"stroke": None, "fill": {"type": "solid", "color": "#123456"}}})
    created = made.get("createdOrdinal", 0)
    check(created > 0, "the new rect is selected: %r" % made)
    values = attributes(bridge, {"ordinal": created})
    check(values.get("x") == "10.5" and values.get("y") == ".25" and values.get("width") == "0",
          "numbers written compactly: %r" % values)
    check(values.get("fill") == "#123456" and values.get("stroke-linecap") in ("butt", "round", "square"),
          "style over the drawing defaults: %r" % values)
    kids = bridge.ok("dom_getElement", {"id": "g"}).get("childOrdinals", [])
    check(kids[-1:] == [created], "with nothing selected it goes last: %r" % kids)
    one_step(bridge)

    # Placement: right after a selected child, last otherwise.
    load(bridge, '<g id="g"><rect id="r" width="2" height="2"/><rect id="s" x="4" width="2" height="2"/></g>'
         '<defs id="d"/><g id="other"><rect id="far" width="1" height="1"/></g>')
    g_ordinal = ordinal(bridge, "g")
    for selected, position in (("r", 1), ("g", 2), ("far", 2)):
        bridge.ok("selection_set", {"ordinals": [ordinal(bridge, selected)]})
        bridge.ok("create_ellipse", {"parent": {"ordinal": g_ordinal}, "cx": 1, "cy": 1, "rx": 1, "ry": 1})
        kids = bridge.ok("dom_getElement", {"ordinal": g_ordinal}).get("childOrdinals", [])
        tag = bridge.ok("dom_getElement", {"ordinal": kids[position]}).get("tagName") if len(kids) > position else None
        check(tag == "ellipse", "with %s selected the ellipse is child %d: %r" % (selected, position, kids))
        bridge.ok("history_undo")

    # Rounded corners as a path: one radius rounds both ways.
    bridge.ok("selection_set", {"ordinals": []})
    made = bridge.ok("create_rect", {"parent": g, "rect": {"x": 0, "y": 0, "width": 10, "height": 10}, "ry": 4,
                                     "asPath": True})
    element = bridge.ok("dom_getElement", {"ordinal": made.get("createdOrdinal")})
    d = element.get("attributes", {}).get("d", "")
    check(element.get("tagName") == "path" and corner_spans(d) == [(4.0, 4.0)] * 4,
          "four corners of radius 4 both ways: %r" % d)
    made = bridge.ok("create_rect", {"parent": g, "rect": {"x": 0, "y": 0, "width": 10, "height": 10}, "ry": 4})
    values = attributes(bridge, {"ordinal": made.get("createdOrdinal")})
    check(values.get("ry") == "4" and "rx" not in values, "a rect keeps ry alone: %r" % values)
    made = bridge.ok("create_polyline", {"parent": g, "points": two})
    check(attributes(bridge, {"ordinal": made.get("createdOrdinal")}).get("points") == "0,0 4,4", "two points")
    made = bridge.ok("create_polygon", {"parent": g, "points": two + [{"x": 0, "y": 4}], "asPath": True})
    check(attributes(bridge, {"ordinal": made.get("createdOrdinal")}).get("d", "").rstrip()[-1:] in ("Z", "z"),
          "a polygon path is closed")
    made = bridge.ok("create_line", {"parent": g, "x1": 0, "y1": 1, "x2": 5, "y2": 1})
    check(attributes(bridge, {"ordinal": made.get("createdOrdinal")}).get("x2") == "5", "a line")

    # Paths: exactly one of d and editable.
    for data, message in (({"d": "M0 0", "editable": {}}, "Provide either data.d or data.editable."),
                          ({}, "Provide either data.d or data.editable."),
                          ({"d": ""}, "data.d must be non-empty."),
                          ({"d": 3}, "data.d must be a string."),
                          ({"editable": 3}, "data.editable must be an object."),
                          ({"editable": {"subpaths": [{"anchors": [{"p": {"x": 0, "y": 0}}]}],
                                         "fillRule": "EvenOdd"}}, "editable.fillRule must be nonzero or evenodd.")):
        bridge.error("create_path", {"parent": g, "data": data}, -32602, message)
    bridge.error("create_path", {"parent": g}, -32602, "Missing data.")
    editable = {"subpaths": [{"closed": True, "anchors": [{"p": {"x": 0, "y": 0}}, {"p": {"x": 6, "y": 0}},
                                                          {"p": {"x": 6, "y": 6}}]}], "fillRule": "evenodd"}
    made = bridge.ok("create_path", {"parent": g, "data": {"editable": editable}})
    values = attributes(bridge, {"ordinal": made.get("createdOrdinal")})
    check(numbers(values.get("d"))[:6] == [0, 0, 6, 0, 6, 6] and values.get("fill-rule") == "evenodd",
          "the editable path written with its rule: %r" % values)
    made = bridge.ok("create_path", {"parent": g, "data": {"d": "m1 1 2 0 0 2"}})
    check(numbers(attributes(bridge, {"ordinal": made.get("createdOrdinal")}).get("d")) == [1, 1, 3, 1, 3, 3],
          "d is taken as it is (the editor writes it absolute)")
    # Text the editor cannot read as path data is refused: it would be drawn
    # as nothing, with a warning that holds the bridge.
    bridge.error("create_path", {"parent": g, "data": {"d": "not path data"}}, -32602,
                 "data.d is not valid SVG path data.")
    check("result" in bridge.call("app_getInfo"), "the bridge still answers")
    bridge.ok("dom_getElement", {"id": "g"})

    # Inside defs there is no layers row: createdOrdinal 0.
    check(bridge.ok("create_rect", {"parent": {"id": "d"}, "rect": {"x": 0, "y": 0, "width": 1, "height": 1}})
          .get("createdOrdinal") == 0, "a shape in defs answers 0")

    # Groups.
    bridge.error("create_group", {"parent": g, "insert": {"position": "middle"}}, -32602,
                 "insert.position must be append, prepend, before, or after.")
    bridge.error("create_group", {"parent": g, "insert": {}}, -32602, "insert.position is required.")
    bridge.error("create_group", {"parent": g, "insert": {"position": "before"}}, -32602,
                 "insert.sibling is required for before/after.")
    bridge.error("create_group", {"parent": g, "insert": {"position": "before", "sibling": {"id": "far"}}}, -32602,
                 "sibling is not under the parent.")
    bridge.error("create_group", {"parent": g, "label": 3}, -32602, "label must be a string.")
    bridge.ok("create_group", {"parent": g, "label": "named", "insert": {"position": "APPEND"}})
    check(child_ids(bridge, g_ordinal)[-1] == "named", "the label became the id, appended")
    bridge.ok("create_group", {"parent": g, "id": "first", "label": "ignored", "insert": {"position": "prepend"}})
    check(child_ids(bridge, g_ordinal)[0] == "first", "prepended with its id")
    bridge.ok("create_group", {"parent": g, "id": "after-r", "insert": {"position": "after", "sibling": {"id": "r"}}})
    ids = child_ids(bridge, g_ordinal)
    check(ids.index("after-r") == ids.index("r") + 1, "after the sibling: %r" % ids)

    # Text outlines: three ordinals for "Hi", one undo removes them all.
    load(bridge, '<g id="g"/>')
    g_ordinal = ordinal(bridge, "g")
    bridge.error("create_textAsPaths", {"parent": {"id": "g"}, "text": " \r\n \t", "baseline": {"x": 12, "y": 12}},
                 -32602, "text must be non-empty.")
    bridge.error("create_textAsPaths", {"parent": {"id": "g"}, "text": "Hi"}, -32602, "Missing baseline.")
    bridge.error("create_textAsPaths", {"parent": {"id": "g"}, "text": "Hi", "baseline": {"x": 1},
                                        "fitToDocumentWidth": False}, -32602, "Point must include numeric x and y.")
    bridge.error("create_textAsPaths", {"parent": {"id": "g"}, "text": "Hi", "baseline": {"x": 1, "y": 1},
                                        "fitToDocumentWidth": 1}, -32602, "fitToDocumentWidth must be a boolean.")
    request = {"parent": {"id": "g"}, "text": "H\ni", "baseline": {"x": 12, "y": 12}, "fontFamily": "Liberation Sans",
               "style": {"fill": "#c03030"}}
    made = bridge.ok("create_textAsPaths", request)
    created = made.get("createdOrdinals", [])
    tags = [bridge.ok("dom_getElement", {"ordinal": o}).get("tagName") for o in created]
    check(made.get("count") == 3 and tags == ["g", "path", "path"], "a group and two letters: %r %r" % (made, tags))
    # (The editor carries a group's paint down to its shapes.)
    check(all(attributes(bridge, {"ordinal": o}).get("fill") == "#c03030" for o in created[1:]),
          "the style is on each letter")
    check(bridge.ok("dom_getElement", {"ordinal": created[0]}).get("parentOrdinal") == g_ordinal if created else False,
          "the text went inside the group")
    paths = [attributes(bridge, {"ordinal": o}).get("d") for o in created[1:]]
    screenshot("text-outlines")
    one_step(bridge)
    check(bridge.ok("dom_getElement", {"ordinal": g_ordinal}).get("childOrdinals") == [], "undo removed the text")
    made = bridge.ok("create_textAsPaths", dict(request, fitToDocumentWidth=False))
    check([attributes(bridge, {"ordinal": o}).get("d") for o in made.get("createdOrdinals", [])[1:]] == paths,
          "fitToDocumentWidth false gives the same paths")
    # A selected shape of the parent gets the text right after it.
    load(bridge, '<g id="g"><rect id="r" width="2" height="2"/><rect id="s" x="4" width="2" height="2"/></g>')
    bridge.ok("selection_set", {"ordinals": [ordinal(bridge, "r")]})
    made = bridge.ok("create_textAsPaths", dict(request, parent={"id": "g"}))
    kids = bridge.ok("dom_getElement", {"id": "g"}).get("childOrdinals", [])
    check(len(kids) == 3 and kids[1] == made.get("createdOrdinals", [None])[0],
          "the text group follows the selected rect: %r %r" % (kids, made))
    load(bridge, '<g id="g"/>')
    g_ordinal = ordinal(bridge, "g")
    bridge.ok("create_textAsPaths", request)
    # Inside a client transaction the text joins it.
    tx = bridge.ok("history_beginTransaction", {"label": "client"}).get("txId")
    bridge.ok("create_textAsPaths", request)
    bridge.ok("history_rollbackTransaction", {"txId": tx})
    check(len(bridge.ok("dom_getElement", {"ordinal": g_ordinal}).get("childOrdinals", [])) == 1,
          "the client's rollback took the second text away")


def icons_shapes(bridge, icons, scratch):
    for index, path in enumerate(icons[:ICON_COUNT]):
        bridge.ok("document_open", {"path": path, "force": True})
        bridge.ok("selection_set", {"ordinals": []})
        root = {"ordinal": document_root(bridge)}
        style = {"fill": "#2a7ab0", "stroke": "none"}
        bridge.ok("create_rect", {"parent": root, "rect": {"x": 1, "y": 1, "width": 5, "height": 4}, "rx": 1,
                                  "asPath": index % 2 == 0, "style": style})
        bridge.ok("create_ellipse", {"parent": root, "cx": 18, "cy": 18, "rx": 3, "ry": 2, "style": style})
        bridge.ok("create_polygon", {"parent": root, "points": [{"x": 2, "y": 22}, {"x": 6, "y": 16},
                                                                {"x": 10, "y": 22}], "style": style})
        if index % 5 == 0:
            bridge.ok("create_textAsPaths", {"parent": root, "text": "Ab", "baseline": {"x": 12, "y": 12},
                                             "style": style})
        save_and_compare(bridge, scratch, "shapes", index)


def group_styles(bridge):
    # Without targets or selection only the drawing option moves.
    load(bridge, '<rect id="a" width="2" height="2"/>')
    done = bridge.ok("style_setFill", {"fill": "#ff8000"})
    check(done.get("count") == 0 and done.get("ok") is True, "count 0 without targets: %r" % done)
    check(global_style(bridge).get("fill") == "#FF8000", "the fill option moved")
    check("fill" not in attributes(bridge, {"id": "a"}), "no element was written")
    bridge.error("history_undo", {}, -32000, "Nothing to undo.")
    # New shapes take the option.
    made = bridge.ok("create_rect", {"parent": {"ordinal": root_of(bridge, "a")},
                                     "rect": {"x": 0, "y": 0, "width": 1, "height": 1}})
    check(attributes(bridge, {"ordinal": made.get("createdOrdinal")}).get("fill") == "#FF8000",
          "a new rect takes the fill option")

    load(bridge, '<defs><linearGradient id="lg"><stop offset="0" stop-color="#f00"/><stop offset="1"/>'
         '</linearGradient></defs><rect id="a" width="2" height="2" fill="#0f0"/><rect id="b" x="3" width="2" '
         'height="2"/><rect id="c" x="6" width="2" height="2" stroke-linecap="inherit"/>')
    three = [{"id": "a"}, {"id": "b"}, {"id": "c"}]
    bridge.error("style_setFill", {}, -32602, "Missing fill.")
    bridge.error("style_setFill", {"fill": None, "targets": three}, -32602, "fill cannot be null.")
    bridge.error("style_setFill", {"fill": {"type": "gradient", "id": "nothing"}, "targets": three}, -32000,
                 "Gradient not found.")
    missing = bridge.call("style_setFill", {"fill": "#fff", "targets": [{"id": "nobody"}]})
    check(missing.get("error", {}).get("code") == -32602, "an unknown target is -32602: %r" % missing)
    check(global_style(bridge).get("fill") != "#FFFFFF", "a refused target list moves no option")
    done = bridge.ok("style_setFill", {"fill": {"type": "gradient", "id": "lg"}, "targets": three})
    check(done.get("count") == 3, "three targets")
    check(all(attributes(bridge, r).get("fill") == "url(#lg)" for r in three), "all three reference the gradient")
    check(global_style(bridge).get("fill") == "url(#lg)", "the fill option holds the gradient")
    one_step(bridge)
    check(attributes(bridge, {"id": "a"}).get("fill") == "#0f0" and "fill" not in attributes(bridge, {"id": "b"}),
          "one undo gave every fill back")

    bridge.error("style_setOpacity", {"opacity": "0.5"}, -32602, "Missing opacity.")
    bridge.error("style_setOpacity", {"opacity": 1.5}, -32602, "Opacity out of range.")
    bridge.ok("style_setOpacity", {"opacity": 0.5, "target": {"id": "a"}})
    check(attributes(bridge, {"id": "a"}).get("opacity") == ".5", "opacity written .5")
    check(global_style(bridge).get("opacity") == 0.5, "the opacity option is 50 percent")
    bridge.error("style_setLineCap", {"lineCap": "Round"}, -32602, "Invalid lineCap.")
    bridge.error("style_setLineJoin", {"lineJoin": 3}, -32602, "Missing lineJoin.")
    bridge.error("style_setStrokeWidth", {"strokeWidth": -1}, -32602, "strokeWidth out of range.")
    bridge.ok("style_setLineJoin", {"lineJoin": "bevel", "targets": three[:2]})
    check(attributes(bridge, {"id": "b"}).get("stroke-linejoin") == "bevel", "line join written")

    # style_get: an element's own values, the option's where it has none.
    bridge.ok("style_setLineCap", {"lineCap": "square"})
    got = bridge.ok("style_get", {"target": {"id": "c"}})
    check(got.get("source") == "element" and got.get("lineCap") == "butt", "inherit reads butt: %r" % got)
    got = bridge.ok("style_get", {"target": {"id": "b"}})
    check(got.get("fill") == global_style(bridge).get("fill") and got.get("lineCap") == "square",
          "no fill and no cap: the options' values: %r" % got)
    bridge.ok("selection_set", {"ordinals": [ordinal(bridge, "a")]})
    got = bridge.ok("style_get", {})
    check(got.get("source") == "selection" and got.get("fill") == "#0f0" and got.get("opacity") == 0.5,
          "the first selected element: %r" % got)
    bridge.error("style_get", {"target": 3}, -32602, "target must be an object.")

    # Stroke: a width of 0 also means no stroke for new shapes; members that
    # passed their checks stay as options when a later one is refused. (With
    # one element selected the editor's options follow that element, so
    # nothing is.)
    bridge.ok("selection_set", {"ordinals": []})
    bridge.ok("style_setStroke", {"stroke": "#202020"})
    done = bridge.ok("style_setStroke", {"strokeStyle": {"width": 0}, "targets": three})
    check(done.get("count") == 3 and all(attributes(bridge, r).get("stroke-width") == "0" for r in three),
          "stroke-width 0 on every target")
    options = global_style(bridge)
    check(options.get("strokeWidth") == 0 and options.get("stroke") == "none", "no stroke for new shapes: %r" % options)
    bridge.error("style_setStroke", {}, -32602, "Missing stroke or strokeStyle.")
    bridge.error("style_setStroke", {"strokeStyle": {"width": 3, "linecap": "Round", "linejoin": "round"}}, -32602,
                 "Invalid linecap.")
    options = global_style(bridge)
    check(options.get("strokeWidth") == 3 and options.get("lineJoin") != "round",
          "the width that passed is the option, the join after the refusal is not: %r" % options)
    bridge.error("style_setStroke", {"stroke": None, "strokeStyle": {}}, -32602, "stroke cannot be null.")
    bridge.error("style_setStroke", {"strokeStyle": {"miterlimit": {}}, "targets": three}, -32000,
                 "Invalid style value.")
    # A step that fails inside the tool's own transaction takes the whole
    # transaction back and leaves none open.
    failed = bridge.call("style_setStroke", {"stroke": "#00f", "strokeStyle": {"miterlimit": "1e999"},
                                             "targets": three})
    check(failed.get("error", {}).get("code") == -32000, "a value no file can hold fails: %r" % failed)
    check(all(attributes(bridge, r).get("stroke") != "#00f" for r in three), "no target keeps the new stroke")
    tx = bridge.call("history_beginTransaction", {"label": "after"})
    check("result" in tx, "no transaction left open by the failed tool: %r" % tx)
    if "result" in tx:
        bridge.ok("history_rollbackTransaction", {"txId": tx["result"]["data"]["txId"]})


def icons_styles(bridge, icons, scratch):
    for index, path in enumerate(icons[:ICON_COUNT]):
        bridge.ok("document_open", {"path": path, "force": True})
        targets = [{"ordinal": o} for o in shapes_of(bridge)]
        if not targets:
            continue
        bridge.ok("style_setStroke", {"stroke": "#5a2d82", "strokeStyle": {"width": 1.5, "linecap": "round",
                                                                            "linejoin": "round"}, "targets": targets})
        bridge.ok("style_setFill", {"fill": "none" if index % 2 else "#f0c040", "targets": targets})
        bridge.ok("style_setOpacity", {"opacity": 0.8, "targets": targets[:1]})
        save_and_compare(bridge, scratch, "styles", index)


def group_autogradient(bridge):
    bridge.error("paint_autoGradient", {}, -32602, "Missing channel.")
    bridge.error("paint_autoGradient", {"channel": "fills"}, -32602, "channel must be fill, stroke, or both.")
    bridge.error("paint_autoGradient", {"channel": "fill", "type": "conic"}, -32602, "type must be linear or radial.")
    bridge.error("paint_autoGradient", {"channel": "fill", "angle": "9"}, -32602, "angle must be a number.")
    bridge.error("paint_autoGradient", {"channel": "fill", "force": 0.4}, -32602, "force must be from 1 to 50.")
    bridge.error("paint_autoGradient", {"channel": "fill", "force": "20"}, -32602,
                 "force must be a number from 1 to 50.")
    # The drawing defaults only: no targets, an empty selection.
    load(bridge, '<rect id="a" width="2" height="2"/>')
    bridge.ok("selection_set", {"ordinals": []})
    bridge.ok("style_setFill", {"fill": "#ff0000"})
    for angle, expected in ((-30, 330), (359.6, 0), (45.5, 46), (720, 0)):
        done = bridge.ok("paint_autoGradient", {"channel": "Both", "type": "RADIAL", "angle": angle, "force": 50.4})
        check(done.get("angle") == expected and done.get("force") == 50 and done.get("channel") == "both" and
              done.get("type") == "radial", "angle %r gives %d: %r" % (angle, expected, done))
    bridge.ok("style_setStroke", {"stroke": "none"})
    bridge.ok("style_setFill", {"fill": "#ff0000"})
    done = bridge.ok("paint_autoGradient", {"channel": "both"})
    check(done.get("globalDefault") is True and done.get("count") == 0 and done.get("appliedChannels") == ["fill"],
          "the fill default only: %r" % done)
    check(done.get("angle") == 90 and done.get("force") == 15 and done.get("type") == "linear", "defaults: %r" % done)
    bridge.error("history_undo", {}, -32000, "Nothing to undo.")
    screenshot("fill-swatch-after-global-auto-gradient")
    bridge.ok("style_setFill", {"fill": "none"})
    bridge.error("paint_autoGradient", {"channel": "both"}, -32000, "Cannot create a gradient from this paint.")

    # Three red shapes and one unfilled in a group: three changed.
    load(bridge, '<g id="grp"><rect width="2" height="2" fill="red"/><circle cx="5" cy="5" r="2" fill="#f00"/>'
         '<path d="M8 8h3v3z" fill="red"/><rect x="12" width="2" height="2" fill="none"/></g>')
    done = bridge.ok("paint_autoGradient", {"channel": "fill", "target": {"id": "grp"}, "angle": 0})
    check(done.get("count") == 3 and done.get("globalDefault") is False, "three shapes: %r" % done)
    one_step(bridge)
    # Both channels on a shape without stroke: the fill only, one step.
    load(bridge, '<rect id="a" width="4" height="4" fill="#3060c0" stroke="none"/>')
    done = bridge.ok("paint_autoGradient", {"channel": "both", "target": {"id": "a"}})
    check(done.get("appliedChannels") == ["fill"] and done.get("count") == 1, "fill only: %r" % done)
    check(attributes(bridge, {"id": "a"}).get("fill", "").startswith("url(#"), "the rect references a gradient")
    one_step(bridge)
    check(attributes(bridge, {"id": "a"}).get("fill") == "#3060c0", "undo gave the colour back")
    load(bridge, '<g id="empty"/>')
    bridge.error("paint_autoGradient", {"channel": "both", "target": {"id": "empty"}}, -32000,
                 "Cannot create a gradient from this paint.")
    tx = bridge.call("history_beginTransaction", {"label": "after"})
    check("result" in tx, "the empty own transaction was closed: %r" % tx)
    if "result" in tx:
        bridge.ok("history_rollbackTransaction", {"txId": tx["result"]["data"]["txId"]})


def icons_autogradient(bridge, icons, scratch):
    for index, path in enumerate(icons[:ICON_COUNT]):
        bridge.ok("document_open", {"path": path, "force": True})
        targets = [{"ordinal": o} for o in shapes_of(bridge)]
        if not targets:
            continue
        bridge.ok("style_setFill", {"fill": "#2a9d8f", "targets": targets})
        bridge.ok("paint_autoGradient", {"channel": "fill", "targets": targets, "angle": index * 37,
                                         "type": "radial" if index % 3 == 0 else "linear"})
        save_and_compare(bridge, scratch, "autogradient", index)


FAMILIES = {
    "shapes": (group_shapes, icons_shapes),
    "styles": (group_styles, icons_styles),
    "autogradient": (group_autogradient, icons_autogradient),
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
    scratch = tempfile.mkdtemp(prefix="sw-style-")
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
        for name, params in (("create_rect", {"parent": {"ordinal": 1}, "rect": {}}),
                             ("create_textAsPaths", {"parent": {"ordinal": 1}, "text": "a", "baseline": {}}),
                             ("style_get", {"target": {"ordinal": 1}}),
                             ("paint_autoGradient", {"channel": "fill"})):
            bridge.error(name, params, -32000, "No document loaded.")
        bridge.ok("document_new", {"force": True, "width": 24, "height": 24})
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
