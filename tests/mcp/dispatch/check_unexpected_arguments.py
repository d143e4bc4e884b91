#!/usr/bin/env python3
"""Every bridge tool called with an argument its schema does not list.

Usage: check_unexpected_arguments.py EDITOR CATALOGUE, run under
tests/gui-run.sh --window-manager. CATALOGUE is the companion's
ToolCatalog.json, the schemas the names are checked against. Each of the
175 tools gets one member no schema lists: the tools that check their
members against their schema answer -32602 "Unexpected argument: <name>.",
those that check every member themselves answer -32602 with their own text,
and the open icon and its file stay as they were. The few tools that take
whatever else params holds are named here and answer as without it. Then the
two calls that used to be answered as if the extra member were not there.
Exit 0 on success, 1 on a failed check, 77 when no display is there.
"""

import json
import os
import shutil
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
from check_bridge import check, FAILURES  # noqa: E402
from check_tools import Bridge, start_editor  # noqa: E402

EXTRA = "zz_not_an_argument"

# Tools that read only their own members and take whatever else is sent.
IGNORING = {
    "app_ping", "app_getInfo", "app_getCapabilities", "app_get_workspace", "explorer_paste",
    "explorer_duplicate", "icon_colors_desaturate", "icon_colors_brightnessContrast",
    "icon_colors_hueSaturation", "icon_colors_levels", "icon_colors_invert", "icon_addAllColorsToPalette",
    "icon_recolorWithPalette", "icon_resize", "icon_resizeCanvas", "icon_variants_makeHotVersion",
    "icon_variants_makeDisabledVersion", "icon_variants_makeDarkThemeVersion", "icon_badge_add",
    "icon_badge_cutout", "icon_badge_shadow",
}
# Tools that check every member themselves, with texts of their own: these
# and every explorer_batch_ tool (their option readers and apply calls take
# exact member sets).
SELF_CHECKING_PREFIX = "explorer_batch_"
SELF_CHECKING = {
    "sprite_inspect", "sprite_select", "sprite_manage", "sprite_export", "sprite_create", "styles_list",
    "styles_manage", "styles_capture", "styles_apply", "document_placeTraceBitmap", "explorer_create_folder",
    "explorer_rename_folder", "explorer_delete_folder", "explorer_copy", "explorer_group_icons",
}

ICON = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
        '<g id="pair"><rect id="a" x="2" y="2" width="8" height="8" fill="#336699"/>'
        '<rect id="b" x="12" y="2" width="8" height="8" fill="#993366"/></g>'
        '<circle id="c" cx="12" cy="16" r="4" fill="#669933"/></svg>')


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else None


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    if not os.environ.get("DISPLAY"):
        print("no display")
        return 77
    program, catalogue_path = sys.argv[1], sys.argv[2]
    with open(catalogue_path, encoding="utf-8") as f:
        catalogue = json.load(f)
    listed = {tool["name"]: set(tool["inputSchema"].get("properties", {})) for tool in catalogue}
    check(all(EXTRA not in names for names in listed.values()), "no schema lists " + EXTRA)
    scratch = tempfile.mkdtemp(prefix="sw-unexpected-")
    runtime = os.path.join(scratch, "bridge")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\n")
    icon = os.path.join(scratch, "icon.svg")
    with open(icon, "w", encoding="utf-8") as f:
        f.write(ICON)
    editor, record = start_editor(program, runtime)
    try:
        if not record:
            return 1
        bridge = Bridge(record["actualPort"])
        names = bridge.ok("app_getCapabilities").get("tools", [])
        check(sorted(names) == sorted(listed), "the bridge's tools are the catalogue's")
        bridge.ok("document_open", {"path": icon})
        with open(icon, "rb") as f:
            on_disk = f.read()
        svg = bridge.ok("document_getSvg").get("svg")
        info = bridge.ok("document_getInfo")
        refused = 0
        for name in names:
            if name in IGNORING:
                continue
            reply = bridge.call(name, {EXTRA: 1})
            error = reply.get("error", {})
            if name in SELF_CHECKING or name.startswith(SELF_CHECKING_PREFIX):
                check(error.get("code") == -32602, "%s refuses the extra member itself: %s" %
                      (name, json.dumps(reply)[:300]))
            else:
                check(error.get("code") == -32602 and error.get("message") == "Unexpected argument: %s." % EXTRA,
                      "%s answers Unexpected argument: %s" % (name, json.dumps(reply)[:300]))
            refused += "error" in reply
            check(bridge.ok("document_getSvg").get("svg") == svg, name + " leaves the icon as it was")
        check(refused == len(names) - len(IGNORING), "%d tools refused the extra member" % refused)
        for name in ("app_ping", "app_getInfo", "app_getCapabilities", "app_get_workspace"):
            check("result" in bridge.call(name, {EXTRA: 1}), name + " takes the extra member as it is")
        check(bridge.ok("document_getInfo") == info, "the document's state is as it was")
        with open(icon, "rb") as f:
            check(f.read() == on_disk, "the icon's file is unchanged")

        # A long name is quoted by its head and its length: the reply does
        # not grow with it.
        long_name = "n" * (60 * 1024 * 1024)
        reply = bridge.call("document_save", {long_name: 1})
        message = reply.get("error", {}).get("message", "")
        check(message == "Unexpected argument: " + "n" * 64 + "\u2026 (62914560 bytes).",
              "a 60 MiB name is quoted by its first 64 bytes: %r" % message[:200])
        check(len(json.dumps(reply)) < 1024, "the reply to a 60 MiB name is under 1 KiB")
        del long_name

        # document_save lists no path: the path is refused and nothing is
        # written anywhere.
        elsewhere = os.path.join(scratch, "x.svg")
        bridge.error("document_save", {"path": elsewhere}, -32602, "Unexpected argument: path.")
        check(not os.path.exists(elsewhere), "nothing is written at the path")
        # export_toBitmap takes its size in "size": a bare width is refused,
        # the listed form is honoured.
        bitmap = os.path.join(scratch, "icon.png")
        bridge.error("export_toBitmap", {"path": bitmap, "width": 48}, -32602, "Unexpected argument: width.")
        check(not os.path.exists(bitmap), "no bitmap is written for the refused call")
        bridge.ok("export_toBitmap", {"path": bitmap, "size": {"mode": "pixels", "widthPx": 48}})
        check(png_size(bitmap) == (48, 48), "the listed size is honoured: %r" % (png_size(bitmap),))
        with open(icon, "rb") as f:
            check(f.read() == on_disk, "the icon's file is still unchanged")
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
