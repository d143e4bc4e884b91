// Resizes the drawing of one icon to a new viewBox size with every transform
// baked into the geometry. Content whose look cannot be carried exactly
// (clips, masks, filters, markers, vector effects, nested viewports) is
// refused with a sentence instead of approximated.
#include <algorithm>
#include <cmath>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/InlineStyleText.h"
#include "svg/sanitize/SanitizerText.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/NumericChecks.h"

namespace swsvg {

using namespace sanitize_text;

namespace {

// Scales one icon's drawing to a new viewBox size and writes the result as SVG text.
// ResizeDrawingOfIcon parses the text, refuses content outside a short list, saves the descriptive
// elements, turns styles into per-element values, and checks the content again. It then puts one
// scaling matrix on the root, bakes it into the shapes, and restores the saved elements. The
// helpers edit the same tree in place, so the order of these steps matters.
bool IsPassedOverElement(const wxXmlNode* element)
{
    const wxString name = element->GetName();
    return name == "metadata" || name == "title" || name == "desc";
}

bool IsResizableElementName(const wxString& name)
{
    static const char* const names[] = {"svg",      "g",      "defs", "style",  "linearGradient", "radialGradient",
                                        "stop",     "path",   "rect", "circle", "ellipse",        "line",
                                        "polyline", "polygon"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

wxString StyleFirstValue(const wxXmlNode* element, const wxString& property)
{
    // The inline declaration outranks the attribute: style="mask:none" beside mask="url(#m)" gives
    // none, and the element qualifies.
    const wxString declared = sw::FindInlineStyleValue(element->GetAttribute("style", wxString()), property);
    return declared.empty() ? TrimSvgValue(element->GetAttribute(property, wxString())) : declared;
}

// "url(" space quote "#" name quote space ")" as the whole value, the two
// quotes alike (or both absent); letters of "url" in any case.
bool ReadPlainUrlReference(const wxString& value, wxString& id)
{
    const std::string text = Utf8(value);
    if (text.size() < 6 || LowerAscii(text.substr(0, 4)) != "url(" || text.back() != ')')
        return false;
    std::string_view inner(text);
    // Takes off the four characters of the opening and the closing bracket, five in all. For url(
    // '#a' ) the steps leave '#a' with its spaces, then '#a' in quotes, then #a, and the id is a.
    inner = inner.substr(4, inner.size() - 5);
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!inner.empty() && isSpace(inner.front()))
        inner.remove_prefix(1);
    while (!inner.empty() && isSpace(inner.back()))
        inner.remove_suffix(1);
    if (!inner.empty() && (inner.front() == '\'' || inner.front() == '"')) {
        if (inner.size() < 2 || inner.back() != inner.front())
            return false;
        inner = inner.substr(1, inner.size() - 2);
    }
    if (inner.size() < 2 || inner.front() != '#')
        return false;
    inner.remove_prefix(1);
    // A bracket, quote or space inside the name means more than one plain reference. "url(#a)
    // url(#b)" starts and ends as expected, but its inner text "#a) url(#b" is turned down here.
    for (char c : inner) {
        if (isSpace(c) || c == '\'' || c == '"' || c == '(' || c == ')')
            return false;
    }
    id = Wide(inner);
    return true;
}

bool Refuse(wxString* error, const wxString& message)
{
    if (error)
        *error = message;
    return false;
}

}  // namespace

// Checks `first`, its later siblings and everything below them, stopping at the first refusal with
// its sentence in `error`. `ids` collects across the whole recursion, so the caller must pass it
// empty. The tree is not only read: links to local ids are rewritten without surrounding space.
bool QualifyTreeForDrawingResize(std::set<wxString>& ids, wxString* error, const wxXmlNode* root, wxXmlNode* first)
{
    for (wxXmlNode* element = first; element; element = element->GetNext()) {
        if (!IsElement(element))
            continue;
        wxString id;
        if (element->GetAttribute("id", &id)) {
            if (id.empty() || !ids.insert(id).second)
                return Refuse(error, wxTRANSLATE("The icon projection contains duplicate or empty identifiers."));
        }
        const wxString name = element->GetName();
        if (name == "svg" && element != root)
            return Refuse(
                error,
                wxTRANSLATE("Drawing resize is not yet supported for icons with nested SVG viewports and clipping."));
        // This comes after the id check, so the id of a metadata, title or desc element counts as
        // used, while nothing inside it is examined.
        if (IsPassedOverElement(element))
            continue;
        // The list is closed: a name missing from it, such as text, image or use, refuses the
        // whole icon. The name svg is in it for the root alone, as nested ones were refused above.
        if (!IsResizableElementName(name))
            return Refuse(
                error, wxTRANSLATE("The icon contains content whose drawing resize cannot yet be preserved safely."));
        const wxString effect = StyleFirstValue(element, "vector-effect");
        if ((!effect.empty() && effect != "none") || element->HasAttribute("pathLength"))
            return Refuse(
                error,
                wxTRANSLATE(
                    "Drawing resize is not yet supported for vector effects or authored path-length calibration."));
        for (const char* property : {"clip-path", "mask", "filter", "marker-start", "marker-mid", "marker-end"}) {
            const wxString value = StyleFirstValue(element, property);
            if (!value.empty() && value != "none")
                return Refuse(
                    error,
                    wxTRANSLATE(
                        "Drawing resize is not yet supported for clipped, masked, filtered, or marked artwork."));
        }
        // ConvertGradientPaint follows a gradient's link only if its first character is "#", so a
        // link such as " #a" is stored trimmed.
        for (const char* link : {"href", "xlink:href"}) {
            const wxString trimmed = TrimSvgValue(element->GetAttribute(link, wxString()));
            if (trimmed.StartsWith("#"))
                SetNodeAttribute(element, link, trimmed);
        }
        if (!QualifyTreeForDrawingResize(ids, error, root, element->GetChildren()))
            return false;
    }
    return true;
}

// Each entry pairs a pointer into the live tree with a deep copy. The pointer is used again when
// the copies are put back, so these elements must not be deleted or replaced in between. The walk
// stops at a saved element, because its copy already holds everything below it.
void SnapshotMetadataElements(MetadataSnapshots& snapshots, wxXmlNode* first)
{
    for (wxXmlNode* element = first; element; element = element->GetNext()) {
        if (!IsElement(element))
            continue;
        if (IsPassedOverElement(element))
            snapshots.emplace_back(element, wxXmlNode(*element));
        else
            SnapshotMetadataElements(snapshots, element->GetChildren());
    }
}

void NormalizePaintReferences(wxXmlNode* first)
{
    for (wxXmlNode* element = first; element; element = element->GetNext()) {
        if (!IsElement(element) || IsPassedOverElement(element))
            continue;
        // A class is what a stylesheet's selectors match, so it may go only after
        // InlineStyleSheets has run.
        element->DeleteAttribute("class");
        for (const char* property : {"fill", "stroke"}) {
            wxString id;
            if (ReadPlainUrlReference(TrimSvgValue(element->GetAttribute(property, wxString())), id))
                SetPresentationAttribute(element, property, "url(#" + id + ")");
        }
        NormalizePaintReferences(element->GetChildren());
    }
}

void DropNonShapeTransforms(wxXmlNode* first)
{
    for (wxXmlNode* element = first; element; element = element->GetNext()) {
        if (!IsElement(element) || IsPassedOverElement(element))
            continue;
        if (!IsGeometryElementName(element->GetName()))
            element->DeleteAttribute("transform");
        DropNonShapeTransforms(element->GetChildren());
    }
}

// On failure `out` is left as it was and `error`, if given, holds the reason. The `reserved` ids
// are kept out of the ids made for new gradients; passing the set, even an empty one, also makes
// flattening strict, so a shape that cannot be baked exactly fails the resize instead of keeping
// its transform.
bool ResizeDrawingOfIcon(const wxString& text, double width, double height, bool keepAspect,
                         const std::set<std::string>* reserved, wxString& out, wxString* error)
{
    if (error)
        error->clear();
    auto usable = [](double v) { return std::isfinite(v) && v > 0 && v <= kSanitizerFloatLimit; };
    if (!usable(width) || !usable(height))
        return Refuse(error, wxTRANSLATE("The resized icon dimensions must be finite positive SVG lengths."));
    wxXmlDocument document;
    if (!ParseSvgForRewrite(Utf8(text), document) || document.GetRoot()->GetName() != "svg")
        return Refuse(error, wxTRANSLATE("The icon projection is not valid SVG XML."));
    wxXmlNode* root = document.GetRoot();
    ViewBoxRect box;
    if (!ParseViewBoxValue(root->GetAttribute("viewBox", wxString()), box))
        return Refuse(error,
                      wxTRANSLATE("The icon needs a finite positive viewBox before its drawing can be resized."));
    // An unchanged size returns the text itself. This stands before the content checks, so an icon
    // with clips or text is accepted when there is nothing to resize.
    if (width == box.width && height == box.height) {
        out = text;
        return true;
    }
    wxString message;
    if (!CheckTreeNumbers(root, &message))
        return Refuse(error, message);
    std::set<wxString> ids;
    if (!QualifyTreeForDrawingResize(ids, error, root, root))
        return false;
    MetadataSnapshots snapshots;
    // The copies must be taken before stylesheets and inherited paint are written into the tree,
    // so that descriptive elements come back as they were read.
    SnapshotMetadataElements(snapshots, root);
    if (!InlineStyleSheets(root))
        return Refuse(error, wxTRANSLATE("The icon stylesheet could not be materialized safely for drawing resize."));
    PushDownInheritedPaint(root, true, {});
    NormalizePaintReferences(root);
    // The second check sees values that only a stylesheet had supplied, such as a clip-path.
    // Without the clearing, every id from the first check would be reported as a duplicate.
    ids.clear();
    if (!QualifyTreeForDrawingResize(ids, error, root, root))
        return false;
    double sx = width / box.width, sy = height / box.height;
    // The smaller scale fits both directions; the offsets below share out the space that is left
    // over.
    if (keepAspect)
        sx = sy = std::min(sx, sy);
    // The first term centres the drawing, the rest keeps the box's origin in place. A box 0 0 24
    // 24 resized to 48 by 24 with its aspect kept has scale 1 and tx 12. A box starting at x 10,
    // 20 wide, resized to 40 has scale 2 and tx -10, so 10 stays at 10 and 30 goes to 50.
    const double tx = (width - sx * box.width) * 0.5 + box.x - box.x * sx;
    const double ty = (height - sy * box.height) * 0.5 + box.y - box.y * sy;
    for (double v : {sx, sy, tx, ty}) {
        if (!std::isfinite(v) || std::fabs(v) > kSanitizerFloatLimit)
            return Refuse(error, wxTRANSLATE("The icon drawing resize exceeds the supported SVG numeric range."));
    }
    wxString transform = FormatMatrixTransform(TransformMatrix{sx, 0, 0, sy, tx, ty});
    wxString former;
    if (root->GetAttribute("transform", &former))
        transform += " " + former;
    SetNodeAttribute(root, "transform", transform);
    PushGroupTransformsDown(root);
    PushGroupPresentationDown(root);
    if (!FlattenGeometryTransforms(root, reserved))
        return Refuse(error,
                      wxTRANSLATE("The drawing cannot be resized exactly. Nonuniform transforms of stroked artwork "
                                  "require preserving its stroke outline."));
    if (!IsGeometryElementName(root->GetName()))
        root->DeleteAttribute("transform");
    for (wxXmlNode* top = root->GetChildren(); top; top = top->GetNext()) {
        if (!IsElement(top) || IsPassedOverElement(top))
            continue;
        if (!IsGeometryElementName(top->GetName()))
            top->DeleteAttribute("transform");
        DropNonShapeTransforms(top->GetChildren());
    }
    // Runs after baking, so whatever the steps above wrote into these elements is discarded.
    for (auto& [element, copy] : snapshots) {
        // The element keeps its place in the tree and takes back the saved
        // attributes and children.
        while (wxXmlNode* child = element->GetChildren()) {
            element->RemoveChild(child);
            delete child;
        }
        while (element->GetAttributes()) {
            const wxString name = element->GetAttributes()->GetName();
            element->DeleteAttribute(name);
        }
        for (const wxXmlAttribute* a = copy.GetAttributes(); a; a = a->GetNext())
            element->AddAttribute(a->GetName(), a->GetValue());
        // The tree owns the nodes it is given, while the snapshot still owns its own children, so
        // each child is copied once more.
        for (const wxXmlNode* child = copy.GetChildren(); child; child = child->GetNext())
            element->AddChild(new wxXmlNode(*child));
    }
    // Written only now because flattening reads the old viewBox for percentage lengths. The origin
    // stays and the size changes; the root's width and height attributes are not set here.
    SetNodeAttribute(root, "viewBox",
                     FormatMatrixNumber(box.x) + " " + FormatMatrixNumber(box.y) + " " + FormatMatrixNumber(width) +
                         " " + FormatMatrixNumber(height));
    // The input passed this check earlier, but scaling can carry a coordinate past the accepted
    // range.
    if (!CheckTreeNumbers(root, &message))
        return Refuse(error, message);
    const wxString written = SerializeXmlDocumentToString(document);
    if (written.empty())
        return Refuse(error, wxTRANSLATE("The resized icon projection could not be serialized."));
    out = RestoreLeadingComments(written, ExtractSourceLeadingComments(text));
    return true;
}

}  // namespace swsvg
