// Android VectorDrawable text of a document: one vector element holding a
// flat sequence of group and path elements, gradients as aapt:attr blocks.
//
// Callers may rely on:
// - values come from each element's own attributes; only opacity is carried
//   down, folded into the alphas of the paths below;
// - only g elements (and use offsets) carry a transform, as translation,
//   rotation about the origin and scale; skew is dropped;
// - clipping, masks, markers, dashes, text and images are not exported;
// - nothing throws; a use that leads back into what is being written, or
//   that expands beyond kMaxSvgElements elements or kMaxUseCopyBytes of
//   their attribute text, writes nothing more;
// - text that XML cannot hold (a control character or bytes that are not
//   UTF-8 in an id or in path data) refuses the whole export: the result is
//   empty and `error` names the element, attribute and character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "svg/export/ExportAttributes.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace swsvg {

struct PathPaint {
    ArgbColor fill;
    ArgbColor stroke;
    std::string fillGradientId;
    std::string strokeGradientId;
    float strokeWidth = 0.f;
    std::string lineCap;
    std::string lineJoin;
    float miterLimit = 4.f;
    float fillAlpha = 1.f;
    float strokeAlpha = 1.f;
    std::string fillRule;
};

PathPaint ReadPathPaint(const wxlunasvg::SVGElement* element, float inheritedOpacity);
std::string WriteGradientAttr(const GradientInfo& info, const wxlunasvg::Box& box, bool stroke, int precision);
std::string ElementExportName(const wxlunasvg::SVGElement* element);
void WriteNameAttribute(std::string& out, const wxlunasvg::SVGElement* element);

class VectorDrawableExporter {
public:
    const wxlunasvg::Document* document = nullptr;
    int precision = 1;
    bool minify = false;

    // Notes from the last Export about values it had to change to keep the
    // drawable loadable (a viewport size that would round to 0).
    std::vector<std::string> messages;
    // Why the last Export came out empty though there was a document to
    // write; empty otherwise.
    std::string error;

    // The whole text; empty for an empty handle or without a document.
    std::string Export(wxlunasvg::Element root);

    std::string WriteElement(const wxlunasvg::SVGElement* element, float opacity);
    std::string WriteChildren(const wxlunasvg::SVGElement* element, float opacity);
    std::string WriteGroup(const wxlunasvg::SVGElement* element, float opacity);
    std::string WritePathElement(const wxlunasvg::SVGElement* element, float opacity);
    std::string WriteRect(const wxlunasvg::SVGElement* element, float opacity);
    std::string WriteCircle(const wxlunasvg::SVGElement* element, float opacity);
    std::string WriteEllipse(const wxlunasvg::SVGElement* element, float opacity);
    std::string WriteLine(const wxlunasvg::SVGElement* element, float opacity);
    std::string WritePolygon(const wxlunasvg::SVGElement* element, float opacity);
    std::string WritePolyline(const wxlunasvg::SVGElement* element, float opacity);
    std::string WriteUse(const wxlunasvg::SVGElement* element, float opacity);
    std::string WritePath(const wxlunasvg::SVGElement* element, const std::string& pathData, float opacity);

private:
    // Elements being written, outermost first: a use whose target is among
    // them would repeat without end.
    std::vector<const wxlunasvg::SVGElement*> m_active;
    int m_useDepth = 0;
    int m_expanded = 0;
    std::size_t m_expandedBytes = 0;  // attribute text of the elements expanded so far
    // Records the first text copied from the document that the output
    // cannot hold; false when `text` is fine.
    bool Unwritable(const wxlunasvg::SVGElement* element, const char* attribute, std::string_view text);
};

}  // namespace swsvg
