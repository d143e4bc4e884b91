// Findings of the SVG source checks: positioned diagnostics with stable codes,
// the collector that keeps them within a cap, and cancellation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/stream.h>
#include <wx/string.h>

namespace swsvg {

enum class SvgSourceSeverity : std::int32_t { Error = 0, Warning = 1 };

// One byte-level replacement in the UTF-8 source.
struct SvgSourceEdit {
    std::uint64_t byteOffset = 0;
    std::string expected;
    std::string replacement;
};

// A finding's `message` is English, for logs, the command line and the bridge;
// `messageFormat` is the English text marked for the catalogues that it was
// filled from, each "%s" taking the next of `messageArguments`, so that a
// window can show the finding in the interface language. A message from
// elsewhere (the XML parser's own words) has no format.
struct SvgSourceDiagnostic {
    wxString code;  // empty: no diagnostic
    wxString message;
    std::int32_t line = 0;    // 1-based, 0 none
    std::int32_t column = 0;  // 1-based in code points, 0 none
    std::int64_t byteOffset = -1;
    std::uint64_t byteLength = 0;
    SvgSourceSeverity severity = SvgSourceSeverity::Error;
    wxString suggestion;
    wxString messageFormat;
    std::vector<wxString> messageArguments;
    // The XML parser's error code when `message` is the parser's own English
    // reason (0 otherwise): the windows show a sentence of ours for it.
    int xmlError = 0;
    bool unsupportedEncoding = false;
    std::vector<SvgSourceEdit> edits;
    // A format with a count: `messageFormat` is the English for a count of 1,
    // this the English for any other, and the catalogues give each language
    // its own forms, chosen by `messageCount`. Empty for a format without one.
    wxString messagePlural;
    std::uint64_t messageCount = 0;
};

struct SvgSourceValidationOptions {
    bool checkSemantics = false;
    std::size_t maxDiagnostics = 100;
    // A tree kept for the caller also holds text of white space only (the
    // checks read the same either way), for readers that keep every byte.
    bool keepWhitespaceInTree = false;
};

struct SvgSourceValidationResult {
    bool valid = true;
    SvgSourceDiagnostic diagnostic;
    std::vector<SvgSourceDiagnostic> diagnostics;
    bool truncated = false;

    static SvgSourceValidationResult FromDiagnostic(const SvgSourceDiagnostic& diagnostic);
};

using CancelCallback = std::function<bool()>;

namespace detail {
// What the semantic pass reports for one problem, before it is located.
struct SvgSemanticFinding {
    SvgSourceDiagnostic diagnostic;
    wxString attribute;
    std::int64_t valueOffset = -1;
    std::uint64_t valueLength = 0;
};
}  // namespace detail

// The XML parser's input over UTF-8 bytes: reports end of stream once the
// caller cancels, so a running parse stops within one block. The toolkit's
// memory stream copies from its buffer without calling OnSysRead, so this
// one reads memory itself.
class CancelableInput : public wxInputStream {
public:
    CancelableInput(const char* data, std::size_t length, const CancelCallback* cancel);
    wxFileOffset GetLength() const override { return static_cast<wxFileOffset>(m_length); }
    bool IsSeekable() const override { return false; }

protected:
    size_t OnSysRead(void* buffer, size_t size) override;

private:
    const char* m_data;
    std::size_t m_length;
    std::size_t m_position = 0;
    const CancelCallback* m_cancel;
};

// Keeps the findings of one validation within a cap; the first error always
// survives in both the primary diagnostic and the list.
class DiagnosticSink {
public:
    explicit DiagnosticSink(std::size_t maxDiagnostics);
    void Add(SvgSourceDiagnostic diagnostic);
    bool HasRoom() const { return m_result.diagnostics.size() < m_cap; }
    const SvgSourceValidationResult& Result() const { return m_result; }
    SvgSourceValidationResult Take() { return std::move(m_result); }

private:
    SvgSourceValidationResult m_result;
    std::size_t m_cap;
    bool m_errorListed = false;
};

// Each "%s" (or "%zu", a count the caller wrote out) of a format in turn
// replaced by the next argument; one beyond the arguments stays as it is.
wxString FillDiagnosticFormat(const wxString& format, const std::vector<wxString>& arguments);
// The arguments that fill `format` to give `message`, each taken as short as
// the text after it allows; false when the message is not of that format.
bool MatchDiagnosticFormat(const wxString& format, const wxString& message, std::vector<wxString>& arguments);
// Sets the finding's format and arguments and its English message from them.
void SetDiagnosticMessage(SvgSourceDiagnostic& diagnostic, const wxString& format,
                          std::vector<wxString> arguments = {});
// The same for a sentence with a count: `one` for a count of 1, `many` for
// any other, in English; each language's own forms where it is shown.
void SetDiagnosticPlural(SvgSourceDiagnostic& diagnostic, const char* one, const char* many, std::uint64_t count,
                         std::vector<wxString> arguments = {});

// Located at `offset` (line, column in code points) when the source is given
// and the offset lies inside it or at its end; otherwise code and message
// only. `format` is a marked English text, filled with `arguments`.
SvgSourceDiagnostic MakeDiagnosticAt(const wxString& code, const wxString& format, const std::string* source,
                                     std::int64_t offset, std::uint64_t length, std::vector<wxString> arguments = {});
SvgSourceValidationResult MakeCancelledResult();
bool IsCancelRequested(const CancelCallback& cancel);

// One line of text for a finding as a window shows it, in the interface
// language: the message, its suggestion and, when asked and known, the line
// and column. Every window that shows a finding goes through this.
wxString FormatDiagnosticLine(const SvgSourceDiagnostic& diagnostic, bool includeLocation);
// The same line in English, for the bridge, logs and the command line.
wxString EnglishDiagnosticLine(const SvgSourceDiagnostic& diagnostic, bool includeLocation);

// The windows' own sentence (marked, in English) for an error code of the
// XML parser, or null for a code without one, whose reason is shown in the
// parser's words.
const char* XmlErrorSentence(int code);

}  // namespace swsvg
