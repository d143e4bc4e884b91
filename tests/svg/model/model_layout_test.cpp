// Layout after edits: a tree laid out again only where it changed gives the
// boxes a layout of the whole tree gives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "svg/model/Elements.h"

using namespace wxlunasvg;

namespace {

const char kIcon[] = "<svg viewBox='0 0 100 100'>"
                     "<defs><clipPath id='c'><rect id='cr' width='50' height='50'/></clipPath>"
                     "<linearGradient id='lg'><stop id='s' offset='0' stop-color='red'/></linearGradient></defs>"
                     "<g id='outer' stroke='black' stroke-width='2'>"
                     "<g id='inner' transform='translate(10 10)'>"
                     "<rect id='a' width='10' height='10'/><circle id='b' cx='30' cy='30' r='5'/></g>"
                     "<path id='p' d='M60 60h20v20z' fill='url(#lg)'/></g>"
                     "<rect id='clipped' x='20' y='20' width='60' height='60' clip-path='url(#c)'/>"
                     "</svg>";

SVGElement* byId(Document& doc, const char* id) { return doc.rootElement()->findElementById(id); }

std::vector<const SVGElement*> inOrder(const SVGElement* root)
{
    std::vector<const SVGElement*> list;
    std::vector<const SVGElement*> stack{root};
    while (!stack.empty()) {
        const SVGElement* e = stack.back();
        stack.pop_back();
        list.push_back(e);
        std::vector<const SVGElement*> children;
        for (const SVGNode* c = e->firstChild(); c; c = c->nextSibling())
            if (c->isElement())
                children.push_back(static_cast<const SVGElement*>(c));
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return list;
}

struct EditCase {
    const char* name;
    std::function<void(Document&)> edit;
};

}  // namespace

TEST(ModelLayout, LayingOutWhatChangedGivesTheBoxesOfAWholeLayout)
{
    const EditCase cases[] = {
        {"a group moves its children",
         [](Document& d) { byId(d, "inner")->setAttribute(kSpecificityProgram, PropertyID::Transform, "translate(40 5)"); }},
        {"an inherited stroke width widens the boxes below",
         [](Document& d) { byId(d, "outer")->setAttribute(kSpecificityProgram, PropertyID::Stroke_Width, "9"); }},
        {"a shape grows its group",
         [](Document& d) { byId(d, "b")->setAttribute(kSpecificityProgram, PropertyID::R, "25"); }},
        {"a removed child shrinks its groups",
         [](Document& d) { byId(d, "inner")->removeChild(byId(d, "b")); }},
        {"an inserted child takes the inherited values",
         [](Document& d) {
             auto rect = SVGElement::create(&d, ElementID::Rect);
             rect->setAttribute(kSpecificityProgram, PropertyID::X, "70");
             rect->setAttribute(kSpecificityProgram, PropertyID::Width, "20");
             rect->setAttribute(kSpecificityProgram, PropertyID::Height, "20");
             byId(d, "inner")->appendChild(std::move(rect));
         }},
        {"a clip path's content clips another element",
         [](Document& d) { byId(d, "cr")->setAttribute(kSpecificityProgram, PropertyID::Width, "10"); }},
        {"a gradient stop changes", [](Document& d) {
             byId(d, "s")->setAttribute(kSpecificityProgram, PropertyID::Stop_Color, "blue");
         }},
        {"an element leaves and comes back elsewhere",
         [](Document& d) {
             SVGElement* a = byId(d, "a");
             byId(d, "outer")->appendChild(byId(d, "inner")->removeChild(a));
             a->setAttribute(kSpecificityProgram, PropertyID::Y, "80");
         }},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Document> partial = Document::loadFromData(kIcon);
        std::unique_ptr<Document> whole = Document::loadFromData(kIcon);
        ASSERT_TRUE(partial && whole);
        // Boxes are cached once asked for: the edit must forget them too.
        (void)partial->rootElement()->paintBoundingBox();
        for (const SVGElement* e : inOrder(partial->rootElement()))
            (void)e->paintBoundingBox();
        c.edit(*partial);
        partial->updateLayout();
        c.edit(*whole);
        whole->noteLayoutInvalid();
        whole->updateLayout();
        const std::vector<const SVGElement*> got = inOrder(partial->rootElement());
        const std::vector<const SVGElement*> want = inOrder(whole->rootElement());
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(got[i]->getAttribute(PropertyID::Id));
            EXPECT_EQ(got[i]->paintBoundingBox(), want[i]->paintBoundingBox());
            EXPECT_EQ(got[i]->strokeBoundingBox(), want[i]->strokeBoundingBox());
        }
    }
}
