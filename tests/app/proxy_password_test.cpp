// The proxy password without a Secret Service (as under CI): kept in memory
// for the run, said so on standard error, never written anywhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/ProxyPassword.h"

namespace {

// Points the session bus at a socket that does not exist, so that no test
// reaches (or autostarts) a real keyring.
class NoSessionBus {
public:
    NoSessionBus()
    {
        if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            m_previous = previous;
        m_had = std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr;
        const std::filesystem::path missing = std::filesystem::temp_directory_path() / "sw-no-session-bus" / "socket";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + missing.string()).c_str(), 1);
    }
    ~NoSessionBus()
    {
        if (m_had)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", m_previous.c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

private:
    bool m_had = false;
    std::string m_previous;
};

TEST(ProxyPassword, WithoutSecretServiceIsKeptForThisRunAndSaysSo)
{
    NoSessionBus noBus;
    ::testing::internal::CaptureStderr();
    const sw::ProxyPasswordPlace place = sw::KeepProxyPassword("ann", "hunter2");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(place, sw::ProxyPasswordPlace::ThisRunOnly);
    EXPECT_NE(log.find("kept in memory for this run only"), std::string::npos) << log;
    EXPECT_EQ(log.find("hunter2"), std::string::npos) << "the log line never shows the password";

    EXPECT_EQ(sw::ProxyPassword("ann"), "hunter2");
    EXPECT_EQ(sw::ProxyPassword("bob"), "") << "another user's password is not handed out";

    sw::KeepProxyPassword("ann", "changed");
    EXPECT_EQ(sw::ProxyPassword("ann"), "changed");
}

}  // namespace
