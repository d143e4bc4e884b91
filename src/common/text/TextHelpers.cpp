/*
 * Holds helpers that check and re-indent XML, pick comments and whole texts out of files, and keep
 * dates and size lists as text. FormatXmlIndented lets the toolkit parse only what has passed a
 * size limit and the nesting scan, and hands its input back unchanged when any step fails. The two
 * date functions share one stamp format and one choice of settings object, so what the first
 * stores the second can read. The file readers refuse anything but regular files and answer
 * failure with empty text.
 */
#include "common/text/TextHelpers.h"

#include <climits>
#include <string>

#include <wx/config.h>
#include <wx/convauto.h>
#include <wx/datetime.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whole seconds and no time zone: the stamp is written in local time and parsed with the same
// pattern, so changing it makes stored values unreadable.
constexpr const char* kStampFormat = "%Y-%m-%dT%H:%M:%S";
constexpr int kDefaultIndentSpaces = 2;
constexpr int kMaxIndentSpaces = 16;

wxString EscapeAttribute(const wxString& text)
{
    wxString out = text;
    // The ampersand goes first; replaced later, it would turn a fresh "&quot;" into "&amp;quot;".
    out.Replace("&", "&amp;");
    out.Replace("\"", "&quot;");
    out.Replace("<", "&lt;");
    out.Replace(">", "&gt;");
    return out;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Get(false) does not create a settings object, so the result can be null and callers must check
// it.
wxConfigBase* SettingsOrCurrent(wxConfigBase* config)
{
    return config != nullptr ? config : wxConfigBase::Get(false);
}

} // namespace

// Counts open elements in one pass without recursion, so the depth of the input costs no stack.
// With maxDepth 2, "<a><b/><c>" passes at depth 2, and one more start tag makes 3 and ends the
// scan with false.
bool XmlNestingWithin(std::string_view xml, std::size_t maxDepth)
{
    std::size_t depth = 0;
    std::size_t i = 0;
    auto skipPast = [&xml, &i](std::string_view end) {
        const std::size_t at = xml.find(end, i);
        // With the end marker absent, `i` moves to the end of the text and the loop stops; judging
        // such malformed text is left to the parser.
        i = at == std::string_view::npos ? xml.size() : at + end.size();
    };
    while (i < xml.size()) {
        const std::size_t open = xml.find('<', i);
        if (open == std::string_view::npos)
            break;
        i = open;
        const std::string_view rest = xml.substr(i);
        // Comments and CDATA are tested before the plain "<!" they also begin with; otherwise a
        // '>' inside them would end the skip early and their content would be counted as tags.
        if (rest.starts_with("<!--")) {
            // Stepping over the opening marker first keeps its own dashes from serving as part of
            // the closing one.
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
            // A stray end tag must not take the unsigned depth below zero, where it would wrap to
            // a huge value.
            if (depth > 0)
                --depth;
        } else {
            // A start tag: find its end outside quoted attribute values.
            ++i;
            // Holds the quote character that opened the current value, so the other kind of quote,
            // or a '>', inside it is plain text.
            char quote = 0;
            while (i < xml.size() && (quote != 0 || xml[i] != '>')) {
                if (quote != 0 && xml[i] == quote)
                    quote = 0;
                else if (quote == 0 && (xml[i] == '"' || xml[i] == '\''))
                    quote = xml[i];
                ++i;
            }
            // For "<b/>" at 0 the scan stops at 3 and finds the slash at 2. A tag cut off by the
            // end of the text counts as an opening one.
            const bool selfClosing = i < xml.size() && i > open + 1 && xml[i - 1] == '/';
            ++i;
            // The short circuit leaves the depth alone for a self-closing tag, which has no end
            // tag to take it back.
            if (!selfClosing && ++depth > maxDepth)
                return false;
        }
    }
    return true;
}

wxString ExtractSvgMarkup(const wxString& svgText, const wxString& groupId)
{
    wxString text = svgText;
    text.Trim(true).Trim(false);
    const size_t open = text.find("<svg");
    if (open == wxString::npos)
        return svgText;
    const size_t tagEnd = text.find('>', open);
    if (tagEnd == wxString::npos)
        return svgText;
    const size_t close = text.find("</svg>", tagEnd + 1);
    if (close == wxString::npos)
        return svgText;
    // Whatever precedes the svg tag, such as an XML declaration, stays in front, and everything
    // from the end tag on follows the group.
    return text.substr(0, tagEnd + 1) + "<g id=\"" + EscapeAttribute(groupId) + "\">" +
           text.substr(tagEnd + 1, close - tagEnd - 1) + "</g>" + text.substr(close);
}

wxString ReadLeadingComment(const wxString& path)
{
    wxLogNull quiet;
    // Opened without blocking and checked on the descriptor: a FIFO or a
    // device named like a document must never hold the caller up.
    const int fd = ::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return wxString();
    wxFile file(fd); // owns the descriptor from here
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return wxString();
    // Only this much of the file is ever read, however long its first line is.
    std::string line(kMaxLeadingLineBytes, '\0');
    const ssize_t got = file.Read(line.data(), line.size());
    if (got <= 0)
        return wxString();
    line.resize(static_cast<std::size_t>(got));
    const std::size_t lineEnd = line.find('\n');
    if (lineEnd != std::string::npos)
        line.resize(lineEnd);
    // A line ended by CR LF still carries the CR after the cut at the LF.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();

    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    if (line.compare(i, 4, "<!--") != 0)
        return wxString();
    i += 4;
    const std::size_t end = line.find("-->", i);
    if (end == std::string::npos)
        return wxString();
    // Narrowed from both sides with first <= last kept, so a comment of blanks alone gives length
    // 0.
    std::size_t first = i;
    std::size_t last = end;
    while (first < last && IsBlank(line[first]))
        ++first;
    while (last > first && IsBlank(line[last - 1]))
        --last;
    return wxString::FromUTF8(line.data() + first, last - first);
}

wxString FormatXmlIndented(const wxString& xml)
{
    long step = kDefaultIndentSpaces;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Read("Options/SvgCodeIndentSpaces", &step, kDefaultIndentSpaces);
    // A stored -1 or 17 falls back to 2, while 0 and 16 are accepted.
    if (step < 0 || step > kMaxIndentSpaces)
        step = kDefaultIndentSpaces;
    const wxScopedCharBuffer utf8 = xml.utf8_str();
    // Both limits are checked on the raw text, before the parser builds a tree from it.
    if (utf8.length() > kMaxIndentedXmlBytes ||
        !XmlNestingWithin(std::string_view(utf8.data(), utf8.length()), kMaxXmlNestingDepth))
        return xml;
    // Text that does not parse is an expected case here, so the parser's messages are kept out of
    // the log.
    wxLogNull quiet;
    wxStringInputStream in(xml);
    wxXmlDocument doc;
    // Loaded without flags, the document drops text nodes made only of whitespace, so old line
    // breaks do not add to the new ones.
    if (!doc.Load(in) || doc.GetRoot() == nullptr)
        return xml;
    wxString out;
    wxStringOutputStream stream(&out, wxConvUTF8);
    if (!doc.Save(stream, static_cast<int>(step)))
        return xml;
    return out;
}

// Stores the stamp under `key` rather than returning it. An invalid date writes nothing, so an
// earlier value stays.
void FormatDateTime(const wxString& key, const wxDateTime& when, wxConfigBase* config)
{
    wxConfigBase* settings = SettingsOrCurrent(config);
    if (settings == nullptr || !when.IsValid())
        return;
    settings->Write(key, when.Format(kStampFormat, wxDateTime::Local));
}

bool ReadStoredDateTime(const wxString& key, wxDateTime& when, wxConfigBase* config)
{
    wxConfigBase* settings = SettingsOrCurrent(config);
    wxString text;
    if (settings == nullptr || !settings->Read(key, &text))
        return false;
    wxDateTime parsed;
    wxString::const_iterator end;
    // ParseFormat is content with a matching beginning, so `end` must reach the end of the text to
    // rule out trailing characters.
    if (!parsed.ParseFormat(text, kStampFormat, wxDefaultDateTime, &end) || end != text.end())
        return false;
    // Assigned only after a full match: on each false return the caller's value is untouched.
    when = parsed;
    return true;
}

wxString JoinSizeList(const std::vector<unsigned>& sizes)
{
    wxString out;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (i > 0)
            out += ";";
        out += std::to_string(sizes[i]);
    }
    return out;
}

int CompareSizes(int first, int second)
{
    const long long difference = static_cast<long long>(first) - second;
    // INT_MAX minus -1 is 2147483648, one too many for int; limiting it keeps the sign, where a
    // plain cast would make it negative.
    if (difference > INT_MAX)
        return INT_MAX;
    if (difference < INT_MIN)
        return INT_MIN;
    return static_cast<int>(difference);
}

wxString LoadTextFileToString(const wxString& path)
{
    wxFile file;
    bool opened = false;
    // Only regular files: opening a FIFO would block the interface.
    if (wxFileName::Exists(path, wxFILE_EXISTS_REGULAR)) {
        wxLogNull quiet; // the toolkit's own message is replaced by ours
        opened = file.Open(path, wxFile::read);
    }
    if (!opened) {
        wxLogError("Cannot open file '%s'.", path);
        return wxString();
    }
    const wxFileOffset length = file.Length();
    if (length <= 0)
        return wxString();
    // Negative lengths have returned above, so the cast cannot make a huge number of one; the
    // limit is tested before the buffer is allocated.
    if (static_cast<unsigned long long>(length) > kMaxTextFileBytes) {
        wxLogError("File '%s' is too large to load.", path);
        return wxString();
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    const ssize_t got = file.Read(bytes.data(), bytes.size());
    if (got < 0) {
        wxLogError("Failed to read file '%s'.", path);
        return wxString();
    }
    bytes.resize(static_cast<std::size_t>(got));
    wxConvAuto conversion;
    const wxString text(bytes.data(), conversion, bytes.size());
    if (text.empty() && !bytes.empty()) {
        wxLogError("Failed to read file '%s'.", path);
        return wxString();
    }
    return text;
}
