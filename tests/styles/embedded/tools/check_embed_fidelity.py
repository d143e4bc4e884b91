#!/usr/bin/env python3
"""Embed Styles in Icon and Remove on real icon sets, checked from outside.

    check_embed_fidelity.py <embed_round_trip> [--every N] [--limit N] [--jobs N]

Each sampled icon of the fetched sets (scripts/fetch-icons.sh lucide-static
and @mdi/svg) goes through the driver: opened and saved, embedded and saved,
opened again, its styles removed and saved. Every stage written must pass
`xmllint --noout` and render at 48 and 160 px (rsvg-convert) to exactly the
pixels the source renders to (ImageMagick's `compare -metric AE`). Refusals
of the engine are counted by code; they are not failures, a changed pixel or
an invalid file is. Without a fetched set the check is skipped (exit 77).
The default samples every twentieth icon, three at a time (SW_JOBS when
set); --every 1 runs the whole corpus.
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


def well_formed(svg):
    return subprocess.run(["xmllint", "--noout", svg], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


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
            references[size] = png
        for stage in STAGES:
            svg = os.path.join(work, stage)
            if not os.path.exists(svg):
                continue
            if not well_formed(svg):
                failures.append(f"{name}/{icon}: {stage} fails xmllint")
            for size, reference in references.items():
                png = os.path.join(work, f"{stage}-{size}.png")
                if not render(svg, png, size):
                    failures.append(f"{name}/{icon}: {stage} does not render")
                    continue
                count = differing_pixels(reference, png)
                if count != 0:
                    failures.append(f"{name}/{icon}: {stage} at {size} px differs in "
                                    f"{'unknown' if count is None else count} pixels")
    return line, failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("driver")
    parser.add_argument("--every", type=int, default=20)
    parser.add_argument("--limit", type=int, default=0)
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("SW_JOBS", "3")))
    args = parser.parse_args()

    present = [(name, folder) for name, folder in SETS if os.path.isdir(folder)]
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
