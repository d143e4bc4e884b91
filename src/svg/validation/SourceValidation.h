// The one entry every SVG text goes through before it is parsed for real:
// size, encoding, entity use, nesting and count limits, XML well-formedness,
// an SVG root, sound numbers and path data, and optionally the SVG
// vocabulary. Never throws.
#pragma once

#include <string>

#include <wx/string.h>

#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsvg {

SvgSourceValidationResult ValidateSvgSource(const wxString& source, const CancelCallback& cancel = {},
                                            const SvgSourceValidationOptions& options = {});
// The same checks on UTF-8 text, as the decoder gives it: the toolkit text
// and its conversion back are skipped. Text that is not strict UTF-8 is
// refused as the toolkit form refuses what does not convert. With
// `keepTree`, the tree the checks loaded is left there (standing for `text`,
// which the caller keeps) whatever the result; empty when none was loaded.
SvgSourceValidationResult ValidateSvgSourceUtf8(const std::string& text, const CancelCallback& cancel = {},
                                                const SvgSourceValidationOptions& options = {},
                                                LoadedXmlTree* keepTree = nullptr);

// Where and why expat refuses UTF-8 text; false when it parses.
struct XmlParseError {
    std::string message;
    bool ownReason = false;  // the checks' own marked text, not the parser's
    int code = 0;            // the parser's error code behind its reason
    std::int64_t byteOffset = -1;
    std::int64_t line = 0;
    std::int64_t column = 0;  // 0-based, as expat counts
};
bool FindXmlParseError(const std::string& utf8, XmlParseError& error);

}  // namespace swsvg
