// The findings of the source checks as an open shows them: the checks an
// open runs on a file's bytes, the findings they leave, and the summary text
// of the warnings box, with the line breaking all message boxes of the
// document road share. Nothing here shows a window.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsvg {

// Most findings an open's strict checks collect.
inline constexpr std::size_t kOpenFindingLimit = 100;
// Findings written into a summary, and the longest line of one.
inline constexpr std::size_t kSummaryFindings = 4;
inline constexpr std::size_t kSummaryLineLength = 240;
inline constexpr std::size_t kSummaryLineKept = 237;

// Breaks text for a message box: lines of at most 72 characters, broken at
// the last blank from position 36 on, else at 72; line feeds are kept.
wxString WrapMessageText(const wxString& text);

// The options of an open's checks: the vocabulary checks follow the strict
// flag, so that the repair window offers their quick fixes.
SvgSourceValidationOptions OpenCheckOptions(bool strict);

// Decodes the bytes and checks the text. An encoding the checks cannot read
// but the importer can gives one "svg.source.check_unavailable" warning and
// a valid result; any other decoding failure is the invalid result.
// The decoded text comes out as UTF-8, the form the checks read.
SvgSourceValidationResult RunOpenSourceChecks(const std::string& bytes, bool& decodable, bool strict,
                                              std::string& decoded);
// The checks of text an open decoded already (`DecodeSourceBytesToUtf8`),
// with that decoding's outcome. With `checkedTree`, the tree the checks
// loaded from `decoded` is kept there for the preparation of the open.
SvgSourceValidationResult CheckDecodedSource(bool decodable, const std::string& decoded,
                                             const SvgSourceDiagnostic& failure, bool strict,
                                             LoadedXmlTree* checkedTree = nullptr);

// The result's findings; its first diagnostic alone when the list is empty
// and that diagnostic has a message.
std::vector<SvgSourceDiagnostic> CollectSourceFindings(const SvgSourceValidationResult& result);

// At most four findings with their location, each cut to 237 characters and
// "..." when longer than 240, wrapped, separated by blank lines; a note
// follows when there are more.
wxString FormatSourceFindingsSummary(const SvgSourceValidationResult& result);

}  // namespace swsvg
