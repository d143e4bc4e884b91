/*
 * Writes an element and everything below it as SVG text, either close to the stored values or
 * minified, and for the whole tree or just a selection of serials. The entry point reserves the
 * output buffer, then hands one string to a writer that appends to it from start to end. Visiting
 * an element writes its start tag and attributes; a container then pushes a frame, and the main
 * loop feeds that frame's children back to the visit until they run out and the end tag is due.
 * Selection and use state travel down in the frames, so a chosen group or a definition passes its
 * whole content through. A use stays a reference while its target is part of the output or cannot
 * be resolved, and otherwise becomes a group or bare content. The free functions at the end give
 * other writers the same attribute rules.
 */
#include "svg/writer/SvgDomSerializer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <utility>

#include "common/text/NumberText.h"
#include "common/text/XmlText.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/writer/NumberFormat.h"

namespace swsvg {

using wxlunasvg::AttributeEntry;
using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace {

// CssOnly: a property that is no presentation attribute (readers take it
// from CSS only): written as an attribute where the source had one, which
// draws as it drew, and as a declaration of the style where it came from
// CSS.
enum class ValueRule { Stored, Visibility, Number, CssOnly };

// One row of the table below. A row's index is also the index of its property in
// PresentationIds(), so the two arrays are walked together.
struct PresentationAttribute {
    std::string_view name;
    ValueRule rule;
};

// Attributes come out in the order of these rows. The size must match the row count: a larger
// number would still compile and leave rows with empty names at the end.
constexpr std::array<PresentationAttribute, 41> kPresentationAttributes = {{
    {"id", ValueRule::Stored},
    {"class", ValueRule::Stored},
    {"style", ValueRule::Stored},
    {"transform", ValueRule::Stored},
    {"visibility", ValueRule::Visibility},
    {"display", ValueRule::Stored},
    {"opacity", ValueRule::Number},
    {"xml:space", ValueRule::Stored},
    {"fill", ValueRule::Stored},
    {"fill-opacity", ValueRule::Number},
    {"fill-rule", ValueRule::Stored},
    {"stroke", ValueRule::Stored},
    {"stroke-width", ValueRule::Stored},
    {"stroke-linecap", ValueRule::Stored},
    {"stroke-linejoin", ValueRule::Stored},
    {"stroke-miterlimit", ValueRule::Stored},
    {"stroke-dasharray", ValueRule::Stored},
    {"stroke-dashoffset", ValueRule::Stored},
    {"stroke-opacity", ValueRule::Number},
    {"clip-path", ValueRule::Stored},
    {"clip-rule", ValueRule::Stored},
    {"mask", ValueRule::Stored},
    {"marker-start", ValueRule::Stored},
    {"marker-mid", ValueRule::Stored},
    {"marker-end", ValueRule::Stored},
    {"filter", ValueRule::Stored},
    {"paint-order", ValueRule::Stored},
    {"vector-effect", ValueRule::Stored},
    {"color-interpolation", ValueRule::Stored},
    {"color-interpolation-filters", ValueRule::Stored},
    {"mix-blend-mode", ValueRule::CssOnly},
    {"isolation", ValueRule::CssOnly},
    {"color", ValueRule::Stored},
    {"pointer-events", ValueRule::Stored},
    {"xlink:href", ValueRule::Stored},
    {"href", ValueRule::Stored},
    {"font-family", ValueRule::Stored},
    {"font-size", ValueRule::Stored},
    {"font-style", ValueRule::Stored},
    {"font-weight", ValueRule::Stored},
    {"text-anchor", ValueRule::Stored},
}};
// "dominant-baseline" completes the list; the model has no property for it,
// so it can never be written and is left out above.

const std::array<PropertyID, kPresentationAttributes.size()>& PresentationIds()
{
    // Built on the first call and kept for the life of the program, so the name lookups run once
    // and not for each element written. The language makes this first call thread-safe.
    static const auto ids = [] {
        std::array<PropertyID, kPresentationAttributes.size()> result{};
        for (std::size_t i = 0; i < kPresentationAttributes.size(); ++i)
            result[i] = wxlunasvg::propertyIdFromName(kPresentationAttributes[i].name);
        return result;
    }();
    return ids;
}

// Hands back a reference because a value can be very long, path data above all, and would
// otherwise be copied on its way to the output.
const std::string& Stored(const SVGElement* element, PropertyID id) { return element->getAttribute(id); }

// The style text to write: the stored style, then each CSS-only property
// that came from CSS and that the stored style does not declare.
std::string StyleText(const SVGElement* element)
{
    std::string style = element->getAttribute(PropertyID::Style);
    const auto& ids = PresentationIds();
    for (std::size_t i = 0; i < kPresentationAttributes.size(); ++i) {
        if (kPresentationAttributes[i].rule != ValueRule::CssOnly)
            continue;
        // Only a value that outranks plain markup came from CSS. One at or below that level was an
        // attribute in the source, and the callers write it as an attribute again.
        const AttributeEntry* entry = element->findAttribute(ids[i]);
        if (!entry || entry->specificity <= wxlunasvg::kSpecificityMarkup || entry->value.empty() ||
            style.find(kPresentationAttributes[i].name) != std::string::npos)
            continue;
        // Trailing blanks and semicolons go first so that exactly one semicolon joins the parts:
        // "fill:red; " plus an isolation of "isolate" gives "fill:red;isolation:isolate". A style
        // made of nothing else ends up empty and gets no leading semicolon.
        while (!style.empty() && (style.back() == ' ' || style.back() == ';'))
            style.pop_back();
        if (!style.empty())
            style += ';';
        style.append(kPresentationAttributes[i].name).append(":").append(entry->value);
    }
    return style;
}

// A name the model does not know maps to Unknown and counts as absent here, so callers may pass
// the result of a name lookup without checking it.
bool Has(const SVGElement* element, PropertyID id) { return id != PropertyID::Unknown && element->hasAttribute(id); }

// The five characters an attribute value or text must not hold as they are.
void AppendEscaped(std::string& out, std::string_view text) { sw::kXmlMarkupEscaper.Append(out, text); }

// An empty value writes nothing at all, not name="". Callers rely on this and pass texts that may
// be empty, such as the style or a use group's transform. The name is not escaped, so it must
// already be a valid attribute name.
void WriteAttributeText(std::string& out, std::string_view name, std::string_view value)
{
    if (value.empty())
        return;
    out += ' ';
    out += name;
    out += "=\"";
    AppendEscaped(out, value);
    out += '"';
}

// `asUseGroup` leaves out what a use's stand-in group must not carry: the
// reference (a group has none) and the transform (written with the use's
// placement added).
void WritePresentation(std::string& out, const SVGElement* element, bool minify, int precision, bool withId,
                       bool asUseGroup = false)
{
    const auto& ids = PresentationIds();
    // The style comes first where the element has one; otherwise with the
    // first CSS-only property that came from CSS.
    bool styleWritten = element->findAttribute(PropertyID::Style) != nullptr;
    // One pass over the table, with the tag left open: the caller adds its own attributes
    // afterwards and closes it.
    for (std::size_t i = 0; i < kPresentationAttributes.size(); ++i) {
        const PropertyID id = ids[i];
        if (id == PropertyID::Unknown || (!withId && id == PropertyID::Id) ||
            (asUseGroup && (id == PropertyID::Transform || id == PropertyID::Href)))
            continue;
        const AttributeEntry* entry = element->findAttribute(id);
        if (!entry)
            continue;
        const PresentationAttribute& attribute = kPresentationAttributes[i];
        switch (attribute.rule) {
        case ValueRule::Stored:
            // The style row does not write the bare stored value, since declarations that came
            // from CSS have to be merged into it. This also covers a style that is present but
            // empty.
            WriteAttributeText(out, attribute.name, id == PropertyID::Style ? StyleText(element) : entry->value);
            break;
        case ValueRule::CssOnly:
            // Markup values stay attributes. For a CSS value the first such row writes a style
            // holding all of them, as StyleText collects every CSS-only property in one go.
            if (entry->specificity <= wxlunasvg::kSpecificityMarkup)
                WriteAttributeText(out, attribute.name, entry->value);
            else if (!styleWritten)
                WriteAttributeText(out, "style", StyleText(element));
            // Prevents a second style attribute, which would make the XML malformed. With
            // mix-blend-mode and isolation both from CSS and no stored style, the first row writes
            // both declarations and the second row writes nothing.
            styleWritten = styleWritten || entry->specificity > wxlunasvg::kSpecificityMarkup;
            break;
        case ValueRule::Visibility:
            // Visible is the initial value, so writing it is left out to save text.
            if (IsNonDefaultVisibility(entry->value))
                WriteAttributeText(out, attribute.name, entry->value);
            break;
        case ValueRule::Number:
            // "0.50" at two decimals becomes ".5" when minified and "0.5" otherwise.
            WriteAttributeText(out, attribute.name, NormalizeNumberAttribute(entry->value, minify, precision));
            break;
        }
    }
}

// Gives "0" for a missing property, so the result can be written without a presence check.
// Minified, "0.250" at two decimals becomes ".25"; otherwise the stored text is passed on
// untouched.
std::string Coordinate(const SVGElement* element, PropertyID id, bool minify, int precision)
{
    if (!Has(element, id))
        return "0";
    const std::string& text = Stored(element, id);
    return minify ? ReformatNumberText(text, precision) : text;
}

void WriteCoordinate(std::string& out, const SVGElement* element, std::string_view name, PropertyID id, bool minify,
                     int precision)
{
    WriteAttributeText(out, name, Coordinate(element, id, minify, precision));
}

// Stored text reformatted in minify mode, written only when present.
void WriteOptionalNumber(std::string& out, const SVGElement* element, std::string_view name, PropertyID id, bool minify,
                         int precision)
{
    if (!Has(element, id))
        return;
    const std::string& text = Stored(element, id);
    WriteAttributeText(out, name, minify ? ReformatNumberText(text, precision) : text);
}

// For values that are not single numbers, such as keywords, lists and transforms; they are the
// same in minified text.
void WriteOptionalStored(std::string& out, const SVGElement* element, std::string_view name, PropertyID id)
{
    if (Has(element, id))
        WriteAttributeText(out, name, Stored(element, id));
}

// Returns a copy, because the fallback may be a literal with no stored string behind it. The
// fallback covers only a missing property: one that is present but empty stays empty, and the
// attribute is then not written.
std::string StoredOr(const SVGElement* element, PropertyID id, std::string_view fallback)
{
    return Has(element, id) ? Stored(element, id) : std::string(fallback);
}

// Writes the start tag of the outermost viewport and of nested ones alike; having a parent element
// is what tells them apart. Visit pushes the frame with the matching end tag afterwards.
void WriteRootStartTag(std::string& out, const SVGElement* element, bool minify, int precision, bool withId)
{
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    if (!minify) {
        WriteAttributeText(out, "version", "1.1");
        out += " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
        if (withId)
            WriteOptionalStored(out, element, "id", PropertyID::Id);
        WriteOptionalStored(out, element, "class", PropertyID::Class);
        WriteAttributeText(out, "style", StyleText(element));
    }
    // Both texts are kept as they were written because the viewBox below may be built from them.
    // They stay empty when the attribute is missing or empty, and then no viewBox is made up.
    std::string width;
    std::string height;
    if (Has(element, PropertyID::Width) && !Stored(element, PropertyID::Width).empty()) {
        // Minified sizes are rounded to whole numbers. A width of 120.4 and a height of 80 without
        // a viewBox give width="120", height="80" and viewBox="0 0 120 80", so the box agrees with
        // the size as written and not with the stored one.
        width = minify ? ReformatNumberText(Stored(element, PropertyID::Width), 0) : Stored(element, PropertyID::Width);
        WriteAttributeText(out, "width", width);
    }
    if (Has(element, PropertyID::Height) && !Stored(element, PropertyID::Height).empty()) {
        height =
            minify ? ReformatNumberText(Stored(element, PropertyID::Height), 0) : Stored(element, PropertyID::Height);
        WriteAttributeText(out, "height", height);
    }
    if (Has(element, PropertyID::ViewBox) && !Stored(element, PropertyID::ViewBox).empty())
        WriteAttributeText(out, "viewBox", Stored(element, PropertyID::ViewBox));
    else if (minify && !width.empty() && !height.empty())
        WriteAttributeText(out, "viewBox", "0 0 " + width + " " + height);
    // An inner viewport is placed by its x and y and painted with its own
    // presentation attributes; without them it draws elsewhere or in the
    // wrong colours. (The outermost one's are the document text's own.)
    if (element->parentElement()) {
        WriteOptionalStored(out, element, "preserveAspectRatio", PropertyID::PreserveAspectRatio);
        WriteOptionalNumber(out, element, "x", PropertyID::X, minify, precision);
        WriteOptionalNumber(out, element, "y", PropertyID::Y, minify, precision);
        WriteOptionalStored(out, element, "overflow", PropertyID::Overflow);
        const auto& ids = PresentationIds();
        std::string rest;
        for (std::size_t i = 0; i < kPresentationAttributes.size(); ++i) {
            const PropertyID id = ids[i];
            // These three were settled at the top of the tag. Writing them again would repeat
            // attributes in text that is not minified.
            if (id == PropertyID::Id || id == PropertyID::Class || id == PropertyID::Style)
                continue;
            if (const AttributeEntry* entry = element->findAttribute(id)) {
                if (kPresentationAttributes[i].rule == ValueRule::Number)
                    WriteAttributeText(out, kPresentationAttributes[i].name,
                                       NormalizeNumberAttribute(entry->value, minify, precision));
                else if (kPresentationAttributes[i].rule == ValueRule::CssOnly) {
                    // Declared in the style written above (not in minified
                    // text, which writes no style on a viewport).
                    if (entry->specificity <= wxlunasvg::kSpecificityMarkup)
                        WriteAttributeText(out, kPresentationAttributes[i].name, entry->value);
                } else if (kPresentationAttributes[i].rule == ValueRule::Stored || IsNonDefaultVisibility(entry->value))
                    WriteAttributeText(out, kPresentationAttributes[i].name, entry->value);
            }
        }
    }
    out += ">\n";
}

// Shortest text that reads back to the same float: 0.1f gives "0.1" and not "0.100000001". The
// result does not depend on the locale, and the buffer holds any float in this form; an error
// would give an empty string.
std::string FormatUserUnits(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

// Which elements a selection lets through, looked up in a sorted copy.
class Selection {
public:
    // Takes a copy, so the caller's list keeps its order. The sort is what makes the binary search
    // in Contains valid.
    explicit Selection(const std::vector<std::uint32_t>& serials) : m_serials(serials)
    {
        std::sort(m_serials.begin(), m_serials.end());
    }
    bool Contains(int serial) const
    {
        // The sign is tested before the cast, since -1 would turn into 4294967295 and could match
        // an entry. An element whose serial is zero or negative is therefore never selected.
        return serial > 0 && std::binary_search(m_serials.begin(), m_serials.end(), static_cast<std::uint32_t>(serial));
    }

private:
    std::vector<std::uint32_t> m_serials;
};

// A null selection means that everything is chosen. This is also how a chosen container lets its
// whole content through.
bool IsSelected(const SVGElement* element, const Selection* selection)
{
    return !selection || selection->Contains(element->serial());
}

// One open container: its children still to write, the selection they get,
// whether text nodes among them are written, and the end tag to close with.
struct Frame {
    // The child to visit next. Null means that the content is finished and the end tag is due.
    const SVGNode* next;
    // Not owned. Null once an ancestor was chosen or is a definition, so that nothing below is
    // filtered any more.
    const Selection* selection;
    bool writeText;
    // Set for everything below an expanded use and handed on to nested frames, so that no copied
    // element writes an id at any depth.
    bool insideUse;
    // Always a string literal, so the pointer stays valid. It is empty for a container that wrote
    // no start tag, which keeps tags balanced.
    const char* endTag;
};

// Walks depth first with its own stack in place of recursion, so a deeply nested document grows a
// vector and not the call stack.
class Writer {
public:
    Writer(bool minify, int precision, std::string& out) : m_minify(minify), m_precision(precision), m_out(out) {}

    void Run(const SVGElement* root, const Selection* selection)
    {
        m_root = root;
        // The root is visited directly and never through a frame, so its siblings stay out of the
        // text.
        Visit(root, selection, false);
        while (!m_stack.empty()) {
            Frame& frame = m_stack.back();
            if (!frame.next) {
                m_out += frame.endTag;
                m_stack.pop_back();
                continue;
            }
            const SVGNode* node = frame.next;
            // Has to move on before Visit runs. Visit may push a frame and leave this reference
            // dangling, and without the step the same child would be visited again and again.
            frame.next = node->nextSibling();
            if (node->isTextNode()) {
                // Gradients turn this off, so that white space between their stops is dropped
                // while the stops themselves are written.
                if (frame.writeText)
                    AppendEscaped(m_out, static_cast<const wxlunasvg::SVGTextNode*>(node)->data());
                continue;
            }
            if (node->isElement()) {
                // Copy what Visit needs: pushing may move the frame.
                const Selection* selection = frame.selection;
                const bool insideUse = frame.insideUse;
                Visit(static_cast<const SVGElement*>(node), selection, insideUse);
            }
        }
    }

private:
    // Call it only after the start tag is complete, because the children's text follows directly.
    // With no children the next turn of the loop writes the end tag at once.
    void Open(const SVGElement* element, const Selection* childSelection, bool writeText, bool insideUse,
              const char* endTag)
    {
        m_stack.push_back(Frame{element->firstChild(), childSelection, writeText, insideUse, endTag});
    }

    void Visit(const SVGElement* e, const Selection* selection, bool insideUse)
    {
        // Content expanded from a "use" repeats its target, ids included;
        // the copy is written without them so ids stay unique.
        const bool withId = !insideUse;
        // Each case either writes a complete element or writes a start tag and calls Open. It must
        // not visit children itself: Run does that from the frame.
        switch (e->id()) {
        case ElementID::Svg:
            WriteRootStartTag(m_out, e, m_minify, m_precision, withId);
            Open(e, selection, true, insideUse, "</svg>\n");
            return;
        case ElementID::G:
        case ElementID::Defs: {
            const bool isGroup = e->id() == ElementID::G;
            if (IsSelected(e, selection)) {
                m_out += isGroup ? "<g" : "<defs";
                WritePresentation(m_out, e, m_minify, m_precision, withId);
                m_out += ">\n";
                // The children get no selection, so choosing group 7 alone also writes its
                // children 8 and 9.
                Open(e, nullptr, true, insideUse, isGroup ? "</g>\n" : "</defs>\n");
            } else {
                // A group that is not chosen writes no tags, but its children are still checked
                // one by one: with 8 chosen and 7 not, element 8 comes out without the group
                // around it.
                Open(e, selection, true, insideUse, "");
            }
            return;
        }
        case ElementID::Path:
            if (!StartShape("<path", e, selection, withId))
                return;
            // An empty path is still written as an element, only without its data.
            if (Has(e, PropertyID::D) && !Stored(e, PropertyID::D).empty()) {
                // Two calls: one conditional expression of both would copy
                // the stored text, which can be the whole document.
                if (m_minify)
                    WriteAttributeText(m_out, "d", wxlunasvg::minifyPathData(Stored(e, PropertyID::D), m_precision));
                else
                    WriteAttributeText(m_out, "d", Stored(e, PropertyID::D));
            }
            m_out += "/>\n";
            return;
        case ElementID::Rect:
            if (!StartShape("<rect", e, selection, withId))
                return;
            WriteCoordinates(e, {{"x", PropertyID::X},
                                 {"y", PropertyID::Y},
                                 {"width", PropertyID::Width},
                                 {"height", PropertyID::Height}});
            WriteOptionalNumber(m_out, e, "rx", PropertyID::Rx, m_minify, m_precision);
            WriteOptionalNumber(m_out, e, "ry", PropertyID::Ry, m_minify, m_precision);
            m_out += "/>\n";
            return;
        case ElementID::Circle:
            if (!StartShape("<circle", e, selection, withId))
                return;
            WriteCoordinates(e, {{"cx", PropertyID::Cx}, {"cy", PropertyID::Cy}, {"r", PropertyID::R}});
            m_out += "/>\n";
            return;
        case ElementID::Ellipse: {
            if (!StartShape("<ellipse", e, selection, withId))
                return;
            WriteCoordinates(e, {{"cx", PropertyID::Cx}, {"cy", PropertyID::Cy}});
            // A radius that is missing or exactly "0" takes the value of r. With r="5", no rx and
            // ry="3" the result is rx="5" and ry="3". The test compares text, so "0.0" counts as a
            // radius of its own.
            const std::string r = StoredOr(e, PropertyID::R, "0");
            std::string rx = StoredOr(e, PropertyID::Rx, "0");
            std::string ry = StoredOr(e, PropertyID::Ry, "0");
            if (rx == "0")
                rx = r;
            if (ry == "0")
                ry = r;
            WriteAttributeText(m_out, "rx", m_minify ? ReformatNumberText(rx, m_precision) : rx);
            WriteAttributeText(m_out, "ry", m_minify ? ReformatNumberText(ry, m_precision) : ry);
            m_out += "/>\n";
            return;
        }
        case ElementID::Line:
            if (!StartShape("<line", e, selection, withId))
                return;
            WriteCoordinates(
                e, {{"x1", PropertyID::X1}, {"y1", PropertyID::Y1}, {"x2", PropertyID::X2}, {"y2", PropertyID::Y2}});
            m_out += "/>\n";
            return;
        case ElementID::Polygon:
        case ElementID::Polyline:
            if (!StartShape(e->id() == ElementID::Polygon ? "<polygon" : "<polyline", e, selection, withId))
                return;
            // Unlike path data, the list of points goes out as stored in minified text too.
            WriteOptionalStored(m_out, e, "points", PropertyID::Points);
            m_out += "/>\n";
            return;
        // Gradients, like the clip paths, masks, markers, patterns and symbols below, are written
        // whatever the selection says, because a chosen shape may refer to one. IsWritten counts
        // on this, so a change here must be made there as well.
        case ElementID::LinearGradient:
            m_out += "<linearGradient";
            WritePresentation(m_out, e, m_minify, m_precision, withId);
            WriteAttributeText(m_out, "x1", StoredOr(e, PropertyID::X1, "0%"));
            WriteAttributeText(m_out, "y1", StoredOr(e, PropertyID::Y1, "0%"));
            WriteAttributeText(m_out, "x2", StoredOr(e, PropertyID::X2, "100%"));
            WriteAttributeText(m_out, "y2", StoredOr(e, PropertyID::Y2, "0%"));
            WriteGradientCommon(e);
            Open(e, nullptr, false, insideUse, "</linearGradient>\n");
            return;
        case ElementID::RadialGradient: {
            m_out += "<radialGradient";
            WritePresentation(m_out, e, m_minify, m_precision, withId);
            // The centre is read into variables because it is also the fallback for the focal
            // point: cx="30%" without fx writes fx="30%".
            const std::string cx = StoredOr(e, PropertyID::Cx, "50%");
            const std::string cy = StoredOr(e, PropertyID::Cy, "50%");
            WriteAttributeText(m_out, "cx", cx);
            WriteAttributeText(m_out, "cy", cy);
            WriteAttributeText(m_out, "r", StoredOr(e, PropertyID::R, "50%"));
            WriteAttributeText(m_out, "fx", StoredOr(e, PropertyID::Fx, cx));
            WriteAttributeText(m_out, "fy", StoredOr(e, PropertyID::Fy, cy));
            WriteOptionalStored(m_out, e, "fr", PropertyID::Fr);
            WriteGradientCommon(e);
            Open(e, nullptr, false, insideUse, "</radialGradient>\n");
            return;
        }
        // A stop writes a fixed set of attributes and is closed at once, so nothing below it is
        // visited.
        case ElementID::Stop:
            m_out += "<stop";
            WriteAttributeText(m_out, "offset", StoredOr(e, PropertyID::Offset, "0"));
            if (Has(e, PropertyID::Stop_Color)) {
                const std::string& color = Stored(e, PropertyID::Stop_Color);
                // "#FF0000" becomes "#f00" in minified text, while a colour name such as "red"
                // passes through unchanged.
                WriteAttributeText(m_out, "stop-color", m_minify ? ShortenHexColor(color) : color);
            }
            if (Has(e, PropertyID::Stop_Opacity)) {
                WriteAttributeText(m_out, "stop-opacity",
                                   NormalizeNumberAttribute(Stored(e, PropertyID::Stop_Opacity), m_minify, m_precision));
            }
            m_out += "/>\n";
            return;
        case ElementID::ClipPath:
            StartElement("<clipPath", e, withId);
            WriteOptionalStored(m_out, e, "clipPathUnits", PropertyID::ClipPathUnits);
            m_out += ">\n";
            Open(e, nullptr, true, insideUse, "</clipPath>\n");
            return;
        case ElementID::Mask:
            StartElement("<mask", e, withId);
            WriteOptionalNumbers(e, {{"x", PropertyID::X},
                                     {"y", PropertyID::Y},
                                     {"width", PropertyID::Width},
                                     {"height", PropertyID::Height}});
            WriteOptionalStored(m_out, e, "maskUnits", PropertyID::MaskUnits);
            WriteOptionalStored(m_out, e, "maskContentUnits", PropertyID::MaskContentUnits);
            WriteOptionalStored(m_out, e, "mask-type", PropertyID::Mask_Type);
            m_out += ">\n";
            Open(e, nullptr, true, insideUse, "</mask>\n");
            return;
        case ElementID::Marker:
            StartElement("<marker", e, withId);
            WriteOptionalStored(m_out, e, "viewBox", PropertyID::ViewBox);
            WriteOptionalStored(m_out, e, "preserveAspectRatio", PropertyID::PreserveAspectRatio);
            WriteOptionalNumbers(e, {{"refX", PropertyID::RefX},
                                     {"refY", PropertyID::RefY},
                                     {"markerWidth", PropertyID::MarkerWidth},
                                     {"markerHeight", PropertyID::MarkerHeight}});
            WriteOptionalStored(m_out, e, "markerUnits", PropertyID::MarkerUnits);
            WriteOptionalStored(m_out, e, "orient", PropertyID::Orient);
            WriteOptionalStored(m_out, e, "overflow", PropertyID::Overflow);
            m_out += ">\n";
            Open(e, nullptr, true, insideUse, "</marker>\n");
            return;
        case ElementID::Pattern:
            StartElement("<pattern", e, withId);
            WriteOptionalNumbers(e, {{"x", PropertyID::X},
                                     {"y", PropertyID::Y},
                                     {"width", PropertyID::Width},
                                     {"height", PropertyID::Height}});
            WriteOptionalStored(m_out, e, "patternUnits", PropertyID::PatternUnits);
            WriteOptionalStored(m_out, e, "patternContentUnits", PropertyID::PatternContentUnits);
            WriteOptionalStored(m_out, e, "patternTransform", PropertyID::PatternTransform);
            WriteOptionalStored(m_out, e, "viewBox", PropertyID::ViewBox);
            WriteOptionalStored(m_out, e, "preserveAspectRatio", PropertyID::PreserveAspectRatio);
            WriteOptionalStored(m_out, e, "overflow", PropertyID::Overflow);
            m_out += ">\n";
            Open(e, nullptr, true, insideUse, "</pattern>\n");
            return;
        case ElementID::Symbol:
            StartElement("<symbol", e, withId);
            WriteOptionalNumbers(e, {{"x", PropertyID::X},
                                     {"y", PropertyID::Y},
                                     {"width", PropertyID::Width},
                                     {"height", PropertyID::Height}});
            WriteOptionalStored(m_out, e, "viewBox", PropertyID::ViewBox);
            WriteOptionalStored(m_out, e, "preserveAspectRatio", PropertyID::PreserveAspectRatio);
            WriteOptionalStored(m_out, e, "overflow", PropertyID::Overflow);
            m_out += ">\n";
            Open(e, nullptr, true, insideUse, "</symbol>\n");
            return;
        case ElementID::Image:
            // Held markup replaces the whole element, so this test must come before any tag is
            // written.
            if (Has(e, PropertyID::Opaque_Markup)) {
                WriteHeldMarkup(e, selection, insideUse);
                return;
            }
            if (!StartShape("<image", e, selection, withId))
                return;
            WriteOptionalNumbers(e, {{"x", PropertyID::X},
                                     {"y", PropertyID::Y},
                                     {"width", PropertyID::Width},
                                     {"height", PropertyID::Height}});
            WriteOptionalStored(m_out, e, "preserveAspectRatio", PropertyID::PreserveAspectRatio);
            m_out += "/>\n";
            return;
        case ElementID::Text:
        case ElementID::Tspan: {
            const bool isText = e->id() == ElementID::Text;
            if (isText && Has(e, PropertyID::Opaque_Markup)) {
                WriteHeldMarkup(e, selection, insideUse);
                return;
            }
            if (!StartShape(isText ? "<text" : "<tspan", e, selection, withId))
                return;
            // These can be lists with one entry per character. They are written as stored because
            // the number reformatter keeps only the leading number: "10 20 30" would shrink to
            // "10".
            WriteOptionalStored(m_out, e, "x", PropertyID::X);
            WriteOptionalStored(m_out, e, "y", PropertyID::Y);
            WriteOptionalStored(m_out, e, "dx", PropertyID::Dx);
            WriteOptionalStored(m_out, e, "dy", PropertyID::Dy);
            WriteOptionalStored(m_out, e, "rotate", PropertyID::Rotate);
            WriteOptionalStored(m_out, e, "direction", PropertyID::Direction);
            // No line break inside the text: under xml:space="preserve" it
            // would become a visible blank.
            m_out += '>';
            // Text nodes are the content here, and a chosen text passes all of its spans through
            // without checking them against the selection.
            Open(e, nullptr, true, insideUse, isText ? "</text>\n" : "</tspan>");
            return;
        }
        case ElementID::Use:
            VisitUse(e, selection, insideUse);
            return;
        case ElementID::Opaque:
            WriteHeldMarkup(e, selection, insideUse);
            return;
        default:
            // An element with no case of its own writes no tags, yet the walk goes on below it, so
            // known elements inside it still reach the output.
            Open(e, selection, true, insideUse, "");
            return;
        }
    }

    // What the model does not edit goes back as it was read; inside a use's
    // expanded copy its ids would repeat, so it stays out.
    void WriteHeldMarkup(const SVGElement* e, const Selection* selection, bool insideUse)
    {
        if (insideUse || !IsSelected(e, selection))
            return;
        // As a page reads it too: a CDATA section or a comment that an HTML
        // parser ends early would let what it holds out as markup.
        sw::AppendMarkupForHtml(m_out, Stored(e, PropertyID::Opaque_Markup));
        m_out += '\n';
    }

    // Whether `target` appears in the text being written, so that a "use"
    // may keep pointing at it.
    bool IsWritten(const SVGElement* target, const Selection* selection) const
    {
        // Without a selection everything counts as chosen, and the walk below only has to find the
        // root and rule out expanded copies.
        bool chosen = !selection;
        for (const SVGElement* at = target; at; at = at->parentElement()) {
            switch (at->id()) {
            case ElementID::Use:
                // Inside an expanded copy: the original is what counts.
                return false;
            case ElementID::ClipPath:
            case ElementID::Mask:
            case ElementID::Marker:
            case ElementID::Pattern:
            case ElementID::Symbol:
            case ElementID::LinearGradient:
            case ElementID::RadialGradient:
                chosen = true;
                break;
            default:
                // One chosen element on the way up is enough, since a chosen group writes all that
                // it holds.
                if (!chosen && IsSelected(at, selection))
                    chosen = true;
                break;
            }
            // Tested after the switch so that the root's own kind and serial count too.
            if (at == m_root)
                return chosen;
        }
        // The walk ran out of parents without meeting the root, so the target lies outside the
        // part being written. This happens when a single group is exported whose use points
        // elsewhere in the document.
        return false;
    }

    // Three outcomes: a plain reference when the target is written or cannot be found, the bare
    // content of the copy when the use is not chosen, and otherwise a group that takes the place
    // of the use.
    void VisitUse(const SVGElement* e, const Selection* selection, bool insideUse)
    {
        const auto* use = static_cast<const wxlunasvg::SVGUseElement*>(e);
        const SVGElement* target = use->resolveHref(e);
        if (!target || IsWritten(target, selection)) {
            // The reference itself; its expanded copy is the model's own
            // and is not written.
            if (!StartShape("<use", e, selection, !insideUse))
                return;
            WriteOptionalNumbers(e, {{"x", PropertyID::X},
                                     {"y", PropertyID::Y},
                                     {"width", PropertyID::Width},
                                     {"height", PropertyID::Height}});
            m_out += "/>\n";
            return;
        }
        // The target is not written: the copy stands in for it, ids left
        // out so they stay unique, placed where the use placed it.
        if (!IsSelected(e, selection)) {
            // The copied elements are still checked by their own serials, and the flag for
            // expanded content is set so that they lose their ids.
            Open(e, selection, true, true, "");
            return;
        }
        m_out += "<g";
        WritePresentation(m_out, e, m_minify, m_precision, false, true);
        // The x and y of a use may carry units or percentages, while translate() takes plain
        // numbers, so both are resolved to user units first.
        const wxlunasvg::LengthResolver resolve(e, wxlunasvg::Units::UserSpaceOnUse);
        const float x = resolve.resolve(use->x(), wxlunasvg::LengthAxis::Horizontal);
        const float y = resolve.resolve(use->y(), wxlunasvg::LengthAxis::Vertical);
        std::string transform = Has(e, PropertyID::Transform) ? Stored(e, PropertyID::Transform) : std::string();
        // The placement goes after the use's own transform because the rightmost entry applies
        // first: transform="rotate(45)" with x="10" and y="0" gives "rotate(45) translate(10 0)".
        // Putting it first would move the content along the unrotated axes.
        if (x != 0.f || y != 0.f) {
            if (!transform.empty())
                transform += ' ';
            transform += "translate(" + FormatUserUnits(x) + " " + FormatUserUnits(y) + ")";
        }
        // WritePresentation was told to skip the transform, so this is the only one on the group.
        // With no transform and no offset the text is empty and no attribute is written.
        WriteAttributeText(m_out, "transform", transform);
        m_out += ">\n";
        Open(e, nullptr, true, true, "</g>\n");
    }

    // Used for definitions, so unlike StartShape it does not look at the selection. The tag stays
    // open for the caller's own attributes.
    void StartElement(const char* tag, const SVGElement* e, bool withId)
    {
        m_out += tag;
        WritePresentation(m_out, e, m_minify, m_precision, withId);
    }

    void WriteOptionalNumbers(const SVGElement* e,
                              std::initializer_list<std::pair<std::string_view, PropertyID>> numbers)
    {
        for (const auto& [name, id] : numbers)
            WriteOptionalNumber(m_out, e, name, id, m_minify, m_precision);
    }

    // Shapes outside the selection are left out whole; a selected one gets
    // its start tag and presentation attributes here.
    bool StartShape(const char* tag, const SVGElement* e, const Selection* selection, bool withId)
    {
        // On false nothing has been written and the caller must return at once. On true the tag is
        // still open, and the caller has to close it.
        if (!IsSelected(e, selection))
            return false;
        m_out += tag;
        WritePresentation(m_out, e, m_minify, m_precision, withId);
        return true;
    }

    // A missing coordinate is written as "0" here, whereas WriteOptionalNumbers leaves it out.
    void WriteCoordinates(const SVGElement* e,
                          std::initializer_list<std::pair<std::string_view, PropertyID>> coordinates)
    {
        for (const auto& [name, id] : coordinates)
            WriteCoordinate(m_out, e, name, id, m_minify, m_precision);
    }

    // Also closes the start tag, so it must be the last call before Open.
    void WriteGradientCommon(const SVGElement* e)
    {
        WriteOptionalStored(m_out, e, "gradientUnits", PropertyID::GradientUnits);
        WriteOptionalStored(m_out, e, "gradientTransform", PropertyID::GradientTransform);
        WriteOptionalStored(m_out, e, "spreadMethod", PropertyID::SpreadMethod);
        m_out += ">\n";
    }

    bool m_minify;
    int m_precision;
    // Owned by the caller and only ever appended to; the string must outlive the writer.
    std::string& m_out;
    // The containers that are open at the moment, innermost last. End tags come out right because
    // frames are popped in reverse order.
    std::vector<Frame> m_stack;
    // Set by Run before the first visit. IsWritten uses it to tell where the written part of the
    // document ends.
    const SVGElement* m_root = nullptr;
};

// About the size of the text the tree writes: the stored values and a
// little per element for names and markup. Reserving it up front saves
// copying a text of many megabytes each time it outgrows its buffer.
std::size_t EstimateWrittenSize(const SVGElement* root)
{
    // Room for what the document adds in place afterwards (the header, the
    // root's size and title): growing a text of many megabytes by a few
    // bytes would copy all of it.
    std::size_t size = 4096;
    // Children are taken in whatever order the stack gives, which does not matter for a sum.
    std::vector<const SVGNode*> pending{root};
    while (!pending.empty()) {
        const SVGNode* node = pending.back();
        pending.pop_back();
        if (node->isTextNode()) {
            size += static_cast<const wxlunasvg::SVGTextNode*>(node)->data().size();
            continue;
        }
        if (!node->isElement())
            continue;
        const auto* element = static_cast<const SVGElement*>(node);
        // A rect with width "100" and height "50" counts 48 + (3 + 24) + (2 + 24) = 101. The sum
        // ignores the selection and the growth from escaping, so it may be off either way; that
        // costs spare memory or another copy of the buffer, never wrong text.
        size += 48;
        for (const AttributeEntry& entry : element->attributes())
            size += entry.value.size() + 24;
        for (const SVGNode* child = element->firstChild(); child; child = child->nextSibling())
            pending.push_back(child);
    }
    return size;
}

}  // namespace

void WriteAttribute(std::string& out, std::string_view name, std::string_view value)
{
    WriteAttributeText(out, name, value);
}

void WritePresentationAttributes(std::string& out, wxlunasvg::Element element, bool minify, int precision)
{
    // An empty element handle writes nothing. Ids are included, so a caller that writes the same
    // element twice gets the id twice.
    if (const SVGElement* e = element.element())
        WritePresentation(out, e, minify, precision, true);
}

std::string ReadCoordinateAttribute(wxlunasvg::Element element, std::string_view name, bool minify, int precision)
{
    const SVGElement* e = element.element();
    if (!e)
        return "0";
    // A name that is not a known property also gives "0", the same answer as for a missing
    // attribute.
    return Coordinate(e, wxlunasvg::propertyIdFromName(name), minify, precision);
}

void WriteAttributeOrDefault(std::string& out, wxlunasvg::Element element, std::string_view name,
                             std::string_view fallback)
{
    // The view is used only within this one call, so it stays valid even if the attribute text is
    // a temporary. The fallback applies when the attribute is missing; one that is present but
    // empty writes nothing.
    WriteAttributeText(out, name, element.hasAttribute(name) ? std::string_view(element.getAttribute(name)) : fallback);
}

// Ignores case and surrounding white space: " Visible " and empty text give false, while "hidden",
// "collapse" and "inherit" give true.
bool IsNonDefaultVisibility(std::string_view text)
{
    const std::string_view trimmed = sw::TrimClassicSpace(text);
    if (trimmed.empty())
        return false;
    std::string lower(trimmed);
    for (char& c : lower) {
        // Only the letters A to Z are folded, which keeps the result independent of the user's
        // locale.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower != "visible";
}

std::string SvgDomSerializer(const wxlunasvg::Document* /*document*/, wxlunasvg::Element element,
                             const std::vector<std::uint32_t>* selection, bool minify, int precision)
{
    std::string out;
    const SVGElement* root = element.element();
    // An empty element handle gives an empty string and not an empty svg element.
    if (!root)
        return out;
    out.reserve(EstimateWrittenSize(root));
    // Holds the sorted copy until Run is done, as the frames keep pointers to it. A null selection
    // writes everything, while an empty list chooses nothing; definitions and viewport tags are
    // still written then.
    std::optional<Selection> chosen;
    if (selection)
        chosen.emplace(*selection);
    Writer(minify, precision, out).Run(root, chosen ? &*chosen : nullptr);
    return out;
}

}  // namespace swsvg
