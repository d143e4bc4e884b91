// A change set's playback finds the nodes its record names in the tree as it
// stands, also after other records replaced them with copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/core/ChangeSet.h"
#include "svg/model/Elements.h"

using namespace wxlunasvg;

namespace {

SVGElement* FindBySerial(SVGElement* top, int serial)
{
    if (top->serial() == serial)
        return top;
    for (SVGNode* c = top->firstChild(); c; c = c->nextSibling())
        if (c->isElement())
            if (SVGElement* found = FindBySerial(static_cast<SVGElement*>(c), serial))
                return found;
    return nullptr;
}

}  // namespace

TEST(ChangeSetPlayback, FollowsNodesThatLaterRecordsPutBackAsCopies)
{
    std::unique_ptr<Document> doc =
        Document::loadFromData("<svg viewBox='0 0 8 8'><g id='g'><rect id='r' width='1' height='1'/></g></svg>");
    ASSERT_TRUE(doc);
    SVGElement* group = doc->rootElement()->findElementById("g");
    SVGElement* rect = doc->rootElement()->findElementById("r");
    const int serial = rect->serial();

    sw::ChangeSet widen;
    widen.Begin(doc.get());
    rect->setAttribute(kSpecificityProgram, PropertyID::Width, "2");
    widen.End();
    sw::ChangeSet removal;
    removal.Begin(doc.get());
    group->removeChild(rect).reset();  // the removing edit frees it
    removal.End();
    ASSERT_EQ(FindBySerial(doc->rootElement(), serial), nullptr);

    // Each step back and forth twice: the second time the records know
    // where their nodes are from the first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        removal.Undo();  // a copy with the same serial is back
        widen.Undo();    // writes the copy, not the freed element
        SVGElement* back = FindBySerial(doc->rootElement(), serial);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getAttribute(PropertyID::Width), "1");
        widen.Redo();
        EXPECT_EQ(back->getAttribute(PropertyID::Width), "2");
        removal.Redo();
        EXPECT_EQ(FindBySerial(doc->rootElement(), serial), nullptr);
    }
    // The change of the structure is told with the parent it touched.
    removal.Undo();
    ASSERT_EQ(removal.ChangedParents().size(), 1u);
    EXPECT_EQ(removal.ChangedParents().front(), group);
    ASSERT_EQ(removal.PlacedTops(true).size(), 1u);
    EXPECT_EQ(removal.PlacedTops(true).front()->serial(), serial);
}
