#!/usr/bin/env python3
"""An installation killed at each of its steps, then run again and
uninstalled, in fresh temporary homes without a display: the second run
exits 0 and records every file of both runs, and the uninstaller leaves the
home exactly as it was before the first run (every path, its kind, mode,
link target and SHA-256).

The installer kills itself where SW_INSTALL_TEST_KILL_AT names a step: the
journal written, the folder locked, after the n-th payload file (every
program file, the data files at both ends and every fiftieth), a file
written but not yet under its name, the copy done, the uninstaller written,
the desktop registered, the record about to be renamed into place, the
record written. The record's temporary file left by a kill goes with the
next run, whichever it is (an installation, a repair, an uninstallation).

Usage: check_interrupted.py INSTALL PAYLOAD [K/N]: with K/N, only every N-th
step from the K-th (counting from 0), and the installation killed twice in
one home only in the last of the N parts; the parts are ctest entries of
their own, each short enough on a busy machine."""
import hashlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import zipfile

INSTALL = sys.argv[1]
PAYLOAD = sys.argv[2]  # folder with main.zip and data.zip
PART, PARTS = (int(n) for n in sys.argv[3].split("/")) if len(sys.argv) > 3 else (0, 1)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)


def env_for(home, **extra):
    env = {"HOME": home, "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8"}
    env.update(extra)
    return env


def state(home):
    """Every path below the home with its kind, mode and content digest."""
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


def payload_count(name):
    with zipfile.ZipFile(os.path.join(PAYLOAD, name)) as z:
        return sum(1 for i in z.infolist() if not i.is_dir())


def install(home, **extra):
    return subprocess.run([INSTALL, "/q", "/t", "/s", "/f", home + "/opt"], env=env_for(home, **extra),
                          capture_output=True, text=True, timeout=60)


main_files = payload_count("main.zip")
files = main_files + payload_count("data.zip")
# After every program file, and after the data files at both ends of their
# archive and every fiftieth between: the hundreds of small data files are
# written one like the other.
kills = sorted(set(range(1, main_files + 4)) | set(range(main_files + 4, files - 2, 50)) |
               set(range(files - 2, files + 1)))
points = ["journal", "locked", "written-unnamed"] + ["file:%d" % n for n in kills] + \
    ["copied", "uninstaller", "registered", "record:rename", "recorded"]
mine = points[PART::PARTS]
for point in mine:
    home = tempfile.mkdtemp(prefix="sw-interrupted-home-")
    os.chmod(home, 0o755)
    # A home with the usual folders already there, and one without them.
    if point in ("file:2", "registered"):
        os.makedirs(home + "/.local/share")
        os.makedirs(home + "/.config")
        # The user's own list of default programs, which the run adds to.
        with open(home + "/.config/mimeapps.list", "w") as f:
            f.write("[Default Applications]\ntext/plain=org.example.Editor.desktop\n")
    before = state(home)
    first = install(home, SW_INSTALL_TEST_KILL_AT=point)
    check(first.returncode == -signal.SIGKILL, "%s: the first run is killed there (%d %s)" %
          (point, first.returncode, first.stderr))
    second = install(home)
    check(second.returncode == 0, "%s: the second run exits 0: %s" % (point, second.stderr))
    record_path = home + "/.local/share/Shapewright/installation.json"
    try:
        with open(record_path) as f:
            record = json.load(f)
    except (OSError, ValueError) as error:
        check(False, "%s: no record: %s" % (point, error))
        shutil.rmtree(home)
        continue
    recorded = {entry["path"] for entry in record["files"]}
    check(len(recorded) == files, "%s: the record holds all %d files, not %d" % (point, files, len(recorded)))
    check(not any(n.endswith(".journal") for n in os.listdir(home)) and
          not os.path.exists(home + "/.local/share/.shapewright-install.journal"),
          "%s: the journal is gone after the second run" % point)
    done = subprocess.run([home + "/opt/UnInstall", "--quiet"], env=env_for(home), capture_output=True,
                          text=True, timeout=60)
    check(done.returncode == 0, "%s: uninstall exits 0: %s" % (point, done.stderr))
    after = state(home)
    check(after == before, "%s: the home as before the first run: %s" %
          (point, sorted(set(after) ^ set(before))[:8]))
    shutil.rmtree(home)


# A run killed in the middle, then the uninstaller before any second run
# that completes: a second killed run still leaves the first run's files
# to the one that finishes.
def killed_twice():
    home = tempfile.mkdtemp(prefix="sw-interrupted-home-")
    os.chmod(home, 0o755)
    before = state(home)
    for point in ("file:2", "file:%d" % (files - 1)):
        r = install(home, SW_INSTALL_TEST_KILL_AT=point)
        check(r.returncode == -signal.SIGKILL, "twice: killed at %s" % point)
    r = install(home)
    check(r.returncode == 0, "twice: the third run exits 0: %s" % r.stderr)
    done = subprocess.run([home + "/opt/UnInstall", "--quiet"], env=env_for(home), capture_output=True, text=True,
                          timeout=60)
    check(done.returncode == 0 and state(home) == before, "twice: the home as before: %s %s" %
          (done.stderr, sorted(set(state(home)) ^ set(before))[:8]))
    shutil.rmtree(home)


def temporaries(home):
    return [os.path.join(root, n) for root, _, names in os.walk(home) for n in names
            if ".tmp-" in n or n.endswith(".install-new")]


# Killed as the record is renamed into place, then each kind of next run.
def record_left_behind(road):
    home = tempfile.mkdtemp(prefix="sw-interrupted-home-")
    os.chmod(home, 0o755)
    r = install(home, SW_INSTALL_TEST_KILL_AT="record:rename")
    left = temporaries(home)
    check(r.returncode == -signal.SIGKILL and len(left) == 1 and "installation.json.tmp-" in left[0],
          "record, %s: the kill leaves the record's temporary file: %s" % (road, left))
    if road == "install":
        r = install(home)
    elif road == "repair":
        r = subprocess.run([INSTALL, "/r", home + "/opt"], env=env_for(home), capture_output=True, text=True,
                           timeout=60)
    else:
        r = subprocess.run([home + "/opt/UnInstall", "--quiet"], env=env_for(home), capture_output=True,
                           text=True, timeout=60)
    # The uninstaller takes the killed first installation back from its
    # journal, as an installation finishes it.
    check(r.returncode == 0, "record, %s: the next run: %d %s" %
          (road, r.returncode, r.stderr))
    check(not temporaries(home), "record, %s: no temporary file after the next run: %s" % (road, temporaries(home)))
    shutil.rmtree(home)


twice = PART == PARTS - 1
if twice:
    killed_twice()
roads = ("install", "repair", "uninstall")
for road in roads[PART::PARTS]:
    record_left_behind(road)

print("%d case(s), %d failure(s)" % (len(mine) + twice + len(roads[PART::PARTS]), len(failures)))
sys.exit(1 if failures else 0)
