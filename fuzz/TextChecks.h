// The checks on written text and on diagnostics that the harnesses over
// SVG text share; each of them links the source checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "common/text/TextConversion.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/SourceValidation.h"

namespace swfuzz {

// Well-formed as expat reads it (without namespaces: the XAML texts use
// prefixes their readers declare).
inline void RequireWellFormed(const std::string& text, std::string_view property, std::string_view context = {})
{
    swsvg::XmlParseError error;
    if (swsvg::FindXmlParseError(text, error))
        Fail(property, error.message + " at byte " + std::to_string(error.byteOffset) + "\n--- written:\n" + text +
                           (context.empty() ? std::string() : "\n--- from:\n" + std::string(context)));
}

// Lines as XML counts them: a line feed, a carriage return, or both in
// that order end one.
inline std::size_t XmlLineCount(std::string_view text)
{
    std::size_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    }
    return lines;
}

// A diagnostic made for `text` (UTF-8) points inside it, and its quick
// fixes name bytes that are there.
inline void RequireDiagnosticInside(const swsvg::SvgSourceDiagnostic& diagnostic, std::string_view text)
{
    if (diagnostic.code.empty())
        return;
    const std::string what = sw::ToUtf8(diagnostic.code) + " at line " + std::to_string(diagnostic.line) + " column " +
                             std::to_string(diagnostic.column) + ", byte " + std::to_string(diagnostic.byteOffset) +
                             " length " + std::to_string(diagnostic.byteLength) + ": " + sw::ToUtf8(diagnostic.message);
    Require(!diagnostic.message.empty(), "a diagnostic has a message", what);
    Require(diagnostic.line >= 0 && diagnostic.column >= 0, "line and column are not negative", what);
    Require(static_cast<std::size_t>(diagnostic.line) <= XmlLineCount(text), "the line is inside the text", what);
    Require(diagnostic.line > 0 || diagnostic.column == 0, "a column comes with a line", what);
    if (diagnostic.byteOffset >= 0) {
        const auto offset = static_cast<std::uint64_t>(diagnostic.byteOffset);
        Require(offset <= text.size() && diagnostic.byteLength <= text.size() - offset,
                "the byte range is inside the text", what);
    }
    for (const swsvg::SvgSourceEdit& edit : diagnostic.edits) {
        const bool inside = edit.byteOffset <= text.size() && edit.expected.size() <= text.size() - edit.byteOffset;
        Require(inside && text.substr(edit.byteOffset, edit.expected.size()) == edit.expected,
                "a quick fix replaces bytes that are there", what + "\nexpected: " + edit.expected);
    }
}

}  // namespace swfuzz
