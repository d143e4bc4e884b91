/*
 * Turns a style library into its XML text and back, refusing anything outside a small fixed
 * vocabulary of elements and attributes. Writing validates the library first and then builds the
 * text style by style; reading scans the raw text, loads an XML tree, walks it from root to styles
 * to brushes, and validates the result as a whole. The two halves mirror each other: a default or
 * spelling the writer uses has to be one the reader accepts, so they are changed together.
 * Failures travel up as false with the diagnostic filled, and the caller's output is replaced only
 * after the last check has passed.
 */
#include "styles/library/LibraryFile.h"

#include <set>
#include <vector>

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "common/text/TextNote.h"
#include "styles/library/StyleText.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swstyles {
namespace {

// ---- writing ---------------------------------------------------------------

std::string CoordinateOr(const Paint& paint, const std::string& name, const std::string& fallback)
{
    // An absent coordinate is written as its fallback because the brush attributes hold whole
    // points. The fallbacks passed in have to match CoordinateDefault as text, or the reader
    // refuses the file for disagreeing with its mask.
    const auto found = paint.coordinates.find(name);
    return found == paint.coordinates.end() ? fallback : found->second;
}

// Appends one brush element for the paint. The three simple kinds return from the switch; both
// gradient kinds drop through to the shared code below, where only the geometry attributes differ.
void WriteBrush(std::string& out, const Paint& paint)
{
    switch (paint.kind) {
    case PaintKind::None: out += "<qv:NoneBrush/>"; return;
    case PaintKind::CurrentColor: out += "<qv:CurrentColorBrush/>"; return;
    case PaintKind::Solid:
        out += "<SolidColorBrush";
        WriteColorAttributes(out, paint.color);
        out += "/>";
        return;
    default: break;
    }
    const bool linear = paint.kind == PaintKind::LinearGradient;
    const char* element = linear ? "LinearGradientBrush" : "RadialGradientBrush";
    out += '<';
    out += element;
    AppendXmlAttribute(out, "MappingMode", paint.units == "userSpaceOnUse" ? "Absolute" : "RelativeToBoundingBox");
    // The last branch takes any text that is not named before it, so the spelling of the paint's
    // fields has to be settled by validation before this runs.
    AppendXmlAttribute(out, "SpreadMethod", paint.spread == "pad" ? "Pad" : paint.spread == "reflect" ? "Reflect" : "Repeat");
    AppendXmlAttribute(out, "ColorInterpolationMode",
              paint.interpolation == "linearRGB" ? "ScRgbLinearInterpolation" : "SRgbLinearInterpolation");
    if (linear) {
        // With only x1 authored as "10%", this writes StartPoint "10%,0%" and EndPoint "100%,0%";
        // the mask "x1" written further down tells the reader that the other three are fill-ins.
        AppendXmlAttribute(out, "StartPoint", CoordinateOr(paint, "x1", "0%") + "," + CoordinateOr(paint, "y1", "0%"));
        AppendXmlAttribute(out, "EndPoint", CoordinateOr(paint, "x2", "100%") + "," + CoordinateOr(paint, "y2", "0%"));
    } else {
        const std::string cx = CoordinateOr(paint, "cx", "50%");
        const std::string cy = CoordinateOr(paint, "cy", "50%");
        const std::string r = CoordinateOr(paint, "r", "50%");
        AppendXmlAttribute(out, "Center", cx + "," + cy);
        // A missing focus follows the resolved centre, not a fixed 50%. With cx "30%" and no cy,
        // fx or fy, the origin becomes "30%,50%", which is what CoordinateDefault expects on
        // reading.
        AppendXmlAttribute(out, "GradientOrigin", CoordinateOr(paint, "fx", cx) + "," + CoordinateOr(paint, "fy", cy));
        // SVG has a single radius, so both attributes carry the same text; the reader compares
        // them as text and refuses a brush where they differ.
        AppendXmlAttribute(out, "RadiusX", r);
        AppendXmlAttribute(out, "RadiusY", r);
        // The focal radius has an attribute of its own, so unlike the other coordinates it can
        // simply be left out when it was not authored.
        if (paint.coordinates.count("fr") != 0)
            AppendXmlAttribute(out, "qv:FocalRadius", paint.coordinates.at("fr"));
    }
    // Joins the authored names with single spaces in the map's sorted order, for example "cx cy fx
    // r", so equal paints give equal text.
    std::string names;
    for (const auto& entry : paint.coordinates) {
        if (!names.empty())
            names += ' ';
        names += entry.first;
    }
    // Written even when no coordinate was authored. An empty mask says that all geometry is
    // default, while a missing attribute makes the reader take each coordinate as authored, so
    // dropping the empty one would change the paint on the way back.
    AppendXmlAttribute(out, "qv:Coordinates", names);
    if (!paint.transform.empty())
        AppendXmlAttribute(out, "qv:SvgTransform", EscapeXml(paint.transform));
    out += '>';
    for (const PaintStop& stop : paint.stops) {
        out += "<GradientStop";
        AppendXmlAttribute(out, "Offset", stop.offset);
        // A symbolic stop carries the marker in place of a colour, since the reader refuses a stop
        // that has both.
        if (stop.color == "currentColor")
            AppendXmlAttribute(out, "qv:CurrentColor", "true");
        else
            WriteColorAttributes(out, stop.color);
        AppendXmlAttribute(out, "qv:Opacity", stop.opacity);
        out += "/>";
    }
    out += "</";
    out += element;
    out += '>';
}

// Returns a reference into the style's own map, so it holds only while that style is alive and the
// entry stays. A missing name would throw std::out_of_range from at(), hence the need to validate
// before writing.
const std::string& PropertyOf(const ElementStyle& style, const char* name)
{
    return style.properties.at(name);  // present: the style was validated
}

// ---- reading ---------------------------------------------------------------

std::string GetAttributeUtf8(const wxXmlNode* element, const char* name)
{
    // An absent attribute and an empty one both give empty text. Callers for whom the difference
    // matters, such as those reading DashArray or qv:Coordinates, ask HasAttribute as well.
    wxString value;
    return element->GetAttribute(wxString::FromUTF8(name), &value) ? value.utf8_string() : std::string();
}

bool HasAttribute(const wxXmlNode* element, const char* name)
{
    return element->HasAttribute(wxString::FromUTF8(name));
}

std::string NameOf(const wxXmlNode* node) { return node->GetName().utf8_string(); }

// Refuses an attribute that is not in the list or that appears twice, naming it in the message. It
// does not notice a missing one; callers find that out from the values. An empty list means that
// the element may carry no attributes.
bool CheckAttributes(const wxXmlNode* element, std::initializer_list<const char*> allowed, Diagnostic& diagnostic)
{
    std::set<std::string> seen;
    for (const wxXmlAttribute* a = element->GetAttributes(); a != nullptr; a = a->GetNext()) {
        const std::string name = a->GetName().utf8_string();
        bool listed = false;
        for (const char* candidate : allowed)
            listed = listed || name == candidate;
        // The insert runs only for a listed name, and its result is false when that name was
        // already seen.
        if (!listed || !seen.insert(name).second)
            return Refuse(diagnostic, "styles.xml_attribute", FilledFinding(kUnsupportedAttributeFinding, name));
    }
    return true;
}

// Accepts just the four characters XML counts as white space, so a no-break space is content.
// Empty text passes.
bool IsWhitespaceText(const wxString& text)
{
    for (wxUniChar c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

// Appends the child elements in document order, skipping comments and the blank text that
// indentation leaves. The pointers still belong to the XML document, so the list must not outlive
// it.
bool CollectChildElements(const wxXmlNode* element, std::vector<const wxXmlNode*>& children, Diagnostic& diagnostic)
{
    for (const wxXmlNode* child = element->GetChildren(); child != nullptr; child = child->GetNext()) {
        switch (child->GetType()) {
        case wxXML_ELEMENT_NODE: children.push_back(child); break;
        case wxXML_COMMENT_NODE: break;
        case wxXML_TEXT_NODE:
            if (IsWhitespaceText(child->GetContent()))
                break;
            // Text with visible characters joins CDATA and processing instructions in the refusal.
            // A CDATA section is refused even when it holds only blanks, because it has a node
            // type of its own.
            [[fallthrough]];
        default:
            return Refuse(
                diagnostic, "styles.xml_content",
                SW_TEXT("Only the inert style vocabulary is allowed; text, CDATA and processing instructions are not "
                        "supported."));
        }
    }
    return true;
}

// Goes through CollectChildElements so that comments and blank text inside a leaf are still
// accepted, while stray text and child elements are refused.
bool CheckLeafElement(const wxXmlNode* element, Diagnostic& diagnostic)
{
    std::vector<const wxXmlNode*> children;
    if (!CollectChildElements(element, children, diagnostic))
        return false;
    if (!children.empty())
        return Refuse(diagnostic, "styles.xml_content", SW_TEXT("This style value must not contain child objects."));
    return true;
}

bool HasNoAttributes(const wxXmlNode* element) { return element->GetAttributes() == nullptr; }

// The SVG default text of an unlisted coordinate.
std::string CoordinateDefault(const std::string& name, const std::map<std::string, std::string>& table,
                              const std::set<std::string>& listed)
{
    // x2 is the one linear coordinate that does not start at zero: the default SVG gradient runs
    // from left to right, from 0%,0% to 100%,0%.
    if (name == "x2")
        return "100%";
    if (name == "x1" || name == "y1" || name == "y2")
        return "0%";
    if (name == "cx" || name == "cy" || name == "r")
        return "50%";
    // The focus defaults to the centre, so the answer depends on the mask. With cx listed as
    // "30%", an unlisted fx must also read "30%"; with cx unlisted, the centre itself has to be
    // "50%" and so does fx.
    if (name == "fx" || name == "fy") {
        const std::string centre = name == "fx" ? "cx" : "cy";
        return listed.count(centre) != 0 ? table.at(centre) : std::string("50%");
    }
    // Among the names the reader puts in its table, only fr gets this far.
    return "0";
}

// Fills the paint from a gradient brush in stages: the mode attributes, the mask of authored
// names, the geometry, the comparison of mask and geometry, then the stops. Attributes of both
// gradient kinds pass the first check, and the geometry stage sorts out which belong here. The
// paint is changed along the way, so after a refusal its contents mean nothing.
bool ReadGradient(const wxXmlNode* brush, bool linear, Paint& paint, Diagnostic& diagnostic)
{
    paint.kind = linear ? PaintKind::LinearGradient : PaintKind::RadialGradient;
    if (!CheckAttributes(brush,
                         {"MappingMode", "SpreadMethod", "ColorInterpolationMode", "StartPoint", "EndPoint", "Center",
                          "GradientOrigin", "RadiusX", "RadiusY", "qv:FocalRadius", "qv:SvgTransform",
                          "qv:Coordinates"},
                         diagnostic))
        return false;
    const std::string mapping = GetAttributeUtf8(brush, "MappingMode");
    const std::string spread = GetAttributeUtf8(brush, "SpreadMethod");
    const std::string interpolation = GetAttributeUtf8(brush, "ColorInterpolationMode");
    const bool mappingOk = mapping == "RelativeToBoundingBox" || mapping == "Absolute";
    const bool spreadOk = spread == "Pad" || spread == "Reflect" || spread == "Repeat";
    const bool interpolationOk = interpolation == "SRgbLinearInterpolation" ||
                                 interpolation == "ScRgbLinearInterpolation";
    // A missing attribute reads as empty text and matches none of the names, so this also makes
    // all three mandatory. The conversions below can therefore treat their last branch as the one
    // remaining value.
    if (!mappingOk || !spreadOk || !interpolationOk)
        return Refuse(diagnostic, "styles.gradient",
                      SW_TEXT("Explicit supported gradient mapping, spread and interpolation are required."));
    paint.units = mapping == "Absolute" ? "userSpaceOnUse" : "objectBoundingBox";
    paint.spread = spread == "Pad" ? "pad" : spread == "Reflect" ? "reflect" : "repeat";
    paint.interpolation = interpolation == "ScRgbLinearInterpolation" ? "linearRGB" : "sRGB";
    paint.transform = GetAttributeUtf8(brush, "qv:SvgTransform");

    // The presence of the mask is remembered apart from its text, because a present but empty mask
    // has a meaning of its own: no coordinate was authored.
    const bool hasMask = HasAttribute(brush, "qv:Coordinates");
    std::vector<std::string> maskNames;
    std::set<std::string> listed;
    if (hasMask) {
        const std::string mask = GetAttributeUtf8(brush, "qv:Coordinates");
        std::size_t pos = 0;
        while (pos < mask.size()) {
            const std::size_t start = mask.find_first_not_of(" \t\r\n", pos);
            if (start == std::string::npos)
                break;
            // find_first_of gives npos when the last name runs to the end of the text; the minimum
            // turns that into the text's size, so the length is right and the loop ends. In "x1
            // y2" the second name starts at 3 and ends at 5.
            const std::size_t end = std::min(mask.find_first_of(" \t\r\n", start), mask.size());
            const std::string name = mask.substr(start, end - start);
            if (!listed.insert(name).second)
                return Refuse(diagnostic, "styles.gradient_coordinate", SW_TEXT("Duplicate gradient coordinate."));
            maskNames.push_back(name);
            pos = end;
        }
    }

    // Holds the complete geometry as found in the brush, authored or not. Only the names the mask
    // allows move on to the paint.
    std::map<std::string, std::string> table;
    std::string x, y;
    if (linear) {
        const bool radialParts = HasAttribute(brush, "Center") || HasAttribute(brush, "GradientOrigin") ||
                                 HasAttribute(brush, "RadiusX") || HasAttribute(brush, "RadiusY") ||
                                 HasAttribute(brush, "qv:FocalRadius");
        // Once ok is false it stays false, since each later step tests it before parsing. All
        // failures of the geometry thus end in the single refusal below.
        bool ok = !radialParts && HasAttribute(brush, "StartPoint") && HasAttribute(brush, "EndPoint");
        if (ok && ParsePoint(GetAttributeUtf8(brush, "StartPoint"), x, y)) {
            table["x1"] = x;
            table["y1"] = y;
        } else {
            ok = false;
        }
        if (ok && ParsePoint(GetAttributeUtf8(brush, "EndPoint"), x, y)) {
            table["x2"] = x;
            table["y2"] = y;
        } else {
            ok = false;
        }
        if (!ok)
            return Refuse(diagnostic, "styles.gradient_coordinate",
                          SW_TEXT("A linear brush requires StartPoint and EndPoint only."));
    } else {
        const std::string radiusX = GetAttributeUtf8(brush, "RadiusX");
        // The radii are compared as text, not as numbers: "50%" and "0.5" do not count as equal.
        bool ok = !HasAttribute(brush, "StartPoint") && !HasAttribute(brush, "EndPoint") &&
                  HasAttribute(brush, "Center") && HasAttribute(brush, "GradientOrigin") &&
                  HasAttribute(brush, "RadiusX") && HasAttribute(brush, "RadiusY") &&
                  radiusX == GetAttributeUtf8(brush, "RadiusY");
        if (ok && ParsePoint(GetAttributeUtf8(brush, "Center"), x, y)) {
            table["cx"] = x;
            table["cy"] = y;
        } else {
            ok = false;
        }
        if (ok && ParsePoint(GetAttributeUtf8(brush, "GradientOrigin"), x, y)) {
            table["fx"] = x;
            table["fy"] = y;
        } else {
            ok = false;
        }
        if (!ok)
            return Refuse(diagnostic, "styles.gradient_coordinate",
                          SW_TEXT("A radial brush requires SVG center/focus coordinates and equal radii."));
        table["r"] = radiusX;
        // Entered only when present, so a mask that lists fr without this attribute is refused as
        // an unsupported key.
        if (HasAttribute(brush, "qv:FocalRadius"))
            table["fr"] = GetAttributeUtf8(brush, "qv:FocalRadius");
    }

    paint.coordinates.clear();
    // A brush without a mask gives no sign of what was authored, so each coordinate it spells out
    // is kept.
    if (!hasMask) {
        paint.coordinates = table;
    } else {
        for (const std::string& name : maskNames) {
            // Catches unknown names as well as names of the other gradient kind, such as cx in the
            // mask of a linear brush.
            if (table.count(name) == 0)
                return Refuse(diagnostic, "styles.gradient_coordinate",
                              SW_TEXT("Unsupported authored coordinate key."));
            paint.coordinates[name] = table.at(name);
        }
        // A value the mask leaves out would be lost, so it has to be the default it is about to be
        // replaced by. With mask "x1" and EndPoint "80%,0%", x2 is unlisted but is not "100%", and
        // the brush is refused. The comparison is by text, so "0" does not pass for "0%".
        for (const auto& [name, value] : table) {
            if (listed.count(name) == 0 && value != CoordinateDefault(name, table, listed))
                return Refuse(diagnostic, "styles.gradient_coordinate",
                              SW_TEXT("The authored-coordinate mask disagrees with the brush geometry."));
        }
    }

    std::vector<const wxXmlNode*> stops;
    if (!CollectChildElements(brush, stops, diagnostic))
        return false;
    // Every child is checked before any stop is read, so a stray element
    // wins over a bad colour of an earlier stop.
    for (const wxXmlNode* stopElement : stops) {
        // Takes the detailed reason from the helpers and is then dropped; the caller sees one
        // general refusal for any malformed stop.
        Diagnostic inner;
        if (NameOf(stopElement) != "GradientStop" ||
            !CheckAttributes(stopElement, {"Offset", "Color", "qv:CurrentColor", "qv:Opacity", "qv:ColorAlpha"},
                             inner) ||
            !CheckLeafElement(stopElement, inner))
            return Refuse(diagnostic, "styles.gradient_stop",
                          SW_TEXT("A gradient contains only inert GradientStop entries."));
    }
    paint.stops.clear();
    for (const wxXmlNode* stopElement : stops) {
        PaintStop stop;
        stop.offset = GetAttributeUtf8(stopElement, "Offset");
        // The marker accepts no value but "true", and it excludes both colour attributes, so a
        // stop has exactly one source for its colour.
        if (HasAttribute(stopElement, "qv:CurrentColor")) {
            if (GetAttributeUtf8(stopElement, "qv:CurrentColor") != "true" || HasAttribute(stopElement, "Color") ||
                HasAttribute(stopElement, "qv:ColorAlpha"))
                return Refuse(diagnostic, "styles.gradient_stop",
                              SW_TEXT("A symbolic stop cannot also contain a concrete color."));
            stop.color = "currentColor";
        } else if (!ReadColorAttributes(stopElement, stop.color)) {
            return Refuse(diagnostic, "styles.color",
                          SW_TEXT("XAML Color must use #AARRGGBB with optional exact alpha."));
        }
        // Opacity may be left out and then counts as fully opaque. The writer always spells it
        // out.
        stop.opacity = HasAttribute(stopElement, "qv:Opacity") ? GetAttributeUtf8(stopElement, "qv:Opacity")
                                                                : std::string("1");
        paint.stops.push_back(std::move(stop));
    }
    // Gradients are validated here as well as with the whole library at the end, so a bad offset
    // or transform is reported while its own brush is being read.
    return ValidatePaint(paint, diagnostic);
}

// Reads the brush wrapped in a Fill or Stroke property element. The element name picks the paint
// kind, and the fields that kind does not use keep what the paint held before.
bool ReadBrush(const wxXmlNode* property, Paint& paint, Diagnostic& diagnostic)
{
    std::vector<const wxXmlNode*> children;
    Diagnostic inner;
    // The conditions run in this order so that the count is taken from a finished list, and
    // front() below has an element to return.
    if (!HasNoAttributes(property) || !CollectChildElements(property, children, inner) || children.size() != 1)
        return Refuse(diagnostic, "styles.brush", SW_TEXT("A paint property requires exactly one brush."));
    const wxXmlNode* brush = children.front();
    const std::string name = NameOf(brush);
    if (name == "qv:NoneBrush" || name == "qv:CurrentColorBrush") {
        paint.kind = name == "qv:NoneBrush" ? PaintKind::None : PaintKind::CurrentColor;
        // These brushes say everything with their name, so they may have neither attributes nor
        // children.
        return CheckAttributes(brush, {}, diagnostic) && CheckLeafElement(brush, diagnostic);
    }
    if (name == "SolidColorBrush") {
        paint.kind = PaintKind::Solid;
        if (!CheckAttributes(brush, {"Color", "qv:ColorAlpha"}, diagnostic) || !CheckLeafElement(brush, diagnostic))
            return false;
        if (!ReadColorAttributes(brush, paint.color))
            return Refuse(
                diagnostic, "styles.color",
                SW_TEXT("XAML Color must use #AARRGGBB; an optional qv:ColorAlpha preserves exact fractional alpha."));
        return true;
    }
    if (name == "LinearGradientBrush" || name == "RadialGradientBrush")
        return ReadGradient(brush, name == "LinearGradientBrush", paint, diagnostic);
    return Refuse(diagnostic, "styles.brush", FilledFinding(kUnsupportedBrushFinding, name));
}

// Accepts one of two objects: an inherit marker, which leaves the style without a colour of its
// own, or a concrete colour for currentColor to stand for. A missing colour is thus always stated
// in the file and never implied by leaving the element out.
bool ReadColorContext(const wxXmlNode* element, ElementStyle& style, Diagnostic& diagnostic)
{
    std::vector<const wxXmlNode*> children;
    Diagnostic inner;
    // The count is tested before front() is used; with an empty list the last condition is not
    // reached.
    if (!HasNoAttributes(element) || !CollectChildElements(element, children, inner) || children.size() != 1 ||
        !CheckLeafElement(children.front(), inner))
        return Refuse(diagnostic, "styles.color", SW_TEXT("Color context requires one inert color object."));
    const wxXmlNode* child = children.front();
    const std::string name = NameOf(child);
    if (name == "qv:InheritColor") {
        style.colorContext.reset();
        return CheckAttributes(child, {}, diagnostic);
    }
    if (name == "qv:SolidColor") {
        std::string color;
        if (!CheckAttributes(child, {"Color", "qv:ColorAlpha"}, inner) || !ReadColorAttributes(child, color))
            return Refuse(diagnostic, "styles.color",
                          SW_TEXT("Authored color requires #AARRGGBB with optional exact alpha."));
        style.colorContext = color;
        return true;
    }
    return Refuse(diagnostic, "styles.color", SW_TEXT("Unsupported color context."));
}

// Copies the stroke attributes into the style's property table under their SVG names. Width,
// MiterLimit and DashOffset are taken over as text without a look at their value, which is left to
// the validation that ends ParseStyleLibrary.
bool ReadStrokeGeometry(const wxXmlNode* element, ElementStyle& style, Diagnostic& diagnostic)
{
    Diagnostic inner;
    if (!CheckAttributes(element, {"Width", "LineCap", "LineJoin", "MiterLimit", "DashArray", "DashOffset", "Units"},
                         inner) ||
        !CheckLeafElement(element, inner) || GetAttributeUtf8(element, "Units") != "SvgUserUnits")
        return Refuse(diagnostic, "styles.stroke", SW_TEXT("Stroke geometry requires SVG user units."));
    style.properties["stroke-width"] = GetAttributeUtf8(element, "Width");
    style.properties["stroke-miterlimit"] = GetAttributeUtf8(element, "MiterLimit");
    style.properties["stroke-dashoffset"] = GetAttributeUtf8(element, "DashOffset");
    // Without this test a missing attribute would read as empty text and turn silently into "none"
    // below.
    if (!HasAttribute(element, "DashArray"))
        return Refuse(diagnostic, "styles.stroke", SW_TEXT("DashArray must be explicit."));
    const std::string dash = GetAttributeUtf8(element, "DashArray");
    // The file spells "no dashes" as an empty attribute and SVG as "none"; WriteStyleLibrary makes
    // the opposite exchange.
    style.properties["stroke-dasharray"] = dash.empty() ? std::string("none") : dash;
    const std::string cap = GetAttributeUtf8(element, "LineCap");
    const std::string join = GetAttributeUtf8(element, "LineJoin");
    const bool capOk = cap == "Butt" || cap == "Round" || cap == "Square";
    const bool joinOk = join == "Miter" || join == "Round" || join == "Bevel";
    // A missing cap or join reads as empty text and is refused here too.
    if (!capOk || !joinOk)
        return Refuse(diagnostic, "styles.stroke", SW_TEXT("Unsupported stroke cap or join."));
    style.properties["stroke-linecap"] = cap == "Butt" ? "butt" : cap == "Round" ? "round" : "square";
    style.properties["stroke-linejoin"] = join == "Miter" ? "miter" : join == "Round" ? "round" : "bevel";
    return true;
}

// Reads one style: its attributes, then its four property elements in whatever order they come. It
// checks structure and the enumerated spellings; the key, the name and the opacities are judged
// later, when the library is validated.
bool ReadElementStyle(const wxXmlNode* element, ElementStyle& style, Diagnostic& diagnostic)
{
    Diagnostic inner;
    if (NameOf(element) != "qv:ElementStyle" ||
        !CheckAttributes(element, {"x:Key", "Name", "Opacity", "FillOpacity", "StrokeOpacity", "FillRule"}, inner))
        return Refuse(diagnostic, "styles.xml_element",
                      SW_TEXT("A library may contain only complete qv:ElementStyle objects."));
    style.key = GetAttributeUtf8(element, "x:Key");
    style.name = GetAttributeUtf8(element, "Name");
    style.properties["opacity"] = GetAttributeUtf8(element, "Opacity");
    style.properties["fill-opacity"] = GetAttributeUtf8(element, "FillOpacity");
    style.properties["stroke-opacity"] = GetAttributeUtf8(element, "StrokeOpacity");
    const std::string fillRule = GetAttributeUtf8(element, "FillRule");
    if (fillRule != "NonZero" && fillRule != "EvenOdd")
        return Refuse(diagnostic, "styles.property", SW_TEXT("FillRule must be NonZero or EvenOdd."));
    style.properties["fill-rule"] = fillRule == "EvenOdd" ? "evenodd" : "nonzero";
    std::vector<const wxXmlNode*> children;
    if (!CollectChildElements(element, children, diagnostic))
        return false;
    // Serves twice: a repeated element is refused as soon as it turns up, and after the loop the
    // same set shows which required ones never came.
    std::set<std::string> seen;
    for (const wxXmlNode* child : children) {
        const std::string name = NameOf(child);
        if (!seen.insert(name).second)
            return Refuse(diagnostic, "styles.xml_duplicate", SW_TEXT("Duplicate style property element."));
        bool ok = true;
        if (name == "qv:ElementStyle.Fill")
            ok = ReadBrush(child, style.fill, diagnostic);
        else if (name == "qv:ElementStyle.Stroke")
            ok = ReadBrush(child, style.stroke, diagnostic);
        else if (name == "qv:ElementStyle.Color")
            ok = ReadColorContext(child, style, diagnostic);
        else if (name == "qv:StrokeGeometry")
            ok = ReadStrokeGeometry(child, style, diagnostic);
        else
            return Refuse(diagnostic, "styles.xml_element", FilledFinding(kUnsupportedObjectFinding, name));
        if (!ok)
            return false;
    }
    // The defaults of a new ElementStyle would otherwise hide a missing part, so a file with only
    // Fill and Stroke is refused instead of being completed.
    for (const char* required : {"qv:ElementStyle.Color", "qv:ElementStyle.Fill", "qv:ElementStyle.Stroke",
                                 "qv:StrokeGeometry"})
        if (seen.count(required) == 0)
            return Refuse(diagnostic, "styles.incomplete",
                          SW_TEXT("Complete styles require Color, Fill, Stroke and StrokeGeometry."));
    return true;
}

}  // namespace

// Passes a null alpha when the attribute is absent and a pointer to its text when it is there,
// even if empty, so that ReadColorAttributeTexts can tell the two apart.
bool ReadColorAttributes(const wxXmlNode* element, std::string& color)
{
    const std::string colorText = GetAttributeUtf8(element, "Color");
    if (!HasAttribute(element, "qv:ColorAlpha"))
        return ReadColorAttributeTexts(colorText, nullptr, color);
    const std::string alpha = GetAttributeUtf8(element, "qv:ColorAlpha");
    return ReadColorAttributeTexts(colorText, &alpha, color);
}

// Validation has to come first, since the code below looks properties up with at() and maps
// spellings without checking them. The text grows in a local string, so a refused library leaves
// the caller's output as it was.
bool WriteStyleLibrary(const StyleLibrary& library, std::string& output, Diagnostic& diagnostic)
{
    if (!ValidateStyleLibrary(library, diagnostic))
        return false;
    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<qv:StyleLibrary";
    AppendXmlAttribute(out, "xmlns:qv", kStyleNamespace);
    AppendXmlAttribute(out, "xmlns:x", kXamlLanguageNamespace);
    AppendXmlAttribute(out, "xmlns", kXamlPresentationNamespace);
    AppendXmlAttribute(out, "Version", "1");
    AppendXmlAttribute(out, "Id", EscapeXml(library.id));
    AppendXmlAttribute(out, "Name", EscapeXml(library.name));
    out += ">\n";
    for (const ElementStyle& style : library.styles) {
        // Tested between styles so that an oversized library stops growing soon after it crosses
        // the limit. The closing tag only adds to the length, so the cut-off text cannot slip
        // through the final test.
        if (out.size() > kMaxLibraryBytes)
            break;  // already too long: the check below refuses it
        out += "  <qv:ElementStyle";
        AppendXmlAttribute(out, "x:Key", style.key);
        AppendXmlAttribute(out, "Name", EscapeXml(style.name));
        AppendXmlAttribute(out, "Opacity", PropertyOf(style, "opacity"));
        AppendXmlAttribute(out, "FillOpacity", PropertyOf(style, "fill-opacity"));
        AppendXmlAttribute(out, "StrokeOpacity", PropertyOf(style, "stroke-opacity"));
        // Two-way choices like this one and the three-way ones below name all values but the last,
        // which relies on the validation above.
        AppendXmlAttribute(out, "FillRule", PropertyOf(style, "fill-rule") == "evenodd" ? "EvenOdd" : "NonZero");
        out += ">\n    <qv:ElementStyle.Color>";
        if (style.colorContext) {
            out += "<qv:SolidColor";
            WriteColorAttributes(out, *style.colorContext);
            out += "/>";
        } else {
            out += "<qv:InheritColor/>";
        }
        out += "</qv:ElementStyle.Color>\n    <qv:ElementStyle.Fill>";
        WriteBrush(out, style.fill);
        out += "</qv:ElementStyle.Fill>\n    <qv:ElementStyle.Stroke>";
        WriteBrush(out, style.stroke);
        out += "</qv:ElementStyle.Stroke>\n    <qv:StrokeGeometry";
        AppendXmlAttribute(out, "Width", PropertyOf(style, "stroke-width"));
        const std::string& cap = PropertyOf(style, "stroke-linecap");
        AppendXmlAttribute(out, "LineCap", cap == "butt" ? "Butt" : cap == "round" ? "Round" : "Square");
        const std::string& join = PropertyOf(style, "stroke-linejoin");
        AppendXmlAttribute(out, "LineJoin", join == "miter" ? "Miter" : join == "round" ? "Round" : "Bevel");
        AppendXmlAttribute(out, "MiterLimit", PropertyOf(style, "stroke-miterlimit"));
        const std::string& dash = PropertyOf(style, "stroke-dasharray");
        // An SVG "none" goes out as an empty attribute, not as a missing one, because
        // ReadStrokeGeometry insists that DashArray is there.
        AppendXmlAttribute(out, "DashArray", dash == "none" ? std::string() : dash);
        AppendXmlAttribute(out, "DashOffset", PropertyOf(style, "stroke-dashoffset"));
        AppendXmlAttribute(out, "Units", "SvgUserUnits");
        out += "/>\n  </qv:ElementStyle>\n";
    }
    out += "</qv:StyleLibrary>\n";
    if (out.size() > kMaxLibraryBytes)
        return Refuse(diagnostic, "styles.xml_limits", SW_TEXT("Serialized library exceeds the 4 MiB limit."));
    output = std::move(out);
    return true;
}

// Runs from cheap and general checks to detailed ones: the raw text, the XML tree, the root with
// its namespaces and version, each style, then the library as a whole. The first failure ends the
// work, and the caller's library is assigned only at the very end.
bool ParseStyleLibrary(std::string_view text, StyleLibrary& output, Diagnostic& diagnostic)
{
    diagnostic = Diagnostic{};
    if (!ScanStyleLibraryText(text, diagnostic))
        return false;
    // Owns the nodes that the readers walk through raw pointers, so it has to live until the last
    // style is read. The library keeps copies of the texts and needs nothing from it afterwards.
    wxXmlDocument document;
    bool parsed = false;
    {
        // Logging is off only while this object lives, so the braces limit the silence to the load
        // itself.
        wxLogNull quiet;  // a refused text must not reach the toolkit's log
        parsed = swsvg::LoadXmlTreeInOnePass(text, document, true);
    }
    if (!parsed || document.GetRoot() == nullptr)
        return Refuse(diagnostic, "styles.xml", SW_TEXT("The style library is not valid XML."));
    wxXmlNode* root = document.GetRoot();
    Diagnostic inner;
    // NormalizeNamespaces must run before the comparisons, which look for names with the literal
    // qv: and x: prefixes throughout this reader.
    if (!NormalizeNamespaces(root) || NameOf(root) != "qv:StyleLibrary" ||
        !CheckAttributes(root, {"xmlns:qv", "xmlns:x", "xmlns", "Version", "Id", "Name"}, inner))
        return Refuse(diagnostic, "styles.xml_namespace",
                      SW_TEXT("This is not an Quorvel v1 style library with the supported namespace bindings."));
    // An exact text match: "1.0", "01" and a missing attribute are all refused.
    if (GetAttributeUtf8(root, "Version") != "1")
        return Refuse(diagnostic, "styles.version", SW_TEXT("This style library format version is not supported."));
    StyleLibrary library;
    library.id = GetAttributeUtf8(root, "Id");
    library.name = GetAttributeUtf8(root, "Name");
    std::vector<const wxXmlNode*> children;
    if (!CollectChildElements(root, children, diagnostic))
        return false;
    for (const wxXmlNode* child : children) {
        ElementStyle style;
        if (!ReadElementStyle(child, style, diagnostic))
            return false;
        library.styles.push_back(std::move(style));
        // Counted after adding, so 1024 styles pass and the 1025th stops the reading at once,
        // before the rest of a long file is turned into styles.
        if (library.styles.size() > kMaxStylesPerLibrary)
            return Refuse(diagnostic, "styles.xml_limits", SW_TEXT("A library may contain at most 1024 styles."));
    }
    // Applies the rules that no single element can show, and the value checks the readers above
    // left open. It is the same check WriteStyleLibrary starts with, so a library that was read
    // meets the writer's precondition too.
    if (!ValidateStyleLibrary(library, diagnostic))
        return false;
    output = std::move(library);
    return true;
}

}  // namespace swstyles
