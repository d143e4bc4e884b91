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

namespace {

// Drops what the settings backend logs (dconf, or GIO about it) and passes
// everything else on as GLib would write it.
GLogWriterOutput QuietSettingsWriter(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
    for (gsize i = 0; i < count; ++i) {
        if (std::strcmp(fields[i].key, "GLIB_DOMAIN") != 0 || fields[i].length != -1)
            continue;
        const char* domain = static_cast<const char*>(fields[i].value);
        if (std::strcmp(domain, "dconf") == 0 || std::strcmp(domain, "GLib-GIO") == 0)
            return G_LOG_WRITER_HANDLED;
    }
    return g_log_writer_default(level, fields, count, data);
}

}  // namespace

DesktopColorScheme ReadDesktopColorSchemeQuietly()
{
    // Structured messages go to the writer; it can be set once a process.
    static const bool installed = [] {
        g_log_set_writer_func(QuietSettingsWriter, nullptr, nullptr);
        return true;
    }();
    (void)installed;
    return ReadDesktopColorScheme();
}

bool DesktopPrefersDark(bool toolkitThemeIsDark)
{
    return toolkitThemeIsDark || ReadDesktopColorScheme() == DesktopColorScheme::Dark;
}

}  // namespace swplatform
