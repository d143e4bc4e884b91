#include "editor/controllers/help/UpdateCheck.h"

#include <vector>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/frame.h>
#include <wx/translation.h>
#include <wx/weakref.h>

#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/help/StartupTasks.h"
#include "editor/controllers/help/WebRequestService.h"
#include "editor/dialogs/ProgressDialogs.h"
#include "ui/DialogPlacement.h"

namespace sw {

namespace {

// Process-wide, as the start-up tasks and the check share it.
bool g_automaticCheck = false;

int ReadDecimalField(const wxString& field)
{
    std::size_t at = 0;
    while (at < field.length() && (field[at] == ' ' || field[at] == '\t' || field[at] == '\n' || field[at] == '\r' ||
                                   field[at] == '\v' || field[at] == '\f'))
        ++at;
    bool negative = false;
    if (at < field.length() && (field[at] == '+' || field[at] == '-'))
        negative = field[at++] == '-';
    long long value = 0;
    bool any = false;
    // Bounded so that a long run of digits cannot overflow.
    while (at < field.length() && field[at] >= '0' && field[at] <= '9') {
        if (value < 100000000)
            value = value * 10 + (field[at] - '0');
        any = true;
        ++at;
    }
    if (!any)
        return 0;
    return static_cast<int>(negative ? -value : value);
}

wxString NowAsSettingText() { return wxDateTime::Now().Format(wxS("%Y-%m-%dT%H:%M:%S")); }

}  // namespace

UpdateVersion ParseUpdateVersionFile(const wxString& text)
{
    std::vector<wxString> fields(1);
    for (std::size_t i = 0; i < text.length() && fields.size() <= 2; ++i) {
        const wxUniChar c = text[i];
        if (c == '\\' && i + 1 < text.length()) {
            fields.back() += text[++i];
        } else if (c == ';') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    UpdateVersion version;
    version.major = ReadDecimalField(fields[0]);
    version.minor = fields.size() > 1 ? ReadDecimalField(fields[1]) : 0;
    return version;
}

void UpdateCheckController::SetAutomaticCheck(bool automatic) { g_automaticCheck = automatic; }

bool UpdateCheckController::IsAutomaticCheck() { return g_automaticCheck; }

void UpdateCheckController::Bind()
{
    m_host.window->Bind(wxEVT_MENU, [this](wxCommandEvent&) { CheckForUpdates(); }, kCommandCheckForUpdates);
    m_host.window->Bind(wxEVT_MENU, [this](wxCommandEvent&) { DownloadUpdate(); }, kCommandDownloadUpdate);
}

void UpdateCheckController::CheckForUpdates()
{
    const bool automatic = g_automaticCheck;
    // Start-up's work is over with its check, however the check ends.
    struct StartupOver {
        bool automatic;
        ~StartupOver()
        {
            if (automatic)
                NoteStartupTasksOver();
        }
    } startupOver{automatic};
    auto* progress = new CheckForUpdateProgressDialog(m_host.window);
    CentreDialogOnParentDisplay(progress);
    progress->Show();
    if (m_host.store) {
        m_host.store->Write(wxString::FromUTF8(kLastUpdateCheckKey), NowAsSettingText());
        m_host.store->Flush();
    }
    WebRequestService* service = CurrentWebRequestService();
    // The window (and this controller with it) can go while the request
    // waits, when the program is ended meanwhile.
    wxWeakRef<wxWindow> window = m_host.window;
    wxWeakRef<wxWindow> shown = progress;
    const wxString text = service ? service->GetText(m_host.updateHost(), wxString::FromUTF8(kUpdateVersionPath))
                                  : wxString();
    if (!window || window->IsBeingDeleted() || (wxTheApp && wxTheApp->IsScheduledForDestruction(window))) {
        if (shown)
            shown->Destroy();
        g_automaticCheck = false;
        return;
    }
    progress->Destroy();
    if (text.empty()) {
        if (!automatic)
            m_host.message(_("Can't access application information file on server. Please check your Internet "
                             "connection and try again.\nIf you access Internet via a Proxy server, please check "
                             "settings in the Preferences window (press F2)."),
                           wxString(), wxOK | wxICON_ERROR);
        g_automaticCheck = false;
        return;
    }
    const UpdateVersion version = ParseUpdateVersionFile(text);
    const bool available = version.Number() > m_host.programVersion;
    if (automatic) {
        if (m_host.autoApply ? m_host.autoApply() : CurrentSettings().updateAutoApplication) {
            if (available) {
                m_installRequested = true;
                wxCommandEvent event(wxEVT_MENU, kCommandDownloadUpdate);
                wxQueueEvent(m_host.window, event.Clone());
            }
        } else {
            m_installRequested = false;
        }
    } else if (available) {
        const int answer = m_host.message(
            wxString::Format(_("Quorvel Shapewright version %d.%02d is available.\nDo you want to update now?"),
                             version.major, version.minor),
            _("New Version Available"), wxYES_NO | wxICON_QUESTION);
        m_installRequested = answer == wxYES;
        if (m_installRequested) {
            wxCommandEvent event(wxEVT_MENU, kCommandDownloadUpdate);
            wxQueueEvent(m_host.window, event.Clone());
        }
    } else {
        m_installRequested = false;
        m_host.message(_("Quorvel Shapewright is up to date."), wxString(), wxOK | wxICON_INFORMATION);
    }
    g_automaticCheck = false;
}

void UpdateCheckController::DownloadUpdate()
{
    if (!m_host.askToSave() || !m_installRequested) {
        g_automaticCheck = false;
        return;
    }
    // The update's installer is a signed program of another platform: it is
    // neither fetched nor started here.
    g_automaticCheck = false;
    m_host.message(_("Installing updates is not available on this platform."), wxString(), wxOK | wxICON_INFORMATION);
}

}  // namespace sw
