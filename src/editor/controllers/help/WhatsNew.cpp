#include "editor/controllers/help/WhatsNew.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/frame.h>

#include "editor/actions/ActionIds.h"
#include "editor/dialogs/AboutDialogs.h"
#include "platform/UserFolders.h"
#include "ui/DialogPlacement.h"

namespace sw {

std::optional<std::time_t> WhatsNewPageTime(const wxString& path)
{
    std::error_code error;
    const std::filesystem::path file(path.utf8_string());
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    const auto system = std::chrono::file_clock::to_sys(written);
    // Whole seconds, rounded toward the past, as the start-up compares them.
    return std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(system));
}

wxString DateTimeSettingText(std::time_t time)
{
    return wxDateTime(time).Format(wxS("%Y-%m-%dT%H:%M:%S"));
}

WhatsNewController::WhatsNewController(Host host) : m_host(std::move(host))
{
    if (!m_host.dataFolder)
        m_host.dataFolder = [] { return wxString::FromUTF8(swplatform::UserDataFolder()); };
    if (!m_host.showDialog)
        m_host.showDialog = [window = m_host.window] {
            qvWhatsNewDialog dialog(window);
            CentreDialogOnParentDisplay(&dialog);
            dialog.ShowModal();
        };
}

void WhatsNewController::Bind()
{
    m_host.window->Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowWhatsNew(); }, kCommandWhatsNew);
}

void WhatsNewController::ShowWhatsNew()
{
    m_host.showDialog();
    wxString folder = m_host.dataFolder();
    if (!folder.EndsWith(wxS("/")))
        folder += wxS("/");
    const std::optional<std::time_t> time = WhatsNewPageTime(folder + wxS("whatsnew_en.html"));
    if (time && m_host.store) {
        m_host.store->Write(wxString::FromUTF8(kWhatsNewFileDateKey), DateTimeSettingText(*time));
        m_host.store->Flush();
    }
}

}  // namespace sw
