#!/usr/bin/env python3
"""An uninstallation killed at each of its steps, in lived-in temporary homes
without a display, then finished either by running the uninstaller again or
by an installation and an uninstallation: the home is as it was before the
installation (every path, its kind, mode and SHA-256, the list of folders),
and the user's list of default programs byte for byte.

The uninstaller kills itself where SW_INSTALL_TEST_KILL_AT names a step: its
journal written, the thumbnailer unregistered, after the n-th file removed,
before and after it removes itself, the user's files taken back, the desktop
databases run again, the folders removed. Each kill is checked against the
program's state: the journal is still there and holds the plan.

Usage: check_uninstall_interrupted.py INSTALL [K/N]: with K/N, only every
N-th case from the K-th (counting from 0); the parts are ctest entries of
their own, each short enough on a busy machine."""
import hashlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

INSTALL = sys.argv[1]
PART, PARTS = (int(n) for n in sys.argv[2].split("/")) if len(sys.argv) > 2 else (0, 1)
failures = []
MIMEAPPS = "[Default Applications]\ntext/plain=org.example.Editor.desktop\n\n[Added Associations]\n"


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)


def env_for(home, **extra):
    env = {"HOME": home, "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8"}
    env.update(extra)
    return env


def state(home):
    rows = []
    for root, dirs, files in os.walk(home):
        for name in dirs + files:
            path = os.path.join(root, name)
            st = os.lstat(path)
            rel = os.path.relpath(path, home)
            if os.path.islink(path):
                rows.append("%s l %s" % (rel, os.readlink(path)))
            elif os.path.isdir(path):
                rows.append("%s d %o" % (rel, st.st_mode & 0o7777))
            else:
                with open(path, "rb") as f:
                    rows.append("%s f %o %s" % (rel, st.st_mode & 0o7777, hashlib.sha256(f.read()).hexdigest()))
    return sorted(rows)


def lived_in_home():
    home = tempfile.mkdtemp(prefix="sw-uninstall-killed-")
    os.chmod(home, 0o755)
    for folder in (".config", ".cache", ".local/share/applications", ".local/share/mime/packages", "notes"):
        os.makedirs(os.path.join(home, folder))
    with open(home + "/.config/mimeapps.list", "w") as f:
        f.write(MIMEAPPS)
    with open(home + "/.local/share/applications/org.example.Viewer.desktop", "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\nMimeType=image/png;\n")
    with open(home + "/.local/share/mime/packages/mine.xml", "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<mime-info xmlns="http://www.freedesktop.org/standards/'
                'shared-mime-info"><mime-type type="text/x-mine"><glob pattern="*.mine"/></mime-type></mime-info>\n')
    subprocess.run(["update-mime-database", home + "/.local/share/mime"], check=True, capture_output=True)
    with open(home + "/notes/todo.txt", "w") as f:
        f.write("mine\n")
    return home


def install(home):
    return subprocess.run([INSTALL, "/q", "/t", "/s", "/f", home + "/opt"], env=env_for(home),
                          capture_output=True, text=True, timeout=120)


def uninstall(program, home, **extra):
    return subprocess.run([program, "--quiet"], env=env_for(home, **extra), capture_output=True, text=True,
                          timeout=120)


def journal_plan(home):
    for path in (home + "/.local/share/.shapewright-uninstall.journal", home + "/.shapewright-uninstall.journal"):
        if os.path.exists(path):
            with open(path) as f:
                for line in f:
                    entry = json.loads(line)
                    if entry[0] == "plan":
                        return json.loads(entry[1])
    return None


points = ["uninstall:journal", "uninstall:thumbnailer", "uninstall:file:1", "uninstall:file:150",
          "uninstall:entries", "uninstall:self", "uninstall:edit-rename", "uninstall:edits", "uninstall:databases",
          "uninstall:folders"]
spare = tempfile.mkdtemp(prefix="sw-uninstall-spare-")
def bare_home():
    home = tempfile.mkdtemp(prefix="sw-uninstall-killed-")
    os.chmod(home, 0o755)
    return home


# In a home without a data folder the journal lies in the home itself, out
# of the way of the folders the uninstaller removes.
cases = [(point, road, lived_in_home) for point in points for road in ("rerun", "install")]
cases += [(point, "rerun", bare_home) for point in ("uninstall:self", "uninstall:folders")]
for n, (point, road, make_home) in list(enumerate(cases))[PART::PARTS]:
    home = make_home()
    before = state(home)
    r = install(home)
    check(r.returncode == 0, "%s: install: %s" % (point, r.stderr))
    # The rerun goes through a copy made beforehand: a kill after the
    # uninstaller removed itself leaves none in the installation.
    copy = os.path.join(spare, "UnInstall-%d-%s" % (n, road))
    shutil.copy2(home + "/opt/UnInstall", copy)
    killed = uninstall(home + "/opt/UnInstall", home, SW_INSTALL_TEST_KILL_AT=point)
    check(killed.returncode == -signal.SIGKILL, "%s: killed there (%d %s)" % (point, killed.returncode,
                                                                             killed.stderr))
    if point == "uninstall:edit-rename":
        # Killed as the list of default programs is put back: the old list
        # waits beside it under a temporary name.
        waiting = [n for n in os.listdir(home + "/.config") if n.startswith("mimeapps.list.tmp-")]
        texts = [open(home + "/.config/" + n).read() for n in waiting]
        check(texts == [MIMEAPPS], "%s: the old list waits beside it: %s" % (point, waiting))
    plan = journal_plan(home)
    check(plan is not None and plan["installDir"] == home + "/opt",
          "%s: the journal holds the plan after the kill" % point)
    if road == "rerun":
        done = uninstall(copy, home)
        check(done.returncode == 0, "%s, rerun: exits 0: %s" % (point, done.stderr))
        # What stays is there to see: a file the killed run removed is
        # never said to stay.
        for line in done.stderr.splitlines():
            if line.endswith(" stays."):
                named = line[len("UnInstall: "):].split(" ")[0]
                check(os.path.lexists(named), "%s, rerun: says %s stays, which is gone" % (point, named))
    else:
        again = install(home)
        check(again.returncode == 0 and "interrupted was finished first" in again.stderr,
              "%s, install: finishes the uninstallation first: %s" % (point, again.stderr))
        done = uninstall(home + "/opt/UnInstall", home)
        check(done.returncode == 0, "%s, install then uninstall: exits 0: %s" % (point, done.stderr))
    after = state(home)
    check(after == before, "%s, %s: the home as before: %s" % (point, road, sorted(set(after) ^ set(before))[:8]))
    if make_home is lived_in_home:
        with open(home + "/.config/mimeapps.list") as f:
            check(f.read() == MIMEAPPS, "%s, %s: the list of default programs byte for byte" % (point, road))
    shutil.rmtree(home)
shutil.rmtree(spare)

print("%d case(s), %d failure(s)" % (len(cases), len(failures)))
sys.exit(1 if failures else 0)
