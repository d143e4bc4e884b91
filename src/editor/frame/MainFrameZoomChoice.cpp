// The zoom box in the status bar's third field: it shows the canvas's zoom
// and applies a typed or chosen one.
#include <algorithm>
#include <cmath>

#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "ui/ThemedItemControls.h"
#include "ui/SvgBitmaps.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/ZoomToolController.h"
#include "editor/canvas/ZoomText.h"
#include "ui/InterfacePalette.h"
#include "editor/frame/MainFrame.h"

namespace sw {

// Safe to call again: without a status bar, or once the box exists, it does nothing. The status
// bar is the box's parent and destroys it.
void MainFrame::CreateZoomChoice()
{
    wxStatusBar* status = GetStatusBar();
    if (!status || m_zoomChoice)
        return;
    wxArrayString items;
    items.Add(_("Fit Canvas"));
    for (const char* percent : {"100%", "200%", "400%", "800%", "1600%", "3000%", "6000%", "8000%", "10000%"})
        items.Add(wxString::FromAscii(percent));
    m_zoomChoice = new qvThemedComboBox(status, wxString(), items);
    m_zoomChoice->SetToolTip(_("Set Zoom Level..."));
    if (const wxFont font = status->GetFont(); font.IsOk())
        m_zoomChoice->SetFont(font);
    m_zoomChoice->SetForegroundColour(MutedTextColour());
    m_zoomChoice->SetBackgroundColour(LightWindowColour());
    // An accepted text hands the keyboard to the canvas. A refused one is replaced by the zoom in
    // force, so the box does not keep showing a value that was not applied.
    m_zoomChoice->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
        if (m_zoomChoiceUpdating)
            return;
        if (ApplyZoomText(m_zoomChoice->GetValue())) {
            m_canvas->SetFocus();
            return;
        }
        SetStatusText(_(" Invalid zoom value"), 0);
        UpdateZoomChoice();
    });
    m_zoomChoice->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        if (m_zoomChoiceUpdating)
            return;
        if (!ApplyZoomText(event.GetString())) {
            SetStatusText(_(" Invalid zoom value"), 0);
            UpdateZoomChoice();
        }
    });
    // Escape puts back the text UpdateZoomChoice last wrote and leaves the box. The event is not
    // skipped, so the key goes no further; other keys are skipped so that typing works.
    m_zoomChoice->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_ESCAPE) {
            event.Skip();
            return;
        }
        m_zoomChoiceUpdating = true;
        m_zoomChoice->SetValue(m_zoomChoiceText);
        m_zoomChoiceUpdating = false;
        m_canvas->SetFocus();
    });
    // Text typed but not confirmed is dropped when the focus leaves. The skip lets the control do
    // its own focus handling.
    m_zoomChoice->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        UpdateZoomChoice();
        event.Skip();
    });
    status->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        PositionZoomChoice();
        event.Skip();
    });
    PositionZoomChoice();
    UpdateZoomChoice();
}

// Places the box at the right end of the third field, index 2. At a scale of 1, a field 120 wide
// leaves 100, so the box is 82 wide and starts 24 in; one 95 wide leaves 75, so the box is 75 wide
// and starts 6 in.
void MainFrame::PositionZoomChoice()
{
    wxStatusBar* status = GetStatusBar();
    wxRect field;
    if (!m_zoomChoice || !status || !status->GetFieldRect(2, field))
        return;
    const int margin = ScaleForDpi(14), gap = ScaleForDpi(6), preferred = ScaleForDpi(82), least = ScaleForDpi(70);
    const int available = std::max(1, field.width - margin - gap);
    // A field narrower than the box's least width (the bar before its first
    // layout) would squeeze the toolkit's entry below nothing; the box keeps
    // its place until the field has room.
    if (available < least)
        return;
    const int width = available < preferred ? available : std::max(preferred, least);
    const int x = field.x + field.width - width - margin;
    const int best = std::max(1, std::max(m_zoomChoice->GetBestSize().GetHeight(), ScaleForDpi(18)));
    // One pixel less than the smaller of field and best height, but at least 1: a field of 22 and
    // a best height of 24 give 21.
    const int height = std::max(1, std::min(std::max(field.height, 1), best) - 1);
    const int y = field.y + (field.height - height) / 2;
    m_zoomChoice->SetSize(x, y, width, height);
}

// Without a document the box is disabled and empty.
void MainFrame::UpdateZoomChoice()
{
    if (!m_zoomChoice)
        return;
    const bool loaded = m_canvas && m_canvas->HasDocument();
    m_zoomChoice->Enable(loaded);
    const wxString text = loaded ? FormatZoomPercent(m_canvas->GetZoom()) : wxString();
    // The flag makes the box's handlers ignore events that SetValue may send, so showing the zoom
    // does not apply it again.
    m_zoomChoiceUpdating = true;
    if (m_zoomChoice->GetValue() != text)
        m_zoomChoice->SetValue(text);
    // Kept for Escape, which restores this text.
    m_zoomChoiceText = text;
    m_zoomChoiceUpdating = false;
}

bool MainFrame::ApplyZoomText(const wxString& typed) { return m_zoomTools->ApplyZoomText(typed); }

}  // namespace sw
