#include "commands/PaintCommands.h"

#include <cctype>
#include <cstdio>

#include "commands/EditorHost.h"
#include "common/paint/PaintColors.h"
#include "svg/document/DocumentElementHelpers.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

using wxlunasvg::SVGElement;

void CollectIdsBelow(const SVGElement* element, std::unordered_set<std::string>& ids)
{
    const std::string& id = element->getAttribute(wxlunasvg::PropertyID::Id);
    if (!id.empty())
        ids.insert(id);
    for (wxlunasvg::SVGNode* child : element->children())
        if (child->isElement())
            CollectIdsBelow(static_cast<const SVGElement*>(child), ids);
}

std::string PaintTrimmed(std::string_view text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string PaintLower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void UpdatePaintLayout(wxlunasvg::Document* document)
{
    if (document)
        document->updateLayout();
}

bool SameSizes(const PaintTargets& targets, const PaintBeforeStates& states) { return targets.size() == states.size(); }

}  // namespace

std::string PaintTextOfColour(const Colour& colour)
{
    if (colour == kNoPaintColour)
        return "none";
    if (colour == kCurrentColorMarker)
        return "currentColor";
    if (!colour.IsOk())
        return {};
    char text[16];
    if (colour.Alpha() == 255)
        std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue());
    else
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue(),
                      colour.Alpha());
    return text;
}

std::unordered_set<std::string> CollectDocumentIds(const wxlunasvg::Document* document)
{
    std::unordered_set<std::string> ids;
    if (document && document->rootElement())
        CollectIdsBelow(document->rootElement(), ids);
    return ids;
}

std::string NewGradientId(const wxlunasvg::Document* document, const std::vector<wxString>& gradients)
{
    std::unordered_set<std::string> used = CollectDocumentIds(document);
    for (const wxString& text : gradients) {
        GradientData data;
        if (ParseGradientData(text.utf8_string(), data) && !data.id.empty())
            used.insert(data.id);
    }
    for (int n = 1;; ++n) {
        char candidate[32];
        std::snprintf(candidate, sizeof candidate, "SVGID_%d_", n);
        if (!used.count(candidate))
            return candidate;
    }
}

wxlunasvg::Document* PaintDocumentOf(const PaintTargets& targets)
{
    for (SVGElement* element : targets)
        if (element)
            return element->document();
    if (qvSvgDocument* active = CurrentEditorHost().ActiveDocument())
        return active->GetElementModel();
    return nullptr;
}

void WritePaintAttribute(SVGElement* element, std::string_view name, std::string_view text)
{
    const wxlunasvg::PropertyID id = wxlunasvg::propertyIdFromName(name);
    if (element && id != wxlunasvg::PropertyID::Unknown)
        element->setAttribute(wxlunasvg::kSpecificityProgram, id, text);
}

void RestorePaintAttribute(SVGElement* element, std::string_view name, const std::string& text)
{
    const wxlunasvg::PropertyID id = wxlunasvg::propertyIdFromName(name);
    if (!element || id == wxlunasvg::PropertyID::Unknown)
        return;
    if (text.empty())
        element->removeAttribute(id);
    else
        element->setAttribute(wxlunasvg::kSpecificityProgram, id, text);
}

std::string RemoveStyleProperties(std::string_view style, const std::vector<std::string>& lowerNames)
{
    std::string result;
    std::size_t start = 0;
    while (start <= style.size()) {
        std::size_t end = style.find(';', start);
        if (end == std::string_view::npos)
            end = style.size();
        const std::string piece = PaintTrimmed(style.substr(start, end - start));
        start = end + 1;
        const std::size_t colon = piece.find(':');
        if (piece.empty() || colon == std::string::npos)
            continue;
        const std::string name = PaintLower(PaintTrimmed(std::string_view(piece).substr(0, colon)));
        bool strip = false;
        for (const std::string& candidate : lowerNames)
            strip = strip || candidate == name;
        if (strip)
            continue;
        if (!result.empty())
            result += ";";
        result += piece;
    }
    return result;
}

bool IsGroupElement(const SVGElement* element) { return element && element->id() == wxlunasvg::ElementID::G; }

void RefreshAfterPaintEdit()
{
    EditorHost& host = CurrentEditorHost();
    if (qvSvgDocument* document = host.ActiveDocument()) {
        document->UpdateAfterEdit();
        host.PopulateLayers(document->GetElementModel());
    }
    host.RepaintCanvas();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
}

namespace {

// Groups pass their paint down only through inheritance, so an explicit
// paint edit goes to the painted elements themselves.
void PaintWriteTargets(const PaintTargets& targets, std::string_view name, std::string_view text)
{
    for (SVGElement* element : targets)
        if (element && !IsGroupElement(element))
            WritePaintAttribute(element, name, text);
}

// Undoes a fill or stroke edit that may have added or dropped gradient
// definitions: the definitions first, then each target's own paint.
void PaintRestoreFillOrStroke(const PaintTargets& targets, const PaintBeforeStates& states,
                              const std::vector<wxString>& gradients, bool stroke)
{
    wxlunasvg::Document* document = PaintDocumentOf(targets);
    if (document)
        swsvg::ReplaceGradientDefinitions(document, gradients);
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (targets[i] && !IsGroupElement(targets[i]))
            RestorePaintAttribute(targets[i], stroke ? "stroke" : "fill", stroke ? states[i].stroke : states[i].fill);
    UpdatePaintLayout(document);
}

}  // namespace

SetFillColorCommand::SetFillColorCommand(PaintTargets targets, PaintBeforeStates beforeStates, Colour colour)
    : targets_(std::move(targets)), beforeStates_(std::move(beforeStates)), colour_(colour)
{
}

void SetFillColorCommand::execute()
{
    if (!SameSizes(targets_, beforeStates_))
        return;
    wxlunasvg::Document* document = PaintDocumentOf(targets_);
    if (gradientSnapshot_.empty())
        gradientSnapshot_ = swsvg::CaptureGradientDefinitions(document);
    PaintWriteTargets(targets_, "fill", PaintTextOfColour(colour_));
    if (document)
        swsvg::PruneGradientDefinitions(document, gradientSnapshot_, wxString());
    UpdatePaintLayout(document);
}

void SetFillColorCommand::undo()
{
    if (!SameSizes(targets_, beforeStates_))
        return;
    PaintRestoreFillOrStroke(targets_, beforeStates_, gradientSnapshot_, false);
}

void SetFillColorCommand::refresh() { RefreshAfterPaintEdit(); }

SetStrokeColorCommand::SetStrokeColorCommand(PaintTargets targets, PaintBeforeStates beforeStates, Colour colour)
    : targets_(std::move(targets)), beforeStates_(std::move(beforeStates)), colour_(colour)
{
}

void SetStrokeColorCommand::execute()
{
    if (!SameSizes(targets_, beforeStates_))
        return;
    for (SVGElement* element : targets_) {
        if (!element || IsGroupElement(element))
            continue;
        if (colour_ == kNoPaintColour) {
            WritePaintAttribute(element, "stroke", "");
            WritePaintAttribute(element, "stroke-width", "");
        } else {
            WritePaintAttribute(element, "stroke", PaintTextOfColour(colour_));
        }
    }
}

void SetStrokeColorCommand::undo()
{
    if (!SameSizes(targets_, beforeStates_))
        return;
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        if (!targets_[i] || IsGroupElement(targets_[i]))
            continue;
        RestorePaintAttribute(targets_[i], "stroke", beforeStates_[i].stroke);
        RestorePaintAttribute(targets_[i], "stroke-width", beforeStates_[i].strokeWidth);
    }
}

void SetStrokeColorCommand::refresh() { RefreshAfterPaintEdit(); }

PaintGradientCommand::PaintGradientCommand(PaintTargets targets, PaintBeforeStates beforeStates, GradientData gradient,
                                           bool stroke)
    : targets_(std::move(targets)), beforeStates_(std::move(beforeStates)), gradient_(std::move(gradient)),
      stroke_(stroke)
{
}

void PaintGradientCommand::execute()
{
    if (!SameSizes(targets_, beforeStates_))
        return;
    wxlunasvg::Document* document = PaintDocumentOf(targets_);
    if (gradientSnapshot_.empty())
        gradientSnapshot_ = swsvg::CaptureGradientDefinitions(document);
    const char* attribute = stroke_ ? "stroke" : "fill";

    std::string reusedId;
    bool foundEqual = false;
    for (const wxString& text : gradientSnapshot_) {
        GradientData existing;
        if (ParseGradientData(text.utf8_string(), existing) && GradientsEqual(existing, gradient_)) {
            reusedId = existing.id;
            foundEqual = true;
            break;
        }
    }
    // The id chosen by the first run stays in gradient_, so a redo against
    // the unchanged snapshot takes the same one.
    const bool addDefinition = !foundEqual || reusedId.empty();
    if (addDefinition) {
        if (gradient_.id.empty())
            gradient_.id = NewGradientId(document, gradientSnapshot_);
        reusedId = gradient_.id;
    }
    PaintWriteTargets(targets_, attribute, "url(#" + reusedId + ")");
    if (document)
        swsvg::PruneGradientDefinitions(document, gradientSnapshot_,
                                 addDefinition ? wxString::FromUTF8(gradient_.ToSvg()) : wxString());
    UpdatePaintLayout(document);
}

void PaintGradientCommand::undo()
{
    if (!SameSizes(targets_, beforeStates_))
        return;
    PaintRestoreFillOrStroke(targets_, beforeStates_, gradientSnapshot_, stroke_);
}

void PaintGradientCommand::refresh()
{
    UpdatePaintLayout(PaintDocumentOf(targets_));
    RefreshAfterPaintEdit();
}

}  // namespace sw
