#!/usr/bin/env python3
"""The built Install and UnInstall, run quietly, in homes where the person
already has something at the names the installer writes, keeps dotfiles
through links, or has a home folder whose name is unusual; and runs that
meet another run, a lock or an editor of theirs.

Parts (each a ctest entry of its own):
  names   a table of homes, each with a file or link of the person's at the
          installer's names (named ones; "generated": seeded sets), through
          install, reinstall, repair and uninstall: every run exits 0, the
          product is in place while installed, and the home ends byte for
          byte as before.
  homes   file-level links (mimeapps.list, Shapewright.conf), a person's
          MIME folder; "home-names": HOME names with letters outside ASCII
          and shell characters (under C.UTF-8 and de_DE.UTF-8); "refusals":
          a HOME name that is not UTF-8 (refused before anything is
          written), a repair of a folder that holds no installation
          (refused, naming it), an entry edited after installing (kept and
          named).
  locks   another run holding the home or the installation folder (the
          quiet runs exit 1 naming it, without a Retry button to click, and
          leave no plan), the editor's lock files (an ended editor's go, a
          running editor keeps the uninstaller from starting), two runs at
          once at several moments of the first, and a first installation
          killed before its record, taken back by the installed UnInstall
          (the last two as the parts "together", "together-uninstall" and
          "killed").
  editor  the installed editor started through ~/.local/bin in a HOME with
          letters outside ASCII under C.UTF-8 and de_DE.UTF-8: its settings
          stay in that home and the menu entry stays the installation's.

The installer runs as nobody when this test runs as root.

Usage: check_person_names.py INSTALL PART [SEED]"""
import fcntl
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from home_state import AS_ROOT, USER, give, state  # noqa: E402

INSTALL = os.path.abspath(sys.argv[1])
PART = sys.argv[2]
SEED = int(sys.argv[3]) if len(sys.argv) > 3 else random.SystemRandom().randrange(1 << 30)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return condition


def differences(a, b):
    return sorted(set(a) ^ set(b))[:8]


def command(words, home, lang="de_DE.UTF-8", **extra):
    env = ["HOME=" + home, "PATH=/usr/bin:/bin", "LANG=" + lang] + ["%s=%s" % kv for kv in extra.items()]
    words = ["/usr/bin/env", "-i"] + env + words
    if AS_ROOT:
        words = ["/usr/sbin/runuser", "-u", USER.pw_name, "--"] + words
    return words


def run(words, home, lang="de_DE.UTF-8", cwd="/", **extra):
    r = subprocess.run(command(words, home, lang, **extra), capture_output=True, timeout=120, cwd=cwd)
    r.stdout = r.stdout.decode("utf-8", "replace")
    r.stderr = r.stderr.decode("utf-8", "replace")
    return r


def write(path, text, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text.encode() if isinstance(text, str) else text)
    os.chmod(path, mode)


def lived_in(base, name="home"):
    home = os.path.join(base, name)
    for folder in (".config", ".local/share/applications", ".local/bin", ".cache", "Documents"):
        os.makedirs(os.path.join(home, folder))
    write(home + "/.config/mimeapps.list", "[Default Applications]\ntext/plain=org.example.Editor.desktop\n")
    write(home + "/.local/share/applications/org.example.Viewer.desktop",
          "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\nMimeType=image/png;\n")
    write(home + "/Documents/mine.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>\n")
    return home


# Every name the installer writes, relative to the home, and what a person
# might keep there: a file of their own ("file") or a link to their own
# build or dotfiles ("link").
NAMES = [
    ".local/share/applications/shapewright.desktop",
    ".local/share/applications/quorvel-shapewright-help.desktop",
    ".local/share/applications/quorvel-shapewright-uninstall.desktop",
    ".local/share/desktop-directories/quorvel-software.directory",
    ".config/menus/applications-merged/quorvel-software.menu",
    ".local/share/mime/packages/shapewright.xml",
    ".local/share/icons/hicolor/scalable/apps/shapewright.svg",
    ".local/bin/Shapewright",
    ".local/bin/ShapewrightCli",
    ".local/bin/ShapewrightMcp",
    ".local/bin/shapewright-cli",
    ".local/share/thumbnailers/shapewright.thumbnailer",
]


def persons(home, name, how):
    path = os.path.join(home, name)
    if how == "file":
        if name.endswith(".desktop"):
            text = "[Desktop Entry]\nType=Application\nName=Mine\nExec=/opt/mine/Shapewright --my-flag %u\n"
        elif name.endswith(".thumbnailer"):
            text = "[Thumbnailer Entry]\nExec=/opt/mine/thumb %i %o\nMimeType=image/svg+xml;\n"
        else:
            text = "mine: " + name + "\n"
        write(path, text, 0o755 if "/bin/" in name else 0o644)
    else:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        os.symlink("../../mybuild/" + os.path.basename(name), path)


def installed_folder(home):
    return home + "/.local/opt/Quorvel/Shapewright"


def ours_in_place(home, label):
    """While installed, the product's own entry and links are what the names
    lead to."""
    folder = installed_folder(home)
    entry = home + "/.local/share/applications/shapewright.desktop"
    with open(entry, "rb") as f:
        text = f.read()
    check(b"Name=Quorvel Shapewright\n" in text and b"X-Quorvel-Software;" in text and b"--my-flag" not in text,
          "%s: the menu entry is the installation's" % label)
    check(os.path.realpath(home + "/.local/bin/Shapewright") == os.path.realpath(folder + "/Shapewright"),
          "%s: ~/.local/bin/Shapewright leads to the installation" % label)


def full_round(base, home, label, lang="de_DE.UTF-8", after_install=None):
    """Install, reinstall, repair, uninstall: each exits 0 and the home ends
    as it was."""
    give(base)
    before = state(base)
    folder = installed_folder(home)
    r = run([INSTALL, "/q"], home, lang)
    if not check(r.returncode == 0, "%s: installs: %d %s" % (label, r.returncode, r.stderr)):
        return
    ours_in_place(home, label)
    if after_install:
        after_install()
    r = run([INSTALL, "/q"], home, lang)
    check(r.returncode == 0, "%s: reinstalls: %d %s" % (label, r.returncode, r.stderr))
    r = run([INSTALL, "/r", folder], home, lang)
    check(r.returncode == 0, "%s: repairs: %d %s" % (label, r.returncode, r.stderr))
    ours_in_place(home, label)
    u = run([folder + "/UnInstall", "--quiet"], home, lang)
    check(u.returncode == 0, "%s: uninstalls: %d %s" % (label, u.returncode, u.stderr))
    after = state(base)
    check(after == before, "%s: the home as it was: %s" % (label, differences(after, before)))


class Display:
    """A display of its own, open to the unprivileged user."""

    def __enter__(self):
        self.number = next(n for n in range(175, 400) if not os.path.exists("/tmp/.X11-unix/X%d" % n)
                           and not os.path.exists("/tmp/.X%d-lock" % n))
        self.screen = subprocess.Popen(["Xvfb", ":%d" % self.number, "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                        "-ac"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while self.screen.poll() is None and not os.path.exists("/tmp/.X11-unix/X%d" % self.number):
            os.sched_yield()
        return self

    def __exit__(self, *exc):
        self.screen.terminate()
        self.screen.wait(timeout=60)


def start_editor_once(home, label, data_home, lang="de_DE.UTF-8", cwd="/", **extra):
    """Starts the installed editor through ~/.local/bin and ends it once its
    start-up tasks ran (they come after the scheme's registration: the
    sample packs in the data folder are unpacked and gone)."""
    with Display() as display:
        editor = subprocess.Popen(command([home + "/.local/bin/Shapewright"], home, lang,
                                          DISPLAY=":%d" % display.number, **extra),
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=cwd, start_new_session=True)

        def packs_left():
            try:
                return any(name.endswith(".qvp") for name in os.listdir(data_home + "/Shapewright"))
            except OSError:
                return True
        deadline = time.monotonic() + 60
        while editor.poll() is None and packs_left() and time.monotonic() < deadline:
            os.sched_yield()
        check(editor.poll() is None and not packs_left(), "%s: the editor started and ran its start-up tasks" % label)
        os.killpg(editor.pid, 15)
        editor.communicate(timeout=60)


def fresh():
    base = tempfile.mkdtemp(prefix="sw-names-", dir="/tmp")
    os.chmod(base, 0o755)
    return base


def done(base):
    if AS_ROOT:
        subprocess.run(["chmod", "-R", "u+w", base])
    shutil.rmtree(base, ignore_errors=True)


def part_names():
    rng = random.Random(SEED)
    table = [("every name a file of the person's", {n: "file" for n in NAMES}),
             ("every name a link of the person's", {n: "link" for n in NAMES}),
             ("an entry, a link and a program of the person's", {NAMES[0]: "file", ".local/bin/Shapewright": "link",
                                    ".local/bin/ShapewrightCli": "file"})]
    if PART == "generated":
        table = []
    else:
        del table[3:]
    for n in range(4 if PART == "generated" else 0):
        chosen = rng.sample(NAMES, rng.randint(1, len(NAMES)))
        table.append(("generated %d (seed %d)" % (n, SEED), {c: rng.choice(["file", "link"]) for c in chosen}))
    for label, names in table:
        base = fresh()
        home = lived_in(base)
        for name, how in names.items():
            persons(home, name, how)
        full_round(base, home, label)
        done(base)


def part_homes():
    # File-level links of dotfiles: written through, and links after.
    base = fresh()
    home = lived_in(base)
    dots = home + "/dotfiles/xdg/.config"
    os.makedirs(dots + "/Shapewright")
    shutil.move(home + "/.config/mimeapps.list", dots + "/mimeapps.list")
    os.symlink("../dotfiles/xdg/.config/mimeapps.list", home + "/.config/mimeapps.list")
    # A person's editor settings, kept as a file link too.
    write(dots + "/Shapewright/Shapewright.conf", "[UI]\nTheme=dark\n", 0o600)
    os.makedirs(home + "/.config/Shapewright")
    os.symlink("../../dotfiles/xdg/.config/Shapewright/Shapewright.conf", home + "/.config/Shapewright/Shapewright.conf")
    give(base)
    before = state(base)
    r = run([INSTALL, "/q"], home)
    check(r.returncode == 0, "file links: installs: %d %s" % (r.returncode, r.stderr))
    check(os.path.islink(home + "/.config/mimeapps.list"), "file links: mimeapps.list stays a link while installed")
    with open(dots + "/mimeapps.list") as f:
        check("x-scheme-handler/shapewright" in f.read(), "file links: the scheme is set through the link")
    u = run([installed_folder(home) + "/UnInstall", "--quiet"], home)
    check(u.returncode == 0, "file links: uninstalls: %d %s" % (u.returncode, u.stderr))
    settings = "home/dotfiles/xdg/.config/Shapewright/Shapewright.conf "
    with open(dots + "/Shapewright/Shapewright.conf") as f:
        check(f.read().startswith("[UI]\nTheme=dark\n"), "file links: the person's settings are kept")
    after = [row for row in state(base) if not row.startswith(settings)]
    check(after == [row for row in before if not row.startswith(settings)],
          "file links: the home as it was, links included: %s" % differences(after, before))
    check(os.path.islink(home + "/.config/Shapewright/Shapewright.conf"), "file links: the settings link stays")
    done(base)

    # A MIME folder of the person's: the database files the run made go.
    for linked in (False, True):
        base = fresh()
        home = lived_in(base)
        if linked:
            os.makedirs(base + "/stow/mime/packages")
            os.symlink("../../../stow/mime", home + "/.local/share/mime")
        else:
            os.makedirs(home + "/.local/share/mime/packages")
        full_round(base, home, "MIME folder of the person's%s" % (", linked" if linked else ""))
        done(base)



def part_home_names():
    # Names of homes: letters outside ASCII, characters shells and desktop
    # entries treat specially, under two locales.
    for name in ("Zuhause-äöü ß", "家 ホーム", "odd $'%#;\\ name"):
        for lang in ("C.UTF-8", "de_DE.UTF-8"):
            base = fresh()
            home = lived_in(base, name)
            persons(home, NAMES[0], "file")
            full_round(base, home, "HOME %r under %s" % (name, lang), lang)
            done(base)



def part_refusals():
    # A HOME name that is not UTF-8: refused before anything is written.
    base = fresh()
    raw = os.fsdecode(b"Zuhause-\xe9")
    home = lived_in(base, raw)
    give(base)
    before = state(base)
    r = run([INSTALL, "/q"], home)
    check(r.returncode == 2 and "Zuhause-%E9" in r.stderr,
          "HOME not UTF-8: refused with exit 2 naming it: %d %s" % (r.returncode, r.stderr))
    check(state(base) == before, "HOME not UTF-8: nothing written: %s" % differences(state(base), before))
    done(base)

    # A repair of a folder that holds no installation.
    base = fresh()
    home = lived_in(base)
    give(base)
    r = run([INSTALL, "/q"], home)
    check(r.returncode == 0, "repair elsewhere: installs: %d %s" % (r.returncode, r.stderr))
    installed = state(base)
    for target in (home + "/Documents/typo", home + "/Documents"):
        r = run([INSTALL, "/r", target], home)
        check(r.returncode == 2 and target in r.stderr and "no installation" in r.stderr,
              "repair of %s: refused naming it: %d %s" % (target, r.returncode, r.stderr))
        check(state(base) == installed, "repair of %s: nothing changed: %s" % (target, differences(state(base), installed)))
    u = run([installed_folder(home) + "/UnInstall", "--quiet"], home)
    check(u.returncode == 0, "repair elsewhere: uninstalls: %d %s" % (u.returncode, u.stderr))
    done(base)

    # An entry the person edited after installing is theirs: kept, named
    # by the uninstaller, or by a reinstall (which then leaves it).
    for reinstall in (False, True):
        label = "edited entry%s" % (", reinstalled" if reinstall else "")
        base = fresh()
        home = lived_in(base)
        give(base)
        before = state(base)
        r = run([INSTALL, "/q"], home)
        check(r.returncode == 0, "%s: installs: %d %s" % (label, r.returncode, r.stderr))
        entry = home + "/.local/share/applications/shapewright.desktop"
        with open(entry, "a") as f:
            f.write("X-Mine=1\n")
        edited_row = [row for row in state(base) if row.startswith("home/.local/share/applications/shapewright.desktop ")]
        if reinstall:
            r = run([INSTALL, "/q"], home)
            check(r.returncode == 0 and entry in r.stderr, "%s: the reinstall names it: %d %s" % (label, r.returncode, r.stderr))
        u = run([installed_folder(home) + "/UnInstall", "--quiet"], home)
        check(u.returncode == 0 and (reinstall or entry in u.stderr),
              "%s: the uninstall names it: %d %s" % (label, u.returncode, u.stderr))
        after = state(base)
        check(set(edited_row) <= set(after), "%s: kept byte for byte" % label)
        rest = [row for row in after if row not in edited_row]
        check(sorted(set(rest) - set(before)) == [], "%s: nothing else stays: %s" % (label, differences(rest, before)))
        done(base)


def holder_pid_in(text):
    return str(os.getpid()) in text


def part_locks():
    # Another run holds the home: the quiet runs wait, then refuse naming it.
    base = fresh()
    home = lived_in(base)
    give(base)
    r = run([INSTALL, "/q"], home)
    check(r.returncode == 0, "locks: installs: %d %s" % (r.returncode, r.stderr))
    installed = state(base)
    folder = installed_folder(home)
    held = os.open(home, os.O_RDONLY | os.O_DIRECTORY)
    fcntl.flock(held, fcntl.LOCK_EX)
    for words in ([folder + "/UnInstall", "--quiet"], [INSTALL, "/q"]):
        r = run(words, home, SHAPEWRIGHT_INSTALL_LOCK_WAIT_MS="100")
        check(r.returncode == 1 and holder_pid_in(r.stderr) and "Retry" not in r.stderr,
              "home held: %s refused naming the holder: %d %s" % (words[0], r.returncode, r.stderr))
        check(state(base) == installed, "home held: %s changed nothing, left no plan: %s" %
              (words[0], differences(state(base), installed)))
    # Released while it waits: the run goes on.
    waiting = subprocess.Popen(command([folder + "/UnInstall", "--quiet"], home), stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, cwd="/")
    fcntl.flock(held, fcntl.LOCK_UN)
    os.close(held)
    out, err = waiting.communicate(timeout=120)
    check(waiting.returncode == 0, "home released: the waiting uninstall ran: %d %s" % (waiting.returncode, err))
    done(base)

    # The installation folder's lock held (a thumbnailer update, flock).
    base = fresh()
    home = lived_in(base)
    give(base)
    run([INSTALL, "/q"], home)
    folder = installed_folder(home)
    installed = state(base)
    os.close(os.open(folder + "/shapewright-thumbnailer.update-lock", os.O_RDWR | os.O_CREAT, 0o600))
    give(base)
    lock = os.open(folder + "/shapewright-thumbnailer.update-lock", os.O_RDWR)
    installed_with_lock = state(base)
    fcntl.flock(lock, fcntl.LOCK_EX)
    r = run([folder + "/UnInstall", "--quiet"], home)
    check(r.returncode == 1 and holder_pid_in(r.stderr) and "Retry" not in r.stderr,
          "folder held: the uninstall refused naming the holder: %d %s" % (r.returncode, r.stderr))
    check(state(base) == installed_with_lock, "folder held: nothing removed, no plan left: %s" %
          differences(state(base), installed_with_lock))
    r = run([INSTALL, "/q"], home)
    check("interrupted" not in r.stderr, "folder held: the next install finds no plan to carry out: %s" % r.stderr)
    fcntl.flock(lock, fcntl.LOCK_UN)
    os.close(lock)
    os.unlink(folder + "/shapewright-thumbnailer.update-lock")
    del installed
    done(base)

    # The editor's lock files: an ended editor's are the product's; a
    # running editor's keeps the uninstaller from starting.
    base = fresh()
    home = lived_in(base)
    give(base)
    before = state(base)
    run([INSTALL, "/q"], home)
    folder = installed_folder(home)
    data = home + "/.local/share/Shapewright"
    write(data + "/AutoSave_999999.lock", "")
    running = data + "/AutoSave_1.lock"
    write(running, "")
    give(base)
    fd = os.open(running, os.O_RDWR)
    fcntl.flock(fd, fcntl.LOCK_EX)
    with_editor = state(base)
    r = run([folder + "/UnInstall", "--quiet"], home)
    check(r.returncode == 1 and "running" in r.stderr,
          "editor running: the uninstall refuses saying so: %d %s" % (r.returncode, r.stderr))
    check(state(base) == with_editor, "editor running: nothing removed: %s" % differences(state(base), with_editor))
    fcntl.flock(fd, fcntl.LOCK_UN)
    os.close(fd)
    r = run([folder + "/UnInstall", "--quiet"], home)
    check(r.returncode == 0, "editor ended: uninstalls: %d %s" % (r.returncode, r.stderr))
    check(state(base) == before, "editor ended: its locks went with the product: %s" % differences(state(base), before))
    done(base)



def part_together():
    # Two runs at once: the second starts as the first reaches a moment of
    # its run (seen in the home), into the same folder or another one, or
    # an uninstall beside an install.
    moments = [("at once", lambda home: True),
               ("journal written", lambda home: os.path.exists(home + "/.local/share/.shapewright-install.journal")),
               ("data folder begun", lambda home: os.path.isdir(home + "/.local/share/Shapewright/StyleLibraries")),
               ("entries begun", lambda home: os.path.exists(home + "/.local/share/applications/shapewright.desktop"))]
    seconds = ("uninstall",) if PART == "together-uninstall" else ("same folder", "other folder")
    for second in seconds:
        for moment, reached in moments:
            label = "two runs, %s, second %s" % (second, moment)
            base = fresh()
            home = lived_in(base)
            give(base)
            before = state(base)
            if second == "uninstall":
                run([INSTALL, "/q"], home)
            first = subprocess.Popen(command([INSTALL, "/q"], home), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     cwd="/")
            while first.poll() is None and not reached(home):
                os.sched_yield()
            words = {"same folder": [INSTALL, "/q"],
                     "other folder": [INSTALL, "/q", "/f", home + "/.local/opt/Other"],
                     "uninstall": [installed_folder(home) + "/UnInstall", "--quiet"]}[second]
            r = run(words, home)
            first.communicate(timeout=120)
            codes = (first.returncode, r.returncode)
            check(all(c in (0, 1) for c in codes), "%s: exit codes %s: %s" % (label, codes, r.stderr))
            # Whatever the order, what is installed is whole and removable.
            for folder in (installed_folder(home), home + "/.local/opt/Other"):
                if os.path.exists(folder + "/UnInstall") and os.path.exists(home + "/.local/share/Shapewright/installation.json"):
                    u = run([folder + "/UnInstall", "--quiet"], home)
                    check(u.returncode in (0, 2), "%s: uninstalls: %d %s" % (label, u.returncode, u.stderr))
            after = [row for row in state(base) if not row.startswith("home/.local/opt")]
            check(after == [row for row in before if not row.startswith("home/.local/opt")],
                  "%s: the home as it was after uninstalling: %s" % (label, differences(after, before)))
            done(base)



def part_killed():
    # A first installation killed before it wrote its record: the UnInstall
    # already in the folder takes it back from the journal.
    for point in ("uninstaller", "registered", "record:rename"):
        base = fresh()
        home = lived_in(base)
        for name in (NAMES[0], ".local/bin/Shapewright"):
            persons(home, name, "file" if name.endswith(".desktop") else "link")
        give(base)
        before = state(base)
        r = run([INSTALL, "/q"], home, SW_INSTALL_TEST_KILL_AT=point)
        check(r.returncode in (-9, 128 + 9), "killed at %s: the run was killed: %d" % (point, r.returncode))
        u = run([installed_folder(home) + "/UnInstall", "--quiet"], home)
        check(u.returncode == 0, "killed at %s: the installed uninstaller takes it back: %d %s" %
              (point, u.returncode, u.stderr))
        after = state(base)
        check(after == before, "killed at %s: the home as it was: %s" % (point, differences(after, before)))
        done(base)


def part_editor():
    """The installed editor started through ~/.local/bin in a HOME with
    letters outside ASCII, under two locales: it keeps its settings in that
    home and leaves the installation's menu entry as it is."""
    for lang, linked in (("C.UTF-8", False), ("de_DE.UTF-8", True)):
        label = "editor in a non-ASCII HOME under %s%s" % (lang, ", settings through a link" if linked else "")
        base = fresh()
        home = lived_in(base, "Zuhause-äöü ß 家")
        if linked:
            # Dotfiles kept in a folder of their own: the settings file is a
            # link there, and stays one.
            write(home + "/dotfiles/Shapewright.conf", "[UI]\nTheme=dark\n", 0o600)
            os.makedirs(home + "/.config/Shapewright")
            os.symlink("../../dotfiles/Shapewright.conf", home + "/.config/Shapewright/Shapewright.conf")
        give(base)
        r = run([INSTALL, "/q"], home, lang)
        if not check(r.returncode == 0, "%s: installs: %d %s" % (label, r.returncode, r.stderr)):
            done(base)
            continue
        entry = home + "/.local/share/applications/shapewright.desktop"
        with open(entry, "rb") as f:
            installed_entry = f.read()
        # A display of its own, open to the unprivileged user.
        number = next(n for n in range(175, 400) if not os.path.exists("/tmp/.X11-unix/X%d" % n)
                      and not os.path.exists("/tmp/.X%d-lock" % n))
        screen = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-ac"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while screen.poll() is None and not os.path.exists("/tmp/.X11-unix/X%d" % number):
            os.sched_yield()
        editor = subprocess.Popen(command([home + "/.local/bin/Shapewright"], home, lang, DISPLAY=":%d" % number),
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd="/", start_new_session=True)
        # Up once it has its record among the running editors.
        records = home + "/.cache/shapewright/runtime/editors"
        while editor.poll() is None and not (os.path.isdir(records) and os.listdir(records)):
            os.sched_yield()
        check(editor.poll() is None, "%s: the editor started" % label)
        settings = home + "/.config/Shapewright/Shapewright.conf"

        def kept():
            try:
                with open(settings, encoding="utf-8", errors="replace") as f:
                    return len([line for line in f.read().splitlines() if line and not line.startswith("[")]) > 1
            except OSError:
                return False
        # The editor writes its settings as it starts; the bound only ends
        # a run where it never does.
        deadline = time.monotonic() + 30
        while editor.poll() is None and not kept() and time.monotonic() < deadline:
            os.sched_yield()
        os.killpg(editor.pid, 15)
        out, err = editor.communicate(timeout=60)
        screen.terminate()
        screen.wait(timeout=60)
        err = err.decode("utf-8", "replace")
        check("/nonexistent" not in err and "couldn't be created" not in err, "%s: no folder outside the home: %s" %
              (label, err[-400:]))
        with open(settings) as f:
            lines = [line for line in f.read().splitlines() if line and not line.startswith("[")]
        check(len(lines) > 1, "%s: the editor kept its settings in the home: %s" % (label, lines))
        with open(entry, "rb") as f:
            check(f.read() == installed_entry, "%s: the menu entry is the installation's still" % label)
        if linked:
            check(os.path.islink(settings), "%s: the settings file is a link still" % label)
            with open(settings) as f:
                check("Theme=dark" in f.read(), "%s: the person's settings are kept" % label)
        u = run([installed_folder(home) + "/UnInstall", "--quiet"], home, lang)
        check(u.returncode == 0, "%s: uninstalls: %d %s" % (label, u.returncode, u.stderr))
        done(base)


LIST = ".config/mimeapps.list"
OTHERS = ("[Default Applications]\nx-scheme-handler/shapewright=mybuild.desktop\nimage/svg+xml=inkpen.desktop\n"
          "text/plain=org.example.Editor.desktop\n")


def leftover(row):
    """What the README says stays: the settings the editor wrote, the
    unpacked sample icons and the folders holding them, the data folder;
    and what the toolkit keeps for itself under the cache folder."""
    return any(row.startswith(p + " ") or row.startswith(p + "/") for p in (
        "home/.config/Shapewright", "home/Documents/Shapewright Icons", "home/Shapewright Icons",
        "home/.local/share/Shapewright")) or row.startswith("home/.cache/") or \
        row.startswith("Shapewright.conf ") or "/Shapewright.conf " in row


def kept(states):
    return {folder: [row for row in rows if not leftover(row)] for folder, rows in states.items()}


def snapshot(folders):
    return {folder: state(folder) for folder in folders}


def list_round(label, base, home, folders=(), env=None, cwd="/", expected=None, note=None, change=None,
               same_file=None):
    """Install, start of the installed editor, reinstall, repair and
    uninstall, in a home whose desktop list is laid out as the row has it:
    every run exits 0, the list's name keeps its kind (a link stays one,
    leading where it led), the editor's start writes nothing there, and the
    home (and the folders the links lead into) ends as it was, modes and
    link targets included, but for the named leftovers; `expected` maps a
    path to the bytes the person's change leaves instead."""
    env = env or {}
    folders = [base] + list(folders)
    give(base)
    for folder in folders[1:]:
        give(folder)
    before = snapshot(folders)
    name = os.path.join(home, LIST)
    was_link = os.path.islink(name)
    target = os.readlink(name) if was_link else None
    written = os.path.realpath(name)
    r = run([INSTALL, "/q"], home, cwd=cwd, **env)
    if not check(r.returncode == 0, "%s: installs: %d %s" % (label, r.returncode, r.stderr)):
        return
    if note:
        check(note in r.stderr, "%s: the run says the list stays as it is: %s" % (label, r.stderr))
    check(os.path.islink(name) == was_link and (not was_link or os.readlink(name) == target),
          "%s: the list's name is as it was while installed" % label)
    with open(written, "rb") as f:
        installed = f.read()
    if not note:
        check(b"x-scheme-handler/shapewright=shapewright.desktop\n" in installed, "%s: the scheme's line is written" % label)
    installed_inode = os.stat(written).st_ino
    identity = os.stat(same_file).st_ino if same_file else None
    if same_file:
        check(os.stat(name).st_ino == identity, "%s: both names are one file while installed" % label)
    start_editor_once(home, label, home + "/.local/share", cwd=cwd, **env)
    check(os.path.islink(name) == was_link and (not was_link or os.readlink(name) == target),
          "%s: the editor's start keeps the list's name as it was" % label)
    with open(written, "rb") as f:
        check(f.read() == installed and os.stat(written).st_ino == installed_inode,
              "%s: the editor's start writes nothing where the line is" % label)
    if change:
        change()
        # What the change left at the name is what the next runs keep.
        was_link = os.path.islink(name)
    for words in ([INSTALL, "/q"], [INSTALL, "/r", installed_folder(home)]):
        r = run(words, home, cwd=cwd, **env)
        check(r.returncode == 0, "%s: %s exits 0: %d %s" % (label, words[1], r.returncode, r.stderr))
        check(os.path.islink(name) == was_link, "%s: %s keeps the list's name as it was" % (label, words[1]))
    u = run([installed_folder(home) + "/UnInstall", "--quiet"], home, cwd=cwd, **env)
    check(u.returncode == 0, "%s: uninstalls: %d %s" % (label, u.returncode, u.stderr))
    after = snapshot(folders)
    if same_file:
        check(os.stat(name).st_ino == identity and os.stat(same_file).st_ino == identity,
              "%s: both names are one file after uninstalling" % label)
    if expected:
        for path, text in expected.items():
            with open(path, "rb") as f:
                check(f.read() == text.encode(), "%s: %s holds the person's change, our line taken back" % (label, path))
            rel = os.path.relpath(path, base)
            before[base] = [row for row in before[base] if not row.startswith(rel + " ")]
            after[base] = [row for row in after[base] if not row.startswith(rel + " ")]
    for folder in folders:
        a, b = kept(after)[folder], kept(before)[folder]
        check(a == b, "%s: %s as it was: %s" % (label, folder, differences(a, b)))
    check(not any(".tmp-" in row for rows in after.values() for row in rows),
          "%s: no temporary anywhere, link targets included" % label)


def dotfiles_links(home, dots, settings=True, absolute=False):
    """mimeapps.list (and the editor's settings) kept as file links into a
    dotfiles folder."""
    shutil.move(home + "/" + LIST, dots + "/mimeapps.list")
    os.symlink(dots + "/mimeapps.list" if absolute else os.path.relpath(dots + "/mimeapps.list", home + "/.config"),
               home + "/" + LIST)
    if settings:
        write(dots + "/Shapewright.conf", "[UI]\nTheme=dark\n", 0o600)
        os.makedirs(home + "/.config/Shapewright")
        os.symlink(dots + "/Shapewright.conf" if absolute else
                   os.path.relpath(dots + "/Shapewright.conf", home + "/.config/Shapewright"),
                   home + "/.config/Shapewright/Shapewright.conf")


def part_lists():
    """A table of homes, each with the desktop's list (and the editor's
    settings) laid out as people keep them, one fault's fixture each."""
    rows = ["linked, same file system", "linked, another file system", "linked into a read-only store",
            "naming other programs", "changed while installed", "read-only", "hard-linked", "relative folders",
            "link replaced by a copy while installed"]
    # Two rows a part, each part a ctest entry of its own.
    rows = rows[2 * int(PART.split("/")[1]):][:2]
    for label in rows:
        base = fresh()
        home = lived_in(base)
        options = {}
        others = None
        if label == "linked, same file system":
            os.makedirs(home + "/dotfiles")
            dotfiles_links(home, home + "/dotfiles")
        elif label == "linked, another file system":
            others = tempfile.mkdtemp(prefix="sw-dots-", dir="/dev/shm")
            os.chmod(others, 0o755)
            dotfiles_links(home, others, absolute=True)
            options["folders"] = [others]
        elif label == "linked into a read-only store":
            os.makedirs(base + "/store")
            dotfiles_links(home, base + "/store")
            options["note"] = home + "/" + LIST
        elif label == "naming other programs":
            write(home + "/" + LIST, OTHERS)
        elif label == "changed while installed":
            # Another default changed while installed: the person's scheme
            # line comes back beside their change, not deleted.
            write(home + "/" + LIST, OTHERS)
            changed = OTHERS.replace("text/plain=org.example.Editor.desktop\n", "text/plain=org.example.Other.desktop\n")

            def change(home=home):
                with open(home + "/" + LIST) as f:
                    text = f.read()
                with open(home + "/" + LIST, "w") as f:
                    f.write(text.replace("text/plain=org.example.Editor.desktop\n", "text/plain=org.example.Other.desktop\n"))
            options["change"] = change
            options["expected"] = {home + "/" + LIST: changed}
        elif label == "read-only":
            write(home + "/" + LIST, OTHERS, 0o444)
        elif label == "hard-linked":
            # Both names stay one file, which holds the line while installed.
            os.makedirs(home + "/dotfiles")
            os.link(home + "/" + LIST, home + "/dotfiles/mimeapps.list")
            options["same_file"] = home + "/dotfiles/mimeapps.list"
        elif label == "link replaced by a copy while installed":
            # A tool of the desktop (or an earlier editor) wrote a copy over
            # the link: the uninstall makes the link again, and what the
            # copy held since goes where it leads, our line taken back.
            os.makedirs(home + "/dotfiles")
            write(home + "/" + LIST, OTHERS)
            dotfiles_links(home, home + "/dotfiles", settings=False)

            def change(home=home):
                with open(home + "/" + LIST) as f:
                    text = f.read()
                os.remove(home + "/" + LIST)
                write(home + "/" + LIST, text + "image/png=org.example.Viewer.desktop\n")
                give(home + "/" + LIST)
            options["change"] = change
            options["expected"] = {home + "/dotfiles/mimeapps.list": OTHERS + "image/png=org.example.Viewer.desktop\n"}
        elif label == "relative folders":
            # Relative XDG values, which the base-directory rules ignore,
            # with the programs started from another folder.
            os.makedirs(home + "/Downloads")
            options["env"] = {"XDG_CONFIG_HOME": "rel/config", "XDG_DATA_HOME": "rel/data",
                              "XDG_CACHE_HOME": "rel/cache"}
            options["cwd"] = home + "/Downloads"
        if label == "linked into a read-only store":
            give(base)
            # Nobody may write there, the person included.
            for folder in (base + "/store",):
                for name in os.listdir(folder):
                    os.chmod(folder + "/" + name, 0o444)
                os.chmod(folder, 0o555)
        list_round(label, base, home, **options)
        if others:
            shutil.rmtree(others, ignore_errors=True)
        done(base)


def temporaries(folders):
    return [os.path.join(root, name) for folder in folders for root, dirs, files in os.walk(folder)
            for name in dirs + files if ".tmp-" in name]


def part_killed_links():
    """Killed inside each write through a link (the scheme's line and the
    editor's language at install, the list put back at uninstall), then run
    again: no temporary stays anywhere, beside the links' targets neither,
    and the home ends as it was but for the named leftovers."""
    cases = [("entry:mimeapps.list", "install", "rerun"), ("entry:Shapewright.conf", "install", "rerun"),
             ("uninstall:edit-rename", "uninstall", "rerun"), ("uninstall:edit-rename", "uninstall", "install")]
    for point, killed_run, road in cases:
        label = "killed at %s (%s), then %s" % (point, killed_run, road)
        base = fresh()
        home = lived_in(base)
        dots = base + "/dotfiles"
        os.makedirs(dots)
        dotfiles_links(home, dots)
        # Settings holding only a language an installation writes: written
        # again in the language of this run, through the link.
        write(dots + "/Shapewright.conf", "[Options]\nApplicationLanguage=302\n", 0o600)
        give(base)
        before = state(base)
        if killed_run == "uninstall":
            r = run([INSTALL, "/q"], home, lang="C.UTF-8")
            check(r.returncode == 0, "%s: installs: %d %s" % (label, r.returncode, r.stderr))
            shutil.copy2(installed_folder(home) + "/UnInstall", base + "/UnInstall-copy")
            give(base)
            r = run([installed_folder(home) + "/UnInstall", "--quiet"], home, lang="C.UTF-8",
                    SW_INSTALL_TEST_KILL_AT=point)
        else:
            r = run([INSTALL, "/q"], home, lang="C.UTF-8", SW_INSTALL_TEST_KILL_AT=point)
        check(r.returncode in (-9, 128 + 9), "%s: the run was killed: %d %s" % (label, r.returncode, r.stderr))
        left = temporaries([base])
        check(left and all(os.path.dirname(t) == dots for t in left),
              "%s: the kill left its temporary beside the link's target: %s" % (label, left))
        if road == "rerun" and killed_run == "uninstall":
            r = run([base + "/UnInstall-copy", "--quiet"], home, lang="C.UTF-8")
        else:
            r = run([INSTALL, "/q"], home, lang="C.UTF-8")
        check(r.returncode == 0, "%s: the next run exits 0: %d %s" % (label, r.returncode, r.stderr))
        check(not temporaries([base]), "%s: no temporary after the next run: %s" % (label, temporaries([base])))
        check(os.path.islink(home + "/" + LIST) and os.path.islink(home + "/.config/Shapewright/Shapewright.conf"),
              "%s: the links stay links" % label)
        if os.path.exists(installed_folder(home) + "/UnInstall"):
            u = run([installed_folder(home) + "/UnInstall", "--quiet"], home, lang="C.UTF-8")
            check(u.returncode == 0, "%s: uninstalls: %d %s" % (label, u.returncode, u.stderr))
        after = [row for row in state(base) if not leftover(row) and not row.startswith("UnInstall-copy ")]
        check(after == [row for row in before if not leftover(row)],
              "%s: the home as it was: %s" % (label, differences(after, [row for row in before if not leftover(row)])))
        done(base)

    # A list of two names is written in place, its old text journalled
    # first: killed half way through that write, the next run puts the old
    # text back before it reads the list, and the two names stay one file.
    for point, killed_run, road in cases[0:1] + cases[2:]:
        label = "hard-linked list killed at %s (%s), then %s" % (point, killed_run, road)
        base = fresh()
        home = lived_in(base)
        write(home + "/" + LIST, OTHERS)
        os.makedirs(base + "/dotfiles")
        os.link(home + "/" + LIST, base + "/dotfiles/mimeapps.list")
        identity = os.stat(home + "/" + LIST).st_ino
        give(base)
        before = state(base)
        if killed_run == "uninstall":
            r = run([INSTALL, "/q"], home, lang="C.UTF-8")
            check(r.returncode == 0, "%s: installs: %d %s" % (label, r.returncode, r.stderr))
            shutil.copy2(installed_folder(home) + "/UnInstall", base + "/UnInstall-copy")
            give(base)
            r = run([installed_folder(home) + "/UnInstall", "--quiet"], home, lang="C.UTF-8",
                    SW_INSTALL_TEST_KILL_AT=point)
        else:
            r = run([INSTALL, "/q"], home, lang="C.UTF-8", SW_INSTALL_TEST_KILL_AT=point)
        check(r.returncode in (-9, 128 + 9), "%s: the run was killed: %d %s" % (label, r.returncode, r.stderr))
        with open(home + "/" + LIST) as f:
            torn = f.read()
        check(torn not in (OTHERS, OTHERS.replace("mybuild.desktop", "shapewright.desktop")),
              "%s: the kill tore the list (the case is one): %r" % (label, torn))
        if road == "rerun" and killed_run == "uninstall":
            r = run([base + "/UnInstall-copy", "--quiet"], home, lang="C.UTF-8")
        else:
            r = run([INSTALL, "/q"], home, lang="C.UTF-8")
        check(r.returncode == 0, "%s: the next run exits 0: %d %s" % (label, r.returncode, r.stderr))
        if os.path.exists(installed_folder(home) + "/UnInstall"):
            with open(home + "/" + LIST) as f:
                check(f.read() == OTHERS.replace("mybuild.desktop", "shapewright.desktop"),
                      "%s: the list whole while installed" % label)
            u = run([installed_folder(home) + "/UnInstall", "--quiet"], home, lang="C.UTF-8")
            check(u.returncode == 0, "%s: uninstalls: %d %s" % (label, u.returncode, u.stderr))
        check(os.stat(home + "/" + LIST).st_ino == identity and os.stat(base + "/dotfiles/mimeapps.list").st_ino == identity,
              "%s: both names are the person's one file still" % label)
        after = [row for row in state(base) if not leftover(row) and not row.startswith("UnInstall-copy ")]
        check(after == [row for row in before if not leftover(row)],
              "%s: the home as it was: %s" % (label, differences(after, [row for row in before if not leftover(row)])))
        done(base)


def part_failed_steps():
    """The uninstall with a take-back step made to fail (EACCES where the
    list's link leads, EACCES on the folder of a link of the person's kept
    aside): it exits 1 naming what failed and saying to run it again, keeps
    its plan, and the uninstaller is still there; run again once the cause
    is gone (by itself, or by the next install), it finishes and the home
    is as before."""
    steps = [(".config-target", "rerun"), (".local/bin", "rerun"), (".config-target", "install")]
    # A full file system where the list's link leads: only where this test
    # may mount one.
    if AS_ROOT and shutil.which("mount"):
        steps.append(("full", "rerun"))
    for blocked, road in steps:
        label = "take-back blocked at %s, then %s" % (blocked, road)
        base = fresh()
        home = lived_in(base)
        os.makedirs(base + "/dotfiles")
        mounted = blocked == "full" and subprocess.run(
            ["mount", "-t", "tmpfs", "-o", "size=64k,mode=0755", "tmpfs", base + "/dotfiles"]).returncode == 0
        if blocked == "full" and not mounted:
            done(base)
            continue
        write(home + "/" + LIST, OTHERS)
        dotfiles_links(home, base + "/dotfiles", settings=False)
        persons(home, ".local/bin/Shapewright", "link")
        give(base)
        before = state(base)
        r = run([INSTALL, "/q"], home)
        check(r.returncode == 0, "%s: installs: %d %s" % (label, r.returncode, r.stderr))
        filler = base + "/dotfiles/filler"
        if mounted:
            # Every block taken: the list's new text has nowhere to go.
            fd = os.open(filler, os.O_WRONLY | os.O_CREAT, 0o600)
            try:
                while os.write(fd, b"\0" * 4096) > 0:
                    pass
            except OSError:
                pass
            os.close(fd)
            error = "ENOSPC"
        else:
            folder = base + "/dotfiles" if blocked == ".config-target" else home + "/" + blocked
            os.chmod(folder, 0o555)
            error = "EACCES"
        u = run([installed_folder(home) + "/UnInstall", "--quiet"], home)
        if mounted:
            os.remove(filler)
        else:
            os.chmod(folder, 0o755)
        check(u.returncode == 1 and error in u.stderr and "run the uninstaller again" in u.stderr,
              "%s: the uninstall exits 1 naming the failure and saying to run it again: %d %s" %
              (label, u.returncode, u.stderr))
        check(os.path.exists(home + "/.local/share/.shapewright-uninstall.journal"),
              "%s: the plan stays for the next run" % label)
        check(os.path.exists(installed_folder(home) + "/UnInstall"), "%s: the uninstaller stays" % label)
        if road == "rerun":
            again = run([installed_folder(home) + "/UnInstall", "--quiet"], home)
            check(again.returncode == 0, "%s: the rerun finishes: %d %s" % (label, again.returncode, again.stderr))
        else:
            again = run([INSTALL, "/q"], home)
            check(again.returncode == 0 and "interrupted was finished first" in again.stderr,
                  "%s: the next install finishes it first: %d %s" % (label, again.returncode, again.stderr))
            again = run([installed_folder(home) + "/UnInstall", "--quiet"], home)
            check(again.returncode == 0, "%s: uninstalls: %d %s" % (label, again.returncode, again.stderr))
        after = state(base)
        check(after == before, "%s: the home as it was: %s" % (label, differences(after, before)))
        if mounted:
            subprocess.run(["umount", base + "/dotfiles"])
        done(base)


def part_records():
    """A record this installer cannot read (cut half way, not JSON, of a
    newer version) met by install, repair and uninstall: none exits 0, each
    names the record and changes nothing; with the record back, the
    uninstall puts the person's files kept aside back."""
    damages = [("cut", lambda text: text[:len(text) // 2]), ("not JSON", lambda text: "not json\n"),
               ("newer version", lambda text: text.replace('"version": 1', '"version": 2', 1))]
    for damage, spoil in damages:
        label = "record %s" % damage
        base = fresh()
        home = lived_in(base)
        persons(home, NAMES[0], "file")
        persons(home, ".local/bin/Shapewright", "link")
        give(base)
        before = state(base)
        r = run([INSTALL, "/q"], home)
        check(r.returncode == 0, "%s: installs: %d %s" % (label, r.returncode, r.stderr))
        record = home + "/.local/share/Shapewright/installation.json"
        with open(record) as f:
            text = f.read()
        check('"version": 1' in text, "%s: the record says its version" % label)
        with open(record, "w") as f:
            f.write(spoil(text))
        installed = state(base)
        for words in ([INSTALL, "/q"], [INSTALL, "/r", installed_folder(home)],
                      [installed_folder(home) + "/UnInstall", "--quiet"]):
            r = run(words, home)
            check(r.returncode != 0 and record in r.stderr, "%s: %s refuses, naming the record: %d %s" %
                  (label, os.path.basename(words[0]) + " " + words[1], r.returncode, r.stderr))
            check(state(base) == installed, "%s: %s changes nothing: %s" %
                  (label, words[1], differences(state(base), installed)))
        with open(record, "w") as f:
            f.write(text)
        u = run([installed_folder(home) + "/UnInstall", "--quiet"], home)
        check(u.returncode == 0, "%s: with the record back, uninstalls: %d %s" % (label, u.returncode, u.stderr))
        check(state(base) == before, "%s: the person's files back: %s" % (label, differences(state(base), before)))
        done(base)


def strip_later_members(record):
    """The record as the build before the desktop lists' lines wrote it."""
    import json
    with open(record) as f:
        data = json.load(f)
    for edit in data.get("edits", []):
        for member in ("lines", "mode", "link"):
            edit.pop(member, None)
    with open(record, "w") as f:
        json.dump(data, f, indent=1)


def part_spellings():
    """A HOME reached through a link (home -> var/home) and spelled both
    ways through install, reinstall, repair and uninstall, with and without
    the person's files at the product's names: one home. Every run exits 0,
    none calls a file of the product changed, and the home ends as it was."""
    rng = random.Random(SEED)
    named = PART.startswith("spellings/")
    orders = ["ABAB", "BABA", "ABBA", "BAAB"] if named else \
        ["".join(rng.choice("AB") for _ in range(4)) for _ in range(2)]
    # The named orders in two parts, without and with the person's files.
    choices = {"spellings/0": (False,), "spellings/1": (True,)}.get(PART, (False, True))
    rounds = [(order, persons_there, False) for order in orders for persons_there in choices]
    if PART == "spellings/1":
        rounds.append(("ABAB", True, True))
    for order, persons_there, older in rounds:
        label = "HOME spelled %s%s%s" % (order, ", the person's files at the names" if persons_there else "",
                                          ", a record of the build before" if older else "")
        base = fresh()
        lived_in(base, "var/home")
        os.symlink("var/home", base + "/home")
        spelled = {"A": base + "/home", "B": base + "/var/home"}
        if persons_there:
            persons(spelled["B"], NAMES[0], "file")
            persons(spelled["B"], ".local/bin/Shapewright", "link")
        give(base)
        before = state(base)
        for step, (spelling, words) in enumerate(zip(order, ([INSTALL, "/q"], [INSTALL, "/q"], [INSTALL, "/r"],
                                                             ["UnInstall", "--quiet"]))):
            home = spelled[spelling]
            if words[1] == "/r":
                words = words + [installed_folder(home)]
            if words[0] == "UnInstall":
                words = [installed_folder(home) + "/UnInstall", "--quiet"]
            r = run(words, home)
            check(r.returncode == 0, "%s: step %d (%s %s) exits 0: %d %s" %
                  (label, step + 1, os.path.basename(words[0]), words[1], r.returncode, r.stderr))
            check("changed" not in r.stderr, "%s: step %d calls nothing changed: %s" % (label, step + 1, r.stderr))
            if step == 0 and older:
                strip_later_members(home + "/.local/share/Shapewright/installation.json")
                give(base)
            if step < 3:
                ours_in_place(home, label)
        after = state(base)
        check(after == before, "%s: the home as it was: %s" % (label, differences(after, before)))
        done(base)


{"names": part_names, "generated": part_names, "homes": part_homes, "lists/0": part_lists, "lists/1": part_lists, "lists/2": part_lists, "lists/3": part_lists,
 "lists/4": part_lists, "home-names": part_home_names,
 "refusals": part_refusals, "locks": part_locks, "together": part_together,
 "together-uninstall": part_together,
 "killed": part_killed, "killed-links": part_killed_links, "failed-steps": part_failed_steps, "records": part_records, "spellings/0": part_spellings, "spellings/1": part_spellings,
 "spellings-generated": part_spellings, "editor": part_editor}[PART]()
print("seed %d, part %s, %d failure(s)" % (SEED, PART, len(failures)))
sys.exit(1 if failures else 0)
