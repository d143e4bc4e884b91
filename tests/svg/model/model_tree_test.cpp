// The element tree: names, attributes with specificity, children, cloning,
// serials and the id map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "svg/model/Elements.h"

using namespace wxlunasvg;

namespace {

std::unique_ptr<Document> loadTree(const std::string& text) { return Document::loadFromData(text); }

// Lists the attribute ids so that tests can compare the order of two elements. Entries are stored
// oldest first, so the walk goes backwards.
std::vector<PropertyID> attributeOrder(const SVGElement* e)
{
    // The list as the model reads it: newest first.
    std::vector<PropertyID> ids;
    for (auto it = e->attributes().rbegin(); it != e->attributes().rend(); ++it)
        ids.push_back(it->id);
    return ids;
}

}  // namespace

// Pins the name lookups: which spellings share an id, which names are refused, and two numeric
// values.
TEST(ModelTree, NameTables)
{
    // A link element is treated as a plain group, so both names give one id.
    EXPECT_EQ(elementIdFromName("a"), ElementID::G);
    EXPECT_EQ(elementIdFromName("g"), ElementID::G);
    EXPECT_EQ(elementIdFromName("use"), ElementID::Use);
    // Element names are matched by exact case and without a namespace prefix; anything else is
    // Unknown.
    EXPECT_EQ(elementIdFromName("Rect"), ElementID::Unknown);
    EXPECT_EQ(elementIdFromName("svg:rect"), ElementID::Unknown);
    // Both spellings of href give one id, which is why an element can hold only one of them, as
    // SpecificityDecidesWhichWriteStays checks.
    EXPECT_EQ(propertyIdFromName("xlink:href"), PropertyID::Href);
    EXPECT_EQ(propertyIdFromName("href"), PropertyID::Href);
    EXPECT_EQ(propertyIdFromName("xml:space"), PropertyID::White_Space);
    EXPECT_EQ(propertyIdFromName("white-space"), PropertyID::White_Space);
    EXPECT_EQ(propertyIdFromName("fill"), PropertyID::Fill);
    EXPECT_EQ(propertyIdFromName("y2"), PropertyID::Y2);
    EXPECT_EQ(propertyIdFromName("data-x"), PropertyID::Unknown);
    // The style sheet lookup knows fewer names than the markup one: x is an attribute here, not a
    // CSS property.
    EXPECT_EQ(cssPropertyIdFromName("x"), PropertyID::Unknown);
    EXPECT_EQ(cssPropertyIdFromName("stroke-width"), PropertyID::Stroke_Width);
    // Fixes the numbers themselves, so an enumerator added or moved ahead of these two makes the
    // test fail.
    EXPECT_EQ(static_cast<int>(PropertyID::Y2), 75);
    EXPECT_EQ(static_cast<int>(PropertyID::Href), 25);
}

TEST(ModelTree, FactoryMakesEveryKindAndRefusesOthers)
{
    auto doc = loadTree("<svg/>");
    ASSERT_TRUE(doc);
    // Ids 2 to 25 are the kinds that can be made. Each element is dropped at the end of its round
    // without having joined the tree.
    for (int k = 2; k <= 25; ++k) {
        auto e = SVGElement::create(doc.get(), ElementID(k));
        ASSERT_TRUE(e) << k;
        EXPECT_EQ(int(e->id()), k);
    }
    // A refused id gives a null pointer: the two special values, and 26, the first number past the
    // range.
    EXPECT_FALSE(SVGElement::create(doc.get(), ElementID::Unknown));
    EXPECT_FALSE(SVGElement::create(doc.get(), ElementID::Star));
    EXPECT_FALSE(SVGElement::create(doc.get(), ElementID(26)));
}

TEST(ModelTree, SpecificityDecidesWhichWriteStays)
{
    auto doc = loadTree("<svg><rect fill='red'/></svg>");
    ASSERT_TRUE(doc);
    auto* rect = static_cast<SVGElement*>(doc->rootElement()->firstChild());
    EXPECT_EQ(rect->getAttribute("fill"), "red");
    // A write by name is stronger than the markup's red and stronger than a style sheet, so the
    // next write returns false and blue stays.
    EXPECT_TRUE(rect->setAttribute("fill", "blue"));
    EXPECT_FALSE(rect->setAttribute(kSpecificityStyleSheet, PropertyID::Fill, "green"));
    EXPECT_EQ(rect->getAttribute("fill"), "blue");
    // A name with no property id stores nothing and reports false.
    EXPECT_FALSE(rect->setAttribute("bogus", "1"));

    // One attribute for both spellings of href; the later write wins.
    EXPECT_TRUE(rect->setAttribute(kSpecificityMarkup, PropertyID::Href, "#a"));
    EXPECT_TRUE(rect->setAttribute("xlink:href", "#b"));
    EXPECT_EQ(rect->getAttribute("href"), "#b");
    int hrefs = 0;
    // Counts the stored entries, since reading the value alone would not show a second href left
    // behind in the list.
    for (const AttributeEntry& a : rect->attributes())
        hrefs += a.id == PropertyID::Href;
    EXPECT_EQ(hrefs, 1);
}

// Handles return an empty string both for an empty and for a missing attribute, so only
// hasAttribute tells the two apart.
TEST(ModelTree, EmptyAndMissingAttributesThroughHandles)
{
    auto doc = loadTree("<svg><rect id='r' fill=''/></svg>");
    ASSERT_TRUE(doc);
    Element rect = doc->getElementById("r");
    ASSERT_FALSE(rect.isNull());
    EXPECT_TRUE(rect.hasAttribute("fill"));
    EXPECT_EQ(rect.getAttribute("fill"), "");
    EXPECT_FALSE(rect.hasAttribute("stroke"));
    EXPECT_EQ(rect.getAttribute("stroke"), "");
    EXPECT_FALSE(rect.hasAttribute("nonsense"));
    // A handle without a node answers each question with false, an empty list or another null
    // handle, so callers may chain calls without checking first.
    Element none;
    EXPECT_FALSE(none.hasAttribute("fill"));
    EXPECT_TRUE(none.children().empty());
    EXPECT_TRUE(none.parentElement().isNull());
    EXPECT_EQ(rect.parentElement().node(), doc->rootElement());
}

// A clone is a new, detached subtree: its attribute list comes out in the opposite order, its
// nodes get new serials, and its ids are not entered in the document's map.
TEST(ModelTree, CloneReversesAttributesAndTakesFreshSerials)
{
    auto doc = loadTree("<svg><g id='g' x='1' y='2' class='c'><rect/>text<circle/></g></svg>");
    ASSERT_TRUE(doc);
    auto* g = doc->rootElement()->findElementById("g");
    ASSERT_TRUE(g);
    const auto original = attributeOrder(g);
    // The argument asks for the children as well. The caller owns the copy until it is placed in a
    // tree.
    std::unique_ptr<SVGNode> copyNode = g->clone(true);
    auto* copy = static_cast<SVGElement*>(copyNode.get());
    auto reversed = attributeOrder(copy);
    // Turning the copy's order round once more must give the original's order exactly, which also
    // shows that no attribute was lost or doubled.
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(reversed, original);
    EXPECT_EQ(copy->parentElement(), nullptr);
    EXPECT_NE(copy->serial(), g->serial());
    ASSERT_EQ(copy->childCount(), 2);  // text outside text elements is not kept
    // Walks both child lists in step. The loop tests only the original's pointer, so it relies on
    // the count asserted above to keep the copy's from running out.
    for (SVGNode *a = g->firstChild(), *b = copy->firstChild(); a; a = a->nextSibling(), b = b->nextSibling()) {
        EXPECT_NE(a->serial(), b->serial());
        EXPECT_EQ(b->parentElement(), copy);
    }
    // Copies are not registered: the original keeps its id.
    EXPECT_EQ(doc->rootElement()->findElementById("g"), g);
}

// Follows one child list through four insertions and a removal. The group starts as a, b and ends
// the insertions as line, ellipse, a, path, b, circle.
TEST(ModelTree, InsertAndRemove)
{
    auto doc = loadTree("<svg><g id='g'><rect id='a'/><rect id='b'/></g><rect id='outside'/></svg>");
    ASSERT_TRUE(doc);
    SVGRootElement* root = doc->rootElement();
    auto* g = root->findElementById("g");
    auto* a = root->findElementById("a");
    auto* outside = root->findElementById("outside");

    // The reference node is not a child of g, so the new node goes to the end instead of being
    // refused.
    SVGNode* appended = g->insertChildAfter(outside, SVGElement::create(doc.get(), ElementID::Circle));
    EXPECT_EQ(g->lastChild(), appended);
    // A null reference for insertion before puts the node first.
    SVGNode* prepended = g->insertChildBefore(nullptr, SVGElement::create(doc.get(), ElementID::Line));
    EXPECT_EQ(g->firstChild(), prepended);
    SVGNode* afterA = g->insertChildAfter(a, SVGElement::create(doc.get(), ElementID::Path));
    EXPECT_EQ(a->nextSibling(), afterA);
    SVGNode* beforeA = g->insertChildBefore(a, SVGElement::create(doc.get(), ElementID::Ellipse));
    EXPECT_EQ(a->previousSibling(), beforeA);
    EXPECT_EQ(g->childCount(), 6);

    // Asking for a node that is not a child returns null and leaves the list alone.
    EXPECT_EQ(g->removeChild(outside), nullptr);
    EXPECT_EQ(g->childCount(), 6);
    // Removal hands ownership to the caller. Holding the node here keeps the pointer a valid for
    // the second removal below, which must find that it is no longer a child.
    std::unique_ptr<SVGNode> removed = g->removeChild(a);
    ASSERT_EQ(removed.get(), a);
    EXPECT_EQ(g->childCount(), 5);
    // The neighbours on both sides of the gap must now point at each other.
    EXPECT_EQ(beforeA->nextSibling(), afterA);
    EXPECT_EQ(g->removeChild(a), nullptr);
}

// Removing a group must take the ids of its whole subtree out of the map, not just its own.
TEST(ModelTree, RemovedElementsLeaveTheIdMap)
{
    auto doc = loadTree("<svg><g id='g'><rect id='a'/><rect id='b'/></g></svg>");
    ASSERT_TRUE(doc);
    SVGRootElement* root = doc->rootElement();
    auto* g = root->findElementById("g");
    std::unique_ptr<SVGNode> removed = root->removeChild(g);
    ASSERT_TRUE(removed);
    // The nodes are destroyed before the lookups, so an entry left in the map would be a dangling
    // pointer.
    removed.reset();
    EXPECT_EQ(root->findElementById("g"), nullptr);
    EXPECT_EQ(root->findElementById("a"), nullptr);
    EXPECT_TRUE(doc->getElementById("b").isNull());
}

TEST(ModelTree, FirstRegistrationWins)
{
    auto doc = loadTree("<svg><rect id='x' width='1'/><rect id='x' width='2'/></svg>");
    ASSERT_TRUE(doc);
    // Both elements carry the id x; the width tells which of them answered.
    EXPECT_EQ(doc->getElementById("x").getAttribute("width"), "1");
    // With the first one gone, the one left in the tree answers to the id.
    doc->rootElement()->removeChild(doc->rootElement()->firstChild());
    EXPECT_EQ(doc->getElementById("x").getAttribute("width"), "2");
}

// Collects the serials of the whole tree, five nodes counting the text node, and checks that no
// two are equal.
TEST(ModelTree, SerialsAreUniqueAndGrow)
{
    auto doc = loadTree("<svg><g><rect/></g><text>a</text></svg>");
    ASSERT_TRUE(doc);
    std::vector<int> serials;
    // Walks with a stack of its own. The order of visits does not matter, because the serials are
    // sorted afterwards.
    std::vector<const SVGNode*> stack{doc->rootElement()};
    while (!stack.empty()) {
        const SVGNode* n = stack.back();
        stack.pop_back();
        serials.push_back(n->serial());
        // Text nodes have no child list, so only elements may be cast and searched further.
        if (n->isElement())
            for (SVGNode* c : static_cast<const SVGElement*>(n)->children())
                stack.push_back(c);
    }
    // Sorting puts equal serials side by side, where adjacent_find sees them, and puts the largest
    // last for the check against the next one to be given out.
    std::sort(serials.begin(), serials.end());
    EXPECT_EQ(std::adjacent_find(serials.begin(), serials.end()), serials.end());
    EXPECT_GT(SVGNode::peekNextSerial(), serials.back());
}

TEST(ModelTree, ViewportSizeAndContainerBoxes)
{
    auto doc = loadTree("<svg width='50' height='40'><g id='g'><rect x='10' y='10' width='5' height='5'/><g/>"
                        "<defs><rect width='500' height='500'/></defs></g></svg>");
    ASSERT_TRUE(doc);
    // The size reported here is 300 by 150, not the root's own width of 50 and height of 40.
    const Size vp = doc->rootElement()->currentViewportSize();
    EXPECT_EQ(vp.w, 300);
    EXPECT_EQ(vp.h, 150);
    // The rect covers 10 to 15 on both axes; joined with a zero box at the origin it gives 0 to
    // 15. The 500 by 500 rect inside defs adds nothing.
    const Rect box = doc->rootElement()->findElementById("g")->fillBoundingBox();
    EXPECT_EQ(box, Rect(0, 0, 15, 15));

    // No child here counts towards the box: defs is skipped and the rect is not displayed. The
    // group then has a zero box at the origin, not an invalid one.
    auto hidden = loadTree("<svg><g id='g'><defs/><rect display='none' width='5' height='5'/></g></svg>");
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->rootElement()->findElementById("g")->fillBoundingBox(), Rect(0, 0, 0, 0));
}

// Layout, drawing, the box and destruction must each cope with 200000 levels. One stack frame per
// level could exhaust the thread's stack and end the test program.
TEST(ModelTree, DeepTreesAreDestroyedWithoutRecursion)
{
    // Far deeper than the parser allows: built by program edits.
    auto doc = loadTree("<svg/>");
    ASSERT_TRUE(doc);
    SVGElement* parent = doc->rootElement();
    // appendChild takes ownership and returns the placed node, which becomes the parent of the
    // next, so each group holds a single child.
    for (int i = 0; i < 200000; ++i)
        parent = static_cast<SVGElement*>(parent->appendChild(SVGElement::create(doc.get(), ElementID::G)));
    doc->updateLayout();
    Bitmap bitmap(4, 4);
    doc->render(bitmap);
    EXPECT_TRUE(Element(doc->rootElement()).computeBoundingBox().isValid());
    // Destroyed explicitly, so the deep teardown happens inside the test and the line after it is
    // reached only if it succeeded.
    doc.reset();
    SUCCEED();
}

// A subtree that leaves the tree and comes back is laid out again for edits
// made after its return, and its edits while outside are not noted.
TEST(ModelTree, SubtreeMovedOutAndBackIsLaidOutAfterEdits)
{
    auto doc = loadTree("<svg width='100' height='100' viewBox='0 0 100 100'><g id='a'><g id='g'>"
                        "<rect id='r' width='10' height='10'/></g></g><g id='b'/></svg>");
    ASSERT_TRUE(doc);
    // The pointers are taken while all of it is in the tree, since ids are not found once their
    // subtree is removed. They stay good because the subtree is kept alive in taken.
    SVGElement* a = doc->rootElement()->findElementById("a");
    SVGElement* b = doc->rootElement()->findElementById("b");
    SVGElement* g = doc->rootElement()->findElementById("g");
    auto* rect = static_cast<SVGElement*>(g->firstChild());
    std::unique_ptr<SVGNode> taken = a->removeChild(g);
    ASSERT_TRUE(taken);
    // Edited while detached: the write succeeds, though no layout of the document can reach the
    // rect now.
    EXPECT_TRUE(rect->setAttribute(kSpecificityProgram, PropertyID::Width, "20"));
    // This layout runs without the subtree, so the document counts as laid out before the subtree
    // comes back.
    doc->updateLayout();
    b->appendChild(std::move(taken));
    doc->updateLayout();
    // The return itself must cause a new layout, which picks up the width of 20 written outside.
    EXPECT_EQ(rect->fillBoundingBox(), Rect(0, 0, 20, 10));
    // An edit after the return must be noted again. If the rect or its parents still held marks
    // from before the removal, this change could be missed and the height would stay 10.
    EXPECT_TRUE(rect->setAttribute(kSpecificityProgram, PropertyID::Height, "30"));
    doc->updateLayout();
    EXPECT_EQ(rect->fillBoundingBox(), Rect(0, 0, 20, 30));
    // The new parent's box has to follow as well, not only the edited element's.
    EXPECT_EQ(b->fillBoundingBox(), Rect(0, 0, 20, 30));
}

TEST(ModelTree, RemovedAttributesGiveBackTheDefault)
{
    auto doc = loadTree("<svg><rect id='r' width='10' height='5' transform='scale(2)' fill='red'/></svg>");
    ASSERT_TRUE(doc);
    auto* rect = doc->rootElement()->findElementById("r");
    EXPECT_TRUE(rect->removeAttribute(PropertyID::Width));
    EXPECT_TRUE(rect->removeAttribute(PropertyID::Transform));
    // Nothing is left to remove, so the second call reports false.
    EXPECT_FALSE(rect->removeAttribute(PropertyID::Width));
    EXPECT_FALSE(rect->hasAttribute(PropertyID::Width));
    doc->updateLayout();
    // Only the width was removed and the height is still 5, but with the default width of 0 the
    // whole box is expected to be zero.
    EXPECT_EQ(rect->fillBoundingBox(), Rect(0, 0, 0, 0));
    EXPECT_TRUE(rect->localTransform().isIdentity());
    // A later write of any specificity is taken again.
    EXPECT_TRUE(rect->setAttribute(kSpecificityMarkup, PropertyID::Width, "3"));
    doc->updateLayout();
    EXPECT_EQ(rect->fillBoundingBox(), Rect(0, 0, 3, 5));
}

// Callers skip work on an element whose revision they saw before, so every
// way of changing its attributes or their parsed values must move it, and
// reading must not.
TEST(ModelTree, AttributeRevisionMovesWithEveryChange)
{
    auto doc = loadTree("<svg><path d=\"M0 0L4 4\" fill=\"red\"/><path d=\"M0 0L4 4\"/></svg>");
    ASSERT_TRUE(doc);
    auto* path = static_cast<SVGPathElement*>(doc->rootElement()->firstChildElement());
    auto* other = static_cast<SVGPathElement*>(path->nextSiblingElement());
    // Two elements with the same path data still have different revisions, so a revision
    // remembered from one cannot be mistaken for the other's.
    EXPECT_NE(path->attributeRevision(), other->attributeRevision());

    std::uint64_t seen = path->attributeRevision();
    // Each call also takes the current revision as the new starting point, so an answer covers
    // only what happened since the call before.
    const auto moved = [&] {
        const bool changed = path->attributeRevision() != seen;
        seen = path->attributeRevision();
        return changed;
    };
    (void)path->getAttribute(PropertyID::D);
    (void)path->findAttribute(PropertyID::Fill);
    doc->updateLayout();
    EXPECT_FALSE(moved());
    EXPECT_TRUE(path->setAttribute(kSpecificityProgram, PropertyID::D, "M1 1L2 2"));
    EXPECT_TRUE(moved());
    EXPECT_TRUE(path->removeAttribute(PropertyID::Fill));
    EXPECT_TRUE(moved());
    // A removal that finds nothing changes nothing, so the revision must stay.
    EXPECT_FALSE(path->removeAttribute(PropertyID::Fill));
    EXPECT_FALSE(moved());
    // This changes the parsed value without going through setAttribute. Callers depend on the
    // parsed geometry too, so the revision has to move here as well.
    path->parseAttribute(PropertyID::D, "M5 5L6 6");
    EXPECT_TRUE(moved());
    Path geometry;
    // The second argument is the length of the text, 8 characters here.
    EXPECT_TRUE(geometry.parse("M3 3L4 4", 8));
    EXPECT_TRUE(path->setPathData(kSpecificityProgram, "M3 3L4 4", geometry, true));
    EXPECT_TRUE(moved());
}

// Checks the two ways of giving a path its data: as text the element parses, and as text together
// with geometry parsed beforehand.
TEST(ModelTree, PathDataTakenWithItsGeometry)
{
    auto doc = loadTree("<svg><path d=\"M0 0L4 4\"/></svg>");
    ASSERT_TRUE(doc);
    auto* path = static_cast<SVGPathElement*>(doc->rootElement()->firstChildElement());
    EXPECT_TRUE(path->pathDataParsed());
    // The element's path shares its geometry with a copy; reading new text
    // into the element leaves the copy as it was.
    const Path copy = path->pathData();
    EXPECT_TRUE(path->setAttribute(kSpecificityProgram, PropertyID::D, "M1 1L2 2L3 3"));
    // The copy still spans 0 to 4, while the element's new data spans 1 to 3 and is 2 wide.
    EXPECT_EQ(copy.boundingBox().w, 4.f);
    EXPECT_EQ(path->pathData().boundingBox().w, 2.f);

    // The last point lacks its y. The write is still accepted and the text stored, but
    // pathDataParsed then tells that the data was not read to its end.
    EXPECT_TRUE(path->setAttribute(kSpecificityProgram, PropertyID::D, "M1 1L2"));
    EXPECT_FALSE(path->pathDataParsed());

    Path geometry;
    EXPECT_TRUE(geometry.parse("M0 0L8 2", 8));
    // The element takes the finished geometry together with its text and is expected to count as
    // fully parsed again, although the write before it was not.
    EXPECT_TRUE(path->setPathData(kSpecificityProgram, "M0 0L8 2", geometry, true));
    EXPECT_EQ(path->getAttribute(PropertyID::D), "M0 0L8 2");
    EXPECT_TRUE(path->pathDataParsed());
    EXPECT_EQ(path->pathData().boundingBox().w, 8.f);
    EXPECT_EQ(path->findAttribute(PropertyID::D)->specificity, kSpecificityProgram);

    // A stronger stored value refuses the weaker write, text and geometry.
    EXPECT_FALSE(path->setPathData(kSpecificityMarkup, "M0 0L1 1", geometry, true));
    // The refused call must not have replaced the text while turning down the geometry.
    EXPECT_EQ(path->getAttribute(PropertyID::D), "M0 0L8 2");
}

// A copy keeping serials takes each path's geometry from the original
// rather than reading its text again: what it holds must be what a fresh
// read of that text gives, parsed in full or not, for named and generated
// data, and an edit of either side leaves the other as it was.
TEST(ModelTree, CopiesKeepingSerialsHoldThePathsTheirTextsReadAndBoxesFollowEachWrite)
{
    // Hand-picked texts: whole paths, ones cut off in the middle, an empty one, one without a
    // first move, and one whose 1e39 is too large for a float.
    std::vector<std::string> data = {"M0 0L4 4", "M1 1L2", "", "M0 0C1 1 2 2 3 3ZM5 5h2v2z", "m1 1l2 2",
                                     "M0 0A2 2 0 0 1 4 4", "L1 1", "M0,0 1,1 2", "M0 0L1e39 0"};
    const char* const pieces[] = {"M", "l", "C", "z", "H", "a", "0", "1.5", "-2", " ", ",", "e3", "."};
    // A fixed start value gives the same 200 texts in each run, so a failure can be repeated.
    // Unsigned arithmetic wraps round by definition, as the generator needs.
    unsigned state = 7;
    for (int i = 0; i < 200; ++i) {
        std::string text = "M";
        // Texts hold 1 to 17 pieces after the opening M, chosen without regard to grammar, so many
        // of them break off at odd places.
        for (int j = 0; j < 1 + i % 17; ++j) {
            state = state * 1103515245u + 12345u;
            // The upper bits are used because the low bits of such a generator repeat after a
            // short cycle.
            text += pieces[(state >> 16) % std::size(pieces)];
        }
        data.push_back(text);
    }
    // Writes a path as text so that two geometries can be compared segment by segment. A null path
    // is given its own word, apart from a path that merely has no segments.
    const auto dump = [](const Path& path) {
        std::string out;
        if (path.isNull())
            return std::string("null");
        PathIterator it(path);
        Point p[3];
        for (; !it.isDone(); it.next()) {
            const SegmentKind command = it.currentSegment(p);
            out += std::to_string(static_cast<int>(command)) + ":";
            // A cubic curve has three points to print, the other kinds one.
            for (int k = 0; k < (command == SegmentKind::CubicTo ? 3 : 1); ++k)
                out += std::to_string(p[k].x) + "," + std::to_string(p[k].y) + " ";
        }
        return out;
    };
    auto doc = loadTree("<svg><g><path id=\"p\" fill=\"red\"/></g></svg>");
    ASSERT_TRUE(doc);
    auto* path = static_cast<SVGPathElement*>(doc->getElementById("p").element());
    // The reference element: it is given the same text by setAttribute in each round and is not
    // itself copied, so its geometry is what a plain read gives.
    auto* fresh = static_cast<SVGPathElement*>(doc->rootElement()->appendChild(SVGElement::create(doc.get(), ElementID::Path)));
    for (const std::string& text : data) {
        SCOPED_TRACE("d=\"" + text + "\"");
        // Written at the markup's strength each time: an equal specificity replaces the old value,
        // so the one element can serve for all the texts.
        ASSERT_TRUE(path->setAttribute(kSpecificityMarkup, PropertyID::D, text));
        ASSERT_TRUE(fresh->setAttribute(kSpecificityMarkup, PropertyID::D, text));
        // Boxes are kept per element between questions: each write of the
        // data gives the box a fresh element of that data has.
        const auto box = [](SVGElement* e) {
            // Printing the four numbers lets a box be compared as one string, and a mismatch shows
            // all of it.
            const Box b = Element(e).computeBoundingBox();
            return std::to_string(b.x) + " " + std::to_string(b.y) + " " + std::to_string(b.w) + " " +
                   std::to_string(b.h);
        };
        // Asked twice, so that both the first answer and one possibly kept from it are compared.
        for (int ask = 0; ask < 2; ++ask)
            EXPECT_EQ(box(path), box(fresh));
        // The parent group is copied, so the path is reached as a child inside a copied subtree.
        const std::unique_ptr<SVGNode> group = copyKeepingSerials(*path->parentElement());
        ASSERT_TRUE(group);
        auto* copy = dynamic_cast<SVGPathElement*>(static_cast<SVGElement*>(group.get())->firstChildElement());
        ASSERT_TRUE(copy);
        // Unlike clone, this copy has the same serials as the original, and below also the same
        // attribute order.
        EXPECT_EQ(copy->serial(), path->serial());
        EXPECT_EQ(copy->getAttribute(PropertyID::D), text);
        EXPECT_EQ(copy->findAttribute(PropertyID::D)->specificity, kSpecificityMarkup);
        EXPECT_EQ(attributeOrder(copy), attributeOrder(path));
        EXPECT_EQ(copy->pathDataParsed(), fresh->pathDataParsed());
        EXPECT_EQ(dump(copy->pathData()), dump(fresh->pathData()));
        // Shared geometry is copied before either side changes it.
        EXPECT_EQ(box(copy), box(fresh));
        // The stronger write goes to the copy alone. On the original it would make the next
        // round's markup write fail.
        ASSERT_TRUE(copy->setAttribute(kSpecificityProgram, PropertyID::D, "M0 0L9 9"));
        // The original must still hold the geometry of its own text, although the copy shared it
        // until the write above.
        EXPECT_EQ(dump(path->pathData()), dump(fresh->pathData()));
        EXPECT_EQ(box(path), box(fresh));
        EXPECT_EQ(box(copy), "0.000000 0.000000 9.000000 9.000000");
    }
}

// Layout runs again only after a change; every kind of change, in this
// document or while another one is laid out, must still reach the boxes.
TEST(ModelTree, LayoutFollowsEveryChange)
{
    auto doc = loadTree("<svg viewBox=\"0 0 100 100\"><g><rect width=\"4\" height=\"4\"/></g></svg>");
    // A second, unrelated document, there to show that laying out one does not use up the pending
    // changes of the other.
    auto other = loadTree("<svg viewBox=\"0 0 10 10\"><rect width=\"1\" height=\"1\"/></svg>");
    ASSERT_TRUE(doc && other);
    SVGElement* group = doc->rootElement()->firstChildElement();
    SVGElement* rect = group->firstChildElement();
    // Asks the group rather than the rect, so each check also shows that a change in a child
    // reached its parent's box.
    const auto width = [&] { return group->paintBoundingBox().w; };
    doc->updateLayout();
    EXPECT_EQ(width(), 4.f);

    rect->setAttribute(kSpecificityProgram, PropertyID::Width, "8");
    // Laying out the other document between the edit and this document's layout must not make the
    // edit count as handled, or the width would stay 4.
    other->updateLayout();
    doc->updateLayout();
    EXPECT_EQ(width(), 8.f);

    std::unique_ptr<SVGElement> added = SVGElement::create(doc.get(), ElementID::Rect);
    added->setAttribute(kSpecificityProgram, PropertyID::X, "10");
    added->setAttribute(kSpecificityProgram, PropertyID::Width, "10");
    added->setAttribute(kSpecificityProgram, PropertyID::Height, "1");
    // The new rect is not yet in the tree, so the group's width stays 8 after this layout.
    doc->updateLayout();
    EXPECT_EQ(width(), 8.f);
    SVGNode* inserted = group->appendChild(std::move(added));
    doc->updateLayout();
    // The added rect runs from 10 to 20 and the first from 0 to 8, so the group spans 20.
    EXPECT_EQ(width(), 20.f);

    // The returned pointer is reset at once, so the node is destroyed before the next layout,
    // which must not touch it.
    group->removeChild(inserted).reset();
    doc->updateLayout();
    EXPECT_EQ(width(), 8.f);

    EXPECT_TRUE(rect->removeAttribute(PropertyID::Width));
    doc->updateLayout();
    // With nothing changed in between, the second layout has no new work, and the result of the
    // first must stand.
    doc->updateLayout();
    // Without its width the rect falls back to 0, and the group has nothing else to measure.
    EXPECT_EQ(width(), 0.f);
}
