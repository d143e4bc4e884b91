/*
 * Carries vector paths between the editor's flat list of anchors and control points and a JSON
 * form made of anchors with optional handles. Outward, an element is loaded into one path per
 * subpath, classified into the exchange model and written as JSON; inward, the JSON is checked
 * into the same model, from which linked editor paths are built. The index readers pick a subpath
 * and an anchor from request parameters, and the anchor number is then mapped to a place in the
 * point list. No state is kept between calls: results travel through reference parameters, and a
 * refused input returns false with one sentence in the message.
 */
#include "mcp/shapes/EditablePathExchange.h"

#include <cstdint>
#include <limits>

#include "svg/model/wxlunasvg.h"

namespace swmcp {

namespace {

// Exact comparison: a NaN counts as different.
bool SamePosition(float ax, float ay, float bx, float by) { return ax == bx && ay == by; }

// Only the six ASCII blanks are trimmed and only A to Z are lowered, so the result does not depend
// on the locale. " EvenOdd\n" becomes "evenodd"; a text of blanks alone becomes empty, because the
// first loop stops at the end and the second then has nothing to do.
std::string NormalisedRuleText(const std::string& rule)
{
    std::size_t begin = 0;
    std::size_t end = rule.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (begin < end && blank(rule[begin]))
        ++begin;
    while (end > begin && blank(rule[end - 1]))
        --end;
    std::string text = rule.substr(begin, end - begin);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// An integer member read as a 32-bit value, clamped at the type's ends (a
// clamped value fails the caller's range check like the value it stands for).
int ClampedIndexValue(const nlohmann::json& value)
{
    // The unsigned case comes first because the library keeps a parsed non-negative integer as
    // unsigned 64-bit, and one above the signed 64-bit maximum would turn negative if read as
    // signed. A bare cast to int could also wrap: 4294967296 would become 0, a valid index, where
    // here it becomes 2147483647.
    if (value.is_number_unsigned()) {
        const std::uint64_t v = value.get<std::uint64_t>();
        return v > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                                : static_cast<int>(v);
    }
    // Only signed integers are left here, since the callers test is_number_integer before they
    // call.
    const std::int64_t v = value.get<std::int64_t>();
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

bool LoadEditableSubpaths(const wxlunasvg::Element& element, std::vector<sw::EditablePath>& paths,
                          std::string& message)
{
    paths.clear();
    sw::EditablePath loaded;
    if (!loaded.LoadFromElement(element)) {
        message = "Failed to parse SVG path data.";
        return false;
    }
    // A null element has no id to ask for, so 0 stands in for it.
    const int ordinal = element.isNull() ? 0 : element.uniqueId();
    // With fewer than two subpaths the loaded object itself holds the points, so it is stored as
    // the single entry. Its nested list is emptied first, which keeps every entry in the result
    // flat: the readers below look at an entry's own points and never at its subpaths.
    if (loaded.subpaths.size() < 2) {
        loaded.subpaths.clear();
        loaded.elementSerial = ordinal;
        paths.push_back(loaded);
    } else {
        for (const sw::EditablePath& subpath : loaded.subpaths) {
            paths.push_back(subpath);
            paths.back().elementSerial = ordinal;
        }
    }
    return true;
}

// Walks each point list in order and keeps one entry per path, even for a path without anchors, so
// a subpath index means the same in both lists. Control points are skipped because the anchors'
// inHandle and outHandle already give their positions.
void ClassifyAnchors(const std::vector<sw::EditablePath>& paths, std::vector<EditableSubpath>& subpaths)
{
    subpaths.clear();
    for (const sw::EditablePath& path : paths) {
        EditableSubpath subpath;
        subpath.closed = path.closed;
        for (const sw::PathPoint& point : path.points) {
            if (!point.IsAnchor())
                continue;
            EditableAnchor anchor;
            anchor.p = {point.x, point.y};
            // A handle lying exactly on its anchor has no direction and is left out, so that side
            // is written as null. Nothing is lost on the way back: if the other end of the segment
            // has a handle, BuildPathFromEditable puts the missing control point on the anchor
            // again.
            if (point.inHandle && !SamePosition(point.inHandle->x, point.inHandle->y, point.x, point.y)) {
                anchor.hasIn = true;
                anchor.in = {point.inHandle->x, point.inHandle->y};
            }
            if (point.outHandle && !SamePosition(point.outHandle->x, point.outHandle->y, point.x, point.y)) {
                anchor.hasOut = true;
                anchor.out = {point.outHandle->x, point.outHandle->y};
            }
            anchor.type = point.IsCorner() ? "corner" : "smooth";
            subpath.anchors.push_back(anchor);
        }
        subpaths.push_back(std::move(subpath));
    }
}

// The float is widened, not rounded to the decimals setting, so a coordinate held as 0.1f is
// written as 0.10000000149011612 and narrows back to the same float.
nlohmann::json PointToJson(ShapePoint point)
{
    return nlohmann::json{{"x", static_cast<double>(point.x)}, {"y", static_cast<double>(point.y)}};
}

nlohmann::json EditablePathToJson(const std::vector<EditableSubpath>& subpaths, const std::string& fillRule)
{
    nlohmann::json list = nlohmann::json::array();
    for (const EditableSubpath& subpath : subpaths) {
        nlohmann::json anchors = nlohmann::json::array();
        for (const EditableAnchor& anchor : subpath.anchors) {
            // An absent handle is written as an explicit null instead of being dropped, so each
            // anchor object has the same four keys.
            anchors.push_back({
                {"p", PointToJson(anchor.p)},
                {"type", anchor.type.empty() ? std::string("corner") : anchor.type},
                {"in", anchor.hasIn ? PointToJson(anchor.in) : nlohmann::json()},
                {"out", anchor.hasOut ? PointToJson(anchor.out) : nlohmann::json()},
            });
        }
        list.push_back({{"closed", subpath.closed}, {"anchors", std::move(anchors)}});
    }
    return nlohmann::json{{"subpaths", std::move(list)},
                          {"fillRule", NormalisedRuleText(fillRule) == "evenodd" ? "evenodd" : "nonzero"}};
}

// Checks and converts in one pass, stopping at the first fault. If the outer object or its array
// is wrong, the caller's list is left as it was; after that the list is cleared and may hold the
// subpaths read before the fault, so its content counts only when the result is true.
bool ReadEditablePath(const nlohmann::json& value, std::vector<EditableSubpath>& subpaths, std::string& message)
{
    if (!value.is_object()) {
        message = "editable must be an object.";
        return false;
    }
    const auto list = value.find("subpaths");
    if (list == value.end() || !list->is_array()) {
        message = "editable.subpaths must be an array.";
        return false;
    }
    subpaths.clear();
    for (const nlohmann::json& entry : *list) {
        if (!entry.is_object()) {
            message = "subpaths entries must be objects.";
            return false;
        }
        const auto anchors = entry.find("anchors");
        if (anchors == entry.end() || !anchors->is_array()) {
            message = "subpath anchors must be an array.";
            return false;
        }
        EditableSubpath subpath;
        // A missing key leaves the struct's default, an open subpath. A null is refused here,
        // unlike for the handles below, where null and missing mean the same.
        if (const auto closed = entry.find("closed"); closed != entry.end()) {
            if (!closed->is_boolean()) {
                message = "subpath.closed must be a boolean.";
                return false;
            }
            subpath.closed = closed->get<bool>();
        }
        for (const nlohmann::json& item : *anchors) {
            if (!item.is_object()) {
                message = "anchor must be an object.";
                return false;
            }
            EditableAnchor anchor;
            const auto p = item.find("p");
            if (p == item.end()) {
                message = "anchor.p is required.";
                return false;
            }
            if (!ReadPoint(*p, anchor.p, message))
                return false;
            // The flag is set only after the point was read, so hasIn vouches for the coordinates
            // in anchor.in. A handle placed on its anchor is accepted and still counts as a handle
            // when the path is built.
            if (const auto in = item.find("in"); in != item.end() && !in->is_null()) {
                if (!ReadPoint(*in, anchor.in, message))
                    return false;
                anchor.hasIn = true;
            }
            if (const auto out = item.find("out"); out != item.end() && !out->is_null()) {
                if (!ReadPoint(*out, anchor.out, message))
                    return false;
                anchor.hasOut = true;
            }
            anchor.type = "corner";
            if (const auto type = item.find("type"); type != item.end()) {
                if (!type->is_string()) {
                    message = "anchor.type must be a string.";
                    return false;
                }
                // The match is case-sensitive: "Smooth" is refused. BuildPathFromEditable works
                // from positions and handles alone and does not read this type.
                const std::string& text = type->get_ref<const std::string&>();
                if (text != "corner" && text != "smooth") {
                    message = "anchor.type must be 'corner' or 'smooth'.";
                    return false;
                }
                anchor.type = text;
            }
            subpath.anchors.push_back(anchor);
        }
        subpaths.push_back(std::move(subpath));
    }
    return true;
}

// Each subpath is laid out as an anchor, then for each further segment either an anchor (a line)
// or two control points and an anchor (a cubic). Anchors (0,0) with an out handle (0,5) and (10,0)
// without an in handle give the four points (0,0), (0,5), (10,0), (10,0), the middle two being
// controls. An empty subpath stops the work, leaving the earlier ones in the list.
bool BuildPathFromEditable(const std::vector<EditableSubpath>& subpaths, int ordinal,
                           std::vector<sw::EditablePath>& paths, std::string& message)
{
    paths.clear();
    if (subpaths.empty()) {
        message = "No subpaths provided.";
        return false;
    }
    using sw::PathPoint;
    for (const EditableSubpath& subpath : subpaths) {
        const std::vector<EditableAnchor>& anchors = subpath.anchors;
        if (anchors.empty()) {
            message = "Subpath anchors must not be empty.";
            return false;
        }
        sw::EditablePath path;
        path.elementSerial = ordinal;
        path.closed = subpath.closed;
        path.points.emplace_back(anchors[0].p.x, anchors[0].p.y, PathPoint::kAnchor);
        // A cubic needs both control points, so an end without a handle lends its own anchor
        // position.
        auto curveTo = [&path](const EditableAnchor& from, const EditableAnchor& to) {
            const ShapePoint c1 = from.hasOut ? from.out : from.p;
            const ShapePoint c2 = to.hasIn ? to.in : to.p;
            path.points.emplace_back(c1.x, c1.y, PathPoint::kControl);
            path.points.emplace_back(c2.x, c2.y, PathPoint::kControl);
        };
        for (std::size_t i = 1; i < anchors.size(); ++i) {
            const EditableAnchor& prev = anchors[i - 1];
            const EditableAnchor& cur = anchors[i];
            if (prev.hasOut || cur.hasIn)
                curveTo(prev, cur);
            path.points.emplace_back(cur.p.x, cur.p.y, PathPoint::kAnchor);
        }
        const EditableAnchor& first = anchors.front();
        const EditableAnchor& last = anchors.back();
        // The loop above ends at the last anchor, so the curve back to the start has to be added
        // here. A straight closing side needs no points, as the closed flag covers it, and a last
        // anchor already on the first leaves no gap to bridge. When the curve is added it ends in
        // a further anchor at the start position: three anchors in the input make four in the list
        // handed to Relink.
        if (subpath.closed && anchors.size() >= 2 && !SamePosition(last.p.x, last.p.y, first.p.x, first.p.y) &&
            (last.hasOut || first.hasIn)) {
            curveTo(last, first);
            path.points.emplace_back(first.p.x, first.p.y, PathPoint::kAnchor);
        }
        for (PathPoint& point : path.points)
            point.elementSerial = ordinal;
        path.Relink(-1, true);
        // The ordinal is written again after Relink, so that the final points carry it whatever
        // Relink did to the list.
        for (PathPoint& point : path.points)
            point.elementSerial = ordinal;
        paths.push_back(path);
    }
    return true;
}

bool ReadSubpathIndex(const nlohmann::json& params, int subpathCount, int& index, std::string& message)
{
    // A given index is checked even when the path has a single subpath, so 1 is out of range there
    // and null is not an integer. A value such as 0.0 is also refused, being stored as a
    // floating-point number. The caller's index changes only on success.
    if (params.is_object()) {
        if (const auto it = params.find("subpathIndex"); it != params.end()) {
            if (!it->is_number_integer()) {
                message = "subpathIndex must be an integer.";
                return false;
            }
            const int value = ClampedIndexValue(*it);
            if (value < 0 || value >= subpathCount) {
                message = "subpathIndex is out of range.";
                return false;
            }
            index = value;
            return true;
        }
    }
    if (subpathCount == 1) {
        index = 0;
        return true;
    }
    message = "subpathIndex is required for compound paths.";
    return false;
}

bool ReadAnchorIndex(const nlohmann::json& params, int& index, std::string& message)
{
    // For anything but an object the iterator is just a placeholder; the next test repeats
    // is_object first so that it is never dereferenced in that case.
    const auto it = params.is_object() ? params.find("anchorIndex") : params.end();
    if (!params.is_object() || it == params.end() || !it->is_number_integer()) {
        message = "Missing anchorIndex.";
        return false;
    }
    // A huge value is clamped, not wrapped, so it passes as 2147483647 and then fails to match in
    // AnchorIndexToPointIndex instead of naming a wrong anchor.
    const int value = ClampedIndexValue(*it);
    if (value < 0) {
        message = "anchorIndex must be >= 0.";
        return false;
    }
    index = value;
    return true;
}

// Control points are stepped over without being counted. In the list anchor, control, control,
// anchor, the anchor numbered 1 sits at position 3. A negative number never equals the count,
// which starts at 0, so it ends as not found.
bool AnchorIndexToPointIndex(const std::vector<sw::PathPoint>& points, int anchorIndex, int& pointIndex)
{
    pointIndex = -1;
    int seen = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!points[i].IsAnchor())
            continue;
        if (seen == anchorIndex) {
            pointIndex = static_cast<int>(i);
            return true;
        }
        ++seen;
    }
    return false;
}

}  // namespace swmcp
