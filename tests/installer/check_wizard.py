#!/usr/bin/env python3
"""Drives the built Install's wizard on a virtual display with real keys and
mouse (xdotool), in fresh temporary homes: the walk through every page in the
light and the dark colour sets, the language switch, the refusals, the copy
errors, the interruption, the VS Code page and the hand-off to the editor.
The wizard runs as nobody when this test runs as root, else as the current
user. Screenshots of every page go to the folder SW_GUI_SHOTS names.

The wizard writes its state to the file SW_INSTALLER_TRACE names; the test
waits on lines there (never for a fixed time)."""
import os
import pwd
import re
import shutil
import subprocess
import sys
import tempfile
import time

INSTALL = sys.argv[1]
PAYLOAD = sys.argv[2]
SHOTS = os.environ.get("SW_GUI_SHOTS", tempfile.mkdtemp(prefix="sw-wizard-shots-"))
AS_ROOT = os.geteuid() == 0
USER = pwd.getpwnam("nobody") if AS_ROOT else pwd.getpwuid(os.geteuid())
failures = []
passed = 0

LIGHT = {"background": (0xF5, 0xF5, 0xF5), "header": (0x60, 0x60, 0x60), "title": (0x28, 0x6E, 0xB5)}
DARK = {"background": (0x2C, 0x2C, 0x2C), "header": (0x1E, 0x1E, 0x1E), "title": (0x5A, 0xAF, 0xFF),
        "text": (0xDC, 0xDC, 0xDC)}


def check(condition, what):
    global passed
    if condition:
        passed += 1
    else:
        failures.append(what)
        print("FAIL:", what, flush=True)


def give(path):
    if AS_ROOT:
        for root, dirs, files in os.walk(path):
            for name in dirs + files:
                os.lchown(os.path.join(root, name), USER.pw_uid, USER.pw_gid)
        os.lchown(path, USER.pw_uid, USER.pw_gid)


def listing(home):
    rows = []
    for root, dirs, files in os.walk(home):
        for name in dirs + files:
            path = os.path.join(root, name)
            st = os.lstat(path)
            rows.append("%s %o" % (os.path.relpath(path, home), st.st_mode))
    return sorted(rows)


def make_vscode(root, insiders=False, portable=False):
    name = "code-insiders" if insiders else "code"
    os.makedirs(root + "/bin")
    os.makedirs(root + "/resources/app/out")
    with open(root + "/bin/" + name, "w") as f:
        f.write("#!/bin/sh\nexit 1\n")
    os.chmod(root + "/bin/" + name, 0o755)
    shutil.copy("/bin/dash", root + "/" + name)
    with open(root + "/resources/app/out/cli.js", "w") as f:
        f.write("// cli\n")
    with open(root + "/resources/app/product.json", "w") as f:
        f.write('{"nameShort":"Code","applicationName":"%s"}' % name)
    if portable:
        os.makedirs(root + "/data")


class Run:
    """One start of the wizard in a fresh home."""

    def __init__(self, name, dark=False, vscode=("stable",), lang="C.UTF-8", as_root=False, extra_env=None,
                 args=(), prepare=None):
        """`args` may be a function of the home; `prepare` is called with the
        run once its folders are there, before the installer starts."""
        self.name = name
        self.dark = dark
        # Not under TMPDIR: the test run's own folder is closed to nobody.
        self.base = tempfile.mkdtemp(prefix="sw-wizard-", dir="/tmp")
        os.chmod(self.base, 0o755)
        self.home = self.base + "/home"
        for sub in ("home", "home/.config", "home/.local/share", "runtime", "bin", "vscode"):
            os.makedirs(self.base + "/" + sub)
        self.trace = self.base + "/trace.txt"
        open(self.trace, "w").close()
        self.roots = {}
        for kind in vscode:
            root = self.base + "/vscode/" + kind
            make_vscode(root, insiders=kind == "insiders", portable=kind == "portable")
            self.roots[kind] = root
            os.symlink(root + "/bin/" + ("code-insiders" if kind == "insiders" else "code"),
                       self.base + "/bin/" + ("code-insiders" if kind == "insiders" else "code"))
        shutil.copy(os.environ["XAUTHORITY"], self.base + "/Xauthority")
        os.chmod(self.base + "/runtime", 0o700)
        if prepare:
            prepare(self)
        if callable(args):
            args = args(self.home)
        give(self.base)
        self.before = listing(self.home)
        env = {"HOME": self.home, "XDG_CONFIG_HOME": self.home + "/.config",
               "XDG_DATA_HOME": self.home + "/.local/share", "XDG_RUNTIME_DIR": self.base + "/runtime",
               "DISPLAY": os.environ["DISPLAY"], "XAUTHORITY": self.base + "/Xauthority",
               "PATH": self.base + "/bin:/usr/bin:/bin", "LANG": lang, "SW_INSTALLER_TRACE": self.trace,
               "NO_AT_BRIDGE": "1"}
        if dark:
            env["GTK_THEME"] = "Adwaita:dark"
        env.update(extra_env or {})
        words = ["/usr/bin/env", "-i"] + ["%s=%s" % kv for kv in env.items()] + [INSTALL] + list(args)
        if AS_ROOT and not as_root:
            words = ["/usr/sbin/runuser", "-u", USER.pw_name, "--"] + words
        self.errors = open(self.base + "/stderr.txt", "w")
        self.process = subprocess.Popen(words, stdout=self.errors, stderr=self.errors, cwd=self.base)
        self.seen = 0
        self.steady_lines = None
        self.active = None

    def lines(self):
        with open(self.trace, encoding="utf-8") as f:
            return complete_lines(f.read())

    def wait(self, pattern, timeout=30, what=None, opened=False):
        """The first new trace line matching the pattern; where the line
        tells of a window that has just opened, once that window holds the
        keyboard (the trace comes when the window is shown, which may be
        before the window manager activates it: keys sent then went to
        the window before it)."""
        until = time.monotonic() + timeout
        while time.monotonic() < until:
            lines = self.lines()
            for i in range(self.seen, len(lines)):
                if re.search(pattern, lines[i]):
                    self.seen = i + 1
                    # The first page of a run comes in a new window too.
                    new_window = (opened or any(pattern.startswith(p) for p in NEW_WINDOWS) or
                                  (pattern.startswith("page=") and self.active is None))
                    # The wizard's own window, new or given back by a
                    # dialog that closed, holds the keys once the wizard
                    # says so.
                    wizard = (pattern.startswith("page=") and new_window) or pattern.endswith("-closed$")
                    self.hold_keyboard(new_window, wizard=wizard, after=i)
                    return lines[i]
            if self.process.poll() is not None:
                break
            time.sleep(0.005)
        check(False, "%s: no trace line %r (%s); the last was: %s" %
              (self.name, pattern, what or "waiting", (self.lines() or [""])[-1][-400:]))
        raise RuntimeError("stopped")

    def keyboard_taken(self):
        """The wizard's newest word on its keyboard says it has it: its
        toolkit has handled the window's activation."""
        for line in reversed(self.lines()):
            if line.startswith("keyboard="):
                return line == "keyboard=taken"
        return False

    def opened_since(self, after):
        """Whether a line after the `after`th tells of a window opened."""
        return any(re.search(pattern, line) for line in self.lines()[after + 1:] for pattern in NEW_WINDOWS)

    def hold_keyboard(self, new_window, timeout=10, wizard=False, after=None):
        """Waits until the active window is one of the installer's (a
        window other than the one active before, for a window just opened),
        and for the wizard's window, until the wizard has taken the
        keyboard: the window manager names a window active before the
        toolkit has handled that, and a key sent in between was lost. A
        window the wizard opened after the `after`th line (the next copy
        question, as soon as one closes) takes the keyboard instead: the
        wait for that window's line waits for it. Without a window manager
        that names the active window there is nothing to wait for."""
        until = time.monotonic() + timeout
        while time.monotonic() < until:
            active = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True)
            if active.returncode != 0 and "_NET_ACTIVE_WINDOW" in active.stderr:
                return
            window = active.stdout.strip()
            pid = subprocess.run(["xdotool", "getwindowpid", window], capture_output=True,
                                 text=True).stdout.strip() if window else ""
            # A window of another process may reuse an earlier one's id.
            if pid and (not new_window or (window, pid) != self.active):
                try:
                    with open("/proc/%d/comm" % int(pid)) as handle:
                        name = handle.read().strip()
                except (OSError, ValueError):
                    name = ""
                # The kernel keeps 15 characters of a program's name.
                if name in (os.path.basename(INSTALL)[:15], "UnInstall"):
                    self.active = (window, pid)
                    if not wizard:
                        return
                    while time.monotonic() < until:
                        if self.keyboard_taken() or (after is not None and self.opened_since(after)):
                            return
                        time.sleep(0.005)
                    check(False, "%s: the wizard takes the keyboard; its last words: %s" %
                          (self.name, [line for line in self.lines() if line.startswith("keyboard=")][-3:]))
                    return
            time.sleep(0.005)

    def state(self):
        """The newest page line, parsed."""
        for line in reversed(self.lines()):
            if line.startswith("page="):
                return parse(line)
        return {}

    def steady(self, timeout=10):
        """The newest page line once it has stayed the same for a moment
        (the window placed and painted). Nothing written since the last
        steady state is steady still: that moment has passed already."""
        if self.steady_lines is not None and len(self.lines()) == self.steady_lines:
            return self.state()
        until = time.monotonic() + timeout
        last, since = None, time.monotonic()
        while time.monotonic() < until:
            lines = self.lines()
            if len(lines) != last:
                last, since = len(lines), time.monotonic()
            elif time.monotonic() - since >= 0.4:
                self.steady_lines = last
                break
            time.sleep(0.005)
        return self.state()

    def settle(self, key, value, timeout=10):
        until = time.monotonic() + timeout
        while time.monotonic() < until:
            if self.state().get(key) == value:
                return True
            time.sleep(0.005)
        return False

    def finish(self, timeout=60):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return -9

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.errors.close()
        if failures:
            with open(self.base + "/stderr.txt", errors="replace") as f:
                text = f.read().strip()
            if text:
                print("%s: the installer said:\n%s" % (self.name, text[-3000:]), flush=True)
        shutil.rmtree(self.base, ignore_errors=True)

    def shot(self, page):
        s = self.steady()
        x, y, w, h = s["dialog"]
        name = "%s-%s-%s.png" % (page, "dark" if self.dark else "light", self.name)
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                        os.path.join(SHOTS, name)], check=False)

    def pixels(self, rect):
        x, y, w, h = rect
        data = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                               "-depth", "8", "rgb:-"], capture_output=True).stdout
        return [tuple(data[i:i + 3]) for i in range(0, len(data) - 2, 3)]


def screen_shot(name):
    """The whole screen once two captures a moment apart agree (the window
    that just opened has been painted)."""
    path = os.path.join(SHOTS, name)
    previous = None
    until = time.monotonic() + 5
    while time.monotonic() < until:
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], capture_output=True).stdout
        if data == previous:
            break
        previous = data
        time.sleep(0.1)
    subprocess.run(["import", "-window", "root", path])


# Trace lines that tell of a dialog just opened.
NEW_WINDOWS = ("^exit-dialog$", "^message=", "^copy-error=", "^help=")


def complete_lines(text):
    """The lines a file being written holds so far: a last line without its
    end is still being written, and is not there yet."""
    return text.split("\n")[:-1]


def parse(line):
    state = {}
    for key, value in re.findall(r'(\w+)=("[^"]*"|\S+)', line):
        value = value.strip('"').replace("\\n", " ")
        if re.fullmatch(r"-?\d+,-?\d+,\d+,\d+", value):
            value = tuple(int(v) for v in value.split(","))
        state[key] = value
    return state


def xdo(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True)


def move_to(x, y):
    """The pointer to (x, y), waiting until it is there. xdotool's --sync
    waits for the pointer to move, which it never does when it is there
    already (as after an earlier walk on the same display clicked the same
    box): that wait ran to xdotool's own time-out of about fifteen seconds."""
    where = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True,
                           check=True).stdout
    at = dict(line.split("=", 1) for line in where.split() if "=" in line)
    if (int(at.get("X", -1)), int(at.get("Y", -1))) != (x, y):
        xdo("mousemove", "--sync", x, y)


def key(*names):
    for name in names:
        xdo("key", "--clearmodifiers", name)


def click(rect, button=1):
    x, y, w, h = rect
    move_to(x + min(w // 2, 8) if w > 40 else x + w // 2, y + h // 2)
    xdo("click", button)


def point_at_box(run, name, rect_key):
    """The pointer onto the wizard's check box `name` (at the page's
    `rect_key`), and on it once the wizard's trace says the box has it. The
    page's line comes as the page is chosen, before the toolkit has placed
    and mapped its widgets: a click sent then fell on what was under the
    box, and the box stayed unticked. A box the toolkit reports the pointer
    over is on screen there."""
    x, y, w, h = run.state()[rect_key]
    point = (x + min(w // 2, 8) if w > 40 else x + w // 2, y + h // 2)
    where = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True,
                           check=True).stdout
    at = dict(line.split("=", 1) for line in where.split() if "=" in line)
    if (int(at.get("X", -1)), int(at.get("Y", -1))) == point:
        # At rest there already: a move inside the box tells it.
        point = (point[0] + 1, point[1])
    move_to(*point)
    if not run.settle("pointer", name):
        check(False, "%s: the wizard sees the pointer over the %s box at %s: %s" %
              (run.name, name, point, (run.lines() or [""])[-1][-400:]))
        raise RuntimeError("stopped")
    return point


def click_box(run, name, rect_key):
    point_at_box(run, name, rect_key)
    xdo("click", 1)


def type_text(text):
    xdo("type", "--delay", "5", text)


def has_colour(pixels, colour, tolerance=0):
    return any(all(abs(p[i] - colour[i]) <= tolerance for i in range(3)) for p in pixels)


def check_colours(run, page_state, header=True):
    page_state = run.steady()
    set_ = DARK if run.dark else LIGHT
    bx, by, bw, bh = page_state["book"]
    # A strip along the bottom of the page: nothing but background there.
    strip = run.pixels((bx + bw - 40, by + bh - 12, 30, 6))
    check(strip and all(p == set_["background"] for p in strip),
          "%s: page background %s, found %s" % (run.name, set_["background"], strip[:2]))
    if header:
        band = run.pixels((bx + bw // 2, by + 2, 20, 3))
        check(band and all(p == set_["header"] for p in band),
              "%s: header %s, found %s" % (run.name, set_["header"], band[:2]))
    if run.dark:
        body = run.pixels((bx, by + bh // 4, bw, bh // 2))
        check(has_colour(body, set_["text"]), "%s: page text in %s" % (run.name, set_["text"]))
    title = run.pixels(page_state["r1013"])
    check(has_colour(title, set_["title"], 2), "%s: the title is drawn in %s" % (run.name, set_["title"]))


def walk_to_extensions(run, next_key="alt+n"):
    run.wait("page=welcome", what="the welcome page")
    key("Return")
    run.wait("page=information")
    key("Return")
    run.wait("page=agreement")
    click_box(run, "agree", "r1012")
    run.wait("page=agreement.*next=enabled.*agree=1")
    key(next_key)
    return parse(run.wait("page=extensions"))


def leave(run):
    """Cancel, then Exit Install in the exit dialog."""
    key("Escape")
    run.wait("^exit-dialog$")
    key("Escape")
    code = run.finish()
    check(code == 0, "%s: leaving the wizard exits 0, not %d" % (run.name, code))


CHOOSER_LIST = "[Default Applications]\nimage/svg+xml=inkpen.desktop\n"


def linked_list(run):
    """The person's desktop list, a link into their dotfiles naming another
    program for SVG files; a stand-in for the desktop's own chooser of
    default programs that records its start."""
    os.makedirs(run.home + "/dotfiles")
    with open(run.home + "/dotfiles/mimeapps.list", "w") as f:
        f.write(CHOOSER_LIST)
    os.symlink("../dotfiles/mimeapps.list", run.home + "/.config/mimeapps.list")
    with open(run.base + "/bin/xfce4-mime-settings", "w") as f:
        f.write('#!/bin/sh\nprintf "%%s %%s\\n" "$(pwd)" "$XDG_CONFIG_HOME" >> %s/chooser-starts.txt\n' % run.base)
    os.chmod(run.base + "/bin/xfce4-mime-settings", 0o755)


def press_associate(run):
    """On the finish page: to "Associate SVG Files..." by Tab, pressed with
    the space bar. The desktop's chooser opens and the wizard writes no
    default: the list keeps its bytes and stays a link."""
    name = run.home + "/.config/mimeapps.list"
    target = os.path.realpath(name)
    with open(target, "rb") as f:
        before = f.read()
    def move(keys, to):
        focus = run.state().get("focus")
        for _ in range(12):
            if focus == to:
                return True
            key(keys)
            # The focus moves on once the key is handled.
            until = time.monotonic() + 10
            while time.monotonic() < until and run.state().get("focus") == focus:
                time.sleep(0.005)
            focus = run.state().get("focus")
        return False
    first = run.state().get("focus")
    check(move("Tab", "1021"), "the Associate button takes the focus by Tab: %s" % run.state().get("focus"))
    key("space")
    run.wait("^associate=opened$", what="the desktop's chooser opened")
    record = run.base + "/chooser-starts.txt"
    until = time.monotonic() + 20
    while time.monotonic() < until and not os.path.exists(record):
        time.sleep(0.005)
    starts = complete_lines(open(record).read()) if os.path.exists(record) else []
    check(len(starts) == 1 and starts[0].split(" ")[-1] == run.home + "/.config",
          "the chooser started once, in the installation's folders: %s" % starts)
    check(os.path.islink(name) and os.readlink(name) == "../dotfiles/mimeapps.list",
          "Associate leaves the list a link")
    with open(target, "rb") as f:
        check(f.read() == before, "Associate writes no default into the list")
    # Back where the focus was, for Return to finish.
    check(move("shift+Tab", first), "the focus goes back by Shift+Tab")


def main_walk(dark):
    """Every page from welcome to finish, French picked on the way, the VS
    Code extension handed to a stub editor."""
    run = Run("walk", dark=dark, extra_env={"XDG_CURRENT_DESKTOP": "XFCE"}, prepare=linked_list)
    try:
        s = parse(run.wait("page=welcome", what="the welcome page"))
        check(s["languages"] == "31", "the language list has 31 entries, not %s" % s["languages"])
        check_colours(run, s, header=False)
        run.shot("welcome")
        # The link under the pointer turns #3C82C9 (#5AB4FF when dark).
        hover_colour = (0x5A, 0xB4, 0xFF) if dark else (0x3C, 0x82, 0xC9)
        normal_colour = (0x46, 0xA0, 0xFA) if dark else (0x28, 0x6E, 0xB5)
        # Resting: the pointer away from it, and the link painted so (the
        # wizard says how it last painted it; on a busy machine that paint
        # comes well after the page's line).
        move_to(5, 5)
        check(run.settle("link", "normal"), "the wizard paints the resting link: %s" % run.state().get("link"))
        x, y, w, h = run.state()["r1018"]
        resting = run.pixels((x, y, w, h))
        rests = has_colour(resting, normal_colour, 3) and not has_colour(resting, hover_colour, 3)
        check(rests, "the help link rests in %s, found %s" % (normal_colour, sorted(set(resting))[:4]))
        # Into the link and across it, as a hand moves.
        move_to(x + 2, y + h // 2)
        move_to(x + w // 2, y + h // 2)
        check(run.settle("link", "hover"), "the wizard paints the link under the pointer: %s" %
              run.state().get("link"))
        hover = has_colour(run.pixels((x, y, w, h)), hover_colour, 3)
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                        os.path.join(SHOTS, "help-link-hover-%s.png" % ("dark" if dark else "light"))])
        check(hover, "the help link turns %s under the pointer" % (hover_colour,))
        move_to(5, 5)
        key("Return")
        s = parse(run.wait("page=information"))
        check_colours(run, s)
        run.shot("information")
        # Cancel here asks first; Resume keeps the page.
        key("Escape")
        run.wait("^exit-dialog$")
        screen_shot("exit-dialog-%s.png" % ("dark" if dark else "light"))
        key("Return")
        run.wait("^exit-dialog-closed$")
        check(run.settle("page", "information"), "Resume keeps the information page")
        key("Return")
        s = parse(run.wait("page=agreement"))
        check(s["next"] == "disabled" and s["agree"] == "0", "Next waits for the agreement: %s" % s["next"])
        run.shot("agreement")
        # Pressed, moved away and released: the box stays as it was.
        x, y, w, h = s["r1012"]
        point_at_box(run, "agree", "r1012")
        xdo("mousedown", 1)
        move_to(x + 8, y + h + 120)
        xdo("mouseup", 1)
        key("alt+n")  # refused while unticked
        s = run.steady()
        check(s["agree"] == "0" and s["page"] == "agreement",
              "a press moved off the box and released leaves it unticked")
        # The space bar: held, then another key, cancels; pressed and
        # released toggles (the box has the focus on this page).
        xdo("keydown", "space")
        xdo("key", "x")
        xdo("keyup", "space")
        check(run.steady()["agree"] == "0", "space held and cancelled by another key leaves the box unticked")
        key("space")
        run.wait("page=agreement.*next=enabled.*agree=1")
        key("space")
        run.wait("page=agreement.*next=disabled.*agree=0")
        click_box(run, "agree", "r1012")
        run.wait("page=agreement.*next=enabled.*agree=1")
        key("alt+b")
        run.wait("page=information")
        key("Return")
        s = parse(run.wait("page=agreement"))
        check(s["agree"] == "1" and s["next"] == "enabled", "Back then Next keeps the tick")
        # Back to the welcome page and switch to French: the wizard is made
        # again in French, the tick kept.
        key("alt+b")
        run.wait("page=information")
        key("alt+b")
        s = parse(run.wait("page=welcome"))
        click(s["r1092"])
        downs = int(s["french"]) - int(s["selected"])
        for _ in range(abs(downs)):
            key("Down" if downs > 0 else "Up")
        key("Return")
        # The wizard is made again: a new window.
        s = parse(run.wait("page=welcome.* language=5 ", opened=True))
        check(s["title"] == "Installation Quorvel - Bienvenue", "the rebuilt wizard is French: %s" % s["title"])
        run.shot("welcome-fr")
        key("Return")
        run.wait("page=information")
        key("Return")
        s = parse(run.wait("page=agreement"))
        check(s["agree"] == "1" and s["next"] == "enabled", "the language switch keeps the tick")
        key("alt+s")  # "&Suivant >"
        s = parse(run.wait("page=extensions"))
        check(s["vscodeStatus"] == "Visual Studio Code a été trouvé." and s["vscode"] == "enabled,0",
              "VS Code found, its box enabled and unticked: %s %s" % (s["vscodeStatus"], s["vscode"]))
        check_colours(run, s)
        run.shot("extensions")
        click_box(run, "vscode", "r1094")
        run.wait("page=extensions.* vscode=enabled,1")
        key("alt+s")
        s = parse(run.wait("page=destination"))
        run.shot("destination")
        # A folder that cannot be made: the message, and the page stays.
        key("ctrl+a")
        type_text("/proc/nope/Shapewright")
        key("alt+s")
        m = run.wait("^message=")
        check("Impossible de créer le dossier de destination :" in m and '"/proc/nope/Shapewright".' in m,
              "the refusal names the folder: %s" % m)
        key("Return")
        run.wait("^message-closed$")
        check(run.settle("page", "destination"), "the destination page stays after the refusal")
        key("ctrl+a")
        type_text(run.home + "/opt")
        key("alt+s")
        s = parse(run.wait("page=finish", timeout=120))
        check_colours(run, s)
        run.shot("finish")
        check(s["shortcut"] == "1" and s["launch"] == "1", "both finish boxes start ticked")
        press_associate(run)
        # The installed editor becomes a stub that records its starts.
        record = run.base + "/editor-starts.txt"
        stub = run.home + "/opt/Shapewright"
        desktop = run.home + "/Desktop/quorvel-shapewright.desktop"
        with open(stub, "w") as f:
            # One write per start: the launch and the hand-off run at once.
            f.write('#!/bin/sh\nline="uid=$(id -u) shortcut=$(test -e %s && echo 1 || echo 0)"\n'
                    'for a in "$@"; do line="$line [$a]"; done\nprintf "%%s\\n" "$line" >> %s\n' % (desktop, record))
        os.chmod(stub, 0o755)
        give(stub)
        key("Return")
        code = run.finish()
        check(code == 0, "Finish exits 0, not %d" % code)
        until = time.monotonic() + 20
        starts = []
        while time.monotonic() < until and len(starts) < 2:
            if os.path.exists(record):
                starts = complete_lines(open(record).read())
            time.sleep(0.005)
        uid = "uid=%d" % USER.pw_uid
        check(uid + " shortcut=1" in starts, "the editor starts after the shortcut is made: %s" % starts)
        root = os.path.realpath(run.roots["stable"])
        check("%s shortcut=1 [--install-vscode-extension] [--vscode-root] [%s]" % (uid, root) in starts,
              "the hand-off passes exactly the switches: %s" % starts)
        with open(run.home + "/.config/Shapewright/Shapewright.conf") as f:
            check("ApplicationLanguage=301" in f.read(), "French is written for the editor (301)")
        # The uninstaller leaves the home as it was (the stub changed the
        # editor, which therefore stays: put the installed one back first).
        os.remove(stub)
        done = subprocess.run((["/usr/sbin/runuser", "-u", USER.pw_name, "--"] if AS_ROOT else []) +
                              ["/usr/bin/env", "HOME=" + run.home, "XDG_CONFIG_HOME=" + run.home + "/.config",
                               "XDG_DATA_HOME=" + run.home + "/.local/share", run.home + "/opt/UnInstall",
                               "--quiet"], capture_output=True, text=True, timeout=120)
        after = [row for row in listing(run.home)]
        check(after == run.before, "UnInstall leaves the home as before: %s" %
              sorted(set(after) ^ set(run.before))[:6])
        del done
    except RuntimeError:
        pass
    finally:
        run.close()


def error_then_retry(dark):
    """A folder where the editor goes: the copy error, Abort, the error page;
    Back, unblocked, and the second attempt succeeds with exit 0."""
    run = Run("retry", dark=dark, vscode=())
    try:
        walk_to_extensions(run)
        key("alt+n")
        run.wait("page=destination")
        target = run.home + "/opt"
        os.makedirs(target + "/Shapewright/blocker")
        give(run.home)
        key("ctrl+a")
        type_text(target)
        key("alt+n")
        line = run.wait("^copy-error=", timeout=60)
        check('/opt/Shapewright" problem="EEXIST (File exists)"' in line, "the copy error names the blocked file: %s" %
              line)
        screen_shot("copy-error-%s.png" % ("dark" if dark else "light"))
        key("Escape")  # Abort
        s = parse(run.wait("page=error", timeout=60))
        check_colours(run, s)
        run.shot("error")
        check(s["back"] == "enabled" and s["finish"] == "enabled" and s["cancel"] == "hidden",
              "the error page offers Back and Finish")
        check(not os.path.exists(target + "/ShapewrightCli"), "nothing of the failed run stays")
        shutil.rmtree(target + "/Shapewright")
        key("alt+b")
        run.wait("page=destination")
        key("alt+n")
        run.wait("page=finish", timeout=120)
        # The real editor is not started here.
        key("alt+l")
        check(run.settle("launch", "0"), "the launch box unticks")
        # Escape acts like Finish.
        key("Escape")
        code = run.finish()
        check(code == 0, "a retry that succeeds exits 0, not %d" % code)
    except RuntimeError:
        pass
    finally:
        run.close()


def error_exit():
    run = Run("error-exit", vscode=())
    try:
        walk_to_extensions(run)
        key("alt+n")
        run.wait("page=destination")
        target = run.home + "/opt"
        os.makedirs(target + "/Shapewright/blocker")
        give(run.home)
        key("ctrl+a")
        type_text(target)
        key("alt+n")
        run.wait("^copy-error=", timeout=60)
        key("Escape")
        run.wait("page=error", timeout=60)
        key("Return")
        code = run.finish()
        check(code == 1, "the error page exits 1, not %d" % code)
    except RuntimeError:
        pass
    finally:
        run.close()


def ignore_all():
    """Two blocked data files: Retry after unblocking the first works, Ignore
    All then skips the second without asking again."""
    run = Run("ignore-all", vscode=())
    try:
        data = run.home + "/.local/share/Shapewright"
        walk_to_extensions(run)
        key("alt+n")
        run.wait("page=destination")
        names = sorted(n for n in subprocess.run(["unzip", "-Z1", PAYLOAD + "/data.zip"], capture_output=True,
                                                 text=True).stdout.splitlines() if not n.endswith("/"))
        first, second = data + "/" + names[0], data + "/" + names[-1]
        for blocked in (first, second):
            os.makedirs(blocked + "/blocker")
        give(run.home)
        key("ctrl+a")
        type_text(run.home + "/opt")
        key("alt+n")
        line = run.wait("^copy-error=", timeout=60)
        check(line.startswith('copy-error="%s" problem=' % first), "the first blocked file is named: %s" % line)
        shutil.rmtree(first)
        key("Return")  # Retry
        run.wait("^copy-error-closed$")
        line = run.wait("^copy-error=", timeout=60)
        check(line.startswith('copy-error="%s" problem=' % second), "the second blocked file is named: %s" % line)
        key("Tab", "Tab", "space")  # Ignore All
        run.wait("page=finish", timeout=120)
        check(len([l for l in run.lines() if l.startswith("copy-error=")]) == 2, "no file is asked about again")
        check(os.path.isfile(first), "the retried file is written")
        key("alt+l")
        check(run.settle("launch", "0"), "the launch box unticks")
        key("Return")
        code = run.finish()
        check(code == 1, "a skipped file ends with exit 1, not %d" % code)
    except RuntimeError:
        pass
    finally:
        run.close()


def kept_samples():
    """A sample icon the user edited after an earlier start: the finish page
    names it, and the pack the installation writes leaves it out."""
    run = Run("kept-samples", vscode=())
    try:
        weather = run.home + "/Documents/Shapewright Icons/Quorvel Sample Weather"
        os.makedirs(weather)
        with open(weather + "/sunny.svg", "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48"><circle cx="24" cy="24" r="9"/>'
                    '</svg>\n')
        give(run.home)
        walk_to_extensions(run)
        key("alt+n")
        run.wait("page=destination")
        key("ctrl+a")
        type_text(run.home + "/opt")
        key("alt+n")
        run.wait("page=finish", timeout=120)
        run.shot("finish")
        key("alt+l")
        check(run.settle("launch", "0"), "the launch box unticks")
        key("Return")
        code = run.finish()
        check(code == 0, "the installation keeping an edited icon exits 0, not %d" % code)
        with open(run.home + "/.local/share/Shapewright/Sample-Weather.qvp", "rb") as f:
            pack = f.read()
        check(b"sunny.svg" not in pack and b"night.svg" in pack, "the pack leaves out only the edited icon")
        with open(weather + "/sunny.svg") as f:
            check('r="9"' in f.read(), "the edited icon is as the user left it")
    except RuntimeError:
        pass
    finally:
        run.close()


def interrupted(dark):
    """Cancel during the copy: the question, Yes, the interrupted page, and
    nothing left once closed."""
    run = Run("interrupt", dark=dark, vscode=(), extra_env={"SHAPEWRIGHT_INSTALL_COPY_PAUSE_MS": "1000"})
    try:
        walk_to_extensions(run)
        key("alt+n")
        run.wait("page=destination")
        key("ctrl+a")
        type_text(run.home + "/opt")
        key("alt+n")
        s = parse(run.wait("page=progress"))
        # No goes on with the copy; Yes interrupts it.
        key("Escape")
        m = run.wait("^message=")
        check("The installation is not finished.\\nDo you really want to abort ?" in m,
              "the abort question: %s" % m)
        key("alt+n")
        run.wait("^message-closed$")
        run.shot("progress")
        key("Escape")
        run.wait("^message=")
        key("alt+y")
        s = parse(run.wait("page=interrupted", timeout=60))
        check_colours(run, s)
        run.shot("interrupted")
        key("Return")
        code = run.finish()
        check(code == 0, "an interrupted installation exits 0, not %d" % code)
        check(listing(run.home) == run.before, "nothing is left after the interruption: %s" %
              sorted(set(listing(run.home)) ^ set(run.before))[:6])
    except RuntimeError:
        pass
    finally:
        run.close()


def catalogue(code):
    """The installer's catalogue of a language: msgid -> msgstr."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../src/installer/locale/%s.po" % code)
    join = lambda s: "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', s))
    text = open(path, encoding="utf-8").read()
    return {join(i): join(s) for i, s in re.findall(r'^msgid ((?:".*"\n)+)msgstr ((?:".*"\n)+)', text, re.M)}


# The locale, then the keys for Next, Yes and No, in the languages checked.
LANGUAGES = {"de": ("de_DE.UTF-8", "alt+w", "alt+j", "alt+n"), "ja": ("ja_JP.UTF-8", "alt+n", "alt+y", "alt+n")}


def in_language(code):
    """A desktop in the language: the engine's folder refusal, a copy error
    and the abort question come in it, the boxes' buttons labelled from the
    installer's catalogue rather than left to the desktop."""
    lang, next_key, yes_key, no_key = LANGUAGES[code]
    words = catalogue(code)
    unusable = words["Unable to create the target directory:"]
    open_to_others = words["{folder} is a link to {target}, a folder of another user or one others can change"]
    question = words["The installation is not finished.\\nDo you really want to abort ?"]
    # A folder reached through a link to a folder others can change is
    # refused on the destination page, naming the link and why.
    run = Run("refusal-" + code, vscode=(), lang=lang)
    try:
        walk_to_extensions(run, next_key)
        key(next_key)
        run.wait("page=destination")
        os.makedirs(run.base + "/real/opt")
        os.symlink(run.base + "/real", run.home + "/link")
        give(run.base)
        os.chmod(run.base + "/real", 0o777)
        key("ctrl+a")
        type_text(run.home + "/link/opt")
        key(next_key)
        line = run.wait("^message=", timeout=60)
        check(unusable in line and open_to_others.split("{target}")[1] in line and run.home + "/link " in line,
              "%s: the folder refusal in the language: %s" % (code, line))
        check(parse(line)["buttons"] == words["OK"], "%s: the refusal's button: %s" % (code, line))
        screen_shot("refusal-%s.png" % code)
        key("Return")
        run.wait("^message-closed$")
        check(run.settle("page", "destination"), "%s: the destination page stays after the refusal" % code)
        check(not os.path.exists(run.base + "/real/opt/UnInstall"), "%s: nothing is copied there" % code)
        leave(run)
    except RuntimeError:
        pass
    finally:
        run.close()
    # A folder where the editor goes: the copy error says why in the
    # language, the system's error name kept.
    run = Run("copy-error-" + code, vscode=(), lang=lang)
    try:
        walk_to_extensions(run, next_key)
        key(next_key)
        run.wait("page=destination")
        os.makedirs(run.home + "/opt/Shapewright/blocker")
        give(run.home)
        key("ctrl+a")
        type_text(run.home + "/opt")
        key(next_key)
        line = run.wait("^copy-error=", timeout=60)
        check('problem="EEXIST (%s)"' % words["File exists"] in line, "%s: the copy error in the language: %s" %
              (code, line))
        screen_shot("copy-error-%s.png" % code)
        key("Escape")  # Abort
        run.wait("page=error", timeout=60)
        key("Return")
        run.finish()
    except RuntimeError:
        pass
    finally:
        run.close()
    if code == "de":
        # The finish page's Associate button pressed by keys in the language:
        # the desktop's chooser opens, the person's linked list untouched.
        run = Run("associate-" + code, vscode=(), lang=lang, extra_env={"XDG_CURRENT_DESKTOP": "XFCE"},
                  prepare=linked_list)
        try:
            walk_to_extensions(run, next_key)
            key(next_key)
            run.wait("page=destination")
            key("ctrl+a")
            type_text(run.home + "/opt")
            key(next_key)
            run.wait("page=finish", timeout=120)
            press_associate(run)
            # The editor the finish starts is a stand-in that ends at once.
            with open(run.home + "/opt/Shapewright", "w") as f:
                f.write("#!/bin/sh\nexit 0\n")
            give(run.home + "/opt/Shapewright")
            key("Return")
            code_ = run.finish()
            check(code_ == 0, "%s: Finish after Associate exits 0, not %d" % (code, code_))
            with open(run.home + "/dotfiles/mimeapps.list") as f:
                check("image/svg+xml=inkpen.desktop" in f.read(), "%s: the person's SVG default stays" % code)
        except RuntimeError:
            pass
        finally:
            run.close()
    run = Run("abort-" + code, vscode=(), lang=lang, extra_env={"SHAPEWRIGHT_INSTALL_COPY_PAUSE_MS": "1000"})
    try:
        walk_to_extensions(run, next_key)
        key(next_key)
        run.wait("page=destination")
        key("ctrl+a")
        type_text(run.home + "/opt")
        key(next_key)
        run.wait("page=progress")
        key("Escape")
        line = run.wait("^message=")
        check(question in line, "%s: the abort question in the language: %s" % (code, line))
        # The box holds the labels with the desktop's mark of the access key.
        labels = (words["&Yes"] + "|" + words["&No"]).replace("&", "_")
        check(parse(line)["buttons"] == labels, "%s: the question's buttons: %s" % (code, line))
        screen_shot("abort-%s.png" % code)
        # The language's own keys: No goes on, Yes interrupts.
        key(no_key)
        run.wait("^message-closed$")
        key("Escape")
        run.wait("^message=")
        key(yes_key)
        run.wait("page=interrupted", timeout=60)
        key("Return")
        code_ = run.finish()
        check(code_ == 0, "%s: an interrupted installation exits 0, not %d" % (code, code_))
    except RuntimeError:
        pass
    finally:
        run.close()


def extension_cases(found):
    """found: the installations that are there (Stable and Insiders), else the
    portable one, none at all and, as root, nothing checked."""
    cases = [
        ("stable-insiders", ("insiders", "stable"), "Visual Studio Code was found.", "enabled,0", "enabled"),
        ("insiders", ("insiders",), "Visual Studio Code Insiders was found.", "enabled,0", "enabled"),
        ("portable", ("portable",), "Portable VS Code was found. Install the extension manually in VS Code, or "
         "browse to another installation.", "disabled,0", "enabled"),
        ("none", (), "VS Code was not found. Click Browse... to choose its installation folder.", "disabled,0",
         "enabled"),
    ]
    for name, kinds, text, box, browse in cases[:2] if found else cases[2:]:
        run = Run("vscode-" + name, vscode=kinds)
        try:
            s = walk_to_extensions(run)
            check(s["vscodeStatus"] == text, "%s: %s" % (name, s["vscodeStatus"]))
            check(s["vscode"] == box and s["browse"] == browse, "%s: box %s, browse %s" %
                  (name, s["vscode"], s["browse"]))
            check(s["vsStatus"] == "The Visual Studio extension is not available on this platform.", "%s: %s" % (name, s["vsStatus"]))
            leave(run)
        except RuntimeError:
            pass
        finally:
            run.close()
    if AS_ROOT and not found:
        run = Run("vscode-root", as_root=True)
        try:
            s = walk_to_extensions(run)
            check(s["vscodeStatus"].startswith("VS Code could not be checked for your user.") and
                  s["vscode"] == "disabled,0" and s["browse"] == "disabled",
                  "as root nothing is checked: %s %s" % (s["vscodeStatus"], s["vscode"]))
            check(s["vsStatus"] == "The Visual Studio extension is not available on this platform.", "as root: %s" % s["vsStatus"])
            leave(run)
        except RuntimeError:
            pass
        finally:
            run.close()


def no_package():
    """An installer without the VS Code extension package: with Stable VS
    Code present the page offers no extension installation, a click on the
    box changes nothing, and the finished installation starts the editor
    without the extension switches."""
    run = Run("no-package", vscode=("stable",))
    try:
        s = walk_to_extensions(run)
        check(s["vscodeStatus"] == "The Visual Studio Code extension package is not part of this installation.",
              "no package: %s" % s["vscodeStatus"])
        check(s["vscode"] == "disabled,0" and s["browse"] == "disabled",
              "no package: box %s, browse %s" % (s["vscode"], s["browse"]))
        click(s["r1094"])
        check(run.settle("vscode", "disabled,0"), "no package: the box stays unticked when clicked")
        run.shot("extensions")
        key("alt+n")
        run.wait("page=destination")
        key("ctrl+a")
        type_text(run.home + "/opt")
        key("alt+n")
        run.wait("page=finish", timeout=120)
        record = run.base + "/editor-starts.txt"
        stub = run.home + "/opt/Shapewright"
        with open(stub, "w") as f:
            f.write('#!/bin/sh\nline="start"\nfor a in "$@"; do line="$line [$a]"; done\n'
                    'printf "%%s\\n" "$line" >> %s\n' % record)
        os.chmod(stub, 0o755)
        give(stub)
        key("Return")
        code = run.finish()
        check(code == 0, "no package: Finish exits 0, not %d" % code)
        until = time.monotonic() + 20
        starts = []
        while time.monotonic() < until and not starts:
            if os.path.exists(record):
                starts = complete_lines(open(record).read())
            time.sleep(0.005)
        check(starts == ["start"], "no package: the editor starts once, without switches: %s" % starts)
    except RuntimeError:
        pass
    finally:
        run.close()


def gone_before_finish():
    """The VS Code folder removed before Finish: the information box, and
    the installation still exits 0."""
    run = Run("vscode-gone")
    try:
        s = walk_to_extensions(run)
        click_box(run, "vscode", "r1094")
        run.wait("page=extensions.* vscode=enabled,1")
        key("alt+n")
        run.wait("page=destination")
        key("ctrl+a")
        type_text(run.home + "/opt")
        key("alt+n")
        run.wait("page=finish", timeout=120)
        shutil.rmtree(run.roots["stable"])
        # Untick the launch so only the hand-off is tried.
        key("alt+l")
        run.settle("launch", "0")
        key("Return")
        m = run.wait("^message=", timeout=60)
        check("The selected VS Code installation is no longer available for your user." in m and
              "File > Install Visual Studio Code Extension..." in m, "the hand-off refusal: %s" % m)
        key("Return")
        code = run.finish()
        check(code == 0, "a refused hand-off still exits 0, not %d" % code)
    except RuntimeError:
        pass
    finally:
        run.close()


def help_window(dark):
    run = Run("help", dark=dark, vscode=(), args=("/help",))
    try:
        line = run.wait("^help=")
        check(line == 'help="Quorvel Installation - Command-line Help"', line)
        screen_shot("help-%s.png" % ("dark" if dark else "light"))
        key("Escape")
        code = run.finish()
        check(code == 0, "closing the help exits 0, not %d" % code)
    except RuntimeError:
        pass
    finally:
        run.close()


def uninstall_question():
    """UnInstall without --quiet asks first: No keeps everything, Yes removes
    it and leaves the home as it was."""
    run = Run("uninstall", vscode=(), args=("/q",), lang="fr_FR.UTF-8")
    try:
        run.process.wait(120)
        os.rename(run.trace, run.trace + ".install")
        open(run.trace, "w").close()
        give(run.trace)
        program = run.home + "/.local/opt/Quorvel/Shapewright/UnInstall"
        check(run.process.returncode == 0 and os.path.exists(program), "the quiet installation before it")
        # The French box's own keys: Non, then Oui.
        for answer, removed in (("alt+n", False), ("alt+o", True)):
            words = ["/usr/bin/env", "-i", "HOME=" + run.home, "XDG_CONFIG_HOME=" + run.home + "/.config",
                     "XDG_DATA_HOME=" + run.home + "/.local/share", "XDG_RUNTIME_DIR=" + run.base + "/runtime",
                     "DISPLAY=" + os.environ["DISPLAY"],
                     "XAUTHORITY=" + run.base + "/Xauthority", "PATH=/usr/bin:/bin", "LANG=fr_FR.UTF-8",
                     "SW_INSTALLER_TRACE=" + run.trace, "NO_AT_BRIDGE=1", program]
            if AS_ROOT:
                words = ["/usr/sbin/runuser", "-u", USER.pw_name, "--"] + words
            run.process = subprocess.Popen(words, stdout=run.errors, stderr=run.errors)
            line = run.wait("^message=")
            check("Voulez-vous supprimer Quorvel Shapewright 2.30" in line, "the question, in French: %s" % line)
            screen_shot("uninstall-question-light.png")
            key(answer)
            if removed:
                # The window then says that the suite went and what stays.
                line = run.wait("^message=")
                check("Quorvel Shapewright 2.30 a été supprimé." in line, "the removal is told: %s" % line)
                screen_shot("uninstall-result-light.png")
                text = "\n".join(run.lines())
                check("Rien n'en reste." in text, "the result names what stays: %s" % text[-300:])
                key("Return")
            code = run.finish()
            check(code == 0, "UnInstall after %s exits 0, not %d" % (answer, code))
            check(os.path.exists(program) != removed, "after %s the suite is %s" %
                  (answer, "removed" if removed else "kept"))
        check(listing(run.home) == run.before, "Yes leaves the home as before: %s" %
              sorted(set(listing(run.home)) ^ set(run.before))[:6])
    except (RuntimeError, subprocess.TimeoutExpired):
        check(False, "the uninstaller's question did not complete")
    finally:
        run.close()


def repair_sheet(dark):
    """/r on a display: the repair sheet copies at once and ends on the
    repair finished page (Finish only), making no shortcut and starting
    nothing; over a read-only applications folder it ends on the error page
    (Finish only, nothing to go back to), exit 1, the home as it was."""
    # A repair mends an installation that is there: a quiet one first.
    def installed(run):
        env = {"HOME": run.home, "XDG_CONFIG_HOME": run.home + "/.config", "PATH": "/usr/bin:/bin",
               "LANG": "C.UTF-8"}
        done = subprocess.run(["/usr/bin/env", "-i"] + ["%s=%s" % kv for kv in env.items()] +
                              [INSTALL, "/q", "/f", run.home + "/opt"], capture_output=True, text=True, timeout=120)
        check(done.returncode == 0, "the installation before the repair: %s" % done.stderr)
        os.remove(run.home + "/opt/Shapewright")

    run = Run("repair", dark=dark, vscode=(), args=lambda home: ["/r", home + "/opt"], prepare=installed)
    try:
        s = parse(run.wait("page=repair-finished", timeout=120, what="the repair finished page", opened=True))
        check_colours(run, s)
        run.shot("repair-finished")
        check(s["finish"] == "enabled" and s["back"] == "hidden" and s["next"] == "hidden" and s["cancel"] == "hidden",
              "the repair finished page offers Finish only: %s" % s)
        check(s["title"] == "Quorvel Installation - Repair Successfully Completed", "its caption: %s" % s["title"])
        check(os.path.exists(run.home + "/.local/share/Shapewright/installation.json") and
              os.path.exists(run.home + "/opt/Shapewright"), "the repair is recorded")
        key("Return")
        code = run.finish()
        check(code == 0, "the repair exits 0, not %d" % code)
        check(not os.path.exists(run.home + "/Desktop"), "a repair makes no desktop shortcut")
    except RuntimeError:
        pass
    finally:
        run.close()

    # The sheet in homes laid out through links, and over a read-only
    # applications folder: repaired whole, or refused with the home as it
    # was.
    def link_folder(path):
        def make(run):
            installed(run)
            real = run.base + "/dots/" + path.replace("/", "_")
            os.makedirs(os.path.dirname(real), exist_ok=True)
            if os.path.isdir(run.home + "/" + path):
                shutil.move(run.home + "/" + path, real)
            else:
                os.makedirs(real)
            os.symlink(os.path.relpath(real, os.path.dirname(run.home + "/" + path)), run.home + "/" + path)
        return make

    def read_only_applications(run):
        installed(run)
        os.chmod(run.home + "/.local/share/applications", 0o555)

    layouts = [("share linked", link_folder(".local/share"), None),
               ("config linked", link_folder(".config"), None),
               ("read-only applications", read_only_applications, "/.local/share/applications")]
    for layout, prepare, refused in layouts:
        run = Run("repair-" + layout.replace(" ", "-"), dark=dark, vscode=(),
                  args=lambda home: ["/r", home + "/opt"], prepare=prepare)
        try:
            if refused:
                line = run.wait("^message=", timeout=120)
                check(run.home + refused in line, "%s: the failed step names the folder: %s" % (layout, line))
                key("Return")
                s = parse(run.wait("page=error"))
                run.shot("repair-error")
                check(s["finish"] == "enabled" and s["back"] == "hidden" and s["cancel"] == "hidden",
                      "%s: the repair's error page offers Finish only: %s" % (layout, s))
            else:
                run.wait("page=repair-finished", timeout=120, opened=True)
                check(os.path.exists(run.home + "/.local/share/Shapewright/installation.json") and
                      os.path.exists(run.home + "/.config/menus/applications-merged/quorvel-software.menu"),
                      "%s: repaired whole" % layout)
            key("Return")
            code = run.finish()
            check(code == (1 if refused else 0), "%s: the repair exits %d, not %d" % (layout, 1 if refused else 0,
                                                                                      code))
            if refused:
                check(listing(run.home) == run.before, "%s: the failed repair leaves the home as it was: %s" %
                      (layout, sorted(set(listing(run.home)) ^ set(run.before))[:6]))
        except RuntimeError:
            pass
        finally:
            run.close()


def reinstall_in_japanese():
    """Over the editor's own settings in English, 日本語 chosen in the wizard
    is written for the editor, the rest of its settings kept."""
    settings = "[UI]\nTheme=dark\n[Options]\nApplicationLanguage=175\nGrid=1\n"

    def editor_settings(run):
        os.makedirs(run.home + "/.config/Shapewright")
        with open(run.home + "/.config/Shapewright/Shapewright.conf", "w") as f:
            f.write(settings)

    run = Run("reinstall-ja", vscode=(), prepare=editor_settings)
    try:
        s = parse(run.wait("page=welcome", what="the welcome page"))
        check(s["language"] == "2", "the editor's English starts the wizard: %s" % s["language"])
        click(s["r1092"])
        downs = int(s["japanese"]) - int(s["selected"])
        for _ in range(abs(downs)):
            key("Down" if downs > 0 else "Up")
        key("Return")
        s = parse(run.wait("page=welcome.* language=11 ", opened=True))
        run.shot("welcome-ja")
        key("Return")
        run.wait("page=information")
        key("Return")
        run.wait("page=agreement")
        click_box(run, "agree", "r1012")
        run.wait("page=agreement.*next=enabled.*agree=1")
        key("alt+n")
        run.wait("page=extensions")
        key("alt+n")
        run.wait("page=destination")
        key("ctrl+a")
        type_text(run.home + "/opt")
        key("alt+n")
        run.wait("page=finish", timeout=120)
        # The installed editor is not started here: a stub in its place.
        stub = run.home + "/opt/Shapewright"
        with open(stub, "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        give(stub)
        key("Return")
        code = run.finish()
        check(code == 0, "the reinstall exits 0, not %d" % code)
        with open(run.home + "/.config/Shapewright/Shapewright.conf") as f:
            written = f.read()
        check(written == settings.replace("=175", "=428"), "Japanese is written for the editor, the rest kept: %r" %
              written)
    except RuntimeError:
        pass
    finally:
        run.close()


os.makedirs(SHOTS, exist_ok=True)
only = os.environ.get("SW_WIZARD_ONLY", "")
# Desktop settings the wizard reads as the editor does (the editor's side is
# the table of app/languages): (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, the
# language index the welcome page starts in).
DESKTOP_SETTINGS = [
    ("fr:de", None, None, "C.UTF-8", "5"),
    ("fr", "C", None, "fr_FR.UTF-8", "2"),
    (None, "C", None, "fr_FR.UTF-8", "2"),
    (None, None, "de_DE.UTF-8", "fr_FR.UTF-8", "1"),
    (None, None, None, "nb_NO.UTF-8", "24"),
    (None, None, None, "sr_RS.UTF-8@latin", "27"),
    ("eo:it", None, None, "en_US.UTF-8", "6"),
]


def desktop_languages():
    """The welcome page starts in the language the desktop's settings give
    the C library's message look-up, not in LANG's alone."""
    for number, (language, lc_all, lc_messages, lang, index) in enumerate(DESKTOP_SETTINGS):
        extra = {name: value for name, value in (("LANGUAGE", language), ("LC_ALL", lc_all),
                                                  ("LC_MESSAGES", lc_messages)) if value is not None}
        run = Run("desktop-%d" % number, vscode=(), lang=lang, extra_env=extra)
        try:
            s = parse(run.wait("page=welcome", what="the welcome page"))
            check(s["language"] == index, "LANGUAGE=%s LC_ALL=%s LC_MESSAGES=%s LANG=%s starts in %s, not %s"
                  % (language, lc_all, lc_messages, lang, s["language"], index))
        finally:
            run.close()


steps = [("walk-light", lambda: main_walk(False)), ("walk-dark", lambda: main_walk(True)),
         ("retry-light", lambda: error_then_retry(False)), ("retry-dark", lambda: error_then_retry(True)),
         ("error-exit", error_exit), ("ignore-all", ignore_all), ("kept-samples", kept_samples),
         ("interrupt-light", lambda: interrupted(False)), ("interrupt-dark", lambda: interrupted(True)),
         ("extensions-found", lambda: extension_cases(True)),
         ("extensions-missing", lambda: extension_cases(False)), ("gone", gone_before_finish), ("help-light", lambda: help_window(False)),
         ("help-dark", lambda: help_window(True)),
         ("uninstall", uninstall_question), ("extensions-no-package", no_package),
         ("language-de", lambda: in_language("de")), ("language-ja", lambda: in_language("ja")),
         ("repair-light", lambda: repair_sheet(False)), ("repair-dark", lambda: repair_sheet(True)),
         ("reinstall-ja", reinstall_in_japanese), ("desktop-languages", desktop_languages)]
for name, step in steps:
    if only and name not in only.split(","):
        continue
    print("--", name, flush=True)
    step()
print("%d passed, %d failed" % (passed, len(failures)))
sys.exit(1 if failures else 0)
