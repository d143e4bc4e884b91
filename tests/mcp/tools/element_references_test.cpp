// Element references, descriptions, id searches and the fill-rule argument,
// on icons loaded without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mcp/tools/ElementReferences.h"
#include "mcp/tools/ToolServices.h"
#include "support/ToolsTestIcon.h"

using nlohmann::json;
using tools_test::ToolsIcon;

namespace {

// Folds both outcomes into one string, "ok" or the resolver's own message, so a test can compare
// them with a single check. An ambiguous id is not caught here: the exception passes through to
// the caller, and the tests on ambiguity rely on that.
std::string Resolve(const json& reference, const qvSvgDocument* document, int* ordinal = nullptr)
{
    wxlunasvg::Element element;
    std::string message;
    if (!swmcp::ResolveElementReference(reference, document, element, message))
        return message;
    // The ordinal is written only on success, so after a failed call the caller still holds the
    // value from the call before.
    if (ordinal)
        *ordinal = element.uniqueId();
    return "ok";
}

// Ordinals of every element with that id, in document order.
std::vector<std::int32_t> OrdinalsWithId(const ToolsIcon& icon, const std::string& id)
{
    // Collects the expected ordinals by walking the whole tree and comparing the id attribute,
    // without the id search under test, so the two results check one another.
    std::vector<wxlunasvg::Element> all;
    std::unordered_set<int> seen;
    swmcp::IndexDomSubtree(icon.root(), all, seen);
    std::vector<std::int32_t> out;
    for (const wxlunasvg::Element& element : all)
        if (element.getAttribute("id") == id)
            out.push_back(element.uniqueId());
    return out;
}

}  // namespace

TEST(ElementReferences, ReferencesResolveOrSayWhy)
{
    ToolsIcon icon("<rect id='a' width='2' height='2'/><circle id='b' r='3'/>");
    ASSERT_TRUE(icon.loaded);
    int ordinal = 0;
    EXPECT_EQ(Resolve({{"ordinal", icon.ordinal("a")}, {"id", "b"}}, &icon.document, &ordinal), "ok");
    EXPECT_EQ(ordinal, icon.ordinal("a")) << "the ordinal wins over the id";
    EXPECT_EQ(Resolve({{"id", "b"}}, &icon.document, &ordinal), "ok");
    EXPECT_EQ(ordinal, icon.ordinal("b"));
    // The first two values have the wrong type and are told apart from integers that match no
    // element. 99999999999 does not fit in 32 bits, yet it has to give the same plain "not found"
    // as -3. An empty id is refused as such instead of being searched for.
    const std::pair<json, std::string> cases[] = {
        {{{"ordinal", 1.5}}, "Ordinal must be an integer."},
        {{{"ordinal", "4"}}, "Ordinal must be an integer."},
        {{{"ordinal", -3}}, "Element ordinal not found."},
        {{{"ordinal", 99999999999LL}}, "Element ordinal not found."},
        {{{"id", ""}}, "Id must be non-empty."},
        {{{"id", 5}}, "Id must be a string."},
        {{{"id", "nope"}}, "Element id not found."},
        {json::object(), "Missing element reference (ordinal or id)."},
        {5, "Missing element reference (ordinal or id)."},
    };
    for (const auto& [reference, want] : cases)
        EXPECT_EQ(Resolve(reference, &icon.document), want) << reference;
    // The id exists in the icon, so the message can come only from the null document.
    EXPECT_EQ(Resolve({{"id", "a"}}, nullptr), "No document loaded.");
}

TEST(ElementReferences, AmbiguousIdsListTheirCandidates)
{
    // Three twins stay below the 32 candidates a rejection lists, and forty go past it, so one
    // icon covers both the complete and the shortened list.
    std::string three;
    for (int i = 0; i < 3; ++i)
        three += "<rect id='twin' width='1' height='1'/>";
    std::string forty = "<g>";
    for (int i = 0; i < 40; ++i)
        forty += "<rect id='many' width='1' height='1'/>";
    forty += "</g>";
    ToolsIcon icon(three + forty);
    ASSERT_TRUE(icon.loaded);
    try {
        Resolve({{"id", "twin"}}, &icon.document);
        // FAIL returns from the test body, so when this lookup does not throw, the second half is
        // not run either.
        FAIL() << "no exception";
    } catch (const swmcp::AmbiguousElementId& error) {
        EXPECT_EQ(error.MatchCount(), 3u);
        EXPECT_EQ(error.Ordinals(), OrdinalsWithId(icon, "twin"));
        const json reply = swmcp::MakeAmbiguousIdRejection(9, error);
        EXPECT_FALSE(reply["error"]["data"]["candidatesTruncated"].get<bool>());
    }
    try {
        swmcp::FindElementByIdUnique(icon.root(), "many");
        FAIL() << "no exception";
    } catch (const swmcp::AmbiguousElementId& error) {
        const json reply = swmcp::MakeAmbiguousIdRejection(9, error);
        const json& e = reply["error"];
        // -32602 is the JSON-RPC code for invalid parameters. The category and the candidates
        // travel in the data member beside it.
        EXPECT_EQ(e["code"], -32602);
        EXPECT_EQ(e["message"], error.what());
        EXPECT_EQ(e["data"]["category"], "ambiguous_element_id");
        EXPECT_EQ(e["data"]["id"], "many");
        // The count stays complete while the list is cut: 40 matches are reported, but only the
        // first 32 ordinals in document order are given, and the truncated flag tells the client
        // so.
        EXPECT_EQ(e["data"]["matchCount"], 40);
        EXPECT_EQ(e["data"]["candidateOrdinals"].size(), 32u);
        const std::vector<std::int32_t> all = OrdinalsWithId(icon, "many");
        EXPECT_EQ(e["data"]["candidateOrdinals"], json(std::vector<std::int32_t>(all.begin(), all.begin() + 32)));
        EXPECT_TRUE(e["data"]["candidatesTruncated"].get<bool>());
    }
    // An index shared by many references finds the same.
    swmcp::ElementLookup lookup(icon.model());
    wxlunasvg::Element element;
    std::string message;
    // Ambiguity is reported by throwing on this route too, not by returning false with a message.
    EXPECT_THROW(swmcp::ResolveElementReference({{"id", "many"}}, &icon.document, element, message, &lookup),
                 swmcp::AmbiguousElementId);
}

TEST(ElementReferences, DescriptionsReportWhatTheElementHolds)
{
    ToolsIcon icon("<defs><linearGradient id='lg'><stop id='s' offset='0'/></linearGradient></defs>"
                   "<g id='g' opacity='.5'><path id='p' d='M0 0H4V4Z' fill='red' stroke-width='2'/></g>"
                   "<use id='u' xlink:href='#p'/><path id='eo' d='M0 0H4V4Z' style='fill-rule:evenodd'/>"
                   "<rect width='4' height='3' x='1' y='2'/>");
    ASSERT_TRUE(icon.loaded);
    const json root = swmcp::DescribeDomElement(icon.root(), true, true, true);
    EXPECT_TRUE(root["parentOrdinal"].is_null());
    EXPECT_TRUE(root["id"].is_null());
    EXPECT_EQ(root["tagName"], "svg");
    EXPECT_FALSE(root.contains("bounds"));
    // The markup passed in has no svg root, so the root and this viewBox come from ToolsIcon.
    EXPECT_EQ(root["attributes"], (json{{"viewBox", "0 0 24 24"}}));

    const json group = swmcp::DescribeDomElement(icon.byId("g"), true, true, true);
    EXPECT_EQ(group["tagName"], "g");
    EXPECT_FALSE(group.contains("bounds"));
    EXPECT_EQ(group["childOrdinals"], json::array({icon.ordinal("p")}));
    // Values are reported as the text in the markup, so ".5" is not turned into a number or into
    // "0.5".
    EXPECT_EQ(group["style"], (json{{"opacity", ".5"}}));

    const json path = swmcp::DescribeDomElement(icon.byId("p"), true, true, true);
    EXPECT_EQ(path["parentOrdinal"], icon.ordinal("g"));
    EXPECT_EQ(path["childOrdinals"], json::array());
    // The path sets no fill rule, yet nonzero is reported for it. The group above gets no such
    // default, so its style holds the opacity alone.
    EXPECT_EQ(path["style"], (json{{"fill", "red"}, {"strokeWidth", "2"}, {"fillRule", "nonzero"}}));
    EXPECT_EQ(path["bounds"], (json{{"x", 0.0}, {"y", 0.0}, {"width", 4.0}, {"height", 4.0}}));
    EXPECT_EQ(swmcp::DescribeElementStyle(icon.byId("eo"))["fillRule"], "evenodd");

    // The second flag is false here, and the description then holds no style member.
    const json use = swmcp::DescribeDomElement(icon.byId("u"), true, false, true);
    // A use element gets the tag name "unknown", and its one link shows up under both href and
    // xlink:href.
    EXPECT_EQ(use["tagName"], "unknown");
    EXPECT_EQ(use["attributes"]["href"], "#p");
    EXPECT_EQ(use["attributes"]["xlink:href"], "#p");
    EXPECT_FALSE(use.contains("style"));
    EXPECT_TRUE(swmcp::DescribeDomElement(wxlunasvg::Element(), true, true, true).is_null());

    EXPECT_EQ(swmcp::FindFirstElementOfKind(icon.root(), wxlunasvg::ElementID::Stop).uniqueId(), icon.ordinal("s"));
    // An empty id finds the first element without one: the root.
    EXPECT_EQ(swmcp::FindElementById(icon.root(), "").uniqueId(), icon.root().uniqueId());
    EXPECT_EQ(swmcp::FindElementById(icon.root(), "p").uniqueId(), icon.ordinal("p"));

    // The seen set is shared by both calls. The first adds the group and its path, and the second
    // finds the path already there, so the list stays at two.
    std::vector<wxlunasvg::Element> list;
    std::unordered_set<int> seen;
    swmcp::IndexDomSubtree(icon.byId("g"), list, seen);
    swmcp::IndexDomSubtree(icon.byId("p"), list, seen);
    ASSERT_EQ(list.size(), 2u) << "a child of an indexed group adds nothing";
}

TEST(ElementReferences, FillRuleArgumentAndPatch)
{
    std::string rule;
    std::string message;
    // Spaces at the ends and letter case are forgiven, and the rule comes back in lower case. A
    // different spelling such as "even-odd" is refused.
    EXPECT_TRUE(swmcp::ReadFillRule(" EVENODD ", rule, message));
    EXPECT_EQ(rule, "evenodd");
    EXPECT_FALSE(swmcp::ReadFillRule("even-odd", rule, message));
    EXPECT_EQ(message, "fillRule must be nonzero or evenodd.");
    EXPECT_FALSE(swmcp::ReadFillRule(1, rule, message));
    EXPECT_EQ(message, "fillRule must be a string.");

    // A loaded style attribute becomes properties; the style texts the
    // model keeps are those an edit wrote.
    ToolsIcon icon("<path id='a' d='M0 0H1'/><path id='b' d='M0 0H1'/><path id='c' d='M0 0H1'/>"
                   "<path id='d' d='M0 0H1'/>");
    ASSERT_TRUE(icon.loaded);
    icon.byId("a").element()->setAttribute("style", "fill:red; fill-rule:evenodd");
    icon.byId("b").element()->setAttribute("style", "fill:red");
    icon.byId("c").element()->setAttribute("style", "FILL-RULE : nonzero;;stroke:blue;junk");
    // Writes a patch as name=value entries in their order, with removals marked, so the
    // comparisons below also fix the order of the entries.
    auto patchText = [&](const char* id, const char* wanted) {
        std::string text;
        for (const sw::AttributePatch& entry : swmcp::MakeFillRulePatch(icon.byId(id), wanted))
            text += entry.name + "=" + entry.value + (entry.remove ? "(removed)" : "") + ";";
        return text;
    };
    // The rule is taken out of the style text before the attribute is set, because a declaration
    // left in the style would override the attribute.
    EXPECT_EQ(patchText("a", "nonzero"), "style=fill:red;fill-rule=nonzero;");
    EXPECT_EQ(patchText("b", "EvenOdd"), "fill-rule=evenodd;");
    // The property name matches despite its capitals and the space before the colon. The empty
    // declaration and "junk", which has no colon, are dropped when the style is written again.
    EXPECT_EQ(patchText("c", "evenodd"), "style=stroke:blue;fill-rule=evenodd;");
    // An unknown rule becomes nonzero here without an error, so text from a client has to pass
    // ReadFillRule first.
    EXPECT_EQ(patchText("d", "whatever"), "fill-rule=nonzero;");
}

TEST(ElementReferences, SubtreeDescriptionsAndDocumentOrdinals)
{
    ToolsIcon icon("<g id='g'><rect id='a' width='1' height='1'/><g id='h'><rect id='b' width='1' height='1'/></g></g>");
    ASSERT_TRUE(icon.loaded);
    json out;
    std::string message;
    ASSERT_TRUE(swmcp::DescribeDomSubtree(icon.byId("g"), 1, 10, out, message));
    EXPECT_EQ(out["ordinal"], icon.ordinal("g"));
    ASSERT_EQ(out["children"].size(), 2u);
    EXPECT_FALSE(out["children"][1].contains("children")) << "depth 1 stops below the children";
    EXPECT_FALSE(out["children"][0].contains("bounds"));
    EXPECT_TRUE(out["children"][0].contains("attributes"));
    // The group, its two children and the inner rect make four nodes, one over the limit of 3. The
    // call fails as a whole with a message.
    EXPECT_FALSE(swmcp::DescribeDomSubtree(icon.byId("g"), 5, 3, out, message));
    EXPECT_EQ(message, "Subtree exceeds maxNodes limit.");

    // The root and the groups are included as well as the shapes, in document order, so a caller
    // that wants drawable shapes has to filter the result.
    const std::vector<std::uint32_t> ordinals = swmcp::FindPathTargets(&icon.document);
    const std::vector<std::uint32_t> expected{static_cast<std::uint32_t>(icon.root().uniqueId()),
                                              static_cast<std::uint32_t>(icon.ordinal("g")),
                                              static_cast<std::uint32_t>(icon.ordinal("a")),
                                              static_cast<std::uint32_t>(icon.ordinal("h")),
                                              static_cast<std::uint32_t>(icon.ordinal("b"))};
    EXPECT_EQ(ordinals, expected);
    EXPECT_TRUE(swmcp::FindPathTargets(nullptr).empty());
}
