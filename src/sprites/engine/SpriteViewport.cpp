/*
 * Computes how an element's viewBox is scaled and shifted onto its x, y, width and height, and
 * uses the result to rewrite, compare and probe svg elements. ResolveViewportMapping is the core:
 * flattening, comparing and probing go through it and take false to mean that there is no usable
 * viewport. FlattenViewportMapping and HaveSameViewport belong together, since the second
 * recognizes the viewBox that the first writes. Nothing is kept between calls; results go to the
 * caller's mapping or into the tree.
 */
#include "sprites/engine/SpriteViewport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteXml.h"

namespace swsprite {

namespace {

constexpr double kTolerance = 1e-12;

// Gives the share of the free space that goes before the content: 0 at the start, 0.5 centred, 1
// at the end. Names match case-sensitively, and fx and fy stay untouched when none matches.
bool Align(const std::string& align, double& fx, double& fy)
{
    static const struct {
        const char* name;
        double x;
        double y;
    } table[] = {{"xMinYMin", 0, 0},   {"xMidYMin", 0.5, 0}, {"xMaxYMin", 1, 0},   {"xMinYMid", 0, 0.5}, {"xMidYMid", 0.5, 0.5},
                 {"xMaxYMid", 1, 0.5}, {"xMinYMax", 0, 1},   {"xMidYMax", 0.5, 1}, {"xMaxYMax", 1, 1}};
    for (const auto& row : table)
        if (align == row.name) {
            fx = row.x;
            fy = row.y;
            return true;
        }
    return false;
}

// The lengths read are already limited, but a quotient by a tiny viewBox side, or a product with
// it, can still leave the range.
bool Bounded(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxSpriteNumber; }

}  // namespace

void ResetViewportMapping(ViewportMapping& mapping) { mapping = ViewportMapping{}; }

bool IsIdentityMapping(const ViewportMapping& m)
{
    return std::fabs(m.scaleX - 1) < kTolerance && std::fabs(m.scaleY - 1) < kTolerance && std::fabs(m.translateX) < kTolerance &&
           std::fabs(m.translateY) < kTolerance;
}

// Ignores the translation, so a mapping that only shifts is neither an identity nor a scaling.
bool HasViewportScaling(const ViewportMapping& m)
{
    return std::fabs(m.scaleX - 1) >= kTolerance || std::fabs(m.scaleY - 1) >= kTolerance;
}

// Writes `mapping` only on success; on false the caller's value is unchanged.
bool ResolveViewportMapping(const wxXmlNode* element, ViewportMapping& mapping)
{
    std::vector<double> reference;
    double refWidth = 0;
    double refHeight = 0;
    // The search starts at the parent, so an element's own viewBox never serves its own
    // percentages. Without an ancestor box the references stay 0, which makes percentages fail
    // while plain numbers still resolve.
    if (FindAncestorViewBox(element, reference) && reference.size() == 4) {
        refWidth = reference[2];
        refHeight = reference[3];
    }
    std::vector<double> box;
    if (!ParseNumberList(AttributeUtf8(element, "viewBox"), box) || box.size() != 4 || !(box[2] > 0) || !(box[3] > 0))
        return false;
    ViewportMapping m;
    // A missing x or y counts as 0. A missing width or height becomes -1 and fails the positive
    // test, so both must be given.
    if (!ReadLengthAttribute(element, "x", m.x, 0, refWidth) || !ReadLengthAttribute(element, "y", m.y, 0, refHeight) ||
        !ReadLengthAttribute(element, "width", m.width, -1, refWidth) ||
        !ReadLengthAttribute(element, "height", m.height, -1, refHeight) || !(m.width > 0) || !(m.height > 0))
        return false;
    m.scaleX = m.width / box[2];
    m.scaleY = m.height / box[3];
    std::string aspect = HasAttribute(element, "preserveAspectRatio") ? AttributeUtf8(element, "preserveAspectRatio")
                                                                        : std::string("xMidYMid meet");
    std::vector<std::string> tokens;
    {
        const std::string_view trimmed = TrimXmlSpace(aspect);
        std::size_t i = 0;
        while (i < trimmed.size()) {
            while (i < trimmed.size() && IsXmlSpace(trimmed[i]))
                ++i;
            const std::size_t start = i;
            while (i < trimmed.size() && !IsXmlSpace(trimmed[i]))
                ++i;
            if (i > start)
                tokens.emplace_back(trimmed.substr(start, i - start));
        }
    }
    // An attribute that is present but blank yields no tokens and fails; only an absent one gets
    // the default. The mode is checked even after "none", where it has no effect.
    if (tokens.empty() || tokens.size() > 2)
        return false;
    const std::string mode = tokens.size() == 2 ? tokens[1] : "meet";
    if (mode != "meet" && mode != "slice")
        return false;
    double freeX = 0;
    double freeY = 0;
    if (tokens[0] != "none") {
        double fx = 0;
        double fy = 0;
        if (!Align(tokens[0], fx, fy))
            return false;
        // For a 200 by 100 viewport and viewBox "0 0 50 50" the scales are 4 and 2. "meet" takes 2
        // and leaves 200 - 100 = 100 free across, so xMid shifts by 50. "slice" takes 4, leaves
        // 100 - 200 = -100 down, and yMid shifts by -50.
        const double s = mode == "meet" ? std::min(m.scaleX, m.scaleY) : std::max(m.scaleX, m.scaleY);
        m.scaleX = s;
        m.scaleY = s;
        freeX = (m.width - s * box[2]) * fx;
        freeY = (m.height - s * box[3]) * fy;
    }
    // Places the viewBox's minimum corner at x, y plus the free space; its scaled origin is
    // subtracted because the scale applies first.
    m.translateX = freeX + m.x - m.scaleX * box[0];
    m.translateY = freeY + m.y - m.scaleY * box[1];
    if (!Bounded(m.scaleX) || !Bounded(m.scaleY) || !Bounded(m.translateX) || !Bounded(m.translateY))
        return false;
    mapping = m;
    return true;
}

}  // namespace swsprite

namespace swsprite {

namespace {

void SetAttribute(wxXmlNode* element, const char* name, const std::string& value)
{
    // Adding does not replace an attribute of the same name, so without the deletion the element
    // would carry two.
    element->DeleteAttribute(name);
    element->AddAttribute(name, sw::FromUtf8(value));
}

// `inherited` is passed by value, so a box that replaces it reaches the children of this element
// but not its siblings. Empty means there is no reference.
void ResolveRectangles(wxXmlNode* element, bool isRoot, std::vector<double> inherited)
{
    const wxString name = element->GetName();
    if (!isRoot && name == "svg") {
        const double width = inherited.size() == 4 ? inherited[2] : 0;
        const double height = inherited.size() == 4 ? inherited[3] : 0;
        for (const char* attribute : {"x", "y", "width", "height"}) {
            if (!element->HasAttribute(attribute))
                continue;
            const bool horizontal = attribute[0] == 'x' || attribute[0] == 'w';
            double value = 0;
            // With an inherited width of 48, "50%" becomes 24; "12px" also becomes plain 12. A
            // failed read leaves the attribute alone.
            if (ReadLengthAttribute(element, attribute, value, 0, horizontal ? width : height))
                SetAttribute(element, attribute, FormatRoundTripNumber(value));
        }
    }
    // Comes after the element's own geometry, which refers to the enclosing box and not to this
    // one.
    if (name == "svg" || name == "symbol") {
        std::vector<double> own;
        if (ParseNumberList(AttributeUtf8(element, "viewBox"), own) && own.size() == 4)
            inherited = own;
    }
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE)
            ResolveRectangles(child, false, inherited);
}

// Exact equality suffices for flattened boxes, because their numbers are written in a form that
// reads back to the same double.
bool SameNumbers(const std::vector<double>& a, const std::vector<double>& b) { return a == b; }

}  // namespace

void ResolvePrivateViewportRectangles(wxXmlNode* root) { ResolveRectangles(root, true, {}); }

// A second call changes nothing: once the viewBox equals the viewport rectangle, the mapping is
// the identity.
void FlattenViewportMapping(wxXmlNode* element)
{
    ViewportMapping m;
    if (!ResolveViewportMapping(element, m) || IsIdentityMapping(m))
        return;
    auto* group = new wxXmlNode(wxXML_ELEMENT_NODE, "g");
    group->AddAttribute("transform", sw::FromUtf8("matrix(" + FormatRoundTripNumber(m.scaleX) + " 0 0 " +
                                                  FormatRoundTripNumber(m.scaleY) + " " + FormatRoundTripNumber(m.translateX) +
                                                  " " + FormatRoundTripNumber(m.translateY) + ")"));
    // Taking the first child each time keeps the order, and text and comments move too. Each node
    // must be detached before it is linked elsewhere. The group joins the element after the loop,
    // or the loop would pick it up as a child.
    while (wxXmlNode* child = element->GetChildren()) {
        element->RemoveChild(child);
        group->AddChild(child);
    }
    element->AddChild(group);
    SetAttribute(element, "viewBox",
                 FormatRoundTripNumber(m.x) + " " + FormatRoundTripNumber(m.y) + " " + FormatRoundTripNumber(m.width) + " " +
                     FormatRoundTripNumber(m.height));
}

bool HaveSameViewport(const wxXmlNode* first, const wxXmlNode* second)
{
    ViewportMapping a;
    ViewportMapping b;
    if (!ResolveViewportMapping(first, a) || !ResolveViewportMapping(second, b))
        return false;
    // Compared as text, so "10" and "10px" differ, while a missing attribute equals an empty one.
    for (const char* name : {"x", "y", "width", "height", "preserveAspectRatio", "overflow"})
        if (first->GetAttribute(name) != second->GetAttribute(name))
            return false;
    std::vector<double> firstBox;
    std::vector<double> secondBox;
    ParseNumberList(AttributeUtf8(first, "viewBox"), firstBox);
    ParseNumberList(AttributeUtf8(second, "viewBox"), secondBox);
    if (SameNumbers(firstBox, secondBox))
        return true;
    // Accepts the flattened form: if `first` maps "0 0 50 50" onto 200 by 100, `second` must have
    // viewBox "0 0 200 100" and an identity mapping.
    return IsIdentityMapping(b) && SameNumbers(secondBox, {a.x, a.y, a.width, a.height});
}

namespace {

// A use's (or its symbol's) width or height; "auto" cannot be resolved.
bool ResolveInstanceExtent(const wxXmlNode* use, const wxXmlNode* symbol, const char* name, double reference,
                           double& value)
{
    // Checked on both elements, so "auto" on the symbol rejects even when the use has its own
    // value.
    for (const wxXmlNode* element : {use, symbol})
        if (element->HasAttribute(name) && TrimXmlSpace(AttributeUtf8(element, name)) == "auto")
            return false;
    // The use overrides the symbol; if neither gives a value, the extent is the whole reference,
    // as with 100%.
    const wxXmlNode* source = use->HasAttribute(name) ? use : symbol->HasAttribute(name) ? symbol : nullptr;
    if (!source) {
        value = reference;
        return value > 0;
    }
    return ReadLengthAttribute(source, name, value, -1, reference) && value > 0;
}

}  // namespace

bool ProbeSymbolInstanceViewport(const wxXmlNode* use, const wxXmlNode* symbol, const wxXmlNode* viewportElement,
                                 wxXmlNode* probe)
{
    // The probe carries only the use's offset, so a symbol with an offset of its own cannot be
    // represented.
    for (const char* name : {"x", "y"})
        if (symbol->HasAttribute(name) && !IsZeroLength(AttributeUtf8(symbol, name)))
            return false;
    std::string symbolBox;
    if (!ReadViewBox(symbol, symbolBox))
        return false;
    std::vector<double> outer;
    if (!ParseNumberList(AttributeUtf8(viewportElement, "viewBox"), outer) || outer.size() != 4)
        return false;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    if (!ReadLengthAttribute(use, "x", x, 0, outer[2]) || !ReadLengthAttribute(use, "y", y, 0, outer[3]) ||
        !ResolveInstanceExtent(use, symbol, "width", outer[2], width) ||
        !ResolveInstanceExtent(use, symbol, "height", outer[3], height))
        return false;
    // Percentages are already resolved against `viewportElement`, so the probe holds plain numbers
    // and needs no ancestor. From here on a false result leaves attributes on the probe.
    probe->AddAttribute("id", "sw-symbol-viewport-probe");
    probe->AddAttribute("x", sw::FromUtf8(FormatRoundTripNumber(x)));
    probe->AddAttribute("y", sw::FromUtf8(FormatRoundTripNumber(y)));
    probe->AddAttribute("width", sw::FromUtf8(FormatRoundTripNumber(width)));
    probe->AddAttribute("height", sw::FromUtf8(FormatRoundTripNumber(height)));
    probe->AddAttribute("viewBox", sw::FromUtf8(symbolBox));
    wxString aspect;
    if (symbol->GetAttribute("preserveAspectRatio", &aspect))
        probe->AddAttribute("preserveAspectRatio", aspect);
    probe->AddAttribute("overflow", symbol->GetAttribute("overflow", "hidden"));
    ViewportMapping mapping;
    // Only whether the mapping resolves matters; its values are dropped.
    return ResolveViewportMapping(probe, mapping);
}

}  // namespace swsprite
