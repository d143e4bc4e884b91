// The primitives the class style operations are built from: class tokens of
// one element's class attribute, and edits of the icon's rule list and of
// single rules. Each works on a copy and commits only when the result passes
// the subset's checks, so a refused edit leaves everything as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/EmbeddedCss.h"

namespace swsvgstyles {

inline constexpr std::size_t kMaxClassAttributeBytes = 32896;
inline constexpr std::size_t kMaxClassTokens = 128;
inline constexpr std::size_t kMaxSuggestionBaseBytes = 244;
inline constexpr int kLastSuggestionSuffix = 1026;

bool ParseClassTokens(std::string_view classText, std::vector<std::string>& tokens, Diagnostic& diagnostic);
bool AddClassToken(std::string& classText, std::string_view className, Diagnostic& diagnostic);
bool RemoveClassToken(std::string& classText, std::string_view className, Diagnostic& diagnostic);
bool RenameClassToken(std::string& classText, std::string_view oldName, std::string_view newName,
                      Diagnostic& diagnostic);

const Rule* FindRuleByIdentity(const DocumentStyles& styles, std::string_view identity);
bool CreateRule(DocumentStyles& styles, std::string_view className, const std::vector<Declaration>& declarations,
                std::string& identity, Diagnostic& diagnostic);
bool DuplicateRule(DocumentStyles& styles, std::string_view sourceIdentity, std::string_view className,
                   std::string& identity, Diagnostic& diagnostic);
bool RenameRules(std::vector<Rule>& rules, std::string_view oldName, std::string_view newName,
                 Diagnostic& diagnostic);
bool RemoveRulesForClass(std::vector<Rule>& rules, std::string_view className, Diagnostic& diagnostic);
bool SetRuleProperty(Rule& rule, std::string_view property, const std::optional<std::string>& value,
                     Diagnostic& diagnostic);
std::optional<std::string> EffectiveDeclarationValue(const Rule& rule, std::string_view property);
// Empty when every candidate is taken.
std::string SuggestClassName(const std::vector<Rule>& rules, std::string_view base);

}  // namespace swsvgstyles
