#include "editor/panels/ColorsValueEditorHost.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "ui/FocusRing.h"

namespace sw {

wxRect PlaceValueEditor(int width, int height, int dip, int editorHeight)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    const int margin = std::min(height / 2, std::max(dip, 0));
    const int available = std::max(height - 2 * margin, 0);
    const int editor = std::clamp(editorHeight, 0, available);
    return wxRect(dip, margin + (available - editor + 1) / 2, std::max(width - 2 * dip, 0), editor);
}

ColorsValueEditorHost::ColorsValueEditorHost(wxWindow* parent)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The frame never holds the keyboard, so the toolkit is told so too: a
    // screen reader would meet a nameless focusable panel around the field.
    SetCanFocus(false);
    m_editor = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxBORDER_NONE | wxTE_PROCESS_ENTER | wxTE_CENTRE);
    m_editorHeight = m_editor->GetEffectiveMinSize().y;
    Bind(wxEVT_PAINT, &ColorsValueEditorHost::OnPaint, this);
    Bind(wxEVT_SIZE, &ColorsValueEditorHost::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &ColorsValueEditorHost::OnLeftDown, this);
    // Should the toolkit hand the focus to the frame (it does on a click),
    // it goes on to the editor.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_editor->SetFocus(); });
    m_editor->Bind(wxEVT_SET_FOCUS, &ColorsValueEditorHost::OnEditorSetFocus, this);
    m_editor->Bind(wxEVT_KILL_FOCUS, &ColorsValueEditorHost::OnEditorKillFocus, this);
}

ColorsValueEditorHost::~ColorsValueEditorHost() = default;

void ColorsValueEditorHost::OnSize(wxSizeEvent& event)
{
    const wxSize client = GetClientSize();
    m_editor->SetSize(PlaceValueEditor(client.x, client.y, FromDIP(1), m_editorHeight));
    Refresh();
    event.Skip();
}

void ColorsValueEditorHost::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxRect client(wxPoint(0, 0), GetClientSize());
    int flags = 0;
    if (!IsEnabled())
        flags |= wxCONTROL_DISABLED;
    if (HoldsKeyboardFocus(*m_editor))
        flags |= wxCONTROL_FOCUSED;
    wxRendererNative::Get().DrawTextCtrl(this, dc, client, flags);
    const wxRect inside = wxRect(client).Deflate(FromDIP(1));
    if (inside.width > 0 && inside.height > 0) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(GetBackgroundColour()));
        dc.DrawRectangle(inside);
    }
}

void ColorsValueEditorHost::OnLeftDown(wxMouseEvent& event)
{
    m_editor->SetFocus();
    event.Skip();
}

void ColorsValueEditorHost::OnEditorSetFocus(wxFocusEvent& event)
{
    Refresh();
    const unsigned generation = ++m_focusGeneration;
    wxWeakRef<ColorsValueEditorHost> self(this);
    CallAfter([self, generation] {
        // The focus may have moved on, or away and back, before this runs:
        // only the latest arrival still holding the focus selects.
        if (!self || self->m_focusGeneration != generation || FindFocus() != self->m_editor)
            return;
        self->m_editor->SelectAll();
    });
    event.Skip();
}

void ColorsValueEditorHost::OnEditorKillFocus(wxFocusEvent& event)
{
    ++m_focusGeneration;
    Refresh();
    event.Skip();
}

}  // namespace sw
