#include "editor/controllers/canvas/ZoomBoxController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "editor/canvas/SvgCanvas.h"
#include "editor/canvas/ZoomText.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/InterfacePalette.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedItemControls.h"

namespace sw {

namespace {

// The box's room from the field's right end, and from the field's left.
constexpr int kBoxMargin = 14;
constexpr int kBoxGap = 6;

}  // namespace

ZoomBoxController::ZoomBoxController(wxStatusBar& status, Host host) : m_status(status), m_host(std::move(host))
{
    wxArrayString items;
    items.Add(_("Fit Canvas"));
    for (const char* percent : {"100%", "200%", "400%", "800%", "1600%", "3000%", "6000%", "8000%", "10000%"})
        items.Add(wxString::FromAscii(percent));
    m_box = new qvThemedComboBox(&m_status, wxString(), items);
    m_box->SetToolTip(_("Set Zoom Level..."));
    swplatform::SetAccessibleName(*m_box, _("Zoom level").utf8_string());
    if (wxTextCtrl* field = m_box->GetTextCtrl())
        swplatform::SetAccessibleName(*field, _("Zoom level").utf8_string());
    if (const wxFont font = m_status.GetFont(); font.IsOk())
        m_box->SetFont(font);
    m_box->SetForegroundColour(MutedTextColour());
    m_box->SetBackgroundColour(LightWindowColour());
    m_box->Bind(wxEVT_TEXT_ENTER, &ZoomBoxController::OnEnter, this);
    m_box->Bind(wxEVT_COMBOBOX, &ZoomBoxController::OnChoice, this);
    m_box->Bind(wxEVT_CHAR_HOOK, &ZoomBoxController::OnCharHook, this);
    m_box->Bind(wxEVT_KILL_FOCUS, &ZoomBoxController::OnKillFocus, this);
    // The field inside the box hears its own focus leave.
    if (wxTextCtrl* field = m_box->GetTextCtrl())
        field->Bind(wxEVT_KILL_FOCUS, &ZoomBoxController::OnKillFocus, this);
    m_status.Bind(wxEVT_SIZE, &ZoomBoxController::OnStatusSize, this);
    // The field holds the box with its widest zoom whole at the desktop's
    // text size, wider than its usual width where the text is larger.
    const int need = m_box->GetBestSize().x + ScaleForDpi(kBoxMargin) + ScaleForDpi(kBoxGap);
    if (const int count = m_status.GetFieldsCount(); count > 2 && m_status.GetStatusWidth(2) > 0 &&
                                                      m_status.GetStatusWidth(2) < need) {
        std::vector<int> widths;
        for (int i = 0; i < count; ++i)
            widths.push_back(i == 2 ? need : m_status.GetStatusWidth(i));
        m_status.SetStatusWidths(count, widths.data());
    }
    Position();
    Update();
}

ZoomBoxController::~ZoomBoxController()
{
    // The bar and the box outlive the controller while the window goes.
    m_status.Unbind(wxEVT_SIZE, &ZoomBoxController::OnStatusSize, this);
    m_box->Unbind(wxEVT_TEXT_ENTER, &ZoomBoxController::OnEnter, this);
    m_box->Unbind(wxEVT_COMBOBOX, &ZoomBoxController::OnChoice, this);
    m_box->Unbind(wxEVT_CHAR_HOOK, &ZoomBoxController::OnCharHook, this);
    m_box->Unbind(wxEVT_KILL_FOCUS, &ZoomBoxController::OnKillFocus, this);
    if (wxTextCtrl* field = m_box->GetTextCtrl())
        field->Unbind(wxEVT_KILL_FOCUS, &ZoomBoxController::OnKillFocus, this);
}

void ZoomBoxController::OnEnter(wxCommandEvent&)
{
    if (m_updating)
        return;
    if (m_host.applyZoomText(m_box->GetValue())) {
        m_host.canvas()->SetFocus();
        return;
    }
    m_host.showStatus(_(" Invalid zoom value"));
    Update();
}

void ZoomBoxController::OnChoice(wxCommandEvent& event)
{
    if (m_updating)
        return;
    if (!m_host.applyZoomText(event.GetString())) {
        m_host.showStatus(_(" Invalid zoom value"));
        Update();
    }
}

void ZoomBoxController::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    m_updating = true;
    m_box->SetValue(m_shown);
    m_updating = false;
    m_host.canvas()->SetFocus();
}

void ZoomBoxController::OnKillFocus(wxFocusEvent& event)
{
    Update();
    // A selection left behind reads as the focus still being here.
    if (wxTextCtrl* field = m_box->GetTextCtrl())
        field->SelectNone();
    event.Skip();
}

void ZoomBoxController::OnStatusSize(wxSizeEvent& event)
{
    Position();
    event.Skip();
}

void ZoomBoxController::Position()
{
    wxRect field;
    if (!m_status.GetFieldRect(2, field))
        return;
    // Its usual width, or what its widest zoom needs where that is more.
    const int margin = ScaleForDpi(kBoxMargin), gap = ScaleForDpi(kBoxGap);
    const int preferred = std::max(ScaleForDpi(82), m_box->GetBestSize().x), least = ScaleForDpi(70);
    const int available = std::max(1, field.width - margin - gap);
    // A field narrower than the box's least width (the bar before its first
    // layout) would squeeze the toolkit's entry below nothing; the box keeps
    // its place until the field has room.
    if (available < least)
        return;
    const int width = available < preferred ? available : std::max(preferred, least);
    const int x = field.x + field.width - width - margin;
    const int best = std::max(1, std::max(m_box->GetBestSize().GetHeight(), ScaleForDpi(18)));
    const int height = std::max(1, std::min(std::max(field.height, 1), best) - 1);
    const int y = field.y + (field.height - height) / 2;
    m_box->SetSize(x, y, width, height);
}

void ZoomBoxController::Update()
{
    SvgCanvas* canvas = m_host.canvas();
    const bool loaded = canvas && canvas->HasDocument();
    m_box->Enable(loaded);
    const wxString text = loaded ? FormatZoomPercent(canvas->GetZoom()) : wxString();
    m_updating = true;
    if (m_box->GetValue() != text)
        m_box->SetValue(text);
    m_shown = text;
    m_updating = false;
}

}  // namespace sw
