/*
 * Checks how class rules and inline declarations of an SVG's embedded sheet are edited and written
 * back. An Icon loads a document, binds its elements to a styles model and reads the sheet into
 * that model's rules. From there a test either projects document and model to XML text, or applies
 * an edit request, which yields a new model and leaves the current one as it was. Both ways report
 * a refusal through a diagnostic code, which the tests compare, because an operation can fail for
 * several reasons.
 */
#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "styles/embedded/ClassStyles.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvgstyles;
using wxlunasvg::PropertyID;

namespace {

// An icon whose model binds its shapes as an import would: classes and
// inline styles authored, the sheet's values not copied onto the shapes.
struct Icon {
    // The document owns the elements, and the bindings in the model are keyed by their addresses.
    // An element pointer is therefore good only as long as its Icon lives.
    qvSvgDocument document;
    std::shared_ptr<DocumentStyles> styles;

    // The order matters: the bindings need a loaded document, and the rules must be in the model
    // and the sheet enabled before the edit command runs with it. The sheet text goes in twice,
    // once inside the document and once through ReadStyleSheet, so both describe the same rules.
    Icon(const std::string& sheet, const std::string& body)
    {
        EXPECT_TRUE(document.LoadFromUtf8("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8'><style>" + sheet +
                                              "</style>" + body + "</svg>",
                                          wxString(), false));
        styles = RefreshDocumentBindings(document);
        Diagnostic diagnostic;
        EXPECT_TRUE(ReadStyleSheet(sheet, styles->rules, diagnostic)) << diagnostic.message;
        styles->sheetEnabled = true;
        // Empties what the bindings recorded as preserved attributes, so that each test starts
        // without any.
        for (auto& [element, binding] : styles->bindings)
            binding.preservedAttributes.clear();
        MakeEditCommand(document, styles, {}, "", {}, false)->execute();
    }

    // Finds the nth element of a kind, counting from zero, or null if there are too few. The
    // decrement runs just for elements whose id matches: with nth 1 the first path lowers it to 0
    // and the second is returned.
    wxlunasvg::SVGElement* Element(wxlunasvg::ElementID id, int nth = 0) const
    {
        for (wxlunasvg::SVGElement* element : document.GetElements())
            if (element->id() == id && nth-- == 0)
                return element;
        return nullptr;
    }

    // Returns the written XML, or an empty string with the diagnostic filled in when the
    // projection is refused. With refresh set, changes made to the elements' attributes are first
    // carried into the bindings.
    std::string Project(bool refresh, Diagnostic& diagnostic) const
    {
        wxXmlDocument xml;
        if (!ProjectStyledXml(document, *styles, xml, diagnostic, nullptr, 9, refresh, true))
            return {};
        return WriteStyledXml(xml);
    }

    // Drops the set of affected elements. Tests that look at it call ApplyEditRequest themselves.
    bool Apply(EditRequest request, std::shared_ptr<DocumentStyles>& out, Diagnostic& diagnostic) const
    {
        std::unordered_set<wxlunasvg::SVGElement*> affected;
        return ApplyEditRequest(document, request, out, affected, diagnostic);
    }
};

}  // namespace

TEST(ClassStyles, SmallHelpers)
{
    // The new class takes the place of the first match and later matches are dropped, so "x a y b"
    // becomes "x c y". Without a match it is appended, and an empty replacement just removes.
    EXPECT_EQ(ReplaceSheetClasses("x a y b", {"a", "b"}, "c"), "x c y");
    EXPECT_EQ(ReplaceSheetClasses("x y", {"a"}, "c"), "x y c");
    EXPECT_EQ(ReplaceSheetClasses("a", {"a"}, ""), "");
    std::vector<Declaration> declarations = {{"fill", "red", true}, {"stroke", "red", false}, {"fill", "blue", false}};
    // Setting a property clears out each earlier entry of that name, here an important red and a
    // plain blue, and appends one plain declaration. That is why fill now comes after stroke.
    SetDeclaration(declarations, "fill", std::string("green"));
    EXPECT_EQ(FormatDeclarations(declarations), "stroke: red; fill: green;");
    // No value means remove the property.
    SetDeclaration(declarations, "stroke", std::nullopt);
    EXPECT_EQ(FormatDeclarations(declarations), "fill: green;");
    EXPECT_TRUE(IsManagedProperty("visibility"));
    EXPECT_FALSE(IsManagedProperty("font-size"));

    Icon icon(".a{fill:red}", "<g opacity='0.5' fill='blue'><path d='M0 0h4v4z' stroke=' red '/></g>");
    wxlunasvg::SVGElement* path = icon.Element(wxlunasvg::ElementID::Path);
    wxlunasvg::SVGElement* group = icon.Element(wxlunasvg::ElementID::G);
    // The path sets no fill itself, but fill is inherited and the group sets it. Opacity is not
    // inherited, so the group's 0.5 does not count for the path.
    EXPECT_TRUE(IsPropertySetInScope(*path, "fill"));
    EXPECT_FALSE(IsPropertySetInScope(*path, "opacity"));
    EXPECT_TRUE(IsDescendantOf(*path, *group));
    EXPECT_FALSE(IsDescendantOf(*group, *group));
    // The own value comes back as written, spaces included; only the trim below changes the stored
    // attribute.
    EXPECT_EQ(ElementOwnValue(*path, "stroke"), " red ");
    TrimPresentationAttributes(*path);
    EXPECT_EQ(path->getAttribute(PropertyID::Stroke), "red");
}

TEST(ClassStyles, ProjectionWritesBindingsAndTheSheetFirst)
{
    Icon icon(".accent{fill:#1E90FF;stroke:none !important}",
              "<path class='accent' style='opacity:0.5' d='M0 0h4v4z'/>"
              "<rect class='__sw_embedded_lineage_7' width='1' height='1'/>");
    // The element model keeps no style attribute text; the import reads the
    // authored declarations from the source.
    icon.styles->bindings.at(icon.Element(wxlunasvg::ElementID::Path)).declarations = {{"opacity", "0.5", false}};
    Diagnostic diagnostic;
    const std::string text = icon.Project(false, diagnostic);
    ASSERT_FALSE(text.empty()) << diagnostic.message;
    EXPECT_NE(text.find("<svg"), std::string::npos);
    // The sheet is written from the rules, not copied from the source: spacing is made uniform and
    // each declaration ends in a semicolon, while the colour's spelling and !important are kept.
    ASSERT_NE(text.find("<style type=\"text/css\">.accent { fill: #1E90FF; stroke: none !important; }"),
              std::string::npos)
        << text;
    EXPECT_LT(text.find("</style>"), text.find("<path")) << text;
    EXPECT_NE(text.find("class=\"accent\""), std::string::npos) << text;
    EXPECT_NE(text.find("style=\"opacity: 0.5;\""), std::string::npos) << text;
    // No rule bears this class, yet it must survive, since the projection may not lose names it
    // does not know.
    EXPECT_NE(text.find("class=\"__sw_embedded_lineage_7\""), std::string::npos) << text;
    EXPECT_EQ(text, icon.Project(false, diagnostic)) << "a second projection is the same";

    // An enabled sheet without rules still writes an empty style element. It goes away only when
    // the sheet itself is disabled.
    icon.styles->rules.clear();
    const std::string empty = icon.Project(false, diagnostic);
    EXPECT_NE(empty.find("<style type=\"text/css\"/>"), std::string::npos) << empty;
    icon.styles->sheetEnabled = false;
    EXPECT_EQ(icon.Project(false, diagnostic).find("<style"), std::string::npos);
}

TEST(ClassStyles, CanvasChangesMoveIntoTheInlineStyleOrAreRefused)
{
    Icon icon(".a{fill:red}.b{fill:red !important}",
              "<path class='a' d='M0 0h4v4z'/><path class='b' d='M0 0h2v2z'/>");
    wxlunasvg::SVGElement* first = icon.Element(wxlunasvg::ElementID::Path, 0);
    wxlunasvg::SVGElement* second = icon.Element(wxlunasvg::ElementID::Path, 1);
    Diagnostic diagnostic;
    // The program specificity marks a change as made on the canvas and not read from the source.
    // Inline style outranks the plain rule .a, so the blue can be written there.
    first->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Fill, "blue");
    const std::string text = icon.Project(true, diagnostic);
    EXPECT_NE(text.find("style=\"fill: blue;\""), std::string::npos) << diagnostic.message << text;

    // An !important rule beats a normal inline declaration. Written inline, the blue would show on
    // the canvas but not in the saved file, so the projection is refused.
    second->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Fill, "blue");
    EXPECT_TRUE(icon.Project(true, diagnostic).empty());
    EXPECT_EQ(diagnostic.code, "svg.styles.important_override");
    EXPECT_EQ(diagnostic.message,
              "This change conflicts with an !important embedded declaration. Review the SVG source before continuing.");
    // Taking an attribute away is a different case from overriding it: no inline value says "no
    // longer set", and the refusal has its own code.
    second->removeAttribute(PropertyID::Fill);
    first->removeAttribute(PropertyID::Fill);
    EXPECT_TRUE(icon.Project(true, diagnostic).empty());
    EXPECT_EQ(diagnostic.code, "svg.styles.override_removal");

    // An element the model does not bind may not name a sheet class.
    second->removeAttribute(PropertyID::Fill);
    icon.styles->bindings.erase(second);
    EXPECT_TRUE(icon.Project(false, diagnostic).empty());
    EXPECT_EQ(diagnostic.code, "svg.styles.unmapped");
}

TEST(ClassStyles, EditRequests)
{
    Icon icon(".a{fill:red}.b{stroke:blue}",
              "<g class='a'><path class='a b c a' d='M0 0h4v4z'/></g><rect class='b' width='1' height='1'/>");
    // Requests name a rule by its identity, which stays the same when the class name changes.
    const std::string a = icon.styles->rules[0].identity;
    std::shared_ptr<DocumentStyles> out;
    Diagnostic diagnostic;

    // The fields are kind, rule identity, class name, declarations, targets and the detach flag.
    // The path's "a b c a" becomes "z b c": the first a is replaced and the second dropped.
    EditRequest rename{EditRequest::Kind::Rename, a, "z", {}, {}, false};
    ASSERT_TRUE(icon.Apply(rename, out, diagnostic)) << diagnostic.message;
    EXPECT_EQ(out->bindings.at(icon.Element(wxlunasvg::ElementID::Path)).classText, "z b c");
    EXPECT_EQ(out->rules[0].className, "z");
    EXPECT_EQ(out->revision, icon.styles->revision + 1);
    EXPECT_EQ(icon.styles->rules[0].className, "a") << "the document's model is untouched";

    // The sheet already has a rule .b, and renaming .a to it would merge the two.
    rename.className = "b";
    EXPECT_FALSE(icon.Apply(rename, out, diagnostic));
    EXPECT_EQ(diagnostic.code, "svg.styles.class_collision");

    // A rule in use cannot be deleted unless detach is set. Its declarations are then copied into
    // the inline style of the elements that used it, so the path keeps its red fill without the
    // class.
    EditRequest remove{EditRequest::Kind::Delete, a, "", {}, {}, false};
    EXPECT_FALSE(icon.Apply(remove, out, diagnostic));
    EXPECT_EQ(diagnostic.code, "svg.styles.used");
    remove.detach = true;
    ASSERT_TRUE(icon.Apply(remove, out, diagnostic)) << diagnostic.message;
    // Refers into the model that out holds, so it must not be used once a later request has
    // replaced out.
    const StyleBinding& path = out->bindings.at(icon.Element(wxlunasvg::ElementID::Path));
    EXPECT_EQ(path.classText, "b c");
    EXPECT_EQ(FormatDeclarations(path.declarations), "fill: red;");
    EXPECT_EQ(out->rules.size(), 1u);

    EditRequest assign{EditRequest::Kind::Assign, a, "", {}, {}, false};
    EXPECT_FALSE(icon.Apply(assign, out, diagnostic));
    EXPECT_EQ(diagnostic.code, "svg.styles.no_selection");
    // The rect already has class b, and the assigned class is appended after it.
    assign.targets = {icon.Element(wxlunasvg::ElementID::Rect)};
    std::unordered_set<wxlunasvg::SVGElement*> affected;
    ASSERT_TRUE(ApplyEditRequest(icon.document, assign, out, affected, diagnostic));
    EXPECT_EQ(out->bindings.at(assign.targets[0]).classText, "b a");
    EXPECT_EQ(affected.size(), 1u);

    EditRequest detach{EditRequest::Kind::Detach, a, "", {}, {icon.Element(wxlunasvg::ElementID::G)}, false};
    // Cleared so that the count below holds only the elements of this request.
    affected.clear();
    ASSERT_TRUE(ApplyEditRequest(icon.document, detach, out, affected, diagnostic)) << diagnostic.message;
    EXPECT_EQ(out->bindings.at(icon.Element(wxlunasvg::ElementID::Path)).classText, "b c");
    EXPECT_EQ(affected.size(), 2u) << "the group and its descendants";

    // A null target is refused instead of skipped.
    EditRequest stale{EditRequest::Kind::Unassign, a, "", {}, {nullptr}, false};
    EXPECT_FALSE(icon.Apply(stale, out, diagnostic));
    EXPECT_EQ(diagnostic.code, "svg.styles.target");
    EditRequest missing{EditRequest::Kind::Edit, "embedded-rule-99", "", {}, {}, false};
    EXPECT_FALSE(icon.Apply(missing, out, diagnostic));
    EXPECT_EQ(diagnostic.code, "svg.styles.rule_missing");
    // No rule is called .c, but the path already carries that class. Creating the rule would turn
    // the path red without anyone assigning it, so the name counts as taken.
    EditRequest create{EditRequest::Kind::Create, "", "c", {{"fill", "red", false}}, {}, false};
    EXPECT_FALSE(icon.Apply(create, out, diagnostic));
    EXPECT_EQ(diagnostic.code, "svg.styles.class_collision");
}
