#include "batch/transform/IconColorAdjustment.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "batch/transform/PaintCss.h"
#include "common/paint/ColourAdjustment.h"
#include "svg/model/Element.h"
#include "svg/model/ReferenceIndex.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {
// Its own namespace keeps the helper names apart from the folder's other
// files in a unity build.
namespace iconadjust {

namespace {

using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

// The colour attributes the adjustment reads, by name and id. The model
// may not know every filter colour; those are never stored.
struct ColourProperty {
    const char* name;
    PropertyID id;
};

constexpr const char* kColourPropertyList[] = {"fill", "stroke", "stop-color", "flood-color", "lighting-color"};
constexpr std::size_t kColourPropertyNames = std::size(kColourPropertyList);

const std::vector<ColourProperty>& ColourProperties()
{
    static const std::vector<ColourProperty> properties = [] {
        std::vector<ColourProperty> list;
        for (const char* name : kColourPropertyList) {
            const PropertyID id = wxlunasvg::propertyIdFromName(name);
            if (id != PropertyID::Unknown)
                list.push_back({name, id});
        }
        return list;
    }();
    return properties;
}

// By property id, its place in ColourProperties (kNoSlot for the others):
// one look-up per attribute of every element the walk visits.
constexpr std::uint8_t kNoSlot = 0xFF;
const std::array<std::uint8_t, 256>& ColourPropertySlots()
{
    static const std::array<std::uint8_t, 256> slots = [] {
        std::array<std::uint8_t, 256> table;
        table.fill(kNoSlot);
        const std::vector<ColourProperty>& properties = ColourProperties();
        for (std::size_t p = 0; p < properties.size(); ++p)
            table[static_cast<std::uint8_t>(properties[p].id)] = static_cast<std::uint8_t>(p);
        return table;
    }();
    return slots;
}

struct ColourWalk {
    // What draws coverage rather than paint: masks, and the paint servers
    // their content references. Their colours are left as they are.
    const std::unordered_set<const SVGElement*>* coverage;
    int mode;
    double first;
    double second;
    const std::vector<Colour>* palette;
    const BeforeColourWrite* beforeWrite;
    IconColorAdjustmentResult* result;
    // An icon uses a handful of colour texts over thousands of elements:
    // each text is adjusted once.
    std::unordered_map<std::string, std::string> adjusted;
    // The entries of the two texts adjusted last: neighbours mostly share
    // colours (a fill and a gradient reference in turn, say).
    const std::pair<const std::string, std::string>* last = nullptr;
    const std::pair<const std::string, std::string>* before = nullptr;
};

void SetAdjustedAttribute(ColourWalk& walk, SVGElement* element, const char* name, PropertyID id,
                          const std::string& text)
{
    if (*walk.beforeWrite)
        (*walk.beforeWrite)(*element, id, name);
    element->setAttribute(wxlunasvg::kSpecificityProgram, id, text);
    ++walk.result->changes;
}

const std::string& AdjustedText(ColourWalk& walk, const std::string& value)
{
    if (walk.last && walk.last->first == value)
        return walk.last->second;
    if (walk.before && walk.before->first == value) {
        std::swap(walk.last, walk.before);
        return walk.last->second;
    }
    auto found = walk.adjusted.find(value);
    if (found == walk.adjusted.end())
        found = walk.adjusted
                    .emplace(value, TransformColorText(value, walk.mode, walk.first, walk.second, *walk.palette))
                    .first;
    walk.before = walk.last;
    walk.last = &*found;
    return found->second;
}

// The batch road normalises every opacity to six decimals before the walk
// ("1" arrives as "1.000000"), the editor's does not: any text that reads as
// exactly 1 is opaque, so both roads give the Disabled version its half
// opacity.
bool IsOpaqueOpacity(const std::string& text)
{
    if (text.empty())
        return true;
    double value = 0;
    return ParseCssNumber(text, value) && value == 1;
}

// Whether the element paints a fill of its own where it stands: shapes with
// an area, text, and a use (whose content inherits from it). A line has no
// area to fill.
bool PaintsOwnFill(wxlunasvg::ElementID kind)
{
    using wxlunasvg::ElementID;
    return (wxlunasvg::isBasicShapeKind(kind) && kind != ElementID::Line) || kind == ElementID::Text ||
           kind == ElementID::Use;
}

// `fillStated`: the element or one of its ancestors states a fill. Where none
// does, the element paints the initial fill, black: that black is a colour of
// the icon like any written one (most single-colour icon sets write no fill
// at all), so its adjusted value is written on the element, and what the
// element holds inherits it. Inside definitions (symbols, patterns, clip
// paths...) the fill comes from where they are used, so nothing is written.
void AdjustElementColours(ColourWalk& walk, SVGElement* element, bool fillStated, bool inDefinitions)
{
    const wxlunasvg::ElementID kind = element->id();
    if (kind == wxlunasvg::ElementID::Mask || walk.coverage->count(element))
        return;
    inDefinitions = inDefinitions || wxlunasvg::isHiddenKind(kind);
    // Each colour property's first entry (the one getAttribute reads), found
    // in one pass over the attributes: a whole-icon adjustment visits every
    // element, and each look-up is a pass of its own. Places, not pointers:
    // a write assigns in place or appends, so a place stays valid.
    const std::vector<ColourProperty>& properties = ColourProperties();
    constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
    std::size_t places[kColourPropertyNames];
    std::fill(std::begin(places), std::end(places), kAbsent);
    {
        const std::array<std::uint8_t, 256>& slots = ColourPropertySlots();
        const wxlunasvg::AttributeList& attributes = element->attributes();
        for (std::size_t i = 0; i < attributes.size(); ++i)
            if (const std::uint8_t slot = slots[static_cast<std::uint8_t>(attributes[i].id)];
                slot != kNoSlot && places[slot] == kAbsent)
                places[slot] = i;
    }
    bool hasColour = false;
    for (std::size_t p = 0; p < properties.size(); ++p) {
        const ColourProperty& property = properties[p];
        const wxlunasvg::AttributeEntry* entry = places[p] != kAbsent ? &element->attributes()[places[p]] : nullptr;
        if (property.id == PropertyID::Fill)
            fillStated = fillStated || entry != nullptr;
        if (!entry)
            continue;
        hasColour = true;
        const std::string& value = entry->value;
        const std::string& adjusted = AdjustedText(walk, value);
        if (adjusted != value)
            SetAdjustedAttribute(walk, element, property.name, property.id, adjusted);
        if (walk.mode == kIconColorDisabled && IsOpaqueOpacity(element->getAttribute(PropertyID::Opacity)))
            SetAdjustedAttribute(walk, element, "opacity", PropertyID::Opacity, "0.5");
    }
    if (!fillStated && !inDefinitions && PaintsOwnFill(kind)) {
        static const std::string kInitialFill = "#000000";
        const std::string& adjusted = AdjustedText(walk, kInitialFill);
        if (adjusted != kInitialFill) {
            SetAdjustedAttribute(walk, element, "fill", PropertyID::Fill, adjusted);
            fillStated = true;
        }
        hasColour = true;
        if (walk.mode == kIconColorDisabled && IsOpaqueOpacity(element->getAttribute(PropertyID::Opacity)))
            SetAdjustedAttribute(walk, element, "opacity", PropertyID::Opacity, "0.5");
    }
    if (hasColour)
        ++walk.result->colorElements;
    for (wxlunasvg::SVGNode* child : element->children()) {
        // A whole icon does not stay in the caches: while this child is
        // adjusted, the next one's attributes and the node after it are
        // asked for (the next node itself was asked for a child earlier).
        if (wxlunasvg::SVGNode* next = child->nextSibling()) {
            if (next->isElement())
                __builtin_prefetch(static_cast<const SVGElement*>(next)->attributes().data());
            __builtin_prefetch(next->nextSibling());
        }
        if (child->isElement())
            iconadjust::AdjustElementColours(walk, static_cast<SVGElement*>(child), fillStated, inDefinitions);
    }
}

// The elements whose colours a mask reads as coverage: every mask, and the
// gradients and patterns its content paints with (through their href
// chains), so that a version or an adjustment recolours what is painted and
// leaves what is shown of it.
std::unordered_set<const SVGElement*> CoverageElements(SVGElement* root)
{
    std::unordered_set<const SVGElement*> coverage;
    std::vector<SVGElement*> masks;
    std::unordered_map<std::string, SVGElement*> byId;
    std::vector<SVGElement*> pending{root};
    while (!pending.empty()) {
        SVGElement* element = pending.back();
        pending.pop_back();
        if (element->id() == wxlunasvg::ElementID::Mask)
            masks.push_back(element);
        if (const wxlunasvg::AttributeEntry* id = element->findAttribute(PropertyID::Id))
            byId.emplace(id->value, element);
        for (wxlunasvg::SVGNode* child : element->children())
            if (child->isElement())
                pending.push_back(static_cast<SVGElement*>(child));
    }
    std::vector<SVGElement*> referenced;
    auto reference = [&](std::string_view id) {
        const auto found = byId.find(std::string(id));
        if (found != byId.end() && coverage.insert(found->second).second)
            referenced.push_back(found->second);
    };
    for (SVGElement* mask : masks) {
        coverage.insert(mask);
        pending.assign(1, mask);
        while (!pending.empty()) {
            SVGElement* element = pending.back();
            pending.pop_back();
            for (const PropertyID property : {PropertyID::Fill, PropertyID::Stroke})
                if (const wxlunasvg::AttributeEntry* paint = element->findAttribute(property))
                    wxlunasvg::forEachUrlReference(paint->value, reference);
            for (wxlunasvg::SVGNode* child : element->children())
                if (child->isElement())
                    pending.push_back(static_cast<SVGElement*>(child));
        }
    }
    // A gradient or pattern takes its stops or content from the one its
    // href names.
    while (!referenced.empty()) {
        const SVGElement* server = referenced.back();
        referenced.pop_back();
        if (const wxlunasvg::AttributeEntry* href = server->findAttribute(PropertyID::Href);
            href && href->value.size() > 1 && href->value.front() == '#')
            reference(std::string_view(href->value).substr(1));
    }
    return coverage;
}

}  // namespace

}  // namespace iconadjust

IconColorAdjustmentResult ApplyIconColorAdjustment(wxlunasvg::Document* document, int mode, double first,
                                                   double second, const std::vector<Colour>& palette,
                                                   const BeforeColourWrite& beforeWrite, bool skipNeutral)
{
    IconColorAdjustmentResult result;
    const IconColorModeCheck check = CheckIconColorMode(mode, first, second, palette);
    result.valid = check.valid;
    if (!check.valid || (check.neutral && skipNeutral) || !document || !document->rootElement())
        return result;
    const std::unordered_set<const wxlunasvg::SVGElement*> coverage =
        iconadjust::CoverageElements(document->rootElement());
    iconadjust::ColourWalk walk{&coverage, mode, first, second, &palette, &beforeWrite, &result, {}, nullptr, nullptr};
    iconadjust::AdjustElementColours(walk, document->rootElement(), false, false);
    document->updateLayout();
    result.changed = result.changes != 0;
    return result;
}

}  // namespace sw
