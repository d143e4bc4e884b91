// The pane layout's entries in the settings store.
#pragma once

#include <functional>
#include <optional>
#include <string>

class wxConfigBase;

namespace sw {

// Read, write and remove one text entry of the settings store; each does
// nothing (read gives no value) without a store.
struct MainUiLayoutConfigAccess {
    std::function<std::optional<std::string>(const std::string& key)> read;
    std::function<void(const std::string& key, const std::string& value)> write;
    std::function<void(const std::string& key)> remove;
};
MainUiLayoutConfigAccess MainUiLayoutConfig(wxConfigBase* store);

inline constexpr const char* kMainLayoutKey = "UI/perspective_v2";

// The side panes the user's settings show, whatever a stored layout says.
struct SidePaneSettings {
    bool showColorPalettesPanel = true;
    bool showPreviewPanel = true;
    bool showLayersPanel = true;
};
SidePaneSettings CurrentSidePaneSettings();
// The settings show the pane of the View menu's command `id`; false for any
// other command.
bool IsSidePaneShownBySettings(int id);

}  // namespace sw
