// Planning and carrying out the application of a style to artwork.
#include "styles/library/ApplyStyle.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <unordered_set>

#include "common/text/TextNote.h"
#include "styles/library/AppearanceKey.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"

namespace swstyles {
namespace {

using wxlunasvg::AttributeEntry;
using wxlunasvg::AttributeList;
using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

bool IsGradient(const Paint& paint)
{
    return paint.kind == PaintKind::LinearGradient || paint.kind == PaintKind::RadialGradient;
}

// The hyphen matters: "fill-rule" passes in Fill mode, while the fill paint itself is written
// separately by writePaint. A property with neither prefix, such as "opacity", is admitted only by
// Complete.
bool Admits(ApplyMode mode, const std::string& property)
{
    switch (mode) {
    case ApplyMode::Complete: return true;
    case ApplyMode::Fill: return property.rfind("fill-", 0) == 0;
    case ApplyMode::Stroke: return property.rfind("stroke-", 0) == 0;
    }
    return false;
}

// Folds ASCII letters only, so the result does not depend on the locale.
std::string LowerTrimmed(std::string_view text)
{
    std::string out = TrimWhitespace(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A name the model does not know is dropped without an error.
void SetIfKnown(SVGElement& element, std::string_view name, std::string_view value)
{
    const PropertyID id = wxlunasvg::propertyIdFromName(name);
    if (id != PropertyID::Unknown)
        element.setAttribute(wxlunasvg::kSpecificityProgram, id, value);
}

}  // namespace

// Coordinates are compared with their defaults filled in, but stop offsets and opacities as plain
// text. "0.5" and "50%" therefore count as different here, although the appearance key treats them
// as equal; the cost is a write that changes nothing visible.
bool PaintsEqual(const Paint& a, const Paint& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case PaintKind::None:
    case PaintKind::CurrentColor: return true;
    case PaintKind::Solid: return ColorsEqual(a.color, b.color);
    case PaintKind::LinearGradient:
    case PaintKind::RadialGradient: break;
    }
    if (a.units != b.units || a.spread != b.spread || a.interpolation != b.interpolation ||
        a.transform != b.transform || EffectiveGradientCoordinates(a) != EffectiveGradientCoordinates(b) ||
        a.stops.size() != b.stops.size())
        return false;
    for (std::size_t i = 0; i < a.stops.size(); ++i) {
        const PaintStop& x = a.stops[i];
        const PaintStop& y = b.stops[i];
        if (x.offset != y.offset || x.opacity != y.opacity || !ColorsEqual(x.color, y.color))
            return false;
    }
    return true;
}

// A gradient counts as soon as one stop uses the keyword, because its look then depends on a color
// set outside the stop.
bool PaintUsesCurrentColor(const Paint& paint)
{
    if (paint.kind == PaintKind::CurrentColor)
        return true;
    return std::any_of(paint.stops.begin(), paint.stops.end(),
                       [](const PaintStop& stop) { return stop.color == "currentColor"; });
}

// Simple paints become their own attribute text. A gradient is only queued under a new id and
// referred to by url; the element is made later by CreateGradientElement. Each call with a
// gradient queues another one, which is why the planner caches the value it wants to share.
void PaintToAttributeValue(std::string& value, const wxlunasvg::Document& document, const Paint& paint,
                           std::vector<PendingGradient>& gradients, const std::optional<std::string>& colorContext,
                           const ReservedIds& reserved)
{
    switch (paint.kind) {
    case PaintKind::None: value = "none"; return;
    case PaintKind::CurrentColor: value = "currentColor"; return;
    case PaintKind::Solid: value = paint.color; return;
    case PaintKind::LinearGradient:
    case PaintKind::RadialGradient: break;
    }
    const wxlunasvg::SVGRootElement* root = document.rootElement();
    // Pending ids are taken lowest first, so every number up to the last
    // pending one is taken already: the search may start behind it, which
    // keeps a plan of thousands of per-target gradients linear.
    std::uint64_t first = 1;
    static constexpr std::string_view kPrefix = "sw-style-gradient-";
    if (!gradients.empty() && gradients.back().id.rfind(kPrefix, 0) == 0) {
        const std::string digits = gradients.back().id.substr(kPrefix.size());
        std::uint64_t last = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), last);
        // The whole rest of the id must be a number, otherwise the search starts at 1. After a
        // pending "sw-style-gradient-7" it starts at 8.
        if (error == std::errc() && end == digits.data() + digits.size())
            first = last + 1;
    }
    for (std::uint64_t n = first;; ++n) {
        // The id must be free among the reserved ids, in the document and in this plan. If the
        // document has number 1 and number 2 is reserved, the result is number 3.
        const std::string candidate = "sw-style-gradient-" + std::to_string(n);
        if (reserved.count(candidate) || (root && root->findElementById(candidate)) ||
            std::any_of(gradients.begin(), gradients.end(),
                        [&](const PendingGradient& g) { return g.id == candidate; }))
            continue;
        gradients.push_back({candidate, paint, colorContext});
        value = "url(#" + candidate + ")";
        return;
    }
}

// Builds the gradient with its stops as a detached tree owned by the caller. Nothing is inserted
// into the document until the command runs.
std::unique_ptr<SVGElement> CreateGradientElement(wxlunasvg::Document& document, const PendingGradient& gradient)
{
    const ElementID kind =
        gradient.paint.kind == PaintKind::LinearGradient ? ElementID::LinearGradient : ElementID::RadialGradient;
    std::unique_ptr<SVGElement> element = SVGElement::create(&document, kind);
    if (!element)
        throw std::runtime_error("The gradient element could not be created.");
    SetIfKnown(*element, "id", gradient.id);
    SetIfKnown(*element, "gradientUnits", gradient.paint.units);
    SetIfKnown(*element, "spreadMethod", gradient.paint.spread);
    // The gradient will hang below the root, not below the element it paints, so currentColor in a
    // stop would resolve against the wrong color. Writing the color on the gradient itself fixes
    // what the stops see.
    if (gradient.colorContext && PaintUsesCurrentColor(gradient.paint) &&
        gradient.paint.kind != PaintKind::CurrentColor)
        SetIfKnown(*element, "color", *gradient.colorContext);
    if (!gradient.paint.transform.empty())
        SetIfKnown(*element, "gradientTransform", gradient.paint.transform);
    // Only the coordinates the paint stores are written; for the others the SVG defaults apply.
    for (const auto& [name, text] : gradient.paint.coordinates)
        SetIfKnown(*element, name, text);
    for (const PaintStop& stop : gradient.paint.stops) {
        std::unique_ptr<SVGElement> made = SVGElement::create(&document, ElementID::Stop);
        if (!made)
            throw std::runtime_error("The gradient stop could not be created.");
        SetIfKnown(*made, "offset", stop.offset);
        SetIfKnown(*made, "stop-color", stop.color);
        SetIfKnown(*made, "stop-opacity", stop.opacity);
        element->appendChild(std::move(made));
    }
    return element;
}

// Removes the declarations with the given names and keeps the other pieces byte for byte. With
// "fill" in the set, "fill:red; opacity:.5" becomes " opacity:.5", leading space included.
std::string StripInlineDeclarations(const std::string& text, const std::set<std::string>& names)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t semicolon = text.find(';', start);
        if (semicolon == std::string::npos) {
            pieces.push_back(std::string_view(text).substr(start));
            break;
        }
        pieces.push_back(std::string_view(text).substr(start, semicolon - start));
        start = semicolon + 1;
    }
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string_view piece = pieces[i];
        const std::size_t colon = piece.find(':');
        // A piece without a colon, such as the empty one after a final semicolon, is kept.
        if (colon != std::string_view::npos && names.count(LowerTrimmed(piece.substr(0, colon))))
            continue;
        out.append(piece);
        // Only the last piece has no semicolon after it, so the separators come out as they were.
        if (i + 1 < pieces.size())
            out.push_back(';');
    }
    return out;
}

// Works out which attributes each target needs and which gradients must be created, without
// writing any of them. It checks the source and the style, collects the targets, then captures
// each target's present look and records only the differences. One refused target refuses the
// whole plan.
bool PlanApplyStyle(StyleSourceContext context, const std::vector<SVGElement*>& selected, const ElementStyle& style,
                    std::uint32_t modeValue, ApplyStylePlan& plan, Diagnostic& diagnostic,
                    const LockPredicate& isLocked, const ReservedIds& reserved)
{
    plan = ApplyStylePlan();
    diagnostic = Diagnostic();
    if (!CheckUnmappedSource(context, diagnostic))
        return false;
    if (!ValidateElementStyle(style, diagnostic))
        return false;
    // Tested before the cast, so the mode is one of the three enumerators from here on.
    if (modeValue > 2)
        return FailWith(diagnostic, "styles.invalid_mode", SW_TEXT("Choose Complete, Fill or Stroke application."));
    const auto mode = static_cast<ApplyMode>(modeValue);
    // Both paints are tested, whatever the mode. A focal radius must be missing or exactly "0".
    for (const Paint* paint : {&style.fill, &style.stroke}) {
        if (!IsGradient(*paint))
            continue;
        const auto fr = paint->coordinates.find("fr");
        if (paint->interpolation != "sRGB" || (fr != paint->coordinates.end() && fr->second != "0"))
            return FailWith(
                diagnostic, "styles.unsupported_gradient",
                SW_TEXT("This renderer cannot apply non-sRGB interpolation or a nonzero radial focal radius "
                        "faithfully."));
    }
    std::vector<wxlunasvg::Element> targets;
    // One set serves the whole selection, so overlapping entries, such as a group and its child,
    // can be recognised.
    std::unordered_set<const SVGElement*> visited;
    for (SVGElement* element : selected)
        if (!CollectStyleTargets(context, wxlunasvg::Element(element), targets, visited, diagnostic, isLocked))
            return false;
    // Set before the remaining checks, so the count is available to the caller even when a later
    // one refuses.
    plan.targetCount = targets.size();
    if (targets.empty())
        return FailWith(diagnostic, "styles.no_targets",
                        SW_TEXT("Select at least one drawable element to apply the style."));

    const bool writesFill = mode != ApplyMode::Stroke;
    const bool writesStroke = mode != ApplyMode::Fill;
    // A paint that looks the same on each target is turned into text once, so a hundred targets
    // share one gradient. The cache is filled at the first need; if no target needs the paint, no
    // gradient is queued.
    std::optional<std::string> fillCache;
    std::optional<std::string> strokeCache;
    std::vector<StyleAssignment> assignments;
    std::vector<PendingGradient> gradients;
    for (const wxlunasvg::Element& target : targets) {
        diagnostic = Diagnostic();
        if (!CheckUnmappedSource(context, diagnostic))
            return false;
        // Only the appearance is compared; a fixed key spares making a fresh
        // unique one per target.
        ElementStyle current;
        current.key = "current-appearance";
        current.name = "Current appearance";
        if (!CaptureShapeStyle(context, target, current, diagnostic, nullptr, isLocked))
            return false;
        // A style without a stored color leaves the target's color alone. A target without one
        // counts as different from a style that has one.
        const bool contextDiffers =
            style.colorContext && (!current.colorContext || !ColorsEqual(*current.colorContext, *style.colorContext));
        // A partial application must not disturb the other paint. In Fill mode, changing the color
        // from black to red would also turn a currentColor stroke red. Complete replaces both
        // paints, so it needs no such test.
        if (mode != ApplyMode::Complete && contextDiffers) {
            const Paint& other = mode == ApplyMode::Fill ? current.stroke : current.fill;
            if (PaintUsesCurrentColor(other))
                return FailWith(diagnostic, "styles.partial_color_conflict",
                                SW_TEXT("The stored color context would also change the other currentColor paint. Use "
                                        "Complete appearance instead."));
        }
        std::map<std::string, std::string> attributes;
        for (const auto& [name, text] : style.properties) {
            if (!Admits(mode, name))
                continue;
            // Values are compared as text, so "1" over "1.0" is written again.
            const auto found = current.properties.find(name);
            if (found == current.properties.end() || found->second != text)
                attributes[name] = text;
        }
        if (contextDiffers)
            attributes["color"] = *style.colorContext;
        // The color that currentColor stops will see: the style's own if it has one, otherwise the
        // target's. Two targets can differ in it, which is why such gradients are not shared.
        const std::optional<std::string> effective = style.colorContext ? style.colorContext : current.colorContext;
        auto writePaint = [&](const Paint& wanted, const Paint& now, std::optional<std::string>& cache,
                              const char* name) {
            const bool perTarget = IsGradient(wanted) && PaintUsesCurrentColor(wanted);
            // An equal paint is left alone, with one exception: a gradient with currentColor stops
            // must be made anew when the color changes, because the present one may carry the old
            // color.
            if (PaintsEqual(now, wanted) && !(contextDiffers && perTarget))
                return;
            std::string value;
            if (perTarget) {
                PaintToAttributeValue(value, *context.document, wanted, gradients, effective, reserved);
            } else {
                if (!cache) {
                    cache.emplace();
                    PaintToAttributeValue(*cache, *context.document, wanted, gradients, effective, reserved);
                }
                value = *cache;
            }
            attributes[name] = value;
        };
        if (writesFill)
            writePaint(style.fill, current.fill, fillCache, "fill");
        if (writesStroke)
            writePaint(style.stroke, current.stroke, strokeCache, "stroke");
        // A target that already matches gets no assignment. If all of them match, the plan is
        // empty but still succeeds.
        if (!attributes.empty())
            assignments.push_back({target.element(), std::move(attributes)});
    }
    // Clears whatever the checks and captures left behind, so success comes with an empty
    // diagnostic.
    diagnostic = Diagnostic();
    // The lists are handed over only here, so a refused plan carries at most a target count.
    plan.assignments = std::move(assignments);
    plan.gradients = std::move(gradients);
    return true;
}

// Turns the plan into detached gradients and complete replacement attribute lists, then packs both
// into one command. The artwork itself changes only when that command is executed.
bool PrepareApplyStyle(StyleSourceContext context, const std::vector<SVGElement*>& selected,
                       const ElementStyle& style, std::uint32_t mode, std::unique_ptr<sw::Command>& command,
                       std::uint64_t& targetCount, Diagnostic& diagnostic, std::function<void()> refresh,
                       const LockPredicate& isLocked, const ReservedIds& reserved)
{
    command.reset();
    targetCount = 0;
    ApplyStylePlan plan;
    const bool planned = PlanApplyStyle(context, selected, style, mode, plan, diagnostic, isLocked, reserved);
    // Copied before the result is tested, so a refusal can still report how many targets were
    // found.
    targetCount = plan.targetCount;
    if (!planned)
        return false;
    std::vector<ResourceInsertion> resources;
    for (const PendingGradient& gradient : plan.gradients) {
        ResourceInsertion insertion;
        insertion.detached = CreateGradientElement(*context.document, gradient);
        // The plain pointer stays valid when ownership moves, because moving a unique_ptr does not
        // move the element. The command needs it once the tree owns the gradient.
        insertion.element = insertion.detached.get();
        insertion.id = gradient.id;
        resources.push_back(std::move(insertion));
    }
    std::vector<ApplyStyleCommand::TargetEdit> edits;
    for (StyleAssignment& assignment : plan.assignments) {
        SVGElement* element = assignment.element;
        // The new list: the old one without the written properties, each
        // written value appended as the newest entry.
        AttributeList list = element->attributes();
        // Drops every entry with this id, not just the first, so that the new value is the only
        // one left.
        auto write = [&list](PropertyID id, const std::string& value) {
            list.erase(std::remove_if(list.begin(), list.end(), [id](const AttributeEntry& e) { return e.id == id; }),
                       list.end());
            list.push_back({wxlunasvg::kSpecificityProgram, id, value});
        };
        std::set<std::string> names;
        for (const auto& [name, value] : assignment.attributes) {
            // Unknown names are recorded too, so their inline declarations are removed as well.
            names.insert(name);
            const PropertyID id = wxlunasvg::propertyIdFromName(name);
            if (id != PropertyID::Unknown)
                write(id, value);
        }
        // Inline declarations outrank presentation attributes in CSS, so a "fill" left in the
        // style text would hide the new fill.
        const std::string inlineStyle = element->getAttribute(PropertyID::Style);
        const std::string stripped = StripInlineDeclarations(inlineStyle, names);
        if (stripped != inlineStyle) {
            // The name must join the map, because SwapAttributeList exchanges only the properties
            // named there and would otherwise leave the old style text in place.
            assignment.attributes["style"] = stripped;
            write(PropertyID::Style, stripped);
        }
        edits.push_back({element, std::move(list), assignment.attributes, false});
    }
    // Success without a command means that nothing has to change. No gradient is lost here,
    // because each queued one belongs to an assignment.
    if (edits.empty())
        return true;
    command = std::make_unique<ApplyStyleCommand>(context.document, std::move(edits), std::move(resources),
                                                  std::move(refresh));
    return true;
}

// Exchanges the named properties between the element and the list. Afterwards the list holds the
// element's previous attributes, so the same call made again reverses it. The names must cover
// every property in which the two differ.
void SwapAttributeList(SVGElement& element, AttributeList& list, const std::map<std::string, std::string>& names)
{
    AttributeList previous = element.attributes();
    std::vector<PropertyID> ids;
    for (const auto& entry : names) {
        const PropertyID id = wxlunasvg::propertyIdFromName(entry.first);
        if (id != PropertyID::Unknown)
            ids.push_back(id);
    }
    // Every changed entry leaves first; then each entry of the new list
    // returns at its own index, lowest first, so the storage order comes out
    // exactly as in `list` (the unchanged entries are the same in both).
    for (PropertyID id : ids)
        element.restoreAttribute(id, nullptr, 0);
    // With [id, fill, d] on the element and [id, d, fill] in the list, removing fill leaves [id,
    // d], and the new fill goes in at index 2. Going upwards ensures that the entries before each
    // index are already there.
    for (std::size_t index = 0; index < list.size(); ++index)
        if (std::find(ids.begin(), ids.end(), list[index].id) != ids.end())
            element.restoreAttribute(list[index].id, &list[index], index);
    list = std::move(previous);
}

// The swap is its own inverse, so running it twice would cancel it. The flag makes repeated calls
// with the same value harmless and lets undo work after a partial execute.
void ApplyStyleCommand::TargetEdit::SetApplied(bool flag)
{
    if (applied == flag)
        return;
    SwapAttributeList(*element, storedAttributes, values);
    applied = flag;
}

// The document is held by plain pointer and must outlive the command, as must the target elements.
ApplyStyleCommand::ApplyStyleCommand(wxlunasvg::Document* document, std::vector<TargetEdit> targets,
                                     std::vector<ResourceInsertion> resources, std::function<void()> refresh)
    : m_document(document), m_targets(std::move(targets)), m_resources(std::move(resources)),
      m_refresh(std::move(refresh))
{
}

// Serves the first run and a redo alike. Gradients go in before the attributes that refer to them,
// and the layout is updated once at the end.
void ApplyStyleCommand::execute()
{
    try {
        wxlunasvg::SVGRootElement* root = m_document->rootElement();
        if (!root)
            throw std::runtime_error("The document has no root element.");
        for (ResourceInsertion& resource : m_resources) {
            // An empty pointer means that the tree already owns this gradient.
            if (!resource.detached)
                continue;
            // The move empties the pointer, and undo reads that as the sign that the gradient must
            // be taken out again.
            root->appendChild(std::move(resource.detached));
            root->addElementById(resource.id, resource.element);
        }
        for (TargetEdit& edit : m_targets)
            edit.SetApplied(true);
        m_document->updateLayout();
    } catch (...) {
        // Rolls back whatever was done so far. This works from any point between steps, because
        // each edit and each gradient records its own state.
        undo();
        throw;
    }
}

// Runs in the reverse order of execute: the targets get their old attributes back first, so they
// no longer refer to the gradients when these leave the tree.
void ApplyStyleCommand::undo()
{
    for (TargetEdit& edit : m_targets)
        edit.SetApplied(false);
    wxlunasvg::SVGRootElement* root = m_document->rootElement();
    for (ResourceInsertion& resource : m_resources) {
        if (resource.detached || !root)
            continue;
        // The id is unregistered while the element is still in the tree, so no lookup can return a
        // removed node.
        root->removeElementById(resource.id, resource.element);
        std::unique_ptr<wxlunasvg::SVGNode> node = root->removeChild(resource.element);
        // Ownership returns to the command, and the node keeps its address. A redo can therefore
        // insert and register the same element again.
        resource.detached.reset(static_cast<SVGElement*>(node.release()));
    }
    m_document->updateLayout();
}

void ApplyStyleCommand::refresh()
{
    // An empty std::function throws when called, so a missing callback is skipped.
    if (m_refresh)
        m_refresh();
}

}  // namespace swstyles
