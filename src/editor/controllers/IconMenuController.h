// The Icon menu's commands on the open icon: sizes and SVG properties, Fit
// Icon to Canvas, colour adjustments and Auto Gradient, the palette
// commands, the Styles submenu, Analyze/Clean Up and the badge overlays.
#pragma once

#include <functional>

class qvSvgDocument;
class wxWindow;

namespace sw {

class IconMenuController {
public:
    struct Host {
        std::function<qvSvgDocument*()> activeDocument;
        // Parent of the dialogs and boxes; the commands are bound on it.
        wxWindow* window = nullptr;
    };

    explicit IconMenuController(Host host);
    ~IconMenuController();
    IconMenuController(const IconMenuController&) = delete;
    IconMenuController& operator=(const IconMenuController&) = delete;

    // Binds the commands and their enabling on `host.window`.
    void Bind();

private:
    Host m_host;
};

}  // namespace sw
