// What the geometry commands (move, align, distribute, resize, reflect,
// rotate, matrix) share: boxes, before-states, and a batch of attribute
// writes that is checked whole before anything is written, so a command
// that would write a number the document cannot save fails with
// SvgNumericError and leaves every target as it was.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "commands/core/ElementAttributeSnapshot.h"
#include "svg/model/Graphics.h"

class qvSvgDocument;

namespace swgfx {
class Path;
}

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

// A box as left, top, right, bottom.
struct GeometryBox {
    float left = 0.f;
    float top = 0.f;
    float right = 0.f;
    float bottom = 0.f;
};

// The element's box from its own geometry attributes, in its parent's
// coordinates (no layout needed); all zero for a null element.
GeometryBox MeasureGeometryBox(const wxlunasvg::SVGElement* element);
std::vector<GeometryBox> MeasureGeometryBoxes(const std::vector<wxlunasvg::SVGElement*>& elements);
std::vector<ElementAttributeSnapshot> CaptureBeforeStates(const std::vector<wxlunasvg::SVGElement*>& elements);
// The first box, widened by the others; all zero without boxes.
GeometryBox UnionOfBoxes(const std::vector<GeometryBox>& boxes);

// circle, ellipse, line, path, polygon, polyline and rect: the kinds whose
// own attributes the geometry commands rewrite.
bool IsRewrittenGeometryKind(const wxlunasvg::SVGElement* element);

// Reads an SVG point list: numbers (with exponents) separated by white
// space, a comma, or both. False for any other text, and for a number
// outside the float range.
bool ReadSvgPointList(const std::string& text, std::vector<float>& numbers);

// Attribute writes collected first and made together.
class GeometryWriteBatch {
public:
    // A number in compact form at the decimal-precision setting.
    void Number(wxlunasvg::SVGElement* element, const char* name, double value);
    // A number with exactly the decimal-precision setting's decimals.
    void FixedNumber(wxlunasvg::SVGElement* element, const char* name, double value);
    void Text(wxlunasvg::SVGElement* element, const char* name, std::string text);
    // The path data mapped as a whole. Empty data, and data the parser reads
    // only in part, leave `d` as it is: writing back the part that was read
    // would cut the outline short.
    void PathData(wxlunasvg::SVGElement* element, const std::string& before,
                  const std::function<void(swgfx::Path&)>& map);
    // Every pair of the point list mapped and written as "x,y" pairs one
    // blank apart. An empty or unreadable list leaves `points` as it is; an
    // odd count of numbers throws std::runtime_error.
    void PointList(wxlunasvg::SVGElement* element, const std::string& before,
                   const std::function<void(float&, float&)>& map);

    // Throws SvgNumericError, writing nothing, when any number was not
    // finite or outside the float range; otherwise writes everything in
    // the order collected. Writes refused by a higher specificity are
    // skipped.
    void Commit();

private:
    struct Pending {
        wxlunasvg::SVGElement* element;
        const char* name;
        std::string text;
        // Path data already in the editor's form, stored with its geometry
        // through the document of the running edit.
        wxlunasvg::Path geometry{};
        qvSvgDocument* editorForm = nullptr;
    };
    bool Accept(wxlunasvg::SVGElement* element, const char* name, double value);

    std::vector<Pending> m_pending;
    std::string m_failure;
};

// Writes back, exactly as captured, the geometry attributes of every target
// of a rewritten kind. Nothing when the lists do not line up.
void RestoreGeometryBeforeStates(const std::vector<wxlunasvg::SVGElement*>& targets,
                                 const std::vector<ElementAttributeSnapshot>& before);

}  // namespace sw
