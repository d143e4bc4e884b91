// The small, checkable subset of CSS that embedded style sheets may hold:
// simple class rules whose declarations use no escapes, variables, outside
// resources or functions beyond url(#fragment), rgb and rgba. The parsers
// produce their whole result or leave their output untouched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/TextNote.h"

namespace swsvgstyles {

struct Diagnostic {
    std::string code;  // empty: no failure
    std::string message;  // English, as logs, the bridge and tests read it
    // The message's translatable form where it is built from parts (a
    // property's name, a reason put in); empty when the message is one fixed
    // text, which a window looks up whole.
    sw::TextNote note;
    std::uint64_t line = 0;  // 1-based; 0 when the failure has no position
    std::uint64_t column = 0;

    bool FailAt(std::string_view failCode, std::string_view failMessage, std::string_view text, std::size_t offset);
    bool Fail(std::string_view failCode, std::string_view failMessage);
    // The message is the note's English.
    bool Fail(std::string_view failCode, const sw::TextNote& failNote);
    void Clear();
};

struct Declaration {
    std::string name;
    std::string value;
    bool important = false;
};

struct Rule {
    std::string identity;
    std::string className;
    std::vector<Declaration> declarations;
    bool editable = true;
    std::string sourceManagedReason;
};

inline constexpr std::size_t kMaxValueBytes = 16384;
inline constexpr int kMaxParenthesisDepth = 8;
inline constexpr std::size_t kMaxDeclarationListBytes = 1048576;
inline constexpr std::size_t kMaxDeclarations = 16384;
inline constexpr std::size_t kMaxPropertyNameBytes = 128;
inline constexpr std::size_t kMaxSheetBytes = 1048576;
inline constexpr std::size_t kMaxRules = 1024;
inline constexpr std::size_t kMaxIdentityBytes = 256;
inline constexpr std::size_t kMaxClassNameBytes = 256;
inline constexpr int kMaxRuleIdentityNumber = 1025;

bool IsCssSpace(char c);
// ASCII letters lowered; every other byte kept.
std::string LowerAscii(std::string_view text);
// Without leading and trailing CSS white space.
std::string_view TrimCssSpace(std::string_view text);
bool PrepareCssText(std::string_view text, std::string& prepared, Diagnostic& diagnostic);
bool IsLocalFragmentUrl(std::string_view argument);
bool ValidateCssValue(std::string_view value, Diagnostic& diagnostic);
bool ValidateDeclarations(const std::vector<Declaration>& declarations, Diagnostic& diagnostic);
bool ParseDeclarations(std::string_view text, std::vector<Declaration>& out, Diagnostic& diagnostic);
std::string FormatDeclarations(const std::vector<Declaration>& declarations);
bool IsStyleProperty(std::string_view name);
bool IsValidClassName(std::string_view name);
std::string NewRuleIdentity(const std::vector<Rule>& rules);
std::string SourceManagedReason(const Rule& rule);
void MarkSourceManagedRules(std::vector<Rule>& rules);
bool ValidateRules(const std::vector<Rule>& rules, Diagnostic& diagnostic);
bool ParseStyleSheet(std::string_view text, std::vector<Rule>& rules, Diagnostic& diagnostic);
bool ReadStyleSheet(std::string_view text, std::vector<Rule>& out, Diagnostic& diagnostic);
std::string FormatStyleSheet(const std::vector<Rule>& rules);

// The tokens of a class attribute in order, split at runs of white space;
// nothing is checked.
std::vector<std::string> SplitClassList(std::string_view value);

}  // namespace swsvgstyles
