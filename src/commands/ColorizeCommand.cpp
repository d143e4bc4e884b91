#include "commands/ColorizeCommand.h"

#include <string>
#include <unordered_map>

#include "commands/EditorHost.h"
#include "commands/PaintCommands.h"
#include "common/paint/ColourAdjustment.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

// The colour attributes the adjustment reads, by name and id. The model
// may not know every filter colour; those are never stored.
struct ColourProperty {
    const char* name;
    PropertyID id;
};

const std::vector<ColourProperty>& ColourProperties()
{
    static const std::vector<ColourProperty> properties = [] {
        std::vector<ColourProperty> list;
        for (const char* name : {"fill", "stroke", "stop-color", "flood-color", "lighting-color"}) {
            const PropertyID id = wxlunasvg::propertyIdFromName(name);
            if (id != PropertyID::Unknown)
                list.push_back({name, id});
        }
        return list;
    }();
    return properties;
}

struct ColourWalk {
    int mode;
    double first;
    double second;
    const std::vector<Colour>* palette;
    const BeforeColourWrite* beforeWrite;
    IconColorAdjustmentResult* result;
    // An icon uses a handful of colour texts over thousands of elements:
    // each text is adjusted once.
    std::unordered_map<std::string, std::string> adjusted;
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
    auto found = walk.adjusted.find(value);
    if (found == walk.adjusted.end())
        found = walk.adjusted
                    .emplace(value, TransformColorText(value, walk.mode, walk.first, walk.second, *walk.palette))
                    .first;
    return found->second;
}

void AdjustElementColours(ColourWalk& walk, SVGElement* element)
{
    bool hasColour = false;
    for (const ColourProperty& property : ColourProperties()) {
        if (!element->hasAttribute(property.id))
            continue;
        hasColour = true;
        const std::string& value = element->getAttribute(property.id);
        const std::string& adjusted = AdjustedText(walk, value);
        if (adjusted != value)
            SetAdjustedAttribute(walk, element, property.name, property.id, adjusted);
        if (walk.mode == kIconColorDisabled) {
            const std::string& opacity = element->getAttribute(PropertyID::Opacity);
            if (opacity.empty() || opacity == "1" || opacity == "1.0")
                SetAdjustedAttribute(walk, element, "opacity", PropertyID::Opacity, "0.5");
        }
    }
    if (hasColour)
        ++walk.result->colorElements;
    for (wxlunasvg::SVGNode* child : element->children())
        if (child->isElement())
            AdjustElementColours(walk, static_cast<SVGElement*>(child));
}

}  // namespace

IconColorAdjustmentResult AdjustDocumentColours(wxlunasvg::Document* document, int mode, double first, double second,
                                                const std::vector<Colour>& palette,
                                                const BeforeColourWrite& beforeWrite, bool skipNeutral)
{
    IconColorAdjustmentResult result;
    const IconColorModeCheck check = CheckIconColorMode(mode, first, second, palette);
    result.valid = check.valid;
    if (!check.valid || (check.neutral && skipNeutral) || !document || !document->rootElement())
        return result;
    ColourWalk walk{mode, first, second, &palette, &beforeWrite, &result, {}};
    AdjustElementColours(walk, document->rootElement());
    document->updateLayout();
    result.changed = result.changes != 0;
    return result;
}

void RestoreColourChanges(const std::vector<ColourChangeRecord>& records)
{
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (!it->element)
            continue;
        const PropertyID id = wxlunasvg::propertyIdFromName(it->name);
        if (it->hadAttribute)
            it->element->setAttribute(wxlunasvg::kSpecificityProgram, id, it->oldText);
        else
            it->element->removeAttribute(id);
    }
}

ColorizeIconCommand::ColorizeIconCommand(wxlunasvg::Document* document, int mode, double first, double second)
    : m_document(document), m_mode(mode), m_first(first), m_second(second)
{
}

ColorizeIconCommand::ColorizeIconCommand(wxlunasvg::Document* document, int mode, int first, int second)
    : m_document(document), m_mode(mode), m_first(first), m_second(second)
{
}

ColorizeIconCommand::ColorizeIconCommand(wxlunasvg::Document* document, int mode, double first, double second,
                                         std::vector<Colour> palette)
    : m_document(document), m_mode(mode), m_first(first), m_second(second), m_palette(std::move(palette))
{
}

void ColorizeIconCommand::execute()
{
    m_changes.clear();
    if (!m_document)
        return;
    const BeforeColourWrite record = [this](SVGElement& element, PropertyID id, const char* name) {
        const wxlunasvg::AttributeEntry* entry = element.findAttribute(id);
        m_changes.push_back({&element, name, entry ? entry->value : std::string(), entry != nullptr});
    };
    // The views follow in refresh, which the history runs after every step:
    // on a large icon the index and the layers list are worth building once.
    AdjustDocumentColours(m_document, m_mode, m_first, m_second, m_palette, record, false);
}

void ColorizeIconCommand::undo()
{
    if (!m_document)
        return;
    RestoreColourChanges(m_changes);
    m_document->updateLayout();
}

void ColorizeIconCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    if (qvSvgDocument* active = host.ActiveDocument()) {
        active->UpdateAfterEdit();
        host.PopulateLayers(active->GetElementModel());
    }
    host.RepaintCanvas();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
}

}  // namespace sw
