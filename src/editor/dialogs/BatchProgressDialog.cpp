/*
 * Keeps a progress window usable while the work itself occupies the interface thread. The
 * constructor starts the stopwatch, notes whether the owner held the activation, builds the
 * controls, disables the other windows and paints once. Each Update(int) then moves the bar,
 * repaints and dispatches waiting events; that is when a press of Cancel can set the flag whose
 * state the same call returns. The destructor enables the other windows, hides this one and hands
 * the activation back if it was the owner's all along.
 */
#include "editor/dialogs/BatchProgressDialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "ui/DialogFrame.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedIndicators.h"

wxString FormatBatchElapsedTime(long milliseconds)
{
    // 125500 ms gives 2 minutes and 125 - 120 = 5 seconds, shown as 02:05; the rest of a second is
    // dropped. 3723000 ms shows 62:03, as there is no hours field.
    const long minutes = milliseconds / 60000;
    const long seconds = milliseconds / 1000 - minutes * 60;
    return wxString::Format(_("Elapsed time: %02ld:%02ld"), minutes, seconds);
}

IconExplorerBatchProgressDialog::IconExplorerBatchProgressDialog(const wxString& title, const wxString& message,
                                                                 int total, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, sw::kStandardDialogStyle),
      m_total(std::max(total, 1))
{
    using sw::ScaleForDpi;
    m_stopwatch.Start();
    // Held by a weak reference: events dispatched during the work could destroy the owner, and the
    // destructor then finds null instead of a dangling pointer.
    if (parent)
        m_owner = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(parent));
    // Asked before Show, which can itself take the activation and would then hide where the user
    // really was.
    m_ownerWasActive = ActivationIsWithOwner();

    const bool dark = sw::EffectiveAppearance() == sw::kAppearanceDark;
    const sw::ProgressDialogColours palette = sw::ProgressDialogPalette(dark);
    SetBackgroundColour(palette.window);
    SetForegroundColour(palette.text);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_message = new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxSize(ScaleForDpi(360), -1),
                                 wxST_ELLIPSIZE_END, wxS("staticText"));
    m_message->SetForegroundColour(palette.text);
    sizer->Add(m_message, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, ScaleForDpi(16));
    const wxColour accent = dark ? wxColour(30, 150, 225) : wxColour(0, 112, 190);
    m_bar = new qvProgressBar(this, m_total, palette.track, accent, accent, accent,
                              wxSize(ScaleForDpi(360), ScaleForDpi(8)));
    sizer->Add(m_bar, 0, wxEXPAND | wxALL, ScaleForDpi(16));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_elapsed = new wxStaticText(this, wxID_ANY, _("Elapsed time: 00:00"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxS("staticText"));
    m_elapsed->SetForegroundColour(palette.text);
    row->Add(m_elapsed, 1, wxALIGN_CENTER_VERTICAL);
    m_cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    row->Add(m_cancel, 0, wxLEFT, ScaleForDpi(12));
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, ScaleForDpi(16));
    SetSizerAndFit(sizer);
    SetMinSize(GetSize());
    SetEscapeId(wxID_CANCEL);

    // Escape arrives as a click of the Cancel button. Neither it nor the
    // close box may hide this modeless window: the work decides when it goes.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { m_cancelled = true; }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        m_cancelled = true;
        if (event.CanVeto())
            event.Veto();
    });

    Centre(wxBOTH);
    m_disabler = std::make_unique<wxWindowDisabler>(this);
    Show();
    Refresh();
    // The base class's repaint, not Update(int). The work may run long before its first report,
    // and the window would stay blank until then.
    wxWindow::Update();
}

IconExplorerBatchProgressDialog::~IconExplorerBatchProgressDialog()
{
    // Asked before the steps below, since enabling and hiding windows can move the activation.
    const bool restore = m_ownerWasActive && ActivationIsWithOwner();
    // The owner must be enabled before this window hides, or the system may activate another
    // program's window instead.
    m_disabler.reset();
    Hide();
    if (restore && m_owner) {
        m_owner->Raise();
        m_owner->SetFocus();
    }
}

// The activation is with the owner when the active top-level window of the
// program is the owner or stands over it (this dialog, a message box).
bool IconExplorerBatchProgressDialog::ActivationIsWithOwner() const
{
    if (!m_owner)
        return false;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        if (!top || !top->IsShown() || !top->IsActive())
            continue;
        for (wxWindow* walk = top; walk; walk = walk->GetParent())
            if (walk == m_owner.get())
                return true;
    }
    return false;
}

bool IconExplorerBatchProgressDialog::Update(int done)
{
    // m_total is at least 1, so the clamp's bounds stay in order as std::clamp requires. With a
    // total of 10, -3 shows 0 and 12 shows 10.
    m_bar->SetValue(std::clamp(done, 0, m_total));
    m_elapsed->SetLabel(FormatBatchElapsedTime(m_stopwatch.Time()));
    m_bar->Refresh(false);
    m_message->Refresh(false);
    m_elapsed->Refresh(false);
    wxWindow::Update();
    // Events of other categories, such as timers, stay queued. The flag is read after this, so a
    // click handled here already makes this call answer false.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    return !m_cancelled;
}
