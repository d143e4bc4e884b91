// The style library's side of the drawing defaults.
#include "styles/library/DefaultsStyling.h"

#include <algorithm>
#include <array>

#include "common/text/TextNote.h"
#include "styles/library/AppearanceKey.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"

namespace swstyles {
namespace {

using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

// Applies and merges saved styles into the drawing defaults, styles newly drawn elements, and
// builds a signature of what shapes an element's appearance. A style being applied is first
// composed in a local copy and probed on a scratch document, and is installed only if that
// succeeds, so a failure leaves the defaults as they were. Paints are compared by appearance key
// rather than field by field. The LibraryDrawingServices methods resolve a target to its document
// context where they need one, then hand over to free functions.
constexpr std::size_t kMaxSignatureAncestors = 128;
// Counts distinct ids over the whole signature, including ids that resolve to nothing. Passing a
// limit gives no signature at all, never a shortened one that could match by accident.
constexpr std::size_t kMaxSignatureReferences = 64;
// Shared by all references together, not granted to each one.
constexpr std::size_t kMaxSignatureResourceElements = 8192;

// The order is part of the signature, so reordering or adding names changes the result for
// unchanged artwork. "style" and "class" are included because they can set the same properties
// indirectly.
constexpr std::array<std::string_view, 15> kSignatureNames = {
    "fill",           "stroke",          "color",             "opacity",          "fill-opacity",
    "stroke-opacity", "fill-rule",       "stroke-width",      "stroke-linecap",   "stroke-linejoin",
    "stroke-miterlimit", "stroke-dasharray", "stroke-dashoffset", "style",          "class",
};

const char* const kPartialConflict = SW_TEXT(
    "The stored color context would also change the other currentColor paint. Use Complete appearance instead.");

// False means no key could be made; both comparisons below then treat the two sides as not equal.
bool KeyOf(const ElementStyle& style, std::string& key)
{
    Diagnostic ignored;
    return MakeAppearanceKey(style, key, ignored);
}

// The length keeps fields apart even when a value contains colons: "fill" with the value "a:b" is
// written as ":fill:3:a:b".
void AppendField(std::string& out, std::string_view name, std::string_view value)
{
    out += ':';
    out += name;
    out += ':';
    out += std::to_string(value.size());
    out += ':';
    out += value;
}

// Keeps first-seen order and drops repeats. AppearanceSourceSignature reads the list while it
// grows, so this check is also what lets resources that refer to each other come to an end.
void AddReference(std::vector<std::string>& ids, std::string id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(std::move(id));
}

// Every local "url(#id)" of the value, in order.
void CollectUrlReferences(std::string_view value, std::vector<std::string>& ids)
{
    std::size_t pos = 0;
    while ((pos = value.find("url(", pos)) != std::string_view::npos) {
        const std::size_t close = value.find(')', pos + 4);
        // An unclosed "url(" ends the scan; ids found before it are kept.
        if (close == std::string_view::npos)
            return;
        std::string inner = TrimWhitespace(value.substr(pos + 4, close - pos - 4));
        // One matching pair of quotes is removed, so url( '#a' ) yields "a". Values without a
        // leading "#", such as links to another file, are skipped, and so is a bare "#".
        if (inner.size() > 2 && (inner.front() == '\'' || inner.front() == '"') && inner.back() == inner.front())
            inner = inner.substr(1, inner.size() - 2);
        if (inner.size() > 1 && inner[0] == '#')
            AddReference(ids, inner.substr(1));
        pos = close + 1;
    }
}

bool UsesCurrentColorOnOtherSide(const Paint& paint) { return PaintUsesCurrentColor(paint); }

}  // namespace

// Any element pointers in the resulting plan belong to the scratch document, which is destroyed on
// return. Callers may use the attributes and gradients but must not follow those pointers.
bool ProbeDrawingDefaults(const ElementStyle& style, ApplyStylePlan& plan, Diagnostic& diagnostic,
                          const std::optional<std::string>& colorContext)
{
    plan = ApplyStylePlan();
    std::unique_ptr<wxlunasvg::Document> scratch = wxlunasvg::Document::loadFromData(
        std::string("<svg xmlns=\"http://www.w3.org/2000/svg\"><path id=\"probe\" d=\"M0 0L8 8\"/></svg>"));
    if (!scratch || !scratch->rootElement())
        return FailWith(diagnostic, "styles.defaults_probe", SW_TEXT("Drawing defaults could not be validated."));
    wxlunasvg::SVGRootElement* root = scratch->rootElement();
    // The colour goes on the root so that the probe path inherits it as its currentColor. It has
    // to be set before the layout update that precedes planning.
    if (colorContext)
        root->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Color, *colorContext);
    SVGElement* probe = root->findElementById("probe");
    if (!probe)
        return FailWith(diagnostic, "styles.defaults_probe", SW_TEXT("Drawing defaults could not be validated."));
    scratch->updateLayout();
    StyleSourceContext context;
    context.document = scratch.get();
    return PlanApplyStyle(context, {probe}, style, static_cast<std::uint32_t>(ApplyMode::Complete), plan, diagnostic);
}

bool ApplyStyleToDrawingDefaults(DrawingDefaults& defaults, const ElementStyle& style, std::uint32_t mode,
                                 const ElementStyle& fallback, Diagnostic& diagnostic)
{
    if (mode > 2)
        return FailWith(diagnostic, "styles.invalid_mode", SW_TEXT("Choose Complete, Fill or Stroke application."));
    if (!ValidateElementStyle(style, diagnostic))
        return false;
    const std::shared_ptr<const ElementStyle> live = defaults.LiveStyle();
    // A partial application needs a complete style to change, so the fallback stands in when no
    // live style exists.
    ElementStyle base = live ? *live : fallback;
    if (mode == static_cast<std::uint32_t>(ApplyMode::Complete)) {
        base = style;
    } else {
        const bool fill = mode == static_cast<std::uint32_t>(ApplyMode::Fill);
        // Both paints share one colour context. If the base stroke uses currentColor with a red
        // context, taking a fill with a blue context would turn the stroke blue as well, so that
        // is refused. Equivalent contexts, or a style without one, cause no conflict.
        if (style.colorContext && !ColorContextsEquivalent(style.colorContext, base.colorContext) &&
            UsesCurrentColorOnOtherSide(fill ? base.stroke : base.fill))
            return FailWith(diagnostic, "styles.partial_color_conflict", kPartialConflict);
        (fill ? base.fill : base.stroke) = fill ? style.fill : style.stroke;
        // Fill mode takes names such as "fill-opacity" and "fill-rule". Properties without the
        // prefix, such as "opacity", keep the base value, as do matching ones the style does not
        // list.
        const std::string prefix = fill ? "fill-" : "stroke-";
        for (const auto& [name, text] : style.properties)
            if (name.rfind(prefix, 0) == 0)
                base.properties[name] = text;
        if (style.colorContext)
            base.colorContext = style.colorContext;
    }
    // The plan is discarded; the probe only shows whether the combined style can be applied.
    ApplyStylePlan plan;
    if (!ProbeDrawingDefaults(base, plan, diagnostic))
        return false;
    defaults.InstallLiveStyle(std::move(base));
    diagnostic = Diagnostic();
    return true;
}

bool ColorContextsEquivalent(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    // Both styles carry the same key and name, so only the colour context can make their
    // appearance keys differ. If either key cannot be made, the contexts count as not equivalent.
    ElementStyle first;
    first.key = "context";
    first.name = "Context";
    ElementStyle second = first;
    first.colorContext = a;
    second.colorContext = b;
    std::string keyA;
    std::string keyB;
    return KeyOf(first, keyA) && KeyOf(second, keyB) && keyA == keyB;
}

bool PaintsDifferInAppearance(const Paint& a, const Paint& b)
{
    ElementStyle first;
    first.key = "mirror";
    first.name = "Mirror";
    ElementStyle second = first;
    first.fill = a;
    second.fill = b;
    std::string keyA;
    std::string keyB;
    // A paint that yields no key counts as different, so the merge copies it instead of losing an
    // edit.
    return !(KeyOf(first, keyA) && KeyOf(second, keyB) && keyA == keyB);
}

void MergeDrawingOptionsIntoDefaults(DrawingDefaults& defaults, const ElementStyle& options,
                                     const std::string& changed)
{
    const std::shared_ptr<const ElementStyle> live = defaults.LiveStyle();
    if (!live)
        return;
    // This is the baseline for finding edits, so the stored style must still hold the options from
    // before the change. If it were already updated, only the property named in `changed` would be
    // noticed.
    const ElementStyle& previous = defaults.StoredStyle();
    ElementStyle base = *live;
    // The named property is copied even if it equals the stored one, because the live style may
    // differ from both. With a stored red fill and a live blue one, choosing red again shows no
    // difference from the stored style, yet must replace the blue.
    if (changed == "fill" || PaintsDifferInAppearance(previous.fill, options.fill))
        base.fill = options.fill;
    if (changed == "stroke" || PaintsDifferInAppearance(previous.stroke, options.stroke))
        base.stroke = options.stroke;
    for (const auto& [name, text] : options.properties) {
        const auto before = previous.properties.find(name);
        // "stroke-dash" stands for a group and covers both "stroke-dasharray" and
        // "stroke-dashoffset". Properties missing from the options stay in the live style.
        if (name == changed || (changed == "stroke-dash" && name.rfind("stroke-dash", 0) == 0) ||
            before == previous.properties.end() || before->second != text)
            base.properties[name] = text;
    }
    // Options without a context clear the live one if the stored style had a context.
    if (options.colorContext != previous.colorContext)
        base.colorContext = options.colorContext;
    defaults.InstallLiveStyle(std::move(base));
}

std::optional<std::string> AppearanceSourceSignature(const wxlunasvg::Document& document,
                                                     const SVGElement* element, const std::string& prefix)
{
    std::string out = prefix;
    std::vector<std::string> references;
    std::size_t ancestors = 0;
    // The walk covers the element and its ancestors, since inherited values can come from any
    // level. The element itself counts, so the 129th level gives no signature.
    for (const SVGElement* current = element; current; current = current->parentElement()) {
        if (++ancestors > kMaxSignatureAncestors)
            return std::nullopt;
        for (std::string_view name : kSignatureNames) {
            const PropertyID id = wxlunasvg::propertyIdFromName(name);
            const std::string& value = current->getAttribute(id);
            AppendField(out, name, value);
            CollectUrlReferences(value, references);
        }
    }
    const wxlunasvg::SVGRootElement* root = document.rootElement();
    std::size_t walked = 0;
    // The list grows while it is read: an href found in a resource is
    // followed in its turn.
    for (std::size_t index = 0; index < references.size(); ++index) {
        if (index >= kMaxSignatureReferences)
            return std::nullopt;
        const SVGElement* resource = root ? root->findElementById(references[index]) : nullptr;
        // A reference to a missing element adds nothing here, though its id is already in the
        // signature through the value that named it.
        if (!resource)
            continue;
        std::vector<const SVGElement*> stack{resource};
        while (!stack.empty()) {
            const SVGElement* node = stack.back();
            stack.pop_back();
            if (++walked > kMaxSignatureResourceElements)
                return std::nullopt;
            // Resources contribute their whole attribute lists, unlike the ancestors, which give
            // only the listed names. Ids are written as enum numbers, so renumbering the enum
            // changes the signature.
            for (const wxlunasvg::AttributeEntry& entry : node->attributes())
                AppendField(out, std::to_string(static_cast<int>(entry.id)), entry.value);
            // A gradient can take its stops from another through href, so "#base" queues "base"
            // for the outer loop.
            const std::string href = TrimWhitespace(node->getAttribute(PropertyID::Href));
            if (href.size() > 1 && href[0] == '#')
                AddReference(references, href.substr(1));
            std::vector<const SVGElement*> children;
            for (const wxlunasvg::SVGNode* child : node->children())
                if (child->isElement())
                    children.push_back(static_cast<const SVGElement*>(child));
            // Pushing the children in reverse makes the stack return them first to last, so the
            // signature follows document order.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.push_back(*it);
        }
    }
    return out;
}

bool ApplyDefaultsToNewElement(const StyleSourceContext& context, SVGElement* element, const ElementStyle& style,
                               bool isLine, std::unique_ptr<sw::Command>& command, Diagnostic& diagnostic)
{
    // The line adjustments are made on a copy, so the caller's style keeps its fill and stroke.
    ElementStyle copy = style;
    if (isLine) {
        // A line has no inside to fill, and an invisible stroke would leave
        // nothing drawn at all.
        copy.fill = Paint();
        copy.fill.kind = PaintKind::None;
        if (copy.stroke.kind == PaintKind::None) {
            copy.stroke = Paint();
            copy.stroke.kind = PaintKind::Solid;
            copy.stroke.color = "#000000";
        }
        // A zero width would hide the line just as a missing stroke would, so "0" becomes "1". A
        // style without a width is left without one.
        const auto width = copy.properties.find("stroke-width");
        if (width != copy.properties.end() && ParseDecimalText(width->second) == 0)
            width->second = "1";
    }
    std::uint64_t unused = 0;
    std::vector<SVGElement*> targets;
    targets.push_back(element);
    // The change is handed back in `command` for the caller to execute, which keeps it a single
    // undoable step.
    return PrepareApplyStyle(context, targets, copy, static_cast<std::uint32_t>(ApplyMode::Complete), command, unused,
                             diagnostic);
}

StyleSourceContext LibraryDrawingServices::ContextOf(const CaptureTarget& target) const
{
    // Without a resolver or a document the result is an empty context; callers detect this by its
    // null document.
    return m_resolver && target.document ? m_resolver(target.document) : StyleSourceContext();
}

std::optional<std::string> LibraryDrawingServices::MakeCaptureSignature(const CaptureTarget& target)
{
    const StyleSourceContext context = ContextOf(target);
    if (!context.document || !target.element)
        return std::nullopt;
    // The root colour leads the signature, so a change in it alone gives a different result even
    // when no attribute changed.
    const std::string prefix = context.sourceRootColor ? *context.sourceRootColor : std::string();
    // The cast is unchecked, so the target's element must really be an SVGElement that is still
    // alive.
    return AppearanceSourceSignature(*context.document, static_cast<const SVGElement*>(target.element), prefix);
}

bool LibraryDrawingServices::CaptureElementStyle(const CaptureTarget& target, ElementStyle& style,
                                                 sw::Diagnostic& diagnostic)
{
    const StyleSourceContext context = ContextOf(target);
    if (!context.document)
        return FailWith(diagnostic, "styles.no_document", SW_TEXT("Open an icon first."));
    const wxlunasvg::Element element(const_cast<SVGElement*>(static_cast<const SVGElement*>(target.element)));
    // The namespace is needed: the bare name would find this member function and hide the free
    // function that does the capture.
    return swstyles::CaptureElementStyle(context, element, style, diagnostic);
}

bool LibraryDrawingServices::ApplyStyleToDrawingDefaults(DrawingDefaults& defaults, const ElementStyle& style,
                                                         int mode, const ElementStyle& base,
                                                         sw::Diagnostic& diagnostic)
{
    // A negative mode is refused before the cast, which would turn -1 into 4294967295. Modes above
    // 2 are left to the free function.
    if (mode < 0)
        return FailWith(diagnostic, "styles.invalid_mode", SW_TEXT("Choose Complete, Fill or Stroke application."));
    return swstyles::ApplyStyleToDrawingDefaults(defaults, style, static_cast<std::uint32_t>(mode), base, diagnostic);
}

void LibraryDrawingServices::MergeIntoDrawingDefaultsStyle(DrawingDefaults& defaults, const ElementStyle& built,
                                                           const std::string& changedProperty)
{
    MergeDrawingOptionsIntoDefaults(defaults, built, changedProperty);
}

}  // namespace swstyles
