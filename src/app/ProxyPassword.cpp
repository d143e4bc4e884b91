#include "app/ProxyPassword.h"

#include <map>
#include <mutex>
#include <string>

#include <libsecret/secret.h>
#include <wx/msgout.h>
#include <wx/string.h>

#include "platform/LoadedLibrary.h"

namespace sw {

namespace {

const SecretSchema* ProxyPasswordSchema()
{
    static const SecretSchema schema = {"com.quorvel.Shapewright.ProxyPassword",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// The secret store's client library (and the D-Bus and crypto libraries
// behind it) is loaded by the first password kept or looked up, not with
// the program.
struct SecretCalls {
    decltype(&secret_password_store_sync) store_sync = nullptr;
    decltype(&secret_password_lookup_sync) lookup_sync = nullptr;
    decltype(&secret_password_free) free = nullptr;
};

// The loaded library's calls; nullptr with `error` naming the library and
// what is missing when it cannot be loaded (the first attempt stands for
// the run).
const SecretCalls* Secret(std::string& error)
{
    static swplatform::LoadedLibrary library("libsecret-1.so.0");
    static SecretCalls calls;
    static std::string failure;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        loaded = library.Resolve("secret_password_store_sync", calls.store_sync, failure) &&
                 library.Resolve("secret_password_lookup_sync", calls.lookup_sync, failure) &&
                 library.Resolve("secret_password_free", calls.free, failure);
    });
    if (!loaded) {
        error = failure;
        return nullptr;
    }
    return &calls;
}

// Passwords that found no Secret Service, by user name.
std::map<std::string, std::string>& ProxyPasswordsThisRun()
{
    static std::map<std::string, std::string> passwords;
    return passwords;
}

}  // namespace

ProxyPasswordPlace KeepProxyPassword(const std::string& userName, const std::string& password)
{
    std::string reason;
    if (const SecretCalls* secret = Secret(reason)) {
        GError* error = nullptr;
        const gboolean stored =
            secret->store_sync(ProxyPasswordSchema(), SECRET_COLLECTION_DEFAULT, "Shapewright proxy password",
                               password.c_str(), nullptr, &error, "user", userName.c_str(), nullptr);
        if (stored && error == nullptr) {
            ProxyPasswordsThisRun().erase(userName);
            return ProxyPasswordPlace::SecretService;
        }
        reason = error != nullptr && error->message != nullptr ? error->message : "unknown failure";
        if (error != nullptr)
            g_error_free(error);
    }
    ProxyPasswordsThisRun()[userName] = password;
    wxMessageOutputStderr().Printf(
        wxS("Shapewright: no Secret Service reachable (%s); the proxy password is kept in memory for this run only.\n"),
        wxString::FromUTF8(reason));
    return ProxyPasswordPlace::ThisRunOnly;
}

std::string ProxyPassword(const std::string& userName)
{
    const auto kept = ProxyPasswordsThisRun().find(userName);
    if (kept != ProxyPasswordsThisRun().end())
        return kept->second;
    // Without the library the store cannot be asked: only this run's copy
    // counts.
    std::string unavailable;
    const SecretCalls* secret = Secret(unavailable);
    if (secret == nullptr)
        return std::string();
    GError* error = nullptr;
    gchar* found = secret->lookup_sync(ProxyPasswordSchema(), nullptr, &error, "user", userName.c_str(), nullptr);
    if (error != nullptr)
        g_error_free(error);
    if (found == nullptr)
        return std::string();
    std::string password(found);
    secret->free(found);
    return password;
}

}  // namespace sw
