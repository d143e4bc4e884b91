/*
 * Plans switches to the Editor workspace, tells deferred work whether its ticket still holds, and
 * composes the window title. Tickets and planning meet in the shared transition state: a plan for
 * reason 0 or 1 stores a new generation there and copies it into its ticket, which makes earlier
 * tickets stale.
 */
#include "editor/controllers/window/CentralWorkspace.h"

#include <filesystem>
#include <stdexcept>

#include "common/text/TextConversion.h"

namespace sw {

void IncrementTransitionCounter(std::uint64_t& counter)
{
    ++counter;
    if (counter == 0)
        counter = 1;
}

bool CentralWorkspaceTransitionTicket::IsCurrent() const
{
    const std::shared_ptr<detail::CentralWorkspaceTransitionState> state = m_state.lock();
    // The zero test keeps a ticket of generation 0 from matching a state that has not issued one
    // yet.
    return state && !state->closed && m_generation != 0 && m_generation == state->generation;
}

void CentralWorkspaceTransitionPlan::Append(int step)
{
    if (m_count >= kMaxSteps)
        throw std::logic_error("central workspace transition plan overflow");
    m_steps[m_count++] = step;
}

CentralWorkspaceTransitionPlan
PlanCentralWorkspaceTransition(const std::shared_ptr<detail::CentralWorkspaceTransitionState>& state, int reason,
                               int viewportMode)
{
    CentralWorkspaceTransitionPlan plan;
    if (!state || state->closed)
        return plan;
    if (reason == 0 || reason == 1) {
        state->current = kWorkspaceEditor;
        IncrementTransitionCounter(state->transitionCounter);
        state->generation = state->transitionCounter;
        for (const int step : {kStepSyncWorkspacePage, kStepUpdateTitle, kStepLayout, kStepScheduleViewport})
            plan.Append(step);
        plan.ticket = CentralWorkspaceTransitionTicket(state, state->generation, viewportMode);
    } else if (reason == 2) {
        // The generation is left alone, so a ticket issued earlier stays current.
        state->current = kWorkspaceEditor;
        plan.Append(kStepSyncWorkspacePage);
        plan.Append(kStepUpdateTitle);
    }
    return plan;
}

wxString ComposeWindowTitle(const detail::CentralWorkspaceTransitionState& state, const wxString& displayName,
                            const wxString& documentPart, bool modified, const wxString& folderTitle,
                            const wxString& folderFormat)
{
    wxString title = displayName;
    if (state.current == kWorkspaceEditor) {
        if (!documentPart.empty())
            title += wxS(" - ") + documentPart;
        if (modified)
            title += wxS("*");
    } else if (!folderTitle.empty()) {
        wxString folder = folderFormat;
        // Replaces the first "%s" only, as plain text, so percent signs in the folder name are not
        // interpreted.
        folder.Replace(wxS("%s"), folderTitle, false);
        title += wxS(" - ") + folder;
    }
    return title;
}

wxString ExplorerFolderTitle(const wxString& path)
{
    if (path.empty())
        return wxString();
    try {
        // Purely textual, without touching the disk: "a/./b/../c" becomes "a/c".
        const std::filesystem::path normal = std::filesystem::path(WxToPathBytes(path)).lexically_normal();
        if (normal == normal.root_path())
            return FromUtf8Marked(normal.string());
        std::filesystem::path trimmed = normal;
        // "a/b/" normalises to "a/b/" whose last component is empty.
        if (!trimmed.has_filename())
            trimmed = trimmed.parent_path();
        const std::string name = trimmed.filename().string();
        // A path such as "../.." has no real last name, so it is shown whole.
        if (name.empty() || name == "." || name == "..")
            return FromUtf8Marked(normal.string());
        return FromUtf8Marked(name);
    } catch (const std::exception&) {
        return path;
    }
}

}  // namespace sw
