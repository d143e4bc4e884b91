// Tree and geometry helpers shared by the structure, paste and insertion
// commands: rendered bounds, fitting a rectangle into the canvas, element
// look-up by serial, element-only positions among a parent's children,
// copying a subtree into another document, the circle-origin records of
// copies, and the refresh steps that end most commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/xml/xml.h>

#include "commands/GeometryEdits.h"

class qvSvgDocument;
namespace swsvg {
class CircleOriginSet;
class RememberedCircleMap;
}  // namespace swsvg

namespace wxlunasvg {
class Document;
class SVGElement;
class SVGNode;
}  // namespace wxlunasvg

namespace sw {

using ElementSerials = std::vector<std::uint32_t>;

struct RenderedBounds {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;
    bool valid = false;
};

// The element's drawn box in its parent's coordinates; not valid for hidden
// elements, definitions and geometry without an outline. The layout must be
// current.
RenderedBounds ComputeRenderedBounds(const wxlunasvg::SVGElement* element);

struct CanvasFit {
    float scale = 0.f;
    float offsetX = 0.f;
    float offsetY = 0.f;
    bool ok = false;
};

// Scale (never above 1) and offsets that centre the rectangle on the canvas;
// without `force` a rectangle already inside gives scale 1 and no offset.
CanvasFit FitRectIntoCanvas(double x, double y, double width, double height, double canvasWidth, double canvasHeight,
                            bool force);

// The box of a rectangle given as origin and size, and a box's centre.
GeometryBox BoxFromRect(float x, float y, float width, float height);
void BoxCentre(const GeometryBox& box, float& x, float& y);

// A new heap node named "g", without content.
wxXmlNode* NewGroupXmlNode(wxXmlNodeType type);

wxlunasvg::SVGElement* FindElementBySerial(const wxlunasvg::Document* document, std::uint32_t serial);

int CountElementChildren(const wxlunasvg::SVGElement* element);
// Position among the element children, or -1.
int IndexOfChildElementWithSerial(const wxlunasvg::SVGElement* element, std::uint32_t serial);
// Before the element child at `index` (first for 0 or below, last past the
// end). A null parent destroys the node.
void InsertChildElementAt(wxlunasvg::SVGElement* parent, std::unique_ptr<wxlunasvg::SVGNode> node, int index);

// The element that precedes the node among its parent's children (text nodes
// skipped); null when it is the first element.
wxlunasvg::SVGElement* PreviousElementSibling(const wxlunasvg::SVGNode* node);
// Puts the node back after its anchor, or first without one.
wxlunasvg::SVGNode* InsertAfterAnchor(wxlunasvg::SVGElement* parent, wxlunasvg::SVGElement* anchor,
                                      std::unique_ptr<wxlunasvg::SVGNode> node);
// Takes a node out of its parent; null when it has none.
std::unique_ptr<wxlunasvg::SVGNode> DetachFromParent(wxlunasvg::SVGNode* node);

// Operands a command merged into one receiver: the detached nodes, the
// elements they are, and the element each followed.
struct DetachedOperands {
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> nodes;
    std::vector<wxlunasvg::SVGElement*> elements;
    std::vector<wxlunasvg::SVGElement*> anchors;

    bool empty() const { return nodes.empty(); }
    void clear();
    // Takes the element out of its parent, remembering where it was.
    void Detach(wxlunasvg::SVGElement* element);
    // Puts every operand back under `parent` after its anchor, last first so
    // that each anchor is in place again when its follower returns; their ids
    // are registered again and their serials appended to `selection`.
    void Restore(wxlunasvg::SVGElement* parent, std::vector<std::uint32_t>& selection);
};

// True when `element` is `ancestor` or lies below it.
bool IsSameOrDescendant(const wxlunasvg::SVGElement* element, const wxlunasvg::SVGElement* ancestor);

// Registers the ids of the element and its descendants in the root's id map
// (an id already taken keeps its element). Removing an element from the tree
// drops its ids, so elements put back register them again.
void RegisterSubtreeIds(wxlunasvg::SVGElement* element);
// Takes the ids of every defs and gradient element out of the root's id map.
void UnregisterDefinitionIds(wxlunasvg::Document* document);

// Records in `target` every copy of an element that was a circle (a circle
// itself, or an ellipse in `converted`), walking both subtrees pairwise.
void MarkClonedCircleOrigins(const swsvg::CircleOriginSet& converted, swsvg::RememberedCircleMap& target,
                             const wxlunasvg::SVGElement* source, const wxlunasvg::SVGElement* clone);

// Writes the attribute at program specificity; nothing for a name outside
// the element model's tables.
void WriteAttribute(wxlunasvg::SVGElement* element, std::string_view name, std::string_view value);
// A number as commands write it: compact, at the decimal-precision setting.
std::string FormatCommandNumber(double value);

// The active document when it edits `document`; null otherwise.
qvSvgDocument* ActiveDocumentFor(const wxlunasvg::Document* document);

// The refresh that rebuilds the index and the layers list and selects the
// serials (nothing is selected when the list is empty and `selectEmpty` is
// false).
void RefreshAndSelect(const ElementSerials& serials, bool updateDocument = true);

}  // namespace sw

namespace sw {

// The stored entry of one attribute, or none.
struct SavedAttribute {
    bool present = false;
    int specificity = 0;
    std::string text;
};
SavedAttribute SaveAttribute(const wxlunasvg::SVGElement* element, std::string_view name);
// Puts the attribute back exactly as saved: absent stays absent, a present
// one returns with its text and specificity.
void RestoreAttribute(wxlunasvg::SVGElement* element, std::string_view name, const SavedAttribute& saved);

// Scales the element's geometry by s about the origin and moves it by
// (ox, oy), then does the same for its element children. Lengths are read
// with their units; a value that cannot be read is left as it is. With
// `scaleStroke`, a stored stroke-width is scaled too. Paths are written back
// in absolute form.
struct GeometryRewriteOptions {
    bool scaleStroke = true;
    bool sizesOnlyWhenScaled = false;  // paste fit: sizes untouched at s == 1
    bool resolveUnits = true;          // read percentages and font units
};
void ScaleAndOffsetGeometry(wxlunasvg::SVGElement* element, double s, double ox, double oy,
                            const GeometryRewriteOptions& options);

// Reads a `points` text in every form the grammar allows (pairs with
// commas, blanks or both); false for an odd count or a number that does not
// read.
bool ReadPointList(std::string_view text, std::vector<double>& numbers);

}  // namespace sw
