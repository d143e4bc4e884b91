// Transform flattening: the transforms of geometry elements applied to their
// outlines, with stroke metrics and gradient paints carried along.
#include <cmath>
#include <memory>
#include <vector>

#include <wx/xml/xml.h>

#include "common/text/InlineStyleText.h"
#include "svg/model/GeometryElements.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/SanitizerText.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/validation/NumericChecks.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsvg {

using namespace sanitize_text;

namespace {

// Bakes the transforms of shapes into path data, so that the shapes draw the same without them.
// FlattenGeometryTransforms copies the transformed shapes into a separate probe document, has the
// SVG library lay it out, and takes outlines and boxes from there while it edits the source tree.
// For each shape it checks whether baking is possible, scales the stroke lengths, converts
// gradient paints and last replaces the element by a path. A FlatteningRun carries ids, gradients,
// limits and reference lengths from shape to shape. A strict run fails on a shape it cannot bake,
// where a lenient one may leave that shape its transform.
constexpr char kSvgNamespaceName[] = "http://www.w3.org/2000/svg";
// Both tolerances are relative to the scale. Scales of 2 and 2.000001 differ by 1e-6: within the
// lenient limit of 2e-6, far outside the strict one of 2e-12.
constexpr double kStrictUniformTolerance = 1e-12;
constexpr double kLenientUniformTolerance = 1e-6;

bool IsViewBoxSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n'; }

// The value that draws: the inline style's declaration, else the attribute.
// The style outranks the attribute, and SetPresentationAttribute takes the
// declaration out when it writes, so reading only the attribute would
// replace a styled value with a default.
// The names are made wide once: a narrow literal goes through the C
// library's converter every time it meets a toolkit string.
wxString DrawnValue(const wxXmlNode* element, const char* property)
{
    const wxString name = wxString::FromAscii(property);
    wxString value = sw::FindInlineStyleValue(element->GetAttribute(wxS("style"), wxString()), name);
    if (value.empty())
        value = element->GetAttribute(name, wxString());
    return value;
}

// Lets ScaleStrokeMetrics tell a property that is not set, for which a default applies, from one
// that is set on the element itself.
bool HasDrawnValue(const wxXmlNode* element, const char* property)
{
    const wxString name = wxString::FromAscii(property);
    return element->HasAttribute(name) ||
           !sw::FindInlineStyleValue(element->GetAttribute(wxS("style"), wxString()), name).empty();
}

// State of one FlattenGeometryTransforms call. The node pointers lead into the caller's tree and
// are not owned here.
struct FlatteningRun {
    bool strict = false;
    double tolerance = kLenientUniformTolerance;
    ImportIdGenerator ids;
    // Gradients by id, filled once before shapes are handled. Converted copies are not added, so
    // every lookup finds an original.
    std::map<std::string, wxXmlNode*> gradients;
    wxXmlNode* root = nullptr;
    // The defs element that takes converted gradients; null until one is found or the first
    // conversion makes one.
    wxXmlNode* gradientTarget = nullptr;
    // What percentages refer to: width for x values, height for y values, the diagonal for radii,
    // stroke widths and dashes.
    double width = 0, height = 0, diagonal = 0;
    int conversions = 0;
    CopyBudget budget;
    // Originals that were converted for some shape. They stay in the tree until the last shape is
    // done, since a later shape may use the same gradient.
    std::unordered_set<wxXmlNode*> consumed;
};

wxXmlNode* FindGradientTarget(wxXmlNode* root)
{
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        if (!IsElement(child) || child->GetName() != "defs")
            continue;
        bool plain = true;
        // The stops of a gradient inherit from the defs around it, so a defs with a color or style
        // could change a gradient placed there. The four names let through do not affect how a
        // gradient paints.
        for (const wxXmlAttribute* a = child->GetAttributes(); a && plain; a = a->GetNext()) {
            const wxString name = a->GetName();
            plain = name == "id" || name == "transform" || name == "fill-rule" || name == "clip-rule";
        }
        if (plain)
            return child;
    }
    return nullptr;
}

// The identifier a paint names as url(#id), url('#id') or url("#id"); empty
// for any other paint.
std::string PaintReference(const wxString& paint)
{
    // For url( "#a" ) the result is a. Setting bit 0x20 turns an ASCII capital into its small
    // letter, so URL(#a) reads the same.
    const std::string value = Trimmed(Utf8(paint));
    // The function name in any letter case, as CSS reads it.
    if (value.size() < 5 || (value[0] | 0x20) != 'u' || (value[1] | 0x20) != 'r' || (value[2] | 0x20) != 'l' ||
        value[3] != '(' || value.back() != ')')
        return {};
    std::string inner = Trimmed(std::string_view(value).substr(4, value.size() - 5));
    if (inner.size() > 1 && (inner.front() == '\'' || inner.front() == '"') && inner.back() == inner.front())
        inner = inner.substr(1, inner.size() - 2);
    if (inner.empty() || inner.front() != '#')
        return {};
    return inner.substr(1);
}

wxXmlNode* FirstStopChild(const wxXmlNode* gradient)
{
    for (wxXmlNode* child = gradient->GetChildren(); child; child = child->GetNext()) {
        if (IsElement(child) && child->GetName() == "stop")
            return child;
    }
    return nullptr;
}

bool AddBytes(CopyBudget& budget, std::uint64_t bytes)
{
    // Compares by subtraction, as a sum of unsigned values could wrap round. The first test keeps
    // the subtraction itself from wrapping.
    if (bytes > kMaxCopiedBytes || budget.bytes > kMaxCopiedBytes - bytes)
        return false;
    budget.bytes += bytes;
    return true;
}

// Clips, masks, filters, markers and paints other than the indexed
// gradients are drawn in the element's own user space, which includes its
// transform: with the transform gone they would land elsewhere.
bool DependsOnOwnUserSpace(const FlatteningRun& run, const wxXmlNode* element)
{
    for (const char* property : {"clip-path", "mask", "filter", "marker-start", "marker-mid", "marker-end"}) {
        const std::string value = Trimmed(Utf8(DrawnValue(element, property)));
        if (!value.empty() && value != "none")
            return true;
    }
    for (const char* paint : {"fill", "stroke"}) {
        const wxString value = DrawnValue(element, paint);
        // A paint with a reference passes only if it is nothing but a link to an indexed gradient.
        // "url(#a) red" does not end in a bracket, yields no id, and so counts as dependent.
        if (LowerAscii(Utf8(value)).find("url(") == std::string::npos)
            continue;
        const std::string id = PaintReference(value);
        if (id.empty() || !run.gradients.count(id))
            return true;
    }
    return false;
}

enum class PaintResult { Done, Failed };

// Makes the paint of `source` fit the shape once `m` is baked in. Done also covers paints that
// need no change; Failed ends the whole run. The gradient's inherited parts are merged into one
// copy, its coordinate system is folded into gradientTransform, and the paint is pointed at the
// copy. `probe` is the same shape in the measured document.
PaintResult ConvertGradientPaint(FlatteningRun& run, wxXmlNode* source, const wxlunasvg::SVGElement* probe,
                                 const TransformMatrix& m, const char* paint)
{
    const std::string id = PaintReference(DrawnValue(source, paint));
    if (id.empty())
        return PaintResult::Done;
    const auto indexed = run.gradients.find(id);
    if (indexed == run.gradients.end())
        return run.strict ? PaintResult::Failed : PaintResult::Done;

    // Follows the links from gradient to gradient, nearest first. For a linking to b and b back to
    // a, the third step meets a again and fails; a link to something that is not an indexed
    // gradient fails too.
    std::vector<wxXmlNode*> chain;
    std::set<std::string> seen;
    for (wxXmlNode* gradient = indexed->second; gradient;) {
        if (!seen.insert(Attr(gradient, "id")).second || int(chain.size()) >= kMaxFlattenGradientChain)
            return PaintResult::Failed;
        chain.push_back(gradient);
        const std::string reference =
            gradient->HasAttribute("href") ? Attr(gradient, "href") : Attr(gradient, "xlink:href");
        if (reference.empty())
            break;
        if (reference[0] != '#')
            return PaintResult::Failed;
        const auto next = run.gradients.find(reference.substr(1));
        if (next == run.gradients.end())
            return PaintResult::Failed;
        gradient = next->second;
    }
    // A gradient in bounding-box units follows its shape's box. A transform
    // that only moves the shape and stretches it along the axes without
    // mirroring maps the box onto the box of the transformed outline, so
    // the gradient draws the same with the transform baked in and is kept
    // shared: a copy per shape would multiply the elements of an icon whose
    // groups are merely placed.
    wxString units;
    // The nearest gradient that states its units decides. If none does, `units` stays empty, which
    // counts as bounding-box units, the SVG default.
    for (const wxXmlNode* gradient : chain)
        if (gradient->GetAttribute("gradientUnits", &units))
            break;
    if (units != "userSpaceOnUse" && m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
        const wxlunasvg::Rect box = probe->fillBoundingBox();
        // A horizontal line has a box of height 0, on which such a gradient paints nothing. The
        // outline becomes a path, so the paint is set to none outright.
        if (!(box.w > 0) || !(box.h > 0))
            SetPresentationAttribute(source, paint, "none");
        return PaintResult::Done;
    }
    if (++run.conversions > kMaxGradientConversions)
        return PaintResult::Failed;
    // Charged before the copy is made, so a subtree over the limit is never duplicated.
    if (!CheckCopyBudget(run.budget, chain.front()))
        return PaintResult::Failed;

    auto copy = std::make_unique<wxXmlNode>(*chain.front());
    // The copy has no parent yet and cannot inherit a color. Each copied stop is therefore
    // resolved together with its original, which still stands below its ancestors.
    for (wxXmlNode *target = copy->GetChildren(), *from = chain.front()->GetChildren(); target && from;
         target = target->GetNext(), from = from->GetNext()) {
        if (IsElement(target) && target->GetName() == "stop" &&
            !ResolveStopCurrentColor(target, from, run.budget.bytes))
            return PaintResult::Failed;
    }
    // Adds what the nearer gradients leave open. If a sets x1 and links to b, which sets x1, x2
    // and stops, the copy keeps a's x1 and takes b's x2 and stops.
    for (std::size_t i = 1; i < chain.size(); ++i) {
        for (const wxXmlAttribute* a = chain[i]->GetAttributes(); a; a = a->GetNext()) {
            if (a->GetName() == "id" || copy->HasAttribute(a->GetName()))
                continue;
            if (!AddBytes(run.budget, Utf8(a->GetName()).size() + Utf8(a->GetValue()).size()))
                return PaintResult::Failed;
            copy->AddAttribute(a->GetName(), a->GetValue());
        }
        // Stops are never mixed: the first gradient in the chain that has any supplies them all.
        if (FirstStopChild(copy.get()))
            continue;
        for (wxXmlNode* stop = chain[i]->GetChildren(); stop; stop = stop->GetNext()) {
            if (!IsElement(stop) || stop->GetName() != "stop")
                continue;
            if (!CheckCopyBudget(run.budget, stop))
                return PaintResult::Failed;
            auto stopCopy = std::make_unique<wxXmlNode>(*stop);
            if (!ResolveStopCurrentColor(stopCopy.get(), stop, run.budget.bytes))
                return PaintResult::Failed;
            copy->AddChild(stopCopy.release());
        }
    }
    // All inherited parts are in the copy now; a link left on it would keep it tied to the
    // originals.
    DeleteAllAttributes(copy.get(), "href");
    DeleteAllAttributes(copy.get(), "xlink:href");

    const bool boundingBoxUnits = copy->GetAttribute("gradientUnits", wxString()) != "userSpaceOnUse";
    const wxlunasvg::Rect box = probe->fillBoundingBox();
    if (boundingBoxUnits && (!(box.w > 0) || !(box.h > 0))) {
        SetPresentationAttribute(source, paint, "none");
        return PaintResult::Done;
    }
    TransformMatrix p = m;
    // The box matrix maps the unit square onto the shape's box before `m` applies. With a box at
    // 10, 20 of size 40 by 60, the point 0.5, 0.5 becomes 30, 50 in the shape's own units.
    if (boundingBoxUnits)
        p = MultiplyMatrix(m, TransformMatrix{double(box.w), 0, 0, double(box.h), double(box.x), double(box.y)});
    TransformMatrix g;
    wxString gradientTransform;
    if (copy->GetAttribute("gradientTransform", &gradientTransform))
        ParseTransformList(gradientTransform, g);
    // Read from right to left: the gradient's own transform, then the box, then the shape's
    // transform.
    const TransformMatrix f = MultiplyMatrix(p, g);

    wxXmlNode* c = copy.get();
    if (copy->GetName() == "linearGradient") {
        if (!ResolveGradientCoordinate(c, boundingBoxUnits, "x1", "0%", run.width) ||
            !ResolveGradientCoordinate(c, boundingBoxUnits, "y1", "0%", run.height) ||
            !ResolveGradientCoordinate(c, boundingBoxUnits, "x2", "100%", run.width) ||
            !ResolveGradientCoordinate(c, boundingBoxUnits, "y2", "0%", run.height))
            return PaintResult::Failed;
    } else {
        // The order counts: fx and fy default to cx and cy, which by then hold resolved numbers.
        // In bounding-box units a cx of 50% is stored as 0.5, and an absent fx becomes 0.5 as
        // well.
        if (!ResolveGradientCoordinate(c, boundingBoxUnits, "cx", "50%", run.width) ||
            !ResolveGradientCoordinate(c, boundingBoxUnits, "cy", "50%", run.height) ||
            !ResolveGradientCoordinate(c, boundingBoxUnits, "r", "50%", run.diagonal) ||
            !ResolveGradientCoordinate(c, boundingBoxUnits, "fx", c->GetAttribute("cx", wxString()), run.width) ||
            !ResolveGradientCoordinate(c, boundingBoxUnits, "fy", c->GetAttribute("cy", wxString()), run.height))
            return PaintResult::Failed;
        // The focal radius is a length like r: a percentage of the box must
        // not become one of the viewport. Absent, it stays absent (0).
        if (c->HasAttribute("fr") && !ResolveGradientCoordinate(c, boundingBoxUnits, "fr", "0", run.diagonal))
            return PaintResult::Failed;
    }

    const std::string newId = MakeImportId(run.ids);
    // The copied stops still carry the ids of the originals. A strict run gives them new ones and
    // adjusts references inside the copy to match.
    if (run.strict) {
        std::map<std::string, std::string> renamed;
        const std::string ownId = Attr(c, "id");
        if (!ownId.empty())
            renamed[ownId] = newId;
        if (!RenameSubtreeIds(run.ids, renamed, c->GetChildren()))
            return PaintResult::Failed;
        RemapSubtreeReferences(renamed, c);
    }
    SetNodeAttribute(c, "id", Wide(newId));
    // The box is already part of the matrix written next, so the units must change with it or the
    // box would be applied twice.
    SetNodeAttribute(c, "gradientUnits", "userSpaceOnUse");
    SetNodeAttribute(c, "gradientTransform", FormatMatrixTransform(f));
    // Made only when a gradient needs it, so a drawing without conversions gains no empty defs.
    if (!run.gradientTarget) {
        run.gradientTarget = new wxXmlNode(wxXML_ELEMENT_NODE, "defs");
        run.root->AddChild(run.gradientTarget);
    }
    run.gradientTarget->AddChild(copy.release());
    SetPresentationAttribute(source, paint, Wide("url(#" + newId + ")"));
    run.consumed.insert(chain.begin(), chain.end());
    return PaintResult::Done;
}

// Stroke width, dash offset and dash lengths multiplied by the scale.
bool ScaleStrokeMetrics(const FlatteningRun& run, wxXmlNode* source, double scale)
{
    // An absent width means 1 and must be written out: at scale 2 it becomes 2. An absent dash
    // offset is 0 at any scale and needs nothing.
    for (const char* property : {"stroke-width", "stroke-dashoffset"}) {
        const bool present = HasDrawnValue(source, property);
        if (!present && std::string_view(property) == "stroke-dashoffset")
            continue;
        const wxString text = present ? DrawnValue(source, property) : wxString("1");
        double value = 0;
        if (!ParseLengthOrPercent(text, run.diagonal, value))
            return false;
        SetPresentationAttribute(source, property, FormatMatrixNumber(value * scale));
    }
    const std::string dashes = Utf8(DrawnValue(source, "stroke-dasharray"));
    if (!dashes.empty() && dashes != "none") {
        std::string scaled;
        // Dashes of "4,2" at scale 1.5 become "6 3". Percentages turn into plain lengths on the
        // way.
        for (std::string_view field : SplitFields(dashes, IsViewBoxSeparator)) {
            double value = 0;
            if (!ParseLengthOrPercent(Wide(field), run.diagonal, value))
                return false;
            if (!scaled.empty())
                scaled += ' ';
            scaled += Utf8(FormatMatrixNumber(value * scale));
        }
        SetPresentationAttribute(source, "stroke-dasharray", Wide(scaled));
    }
    return true;
}

}  // namespace

// Charges a subtree to the budget without copying it. The charge adds up over the run, so many
// small copies reach the limit as one large one does. An explicit stack replaces recursion, so
// deep nesting does not use up the call stack.
bool CheckCopyBudget(CopyBudget& budget, const wxXmlNode* subtree)
{
    if (!subtree)
        return true;
    std::vector<const wxXmlNode*> stack{subtree};
    while (!stack.empty()) {
        const wxXmlNode* node = stack.back();
        stack.pop_back();
        if (++budget.nodes > kMaxCopiedNodes)
            return false;
        std::uint64_t bytes = Utf8(node->GetName()).size() + XmlNodeTextUtf8Size(node);
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
            bytes += Utf8(a->GetValue()).size() + Utf8(a->GetName()).size();
        if (!AddBytes(budget, bytes))
            return false;
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
            // Counts the nodes still waiting as well, so an element with a huge number of children
            // is turned down before the stack grows with them.
            if (stack.size() + budget.nodes >= kMaxCopiedNodes)
                return false;
            stack.push_back(child);
        }
    }
    return true;
}

// Replaces a coordinate, or its default, by a plain number: 25% gives 50 against a reference of
// 200 and 0.25 in bounding-box units.
bool ResolveGradientCoordinate(wxXmlNode* copy, bool boundingBoxUnits, const wxString& name,
                               const wxString& defaultText, double reference)
{
    if (!IsElement(copy))
        return false;
    double value = 0;
    if (!ParseLengthOrPercent(copy->GetAttribute(name, defaultText), boundingBoxUnits ? 1.0 : reference, value))
        return false;
    SetNodeAttribute(copy, name, FormatMatrixNumber(value));
    return true;
}

// Giving `reserved` selects the strict mode. False can come after some shapes were already
// rewritten, so the tree must then be discarded, as both resizing callers do. True does not mean
// that each transform is gone, since a lenient run skips shapes.
bool FlattenGeometryTransforms(wxXmlNode* root, const std::set<std::string>* reserved)
{
    if (!IsElement(root))
        return false;
    FlatteningRun run;
    run.root = root;
    run.strict = reserved != nullptr;
    run.tolerance = run.strict ? kStrictUniformTolerance : kLenientUniformTolerance;
    if (reserved)
        run.ids.used.insert(reserved->begin(), reserved->end());
    CollectIdsAndGradients(run.ids.used, run.gradients, root, true);

    // Shapes are measured in a document of their own, which lets the library lay them out without
    // the rest of the drawing. The root's size attributes are copied because percentages in a
    // shape depend on them.
    wxXmlDocument probe;
    wxXmlNode* probeRoot = new wxXmlNode(wxXML_ELEMENT_NODE, "svg");
    probe.SetRoot(probeRoot);
    probeRoot->AddAttribute("xmlns", kSvgNamespaceName);
    for (const char* name : {"viewBox", "width", "height", "preserveAspectRatio"}) {
        wxString value;
        if (root->GetAttribute(name, &value))
            probeRoot->AddAttribute(name, value);
    }
    std::vector<MeasuredShape> measured;
    CopyTransformedShapeGeometry(run.ids, probeRoot, measured, root);
    // Without a transformed shape nothing is changed, so the layout and the final number check are
    // both left out.
    if (measured.empty())
        return true;

    const std::string probeText = SerializeXmlDocumentToUtf8(probe);
    if (probeText.empty())
        return false;
    const auto model = wxlunasvg::Document::loadFromData(probeText);
    if (!model || !model->rootElement())
        return false;
    model->updateLayout();
    run.width = model->rootElement()->intrinsicWidth();
    run.height = model->rootElement()->intrinsicHeight();
    const std::string viewBox = Attr(root, "viewBox");
    const auto fields = SplitFields(viewBox, IsViewBoxSeparator);
    // A viewBox outranks the size the library reports. For "0 0 24 12" the width is 24, the height
    // 12 and the diagonal about 18.97, the length SVG uses for percentages that belong to neither
    // axis.
    if (fields.size() == 4) {
        if (!ReadWholeNumber(fields[2], run.width) || !ReadWholeNumber(fields[3], run.height))
            return false;
    }
    run.diagonal = std::hypot(run.width, run.height) / 1.4142135623730951;
    run.gradientTarget = FindGradientTarget(root);

    const UseTargets targets = FindUseTargets(root);
    for (const MeasuredShape& shape : measured) {
        const wxlunasvg::SVGElement* element = model->getElementById(shape.id).element();
        if (!element || !element->isGeometryElement())
            return false;
        const auto* geometry = static_cast<const wxlunasvg::SVGGeometryElement*>(element);
        wxXmlNode* source = shape.source;
        if (DependsOnOwnUserSpace(run, source)) {
            if (run.strict)
                return false;
            continue;
        }
        TransformMatrix m;
        ParseTransformList(source->GetAttribute("transform", wxString()), m);
        // What a use draws again inherits its stroke from the use too, whose
        // width no scale written here could follow.
        if (!run.strict && targets.IsDrawnAgain(source) && !IsTranslation(m))
            continue;
        // The scales are the lengths of the matrix columns, and the second test asks that the
        // columns be perpendicular. A rotation by 30 degrees with scale 2 gives 2 and 2 and
        // passes; a skew by 45 degrees gives 1 and about 1.41 and does not.
        const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
        const bool uniform = sx > 0 && std::isfinite(sx) && std::fabs(sx - sy) <= run.tolerance * std::max(sx, sy) &&
                             std::fabs(m.a * m.c + m.b * m.d) <= run.tolerance * sx * sy;
        wxString stroke = DrawnValue(source, "stroke");
        if (stroke.empty())
            stroke = "none";
        // A stroke has one width, which cannot express a stretch by direction. A fill alone has no
        // such limit and goes on.
        if (!uniform && stroke != "none") {
            if (run.strict)
                return false;
            continue;
        }
        // A scale of 1 leaves the lengths as they are, inherited or not.
        if (uniform && sx != 1 && DrawnValue(source, "vector-effect") != "non-scaling-stroke" &&
            !ScaleStrokeMetrics(run, source, sx))
            return false;
        if (ConvertGradientPaint(run, source, element, m, "fill") == PaintResult::Failed ||
            ConvertGradientPaint(run, source, element, m, "stroke") == PaintResult::Failed)
            return false;
        const wxlunasvg::Path& outline = geometry->path();
        // An empty outline draws nothing and offers no path data, so the element stays and only
        // loses its transform.
        if (outline.isEmpty()) {
            DeleteAllAttributes(source, "transform");
            continue;
        }
        // The outline belongs to the probe document and is read-only here, so a copy is
        // transformed.
        swgfx::Path mapped(*outline.data());
        mapped.transform(swgfx::Matrix(float(m.a), float(m.b), float(m.c), float(m.d), float(m.e), float(m.f)));
        ReplaceWithPathElement(source, WritePathDataExact(mapped));
    }
    // Must wait for the loop's end: an original converted for one shape may still paint another
    // that kept its reference.
    RemoveUnreferencedGradients(root, run.consumed);
    return CheckTreeNumbers(root);
}

}  // namespace swsvg
