// The Preferences command (F2): runs the application's Preferences sheet
// over the main window, stores what the sheet accepted, and brings the
// window's views in line with the new settings.
#pragma once

#include <functional>

class wxWindow;

namespace sw {

class PreferencesController {
public:
    struct Host {
        wxWindow* window = nullptr;
        // The control bar's face for the workspace in front (the selection
        // information shown or hidden).
        std::function<void()> refreshControlBar;
        // Grid, checkerboard, handles and helper colours.
        std::function<void()> refreshCanvas;
    };

    explicit PreferencesController(Host host);

    // Shows the sheet; without an installed sheet service only repaints.
    // Shared-symbol editing has refused the command before it comes here.
    void Show();

private:
    Host m_host;
};

}  // namespace sw
