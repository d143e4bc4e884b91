#!/usr/bin/env python3
"""Browses the Icon Explorer and runs its batches through the editor's bridge, as an agent would.

Usage: check_explorer_tools.py EDITOR ICONFOLDER PART, run under
tests/gui-run.sh --window-manager. ICONFOLDER as for check_tools.py ("fetch"
takes the set of scripts/fetch-icons.sh). PART is "state" (state, listing,
navigation) or "inplace" (the planned in-place batches over copied
icons, their files checked with xmllint and rsvg-convert) or "transform"
(the geometry and paint batches, over the originals and as copies) or
"export" (bitmaps, versions and badge overlays, checked with pngcheck,
identify and icotool) or "selection" (the Explorer's own selection, chosen
with real input, as a batch source).
Screenshots go to $SW_GUI_SHOTS. Exit 0 on success, 1 on a failed check, 77
when no display is there.
"""

import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
from check_bridge import check, wait_until, FAILURES  # noqa: E402
from check_tools import Bridge, make_icons, screenshot, start_editor  # noqa: E402

ICON_COUNT = 200
EDITOR = None  # the editor process now running
PROGRAM = None
RUNTIME = None


def rejection(bridge, method, params, code, category, message):
    error = bridge.call(method, params).get("error", {})
    check(error.get("code") == code and error.get("message") == message and
          error.get("data", {}).get("category") == category,
          "%s %s gives %s %s %r: %s" % (method, json.dumps(params)[:80], code, category, message,
                                       json.dumps(error)[:300]))
    return error


def state(bridge):
    return bridge.ok("explorer_get_state")


def wait_for_folder(bridge, folder, newer_than=None, watched=False):
    """Until the scan of `folder` completed; the state then. With `newer_than`
    (a state read before a call that rescans, as every apply that writes into
    the folder does), until that scan's listing is shown: a completed state
    of the listing from before the call does not count. With `watched` too
    (the call wrote into the folder), until the folder's watch has also
    started its own rescan of those writes and it has ended: the watch hears
    of them only after the call, and its rescan, when it comes after the
    call's, holds the next plans off while it runs."""
    floor = newer_than.get("explorer_generation", 0) if newer_than is not None else -1
    heard = newer_than.get("refresh", {}).get("watcher_refresh_requests", 0) if watched else -1

    def settled():
        current = state(bridge)
        refresh = current.get("refresh", {})
        return (current.get("active_folder") == folder and refresh.get("state") == "completed" and
                not refresh.get("in_progress") and current.get("explorer_generation", 0) > floor and
                refresh.get("watcher_refresh_requests", 0) > heard)
    check(wait_until(settled, 60), "the scan of %s completes (a listing after generation %d)" % (folder, floor))
    return state(bridge)


def append_line(path):
    with open(path, "a", encoding="utf-8") as f:
        f.write("\n")


def touch_unseen(scratch, path):
    """Appends a line to `path` through a second name outside its folder: the
    file changes while the folder's watch hears nothing of it, so the
    Explorer's listing stays as it was until something rescans."""
    alias = os.path.join(scratch, "alias-" + os.path.basename(path))
    os.link(path, alias)
    append_line(alias)
    os.remove(alias)


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def offer_uri_list(text):
    """Puts a file list on the clipboard, as another program copies one. The
    xclip that returns leaves before the one it leaves behind owns the
    clipboard: the offer stands once the clipboard gives the list back."""
    subprocess.run(["xclip", "-selection", "clipboard", "-t", "text/uri-list", "-i"], input=text.encode(), timeout=30)

    def offered():
        out = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "text/uri-list"],
                             capture_output=True, timeout=30)
        return out.returncode == 0 and out.stdout.decode(errors="replace") == text

    check(wait_until(offered, 30), "the clipboard offers %r" % text)


def part_state(bridge, scratch, icons):
    folder = os.path.dirname(icons[0])
    child = os.path.join(folder, "sub")
    os.makedirs(os.path.join(child, "inner"))
    shutil.copyfile(icons[0], os.path.join(child, "inner-icon.svg"))

    before = state(bridge)
    check(before.get("active_folder") == "" and before.get("active_folder_key") == "",
          "no folder: empty active_folder and key: %s" % json.dumps(before)[:300])
    rejection(bridge, "explorer_go_back", {}, -32000, "navigation_unavailable", "No previous Explorer folder.")
    rejection(bridge, "explorer_go_forward", {}, -32000, "navigation_unavailable", "No next Explorer folder.")
    rejection(bridge, "explorer_open_parent_folder", {}, -32000, "no_active_explorer_folder",
              "No active Explorer folder.")
    for params in ({}, {"path": ""}, {"path": 7}, []):
        rejection(bridge, "explorer_open_folder", params, -32602, "invalid_path", "path must be a non-empty string.")
    rejection(bridge, "explorer_open_folder", {"path": os.path.join(scratch, "missing")}, -32000, "invalid_path",
              "The folder could not be opened in Explorer.")

    opened = bridge.ok("explorer_open_folder", {"path": folder})
    check(opened == {"status": "accepted", "path": folder}, "open answers the path: %s" % opened)
    current = wait_for_folder(bridge, folder)
    check(current.get("workspace") == "explorer", "the Explorer comes to the front")
    counts = current.get("item_counts", {})
    check(counts.get("svg_files") == ICON_COUNT and counts.get("folders") == 1 and
          counts.get("parent_folders") == 1, "the counts of the whole folder: %s" % counts)
    check(current.get("active_folder_key") == folder, "the key of a plain path is the path")
    check(current.get("refresh", {}).get("watcher_bound") is True, "the folder monitor is bound")
    revision = current.get("explorer_revision", 0)
    check(current.get("explorer_generation", 0) > 0 and revision > 0, "generation and revision count")

    for params in ([], {"include_parent": 1}, {"visible_only": "false"}, {"include_folders": None}):
        rejection(bridge, "explorer_list_entries", params, -32602, "invalid_arguments",
                  "Explorer list flags must be booleans.")
    listed = bridge.ok("explorer_list_entries", {})
    kinds = [entry["type"] for entry in listed.get("entries", [])]
    check(kinds.count("parent_folder") == 1 and kinds.count("folder") == 1 and kinds.count("svg_file") == ICON_COUNT,
          "{} lists parent, folders and icons: %s" % sorted(set(kinds)))
    check(listed.get("visible_only") is True and listed.get("explorer_revision") == revision, "the list's counters")
    only_files = bridge.ok("explorer_list_entries", {"include_parent": False, "include_folders": False})
    check({entry["type"] for entry in only_files.get("entries", [])} == {"svg_file"}, "flags leave out folders")
    first = next(entry for entry in only_files["entries"] if entry["path"] == icons[0])
    check(first["display_name"] == "icon-000.svg" and first["canonical_key"] == icons[0] and
          first["selected"] is False and first["open_in_editor"] is False, "an icon's entry: %s" % first)

    # The editor's file is marked in the listing.
    bridge.ok("document_open", {"path": icons[1]})
    marked = [entry["path"] for entry in bridge.ok("explorer_list_entries", {"include_folders": False})["entries"]
              if entry["open_in_editor"]]
    check(marked == [icons[1]], "only the open icon is open_in_editor: %s" % marked)
    bridge.ok("document_new", {"force": True})

    for params in ({"name": "sub", "path": child}, {}, {"name": ""}, {"path": 3}):
        rejection(bridge, "explorer_open_child_folder", params, -32602, "invalid_path",
                  "Specify exactly one direct-child name or path.")
    for params in ({"name": "sub/inner"}, {"path": scratch}, {"name": "nowhere"}, {"name": ".."}):
        rejection(bridge, "explorer_open_child_folder", params, -32602, "invalid_path",
                  "The requested folder is not a direct child of the active Explorer folder.")
    entered = bridge.ok("explorer_open_child_folder", {"name": "sub"})
    check(entered.get("path") == child, "the child's pinned path: %s" % entered)
    inside = wait_for_folder(bridge, child)
    check(inside.get("item_counts", {}).get("svg_files") == 1, "the child's icon is listed")
    check(wait_until(lambda: state(bridge).get("canGoBack") is True, 30), "Back is possible after the visit")

    back = bridge.ok("explorer_go_back")
    check(back.get("path") == folder, "Back names the previous folder: %s" % back)
    wait_for_folder(bridge, folder)
    check(wait_until(lambda: state(bridge).get("canGoForward") is True, 30), "Forward is possible after Back")
    forward = bridge.ok("explorer_go_forward")
    check(forward.get("path") == child, "Forward names the next folder: %s" % forward)
    wait_for_folder(bridge, child)
    parent = bridge.ok("explorer_open_parent_folder")
    check(parent.get("path") == folder, "the parent of the child: %s" % parent)
    final = wait_for_folder(bridge, folder)
    check(final.get("navigationHistoryCount", 0) >= 3, "the history holds the visits: %s" % final)
    check(final.get("explorer_generation", 0) > current.get("explorer_generation", 0),
          "every scan takes a new generation")
    screenshot("explorer_tools_state")


def xmllint_ok(path):
    return subprocess.run(["xmllint", "--noout", path], capture_output=True).returncode == 0


def xmllint_accepts(paths):
    """The paths xmllint accepts: one run for all of them, and one run per
    file only when that run refused any, to tell which."""
    paths = list(paths)
    if not paths:
        return set()
    if subprocess.run(["xmllint", "--noout", *paths], capture_output=True).returncode == 0:
        return set(paths)
    return {path for path in paths if xmllint_ok(path)}


def renders(path, scratch=None):
    """rsvg-convert draws the file at 48 px (to a pipe, so that several draw
    at once)."""
    done = subprocess.run(["rsvg-convert", "-w", "48", "-h", "48", path], capture_output=True)
    return done.returncode == 0 and len(done.stdout) > 0


def rendering(paths):
    """The paths rsvg-convert draws; its runs, one per file, go four at a time."""
    paths = list(paths)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        return {path for path, ok in zip(paths, pool.map(renders, paths)) if ok}


def plan(bridge, tool, params):
    data = bridge.ok(tool, dict(params, mode="plan"))
    check(data.get("status") == "planned" and data.get("can_apply") is True,
          "%s plans: %s" % (tool, json.dumps(data)[:300]))
    return data


def apply_checked(bridge, scratch, tool, planned, before_bytes):
    """Applies the plan and checks every file against its planned state."""
    listed = state(bridge)
    reply = bridge.call(tool, {"mode": "apply", "plan_id": planned["plan_id"]})
    check(reply.get("result", {}).get("message") == "Explorer batch apply completed.",
          "%s applies: %s" % (tool, json.dumps(reply)[:300]))
    data = reply.get("result", {}).get("data", {})
    check(data.get("status") == "completed" and data.get("can_apply") is False,
          "%s completes: %s" % (tool, json.dumps(data)[:600]))
    changed = 0
    rewritten = [item["path"] for item in planned.get("items", []) if item["state"] == "changed"]
    well_formed, drawn = xmllint_accepts(rewritten), rendering(rewritten)
    for item in planned.get("items", []):
        path = item["path"]
        with open(path, "rb") as f:
            now = f.read()
        if item["state"] == "changed":
            changed += 1
            check(now != before_bytes[path] and path in well_formed and path in drawn,
                  "%s rewrote %s into a well-formed icon that renders" % (tool, path))
        else:
            check(now == before_bytes[path], "%s left %s (%s) byte for byte" % (tool, path, item["state"]))
    check(data.get("applied_summary", {}).get("committed_files") == changed,
          "%s committed the changed files: %s" % (tool, data.get("applied_summary")))
    if changed:
        # The Explorer lists the files again.
        wait_for_folder(bridge, listed.get("active_folder"), listed, watched=True)
    # The same plan a second time: gone.
    error = rejection(bridge, tool, {"mode": "apply", "plan_id": planned["plan_id"]}, -32000, "stale_plan",
                      "The batch plan is missing or stale.")
    stale = error.get("data", {})
    check(stale.get("can_apply") is False and stale.get("no_op") is False and
          stale.get("applied_summary") == {"committed_files": 0, "unrecovered_files": 0} and
          stale.get("committed_paths") == [], "a stale apply carries the empty outcome: %s" % stale)
    return data


def snapshot(paths):
    result = {}
    for path in paths:
        with open(path, "rb") as f:
            result[path] = f.read()
    return result


def part_inplace(bridge, scratch, icons):
    folder = os.path.dirname(icons[0])
    outside = os.path.join(scratch, "outside.svg")
    shutil.copyfile(icons[0], outside)
    tool = "explorer_batch_optimize_svg_files"
    rejection(bridge, tool, {"paths": [icons[0]]}, -32602, "no_active_explorer_folder", "No active Explorer folder.")
    bridge.ok("explorer_open_folder", {"path": folder})
    wait_for_folder(bridge, folder)

    selection_cases = [
        ({"paths": [icons[0]], "use_explorer_selection": True}, "invalid_selection",
         "Exactly one SVG selection source is required."),
        ({}, "invalid_selection", "Exactly one SVG selection source is required."),
        ({"use_explorer_selection": False}, "invalid_selection", "use_explorer_selection must be true."),
        ({"use_explorer_selection": True}, "no_eligible_selection", "No eligible SVG files are selected."),
        ({"paths": []}, "invalid_selection", "paths must be a non-empty array."),
        ({"paths": [icons[0], 3]}, "invalid_path", "Every path must be a non-empty string without NUL."),
        ({"paths": [icons[0], "a\u0000b"]}, "invalid_path", "Every path must be a non-empty string without NUL."),
        ({"paths": [icons[0], icons[1], icons[0]]}, "invalid_selection", "Duplicate SVG paths are not allowed."),
        ({"paths": [icons[0], os.path.join(folder, ".", os.path.basename(icons[0]))]}, "invalid_selection",
         "Duplicate SVG paths are not allowed."),
        ({"paths": [outside]}, "invalid_path", "A path is not a current indexed SVG file in the active Explorer "
         "folder. Open its folder in Explorer and plan again."),
    ]
    for params, category, message in selection_cases:
        error = rejection(bridge, tool, dict(params, mode="plan"), -32602, category, message)
        diagnostic = (error.get("data", {}).get("diagnostics") or [{}])[0]
        # The folder is named once both sources have been told apart.
        named = "" if message == "Exactly one SVG selection source is required." else folder
        check(diagnostic.get("code") == "batch.selection." + category and diagnostic.get("phase") == "selection" and
              diagnostic.get("active_folder") == named, "the selection diagnostic: %s" % diagnostic)
    # A file changed after it was listed (unheard by the folder's watch, so
    # that no rescan can come first).
    touch_unseen(scratch, icons[2])
    rejection(bridge, tool, {"mode": "plan", "paths": [icons[2]]}, -32602, "stale_selection",
              "An Explorer SVG path changed after it was indexed.")
    # Changed again where the watch hears it: the rescan it brings lists it.
    listed = state(bridge)
    append_line(icons[2])
    wait_for_folder(bridge, folder, listed)
    replanned = bridge.call(tool, {"mode": "plan", "paths": [icons[2]]})
    check("result" in replanned, "after the rescan the changed file plans again: %s" % json.dumps(replanned)[:300])

    # The protocol.
    rejection(bridge, tool, {"mode": "Plan", "paths": [icons[0]]}, -32602, "invalid_arguments",
              "mode must be plan or apply.")
    rejection(bridge, tool, [], -32602, "invalid_arguments", "mode must be plan or apply.")
    rejection(bridge, "explorer_batch_apply_palette", {"paths": [icons[0]]}, -32602, "invalid_arguments",
              "mode must be plan or apply.")
    optimise_refusal = ("Optimize SVG Files requires boolean transformation options, at least one enabled "
                        "transformation, and decimal_precision (integer 0-5) only when round_path_coordinates is "
                        "true; unknown options are rejected.")
    rejection(bridge, tool, {"paths": [icons[0]], "compact_formatting": False, "shorten_hex_colors": False,
                             "compact_path_numbers": False, "round_path_coordinates": False}, -32602,
              "invalid_arguments", optimise_refusal)
    # The selection is judged before the options.
    rejection(bridge, tool, {"paths": [outside], "decimal_precision": 2}, -32602, "invalid_path",
              "A path is not a current indexed SVG file in the active Explorer folder. Open its folder in "
              "Explorer and plan again.")
    rejection(bridge, "explorer_batch_adjust_colors",
              {"mode": "plan", "paths": [icons[0]], "adjustment": "levels", "value1": 10, "value2": 10}, -32602,
              "invalid_arguments", "Adjust Icon Colors requires a supported adjustment and bounded integer values; "
              "unused and unknown options are rejected.")

    # Order of paths does not change the plan's fingerprint: the plan made
    # from reversed paths applies like the sorted one.
    first = plan(bridge, tool, {"paths": list(reversed(icons[:5]))})
    check([item["path"] for item in first["items"]] == sorted(icons[:5]), "items sorted by key")
    second = plan(bridge, tool, {"paths": icons[:5], "shorten_hex_colors": False})
    check(first["plan_id"] != second["plan_id"], "another plan has another id")
    rejection(bridge, tool, {"mode": "apply", "plan_id": first["plan_id"]}, -32000, "stale_plan",
              "The batch plan is missing or stale.")
    rejection(bridge, tool, {"mode": "apply", "plan_id": second["plan_id"], "paths": icons[:5]}, -32602,
              "invalid_arguments", "Apply requires exactly mode and plan_id.")

    # Every in-place batch over all the icons by paths, applied and checked.
    batches = [
        ("explorer_batch_optimize_svg_files", {}),
        ("explorer_batch_adjust_colors", {"adjustment": "invert"}),
        ("explorer_batch_convert_to_current_color", {"color_scope": "all_solid", "target": "fill"}),
        ("explorer_batch_replace_colors", {"source_color": "currentColor", "replacement_color": "#1e88e5"}),
        ("explorer_batch_resize_icons", {"width": 32, "height": 32, "preserve_aspect_ratio": True,
                                          "alignment": "center", "fit": "current_editor_default"}),
        ("explorer_batch_apply_strokes", {"stroke_width": 1.5, "line_cap": "round", "line_join": "round",
                                           "color": "#333333"}),
    ]
    for name, options in batches:
        before = snapshot(icons)
        planned = plan(bridge, name, dict(options, paths=icons))
        check(planned.get("summary", {}).get("requested") == len(icons), "%s plans every icon" % name)
        check(snapshot(icons) == before, "%s: planning wrote nothing" % name)
        applied = apply_checked(bridge, scratch, name, planned, before)
        if name == "explorer_batch_replace_colors":
            check(applied.get("replacement_color") == "#1E88E5" and applied.get("source_color") == "currentColor",
                  "colours are reported as #RRGGBB: %s" % applied.get("replacement_color"))

    # A palette plan depends on the palette chosen when it was made.
    for name, colours in (("Blues", ["#0D47A1", "#1E88E5", "#90CAF9"]), ("Reds", ["#B71C1C", "#E57373"])):
        source = os.path.join(scratch, name + ".qvpal")
        with open(source, "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<QuorvelPalette>\n  <Name>%s</Name>\n' % name +
                    "".join("  <Swatch>\n    <Name>%s</Name>\n    <Color>%s</Color>\n  </Swatch>\n" % (c, c)
                            for c in colours) + "</QuorvelPalette>\n")
        bridge.ok("palette_import", {"path": source})
    bridge.ok("palette_setActive", {"palette": "Blues"})
    palette = {"palette_id": "current", "mapping_mode": "current_editor_default", "paths": icons[:20]}
    planned = plan(bridge, "explorer_batch_apply_palette", palette)
    rejection(bridge, "explorer_batch_apply_palette", dict(palette, mode="plan", dry_run=True), -32602,
              "invalid_arguments", "Invalid batch plan options.")
    planned = plan(bridge, "explorer_batch_apply_palette", palette)
    others = [entry["name"] for entry in bridge.ok("palette_list").get("palettes", []) if entry.get("name") != "Blues"]
    check(bool(others), "another palette to choose")
    if others:
        bridge.ok("palette_setActive", {"palette": others[0]})
        rejection(bridge, "explorer_batch_apply_palette", {"mode": "apply", "plan_id": planned["plan_id"]}, -32000,
                  "stale_plan", "Relevant batch settings changed after planning.")
        bridge.ok("palette_setActive", {"palette": "Blues"})
        rejection(bridge, "explorer_batch_apply_palette", {"mode": "apply", "plan_id": planned["plan_id"]}, -32000,
                  "stale_plan", "The batch plan is missing or stale.")
    before = snapshot(icons)
    planned = plan(bridge, "explorer_batch_apply_palette", dict(palette, paths=icons))
    apply_checked(bridge, scratch, "explorer_batch_apply_palette", planned, before)

    # A plan by paths survives a rescan but not a touched input.
    planned = plan(bridge, tool, {"paths": icons[:3], "round_path_coordinates": True, "decimal_precision": 1})
    listed = state(bridge)
    append_line(icons[5])
    wait_for_folder(bridge, folder, listed)
    touch_unseen(scratch, icons[1])
    reply = bridge.call(tool, {"mode": "apply", "plan_id": planned["plan_id"]})
    data = reply.get("result", {}).get("data", {})
    check(data.get("status") != "completed" and data.get("applied_summary", {}).get("committed_files") == 0,
          "a touched input stops the commit: %s" % json.dumps(reply)[:400])
    screenshot("explorer_tools_inplace")


def part_transform(bridge, scratch, icons):
    folder = os.path.dirname(icons[0])
    bridge.ok("explorer_open_folder", {"path": folder})
    wait_for_folder(bridge, folder)
    geometry = ("Invalid geometry options. Choose an action or fitMode; rotate_custom requires finite numeric "
                "angleDegrees (positive clockwise), forbidden for other actions. Use finite nonnegative margin only "
                "for fit, and outputMode originals or copies. Copies require nonempty outputFolder and a string "
                "suffix (empty is allowed); apply accepts only mode and plan_id.")
    paint = ("Invalid paint options. Outline has no paint controls. Auto Gradient accepts target fill/stroke/both, "
             "type linear/radial, integer angle 0..359, integer force 1..50 and boolean replacement policies. "
             "current_color (#RRGGBB) is required exactly when convert_current_color is true. Copies require "
             "nonempty outputFolder and a string suffix (empty is allowed); apply accepts only mode and plan_id.")
    refusals = [
        ("explorer_batch_rotate_flip", {"action": "rotate_custom"}, geometry),
        ("explorer_batch_rotate_flip", {"action": "rotate_left", "angleDegrees": 0}, geometry),
        ("explorer_batch_center_fit", {"fitMode": "center", "margin": 2}, geometry),
        ("explorer_batch_center_fit", {"outputMode": "copies", "outputFolder": "", "suffix": ""}, geometry),
        ("explorer_batch_center_fit", {"outputMode": "originals", "overwrite": False}, geometry),
        ("explorer_batch_auto_gradient", {"angle": 360}, paint),
        ("explorer_batch_auto_gradient", {"angle": 90.0}, paint),
        ("explorer_batch_outline_strokes", {"target": "fill"}, paint),
    ]
    for tool, options, message in refusals:
        # The options are judged before the selection.
        rejection(bridge, tool, dict(options, paths=[os.path.join(scratch, "nowhere.svg")]), -32602,
                  "invalid_arguments", message)

    # Copies: new files in a folder of their own, the sources untouched.
    sources = {path: sha256(path) for path in icons}
    out = os.path.join(scratch, "rotated")
    os.makedirs(out)
    tool = "explorer_batch_rotate_flip"
    planned = bridge.ok(tool, {"paths": icons, "action": "rotate_custom", "angleDegrees": 12.5,
                               "outputMode": "copies", "outputFolder": out, "suffix": "-turned"})
    check(planned.get("status") == "planned" and planned.get("outputMode") == "copies" and
          planned.get("source_count") == len(icons) and planned.get("can_apply") is True,
          "copies plan: %s" % json.dumps(planned)[:400])
    check(os.listdir(out) == [], "planning copies wrote nothing")
    # An originals plan of the same tool replaces the copies plan.
    originals = bridge.ok(tool, {"paths": icons[:2], "action": "flip_vertical"})
    check(originals.get("outputMode") == "originals", "the originals plan")
    rejection(bridge, tool, {"mode": "apply", "plan_id": planned.get("plan_id", "")}, -32000, "stale_plan",
              "The batch transform plan is missing or stale.")
    planned = bridge.ok(tool, {"paths": icons, "action": "rotate_custom", "angleDegrees": 12.5,
                               "outputMode": "copies", "outputFolder": out, "suffix": "-turned"})
    listed = state(bridge)
    applied = bridge.ok(tool, {"mode": "apply", "plan_id": planned.get("plan_id", "")})
    check(applied.get("status") == "completed" and applied.get("outputMode") == "copies" and
          "recovery_folder" in applied, "copies applied: %s" % json.dumps(applied)[:400])
    # The commit rescans the folder; a plan waits for that listing.
    wait_for_folder(bridge, folder, listed)
    written = sorted(os.listdir(out))
    check(len(written) == len(icons) and all(name.endswith("-turned.svg") for name in written),
          "one copy per icon: %d" % len(written))
    check(len(xmllint_accepts(os.path.join(out, name) for name in written)) == len(written), "the copies pass xmllint")
    check(renders(os.path.join(out, written[0]), scratch), "a copy renders")
    check({path: sha256(path) for path in icons} == sources, "the sources keep their SHA-256")

    # Originals: every icon centred, then fitted with a margin.
    for tool, options in (("explorer_batch_center_fit", {}), ("explorer_batch_center_fit", {"fitMode": "fit", "margin": 1}),
                          ("explorer_batch_outline_strokes", {})):
        before = snapshot(icons)
        planned = bridge.ok(tool, dict(options, paths=icons))
        check(planned.get("outputMode") == "originals" and planned.get("used_explorer_selection") is False,
              "%s plans the originals: %s" % (tool, json.dumps(planned)[:300]))
        check(snapshot(icons) == before, "%s: planning wrote nothing" % tool)
        listed = state(bridge)
        reply = bridge.call(tool, {"mode": "apply", "plan_id": planned.get("plan_id", "")})
        check(reply.get("result", {}).get("message") ==
              "Batch transform apply finished; inspect status and per-file diagnostics.", "%s applied" % tool)
        data = reply.get("result", {}).get("data", {})
        check(data.get("status") in ("completed", "completed_with_diagnostics") and data.get("outputMode") == "originals",
              "%s completes: %s" % (tool, json.dumps(data)[:300]))
        well_formed = xmllint_accepts(item["path"] for item in planned.get("items", []) if item["state"] == "changed")
        for item in planned.get("items", []):
            path = item["path"]
            with open(path, "rb") as f:
                now = f.read()
            if item["state"] == "changed":
                check(now != before[path] and path in well_formed, "%s rewrote %s" % (tool, path))
            else:
                check(now == before[path], "%s left %s as it was" % (tool, path))
        # The apply rescans what it rewrote; the next plan reads that listing.
        rewrote = any(item["state"] == "changed" for item in planned.get("items", []))
        wait_for_folder(bridge, folder, listed, watched=rewrote)

    # Auto gradient copies into a second folder.
    out = os.path.join(scratch, "gradients")
    os.makedirs(out)
    planned = bridge.ok("explorer_batch_auto_gradient", {"paths": icons[:40], "outputMode": "copies",
                                                         "outputFolder": out, "suffix": ""})
    check(planned.get("status") == "planned" and planned.get("angle") == 90 and planned.get("force") == 15,
          "the default gradient: %s" % json.dumps(planned)[:300])
    applied = bridge.ok("explorer_batch_auto_gradient", {"mode": "apply", "plan_id": planned.get("plan_id", "")})
    check(applied.get("status") in ("completed", "completed_with_diagnostics"), "gradient copies written")
    gradients = os.listdir(out)
    check(len(xmllint_accepts(os.path.join(out, name) for name in gradients)) == len(gradients),
          "gradient copies pass xmllint")
    screenshot("explorer_tools_transform")


def identify(path):
    done = subprocess.run(["identify", "-format", "%w %h\\n", path], capture_output=True, text=True)
    return done.stdout.split("\n")[0].strip() if done.returncode == 0 else ""


def icotool_sizes(path):
    done = subprocess.run(["icotool", "-l", path], capture_output=True, text=True)
    sizes = []
    for line in done.stdout.splitlines():
        fields = dict(part.split("=", 1) for part in line.split() if "=" in part)
        if "--width" in fields:
            sizes.append(int(fields["--width"]))
    return sorted(sizes)


def part_export(bridge, scratch, icons):
    folder = os.path.dirname(icons[0])
    bridge.ok("explorer_open_folder", {"path": folder})
    wait_for_folder(bridge, folder)
    sources = {path: sha256(path) for path in icons}
    tool = "explorer_batch_export_icons"
    out = os.path.join(scratch, "bitmaps")
    os.makedirs(out)
    base = {"paths": icons, "output_folder": out, "current_color": "#336699"}
    refusals = [
        ({"formats": ["png"], "png_sizes": [16, 16]}, "png_sizes must contain unique sizes."),
        ({"formats": ["png"], "png_sizes": [4096]}, "png_sizes contains an out-of-range or non-integer size."),
        ({"formats": ["png"], "png_sizes": [16.0]}, "png_sizes contains an out-of-range or non-integer size."),
        ({"formats": ["png"], "png_sizes": [16], "ico_sizes": [16]}, "ico_sizes is only valid for an enabled format."),
        ({"formats": ["png", "png"], "png_sizes": [16]}, "formats must contain png, ico, or both exactly once."),
        ({"formats": ["ico"], "ico_sizes": [257]}, "ico_sizes contains an out-of-range or non-integer size."),
        ({"formats": ["png"], "png_sizes": [16], "output_folder": "relative/out"},
         "output_folder must be an absolute path."),
        ({"formats": ["png"], "png_sizes": [16], "current_color": "#33669"}, "current_color must be #RRGGBB."),
    ]
    for options, message in refusals:
        rejection(bridge, tool, dict(base, mode="plan", **options), -32602, "invalid_arguments", message)
    rejection(bridge, tool, dict(base, formats=["png"], png_sizes=[16]), -32602, "invalid_arguments",
              "mode must be plan or apply.")
    rejection(bridge, tool, dict(base, mode="plan", formats=["png"], png_sizes=[16], paths=[icons[0], 5]), -32602,
              "invalid_arguments", "Source paths must be strings without NUL.")

    planned = bridge.ok(tool, dict(base, mode="plan", formats=["png", "ico"], png_sizes=[48, 16],
                                   ico_sizes=[16, 32, 48]))
    check(planned.get("status") == "planned" and planned.get("source_count") == len(icons) and
          planned.get("output_count") == 3 * len(icons) and planned.get("review_complete") is True,
          "bitmap plan: %s" % json.dumps(planned)[:400])
    check(os.listdir(out) == [], "planning bitmaps wrote nothing")
    applied = bridge.ok(tool, {"mode": "apply", "plan_id": planned.get("plan_id", "")})
    check(applied.get("status") == "completed" and applied.get("applied_summary", {}).get("committed_files") ==
          3 * len(icons), "bitmaps written: %s" % json.dumps(applied)[:400])
    pngs = sorted(os.path.join(out, n) for n in os.listdir(out) if n.endswith(".png"))
    icos = sorted(os.path.join(out, n) for n in os.listdir(out) if n.endswith(".ico"))
    check(len(pngs) == 2 * len(icons) and len(icos) == len(icons), "%d PNG and %d ICO" % (len(pngs), len(icos)))
    sizes = {}
    for artifact in applied.get("artifacts", []):
        sizes[artifact["path"]] = artifact["sizes"]
    for path in pngs[:20] + pngs[-20:]:
        check(subprocess.run(["pngcheck", "-q", path], capture_output=True).returncode == 0, "pngcheck " + path)
        side = sizes.get(path, [0])[0]
        check(identify(path) == "%d %d" % (side, side), "%s is %d px: %s" % (path, side, identify(path)))
    for path in icos[:20]:
        check(icotool_sizes(path) == [16, 32, 48], "%s holds 16, 32, 48: %s" % (path, icotool_sizes(path)))
    check({path: sha256(path) for path in icons} == sources, "the sources keep their SHA-256")

    # Versions: planned without mode, Hot before Dark whatever the order.
    versions = os.path.join(scratch, "versions")
    os.makedirs(versions)
    planned = bridge.ok("explorer_batch_make_icon_versions", {"paths": icons[:10], "output_folder": versions,
                                                              "versions": ["dark", "hot"]})
    formats = [artifact["format"] for artifact in planned.get("artifacts", [])[:2]]
    check(formats == ["svg_hot", "svg_dark"], "Hot first: %s" % formats)
    rejection(bridge, "explorer_batch_export_icons", {"mode": "apply", "plan_id": planned.get("plan_id", "")},
              -32000, "stale_plan", "The export plan is missing or stale.")
    listed = state(bridge)
    applied = bridge.ok("explorer_batch_make_icon_versions", {"mode": "apply", "plan_id": planned.get("plan_id", "")})
    check(applied.get("status") == "completed", "versions written: %s" % json.dumps(applied)[:300])
    wait_for_folder(bridge, folder, listed)
    written = sorted(os.listdir(versions))
    check(len(written) == 20 and len(xmllint_accepts(os.path.join(versions, n) for n in written)) == 20,
          "twenty well-formed versions: %s" % written[:4])

    # Badge overlays.
    tool = "explorer_batch_overlay_icons"
    badges = os.path.join(scratch, "badges")
    os.makedirs(badges)
    overlay = os.path.join(scratch, "badge.svg")
    with open(overlay, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                '<circle cx="12" cy="12" r="10" fill="#E53935"/></svg>\n')
    general = ("Add Badge Overlays requires output_folder and explicit overlays [{path,suffix?}]; numeric options "
               "must be finite and within their documented bounds.")
    rejection(bridge, tool, {"paths": icons[:4], "output_folder": badges, "overlays": [{"path": overlay}],
                             "size_percent": 0}, -32602, "invalid_arguments", general)
    rejection(bridge, tool, {"paths": icons[:4], "output_folder": badges, "overlays": [{"path": "badge.svg"}]},
              -32602, "invalid_arguments", "Overlay paths must be absolute paths.")
    planned = bridge.ok(tool, {"paths": icons[:4], "output_folder": badges, "overlays": [{"path": overlay}],
                               "clearance": 3})
    options = planned.get("options", {})
    check(options.get("clearance") == 0 and options.get("anchor") == "bottom_right" and
          options.get("size_percent") == 40, "the badge options: %s" % options)
    applied = bridge.ok(tool, {"mode": "apply", "plan_id": planned.get("plan_id", "")})
    check(applied.get("status") == "completed" and len(os.listdir(badges)) == 4,
          "overlay copies: %s" % json.dumps(applied)[:300])
    badged = [os.path.join(badges, n) for n in os.listdir(badges)]
    check(xmllint_accepts(badged) == set(badged) and rendering(badged) == set(badged),
          "the badged copies are well-formed and render")
    check({path: sha256(path) for path in icons} == sources, "the sources still keep their SHA-256")
    screenshot("explorer_tools_export")


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], timeout=30, check=False)


def part_selection(bridge, scratch, icons):
    """The Explorer's own selection as a batch source, with the filter hiding part of it."""
    folder = os.path.dirname(icons[0])
    bridge.ok("explorer_open_folder", {"path": folder})
    wait_for_folder(bridge, folder)
    # Real input: a click on the first icon's thumbnail, then Select All.
    listed = bridge.ok("explorer_list_entries", {"include_parent": False, "include_folders": False})
    check(len(listed.get("entries", [])) == len(icons), "every icon listed")
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Shapewright"], capture_output=True,
                            text=True).stdout.split()
    check(bool(window), "the editor's window is found")
    if window:
        xdotool("windowactivate", "--sync", window[0])
    xdotool("mousemove", "300", "270", "click", "1")
    check(wait_until(lambda: len(state(bridge).get("selected_svg_paths", [])) == 1, 30), "one icon selected by a click")
    xdotool("key", "--clearmodifiers", "ctrl+a")
    check(wait_until(lambda: len(state(bridge).get("selected_svg_paths", [])) == len(icons), 30),
          "Select All selects every icon: %d" % len(state(bridge).get("selected_svg_paths", [])))
    # The filter hides all but ten of them.
    xdotool("mousemove", "480", "165", "click", "1")
    xdotool("type", "--delay", "20", "icon-00")
    check(wait_until(lambda: state(bridge).get("item_counts", {}).get("hidden_selected_svg_files") == len(icons) - 10,
                     30), "the filter hides 190 selected icons: %s" % state(bridge).get("item_counts"))
    hidden = bridge.ok("explorer_list_entries", {"visible_only": False, "include_parent": False,
                                                 "include_folders": False})
    check(all(entry["selected"] for entry in hidden.get("entries", [])), "hidden entries stay selected")
    tool = "explorer_batch_optimize_svg_files"
    planned = bridge.ok(tool, {"use_explorer_selection": True})
    check(planned.get("status") == "planned" and planned.get("summary", {}).get("requested") == len(icons) and
          planned.get("hidden_selected") == len(icons) - 10, "the plan keeps the hidden icons: %s" %
          json.dumps({k: planned.get(k) for k in ("status", "summary", "hidden_selected")}))
    # A plan of the selection is tied to the Explorer's listing: a rebuilt
    # list (the filter cleared) makes it stale at commit.
    xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
    check(wait_until(lambda: state(bridge).get("item_counts", {}).get("hidden_selected_svg_files") == 0, 30),
          "the filter is cleared")
    reply = bridge.call(tool, {"mode": "apply", "plan_id": planned.get("plan_id", "")})
    data = reply.get("result", {}).get("data", {})
    check(data.get("status") == "stale_plan" or data.get("applied_summary", {}).get("committed_files") == 0,
          "a changed Explorer stops the commit: %s" % json.dumps(reply)[:300])
    screenshot("explorer_tools_selection")


def part_files(bridge, scratch, icons):
    folder = os.path.dirname(icons[0])
    bridge.ok("explorer_open_folder", {"path": folder})
    wait_for_folder(bridge, folder)

    # Sub-folders.
    for params in ({"name": "a", "extra": 1}, {}, {"name": ""}, []):
        rejection(bridge, "explorer_create_folder", params, -32602, "invalid_name",
                  "explorer_create_folder requires exactly one non-empty string name.")
    listed = state(bridge)
    made = bridge.ok("explorer_create_folder", {"name": "made"})
    created = os.path.join(folder, "made")
    check(made.get("created_path") == created and os.path.isdir(created) and made.get("selection_pending") is True,
          "the folder is made: %s" % made)
    listed = wait_for_folder(bridge, folder, listed, watched=True)
    rejection(bridge, "explorer_rename_folder", {"path": created}, -32602, "invalid_arguments",
              "explorer_rename_folder requires exactly one non-empty string path and new_name.")
    renamed = bridge.ok("explorer_rename_folder", {"path": created, "new_name": "kept"})
    kept = os.path.join(folder, "kept")
    check(renamed.get("renamed_path") == kept and renamed.get("previous_path") == created and os.path.isdir(kept),
          "renamed: %s" % renamed)
    wait_for_folder(bridge, folder, listed, watched=True)
    rejection(bridge, "explorer_delete_folder", {"path": kept, "force": True}, -32602, "invalid_path",
              "explorer_delete_folder requires exactly one non-empty string path.")
    with open(os.path.join(kept, "note.txt"), "w", encoding="utf-8") as f:
        f.write("x")
    wait_for_folder(bridge, folder)
    error = bridge.call("explorer_delete_folder", {"path": kept}).get("error", {})
    check(error.get("data", {}).get("category") == "folder_not_empty" and os.path.isdir(kept),
          "a folder holding a file stays: %s" % json.dumps(error)[:200])
    os.remove(os.path.join(kept, "note.txt"))
    listed = wait_for_folder(bridge, folder)
    deleted = bridge.ok("explorer_delete_folder", {"path": kept})
    check(deleted.get("deleted_path") == kept and not os.path.exists(kept), "the empty folder is gone: %s" % deleted)
    wait_for_folder(bridge, folder, listed, watched=True)

    # Duplicate, dry and real.
    rejection(bridge, "explorer_duplicate", {"paths": [icons[0]], "dry_run": "yes"}, -32602, "invalid_arguments",
              "Invalid duplicate arguments.")
    before = sorted(os.listdir(folder))
    dry = bridge.ok("explorer_duplicate", {"paths": [icons[0]], "dry_run": True})
    check(dry.get("status") == "planned" and sorted(os.listdir(folder)) == before, "a dry run writes nothing: %s" % dry)
    listed = state(bridge)
    copied = bridge.ok("explorer_duplicate", {"paths": [icons[0]]})
    copies = copied.get("paths", [])
    check(copied.get("status") == "completed" and len(copies) == 1 and os.path.isfile(copies[0]) and
          sha256(copies[0]) == sha256(icons[0]), "one copy beside its original: %s" % copied)
    # The copy is a write into the folder: its watch's rescan holds the
    # next commands off while it runs.
    wait_for_folder(bridge, folder, listed, watched=True)

    # Paste what the clipboard names.
    offer_uri_list("file://%s\r\n" % icons[1])
    rejection(bridge, "explorer_paste", {"conflict_policy": "overwrite"}, -32602, "invalid_arguments",
              "Invalid paste arguments.")
    target = os.path.join(scratch, "elsewhere")
    os.makedirs(target)
    pasted = bridge.ok("explorer_paste", {"destination": target})
    check(pasted.get("status") == "completed" and len(os.listdir(target)) == 1, "pasted elsewhere: %s" % pasted)
    planned = bridge.ok("explorer_paste", {"dry_run": True})
    check(planned.get("status") == "planned", "a planned paste: %s" % planned)
    # A paste that finds nothing to copy is a result that says so.
    offer_uri_list("file://%s\r\n" % os.path.join(scratch, "gone.svg"))
    failed = bridge.call("explorer_paste", {}).get("result", {})
    check(failed.get("message") == "Explorer paste did not complete." and
          failed.get("data", {}).get("status") == "failed" and
          failed.get("data", {}).get("diagnostics", [{}])[0].get("category") == "no_eligible_selection",
          "a failed paste says it did not complete: %s" % json.dumps(failed)[:300])

    # Group two icons into a new folder.
    rejection(bridge, "explorer_group_icons", {"folder_name": "g", "paths": [icons[2]], "colour": 1}, -32602,
              "invalid_arguments", "explorer_group_icons requires folder_name and exactly one SVG selection source.")
    grouped = bridge.ok("explorer_group_icons", {"folder_name": "grouped", "move": True, "paths": icons[2:4]})
    group = os.path.join(folder, "grouped")
    check(grouped.get("created_path") == group and grouped.get("mode") == "move" and
          sorted(os.listdir(group)) == sorted(os.path.basename(p) for p in icons[2:4]) and
          not os.path.exists(icons[2]), "two icons moved into the new folder: %s" % json.dumps(grouped)[:300])
    shown = wait_for_folder(bridge, group if grouped.get("navigation_succeeded") else folder)
    check(shown.get("active_folder") == grouped.get("current_folder"), "the Explorer shows the folder it names")
    screenshot("explorer_tools_grouped")

    # Copy the Explorer's selection.
    rejection(bridge, "explorer_copy", {"use_explorer_selection": False}, -32602, "invalid_selection",
              "explorer_copy requires use_explorer_selection: true.")


def message_boxes():
    """The editor's message boxes: windows of the program's title standing over another."""
    found = []
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quorvel Shapewright$"],
                         capture_output=True, text=True, timeout=30)
    for window in out.stdout.split():
        prop = subprocess.run(["xprop", "-id", window, "WM_TRANSIENT_FOR"], capture_output=True, text=True,
                              timeout=30)
        if "window id" in prop.stdout:
            found.append(window)
    return found


def part_killed_export(bridge, scratch, icons):
    """An export killed while it stages is put right by the next start, which says so."""
    global EDITOR
    folder = os.path.dirname(icons[0])
    bridge.ok("explorer_open_folder", {"path": folder})
    wait_for_folder(bridge, folder)
    sources = {path: sha256(path) for path in icons}
    out = os.path.join(scratch, "killed")
    os.makedirs(out)
    tool = "explorer_batch_export_icons"
    options = {"paths": icons, "output_folder": out, "formats": ["png"], "current_color": "#336699",
               "png_sizes": [512, 256, 128, 64, 48, 32, 16]}
    planned = bridge.ok(tool, dict(options, mode="plan"))
    check(planned.get("status") == "planned", "the big export is planned: %s" % json.dumps(planned)[:300])

    def staging():
        return [n for n in os.listdir(out) if n.startswith(".sw-export-")]

    def staged_files():
        try:
            return sum(len(os.listdir(os.path.join(out, n))) for n in staging())
        except OSError:
            return 0

    # The apply is sent and its reply never read: the editor dies first.
    bridge.next_id += 1
    bridge.client.request(tool, bridge.next_id, {"mode": "apply", "plan_id": planned.get("plan_id", "")})
    # Killed as soon as the staging folder holds rendered files, before the
    # first destination is committed.
    check(wait_until(lambda: staged_files() >= 3, 60), "the export stages its files")
    EDITOR.kill()
    EDITOR.wait()
    left = staging()
    check(len(left) == 1, "the killed export left its staging folder: %s" % left)

    for name in os.listdir(RUNTIME):
        os.remove(os.path.join(RUNTIME, name))
    EDITOR, record = start_editor(PROGRAM, RUNTIME)
    if not record:
        return
    again = Bridge(record["actualPort"])
    # The start finds the killed run by its record, wherever its outputs
    # went, puts it right and says so before anything else is done.
    check(wait_until(lambda: bool(message_boxes()), 30), "the start tells the recovery of the killed export")
    told = message_boxes()
    if told:
        screenshot("killed_export_told")
        subprocess.run(["xdotool", "windowactivate", "--sync", told[-1]], timeout=30, check=False)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], timeout=30, check=False)
        check(wait_until(lambda: not message_boxes(), 30), "the message closes")
    check(staging() == [], "no staging folder is left: %s" % staging())
    again.ok("explorer_open_folder", {"path": folder})
    wait_for_folder(again, folder)
    replanned = again.ok(tool, dict(options, mode="plan", png_sizes=[16]))
    codes = [d.get("code", "") for d in replanned.get("diagnostics", [])]
    check(not any(code.endswith("interrupted_export_recovered") for code in codes),
          "nothing is left for the next export to recover: %s" % json.dumps(replanned.get("diagnostics", []))[:600])
    check([n for n in os.listdir(out)] == [], "nothing of the killed run is left: %s" % os.listdir(out)[:5])
    wait_for_folder(again, folder)
    replanned = again.ok(tool, dict(options, mode="plan", png_sizes=[16]))
    applied = again.ok(tool, {"mode": "apply", "plan_id": replanned.get("plan_id", "")})
    check(applied.get("status") == "completed", "the next export completes: %s" % json.dumps(applied)[:300])
    check({path: sha256(path) for path in icons} == sources, "the sources keep their SHA-256")
    screenshot("killed_export_recovered")


def bytes_of(path_text):
    """The bytes a path in a reply names: an escaped one ("bytes:" and %XX
    for what is not UTF-8, and for '%') unescaped."""
    if not path_text.startswith("bytes:"):
        return path_text.encode()
    text = path_text[len("bytes:"):].encode()
    out = bytearray()
    at = 0
    while at < len(text):
        if text[at:at + 1] == b"%":
            out.append(int(text[at + 1:at + 3], 16))
            at += 3
        else:
            out += text[at:at + 1]
            at += 1
    return bytes(out)


def part_byte_names(bridge, scratch, icons):
    """A file whose name is not valid UTF-8 opens from the command line and lists in the Explorer."""
    global EDITOR
    folder = os.path.dirname(icons[0])
    name = b"bad\xff.svg"
    path = os.path.join(os.fsencode(folder), name)
    with open(path, "wb") as f:
        f.write(b'<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">'
                b'<rect x="3" y="5" width="7" height="9" fill="#123456"/></svg>\n')
    before = sha256(path)
    EDITOR.kill()
    EDITOR.wait()
    for entry in os.listdir(RUNTIME):
        os.remove(os.path.join(RUNTIME, entry))
    EDITOR, record = start_editor(PROGRAM, RUNTIME, [path])
    if not record:
        return
    again = Bridge(record["actualPort"])
    code = again.ok("code_get", {"format": "svg"}).get("code", "")
    check('width="7"' in code and "#123456" in code.lower(),
          "the editor opened the file named with a byte that is not UTF-8: %s" % code[:300])
    screenshot("byte_name_opened")
    again.ok("explorer_open_folder", {"path": folder})
    wait_for_folder(again, folder)
    check(sha256(path) == before, "the file keeps its bytes")

    # Beside it, a file named by the byte 0xff alone and one named by the
    # character U+FFFD (what that byte shows as): each gets a path of its
    # own, and each path opens its own file, also as an argument a tool
    # takes in a list.
    named = {b"\xff.svg": "#aa0000", "\ufffd.svg".encode(): "#00bb00"}
    for name, colour in named.items():
        with open(os.path.join(os.fsencode(folder), name), "wb") as f:
            f.write(('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">'
                     '<circle cx="12" cy="12" r="5" fill="%s"/></svg>\n' % colour).encode())
    grown = state(again)
    again.ok("explorer_open_folder", {"path": folder})
    wait_for_folder(again, folder, newer_than=grown)
    entries = again.ok("explorer_list_entries", {"include_parent": False, "include_folders": False})["entries"]
    listed = {}
    for entry in entries:
        for name in named:
            if entry["display_name"].endswith(".svg") and os.fsencode(folder) + b"/" + name == bytes_of(entry["path"]):
                listed[name] = entry
    check(len(listed) == 2 and listed[b"\xff.svg"]["path"] != listed["\ufffd.svg".encode()]["path"] and
          listed[b"\xff.svg"]["canonical_key"] != listed["\ufffd.svg".encode()]["canonical_key"],
          "the two names are listed apart: %s" % json.dumps(list(listed.values()))[:600])
    check(listed.get(b"\xff.svg", {}).get("path_escaped") is True and
          listed.get("\ufffd.svg".encode(), {}).get("path_escaped") is False,
          "only the name that is not UTF-8 is marked escaped")
    for name, colour in named.items():
        if name not in listed:
            continue
        again.ok("document_open", {"path": listed[name]["path"], "force": True})
        code = again.ok("code_get", {"format": "svg"}).get("code", "")
        check(colour in code.lower(), "%r opens by its own listed path: %s" % (name, code[:200]))
    screenshot("byte_names_listed")


def main():
    global EDITOR, PROGRAM, RUNTIME
    parts = {"state": part_state, "inplace": part_inplace, "transform": part_transform, "export": part_export,
             "selection": part_selection, "files": part_files, "killed-export": part_killed_export,
             "byte-names": part_byte_names}
    if len(sys.argv) != 4 or sys.argv[3] not in parts:
        print(__doc__)
        return 2
    if not os.environ.get("DISPLAY"):
        print("no display")
        return 77
    program, icon_source, part = sys.argv[1], sys.argv[2], sys.argv[3]
    if icon_source == "fetch":
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
        fetched = subprocess.run(["bash", os.path.join(root, "scripts", "fetch-icons.sh"), "lucide-static"],
                                 capture_output=True, text=True)
        icon_source = fetched.stdout.strip() if fetched.returncode == 0 else ""
    scratch = tempfile.mkdtemp(prefix="sw-explorer-")
    runtime = os.path.join(scratch, "bridge")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\n")
    folder = os.path.join(scratch, "icons")
    os.makedirs(folder)
    icons = make_icons(icon_source if os.path.isdir(icon_source) else "", folder, ICON_COUNT)
    PROGRAM, RUNTIME = program, runtime
    EDITOR, record = start_editor(program, runtime)
    try:
        if not record:
            return 1
        bridge = Bridge(record["actualPort"])
        parts[part](bridge, scratch, icons)
    finally:
        EDITOR.kill()
        EDITOR.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
