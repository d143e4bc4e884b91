#!/usr/bin/env python3
"""Each What's New page names the commands of the English page as its own
catalogue names them, with the key names the language's menus show.

Usage: check_whats_new.py TREE. The English page's command references are
the table below (each is checked to stand in the English page, so the table
follows the page); a page gives each in its catalogue's words, the
accelerator and the trailing ellipsis left out, or in one of the
grammatical forms listed for its language. Exit 0 when every page does.
"""
import html
import importlib.util
import os
import re
import sys

TREE = sys.argv[1]
_spec = importlib.util.spec_from_file_location("check_catalogues", os.path.join(TREE, "scripts", "check-catalogues.py"))
catalogues = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(catalogues)

# The commands and places the English page names, by their catalogue text.
COMMANDS = ["Analyze/Clean Up Icon", "Repair SVG Source", "Preferences", "Help", "Suggest Features, Report Bugs..."]
KEYS = ["Shift+Alt+A", "F2", "F1"]
# Where a sentence takes a command's name in another case than the menu's
# (a place: "in the Preferences").
GRAMMATICAL = {
    ("cz", "Preferences"): ["Předvolbách"], ("sk", "Preferences"): ["Predvoľbách"],
    ("hr", "Preferences"): ["Postavkama"], ("sr", "Preferences"): ["Подешавањима"],
    ("sl", "Preferences"): ["Nastavitvah"], ("pl", "Preferences"): ["Preferencjach"],
    ("ru", "Preferences"): ["параметрах"], ("uk", "Preferences"): ["параметрах"],
    ("et", "Preferences"): ["eelistustes"], ("lt", "Preferences"): ["nuostatose"],
    ("lv", "Preferences"): ["iestatījumos"],
}
# The modifier keys as the language's menus name them, where that differs
# from the English key cap.
MODIFIERS = {"de": {"Shift": "Umschalt"}}


def shown(text):
    text = re.sub(r"\(&\w\)", "", text).replace("&", "")
    return re.sub(r"(\.\.\.|…)$", "", text).strip()


def main():
    failures = []
    pages = os.path.join(TREE, "ReleaseNotes")
    english = html.unescape(open(os.path.join(pages, "whatsnew_en.html"), encoding="utf-8").read())
    for name in COMMANDS:
        if shown(name) not in english:
            failures.append("en: the table names %r, which the English page no longer does" % name)
    for key in KEYS:
        if key not in english:
            failures.append("en: the table names the key %r, which the English page no longer does" % key)
    checked = 0
    for page in sorted(os.listdir(pages)):
        match = re.fullmatch(r"whatsnew_(.+)\.html", page)
        if not match or match.group(1) == "en":
            continue
        language = match.group(1)
        po = os.path.join(TREE, "src", "app", "languages", "po", language + ".po")
        if not os.path.exists(po):
            failures.append("%s: a page without a catalogue" % language)
            continue
        checked += 1
        catalogue = {e.msgid: e.msgstr.get(0, "") for e in catalogues.read_catalogue(po)
                     if e.context is None and not e.obsolete}
        text = html.unescape(re.sub(r"<[^>]+>", "", open(os.path.join(pages, page), encoding="utf-8").read()))
        for name in COMMANDS:
            own = shown(catalogue.get(name, ""))
            forms = [own] + GRAMMATICAL.get((language, name), [])
            if not any(form and form in text for form in forms):
                failures.append("%s: the page does not name %r as its catalogue does (%r)" % (language, name, own))
        for key in KEYS:
            written = "+".join(MODIFIERS.get(language, {}).get(part, part) for part in key.split("+"))
            if written not in text:
                failures.append("%s: the page does not write the key %r as its menus do (%r)" % (language, key, written))
    for failure in failures:
        print("FAIL:", failure)
    print("%d pages: %d failures" % (checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
