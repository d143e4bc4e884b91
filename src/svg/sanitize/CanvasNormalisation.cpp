// Rescales an oversized canvas: the old viewport is mapped onto the planned
// one by a single matrix that is baked into the shapes. Whatever would look
// different after that mapping is refused instead of distorted.
#include <algorithm>
#include <climits>
#include <cmath>

#include <wx/xml/xml.h>

#include "svg/sanitize/SanitizerText.h"
#include "svg/sanitize/SvgImport.h"

namespace swsvg {

using namespace sanitize_text;

namespace {

// Maps the drawing of an SVG text from its source canvas onto a planned one, or returns false. For
// mode 0 the text passes through as it is. Otherwise one parsed tree is edited in place: the
// viewport matrix goes on the root, is carried down through the groups and baked into the shapes,
// and the target size is written last. The refusals of CanRescaleCanvasContent come before the
// matrix is put on the root.
int WholeCanvasPixels(double value)
{
    if (!std::isfinite(value) || !(value > 0))
        return -1;
    // Rounds up, so 16.2 gives 17. The clamp comes before the cast because converting a double
    // beyond the int range is undefined.
    return int(std::min(std::ceil(value), double(INT_MAX)));
}

bool CanRescaleCanvasContent(const wxXmlNode* root, bool uniform, const wxXmlNode* first)
{
    for (const wxXmlNode* element = first; element; element = element->GetNext()) {
        if (!IsElement(element))
            continue;
        const wxString name = element->GetName();
        if (name == "use" || (name == "svg" && element != root))
            return false;
        // Unequal scales would make a stroke's width depend on its direction. Only the attribute
        // is read here, after PushDownInheritedPaint has run on the tree.
        if (!uniform && IsGeometryElementName(name) && element->GetAttribute("stroke", "none") != "none")
            return false;
        if (!CanRescaleCanvasContent(root, uniform, element->GetChildren()))
            return false;
    }
    return true;
}

void StripNonShapeTransforms(wxXmlNode* first)
{
    for (wxXmlNode* element = first; element; element = element->GetNext()) {
        if (!IsElement(element))
            continue;
        // Shapes keep theirs: without reserved ids, FlattenGeometryTransforms skips some shapes
        // and leaves their transform to do the work.
        if (!IsGeometryElementName(element->GetName()))
            element->DeleteAttribute("transform");
        StripNonShapeTransforms(element->GetChildren());
    }
}

void SetCanvas(wxXmlNode* root, double width, double height)
{
    SetNodeAttribute(root, "viewBox", "0 0 " + FormatMatrixNumber(width) + " " + FormatMatrixNumber(height));
    SetNodeAttribute(root, "width", FormatMatrixNumber(width));
    SetNodeAttribute(root, "height", FormatMatrixNumber(height));
}

}  // namespace

bool NormalizeSvgCanvas(const wxString& text, const SvgCanvasInfo& plan, wxString& out, PixelSize* canvasSize)
{
    out.clear();
    if (canvasSize)
        *canvasSize = PixelSize{};
    if (plan.mode == 0) {
        out = text;
        if (canvasSize)
            *canvasSize = PixelSize{WholeCanvasPixels(plan.source.width), WholeCanvasPixels(plan.source.height)};
        return true;
    }
    wxXmlDocument document;
    if (!ParseSvgForRewrite(Utf8(text), document))
        return false;
    wxXmlNode* root = document.GetRoot();
    TransformMatrix matrix;
    if (!ComputeViewportTransform(root, plan, matrix))
        return false;
    PushDownInheritedPaint(root, true, {});
    const bool uniform = std::fabs(matrix.a - matrix.d) <= std::max(matrix.a, matrix.d) * 1e-12;
    if (!CanRescaleCanvasContent(root, uniform, root))
        return false;
    // The source size must stand while shapes are flattened, since percentage lengths are resolved
    // against the root's viewBox. The target size follows once that is done.
    SetCanvas(root, plan.source.width, plan.source.height);
    wxString transform = FormatMatrixTransform(matrix);
    wxString former;
    // The viewport matrix stands left of the former transform, so it applies after it.
    if (root->GetAttribute("transform", &former))
        transform += " " + former;
    SetNodeAttribute(root, "transform", transform);
    PushGroupTransformsDown(root);
    PushGroupPresentationDown(root);
    if (!FlattenGeometryTransforms(root))
        return false;
    root->DeleteAttribute("transform");
    StripNonShapeTransforms(root->GetChildren());
    SetCanvas(root, plan.target.width, plan.target.height);
    const wxString written =
        RestoreLeadingComments(SerializeXmlDocumentToString(document), ExtractSourceLeadingComments(text));
    wxString rewritten;
    if (written.empty() || !RewriteSvgGeometryNumbers(written, rewritten))
        return false;
    out = rewritten;
    if (canvasSize)
        *canvasSize = PixelSize{WholeCanvasPixels(plan.target.width), WholeCanvasPixels(plan.target.height)};
    return true;
}

}  // namespace swsvg
