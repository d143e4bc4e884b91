// Texts the sprite engine puts together from parts: their English is what
// the command line and the bridge have always read, and the note each was
// made from puts them together again in another language, piece by piece.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "sprites/engine/SpriteImport.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteText.h"

namespace sprite_text_test {

using namespace swsprite;

namespace {

// The body is pasted in as it is, with no escaping, so callers must pass well-formed markup.
std::string Sprite(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">" + body + "</svg>";
}

// Title and content also go in unescaped. That lets a title carry braces, which the first test
// relies on, but an ampersand or an angle bracket in it would break the document.
std::string Symbol(const std::string& id, const std::string& title, const std::string& content)
{
    return "<symbol id=\"" + id + "\" viewBox=\"0 0 24 24\"><title>" + title + "</title>" + content + "</symbol>";
}

// Serves both as the expected English and as a key of the catalogue below, so it has to match the
// engine's wording letter for letter.
const char kText[] = "Text content outside a title or description requires protected mode.";

// A catalogue of a made-up language: what it has in upper case, the rest as
// it is, as the toolkit's look-up answers.
const std::map<std::string, std::string> kCatalogue = {
    {"This icon is referenced by {users}. Remove or change those references first.",
     "REFERENCED BY {users}; CHANGE THEM FIRST."},
    {"other SVG/CSS content", "OTHER CONTENT"},
    {"Sprite management requires independent editable icons. {reason}", "NEEDS EDITABLE ICONS: {reason}"},
    {"This icon uses unsupported or shared SVG content and cannot be added safely.", "CANNOT BE ADDED."},
    {kText, "LOOSE TEXT IS PROTECTED."},
};

// A miss returns the text unchanged. A piece whose wording differs from its catalogue key
// therefore shows up in English in the result and fails the comparison.
std::string Translated(const std::string& text)
{
    const auto found = kCatalogue.find(text);
    return found == kCatalogue.end() ? text : found->second;
}

// The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value; after a failed load the test runs on with whatever the source holds.
Source Loaded(const std::string& text)
{
    Source source;
    wxString error;
    EXPECT_EQ(source.Load(sw::FromUtf8(text), &error), Source::LoadResult::Loaded) << error;
    return source;
}

}  // namespace

TEST(SpriteComposedText, TheEnglishStaysAndTheNoteTranslatesEachPiece)
{
    // Symbol b draws symbol a, so a cannot be removed while b is there. The braces in b's title
    // look like a placeholder and must come through as plain text.
    const std::string twoSymbols =
        Symbol("a", "First", "<path d=\"M0 0L9 9\"/>") + Symbol("b", "Second {1}", "<use href=\"#a\"/>");
    const std::string loose = Symbol("a", "A", "<path d=\"M0 0L9 9\"/>") + Symbol("b", "B", "<g>loose words</g>");
    // Index 0 means symbol a, even in the first case, where a group stands before it in the
    // sprite.
    StructureRequest remove;
    remove.kind = static_cast<int>(StructureKind::Remove);
    remove.index = 0;

    struct Case {
        const char* name;
        std::function<wxString()> make;
        std::string english;
        std::string translated;
    };
    const Case cases[] = {
        {"a removal refused for its users, a title with braces among them",
         [&] {
             // The group's aria-labelledby refers to a from outside any symbol, which gives the
             // "other SVG/CSS content" part; b's use gives the quoted title after it. The Source
             // is a temporary, gone before the note is looked up by its text.
             return Loaded(Sprite("<g aria-labelledby=\"a\"/>" + twoSymbols)).QualifyStructureChange(remove).reason;
         },
         "This icon is referenced by other SVG/CSS content, \"Second {1}\". Remove or change those references first.",
         "REFERENCED BY OTHER CONTENT, \"Second {1}\"; CHANGE THEM FIRST."},
        {"management refused for a protected icon, with its reason",
         [&] {
             wxString reason;
             // Loose words do not stop the sprite from loading; they make it fail the stricter
             // check for a managed collection.
             EXPECT_FALSE(Loaded(Sprite(loose)).IsFullyQualifiedCollection(&reason));
             return reason;
         },
         std::string("Sprite management requires independent editable icons. ") + kText,
         "NEEDS EDITABLE ICONS: LOOSE TEXT IS PROTECTED."},
        {"an icon that cannot be added, with the reason below",
         [&] {
             wxString error;
             EXPECT_FALSE(
                 CheckImportedIconEditable(sw::FromUtf8(Sprite(Symbol("b", "B", "<g>loose words</g>"))), &error));
             return error;
         },
         std::string("This icon uses unsupported or shared SVG content and cannot be added safely.\n\n") + kText,
         "CANNOT BE ADDED.\n\nLOOSE TEXT IS PROTECTED."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is made just before its note is asked for, since notes are kept for a limited
        // number of recent texts.
        const wxString text = c.make();
        EXPECT_EQ(sw::ToUtf8(text), c.english);
        const std::optional<sw::TextNote> note = ComposedNote(text);
        // An ASSERT, because the note is dereferenced next; a missing one ends the test and skips
        // the remaining cases.
        ASSERT_TRUE(note.has_value());
        EXPECT_EQ(sw::EnglishNote(*note), c.english);
        EXPECT_EQ(sw::RenderNote(*note, Translated), c.translated);
    }
}

TEST(SpriteComposedText, OnlyTheEngineRecentTextsHaveNotes)
{
    // A fixed text, an empty one and one made elsewhere are none of them.
    EXPECT_FALSE(ComposedNote(wxString(kText)).has_value());
    EXPECT_FALSE(ComposedNote(wxString()).has_value());
    // A text without a remembered note still gets one from ReasonNote, and its English is that
    // same text.
    EXPECT_EQ(sw::EnglishNote(ReasonNote(wxString(kText))), kText);

    const sw::TextNote first = sw::TextNote("first {n}").Value("n", "0");
    const wxString kept = ComposedText(first);
    EXPECT_EQ(kept, "first 0");
    // Made again, a text counts as recent once more; the oldest others go.
    for (std::size_t n = 1; n <= kRememberedTexts; ++n) {
        ComposedText(sw::TextNote("other {n}").Value("n", std::to_string(n)));
        // With a limit of 4, say, the order would be first, other 1, other 2, first again, other
        // 3, other 4. That is five different texts, so one has to go: other 1, now the oldest, and
        // not first.
        if (n == kRememberedTexts / 2)
            ComposedText(first);
    }
    EXPECT_TRUE(ComposedNote(kept).has_value());
    EXPECT_FALSE(ComposedNote("other 1").has_value());
    EXPECT_TRUE(ComposedNote(wxString::Format("other %zu", kRememberedTexts)).has_value());
    // This time nothing renews the first text, so a full round of new ones pushes it out.
    for (std::size_t n = 1; n <= kRememberedTexts; ++n)
        ComposedText(sw::TextNote("more {n}").Value("n", std::to_string(n)));
    EXPECT_FALSE(ComposedNote(kept).has_value());
}

}  // namespace sprite_text_test
