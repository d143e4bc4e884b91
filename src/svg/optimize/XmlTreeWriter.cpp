#include "svg/optimize/XmlTreeWriter.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "common/text/XmlText.h"
#include "common/text/StringOutputStream.h"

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
    bool Node(const wxXmlNode* node, int indent)
    {
        switch (node->GetType()) {
        case wxXML_ELEMENT_NODE:
            return Element(node, indent);
        case wxXML_TEXT_NODE:
            return Escaped(node->GetContent(), kTextEscaper);
        case wxXML_CDATA_SECTION_NODE:
            m_out += "<![CDATA[";
            return Plain(node->GetContent()) && Literal("]]>");
        case wxXML_COMMENT_NODE:
            m_out += "<!--";
            return Plain(node->GetContent()) && Literal("-->");
        case wxXML_PI_NODE:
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
    bool Element(const wxXmlNode* node, int indent)
    {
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
            m_out += "/>";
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
            if (child->GetType() != wxXML_TEXT_NODE)
                Indent(indent + m_step);
            if (!Node(child, indent + m_step))
                return false;
            last = child;
        }
        if (last->GetType() != wxXML_TEXT_NODE)
            Indent(indent);
        m_step = saved;
        m_out += "</";
        return Plain(node->GetName()) && Literal(">");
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

// About the length of the written text, so that the text of a drawing of
// megabytes is allocated once rather than doubled and copied on its way.
std::size_t WrittenSizeHint(const wxXmlNode* node, std::size_t indent)
{
    std::size_t size = 0;
    for (; node; node = node->GetNext()) {
        size += indent + 2 * node->GetName().length() + node->GetContent().length() + 8;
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

bool WriteWithToolkit(const wxXmlDocument& document, int indentStep, std::string& out)
{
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
