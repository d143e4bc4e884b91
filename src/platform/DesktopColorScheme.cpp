#include "platform/DesktopColorScheme.h"

#include <cstring>

#include <gio/gio.h>

namespace swplatform {

namespace {

constexpr const char* kInterfaceSchema = "org.gnome.desktop.interface";
constexpr const char* kColorSchemeKey = "color-scheme";

}  // namespace

DesktopColorScheme ReadDesktopColorScheme()
{
    // GSettings aborts the process for a schema or key it does not know, so
    // both are looked up first.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr)
        return DesktopColorScheme::Light;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kInterfaceSchema, TRUE);
    if (schema == nullptr)
        return DesktopColorScheme::Light;
    const bool hasKey = g_settings_schema_has_key(schema, kColorSchemeKey);
    g_settings_schema_unref(schema);
    if (!hasKey)
        return DesktopColorScheme::Light;
    GSettings* settings = g_settings_new(kInterfaceSchema);
    gchar* value = g_settings_get_string(settings, kColorSchemeKey);
    const bool dark = value != nullptr && std::strcmp(value, "prefer-dark") == 0;
    g_free(value);
    g_object_unref(settings);
    return dark ? DesktopColorScheme::Dark : DesktopColorScheme::Light;
}

}  // namespace swplatform
