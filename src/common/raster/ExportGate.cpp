#include "common/raster/ExportGate.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <expat.h>

#include <wx/xml/xml.h>

#include "common/text/DataUrlText.h"
#include "common/text/NumberText.h"
#include "common/text/TagScan.h"
#include "common/text/TextNote.h"
#include "common/text/Utf8Validation.h"
#include "common/text/XmlDocumentLoad.h"
#include "common/text/XmlText.h"

namespace sw {

namespace {

constexpr const char* kParseFailure = SW_TEXT("Unable to parse SVG for batch export.");
constexpr const char* kDeclarationRefused =
    SW_TEXT("Batch export requires valid SVG without external XML declarations.");
constexpr const char* kElementRefused =
    SW_TEXT("Batch export does not support script or foreignObject elements, or images other than embedded PNG, JPEG, "
            "GIF, BMP or WebP pictures.");
constexpr const char* kReferenceRefused =
    SW_TEXT("Batch export does not allow external or escaped resource references.");
constexpr const char* kStylesheetRefused =
    SW_TEXT("Batch export does not allow external or escaped stylesheet references.");

constexpr std::string_view kSvg11PublicId = "-//W3C//DTD SVG 1.1//EN";
constexpr std::string_view kSvg11SystemId = "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd";

std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

std::string_view TrimCss(std::string_view s)
{
    while (!s.empty() && sw::IsClassicSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && sw::IsClassicSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// One or more XML white-space characters at `pos`.
bool SkipRequiredSpace(std::string_view text, std::size_t& pos)
{
    const std::size_t start = pos;
    while (pos < text.size() && sw::IsXmlSpace(text[pos]))
        ++pos;
    return pos > start;
}

bool Expect(std::string_view text, std::size_t& pos, std::string_view word)
{
    if (text.substr(pos, word.size()) != word)
        return false;
    pos += word.size();
    return true;
}

bool ExpectQuoted(std::string_view text, std::size_t& pos, std::string_view value)
{
    if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\''))
        return false;
    const char quote = text[pos++];
    if (!Expect(text, pos, value))
        return false;
    return pos < text.size() && text[pos++] == quote;
}

// The name after its last ":", lower-cased.
std::string LocalNameLower(std::string_view name)
{
    const std::size_t colon = name.rfind(':');
    if (colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    return AsciiLower(name);
}

std::string LocalNameLower(const wxString& name) { return LocalNameLower(std::string_view(name.utf8_string())); }

bool ScanCssImportsIn(std::string_view text);

// Elements the refusal walk checks between two looks at the cancel query.
constexpr std::size_t kElementsPerCancelPoll = 4096;

// The refusal for an element of that (local, lower-case) name, or null. An
// image is judged by its source (ImageRefusal).
const char* CheckElementName(std::string_view localName)
{
    return localName == "script" || localName == "foreignobject" ? kElementRefused : nullptr;
}

// An image passes only with a raster picture embedded in the file, which
// the renderer decodes and draws as the editor does; any other source, or
// none, is refused.
const char* ImageRefusal(bool embeddedRaster) { return embeddedRaster ? nullptr : kElementRefused; }

bool IsSourceAttribute(std::string_view name) { return LocalNameLower(name) == "href"; }

// The refusal for one attribute, or null when it passes. `image`: the
// attribute is an image's, whose source may be embedded raster data.
const char* CheckAttribute(std::string_view name, std::string_view value, bool image)
{
    const std::string attrName = LocalNameLower(name);
    const std::string_view trimmed = TrimCss(value);
    if (attrName == "base")
        return kReferenceRefused;
    if (image && attrName == "href" && sw::IsRasterDataUrl(trimmed))
        return nullptr;
    if (attrName == "href" && !trimmed.empty() && trimmed.front() != '#')
        return kReferenceRefused;
    if (!ScanCssImportsIn(trimmed))
        return kReferenceRefused;
    return nullptr;
}

// Frees a parsed tree without recursing into deep nesting.
void DeleteXmlTree(wxXmlNode* root)
{
    std::vector<wxXmlNode*> pending;
    if (root)
        pending.push_back(root);
    while (!pending.empty()) {
        wxXmlNode* node = pending.back();
        pending.pop_back();
        while (wxXmlNode* child = node->GetChildren()) {
            node->RemoveChild(child);
            pending.push_back(child);
        }
        delete node;
    }
}

// The deepest element nesting of the text, counted by a light scan that
// stops as soon as it passes `limit`. The XML parser frees a half-built tree
// recursively when it fails, so deep input must never reach it.
int ElementDepth(std::string_view t, int limit)
{
    int depth = 0;
    int deepest = 0;
    std::size_t pos = 0;
    auto skipTo = [&](std::string_view end) {
        const std::size_t at = t.find(end, pos);
        pos = at == std::string_view::npos ? t.size() : at + end.size();
    };
    while ((pos = t.find('<', pos)) != std::string_view::npos) {
        const std::string_view rest = t.substr(pos);
        if (rest.substr(0, 4) == "<!--") {
            skipTo("-->");
        } else if (rest.substr(0, 9) == "<![CDATA[") {
            skipTo("]]>");
        } else if (rest.substr(0, 2) == "<?") {
            skipTo("?>");
        } else if (rest.substr(0, 2) == "<!") {
            skipTo(">");
        } else if (rest.substr(0, 2) == "</") {
            --depth;
            skipTo(">");
        } else {
            std::size_t p = sw::FindTagClose(t, pos + 1);
            if (p == std::string_view::npos)
                p = t.size();
            if (p >= t.size() || t[p - 1] != '/') {
                deepest = std::max(deepest, ++depth);
                if (deepest > limit)
                    return deepest;
            }
            pos = p + 1;
        }
    }
    return deepest;
}

// The refusal message for one element of a tree, or null when it passes.
const char* CheckElement(const wxXmlNode* element)
{
    const std::string name = LocalNameLower(element->GetName());
    if (const char* refusal = CheckElementName(name))
        return refusal;
    const bool image = name == "image";
    bool embeddedRaster = false;
    for (const wxXmlAttribute* attr = element->GetAttributes(); attr; attr = attr->GetNext()) {
        const std::string attrName = attr->GetName().utf8_string();
        const std::string value = attr->GetValue().utf8_string();
        if (const char* refusal = CheckAttribute(attrName, value, image))
            return refusal;
        if (image && IsSourceAttribute(attrName))
            embeddedRaster = sw::IsRasterDataUrl(TrimCss(value));
    }
    if (image)
        if (const char* refusal = ImageRefusal(embeddedRaster))
            return refusal;
    if (name == "style") {
        // Every text and CDATA child: a second one must not slip past.
        for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
            const wxXmlNodeType type = child->GetType();
            if ((type == wxXML_TEXT_NODE || type == wxXML_CDATA_SECTION_NODE) &&
                !ScanCssImportsIn(child->GetContent().utf8_string()))
                return kStylesheetRefused;
        }
    }
    return nullptr;
}

// The same checks as the parser reads the text, every name and value a view
// of its buffer and only a style sheet's text kept, so that the gate costs
// one pass however long a text or value is. The tree walk visits an element
// before its children and a later sibling before an earlier one: that is
// the order of end tags backwards, so the refusal that decides is the one
// of the refused element whose end tag comes last.
class StreamingGate {
public:
    // False when the text is not well-formed XML or its root is not "svg";
    // otherwise `refusal` is the deciding refusal or null.
    // `builder`, when given, receives every event too, so that the same pass
    // builds a tree.
    bool Run(std::string_view text, const char*& refusal, const std::function<bool()>* cancel,
             sw::XmlDocumentBuilder* builder = nullptr)
    {
        m_builder = builder;
        m_cancel = cancel;
        XML_Parser parser = sw::CreateToolkitLikeXmlParser();
        if (!parser)
            return false;
        m_parser = parser;
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &StreamingGate::OnStart, &StreamingGate::OnEnd);
        XML_SetCharacterDataHandler(parser, &StreamingGate::OnText);
        XML_SetCdataSectionHandler(parser, &StreamingGate::OnCdataStart, &StreamingGate::OnCdataEnd);
        XML_SetCommentHandler(parser, &StreamingGate::OnComment);
        XML_SetProcessingInstructionHandler(parser, &StreamingGate::OnInstruction);
        const bool parsed = sw::ParseXmlInPieces(parser, text, cancel);
        XML_ParserFree(parser);
        refusal = m_decided;
        return parsed && m_rootIsSvg;
    }

private:
    struct Open {
        const char* refusal;
        bool style;
    };

    static StreamingGate& Of(void* data) { return *static_cast<StreamingGate*>(data); }

    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        StreamingGate& g = Of(data);
        // The text is parsed in one piece: the cancel is asked here too, now
        // and then.
        if (g.m_cancel && *g.m_cancel && ++g.m_started % kElementsPerCancelPoll == 0 && (*g.m_cancel)()) {
            XML_StopParser(g.m_parser, XML_FALSE);
            g.m_stopped = true;
            return;
        }
        g.EndText();
        if (!g.m_sawRoot) {
            g.m_sawRoot = true;
            g.m_rootIsSvg = std::string_view(name) == "svg";
        }
        const std::string local = LocalNameLower(std::string_view(name));
        const char* refusal = CheckElementName(local);
        const bool image = local == "image";
        bool embeddedRaster = false;
        for (const XML_Char** a = attributes; !refusal && a[0] && a[1]; a += 2) {
            refusal = CheckAttribute(a[0], a[1], image);
            if (image && IsSourceAttribute(a[0]))
                embeddedRaster = sw::IsRasterDataUrl(TrimCss(a[1]));
        }
        if (image && !refusal)
            refusal = ImageRefusal(embeddedRaster);
        g.m_open.push_back({refusal, local == "style"});
        if (g.m_builder)
            g.m_builder->Start(name, attributes);
    }

    static void XMLCALL OnEnd(void* data, const XML_Char*)
    {
        StreamingGate& g = Of(data);
        // A stopped parser still ends the empty element it stopped at.
        if (g.m_stopped)
            return;
        g.EndText();
        if (g.m_open.empty())
            return;
        if (g.m_open.back().refusal)
            g.m_decided = g.m_open.back().refusal;
        g.m_open.pop_back();
        if (g.m_builder)
            g.m_builder->End();
    }

    // Character data of a style element's own text or CDATA child; the
    // toolkit's tree holds one node per run between two pieces of markup.
    static void XMLCALL OnText(void* data, const XML_Char* text, int length)
    {
        StreamingGate& g = Of(data);
        if (!g.m_open.empty() && g.m_open.back().style && !g.m_open.back().refusal)
            g.m_text.append(text, static_cast<std::size_t>(length));
        if (g.m_builder)
            g.m_builder->Text(text, length);
    }

    static void XMLCALL OnCdataStart(void* data)
    {
        StreamingGate& g = Of(data);
        g.EndText();
        if (g.m_builder)
            g.m_builder->CdataStart();
    }
    static void XMLCALL OnCdataEnd(void* data)
    {
        StreamingGate& g = Of(data);
        g.EndText();
        if (g.m_builder)
            g.m_builder->CdataEnd();
    }
    static void XMLCALL OnComment(void* data, const XML_Char* comment)
    {
        StreamingGate& g = Of(data);
        g.EndText();
        if (g.m_builder)
            g.m_builder->Comment(comment);
    }
    static void XMLCALL OnInstruction(void* data, const XML_Char* target, const XML_Char* content)
    {
        StreamingGate& g = Of(data);
        g.EndText();
        if (g.m_builder)
            g.m_builder->Instruction(target, content);
    }

    void EndText()
    {
        if (m_text.empty())
            return;
        if (!ScanCssImportsIn(m_text))
            m_open.back().refusal = kStylesheetRefused;
        m_text.clear();
    }

    std::vector<Open> m_open;
    std::string m_text;
    sw::XmlDocumentBuilder* m_builder = nullptr;
    const std::function<bool()>* m_cancel = nullptr;
    XML_Parser m_parser = nullptr;
    std::size_t m_started = 0;
    bool m_stopped = false;
    bool m_sawRoot = false;
    bool m_rootIsSvg = false;
    const char* m_decided = nullptr;
};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Finds a word (lower-case ASCII, not empty) in a text with the text's
// ASCII letters read in lower case: what a search of a lower-cased copy
// finds, without the copy of a value of megabytes. The candidates are the
// next first letter in either case, each found by a search of the text (a
// word at a time) rather than byte by byte; the finder keeps them from one
// search to the next, so searches from growing positions read the text once
// however often the word occurs (a search for the capital letter of a text
// that has none no longer runs to the end again for every occurrence).
class WordFinder {
public:
    WordFinder(std::string_view text, std::string_view lowerWord) : m_text(text), m_word(lowerWord)
    {
        m_lower = lowerWord.front();
        m_hasUpper = m_lower >= 'a' && m_lower <= 'z';
        m_upper = m_hasUpper ? char(m_lower - 'a' + 'A') : m_lower;
    }
    // The first occurrence at or after `from`.
    std::size_t Next(std::size_t from)
    {
        if (m_nextLower == kUnknown || (m_nextLower != std::string_view::npos && m_nextLower < from))
            m_nextLower = m_text.find(m_lower, from);
        if (!m_hasUpper)
            m_nextUpper = std::string_view::npos;
        else if (m_nextUpper == kUnknown || (m_nextUpper != std::string_view::npos && m_nextUpper < from))
            m_nextUpper = m_text.find(m_upper, from);
        for (;;) {
            const std::size_t at = std::min(m_nextLower, m_nextUpper);
            if (at == std::string_view::npos || m_text.size() - at < m_word.size())
                return std::string_view::npos;
            std::size_t matched = 1;
            while (matched < m_word.size() && LowerAscii(m_text[at + matched]) == m_word[matched])
                ++matched;
            if (matched == m_word.size())
                return at;
            if (at == m_nextLower)
                m_nextLower = m_text.find(m_lower, at + 1);
            else
                m_nextUpper = m_text.find(m_upper, at + 1);
        }
    }

private:
    static constexpr std::size_t kUnknown = std::string_view::npos - 1;
    std::string_view m_text;
    std::string_view m_word;
    char m_lower = 0;
    char m_upper = 0;
    bool m_hasUpper = false;
    std::size_t m_nextLower = kUnknown;
    std::size_t m_nextUpper = kUnknown;
};

std::size_t FindIgnoringCase(std::string_view text, std::string_view lowerWord)
{
    return WordFinder(text, lowerWord).Next(0);
}

bool ScanCssImportsIn(std::string_view text)
{
    // Letter case matters to none of the characters but the words'.
    if (text.find('\\') != std::string_view::npos || text.find("/*") != std::string_view::npos ||
        FindIgnoringCase(text, "@import") != std::string_view::npos)
        return false;
    WordFinder urls(text, "url");
    std::size_t pos = 0;
    while ((pos = urls.Next(pos)) != std::string_view::npos) {
        std::size_t p = pos + 3;
        while (p < text.size() && sw::IsClassicSpace(text[p]))
            ++p;
        if (p >= text.size() || text[p] != '(') {
            pos += 3;
            continue;
        }
        const std::size_t close = text.find(')', p + 1);
        if (close == std::string_view::npos)
            return false;
        std::string_view inner = TrimCss(text.substr(p + 1, close - p - 1));
        if (inner.size() >= 2 && (inner.front() == '\'' || inner.front() == '"') && inner.back() == inner.front())
            inner = inner.substr(1, inner.size() - 2);
        if (inner.size() < 2 || inner.front() != '#')
            return false;
        pos = close + 1;
    }
    return true;
}

}  // namespace

bool ScanCssImports(const std::string& text) { return ScanCssImportsIn(text); }

void ScanXmlPrologForExport(std::string& text)
{
    const std::string_view t(text);
    std::size_t pos = 0;
    for (;;) {
        while (pos < t.size() && sw::IsXmlSpace(t[pos]))
            ++pos;
        if (t.substr(pos, 4) == "<!--") {
            const std::size_t end = t.find("-->", pos + 4);
            if (end == std::string_view::npos)
                return;
            pos = end + 3;
        } else if (t.substr(pos, 2) == "<?") {
            const std::size_t end = t.find("?>", pos + 2);
            if (end == std::string_view::npos)
                return;
            pos = end + 2;
        } else {
            break;
        }
    }
    const std::size_t start = pos;
    if (!Expect(t, pos, "<!DOCTYPE") || !SkipRequiredSpace(t, pos) || !Expect(t, pos, "svg") ||
        !SkipRequiredSpace(t, pos) || !Expect(t, pos, "PUBLIC") || !SkipRequiredSpace(t, pos) ||
        !ExpectQuoted(t, pos, kSvg11PublicId) || !SkipRequiredSpace(t, pos) || !ExpectQuoted(t, pos, kSvg11SystemId))
        return;
    while (pos < t.size() && sw::IsXmlSpace(t[pos]))
        ++pos;
    if (pos >= t.size() || t[pos] != '>')
        return;
    text.erase(start, pos + 1 - start);
}

namespace {

bool OutlineAttribute(std::string_view name)
{
    return name == "id" || name == "href" || name == "xlink:href" || name == "filter" || name == "style";
}

bool OutlineContentOf(std::string_view elementName)
{
    const std::size_t colon = elementName.rfind(':');
    return (colon == std::string_view::npos ? elementName : elementName.substr(colon + 1)) == "style";
}

bool RunGate(const std::string& svgText, std::string& accepted, std::string& message, bool* parseFailed,
             wxXmlDocument* tree, bool outlineOnly, const std::function<bool()>* cancel)
{
    if (parseFailed)
        *parseFailed = false;
    auto cancelled = [&] {
        if (!cancel || !*cancel || !(*cancel)())
            return false;
        message = kBatchExportCheckCancelled;
        return true;
    };
    auto parseFailure = [&] {
        if (parseFailed)
            *parseFailed = true;
        message = kParseFailure;
        return false;
    };
    if (svgText.size() > kMaxBatchExportSvgBytes)
        return parseFailure();
    accepted = svgText;
    if (accepted.compare(0, 3, "\xEF\xBB\xBF") == 0)
        accepted.erase(0, 3);
    ScanXmlPrologForExport(accepted);
    if (cancelled())
        return false;

    if (svgText.empty() || svgText.find('\0') != std::string::npos)
        return parseFailure();
    std::string notUtf8;
    if (accepted.empty() || !sw::ValidateUtf8(accepted, notUtf8))
        return parseFailure();
    if (cancelled())
        return false;

    if (FindIgnoringCase(accepted, "<!doctype") != std::string_view::npos ||
        FindIgnoringCase(accepted, "<!entity") != std::string_view::npos ||
        FindIgnoringCase(accepted, "<?xml-stylesheet") != std::string_view::npos) {
        message = kDeclarationRefused;
        return false;
    }

    if (cancelled())
        return false;
    if (ElementDepth(accepted, kMaxBatchExportSvgDepth) > kMaxBatchExportSvgDepth)
        return parseFailure();
    if (cancelled())
        return false;

    if (!tree || outlineOnly) {
        sw::XmlDocumentOutline outline;
        outline.keepAttribute = OutlineAttribute;
        outline.keepContentOf = OutlineContentOf;
        sw::XmlDocumentBuilder builder(wxXMLDOC_NONE, &outline);
        const char* refusal = nullptr;
        if (!StreamingGate().Run(accepted, refusal, cancel, tree ? &builder : nullptr))
            return cancelled() ? false : parseFailure();
        if (refusal) {
            message = refusal;
            return false;
        }
        if (tree)
            builder.Finish(*tree);
        return true;
    }

    // The toolkit's tree, built in one linear pass: its own loader is
    // quadratic in the longest text or attribute.
    wxXmlDocument xml;
    if (!sw::LoadXmlDocument(accepted, xml, wxXMLDOC_NONE, cancel))
        return cancelled() ? false : parseFailure();
    wxXmlNode* root = xml.DetachRoot();
    if (!root || root->GetName() != "svg") {
        DeleteXmlTree(root);
        return parseFailure();
    }

    const char* refusal = nullptr;
    std::vector<const wxXmlNode*> stack{root};
    std::size_t walked = 0;
    while (!stack.empty() && !refusal) {
        if (++walked % kElementsPerCancelPoll == 0 && cancelled()) {
            DeleteXmlTree(root);
            return false;
        }
        const wxXmlNode* element = stack.back();
        stack.pop_back();
        refusal = CheckElement(element);
        for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                stack.push_back(child);
    }
    if (refusal) {
        DeleteXmlTree(root);
        message = refusal;
        return false;
    }
    if (tree)
        tree->SetRoot(root);
    else
        DeleteXmlTree(root);
    return true;
}

}  // namespace

bool CheckBatchExportSvgSafety(const std::string& svgText, std::string& accepted, std::string& message,
                               bool* parseFailed, wxXmlDocument* tree, const std::function<bool()>* cancel)
{
    return RunGate(svgText, accepted, message, parseFailed, tree, false, cancel);
}

bool CheckBatchExportSvgSafety(const std::string& svgText, std::string& accepted, std::string& message,
                               wxXmlDocument& outline, const std::function<bool()>* cancel)
{
    outline.SetDocumentNode(nullptr);
    return RunGate(svgText, accepted, message, nullptr, &outline, true, cancel);
}

}  // namespace sw
