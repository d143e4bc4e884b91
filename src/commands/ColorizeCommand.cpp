/*
 * Applies one colour adjustment to a whole icon and can take it back attribute by attribute.
 * execute hands the adjustment a callback that saves each old text, undo plays those records
 * backwards, and refresh brings the editor's views up to date as a separate step. Once
 * UndoneByRecord has been called, execute saves nothing and undo leaves the document alone.
 */
#include "commands/ColorizeCommand.h"

#include <string>

#include "commands/EditorHost.h"
#include "commands/PaintCommands.h"
#include "common/paint/ColourAdjustment.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

void RestoreColourChanges(const std::vector<ColourChangeRecord>& records)
{
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (!it->element)
            continue;
        // An attribute that was absent is removed rather than set to an empty text. If one
        // attribute has the records "a" then "b", "b" goes back first and "a" last.
        if (it->hadAttribute)
            it->element->setAttribute(wxlunasvg::kSpecificityProgram, it->id, it->oldText);
        else
            it->element->removeAttribute(it->id);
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
    // When execute runs again after an undo, the records of the earlier run must not pile up under
    // the new ones.
    m_changes.clear();
    if (!m_document)
        return;
    BeforeColourWrite record;
    if (!m_undoneByRecord)
        record = [this](SVGElement& element, PropertyID id, const char*) {
            const wxlunasvg::AttributeEntry* entry = element.findAttribute(id);
            // The element is held by plain pointer, so it must still exist when undo runs.
            m_changes.push_back({&element, id, entry ? entry->value : std::string(), entry != nullptr});
        };
    // The views follow in refresh, which the history runs after every step:
    // on a large icon the index and the layers list are worth building once.
    ApplyIconColorAdjustment(m_document, m_mode, m_first, m_second, m_palette, record, false);
}

void ColorizeIconCommand::undo()
{
    // Under a record (also when a later part of the step fails) the record
    // takes the writes back.
    if (!m_document || m_undoneByRecord)
        return;
    RestoreColourChanges(m_changes);
    m_document->updateLayout();
}

void ColorizeIconCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    // With no active document, only the canvas, selection info and status text are updated.
    if (qvSvgDocument* active = host.ActiveDocument()) {
        active->UpdateAfterEdit();
        host.PopulateLayers(active->GetElementModel());
    }
    host.RepaintCanvas();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
}

}  // namespace sw
