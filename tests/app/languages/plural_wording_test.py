#!/usr/bin/env python3
"""Plural entries of the shipped catalogues read as gettext shows them: each
catalogue is compiled with msgfmt and its texts taken through the C-style
plural lookup at the counts each form serves. In Russian, Ukrainian,
Serbian, Croatian, Lithuanian, Latvian and Slovenian the first form serves
21, 31 and 101 (Slovenian 101 and 201) as well as 1, so it never speaks of
one file; the table holds the delete question and the recovery failure to
their whole wording at those counts."""
import gettext
import os
import subprocess
import sys
import tempfile

TREE = sys.argv[1]
FOLDER = os.path.join(TREE, "src", "app", "languages", "po")

DELETE = ("Permanently delete %llu selected icon?\n\nThis file will be permanently deleted and cannot be restored by "
          "Shapewright.",
          "Permanently delete %llu selected icons?\n\nThese files will be permanently deleted and cannot be restored by "
          "Shapewright.")
RECOVERY = ("The operation failed and %llu file could not be removed during recovery. Refresh the folder and inspect "
            "the reported path.",
            "The operation failed and %llu files could not be removed during recovery. Refresh the folder and inspect "
            "the reported paths.")

RU_DELETE_ONE = "Удалить безвозвратно %d выбранный значок?\n\nУдаление необратимо: Shapewright не сможет восстановить удалённое."
RU_DELETE_FEW = ("Удалить безвозвратно %d выбранных значка?\n\nЭти файлы будут удалены безвозвратно, и Shapewright не "
                 "сможет их восстановить.")
RU_DELETE_MANY = ("Удалить безвозвратно %d выбранных значков?\n\nЭти файлы будут удалены безвозвратно, и Shapewright не "
                  "сможет их восстановить.")
RU_RECOVERY_ONE = ("Операция не удалась, и при восстановлении не удалось удалить %d файл. Обновите папку и проверьте то, "
                   "что указано в отчёте.")
UK_DELETE_ONE = "Безповоротно видалити %d вибраний значок?\n\nВидалення незворотне: Shapewright не зможе відновити видалене."
UK_RECOVERY_ONE = ("Операція не вдалася, і під час відновлення не вдалося вилучити %d файл. Оновіть теку й перевірте те, "
                   "що вказано у звіті.")
SR_DELETE_ONE = "Трајно избрисати %d изабрану икону?\n\nБрисање је трајно: Shapewright неће моћи да врати избрисано."
SR_RECOVERY_ONE = ("Операција није успела и %d датотеку није било могуће уклонити током опоравка. Освежите фасциклу и "
                   "прегледајте оно што је наведено у извештају.")
SRL_DELETE_ONE = "Trajno izbrisati %d izabranu ikonu?\n\nBrisanje je trajno: Shapewright neće moći da vrati izbrisano."
SRL_RECOVERY_ONE = ("Operacija nije uspela i %d datoteku nije bilo moguće ukloniti tokom oporavka. Osvežite fasciklu i "
                    "pregledajte ono što je navedeno u izveštaju.")
HR_DELETE_ONE = "Trajno izbrisati %d odabranu ikonu?\n\nBrisanje je trajno: Shapewright neće moći vratiti izbrisano."
HR_RECOVERY_ONE = ("Operacija nije uspjela i %d datoteku nije bilo moguće ukloniti tijekom oporavka. Osvježite mapu i "
                   "pregledajte ono što je navedeno u izvješću.")
LT_DELETE_ONE = ("Visam laikui ištrinti %d pasirinktą piktogramą?\n\nIštrynimas negrįžtamas: Shapewright negalės atkurti "
                 "to, kas ištrinta.")
LT_RECOVERY_ONE = ("Operacija nepavyko, o atkuriant nepavyko pašalinti %d failo. Atnaujinkite aplanką ir patikrinkite, kas "
                   "nurodyta ataskaitoje.")
LV_DELETE_ONE = "Neatgriezeniski dzēst %d atlasīto ikonu?\n\nDzēšana ir neatgriezeniska: Shapewright nevarēs atjaunot izdzēsto."
LV_RECOVERY_ONE = ("Darbība neizdevās, un atkopšanas laikā %d failu nevarēja noņemt. Atsvaidziniet mapi un pārbaudiet to, kas "
                   "norādīts pārskatā.")
SL_DELETE_ONE = "Trajno izbrišem %d izbrano ikono?\n\nBrisanje je trajno: Shapewright izbrisanega ne bo mogel obnoviti."
SL_RECOVERY_ONE = ("Operacija ni uspela in %d datoteke med obnovitvijo ni bilo mogoče odstraniti. Osvežite mapo in "
                   "preglejte, kar navaja poročilo.")
SL_RECOVERY_TWO = ("Operacija ni uspela in %d datotek med obnovitvijo ni bilo mogoče odstraniti. Osvežite mapo in preglejte "
                   "sporočene poti.")

# (catalogue, entry, counts, the wording at each of them with %d for the count)
WORDING = [
    ("ru", DELETE, (1, 21, 31, 101), RU_DELETE_ONE),
    ("ru", DELETE, (2, 22, 104), RU_DELETE_FEW),
    ("ru", DELETE, (5, 11, 25, 111), RU_DELETE_MANY),
    ("ru", RECOVERY, (1, 21, 101), RU_RECOVERY_ONE),
    ("uk", DELETE, (1, 21, 101), UK_DELETE_ONE),
    ("uk", RECOVERY, (1, 21, 101), UK_RECOVERY_ONE),
    ("sr", DELETE, (1, 21, 101), SR_DELETE_ONE),
    ("sr", RECOVERY, (1, 21, 101), SR_RECOVERY_ONE),
    ("sr@latin", DELETE, (1, 21, 101), SRL_DELETE_ONE),
    ("sr@latin", RECOVERY, (1, 21, 101), SRL_RECOVERY_ONE),
    ("hr", DELETE, (1, 21, 101), HR_DELETE_ONE),
    ("hr", RECOVERY, (1, 21, 101), HR_RECOVERY_ONE),
    ("lt", DELETE, (1, 21, 101), LT_DELETE_ONE),
    ("lt", RECOVERY, (1, 21, 101), LT_RECOVERY_ONE),
    ("lv", DELETE, (1, 21, 101), LV_DELETE_ONE),
    ("lv", RECOVERY, (1, 21, 101), LV_RECOVERY_ONE),
    ("sl", DELETE, (1, 101, 201), SL_DELETE_ONE),
    ("sl", RECOVERY, (1, 101, 201), SL_RECOVERY_ONE),
    ("sl", RECOVERY, (2, 102), SL_RECOVERY_TWO),
]

# Words that speak of exactly one thing ("this", "that one"), by catalogue:
# no form that serves a count other than one holds them.
SINGULAR = {
    "ru": ("этот", "эта", "эту", "этого", "этой"),
    "uk": ("цей", "ця", "цю", "цього", "цієї"),
    "sr": ("ова", "овај", "ову", "овог", "овога"),
    "sr@latin": ("ova", "ovaj", "ovu", "ovog", "ovoga"),
    "hr": ("ova", "ovaj", "ovu", "ovog", "ovoga"),
    "lt": ("šis", "ši", "šį", "šią"),
    "lv": ("šis", "šī"),
    "sl": ("ta", "tega", "tej"),
}
COUNTS = list(range(0, 1001))

failures = []


def words(text):
    out, word = [], ""
    for c in text:
        if c.isalpha():
            word += c
        else:
            if word:
                out.append(word.lower())
            word = ""
    return out + ([word.lower()] if word else [])


with tempfile.TemporaryDirectory() as scratch:
    catalogues = {}
    for name in sorted({row[0] for row in WORDING} | set(SINGULAR)):
        po = os.path.join(FOLDER, name + ".po")
        if not os.path.exists(po):
            failures.append("%s: no catalogue at %s" % (name, po))
            continue
        mo = os.path.join(scratch, name + ".mo")
        subprocess.run(["msgfmt", "-o", mo, po], check=True)
        with open(mo, "rb") as f:
            catalogues[name] = gettext.GNUTranslations(f)
    for name, entry, counts, wording in WORDING:
        if name not in catalogues:
            continue
        for n in counts:
            shown = catalogues[name].ngettext(entry[0], entry[1], n).replace("%llu", "%d") % n
            if shown != wording % n:
                failures.append("%s at %d: %r reads\n  %r\nwhere\n  %r" % (name, n, entry[0][:40], shown, wording % n))
    # Every plural entry, at every count: the form shown for a count other
    # than one never speaks of one thing.
    for name, singular in SINGULAR.items():
        if name not in catalogues:
            continue
        translations = catalogues[name]
        for key, text in translations._catalog.items():
            if not isinstance(key, tuple) or key[1] != 0:
                continue
            msgid = key[0]
            plural = next((k for k in translations._catalog if isinstance(k, tuple) and k[0] == msgid and k[1] == 1),
                          None)
            if plural is None:
                continue
            seen = set()
            for n in COUNTS:
                if n == 1:
                    continue
                index = translations.plural(n)
                if index in seen:
                    continue
                seen.add(index)
                found = [w for w in words(translations._catalog[(msgid, index)]) if w in singular]
                if found:
                    failures.append("%s: the form [%d] of %r serves %d and speaks of one (%s)"
                                    % (name, index, msgid[:60], n, ", ".join(found)))

for failure in failures:
    print("FAIL:", failure)
print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
