#include "commands/ColorizeCommand.h"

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

struct ColourWalk {
    int mode;
    double first;
    double second;
    const std::vector<Colour>* palette;
    const BeforeColourWrite* beforeWrite;
    IconColorAdjustmentResult* result;
};

void SetAdjustedAttribute(const ColourWalk& walk, SVGElement* element, const char* name, PropertyID id,
                          const std::string& text)
{
    if (*walk.beforeWrite)
        (*walk.beforeWrite)(*element, name);
    element->setAttribute(wxlunasvg::kSpecificityProgram, id, text);
    ++walk.result->changes;
}

void AdjustElementColours(const ColourWalk& walk, SVGElement* element)
{
    static const char* const kColourProperties[] = {"fill", "stroke", "stop-color", "flood-color", "lighting-color"};
    bool hasColour = false;
    for (const char* name : kColourProperties) {
        // The model may not know every filter colour; those are never stored.
        const PropertyID id = wxlunasvg::propertyIdFromName(name);
        if (id == PropertyID::Unknown || !element->hasAttribute(id))
            continue;
        hasColour = true;
        const std::string value = element->getAttribute(id);
        const std::string adjusted = TransformColorText(value, walk.mode, walk.first, walk.second, *walk.palette);
        if (adjusted != value)
            SetAdjustedAttribute(walk, element, name, id, adjusted);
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
    const ColourWalk walk{mode, first, second, &palette, &beforeWrite, &result};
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
    const BeforeColourWrite record = [this](SVGElement& element, const std::string& name) {
        const PropertyID id = wxlunasvg::propertyIdFromName(name);
        m_changes.push_back({&element, name, element.getAttribute(id), element.hasAttribute(id)});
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
