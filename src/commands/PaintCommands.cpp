/*
 * Applies fill colours, stroke colours and gradients to elements, and holds the helpers that turn
 * paints into attribute text. Targets and before-states are matched by index, and a command whose
 * two lists differ in length does nothing. The fill and gradient commands capture the gradient
 * definitions before their first write, then write the paint, revise the definitions and update
 * the layout; undo puts back the definitions and then the paint. Group elements are skipped in
 * writing and in restoring.
 */
#include "commands/PaintCommands.h"

#include <cctype>
#include <cstdio>

#include "commands/EditorHost.h"
#include "common/paint/PaintColors.h"
#include "svg/document/DocumentGradients.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/ReferenceIndex.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

using wxlunasvg::SVGElement;

// Text of nothing but white space comes out empty. The casts matter because isspace is undefined
// for negative char values, which bytes outside ASCII can have.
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

// The commands check this first, since undo indexes the states by target.
bool SameSizes(const PaintTargets& targets, const PaintBeforeStates& states) { return targets.size() == states.size(); }

}  // namespace

// The two marker colours are tested first, so they become keywords and not hex digits. An invalid
// colour gives empty text. Alpha is written only when below 255: (255, 128, 0) gives #FF8000, and
// with alpha 128 it gives #FF800080.
std::string PaintTextOfColour(const Colour& colour)
{
    if (colour == kNoPaintColour)
        return "none";
    if (colour == kCurrentColorMarker)
        return "currentColor";
    if (!colour.IsOk())
        return {};
    // The longest text is nine characters and the terminating zero.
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
    // The document keeps its ids counted: no walk of a large icon for them.
    std::unordered_set<std::string> ids;
    // Without a document or a root element the set stays empty.
    if (document && document->rootElement())
        for (const auto& [id, holders] : document->referenceIndex().idHolders())
            ids.insert(id);
    return ids;
}

// Takes the lowest number that is free both in the document and in the given definitions, which
// may hold ids the document has since dropped. With SVGID_1_ and SVGID_3_ in use it returns
// SVGID_2_. The loop ends because the used set is finite.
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

// The first non-null target decides, so the targets are expected to share one document. The active
// document is the fallback, and the result can be null.
wxlunasvg::Document* PaintDocumentOf(const PaintTargets& targets)
{
    for (SVGElement* element : targets)
        if (element)
            return element->document();
    if (qvSvgDocument* active = CurrentEditorHost().ActiveDocument())
        return active->GetElementModel();
    return nullptr;
}

// An unknown attribute name or a null element is passed over. Empty text is stored as an empty
// value, unlike in RestorePaintAttribute.
void WritePaintAttribute(SVGElement* element, std::string_view name, std::string_view text)
{
    const wxlunasvg::PropertyID id = wxlunasvg::propertyIdFromName(name);
    if (element && id != wxlunasvg::PropertyID::Unknown)
        element->setAttribute(wxlunasvg::kSpecificityProgram, id, text);
}

// A before-state records a missing attribute as empty text, so empty means remove. Writing it back
// as an empty value would leave an attribute behind.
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

// Drops the named declarations from a style text and joins the rest with semicolons. Names are
// compared in lower case, so lowerNames must already be lower case. Removing stroke from "fill:
// red; Stroke:blue; opacity:.5" gives "fill: red;opacity:.5".
std::string RemoveStyleProperties(std::string_view style, const std::vector<std::string>& lowerNames)
{
    std::string result;
    std::size_t start = 0;
    // A closing semicolon leads to one more round with an empty piece, which is skipped. After the
    // last piece start is size + 1, which ends the loop.
    while (start <= style.size()) {
        std::size_t end = style.find(';', start);
        if (end == std::string_view::npos)
            end = style.size();
        const std::string piece = PaintTrimmed(style.substr(start, end - start));
        start = end + 1;
        const std::size_t colon = piece.find(':');
        // A piece without a colon is no declaration and is left out of the result.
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

// The document is brought up to date before the layer list is filled from its model. Without an
// active document the host's views are still refreshed.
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
    // The document is looked up again on each undo; without one the attributes are still restored,
    // but definitions and layout are not touched.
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
    : m_targets(std::move(targets)), m_beforeStates(std::move(beforeStates)), m_colour(colour)
{
}

void SetFillColorCommand::execute()
{
    if (!SameSizes(m_targets, m_beforeStates))
        return;
    wxlunasvg::Document* document = PaintDocumentOf(m_targets);
    // Must come before the write, as undo needs the definitions from before the edit. A redo keeps
    // the first capture unless it was empty.
    if (m_gradientSnapshot.empty())
        m_gradientSnapshot = swsvg::CaptureGradientDefinitions(document);
    PaintWriteTargets(m_targets, "fill", PaintTextOfColour(m_colour));
    // Runs after the write, so the references are those the edit leaves. The last argument is
    // empty because a plain colour brings no definition.
    if (document)
        swsvg::PruneGradientDefinitions(document, m_gradientSnapshot, wxString());
    UpdatePaintLayout(document);
}

void SetFillColorCommand::undo()
{
    if (!SameSizes(m_targets, m_beforeStates))
        return;
    PaintRestoreFillOrStroke(m_targets, m_beforeStates, m_gradientSnapshot, false);
}

void SetFillColorCommand::refresh() { RefreshAfterPaintEdit(); }

SetStrokeColorCommand::SetStrokeColorCommand(PaintTargets targets, PaintBeforeStates beforeStates, Colour colour)
    : m_targets(std::move(targets)), m_beforeStates(std::move(beforeStates)), m_colour(colour)
{
}

void SetStrokeColorCommand::execute()
{
    if (!SameSizes(m_targets, m_beforeStates))
        return;
    for (SVGElement* element : m_targets) {
        if (!element || IsGroupElement(element))
            continue;
        // Removing the stroke blanks the width as well, while a colour leaves the width alone.
        // Here "no paint" is written as empty text, where the fill command writes "none".
        if (m_colour == kNoPaintColour) {
            WritePaintAttribute(element, "stroke", "");
            WritePaintAttribute(element, "stroke-width", "");
        } else {
            WritePaintAttribute(element, "stroke", PaintTextOfColour(m_colour));
        }
    }
}

void SetStrokeColorCommand::undo()
{
    if (!SameSizes(m_targets, m_beforeStates))
        return;
    // The width is restored after a colour change too, so undo need not know which branch ran.
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        if (!m_targets[i] || IsGroupElement(m_targets[i]))
            continue;
        RestorePaintAttribute(m_targets[i], "stroke", m_beforeStates[i].stroke);
        RestorePaintAttribute(m_targets[i], "stroke-width", m_beforeStates[i].strokeWidth);
    }
}

void SetStrokeColorCommand::refresh() { RefreshAfterPaintEdit(); }

PaintGradientCommand::PaintGradientCommand(PaintTargets targets, PaintBeforeStates beforeStates, GradientData gradient,
                                           bool stroke)
    : m_targets(std::move(targets)), m_beforeStates(std::move(beforeStates)), m_gradient(std::move(gradient)),
      m_stroke(stroke)
{
}

// Reuses an equal gradient from the snapshot when it has an id, and otherwise adds a definition.
// The targets then refer to it by url(#id).
void PaintGradientCommand::execute()
{
    if (!SameSizes(m_targets, m_beforeStates))
        return;
    wxlunasvg::Document* document = PaintDocumentOf(m_targets);
    if (m_gradientSnapshot.empty())
        m_gradientSnapshot = swsvg::CaptureGradientDefinitions(document);
    const char* attribute = m_stroke ? "stroke" : "fill";

    std::string reusedId;
    bool foundEqual = false;
    // The search uses the snapshot and not the live document, so a redo compares against the same
    // list. The first match wins.
    for (const wxString& text : m_gradientSnapshot) {
        GradientData existing;
        if (ParseGradientData(text.utf8_string(), existing) && GradientsEqual(existing, m_gradient)) {
            reusedId = existing.id;
            foundEqual = true;
            break;
        }
    }
    // The id chosen by the first run stays in m_gradient, so a redo against
    // the unchanged snapshot takes the same one.
    const bool addDefinition = !foundEqual || reusedId.empty();
    // An equal gradient without an id cannot be referenced, so it also leads to a new definition.
    // An id the gradient already carries is kept; a new one is chosen only when it is empty.
    if (addDefinition) {
        if (m_gradient.id.empty())
            m_gradient.id = NewGradientId(document, m_gradientSnapshot);
        reusedId = m_gradient.id;
    }
    PaintWriteTargets(m_targets, attribute, "url(#" + reusedId + ")");
    // The definition text is passed only when one is to be added. After a match on SVGID_2_ the
    // targets get url(#SVGID_2_) and the text stays empty.
    if (document)
        swsvg::PruneGradientDefinitions(document, m_gradientSnapshot,
                                 addDefinition ? wxString::FromUTF8(m_gradient.ToSvg()) : wxString());
    UpdatePaintLayout(document);
}

void PaintGradientCommand::undo()
{
    if (!SameSizes(m_targets, m_beforeStates))
        return;
    // m_stroke picks the attribute execute wrote, so the other paint keeps its present value.
    PaintRestoreFillOrStroke(m_targets, m_beforeStates, m_gradientSnapshot, m_stroke);
}

void PaintGradientCommand::refresh()
{
    // The layout is updated for the targets' own document, which need not be the active one that
    // the shared refresh works on.
    UpdatePaintLayout(PaintDocumentOf(m_targets));
    RefreshAfterPaintEdit();
}

}  // namespace sw
