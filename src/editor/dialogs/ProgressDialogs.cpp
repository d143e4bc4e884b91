/*
 * Builds three waiting windows from the same animation and heading label, and turns byte counts
 * into a percentage. The two plain windows share BuildBusyLayout, while qvProgressDialog lays out
 * its own bar and Cancel button. Nothing here runs the operation or closes a window: the opener
 * sets the bar, polls the cancel flag and ends the dialog.
 */
#include "editor/dialogs/ProgressDialogs.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ui/DialogFrame.h"
#include "ui/InterfaceArtwork.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedIndicators.h"

namespace {

using sw::ScaleForDpi;

bool IsDarkProgress() { return sw::EffectiveAppearance() == sw::kAppearanceDark; }

// The shared strip is recoloured in place for the dark appearance before
// the first animation reads it; doing it again changes nothing.
wxAnimatedBitmapCtrl* MakeBusyAnimation(wxWindow* parent)
{
    sw::ThemeIconSvg(sw::SvgBusyAnimation);
    return new wxAnimatedBitmapCtrl(parent, wxID_ANY, wxPoint(ScaleForDpi(10), ScaleForDpi(10)), wxSize(84, 84),
                                    wxS("staticBitmap"));
}

wxStaticText* MakeMessageLabel(wxWindow* parent, const wxString& text, int width)
{
    // Callers pass the width unscaled; it is scaled here. The fixed width does not follow the
    // length of the text.
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition,
                                   wxSize(ScaleForDpi(width), ScaleForDpi(35)), wxALIGN_CENTRE_HORIZONTAL);
    // Without a valid heading font the label keeps its default one.
    if (sw::DialogHeadingFont().IsOk())
        label->SetFont(sw::DialogHeadingFont());
    return label;
}

// The busy window of the update check and the link download: the
// animation above a centred message.
wxStaticText* BuildBusyLayout(wxDialog* dialog, const wxString& message, int labelWidth,
                              wxAnimatedBitmapCtrl*& animation)
{
    // Creation order does not decide the layout: the sizer below puts the animation first, and the
    // animation's own starting position gives way to it.
    wxStaticText* label = MakeMessageLabel(dialog, message, labelWidth);
    animation = MakeBusyAnimation(dialog);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(ScaleForDpi(20));
    sizer->Add(animation, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 8);
    sizer->AddSpacer(ScaleForDpi(20));
    sizer->Add(label, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 8);
    sizer->AddSpacer(ScaleForDpi(20));
    dialog->SetSizerAndFit(sizer);
    return label;
}

}  // namespace

int DownloadProgressPercent(std::uint64_t received, std::uint64_t expected)
{
    // Also keeps the division below from dividing by zero.
    if (expected == 0)
        return 0;
    // Wide enough that received x 100 never overflows.
    const unsigned __int128 percent = static_cast<unsigned __int128>(received) * 100 / expected;
    // 199 of 200 bytes gives 99, so 100 appears only once everything has arrived. 300 of 200 gives
    // 150 and is cut to 100. The limit is applied before the cast because the wide value may not
    // fit an int.
    return percent > 100 ? 100 : static_cast<int>(percent);
}

// ---- qvProgressDialog ----

qvProgressDialog::qvProgressDialog(const wxString& title, const wxString& message, int /*range*/, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(ScaleForDpi(500), ScaleForDpi(320)),
               sw::kProgressDialogStyle),
      m_message(message)
{
    // Bound before anything else binds on the dialog, so that handlers
    // added later still run ahead of these.
    Bind(wxEVT_BUTTON, &qvProgressDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &qvProgressDialog::OnClose, this);
    m_label = MakeMessageLabel(this, m_message, 480);
    m_animation = MakeBusyAnimation(this);
    m_cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    const bool dark = IsDarkProgress();
    const wxColour bar = dark ? wxColour(205, 80, 230) : wxColour(180, 70, 200);
    // The range of 100 matches the scale of DownloadProgressPercent, whose result can be set
    // directly.
    m_bar = new qvProgressBar(this, 100, dark ? wxColour(50, 50, 50) : wxColour(225, 225, 225), bar, bar, bar,
                              wxSize(ScaleForDpi(700), ScaleForDpi(5)));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(ScaleForDpi(20));
    sizer->Add(m_animation, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, ScaleForDpi(5));
    sizer->AddSpacer(ScaleForDpi(20));
    sizer->Add(m_label, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, ScaleForDpi(5));
    sizer->AddSpacer(ScaleForDpi(10));
    sizer->Add(m_bar, 0, wxEXPAND | wxLEFT | wxRIGHT, ScaleForDpi(20));
    sizer->AddSpacer(ScaleForDpi(20));
    sizer->Add(m_cancel, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 8);
    sizer->AddSpacer(ScaleForDpi(10));
    m_bar->SetValue(0);

    // Escape is turned into a press of Cancel and so reaches OnCancel. That handler does not skip
    // the event, which keeps wxDialog's own Cancel handling from closing the window.
    SetEscapeId(wxID_CANCEL);
    SetAffirmativeId(wxID_OK);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    Fit();
    m_cancelRequested = false;
}

// The controls are children of the dialog and are deleted with it, so there is nothing to release
// by hand.
qvProgressDialog::~qvProgressDialog() = default;

// Cancel only asks: the opener decides, with the user, whether to stop.
void qvProgressDialog::OnCancel(wxCommandEvent&) { m_cancelRequested = true; }

void qvProgressDialog::OnClose(wxCloseEvent& event)
{
    // An ordinary close request is refused and the window stays up, without setting the cancel
    // flag. A forced close cannot be vetoed, hence the check.
    if (event.CanVeto())
        event.Veto();
}

// ---- CheckForUpdateProgressDialog ----

CheckForUpdateProgressDialog::CheckForUpdateProgressDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Checking for Updates..."), wxDefaultPosition,
               wxSize(ScaleForDpi(500), ScaleForDpi(250)), sw::kProgressDialogStyle)
{
    // The last argument is filled in by the call; the returned label is kept so that the opener
    // can reach the message.
    m_label = BuildBusyLayout(this, _("Checking for Updates, Please Wait..."), 480, m_animation);
}

CheckForUpdateProgressDialog::~CheckForUpdateProgressDialog() = default;

// ---- DownloadProgressDialog ----

DownloadProgressDialog::DownloadProgressDialog(wxWindow* parent, const wxString& source)
    : wxDialog(parent, wxID_ANY, _("Download in Progress..."), wxDefaultPosition,
               wxSize(ScaleForDpi(500), ScaleForDpi(250)), sw::kProgressDialogStyle),
      m_source(source)
{
    // Translations must keep the single %s, which receives the source text. The label is wider
    // than the update check's, 580 against 480, to leave room for it.
    m_label = BuildBusyLayout(this, wxString::Format(_("Downloading document from %s, Please Wait..."), m_source),
                              580, m_animation);
}

DownloadProgressDialog::~DownloadProgressDialog() = default;
