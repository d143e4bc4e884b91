// Layout after edits: a tree laid out again only where it changed gives the
// boxes a layout of the whole tree gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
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

namespace {

// Definitions and the references to them; ids from a small pool, so that
// random edits keep hitting ids that are referenced, unreferenced, missing
// and taken by another element.
const char kReferencingIcon[] =
    "<svg viewBox='0 0 64 64'>"
    "<defs><clipPath id='c'><rect width='30' height='64'/></clipPath>"
    "<mask id='m'><rect width='64' height='40' fill='white'/></mask>"
    "<linearGradient id='g'><stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/></linearGradient>"
    "<rect id='r' width='8' height='8' fill='green'/></defs>"
    "<g id='group'><rect id='s0' x='2' y='2' width='28' height='28' fill='url(#g)' clip-path='url(#c)'/>"
    "<circle id='s1' cx='44' cy='16' r='12' fill='url(#h)' mask='url(#m)'/></g>"
    "<use id='u' href='#r' x='40' y='44'/>"
    "<path id='s2' d='M4 40h24v20H4z' fill='url(#c)' clip-path='url(#n)'/>"
    "</svg>";

const char* const kIdPool[] = {"c", "m", "g", "h", "n", "r", "x"};

std::vector<SVGElement*> allElements(Document& doc)
{
    std::vector<SVGElement*> list;
    for (const SVGElement* e : inOrder(doc.rootElement()))
        list.push_back(const_cast<SVGElement*>(e));
    return list;
}

// One random edit of ids or references, the same on any copy of the same
// tree given the same draw.
void referenceEdit(Document& doc, unsigned draw)
{
    std::vector<SVGElement*> list = allElements(doc);
    SVGElement* target = list[draw % list.size()];
    const char* id = kIdPool[(draw / 7) % std::size(kIdPool)];
    const std::string url = std::string("url(#") + id + ")";
    switch ((draw / 61) % 5) {
    case 0:  // another id, the map made again from the tree
        if (target != doc.rootElement()) {
            target->setAttribute(kSpecificityProgram, PropertyID::Id, id);
            doc.rootElement()->rebuildIdMap();
        }
        break;
    case 1:  // a definition or a shape leaves the tree
        if (target != doc.rootElement() && target->parentElement())
            target->parentElement()->removeChild(target).reset();
        break;
    case 2:
        target->setAttribute(kSpecificityProgram, PropertyID::Fill, url);
        break;
    case 3:
        target->setAttribute(kSpecificityProgram,
                             (draw / 5) % 2 == 0 ? PropertyID::Clip_Path : PropertyID::Mask, url);
        break;
    default: {  // a new definition takes a pool id
        auto gradient = SVGElement::create(&doc, (draw / 3) % 2 == 0 ? ElementID::LinearGradient : ElementID::ClipPath);
        gradient->setAttribute(kSpecificityProgram, PropertyID::Id, id);
        auto inner = SVGElement::create(&doc, gradient->id() == ElementID::ClipPath ? ElementID::Rect : ElementID::Stop);
        inner->setAttribute(kSpecificityProgram, PropertyID::Width, "20");
        inner->setAttribute(kSpecificityProgram, PropertyID::Height, "20");
        inner->setAttribute(kSpecificityProgram, PropertyID::Stop_Color, "orange");
        gradient->appendChild(std::move(inner));
        SVGElement* placed = static_cast<SVGElement*>(doc.rootElement()->firstChildElement()->appendChild(std::move(gradient)));
        doc.rootElement()->addElementById(id, placed);
        break;
    }
    }
}

bool samePixels(const Bitmap& a, const Bitmap& b)
{
    if (a.width() != b.width() || a.height() != b.height() || a.stride() != b.stride())
        return false;
    return std::equal(a.data(), a.data() + static_cast<std::size_t>(a.stride()) * a.height(), b.data());
}

}  // namespace

// References by id are resolved when laid out: an id that comes, goes or
// names another element lays out again what looked it up, and nothing when
// no layout did. Random edits of ids and references, laid out after each,
// draw and measure as a whole layout of the same tree does.
TEST(ModelLayout, IdChangesLayOutAgainWhatLookedThemUp)
{
    unsigned state = 20261219u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 4;
    };
    for (int run = 0; run < 40; ++run) {
        std::unique_ptr<Document> partial = Document::loadFromData(kReferencingIcon);
        std::unique_ptr<Document> whole = Document::loadFromData(kReferencingIcon);
        ASSERT_TRUE(partial && whole);
        std::string steps;
        for (int step = 0; step < 12; ++step) {
            const unsigned draw = next();
            steps += " " + std::to_string(draw);
            referenceEdit(*partial, draw);
            referenceEdit(*whole, draw);
            partial->updateLayout();
            whole->noteLayoutInvalid();
            whole->updateLayout();
            SCOPED_TRACE("run " + std::to_string(run) + ", draws" + steps);
            ASSERT_TRUE(samePixels(partial->renderToBitmap(64, 64), whole->renderToBitmap(64, 64)));
            const std::vector<const SVGElement*> got = inOrder(partial->rootElement());
            const std::vector<const SVGElement*> want = inOrder(whole->rootElement());
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i]->paintBoundingBox(), want[i]->paintBoundingBox());
        }
    }
}

// A new canvas size reaches the rest of the tree only through lengths given
// against the viewport: without them only the root is laid out again, with
// them the whole tree; either way it draws and measures as a whole layout.
TEST(ModelLayout, ACanvasResizeLaysOutWhatDependsOnTheViewport)
{
    const char* const icons[] = {
        // Nothing below the root depends on its size.
        "<svg width='64' height='64' viewBox='0 0 64 64' fill='teal'><g stroke='black' stroke-width='3'>"
        "<rect x='4' y='4' width='20' height='30'/><circle cx='44' cy='20' r='10'/></g>"
        "<path d='M4 44h40v12z' clip-path='url(#c)'/><clipPath id='c'><rect width='30' height='64'/></clipPath></svg>",
        // Percentages of the viewport: position, size and stroke width.
        "<svg width='64' height='64' viewBox='0 0 64 64'><rect x='10%' y='5' width='50%' height='25%' fill='red'/>"
        "<circle cx='40' cy='40' r='10' stroke='blue' stroke-width='5%' fill='none'/></svg>",
        // A nested viewport sized against the root's.
        "<svg width='64' height='64' viewBox='0 0 64 64'><svg x='8' y='8' width='50%' height='50%' viewBox='0 0 10 10'>"
        "<rect width='10' height='10' fill='green'/></svg></svg>",
    };
    const float sizes[][2] = {{96.f, 48.f}, {32.f, 80.f}, {64.f, 64.f}, {200.f, 120.f}};
    for (const char* icon : icons) {
        SCOPED_TRACE(icon);
        std::unique_ptr<Document> partial = Document::loadFromData(icon);
        std::unique_ptr<Document> whole = Document::loadFromData(icon);
        ASSERT_TRUE(partial && whole);
        for (const auto& size : sizes) {
            for (bool clear : {false, true}) {
                partial->setCanvasSize(size[0], size[1], clear);
                whole->setCanvasSize(size[0], size[1], clear);
                partial->updateLayout();
                whole->noteLayoutInvalid();
                whole->updateLayout();
                EXPECT_EQ(partial->rootElement()->intrinsicWidth(), whole->rootElement()->intrinsicWidth());
                EXPECT_EQ(partial->rootElement()->intrinsicHeight(), whole->rootElement()->intrinsicHeight());
                EXPECT_TRUE(samePixels(partial->renderToBitmap(80, 80), whole->renderToBitmap(80, 80)));
                const std::vector<const SVGElement*> got = inOrder(partial->rootElement());
                const std::vector<const SVGElement*> want = inOrder(whole->rootElement());
                ASSERT_EQ(got.size(), want.size());
                for (std::size_t i = 0; i < got.size(); ++i) {
                    EXPECT_EQ(got[i]->paintBoundingBox(), want[i]->paintBoundingBox());
                    EXPECT_EQ(got[i]->strokeBoundingBox(), want[i]->strokeBoundingBox());
                }
            }
        }
    }
}

namespace {

// Paint inherited through groups, currentColor at several levels, stops
// that take their colour from the text colour, a use of a group and a text.
const char kPaintedIcon[] =
    "<svg viewBox='0 0 64 64' color='navy'>"
    "<defs><linearGradient id='g'><stop offset='0' stop-color='currentColor'/>"
    "<stop offset='1' stop-color='gold' stop-opacity='0.5'/></linearGradient>"
    "<g id='d'><rect width='6' height='6' fill='currentColor'/></g></defs>"
    "<g id='outer' stroke='black' stroke-width='2' color='teal'>"
    "<g id='inner' fill='currentColor' opacity='0.7'>"
    "<rect x='2' y='2' width='20' height='14'/><circle cx='34' cy='10' r='7' stroke='none'/></g>"
    "<path d='M44 4h16v16z' fill='url(#g)' stroke='currentColor'/></g>"
    "<use href='#d' x='4' y='40'/>"
    "<g fill='red' stroke='green'><ellipse cx='30' cy='44' rx='10' ry='6' fill-opacity='0.5'/>"
    "<text x='40' y='58' font-size='10'>Ab<tspan fill='blue'>c</tspan></text></g>"
    "</svg>";

const PropertyID kPaintProperties[] = {PropertyID::Fill,          PropertyID::Stroke,         PropertyID::Color,
                                       PropertyID::Opacity,       PropertyID::Fill_Opacity,   PropertyID::Stroke_Opacity,
                                       PropertyID::Stop_Color,    PropertyID::Stop_Opacity};
const char* const kPaintTexts[] = {"currentColor", "none", "url(#g)", "inherit", "#C04020", "lime", "0.25", "1", "bogus"};

// One random paint edit (now and then a geometry edit or a removal between
// them), the same on any copy of the same tree given the same draw.
void paintEdit(Document& doc, unsigned draw)
{
    std::vector<SVGElement*> list = allElements(doc);
    SVGElement* target = list[draw % list.size()];
    const PropertyID property = kPaintProperties[(draw / 13) % std::size(kPaintProperties)];
    switch ((draw / 131) % 8) {
    case 0:
        target->removeAttribute(property);
        break;
    case 1:
        target->setAttribute(kSpecificityProgram, PropertyID::Stroke_Width, (draw / 3) % 2 ? "4" : "1");
        break;
    case 2:
        if (target != doc.rootElement() && target->parentElement() && (draw / 5) % 3 == 0)
            target->parentElement()->removeChild(target).reset();
        break;
    default:
        target->setAttribute(kSpecificityProgram, property, kPaintTexts[(draw / 7) % std::size(kPaintTexts)]);
        break;
    }
}

void expectSameLayout(Document& partial, Document& whole)
{
    // The boxes and opacities first: readers that draw nothing see the
    // paint of the last layout as a picture does.
    const std::vector<const SVGElement*> got = inOrder(partial.rootElement());
    const std::vector<const SVGElement*> want = inOrder(whole.rootElement());
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i]->strokeBoundingBox(), want[i]->strokeBoundingBox()) << i;
        ASSERT_EQ(got[i]->paintBoundingBox(), want[i]->paintBoundingBox()) << i;
        ASSERT_EQ(got[i]->opacity(), want[i]->opacity()) << i;
    }
    ASSERT_TRUE(samePixels(partial.renderToBitmap(64, 64), whole.renderToBitmap(64, 64)));
}

}  // namespace

// A write of paint properties only resolves the paint of the written
// elements' subtrees again, their geometry left as it is: random paint
// edits, with geometry edits and removals among them, draw and measure as a
// whole layout of the same tree does; so does a write of every element of a
// tree, which resolves the paint of the whole tree.
TEST(ModelLayout, PaintEditsResolveAgainThePaintOfWhatTheyReach)
{
    unsigned state = 840019u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 4;
    };
    for (int run = 0; run < 60; ++run) {
        std::unique_ptr<Document> partial = Document::loadFromData(kPaintedIcon);
        std::unique_ptr<Document> whole = Document::loadFromData(kPaintedIcon);
        ASSERT_TRUE(partial && whole);
        std::string steps;
        for (int step = 0; step < 10; ++step) {
            // Boxes are cached once asked for: the edits must forget them.
            for (const SVGElement* e : inOrder(partial->rootElement()))
                (void)e->paintBoundingBox();
            for (unsigned edits = next() % 3 + 1; edits > 0; --edits) {
                const unsigned draw = next();
                steps += " " + std::to_string(draw);
                paintEdit(*partial, draw);
                paintEdit(*whole, draw);
            }
            partial->updateLayout();
            whole->noteLayoutInvalid();
            whole->updateLayout();
            SCOPED_TRACE("run " + std::to_string(run) + ", draws" + steps);
            expectSameLayout(*partial, *whole);
        }
    }

    std::string many = "<svg viewBox='0 0 64 64'><g stroke='none'>";
    for (int i = 0; i < 5000; ++i)
        many += "<rect x='" + std::to_string(i % 60) + "' y='" + std::to_string(i / 100) + "' width='3' height='3'/>";
    many += "</g></svg>";
    std::unique_ptr<Document> partial = Document::loadFromData(many);
    std::unique_ptr<Document> whole = Document::loadFromData(many);
    ASSERT_TRUE(partial && whole);
    for (Document* doc : {partial.get(), whole.get()}) {
        std::vector<SVGElement*> list = allElements(*doc);
        for (std::size_t i = 1; i < list.size(); ++i)
            list[i]->setAttribute(kSpecificityProgram, PropertyID::Fill, i % 2 ? "#102030" : "currentColor");
        list[1]->setAttribute(kSpecificityProgram, PropertyID::Stroke, "orange");
        doc->rootElement()->setAttribute(kSpecificityProgram, PropertyID::Color, "purple");
    }
    partial->updateLayout();
    whole->noteLayoutInvalid();
    whole->updateLayout();
    expectSameLayout(*partial, *whole);
}

// A subtree that leaves the tree while a paint-only layout waits for its
// first reader takes the paint it had there: read outside the tree (a cut
// shape's picture), it draws as after a whole layout before it left.
TEST(ModelLayout, ASubtreeLeavingWithPaintPendingKeepsItsPaint)
{
    const char* const written[][2] = {{"inner", "opacity"}, {"outer", "stroke"}, {"inner", "fill"}};
    for (const auto& write : written) {
        SCOPED_TRACE(std::string(write[0]) + " " + write[1]);
        std::unique_ptr<Document> partial = Document::loadFromData(kPaintedIcon);
        std::unique_ptr<Document> whole = Document::loadFromData(kPaintedIcon);
        ASSERT_TRUE(partial && whole);
        std::vector<std::unique_ptr<SVGNode>> left;
        for (Document* doc : {partial.get(), whole.get()}) {
            SVGElement* target = doc->rootElement()->findElementById(write[0]);
            target->setAttribute(kSpecificityProgram, propertyIdFromName(write[1]),
                                 write[1] == std::string("opacity") ? "0.25" : "none");
            if (doc == whole.get())
                doc->noteLayoutInvalid();
            doc->updateLayout();
            SVGElement* inner = doc->rootElement()->findElementById("inner");
            left.push_back(inner->removeChild(inner->firstChild()));
        }
        for (Document* doc : {partial.get(), whole.get()})
            doc->updateLayout();
        const auto* got = static_cast<const SVGElement*>(left[0].get());
        const auto* want = static_cast<const SVGElement*>(left[1].get());
        EXPECT_EQ(got->opacity(), want->opacity());
        EXPECT_EQ(got->strokeBoundingBox(), want->strokeBoundingBox());
        expectSameLayout(*partial, *whole);
    }
}

// A paint layout looks a server's id up once for all the elements that take
// the server; each of them still counts as having looked it up, so that when
// the id names another element, a layout of the first of them alone does not
// leave the others drawing with the old one.
TEST(ModelLayout, EveryElementThatTakesAPaintServerCountsAsLookingItUp)
{
    const char icon[] = "<svg viewBox='0 0 64 64'><defs>"
                        "<linearGradient id='g'><stop offset='0' stop-color='red'/></linearGradient></defs>"
                        "<g id='group'><rect id='first' width='20' height='20'/>"
                        "<rect x='22' width='20' height='20'/><rect x='44' width='20' height='20'/></g></svg>";
    std::unique_ptr<Document> partial = Document::loadFromData(icon);
    std::unique_ptr<Document> whole = Document::loadFromData(icon);
    ASSERT_TRUE(partial && whole);
    for (Document* doc : {partial.get(), whole.get()})
        byId(*doc, "group")->setAttribute(kSpecificityProgram, PropertyID::Fill, "url(#g)");
    partial->updateLayout();
    whole->noteLayoutInvalid();
    whole->updateLayout();
    expectSameLayout(*partial, *whole);

    // The old gradient stays (under another id), so that a rect that kept
    // it draws red where the new one draws blue.
    for (Document* doc : {partial.get(), whole.get()}) {
        SVGElement* old = byId(*doc, "g");
        old->setAttribute(kSpecificityProgram, PropertyID::Id, "old");
        auto gradient = SVGElement::create(doc, ElementID::LinearGradient);
        gradient->setAttribute(kSpecificityProgram, PropertyID::Id, "g");
        auto stop = SVGElement::create(doc, ElementID::Stop);
        stop->setAttribute(kSpecificityProgram, PropertyID::Stop_Color, "blue");
        gradient->appendChild(std::move(stop));
        old->parentElement()->appendChild(std::move(gradient));
        doc->rootElement()->rebuildIdMap();
        byId(*doc, "first")->setAttribute(kSpecificityProgram, PropertyID::Width, "18");
    }
    partial->updateLayout();
    whole->noteLayoutInvalid();
    whole->updateLayout();
    expectSameLayout(*partial, *whole);
}
