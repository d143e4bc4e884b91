/*
 * Loads small sprite texts through Source and checks what comes out: the load result and its
 * error, the entries with their layout and title, and the reason that keeps an icon protected.
 * Most tests are tables of cases that wrap a body in a marked root, load it into a fresh Source
 * and compare the verdicts on one entry. Others look below the entries at the model, where byte
 * spans, style sheets, gradient sharing and the reference index live. The order of elements in a
 * body matters, because entries are addressed by their position and some reasons depend on what
 * comes first.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <wx/init.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteStyles.h"
#include "sprites/engine/SpriteXml.h"

using namespace swsprite;
using LoadResult = Source::LoadResult;

namespace {

// The data-quorvel-sprite marker makes even an empty root load as a sprite, so a body under test
// need not hold an icon to be recognised. The xlink prefix is bound here for the bodies that use
// xlink:href without declaring it.
const char* const kRootOpen =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" data-quorvel-sprite=\"1\">";

std::string Sprite(const std::string& body) { return std::string(kRootOpen) + body + "</svg>"; }

// The baseline icon: alone in a sprite it loads as one editable entry with no reason, so a reason
// that appears beside it comes from what a case adds. Its id is "a", which other bodies refer to
// or repeat on purpose.
const char* const kGoodSymbol =
    "<symbol id=\"a\" viewBox=\"0 0 24 24\"><title>A</title><desc>d</desc>"
    "<path d=\"M0 0L10 10\" fill=\"red\" stroke=\"blue\"/></symbol>";

// Takes UTF-8 so that tests can state exact bytes. Without an error pointer the call passes null,
// and the caller looks at the result alone.
LoadResult LoadText(Source& source, const std::string& text, wxString* error = nullptr)
{
    return source.Load(sw::FromUtf8(text), error);
}

}  // namespace

// The result separates texts that are no sprite, which give no error, from sprites that are
// broken, which give one. An unclosed g in a plain SVG is NotSprite; the same g after a symbol is
// Invalid, because the symbol already makes the text a sprite.
TEST(SpriteLoad, RecognitionAndInvalidMessages)
{
    struct Case {
        std::string text;
        LoadResult result;
        const char* error;
    };
    const std::string newSprite = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + Sprite("");
    // Inside the root the innermost of these 256 groups stands at depth 257. The markup is
    // balanced, so the nesting limit is the only thing left to refuse.
    std::string deep;
    for (int i = 0; i < 256; ++i)
        deep += "<g>";
    for (int i = 0; i < 256; ++i)
        deep += "</g>";
    // The marker counts only as a root attribute with the expected value: "2" or a mention inside
    // a comment leaves the text NotSprite. A symbol is known by its namespace and not its prefix,
    // so s:symbol bound to the SVG namespace makes a sprite. A plain DOCTYPE is accepted, while
    // one with an internal subset is refused even when that subset is empty. Closing tags must
    // match in case, so SYMBOL does not close symbol.
    const Case cases[] = {
        {newSprite, LoadResult::Loaded, ""},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>", LoadResult::NotSprite, ""},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"2\"></svg>", LoadResult::NotSprite, ""},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><g>", LoadResult::NotSprite, ""},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><symbol id=\"a\"/><g>", LoadResult::Invalid,
         "An SVG element is not closed."},
        {"<!DOCTYPE svg []>" + Sprite(""), LoadResult::Invalid, "Custom XML entities are not supported in sprite documents."},
        {"<!DOCTYPE svg>" + Sprite(kGoodSymbol), LoadResult::Loaded, ""},
        {Sprite(deep), LoadResult::Invalid, "The sprite exceeds XML element or nesting limits."},
        {Sprite("<!-- x"), LoadResult::Invalid, "The SVG contains an unfinished XML construct."},
        {Sprite("<symbol id=\"a\"></SYMBOL>"), LoadResult::Invalid, "The SVG element nesting is invalid."},
        {Sprite("< />"), LoadResult::Invalid, "An SVG element name is missing."},
        {"<svg data-quorvel-sprite=\"1\" a=\"", LoadResult::Invalid, "An SVG opening tag is unfinished."},
        {"<!-- data-quorvel-sprite --><svg xmlns=\"http://www.w3.org/2000/svg\"/>", LoadResult::NotSprite, ""},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:s=\"http://www.w3.org/2000/svg\"><s:symbol id=\"a\"/><g>",
         LoadResult::Invalid, "An SVG element is not closed."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1 1\"><path d=\"M0 0\"/></svg>", LoadResult::NotSprite, ""},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><defs><linearGradient id=\"g\"/></defs></svg>", LoadResult::NotSprite,
         ""},
        // A plain icon is decided before the source check: its own faults are
        // the document's to report, not the sprite loader's.
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><defs><linearGradient id=\"g\"/></defs><path d=\"M0 0 L\"/></svg>",
         LoadResult::NotSprite, ""},
        {Sprite("<symbol id=\"a\" viewBox=\"0 0 1 1\"><path d=\"M0 0 L\"/></symbol>"), LoadResult::Invalid,
         "The path's d attribute contains incomplete or invalid SVG path commands or numbers."},
    };
    for (const Case& c : cases) {
        Source source;
        // The old text shows that a load clears the error itself: the Loaded and NotSprite rows
        // expect an empty string, which an untouched "stale" would fail.
        wxString error = "stale";
        // The nesting case is over 1,700 characters long, so failure output shows only the first
        // 120.
        EXPECT_EQ(LoadText(source, c.text, &error), c.result) << c.text.substr(0, 120);
        EXPECT_EQ(sw::ToUtf8(error), c.error) << c.text.substr(0, 120);
    }
}

// Spaces after the closing tag bring the text to exactly kMaxSpriteBytes. They are allowed there
// and are one byte each, so the first load tests nothing but the size, and one more space must tip
// it over.
TEST(SpriteLoad, SizeLimitIsExact)
{
    const std::string head = Sprite("");
    const std::string atLimit = head + std::string(kMaxSpriteBytes - head.size(), ' ');
    Source source;
    wxString error;
    EXPECT_EQ(LoadText(source, atLimit, &error), LoadResult::Loaded) << error;
    EXPECT_EQ(LoadText(source, atLimit + " ", &error), LoadResult::Invalid);
    EXPECT_EQ(error, "Sprite source is limited to 16 MiB.");
}

TEST(SpriteLoad, TextAndSpansKeepTheSourceBytes)
{
    // The comment holds characters of two, three and four UTF-8 bytes ahead of the symbol, so
    // spans counted in characters would point at the wrong place from there on. The quoted ">" in
    // the DOCTYPE and in the attribute must not end their tags, and the <symbol> inside the
    // comment must not become an entry.
    const std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x>y\">\n" +
                             Sprite("<!-- <symbol> \xC3\xBC \xE2\x9C\x93 \xF0\x9F\x98\x80 -->" + std::string(kGoodSymbol) +
                                    "<g attr=\"a>b\"/>");
    Source source;
    ASSERT_EQ(LoadText(source, text), LoadResult::Loaded);
    EXPECT_EQ(sw::ToUtf8(source.Text()), text);
    EXPECT_EQ(source.Text(), sw::FromUtf8(text));
    const Source copy = source;
    // Comparing addresses, not contents: a copied Source shares the text with the one it came
    // from, so copying does not duplicate up to 16 MiB.
    EXPECT_EQ(&copy.Text(), &source.Text());
    const auto* model = source.Model();
    ASSERT_NE(model, nullptr);
    for (const XmlSpan& span : model->spans) {
        // openStart is a byte offset of the "<" in sourceBytes, not an index into the wxString.
        // For a path the compared piece is five bytes, "<path".
        EXPECT_EQ(model->sourceBytes.substr(span.openStart, 1 + span.name.size()), "<" + span.name);
        // Spans and parsed nodes are paired, so code that starts from a span can reach its element
        // without a null check.
        ASSERT_NE(span.node, nullptr);
    }
    EXPECT_EQ(source.Entries().size(), 1u);
}

// A failed load must leave the entries of the last good one in place. If it cleared or half
// replaced them, a rejected edit would cost the caller the sprite it still shows. The unclosed
// symbol has the id "b", so a leak of the new content would be seen.
TEST(SpriteLoad, InvalidReloadKeepsThePreviousSprite)
{
    Source source;
    ASSERT_EQ(LoadText(source, Sprite(kGoodSymbol)), LoadResult::Loaded);
    wxString error;
    EXPECT_EQ(LoadText(source, Sprite("<symbol id=\"b\">"), &error), LoadResult::Invalid);
    ASSERT_EQ(source.Entries().size(), 1u);
    EXPECT_EQ(source.Entries()[0].id, "a");
}

TEST(SpriteLoad, LayoutsFindTheirEntries)
{
    // The tag is left open so that a case can add attributes before its own ">". It also lacks the
    // sprite marker, so recognition here rests on the layout unless a case adds the marker.
    const std::string plainRoot = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"";
    // The usual stack rules: nested svg layers are hidden and only the one named by the URL
    // fragment is shown. The odd spacing checks that the rules are recognised by meaning and not
    // by exact text.
    const std::string stackSheet =
        "<style>\n :root > svg { display : none ; }\n :root > svg:target { display : block ; }\n</style>";
    struct Case {
        std::string text;
        LoadResult result;
        std::size_t entries;
        EntryKind kind;
    };
    // One group in defs is too little evidence in an unmarked file; it takes the marker, the
    // layout attribute or a second layer to load it as a sprite. A stack with loose artwork beside
    // its layers is NotSprite. A symbol inside another symbol adds no entry, a view inside
    // metadata is not an entry, and a symbol from a foreign namespace does not count.
    const Case cases[] = {
        {Sprite("<symbol id=\"a\" viewBox=\"0 0 1 1\"><symbol id=\"b\"/></symbol>"), LoadResult::Loaded, 1,
         EntryKind::Symbol},
        {Sprite("<metadata><view id=\"v\"/></metadata>"), LoadResult::Loaded, 0, EntryKind::Symbol},
        {plainRoot + " xmlns:o=\"urn:other\"><o:symbol id=\"a\"/></svg>", LoadResult::NotSprite, 0, EntryKind::Symbol},
        {plainRoot + "><defs><g id=\"a\"/></defs></svg>", LoadResult::NotSprite, 0, EntryKind::Symbol},
        {plainRoot + " data-quorvel-sprite=\"1\"><defs><g id=\"a\"/></defs></svg>", LoadResult::Loaded, 1,
         EntryKind::DefsGroupLayer},
        {plainRoot + " data-quorvel-sprite-layout=\"defs-group\"><defs><g id=\"a\"/></defs></svg>", LoadResult::Loaded, 1,
         EntryKind::DefsGroupLayer},
        {plainRoot + "><defs><g id=\"a\"/><svg id=\"b\" viewBox=\"0 0 2 2\"/></defs></svg>", LoadResult::Loaded, 2,
         EntryKind::DefsGroupLayer},
        {plainRoot + ">" + stackSheet + "<svg id=\"a\"/><svg id=\"b\"/></svg>", LoadResult::Loaded, 2,
         EntryKind::StackLayer},
        // Layers are found by local name, beside descriptive elements.
        {plainRoot + " xmlns:s=\"http://www.w3.org/2000/svg\"><title>t</title><s:defs><s:g id=\"a\"/><s:g id=\"b\"/>"
                     "</s:defs></svg>",
         LoadResult::Loaded, 2, EntryKind::DefsGroupLayer},
        {plainRoot + ">" + stackSheet + "<path d=\"M0 0\"/><svg id=\"a\"/></svg>", LoadResult::NotSprite, 0,
         EntryKind::Symbol},
    };
    for (const Case& c : cases) {
        Source source;
        wxString error;
        ASSERT_EQ(LoadText(source, c.text, &error), c.result) << c.text << " " << error;
        ASSERT_EQ(source.Entries().size(), c.entries) << c.text;
        // A sprite without entries has no kind to compare; in those rows the kind is only a
        // filler.
        if (c.entries) {
            EXPECT_EQ(source.Entries()[0].kind, c.kind) << c.text;
        }
    }
    // The layers stay unprotected although the sprite carries a style sheet: the display rules of
    // a stack belong to its layout and must not trigger the stylesheet reason.
    Source stack;
    ASSERT_EQ(LoadText(stack, plainRoot + ">" + stackSheet + "<svg id=\"a\"/><svg id=\"b\"/></svg>"), LoadResult::Loaded);
    EXPECT_TRUE(stack.Entries()[0].reason.empty()) << stack.Entries()[0].reason;
}

// A title's text wins, and an icon without a title element falls back to its id. A title that is
// present but empty does not use the id: the third icon becomes "Icon 3", after its position
// counted from 1.
TEST(SpriteLoad, TitlesFollowTheTitleRules)
{
    Source source;
    ASSERT_EQ(LoadText(source, Sprite("<symbol id=\"a\"><title>First</title></symbol><symbol id=\"b\"/>"
                                      "<symbol id=\"c\"><title></title></symbol>")),
              LoadResult::Loaded);
    ASSERT_EQ(source.Entries().size(), 3u);
    EXPECT_EQ(source.Entries()[0].title, "First");
    EXPECT_EQ(source.Entries()[1].title, "b");
    EXPECT_EQ(source.Entries()[2].title, "Icon 3");
}

// These faults lie outside the icon, in its siblings or on the root, yet they protect it. The
// first entry's reason is read as the verdict for the whole sprite, so each body holds the
// otherwise editable baseline icon.
TEST(SpriteLoad, WholeSpriteReasons)
{
    const std::string active =
        "This sprite contains active content, animation or shared styles that are preserved in protected mode.";
    const std::string sheet = "This stylesheet needs protected mode; only simple class styles before the icons are editable.";
    struct Case {
        std::string body;
        std::string reason;
    };
    // Content of metadata and desc is skipped: a script or repeated ids there do no harm. Event
    // attributes are found by local name in any case, so ONCLICK and e:OnLoad both count, while
    // base counts only as the real xml:base and not as e:base. A sheet after the icons protects
    // the sprite unless it carries the local marker. The g with id "a" collides with the baseline
    // icon's id.
    const Case cases[] = {
        {std::string(kGoodSymbol), ""},
        {"<script>x</script>" + std::string(kGoodSymbol), active},
        {"<metadata><script>x</script></metadata>" + std::string(kGoodSymbol), ""},
        {"<g ONCLICK=\"x\"/>" + std::string(kGoodSymbol), "This sprite contains active attributes or a base URL and is protected."},
        {"<g xmlns:e=\"urn:e\" e:OnLoad=\"x\"/>" + std::string(kGoodSymbol),
         "This sprite contains active attributes or a base URL and is protected."},
        {"<g xml:base=\"http://example.org/\"/>" + std::string(kGoodSymbol),
         "This sprite contains active attributes or a base URL and is protected."},
        {"<g xmlns:e=\"urn:e\" e:xml=\"x\" e:base=\"y\"/>" + std::string(kGoodSymbol), ""},
        {std::string(kGoodSymbol) + "<style>.k{fill:red}</style>", sheet},
        {std::string(kGoodSymbol) + "<style data-quorvel-sprite-local=\"1\">.k{fill:red}</style>", ""},
        {"<style media=\"print\">.k{fill:red}</style>" + std::string(kGoodSymbol), sheet},
        {"<style type=\"text/css\">.k{fill:red}</style>" + std::string(kGoodSymbol), ""},
        // A comment between rules would hide the second rule from every later
        // edit of the sheet: the sheet is kept byte for byte instead.
        {"<style>.k{fill:red}<!--x-->.m{fill:blue}</style>" + std::string(kGoodSymbol), sheet},
        {"<style>.k{fill:red}</style><style>.k{fill:blue}</style>" + std::string(kGoodSymbol),
         "Repeated CSS class definitions require protected mode."},
        {"<g id=\"a\"/>" + std::string(kGoodSymbol), "This sprite contains missing or duplicate XML identifiers and is protected."},
        {"<desc><g id=\"q\"/></desc><desc><g id=\"q\"/></desc>" + std::string(kGoodSymbol), ""},
    };
    for (const Case& c : cases) {
        Source source;
        wxString error;
        ASSERT_EQ(LoadText(source, Sprite(c.body), &error), LoadResult::Loaded) << c.body << " " << error;
        ASSERT_FALSE(source.Entries().empty());
        EXPECT_EQ(sw::ToUtf8(source.Entries()[0].reason), c.reason) << c.body;
        // Editable and an empty reason go together after a full load; a change that sets one must
        // set the other.
        EXPECT_EQ(source.Entries()[0].editable, c.reason.empty()) << c.body;
    }
    // kRootOpen cannot be used here because its tag is already closed. This root has no marker, so
    // the symbol inside is what makes the text a sprite.
    const std::string root = "<svg xmlns=\"http://www.w3.org/2000/svg\" ";
    // The first two rows hold the same attributes in opposite order: the one that comes first
    // picks the message, class giving the appearance text and transform the inherited one. A plain
    // root fill is accepted, but a paint by reference is not.
    const std::pair<std::string, std::string> roots[] = {
        {"class=\"a\" transform=\"scale(2)\"", "The sprite root has appearance context that this test build cannot edit faithfully."},
        {"transform=\"scale(2)\" class=\"a\"", "The sprite root has inherited context that this test build cannot edit faithfully."},
        {"fill=\"red\"", ""},
        {"fill=\"url(#g)\"", "Shared root paint resources or CSS expressions require protected mode."},
    };
    for (const auto& [attributes, reason] : roots) {
        Source source;
        ASSERT_EQ(LoadText(source, root + attributes + ">" + kGoodSymbol + "</svg>"), LoadResult::Loaded);
        EXPECT_EQ(sw::ToUtf8(source.Entries()[0].reason), reason) << attributes;
    }
}

// Three verdicts are kept apart. The reason decides editing; previewable can stay true for an icon
// that must not be edited; mapped marks an icon whose coordinates or strokes need converting
// between the source and the editing canvas.
TEST(SpriteLoad, EntryReasons)
{
    struct Case {
        std::string body;
        std::string reason;
        bool previewable;
        bool mapped;
    };
    // Neighbouring rows differ in one detail that flips the verdict. On the symbol x="0" changes
    // nothing and passes, while x="3" moves it and is protected. Unknown data attributes are
    // accepted on the symbol but not on a path. A viewBox starting at 10 10 is still editable,
    // only mapped. A nested 12x12 viewBox drawn at 24x24 scales by 2, which matters only once a
    // stroke is painted, whether by attribute or by style. A gradient that refers to itself counts
    // as a cycle, and one that lives in another icon as unsupported sharing.
    const Case cases[] = {
        {kGoodSymbol, "", true, false},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\"><title>A</title><title>B</title></symbol>",
         "Attributed or repeated descriptive metadata is preserved in protected mode.", false, false},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\"><path d=\"M0 0\" data-x=\"1\"/></symbol>",
         "Unsupported attribute 'data-x' on <path> is preserved in protected mode.", false, false},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\" data-x=\"1\"><path d=\"M0 0\"/></symbol>", "", true, false},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\" x=\"0\"><path d=\"M0 0\"/></symbol>", "", true, false},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\" x=\"3\"><path d=\"M0 0\"/></symbol>",
         "Positioned or transformed symbols require protected mode.", false, false},
        {"<symbol id=\"a\" viewBox=\"10 10 24 24\"><path d=\"M0 0\"/></symbol>", "", true, true},
        {"<style>.k{fill:red}</style><symbol id=\"a\" viewBox=\"10 10 24 24\"><path class=\"k\" transform=\"scale(2)\" stroke=\"red\" d=\"M0 0\"/></symbol>",
         "Mapped authored CSS roles can be previewed and exported, but require a separate semantic-role edit mapping.", true,
         true},
        {"<defs class=\"c\"><symbol id=\"a\" viewBox=\"0 0 1 1\"/></defs>",
         "Inherited attributes on the sprite definitions require protected mode.", false, false},
        {"<defs id=\"d\"><symbol id=\"a\" viewBox=\"0 0 1 1\"/></defs>", "", true, false},
        {"<symbol id=\"a\" viewBox=\"0 0 1 1\"><path d=\"M0 0\">t</path></symbol>",
         "Text content outside a title or description requires protected mode.", false, false},
        {"<symbol id=\"a\" viewBox=\"0 0 1 1\"><!-- c --></symbol>",
         "Comments or processing instructions inside this icon are preserved in protected mode.", false, false},
        {"<symbol id=\"a\" viewBox=\"0 0 1 1\"><linearGradient id=\"g\" href=\"#g\"/><path fill=\"url(#g)\" d=\"M0 0\"/></symbol>",
         "A cyclic gradient dependency requires protected mode.", false, false},
        {"<symbol id=\"a\" viewBox=\"0 0 1 1\"><linearGradient id=\"g\"/><path fill=\"url(#g)\" d=\"M0 0\"/></symbol>", "",
         true, false},
        {"<symbol id=\"a\" viewBox=\"0 0 1 1\"><path fill=\"url(#h)\" d=\"M0 0\"/></symbol><symbol id=\"b\" viewBox=\"0 0 1 "
         "1\"><linearGradient id=\"h\"/></symbol>",
         "This icon uses unsupported shared or missing resources and is protected in this test build.", false, false},
        // Plain paint declarations (what the colour, gradient, outline and
        // style commands write) are edited as attributes are; other CSS, and
        // a style on the icon element itself, stays protected.
        {"<symbol id=\"a\" viewBox=\"0 0 1 1\"><path d=\"M0 0\" style=\"fill:red\"/></symbol>", "", true, false},
        {"<symbol id=\"a\" viewBox=\"0 0 1 1\"><path d=\"M0 0\" style=\"stroke:#7B1FA2;stroke-width:2;opacity:.5;\"/>"
         "</symbol>",
         "", true, false},
        {"<symbol id=\"a\" viewBox=\"0 0 1 1\"><path d=\"M0 0\" style=\"fill:red !important\"/></symbol>",
         "Inline CSS is preserved in protected mode by the sprite adapter.", false, false},
        {"<symbol id=\"a\" viewBox=\"0 0 1 1\"><path d=\"M0 0\" style=\"display:none\"/></symbol>",
         "Inline CSS is preserved in protected mode by the sprite adapter.", false, false},
        {"<symbol id=\"a\" viewBox=\"0 0 1 1\"><path d=\"M0 0\" style=\"fill:red;fill:blue\"/></symbol>",
         "Inline CSS is preserved in protected mode by the sprite adapter.", false, false},
        {"<symbol id=\"a\" viewBox=\"0 0 1 1\"><path d=\"M0 0\" style=\"fill:url(other.svg#g)\"/></symbol>",
         "Inline CSS is preserved in protected mode by the sprite adapter.", false, false},
        {"<symbol id=\"a\" viewBox=\"0 0 1 1\" style=\"fill:red\"><path d=\"M0 0\"/></symbol>",
         "Inline CSS is preserved in protected mode by the sprite adapter.", false, false},
        // A declared url reference is a reference like an attribute's.
        {"<symbol id=\"a\" viewBox=\"0 0 1 1\"><path style=\"fill:url(#h)\" d=\"M0 0\"/></symbol><symbol id=\"b\" "
         "viewBox=\"0 0 1 1\"><linearGradient id=\"h\"/></symbol>",
         "This icon uses unsupported shared or missing resources and is protected in this test build.", false, false},
        {"<symbol id=\"a\" viewBox=\"0 0 1 1\"><linearGradient id=\"g\"/><path style=\"fill:url(#g)\" d=\"M0 0\"/>"
         "</symbol>",
         "", true, false},
        // Without a style sheet no rule can match a class: it draws nothing
        // of its own and stays as written.
        {"<symbol id=\"a\" class=\"lucide lucide-a\" viewBox=\"0 0 1 1\"><path class=\"p\" d=\"M0 0\"/></symbol>", "", true,
         false},
        {"<symbol id=\"a\" class=\"9a\" viewBox=\"0 0 1 1\"><path d=\"M0 0\"/></symbol>",
         "Unsupported CSS class tokens require protected mode.", false, false},
        {"<symbol id=\"a\"><path d=\"M0 0\"/></symbol>",
         "This icon needs a finite positive logical viewport before it can be edited.", false, false},
        // A scaling nested viewport is a mapping only when it scales a stroke.
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\"><svg viewBox=\"0 0 12 12\" width=\"24\" height=\"24\"><path d=\"M0 0\"/></svg></symbol>",
         "", true, false},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\"><svg viewBox=\"0 0 12 12\" width=\"24\" height=\"24\"><path stroke=\"red\" "
         "d=\"M0 0\"/></svg></symbol>",
         "", true, true},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\"><svg viewBox=\"0 0 12 12\" width=\"24\" height=\"24\"><path "
         "style=\"stroke:red\" d=\"M0 0\"/></svg></symbol>",
         "", true, true},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\"><svg viewBox=\"0 0 12 12\" width=\"12\" height=\"12\"/></symbol>", "", true,
         false},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\"><svg viewBox=\"0 0 12 12\"/></symbol>",
         "This nested SVG requires a direct, finite numeric viewport without an explicit transform.", false, false},
        // A view over no artwork cell has no owner; its export still builds.
        {"<view id=\"v\" viewBox=\"0 0 1 1\"/>",
         "This view overlaps artwork or has no exclusive clipped viewport owner; its source is preserved and standalone "
         "export remains available.",
         true, false},
        {"<view id=\"v\"/>", "Named views require a separately qualified artwork owner before editing.", false, false},
        {"<g><symbol id=\"a\" viewBox=\"0 0 1 1\"/></g>", "Nested sprite context is preserved but not yet editable.", false,
         false},
    };
    for (const Case& c : cases) {
        Source source;
        wxString error;
        ASSERT_EQ(LoadText(source, Sprite(c.body), &error), LoadResult::Loaded) << c.body << " " << error;
        ASSERT_FALSE(source.Entries().empty()) << c.body;
        // The entry under test must come first in its body. Where a case needs a second symbol,
        // such as one that owns a gradient, it stands after the first.
        const Entry& entry = source.Entries()[0];
        EXPECT_EQ(sw::ToUtf8(entry.reason), c.reason) << c.body;
        EXPECT_EQ(entry.editable, c.reason.empty()) << c.body;
        EXPECT_EQ(entry.previewable, c.previewable) << c.body;
        // Mapped is compared for editable icons only; in a row with a reason its value is not
        // read.
        if (c.reason.empty()) {
            EXPECT_EQ(entry.mapped, c.mapped) << c.body;
        }
    }
}

// The limit applies to the costly judging of icons and not to finding them. All five symbols are
// listed, so positions and ids are complete, but only the first two are qualified.
TEST(SpriteLoad, LimitedLoadQualifiesOnlyTheFirstEntries)
{
    std::string body;
    for (int i = 0; i < 5; ++i)
        body += "<symbol id=\"s" + std::to_string(i) + "\" viewBox=\"0 0 1 1\"><path d=\"M0 0\"/></symbol>";
    Source source;
    ASSERT_EQ(source.LoadLimited(sw::FromUtf8(Sprite(body)), 2), LoadResult::Loaded);
    ASSERT_EQ(source.Entries().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(source.Entries()[i].editable, i < 2) << i;
        EXPECT_EQ(source.Entries()[i].previewable, i < 2) << i;
        // An empty reason does not mean editable here: entries 2 to 4 were not judged, so they
        // have neither a reason nor permission. Code that works on a limited load must look at the
        // flags.
        EXPECT_TRUE(source.Entries()[i].reason.empty()) << i;
    }
}

// Loads on two threads must not disturb each other through anything the engine or the XML library
// shares. One sprite comes out editable and the other protected, so a verdict that crossed over
// between the threads would show.
TEST(SpriteLoad, TwoThreadsLoadSeparateSprites)
{
    // As in the program: the toolkit knows its main thread, so the loads on
    // the workers silence their logging per thread.
    static wxInitializer toolkit;
    ASSERT_TRUE(toolkit.IsOk());
    // The toolkit creates its per-thread log state lazily inside its own
    // (uninstrumented) library; one worker first lets it do so before the
    // two run side by side.
    std::thread([] { Source().Load(wxString::FromUTF8(Sprite(kGoodSymbol).c_str())); }).join();
    // Shared gradients load probe sprites and uses expand: both run here.
    const std::string first =
        Sprite("<defs><linearGradient id=\"g\"/><path id=\"p\" d=\"M0 0h1\"/></defs>" + std::string(kGoodSymbol) +
               "<symbol id=\"b\" viewBox=\"0 0 2 2\"><use href=\"#p\" x=\"1\"/><path fill=\"url(#g)\"/></symbol>");
    // The empty script element is active content, so the baseline icon beside it must come out
    // protected.
    const std::string second = Sprite("<script/>" + std::string(kGoodSymbol));
    // Each flag is written by one thread only and read after both joins, so neither a lock nor an
    // atomic is needed.
    bool firstOk = false;
    bool secondOk = false;
    // A new Source is made in each round, so the two threads have no Source in common; the input
    // strings are shared but only read.
    std::thread a([&] {
        for (int i = 0; i < 20; ++i) {
            Source s;
            firstOk = s.Load(wxString::FromUTF8(first.c_str())) == LoadResult::Loaded && s.Entries()[0].editable &&
                      s.Entries()[1].editable;
        }
    });
    std::thread b([&] {
        for (int i = 0; i < 20; ++i) {
            Source s;
            secondOk = s.Load(wxString::FromUTF8(second.c_str())) == LoadResult::Loaded && !s.Entries()[0].editable;
        }
    });
    // Both joins come before the flags are read. The threads also refer to locals of this test,
    // and a std::thread destroyed while still joinable ends the program.
    a.join();
    b.join();
    EXPECT_TRUE(firstOk);
    EXPECT_TRUE(secondOk);
}

#include "sprites/engine/SpriteReferenceIndex.h"

// Renaming or removing an icon means rewriting the references to it, so the index reports the
// first kind of reference it cannot rewrite. This is a separate verdict from the entry's reason:
// it concerns the sprite as a whole, and an empty message means that its references can be
// managed.
TEST(SpriteReferenceIndex, ManagementVerdicts)
{
    struct Case {
        std::string body;
        std::string message;
    };
    // Similar references part ways on their exact form. aria-labelledby="a" is a plain id and
    // passes, while "a #b" does not. url(#a) in clip-path is refused, although the fill url(#q)
    // further down is accepted. Even inside metadata, where the loader overlooks a script, an
    // attribute value that looks like "#a" blocks management.
    const Case cases[] = {
        {kGoodSymbol, ""},
        {std::string(kGoodSymbol) + "<g aria-labelledby=\"a #b\"/>",
         "Encoded or opaque accessibility references require protected management."},
        {std::string(kGoodSymbol) + "<g aria-labelledby=\"a\"/>", ""},
        {std::string(kGoodSymbol) + "<g href=\"#a b\"/>", "Only literal local references can be updated by sprite management."},
        {std::string(kGoodSymbol) + "<g clip-path=\"url(#a)\"/>", "This URL reference cannot be updated safely."},
        {std::string(kGoodSymbol) + "<g fill=\"url(x.svg#a)\"/>", "Opaque or external SVG paints require protected management."},
        {std::string(kGoodSymbol) + "<metadata><x r=\"#a\"/></metadata>",
         "Opaque SVG metadata references require protected management."},
        {std::string(kGoodSymbol) + "<g xmlns:q=\"urn:q\" q:href=\"#a\"/>", "Namespaced href aliases require protected management."},
    };
    for (const Case& c : cases) {
        Source source;
        ASSERT_EQ(LoadText(source, Sprite(c.body)), LoadResult::Loaded) << c.body;
        const ReferenceIndex index = BuildReferenceIndex(*source.Model());
        EXPECT_EQ(sw::ToUtf8(index.message), c.message) << c.body;
    }
    Source source;
    // The g outside both icons paints with #q, which is defined inside icon b. The first icon has
    // no part in that reference; the second is used from outside itself.
    ASSERT_EQ(LoadText(source, Sprite(std::string(kGoodSymbol) + "<g fill=\"url(#q)\"/><symbol id=\"b\" viewBox=\"0 0 1 1\">"
                                                                 "<linearGradient id=\"q\"/></symbol>")),
              LoadResult::Loaded);
    const ReferenceIndex index = BuildReferenceIndex(*source.Model());
    ASSERT_TRUE(index.message.empty());
    const auto* model = source.Model();
    // The test concerns references that cross the entry's border. Entry 0 is self-contained; entry
    // 1 is not, because the loose g would lose its paint if icon b were changed or taken away
    // alone.
    EXPECT_TRUE(ReferencesStayInside(*model, index, model->entrySpans[0]));
    EXPECT_FALSE(ReferencesStayInside(*model, index, model->entrySpans[1]));
    // Spans follow document order, so the one right after the symbol's own span is its first
    // child, the linearGradient. It must be assigned to entry 1, the icon around it.
    EXPECT_EQ(index.entryOfSpan[model->entrySpans[1] + 1], 1u);
}

// Covers resources that live outside the icon using them: shapes instantiated by use, and
// gradients shared from defs. Some may be edited in place, others protect the icon.
TEST(SpriteLoad, ReusableShapesAndSharedResources)
{
    // sg has no stops of its own and takes them from base, which makes a chain of two gradients.
    // lib is itself a symbol and therefore becomes entry 0, so in the table below the icon under
    // test is entry 1.
    const std::string sharedDefs =
        "<defs><linearGradient id=\"sg\" href=\"#base\"/><linearGradient id=\"base\"><stop offset=\"0\" stop-color=\"red\"/>"
        "</linearGradient><path id=\"dot\" d=\"M1 1h1\"/></defs>"
        "<symbol id=\"lib\" viewBox=\"0 0 12 12\"><path d=\"M0 0h12\"/></symbol>";
    struct Case {
        std::string body;
        std::string reason;
        bool previewable;
        bool mapped;
    };
    // lib is 12 units wide and drawn at 24, a scale of 2: the plain use is not mapped, but the one
    // with a stroke is. The two bodies with the symbol "inner" hold the same elements in opposite
    // order, and the element that comes first picks the reason. Two link attributes with different
    // targets are ambiguous and are refused. A path outside the icon that paints with the icon's
    // own gradient stops editing but leaves the preview.
    const Case cases[] = {
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\"><use href=\"#dot\"/></symbol>", "", true, false},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\"><use href=\"#lib\" width=\"24\" height=\"24\"/></symbol>", "", true, false},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\"><use href=\"#lib\" width=\"24\" height=\"24\" stroke=\"red\"/></symbol>", "",
         true, true},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\"><use href=\"#lib\" xlink:href=\"#dot\"/></symbol>",
         "A reusable shape reference is missing, external or ambiguous.", false, false},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\"><use href=\"#inner\"/><symbol id=\"inner\" viewBox=\"0 0 1 1\"/></symbol>",
         "This reusable shape needs a qualified local geometry definition.", false, false},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\"><symbol id=\"inner\" viewBox=\"0 0 1 1\"/><use href=\"#inner\"/></symbol>",
         "This icon contains SVG content that is preserved in protected mode.", false, false},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\"><use href=\"#lib\" width=\"auto\"/></symbol>",
         "Symbol instances require a direct, finite numeric viewport without a transform.", false, false},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\"><path fill=\"url(#sg)\" d=\"M0 0h1\"/></symbol>", "", true, false},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\"><linearGradient id=\"own\"/><path fill=\"url(#own)\" d=\"M0 0h1\"/></symbol>"
         "<path fill=\"url(#own)\"/>",
         "Other sprite content references this icon or its resources; use protected mode until shared editing is "
         "available.",
         true, false},
        {"<symbol id=\"a\" viewBox=\"0 0 24 24\"><linearGradient id=\"own\" gradientUnits=\"userSpaceOnUse\" x1=\"5%\"/>"
         "<path fill=\"url(#own)\" d=\"M0 0h1\"/></symbol>",
         "Percentage user-space gradient coordinates need a finite original declaration viewport.", false, false},
    };
    for (const Case& c : cases) {
        Source source;
        wxString error;
        ASSERT_EQ(LoadText(source, Sprite(sharedDefs + c.body), &error), LoadResult::Loaded) << c.body << " " << error;
        // Entry 0 is the lib symbol from sharedDefs, so the icon that the case adds is the second
        // one.
        const Entry& entry = source.Entries()[1];
        EXPECT_EQ(sw::ToUtf8(entry.reason), c.reason) << c.body;
        EXPECT_EQ(entry.editable, c.reason.empty()) << c.body;
        EXPECT_EQ(entry.previewable, c.previewable) << c.body;
        // Unlike the table in EntryReasons, this one compares mapped for previewable icons too, so
        // the protected but previewable row is also checked.
        if (c.previewable) {
            EXPECT_EQ(entry.mapped, c.mapped) << c.body;
        }
    }

    Source source;
    // Two users reach the gradients by different routes: the icon paints with sg, and a loose g
    // outside the icons paints with base directly.
    ASSERT_EQ(LoadText(source, Sprite(sharedDefs + "<symbol id=\"a\" viewBox=\"0 0 24 24\"><path fill=\"url(#sg)\"/>"
                                                   "</symbol><g fill=\"url(#base)\"/>")),
              LoadResult::Loaded);
    const auto* model = source.Model();
    // The set for a gradient is closed over its href chain and contains the gradient itself, so sg
    // gives both sg and base.
    EXPECT_EQ(model->sharedGradients.at("sg"), (std::set<std::string>{"base", "sg"}));
    // The icon names only sg but depends on base as well. Leaving base out would let an edit of
    // base change this icon unnoticed.
    EXPECT_EQ(model->entrySharedGradients[1], (std::set<std::string>{"base", "sg"}));
    // Users are kept as entry indexes, and 1 is the icon after lib.
    EXPECT_EQ(model->gradientUsers.at("sg"), std::vector<std::size_t>{1});
    // Host gradients are those used from outside the icons. Only base is listed, since the loose g
    // does not paint with sg.
    EXPECT_EQ(model->hostGradients, std::set<std::string>{"base"});

    // A gradient that paints with the current colour cannot be shared: its
    // look depends on who uses it.
    Source current;
    ASSERT_EQ(LoadText(current, Sprite("<defs><linearGradient id=\"cg\"><stop stop-color=\"currentColor\"/></linearGradient>"
                                       "</defs><symbol id=\"a\" viewBox=\"0 0 24 24\"><path fill=\"url(#cg)\"/></symbol>")),
              LoadResult::Loaded);
    // This sprite is built without sharedDefs, so the icon is entry 0 here and not entry 1.
    EXPECT_EQ(sw::ToUtf8(current.Entries()[0].reason),
              "This icon uses unsupported shared or missing resources and is protected in this test build.");
}

TEST(SpriteLoad, SheetsInsideArtworkCellsQualifyOnlyBesideNamedViews)
{
    // A cell's own sheet is a qualified place only in a sprite with named
    // views; elsewhere the same sheet protects the sprite.
    const std::string cell = "<svg x=\"0\" y=\"0\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                             "<style>.k{fill:red}</style><path class=\"k\" d=\"M0 0h1\"/></svg>";
    // The view's box covers exactly the cell at 0,0 with size 24x24, which gives the view a single
    // artwork owner and makes it the editable entry.
    Source views;
    ASSERT_EQ(LoadText(views, Sprite(cell + "<view id=\"v\" viewBox=\"0 0 24 24\"/>")), LoadResult::Loaded);
    // The sheet is found inside the cell and recorded in the model, which lets the path's class k
    // be resolved without protecting the view.
    EXPECT_EQ(views.Model()->styleSheets.size(), 1u);
    EXPECT_EQ(sw::ToUtf8(views.Entries()[0].reason), "");
    EXPECT_TRUE(views.Entries()[0].editable);
    // The same cell now stands beside a symbol and no view. Its sheet is then neither ahead of the
    // icons nor in a qualified place, so the baseline symbol is protected and the model records no
    // sheet.
    Source symbols;
    ASSERT_EQ(LoadText(symbols, Sprite(std::string(kGoodSymbol) + cell)), LoadResult::Loaded);
    EXPECT_TRUE(symbols.Model()->styleSheets.empty());
    EXPECT_EQ(sw::ToUtf8(symbols.Entries()[0].reason),
              "This stylesheet needs protected mode; only simple class styles before the icons are editable.");
}

TEST(SpriteLoad, SheetsSplitByCommentsStayProtected)
{
    // Rules after a comment would be unseen and lost when the sheet is
    // rewritten, so such a sheet protects the sprite instead of being read
    // up to the comment.
    Source source;
    // The path uses class b, whose rule stands after the comment. Reading only as far as the
    // comment would find .a, miss .b and leave the path without its blue fill.
    ASSERT_EQ(LoadText(source, Sprite("<style>.a{fill:red}<!--x-->.b{fill:blue}</style><symbol id=\"s\" viewBox=\"0 0 1 1\">"
                                      "<path class=\"b\" d=\"M0 0h1\"/></symbol>")),
              LoadResult::Loaded);
    EXPECT_EQ(sw::ToUtf8(source.Entries()[0].reason),
              "This stylesheet needs protected mode; only simple class styles before the icons are editable.");
    EXPECT_TRUE(source.Model()->styleSheets.empty());
    std::vector<swsvgstyles::Rule> rules;
    wxString error;
    // The parser is also called directly, since its result must agree with the load's. It refuses
    // the sheet as a whole: not even .a, which stands before the comment, is left in rules, so a
    // caller cannot go on with half a sheet.
    EXPECT_FALSE(ParseSpriteStyleSheets(source.Model()->spans, rules, &error));
    EXPECT_TRUE(rules.empty());
}
