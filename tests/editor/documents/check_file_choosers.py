#!/usr/bin/env python3
"""The file choosers of Save As and Export to Bitmap answer their keys, through
real keys under a window manager:

- Save As (Shift+Ctrl+S), a new name typed, Return: the chooser closes, the
  file holds the icon, the title names it and Alt+F opens the File menu;
- Save As onto a file that exists: the chooser asks before it replaces it;
  Escape keeps the file and the chooser, a second Escape the window's
  title; Save As again onto it with the question answered Replace writes it;
- Export to Bitmap (Ctrl+F3), a size typed, Return, a name typed, Return:
  the picture is written at that size and Alt+F opens the File menu.

Each key waits until the window it is meant for holds the keyboard. Run under
tests/gui-run.sh --window-manager; only the standard library, xdotool and
xprop.

Usage: check_file_choosers.py EDITOR. Exit 0 on success, 1 on a failed check,
77 without a display.
"""

import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor_checks import FAILURES, check, editor_program, editor_settings, shot, verdict, wait_until  # noqa: E402

ICON = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
        '<rect x="2" y="2" width="8" height="8" fill="#1e90ff"/>'
        '<circle cx="16" cy="16" r="5" fill="#ff8c00"/></svg>\n')


def run(*argv):
    return subprocess.run(list(argv), capture_output=True, text=True, timeout=30).stdout.strip()


def key(*names):
    for name in names:
        run("xdotool", "key", "--clearmodifiers", name)


def type_text(text):
    run("xdotool", "type", "--delay", "10", text)


def active():
    return run("xdotool", "getactivewindow")


def name_of(window):
    return run("xdotool", "getwindowname", window) if window else ""


def popup_menus():
    """The mapped popup menus on the display."""
    menus = set()
    for window in run("xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", "").split():
        if "_NET_WM_WINDOW_TYPE_POPUP_MENU" in run("xprop", "-id", window, "_NET_WM_WINDOW_TYPE"):
            menus.add(window)
    return menus


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


def png_size(path):
    data = read(path)
    if len(data) < 24 or data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", data[16:24])


class Editor:
    def __init__(self, program, env, icon):
        self.process = subprocess.Popen([program, icon], env=env, cwd=os.path.dirname(icon))
        self.window = None

        def shown():
            found = run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), "--name",
                        "Shapewright").split()
            self.window = found[0] if found else None
            return self.window is not None and os.path.basename(icon) in name_of(self.window)

        check(wait_until(shown, 40), "the main window shows the icon")
        run("xdotool", "windowactivate", "--sync", self.window)
        check(wait_until(lambda: active() == self.window, 20), "the main window holds the keyboard")

    def dialog(self, what, other_than=()):
        """Waits until a window other than the main one (and `other_than`)
        holds the keyboard; its id, or None."""
        found = []

        def shown():
            window = active()
            if window and window != self.window and window not in other_than:
                found[:] = [window]
                return True
            return False

        if not check(wait_until(shown, 20), "%s shows and holds the keyboard" % what):
            shot("file_choosers_" + what.replace(" ", "_"))
            return None
        return found[0]

    def back(self, what):
        return check(wait_until(lambda: active() == self.window, 20),
                     "after %s the main window holds the keyboard" % what)

    def menu_answers(self, what):
        """Alt+F opens the File menu (closed again with Escape)."""
        before = popup_menus()
        key("alt+f")
        opened = check(wait_until(lambda: bool(popup_menus() - before), 20),
                       "after %s Alt+F opens the File menu" % what)
        key("Escape")
        check(wait_until(lambda: not (popup_menus() - before), 20), "the File menu closes")
        return opened

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def save_as(editor, path, what, before_return=None):
    """Shift+Ctrl+S, the path typed into the chooser's name, Return; the
    chooser's window. `before_return` runs between the typing and the key."""
    key("shift+ctrl+s")
    chooser = editor.dialog("the Save As chooser (%s)" % what)
    if chooser is None:
        return None
    key("ctrl+a")
    type_text(path)
    if before_return:
        before_return()
    key("Return")
    return chooser


def main():
    program = editor_program(__doc__)
    folder = tempfile.TemporaryDirectory(prefix="sw-choosers-")
    env = editor_settings(folder.name, {"UpdateAutoApplication": 0}, bridge=False)
    icon = os.path.join(folder.name, "icon.svg")
    with open(icon, "w", encoding="ascii") as f:
        f.write(ICON)
    editor = Editor(program, env, icon)
    try:
        if not FAILURES:
            # A new name: written, named in the title, the menus answer.
            first = os.path.join(folder.name, "first copy.svg")
            if save_as(editor, first, "a new name"):
                check(wait_until(lambda: b"<circle" in read(first), 20), "Save As writes the new file")
                check(wait_until(lambda: "first copy.svg" in name_of(editor.window), 20),
                      "the title names the new file: %r" % name_of(editor.window))
                if editor.back("Save As"):
                    editor.menu_answers("Save As")

            # A name that exists: the toolkit's question, and nothing
            # written until it is answered Replace. The file is made once its
            # name is typed (the chooser checks at the Return), so that the
            # chooser's completion of a name it lists takes no key.
            taken = os.path.join(folder.name, "taken.svg")
            kept = b"<svg xmlns='http://www.w3.org/2000/svg'/>\n"

            def make_taken():
                with open(taken, "wb") as f:
                    f.write(kept)

            chooser = save_as(editor, taken, "a name that exists", make_taken)
            if chooser:
                question = editor.dialog("the question before a file is replaced", (chooser,))
                if question:
                    shot("file_choosers_replace_question")
                    check(read(taken) == kept, "nothing is written while the question is open")
                    key("Escape")
                    check(wait_until(lambda: active() == chooser, 20),
                          "Escape on the question goes back to the chooser")
                    key("Escape")
                    editor.back("the chooser's Escape")
                    check(read(taken) == kept, "the file that exists is kept")
                    check("first copy.svg" in name_of(editor.window),
                          "the title still names the last file: %r" % name_of(editor.window))
            os.remove(taken)
            chooser = save_as(editor, taken, "a name that exists, replaced", make_taken)
            if chooser:
                question = editor.dialog("the question before a file is replaced", (chooser,))
                if question:
                    # The question's own Replace button, from the keyboard.
                    key("alt+r")
                    check(wait_until(lambda: b"<circle" in read(taken), 20), "Replace writes the file")
                    check(wait_until(lambda: "taken.svg" in name_of(editor.window), 20),
                          "the title names the replaced file: %r" % name_of(editor.window))
                    if editor.back("Replace"):
                        editor.menu_answers("Replace")

            # Export to Bitmap: the size, then the chooser.
            picture = os.path.join(folder.name, "picture.png")
            key("ctrl+F3")
            sizes = editor.dialog("Export to Bitmap")
            if sizes:
                key("ctrl+a")
                type_text("64")
                key("Return")
                chooser = editor.dialog("the Export to Bitmap chooser", (sizes,))
                if chooser:
                    key("ctrl+a")
                    type_text(picture)
                    key("Return")
                    check(wait_until(lambda: png_size(picture) is not None, 30), "Export to Bitmap writes the file")
                    check(png_size(picture) == (64, 64), "the picture is 64 by 64: %s" % (png_size(picture),))
                    if editor.back("Export to Bitmap"):
                        editor.menu_answers("Export to Bitmap")
    finally:
        editor.close()
        folder.cleanup()
    return verdict("file choosers: all checks passed")


if __name__ == "__main__":
    sys.exit(main())
