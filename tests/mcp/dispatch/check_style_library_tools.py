#!/usr/bin/env python3
"""Saved style libraries through the editor's bridge, as an agent uses them.

Usage: check_style_library_tools.py EDITOR, run under tests/gui-run.sh
--window-manager (which gives the run a scratch XDG_DATA_HOME, so the
libraries live in a Styles folder of its own). Creates, edits, exports and
imports libraries, captures a style from one icon and applies it to another.
Exit 0 on success, 1 on a failed check, 77 when no display is there.
"""

import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
from check_bridge import check, FAILURES  # noqa: E402
from check_tools import Bridge, start_editor  # noqa: E402

SVG_HEAD = '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
PROPERTIES = {"opacity": "1", "fill-opacity": "1", "stroke-opacity": "1", "fill-rule": "nonzero",
              "stroke-width": "2", "stroke-linecap": "round", "stroke-linejoin": "round",
              "stroke-miterlimit": "4", "stroke-dasharray": "none", "stroke-dashoffset": "0"}


def rejected(bridge, tool, params, code, category, message):
    error = bridge.call(tool, params).get("error", {})
    check(error.get("code") == code and error.get("message") == message and
          error.get("data", {}).get("category") == category,
          "%s %s gives %s %r: %s" % (tool, json.dumps(params)[:90], category, message, json.dumps(error)[:300]))


def library_files():
    data = os.environ.get("XDG_DATA_HOME", "")
    return sorted(glob.glob(os.path.join(data, "Shapewright", "Styles", "library-*.qvstyle")))


def check_arguments(bridge):
    invalid = "styles.invalid_arguments"
    cases = [
        ("styles_list", {"style_key": "s"}, "style_key requires library_id."),
        ("styles_list", [], "Arguments must be an object."),
        ("styles_manage", {}, "A styles_manage action is required."),
        ("styles_manage", {"action": "styles_list"}, "Unknown styles_manage action."),
        ("styles_manage", {"action": "delete_style", "library_id": "l", "expected_revision": "r", "style_key": "s",
                           "confirm": False}, "Deletion requires confirm:true."),
        ("styles_manage", {"action": "delete_style", "library_id": "l", "expected_revision": "r", "style_key": "s"},
         "Missing confirm."),
        ("styles_manage", {"action": "create_library", "name": "A", "library_id": "l"},
         "Unexpected argument: library_id."),
        ("styles_manage", {"action": "reorder_styles", "library_id": "l", "expected_revision": "r",
                           "style_keys": ["a", "a"]}, "style_keys must contain unique stable keys."),
        ("styles_manage", {"action": "rename_library", "library_id": "l/x", "expected_revision": "r", "name": "n"},
         "library_id is not a valid stable key."),
        ("styles_manage", {"action": "create_library", "name": ""}, "name must be a bounded nonempty string without NUL."),
        ("styles_manage", {"action": "export_library", "library_id": "l", "expected_revision": "r", "path": "/x",
                           "replace_existing": "yes"}, "replace_existing must be a boolean."),
        ("styles_apply", {"library_id": "l", "style_key": "s", "expected_revision": "r", "mode": "both"},
         "mode must be complete, fill or stroke."),
        ("styles_apply", {"library_id": "l", "style_key": "s", "expected_revision": "r", "target": {"id": "a"},
                          "targets": [{"id": "b"}]}, "Use target or targets, not both."),
        ("styles_apply", {"library_id": "l", "style_key": "s", "expected_revision": "r", "targets": []},
         "targets must contain 1 to 4096 element references."),
        ("styles_apply", {"library_id": "l", "style_key": "s", "expected_revision": "r",
                          "target": {"useSelection": False}}, "target.useSelection must be true."),
        ("styles_apply", {"library_id": "l", "style_key": "s", "expected_revision": "r",
                          "target": {"id": "a", "ordinal": 1}}, "target must contain a single selector."),
        ("styles_capture", {"library_id": "l", "expected_revision": "r", "name": "n", "target": {"ordinal": -1}},
         "An element ordinal must be a nonnegative 32-bit integer."),
    ]
    for tool, params, message in cases:
        rejected(bridge, tool, params, -32602, invalid, message)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if not os.environ.get("DISPLAY"):
        print("no display")
        return 77
    scratch = tempfile.mkdtemp(prefix="sw-styles-")
    runtime = os.path.join(scratch, "bridge")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\n")
    editor, record = start_editor(sys.argv[1], runtime)
    try:
        if not record:
            return 1
        bridge = Bridge(record["actualPort"])
        check_arguments(bridge)
        # The folder starts with the libraries the program seeds.
        seeded = bridge.ok("styles_list").get("count", 0)

        made = bridge.ok("styles_manage", {"action": "create_library", "name": "Brand"})
        library, revision = made.get("library_id", ""), made.get("revision", "")
        check(library.startswith("library") and made.get("styleCount") == 0 and revision, "created: %s" % made)

        # Capture the look of a path from one icon.
        bridge.ok("document_new", {"force": True, "width": 24, "height": 24})
        bridge.ok("document_setSvg", {"svg": SVG_HEAD + '<path id="source" d="M2 2h20v20H2z" fill="#e11d48" '
                                              'stroke="#1d4ed8" stroke-width="2"/></svg>'})
        rejected(bridge, "styles_capture", {"library_id": library, "expected_revision": revision, "name": "Two",
                                            "target": {"id": "source"}, "targets": [{"ordinal": 0}]},
                 -32602, "styles.invalid_arguments", "Unexpected argument: targets.")
        captured = bridge.ok("styles_capture", {"library_id": library, "expected_revision": revision,
                                                "name": "Accent", "target": {"id": "source"}})
        style, revision = captured.get("style_key", ""), captured.get("revision", "")
        check(captured.get("styleCount") == 1 and style.startswith("style"), "captured: %s" % captured)
        inspected = bridge.ok("styles_list", {"library_id": library, "style_key": style}).get("style", {})
        check(inspected.get("fill", {}).get("kind") == "solid" and inspected.get("name") == "Accent",
              "the captured style reads back: %s" % json.dumps(inspected)[:300])
        rejected(bridge, "styles_list", {"library_id": library, "style_key": "missing"}, -32602,
                 "styles.style_not_found", "The requested style_key does not exist in this library.")

        # Apply it to another icon: one undo step, and again nothing changes.
        bridge.ok("document_setSvg", {"svg": SVG_HEAD + '<circle id="target" cx="12" cy="12" r="8" fill="#000"/>'
                                              '</svg>'})
        rejected(bridge, "styles_apply", {"library_id": library, "style_key": style, "expected_revision": revision},
                 -32602, "styles.invalid_target", "No target elements.")
        before = bridge.ok("document_getSvg").get("svg")
        applied = bridge.ok("styles_apply", {"library_id": library, "style_key": style, "expected_revision": revision,
                                             "target": {"id": "target"}})
        check(applied.get("changed") is True and applied.get("targetCount") == 1 and applied.get("mode") == "complete",
              "applied: %s" % applied)
        after = bridge.ok("document_getSvg").get("svg", "")
        check("#e11d48" in after.lower() or "e11d48" in after.lower(), "the icon shows the style")
        again = bridge.ok("styles_apply", {"library_id": library, "style_key": style, "expected_revision": revision,
                                           "target": {"id": "target"}})
        check(again.get("changed") is False, "applying the style it shows changes nothing: %s" % again)
        bridge.ok("history_undo")
        check(bridge.ok("document_getSvg").get("svg") == before, "one undo takes the style back")

        # Library edits, each guarded by the revision.
        duplicated = bridge.ok("styles_manage", {"action": "duplicate_style", "library_id": library,
                                                 "expected_revision": revision, "style_key": style, "name": "Alpha"})
        copy, revision = duplicated.get("style_key", ""), duplicated.get("revision", "")
        check(duplicated.get("styleCount") == 2 and copy and copy != style, "duplicated: %s" % duplicated)
        rejected(bridge, "styles_manage", {"action": "rename_style", "library_id": library,
                                           "expected_revision": made.get("revision"), "style_key": style, "name": "B"},
                 -32000, "styles.stale_revision",
                 "The style library changed. List it again and review the latest revision before retrying.")
        sorted_ = bridge.ok("styles_manage", {"action": "sort_styles", "library_id": library,
                                              "expected_revision": revision})
        check([s["name"] for s in sorted_.get("styles", [])] == ["Accent", "Alpha"], "sorted by name: %s" % sorted_)
        revision = sorted_.get("revision")
        rejected(bridge, "styles_manage", {"action": "reorder_styles", "library_id": library,
                                           "expected_revision": revision, "style_keys": [copy]},
                 -32602, "styles.invalid_order", "style_keys must contain every library style exactly once.")
        reordered = bridge.ok("styles_manage", {"action": "reorder_styles", "library_id": library,
                                                "expected_revision": revision, "style_keys": [copy, style]})
        check([s["style_key"] for s in reordered.get("styles", [])] == [copy, style], "reordered: %s" % reordered)
        revision = reordered.get("revision")
        appearance = {"fill": {"kind": "solid", "color": "#00aa00"}, "stroke": {"kind": "none"},
                      "properties": dict(PROPERTIES), "authoredColor": None}
        partial = dict(appearance, properties={k: v for k, v in PROPERTIES.items() if k != "stroke-dashoffset"})
        rejected(bridge, "styles_manage", {"action": "update_style", "library_id": library,
                                           "expected_revision": revision, "style_key": copy, "appearance": partial},
                 -32602, "styles.invalid_arguments",
                 "appearance.properties requires every supported appearance property exactly once.")
        updated = bridge.ok("styles_manage", {"action": "update_style", "library_id": library,
                                              "expected_revision": revision, "style_key": copy,
                                              "appearance": appearance})
        revision = updated.get("revision")
        colour = bridge.ok("styles_list", {"library_id": library, "style_key": copy})["style"]["fill"].get("color")
        check((colour or "").lower() == "#00aa00" and updated.get("style_key") == copy, "updated in place: %s" % colour)

        # Another program touching the file makes the revision stale.
        files = [f for f in library_files() if os.path.basename(f) == "library-%s.qvstyle" % library]
        check(len(files) == 1, "the library's file: %s" % library_files())
        for path in files:
            check(subprocess.run(["xmllint", "--noout", path]).returncode == 0, "xmllint accepts " + path)
            stat = os.stat(path)
            os.utime(path, ns=(stat.st_atime_ns, stat.st_mtime_ns + 1_000_000_000))
        rejected(bridge, "styles_manage", {"action": "rename_library", "library_id": library,
                                           "expected_revision": revision, "name": "Renamed"},
                 -32000, "styles.stale_revision",
                 "The style library changed. List it again and review the latest revision before retrying.")
        revision = bridge.ok("styles_list", {"library_id": library}).get("revision")

        # Export and import.
        exported = os.path.join(scratch, "brand.qvstyle")
        rejected(bridge, "styles_manage", {"action": "export_library", "library_id": library,
                                           "expected_revision": revision, "path": "brand.qvstyle"},
                 -32602, "styles.invalid_path", "Export requires an absolute .qvstyle path.")
        out = bridge.ok("styles_manage", {"action": "export_library", "library_id": library,
                                          "expected_revision": revision, "path": exported})
        check(out.get("path") == exported and os.path.isfile(exported), "exported: %s" % out)
        check(subprocess.run(["xmllint", "--noout", exported]).returncode == 0, "xmllint accepts the export")
        rejected(bridge, "styles_manage", {"action": "delete_library", "library_id": library,
                                           "expected_revision": revision, "confirm": False},
                 -32602, "styles.invalid_arguments", "Deletion requires confirm:true.")
        deleted = bridge.ok("styles_manage", {"action": "delete_library", "library_id": library,
                                              "expected_revision": revision, "confirm": True})
        check(deleted == {"library_id": library, "deleted": True}, "deleted: %s" % deleted)
        check(bridge.ok("styles_list").get("count") == seeded, "the deleted library is gone")

        # The export brings it back, with its styles.
        rejected(bridge, "styles_manage", {"action": "import_library", "path": "brand.qvstyle"},
                 -32602, "styles.invalid_path", "Import requires an absolute .qvstyle path.")
        imported = bridge.ok("styles_manage", {"action": "import_library", "path": exported})
        check(imported.get("styleCount") == 2 and imported.get("library_id") == library, "imported: %s" % imported)
        check(bridge.ok("styles_list").get("count") == seeded + 1, "the import is listed")
        for path in library_files():
            check(subprocess.run(["xmllint", "--noout", path]).returncode == 0, "xmllint accepts " + path)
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
