/*
 * Runs ArrangeCommand on a small icon and compares the ids of the root's children, in document
 * order, after execute, undo and a second execute that serves as redo. The targets are passed as
 * elements, while the reference is passed as a serial. Each case loads a fresh document, because
 * the command changes the tree in place. Further tests cover refused placements, a reference that
 * does not exist, and copies in place of moves.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "commands/ArrangeCommand.h"
#include "support/GeometryCommandFixtures.h"
#include "svg/model/StructureElements.h"

using namespace geometry_fixtures;

namespace {

int RootSerial(const wxlunasvg::Document& document) { return document.rootElement()->serial(); }

// The expected string lists direct children only, so the group appears as "g" and a target moved
// into it drops out of the list.
struct ArrangeCase {
    const char* name;
    std::vector<std::string> targets;
    int kind;
    const char* reference;  // id, or null for the root
    const char* expected;   // element children of the root after the run
};

// Four siblings a b c d and a group g holding "in", with a text node after
// every element child of the root and at the end of g (the parser keeps no
// white space outside text elements, so they are added here).
std::unique_ptr<wxlunasvg::Document> LoadArrangeIcon()
{
    auto document =
        LoadIcon("<rect id=\"a\"/><rect id=\"b\"/><rect id=\"c\"/><rect id=\"d\"/><g id=\"g\"><rect id=\"in\"/></g>");
    wxlunasvg::SVGElement* root = document->rootElement();
    // The children are collected first, because inserting text nodes while walking the list would
    // change it under the loop.
    std::vector<wxlunasvg::SVGNode*> children;
    for (wxlunasvg::SVGNode* node : root->children())
        children.push_back(node);
    for (wxlunasvg::SVGNode* node : children)
        root->insertChildAfter(node, std::make_unique<wxlunasvg::SVGTextNode>(document.get(), "\n"));
    ById(*document, "g")->appendChild(std::make_unique<wxlunasvg::SVGTextNode>(document.get(), " "));
    return document;
}

TEST(ArrangeCommand, PlacesTargetsAndUndoPutsThemBack)
{
    // When several targets share one destination they end in reverse order. After d, a is placed
    // first and b then goes directly behind d, which gives "c d b a g"; the top, bottom and before
    // rows turn out the same way.
    const ArrangeCase cases[] = {
        {"up across text", {"b"}, sw::kArrangeBringUp, nullptr, "a c b d g"},
        // Each passes its current neighbour, here the other target.
        {"up two adjacent", {"b", "c"}, sw::kArrangeBringUp, nullptr, "a b c d g"},
        {"top of the last", {"g"}, sw::kArrangeBringToTop, nullptr, "a b c d g"},
        {"top of two apart", {"a", "c"}, sw::kArrangeBringToTop, nullptr, "b d g c a"},
        {"down", {"c"}, sw::kArrangeSendDown, nullptr, "a c b d g"},
        {"bottom of the first", {"a"}, sw::kArrangeSendToBottom, nullptr, "a b c d g"},
        {"bottom of two", {"c", "d"}, sw::kArrangeSendToBottom, nullptr, "d c a b g"},
        {"after a reference", {"a", "b"}, sw::kArrangeAfterReference, "d", "c d b a g"},
        {"before a reference", {"a", "b"}, sw::kArrangeBeforeReference, "d", "c b a d g"},
        {"into a group ending in text", {"a"}, sw::kArrangeIntoReference, "g", "b c d g"},
    };
    for (const ArrangeCase& c : cases) {
        auto document = LoadArrangeIcon();
        const int reference = c.reference ? ById(*document, c.reference)->serial() : RootSerial(*document);
        // The last argument chooses copying; false moves the targets themselves.
        sw::ArrangeCommand arrange(document.get(), ByIds(*document, c.targets), c.kind, reference, false);
        arrange.execute();
        EXPECT_EQ(ChildIds(document->rootElement()), c.expected) << c.name;
        arrange.undo();
        EXPECT_EQ(ChildIds(document->rootElement()), "a b c d g") << c.name;
        EXPECT_EQ(ChildIds(ById(*document, "g")), "in") << c.name;
        arrange.execute();
        EXPECT_EQ(ChildIds(document->rootElement()), c.expected) << c.name << " (redo)";
    }
}

TEST(ArrangeCommand, IntoAGroupEndingInTextBecomesItsFirstChild)
{
    auto document = LoadArrangeIcon();
    sw::ArrangeCommand arrange(document.get(), ByIds(*document, {"a"}), sw::kArrangeIntoReference,
                               ById(*document, "g")->serial(), false);
    arrange.execute();
    EXPECT_EQ(ChildIds(ById(*document, "g")), "a in");
    // Moved elements stay reachable by id.
    EXPECT_EQ(document->getElementById("a").element()->parentElement(), ById(*document, "g"));
}

TEST(ArrangeCommand, MissingReferenceDoesNothing)
{
    auto document = LoadArrangeIcon();
    // Lies well beyond the next serial to be handed out, so no node of the document can have it.
    const int gone = wxlunasvg::SVGNode::peekNextSerial() + 1000;
    // Relies on the kinds being consecutive integers between these two constants. Even kinds that
    // place nothing next to a reference do nothing without a valid one.
    for (int kind = sw::kArrangeBringToTop; kind <= sw::kArrangeIntoReference; ++kind) {
        sw::ArrangeCommand arrange(document.get(), ByIds(*document, {"a"}), kind, gone, false);
        arrange.execute();
        EXPECT_EQ(ChildIds(document->rootElement()), "a b c d g") << kind;
    }
}

// A move into the moved element's own subtree would take both out of the
// document; a placement before the parentless root has nowhere to go. Both
// are refused before anything is detached.
TEST(ArrangeCommand, ImpossiblePlacementsAreRefusedUntouched)
{
    struct Refusal {
        std::vector<std::string> targets;
        int kind;
        const char* reference;
    };
    // In the first two rows a could be moved on its own, but g would go into its own child or next
    // to itself. One impossible target refuses the whole command, so a must stay in place as well.
    const Refusal refusals[] = {
        {{"a", "g"}, sw::kArrangeIntoReference, "in"},
        {{"a", "g"}, sw::kArrangeAfterReference, "g"},
        {{"g"}, sw::kArrangeBeforeReference, "in"},
        {{"a", "b"}, sw::kArrangeBeforeReference, nullptr},
    };
    for (const Refusal& r : refusals) {
        auto document = LoadArrangeIcon();
        const int reference = r.reference ? ById(*document, r.reference)->serial() : RootSerial(*document);
        sw::ArrangeCommand arrange(document.get(), ByIds(*document, r.targets), r.kind, reference, false);
        EXPECT_THROW(arrange.execute(), std::runtime_error) << r.kind;
        EXPECT_EQ(ChildIds(document->rootElement()), "a b c d g") << r.kind;
        EXPECT_EQ(ChildIds(ById(*document, "g")), "in") << r.kind;
    }
}

TEST(ArrangeCommand, CopiesKeepTheirSerialsAcrossUndoAndRedo)
{
    ScopedGeometryHost host;
    auto document = LoadArrangeIcon();
    auto targets = ByIds(*document, {"a"});
    sw::ArrangeCommand arrange(document.get(), targets, sw::kArrangeIntoReference, ById(*document, "g")->serial(),
                               true);
    arrange.execute();
    EXPECT_EQ(ChildIds(document->rootElement()), "a b c d g");
    // The copy keeps the id "a", so two elements now share it and a lookup by that id would be
    // ambiguous. It is reached through the group instead.
    wxlunasvg::SVGElement* copy = ById(*document, "g")->firstChildElement();
    ASSERT_NE(copy, targets[0]);
    EXPECT_EQ(copy->getAttribute("id"), "a");
    const std::vector<std::uint32_t> copySerial{static_cast<std::uint32_t>(copy->serial())};
    EXPECT_EQ(arrange.ResultSerials(), copySerial);
    arrange.refresh();
    EXPECT_EQ(host->selected, copySerial);

    arrange.undo();
    EXPECT_EQ(ChildIds(ById(*document, "g")), "in");
    EXPECT_EQ(arrange.ResultSerials(), std::vector<std::uint32_t>{static_cast<std::uint32_t>(targets[0]->serial())});
    // Refresh was not called again after the undo, so undo itself clears the selection, which
    // still named the copy.
    EXPECT_EQ(host->clearSelection, 1);
    arrange.execute();
    // Compares pointers: redo puts back the very same copy and does not make a new one, so the
    // command has to keep it alive while it is out of the tree.
    EXPECT_EQ(ById(*document, "g")->firstChildElement(), copy);
    EXPECT_EQ(arrange.ResultSerials(), copySerial);
}

}  // namespace
