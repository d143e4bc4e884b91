/*
 * Exercises the queries that feed a style panel and the checks made before structural edits, each
 * against a small icon parsed from text. StyledIcon loads the markup, reads its sheet and binds
 * the rules to the document's elements, so the tests start from a mapped DocumentStyles reached
 * through icon.styles. The elements handed to the functions under test are raw pointers into that
 * same document, found by kind and position. Bindings are keyed by those pointers, which is why a
 * cloned element needs its binding transferred.
 */
#include <gtest/gtest.h>

#include "styles/embedded/ImportMapping.h"
#include "styles/embedded/PanelQueries.h"
#include "styles/embedded/StructureGuard.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvgstyles;
using wxlunasvg::ElementID;

namespace {

struct StyledIcon {
    qvSvgDocument document;
    std::shared_ptr<DocumentStyles> styles;

    // The order matters: the load creates the elements that MapImportedStyles then ties to the
    // rules read into source. Failures are reported with EXPECT_ because the ASSERT_ macros return
    // from the function and cannot be used in a constructor.
    explicit StyledIcon(const std::string& body)
    {
        const std::string text = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8'>" + body + "</svg>";
        EXPECT_TRUE(document.LoadFromUtf8(text, wxString(), false));
        ImportSource source;
        EXPECT_TRUE(ReadDocumentStyles(text, source)) << source.diagnostic.message;
        Diagnostic diagnostic;
        EXPECT_TRUE(MapImportedStyles(document, source, diagnostic)) << diagnostic.message;
        styles = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    }

    // The nth element of a kind in document order.
    wxlunasvg::SVGElement* Nth(ElementID id, int nth = 0) const
    {
        // The && lowers nth on matching elements alone. For Nth(ElementID::G, 1) the first group
        // compares 1 with 0 and leaves 0, so the second group is returned; too few matches end in
        // nullptr.
        for (wxlunasvg::SVGElement* element : CollectElements(*document.GetElementModel()))
            if (element->id() == id && nth-- == 0)
                return element;
        return nullptr;
    }
};

}  // namespace

TEST(PanelQueries, RowsCountAssignedAndDescendants)
{
    // The class a appears in two rules and gets a row for each, so rows follow rules rather than
    // class names. The empty rule .b still gets the third row.
    StyledIcon icon("<style>.a{fill:red}.a{stroke:red}.b{}</style>"
                    "<g class='a'><path class='a' d='M0 0'/><g><g><rect width='1' height='1'/></g></g></g>");
    EmbeddedStyleOverview overview;
    Diagnostic diagnostic;
    ASSERT_TRUE(DescribeEmbeddedStyles(icon.document, overview, diagnostic, {}));
    ASSERT_EQ(overview.rows.size(), 3u);
    // Assigned counts the outer group and the path. The path is counted again among the group's
    // four descendants, while the outer group is not counted as its own descendant.
    for (int row : {0, 1}) {
        EXPECT_EQ(overview.rows[row].assigned, 2u);
        EXPECT_EQ(overview.rows[row].affectedDescendants, 4u) << "path, two groups and the rect";
    }
    EXPECT_EQ(overview.rows[2].assigned, 0u);
    EXPECT_TRUE(overview.sharedRuleIdentity.empty());

    std::vector<wxlunasvg::SVGElement*> elements;
    // Elements come back in document order, the group before the path inside it, and are compared
    // by pointer.
    ASSERT_TRUE(CollectRuleElements(icon.document, overview.rows[0].rule.identity, elements, diagnostic));
    EXPECT_EQ(elements, (std::vector<wxlunasvg::SVGElement*>{icon.Nth(ElementID::G), icon.Nth(ElementID::Path)}));
    EXPECT_FALSE(CollectRuleElements(icon.document, "embedded-rule-9", elements, diagnostic));
    EXPECT_EQ(diagnostic.code, "svg.styles.rule_missing");

    EmbeddedStyleOverview again = overview;
    // The comparison ignores locallyOverridden, so flipping it leaves the rows equal, whereas a
    // changed assigned count makes them differ.
    again.rows[0].locallyOverridden = !again.rows[0].locallyOverridden;
    EXPECT_TRUE(EmbeddedStyleRowsEqual(overview.rows, again.rows));
    again.rows[0].assigned = 9;
    EXPECT_FALSE(EmbeddedStyleRowsEqual(overview.rows, again.rows));
}

TEST(PanelQueries, SelectionSummaryAndSharedRule)
{
    StyledIcon icon("<style>.a{fill:red}.b{stroke:red}</style><path class='a b' style='opacity:0.5' d='M0 0'/>"
                    "<rect class='a' width='1' height='1'/><ellipse class='a' rx='1' ry='1'/><line x2='1'/>");
    EmbeddedStyleOverview overview;
    Diagnostic diagnostic;
    // The inline opacity is set by neither rule, yet it is enough for the summary to say locally
    // overridden. The escaped bytes are a UTF-8 em dash.
    ASSERT_TRUE(DescribeEmbeddedStyles(icon.document, overview, diagnostic, {icon.Nth(ElementID::Path)}));
    EXPECT_EQ(overview.selectionSummary, ".a, .b \xE2\x80\x94 locally overridden");

    wxlunasvg::SVGElement* rect = icon.Nth(ElementID::Rect);
    // A shared rule is reported when the whole selection carries it. Swapping the ellipse for the
    // line, which has no class, empties the identity again.
    ASSERT_TRUE(DescribeEmbeddedStyles(icon.document, overview, diagnostic, {rect, icon.Nth(ElementID::Ellipse)}));
    EXPECT_EQ(overview.sharedRuleIdentity, icon.styles->rules[0].identity);
    EXPECT_EQ(overview.selectionSummary, ".a");
    ASSERT_TRUE(DescribeEmbeddedStyles(icon.document, overview, diagnostic, {rect, icon.Nth(ElementID::Line)}));
    EXPECT_TRUE(overview.sharedRuleIdentity.empty());

    // The result of removeChild is kept in a local while rect is still passed as a selection. An
    // element no longer in the document does not fail the query; it shows up as "missing;" in the
    // signature.
    auto removed = rect->parentElement()->removeChild(rect);
    ASSERT_TRUE(DescribeEmbeddedStyles(icon.document, overview, diagnostic, {rect}));
    EXPECT_NE(overview.selectionSignature.find("missing;"), std::string::npos);
}

TEST(PanelQueries, PreviewWritesTheEditedSheet)
{
    StyledIcon icon("<style>.a{fill:red}</style><path class='a' d='M0 0h4v4z'/>");
    EditRequest rename{EditRequest::Kind::Rename, icon.styles->rules[0].identity, "accent", {}, {}, false};
    std::string text;
    Diagnostic diagnostic;
    ASSERT_TRUE(PreviewStyleEdit(icon.document, rename, text, diagnostic)) << diagnostic.message;
    EXPECT_NE(text.find(".accent { fill: red; }"), std::string::npos) << text;
    EXPECT_NE(text.find("class=\"accent\""), std::string::npos) << text;
    // The preview writes the new name into its text output while the live sheet keeps the old one.
    EXPECT_EQ(icon.styles->rules[0].className, "a");
}

TEST(StructureGuard, RefusesEditsThatLoseBindings)
{
    StyledIcon icon("<style>.a{fill:red}</style><g><path class='a' d='M0 0'/></g><g class='a'><rect width='1' "
                    "height='1'/></g><g fill='red'><rect width='2' height='2'/></g><g><rect width='3' height='3'/></g>");
    // The indexes follow document order, so inserting a group into the markup above shifts the
    // ones after it.
    const wxlunasvg::SVGElement* wrapper = icon.Nth(ElementID::G, 0);
    const wxlunasvg::SVGElement* classed = icon.Nth(ElementID::G, 1);
    const wxlunasvg::SVGElement* filled = icon.Nth(ElementID::G, 2);
    const wxlunasvg::SVGElement* plain = icon.Nth(ElementID::G, 3);
    Diagnostic diagnostic;
    // The wrapper has no class itself; the classed path inside it is enough to refuse the resize.
    // The same wrapper may be duplicated, and ungrouped further down, so the answer depends on the
    // operation as well as the element.
    EXPECT_FALSE(CheckStructuralEdit(icon.document, "resize", {wrapper}, diagnostic));
    EXPECT_EQ(diagnostic.message,
              "This operation would discard embedded style bindings. Review the SVG source or work on an explicitly "
              "flattened copy.");
    EXPECT_TRUE(CheckStructuralEdit(icon.document, "union", {plain}, diagnostic));
    EXPECT_TRUE(CheckStructuralEdit(icon.document, "duplicate", {wrapper}, diagnostic));
    // A plain fill attribute counts as inherited context just as a class does, since children of
    // either group would lose their red on ungrouping.
    for (const wxlunasvg::SVGElement* group : {classed, filled}) {
        EXPECT_FALSE(CheckStructuralEdit(icon.document, "ungroup", {group}, diagnostic));
        EXPECT_EQ(diagnostic.message,
                  "This group supplies inherited style context. Review the SVG source or use an explicitly flattened "
                  "copy before ungrouping it.");
    }
    EXPECT_TRUE(CheckStructuralEdit(icon.document, "ungroup", {wrapper}, diagnostic));

    // A class attribute without a style sheet binds nothing, so even a resize of all the elements
    // passes.
    qvSvgDocument unstyled;
    ASSERT_TRUE(unstyled.LoadFromUtf8("<svg xmlns='http://www.w3.org/2000/svg'><g class='a'/></svg>", wxString(), false));
    const std::vector<const wxlunasvg::SVGElement*> all(unstyled.GetElements().begin(), unstyled.GetElements().end());
    EXPECT_TRUE(CheckStructuralEdit(unstyled, "resize", all, diagnostic));
}

TEST(StructureGuard, CopiesTakeOverBindings)
{
    StyledIcon icon("<style>.a{fill:red}</style><g class='a'><rect class='a' width='1' height='1'/>"
                    "<ellipse class='a' rx='2' ry='2'/></g>");
    wxlunasvg::SVGElement* group = icon.Nth(ElementID::G);
    auto copy = group->clone(true);
    auto* copied = static_cast<wxlunasvg::SVGElement*>(copy.get());
    // The clone is a new tree of elements, so it has no entries in the bindings until this call
    // walks both trees and adds them.
    TransferPreservedStyleTree(icon.document, group, copied);
    const auto& bindings = icon.styles->bindings;
    EXPECT_EQ(bindings.at(copied).classText, "a");
    // Each binding records the serial of the element it is keyed by. The copy must get its own
    // serial, and the source must keep its entry unchanged.
    EXPECT_EQ(bindings.at(copied).serial, static_cast<std::uint32_t>(copied->serial()));
    EXPECT_EQ(bindings.at(group).serial, static_cast<std::uint32_t>(group->serial()));
    const auto* rectCopy = static_cast<const wxlunasvg::SVGElement*>(copied->firstChild());
    EXPECT_EQ(bindings.at(rectCopy).classText, "a");
    const auto* circleCopy = static_cast<const wxlunasvg::SVGElement*>(rectCopy->nextSibling());
    EXPECT_EQ(bindings.count(circleCopy), 1u);

    TransferPreservedStyle(icon.document, nullptr, copied);  // nothing to take over
}
