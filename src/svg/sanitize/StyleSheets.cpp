// Style sheets resolved into presentation attributes, and inherited paint
// written onto the shapes that stand under a transform.
#include <array>
#include <atomic>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include <wx/xml/xml.h>

#include "common/text/InlineStyleText.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/SanitizerText.h"
#include "svg/sanitize/SvgSanitizer.h"

namespace swsvg {

using namespace sanitize_text;

namespace {

const char* const kInlinedStyleProperties[] = {
    "clip-path",      "clip-rule",        "color",
    "direction",      "display",          "fill",
    "fill-opacity",   "fill-rule",        "filter",           "font-family",
    "font-size",      "font-style",       "font-weight",
    "marker-end",     "marker-mid",       "marker-start",
    "mask",           "mask-type",        "opacity",
    "overflow",       "stop-color",       "stop-opacity",
    "stroke",         "stroke-dasharray", "stroke-dashoffset",
    "stroke-linecap", "stroke-linejoin",  "stroke-miterlimit",
    "stroke-opacity", "stroke-width",     "text-anchor",
    "visibility",     "white-space",
};

const char* const kInheritedPaintProperties[] = {
    "fill",           "stroke",          "stroke-width",      "stroke-dasharray", "stroke-dashoffset",
    "stroke-linecap", "stroke-linejoin", "stroke-miterlimit",
};

// The same names as the tree's text, made once: the paint walk asks every
// element of a drawing for each of them.
const std::array<wxString, std::size(kInheritedPaintProperties)>& InheritedPaintNames()
{
    static const auto names = [] {
        std::array<wxString, std::size(kInheritedPaintProperties)> made;
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = wxString::FromAscii(kInheritedPaintProperties[i]);
        return made;
    }();
    return names;
}

const StyleSheetResolver& DefaultStyleSheetResolver()
{
    static const StyleSheetResolver resolver;
    return resolver;
}

std::atomic<const StyleSheetResolver*> g_styleSheetResolver{nullptr};

const StyleSheetResolver& CurrentStyleSheetResolver()
{
    const StyleSheetResolver* installed = g_styleSheetResolver.load();
    return installed ? *installed : DefaultStyleSheetResolver();
}

bool IsPaintWalkElement(const std::string& name)
{
    return name == "svg" || name == "g" || IsGeometryElementName(Wide(name));
}

// The names are ASCII: widened as such, not through the locale's
// conversion, which costs more than the look-up on a large drawing.
wxString StyleOrAttribute(const wxXmlNode* element, const char* property)
{
    wxString value = sw::FindInlineStyleValue(element->GetAttribute(wxS("style"), wxString()), property);
    if (value.empty())
        value = element->GetAttribute(wxString::FromAscii(property), wxString());
    return value;
}

}  // namespace

bool StyleSheetResolver::BuildRendererCopy(const wxString& svgText, wxString& rendererCopy) const
{
    rendererCopy = svgText;
    return true;
}

void SetStyleSheetResolver(const StyleSheetResolver* resolver) { g_styleSheetResolver.store(resolver); }

void SetPresentationAttribute(wxXmlNode* element, const wxString& property, const wxString& value)
{
    if (!IsElement(element))
        return;
    wxString style;
    if (element->GetAttribute("style", &style)) {
        const std::string name = Utf8(property);
        std::string kept;
        const std::string declarations = Utf8(style);
        for (std::string_view field : SplitFields(declarations, [](char c) { return c == ';'; })) {
            const std::size_t colon = field.find(':');
            if (colon != std::string_view::npos && LowerAscii(Trimmed(field.substr(0, colon))) == name)
                continue;
            if (!kept.empty())
                kept += ';';
            kept += field;
        }
        DeleteAllAttributes(element, "style");
        if (!kept.empty())
            element->AddAttribute("style", Wide(kept));
    }
    SetNodeAttribute(element, property, value);
}

namespace {

void PushPaintDown(wxXmlNode* node, bool transformedAncestor, const std::map<wxString, wxString>& given,
                  const UseTargets& targets)
{
    if (!IsElement(node))
        return;
    const std::string name = LowerNameOf(node);
    if (!IsPaintWalkElement(name))
        return;
    // What an element passes on is copied only where it adds paint of its
    // own: thousands of shapes that only inherit then copy nothing.
    std::optional<std::map<wxString, wxString>> own;
    auto changing = [&]() -> std::map<wxString, wxString>& {
        if (!own)
            own = given;
        return *own;
    };
    if (name == "svg" && given.empty()) {
        std::map<wxString, wxString>& defaults = changing();
        defaults["fill"] = "black";
        defaults["stroke"] = "none";
        defaults["stroke-width"] = "1";
        defaults["stroke-dasharray"] = "none";
        defaults["stroke-dashoffset"] = "0";
    }
    const bool transformed = transformedAncestor || node->HasAttribute("transform");
    // As StyleOrAttribute for each property, with the style attribute read
    // once: most elements of a large drawing have none to search.
    wxString style;
    const bool styled = node->GetAttribute(wxS("style"), &style);
    // Below an element that sets its own colour, a currentColor paint from
    // above names that colour for some readers and the ancestor's for
    // others: it is left to inherit, as written, instead of being copied.
    wxString color = styled ? sw::FindInlineStyleValue(style, "color") : wxString();
    if (color.empty())
        color = node->GetAttribute(wxS("color"), wxString());
    if (!color.empty() && TrimSvgValue(color) != "inherit") {
        std::vector<wxString> named;
        for (const auto& [property, value] : own ? *own : given)
            if (TrimSvgValue(value).Lower() == "currentcolor")
                named.push_back(property);
        for (const wxString& property : named)
            changing().erase(property);
    }
    const auto& names = InheritedPaintNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        wxString value = styled ? sw::FindInlineStyleValue(style, names[i]) : wxString();
        if (value.empty())
            value = node->GetAttribute(names[i], wxString());
        if (!value.empty() && value != "inherit")
            changing()[kInheritedPaintProperties[i]] = value;
    }
    const std::map<wxString, wxString>& inherited = own ? *own : given;
    // What a use draws again inherits from the use as well: it keeps inheriting.
    if (transformed && IsGeometryElementName(Wide(name)) && !targets.IsDrawnAgain(node)) {
        for (const auto& [property, value] : inherited)
            SetPresentationAttribute(node, property, value);
    }
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        PushPaintDown(child, transformed, inherited, targets);
}

}  // namespace

void PushDownInheritedPaint(wxXmlNode* node, bool transformedAncestor, std::map<wxString, wxString> inherited)
{
    PushPaintDown(node, transformedAncestor, std::move(inherited), FindUseTargets(node));
}

bool ResolveStopCurrentColor(wxXmlNode* target, const wxXmlNode* source, std::uint64_t& budget)
{
    if (!IsElement(target) || !IsElement(source))
        return true;
    wxString color;
    for (const wxXmlNode* node = source; node; node = node->GetParent()) {
        if (!IsElement(node))
            continue;
        const wxString value = StyleOrAttribute(node, "color");
        if (value.empty() || value == "inherit" || value == "currentColor")
            continue;
        color = value;
        break;
    }
    if (StyleOrAttribute(source, "stop-color") != "currentColor" || color.empty())
        return true;
    const std::uint64_t length = Utf8(color).size();
    if (length > kMaxStopColourBytes || budget > kMaxStopColourBytes - length)
        return false;
    budget += length;
    SetPresentationAttribute(target, "stop-color", color);
    return true;
}

bool InlineStyleSheets(wxXmlNode* root)
{
    bool found = false;
    TreeHasStyleElement(found, root);
    if (!found)
        return true;
    if (!IsElement(root))
        return false;
    wxString rendererCopy;
    std::unique_ptr<wxlunasvg::Document> model;
    {
        wxXmlDocument copy;
        copy.SetRoot(new wxXmlNode(*root));
        StripExternalHrefs(copy.GetRoot());
        const wxString text = SerializeXmlDocumentToString(copy);
        if (text.empty() || !CurrentStyleSheetResolver().BuildRendererCopy(text, rendererCopy))
            return false;
    }
    model = wxlunasvg::Document::loadFromData(Utf8(rendererCopy));
    if (!model || !model->rootElement())
        return false;
    RenderedPairs pairs;
    if (!PairRenderedElements(pairs, root, model->rootElement()))
        return false;
    for (const auto& [xml, rendered] : pairs) {
        for (const char* property : kInlinedStyleProperties) {
            const wxlunasvg::PropertyID id = wxlunasvg::propertyIdFromName(property);
            if (id == wxlunasvg::PropertyID::Unknown)
                continue;
            if (const wxlunasvg::AttributeEntry* entry = rendered->findAttribute(id))
                SetPresentationAttribute(xml, property, Wide(entry->value));
        }
    }
    RemoveStyleElements(root);
    return true;
}

}  // namespace swsvg
