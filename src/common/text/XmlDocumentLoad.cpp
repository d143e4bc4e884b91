#include "common/text/XmlDocumentLoad.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include <expat.h>
#include <wx/strconv.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"

namespace sw {

struct XmlDocumentBuilderState {
    bool keepWhitespace = false;
    wxXmlNode* document = nullptr;
    std::vector<wxXmlNode*> open;       // the document node, then open elements
    std::vector<wxXmlNode*> lastChild;  // per entry of `open`
    // The text or CDATA node that character data goes to, and its text so
    // far: converted once when the node ends, not once per piece.
    wxXmlNode* text = nullptr;
    std::string pending;
    // With an outline, whether each entry of `open` keeps its children other
    // than elements.
    const XmlDocumentOutline* outline = nullptr;
    std::vector<bool> contentKept;
    // Per entry of `open`, whether its content is a page's markup (inside a
    // foreign object, title or desc), where white space between two
    // elements is text a page shows ("<b>bold</b> <i>it</i>").
    std::vector<bool> pageMarkup;

    bool KeepsContent() const { return !outline || contentKept.back(); }

    void Append(wxXmlNode* node)
    {
        wxXmlNode*& last = lastChild.back();
        if (last)
            open.back()->InsertChildAfter(node, last);
        else
            open.back()->AddChild(node);
        last = node;
    }

    void EndText()
    {
        if (text && !pending.empty()) {
            wxString content = FromUtf8(pending);
            const_cast<wxString&>(text->GetContent()).swap(content);
        }
        text = nullptr;
        pending.clear();
    }
};

namespace {

bool IsWhiteOnly(const XML_Char* s, int length)
{
    for (int i = 0; i < length; ++i)
        if (s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '\n')
            return false;
    return true;
}

void XMLCALL OnDocumentStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& b = *static_cast<XmlDocumentBuilderState*>(data);
    b.EndText();
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, FromUtf8(name));
    node->SetAttributes(MakeXmlAttributes(attributes, b.outline ? b.outline->keepAttribute : nullptr));
    b.Append(node);
    b.open.push_back(node);
    b.lastChild.push_back(nullptr);
    const std::string_view written(name);
    const std::size_t colon = written.rfind(':');
    std::string local(colon == std::string_view::npos ? written : written.substr(colon + 1));
    for (char& c : local)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    b.pageMarkup.push_back(b.pageMarkup.back() || local == "foreignobject" || local == "title" || local == "desc");
    if (b.outline)
        b.contentKept.push_back(!b.outline->keepContentOf || b.outline->keepContentOf(name));
}

void XMLCALL OnDocumentEnd(void* data, const XML_Char*)
{
    auto& b = *static_cast<XmlDocumentBuilderState*>(data);
    b.EndText();
    if (b.open.size() > 1) {
        b.open.pop_back();
        b.lastChild.pop_back();
        b.pageMarkup.pop_back();
        if (b.outline)
            b.contentKept.pop_back();
    }
}

void XMLCALL OnDocumentText(void* data, const XML_Char* s, int length)
{
    auto& b = *static_cast<XmlDocumentBuilderState*>(data);
    if (!b.KeepsContent())
        return;
    if (!b.text) {
        // As the toolkit decides: on the first piece of a run of text.
        if (!b.keepWhitespace && IsWhiteOnly(s, length) &&
            !(b.pageMarkup.back() && b.lastChild.back() && b.lastChild.back()->GetType() == wxXML_ELEMENT_NODE &&
              b.open.size() > 1 && b.pageMarkup[b.pageMarkup.size() - 2]))
            return;
        b.text = new wxXmlNode(wxXML_TEXT_NODE, wxS("text"));
        b.Append(b.text);
    }
    b.pending.append(s, static_cast<std::size_t>(length));
}

void XMLCALL OnDocumentCdataStart(void* data)
{
    auto& b = *static_cast<XmlDocumentBuilderState*>(data);
    b.EndText();
    if (!b.KeepsContent())
        return;
    b.text = new wxXmlNode(wxXML_CDATA_SECTION_NODE, wxS("cdata"));
    b.Append(b.text);
}

void XMLCALL OnDocumentCdataEnd(void* data) { static_cast<XmlDocumentBuilderState*>(data)->EndText(); }

void XMLCALL OnDocumentComment(void* data, const XML_Char* comment)
{
    auto& b = *static_cast<XmlDocumentBuilderState*>(data);
    b.EndText();
    if (b.KeepsContent())
        b.Append(new wxXmlNode(wxXML_COMMENT_NODE, wxS("comment"), FromUtf8(comment)));
}

void XMLCALL OnDocumentInstruction(void* data, const XML_Char* target, const XML_Char* content)
{
    auto& b = *static_cast<XmlDocumentBuilderState*>(data);
    b.EndText();
    if (b.KeepsContent())
        b.Append(new wxXmlNode(wxXML_PI_NODE, FromUtf8(target), FromUtf8(content)));
}

// With a default handler the parser leaves internal entity references
// unexpanded and hands them here, where they are dropped, as the toolkit's
// loader drops them.
void XMLCALL OnDocumentDefault(void*, const XML_Char*, int) {}

// An encoding the parser does not know is read byte by byte through the
// toolkit's converter of that name, as the toolkit's loader reads it.
int XMLCALL OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    wxCSConv conv(wxString::FromUTF8(name));
    info->map[0] = 0;
    for (int i = 1; i < 256; ++i) {
        const char bytes[2] = {static_cast<char>(i), 0};
        wchar_t wide[4] = {0, 0, 0, 0};
        info->map[i] = conv.MB2WC(wide, bytes, 2) == wxCONV_FAILED ? -1 : static_cast<int>(wide[0]);
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

}  // namespace

XML_Parser CreateToolkitLikeXmlParser()
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
        return nullptr;
    XML_SetDefaultHandler(parser, OnDocumentDefault);
    XML_SetUnknownEncodingHandler(parser, OnUnknownEncoding, nullptr);
    return parser;
}

wxXmlAttribute* MakeXmlAttributes(const XML_Char** attributes) { return MakeXmlAttributes(attributes, nullptr); }

wxXmlAttribute* MakeXmlAttributes(const XML_Char** attributes, bool (*keep)(std::string_view name))
{
    wxXmlAttribute* first = nullptr;
    wxXmlAttribute* last = nullptr;
    for (const XML_Char** a = attributes; a[0] && a[1]; a += 2) {
        if (keep && !keep(a[0]))
            continue;
        auto* attribute = new wxXmlAttribute(FromUtf8(a[0]), wxString());
        // The toolkit's strings do not move: a value of megabytes is swapped
        // in rather than copied.
        wxString value = FromUtf8(a[1]);
        const_cast<wxString&>(attribute->GetValue()).swap(value);
        if (last)
            last->SetNext(attribute);
        else
            first = attribute;
        last = attribute;
    }
    return first;
}

bool ParseXmlInPieces(XML_Parser parser, std::string_view text, const std::function<bool()>* cancel)
{
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    // Texts up to 32 MiB in one piece: a token spanning pieces is moved and
    // scanned again from its start at every piece it reaches, which on a
    // value of megabytes costs more than the fresh memory of the parser's
    // buffer for the whole text.
    constexpr std::size_t kPiece = std::size_t(32) << 20;
    std::size_t offset = 0;
    do {
        if (cancel && *cancel && (*cancel)())
            return false;
        const std::size_t piece = std::min(kPiece, text.size() - offset);
        const bool last = offset + piece == text.size();
        if (XML_Parse(parser, text.data() + offset, static_cast<int>(piece), last ? XML_TRUE : XML_FALSE) !=
            XML_STATUS_OK)
            return false;
        offset += piece;
    } while (offset < text.size());
    return true;
}

namespace {

void StartBuilding(XmlDocumentBuilderState& builder, int flags, const XmlDocumentOutline* outline)
{
    builder.keepWhitespace = (flags & wxXMLDOC_KEEP_WHITESPACE_NODES) != 0;
    builder.document = new wxXmlNode(wxXML_DOCUMENT_NODE, wxString());
    builder.open.push_back(builder.document);
    builder.lastChild.push_back(nullptr);
    builder.pageMarkup.push_back(false);
    builder.outline = outline;
    // The document level keeps its comments and instructions only when
    // nothing is left out.
    builder.contentKept.push_back(false);
}

bool LoadDocument(std::string_view text, wxXmlDocument& document, int flags, const std::function<bool()>* cancel,
                  const XmlDocumentOutline* outline)
{
    document.SetDocumentNode(nullptr);
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    XML_Parser parser = CreateToolkitLikeXmlParser();
    if (!parser)
        return false;
    XmlDocumentBuilderState builder;
    StartBuilding(builder, flags, outline);
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, OnDocumentStart, OnDocumentEnd);
    XML_SetCharacterDataHandler(parser, OnDocumentText);
    XML_SetCdataSectionHandler(parser, OnDocumentCdataStart, OnDocumentCdataEnd);
    XML_SetCommentHandler(parser, OnDocumentComment);
    XML_SetProcessingInstructionHandler(parser, OnDocumentInstruction);
    const bool parsed = ParseXmlInPieces(parser, text, cancel);
    XML_ParserFree(parser);
    if (!parsed) {
        delete builder.document;
        return false;
    }
    builder.EndText();
    document.SetDocumentNode(builder.document);
    return true;
}

}  // namespace

bool LoadXmlDocument(std::string_view text, wxXmlDocument& document, int flags, const std::function<bool()>* cancel)
{
    return LoadDocument(text, document, flags, cancel, nullptr);
}

bool LoadXmlDocument(std::string_view text, wxXmlDocument& document, int flags, const std::function<bool()>* cancel,
                     const XmlDocumentOutline& outline)
{
    return LoadDocument(text, document, flags, cancel, &outline);
}

XmlDocumentBuilder::XmlDocumentBuilder(int flags, const XmlDocumentOutline* outline)
    : m_state(new XmlDocumentBuilderState)
{
    StartBuilding(*m_state, flags, outline);
}

XmlDocumentBuilder::~XmlDocumentBuilder()
{
    delete m_state->document;
    delete m_state;
}

void XmlDocumentBuilder::Start(const XML_Char* name, const XML_Char** attributes)
{
    OnDocumentStart(m_state, name, attributes);
}
void XmlDocumentBuilder::End() { OnDocumentEnd(m_state, nullptr); }
void XmlDocumentBuilder::Text(const XML_Char* text, int length) { OnDocumentText(m_state, text, length); }
void XmlDocumentBuilder::CdataStart() { OnDocumentCdataStart(m_state); }
void XmlDocumentBuilder::CdataEnd() { OnDocumentCdataEnd(m_state); }
void XmlDocumentBuilder::Comment(const XML_Char* comment) { OnDocumentComment(m_state, comment); }
void XmlDocumentBuilder::Instruction(const XML_Char* target, const XML_Char* content)
{
    OnDocumentInstruction(m_state, target, content);
}

void XmlDocumentBuilder::Finish(wxXmlDocument& document)
{
    m_state->EndText();
    document.SetDocumentNode(m_state->document);
    m_state->document = nullptr;
}

}  // namespace sw
