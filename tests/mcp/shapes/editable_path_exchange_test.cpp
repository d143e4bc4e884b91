// Paths exchanged as anchors with handles: loading an element, the JSON
// reader's messages, building paths back and the index readers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mcp/shapes/EditablePathExchange.h"
#include "svg/model/wxlunasvg.h"

using nlohmann::json;

namespace {

// Wraps the artwork in a 24 by 24 svg root, so a case spells out nothing but its own elements. The
// elements looked up later belong to the returned document, so the caller keeps the pointer until
// it is done with them.
std::unique_ptr<wxlunasvg::Document> LoadIcon(const std::string& artwork)
{
    return wxlunasvg::Document::loadFromData("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>" + artwork +
                                             "</svg>");
}

wxlunasvg::Element ById(const wxlunasvg::Document& document, const char* id)
{
    return document.getElementById(id);
}

// Folds the reader's two results into one string: "ok" when it returns true, otherwise the message
// it filled in. The subpaths it read are dropped, so these cases judge acceptance and wording, not
// the values.
std::string ReadMessage(const json& value)
{
    std::vector<swmcp::EditableSubpath> subpaths;
    std::string message;
    return swmcp::ReadEditablePath(value, subpaths, message) ? "ok" : message;
}

// The smallest anchor the reader accepts: a position without type, "in" or "out". Cases add those
// members through With.
json Anchor(float x, float y) { return {{"p", {{"x", x}, {"y", y}}}}; }

// An editable of one subpath holding `anchor`.
json OneAnchor(json anchor) { return {{"subpaths", json::array({{{"anchors", json::array({std::move(anchor)})}}})}}; }

// Takes the value by copy, so a shared base such as `good` stays unchanged from one case to the
// next. A key that is already there is replaced.
json With(json value, const char* key, json member)
{
    value[key] = std::move(member);
    return value;
}

// The point kinds of a built path: "A" anchor, "c" control point.
std::string Kinds(const sw::EditablePath& path)
{
    // A straight segment between two anchors reads "AA", a cubic one "AccA".
    std::string kinds;
    for (const sw::PathPoint& point : path.points)
        kinds += point.IsAnchor() ? 'A' : 'c';
    return kinds;
}

}  // namespace

// The steps share `paths`, `subpaths` and `message`, so their order matters: an element is loaded,
// its anchors are classified, and then the JSON is written from them.
TEST(EditablePathExchange, SubpathsLoadAndWriteInDataOrder)
{
    auto document = LoadIcon("<path id='one' d='M0 0L10 0L10 10Z'/>"
                             "<path id='two' d='M0 0H4V4Z M10 10C12 10 14 12 14 14'/><rect id='r' width='2' height='2'/>"
                             "<path id='bare'/>");
    ASSERT_TRUE(document);
    std::vector<sw::EditablePath> paths;
    std::string message;
    ASSERT_TRUE(swmcp::LoadEditableSubpaths(ById(*document, "one"), paths, message));
    ASSERT_EQ(paths.size(), 1u);
    std::vector<swmcp::EditableSubpath> subpaths;
    swmcp::ClassifyAnchors(paths, subpaths);
    // The fill rule is matched without regard to case or surrounding spaces, and it is written in
    // its plain lower-case form.
    const json one = swmcp::EditablePathToJson(subpaths, " EvenOdd ");
    EXPECT_EQ(one["fillRule"], "evenodd");
    ASSERT_EQ(one["subpaths"].size(), 1u);
    EXPECT_TRUE(one["subpaths"][0]["closed"].get<bool>());
    // `one` is const, so looking up a key cannot add it. The writer therefore has to put "in" and
    // "out" there with the value null when an anchor between straight segments has no handles.
    EXPECT_TRUE(one["subpaths"][0]["anchors"][1]["in"].is_null());
    EXPECT_TRUE(one["subpaths"][0]["anchors"][1]["out"].is_null());
    EXPECT_EQ(one["subpaths"][0]["anchors"][1]["p"], (json{{"x", 10.0}, {"y", 0.0}}));

    ASSERT_TRUE(swmcp::LoadEditableSubpaths(ById(*document, "two"), paths, message));
    // `paths` still held the one path of the element before. A count of 2 rather than 3 shows that
    // loading replaces the old content.
    ASSERT_EQ(paths.size(), 2u);
    // The serial ties a loaded path back to the element it came from, also for the second subpath
    // of that element.
    EXPECT_EQ(paths[1].elementSerial, ById(*document, "two").uniqueId());
    swmcp::ClassifyAnchors(paths, subpaths);
    const json two = swmcp::EditablePathToJson(subpaths, "bogus");
    // An unknown fill rule falls back to "nonzero" instead of failing.
    EXPECT_EQ(two["fillRule"], "nonzero");
    ASSERT_EQ(two["subpaths"].size(), 2u);
    // Handles are absolute positions, not offsets. The curve from 10,10 has its first control
    // point at 12,10, and that is the "out" of the starting anchor, not 2,0.
    EXPECT_EQ(two["subpaths"][1]["anchors"][0]["out"], (json{{"x", 12.0}, {"y", 10.0}}));

    EXPECT_FALSE(swmcp::LoadEditableSubpaths(ById(*document, "bare"), paths, message));
    EXPECT_EQ(message, "Failed to parse SVG path data.");

    // Index readers against the two-subpath path.
    int index = -1;
    struct IndexCase {
        json params;
        int count;
        std::string want;
    };
    // With two subpaths the index must be given and lie in 0 to 1, so 2 is already one too far.
    // With a single subpath it may be left out.
    const IndexCase indexCases[] = {
        {json::object(), 2, "subpathIndex is required for compound paths."},
        {{{"subpathIndex", 2}}, 2, "subpathIndex is out of range."},
        {{{"subpathIndex", -1}}, 2, "subpathIndex is out of range."},
        {{{"subpathIndex", 1.5}}, 2, "subpathIndex must be an integer."},
        {{{"subpathIndex", 1}}, 2, "ok"},
        {json::object(), 1, "ok"},
    };
    for (const IndexCase& c : indexCases) {
        // Without this, a refusal that forgot to set its message could pass on the text of the
        // case before, since two neighbouring cases expect the same sentence.
        message.clear();
        EXPECT_EQ(swmcp::ReadSubpathIndex(c.params, c.count, index, message) ? "ok" : message, c.want) << c.params;
    }
    // A string counts as missing, even "1". The reader is not given an anchor count, so 3 passes
    // here, and the upper bound is left to AnchorIndexToPointIndex.
    const std::pair<json, std::string> anchorCases[] = {
        {{{"anchorIndex", "1"}}, "Missing anchorIndex."},
        {json::object(), "Missing anchorIndex."},
        {{{"anchorIndex", -1}}, "anchorIndex must be >= 0."},
        {{{"anchorIndex", 3}}, "ok"},
    };
    for (const auto& [params, want] : anchorCases)
        EXPECT_EQ(swmcp::ReadAnchorIndex(params, index, message) ? "ok" : message, want) << params;
    int point = 0;
    ASSERT_TRUE(swmcp::LoadEditableSubpaths(ById(*document, "one"), paths, message));
    // Anchor indexes skip control points: in "AccA" anchor 1 is point 3. The last anchor must be
    // found, and one past it is refused with the point index set to -1.
    const int anchors = paths[0].CountAnchors();
    EXPECT_TRUE(swmcp::AnchorIndexToPointIndex(paths[0].points, anchors - 1, point));
    EXPECT_FALSE(swmcp::AnchorIndexToPointIndex(paths[0].points, anchors, point));
    EXPECT_EQ(point, -1);
}

TEST(EditablePathExchange, ReaderRefusesWithItsSentences)
{
    // A valid anchor, so that in the cases built on it the member added by With is the sole reason
    // for a refusal.
    const json good = Anchor(1, 2);
    struct Case {
        json value;
        std::string want;
    };
    // An empty subpath list is fine for the reader, while BuildPathFromEditable refuses it. A null
    // "in" is read as no handle, which matches what the writer puts out for a bare anchor.
    const Case cases[] = {
        {json::array(), "editable must be an object."},
        {json::object(), "editable.subpaths must be an array."},
        {{{"subpaths", json::array()}}, "ok"},
        {{{"subpaths", json::array({3})}}, "subpaths entries must be objects."},
        {{{"subpaths", json::array({json::object()})}}, "subpath anchors must be an array."},
        {{{"subpaths", json::array({{{"anchors", json::array()}, {"closed", 1}}})}}, "subpath.closed must be a boolean."},
        {OneAnchor(7), "anchor must be an object."},
        {OneAnchor(json::object()), "anchor.p is required."},
        {OneAnchor(json{{"p", {{"x", 1}}}}), "Point must include numeric x and y."},
        {OneAnchor(With(good, "type", "Smooth")),
         "anchor.type must be 'corner' or 'smooth'."},
        {OneAnchor(With(good, "type", 1)),
         "anchor.type must be a string."},
        {OneAnchor(With(good, "in", json::array({1, 2}))),
         "Point must be an object."},
        {OneAnchor(With(good, "in", nullptr)), "ok"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadMessage(c.value), c.want) << c.value;
}

TEST(EditablePathExchange, BuildingGivesCurvesOnlyWhereHandlesAsk)
{
    std::vector<swmcp::EditableSubpath> subpaths;
    std::vector<sw::EditablePath> paths;
    std::string message;
    EXPECT_FALSE(swmcp::BuildPathFromEditable(subpaths, 0, paths, message));
    EXPECT_EQ(message, "No subpaths provided.");
    // A default subpath has no anchors, which gets a message of its own, apart from the one for an
    // empty list.
    subpaths.push_back({});
    EXPECT_FALSE(swmcp::BuildPathFromEditable(subpaths, 0, paths, message));
    EXPECT_EQ(message, "Subpath anchors must not be empty.");

    // Sets the position alone. The cases rely on the handle flags being off by default and switch
    // them on one at a time.
    auto anchor = [](float x, float y) {
        swmcp::EditableAnchor a;
        a.p = {x, y};
        return a;
    };
    // Two plain anchors: a straight segment.
    subpaths = {{false, {anchor(0, 0), anchor(10, 0)}}};
    ASSERT_TRUE(swmcp::BuildPathFromEditable(subpaths, 7, paths, message));
    EXPECT_EQ(Kinds(paths[0]), "AA");
    // The serial passed in is handed on to the built path.
    EXPECT_EQ(paths[0].elementSerial, 7);
    // An in-handle on the second: a cubic whose first control lies on the
    // first anchor.
    subpaths[0].anchors[1].hasIn = true;
    subpaths[0].anchors[1].in = {5, 5};
    ASSERT_TRUE(swmcp::BuildPathFromEditable(subpaths, 7, paths, message));
    // Stops the test on a mismatch, because the lines below index the control points.
    ASSERT_EQ(Kinds(paths[0]), "AccA");
    // The first anchor has no out-handle, so its control point collapses onto the anchor at 0,0,
    // while the second control point is the in-handle at 5,5.
    EXPECT_EQ(paths[0].points[1].x, 0.f);
    EXPECT_EQ(paths[0].points[1].y, 0.f);
    EXPECT_EQ(paths[0].points[2].x, 5.f);

    // A closed triangle: closed by its flag alone, or, with an in-handle on
    // its first anchor, with a closing curve ending in an extra anchor there.
    subpaths = {{true, {anchor(0, 0), anchor(10, 0), anchor(10, 10)}}};
    ASSERT_TRUE(swmcp::BuildPathFromEditable(subpaths, 0, paths, message));
    EXPECT_EQ(Kinds(paths[0]), "AAA");
    EXPECT_TRUE(paths[0].closed);
    subpaths[0].anchors[0].hasIn = true;
    subpaths[0].anchors[0].in = {-3, 4};
    ASSERT_TRUE(swmcp::BuildPathFromEditable(subpaths, 0, paths, message));
    // Points 0 to 2 are the triangle's anchors, 3 and 4 the controls of the closing curve, and 5
    // repeats the first anchor. Point 4 is therefore the in-handle at -3,4.
    ASSERT_EQ(Kinds(paths[0]), "AAAccA");
    EXPECT_EQ(paths[0].points[4].x, -3.f);
    EXPECT_EQ(paths[0].points.back().x, 0.f);
    EXPECT_EQ(paths[0].points.back().y, 0.f);
}
