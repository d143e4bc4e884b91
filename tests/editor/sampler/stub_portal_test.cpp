// The portal road against a stand-in portal on a private message bus: the
// stand-in answers PickColor with a chosen response and colour. These run in
// a child process of their own: once the private bus has been up, key input
// under the grab no longer arrives in the process, and the X11 runs of the
// program, in whatever order they come, need it. A real session uses one
// road only.
#include <cstring>

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include "editor/sampler/ScreenColorSampler.h"
#include "editor/sampler/sampler_wx_app.h"

// POSIX leaves it to the program to declare this variable; the parent test copies the child's
// environment from it.
extern char** environ;

namespace {

// Marks the child process. Only its presence is tested, so the value the parent gives it does not
// matter.
constexpr const char* kPortalChildVariable = "SW_PORTAL_CHILD";

// GDBus checks incoming calls against this description, so the handler can take the second
// argument as an a{sv} dictionary without testing its type.
constexpr const char* kStandInXml = "<node>"
                                    " <interface name='org.freedesktop.portal.Screenshot'>"
                                    "  <method name='PickColor'>"
                                    "   <arg type='s' name='parent_window' direction='in'/>"
                                    "   <arg type='a{sv}' name='options' direction='in'/>"
                                    "   <arg type='o' name='handle' direction='out'/>"
                                    "  </method>"
                                    " </interface>"
                                    "</node>";

// Close takes and returns nothing, which is why its handler answers with a null value.
constexpr const char* kStandInRequestXml = "<node>"
                                           " <interface name='org.freedesktop.portal.Request'>"
                                           "  <method name='Close'/>"
                                           " </interface>"
                                           "</node>";

struct StandInAnswer {
    // Holding, the stand-in keeps its picker open (no Response) and serves
    // the request object, which records a Close.
    bool hold = false;
    // Set when Close is called on the request object, which exists only while holding.
    bool closed = false;
    // Stays empty until a PickColor call has been answered, so the tests also use it as the sign
    // that the picker is open.
    std::string requestPath;
    // Code sent in the Response signal. The tests expect 0 to mean picked, 1 cancelled and 2
    // failed.
    guint32 response = 0;
    // When false, the results dictionary is sent empty, even with response 0.
    bool withColour = true;
    // The channels are fractions, nominally from 0 to 1, and are sent as they stand, so a test can
    // also send values outside that range.
    double red = 0;
    double green = 0;
    double blue = 0;
    std::string seenToken;
};

// Answers in two steps, as a portal does: the method returns the path of a request object, and the
// outcome follows as a Response signal on that path. Unless holding, the signal goes out right
// behind the reply, so a client that began to listen only after reading the reply could miss it.
void StandInPickColor(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
{
    auto* answer = static_cast<StandInAnswer*>(data);
    if (std::string(method) != "PickColor") {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", "no");
        return;
    }
    GVariant* options = g_variant_get_child_value(parameters, 1);
    const gchar* token = nullptr;
    // The "&s" format lends a pointer into the dictionary, so the token is copied before the
    // dictionary is released.
    g_variant_lookup(options, "handle_token", "&s", &token);
    answer->seenToken = token != nullptr ? token : "";
    g_variant_unref(options);
    // Builds the path a client can work out before it calls: the sender's bus name without its
    // colon and with dots turned to underscores, then the token. Sender ":1.42" with token "abc"
    // gives a path ending in "/1_42/abc".
    std::string escaped = sender + 1;
    for (char& c : escaped)
        if (c == '.')
            c = '_';
    const std::string path = "/org/freedesktop/portal/desktop/request/" + escaped + "/" + answer->seenToken;
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
    answer->requestPath = path;
    if (answer->hold) {
        // Parsed once and kept for the life of the process, as is the table, so later calls can
        // use both again.
        static GDBusNodeInfo* const requestInfo = g_dbus_node_info_new_for_xml(kStandInRequestXml, nullptr);
        static const GDBusInterfaceVTable requestTable = {[](GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                                             const gchar* name, GVariant*, GDBusMethodInvocation* call,
                                                             gpointer held) {
                                                              if (std::string(name) == "Close")
                                                                  static_cast<StandInAnswer*>(held)->closed = true;
                                                              g_dbus_method_invocation_return_value(call, nullptr);
                                                          },
                                                          nullptr,
                                                          nullptr,
                                                          {nullptr}};
        g_dbus_connection_register_object(connection, path.c_str(), requestInfo->interfaces[0], &requestTable, answer,
                                          nullptr, nullptr);
        return;
    }

    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE("a{sv}"));
    if (answer->withColour)
        g_variant_builder_add(&results, "{sv}", "color",
                              g_variant_new("(ddd)", answer->red, answer->green, answer->blue));
    // With no destination the signal is a broadcast, which reaches a client through its own
    // subscription. Building the value uses up the results builder, so it needs no clearing.
    g_dbus_connection_emit_signal(connection, nullptr, path.c_str(), "org.freedesktop.portal.Request", "Response",
                                  g_variant_new("(ua{sv})", answer->response, &results), nullptr);
}

class PortalPick : public ::testing::Test {
protected:
    // The old address has to be saved before the bus comes up, since g_test_dbus_up overwrites the
    // variable.
    void SetUp() override
    {
        if (std::getenv(kPortalChildVariable) == nullptr)
            GTEST_SKIP() << "runs in the child that PortalPickParent starts";
        // The private bus replaces the session bus address for the process;
        // the toolkit's later windows must not find a stopped bus there.
        const char* previous = g_getenv("DBUS_SESSION_BUS_ADDRESS");
        // Keeps an unset variable apart from an empty one, so that TearDown can restore exactly
        // what was there.
        m_hadAddress = previous != nullptr;
        m_previousAddress = previous != nullptr ? previous : "";
        m_bus = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(m_bus);
        m_address = g_test_dbus_get_bus_address(m_bus);
    }
    // GoogleTest calls this after a skipped SetUp too, when there is no bus to stop. Otherwise the
    // order is the reverse of the start: the object, its connection, then the bus.
    void TearDown() override
    {
        if (m_bus == nullptr)
            return;
        if (m_service != nullptr) {
            if (m_registration != 0)
                g_dbus_connection_unregister_object(m_service, m_registration);
            g_dbus_connection_close_sync(m_service, nullptr, nullptr);
            g_object_unref(m_service);
        }
        if (m_info != nullptr)
            g_dbus_node_info_unref(m_info);
        // Stopped without waiting for the process-wide session connection,
        // which the toolkit may hold.
        g_test_dbus_stop(m_bus);
        g_object_unref(m_bus);
        if (m_hadAddress)
            g_setenv("DBUS_SESSION_BUS_ADDRESS", m_previousAddress.c_str(), TRUE);
        else
            g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // Puts the stand-in portal on the private bus.
    void StartStandIn()
    {
        GError* error = nullptr;
        m_service =
            g_dbus_connection_new_for_address_sync(m_address.c_str(),
                                                   GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                   nullptr, nullptr, &error);
        ASSERT_NE(m_service, nullptr) << (error != nullptr ? error->message : "");
        m_info = g_dbus_node_info_new_for_xml(kStandInXml, nullptr);
        static const GDBusInterfaceVTable vtable = {StandInPickColor, nullptr, nullptr, {nullptr}};
        // The object is registered before the name is requested, so whoever finds the name on the
        // bus also finds the object. The handler gets a pointer to m_answer, which lets a test
        // change the answer between picks without registering again.
        m_registration = g_dbus_connection_register_object(m_service, "/org/freedesktop/portal/desktop",
                                                           m_info->interfaces[0], &vtable, &m_answer, nullptr, nullptr);
        ASSERT_NE(m_registration, 0u);
        // Waits for the bus to reply, so the name request has been dealt with before the test
        // starts its pick.
        GVariant* reply = g_dbus_connection_call_sync(
            m_service, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
            -1, nullptr, &error);
        ASSERT_NE(reply, nullptr) << (error != nullptr ? error->message : "");
        g_variant_unref(reply);
    }

    bool m_hadAddress = false;
    std::string m_previousAddress;
    GTestDBus* m_bus = nullptr;
    std::string m_address;
    GDBusConnection* m_service = nullptr;
    GDBusNodeInfo* m_info = nullptr;
    guint m_registration = 0;
    StandInAnswer m_answer;
};

// A response of the portal and the status and error that the pick must make of it.
struct PortalCase {
    const char* name;
    guint32 response;
    bool withColour;
    std::int32_t status;
    std::uint32_t error;
};

TEST_F(PortalPick, ResponsesMapToResults)
{
    StartStandIn();
    const PortalCase cases[] = {
        {"picked", 0, true, sw::ScreenColorSampleResult::Picked, 0},
        {"cancelled", 1, false, sw::ScreenColorSampleResult::Cancelled, 0},
        {"failed", 2, false, sw::ScreenColorSampleResult::Failed, sw::kSamplerErrorGeneralFailure},
        {"picked without a colour", 0, false, sw::ScreenColorSampleResult::Failed, sw::kSamplerErrorGeneralFailure},
    };
    for (const PortalCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_answer.response = c.response;
        m_answer.withColour = c.withColour;
        m_answer.red = 0.5;
        m_answer.green = 0.25;
        m_answer.blue = 1.0;
        const sw::ScreenColorSampleResult result = sw::PickColourThroughPortal(m_address);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.error, c.error);
        EXPECT_FALSE(m_answer.seenToken.empty());
        // Fractions are scaled to 255 and rounded: 0.5 gives 127.5 and so 128, and 0.25 gives
        // 63.75 and so 64. Cutting off the fraction would give 127 and 63. The portal names no
        // mouse button, so 0 is expected.
        if (c.status == sw::ScreenColorSampleResult::Picked) {
            EXPECT_EQ(result.red, 128);
            EXPECT_EQ(result.green, 64);
            EXPECT_EQ(result.blue, 255);
            EXPECT_EQ(result.button, 0);
        }
    }
}

// Each end is passed once: -0.5 must give 0, and 1.5, which would scale to 382.5, must give 255.
// The blue 0.0 is in range and stays as it is.
TEST_F(PortalPick, ColourFractionsOutsideTheRangeAreClamped)
{
    StartStandIn();
    m_answer.response = 0;
    m_answer.red = -0.5;
    m_answer.green = 1.5;
    m_answer.blue = 0.0;
    const sw::ScreenColorSampleResult result = sw::PickColourThroughPortal(m_address);
    ASSERT_EQ(result.status, sw::ScreenColorSampleResult::Picked);
    EXPECT_EQ(result.red, 0);
    EXPECT_EQ(result.green, 255);
    EXPECT_EQ(result.blue, 0);
}

// The application asks to quit while the desktop's picker is open: the pick
// ends as cancelled, the picker is withdrawn, and the main loop ends as
// asked.
TEST_F(PortalPick, QuitRequestWithdrawsThePickerAndReachesTheMainLoop)
{
    StartStandIn();
    m_answer.hold = true;
    sw::ScreenColorSampleResult result;
    result.status = sw::ScreenColorSampleResult::Picked;  // must be overwritten
    bool returned = false;
    bool quitRequested = false;
    bool openAtQuit = false;
    bool watchdogFired = false;
    wxTimer start;
    wxTimer quit;
    wxTimer watchdog;
    start.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        quit.StartOnce(200);
        result = sw::PickColourThroughPortal(m_address, &quitRequested);
        returned = true;
    });
    quit.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        openAtQuit = !returned && !m_answer.requestPath.empty();
        wxTheApp->ExitMainLoop();
    });
    // A wait that ignores the request gets its answer from the stand-in, and
    // a main loop that never heard of it is ended, so that a fault fails
    // instead of hangs.
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Recorded first, so that the test fails even if the forced answer then ends everything in
        // good order.
        watchdogFired = true;
        GVariantBuilder empty;
        g_variant_builder_init(&empty, G_VARIANT_TYPE("a{sv}"));
        if (!m_answer.requestPath.empty())
            g_dbus_connection_emit_signal(m_service, nullptr, m_answer.requestPath.c_str(),
                                          "org.freedesktop.portal.Request", "Response",
                                          g_variant_new("(ua{sv})", 1u, &empty), nullptr);
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->ScheduleExit(0);
    });
    start.StartOnce(50);
    watchdog.StartOnce(6000);
    wxTheApp->MainLoop();
    // Stopped before the wait below, which turns the same main context and could let the timer
    // fire.
    watchdog.Stop();
    // The Close reaches the stand-in, which this thread serves.
    for (int i = 0; i < 200 && !m_answer.closed; ++i)
        g_main_context_iteration(nullptr, FALSE), g_usleep(5000);

    EXPECT_FALSE(watchdogFired) << "the wait went on after the quit request";
    EXPECT_TRUE(openAtQuit);
    EXPECT_TRUE(returned);
    // The status alone reads like a cancel by the user; this flag tells the caller that the
    // application is quitting.
    EXPECT_TRUE(quitRequested);
    EXPECT_EQ(result.status, sw::ScreenColorSampleResult::Cancelled);
    // The Close may arrive after the main loop has ended. The wait above gives it up to 200 turns
    // with 5 ms of sleep each, about a second, and stops as soon as it is seen.
    EXPECT_TRUE(m_answer.closed) << "the picker was left open";
}

// The bus can be reached, but StartStandIn is not called, so nobody owns the portal's name. That
// must be told apart from a portal that answers with a failure.
TEST_F(PortalPick, NoPortalOnTheBusIsNotSupported)
{
    const sw::ScreenColorSampleResult result = sw::PickColourThroughPortal(m_address);
    EXPECT_EQ(result.status, sw::ScreenColorSampleResult::Failed);
    EXPECT_EQ(result.error, sw::kSamplerErrorNotSupported);
}

// Runs the tests above in a child process with the toolkit started.
// The child's filter names only the portal tests, so this one never runs
// there; a shard of this program's tests is not passed on to it.
TEST(PortalPickParent, RunsThePortalTestsInAChild)
{
    // This link leads to the running program in the child as well, so the child runs the same
    // binary whatever its name or folder.
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=PortalPick.*";
    char* const argv[] = {program.data(), filter.data(), nullptr};
    // With the shard variables left in, the child would run only its shard's part of the portal
    // tests and could still report success. The lengths 18 and 19 take in the equals sign, so only
    // these exact names match.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "GTEST_SHARD_INDEX=", 18) != 0 && std::strncmp(*entry, "GTEST_TOTAL_SHARDS=", 19) != 0)
            environment.emplace_back(*entry);
    environment.push_back(std::string(kPortalChildVariable) + "=1");
    // Filled only after the last entry was added, since growing the vector of strings may move
    // them and leave earlier pointers dangling.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    // posix_spawn finds the end of the list by this null pointer.
    envp.push_back(nullptr);
    pid_t child = -1;
    // posix_spawn returns the error number itself, with 0 for success. The strings behind argv and
    // envp have to live until this call is done.
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status below has a meaning only if the child exited by itself, so an end by signal
    // stops the test here and names the signal.
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's test output above";
}

// Needs neither the fixture nor the child, as no private bus is started. A bus that cannot be
// reached gives the same error as a bus without a portal, so callers have one case to handle.
TEST(PortalPickNoBus, UnreachableBusIsNotSupported)
{
    const sw::ScreenColorSampleResult result = sw::PickColourThroughPortal("unix:path=/nonexistent/shapewright-no-bus");
    EXPECT_EQ(result.status, sw::ScreenColorSampleResult::Failed);
    EXPECT_EQ(result.error, sw::kSamplerErrorNotSupported);
}

}  // namespace
