/*
 * Checks how class rules and inline styles read from SVG text are bound to the elements of a
 * document already loaded from that text. ReadDocumentStyles fills an ImportSource from the text,
 * and MapImportedStyles then pairs it with the document's tree, so both must describe the same
 * elements in the same order. On success the document holds a DocumentStyles with the rules and
 * one binding per element, keyed by element pointer. The tests cover the bindings, refusals, later
 * changes to the tree, and a reading that still carries its parsed tree.
 */
#include <gtest/gtest.h>

#include "styles/embedded/ClassStyles.h"
#include "styles/embedded/ImportMapping.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvgstyles;
using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;

namespace {

std::string Svg(const std::string& body)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8'>" + body + "</svg>";
}

// Loads the text and maps its styles as the load road does.
bool Map(qvSvgDocument& document, const std::string& text, Diagnostic& diagnostic)
{
    // Not a fatal assertion, since those can only be used in functions returning void. The mapping
    // therefore runs even after a failed load.
    EXPECT_TRUE(document.LoadFromUtf8(text, wxString(), false));
    ImportSource source;
    // The result is not looked at here. A refused reading leaves its reason in the source, and the
    // mapping must pass it on, as the unsupported selector case below relies on.
    ReadDocumentStyles(text, source);
    return MapImportedStyles(document, source, diagnostic);
}

// Searches with a stack, so the last sibling is visited first: among several elements of one type
// this finds the later one. Returns null when there is none.
wxlunasvg::SVGElement* Find(const qvSvgDocument& document, ElementID id)
{
    std::vector<wxlunasvg::SVGElement*> pending = {document.GetElementModel()->rootElement()};
    while (!pending.empty()) {
        wxlunasvg::SVGElement* at = pending.back();
        pending.pop_back();
        if (at->id() == id)
            return at;
        for (wxlunasvg::SVGNode* child : at->children())
            if (child->isElement())
                pending.push_back(static_cast<wxlunasvg::SVGElement*>(child));
    }
    return nullptr;
}

}  // namespace

// The text has two style elements, one before and one after the artwork. Their rules must end up
// in one list in document order, with a and then b.
TEST(ImportMapping, BindsAuthoredFormsAndRemovesTheSheetFromTheTree)
{
    qvSvgDocument document;
    Diagnostic diagnostic;
    ASSERT_TRUE(Map(document,
                    Svg("<title>t</title><style>.a{fill:red}</style><g fill='blue' opacity='0.5'>"
                        "<path class='a' style='stroke: green' stroke-width=' 2 ' d='M0 0h4v4z'/></g>"
                        "<style>.b{stroke:red}</style>"),
                    diagnostic))
        << diagnostic.message;
    const auto styles = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    ASSERT_TRUE(styles);
    ASSERT_EQ(styles->rules.size(), 2u);
    EXPECT_EQ(styles->rules[1].className, "b");
    EXPECT_TRUE(HasStyleRules(document) && HasStyleSheet(document));
    EXPECT_EQ(Find(document, ElementID::Style), nullptr);
    // The registry is looked up by model and must hand out the same object as the document, not a
    // copy.
    EXPECT_EQ(RegisteredDocumentStyles(document.GetElementModel()), (std::vector<std::shared_ptr<DocumentStyles>>{styles}));

    wxlunasvg::SVGElement* path = Find(document, ElementID::Path);
    const StyleBinding& binding = styles->bindings.at(path);
    EXPECT_EQ(binding.classText, "a");
    EXPECT_EQ(FormatDeclarations(binding.declarations), "stroke: green;");
    // The binding keeps the attribute as written, with its spaces, while the live attribute
    // checked further down holds the trimmed 2.
    EXPECT_EQ(binding.preservedAttributes.at("stroke-width"), " 2 ");
    EXPECT_EQ(binding.serial, static_cast<std::uint32_t>(path->serial()));
    // The inherited fill is the child's own now; opacity does not inherit.
    const wxlunasvg::AttributeEntry* fill = path->findAttribute(PropertyID::Fill);
    ASSERT_NE(fill, nullptr);
    EXPECT_FALSE(path->hasAttribute(PropertyID::Opacity));
    EXPECT_EQ(path->getAttribute(PropertyID::Stroke_Width), "2");

    // Drops the registration for this model, after which the lookup finds nothing.
    ForgetDocument(document.GetElementModel());
    EXPECT_TRUE(RegisteredDocumentStyles(document.GetElementModel()).empty());
}

// Separates having a sheet from having rules: an empty style element counts as a sheet, and an
// icon with nothing else is still blank.
TEST(ImportMapping, SheetsWithoutRulesAndSourcesWithout)
{
    qvSvgDocument document;
    Diagnostic diagnostic;
    ASSERT_TRUE(Map(document, Svg("<style type='text/css'/>\n"), diagnostic));
    EXPECT_TRUE(HasStyleSheet(document));
    EXPECT_FALSE(HasStyleRules(document));
    EXPECT_TRUE(IsDocumentBlank(document));

    // Reuses the document on purpose. The sheet of the first load must not survive into one whose
    // source has none, and a lone empty group is enough to make it not blank.
    ASSERT_TRUE(Map(document, Svg("<g/>"), diagnostic));
    EXPECT_FALSE(HasStyleSheet(document));
    EXPECT_FALSE(IsDocumentBlank(document));
    EXPECT_TRUE(RegisteredDocumentStyles(document.GetElementModel()).empty());
}

// Refusals come from an inline value, from a selector, and from a source that does not fit the
// tree. None may leave a sheet on the document.
TEST(ImportMapping, RefusalsKeepTheDocumentsModel)
{
    struct Case {
        std::string text;
        const char* code;
    };
    const Case cases[] = {
        {Svg("<style>.a{fill:red}</style><path style='fill: var(--x)' d='M0 0'/>"), "svg.styles.resource"},
        {Svg("<style>svg{fill:red}</style>"), "svg.styles.embedded_styles.unsupported_selector"},
    };
    for (const Case& c : cases) {
        qvSvgDocument document;
        Diagnostic diagnostic;
        EXPECT_FALSE(Map(document, c.text, diagnostic));
        EXPECT_EQ(diagnostic.code, c.code);
        EXPECT_FALSE(HasStyleSheet(document));
    }
    // A source whose elements do not pair with the tree.
    qvSvgDocument document;
    Diagnostic diagnostic;
    ASSERT_TRUE(document.LoadFromUtf8(Svg("<path d='M0 0'/>"), wxString(), false));
    ImportSource source;
    // Reads a different text from the one loaded, so the source has a rectangle where the tree has
    // a path. The second reading differs in number as well, with two groups against one path.
    ASSERT_TRUE(ReadDocumentStyles(Svg("<style/><rect width='1' height='1'/>"), source));
    EXPECT_FALSE(MapImportedStyles(document, source, diagnostic));
    EXPECT_EQ(diagnostic.message, "Import changed the order or type of styled elements.");
    ASSERT_TRUE(ReadDocumentStyles(Svg("<style/><g/><g/>"), source));
    EXPECT_FALSE(MapImportedStyles(document, source, diagnostic));
    EXPECT_EQ(diagnostic.code, "svg.styles.mapping");
}

// Bindings are keyed by raw element pointers, so they must be brought up to date after the tree is
// edited directly.
TEST(ImportMapping, SyncRecapturesAndDropsGoneElements)
{
    qvSvgDocument document;
    Diagnostic diagnostic;
    ASSERT_TRUE(Map(document, Svg("<style>.a{fill:red}</style><path class='a' d='M0 0'/><rect class='a' width='1' height='1'/>"),
                    diagnostic));
    const auto styles = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    wxlunasvg::SVGElement* path = Find(document, ElementID::Path);
    wxlunasvg::SVGElement* rect = Find(document, ElementID::Rect);
    path->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Fill, "blue");
    // Keeps the returned value until the test ends. The rectangle's pointer serves below only as a
    // key to look up.
    auto removed = path->parentElement()->removeChild(rect);
    SyncStyleBindings(document);
    EXPECT_EQ(styles->bindings.at(path).recordedValues.at("fill"), std::optional<std::string>("blue"));
    EXPECT_EQ(styles->bindings.count(rect), 0u);
}

// A reading that accepted a sheet keeps its tree for the mapping; the
// mapping must bind exactly as it does from the text alone (the sanitiser
// hands over a text without a tree).
TEST(ImportMapping, AKeptReadingMapsAsTheTextDoes)
{
    const std::string text = Svg("<style>.a{fill:red}.b{stroke:blue}</style><g class='b' opacity='0.5'>"
                                 "<path class='a b' style='stroke-width: 2' fill-opacity=' 0.5 ' d='M0 0h4v4z'/>"
                                 "<rect class='a' x='1' width='2' height='2'/></g><path fill='#0f0' d='M5 5h1v1z'/>");
    ImportSource kept;
    ASSERT_TRUE(ReadDocumentStyles(text, kept)) << kept.diagnostic.message;
    ASSERT_TRUE(kept.tree);
    // The copy is made first and only its own tree is dropped. The original must still have its
    // tree when it is mapped below.
    ImportSource textOnly = kept;
    textOnly.tree.reset();

    qvSvgDocument first, second;
    // Mapping alters the tree it works on, so each of the two sources needs a document of its own.
    ASSERT_TRUE(first.LoadFromUtf8(text, wxString(), false));
    ASSERT_TRUE(second.LoadFromUtf8(text, wxString(), false));
    Diagnostic diagnostic;
    ASSERT_TRUE(MapImportedStyles(first, kept, diagnostic)) << diagnostic.message;
    ASSERT_TRUE(MapImportedStyles(second, textOnly, diagnostic)) << diagnostic.message;
    const auto a = std::dynamic_pointer_cast<DocumentStyles>(first.GetEmbeddedStyles());
    const auto b = std::dynamic_pointer_cast<DocumentStyles>(second.GetEmbeddedStyles());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(FormatStyleSheet(a->rules), FormatStyleSheet(b->rules));
    const std::vector<wxlunasvg::SVGElement*> left = CollectElements(*first.GetElementModel());
    const std::vector<wxlunasvg::SVGElement*> right = CollectElements(*second.GetElementModel());
    ASSERT_EQ(left.size(), right.size());
    ASSERT_EQ(a->bindings.size(), b->bindings.size());
    // The two documents have different element pointers, so elements are compared by their
    // position in the tree.
    for (std::size_t i = 0; i < left.size(); ++i) {
        SCOPED_TRACE(i);
        // Both sides must agree on whether the element is bound before either binding is fetched,
        // as at() throws for a missing key.
        ASSERT_EQ(a->bindings.count(left[i]), b->bindings.count(right[i]));
        if (a->bindings.count(left[i]) == 0)
            continue;
        const StyleBinding& x = a->bindings.at(left[i]);
        const StyleBinding& y = b->bindings.at(right[i]);
        EXPECT_EQ(x.classText, y.classText);
        EXPECT_EQ(FormatDeclarations(x.declarations), FormatDeclarations(y.declarations));
        EXPECT_EQ(x.preservedAttributes, y.preservedAttributes);
        EXPECT_EQ(x.recordedValues, y.recordedValues);
        EXPECT_EQ(left[i]->attributes().size(), right[i]->attributes().size());
    }

    // Nothing is kept where there is no sheet to map or the reading refused it.
    for (const std::string& other : {Svg("<path d='M0 0h1v1z'/>"), Svg("<style>svg{fill:red}</style>")}) {
        // The first text has no sheet and the second has a selector that is refused. Either way
        // the source must come back without a tree.
        ImportSource read;
        ReadDocumentStyles(other, read);
        EXPECT_FALSE(read.tree) << other;
    }
}
