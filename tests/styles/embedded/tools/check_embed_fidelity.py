#!/usr/bin/env python3
"""Embed Styles in Icon and Remove on real icon sets, checked from outside.

    check_embed_fidelity.py <embed_round_trip> [--every N] [--limit N] [--jobs N]
                            [--set lucide-static|@mdi/svg] [--shard K/N] [--list FILE]

Each sampled icon of the fetched sets (scripts/fetch-icons.sh lucide-static
and @mdi/svg) goes through the driver: opened and saved, embedded and saved,
saved again, its styles removed and saved. The driver itself draws each
stage with the tree's renderer beside the opened icon at 48, 160 and 256 px
("changed" is a failure). Every stage written must pass
`xmllint --noout` and render at 48 and 160 px to exactly the pixels the
source renders to (with --list: also at 256 px, and the later stages to the
pixels of the opened stage, so that what the styles do is told apart from
what opening does) (librsvg drawing as rsvg-convert does, all pictures in one
process: graphics/tools/rsvg_batch; the pixels counted as ImageMagick's `compare
-metric AE` counts them). Refusals
of the engine are counted by code; they are not failures, a changed pixel or
an invalid file is. Without a fetched set the check is skipped (exit 77).
The default samples every twentieth icon, three at a time (SW_JOBS when
set); --every 1 runs the whole corpus. --set and --shard split the sample
between runs that go side by side (the K-th of every N sampled icons).
--list names the icons instead, one "<set> <file>" a line: rich_icons.txt
holds flags with clip paths, markers, use, gradients, text and transforms
(scripts/fetch-icons.sh flag-icons and svg-country-flags).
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
    ("flag-icons", os.path.join(ROOT, ".cache/icons/flag-icons/node_modules/flag-icons/flags/4x3")),
    ("svg-country-flags", os.path.join(ROOT, ".cache/icons/svg-country-flags/node_modules/svg-country-flags/svg")),
]
STAGES = ["opened.svg", "embedded.svg", "reopened.svg", "removed.svg"]
SIZES = [48, 160]


def rsvg_batch(program, jobs, workers):
    """(size, first, second) picture comparisons through graphics/tools/rsvg_batch,
    which draws with librsvg exactly as rsvg-convert does, all in one
    process; one answer per job, split into words."""
    if not jobs:
        return []
    lines = "".join(f"diff\t{size}\t{first}\t{second}\n" for size, first, second in jobs)
    done = subprocess.run([program, "--jobs", str(workers)], input=lines.encode(), capture_output=True, check=True)
    answers = [line.split(" ") for line in done.stdout.decode().splitlines()]
    assert len(answers) == len(jobs), (len(answers), len(jobs), done.stderr[:300])
    return answers


def badly_formed(svgs):
    """The files of the list that xmllint refuses: one run for a few hundred
    of them, one per file only when that run refuses something."""
    refused = []
    for start in range(0, len(svgs), 400):
        part = svgs[start:start + 400]
        done = subprocess.run(["xmllint", "--noout"] + part, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if done.returncode != 0:
            refused += [svg for svg in part if subprocess.run(["xmllint", "--noout", svg], stdout=subprocess.DEVNULL,
                                                              stderr=subprocess.DEVNULL).returncode != 0]
    return refused


def read_bytes(path):
    with open(path, "rb") as handle:
        return handle.read()


def drive(driver, name, source, work):
    """The driver's outcome line for one icon, or a failure."""
    os.makedirs(work)
    run = subprocess.run([driver, source, work], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    line = run.stdout.strip()
    if run.returncode != 0 or not line:
        return None, f"{name}/{os.path.basename(source)}: driver failed ({run.returncode}) {run.stderr.strip()}"
    return line, None


def check_icons(driver, rsvg, name, folder, icons, jobs, base, sizes, against_opened):
    """Each icon's outcome line and the failures found. Every stage written
    must pass xmllint and draw, at every size, the pixels the source draws,
    counted as ImageMagick 6's `compare -metric AE` counts them between the
    two PNG files (a colour channel times alpha that differs; alpha alone is
    not compared)."""
    sources = [os.path.join(folder, icon) for icon in icons]
    works = [os.path.join(base, str(n)) for n in range(len(icons))]
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        driven = list(pool.map(lambda n: drive(driver, name, sources[n], works[n]), range(len(icons))))
    failures = [failure for _, failure in driven if failure]
    failures += [f"{name}/{icons[n]}: the tree's renderer: {line}" for n, (line, _) in enumerate(driven)
                 if line and line.startswith("changed")]
    # Definitions, text, use and images are kept beside a sheet: none is a
    # reason to refuse an icon.
    failures += [f"{name}/{icons[n]}: {line}" for n, (line, _) in enumerate(driven)
                 if line and line.endswith(" svg.styles.unsupported_content")]
    # Per icon: the stages written, and for each the earlier stage with the
    # same text (in the same folder it draws what that one drew: its
    # verdicts are that one's).
    stages, same_as = {}, {}
    for n, (line, _) in enumerate(driven):
        if line is None:
            continue
        stages[n] = [stage for stage in STAGES if os.path.exists(os.path.join(works[n], stage))]
        texts = {}
        for stage in stages[n]:
            text = read_bytes(os.path.join(works[n], stage))
            same_as[(n, stage)] = texts.setdefault(text, stage)
    # The source drawn at each size (an icon whose source librsvg cannot
    # draw is only counted), then each distinct stage against it.
    probes = [(n, size) for n in stages for size in sizes]
    jobs_list = [(size, sources[n], sources[n]) for n, size in probes]
    compared = [(n, stage, size) for n in stages for stage in stages[n] if same_as[(n, stage)] == stage
                for size in sizes]
    # Against the opened icon, the stages show what the styles did, apart
    # from what opening did.
    if against_opened:
        compared = [item for item in compared if item[1] != "opened.svg"]
    reference = [os.path.join(works[n], "opened.svg") if against_opened else sources[n] for n in range(len(icons))]
    jobs_list += [(size, os.path.join(works[n], stage), reference[n]) for n, stage, size in compared]
    answers = rsvg_batch(rsvg, jobs_list, jobs)
    unrendered = {n for (n, _), answer in zip(probes, answers) if answer[0] == "error"}
    found = collections.defaultdict(list)
    for (n, stage, size), answer in zip(compared, answers[len(probes):]):
        if answer[0] == "error":
            found[(n, stage)].append(" does not render")
        elif answer[8] != "0" or answer[1:3] != answer[3:5]:
            found[(n, stage)].append(f" at {size} px differs in {answer[8]} pixels")
    refused = set(badly_formed([os.path.join(works[n], stage) for n in stages if n not in unrendered
                                for stage in stages[n]]))
    outcomes = []
    for n, (line, _) in enumerate(driven):
        if line is None:
            continue
        if n in unrendered:
            outcomes.append(line + " (source does not render)")
            continue
        outcomes.append(line)
        for stage in stages[n]:
            if os.path.join(works[n], stage) in refused:
                failures.append(f"{name}/{icons[n]}: {stage} fails xmllint")
        for stage in stages[n]:
            failures.extend(f"{name}/{icons[n]}: {stage}{what}" for what in found[(n, same_as[(n, stage)])])
    return outcomes, failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("driver")
    parser.add_argument("--every", type=int, default=20)
    parser.add_argument("--limit", type=int, default=0)
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("SW_JOBS", "3")))
    parser.add_argument("--set", choices=[name for name, _ in SETS], help="only this icon set")
    parser.add_argument("--shard", default="0/1", help="K/N: only the K-th of every N sampled icons")
    parser.add_argument("--list", help="only the icons this file names, one '<set> <file>' a line")
    args = parser.parse_args()
    shard, shards = (int(part) for part in args.shard.split("/"))
    if not 0 <= shard < shards:
        parser.error(f"--shard {args.shard}: K must lie in 0..N-1")

    listed = {}
    if args.list:
        with open(args.list, encoding="utf-8") as handle:
            for line in handle:
                if line.strip() and not line.startswith("#"):
                    set_name, icon = line.split()
                    listed.setdefault(set_name, []).append(icon)
    wanted = [(name, folder) for name, folder in SETS
              if args.set in (None, name) and (not args.list or name in listed)]
    present = [(name, folder) for name, folder in wanted if os.path.isdir(folder)]
    if args.list and len(present) != len(wanted):
        missing = " and ".join(name for name, folder in wanted if (name, folder) not in present)
        print(f"no fetched {missing}; run scripts/fetch-icons.sh for each")
        return 77
    if not present:
        print("no fetched icon set; run scripts/fetch-icons.sh lucide-static and @mdi/svg")
        return 77
    if subprocess.run(["which", "xmllint"], stdout=subprocess.DEVNULL).returncode != 0:
        print("xmllint is missing")
        return 77
    # Beside the driver, unless the test names it.
    rsvg = os.environ.get("SW_RSVG_BATCH") or os.path.join(os.path.dirname(os.path.abspath(args.driver)),
                                                           "rsvg_batch")
    if not os.access(rsvg, os.X_OK):
        print(f"no {rsvg} (the build makes it beside the driver)")
        return 1

    failures = []
    for name, folder in present:
        if args.list:
            icons = listed[name]
            absent = [icon for icon in icons if not os.path.isfile(os.path.join(folder, icon))]
            failures.extend(f"{name}/{icon}: listed but not in the fetched set" for icon in absent)
            icons = [icon for icon in icons if icon not in absent]
        else:
            icons = sorted(f for f in os.listdir(folder) if f.endswith(".svg"))[:: max(1, args.every)]
        if args.limit:
            icons = icons[: args.limit]
        icons = icons[shard::shards]
        with tempfile.TemporaryDirectory() as base:
            lines, found = check_icons(args.driver, rsvg, name, folder, icons, max(1, args.jobs), base,
                                       SIZES + [256] if args.list else SIZES, bool(args.list))
        outcomes = collections.Counter(lines)
        failures.extend(found)
        summary = ", ".join(f"{text}: {count}" for text, count in sorted(outcomes.items()))
        print(f"{name}: {len(icons)} icons; {summary}")
    for failure in failures:
        print(failure)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
