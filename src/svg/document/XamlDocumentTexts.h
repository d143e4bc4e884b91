// The two XAML texts an icon offers: a Viewbox holding the Canvas markup,
// and a DrawingImage resource holding the drawing group. They are written
// for any editable document through XamlTextSource, so the document class
// only has to answer its few questions.
//
// Callers may rely on:
// - every failure (the trial SVG text, the exporters, the final XML check)
//   is thrown as SvgNumericError and no partial text is returned;
// - the document's element tree is never changed: the Canvas export rescales
//   dashes on a private copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "svg/model/wxlunasvg.h"

namespace swsvg {

// What the XAML texts need of an editable document.
class XamlTextSource {
public:
    virtual ~XamlTextSource() = default;
    // The document's element model; null when it has none.
    virtual wxlunasvg::Document* ElementModel() const = 0;
    virtual float CanvasWidth() const = 0;
    virtual float CanvasHeight() const = 0;
    // Makes and drops the document's SVG text without header, so that a
    // document that cannot be written as SVG is not exported either; throws
    // SvgNumericError as the SVG text does.
    virtual void TrySvgText(const std::vector<std::uint32_t>* selection) const = 0;
    // The generator comment line ("<!-- ... -->" and a line feed).
    virtual std::string GeneratorComment() const = 0;
};

// "Options/DecimalPrecisionMinify" until the settings are read here.
constexpr int kDefaultXamlPrecision = 1;

std::string MakeXamlCanvasHeader(const XamlTextSource& source, bool generatorAsked);
std::string GetXamlCanvasText(const XamlTextSource& source, const std::vector<std::uint32_t>* selection,
                              bool generatorAsked, int precision = kDefaultXamlPrecision);
std::string GetXamlDrawingImageText(const XamlTextSource& source, int precision = kDefaultXamlPrecision);

}  // namespace swsvg
