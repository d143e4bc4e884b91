#include "svg/optimize/ActiveContent.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include <wx/xml/xml.h>

#include "common/text/DataUrlText.h"
#include "common/text/TextConversion.h"
#include "common/text/XmlText.h"
#include "svg/optimize/OptimizerScan.h"
#include "svg/optimize/OptimizerText.h"
#include "svg/optimize/PassiveCss.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsvg {

using optimizetext::LowerAsciiCopy;
using optimizetext::TrimXmlWhite;

namespace {

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> choices)
{
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

std::string_view LocalPart(std::string_view qualified)
{
    const std::size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

constexpr const char* kMathMlNamespaceUri = "http://www.w3.org/1998/Math/MathML";

// XHTML that lays out text and nothing else: no form, frame, media, link or
// navigation. The names are compared as written, since XHTML is read with
// case and an HTML page folds it.
bool IsPassiveXhtml(std::string_view local)
{
    return IsOneOf(local, {"div", "span", "p", "br", "b", "i", "em", "strong", "sub", "sup", "ul", "ol", "li",
                           "table", "tr", "td", "th", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "code", "img"});
}

// The attributes kept XHTML may carry; a data: raster source of an img is
// judged apart.
bool IsPassiveXhtmlAttribute(std::string_view local)
{
    return IsOneOf(local, {"class", "style", "id", "lang", "dir", "title", "width", "height", "alt"});
}

// The start tags by which an HTML parser leaves a drawing it reads inside a
// page: what follows one is read as HTML, whatever the XML said.
// A page folds attribute names: "COLOR" on a font is its colour.
bool IsFontBreakoutAttribute(std::string_view lowerName) { return IsOneOf(lowerName, {"color", "face", "size"}); }

bool LeavesDrawingInHtml(std::string_view lower, const wxXmlNode* element)
{
    if (lower == "font") {
        for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
            if (IsFontBreakoutAttribute(LowerAsciiCopy(sw::ToUtf8(a->GetName()))))
                return true;
        }
        return false;
    }
    return sw::LeavesDrawingInPage(lower);
}

// The elements SVG 1.1 defines (with the drop shadow filter primitive and
// the names below), by their names folded: any other element without a prefix is one a page may
// know as HTML, so it carries only the passive XHTML attributes.
bool IsSvgElementName(std::string_view lower)
{
    return IsOneOf(lower, {"a", "altglyph", "altglyphdef", "altglyphitem", "animate", "animatecolor",
                           "animatemotion", "animatetransform", "circle", "clippath", "color-profile", "cursor",
                           "defs", "desc", "ellipse", "feblend", "fecolormatrix", "fecomponenttransfer",
                           "fecomposite", "feconvolvematrix", "fediffuselighting", "fedisplacementmap",
                           "fedistantlight", "fedropshadow", "feflood", "fefunca", "fefuncb", "fefuncg", "fefuncr",
                           "fegaussianblur", "feimage", "femerge", "femergenode", "femorphology", "feoffset",
                           "fepointlight", "fespecularlighting", "fespotlight", "fetile", "feturbulence", "filter",
                           "font", "font-face", "font-face-format", "font-face-name", "font-face-src",
                           "font-face-uri", "foreignobject", "g", "glyph", "glyphref", "hkern", "image", "line",
                           "lineargradient", "marker", "mask", "metadata", "missing-glyph", "mpath", "path",
                           "pattern", "polygon", "polyline", "radialgradient", "rect", "script", "set", "stop",
                           "style", "svg", "switch", "symbol", "text", "textpath", "title", "tref", "tspan", "use",
                           "view", "vkern",
                           // Flowed text as drawing programs write it, and the
                           // later paint servers: no page knows these as HTML.
                           "flowroot", "flowregion", "flowpara", "flowspan", "flowdiv", "flowregionbreak",
                           "flowline", "flowtref", "flowregionexclude", "solidcolor", "hatch", "hatchpath", "mesh",
                           "meshgradient", "meshrow", "meshpatch"});
}

// Whether a name equals a lower-case ASCII word, ASCII letters compared
// without case.
bool SameAsciiFolded(const wxString& name, std::string_view lower)
{
    if (name.length() != lower.size())
        return false;
    std::size_t i = 0;
    for (const wxUniChar c : name) {
        const wxUniChar::value_type v = c.GetValue();
        const wxUniChar::value_type folded = v >= 'A' && v <= 'Z' ? v - 'A' + 'a' : v;
        if (folded != static_cast<unsigned char>(lower[i++]))
            return false;
    }
    return true;
}

enum class ContentReading {
    Drawing,  // as part of the drawing, in XML and in a page alike
    Page,     // as XHTML in XML and as HTML in a page
    XmlOnly,  // as XHTML in XML, but as part of the drawing in a page
};

// What an element makes of its content: a foreign object's is XHTML (in
// XML) or HTML (in a page, where a drawing's title and desc hold HTML too,
// and only by their name without a prefix). Asked for every ancestor of
// every attribute, so most names are turned away by their length alone.
ContentReading ContentReadingOf(const wxXmlNode* element)
{
    const wxString& name = element->GetName();
    const std::size_t length = name.length();
    if (length == 13 || length == 5 || length == 4) {
        if (SameAsciiFolded(name, "foreignobject") || SameAsciiFolded(name, "title") || SameAsciiFolded(name, "desc"))
            return ContentReading::Page;
        return ContentReading::Drawing;
    }
    if (length <= 14 || name.Find(':') == wxNOT_FOUND)
        return ContentReading::Drawing;
    const std::string qualified = sw::ToUtf8(name);
    if (LowerAsciiCopy(LocalPart(qualified)) != "foreignobject")
        return ContentReading::Drawing;
    return ResolveElementNamespace(element, qualified) == kSvgNamespaceUri ? ContentReading::XmlOnly
                                                                           : ContentReading::Drawing;
}

// How the nearest ancestor that changes the reading makes `element` read.
ContentReading ReadingInside(const wxXmlNode* element)
{
    for (const wxXmlNode* e = element->GetParent(); e && e->GetType() == wxXML_ELEMENT_NODE; e = e->GetParent()) {
        const ContentReading reading = ContentReadingOf(e);
        if (reading != ContentReading::Drawing)
            return reading;
    }
    return ContentReading::Drawing;
}

bool IsAnimation(std::string_view local)
{
    return local == "set" || local.rfind("animate", 0) == 0;
}

// The attributes whose value a browser loads or follows as a URL.
bool IsUrlAttribute(std::string_view qualified, std::string_view local)
{
    return LowerAsciiCopy(qualified) == "xml:base" ||
           IsOneOf(local, {"href", "src", "data", "content", "action", "formaction", "poster", "background", "cite",
                           "longdesc", "codebase", "srcset", "imagesrcset", "imagesizes", "lowsrc", "dynsrc",
                           "manifest", "icon", "ping", "archive", "classid", "usemap"});
}

// The elements whose source may be an embedded raster picture.
bool TakesRasterSource(std::string_view local) { return local == "image" || local == "img" || local == "feimage"; }

bool IsLocalReference(std::string_view value)
{
    const std::string_view trimmed = TrimXmlWhite(value);
    return trimmed.empty() || trimmed.front() == '#';
}

std::string AttributeValue(const wxXmlAttribute& attribute) { return sw::ToUtf8(attribute.GetValue()); }

// The source an XHTML img loads, if it names one.
bool HasRasterSource(const wxXmlNode* element)
{
    bool raster = false;
    for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
        const std::string name = LowerAsciiCopy(LocalPart(sw::ToUtf8(a->GetName())));
        if (name == "src")
            raster = IsRasterDataUrl(AttributeValue(*a));
    }
    return raster;
}

// An animation that moves a link or a source off the file's own fragments.
bool AnimatesLinkOutside(const wxXmlNode* element)
{
    // Read as a page reads them: attribute names folded, the target's name
    // without the white space around it.
    const wxXmlAttribute* targetAttribute = nullptr;
    for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
        if (LowerAsciiCopy(sw::ToUtf8(a->GetName())) == "attributename")
            targetAttribute = a;
    }
    if (!targetAttribute)
        return false;
    const std::string qualified = LowerAsciiCopy(TrimXmlWhite(AttributeValue(*targetAttribute)));
    const std::string name(LocalPart(qualified));
    if (name.rfind("on", 0) == 0)
        return true;
    if (!IsUrlAttribute(qualified, name))
        return false;
    for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
        if (!IsOneOf(LowerAsciiCopy(sw::ToUtf8(a->GetName())), {"values", "from", "to", "by"}))
            continue;
        const std::string text = AttributeValue(*a);
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find(';', start);
            if (end == std::string::npos)
                end = text.size();
            if (!IsLocalReference(std::string_view(text).substr(start, end - start)))
                return true;
            start = end + 1;
        }
    }
    return false;
}

bool HoldsPresentationUrl(std::string_view local)
{
    return IsOneOf(local, {"style", "fill", "stroke", "filter", "mask", "clip-path", "cursor"}) ||
           local.rfind("marker", 0) == 0;
}

std::string StyleSheetText(const wxXmlNode* element)
{
    std::string text;
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            text += XmlNodeTextUtf8(child);
    }
    return text;
}

}  // namespace

QualifiedElementName ResolveElementName(const wxXmlNode* element)
{
    QualifiedElementName name;
    const std::string qualified = sw::ToUtf8(element->GetName());
    name.local = LowerAsciiCopy(LocalPart(qualified));
    if (qualified.find(':') != std::string::npos) {
        name.uri = ResolveElementNamespace(element, qualified);
        return name;
    }
    // No default declared anywhere up is the drawing's own; one declared
    // empty takes the element out of every namespace.
    static const wxString xmlns("xmlns");
    for (const wxXmlNode* e = element; e && e->GetType() == wxXML_ELEMENT_NODE; e = e->GetParent()) {
        wxString value;
        if (e->GetAttribute(xmlns, &value)) {
            name.uri = sw::ToUtf8(value);
            return name;
        }
    }
    name.uri = std::string(kSvgNamespaceUri);
    return name;
}

bool IsRasterDataUrl(std::string_view value) { return sw::IsRasterDataUrl(value); }

bool SpellsScriptUrl(std::string_view value)
{
    if (value.find(':') == std::string_view::npos)
        return false;
    // As a browser reads a URL: white space and control characters inside
    // the scheme do not count, nor does case.
    std::string folded;
    folded.reserve(std::min<std::size_t>(value.size(), 4096));
    for (const char c : value) {
        if (static_cast<unsigned char>(c) > 0x20)
            folded += optimizetext::LowerAscii(c);
    }
    for (std::string_view scheme : {"javascript:", "vbscript:", "livescript:", "data:text/html", "data:text/xml",
                                    "data:application/xhtml", "data:application/xml"}) {
        if (folded.find(scheme) != std::string::npos)
            return true;
    }
    return false;
}

bool PageEndsCommentEarly(std::string_view text)
{
    return (!text.empty() && text.front() == '>') || text.rfind("->", 0) == 0 ||
           text.find("--!>") != std::string_view::npos;
}

bool IsPageMarkup(const wxXmlNode* element)
{
    return element && element->GetType() == wxXML_ELEMENT_NODE && ReadingInside(element) != ContentReading::Drawing;
}

namespace {

// Whether a style element's sheet is refused, with what in it refuses it in
// `css`.
bool RefusesSheet(const wxXmlNode* element, std::string* css)
{
    std::string found = FindActiveCss(StyleSheetText(element), CssText::Sheet);
    if (found.empty())
        return false;
    if (css)
        *css = std::move(found);
    return true;
}

// What the two rules below decide by CSS alone names the CSS in `css`.
bool IsActiveElementFor(const wxXmlNode* element, std::string* css)
{
    if (!element || element->GetType() != wxXML_ELEMENT_NODE)
        return false;
    const QualifiedElementName name = ResolveElementName(element);
    if (name.local == "script" || name.local == "handler")
        return true;
    const std::string qualified = sw::ToUtf8(element->GetName());
    const bool prefixed = qualified.find(':') != std::string::npos;
    const bool xhtml = name.uri == kXhtmlNamespaceUri;
    // Markup of a page: passive XHTML by its exact name, and nothing else;
    // where a page still reads the drawing, none by which it leaves it.
    const ContentReading reading = ReadingInside(element);
    if (reading != ContentReading::Drawing) {
        if (!xhtml || !IsPassiveXhtml(LocalPart(qualified)))
            return true;
        if (reading == ContentReading::XmlOnly && !prefixed && LeavesDrawingInHtml(name.local, element))
            return true;
        return name.local == "img" && !HasRasterSource(element);
    }
    if (!prefixed && LeavesDrawingInHtml(name.local, element))
        return true;
    if (name.uri == kSvgNamespaceUri) {
        if (name.local == "style" && RefusesSheet(element, css))
            return true;
        return IsAnimation(name.local) && AnimatesLinkOutside(element);
    }
    // Outside the drawing's namespace only what no browser reads stays:
    // passive XHTML and another vocabulary's notes, each under a prefix
    // (which a page reads as an unknown name).
    if (!prefixed || name.uri == kMathMlNamespaceUri || name.uri == "#unbound")
        return true;
    if (xhtml)
        return !IsPassiveXhtml(LocalPart(qualified)) || (name.local == "img" && !HasRasterSource(element));
    return name.local == "style" && RefusesSheet(element, css);
}

// Whether CSS in an attribute is refused, with what refuses it in `css`.
bool RefusesCss(std::string_view value, CssText kind, std::string* css)
{
    std::string found = FindActiveCss(value, kind);
    if (found.empty())
        return false;
    if (css)
        *css = std::move(found);
    return true;
}

bool IsActiveAttributeFor(const wxXmlNode* element, const wxXmlAttribute& attribute, std::string* css)
{
    const std::string qualified = sw::ToUtf8(attribute.GetName());
    if (qualified == "xmlns" || qualified.rfind("xmlns:", 0) == 0)
        return false;
    const std::string local = LowerAsciiCopy(LocalPart(qualified));
    if ((local.size() > 2 && local.rfind("on", 0) == 0) || local == "srcdoc")
        return true;
    if (ReadingInside(element) != ContentReading::Drawing) {
        if (qualified == "xml:lang" || qualified == "xml:space")
            return false;
        if (qualified.find(':') != std::string::npos)
            return true;
        if (local == "src")
            return LowerAsciiCopy(LocalPart(sw::ToUtf8(element->GetName()))) != "img" ||
                   !IsRasterDataUrl(AttributeValue(attribute));
        if (local == "style")
            return RefusesCss(AttributeValue(attribute), CssText::Declarations, css);
        return !IsPassiveXhtmlAttribute(local);
    }
    // What a page may read as HTML carries no more than passive XHTML; a
    // font, none of the attributes by which a page leaves the drawing.
    const wxString& elementName = element->GetName();
    if (elementName.find(':') == wxString::npos && qualified.find(':') == std::string::npos) {
        const std::string elementLower = LowerAsciiCopy(sw::ToUtf8(elementName));
        if (elementLower == "font" && IsFontBreakoutAttribute(local))
            return true;
        if (!IsSvgElementName(elementLower) && !IsPassiveXhtmlAttribute(local))
            return true;
    } else if (elementName.find(':') == wxString::npos && qualified != "xml:lang" && qualified != "xml:space" &&
               !IsSvgElementName(LowerAsciiCopy(sw::ToUtf8(elementName)))) {
        return true;
    }
    // Most values (path data of megabytes above all) name no scheme and sit
    // in no attribute that loads or takes url(): they are not converted.
    const wxString& raw = attribute.GetValue();
    const bool scheme = raw.find(':') != wxString::npos;
    if (!scheme && !IsUrlAttribute(qualified, local) && !HoldsPresentationUrl(local))
        return false;
    const std::string value = AttributeValue(attribute);
    if (scheme && SpellsScriptUrl(value))
        return true;
    if (IsUrlAttribute(qualified, local) && !IsLocalReference(value)) {
        const bool image = TakesRasterSource(LowerAsciiCopy(LocalPart(sw::ToUtf8(element->GetName()))));
        return !(image && local != "srcset" && IsRasterDataUrl(value));
    }
    return HoldsPresentationUrl(local) &&
           RefusesCss(value, local == "style" ? CssText::Declarations : CssText::Value, css);
}

}  // namespace

bool IsActiveElement(const wxXmlNode* element) { return IsActiveElementFor(element, nullptr); }

bool IsActiveAttribute(const wxXmlNode* element, const wxXmlAttribute& attribute)
{
    return IsActiveAttributeFor(element, attribute, nullptr);
}

std::string RefusedCssOfElement(const wxXmlNode* element)
{
    std::string css;
    return IsActiveElementFor(element, &css) ? css : std::string();
}

std::string RefusedCssOfAttribute(const wxXmlNode* element, const wxXmlAttribute& attribute)
{
    std::string css;
    return IsActiveAttributeFor(element, attribute, &css) ? css : std::string();
}

std::string FindActiveContent(const wxXmlNode* root) { return FindActiveContentFinding(root).what; }

ActiveContentFinding FindActiveContentFinding(const wxXmlNode* root)
{
    std::vector<const wxXmlNode*> stack;
    if (root)
        stack.push_back(root);
    while (!stack.empty()) {
        const wxXmlNode* node = stack.back();
        stack.pop_back();
        // Before and after the root as well as inside it.
        if (node->GetType() == wxXML_DOCUMENT_NODE) {
            for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
                stack.push_back(child);
            continue;
        }
        if (node->GetType() == wxXML_PI_NODE)
            return {"the processing instruction " + sw::ToUtf8(node->GetName()), {}};
        if (node->GetType() == wxXML_COMMENT_NODE && PageEndsCommentEarly(sw::ToUtf8(node->GetContent())))
            return {"a comment that a page ends early", {}};
        // A page ends the section at its first ">" and reads what follows
        // as markup; without one inside, it ends at the section's own end.
        // Anywhere, since text written back as read keeps the section: a
        // page that reads it as HTML ends it at its first ">", and markup
        // after that would be read as such.
        std::string converted;
        std::optional<std::string_view> section = HeldXmlText(node);
        if (!section && node->GetType() == wxXML_CDATA_SECTION_NODE) {
            converted = sw::ToUtf8(node->GetContent());
            section = converted;
        }
        if (node->GetType() == wxXML_CDATA_SECTION_NODE && node->GetParent() &&
            (sw::CdataLetsMarkupOut(*section) ||
             (section->find('>') != std::string::npos &&
              (ContentReadingOf(node->GetParent()) != ContentReading::Drawing || IsPageMarkup(node->GetParent())))))
            return {"a CDATA section in the " + sw::ToUtf8(node->GetParent()->GetName()) + " element", {}};
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const std::string name = sw::ToUtf8(node->GetName());
        std::string css;
        if (IsActiveElementFor(node, &css))
            return {"the " + name + " element", css};
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
            if (IsActiveAttributeFor(node, *a, &css))
                return {"the " + sw::ToUtf8(a->GetName()) + " attribute of the " + name + " element", css};
        }
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            stack.push_back(child);
    }
    return {};
}

}  // namespace swsvg
