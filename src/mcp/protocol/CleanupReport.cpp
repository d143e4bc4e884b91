#include "mcp/protocol/CleanupReport.h"

#include <array>
#include <cstdint>

#include <wx/string.h>

#include "commands/CleanupAnalysis.h"

namespace swmcp {

namespace {

struct FixActionName {
    const char* id;
    const char* label;
};

// Indexed by the fix action code; the labels stay English on purpose (a
// client matches them), as do the findings' texts this reply carries (the
// analysis keeps the English beside the window's translated ones).
constexpr std::array<FixActionName, 15> kFixActionNames{{
    {"none", ""},
    {"center_canvas_content", "Center content on canvas"},
    {"convert_basic_shapes_to_paths", "Convert to paths"},
    {"flatten_transforms", "Flatten transforms"},
    {"normalize_stroke_width", "Normalize stroke width"},
    {"normalize_line_cap", "Normalize line cap"},
    {"normalize_line_join", "Normalize line join"},
    {"normalize_opacity", "Normalize opacity"},
    {"snap_geometry_to_grid", "Snap geometry to grid"},
    {"recolor_with_palette", "Recolor with palette"},
    {"remove_unused_gradients_and_defs", "Remove unused defs/gradients"},
    {"simplify_path", "Simplify path"},
    {"delete_hidden_elements", "Delete hidden elements"},
    {"delete_transparent_elements", "Delete transparent elements"},
    {"delete_empty_groups", "Delete empty groups"},
}};

const FixActionName& NameOf(int action)
{
    return action > 0 && action < static_cast<int>(kFixActionNames.size()) ? kFixActionNames[action]
                                                                             : kFixActionNames[0];
}

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

const char* SeverityName(int severity)
{
    switch (severity) {
    case sw::kCleanupError:
        return "error";
    case sw::kCleanupWarning:
        return "warning";
    default:
        return "suggestion";
    }
}

}  // namespace

std::string CleanupFixActionId(int action) { return NameOf(action).id; }

std::string CleanupFixActionLabel(int action) { return NameOf(action).label; }

nlohmann::json MakeCleanupIssueJson(const sw::CleanupIssue& issue)
{
    nlohmann::json ordinals = nlohmann::json::array();
    for (const std::int32_t serial : issue.serials)
        ordinals.push_back(serial);
    nlohmann::json object{
        {"severity", SeverityName(issue.severity)},
        {"title", Utf8(issue.title)},
        {"summary", Utf8(issue.details)},
        {"details", Utf8(issue.suggestion)},
        {"elements", Utf8(issue.elementsText)},
        {"ordinals", ordinals},
        {"safeFix", issue.lowRisk},
    };
    if (issue.action != sw::kCleanupNone) {
        object["fixActionId"] = CleanupFixActionId(issue.action);
        object["fixLabel"] = CleanupFixActionLabel(issue.action);
    }
    return object;
}

nlohmann::json MakeCleanupReportJson(const std::vector<sw::CleanupIssue>& issues)
{
    nlohmann::json list = nlohmann::json::array();
    int counts[3] = {0, 0, 0};
    int safeFixes = 0;
    for (const sw::CleanupIssue& issue : issues) {
        list.push_back(MakeCleanupIssueJson(issue));
        if (issue.severity >= 0 && issue.severity <= 2)
            ++counts[issue.severity];
        if (issue.lowRisk && issue.action != sw::kCleanupNone)
            ++safeFixes;
    }
    return nlohmann::json{
        {"count", issues.size()}, {"errors", counts[0]}, {"warnings", counts[1]}, {"suggestions", counts[2]},
        {"safeFixesAvailable", safeFixes}, {"issues", list},
    };
}

}  // namespace swmcp
