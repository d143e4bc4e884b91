// The fixes behind Analyze/Clean Up Icon: each resolves its issue's serials
// again against the layers list, builds the matching editing command and
// submits it through the history; the passes apply several fixes as one
// named transaction, which is closed on every path.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "commands/CleanupAnalysis.h"

class qvSvgDocument;

namespace sw {

class CommandHistory;

// True when the fix was applied or had nothing to change. Exceptions of the
// submitted commands pass through; a transaction the fix opened is closed
// before they do.
bool ApplyCleanupFix(CommandHistory& history, const CleanupIssue& issue);
// True when the pass was committed as one step.
bool RunLowRiskCleanupFixes(CommandHistory& history, const std::vector<CleanupIssue>& issues);
bool RunAllCleanupFixes(CommandHistory& history, const std::vector<CleanupIssue>& issues);
// The question Fix All asks, and asking it (No is the default answer).
wxString BuildFixAllConfirmation(const std::vector<CleanupIssue>& issues);
bool ConfirmFixAll(const std::vector<CleanupIssue>& issues);

bool ResolveIssueTargets(const std::vector<std::int32_t>& serials, std::vector<wxlunasvg::SVGElement*>& targets,
                         std::vector<ElementAttributeSnapshot>& before, GeometryBox* box);
bool ResolveIssueElements(const std::vector<std::int32_t>& serials, std::vector<wxlunasvg::SVGElement*>& elements);
bool BuildFlattenedSvgText(const qvSvgDocument& document, wxString& text);
bool BuildSvgTextWithoutUnusedDefs(const qvSvgDocument& document, wxString& text);

}  // namespace sw
