#!/usr/bin/env python3
"""The thumbnailer through the desktop's real thumbnail service: registered
for a user of its own, the service is asked over D-Bus for a thumbnail and
writes the one the program draws; a text file named .svg gets the service's
Error signal and no thumbnail.

    check_service.py <program>

Runs itself again inside a private session bus (dbus-run-session)."""
import hashlib
import os
import subprocess
import sys
import tempfile
import time

PROGRAM = os.path.abspath(sys.argv[1])
SERVICE = "/usr/lib/x86_64-linux-gnu/tumbler-1/tumblerd"
NAME = "org.freedesktop.thumbnails.Thumbnailer1"
PATH = "/org/freedesktop/thumbnails/Thumbnailer1"
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def wait_until(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


def name_owned():
    result = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                             "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", NAME],
                            capture_output=True, text=True)
    return "true" in result.stdout


def queue(uri):
    return subprocess.run(["gdbus", "call", "--session", "--dest", NAME, "--object-path", PATH, "--method",
                           f"{NAME}.Queue", f"['{uri}']", "['image/svg+xml']", "normal", "default", "0"],
                          capture_output=True, text=True)


def in_session(work):
    import check_thumbnailer as shared

    env = dict(os.environ)
    code, err, _, _ = shared.run(["--register"], env)
    if not check(code == 0, f"--register: exit {code} {err}"):
        return
    icons = os.path.join(work, "icons")
    os.makedirs(icons)
    good = shared.write(os.path.join(icons, "a.svg"), shared.svg(
        'width="256" height="256" viewBox="0 0 24 24"',
        '<circle cx="12" cy="12" r="9" fill="none" stroke="currentColor" stroke-width="2"/>'
        '<rect x="4" y="4" width="6" height="6" fill="#d02020" fill-opacity="0.5"/>'))
    bad = shared.write(os.path.join(icons, "b.svg"), "a text file, not a drawing\n")
    # The bus starts the service when it is first asked for, as on a desktop,
    # with the bus's environment: this user's folders.
    supported = subprocess.run(["gdbus", "call", "--session", "--dest", NAME, "--object-path", PATH, "--method",
                                f"{NAME}.GetSupported"], capture_output=True, text=True)
    if not check(supported.returncode == 0 and wait_until(name_owned, 20),
                 f"the thumbnail service did not start: {supported.stderr.strip()}"):
        return
    check("image/svg+xml" in supported.stdout, "the service does not list SVG files")
    # The service sends its signals to the caller alone, so they are watched
    # as a bus monitor sees them.
    monitor = subprocess.Popen(["stdbuf", "-oL", "dbus-monitor", "--session", f"type='signal',interface='{NAME}'"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        wait_until(lambda: "NameLost" in monitor_text(monitor), 5)
        cache = os.path.join(env["XDG_CACHE_HOME"], "thumbnails", "normal")
        for path, expect in ((good, True), (bad, False)):
            uri = "file://" + path
            thumbnail = os.path.join(cache, hashlib.md5(uri.encode()).hexdigest() + ".png")
            answer = queue(uri)
            check(answer.returncode == 0, f"Queue {uri}: {answer.stderr.strip()}")
            if expect:
                if not check(wait_until(lambda: os.path.exists(thumbnail), 20), f"no thumbnail of {uri} in 20 s"):
                    continue
                ours = os.path.join(work, "ours.png")
                code, err, _, _ = shared.run(["-s", "128", path, ours], env)
                check(code == 0, f"the program at 128: exit {code} {err}")
                theirs = shared.png_pixels(thumbnail)
                mine = shared.png_pixels(ours)
                check(theirs[:2] == (128, 128), f"the service's thumbnail is {theirs[:2]}")
                # The service reads the file back and writes it again with its
                # own keys; that round trip through premultiplied pixels may
                # move a translucent channel by a few levels.
                worst = max((abs(a - b) for row_a, row_b in zip(theirs[2], mine[2]) for a, b in zip(row_a, row_b)),
                            default=0)
                check(theirs[:2] == mine[:2] and worst <= 4,
                      f"the service's pixels differ from the program's by up to {worst}")
            else:
                check(wait_until(lambda: "member=Error" in monitor_text(monitor) and uri in monitor_text(monitor), 20),
                      f"no Error signal for {uri}: {monitor_text(monitor)}")
                check(not os.path.exists(thumbnail), f"a thumbnail of the text file {uri}")
    finally:
        monitor.terminate()


seen_chunks = []


def monitor_text(monitor):
    """What the bus monitor printed so far, read from its pipe without
    blocking (and without a reader's buffer that select cannot see)."""
    import select

    fd = monitor.stdout.fileno()
    while select.select([fd], [], [], 0)[0]:
        chunk = os.read(fd, 65536)
        if not chunk:
            break
        seen_chunks.append(chunk)
    return b"".join(seen_chunks).decode(errors="replace")


def main():
    if not os.path.exists(SERVICE) or not all(shutil_which(p) for p in ("dbus-run-session", "gdbus", "dbus-monitor")):
        print("the thumbnail service (tumbler), dbus-run-session, gdbus or dbus-monitor is not installed")
        return 77
    if os.environ.get("SW_THUMBNAIL_WORK") is None:
        import check_thumbnailer as shared

        with tempfile.TemporaryDirectory(prefix="sw-thumbnail-service-") as work:
            # A dark desktop: currentColor is white in this program's
            # thumbnails and black in the service's own image loader's, so
            # the pixels tell whose thumbnail the service wrote.
            env = shared.environment(os.path.join(work, "user"), "prefer-dark")
            env["SW_THUMBNAIL_WORK"] = work
            return subprocess.run(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), PROGRAM],
                                  env=env).returncode
    in_session(os.environ["SW_THUMBNAIL_WORK"])
    for failure in failures:
        print("FAIL:", failure)
    print("the service writes the program's thumbnails" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


def shutil_which(name):
    import shutil

    return shutil.which(name)


if __name__ == "__main__":
    sys.exit(main())
