#include "ui/ThemedEntries.h"

#include "platform/ui/AccessibleWindow.h"
#include "platform/ui/InterfaceDirection.h"
#include "ui/InterfaceState.h"
#include "ui/ToolkitTheme.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

namespace sw {

void FramedEntryBase::SetAccessibleLabel(wxWindow& label, const wxString& name)
{
    wxWindow* field = m_inner;
    if (auto* spin = dynamic_cast<SpinField*>(field))
        field = spin->GetTextCtrl();
    if (field == nullptr)
        return;
    swplatform::SetAccessibleLabel(*field, label);
    if (!name.empty())
        swplatform::SetAccessibleName(*field, name.utf8_string());
}

namespace {
constexpr double kFramedEntryCornerRadius = 2.0;

// Dark in the dark appearance, unless the field stands on a light surface.
bool FramedEntriesAreDark(const wxWindow& frame)
{
    if (EffectiveAppearance() != kAppearanceDark)
        return false;
    const wxWindow* parent = frame.GetParent();
    return !(parent && StandsOnLightSurface(*parent));
}
}  // namespace

FramedEntryColours FramedTextEntryColours(bool dark)
{
    if (dark)
        return {wxColour(10, 10, 10), wxColour(255, 255, 255), wxColour(10, 10, 10), wxColour(140, 140, 140)};
    return {wxColour(250, 250, 250), wxColour(0, 0, 0), wxColour(250, 250, 250), wxColour(120, 120, 120)};
}

FramedEntryColours FramedSpinEntryColours(bool dark)
{
    if (dark)
        return {wxColour(30, 30, 30), wxColour(255, 255, 255), wxColour(10, 10, 10), wxColour(140, 140, 140)};
    return {wxColour(250, 250, 250), wxColour(0, 0, 0), wxColour(250, 250, 250), wxColour(160, 160, 160)};
}

FramedEntryBase::FramedEntryBase(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                 const wxString& name)
    : m_requestedSize(size)
{
    // A container for keyboard navigation: Tab leaves the inner field for
    // the next control instead of landing on the frame, which would hand the
    // focus straight back to the field.
    Create(parent, id, pos, size, wxBORDER_NONE, wxDefaultValidator, name);
}

void FramedEntryBase::FinishFrame(wxWindow* inner, int spaceAbove, int spaceBelow, const FramedEntryColours& colours)
{
    m_inner = inner;
    auto* column = new wxBoxSizer(wxVERTICAL);
    if (spaceAbove > 0)
        column->AddSpacer(spaceAbove);
    column->Add(inner, 1, wxEXPAND);
    if (spaceBelow > 0)
        column->AddSpacer(spaceBelow);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, kFramedEntryBorderWidth);
    SetSizer(outer);

    Bind(wxEVT_PAINT, &FramedEntryBase::OnPaint, this);
    Bind(wxEVT_SIZE, &FramedEntryBase::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &FramedEntryBase::OnLeftDown, this);

    inner->SetBackgroundColour(colours.innerBackground);
    inner->SetForegroundColour(colours.innerText);
    m_frameFill = colours.frameFill;
    m_border = colours.border;
    SetInitialSize(m_requestedSize);
    Refresh();
}

void FramedEntryBase::OnPaint(wxPaintEvent& /*event*/)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_frameFill, wxBRUSHSTYLE_SOLID));
    dc.DrawRoundedRectangle(0, 0, size.x, size.y, kFramedEntryCornerRadius);
    dc.SetPen(wxPen(m_border, kFramedEntryBorderWidth, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRoundedRectangle(0, 0, size.x, size.y, kFramedEntryCornerRadius);
}

void FramedEntryBase::OnSize(wxSizeEvent& event)
{
    Refresh(true);
    event.Skip();
}

void FramedEntryBase::OnLeftDown(wxMouseEvent& event)
{
    if (m_inner)
        m_inner->SetFocus();
    event.Skip();
}

}  // namespace sw

// --- wxQvTextCtrl -----------------------------------------------------------

wxQvTextCtrl::wxQvTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                           const wxSize& size, long style, const wxValidator& validator, const wxString& name)
    : FramedEntryBase(parent, id, pos, size, name)
{
    m_text =
        new wxTextCtrl(this, wxID_ANY, value, wxDefaultPosition, wxDefaultSize, style | wxBORDER_NONE, validator, name);
    FinishFrame(m_text, 2, 0, sw::FramedTextEntryColours(sw::FramedEntriesAreDark(*this)));
    m_text->Bind(wxEVT_TEXT, &wxQvTextCtrl::OnInnerText, this);
    m_text->Bind(wxEVT_KILL_FOCUS, &wxQvTextCtrl::OnInnerKillFocus, this);
    Bind(wxEVT_SET_FOCUS, &wxQvTextCtrl::OnFocus, this);
}

void wxQvTextCtrl::OnInnerText(wxCommandEvent& event)
{
    // Owners bind the frame's identifier; the field's own event still goes
    // up afterwards with the field's automatic identifier.
    wxCommandEvent relay(wxEVT_TEXT, GetId());
    relay.SetEventObject(this);
    relay.SetString(m_text->GetValue());
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->ProcessEvent(relay);
    event.Skip();
}

void wxQvTextCtrl::OnFocus(wxFocusEvent& event)
{
    if (wxWindow::FindFocus() != m_text)
        m_text->SetFocus();
    event.Skip();
}

void wxQvTextCtrl::OnInnerKillFocus(wxFocusEvent& event)
{
    // A field the focus left for another control of its window shows no
    // selection, as the number fields do: its highlight would read as the
    // place the keys still go. A window that only lost the desktop's focus
    // (or has not yet been given it) keeps the selection for its return.
    CallAfter([this] {
        wxWindow* focus = wxWindow::FindFocus();
        if (focus != nullptr && focus != m_text && wxGetTopLevelParent(focus) == wxGetTopLevelParent(this))
            sw::DropSelection(*m_text);
    });
    event.Skip();
}

// --- wxQvSpinCtrlDouble -----------------------------------------------------

wxQvSpinCtrlDouble::wxQvSpinCtrlDouble(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                                       const wxSize& size, long style, double min, double max, double initial,
                                       double increment, const wxString& name)
    : FramedEntryBase(parent, id, pos, size, name)
{
    m_spin = new sw::SpinField(this, wxID_ANY, value, style, min, max, initial, increment, name);
    FinishFrame(m_spin, 1, 1, sw::FramedSpinEntryColours(sw::FramedEntriesAreDark(*this)));
    // A number reads left to right in every interface ("-4" is not "4-").
    swplatform::ShowLeftToRight(*this);
    m_spin->Bind(wxEVT_SPINCTRLDOUBLE, &wxQvSpinCtrlDouble::OnInnerSpin, this);
    Bind(wxEVT_SET_FOCUS, &wxQvSpinCtrlDouble::OnFocus, this);
    Bind(wxEVT_KEY_DOWN, &wxQvSpinCtrlDouble::OnKeyDown, this);
}

void wxQvSpinCtrlDouble::FitToText()
{
    m_spin->InvalidateBestSize();
    InvalidateBestSize();
    const wxSize need = GetBestSize();
    const wxSize was = GetMinSize();
    SetMinSize(wxSize(std::max(was.x, need.x), std::max(was.y, need.y)));
}

void wxQvSpinCtrlDouble::SetValue(double value)
{
    // A value the program sets sends no change event.
    m_spin->SetValue(value);
}

void wxQvSpinCtrlDouble::SetFocusAndSelectAll()
{
    m_spin->SetFocus();
    m_spin->SetSelection(-1, -1);
}

bool wxQvSpinCtrlDouble::SetBackgroundColour(const wxColour& colour)
{
    // The colour belongs to the text area; the frame keeps its fill.
    return m_spin ? m_spin->SetBackgroundColour(colour) : FramedEntryBase::SetBackgroundColour(colour);
}

bool wxQvSpinCtrlDouble::SetForegroundColour(const wxColour& colour)
{
    return m_spin ? m_spin->SetForegroundColour(colour) : FramedEntryBase::SetForegroundColour(colour);
}

void wxQvSpinCtrlDouble::DoSetToolTipText(const wxString& tip)
{
    FramedEntryBase::DoSetToolTipText(tip);
    if (m_spin)
        m_spin->SetToolTip(tip);
}

void wxQvSpinCtrlDouble::OnInnerSpin(wxSpinDoubleEvent& event)
{
    event.SetEventObject(this);
    event.SetId(GetId());
    event.Skip();
}

void wxQvSpinCtrlDouble::OnFocus(wxFocusEvent& event)
{
    if (wxWindow::FindFocus() != m_spin->GetTextCtrl())
        CallAfter(&wxQvSpinCtrlDouble::OnDeferredFocus);
    event.Skip();
}

void wxQvSpinCtrlDouble::OnDeferredFocus()
{
    // A pending call dies with the window; the field may have taken the
    // focus on its own meanwhile.
    if (!m_spin || wxWindow::FindFocus() == m_spin->GetTextCtrl())
        return;
    SetFocusAndSelectAll();
}

void wxQvSpinCtrlDouble::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
        return;
    event.Skip();
}
