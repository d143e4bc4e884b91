/*
 * Applies stroke and opacity changes to a list of elements and takes them back from texts captured
 * beforehand. The value helpers turn numbers into attribute texts, where an empty text means the
 * attribute is removed. Each command pairs target i with before-state i and does nothing when the
 * two lists differ in length. Execute and undo apply the same element filter, so undo writes only
 * to elements that execute could have changed. Invalid widths and dash lists throw before the
 * first write, leaving the elements as they were.
 */
#include "commands/StrokeStyleCommands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "commands/AttributeWrites.h"
#include "common/text/NumberText.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

using wxlunasvg::ElementID;
using wxlunasvg::SVGElement;

// Dash commands filter with this instead of the group test the other stroke commands use. The
// element is dereferenced at once, so callers check for null first.
bool TakesDashPattern(const SVGElement* element)
{
    const ElementID id = element->id();
    return wxlunasvg::isBasicShapeKind(id) || id == ElementID::Text || id == ElementID::Tspan;
}

constexpr char kStrokeWidthRefused[] = "The stroke width must be a finite number of at least 0.";
constexpr char kDashRefused[] = "Unsupported dash array; lengths require comma or whitespace separators.";

bool IsDashSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// One length of a dash list: a finite number of at least 0 with an
// optional unit or percent sign.
bool IsDashLength(std::string_view token)
{
    // The empty unit comes first, so a plain number is settled without looking at suffixes. Units
    // match in lower case only.
    static constexpr std::string_view kUnits[] = {"", "%", "px", "pt", "pc", "cm", "mm", "in", "em", "ex"};
    for (std::string_view unit : kUnits) {
        // The size test demands at least one character before the unit, so an empty token or a
        // bare "px" is no length. For "5px" the "px" entry leaves "5" to be parsed.
        if (token.size() <= unit.size() || token.substr(token.size() - unit.size()) != unit)
            continue;
        // The first suffix that leaves a finite number decides the result: a negative one is
        // refused here and no further unit is tried. A failed parse moves on to the next unit.
        double value = 0.0;
        if (swsvg::ParseFiniteNumberText(std::string(token.substr(0, token.size() - unit.size())), value))
            return value >= 0.0;
    }
    return false;
}

// A dash list: lengths separated by commas and/or white space.
bool IsDashList(std::string_view text)
{
    // Each round skips a run of separators, then takes the characters up to the next one. "5, 3px"
    // gives "5" and "3px"; "5,,3" passes as two lengths because the run counts as one gap.
    std::size_t at = 0;
    int lengths = 0;
    while (at < text.size()) {
        while (at < text.size() && IsDashSeparator(text[at]))
            ++at;
        const std::size_t start = at;
        while (at < text.size() && !IsDashSeparator(text[at]))
            ++at;
        // Only trailing separators were left, which ends the list without spoiling it.
        if (at == start)
            break;
        if (!IsDashLength(text.substr(start, at - start)))
            return false;
        ++lengths;
    }
    // Text made of separators alone, or no text, holds no length and is not a list.
    return lengths > 0;
}

}  // namespace

// Any value other than 1 or 2 yields the empty text, so it acts like 0 and the attribute goes
// away. LineJoinText treats its values the same way.
std::string LineCapText(int lineCap) { return lineCap == 1 ? "round" : lineCap == 2 ? "square" : ""; }

std::string LineJoinText(int lineJoin) { return lineJoin == 1 ? "round" : lineJoin == 2 ? "bevel" : ""; }

// An input of 150 is clamped to 100 and gives the empty text, while 50 formats 0.5. Zero still
// gives a number, since an empty text would make the element opaque instead of transparent.
std::string OpacityText(int opacityPercent)
{
    const int clamped = std::clamp(opacityPercent, 0, 100);
    if (clamped == 100)
        return {};
    return FormatCommandNumber(clamped / 100.0);
}

SetStrokeWidthCommand::SetStrokeWidthCommand(PaintTargets targets, PaintBeforeStates beforeStates, float width)
    : m_targets(std::move(targets)), m_beforeStates(std::move(beforeStates)), m_width(width)
{
}

void SetStrokeWidthCommand::execute()
{
    // Refused before anything is written: a negative or non-finite width
    // would be saved as it stands.
    if (!std::isfinite(m_width) || m_width < 0.f)
        throw std::invalid_argument(kStrokeWidthRefused);
    // A before-state is found by its target's index, so lists of unequal length cannot be paired.
    // Undo has the same check and skips the same commands.
    if (m_targets.size() != m_beforeStates.size())
        return;
    for (SVGElement* element : m_targets) {
        if (!element || IsGroupElement(element))
            continue;
        // An explicit "none" counts as no stroke, so a non-zero width also gives such an element a
        // visible line.
        std::string stroke = element->getAttribute(wxlunasvg::PropertyID::Stroke);
        if (stroke == "none")
            stroke.clear();
        std::string widthText;
        // A non-zero width keeps an existing stroke paint and adds black only where there is none;
        // without paint the width would show nothing. Width 0 leaves widthText empty and removes
        // both attributes.
        if (m_width != 0.f) {
            widthText = FormatCommandNumber(m_width);
            if (stroke.empty())
                WritePaintAttribute(element, "stroke", "#000000");
        } else {
            WritePaintAttribute(element, "stroke", "");
        }
        WritePaintAttribute(element, "stroke-width", widthText);
    }
}

// Both attributes are restored because execute may have added or removed the stroke paint along
// with the width.
void SetStrokeWidthCommand::undo()
{
    if (m_targets.size() != m_beforeStates.size())
        return;
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        if (!m_targets[i] || IsGroupElement(m_targets[i]))
            continue;
        RestorePaintAttribute(m_targets[i], "stroke", m_beforeStates[i].stroke);
        RestorePaintAttribute(m_targets[i], "stroke-width", m_beforeStates[i].strokeWidth);
    }
}

void SetStrokeWidthCommand::refresh() { RefreshAfterPaintEdit(); }

// The member pointer names the snapshot field that undo reads. It has to belong to the same
// attribute as the name passed in, or undo would write another property's old text.
SingleStrokeAttributeCommand::SingleStrokeAttributeCommand(PaintTargets targets, PaintBeforeStates beforeStates,
                                                           std::string attribute, std::string text,
                                                           std::string ElementAttributeSnapshot::*captured)
    : m_targets(std::move(targets)), m_beforeStates(std::move(beforeStates)), m_attribute(std::move(attribute)),
      m_text(std::move(text)), m_captured(captured)
{
}

void SingleStrokeAttributeCommand::execute()
{
    if (m_targets.size() != m_beforeStates.size())
        return;
    for (SVGElement* element : m_targets)
        if (element && !IsGroupElement(element))
            WritePaintAttribute(element, m_attribute, m_text);
}

void SingleStrokeAttributeCommand::undo()
{
    if (m_targets.size() != m_beforeStates.size())
        return;
    for (std::size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i] && !IsGroupElement(m_targets[i]))
            RestorePaintAttribute(m_targets[i], m_attribute, m_beforeStates[i].*m_captured);
}

void SingleStrokeAttributeCommand::refresh() { RefreshAfterPaintEdit(); }

SetLineCapCommand::SetLineCapCommand(PaintTargets targets, PaintBeforeStates beforeStates, int lineCap)
    : SingleStrokeAttributeCommand(std::move(targets), std::move(beforeStates), "stroke-linecap", LineCapText(lineCap),
                                   &ElementAttributeSnapshot::strokeLinecap)
{
}

SetLineJoinCommand::SetLineJoinCommand(PaintTargets targets, PaintBeforeStates beforeStates, int lineJoin)
    : SingleStrokeAttributeCommand(std::move(targets), std::move(beforeStates), "stroke-linejoin",
                                   LineJoinText(lineJoin), &ElementAttributeSnapshot::strokeLinejoin)
{
}

SetOpacityCommand::SetOpacityCommand(PaintTargets targets, PaintBeforeStates beforeStates, int opacityPercent)
    : SingleStrokeAttributeCommand(std::move(targets), std::move(beforeStates), "opacity", OpacityText(opacityPercent),
                                   &ElementAttributeSnapshot::opacity)
{
}

SetStrokeDashCommand::SetStrokeDashCommand(PaintTargets targets, PaintBeforeStates beforeStates, std::string dash,
                                           std::string offset, int lineCap, bool writeLineCap)
    : m_targets(std::move(targets)), m_beforeStates(std::move(beforeStates)), m_dash(std::move(dash)),
      m_offset(std::move(offset)), m_lineCap(lineCap), m_writeLineCap(writeLineCap)
{
}

void SetStrokeDashCommand::execute()
{
    if (m_targets.size() != m_beforeStates.size())
        return;
    const std::string dash = std::string(TrimClassicSpace(m_dash));
    const std::string offset = std::string(TrimClassicSpace(m_offset));
    // A declaration in the style attribute outranks the presentation attribute of the same name,
    // so the new values would have no effect while the old declarations stay. The line cap is
    // stripped only when this command also writes it.
    std::vector<std::string> strip{"stroke-dasharray", "stroke-dashoffset"};
    if (m_writeLineCap)
        strip.push_back("stroke-linecap");
    // The lower-case copy serves only the comparison with "none", so "NONE" clears the pattern
    // too. The list is checked and written in the spelling given.
    std::string lowerDash = dash;
    for (char& c : lowerDash)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!dash.empty() && lowerDash != "none" && !IsDashList(dash))
        throw std::invalid_argument(kDashRefused);
    // An offset that does not parse, or lies within 0.0001 of zero, leaves this text empty and the
    // attribute is removed rather than written as zero.
    std::string offsetText;
    double offsetValue = 0.0;
    if (!offset.empty() && swsvg::ParseFiniteNumberText(offset, offsetValue) && std::fabs(offsetValue) > 1e-4)
        offsetText = offset;

    wxlunasvg::Document* document = nullptr;
    for (SVGElement* element : m_targets) {
        if (!element || !TakesDashPattern(element))
            continue;
        document = element->document();
        WritePaintAttribute(element, "style",
                            RemoveStyleProperties(element->getAttribute(wxlunasvg::PropertyID::Style), strip));
        // An offset means nothing without a pattern, so clearing the dashes clears it as well,
        // whatever offset was passed.
        if (dash.empty() || lowerDash == "none") {
            WritePaintAttribute(element, "stroke-dasharray", "");
            WritePaintAttribute(element, "stroke-dashoffset", "");
        } else {
            WritePaintAttribute(element, "stroke-dasharray", dash);
            WritePaintAttribute(element, "stroke-dashoffset", offsetText);
        }
        if (m_writeLineCap)
            WritePaintAttribute(element, "stroke-linecap", LineCapText(m_lineCap));
    }
    // One layout update follows all the writes, on the document of the last element changed, so it
    // covers the whole edit when the targets share a document. The pointer stays null when no
    // target qualified.
    if (document)
        document->updateLayout();
}

void SetStrokeDashCommand::undo()
{
    if (m_targets.size() != m_beforeStates.size())
        return;
    wxlunasvg::Document* document = nullptr;
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        SVGElement* element = m_targets[i];
        if (!element || !TakesDashPattern(element))
            continue;
        document = element->document();
        // The whole style text comes back, including the declarations that execute stripped. The
        // line cap is restored even if this command did not write it; the captured text then
        // equals what the element already has.
        RestorePaintAttribute(element, "style", m_beforeStates[i].style);
        RestorePaintAttribute(element, "stroke-dasharray", m_beforeStates[i].strokeDasharray);
        RestorePaintAttribute(element, "stroke-dashoffset", m_beforeStates[i].strokeDashoffset);
        RestorePaintAttribute(element, "stroke-linecap", m_beforeStates[i].strokeLinecap);
    }
    if (document)
        document->updateLayout();
}

void SetStrokeDashCommand::refresh() { RefreshAfterPaintEdit(); }

}  // namespace sw
