#!/usr/bin/env python3
"""shapewright-thumbnailer from outside, as the desktop's thumbnail service
and a file manager see it.

    check_thumbnailer.py <program> [full]

Runs the program as its registered entry says (TryExec, MimeType, Exec with
%s %i %o filled in) on icons of lucide-static at 128 and 256 px and compares
each PNG with rsvg-convert's through ImageMagick's compare (a pixel counts
when it differs by more than 12 %, transparency included; under 1 % may).
Without `full` every 25th icon is compared; with it every icon. Also: exit
codes, the 64 MiB limit before any read, currentColor from the desktop's
colour scheme, the registration's rules."""
import concurrent.futures
import os
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

PROGRAM = os.path.abspath(sys.argv[1])
FULL = len(sys.argv) > 2 and sys.argv[2] == "full"
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def environment(work, scheme="default"):
    """A user of their own: XDG folders under `work`, the desktop's settings
    in a key file holding `scheme` as the colour scheme."""
    env = dict(os.environ)
    env["HOME"] = os.path.join(work, "home")
    env["XDG_DATA_HOME"] = os.path.join(work, "data")
    env["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    env["XDG_CACHE_HOME"] = os.path.join(work, "cache")
    env["GSETTINGS_BACKEND"] = "keyfile"
    keyfile = os.path.join(env["XDG_CONFIG_HOME"], "glib-2.0", "settings", "keyfile")
    os.makedirs(os.path.dirname(keyfile), exist_ok=True)
    with open(keyfile, "w") as f:
        f.write(f"[org/gnome/desktop/interface]\ncolor-scheme='{scheme}'\n")
    os.makedirs(env["HOME"], exist_ok=True)
    return env


def run(arguments, env, program=PROGRAM):
    """Runs the program; gives its exit code, standard error and peak memory
    in KiB."""
    process = subprocess.Popen([program] + arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    out, err = process.communicate(timeout=60)
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return process.returncode, err.decode(errors="replace"), usage.ru_maxrss, out.decode(errors="replace")


def peak_of(arguments, env):
    """The peak resident memory of one run, in KiB, through wait4."""
    process = subprocess.Popen([PROGRAM] + arguments, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    process.stderr.close()
    return process.returncode, usage.ru_maxrss


def png_pixels(path):
    """Width, height and RGBA rows of an 8-bit RGBA PNG, every filter type."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    offset, idat, width = 8, b"", 0
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 6, "RGBA expected"
        elif kind == b"IDAT":
            idat += body
        offset += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(stride):
            a = row[x - 4] if x >= 4 else 0
            b = previous[x]
            c = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                row[x] = (row[x] + a) & 255
            elif kind == 2:
                row[x] = (row[x] + b) & 255
            elif kind == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(row))
        previous = row
    return width, height, rows


def opaque_pixels(path):
    """How many pixels of the PNG are not fully transparent; 0 without one."""
    if not os.path.exists(path):
        return 0
    _, _, rows = png_pixels(path)
    return sum(1 for row in rows for alpha in row[3::4] if alpha)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else (0, 0)


def svg(root, body=""):
    return f'<svg xmlns="http://www.w3.org/2000/svg" {root}>{body}</svg>'


def write(path, text):
    with open(path, "w") as f:
        f.write(text)
    return path


def unescape_value(text):
    """A desktop entry's string value: \\s, \\n, \\t, \\r and \\\\ undone."""
    out, i = "", 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out += {"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(text[i + 1], text[i + 1])
            i += 2
        else:
            out += text[i]
            i += 1
    return out


def exec_words(text):
    """The words of an Exec line by the desktop entry rules: a quoted word
    runs to the next unescaped double quote, in which a backslash takes the
    next of " ` $ \\ literally."""
    words, word, i, quoted, started = [], "", 0, False, False
    while i < len(text):
        c = text[i]
        if quoted:
            if c == "\\" and i + 1 < len(text) and text[i + 1] in '"`$\\':
                word += text[i + 1]
                i += 2
                continue
            if c == '"':
                quoted = False
            else:
                word += c
        elif c == '"':
            quoted, started = True, True
        elif c == " ":
            if started or word:
                words.append(word)
            word, started = "", False
        else:
            word += c
        i += 1
    if started or word:
        words.append(word)
    return [w.replace("%%", "\0") for w in words]


def entry_command(entry_path, size, source, output):
    """The command a file manager makes of the entry, or None when it would
    not use it for SVG files."""
    values = {}
    section = None
    with open(entry_path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                section = line
            elif "=" in line and section == "[Thumbnailer Entry]":
                key, value = line.split("=", 1)
                values[key] = value
    if "image/svg+xml" not in values.get("MimeType", "").split(";"):
        return None
    if not shutil.which(values.get("TryExec", "")):
        return None
    words = exec_words(unescape_value(values["Exec"]))
    filled = {"%s": str(size), "%i": source, "%o": output}
    return [filled.get(word, word).replace("\0", "%") for word in words]


def sizes_and_codes(work, env):
    small = write(os.path.join(work, "wide.svg"), svg('width="100" height="50"', '<rect width="100" height="50"/>'))
    out = os.path.join(work, "out.png")
    for size, expected in ((256, (256, 128)), (1, (1, 1)), (4096, (4096, 2048))):
        code, err, _, _ = run(["-s", str(size), small, out], env)
        check(code == 0 and png_size(out) == expected, f"100x50 at {size}: exit {code} {err.strip()}, {png_size(out)}")
    empty = write(os.path.join(work, "empty.svg"), "")
    text = write(os.path.join(work, "text.svg"), "this is a text file, not a drawing\n")
    zero = write(os.path.join(work, "zero.svg"), svg('width="0" height="24"'))
    sparse = os.path.join(work, "sparse.svg")
    with open(sparse, "wb") as f:
        f.truncate(64 * 1024 * 1024 + 1)
    cases = [
        (["-s", "0", small, out], 2), (["-s", "4097", small, out], 2), (["-s", "12a", small, out], 2),
        (["--profile=small"], 2), ([], 2), (["-s", "128", small], 2),
        (["-s", "128", empty, out], 3), (["-s", "128", os.path.join(work, "missing.svg"), out], 3),
        (["-s", "128", work, out], 3),
        (["-s", "128", text, out], 4), (["-s", "128", zero, out], 4),
        (["-s", "128", small, os.path.join(work, "no-such-folder", "out.png")], 6),
    ]
    for arguments, expected in cases:
        if os.path.exists(out):
            os.remove(out)
        code, err, _, _ = run(arguments, env)
        check(code == expected, f"{arguments}: exit {code}, expected {expected} ({err.strip()})")
        check(code == 0 or err.count("\n") == 1, f"{arguments}: one line on standard error, got {err!r}")
        check(code == 0 or len(arguments) != 4 or err.startswith(f"shapewright-thumbnailer: {arguments[2]}: "),
              f"{arguments}: the line names the input file, got {err!r}")
        check(code == 0 or not os.path.exists(out), f"{arguments}: an output after a failure")
    # A name with a line break is shown with '?' for it: the refusal stays
    # one line.
    broken = write(os.path.join(work, "two\nlines.svg"), "not a drawing\n")
    code, err, _, _ = run(["-s", "128", broken, out], env)
    check(code == 4 and err == f"shapewright-thumbnailer: {os.path.join(work, 'two?lines.svg')}: the file is not an "
          "SVG document this program can read\n", f"a name with a line break: exit {code} {err!r}")
    # The service makes the output file and reads it through its own open
    # descriptor: the file is written in place. A link there is refused.
    made = os.path.join(work, "made.png")
    with open(made, "wb") as held:
        inode = os.fstat(held.fileno()).st_ino
        code, err, _, _ = run(["-s", "32", small, made], env)
        held.seek(0)
        check(code == 0 and os.stat(made).st_ino == inode and open(f"/proc/self/fd/{held.fileno()}", "rb").read(8)
              == b"\x89PNG\r\n\x1a\n", f"an output made beforehand: exit {code} {err}")
    link = os.path.join(work, "link.png")
    os.symlink(os.path.join(work, "elsewhere.png"), link)
    code, err, _, _ = run(["-s", "32", small, link], env)
    check(code == 6 and not os.path.exists(os.path.join(work, "elsewhere.png")), f"an output link: exit {code}")
    # A valid file beyond the editor's 16 MiB, of paths of 24 KB each, is
    # drawn within the program's own caps.
    path, i = "M10 10", 0
    while len(path) < 24 * 1024:
        path += f" l{(i * 37) % 21 / 10 - 1:.1f} {(i * 53) % 19 / 9 - 1:.2f}"
        i += 1
    big = os.path.join(work, "big.svg")
    with open(big, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">\n')
        for k in range(22 * 1024 * 1024 // (len(path) + 80)):
            f.write(f'<path fill="currentColor" transform="translate({k % 80} {k % 70})" d="{path} Z"/>\n')
        f.write("</svg>\n")
    check(os.path.getsize(big) > 21 * 1024 * 1024, "the large file is over 21 MiB")
    code, err, _, _ = run(["-s", "128", big, out], env)
    check(code == 0 and png_size(out) == (128, 128), f"a 22 MB SVG: exit {code} {err.strip()}")
    # One whose long outlines cross the whole drawing again and again takes
    # more processor time than the program may use at the largest size: it
    # ends with a line that names the cap, not killed without a word.
    # (Strokes as costly are refused before they are drawn, as the export
    # refuses them.)
    path, i = "M0 0", 0
    while len(path) < 24 * 1024:
        path += f" L{i % 97} {(i * 7) % 89}"
        i += 1
    with open(big, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">\n')
        for _ in range(22 * 1024 * 1024 // (len(path) + 60)):
            f.write(f'<path fill="currentColor" fill-opacity="0.5" d="{path} Z"/>\n')
        f.write("</svg>\n")
    os.remove(out)
    code, err, _, _ = run(["-s", "4096", big, out], env)
    check(code == 5 and "more than the 10 s of processor time" in err and err.count("\n") == 1 and
          err.startswith(f"shapewright-thumbnailer: {big}: ") and not os.path.exists(out),
          f"over the processor cap: exit {code} {err.strip()}")
    os.remove(big)
    code, peak = peak_of(["-s", "128", sparse, out], env)
    check(code == 3, f"64 MiB + 1: exit {code}")
    check(peak < 20 * 1024, f"64 MiB + 1: peak {peak} KiB, refused before the read")
    leftovers = [name for name in os.listdir(work) if name.startswith("out.png.")]
    check(not leftovers, f"temporary files left: {leftovers}")
    # One curve path of tens of MiB that the rasteriser gives up on would
    # come out blank: it is refused, naming the file; a copy short enough to
    # draw is drawn, and an icon blank by design keeps its transparent
    # thumbnail.
    unit = "c1 1 2 2 3 0 s-3 -1 -3 0"
    for name, repeats, drawn in (("curves-short.svg", 2000, True),
                                 ("curves-long.svg", 31 * 1024 * 1024 // len(unit), False)):
        # Written piece by piece: this process stays small for the peaks
        # measured after it.
        with open(big, "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                    '<path d="M10 12')
            for _ in range(repeats // 1000):
                f.write(unit * 1000)
            f.write(unit * (repeats % 1000) + '"/></svg>')
        if os.path.exists(out):
            os.remove(out)
        code, err, _, _ = run(["-s", "240", big, out], env)
        if drawn:
            check(code == 0 and opaque_pixels(out) > 0, f"{name}: exit {code} {err.strip()}")
        else:
            check(code == 5 and err.startswith(f"shapewright-thumbnailer: {big}: ") and not os.path.exists(out),
                  f"{name}: exit {code} {err.strip()}")
    # A stroked curve path is drawn or refused naming the file, whatever its
    # length: a stroke past the rendering budget is never left out of a
    # thumbnail written as a success. The shortest is drawn, the 400 KB one
    # (as the export does) refused.
    for repeats in (200, 2000, 5000, 16000, 64000):
        with open(big, "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                    '<path fill="none" stroke="#000" d="M2 12 ' + (unit + " ") * repeats + '"/></svg>')
        if os.path.exists(out):
            os.remove(out)
        code, err, _, _ = run(["-s", "256", big, out], env)
        drawn = code == 0 and opaque_pixels(out) > 0
        refused = code == 5 and err.startswith(f"shapewright-thumbnailer: {big}: ") and not os.path.exists(out)
        check(drawn or refused, f"a stroked curve of {repeats} repeats: exit {code} {err.strip()}")
        check(drawn if repeats == 200 else True, f"a short stroked curve: exit {code} {err.strip()}")
        check(refused if repeats == 16000 else True, f"a 400 KB stroked curve: exit {code} {err.strip()}")
    blank = write(os.path.join(work, "blank.svg"), svg('width="24" height="24"', '<path d="M2 2" fill="none"/>'))
    code, err, _, _ = run(["-s", "64", blank, out], env)
    check(code == 0 and png_size(out) == (64, 64) and opaque_pixels(out) == 0,
          f"a blank icon: exit {code} {err.strip()}")
    os.remove(big)


def sandboxed(work):
    """As the desktop's thumbnail service may run it: in a bubblewrap sandbox
    with the whole system read-only, a cleared environment (no HOME) and only
    the work folder writable. The thumbnail is made and nothing is printed."""
    bwrap = shutil.which("bwrap")
    if not bwrap or subprocess.run([bwrap, "--ro-bind", "/", "/", "true"], capture_output=True).returncode != 0:
        check(False, "bubblewrap cannot run here")
        return
    source = write(os.path.join(work, "sandboxed.svg"), svg('width="10" height="10"', '<rect width="10" height="10"/>'))
    out = os.path.join(work, "sandboxed.png")
    done = subprocess.run([bwrap, "--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc", "--bind", work, work,
                           "--unshare-all", "--clearenv", "--die-with-parent", PROGRAM, "-s", "64", source, out],
                          capture_output=True, text=True, timeout=60)
    check(done.returncode == 0 and png_size(out) == (64, 64), f"sandboxed: exit {done.returncode} {done.stderr}")
    check(done.stderr == "" and done.stdout == "", f"sandboxed: quiet, not {done.stderr!r}")


def colours(work):
    square = write(os.path.join(work, "colours.svg"),
                   svg('width="4" height="2"', '<rect width="1" height="2" fill="currentColor"/>'
                       '<rect x="1" width="1" height="2" fill="#ff0000" fill-opacity="0.5"/>'
                       '<rect x="2" width="1" height="2" fill="CurrentColor"/>'))
    seen = {}
    for scheme in ("prefer-dark", "default", "prefer-light"):
        env = environment(os.path.join(work, scheme), scheme)
        outputs = []
        for run_index in range(2):
            out = os.path.join(work, f"{scheme}-{run_index}.png")
            code, err, _, _ = run(["-s", "4", square, out], env)
            check(code == 0, f"colour {scheme}: exit {code} {err.strip()}")
            with open(out, "rb") as f:
                outputs.append(f.read())
        check(outputs[0] == outputs[1], f"colour {scheme}: two runs differ")
        width, height, rows = png_pixels(os.path.join(work, f"{scheme}-0.png"))
        seen[scheme] = rows
        current = tuple(rows[0][0:4])
        check(current == ((255, 255, 255, 255) if scheme == "prefer-dark" else (0, 0, 0, 255)),
              f"colour {scheme}: currentColor drawn {current}")
        red = tuple(rows[1][4:8])
        check(red[0] == 255 and red[1] == 0 and red[2] == 0 and abs(red[3] - 128) <= 1,
              f"colour {scheme}: half red {red}")
        check(tuple(rows[0][12:16])[3] == 0, f"colour {scheme}: the empty column is not transparent")
    check(seen["prefer-dark"][0][8:12] == seen["default"][0][8:12], "CurrentColor took the desktop's colour")


def registration(work):
    env = environment(os.path.join(work, "register"))
    entry = os.path.join(env["XDG_DATA_HOME"], "thumbnailers", "shapewright.thumbnailer")
    code, err, _, out = run(["--unregister"], env)
    check(code == 0 and not os.path.exists(entry), f"unregister with nothing registered: exit {code} {err}")
    code, err, _, _ = run(["--register"], env)
    check(code == 0 and os.path.exists(entry), f"register: exit {code} {err}")
    with open(entry, "rb") as f:
        first = f.read()
    run(["--register"], env)
    with open(entry, "rb") as f:
        check(f.read() == first, "registering twice changed the entry")
    text = first.decode()
    check(f"TryExec={PROGRAM}\n" in text, f"TryExec: {text}")
    check("MimeType=image/svg+xml;\n" in text and "[X-Tumbler Settings]\nPriority=3\n" in text, text)
    check(entry_command(entry, 128, "/a b/i.svg", "/o.png") == [PROGRAM, "-s", "128", "/a b/i.svg", "/o.png"],
          f"Exec: {text}")
    # A copy elsewhere, in a folder whose name needs quoting.
    other = os.path.join(work, "other place $x")
    os.makedirs(other, exist_ok=True)
    copy = os.path.join(other, "shapewright-thumbnailer")
    shutil.copy2(PROGRAM, copy)
    code, err, _, _ = run(["--unregister"], env, program=copy)
    with open(entry, "rb") as f:
        check(code == 0 and f.read() == first, f"unregister from a copy removed or changed the entry ({err})")
    code, err, _, _ = run(["--register"], env, program=copy)
    check(code == 0 and entry_command(entry, 64, "/i.svg", "/o.png") == [copy, "-s", "64", "/i.svg", "/o.png"],
          f"register from another folder: {open(entry).read()}")
    code, err, _, _ = run(["--unregister"], env, program=copy)
    check(code == 0 and not os.path.exists(entry), f"unregister by the registered copy: exit {code} {err}")
    # The file manager's reading of a registered entry drives the icon runs.
    run(["--register"], env)
    return entry, env


def compare_with_rsvg(work, entry, env):
    folder = subprocess.run(["bash", os.path.join(ROOT, "scripts", "fetch-icons.sh"), "lucide-static"],
                            capture_output=True, text=True).stdout.strip()
    icons = sorted(name for name in os.listdir(folder) if name.endswith(".svg")) if os.path.isdir(folder) else []
    if not check(len(icons) > 1000, f"lucide-static is not fetched ({folder})"):
        return
    chosen = icons if FULL else icons[::25]
    out_folder = os.path.join(work, "icons")
    os.makedirs(out_folder, exist_ok=True)

    def one(job):
        name, size = job
        source = os.path.join(folder, name)
        ours = os.path.join(out_folder, f"{name}-{size}.png")
        theirs = os.path.join(out_folder, f"{name}-{size}-rsvg.png")
        command = entry_command(entry, size, source, ours)
        result = subprocess.run(command, env=env, capture_output=True)
        if result.returncode != 0:
            return f"{name} at {size}: exit {result.returncode} {result.stderr.decode().strip()}"
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "--keep-aspect-ratio", source, "-o", theirs],
                       check=True)
        if png_size(ours) != png_size(theirs):
            return f"{name} at {size}: {png_size(ours)} against {png_size(theirs)}"
        measured = subprocess.run(["compare", "-metric", "AE", "-fuzz", "12%", "-channel", "RGBA", ours, theirs,
                                   "null:"], capture_output=True, text=True)
        differing = float(measured.stderr.split()[0]) if measured.stderr.strip() else float("inf")
        width, height = png_size(ours)
        if differing >= 0.01 * width * height:
            return f"{name} at {size}: {int(differing)} of {width * height} pixels differ"
        os.remove(ours)
        os.remove(theirs)
        return None

    jobs = [(name, size) for name in chosen for size in (128, 256)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        problems = [problem for problem in pool.map(one, jobs) if problem]
    for problem in problems[:30]:
        failures.append(problem)
    print(f"{len(jobs)} thumbnails of {len(chosen)} lucide-static icons compared with rsvg-convert, "
          f"{len(problems)} differ")


def main():
    with tempfile.TemporaryDirectory(prefix="sw-thumbnailer-") as work:
        env = environment(os.path.join(work, "user"))
        sizes_and_codes(work, env)
        sandboxed(work)
        colours(work)
        entry, registered = registration(work)
        compare_with_rsvg(work, entry, registered)
    for failure in failures:
        print("FAIL:", failure)
    print("all thumbnails match" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
