#!/usr/bin/env python3
"""The catalogue check against small catalogues: a complete one passes, and
each kind of fault it must catch is reported for the entry that has it."""
import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(sys.argv[1], "scripts", "check-catalogues.py")

HEADER = 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n"Plural-Forms: nplurals=2; plural=(n != 1);\\n"\n\n'

# (file, msgid, good translation)
TEMPLATE = [
    ("dialog.cpp", "&Open", "Ö&ffnen"),
    ("dialog.cpp", "&Close", "&Schließen"),
    ("dialog.cpp", "Saved %s in %d ms.\\nDone.", "%s in %d ms gespeichert.\\nFertig."),
    ("menu.cpp", "Save &As...\\tShift+Ctrl+S", "Speichern &unter...\\tShift+Ctrl+S"),
    ("menu.cpp", "Width: {width}", "Breite: {width}"),
    ("menu.cpp", "OK", "OK"),
]

# (msgid, bad translation or None for a missing entry, fuzzy, what the check says)
FAULTS = [
    ("&Open", None, False, "is missing"),
    ("&Open", "", False, "is untranslated"),
    ("&Open", "Ö&ffnen", True, "is fuzzy"),
    ("&Open", "&Open", False, "is left in English"),
    ("&Open", "Öffnen", False, "changes the accelerator"),
    ("&Open", "Ö&ff&nen", False, "changes the accelerator"),
    ("&Close", "&Fenster schließen", False, "share the accelerator"),
    ("Saved %s in %d ms.\\nDone.", "%d in %s ms gespeichert.\\nFertig.", False, "changes the placeholders"),
    ("Saved %s in %d ms.\\nDone.", "%s in %d ms gespeichert. Fertig.", False, "changes the line breaks"),
    ("Save &As...\\tShift+Ctrl+S", "Speichern &unter...\\tUmschalt+Strg+S", False, "changes the key after the tab"),
    ("Width: {width}", "Breite: {breite}", False, "changes the placeholders"),
]


def write(path, entries, fuzzy=()):
    with open(path, "w", encoding="utf-8") as f:
        f.write(HEADER)
        for source, msgid, msgstr in entries:
            f.write("#: %s\n" % source)
            if msgid in fuzzy:
                f.write("#, fuzzy\n")
            f.write('msgid "%s"\nmsgstr "%s"\n\n' % (msgid, msgstr))


def run(pot, po):
    done = subprocess.run([sys.executable, CHECKER, "--pot", pot, po], capture_output=True, text=True)
    return done.returncode, done.stdout


failures = []
with tempfile.TemporaryDirectory() as scratch:
    pot = os.path.join(scratch, "template.pot")
    write(pot, [(s, m, "") for s, m, _ in TEMPLATE])
    good = os.path.join(scratch, "de.po")
    write(good, TEMPLATE)
    code, out = run(pot, good)
    if code != 0:
        failures.append("a complete catalogue fails:\n" + out)
    for msgid, bad, fuzzy, said in FAULTS:
        entries = [(s, m, t) for s, m, t in TEMPLATE if m != msgid or bad is not None]
        entries = [(s, m, bad if m == msgid else t) for s, m, t in entries]
        write(good, entries, fuzzy=(msgid,) if fuzzy else ())
        code, out = run(pot, good)
        if code == 0 or said not in out:
            failures.append("%r as %r: expected %r, got:\n%s" % (msgid, bad, said, out))
    # An entry the template no longer has.
    write(good, TEMPLATE + [("gone.cpp", "Old text", "Alter Text")])
    code, out = run(pot, good)
    if code == 0 or "no longer in the template" not in out:
        failures.append("a stale entry passes:\n" + out)

for failure in failures:
    print("FAIL:", failure)
print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
