#!/usr/bin/env python3
"""Compares `ShapewrightCli check` with `xmllint --noout` on folders of SVG
files and on a corpus of damaged copies made from the first folder.

Usage: compare_check_with_xmllint.py <ShapewrightCli> <folder> [<folder> ...]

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


def xmllint_accepts(path):
    return subprocess.run(["xmllint", "--noout", "--nonet", path], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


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
    for item in result["inputs"]:
        path = item["path"]
        codes = found.get(path, set())
        total += 1
        lint = xmllint_accepts(path)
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
    failures = 0
    for folder in folders:
        failures += compare(program, folder, folder)
    rng = random.Random(45)
    with tempfile.TemporaryDirectory() as corpus:
        names = sorted(n for n in os.listdir(folders[0]) if n.endswith(".svg"))[:300]
        for name in names:
            with open(os.path.join(folders[0], name), "rb") as f:
                data = f.read()
            for kind, damaged in mutations(data, rng):
                with open(os.path.join(corpus, f"{name[:-4]}-{kind}.svg"), "wb") as f:
                    f.write(damaged)
        failures += compare(program, corpus, "mutated corpus")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
