// The tree index and the structural-edit and paste style guards.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/EditorHost.h"
#include "commands/TreeIndex.h"
#include "styles/embedded/EmbeddedStyleServices.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace {

// The parts that are not drawn where they stand (defs, clipPath, symbol and mask) have children of
// their own, so a test can see that being unrendered passes down to them. The use refers to the
// symbol.
const char kIndexIcon[] = R"(<svg xmlns="http://www.w3.org/2000/svg" id="root" viewBox="0 0 32 32">)"
                          R"(<defs id="defs"><linearGradient id="grad"><stop id="stop"/></linearGradient></defs>)"
                          R"(<g id="group"><rect id="r1" width="1" height="1"/><text id="label">Hi</text></g>)"
                          R"(<clipPath id="clip"><rect id="r2" width="1" height="1"/></clipPath>)"
                          R"(<symbol id="sym"><path id="p1" d="M0 0H1"/></symbol>)"
                          R"(<use id="u" href="#sym"/><mask id="mask"><g id="masked"/></mask></svg>)";

// Throws because ASSERT cannot be used in a function that returns a value. GoogleTest reports the
// exception as a failure of the calling test.
std::unique_ptr<wxlunasvg::Document> LoadIndexIcon()
{
    auto document = wxlunasvg::Document::loadFromData(kIndexIcon);
    if (!document)
        throw std::runtime_error("test icon does not load");
    return document;
}

wxlunasvg::SVGElement* ById(const wxlunasvg::Document& document, const char* id)
{
    return document.getElementById(id).element();
}

TEST(TreeIndex, OrdersEveryElementAndTellsTheRenderedPart)
{
    const auto document = LoadIndexIcon();
    const sw::DocumentTreeIndex index = sw::IndexDocumentTree(document.get());
    std::vector<std::string> order;
    for (const wxlunasvg::SVGElement* element : index.order)
        order.push_back(element->getAttribute("id"));
    // Document order, parents before children. sym and p1 appear a second time after u, as the
    // copy under the use keeps the ids of what it shows.
    EXPECT_EQ(order, (std::vector<std::string>{"root", "defs", "grad", "stop", "group", "r1", "label", "clip", "r2",
                                               "sym", "p1", "u", "sym", "p1", "mask", "masked"}));
    // Equal sizes mean that no element is listed twice: the copies share ids with the originals
    // but are elements of their own.
    EXPECT_EQ(index.reachable.size(), order.size());

    // u itself is rendered though the copy below it is not. With the two copied elements these
    // lists cover the whole order: 5 + 9 + 2 = 16.
    const char* rendered[] = {"root", "group", "r1", "label", "u"};
    const char* notRendered[] = {"defs", "grad", "stop", "clip", "r2", "sym", "p1", "mask", "masked"};
    for (const char* id : rendered)
        EXPECT_TRUE(index.rendered.count(ById(*document, id))) << id;
    for (const char* id : notRendered)
        EXPECT_FALSE(index.rendered.count(ById(*document, id))) << id;

    // The model gives the `use` a copy of what it shows; that copy is in the
    // tree but not rendered where it stands.
    const wxlunasvg::SVGElement* shown = ById(*document, "u")->firstChildElement();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(index.reachable.count(shown));
    EXPECT_FALSE(index.rendered.count(shown));

    // The text child of the label is a node of the tree, not an element.
    const wxlunasvg::SVGNode* text = ById(*document, "label")->firstChild();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isTextNode());
    EXPECT_TRUE(index.nodes.count(text));
}

TEST(TreeIndex, ADocumentWithoutRootGivesAnEmptyIndex)
{
    const sw::DocumentTreeIndex index = sw::IndexDocumentTree(nullptr);
    EXPECT_TRUE(index.order.empty());
    EXPECT_TRUE(index.reachable.empty());
    EXPECT_TRUE(index.nodes.empty());
}

TEST(TreeIndex, LiveSerialsLeaveOutDetachedElementsAndRepeats)
{
    const auto document = LoadIndexIcon();
    wxlunasvg::SVGElement* group = ById(*document, "group");
    wxlunasvg::SVGElement* rect = ById(*document, "r1");
    wxlunasvg::SVGElement* label = ById(*document, "label");
    // detached owns the label from here on. Without it the label would be deleted at once and the
    // pointer in the list below would dangle.
    std::unique_ptr<wxlunasvg::SVGNode> detached = group->removeChild(label);
    // The list holds a null, the detached label and rect twice. What is left keeps the order of
    // first appearance: rect, then group.
    const auto serials = sw::CollectLiveElementSerials(document.get(), {rect, nullptr, label, group, rect});
    EXPECT_EQ(serials, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(rect->serial()),
                                                   static_cast<std::uint32_t>(group->serial())}));
}

class TreeIndexHost : public sw::EditorHost {
public:
    qvSvgDocument* document = nullptr;
    qvSvgDocument* ActiveDocument() override { return document; }
};

TEST(StructuralEditGuard, AsksTheStyleEngineForTheActiveDocumentOnly)
{
    // The services and the host are shared by the whole program, so the end of the test takes both
    // out again for the tests that follow.
    swsvg::InstallDocumentServices(std::make_unique<swsvgstyles::EmbeddedStyleDocumentServices>());
    const std::string styled = "<svg xmlns='http://www.w3.org/2000/svg'><style>.a{fill:red}</style>"
                               "<g id='g'><rect id='r' class='a' width='1' height='1'/></g></svg>";
    qvSvgDocument active;
    ASSERT_TRUE(active.LoadFromUtf8(styled, wxString(), false));
    qvSvgDocument other;
    ASSERT_TRUE(other.LoadFromUtf8(styled, wxString(), false));
    auto host = std::make_unique<TreeIndexHost>();
    host->document = &active;
    sw::InstallEditorHost(std::move(host));

    wxlunasvg::SVGElement* group = active.GetElementModel()->getElementById("g").element();
    // Stays empty when nothing is thrown, so a missing refusal shows up in the comparison below.
    std::string message;
    try {
        sw::GuardStructuralEditStyles(active.GetElementModel(), "resize", {group});
    } catch (const swsvg::PreservationError& error) {
        message = error.what();
    }
    EXPECT_EQ(message, "This operation would discard embedded style bindings. Review the SVG source or work on an "
                       "explicitly flattened copy.");
    // Three calls the guard lets through: another operation on the same group, here duplicate; no
    // elements at all; and a document that is not the active one, though it has the same style
    // sheet.
    EXPECT_NO_THROW(sw::GuardStructuralEditStyles(active.GetElementModel(), "duplicate", {group}));
    EXPECT_NO_THROW(sw::GuardStructuralEditStyles(active.GetElementModel(), "resize", {}));
    EXPECT_NO_THROW(sw::GuardStructuralEditStyles(
        other.GetElementModel(), "resize", {other.GetElementModel()->getElementById("g").element()}));
    // The host points to the local active document, so it has to go before that does.
    sw::InstallEditorHost(nullptr);
    swsvg::InstallDocumentServices(nullptr);
}

TEST(PastedStylesGuard, RefusesTextWithItsOwnStyleSheet)
{
    struct PasteCase {
        const char* text;
        bool refused;
    };
    // An element named style is what counts, even an empty one or one with a namespace prefix. A
    // style attribute, a longer name such as stylesheet, and the tag inside a comment or CDATA do
    // not, so a plain text search would refuse too much.
    const PasteCase cases[] = {
        {R"(<svg><rect width="1" height="1"/></svg>)", false},
        {R"(<svg><style>rect{fill:red}</style></svg>)", true},
        {R"(<svg><style/></svg>)", true},
        {R"(<svg:svg xmlns:svg="http://www.w3.org/2000/svg"><svg:style>.a{}</svg:style></svg:svg>)", true},
        {R"(<svg><!-- <style>.a{}</style> --><rect style="fill:red"/></svg>)", false},
        {R"(<svg><text><![CDATA[<style>]]></text></svg>)", false},
        {R"(<svg><stylesheet/></svg>)", false},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string message;
        try {
            sw::GuardPastedEmbeddedStyles(c.text);
        } catch (const swsvg::PreservationError& error) {
            message = error.what();
        }
        // An accepted text has to leave the message empty, so one comparison covers both outcomes.
        EXPECT_EQ(message, c.refused ? "Pasting embedded styles requires an explicit appearance-only conversion. Copy "
                                       "a flattened version, or cancel and edit the source instead."
                                     : "");
    }
}

}  // namespace
