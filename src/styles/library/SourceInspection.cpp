// The load-time look at the source beside the element tree, and the checks
// every style request makes on the elements it reads or changes.
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <array>
#include <cctype>

#include "styles/library/StyleCapture.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swstyles {
namespace {

using wxlunasvg::ElementID;
using wxlunasvg::SVGElement;

// Properties the element model does not carry; a harmful value of one
// changes the drawing in ways a style cannot see or reproduce.
constexpr std::array<std::string_view, 8> kUnsupportedProperties = {
    "vector-effect", "paint-order",    "color-interpolation", "color-interpolation-filters", "fr",
    "filter",        "mix-blend-mode", "isolation",
};

constexpr std::array<std::string_view, 5> kEffectProperties = {
    "clip-path", "mask", "marker-start", "marker-mid", "marker-end",
};

bool IsHarmlessValue(std::string_view property, const std::string& value)
{
    return value.empty() || value == "none" || value == "normal" || value == "sRGB" ||
           (property == "fr" && value == "0");
}

bool IsCssSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Tries the property pattern at `pos` (just past the optional ';' or '{');
// on a match gives the property, the value and where the match ends.
bool MatchDeclarationAt(const std::string& text, std::size_t pos, std::string& name, std::string& value,
                        std::size_t& end)
{
    while (pos < text.size() && IsCssSpace(text[pos]))
        ++pos;
    for (std::string_view candidate : kUnsupportedProperties) {
        if (text.size() - pos < candidate.size())
            continue;
        if (Lower(std::string_view(text).substr(pos, candidate.size())) != candidate)
            continue;
        std::size_t p = pos + candidate.size();
        while (p < text.size() && IsCssSpace(text[p]))
            ++p;
        if (p >= text.size() || text[p] != ':')
            continue;
        ++p;
        while (p < text.size() && IsCssSpace(text[p]))
            ++p;
        std::size_t stop = p;
        while (stop < text.size() && text[stop] != ';' && text[stop] != '}')
            ++stop;
        name = std::string(candidate);
        value = text.substr(p, stop - p);
        end = stop;
        return true;
    }
    return false;
}

void Record(UnsupportedSourceMap& map, const SVGElement* element, std::string reason)
{
    map[element] = std::move(reason);
}

// Joined text, CDATA and comment children of a style element.
std::string StyleSheetText(const wxXmlNode* node)
{
    std::string text;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        const wxXmlNodeType type = child->GetType();
        if (type == wxXML_TEXT_NODE || type == wxXML_CDATA_SECTION_NODE || type == wxXML_COMMENT_NODE)
            text += Utf8(child->GetContent());
    }
    return text;
}

// Iterative so that the nesting the parser allows never reaches the stack.
void InspectTree(const wxXmlNode* xmlRoot, const SVGElement* root, UnsupportedSourceMap& map)
{
    struct Frame {
        const wxXmlNode* node;
        const SVGElement* element;
    };
    std::vector<Frame> stack{{xmlRoot, root}};
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        const wxXmlNode* node = frame.node;
        const SVGElement* element = frame.element;
        for (const wxXmlAttribute* attribute = node->GetAttributes(); attribute; attribute = attribute->GetNext()) {
            const std::string name = Utf8(attribute->GetName());
            for (std::string_view property : kUnsupportedProperties) {
                if (name != property)
                    continue;
                if (!IsHarmlessValue(property, TrimWhitespace(Utf8(attribute->GetValue()))))
                    Record(map, element,
                           "The original SVG uses unsupported appearance property '" + name +
                               "'. It cannot be captured or replaced faithfully by a style.");
            }
        }
        wxString inlineStyle;
        if (node->GetAttribute("style", &inlineStyle)) {
            const std::string found = FindUnsupportedCssProperty(Utf8(inlineStyle));
            if (!found.empty())
                Record(map, element, "The original inline CSS uses unsupported appearance property '" + found + "'.");
        }
        if (Utf8(node->GetName()) == "style") {
            const std::string found = FindUnsupportedCssProperty(StyleSheetText(node));
            if (!found.empty())
                Record(map, root,
                       "The SVG stylesheet uses unsupported appearance property '" + found +
                           "'; its affected elements cannot be mapped safely.");
        }
        std::vector<Frame> children;
        const wxlunasvg::SVGNode* cursor = element->firstChild();
        const bool inDefs = element->id() == ElementID::Defs;
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            const std::string tag = Utf8(child->GetName());
            const ElementID kind = wxlunasvg::elementIdFromName(tag);
            if (kind == ElementID::Unknown || kind == ElementID::Star) {
                if (tag == "title" || tag == "desc" || tag == "metadata" || inDefs)
                    continue;
                Record(map, element, "The original SVG contains unsupported child element '" + tag + "'.");
                continue;
            }
            while (cursor && !cursor->isElement())
                cursor = cursor->nextSibling();
            if (!cursor || static_cast<const SVGElement*>(cursor)->id() != kind) {
                Record(map, element, "The original SVG element structure cannot be mapped safely for styles.");
                break;
            }
            children.push_back({child, static_cast<const SVGElement*>(cursor)});
            cursor = cursor->nextSibling();
        }
        // Pushed in reverse so that findings arrive in document order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
}

const char* const kHiddenMessage = "A selected element or descendant is hidden. Show it before using a style.";

bool IsContainerKind(ElementID kind) { return wxlunasvg::isHiddenKind(kind); }

bool InDocumentTree(const wxlunasvg::Document* document, const SVGElement* element)
{
    if (!document || !element || element->document() != document || !document->rootElement())
        return false;
    const SVGElement* top = element;
    while (top->parentElement())
        top = top->parentElement();
    return top == document->rootElement();
}

}  // namespace

std::string TrimWhitespace(std::string_view text)
{
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && space(text[begin]))
        ++begin;
    while (end > begin && space(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

bool FailWith(Diagnostic& diagnostic, std::string code, std::string message)
{
    return Refuse(diagnostic, std::move(code), std::move(message));
}

std::string OwnPropertyText(const SVGElement* element, std::string_view property)
{
    if (!element)
        return {};
    const wxlunasvg::PropertyID id = wxlunasvg::propertyIdFromName(property);
    if (id == wxlunasvg::PropertyID::Unknown)
        return {};
    return TrimWhitespace(element->getAttribute(id));
}

std::string ElementTagName(const SVGElement* element)
{
    if (!element)
        return "unsupported";
    switch (element->id()) {
    case ElementID::Circle:
        return "circle";
    case ElementID::Ellipse:
        return "ellipse";
    case ElementID::Image:
        return "image";
    case ElementID::Line:
        return "line";
    case ElementID::Path:
        return "path";
    case ElementID::Polygon:
        return "polygon";
    case ElementID::Polyline:
        return "polyline";
    case ElementID::Rect:
        return "rect";
    case ElementID::Svg:
        return "svg";
    case ElementID::Text:
        return "text";
    case ElementID::Tspan:
        return "tspan";
    case ElementID::Use:
        return "use";
    default: {
        const std::string_view name = wxlunasvg::elementNameFromId(element->id());
        return name.empty() ? std::string("unsupported") : std::string(name);
    }
    }
}

std::string FindUnsupportedCssProperty(std::string_view css)
{
    // Comments and quoted strings become blanks, so that nothing inside them
    // is read as a declaration while every offset stays where it was.
    std::string text(css);
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t close = text.find("*/", i + 2);
            const std::size_t end = close == std::string::npos ? text.size() : close + 2;
            for (std::size_t k = i; k < end; ++k)
                text[k] = ' ';
            i = end;
        } else if (text[i] == '"' || text[i] == '\'') {
            const char quote = text[i];
            std::size_t k = i + 1;
            while (k < text.size() && text[k] != quote)
                k += text[k] == '\\' ? 2 : 1;
            const std::size_t end = std::min(text.size(), k + 1);
            for (std::size_t m = i; m < end; ++m)
                text[m] = ' ';
            i = end;
        } else {
            ++i;
        }
    }
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::string name;
        std::string value;
        std::size_t end = 0;
        bool matched = false;
        if (pos == 0)
            matched = MatchDeclarationAt(text, 0, name, value, end);
        if (!matched && pos < text.size() && (text[pos] == ';' || text[pos] == '{'))
            matched = MatchDeclarationAt(text, pos + 1, name, value, end);
        if (!matched) {
            ++pos;
            continue;
        }
        if (!IsHarmlessValue(name, TrimWhitespace(value)))
            return name;
        pos = end > pos ? end : pos + 1;
    }
    return {};
}

void InspectSourceAppearance(const wxlunasvg::Document& document, const std::string& source,
                             UnsupportedSourceMap& unsupported, std::string& rootColor)
{
    unsupported.clear();
    rootColor.clear();
    const SVGElement* root = document.rootElement();
    if (!root)
        return;
    rootColor = root->getAttribute(wxlunasvg::PropertyID::Color);
    wxLogNull quiet;
    wxXmlDocument xml;
    if (source.empty() || !swsvg::LoadXmlTreeInOnePass(source, xml, false) || !xml.GetRoot()) {
        Record(unsupported, root, "The original SVG appearance cannot be inspected safely for style capture.");
        return;
    }
    InspectTree(xml.GetRoot(), root, unsupported);
}

void CollectDocumentElements(std::unordered_set<const SVGElement*>& elements, const SVGElement* element)
{
    if (!element)
        return;
    std::vector<const SVGElement*> stack{element};
    while (!stack.empty()) {
        const SVGElement* current = stack.back();
        stack.pop_back();
        elements.insert(current);
        for (const wxlunasvg::SVGNode* child : current->children())
            if (child->isElement())
                stack.push_back(static_cast<const SVGElement*>(child));
    }
}

bool CheckUnmappedSource(const StyleSourceContext& context, Diagnostic& diagnostic)
{
    if (!context.unsupportedSources || context.unsupportedSources->empty())
        return true;
    std::unordered_set<const SVGElement*> present;
    if (context.document)
        CollectDocumentElements(present, context.document->rootElement());
    for (const auto& [element, reason] : *context.unsupportedSources) {
        if (!present.count(element))
            return FailWith(diagnostic, "styles.unmapped_source",
                            "An unsupported source element was converted or removed; its remaining appearance "
                            "cannot be mapped safely. Reopen an SVG source whose remaining appearance is supported "
                            "before using Styles. This request has not changed the document. " +
                                reason);
    }
    return true;
}

bool CheckStyleTarget(const StyleSourceContext& context, const wxlunasvg::Element& element, Diagnostic& diagnostic,
                      const LockPredicate& isLocked, StyleTargetMode mode)
{
    const SVGElement* target = element.element();
    if (!InDocumentTree(context.document, target))
        return FailWith(diagnostic, "styles.invalid_target", "The element does not belong to this document.");
    const bool full = mode == StyleTargetMode::Full;
    if (full && target->isVisibilityHidden())
        return FailWith(diagnostic, "styles.hidden_target", kHiddenMessage);
    for (const SVGElement* current = target; current; current = current->parentElement()) {
        if (context.unsupportedSources) {
            const auto found = context.unsupportedSources->find(current);
            if (found != context.unsupportedSources->end())
                return FailWith(diagnostic, "styles.unsupported_appearance", found->second);
        }
        if (full) {
            if (isLocked && isLocked(wxlunasvg::Element(const_cast<SVGElement*>(current))))
                return FailWith(diagnostic, "styles.locked_target",
                                "A selected element or descendant is locked. Unlock it before using a style.");
            if (current->isDisplayNone() || IsContainerKind(current->id()))
                return FailWith(diagnostic, "styles.hidden_target", kHiddenMessage);
        }
        for (std::string_view effect : kEffectProperties) {
            const std::string value = OwnPropertyText(current, effect);
            if (!value.empty() && value != "none")
                return FailWith(diagnostic, "styles.unsupported_effect",
                                "Styles cannot faithfully copy or replace " + std::string(effect) +
                                    ". Remove the effect first.");
        }
    }
    return true;
}

bool CollectStyleTargets(const StyleSourceContext& context, const wxlunasvg::Element& selected,
                         std::vector<wxlunasvg::Element>& targets, std::unordered_set<const SVGElement*>& visited,
                         Diagnostic& diagnostic, const LockPredicate& isLocked)
{
    // An explicit stack: a group nested as deep as the model allows must not
    // cost the call stack anything.
    std::vector<wxlunasvg::Element> pending{selected};
    while (!pending.empty()) {
        const wxlunasvg::Element element = pending.back();
        pending.pop_back();
        if (!CheckStyleTarget(context, element, diagnostic, isLocked, StyleTargetMode::Full))
            return false;
        const SVGElement* node = element.element();
        if (!visited.insert(node).second)
            continue;
        if (wxlunasvg::isBasicShapeKind(node->id())) {
            targets.push_back(element);
            continue;
        }
        if (node->id() != ElementID::G)
            return FailWith(diagnostic, "styles.unsupported_target",
                            "Select drawable shapes or groups containing only supported shapes.");
        std::vector<wxlunasvg::Element> children;
        for (wxlunasvg::SVGNode* child : node->children())
            if (child->isElement())
                children.emplace_back(static_cast<SVGElement*>(child));
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
    return true;
}

}  // namespace swstyles
