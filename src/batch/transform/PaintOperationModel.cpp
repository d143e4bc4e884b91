/*
 * Turns SVG text into a PaintOperationModel and writes paint changes back as edits to that text.
 * ExtractPaintOperations drives the reading: it runs the text checks, builds an XML tree bound to
 * element records, optionally flattens nested viewports, and then loads a separate renderer
 * document from the same text. The record pass and the recursive walk over the renderer's tree
 * each list the drawn shapes, and the model is accepted only when both find the same number.
 * Flattening alters only the tree and the records, so the renderer document still holds the nested
 * svg elements. RewriteStartTag and ApplySourceEdits serve the way back, while the viewport
 * functions use the matrices recorded during flattening.
 */
#include "batch/transform/PaintOperationModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <wx/log.h>

#include "batch/transform/PaintSource.h"
#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "common/text/Utf8Validation.h"
#include "geometry/operations/GeometryAllowList.h"
#include "geometry/operations/PaintBounds.h"
#include "graphics/Parsers.h"
#include "svg/model/Element.h"
#include "svg/model/LayoutState.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"
#include "svg/optimize/SourceTextGate.h"
#include "svg/validation/XmlTreeLoader.h"
#include "svg/validation/NumericChecks.h"
#include "svg/validation/PrologChecks.h"
#include "svg/validation/SourceHelpers.h"

namespace sw {

namespace {

// Leaves `value` untouched when the attribute is absent. Callers rely on this for defaults, such
// as the "0" preset for a missing x or y.
bool GetAttribute(const wxXmlNode* node, const char* name, std::string& value)
{
    wxString text;
    if (!node->GetAttribute(name, &text))
        return false;
    value = sw::ToUtf8(text);
    return true;
}

// Resets `out` to the identity first, so nothing from an earlier use of the variable survives a
// parse.
bool ParseModelTransform(const std::string& text, wxlunasvg::Transform& out)
{
    out = wxlunasvg::Transform();
    return out.parse(text.data(), text.size());
}

// Works in double and tests all six results before narrowing them to float. With scale 2 and
// translation (10, 20), det is 4, a and d become 0.5, e becomes -(0.5 * 10) = -5 and f becomes
// -10; x = 12 maps to 34 and back to 17 - 5 = 12.
bool Invert(const wxlunasvg::Transform& m, wxlunasvg::Transform& out)
{
    const double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
    if (!std::isfinite(det) || det == 0)
        return false;
    const double a = m.d / det, b = -m.b / det, c = -m.c / det, d = m.a / det;
    const double e = -(a * m.e + c * m.f), f = -(b * m.e + d * m.f);
    for (const double v : {a, b, c, d, e, f})
        if (!IsRendererFinite(v))
            return false;
    out = wxlunasvg::Transform(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c),
                               static_cast<float>(d), static_cast<float>(e), static_cast<float>(f));
    return true;
}

// True only for exactly four numbers with a width and height above zero. `box` is meaningful only
// then, since a refused list can leave values in it.
bool ReadPositiveViewBox(const wxXmlNode* node, std::vector<double>& box)
{
    std::string text;
    box.clear();
    return GetAttribute(node, "viewBox", text) && swsvg::ParseSvgNumberList(text, box) && box.size() == 4 &&
           box[2] > 0 && box[3] > 0;
}

// Replaces each nested svg outside metadata by a g and records its clip rectangle and matrices in
// the model. Nodes are edited while the loop runs, so a false return can leave the tree half
// converted and the model must then be dropped.
bool FlattenViewports(PaintOperationModel& model, std::string& message)
{
    auto& records = model.records;
    std::vector<int> depth(records.size(), 1);
    // One forward pass is enough because a parent's record comes before those of its children; the
    // matrix loop below depends on the same order. The root has depth 1. The bound is checked for
    // the whole document before any node is changed.
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].parent >= 0)
            depth[i] = depth[static_cast<std::size_t>(records[i].parent)] + 1;
        if (depth[i] > kMaxStandaloneDepth) {
            message = SW_TEXT("Standalone export exceeds the nested element limit.");
            return false;
        }
    }
    std::vector<double> rootBox;
    if (records.empty() || !ReadPositiveViewBox(records[0].node, rootBox)) {
        message = SW_TEXT("Standalone export requires a finite positive root viewBox.");
        return false;
    }
    model.viewBoxSizes[records[0].node] = {rootBox[2], rootBox[3]};

    std::vector<wxlunasvg::Transform> matrices(records.size());
    std::vector<bool> inert(records.size(), false);
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto& record = records[i];
        const bool isRoot = record.parent < 0;
        const std::size_t parent = isRoot ? 0 : static_cast<std::size_t>(record.parent);
        // Metadata and everything below it is skipped: no matrix is computed there and an svg
        // inside it keeps its name and attributes.
        inert[i] = record.name == "metadata" || (!isRoot && inert[parent]);
        if (inert[i])
            continue;
        const wxlunasvg::Transform parentMatrix = isRoot ? wxlunasvg::Transform() : matrices[parent];
        wxlunasvg::Transform own;
        std::string text;
        if (GetAttribute(record.node, "transform", text) && !ParseModelTransform(text, own)) {
            message = SW_TEXT("Invalid standalone container transform.");
            return false;
        }
        if (isRoot && !own.isIdentity()) {
            message = SW_TEXT("Root artwork transforms must be materialized inside the logical SVG canvas before "
                              "standalone export.");
            return false;
        }
        // The root's matrix is the identity, so every matrix here maps into the user space of the
        // root viewBox, not into output pixels.
        matrices[i] = isRoot ? wxlunasvg::Transform() : parentMatrix.multiply(own);
        if (!IsUsableMatrix(matrices[i])) {
            message = SW_TEXT("A standalone mapping is singular or exceeds the renderer's numeric range.");
            return false;
        }
        if (record.name != "svg")
            continue;
        std::string overflow = ReadOwnPresentationValue(record.node, "overflow");
        // An unset overflow on an svg element counts as hidden, so the viewport clips unless
        // visible is asked for.
        if (overflow.empty())
            overflow = "hidden";
        if (overflow != "hidden" && overflow != "visible") {
            message = SW_TEXT("Only hidden or visible viewport clipping can be flattened.");
            return false;
        }
        record.node->DeleteAttribute("overflow");
        if (isRoot)
            continue;

        std::vector<double> box;
        double x = 0, y = 0, width = 0, height = 0;
        std::string xs = "0", ys = "0", ws, hs;
        GetAttribute(record.node, "x", xs);
        GetAttribute(record.node, "y", ys);
        // x and y may be missing and are then 0, but width, height and viewBox must be present.
        // Writing the size test as !(width > 0) refuses NaN along with zero and negative values.
        // The far edges are tested too, because two values in range can have a sum that is not.
        if (!ReadPositiveViewBox(record.node, box) || !swsvg::ParseSvgNumber(xs, x, false, false) ||
            !swsvg::ParseSvgNumber(ys, y, false, false) || !GetAttribute(record.node, "width", ws) ||
            !GetAttribute(record.node, "height", hs) || !swsvg::ParseSvgNumber(ws, width, false, false) ||
            !swsvg::ParseSvgNumber(hs, height, false, false) || !(width > 0) || !(height > 0) ||
            !IsRendererFinite(x + width) || !IsRendererFinite(y + height)) {
            message = SW_TEXT("Standalone export requires finite positive numeric nested viewports.");
            return false;
        }
        wxlunasvg::SVGPreserveAspectRatio aspect(wxlunasvg::PropertyID::PreserveAspectRatio);
        std::string aspectText;
        if (GetAttribute(record.node, "preserveAspectRatio", aspectText) && !aspect.parse(aspectText)) {
            message = SW_TEXT("Unsupported nested viewport aspect ratio.");
            return false;
        }
        // Taken before the viewBox mapping is added, because x, y, width and height are expressed
        // in the coordinates outside that mapping. This matrix carries the clip rectangle into
        // root space, and its inverse brings points back for the containment test.
        const wxlunasvg::Transform viewport = matrices[i];
        wxlunasvg::Transform inverse;
        if (!IsUsableMatrix(viewport)) {
            message = SW_TEXT("A nested viewport transform is singular or exceeds the numeric range.");
            return false;
        }
        if (!Invert(viewport, inverse)) {
            message = SW_TEXT("A nested viewport transform cannot be inverted safely.");
            return false;
        }
        if (!IsUsableMatrix(inverse)) {
            message = SW_TEXT("A nested viewport inverse exceeds the numeric range.");
            return false;
        }
        const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
        const wxlunasvg::Point p0 = viewport.transformPoint(fx, fy);
        const wxlunasvg::Point p1 = viewport.transformPoint(static_cast<float>(x + width), fy);
        const wxlunasvg::Point p2 = viewport.transformPoint(fx, static_cast<float>(y + height));
        // Cross product of the two transformed edges, in double. It catches a rectangle that
        // vanishes once its corners are floats: with x = 1 and width = 1e-9, x + width rounds to
        // 1, both corners coincide and the area is 0, although the width itself passed the test
        // above.
        const double area = (static_cast<double>(p1.x) - p0.x) * (static_cast<double>(p2.y) - p0.y) -
                            (static_cast<double>(p2.x) - p0.x) * (static_cast<double>(p1.y) - p0.y);
        if (!std::isfinite(area) || area == 0) {
            message = SW_TEXT("A nested viewport clip collapses in the renderer's numeric range.");
            return false;
        }
        const wxlunasvg::Rect viewBox(static_cast<float>(box[0]), static_cast<float>(box[1]),
                                      static_cast<float>(box[2]), static_cast<float>(box[3]));
        // Order matters: a child's point goes through the viewBox mapping first, then the shift by
        // x and y, then the outer matrix. For x = 10, y = 20, size 100 by 50 and viewBox 0 0 200
        // 100, the scale is 0.5, so (200, 100) becomes (100, 50) and then (110, 70). The result is
        // kept in `matrices` for nested descendants and is not written to the node as a transform.
        matrices[i] = viewport.multiply(wxlunasvg::Transform::makeTranslation(fx, fy))
                          .multiply(aspect.viewBoxTransform(viewBox, static_cast<float>(width),
                                                            static_cast<float>(height)));
        if (!IsUsableMatrix(matrices[i])) {
            message = SW_TEXT("A nested viewBox mapping is singular or exceeds the numeric range.");
            return false;
        }
        // Only reached when all checks for this viewport have passed, with the values already
        // copied out. The node is renamed in place, so record.node stays valid as the key for
        // viewBoxSizes, and record.name must change with it because later passes judge by the
        // record.
        for (const char* name : {"x", "y", "width", "height", "viewBox", "preserveAspectRatio"})
            record.node->DeleteAttribute(name);
        record.node->SetName("g");
        record.name = "g";
        model.nestedViewports.push_back({i, x, y, width, height, overflow == "hidden", viewport, inverse});
        model.viewBoxSizes[record.node] = {box[2], box[3]};
    }
    return true;
}

// Looks only at the ancestors, not at the element itself, so the root passes trivially. A rect
// inside defs passes with `defs` true and fails with it false; one inside a clipPath fails both
// ways.
bool HasOnlyAncestorsNamed(const std::vector<swsvg::SourceElementRecord>& records, std::size_t index, bool defs)
{
    for (std::int64_t p = records[index].parent; p >= 0; p = records[static_cast<std::size_t>(p)].parent) {
        const std::string& name = records[static_cast<std::size_t>(p)].name;
        if (name != "svg" && name != "g" && !(defs && name == "defs"))
            return false;
    }
    return true;
}

}  // namespace

bool HasStructuralAncestors(const std::vector<swsvg::SourceElementRecord>& records, std::size_t index)
{
    return HasOnlyAncestorsNamed(records, index, true);
}

// The determinant is deliberately held in float, which makes this stricter than a double test:
// with a = d = 1e-23 the product 1e-46 is below the smallest float and becomes 0, so the matrix is
// refused even though it is invertible in double.
bool IsUsableMatrix(const wxlunasvg::Transform& m)
{
    for (const float v : {m.a, m.b, m.c, m.d, m.e, m.f})
        if (!IsRendererFinite(v))
            return false;
    const float det = m.d * m.a - m.c * m.b;
    return std::isfinite(det) && det != 0.f;
}

// Depth-first walk that appends one entry to each of the two vectors per shape, so equal indexes
// belong together. Range failures are thrown as std::runtime_error, not returned, and
// ExtractPaintOperations lets them pass to its caller.
void CollectRenderedGeometry(const wxlunasvg::SVGElement* element,
                             std::vector<const wxlunasvg::SVGElement*>& renderedGeometry,
                             std::vector<std::pair<std::uint32_t, std::uint32_t>>& resolvedColours,
                             const wxlunasvg::Transform& parentMatrix, const wxlunasvg::InheritedStyleState& parentState)
{
    const wxlunasvg::InheritedStyleState state(&parentState, element);
    const wxlunasvg::Transform matrix = parentMatrix.multiply(element->localTransform());
    for (const float v : {matrix.a, matrix.b, matrix.c, matrix.d, matrix.e, matrix.f})
        if (!IsRendererFinite(v))
            throw std::runtime_error(SW_TEXT("Combined SVG transforms exceed the renderer's numeric range."));
    if (static_cast<double>(matrix.a) * matrix.d - static_cast<double>(matrix.b) * matrix.c == 0)
        throw std::runtime_error(SW_TEXT("Combined SVG transforms collapse in the renderer's numeric range."));
    if (element->isGeometryElement()) {
        const wxlunasvg::Rect box = element->strokeBoundingBox();
        // All four corners of the stroked box are mapped, since under rotation or skew any of them
        // can be the one that leaves the range.
        for (const auto& [x, y] : {std::pair{box.x, box.y}, std::pair{box.x + box.w, box.y},
                                   std::pair{box.x, box.y + box.h}, std::pair{box.x + box.w, box.y + box.h}}) {
            const wxlunasvg::Point p = matrix.transformPoint(x, y);
            if (!IsRendererFinite(p.x) || !IsRendererFinite(p.y))
                throw std::runtime_error(SW_TEXT("Painted artwork exceeds the renderer's numeric range."));
        }
        renderedGeometry.push_back(element);
        resolvedColours.emplace_back(state.fill().color, state.stroke().color);
        return;
    }
    const wxlunasvg::ElementID kind = element->id();
    // Only svg and g are entered, so shapes under defs or other containers are not collected. This
    // must match the ancestor rule used for geometryIndices, or the final count comparison fails.
    if (kind != wxlunasvg::ElementID::Svg && kind != wxlunasvg::ElementID::G)
        return;
    for (wxlunasvg::SVGNode* child : element->children())
        if (child->isElement())
            CollectRenderedGeometry(static_cast<const wxlunasvg::SVGElement*>(child), renderedGeometry,
                                    resolvedColours, matrix, state);
}

// Expects a fresh model: the lists are appended to, not cleared. `parseFailure` is set to true for
// unreadable input and never reset here, so the caller must start it at false. A refusal at any
// step returns at once and leaves the model partly filled.
bool ExtractPaintOperations(PaintOperationModel& model, std::string_view source, std::string& message,
                            bool& parseFailure, bool standalone, TextNote* note)
{
    message.clear();
    if (note)
        *note = TextNote();
    if (source.size() > kMaxPaintSourceBytes) {
        message = SW_TEXT("SVG exceeds the 16 MiB paint-operation limit.");
        return false;
    }
    // A paint edit writes the rest of the text back as read: it must be
    // inert, and read by a page as XML reads it.
    std::string refusal;
    TextNote refusalNote;
    // Shared by both gates. It moves the texts out, so it may run only once, directly before
    // returning.
    auto refuseByGate = [&] {
        message = std::move(refusal);
        if (note)
            *note = std::move(refusalNote);
        return false;
    };
    // Only an outright Refused stops here, whereas the export gate further down stops on every
    // verdict other than Passed.
    if (swsvg::JudgePageReading(source, refusal, &refusalNote) == swsvg::KeptSourceVerdict::Refused)
        return refuseByGate();
    // Filled only when the prolog check must change the text; otherwise the
    // source is read as it stands, not copied.
    std::string working;
    if (!swsvg::CheckXmlPrologForImport(source, working, model.records, message)) {
        if (message.empty())
            parseFailure = true;
        return false;
    }
    if (!sw::ValidateUtf8(source, message)) {
        parseFailure = true;
        return false;
    }
    // A view, not a copy: `working` must stay alive and unchanged for as long as `text` is used,
    // which includes loading the renderer document.
    const std::string_view text = working.empty() ? source : std::string_view(working);
    if (model.records.size() > kMaxPaintElements) {
        message = SW_TEXT("SVG exceeds the 20,000-element paint-operation limit.");
        return false;
    }
    // Silences wxWidgets logging until the function returns, so parser complaints do not reach the
    // user beside the result reported here.
    wxLogNull quiet;
    if (!swsvg::LoadXmlTreeInOnePass(text, model.xml, true) || !model.xml.GetRoot() ||
        !swsvg::BindElementRecords(model.xml.GetRoot(), model.records)) {
        parseFailure = true;
        message.clear();
        return false;
    }
    wxString numbers;
    if (!swsvg::CheckTreeNumbers(model.xml.GetRoot(), &numbers, false)) {
        message = sw::ToUtf8(numbers);
        return false;
    }
    // A gradient counts once even when it carries both href and xlink:href.
    std::size_t references = 0;
    for (const auto& record : model.records)
        if (swsvg::IsGradientElementName(record.name) &&
            (record.node->HasAttribute("href") || record.node->HasAttribute("xlink:href")))
            ++references;
    if (references > kMaxGradientReferences) {
        message = SW_TEXT("Gradient reference complexity exceeds the paint-operation limit.");
        return false;
    }
    // Must precede the allow-list check and the record loop, so that both see former nested
    // viewports as g.
    if (standalone && !FlattenViewports(model, message))
        return false;
    if (!CheckGeometryAllowList(model.records, message, note))
        return false;
    if (swsvg::JudgeExportSafety(source, refusal) != swsvg::KeptSourceVerdict::Passed)
        return refuseByGate();

    for (std::size_t i = 0; i < model.records.size(); ++i) {
        const auto& record = model.records[i];
        std::string value;
        const bool hasId = GetAttribute(record.node, "id", value);
        if (hasId)
            model.ids.insert(value);
        // Gradients may sit below defs, while the shapes picked below may not, since content of
        // defs is not drawn directly. If an id occurs on several gradients, the last one is kept
        // in the map.
        if (hasId && swsvg::IsGradientElementName(record.name) && HasStructuralAncestors(model.records, i))
            model.gradientsById[value] = record.node;
        if (HasOnlyAncestorsNamed(model.records, i, false) && swsvg::IsBasicShapeElementName(record.name)) {
            model.geometryIndices.push_back(i);
            for (const wxXmlNode* child = record.node->GetChildren(); child; child = child->GetNext()) {
                // Text and comment nodes are ignored; among child elements only the three
                // descriptive ones are accepted, because anything else, such as an animation,
                // could change how the shape is painted.
                if (child->GetType() != wxXML_ELEMENT_NODE)
                    continue;
                const wxString name = child->GetName();
                if (name != "title" && name != "desc" && name != "metadata") {
                    message = SW_TEXT("Rendered or resource children inside geometry are unsupported.");
                    return false;
                }
            }
        }
        // Checked on every record, including those in defs, with the swgfx parser; the flattening
        // step uses the renderer's own parser for the same attribute.
        if (GetAttribute(record.node, "transform", value)) {
            swgfx::Matrix m;
            if (!swgfx::parseTransform(m, value)) {
                message.clear();
                return false;
            }
            const double det = static_cast<double>(m.d) * m.a - static_cast<double>(m.b) * m.c;
            if (det == 0 || !std::isfinite(det)) {
                message = SW_TEXT("Singular or nonfinite transforms are unsupported.");
                return false;
            }
        }
    }

    // Loaded from the text, not from the possibly flattened tree, so the renderer applies nested
    // viewports itself.
    model.document = wxlunasvg::Document::loadFromData(text.data(), text.size());
    const wxlunasvg::SVGRootElement* root = model.document ? model.document->rootElement() : nullptr;
    if (!root || !(root->intrinsicWidth() > 0) || !(root->intrinsicHeight() > 0) ||
        !IsRendererFinite(root->intrinsicWidth()) || !IsRendererFinite(root->intrinsicHeight())) {
        message = SW_TEXT("SVG has no finite positive viewport.");
        return false;
    }

    std::set<std::string> referenced;
    for (std::size_t i = 0; i < model.records.size(); ++i) {
        if (!HasStructuralAncestors(model.records, i))
            continue;
        const wxXmlNode* node = model.records[i].node;
        for (const char* property : {"fill", "stroke"}) {
            const std::string value = ReadOwnPresentationValue(node, property);
            // Called for the ids it adds to `referenced`; the verdict on the value is not used
            // here.
            if (!value.empty())
                swsvg::IsSupportedPaintValue(value, referenced);
        }
        if (swsvg::IsGradientElementName(model.records[i].name)) {
            std::string href;
            if (!GetAttribute(node, "href", href))
                GetAttribute(node, "xlink:href", href);
            // xlink:href is consulted only when href is absent. "#g1" yields the id g1, a lone "#"
            // is skipped, and a reference that does not start with '#' is ignored.
            if (href.size() > 1 && href[0] == '#')
                referenced.insert(href.substr(1));
        }
    }
    // Each id must resolve to a gradient in the renderer's document as well. Otherwise the tree
    // would show a gradient paint that the renderer cannot apply, and the resolved colours would
    // not describe the artwork.
    for (const std::string& id : referenced) {
        const wxlunasvg::Element found = model.document->getElementById(id);
        const wxlunasvg::SVGElement* element = found ? found.element() : nullptr;
        if (!element || (element->id() != wxlunasvg::ElementID::LinearGradient &&
                         element->id() != wxlunasvg::ElementID::RadialGradient)) {
            message = SW_TEXT("A gradient definition is inside an inert or unsupported resource context.");
            return false;
        }
    }

    const wxlunasvg::InheritedStyleState top;
    CollectRenderedGeometry(root, model.renderedGeometry, model.resolvedColours, wxlunasvg::Transform(), top);
    // The two lists come from different parsers, so a difference in count means that a record can
    // no longer be matched to its rendered shape by position.
    if (model.renderedGeometry.size() != model.geometryIndices.size()) {
        message = SW_TEXT("SVG geometry cannot be mapped safely without normalization.");
        return false;
    }
    return true;
}

// Offsets refer to the unedited source and the ranges must not overlap. Edits are applied from the
// back so that a replacement of another length does not shift those still to come: in "abcdef",
// replacing 4 to 5 by "Z" gives "abcdZf", and replacing 1 to 2 by "XY" then gives "aXYcdZf". Edits
// with the same start run in the order given, so of two insertions at one offset the later one
// ends up in front.
std::string ApplySourceEdits(std::string_view source, std::vector<SourceEdit> edits)
{
    std::stable_sort(edits.begin(), edits.end(),
                     [](const SourceEdit& l, const SourceEdit& r) { return l.start > r.start; });
    std::string result(source);
    for (const SourceEdit& edit : edits)
        result.replace(edit.start, edit.end - edit.start, edit.replacement);
    swsvg::CheckXmlPrologEncoding(source, result);
    return result;
}

// Moves the given properties into the style attribute and drops presentation attributes of the
// same name. They are appended last because the later of two equal declarations wins in CSS: style
// "opacity:.5" with fill blue becomes "opacity:.5;fill:blue;". Name and attributes come from the
// record and its node, so a flattened viewport is written as a g without its viewport attributes.
std::string RewriteStartTag(const swsvg::SourceElementRecord& record,
                            const std::map<std::string, std::string>& properties)
{
    std::string tag = "<" + record.name;
    std::string style;
    for (const wxXmlAttribute* attribute = record.node->GetAttributes(); attribute; attribute = attribute->GetNext()) {
        const std::string name = sw::ToUtf8(attribute->GetName());
        if (name == "style") {
            style = sw::ToUtf8(attribute->GetValue());
            continue;
        }
        if (properties.contains(name))
            continue;
        tag += FormatPaintAttribute(name, sw::ToUtf8(attribute->GetValue()));
    }
    // Without the separator the first appended property would merge into the value of the last
    // existing declaration.
    if (!style.empty() && style.back() != ';')
        style += ';';
    for (const auto& [name, value] : properties)
        style += name + ":" + value + ";";
    tag += FormatPaintAttribute("style", style);
    // An element that ends where its start tag ends is self-closing and has no end tag in the
    // source, so the slash must be kept.
    tag += record.end == record.startTagEnd ? "/>" : ">";
    return tag;
}

// Takes a point in root space and tests it in the viewport's own coordinates, where the clip is an
// upright rectangle even if the viewport is rotated. Edges count as inside: with scale 2, x = 10
// and width = 100, a root x of 220 maps to 110 and is accepted. Whether the viewport clips at all
// is not considered here.
bool NestedViewportContainsPoint(const NestedViewport& viewport, const wxlunasvg::Point& point)
{
    const wxlunasvg::Point local = viewport.inverse.transformPoint(point);
    if (!IsRendererFinite(local.x) || !IsRendererFinite(local.y))
        return false;
    return local.x >= viewport.x && local.x <= viewport.x + viewport.width && local.y >= viewport.y &&
           local.y <= viewport.y + viewport.height;
}

// Maps each corner separately instead of writing a rectangle, so rotation and skew are kept. The
// corners run round the outline: for x = 10, y = 20, size 100 by 50 and no transform they are (10,
// 20), (110, 20), (110, 70) and (10, 70). Another order could make the path cross itself.
std::string NestedViewportClipPathData(const NestedViewport& viewport)
{
    const double corners[4][2] = {{viewport.x, viewport.y},
                                  {viewport.x + viewport.width, viewport.y},
                                  {viewport.x + viewport.width, viewport.y + viewport.height},
                                  {viewport.x, viewport.y + viewport.height}};
    std::string data;
    for (int i = 0; i < 4; ++i) {
        const wxlunasvg::Point p =
            viewport.transform.transformPoint(static_cast<float>(corners[i][0]), static_cast<float>(corners[i][1]));
        data += i == 0 ? "M" : "L";
        data += FormatSvgCoordinate(p.x) + "," + FormatSvgCoordinate(p.y);
    }
    return data + "Z";
}

}  // namespace sw
