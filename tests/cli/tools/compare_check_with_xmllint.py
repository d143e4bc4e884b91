#!/usr/bin/env python3
"""Compares `ShapewrightCli check` with `xmllint --noout` on folders of SVG
files and on a corpus of damaged copies made from the first folder.

Usage: compare_check_with_xmllint.py <ShapewrightCli> [<folder> ...]
Without folders it compares the fetched lucide set and the Adwaita scalable
icons, where present; it exits 77 (skipped) without xmllint or a folder.

Every file xmllint refuses must get an XML, entity or encoding error from
check, and no file xmllint accepts may get one. Other refusals (numbers,
path data, safety gate, budgets) are counted apart. Exits 1 on a mismatch.
"""
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

SOURCE_CODES = {"svg.source.xml", "svg.source.entity", "svg.source.encoding"}
# The exit status that tells the test runner the comparison could not run.
SKIPPED = 77
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
# Compared when no folder is named: the fetched lucide set and the desktop's
# own scalable icons, where they are present.
DEFAULT_FOLDERS = [os.path.join(ROOT, ".cache/icons/lucide-static/node_modules/lucide-static/icons"),
                   "/usr/share/icons/Adwaita/scalable"]


def mutations(data, rng):
    """Damaged copies of one icon, each named by what was done to it."""
    cut = rng.randrange(1, max(2, len(data) - 1))
    yield "truncated", data[:cut]
    close = data.rfind(b"</")
    if close > 0:
        yield "unclosed", data[:close] + data[close:].replace(b"</svg>", b"")
    quote = data.find(b'="')
    if quote > 0:
        yield "quoting", data[:quote + 1] + data[quote + 2:]
    gt = data.find(b">", data.find(b"<svg"))
    if gt > 0:
        yield "ampersand", data[:gt + 1] + b"a & b" + data[gt + 1:]
        yield "utf8", data[:gt + 1] + b"\xc3\x28" + data[gt + 1:]
    yield "second-root", data + b"<svg/>"


def xmllint_accepts_one(path):
    return subprocess.run(["xmllint", "--noout", "--nonet", path], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def xmllint_verdicts(paths):
    """xmllint's verdict on each path, asking it about many files at once:
    its error lines start with the file's name. A batch whose exit status
    and error lines disagree is asked again file by file."""
    verdicts = {}
    for start in range(0, len(paths), 200):
        batch = paths[start:start + 200]
        completed = subprocess.run(["xmllint", "--noout", "--nonet", *batch], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE)
        lines = completed.stderr.decode("utf-8", "replace").splitlines()
        refused = {path for path in batch
                   if any(line.startswith(path + ":") and "error" in line for line in lines)}
        if (completed.returncode == 0) != (not refused):
            refused = {path for path in batch if not xmllint_accepts_one(path)}
        for path in batch:
            verdicts[path] = path not in refused
    return verdicts


def check_folder(program, folder):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    out = subprocess.run([program, "check", "--input-dir", folder, "--recursive", "--format", "json"],
                         stdout=subprocess.PIPE, env=env).stdout
    result = json.loads(out)
    found = {}
    for diagnostic in result["diagnostics"]:
        found.setdefault(diagnostic.get("path", ""), set()).add(diagnostic["code"])
    return result, found


def compare(program, folder, label):
    result, found = check_folder(program, folder)
    if result["exitCode"] not in (0, 1):
        print(f"{label}: check did not review the folder: {result['diagnostics'][:1]}")
        return 1
    total = agree = other = 0
    mismatches = []
    verdicts = xmllint_verdicts([item["path"] for item in result["inputs"]])
    for item in result["inputs"]:
        path = item["path"]
        codes = found.get(path, set())
        total += 1
        lint = verdicts[path]
        source = bool(codes & SOURCE_CODES)
        if lint == (not source):
            agree += 1
        else:
            mismatches.append((path, sorted(codes)))
        if not source and not item["valid"]:
            other += 1
    print(f"{label}: {total} files, {agree} agree with xmllint, {len(mismatches)} differ, "
          f"{other} refused for other reasons")
    for path, codes in mismatches[:20]:
        print(f"  differs: {path} {codes}")
    return 1 if mismatches else 0


def main():
    program, folders = sys.argv[1], sys.argv[2:]
    if shutil.which("xmllint") is None:
        print("skipped: xmllint is not installed (scripts/setup.sh installs libxml2-utils)")
        return SKIPPED
    if not folders:
        folders = [folder for folder in DEFAULT_FOLDERS if os.path.isdir(folder)]
    if not folders:
        print("skipped: no icon folder (run scripts/fetch-icons.sh lucide-static)")
        return SKIPPED
    failures = 0
    for folder in folders:
        failures += compare(program, folder, folder)
    rng = random.Random(45)
    with tempfile.TemporaryDirectory() as corpus:
        # The first 300 icons of the first folder, its subfolders included
        # (the desktop's icons live one level down).
        paths = sorted(os.path.join(where, n) for where, _, files in os.walk(folders[0])
                       for n in files if n.endswith(".svg"))[:300]
        for index, path in enumerate(paths):
            with open(path, "rb") as f:
                data = f.read()
            stem = f"{index:03d}-{os.path.basename(path)[:-4]}"
            for kind, damaged in mutations(data, rng):
                with open(os.path.join(corpus, f"{stem}-{kind}.svg"), "wb") as f:
                    f.write(damaged)
        failures += compare(program, corpus, "mutated corpus")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
