#!/usr/bin/env python3
"""Checks the built ShapewrightCli from outside with an independent JSON Schema
validator (python3-jsonschema):

- every published arguments schema, and the result schema, is a valid JSON
  Schema 2020-12 document;
- for a table of argument sets per operation, the validator's verdict on the
  argument object equals the parser's verdict on the same command line, and
  both equal the verdict the table expects;
- the parser's UTF-8 check agrees with Python's strict decoder, verdict and
  first bad offset alike, on a table and on random byte strings;
- every JSON result printed meanwhile validates against the result schema.

Usage: check_cli_schemas.py path/to/ShapewrightCli
"""
import json
import os
import random
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from jsonschema import Draft202012Validator

PROGRAM = sys.argv[1]
ENVIRONMENT = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
# Program runs at a time.
WORKERS = 4
failures = []
checks = 0
results = []


def run(arguments):
    completed = subprocess.run([PROGRAM.encode()] + arguments, capture_output=True, env=ENVIRONMENT, check=False)
    if b"json" in arguments:
        lines = completed.stdout.split(b"\n")
        if len(lines) != 2 or lines[1] != b"":
            failures.append(f"{arguments!r}: expected one JSON line, got {completed.stdout!r}")
        else:
            results.append(json.loads(lines[0]))
    return completed


def check(condition, message):
    global checks
    checks += 1
    if not condition:
        failures.append(message)


def command_line(words, arguments):
    """The command line that says what the argument object says."""
    line = [w.encode() for w in words.split(" ")]
    for name, value in arguments.items():
        option = ("--" + name).encode()
        if value is True:
            line.append(option)
        elif isinstance(value, list) and name in ("input", "id"):
            for item in value:
                line += [option, str(item).encode()]
        elif isinstance(value, list):
            line += [option, ",".join(str(item) for item in value).encode()]
        else:
            line += [option, str(value).encode()]
    return line


# Argument sets per operation and the verdict both must reach. Every case is a
# rule that the schema states; limits that only the parser can check (bytes
# per ID, for example) are left to the parser's own tests.
V, X = True, False
A = {"input": ["a.svg"]}
O = {"output": "o.svg"}
D = {"output-dir": "d"}
CASES = {
    "inspect": [(A, V), ({"input": ["a.svg", "b.svg"]}, V), ({"input-dir": "d", "recursive": True}, V),
                ({**A, "input-dir": "d"}, X), ({**A, "recursive": True}, X), ({}, X),
                ({"files-from": "l.json"}, V), ({**A, "output": "o"}, X)],
    "check": [({"input-dir": "d", "fail-on": "warning"}, V), ({**A, "fail-on": "info"}, X)],
    "export": [({**A, "output": "a.ico", "type": "ico", "sizes": [16, 512]}, X),
               ({**A, "output": "a.ico", "type": "ico", "sizes": [16, 256]}, V),
               ({**A, **D, "type": "png", "sizes": [24, 2048]}, V), ({**A, **D, "type": "png"}, X),
               ({**A, **D, "type": "png", "sizes": [0]}, X), ({**A, **D, "type": "svg", "sizes": [16]}, X),
               ({**A, **D, "type": "png", "sizes": [16], "current-color": "#ff8000"}, V),
               ({**A, **D, "type": "png", "sizes": [16], "current-color": "#ff800"}, X),
               ({**A, "type": "png", "sizes": [16]}, X)],
    "optimize": [({**A, **O}, V), ({**A, **O, "decimal-places": 2}, X),
                 ({**A, **O, "decimal-places": 2, "round-coordinates": True}, V),
                 ({**A, **O, "decimal-places": 6, "round-coordinates": True}, X), ({**A, **O, **D}, X)],
    "style list": [({"library": "l.qvstyle"}, V), ({}, X), ({"library": "l", "style-key": "k"}, X)],
    "style inspect": [({"library": "l", "style-key": "primary"}, V), ({"library": "l", "style-key": "a.b"}, X),
                      ({"library": "l", "style-key": "x" * 97}, X), ({"library": "l"}, X)],
    "style apply": [({"library": "l", "style-key": "k", **A, **O, "id": ["a", "b"], "mode": "stroke"}, V),
                    ({"library": "l", "style-key": "k", **A, **O, "id": ["a", "a"]}, X),
                    ({"library": "l", "style-key": "k", **A, **O, "mode": "Fill"}, X)],
    "transform center": [({**A, **D}, V), ({**A}, X)],
    "transform fit": [({**A, **O, "margin": 0.5}, V), ({**A, **O, "margin": -1}, X)],
    "transform rotate": [({**A, **O, "angle": -22.5}, V), ({**A, **O}, X)],
    "transform flip": [({**A, **O, "axis": "vertical"}, V), ({**A, **O, "axis": "diagonal"}, X), ({**A, **O}, X)],
    "color replace": [({**A, **O, "from": "#ff0000", "to": "currentColor"}, V), ({**A, **O, "from": "#ff0000"}, X),
                      ({**A, **O, "from": "#ff0000", "to": "CurrentColor"}, X),
                      ({**A, **O, "from": "#f00", "to": "#000000", "target": "fill"}, X),
                      ({**A, **O, "from": "#ff0000", "to": "#000000", "target": "none"}, X)],
    "color current-color": [({**A, **O}, V), ({**A, **O, "from": "#FF0000"}, V),
                            ({**A, **O, "from": "currentColor"}, X)],
    "stroke": [({**A, **O}, X), ({**A, **O, "width": 2}, V), ({**A, **O, "width": 2000}, X),
               ({**A, **O, "cap": "round"}, V), ({**A, **O, "join": "flat"}, X),
               ({**A, **O, "color": "currentColor", "id": ["x"]}, V)],
    "outline-strokes": [({**A, **D}, V), ({**A, **O, **D}, X)],
    "resize": [({**A, **O, "width": 32, "height": 32}, V), ({**A, **O, "width": 7, "height": 32}, X),
               ({**A, **O, "width": 32}, X), ({**A, **O, "width": 1025, "height": 8}, X)],
    "make-versions": [({**A, **O, "versions": ["dark", "hot"]}, X), ({**A, **O, "versions": ["dark"]}, V),
                      ({**A, **D, "versions": ["hot", "disabled", "dark"]}, V),
                      ({**A, **D, "versions": ["hot", "hot"]}, X), ({**A, **D}, X),
                      ({"input": ["a.svg", "b.svg"], **O, "versions": ["dark"]}, X)],
    "palette apply": [({**A, **D, "library": "p.qvpal"}, V), ({**A, **D}, X)],
    "auto-gradient": [({**A, **O, "current-color": "#FF8000"}, X),
                      ({**A, **O, "current-color": "#FF8000", "convert-current-color": True}, V),
                      ({**A, **O, "angle": 360}, X), ({**A, **O, "force": 20, "type": "radial", "target": "both"}, V),
                      ({**A, **O, "force": 51}, X)],
    "sprite list": [(A, V), ({"input": ["a.svg", "b.svg"]}, X), ({}, X), ({**A, **O}, X)],
    "sprite inspect": [({**A, "entry-id": "home"}, V), (A, X)],
    "sprite resources": [(A, V)],
    "sprite create": [({**A, **O, "new-id": "home"}, V), ({**A, **O, "name": ""}, X)],
    "sprite add": [({**A, **O, "svg-file": "h.svg", "new-id": "home"}, V), ({**A}, X)],
    "sprite duplicate": [({**A, **O, "entry-id": "home", "new-id": "copy"}, V), ({**A, **O}, X)],
    "sprite rename": [({**A, **O, "entry-id": "home", "name": "House"}, V), ({**A, **O, "entry-id": "home"}, X),
                      ({**A, **O, "name": "House"}, X)],
    "sprite remove": [({**A, **O, "entry-id": "home"}, V)],
    "sprite reorder": [({**A, **O, "entry-id": "home", "position": 2}, V), ({**A, **O, "entry-id": "home"}, X),
                       ({**A, **O, "entry-id": "home", "position": 4096}, X)],
    "sprite export": [({"input": ["a.svg"], "all": True, "output-dir": "d"}, V),
                      ({"input": ["a.svg"], "all": True, "output-dir": "d", "entry-id": "e"}, X),
                      ({**A, **O, "entry-id": "home"}, V), ({**A, **O, "all": True}, X), ({**A, **D}, X),
                      ({**A, **D, "all": True, "type": "png"}, X),
                      ({**A, **D, "all": True, "type": "png", "sizes": [16, 32]}, V),
                      ({**A, **D, "all": True, "sizes": [16]}, X),
                      ({**A, **D, "all": True, "current-color": "#000000"}, X),
                      ({**A, **O, "entry-id": "e", "type": "png", "sizes": [16, 32]}, X),
                      ({**A, **O, "entry-id": "e", "type": "png", "sizes": [16]}, V)],
    "sprite resource-update": [({**A, **O, "resource-id": "ocean", "resource-file": "o.xml"}, V),
                               ({**A, **O, "resource-id": "ocean"}, X),
                               ({**A, **O, "resource-id": "b", "resource-file": "b.css", "resource-type": "css"}, X)],
    "sprite sort": [({**A, **O}, V), ({**A, **O, "entry-id": "e"}, X)],
}


def main():
    listed = run([b"command", b"list", b"--format", b"json"])
    catalog = json.loads(listed.stdout)["catalog"]
    commands = {d["command"]: d for d in catalog["commands"]}
    check(len(commands) == 31, f"{len(commands)} operations listed")
    result_schema = catalog["commands"][0]["resultSchema"]
    Draft202012Validator.check_schema(result_schema)
    for d in catalog["commands"]:
        try:
            Draft202012Validator.check_schema(d["argumentsSchema"])
            checks_ok = True
        except Exception as error:  # noqa: BLE001 - report every schema, not the first
            checks_ok = False
            failures.append(f"{d['id']}: arguments schema is not valid 2020-12: {error}")
        check(checks_ok, d["id"])
        check("help" not in d["argumentsSchema"]["properties"], f"{d['id']}: schema has a help property")
    check(set(CASES) == set(commands), f"cases do not cover every operation: {set(commands) ^ set(CASES)}")

    # The program runs are independent: a few at a time, the checks in order.
    jobs = [(words, {**arguments, "format": "json"}, expected) for words, cases in CASES.items()
            for arguments, expected in cases]
    with ThreadPoolExecutor(max_workers=WORKERS) as pool:
        runs = list(pool.map(lambda job: run(command_line(job[0], job[1])), jobs))
    for (words, arguments, expected), completed in zip(jobs, runs):
        validator = Draft202012Validator(commands[words]["argumentsSchema"])
        schema_verdict = validator.is_valid(arguments)
        envelope = json.loads(completed.stdout)
        codes = [d["code"] for d in envelope["diagnostics"]]
        if completed.returncode == 10 and codes == ["cli.operation_unavailable"]:
            parser_verdict = True
        elif completed.returncode == 3 and len(codes) == 1 and codes[0].startswith("cli.input."):
            # Parsed, then the input stage looked for the named files.
            parser_verdict = True
        elif completed.returncode == 2:
            parser_verdict = False
        else:
            failures.append(f"{words} {arguments}: unexpected result {completed.returncode} {codes}")
            continue
        check(schema_verdict == parser_verdict == expected,
              f"{words} {arguments}: schema {schema_verdict}, parser {parser_verdict} ({codes}), expected {expected}")

    # UTF-8: the first bad offset the program names against Python's decoder.
    pattern = re.compile(r"zero-based byte offset (\d+)\.")

    def program_verdict(data):
        envelope = json.loads(run([data, b"--format", b"json"]).stdout)
        diagnostic = envelope["diagnostics"][0]
        if diagnostic["code"] != "cli.argument_encoding":
            return None
        return int(pattern.search(diagnostic["message"]).group(1))

    def python_verdict(data):
        try:
            data.decode("utf-8", errors="strict")
            return None
        except UnicodeDecodeError as error:
            return error.start

    table = [b"abc", b"\xc3\xa9", b"\xf0\x9f\x98\x80", b"\xc0\x80", b"\xe0\x80\x80", b"\xed\xa0\x80",
             b"\xf4\x90\x80\x80", b"\x80", b"\xff", b"ab\xe2\x82", b"ab\xe2\x28\xa1", b"\xef\xbf\xbf", b"\xf4\x8f\xbf\xbf"]
    generator = random.Random(44)
    interesting = [0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0,
                   0xF4, 0xF5, 0xFF]
    for _ in range(200):
        length = generator.randint(1, 8)
        table.append(bytes(generator.choice(interesting) if generator.random() < 0.8 else generator.randint(1, 255)
                           for _ in range(length)))
    with ThreadPoolExecutor(max_workers=WORKERS) as pool:
        verdicts = list(pool.map(program_verdict, table))
    for data, program in zip(table, verdicts):
        # Once per string: the message must not run the program again.
        python = python_verdict(data)
        check(program == python, f"UTF-8 {data!r}: program {program}, Python {python}")

    result_validator = Draft202012Validator(result_schema)
    for envelope in results:
        check(result_validator.is_valid(envelope), f"result does not match its schema: {envelope}")

    for failure in failures:
        print("FAIL:", failure)
    print(f"{checks - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
