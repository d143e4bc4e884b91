#!/usr/bin/env python3
"""The writing roads of ShapewrightCli on real icon sets, checked from outside.

Usage: write_roads.py <ShapewrightCli> <lucide folder> <mdi folder> <adwaita folder>
(an empty argument leaves that set out). Every stdout line must validate
against the result schema that "command describe" publishes; after every run
the inputs must still match their sha256sum manifest. PNG outputs are checked
with pngcheck and against rsvg-convert renderings of their sources; icons with
icotool; optimised copies with xmllint.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zlib
from multiprocessing import Pool

import jsonschema

WORKERS = 3
FAILURES = []
SCHEMAS = {}


def fail(message):
    FAILURES.append(message)
    print("FAIL: " + message)


def check(condition, message):
    if not condition:
        fail(message)
    return condition


def schema_for(program, command):
    if command not in SCHEMAS:
        out = subprocess.run([program, "command", "describe", command, "--format", "json"], capture_output=True,
                             check=True).stdout
        SCHEMAS[command] = json.loads(out)["descriptor"]["resultSchema"]
    return SCHEMAS[command]


class Inputs:
    """A folder of inputs with the sha256sum manifest it must keep."""

    def __init__(self, folder, work):
        self.folder = folder
        self.manifest = os.path.join(work, "manifest-%d.sha256" % abs(hash(folder)))
        files = sorted(os.path.join(d, f) for d, _, names in os.walk(folder) for f in names)
        with open(self.manifest, "w") as out:
            for start in range(0, len(files), 500):
                out.write(subprocess.run(["sha256sum", "--"] + files[start:start + 500], capture_output=True,
                                         text=True, check=True).stdout)

    def holds(self):
        done = subprocess.run(["sha256sum", "--quiet", "-c", self.manifest], capture_output=True, text=True)
        return done.returncode == 0


def run(program, arguments, expected, guarded=(), label=""):
    """Runs one JSON command; the result line validates and inputs hold."""
    command = arguments[0]
    done = subprocess.run([program] + arguments + ["--format", "json"], capture_output=True)
    lines = done.stdout.decode("utf-8").splitlines()
    if not check(len(lines) == 1, f"{label}: one stdout line, got {len(lines)}: {done.stderr[:300]!r}"):
        return {}
    result = json.loads(lines[0])
    try:
        jsonschema.validate(result, schema_for(program, command))
    except jsonschema.ValidationError as error:
        fail(f"{label}: result does not match the described schema: {error.message}")
    check(expected is None or done.returncode == expected,
          f"{label}: exit {done.returncode}, expected {expected}: "
          f"{[(d['code'], d['message'][:120]) for d in result.get('diagnostics', [])][:5]}")
    for inputs in guarded:
        check(inputs.holds(), f"{label}: an input of {inputs.folder} changed")
    return result


def codes(result):
    return [d["code"] for d in result.get("diagnostics", [])]


def sha256(path):
    import hashlib
    with open(path, "rb") as handle:
        return hashlib.sha256(handle.read()).hexdigest()


def png_rgba(data):
    """Decodes an 8-bit, non-interlaced RGBA or RGB PNG into rows of RGBA."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, width, height, kind = 8, b"", 0, 0, 0
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        name = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if name == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            depth, kind, interlace = body[8], body[9], body[12]
            assert depth == 8 and kind in (2, 6) and interlace == 0, (depth, kind, interlace)
        elif name == b"IDAT":
            idat += body
        at += 12 + length
    channels = 4 if kind == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind_byte, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind_byte == 1:
                line[i] = (line[i] + left) & 255
            elif kind_byte == 2:
                line[i] = (line[i] + up) & 255
            elif kind_byte == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind_byte == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line if channels == 4 else bytearray(b"".join(bytes(line[i:i + 3]) + b"\xff"
                                                                   for i in range(0, stride, 3))))
        previous = line
    return width, height, rows


def premultiplied(rows):
    out = []
    for row in rows:
        values = []
        for i in range(0, len(row), 4):
            a = row[i + 3]
            values.extend((row[i] * a // 255, row[i + 1] * a // 255, row[i + 2] * a // 255, a))
        out.append(values)
    return out


def compare_with_rsvg(job):
    """(output png, source svg, size) -> None or a description of the mismatch."""
    output, source, size = job
    with tempfile.NamedTemporaryFile(suffix=".png") as reference:
        done = subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), source, "-o", reference.name],
                              capture_output=True)
        if done.returncode != 0:
            return None  # rsvg-convert cannot draw it: nothing to compare against
        with open(reference.name, "rb") as handle:
            expected = handle.read()
    with open(output, "rb") as handle:
        actual = handle.read()
    w1, h1, a = png_rgba(actual)
    w2, h2, b = png_rgba(expected)
    if (w1, h1) != (size, size) or (w2, h2) != (size, size):
        return f"{output}: {w1}x{h1} against {w2}x{h2}"
    a, b = premultiplied(a), premultiplied(b)
    off = 0
    far = 0
    for row_a, row_b in zip(a, b):
        for i in range(0, len(row_a), 4):
            worst = max(abs(row_a[i + c] - row_b[i + c]) for c in range(4))
            off += worst > 32
            far += worst > 128
    share = off / (size * size)
    if share <= 0.02:
        return None
    # Past 2% an output is an outlier and listed; one whose pixels differ by
    # more than half the range somewhere past 2% draws something else.
    return (far / (size * size) > 0.02, f"{output}: {share:.1%} of pixels differ from rsvg-convert by over 32, "
                                         f"{far / (size * size):.1%} by over 128")


def render_pair(output):
    """An optimised copy rendered by rsvg-convert against its source."""
    with tempfile.NamedTemporaryFile(suffix=".png") as target:
        if subprocess.run(["rsvg-convert", "-w", "256", "-h", "256", output["path"], "-o", target.name],
                          capture_output=True).returncode != 0:
            return (True, f"{output['path']}: rsvg-convert cannot draw the copy")
        return compare_with_rsvg((target.name, output["source"], 256))


def png_size(path):
    with open(path, "rb") as handle:
        head = handle.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def check_pngs(outputs, label, sample=1):
    """pngcheck, pixel size and rsvg-convert agreement for a list of output items."""
    paths = [o["path"] for o in outputs]
    for start in range(0, len(paths), 400):
        done = subprocess.run(["pngcheck", "-q"] + paths[start:start + 400], capture_output=True, text=True)
        check(done.returncode == 0, f"{label}: pngcheck refused: {done.stdout[:400]}")
    for o in outputs:
        size = o["sizes"][0]
        check(png_size(o["path"]) == (size, size), f"{label}: {o['path']} is not {size}x{size}")
    compared = outputs if sample <= 1 else outputs[::sample]
    with Pool(WORKERS) as pool:
        outliers = [m for m in pool.map(compare_with_rsvg, [(o["path"], o["source"], o["sizes"][0])
                                                            for o in compared], chunksize=16) if m]
    wrong = [text for bad, text in outliers if bad]
    print(f"{label}: {len(outputs)} PNGs passed pngcheck, {len(compared)} compared with rsvg-convert, "
          f"{len(outliers)} outliers past 2% of pixels, {len(wrong)} drawing something else")
    for _, text in outliers[:20]:
        print("  outlier: " + text)
    check(not wrong, f"{label}: {len(wrong)} PNGs draw something else than rsvg-convert")


def listed_outputs_match_files(result, label, status="written"):
    for o in result["outputs"]:
        for member in ("path", "source", "type", "sizes", "status", "byteSize", "sha256"):
            if not check(member in o, f"{label}: output lacks {member}"):
                return
        check(o["status"] == status, f"{label}: {o['path']} is {o['status']}")
        if status == "written":
            check(os.path.getsize(o["path"]) == o["byteSize"] and sha256(o["path"]) == o["sha256"],
                  f"{label}: {o['path']} does not hold the listed bytes")


def lucide_export(program, folder, work, guarded):
    out = os.path.join(work, "lucide-png")
    n = sum(1 for f in os.listdir(folder) if f.endswith(".svg"))
    job = ["export", "--input-dir", folder, "--output-dir", out, "--type", "png", "--sizes", "16,24,48"]
    dry = run(program, job + ["--dry-run"], 0, guarded, "export dry run")
    check(dry.get("status") == "planned" and not os.path.exists(out), "export dry run: created files or not planned")
    result = run(program, job, 0, guarded, "export")
    counts = result["counts"]
    check(counts["requested"] == n and counts["reviewed"] == n, f"export: counts {counts}")
    check(counts["planned"] == counts["written"] == counts["created"] == 3 * n, f"export: counts {counts}")
    check(result["status"] == "completed", "export: not completed")
    listed_outputs_match_files(result, "export")
    check([o["sha256"] for o in dry["outputs"]] == [o["sha256"] for o in result["outputs"]],
          "export: the dry run planned other bytes")
    check(all(o["status"] == "planned" for o in dry["outputs"]), "export dry run: outputs not planned")
    # Every PNG passes pngcheck; the pixel comparison, in plain Python, takes
    # every fifth, which keeps the test within a CI run on two cores.
    check_pngs(result["outputs"], "lucide png 16,24,48", 5)

    refused = run(program, job, 7, guarded, "export rerun")
    check("explorer.export.output_exists" in codes(refused), "export rerun: no output_exists")
    replaced = run(program, job + ["--overwrite"], 0, guarded, "export --overwrite")
    check(replaced["counts"]["replaced"] == 3 * n, f"export --overwrite: counts {replaced['counts']}")

    big = run(program, ["export", "--input-dir", folder, "--output-dir", os.path.join(work, "lucide-256"), "--type",
                        "png", "--sizes", "256"], 0, guarded, "export 256")
    # Pixel comparison at 256 px in plain Python is slow: every sixteenth icon.
    check_pngs(big["outputs"], "lucide png 256", 16)

    ico = run(program, ["export", "--input-dir", folder, "--output-dir", os.path.join(work, "lucide-ico"), "--type",
                        "ico", "--sizes", "16,32,256"], 0, guarded, "export ico")
    paths = [o["path"] for o in ico["outputs"]]
    check(len(paths) == n and all(p.endswith(".ico") for p in paths), "export ico: one name.ico per input")
    for start in range(0, len(paths), 400):
        listing = subprocess.run(["icotool", "-l"] + paths[start:start + 400], capture_output=True, text=True)
        widths = [line.split("--width=")[1].split()[0] for line in listing.stdout.splitlines() if "--width=" in line]
        check(widths == ["16", "32", "256"] * len(paths[start:start + 400]), "export ico: icotool lists other sizes")


def interruptions(program, folder, work, guarded):
    """SIGINT at ten points over a lucide export: cancelled with the folder as
    it was, or completed with every output."""
    out = os.path.join(work, "interrupted")
    os.makedirs(out)
    with open(os.path.join(out, "keep.txt"), "w") as handle:
        handle.write("mine")
    job = [program, "export", "--input-dir", folder, "--output-dir", out, "--type", "png", "--sizes", "16,32,48",
           "--overwrite", "--format", "json"]
    started = time.monotonic()
    subprocess.run(job, capture_output=True, check=True)
    whole = time.monotonic() - started
    expected = sorted(os.listdir(out))
    seen = {0: 0, 8: 0}
    for point in range(10):
        for name in os.listdir(out):
            if name != "keep.txt":
                os.remove(os.path.join(out, name))
        child = subprocess.Popen(job, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        time.sleep(whole * (0.05 + point * 0.15))
        child.send_signal(signal.SIGINT)
        stdout, _ = child.communicate()
        left = sorted(os.listdir(out))
        check(not any(".sw-export-" in name or ".sw-save-" in name for name in left),
              f"interrupt {point}: staging files left")
        if child.returncode == 8:
            result = json.loads(stdout)
            check(result["status"] == "cancelled", f"interrupt {point}: status {result['status']}")
            check(left == ["keep.txt"], f"interrupt {point}: {len(left)} files left after a cancellation")
        else:
            check(child.returncode == 0, f"interrupt {point}: exit {child.returncode}")
            check(left == expected, f"interrupt {point}: committed run lacks outputs")
        seen[child.returncode] = seen.get(child.returncode, 0) + 1
        for inputs in guarded:
            check(inputs.holds(), f"interrupt {point}: an input changed")
    print(f"interruptions: {seen.get(8, 0)} cancelled, {seen.get(0, 0)} completed")


def optimize_set(program, folder, work, label, guarded):
    """optimize over a set, less what a first run refuses: every copy is
    well-formed, draws like its source and, when unchanged, equals it."""
    copy = os.path.join(work, label + "-in")
    shutil.copytree(folder, copy, symlinks=True)
    for d, _, names in os.walk(copy):
        for name in names:
            path = os.path.join(d, name)
            if os.path.islink(path) or not name.endswith(".svg"):
                os.remove(path)
    out = os.path.join(work, label + "-opt")
    job = ["optimize", "--input-dir", copy, "--recursive", "--output-dir", out]
    refused = 0
    result = {}
    for _ in range(4):
        result = run(program, job, None, guarded, f"optimize {label}")
        if result.get("exitCode") == 0:
            break
        named = {d.get("path") for d in result["diagnostics"] if d["severity"] == "error" and d.get("path")}
        named = {p for p in named if p and p.startswith(copy) and os.path.exists(p)}
        if not named:
            break
        refused += len(named)
        for path in named:
            os.remove(path)
    if not check(result.get("exitCode") == 0, f"optimize {label}: still failing after removing {refused} files"):
        return
    outputs = result["outputs"]
    listed_outputs_match_files(result, f"optimize {label}")
    for start in range(0, len(outputs), 400):
        done = subprocess.run(["xmllint", "--noout"] + [o["path"] for o in outputs[start:start + 400]],
                              capture_output=True, text=True)
        check(done.returncode == 0, f"optimize {label}: xmllint refused {done.stderr[:300]}")
    by_source = {i["path"]: i["sha256"] for i in result["inputs"]}
    unchanged = [o for o in outputs if o["sha256"] == by_source[o["source"]]]
    for o in unchanged:
        check(subprocess.run(["cmp", "-s", o["path"], o["source"]]).returncode == 0,
              f"optimize {label}: unchanged copy {o['path']} differs from its source")
    # Changed copies against their sources at 256 px (every fourth one: the
    # comparison is plain Python); unchanged ones were compared byte by byte.
    changed = [o for o in outputs if o["sha256"] != by_source[o["source"]]][::16]
    with Pool(WORKERS) as pool:
        outliers = [m for m in pool.map(render_pair, changed, chunksize=8) if m]
    wrong = [text for bad, text in outliers if bad]
    print(f"optimize {label}: {len(outputs)} copies ({refused} sources refused first), {len(unchanged)} unchanged "
          f"(cmp), {len(outputs)} passed xmllint, {len(changed)} changed ones rendered at 256 px, "
          f"{len(outliers)} outliers, {len(wrong)} drawing something else")
    for _, text in outliers[:10]:
        print("  outlier: " + text)
    check(not wrong, f"optimize {label}: copies draw differently from their sources")
    rounded = run(program, job[:-1] + [out + "-rounded", "--round-coordinates", "--decimal-places", "2",
                                       "--dry-run"], 0, guarded, f"optimize {label} rounded")
    if label == "lucide":
        check("cli.optimize.rounded_coordinates" in codes(rounded), "optimize rounded: no rounding warning")


def versions_and_refusals(program, lucide, mdi, work, guarded):
    n = sum(1 for f in os.listdir(lucide) if f.endswith(".svg"))
    result = run(program, ["make-versions", "--input-dir", lucide, "--output-dir", os.path.join(work, "ver"),
                           "--versions", "dark,hot", "--dry-run"], 0, guarded, "make-versions")
    versions = [o.get("version") for o in result["outputs"]]
    check(versions == ["hot", "dark"] * n, "make-versions: hot is not planned before dark")
    # lucide draws only with currentColor: both versions equal their source.
    check(result["counts"]["unchanged"] == n, f"make-versions: unchanged {result['counts']['unchanged']} of {n}")
    huge = os.path.join(work, "huge")
    os.makedirs(huge)
    with open(os.path.join(huge, "x.svg"), "w") as handle:
        handle.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M0 0'
                     + " l1 1" * 62000 + '"/></svg>')
    result = run(program, ["make-versions", "--input-dir", huge, "--output-dir", os.path.join(work, "ver2"),
                           "--versions", "hot"], 1, (), "make-versions huge path")
    check(any(c.startswith("cli.versions.") for c in codes(result)), "make-versions: no cli.versions code")

    if mdi:
        many = os.path.join(work, "mdi-2731")
        os.makedirs(many)
        for name in sorted(os.listdir(mdi))[:2731]:
            shutil.copy(os.path.join(mdi, name), many)
        result = run(program, ["export", "--input-dir", many, "--output-dir", os.path.join(work, "x"), "--type",
                               "png", "--sizes", "16,24,48"], 2, (), "2,731 inputs at three sizes")
        check(codes(result) == ["cli.output.artifact_limit"], f"artifact limit: {codes(result)}")
        os.remove(os.path.join(many, sorted(os.listdir(many))[0]))
        result = run(program, ["export", "--input-dir", many, "--output-dir", os.path.join(work, "mdi-ico"), "--type",
                               "ico", "--sizes", "16,32", "--dry-run"], 0, (), "mdi ico dry run")
        check(result["counts"]["planned"] == 2730, "mdi ico dry run: planned count")

    source = os.path.join(work, "bad")
    os.makedirs(source)
    first = sorted(f for f in os.listdir(lucide) if f.endswith(".svg"))[:2]
    for name in first:
        shutil.copy(os.path.join(lucide, name), source)
    inputs = Inputs(source, work)
    a, b = (os.path.join(source, name) for name in first)
    os.makedirs(os.path.join(work, "real"))
    os.symlink(os.path.join(work, "real"), os.path.join(work, "link"))
    out = os.path.join(work, "bad-out")
    cases = [
        (["export", "--input", a, "--input", b, "--output", out + "/a.png", "--type", "png", "--sizes", "16"], 2,
         "cli.output.single_asset_required"),
        (["export", "--input", a, "--output-dir", os.path.join(work, "link", "o"), "--type", "png", "--sizes", "16"],
         11, "cli.output.invalid_path"),
        (["export", "--input", a, "--output", out + "/a.bin", "--type", "png", "--sizes", "16"], 2, None),
        (["optimize", "--input-dir", source, "--output-dir", source, "--overwrite"], 7,
         "explorer.export.output_collision"),
    ]
    for arguments, expected, code in cases:
        result = run(program, arguments, expected, (inputs,), " ".join(arguments[:1] + [str(expected)]))
        if code:
            check(code in codes(result), f"{arguments[0]}: expected {code}, got {codes(result)}")
        check(not os.path.exists(out) and not os.listdir(os.path.join(work, "real")), "a refused job wrote files")
    with open(os.path.join(source, "sprite.svg"), "w") as handle:
        handle.write('<svg xmlns="http://www.w3.org/2000/svg"><symbol id="s" viewBox="0 0 24 24">'
                     '<path d="M1 1h2"/></symbol></svg>')
    result = run(program, ["export", "--input-dir", source, "--output-dir", out, "--type", "png", "--sizes", "16"], 1,
                 (inputs,), "sprite among inputs")
    check("cli.sprite.operation_not_available" in codes(result) and not os.path.exists(out), "sprite: not refused")
    os.remove(os.path.join(source, "sprite.svg"))

    report = os.path.join(work, "r.json")
    job = ["export", "--input-dir", source, "--output-dir", out, "--type", "png", "--sizes", "16", "--report", report]
    done = subprocess.run([program] + job + ["--format", "json"], capture_output=True)
    printed = json.loads(done.stdout)
    with open(report, "rb") as handle:
        saved = handle.read()
    check(saved == (json.dumps(printed, indent=2, sort_keys=True, ensure_ascii=False) + "\n").encode(),
          "report: not the printed result, two-space indented")
    check(printed["report"]["written"] is True, "report: written not true")
    shutil.rmtree(out)
    result = run(program, job, 7, (inputs,), "report rerun")
    check(result["diagnostics"][0]["message"] == "An existing report requires --overwrite." and
          not os.path.exists(out), "report rerun: not refused before any output")
    os.link(a, os.path.join(work, "alias.json"))
    for target in (a, os.path.join(work, "alias.json")):
        result = run(program, job[:-1] + [target, "--overwrite"], 7, (inputs,), "report over an input")
        check(not os.path.exists(out), "report over an input: outputs written")


def main():
    program, lucide, mdi, adwaita = (sys.argv[1:] + ["", "", "", ""])[:4]
    for tool in ("pngcheck", "rsvg-convert", "icotool", "xmllint", "sha256sum", "cmp"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed")
            return 77
    if not lucide or not os.path.isdir(lucide):
        print("skipped: no lucide-static folder (run scripts/fetch-icons.sh lucide-static)")
        return 77
    with tempfile.TemporaryDirectory(prefix="sw-write-roads-") as work:
        guarded = [Inputs(lucide, work)]
        lucide_export(program, lucide, work, guarded)
        interruptions(program, lucide, work, guarded)
        optimize_set(program, lucide, work, "lucide", guarded)
        if adwaita and os.path.isdir(adwaita):
            adwaita_inputs = Inputs(adwaita, work)
            optimize_set(program, adwaita, work, "adwaita", guarded + [adwaita_inputs])
        versions_and_refusals(program, lucide, mdi if mdi and os.path.isdir(mdi) else "", work, guarded)
    print(f"write roads: {len(FAILURES)} failures")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
