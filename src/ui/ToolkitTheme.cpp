#include "ui/ToolkitTheme.h"

#include <dlfcn.h>

#include <glib-object.h>

namespace sw {

namespace {

// GTK is already in the process (the toolkit's GUI library runs on it);
// Debian ships its development files separately, so the one entry point
// needed here is looked up in the loaded library instead of its headers.
gpointer ToolkitThemeDefaultSettings()
{
    using DefaultSettings = gpointer (*)();
    const auto lookup = reinterpret_cast<DefaultSettings>(::dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    return lookup != nullptr ? lookup() : nullptr;
}

constexpr const char* kToolkitPreferDarkProperty = "gtk-application-prefer-dark-theme";

}  // namespace

bool SetToolkitPrefersDark(bool dark)
{
    gpointer settings = ToolkitThemeDefaultSettings();
    if (settings == nullptr)
        return false;
    g_object_set(settings, kToolkitPreferDarkProperty, dark ? TRUE : FALSE, nullptr);
    return true;
}

std::optional<bool> ToolkitPrefersDark()
{
    gpointer settings = ToolkitThemeDefaultSettings();
    if (settings == nullptr)
        return std::nullopt;
    gboolean dark = FALSE;
    g_object_get(settings, kToolkitPreferDarkProperty, &dark, nullptr);
    return dark != FALSE;
}

void ShowToolkitMenuImages()
{
    if (gpointer settings = ToolkitThemeDefaultSettings())
        g_object_set(settings, "gtk-menu-images", TRUE, nullptr);
}

}  // namespace sw
