#!/usr/bin/env python3
"""Files with names another program may leave, through the Explorer's copy and paste, duplicate, drag-move and
Group in Folder in the real editor, driven with real keys and mouse.

Usage: check_editor_names.py EDITOR NAME, run under tests/gui-run.sh --window-manager. NAME is one of linefeed
("new\\nline.svg", which the clipboard carries as new%0Aline.svg), longest (255 bytes), dash ("-dash.svg") or
bytes (not UTF-8). Each operation must take the file by its bytes, or refuse it in a message before anything is
written (screenshot saved): never skip it without a word, nor leave anything half done.
Exit 0 on success, 1 on a failed check, 77 without a display.
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from check_editor_kills import (Editor, check, dialog_keys, listing, make_icons, messages_shown, screenshot,  # noqa
                                sha256, temporary_names, wait_until, xdotool, FAILURES, TILE_FOLDER, TILE_ICON)

NAMES = {
    "linefeed": (b"new\nline.svg", {"duplicate", "paste", "drag", "group"}),
    "longest": (b"a" * 251 + b".svg", {"duplicate"}),
    "dash": (b"-dash.svg", set()),
    "bytes": (b"bad\xff.svg", set()),
}


def op_duplicate(editor, folder):
    xdotool("key", "--clearmodifiers", "ctrl+d")


def op_paste(editor, folder):
    xdotool("key", "--clearmodifiers", "ctrl+c")
    editor.open_folder(os.path.join(folder, "into"))
    editor.activate()
    xdotool("mousemove", "700", "700", "click", "1")
    xdotool("key", "--clearmodifiers", "ctrl+v")


def op_drag(editor, folder):
    # Away from the click that selected, so that the two make no double
    # click, but on the same tile.
    x, y = TILE_ICON[0] + 40, TILE_ICON[1] + 30
    fx, fy = TILE_FOLDER
    xdotool("mousemove", str(x), str(y), "mousedown", "1")
    for i in range(1, 21):
        xdotool("mousemove", str(x + (fx - x) * i // 20), str(y + (fy - y) * i // 20))
        editor.bridge.call("explorer_get_state")
    for i in range(6):
        xdotool("mousemove", str(fx + i % 2), str(fy))
        editor.bridge.call("explorer_get_state")
    xdotool("mouseup", "1")


def op_group(editor, folder):
    xdotool("mousemove", str(TILE_ICON[0]), str(TILE_ICON[1]), "click", "3")
    # From below: Select All, Delete, Rename, Batch Processing, Create SVG
    # Sprite (off for one icon), Group in Folder; moves checked.
    for _ in range(5):
        xdotool("key", "Up")
    xdotool("key", "Return")
    dialog_keys("Group in Folder", "ctrl+a", "type:grouped", "Tab", "space", "shift+Tab", "Return")


# What each leaves when it takes the file: (folder, name) -> the file's bytes.
def taken(operation, name):
    copy = name[:-4] + b"-copy.svg"
    return {"duplicate": {b"": {name, copy}, b"into": set()},
            "paste": {b"": {name}, b"into": {name}},
            "drag": {b"": set(), b"into": {name}},
            "group": {b"": set(), b"into": set(), b"grouped": {name}}}[operation]


OPERATIONS = [("duplicate", op_duplicate), ("paste", op_paste), ("drag", op_drag), ("group", op_group)]


def names_in(path):
    return {n for n in os.listdir(path) if not os.path.isdir(os.path.join(path, n))}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in NAMES:
        print(__doc__)
        return 2
    if not os.environ.get("DISPLAY"):
        print("no display")
        return 77
    program, which = sys.argv[1], sys.argv[2]
    name, refused = NAMES[which]
    scratch = tempfile.mkdtemp(prefix="sw-names-")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\n")
    runtime = os.path.join(scratch, "bridge")
    try:
        for operation, run in OPERATIONS:
            label = "%s of %r" % (operation, name)
            folder = os.path.join(scratch, operation)
            os.makedirs(os.path.join(folder, "into"))
            digest = make_icons(folder, 1)["icon-0000.svg"]
            os.rename(os.path.join(folder, "icon-0000.svg"), os.path.join(os.fsencode(folder), name))
            editor = Editor(program, runtime, (), ("--explorer-startup-folder", folder))
            if not editor.bridge:
                editor.kill()
                continue
            try:
                editor.open_folder(folder)
                editor.activate()
                xdotool("mousemove", str(TILE_ICON[0]), str(TILE_ICON[1]), "click", "1")
                check(wait_until(lambda: len(editor.state().get("selected_svg_paths", [])) == 1, 30),
                      "%s: the icon is selected" % label)
                run(editor, folder)
                byte_folder = os.fsencode(folder)
                if operation in refused:
                    check(wait_until(lambda: bool(messages_shown()), 30), "%s: the refusal is told" % label)
                    screenshot("editor_names_%s_%s_refused" % (which, operation))
                    check(names_in(byte_folder) == {name} and not os.listdir(os.path.join(folder, "into")),
                          "%s: nothing was written" % label)
                else:
                    want = taken(operation, name)

                    def placed():
                        return all(names_in(os.path.join(byte_folder, where)) == files if
                                   os.path.isdir(os.path.join(byte_folder, where)) else not files
                                   for where, files in want.items())
                    check(wait_until(placed, 30), "%s: the file is taken by its bytes: %s" % (label, {
                        w: sorted(names_in(os.path.join(byte_folder, w))) for w in want
                        if os.path.isdir(os.path.join(byte_folder, w))}))
                    for where, files in want.items():
                        for file in files:
                            path = os.path.join(byte_folder, where, file)
                            check(os.path.exists(path) and sha256(path) == digest,
                                  "%s: %r keeps the bytes" % (label, path))
                    check(not messages_shown(), "%s: no message" % label)
                    screenshot("editor_names_%s_%s_taken" % (which, operation))
                check(temporary_names(folder) == [], "%s: no temporary name is left" % label)
            finally:
                editor.kill()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
