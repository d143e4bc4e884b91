#!/usr/bin/env python3
"""Checks the MCP companion's tool catalogue (ToolCatalog.json) with an
independent JSON Schema validator: every inputSchema is a valid Draft 2020-12
schema that keeps the catalogue's conventions, the rows whose content is
fixed match it member by member, and a table of sample arguments is accepted
or refused as the editor's tools accept or refuse them.

Usage: check_catalog.py <ToolCatalog.json>
"""
import json
import re
import sys

from jsonschema import Draft202012Validator

ORDER = """app_ping app_getInfo app_getCapabilities prefs_get prefs_set code_get render_previewPng
document_new document_open document_save document_saveAs document_getInfo document_getSvg document_setSvg
document_placeFiles document_placeTraceBitmap document_analyzeCleanupSvg export export_toBitmap
palette_list palette_getActive palette_setActive palette_import palette_export palette_addColor
palette_removeColor palette_addAllIconColors selection_get selection_selectAll dom_getElement dom_getSubtree
dom_findById dom_getDefs dom_query gradient_list gradient_get gradient_createLinear gradient_createRadial
gradient_addStop gradient_updateStop gradient_applyToElement gradient_removeStop gradient_setAngle gradient_apply
paint_autoGradient icon_colors_desaturate icon_resize icon_resizeCanvas icon_colors_brightnessContrast
icon_colors_hueSaturation icon_colors_levels icon_colors_invert icon_addAllColorsToPalette icon_recolorWithPalette
icon_variants_makeDarkThemeVersion icon_variants_makeHotVersion icon_variants_makeDisabledVersion icon_badge_add
icon_badge_cutout icon_badge_shadow dom_createElement dom_deleteElement dom_setAttributes dom_setStyle
dom_reparent dom_reorder style_get style_setFill style_setStroke style_setOpacity style_setStrokeWidth
style_setLineCap style_setLineJoin view_centerCanvas view_showGrid view_showPreviewPanel view_showLayersPanel
view_showColorPalettesPanel view_setGridVisible view_setSnapToGrid create_rect create_ellipse create_line
create_path create_polygon create_polyline create_group create_textAsPaths element_move element_scale
element_rotate element_reflect element_center element_centerHorizontally element_centerVertically
element_alignHorizontalLeft element_alignHorizontalCenter element_alignVerticalCenter
element_distributeHorizontally element_delete element_duplicate element_matrix element_setName element_getName
element_group element_ungroup element_bringToTop element_sendToBottom element_bringUp element_sendDown
path_convertToPath path_outlineStroke path_offset path_simplify path_makeCompound path_releaseCompound
path_booleanUnion path_booleanSubtract path_booleanIntersect path_booleanExclude path_getEditable
path_setEditable path_moveAnchor path_moveHandle path_insertAnchorAt path_deleteAnchor path_setAnchorType
path_roundCorner selection_set history_beginTransaction history_commitTransaction history_rollbackTransaction
action_list action_invoke history_undo history_redo app_get_workspace app_set_workspace explorer_get_state
explorer_list_entries explorer_create_folder explorer_rename_folder explorer_delete_folder explorer_open_folder
explorer_open_parent_folder explorer_open_child_folder explorer_go_back explorer_go_forward explorer_copy
explorer_paste explorer_duplicate explorer_group_icons explorer_batch_apply_palette explorer_batch_resize_icons
explorer_batch_apply_strokes explorer_batch_export_icons explorer_batch_replace_colors
explorer_batch_make_icon_versions explorer_batch_adjust_colors explorer_batch_optimize_svg_files
explorer_batch_convert_to_current_color explorer_batch_center_fit explorer_batch_rotate_flip
explorer_batch_outline_strokes explorer_batch_auto_gradient explorer_batch_overlay_icons styles_list
styles_manage styles_capture styles_apply sprite_create sprite_inspect sprite_select sprite_manage
sprite_export""".split()

KEYWORDS = {"type", "properties", "required", "additionalProperties", "enum", "const", "default", "minimum",
            "maximum", "exclusiveMinimum", "minLength", "maxLength", "pattern", "items", "minItems", "maxItems",
            "uniqueItems", "contains", "anyOf", "oneOf", "allOf", "not", "description"}
COLOUR_TOOLS = {"palette_addColor", "gradient_addStop", "gradient_updateStop"}
SPRITE_TOOLS = {"sprite_create", "sprite_inspect", "sprite_select", "sprite_manage", "sprite_export"}
NOT_NUL = "^[^\\u0000]*$"

failures = []


def fail(text):
    failures.append(text)


def walk(schema, where, tool):
    """Checks one schema and every schema below it."""
    if not isinstance(schema, dict):
        fail(f"{where}: a schema must be an object")
        return
    for key in schema:
        if key not in KEYWORDS:
            fail(f"{where}: keyword {key} is not among those the catalogue uses")
    if "pattern" in schema:
        try:
            re.compile(schema["pattern"])
        except re.error as error:
            fail(f"{where}: pattern does not compile: {error}")
    if "default" in schema:
        bare = {k: v for k, v in schema.items() if k != "default"}
        if not Draft202012Validator(bare).is_valid(schema["default"]):
            fail(f"{where}: default {schema['default']!r} is not valid for its own schema")
    if schema.get("type") == "object" and "properties" in schema:
        colour = set(schema["properties"]) == {"r", "g", "b", "a"}
        if colour:
            if tool not in COLOUR_TOOLS:
                fail(f"{where}: colour object outside the three colour tools")
            elif "additionalProperties" in schema:
                fail(f"{where}: the colour objects leave additionalProperties open")
        elif schema.get("additionalProperties") is not False:
            fail(f"{where}: an object specified member by member needs additionalProperties false")
    for key in ("properties",):
        for name, sub in schema.get(key, {}).items():
            walk(sub, f"{where}.{name}", tool)
    for key in ("items", "not", "contains"):
        if key in schema:
            walk(schema[key], f"{where}/{key}", tool)
    if isinstance(schema.get("additionalProperties"), dict):
        walk(schema["additionalProperties"], f"{where}/additionalProperties", tool)
    for key in ("anyOf", "oneOf", "allOf"):
        for index, sub in enumerate(schema.get(key, [])):
            walk(sub, f"{where}/{key}[{index}]", tool)


def required_names(schema):
    """Every name that schema or its alternatives require of the same object."""
    names = set(schema.get("required", []))
    for key in ("anyOf", "oneOf", "allOf"):
        for sub in schema.get(key, []):
            names |= required_names(sub)
    if "not" in schema:
        names |= required_names(schema["not"])
    return names


def check_required(schema, where):
    """A required name that the member list lacks would refuse every call."""
    if isinstance(schema, dict):
        if schema.get("additionalProperties") is False:
            unknown = required_names(schema) - set(schema.get("properties", {}))
            if unknown:
                fail(f"{where}: requires members it does not list: {sorted(unknown)}")
        for name, sub in schema.get("properties", {}).items():
            check_required(sub, f"{where}.{name}")
        for key in ("items", "not", "contains"):
            if key in schema:
                check_required(schema[key], f"{where}/{key}")
        for key in ("anyOf", "oneOf", "allOf"):
            for sub in schema.get(key, []):
                check_required(sub, where)


def member(tool, path):
    schema = tool["inputSchema"]
    for name in path.split("."):
        schema = schema["properties"][name]
    return schema


def expect(tool_name, path, **wanted):
    schema = member(TOOLS[tool_name], path) if path else TOOLS[tool_name]["inputSchema"]
    for key, value in wanted.items():
        key = {"type_": "type", "enum_set": "enum"}.get(key, key)
        got = schema.get(key)
        if key == "enum" and got is not None:
            got, value = sorted(got), sorted(value)
        if key == "required" and got is not None:
            got, value = sorted(got), sorted(value)
        if got != value:
            fail(f"{tool_name}{'.' + path if path else ''}: {key} is {got!r}, expected {value!r}")


def check_told_rows():
    descriptions = {
        "app_ping": "Health check. Returns ok=true if the MCP bridge is alive.",
        "document_open": "Open an SVG document from disk.",
        "create_rect": "Create a rectangle under a parent.",
        "render_previewPng": "Render a preview of the icon and return PNG bytes as base64.",
        "prefs_set": "Update preference values (whitelisted keys only).",
        "export": "Export the current document to a vector/code file or ICO. For ico, sizes is required: unique integer pixel sizes 1..256; entries are square, 32-bit with alpha (DIB below 256, PNG at 256). ICO requires an absolute .ico path and creates missing parent folders; the complete file replaces the destination only on success. sizes is rejected for other formats; includeComment is ignored for ICO.",
        "explorer_batch_resize_icons": "Plan or apply the production Editor resize semantics to selected Explorer SVG files.",
        "styles_apply": "Apply a stored appearance snapshot using the shared Styles service. Requires library_id, style_key and expected_revision. mode complete (default), fill or stroke. target accepts id/ordinal, elements:[refs] or useSelection:true; targets:[refs] is an alternative; omitted selectors use current selection. Groups expand to unique supported drawable descendants. All targets preflight; one Undo, no-op no Undo, geometry and selection preserved. No selection never changes global drawing defaults.",
        "document_placeTraceBitmap": "Trace a bitmap into editable vector artwork and insert it into the current SVG or the active sprite entry. Set trace.mode to auto or color for multicolor tracing. The omitted mode keeps monochrome compatibility. On a sprite, entry_id plus expected_session and expected_revision from sprite_inspect are required.",
    }
    for name, text in descriptions.items():
        if TOOLS[name]["description"] != text:
            fail(f"{name}: description differs from the fixed text")
    for name in ("app_ping", "app_getInfo", "app_getCapabilities", "document_save", "history_undo"):
        if TOOLS[name]["inputSchema"] != {"type": "object", "properties": {}, "additionalProperties": False}:
            fail(f"{name}: an argument-free tool has the empty object schema")

    expect("document_open", "", required=["path"])
    expect("document_open", "path", type_="string")
    expect("document_open", "allowResize", type_="boolean")
    expect("document_open", "force", type_="boolean")
    if set(TOOLS["document_open"]["inputSchema"]["properties"]) != {"path", "allowResize", "force"}:
        fail("document_open: members differ")

    expect("create_rect", "", required=["parent", "rect"])
    expect("create_rect", "parent", type_="object")
    expect("create_rect", "rect", type_="object", required=["x", "y", "width", "height"], additionalProperties=False)
    for axis in ("x", "y"):
        expect("create_rect", f"rect.{axis}", type_="number")
    for side in ("width", "height"):
        expect("create_rect", f"rect.{side}", type_="number", minimum=0)
    for radius in ("rx", "ry"):
        expect("create_rect", radius, type_="number", minimum=0)
    expect("create_rect", "style", type_="object")
    expect("create_rect", "asPath", type_="boolean")
    if set(member(TOOLS["create_rect"], "rect")["properties"]) != {"x", "y", "width", "height"}:
        fail("create_rect.rect: members differ")
    for loose in ("parent", "style"):
        if "properties" in member(TOOLS["create_rect"], loose):
            fail(f"create_rect.{loose}: the editor checks its structure; no member list")

    expect("render_previewPng", "background", enum_set=["light", "dark", "transparent"], default="transparent")
    expect("render_previewPng", "mode", enum_set=["pixel", "vector"], default="vector")
    expect("render_previewPng", "scale", type_="number", minimum=0.01, default=1.0)
    expect("render_previewPng", "sizePx", type_="integer", minimum=1)

    keys = ["Options/UseGPUAcceleration", "Options/DrawGridInBack", "Options/DrawCheckerBoard",
            "Options/ShowCornerHandles", "Options/ShowCursorMessage", "Options/ShowCanvasHelpMessage",
            "Options/ShowSelectionInformationInControlBar", "Options/NewDrawingAsPath", "Options/SvgCodeResponsive",
            "Options/SvgCodeAddGeneratorComment", "Options/SvgCodeIndent", "UI/ShowPreviewPanel", "UI/ShowLayersPanel",
            "UI/ShowColorPalettesPanel", "UI/PreviewPanelDarkBackground"]
    ranges = {"Options/DefaultDocWidth": (4, 4096), "Options/DefaultDocHeight": (4, 4096),
              "Options/SvgCodeIndentSpaces": (1, 8), "Options/DecimalPrecision": (0, 5),
              "Options/DecimalPrecisionMinify": (0, 5), "UI/PreviewPanelScalePercent": (50, 1000)}
    values = member(TOOLS["prefs_set"], "values")
    expect("prefs_set", "", required=["values"])
    if values.get("additionalProperties") is not False or "required" in values:
        fail("prefs_set.values: optional members only, no others")
    if set(values["properties"]) != set(keys) | set(ranges) | {"UI/PreviewPanelPixelMode"}:
        fail("prefs_set.values: the 22 keys differ")
    for key in keys:
        if values["properties"][key] != {"type": "boolean"}:
            fail(f"prefs_set.values.{key}: boolean expected")
    for key, (low, high) in ranges.items():
        if values["properties"][key] != {"type": "integer", "minimum": low, "maximum": high}:
            fail(f"prefs_set.values.{key}: integer {low} to {high} expected")
    mode = values["properties"]["UI/PreviewPanelPixelMode"]
    if mode != {"anyOf": [{"type": "boolean"}, {"type": "integer", "minimum": 0, "maximum": 1}]}:
        fail("prefs_set.values.UI/PreviewPanelPixelMode: boolean or integer 0 to 1 expected")
    get_keys = member(TOOLS["prefs_get"], "keys")
    if get_keys.get("minItems") != 1 or sorted(get_keys["items"]["enum"]) != sorted(values["properties"]):
        fail("prefs_get.keys: at least one of the same 22 keys")
    expect("prefs_get", "", required=["keys"])

    expect("export", "", required=["format", "path"])
    expect("export", "format", enum_set=["svg", "svg_minified", "xaml", "vue_ts", "wpf_geometry", "vector_drawable",
                                         "swiftui", "ico"])
    expect("export", "includeComment", type_="boolean")
    expect("export", "sizes", type_="array", minItems=1, maxItems=256, uniqueItems=True,
           items={"type": "integer", "minimum": 1, "maximum": 256})

    resize = TOOLS["explorer_batch_resize_icons"]["inputSchema"]
    expect("explorer_batch_resize_icons", "mode", enum_set=["plan", "apply"])
    expect("explorer_batch_resize_icons", "plan_id", type_="string", minLength=1)
    expect("explorer_batch_resize_icons", "use_explorer_selection", const=True, type_="boolean")
    expect("explorer_batch_resize_icons", "paths", type_="array", minItems=1, uniqueItems=True)
    expect("explorer_batch_resize_icons", "width", type_="number", exclusiveMinimum=0)
    expect("explorer_batch_resize_icons", "height", type_="number", exclusiveMinimum=0)
    expect("explorer_batch_resize_icons", "preserve_aspect_ratio", type_="boolean")
    expect("explorer_batch_resize_icons", "alignment", enum_set=["center"])
    expect("explorer_batch_resize_icons", "fit", enum_set=["current_editor_default"])
    alternatives = resize.get("oneOf", [])
    plan_required = {"mode", "width", "height", "preserve_aspect_ratio", "alignment", "fit"}
    sources = sorted(tuple(sorted(set(alt["required"]) - plan_required)) for alt in alternatives
                     if plan_required <= set(alt["required"]))
    if sources != [("paths",), ("use_explorer_selection",)]:
        fail("explorer_batch_resize_icons: two plan alternatives, one per file source, expected")
    if not any(set(alt["required"]) == {"mode", "plan_id"} for alt in alternatives):
        fail("explorer_batch_resize_icons: an apply alternative requiring mode and plan_id expected")

    expect("styles_apply", "", required=["library_id", "style_key", "expected_revision"])
    for key in ("library_id", "style_key"):
        expect("styles_apply", key, type_="string", minLength=1, maxLength=96, pattern="^[A-Za-z0-9_-]+$")
    expect("styles_apply", "expected_revision", type_="string", minLength=1, maxLength=256)
    expect("styles_apply", "mode", enum_set=["complete", "fill", "stroke"], default="complete")

    trace = "document_placeTraceBitmap"
    expect(trace, "", required=["path"])
    expect(trace, "path", type_="string", minLength=1, maxLength=32767)
    expect(trace, "create_group", type_="boolean", default=True)
    expect(trace, "group_name", type_="string", minLength=1, maxLength=1024)
    expect(trace, "entry_id", type_="string", minLength=1, maxLength=4096)
    for key in ("expected_session", "expected_revision"):
        expect(trace, key, type_="string", minLength=1, maxLength=256)
    expect(trace, "trace", type_="object", additionalProperties=False)
    expect(trace, "trace.mode", enum_set=["auto", "color", "monochrome"], default="monochrome")
    expect(trace, "trace.max_colors", type_="integer", default=0)
    expect(trace, "trace.turdsize", type_="integer", minimum=0, maximum=2147483647)
    expect(trace, "trace.alphamax", type_="number")
    for key in ("invert", "opticurve"):
        expect(trace, f"trace.{key}", type_="boolean")
    expect(trace, "trace.reduce_noise", type_="boolean", default=True)


# Sample arguments: (tool, arguments, accepted). They pin the alternatives
# that the editor's argument checks draw, which a plain member list cannot.
SAMPLES = [
    ("app_ping", {}, True),
    ("app_ping", {"extra": 1}, False),
    ("document_open", {"path": "/tmp/a.svg", "force": True}, True),
    ("document_open", {}, False),
    ("create_rect", {"parent": {"ordinal": 1}, "rect": {"x": 0, "y": 0, "width": 0, "height": 4}}, True),
    ("create_rect", {"parent": {"ordinal": 1}, "rect": {"x": 0, "y": 0, "width": -1, "height": 4}}, False),
    ("create_rect", {"parent": {"ordinal": 1}, "rect": {"x": 0, "y": 0, "width": 1, "height": 4, "z": 0}}, False),
    ("create_rect", {"parent": {"ordinal": 1}, "rect": {"x": 0, "y": 0, "width": 1, "height": 4}, "ry": 4,
                     "asPath": True, "style": {"strokeMiterlimit": 4}}, True),
    ("create_path", {"parent": {"ordinal": 1}, "data": {"d": "M0 0", "editable": {"subpaths": []}}}, False),
    ("create_path", {"parent": {"ordinal": 1}, "data": {"d": ""}}, False),
    ("create_path", {"parent": {"ordinal": 1}, "data": {"editable": {"subpaths": [{"anchors": [{"p": {"x": 0, "y": 0}}]}],
                                                                     "fillRule": "evenodd"}}}, True),
    ("create_polygon", {"parent": {"ordinal": 1}, "points": [{"x": 0, "y": 0}, {"x": 1, "y": 1}]}, False),
    ("create_polyline", {"parent": {"ordinal": 1}, "points": [{"x": 0, "y": 0}, {"x": 1, "y": 1}]}, True),
    ("create_group", {"parent": {"ordinal": 1}, "insert": {"position": "before"}}, False),
    ("create_textAsPaths", {"parent": {"ordinal": 1}, "text": "Hi", "baseline": {"x": 12, "y": 12},
                            "fitToDocumentWidth": False}, True),
    ("style_setFill", {"fill": {"type": "gradient", "id": "lg"}, "targets": [{"id": "a"}, {"ordinal": 4}]}, True),
    ("style_setFill", {"targets": [{"id": "a"}]}, False),
    ("style_setStroke", {"strokeStyle": {"width": 0}}, True),
    ("style_setStroke", {"target": {"id": "a"}}, False),
    ("style_setOpacity", {"opacity": 1.5}, False),
    ("style_setLineCap", {"lineCap": "Round"}, False),
    ("style_get", {"target": {"ordinal": 3}}, True),
    ("paint_autoGradient", {"channel": "both", "angle": -30, "force": 50}, True),
    ("paint_autoGradient", {"channel": "fill", "force": 0.4}, False),
    ("paint_autoGradient", {"force": 20}, False),
    ("dom_createElement", {"tagName": "circle", "insertIndex": -1, "attributes": {"r": 0.5}}, True),
    ("dom_createElement", {"tagName": "text"}, False),
    ("dom_createElement", {"tagName": "rect", "attributes": {"x": [1]}}, False),
    ("dom_createElement", {"tagName": "rect", "style": {"strokeMiterlimit": 4}}, False),
    ("dom_setStyle", {"target": {"ordinal": 3}, "patch": {"strokeMiterlimit": 4}}, False),
    ("dom_setStyle", {"target": {"ordinal": 3}, "patch": {"opacity": {}}}, False),
    ("dom_setAttributes", {"target": {"ordinal": 3}}, False),
    ("dom_deleteElement", {"targets": [3]}, False),
    ("dom_reparent", {"target": {"ordinal": 3}}, False),
    ("dom_reorder", {"target": {"ordinal": 3}, "newIndex": 1.5}, False),
    ("dom_reorder", {"target": {"ordinal": 3}, "newIndex": -1}, True),
    ("element_move", {"dx": "3", "dy": 5}, False),
    ("element_move", {"target": {"ordinal": 3}, "dx": 3, "dy": 5}, True),
    ("element_reflect", {"axis": "Horizontal"}, False),
    ("element_scale", {"sx": 1, "sy": 1, "origin": 3}, False),
    ("element_matrix", {"matrix": {"a": 1, "b": 0, "c": 0, "d": 1, "e": 0}}, False),
    ("element_duplicate", {"dx": "1"}, False),
    ("element_setName", {"element": {"ordinal": 3}, "name": None}, True),
    ("element_setName", {"element": {"ordinal": 3}, "name": 3}, False),
    ("element_ungroup", {}, False),
    ("path_offset", {"offset": "2"}, False),
    ("path_simplify", {"threshold": 0.5}, True),
    ("path_booleanSubtract", {"base": {"ordinal": 3}}, False),
    ("render_previewPng", {"sizePx": 48}, True),
    ("render_previewPng", {"sizePx": 48.5}, False),
    ("render_previewPng", {"scale": 0.001}, False),
    ("prefs_set", {"values": {"Options/DefaultDocWidth": 4096}}, True),
    ("prefs_set", {"values": {"Options/DefaultDocWidth": 4097}}, False),
    ("prefs_set", {"values": {"UI/PreviewPanelPixelMode": 1}}, True),
    ("prefs_set", {"values": {"Options/Unknown": 1}}, False),
    ("export", {"format": "ico", "path": "/tmp/a.ico", "sizes": [16, 32]}, True),
    ("export", {"format": "ico", "path": "/tmp/a.ico"}, False),
    ("export", {"format": "svg", "path": "/tmp/a.svg", "sizes": [16]}, False),
    ("export", {"format": "ico", "path": "/tmp/a.ico", "sizes": [16, 16]}, False),
    ("export", {"format": "svg", "path": "/tmp/a.svg"}, True),
    ("export", {"format": "ico", "path": "/tmp/a.ico", "sizes": [16.5]}, False),
    ("export", {"format": "svg", "path": "/tmp/a.svg", "includeComment": "yes"}, False),
    ("export_toBitmap", {"path": "/tmp/x.JPG"}, True),
    ("export_toBitmap", {"path": "/tmp/x.png", "format": 10}, False),
    ("export_toBitmap", {"path": "/tmp/x.png", "format": 4.5}, False),
    ("export_toBitmap", {"path": "/tmp/x.png", "jpegQuality": 0}, False),
    ("export_toBitmap", {"path": "/tmp/x.png", "colors": {"backgroundRgb": " #abc "}}, True),
    ("export_toBitmap", {"path": "/tmp/x.png", "colors": {"backgroundRgb": "#abcd"}}, False),
    ("export_toBitmap", {"path": "/tmp/x.png", "size": {"mode": "pixels", "widthPx": 100}}, True),
    ("palette_setActive", {"palette": ""}, False),
    ("palette_addColor", {"color": {"r": 18, "g": 52, "b": 86, "a": 0.5}, "name": "Half"}, True),
    ("palette_addColor", {"color": {"r": 256, "g": 0, "b": 0, "a": 1}}, False),
    ("palette_addColor", {"color": {"r": 1, "g": 2, "b": 3}}, False),
    ("palette_removeColor", {"name": ""}, True),
    ("palette_removeColor", {}, False),
    ("gradient_addStop", {"gradient": {"id": "g"}, "offset": 0.5, "color": {"r": 1, "g": 2, "b": 3, "a": 1}}, True),
    ("gradient_addStop", {"gradient": {"id": "g"}, "offset": "0.5", "color": {"r": 1, "g": 2, "b": 3, "a": 1}},
     False),
    ("gradient_createLinear", {"units": "objectboundingbox"}, False),
    ("gradient_applyToElement", {"target": {"id": "r"}, "gradient": {"ordinal": 4}, "channel": "Fill"}, False),
    ("gradient_apply", {"gradient": {"id": "g"}, "channel": "stroke", "target": {"useSelection": True}}, True),
    ("icon_colors_brightnessContrast", {"brightness": 10.5, "contrast": 0}, False),
    ("icon_colors_hueSaturation", {"hue": -180, "saturation": 100}, True),
    ("icon_colors_hueSaturation", {"hue": 181, "saturation": 0}, False),
    ("icon_resize", {"width": 64.5, "height": 32}, True),
    ("icon_resize", {"width": 0, "height": 32}, False),
    ("icon_badge_cutout", {"spaceWidth": "1"}, False),
    ("explorer_batch_resize_icons", {"mode": "plan", "paths": ["/a.svg"], "width": 24, "height": 24,
                                     "preserve_aspect_ratio": True, "alignment": "center",
                                     "fit": "current_editor_default"}, True),
    ("explorer_batch_resize_icons", {"mode": "plan", "use_explorer_selection": True, "width": 24, "height": 24,
                                     "preserve_aspect_ratio": False, "alignment": "center",
                                     "fit": "current_editor_default"}, True),
    ("explorer_batch_resize_icons", {"mode": "plan", "use_explorer_selection": True, "paths": ["/a.svg"],
                                     "width": 24, "height": 24, "preserve_aspect_ratio": True,
                                     "alignment": "center", "fit": "current_editor_default"}, False),
    ("explorer_batch_resize_icons", {"paths": ["/a.svg"], "width": 24, "height": 24, "preserve_aspect_ratio": True,
                                     "alignment": "center", "fit": "current_editor_default"}, False),
    ("explorer_batch_resize_icons", {"mode": "plan", "paths": ["/a.svg"], "width": 0, "height": 24,
                                     "preserve_aspect_ratio": True, "alignment": "center",
                                     "fit": "current_editor_default"}, False),
    ("explorer_batch_resize_icons", {"mode": "apply", "plan_id": "sw2-0123"}, True),
    ("explorer_batch_resize_icons", {"mode": "apply", "plan_id": "sw2-0123", "paths": ["/a.svg"]}, False),
    ("explorer_batch_resize_icons", {"mode": "apply", "plan_id": "sw2-0123", "width": 3}, False),
    ("explorer_batch_resize_icons", {"mode": "apply"}, False),
    ("explorer_batch_adjust_colors", {"paths": ["/a.svg"], "adjustment": "levels", "value1": 10, "value2": 200}, True),
    ("explorer_batch_adjust_colors", {"paths": ["/a.svg"], "adjustment": "hue_saturation", "value1": 181}, False),
    ("explorer_batch_adjust_colors", {"paths": ["/a.svg"], "adjustment": "invert", "value1": 0}, False),
    ("explorer_batch_optimize_svg_files", {"use_explorer_selection": True}, True),
    ("explorer_batch_optimize_svg_files", {"use_explorer_selection": True, "decimal_precision": 2}, False),
    ("explorer_batch_optimize_svg_files", {"use_explorer_selection": True, "compact_formatting": False,
                                           "shorten_hex_colors": False, "compact_path_numbers": False}, False),
    ("explorer_batch_convert_to_current_color", {"paths": ["/a.svg"], "color_scope": "selected_color",
                                                 "source_color": "#aabbcc"}, True),
    ("explorer_batch_convert_to_current_color", {"paths": ["/a.svg"], "source_color": "#aabbcc"}, False),
    ("explorer_batch_center_fit", {"paths": ["/a.svg"], "outputMode": "copies", "outputFolder": "/out",
                                   "suffix": ""}, True),
    ("explorer_batch_center_fit", {"paths": ["/a.svg"], "outputMode": "copies", "outputFolder": "/out"}, False),
    ("explorer_batch_center_fit", {"paths": ["/a.svg"], "margin": 2}, False),
    ("explorer_batch_rotate_flip", {"paths": ["/a.svg"], "action": "rotate_custom", "angleDegrees": 12.5}, True),
    ("explorer_batch_rotate_flip", {"paths": ["/a.svg"], "action": "rotate_left", "angleDegrees": 0}, False),
    ("explorer_batch_auto_gradient", {"paths": ["/a.svg"], "convert_current_color": True,
                                      "current_color": "#102030"}, True),
    ("explorer_batch_auto_gradient", {"paths": ["/a.svg"], "current_color": "#102030"}, False),
    ("explorer_batch_export_icons", {"mode": "plan", "paths": ["/a.svg"], "output_folder": "/out",
                                     "formats": ["png"], "png_sizes": [16, 32], "current_color": "#000000"}, True),
    ("explorer_batch_export_icons", {"mode": "plan", "paths": ["/a.svg"], "output_folder": "/out",
                                     "formats": ["png"], "png_sizes": [16], "ico_sizes": [16],
                                     "current_color": "#000000"}, False),
    ("explorer_batch_overlay_icons", {"paths": ["/a.svg"], "output_folder": "/out",
                                      "overlays": [{"path": "/b.svg", "suffix": "-b"}]}, True),
    ("explorer_batch_overlay_icons", {"paths": ["/a.svg"], "output_folder": "/out", "size_percent": 100.5,
                                      "overlays": [{"path": "/b.svg"}]}, False),
    ("styles_apply", {"library_id": "lib", "style_key": "s1", "expected_revision": "r",
                      "target": {"elements": [{"ordinal": 4}, {"id": "a"}]}}, True),
    ("styles_apply", {"library_id": "lib", "style_key": "s1", "expected_revision": "r",
                      "target": {"id": "a", "ordinal": 3}}, False),
    ("styles_apply", {"library_id": "lib", "style_key": "s1", "expected_revision": "r",
                      "target": {"useSelection": True}, "targets": [{"ordinal": 1}]}, False),
    ("styles_apply", {"library_id": "lib!", "style_key": "s1", "expected_revision": "r"}, False),
    ("styles_manage", {"action": "delete_style", "library_id": "lib", "expected_revision": "r", "style_key": "s",
                       "confirm": True}, True),
    ("styles_manage", {"action": "delete_style", "library_id": "lib", "expected_revision": "r", "style_key": "s"},
     False),
    ("styles_manage", {"action": "create_library", "name": "Mine", "library_id": "lib"}, False),
    ("document_placeTraceBitmap", {"path": "/a.png", "create_group": False, "group_name": "g"}, False),
    ("document_placeTraceBitmap", {"path": "/a.png", "entry_id": "e"}, False),
    ("document_placeTraceBitmap", {"path": "/a.png", "trace": {"max_colors": 1}}, False),
    ("document_placeTraceBitmap", {"path": "/a.png", "trace": {"max_colors": 16, "threshold": -1}}, True),
    ("explorer_list_entries", {}, True),
    ("explorer_list_entries", {"visible_only": False, "include_parent": False}, True),
    ("explorer_list_entries", {"include_parent": 1}, False),
    ("explorer_open_folder", {"path": "/icons"}, True),
    ("explorer_open_folder", {"path": ""}, False),
    ("explorer_open_folder", {}, False),
    ("explorer_open_child_folder", {"name": "sub"}, True),
    ("explorer_open_child_folder", {"path": "/icons/sub"}, True),
    ("explorer_open_child_folder", {"name": "sub", "path": "/icons/sub"}, False),
    ("explorer_open_child_folder", {}, False),
    ("explorer_open_child_folder", {"name": ""}, False),
    ("explorer_batch_optimize_svg_files", {"mode": "Plan", "paths": ["/a.svg"]}, False),
    ("explorer_batch_export_icons", {"paths": ["/a.svg"], "output_folder": "/out", "formats": ["png"],
                                     "png_sizes": [16], "current_color": "#102030"}, False),
    ("explorer_batch_make_icon_versions", {"paths": ["/a.svg"], "output_folder": "/out", "versions": ["dark", "hot"]},
     True),
    ("sprite_create", {"paths": ["/a.svg", "/b.svg"]}, True),
    ("sprite_create", {"paths": ["/a.svg", "/b.svg"], "use_explorer_selection": True}, False),
    ("sprite_create", {"legacy_path": "/sheet.png", "tile_width": 16}, False),
    ("sprite_inspect", {}, True),
    ("sprite_inspect", {"scope": "entry", "entry_id": "a"}, False),
    ("sprite_inspect", {"scope": "entry", "entry_id": "a", "expected_session": "s", "expected_revision": "r"}, True),
    ("sprite_manage", {"action": "rename", "entry_id": "a", "name": "A", "expected_session": "s",
                       "expected_revision": "r"}, True),
    ("sprite_manage", {"action": "rename", "entry_id": "a", "expected_session": "s", "expected_revision": "r"}, False),
    ("sprite_manage", {"action": "sort", "entry_id": "a", "expected_session": "s", "expected_revision": "r"}, False),
    ("sprite_manage", {"action": "resize", "entry_id": "a", "width": 16, "height": 16, "preserve_aspect_ratio": "x",
                       "expected_session": "s", "expected_revision": "r"}, False),
    ("sprite_manage", {"mode": "apply", "plan_id": "p", "expected_session": "s", "expected_revision": "r"}, True),
    ("sprite_export", {"entry_id": "a", "format": "png", "sizes": [16], "path": "/out/a.png",
                       "expected_session": "s", "expected_revision": "r"}, True),
    ("sprite_export", {"entry_id": "a", "path": "/out/a.svg", "output_directory": "/out",
                       "expected_session": "s", "expected_revision": "r"}, False),
    ("create_group", {"parent": {"ordinal": 1}, "insert": {"position": "before"}}, False),
    ("create_group", {"parent": {"ordinal": 1}, "insert": {"position": "append"}}, True),
    ("create_path", {"parent": {"id": "g"}, "data": {"d": "M0 0", "editable": {"subpaths": []}}}, False),
    ("palette_addColor", {"color": {"r": 1, "g": 2, "b": 3, "a": 0.5}}, True),
    ("palette_addColor", {"color": {"r": 256, "g": 2, "b": 3, "a": 0.5}}, False),
    ("gradient_updateStop", {"stop": {"ordinal": 7}}, False),
    ("dom_getElement", {"ordinal": 7}, True),
    ("dom_getElement", {}, False),
    ("selection_set", {"ordinals": [1, 2]}, True),
    ("selection_set", {"ordinals": [1.5]}, False),
]


def main():
    global TOOLS
    with open(sys.argv[1], encoding="utf-8") as f:
        catalogue = json.load(f)
    names = [tool.get("name") for tool in catalogue]
    if names != ORDER:
        fail("the catalogue's names are not the 175 names in their fixed order")
    TOOLS = {tool["name"]: tool for tool in catalogue}
    for tool in catalogue:
        name = tool["name"]
        if sorted(tool) != ["description", "inputSchema", "name"]:
            fail(f"{name}: a row holds exactly name, description and inputSchema")
        if not isinstance(tool["description"], str) or not tool["description"].strip():
            fail(f"{name}: empty description")
        if name in SPRITE_TOOLS and not tool["description"].endswith("Full profile only (2.30)."):
            fail(f"{name}: a sprite description ends with the profile note")
        schema = tool["inputSchema"]
        try:
            Draft202012Validator.check_schema(schema)
        except Exception as error:  # the validator's own SchemaError
            fail(f"{name}: not a valid Draft 2020-12 schema: {error}")
            continue
        if schema.get("type") != "object" or not isinstance(schema.get("properties"), dict) \
                or schema.get("additionalProperties") is not False:
            fail(f"{name}: the top level is a closed object with properties")
        if "$ref" in json.dumps(schema) or "$defs" in json.dumps(schema):
            fail(f"{name}: schemas are written out in full")
        walk(schema, name, name)
        check_required(schema, name)
    check_told_rows()
    for name, arguments, accepted in SAMPLES:
        valid = Draft202012Validator(TOOLS[name]["inputSchema"]).is_valid(arguments)
        if valid != accepted:
            fail(f"{name}: {json.dumps(arguments)} should be {'accepted' if accepted else 'refused'}")
    for text in failures:
        print("FAIL", text)
    print(f"{len(catalogue)} tools, {len(SAMPLES)} sample arguments, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
