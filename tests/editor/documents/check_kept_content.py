#!/usr/bin/env python3
"""What a person drew reaches the disk as they drew it, through real keys
under a window manager:

- an icon with text opened, its circle nudged with the Right arrow and saved
  with Ctrl+S keeps its rect and text as they were;
- an icon of values the editor does not edit (text runs and blanks, comments
  in text and title, a coordinate list, a percentage dash array, auto, a
  zero-length subpath, paint-order, both hrefs) opened, one rect nudged and
  back, saved with Ctrl+S twice keeps them, the second time byte for byte;
- with Options/DecimalPrecision=-1 ("no rounding"), Ctrl+A, Right and Ctrl+S
  on a plain icon, and on one icon of a sprite, move every coordinate by the
  nudge and by nothing else (within 1e-5), and the sprite's other icons stay
  as they were.

The selection of the circle and of the sprite's icon goes through the
editor's bridge; the edits and the saves are keys. Run under
tests/gui-run.sh --window-manager; only the standard library and xdotool.

Usage: check_kept_content.py EDITOR. Exit 0 on success, 1 on a failed check,
77 without a display.
"""

import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor_checks import (big_plain_icon, call, call_quietly, check, editor_program, editor_settings,  # noqa: E402
                           free_port, shot, verdict, wait_until)

NUDGE = 0.1

TEXT_ICON = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
             '<rect id="r" x="2" y="2" width="6" height="6" fill="#1e90ff"/>'
             '<circle id="c" cx="16" cy="8" r="4" fill="#ff8c00"/>'
             '<text x="2" y="23" font-size="4" fill="#00aa00">Hi</text></svg>')

# Absolute and relative commands with fractional numbers, lines and curves.
PLAIN_ICON = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
              '<path id="p" d="M3.125 4.37L10.5 4.37l2.25 3.3C14.1 9.81 15.27 12.03 17.333 12.5L20.06 '
              '19.91L3.125 19.91Z" fill="none" stroke="#000" stroke-width="1.5"/></svg>')

SPRITE = ('<svg xmlns="http://www.w3.org/2000/svg">'
          '<symbol id="ambulance" viewBox="0 0 24 24"><path d="M10.1 10.2L14.15 10.2L14.15 13.333C14.15 14.01 '
          '13.47 14.68 12.79 14.68L10.1 14.68Z" fill="none" stroke="#000" stroke-width="2"/></symbol>'
          '<symbol id="anchor" viewBox="0 0 24 24"><path d="M12.5 2.25L12.5 21.75M5.125 12L18.875 12" '
          'stroke="#000" stroke-width="2"/><text x="2" y="23" font-size="4">Hi</text></symbol>'
          '<symbol id="apple" viewBox="0 0 24 24"><path d="M6.6 8.8C8.8 6.6 15.2 6.6 17.4 8.8L12 20.2Z"/>'
          '</symbol></svg>')


# What the editor does not edit, each kind once.
MIXED_ICON = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="24" '
              'height="24" viewBox="0 0 24 24"><rect x="1" y="1" width="4" height="4"/>'
              '<text x="2" y="23" font-size="4" fill="#00aa00">Hi</text>'
              '<image x="6" y="1" width="4" height="4" xlink:href="data:image/png;base64,AAAA"/>'
              '<foreignObject x="1" y="8" width="8" height="8"><div xmlns="http://www.w3.org/1999/xhtml">note</div>'
              '</foreignObject><switch><circle systemLanguage="de" cx="12" cy="12" r="2"/>'
              '<circle cx="12" cy="12" r="3"/></switch><sparkle points="5"/></svg>')
BRIDGE_ICON = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="24" '
               'height="24" viewBox="0 0 24 24"><rect x="1" y="1" width="4" height="4"/>'
               '<text x="2" y="23" font-size="4" fill="#00aa00">Hi</text>'
               '<image x="6" y="1" width="4" height="4" xlink:href="data:image/png;base64,AAAA"/></svg>')
BRIDGE_PARTS = ('>Hi</text>', '<image ')

# What an open and a save must write as it was: runs of text and the blanks
# between them, comments that stay out of the text and the title, values the
# open does not read (a coordinate list, a percentage dash array, auto), a
# zero-length subpath a cap draws, paint-order and the plain href.
KEPT_ICON = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="24" '
             'height="24" viewBox="0 0 24 24"><title>Save<!-- hidden note --></title>'
             '<rect id="k" x="1" y="1" width="3" height="3" fill="#1e90ff"/>'
             '<text x="1" y="8" font-size="4">Hello<!-- hidden note --> world</text>'
             '<text x="1 5 9" y="13" font-size="4">A<tspan fill="#d02020">BCD</tspan>E</text>'
             '<text x="1" y="18" font-size="4"><tspan>A</tspan> <tspan>B</tspan></text>'
             '<rect x="14" y="1" width="8" height="8" fill="#00ff00" stroke="#d02020" stroke-width="3" '
             'paint-order="stroke"/><path d="M14 12H22" stroke="#000" stroke-dasharray="10% 5%"/>'
             '<path d="M18 18 z" stroke="#000" stroke-width="4" stroke-linecap="square"/>'
             '<ellipse cx="6" cy="21" rx="3" ry="auto"/>'
             '<defs><linearGradient id="a"><stop stop-color="#0f0"/></linearGradient>'
             '<linearGradient id="b"><stop stop-color="#f00"/></linearGradient>'
             '<linearGradient id="g" xlink:href="#b" href="#a"/></defs>'
             '<rect x="10" y="20" width="4" height="4" fill="url(#g)"/></svg>')
KEPT_PARTS = ('x="1 5 9"', 'stroke-dasharray="10% 5%"', 'd="M18 18 z"', 'paint-order="stroke"', 'href="#a"')


def text_runs(svg):
    """The character data of each text element and the title, as an XML
    reader reads them (comments are not character data)."""
    import xml.etree.ElementTree as ElementTree
    try:
        root = ElementTree.fromstring(svg)
    except ElementTree.ParseError:
        return None
    name = "{http://www.w3.org/2000/svg}"
    return ([''.join(t.itertext()) for t in root.iter(name + "text")],
            [''.join(t.itertext()) for t in root.iter(name + "title")])
MIXED_PARTS = ('>Hi</text>', 'data:image/png;base64,AAAA', '<div xmlns="http://www.w3.org/1999/xhtml">note</div>',
               'systemLanguage="de"', '<sparkle points="5"/>')


def result(port, method, params=None):
    answer = call(port, method, params)
    check("result" in answer, "%s answers: %s" % (method, json.dumps(answer)[:400]))
    return answer.get("result", {}).get("data", {})


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return ""


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write_to(folder, name, text):
    path = os.path.join(folder, name)
    write(path, text)
    return path


NUMBER = re.compile(r"[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?")
COMMAND = re.compile(r"[MmLlHhVvCcSsQqTtAaZz]|" + NUMBER.pattern)
ARITY = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "S": 4, "Q": 4, "T": 2, "A": 7, "Z": 0}


def absolute_points(data):
    """Every point of the path data in absolute coordinates (control points
    included), lines given by H and V made whole points: two writings of
    the same geometry give the same list."""
    tokens = COMMAND.findall(data)
    points = []
    x = y = 0.0
    start = (0.0, 0.0)
    command = None
    i = 0
    while i < len(tokens):
        if tokens[i].isalpha():
            command = tokens[i]
            i += 1
            if command in "Zz":
                x, y = start
                points.append(("Z", start))
                continue
        upper = command.upper()
        relative = command != upper
        args = [float(t) for t in tokens[i:i + ARITY[upper]]]
        i += ARITY[upper]
        if upper == "H":
            x = args[0] + (x if relative else 0)
            points.append(("L", (x, y)))
            continue
        if upper == "V":
            y = args[0] + (y if relative else 0)
            points.append(("L", (x, y)))
            continue
        if upper == "A":
            args = args[:5] + [args[5] + (x if relative else 0), args[6] + (y if relative else 0)]
            x, y = args[5], args[6]
            points.append(("A", tuple(args)))
            continue
        pairs = [(args[k] + (x if relative else 0), args[k + 1] + (y if relative else 0))
                 for k in range(0, len(args), 2)]
        x, y = pairs[-1]
        if upper == "M":
            start = (x, y)
            # Further pairs after a move are lines.
            command = "l" if relative else "L"
        points.append((upper, tuple(pairs)))
    return points


def moved_by(before, after, dx):
    """Whether `after` is `before` moved right by dx, point for point."""
    if len(before) != len(after):
        return False
    for (kind_a, a), (kind_b, b) in zip(before, after):
        if kind_a != kind_b:
            return False
        if kind_a == "Z":
            continue
        flat_a = [v for pair in (a if isinstance(a[0], tuple) else (a,)) for v in pair]
        flat_b = [v for pair in (b if isinstance(b[0], tuple) else (b,)) for v in pair]
        if len(flat_a) != len(flat_b):
            return False
        for k, (va, vb) in enumerate(zip(flat_a, flat_b)):
            if abs(va + (dx if k % 2 == 0 else 0) - vb) > 1e-5:
                return False
    return True


def path_data(text, within=None):
    if within:
        match = re.search(r'<symbol[^>]*id="%s"[^>]*>(.*?)</symbol>' % re.escape(within), text, re.S)
        text = match.group(1) if match else ""
    match = re.search(r'<path[^>]*\sd="([^"]*)"', text)
    return match.group(1) if match else ""


class Editor:
    def __init__(self, program, env, first_file):
        self.port = free_port()
        self.process = subprocess.Popen([program, first_file], env=dict(env, SHAPEWRIGHT_MCP_PORT=str(self.port)))
        check(wait_until(lambda: "result" in call_quietly(self.port, "app_ping"), 40), "the editor's bridge answers")
        self.window = None

        def shown():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), "--name",
                                    "Shapewright"], capture_output=True, text=True, timeout=30).stdout.split()
            self.window = found[0] if found else None
            return self.window is not None

        wait_until(shown, 30)
        check(self.window is not None, "the main window shows")

    def keys(self, *names):
        subprocess.run(["xdotool", "windowactivate", "--sync", self.window], timeout=30, check=False)
        for name in names:
            subprocess.run(["xdotool", "key", "--clearmodifiers", name], timeout=30)

    def shot(self, name):
        shot(name)

    def svg(self):
        return call_quietly(self.port, "document_getSvg").get("result", {}).get("data", {}).get("svg", "")

    def modified(self):
        return call_quietly(self.port, "document_getInfo").get("result", {}).get("data", {}).get("dirty")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def ordinal_of(editor, element_id):
    return result(editor.port, "dom_findById", {"id": element_id}).get("ordinal")


def main():
    program = editor_program(__doc__)
    folder = tempfile.TemporaryDirectory(prefix="sw-kept-")
    env = editor_settings(folder.name, {"DecimalPrecision": -1})
    text_file = os.path.join(folder.name, "text.svg")
    plain_file = os.path.join(folder.name, "plain.svg")
    sprite_file = os.path.join(folder.name, "sprite.svg")
    write(text_file, TEXT_ICON)
    write(plain_file, PLAIN_ICON)
    write(sprite_file, SPRITE)
    editor = Editor(program, env, text_file)
    try:
        # The text icon: the circle nudged, the rest as it was.
        check(wait_until(lambda: ">Hi</text>" in editor.svg(), 30),
              "the opened icon holds its text: " + editor.svg()[:600])
        result(editor.port, "selection_set", {"ordinals": [ordinal_of(editor, "c")]})
        editor.keys("Right")
        check(wait_until(lambda: 'cx="16.1"' in editor.svg(), 20), "Right nudges the circle: " + editor.svg()[:600])
        editor.shot("text-icon-nudged")
        editor.keys("ctrl+s")
        check(wait_until(lambda: 'cx="16.1"' in read(text_file), 20), "Ctrl+S saves: " + read(text_file))
        saved = read(text_file)
        for kept in ('<text fill="#00aa00" font-size="4" x="2" y="23">Hi</text>',
                     'x="2" y="2" width="6" height="6"', 'fill="#1e90ff"'):
            check(kept in saved, "the saved icon keeps %s:\n%s" % (kept, saved))

        # An icon of values the editor does not edit, opened, one rect
        # nudged and back by keys, saved by Ctrl+S, twice.
        kept_file = write_to(folder.name, "kept.svg", KEPT_ICON)
        result(editor.port, "document_open", {"path": kept_file, "force": True})
        check(wait_until(lambda: 'id="k"' in editor.svg(), 30), "the kept icon opens: " + editor.svg()[:600])
        check(editor.modified() is False, "the open changes nothing")
        for round_number in (1, 2):
            before = read(kept_file)
            result(editor.port, "selection_set", {"ordinals": [ordinal_of(editor, "k")]})
            editor.keys("Right", "Left")
            check(wait_until(lambda: editor.modified() is True, 20), "the nudge and back is an edit")
            editor.keys("ctrl+s")
            check(wait_until(lambda: editor.modified() is False, 20), "Ctrl+S saves the kept icon")
            saved = read(kept_file)
            check(text_runs(saved) == (["Hello world", "ABCDE", "A B"], ["Save"]),
                  "round %d keeps the text and the title, comments out:\n%s" % (round_number, saved))
            for part in KEPT_PARTS:
                check(part in saved, "round %d keeps %s:\n%s" % (round_number, part, saved))
            check('ry="0"' not in saved and 'href="#b"' not in saved, "round %d draws as the source:\n%s"
                  % (round_number, saved))
            if round_number == 2:
                check(saved == before, "the second round writes the bytes of the first:\n%s\n%s" % (before, saved))
        editor.shot("kept-icon-saved")

        # The bridge's roads: its checks refuse a source with parts the
        # editor does not edit, naming each (nothing is taken without a
        # word); text and an image go in through a source set, a file
        # opened and a file placed, and out through a save, as they were.
        for method, params in (("document_setSvg", {"svg": MIXED_ICON}),
                               ("document_open", {"path": write_to(folder.name, "mixed.svg", MIXED_ICON),
                                                  "force": True})):
            refused = call(editor.port, method, params)
            named = json.dumps(refused.get("error", {}).get("data", {}).get("diagnostics", []))
            check("result" not in refused and all(n in named for n in ("foreignObject", "switch", "sparkle")),
                  "%s names what it refuses: %s" % (method, json.dumps(refused)[:600]))
        result(editor.port, "document_setSvg", {"svg": BRIDGE_ICON})
        shown = editor.svg()
        for part in BRIDGE_PARTS:
            check(part in shown, "document_setSvg keeps %s:\n%s" % (part, shown))
        bridge_file = write_to(folder.name, "bridge.svg", BRIDGE_ICON)
        result(editor.port, "document_open", {"path": bridge_file, "force": True})
        result(editor.port, "document_placeFiles", {"paths": [bridge_file]})
        shown = editor.svg()
        for part in BRIDGE_PARTS:
            check(shown.count(part) == 2, "document_open and document_placeFiles keep %s:\n%s" % (part, shown))
        result(editor.port, "document_save")
        saved = read(bridge_file)
        for part in BRIDGE_PARTS:
            check(saved.count(part) == 2, "the save keeps %s:\n%s" % (part, saved))

        # An unstyled icon just under the 16 MiB source limit opens.
        big_file = os.path.join(folder.name, "big.svg")
        write(big_file, big_plain_icon(15503, 16775633))
        check(os.path.getsize(big_file) == 16775633, "the large icon has its size")
        opened = call(editor.port, "document_open", {"path": big_file, "force": True})
        check("result" in opened, "a 16,775,633-byte icon opens: " + json.dumps(opened)[:400])

        # A plain icon at "no rounding": every coordinate moves by the nudge.
        result(editor.port, "document_open", {"path": plain_file, "force": True})
        check(wait_until(lambda: 'id="p"' in editor.svg(), 30), "the plain icon opens")
        editor.keys("ctrl+a", "Right")
        check(wait_until(lambda: editor.modified() is True, 20), "the nudge changes the icon")
        editor.keys("ctrl+s")
        check(wait_until(lambda: path_data(read(plain_file)) != path_data(PLAIN_ICON), 20),
              "Ctrl+S saves the plain icon")
        before, after = absolute_points(path_data(PLAIN_ICON)), absolute_points(path_data(read(plain_file)))
        check(moved_by(before, after, NUDGE), "every coordinate of the plain icon moves by %g and no more:\n%s\n%s"
              % (NUDGE, path_data(PLAIN_ICON), path_data(read(plain_file))))

        # One icon of a sprite: the same, and its other icons stay as they are.
        result(editor.port, "document_open", {"path": sprite_file, "force": True})
        inventory = {}

        def sprite_open():
            inventory.update(call_quietly(editor.port, "sprite_inspect").get("result", {}).get("data", {}))
            return bool(inventory.get("session_id"))

        check(wait_until(sprite_open, 30), "the sprite opens as a sprite: %s" % json.dumps(inventory)[:400])
        result(editor.port, "sprite_select", {"entry_id": "ambulance", "expected_session": inventory.get("session_id"),
                                              "expected_revision": inventory.get("revision")})
        editor.keys("ctrl+a", "Right")
        check(wait_until(lambda: editor.modified() is True, 20), "the nudge changes the sprite")
        editor.shot("sprite-icon-nudged")
        editor.keys("ctrl+s")
        check(wait_until(lambda: read(sprite_file) != SPRITE, 20), "Ctrl+S saves the sprite")
        saved = read(sprite_file)
        before = absolute_points(path_data(SPRITE, "ambulance"))
        after = absolute_points(path_data(saved, "ambulance"))
        check(moved_by(before, after, NUDGE), "every coordinate of the sprite's icon moves by %g and no more:\n%s\n%s"
              % (NUDGE, path_data(SPRITE, "ambulance"), path_data(saved, "ambulance")))
        # An icon with text is kept as it stands (the sprite protects it).
        check(">Hi</text>" in saved, "the sprite's other icon keeps its text:\n" + saved)
        for other in ("anchor", "apple"):
            check(moved_by(absolute_points(path_data(SPRITE, other)), absolute_points(path_data(saved, other)), 0),
                  "the sprite's icon %s stays as it was:\n%s" % (other, saved))
    finally:
        editor.close()
        folder.cleanup()
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
