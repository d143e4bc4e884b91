/*
 * Builds, collects and prints the findings of a source check. A diagnostic keeps its message both
 * as filled text and as a format with arguments, so DiagnosticLine can later render it translated
 * or in English from the same object. DiagnosticSink gathers findings under a cap and keeps the
 * result's valid flag, leading diagnostic and list up to date, while FromDiagnostic makes a result
 * from a single failure. Cancellation is polled through a callback that may be empty, also by the
 * stream that serves a reader from memory.
 */
#include "svg/validation/SourceDiagnostics.h"

#include <algorithm>
#include <cstring>

#include <expat.h>
#include <wx/intl.h>

namespace swsvg {

// The diagnostic goes in both as the leading one and as the list, so a caller can read either. The
// result is invalid whatever the severity.
SvgSourceValidationResult SvgSourceValidationResult::FromDiagnostic(const SvgSourceDiagnostic& diagnostic)
{
    SvgSourceValidationResult result;
    result.valid = false;
    result.diagnostic = diagnostic;
    result.diagnostics.push_back(diagnostic);
    return result;
}

// Keeps the pointers without copying, so the data and the callback must outlive the stream.
CancelableInput::CancelableInput(const char* data, std::size_t length, const CancelCallback* cancel)
    : m_data(data), m_length(length), m_cancel(cancel)
{
}

// A cancel looks like the end of the data to the reader, so whoever started the read has to ask
// the callback to know whether the input was complete. A short last block is returned without an
// error; the next call finds n = 0 and reports the end.
size_t CancelableInput::OnSysRead(void* buffer, size_t size)
{
    if (m_cancel && *m_cancel && (*m_cancel)()) {
        m_lasterror = wxSTREAM_EOF;
        return 0;
    }
    const std::size_t n = std::min(size, m_length - m_position);
    if (n == 0) {
        m_lasterror = wxSTREAM_EOF;
        return 0;
    }
    std::memcpy(buffer, m_data + m_position, n);
    m_position += n;
    return n;
}

// Clamped to 1..500: 0 becomes 1 and 1000 becomes 500. Add relies on at least one slot, as it
// calls back() on the full list.
DiagnosticSink::DiagnosticSink(std::size_t maxDiagnostics)
    : m_cap(maxDiagnostics < 1 ? 1 : (maxDiagnostics > 500 ? 500 : maxDiagnostics))
{
}

void DiagnosticSink::Add(SvgSourceDiagnostic diagnostic)
{
    const bool isError = diagnostic.severity == SvgSourceSeverity::Error;
    if (isError)
        m_result.valid = false;
    // The first finding leads until an error displaces a warning; that error then stays. An empty
    // code stands for no finding yet. The copy has to be taken before the diagnostic is moved into
    // the list below.
    if (m_result.diagnostic.code.empty() || (isError && m_result.diagnostic.severity == SvgSourceSeverity::Warning))
        m_result.diagnostic = diagnostic;
    if (m_result.diagnostics.size() < m_cap) {
        m_result.diagnostics.push_back(std::move(diagnostic));
        if (isError)
            m_errorListed = true;
        return;
    }
    m_result.truncated = true;
    // The first error takes the last slot, so a full list of warnings cannot hide it. With a cap
    // of 3, the warnings W1 W2 W3 followed by the errors E1 E2 leave W1 W2 E1; E2 is dropped.
    if (isError && !m_errorListed) {
        m_result.diagnostics.back() = std::move(diagnostic);
        m_errorListed = true;
    }
}

// Placeholders take the arguments in order: "%s of %zu" with "a" and "3" gives "a of 3". One
// without an argument left stays as written, surplus arguments are ignored, and inserted text is
// not scanned again, so a %s inside an argument is kept.
wxString FillDiagnosticFormat(const wxString& format, const std::vector<wxString>& arguments)
{
    // A format from a catalogue never reaches a variadic formatter, so a
    // stray conversion in a translation cannot misread memory.
    wxString out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.length(); ++i) {
        if (format[i] == '%' && i + 1 < format.length() && format[i + 1] == 's' && next < arguments.size()) {
            out += arguments[next++];
            ++i;
        } else if (format[i] == '%' && format.compare(i, 3, wxS("%zu")) == 0 && next < arguments.size()) {
            // A count, written by the caller as its argument.
            out += arguments[next++];
            i += 2;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Recovers the arguments from a filled message by splitting the format at its %s marks and finding
// the fixed pieces in order. Each piece is matched at its earliest place: "%s in %s" on "a in b in
// c" gives "a" and "b in c".
bool MatchDiagnosticFormat(const wxString& format, const wxString& message, std::vector<wxString>& arguments)
{
    arguments.clear();
    std::vector<wxString> pieces;
    std::size_t from = 0;
    for (std::size_t at = format.find(wxS("%s")); at != wxString::npos; at = format.find(wxS("%s"), from)) {
        pieces.push_back(format.substr(from, at - from));
        from = at + 2;
    }
    pieces.push_back(format.substr(from));
    if (pieces.size() == 1)
        return message == format;
    // The length test keeps the first and last piece from sharing characters: "ab%sba" must not
    // match "aba".
    if (!message.StartsWith(pieces.front()) || message.length() < pieces.front().length() + pieces.back().length() ||
        !message.EndsWith(pieces.back()))
        return false;
    std::size_t at = pieces.front().length();
    const std::size_t end = message.length() - pieces.back().length();
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        const std::size_t next = message.find(pieces[i], at);
        if (next == wxString::npos || next + pieces[i].length() > end) {
            arguments.clear();
            return false;
        }
        arguments.push_back(message.substr(at, next - at));
        at = next + pieces[i].length();
    }
    arguments.push_back(message.substr(at, end - at));
    return true;
}

void SetDiagnosticMessage(SvgSourceDiagnostic& diagnostic, const wxString& format, std::vector<wxString> arguments)
{
    // Filled first, because the arguments are moved away two lines below.
    diagnostic.message = FillDiagnosticFormat(format, arguments);
    diagnostic.messageFormat = format;
    diagnostic.messageArguments = std::move(arguments);
    diagnostic.messagePlural.clear();
    diagnostic.messageCount = 0;
}

void SetDiagnosticPlural(SvgSourceDiagnostic& diagnostic, const char* one, const char* many, std::uint64_t count,
                         std::vector<wxString> arguments)
{
    // This call must come first, as it clears the plural fields set below. The filled message uses
    // the form for count (1 takes one, 0 takes many), while messageFormat then holds the singular,
    // the key for the plural lookup.
    SetDiagnosticMessage(diagnostic, wxString::FromUTF8(count == 1 ? one : many), std::move(arguments));
    diagnostic.messageFormat = wxString::FromUTF8(one);
    diagnostic.messagePlural = wxString::FromUTF8(many);
    diagnostic.messageCount = count;
}

SvgSourceDiagnostic MakeDiagnosticAt(const wxString& code, const wxString& format, const std::string* source,
                                     std::int64_t offset, std::uint64_t length, std::vector<wxString> arguments)
{
    SvgSourceDiagnostic diagnostic;
    diagnostic.code = code;
    SetDiagnosticMessage(diagnostic, format, std::move(arguments));
    // A null source or an offset outside the text still gives a usable message, just without a
    // position. An offset equal to the size is accepted and points at the end.
    if (!source || offset < 0 || static_cast<std::uint64_t>(offset) > source->size())
        return diagnostic;
    const std::size_t end = static_cast<std::size_t>(offset);
    diagnostic.byteOffset = offset;
    // Cut to the text: offset 8 and length 5 in a 10-byte source give 2.
    diagnostic.byteLength = std::min<std::uint64_t>(length, source->size() - end);
    std::int32_t line = 1;
    std::int32_t column = 1;
    const std::string& s = *source;
    for (std::size_t i = 0; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\r') {
            ++line;
            column = 1;
            if (i + 1 < end && s[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            ++line;
            column = 1;
        } else if (c < 0x80 || c > 0xBF) {
            ++column;
        }
    }
    diagnostic.line = line;
    diagnostic.column = column;
    return diagnostic;
}

SvgSourceValidationResult MakeCancelledResult()
{
    SvgSourceDiagnostic diagnostic;
    diagnostic.code = wxS("svg.source.cancelled");
    SetDiagnosticMessage(diagnostic, wxString(wxTRANSLATE("Source check cancelled.")));
    return SvgSourceValidationResult::FromDiagnostic(diagnostic);
}

// An empty callback means that the check cannot be cancelled.
bool IsCancelRequested(const CancelCallback& cancel) { return cancel && cancel(); }

namespace {

const char* const kSuggestion = wxTRANSLATE("Suggestion: %s");
const char* const kAtLine = wxTRANSLATE("Line %d: %s");
const char* const kAtLineColumn = wxTRANSLATE("Line %d, column %d: %s");

// Takes the text from the first source that applies: the parser sentence, the plural pair, the
// format, then the bare message. The suggestion and the location are put around it last.
wxString DiagnosticLine(const SvgSourceDiagnostic& diagnostic, bool includeLocation, bool shown,
                        const std::function<wxString(const wxString&)>& translate)
{
    wxString text;
    const auto& args = diagnostic.messageArguments;
    const char* sentence = shown && diagnostic.messageFormat.empty() && !diagnostic.message.empty()
                               ? XmlErrorSentence(diagnostic.xmlError)
                               : nullptr;
    if (sentence) {
        // The window reads the parser's refusal in a sentence of ours; the
        // message keeps the parser's English for the bridge.
        text = translate(sentence);
    } else if (!diagnostic.messagePlural.empty()) {
        // The lookup takes an unsigned number, so a 64-bit count is capped before the cast instead
        // of wrapping to a small one that could pick the wrong form.
        const unsigned number =
            static_cast<unsigned>(std::min<std::uint64_t>(diagnostic.messageCount, 1000000000u));
        text = FillDiagnosticFormat(shown ? wxGetTranslation(diagnostic.messageFormat, diagnostic.messagePlural, number)
                                          : (diagnostic.messageCount == 1 ? diagnostic.messageFormat
                                                                          : diagnostic.messagePlural),
                                    args);
    } else if (!diagnostic.messageFormat.empty()) {
        text = FillDiagnosticFormat(translate(diagnostic.messageFormat), args);
    } else {
        // A message without a format is looked up as it is: a text made in
        // the interface language already, or the XML parser's own words,
        // finds no entry and is shown as it came.
        if (diagnostic.message.empty())
            return wxString();
        text = translate(diagnostic.message);
    }
    if (text.empty())
        return wxString();
    if (!diagnostic.suggestion.empty())
        text += wxS(" ") + FillDiagnosticFormat(translate(kSuggestion), {diagnostic.suggestion});
    if (includeLocation && diagnostic.line > 0) {
        if (diagnostic.column < 1)
            return wxString::Format(translate(kAtLine), static_cast<int>(diagnostic.line), text);
        return wxString::Format(translate(kAtLineColumn), static_cast<int>(diagnostic.line),
                                static_cast<int>(diagnostic.column), text);
    }
    return text;
}

// The parser's refusals a source can meet, in the editor's own words.
const struct {
    XML_Error code;
    const char* sentence;
} kXmlErrorSentences[] = {
    {XML_ERROR_SYNTAX, wxTRANSLATE("The XML is not well-formed here.")},
    {XML_ERROR_NO_ELEMENTS, wxTRANSLATE("The text holds no element.")},
    {XML_ERROR_INVALID_TOKEN, wxTRANSLATE("The markup holds a character or name that XML does not allow here.")},
    {XML_ERROR_UNCLOSED_TOKEN, wxTRANSLATE("The text ends before a tag or other markup is closed.")},
    {XML_ERROR_PARTIAL_CHAR, wxTRANSLATE("The text ends in the middle of a character.")},
    {XML_ERROR_TAG_MISMATCH, wxTRANSLATE("An end tag does not match the element it closes.")},
    {XML_ERROR_DUPLICATE_ATTRIBUTE, wxTRANSLATE("An element gives the same attribute twice.")},
    {XML_ERROR_JUNK_AFTER_DOC_ELEMENT, wxTRANSLATE("Something follows the end of the root element.")},
    {XML_ERROR_UNDEFINED_ENTITY, wxTRANSLATE("An entity is used that is not defined.")},
    {XML_ERROR_BAD_CHAR_REF, wxTRANSLATE("A character reference names a character XML does not allow.")},
    {XML_ERROR_MISPLACED_XML_PI, wxTRANSLATE("The XML declaration is not at the very start of the text.")},
    {XML_ERROR_UNCLOSED_CDATA_SECTION, wxTRANSLATE("A CDATA section is not closed.")},
};

}  // namespace

// The sentence comes back untranslated, and a code without an entry gives null, on which
// DiagnosticLine falls back to the stored message.
const char* XmlErrorSentence(int code)
{
    for (const auto& entry : kXmlErrorSentences)
        if (static_cast<int>(entry.code) == code)
            return entry.sentence;
    return nullptr;
}

wxString FormatDiagnosticLine(const SvgSourceDiagnostic& diagnostic, bool includeLocation)
{
    return DiagnosticLine(diagnostic, includeLocation, true,
                          [](const wxString& text) { return wxGetTranslation(text); });
}

wxString EnglishDiagnosticLine(const SvgSourceDiagnostic& diagnostic, bool includeLocation)
{
    // The identity function stands in for the lookup, so the line does not depend on the interface
    // language.
    return DiagnosticLine(diagnostic, includeLocation, false, [](const wxString& text) { return text; });
}

}  // namespace swsvg
