// Which side panes the settings show, as the layout and the View menu read it.
#include <gtest/gtest.h>

#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/panes/LayoutSettings.h"

namespace {

// Each View menu pane command answers from its own setting: hiding one pane
// in the settings unchecks that command and no other.
TEST(LayoutSettingsTest, EachPaneCommandFollowsItsOwnSetting)
{
    const sw::Settings saved = sw::CurrentSettings();
    const struct {
        int hiddenId;
        bool sw::Settings::*flag;
    } cases[] = {
        {sw::kCommandPreviewPanel, &sw::Settings::showPreviewPanel},
        {sw::kCommandColorsPanel, &sw::Settings::showColorPalettesPanel},
        {sw::kCommandLayersPanel, &sw::Settings::showLayersPanel},
    };
    for (const auto& hidden : cases) {
        sw::Settings settings = saved;
        settings.showPreviewPanel = settings.showColorPalettesPanel = settings.showLayersPanel = true;
        settings.*hidden.flag = false;
        sw::SetCurrentSettings(settings);
        for (const auto& asked : cases)
            EXPECT_EQ(sw::IsSidePaneShownBySettings(asked.hiddenId), asked.hiddenId != hidden.hiddenId)
                << "hidden " << hidden.hiddenId << ", asked " << asked.hiddenId;
        // Focus Mode is the window's state, not a setting.
        EXPECT_FALSE(sw::IsSidePaneShownBySettings(sw::kCommandFocusMode));
        const sw::SidePaneSettings panes = sw::CurrentSidePaneSettings();
        EXPECT_EQ(panes.showPreviewPanel, settings.showPreviewPanel);
        EXPECT_EQ(panes.showColorPalettesPanel, settings.showColorPalettesPanel);
        EXPECT_EQ(panes.showLayersPanel, settings.showLayersPanel);
    }
    sw::SetCurrentSettings(saved);
}

}  // namespace
