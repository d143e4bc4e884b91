#!/usr/bin/env python3
"""Embed Styles in Icon and Remove on real icon sets, checked from outside.

    check_embed_fidelity.py <embed_round_trip> [--every N] [--limit N] [--jobs N]
                            [--set lucide-static|@mdi/svg] [--shard K/N]

Each sampled icon of the fetched sets (scripts/fetch-icons.sh lucide-static
and @mdi/svg) goes through the driver: opened and saved, embedded and saved,
opened again, its styles removed and saved. Every stage written must pass
`xmllint --noout` and render at 48 and 160 px (rsvg-convert) to exactly the
pixels the source renders to (ImageMagick's `compare -metric AE`). Refusals
of the engine are counted by code; they are not failures, a changed pixel or
an invalid file is. Without a fetched set the check is skipped (exit 77).
The default samples every twentieth icon, three at a time (SW_JOBS when
set); --every 1 runs the whole corpus. --set and --shard split the sample
between runs that go side by side (the K-th of every N sampled icons).
"""
import argparse
import collections
import concurrent.futures
import os
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", ".."))
SETS = [
    ("lucide-static", os.path.join(ROOT, ".cache/icons/lucide-static/node_modules/lucide-static/icons")),
    ("@mdi/svg", os.path.join(ROOT, ".cache/icons/@mdi/svg/node_modules/@mdi/svg/svg")),
]
STAGES = ["opened.svg", "embedded.svg", "removed.svg"]
SIZES = [48, 160]


def render(svg, png, size):
    result = subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", png, svg],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return result.returncode == 0


def differing_pixels(first, second):
    # compare prints the count of differing pixels on stderr; exit 0 equal,
    # 1 different, 2 error.
    result = subprocess.run(["compare", "-metric", "AE", first, second, "null:"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode == 2:
        return None
    try:
        return int(float(result.stderr.split()[0]))
    except (ValueError, IndexError):
        return None


def badly_formed(svgs):
    """The files of the list that xmllint refuses: one run for all of them,
    one per file only when that run refuses something."""
    if not svgs:
        return []
    done = subprocess.run(["xmllint", "--noout"] + svgs, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if done.returncode == 0:
        return []
    return [svg for svg in svgs if subprocess.run(["xmllint", "--noout", svg], stdout=subprocess.DEVNULL,
                                                  stderr=subprocess.DEVNULL).returncode != 0]


def read_bytes(path):
    with open(path, "rb") as handle:
        return handle.read()


def check_icon(driver, name, folder, icon):
    """The driver's outcome line for one icon and the failures found."""
    failures = []
    source = os.path.join(folder, icon)
    with tempfile.TemporaryDirectory() as work:
        run = subprocess.run([driver, source, work], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = run.stdout.strip()
        if run.returncode != 0 or not line:
            return None, [f"{name}/{icon}: driver failed ({run.returncode}) {run.stderr.strip()}"]
        references = {}
        for size in SIZES:
            png = os.path.join(work, f"source-{size}.png")
            if not render(source, png, size):
                return line + " (source does not render)", []
            references[size] = (png, read_bytes(png))
        stages = [stage for stage in STAGES if os.path.exists(os.path.join(work, stage))]
        for svg in badly_formed([os.path.join(work, stage) for stage in stages]):
            failures.append(f"{name}/{icon}: {os.path.basename(svg)} fails xmllint")
        # A stage whose text is byte for byte an earlier stage's, in the same
        # folder, draws what that one drew: its verdicts are that one's.
        verdicts = {}
        for stage in stages:
            svg = os.path.join(work, stage)
            text = read_bytes(svg)
            if text in verdicts:
                failures.extend(f"{name}/{icon}: {stage}{what}" for what in verdicts[text])
                continue
            found = []
            for size, (reference, expected) in references.items():
                png = os.path.join(work, f"{stage}-{size}.png")
                if not render(svg, png, size):
                    found.append(" does not render")
                    continue
                # The same PNG bytes are the same pixels; only files that
                # differ go to ImageMagick to have their pixels counted.
                if read_bytes(png) == expected:
                    continue
                count = differing_pixels(reference, png)
                if count != 0:
                    found.append(f" at {size} px differs in {'unknown' if count is None else count} pixels")
            verdicts[text] = found
            failures.extend(f"{name}/{icon}: {stage}{what}" for what in found)
    return line, failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("driver")
    parser.add_argument("--every", type=int, default=20)
    parser.add_argument("--limit", type=int, default=0)
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("SW_JOBS", "3")))
    parser.add_argument("--set", choices=[name for name, _ in SETS], help="only this icon set")
    parser.add_argument("--shard", default="0/1", help="K/N: only the K-th of every N sampled icons")
    args = parser.parse_args()
    shard, shards = (int(part) for part in args.shard.split("/"))
    if not 0 <= shard < shards:
        parser.error(f"--shard {args.shard}: K must lie in 0..N-1")

    present = [(name, folder) for name, folder in SETS
               if os.path.isdir(folder) and args.set in (None, name)]
    if not present:
        print("no fetched icon set; run scripts/fetch-icons.sh lucide-static and @mdi/svg")
        return 77
    for tool in ("rsvg-convert", "xmllint", "compare"):
        if subprocess.run(["which", tool], stdout=subprocess.DEVNULL).returncode != 0:
            print(f"{tool} is missing")
            return 77

    failures = []
    for name, folder in present:
        icons = sorted(f for f in os.listdir(folder) if f.endswith(".svg"))[:: max(1, args.every)]
        if args.limit:
            icons = icons[: args.limit]
        icons = icons[shard::shards]
        outcomes = collections.Counter()
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for outcome, found in pool.map(lambda icon: check_icon(args.driver, name, folder, icon), icons):
                if outcome:
                    outcomes[outcome] += 1
                failures.extend(found)
        summary = ", ".join(f"{text}: {count}" for text, count in sorted(outcomes.items()))
        print(f"{name}: {len(icons)} icons; {summary}")
    for failure in failures:
        print(failure)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
