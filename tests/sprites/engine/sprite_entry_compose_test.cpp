// Composing edited icon workspaces back into a sprite: the checks on the
// edited icon, the rebuilt entry element, private ids and styles, retained
// gradients, and every byte outside the edited entries kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteSource.h"

using namespace swsprite;
using LoadResult = Source::LoadResult;

namespace {

// Three icons: a gradient with a link inside the first, a shared symbol the
// second draws through <use>, a class of the sprite sheet in the third. Odd spacing and a comment show any rewrite outside an edited icon.
std::string RichSprite()
{
    // "ga" has no stops of its own and takes them from "base", so the two must be kept together.
    // The id "box" belongs to the third icon and serves below as an id that another icon may not
    // use. Each icon has a path whose data starts with M, which the tests search for to make their
    // edits.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "data-quorvel-sprite=\"1\">\n"
           "  <!-- icons -->\n"
           "  <style>.ink { fill: #123456; }</style>\n"
           "  <symbol id=\"a\" viewBox=\"0 0 24 24\"><title>First</title>"
           "<defs><linearGradient id=\"base\"><stop offset=\"0\" stop-color=\"red\"/>"
           "<stop offset=\"1\" stop-color=\"blue\"/></linearGradient>"
           "<linearGradient id=\"ga\" href=\"#base\" x2=\"1\"/></defs>"
           "<path fill=\"url(#ga)\" d=\"M0 0L10 10\"/></symbol>\n"
           "  <symbol id=\"b\"   viewBox=\"0 0 24 24\"><path id=\"dot\" d=\"M2 2h4v4z\"/>"
           "<use href=\"#dot\" x=\"8\"/></symbol>\n"
           "  <symbol id=\"c\" viewBox=\"0 0 24 24\"><rect id=\"box\" width=\"12\" height=\"12\"/>"
           "<path class=\"ink\" d=\"M0 0L24 24\"/></symbol>\n"
           "</svg>\n";
}

// A failed load is reported but the Source is returned all the same, so callers that index its
// entries check the count or the first entry themselves.
Source LoadOk(const std::string& text)
{
    Source source;
    wxString error;
    EXPECT_EQ(source.Load(sw::FromUtf8(text), &error), LoadResult::Loaded) << error;
    return source;
}

// The entry as an SVG document of its own with an <svg> root, the text that an edit starts from.
std::string Projection(const Source& source, std::size_t index)
{
    wxString text;
    wxString error;
    EXPECT_TRUE(source.BuildEntrySource(index, text, &error)) << error;
    return sw::ToUtf8(text);
}

// The base is the entry's current projection, so everything that differs in the edited text counts
// as a change made by the edit. A test that needs another baseline builds its EntryEdit directly.
EntryEdit Edit(const Source& source, std::size_t index, const std::string& edited)
{
    return EntryEdit{index, sw::FromUtf8(edited), sw::FromUtf8(Projection(source, index))};
}

// Changes the first occurrence only. A missing `from` fails the test, because otherwise an edit
// that changed nothing could pass for a successful one.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from << " in " << text;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Byte range of the element that starts with `head`.
std::pair<std::size_t, std::size_t> ElementRange(const std::string& text, const std::string& head)
{
    // The range is half open: 9 is the length of "</symbol>", so the end lies just past the
    // closing tag. It takes the first closing tag after the start, which suits icons that hold no
    // nested symbol.
    const std::size_t start = text.find(head);
    const std::size_t end = text.find("</symbol>", start) + 9;
    return {start, end};
}

}  // namespace

TEST(SpriteEntryCompose, UnchangedAndEditedIconsKeepEveryOtherByte)
{
    const std::string text = RichSprite();
    const Source source = LoadOk(text);
    ASSERT_EQ(source.Entries().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        ASSERT_TRUE(source.Entries()[i].editable) << i << ": " << source.Entries()[i].reason;

    for (std::size_t k = 0; k < 3; ++k) {
        const std::string projection = Projection(source, k);
        // The leading space keeps the search from matching the end of an id attribute, and the M
        // makes sure that path data was found.
        const std::size_t d = projection.find(" d=\"M");
        ASSERT_NE(d, std::string::npos) << projection;
        // d + 4 is the M after the opening quote, so the search from there finds the closing
        // quote. The inserted text leaves its own quote open because the remainder begins with
        // that one.
        const std::string edited = projection.substr(0, d) + " d=\"M5 5L7 7" + projection.substr(projection.find('"', d + 4));
        wxString composed;
        wxString error;
        // Every round composes from the same loaded source, so each icon is edited on its own and
        // not on top of the one before.
        ASSERT_TRUE(source.Compose({Edit(source, k, edited)}, composed, &error)) << k << ": " << error;
        const std::string result = sw::ToUtf8(composed);
        const std::string heads[] = {"<symbol id=\"a\"", "<symbol id=\"b\"", "<symbol id=\"c\""};
        const auto [start, end] = ElementRange(text, heads[k]);
        // The rebuilt element may differ in length, so the bytes after it are measured from the
        // end of the text and not by their old position.
        const std::size_t tail = text.size() - end;
        EXPECT_EQ(result.substr(0, start), text.substr(0, start)) << k;
        EXPECT_EQ(result.substr(result.size() - tail), text.substr(end)) << k;
        // What lies between the untouched head and tail is the rebuilt element. The new path data
        // must be in it.
        const std::string element = result.substr(start, result.size() - tail - start);
        EXPECT_NE(element.find("M5 5L7 7"), std::string::npos) << element;
        // Matching bytes do not prove a usable sprite, so the result is loaded again: the ids must
        // come in the same order and all three icons must remain editable.
        const Source reloaded = LoadOk(result);
        ASSERT_EQ(reloaded.Entries().size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(reloaded.Entries()[i].id, source.Entries()[i].id);
            EXPECT_TRUE(reloaded.Entries()[i].editable) << k << "/" << i << ": " << reloaded.Entries()[i].reason;
        }
    }
}

TEST(SpriteEntryCompose, RefusalsNameTheirCause)
{
    const Source source = LoadOk(RichSprite());
    const std::string b = Projection(source, 1);
    struct Case {
        const char* name;
        std::vector<EntryEdit> edits;
        const char* error;
    };
    // Valid when given once, so the first case fails only because the same entry appears twice.
    const EntryEdit unchanged = Edit(source, 1, b);
    // Each case starts from a valid edit of the second icon and breaks one thing. Index 3 is the
    // first one past the three entries, and it comes with good texts so that only the index can be
    // at fault. The last two cases replace the whole document, since they are about its root
    // element and namespace.
    const Case cases[] = {
        {"repeated entry", {unchanged, unchanged}, "The sprite edit has an invalid or repeated entry."},
        {"index past the end", {EntryEdit{3, unchanged.edited, unchanged.base}},
         "The sprite edit has an invalid or repeated entry."},
        {"no root id", {Edit(source, 1, Replace(b, " id=\"b\"", ""))},
         "Changing a sprite's public SVG ID requires the sprite rename command."},
        {"zero height", {Edit(source, 1, Replace(b, "viewBox=\"0 0 24 24\"", "viewBox=\"0 0 24 0\""))},
         "An edited sprite icon must retain a finite positive viewBox."},
        {"five numbers", {Edit(source, 1, Replace(b, "viewBox=\"0 0 24 24\"", "viewBox=\"0 0 24 24 1\""))},
         "An edited sprite icon must retain a finite positive viewBox."},
        {"root onclick", {Edit(source, 1, Replace(b, " id=\"b\"", " id=\"b\" onclick=\"x()\""))},
         "The edited icon introduces unsupported root context that cannot be saved safely."},
        {"id of another icon", {Edit(source, 1, Replace(b, "</svg>", "<rect id=\"box\" width=\"1\"/></svg>"))},
         "The edited icon introduces an identifier already owned by another sprite entry."},
        {"not svg", {Edit(source, 1, "<g xmlns=\"http://www.w3.org/2000/svg\" id=\"b\"/>")},
         "The document root must be an SVG <svg> element."},
        {"other namespace", {Edit(source, 1, "<svg xmlns=\"urn:x\" id=\"b\" viewBox=\"0 0 24 24\"/>")},
         "The SVG root uses an incorrect or undefined SVG namespace."},
    };
    for (const Case& c : cases) {
        // A refusal must leave the caller's text as it was, which an output that started empty
        // could not show.
        wxString text = "kept";
        wxString error;
        EXPECT_FALSE(source.Compose(c.edits, text, &error)) << c.name;
        EXPECT_EQ(sw::ToUtf8(error), c.error) << c.name;
        EXPECT_EQ(text, "kept") << c.name;
    }
}

TEST(SpriteEntryCompose, RootContextIsSortedAndKeepsWhatTheIconDoesNotCarry)
{
    // The symbol's own style attribute appears in neither expected tag, whereas data-x appears in
    // both.
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
                             "<symbol id=\"a\" viewBox=\"0 0 24 24\" style=\"enable-background:new\" data-x=\"1\">"
                             "<path d=\"M0 0L1 1\"/></symbol>"
                             "</svg>";
    const Source source = LoadOk(text);
    // The start tag is rebuilt with its attributes in alphabetical order. In the first case fill
    // and aria-label are taken over while width and xml:lang are left out. In the second the
    // edited viewBox is written as typed, commas included.
    const struct {
        std::size_t index;
        std::string from;
        std::string to;
        std::string expected;
    } cases[] = {
        {0, " id=\"a\"", " id=\"a\" width=\"5\" xml:lang=\"en\" fill=\"blue\" aria-label=\"A\"",
         "<symbol aria-label=\"A\" data-x=\"1\" fill=\"blue\" id=\"a\" viewBox=\"0 0 24 24\">"},
        {0, "viewBox=\"0 0 24 24\"", "viewBox=\"0,0,24,24\"", "<symbol data-x=\"1\" id=\"a\" viewBox=\"0,0,24,24\">"},
    };
    for (const auto& c : cases) {
        const std::string projection = Projection(source, c.index);
        wxString composed;
        wxString error;
        ASSERT_TRUE(source.Compose({Edit(source, c.index, Replace(projection, c.from, c.to))}, composed, &error))
            << c.to << ": " << error;
        // The expected text runs from "<symbol" to the closing bracket, so one attribute too many
        // would fail the search just as a missing one would.
        EXPECT_NE(sw::ToUtf8(composed).find(c.expected), std::string::npos) << sw::ToUtf8(composed);
    }
}

TEST(SpriteEntryCompose, SharedGradientsAreDroppedOrMadePrivate)
{
    // Both icons paint with the sprite's gradient "sg". An icon that keeps it
    // as it was leaves the definition to the sprite; one that changes it gets
    // a private copy under "sg-local" ("sg-local-2" when that is taken).
    for (const bool taken : {false, true}) {
        // In the second round another icon already has the id "sg-local", which forces the private
        // copy on to the next free name.
        const std::string extra = taken ? "<symbol id=\"sg-local\" viewBox=\"0 0 8 8\"><path d=\"M0 0h1\"/></symbol>" : "";
        const std::string text =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
            "<defs><linearGradient id=\"sg\"><stop offset=\"0\" stop-color=\"red\"/></linearGradient></defs>"
            "<symbol id=\"a\" viewBox=\"0 0 24 24\"><path fill=\"url(#sg)\" d=\"M0 0L1 1\"/></symbol>"
            "<symbol id=\"b\" viewBox=\"0 0 24 24\"><path fill=\"url(#sg)\" d=\"M0 0L2 2\"/></symbol>" +
            extra + "</svg>";
        const Source source = LoadOk(text);
        ASSERT_TRUE(source.Entries()[0].editable) << source.Entries()[0].reason;
        const std::string a = Projection(source, 0);
        // The projection brings its own copy of the shared gradient. That copy has to go again on
        // saving, or the sprite would define "sg" twice.
        ASSERT_NE(a.find("id=\"sg\""), std::string::npos) << a;

        wxString composed;
        wxString error;
        // Only the path changes here, so the gradient in the edited text still equals the
        // sprite's.
        ASSERT_TRUE(source.Compose({Edit(source, 0, Replace(a, "M0 0L1 1", "M0 0L3 3"))}, composed, &error)) << error;
        std::string result = sw::ToUtf8(composed);
        // The first and the last position agree only while the id is not repeated.
        EXPECT_EQ(result.find("id=\"sg\""), result.rfind("id=\"sg\"")) << "one definition: " << result;
        EXPECT_NE(result.find("<path fill=\"url(#sg)\" d=\"M0 0L3 3\"/>"), std::string::npos) << result;

        // Changing the stop colour is what makes the copy differ from the shared definition.
        // Writing it back under "sg" would recolour the second icon too.
        const std::string recoloured = Replace(Replace(a, "M0 0L1 1", "M0 0L3 3"), "stop-color=\"red\"",
                                               "stop-color=\"blue\"");
        ASSERT_TRUE(source.Compose({Edit(source, 0, recoloured)}, composed, &error)) << error;
        result = sw::ToUtf8(composed);
        const std::string local = taken ? "sg-local-2" : "sg-local";
        // The definition and the reference must be renamed together, or the icon would paint with
        // a gradient that does not exist. The second icon must still point at "sg".
        EXPECT_NE(result.find("id=\"" + local + "\""), std::string::npos) << result;
        EXPECT_NE(result.find("fill=\"url(#" + local + ")\""), std::string::npos) << result;
        EXPECT_NE(result.find("<path fill=\"url(#sg)\" d=\"M0 0L2 2\"/>"), std::string::npos) << result;

        // Removing the gradient while still painting with it is refused.
        const std::size_t defs = a.find("<defs>");
        // 7 is the length of "</defs>". The baseline made by Edit still holds the gradient, so its
        // absence counts as a deliberate removal, and the path that goes on using it makes that an
        // error.
        const std::string removed = a.substr(0, defs) + a.substr(a.find("</defs>") + 7);
        EXPECT_FALSE(source.Compose({Edit(source, 0, Replace(removed, "M0 0L1 1", "M0 0L3 3"))}, composed, &error));
        EXPECT_EQ(error, "The edited icon removed a shared gradient that its artwork still references.");
    }
}

TEST(SpriteEntryCompose, RetainedGradientsComeBackBeforeTheirUsers)
{
    // An icon with its own sheet keeps that sheet; a gradient of its defs
    // that the edit no longer contains returns in a first-child defs, the
    // gradient it links to first; painted through an attribute or through a
    // plain style declaration alike.
    for (const std::string paint : {"stroke=\"url(#g2)\"", "style=\"stroke:url(#g2)\""}) {
        // "g2" has no stops and links to "g1", so bringing back only the gradient named by the
        // paint would not be enough.
        const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
                                 "<symbol id=\"a\" viewBox=\"0 0 24 24\"><style>.k { fill: red; }</style>"
                                 "<defs><linearGradient id=\"g1\"><stop offset=\"0\" stop-color=\"red\"/></linearGradient>"
                                 "<linearGradient id=\"g2\" href=\"#g1\"/></defs>"
                                 "<path class=\"k\" " + paint + " d=\"M0 0L9 9\"/></symbol>"
                                 "<symbol id=\"b\" viewBox=\"0 0 24 24\"><path d=\"M0 0L2 2\"/></symbol></svg>";
        const Source source = LoadOk(text);
        ASSERT_TRUE(source.Entries()[0].editable) << source.Entries()[0].reason;
        const std::string projection = Projection(source, 0);
        const std::size_t defsStart = projection.find("<defs>");
        const std::size_t defsEnd = projection.find("</defs>", defsStart);
        ASSERT_NE(defsStart, std::string::npos) << projection;
        // The edit drops the gradients from its text, and so from its baseline's
        // witnesses: nothing says they were removed on purpose.
        const std::string edited = projection.substr(0, defsStart) + projection.substr(defsEnd + 7);
        wxString composed;
        wxString error;
        // The baseline is the text without gradients, and the path is moved as well so that there
        // is a real change to compose.
        const std::string moved = Replace(edited, "M0 0L9 9", "M1 1L9 9");
        ASSERT_TRUE(source.Compose({EntryEdit{0, sw::FromUtf8(moved), sw::FromUtf8(edited)}}, composed, &error))
            << error << "\n" << projection;
        const std::string result = sw::ToUtf8(composed);
        // Looking for the defs tag and "g1" as one string shows that the linked gradient is the
        // first thing in the restored defs. "g2" must follow it.
        const std::size_t restored = result.find("<defs><linearGradient id=\"g1\"");
        EXPECT_NE(restored, std::string::npos) << result;
        EXPECT_LT(restored, result.find("id=\"g2\"")) << result;
        EXPECT_NE(result.find("<style>.k { fill: red; }</style>"), std::string::npos) << result;
        EXPECT_NE(result.find("M1 1L9 9"), std::string::npos) << result;
        EXPECT_EQ(LoadOk(result).Entries().size(), 2u);
    }
}

TEST(SpriteEntryCompose, RetainedGradientChainPastTheDepthLimitIsRefused)
{
    // 34 gradients, each linking to the next: restoring the first would
    // follow more links than the restore allows.
    std::string defs;
    // "g0" to "g33" each link to the next and "g34" holds the stop, so getting from the painted
    // gradient to the end takes 34 links.
    for (int g = 0; g < 34; ++g)
        defs += "<linearGradient id=\"g" + std::to_string(g) + "\" href=\"#g" + std::to_string(g + 1) + "\"/>";
    defs += "<linearGradient id=\"g34\"><stop offset=\"0\" stop-color=\"red\"/></linearGradient>";
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
                             "<symbol id=\"a\" viewBox=\"0 0 24 24\"><style>.k { fill: red; }</style><defs>" +
                             defs + "</defs><path class=\"k\" stroke=\"url(#g0)\" d=\"M0 0L9 9\"/></symbol></svg>";
    const Source source = LoadOk(text);
    ASSERT_TRUE(source.Entries()[0].editable) << source.Entries()[0].reason;
    const std::string projection = Projection(source, 0);
    const std::size_t defsStart = projection.find("<defs>");
    ASSERT_NE(defsStart, std::string::npos) << projection;
    // As in the test before, the defs are cut from both the edited text and its baseline, which
    // turns this into a restore and not a removal.
    const std::string edited = projection.substr(0, defsStart) +
                               projection.substr(projection.find("</defs>", defsStart) + 7);
    wxString composed = "kept";
    wxString error;
    const std::string moved = Replace(edited, "M0 0L9 9", "M1 1L9 9");
    EXPECT_FALSE(source.Compose({EntryEdit{0, sw::FromUtf8(moved), sw::FromUtf8(edited)}}, composed, &error));
    // The message covers two causes. This chain ends at "g34" without a loop, so here it is the
    // depth that is refused.
    EXPECT_EQ(error, "The retained gradient closure is cyclic or exceeds the safe depth limit.");
    EXPECT_EQ(composed, "kept");
}

// An edit that takes the sprite past the element limit is refused with the
// limit named, not only the general refusal.
TEST(SpriteEntryCompose, ARefusalAtTheElementLimitNamesTheLimit)
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
                       "<symbol id=\"a\" viewBox=\"0 0 24 24\"><path d=\"M0 0h1\"/></symbol>"
                       "<symbol id=\"b\" viewBox=\"0 0 24 24\"><g>";
    // Together with the root, two symbols, the first icon's path and the group, this makes 99,990
    // + 5 = 99,995 elements, which still loads.
    for (int i = 0; i < 99990; ++i)
        text += "<path d=\"M0 0h1\"/>";
    text += "</g></symbol></svg>";
    const Source source = LoadOk(text);
    std::string edited = Projection(source, 0);
    std::string more;
    // 20 more paths bring the sprite to 100,015 elements. The edited icon itself stays small: it
    // is the composed whole that is too large.
    for (int i = 0; i < 20; ++i)
        more += "<path d=\"M0 0h2\"/>";
    edited = Replace(edited, "</svg>", more + "</svg>");
    wxString composed;
    wxString error;
    EXPECT_FALSE(source.Compose({Edit(source, 0, edited)}, composed, &error));
    // Both parts are looked for separately: the general refusal and, added to it, the mention of
    // elements.
    EXPECT_NE(error.Find(wxS("could not be validated")), wxNOT_FOUND) << error;
    EXPECT_NE(error.Find(wxS("element")), wxNOT_FOUND) << error;
}

// The projection marks each drawable element with a class of its own so that
// compose can tell edited elements apart; those names never reach the sprite,
// however often an icon is edited and saved. A marker-shaped class that a
// selector of the sprite names is the sprite's own and stays.
TEST(SpriteEntryCompose, RepeatedEditsWriteNoMarkerClassesBack)
{
    // The first two cases have no marker-shaped name of their own, so none may appear in the
    // result. In the third, the sheet has a selector for such a name, and removing it would cost
    // the path its fill.
    const struct {
        std::string sprite;
        std::size_t entry;
        const char* ownClass;  // a marker-shaped class the sprite itself styles, or empty
    } cases[] = {
        {RichSprite(), 2, ""},
        {RichSprite(), 0, ""},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
         "<style>.sw-sprite-source-7 { fill: #00ff00; } .ink { stroke: red; }</style>"
         "<symbol id=\"k\" viewBox=\"0 0 24 24\"><g class=\"ink\"><path class=\"sw-sprite-source-7\" "
         "d=\"M1 1L9 9\"/><rect width=\"3\" height=\"3\"/></g></symbol></svg>",
         0, "sw-sprite-source-7"},
    };
    for (const auto& c : cases) {
        std::string text = c.sprite;
        // Each result is the input of the next round, so a marker class left behind once would
        // still be there, or would pile up, in later rounds.
        for (int round = 0; round < 10; ++round) {
            const Source source = LoadOk(text);
            ASSERT_GT(source.Entries().size(), c.entry);
            const std::string projection = Projection(source, c.entry);
            const std::size_t d = projection.find(" d=\"M");
            ASSERT_NE(d, std::string::npos) << projection;
            // The last coordinate runs from 7 to 16, so every round makes a real change. The
            // closing quote again comes from the remainder.
            const std::string edited = projection.substr(0, d) + " d=\"M5 5L7 " + std::to_string(7 + round) +
                                       projection.substr(projection.find('"', d + 4));
            wxString composed;
            wxString error;
            ASSERT_TRUE(source.Compose({Edit(source, c.entry, edited)}, composed, &error)) << round << ": " << error;
            text = sw::ToUtf8(composed);
            std::string rest = text;
            // The sprite's own name is checked first and then cut from a copy, so that whatever
            // still matches the prefix below must be a marker. The copy leaves the text for the
            // next round intact.
            if (*c.ownClass) {
                // With both quotes in the search, the attribute must hold this name alone, without
                // a marker added next to it.
                EXPECT_NE(rest.find(std::string("class=\"") + c.ownClass + "\""), std::string::npos)
                    << round << "\n" << text;
                for (std::size_t at; (at = rest.find(c.ownClass)) != std::string::npos;)
                    rest.erase(at, std::string_view(c.ownClass).size());
            }
            EXPECT_EQ(rest.find("sw-sprite-source-"), std::string::npos) << round << "\n" << text;
        }
    }
}
