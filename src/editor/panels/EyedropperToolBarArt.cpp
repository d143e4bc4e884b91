#include "editor/panels/EyedropperToolBarArt.h"

#include <wx/aui/auibar.h>
#include <wx/dc.h>

#include "ui/InterfacePalette.h"

namespace sw {

wxAuiToolBarArt* EyedropperToolBarArt::Clone() { return new EyedropperToolBarArt(*this); }

void EyedropperToolBarArt::DrawPlainBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wnd->GetBackgroundColour()));
    dc.DrawRectangle(rect);
}

void EyedropperToolBarArt::DrawButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect)
{
    QuorvelToolBarArtProvider::DrawButton(dc, wnd, item, rect);
    if (wxWindow::FindFocus() != wnd)
        return;
    dc.SetPen(wxPen(ThemeTextColour(), 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(wxRect(rect).Deflate(wnd->FromDIP(2)));
}

EyedropperAccessible::Answer EyedropperAccessible::GetName(int child, wxString* name) const
{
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
    if (!m_toolBar->IsEnabled() || !m_toolBar->IsShownOnScreen())
        return Answer::False;
    auto* event = new wxCommandEvent(wxEVT_TOOL, m_toolBar->GetId());
    event->SetEventObject(m_toolBar);
    m_toolBar->GetEventHandler()->QueueEvent(event);
    return Answer::Ok;
}

EyedropperAccessible::Answer EyedropperAccessible::GetDefaultAction(int child, wxString* action) const
{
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
    std::uint32_t flags = kStateFocusable;
    if (wxWindow::FindFocus() == m_toolBar)
        flags |= kStateFocused;
    if (!m_toolBar->IsEnabled())
        flags |= kStateUnavailable;
    if (!m_toolBar->IsShownOnScreen())
        flags |= kStateInvisible | kStateOffscreen;
    *state = flags;
    return Answer::Ok;
}

}  // namespace sw
