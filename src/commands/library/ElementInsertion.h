// An Element Library entry turned into SVG text that the main window pastes
// into the open icon: fitted into a small square, on whole units, painted
// with the current drawing paint where the file leaves the paint open. A file
// of one plain path becomes one path in document coordinates; anything else
// is wrapped in a group that carries the transform and the paint.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "commands/library/ElementCatalogue.h"
#include "styles/library/DrawingDefaults.h"

namespace sw {

enum class ElementVariant { Filled = 0, Line = 1 };

struct PredefinedElementPlacement {
    float centreX = 0;
    float centreY = 0;
    float size = 24;  // not positive: 24
    float documentWidth = 0;   // not positive: the size (24 in the svg element)
    float documentHeight = 0;
    double strokeWidth = 1;
    bool snap = false;

    struct Transform {
        double scale = 1;
        double tx = 0;
        double ty = 0;
    };
    Transform ComputeTransform(double x, double y, double w, double h, ElementVariant variant) const;
};

enum class ElementPaintKind { Unset = 0, CurrentColor = 1, Explicit = 2 };

// What one path of an element file holds.
struct SinglePathElement {
    std::string pathData;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::pair<std::string, std::string>> styleDeclarations;
    ElementPaintKind fillKind = ElementPaintKind::Unset;
    ElementPaintKind strokeKind = ElementPaintKind::Unset;
    bool fillDeclaredInStyle = false;
    bool strokeDeclaredInStyle = false;
    bool hasUrlReference = false;

    bool HasProperty(const std::string& name) const;
};

// The SVG text of the entry, or false with a translated message in `error`
// (the SVG text is then empty). Reads the drawing options and the decimal
// precision of the current settings.
bool BuildPredefinedElementSvg(const SwPredefinedElement& element, int variant,
                               const PredefinedElementPlacement& placement, std::string& svg, std::string& error);
bool BuildPredefinedElementSvg(const SwPredefinedElement& element, int variant,
                               const PredefinedElementPlacement& placement, const swstyles::DrawingOptions& options,
                               int decimals, std::string& svg, std::string& error);

// Pieces the two forms share, open for tests.
bool ReadSinglePathElement(const std::string& text, SinglePathElement& out);
bool ReadElementViewBox(const std::string& text, double& x, double& y, double& w, double& h);
std::vector<std::pair<std::string, std::string>> ParseStyleDeclarations(const std::string& text);
ElementPaintKind ClassifyElementPaint(const std::string& value);
std::string ExtractSvgInnerContent(const std::string& text);
float ClampElementOffset(float value, float extent, float total, bool snap);

}  // namespace sw
