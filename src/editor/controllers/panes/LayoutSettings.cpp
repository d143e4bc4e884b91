/*
 * Wraps the settings store in three small functions for text entries, and reads from the current
 * settings which side panes are to be shown. The functions hold the store's plain pointer, so the
 * store must outlive them.
 */
#include "editor/controllers/panes/LayoutSettings.h"

#include <wx/config.h>

#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"

namespace sw {

MainUiLayoutConfigAccess MainUiLayoutConfig(wxConfigBase* store)
{
    MainUiLayoutConfigAccess access;
    access.read = [store](const std::string& key) -> std::optional<std::string> {
        wxString value;
        // A missing entry gives no value, while an entry stored as empty text gives an empty
        // string.
        if (!store || !store->Read(wxString::FromUTF8(key), &value))
            return std::nullopt;
        return value.utf8_string();
    };
    access.write = [store](const std::string& key, const std::string& value) {
        if (store)
            store->Write(wxString::FromUTF8(key), wxString::FromUTF8(value));
    };
    access.remove = [store](const std::string& key) {
        // The false keeps the entry's group even when this was its last entry.
        if (store)
            store->DeleteEntry(wxString::FromUTF8(key), false);
    };
    return access;
}

SidePaneSettings CurrentSidePaneSettings()
{
    const Settings& settings = CurrentSettings();
    // Filled by position: colours, preview, layers, as the struct declares them.
    return SidePaneSettings{settings.showColorPalettesPanel, settings.showPreviewPanel, settings.showLayersPanel};
}

bool IsSidePaneShownBySettings(int id)
{
    const SidePaneSettings panes = CurrentSidePaneSettings();
    switch (id) {
    case kCommandPreviewPanel:
        return panes.showPreviewPanel;
    case kCommandColorsPanel:
        return panes.showColorPalettesPanel;
    case kCommandLayersPanel:
        return panes.showLayersPanel;
    default:
        return false;
    }
}

}  // namespace sw
