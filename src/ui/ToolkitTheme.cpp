#include "ui/ToolkitTheme.h"

#include <dlfcn.h>

#include <glib-object.h>

#include <wx/colour.h>
#include <wx/string.h>
#include <wx/window.h>

#include "ui/PanelColours.h"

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

// Above the theme the display's settings load (400), below the colours the
// toolkit's windows and the program give a control (600 and up).
constexpr unsigned kLightVariantPriority = 500;

template <typename Function>
Function ToolkitEntry(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, name));
}

struct LightVariantCalls {
    using ForAll = void (*)(gpointer, void (*)(gpointer, gpointer), gpointer);
    gpointer (*styleContext)(gpointer) = ToolkitEntry<gpointer (*)(gpointer)>("gtk_widget_get_style_context");
    void (*addProvider)(gpointer, gpointer, unsigned) =
        ToolkitEntry<void (*)(gpointer, gpointer, unsigned)>("gtk_style_context_add_provider");
    ForAll forall = ToolkitEntry<ForAll>("gtk_container_forall");
    GType (*containerType)() = ToolkitEntry<GType (*)()>("gtk_container_get_type");
    gpointer provider = nullptr;
    // The theme eases a control from one look to the next; switching the
    // variant of a window already on screen would otherwise show its fields
    // and buttons half-way from the dark colours to the light ones (grey,
    // with pale text) until the easing ends, and a screenshot taken then
    // keeps them so. The switch takes effect at once instead.
    gpointer noEasing = nullptr;

    bool Ready() const { return styleContext && addProvider && forall && containerType && provider && noEasing; }
};

void ApplyLightVariant(gpointer widget, gpointer data)
{
    auto* calls = static_cast<LightVariantCalls*>(data);
    if (gpointer context = calls->styleContext(widget)) {
        calls->addProvider(context, calls->provider, kLightVariantPriority);
        calls->addProvider(context, calls->noEasing, kLightVariantPriority);
    }
    if (G_TYPE_CHECK_INSTANCE_TYPE(widget, calls->containerType()))
        calls->forall(widget, &ApplyLightVariant, data);
}

}  // namespace

void UseLightToolkitVariant(wxWindow& window)
{
    static LightVariantCalls calls = [] {
        LightVariantCalls made;
        gchar* theme = nullptr;
        if (gpointer settings = ToolkitThemeDefaultSettings())
            g_object_get(settings, "gtk-theme-name", &theme, nullptr);
        const auto named = ToolkitEntry<gpointer (*)(const char*, const char*)>("gtk_css_provider_get_named");
        if (named)
            made.provider = named(theme && *theme ? theme : "Adwaita", nullptr);
        g_free(theme);
        const auto makeProvider = ToolkitEntry<gpointer (*)()>("gtk_css_provider_new");
        const auto loadProvider =
            ToolkitEntry<gboolean (*)(gpointer, const char*, gssize, GError**)>("gtk_css_provider_load_from_data");
        if (makeProvider && loadProvider) {
            gpointer noEasing = makeProvider();
            if (loadProvider(noEasing, "* { transition: none; }", -1, nullptr))
                made.noEasing = noEasing;
            else
                g_object_unref(noEasing);
        }
        return made;
    }();
    if (!calls.Ready() || !window.GetHandle())
        return;
    ApplyLightVariant(window.GetHandle(), &calls);
}

bool IsLightSurface(const wxColour& colour)
{
    return colour.IsOk() && 299 * colour.Red() + 587 * colour.Green() + 114 * colour.Blue() >= 128000;
}

bool StandsOnLightSurface(const wxWindow& window)
{
    for (const wxWindow* at = &window; at; at = at->GetParent()) {
        if (at->UseBgCol())
            return IsLightSurface(at->GetBackgroundColour());
        if (at->IsTopLevel())
            break;
    }
    return false;
}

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

namespace {

// One style sheet of the program's for every control of the process, above
// the theme as the program's own colours are. `slot` keeps the sheet, made
// on the first call; a later call loads the new rules into it. Does
// nothing without a display.
void LoadScreenStyleSheet(gpointer& slot, const wxString& css)
{
    const auto defaultScreen = ToolkitEntry<gpointer (*)()>("gdk_screen_get_default");
    const auto makeProvider = ToolkitEntry<gpointer (*)()>("gtk_css_provider_new");
    const auto loadProvider =
        ToolkitEntry<gboolean (*)(gpointer, const char*, gssize, GError**)>("gtk_css_provider_load_from_data");
    const auto addForScreen =
        ToolkitEntry<void (*)(gpointer, gpointer, unsigned)>("gtk_style_context_add_provider_for_screen");
    gpointer screen = defaultScreen ? defaultScreen() : nullptr;
    if (!screen || !makeProvider || !loadProvider || !addForScreen)
        return;
    constexpr unsigned kProgramPriority = 600;
    if (!slot) {
        slot = makeProvider();
        addForScreen(screen, slot, kProgramPriority);
    }
    loadProvider(slot, css.utf8_str(), -1, nullptr);
}

wxString CssColour(const wxColour& colour)
{
    return wxString::Format(wxS("#%02x%02x%02x"), colour.Red(), colour.Green(), colour.Blue());
}

}  // namespace

void UseReadablePlaceholders(bool dark)
{
    // The fields of the theme's two variants: white, and the dark one's
    // grey.
    const wxColour field = dark ? wxColour(0x2d, 0x2d, 0x2d) : wxColour(255, 255, 255);
    const wxColour colour = ReadableTextColour(wxColour(128, 128, 128), field);
    static gpointer sheet = nullptr;
    LoadScreenStyleSheet(sheet, wxS("@define-color placeholder_text_color ") + CssColour(colour) + wxS(";"));
}

void UseVisibleFocusMarks(bool dark)
{
    const wxString colour = CssColour(FocusMarkColour(dark));
    // A solid ring where the theme draws a faint dotted one (buttons, check
    // boxes, tabs), and the focused field's border in the same colour.
    const wxString css = wxString::Format(
        wxS("*:focus { outline-style: solid; outline-width: 2px; outline-offset: -2px; outline-color: %s; }\n"
            "entry:focus, spinbutton:focus { border-color: %s; box-shadow: inset 0 0 0 1px %s; }\n"
            "check:focus, radio:focus { outline-offset: 1px; }\n"),
        colour, colour, colour);
    static gpointer sheet = nullptr;
    LoadScreenStyleSheet(sheet, css);
}

wxColour FocusMarkColour(bool dark) { return dark ? wxColour(0x8c, 0xbc, 0xff) : wxColour(0x1c, 0x4f, 0x9c); }

}  // namespace sw
