#!/usr/bin/env python3
"""The catalogue check against small catalogues: a complete one passes, and
each kind of fault it must catch is reported for the entry that has it. And
the extraction against a small tree: every text handed to a lookup without a
mark stops the build, named with its file and line. And the rules over the
template and the sources: a count before a word only in a plural entry, no
punctuation joined to a translated text in code, no shown text without a
mark, and a template that holds every marked text."""
import itertools
import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(sys.argv[1], "scripts", "check-catalogues.py")
EXTRACTOR = os.path.join(sys.argv[1], "scripts", "make-catalogues.py")

# The checker runs in this process: each case is a call, not a program start.
import importlib.util
_spec = importlib.util.spec_from_file_location("check_catalogues", CHECKER)
checker = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(checker)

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

# (language, translation of "Saved %s in %d ms.\\nDone.", what the check says or None)
TYPOGRAPHY_CASES = [
    ("ja", "%s を %d ミリ秒で保存しました。\\n完了。", None),
    ("ja", "%s を保存しました。 %d ミリ秒。\\n完了。", "puts a space after"),
    ("ja", "%s、 %d ミリ秒で保存しました。\\n完了。", "puts a space after"),
    ("ja", "「%s」を %d ミリ秒で保存しました。\\n完了。", None),
    ("ja", "\\\"%s\\\" を %d ミリ秒で保存しました。\\n完了。", "ASCII marks"),
    ("ja", "'%s' を %d ミリ秒で保存しました。\\n完了。", "ASCII marks"),
    ("ja", "id=\\\"%s\\\" を %d ミリ秒で保存しました。\\n完了。", None),
    ("pl", "Zapisano „%s” w %d ms.\\nGotowe.", None),
    ("pl", "Zapisano '%s' w %d ms sprite'a.\\nGotowe.", "ASCII marks"),
    ("pl", "Zapisano %s sprite'a w %d ms.\\nGotowe.", None),
    ("zh", "已保存 %s，用时 %d 毫秒。 \\n完成。", None),
    ("fr", "« %s » enregistré en %d ms.\\nTerminé.", None),
    ("fr", "\\\"%s\\\" enregistré en %d ms.\\nTerminé.", "ASCII marks"),
    ("fr", "'%s' enregistré en %d ms.\\nTerminé.", "ASCII marks"),
    ("fr", "%s enregistré en %d ms...\\nTerminé.", "three full stops"),
    ("fr", "%s enregistré en %d ms…\\nTerminé.", None),
    ("fr", "%s enregistré en %d ms (1...9).\\nTerminé.", "three full stops"),
    ("fr", "Menu ... de %s en %d ms.\\nTerminé.", None),
    ("ru", "«%s» сохранён за %d мс.\\nГотово.", None),
    ("ru", "'%s' сохранён за %d мс.\\nГотово.", "ASCII marks"),
    ("ru", "Файл : %s сохранён за %d мс.\\nГотово.", "space before a colon"),
    ("ru", "Файл: %s сохранён за %d мс.\\nГотово.", None),
    ("ru", "%s файл(ов) сохранено за %d мс.\\nГотово.", "(s)"),
    ("de", "%s Datei(en) in %d ms gespeichert.\\nFertig.", "(s)"),
    ("de", "%s in %d ms gespeichert (Ordner).\\nFertig.", None),
    ("de", "%s && Co in %d ms gespeichert.\\nFertig.", "literal"),
    ("de", "%s und Co in %d ms gespeichert.\\nFertig.", None),
    # A space before a colon is French typography only.
    ("de", "Datei : %s in %d ms gespeichert.\\nFertig.", "space before a colon"),
    ("uk", "До теки : %s за %d мс.\\nГотово.", "space before a colon"),
    ("ja", "フォルダー : %s、%d ミリ秒。\\n完了。", "space before a colon"),
    ("de", "Datei: %s in %d ms gespeichert.\\nFertig.", None),
    ("ru", "%s сохранён, сдвиг %d px.\\nГотово.", "the unit px"),
    ("uk", "%s збережено, зсув %d px.\\nГотово.", "the unit px"),
    ("ru", "%s сохранён, сдвиг %d пикс.\\nГотово.", None),
    ("ru", "%s: ширина в px, %d.\\nГотово.", None),
    ("fr", "Fichier : %s enregistré en %d ms.\\nTerminé.", None),
    # Each language's own quotation marks: never ASCII ones, never another
    # language's.
    ("de", "„%s“ in %d ms gespeichert.\\nFertig.", None),
    ("de", "\\\"%s\\\" in %d ms gespeichert.\\nFertig.", "ASCII marks"),
    ("de", "'%s' in %d ms gespeichert.\\nFertig.", "ASCII marks"),
    ("de", "«%s» in %d ms gespeichert.\\nFertig.", "does not use"),
    ("cz", "„%s“ uloženo za %d ms.\\nHotovo.", None),
    ("sk", "'%s' uložené za %d ms.\\nHotovo.", "ASCII marks"),
    ("hr", "„%s” spremljeno za %d ms.\\nGotovo.", "does not use"),
    ("sr", "„%s“ сачувано за %d ms.\\nГотово.", None),
    ("sr@latin", "»%s« sačuvano za %d ms.\\nGotovo.", None),
    ("sl", "„%s“ shranjeno v %d ms.\\nKončano.", None),
    ("sl", "»%s« shranjeno v %d ms.\\nKončano.", "does not use"),
    ("sl", "\\\"%s\\\" shranjeno v %d ms.\\nKončano.", "ASCII marks"),
    ("uk", "«%s» збережено за %d мс.\\nГотово.", None),
    ("uk", "\\\"%s\\\" збережено за %d мс.\\nГотово.", "ASCII marks"),
    ("uk", "Об’єкт %s збережено за %d мс.\\nГотово.", None),
    ("bg", "„%s“ е запазен за %d ms.\\nГотово.", None),
    ("lt", "„%s“ įrašytas per %d ms.\\nBaigta.", None),
    ("et", "„%s” salvestati %d ms-ga.\\nValmis.", "does not use"),
    ("lv", "\\\"%s\\\" saglabāts %d ms.\\nGatavs.", "ASCII marks"),
    ("lv", "«%s» saglabāts %d ms.\\nGatavs.", None),
    ("hu", "„%s” mentve %d ms alatt.\\nKész.", None),
    ("hu", "'%s' mentve %d ms alatt.\\nKész.", "ASCII marks"),
    ("ro", "„%s“ salvat în %d ms.\\nGata.", "does not use"),
    ("es", "«%s» guardado en %d ms.\\nListo.", None),
    ("es", "\\\"%s\\\" guardado en %d ms.\\nListo.", "ASCII marks"),
    ("it", "'%s' salvato in %d ms, dell'icona.\\nFatto.", "ASCII marks"),
    ("it", "%s salvato in %d ms, dell'icona.\\nFatto.", None),
    ("pt", "„%s“ guardado em %d ms.\\nConcluído.", "does not use"),
    ("el", "«%s» αποθηκεύτηκε σε %d ms.\\nΈτοιμο.", None),
    ("no", "\\\"%s\\\" lagret på %d ms.\\nFerdig.", "ASCII marks"),
    ("ar", "حُفظ «%s» في %d ms.\\nتم.", None),
    ("fa", "\\\"%s\\\" در %d ms ذخیره شد.\\nانجام شد.", "ASCII marks"),
    ("da", "»%s« gemt på %d ms.\\nFærdig.", None),
    ("da", "'%s' gemt på %d ms.\\nFærdig.", "ASCII marks"),
    ("fi", "”%s” tallennettu %d ms:ssa.\\nValmis.", None),
    ("fi", "“%s” tallennettu %d ms:ssa.\\nValmis.", "does not use"),
    ("sv", "\\\"%s\\\" sparad på %d ms.\\nKlart.", "ASCII marks"),
    ("zh", "已保存 “%s”，用时 %d 毫秒。\\n完成。", None),
    ("zh", "已保存 '%s'，用时 %d 毫秒。\\n完成。", "ASCII marks"),
    # Where the language's usage accepts ASCII marks around a name, they pass;
    # another language's marks still do not.
    ("nl", "\\\"%s\\\" opgeslagen in %d ms.\\nKlaar.", None),
    ("tr", "'%s' %d ms içinde kaydedildi.\\nTamam.", None),
    ("tr", "«%s» %d ms içinde kaydedildi.\\nTamam.", "does not use"),
    ("he", "„%s” נשמר תוך %d ms.\\nבוצע.", None),
    ("ko", "„%s“을(를) %d ms 만에 저장했습니다.\\n완료.", "does not use"),
    # A Japanese question ends with the full-width mark.
    ("ja", "%s を %d ミリ秒で保存しますか？\\n完了。", None),
    ("ja", "%s を %d ミリ秒で保存しますか?\\n完了。", "ASCII question mark"),
    ("ja", "%s を %d ミリ秒 (既定)?\\n完了。", "ASCII question mark"),
]
# Rules that hold in every catalogue: a "(s)"-style count ending and a
# literal "&" from "&&", in each shipped language, in several spellings.
for shipped in sorted(n[:-3] for n in os.listdir(os.path.join(sys.argv[1], "src", "app", "languages", "po"))
                      if n.endswith(".po")):
    # One case a language, the faults and the endings taken in turn.
    turn = len(TYPOGRAPHY_CASES)
    if turn % 2:
        TYPOGRAPHY_CASES.append((shipped, "%s && %d.\\nx.", "literal"))
    else:
        ending = ("(s)", "(es)", "(en)", "(e)", "(er)", "(x)", "(ы)", "(ов)", "(i)")[turn // 2 % 9]
        TYPOGRAPHY_CASES.append((shipped, "%%s word%s in %%d.\\nx." % ending, "(s)"))


def write(path, entries, fuzzy=()):
    with open(path, "w", encoding="utf-8") as f:
        f.write(HEADER)
        for source, msgid, msgstr in entries:
            f.write("#: %s\n" % source)
            if msgid in fuzzy:
                f.write("#, fuzzy\n")
            f.write('msgid "%s"\nmsgstr "%s"\n\n' % (msgid, msgstr))


def run(pot, po):
    """The check of one catalogue against a template, as the program runs
    it (`check-catalogues.py --pot <pot> <po>`), in this process."""
    import contextlib
    import io
    out = io.StringIO()
    saved = sys.argv
    sys.argv = [CHECKER, "--pot", pot, po]
    try:
        with contextlib.redirect_stdout(out):
            code = checker.main()
    finally:
        sys.argv = saved
    return code, out.getvalue()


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
    for language, text, said in TYPOGRAPHY_CASES:
        po = os.path.join(scratch, language + ".po")
        write(po, [(f, m, text if m.startswith("Saved") else t) for f, m, t in TEMPLATE])
        code, out = run(pot, po)
        faults = [line for line in out.splitlines() if "Saved" in line]
        if (said is None and faults) or (said is not None and not any(said in line for line in faults)):
            failures.append("%s %r: expected %r, got:\n%s" % (language, text, said, out))
    # A language the table of quotation marks does not list.
    unlisted = os.path.join(scratch, "xx.po")
    write(unlisted, TEMPLATE)
    code, out = run(pot, unlisted)
    if code == 0 or "no quotation marks are listed" not in out:
        failures.append("a language without quotation marks passes:\n" + out)
    # An entry the template no longer has.
    write(good, TEMPLATE + [("gone.cpp", "Old text", "Alter Text")])
    code, out = run(pot, good)
    if code == 0 or "no longer in the template" not in out:
        failures.append("a stale entry passes:\n" + out)


# Plural rules, by language: the header's rule and the forms of an entry.
AR = "nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5);"
RU = "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"
PL = "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"
AR_FORMS = ["%d أيقونة", "أيقونة واحدة (%d)", "أيقونتان (%d)", "%d أيقونات", "%d أيقونةً", "%d أيقونة"]
# (language, Plural-Forms or None, forms, what the check says or None)
PLURAL_CASES = [
    ("ar", AR, AR_FORMS, None),
    ("ar", AR, AR_FORMS[:2] + ["%d أيقونات"] + AR_FORMS[3:], "gives the dual (form [2]) the words of form [3]"),
    ("ar", AR, AR_FORMS[:2] + ["%d أيقونة"] + AR_FORMS[3:], "the words of form [0], [5]"),
    ("ru", RU, ["%d значок", "%d значка", "%d значков"], None),
    ("ru", RU.replace(" && n%100!=11", ""), ["%d значок", "%d значка", "%d значков"], "wrong form for the counts 11, 111"),
    ("pl", "nplurals=2; plural=(n != 1);", ["%d ikona", "%d ikony"], "gives 2 forms where the language has 3"),
    ("pl", PL, ["%d ikona", "%d ikony", "%d ikon"], None),
    ("pl", None, ["%d ikona", "%d ikony", "%d ikon"], "no Plural-Forms rule"),
    ("xx", "nplurals=2; plural=(n != 1);", ["%d a", "%d b"], "no plural rule is known"),
]


def write_plural(path, rule, forms):
    with open(path, "w", encoding="utf-8") as f:
        f.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n')
        if rule:
            f.write('"Plural-Forms: %s\\n"\n' % rule)
        f.write('\n#: icons.cpp\n#, c-format\nmsgid "%d icon"\nmsgid_plural "%d icons"\n')
        f.write("".join('msgstr[%d] "%s"\n' % (i, form) for i, form in enumerate(forms)))


with tempfile.TemporaryDirectory() as scratch:
    pot = os.path.join(scratch, "template.pot")
    write_plural(pot, "nplurals=2; plural=(n != 1);", ["", ""])
    cases = list(PLURAL_CASES)
    # Every shipped rule against every other language's grammar: a header
    # copied from a language with other plurals is caught.
    shipped = {}
    folder = os.path.join(sys.argv[1], "src", "app", "languages", "po")
    for name in sorted(os.listdir(folder)):
        header = open(os.path.join(folder, name), encoding="utf-8").read().split("\n\n", 1)[0]
        for line in header.splitlines():
            if line.startswith('"Plural-Forms:'):
                shipped.setdefault(line[len('"Plural-Forms: '):-len('\\n"')], name[:-3])
    for rule, owner in shipped.items():
        count = int(rule.split("nplurals=")[1].split(";")[0])
        for other_rule, other in shipped.items():
            forms = ["%%d form %d" % i for i in range(count)]
            cases.append((other, rule, forms, None if rule == other_rule else "Plural-Forms gives"))
    for language, rule, forms, said in cases:
        po = os.path.join(scratch, language + ".po")
        write_plural(po, rule, forms)
        code, out = run(pot, po)
        if (said is None) != (code == 0) or (said is not None and said not in out):
            failures.append("%s plurals %r %r: expected %r, got:\n%s" % (language, rule, forms, said, out))

# (source lines, the texts the extraction must refuse)
LOOKUPS = [
    ('bar->Insert(1, menu, wxGetTranslation("&Sprite"));', {"&Sprite"}),
    ('s = ToUtf8(wxGetTranslation(wxS("Local overrides")));', {"Local overrides"}),
    ('s = wxGetTranslation(wxString::FromUTF8("Two " "pieces"));', {"Two pieces"}),
    ('s = wxGetTranslation(flag ? "Shown one" : "Shown two");', {"Shown one", "Shown two"}),
    ('s = wxGetTranslation(one, "Many files", n);', {"Many files"}),
    ('s = wxGetTranslation(wxString::FromUTF8("Deg\\xC2\\xB0"));', {"Deg\u00b0"}),
    ('wxString Tr(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }\n'
     's = Tr("Through a helper");', {"Through a helper"}),
    ('const char kCaption[] = "Named caption";\ns = wxGetTranslation(kCaption);', {"Named caption"}),
    ('wxString Label(int id, const char* label, const char* key)\n{\n    const wxString base = wxString::FromUTF8(label);\n'
     '    return wxGetTranslation(base) + key;\n}\ns = Label(3, "Second place", "Ctrl+R") + Label(4, "", "");',
     {"Second place"}),
    ('const char kTitle[] = "Named title";\ns = _(kTitle);', {"Named title"}),
    # Marked, or not looked up: nothing to refuse.
    ('s = wxGetTranslation(wxTRANSLATE("Marked"));', set()),
    ('s = _("Marked") + wxGetTranslation(text, wxString(), wxS("element"));', set()),
    ('s = wxString::Format(_("Saved %s"), "not looked up");', set()),
    ('const char kMarked[] = wxTRANSLATE("Marked caption");\ns = wxGetTranslation(kMarked);', set()),
    ('// wxGetTranslation("In a comment")\n/* wxGetTranslation("In a block") */', set()),
    ('s = wxGetTranslation(Describe("made elsewhere"));', set()),
]
# Every chain of calls that hands a literal on unchanged, with and without a
# mark inside it.
WRAPPERS = ["wxS", "wxT", "wxString", "wxString::FromUTF8"]
for depth in (1, 2):
    for chain in itertools.product(WRAPPERS, repeat=depth):
        for marked in (False, True):
            inner = 'wxTRANSLATE("Chain %s")' if marked else '"Chain %s"'
            text = "-".join(chain) + ("+" if marked else "")
            call = inner % text
            for name in reversed(chain):
                call = "%s(%s)" % (name, call)
            LOOKUPS.append(("s = wxGetTranslation(%s);" % call, set() if marked else {"Chain " + text}))

with tempfile.TemporaryDirectory() as scratch:
    for number, (code, refused) in enumerate(LOOKUPS):
        tree = os.path.join(scratch, "tree%d" % number)
        os.makedirs(os.path.join(tree, "src", "part"))
        with open(os.path.join(tree, "src", "part", "Window.cpp"), "w", encoding="utf-8") as f:
            f.write("void Show()\n{\n" + code + "\n}\n")
        done = subprocess.run([sys.executable, EXTRACTOR, "--source", tree, "--out", os.path.join(tree, "locale"),
                               "--pot", os.path.join(tree, "t.pot")], capture_output=True, text=True)
        named = set()
        for line in done.stderr.splitlines():
            if line.startswith("error: src/part/Window.cpp:"):
                named.add(eval(line.split(": ", 2)[2].split(" is looked up")[0]))
        if named != refused or (done.returncode != 0) != bool(refused):
            failures.append("extraction of %r: expected %r refused, got %r (exit %d):\n%s"
                            % (code, sorted(refused), sorted(named), done.returncode, done.stderr))


# A count straight before a word is a plural entry: (msgid, plural or None,
# whether the check refuses it).
COUNT_CASES = [
    ("%llu SVG files changed.", None, True),
    ("%llu SVG file changed.", "%llu SVG files changed.", False),
    ("%zu issue(s): fix them.", "%zu issue(s): fix them.", False),
    ("Selected: %llu", None, False),
    ("%d x %d px", None, False),
    ("Size: %d px", None, False),
    ("{count} hidden element(s) preserved.", None, True),
    ("Line %d, column %d: %s", None, False),
    ("%s files", None, False),  # a text, not a count
    ("%.2f px shifted", None, False),
    ("Moved %2$d of %1$d icons", None, True),
]
# Every count conversion before a word and before a unit, in turn.
for conversion in ("%d", "%i", "%u", "%lu", "%llu", "%zu", "%1$llu", "{count}"):
    for word, refused in (("icons", True), ("selected", True), ("Dateien", True), ("px", False), ("ms", False)):
        COUNT_CASES.append(("Done: %s %s." % (conversion, word), None, refused))
        COUNT_CASES.append(("Done: %s %s." % (conversion, word), "Done: %s %s!" % (conversion, word), False))


for msgid, plural, refused in COUNT_CASES:
    entry = checker.Entry()
    entry.msgid, entry.plural = msgid, plural
    problems = []
    checker.check_counts_in_template([entry], problems)
    if bool(problems) != refused or (problems and "outside the plural lookup" not in problems[0]):
        failures.append("count %r (plural %r): expected refused=%s, got %r" % (msgid, plural, refused, problems))

# The source rules over a small tree: (source lines, what the check says, or
# None when it accepts them).
SOURCE_CASES = [
    ('SetTitle(_("Language") + wxS(":"));', "joined after a translated text"),
    ('text << _("Language") << wxS(": ") << name;', "joined after a translated text"),
    ('text = wxGetTranslation(label) + ".";', "joined after a translated text"),
    ('text = DialogTr("Saved") + wxString::FromUTF8("\\xE2\\x80\\xA6");', "joined after a translated text"),
    ('SetTitle(_("Language:"));', None),
    ('text = _("Language") + wxS("\\n") + name;', None),
    ('text = wxS(": ") + _("Language");', None),
    ('m_count->SetLabel(wxString::Format(wxS("%zu bytes"), n));', "shown without a mark"),
    ('auto* t = new wxStaticText(this, wxID_ANY, wxS("Protected sprite entry"));', "shown without a mark"),
    ('auto* b = new wxButton(this, wxID_OK, "Apply");', "shown without a mark"),
    ('SetStatusText(flag ? _("On") : wxS("Off"));', "shown without a mark"),
    ('m_count->SetLabel(wxString::Format(wxPLURAL("%zu byte", "%zu bytes", n), n));', None),
    ('auto* t = new wxStaticText(this, wxID_ANY, _("Marked text"));', None),
    ('SetLabel(wxString::Format(wxS("%d x %d"), w, h));', None),
    ('SetToolTip(wxS("#FF00AA"));', None),
    ('wxMessageDialog dialog(this, wxS("Nothing was saved."), _("Save"));', "shown without a mark"),
    ('wxMessageDialog dialog(this, _("Nothing was saved."), wxS("Save Icon"));', "shown without a mark"),
    ('notebook->AddPage(page, wxS("General settings"));', "shown without a mark"),
    ('notebook->AddPage(page, _("General settings"), true);', None),
    ('list->SetItemText(row, wxS("Waiting for files"));', "shown without a mark"),
    ('list->SetItemText(row, wxString::FromUTF8(path));', None),
    ('auto* t = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(-1, -1), 0, "nameOnly");', None),
    # What a window draws itself and the captions of its boxes.
    ('gc->DrawText(wxS("Preview unavailable"), x, y);', "shown without a mark"),
    ('dc.DrawLabel(wxS("No icons here"), rect, wxALIGN_CENTER);', "shown without a mark"),
    ('gc->DrawText(_("Preview unavailable"), x, y);', None),
    ('gc->DrawText(wxS("SVG"), x, y);', None),
    ('qvMessageBox(_("Nothing was saved."), wxOK, wxS("Save Icon"));', "shown without a mark"),
    ('ShowCanvasWarningMessage(wxS("Nothing was placed"));', "shown without a mark"),
]
# Names and descriptions a screen reader speaks: every call that gives one,
# each English text in each wrapper refused, a marked text or a code value
# taken.
SPOKEN_CALLS = ["swplatform::SetAccessibleName(*m_search, %s.utf8_string());",
                "SetAccessibleDescription(*this, std::string(%s));",
                "swplatform::MakeAccessibleToolBar(*bar, %s);",
                "swplatform::AnnounceNotification(*popup, %s);",
                "MarkDialogWindow(*this, %s);",
                "m_switch->SetSpokenName(%s);",
                "atk_object_set_name(object, %s);"]
for call in SPOKEN_CALLS:
    for wrapper in ("", "wxS", "wxT", "wxString::FromUTF8", "std::string"):
        for text, refused in (("Search elements", True), ("Explorer icon navigation", True), ("Export summary", True),
                              ("#3366CC", False), ("%s: %s", False), ("px", False)):
            literal = '"%s"' % text if not wrapper else '%s("%s")' % (wrapper, text)
            SOURCE_CASES.append((call % literal, "spoken without a mark" if refused else None))
    for marked in ('_("Search elements")', 'wxGetTranslation(name)', 'wxString::Format(_("%s selected"), side)'):
        SOURCE_CASES.append((call % marked, None))
# A window's own wx name is for finding it: never spoken, never refused.
SOURCE_CASES.append(('m_search->SetName(wxS("Search elements"));', None))
for marker in ("_", "wxGetTranslation", "DialogTr", "wxPLURAL"):
    for wrapper in ("", "wxS", "wxT", "wxString::FromUTF8"):
        for mark in (":", ";", ",", ".", "!", "?", "\uff1a"):
            literal = '"%s"' % mark if not wrapper else '%s("%s")' % (wrapper, mark)
            call = '%s("Text")' % marker if marker != "wxPLURAL" else 'wxPLURAL("Text", "Texts", n)'
            SOURCE_CASES.append(("s = %s + %s;" % (call, literal), "joined after a translated text"))

markers = set(checker._make_catalogues().MARKERS) | {"wxGetTranslation", "wxPLURAL", "SW_INSTALLER_TEXT"}
for code, said in SOURCE_CASES:
    faults = []
    text = "void Show()\n{\n" + code + "\n}\n"
    checker.check_appended_punctuation("Window.cpp", text, markers, faults)
    checker.check_shown_literals("Window.cpp", text, markers, faults)
    if (said is None and faults) or (said is not None and not any(said in f and f.startswith("Window.cpp:3:")
                                                                   for f in faults)):
        failures.append("source %r: expected %r, got %r" % (code, said, faults))

with tempfile.TemporaryDirectory() as scratch:
    pot = os.path.join(scratch, "t.pot")
    with open(pot, "w", encoding="utf-8") as f:
        f.write('msgid ""\nmsgstr ""\n\n#: a.cpp\nmsgid "x"\nmsgstr ""\n')
    # The walk over a tree's folders reaches the rules.
    tree = os.path.join(scratch, "walked")
    os.makedirs(os.path.join(tree, "src", "part"))
    with open(os.path.join(tree, "src", "part", "Window.cpp"), "w", encoding="utf-8") as f:
        f.write('void Show()\n{\n    SetTitle(_("Language") + wxS(":"));\n}\n')
    done = subprocess.run([sys.executable, CHECKER, "--pot", pot, "--tree", tree, "--source-rules", "src"],
                          capture_output=True, text=True)
    if done.returncode == 0 or "src/part/Window.cpp:3:" not in done.stdout:
        failures.append("the source walk misses a joined colon:\n" + done.stdout)
    # A text marked since the template was made is reported; a current
    # template passes.
    tree = os.path.join(scratch, "current")
    os.makedirs(os.path.join(tree, "src", "part"))
    with open(os.path.join(tree, "src", "part", "Window.cpp"), "w", encoding="utf-8") as f:
        f.write('void Show()\n{\n    s = _("x");\n    t = _("Marked since");\n}\n')
    done = subprocess.run([sys.executable, CHECKER, "--pot", pot, "--tree", tree, "--current"],
                          capture_output=True, text=True)
    if done.returncode == 0 or "'Marked since' is marked" not in done.stdout or "'x' is marked" in done.stdout:
        failures.append("a stale template: expected 'Marked since' reported, got:\n" + done.stdout)

# The commands named by what they make: a template entry without its
# translator comment, and a catalogue that names no SVG or no outline word.
OBJECT_CASES = [
    # (language, Export Minified, Outline Stroke, commented, what the check says or None)
    ("de", "&Minimiertes SVG exportieren...", "Kontur in Pfad umwandeln", True, None),
    ("de", "&Minimiert exportieren...", "Kontur in Pfad umwandeln", True, "does not name the SVG"),
    ("de", "&Minimiertes SVG exportieren...", "Kontur umwandeln", True, "does not name what the stroke becomes"),
    ("sv", "Exportera m&inifierad SVG...", "Konvertera linje till kontur", True, None),
    ("sv", "Exportera m&inifierad SVG...", "Linjen", True, "does not name what the stroke becomes"),
    ("de", "&Minimiertes SVG exportieren...", "Kontur in Pfad umwandeln", False, "no translator comment"),
    ("xx", "&Minified SVG export...", "Stroke outline", True, "no accepted word"),
]
with tempfile.TemporaryDirectory() as scratch:
    for language, export, outline, commented, said in OBJECT_CASES:
        pot = os.path.join(scratch, "object.pot")
        with open(pot, "w", encoding="utf-8") as f:
            f.write(HEADER)
            for msgid in ("Export &Minified...", "Outline Stroke"):
                if commented:
                    f.write("#. Translators: what %s does.\n" % msgid)
                f.write('#: actions.cpp\nmsgid "%s"\nmsgstr ""\n\n' % msgid)
        po = os.path.join(scratch, language + ".po")
        write(po, [("actions.cpp", "Export &Minified...", export), ("actions.cpp", "Outline Stroke", outline)])
        code, out = run(pot, po)
        if (said is None and code != 0) or (said is not None and (code == 0 or said not in out)):
            failures.append("%s %r / %r: expected %r, got:\n%s" % (language, export, outline, said, out))

for failure in failures:
    print("FAIL:", failure)
print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
