#!/usr/bin/env python3
"""ShapewrightCli sprite export on the sprites the fetched icon sets ship,
checked from outside: a dry run plans every icon and writes nothing; --all as
SVG and as PNG at 16 and 48 writes each planned file with its planned sha256
(sha256sum), every SVG parses for xmllint and every PNG passes pngcheck.

Usage: check_sprite_export_cli.py <ShapewrightCli> <sprite file>...
Exits 77 (skipped) without a sprite file or a tool.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL: " + message)
    return condition


def run(program, arguments, expected, label):
    done = subprocess.run([program] + arguments + ["--format", "json"], capture_output=True)
    lines = done.stdout.decode("utf-8").splitlines()
    if not check(len(lines) == 1, f"{label}: one stdout line, got {len(lines)}: {done.stderr[:300]!r}"):
        return {}
    result = json.loads(lines[0])
    check(done.returncode == expected, f"{label}: exit {done.returncode}, expected {expected}: "
          f"{[(d['code'], d['message'][:160]) for d in result.get('diagnostics', [])][:5]}")
    return result


def sha256sums(paths):
    sums = {}
    for start in range(0, len(paths), 500):
        done = subprocess.run(["sha256sum", "--"] + paths[start:start + 500], capture_output=True, text=True,
                              check=True)
        for line in done.stdout.splitlines():
            digest, name = line.split("  ", 1)
            sums[name] = digest
    return sums


def in_batches(tool, paths):
    for start in range(0, len(paths), 400):
        done = subprocess.run(tool + paths[start:start + 400], capture_output=True, text=True)
        if done.returncode != 0:
            return done.stdout[:400] + done.stderr[:400]
    return None


def export(program, sprite, work):
    name = os.path.basename(sprite)
    dry_folder = os.path.join(work, "dry")
    arguments = ["sprite", "export", "--all", "--input", sprite, "--output-dir", dry_folder, "--dry-run"]
    done = subprocess.run([program] + arguments + ["--format", "json"], capture_output=True)
    first = json.loads(done.stdout.decode("utf-8").splitlines()[0])
    found = codes = [d["code"] for d in first.get("diagnostics", [])]
    if done.returncode == 1 and found and all(code == "sprite.export.protected_entry" for code in codes):
        # A sprite whose icons the engine protects exports none of them: the
        # refusal names each icon, and nothing is written.
        check(not os.path.exists(dry_folder), f"{name}: a refused export wrote something")
        folder = os.path.join(work, "svg")
        run(program, ["sprite", "export", "--all", "--input", sprite, "--output-dir", folder], 1, f"{name} refused")
        check(not os.path.exists(folder), f"{name}: a refused export wrote something")
        print(f"{name}: refused, {len(codes)} protected icons, nothing written")
        return
    planned = run(program, arguments, 0, f"{name} dry run")
    outputs = planned.get("outputs", [])
    check(planned.get("status") == "planned" and outputs and all(o["status"] == "planned" for o in outputs),
          f"{name} dry run: status {planned.get('status')}")
    check(not os.path.exists(dry_folder), f"{name} dry run: wrote something")
    counts = {"dry run planned": len(outputs)}

    for label, extra, per_icon in (("svg", [], 1), ("png 16,48", ["--type", "png", "--sizes", "16,48"], 2)):
        folder = os.path.join(work, label.split()[0])
        result = run(program, ["sprite", "export", "--all", "--input", sprite, "--output-dir", folder] + extra, 0,
                     f"{name} {label}")
        outputs = result.get("outputs", [])
        check(len(outputs) == per_icon * len(planned.get("outputs", [])), f"{name} {label}: {len(outputs)} outputs")
        check(all(o["status"] == "written" for o in outputs), f"{name} {label}: not all written")
        paths = [o["path"] for o in outputs]
        sums = sha256sums(paths)
        wrong = [o["path"] for o in outputs if sums.get(o["path"]) != o["sha256"] or
                 os.path.getsize(o["path"]) != o["byteSize"]]
        check(not wrong, f"{name} {label}: {len(wrong)} files differ from the plan, e.g. {wrong[:3]}")
        check(sorted(os.listdir(folder)) == sorted(os.path.basename(p) for p in paths),
              f"{name} {label}: the folder holds other files than the planned ones")
        tool = ["xmllint", "--noout"] if label == "svg" else ["pngcheck", "-q"]
        refused = in_batches(tool, paths)
        check(refused is None, f"{name} {label}: {tool[0]} refused: {refused}")
        counts[label] = len(outputs)
        shutil.rmtree(folder)
    print(f"{name}: " + ", ".join(f"{key} {value}" for key, value in counts.items()))


def main():
    if len(sys.argv) < 2:
        print("usage: check_sprite_export_cli.py <ShapewrightCli> <sprite file>...")
        return 2
    program = sys.argv[1]
    sprites = [path for path in sys.argv[2:] if os.path.isfile(path)]
    for tool in ("sha256sum", "pngcheck", "xmllint"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed")
            return 77
    if not sprites:
        print("skipped: no shipped sprite (run scripts/fetch-icons.sh lucide-static)")
        return 77
    for sprite in sprites:
        with tempfile.TemporaryDirectory(prefix="sw-sprite-export-") as work:
            export(program, sprite, work)
    print(f"sprite export: {len(FAILURES)} failures")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
