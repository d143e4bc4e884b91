// Semantic checks of one SVG element: unknown or unsupported elements,
// unknown attributes, values that break their grammar, and the declarations
// of its inline style. Findings go to a callback one by one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <wx/string.h>

#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/SvgVocabulary.h"

class wxXmlNode;

namespace swsvg {

using SemanticFindingSink = std::function<void(detail::SvgSemanticFinding)>;

// The grammar of one attribute (attribute syntax) or inline CSS declaration.
ValueCheck CheckAttributeValue(std::string_view element, std::string_view name, std::string_view value, bool cssSyntax);
ValueCheck MatchKeyword(bool cssSyntax, std::string_view lowered, std::string_view trimmed, std::string_view list,
                        bool attributeExact);

// `budget` counts the close-name searches left (null: none are made).
void CheckElementSemantics(const wxXmlNode* element, const SemanticFindingSink& sink, const CancelCallback& cancel,
                           std::size_t* budget);
void CheckInlineCss(const wxXmlNode* element, const SemanticFindingSink& sink, const CancelCallback& cancel,
                    std::size_t* budget);
SvgSourceDiagnostic& MakeSemanticDiagnostic(SvgSourceDiagnostic& diagnostic, SvgSourceSeverity severity,
                                            const char* code, const char* messageTemplate, const wxString& subject,
                                            const wxString& suggestion);
// Comments blanked to spaces (offsets kept); `terminated` false for an
// unterminated comment, where the copy ends.
std::string BlankCssComments(std::string_view text, bool& terminated);

}  // namespace swsvg
