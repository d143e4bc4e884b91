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

// Covers each place a paint reference can stand in: a fill attribute, a stroke attribute and a
// style text. As written, #a is painted with twice and #b once. The href of gradient b and that of
// the use name elements too, but the walk does not count them as paint references.
const char kReferencedIcon[] = "<svg viewBox='0 0 32 32'><defs><linearGradient id='a'><stop offset='0'/></linearGradient>"
                     "<radialGradient id='b' href='#a'/><g id='shape'><rect id='r' width='4' height='4' "
                     "fill='url(#a)'/></g></defs><g id='top' stroke='url(#b)'><rect width='8' height='8' "
                     "style='fill:url(#a)'/></g><use href='#shape' x='10'/></svg>";

// With so few ids, random writes soon give several elements the same one, which is why holders are
// counted and not just noted. No element holds "c" at first, so references to it can exist before
// their target does. The empty string stands for having no id.
const char* const kIndexIds[] = {"a", "b", "c", "top", ""};
// Mixes spellings of a reference: bare, quoted with spaces, followed by a fallback colour, and
// left unclosed. The first style below names two ids, so a single write can change two counts.
const char* const kIndexPaints[] = {"url(#a)", "url( '#b' )", "red", "url(#c) blue", "", "url(#nowhere"};
const char* const kIndexStyles[] = {"fill:url(#a);stroke:url(#c)", "opacity:0.5", "", "stroke: url(\"#b\")"};

// What a full walk finds. The painted counts are kept by the id named, whether or not an element
// holds it. The gradient pointers own nothing and last only until the next change of the tree.
struct WalkedReferences {
    std::map<std::string, std::size_t> ids;
    std::map<std::string, std::size_t> painted;
    std::vector<SVGElement*> gradients;
};

// Lists the elements parent first, in document order, with a stack in place of recursion. Children
// are pushed last to first so that the first is popped next: a root holding A (which holds B) and
// C gives root, A, B, C.
std::vector<SVGElement*> referenceTreeOrder(SVGElement* root)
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

WalkedReferences walkReferences(Document& doc)
{
    WalkedReferences w;
    for (SVGElement* e : referenceTreeOrder(doc.rootElement())) {
        if (!e->getAttribute(PropertyID::Id).empty())
            ++w.ids[e->getAttribute(PropertyID::Id)];
        for (PropertyID p : {PropertyID::Fill, PropertyID::Stroke, PropertyID::Style})
            forEachUrlReference(e->getAttribute(p), [&](std::string_view id) { ++w.painted[std::string(id)]; });
        if (e->id() == ElementID::LinearGradient || e->id() == ElementID::RadialGradient)
            w.gradients.push_back(e);
    }
    return w;
}

// Makes one change chosen wholly by draw, so the same draws on the same icon repeat the same
// history. The divisors 11, 101, 7, 3 and 5 take different parts of the number for the different
// choices. The list holds at least the root, so its size is never zero.
void randomReferenceChange(Document& doc, unsigned draw)
{
    std::vector<SVGElement*> list = referenceTreeOrder(doc.rootElement());
    SVGElement* target = list[draw % list.size()];
    SVGElement* other = list[(draw / 11) % list.size()];
    const bool notRoot = target != doc.rootElement();
    switch ((draw / 101) % 8) {
    case 0:
        target->setAttribute(kSpecificityProgram, PropertyID::Id, kIndexIds[(draw / 7) % std::size(kIndexIds)]);
        break;
    case 1:
        target->setAttribute(kSpecificityProgram, (draw / 3) % 2 ? PropertyID::Fill : PropertyID::Stroke,
                             kIndexPaints[(draw / 7) % std::size(kIndexPaints)]);
        break;
    case 2:
        target->setAttribute(kSpecificityProgram, PropertyID::Style, kIndexStyles[(draw / 7) % std::size(kIndexStyles)]);
        break;
    case 3:
        target->removeAttribute((draw / 3) % 2 ? PropertyID::Id : PropertyID::Fill);
        break;
    case 4: {  // a new gradient with an id and a stop, or a group holding a painted shape
        const bool gradient = (draw / 3) % 2 == 0;
        // The new element gets its id and its child before it joins the tree, so the index has to
        // take in a whole subtree from a single insertion.
        auto made = SVGElement::create(&doc, gradient ? ElementID::LinearGradient : ElementID::G);
        made->setAttribute(kSpecificityProgram, PropertyID::Id, kIndexIds[(draw / 7) % std::size(kIndexIds)]);
        auto inner = SVGElement::create(&doc, gradient ? ElementID::Stop : ElementID::Circle);
        inner->setAttribute(kSpecificityProgram, PropertyID::Fill, kIndexPaints[(draw / 5) % std::size(kIndexPaints)]);
        made->appendChild(std::move(inner));
        other->appendChild(std::move(made));
        break;
    }
    case 5:
        if (notRoot)
            target->parentElement()->removeChild(target).reset();
        break;
    case 6: {  // a move: out of the tree and back in elsewhere (not inside itself)
        // The climb starts at other itself, so a target picked twice counts as inside too. Without
        // this check a subtree could be hung below itself.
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
        // Parent, next sibling and copy are all taken first, because the reset destroys target.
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
    // A fixed start makes each test run draw the same numbers. Unsigned arithmetic wraps by
    // definition, and the shift drops the lowest bits, which repeat soonest in this kind of
    // generator. The state carries on from run to run, so the 40 fresh documents each get their
    // own 30 changes.
    unsigned state = 8402u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 4;
    };
    for (int run = 0; run < 40; ++run) {
        std::unique_ptr<Document> doc = Document::loadFromData(kReferencedIcon);
        ASSERT_TRUE(doc);
        (void)doc->referenceIndex();
        // Collects every draw of the run, since the tree at a failing step depends on all the
        // changes before it.
        std::string draws;
        for (int step = 0; step < 30; ++step) {
            const unsigned draw = next();
            draws += " " + std::to_string(draw);
            randomReferenceChange(*doc, draw);
            SCOPED_TRACE("run " + std::to_string(run) + ", draws" + draws);
            const WalkedReferences want = walkReferences(*doc);
            const TreeReferenceIndex& index = doc->referenceIndex();
            using Counts = std::map<std::string, std::size_t>;
            // Copying into an ordered map makes the comparison independent of the index's own
            // order. An id left behind with a count of zero would fail, as the walk never records
            // one.
            ASSERT_EQ(Counts(index.idHolders().begin(), index.idHolders().end()), want.ids);
            ASSERT_EQ(Counts(index.paintReferences().begin(), index.paintReferences().end()), want.painted);
            // Compares the pointers in order: the same elements, in document order, also after
            // moves and replacements.
            ASSERT_EQ(gradientsInDocumentOrder(index), want.gradients);
        }
    }
}
