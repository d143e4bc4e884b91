#include "svg/validation/OutputValidation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include <expat.h>
#include <wx/translation.h>

#include "common/text/TextConversion.h"
#include "common/text/Utf8Text.h"
#include "common/text/XmlText.h"
#include "svg/validation/NumericChecks.h"

namespace swsvg {

bool ValidateSvgOutput(const wxString& svgText, wxString* error)
{
    return ValidateSvgOutputUtf8(sw::ToUtf8(svgText), error);
}

namespace {

const char* const kTooDeep = wxTRANSLATE("The SVG nests elements more than %s deep.");
const char* const kTooMany = wxTRANSLATE("The SVG has more than %s elements.");
const char* const kNotXml = wxTRANSLATE("The text is empty or is not well-formed XML.");
const char* const kNotSvg = wxTRANSLATE("SVG output is empty or is not a valid SVG document.");

// One streaming pass over the text with expat: no tree is built, so depth
// costs nothing but a counter, and the whole text is handed over at once so
// that a long attribute is scanned once rather than again for every chunk.
struct XmlScan {
    XML_Parser parser = nullptr;
    bool checkNumbers = false;
    int depth = 0;
    std::size_t elements = 0;
    int skipDepth = 0;
    int styleDepth = 0;
    std::string styleText;
    bool rootIsSvg = false;
    bool failed = false;
    wxString message;

    void Fail(wxString text)
    {
        if (failed)
            return;
        failed = true;
        message = std::move(text);
        XML_StopParser(parser, XML_FALSE);
    }
};

std::string_view LocalXmlName(std::string_view name)
{
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsSkippedForNumbers(std::string_view local)
{
    return local == "metadata" || local == "title" || local == "desc" || local == "foreignObject";
}

// The number check of one attribute as the output check reads it: a style
// attribute by its declarations, a numeric attribute by its numbers. The
// value is the attribute value after XML normalisation.
bool CheckAttributeNumbers(std::string_view local, std::string_view attribute, std::string_view value,
                           wxString& message)
{
    if (attribute == "style")
        return swsvg::CheckStyleNumbers(wxString::FromUTF8(value.data(), value.size()), &message);
    if (swsvg::NumericAttributeNames().count(std::string(attribute)) != 0 && !swsvg::HasOnlyFiniteNumbersUtf8(value)) {
        message = FillDiagnosticFormat(wxString(kBadNumberInAttribute),
                                       {wxString::FromUTF8(local.data(), local.size()),
                                        wxString::FromUTF8(attribute.data(), attribute.size())});
        return false;
    }
    return true;
}

void XMLCALL OnScanStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& scan = *static_cast<XmlScan*>(data);
    if (scan.failed)
        return;
    ++scan.depth;
    ++scan.elements;
    if (scan.depth > kMaxXmlDepth) {
        scan.Fail(FillDiagnosticFormat(wxString(kTooDeep), {wxString::Format("%d", kMaxXmlDepth)}));
        return;
    }
    if (scan.elements > kMaxXmlElements) {
        scan.Fail(FillDiagnosticFormat(wxString(kTooMany), {wxString::Format("%zu", kMaxXmlElements)}));
        return;
    }
    const std::string_view local = LocalXmlName(name);
    if (scan.depth == 1)
        scan.rootIsSvg = local == "svg";
    if (!scan.checkNumbers || scan.skipDepth != 0)
        return;
    if (IsSkippedForNumbers(local)) {
        scan.skipDepth = scan.depth;
        return;
    }
    for (const XML_Char** at = attributes; at[0] && at[1]; at += 2) {
        wxString message;
        if (!CheckAttributeNumbers(local, at[0], at[1], message)) {
            scan.Fail(message);
            return;
        }
    }
    if (local == "style" && scan.styleDepth == 0) {
        scan.styleDepth = scan.depth;
        scan.styleText.clear();
    }
}

void XMLCALL OnScanEnd(void* data, const XML_Char* /*name*/)
{
    auto& scan = *static_cast<XmlScan*>(data);
    if (scan.failed)
        return;
    if (scan.styleDepth == scan.depth) {
        scan.styleDepth = 0;
        wxString message;
        if (!swsvg::CheckStyleNumbers(wxString::FromUTF8(scan.styleText), &message))
            scan.Fail(message);
        scan.styleText.clear();
    }
    if (scan.skipDepth == scan.depth)
        scan.skipDepth = 0;
    --scan.depth;
}

void XMLCALL OnScanText(void* data, const XML_Char* text, int length)
{
    auto& scan = *static_cast<XmlScan*>(data);
    if (!scan.failed && scan.styleDepth != 0 && scan.skipDepth == 0)
        scan.styleText.append(text, static_cast<std::size_t>(length));
}

// True when the text is well-formed UTF-8 XML within the limits; `scan`
// holds the failure message of a limit or number check.
bool RunXmlScan(std::string_view text, XmlScan& scan)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return false;
    scan.parser = parser;
    XML_SetUserData(parser, &scan);
    XML_SetElementHandler(parser, OnScanStart, OnScanEnd);
    if (scan.checkNumbers)
        XML_SetCharacterDataHandler(parser, OnScanText);
    bool ok = true;
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    std::size_t offset = 0;
    do {
        const std::size_t piece = std::min(kPiece, text.size() - offset);
        const bool last = offset + piece == text.size();
        if (XML_Parse(parser, text.data() + offset, static_cast<int>(piece), last ? XML_TRUE : XML_FALSE) !=
            XML_STATUS_OK) {
            ok = false;
            break;
        }
        offset += piece;
    } while (offset < text.size());
    XML_ParserFree(parser);
    return ok && !scan.failed;
}

// The texts the program writes are plain: an XML declaration, elements,
// attributes, text, comments. This reader proves such a text well-formed,
// within the limits and with finite numbers in one pass over the bytes, in
// place, about a magnitude faster than expat (which copies the text and
// builds every attribute value). It answers only "proven": whatever it does
// not know (a document type, a processing instruction, a named entity, a
// style sheet, a non-ASCII name, many attributes on one element) and every
// failure leave the verdict, and its message, to the expat scan.
class PlainTextScan {
public:
    explicit PlainTextScan(std::string_view text, PlainSvgVisitor* visitor = nullptr)
        : m_text(text), m_visitor(visitor)
    {
    }

    bool Prove()
    {
        if (m_text.empty())
            return false;
        if (m_text[0] == '<' && m_text.substr(0, 5) == "<?xml" && !SkipDeclaration())
            return false;
        if (!SkipMisc() || m_at >= m_text.size() || m_text[m_at] != '<')
            return false;
        ++m_at;
        if (!StartTag())
            return false;
        while (!m_open.empty()) {
            if (!SkipContent())
                return false;
            // At a '<'.
            const std::string_view rest = m_text.substr(m_at);
            if (rest.size() < 2)
                return false;
            if (rest[1] == '/') {
                m_at += 2;
                if (!EndTag())
                    return false;
            } else if (rest.substr(0, 4) == "<!--") {
                if (!SkipComment())
                    return false;
            } else if (rest.substr(0, 9) == "<![CDATA[") {
                if (!SkipCData())
                    return false;
            } else if (rest[1] == '!' || rest[1] == '?') {
                return false;
            } else {
                ++m_at;
                if (!StartTag())
                    return false;
            }
        }
        return SkipMisc() && m_at == m_text.size() && m_rootIsSvg;
    }

private:
    // Byte classes of one context: plain, stop (the caller looks), not
    // allowed, or the lead of a multi-byte sequence.
    enum : std::uint8_t { kPlain = 0, kStop = 1, kBad = 2, kLead = 3 };
    using Classes = std::array<std::uint8_t, 256>;

    static constexpr Classes MakeClasses(std::string_view stops)
    {
        Classes classes{};
        for (int b = 0; b < 256; ++b)
            classes[b] = b >= 0x80 ? kLead : (b < 0x20 && b != '\t' && b != '\n' && b != '\r') ? kBad : kPlain;
        for (const char c : stops)
            classes[static_cast<unsigned char>(c)] = kStop;
        return classes;
    }

    static bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
    static bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    // Length of the UTF-8 sequence at `at` when it encodes a character XML
    // allows, else 0.
    std::size_t CharacterLength(std::size_t at) const
    {
        const auto byte = [&](std::size_t i) -> unsigned {
            return at + i < m_text.size() ? static_cast<unsigned char>(m_text[at + i]) : 0u;
        };
        const auto follows = [&](std::size_t i) { return (byte(i) & 0xC0u) == 0x80u; };
        const unsigned lead = byte(0);
        if (lead < 0xC2)
            return 0;
        if (lead < 0xE0)
            return follows(1) ? 2 : 0;
        if (lead < 0xF0) {
            if (!follows(1) || !follows(2))
                return 0;
            const unsigned cp = ((lead & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
            return cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF ? 0 : 3;
        }
        if (lead < 0xF5) {
            if (!follows(1) || !follows(2) || !follows(3))
                return 0;
            const unsigned cp =
                ((lead & 0x07u) << 18) | ((byte(1) & 0x3Fu) << 12) | ((byte(2) & 0x3Fu) << 6) | (byte(3) & 0x3Fu);
            return cp < 0x10000 || cp > 0x10FFFF ? 0 : 4;
        }
        return 0;
    }

    // Moves over allowed characters to the next stop byte; false at a
    // character XML does not allow, or at the end of the text.
    bool SkipToStop(const Classes& classes)
    {
        while (m_at < m_text.size()) {
            const std::uint8_t kind = classes[static_cast<unsigned char>(m_text[m_at])];
            if (kind == kPlain) {
                ++m_at;
            } else if (kind == kStop) {
                return true;
            } else if (kind == kLead) {
                const std::size_t length = CharacterLength(m_at);
                if (length == 0)
                    return false;
                m_at += length;
            } else {
                return false;
            }
        }
        return false;
    }

    // Passes over whole eight-byte words of an attribute value that hold no
    // byte the value's classes stop at (printable ASCII but the quote, '<'
    // and '&'): the value of a large path is megabytes of such bytes. Whole
    // sixteen-byte blocks go first, on the compiler's vectors.
    void SkipPlainValueWords(char quote)
    {
        using Block = std::uint8_t __attribute__((vector_size(16)));
        using Halves = std::uint64_t __attribute__((vector_size(16)));
        const auto quoteByte = static_cast<std::uint8_t>(quote);
        while (m_text.size() - m_at >= 16) {
            Block x;
            std::memcpy(&x, m_text.data() + m_at, sizeof x);
            const Halves plain = reinterpret_cast<Halves>((x >= 0x20) & (x < 0x80) & (x != quoteByte) & (x != '<') &
                                                          (x != '&'));
            if ((plain[0] & plain[1]) != ~0ull)
                break;
            m_at += 16;
        }
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        constexpr std::uint64_t kHigh = 0x8080808080808080ull;
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
        // High bit of each byte of `y` (bytes below 0x80) that is zero.
        const auto zeroBytes = [](std::uint64_t y) { return ~(((y & kLow7) + kLow7) | y) & kHigh; };
        while (m_text.size() - m_at >= 8) {
            std::uint64_t x;
            std::memcpy(&x, m_text.data() + m_at, sizeof x);
            const std::uint64_t seven = x & kLow7;
            const std::uint64_t printable = ~x & (seven + kOnes * (0x80 - 0x20)) & kHigh;
            const std::uint64_t stops = zeroBytes(seven ^ (kOnes * static_cast<unsigned char>(quote))) |
                                        zeroBytes(seven ^ (kOnes * '<')) | zeroBytes(seven ^ (kOnes * '&'));
            if ((printable & ~stops) != kHigh)
                return;
            m_at += 8;
        }
    }

    void SkipSpaces()
    {
        while (m_at < m_text.size() && sw::IsXmlSpace(m_text[m_at]))
            ++m_at;
    }

    bool ReadName(std::string_view& name)
    {
        const std::size_t start = m_at;
        if (m_at >= m_text.size() || !IsNameStart(m_text[m_at]))
            return false;
        ++m_at;
        while (m_at < m_text.size() && IsNameChar(m_text[m_at]))
            ++m_at;
        name = m_text.substr(start, m_at - start);
        return true;
    }

    // Only the declarations the program writes; any other is expat's.
    bool SkipDeclaration()
    {
        for (const std::string_view known : {std::string_view("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                                             std::string_view("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                                             std::string_view("<?xml version=\"1.0\"?>")})
            if (m_text.substr(0, known.size()) == known) {
                m_at = known.size();
                return true;
            }
        return false;
    }

    // White space and comments before or after the root.
    bool SkipMisc()
    {
        while (true) {
            SkipSpaces();
            if (m_text.substr(m_at, 4) != "<!--")
                return true;
            if (!SkipComment())
                return false;
        }
    }

    bool SkipComment()
    {
        static constexpr Classes kComment = MakeClasses("-");
        m_at += 4;
        while (SkipToStop(kComment)) {
            if (m_at + 1 < m_text.size() && m_text[m_at + 1] == '-') {
                // "--" only as the end of the comment.
                if (m_at + 2 >= m_text.size() || m_text[m_at + 2] != '>')
                    return false;
                m_at += 3;
                return true;
            }
            ++m_at;
        }
        return false;
    }

    bool SkipCData()
    {
        static constexpr Classes kCData = MakeClasses("]");
        m_at += 9;
        while (SkipToStop(kCData)) {
            if (m_text.substr(m_at, 3) == "]]>") {
                m_at += 3;
                return true;
            }
            ++m_at;
        }
        return false;
    }

    // A reference at '&' (the five named ones and character references),
    // appended to `out` when given.
    bool ReadReference(std::string* out)
    {
        static constexpr struct {
            std::string_view text;
            char value;
        } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& named : kNamed)
            if (m_text.substr(m_at, named.text.size()) == named.text) {
                m_at += named.text.size();
                if (out)
                    out->push_back(named.value);
                return true;
            }
        if (m_text.substr(m_at, 2) != "&#")
            return false;
        m_at += 2;
        const bool hex = m_at < m_text.size() && m_text[m_at] == 'x';
        if (hex)
            ++m_at;
        std::uint32_t cp = 0;
        int digits = 0;
        while (m_at < m_text.size() && m_text[m_at] != ';') {
            const char c = m_text[m_at];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return false;
            if (++digits > 8)
                return false;
            cp = cp * (hex ? 16u : 10u) + static_cast<std::uint32_t>(d);
            ++m_at;
        }
        if (digits == 0 || m_at >= m_text.size())
            return false;
        ++m_at;
        const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                             (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
        if (!allowed)
            return false;
        if (out)
            sw::AppendUtf8(*out, cp);
        return true;
    }

    // Character data up to the next '<'.
    bool SkipContent()
    {
        static constexpr Classes kContent = MakeClasses("<&]");
        while (SkipToStop(kContent)) {
            const char c = m_text[m_at];
            if (c == '<')
                return true;
            if (c == '&') {
                if (!ReadReference(nullptr))
                    return false;
            } else if (m_text.substr(m_at, 3) == "]]>") {
                return false;
            } else {
                ++m_at;
            }
        }
        return false;
    }

    // An attribute value from after its opening quote; `value` is what the
    // expat scan would hand over: references replaced and each white-space
    // character (a CR LF pair as one) turned into a space. It views the text
    // itself when nothing needed replacing.
    bool ReadAttributeValue(char quote, std::string_view& value)
    {
        static constexpr Classes kDouble = MakeClasses("\"<&\t\n\r");
        static constexpr Classes kSingle = MakeClasses("'<&\t\n\r");
        const Classes& classes = quote == '"' ? kDouble : kSingle;
        const std::size_t start = m_at;
        bool rebuilt = false;
        std::size_t copied = start;
        while (true) {
            SkipPlainValueWords(quote);
            if (!SkipToStop(classes))
                return false;
            const char c = m_text[m_at];
            if (c == quote) {
                if (rebuilt) {
                    m_value.append(m_text.substr(copied, m_at - copied));
                    value = m_value;
                } else {
                    value = m_text.substr(start, m_at - start);
                }
                ++m_at;
                return true;
            }
            if (c == '<')
                return false;
            if (!rebuilt) {
                m_value.clear();
                rebuilt = true;
            }
            m_value.append(m_text.substr(copied, m_at - copied));
            if (c == '&') {
                if (!ReadReference(&m_value))
                    return false;
            } else {
                m_value.push_back(' ');
                ++m_at;
                if (c == '\r' && m_at < m_text.size() && m_text[m_at] == '\n')
                    ++m_at;
            }
            copied = m_at;
        }
    }

    // After the '<' of a start tag.
    bool StartTag()
    {
        std::string_view name;
        if (!ReadName(name))
            return false;
        const int depth = static_cast<int>(m_open.size()) + 1;
        if (depth > kMaxXmlDepth || ++m_elements > kMaxXmlElements)
            return false;
        const std::string_view local = LocalXmlName(name);
        if (depth == 1)
            m_rootIsSvg = local == "svg";
        // A visitor is shown the tags, not the numbers.
        bool check = m_skipDepth == 0 && !m_visitor;
        if (check && IsSkippedForNumbers(local)) {
            m_skipDepth = depth;
            check = false;
        }
        // Style sheets are read by the expat scan.
        if (check && local == "style")
            return false;
        // Few attributes, so that the duplicate check stays short.
        constexpr std::size_t kMaxAttributes = 64;
        m_seen.clear();
        m_attributes.clear();
        std::size_t rebuilt = 0;
        while (true) {
            const std::size_t before = m_at;
            SkipSpaces();
            if (m_at >= m_text.size())
                return false;
            const char c = m_text[m_at];
            if (c == '>') {
                ++m_at;
                if (m_visitor && !m_visitor->OnStartTag(name, m_attributes))
                    return false;
                m_open.push_back(name);
                return true;
            }
            if (c == '/') {
                if (m_text.substr(m_at, 2) != "/>")
                    return false;
                m_at += 2;
                if (m_skipDepth == depth)
                    m_skipDepth = 0;
                if (m_visitor) {
                    if (!m_visitor->OnStartTag(name, m_attributes))
                        return false;
                    m_visitor->OnEndTag();
                }
                return true;
            }
            std::string_view attribute;
            if (m_at == before || m_seen.size() == kMaxAttributes || !ReadName(attribute))
                return false;
            for (const std::string_view known : m_seen)
                if (known == attribute)
                    return false;
            m_seen.push_back(attribute);
            SkipSpaces();
            if (m_at >= m_text.size() || m_text[m_at] != '=')
                return false;
            ++m_at;
            SkipSpaces();
            if (m_at >= m_text.size() || (m_text[m_at] != '"' && m_text[m_at] != '\''))
                return false;
            const char quote = m_text[m_at++];
            std::string_view value;
            if (!ReadAttributeValue(quote, value))
                return false;
            wxString message;
            if (check && !CheckAttributeNumbers(local, attribute, value, message))
                return false;
            if (m_visitor) {
                // A rebuilt value lives in the one buffer the next rebuilt
                // value reuses: the visitor's copy is kept until the tag ends.
                if (value.data() == m_value.data()) {
                    if (m_rebuilt.size() <= rebuilt)
                        m_rebuilt.emplace_back();
                    m_rebuilt[rebuilt].assign(value);
                    value = m_rebuilt[rebuilt++];
                }
                m_attributes.emplace_back(attribute, value);
            }
        }
    }

    // After the "</" of an end tag.
    bool EndTag()
    {
        std::string_view name;
        if (!ReadName(name) || name != m_open.back())
            return false;
        SkipSpaces();
        if (m_at >= m_text.size() || m_text[m_at] != '>')
            return false;
        ++m_at;
        if (m_skipDepth == static_cast<int>(m_open.size()))
            m_skipDepth = 0;
        m_open.pop_back();
        if (m_visitor)
            m_visitor->OnEndTag();
        return true;
    }

    std::string_view m_text;
    PlainSvgVisitor* m_visitor = nullptr;
    PlainSvgVisitor::Attributes m_attributes;  // of the open tag, for the visitor
    std::deque<std::string> m_rebuilt;  // values the tag's references rebuilt (a deque: they stay put)
    std::size_t m_at = 0;
    std::vector<std::string_view> m_open;
    std::vector<std::string_view> m_seen;  // attribute names of the open tag
    std::size_t m_elements = 0;
    int m_skipDepth = 0;
    bool m_rootIsSvg = false;
    std::string m_value;
};

}  // namespace

bool CheckXmlLimits(std::string_view text, wxString* error)
{
    if (error)
        error->clear();
    XmlScan scan;
    if (!text.empty() && RunXmlScan(text, scan))
        return true;
    if (error)
        *error = scan.failed ? scan.message : wxString(kNotXml);
    return false;
}

bool VisitPlainSvgText(std::string_view text, PlainSvgVisitor& visitor)
{
    return PlainTextScan(text, &visitor).Prove();
}

bool ValidateSvgOutputUtf8(std::string_view svgText, wxString* error)
{
    if (error)
        error->clear();
    if (PlainTextScan(svgText).Prove())
        return true;
    XmlScan scan;
    scan.checkNumbers = true;
    const bool parsed = !svgText.empty() && RunXmlScan(svgText, scan);
    if (scan.failed) {
        if (error)
            *error = scan.message;
        return false;
    }
    if (!parsed || !scan.rootIsSvg) {
        if (error)
            *error = kNotSvg;
        return false;
    }
    return true;
}

SvgSourceDiagnostic OutputRefusalFinding(const wxString& message)
{
    SvgSourceDiagnostic finding;
    finding.code = wxS("svg.output.refused");
    finding.message = message;
    for (const char* format : {kTooDeep, kTooMany, kNotXml, kNotSvg, kBadNumberInStyle, kBadNumberInAttribute}) {
        std::vector<wxString> arguments;
        if (MatchDiagnosticFormat(wxString(format), message, arguments)) {
            SetDiagnosticMessage(finding, wxString(format), std::move(arguments));
            break;
        }
    }
    return finding;
}

}  // namespace swsvg
