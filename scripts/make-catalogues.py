#!/usr/bin/env python3
"""Extracts the editor's texts into one template and compiles the shipped
catalogues into the language folders the editor reads.

    make-catalogues.py --source <tree> --out <build>/locale --pot <file>

<out>/<folder>/Shapewright.mo comes from src/app/languages/po/<folder>.po;
<out>/<folder>/wxstd.mo is the toolkit's own catalogue as Debian installs it,
copied where Debian has the language. The template holds every text the
sources mark; the checking script compares each catalogue with it.
"""
import argparse
import os
import shutil
import subprocess
import sys

# The folders not part of the editor: they have catalogues of their own or
# show no window.
EXCLUDED = ("src/installer/", "src/cli/", "src/mcp-companion/", "src/shell-thumbnails/")

# Every way a text is marked: the toolkit's macros and the few helpers
# that translate what they are given.
KEYWORDS = ("_", "wxTRANSLATE", "wxPLURAL:1,2", "wxGETTEXT_IN_CONTEXT:1c,2", "wxTRANSLATE_IN_CONTEXT:1c,2",
            "wxGETTEXT_IN_CONTEXT_PLURAL:1c,2,3", "DialogTr", "ExplorerMenuText", "PluralCount:1,2", "SW_TEXT")

# The toolkit's catalogues are installed under these names where the
# folder's name is not Debian's.
TOOLKIT_NAMES = {"cz": "cs", "zh": "zh_CN"}
TOOLKIT_FOLDER = "/usr/share/locale"


def sources(tree):
    found = []
    for root, dirs, files in os.walk(os.path.join(tree, "src")):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            relative = os.path.relpath(os.path.join(root, name), tree).replace(os.sep, "/")
            if not relative.startswith(EXCLUDED):
                found.append(relative)
    return found


def extract(tree, pot):
    os.makedirs(os.path.dirname(pot), exist_ok=True)
    listing = pot + ".files"
    with open(listing, "w", encoding="utf-8") as f:
        f.write("\n".join(sources(tree)) + "\n")
    command = ["xgettext", "--from-code=UTF-8", "--language=C++", "--add-location=file", "--sort-output",
               "--package-name=Shapewright", "--msgid-bugs-address=-", "-D", tree, "-f", listing, "-o", pot]
    command += ["--keyword=" + k for k in KEYWORDS]
    subprocess.run(command, check=True)
    os.remove(listing)


def toolkit_catalogue(folder):
    name = TOOLKIT_NAMES.get(folder, folder)
    for file in ("wxstd-3.2.mo", "wxstd.mo"):
        path = os.path.join(TOOLKIT_FOLDER, name, "LC_MESSAGES", file)
        if os.path.isfile(path):
            return path
    return None


def compile_catalogues(tree, out):
    po_folder = os.path.join(tree, "src", "app", "languages", "po")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    for name in sorted(os.listdir(po_folder)) if os.path.isdir(po_folder) else []:
        if not name.endswith(".po"):
            continue
        folder = name[:-3]
        target = os.path.join(out, folder)
        os.makedirs(target)
        subprocess.run(["msgfmt", "--check", "-o", os.path.join(target, "Shapewright.mo"),
                        os.path.join(po_folder, name)], check=True)
        toolkit = toolkit_catalogue(folder)
        if toolkit:
            shutil.copyfile(toolkit, os.path.join(target, "wxstd.mo"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--pot", required=True)
    args = parser.parse_args()
    extract(args.source, args.pot)
    compile_catalogues(args.source, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
