#!/usr/bin/env python3
"""Runs the built Install quietly in homes laid out the ways people lay them
out: folders kept through symbolic links (the data, settings and program
folders, the home itself, chains of links, relative and absolute), a
read-only applications folder, a loop of links, links to folders others may
change or to nothing. Each run either installs the product whole (and the
uninstaller then leaves the home, the linked folders included, byte for
byte as it was) or is refused with an exit code that says so, naming the
folder, and leaves everything as it was.

Besides the named layouts, a seeded generator links random sets of the
home's folders through chains of one or two links. The installer runs as
nobody when this test runs as root (a read-only folder holds only then).

Usage: check_home_layouts.py INSTALL [named|generated] [SEED]: the named
layouts, the generated ones, or both; each part is short enough for a ctest
entry of its own on a busy machine."""
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from home_state import AS_ROOT, USER, give, state  # noqa: E402

INSTALL = os.path.abspath(sys.argv[1])
PART = sys.argv[2] if len(sys.argv) > 2 else "both"
SEED = int(sys.argv[3]) if len(sys.argv) > 3 else random.SystemRandom().randrange(1 << 30)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)


def run(words, home):
    env = ["HOME=" + home, "PATH=/usr/bin:/bin", "LANG=de_DE.UTF-8"]
    words = ["/usr/bin/env", "-i"] + env + words
    if AS_ROOT:
        words = ["/usr/sbin/runuser", "-u", USER.pw_name, "--"] + words
    return subprocess.run(words, capture_output=True, text=True, timeout=120, cwd="/")


def link(base, path, target, absolute=False, hops=1):
    """Puts the folder at `path` (relative to the home) behind `hops` links,
    the last leading into base/dots; the folder's content moves along."""
    home = base + "/home"
    real = base + "/dots/" + path.replace("/", "_")
    os.makedirs(os.path.dirname(real), exist_ok=True)
    if os.path.isdir(home + "/" + path):
        shutil.move(home + "/" + path, real)
    else:
        os.makedirs(real, exist_ok=True)
    os.makedirs(os.path.dirname(home + "/" + path), exist_ok=True)
    here = home + "/" + path
    for hop in range(hops - 1):
        middle = base + "/dots/hop%d-%s" % (hop, path.replace("/", "_"))
        # A relative link counts from the folder it really lies in.
        os.symlink(middle if absolute else os.path.relpath(middle, os.path.realpath(os.path.dirname(here))), here)
        here = middle
    os.symlink(real if absolute else os.path.relpath(real, os.path.realpath(os.path.dirname(here))), here)
    return real


def lived_in(base):
    """A home with the usual folders and a file of the person's in each."""
    home = base + "/home"
    for folder in (".config", ".local/share/applications", ".local/bin", ".cache", "Documents"):
        os.makedirs(home + "/" + folder)
    with open(home + "/.config/mimeapps.list", "w") as f:
        f.write("[Default Applications]\ntext/plain=org.example.Editor.desktop\n")
    with open(home + "/.local/share/applications/org.example.Viewer.desktop", "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\nMimeType=image/png;\n")
    with open(home + "/Documents/mine.svg", "w") as f:
        f.write("<svg xmlns='http://www.w3.org/2000/svg'/>\n")
    return home


def plain(base):
    return lived_in(base), None


def linked(path, absolute=False, hops=1):
    def make(base):
        home = lived_in(base)
        link(base, path, None, absolute, hops)
        return home, None
    return make


def home_linked(base):
    lived_in(base)
    os.rename(base + "/home", base + "/real-home")
    os.symlink("real-home", base + "/home")
    return base + "/home", None


def read_only_applications(base):
    home = lived_in(base)
    return home, (home + "/.local/share/applications", lambda: os.chmod(home + "/.local/share/applications", 0o555))


def share_loop(base):
    home = lived_in(base)
    shutil.rmtree(home + "/.local/share")
    os.symlink("share-again", home + "/.local/share")
    os.symlink("share", home + "/.local/share-again")
    return home, (home + "/.local/share", None)


def opt_loop(base):
    home = lived_in(base)
    os.symlink("opt", home + "/.local/opt")
    return home, (home + "/.local/opt", None)


def share_to_nothing(base):
    home = lived_in(base)
    shutil.rmtree(home + "/.local/share")
    os.symlink("../gone", home + "/.local/share")
    return home, (home + "/.local/share", None)


def config_open_to_others(base):
    home = lived_in(base)
    real = link(base, ".config", None)
    return home, (home + "/.config", lambda: os.chmod(real, 0o777))


# Layout name, how to make it; installs or is refused (by the folder named).
LAYOUTS = [
    ("plain", plain),
    ("share linked", linked(".local/share")),
    ("opt linked", linked(".local/opt")),
    ("config linked", linked(".config")),
    ("bin linked, absolute", linked(".local/bin", absolute=True)),
    ("local linked through two links", linked(".local", hops=2)),
    ("home linked", home_linked),
    ("read-only applications", read_only_applications),
    ("share loop", share_loop),
    ("opt loops on itself", opt_loop),
    ("share linked to nothing", share_to_nothing),
    ("config linked to a folder others can change", config_open_to_others),
]

if PART == "generated":
    LAYOUTS = []
# Generated: random sets of folders, each behind a chain of links.
rng = random.Random(SEED)
FOLDERS = [".local/share", ".config", ".local/opt", ".local/bin", ".cache", ".local/share/applications",
           ".config/menus", "Documents", "Desktop"]
for n in range(0 if PART == "named" else 8):
    chosen = rng.sample(FOLDERS, rng.randint(2, 4))
    # A folder inside one already linked is linked in its new place.
    chosen.sort(key=len)
    plan = [(p, rng.random() < 0.5, rng.randint(1, 2)) for p in chosen]

    def make(base, plan=plan):
        home = lived_in(base)
        for path, absolute, hops in plan:
            link(base, path, None, absolute, hops)
        return home, None
    LAYOUTS.append(("generated %d (seed %d): %s" % (n, SEED, ", ".join(
        "%s%s x%d" % (p, " abs" if a else "", h) for p, a, h in plan)), make))

for name, make in LAYOUTS:
    base = tempfile.mkdtemp(prefix="sw-layout-", dir="/tmp")
    os.chmod(base, 0o755)
    home, refusal = make(base)
    give(base)
    if refusal and refusal[1]:
        refusal[1]()
    before = state(base)
    folder = home + "/.local/opt/Quorvel/Shapewright"
    r = run([INSTALL, "/q"], home)
    if refusal:
        check(r.returncode in (1, 2) and refusal[0] in r.stderr,
              "%s: refused with exit 1 or 2, naming %s: %d %s" % (name, refusal[0], r.returncode, r.stderr))
        check(state(base) == before, "%s: refused, everything as it was: %s" %
              (name, sorted(set(state(base)) ^ set(before))[:8]))
        check(not any(".tmp-" in row or ".install-" in row for row in state(base)),
              "%s: no temporary file stays" % name)
    else:
        check(r.returncode == 0, "%s: installs: %d %s" % (name, r.returncode, r.stderr))
        whole = [home + "/.local/opt/Quorvel/Shapewright/Shapewright", folder + "/UnInstall",
                 home + "/.local/share/Shapewright/installation.json",
                 home + "/.local/share/Shapewright/StyleLibraries",
                 home + "/.local/share/applications/shapewright.desktop",
                 home + "/.config/menus/applications-merged/quorvel-software.menu",
                 home + "/.config/Shapewright/Shapewright.conf", home + "/.local/bin/ShapewrightCli",
                 home + "/.local/bin/shapewright-cli"]
        missing = [p for p in whole if not os.path.lexists(p)]
        check(not missing, "%s: the product is whole: missing %s" % (name, [os.path.relpath(p, home) for p in missing]))
        if not missing:
            with open(home + "/.config/Shapewright/Shapewright.conf") as f:
                check("ApplicationLanguage=373" in f.read(), "%s: the language is written" % name)
            with open(home + "/.config/mimeapps.list") as f:
                check("x-scheme-handler/shapewright=shapewright.desktop" in f.read(),
                      "%s: the scheme handler is set" % name)
        u = run([folder + "/UnInstall", "--quiet"], home)
        check(u.returncode == 0, "%s: uninstalls: %d %s" % (name, u.returncode, u.stderr))
        after = state(base)
        check(after == before, "%s: install and uninstall leave everything as it was: %s" %
              (name, sorted(set(after) ^ set(before))[:8]))
    if AS_ROOT:
        subprocess.run(["chmod", "-R", "u+w", base])
    shutil.rmtree(base, ignore_errors=True)

print("seed %d, %d layout(s), %d failure(s)" % (SEED, len(LAYOUTS), len(failures)))
sys.exit(1 if failures else 0)
