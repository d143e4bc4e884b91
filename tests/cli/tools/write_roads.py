#!/usr/bin/env python3
"""The writing roads of ShapewrightCli on real icon sets, checked from outside.

Usage: write_roads.py [--part NAME] <ShapewrightCli> <lucide folder> <mdi folder> <adwaita folder>
[sprite files...] (an empty argument leaves that set out; the sprite files are
those the fetched sets ship; --part runs one part of PARTS, each in a fresh
scratch folder). Every stdout line must validate
against the result schema that "command describe" publishes; after every run
the inputs must still match their sha256sum manifest. PNG outputs are checked
with pngcheck and against their sources as rsvg-convert draws them (librsvg
in one process, graphics/tools/rsvg_batch); icons with icotool; optimised copies with
xmllint.
"""
import filecmp
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

import jsonschema

WORKERS = 3
FAILURES = []
# Beside the program, unless the test names it.
RSVG_BATCH = os.environ.get("SW_RSVG_BATCH", "")
SCHEMAS = {}


def fail(message):
    FAILURES.append(message)
    print("FAIL: " + message)


def check(condition, message):
    if not condition:
        fail(message)
    return condition


def command_words(arguments):
    """The operation's words: the leading arguments that are no option."""
    words = []
    for argument in arguments[:2]:
        if argument.startswith("-"):
            break
        words.append(argument)
    return tuple(words)


def schema_for(program, words):
    if words not in SCHEMAS:
        out = subprocess.run([program, "command", "describe", *words, "--format", "json"], capture_output=True,
                             check=True).stdout
        SCHEMAS[words] = json.loads(out)["descriptor"]["resultSchema"]
    return SCHEMAS[words]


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
    command = command_words(arguments)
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


def png_header(path):
    """(width, height, bit depth, colour type, interlace) from a PNG's IHDR."""
    with open(path, "rb") as handle:
        head = handle.read(29)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return (int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big"), head[24], head[25], head[28])


def rsvg_batch(jobs):
    """Runs (kind, size, first, second) jobs through graphics/tools/rsvg_batch, which
    draws with librsvg exactly as rsvg-convert does (the same PNG bytes) but
    in one process: a start of rsvg-convert per picture cost more than all
    the drawing. One answer per job, split into words."""
    if not jobs:
        return []
    lines = "".join(f"{kind}\t{size}\t{first}\t{second}\n" for kind, size, first, second in jobs)
    done = subprocess.run([RSVG_BATCH, "--jobs", str(WORKERS)], input=lines.encode(), capture_output=True,
                          check=True)
    answers = [line.split(" ") for line in done.stdout.decode().splitlines()]
    assert len(answers) == len(jobs), (len(answers), len(jobs), done.stderr[:300])
    return answers


def far_from(answer, output, size, label):
    """None or a description of the mismatch, from a diff answer of an
    output PNG (a) against its source drawn by librsvg (b)."""
    if answer[0] == "error":
        # b: rsvg-convert cannot draw the source: nothing to compare against.
        return None if answer[1] == "b" else (True, f"{output}: {label}: {' '.join(answer[2:])}")
    w1, h1, w2, h2, _, off, far = (int(word) for word in answer[1:8])
    if (w1, h1) != (size, size) or (w2, h2) != (size, size):
        return (True, f"{output}: {w1}x{h1} against {w2}x{h2}")
    share = off / (size * size)
    if share <= 0.02:
        return None
    # Past 2% an output is an outlier and listed; one whose pixels differ by
    # more than half the range somewhere past 2% draws something else.
    return (far / (size * size) > 0.02, f"{output}: {share:.1%} of pixels differ from rsvg-convert by over 32, "
                                         f"{far / (size * size):.1%} by over 128")


def compare_with_rsvg(jobs):
    """[(output png, source svg, size)] -> the mismatches: each output against
    its source as rsvg-convert draws it, premultiplied channels over 32 apart
    on more than 2% of the pixels."""
    found = []
    for (output, source, size), answer in zip(jobs, rsvg_batch([("diff", size, output, source)
                                                                 for output, source, size in jobs])):
        header = png_header(output)
        if header is None or header[2:] != (8, 6, 0) and header[2:] != (8, 2, 0):
            found.append((True, f"{output}: not an 8-bit, non-interlaced RGB or RGBA PNG: {header}"))
            continue
        mismatch = far_from(answer, output, size, "cannot be read")
        if mismatch:
            found.append(mismatch)
    return found


def render_pairs(outputs):
    """Optimised copies drawn at 256 px against their sources."""
    found = []
    for o, answer in zip(outputs, rsvg_batch([("diff", 256, o["path"], o["source"]) for o in outputs])):
        if answer[0] == "error" and answer[1] == "a":
            found.append((True, f"{o['path']}: rsvg-convert cannot draw the copy"))
            continue
        mismatch = far_from(answer, o["path"], 256, "cannot be compared")
        if mismatch:
            found.append(mismatch)
    return found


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
    outliers = compare_with_rsvg([(o["path"], o["source"], o["sizes"][0]) for o in compared])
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
    """PNG at 16, 24 and 48 px: dry run, run, refused rerun, overwrite."""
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
    # Every PNG passes pngcheck; the pixel comparison takes every fifth.
    check_pngs(result["outputs"], "lucide png 16,24,48", 5)

    refused = run(program, job, 7, guarded, "export rerun")
    check("explorer.export.output_exists" in codes(refused), "export rerun: no output_exists")
    replaced = run(program, job + ["--overwrite"], 0, guarded, "export --overwrite")
    check(replaced["counts"]["replaced"] == 3 * n, f"export --overwrite: counts {replaced['counts']}")


def lucide_export_large(program, folder, work, guarded):
    """PNG at 256 px and ICO at 16, 32 and 256 px."""
    n = sum(1 for f in os.listdir(folder) if f.endswith(".svg"))
    big = run(program, ["export", "--input-dir", folder, "--output-dir", os.path.join(work, "lucide-256"), "--type",
                        "png", "--sizes", "256"], 0, guarded, "export 256")
    # Pixel comparison at 256 px: every sixteenth icon.
    check_pngs(big["outputs"], "lucide png 256", 16)

    ico = run(program, ["export", "--input-dir", folder, "--output-dir", os.path.join(work, "lucide-ico"), "--type",
                        "ico", "--sizes", "16,32,256"], 0, guarded, "export ico")
    paths = [o["path"] for o in ico["outputs"]]
    check(len(paths) == n and all(p.endswith(".ico") for p in paths), "export ico: one name.ico per input")
    for start in range(0, len(paths), 400):
        listing = subprocess.run(["icotool", "-l"] + paths[start:start + 400], capture_output=True, text=True)
        widths = [line.split("--width=")[1].split()[0] for line in listing.stdout.splitlines() if "--width=" in line]
        check(widths == ["16", "32", "256"] * len(paths[start:start + 400]), "export ico: icotool lists other sizes")


def polls_of(job):
    """How often one run of `job` asks whether it was interrupted (the
    program writes the count where SW_CLI_POLL_COUNT says), and its exit
    code."""
    with tempfile.TemporaryDirectory() as scratch:
        count = os.path.join(scratch, "polls")
        done = subprocess.run(job, capture_output=True, env=dict(os.environ, SW_CLI_POLL_COUNT=count))
        with open(count) as handle:
            return int(handle.read()), done.returncode


def interrupted_at(job, poll):
    """Runs `job`, which sends itself SIGINT when it asks for the `poll`th
    time whether it was interrupted: a point of the run that does not move
    with the machine's pace."""
    child = subprocess.Popen(job, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             env=dict(os.environ, SW_CLI_INTERRUPT_AT_POLL=str(poll)))
    stdout, _ = child.communicate()
    return child, stdout


def interruptions(program, folder, work, guarded, points):
    """SIGINT at the given of ten points over a lucide export: cancelled with
    the folder as it was, or completed with every output."""
    out = os.path.join(work, "interrupted")
    os.makedirs(out)
    with open(os.path.join(out, "keep.txt"), "w") as handle:
        handle.write("mine")
    job = [program, "export", "--input-dir", folder, "--output-dir", out, "--type", "png", "--sizes", "16,32,48",
           "--overwrite", "--format", "json"]
    polls, code = polls_of(job)
    check(code == 0, f"interruptions: the uninterrupted export ended with {code}")
    expected = sorted(os.listdir(out))
    seen = {0: 0, 8: 0}
    for point in points:
        for name in os.listdir(out):
            if name != "keep.txt":
                os.remove(os.path.join(out, name))
        # Points spread over the run's queries; the later ones lie past its
        # end, where no signal comes and the run completes.
        child, stdout = interrupted_at(job, max(1, int(polls * (0.05 + point * 0.15))))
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
    # Byte for byte, as cmp would, without a process per copy.
    for o in unchanged:
        check(filecmp.cmp(o["path"], o["source"], shallow=False),
              f"optimize {label}: unchanged copy {o['path']} differs from its source")
    # Changed copies against their sources at 256 px (every sixteenth one);
    # unchanged ones were compared byte by byte.
    changed = [o for o in outputs if o["sha256"] != by_source[o["source"]]][::16]
    outliers = render_pairs(changed)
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


def xmllint_all(paths, label):
    for start in range(0, len(paths), 400):
        done = subprocess.run(["xmllint", "--noout"] + paths[start:start + 400], capture_output=True, text=True)
        check(done.returncode == 0, f"{label}: xmllint refused {done.stderr[:300]}")


def files_below(folder):
    return [os.path.join(d, f) for d, _, names in os.walk(folder) for f in names] if os.path.isdir(folder) else []


def transforms(program, lucide, work, guarded):
    """Each transforming operation: every copy written and well-formed, or
    none written with each refusal named. fit runs over the whole set, the
    others over every fourth icon, which keeps the test within a CI run."""
    sample = os.path.join(work, "lucide-quarter")
    os.makedirs(sample)
    for name in sorted(f for f in os.listdir(lucide) if f.endswith(".svg"))[::4]:
        shutil.copy(os.path.join(lucide, name), sample)
    jobs = [
        ["transform", "center"], ["transform", "fit", "--margin", "1"], ["transform", "rotate", "--angle", "90"],
        ["transform", "flip", "--axis", "horizontal"], ["color", "replace", "--from", "#000000", "--to", "#FF8000"],
        ["color", "current-color"], ["stroke", "--width", "1"], ["outline-strokes"],
        ["resize", "--width", "48", "--height", "32"], ["auto-gradient"],
    ]
    for number, words in enumerate(jobs):
        label = " ".join(command_words(words))
        folder = lucide if words[:2] == ["transform", "fit"] else sample
        n = sum(1 for f in os.listdir(folder) if f.endswith(".svg"))
        out = os.path.join(work, "t%d" % number)
        result = run(program, words + ["--input-dir", folder, "--output-dir", out], None, guarded, label)
        if not result:
            continue
        written = files_below(out)
        if result["exitCode"] == 0:
            check(result["counts"]["written"] == n and len(written) == n, f"{label}: {len(written)} of {n} written")
            listed_outputs_match_files(result, label)
            xmllint_all(written, label)
        else:
            errors = [d for d in result["diagnostics"] if d["severity"] == "error"]
            check(not written, f"{label}: a refused job wrote {len(written)} files")
            check(errors and all(d["code"] and d["code"] != "cli.operation_unavailable" for d in errors),
                  f"{label}: refusals without a service code")
        print(f"{label}: exit {result['exitCode']}, written {len(written)} of {n}, "
              f"codes {sorted(set(codes(result)))[:5]}")
        if words[0] == "resize" and result["exitCode"] == 0:
            boxes = [o["path"] for o in result["outputs"]]
            check(all('viewBox="0 0 48 32"' in open(p, encoding="utf-8").read() for p in boxes),
                  "resize: a copy without viewBox 0 0 48 32")

    # Two horizontal flips draw the source again (every eighth icon).
    once, twice = os.path.join(work, "flip1"), os.path.join(work, "flip2")
    run(program, ["transform", "flip", "--axis", "horizontal", "--input-dir", sample, "--output-dir", once], 0,
        guarded, "flip once")
    run(program, ["transform", "flip", "--axis", "horizontal", "--input-dir", once, "--output-dir", twice], 0,
        guarded, "flip twice")
    names = sorted(f for f in os.listdir(sample) if f.endswith(".svg"))[::2]
    answers = rsvg_batch([("diff", 48, os.path.join(sample, name), os.path.join(twice, name)) for name in names])
    # A source librsvg refuses agrees with a twice-flipped copy it refuses too.
    refused = [name for name, answer in zip(names, answers) if answer[:2] == ["error", "a"]]
    copy_drawn = {name: answer[0] != "error" for name, answer in
                  zip(refused, rsvg_batch([("diff", 48, os.path.join(twice, name), os.path.join(twice, name))
                                           for name in refused]))}
    differing = 0
    for name, answer in zip(names, answers):
        if answer[0] == "error":
            differing += copy_drawn[name] if answer[1] == "a" else 1
        else:
            differing += answer[5] != "0"
    check(differing == 0, f"flip twice: {differing} of {len(names)} icons render differently")
    print(f"flip twice: {len(names)} icons rendered pixel-identical to their sources")

    huge = os.path.join(work, "huge-outline")
    os.makedirs(huge)
    with open(os.path.join(huge, "x.svg"), "w") as handle:
        handle.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path stroke="#000" d="M0 0'
                     + " l1 1" * 62000 + '"/></svg>')
    result = run(program, ["outline-strokes", "--input-dir", huge, "--output-dir", os.path.join(work, "ho")], 1, (),
                 "outline-strokes huge path")
    check(any(c.startswith("cli.outline.") for c in codes(result)), f"outline huge: {codes(result)}")
    first = os.path.join(lucide, sorted(os.listdir(lucide))[0])
    same = os.path.join(work, "same.svg")
    run(program, ["color", "replace", "--from", "currentColor", "--to", "currentColor", "--input", first, "--output",
                  same], 0, guarded, "color replace currentColor")
    check(subprocess.run(["cmp", "-s", same, first]).returncode == 0, "currentColor to currentColor changed bytes")


def named_files(program, lucide, work, guarded):
    """Style library and palette: read once, reported with their digests."""
    folder = os.path.join(work, "named")
    os.makedirs(folder)
    library = os.path.join(folder, "brand.qvstyle")
    with open(library, "w") as handle:
        handle.write('<?xml version="1.0" encoding="utf-8"?>\n'
                     '<qv:StyleLibrary xmlns:qv="urn:quorvel:shapewright:styles:1" '
                     'xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml" '
                     'xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation" Version="1" Id="brand" '
                     'Name="Brand">\n')
        for key, name, width in (("ink", "Ink", "1.5"), ("pale", "Pale", "1")):
            handle.write(f'  <qv:ElementStyle x:Key="{key}" Name="{name}" Opacity="1" FillOpacity="1" '
                         'StrokeOpacity="1" FillRule="NonZero">\n'
                         '    <qv:ElementStyle.Color><qv:InheritColor/></qv:ElementStyle.Color>\n'
                         '    <qv:ElementStyle.Fill><qv:NoneBrush/></qv:ElementStyle.Fill>\n'
                         '    <qv:ElementStyle.Stroke><SolidColorBrush Color="#FF336699"/></qv:ElementStyle.Stroke>\n'
                         f'    <qv:StrokeGeometry Width="{width}" LineCap="Round" LineJoin="Round" MiterLimit="4" '
                         'DashArray="" DashOffset="0" Units="SvgUserUnits"/>\n'
                         '  </qv:ElementStyle>\n')
        handle.write('</qv:StyleLibrary>\n')
    mine = Inputs(folder, work)
    listed = run(program, ["style", "list", "--library", library], 0, guarded + [mine], "style list")
    if not listed:
        return
    check(listed["styles"] == [{"key": "ink", "name": "Ink"}, {"key": "pale", "name": "Pale"}],
          f"style list: {listed.get('styles')}")
    check(listed["library"]["sha256"] == sha256(library), "style list: library digest")
    inspected = run(program, ["style", "inspect", "--library", library, "--style-key", "ink"], 0, [mine],
                    "style inspect")
    check(set(inspected["style"]) == {"key", "name", "fill", "stroke", "properties", "authoredColor"},
          f"style inspect: members {sorted(inspected['style'])}")
    result = run(program, ["style", "inspect", "--library", library, "--style-key", "Ink"], 1, [mine],
                 "style key case")
    check(codes(result) == ["cli.style.not_found"], f"style key case: {codes(result)}")
    out = os.path.join(work, "styled")
    n = sum(1 for f in os.listdir(lucide) if f.endswith(".svg"))
    result = run(program, ["style", "apply", "--library", library, "--style-key", "ink", "--input-dir", lucide,
                           "--output-dir", out], None, guarded + [mine], "style apply")
    written = files_below(out)
    print(f"style apply: exit {result.get('exitCode')}, {len(written)} of {n} written, "
          f"codes {sorted(set(codes(result)))[:5]}")
    if result.get("exitCode") == 0:
        xmllint_all(written, "style apply")
        check(len(written) == n, f"style apply: {len(written)} of {n}")
        restyled = run(program, ["style", "apply", "--library", library, "--style-key", "ink", "--input-dir", out,
                                 "--output-dir", out + "-again"], 0, [mine], "style apply again")
        check(restyled["counts"]["unchanged"] == n, f"style apply again: {restyled['counts']}")
    else:
        check(not written, "style apply: a refused job wrote files")
    big = os.path.join(work, "big.qvpal")
    with open(big, "wb") as handle:
        handle.write(b" " * 4194305)
    result = run(program, ["palette", "apply", "--library", big, "--input", os.path.join(lucide, sorted(os.listdir(lucide))[0]),
                           "--output-dir", os.path.join(work, "pal")], 3, guarded, "palette over 4 MiB")
    check(codes(result) == ["cli.input.auxiliary_unavailable"], f"big palette: {codes(result)}")


def symbols_in(path):
    root = ElementTree.parse(path).getroot()
    return [e for e in root.iter() if e.tag.endswith("}symbol") or e.tag == "symbol"]


def sprites(program, lucide, sprite_files, work, guarded):
    """Reading the shipped sprites, chained edits from one icon, refusals, and
    an interrupted rename of a 16 MiB sprite."""
    for path in sprite_files:
        listed = run(program, ["sprite", "list", "--input", path], 0, guarded, "sprite list " + path)
        if not listed:
            continue
        item = listed["inputs"][0]
        check(item.get("type") == "svg-sprite", f"sprite list {path}: type {item.get('type')}")
        check(item["entryCount"] == len(item["entries"]) == len(symbols_in(path)),
              f"sprite list {path}: {item['entryCount']} entries")
        check("managementCapabilities" in item and "canManage" in item, f"sprite list {path}: no capabilities")
        first = item["entries"][0]["id"] if item["entries"] else ""
        if first:
            entry = run(program, ["sprite", "inspect", "--input", path, "--entry-id", first], 0, guarded,
                        "sprite inspect")["inputs"][0]["entry"]
            check(entry["index"] == 0 and ("projectionByteSize" in entry or "projectionReason" in entry),
                  f"sprite inspect {path}: {sorted(entry)}")
        print(f"sprite list {os.path.basename(path)}: {item['entryCount']} entries")

    chain = os.path.join(work, "chain")
    os.makedirs(chain)
    names = sorted(f for f in os.listdir(lucide) if f.endswith(".svg"))
    # The sprite engine keeps an icon whose elements carry classes that no
    # style sheet declares out of a sprite, and every lucide root carries
    # "lucide lucide-<name>": the chain starts from copies without it.
    icon, other = os.path.join(chain, "icon.svg"), os.path.join(chain, "other.svg")
    for name, copy in ((names[0], icon), (names[1], other)):
        with open(os.path.join(lucide, name), encoding="utf-8") as handle:
            text = handle.read()
        start = text.index("<svg")
        head = text[start:text.index(">", start)]
        cut = head.find('class="')
        if cut >= 0:
            head = head[:cut] + head[head.index('"', cut + 7) + 1:]
        with open(copy, "w", encoding="utf-8") as handle:
            handle.write(text[:start] + head + text[text.index(">", start):])
    steps = [
        (["sprite", "create", "--new-id", "a"], ["a"]),
        (["sprite", "add", "--svg-file", other], None),
        (["sprite", "add", "--svg-file", icon], None),
        (["sprite", "add"], None),
        (["sprite", "duplicate", "--entry-id", "a"], None),
        (["sprite", "rename", "--entry-id", "a", "--new-id", "zeta", "--name", "Z\u00e9ta"], None),
        (["sprite", "reorder", "--entry-id", "zeta", "--position", "0"], None),
        (["sprite", "remove", "--entry-id", "zeta"], None),
        (["sprite", "sort"], None),
    ]
    source = icon
    ids = []
    for number, (words, expected) in enumerate(steps):
        target = os.path.join(chain, "%d.svg" % number)
        result = run(program, words + ["--input", source, "--output", target], 0, guarded, " ".join(words[:2]))
        if not check(os.path.exists(target), f"{' '.join(words)}: nothing written"):
            return
        xmllint_all([target], " ".join(words))
        with open(target, "rb") as handle:
            head = handle.read(100)
        check(not head.startswith(b"<?xml") or b"UTF-8" in head.split(b"?>")[0], f"{words}: declaration {head!r}")
        if "--svg-file" in words:
            aux = result.get("spriteAuxiliary", {})
            check(set(aux) == {"path", "sha256", "byteSize"} and aux["sha256"] == sha256(words[-1]),
                  f"{words}: spriteAuxiliary {aux}")
        before = ids
        ids = [e["id"] for e in run(program, ["sprite", "list", "--input", target], 0, (), "list")["inputs"][0]
               ["entries"]]
        if expected is not None:
            check(ids == expected, f"{words}: ids {ids}")
        if words[1] == "add":
            check(ids[:-1] == before and len(ids) == len(before) + 1, f"{words}: ids {before} -> {ids}")
        if words[1] == "reorder":
            check(ids[0] == "zeta" and sorted(ids) == sorted(before), f"reorder: {before} -> {ids}")
        if words[1] == "remove":
            check(ids == [i for i in before if i != "zeta"], f"remove: {before} -> {ids}")
        if words[1] == "sort":
            check(sorted(ids) == sorted(before) and len(ids) >= 2, f"sort: {before} -> {ids}")
        source = target

    # The one-icon sprite offers neither a sort nor a move.
    single = run(program, ["sprite", "inspect", "--entry-id", "a", "--input", os.path.join(chain, "0.svg")], 0,
                 guarded, "one-icon sprite")["inputs"][0]
    check(single["managementCapabilities"]["sort"] == {
        "allowed": False, "reason": "At least two icons are required to sort the sprite.", "users": []},
        f"one-icon sort: {single['managementCapabilities']['sort']}")
    for move in ("move_left", "move_right"):
        check(single["entry"]["managementCapabilities"][move]["reason"] ==
              "The icon is already at this end of the sprite.", f"one-icon {move}")

    # A sprite declared ISO-8859-1 comes back declared UTF-8.
    latin = os.path.join(chain, "latin1.svg")
    with open(os.path.join(chain, "5.svg"), "rb") as handle:
        text = handle.read().decode("utf-8")
    with open(latin, "wb") as handle:
        handle.write(text.replace('encoding="UTF-8"', 'encoding="ISO-8859-1"').encode("iso-8859-1"))
    out = os.path.join(chain, "latin-out.svg")
    run(program, ["sprite", "duplicate", "--entry-id", "zeta", "--input", latin, "--output", out], 0, guarded,
        "duplicate of an ISO-8859-1 sprite")
    with open(out, "rb") as handle:
        written = handle.read()
    check(b'encoding="UTF-8"' in written.split(b"?>")[0] and "Z\u00e9ta".encode() in written,
          "ISO-8859-1 sprite: output not declared and written as UTF-8")

    fixture = os.path.join(work, "shared.svg")
    with open(fixture, "w") as handle:
        handle.write('<svg xmlns="http://www.w3.org/2000/svg" data-quorvel-sprite="1"><style>.ink { fill: red; }'
                     '</style><defs><linearGradient id="sg"><stop offset="0" stop-color="red"/></linearGradient>'
                     '</defs><symbol id="a" viewBox="0 0 24 24"><path class="ink" fill="url(#sg)" d="M0 0L9 9"/>'
                     '</symbol><symbol id="b" viewBox="0 0 24 24"><path class="ink" fill="url(#sg)" d="M1 1L9 9"/>'
                     '</symbol></svg>')
    resources = run(program, ["sprite", "resources", "--input", fixture], 0, (), "sprite resources")
    rows = resources["inputs"][0]["resources"]
    check([(r["kind"], r["id"], r["entryIds"]) for r in rows] == [("gradient", "sg", ["a", "b"]),
                                                                   ("style", "ink", ["a", "b"])],
          f"sprite resources: {rows}")
    gradient = os.path.join(work, "g.xml")
    with open(gradient, "w") as handle:
        handle.write('<linearGradient id="sg"><stop offset="1" stop-color="blue"/></linearGradient>')
    style = os.path.join(work, "ink.css")
    with open(style, "w") as handle:
        handle.write("fill: green")
    for words, resource in ((["sprite", "resource-update", "--resource-id", "sg", "--resource-file", gradient], "sg"),
                            (["sprite", "resource-update", "--resource-type", "style", "--resource-id", "ink",
                              "--resource-file", style], "ink")):
        target = os.path.join(work, "updated-%s.svg" % resource)
        result = run(program, words + ["--input", fixture, "--output", target], 0, (), "resource-update " + resource)
        xmllint_all([target], "resource-update")
        check(result.get("spriteAuxiliary", {}).get("byteSize") == os.path.getsize(words[-1]),
              "resource-update: spriteAuxiliary")

    refused = os.path.join(work, "refused.svg")
    bad = os.path.join(work, "bad.svg")
    with open(bad, "w") as handle:
        handle.write("<svg")
    referenced = os.path.join(work, "referenced.svg")
    with open(referenced, "w") as handle:
        handle.write('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                     'data-quorvel-sprite="1"><symbol id="dot" viewBox="0 0 24 24"><circle r="4"/></symbol>'
                     '<symbol id="pair" viewBox="0 0 24 24"><use xlink:href="#dot"/></symbol></svg>')
    padded = os.path.join(work, "padded.svg")
    with open(icon, "rb") as handle:
        body = handle.read()
    with open(padded, "wb") as handle:
        handle.write(body + b" " * (70000 - len(body)))
    cases = [
        (["sprite", "create", "--input", fixture], 1, "cli.sprite.standalone_required", None),
        (["sprite", "duplicate", "--entry-id", "a", "--input", icon], 1, "cli.sprite.required", None),
        (["sprite", "add", "--svg-file", bad, "--input", fixture], 1, None,
         "The imported SVG failed bounded validation."),
        (["sprite", "remove", "--entry-id", "dot", "--input", referenced], 1, None, "This icon is referenced by "),
        (["sprite", "resource-update", "--resource-id", "sg", "--resource-file", padded, "--input", fixture], 3,
         "cli.input.auxiliary_unavailable", None),
    ]
    for arguments, expected, code, message in cases:
        result = run(program, arguments + ["--output", refused], expected, guarded, " ".join(arguments[:2]))
        check(not os.path.exists(refused), f"{arguments[:2]}: wrote its output")
        if code:
            check(code in codes(result), f"{arguments[:2]}: {codes(result)}")
        if message:
            check(any(d["message"].startswith(message) for d in result.get("diagnostics", [])),
                  f"{arguments[:2]}: {[d['message'][:80] for d in result.get('diagnostics', [])]}")
    run(program, ["sprite", "add", "--svg-file", padded, "--input", fixture, "--output", refused], 0, (),
        "add of a 70,000-byte file")
    os.remove(refused)
    result = run(program, ["sprite", "export", "--all", "--input", fixture, "--output-dir",
                           os.path.join(work, "d")], 0, (), "sprite export")
    listed_outputs_match_files(result, "sprite export")

    # A sprite near the 16 MiB input limit renamed, interrupted: exit 8 and
    # nothing written. Long path data keeps it under the source check's
    # element limit, so the run is still reviewing when the signal comes.
    large = os.path.join(work, "large.svg")
    with open(large, "w") as handle:
        handle.write('<svg xmlns="http://www.w3.org/2000/svg" data-quorvel-sprite="1">\n')
        size, number = 0, 0
        while size < 15 * 1024 * 1024:
            steps = "".join(f"l{(number + k) % 7} {k % 5}" for k in range(90))
            line = f'<symbol id="i{number}" viewBox="0 0 24 24"><path d="M{number % 20} 2{steps}z"/></symbol>\n'
            handle.write(line)
            size += len(line)
            number += 1
        handle.write("</svg>\n")
    out = os.path.join(work, "renamed.svg")
    job = [program, "sprite", "rename", "--entry-id", "i5", "--new-id", "renamed", "--input", large, "--output",
           out, "--format", "json"]
    polls, code = polls_of(job)
    check(code == 0 and polls > 0, f"rename of the large sprite: exit {code}, {polls} queries")
    os.remove(out)
    child, stdout = interrupted_at(job, max(1, polls // 2))
    check(child.returncode == 8, f"interrupted rename: exit {child.returncode}")
    check(not os.path.exists(out) and not any(".sw-" in f for f in os.listdir(work)),
          "interrupted rename: something was written")
    if stdout:
        jsonschema.validate(json.loads(stdout), schema_for(program, ("sprite", "rename")))


# The parts of the run, each with its own scratch folder; CTest runs them as
# separate entries side by side, a run without --part runs them all.
PARTS = ["export", "export-large", "interruptions-early", "interruptions-late", "optimize-lucide", "optimize-adwaita", "versions", "transforms", "named-files",
         "sprites"]


def run_part(part, program, lucide, mdi, adwaita, sprite_files, work):
    guarded = [Inputs(lucide, work)]
    if part == "export":
        lucide_export(program, lucide, work, guarded)
    elif part == "export-large":
        lucide_export_large(program, lucide, work, guarded)
    elif part == "interruptions-early":
        interruptions(program, lucide, work, guarded, range(0, 5))
    elif part == "interruptions-late":
        interruptions(program, lucide, work, guarded, range(5, 10))
    elif part == "optimize-lucide":
        optimize_set(program, lucide, work, "lucide", guarded)
    elif part == "optimize-adwaita":
        if adwaita and os.path.isdir(adwaita):
            adwaita_inputs = Inputs(adwaita, work)
            optimize_set(program, adwaita, work, "adwaita", guarded + [adwaita_inputs])
        else:
            print("optimize adwaita: no Adwaita icons on this machine")
    elif part == "versions":
        versions_and_refusals(program, lucide, mdi if mdi and os.path.isdir(mdi) else "", work, guarded)
    elif part == "transforms":
        transforms(program, lucide, work, guarded)
    elif part == "named-files":
        named_files(program, lucide, work, guarded)
    elif part == "sprites":
        sprites(program, lucide, sprite_files, work, guarded + [Inputs(os.path.dirname(p), work)
                                                               for p in sprite_files])


def main():
    arguments = sys.argv[1:]
    parts = PARTS
    if arguments[:1] == ["--part"]:
        if len(arguments) < 2 or arguments[1] not in PARTS:
            print(f"usage: write_roads.py [--part {'|'.join(PARTS)}] <ShapewrightCli> ...")
            return 2
        parts = [arguments[1]]
        arguments = arguments[2:]
    program, lucide, mdi, adwaita = (arguments + ["", "", "", ""])[:4]
    global RSVG_BATCH
    RSVG_BATCH = RSVG_BATCH or os.path.join(os.path.dirname(os.path.abspath(program)), "rsvg_batch")
    if not os.access(RSVG_BATCH, os.X_OK):
        print(f"write roads: no {RSVG_BATCH} (the build makes it beside the program)")
        return 1
    sprite_files = [path for path in arguments[4:] if path]
    for tool in ("pngcheck", "icotool", "xmllint", "sha256sum", "cmp"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed")
            return 77
    if not lucide or not os.path.isdir(lucide):
        print("skipped: no lucide-static folder (run scripts/fetch-icons.sh lucide-static)")
        return 77
    for part in parts:
        with tempfile.TemporaryDirectory(prefix="sw-write-roads-") as work:
            run_part(part, program, lucide, mdi, adwaita, sprite_files, work)
    print(f"write roads: {len(FAILURES)} failures")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
