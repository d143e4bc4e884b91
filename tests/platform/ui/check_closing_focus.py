#!/usr/bin/python3
"""Where the keys land after a dialog, a pop-up or a file chooser closes,
driven by real keys while a screen reader's client listens.

Usage: check_closing_focus.py EDITOR [PART], run under tests/gui-run.sh
--window-manager; PART is "explorer" (a batch's Cancel and Process) or
"editor" (the colour picker's OK and Cancel, the Element Library's Escape, a
file chooser's Save, then Export Sprite Icons on a sprite made last); both
without it. Runs
itself again inside a private session bus. Each row of the table puts the
keys on the control that asks (through the bus), opens its window (by keys,
or a menu item through the bus), closes it by a real key and then asks: a
fresh client, connecting as a screen reader started then would, finds the
named control of the row holding the focus; the listener heard that control
take the focus after the window closed; and a key pressed then acts on that
control. The status bar's outcome lines (the batch's report, the sprite
export's count) are each heard once as text the bar took, and no other line
of the bar is told. Screenshots go to $SW_GUI_SHOTS. Exit 0 on success, 1 on a failed
check, 77 when no display, session bus or pyatspi is there.
"""

import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "dispatch"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "server"))
from check_bridge import check, wait_until  # noqa: E402
from check_tools import screenshot  # noqa: E402
from check_every_control import editor_on_bus, find, run_on_a_bus, state, walk, xdotool  # noqa: E402
from check_keyboard_cycle import EXPLORER_BAR, FocusEvents, marked_tool  # noqa: E402
from check_dialog_closing import FILL_BUTTON, click_menu_item, select_first_icon, showing_windows  # noqa: E402
from bus_nodes import children  # noqa: E402

CANVAS = re.compile(r"Canvas: .+")
# What the canvas's name says while something is selected.
SELECTED = re.compile(r", [1-9]\d* elements? selected$")
SPRITE_BAR = "Sprite tools"
SPRITE_EXPORT = "Export"


# The outcome lines of the status bar the rows make: a batch's report and
# the sprite export's count.
OUTCOMES = [re.compile(r"\d+ SVG files? changed; .*"), re.compile(r"Exported \d+ files?\. .*")]


class StatusLines:
    """The texts the status bar tells the bus it took, as a reader hears
    them (every object's insertions are listened to; the bar's are kept)."""

    def __init__(self, pyatspi):
        self.heard = []
        pyatspi.Registry.registerEventListener(self.hear, "object:text-changed:insert")

    def hear(self, event):
        try:
            if event.source.getRoleName() == "status bar":
                self.heard.append(str(event.any_data or "").strip())
        except Exception:  # noqa: BLE001 - a source that went away before it was read
            pass

    def like(self, pattern):
        return [line for line in self.heard if pattern.fullmatch(line)]


def focused_now(pid):
    """The fresh client: (role, name) of the object of the program that
    holds the focused state, as a client that connects now finds it."""
    import pyatspi
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is None or app.get_process_id() != pid:
                continue
            for window in children(app):
                if window is None or not window.getState().contains(pyatspi.STATE_ACTIVE):
                    continue
                for node, role, name, _ in walk(pyatspi, window):
                    if node is not window and node.getState().contains(pyatspi.STATE_FOCUSED):
                        print(json.dumps([role, name]))
                        return 0
        except Exception:  # noqa: BLE001 - an object that went while it was read
            continue
    print(json.dumps(None))
    return 0


def fresh_client_focus(pid):
    listed = subprocess.run([sys.executable, os.path.abspath(__file__), "--focused", str(pid)], capture_output=True,
                            text=True, timeout=50)
    try:
        found = json.loads(listed.stdout.strip().splitlines()[-1])
    except (ValueError, IndexError):
        return None
    return tuple(found) if found else None


def matches(wanted, found):
    """Whether (role, name) `found` is `wanted`, or one of a list of them."""
    if isinstance(wanted, list):
        return any(matches(each, found) for each in wanted)
    role, name = wanted
    return found is not None and found[0] == role and \
        (name.fullmatch(found[1]) is not None if hasattr(name, "fullmatch") else found[1] == name)


def described(wanted):
    if isinstance(wanted, list):
        return " or ".join(described(each) for each in wanted)
    return "%s %s" % (wanted[0], getattr(wanted[1], "pattern", wanted[1]))


def new_window(pyatspi, app, frame, before):
    """A window that shows now and did not before, None while there is
    none."""
    for window in showing_windows(pyatspi, app, frame):
        if window not in before:
            return window
    return None


def ask_from_bar(tool, bar_name=EXPLORER_BAR):
    """The bar holds the keys with `tool` marked (Right moves the mark along
    the bar)."""
    def asker(pyatspi, frame):
        bar = find(pyatspi, frame, "tool bar", bar_name)
        check(bar is not None, "the bar %s is on the bus" % bar_name)
        if bar is None:
            return False
        bar.queryComponent().grabFocus()
        for _ in range(20):
            marked = (marked_tool(pyatspi, bar) or ("",))[0]
            if marked == tool:
                return True
            xdotool("key", "--clearmodifiers", "Right")
            wait_until(lambda: (marked_tool(pyatspi, bar) or ("",))[0] != marked, 5)
        check(False, "the mark reaches %s on the bar %s" % (tool, bar_name))
        return False
    return asker


def ask_from_button(role, name):
    def asker(pyatspi, frame):
        node = find(pyatspi, frame, role, name)
        check(node is not None, "the window has %s %s" % (role, name))
        if node is None:
            return False
        node.queryComponent().grabFocus()
        return wait_until(lambda: state(pyatspi, node, pyatspi.STATE_FOCUSED), 10)
    return asker


def keys(*pressed):
    def opener(pyatspi, app, frame):
        xdotool("key", "--clearmodifiers", *pressed)
    return opener


def menu_item(name):
    """The asking control's menu opened by Space, the item clicked there."""
    def opener(pyatspi, app, frame):
        xdotool("key", "--clearmodifiers", "space")
        click_menu_item(pyatspi, app, name, frame)
    return opener


def moves_bar_mark(pyatspi, app, frame, bar_name=EXPLORER_BAR):
    bar = find(pyatspi, frame, "tool bar", bar_name)
    name = lambda: (marked_tool(pyatspi, bar) or ("",))[0] if bar is not None else ""  # noqa: E731
    first = name()
    xdotool("key", "--clearmodifiers", "Right")
    moved = bool(first) and wait_until(lambda: name() not in ("", first), 5)
    xdotool("key", "--clearmodifiers", "Left")
    wait_until(lambda: name() == first, 5)
    return moved


def selects_on_canvas(bridge):
    """Ctrl+A on the canvas selects what it shows, which its name tells
    (the selection is emptied first; a sprite's starts empty)."""
    def acted(pyatspi, app, frame):
        canvas = find(pyatspi, frame, "canvas", CANVAS)
        if canvas is None:
            return False
        bridge.call("selection_set", {"ordinals": []})
        if not wait_until(lambda: SELECTED.search(canvas.name or "") is None, 5):
            return False
        xdotool("key", "--clearmodifiers", "ctrl+a")
        return wait_until(lambda: SELECTED.search(canvas.name or "") is not None, 5)
    return acted


def closing_table(bridge, scratch):
    """(what, page, who asks, how the window opens, the keys that close it,
    (role, name) that must hold the keys after, a key that must act there)."""
    # The bar holds the keys; its marked button tells the focus too.
    bar = [("tool bar", EXPLORER_BAR), ("push button", "Batch Processing")]
    fill = ("push button", FILL_BUTTON)
    canvas = ("canvas", CANVAS)
    copy = os.path.join(scratch, "copy.svg")
    return [
        ("a batch's Cancel", "explorer", ask_from_bar("Batch Processing"), menu_item("Optimize SVG Files..."),
         ["Escape"], bar, moves_bar_mark),
        ("a batch's Process", "explorer", ask_from_bar("Batch Processing"), menu_item("Optimize SVG Files..."),
         ["Return", "next:dialog:Confirm .+", "Return", "next:alert:.*", "Return"], bar, moves_bar_mark),
        # A command of the control bar gives the keys to the canvas when it
        # ends, the picker's too.
        ("the picker's OK", "editor", ask_from_button(*fill), menu_item("Choose Color..."), ["Return"], canvas,
         selects_on_canvas(bridge)),
        ("the picker's Cancel", "editor", ask_from_button(*fill), menu_item("Choose Color..."), ["Escape"], canvas,
         selects_on_canvas(bridge)),
        ("the Element Library's Escape", "editor", ask_from_button(*canvas), keys("shift+ctrl+e"), ["Escape"],
         canvas, selects_on_canvas(bridge)),
        ("a file chooser's Save", "editor", ask_from_button(*canvas), keys("shift+ctrl+s"),
         ["ctrl+a", "type:" + copy, "Return"], canvas, selects_on_canvas(bridge)),
        # Last: the document becomes a sprite.
        # A command of the sprite's bar gives the keys to the canvas too.
        ("Export Sprite Icons", "sprite", ask_from_bar(SPRITE_EXPORT, SPRITE_BAR), keys("space"), ["Return"],
         canvas, selects_on_canvas(bridge)),
    ]


def ready_for_row(pyatspi, bridge, frame, what, page, asker):
    """The row's page shows (on the Explorer's, its first icon selected)
    and its asking control holds the keys; False when that control does
    not take them (a failed check says so)."""
    if bridge.ok("app_get_workspace").get("workspace", "").lower() != page:
        bridge.ok("app_set_workspace", {"workspace": page})
    check(wait_until(lambda: bridge.ok("app_get_workspace").get("workspace", "").lower() == page, 10),
          "%s: the %s page shows" % (what, page))
    if page == "explorer":
        select_first_icon(pyatspi, frame)
    if not asker(pyatspi, frame):
        check(False, "%s: the asking control takes the keys" % what)
        return False
    return True


def press_all(pyatspi, app, frame, before, first, pressed):
    """Presses the keys; at "next", waits for the window that follows the
    one shown before (a batch's confirmation after its options, its report
    after the run) to show and take the keys."""
    current = [first]
    for each in pressed:
        if each.startswith("next:"):
            role, name = each[len("next:"):].split(":", 1)
            following = []

            def shown():
                following[:] = [new_window(pyatspi, app, frame, before)]
                window = following[0]
                try:
                    return window not in (None, current[0]) and window.getRoleName() == role and \
                        re.fullmatch(name, window.name or "") is not None and \
                        state(pyatspi, window, pyatspi.STATE_ACTIVE)
                except Exception:  # noqa: BLE001 - it went while it was read
                    return False
            check(wait_until(shown, 15), "the %s %s shows and is active" % (role, name))
            current[:] = following
        elif each.startswith("type:"):
            xdotool("type", "--delay", "0", each[len("type:"):])
        else:
            xdotool("key", "--clearmodifiers", each)


def run_editor(pyatspi, program, parts):
    events = FocusEvents(pyatspi)
    lines = StatusLines(pyatspi)
    with editor_on_bus(pyatspi, program, "sw-closing-focus-", 3, keep_errors=True) as run:
        if run is None:
            return
        scratch, editor, bridge, app, frame = run.scratch, run.editor, run.bridge, run.app, run.frame
        icons = run.icons
        check(wait_until(lambda: "result" in bridge.call("document_open", {"path": icons[-1]}), 30),
              "an icon opens")
        check(wait_until(lambda: find(pyatspi, frame, "canvas", CANVAS) is not None, 20),
              "the icon's canvas is on the bus")
        run.open_folder()
        run.activate()
        sprite_made = False
        for what, page, asker, opener, closing, holder, acts in closing_table(bridge, scratch):
            if page not in parts and not (page == "sprite" and "editor" in parts):
                continue
            if page == "sprite":
                page = "editor"
                if not sprite_made:
                    made = bridge.ok("sprite_create", {"paths": icons[:2], "name": "Strip", "force": True})
                    check(made.get("entry_count") == 2, "a sprite of 2 icons opens: %s" % made)
                    check(wait_until(lambda: find(pyatspi, frame, "tool bar", SPRITE_BAR) is not None, 20),
                          "the sprite's bar is on the bus")
                    sprite_made = True
            if not ready_for_row(pyatspi, bridge, frame, what, page, asker):
                continue
            before = showing_windows(pyatspi, app, frame)
            opener(pyatspi, app, frame)
            shown = []
            check(wait_until(lambda: bool(shown.__setitem__(slice(None), [new_window(pyatspi, app, frame, before)])
                                          or shown[0] is not None), 15), "%s: its window opens" % what)
            if not shown or shown[0] is None:
                xdotool("key", "--clearmodifiers", "Escape")
                continue
            screenshot("closing_focus_" + re.sub(r"[^a-z0-9]+", "_", what.lower()).strip("_"))
            mark = events.mark()
            press_all(pyatspi, app, frame, before, shown[0], closing)
            check(wait_until(lambda: not new_window(pyatspi, app, frame, before), 20),
                  "%s: every window it opened has closed" % what)

            def heard(kind, detail, event_role, event_name):
                return kind == "object:state-changed:focused" and detail == 1 and matches(holder,
                                                                                         (event_role, event_name))
            check(events.wait_for(mark, heard, 10), "%s: the bus hears %s take the keys: %s"
                  % (what, described(holder), events.since(mark)[-6:]))
            found = fresh_client_focus(editor.pid)
            check(matches(holder, found), "%s: a client connecting then finds %s holding the keys, not %s"
                  % (what, described(holder), found))
            acted = acts(pyatspi, app, frame)
            check(acted, "%s: a key acts on %s" % (what, described(holder)))
            if not acted:
                screenshot("closing_focus_not_acted_" + re.sub(r"[^a-z0-9]+", "_", what.lower()).strip("_"))
        # Each outcome line was heard once (the events arrive as the
        # client's loop turns), and no other line of the bar was told: the
        # hints that follow the document, the menus' help, the hover lines.
        for pattern, row in zip(OUTCOMES, ("explorer", "editor")):
            if row in parts:
                check(wait_until(lambda: events.turn() or len(lines.like(pattern)) >= 1, 10) and
                      len(lines.like(pattern)) == 1, "the status bar's line %s is heard once: %s"
                      % (pattern.pattern, lines.heard))
        check(all(any(p.fullmatch(line) for p in OUTCOMES) for line in lines.heard),
              "only outcome lines of the status bar are told: %s" % lines.heard)
        alive = editor.poll() is None and "result" in bridge.call("app_ping", {})
        check(alive, "the editor lives on after the closings")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--focused":
        return focused_now(int(sys.argv[2]))
    parts = [sys.argv[2]] if len(sys.argv) == 3 else ["explorer", "editor"]
    return run_on_a_bus(__file__, __doc__, len(sys.argv) - 1 if len(sys.argv) in (2, 3) else 1,
                        lambda pyatspi: run_editor(pyatspi, sys.argv[1], parts))


if __name__ == "__main__":
    sys.exit(main())
