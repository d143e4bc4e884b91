// The shapewright:// links a web page hands to the editor: checking a link,
// downloading its one SVG over HTTPS from the icon web service into a private
// temporary file, and opening it as a new unsaved document under the link's
// name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

namespace sw {

class MainFrame;

struct DeepLinkRequest {
    wxString name;  // cleaned by SanitizeDeepLinkName; never empty
    wxString url;   // never empty
};

// Where links may download from and whom to trust. The defaults are the icon
// web service's hosts and the system's certificate authorities, plus the host
// of SHAPEWRIGHT_TEST_DOWNLOAD_HOST and the CA file of
// SHAPEWRIGHT_TEST_CA_FILE when set (for checks against a local server).
struct DeepLinkTrust {
    // Lower-case host names; a host is allowed when it equals one or ends in
    // "." and one.
    std::vector<std::string> allowedHosts;
    // The host named in messages.
    wxString serviceHost;
    // The service's name in the progress window.
    wxString serviceDisplayName;
    // Extra trusted certificate authorities (PEM file); empty: system only.
    std::string caFile;
};
const DeepLinkTrust& CurrentDeepLinkTrust();
void SetDeepLinkTrust(DeepLinkTrust trust);
DeepLinkTrust DefaultDeepLinkTrust();

// Largest SVG a link may bring.
inline constexpr std::uint64_t kMaxDeepLinkBytes = 2097152;

bool ParseDeepLink(const wxString& link, DeepLinkRequest& request);
bool IsAllowedDownloadUrl(const wxString& address);
wxString SanitizeDeepLinkName(const wxString& text);

// Checks the link and starts its download; true when the download started.
// Failures are shown in message boxes. Main thread only.
bool HandleURL(const wxString& link);

namespace DeepLink {
void DownloadAndOpen(const DeepLinkRequest& request, MainFrame* frame);
// Whether a link's download or open step is still under way.
bool IsBusy();
// Stops a running download and removes its temporary file (at exit).
void CancelPending();
}  // namespace DeepLink

}  // namespace sw
