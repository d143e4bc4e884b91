#!/usr/bin/env python3
"""Refuses a focus mark or focus state that asks the toolkit's focus record.

The toolkit's HasFocus() and FindFocus() keep naming the window that showed
a pop-up menu for as long as the menu's call runs, a dialog opened from the
menu included; its combo control's ShouldDrawFocus() asks the same record.
A ring, a highlight or an accessible FOCUSED state drawn from them shows a
second focus beside the dialog's. Those ask HoldsKeyboardFocus (the
desktop's record) instead. Under src/ this refuses:
  - a focus flag or state (a bool, or a member or state field, whose name
    ends in "focused" or "Focused") given a value that calls HasFocus() or
    FindFocus();
  - an `if` whose condition calls HasFocus() or FindFocus() and whose
    statement draws a focus mark or sets a focus state, or is a return
    before the rest of its block does so;
  - ShouldDrawFocus().
Other uses (where the keys go next, whether to move them) are the toolkit's
business and stay.

Usage: check-focus-record.py [FILE...]   (all of src/ without files)
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RECORD = re.compile(r"\b(HasFocus|FindFocus)\(\)")
# A flag declared as a bool, or a member or state set.
FLAG = re.compile(r"\bbool\s+\w*[fF]ocused\s*=(?!=)|(\.|->)\w*[fF]ocused\s*(=(?!=)|\|=|&=)")
# What drawing a focus mark or setting a focus state looks like.
MARK = re.compile(r"DrawFocus\w*|FOCUSED|\w*[fF]ocused\b|wxPENSTYLE_DOT")


def strip_comment(line):
    return line.split("//", 1)[0]


def controlled(lines, at):
    """The `if` starting on line `at`: its condition, and (the statement it
    controls, a braced block or one statement; the rest of the block that
    holds it)."""
    text, depth, i, started = "", 0, at, False
    # The condition, up to its closing parenthesis.
    while i < len(lines):
        line = strip_comment(lines[i])
        for j, char in enumerate(line):
            if char == "(":
                depth += 1
                started = True
            elif char == ")":
                depth -= 1
                if started and depth == 0:
                    rest = line[j + 1:]
                    return text + line[:j + 1], statement(lines, i, rest)
        text += line + "\n"
        i += 1
    return text, ("", "")


def statement(lines, at, rest):
    """The statement that starts with `rest` on line `at`, and what follows
    it to the end of the block that holds it."""
    body, depth, i = "", 0, at
    while i < len(lines):
        line = rest if i == at else strip_comment(lines[i])
        for j, char in enumerate(line):
            body += char
            if char == "{":
                depth += 1
            elif char == "}":
                depth -= 1
                if depth == 0:
                    return body, block_rest(lines, i, line[j + 1:])
            elif char == ";" and depth == 0:
                return body, block_rest(lines, i, line[j + 1:])
        body += "\n"
        i += 1
    return body, ""


def block_rest(lines, at, rest):
    text, depth, i = "", 0, at
    while i < len(lines):
        line = rest if i == at else strip_comment(lines[i])
        for char in line:
            if char == "{":
                depth += 1
            elif char == "}":
                depth -= 1
                if depth < 0:
                    return text
            text += char
        text += "\n"
        i += 1
    return text


def faults(path, text):
    lines = text.splitlines()
    found = []
    for number, raw in enumerate(lines):
        line = strip_comment(raw)
        if "ShouldDrawFocus()" in line:
            found.append((number + 1, "ShouldDrawFocus() asks the toolkit's focus record"))
        if RECORD.search(line) and FLAG.search(line):
            found.append((number + 1, "a focus flag or state from the toolkit's focus record"))
        if re.search(r"\bif\s*\(", line):
            condition, (body, after) = controlled(lines, number)
            if not RECORD.search(condition):
                continue
            if MARK.search(body):
                found.append((number + 1, "a focus mark or state drawn under the toolkit's focus record"))
            elif re.fullmatch(r"\s*return\b[^;]*;\s*", body) and MARK.search(after):
                found.append((number + 1, "a focus mark or state drawn after a return on the toolkit's focus record"))
    return ["%s:%d: %s; ask HoldsKeyboardFocus" % (os.path.relpath(path, ROOT), n, what) for n, what in found]


def sources(paths):
    if paths:
        yield from paths
        return
    for folder, _, names in os.walk(os.path.join(ROOT, "src")):
        for name in sorted(names):
            if name.endswith((".cpp", ".h")):
                yield os.path.join(folder, name)


def main():
    errors = []
    for path in sources(sys.argv[1:]):
        with open(path, encoding="utf-8", errors="replace") as f:
            errors.extend(faults(path, f.read()))
    for error in errors:
        print(error)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
