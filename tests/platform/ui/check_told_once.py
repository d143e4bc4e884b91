#!/usr/bin/python3
"""Every change a screen reader hears is told once: focus gains on a Tab
walk of dialogs, and the text events of number fields.

Usage: check_told_once.py EDITOR PART, run under tests/gui-run.sh
--window-manager; PART is "dialogs" (real Tab presses through
Preferences, Export to Bitmap and Resize Icon, each opened as a person would, while a
client listens to every focus event: one focus gain per stop, and the
stops' objects each gain the focus once between their stop and the next)
or "numbers" (one Up and one typed character in the number fields of the
control bar, the colour picker and a dialog: each gives one deletion and
one insertion on the bus, no more). Runs itself again inside a private
session bus. The count of a stop is closed by the event of the next stop
(or of the window the walk returns to), which a program's bridge sends
after the events before it: no wait on time decides it. Screenshots go to
$SW_GUI_SHOTS. Exit 0 on success, 1 on a failed check, 77 when no display,
session bus or pyatspi is there.
"""

import re
import sys

# check_every_control puts the bridge's check modules on the path.
from check_every_control import (act, check, editor_on_bus, find, run_on_a_bus, screenshot, state, wait_until,
                                 walk, xdotool)
from check_dialog_labels import menu_items, other_windows, top_menu  # noqa: E402
from check_every_dialog import FILL_BUTTON, click_menu_item, wait_dialog  # noqa: E402
from check_keyboard_cycle import FocusEvents  # noqa: E402

CANVAS = re.compile(r"Canvas: .+")
# The most stops a dialog's Tab cycle may have before it counts as a trap.
MOST_STOPS = 40


class Heard(FocusEvents):
    """Every focus and text event of the program, as (type, detail, role,
    name, source) in the order the bus delivers them."""

    TYPES = ("object:state-changed:focused", "object:text-changed:insert", "object:text-changed:delete",
             "window:activate", "window:deactivate")

    def hear(self, event):
        try:
            source = (event.source.getRoleName(), event.source.name or "")
        except Exception:  # a source that went away before it was read
            source = ("", "")
        self.heard.append((event.type, event.detail1) + source + (event.source,))


def gains(events):
    return [e for e in events if e[0] == "object:state-changed:focused" and e[1] == 1]


def focus_walk(pyatspi, heard, dialog, what):
    """Tab from the dialog's first focus round its cycle; each stop's gains
    are those from its first gain to the next stop's first gain."""
    check(wait_until(lambda: any(state(pyatspi, n, pyatspi.STATE_FOCUSED) for n, *_ in walk(pyatspi, dialog)
                                 if n is not dialog), 10), "%s: a control has the focus" % what)
    start = heard.mark()
    stops = []
    for _ in range(MOST_STOPS):
        before = len(gains(heard.since(start)))
        xdotool("key", "--clearmodifiers", "Tab")
        if not wait_until(lambda: len(gains(heard.since(start))) > before, 10):
            check(False, "%s: Tab moves the focus: %s" % (what, heard.since(start)[-4:]))
            break
        first = gains(heard.since(start))[before]
        stops.append(first)
        # Round once: back at the first stop.
        if len(stops) > 1 and (first[2], first[3]) == (stops[0][2], stops[0][3]):
            break
    return stops, start


def count_per_stop(stops, events):
    """(stop, gains heard for it) for every stop: from its first gain to the
    next stop's (the last stop's count ends with the events heard)."""
    focus = gains(events)
    counts = []
    for i, stop in enumerate(stops):
        begin = next(k for k, e in enumerate(focus) if e is stop)
        end = next((k for k, e in enumerate(focus) if i + 1 < len(stops) and e is stops[i + 1]), len(focus))
        counts.append((stop[2:4], len([e for e in focus[begin:end] if e[2:4] == stop[2:4]])))
    return counts


def open_preferences(pyatspi, app, frame):
    menu = top_menu(pyatspi, frame, "Edit")
    item = next((node for name, node in menu_items(pyatspi, menu) if name == "Preferences..."), None) \
        if menu is not None else None
    check(item is not None, "the Edit menu has Preferences...")
    if item is not None:
        act(item, "click")


def by_keys(*keys):
    def opener(pyatspi, app, frame):
        canvas = find(pyatspi, frame, "canvas", CANVAS)
        if canvas is not None:
            canvas.queryComponent().grabFocus()
            wait_until(lambda: state(pyatspi, canvas, pyatspi.STATE_FOCUSED), 10)
        xdotool("key", "--clearmodifiers", *keys)
    return opener


# (dialog, how it opens) for the Tab walk.
DIALOGS = [("Preferences", open_preferences), ("Export to Bitmap", by_keys("ctrl+F3")),
           ("Resize Icon", by_keys("ctrl+y"))]


def run_dialogs(pyatspi, app, frame, heard):
    for what, opener in DIALOGS:
        opened = heard.mark()
        opener(pyatspi, app, frame)
        dialogs = []
        check(wait_until(lambda: bool(dialogs.__setitem__(slice(None), other_windows(pyatspi, app, frame)) or
                                      dialogs), 15), "%s opens" % what)
        if not dialogs:
            continue
        stops, start = focus_walk(pyatspi, heard, dialogs[0], what)
        # The control the dialog opens on gains the focus once too: the
        # gains before the first Tab's are the opening's.
        opening = gains(heard.since(opened))
        opening = opening[:next((k for k, e in enumerate(opening) if stops and e is stops[0]), len(opening))]
        names = [e[2:4] for e in opening]
        check(len(set(names)) == len(names), "%s: the opening tells each focus once: %s" % (what, names))
        screenshot("told_once_" + re.sub(r"[^a-z0-9]+", "_", what.lower()))
        mark = heard.mark()
        xdotool("key", "--clearmodifiers", "Escape")
        check(wait_until(lambda: not other_windows(pyatspi, app, frame), 10), "Escape closes %s" % what)
        # The main window's control taking the keys back closes the count
        # of the last stop.
        check(wait_until(lambda: bool(gains(heard.since(mark))), 10),
              "%s: a control of the main window takes the keys back" % what)
        back = gains(heard.since(mark))
        counts = count_per_stop(stops + back[:1], heard.since(start))[:-1] if back else \
            count_per_stop(stops, heard.since(start))
        print("%s: %d stops, gains %s" % (what, len(counts), counts))
        check(len(counts) >= 3, "%s: Tab meets three stops at least: %s" % (what, counts))
        twice = [(stop, n) for stop, n in counts if n != 1]
        check(not twice, "%s: every stop gains the focus once: %s" % (what, twice))


def run_editor(pyatspi, program, part):
    heard = Heard(pyatspi)
    with editor_on_bus(pyatspi, program, "sw-told-once-", 2) as run:
        if run is None:
            return
        app, frame = run.app, run.frame
        check(wait_until(lambda: "result" in run.bridge.call("document_open", {"path": run.icons[0]}), 30),
              "an icon opens")
        check(wait_until(lambda: find(pyatspi, frame, "push button", FILL_BUTTON) is not None, 20),
              "the control bar is on the bus")
        run.activate()
        if part == "dialogs":
            run_dialogs(pyatspi, app, frame, heard)
        else:
            run_numbers(pyatspi, app, frame, heard)
        check(run.editor.poll() is None, "the editor lives on")


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except Exception:  # noqa: BLE001 - it went while it was read
        return None


def changes_once(pyatspi, heard, field, where, keys, what):
    """Presses `keys` in the focused field; once the bus answers with its
    new text, every text event the keys made has been sent before that
    answer: one deletion and one insertion, on the field."""
    before = text_of(field)
    mark = heard.mark()
    xdotool("key", "--clearmodifiers", *keys)
    changed = wait_until(lambda: text_of(field) not in (None, before), 10)
    check(changed, "%s: %s changes the text %r" % (where, what, before))
    events = heard.since(mark)
    told = [(e[0].rsplit(":", 1)[1]) for e in events if e[0].startswith("object:text-changed:") and
            e[2:4] == (field.getRoleName(), field.name)]
    check(sorted(told) == ["delete", "insert"], "%s: %s is told as one deletion and one insertion: %s (%r to %r)" %
          (where, what, told, before, text_of(field)))


def check_number_field(pyatspi, heard, window, name, where):
    field = []
    check(wait_until(lambda: bool(field.__setitem__(slice(None), [find(pyatspi, window, "spin button", name)]) or
                                  field[0]), 10), "%s: the number field %s is on the bus" % (where, name))
    if not field or field[0] is None:
        return
    node = field[0]
    node.queryComponent().grabFocus()
    check(wait_until(lambda: state(pyatspi, node, pyatspi.STATE_FOCUSED), 10), "%s: %s takes the keys" % (where, name))
    changes_once(pyatspi, heard, node, where, ["Up"], "one Up")
    xdotool("key", "--clearmodifiers", "ctrl+a")
    wait_until(lambda: node.queryText().getNSelections() == 1, 10)
    changes_once(pyatspi, heard, node, where, ["7"], "one typed character over the selection")


def run_numbers(pyatspi, app, frame, heard):
    check_number_field(pyatspi, heard, frame, "Stroke", "the control bar")
    fill = find(pyatspi, frame, "push button", FILL_BUTTON)
    if fill is not None:
        act(fill, "click")
        click_menu_item(pyatspi, app, "Choose Color...")
        picker = wait_dialog(pyatspi, app, frame, "colour picker", "Choose Fill Color")
        if picker is not None:
            check_number_field(pyatspi, heard, picker, "Hue", "the colour picker")
            xdotool("key", "--clearmodifiers", "Escape")
            check(wait_until(lambda: not other_windows(pyatspi, app, frame), 10), "Escape closes the picker")
    by_keys("ctrl+y")(pyatspi, app, frame)
    dialogs = []
    check(wait_until(lambda: bool(dialogs.__setitem__(slice(None), other_windows(pyatspi, app, frame)) or dialogs),
                     15), "Resize Icon opens")
    if dialogs:
        check_number_field(pyatspi, heard, dialogs[0], "Width", "Resize Icon")
        xdotool("key", "--clearmodifiers", "Escape")
        check(wait_until(lambda: not other_windows(pyatspi, app, frame), 10), "Escape closes Resize Icon")


def main():
    return run_on_a_bus(__file__, __doc__, 2, lambda pyatspi: run_editor(pyatspi, sys.argv[1], sys.argv[2]))


if __name__ == "__main__":
    sys.exit(main())
