/*
 * Recolours, resizes or restrokes a loaded icon directly in its document, with no undo kept. The
 * three operations follow one course: unusable input returns with `applied` false, the document is
 * serialised, the edit runs, and a second serialisation is compared with the first to set
 * `changed`. `applied` and `changed` are therefore separate answers: an edit that ran but left the
 * text as it was gives true and false. Resizing and restroking first gather their target shapes
 * from the element tree.
 */
#include "commands/InPlaceTransforms.h"
#include "common/settings/Settings.h"

#include <cmath>

#include "commands/CanvasResizeCommands.h"
#include "commands/ColorizeCommand.h"
#include "commands/IconArtworkResize.h"
#include "commands/PaintCommands.h"
#include "commands/StrokeStyleCommands.h"
#include "common/paint/ColourAdjustment.h"
#include "common/text/NumberText.h"
#include "svg/document/DocumentServices.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/SvgDomSerializer.h"
#include "svg/writer/SvgNumericError.h"

namespace sw {

namespace {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

// Written with the decimal precision from the settings, so a difference too small for the written
// digits does not count as a change. A missing document or root gives empty text.
std::string InPlaceDocumentText(const wxlunasvg::Document* document)
{
    if (!document || !document->rootElement())
        return {};
    return swsvg::SvgDomSerializer(document, wxlunasvg::Element(document->rootElement()), nullptr, false,
                            sw::CurrentSettings().decimalPrecision);
}

// An absent stroke and the two keywords that defer to the parent count alike. `none` and `initial`
// are left out because they end the search in GetEffectiveStroke.
bool PassesStrokeUp(const std::string& value) { return value.empty() || value == "inherit" || value == "unset"; }

}  // namespace

std::string GetEffectiveStroke(const SVGElement* element)
{
    // The nearest deciding value wins: a path without a stroke inside a group with `none` gives
    // empty text, even when a group further out is red.
    for (const SVGElement* e = element; e; e = e->parentElement()) {
        const std::string value = std::string(TrimClassicSpace(e->getAttribute(PropertyID::Stroke)));
        if (PassesStrokeUp(value))
            continue;
        if (value == "none" || value == "initial")
            return {};
        return value;
    }
    return {};
}

void CollectShapeElements(SVGElement* element, std::vector<SVGElement*>& out, bool strokeRequired)
{
    if (!element)
        return;
    // A shape that fails the stroke test does not end the walk; its children are still visited and
    // may set a stroke of their own.
    if (wxlunasvg::isBasicShapeKind(element->id()) && (!strokeRequired || !GetEffectiveStroke(element).empty()))
        out.push_back(element);
    for (wxlunasvg::SVGNode* child : element->children())
        if (child->isElement())
            CollectShapeElements(static_cast<SVGElement*>(child), out, strokeRequired);
}

std::vector<Colour> GetPaintablePaletteColours(const std::vector<Colour>& colours)
{
    return FilterPaintableColours(colours);
}

InPlaceTransformResult ApplyPaletteInPlace(wxlunasvg::Document* document,
                                           const IconExplorerBatchPaletteOptions& options)
{
    InPlaceTransformResult result;
    const std::vector<Colour> colours = FilterPaintableColours(options.colors);
    if (colours.empty())
        return result;
    const std::string before = InPlaceDocumentText(document);
    result.applied = ApplyIconColorAdjustment(document, kIconColorPalette, 0, 0, colours, {}, false).valid;
    result.changed = InPlaceDocumentText(document) != before;
    // Counts the icon, not its shapes, unlike the other two operations.
    result.count = result.changed ? 1 : 0;
    return result;
}

InPlaceTransformResult ResizeIconInPlace(wxlunasvg::Document* document, float width, float height)
{
    InPlaceTransformResult result;
    // NaN would pass both `<=` tests, so the finiteness checks are what stop it. These early
    // returns leave `refusal` empty.
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0.f || height <= 0.f || !document)
        return result;
    // The same qualification as the editor's Resize Icon and the command
    // line's resize: a refused icon is left as it was, and the refusal says
    // what it holds.
    if (!QualifyIconResize(document, width, height, result.refusal, &result.refusalNote))
        return result;
    std::vector<SVGElement*> shapes;
    CollectShapeElements(document->rootElement(), shapes, false);
    const std::string before = InPlaceDocumentText(document);
    try {
        ResizeIconCommand command(document, shapes, width, height);
        command.execute();
    } catch (const swsvg::SvgNumericError& error) {
        // A qualified icon can still produce a number out of range while it is mapped. The note is
        // reset so that it cannot stand beside a message it does not translate.
        result.refusal = error.what();
        result.refusalNote = TextNote();
        return result;
    }
    result.applied = true;
    result.changed = InPlaceDocumentText(document) != before;
    // The shapes handed to the command, whether or not their text changed.
    result.count = static_cast<std::int64_t>(shapes.size());
    return result;
}

InPlaceTransformResult ApplyStrokeOptionsInPlace(wxlunasvg::Document* document,
                                                 const IconExplorerBatchStrokeOptions& options)
{
    InPlaceTransformResult result;
    if (!document)
        return result;
    if (options.strokeWidth && (!std::isfinite(*options.strokeWidth) || *options.strokeWidth < 0.f))
        return result;
    // The unsigned cast turns a negative value into a huge one, so a single comparison keeps both
    // options within 0 to 2, the valid indexes of the name tables below.
    if ((options.lineCap && static_cast<std::uint32_t>(*options.lineCap) > 2) ||
        (options.lineJoin && static_cast<std::uint32_t>(*options.lineJoin) > 2))
        return result;
    if (!options.strokeWidth && !options.lineCap && !options.lineJoin && !options.color)
        return result;
    std::vector<SVGElement*> shapes;
    CollectShapeElements(document->rootElement(), shapes, true);
    if (shapes.empty())
        return result;
    // Taken before inherited strokes are copied down, so that copying alone already counts as a
    // change.
    const std::string before = InPlaceDocumentText(document);
    // An inherited stroke becomes the shape's own before the states are captured, so they see the
    // colour it draws with: a bare path in a group with `#f00` gets `#f00` itself. The value is
    // not empty here, since the shapes were collected with a stroke required.
    for (SVGElement* shape : shapes)
        if (PassesStrokeUp(shape->getAttribute(PropertyID::Stroke)))
            WritePaintAttribute(shape, "stroke", GetEffectiveStroke(shape));
    // Runs parallel to `shapes`: states[i] belongs to shapes[i], and the commands receive both.
    PaintBeforeStates states(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        states[i].ApplyDrawingDefaults();
        states[i].Capture(shapes[i]);
    }
    static const char* const kCapNames[] = {"butt", "round", "square"};
    static const char* const kJoinNames[] = {"miter", "round", "bevel"};
    if (options.strokeWidth) {
        SetStrokeWidthCommand command(shapes, states, *options.strokeWidth);
        command.execute();
    }
    if (options.lineCap)
        for (SVGElement* shape : shapes)
            WritePaintAttribute(shape, "stroke-linecap", kCapNames[*options.lineCap]);
    if (options.lineJoin)
        for (SVGElement* shape : shapes)
            WritePaintAttribute(shape, "stroke-linejoin", kJoinNames[*options.lineJoin]);
    if (options.color) {
        SetStrokeColorCommand command(shapes, states, *options.color);
        command.execute();
    }
    document->updateLayout();
    result.applied = true;
    result.changed = InPlaceDocumentText(document) != before;
    result.count = static_cast<std::int64_t>(shapes.size());
    return result;
}

}  // namespace sw
