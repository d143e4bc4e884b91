#include "commands/IconArtworkResize.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <string_view>
#include <vector>

#include "commands/GeometryEdits.h"
#include "commands/InPlaceTransforms.h"
#include "commands/PaintCommands.h"
#include "common/settings/Settings.h"
#include "geometry/operations/CanvasClipping.h"
#include "geometry/operations/GeometrySource.h"
#include "geometry/operations/ResizeCanvas.h"
#include "graphics/Matrix.h"
#include "graphics/Path.h"
#include "svg/model/Element.h"
#include "svg/model/ReferenceIndex.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/validation/SourceHelpers.h"
#include "svg/writer/SvgDomSerializer.h"
#include "svg/writer/SvgNumericError.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

constexpr int kMaxGradientChain = 64;

bool IsGradient(const SVGElement* element)
{
    return element && (element->id() == ElementID::LinearGradient || element->id() == ElementID::RadialGradient);
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The text an inherited property takes at the element: its own, or the
// nearest ancestor's where it has none or says "inherit".
std::string InheritedText(const SVGElement* element, PropertyID id)
{
    for (const SVGElement* e = element; e; e = e->parentElement()) {
        const std::string_view text = Trimmed(e->getAttribute(id));
        if (!text.empty() && text != "inherit")
            return std::string(text);
    }
    return {};
}

// The gradient an href chain step names, or null.
const SVGElement* LinkedGradient(const wxlunasvg::Document* document, const SVGElement* gradient)
{
    const std::string_view href = Trimmed(gradient->getAttribute(PropertyID::Href));
    if (href.size() < 2 || href.front() != '#')
        return nullptr;
    const SVGElement* target = document->getElementById(std::string(href.substr(1))).element();
    return IsGradient(target) ? target : nullptr;
}

// The text the gradient takes for an attribute, from itself or along its
// href chain.
std::string GradientText(const wxlunasvg::Document* document, const SVGElement* gradient, PropertyID id)
{
    const SVGElement* step = gradient;
    for (int i = 0; step && i < kMaxGradientChain; ++i, step = LinkedGradient(document, step))
        if (step->hasAttribute(id))
            return std::string(Trimmed(step->getAttribute(id)));
    return {};
}

// The gradient a paint text names through url(#id), or null.
const SVGElement* PaintGradient(const wxlunasvg::Document* document, const std::string& paint)
{
    const std::size_t at = paint.find("url(");
    if (at == std::string::npos)
        return nullptr;
    std::size_t idStart = 0, idEnd = 0, close = 0;
    if (!wxlunasvg::readUrlCall(paint, at + 4, idStart, idEnd, close))
        return nullptr;
    const SVGElement* target = document->getElementById(paint.substr(idStart, idEnd - idStart)).element();
    return IsGradient(target) ? target : nullptr;
}

std::string Number(double value) { return swsvg::FormatCompactNumber(value, sw::CurrentSettings().decimalPrecision); }

std::string MatrixText(const wxlunasvg::Transform& t)
{
    return "matrix(" + FormatGeometryNumber(t.a) + " " + FormatGeometryNumber(t.b) + " " + FormatGeometryNumber(t.c) +
           " " + FormatGeometryNumber(t.d) + " " + FormatGeometryNumber(t.e) + " " + FormatGeometryNumber(t.f) + ")";
}

// A dash list with every length multiplied; empty when a length is not a
// plain number (a percentage follows the viewport, which scales as well).
std::string ScaledLengthList(std::string_view text, double factor)
{
    std::vector<double> values;
    if (!swsvg::ParseSvgNumberList(text, values) || values.empty())
        return {};
    std::string out;
    for (double value : values) {
        if (!std::isfinite(value * factor))
            throw swsvg::SvgNumericError("The resized dash pattern exceeds the renderer's numeric range.");
        out += (out.empty() ? "" : " ") + Number(value * factor);
    }
    return out;
}

bool IsPlainLength(std::string_view text) { return !text.empty() && text.find('%') == std::string_view::npos; }

struct Placed {
    SVGElement* element;
    bool rootSpace;  // the element's parent user space is the root's
};

// Every element below the root with whether it stands in the root's user
// space, in document order; gradients' stops are left out.
std::vector<Placed> PlacedElements(wxlunasvg::Document* document)
{
    std::vector<Placed> out;
    SVGElement* root = document->rootElement();
    if (!root)
        return out;
    std::vector<Placed> stack;
    for (SVGNode* child = root->lastChild(); child; child = child->previousSibling())
        if (child->isElement())
            stack.push_back({static_cast<SVGElement*>(child), true});
    while (!stack.empty()) {
        const Placed placed = stack.back();
        stack.pop_back();
        out.push_back(placed);
        if (IsGradient(placed.element))
            continue;
        const bool inner = placed.rootSpace && placed.element->localTransform().isIdentity();
        for (SVGNode* child = placed.element->lastChild(); child; child = child->previousSibling())
            if (child->isElement())
                stack.push_back({static_cast<SVGElement*>(child), inner});
    }
    return out;
}

double Attribute(const SVGElement* element, PropertyID id) { return swsvg::AtofClassic(element->getAttribute(id)); }

void CollectShapeWrites(GeometryWriteBatch& batch, SVGElement* element, double sx, double sy, double ex, double ey,
                        bool circular)
{
    const auto x = [&](PropertyID id) { return Attribute(element, id) * sx + ex; };
    const auto y = [&](PropertyID id) { return Attribute(element, id) * sy + ey; };
    const double small = std::min(sx, sy);
    switch (element->id()) {
    case ElementID::Rect:
        batch.Number(element, "x", x(PropertyID::X));
        batch.Number(element, "y", y(PropertyID::Y));
        batch.Number(element, "width", Attribute(element, PropertyID::Width) * sx);
        batch.Number(element, "height", Attribute(element, PropertyID::Height) * sy);
        if (element->hasAttribute(PropertyID::Rx))
            batch.Number(element, "rx", Attribute(element, PropertyID::Rx) * sx);
        if (element->hasAttribute(PropertyID::Ry))
            batch.Number(element, "ry", Attribute(element, PropertyID::Ry) * sy);
        break;
    case ElementID::Circle:
        batch.Number(element, "cx", x(PropertyID::Cx));
        batch.Number(element, "cy", y(PropertyID::Cy));
        batch.Number(element, "r", Attribute(element, PropertyID::R) * small);
        break;
    case ElementID::Ellipse:
        batch.Number(element, "cx", x(PropertyID::Cx));
        batch.Number(element, "cy", y(PropertyID::Cy));
        batch.Number(element, "rx", Attribute(element, PropertyID::Rx) * (circular ? small : sx));
        batch.Number(element, "ry", Attribute(element, PropertyID::Ry) * (circular ? small : sy));
        break;
    case ElementID::Line:
        batch.Number(element, "x1", x(PropertyID::X1));
        batch.Number(element, "y1", y(PropertyID::Y1));
        batch.Number(element, "x2", x(PropertyID::X2));
        batch.Number(element, "y2", y(PropertyID::Y2));
        break;
    case ElementID::Path: {
        const auto m = swgfx::Matrix(static_cast<float>(sx), 0.f, 0.f, static_cast<float>(sy), static_cast<float>(ex),
                                     static_cast<float>(ey));
        batch.PathData(element, element->getAttribute(PropertyID::D), [m](swgfx::Path& path) { path.transform(m); });
        break;
    }
    case ElementID::Polygon:
    case ElementID::Polyline: {
        const auto fx = static_cast<float>(sx), fy = static_cast<float>(sy);
        const auto tx = static_cast<float>(ex), ty = static_cast<float>(ey);
        batch.PointList(element, element->getAttribute(PropertyID::Points), [=](float& px, float& py) {
            px = px * fx + tx;
            py = py * fy + ty;
        });
        break;
    }
    default:
        break;
    }
}

// The stroke's lengths scale with the geometry: its width (also where it is
// inherited or the initial 1), its dashes and their offset.
void CollectStrokeWrites(GeometryWriteBatch& batch, SVGElement* element, double factor)
{
    if (GetEffectiveStroke(element).empty()) {
        // Not drawn, but kept in proportion for a stroke given later.
        const std::string& own = element->getAttribute(PropertyID::Stroke_Width);
        if (IsPlainLength(own) && own != "inherit")
            batch.FixedNumber(element, "stroke-width", swsvg::AtofClassic(own) * factor);
        return;
    }
    // The lengths are written as attributes: declarations of the element's
    // own style attribute would win over them, so they leave it.
    if (const std::string& style = element->getAttribute(PropertyID::Style); !style.empty()) {
        const std::string rest =
            RemoveStyleProperties(style, {"stroke-width", "stroke-dasharray", "stroke-dashoffset"});
        if (rest != style)
            batch.Text(element, "style", rest);
    }
    const std::string width = InheritedText(element, PropertyID::Stroke_Width);
    if (width.empty())
        batch.FixedNumber(element, "stroke-width", factor);
    else if (IsPlainLength(width))
        batch.FixedNumber(element, "stroke-width", swsvg::AtofClassic(width) * factor);
    const std::string dashes = InheritedText(element, PropertyID::Stroke_Dasharray);
    if (IsPlainLength(dashes) && dashes != "none") {
        const std::string scaled = ScaledLengthList(dashes, factor);
        if (!scaled.empty())
            batch.Text(element, "stroke-dasharray", scaled);
    }
    const std::string offset = InheritedText(element, PropertyID::Stroke_Dashoffset);
    if (IsPlainLength(offset))
        batch.Number(element, "stroke-dashoffset", swsvg::AtofClassic(offset) * factor);
}

// The gradients drawn in user space, each with whether the artwork that
// paints with it stands in the root's own space or in a transformed one.
struct UserSpaceUse {
    bool inRoot = false;
    bool inTransformed = false;
};

std::map<const SVGElement*, UserSpaceUse> UserSpaceGradientUses(const wxlunasvg::Document* document,
                                                                const std::vector<Placed>& placed)
{
    std::map<const SVGElement*, UserSpaceUse> uses;
    for (const Placed& p : placed) {
        if (!wxlunasvg::isBasicShapeKind(p.element->id()))
            continue;
        const bool rootSpace = p.rootSpace && p.element->localTransform().isIdentity();
        for (PropertyID paint : {PropertyID::Fill, PropertyID::Stroke}) {
            const SVGElement* gradient = PaintGradient(document, InheritedText(p.element, paint));
            if (!gradient || GradientText(document, gradient, PropertyID::GradientUnits) != "userSpaceOnUse")
                continue;
            UserSpaceUse& use = uses[gradient];
            (rootSpace ? use.inRoot : use.inTransformed) = true;
        }
    }
    return uses;
}

}  // namespace

bool ReadIconCanvasMap(const wxlunasvg::Document* document, float width, float height, IconCanvasMap& map)
{
    const wxlunasvg::SVGRootElement* root = document ? document->rootElement() : nullptr;
    if (!root || !(width > 0) || !(height > 0))
        return false;
    double x = 0, y = 0, w = root->intrinsicWidth(), h = root->intrinsicHeight();
    std::vector<double> box;
    if (swsvg::ParseSvgNumberList(root->getAttribute(PropertyID::ViewBox), box) && box.size() == 4) {
        x = box[0], y = box[1], w = box[2], h = box[3];
    }
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h) || !std::isfinite(x) || !std::isfinite(y))
        return false;
    map.sx = width / w;
    map.sy = height / h;
    map.dx = -x * map.sx;
    map.dy = -y * map.sy;
    return std::isfinite(map.sx) && std::isfinite(map.sy) && std::isfinite(map.dx) && std::isfinite(map.dy);
}

namespace {

// The last judgement that let a resize pass, on this thread: the editor
// asks before its step (to refuse in the command line's words) and the step
// asks again as it runs, with nothing changed between. Any change of a tree
// on this thread moves its change count, so an equal count means the same
// tree (a new document at the same address is parsed, which moves it too).
struct PassedResize {
    const wxlunasvg::Document* document = nullptr;
    std::uint64_t changeCount = 0;
    float width = 0.f;
    float height = 0.f;
    int precision = 0;

    bool operator==(const PassedResize&) const = default;
};

thread_local PassedResize t_passedResize;

// The command line's resize judges the icon's text, then the mapping's
// own limits.
bool JudgeIconResize(const wxlunasvg::Document* document, float width, float height, std::string& message,
                     TextNote* note)
{
    try {
        const std::string text = swsvg::SvgDomSerializer(document, wxlunasvg::Element(document->rootElement()), nullptr,
                                                         false, sw::CurrentSettings().decimalPrecision);
        // The command line's resize itself judges the text; only its
        // refusals count here (the size it is asked for is kept within its
        // range, which the editor's sizes need not be).
        IconExplorerBatchResizeOptions options;
        const auto within = [](float value) {
            return std::isfinite(value) ? std::clamp(std::round(value), 8.f, 1024.f) : 24.f;
        };
        options.width = within(width);
        options.height = within(height);
        std::string output;
        std::vector<IconExplorerBatchDiagnostic> diagnostics;
        const IconExplorerBatchItemState state = ResizeSvgCanvas(options, wxString(), text, output, diagnostics);
        if (state != IconExplorerBatchItemState::changed && state != IconExplorerBatchItemState::unchanged) {
            for (const IconExplorerBatchDiagnostic& diagnostic : diagnostics)
                if (diagnostic.code == "resize_unsupported" || diagnostic.code == "resize_parse_failure") {
                    message = diagnostic.message;
                    if (note)
                        *note = diagnostic.note;
                    break;
                }
            if (message.empty())
                message =
                    diagnostics.empty() ? SW_TEXT("Unsupported SVG geometry semantics.") : diagnostics.front().message;
            return false;
        }
    } catch (const std::exception&) {
        message = SW_TEXT("SVG geometry could not be measured safely.");
        return false;
    }
    IconCanvasMap map;
    if (!ReadIconCanvasMap(document, width, height, map)) {
        message = SW_TEXT("Canvas dimensions are empty or outside the renderer's numeric range.");
        return false;
    }
    wxlunasvg::Document* editable = const_cast<wxlunasvg::Document*>(document);
    const std::vector<Placed> placed = PlacedElements(editable);
    // A scale that differs between the axes turns a rotation or a skew into
    // another shape, which no rewrite of the shape's own numbers can give.
    if (map.sx != map.sy)
        for (const Placed& p : placed) {
            const wxlunasvg::Transform t = p.element->localTransform();
            if (!IsGradient(p.element) && (t.b != 0 || t.c != 0)) {
                message = SW_TEXT("A rotated or skewed transform cannot be resized by different horizontal and "
                                  "vertical factors.");
                return false;
            }
        }
    if (map.dx != 0 || map.dy != 0)
        for (const auto& [gradient, use] : UserSpaceGradientUses(document, placed))
            if (use.inRoot && use.inTransformed) {
                message = SW_TEXT("A userSpaceOnUse gradient painted both inside and outside transformed groups "
                                  "cannot be resized on a canvas whose viewBox does not start at 0 0.");
                return false;
            }
    return true;
}

}  // namespace

bool QualifyIconResize(const wxlunasvg::Document* document, float width, float height, std::string& message,
                       TextNote* note)
{
    message.clear();
    if (note)
        *note = TextNote();
    if (!document || !document->rootElement())
        return true;
    const PassedResize asked{document, wxlunasvg::threadModelChangeCount(), width, height,
                             sw::CurrentSettings().decimalPrecision};
    if (asked == t_passedResize)
        return true;
    t_passedResize = PassedResize();
    if (!JudgeIconResize(document, width, height, message, note))
        return false;
    // Judging reads the tree only; the count it stands at is the tree's.
    t_passedResize = asked;
    t_passedResize.changeCount = wxlunasvg::threadModelChangeCount();
    return true;
}


void MapIconArtwork(wxlunasvg::Document* document, const IconCanvasMap& map,
                    const std::function<bool(const SVGElement*)>& keepsCircular)
{
    if (!document || !document->rootElement())
        return;
    const std::vector<Placed> placed = PlacedElements(document);
    // Read before anything is written: the gradients' href chains and the
    // shapes' inherited paint.
    const std::map<const SVGElement*, UserSpaceUse> uses = UserSpaceGradientUses(document, placed);
    std::map<const SVGElement*, std::string> gradientTransforms;
    for (const auto& [gradient, use] : uses) {
        wxlunasvg::Transform own;
        const std::string text = GradientText(document, gradient, PropertyID::GradientTransform);
        if (!text.empty())
            own.parse(text.data(), text.size());
        const bool root = use.inRoot && !use.inTransformed;
        const wxlunasvg::Transform canvas(static_cast<float>(map.sx), 0.f, 0.f, static_cast<float>(map.sy),
                                          root ? static_cast<float>(map.dx) : 0.f,
                                          root ? static_cast<float>(map.dy) : 0.f);
        gradientTransforms[gradient] = MatrixText(canvas.multiply(own));
    }

    // Strokes scale by the larger factor when the two differ, as before.
    const double strokeFactor = std::max(map.sx, map.sy);
    GeometryWriteBatch batch;
    for (const Placed& p : placed) {
        SVGElement* element = p.element;
        if (IsGradient(element))
            continue;
        const wxlunasvg::Transform t = element->localTransform();
        const bool transformed = !t.isIdentity();
        if (transformed) {
            // scale(S) · T = T' · scale(S) when T's linear part commutes with
            // S: only the translation changes.
            wxlunasvg::Transform mapped = t;
            mapped.e = static_cast<float>(t.e * map.sx + (p.rootSpace ? map.dx : 0.0));
            mapped.f = static_cast<float>(t.f * map.sy + (p.rootSpace ? map.dy : 0.0));
            if (!std::isfinite(mapped.e) || !std::isfinite(mapped.f))
                throw swsvg::SvgNumericError("The resized transform exceeds the renderer's numeric range.");
            batch.Text(element, "transform", MatrixText(mapped));
        }
        if (!wxlunasvg::isBasicShapeKind(element->id()))
            continue;
        const bool rootSpace = p.rootSpace && !transformed;
        CollectShapeWrites(batch, element, map.sx, map.sy, rootSpace ? map.dx : 0.0, rootSpace ? map.dy : 0.0,
                           keepsCircular && keepsCircular(element));
        CollectStrokeWrites(batch, element, strokeFactor);
    }
    for (const auto& [gradient, text] : gradientTransforms)
        batch.Text(const_cast<SVGElement*>(gradient), "gradientTransform", text);
    batch.Commit();
}

}  // namespace sw
