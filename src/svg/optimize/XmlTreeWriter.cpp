#include "svg/optimize/XmlTreeWriter.h"

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "common/text/StringOutputStream.h"
#include "common/text/TextConversion.h"
#include "common/text/XmlText.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsvg {

namespace {

// The toolkit's writer replaces these and nothing else: a value keeps its
// tabs and line breaks through a reader as references, text keeps only its
// carriage returns that way.
constexpr sw::XmlEscaper kValueEscaper{"&<>\"\t\n\r"};
constexpr sw::XmlEscaper kTextEscaper{"&<>\r"};

class TreeWriter {
public:
    TreeWriter(std::string& out, int indentStep, bool keepTextRuns)
        : m_out(out), m_step(indentStep), m_keepTextRuns(keepTextRuns)
    {
    }

    // False when a node or a string is beyond what this writer covers.
    // `pageMarkup`: whether a page reads the parent's content as HTML.
    bool Node(const wxXmlNode* node, int indent, bool pageMarkup = false)
    {
        switch (node->GetType()) {
        case wxXML_ELEMENT_NODE:
            return Element(node, indent, pageMarkup);
        // Never as a section: a page reads "<![CDATA[" as a comment that the
        // first ">" ends, and what follows it as markup.
        case wxXML_TEXT_NODE:
        case wxXML_CDATA_SECTION_NODE:
            if (const std::optional<std::string_view> held = HeldXmlText(node))
                return EscapedUtf8(*held, kTextEscaper);
            return Escaped(node->GetContent(), kTextEscaper);
        case wxXML_COMMENT_NODE: {
            std::string text;
            if (!sw::AppendStrictUtf8(text, node->GetContent()))
                return false;
            m_out += "<!--";
            m_out += sw::CommentTextForMarkup(text);
            return Literal("-->");
        }
        case wxXML_PI_NODE:
            // A page reads it as a comment that its first ">" ends.
            if (node->GetContent().Find('>') != wxNOT_FOUND)
                return true;
            m_out += "<?";
            return Plain(node->GetName()) && Literal(" ") && Plain(node->GetContent()) && Literal("?>");
        default:
            return false;
        }
    }

    bool Literal(const char* text)
    {
        m_out += text;
        return true;
    }

private:
    bool Element(const wxXmlNode* node, int indent, bool pageMarkup)
    {
        std::string name;
        if (!sw::AppendStrictUtf8(name, node->GetName()))
            return false;
        const sw::PageReading reading = sw::ReadElementAsPage(name, pageMarkup);
        m_out += '<';
        if (!Plain(node->GetName()))
            return false;
        for (const wxXmlAttribute* attribute = node->GetAttributes(); attribute; attribute = attribute->GetNext()) {
            m_out += ' ';
            if (!Plain(attribute->GetName()))
                return false;
            m_out += "=\"";
            if (!Escaped(attribute->GetValue(), kValueEscaper))
                return false;
            m_out += '"';
        }
        const wxXmlNode* child = node->GetChildren();
        if (!child) {
            // A page ignores "/>" on an HTML element that has an end tag.
            if (reading.html && !sw::IsVoidHtmlElement(name)) {
                m_out += "></";
                m_out += name;
                m_out += '>';
            } else {
                m_out += "/>";
            }
            return true;
        }
        m_out += '>';
        // Inside an element that holds text beside elements, every added
        // line break would be read back as text of its own.
        const int saved = m_step;
        if (m_keepTextRuns && m_step >= 0 && (HoldsText(node) || IsTextContent(node)))
            m_step = -1;
        const wxXmlNode* last = nullptr;
        for (; child; child = child->GetNext()) {
            // Text sets its own line breaks: nothing is added before it, nor
            // before the end tag that follows it.
            if (!IsCharacterData(child))
                Indent(indent + m_step);
            if (!Node(child, indent + m_step, reading.contentHtml))
                return false;
            last = child;
        }
        if (!IsCharacterData(last))
            Indent(indent);
        m_step = saved;
        m_out += "</";
        return Plain(node->GetName()) && Literal(">");
    }

    // A CDATA section is written as text, and spaced as text is.
    static bool IsCharacterData(const wxXmlNode* node)
    {
        return node->GetType() == wxXML_TEXT_NODE || node->GetType() == wxXML_CDATA_SECTION_NODE;
    }

    // Inside these, a line break between two runs would draw as a space.
    static bool IsTextContent(const wxXmlNode* node)
    {
        const wxString& name = node->GetName();
        return name == wxS("text") || name == wxS("tspan") || name == wxS("textPath");
    }

    static bool HoldsText(const wxXmlNode* node)
    {
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
                return true;
        return false;
    }

    void Indent(int indent)
    {
        if (m_step < 0)
            return;
        m_out += '\n';
        m_out.append(static_cast<std::size_t>(indent), ' ');
    }

    bool Plain(const wxString& text) { return sw::AppendStrictUtf8(m_out, text); }

    // Text held as UTF-8 beside the tree is escaped from where it is.
    bool EscapedUtf8(std::string_view text, const sw::XmlEscaper& escaper)
    {
        escaper.Append(m_out, text);
        return true;
    }

    bool Escaped(const wxString& text, const sw::XmlEscaper& escaper)
    {
        // Encoded in place, and only from the first character to replace
        // on copied aside and escaped: path data has none. UTF-8
        // continuation bytes are never ASCII, so the bytes may be read one
        // by one.
        const std::size_t at = m_out.size();
        if (!sw::AppendStrictUtf8(m_out, text))
            return false;
        const std::size_t special = escaper.FindSpecial(std::string_view(m_out).substr(at));
        if (special == std::string_view::npos)
            return true;
        m_scratch.assign(m_out, at + special, std::string::npos);
        m_out.resize(at + special);
        escaper.Append(m_out, m_scratch);
        return true;
    }

    std::string& m_out;
    int m_step;
    const bool m_keepTextRuns;
    std::string m_scratch;
};

// A held text's length once written: a text of many characters to escape
// would otherwise outgrow the room given and be copied into twice it.
std::size_t EscapedSize(std::string_view text)
{
    std::size_t size = text.size();
    for (const char c : text)
        size += c == '&' ? 4 : c == '<' || c == '>' ? 3 : c == '\r' ? 4 : 0;
    return size;
}

// About the length of the written text, so that the text of a drawing of
// megabytes is allocated once rather than doubled and copied on its way.
std::size_t WrittenSizeHint(const wxXmlNode* node, std::size_t indent)
{
    std::size_t size = 0;
    for (; node; node = node->GetNext()) {
        const std::optional<std::string_view> held = HeldXmlText(node);
        size += indent + 2 * node->GetName().length() + (held ? EscapedSize(*held) : node->GetContent().length()) + 8;
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
            size += a->GetName().length() + a->GetValue().length() + 4;
        size += WrittenSizeHint(node->GetChildren(), indent + 2);
    }
    return size;
}

bool IsAscii(const wxString& text)
{
    for (const wxUniChar c : text) {
        if (!c.IsAscii())
            return false;
    }
    return true;
}

// Whether `at` would not read the same in a page as in XML as the toolkit
// writes it: a CDATA section, a comment or processing instruction a page
// ends elsewhere, or an HTML element written "/>" that a page keeps open.
bool IsPageHazard(const wxXmlNode* at, bool pageMarkup, sw::PageReading& reading)
{
    reading = sw::PageReading();
    switch (at->GetType()) {
    case wxXML_CDATA_SECTION_NODE:
        return true;
    case wxXML_PI_NODE:
        return at->GetContent().Find('>') != wxNOT_FOUND;
    case wxXML_COMMENT_NODE: {
        const std::string text = sw::ToUtf8(at->GetContent());
        return sw::CommentTextForMarkup(text) != text;
    }
    case wxXML_ELEMENT_NODE: {
        const std::string name = sw::ToUtf8(at->GetName());
        reading = sw::ReadElementAsPage(name, pageMarkup);
        return !at->GetChildren() && reading.html && !sw::IsVoidHtmlElement(name);
    }
    default:
        return false;
    }
}

bool HoldsPageHazard(const wxXmlNode* node)
{
    std::vector<std::pair<const wxXmlNode*, bool>> stack{{node, false}};
    while (!stack.empty()) {
        auto [at, page] = stack.back();
        stack.pop_back();
        for (; at; at = at->GetNext()) {
            sw::PageReading reading;
            if (IsPageHazard(at, page, reading))
                return true;
            if (at->GetChildren())
                stack.emplace_back(at->GetChildren(), reading.contentHtml);
        }
    }
    return false;
}

// The same change as the own writer makes, on a copy the toolkit writes.
void RemovePageHazards(wxXmlNode* node)
{
    std::vector<std::pair<wxXmlNode*, bool>> stack{{node, false}};
    while (!stack.empty()) {
        auto [at, page] = stack.back();
        stack.pop_back();
        while (at) {
            wxXmlNode* next = at->GetNext();
            sw::PageReading reading;
            if (IsPageHazard(at, page, reading)) {
                if (at->GetType() == wxXML_CDATA_SECTION_NODE) {
                    at->SetType(wxXML_TEXT_NODE);
                } else if (at->GetType() == wxXML_COMMENT_NODE) {
                    at->SetContent(wxString::FromUTF8(sw::CommentTextForMarkup(sw::ToUtf8(at->GetContent()))));
                } else if (at->GetType() == wxXML_PI_NODE) {
                    wxXmlNode* parent = at->GetParent();
                    if (parent && parent->RemoveChild(at))
                        delete at;
                    at = nullptr;
                } else {
                    // An empty text gives the element its end tag.
                    at->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxS("text"), wxString()));
                }
            }
            if (at && at->GetChildren() && at->GetType() == wxXML_ELEMENT_NODE)
                stack.emplace_back(at->GetChildren(), reading.contentHtml);
            at = next;
        }
    }
}

bool HoldsHeldText(const wxXmlNode* node)
{
    for (; node; node = node->GetNext())
        if (HeldXmlText(node) || HoldsHeldText(node->GetChildren()))
            return true;
    return false;
}

// The toolkit's writer reads the nodes' own content: texts held beside the
// tree go back into it, on the copy.
void RestoreHeldTexts(wxXmlNode* node)
{
    for (; node; node = node->GetNext()) {
        if (HeldXmlText(node))
            node->SetContent(XmlNodeText(node));
        RestoreHeldTexts(node->GetChildren());
    }
}

bool WriteWithToolkit(const wxXmlDocument& original, int indentStep, std::string& out)
{
    std::unique_ptr<wxXmlDocument> copy;
    const bool held = HoldsHeldText(original.GetDocumentNode());
    if (held || HoldsPageHazard(original.GetDocumentNode())) {
        copy = std::make_unique<wxXmlDocument>(original);
        if (held)
            RestoreHeldTexts(copy->GetDocumentNode());
        RemovePageHazards(copy->GetDocumentNode());
    }
    const wxXmlDocument& document = copy ? *copy : original;
    sw::StringOutputStream stream;
    bool saved = false;
    {
        wxLogNull quiet;
        saved = document.Save(stream, indentStep);
    }
    out.clear();
    if (!saved)
        return false;
    out = stream.TakeText();
    return true;
}

}  // namespace

bool WriteXmlTreeAsUtf8(const wxXmlDocument& document, int indentStep, std::string& out, bool keepTextRuns)
{
    // The toolkit's writer indents text runs too: without indentation it
    // keeps them as they are.
    const int toolkitStep = keepTextRuns ? -1 : indentStep;
    out.clear();
    if (!document.IsOk())
        return false;
    const wxString& version = document.GetVersion();
    const wxString& encoding = document.GetFileEncoding();
    if (document.GetDoctype().IsValid() || !document.GetDoctype().GetRootName().empty() ||
        encoding.Lower() != "utf-8" || !IsAscii(version) || !IsAscii(encoding))
        return WriteWithToolkit(document, toolkitStep, out);
    out.reserve(WrittenSizeHint(document.GetDocumentNode()->GetChildren(), 0) + 64);
    out += "<?xml version=\"";
    out += version.ToStdString();
    out += "\" encoding=\"";
    out += encoding.ToStdString();
    out += "\"?>\n";
    TreeWriter writer(out, indentStep, keepTextRuns);
    for (const wxXmlNode* node = document.GetDocumentNode()->GetChildren(); node; node = node->GetNext()) {
        if (!writer.Node(node, 0))
            return WriteWithToolkit(document, toolkitStep, out);
        out += '\n';
    }
    return true;
}

}  // namespace swsvg
