#!/usr/bin/env python3
"""The thumbnailer through the desktop's real thumbnail service: registered
for a user of its own, the service is asked over D-Bus for a thumbnail and
writes the one the program draws; a text file named .svg gets the service's
Error signal and no thumbnail.

    check_service.py <program>

Runs itself again inside a private session bus (dbus-run-session)."""
import hashlib
import os
import re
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
# Waits on the service's own answers: only a service that hangs runs out of
# this, long after a loaded machine's slowest start.
PATIENCE = 240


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
    # with the bus's environment: this user's folders. Its start loads every
    # plugin of the service, which on a loaded machine can outlast a method
    # call's reply time, so the check waits for the name to be taken.
    started = subprocess.run(["gdbus", "wait", "--session", "--timeout", str(PATIENCE), "--activate", NAME, NAME],
                             capture_output=True, text=True)
    if not check(started.returncode == 0 and name_owned(),
                 f"the thumbnail service did not start: {started.stderr.strip()}"):
        return
    supported = subprocess.run(["gdbus", "call", "--session", "--dest", NAME, "--object-path", PATH, "--method",
                                f"{NAME}.GetSupported"], capture_output=True, text=True)
    check("image/svg+xml" in supported.stdout, f"the service does not list SVG files: {supported.stderr.strip()}")
    # The service sends its signals to the caller alone, so they are watched
    # as a bus monitor sees them; the monitor is there once the bus has told
    # it that its own name is gone.
    monitor = subprocess.Popen(["stdbuf", "-oL", "dbus-monitor", "--session", f"type='signal',interface='{NAME}'"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        if not check(wait_until(lambda: "NameLost" in monitor_text(monitor), PATIENCE), "the bus monitor did not start"):
            return
        cache = os.path.join(env["XDG_CACHE_HOME"], "thumbnails", "normal")
        for path, expect in ((good, True), (bad, False)):
            uri = "file://" + path
            thumbnail = os.path.join(cache, hashlib.md5(uri.encode()).hexdigest() + ".png")
            answer = queue(uri)
            handle = re.fullmatch(r"\(uint32 (\d+),\)", answer.stdout.strip())
            if not check(answer.returncode == 0 and handle, f"Queue {uri}: {answer.stdout.strip()} {answer.stderr.strip()}"):
                continue
            handle = handle.group(1)
            # The request is done when the service says it finished it: a
            # thumbnail is written and Ready sent, or Error sent, before that.
            if not check(wait_until(lambda: signal_of(monitor, "Finished", handle) is not None, PATIENCE),
                         f"the service did not finish the request for {uri}: {monitor_text(monitor)}"):
                continue
            if expect:
                if not check(os.path.exists(thumbnail), f"no thumbnail of {uri}: {monitor_text(monitor)}"):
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
                error = signal_of(monitor, "Error", handle)
                check(error is not None and uri in error, f"no Error signal for {uri}: {monitor_text(monitor)}")
                check(not os.path.exists(thumbnail), f"a thumbnail of the text file {uri}")
    finally:
        monitor.terminate()


def signal_of(monitor, member, handle):
    """The body of the service's first signal MEMBER about request HANDLE
    that the bus monitor printed whole, or None."""
    for message in re.split(r"^signal ", monitor_text(monitor), flags=re.M)[1:]:
        head, _, body = message.partition("\n")
        # A message is whole once the monitor has begun the next line after it.
        if f"member={member}" in head and re.match(rf"\s*uint32 {handle}\n", body):
            return body
    return None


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
