#!/usr/bin/env python3
"""Inspects an open symbol sprite through the editor's bridge, as an agent would.

Usage: check_sprite_tools.py EDITOR, run under tests/gui-run.sh --window-manager.
Opens a sprite of three icons made here, reads its inventory, its icons'
standalone texts (rendered by rsvg-convert beside the icon's own file) and
its shared resources, and checks every refusal of the frame.
Exit 0 on success, 1 on a failed check, 77 when no display is there.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
from check_bridge import check, FAILURES  # noqa: E402
from check_tools import Bridge, start_editor  # noqa: E402
from check_trace_tool import disc, write_png  # noqa: E402

ICONS = {
    "square": '<rect x="4" y="4" width="16" height="16" fill="#dd0000"/>',
    "disc": '<circle cx="12" cy="12" r="8" fill="#0000dd"/>',
    "peak": '<path d="M2 22L12 2l10 20z" fill="#00aa00"/>',
}
SPRITE = ('<svg xmlns="http://www.w3.org/2000/svg">' +
          "".join('<symbol id="%s" viewBox="0 0 24 24"><title>%s</title>%s</symbol>' % (name, name.title(), body)
                  for name, body in ICONS.items()) + "</svg>")
STALE = "The sprite document or editing context changed. Inspect again; nothing was changed."


def rejected(bridge, tool, params, code, category, message):
    error = bridge.call(tool, params).get("error", {})
    check(error.get("code") == code and error.get("message") == message and
          error.get("data", {}).get("category") == category,
          "%s %s gives %s %r: %s" % (tool, json.dumps(params)[:90], category, message, json.dumps(error)[:300]))


def render(svg_text, scratch, name):
    path = os.path.join(scratch, name + ".svg")
    with open(path, "w", encoding="utf-8") as f:
        f.write(svg_text)
    return subprocess.run(["rsvg-convert", "-w", "48", "-h", "48", "-f", "png", path], capture_output=True).stdout


def same_pixels(a, b, scratch):
    """Whether two PNGs differ in at most 1 % of their pixels (ImageMagick's compare)."""
    pa, pb = os.path.join(scratch, "a.png"), os.path.join(scratch, "b.png")
    for path, data in ((pa, a), (pb, b)):
        with open(path, "wb") as f:
            f.write(data)
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "5%", pa, pb, "null:"], capture_output=True,
                            text=True)
    differing = float((result.stderr or "1e9").split()[0])
    return differing <= 48 * 48 / 100


def check_live_sprite(bridge, scratch):
    """Selecting, tracing into and changing the open sprite."""
    inventory = bridge.ok("sprite_inspect")
    context = {"expected_session": inventory["session_id"], "expected_revision": inventory["revision"]}
    selected = bridge.ok("sprite_select", dict(context, entry_id="disc"))
    check(selected.get("active_entry_id") == "disc" and selected.get("revision") != context["expected_revision"],
          "the disc is active with a new revision: %s" % json.dumps(selected)[:200])
    context["expected_revision"] = selected.get("revision")
    logo = os.path.join(scratch, "mark.png")
    write_png(logo, 48, 48, disc(48))
    placed = bridge.ok("document_placeTraceBitmap", dict(context, path=logo, entry_id="disc"))
    check(placed.get("entry_id") == "disc" and placed.get("revision") not in ("", context["expected_revision"]) and
          placed.get("name", "").startswith("trace-mark"), "traced into the active icon: %s" % placed)
    context["expected_revision"] = placed.get("revision")
    renamed = bridge.ok("sprite_manage", dict(context, action="rename", entry_id="peak", name="Summit"))
    applied = bridge.ok("sprite_manage", dict(context, mode="apply", plan_id=renamed.get("plan_id")))
    names = [e.get("name") for e in applied.get("entries", [])]
    check(applied.get("changed") is True and "Summit" in names, "the rename is applied: %s" % names)
    context["expected_revision"] = applied.get("revision")
    undo = bridge.ok("sprite_manage", dict(context, action="undo"))
    undone = bridge.ok("sprite_manage", dict(context, mode="apply", plan_id=undo.get("plan_id")))
    check(undone.get("changed") is True and "Summit" not in [e.get("name") for e in undone.get("entries", [])],
          "one undo takes the rename back")
    return undone


def check_create(bridge, scratch):
    invalid = "sprite.invalid_arguments"
    icons = []
    for i, (name, body) in enumerate(ICONS.items()):
        path = os.path.join(scratch, "%s.svg" % name)
        with open(path, "w", encoding="utf-8") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">%s</svg>'
                    % body)
        icons.append(path)
    cases = [
        ({}, "Choose exactly one source: paths, legacy_path, or use_explorer_selection: true."),
        ({"paths": icons, "use_explorer_selection": False},
         "Choose exactly one source: paths, legacy_path, or use_explorer_selection: true."),
        ({"paths": icons[:1]}, "paths must contain 2 to 1000 SVG file paths."),
        ({"paths": icons + [""]}, "paths entry must be bounded and contain no NUL characters."),
        ({"paths": icons, "tile_width": 16}, "Tile dimensions require legacy_path."),
        ({"legacy_path": icons[0], "tile_width": 16}, "tile_height must be an integer from 1 to 100000000."),
        ({"legacy_path": icons[0], "tile_width": 16.0, "tile_height": 16},
         "tile_width must be an integer from 1 to 100000000."),
        ({"paths": icons, "force": "yes"}, "force must be boolean."),
        ({"paths": icons, "colour": "red"}, "Use the documented sprite_create arguments."),
    ]
    for params, message in cases:
        rejected(bridge, "sprite_create", params, -32602, invalid, message)
    rejected(bridge, "sprite_create", {"paths": icons, "name": "n" * 129, "force": True}, -32000,
             "sprite.create_failed", "Use a sprite name containing between 1 and 128 characters.")
    created = bridge.ok("sprite_create", {"paths": icons, "name": "Made", "force": True})
    check(created.get("entry_count") == 3 and created.get("session_id", "").startswith("sprite-"),
          "a sprite of three icons opens: %s" % json.dumps(created)[:200])


def check_manage(bridge, context):
    invalid = "sprite.invalid_arguments"
    cases = [
        ({}, "action is required."),
        ({"action": "explode"}, "Unknown sprite management action."),
        ({"action": "sort", "entry_id": "disc"}, "Unexpected argument for this management action."),
        ({"action": "rename", "entry_id": "disc"}, "Rename requires new_id or name."),
        ({"action": "add", "name": "New"}, "add and duplicate require an explicit new_id."),
        ({"action": "set_sprite_properties"}, "set_sprite_properties requires at least one property."),
        ({"action": "resize", "entry_id": "disc", "width": 32}, "resize requires width and height."),
        ({"action": "resize", "entry_id": "disc", "width": 4, "height": 32},
         "width must be a finite number from 8 through 1024."),
        ({"action": "rename", "entry_id": "disc", "preserve_aspect_ratio": True},
         "Arguments must be bounded strings without NUL."),
        ({"action": "resize", "entry_id": "disc", "width": 32, "height": 32, "preserve_aspect_ratio": "none"},
         "preserve_aspect_ratio must be boolean."),
        ({"action": "remove"}, "This action requires entry_id."),
        ({"action": "replace_artwork", "entry_id": "disc"}, "This action requires a complete standalone SVG in svg."),
        ({"action": "set_entry_properties", "entry_id": "disc", "new_id": ""}, "new_id cannot be empty."),
        ({"action": "update_shared_style", "resource_id": "a"}, "Shared editing requires resource_id and declarations."),
    ]
    for params, message in cases:
        rejected(bridge, "sprite_manage", dict(context, **params), -32602, invalid, message)
    rejected(bridge, "sprite_manage", dict(context, action="move", entry_id="disc", before_entry_id="nothing"),
             -32000, "sprite.entry_not_found", "before_entry_id must identify one exact entry.")
    rejected(bridge, "sprite_manage", dict(context, action="undo"), -32000, "sprite.operation_failed",
             "There is no matching history operation.")

    art = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><rect width="4" height="4"/></svg>'
    planned = bridge.ok("sprite_manage", dict(context, action="insert_artwork", entry_id="disc", svg=art, name="dot"))
    operation = planned.get("operation", {})
    check(operation.get("action") == "insert_artwork" and "svg" not in operation and
          "expected_session" not in operation and planned.get("can_apply") is True,
          "the plan's operation holds no artwork: %s" % operation)
    rejected(bridge, "sprite_export", dict(context, mode="apply", plan_id=planned.get("plan_id")), -32000,
             "sprite.plan_unavailable", "Plan expired, was consumed, or belongs to another tool. Prepare a new plan.")
    sized = bridge.ok("sprite_manage", dict(context, action="resize", entry_id="peak", width=32, height=32))
    check(sized.get("operation", {}).get("resize_artwork") is True, "resize reports the flags it used")
    name = bridge.ok("sprite_inspect").get("sprite_properties", {}).get("name", "")
    same = bridge.ok("sprite_manage", dict(context, action="set_sprite_properties", name=name or "icons"))
    if name:
        check(same.get("operation", {}).get("no_change") is True, "setting the current name changes nothing")
        applied = bridge.ok("sprite_manage", dict(context, mode="apply", plan_id=same.get("plan_id")))
        check(applied.get("changed") is False and applied.get("revision") == context["expected_revision"],
              "a plan without a change applies as nothing: %s" % json.dumps(applied)[:200])
    # The cache holds eight plans of one context at most.
    stored = 0
    while stored < 9 and "result" in bridge.call("sprite_manage", dict(context, action="sort")):
        stored += 1
    rejected(bridge, "sprite_manage", dict(context, action="sort"), -32000, "sprite.plan_capacity",
             "The sprite plan cache is full or this plan is too large. Apply a reviewed plan or wait for expiry, "
             "then prepare a smaller export.")
    check(stored < 9, "the cache stopped taking plans")
    return planned


def check_export(bridge, context, scratch):
    invalid = "sprite.invalid_arguments"
    out = os.path.join(scratch, "out")
    cases = [
        ({}, "Entry export requires one exact entry_id."),
        ({"colour": "red"}, "Unexpected sprite export argument."),
        ({"scope": "some"}, "scope must be entry or all."),
        ({"format": "SVG"}, "Unknown sprite export format."),
        ({"format": "png", "width": 32}, "Choose sizes or supply both width and height."),
        ({"format": "svg", "sizes": [16]}, "sizes, width, height and current_color apply only to raster output."),
        ({"format": "ico", "entry_id": "disc", "path": "/x.ico"}, "ICO and ICNS export require square sizes."),
        ({"format": "png", "entry_id": "disc", "path": "/x.png"},
         "Raster export requires sizes or exact width and height."),
        ({"format": "icns", "sizes": [48], "entry_id": "disc"},
         "ICNS sizes must be one of 16, 32, 64, 128, 256, 512 or 1024 pixels."),
        ({"format": "ico", "sizes": [257], "entry_id": "disc"}, "ICO sizes must be from 1 through 256 pixels."),
        ({"format": "ico", "sizes": [2049], "entry_id": "disc"},
         "sizes must contain unique integer pixel sizes from 1 through 2048."),
        ({"scope": "all", "entry_id": "disc"}, "All-icons export cannot also select entry_id."),
        ({"entry_id": "disc"}, "Choose exactly one destination: path for one output, or output_directory."),
        ({"scope": "all", "path": "/x.svg"}, "All-icons export requires output_directory."),
        ({"format": "png", "sizes": [16, 32], "entry_id": "disc", "path": out + "/d.png"},
         "Multiple sprite outputs require output_directory."),
        ({"format": "png", "sizes": [16], "entry_id": "disc", "path": out + "/d.png", "current_color": "000000"},
         "current_color must be #RRGGBB."),
        ({"entry_id": "disc", "output_directory": "relative/out"}, "Sprite export destinations must be absolute paths."),
        ({"format": "jpeg", "sizes": [16], "entry_id": "disc", "path": out + "/d.jpeg"},
         "The exact output suffix must match the requested format."),
        ({"format": "png", "sizes": [16], "entry_id": "disc", "path": out + "/d.svg"},
         "The exact output suffix must match the requested format."),
    ]
    for params, message in cases:
        rejected(bridge, "sprite_export", dict(context, **params), -32602, invalid, message)
    rejected(bridge, "sprite_export", dict(context, mode="Plan"), -32602, invalid, "mode must be plan or apply.")

    os.makedirs(out, exist_ok=True)
    upper = bridge.ok("sprite_export", dict(context, entry_id="disc", format="png", sizes=[16], path=out + "/D.PNG"))
    check(upper.get("operation", {}).get("path") == out + "/D.PNG", "an upper-case suffix is the format's")
    planned = bridge.ok("sprite_export", dict(context, scope="all", output_directory=out))
    operation = planned.get("operation", {})
    check(planned.get("can_apply") is True and planned.get("applied") is False and
          planned.get("expires_in_seconds") == 300 and operation.get("entry_ids") == list(ICONS) and
          len(operation.get("outputs", [])) == 3 and not os.listdir(out),
          "a plan names three outputs and writes nothing: %s" % json.dumps(planned)[:300])
    check(all(k not in json.dumps(operation) for k in ('"svg"', "gradient_xml", "declarations")) or
          operation.get("format") == "svg", "the operation holds no artwork text")
    rejected(bridge, "sprite_export", dict(context, mode="apply", plan_id=planned.get("plan_id"), scope="all"),
             -32602, invalid, "Apply accepts only mode, plan_id and expected context.")
    applied = bridge.ok("sprite_export", dict(context, mode="apply", plan_id=planned.get("plan_id")))
    check(applied.get("applied") is True and applied.get("revision") == context["expected_revision"],
          "applied without changing the sprite: %s" % json.dumps(applied)[:200])
    for name in ICONS:
        path = os.path.join(out, name + ".svg")
        check(os.path.isfile(path) and subprocess.run(["xmllint", "--noout", path]).returncode == 0,
              "the %s file is written and well formed" % name)
    rejected(bridge, "sprite_export", dict(context, mode="apply", plan_id=planned.get("plan_id")), -32000,
             "sprite.plan_unavailable", "Plan expired, was consumed, or belongs to another tool. Prepare a new plan.")

    # Bitmaps and an icon file, checked by their own tools.
    pngs = bridge.ok("sprite_export", dict(context, entry_id="disc", format="png", sizes=[16, 32],
                                           output_directory=out))
    bridge.ok("sprite_export", dict(context, mode="apply", plan_id=pngs.get("plan_id")))
    for output in pngs.get("operation", {}).get("outputs", []):
        check(subprocess.run(["pngcheck", "-q", output["path"]]).returncode == 0, "pngcheck: " + output["path"])
    ico = os.path.join(out, "disc.ico")
    planned_ico = bridge.ok("sprite_export", dict(context, entry_id="disc", format="ico", sizes=[16, 32, 48],
                                                  path=ico))
    bridge.ok("sprite_export", dict(context, mode="apply", plan_id=planned_ico.get("plan_id")))
    listing = subprocess.run(["icotool", "-l", ico], capture_output=True, text=True).stdout
    check(all("--width=%d" % size in listing for size in (16, 32, 48)), "the ICO holds its sizes: %s" % listing)
    every_bitmap_format(bridge, context, out)


# Each bitmap format the schema offers, with the suffix it is written under,
# what an outside reader calls it and whether the file keeps an alpha plane.
BITMAP_FORMATS = [
    ("bmp", ".bmp", "BMP", True), ("bmp24", ".bmp", "BMP", False), ("jpeg", ".jpg", "JPEG", False),
    ("gif", ".gif", "GIF", True), ("pcx", ".pcx", "PCX", False), ("pnm", ".pnm", "PPM", False),
    ("tga", ".tga", "TGA", True), ("tiff", ".tif", "TIFF", True), ("xpm", ".xpm", "XPM", False),
]


def every_bitmap_format(bridge, context, out):
    """Every bitmap format exported through the bridge at the size asked and
    read back by Pillow, an outside reader."""
    try:
        from PIL import Image
    except ImportError:
        check(False, "python3-pil reads the exported bitmaps")
        return
    for name, suffix, kind, alpha in BITMAP_FORMATS:
        path = os.path.join(out, "disc-%s%s" % (name, suffix))
        planned = bridge.ok("sprite_export", dict(context, entry_id="disc", format=name, width=24, height=16,
                                                  path=path))
        bridge.ok("sprite_export", dict(context, mode="apply", plan_id=planned.get("plan_id")))
        try:
            with Image.open(path) as image:
                image.load()
                check(image.format == kind and image.size == (24, 16),
                      "%s reads as %s 24 x 16: %s %s" % (name, kind, image.format, image.size))
                has_alpha = image.mode in ("RGBA", "LA", "PA") or "transparency" in image.info
                check(has_alpha == alpha, "%s %s an alpha plane (mode %s)" % (name, "keeps" if alpha else "has no",
                                                                               image.mode))
        except (OSError, ValueError) as error:
            check(False, "%s reads back: %s" % (name, error))
    icns = os.path.join(out, "disc.icns")
    planned = bridge.ok("sprite_export", dict(context, entry_id="disc", format="icns", sizes=[16, 32], path=icns))
    bridge.ok("sprite_export", dict(context, mode="apply", plan_id=planned.get("plan_id")))
    try:
        with Image.open(icns) as image:
            sizes = sorted(size[0] for size in image.info.get("sizes", []))
            check(image.format == "ICNS" and 16 in sizes and 32 in sizes, "the ICNS holds 16 and 32: %s" % sizes)
    except (OSError, ValueError) as error:
        check(False, "icns reads back: %s" % error)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if not os.environ.get("DISPLAY"):
        print("no display")
        return 77
    scratch = tempfile.mkdtemp(prefix="sw-sprite-tools-")
    runtime = os.path.join(scratch, "bridge")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\n")
    sprite = os.path.join(scratch, "icons.svg")
    with open(sprite, "w", encoding="utf-8") as f:
        f.write(SPRITE)
    editor, record = start_editor(sys.argv[1], runtime)
    try:
        if not record:
            return 1
        bridge = Bridge(record["actualPort"])
        invalid = "sprite.invalid_arguments"
        # Typing comes before the document test.
        rejected(bridge, "sprite_inspect", {"entry_id": 5}, -32602, invalid,
                 "Arguments must be bounded strings without NUL.")
        rejected(bridge, "sprite_inspect", [], -32602, invalid, "Arguments must be an object.")
        bridge.ok("document_new", {"force": True, "width": 24, "height": 24})
        rejected(bridge, "sprite_inspect", {}, -32000, "sprite.no_document", "Open an SVG sprite document first.")
        check_create(bridge, scratch)

        bridge.ok("document_open", {"path": sprite, "force": True})
        inventory = bridge.ok("sprite_inspect")
        session, revision = inventory.get("session_id", ""), inventory.get("revision", "")
        check(re.fullmatch(r"sprite-%d--?\d+-\d+" % editor.pid, session) is not None, "session id: %s" % session)
        check(re.fullmatch(r"\d+:\d+:\d+:\d+", revision) is not None, "revision token: %s" % revision)
        check([e.get("entry_id") for e in inventory.get("entries", [])] == list(ICONS) and
              inventory.get("entry_count") == 3 and inventory.get("active_entry_id") == "square",
              "the three icons, the first active: %s" % json.dumps(inventory)[:400])
        check(inventory.get("entries", [{}])[0].get("name") == "Square", "names as the sprite records them")
        capabilities = inventory.get("management_capabilities", {})
        check(sorted(capabilities) == sorted(["add", "duplicate", "rename", "change_id", "remove", "move_left",
                                              "move_right", "sort"]), "eight capabilities: %s" % sorted(capabilities))
        check(capabilities.get("move_left", {}).get("reason") == "The icon is already at this end of the sprite.",
              "the first icon cannot move left: %s" % capabilities.get("move_left"))
        check(inventory.get("can_manage") is True and inventory.get("management_scope") == "active_entry" and
              inventory.get("save_scope") == "whole_sprite" and inventory.get("generic_drawing_tools") is False and
              inventory.get("sprite_properties", {}).get("default_width", 0) > 0,
              "management and properties: %s" % json.dumps(inventory)[:400])
        check(bridge.ok("sprite_inspect").get("session_id") == session, "the session keeps its id")

        context = {"expected_session": session, "expected_revision": revision}
        rejected(bridge, "sprite_inspect", {"scope": "inventory", "expected_session": session}, -32602, invalid,
                 "expected_session and expected_revision are required; inspect inventory first.")
        rejected(bridge, "sprite_inspect", {"expected_session": session, "expected_revision": "0:0:0:0"}, -32000,
                 "sprite.stale_context", STALE)
        rejected(bridge, "sprite_inspect", {"scope": "entry", "entry_id": "disc"}, -32602, invalid,
                 "expected_session and expected_revision are required; inspect inventory first.")
        rejected(bridge, "sprite_inspect", dict(context, scope="everything"), -32602, invalid,
                 "scope must be inventory, entry, shared_symbol or resources.")
        rejected(bridge, "sprite_inspect", {"entry_id": "disc"}, -32602, invalid,
                 "entry_id requires scope:entry or scope:shared_symbol.")
        rejected(bridge, "sprite_inspect", dict(context, scope="resources", entry_id="disc"), -32602, invalid,
                 "Resources inspect has no entry_id.")
        rejected(bridge, "sprite_inspect", dict(context, scope="entry"), -32602, invalid, "entry_id is required.")
        rejected(bridge, "sprite_inspect", dict(context, scope="entry", entry_id="Disc"), -32000,
                 "sprite.entry_not_found", "Use one exact, unique public SVG entry ID.")
        rejected(bridge, "sprite_inspect", dict(context, colour="red"), -32602, invalid, "Unexpected inspect argument.")
        check(bridge.ok("sprite_inspect", dict(context, scope="resources")).get("resources") == [],
              "no shared resources")

        for name, body in ICONS.items():
            entry = bridge.ok("sprite_inspect", dict(context, scope="entry", entry_id=name))
            own = '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">%s</svg>' % body
            check(entry.get("source_scope") == "entry" and entry.get("entry_id") == name and
                  entry.get("entry_properties", {}).get("width") == 24, "the %s entry: %s" % (name, str(entry)[:200]))
            check(same_pixels(render(entry.get("svg", ""), scratch, name), render(own, scratch, name + "-own"),
                              scratch), "the %s icon's text renders as the icon" % name)

        # Select: its refusals change nothing.
        rejected(bridge, "sprite_select", dict(context), -32602, invalid,
                 "Select requires one exact entry_id and expected context.")
        rejected(bridge, "sprite_select", dict(context, entry_id="disc", scope="entry"), -32602, invalid,
                 "Select requires one exact entry_id and expected context.")
        rejected(bridge, "sprite_select", dict(context, entry_id="nothing"), -32000, "sprite.entry_not_found",
                 "Use one exact, unique public SVG entry ID.")
        check(bridge.ok("sprite_inspect").get("revision") == revision, "refusals leave the revision as it was")

        check_export(bridge, context, scratch)
        check_manage(bridge, context)

        check_live_sprite(bridge, scratch)

        # A trace into a sprite names the icon and context it expects.
        logo = os.path.join(scratch, "logo.png")
        write_png(logo, 48, 48, disc(48))
        trace = "document_placeTraceBitmap"
        bridge.error(trace, {"path": logo}, -32602,
                     "Tracing into a sprite requires entry_id, expected_session and expected_revision.")
        rejected(bridge, trace, dict(context, path=logo, entry_id="disc"), -32000, "sprite.stale_context",
                 "The active sprite icon or editing context changed. Inspect the sprite again.")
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
