// The icon clean-up analysis as the automation tools report it: one object
// per finding, the counts by severity and the safe fixes available, each fix
// named by a stable identifier and an English label.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sw {
struct CleanupIssue;
}

namespace swmcp {

// "remove_unused_gradients_and_defs" for 10; "none" for 0 and unknown codes.
std::string CleanupFixActionId(int action);
// "Remove unused defs/gradients" for 10; empty for 0 and unknown codes.
std::string CleanupFixActionLabel(int action);

// {severity, title, summary (the finding's short text), details (its
// suggestion), elements, ordinals, safeFix, and fixActionId and fixLabel
// when it has a fix}.
nlohmann::json MakeCleanupIssueJson(const sw::CleanupIssue& issue);
// {count, errors, warnings, suggestions, safeFixesAvailable, issues}.
nlohmann::json MakeCleanupReportJson(const std::vector<sw::CleanupIssue>& issues);

}  // namespace swmcp
