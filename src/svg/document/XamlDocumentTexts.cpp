/*
 * Builds two XAML texts from an element model, a canvas inside a Viewbox and a DrawingImage
 * resource, by wrapping exporter output in fixed markup. Both return an empty string when there is
 * no model or root, call TrySvgText before exporting, and run the finished text through the output
 * check before returning it. The canvas path exports a prepared copy of the tree, while the
 * drawing path reads the model's own tree.
 */
#include "svg/document/XamlDocumentTexts.h"

#include <cmath>
#include <exception>
#include <limits>
#include <memory>

#include "common/text/XmlText.h"
#include "svg/document/OutputSerialization.h"
#include "svg/export/XamlCanvasExporter.h"
#include "svg/export/XamlDrawingGroupExporter.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/validation/NumericChecks.h"
#include "svg/writer/SvgNumericError.h"

namespace swsvg {

namespace {


// Truncated toward zero, as "%d" of the size cast to int would give; sizes
// that no int holds count as 0.
int TruncatedSize(float value)
{
    // NaN has to be caught first, since it would pass both range comparisons below.
    if (!std::isfinite(value))
        return 0;
    // Compared as double, which holds both int limits exactly: 23.9 gives 23 and -0.5 gives 0.
    const double t = std::trunc(static_cast<double>(value));
    if (t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(t);
}

void CheckOutput(const std::string& text) { swsvg::CheckVectorOutput(wxString::FromUTF8(text.data(), text.size())); }

}  // namespace

std::string MakeXamlCanvasHeader(const XamlTextSource& source, bool generatorAsked)
{
    std::string out(sw::kXmlUtf8Declaration);
    if (generatorAsked)
        out += source.GeneratorComment();
    out += "<Viewbox xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
           "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\" Stretch=\"Uniform\">\n";
    // The header can also be asked for without a model; width and height are then 0.
    const bool model = source.ElementModel() != nullptr;
    out += "<Canvas Width=\"" + std::to_string(model ? TruncatedSize(source.CanvasWidth()) : 0) + "\" Height=\"" +
           std::to_string(model ? TruncatedSize(source.CanvasHeight()) : 0) +
           "\" Canvas.Left=\"0\" Canvas.Top=\"0\">\n";
    return out;
}

std::string GetXamlCanvasText(const XamlTextSource& source, const std::vector<std::uint32_t>* selection,
                              bool generatorAsked, int precision)
{
    wxlunasvg::Document* model = source.ElementModel();
    if (!model || !model->rootElement())
        return {};
    // The result is not used. The call stands outside the try block, so an exception from it
    // passes through unconverted and before any XAML is built.
    source.TrySvgText(selection);
    std::string text = MakeXamlCanvasHeader(source, generatorAsked);
    try {
        // The dashes are rescaled on a private copy (serials kept, so the
        // selection still matches): the user's tree must stay exactly as it
        // was whatever happens during the export.
        const std::unique_ptr<wxlunasvg::Document> scratch = CreateSerializationTree(*model, RememberedCircleMap());
        scratch->setBaseFolder(model->baseFolder());
        scratch->updateLayout();
        const wxlunasvg::Element root(scratch->rootElement());
        std::vector<DashScaleRecord> records;
        // Has to run before the export, which reads the same tree. The records are not needed to
        // scale back, as the copy is discarded.
        ScaleDashesForXaml(root, records);
        text += XamlCanvasExporter(root, selection, false, precision);
    } catch (const SvgNumericError&) {
        throw;
    } catch (const std::exception& error) {
        // Other standard exceptions become SvgNumericError with the same message, so the caller
        // can handle export failures as one type.
        throw SvgNumericError(wxString::FromUTF8(error.what()));
    }
    text += "</Canvas>\n</Viewbox>\n";
    CheckOutput(text);
    return text;
}

std::string GetXamlDrawingImageText(const XamlTextSource& source, int precision)
{
    wxlunasvg::Document* model = source.ElementModel();
    if (!model || !model->rootElement())
        return {};
    source.TrySvgText(nullptr);
    std::string drawing;
    try {
        // Passes no selection, so unlike the canvas text this one cannot be limited to selected
        // elements.
        drawing = XamlDrawingGroupExporter(wxlunasvg::Element(model->rootElement()), nullptr, false, precision);
    } catch (const SvgNumericError&) {
        throw;
    } catch (const std::exception& error) {
        throw SvgNumericError(wxString::FromUTF8(error.what()));
    }
    std::string text = "<DrawingImage x:Key=\"icon_name\">\n  <DrawingImage.Drawing>\n";
    text += drawing;
    // Puts the closing tag on a line of its own without adding a blank line when the drawing
    // already ends with a line break.
    if (!drawing.empty() && drawing.back() != '\n')
        text += '\n';
    text += "  </DrawingImage.Drawing>\n</DrawingImage>\n";
    // Checked last so that the test covers the wrapper as well as the exported drawing.
    CheckOutput(text);
    return text;
}

}  // namespace swsvg
