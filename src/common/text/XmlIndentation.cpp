#include "common/text/XmlIndentation.h"

#include <string>
#include <vector>

#include <expat.h>

#include "common/settings/Settings.h"
#include "common/text/XmlText.h"

namespace sw {

namespace {

constexpr int kDefaultIndentSpaces = 2;
constexpr int kMaxIndentSpaces = 16;

}  // namespace

bool XmlNestingWithin(std::string_view xml, std::size_t maxDepth)
{
    std::size_t depth = 0;
    std::size_t i = 0;
    auto skipPast = [&xml, &i](std::string_view end) {
        const std::size_t at = xml.find(end, i);
        i = at == std::string_view::npos ? xml.size() : at + end.size();
    };
    while (i < xml.size()) {
        const std::size_t open = xml.find('<', i);
        if (open == std::string_view::npos)
            break;
        i = open;
        const std::string_view rest = xml.substr(i);
        if (rest.starts_with("<!--")) {
            i += 4;
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i += 9;
            skipPast("]]>");
        } else if (rest.starts_with("<?")) {
            i += 2;
            skipPast("?>");
        } else if (rest.starts_with("<!")) {
            i += 2;
            skipPast(">");
        } else if (rest.starts_with("</")) {
            i += 2;
            skipPast(">");
            if (depth > 0)
                --depth;
        } else {
            // A start tag: find its end outside quoted attribute values.
            ++i;
            char quote = 0;
            while (i < xml.size() && (quote != 0 || xml[i] != '>')) {
                if (quote != 0 && xml[i] == quote)
                    quote = 0;
                else if (quote == 0 && (xml[i] == '"' || xml[i] == '\''))
                    quote = xml[i];
                ++i;
            }
            const bool selfClosing = i < xml.size() && i > open + 1 && xml[i - 1] == '/';
            ++i;
            if (!selfClosing && ++depth > maxDepth)
                return false;
        }
    }
    return true;
}

namespace {

// Elements whose character data SVG draws, whitespace included.
bool IsSvgTextElement(std::string_view name)
{
    const std::size_t colon = name.find(':');
    const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
    return local == "text" || local == "tspan" || local == "textPath";
}

// The first pass: which elements hold character data beside elements.
struct TextScan {
    enum : unsigned char { kText = 1, kElements = 2 };
    std::vector<unsigned char> holds;
    std::vector<std::size_t> open;
};

void XMLCALL OnScanStart(void* data, const XML_Char*, const XML_Char**)
{
    auto& scan = *static_cast<TextScan*>(data);
    if (!scan.open.empty())
        scan.holds[scan.open.back()] |= TextScan::kElements;
    scan.open.push_back(scan.holds.size());
    scan.holds.push_back(0);
}

void XMLCALL OnScanEnd(void* data, const XML_Char*) { static_cast<TextScan*>(data)->open.pop_back(); }

void XMLCALL OnScanText(void* data, const XML_Char* text, int length)
{
    auto& scan = *static_cast<TextScan*>(data);
    if (scan.open.empty())
        return;
    const std::string_view piece(text, static_cast<std::size_t>(length));
    if (piece.find_first_not_of(" \t\r\n") != std::string_view::npos)
        scan.holds[scan.open.back()] |= TextScan::kText;
}

void XMLCALL OnScanDefault(void*, const XML_Char*, int) {}

bool ScanHeldText(std::string_view xml, std::vector<bool>& holdsText)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return false;
    TextScan scan;
    XML_SetUserData(parser, &scan);
    XML_SetElementHandler(parser, OnScanStart, OnScanEnd);
    XML_SetCharacterDataHandler(parser, OnScanText);
    // Nothing expanded or reported beyond what the pass below sees.
    XML_SetDefaultHandler(parser, OnScanDefault);
    const bool parsed = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    holdsText.assign(scan.holds.size(), false);
    for (std::size_t i = 0; i < scan.holds.size(); ++i)
        holdsText[i] = scan.holds[i] == (TextScan::kText | TextScan::kElements);
    return parsed;
}

// One pass of expat over the whole text, writing as it goes: the layout of
// the toolkit's XML writer (declaration, one node per line at the top, every
// child that is not text on a line of its own, text kept where it stood,
// empty elements closed with "/>", whitespace-only text dropped) but inside
// SVG text elements and elements with character data beside their children,
// whose content SVG draws and is written exactly as read, without the
// tree, so a long attribute costs no more than its length; spelled as a page
// reads it as XML does (what it reads as HTML with its end tags, its spaces
// and without added line breaks, CDATA as text, comments and instructions a
// page would end elsewhere made safe or left out).
struct IndentPass {
    XML_Parser parser = nullptr;
    std::string out;
    std::size_t step = 0;
    std::string version = "1.0";
    std::string encoding = "UTF-8";
    bool refused = false;
    // Per open element: its start tag still lacks its ">", and its last
    // child written was text.
    struct Open {
        std::size_t nameLength;
        bool tagOpen;
        bool lastWasText;
        bool html = false;         // a page reads it as HTML
        bool contentHtml = false;  // and what is inside it
        // Its content is written exactly as read: a text element, or one
        // that holds character data beside its children.
        bool verbatim = false;
    };
    // Per element, in the order their start tags come: whether it holds
    // character data that is not only whitespace beside child elements
    // (found by a first pass).
    std::vector<bool> holdsText;
    std::size_t started = 0;
    std::vector<Open> open;
    std::string names;     // names of the open elements, one after another
    bool textRun = false;  // later pieces of character data join the text written last
    bool inCdata = false;

    void Refuse()
    {
        refused = true;
        XML_StopParser(parser, XML_FALSE);
    }

    void Indent(std::size_t level)
    {
        out += '\n';
        out.append(level * step, ' ');
    }

    // A child node of the innermost open element, or a node at the top.
    void BeginChild(bool isText)
    {
        if (open.empty()) {
            textRun = false;
            return;
        }
        Open& parent = open.back();
        if (parent.tagOpen) {
            out += '>';
            parent.tagOpen = false;
        }
        // Inside HTML an added line break is a space a page shows, and
        // inside text one that SVG draws.
        if (!isText && !parent.html && !parent.verbatim)
            Indent(open.size());
        parent.lastWasText = isText;
        textRun = isText;
    }

    void EndTopNode()
    {
        if (open.empty())
            out += '\n';
    }

    // Line ends stay as written; in an attribute tabs and line feeds too,
    // which a reader would otherwise turn into blanks.
    void Escaped(std::string_view text, bool attribute)
    {
        static constexpr XmlEscaper kTextEscaper{"<>&\r"};
        static constexpr XmlEscaper kAttributeEscaper{"<>&\r\"\t\n"};
        (attribute ? kAttributeEscaper : kTextEscaper).Append(out, text);
    }
};

void XMLCALL OnIndentStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& pass = *static_cast<IndentPass*>(data);
    if (pass.open.size() >= kMaxXmlNestingDepth) {
        pass.Refuse();
        return;
    }
    pass.BeginChild(false);
    const std::string_view tag(name);
    const PageReading reading = ReadElementAsPage(tag, !pass.open.empty() && pass.open.back().contentHtml);
    pass.out += '<';
    pass.out += tag;
    for (const XML_Char** at = attributes; at[0] && at[1]; at += 2) {
        pass.out += ' ';
        pass.out += at[0];
        pass.out += "=\"";
        pass.Escaped(at[1], true);
        pass.out += '"';
    }
    const bool holdsText = pass.started < pass.holdsText.size() && pass.holdsText[pass.started];
    ++pass.started;
    const bool verbatim = (!pass.open.empty() && pass.open.back().verbatim) || holdsText || IsSvgTextElement(tag);
    pass.open.push_back({tag.size(), true, false, reading.html, reading.contentHtml, verbatim});
    pass.names += tag;
    pass.textRun = false;
}

void XMLCALL OnIndentEnd(void* data, const XML_Char*)
{
    auto& pass = *static_cast<IndentPass*>(data);
    const IndentPass::Open element = pass.open.back();
    pass.open.pop_back();
    const std::size_t nameAt = pass.names.size() - element.nameLength;
    if (element.tagOpen) {
        // A page ignores "/>" on an HTML element that has an end tag.
        if (element.html && !IsVoidHtmlElement(std::string_view(pass.names).substr(nameAt))) {
            pass.out += "></";
            pass.out.append(pass.names, nameAt, element.nameLength);
            pass.out += '>';
        } else {
            pass.out += "/>";
        }
    } else {
        if (!element.lastWasText && !element.html && !element.verbatim)
            pass.Indent(pass.open.size());
        pass.out += "</";
        pass.out.append(pass.names, nameAt, element.nameLength);
        pass.out += '>';
    }
    pass.names.resize(nameAt);
    pass.textRun = false;
    pass.EndTopNode();
}

void XMLCALL OnIndentText(void* data, const XML_Char* text, int length)
{
    auto& pass = *static_cast<IndentPass*>(data);
    const std::string_view piece(text, static_cast<std::size_t>(length));
    if (pass.inCdata) {
        pass.Escaped(piece, false);
        return;
    }
    if (!pass.textRun) {
        // Text that starts with a piece of only whitespace is dropped piece
        // by piece, as the toolkit's reader does, but inside HTML, where a
        // page shows it.
        if (piece.find_first_not_of(" \t\r\n") == std::string_view::npos &&
            !(!pass.open.empty() && (pass.open.back().html || pass.open.back().verbatim)))
            return;
        pass.BeginChild(true);
    }
    pass.Escaped(piece, false);
}

void XMLCALL OnIndentCdataStart(void* data)
{
    auto& pass = *static_cast<IndentPass*>(data);
    // Written as text: a page reading HTML ends a section at its first ">".
    pass.BeginChild(true);
    pass.inCdata = true;
}

void XMLCALL OnIndentCdataEnd(void* data)
{
    auto& pass = *static_cast<IndentPass*>(data);
    pass.inCdata = false;
}

void XMLCALL OnIndentComment(void* data, const XML_Char* text)
{
    auto& pass = *static_cast<IndentPass*>(data);
    pass.BeginChild(false);
    pass.out += "<!--";
    pass.out += CommentTextForMarkup(text);
    pass.out += "-->";
    pass.textRun = false;
    pass.EndTopNode();
}

void XMLCALL OnIndentInstruction(void* data, const XML_Char* target, const XML_Char* text)
{
    auto& pass = *static_cast<IndentPass*>(data);
    // A page reads it as a comment that its first ">" ends.
    if (std::string_view(text).find('>') != std::string_view::npos)
        return;
    pass.BeginChild(false);
    pass.out += "<?";
    pass.out += target;
    pass.out += ' ';
    pass.out += text;
    pass.out += "?>";
    pass.textRun = false;
    pass.EndTopNode();
}

void XMLCALL OnIndentDeclaration(void* data, const XML_Char* version, const XML_Char* encoding, int)
{
    auto& pass = *static_cast<IndentPass*>(data);
    if (version)
        pass.version = version;
    if (encoding)
        pass.encoding = encoding;
    // Only UTF-8 text is re-indented: the bytes handed in are UTF-8 whatever
    // the declaration says.
    std::string lower = pass.encoding;
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower != "utf-8")
        pass.Refuse();
}

// A document type may declare entities and an internal subset that the
// layout above cannot keep: such text is shown as it is.
void XMLCALL OnIndentDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    static_cast<IndentPass*>(data)->Refuse();
}

// Set so that nothing else is expanded or reported.
void XMLCALL OnIndentDefault(void*, const XML_Char*, int) {}

int IndentStep()
{
    int step = CurrentSettings().svgCodeIndentSpaces;
    if (step < 0 || step > kMaxIndentSpaces)
        step = kDefaultIndentSpaces;
    return step;
}

}  // namespace

bool FormatXmlIndentedUtf8(std::string_view xml, std::string& out)
{
    out.clear();
    if (xml.empty() || xml.size() > kMaxIndentedXmlBytes)
        return false;
    IndentPass pass;
    // Mixed content keeps its layout, so the first pass must know before an
    // element's children are written whether text stands beside them.
    if (!ScanHeldText(xml, pass.holdsText))
        return false;
    pass.step = static_cast<std::size_t>(IndentStep());
    pass.out.reserve(xml.size() + xml.size() / 8 + 64);
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return false;
    pass.parser = parser;
    XML_SetUserData(parser, &pass);
    XML_SetElementHandler(parser, OnIndentStart, OnIndentEnd);
    XML_SetCharacterDataHandler(parser, OnIndentText);
    XML_SetCdataSectionHandler(parser, OnIndentCdataStart, OnIndentCdataEnd);
    XML_SetCommentHandler(parser, OnIndentComment);
    XML_SetProcessingInstructionHandler(parser, OnIndentInstruction);
    XML_SetXmlDeclHandler(parser, OnIndentDeclaration);
    XML_SetStartDoctypeDeclHandler(parser, OnIndentDoctype);
    XML_SetDefaultHandler(parser, OnIndentDefault);
    // The whole text at once: expat scans a token again for every piece it
    // is handed while the token is incomplete.
    const bool parsed = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    if (!parsed || pass.refused)
        return false;
    out = "<?xml version=\"" + pass.version + "\" encoding=\"" + pass.encoding + "\"?>\n";
    out += pass.out;
    return true;
}

wxString FormatXmlIndented(const wxString& xml)
{
    const wxScopedCharBuffer utf8 = xml.utf8_str();
    std::string out;
    if (!FormatXmlIndentedUtf8(std::string_view(utf8.data(), utf8.length()), out))
        return xml;
    return wxString::FromUTF8(out.data(), out.size());
}

}  // namespace sw
