#include "editor/controllers/help/UpdateCheck.h"

#include <filesystem>
#include <system_error>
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
#include "platform/ProcessSpawn.h"
#include "platform/UserFolders.h"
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

std::unique_ptr<UpdateHandOver>& InstalledHandOver()
{
    static std::unique_ptr<UpdateHandOver> handOver;
    return handOver;
}

void RemoveQuietly(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// The data folder, made owner-only when it is new: the installer waits there
// between its check and its start.
bool PrepareUpdateFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (folder.empty() || !folder.is_absolute())
        return false;
    if (std::filesystem::create_directories(folder, error))
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    return !error && std::filesystem::is_directory(folder, error);
}

// A copy made afresh (an older one, read-only or not, is deleted first),
// readable and writable by its owner only.
bool CopyUpdate(const std::filesystem::path& from, const std::filesystem::path& to)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::remove(to, error);
    if (error || !fs::copy_file(from, to, fs::copy_options::overwrite_existing, error) || error)
        return false;
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
    return !error;
}

}  // namespace

swplatform::SignaturePublicKey UpdateHandOver::TrustedKey() const
{
    swplatform::SignaturePublicKey key{};
    std::string text = kUpdatePublicKeyHex;
    std::string stored;
    if (const SettingsStore* store = CurrentSettingsStore(); store && store->ReadText(kUpdatePublicKeySettingKey, stored))
        text = stored;
    if (!swplatform::ParseSignaturePublicKey(text, key))
        key = {};
    return key;
}

bool UpdateHandOver::Start(const std::vector<std::string>& argv, std::string& error)
{
    return swplatform::SpawnDetachedProgram(argv, &error);
}

UpdateHandOver& CurrentUpdateHandOver()
{
    std::unique_ptr<UpdateHandOver>& installed = InstalledHandOver();
    if (!installed)
        installed = std::make_unique<UpdateHandOver>();
    return *installed;
}

std::unique_ptr<UpdateHandOver> InstallUpdateHandOver(std::unique_ptr<UpdateHandOver> handOver)
{
    InstalledHandOver().swap(handOver);
    return handOver;
}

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
    namespace fs = std::filesystem;
    // Without an update the user asked for there is nothing to quit for, and
    // so nothing to ask.
    if (!m_installRequested || !m_host.askToSave()) {
        g_automaticCheck = false;
        return;
    }
    g_automaticCheck = false;
    const wxString failed = _("Can't connect to server or unable to find\nthe update file on the server.");
    const fs::path folder(m_host.dataFolder ? m_host.dataFolder() : swplatform::UserDataFolder());
    const fs::path downloaded = folder / kUpdateDownloadName;
    const fs::path signature = folder / (std::string(kUpdateDownloadName) + ".sig");
    const fs::path started = folder / kUpdateStartedName;
    WebRequestService* service = CurrentWebRequestService();
    if (!service || !PrepareUpdateFolder(folder)) {
        m_host.message(failed, wxString(), wxOK | wxICON_ERROR);
        return;
    }
    const wxString host = m_host.updateHost();
    const wxString path = m_host.store ? m_host.store->Read(wxString::FromUTF8(kUpdateInstallerPathKey),
                                                            wxString::FromUTF8(kDefaultUpdateInstallerPath))
                                       : wxString::FromUTF8(kDefaultUpdateInstallerPath);
    wxWeakRef<wxWindow> window = m_host.window;
    const auto windowGone = [&window] {
        return !window || window->IsBeingDeleted() || (wxTheApp && wxTheApp->IsScheduledForDestruction(window));
    };
    const WebRequestService::DownloadEnd end =
        service->Download(host, path, wxString::FromUTF8(downloaded.string()), _("Updating Quorvel Shapewright..."),
                          _("Please wait while Quorvel Shapewright update is being downloaded..."));
    if (end != WebRequestService::DownloadEnd::Done || windowGone()) {
        RemoveQuietly(downloaded);
        if (end == WebRequestService::DownloadEnd::Failed && !windowGone())
            m_host.message(failed, wxString(), wxOK | wxICON_ERROR);
        return;
    }
    // The signature is small: no window of its own.
    const bool signatureArrived =
        service->Download(host, path + wxS(".sig"), wxString::FromUTF8(signature.string()), wxString(), wxString()) ==
        WebRequestService::DownloadEnd::Done;
    const bool copied = CopyUpdate(downloaded, started);
    RemoveQuietly(downloaded);
    if (!copied || windowGone()) {
        RemoveQuietly(signature);
        RemoveQuietly(started);
        if (!windowGone())
            m_host.message(failed, wxString(), wxOK | wxICON_ERROR);
        return;
    }
    std::string why;
    const swplatform::SignatureCheck check =
        signatureArrived ? swplatform::CheckFileSignature(started.string(), signature.string(),
                                                          CurrentUpdateHandOver().TrustedKey(), why)
                         : swplatform::SignatureCheck::Missing;
    RemoveQuietly(signature);
    if (check != swplatform::SignatureCheck::Valid) {
        RemoveQuietly(started);
        wxString text;
        switch (check) {
        case swplatform::SignatureCheck::Missing:
            text = _("The downloaded update has no signature. It was deleted and nothing was installed.");
            break;
        case swplatform::SignatureCheck::Invalid:
            text = _("The downloaded update is not signed by Quorvel. It was deleted and nothing was installed.");
            break;
        default:
            text = _("The downloaded update could not be checked. It was deleted and nothing was installed.");
            break;
        }
        m_host.message(text, wxString(), wxOK | wxICON_ERROR);
        return;
    }
    std::error_code error;
    fs::permissions(started, fs::perms::owner_exec, fs::perm_options::add, error);
    std::string startError;
    if (error || !CurrentUpdateHandOver().Start({started.string(), swplatform::RunningProgramPath()}, startError)) {
        RemoveQuietly(started);
        m_host.message(wxString::Format(_("The update could not be started: %s"),
                                        wxString::FromUTF8(error ? error.message() : startError)),
                       wxString(), wxOK | wxICON_ERROR);
        return;
    }
    if (m_host.closeWindow)
        m_host.closeWindow();
    else if (!windowGone())
        window->Close();
}

}  // namespace sw
