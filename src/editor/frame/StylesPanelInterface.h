// The Styles panel as the main window sees it. The panel is built above the
// main window and implements this; the application installs a factory that
// builds it. Without a factory the window has no Styles panel, and every
// caller takes the no-panel answer.
#pragma once

#include <functional>

class wxWindow;

namespace sw {

class MainFrame;

class StylesPanelInterface {
public:
    virtual ~StylesPanelInterface() = default;

    // True when the style library has no pending changes, or when the user
    // agrees to close without them.
    virtual bool ConfirmDiscardPendingChanges() = 0;
};

// The panel's window (owned by its parent) and its interface (the same
// object seen as the panel).
struct StylesPanelParts {
    wxWindow* window = nullptr;
    StylesPanelInterface* panel = nullptr;
};

using StylesPanelFactory = std::function<StylesPanelParts(wxWindow* parent, MainFrame& frame)>;

void InstallStylesPanelFactory(StylesPanelFactory factory);
// The installed factory; empty when none is.
const StylesPanelFactory& InstalledStylesPanelFactory();

}  // namespace sw
