/*
 * Turns wxXml trees into text and finds or rewrites the id references inside them. Escaping for
 * attributes and for text shares one routine, and canonical text builds on the attribute form.
 * RewriteIdReferences visits a subtree through ForEachElement and applies one map of old to new
 * ids to definitions, links, paint values and embedded stylesheets, leaving the CSS url part to
 * RewriteCssUrlReferences. Ids missing from the map stay as they are.
 */
#include "sprites/engine/SpriteReferences.h"

#include <algorithm>
#include <vector>

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "common/text/NumberText.h"
#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteXml.h"
#include "styles/embedded/EmbeddedCss.h"
#include "svg/optimize/XmlTreeWriter.h"

namespace swsprite {

namespace {

// Tabs and line breaks become character references because an XML parser turns literal ones in
// attribute values into spaces. Going byte by byte cannot split a character, as the bytes of a
// multi-byte UTF-8 sequence all lie above the ASCII range.
std::string Escape(const wxString& text, bool xmlText)
{
    std::string out;
    for (char c : sw::ToUtf8(text)) {
        switch (c) {
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        // An apostrophe and a closing angle bracket may stand unescaped in a double-quoted
        // attribute value, so just the text form replaces them.
        case '\'': out += xmlText ? "&apos;" : "'"; break;
        case '>': out += xmlText ? "&gt;" : ">"; break;
        default: out += c;
        }
    }
    return out;
}

bool IsBlank(const std::string& text) { return TrimXmlSpace(text).empty(); }

}  // namespace

// An explicit stack replaces recursion, so deep nesting does not use up the call stack. Parents
// come before their children, but siblings are visited last to first. Children are read after the
// callback returns, so it may replace them, though it must not delete the element itself. A null
// root is ignored.
void ForEachElement(wxXmlNode* root, const std::function<void(wxXmlNode*)>& callback)
{
    std::vector<wxXmlNode*> stack{root};
    while (!stack.empty()) {
        wxXmlNode* node = stack.back();
        stack.pop_back();
        if (!node || node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        callback(node);
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                stack.push_back(child);
    }
}

// SetRoot hands the element to the local document, which deletes it on return. Pass a detached
// node that the caller can give up and does not use afterwards. The result is empty if writing
// fails.
std::string SerializeXmlSubtree(wxXmlNode* element)
{
    wxXmlDocument document;
    document.SetVersion("1.0");
    document.SetFileEncoding("UTF-8");
    document.SetRoot(element);
    std::string written;
    // Keeps wxWidgets from logging while the tree is written; a failure shows in the empty result
    // alone.
    wxLogNull quiet;
    return swsvg::WriteXmlTreeAsUtf8(document, wxXML_NO_INDENTATION, written) ? written : std::string();
}

// Consumes the element in the same way as SerializeXmlSubtree.
std::string SerializeWithoutDeclaration(wxXmlNode* element)
{
    const std::string text = SerializeXmlSubtree(element);
    const std::size_t declarationEnd = text.find("?>");
    // A failed serialization is empty, has no declaration end, and so comes back empty here.
    if (declarationEnd == std::string::npos)
        return {};
    // Searching for the next bracket also drops a line break between the declaration and the
    // element.
    const std::size_t start = text.find('<', declarationEnd);
    return start == std::string::npos ? std::string() : text.substr(start);
}

std::string EscapeAttributeText(const wxString& text) { return Escape(text, false); }

std::string EscapeXmlText(const wxString& text) { return Escape(text, true); }

// Elements that differ only in attribute order, namespace declarations or blank text give the same
// result: <g b="2" a="1"> </g> and <g a="1" b="2"/> both become <g a="1" b="2"></g>. Other content
// is added unescaped, so the output need not parse as XML. The element must not be null.
std::string CanonicalElementText(const wxXmlNode* element)
{
    // Iterative: an element's text is finished after all its children.
    std::string out;
    struct Frame {
        const wxXmlNode* node;
        const wxXmlNode* next;
    };
    auto open = [&out](const wxXmlNode* node) {
        // The map sorts attributes by name, which removes the source order from the output.
        std::map<std::string, wxString> attributes;
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
            const std::string name = sw::ToUtf8(a->GetName());
            if (name != "xmlns" && name.rfind("xmlns:", 0) != 0)
                attributes[name] = a->GetValue();
        }
        out += "<" + sw::ToUtf8(node->GetName());
        for (const auto& [name, value] : attributes)
            out += " " + name + "=\"" + EscapeAttributeText(value) + "\"";
        out += ">";
    };
    std::vector<Frame> stack;
    open(element);
    stack.push_back({element, element->GetChildren()});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (!frame.next) {
            out += "</" + sw::ToUtf8(frame.node->GetName()) + ">";
            stack.pop_back();
            continue;
        }
        const wxXmlNode* child = frame.next;
        // Advance before the push below: push_back may reallocate the stack and leave the frame
        // reference dangling.
        frame.next = child->GetNext();
        if (child->GetType() == wxXML_ELEMENT_NODE) {
            open(child);
            stack.push_back({child, child->GetChildren()});
        } else {
            const std::string content = sw::ToUtf8(child->GetContent());
            if (!IsBlank(content))
                out += content;
        }
    }
    return out;
}

// Quotes and spaces inside the brackets are dropped when an id is replaced. With a mapped to b,
// "url( '#a' ) red" becomes "url(#b) red". Unmatched references keep their spelling.
std::string RewriteCssUrlReferences(std::string_view value, const std::map<std::string, std::string>& ids)
{
    std::string out(value);
    std::size_t pos = 0;
    while (true) {
        // Recomputed on each round because a replacement can change the length and shift later
        // positions.
        const std::string lower = AsciiLowercase(out);
        pos = lower.find("url(", pos);
        if (pos == std::string::npos)
            break;
        const std::size_t start = pos + 4;
        const std::size_t close = start < out.size() ? out.find(')', start) : std::string::npos;
        // An unclosed url( ends the search, and the remaining text is kept unchanged.
        if (close == std::string::npos)
            break;
        std::string_view reference = TrimXmlSpace(std::string_view(out).substr(start, close - start));
        if (reference.size() >= 2 && (reference.front() == '\'' || reference.front() == '"') &&
            reference.back() == reference.front())
            reference = reference.substr(1, reference.size() - 2);
        const auto it = reference.size() >= 2 && reference[0] == '#' ? ids.find(std::string(reference.substr(1))) : ids.end();
        if (it == ids.end()) {
            pos = close + 1;
            continue;
        }
        const std::string replacement = "url(#" + it->second + ")";
        out.replace(pos, close + 1 - pos, replacement);
        // Resuming after the replacement keeps a new id from being mapped again. If a and b swap
        // names, "url(#a) url(#b)" becomes "url(#b) url(#a)".
        pos += replacement.size();
    }
    return out;
}

void RewriteIdReferences(wxXmlNode* root, const std::map<std::string, std::string>& ids)
{
    static const wxString kStyleName = "style";
    ForEachElement(root, [&ids](wxXmlNode* element) {
        // Expanded copies nest, and each level rewrites everything inside
        // it: only the attributes that can hold a reference are converted,
        // and only a changed value is written back.
        for (wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
            const std::string name = sw::ToUtf8(a->GetName());
            const bool href = name == "href" || name == "xlink:href";
            if (name != "id" && !href && !InheritablePaintProperties().count(name) && name != "style")
                continue;
            const std::string original = sw::ToUtf8(a->GetValue());
            // Definitions use the same map as references, so a renamed element and the links to it
            // continue to match.
            if (name == "id") {
                const auto it = ids.find(original);
                if (it != ids.end())
                    a->SetValue(sw::FromUtf8(it->second));
                continue;
            }
            std::string value = original;
            if (href && value.size() >= 2 && value[0] == '#') {
                const auto it = ids.find(value.substr(1));
                if (it != ids.end())
                    value = "#" + it->second;
            }
            value = RewriteCssUrlReferences(value, ids);
            if (value != original)
                a->SetValue(sw::FromUtf8(value));
        }
        if (element->GetName() != kStyleName)
            return;
        std::string text;
        std::vector<swsvgstyles::Rule> rules;
        swsvgstyles::Diagnostic diagnostic;
        // A sheet split by comments or several pieces is left alone: writing
        // back only its first piece would drop the rules after it.
        if (!ReadSingleSheetText(element, text) || !swsvgstyles::ParseStyleSheet(text, rules, diagnostic))
            return;
        // The sheet is written back from its parsed rules even if no id in it changed, so its
        // formatting can differ afterwards.
        for (auto& rule : rules)
            for (auto& declaration : rule.declarations)
                declaration.value = RewriteCssUrlReferences(declaration.value, ids);
        // RemoveChild only detaches the node, so it has to be deleted separately. The loop takes
        // the first child again until none is left.
        while (wxXmlNode* child = element->GetChildren()) {
            element->RemoveChild(child);
            delete child;
        }
        element->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), sw::FromUtf8(swsvgstyles::FormatStyleSheet(rules))));
    });
}

// These attributes hold bare ids without a hash. The transparent comparator lets a string_view be
// looked up without building a string.
bool IsIdReferenceAttribute(std::string_view name)
{
    static const std::set<std::string, std::less<>> names = {
        "aria-labelledby", "aria-describedby", "aria-controls", "aria-owns", "aria-flowto",
        "aria-activedescendant", "aria-details", "aria-errormessage", "viewTarget"};
    return names.count(name) != 0;
}

std::set<std::string> FindHashReferences(std::string_view text, const std::set<std::string>& knownIds)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a percent sign followed by two hex digits is decoded, so "%23a" becomes "#a", while
        // a trailing "%2" stays literal.
        if (text[i] == '%' && i + 2 < text.size() && sw::HexDigitValue(text[i + 1]) >= 0 &&
            sw::HexDigitValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(sw::HexDigitValue(text[i + 1]) * 16 + sw::HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    std::set<std::string> found;
    std::size_t pos = 0;
    while ((pos = decoded.find('#', pos)) != std::string::npos) {
        const std::size_t start = pos + 1;
        const std::size_t end = decoded.find_first_of(" \t\r\n\"')<>", start);
        const std::string candidate = decoded.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The candidate must equal a known id in full; "#icon2" does not count as a use of "icon".
        if (knownIds.count(candidate))
            found.insert(candidate);
        // Continuing just after the hash rather than after the candidate gives nested hashes a
        // turn: "#a#b" tries "a#b" and then "b".
        pos = start;
    }
    return found;
}

}  // namespace swsprite
