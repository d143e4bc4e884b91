#!/usr/bin/env python3
"""Runs the built ShapewrightCli's check and inspect from outside and holds
what they print against what the program itself publishes:

- every JSON result validates against the result schema that
  `command describe <command>` gives, with an independent validator
  (python3-jsonschema);
- two runs over one folder print byte-identical results, inputs in the
  depth-first order that sorts each folder's names by bytes, each with the
  SHA-256 that hashlib computes over the file;
- an interrupt (SIGINT) during a run over a large folder (which must end
  within half a second of it), and during the check and the inspection of a
  16 MiB file at several points of the run (inside the source check and the
  safety gate, each point a count of the program's own cancellation
  queries), ends it with exit code 8, status "cancelled" and one
  cancellation diagnostic, in one complete result, leaving no file behind
  and the input byte for byte as it was.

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


# How long an interrupted run may go on after the signal.
STOP_WITHIN = 0.5


def interrupted_run(label, arguments, validators, cwd, at_poll=0):
    """Starts a run and interrupts it, and gives its result. Without
    `at_poll` the signal comes from here once the program's handler is in
    place, and the run must end within STOP_WITHIN seconds of it; with it the
    program sends itself the signal when it asks whether it was interrupted
    for the `at_poll`th time, a point of the run that does not move with the
    machine's pace."""
    before = sorted(os.walk(cwd))
    environment = dict(ENVIRONMENT)
    if at_poll:
        environment["SW_CLI_INTERRUPT_AT_POLL"] = str(at_poll)
    process = subprocess.Popen([PROGRAM] + arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env=environment, cwd=cwd)
    if at_poll:
        out, err = process.communicate(timeout=600)
    else:
        if not check(wait_for_interrupt_handler(process), f"{label}: the program never caught SIGINT"):
            process.kill()
            process.communicate()
            return None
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


def review_polls(arguments, cwd):
    """How often one uninterrupted run asks whether it was interrupted; 0
    when it fails."""
    with tempfile.TemporaryDirectory() as scratch:
        count = os.path.join(scratch, "polls")
        environment = dict(ENVIRONMENT, SW_CLI_POLL_COUNT=count)
        done = subprocess.run([PROGRAM] + arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              env=environment, cwd=cwd, timeout=600)
        if done.returncode != 0 or not os.path.exists(count):
            return 0
        with open(count) as f:
            return int(f.read())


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
        # shares of the cancellation queries an uninterrupted run asks, from
        # inside the source check to the gate, up to the last one.
        big = os.path.join(work, "big", "big.svg")
        element = '<path d="M1 1' + " l0.5 0.25" * 17 + '"/>'
        count = (16 * 1024 * 1024 - len(OPEN) - 6) // len(element)
        write(big, OPEN + element * count + "</svg>")
        with open(big, "rb") as f:
            big_digest = hashlib.sha256(f.read()).hexdigest()
        for command in ("check", "inspect"):
            arguments = [command, "--input", big, "--format", "json"]
            polls = review_polls(arguments, quiet)
            if not check(polls > 0, f"{command} of 16 MiB: the uninterrupted run failed"):
                continue
            check(review_polls(arguments, quiet) == polls, f"{command} of 16 MiB: the queries differ between runs")
            # The last query comes after the review, where the run as a
            # whole is cancelled.
            points = sorted({max(1, int(polls * share)) for share in (0.2, 0.4, 0.55, 0.7, 0.9)})
            for at in points + [polls]:
                label = f"SIGINT during a 16 MiB {command} at query {at} of {polls}"
                envelope = interrupted_run(label, arguments, validators, quiet, at_poll=at)
                expected = "cli.cancelled" if at == polls else "svg.source.cancelled"
                if envelope and check([d["code"] for d in envelope["diagnostics"]] == [expected],
                                      f"{label}: {envelope['diagnostics']}") and expected != "cli.cancelled":
                    check(envelope["diagnostics"][0].get("path") == big, f"{label}: no input path")
                with open(big, "rb") as f:
                    check(hashlib.sha256(f.read()).hexdigest() == big_digest, f"{label}: the input changed")

    for failure in failures:
        print("FAIL:", failure)
    print("all results match" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
