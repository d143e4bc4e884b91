// The main window's two central workspaces (Editor and Explorer), the tickets
// that let deferred work find out whether the document it was queued for is
// still the one being activated, and the window title.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <wx/string.h>

namespace sw {

inline constexpr int kWorkspaceEditor = 0;
inline constexpr int kWorkspaceExplorer = 1;

namespace detail {

struct CentralWorkspaceTransitionState {
    int current = kWorkspaceEditor;
    // Never 0 once incremented: see IncrementTransitionCounter.
    std::uint64_t transitionCounter = 0;
    // Generation of the one live editor-activation ticket; 0 = none.
    std::uint64_t generation = 0;
    bool closed = false;
};

}  // namespace detail

// counter + 1, skipping 0 when it wraps.
void IncrementTransitionCounter(std::uint64_t& counter);

class CentralWorkspaceTransitionTicket {
public:
    CentralWorkspaceTransitionTicket() = default;
    CentralWorkspaceTransitionTicket(std::weak_ptr<detail::CentralWorkspaceTransitionState> state,
                                     std::uint64_t generation, int viewportMode)
        : m_state(std::move(state)), m_generation(generation), m_viewportMode(viewportMode)
    {
    }
    // True while the state exists, is open, and still carries this ticket's
    // non-zero generation.
    bool IsCurrent() const;
    std::uint64_t Generation() const { return m_generation; }
    int ViewportMode() const { return m_viewportMode; }

private:
    std::weak_ptr<detail::CentralWorkspaceTransitionState> m_state;
    std::uint64_t m_generation = 0;
    int m_viewportMode = 0;
};

// Why the active document changed or came back; the values are stable.
enum class DocumentTransitionReason : int {
    NewDocument = 0,
    DocumentAttached = 1,
    DocumentReactivated = 2,
    OpenCancelled = 4,
    OpenFailed = 5,
};

// The one viewport set-up waiting for the canvas to have a size: the ticket
// of the transition that asked for it and whether to zoom to fit first.
struct DeferredEditorViewportRequest {
    CentralWorkspaceTransitionTicket ticket;
    int fit = 0;
};

// Steps of a transition plan.
enum CentralWorkspaceStep : int {
    kStepSyncWorkspacePage = 0,
    kStepUpdateTitle = 1,
    kStepLayout = 2,
    kStepScheduleViewport = 3,
};

class CentralWorkspaceTransitionPlan {
public:
    static constexpr std::size_t kMaxSteps = 4;
    // Throws std::logic_error past kMaxSteps: the plans built here never need
    // more, so a fifth step is a broken contract.
    void Append(int step);
    std::size_t Count() const { return m_count; }
    int Step(std::size_t index) const { return m_steps.at(index); }
    CentralWorkspaceTransitionTicket ticket;

private:
    std::array<int, kMaxSteps> m_steps{};
    std::size_t m_count = 0;
};

// Reasons 0 and 1 activate the Editor for a newly shown document and issue a
// new ticket; 2 activates the Editor without a viewport step; anything else,
// or a closed state, gives an empty plan and leaves the state alone.
CentralWorkspaceTransitionPlan
PlanCentralWorkspaceTransition(const std::shared_ptr<detail::CentralWorkspaceTransitionState>& state, int reason,
                               int viewportMode);

// "Quorvel Shapewright - icon.svg*" in the Editor, "Quorvel Shapewright -
// Folder "Icons"" in the Explorer. folderFormat holds one "%s".
wxString ComposeWindowTitle(const detail::CentralWorkspaceTransitionState& state, const wxString& displayName,
                            const wxString& documentPart, bool modified, const wxString& folderTitle,
                            const wxString& folderFormat);

// The folder part of the Explorer title: the last component of the
// lexically normalised path, trailing separators ignored; a root is shown
// as itself.
wxString ExplorerFolderTitle(const wxString& path);

}  // namespace sw
