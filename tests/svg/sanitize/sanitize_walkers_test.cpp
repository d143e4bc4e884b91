// The tree walkers, import identifiers and the removal of gradients nothing
// refers to.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "support/XmlTreeSupport.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

using namespace sanitize_test;

namespace {

// What use elements draw again, against a plain reading of the rule: every
// element of the tree is read for its id (the first in the walk's order wins)
// and every use element, in any case, for its local reference; the targets
// and everything below them are drawn again, and the elements above a target
// hold it unless it was already drawn again through an earlier reference.
swsvg::UseTargets UseTargetsByTheRule(const wxXmlNode* root)
{
    swsvg::UseTargets found;
    // Elements in the order they leave the stack. Children are pushed first to last, so the last
    // sibling is visited first: of two siblings sharing an id, the later one wins. A parent still
    // comes before its children.
    std::vector<const wxXmlNode*> order;
    std::vector<const wxXmlNode*> stack{root};
    while (!stack.empty()) {
        const wxXmlNode* element = stack.back();
        stack.pop_back();
        order.push_back(element);
        for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                stack.push_back(child);
    }
    // Takes its argument by value, since Trim changes the string in place; the two calls strip the
    // right and then the left end.
    const auto trimmed = [](wxString text) { return text.Trim(true).Trim(false).utf8_string(); };
    std::map<std::string, const wxXmlNode*> ids;
    std::vector<std::string> named;
    for (const wxXmlNode* element : order) {
        const std::string id = trimmed(element->GetAttribute("id", wxString()));
        // An empty id names nothing. emplace leaves an existing entry alone, which is what makes
        // the first element in walk order win.
        if (!id.empty())
            ids.emplace(id, element);
        if (element->GetName().Lower() == wxS("use")) {
            std::string reference = trimmed(element->GetAttribute("href", wxString()));
            // The plain href takes precedence, and xlink:href is read only when href is missing or
            // blank.
            if (reference.empty())
                reference = trimmed(element->GetAttribute("xlink:href", wxString()));
            // A lone "#" names nothing, and a reference such as "x.svg#a" leaves the document, so
            // neither is recorded.
            if (reference.size() > 1 && reference[0] == '#')
                named.push_back(reference.substr(1));
        }
    }
    // References are resolved after the whole walk, because a use may be visited before the
    // element it names.
    for (const std::string& id : named) {
        const auto target = ids.find(id);
        // A target already covered adds no holders. In the tree with "deep" inside "in", the walk
        // meets the later use first, so "in" is resolved first and covers "deep"; the use of
        // "deep" is then skipped and "in" does not become a holder.
        if (target == ids.end() || found.drawnAgain.count(target->second))
            continue;
        // The type test ends the climb at the root element, whose parent is not an element.
        for (const wxXmlNode* up = target->second->GetParent(); up && up->GetType() == wxXML_ELEMENT_NODE;
             up = up->GetParent())
            found.holders.insert(up);
        stack.assign(1, target->second);
        while (!stack.empty()) {
            const wxXmlNode* element = stack.back();
            stack.pop_back();
            // An element that is already in the set had its whole subtree added with it, so the
            // descent can stop here.
            if (!found.drawnAgain.insert(element).second)
                continue;
            for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
                if (child->GetType() == wxXML_ELEMENT_NODE)
                    stack.push_back(child);
        }
    }
    return found;
}

// Named trees and generated ones: nested targets, an id given twice, uses in
// other cases, xlink and plain references, references to nothing, and
// drawings with no use at all.
TEST(SanitizeWalkers, UseTargetsFollowTheRuleOnGeneratedTrees)
{
    // Rows written by hand for cases chance may miss. In the second one an outer and an inner
    // group share the id "t"; the outer is visited first and wins.
    std::vector<std::string> texts = {
        R"~(<svg><g id="a"><path id="b"/></g><use href="#a"/><USE xlink:href=" #b "/></svg>)~",
        R"~(<svg><g id="t"><g id="t"><path/></g></g><Use href="#t"/></svg>)~",
        R"~(<svg><defs><g id="in"><path id="deep"/></g></defs><use href="#deep"/><use href="#in"/></svg>)~",
        R"~(<svg><use href="#missing"/><use href="#"/><use href="x.svg#a"/><path id="a"/></svg>)~",
        R"~(<svg><g id="a"><path/></g><g><path id="b"/></g></svg>)~",
    };
    // A fixed seed makes a failing tree come up again in the next run. Unsigned arithmetic wraps
    // around by definition, which the generator below relies on.
    unsigned seed = 11;
    const auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short cycles, so the lowest eight are
        // dropped before the remainder is taken.
        return (seed >> 8) % bound;
    };
    // The last two names only resemble use and must not count as references.
    const char* useNames[] = {"use", "USE", "uSe", "usex", "us"};
    for (int t = 0; t < 150; ++t) {
        std::string text = "<svg>";
        // Counts the groups still open, so that the generated markup stays well formed.
        int open = 0;
        for (int e = 0, count = 5 + static_cast<int>(next(30)); e < count; ++e) {
            // Kind 0 opens a group, 1 closes one, 2 writes a use and the rest write paths. With no
            // group open, kind 1 falls through to a path as well.
            const unsigned kind = next(6);
            // Eight possible ids, i0 to i7, make duplicates common, while references run up to i8,
            // which no element ever carries.
            const std::string id = next(2) ? " id=\"i" + std::to_string(next(8)) + "\"" : "";
            if (kind == 0) {
                text += "<g" + id + ">";
                ++open;
            } else if (kind == 1 && open > 0) {
                text += "</g>";
                --open;
            } else if (kind == 2) {
                text += std::string("<") + useNames[next(5)] + (next(2) ? " href" : " xlink:href") + "=\"#i" +
                        std::to_string(next(9)) + "\"" + id + "/>";
            } else {
                text += "<path" + id + " d=\"M0 0H1\"/>";
            }
        }
        for (; open > 0; --open)
            text += "</g>";
        texts.push_back(text + "</svg>");
    }
    int drawnAgain = 0;
    for (const std::string& text : texts) {
        auto document = ParseTree(text);
        ASSERT_TRUE(document && document->GetRoot()) << text;
        const swsvg::UseTargets expected = UseTargetsByTheRule(document->GetRoot());
        const swsvg::UseTargets found = swsvg::FindUseTargets(document->GetRoot());
        // Both results hold node pointers into the same document, so the sets can be compared
        // directly.
        EXPECT_EQ(found.drawnAgain, expected.drawnAgain) << text;
        EXPECT_EQ(found.holders, expected.holders) << text;
        // Counts trees in which something is drawn again, not the elements themselves.
        drawnAgain += expected.drawnAgain.empty() ? 0 : 1;
        // Asked from any element, the answer is the whole document's.
        const wxXmlNode* inner = document->GetRoot()->GetChildren();
        if (inner && inner->GetType() == wxXML_ELEMENT_NODE) {
            EXPECT_EQ(swsvg::FindUseTargets(inner).drawnAgain, expected.drawnAgain) << text;
        }
    }
    // Two empty results always agree, so without this floor the comparison could pass while
    // testing nothing.
    EXPECT_GT(drawnAgain, 50) << "the generated trees must often draw something again";
}

TEST(SanitizeWalkers, ImportIdsSkipTakenOnes)
{
    swsvg::ImportIdGenerator ids;
    // The numbers 1 and 2 are taken, so the counter runs on to 3. Each new id is also entered in
    // the set, which keeps later calls from handing it out again.
    ids.used = {"sw-import-1", "sw-import-2"};
    EXPECT_EQ(swsvg::MakeImportId(ids), "sw-import-3");
    EXPECT_EQ(ids.counter, 3u);
    EXPECT_EQ(swsvg::MakeImportId(ids), "sw-import-4");
    EXPECT_TRUE(ids.used.count("sw-import-4"));
}

TEST(SanitizeWalkers, ExternalReferencesLeaveTheRendererCopy)
{
    // The image loses both references, even the local one. The use keeps its local reference with
    // the spaces around it, and the link loses its web address.
    auto document = ParseTree(R"~(<svg><image id="i" href="#local" xlink:href="pic.png"/>)~"
                              R"~(<use id="u" xlink:href="  #a "/><a id="a" href="http://example.com/"/></svg>)~");
    swsvg::StripExternalHrefs(document->GetRoot());
    EXPECT_EQ(AttributeOrder(ById(*document, "i")), "id");
    EXPECT_EQ(AttrOf(ById(*document, "u"), "xlink:href"), "  #a ");
    EXPECT_EQ(AttributeOrder(ById(*document, "a")), "id");
}

TEST(SanitizeWalkers, PairingWithRenderedTree)
{
    // The model holds the unknown element as markup, paired with nothing.
    const std::string svg = R"~(<svg xmlns="http://www.w3.org/2000/svg"><unknown><path/></unknown>)~"
                            R"~(<g><path d="M0 0"/></g><rect width="1" height="1"/></svg>)~";
    auto document = ParseTree(svg);
    auto model = wxlunasvg::Document::loadFromData(svg);
    ASSERT_TRUE(model);
    swsvg::RenderedPairs pairs;
    EXPECT_TRUE(swsvg::PairRenderedElements(pairs, document->GetRoot(), model->rootElement()));
    // The svg, g, path and rect are paired. The unknown element and the path inside it have no
    // partner, yet that does not make the pairing fail.
    EXPECT_EQ(pairs.size(), 4u);

    // This model has no partner for the rect, so the trees differ in shape and the pairing must
    // report failure, as it must for a null model root.
    auto shorter =
        wxlunasvg::Document::loadFromData(std::string(R"~(<svg xmlns="http://www.w3.org/2000/svg"><g/></svg>)~"));
    pairs.clear();
    EXPECT_FALSE(swsvg::PairRenderedElements(pairs, document->GetRoot(), shorter->rootElement()));
    EXPECT_FALSE(swsvg::PairRenderedElements(pairs, document->GetRoot(), nullptr));
}

TEST(SanitizeWalkers, NestedStyleElementsAreFoundAndRemoved)
{
    auto document = ParseTree(R"~(<svg><g><g><style>a{}</style></g></g><style/></svg>)~");
    bool found = false;
    swsvg::TreeHasStyleElement(found, document->GetRoot());
    EXPECT_TRUE(found);
    swsvg::RemoveStyleElements(document->GetRoot());
    // The result comes back through a reference, so it is reset here; otherwise the true from the
    // first search could hide that nothing was found.
    found = false;
    swsvg::TreeHasStyleElement(found, document->GetRoot());
    EXPECT_FALSE(found);
}

TEST(SanitizeWalkers, IdsAndGradientsInCleanContextOnly)
{
    auto document =
        ParseTree(R"~(<svg><defs><linearGradient id="a"/></defs><pattern id="p">)~"
                  R"~(<linearGradient id="b"/></pattern><clipPath><radialGradient id="c"/></clipPath>)~"
                  R"~(<g><radialGradient id="d"/></g><linearGradient id="a"><stop id="s"/></linearGradient></svg>)~");
    swsvg::ImportIdSet used;
    std::map<std::string, wxXmlNode*> gradients;
    // The last argument says that the root is a clean context. Ids are gathered everywhere, as a
    // new id must not clash with any of them, but gradients inside the pattern and the clipPath
    // are left out of the index.
    swsvg::CollectIdsAndGradients(used, gradients, document->GetRoot(), true);
    EXPECT_EQ(used, (swsvg::ImportIdSet{"a", "p", "b", "c", "d", "s"}));
    ASSERT_EQ(gradients.size(), 2u);
    EXPECT_EQ(gradients["a"]->GetParent(), document->GetRoot()) << "the later gradient of an id is indexed";
    EXPECT_TRUE(gradients.count("d"));
}

TEST(SanitizeWalkers, TransformedShapesAreCopiedForMeasurement)
{
    auto document =
        ParseTree(R"~(<svg><RECT id="r" x="1" width="2" height="3" fill="red" transform="scale(2)"/>)~"
                  R"~(<defs><path d="M0 0" transform="scale(2)"/></defs><a><path transform="scale(2)"/></a>)~"
                  R"~(<g><circle id="c" r="4" transform="scale(2)"/><path d="M0 0"/></g></svg>)~");
    swsvg::ImportIdGenerator ids;
    // The probe lives on the stack and owns the copies added to it; its destructor deletes them.
    wxXmlNode probe(wxXML_ELEMENT_NODE, "svg");
    std::vector<swsvg::MeasuredShape> measured;
    swsvg::CopyTransformedShapeGeometry(ids, &probe, measured, document->GetRoot());
    // Only the RECT and the circle are copied. The paths inside defs and inside the link, and the
    // path without a transform, add nothing.
    ASSERT_EQ(measured.size(), 2u);
    // An entry ties the original node to the id of its copy, so a measurement of the copy can be
    // traced back to its source.
    EXPECT_EQ(measured[0].source, ById(*document, "r"));
    EXPECT_EQ(measured[0].id, "sw-import-1");
    const wxXmlNode* copy = probe.GetChildren();
    EXPECT_EQ(copy->GetName(), "rect");
    // The copy holds the new id and the geometry only. Leaving out the transform keeps the copy in
    // the shape's own coordinates.
    EXPECT_EQ(AttributeOrder(copy), "id x width height");
    EXPECT_EQ(AttrOf(copy, "id"), "sw-import-1");
    EXPECT_EQ(measured[1].source, ById(*document, "c"));
}

TEST(SanitizeWalkers, RenamingAndRemappingCopiedIds)
{
    auto document = ParseTree(R"~(<linearGradient id="g"><stop id="s1"/><stop id="s2"/></linearGradient>)~");
    swsvg::ImportIdGenerator ids;
    std::map<std::string, std::string> renamed{{"g", "new"}};
    // The gradient's own id is already mapped, so the walk starts at its first child and goes on
    // through the siblings.
    EXPECT_TRUE(swsvg::RenameSubtreeIds(ids, renamed, document->GetRoot()->GetChildren()));
    EXPECT_EQ(renamed["s1"], "sw-import-1");
    EXPECT_EQ(renamed["s2"], "sw-import-2");

    auto repeated = ParseTree(R"~(<linearGradient id="g"><stop id="g"/></linearGradient>)~");
    std::map<std::string, std::string> own{{"g", "x"}};
    // The stop repeats an id that already has a mapping. One name cannot stand for two elements,
    // so the renaming reports failure.
    EXPECT_FALSE(swsvg::RenameSubtreeIds(ids, own, repeated->GetRoot()->GetChildren()));

    auto refs = ParseTree(R"~(<g fill="URL( '#a' )" stroke="url(#b) url(&quot;#a&quot;)" href=" #a" )~"
                          R"~(mask="url(#a')" clip-path="URL( '#z' )"><use xlink:href="#b"/></g>)~");
    // Only "a" is mapped. A reference that is replaced comes out in one plain form, whatever its
    // case, quotes or spaces were, and the other reference in the same value stays.
    swsvg::RemapSubtreeReferences({{"a", "new"}}, refs->GetRoot());
    const wxXmlNode* g = refs->GetRoot();
    EXPECT_EQ(AttrOf(g, "fill"), "url(#new)");
    EXPECT_EQ(AttrOf(g, "stroke"), "url(#b) url(#new)");
    EXPECT_EQ(AttrOf(g, "href"), "#new");
    EXPECT_EQ(AttrOf(g, "mask"), "url(#a')") << "an unmatched quote is no reference";
    EXPECT_EQ(AttrOf(g, "clip-path"), "URL( '#z' )") << "an unmapped reference stays byte for byte";
    EXPECT_EQ(AttrOf(g->GetChildren(), "xlink:href"), "#b");
}

TEST(SanitizeWalkers, ReferenceCensus)
{
    auto document = ParseTree(R"~(<svg aria-labelledby="t1   t2"><!-- see #t3 --><title id="t1"/></svg>)~");
    // The nodes only give the candidates distinct addresses; they are not part of the scanned
    // tree.
    wxXmlNode a(wxXML_ELEMENT_NODE, "x"), b(wxXML_ELEMENT_NODE, "x"), c(wxXML_ELEMENT_NODE, "x");
    const swsvg::RemovalCandidates candidates{{"t1", &a}, {"t2", &b}, {"t3", &c}};
    swsvg::IdReferenceScan scan;
    swsvg::CollectIdUsage(scan, candidates, document->GetRoot(), nullptr);
    // All three count as referred to: t1 and t2 through a list of names parted by several spaces,
    // and t3 merely because a comment mentions it.
    EXPECT_EQ(scan.live.size(), 3u);
    EXPECT_EQ(scan.idCounts["t1"], 1);
    EXPECT_FALSE(scan.abort);

    swsvg::IdReferenceScan escaped;
    // In CSS a backslash can spell any character, so a search for plain names no longer proves
    // that an id is unused; the scan gives up instead.
    swsvg::NoteIdReferences(escaped, candidates, "url(#t1) \\", nullptr);
    EXPECT_TRUE(escaped.abort);
}

// Which consumed gradients go: a table of trees, each with gradient "g"
// consumed, and whether it survives.
TEST(SanitizeWalkers, UnreferencedGradientRemoval)
{
    // A gradient goes only when nothing speaks for it. Each kept row holds one reason to stay: a
    // reference, direct or through another gradient, an id with a space or a non-ASCII letter, a
    // place outside defs, a stop with its own id, a bare "#g", a style element, a percent escape
    // after "#", or a second element with the same id.
    const struct {
        const char* svg;
        bool kept;
    } cases[] = {
        {R"~(<svg><defs><linearGradient id="g"><stop/></linearGradient></defs></svg>)~", false},
        {R"~(<svg><defs><linearGradient id="g"><stop/></linearGradient></defs><path fill="url(#g)"/></svg>)~", true},
        {R"~(<svg><defs><linearGradient id="g a"/></defs></svg>)~", true},
        {R"~(<svg><defs><linearGradient id="g&#xE9;"/></defs></svg>)~", true},
        {R"~(<svg><g><linearGradient id="g"/></g></svg>)~", true},
        {R"~(<svg><defs><linearGradient id="g"><stop id="s"/></linearGradient></defs></svg>)~", true},
        {R"~(<svg><defs><linearGradient id="g"/><linearGradient id="h" href="#g"/></defs><path fill="url(#h)"/></svg>)~",
         true},
        {R"~(<svg><defs><linearGradient id="g"/></defs><path fill="#g"/></svg>)~", true},
        {R"~(<svg><style/><defs><linearGradient id="g"/></defs></svg>)~", true},
        {R"~(<svg><defs><linearGradient id="g"/></defs><path d="M0 0" data-x="#x%41"/></svg>)~", true},
        {R"~(<svg><defs><linearGradient id="g"/></defs><path id="g"/></svg>)~", true},
    };
    for (const auto& c : cases) {
        auto document = ParseTree(c.svg);
        wxXmlNode* gradient = nullptr;
        // The rows spell the id in three ways. The name check passes over other elements that
        // carry it, such as the path in the last row.
        for (wxXmlNode* node : {FindById(document->GetRoot(), "g"), FindById(document->GetRoot(), "g a"),
                                FindById(document->GetRoot(), "g\xC3\xA9")}) {
            if (node && node->GetName() == "linearGradient" && !gradient)
                gradient = node;
        }
        ASSERT_NE(gradient, nullptr) << c.svg;
        swsvg::RemoveUnreferencedGradients(document->GetRoot(), {gradient});
        // The gradient may be deleted by now, so its pointer is not used again and the written
        // text decides.
        const std::string text = TextOf(*document);
        // The quote after g is left out of the search on purpose, so that it also finds the ids "g
        // a" and "g" followed by an accented letter.
        EXPECT_EQ(text.find("linearGradient id=\"g") != std::string::npos, c.kept) << c.svg;
    }

    // Two consumed gradients that only refer to each other both go.
    auto pair =
        ParseTree(R"~(<svg><defs><linearGradient id="a" href="#b"/><linearGradient id="b" href="#a"/></defs></svg>)~");
    // References coming from gradients that are themselves to be removed must not count, or a pair
    // like this would keep itself alive.
    swsvg::RemoveUnreferencedGradients(pair->GetRoot(), {ById(*pair, "a"), ById(*pair, "b")});
    EXPECT_EQ(TextOf(*pair).find("linearGradient"), std::string::npos);
}

}  // namespace
