#include "common/raster/ExportGate.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <string_view>

#include <wx/log.h>
#include <wx/stream.h>
#include <wx/xml/xml.h>

#include "common/text/NumberText.h"
#include "common/text/TagScan.h"
#include "common/text/Utf8Validation.h"
#include "common/text/XmlText.h"

namespace sw {

namespace {

constexpr const char* kParseFailure = "Unable to parse SVG for batch export.";
constexpr const char* kDeclarationRefused = "Batch export requires valid SVG without external XML declarations.";
constexpr const char* kElementRefused = "Batch export does not support image, script or foreignObject elements.";
constexpr const char* kReferenceRefused = "Batch export does not allow external or escaped resource references.";
constexpr const char* kStylesheetRefused = "Batch export does not allow external or escaped stylesheet references.";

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

std::string LocalNameLower(const wxString& name)
{
    std::string utf8(name.utf8_str());
    const std::size_t colon = utf8.rfind(':');
    if (colon != std::string::npos)
        utf8.erase(0, colon + 1);
    return AsciiLower(utf8);
}

std::string TrimmedUtf8(const wxString& value)
{
    return std::string(TrimCss(std::string_view(std::string(value.utf8_str()))));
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

// The refusal message for one element, or null when it passes.
const char* CheckElement(const wxXmlNode* element)
{
    const std::string name = LocalNameLower(element->GetName());
    if (name == "image" || name == "script" || name == "foreignobject")
        return kElementRefused;
    for (const wxXmlAttribute* attr = element->GetAttributes(); attr; attr = attr->GetNext()) {
        const std::string attrName = LocalNameLower(attr->GetName());
        const std::string value = TrimmedUtf8(attr->GetValue());
        if (attrName == "base")
            return kReferenceRefused;
        if (attrName == "href" && !value.empty() && value.front() != '#')
            return kReferenceRefused;
        if (!ScanCssImports(value))
            return kReferenceRefused;
    }
    if (name == "style") {
        // Every text and CDATA child: a second one must not slip past.
        for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
            const wxXmlNodeType type = child->GetType();
            if ((type == wxXML_TEXT_NODE || type == wxXML_CDATA_SECTION_NODE) &&
                !ScanCssImports(std::string(child->GetContent().utf8_str())))
                return kStylesheetRefused;
        }
    }
    return nullptr;
}

// Elements the refusal walk checks between two looks at the cancel query.
constexpr std::size_t kElementsPerCancelPoll = 4096;

// The text as a stream for the XML parser, which reads it in pieces: the
// cancel query is asked before each piece, and a true answer ends the
// stream with a read error, so that the parse stops within one piece.
class GateInputStream : public wxInputStream {
public:
    GateInputStream(std::string_view text, const std::function<bool()>* cancel) : m_text(text), m_cancel(cancel) {}

    bool Cancelled() const { return m_cancelled; }

protected:
    std::size_t OnSysRead(void* buffer, std::size_t size) override
    {
        if (m_cancel && *m_cancel && (*m_cancel)()) {
            m_cancelled = true;
            m_lasterror = wxSTREAM_READ_ERROR;
            return 0;
        }
        const std::size_t count = std::min(size, m_text.size() - m_position);
        if (count == 0) {
            m_lasterror = wxSTREAM_EOF;
            return 0;
        }
        std::memcpy(buffer, m_text.data() + m_position, count);
        m_position += count;
        return count;
    }

private:
    std::string_view m_text;
    std::size_t m_position = 0;
    const std::function<bool()>* m_cancel;
    bool m_cancelled = false;
};

}  // namespace

bool ScanCssImports(const std::string& text)
{
    const std::string lower = AsciiLower(text);
    if (lower.find('\\') != std::string::npos || lower.find("/*") != std::string::npos ||
        lower.find("@import") != std::string::npos)
        return false;
    std::size_t pos = 0;
    while ((pos = lower.find("url", pos)) != std::string::npos) {
        std::size_t p = pos + 3;
        while (p < lower.size() && sw::IsClassicSpace(lower[p]))
            ++p;
        if (p >= lower.size() || lower[p] != '(') {
            pos += 3;
            continue;
        }
        const std::size_t close = lower.find(')', p + 1);
        if (close == std::string::npos)
            return false;
        std::string_view inner = TrimCss(std::string_view(text).substr(p + 1, close - p - 1));
        if (inner.size() >= 2 && (inner.front() == '\'' || inner.front() == '"') && inner.back() == inner.front())
            inner = inner.substr(1, inner.size() - 2);
        if (inner.size() < 2 || inner.front() != '#')
            return false;
        pos = close + 1;
    }
    return true;
}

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

bool CheckBatchExportSvgSafety(const std::string& svgText, std::string& accepted, std::string& message,
                               bool* parseFailed, wxXmlDocument* tree, const std::function<bool()>* cancel)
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
    // A byte scan rather than a conversion to the toolkit's wide string: the
    // same texts are refused (anything the scan lets through that the
    // parser cannot read fails the parse below with the same message), in a
    // fraction of the time and without a copy four times the text's size.
    std::string notUtf8;
    if (accepted.empty() || !ValidateUtf8(accepted, notUtf8))
        return parseFailure();
    if (cancelled())
        return false;

    const std::string lower = AsciiLower(accepted);
    if (lower.find("<!doctype") != std::string::npos || lower.find("<!entity") != std::string::npos ||
        lower.find("<?xml-stylesheet") != std::string::npos) {
        message = kDeclarationRefused;
        return false;
    }

    if (cancelled())
        return false;
    if (ElementDepth(accepted, kMaxBatchExportSvgDepth) > kMaxBatchExportSvgDepth)
        return parseFailure();
    if (cancelled())
        return false;

    wxXmlDocument xml;
    {
        wxLogNull noLog;
        GateInputStream stream(accepted, cancel);
        const bool loaded = xml.Load(stream);
        if (stream.Cancelled()) {
            message = kBatchExportCheckCancelled;
            return false;
        }
        if (!loaded)
            return parseFailure();
    }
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

}  // namespace sw
