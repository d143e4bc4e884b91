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

namespace {

// Every segment of the path with its points, or "null".
std::string DumpGeometry(const Path& path)
{
    if (path.isNull())
        return "null";
    std::string out;
    Point points[3];
    for (PathIterator it(path); !it.isDone(); it.next()) {
        const SegmentKind kind = it.currentSegment(points);
        out += std::to_string(static_cast<int>(kind));
        const int count = kind == SegmentKind::CubicTo ? 3 : 1;
        for (int i = 0; i < count; ++i)
            out += " " + std::to_string(points[i].x) + "," + std::to_string(points[i].y);
        out += ";";
    }
    return out;
}

// The element's geometry is what its path data reads as when read afresh.
void ExpectGeometryOfItsText(const SVGPathElement& path, const std::string& label)
{
    Path fresh;
    const std::string& text = path.getAttribute(PropertyID::D);
    const bool parsed = fresh.parse(text.data(), text.size());
    EXPECT_EQ(DumpGeometry(path.pathData()), DumpGeometry(fresh)) << label;
    EXPECT_EQ(path.pathDataParsed(), parsed) << label;
}

}  // namespace

// Undo and redo put a path's data back with the geometry it was read into
// rather than reading the text again: the text is byte for byte the one
// recorded, and the geometry is what that text reads as, however the data
// was written.
TEST(ChangeSetPlayback, PathDataComesBackWithTheGeometryOfItsText)
{
    struct Case {
        const char* label;
        const char* before;  // null: no "d" at first
        const char* after;
        bool withGeometry;  // written with its geometry already read
    };
    const Case cases[] = {
        {"a plain write", "m0 0 h10 v10z", "M1,1 L5,5", false},
        {"a write that hands over its geometry", "M0 0 C1 1 2 2 3 3", "M4,4 L8,8 Z", true},
        {"data that reads only in part", "M0 0 L10 0", "M0 0 L10 0 L", false},
        {"a path that had no data", nullptr, "M2 2 L3 3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string before = c.before ? std::string(" d='") + c.before + "'" : std::string();
        std::unique_ptr<Document> doc =
            Document::loadFromData("<svg viewBox='0 0 8 8'><path id='p'" + before + "/></svg>");
        ASSERT_TRUE(doc);
        auto* path = static_cast<SVGPathElement*>(doc->rootElement()->findElementById("p"));
        ASSERT_NE(path, nullptr);
        const std::string textBefore = path->getAttribute(PropertyID::D);
        const std::string geometryBefore = DumpGeometry(path->pathData());

        sw::ChangeSet edit;
        edit.Begin(doc.get());
        if (c.withGeometry) {
            Path geometry;
            const bool parsed = geometry.parse(c.after, std::char_traits<char>::length(c.after));
            ASSERT_TRUE(path->setPathData(kSpecificityProgram, c.after, std::move(geometry), parsed));
        } else {
            path->setAttribute(kSpecificityProgram, PropertyID::D, c.after);
        }
        edit.End();
        const std::string geometryAfter = DumpGeometry(path->pathData());
        ExpectGeometryOfItsText(*path, "after the edit");

        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            edit.Undo();
            EXPECT_EQ(path->getAttribute(PropertyID::D), textBefore);
            EXPECT_EQ(path->hasAttribute(PropertyID::D), c.before != nullptr);
            EXPECT_EQ(DumpGeometry(path->pathData()), geometryBefore);
            if (c.before)
                ExpectGeometryOfItsText(*path, "undone");
            edit.Redo();
            EXPECT_EQ(path->getAttribute(PropertyID::D), c.after);
            EXPECT_EQ(DumpGeometry(path->pathData()), geometryAfter);
            ExpectGeometryOfItsText(*path, "redone");
        }
    }
}
