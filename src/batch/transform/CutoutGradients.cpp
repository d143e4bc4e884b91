/*
 * Turns a fill that refers to a gradient into a reference to a self-contained user-space copy of
 * it, so the paint no longer depends on the bounding box of the element it was resolved for.
 * RewriteCutoutGradients drives the work: it resolves attributes and stops along the href chain,
 * folds box and transforms into one matrix, and appends the copy's markup to the caller's
 * definitions. The model supplies the lookup tables and the set of used ids; that set and the
 * caller's counter must be carried from call to call so that new ids stay unique. Failures are
 * thrown as std::runtime_error.
 */
#include "batch/transform/CutoutGradients.h"

#include <cmath>
#include <set>
#include <stdexcept>
#include <vector>

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "batch/transform/PaintOperationModel.h"
#include "batch/transform/PaintSource.h"
#include "batch/transform/StrokeOutline.h"
#include "common/text/TextNote.h"
#include "graphics/Parsers.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/validation/SourceHelpers.h"
#include "common/text/StringOutputStream.h"

namespace sw {

namespace {

constexpr std::string_view kCutoutGradientPrefix = "sw-cutout-gradient-";

wxString WxText(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

// The gradient that `node`'s href (or, without one, xlink:href) names, or
// null when it names none.
const wxXmlNode* NextInChain(const wxXmlNode* node, const PaintOperationModel& model)
{
    std::string href;
    if (!ReadXmlAttribute(node, "href", href) && !ReadXmlAttribute(node, "xlink:href", href))
        return nullptr;
    // A lone "#" or a reference that doesn't start with "#" ends the chain. An href that is
    // present but unusable still hides xlink:href, which is read only when href is absent.
    if (href.size() < 2 || href[0] != '#')
        return nullptr;
    const auto found = model.gradientsById.find(href.substr(1));
    return found == model.gradientsById.end() ? nullptr : found->second;
}

bool HasStopChild(const wxXmlNode* gradient)
{
    for (const wxXmlNode* child = gradient->GetChildren(); child; child = child->GetNext())
        if (IsXmlElement(child) && child->GetName() == "stop")
            return true;
    return false;
}

// The first gradient of the chain, starting at `gradient`, that holds stops.
const wxXmlNode* StopSource(const wxXmlNode* gradient, const PaintOperationModel& model)
{
    // The visited set ends the walk when gradients refer to each other in a circle. Stops come
    // from one gradient as a whole and are never merged along the chain.
    std::set<const wxXmlNode*> visited;
    for (const wxXmlNode* node = gradient; node && visited.insert(node).second; node = NextInChain(node, model))
        if (HasStopChild(node))
            return node;
    return nullptr;
}

// The counter moves on even when an id is taken, so no number is tried twice. With
// "sw-cutout-gradient-0" already in the model and a counter of 0, the result ends in 1 and the
// counter is left at 2. The insert both tests the id and reserves it.
std::string NextCutoutGradientId(PaintOperationModel& model, std::uint64_t& counter)
{
    for (;;) {
        std::string id(kCutoutGradientPrefix);
        id += std::to_string(counter);
        ++counter;
        if (model.ids.insert(id).second)
            return id;
    }
}

// The viewport that percentages of a user-space gradient refer to.
std::pair<double, double> GradientViewport(const wxXmlNode* gradient, const PaintOperationModel& model)
{
    // The walk begins at the gradient itself and takes the nearest ancestor with a recorded
    // viewBox size; the root's intrinsic size serves only when there is none.
    for (const wxXmlNode* node = gradient; IsXmlElement(node); node = node->GetParent()) {
        const auto found = model.viewBoxSizes.find(node);
        if (found != model.viewBoxSizes.end())
            return found->second;
    }
    const wxlunasvg::SVGRootElement* root = model.document ? model.document->rootElement() : nullptr;
    if (!root)
        return {0, 0};
    return {root->intrinsicWidth(), root->intrinsicHeight()};
}

bool EndsWithPercent(std::string_view text)
{
    // Trailing white space is skipped, so "50% " still counts as a percentage; empty or blank text
    // doesn't.
    constexpr std::string_view kWhite = " \t\n\r";
    const std::size_t last = text.find_last_not_of(kWhite);
    return last != std::string_view::npos && text[last] == '%';
}

// Counts the copy in progress together with the definitions gathered so far, and does nothing
// outside standalone mode. Reaching the limit exactly is still accepted.
void CheckStandaloneBudget(bool standalone, const std::string& copy, const std::string& definitions)
{
    if (standalone && copy.size() + definitions.size() > kMaxStandaloneGradientBytes)
        throw std::runtime_error(SW_TEXT("Standalone gradient copies exceed the output byte budget."));
}

std::string FormatMatrix(const wxlunasvg::Transform& m)
{
    return "matrix(" + FormatSvgCoordinate(m.a) + " " + FormatSvgCoordinate(m.b) + " " + FormatSvgCoordinate(m.c) +
           " " + FormatSvgCoordinate(m.d) + " " + FormatSvgCoordinate(m.e) + " " + FormatSvgCoordinate(m.f) + ")";
}

// Fresh ids for the copy and every element inside it; later siblings are
// renamed first, as a last-in first-out walk meets them.
void RenameCopiedIds(wxXmlNode* copy, PaintOperationModel& model, std::uint64_t& counter)
{
    std::vector<wxXmlNode*> pending{copy};
    while (!pending.empty()) {
        wxXmlNode* node = pending.back();
        pending.pop_back();
        if (node->HasAttribute("id")) {
            // AddAttribute appends without replacing, so the old id has to go first or the element
            // would carry two.
            node->DeleteAttribute("id");
            node->AddAttribute("id", WxText(NextCutoutGradientId(model, counter)));
        }
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (IsXmlElement(child))
                pending.push_back(child);
    }
}

}  // namespace

// Each attribute is looked up on its own: the nearest gradient in the chain that has it wins, so
// x1 may come from one gradient and x2 from another. The fallback is returned only when the whole
// chain lacks the name.
std::string CutoutGradientAttribute(const wxXmlNode* gradient, const PaintOperationModel& model, std::string_view name,
                                    std::string_view fallback)
{
    std::set<const wxXmlNode*> visited;
    for (const wxXmlNode* node = gradient; node && visited.insert(node).second; node = NextInChain(node, model)) {
        std::string value;
        if (ReadXmlAttribute(node, name, value))
            return value;
    }
    return std::string(fallback);
}

std::string SerializeElementFragment(const wxXmlNode* element)
{
    wxXmlDocument document;
    // The document deletes its root when destroyed, so it gets a deep copy and the caller keeps
    // its element.
    document.SetRoot(new wxXmlNode(*element));
    StringOutputStream stream;
    // An indent of -1 keeps the writer from adding white space inside the fragment.
    if (!document.Save(stream, -1))
        throw std::runtime_error(SW_TEXT("Could not preserve gradient metadata."));
    std::string text = stream.TakeText();
    const std::size_t declarationEnd = text.size() < 2 ? std::string::npos : text.find("?>");
    if (declarationEnd == std::string::npos)
        return text;
    // Save puts an XML declaration in front, which can't stand inside another document; the text
    // after its "?>" is kept.
    return text.substr(declarationEnd + 2);
}

// Returns the fill to use in place of the given one. Plain paints come back unchanged, and so do
// user-space gradients unless a standalone copy is wanted. `definitions` grows only once the copy
// is complete, so an exception leaves it untouched, though ids may already be reserved and the
// counter advanced.
std::string RewriteCutoutGradients(PaintOperationModel& model, std::string_view fill,
                                   const wxlunasvg::SVGElement* element, std::string& definitions,
                                   std::uint64_t& counter, bool standalone, const wxlunasvg::Transform* extra)
{
    if (fill.substr(0, 4) != "url(")
        return std::string(fill);
    const auto entry = model.gradientsById.find(UrlReferenceId(fill));
    if (entry == model.gradientsById.end())
        throw std::runtime_error(SW_TEXT("Cutout fill gradient is unresolved."));
    const wxXmlNode* gradient = entry->second;

    const bool userSpace =
        CutoutGradientAttribute(gradient, model, "gradientUnits", "objectBoundingBox") == "userSpaceOnUse";
    if (userSpace && !standalone)
        return std::string(fill);

    wxlunasvg::Rect box;
    if (!userSpace) {
        // The element matters only for object-bounds units. The negated tests refuse NaN as well
        // as zero or negative sizes, since a flat box can't carry the unit square.
        box = element->fillBoundingBox();
        if (!(box.w > 0) || !(box.h > 0))
            throw std::runtime_error(SW_TEXT("A degenerate object-bounds gradient cannot be preserved through cutout."));
    }

    swgfx::Matrix parsed;
    const std::string transformText = CutoutGradientAttribute(gradient, model, "gradientTransform", "");
    if (!transformText.empty() && !swgfx::parseTransform(parsed, transformText))
        throw std::runtime_error(SW_TEXT("Invalid gradient transform."));
    wxlunasvg::Transform matrix(parsed);
    // The box maps the unit square to user space around the gradient's own transform: for a box at
    // (10, 20) sized 100 by 50, the unit point (0.5, 0.5) lands on (60, 45).
    if (!userSpace)
        matrix = wxlunasvg::Transform(box.w, 0, 0, box.h, box.x, box.y).multiply(matrix);
    if (extra)
        matrix = extra->multiply(matrix);

    const std::string id = NextCutoutGradientId(model, counter);
    const bool linear = gradient->GetName() == "linearGradient";
    std::string copy = linear ? "<linearGradient" : "<radialGradient";
    copy += FormatPaintAttribute("id", id);
    copy += FormatPaintAttribute("gradientUnits", "userSpaceOnUse");
    copy += FormatPaintAttribute("gradientTransform", FormatMatrix(matrix));
    copy += FormatPaintAttribute("spreadMethod", CutoutGradientAttribute(gradient, model, "spreadMethod", "pad"));
    // The copy is placed away from the original's ancestors, so the inherited colour is written
    // out; currentColor in a stop would otherwise resolve differently.
    copy += FormatPaintAttribute("color", ReadInheritedPresentationValue(gradient, "color", "inherit"));

    struct Coordinate {
        std::string name;
        std::string fallback;
        int axis;  // 0 horizontal, 1 vertical, 2 diagonal
    };
    std::vector<Coordinate> coordinates;
    if (linear) {
        coordinates = {{"x1", "0%", 0}, {"y1", "0%", 1}, {"x2", "100%", 0}, {"y2", "0%", 1}};
    } else {
        // A missing focal point falls back to the resolved centre, not to 50%: with cx "30%" and
        // no fx anywhere in the chain, fx becomes 30% too.
        const std::string cx = CutoutGradientAttribute(gradient, model, "cx", "50%");
        const std::string cy = CutoutGradientAttribute(gradient, model, "cy", "50%");
        coordinates = {{"cx", "50%", 0}, {"cy", "50%", 1}, {"r", "50%", 2}, {"fx", cx, 0}, {"fy", cy, 1}};
    }
    std::pair<double, double> viewport{0, 0};
    if (userSpace)
        viewport = GradientViewport(gradient, model);
    for (const Coordinate& coordinate : coordinates) {
        const std::string text = CutoutGradientAttribute(gradient, model, coordinate.name, coordinate.fallback);
        double value = 0;
        if (!swsvg::ParseSvgNumber(text, value, true, true))
            throw std::runtime_error(SW_TEXT("Unsupported gradient coordinate."));
        // Percentages arrive as fractions. For object bounds they are already right, as the matrix
        // scales the unit square; in user space they need the viewport. On a 300 by 400 viewport
        // the diagonal measure is 500 / sqrt(2), about 353.55, so r="50%" gives about 176.78.
        if (userSpace && EndsWithPercent(text)) {
            const auto [vw, vh] = viewport;
            value *= coordinate.axis == 0   ? vw
                     : coordinate.axis == 1 ? vh
                                            : std::sqrt(vw * vw + vh * vh) / std::sqrt(2.0);
        }
        copy += FormatPaintAttribute(coordinate.name, FormatSvgCoordinate(value));
    }
    copy += ">";
    // Checked here and again after each stop, so an oversized gradient is abandoned early instead
    // of being built in full.
    CheckStandaloneBudget(standalone, copy, definitions);

    if (const wxXmlNode* stops = StopSource(gradient, model)) {
        for (const wxXmlNode* child = stops->GetChildren(); child; child = child->GetNext()) {
            if (!IsXmlElement(child) || child->GetName() != "stop")
                continue;
            // The stop is copied with its children, so renaming ids and replacing the colour leave
            // the source tree as it was.
            wxXmlNode stop(*child);
            RenameCopiedIds(&stop, model, counter);
            stop.DeleteAttribute("color");
            // The colour is read from the original child because the detached copy has no parent
            // to inherit from.
            stop.AddAttribute("color", WxText(ReadInheritedPresentationValue(child, "color", "inherit")));
            copy += SerializeElementFragment(&stop);
            CheckStandaloneBudget(standalone, copy, definitions);
        }
    }

    copy += linear ? "</linearGradient>" : "</radialGradient>";
    CheckStandaloneBudget(standalone, copy, definitions);
    definitions += copy;
    return "url(#" + id + ")";
}

}  // namespace sw
