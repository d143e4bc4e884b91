#!/usr/bin/env python3
"""Checks translation catalogues against their template.

    check-catalogues.py (--pot <template> | --sources <folder>...) (--po-dir <folder> | <catalogue.po>...)

--sources (given once per folder) extracts the template from the folders'
C++ files (texts marked with _, wxTRANSLATE, and SW_INSTALLER_TEXT, the
installer engine's marker); --po-dir takes every .po file of the folder.

Every entry of the template must be translated in every catalogue: not
missing, not fuzzy, not empty, and not the English text itself unless the
keep list below names it for that language (program names, units, formats
that read the same). A translation keeps its original's placeholders
(printf conversions and {names}), line breaks and tabs, the key names after
a tab, and exactly one accelerator where the original has one; within one
source file (one dialog, page or panel) two texts whose accelerators differ
in English do not share one in translation. Entries the template no longer
has are reported, and every catalogue passes msgfmt --check. The header's
plural rule gives every count the form the language's grammar gives it, and
a form the grammar marks in every sentence (the Arabic dual) is never the
same words as another form of its entry. Japanese puts no space after
its punctuation nor around its quotes, and Japanese and Polish quote names
with their own marks; no translation counts with a "(s)"-style ending or
shows a literal "&" from "&&".

The template's own rule: a count written straight before a word (other
than a unit symbol) is a plural entry, so that each language gives each
number its form. With --tree and --source-rules, the C++ files of those
folders join no punctuation to a translated text in code, and give no
label, title, tip or status line an English literal without a mark; with
--current, the template holds every text the tree's sources mark now.
"""
import argparse
import os
import re
import subprocess
import sys

# Texts that read the same in a language, by language ("*": every one).
KEEP = {
    "*": {"OK", "&OK", "SVG", "px", "PNG", "ICO", "ICNS", "BMP", "JPEG", "GIF", "XAML", "WPF Geometry", "VueTS", "ReactTS",
          "C++", "SwiftUI", "VectorDrawable", "VS Code", "Shapewright", "Quorvel Shapewright", "ID", "URL", "MCP",
          "CSS", "HTML", "RGB", "HSB", "HSL", "HEX", "%s", "%d", "%d%%", "%s: %s", "%zu", "%d px", "%s px", "%gx%g px",
          "x", "X",
          "Y", "Shift", "Ctrl", "Alt", "Tab", "Esc", "Enter", "Del", "%", "#", "{AppName}", "{ProductName}",
          "Visual Studio Code", "Visual Studio 2022 / 2026", "Quorvel Shapewright 2.30", "currentColor", "inherit",
          "Visual Studio Code (Insiders)", "Visual Studio Code (Stable)", "X:", "Y:", "H:", "HEX", "HSL", "RGB",
          "Sprite"},
    "de": {"Installation", "&Filter:", "&Position:", "Code", "Cyan", "E&xplorer", "Editor", "Ellipse", "Explorer", "Format:",
           "Horizontal:", "Internet", "Linear", "M&atrix...", "Magenta", "Original", "Polygon", "Radial", "Text:",
           "Updates", "ViewBox:", "Zoom (Num /)", "Name", "Name:", "Text", "Text (T)", "Zoom", "&Zoom", "Element", "E&lement", "Export", "Status", "Info",
           "Design", "Start", "Filter", "Layout", "Stop", "Normal", "Optimum", "Icon", "Icons", "&Icon", "Icon:", "Icons:",
           "Sprite", "Sprites",
           "Offset", "Offset:", "Radius", "Radius:", "Pixel", "Opacity", "Tool", "Hot", "Preview"},
    "fr": {"Informations", "Installation", "Auto", "Code", "Cyan", "Diagnostic", "Documents", "Ellipse", "Internet",
           "Magenta", "Monochrome", "Original", "Palettes", "Pixel", "Pixels (px)", "Radial", "Rectangle",
           "Saturation", "Style %u", "Styles", "Zoom", "Zoom (Num /)", "&Zoom", "&Styles"},
    "es": {"0 bytes", "&Zoom", "Color", "Editor", "Error", "General", "Horizontal:", "Internet", "Magenta", "Original",
           "Radial", "Vertical:", "ViewBox:", "Zoom", "Zoom (Num /)"},
    "pl": {"%s (element %u)", "&Gradient", "E&lement", r'Folder \"%s\"', "Format:", "Gradient", "Gradient: %s",
           "Internet", "Magenta", "Sprite", "ViewBox:"},
    "ja": {"SVG ID:", "ViewBox:"},
    "nl": {"%s (element %u)", "&Filter:", "&Help", "0 bytes", "Canvas:", "Code", "Contrast:", "E&lement", "E&xplorer",
           "Editor", "Explorer", "Feedback", "Help", "Internet", "M&atrix...", "Magenta", "Metadata", "Pen", "Pen (P)",
           "Pixel", "Pixels (px)", "Recent:", "Sprite", "Status", "Stop %zu", "Type:", "Updates", "Vector", "ViewBox:"},
    "pt": {"&Zoom", "0 bytes", "E&xplorer", "Editor", "Explorer", "Horizontal:", "Internet", "Linear", "Magenta", "Original",
           "Radial", "Sprite", "Vertical:", "ViewBox:", "Zoom", "Zoom (Num /)"},
    "sv": {"Information", "Installation", "%s (element %u)", "&Filter:", "&Position:", "Cyan", "E&xplorer", "Explorer", "Format:", "Internet", "Magenta",
           "Metadata", "Original", "Pixel", "Polygon", "Rendering", "Sprite", "Status", "Text (T)", "Text:", "ViewBox:", "Zoom",
           "Zoom (Num /)"},
    "da": {"Installation", "%s (element %u)", "&Filter:", "&Output:", "&Zoom", "Cyan", "E&xplorer", "Editor", "Ellipse", "Explorer", "Feedback",
           "Format:", "Internet", "M&atrix...", "Magenta", "Metadata", "Original", "Pen", "Pen (P)", "Pixel", "Pixels (px)",
           "Polygon", "Radial", "Sprite", "Status", "Stop %zu", "Type:", "ViewBox:", "Zoom", "Zoom (Num /)"},
    "no": {"%s (element %u)", "&Filter:", "&Zoom", "Cyan", "E&xplorer", "Ellipse", "Explorer", "Format:", "Magenta", "Metadata",
           "Original", "Radial", "Sprite", "Status", "Type:", "ViewBox:", "Zoom", "Zoom (Num /)"},
    "fi": {"E&xplorer", "Explorer", "Internet", "Magenta", "Sprite", "ViewBox:"},
    "it": {"&File", "&Output:", "&Zoom", "E&xplorer", "Editor", "Explorer", "Feedback", "Internet", "Magenta", "Password:",
           "Pixel", "Rendering", "Sprite", "ViewBox:", "Zoom", "Zoom (Num /)"},
    "ko": {"SVG ID:", "ViewBox:"},
    "tr": {"SVG Sprite", "ViewBox:"},
    "el": {"ViewBox:"},
    "hu": {"Internet", "ViewBox:"},
    "ru": {"SVG ID:", "ViewBox:"},
    "uk": {"SVG ID:", "ViewBox:"},
    "cz": {"Editor", "Internet", "Metadata", "Pixel", "Text (T)", "Text:", "ViewBox:"},
    "sk": {"&Filter:", "Editor", "Internet", "Pixel", "Text (T)", "Text:", "ViewBox:"},
    "hr": {"%s (element %u)", "E&lement", "Font:", "Internet", "Magenta", "SVG ID:", "ViewBox:"},
    "sr": {"SVG ID:", "ViewBox:"},
    "sr@latin": {"SVG ID:", "ViewBox:", "%s (element %u)", "&Filter:", "Element", "Font:", "Format:", "Internet",
                 "Magenta", "Original", "Status"},
    "lt": {"SVG ID:", "ViewBox:"},
    "lv": {"SVG ID:", "ViewBox:"},
    "et": {"%s (element %u)", "&Filter:", "&Gradient", "E&lement", "Font:", "Gradient", "Gradient: %s", "Internet",
           "Magenta", "SVG ID:", "ViewBox:", "gradient"},
    "ar": {"ViewBox:"},
    "he": {"ViewBox:"},
    "ro": {"&Gradient", "&Zoom", "Contrast:", "Cyan", "Diagnostic", "E&lement", "Editor", "Font:", "Format:", "General",
           "Gradient", "Gradient: %s", "Internet", "Magenta", "Original", "Pixel", "Radial", "Text (T)", "Text:", "Vector",
           "Vertical:", "ViewBox:", "Zoom", "Zoom (Num /)", "gradient"},
    "hi": {"SVG ID:", "ViewBox:"},
    "bg": {"ViewBox:"},
    "sl": {"%s (element %u)", "&Filter:", "E&lement", "Internet", "ViewBox:"},
    "fa": {"ViewBox:"},
}

# Each language's plural rule as its grammar gives it: the form a count takes.
PLURAL_RULES = {
    "none": lambda n: 0,
    "one": lambda n: 0 if n == 1 else 1,
    "zero-one": lambda n: 0 if n in (0, 1) else 1,
    "east-slavic": lambda n: 0 if n % 10 == 1 and n % 100 != 11 else 1 if 2 <= n % 10 <= 4 and not 12 <= n % 100 <= 14 else 2,
    "czech": lambda n: 0 if n == 1 else 1 if 2 <= n <= 4 else 2,
    "polish": lambda n: 0 if n == 1 else 1 if 2 <= n % 10 <= 4 and not 12 <= n % 100 <= 14 else 2,
    "lithuanian": lambda n: 0 if n % 10 == 1 and n % 100 != 11 else 1 if n % 10 >= 2 and not 10 <= n % 100 <= 19 else 2,
    "latvian": lambda n: 0 if n % 10 == 1 and n % 100 != 11 else 1 if n != 0 else 2,
    "romanian": lambda n: 0 if n == 1 else 1 if n == 0 or 1 <= n % 100 <= 19 else 2,
    "slovenian": lambda n: 0 if n % 100 == 1 else 1 if n % 100 == 2 else 2 if n % 100 in (3, 4) else 3,
    "arabic": lambda n: 0 if n == 0 else 1 if n == 1 else 2 if n == 2 else 3 if 3 <= n % 100 <= 10 else 4 if n % 100 >= 11 else 5,
}
PLURALS = {
    "ja": "none", "ko": "none", "zh": "none",
    "bg": "one", "da": "one", "de": "one", "el": "one", "en": "one", "es": "one", "et": "one", "fi": "one", "he": "one",
    "hi": "one", "hu": "one", "it": "one", "nl": "one", "no": "one", "pt": "one", "sv": "one", "tr": "one",
    "fa": "zero-one", "fr": "zero-one",
    "hr": "east-slavic", "ru": "east-slavic", "sr": "east-slavic", "sr@latin": "east-slavic", "uk": "east-slavic",
    "cz": "czech", "cs": "czech", "sk": "czech", "pl": "polish", "lt": "lithuanian", "lv": "latvian", "ro": "romanian",
    "sl": "slovenian", "ar": "arabic",
}
# Forms a language's grammar marks in every sentence, so that one equal to
# another form of its entry is a form left untranslated: the Arabic dual.
DISTINCT_FORMS = {"arabic": {2: "the dual"}}
COUNTS = list(range(0, 1201)) + [10 ** 6 + k for k in range(0, 130)]

# One typography per language: what a translation never has.
# Quotes around a name are the language's own (an attribute's code value,
# name="value", keeps ASCII ones).
ASCII_QUOTES = re.compile(r"""(?<![=\w])(?:\\"[^"\\]*\\"|'[^'\n]+'(?!\w))""")
TYPOGRAPHY = {
    "ja": [(re.compile(r"[、。] "), "puts a space after 、 or 。"), (re.compile(r" 「|」 "), "puts a space around 「」"),
           (ASCII_QUOTES, "quotes with ASCII marks where Japanese uses 「」")],
    "pl": [(ASCII_QUOTES, "quotes with ASCII marks where Polish uses „”")],
    "ru": [(ASCII_QUOTES, "quotes with ASCII marks where Russian uses «»"),
           (re.compile(r"(?<=[А-Яа-яЁё]) :"), "puts a space before a colon"),
           (re.compile(r"(?<=[\d%a-z]) px\b|^px$"), "writes the unit px where Russian writes «пикс.»")],
    "uk": [(re.compile(r"(?<=[\d%a-z]) px\b|^px$"), "writes the unit px where Ukrainian writes «пікс.»")],
    "fr": [(ASCII_QUOTES, "quotes with ASCII marks where French uses « »"),
           (re.compile(r"(?<![\s.])\.\.\.(?![.\s])"), "ends with three full stops where French writes …")],
}
# Each language's quotation marks, as its translators write them: a name is
# quoted in these and never in ASCII marks or in another language's (the
# apostrophe, a letter in some languages, is not among the marks looked at).
QUOTE_MARKS = {
    "de": "„“", "cz": "„“", "cs": "„“", "sk": "„“", "hr": "„“", "sr": "„“»«", "sr@latin": "„“»«", "sl": "„“",
    "uk": "«»„“", "ru": "«»„“", "pl": "„”«»", "fr": "«»", "ja": "「」『』",
    "bg": "„“", "et": "„“", "lt": "„“", "lv": "„“«»", "hu": "„”", "ro": "„”«»",
    "ar": "«»", "fa": "«»", "el": "«»“”", "es": "«»“”", "it": "«»“”", "pt": "«»“”", "no": "«»",
    "da": "»«„“", "fi": "”", "sv": "”", "zh": "“”",
    "en": "“”", "nl": "“”", "tr": "“”", "hi": "“”", "ko": "“”", "he": "„”",
}
# Languages whose usage also accepts ASCII marks around a name: their
# translations may keep them (and never take another language's marks).
ASCII_QUOTES_ACCEPTED = {"en", "nl", "tr", "hi", "ko", "he"}
TYPOGRAPHIC_QUOTES = "„“”«»「」『』"
for _language, _marks in QUOTE_MARKS.items():
    _rules = TYPOGRAPHY.setdefault(_language, [])
    if _language not in ASCII_QUOTES_ACCEPTED and not any(pattern is ASCII_QUOTES for pattern, _ in _rules):
        _rules.append((ASCII_QUOTES, "quotes with ASCII marks where the language uses %s" % _marks))
    _others = "".join(c for c in TYPOGRAPHIC_QUOTES if c not in _marks)
    _rules.append((re.compile("[%s]" % _others), "quotes with marks its language does not use (it uses %s)" % _marks))
# A Japanese sentence asks with the full-width mark.
TYPOGRAPHY["ja"].append((re.compile(r"(?<=[\u3040-\u30ff\u3400-\u9fff」）)])\?"),
                         "ends a Japanese question with an ASCII question mark where Japanese writes ？"))
# Every catalogue but the French (and the English, which is the original):
# no space before a colon.
SPACE_BEFORE_COLON = (re.compile(r"(?<=\w) :(?=\s|\\n|$)"), "puts a space before a colon")
# Every catalogue: a count never takes a "(s)"-style ending (the plural
# lookup gives each number its own form); "&&" in a menu text is the
# language's own word for "and", never a literal ampersand.
EVERY_CATALOGUE = [(re.compile(r"(?<=\w)\((?:s|es|e|en|n|er|x|i|a|y|ы|и|а|ов|ей|ев|ях|ok|ek|ák|ů|ów)\)", re.I),
                    "counts with a \"(s)\"-style ending where the plural lookup gives each number its form"),
                   (re.compile(r"&&"), "shows a literal \"&\" where the language writes its word for \"and\"")]
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
CONVERSION = re.compile(r"%(?:\d+\$)?[-+#0']*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|zu|z|j|t|L)?[diouxXeEfFgGcsp%]")
NAMED = re.compile(r"\{\w+\}")


class Entry:
    def __init__(self):
        self.context = None
        self.msgid = None
        self.plural = None
        self.msgstr = {}
        self.fuzzy = False
        self.files = set()
        self.obsolete = False
        self.comments = []

    def key(self):
        return (self.context, self.msgid)


def read_catalogue(path):
    """The entries of a .po or .pot file, the header left out."""
    entries = []
    current = Entry()
    field = None

    def finish():
        nonlocal current, field
        if current.msgid is not None and (current.msgid or current.context):
            entries.append(current)
        current = Entry()
        field = None

    for raw in open(path, encoding="utf-8"):
        line = raw.rstrip("\n")
        if not line.strip():
            finish()
            continue
        if line.startswith("#~"):
            current.obsolete = True
            line = line[2:].strip()
            if not line:
                continue
        elif line.startswith("#,"):
            current.fuzzy = "fuzzy" in line
            continue
        elif line.startswith("#."):
            current.comments.append(line[2:].strip())
            continue
        elif line.startswith("#:"):
            for ref in line[2:].split():
                current.files.add(ref.rsplit(":", 1)[0] if re.search(r":\d+$", ref) else ref)
            continue
        elif line.startswith("#"):
            continue
        if line.startswith("msgctxt "):
            if current.msgid is not None:
                finish()
            field = ("context",)
            current.context = ""
        elif line.startswith("msgid_plural "):
            field = ("plural",)
            current.plural = ""
        elif line.startswith("msgid "):
            if current.msgid is not None:
                finish()
            field = ("msgid",)
            current.msgid = ""
        elif line.startswith("msgstr["):
            index = int(line[7:line.index("]")])
            field = ("msgstr", index)
            current.msgstr[index] = ""
        elif line.startswith("msgstr "):
            field = ("msgstr", 0)
            current.msgstr[0] = ""
        text = "".join(LITERAL.findall(line))
        if field is None:
            continue
        if field[0] == "msgstr":
            current.msgstr[field[1]] += text
        else:
            setattr(current, field[0], getattr(current, field[0]) + text)
    finish()
    return entries


def placeholders(text):
    """The conversions in argument order (numbered ones by their number),
    then the named placeholders in any order."""
    conversions = [c for c in CONVERSION.findall(text) if c != "%%"]
    numbered = [c for c in conversions if re.match(r"%\d+\$", c)]
    if numbered:
        conversions = [re.sub(r"\d+\$", "", c) for c in sorted(numbered, key=lambda c: int(c[1:c.index("$")]))]
    return conversions + sorted(NAMED.findall(text))


def accelerator(text):
    """The accelerator letter of a label, lower case; None without one."""
    label = text.split("\\t", 1)[0].replace("&&", "")
    at = label.find("&")
    if at < 0 or at + 1 >= len(label):
        return None
    return label[at + 1].lower()


def check_entry(language, original, translation, problems):
    where = "%s: %r" % (language, original.msgid)
    forms = [translation.msgstr.get(i, "") for i in sorted(translation.msgstr)] or [""]
    if translation.fuzzy:
        problems.append("%s is fuzzy" % where)
    if any(not form for form in forms):
        problems.append("%s is untranslated" % where)
        return
    keep = KEEP["*"] | KEEP.get(language, set())
    if not re.search(r"[A-Za-z]{3,}", NAMED.sub("", CONVERSION.sub("", original.msgid))):
        keep = keep | {original.msgid}
    # A key's name may be its English key cap, as keyboards print it.
    if original.context == "keyboard label":
        keep = keep | {original.msgid}
    if language != "en" and original.plural is None and forms[0] == original.msgid and original.msgid not in keep:
        problems.append("%s is left in English (add it to the keep list if that is right)" % where)
    sources = [original.msgid] + ([original.plural] if original.plural is not None else [])
    for form in forms:
        spacing = [SPACE_BEFORE_COLON] if language not in ("fr", "en", "ru") else []
        for pattern, fault in TYPOGRAPHY.get(language, []) + EVERY_CATALOGUE + spacing:
            if pattern.search(form):
                problems.append("%s %s: %r" % (where, fault, form))
        if placeholders(form) not in [placeholders(s) for s in sources]:
            problems.append("%s changes the placeholders: %r" % (where, form))
        for escape, name in (("\\n", "line breaks"), ("\\t", "tabs")):
            if form.count(escape) != original.msgid.count(escape):
                problems.append("%s changes the %s: %r" % (where, name, form))
        if "\\t" in original.msgid and form.split("\\t", 1)[-1] != original.msgid.split("\\t", 1)[-1]:
            problems.append("%s changes the key after the tab: %r" % (where, form))
        had = accelerator(original.msgid) not in (None, " ")
        has = form.split("\\t", 1)[0].replace("&&", "").count("&")
        if had and (has != 1 or accelerator(form) in (None, " ")):
            problems.append("%s changes the accelerator: %r" % (where, form))


# A count written straight before a word: the word takes the count's form
# only through the plural lookup. Unit symbols read the same for every count.
COUNT_BEFORE_WORD = re.compile(r"(%(?:\d+\$)?(?:hh|h|ll|l|z|j|t)?[diu]|\{count\})[ \u00a0]?([^\W\d_]+)")
UNIT_WORDS = {"px", "x", "ms", "dpi", "pt", "KB", "MB", "KiB", "MiB"}


def check_counts_in_template(template, problems):
    """Every text of the template with a count straight before a word is a
    plural entry, so that each catalogue gives each number its own form."""
    for entry in template:
        if entry.plural is not None:
            continue
        for match in COUNT_BEFORE_WORD.finditer(entry.msgid):
            if match.group(2) not in UNIT_WORDS:
                problems.append("template: %r puts a count before %r outside the plural lookup (wxPLURAL or a "
                                "marked plural helper)" % (entry.msgid, match.group(2)))
                break


_MAKE_CATALOGUES = []


def _make_catalogues():
    """The extraction script beside this one, loaded once."""
    if _MAKE_CATALOGUES:
        return _MAKE_CATALOGUES[0]
    import importlib.util
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-catalogues.py")
    spec = importlib.util.spec_from_file_location("make_catalogues", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    _MAKE_CATALOGUES.append(module)
    return module


_TOKENS = {}


def _code_tokens(text):
    """The C++ text's tokens without comments: (token, line)."""
    if text in _TOKENS:
        return _TOKENS[text]
    _TOKENS.clear()
    found = []
    line = 1
    counted = 0
    for match in _make_catalogues().TOKEN.finditer(text):
        line += text.count("\n", counted, match.start())
        counted = match.start()
        token = match.group(0)
        if not token.startswith(("//", "/*")):
            found.append((token, line))
    _TOKENS[text] = found
    return found


def _call_end(tokens, open_at):
    """The index of the ")" closing the "(" at open_at."""
    depth = 0
    for index in range(open_at, len(tokens)):
        if tokens[index][0] in ("(", "[", "{"):
            depth += 1
        elif tokens[index][0] in (")", "]", "}"):
            depth -= 1
            if depth == 0:
                return index
    return len(tokens) - 1


# What a translated text ends with is part of it: a colon, a full stop or a
# question mark put after it in code cannot take the language's own form
# (French " :", Chinese "：").
PUNCTUATION = tuple(":;,.!?\u2026\uff1a\u3002")
WRAPPERS = ("wxS", "wxT", "wxString", "wxString::FromUTF8", "wxASCII_STR", "wxString::FromAscii")


def check_appended_punctuation(path, text, markers, problems):
    """No translated text has punctuation joined to it in code."""
    mk = _make_catalogues()
    tokens = _code_tokens(text)
    for index, (token, line) in enumerate(tokens):
        if token.split("::")[-1] not in markers or index + 1 >= len(tokens) or tokens[index + 1][0] != "(":
            continue
        after = _call_end(tokens, index + 1) + 1
        if after + 1 >= len(tokens) or tokens[after][0] not in ("+", "<"):
            continue
        at = after + 1
        if tokens[after][0] == "<":
            if tokens[at][0] != "<":
                continue
            at += 1
        while at < len(tokens) and (tokens[at][0] in WRAPPERS or tokens[at][0] == "("):
            at += 1
        if at < len(tokens) and tokens[at][0].startswith('"'):
            joined = mk.literal_text(tokens[at][0]).lstrip(" ")
            if joined.startswith(PUNCTUATION):
                problems.append("%s:%d: %r is joined after a translated text; put it inside the text to translate"
                                % (path, line, joined))


# Calls that show texts, with the places of the arguments they show:
# labels, titles, tips, status lines, column headings, pages, messages, the
# labels of controls, the texts a window draws itself and the captions of
# boxes.
SHOWN_ARGUMENTS = {
    "SetLabel": {0}, "SetLabelText": {0}, "SetStatusText": {0}, "SetToolTip": {0}, "SetTitle": {0}, "SetHint": {0},
    "AppendColumn": {0}, "ShowCanvasInfoMessage": {0}, "ShowCanvasWarningMessage": {0}, "AddText": {0},
    "DrawText": {0}, "DrawLabel": {0}, "DrawRotatedText": {0}, "qvMessageBox": {0, 2}, "wxMessageBox": {0, 1},
    "wxMessageDialog": {1, 2}, "SetPageText": {1}, "AddPage": {1}, "SetItemText": {1},
    "wxStaticText": {2}, "wxButton": {2}, "wxCheckBox": {2}, "wxRadioButton": {2}, "wxStaticBox": {2},
    "wxToggleButton": {2},
}
# Calls that give a window the name or the description a screen reader
# speaks (a window's own wx name is never spoken: the toolkit keeps it off
# the accessibility bus), with the places of those texts.
SPOKEN_ARGUMENTS = {
    "SetAccessibleName": {1}, "SetAccessibleDescription": {1}, "MakeAccessibleToolBar": {1},
    "AnnounceNotification": {1}, "MarkDialogWindow": {1}, "SetSpokenName": {0}, "atk_object_set_name": {1},
    "atk_object_set_description": {1},
}
WORDS = re.compile(r"[A-Za-z]{3,}")


def check_shown_literals(path, text, markers, problems):
    """Every English text a window shows or a screen reader speaks is marked
    for the catalogues: a literal given to a label, title, tip, status line
    or accessible name outside a marked form is English in every language."""
    mk = _make_catalogues()
    tokens = _code_tokens(text)
    for index, (token, line) in enumerate(tokens):
        name = token.split("::")[-1]
        if (name not in SHOWN_ARGUMENTS and name not in SPOKEN_ARGUMENTS) or index + 2 >= len(tokens):
            continue
        # A call or a constructor ("wxMessageDialog ask(...)", "new wxButton(...)").
        open_at = index + 1 if tokens[index + 1][0] == "(" else index + 2
        if tokens[open_at][0] != "(" or (open_at == index + 2 and not re.match(r"[A-Za-z_]\w*$", tokens[index + 1][0])):
            continue
        end = _call_end(tokens, open_at)
        wanted = SHOWN_ARGUMENTS.get(name) or SPOKEN_ARGUMENTS[name]
        said = "spoken" if name in SPOKEN_ARGUMENTS else "shown"
        argument, depth, inside = 0, 0, []
        for at in range(open_at + 1, end):
            t = tokens[at][0]
            if t in ("(", "[", "{"):
                inside.append(tokens[at - 1][0].split("::")[-1])
                depth += 1
            elif t in (")", "]", "}"):
                depth -= 1
                inside.pop()
            elif t == "," and depth == 0:
                argument += 1
            elif t.startswith('"') and argument in wanted and not any(m in markers for m in inside):
                shown = mk.literal_text(t)
                # Names that read the same in every language (a format's).
                if WORDS.search(CONVERSION.sub("", shown)) and shown not in KEEP["*"]:
                    problems.append("%s:%d: %r is %s without a mark (_(), wxTRANSLATE() or a marked helper)"
                                    % (path, line, shown, said))


def check_sources(tree, folders, problems):
    """The source rules, over every C++ file of the folders."""
    mk = _make_catalogues()
    markers = set(mk.MARKERS) | {"wxGetTranslation", "wxPLURAL", "SW_INSTALLER_TEXT"}
    for folder in folders:
        for root, dirs, files in os.walk(os.path.join(tree, folder)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(root, name)
                text = open(path, encoding="utf-8").read()
                relative = os.path.relpath(path, tree).replace(os.sep, "/")
                if any(relative.startswith(x) and not folder.startswith(x.rstrip("/")) for x in mk.EXCLUDED):
                    continue
                check_appended_punctuation(relative, text, markers, problems)
                check_shown_literals(relative, text, markers, problems)


def check_template_current(tree, pot, problems):
    """The template holds every text the sources mark now: a text marked
    since the template was made is missing from every catalogue."""
    import tempfile
    mk = _make_catalogues()
    fresh = os.path.join(tempfile.mkdtemp(), "fresh.pot")
    mk.extract(tree, fresh)
    have = {e.key() for e in read_catalogue(pot)}
    for entry in read_catalogue(fresh):
        if entry.key() not in have:
            problems.append("template: %r is marked in %s but not in the template %s (rebuild it)"
                            % (entry.msgid, ", ".join(sorted(entry.files)), pot))


MENU_FILES = ("src/editor/actions/EditorActions.cpp", "src/editor/actions/ActionMenus.cpp")


def menu_groups(tree):
    """The editor's menus as the action table builds them: for each menu and
    submenu, the labels it shows (a submenu's title belongs to its parent)."""
    actions = open(os.path.join(tree, MENU_FILES[0]), encoding="utf-8").read()
    menus = open(os.path.join(tree, MENU_FILES[1]), encoding="utf-8").read()
    literal = r'wxTRANSLATE\("((?:[^"\\]|\\.)*)"\)'
    labels = dict(re.findall(r"\.id = (k\w+),[^{}]*?\.label = " + literal, actions))
    groups = {"menu bar": re.findall(r"return " + literal + ";", menus)}
    token = re.compile(r"Item\((k\w+)(?:, " + literal + r")?|Submenu\(" + literal + r"\)|End\(\)|\{K::\w+, \d+, " + literal)
    for name, body in re.findall(r"std::vector<MenuSlot> (\w+)Slots\(\)\s*\{(.*?)\n\}", menus, re.S):
        stack = [name]
        groups[name] = []
        for match in token.finditer(body):
            item, override, title, special = match.groups()
            if match.group(0) == "End()":
                stack.pop()
            elif title:
                groups[stack[-1]].append(title)
                stack.append("%s/%s" % (name, title))
                groups[stack[-1]] = []
            else:
                text = override or special or labels.get(item)
                if text:
                    groups[stack[-1]].append(text)
    return groups


def check_accelerator_clashes(language, template, translated, problems, menus=None):
    """Two labels of one file (or, for the action table, of one menu) that
    English tells apart by their accelerator keep them apart in translation."""
    by_file = {}
    originals = {}
    for original in template:
        translation = translated.get(original.key())
        if translation is None or accelerator(original.msgid) is None:
            continue
        originals[original.msgid] = (original, translation.msgstr.get(0, ""))
        for name in original.files:
            if menus is not None and name in MENU_FILES:
                continue
            by_file.setdefault(name, []).append((original, translation.msgstr.get(0, "")))
    for menu, labels in (menus or {}).items():
        by_file["menu " + menu] = [originals[label] for label in dict.fromkeys(labels) if label in originals]
    for name, labels in sorted(by_file.items()):
        seen = {}
        for original, text in labels:
            letter = accelerator(text)
            if letter is None:
                continue
            other = seen.get(letter)
            if other is not None and accelerator(other[0].msgid) != accelerator(original.msgid):
                problems.append("%s: %r and %r share the accelerator %r in %s" %
                                (language, other[1], text, letter, name))
            seen.setdefault(letter, (original, text))


def header_field(path, name):
    """A field of the catalogue's header, None without one."""
    text = open(path, encoding="utf-8").read().split("\n\n", 1)[0]
    header = "".join(LITERAL.findall(text)).replace("\\n", "\n")
    for line in header.split("\n"):
        if line.startswith(name + ":"):
            return line[len(name) + 1:].strip()
    return None


def check_plurals(language, path, entries, problems):
    """The header's rule is the language's own, every count takes the form
    it gives, and each form the grammar always marks has its own words."""
    rule_name = PLURALS.get(language)
    if rule_name is None:
        problems.append("%s: no plural rule is known for the language (add it to PLURALS)" % language)
        return
    rule = PLURAL_RULES[rule_name]
    field = header_field(path, "Plural-Forms")
    match = re.match(r"nplurals\s*=\s*(\d+)\s*;\s*plural\s*=\s*(.+?);?\s*$", field or "")
    if not match:
        problems.append("%s: the header has no Plural-Forms rule" % language)
        return
    wanted = max(rule(n) for n in COUNTS) + 1
    try:
        import gettext
        given = gettext.c2py(match.group(2))
        wrong = [n for n in COUNTS if given(n) != rule(n)]
    except (ValueError, SyntaxError, RecursionError) as error:
        problems.append("%s: the Plural-Forms rule cannot be read: %s" % (language, error))
        return
    if int(match.group(1)) != wanted:
        problems.append("%s: Plural-Forms gives %s forms where the language has %d" % (language, match.group(1), wanted))
    if wrong:
        problems.append("%s: Plural-Forms gives the wrong form for the counts %s" %
                        (language, ", ".join(str(n) for n in wrong[:8])))
    for entry in entries:
        if entry.plural is None or entry.obsolete:
            continue
        forms = [entry.msgstr.get(i, "") for i in range(wanted)]
        for index, name in DISTINCT_FORMS.get(rule_name, {}).items():
            same = [i for i, form in enumerate(forms) if i != index and form and form == forms[index]]
            if forms[index] and same:
                problems.append("%s: %r gives %s (form [%d]) the words of form %s: %r" %
                                (language, entry.msgid, name, index, ", ".join("[%d]" % i for i in same), forms[index]))


# Commands a catalogue once named by an adjective or a noun alone ("Minified
# export", "Stroke outline"): the template tells the translator what each
# does, and every catalogue names what is exported or copied (the SVG) and
# what the stroke becomes, by the words each language accepts for it.
OBJECT_COMMANDS = {
    "Export &Minified...": "svg",
    "Copy &Minified": "svg",
    "Outline Stroke": "outline",
    "&Outline Stroke": "outline",
    "Outline Strokes...": "outline",
    "Outline Strokes": "outline",
}
OUTLINE_WORDS = {
    "ar": ("مخطط",), "bg": ("контур",), "cz": ("obrys",), "da": ("omrids",), "de": ("pfad",), "el": ("σχήμα",),
    "es": ("contorno",), "et": ("kontuur",), "fa": ("شکل",), "fi": ("ääriviiv",), "fr": ("vectoris",),
    "he": ("צורה", "צורות"), "hi": ("रूपरेखा",), "hr": ("obris",), "hu": ("alakzat",), "it": ("tracciat",),
    "ja": ("アウトライン",), "ko": ("윤곽선",), "lt": ("kontūr",), "lv": ("kontūr",), "nl": ("contour",),
    "no": ("omriss",), "pl": ("kontur",), "pt": ("contorno",), "ro": ("trase",), "ru": ("контур",),
    "sk": ("obrys",), "sl": ("obris",), "sr": ("обрис",), "sr@latin": ("obris",), "sv": ("kontur",),
    "tr": ("ana hat",), "uk": ("контур",), "zh": ("轮廓",),
}


def check_object_commands_in_template(template, problems):
    for entry in template:
        if entry.msgid in OBJECT_COMMANDS and not any(c.startswith("Translators:") for c in entry.comments):
            problems.append("the template's %r has no translator comment saying what it does" % entry.msgid)


def check_object_commands(language, translated, problems):
    for (context, msgid), entry in translated.items():
        kind = OBJECT_COMMANDS.get(msgid)
        if kind is None or context is not None:
            continue
        shown = entry.msgstr.get(0, "").replace("&", "").lower()
        if kind == "svg":
            if "svg" not in shown:
                problems.append("%s: %r does not name the SVG it exports or copies: %r" % (language, msgid, shown))
            continue
        words = OUTLINE_WORDS.get(language)
        if words is None:
            problems.append("%s: no accepted word for what %r makes is listed" % (language, msgid))
        elif not any(word in shown for word in words):
            problems.append("%s: %r does not name what the stroke becomes (%s): %r" %
                            (language, msgid, " or ".join(words), shown))


def check_catalogue(pot_entries, path, menus=None):
    language = os.path.basename(path)[:-3]
    problems = []
    done = subprocess.run(["msgfmt", "--check", "-o", os.devnull, path], capture_output=True, text=True)
    if done.returncode != 0:
        problems.append("%s: msgfmt --check fails: %s" % (language, done.stderr.strip()))
    entries = read_catalogue(path)
    check_plurals(language, path, entries, problems)
    if language not in QUOTE_MARKS:
        problems.append("%s: no quotation marks are listed for the language" % language)
    translated = {e.key(): e for e in entries if not e.obsolete}
    wanted = {e.key() for e in pot_entries}
    for original in pot_entries:
        translation = translated.get(original.key())
        if translation is None:
            problems.append("%s: %r is missing" % (language, original.msgid))
            continue
        check_entry(language, original, translation, problems)
    for key in translated:
        if key not in wanted:
            problems.append("%s: %r is no longer in the template" % (language, key[1]))
    check_accelerator_clashes(language, pot_entries, translated, problems, menus)
    check_object_commands(language, translated, problems)
    return problems


def extract(folders):
    import tempfile
    scratch = tempfile.mkdtemp()
    pot = os.path.join(scratch, "template.pot")
    sources = sorted(os.path.join(folder, n) for folder in folders for n in os.listdir(folder)
                     if n.endswith((".cpp", ".h")))
    subprocess.run(["xgettext", "--from-code=UTF-8", "--language=C++", "--keyword=_", "--keyword=wxTRANSLATE",
                    "--keyword=SW_INSTALLER_TEXT", "--keyword=wxPLURAL:1,2", "--add-location=file", "-o", pot] + sources, check=True)
    return pot


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pot")
    parser.add_argument("--sources", action="append")
    parser.add_argument("--po-dir")
    parser.add_argument("--menus", help="the tree whose action table gives the editor's menus")
    parser.add_argument("--tree", help="the tree the source rules and --current read")
    parser.add_argument("--source-rules", action="append", default=[],
                        help="a folder of the tree whose C++ files the source rules check")
    parser.add_argument("--current", action="store_true",
                        help="the template must hold every text the tree's sources mark now")
    parser.add_argument("catalogues", nargs="*")
    args = parser.parse_args()
    if not args.pot and not args.sources and not args.catalogues and not args.po_dir:
        # Bare: the editor's catalogues against the template the build made.
        tree = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        args.pot = os.path.join(tree, "build", "i18n", "Shapewright.pot")
        args.po_dir = os.path.join(tree, "src", "app", "languages", "po")
        args.menus = tree
        args.tree = tree
        args.source_rules = ["src"]
        args.current = True
        if not os.path.exists(args.pot):
            print("FAIL: no template at %s; build first (scripts/build.sh)" % args.pot)
            return 1
    if args.po_dir:
        args.catalogues += sorted(os.path.join(args.po_dir, n) for n in os.listdir(args.po_dir) if n.endswith(".po"))
    if args.sources:
        args.pot = extract(args.sources)
    template = read_catalogue(args.pot)
    if not template:
        print("FAIL: the template %s holds no texts" % args.pot)
        return 1
    menus = menu_groups(args.menus) if args.menus else None
    problems = []
    check_counts_in_template(template, problems)
    check_object_commands_in_template(template, problems)
    if args.source_rules:
        check_sources(args.tree or ".", args.source_rules, problems)
    if args.current:
        check_template_current(args.tree or ".", args.pot, problems)
    for path in args.catalogues:
        problems += check_catalogue(template, path, menus)
    for problem in problems:
        print("FAIL:", problem)
    print("%d catalogues against %d texts: %d problems" % (len(args.catalogues), len(template), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
