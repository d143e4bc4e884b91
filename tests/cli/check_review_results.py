#!/usr/bin/env python3
"""Runs the built ShapewrightCli's check and inspect from outside and holds
what they print against what the program itself publishes:

- every JSON result validates against the result schema that
  `command describe <command>` gives, with an independent validator
  (python3-jsonschema);
- two runs over one folder print byte-identical results, inputs in the
  depth-first order that sorts each folder's names by bytes, each with the
  SHA-256 that hashlib computes over the file;
- an interrupt (SIGINT) during a run over a large folder, and during the
  check and the inspection of a 16 MiB file at several points of the run
  (inside the source check and the safety gate), ends it within half a second with exit code 8, status
  "cancelled" and one cancellation diagnostic, in one complete result,
  leaving no file behind and the input byte for byte as it was.

Usage: check_review_results.py path/to/ShapewrightCli [icon folder ...]
Without folders, the lucide set that scripts/fetch-icons.sh fetches is used
when it is there.
"""
import hashlib
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

from jsonschema import Draft202012Validator

PROGRAM = os.path.abspath(sys.argv[1])
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ENVIRONMENT = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
OPEN = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        'width="24" height="24" viewBox="0 0 24 24">')
CANCELLATION_CODES = {"cli.cancelled", "svg.source.cancelled"}
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(arguments, cwd=None):
    return subprocess.run([PROGRAM] + arguments, capture_output=True, env=ENVIRONMENT, cwd=cwd, check=False)


def result_schema(command):
    described = json.loads(run(["command", "describe", command, "--format", "json"]).stdout)
    schema = described["descriptor"]["resultSchema"]
    Draft202012Validator.check_schema(schema)
    return Draft202012Validator(schema)


def one_result(label, completed, validator):
    """The one JSON line a run printed, checked against the schema; None
    when it printed anything else."""
    lines = completed.stdout.split(b"\n")
    if not check(len(lines) == 2 and lines[1] == b"", f"{label}: expected one JSON line, got {completed.stdout[:300]!r}"):
        return None
    envelope = json.loads(lines[0])
    errors = sorted(validator.iter_errors(envelope), key=lambda e: list(e.path))
    check(not errors, f"{label}: result does not match the described schema: {[e.message for e in errors[:3]]}")
    check(envelope.get("exitCode") == completed.returncode,
          f"{label}: exitCode {envelope.get('exitCode')} but the process exited {completed.returncode}")
    return envelope


def walk_order(folder):
    """Depth-first, each folder's names sorted by bytes on their own."""
    found = []

    def visit(directory, relative):
        for name in sorted(os.listdir(os.fsencode(directory))):
            path = os.path.join(os.fsencode(directory), name)
            rel = os.path.join(relative, name) if relative else name
            if os.path.isdir(path):
                visit(path, rel)
            elif name.lower().endswith(b".svg"):
                found.append((os.fsdecode(rel), path))

    visit(folder, b"")
    return found


def review_folder(label, folder, validators):
    """check and inspect over `folder`, twice each; the order, digests and
    schema of what they print. Gives the check result."""
    expected = walk_order(folder)
    digests = {}
    for relative, path in expected:
        with open(path, "rb") as f:
            digests[relative] = hashlib.sha256(f.read()).hexdigest()
    results = {}
    for command in ("check", "inspect"):
        arguments = [command, "--input-dir", folder, "--recursive", "--format", "json"]
        first, second = run(arguments), run(arguments)
        check(first.stdout == second.stdout, f"{label} {command}: two runs printed different results")
        envelope = one_result(f"{label} {command}", first, validators[command])
        if envelope is None:
            continue
        names = [item["relativePath"] for item in envelope["inputs"]]
        check(names == [relative for relative, _ in expected],
              f"{label} {command}: input order {names[:5]}... differs from the walk {[r for r, _ in expected][:5]}...")
        for item in envelope["inputs"]:
            check(item["sha256"] == digests.get(item["relativePath"]),
                  f"{label} {command}: {item['relativePath']} sha256 {item['sha256']} differs from hashlib")
        results[command] = envelope
    return results.get("check")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def make_fixtures(folder):
    """One file for each road through the review."""
    write(os.path.join(folder, "plain.svg"), OPEN + '<path fill="#ff8000" d="M1 1h2v2z"/></svg>')
    write(os.path.join(folder, "warned.svg"), OPEN + '<path d="M1 1h2" frob="2"/></svg>')
    write(os.path.join(folder, "broken.svg"), OPEN + '<path d="M1 1h2"></svg>')
    write(os.path.join(folder, "gated.svg"), OPEN + '<image href="x.png" width="1" height="1"/></svg>')
    write(os.path.join(folder, "masked.svg"),
          OPEN + '<mask id="m"><rect width="4" height="4"/></mask><path d="M1 1h2" mask="url(#m)"/></svg>')
    write(os.path.join(folder, "sprite.svg"),
          OPEN + '<symbol id="home" viewBox="0 0 24 24"><title>Home</title><path d="M1 1h2"/></symbol></svg>')
    write(os.path.join(folder, "many.svg"), OPEN + "".join(f"<frob{i}/>" for i in range(120)) + "</svg>")
    wide = '<?xml version="1.0" encoding="UTF-16"?>' + OPEN + '<path d="M1 1h2"/></svg>'
    write(os.path.join(folder, "wide.svg"), b"\xff\xfe" + wide.encode("utf-16-le"))
    write(os.path.join(folder, "a", "x.svg"), OPEN + '<circle cx="1" cy="1" r="1"/></svg>')
    write(os.path.join(folder, "a-b.svg"), OPEN + '<rect width="1" height="1"/></svg>')
    write(os.path.join(folder, "Upper.SVG"), OPEN + '<rect width="2" height="2"/></svg>')
    write(os.path.join(folder, "notes.txt"), "not an icon")


def wait_for_interrupt_handler(process):
    """Waits until the process catches SIGINT, so that the signal reaches the
    program's handler and not the default action."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and process.poll() is None:
        try:
            with open(f"/proc/{process.pid}/status") as f:
                for line in f:
                    if line.startswith("SigCgt:") and int(line.split()[1], 16) & (1 << (signal.SIGINT - 1)):
                        return True
        except FileNotFoundError:
            return False
        time.sleep(0.0005)
    return False


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def bytes_read(pid):
    with open(f"/proc/{pid}/io") as f:
        for line in f:
            if line.startswith("rchar:"):
                return int(line.split()[1])
    return 0


# How long an interrupted run may go on after the signal.
STOP_WITHIN = 0.5


def interrupted_run(label, arguments, validators, cwd, after_cpu=0.0, after_read=0):
    """Starts a run, interrupts it once its handler is in place (and, when
    asked, once it has read `after_read` bytes and then spent `after_cpu`
    more seconds working), and gives its result. Counting the work from the
    end of the read keeps a slow read on a busy machine from moving the
    interrupt into an earlier stage. The run must end within STOP_WITHIN
    seconds of the signal."""
    before = sorted(os.walk(cwd))
    process = subprocess.Popen([PROGRAM] + arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env=ENVIRONMENT, cwd=cwd)
    if not check(wait_for_interrupt_handler(process), f"{label}: the program never caught SIGINT"):
        process.kill()
        process.communicate()
        return None
    start = 0.0
    try:
        while after_read and process.poll() is None and bytes_read(process.pid) < after_read:
            time.sleep(0.002)
        start = cpu_seconds(process.pid) if after_read else 0.0
        while after_cpu and process.poll() is None and cpu_seconds(process.pid) < start + after_cpu:
            time.sleep(0.005)
    except FileNotFoundError:
        pass
    ended_early = process.poll() is not None
    check(not ended_early, f"{label}: the run ended before the interrupt (exit {process.returncode})")
    signalled = time.monotonic()
    process.send_signal(signal.SIGINT)
    out, err = process.communicate(timeout=600)
    stopped = time.monotonic() - signalled
    check(ended_early or stopped <= STOP_WITHIN, f"{label}: the run went on {stopped:.2f} s after the interrupt")
    completed = subprocess.CompletedProcess(process.args, process.returncode, out, err)
    check(process.returncode == 8, f"{label}: exit code {process.returncode}, expected 8 ({out[:400]!r})")
    envelope = one_result(label, completed, validators[arguments[0]])
    check(sorted(os.walk(cwd)) == before, f"{label}: the interrupted run left files behind")
    if envelope is None:
        return None
    codes = [d["code"] for d in envelope["diagnostics"]]
    check(envelope["status"] == "cancelled", f"{label}: status {envelope['status']}")
    check(len(codes) == 1 and codes[0] in CANCELLATION_CODES, f"{label}: diagnostics {codes}")
    return envelope


def review_cpu_seconds(arguments, size, cwd):
    """The CPU time one uninterrupted run spends after it has read `size`
    bytes, measured as the interrupted runs measure it; 0 when it fails."""
    process = subprocess.Popen([PROGRAM] + arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               env=ENVIRONMENT, cwd=cwd)
    start = None
    last = 0.0
    try:
        while process.poll() is None:
            try:
                if start is None and bytes_read(process.pid) >= size:
                    start = cpu_seconds(process.pid)
                last = cpu_seconds(process.pid)
            except (FileNotFoundError, ProcessLookupError, IndexError):
                break
            time.sleep(0.002)
    finally:
        process.wait()
    if process.returncode != 0 or start is None:
        return 0.0
    return max(last - start, 0.0)


def main():
    validators = {command: result_schema(command) for command in ("check", "inspect")}
    folders = sys.argv[2:]
    if not folders:
        lucide = os.path.join(ROOT, ".cache/icons/lucide-static/node_modules/lucide-static/icons")
        if os.path.isdir(lucide):
            folders = [lucide]
        else:
            print("no real icons: run scripts/fetch-icons.sh lucide-static to check them too")

    with tempfile.TemporaryDirectory() as work:
        fixtures = os.path.join(work, "fixtures")
        make_fixtures(fixtures)
        envelope = review_folder("fixtures", fixtures, validators)
        if envelope:
            by_name = {item["relativePath"]: item for item in envelope["inputs"]}
            check({n for n, item in by_name.items() if not item["valid"]} ==
                  {"broken.svg", "gated.svg", "masked.svg"}, f"fixtures: invalid inputs {by_name}")
            check(envelope.get("diagnosticsTruncated") is True, "fixtures: 120 findings did not truncate")
        strict = run(["check", "--input", os.path.join(fixtures, "warned.svg"), "--fail-on", "warning",
                      "--format", "json"])
        strict_envelope = one_result("fail-on warning", strict, validators["check"])
        check(strict.returncode == 1 and strict_envelope and strict_envelope["status"] == "failed",
              f"fail-on warning: exit {strict.returncode}")

        for folder in folders:
            review_folder(folder, folder, validators)

        # A large folder: interrupted while the inputs are found and read,
        # or at the latest while they are reviewed.
        large = os.path.join(work, "large")
        icon = OPEN + '<path d="M1 1h2v2h-2z" fill="#000"/>' * 40 + "</svg>"
        for i in range(4000):
            write(os.path.join(large, f"{i % 40:02d}", f"icon-{i:04d}.svg"), icon)
        quiet = os.path.join(work, "cwd")
        os.makedirs(quiet)
        envelope = interrupted_run("SIGINT over a large folder",
                                   ["check", "--input-dir", large, "--recursive", "--format", "json"],
                                   validators, quiet)
        if envelope and envelope["inputs"]:
            check(envelope["counts"]["reviewed"] < envelope["counts"]["requested"],
                  "SIGINT over a large folder: every input was reviewed")
        check(sum(len(files) for _, _, files in os.walk(large)) == 4000,
              "SIGINT over a large folder: the folder changed")

        # One 16 MiB file, interrupted at points spread over the review: at
        # shares of the CPU time an uninterrupted run spends after reading
        # the file, from inside the source check to the gate. The last share
        # leaves room for a busy machine, on which one run's time varies;
        # every later point of a review is covered in-process by the review
        # tests.
        big = os.path.join(work, "big", "big.svg")
        element = '<path d="M1 1' + " l0.5 0.25" * 17 + '"/>'
        count = (16 * 1024 * 1024 - len(OPEN) - 6) // len(element)
        write(big, OPEN + element * count + "</svg>")
        with open(big, "rb") as f:
            big_digest = hashlib.sha256(f.read()).hexdigest()
        for command in ("check", "inspect"):
            arguments = [command, "--input", big, "--format", "json"]
            # The same work costs more CPU time while other programs share
            # the cores; the least of three runs keeps the later shares
            # inside the review however busy the first run's moment was.
            whole = min(review_cpu_seconds(arguments, os.path.getsize(big), quiet) for _ in range(3))
            if not check(whole > 0, f"{command} of 16 MiB: the uninterrupted run failed"):
                continue
            for share in (0.2, 0.4, 0.55, 0.7):
                label = f"SIGINT during a 16 MiB {command} at {share:.0%} of its {whole:.2f} s"
                envelope = interrupted_run(label, arguments, validators, quiet, after_cpu=whole * share,
                                           after_read=os.path.getsize(big))
                if envelope and check([d["code"] for d in envelope["diagnostics"]] == ["svg.source.cancelled"],
                                      f"{label}: {envelope['diagnostics']}"):
                    check(envelope["diagnostics"][0].get("path") == big, f"{label}: no input path")
                with open(big, "rb") as f:
                    check(hashlib.sha256(f.read()).hexdigest() == big_digest, f"{label}: the input changed")

    for failure in failures:
        print("FAIL:", failure)
    print("all results match" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
