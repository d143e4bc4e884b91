/*
 * Serves editing commands that measure, move, detach and rewrite elements of the SVG model. Walks
 * over whole subtrees use an explicit stack, so deep nesting does not deepen the call stack.
 * Structural helpers hand nodes over as unique_ptr, and a subtree's ids can be entered in the
 * root's lookup only once it is attached again. The geometry half reads attribute text into
 * doubles, applies one uniform scale plus offset, and writes the result back through
 * WriteAttribute with the decimal precision of the current settings. Text that does not read as a
 * number, point list or path is left as it was. RefreshAndSelect comes last in an edit, as it
 * passes the changed model on to the host's views.
 */
#include "commands/ElementHelpers.h"
#include "common/settings/Settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "commands/EditorHost.h"
#include "svg/document/OutputSerialization.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/GeometryElements.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/normalize/ConvertCirclesToEllipses.h"
#include "svg/writer/ValueText.h"

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::Rect;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace sw {

namespace {

// Groups nest, so the bounds of a group are found with an explicit stack of
// frames (group, running union) instead of recursion.
struct HelperBoundsFrame {
    const SVGElement* group;
    // The child to look at when the walk comes back to this frame; null once the group is used up.
    const SVGNode* next;
    // False until the first valid box arrives; the four edges below mean nothing before that.
    bool has = false;
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
};

// Bounds of an element that is not a group. The emptiness test differs by kind: a shape needs only
// a non-empty path, so a horizontal line with a box of zero height still counts, while other
// graphics need a fill box with positive width and height. The fill box serves as a gate; the box
// returned is the path data box in both cases.
RenderedBounds HelperLeafBounds(const SVGElement* element)
{
    RenderedBounds none;
    if (element->isGeometryElement()) {
        if (static_cast<const wxlunasvg::SVGGeometryElement*>(element)->path().isEmpty())
            return none;
    } else {
        if (!element->isGraphicsElement())
            return none;
        const Rect fill = element->fillBoundingBox();
        // Written as a negated comparison so that a NaN size is rejected too.
        if (!(fill.w > 0.f && fill.h > 0.f))
            return none;
    }
    const Rect own = element->pathDataBoundingBox();
    return RenderedBounds{own.x, own.y, own.w, own.h, true};
}

// Turns the union of the children into the group's own box. A group without a valid child yields
// an invalid result, so it cannot pull the parent's union towards the origin.
RenderedBounds HelperFinishGroup(const HelperBoundsFrame& frame)
{
    if (!frame.has)
        return {};
    const float width = frame.right - frame.left;
    const float height = frame.bottom - frame.top;
    if (width < 0.f || height < 0.f)
        return RenderedBounds{0.f, 0.f, -1.f, -1.f, true};
    // The children were united in the group's inner coordinates; the group's local transform
    // brings the box into those of its parent, where HelperUnite can compare it with the siblings.
    const Rect mapped = frame.group->localTransform().transformRect(Rect(frame.left, frame.top, width, height));
    return RenderedBounds{mapped.x, mapped.y, mapped.w, mapped.h, true};
}

void HelperUnite(HelperBoundsFrame& frame, const RenderedBounds& bounds)
{
    if (!bounds.valid)
        return;
    const float right = bounds.x + bounds.width;
    const float bottom = bounds.y + bounds.height;
    // The first box replaces the zero edges instead of being merged with them. Otherwise a lone
    // box from 10 to 20 would become one from 0 to 20.
    if (!frame.has) {
        frame.left = bounds.x;
        frame.top = bounds.y;
        frame.right = right;
        frame.bottom = bottom;
        frame.has = true;
        return;
    }
    frame.left = std::min(frame.left, bounds.x);
    frame.top = std::min(frame.top, bounds.y);
    frame.right = std::max(frame.right, right);
    frame.bottom = std::max(frame.bottom, bottom);
}

bool HelperSkipsBounds(const SVGElement* element)
{
    // Style sheets have no box either, though the model keeps them in place.
    return element->isDisplayNone() || element->isHiddenKind() || element->id() == ElementID::Style;
}

}  // namespace

// The result is invalid for null, for a skipped element and for a group with nothing measurable in
// it. A skipped child takes its whole subtree with it, as no frame is pushed for it. Just G
// elements are descended into; other kinds are measured as leaves.
RenderedBounds ComputeRenderedBounds(const SVGElement* element)
{
    if (!element || HelperSkipsBounds(element))
        return {};
    if (element->id() != ElementID::G)
        return HelperLeafBounds(element);

    std::vector<HelperBoundsFrame> stack;
    stack.push_back(HelperBoundsFrame{element, element->firstChild()});
    RenderedBounds result;
    while (!stack.empty()) {
        HelperBoundsFrame& top = stack.back();
        if (!top.next) {
            // Frames finish from the inside out, so the last value stored here is that of the
            // group asked for.
            result = HelperFinishGroup(top);
            stack.pop_back();
            if (!stack.empty())
                HelperUnite(stack.back(), result);
            continue;
        }
        const SVGNode* node = top.next;
        // Must move on before the push below: push_back may reallocate the stack and leave the
        // reference top dangling, and the parent has to resume at the next sibling when the child
        // group is popped.
        top.next = node->nextSibling();
        if (!node->isElement())
            continue;
        const auto* child = static_cast<const SVGElement*>(node);
        if (HelperSkipsBounds(child))
            continue;
        if (child->id() == ElementID::G)
            stack.push_back(HelperBoundsFrame{child, child->firstChild()});
        else
            HelperUnite(top, HelperLeafBounds(child));
    }
    return result;
}

// Finds the scale and offset that map a point p to scale * p + offset so that the rectangle lies
// centred in the canvas, shrinking it if needed but not enlarging it. A 400 by 100 rectangle at
// (10, 20) in a 200 by 200 canvas gets scale 0.5 and offsets -5 and 65, so it spans 0 to 200
// across and 75 to 125 down. When ok is not set, the other fields are not a usable result.
CanvasFit FitRectIntoCanvas(double x, double y, double width, double height, double canvasWidth, double canvasHeight,
                            bool force)
{
    CanvasFit fit;
    for (double v : {x, y, width, height, canvasWidth, canvasHeight})
        if (!std::isfinite(v))
            return fit;
    // A rectangle of zero width or height is accepted, a canvas without area is not. This also
    // keeps the divisions below away from zero, since they run only for a size larger than the
    // canvas.
    if (width < 0 || height < 0 || !(canvasWidth > 0) || !(canvasHeight > 0))
        return fit;
    // A rectangle already inside keeps its place and is not centred; force skips this shortcut, so
    // even one that fits is moved to the middle.
    if (!force && width <= canvasWidth && height <= canvasHeight && x >= 0 && y >= 0 && x <= canvasWidth - width &&
        y <= canvasHeight - height) {
        fit.scale = 1.f;
        fit.ok = true;
        return fit;
    }
    const double horizontal = width > canvasWidth ? canvasWidth / width : 1.0;
    // The smaller ratio wins, so the proportions are kept and both sides fit.
    const double scaleWide = height > canvasHeight ? std::min(canvasHeight / height, horizontal) : horizontal;
    const float scale = static_cast<float>(scaleWide);
    // A tiny ratio can become zero when narrowed to float, which would collapse the drawing.
    if (!std::isfinite(scale) || !(scale > 0.f))
        return fit;
    // The offsets are worked out from the rounded float scale, the one the caller receives, so
    // that the two agree.
    const double s = scale;
    const double offsetX = (canvasWidth - s * width) * 0.5 - s * x;
    const double offsetY = (canvasHeight - s * height) * 0.5 - s * y;
    // The largest finite float. The offsets are checked against it before the casts, as a double
    // outside the float range must not be converted.
    constexpr double kFloatMax = 3.4028234663852886e38;
    if (!std::isfinite(offsetX) || !std::isfinite(offsetY) || std::fabs(offsetX) > kFloatMax ||
        std::fabs(offsetY) > kFloatMax)
        return fit;
    fit.scale = scale;
    fit.offsetX = static_cast<float>(offsetX);
    fit.offsetY = static_cast<float>(offsetY);
    fit.ok = true;
    return fit;
}

GeometryBox BoxFromRect(float x, float y, float width, float height)
{
    return GeometryBox{x, y, x + width, y + height};
}

void BoxCentre(const GeometryBox& box, float& x, float& y)
{
    // Adding half the span avoids the overflow that left + right could reach with large
    // coordinates of the same sign.
    x = box.left + (box.right - box.left) / 2;
    y = box.top + (box.bottom - box.top) / 2;
}

// The node is created without a parent, so the caller owns it until it is put into a tree.
wxXmlNode* NewGroupXmlNode(wxXmlNodeType type) { return new wxXmlNode(nullptr, type, wxS("g"), wxEmptyString); }

SVGElement* FindElementBySerial(const wxlunasvg::Document* document, std::uint32_t serial)
{
    if (!document || !document->rootElement())
        return nullptr;
    std::vector<SVGElement*> stack{document->rootElement()};
    while (!stack.empty()) {
        SVGElement* element = stack.back();
        stack.pop_back();
        if (static_cast<std::uint32_t>(element->serial()) == serial)
            return element;
        // Children are pushed last to first, so they are popped in document order and the first
        // match in that order is returned. The other subtree walks here push the same way.
        for (SVGNode* c = element->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
    return nullptr;
}

int CountElementChildren(const SVGElement* element)
{
    int count = 0;
    if (element)
        for (SVGNode* c = element->firstChild(); c; c = c->nextSibling())
            count += c->isElement() ? 1 : 0;
    return count;
}

// Counts element children only: with text, rect, text, circle the circle has index 1.
// InsertChildElementAt counts the same way, so an index taken here can be used there. The result
// is -1 when no child has the serial.
int IndexOfChildElementWithSerial(const SVGElement* element, std::uint32_t serial)
{
    if (!element)
        return -1;
    int index = 0;
    for (SVGNode* c = element->firstChild(); c; c = c->nextSibling()) {
        if (!c->isElement())
            continue;
        if (static_cast<std::uint32_t>(c->serial()) == serial)
            return index;
        ++index;
    }
    return -1;
}

// Places the node so that it becomes the element child with that index; with three element
// children, index 1 goes before the second and index 3 or more is appended. Zero and negative
// indices ask for the first place. The node is taken by value, so it is destroyed when there is no
// parent.
void InsertChildElementAt(SVGElement* parent, std::unique_ptr<SVGNode> node, int index)
{
    if (!node || !parent)
        return;
    if (index <= 0) {
        parent->insertChildBefore(nullptr, std::move(node));
        return;
    }
    int position = 0;
    for (SVGNode* c = parent->firstChild(); c; c = c->nextSibling()) {
        if (!c->isElement())
            continue;
        if (position == index) {
            parent->insertChildBefore(c, std::move(node));
            return;
        }
        ++position;
    }
    parent->appendChild(std::move(node));
}

SVGElement* PreviousElementSibling(const SVGNode* node) { return node ? node->previousSiblingElement() : nullptr; }

// A null anchor stands for "no element before it", which is what PreviousElementSibling gives for
// a first child, so the pair can put a detached node back.
SVGNode* InsertAfterAnchor(SVGElement* parent, SVGElement* anchor, std::unique_ptr<SVGNode> node)
{
    if (!parent || !node)
        return nullptr;
    if (anchor)
        return parent->insertChildAfter(anchor, std::move(node));
    return parent->insertChildBefore(nullptr, std::move(node));
}

// Ownership passes to the caller. Null for a node without a parent, such as the root.
std::unique_ptr<SVGNode> DetachFromParent(SVGNode* node)
{
    if (!node || !node->parentElement())
        return nullptr;
    return node->parentElement()->removeChild(node);
}

// The three lists run in parallel and must be emptied together. Nodes still held here are
// destroyed, which leaves outside pointers to them dangling.
void DetachedOperands::clear()
{
    nodes.clear();
    elements.clear();
    anchors.clear();
}

void DetachedOperands::Detach(SVGElement* element)
{
    // The anchor has to be read before the node is detached, as it is found through the node's
    // siblings. The raw pointer in elements stays good because nodes owns the element from here
    // on.
    anchors.push_back(PreviousElementSibling(element));
    elements.push_back(element);
    nodes.push_back(DetachFromParent(element));
}

void DetachedOperands::Restore(SVGElement* parent, std::vector<std::uint32_t>& selection)
{
    // Goes backwards, since each anchor describes the tree at the moment of its own detach. With
    // children A, B, C, detaching A and then B records a null anchor for both; putting back B and
    // then A gives A, B, C, while the forward order would give B, A, C. An anchor may also be an
    // element detached later, which has to be back in place first.
    for (std::size_t i = nodes.size(); i-- > 0;) {
        InsertAfterAnchor(parent, anchors[i], std::move(nodes[i]));
        // Has to follow the insertion: a subtree without a root registers nothing. The serials are
        // appended in the reverse of the detach order.
        RegisterSubtreeIds(elements[i]);
        selection.push_back(static_cast<std::uint32_t>(elements[i]->serial()));
    }
    clear();
}

// An element counts as its own descendant here. A null ancestor gives false, as the walk stops
// before comparing null.
bool IsSameOrDescendant(const SVGElement* element, const SVGElement* ancestor)
{
    for (const SVGElement* e = element; e; e = e->parentElement())
        if (e == ancestor)
            return true;
    return false;
}

void RegisterSubtreeIds(SVGElement* element)
{
    if (!element)
        return;
    wxlunasvg::SVGRootElement* root = element->rootElement();
    if (!root)
        return;
    std::vector<SVGElement*> stack{element};
    while (!stack.empty()) {
        SVGElement* e = stack.back();
        stack.pop_back();
        const std::string& id = e->getAttribute(PropertyID::Id);
        // An id that is already registered keeps its holder, so with duplicates the first one in
        // document order wins unless another element had it before.
        if (!id.empty() && !root->findElementById(id))
            root->addElementById(id, e);
        for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
}

// Removes the ids of defs and gradient elements wherever they stand in the tree. Other elements
// inside a defs keep theirs. The attributes stay untouched; it is the root's lookup that changes.
void UnregisterDefinitionIds(wxlunasvg::Document* document)
{
    if (!document || !document->rootElement())
        return;
    wxlunasvg::SVGRootElement* root = document->rootElement();
    std::vector<SVGElement*> stack{root};
    while (!stack.empty()) {
        SVGElement* e = stack.back();
        stack.pop_back();
        const ElementID kind = e->id();
        if (kind == ElementID::Defs || kind == ElementID::LinearGradient || kind == ElementID::RadialGradient) {
            const std::string& id = e->getAttribute(PropertyID::Id);
            if (!id.empty())
                root->removeElementById(id, e);
        }
        for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
}

// Walks source and clone in step and remembers those circles and ellipses of the clone whose
// counterpart is a circle or was converted from one. Pairing goes by position among element
// children, so the clone must have the same element structure as its source; children without a
// counterpart are ignored.
void MarkClonedCircleOrigins(const swsvg::CircleOriginSet& converted, swsvg::RememberedCircleMap& target, const SVGElement* source,
                             const SVGElement* clone)
{
    std::vector<std::pair<const SVGElement*, const SVGElement*>> work{{source, clone}};
    while (!work.empty()) {
        auto [from, to] = work.back();
        work.pop_back();
        if (!from || !to)
            continue;
        // An ellipse in the source counts only when the converted set holds it, so a clone of a
        // true ellipse is not remembered.
        if ((to->id() == ElementID::Ellipse || to->id() == ElementID::Circle) &&
            (from->id() == ElementID::Circle || converted.Contains(from)))
            target.Remember(to);
        const SVGNode* a = from->firstChild();
        const SVGNode* b = to->firstChild();
        while (a && b) {
            while (a && !a->isElement())
                a = a->nextSibling();
            while (b && !b->isElement())
                b = b->nextSibling();
            if (!a || !b)
                break;
            work.emplace_back(static_cast<const SVGElement*>(a), static_cast<const SVGElement*>(b));
            a = a->nextSibling();
            b = b->nextSibling();
        }
    }
}

// A name the model does not know is ignored without notice, as is a null element.
void WriteAttribute(SVGElement* element, std::string_view name, std::string_view value)
{
    const PropertyID id = wxlunasvg::propertyIdFromName(name);
    if (element && id != PropertyID::Unknown)
        element->setAttribute(wxlunasvg::kSpecificityProgram, id, value);
}

std::string FormatCommandNumber(double value)
{
    return swsvg::FormatCompactNumber(value, sw::CurrentSettings().decimalPrecision);
}

// Compares by identity: the result is null unless the active document holds this very model, so a
// command on another document does not reach the active one's view.
qvSvgDocument* ActiveDocumentFor(const wxlunasvg::Document* document)
{
    qvSvgDocument* active = CurrentEditorHost().ActiveDocument();
    if (active && document && active->GetElementModel() == document)
        return active;
    return nullptr;
}

// The order matters: the document is updated before the layers list is filled from its model, and
// the serials are selected only after that, so the selection is made in the new rows. With no
// serials the clear, select and collect calls are left out.
void RefreshAndSelect(const ElementSerials& serials, bool updateDocument)
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* active = host.ActiveDocument();
    if (active && updateDocument)
        active->UpdateAfterEdit();
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    if (active)
        host.PopulateLayers(active->GetElementModel());
    if (!serials.empty()) {
        host.ClearLayerSelection();
        host.SelectElementIds(serials);
        // The selection info is refreshed again after this, because the earlier refresh ran before
        // the new selection was collected.
        host.CollectSelection();
        host.RefreshSelectionInfo();
        host.RepaintCanvas();
    }
    host.RepaintCanvas();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
}

}  // namespace sw

#include <charconv>

#include "geometry/LivarotPathData.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"

namespace sw {

// Keeps the specificity along with the text, and presence apart from emptiness, so
// RestoreAttribute can tell an attribute that was missing from one stored as empty.
SavedAttribute SaveAttribute(const SVGElement* element, std::string_view name)
{
    SavedAttribute saved;
    const PropertyID id = wxlunasvg::propertyIdFromName(name);
    if (!element || id == PropertyID::Unknown)
        return saved;
    if (const wxlunasvg::AttributeEntry* entry = element->findAttribute(id)) {
        saved.present = true;
        saved.specificity = entry->specificity;
        saved.text = entry->value;
    }
    return saved;
}

void RestoreAttribute(SVGElement* element, std::string_view name, const SavedAttribute& saved)
{
    const PropertyID id = wxlunasvg::propertyIdFromName(name);
    if (!element || id == PropertyID::Unknown)
        return;
    // Removing first covers both cases: an attribute that was missing at the save ends up missing
    // again, and a saved one does not have to compete with a value written since at another
    // specificity.
    element->removeAttribute(id);
    if (saved.present)
        element->setAttribute(saved.specificity, id, saved.text);
}

namespace {

// The leading number of a length and its unit; false when no number leads.
bool RewriteLeadingNumber(std::string_view text, double& value, std::string_view& unit)
{
    std::size_t start = 0;
    while (start < text.size() && wxlunasvg::isSpace(text[start]))
        ++start;
    // std::from_chars accepts neither leading white space nor a plus sign, so both are stepped
    // over. From " +12.5 mm" this reads 12.5 and the unit "mm"; "2em" reads as 2 and "em", since
    // an e without digits after it is not an exponent.
    if (start < text.size() && text[start] == '+')
        ++start;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    // from_chars also reads words such as "inf" and "nan", hence the test for a finite value.
    if (error != std::errc() || !std::isfinite(value))
        return false;
    unit = wxlunasvg::trimSpaces(std::string_view(end, static_cast<std::size_t>(last - end)));
    return true;
}

// Tells which side of the viewport a percentage refers to; Other takes its diagonal.
enum class RewriteAxis { Horizontal, Vertical, Other };

// A length in user units; percentages of the viewport, em and ex of the font
// size. False when the text does not read.
bool RewriteReadLength(const SVGElement* element, std::string_view name, RewriteAxis axis, bool resolveUnits,
                       double& out)
{
    const std::string& text = element->getAttribute(name);
    // A missing attribute counts as zero and as read, so a position that was not stored can still
    // receive the offset.
    if (text.empty()) {
        out = 0;
        return true;
    }
    std::string_view unit;
    if (!RewriteLeadingNumber(text, out, unit))
        return false;
    // Without resolveUnits the number is taken as it stands, whatever unit follows it.
    if (!resolveUnits || unit.empty() || unit == "px")
        return true;
    if (unit == "%") {
        const wxlunasvg::Size viewport = element->currentViewportSize();
        const double base =
            axis == RewriteAxis::Horizontal ? viewport.w
            : axis == RewriteAxis::Vertical
                ? viewport.h
                : std::sqrt(double(viewport.w) * viewport.w + double(viewport.h) * viewport.h) / 1.4142135;
        out = out * base / 100.0;
        return true;
    }
    if (unit == "em") {
        out *= element->fontSize();
        return true;
    }
    if (unit == "ex") {
        out *= element->fontSize() / 2.0;
        return true;
    }
    // Factors at 96 user units to the inch: "72pt" gives 96 and "10mm" about 37.8.
    static const std::pair<std::string_view, double> kAbsolute[] = {
        {"in", 96.0}, {"cm", 96.0 / 2.54}, {"mm", 96.0 / 25.4}, {"pt", 96.0 / 72.0}, {"pc", 16.0}};
    for (const auto& [name2, factor] : kAbsolute)
        if (unit == name2) {
            out *= factor;
            return true;
        }
    // For an unknown unit the callers write nothing, so the attribute keeps its text.
    return false;
}

void RewriteWrite(SVGElement* element, std::string_view name, double value)
{
    WriteAttribute(element, name, FormatCommandNumber(value));
}

// For positions, which take the offset as well as the scale. With s = 2 and offset 5, x="10"
// becomes 25 and a missing x becomes 5.
void RewriteMapped(SVGElement* element, std::string_view name, RewriteAxis axis, double s, double offset,
                   const GeometryRewriteOptions& options)
{
    double value = 0;
    if (RewriteReadLength(element, name, axis, options.resolveUnits, value))
        RewriteWrite(element, name, s * value + offset);
}

// For lengths, which take no offset. onlyWhenStored keeps a missing attribute missing; writing 0
// in its place would, for a stroke width, hide an inherited or default stroke.
void RewriteScaled(SVGElement* element, std::string_view name, RewriteAxis axis, double s,
                   const GeometryRewriteOptions& options, bool onlyWhenStored)
{
    if (onlyWhenStored && element->getAttribute(name).empty())
        return;
    double value = 0;
    if (RewriteReadLength(element, name, axis, options.resolveUnits, value))
        RewriteWrite(element, name, s * value);
}

// With s = 2, ox = 1 and oy = 0, the list "0,0 10 5" becomes "1,0 21,10". An empty or unreadable
// list stays as it is.
void RewritePoints(SVGElement* element, double s, double ox, double oy)
{
    const std::string& text = element->getAttribute(PropertyID::Points);
    std::vector<double> numbers;
    if (text.empty() || !ReadPointList(text, numbers))
        return;
    std::string out;
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
        if (!out.empty())
            out += ' ';
        out += FormatCommandNumber(s * numbers[i] + ox) + "," + FormatCommandNumber(s * numbers[i + 1] + oy);
    }
    WriteAttribute(element, "points", out);
}

// The data is parsed, transformed and serialised as a whole, so its original spelling is not kept.
// Data that fails to parse stays as it is. The matrix holds floats, unlike the double arithmetic
// used for the other shapes.
void RewritePathData(SVGElement* element, double s, double ox, double oy)
{
    const std::string& text = element->getAttribute(PropertyID::D);
    if (text.empty())
        return;
    swgfx::Path path;
    if (!swgfx::parsePathData(path, text, swgfx::PathParseFailure::AddNothing))
        return;
    path.transform(swgfx::Matrix(float(s), 0.f, 0.f, float(s), float(ox), float(oy)));
    WriteAttribute(element, "d", PathToSvgData(&path));
}

void RewriteOne(SVGElement* element, double s, double ox, double oy, const GeometryRewriteOptions& options)
{
    // With sizesOnlyWhenScaled, a pure move (s exactly 1) leaves the sizes as written, units
    // included. Without it they are rewritten even at s = 1.
    const bool sizes = !options.sizesOnlyWhenScaled || s != 1.0;
    switch (element->id()) {
    case ElementID::Circle:
        RewriteMapped(element, "cx", RewriteAxis::Horizontal, s, ox, options);
        RewriteMapped(element, "cy", RewriteAxis::Vertical, s, oy, options);
        if (sizes)
            RewriteScaled(element, "r", RewriteAxis::Other, s, options, false);
        break;
    case ElementID::Ellipse: {
        RewriteMapped(element, "cx", RewriteAxis::Horizontal, s, ox, options);
        RewriteMapped(element, "cy", RewriteAxis::Vertical, s, oy, options);
        if (!sizes)
            break;
        // The three radii are read before one is written. A missing or zero rx or ry takes its
        // value from r: with r = 10, no rx, ry = 4 and s = 2, rx becomes 20 and ry 8.
        double r = 0, rx = 0, ry = 0;
        const bool radiusRead = RewriteReadLength(element, "r", RewriteAxis::Other, options.resolveUnits, r);
        const bool rxRead = RewriteReadLength(element, "rx", RewriteAxis::Other, options.resolveUnits, rx);
        const bool ryRead = RewriteReadLength(element, "ry", RewriteAxis::Other, options.resolveUnits, ry);
        if (rxRead && radiusRead)
            RewriteWrite(element, "rx", s * (rx == 0 ? r : rx));
        if (ryRead && radiusRead)
            RewriteWrite(element, "ry", s * (ry == 0 ? r : ry));
        // A stored r is scaled along with them, so a later fallback to it gives the scaled radius.
        if (options.sizesOnlyWhenScaled && radiusRead && !element->getAttribute("r").empty())
            RewriteWrite(element, "r", s * r);
        break;
    }
    case ElementID::Line:
        RewriteMapped(element, "x1", RewriteAxis::Horizontal, s, ox, options);
        RewriteMapped(element, "x2", RewriteAxis::Horizontal, s, ox, options);
        RewriteMapped(element, "y1", RewriteAxis::Vertical, s, oy, options);
        RewriteMapped(element, "y2", RewriteAxis::Vertical, s, oy, options);
        break;
    case ElementID::Path:
        RewritePathData(element, s, ox, oy);
        break;
    case ElementID::Polygon:
    case ElementID::Polyline:
        RewritePoints(element, s, ox, oy);
        break;
    case ElementID::Rect:
        RewriteMapped(element, "x", RewriteAxis::Horizontal, s, ox, options);
        RewriteMapped(element, "y", RewriteAxis::Vertical, s, oy, options);
        if (sizes) {
            RewriteScaled(element, "width", RewriteAxis::Horizontal, s, options, false);
            RewriteScaled(element, "height", RewriteAxis::Vertical, s, options, false);
            // Corner radii take part only under this option, and only when stored, so that a
            // missing radius does not turn into an explicit 0.
            if (options.sizesOnlyWhenScaled) {
                RewriteScaled(element, "rx", RewriteAxis::Horizontal, s, options, true);
                RewriteScaled(element, "ry", RewriteAxis::Vertical, s, options, true);
            }
        }
        break;
    default:
        break;
    }
    // A width that does not begin with a number is left as written.
    if (options.scaleStroke && (!options.sizesOnlyWhenScaled || s != 1.0))
        RewriteScaled(element, "stroke-width", RewriteAxis::Other, s, options, true);
}

}  // namespace

// Applies the same scale and offset to the element and everything below it. Transform attributes
// are not changed, so the numbers hold in each element's own coordinates. Kinds without a case in
// RewriteOne, such as groups, can still have their stored stroke width scaled.
void ScaleAndOffsetGeometry(SVGElement* element, double s, double ox, double oy, const GeometryRewriteOptions& options)
{
    if (!element)
        return;
    std::vector<SVGElement*> stack{element};
    while (!stack.empty()) {
        SVGElement* e = stack.back();
        stack.pop_back();
        RewriteOne(e, s, ox, oy, options);
        for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
}

// Reads x and y values in turn into one flat list. Blank text succeeds with no numbers, an odd
// count fails. After a failure the list may hold what was read up to that point, so the result has
// to be checked before it is used.
bool ReadPointList(std::string_view text, std::vector<double>& numbers)
{
    numbers.clear();
    std::size_t i = 0;
    // Skips white space and at most one comma. A second comma stays in place and makes the number
    // read fail, so "1,,2" is refused, as is a leading comma; one trailing comma passes.
    auto skipSeparators = [&](bool allowComma) {
        bool comma = false;
        while (i < text.size()) {
            const char c = text[i];
            if (wxlunasvg::isSpace(c)) {
                ++i;
            } else if (c == ',' && allowComma && !comma) {
                comma = true;
                ++i;
            } else {
                break;
            }
        }
    };
    skipSeparators(false);
    while (i < text.size()) {
        std::size_t start = i;
        if (text[i] == '+')
            ++start;
        double value = 0;
        auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
        if (error != std::errc() || !std::isfinite(value))
            return false;
        numbers.push_back(value);
        // Continues where the number ended; no separator is required, so "10-5" reads as 10 and
        // -5.
        i = static_cast<std::size_t>(end - text.data());
        skipSeparators(true);
    }
    return numbers.size() % 2 == 0;
}

}  // namespace sw
