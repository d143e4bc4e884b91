#!/usr/bin/env python3
"""The installer's catalogues against its sources: every text the windows
mark for translation has an English and a French entry, none is fuzzy or
left empty, and each translation keeps the placeholders ({AppName}), line
breaks and the single accelerator of its original, which the windows
depend on."""
import glob
import os
import re
import subprocess
import sys
import tempfile

SOURCE = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def entries(path):
    text = open(path, encoding="utf-8").read()
    found = {}
    for block in text.split("\n\n"):
        m = re.search(r'^(#, fuzzy\n)?msgid ((?:"(?:[^"\\]|\\.)*"\s*)+)msgstr ((?:"(?:[^"\\]|\\.)*"\s*)+)', block,
                      re.M | re.S)
        if not m:
            continue
        join = lambda s: "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', s))
        msgid, msgstr = join(m.group(2)), join(m.group(3))
        if msgid:
            found[msgid] = (msgstr, bool(m.group(1)))
    return found


with tempfile.TemporaryDirectory() as scratch:
    pot = os.path.join(scratch, "Install.pot")
    # The windows' own texts and the engine's messages they show.
    sources = sorted(glob.glob(os.path.join(SOURCE, "src/installer/ui/*.cpp")) +
                     glob.glob(os.path.join(SOURCE, "src/installer/engine/*.cpp")) +
                     glob.glob(os.path.join(SOURCE, "src/installer/engine/*.h")))
    subprocess.run(["xgettext", "--from-code=UTF-8", "--language=C++", "--keyword=_", "--keyword=wxTRANSLATE",
                    "--keyword=SW_INSTALLER_TEXT", "--no-location", "-o", pot] + sources, check=True)
    wanted = entries(pot)
    check(len(wanted) > 50, "xgettext found %d texts in the installer's windows" % len(wanted))
    for language in ("en", "fr"):
        po = os.path.join(SOURCE, "src/installer/locale/%s.po" % language)
        done = subprocess.run(["msgfmt", "--check", "-o", os.devnull, po], capture_output=True, text=True)
        check(done.returncode == 0, "%s.po does not compile: %s" % (language, done.stderr.strip()))
        have = entries(po)
        for msgid in wanted:
            if msgid not in have:
                check(False, "%s.po lacks %r" % (language, msgid))
                continue
            msgstr, fuzzy = have[msgid]
            check(msgstr and not fuzzy, "%s.po leaves %r untranslated or fuzzy" % (language, msgid))
            check(sorted(re.findall(r"\{\w+\}", msgid)) == sorted(re.findall(r"\{\w+\}", msgstr)),
                  "%s.po changes the placeholders of %r" % (language, msgid))
            check(msgid.count("\\n") == msgstr.count("\\n"), "%s.po changes the line breaks of %r" % (language, msgid))
            check(("&" in msgid.replace("&&", "")) == (msgstr.replace("&&", "").count("&") == 1),
                  "%s.po changes the accelerator of %r" % (language, msgid))
        if language == "en":
            for msgid, (msgstr, _) in have.items():
                check(msgstr == msgid, "en.po changes the English text %r" % msgid)
        for msgid in have:
            check(msgid in wanted, "%s.po keeps %r, which no window uses any more" % (language, msgid))

print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
sys.exit(1 if failures else 0)
