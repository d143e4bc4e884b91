// The editor's command-line grammar and the start-up values read from the
// environment.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <wx/string.h>
#include <wx/translation.h>

namespace sw {

struct CommandLineRequest {
    int openExplorerWindow = 0;
    wxString filePath;
    wxString spriteEntryId;
    bool invalid = false;
    wxString explorerStartupFolder;
    bool hasDeepLink = false;
    // The first shapewright:// argument.
    wxString deepLink;
};

// Longest icon id accepted after --sprite-entry.
inline constexpr std::size_t kMaxSpriteEntryIdLength = 1024;
inline constexpr unsigned kDefaultMcpPort = 61337;

// `words` are the arguments after the program name. Never fails as a whole:
// misuse of --sprite-entry sets `invalid`.
CommandLineRequest ParseCommandLine(const std::vector<wxString>& words);
// The file named on the command line as an absolute path, read against
// `workingFolder` (the folder the editor was started in): the path is kept
// (recent files, the document, other editors) where that folder means
// nothing. Dots are resolved lexically; an absolute path stays as it is.
wxString AbsoluteArgumentPath(const wxString& path, const wxString& workingFolder);
// Whether start-up must refuse the request (with the sprite-entry message).
bool IsRejectedRequest(const CommandLineRequest& request);
// `words` includes the program name, which is never taken as the switch.
bool HasMcpSwitch(const std::vector<wxString>& words);
// The bridge port: the environment's value when the variable is present
// (1 to 65535, else the default), otherwise the stored one.
unsigned ChooseMcpPort(const std::optional<wxString>& environmentValue, long storedPort);

inline constexpr char kSpriteEntryUsage[] = wxTRANSLATE("Use --sprite-entry with an exact icon ID and an SVG file path.");

}  // namespace sw
