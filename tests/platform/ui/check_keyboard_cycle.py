#!/usr/bin/python3
"""Walks the Icon Explorer page with the keyboard alone, as a screen reader
user does, and reads where the focus is on the accessibility bus.

Usage: check_keyboard_cycle.py EDITOR [light|dark] [PART] (or --wizard
INSTALLER for the installer's first page), run under
tests/gui-run.sh --window-manager; the appearance is light unless dark is
given, the part one of explorer (the default), library, editor, menus
(Shift+F10 and the Menu key open the menus of the canvas, the Layers list
and the grid's focused icon) and focus-end (SIGTERM in Focus Mode, then a
start that shows the tool palette and the control bar), each run by an
editor of its own. Runs itself again inside a private session bus. With a
folder open in the Explorer, real Tab presses from the Editor/Explorer
switch reach the folder path, Back, the shortcut buttons and the rest of
the page, each
focused object named and holding the focused state on the bus, and come
back to the switch (one cycle); Shift+Tab goes the same way back. Space on
the focused switch flips it. Typing a folder into the path field and Return
opens it. In Preferences, Tab meets the page's controls before OK and
Cancel. On the editor's page with an icon open, Tab (F6 from the canvas)
goes round every control, the tool bars and the Tools palette among them,
and Shift+Tab the same way back; each focused tool bar names its marked
button on the bus and draws a dotted mark around it that stands out from
its ground by 3:1 on the screenshot; in the palette the arrow keys move the
mark, Space chooses the marked tool and Tab leaves. Screenshots go to
$SW_GUI_SHOTS. Exit 0 on success, 1 on a failed check, 77 when no display,
session bus or pyatspi is there.
"""

import collections
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "dispatch"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "server"))
from check_bridge import check, wait_until  # noqa: E402
from check_tools import Bridge, make_icons, screenshot, start_editor  # noqa: E402
from check_every_control import (act, find, labelled_by, run_on_a_bus, state, wait_application, walk,  # noqa: E402
                                 wizard_first_page, wizard_home, xdotool)
from check_text_contrast import colours, hex_of, place, ratio  # noqa: E402
from bus_nodes import children  # noqa: E402

SWITCH = re.compile(r"Editor and Explorer workspace switch: (Editor|Explorer) selected")
# The longest the page's Tab cycle may be before it counts as a trap.
MOST_STOPS = 40


def focused(pyatspi, frame):
    """(role, name) of the showing object that holds the focused state."""
    for node, role, name, _ in walk(pyatspi, frame):
        try:
            if node is not frame and node.getState().contains(pyatspi.STATE_FOCUSED):
                return role, name
        except Exception:
            continue
    return None


class FocusEvents:
    """The focus and activation events a screen reader hears, as (type,
    detail, role, name) of their source; register before the program
    starts, for the toolkit tells the bus only what a client listens for.
    The client's loop is turned while a condition is waited on, since that
    is when the events arrive."""

    TYPES = ("object:state-changed:focused", "window:activate", "window:deactivate")

    def __init__(self, pyatspi):
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        self.heard = []
        pyatspi.Registry.registerEventListener(self.hear, *self.TYPES)

    def hear(self, event):
        try:
            source = (event.source.getRoleName(), event.source.name or "")
        except Exception:  # a source that went away before it was read
            source = ("", "")
        self.heard.append((event.type, event.detail1) + source)

    def mark(self):
        self.turn()
        return len(self.heard)

    def turn(self):
        while self.context.iteration(False):
            pass

    def since(self, mark):
        self.turn()
        return self.heard[mark:]

    def wait_for(self, mark, wanted, seconds=10):
        """Whether an event `wanted(type, detail, role, name)` accepts is
        heard after `mark`."""
        return wait_until(lambda: any(wanted(*event) for event in self.since(mark)), seconds)


def gained_focus(role, name):
    """An event of an object of `role` whose name `name` matches (a
    pattern or the text) taking the focus."""
    def wanted(kind, detail, event_role, event_name):
        matched = name.fullmatch(event_name) if hasattr(name, "fullmatch") else event_name == name
        return kind == "object:state-changed:focused" and detail == 1 and event_role == role and matched
    return wanted


def press(pyatspi, frame, key, previous):
    """Presses `key` and gives the focus it leads to, once the bus reports
    a focus other than `previous` (or the same one, when it stays)."""
    xdotool("key", "--clearmodifiers", key)
    now = []

    def moved():
        now[:] = [focused(pyatspi, frame)]
        return now[0] is not None and now[0] != previous
    if not wait_until(moved, 5):
        now[:] = [focused(pyatspi, frame)]
    return now[0]


def cycle(pyatspi, frame, start, key):
    """The focus stops from `start` pressing `key` until the focus is back
    on `start`; None when it does not come back."""
    stops = [start]
    for _ in range(MOST_STOPS):
        stop = press(pyatspi, frame, key, stops[-1])
        if stop == start:
            return stops
        stops.append(stop)
    return None


def check_preferences_order(pyatspi, app, frame):
    """Tab through Preferences from where it opens: the page's controls
    come before OK and Cancel."""
    from check_dialog_labels import menu_items, other_windows, top_menu
    menu = top_menu(pyatspi, frame, "Edit")
    item = next((node for name, node in menu_items(pyatspi, menu) if name == "Preferences..."), None) \
        if menu is not None else None
    check(item is not None, "the Edit menu has Preferences...")
    if item is None:
        return
    act(item, "click")
    dialogs = []
    check(wait_until(lambda: bool(dialogs.__setitem__(slice(None), other_windows(pyatspi, app, frame)) or dialogs),
                     15), "Preferences opens")
    if not dialogs:
        return
    dialog = dialogs[0]
    check(wait_until(lambda: focused(pyatspi, dialog) is not None, 10), "a control of Preferences has the focus")
    stops = [focused(pyatspi, dialog)]
    for _ in range(MOST_STOPS):
        if stops[-1] is not None and stops[-1][0] == "push button" and stops[-1][1].strip() in ("OK", "Cancel"):
            break
        stops.append(press(pyatspi, dialog, "Tab", stops[-1]))
    print("Preferences Tab stops: %s" % stops)
    before = [stop for stop in stops[:-1] if stop is not None]
    check(any(stop[0] not in ("push button", "page tab list", "page tab") for stop in before),
          "Tab meets the page's controls before OK and Cancel: %s" % stops)
    xdotool("key", "Escape")
    check(wait_until(lambda: not other_windows(pyatspi, app, frame), 10), "Escape closes Preferences")


# The key that leaves the canvas, which takes Tab for Focus Mode, forwards
# (with Shift backwards).
LEAVE_CANVAS = "F6"
# The least contrast of a focus mark against what is around it.
MARK_CONTRAST = 3.0
# The share of the ring one pixel inside a marked tool that the mark's
# dots fill at least.
MARK_SHARE = 0.25


def marked_tool(pyatspi, bar):
    """(name, node) of the button of a tool bar that the bus reports
    focused, or None."""
    try:
        for node in children(bar):
            if node is not None and state(pyatspi, node, pyatspi.STATE_FOCUSED):
                return node.name or "", node
    except Exception:  # the bar went away while we looked
        return None
    return None


def ring(shot, box, inset):
    """Colour -> pixel count of the one-pixel ring `inset` pixels inside
    the box."""
    x, y, w, h = box
    counts = collections.Counter()
    if w <= 2 * inset + 1 or h <= 2 * inset + 1:
        return counts
    for strip in ((x + inset, y + inset, w - 2 * inset, 1), (x + inset, y + h - 1 - inset, w - 2 * inset, 1),
                  (x + inset, y + inset + 1, 1, h - 2 * inset - 2), (x + w - 1 - inset, y + inset + 1, 1,
                                                                   h - 2 * inset - 2)):
        counts.update(colours(shot, strip))
    return counts


def focus_mark(shot, box):
    """(mark, background, contrast, share) of the dotted mark one pixel
    inside the box of a tool: the background is what fills the ring inside
    it, the mark the colour of the ring that stands out most from it, the
    share that of the ring's pixels standing out from the background by
    MARK_CONTRAST at least."""
    marks, inside = ring(shot, box, 1), ring(shot, box, 2)
    if not marks or not inside:
        return None
    background = inside.most_common(1)[0][0]
    figure, mark = max((ratio(c, background), c) for c in marks)
    standing = sum(n for c, n in marks.items() if ratio(c, background) >= MARK_CONTRAST)
    return mark, background, figure, standing / sum(marks.values())


def check_tool_bar_mark(pyatspi, frame, stop, figures):
    """The focused tool bar `stop` names a marked button on the bus and
    draws a mark around it that stands out from its background."""
    bar = find(pyatspi, frame, "tool bar", stop[1])
    marked = []
    check(bar is not None and wait_until(lambda: bool(marked.__setitem__(slice(None), [marked_tool(pyatspi, bar)]) or
                                                       marked[0]), 5),
          "the focused tool bar %s names its marked button on the bus" % stop[1])
    if not marked or not marked[0]:
        return
    name, node = marked[0]
    check(bool(name), "the marked button of %s has a name" % stop[1])
    # The bar repaints with its mark after the bus has told of the focus:
    # the screen is read again until it shows the mark, or the wait ends.
    last = [None]

    def mark_shown():
        shot = screenshot("keyboard_cycle_stop_%s" % re.sub(r"[^A-Za-z0-9]+", "_", "%s_%s" % stop)[:40])
        last[0] = focus_mark(shot, place(pyatspi, node))
        return last[0] is not None and last[0][2] >= MARK_CONTRAST and last[0][3] >= MARK_SHARE

    wait_until(mark_shown, 5)
    found = last[0]
    check(found is not None, "%s: the marked button %s is on the screenshot" % (stop[1], name))
    if found is None:
        return
    mark, background, figure, share = found
    figures.append("%s (%s at %s): %s on %s, %.2f:1, %d%% of the ring" %
                   (stop[1], name, place(pyatspi, node), hex_of(mark), hex_of(background), figure,
                    round(share * 100)))
    check(figure >= MARK_CONTRAST and share >= MARK_SHARE,
          "%s shows a focus mark around %s: %s on %s is %.2f:1 over %d%% of the ring" %
          (stop[1], name, hex_of(mark), hex_of(background), figure, round(share * 100)))


def editor_step(pyatspi, frame, here, key):
    """The stop after `here` by `key`, F6 (or Shift+F6) from the canvas."""
    if here is not None and here[0] == "canvas" and CANVAS.fullmatch(here[1] or ""):
        return press(pyatspi, frame, ("shift+" if key.startswith("shift+") else "") + LEAVE_CANVAS, here)
    return press(pyatspi, frame, key, here)


def editor_cycle(pyatspi, frame, start, key, figures=None):
    """The focus stops of the editor's page from `start` pressing `key`
    (the canvas left by F6, or Shift+F6 going back) until the focus is back
    on `start`; None when it does not come back. The focus marks of the
    tool bars met are measured into `figures` when it is given."""
    stops = [start]
    for _ in range(MOST_STOPS):
        stop = editor_step(pyatspi, frame, stops[-1], key)
        if stop == start:
            return stops
        if stop is not None and stop[0] == "tool bar" and stop not in stops and figures is not None:
            check_tool_bar_mark(pyatspi, frame, stop, figures)
        elif stop is not None and stop[0] in ("tree", "list") and stop not in stops and not key.startswith("shift+"):
            # The focus marks the lists draw themselves, to be looked at.
            screenshot("keyboard_cycle_stop_%s" % re.sub(r"[^A-Za-z0-9]+", "_", "%s_%s" % stop)[:40])
        stops.append(stop)
    return None


def check_palette_keys(pyatspi, frame):
    """The Tools palette from the keyboard: the arrow keys move the mark
    from tool to tool (the bus following it), Space chooses the marked
    tool, and Tab leaves the palette."""
    palette = find(pyatspi, frame, "tool bar", "Tools")
    stop = focused(pyatspi, frame)
    for _ in range(MOST_STOPS):
        if stop == ("tool bar", "Tools"):
            break
        stop = editor_step(pyatspi, frame, stop, "Tab")
    check(palette is not None and stop == ("tool bar", "Tools"), "Tab reaches the Tools palette: %s" % (stop,))
    if palette is None or stop != ("tool bar", "Tools"):
        return
    first = marked_tool(pyatspi, palette)
    check(first is not None, "the palette marks a tool on the bus")
    if first is None:
        return
    names = [first[0]]
    for key in ("Down", "Down", "Up"):
        xdotool("key", "--clearmodifiers", key)
        wanted = None if key == "Up" else names[-1]
        moved = []
        check(wait_until(lambda: bool(moved.__setitem__(slice(None), [marked_tool(pyatspi, palette)]) or
                                      (moved[0] is not None and moved[0][0] != wanted and
                                       (key != "Up" or moved[0][0] == names[-2]))), 5),
              "%s moves the palette's mark: %s after %s" % (key, moved[0][0] if moved and moved[0] else None, names))
        names.append(moved[0][0] if moved and moved[0] else None)
        check(focused(pyatspi, frame) == ("tool bar", "Tools"), "the palette keeps the focus through %s" % key)
    screenshot("keyboard_cycle_palette_moved")
    # Space chooses the marked tool (the one after the first).
    chosen = marked_tool(pyatspi, palette)
    if chosen is None:
        return
    check(not state(pyatspi, chosen[1], pyatspi.STATE_CHECKED), "%s is not the tool in use yet" % chosen[0])
    xdotool("key", "--clearmodifiers", "space")
    check(wait_until(lambda: state(pyatspi, chosen[1], pyatspi.STATE_CHECKED), 5),
          "Space chooses the marked tool %s" % chosen[0])
    # Back to the palette, whatever took the focus, and out by Tab.
    here = focused(pyatspi, frame)
    if here != ("tool bar", "Tools"):
        palette.queryComponent().grabFocus()
        check(wait_until(lambda: focused(pyatspi, frame) == ("tool bar", "Tools"), 5), "the palette takes the focus back")
    after = press(pyatspi, frame, "Tab", ("tool bar", "Tools"))
    check(after is not None and after != ("tool bar", "Tools"), "Tab leaves the palette: %s" % (after,))


def focus_switch(pyatspi, frame):
    """Gives the workspace switch the focus; the stop it is, or None."""
    switch = find(pyatspi, frame, "toggle button", SWITCH)
    if switch is None:
        check(False, "the switch is on the bus")
        return None
    switch.queryComponent().grabFocus()
    check(wait_until(lambda: focused(pyatspi, frame) is not None and
                     SWITCH.fullmatch(focused(pyatspi, frame)[1] or ""), 10),
          "the switch holds the focus on the editor page: %s" % (focused(pyatspi, frame),))
    return focused(pyatspi, frame)


def check_editor_cycle(pyatspi, frame, appearance):
    """One cycle through the editor's page forwards and the same stops
    backwards, every pane reached, each stop named."""
    start = focus_switch(pyatspi, frame)
    if start is None:
        return
    figures = []
    forward = editor_cycle(pyatspi, frame, start, "Tab", figures)
    print("Editor Tab stops: %s" % forward)
    print("Tool bar focus marks (%s): %s" % (appearance, figures))
    check(forward is not None, "Tab (F6 from the canvas) comes back to the switch: %s" % forward)
    forward = forward or []
    check(all(stop is not None and stop[1] for stop in forward),
          "every stop of the editor is on the bus with a name: %s" % forward)
    for role, name in (("canvas", CANVAS), ("tree", "Layers"), ("canvas", "Icon preview"),
                       ("text", "Zoom level"), ("push button", FILL), ("tool bar", "Tools"),
                       ("tool bar", "View tools"), ("tool bar", "Preview tools"), ("tool bar", "Feedback")):
        check(any(stop is not None and stop[0] == role and
                  (name.fullmatch(stop[1]) if hasattr(name, "fullmatch") else stop[1] == name) for stop in forward),
              "the editor's cycle reaches %s %s: %s" % (role, getattr(name, "pattern", name), forward))
    backward = editor_cycle(pyatspi, frame, start, "shift+Tab")
    print("Editor Shift+Tab stops: %s" % backward)
    check(backward is not None and backward[1:] == list(reversed(forward[1:])),
          "Shift+Tab (Shift+F6 from the canvas) goes the same stops back: %s" % backward)
    screenshot("keyboard_cycle_editor_" + appearance)


CANVAS = re.compile(r"Canvas: .+")
FILL = re.compile(r"Fill Color: .+")
LIBRARY_SWITCH = re.compile(r"Filled or Line: (Filled|Line) selected")


def popup_of(pyatspi, app, frame):
    for window in children(app):
        if window is not None and window != frame and state(pyatspi, window, pyatspi.STATE_SHOWING) and \
                window.name == "Element Library":
            return window
    return None


def shown_group(pyatspi, popup):
    """The name of the selected group tab of the popup."""
    for node, role, name, _ in walk(pyatspi, popup):
        if role == "page tab" and state(pyatspi, node, pyatspi.STATE_SELECTED):
            return name
    return None


def check_element_library(pyatspi, app, frame):
    """The Element Library from the keyboard: Tab and Shift+Tab go round
    the switch, the folder and close buttons, the search, the group tabs
    and the tiles; Ctrl+Page Down and Ctrl+Tab show the next group,
    Ctrl+Page Up and Ctrl+Shift+Tab the previous, the main window's
    workspace staying as it is; Space flips the Filled/Line switch; Up from the
    first row of tiles goes back to the search; Escape gives the keyboard
    back to where it was (check_library_focus_return)."""
    canvas = find(pyatspi, frame, "canvas", CANVAS)
    if canvas is not None:
        canvas.queryComponent().grabFocus()
    check(wait_until(lambda: (focused(pyatspi, frame) or ("",))[0] == "canvas", 10),
          "the canvas has the keys: %s" % (focused(pyatspi, frame),))
    had_focus = focused(pyatspi, frame)
    xdotool("key", "--clearmodifiers", "shift+ctrl+e")
    found = []
    check(wait_until(lambda: bool(found.__setitem__(slice(None), [popup_of(pyatspi, app, frame)]) or found[0]), 10),
          "Shift+Ctrl+E opens the Element Library")
    popup = found[0] if found else None
    if popup is None:
        return
    check(wait_until(lambda: (focused(pyatspi, popup) or ("",))[0] == "text", 10),
          "the search field holds the focus: %s" % (focused(pyatspi, popup),))
    check(wait_until(lambda: find(pyatspi, popup, "push button", "Circle") is not None, 10),
          "the group's tiles show")
    start = focused(pyatspi, popup)
    forward = cycle(pyatspi, popup, start, "Tab")
    print("Element Library Tab stops: %s" % forward)
    check(forward is not None, "Tab goes round the Element Library back to the search: %s" % forward)
    forward = forward or []
    roles = [stop[0] for stop in forward if stop]
    names = [stop[1] for stop in forward if stop]
    check(any(LIBRARY_SWITCH.fullmatch(name) for name in names), "Tab reaches the Filled/Line switch: %s" % forward)
    for wanted in (("push button", "Open Element Library in Explorer"), ("push button", "Close")):
        check(wanted in forward, "Tab reaches %s %s: %s" % (wanted + (forward,)))
    check("page tab" in roles or ("page tab list", "Element Library") in forward,
          "Tab reaches the group tabs: %s" % forward)
    check(any(stop == ("push button", name) for stop in forward for name in ("Circle", "Square")),
          "Tab reaches the tiles: %s" % forward)
    backward = cycle(pyatspi, popup, start, "shift+Tab")
    check(backward is not None and sorted(map(str, backward)) == sorted(map(str, forward)) and
          backward[1:] == list(reversed(forward[1:])), "Shift+Tab goes the same stops back: %s" % backward)
    # The groups by Ctrl+Page Down and Up, and by Ctrl+Tab and
    # Ctrl+Shift+Tab, which the main window under the popup must not take
    # for its workspace switch.
    first = shown_group(pyatspi, popup)
    for ahead, back in (("ctrl+Next", "ctrl+Prior"), ("ctrl+Tab", "ctrl+shift+Tab")):
        xdotool("key", "--clearmodifiers", ahead)
        check(wait_until(lambda: shown_group(pyatspi, popup) not in (None, first), 10),
              "%s shows the next group: %s after %s" % (ahead, shown_group(pyatspi, popup), first))
        xdotool("key", "--clearmodifiers", back)
        check(wait_until(lambda: shown_group(pyatspi, popup) == first, 10),
              "%s shows the group before again: %s" % (back, shown_group(pyatspi, popup)))
        check(wait_until(lambda: (focused(pyatspi, popup) or ("",))[0] == "text", 10),
              "the search keeps the focus through %s and %s: %s" % (ahead, back, focused(pyatspi, popup)))
        check(state(pyatspi, popup, pyatspi.STATE_SHOWING) and
              find(pyatspi, frame, "toggle button", "Editor and Explorer workspace switch: Editor selected")
              is not None, "%s and %s keep the popup and the Editor showing" % (ahead, back))
    # The switch by Space, with its focus mark.
    stop = focused(pyatspi, popup)
    for _ in range(MOST_STOPS):
        if stop is not None and LIBRARY_SWITCH.fullmatch(stop[1] or ""):
            break
        stop = press(pyatspi, popup, "Tab", stop)
    check(stop is not None and LIBRARY_SWITCH.fullmatch(stop[1] or ""), "Tab reaches the switch: %s" % (stop,))
    screenshot("keyboard_cycle_library_switch")
    if stop is not None and LIBRARY_SWITCH.fullmatch(stop[1] or ""):
        before = stop[1]
        flipped = press(pyatspi, popup, "space", stop)
        check(flipped is not None and LIBRARY_SWITCH.fullmatch(flipped[1] or "") and flipped[1] != before,
              "Space flips the Filled/Line switch: %s to %s" % (before, flipped))
        back = press(pyatspi, popup, "space", flipped)
        check(back is not None and back[1] == before, "Space flips it back: %s" % (back,))
    # Up from the first row of tiles goes back to the search.
    for _ in range(MOST_STOPS):
        if stop is not None and stop[0] == "text":
            break
        stop = press(pyatspi, popup, "Tab", stop)
    tile = press(pyatspi, popup, "Down", stop)
    check(tile is not None and tile[0] == "push button", "Down in the search reaches a tile: %s" % (tile,))
    back = press(pyatspi, popup, "Up", tile)
    check(back is not None and back[0] == "text", "Up from the first row goes back to the search: %s" % (back,))
    xdotool("key", "--clearmodifiers", "Escape")
    check(wait_until(lambda: not state(pyatspi, popup, pyatspi.STATE_SHOWING), 10), "Escape closes the library")
    check_library_focus_return(pyatspi, app, frame, had_focus)


LIBRARY_TOOL = "Element Library"


def check_library_focus_return(pyatspi, app, frame, before):
    """Closed by Escape, the library gives the keyboard back: opened by its
    menu's keys, to the control that had it (which the keys then work
    again); opened by Space on the Tools palette's Element Library tool, to
    the palette with that tool marked, where the arrows move the mark and
    Tab leaves."""
    check(before is not None, "a control holds the focus before the library opens")
    check(wait_until(lambda: focused(pyatspi, frame) == before, 10),
          "Escape gives the focus back to %s: %s" % (before, focused(pyatspi, frame)))
    if before is not None:
        after = editor_step(pyatspi, frame, before, "Tab")
        check(after is not None and after != before, "the keys work again from %s: %s" % (before, after))
    # To the palette and its Element Library tool.
    palette = find(pyatspi, frame, "tool bar", "Tools")
    stop = focused(pyatspi, frame)
    for _ in range(MOST_STOPS):
        if stop == ("tool bar", "Tools"):
            break
        stop = editor_step(pyatspi, frame, stop, "Tab")
    check(palette is not None and stop == ("tool bar", "Tools"), "Tab reaches the Tools palette: %s" % (stop,))
    if palette is None or stop != ("tool bar", "Tools"):
        return
    marked = marked_tool(pyatspi, palette)
    for _ in range(palette.childCount):
        if marked is None or marked[0] == LIBRARY_TOOL:
            break
        xdotool("key", "--clearmodifiers", "Down")
        previous = marked[0]
        wait_until(lambda: (marked_tool(pyatspi, palette) or ("",))[0] != previous, 5)
        marked = marked_tool(pyatspi, palette)
    check(marked is not None and marked[0] == LIBRARY_TOOL, "the arrows reach the %s tool: %s" %
          (LIBRARY_TOOL, marked and marked[0]))
    if marked is None or marked[0] != LIBRARY_TOOL:
        return
    for round_ in range(2):
        xdotool("key", "--clearmodifiers", "space")
        found = []
        check(wait_until(lambda: bool(found.__setitem__(slice(None), [popup_of(pyatspi, app, frame)]) or found[0]),
                         10), "Space on the %s tool opens the library" % LIBRARY_TOOL)
        popup = found[0] if found else None
        if popup is None:
            return
        check(wait_until(lambda: (focused(pyatspi, popup) or ("",))[0] == "text", 10),
              "the library's search holds the focus: %s" % (focused(pyatspi, popup),))
        xdotool("key", "--clearmodifiers", "Escape")
        check(wait_until(lambda: not state(pyatspi, popup, pyatspi.STATE_SHOWING), 10), "Escape closes the library")
        check(wait_until(lambda: focused(pyatspi, frame) == ("tool bar", "Tools") and
                         (marked_tool(pyatspi, palette) or ("",))[0] == LIBRARY_TOOL, 10),
              "Escape gives the focus back to the palette with %s marked: %s, %s" %
              (LIBRARY_TOOL, focused(pyatspi, frame), (marked_tool(pyatspi, palette) or ("",))[0]))
        screenshot("keyboard_cycle_library_closed_%d" % round_)
        # The arrows work the palette again: away from the tool and back.
        xdotool("key", "--clearmodifiers", "Up")
        check(wait_until(lambda: (marked_tool(pyatspi, palette) or (LIBRARY_TOOL,))[0] != LIBRARY_TOOL, 5),
              "Up moves the palette's mark after the library closed")
        xdotool("key", "--clearmodifiers", "Down")
        check(wait_until(lambda: (marked_tool(pyatspi, palette) or ("",))[0] == LIBRARY_TOOL, 5),
              "Down brings the mark back to %s" % LIBRARY_TOOL)
    after = press(pyatspi, frame, "Tab", ("tool bar", "Tools"))
    check(after is not None and after != ("tool bar", "Tools"), "Tab leaves the palette: %s" % (after,))


EXPLORER_BAR = "Explorer tools"
# The keys that ask for the focused object's menu.
MENU_KEYS = ("shift+F10", "Menu")


def check_explorer_bar(pyatspi, frame):
    """The Explorer's tool bar from the keyboard: Tab reaches it, it names
    and marks a button, and the arrow keys move the mark."""
    bar = find(pyatspi, frame, "tool bar", EXPLORER_BAR)
    stop = focused(pyatspi, frame)
    for _ in range(MOST_STOPS):
        if stop == ("tool bar", EXPLORER_BAR):
            break
        stop = press(pyatspi, frame, "Tab", stop)
    check(bar is not None and stop == ("tool bar", EXPLORER_BAR), "Tab reaches the Explorer's bar: %s" % (stop,))
    if bar is None or stop != ("tool bar", EXPLORER_BAR):
        return
    figures = []
    check_tool_bar_mark(pyatspi, frame, stop, figures)
    print("Explorer bar focus mark: %s" % figures)
    first = marked_tool(pyatspi, bar)
    check(first is not None, "the Explorer's bar marks a button on the bus")
    if first is None:
        return
    xdotool("key", "--clearmodifiers", "Right")
    moved = []
    check(wait_until(lambda: bool(moved.__setitem__(slice(None), [marked_tool(pyatspi, bar)]) or
                                  (moved[0] is not None and moved[0][0] != first[0])), 5),
          "Right moves the mark along the Explorer's bar from %s" % first[0])
    xdotool("key", "--clearmodifiers", "Left")
    check(wait_until(lambda: (marked_tool(pyatspi, bar) or ("",))[0] == first[0], 5),
          "Left brings the mark back to %s" % first[0])
    check(focused(pyatspi, frame) == ("tool bar", EXPLORER_BAR), "the bar keeps the focus through the arrows")


def open_menu_items(pyatspi, app):
    """The names of the items of the menu that shows now, [] for none."""
    return open_menu(pyatspi, app)[1]


def open_menu(pyatspi, app):
    """(node, item names) of the menu that shows now, (None, []) for none."""
    for window in children(app):
        if window is None:
            continue
        for node, role, name, _ in walk(pyatspi, window):
            if role == "menu" and node.childCount > 0 and state(pyatspi, node, pyatspi.STATE_SHOWING):
                names = []
                for item in children(node):
                    if item is not None and item.getRoleName() in ("menu item", "check menu item", "menu"):
                        names.append(item.name or "")
                if names and node.parent is not None and node.parent.getRoleName() != "menu bar":
                    return node, names
    return None, []


def menu_by_keys(pyatspi, app, key, where=None):
    """Presses `key`, gives the items of the menu it opens ([] for none)
    and closes the menu by Escape; the menu's box on the screen goes into
    `where` when it is given."""
    xdotool("key", "--clearmodifiers", key)
    items = []
    wait_until(lambda: bool(items.__setitem__(slice(None), open_menu_items(pyatspi, app)) or items), 10)
    if items:
        if where is not None:
            node = open_menu(pyatspi, app)[0]
            if node is not None:
                where.append(place(pyatspi, node))
        screenshot("keyboard_cycle_menu_%s" % re.sub(r"[^A-Za-z0-9]+", "_", key))
        xdotool("key", "--clearmodifiers", "Escape")
        check(wait_until(lambda: not open_menu_items(pyatspi, app), 10), "Escape closes the menu of %s" % key)
    return items


# The icons' square (make_icons) and how near its drawn colour counts: near
# enough for its drawn inside, not for the canvas's focus ring round the view,
# whose blue in the light appearance is some 23 steps off.
SQUARE = (0x33, 0x66, 0x99)
SQUARE_NEAR = 8
# The band inside the canvas's box where its focus ring is drawn, left out.
RING_BAND = 6
# How far a menu may open from its point: the toolkit's own offset of a
# menu from the point it is given.
MENU_SLACK = 4
# The canvas's box on the bus holds its scroll bars, which its drawing
# area (whose centre the menu opens at) leaves out: up to half a bar's
# width more.
CANVAS_SLACK = MENU_SLACK + 8


def painted_box(shot, box, colour):
    """(x, y, w, h) on the screen of the pixels of the screenshot within
    `box` near `colour`, None for none."""
    x0, y0, w, h = box
    raw = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x0, y0), "+repage", "-depth", "8",
                          "rgb:-"], capture_output=True, timeout=60).stdout
    xs, ys = [], []
    for i in range(0, len(raw) - 2, 3):
        if all(abs(raw[i + k] - colour[k]) <= SQUARE_NEAR for k in range(3)):
            xs.append((i // 3) % w)
            ys.append((i // 3) // w)
    if not xs:
        return None
    return x0 + min(xs), y0 + min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def check_canvas_menu_places(pyatspi, bridge, app, canvas):
    """Both keys open the canvas's menu where a click would: at the centre
    of the canvas while nothing is selected, else at the centre of the
    selection's bounds as the canvas draws them (the square found on a
    screenshot taken before it was selected), the selection kept."""
    canvas_box = place(pyatspi, canvas)
    # The canvas may still show its last picture stretched over a new view
    # while its worker draws the next: the square is read once two pictures
    # in a row agree.
    boxes = []

    def steady():
        inside = (canvas_box[0] + RING_BAND, canvas_box[1] + RING_BAND, canvas_box[2] - 2 * RING_BAND,
                  canvas_box[3] - 2 * RING_BAND)
        boxes.append(painted_box(screenshot("keyboard_cycle_menu_square"), inside, SQUARE))
        return len(boxes) >= 2 and boxes[-1] is not None and boxes[-1] == boxes[-2]
    wait_until(steady, 20)
    square = boxes[-1] if boxes else None
    check(square is not None and square[2] > 4 and square[3] > 4, "the icon's square shows on the canvas: %s" %
          (square,))
    bridge.call("selection_set", {"ordinals": []})
    cases = [("nothing selected", (canvas_box[0] + canvas_box[2] // 2, canvas_box[1] + canvas_box[3] // 2), 0,
              CANVAS_SLACK)]
    if square is not None:
        cases.append(("the square selected", (square[0] + square[2] // 2, square[1] + square[3] // 2), 1, MENU_SLACK))
    for what, centre, count, slack in cases:
        if count:
            bridge.ok("selection_selectAll")
        check(wait_until(lambda: bridge.ok("selection_get").get("count") == count, 10),
              "%s: %s" % (what, bridge.ok("selection_get")))
        for key in MENU_KEYS:
            where = []
            items = menu_by_keys(pyatspi, app, key, where)
            check(bool(items), "%s on the canvas with %s opens its menu: %s" % (key, what, items))
            if where:
                x, y = where[0][:2]
                check(abs(x - centre[0]) <= slack and abs(y - centre[1]) <= slack,
                      "%s with %s opens the menu at %s, the centre: at %s" % (key, what, centre, (x, y)))
            selected = bridge.ok("selection_get")
            check(selected.get("count") == count,
                  "%s keeps the selection of %s: %s" % (key, what, selected))


def check_keyboard_menus(pyatspi, bridge, app, frame, folder):
    """Shift+F10 and the Menu key open the focused object's menu: the
    canvas's (its selection kept), the Layers list's (with Rename) and the
    grid's focused icon's (with Open Icon)."""
    canvas = find(pyatspi, frame, "canvas", CANVAS)
    check(canvas is not None, "the canvas is on the bus")
    if canvas is not None:
        canvas.queryComponent().grabFocus()
        check(wait_until(lambda: (focused(pyatspi, frame) or ("",))[0] == "canvas", 10), "the canvas has the keys")
        check_canvas_menu_places(pyatspi, bridge, app, canvas)
    layers = find(pyatspi, frame, "tree", "Layers")
    check(layers is not None, "the Layers list is on the bus")
    if layers is not None:
        layers.queryComponent().grabFocus()
        check(wait_until(lambda: focused(pyatspi, frame) == ("tree", "Layers"), 10), "the Layers list has the keys")
        for key in MENU_KEYS:
            items = menu_by_keys(pyatspi, app, key)
            check("Rename" in items, "%s in the Layers list opens the row's menu: %s" % (key, items))
    opened = bridge.ok("explorer_open_folder", {"path": folder})
    check(opened.get("status") == "accepted", "the folder opens in the Explorer: %s" % opened)
    check(wait_until(lambda: bridge.ok("explorer_get_state").get("refresh", {}).get("state") == "completed" and
                     find(pyatspi, frame, "list", "Icon thumbnails") is not None, 30), "the grid lists the icons")
    grid = find(pyatspi, frame, "list", "Icon thumbnails")
    if grid is None:
        return
    grid.queryComponent().grabFocus()
    check(wait_until(lambda: focused(pyatspi, frame) == ("list", "Icon thumbnails"), 10), "the grid has the keys")
    # The first cell is the parent folder's; the icons follow it.
    xdotool("key", "--clearmodifiers", "Home")
    xdotool("key", "--clearmodifiers", "Right")
    for key in MENU_KEYS:
        items = menu_by_keys(pyatspi, app, key)
        check("Open Icon" in items, "%s in the grid opens the focused icon's menu: %s" % (key, items))


def run_focus_end(pyatspi, program, scratch, bridge, app, frame, folder, editor):
    """Focus Mode, then SIGTERM: the next start shows the tool palette and
    the control bar again. Gives the editor that runs at the end."""
    open_icon(pyatspi, bridge, frame, os.path.join(folder, "icon-000.svg"))
    activate_main_window()
    canvas = find(pyatspi, frame, "canvas", CANVAS)
    if canvas is None:
        check(False, "the canvas is on the bus")
        return editor
    canvas.queryComponent().grabFocus()
    check(wait_until(lambda: (focused(pyatspi, frame) or ("",))[0] == "canvas", 10), "the canvas has the keys")
    xdotool("key", "--clearmodifiers", "Tab")
    check(wait_until(lambda: find(pyatspi, frame, "tool bar", "Tools") is None, 10),
          "Tab on the canvas enters Focus Mode: the palette goes")
    editor.send_signal(signal.SIGTERM)
    try:
        editor.wait(timeout=30)
    except subprocess.TimeoutExpired:
        check(False, "the editor ends on SIGTERM")
        return editor
    again, record = start_editor(program, os.path.join(scratch, "bridge-again"))
    if not record:
        return again
    app = wait_application(pyatspi, again.pid)
    if app is None:
        return again
    frame = app[0]
    open_icon(pyatspi, Bridge(record["actualPort"]), frame, os.path.join(folder, "icon-001.svg"))
    for role, name in (("tool bar", "Tools"), ("tool bar", "View tools")):
        check(wait_until(lambda: find(pyatspi, frame, role, name) is not None, 15),
              "after SIGTERM in Focus Mode the next start shows %s %s" % (role, name))
    screenshot("keyboard_cycle_after_focus_end")
    return again


# The parts of the walk, each run by an editor of its own: the Explorer's
# page, the Element Library, the editor's page, the context menus from the
# keyboard, and Focus Mode ended by SIGTERM.
PARTS = ("explorer", "library", "editor", "palette", "menus", "focus-end")


def prepare(appearance):
    """A scratch home for one editor: (scratch, config folder, icons
    folder, second folder)."""
    scratch = tempfile.mkdtemp(prefix="sw-keys-")
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.join(scratch, "config")), "Shapewright")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Shapewright.conf"), "w", encoding="utf-8") as f:
        f.write("[Options]\nNewDocumentAtStartup=0\nInterfaceColorRequestedMode=%d\n" %
                (2 if appearance == "dark" else 1))
    folder = os.path.join(scratch, "icons")
    other = os.path.join(scratch, "more")
    os.makedirs(folder)
    os.makedirs(other)
    make_icons("", folder, 3)
    make_icons("", other, 2)
    # Two groups of the Element Library, for the keys that switch groups.
    library = os.path.join(os.environ.get("XDG_DATA_HOME", os.path.join(scratch, "data")), "Shapewright",
                           "Element Library")
    for group, shapes in (("Basic", ("circle", "square")), ("More", ("triangle", "diamond"))):
        os.makedirs(os.path.join(library, group), exist_ok=True)
        for shape in shapes:
            with open(os.path.join(library, group, shape + ".svg"), "w", encoding="utf-8") as f:
                f.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><circle cx="12" cy="12" '
                        'r="8"/></svg>\n')
    return scratch, config, folder, other


def activate_main_window():
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Shapewright"],
                            capture_output=True, text=True, timeout=30).stdout.split()
    if window:
        xdotool("windowactivate", "--sync", window[0])
    return window


def open_icon(pyatspi, bridge, frame, path):
    """Opens the icon through the bridge and waits until its canvas is on
    the bus with the Editor shown."""
    check(wait_until(lambda: "result" in bridge.call("document_open", {"path": path}), 30), "the icon opens")
    check(wait_until(lambda: find(pyatspi, frame, "toggle button", SWITCH) is not None and
                     find(pyatspi, frame, "toggle button", SWITCH).name.endswith("Editor selected") and
                     find(pyatspi, frame, "canvas", CANVAS) is not None, 30),
          "the icon's canvas shows in the Editor")


def run_explorer(pyatspi, bridge, app, frame, folder, other, appearance):
    # Two folders, so that Back has somewhere to go.
    for path in (other, folder):
        opened = bridge.ok("explorer_open_folder", {"path": path})
        check(opened.get("status") == "accepted", "the folder opens: %s" % opened)
        check(wait_until(lambda: bridge.ok("explorer_get_state").get("active_folder") == path and
                         bridge.ok("explorer_get_state").get("refresh", {}).get("state") == "completed", 30),
              "the folder's listing completes")
    switch = find(pyatspi, frame, "toggle button", SWITCH)
    check(switch is not None and switch.name.endswith("Explorer selected"), "the Explorer shows")
    if switch is None:
        return
    activate_main_window()
    switch.queryComponent().grabFocus()
    check(wait_until(lambda: focused(pyatspi, frame) is not None and
                     SWITCH.fullmatch(focused(pyatspi, frame)[1] or ""), 10),
          "the switch holds the focus on the bus: %s" % (focused(pyatspi, frame),))
    start = focused(pyatspi, frame)
    screenshot("keyboard_cycle_switch_" + appearance)
    forward = cycle(pyatspi, frame, start, "Tab")
    check(forward is not None, "Tab comes back to the switch: %s" % forward)
    forward = forward or []
    print("Tab stops: %s" % forward)
    check(all(stop is not None and stop[1] for stop in forward),
          "every Tab stop is on the bus with a name: %s" % forward)
    # Forward has nowhere to go yet, and a disabled button is no stop.
    for wanted in (("text", "Folder path"), ("push button", "Back"), ("text", "Filter"), ("list", "Icon thumbnails"),
                   ("tool bar", EXPLORER_BAR)):
        check(wanted in forward, "Tab reaches %s %s: %s" % (wanted + (forward,)))
    backward = cycle(pyatspi, frame, start, "shift+Tab")
    check(backward is not None and sorted(map(str, backward)) == sorted(map(str, forward)),
          "Shift+Tab goes the same stops back: %s" % backward)
    check_explorer_bar(pyatspi, frame)
    # Space flips the switch to the Editor and back.
    switch.queryComponent().grabFocus()
    check(wait_until(lambda: focused(pyatspi, frame) == start, 10), "the switch takes the focus back")
    press(pyatspi, frame, "space", None)
    check(wait_until(lambda: switch.name.endswith("Editor selected"), 10), "Space flips the switch: %s" %
          switch.name)
    press(pyatspi, frame, "space", None)
    check(wait_until(lambda: switch.name.endswith("Explorer selected"), 10), "Space flips it back: %s" %
          switch.name)
    # The path field from the keyboard: a folder typed and Return.
    stop = focused(pyatspi, frame)
    for _ in range(MOST_STOPS):
        if stop == ("text", "Folder path"):
            break
        stop = press(pyatspi, frame, "Tab", stop)
    check(stop == ("text", "Folder path"), "Tab reaches the folder path: %s" % (stop,))
    xdotool("key", "--clearmodifiers", "ctrl+a")
    xdotool("type", "--delay", "10", other)
    xdotool("key", "--clearmodifiers", "Return")
    check(wait_until(lambda: bridge.ok("explorer_get_state").get("active_folder") == other, 20),
          "Return in the folder path opens the folder typed")
    screenshot("keyboard_cycle_path_" + appearance)
    check_preferences_order(pyatspi, app, frame)
    # The editor's page with an icon open: Return on the grid's first
    # icon, and the canvas it shows holds the focus on the bus.
    bridge.ok("explorer_open_folder", {"path": folder})
    check(wait_until(lambda: bridge.ok("explorer_get_state").get("active_folder") == folder and
                     bridge.ok("explorer_get_state").get("refresh", {}).get("state") == "completed", 30),
          "the icons' folder lists")
    stop = focused(pyatspi, frame)
    for _ in range(MOST_STOPS):
        if stop == ("list", "Icon thumbnails"):
            break
        stop = press(pyatspi, frame, "Tab", stop)
    check(stop == ("list", "Icon thumbnails"), "Tab reaches the icons: %s" % (stop,))
    # The first cell is the parent folder's; the icons follow it.
    xdotool("key", "--clearmodifiers", "Home")
    xdotool("key", "--clearmodifiers", "Right")
    xdotool("key", "--clearmodifiers", "Return")
    check(wait_until(lambda: find(pyatspi, frame, "toggle button", SWITCH) is not None and
                     find(pyatspi, frame, "toggle button", SWITCH).name.endswith("Editor selected"), 30),
          "Return on an icon shows the Editor")
    check(wait_until(lambda: focused(pyatspi, frame) is not None and focused(pyatspi, frame)[0] == "canvas" and
                     CANVAS.fullmatch(focused(pyatspi, frame)[1] or ""), 10),
          "after Return on an icon the canvas holds the focus: %s" % (focused(pyatspi, frame),))
    screenshot("keyboard_cycle_opened_" + appearance)


def run_editor(pyatspi, program, appearance, part):
    scratch, config, folder, other = prepare(appearance)
    editor, record = start_editor(program, os.path.join(scratch, "bridge"))
    try:
        if not record:
            return
        bridge = Bridge(record["actualPort"])
        app = wait_application(pyatspi, editor.pid)
        if app is None:
            return
        frame = app[0]
        if part == "explorer":
            run_explorer(pyatspi, bridge, app, frame, folder, other, appearance)
            return
        if part == "focus-end":
            editor = run_focus_end(pyatspi, program, scratch, bridge, app, frame, folder, editor)
            return
        open_icon(pyatspi, bridge, frame, os.path.join(folder, "icon-000.svg"))
        activate_main_window()
        if part == "library":
            check_element_library(pyatspi, app, frame)
        elif part == "editor":
            check_editor_cycle(pyatspi, frame, appearance)
        elif part == "palette":
            if focus_switch(pyatspi, frame) is not None:
                check_palette_keys(pyatspi, frame)
        elif part == "menus":
            check_keyboard_menus(pyatspi, bridge, app, frame, folder)
    finally:
        editor.kill()
        editor.wait()
        shutil.rmtree(scratch, ignore_errors=True)


def run_wizard(pyatspi, installer):
    """The installer's first page from the keyboard: Tab goes round the
    language list (its button named by the label beside it), the help link
    (labelled by no paragraph) and the buttons, and Shift+Tab the same way
    back."""
    base, env = wizard_home("sw-keys-wizard-")
    # The drop-down's button is not a child on the bus: the focus is read
    # from what the bus hears, as a reader does.
    events = FocusEvents(pyatspi)

    def heard_press(key, previous):
        mark = events.mark()
        xdotool("key", "--clearmodifiers", key)
        gained = []

        def moved():
            gained[:] = [(role, name) for kind, detail, role, name in events.since(mark)
                         if kind == "object:state-changed:focused" and detail == 1]
            return bool(gained) and gained[-1] != previous
        wait_until(moved, 5)
        return gained[-1] if gained else previous

    def heard_cycle(start, key):
        stops = [start]
        for _ in range(MOST_STOPS):
            stop = heard_press(key, stops[-1])
            if stop == start:
                return stops
            stops.append(stop)
        return None
    wizard = subprocess.Popen([installer], env=env, cwd=base, stdout=subprocess.DEVNULL)
    try:
        app = wait_application(pyatspi, wizard.pid)
        if app is None:
            return
        frame = wizard_first_page(pyatspi, app)
        if frame is None:
            return
        link = find(pyatspi, frame, "link", "Command-line Help")
        check(labelled_by(pyatspi, link) in ([], ["Command-line Help"]),
              "the help link is labelled by no paragraph: %s" % labelled_by(pyatspi, link))
        check(wait_until(lambda: focused(pyatspi, frame) is not None, 10), "a control of the wizard has the focus")
        start = focused(pyatspi, frame)
        forward = heard_cycle(start, "Tab")
        print("Wizard Tab stops: %s" % forward)
        check(forward is not None, "Tab goes round the wizard's page: %s" % forward)
        forward = forward or []
        check(all(stop is not None and stop[1] for stop in forward), "every stop is named: %s" % forward)
        check(("link", "Command-line Help") in forward, "Tab reaches the help link: %s" % forward)
        check(any(stop is not None and stop[1] == "Application Language" for stop in forward),
              "Tab reaches the language list, named by its label: %s" % forward)
        backward = heard_cycle(start, "shift+Tab")
        check(backward is not None and backward[1:] == list(reversed(forward[1:])),
              "Shift+Tab goes the same stops back: %s" % backward)
        screenshot("keyboard_cycle_wizard")
    finally:
        wizard.kill()
        wizard.wait()
        shutil.rmtree(base, ignore_errors=True)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--wizard":
        return run_on_a_bus(__file__, __doc__, 2, lambda pyatspi: run_wizard(pyatspi, sys.argv[2]))
    if len(sys.argv) == 2:
        sys.argv.append("light")
    if len(sys.argv) == 3:
        sys.argv.append("explorer")
    if len(sys.argv) != 4 or sys.argv[3] not in PARTS:
        print(__doc__)
        return 2
    return run_on_a_bus(__file__, __doc__, 3,
                        lambda pyatspi: run_editor(pyatspi, sys.argv[1], sys.argv[2], sys.argv[3]))


if __name__ == "__main__":
    sys.exit(main())
