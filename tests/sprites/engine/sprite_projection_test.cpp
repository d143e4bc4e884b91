// Standalone projections of sprite icons, named views and stack layers, and
// the qualification of named views that depends on them.
#include <gtest/gtest.h>

#include <string>

#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteSource.h"

using namespace swsprite;
using LoadResult = Source::LoadResult;

namespace {

// Loads small sprites written as string literals and checks what the engine builds from them:
// standalone icon sources, exported fragments, and whether an icon may be edited or previewed.
// Text goes from ProjectedSprite through LoadOrFail into a Source, then through a build call, and
// Body strips the declaration before the comparison. Many expectations are whole serialized
// strings, so attribute order, spacing and marker numbers are part of what is pinned. The tests
// share constants but no changing state; each one builds its own Source objects.
const char* const kProjectedRootOpen =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" data-quorvel-sprite=\"1\"";

// Both arguments are pasted in unescaped. rootAttributes follows the closing quote of the last
// fixed attribute directly, so it has to start with a space, as " fill=\"red\"" does below.
std::string ProjectedSprite(const std::string& body, const std::string& rootAttributes = "")
{
    return std::string(kProjectedRootOpen) + rootAttributes + ">" + body + "</svg>";
}

// Returns void because ASSERT_EQ leaves its function with a plain return. The sprite text is
// printed with the error, so a failing table case shows its input.
void LoadOrFail(Source& source, const std::string& text)
{
    wxString error;
    ASSERT_EQ(source.Load(sw::FromUtf8(text), &error), LoadResult::Loaded) << text << "\n" << error;
}

// The projection without its XML declaration.
std::string Body(const wxString& text)
{
    const std::string bytes = sw::ToUtf8(text);
    // With a declaration such as "<?xml ...?>" the body starts at the first "<" after "?>", which
    // also skips the line break between them. Text without a declaration is kept whole.
    const std::size_t start = bytes.find("?>");
    std::string body = start == std::string::npos ? bytes : bytes.substr(bytes.find('<', start));
    // Trailing line breaks are dropped so that the expected strings need none. The empty check has
    // to come first, because back() on an empty string is undefined.
    while (!body.empty() && body.back() == '\n')
        body.pop_back();
    return body;
}

// EXPECT_TRUE is used because a fatal assertion cannot stand in a function that returns a value.
// After a failed build the caller still gets a string, and its own comparison reports too.
std::string EntrySource(const Source& source, std::size_t index)
{
    wxString text;
    wxString error;
    EXPECT_TRUE(source.BuildEntrySource(index, text, &error)) << error;
    return Body(text);
}

// These rules hide every svg directly under the root and show only the targeted one. The stack
// cases below put this sheet first in the root and then check that entry 0 was recognised as a
// stack layer.
const std::string kStack = "<style>\n :root > svg { display : none ; }\n :root > svg:target { display : block ; }\n</style>";

}  // namespace

TEST(SpriteProjection, SymbolBecomesStandaloneRoot)
{
    struct Case {
        const char* name;
        std::string sprite;
        // An empty string means that the exact text is not compared; the loop then only checks
        // that the use is gone and the shape is there.
        std::string projection;
    };
    // The symbol's own attributes come first, then the namespaces, then what is taken from the
    // root. In the first case the root's red fill is appended because the symbol has none; in the
    // second the symbol's blue stays and red is left out. The root's data-quorvel-sprite attribute
    // does not appear in either projection.
    const Case cases[] = {
        {"inherited fill",
         ProjectedSprite("<symbol id=\"a\" viewBox=\"0 0 24 24\"><path d=\"M0 0L24 24\"/></symbol>", " fill=\"red\""),
         "<svg id=\"a\" viewBox=\"0 0 24 24\" xmlns=\"http://www.w3.org/2000/svg\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" fill=\"red\"><path d=\"M0 0L24 24\"/></svg>"},
        {"own fill and viewBox win",
         ProjectedSprite("<symbol id=\"a\" viewBox=\"0 0 8 8\" fill=\"blue\"><path d=\"M0 0L8 8\"/></symbol>", " fill=\"red\""),
         "<svg id=\"a\" viewBox=\"0 0 8 8\" fill=\"blue\" xmlns=\"http://www.w3.org/2000/svg\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><path d=\"M0 0L8 8\"/></svg>"},
        {"reusable shape expanded",
         ProjectedSprite("<symbol id=\"dot\" viewBox=\"0 0 4 4\"><circle cx=\"2\" cy=\"2\" r=\"2\"/></symbol>"
                "<symbol id=\"a\" viewBox=\"0 0 8 8\"><use href=\"#dot\" width=\"4\" height=\"4\"/></symbol>"),
         ""},
    };
    for (const Case& c : cases) {
        Source source;
        LoadOrFail(source, c.sprite);
        // The icon under test is the last symbol in each sprite. In the third case entry 0 is
        // "dot" and entry 1 is "a", the one that uses it.
        const std::size_t last = source.Entries().size() - 1;
        const std::string projection = EntrySource(source, last);
        if (!c.projection.empty()) {
            EXPECT_EQ(projection, c.projection) << c.name;
        } else {
            // A standalone icon cannot reach the "dot" symbol of the sprite, so the circle must
            // have been copied in where the use stood.
            EXPECT_EQ(projection.find("<use"), std::string::npos) << c.name << "\n" << projection;
            EXPECT_NE(projection.find("<circle"), std::string::npos) << c.name << "\n" << projection;
        }
    }
}

// Pins the whole rewriting of classes. Only the rule that matches, .k, reaches the private sheet,
// under the new name sw-sprite-style-1, which is inserted right after "k" in the class list. "m"
// has no rule and stays as it is, and the extra spaces in "  k   m " collapse. The markers run svg
// 1, g 2, rect 3, path 4, so the path that comes first in the source has the highest number.
TEST(SpriteProjection, ClassRulesBecomeOnePrivateSheetWithMarkers)
{
    Source source;
    LoadOrFail(source, ProjectedSprite("<style>.k{fill:red}.unused{fill:blue}</style>"
                              "<symbol id=\"a\" viewBox=\"0 0 24 24\"><g><path class=\"  k   m \" d=\"M0 0L9 9\"/>"
                              "<rect width=\"2\" height=\"2\"/></g></symbol>"));
    // Markers are numbered parent first, later siblings first.
    EXPECT_EQ(EntrySource(source, 0),
              "<svg id=\"a\" viewBox=\"0 0 24 24\" xmlns=\"http://www.w3.org/2000/svg\" "
              "xmlns:xlink=\"http://www.w3.org/1999/xlink\" class=\"sw-sprite-source-1\"><style type=\"text/css\" "
              "data-quorvel-sprite-local=\"1\">.sw-sprite-style-1 { fill: red; }\n</style><g class=\"sw-sprite-source-2\">"
              "<path d=\"M0 0L9 9\" class=\"k sw-sprite-style-1 m sw-sprite-source-4\"/><rect width=\"2\" height=\"2\" "
              "class=\"sw-sprite-source-3\"/></g></svg>");
}

TEST(SpriteProjection, NoSheetMeansNoMarkersAndUnusedSheetStillWritesEmptyPrivateSheet)
{
    // Without a style element in the sprite there is nothing to make private, so neither a sheet
    // nor marker classes may appear.
    Source plain;
    LoadOrFail(plain, ProjectedSprite("<symbol id=\"a\" viewBox=\"0 0 24 24\"><path d=\"M0 0L9 9\"/></symbol>"));
    const std::string bare = EntrySource(plain, 0);
    EXPECT_EQ(bare.find("sw-sprite-source-"), std::string::npos) << bare;
    EXPECT_EQ(bare.find("<style"), std::string::npos) << bare;

    Source unused;
    // Here the sprite has a sheet, but its one rule matches nothing in the icon. The projection
    // still gets the style element, with no text, and the root and path still get markers 1 and 2.
    LoadOrFail(unused, ProjectedSprite("<style>.k{fill:red}</style>"
                              "<symbol id=\"a\" viewBox=\"0 0 24 24\"><path d=\"M0 0L9 9\"/></symbol>"));
    EXPECT_EQ(EntrySource(unused, 0),
              "<svg id=\"a\" viewBox=\"0 0 24 24\" xmlns=\"http://www.w3.org/2000/svg\" "
              "xmlns:xlink=\"http://www.w3.org/1999/xlink\" class=\"sw-sprite-source-1\"><style type=\"text/css\" "
              "data-quorvel-sprite-local=\"1\"></style><path d=\"M0 0L9 9\" class=\"sw-sprite-source-2\"/></svg>");

    // The sprite's own use of the first marker name moves numbering on.
    Source taken;
    // The path already has the class sw-sprite-source-1. The root therefore starts at 2 and the
    // path gets 3, placed after the name it came with, so a marker can be told from the sprite's
    // own class.
    LoadOrFail(taken, ProjectedSprite("<style>.k{fill:red}</style>"
                             "<symbol id=\"a\" viewBox=\"0 0 24 24\"><path class=\"sw-sprite-source-1\" d=\"M0 0L9 9\"/>"
                             "</symbol>"));
    const std::string moved = EntrySource(taken, 0);
    EXPECT_NE(moved.find("<svg id=\"a\" viewBox=\"0 0 24 24\" xmlns=\"http://www.w3.org/2000/svg\" "
                         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" class=\"sw-sprite-source-2\">"),
              std::string::npos)
        << moved;
    EXPECT_NE(moved.find("class=\"sw-sprite-source-1 sw-sprite-source-3\""), std::string::npos) << moved;
}

TEST(SpriteProjection, SharedGradientsAreCopiedIntoTheProjection)
{
    Source source;
    LoadOrFail(source, ProjectedSprite("<defs><linearGradient id=\"sg\"><stop offset=\"0\" stop-color=\"red\"/>"
                                       "</linearGradient></defs>"
                                       "<symbol id=\"a\" viewBox=\"0 0 24 24\"><path fill=\"url(#sg)\" d=\"M0 0L9 9\"/>"
                                       "</symbol><symbol id=\"b\" viewBox=\"0 0 24 24\"><path fill=\"url(#sg)\" "
                                       "d=\"M0 0L9 9\"/></symbol>"));
    // Two icons paint with the same gradient. The model is checked for entry 0 and the projection
    // for entry 1, so the gradient has to be available to both users.
    ASSERT_FALSE(source.Model()->entrySharedGradients[0].empty());
    const std::string projection = EntrySource(source, 1);
    // The first ">" ends the root's start tag, so this requires the defs to be the root's first
    // child. If the gradient is missing, find returns npos and the comparison fails.
    EXPECT_EQ(projection.find("<defs><linearGradient id=\"sg\""),
              projection.find('>') + 1)
        << projection;
    // The copied gradient keeps its id, so the reference in the path must still be written as it
    // was.
    EXPECT_NE(projection.find("fill=\"url(#sg)\""), std::string::npos) << projection;
}

TEST(SpriteProjection, GatesRefuseMissingAndProtectedIcons)
{
    // Nothing has been loaded here, so even index 0 is past the end of the entries.
    Source empty;
    // The output starts with a known value so the checks can show that a refused build leaves it
    // alone. The same variable is reused for the later refusals.
    wxString text = "kept";
    wxString error;
    EXPECT_FALSE(empty.BuildEntrySource(0, text, &error));
    EXPECT_EQ(error, "The sprite icon does not exist.");
    EXPECT_EQ(text, "kept");

    Source source;
    // The first symbol has no id and so is not editable; the second has one and serves for the
    // export that succeeds.
    LoadOrFail(source, ProjectedSprite("<symbol viewBox=\"0 0 24 24\"><path d=\"M0 0L9 9\"/></symbol>"
                              "<symbol id=\"b\" viewBox=\"0 0 24 24\"><path d=\"M0 0L9 9\"/></symbol>"));
    ASSERT_FALSE(source.Entries()[0].editable);
    EXPECT_FALSE(source.BuildEntrySource(0, text, &error));
    // A protected icon is refused with the reason already recorded on its entry, not with a
    // message of its own.
    EXPECT_EQ(error, source.Entries()[0].reason);
    EXPECT_EQ(text, "kept");
    // The sprite has two icons, so index 5 is out of range, and export gives the same message as
    // the editable build.
    EXPECT_FALSE(source.BuildExportSource(5, text, &error));
    EXPECT_EQ(error, "The sprite icon does not exist.");
    EXPECT_TRUE(source.BuildExportSource(1, text, &error)) << error;
    // error still held the message of the refused call above, so this also checks that a
    // successful build clears it.
    EXPECT_TRUE(error.empty());
}

TEST(SpriteProjection, MarkerClassesAreRemovedUnlessTheSpriteOwnsTheName)
{
    Source source;
    // The number 7 is in use by the sprite itself, in a rule and on an element. That is what makes
    // the same class name survive below while other numbers are removed.
    LoadOrFail(source, ProjectedSprite("<style>.sw-sprite-source-7{fill:red}</style>"
                              "<symbol id=\"a\" viewBox=\"0 0 24 24\"><path class=\"sw-sprite-source-7\" d=\"M0 0\"/>"
                              "</symbol>"));
    struct Case {
        const char* before;
        const char* after;  // nullptr: no class attribute left
    };
    // With 7 owned by the sprite, 3 and 2 are removed as markers, and so is the bare prefix
    // without a number. A list that becomes empty loses its attribute. The last case has no marker
    // at all, yet its spacing is still reduced to single spaces.
    const Case cases[] = {
        {"a sw-sprite-source-3 b", "a b"},
        {"sw-sprite-source-7 sw-sprite-source-", "sw-sprite-source-7"},
        {"sw-sprite-source-2", nullptr},
        {"  x   y ", "x y"},
    };
    for (const Case& c : cases) {
        // The element never belongs to the loaded document. The source only supplies the names
        // that the sprite owns.
        wxXmlNode element(wxXML_ELEMENT_NODE, "path");
        element.AddAttribute("class", c.before);
        source.RemoveSourceMarkerClasses(&element);
        if (c.after) {
            EXPECT_EQ(element.GetAttribute("class"), c.after) << c.before;
        } else {
            EXPECT_FALSE(element.HasAttribute("class")) << c.before;
        }
    }
}

TEST(SpriteProjection, StackFragmentsTakeTheRootViewport)
{
    // Left without its closing ">", so each case can add its own viewport attributes.
    const std::string root = "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    struct Case {
        const char* name;
        std::string sprite;
        bool built;
        std::string expected;  // the fragment or the message
    };
    // The layer's box is resolved against the root's viewport. With a 200 by 100 viewBox, x="10%"
    // becomes 20 and width="50%" becomes 100, while the missing y and height become 0 and the full
    // 100. If the generated viewport id already exists in the layer, "-2" is appended. A root with
    // width and height but no viewBox gets "0 0 24 24" from its size; width alone is not enough
    // and is refused. A layer of zero width is refused as well.
    const Case cases[] = {
        {"percent position", root + " viewBox=\"0 0 200 100\">" + kStack +
                                 "<svg id=\"a\" x=\"10%\" width=\"50%\" viewBox=\"0 0 10 10\"><path d=\"M0 0L9 9\"/></svg>"
                                 "<svg id=\"b\" viewBox=\"0 0 10 10\"/></svg>",
         true,
         "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"a\" viewBox=\"0 0 200 100\"><svg id=\"a-stack-viewport\" viewBox=\"0 0 10 10\" "
         "xmlns=\"http://www.w3.org/2000/svg\" x=\"20\" y=\"0\" width=\"100\" height=\"100\"><path d=\"M0 0L9 9\"/>"
         "</svg></svg>"},
        {"viewport id taken", root + " viewBox=\"0 0 200 100\">" + kStack +
                                  "<svg id=\"a\" viewBox=\"0 0 10 10\"><path id=\"a-stack-viewport\" d=\"M0 0L9 9\"/></svg>"
                                  "<svg id=\"b\" viewBox=\"0 0 10 10\"/></svg>",
         true,
         "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"a\" viewBox=\"0 0 200 100\"><svg id=\"a-stack-viewport-2\" viewBox=\"0 0 10 10\" "
         "xmlns=\"http://www.w3.org/2000/svg\" x=\"0\" y=\"0\" width=\"200\" height=\"100\">"
         "<path id=\"a-stack-viewport\" d=\"M0 0L9 9\"/></svg></svg>"},
        {"size only", root + " width=\"24\" height=\"24\">" + kStack +
                          "<svg id=\"a\" viewBox=\"0 0 10 10\"><path d=\"M0 0L9 9\"/></svg><svg id=\"b\"/></svg>",
         true,
         "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"a\" viewBox=\"0 0 24 24\"><svg id=\"a-stack-viewport\" viewBox=\"0 0 10 10\" "
         "xmlns=\"http://www.w3.org/2000/svg\" x=\"0\" y=\"0\" width=\"24\" height=\"24\"><path d=\"M0 0L9 9\"/>"
         "</svg></svg>"},
        {"no viewport", root + " width=\"24\">" + kStack +
                            "<svg id=\"a\" viewBox=\"0 0 10 10\"><path d=\"M0 0L9 9\"/></svg><svg id=\"b\"/></svg>",
         false, "This stack needs an explicit finite root viewport before its fragment can be exported."},
        {"empty size", root + " viewBox=\"0 0 200 100\">" + kStack +
                           "<svg id=\"a\" width=\"0\" viewBox=\"0 0 10 10\"><path d=\"M0 0L9 9\"/></svg><svg id=\"b\"/></svg>",
         false, "This stack owner has no finite fragment viewport mapping."},
    };
    for (const Case& c : cases) {
        Source source;
        LoadOrFail(source, c.sprite);
        // If the sheet were not recognised, entry 0 would be another kind of entry and the
        // fragment checks would mean nothing.
        ASSERT_EQ(source.Entries()[0].kind, EntryKind::StackLayer) << c.name;
        wxString fragment = "kept";
        wxString error;
        const bool built = source.BuildStackFragment(0, fragment, &error);
        EXPECT_EQ(built, c.built) << c.name << " " << error;
        if (c.built) {
            EXPECT_EQ(Body(fragment), c.expected) << c.name;
        } else {
            EXPECT_EQ(sw::ToUtf8(error), c.expected) << c.name;
            // A refused fragment must leave the caller's text as it was.
            EXPECT_EQ(fragment, "kept") << c.name;
        }
    }
}

TEST(SpriteProjection, ViewsOverDisjointCellsFormACanonicalAtlas)
{
    std::string body;
    // The views start at x 0, 30 and 60 and are 24 wide, which leaves gaps of 6 units, so no two
    // of them touch.
    for (int i = 0; i < 3; ++i) {
        const std::string x = std::to_string(i * 30);
        body += "<view id=\"v" + std::to_string(i) + "\" viewBox=\"" + x + " 0 24 24\"/>";
    }
    // The cells cover exactly the boxes of the views and are written after them. That puts the
    // views at top-level positions 0 to 2 and the cells at 3 to 5, which the owner check relies
    // on.
    for (int i = 0; i < 3; ++i) {
        const std::string x = std::to_string(i * 30);
        body += "<svg x=\"" + x + "\" y=\"0\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"><path d=\"M0 0L24 24\"/></svg>";
    }
    Source source;
    LoadOrFail(source, ProjectedSprite(body));
    const Source::Impl& m = *source.Model();
    EXPECT_TRUE(m.canonicalAtlas);
    ASSERT_EQ(source.Entries().size(), 3u);
    for (std::size_t e = 0; e < 3; ++e) {
        const Entry& entry = source.Entries()[e];
        EXPECT_TRUE(entry.editable) << e << " " << entry.reason;
        EXPECT_TRUE(entry.previewable) << e;
        // View e must be owned by the cell with the same x: view 1 starts at 30 and belongs to
        // top-level element 4.
        EXPECT_EQ(m.placements[e].ownerSpan, m.topLevelSpans[3 + e]) << e;
    }
    wxString projection;
    wxString error;
    // Editable: the owner cell alone, as the view's symbol.
    ASSERT_TRUE(source.BuildEntrySource(1, projection, &error)) << error;
    // The cell's x="30" and y="0" are gone, because it now is the root, and it takes over the
    // view's id.
    EXPECT_EQ(Body(projection), "<svg width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" id=\"v1\" overflow=\"hidden\" "
                                "xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
                                "<path d=\"M0 0L24 24\"/></svg>");
    // Export: the view's viewBox over the owner in its sprite position.
    ASSERT_TRUE(source.BuildStackFragment(2, projection, &error)) << error;
    // Here the view stays the root, with 60 from 2 * 30 in its viewBox, and the cell keeps x="60"
    // inside it. Both have to carry the same offset for the artwork to be in sight.
    EXPECT_EQ(Body(projection), "<svg id=\"v2\" viewBox=\"60 0 24 24\" overflow=\"hidden\" "
                                "xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
                                "<svg viewBox=\"0 0 24 24\" x=\"60\" y=\"0\" width=\"24\" height=\"24\">"
                                "<path d=\"M0 0L24 24\"/></svg></svg>");

    // A fourth view over no cell breaks the atlas; the others still find
    // their exclusive owners.
    Source extra;
    // The last cell ends at 60 + 24 = 84, so a view that starts at 200 has nothing under it.
    LoadOrFail(extra, ProjectedSprite(body + "<view id=\"v3\" viewBox=\"200 0 24 24\"/>"));
    EXPECT_FALSE(extra.Model()->canonicalAtlas);
    ASSERT_EQ(extra.Entries().size(), 4u);
    for (std::size_t e = 0; e < 3; ++e) {
        EXPECT_TRUE(extra.Entries()[e].editable) << e << " " << extra.Entries()[e].reason;
    }
    EXPECT_FALSE(extra.Entries()[3].editable);
    // A view without an owner holds an index at or past the end of the spans, so ownerSpan has to
    // be compared with spans.size() before it is used as an index.
    EXPECT_GE(extra.Model()->placements[3].ownerSpan, extra.Model()->spans.size());

    // A limited load never makes a view editable.
    Source limited;
    // This is the same text as for the source above, where a full load made three views editable,
    // so the difference comes from the kind of load alone.
    ASSERT_EQ(limited.LoadLimited(sw::FromUtf8(ProjectedSprite(body + "<view id=\"v3\" viewBox=\"200 0 24 24\"/>")), 4),
              LoadResult::Loaded);
    for (const Entry& entry : limited.Entries())
        EXPECT_FALSE(entry.editable) << entry.id;
}

TEST(SpriteProjection, OverlappingAndOverBudgetViewsStayPreviewOnly)
{
    const std::string cell = "<svg x=\"0\" y=\"0\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"><path d=\"M0 0L24 24\"/></svg>";
    const std::string second = "<svg x=\"10\" y=\"0\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"><path d=\"M0 0L2 2\"/></svg>";
    Source overlap;
    // The view covers x 0 to 24 and the second cell 10 to 34. The artwork between 10 and 24
    // belongs to both cells, so the first one is not an exclusive owner.
    LoadOrFail(overlap, ProjectedSprite("<view id=\"v\" viewBox=\"0 0 24 24\"/>" + cell + second));
    ASSERT_EQ(overlap.Entries().size(), 1u);
    EXPECT_FALSE(overlap.Model()->canonicalAtlas);
    EXPECT_FALSE(overlap.Entries()[0].editable);
    EXPECT_TRUE(overlap.Entries()[0].previewable);
    EXPECT_EQ(overlap.Entries()[0].reason,
              "This view overlaps artwork or has no exclusive clipped viewport owner; its source is preserved and "
              "standalone export remains available.");

    // 100 views over 30,000 elements: one cell too few to be canonical.
    std::string body;
    for (int i = 0; i < 100; ++i)
        body += "<view id=\"v" + std::to_string(i) + "\" viewBox=\"" + std::to_string(i * 30) + " 0 24 24\"/>";
    // The first cell gets a run of 29800 spaces as a placeholder. The others get an empty string.
    for (int i = 0; i < 99; ++i)
        body += "<svg x=\"" + std::to_string(i * 30) + "\" y=\"0\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">" +
                std::string(i == 0 ? 29800 : 0, ' ') + "</svg>";
    std::string filler;
    for (int i = 0; i < 29800; ++i)
        filler += "<path d=\"M0 0\"/>";
    // The search finds the placeholder because no other part of the body has so long a run of
    // spaces. All the paths therefore end up in the first cell.
    body.replace(body.find(std::string(29800, ' ')), 29800, filler);
    Source large;
    LoadOrFail(large, ProjectedSprite(body));
    // The count is met exactly: 1 root, 100 views, 99 cells and 29800 paths make 30000. Fewer
    // paths would fail here before the budget is tested.
    ASSERT_GE(large.Model()->spans.size(), 30000u);
    ASSERT_EQ(large.Entries().size(), 100u);
    EXPECT_FALSE(large.Model()->canonicalAtlas);
    for (const Entry& entry : large.Entries()) {
        // Unlike the overlapping view above, which could still be previewed, a view over the
        // budget loses its preview as well.
        EXPECT_FALSE(entry.previewable);
        EXPECT_EQ(entry.reason, "This noncanonical atlas exceeds the bounded full-world qualification budget; its "
                                "original source is preserved.");
    }
}

// An icon whose uses multiply past what the document model holds is
// refused as too large before its copies are made; one level less builds.
TEST(SpriteProjection, UsesPastTheModelsLimitAreRefusedUnbuilt)
{
    // Each level is a group of ten uses of the level below, so the source grows by eleven elements
    // per level while the drawn paths grow tenfold: 1000 at depth 3 and 10000 at depth 4, with the
    // groups copied on top of that.
    const auto icon = [](int depth) {
        std::string defs = "<path id=\"a0\" d=\"M1 1h2v2z\"/>";
        for (int level = 1; level <= depth; ++level) {
            defs += "<g id=\"a" + std::to_string(level) + "\">";
            for (int i = 0; i < 10; ++i)
                defs += "<use href=\"#a" + std::to_string(level - 1) + "\" x=\"" + std::to_string(i % 3) + "\"/>";
            defs += "</g>";
        }
        return ProjectedSprite("<symbol id=\"tree\" viewBox=\"0 0 24 24\"><defs>" + defs + "</defs><use href=\"#a" +
                               std::to_string(depth) + "\"/></symbol>");
    };
    // The two depths lie on either side of the limit, so a change of the limit or of how copies
    // are counted shows up here.
    for (const int depth : {3, 4}) {
        Source source;
        LoadOrFail(source, icon(depth));
        wxString text;
        wxString error;
        const bool built = source.BuildEntrySource(0, text, &error);
        EXPECT_EQ(built, depth == 3) << error;
        if (!built) {
            EXPECT_EQ(error, "The icon projection exceeds the safe source limit.");
        }
    }
}
