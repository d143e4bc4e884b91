#!/usr/bin/env python3
"""Extracts the editor's texts into one template and compiles the shipped
catalogues into the language folders the editor reads.

    make-catalogues.py --source <tree> --out <build>/locale --pot <file>

<out>/<folder>/Shapewright.mo comes from src/app/languages/po/<folder>.po;
<out>/<folder>/wxstd.mo is the toolkit's own catalogue as Debian installs it,
copied where Debian has the language. The template holds every text the
sources mark; the checking script compares each catalogue with it.

A text looked up at run time that the template lacks would show in English
in every language, so the extraction fails when a source hands a literal to
a lookup (the toolkit's wxGetTranslation or a helper of the tree that passes
its text on to it) other than through a marked form, and lists each one.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

# The folders not part of the editor: they have catalogues of their own or
# show no window.
EXCLUDED = ("src/installer/", "src/cli/", "src/mcp-companion/", "src/shell-thumbnails/")

# Every way a text is marked: the toolkit's macros and the few helpers
# that translate what they are given.
KEYWORDS = ("_", "wxTRANSLATE", "wxPLURAL:1,2", "wxGETTEXT_IN_CONTEXT:1c,2", "wxTRANSLATE_IN_CONTEXT:1c,2",
            "wxGETTEXT_IN_CONTEXT_PLURAL:1c,2,3", "DialogTr", "ExplorerMenuText", "PluralCount:1,2", "SW_TEXT",
            "CleanupTrPlural:1,2", "CleanupCountText:1,2", "DialogCount:1,2", "SetDiagnosticPlural:2,3")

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
               "--package-name=Shapewright", "--msgid-bugs-address=-", "--add-comments=Translators:", "-D", tree, "-f", listing, "-o", pot]
    command += ["--keyword=" + k for k in KEYWORDS]
    subprocess.run(command, check=True)
    os.remove(listing)


# Calls that translate what they are given at run time.
LOOKUPS = ("wxGetTranslation",)
# Calls that hand their literal on unchanged: a literal inside them is still
# the one looked up.
TRANSPARENT = ("wxS", "wxT", "wxString", "wxString::FromUTF8", "wxString::FromAscii", "wxASCII_STR", "std::string",
               "wxString::FromUTF8Unchecked")
MARKERS = tuple(k.split(":")[0] for k in KEYWORDS)

TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|R"(?P<delim>[^(\s]*)\((?:.|\n)*?\)(?P=delim)"|"(?:[^"\\\n]|\\.)*"|'
                   r"'(?:[^'\\\n]|\\.)*'|(?:\w+::)*\w+|[()\[\]{},;?:]|\S", re.S)
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "b": "\b", "f": "\f", "v": "\v", "\\": "\\", '"': '"',
           "'": "'", "?": "?"}


def literal_text(token):
    """The text of a C++ string literal as the compiler (and xgettext) reads it."""
    body = token[1:-1]
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        n = body[i + 1]
        if n == "x":
            digits = re.match(r"[0-9A-Fa-f]+", body[i + 2:]).group(0)
            out.append(int(digits, 16) & 0xFF)
            i += 2 + len(digits)
        elif n in "01234567":
            digits = re.match(r"[0-7]{1,3}", body[i + 1:]).group(0)
            out.append(int(digits, 8) & 0xFF)
            i += 1 + len(digits)
        else:
            out += ESCAPES.get(n, n).encode("utf-8")
            i += 2
    return out.decode("utf-8", errors="replace")


def first_arguments(body, name):
    """The text of the first argument of each call of `name` in `body` (the
    text a lookup translates)."""
    found = []
    for match in re.finditer(r"\b%s\s*\(" % name, body):
        depth, at = 1, match.end()
        while at < len(body) and depth:
            c = body[at]
            if c in "([{":
                depth += 1
            elif c in ")]}":
                depth -= 1
            elif c == "," and depth == 1:
                break
            at += 1
        found.append(body[match.end():at])
    return found


def lookup_helpers(sources_text):
    """The tree's functions that look up a text they are given, with the
    places of the parameters they look up: a literal given there is looked
    up as surely as one given to the toolkit. A parameter counts when the
    body hands it, or a local made from it, to wxGetTranslation."""
    helpers = {}
    signature = re.compile(r"\b(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?\{")
    text_parameter = re.compile(r"(?:const\s+)?(?:char\s*\*|wxString\s*&|std::string\s*&)\s*(?:const\s+)?(\w+)(?:\s*=.*)?$")
    for text in sources_text:
        for match in signature.finditer(text):
            parameters = [part.strip() for part in match.group(2).split(",")] if match.group(2).strip() else []
            named = [text_parameter.match(part) for part in parameters]
            if not any(named) or match.group(1) in ("if", "while", "for", "switch", "catch"):
                continue
            depth, at = 1, match.end()
            while depth and at < len(text):
                depth += {"{": 1, "}": -1}.get(text[at], 0)
                at += 1
            body = text[match.end():at]
            arguments = " ".join(first_arguments(body, "wxGetTranslation"))
            if not arguments:
                continue
            places = set()
            for place, name in enumerate(named):
                if not name:
                    continue
                made = {name.group(1)}
                # One step through a local: "const wxString base = ...(label...)".
                for local in re.finditer(r"\b(\w+)\s*(?:=|\()[^;=]*\b%s\b" % re.escape(name.group(1)), body):
                    made.add(local.group(1))
                if any(re.search(r"\b%s\b" % re.escape(m), arguments) for m in made):
                    places.add(place)
            if places:
                helpers.setdefault(match.group(1), set()).update(places)
    for marker in MARKERS:
        helpers.pop(marker, None)
    return helpers


def looked_up_literals(text, lookups):
    """(line, literal) for each literal handed to a lookup other than through
    a marked form; adjacent literals are one text, as in C++."""
    found = []
    toks = []
    line, counted = 1, 0
    for m in TOKEN.finditer(text):
        t = m.group(0)
        line += text.count("\n", counted, m.start())
        counted = m.start()
        if not t.startswith(("//", "/*")):
            toks.append((t, line))
    i = 0
    while i < len(toks):
        name = toks[i][0]
        marker = name == "_"  # its literal is marked; a constant it is given need not be
        callee = name.split("::")[-1]
        if (marker or callee in lookups) and i + 1 < len(toks) and toks[i + 1][0] == "(":
            # Walk the arguments: a literal counts when every call around it
            # inside the arguments hands it on unchanged.
            stack = []
            j = i + 2
            depth = 1
            argument = 0
            firsts = [toks[j][0] if j < len(toks) else ""]
            pieces = []  # (argument, line, text, token index)
            while j < len(toks) and depth:
                t, at = toks[j]
                if t in ("(", "[", "{"):
                    inner = toks[j - 1][0] if t == "(" else ""
                    stack.append(inner if re.match(r"[\w:]+$", inner) else "")
                    depth += 1
                elif t in (")", "]", "}"):
                    depth -= 1
                    if stack:
                        stack.pop()
                elif t == "," and depth == 1:
                    argument += 1
                    firsts.append(toks[j + 1][0] if j + 1 < len(toks) else "")
                elif t.startswith('"') and all(c in TRANSPARENT for c in stack):
                    if pieces and pieces[-1][3] == j - 1:
                        pieces[-1] = (argument, pieces[-1][1], pieces[-1][2] + literal_text(t), j)
                    else:
                        pieces.append((argument, at, '"' + literal_text(t), j))
                j += 1
            # The toolkit's lookup takes its texts first (a plural second,
            # before the count); later arguments name a domain or a context.
            plural = len(firsts) >= 3 and not firsts[2].startswith('"')
            texts = lookups.get(callee) or ((0, 1) if plural else (0,))
            if not marker:
                found += [(at, value) for argument, at, value, _ in pieces if argument in texts]
            names = [toks[k][0] for k in range(i + 2, j - 1) if toks[k][0] not in TRANSPARENT + ("(", ")")]
            if len(names) == 1 and re.match(r"(?:\w+::)*[A-Za-z_]\w*$", names[0]):
                found.append((toks[i][1], names[0]))
        i += 1
    return found


def read_template(pot):
    """The msgids (singular and plural) of a template, unescaped."""
    texts = set()
    field = None
    parts = {}
    if not os.path.exists(pot):  # xgettext writes none for sources without texts
        return texts
    for raw in open(pot, encoding="utf-8"):
        line = raw.strip()
        m = re.match(r"(msgid|msgid_plural|msgctxt|msgstr(?:\[\d+\])?)\s+(\".*\")$", line)
        if m:
            field = m.group(1)
            parts[field] = parts.get(field, "") + literal_text(m.group(2))
        elif line.startswith('"') and field:
            parts[field] += literal_text(line)
        elif not line or line.startswith("#"):
            if parts:
                texts.update(v for k, v in parts.items() if k in ("msgid", "msgid_plural"))
            parts, field = {}, None
    texts.update(v for k, v in parts.items() if k in ("msgid", "msgid_plural"))
    texts.discard("")
    return texts


def check_lookups(tree, pot):
    """The literals handed to lookups without a mark: each is a text the
    template cannot have, or has only by chance of another mark."""
    files = sources(tree)
    texts = {name: open(os.path.join(tree, name), encoding="utf-8").read() for name in files}
    lookups = dict.fromkeys(LOOKUPS, None)
    lookups.update(lookup_helpers(texts.values()))
    template = read_template(pot)
    problems = []
    # A named constant looked up (the tree names them kSomething): its text
    # is the literal it is set to; a name set to two texts is left alone.
    constants = {}
    for text in texts.values():
        for match in re.finditer(r'\b(k[A-Z]\w*)\s*(?:\[\s*\])?\s*=\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+);', text):
            value = "".join(literal_text(t) for t in re.findall(r'"(?:[^"\\\n]|\\.)*"', match.group(2)))
            constants[match.group(1)] = value if constants.get(match.group(1), value) == value else None
    for name in files:
        for line, literal in looked_up_literals(texts[name], lookups):
            if literal == '"':
                continue  # an empty text is never looked up
            if not literal.startswith('"') and constants.get(literal.split("::")[-1]) is not None:
                literal = constants[literal.split("::")[-1]]
            elif not literal.startswith('"'):
                continue
            else:
                literal = literal[1:]
            missing = "" if literal in template else ", and the template lacks it"
            problems.append("%s:%d: %r is looked up without a mark (_(), wxTRANSLATE() or a marked helper)%s"
                            % (name, line, literal, missing))
    return problems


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
    problems = check_lookups(args.source, args.pot)
    for problem in problems:
        print("error: " + problem, file=sys.stderr)
    if problems:
        print("error: %d looked-up texts are not marked for the template" % len(problems), file=sys.stderr)
        return 1
    compile_catalogues(args.source, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
