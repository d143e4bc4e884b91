// The update host's reply about the newest version.
#pragma once

#include <functional>
#include <string>

#include <wx/string.h>

namespace sw {

struct UpdateInformation {
    wxString newestVersion;
    int newestMajor = 0;
    int newestMinor = 0;
    wxString text;
    wxString field4;
    wxString field5;
    wxString field6;
    int field6Major = 0;
    int field6Minor = 0;
};
// "/sw-update-info.php?version=2.30"
std::string UpdateInformationRequestPath();
// Reads "800|<major.minor>|text[|version|text|version]"; false for any other
// reply.
bool ParseUpdateInformation(const std::string& reply, UpdateInformation& info);
// Asks the update host through `get` (host, path) -> body, empty on failure.
bool QueryUpdateInformation(UpdateInformation& info,
                            const std::function<std::string(const std::string&, const std::string&)>& get);

}  // namespace sw
