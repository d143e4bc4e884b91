// The reference index follows every change of the tree: after random
// attribute writes, insertions, removals and moves it answers what a walk
// of the tree answers.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "svg/model/Elements.h"
#include "svg/model/ReferenceIndex.h"

using namespace wxlunasvg;

namespace {

const char kIcon[] = "<svg viewBox='0 0 32 32'><defs><linearGradient id='a'><stop offset='0'/></linearGradient>"
                     "<radialGradient id='b' href='#a'/><g id='shape'><rect id='r' width='4' height='4' "
                     "fill='url(#a)'/></g></defs><g id='top' stroke='url(#b)'><rect width='8' height='8' "
                     "style='fill:url(#a)'/></g><use href='#shape' x='10'/></svg>";

const char* const kIds[] = {"a", "b", "c", "top", ""};
const char* const kPaints[] = {"url(#a)", "url( '#b' )", "red", "url(#c) blue", "", "url(#nowhere"};
const char* const kStyles[] = {"fill:url(#a);stroke:url(#c)", "opacity:0.5", "", "stroke: url(\"#b\")"};

struct Walked {
    std::map<std::string, std::size_t> ids;
    std::map<std::string, std::size_t> painted;
    std::vector<SVGElement*> gradients;
};

std::vector<SVGElement*> inTreeOrder(SVGElement* root)
{
    std::vector<SVGElement*> list;
    std::vector<SVGElement*> stack{root};
    while (!stack.empty()) {
        SVGElement* e = stack.back();
        stack.pop_back();
        list.push_back(e);
        for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
    return list;
}

Walked walk(Document& doc)
{
    Walked w;
    for (SVGElement* e : inTreeOrder(doc.rootElement())) {
        if (!e->getAttribute(PropertyID::Id).empty())
            ++w.ids[e->getAttribute(PropertyID::Id)];
        for (PropertyID p : {PropertyID::Fill, PropertyID::Stroke, PropertyID::Style})
            forEachUrlReference(e->getAttribute(p), [&](std::string_view id) { ++w.painted[std::string(id)]; });
        if (e->id() == ElementID::LinearGradient || e->id() == ElementID::RadialGradient)
            w.gradients.push_back(e);
    }
    return w;
}

void randomChange(Document& doc, unsigned draw)
{
    std::vector<SVGElement*> list = inTreeOrder(doc.rootElement());
    SVGElement* target = list[draw % list.size()];
    SVGElement* other = list[(draw / 11) % list.size()];
    const bool notRoot = target != doc.rootElement();
    switch ((draw / 101) % 8) {
    case 0:
        target->setAttribute(kSpecificityProgram, PropertyID::Id, kIds[(draw / 7) % std::size(kIds)]);
        break;
    case 1:
        target->setAttribute(kSpecificityProgram, (draw / 3) % 2 ? PropertyID::Fill : PropertyID::Stroke,
                             kPaints[(draw / 7) % std::size(kPaints)]);
        break;
    case 2:
        target->setAttribute(kSpecificityProgram, PropertyID::Style, kStyles[(draw / 7) % std::size(kStyles)]);
        break;
    case 3:
        target->removeAttribute((draw / 3) % 2 ? PropertyID::Id : PropertyID::Fill);
        break;
    case 4: {  // a new gradient with an id and a stop, or a group holding a painted shape
        const bool gradient = (draw / 3) % 2 == 0;
        auto made = SVGElement::create(&doc, gradient ? ElementID::LinearGradient : ElementID::G);
        made->setAttribute(kSpecificityProgram, PropertyID::Id, kIds[(draw / 7) % std::size(kIds)]);
        auto inner = SVGElement::create(&doc, gradient ? ElementID::Stop : ElementID::Circle);
        inner->setAttribute(kSpecificityProgram, PropertyID::Fill, kPaints[(draw / 5) % std::size(kPaints)]);
        made->appendChild(std::move(inner));
        other->appendChild(std::move(made));
        break;
    }
    case 5:
        if (notRoot)
            target->parentElement()->removeChild(target).reset();
        break;
    case 6: {  // a move: out of the tree and back in elsewhere (not inside itself)
        bool inside = false;
        for (SVGElement* a = other; a && !inside; a = a->parentElement())
            inside = a == target;
        if (notRoot && !inside)
            other->insertChildBefore(other->firstChild(), target->parentElement()->removeChild(target));
        break;
    }
    default: {  // put back as an exact copy, as an undo does
        if (!notRoot)
            break;
        SVGElement* parent = target->parentElement();
        SVGNode* next = target->nextSibling();
        std::unique_ptr<SVGNode> copy = copyKeepingSerials(*target);
        parent->removeChild(target).reset();
        parent->insertChildBefore(next, std::move(copy));
        break;
    }
    }
}

}  // namespace

TEST(ModelReferenceIndex, AnswersWhatAWalkOfTheTreeAnswersAfterEveryChange)
{
    unsigned state = 8402u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 4;
    };
    for (int run = 0; run < 40; ++run) {
        std::unique_ptr<Document> doc = Document::loadFromData(kIcon);
        ASSERT_TRUE(doc);
        (void)doc->referenceIndex();
        std::string draws;
        for (int step = 0; step < 30; ++step) {
            const unsigned draw = next();
            draws += " " + std::to_string(draw);
            randomChange(*doc, draw);
            SCOPED_TRACE("run " + std::to_string(run) + ", draws" + draws);
            const Walked want = walk(*doc);
            const TreeReferenceIndex& index = doc->referenceIndex();
            ASSERT_EQ(std::map<std::string, std::size_t>(index.idHolders().begin(), index.idHolders().end()), want.ids);
            ASSERT_EQ(std::map<std::string, std::size_t>(index.paintReferences().begin(), index.paintReferences().end()),
                      want.painted);
            ASSERT_EQ(gradientsInDocumentOrder(index), want.gradients);
        }
    }
}
