/*
 * Folds transforms into path data and rewrites linear gradient coordinates as percentages. Shape
 * baking takes two passes: Planner reads the untouched tree and records which elements can give up
 * their transform, then Baker goes down with the accumulated matrix and rewrites the recorded
 * ones. The plan must be complete first, since a group can be absorbed only when its children can.
 * The gradient functions work independently of this, with or without a box to measure user-space
 * coordinates against. Both halves write their numbers through FormatNormalizedNumber.
 */
#include "svg/normalize/ShapeNormalization.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "geometry/ShapeAttributes.h"
#include "svg/model/GeometryElements.h"
#include "svg/model/StructureElements.h"
#include "svg/normalize/AttributeEdits.h"

namespace swsvg {

using namespace wxlunasvg;

std::string FormatNormalizedNumber(double value)
{
    // Six fixed decimals, independent of locale, then trimmed: 2.5 goes from "2.500000" to "2.5"
    // and 3 from "3.000000" to "3". Zeros are stripped only when there is a decimal point, so the
    // zeros of 100 survive.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    if (text.empty() || text == "-")
        return "0";
    return text;
}

namespace {

bool IsNearIdentity(const Transform& m)
{
    return std::fabs(m.a - 1) < 1e-6f && std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f &&
           std::fabs(m.d - 1) < 1e-6f && std::fabs(m.e) < 1e-6f && std::fabs(m.f) < 1e-6f;
}

// Compares exactly, without a tolerance. Plan bakes a stroked shape only under pure translations,
// because a scale also changes the stroke's width, which path data cannot carry.
bool IsTranslation(const Transform& m) { return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1; }

// L first, then P.
Transform Accumulate(const Transform& L, const Transform& P)
{
    // Points map as x' = a*x + c*y + e. With L a move by (10,0) and P a scale by 2, n.a is 2 and
    // n.e is 10*2 = 20, so x = 1 gives 22, the same as (1 + 10) * 2.
    Transform n;
    n.a = L.a * P.a + L.b * P.c;
    n.b = L.a * P.b + L.b * P.d;
    n.c = L.c * P.a + L.d * P.c;
    n.d = L.c * P.b + L.d * P.d;
    n.e = L.e * P.a + L.f * P.c + P.e;
    n.f = L.e * P.b + L.f * P.d + P.f;
    return n;
}

bool Mentions(const SVGElement* e, PropertyID id, std::string_view needle)
{
    return e->getAttribute(id).find(needle) != std::string::npos;
}

bool UsesPaintServer(const SVGElement* e)
{
    // Any "url(" in the style text counts, whatever property it belongs to; a needless hit only
    // leaves a transform unbaked.
    return Mentions(e, PropertyID::Fill, "url(") || Mentions(e, PropertyID::Stroke, "url(") ||
           Mentions(e, PropertyID::Style, "url(");
}

bool HasCoordinateDependentEffects(const SVGElement* e)
{
    for (PropertyID id : {PropertyID::Clip_Path, PropertyID::Mask, PropertyID::Marker_Start, PropertyID::Marker_Mid,
                          PropertyID::Marker_End}) {
        const std::string& v = e->getAttribute(id);
        if (!v.empty() && v != "none")
            return true;
    }
    // Paint servers are laid out in the element's own coordinates (or its
    // box, which a rotation changes).
    return UsesPaintServer(e);
}

bool HasStroke(const SVGElement* e)
{
    // The word "stroke" anywhere in the style text is enough, so even "stroke:none" there counts
    // as stroked, which errs towards keeping the transform.
    const std::string& stroke = e->getAttribute(PropertyID::Stroke);
    return (!stroke.empty() && stroke != "none") || Mentions(e, PropertyID::Style, "stroke");
}

// The element read its data when it was set; reading a text of many
// megabytes again only to learn that costs as much as the load's own parse.
// No data at all parses (as an empty path).
bool PathDataParses(const SVGElement* e)
{
    if (!e->hasAttribute(PropertyID::D))
        return true;
    return static_cast<const SVGPathElement*>(e)->pathDataParsed();
}

// Decides, without changing the tree, which elements Baker may absorb. FindUseTargets has to run
// before Plan, which consults the ids it gathers.
struct Planner {
    std::unordered_set<const SVGElement*> absorbable;
    // Ids that a use draws again elsewhere: there the transforms of the
    // target's ancestors do not apply, so they must not be baked into it.
    std::unordered_set<std::string> useTargets;

    void FindUseTargets(const SVGElement* root)
    {
        std::vector<const SVGElement*> stack{root};
        while (!stack.empty()) {
            const SVGElement* e = stack.back();
            stack.pop_back();
            if (e->id() == ElementID::Use) {
                const std::string& href = e->getAttribute(PropertyID::Href);
                if (href.size() > 1 && href[0] == '#')
                    useTargets.insert(href.substr(1));
                continue;
            }
            for (SVGNode* c = e->firstChild(); c; c = c->nextSibling())
                if (c->isElement())
                    stack.push_back(static_cast<const SVGElement*>(c));
        }
    }

    bool IsUseTarget(const SVGElement* e) const
    {
        const std::string& id = e->getAttribute(PropertyID::Id);
        return !id.empty() && useTargets.count(id) != 0;
    }

    // Whether the element's transform (and those of its subtree) can be baked
    // into its shapes without changing what is drawn.
    // A paint server inherited from an ancestor (a group, the root, a class
    // rule) is laid out in the shape's box just like its own: baking a
    // rotation into the shape would move the gradient.
    bool Plan(const SVGElement* e, bool isRoot, bool strokeSeen, bool translationsOnly, int depth,
              bool inheritedPaintServer = false)
    {
        // strokeSeen and translationsOnly cover the whole way down from the start, this element
        // included, because strokes are inherited and matrices multiply. Under a group with a
        // stroke and scale(2), a rect is refused; the group then fails through childrenOk and
        // keeps its scale.
        const Transform local = isRoot ? Transform() : e->localTransform();
        translationsOnly = translationsOnly && IsTranslation(local);
        strokeSeen = strokeSeen || HasStroke(e);
        const bool paintServerAbove = inheritedPaintServer;
        inheritedPaintServer = inheritedPaintServer || UsesPaintServer(e);
        // A failing child does not end the loop: Plan also records results, and the siblings of a
        // failed child can still be absorbed on their own.
        bool childrenOk = true;
        if (depth < kMaxSvgDepth) {
            // A style sheet draws nothing, and no transform reaches it: it
            // holds no group back (the save writes its rules onto the
            // shapes, and the next open would bake the group then).
            for (SVGNode* c = e->firstChild(); c; c = c->nextSibling())
                if (c->isElement() && static_cast<const SVGElement*>(c)->id() != ElementID::Style &&
                    !Plan(static_cast<const SVGElement*>(c), false, strokeSeen, translationsOnly, depth + 1,
                          inheritedPaintServer))
                    childrenOk = false;
        } else {
            // Bake stops at the same depth, so a group here could not pass its matrix on and must
            // keep it.
            childrenOk = false;
        }
        // Tested after the children so that they are planned anyway. Returning false also holds
        // back the groups above, so no ancestor's transform is baked into a use target.
        if (isRoot || IsUseTarget(e))
            return false;
        // Anything that is neither a g nor a basic shape stays false, and so keeps the groups
        // around it from being absorbed.
        bool ok = false;
        if (e->id() == ElementID::G) {
            ok = childrenOk && !HasCoordinateDependentEffects(e);
        } else if (isBasicShapeKind(e->id())) {
            ok = !HasCoordinateDependentEffects(e) && !paintServerAbove && (!strokeSeen || translationsOnly);
            if (ok && e->id() == ElementID::Path)
                ok = PathDataParses(e);
            else if (ok)
                ok = !sw::BasicShapeToPathData(e).empty();
        }
        if (ok)
            absorbable.insert(e);
        return ok;
    }
};

std::string BakePathData(const Path& path, const Transform& n)
{
    // An affine map of a curve's control points maps the whole curve, so each point is transformed
    // on its own. With a scale by 2 and a shift of (10,10), the point 1,2 is written as 12,14.
    std::string out;
    auto point = [&](const Point& p) {
        out += FormatNormalizedNumber(n.a * p.x + n.c * p.y + n.e);
        out += ',';
        out += FormatNormalizedNumber(n.b * p.x + n.d * p.y + n.f);
    };
    if (path.isNull())
        return out;
    for (PathIterator it(path); !it.isDone(); it.next()) {
        Point pts[3];
        switch (it.currentSegment(pts)) {
        case SegmentKind::MoveTo:
            out += 'M';
            point(pts[0]);
            break;
        case SegmentKind::LineTo:
            out += 'L';
            point(pts[0]);
            break;
        case SegmentKind::CubicTo:
            out += 'C';
            point(pts[0]);
            out += ' ';
            point(pts[1]);
            out += ' ';
            point(pts[2]);
            break;
        case SegmentKind::Close:
            out += 'Z';
            break;
        }
    }
    return out;
}

bool IsShapeGeometry(PropertyID id)
{
    // The generated path data and the baked matrix already express these. Copied to the new path,
    // a stray d could replace the generated outline, and the transform would come on top of the
    // baked one.
    switch (id) {
    case PropertyID::X:
    case PropertyID::Y:
    case PropertyID::Width:
    case PropertyID::Height:
    case PropertyID::Cx:
    case PropertyID::Cy:
    case PropertyID::R:
    case PropertyID::Rx:
    case PropertyID::Ry:
    case PropertyID::X1:
    case PropertyID::Y1:
    case PropertyID::X2:
    case PropertyID::Y2:
    case PropertyID::Points:
    case PropertyID::D:
    case PropertyID::Transform:
        return true;
    default:
        return false;
    }
}

struct Baker {
    Document* document;
    const Planner& plan;

    void Bake(SVGElement* e, const Transform& parent, bool isRoot, int depth)
    {
        // For an absorbed element, n gathers its own matrix and those of the absorbed groups
        // directly above it: scale(2) outside and translate(5,0) inside give a shape a = 2 and e =
        // 10.
        const bool absorb = plan.absorbable.count(e) != 0;
        const Transform local = isRoot ? Transform() : e->localTransform();
        // A subtree that keeps its transforms starts its own coordinates.
        const Transform n = absorb ? Accumulate(local, parent) : Transform();

        if (depth < kMaxSvgDepth) {
            // Collected up front because baking a child can take it out of e's list and put a path
            // in its place, which would break a walk along the siblings.
            std::vector<SVGNode*> children;
            for (SVGNode* c = e->firstChild(); c; c = c->nextSibling())
                children.push_back(c);
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                if ((*it)->isElement())
                    Bake(static_cast<SVGElement*>(*it), n, false, depth + 1);
        }
        if (!absorb)
            return;
        // Only groups enter this branch, and n has already handed their matrix to the children.
        if (!isBasicShapeKind(e->id())) {
            swsvg::RemoveAttribute(e, PropertyID::Transform);
            return;
        }
        if (IsNearIdentity(n))
            return;
        SVGElement* parentElement = e->parentElement();
        if (!parentElement)
            return;
        SVGElement* target = e;
        if (e->id() != ElementID::Path) {
            std::unique_ptr<SVGElement> path = sw::createPathElementFromBasicElement(document, e);
            if (!path)
                return;  // kept as it is, transform included
            for (const AttributeEntry& entry : e->attributes())
                if (!IsShapeGeometry(entry.id))
                    path->setAttribute(entry.specificity, entry.id, entry.value);
            while (SVGNode* child = e->firstChild())
                path->appendChild(e->removeChild(child));
            target = path.get();
            parentElement->insertChildBefore(e, std::move(path));
            parentElement->removeChild(e).reset();
            // Comes after the old shape's removal: the first registration of an id wins, so the
            // old holder has to be out of the map. From here on e is destroyed and only target may
            // be used.
            swsvg::RegisterSubtreeIds(target);
        }
        const std::string& d = target->getAttribute(PropertyID::D);
        Path parsed;
        if (!parsed.parse(d.data(), d.size()))
            return;
        // The two writes belong together: baked data with the transform still in place would apply
        // the matrix twice.
        target->setAttribute(kSpecificityProgram, PropertyID::D, BakePathData(parsed, n));
        swsvg::RemoveAttribute(target, PropertyID::Transform);
    }
};

// Reads one length text: optional "%", a decimal number from the first
// character. False when nothing was read, when trailing characters are not
// allowed and some remain, or when the value is not finite.
bool ReadLengthText(std::string_view text, bool allowTrailing, double& value, bool& percent)
{
    text = trimSpaces(text);
    if (text.empty())
        return false;
    percent = false;
    if (text.back() == '%') {
        percent = true;
        text.remove_suffix(1);
        text = trimSpaces(text);
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars rejects a leading plus, so it is skipped, except before a minus: "+-5" must stay
    // unreadable.
    if (first != last && *first == '+' && last - first > 1 && *(first + 1) != '-')
        ++first;
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr == first)
        return false;
    // With allowTrailing, "10px" reads as 10 and the unit is ignored; without it the text is
    // refused.
    if (!allowTrailing && result.ptr != last)
        return false;
    // Needed because from_chars also accepts "inf" and "nan".
    return std::isfinite(value);
}

}  // namespace

// parentMatrix counts only when the element itself is absorbed; with isRoot it has no effect,
// because Plan does not record the root.
void ConvertShapesToTransformedPaths(Document* document, SVGElement* element, const Transform& parentMatrix,
                                     bool isRoot)
{
    if (!element)
        return;
    Planner planner;
    // Searches the whole document when there is one, because a use outside this subtree can draw
    // something inside it.
    planner.FindUseTargets(document && document->rootElement() ? document->rootElement() : element);
    planner.Plan(element, isRoot, false, true, 0);
    // The parent's transforms stay where they are unless the caller is the
    // root; a non-root start bakes only from here down.
    Baker baker{document, planner};
    baker.Bake(element, parentMatrix, isRoot, 0);
}

// Writes coordinates as percentages: 0.25 of a bounding box becomes 25%, and with a box starting
// at x = 10 and 200 wide, a user-space 60 becomes (60 - 10) / 200 = 25%. Without a box, user-space
// gradients are left alone. The box's width and height are divisors and must be above zero. The
// gradientUnits attribute is not changed.
void NormalizeLinearGradientUnits(SVGElement* gradient, const GradientBox* box)
{
    if (!gradient)
        return;
    const std::string& units = gradient->getAttribute(PropertyID::GradientUnits);
    bool userSpace = false;
    if (units.empty() || units == "objectBoundingBox")
        userSpace = false;
    else if (units == "userSpaceOnUse" && box)
        userSpace = true;
    else
        return;
    struct Item {
        PropertyID id;
        bool horizontal;
        double fallback;
    };
    // Missing attributes are written out with SVG's defaults, a left-to-right gradient: 0%, 0%,
    // 100%, 0%.
    const Item items[] = {
        {PropertyID::X1, true, 0}, {PropertyID::Y1, false, 0}, {PropertyID::X2, true, 100}, {PropertyID::Y2, false, 0}};
    for (const Item& item : items) {
        const std::string text = gradient->getAttribute(item.id);
        double number = item.fallback;
        if (!text.empty()) {
            double value = 0;
            bool percent = false;
            // An unreadable coordinate keeps its text while the others are still converted.
            if (!ReadLengthText(text, box != nullptr, value, percent))
                continue;
            if (percent)
                number = value;
            else if (!userSpace)
                number = value * 100;
            else if (item.horizontal)
                number = (value - box->x) / box->width * 100;
            else
                number = (value - box->y) / box->height * 100;
        }
        gradient->setAttribute(kSpecificityProgram, item.id, FormatNormalizedNumber(number) + "%");
    }
}

// Linear gradients without an href become candidates, and the targets of local hrefs go into
// referenced. A gradient with an href is no candidate, because a coordinate it lacks comes from
// its target and writing the default would cut that off.
void CollectGradientReferences(const Document* document, SVGElement* element, std::vector<SVGElement*>& candidates,
                               std::unordered_set<const SVGElement*>& referenced)
{
    if (!element)
        return;
    std::vector<SVGElement*> stack{element};
    while (!stack.empty()) {
        SVGElement* e = stack.back();
        stack.pop_back();
        const bool linear = e->id() == ElementID::LinearGradient;
        if (linear || e->id() == ElementID::RadialGradient) {
            if (e->hasAttribute(PropertyID::Href)) {
                const std::string& href = e->getAttribute(PropertyID::Href);
                if (href.size() > 1 && href[0] == '#' && document) {
                    if (Element target = document->getElementById(std::string_view(href).substr(1)))
                        referenced.insert(target.element());
                }
            } else if (linear) {
                candidates.push_back(e);
            }
        }
        std::vector<SVGElement*> children;
        for (SVGNode* c = e->firstChild(); c; c = c->nextSibling())
            if (c->isElement())
                children.push_back(static_cast<SVGElement*>(c));
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
}

void NormalizeGradients(Document* document)
{
    if (!document || !document->rootElement())
        return;
    std::vector<SVGElement*> candidates;
    std::unordered_set<const SVGElement*> referenced;
    // Has to finish before the first write, as a reference can come later in the document than its
    // target. Targets are skipped because a gradient inheriting their coordinates may use other
    // units: 0.5 is 50% of a bounding box but half a unit in user space.
    CollectGradientReferences(document, document->rootElement(), candidates, referenced);
    for (SVGElement* gradient : candidates)
        if (!referenced.count(gradient))
            NormalizeLinearGradientUnits(gradient, nullptr);
}

void NormalizeGradientsToViewBox(Document* document)
{
    if (!document || !document->rootElement())
        return;
    SVGRootElement* root = document->rootElement();
    std::string viewBox = root->getAttribute(PropertyID::ViewBox);
    for (char& c : viewBox)
        if (c == ',')
            c = ' ';
    GradientBox box;
    double numbers[4];
    int count = 0;
    std::string_view rest = viewBox;
    while (count < 4) {
        skipSpaces(rest);
        if (rest.empty())
            break;
        const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), numbers[count]);
        if (result.ec != std::errc())
            break;
        rest.remove_prefix(static_cast<std::size_t>(result.ptr - rest.data()));
        ++count;
    }
    // Fewer than four numbers, or a width or height not above zero, gives way to the root's
    // intrinsic size. The count is tested first, so unfilled entries of numbers are not read.
    if (count == 4 && numbers[2] > 0 && numbers[3] > 0) {
        box = {numbers[0], numbers[1], numbers[2], numbers[3]};
    } else {
        box = {0, 0, root->intrinsicWidth(), root->intrinsicHeight()};
    }
    // Written as negations so that NaN is refused too; past this point the divisors are positive.
    if (!(box.width > 0) || !(box.height > 0))
        return;
    std::vector<SVGElement*> stack{root};
    while (!stack.empty()) {
        SVGElement* e = stack.back();
        stack.pop_back();
        if (e->id() == ElementID::LinearGradient)
            NormalizeLinearGradientUnits(e, &box);
        for (SVGNode* c = e->firstChild(); c; c = c->nextSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
}

}  // namespace swsvg
