// Help > What's New: the release notes in their window, then the time of the
// English page (which stands for the notes' version whatever language shows)
// is remembered, so that the start-up shows the notes by itself only once
// after each update.
#pragma once

#include <ctime>
#include <functional>
#include <optional>

#include <wx/string.h>

class wxConfigBase;
class wxFrame;

namespace sw {

inline constexpr const char* kWhatsNewFileDateKey = "Persistent_Options/WhatsNewFileDate";

// The page's modification time in whole seconds (the fraction dropped);
// none when the file is missing or its time cannot be read.
std::optional<std::time_t> WhatsNewPageTime(const wxString& path);
// Local time text as the settings keep dates: "%Y-%m-%dT%H:%M:%S".
wxString DateTimeSettingText(std::time_t time);

class WhatsNewController {
public:
    struct Host {
        wxFrame* window = nullptr;
        wxConfigBase* store = nullptr;
        // The program's per-user data folder, which holds the pages.
        std::function<wxString()> dataFolder;
        // The What's New window, modal.
        std::function<void()> showDialog;
    };

    // Empty functions of `host` take the program's own folder and window.
    explicit WhatsNewController(Host host);
    void Bind();
    void ShowWhatsNew();

private:
    Host m_host;
};

}  // namespace sw
