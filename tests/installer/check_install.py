#!/usr/bin/env python3
"""Runs the built Install and UnInstall from outside, in fresh temporary home
folders without a display: what a quiet installation writes, a second run,
the command line, the refusals, and that the uninstaller leaves the home
folder as it found it."""
import fcntl
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

INSTALL = sys.argv[1]
PAYLOAD = sys.argv[2]  # folder with main.zip and data.zip
# The part to run (an entry of its own each); all of them without one.
PART = sys.argv[3] if len(sys.argv) > 3 else None
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def fresh_home():
    home = tempfile.mkdtemp(prefix="sw-install-home-")
    os.chmod(home, 0o755)
    return home


def env_for(home, **extra):
    env = {"HOME": home, "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8"}
    env.update(extra)
    return env


def run(args, home, **extra):
    return subprocess.run([INSTALL] + args, env=env_for(home, **extra), capture_output=True, text=True,
                          timeout=120)


def listing(home):
    rows = []
    for root, dirs, files in os.walk(home):
        for name in dirs + files:
            path = os.path.join(root, name)
            st = os.lstat(path)
            kind = "d" if os.path.isdir(path) and not os.path.islink(path) else (
                "l" if os.path.islink(path) else "f")
            rows.append("%s %s %o" % (os.path.relpath(path, home), kind, st.st_mode & 0o7777))
    return sorted(rows)


def unzip(name, into):
    subprocess.run(["unzip", "-q", "-o", os.path.join(PAYLOAD, name), "-d", into], check=True)


def same_tree(installed, unpacked, ignore=()):
    d = subprocess.run(["diff", "-r"] + sum((["-x", i] for i in ignore), []) + [installed, unpacked],
                       capture_output=True, text=True)
    if d.returncode != 0:
        print(d.stdout[:2000])
        return False
    for root, _, files in os.walk(unpacked):
        for name in files:
            a = os.path.join(root, name)
            b = os.path.join(installed, os.path.relpath(a, unpacked))
            if int(os.stat(a).st_mtime) != int(os.stat(b).st_mtime):
                print("mtime differs:", b)
                return False
    return True


def uninstall(home):
    program = os.path.join(home, "opt", "UnInstall")
    return subprocess.run([program, "--quiet"], env=env_for(home), capture_output=True, text=True, timeout=120)


def quiet_installation():
    """A quiet installation, a second run and removal, in a fresh home and in
    lived-in ones."""
    # A quiet installation with shortcut, thumbnailer and folder, then removal.
    home = fresh_home()
    before = listing(home)
    result = run(["/q", "/s", "/t", "/f", home + "/opt"], home, LANG="fr_FR.UTF-8")
    check(result.returncode == 0, "install exits 0: %d %s" % (result.returncode, result.stderr))
    unpacked = tempfile.mkdtemp(prefix="sw-install-unzip-")
    unzip("main.zip", unpacked + "/main")
    unzip("data.zip", unpacked + "/data")
    data_dir = home + "/.local/share/Shapewright"
    check(same_tree(home + "/opt", unpacked + "/main", ["UnInstall"]), "MAIN matches unzip")
    check(os.access(home + "/opt/UnInstall", os.X_OK), "the uninstaller is unpacked beside the suite")
    # The editor's catalogues lie where the editor reads them, under the names
    # it asks for (case included), one folder per language of the table.
    locale_dir = home + "/opt/locale"
    for folder in sorted(os.listdir(locale_dir)) if os.path.isdir(locale_dir) else []:
        names = sorted(os.listdir(os.path.join(locale_dir, folder)))
        check("Shapewright.mo" in names and set(names) <= {"Shapewright.mo", "wxstd.mo"},
              "language folder %s holds Shapewright.mo and at most wxstd.mo: %s" % (folder, names))

    # The MCP bundle: its manifest names the companion inside it, which answers
    # with the tools the manifest lists.
    bundle_dir = tempfile.mkdtemp(prefix="sw-install-bundle-")
    with zipfile.ZipFile(home + "/opt/Quorvel-Shapewright-Claude.mcpb") as bundle:
        bundle.extractall(bundle_dir)
        modes = {i.filename: (i.external_attr >> 16) & 0o777 for i in bundle.infolist()}
    with open(bundle_dir + "/manifest.json") as f:
        manifest = json.load(f)
    server = manifest["server"]
    check(server["type"] == "binary" and modes.get(server["entry_point"], 0) & 0o100 and
          server["mcp_config"]["command"] == "${__dirname}/" + server["entry_point"],
          "the bundle's manifest names its executable server: %s" % server)
    os.chmod(os.path.join(bundle_dir, server["entry_point"]), 0o755)
    answer = subprocess.run([os.path.join(bundle_dir, server["entry_point"])] + server["mcp_config"]["args"],
                            input='{"jsonrpc":"2.0","id":1,"method":"tools/list"}\n', capture_output=True, text=True,
                            timeout=60, env=env_for(home))
    listed = [t["name"] for t in json.loads(answer.stdout.splitlines()[0])["result"]["tools"]]
    check(listed == [t["name"] for t in manifest["tools"]] and len(listed) > 100,
          "the bundled companion lists the manifest's %d tools: %d" % (len(manifest["tools"]), len(listed)))
    shutil.rmtree(bundle_dir)
    check(same_tree(data_dir, unpacked + "/data", ["installation.json"]), "DATA matches unzip")
    apps = home + "/.local/share/applications"
    entries = [os.path.join(apps, n) for n in os.listdir(apps) if n.endswith(".desktop")]
    entries += [os.path.join(home, "Desktop", n) for n in os.listdir(home + "/Desktop")]
    for entry in entries:
        v = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        check(v.returncode == 0, "desktop-file-validate %s: %s" % (entry, v.stdout + v.stderr))
    q = subprocess.run(["xdg-mime", "query", "default", "x-scheme-handler/shapewright"], env=env_for(home),
                       capture_output=True, text=True)
    check(q.stdout.strip() == "shapewright.desktop", "scheme handler: %r" % q.stdout)
    with open(home + "/probe.qvpal", "w") as f:
        f.write("palette\n")
    g = subprocess.run(["gio", "info", "-a", "standard::content-type", home + "/probe.qvpal"],
                       env=env_for(home, XDG_CACHE_HOME=unpacked + "/cache"), capture_output=True, text=True)
    check("application/x-shapewright-palette" in g.stdout, "gio types a .qvpal: %s" % g.stdout)
    os.remove(home + "/probe.qvpal")
    check(os.path.exists(home + "/.local/share/thumbnailers/shapewright.thumbnailer"), "thumbnailer entry with /t")
    with open(home + "/.config/Shapewright/Shapewright.conf") as f:
        check("ApplicationLanguage=301" in f.read(), "ApplicationLanguage 301 for French")

    # A second run: one of each entry, and a data file the user changed stays.
    changed = os.path.join(data_dir, "whatsnew_en.html")
    with open(changed, "a") as f:
        f.write("<!-- mine -->")
    entries_before = sorted(os.listdir(apps))
    result = run(["/q", "/f", home + "/opt"], home)
    check(result.returncode == 0 and "language" not in result.stderr, "second run exits 0: %s" % result.stderr)
    check(sorted(os.listdir(apps)) == entries_before, "second run: one of each entry")
    with open(changed) as f:
        check(f.read().endswith("<!-- mine -->"), "the changed data file stays")

    # What the installed editor generates as it runs goes with it: the What's
    # New viewer's web storage and the program's cache.
    for made in (data_dir + "/storage", data_dir + "/mediakeys/v1",
                 home + "/.cache/Shapewright/WebKitCache/Version 17"):
        os.makedirs(made)
    for made in (data_dir + "/hsts-storage.sqlite", data_dir + "/storage/salt", home + "/.cache/Shapewright/salt"):
        with open(made, "w") as f:
            f.write("generated\n")

    result = uninstall(home)
    check(result.returncode == 0, "uninstall exits 0: %s" % result.stderr)
    after = listing(home)
    left = [r for r in after if r not in before]
    # Only the changed data file stays, with the folders that hold it.
    allowed = {".local d 755", ".local/share d 755", ".local/share/Shapewright d 755",
               ".local/share/Shapewright/whatsnew_en.html f 644"}
    check(set(left) <= allowed and ".local/share/Shapewright/whatsnew_en.html f 644" in left,
          "uninstall leaves only the changed file: %s" % left)
    os.remove(changed)
    for folder in (".local/share/Shapewright", ".local/share", ".local"):
        os.rmdir(os.path.join(home, folder))
    check(listing(home) == before, "home folder as before")
    shutil.rmtree(home)

    # A lived-in home: the user's own list of default programs, applications
    # folder (without a desktop cache) and MIME folder. Installed and at once
    # uninstalled, every file is as it was, byte for byte.
    def fingerprint(home):
        rows = []
        for root, dirs, files in os.walk(home):
            for name in sorted(dirs + files):
                path = os.path.join(root, name)
                row = os.path.relpath(path, home)
                if os.path.isfile(path) and not os.path.islink(path):
                    with open(path, "rb") as f:
                        row += " " + hashlib.sha256(f.read()).hexdigest()
                rows.append(row)
        return sorted(rows)


    for mimeapps in ("[Default Applications]\ntext/plain=org.example.Editor.desktop\n\n[Added Associations]\n",
                     "[Added Associations]\nimage/png=org.example.Viewer.desktop;\n",
                     "text/plain=weird-but-mine.desktop"):
        home = fresh_home()
        os.makedirs(home + "/.config")
        os.makedirs(home + "/.local/share/applications")
        with open(home + "/.config/mimeapps.list", "w") as f:
            f.write(mimeapps)
        with open(home + "/.local/share/applications/org.example.Viewer.desktop", "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\nMimeType=image/png;\n")
        # A MIME database of the user's own, for a text type of theirs.
        os.makedirs(home + "/.local/share/mime/packages")
        with open(home + "/.local/share/mime/packages/mine.xml", "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<mime-info xmlns="http://www.freedesktop.org/standards/'
                    'shared-mime-info"><mime-type type="text/x-mine"><glob pattern="*.mine"/></mime-type></mime-info>\n')
        subprocess.run(["update-mime-database", home + "/.local/share/mime"], check=True)
        # An empty cache folder of the user's own, and an empty media-type
        # folder in their MIME folder: both theirs, both stay.
        os.makedirs(home + "/.cache")
        os.makedirs(home + "/.local/share/mime/model")
        before = fingerprint(home)
        r = run(["/q", "/f", home + "/opt"], home)
        check(r.returncode == 0, "install in a lived-in home: %s" % r.stderr)
        # What the installed programs leave in the cache folder as they run.
        for made in (home + "/.cache/Shapewright/salt", home + "/.cache/shapewright/runtime/editors/editor-1.json"):
            os.makedirs(os.path.dirname(made))
            with open(made, "w") as f:
                f.write("generated\n")
        with open(home + "/.config/mimeapps.list") as f:
            check("x-scheme-handler/shapewright=shapewright.desktop" in f.read(), "the scheme handler is set")
        check(os.path.exists(home + "/.local/share/applications/mimeinfo.cache"), "the desktop cache is made")
        r = uninstall(home)
        check(r.returncode == 0, "uninstall in a lived-in home: %s" % r.stderr)
        after = fingerprint(home)
        check(after == before, "uninstall right after install leaves the lived-in home identical (%r): %s" %
              (mimeapps[:20], sorted(set(after) ^ set(before))[:6]))
        shutil.rmtree(home)

    # The same home changed by its user after the installation: the user's new
    # line stays, the installation's goes.
    home = fresh_home()
    os.makedirs(home + "/.config")
    with open(home + "/.config/mimeapps.list", "w") as f:
        f.write("[Added Associations]\nimage/png=org.example.Viewer.desktop;\n")
    check(run(["/q", "/f", home + "/opt"], home).returncode == 0, "install before the user's change")
    with open(home + "/.config/mimeapps.list", "a") as f:
        f.write("text/x-mine=mine.desktop\n")
    uninstall(home)
    with open(home + "/.config/mimeapps.list") as f:
        kept = f.read()
    check("text/x-mine=mine.desktop" in kept and "shapewright" not in kept and
          kept.startswith("[Added Associations]\nimage/png=org.example.Viewer.desktop;\n"),
          "a list the user changed keeps their lines only: %r" % kept)
    shutil.rmtree(home)
    shutil.rmtree(unpacked)


def command_line_and_refusals():
    """The command line, a repair, and the runs refused or taken back."""
    # The command line.
    home = fresh_home()
    check(run(["/help"], home).returncode == 0, "/help exits 0")
    r = run([], home)
    check(r.returncode == 2 and "the installation wizard needs a display; use /q" in r.stderr and
          not os.path.exists(home + "/.local"), "no /q and no display: exit 2, nothing written: %s" % r.stderr)
    r = run(["/q"], home)
    check(r.returncode == 0 and not os.path.exists(home + "/Desktop") and
          not os.path.exists(home + "/.local/share/thumbnailers"), "/q alone: no shortcut, no thumbnailer")
    check(os.path.exists(home + "/.local/opt/Quorvel/Shapewright/Shapewright"), "/q: the default folder")
    r = run(["/s", "/q", "-F", home + "/o2"], home)
    check(r.returncode == 0 and os.path.exists(home + "/Desktop/quorvel-shapewright.desktop"), "/s before /q")
    shutil.rmtree(home)
    # A repair registers what the installation recorded, and records what it
    # registers: over an installation without the thumbnailer none is added,
    # over one with it the entry is made again; either way the uninstaller then
    # leaves nothing of the product.
    for first, thumbnailer in ((None, False), (["/q", "/f"], False), (["/q", "/t", "/f"], True)):
        home = fresh_home()
        before = listing(home)
        if first:
            check(run(first + [home + "/rep"], home).returncode == 0, "install before the repair")
            if thumbnailer:
                os.remove(home + "/.local/share/thumbnailers/shapewright.thumbnailer")
        r = run(["/r", home + "/rep"], home)
        if not first:
            # A folder that holds no installation is not made one.
            check(r.returncode == 2 and home + "/rep" in r.stderr and listing(home) == before,
                  "/r of a folder without an installation: refused naming it, nothing written: %d %s" %
                  (r.returncode, r.stderr))
            shutil.rmtree(home)
            continue
        check(r.returncode == 0 and os.path.exists(home + "/.local/share/Shapewright/installation.json")
              and not os.path.exists(home + "/Desktop"), "/r records, makes no shortcut: %s" % r.stderr)
        check(os.path.exists(home + "/.local/share/thumbnailers/shapewright.thumbnailer") == thumbnailer,
              "/r after %s: the thumbnailer only as recorded" % first)
        r = subprocess.run([home + "/rep/UnInstall", "--quiet"], env=env_for(home), capture_output=True, text=True,
                           timeout=120)
        check(r.returncode == 0 and listing(home) == before, "/r after %s, then uninstall: nothing left: %s %s" %
              (first, r.stderr, sorted(set(listing(home)) ^ set(before))[:6]))
        shutil.rmtree(home)

    # Refusals.
    home = fresh_home()
    before = listing(home)
    r = run(["/q", "/f", "/proc/no-such/opt"], home)
    check(r.returncode == 2 and listing(home) == before, "a folder that cannot be made: exit 2, nothing written")
    os.makedirs(home + "/opt")
    with open(home + "/opt/shapewright-thumbnailer.update-lock", "w") as held:
        fcntl.flock(held, fcntl.LOCK_EX)
        r = run(["/q", "/f", home + "/opt"], home)
    # A quiet run has no Retry button: it names the holder and says to run
    # again once it ended.
    check(r.returncode == 1 and "update-lock is held by another program (process %d" % os.getpid() in r.stderr
          and "Retry" not in r.stderr, "a second installer: %s" % r.stderr)
    os.remove(home + "/opt/shapewright-thumbnailer.update-lock")
    os.makedirs(home + "/.local/share/Shapewright/StyleLibraries")
    blocked = home + "/.local/share/Shapewright/whatsnew_en.html"
    os.makedirs(blocked)
    r = run(["/q", "/f", home + "/opt"], home)
    check(r.returncode == 1 and blocked in r.stderr, "a blocked data file: exit 1, named: %s" % r.stderr)
    os.rmdir(blocked)
    shutil.rmtree(home)

    home = fresh_home()
    os.makedirs(home + "/opt/Shapewright")
    with open(home + "/opt/ShapewrightCli", "w") as f:
        f.write("older")
    r = run(["/q", "/f", home + "/opt"], home)
    check(r.returncode == 1 and home + "/opt/Shapewright" in r.stderr and "nothing of this run stays" in r.stderr,
          "a folder in the editor's place: exit 1, named, taken back: %s" % r.stderr)
    check(sorted(os.listdir(home + "/opt")) == ["Shapewright", "ShapewrightCli"], "created files gone")
    with open(home + "/opt/ShapewrightCli") as f:
        check(f.read() == "older", "the replaced file is restored")
    check(not os.path.exists(home + "/.local/share/Shapewright"), "no data written after the failed MAIN")
    shutil.rmtree(home)

    # A thumbnailer registration that hangs: killed, reported, the run taken
    # back.
    home = fresh_home()
    hang = home + "/hang.sh"
    with open(hang, "w") as f:
        # Blocks until killed, with no time of its own.
        f.write("#!/bin/sh\nexec tail -f /dev/null\n")
    os.chmod(hang, 0o755)
    before = listing(home)
    r = run(["/q", "/t", "/f", home + "/opt"], home, SHAPEWRIGHT_INSTALL_THUMBNAILER=hang,
            SHAPEWRIGHT_INSTALL_THUMBNAILER_TIMEOUT_MS="300")
    check(r.returncode == 1 and "could not be registered" in r.stderr and "killed after 300 ms" in r.stderr and
          listing(home) == before, "hung --register: killed, exit 1, the home as before: %s %s" %
          (r.stderr, sorted(set(listing(home)) ^ set(before))[:6]))
    shutil.rmtree(home)


def after_a_first_start():
    """What the uninstaller keeps once the editor has started, and the sample
    icons the person edited."""
    # After a first start as the editor makes it (its settings written, the
    # sample packs unpacked into the documents folder and deleted): the
    # settings and the sample icons stay and are named, nothing else does.
    home = fresh_home()
    before = listing(home)
    check(run(["/q", "/f", home + "/opt"], home).returncode == 0, "install for the first-start case")
    conf = home + "/.config/Shapewright/Shapewright.conf"
    with open(conf, "a") as f:
        f.write("[UI]\nTheme=dark\n")
    data_dir = home + "/.local/share/Shapewright"
    packs = sorted(n for n in os.listdir(data_dir) if n.endswith(".qvp"))
    check(len(packs) == 7, "seven sample packs are installed: %s" % packs)
    samples = home + "/Documents/Shapewright Icons"
    for pack in packs:
        os.makedirs(os.path.join(samples, "Quorvel " + pack[:-4].replace("-", " ")))
        os.remove(os.path.join(data_dir, pack))
    # The editor's copies of the starter style libraries and its lock on their
    # folder: one copy byte for byte as shipped, one written again in the
    # editor's own layout with the same content.
    shipped = sorted(os.listdir(data_dir + "/StyleLibraries"))
    os.makedirs(data_dir + "/Styles")
    shutil.copy(data_dir + "/StyleLibraries/" + shipped[0], data_dir + "/Styles")
    with open(data_dir + "/StyleLibraries/" + shipped[1]) as f:
        library = f.read()
    rewritten = library.replace("\n  <", "\n\t<").replace(' Version="1"', "").replace(
        "<qv:StyleLibrary ", '<qv:StyleLibrary Version="1" ', 1)
    check(rewritten != library, "the second copy differs from what was shipped")
    with open(data_dir + "/Styles/" + shipped[1], "w") as f:
        f.write(rewritten)
    open(data_dir + "/Styles/.styles.lock", "w").close()
    # The editors' runtime records, under the cache folder without a runtime
    # folder.
    os.makedirs(home + "/.cache/shapewright/runtime/editors")
    with open(home + "/.cache/shapewright/runtime/editors/editor-1.json", "w") as f:
        f.write("{}\n")
    result = uninstall(home)
    check(result.returncode == 0, "uninstall after a first start: %s" % result.stderr)
    check(os.path.exists(conf) and "stays: %s (your settings)" % conf in result.stderr,
          "the editor's settings stay and are named: %s" % result.stderr)
    check("stays: %s (the sample icons, now yours)" % samples in result.stderr, "the sample icons are named")
    check("what you made or changed there" not in result.stderr, "the data folder is not named: %s" % result.stderr)
    left = sorted(set(listing(home)) - set(before))
    product = [r for r in left if not r.startswith(("Documents", ".config d", ".config/Shapewright d",
                                                    ".config/Shapewright/Shapewright.conf"))]
    check(not product, "nothing else of the product stays: %s" % product[:6])
    shutil.rmtree(home)

    # A starter library the person changed is theirs: it stays with its folder,
    # which is named; the lock goes.
    home = fresh_home()
    check(run(["/q", "/f", home + "/opt"], home).returncode == 0, "install for the changed library")
    data_dir = home + "/.local/share/Shapewright"
    name = sorted(os.listdir(data_dir + "/StyleLibraries"))[0]
    os.makedirs(data_dir + "/Styles")
    with open(data_dir + "/StyleLibraries/" + name) as f:
        library = f.read()
    with open(data_dir + "/Styles/" + name, "w") as f:
        f.write(library.replace('Name="', 'Name="My ', 1))
    open(data_dir + "/Styles/.styles.lock", "w").close()
    result = uninstall(home)
    check(result.returncode == 0 and os.listdir(data_dir + "/Styles") == [name] and
          "stays: %s (what you made or changed there" % data_dir in result.stderr,
          "a changed library stays and its folder is named: %s %s" % (os.listdir(data_dir + "/Styles"), result.stderr))
    shutil.rmtree(home)

    # Sample icons: once the editor has unpacked them they are the user's. A
    # reinstall over the live installation, and an installation after an
    # uninstallation, leave an edited icon out of the pack they write (and name
    # it), so that the next start does not put the shipped one over it; an
    # icon still as shipped comes again.
    def read_pack(path):
        with open(path, "rb") as f:
            data = f.read()
        at, entries = 4, {}
        while data[at] != 0:
            length = data[at]
            name = data[at + 1:at + 1 + length].decode("ascii")
            size = int.from_bytes(data[at + 1 + length:at + 5 + length], "little")
            entries[name] = data[at + 5 + length:at + 5 + length + size]
            at += 5 + length + size
        return entries


    def start_editor_unpacking(home):
        """What the editor's start does with the packs: unpack each, replacing
        files of the same names, then delete it."""
        data_dir = home + "/.local/share/Shapewright"
        for pack in sorted(n for n in os.listdir(data_dir) if n.endswith(".qvp")):
            folder = os.path.join(home, "Documents", "Shapewright Icons", "Quorvel " + pack[:-4].replace("-", " "))
            os.makedirs(folder, exist_ok=True)
            for name, body in read_pack(os.path.join(data_dir, pack)).items():
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(body)
            os.remove(os.path.join(data_dir, pack))


    home = fresh_home()
    os.makedirs(home + "/Documents")
    weather = home + "/Documents/Shapewright Icons/Quorvel Sample Weather"
    check(run(["/q", "/f", home + "/opt"], home).returncode == 0, "samples: first install")
    start_editor_unpacking(home)
    edited = b'<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48"><circle cx="24" cy="24" r="9"/></svg>\n'
    with open(weather + "/sunny.svg", "wb") as f:
        f.write(edited)
    with open(weather + "/night.svg", "rb") as f:
        night = f.read()
    for road in ("reinstall over the live installation", "install after the uninstallation"):
        if road.startswith("install after"):
            check(uninstall(home).returncode == 0, "samples: uninstall")
        r = run(["/q", "/f", home + "/opt"], home)
        check(r.returncode == 0 and weather + "/sunny.svg" in r.stderr, "samples, %s: the kept icon is named: %s" %
              (road, r.stderr))
        pack = read_pack(home + "/.local/share/Shapewright/Sample-Weather.qvp")
        check("sunny.svg" not in pack and pack.get("night.svg") == night,
              "samples, %s: the pack leaves out only the edited icon: %s" % (road, sorted(pack)))
        start_editor_unpacking(home)
        with open(weather + "/sunny.svg", "rb") as f:
            check(f.read() == edited, "samples, %s: the edit is there after the next start" % road)
    shutil.rmtree(home)


PARTS = {"install": quiet_installation, "command-line": command_line_and_refusals,
         "first-start": after_a_first_start}
if PART is not None and PART not in PARTS:
    sys.exit("unknown part %r: one of %s" % (PART, ", ".join(PARTS)))
for name, part in PARTS.items():
    if PART in (None, name):
        part()

print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
