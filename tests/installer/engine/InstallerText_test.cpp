/*
 * Checks the text helpers of the installer: macro expansion, sizes written in megabytes, and notes
 * that can be rendered in English or through a translation function. The note tests rely on fields
 * being filled in after the template has been translated, so values such as paths stay untouched
 * while nested parts are translated themselves.
 */
#include "installer/engine/InstallerText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <string>
#include <system_error>

namespace {

using swinstall::ExpandMacros;
using swinstall::MacroValues;

TEST(InstallerText, MacroTable) {
    MacroValues v;
    // The folder ends in a slash, which is why {PF}{ExeName} gives a whole path with no separator
    // between the two macros.
    v.targetDir = "/home/u/opt/";
    v.targetDrive = "/home";
    v.appDataDir = "/home/u/.local/share/Shapewright/";
    v.copyFile = "a.svg";
    v.copyDir = "/x";
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{AppName} Installation", "Quorvel Shapewright 2.30 Installation"},
        {"{AppNameNoVer}", "Quorvel Shapewright"},
        {"{appname}", "##UNKNOWN MACRO##"},
        {"a{}b", "a##UNKNOWN MACRO##b"},
        {"{Nope}", "##UNKNOWN MACRO##"},
        // The name read runs to the first closing brace, so it starts with
        // the second opening brace; the last closing brace is plain text.
        {"{{ProductName}}", "##UNKNOWN MACRO##}"},
        {"Installing {ProductName", "Installing Shapewright"},
        {"{PF}{ExeName}", "/home/u/opt/Shapewright"},
        {"{TargetDir}|{AD}|{TargetDrive}", "/home/u/opt/|/home/u/.local/share/Shapewright/|/home"},
        {"{CopyDir}/{CopyFile}", "/x/a.svg"},
        {"no braces", "no braces"},
        {"}", "}"},
        {"", ""},
    };
    // Macro names are matched by case, so {appname} is unknown although {AppName} is not. An
    // opening brace that is never closed takes the rest of the text as its name.
    for (const auto& c : cases) {
        EXPECT_EQ(ExpandMacros(c.text, v), c.expected) << c.text;
    }
}

TEST(InstallerText, ValuesAreNotExpandedAgain) {
    MacroValues v;
    // A folder may really have braces in its name. Expansion goes over the text once, so a macro
    // inside an inserted value stays as it is.
    v.targetDir = "/opt/{ProductName}/";
    EXPECT_EQ(ExpandMacros("{TargetDir}", v), "/opt/{ProductName}/");
    v.appName = "Single";
    EXPECT_EQ(ExpandMacros("{AppNameNoVer}", v), "Single");
}

TEST(InstallerText, MegabyteText) {
    // The digits are cut off, not rounded, and the decimal sign is a comma: 1023 / 1024 is 0.999
    // and gives 0,9, while 14648 / 1024 is 14.30 and gives 14,3. A negative size counts as zero.
    const struct {
        std::int64_t kib;
        const char* expected;
    } kib[] = {{1536, "1,5 Mb"}, {0, "0,0 Mb"}, {-1, "0,0 Mb"}, {14648, "14,3 Mb"}, {1023, "0,9 Mb"}};
    for (const auto& c : kib) {
        EXPECT_EQ(swinstall::FormatKbAsMb(c.kib), c.expected) << c.kib;
    }
    EXPECT_EQ(swinstall::FormatBytesAsMb(1048575), "0,9 Mb");
    EXPECT_EQ(swinstall::FormatBytesAsMb(15000000), "14,3 Mb");
}

// A stand-in catalogue: each text it knows, in capitals.
std::string Shout(const std::string& text) {
    // A text the map does not hold comes back unchanged, so notes without a translation read the
    // same in both columns.
    static const std::map<std::string, std::string> known = {
        {"cannot create {folder}: {error}", "CANNOT CREATE {folder}: {error}"},
        {"No space left on device", "NO SPACE"},
        {"{b} before {a}", "{a} AFTER {b}"},
    };
    const auto found = known.find(text);
    return found == known.end() ? text : found->second;
}

TEST(InstallerText, NotesTranslateTextsAndPartsButNotValues) {
    using swinstall::InstallerNote;
    const std::error_code fullDisk(ENOSPC, std::generic_category());
    // The folder's value contains {error} on purpose: it must be printed as it stands and not be
    // filled with the error. The error is a Part, a note of its own, so its wording is looked up
    // separately and becomes NO SPACE, while the code ENOSPC stays.
    const InstallerNote full = InstallerNote("cannot create {folder}: {error}")
                                   .Value("folder", "/opt/{error}")
                                   .Part("error", swinstall::ErrorNote(fullDisk));
    const struct {
        InstallerNote note;
        const char* english;
        const char* translated;
    } cases[] = {
        {full, "cannot create /opt/{error}: ENOSPC (No space left on device)",
         "CANNOT CREATE /opt/{error}: ENOSPC (NO SPACE)"},
        // A translation may put the fields in another order.
        {InstallerNote("{b} before {a}").Value("a", "1").Value("b", "2"), "2 before 1", "1 AFTER 2"},
        // A field without a value and a brace that is never closed stay.
        {InstallerNote("{missing} and {open").Value("other", "x"), "{missing} and {open", "{missing} and {open"},
        {InstallerNote("plain"), "plain", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(swinstall::EnglishNote(c.note), c.english);
        EXPECT_EQ(swinstall::RenderNote(c.note, Shout), c.translated);
    }
    // An empty note is never looked up: a catalogue answers the empty text
    // with its header.
    EXPECT_EQ(swinstall::RenderNote(InstallerNote(), [](const std::string&) { return std::string("header"); }), "");
}

TEST(InstallerText, ErrorMeaningsAreWordedAsTheSystemWordsThem) {
    // What the quiet run writes stays the system's own wording.
    for (const swinstall::ErrorMeaning& known : swinstall::TranslatedErrorMeanings()) {
        const std::error_code error(known.value, std::generic_category());
        EXPECT_EQ(error.message(), known.meaning) << known.value;
        const swinstall::InstallerNote note = swinstall::ErrorNote(error);
        // An error note has two fields, and the second holds the meaning as a single nested note.
        // That is what makes the wording translatable; the asserts guard the indexing below.
        ASSERT_EQ(note.fields.size(), 2u);
        ASSERT_EQ(note.fields[1].part.size(), 1u);
        EXPECT_EQ(note.fields[1].part[0].text, known.meaning) << known.value;
    }
}

}  // namespace
