// Paths exchanged with automation clients as anchors with handles: the
// exchange model, its JSON form and reader, and the conversion to and from
// the editor's anchor-and-control-point model (EditablePath).
//
// JSON form (keys sorted like every JSON object of the bridge):
//   {"subpaths": [{"closed": bool, "anchors": [{"p": {x, y}, "in": {x, y} or
//   null, "out": {x, y} or null, "type": "corner" | "smooth"}]}],
//   "fillRule": "nonzero" | "evenodd"}
// On input "closed", "in", "out" and "type" may be omitted.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "geometry/PathEditor.h"
#include "mcp/shapes/ShapeGeometry.h"

namespace wxlunasvg {
class Element;
}

namespace swmcp {

struct EditableAnchor {
    ShapePoint p;
    ShapePoint in;
    bool hasIn = false;
    ShapePoint out;
    bool hasOut = false;
    // "corner" or "smooth"; empty reads as "corner".
    std::string type;
};

struct EditableSubpath {
    bool closed = false;
    std::vector<EditableAnchor> anchors;
};

// One EditablePath per subpath of the element's "d" (at least one), each
// carrying the element's ordinal. "Failed to parse SVG path data." when the
// element has no "d".
bool LoadEditableSubpaths(const wxlunasvg::Element& element, std::vector<sw::EditablePath>& paths,
                          std::string& message);

// The exchange model of loaded paths: anchors only, a handle where it lies
// off its anchor, "corner" or "smooth" by PathPoint::IsCorner.
void ClassifyAnchors(const std::vector<sw::EditablePath>& paths, std::vector<EditableSubpath>& subpaths);

nlohmann::json PointToJson(ShapePoint point);
// `fillRule` is trimmed and lower-cased: "evenodd" stays, anything else is
// written "nonzero".
nlohmann::json EditablePathToJson(const std::vector<EditableSubpath>& subpaths, const std::string& fillRule);

// Reads the JSON form; "fillRule" is the tool's to read. An empty
// "subpaths" array reads as an empty list.
bool ReadEditablePath(const nlohmann::json& value, std::vector<EditableSubpath>& subpaths, std::string& message);

// One EditablePath per subpath with the given element ordinal (0 for an
// element not made yet), linked and normalised. A segment is a cubic when
// either end has a handle toward it; a closed subpath whose last anchor or
// first anchor has a handle gets a closing curve back to the start.
bool BuildPathFromEditable(const std::vector<EditableSubpath>& subpaths, int ordinal,
                           std::vector<sw::EditablePath>& paths, std::string& message);

// "subpathIndex": required unless the path has exactly one subpath.
bool ReadSubpathIndex(const nlohmann::json& params, int subpathCount, int& index, std::string& message);
// "anchorIndex": a non-negative integer; the upper bound is
// AnchorIndexToPointIndex's.
bool ReadAnchorIndex(const nlohmann::json& params, int& index, std::string& message);
// The position in the point list of the anchor counted `anchorIndex`;
// false (and -1) when the list has fewer anchors.
bool AnchorIndexToPointIndex(const std::vector<sw::PathPoint>& points, int anchorIndex, int& pointIndex);

}  // namespace swmcp
