#include "app/ProxyPassword.h"

#include <map>

#include <libsecret/secret.h>
#include <wx/msgout.h>
#include <wx/string.h>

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

// Passwords that found no Secret Service, by user name.
std::map<std::string, std::string>& ProxyPasswordsThisRun()
{
    static std::map<std::string, std::string> passwords;
    return passwords;
}

}  // namespace

ProxyPasswordPlace KeepProxyPassword(const std::string& userName, const std::string& password)
{
    GError* error = nullptr;
    const gboolean stored =
        secret_password_store_sync(ProxyPasswordSchema(), SECRET_COLLECTION_DEFAULT, "Shapewright proxy password",
                                   password.c_str(), nullptr, &error, "user", userName.c_str(), nullptr);
    if (stored && error == nullptr) {
        ProxyPasswordsThisRun().erase(userName);
        return ProxyPasswordPlace::SecretService;
    }
    const std::string reason = error != nullptr && error->message != nullptr ? error->message : "unknown failure";
    if (error != nullptr)
        g_error_free(error);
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
    GError* error = nullptr;
    gchar* found =
        secret_password_lookup_sync(ProxyPasswordSchema(), nullptr, &error, "user", userName.c_str(), nullptr);
    if (error != nullptr)
        g_error_free(error);
    if (found == nullptr)
        return std::string();
    std::string password(found);
    secret_password_free(found);
    return password;
}

}  // namespace sw
