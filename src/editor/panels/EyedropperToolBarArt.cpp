/*
 * Presents a one-button tool bar to accessibility clients as a single push button, and fills its
 * background plainly. EyedropperAccessible works out its answers from the tool bar at the moment
 * of the call, so label, focus, visibility and enabled state are not cached. The adapter in the
 * unnamed namespace translates those answers into the platform layer's types, where a refusal
 * turns into an empty string, a default state or false. The adapter borrows both the answers
 * object and the tool bar, so both must outlive it.
 */
#include "editor/panels/EyedropperToolBarArt.h"

#include <memory>
#include <string>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/dc.h>

#include "ui/FocusRing.h"

namespace sw {

// The copy has this class's type, so a clone keeps the background drawing below. The caller owns
// it.
wxAuiToolBarArt* EyedropperToolBarArt::Clone() { return new EyedropperToolBarArt(*this); }

void EyedropperToolBarArt::DrawPlainBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect)
{
    // Without the transparent pen the rectangle would get an outline, and the bar would no longer
    // blend into the panel.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wnd->GetBackgroundColour()));
    dc.DrawRectangle(rect);
}

EyedropperAccessible::Answer EyedropperAccessible::GetName(int child, wxString* name) const
{
    // Checked before anything is written, so a refused call leaves the caller's string as it was.
    if (child != 0 || !name)
        return Answer::InvalidArgument;
    *name = m_toolBar->GetLabel();
    return Answer::Ok;
}

EyedropperAccessible::Answer EyedropperAccessible::GetChildCount(int* count) const
{
    if (!count)
        return Answer::InvalidArgument;
    *count = 0;
    return Answer::Ok;
}

EyedropperAccessible::Answer EyedropperAccessible::DoDefaultAction(int child) const
{
    if (child != 0)
        return Answer::InvalidArgument;
    // A valid child that cannot act now gets False, not InvalidArgument. IsShownOnScreen also
    // fails when a parent window is hidden.
    if (!m_toolBar->IsEnabled() || !m_toolBar->IsShownOnScreen())
        return Answer::False;
    // The event carries the tool bar's window id, not the id of a tool, so a handler has to be
    // bound for that id. QueueEvent takes ownership of the event, hence no delete.
    auto* event = new wxCommandEvent(wxEVT_TOOL, m_toolBar->GetId());
    event->SetEventObject(m_toolBar);
    m_toolBar->GetEventHandler()->QueueEvent(event);
    return Answer::Ok;
}

EyedropperAccessible::Answer EyedropperAccessible::GetDefaultAction(int child, wxString* action) const
{
    // The action is named like the button itself, and GetName's checks on child and pointer apply
    // here as well.
    return GetName(child, action);
}

EyedropperAccessible::Answer EyedropperAccessible::GetHelpText(int child, wxString* help) const
{
    if (child != 0 || !help)
        return Answer::InvalidArgument;
    // No help provider is installed, so the toolkit reports no help text.
    help->clear();
    return Answer::Ok;
}

EyedropperAccessible::Answer EyedropperAccessible::GetRole(int child, Role* role) const
{
    if (child != 0 || !role)
        return Answer::InvalidArgument;
    *role = Role::PushButton;
    return Answer::Ok;
}

EyedropperAccessible::Answer EyedropperAccessible::GetState(int child, std::uint32_t* state) const
{
    if (child != 0 || !state)
        return Answer::InvalidArgument;
    // The flags add up independently: a disabled, unfocused bar on a hidden page yields 0x1 + 0x4
    // + 0x8 + 0x10 = 0x1D.
    std::uint32_t flags = kStateFocusable;
    if (sw::HoldsKeyboardFocus(*m_toolBar))
        flags |= kStateFocused;
    if (!m_toolBar->IsEnabled())
        flags |= kStateUnavailable;
    if (!m_toolBar->IsShownOnScreen())
        flags |= kStateInvisible | kStateOffscreen;
    *state = flags;
    return Answer::Ok;
}

namespace {

class EyedropperScreenReaderAnswers final : public swplatform::AccessibleAnswers {
public:
    EyedropperScreenReaderAnswers(const EyedropperAccessible& answers, wxAuiToolBar* toolBar)
        : m_answers(answers), m_toolBar(toolBar)
    {
    }
    int ChildCount() override { return 0; }
    std::string Name(int child) override
    {
        wxString name;
        return m_answers.GetName(child, &name) == EyedropperAccessible::Answer::Ok ? name.utf8_string() : std::string();
    }
    std::string Description(int child) override
    {
        wxString help;
        return m_answers.GetHelpText(child, &help) == EyedropperAccessible::Answer::Ok ? help.utf8_string()
                                                                                      : std::string();
    }
    swplatform::AccessibleRole Role(int) override { return swplatform::AccessibleRole::PushButton; }
    swplatform::AccessibleState State(int child) override
    {
        std::uint32_t flags = 0;
        swplatform::AccessibleState state;
        // A refused child gets the default-constructed state instead of half-filled flags.
        if (m_answers.GetState(child, &flags) != EyedropperAccessible::Answer::Ok)
            return state;
        state.focusable = (flags & EyedropperAccessible::kStateFocusable) != 0;
        state.focused = (flags & EyedropperAccessible::kStateFocused) != 0;
        state.unavailable = (flags & EyedropperAccessible::kStateUnavailable) != 0;
        // The platform state has one field for both conditions, so either flag sets it.
        state.offScreen = (flags & (EyedropperAccessible::kStateInvisible | EyedropperAccessible::kStateOffscreen)) != 0;
        return state;
    }
    swplatform::AccessibleRect ScreenRect(int) override
    {
        const wxRect r = m_toolBar->GetScreenRect();
        return {r.x, r.y, r.width, r.height};
    }
    std::string DefaultAction(int child) override
    {
        wxString action;
        return m_answers.GetDefaultAction(child, &action) == EyedropperAccessible::Answer::Ok ? action.utf8_string()
                                                                                             : std::string();
    }
    bool DoDefaultAction(int child) override
    {
        // A disabled bar (False) and a wrong child id (InvalidArgument) both come out as false
        // here.
        return m_answers.DoDefaultAction(child) == EyedropperAccessible::Answer::Ok;
    }
    bool Select(int) override { return false; }
    std::vector<int> Selections() override { return {}; }
    int ChildAt(int, int) override { return 0; }

private:
    const EyedropperAccessible& m_answers;
    wxAuiToolBar* m_toolBar;
};

}  // namespace

std::unique_ptr<swplatform::AccessibleAnswers> MakeEyedropperScreenReaderAnswers(const EyedropperAccessible& answers,
                                                                                 wxAuiToolBar* toolBar)
{
    return std::make_unique<EyedropperScreenReaderAnswers>(answers, toolBar);
}

}  // namespace sw
