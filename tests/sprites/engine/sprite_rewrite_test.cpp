// The helpers that copy sprite artwork out of its context (class styles,
// gradient freezing, reusable shape expansion, viewports) and the byte-range
// edits of names and start tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteContext.h"
#include "sprites/engine/SpriteExpansion.h"
#include "sprites/engine/SpriteGradients.h"
#include "sprites/engine/SpriteMetadata.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteReferences.h"
#include "sprites/engine/SpriteStyles.h"
#include "sprites/engine/SpriteViewport.h"
#include "svg/model/wxlunasvg.h"

using namespace swsprite;

namespace {

// Returns a document that owns its nodes. Pointers taken from GetRoot(), FindById or IndexIds
// point into it and die with it, so the caller has to hold the document in a local for as long as
// it uses them.
std::unique_ptr<wxXmlDocument> Parse(const std::string& text)
{
    // Whitespace-only text nodes are kept on load. The reader would otherwise drop them, and a
    // comparison through Text would no longer show the markup exactly as the test wrote it.
    auto document = std::make_unique<wxXmlDocument>();
    wxMemoryInputStream stream(text.data(), text.size());
    // Mutes wx logging until the function returns, so malformed markup is reported through the
    // expectation below, which prints the offending text, and not through a log target.
    wxLogNull quiet;
    // A fatal assertion needs a function that returns void, so this one is non-fatal. The document
    // is returned even when loading failed, and later failures in the same test may simply follow
    // from this one.
    EXPECT_TRUE(document->Load(stream, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES)) << text;
    return document;
}

// Gives one element with its attributes and children as a string. The tests compare these strings
// exactly, so the order of attributes and the spelling of numbers are part of what they check.
std::string Text(const wxXmlNode* element)
{
    // The wxXmlNode copy constructor takes over attributes and children but neither the parent nor
    // the next sibling. The element is therefore serialized alone, and the tree it came from keeps
    // its links.
    std::string text = SerializeWithoutDeclaration(new wxXmlNode(*element));
    // Without trailing newlines the results of several siblings can be joined directly, as the
    // expansion test does with the children of its host.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

swsvgstyles::Rule MakeRule(const std::string& name, std::vector<swsvgstyles::Declaration> declarations)
{
    swsvgstyles::Rule rule;
    rule.className = name;
    rule.declarations = std::move(declarations);
    return rule;
}

// Returns the first match in walking order, or null when the id is missing. The walk still visits
// the remaining elements, so the test on found is what keeps a later duplicate from replacing the
// first match.
wxXmlNode* FindById(wxXmlNode* root, const std::string& id)
{
    wxXmlNode* found = nullptr;
    ForEachElement(root, [&](wxXmlNode* element) {
        if (!found && element->GetAttribute("id") == id)
            found = element;
    });
    return found;
}

// Maps each id to its element without owning it. Elements without an id attribute are left out,
// and emplace keeps the existing entry when an id occurs twice. The index describes the tree at
// the time of the call, so build it before an expansion changes that tree.
ElementsById IndexIds(wxXmlNode* root)
{
    ElementsById ids;
    ForEachElement(root, [&](wxXmlNode* element) {
        wxString id;
        if (element->GetAttribute("id", &id))
            ids.emplace(sw::ToUtf8(id), element);
    });
    return ids;
}

// The ids already in the document, in the form the expansion takes as names it may not hand out
// again for its copies.
std::set<std::string> IdSet(const ElementsById& ids)
{
    std::set<std::string> out;
    for (const auto& [id, unused] : ids)
        out.insert(id);
    return out;
}

// Split by hand: the style sheet parser itself refuses some of the values
// the sprite rules must refuse too.
std::vector<swsvgstyles::Declaration> Declarations(const std::string& text)
{
    // Expects every item to have a colon, and splits at every semicolon, even one inside quotes or
    // parentheses. A semicolon at the very end is harmless: start then equals the text size and
    // the loop stops.
    std::vector<swsvgstyles::Declaration> out;
    std::size_t start = 0;
    while (start < text.size()) {
        // For the last item find returns npos, and min turns that into the text size. Then start
        // becomes size + 1, which ends the loop.
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string item = text.substr(start, end - start);
        const std::size_t colon = item.find(':');
        std::string value(TrimXmlSpace(item.substr(colon + 1)));
        // The marker has 10 characters. For "red !important", 14 characters long, the last 10
        // match, the remaining "red " is trimmed to "red" and the flag is set. A value that is
        // nothing but the marker fails the size test and stays an ordinary value.
        const bool important = value.size() > 10 && value.substr(value.size() - 10) == "!important";
        if (important)
            value = std::string(TrimXmlSpace(value.substr(0, value.size() - 10)));
        out.push_back({std::string(TrimXmlSpace(item.substr(0, colon))), value, important});
        start = end + 1;
    }
    return out;
}

// Gives every class the same single declaration, so tests built on this depend on names and
// positions alone. The rule for classes[i] has index i, which is what sourceRule is compared with
// later.
ProjectionStyles StylesOf(const std::vector<std::string>& classes, const std::set<std::string>& reserved = {})
{
    SpriteStyleSheet sheet;
    for (const std::string& name : classes)
        sheet.rules.push_back(MakeRule(name, {{"fill", "red", false}}));
    return BuildClassStyleIndex({sheet}, reserved);
}

// Ends before the closing bracket of the start tag, so each test can add its own viewBox or size.
// What follows must begin with a space or with the bracket itself.
const char* const kSvgOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";

}  // namespace

// Two checks that stand before any binding: which paint declarations a sprite rule may hold, and
// which class attributes can be read. A local fragment such as url(#g) passes, while the same
// fragment in another file is refused with a message of its own.
TEST(SpriteStyles, DeclarationsAndClassAttributes)
{
    const struct {
        const char* declarations;
        const char* error;
    } cases[] = {
        {"fill: red; stroke: blue", ""},
        {"opacity: 0.5", ""},
        {"fill: url(#g)", ""},
        {"fill: red; fill: blue", "Sprite styles currently require unique supported paint declarations without !important."},
        {"display: none", "Sprite styles currently require unique supported paint declarations without !important."},
        {"fill: red !important", "Sprite styles currently require unique supported paint declarations without !important."},
        {"fill: url(other.svg#g)", "CSS expressions and external resources remain protected."},
        {"stroke-width: wide", "The style contains unverified SVG paint values."},
    };
    for (const auto& c : cases) {
        wxString error;
        // An empty expected error stands for acceptance. The error string is new in each pass, so
        // the comparison after this one also proves that an accepted style leaves it empty.
        EXPECT_EQ(CssDeclarations(Declarations(c.declarations), &error), std::string(c.error).empty()) << c.declarations;
        EXPECT_EQ(sw::ToUtf8(error), c.error) << c.declarations;
    }
    // Builds " c0 c1 ... c127", which is 128 classes with a leading space. That is the largest
    // count accepted; one more name makes 129 and is refused. An attribute of nothing but
    // whitespace is valid and holds no classes.
    std::string many;
    for (int i = 0; i < 128; ++i)
        many += " c" + std::to_string(i);
    EXPECT_TRUE(IsValidClassAttribute(many));
    EXPECT_FALSE(IsValidClassAttribute(many + " extra"));
    EXPECT_FALSE(IsValidClassAttribute("a 1b"));
    EXPECT_TRUE(IsValidClassAttribute(" \t"));
}

// Binding gives the classes that have rules a private copy under a new name and puts that name
// into the class attribute, leaving the base rules as they are.
TEST(SpriteStyles, BindingCopiesRulesUnderFreshNamesInNameOrder)
{
    auto document = Parse("<g><path class=\"b  a\tfree\"/><path class=\" \"/></g>");
    ProjectionStyles styles = StylesOf({"a", "b"});
    wxString error;
    ASSERT_TRUE(BindInstanceLocalClasses(styles, document->GetRoot(), &error)) << error;
    // Numbers follow the sorted class names, so a becomes 1 and b becomes 2, while the attribute
    // keeps its own order and reads 2 before 1. The class free has no rule and keeps its name,
    // runs of whitespace shrink to one space, and the blank class attribute disappears.
    EXPECT_EQ(Text(document->GetRoot()), "<g><path class=\"sw-sprite-style-2 sw-sprite-style-1 free\"/><path/></g>");
    ASSERT_EQ(styles.localRules.size(), 2u);
    // sourceRule is the index of the base rule that was copied. Class a was first in the list
    // given to StylesOf, hence 0.
    EXPECT_EQ(styles.localRules.at("sw-sprite-style-1").sourceRule, 0u);
    EXPECT_EQ(styles.localRules.at("sw-sprite-style-1").rule.className, "sw-sprite-style-1");
    EXPECT_TRUE(ValidateProjectedRules(styles, &error)) << error;

    // The first generated name is already taken here, so the counter moves on and class a gets
    // number 2. Without the reserved set the copy would share a name with a class that exists
    // elsewhere.
    ProjectionStyles reserved = StylesOf({"a"}, {"sw-sprite-style-1"});
    auto second = Parse("<path class=\"a\"/>");
    ASSERT_TRUE(BindInstanceLocalClasses(reserved, second->GetRoot(), &error));
    EXPECT_EQ(second->GetRoot()->GetAttribute("class"), "sw-sprite-style-2");

    // The rule limit counts base and local rules together.
    for (std::size_t base : {std::size_t{1023}, std::size_t{1024}}) {
        // With 1023 base rules the copy for c0 is number 1024 and still fits, and the copy for c1
        // is refused. With 1024 base rules even the first copy is refused. The limit is therefore
        // 1024.
        std::vector<std::string> names;
        for (std::size_t i = 0; i < base; ++i)
            names.push_back("c" + std::to_string(i));
        ProjectionStyles full = StylesOf(names);
        auto tree = Parse("<g class=\"c0 c1\"/>");
        wxString message;
        EXPECT_FALSE(BindInstanceLocalClasses(full, tree->GetRoot(), &message));
        // A failed binding is not rolled back: the rule copied before the limit was reached is
        // still in localRules. A caller that gets false should not go on using these styles as if
        // nothing had happened.
        EXPECT_EQ(full.localRules.size(), base == 1023 ? 1u : 0u);
        EXPECT_EQ(sw::ToUtf8(message), "Instance-local CSS bindings exceed the supported rule limit.");
    }
}

// Renaming an id has to reach the url() values inside rules as well as those in attributes. This
// may only touch the local copies, because the base rule still serves the artwork that was not
// copied.
TEST(SpriteStyles, LocalRuleReferencesAndEnableBackground)
{
    SpriteStyleSheet sheet;
    sheet.rules.push_back(MakeRule("a", {{"fill", "url(#g)", false}, {"stroke", "url(#h)", false}}));
    ProjectionStyles styles = BuildClassStyleIndex({sheet}, {});
    auto document = Parse("<path class=\"a\"/>");
    ASSERT_TRUE(BindInstanceLocalClasses(styles, document->GetRoot(), nullptr));
    // The map names g but not h, so one value changes and the other stays. It has to run after
    // binding, since the local rules it edits do not exist before.
    RewriteLocalRuleReferences(styles, document->GetRoot(), {{"g", "g2"}});
    const auto& local = styles.localRules.begin()->second.rule;
    EXPECT_EQ(local.declarations[0].value, "url(#g2)");
    EXPECT_EQ(local.declarations[1].value, "url(#h)");
    EXPECT_EQ(styles.rules[0].declarations[0].value, "url(#g)");

    // The property name is matched without regard to case, and a blank style counts as holding
    // nothing else. A url() value is refused even when enable-background is the sole property,
    // because dropping the style would drop a reference too.
    EXPECT_TRUE(StyleHoldsOnlyEnableBackground("Enable-Background: new 0 0 24 24;"));
    EXPECT_TRUE(StyleHoldsOnlyEnableBackground(" "));
    EXPECT_FALSE(StyleHoldsOnlyEnableBackground("enable-background:new;fill:red"));
    EXPECT_FALSE(StyleHoldsOnlyEnableBackground("enable-background:url(#a)"));
    auto tree = Parse("<g enable-background=\"new\" style=\"enable-background:new\"><path style=\"enable-background:new;fill:red\"/>"
                      "<style>.a{}</style></g>");
    // Removes the attribute, and a style that holds nothing but this property. A style that also
    // sets fill is kept whole, with its enable-background part, and is not edited piece by piece.
    StripEnableBackground(tree->GetRoot());
    RemoveStyleNodes(tree->GetRoot());
    EXPECT_EQ(Text(tree->GetRoot()), "<g><path style=\"enable-background:new;fill:red\"/></g>");
}

// Freezing replaces percentages and defaults of a user-space gradient with numbers taken from the
// viewport in which the gradient was declared. A copy placed in another viewport then keeps its
// look. The table covers the units and the inheritance chain that decide whether there is anything
// to freeze.
TEST(SpriteGradients, FreezingWritesAbsoluteCoordinates)
{
    // First row: x1, y1 and y2 are absent and default to 0, and x2 is 50% of a viewport 24 wide,
    // so 12. In the second row the user-space units come from #t through href. In the third the
    // gradient's own objectBoundingBox wins over the inherited units, so nothing is written. In
    // the fourth all coordinates are already plain numbers.
    const struct {
        std::string defs;
        const char* expected;  // the frozen head's coordinates, or the error
        bool succeeds;
    } cases[] = {
        {"<linearGradient id=\"s\" gradientUnits=\"userSpaceOnUse\" x2=\"50%\"/>", "x1=0 y1=0 x2=12 y2=0", true},
        {"<linearGradient id=\"s\" href=\"#t\" x2=\"50%\"/><linearGradient id=\"t\" gradientUnits=\"userSpaceOnUse\"/>",
         "x1=0 y1=0 x2=12 y2=0", true},
        {"<linearGradient id=\"s\" gradientUnits=\"objectBoundingBox\" href=\"#t\" x2=\"50%\"/>"
         "<linearGradient id=\"t\" gradientUnits=\"userSpaceOnUse\"/>",
         "", true},
        {"<linearGradient id=\"s\" gradientUnits=\"userSpaceOnUse\" x1=\"1\" x2=\"2\" y1=\"3\" y2=\"4\"/>", "", true},
        {"<linearGradient id=\"s\" href=\"#s\"/>", "The private gradient head has an unresolved or cyclic inheritance chain.",
         false},
        {"<linearGradient id=\"s\" href=\"#r\"/><rect id=\"r\"/>",
         "The private gradient head has an unresolved or cyclic inheritance chain.", false},
        {"<linearGradient id=\"s\" href=\"#missing\"/>", "The private gradient head has an unresolved inheritance target.",
         false},
        {"<linearGradient id=\"s\" gradientUnits=\"userSpaceOnUse\" x1=\"1em\" x2=\"50%\"/>",
         "The private gradient head contains an unresolved contextual coordinate.", false},
    };
    for (const auto& c : cases) {
        auto document = Parse(std::string(kSvgOpen) + " viewBox=\"0 0 24 24\">" + c.defs + "</svg>");
        const ElementsById ids = IndexIds(document->GetRoot());
        // The copy is what gets written. It has no parent, so the enclosing svg cannot be reached
        // from it, which is why the source element is passed along as well.
        wxXmlNode head(*ids.at("s"));
        wxString error;
        bool changed = false;
        ASSERT_EQ(FreezeGradientHead(ids.at("s"), &head, ids, &error, &changed), c.succeeds) << c.defs;
        if (!c.succeeds) {
            EXPECT_EQ(sw::ToUtf8(error), c.expected) << c.defs;
            continue;
        }
        // Stays empty when nothing changed. An empty expectation in a succeeding row therefore
        // means that the gradient was accepted and left alone.
        std::string written;
        for (const char* name : {"x1", "y1", "x2", "y2"})
            if (changed)
                written += std::string(written.empty() ? "" : " ") + name + "=" + sw::ToUtf8(head.GetAttribute(name));
        EXPECT_EQ(written, c.expected) << c.defs;
    }

    // Without a viewBox the width and height serve as the viewport. The centre is half of each, 15
    // and 20. The radius is half of sqrt((30² + 40²) / 2) = 35.355..., which gives 17.677..., and
    // the focus defaults to the centre.
    auto radial = Parse(std::string(kSvgOpen) +
                        " width=\"30\" height=\"40\"><radialGradient id=\"s\" gradientUnits=\"userSpaceOnUse\"/></svg>");
    const ElementsById ids = IndexIds(radial->GetRoot());
    wxXmlNode head(*ids.at("s"));
    ASSERT_TRUE(FreezeGradientHead(ids.at("s"), &head, ids, nullptr));
    EXPECT_EQ(Text(&head), "<radialGradient id=\"s\" gradientUnits=\"userSpaceOnUse\" cx=\"15\" cy=\"20\" "
                           "r=\"17.677669529663685\" fx=\"15\" fy=\"20\"/>");

    // A width of 100% with neither height nor viewBox gives no numeric size. Since the default for
    // x2 is itself a percentage, the gradient cannot be frozen even though it spells out no
    // coordinate.
    auto noViewport = Parse(std::string(kSvgOpen) +
                            " width=\"100%\"><linearGradient id=\"s\" gradientUnits=\"userSpaceOnUse\"/></svg>");
    const ElementsById none = IndexIds(noViewport->GetRoot());
    wxString error;
    wxXmlNode copy(*none.at("s"));
    EXPECT_FALSE(FreezeGradientHead(none.at("s"), &copy, none, &error));
    EXPECT_EQ(sw::ToUtf8(error), "Percentage user-space gradient coordinates need a finite original declaration viewport.");
}

// The length counts the head too: g0 to g255 is accepted, and one more link is refused. No
// gradient in the chain has coordinates and just the last one has units, so the answer depends on
// reading the chain to its end.
TEST(SpriteGradients, ChainsAreBoundedAt256)
{
    for (int length : {256, 257}) {
        std::string defs;
        for (int i = 0; i < length; ++i)
            defs += "<linearGradient id=\"g" + std::to_string(i) + "\"" +
                    (i + 1 < length ? " href=\"#g" + std::to_string(i + 1) + "\"" : std::string(" gradientUnits=\"userSpaceOnUse\"")) +
                    "/>";
        auto document = Parse(std::string(kSvgOpen) + " viewBox=\"0 0 10 10\">" + defs + "</svg>");
        const ElementsById ids = IndexIds(document->GetRoot());
        wxXmlNode head(*ids.at("g0"));
        EXPECT_EQ(FreezeGradientHead(ids.at("g0"), &head, ids, nullptr), length == 256) << length;
    }
    // Copies are found by the id they share with their source.
    auto document = Parse(std::string(kSvgOpen) +
                          " viewBox=\"0 0 10 10\"><linearGradient id=\"g\" gradientUnits=\"userSpaceOnUse\"/></svg>");
    // The index holds the sources, while the copies live in a separate document. The copy of g
    // names no units, so they must come from its source, and just the coordinates are written. The
    // id other has no source in the index and is passed over without an error.
    const ElementsById ids = IndexIds(document->GetRoot());
    auto copies = Parse("<g><linearGradient id=\"g\"/><linearGradient id=\"other\"/></g>");
    bool changed = false;
    ASSERT_TRUE(FreezeGradientCopies(copies->GetRoot(), ids, nullptr, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(Text(copies->GetRoot()),
              "<g><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"10\" y2=\"0\"/><linearGradient id=\"other\"/></g>");
}

// Covers the steps that turn a symbol instance into plain geometry: a probe svg receives the
// instance's rectangle, the mapping is read from it, percentages inside become numbers, and a
// flattened svg is compared with the one it came from.
TEST(SpriteViewport, ProbesRectanglesFlatteningAndEquality)
{
    auto document = Parse(std::string(kSvgOpen) +
                          " viewBox=\"0 0 48 48\"><symbol id=\"s\" viewBox=\"0 0 24 24\"/><symbol id=\"px\" x=\"0px\" "
                          "viewBox=\"0 0 24 24\"/><symbol id=\"moved\" x=\"2\" viewBox=\"0 0 24 24\"/>"
                          "<symbol id=\"wide\" width=\"10\" viewBox=\"0 0 24 24\"/>"
                          "<use id=\"u\" href=\"#s\" width=\"48\" height=\"48\"/><use id=\"auto\" href=\"#wide\" width=\"auto\"/>"
                          "</svg>");
    wxXmlNode* root = document->GetRoot();
    // An x of 0px is as good as none and resolves, while a symbol shifted by 2 does not. The last
    // pair has a use whose width is auto, which gives no number to work with.
    const struct {
        const char* use;
        const char* symbol;
        bool resolves;
    } probes[] = {{"u", "s", true}, {"u", "px", true}, {"u", "moved", false}, {"auto", "wide", false}};
    for (const auto& p : probes) {
        wxXmlNode probe(wxXML_ELEMENT_NODE, "svg");
        EXPECT_EQ(ProbeSymbolInstanceViewport(FindById(root, p.use), FindById(root, p.symbol), root, &probe), p.resolves)
            << p.use << " " << p.symbol;
    }
    // The loop used a new probe in each pass, so a new one is filled here for a look at what is
    // written: the rectangle of the use, the viewBox of the symbol and hidden overflow.
    wxXmlNode probe(wxXML_ELEMENT_NODE, "svg");
    ASSERT_TRUE(ProbeSymbolInstanceViewport(FindById(root, "u"), FindById(root, "s"), root, &probe));
    EXPECT_EQ(Text(&probe), "<svg id=\"sw-symbol-viewport-probe\" x=\"0\" y=\"0\" width=\"48\" height=\"48\" "
                            "viewBox=\"0 0 24 24\" overflow=\"hidden\"/>");
    ViewportMapping mapping;
    ASSERT_TRUE(ResolveViewportMapping(&probe, mapping));
    // 48 units of width over a viewBox of 24 give a scale of 2. Both rectangles start at 0, so
    // there is no shift.
    EXPECT_EQ(mapping.scaleX, 2);
    EXPECT_EQ(mapping.translateX, 0);

    // Inside the symbol 50% means half of its viewBox width, so 12, and 3px becomes 3. The second
    // inner svg has a parent without any size, so its percentage stays as it is.
    auto nested = Parse("<svg><symbol viewBox=\"0 0 24 24\"><svg width=\"50%\" x=\"0.1\" height=\"3px\"/></symbol>"
                        "<svg width=\"50%\"/></svg>");
    ResolvePrivateViewportRectangles(nested->GetRoot());
    // Numbers are written with 17 significant digits, enough to read back the same double, so 0.1
    // appears as 0.10000000000000001.
    EXPECT_EQ(Text(nested->GetRoot()), "<svg><symbol viewBox=\"0 0 24 24\"><svg x=\"0.10000000000000001\" width=\"12\" "
                                       "height=\"3\"/></symbol><svg width=\"50%\"/></svg>");

    // Size and viewBox agree and the origin is 0, so there is nothing to flatten. The attributes
    // keep even their unusual order, which shows that the element was not rewritten.
    auto identity = Parse("<svg x=\"0\" y=\"0\" width=\"10\" viewBox=\"0 0 10 10\" height=\"10\"><path/></svg>");
    const std::string before = Text(identity->GetRoot());
    FlattenViewportMapping(identity->GetRoot());
    EXPECT_EQ(Text(identity->GetRoot()), before);

    // Parsed twice because flattening changes the tree in place, and the original is needed for
    // the comparison.
    auto first = Parse("<svg x=\"1\" width=\"20\" height=\"20\" viewBox=\"0 0 10 10\"><path/></svg>");
    auto flat = Parse("<svg x=\"1\" width=\"20\" height=\"20\" viewBox=\"0 0 10 10\"><path/></svg>");
    FlattenViewportMapping(flat->GetRoot());
    // The mapping moves into a group with scale 20 / 10 = 2 and shift 1, and the viewBox becomes
    // the outer rectangle. Content at 0,0 lands at 1,0 and content at 10,10 lands at 21,20, the
    // two corners of the new viewBox "1 0 20 20".
    EXPECT_EQ(Text(flat->GetRoot()), "<svg x=\"1\" width=\"20\" height=\"20\" viewBox=\"1 0 20 20\">"
                                     "<g transform=\"matrix(2 0 0 2 1 0)\"><path/></g></svg>");
    // The order of arguments matters. The second may be the flattened form of the first, but the
    // reverse is refused; two unflattened elements are compared as they are.
    EXPECT_TRUE(HaveSameViewport(first->GetRoot(), flat->GetRoot()));
    EXPECT_FALSE(HaveSameViewport(flat->GetRoot(), first->GetRoot()));
    EXPECT_TRUE(HaveSameViewport(first->GetRoot(), first->GetRoot()));
}

// A use of a shape becomes a group with the attributes of the use, plus an inner group for x and y
// when they are given. A use of a symbol becomes an svg viewport around a group. Copied ids get
// the suffix made from the "7" passed in.
TEST(SpriteExpansion, UsesBecomePrivateCopies)
{
    // Rows worth knowing: without a size the symbol takes the root's 48 by 48; a transform goes to
    // a group outside the viewport; an id on the use is kept for the viewport element in place of
    // a generated one; a second copy of the same ids ends in -2.
    const struct {
        std::string content;
        std::string expanded;
    } cases[] = {
        {"<use href=\"#p\" x=\"2\" y=\"3\" class=\"k\" fill=\"red\"/>",
         "<g class=\"k\" fill=\"red\"><g transform=\"translate(2 3)\"><path id=\"p-instance-7\" d=\"M0 0\"/></g></g>"},
        {"<use xlink:href=\"#p\"/>", "<g><path id=\"p-instance-7\" d=\"M0 0\"/></g>"},
        {"<use href=\"#s\" width=\"48\" height=\"48\"/>",
         "<svg x=\"0\" y=\"0\" width=\"48\" height=\"48\" viewBox=\"0 0 24 24\" overflow=\"hidden\" id=\"s-viewport-7\">"
         "<g id=\"s-instance-7\"><path id=\"q-instance-7\" d=\"M1 1\"/></g></svg>"},
        {"<use href=\"#s\" transform=\"rotate(45)\" id=\"mine\"/>",
         "<g transform=\"rotate(45)\"><svg x=\"0\" y=\"0\" width=\"48\" height=\"48\" viewBox=\"0 0 24 24\" "
         "overflow=\"hidden\" id=\"mine\"><g id=\"s-instance-7\"><path id=\"q-instance-7\" d=\"M1 1\"/></g></svg></g>"},
        {"<use href=\"#s\"/><use href=\"#s\"/>",
         "<svg x=\"0\" y=\"0\" width=\"48\" height=\"48\" viewBox=\"0 0 24 24\" overflow=\"hidden\" id=\"s-viewport-7\">"
         "<g id=\"s-instance-7\"><path id=\"q-instance-7\" d=\"M1 1\"/></g></svg>"
         "<svg x=\"0\" y=\"0\" width=\"48\" height=\"48\" viewBox=\"0 0 24 24\" overflow=\"hidden\" id=\"s-viewport-7-2\">"
         "<g id=\"s-instance-7-2\"><path id=\"q-instance-7-2\" d=\"M1 1\"/></g></svg>"},
    };
    // The title inside the symbol appears in none of the expected results: it describes the
    // definition and is not carried into the instances.
    const std::string defs = "<path id=\"p\" d=\"M0 0\"/><symbol id=\"s\" viewBox=\"0 0 24 24\"><title>T</title>"
                             "<path id=\"q\" d=\"M1 1\"/></symbol>";
    for (const auto& c : cases) {
        auto document = Parse(std::string(kSvgOpen) + " viewBox=\"0 0 48 48\"><defs>" + defs + "</defs><g id=\"host\">" +
                              c.content + "</g></svg>");
        wxXmlNode* root = document->GetRoot();
        const ElementsById ids = IndexIds(root);
        std::set<std::string> reserved = IdSet(ids);
        // Looked up before the expansion and read after it. This works because the use elements
        // below the host are replaced, not the host itself.
        wxXmlNode* host = FindById(root, "host");
        // The host is expanded in place, inside the root's viewport.
        wxString error;
        ASSERT_TRUE(ExpandUses(root, ids, reserved, "7", &error)) << c.content << " " << error;
        // One use or two may have stood in the host, so the results of its children are joined in
        // document order.
        std::string inner;
        for (wxXmlNode* child = host->GetChildren(); child; child = child->GetNext())
            inner += Text(child);
        EXPECT_EQ(inner, c.expanded) << c.content;
    }
}

// Each refusal has its own reason: a reference that is missing or leads back to itself, one that
// is not a local fragment, a symbol without a numeric size, or a position in a viewport that is
// not known. The last row closes a cycle through two symbols, so comparing a use with its direct
// target would not be enough.
TEST(SpriteExpansion, RefusalsAndTheNestingLimit)
{
    const struct {
        std::string content;
        const char* error;
    } cases[] = {
        {"<use id=\"self\" href=\"#self\"/>", "A reusable shape is missing or has a cyclic dependency."},
        {"<use href=\"#nowhere\"/>", "A reusable shape is missing or has a cyclic dependency."},
        {"<use href=\"other.svg#p\"/>", "Only literal local reusable shape references are editable."},
        {"<use/>", "Only literal local reusable shape references are editable."},
        {"<use href=\"#wide\"/>", "Symbol instances require a direct, finite numeric viewport without a transform."},
        {"<svg width=\"4\" height=\"4\"><use href=\"#p\"/></svg>",
         "Reusable shape positions must use finite coordinates in a known viewport."},
        {"<symbol id=\"a1\" viewBox=\"0 0 1 1\"><use href=\"#a2\"/></symbol><symbol id=\"a2\" viewBox=\"0 0 1 1\">"
         "<use href=\"#a1\"/></symbol><use href=\"#a1\"/>",
         "A reusable shape is missing or has a cyclic dependency."},
    };
    for (const auto& c : cases) {
        // The host has its own viewBox, which makes its viewport known. The row with an inner svg
        // gives that element a size but no viewBox, and that is the viewport its use is measured
        // in.
        auto document = Parse(std::string(kSvgOpen) +
                              " viewBox=\"0 0 8 8\"><defs><path id=\"p\"/><symbol id=\"wide\" width=\"auto\" "
                              "viewBox=\"0 0 1 1\"/></defs><svg id=\"host\" viewBox=\"0 0 8 8\">" +
                              c.content + "</svg></svg>");
        const ElementsById ids = IndexIds(document->GetRoot());
        std::set<std::string> reserved = IdSet(ids);
        wxString error;
        EXPECT_FALSE(ExpandUses(FindById(document->GetRoot(), "host"), ids, reserved, "1", &error)) << c.content;
        EXPECT_EQ(sw::ToUtf8(error), c.error) << c.content;
    }
    for (int depth : {32, 33}) {
        // For depth 32 there are 31 groups, g1 to g31, each with one use, and the host adds the
        // last one: 32 uses from the host down to the path. That passes, and one group more is
        // refused.
        std::string defs = "<path id=\"g0\" d=\"M0 0\"/>";
        // `depth` uses in a chain: the host's and one in each group.
        for (int i = 1; i < depth; ++i)
            defs += "<g id=\"g" + std::to_string(i) + "\"><use href=\"#g" + std::to_string(i - 1) + "\"/></g>";
        auto document = Parse(std::string(kSvgOpen) + "><defs>" + defs + "</defs><svg id=\"host\" viewBox=\"0 0 8 8\">" +
                              "<use href=\"#g" + std::to_string(depth - 1) + "\"/></svg></svg>");
        const ElementsById ids = IndexIds(document->GetRoot());
        std::set<std::string> reserved = IdSet(ids);
        wxString error;
        EXPECT_EQ(ExpandUses(FindById(document->GetRoot(), "host"), ids, reserved, "1", &error), depth == 32)
            << depth;
        if (depth == 33) {
            EXPECT_EQ(sw::ToUtf8(error), "The reusable shape dependency exceeds the safe nesting limit.");
        }
    }
}

TEST(SpriteExpansion, IdsCountOnPastTakenNumbers)
{
    // A thousand copies of one shape: each id counts on from the number
    // after the last one given, past an id the document already holds.
    std::string uses;
    for (int i = 0; i < 1000; ++i)
        uses += "<use href=\"#p\"/>";
    auto document = Parse(std::string(kSvgOpen) + " viewBox=\"0 0 8 8\"><defs><path id=\"p\" d=\"M0 0\"/>"
                          "<path id=\"p-instance-1-500\"/></defs><svg id=\"host\" viewBox=\"0 0 8 8\">" + uses + "</svg></svg>");
    const ElementsById ids = IndexIds(document->GetRoot());
    std::set<std::string> reserved = IdSet(ids);
    wxString error;
    ASSERT_TRUE(ExpandUses(FindById(document->GetRoot(), "host"), ids, reserved, "1", &error)) << error;
    std::vector<std::string> given;
    // Walks the host alone, so the shape in defs and the path that already holds number 500 are
    // not counted among the ids given.
    ForEachElement(FindById(document->GetRoot(), "host"), [&](wxXmlNode* element) {
        if (element->GetName() == "path")
            given.push_back(sw::ToUtf8(element->GetAttribute("id")));
    });
    ASSERT_EQ(given.size(), 1000u);
    // Both lists are sorted as strings, so -10 comes before -2. That does not matter, since the
    // same order applies to both sides, and an id given twice would still show up as a difference.
    std::sort(given.begin(), given.end());
    // The first copy has no number and counting starts at 2. The numbers 2 to 1001 without 500 are
    // 999, and together with the first id that makes the 1000 expected.
    std::vector<std::string> expected{"p-instance-1"};
    for (int n = 2; n <= 1001; ++n)
        if (n != 500)
            expected.push_back("p-instance-1-" + std::to_string(n));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(given, expected);
}

TEST(SpriteExpansion, TheWholeSizeIsCheckedBeforeAnyCopy)
{
    // Levels of ten uses of the level below: four levels make 10,000
    // copies of the shape and pass; five would make 100,000 and are refused
    // before anything is copied.
    for (int levels : {4, 5}) {
        std::string defs = "<path id=\"a0\" d=\"M1 1h2v2z\"/>";
        for (int level = 1; level <= levels; ++level) {
            defs += "<g id=\"a" + std::to_string(level) + "\">";
            for (int i = 0; i < 10; ++i)
                defs += "<use href=\"#a" + std::to_string(level - 1) + "\" x=\"" + std::to_string(i % 3) + "\"/>";
            defs += "</g>";
        }
        auto document = Parse(std::string(kSvgOpen) + " viewBox=\"0 0 24 24\"><defs>" + defs +
                              "</defs><svg id=\"host\" viewBox=\"0 0 24 24\"><use href=\"#a" + std::to_string(levels) +
                              "\"/></svg></svg>");
        const ElementsById ids = IndexIds(document->GetRoot());
        std::set<std::string> reserved = IdSet(ids);
        wxXmlNode* host = FindById(document->GetRoot(), "host");
        wxString error;
        // The result is stored first because the same call also changes the tree, and the checks
        // below read the host in its state after the call.
        const bool expanded = ExpandUses(host, ids, reserved, "1", &error);
        EXPECT_EQ(expanded, levels == 4) << levels;
        // Counts paths under the host alone, so the definition a0 does not count. For four levels
        // that is 10 * 10 * 10 * 10 = 10,000.
        std::size_t paths = 0;
        ForEachElement(host, [&](wxXmlNode* element) { paths += element->GetName() == "path"; });
        if (levels == 4) {
            EXPECT_EQ(paths, 10000u);
        } else {
            EXPECT_EQ(sw::ToUtf8(error), "Reusable shape expansion exceeds the safe element or source limit.");
            // After a refusal the host must hold its single use as before. No path below it and a
            // first child still named use show that the limit was applied before the tree was
            // touched.
            EXPECT_EQ(paths, 0u);
            ASSERT_NE(host->GetChildren(), nullptr);
            EXPECT_EQ(host->GetChildren()->GetName(), "use");
        }
    }
}

// Follows one id through the places where a copy can refer to it: the gradient itself, the fill
// attribute and a stroke set by a class rule. All of them have to end up at lg-instance-2, or the
// copy would paint with the original gradient.
TEST(SpriteExpansion, CopiesKeepGradientsAndClassesPrivate)
{
    auto document = Parse(std::string(kSvgOpen) +
                          " viewBox=\"0 0 24 24\"><defs><g id=\"shape\"><linearGradient id=\"lg\" "
                          "gradientUnits=\"userSpaceOnUse\" x2=\"50%\"/><path class=\"k\" fill=\"url(#lg)\"/></g></defs>"
                          "<svg id=\"host\" viewBox=\"0 0 24 24\"><use href=\"#shape\"/></svg></svg>");
    const ElementsById ids = IndexIds(document->GetRoot());
    std::set<std::string> reserved = IdSet(ids);
    SpriteStyleSheet sheet;
    sheet.rules.push_back(MakeRule("k", {{"stroke", "url(#lg)", false}}));
    // The class name k occurs in the document, so it is reserved and cannot be handed out as a
    // generated name.
    ProjectionStyles styles = BuildClassStyleIndex({sheet}, {"k"});
    wxString error;
    ASSERT_TRUE(ExpandUses(FindById(document->GetRoot(), "host"), ids, reserved, "2", &error, &styles)) << error;
    // The gradient is renamed and frozen, with x2 at 50% of 24 = 12. The class attribute is
    // written anew and so comes after fill, which matters for this exact comparison.
    EXPECT_EQ(Text(FindById(document->GetRoot(), "host")),
              "<svg id=\"host\" viewBox=\"0 0 24 24\"><g><g id=\"shape-instance-2\"><linearGradient id=\"lg-instance-2\" "
              "gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"12\" y2=\"0\"/>"
              "<path fill=\"url(#lg-instance-2)\" class=\"sw-sprite-style-1\"/></g></g></svg>");
    // The rule copied for the class was changed along with the elements. The styles object passed
    // in by pointer is thus also an output of the expansion, and its local rules belong with the
    // copied tree.
    EXPECT_EQ(styles.localRules.at("sw-sprite-style-1").rule.declarations[0].value, "url(#lg-instance-2)");
}

TEST(SpriteExpansion, TheCheckAgreesWithTheExpansion)
{
    // The check of a copy that is thrown away gives the expansion's verdict,
    // message and local rules, with class rules present or not.
    const char* contents[] = {
        "<use href=\"#shape\" x=\"1\"/><use href=\"#s\" width=\"4\" height=\"4\"/>",
        "<use href=\"#nowhere\"/>",
        "<use href=\"#shape\"/><use href=\"#wide\"/>",
        "<svg width=\"4\" height=\"4\"><use href=\"#shape\"/></svg>",
        "<use href=\"#loop\"/>",
    };
    const std::string defs =
        "<g id=\"shape\"><linearGradient id=\"lg\" gradientUnits=\"userSpaceOnUse\" x2=\"50%\"/>"
        "<path id=\"p\" class=\"k\" fill=\"url(#lg)\"/></g><symbol id=\"s\" viewBox=\"0 0 8 8\"><use href=\"#shape\"/>"
        "</symbol><symbol id=\"wide\" width=\"auto\" viewBox=\"0 0 1 1\"/><g id=\"loop\"><use href=\"#loop\"/></g>";
    for (const char* content : contents) {
        for (const bool rules : {false, true}) {
            SCOPED_TRACE(std::string(content) + (rules ? " with rules" : ""));
            // Parses its own document for each call, since the expansion rewrites the tree and a
            // second run on it would find other content.
            auto run = [&](bool check, ProjectionStyles& styles, wxString& error) {
                auto document = Parse(std::string(kSvgOpen) + " viewBox=\"0 0 24 24\"><defs>" + defs +
                                      "</defs><svg id=\"host\" viewBox=\"0 0 24 24\">" + content + "</svg></svg>");
                const ElementsById ids = IndexIds(document->GetRoot());
                const std::set<std::string> taken = IdSet(ids);
                // This form of ExpandUses leaves the taken ids constant and receives a separate
                // set for generated ones, so the taken ids can be shared without being copied
                // first.
                std::set<std::string> generated;
                wxXmlNode* host = FindById(document->GetRoot(), "host");
                return check ? CheckUsesExpand(host, ids, taken, "3", &error, &styles)
                             : ExpandUses(host, ids, taken, generated, "3", &error, &styles);
            };
            // Without rules there is still one sheet, just an empty one, so both passes take a
            // styles object and differ in its content alone.
            std::vector<SpriteStyleSheet> sheets(1);
            if (rules)
                sheets[0].rules.push_back(MakeRule("k", {{"stroke", "url(#lg)", false}}));
            // Two separate indexes, because both calls add local rules. With a shared one the
            // names given by the first call would already be in use during the second.
            ProjectionStyles expandedStyles = BuildClassStyleIndex(sheets, {"k"});
            ProjectionStyles checkedStyles = BuildClassStyleIndex(sheets, {"k"});
            wxString expandedError, checkedError;
            // The two runs happen inside this comparison and fill the styles and errors that the
            // next lines compare, so those lines have to stay below it.
            EXPECT_EQ(run(true, checkedStyles, checkedError), run(false, expandedStyles, expandedError));
            EXPECT_EQ(checkedError, expandedError);
            // Fatal, since the loop looks up names with at(), which throws when one is absent. The
            // rule has a single declaration, so comparing the first value covers it.
            ASSERT_EQ(checkedStyles.localRules.size(), expandedStyles.localRules.size());
            for (const auto& [name, local] : expandedStyles.localRules)
                EXPECT_EQ(checkedStyles.localRules.at(name).rule.declarations[0].value,
                          local.rule.declarations[0].value);
        }
    }
}

TEST(SpriteMetadata, RawAttributesAndStagedText)
{
    // An existing attribute keeps its quote character, and a new one is added in double quotes
    // before the end of the tag, whether that is > or />. Values are escaped, a > inside quotes
    // does not end the tag, and xdata-w does not count as data-w.
    const struct {
        const char* tag;
        const char* name;
        const char* value;
        const char* result;
    } tags[] = {
        {"<svg a='1' data-w='2'>", "data-w", "24", "<svg a='1' data-w='24'>"},
        {"<svg a=\"1\">", "data-w", "24", "<svg a=\"1\" data-w=\"24\">"},
        {"<svg a=\"1\"/>", "data-w", "a&b", "<svg a=\"1\" data-w=\"a&amp;b\"/>"},
        {"<svg a=\"x>y\">", "data-w", "1", "<svg a=\"x>y\" data-w=\"1\">"},
        {"<svg xdata-w=\"1\">", "data-w", "2", "<svg xdata-w=\"1\" data-w=\"2\">"},
    };
    for (const auto& t : tags) {
        std::string tag = t.tag;
        SetRawAttribute(tag, t.name, t.value);
        EXPECT_EQ(tag, t.result) << t.tag;
    }

    const std::string root = "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">";
    // An element that exists has its content replaced, and one that is missing is added unless the
    // new text is empty. Emptying an existing desc leaves "<desc></desc>" in place. Line breaks
    // are written as &#10; and so survive as one line of source. Comments inside the element or a
    // second element of the same name lead to a refusal.
    const struct {
        std::string body;
        const char* local;
        const char* text;
        const char* result;  // the sprite after staging and applying, or the error
        bool succeeds;
    } cases[] = {
        {"<title>Old</title>", "title", "A & B", "<title>A &amp; B</title>", true},
        {"<title/>", "title", "a\nb", "<title>a&#10;b</title>", true},
        {"", "title", "New", "<title>New</title>", true},
        {"", "desc", "", "", true},
        {"<desc>x</desc>", "desc", "", "<desc></desc>", true},
        {"<title>a<!--c--></title>", "title", "x", "Structured SVG metadata cannot be changed safely.", false},
        {"<title>a</title><title>b</title>", "title", "x", "Repeated SVG metadata cannot be changed safely.", false},
    };
    for (const auto& c : cases) {
        const std::string text = root + c.body + "</svg>";
        Source source;
        ASSERT_EQ(source.Load(sw::FromUtf8(text)), Source::LoadResult::Loaded) << text;
        // A reference into the model held by source, so source must outlive it. The offsets in the
        // spans refer to the loaded text, which is why the same string is used for the edits
        // below.
        const auto& spans = source.Model()->spans;
        EditSet edits;
        // Receives markup for an element that does not exist yet. It is not an edit by itself: it
        // reaches the result only when StageStartTag is given it afterwards.
        std::string children;
        wxString error;
        ASSERT_EQ(StageMetadataText(spans, 0, c.local, sw::FromUtf8(c.text), edits, children, &error), c.succeeds) << c.body;
        if (!c.succeeds) {
            EXPECT_EQ(sw::ToUtf8(error), c.result);
            continue;
        }
        // The root starts at offset 0, so the text up to openEnd is its start tag, passed here
        // unchanged. New children go directly behind it, and with edits to existing elements they
        // share one edit set.
        StageStartTag(spans[0], text.substr(0, spans[0].openEnd), children, text, edits);
        EXPECT_EQ(ApplyEditSet(text, edits), root + c.result + "</svg>") << c.body;
    }

    // A prefixed root gets a prefixed title; a self-closing root opens up.
    const std::pair<std::string, std::string> placed[] = {
        {"<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"><s:symbol id=\"a\"/></s:svg>",
         "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"><s:title>T</s:title><s:symbol id=\"a\"/></s:svg>"},
        {root.substr(0, root.size() - 1) + "/>", root + "<title>T</title></svg>"},
    };
    for (const auto& [text, result] : placed) {
        Source source;
        ASSERT_EQ(source.Load(sw::FromUtf8(text)), Source::LoadResult::Loaded) << text;
        const XmlSpan& span = source.Model()->spans[0];
        EditSet edits;
        std::string children;
        ASSERT_TRUE(StageMetadataText(source.Model()->spans, 0, "title", "T", edits, children, nullptr));
        StageStartTag(span, text.substr(0, span.openEnd), children, text, edits);
        EXPECT_EQ(ApplyEditSet(text, edits), result);
        // The same tag and no children must stage nothing. Otherwise a call that changes nothing
        // would still count as an edit of the document.
        EditSet unchanged;
        StageStartTag(span, text.substr(0, span.openEnd), "", text, unchanged);
        EXPECT_TRUE(unchanged.empty());
    }
}

TEST(SpriteMetadata, EditSetsApplyAsReplacementsFromTheBack)
{
    // Each set is checked against replacements made one at a time from the
    // back of the text, as the offsets are read: edits that grow, shrink,
    // insert at the same place one ends, sit at either end of the text, or
    // overlap one another.
    const std::string text = "0123456789abcdefghij";
    // Each entry is offset, length and replacement. Length 0 inserts, an empty replacement
    // deletes, and offset 20 is the end of the 20-character text.
    const std::vector<std::vector<std::tuple<std::uint64_t, std::uint64_t, std::string>>> cases = {
        {},
        {{0, 0, "<"}},
        {{20, 0, ">"}},
        {{0, 20, "whole"}},
        {{2, 3, "LONGER TEXT"}, {10, 5, ""}, {18, 2, "xy"}},
        {{4, 2, "A"}, {6, 0, "B"}, {6, 3, "CCCC"}},
        {{1, 1, "-"}, {2, 1, "="}, {3, 1, "+"}},
        {{0, 5, "head"}, {15, 5, "tail and more"}},
        // Overlapping edits and one past the end take the other road.
        {{2, 6, "X"}, {5, 4, "YY"}},
        {{3, 40, "Z"}},
    };
    for (const auto& edits : cases) {
        EditSet set;
        for (const auto& [offset, length, replacement] : edits)
            set[offset] = {length, replacement};
        // The reference result. The edit set is walked from the highest offset to the lowest, so a
        // replacement never moves the text that the remaining offsets refer to.
        std::string expected = text;
        // For the overlapping pair the edit at 5 gives "01234YY9abcdefghij", and the one at 2 then
        // removes six characters of that, "234YY9", leaving "01Xabcdefghij". A length that runs
        // past the end is cut off by std::string::replace, so offset 3 with length 40 gives
        // "012Z".
        for (const auto& [offset, edit] : set)
            expected.replace(offset, edit.first, edit.second);
        EXPECT_EQ(ApplyEditSet(text, set), expected) << set.size() << " edits, first at "
                                                      << (set.empty() ? 0 : set.rbegin()->first);
    }
}

// The metadata of the view takes the place of what the target had: the old title, role and
// aria-label are gone, title and desc come before the artwork, and the g in the view is not
// copied.
TEST(SpriteMetadata, ViewMetadataCopiesOnlyPlainText)
{
    const struct {
        const char* view;
        const char* result;  // the target after copying, or the error
    } cases[] = {
        {"<view><title>T</title><desc>D</desc><g/></view>", "<svg><title>T</title><desc>D</desc><path/></svg>"},
        {"<view><title class=\"c\">T</title></view>", "Active or opaque view metadata attributes remain protected."},
        {"<view><desc>a</desc><desc>b</desc></view>", "Repeated or foreign view metadata remains protected."},
        {"<view><title><![CDATA[T]]></title></view>", "Structured view metadata remains protected."},
    };
    for (const auto& c : cases) {
        auto view = Parse(std::string("<svg xmlns=\"http://www.w3.org/2000/svg\">") + c.view + "</svg>");
        auto target = Parse("<svg role=\"img\" aria-label=\"x\"><title>Old</title><path/></svg>");
        wxString error;
        // The view is the first child of its root because the markup has no whitespace between
        // them, and whitespace would be kept as a node of its own.
        const bool copied = CopyViewMetadata(target->GetRoot(), view->GetRoot()->GetChildren(), &error);
        EXPECT_EQ(copied ? Text(target->GetRoot()) : sw::ToUtf8(error), c.result) << c.view;
    }
}

// Small predicates that decide whether a sprite's layout can be understood from its numbers: cells
// that are plain rectangles, rectangles that do not overlap, strokes that paint, and lengths that
// need no context.
TEST(SpriteContext, CellsOverlapsStrokesAndLengths)
{
    // A cell needs a viewBox and plain numbers, so even 24px is refused. Overflow may be absent or
    // hidden, with spaces around it. A transform attribute rules the cell out even when it is
    // empty.
    const struct {
        const char* element;
        bool cell;
    } cells[] = {
        {"<svg x=\"0\" y=\"0\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"/>", true},
        {"<svg width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" overflow=\" hidden \"/>", true},
        {"<svg width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" overflow=\"visible\"/>", false},
        {"<svg width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" transform=\"\"/>", false},
        {"<svg width=\"24px\" height=\"24\" viewBox=\"0 0 24 24\"/>", false},
        {"<svg width=\"24\" height=\"24\"/>", false},
    };
    for (const auto& c : cells) {
        auto document = Parse(c.element);
        std::vector<double> rectangle;
        EXPECT_EQ(ReadViewportCell(document->GetRoot(), rectangle), c.cell) << c.element;
    }
    // Sharing an edge is not an overlap: the first ends at x = 10 where the second begins.
    // Starting at 9,9 instead leaves a common square of one unit.
    EXPECT_TRUE(RectanglesDisjoint({0, 0, 10, 10}, {10, 0, 10, 10}));
    EXPECT_FALSE(RectanglesDisjoint({0, 0, 10, 10}, {9, 9, 10, 10}));
    EXPECT_TRUE(RectanglesPairwiseDisjoint({{0, 0, 10, 10}, {10, 0, 10, 10}, {0, 10, 10, 10}, {20, 5, 1, 1}}));
    // The overlapping rectangles are the first and the last, with one between them in the list, so
    // comparing neighbours in the given order would miss them. The next case has a tall rectangle
    // with a short one across its middle. The last is refused for its zero width, although there
    // is no second rectangle.
    EXPECT_FALSE(RectanglesPairwiseDisjoint({{0, 0, 10, 10}, {20, 0, 5, 5}, {9, 9, 10, 10}}));
    EXPECT_FALSE(RectanglesPairwiseDisjoint({{0, 0, 10, 30}, {5, 12, 10, 2}}));
    EXPECT_FALSE(RectanglesPairwiseDisjoint({{0, 0, 0, 10}}));

    // The values carry stray spaces on purpose, because they are trimmed before the comparison.
    // The map below stores the addresses of these two rules, so they must outlive it.
    const swsvgstyles::Rule stroked = MakeRule("s", {{"stroke", " red", false}});
    const swsvgstyles::Rule plain = MakeRule("n", {{"stroke", "none ", false}});
    const ClassRuleMap rules = {{"s", &stroked}, {"n", &plain}};
    const struct {
        const char* element;
        bool visible;
    } strokes[] = {{"<path stroke=\" none \"/>", false}, {"<path stroke=\"None\"/>", true},
                   {"<path class=\"n\"/>", false},       {"<path class=\"x s\"/>", true}};
    for (const auto& s : strokes) {
        auto document = Parse(s.element);
        // HasVisibleStroke reports through this variable, so it starts as false for each element.
        // Just the lowercase word none means no stroke; None counts as visible. A class without a
        // rule, such as x, is ignored.
        bool visible = false;
        HasVisibleStroke(document->GetRoot(), visible, rules);
        EXPECT_EQ(visible, s.visible) << s.element;
    }

    // A px unit is accepted in stroke-width but not in a dash list, where plain numbers or none
    // are expected. A percentage is allowed but noted, calc() is refused, and properties other
    // than stroke lengths are not looked at.
    const struct {
        const char* property;
        const char* value;
        bool percent;
        bool refused;
    } lengths[] = {{"stroke-width", "2px", false, false},     {"stroke-width", "50%", true, false},
                   {"stroke-width", "calc(2px)", false, true}, {"stroke-dasharray", "4 2", false, false},
                   {"stroke-dasharray", "4px 2px", false, true}, {"stroke-dasharray", "none", false, false},
                   {"fill", "calc(1)", false, false}};
    for (const auto& l : lengths) {
        LengthCheck check;
        CheckStrokeLengths(l.property, l.value, check);
        EXPECT_EQ(check.usesPercentages, l.percent) << l.property << " " << l.value;
        EXPECT_EQ(!check.message.empty(), l.refused) << l.property << " " << l.value;
    }
    auto shape = Parse("<rect x=\"1em\" width=\"10%\"/>");
    // One object serves both calls. With false the rectangle's 1em and 10% go unmentioned; with
    // true the percentage is noted and the message set.
    LengthCheck geometry;
    CheckContextualGeometry(shape->GetRoot(), false, geometry);
    EXPECT_TRUE(geometry.message.empty());
    CheckContextualGeometry(shape->GetRoot(), true, geometry);
    EXPECT_TRUE(geometry.usesPercentages);
    EXPECT_EQ(sw::ToUtf8(geometry.message), "Contextual geometry under mapped symbol instances requires protected mode.");
}

// Uses of uses counted before anything is copied: never more than the
// document model counts in the expanded text, and exactly that where no
// use is offset and nothing is dropped or unknown to the model; four
// levels of ten, the tree that takes seconds to expand, pass the model's
// limit at once.
TEST(SpriteExpansion, CountsTheModelsElementsBeforeExpanding)
{
    // Level 0 is a path; level k a group (or symbol) of `fan` uses of k-1.
    const auto tree = [](int depth, int fan, bool symbols, const std::string& extra, std::mt19937* offsets) {
        // Builds a root with one use of the top level. The number of path copies is fan to the
        // power of depth, so depth 3 and fan 4 give 64.
        std::string defs = "<path id=\"a0\" d=\"M1 1h2v2z\"/>";
        for (int level = 1; level <= depth; ++level) {
            // When symbols are wanted they alternate with groups: even levels are symbols, odd
            // ones groups. The first use in a symbol also has a transform, which brings in the
            // additional group that the expansion puts around it.
            const bool symbol = symbols && level % 2 == 0;
            std::string uses;
            for (int i = 0; i < fan; ++i) {
                // Without a generator each use says x="0", which counts as no offset, so such
                // trees can still be expected to match exactly.
                const int x = offsets ? static_cast<int>((*offsets)() % 3) : 0;
                uses += "<use href=\"#a" + std::to_string(level - 1) + "\" x=\"" + std::to_string(x) + "\"" +
                        (symbol && i == 0 ? " transform=\"scale(2)\"" : "") + "/>";
            }
            defs += symbol ? "<symbol id=\"a" + std::to_string(level) + "\" viewBox=\"0 0 24 24\"><title>t</title>" +
                                 uses + "</symbol>"
                           : "<g id=\"a" + std::to_string(level) + "\">" + extra + uses + "</g>";
        }
        return std::string(kSvgOpen) + " viewBox=\"0 0 24 24\"><defs>" + defs + "</defs><use href=\"#a" +
               std::to_string(depth) + "\"/></svg>";
    };
    // A fixed seed gives the same offsets in each run, so a failing tree can be built again.
    std::mt19937 random(166);
    struct Case {
        std::string text;
        bool exact;
    };
    std::vector<Case> cases;
    for (int depth = 1; depth <= 3; ++depth)
        for (int fan = 1; fan <= 4; ++fan) {
            cases.push_back({tree(depth, fan, false, "", nullptr), true});
            cases.push_back({tree(depth, fan, true, "", nullptr), true});
            // Offsets of 1 or 2 add translate groups that the early count does not include, so for
            // these trees just the lower bound is checked. Symbols are used from depth 2 on, the
            // first depth that has an even level.
            cases.push_back({tree(depth, fan, depth > 1, "", &random), false});
            // What the model skips or a projection drops counts nothing.
            cases.push_back({tree(depth, fan, false, "<style>.k{}</style><unknown><path/></unknown>", nullptr), false});
        }
    for (const Case& c : cases) {
        auto document = Parse(c.text);
        wxXmlNode* root = document->GetRoot();
        const ElementsById ids = IndexIds(root);
        // Must come before ExpandUses, which replaces the use elements this count follows. The cap
        // is far above the size of these trees, so the number is the full count.
        const std::size_t floor = ExpandedModelElementsAtLeast(root, ids, 1000000);
        std::set<std::string> reserved = IdSet(ids);
        wxString error;
        ASSERT_TRUE(ExpandUses(root, ids, reserved, "1", &error)) << error;
        // The reference value: the document model's own count over the serialized result of the
        // expansion.
        const std::size_t counted = wxlunasvg::countSvgElements(SerializeWithoutDeclaration(new wxXmlNode(*root)));
        EXPECT_LE(floor, counted) << c.text;
        if (c.exact) {
            EXPECT_EQ(floor, counted) << c.text;
        }
        // A cap below the count stops the count just past it.
        EXPECT_EQ(ExpandedModelElementsAtLeast(document->GetRoot(), IndexIds(document->GetRoot()), 5),
                  std::min<std::size_t>(6, ExpandedModelElementsAtLeast(document->GetRoot(),
                                                                        IndexIds(document->GetRoot()), 1000000)));
    }
    auto deep = Parse(tree(4, 10, false, "", nullptr));
    // Since the count stops just past its cap, a result above the limit says that the tree is too
    // large, not how large it is. That is enough to refuse it without visiting the 10,000 copies.
    const auto limit = static_cast<std::size_t>(wxlunasvg::kMaxSvgElements);
    EXPECT_GT(ExpandedModelElementsAtLeast(deep->GetRoot(), IndexIds(deep->GetRoot()), limit), limit);
}
