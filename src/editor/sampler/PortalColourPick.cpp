// The colour pick of the desktop portal, for displays whose clients may not
// read the screen: one call that returns a request object, whose Response
// signal carries the outcome and the colour as three fractions.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include "editor/sampler/ScreenColorSampler.h"

namespace sw {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

struct PortalPickState {
    GDBusConnection* bus = nullptr;
    std::string requestPath;
    guint subscription = 0;
    bool callFinished = false;
    bool callFailed = false;
    bool answered = false;
    bool portalGone = false;
    guint32 response = 2;
    bool haveColour = false;
    double red = 0;
    double green = 0;
    double blue = 0;
    unsigned loopLevel = 0;  // the toolkit's main loop level of the wait, 0 outside it
};

bool PortalPickDone(const PortalPickState& state)
{
    return state.callFinished && (state.callFailed || state.answered || state.portalGone);
}

// Ends the wait's loop level once the outcome is known; from a deeper level
// (a dialog's loop) that loop wakes this level when it ends.
void PortalWakeIfDone(const PortalPickState& state)
{
    if (state.loopLevel != 0 && PortalPickDone(state) && gtk_main_level() == state.loopLevel)
        gtk_main_quit();
}

std::uint8_t PortalChannel(double fraction)
{
    if (!std::isfinite(fraction))
        return 0;
    return std::uint8_t(std::lround(std::clamp(fraction, 0.0, 1.0) * 255.0));
}

void PortalOnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                      gpointer data)
{
    auto* state = static_cast<PortalPickState*>(data);
    if (state->answered || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})")))
        return;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &state->response, &results);
    if (results != nullptr) {
        GVariant* colour = g_variant_lookup_value(results, "color", G_VARIANT_TYPE("(ddd)"));
        if (colour != nullptr) {
            g_variant_get(colour, "(ddd)", &state->red, &state->green, &state->blue);
            state->haveColour = true;
            g_variant_unref(colour);
        }
        g_variant_unref(results);
    }
    state->answered = true;
    PortalWakeIfDone(*state);
}

void PortalSubscribe(PortalPickState& state)
{
    state.subscription = g_dbus_connection_signal_subscribe(
        state.bus, kPortalName, "org.freedesktop.portal.Request", "Response", state.requestPath.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, PortalOnResponse, &state, nullptr);
}

void PortalOnCallDone(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* state = static_cast<PortalPickState*>(data);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    state->callFinished = true;
    if (reply == nullptr) {
        state->callFailed = true;
        g_clear_error(&error);
        PortalWakeIfDone(*state);
        return;
    }
    const gchar* path = nullptr;
    g_variant_get(reply, "(&o)", &path);
    // Older portals choose the request path themselves: follow theirs.
    if (path != nullptr && state->requestPath != path && !state->answered) {
        g_dbus_connection_signal_unsubscribe(state->bus, state->subscription);
        state->requestPath = path;
        PortalSubscribe(*state);
    }
    g_variant_unref(reply);
    PortalWakeIfDone(*state);
}

void PortalOnVanished(GDBusConnection*, const gchar*, gpointer data)
{
    // The first report may say "no owner yet" for a portal that the call
    // itself starts; only a loss after the call was accepted counts.
    auto* state = static_cast<PortalPickState*>(data);
    if (state->callFinished && !state->callFailed) {
        state->portalGone = true;
        PortalWakeIfDone(*state);
    }
}

// Asks the portal to withdraw its picker. Sent without waiting for a reply:
// the portal may be served by this very thread.
void PortalCloseRequest(PortalPickState& state)
{
    GDBusMessage* message = g_dbus_message_new_method_call(kPortalName, state.requestPath.c_str(),
                                                           "org.freedesktop.portal.Request", "Close");
    g_dbus_message_set_flags(message, G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED);
    g_dbus_connection_send_message(state.bus, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(message);
    g_dbus_connection_flush_sync(state.bus, nullptr, nullptr);
}

}  // namespace

ScreenColorSampleResult PickColourThroughPortal(const std::string& busAddress, bool* quitRequested)
{
    if (quitRequested != nullptr)
        *quitRequested = false;
    ScreenColorSampleResult result;
    GError* error = nullptr;
    GDBusConnection* bus = nullptr;
    if (busAddress.empty())
        bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    else
        bus =
            g_dbus_connection_new_for_address_sync(busAddress.c_str(),
                                                   GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                   nullptr, nullptr, &error);
    g_clear_error(&error);
    if (bus == nullptr) {
        result.status = ScreenColorSampleResult::Failed;
        result.error = kSamplerErrorNotSupported;
        return result;
    }

    static std::atomic<unsigned> requestCounter{0};
    std::string token = "shapewright";
    token.append(std::to_string(unsigned(::getpid())))
        .append("_")
        .append(std::to_string(requestCounter.fetch_add(1) + 1));
    std::string sender =
        g_dbus_connection_get_unique_name(bus) != nullptr ? g_dbus_connection_get_unique_name(bus) : "";
    if (!sender.empty() && sender[0] == ':')
        sender.erase(0, 1);
    for (char& c : sender) {
        if (c == '.')
            c = '_';
    }

    PortalPickState state;
    state.bus = bus;
    state.requestPath = kPortalPath;
    state.requestPath.append("/request/").append(sender).append("/").append(token);
    // Subscribed before the call, so a quick answer is not missed.
    PortalSubscribe(state);
    // A portal that quits before it answers must not leave the caller waiting.
    const guint watch = g_bus_watch_name_on_connection(bus, kPortalName, G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr,
                                                       PortalOnVanished, &state, nullptr);

    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    GCancellable* cancellable = g_cancellable_new();
    g_dbus_connection_call(bus, kPortalName, kPortalPath, "org.freedesktop.portal.Screenshot", "PickColor",
                           g_variant_new("(sa{sv})", "", &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1,
                           cancellable, PortalOnCallDone, &state);

    // The picking is interactive and may take long; the program's windows
    // keep painting meanwhile, as the wait is a level of the toolkit's main
    // loop. A request to end an enclosing loop (the application quitting)
    // wakes this level before the outcome is known: the picker is withdrawn,
    // the pick ends as cancelled and the request is passed on.
    bool quit = false;
    if (!PortalPickDone(state)) {
        state.loopLevel = gtk_main_level() + 1;
        gtk_main();
        state.loopLevel = 0;
        quit = !PortalPickDone(state);
    }
    if (quit) {
        PortalCloseRequest(state);
        // The call's completion still refers to this state: let it arrive.
        g_cancellable_cancel(cancellable);
        while (!state.callFinished)
            g_main_context_iteration(nullptr, TRUE);
    }
    g_object_unref(cancellable);

    g_bus_unwatch_name(watch);
    g_dbus_connection_signal_unsubscribe(bus, state.subscription);
    if (!busAddress.empty())
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);

    if (quit) {
        result.status = ScreenColorSampleResult::Cancelled;
        if (quitRequested != nullptr)
            *quitRequested = true;
        if (gtk_main_level() > 0)
            gtk_main_quit();
    } else if (state.callFailed) {
        result.status = ScreenColorSampleResult::Failed;
        result.error = kSamplerErrorNotSupported;
    } else if (state.response == 0 && state.haveColour) {
        result.status = ScreenColorSampleResult::Picked;
        result.red = PortalChannel(state.red);
        result.green = PortalChannel(state.green);
        result.blue = PortalChannel(state.blue);
        result.button = 0;
    } else if (state.response == 1) {
        result.status = ScreenColorSampleResult::Cancelled;
    } else {
        result.status = ScreenColorSampleResult::Failed;
        result.error = kSamplerErrorGeneralFailure;
    }
    return result;
}

}  // namespace sw
