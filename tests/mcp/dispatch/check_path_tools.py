#!/usr/bin/env python3
"""Every bridge tool that takes or names a path, given names that a lossy
text form would merge: a name holding the stray byte 0xFF and one holding
the character U+1000FF (bytes F4 80 83 BF), side by side in one folder, and
paths holding NUL.

Usage: check_path_tools.py EDITOR, run under tests/gui-run.sh
--window-manager. Each road is judged by which file's bytes changed (a
digest of every file in the folder before and after) and by the path its
reply names, which must be the one form that names that file alone
("bytes:" and %XX for a name that is not UTF-8). Exit 0 on success, 1 on a
failed check, 77 when no display is there.
"""

import hashlib
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
from check_bridge import check, wait_until  # noqa: E402
from check_tools import prepare_scratch, refuse_to_start, run_checks  # noqa: E402

PLANE = "\U001000FF".encode("utf-8")
# Every name a road is tried with: (label, the name's bytes).
NAMES = [("stray byte", b"bad\xff"), ("plane character", b"bad" + PLANE),
         ("stray byte of the plane character", b"bad\xf4\x80\x83"), ("marker-like", b"bytes:x%41")]


def reply_form(path):
    """The text a reply names `path` (bytes) by: itself when it is UTF-8 and
    does not start with the marker, else escaped."""
    try:
        text = path.decode("utf-8")
        if not text.startswith("bytes:"):
            return text
    except UnicodeDecodeError:
        pass
    out = "bytes:"
    rest = path
    while rest:
        for length in (4, 3, 2, 1):
            piece = rest[:length]
            try:
                char = piece.decode("utf-8")
            except UnicodeDecodeError:
                continue
            if len(char) == 1 and char != "%":
                out += char
                rest = rest[length:]
                break
        else:
            out += "%%%02X" % rest[0]
            rest = rest[1:]
    return out


def icon(marker):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
            '<rect id="%s" x="2" y="2" width="20" height="20" fill="#336699"/></svg>\n' % marker).encode()


def digests(folder):
    found = {}
    for name in os.listdir(os.fsencode(folder)):
        path = os.path.join(os.fsencode(folder), name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                found[name] = hashlib.sha256(f.read()).hexdigest()
    return found


def changed(before, after):
    return sorted(name for name in set(before) | set(after) if before.get(name) != after.get(name))


def group_names(bridge, folder):
    """Open, save, export, place and list each name: only its own file is
    touched, and every reply names it alone."""
    base = os.fsencode(folder)
    files = {}
    for label, stem in NAMES:
        path = os.path.join(base, stem + b".svg")
        with open(path, "wb") as f:
            f.write(icon("m" + hashlib.sha1(stem).hexdigest()[:8]))
        files[label] = path
    bridge.ok("explorer_open_folder", {"path": folder})
    check(wait_until(lambda: bridge.ok("explorer_get_state").get("refresh", {}).get("state") == "completed", 60),
          "the folder's scan completes")
    listed = [entry.get("path") for entry in bridge.ok("explorer_list_entries").get("entries", [])]
    for label, path in files.items():
        check(listed.count(reply_form(path)) == 1, "%s: listed once as %r in %r" % (label, reply_form(path), listed))
    check(len(set(listed)) == len(listed), "no two entries share a path: %r" % listed)

    for label, path in files.items():
        form = reply_form(path)
        marker = "m" + hashlib.sha1(os.path.basename(path)[:-4]).hexdigest()[:8]
        # Opened by the listed text, and by the plain text where it is UTF-8.
        data = bridge.ok("document_open", {"path": form, "force": True})
        check(data.get("path") == form, "%s: document_open names %r, not %r" % (label, form, data.get("path")))
        svg = bridge.ok("document_getSvg").get("svg", "")
        check(marker in svg, "%s: the opened document is that file's (%s)" % (label, marker))

        before = digests(folder)
        bridge.ok("document_setSvg", {"svg": icon("saved").decode()})
        saved = bridge.ok("document_saveAs", {"path": form})
        after = digests(folder)
        check(changed(before, after) == [os.path.basename(path)],
              "%s: document_saveAs wrote its own file only: %r" % (label, changed(before, after)))
        check(saved.get("path") == form, "%s: document_saveAs names %r: %r" % (label, form, saved.get("path")))
        info = bridge.ok("document_getInfo")
        check(info.get("path") == form, "%s: document_getInfo names %r: %r" % (label, form, info.get("path")))

        # Another document goes to the file: an export never replaces the
        # file of the open document.
        bridge.ok("document_new", {"force": True})
        for suffix in (b".svg", b".xaml"):
            target = path[:-4] + suffix
            with open(target, "wb") as f:
                f.write(icon("old"))
            before = digests(folder)
            reply = bridge.call("export", {"format": "svg" if suffix == b".svg" else "xaml",
                                           "path": reply_form(target)})
            after = digests(folder)
            check(reply.get("result", {}).get("data", {}).get("path") == reply_form(target),
                  "%s: export names %r: %s" % (label, reply_form(target), json.dumps(reply)[:300]))
            check(changed(before, after) == [os.path.basename(target)],
                  "%s: export wrote its own file only: %r" % (label, changed(before, after)))
        with open(path, "wb") as f:
            f.write(icon(marker))

        png = os.path.join(base, os.path.basename(path)[:-4] + b".png")
        bitmap = bridge.ok("export_toBitmap", {"path": reply_form(png)})
        check(bitmap.get("path") == reply_form(png), "%s: export_toBitmap names %r: %r" % (
            label, reply_form(png), bitmap.get("path")))
        check(os.path.isfile(png), "%s: export_toBitmap wrote %r" % (label, png))

        placed = bridge.ok("document_placeFiles", {"paths": [form]})
        check(placed.get("paths") == [form], "%s: document_placeFiles names %r: %r" % (label, form, placed))

    # The in-place batches take the listed text of each name.
    bridge.ok("document_new", {"force": True})
    for label, path in files.items():
        reply = bridge.call("explorer_batch_optimize_svg_files", {"mode": "plan", "paths": [reply_form(path)]})
        error = reply.get("error")
        check(error is None or error.get("data", {}).get("category") not in ("invalid_path", "invalid_arguments"),
              "%s: the batch takes %r: %s" % (label, reply_form(path), json.dumps(reply)[:300]))

    # The transforming batches take their folder of copies in the escaped
    # form too: a folder whose name is not UTF-8.
    copies = os.path.join(base, b"out\xff")
    os.makedirs(copies)
    some = reply_form(files["plane character"])
    for tool, extra in (("explorer_batch_center_fit", {"fitMode": 0}),
                        ("explorer_batch_rotate_flip", {"action": 0}),
                        ("explorer_batch_outline_strokes", {}),
                        ("explorer_batch_auto_gradient", {})):
        args = {"mode": "plan", "paths": [some], "outputMode": "copies", "outputFolder": reply_form(copies),
                "suffix": "-copy"}
        args.update(extra)
        reply = bridge.call(tool, args)
        text = json.dumps(reply)
        check("Use an absolute path" not in text and "bytes:bytes:" not in text,
              "%s takes the folder %r: %s" % (tool, reply_form(copies), text[:400]))
        nul = dict(args)
        nul["outputFolder"] = folder + "/out\u0000x"
        error = bridge.call(tool, nul).get("error", {})
        check(error.get("code") == -32602, "%s refuses a folder holding NUL: %r" % (tool, error))


def group_nul(bridge, folder):
    """A path holding NUL is refused before anything is opened or written,
    whatever the tool; the file named by the bytes before the NUL is left."""
    os.makedirs(folder, exist_ok=True)
    base = os.path.join(folder, "a.svg")
    with open(base, "wb") as f:
        f.write(icon("nul"))
    bridge.ok("document_new", {"force": True, "name": "untouched"})
    cut = base + "\u0000.png"
    escaped = "bytes:" + base + "%00.png"
    cases = [
        ("document_open", {"path": cut}, "path contains NUL."),
        ("document_open", {"path": escaped}, "path contains NUL."),
        ("document_saveAs", {"path": cut}, "path contains NUL."),
        ("document_placeFiles", {"paths": [cut]}, "paths contains NUL."),
        ("document_placeFiles", {"paths": [base, escaped]}, "paths contains NUL."),
        ("export_toBitmap", {"path": cut}, "path contains NUL."),
        ("export", {"format": "svg", "path": cut}, "Output path contains NUL."),
        ("export", {"format": "svg", "path": escaped}, "Output path contains NUL."),
        ("icon_badge_add", {"path": cut}, "path contains NUL."),
        ("palette_import", {"path": cut}, "path contains NUL."),
        ("palette_export", {"path": cut}, "path contains NUL."),
        ("explorer_open_folder", {"path": folder + "\u0000x"}, "path contains NUL."),
    ]
    for method, params, message in cases:
        before = digests(folder)
        error = bridge.call(method, params).get("error", {})
        check(error.get("code") == -32602 and error.get("message") == message,
              "%s %r refused with -32602 %r: %r" % (method, params, message, error))
        check(changed(before, digests(folder)) == [], "%s with NUL changes no file" % method)
        name = bridge.ok("document_getInfo").get("name")
        check(name == "untouched", "%s with NUL leaves the document as it was: %r" % (method, name))


def group_long(bridge, folder):
    """A path far past the system's limit: refused without quoting it whole."""
    long_path = folder + "/" + "a" * 200000 + ".svg"
    cases = [("document_open", {"path": long_path}), ("document_saveAs", {"path": long_path}),
             ("document_placeFiles", {"paths": [long_path]}), ("export_toBitmap", {"path": long_path + ".png"}),
             ("export", {"format": "svg", "path": long_path}), ("explorer_open_folder", {"path": long_path})]
    for method, params in cases:
        reply = bridge.call(method, params)
        text = json.dumps(reply)
        check("error" in reply and len(text) < 4096 + 512, "%s of a 200,000-byte path refused briefly: %d bytes: %s" % (
            method, len(text), text[:200]))
    error = bridge.call("document_open", {"path": long_path}).get("error", {})
    check(error.get("message") == "File not found.", "document_open of it: File not found.: %r" % error)


def group_missing_folders(bridge, folder):
    """A writer of one named file whose folder is missing (or whose folder's
    parent is missing too) refuses and makes no folder; palette_export makes
    its folder, as its Part says."""
    os.makedirs(folder, exist_ok=True)
    bridge.ok("document_new", {"force": True})
    writers = [("export_toBitmap", {}, "x.png", "Output directory does not exist."),
               ("export", {"format": "ico", "sizes": [16]}, "x.ico", "Output directory does not exist."),
               ("document_saveAs", {}, "x.svg", None)]
    for kind, suffix in (("svg", "svg"), ("svg_minified", "svg"), ("xaml", "xaml"), ("vue_ts", "vue"),
                         ("wpf_geometry", "xaml"), ("vector_drawable", "xml"), ("swift_ui", "swift")):
        writers.append(("export", {"format": kind}, "x." + suffix, None))
    for missing in ("nx1", os.path.join("nx2", "deeper")):
        for method, params, name, message in writers:
            args = dict(params)
            args["path"] = os.path.join(folder, missing, name)
            reply = bridge.call(method, args)
            error = reply.get("error")
            check(error is not None, "%s into a missing folder %s is refused: %s" % (method, missing,
                                                                                  json.dumps(reply)[:300]))
            if message is not None and error is not None:
                check(error.get("message") == message, "%s says %r: %r" % (method, message, error.get("message")))
            check(os.listdir(folder) == [], "%s into %s makes nothing: %r" % (method, missing, os.listdir(folder)))
    source = os.path.join(os.path.dirname(folder), "Greens.qvpal")
    with open(source, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<QuorvelPalette>\n  <Name>Greens</Name>\n'
                "  <Swatch>\n    <Name>#2E7D32</Name>\n    <Color>#2E7D32</Color>\n  </Swatch>\n"
                "</QuorvelPalette>\n")
    bridge.ok("palette_import", {"path": source})
    bridge.ok("palette_setActive", {"palette": "Greens"})
    palette = os.path.join(folder, "palettes", "mine.qvpal")
    reply = bridge.call("palette_export", {"path": palette})
    check("error" not in reply, "palette_export into a missing folder: %s" % json.dumps(reply)[:300])
    check(os.path.isfile(palette), "palette_export made its folder and file")


def group_long_names(bridge, folder):
    """Names at and around the longest a folder holds, one-byte and two-byte
    characters: each is saved as and saved, leaves no temporary, and is the
    file the editor names."""
    os.makedirs(folder, exist_ok=True)
    for unit in ("a", "\u00e9"):
        for length in (1 + 4, 200, 234, 235, 250, 255):
            stem = ""
            while len((stem + unit).encode()) + 4 <= length:
                stem += unit
            while len(stem.encode()) + 4 < length:
                stem += "b"
            name = stem + ".svg"
            path = os.path.join(folder, name)
            bridge.ok("document_new", {"force": True})
            bridge.ok("document_setSvg", {"svg": icon("first").decode()})
            saved = bridge.call("document_saveAs", {"path": path})
            check("error" not in saved, "%d bytes: document_saveAs: %s" % (length, json.dumps(saved)[:300]))
            # Opened again and saved over, as the document it now is.
            opened = bridge.call("document_open", {"path": path, "force": True})
            check("error" not in opened, "%d bytes: document_open: %s" % (length, json.dumps(opened)[:300]))
            again = bridge.call("document_save", {})
            check("error" not in again, "%d bytes: document_save: %s" % (length, json.dumps(again)[:300]))
            bridge.ok("document_setSvg", {"svg": icon("second").decode()})
            over = bridge.call("document_saveAs", {"path": path})
            check("error" not in over, "%d bytes: document_saveAs over it: %s" % (length, json.dumps(over)[:300]))
            with open(path, "rb") as f:
                check(b"second" in f.read(), "%d bytes: the file holds the second save" % length)
            left = [n for n in os.listdir(folder) if ".sw-save-" in n]
            check(left == [], "%d bytes: no temporary left: %r" % (length, left))
            # Closed first: the open document's file removed under it
            # would be asked about.
            bridge.ok("document_new", {"force": True})
            os.remove(path)


def main():
    refused = refuse_to_start(1, __doc__)
    if refused is not None:
        return refused
    scratch, runtime, _settings = prepare_scratch("sw-paths-", True)
    folder = os.path.join(scratch, "icons")
    os.makedirs(folder)

    def body(bridge, _editor):
        group_names(bridge, folder)
        group_nul(bridge, os.path.join(scratch, "nul"))
        group_long(bridge, os.path.join(scratch, "long"))
        group_missing_folders(bridge, os.path.join(scratch, "writers"))
        group_long_names(bridge, os.path.join(scratch, "names"))

    return run_checks(sys.argv[1], scratch, runtime, body)


if __name__ == "__main__":
    sys.exit(main())
