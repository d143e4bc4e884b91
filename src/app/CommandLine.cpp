/*
 * Turns the words after the program name into a CommandLineRequest in one left-to-right pass, and
 * holds the checks start-up makes on the result. Misuse is only flagged during the pass;
 * IsRejectedRequest gives the verdict afterwards, because the file path may come after the icon
 * id. The parser skips the bridge switch, which HasMcpSwitch looks for separately, and
 * ChooseMcpPort picks the port.
 */
#include "app/CommandLine.h"

#include <charconv>

#include <wx/filename.h>

namespace sw {

namespace {

// A leading "--" means the id was left out and the next switch was taken as its value.
bool IsBadSpriteEntryId(const wxString& id)
{
    if (id.empty() || id.StartsWith(wxS("--")) || id.length() > kMaxSpriteEntryIdLength)
        return true;
    for (const wxUniChar c : id)
        if (c.GetValue() < 32 || c.GetValue() == 127)
            return true;
    return false;
}

bool IsMcpWord(const wxString& word)
{
    return word.IsSameAs(wxS("/mcp"), false) || word.IsSameAs(wxS("-mcp"), false) || word.IsSameAs(wxS("--mcp"), false);
}

}  // namespace

CommandLineRequest ParseCommandLine(const std::vector<wxString>& words)
{
    CommandLineRequest request;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const wxString& word = words[i];
        if (word == wxS("--sprite-entry")) {
            // A repeated switch does not consume its value, so the following word is still read as
            // an ordinary argument, but the request is already invalid.
            if (!request.spriteEntryId.empty() || i + 1 >= words.size()) {
                request.invalid = true;
                continue;
            }
            request.spriteEntryId = words[++i];
            if (IsBadSpriteEntryId(request.spriteEntryId))
                request.invalid = true;
        } else if (word.IsSameAs(wxS("--new-explorer-window"), false)) {
            request.openExplorerWindow = 1;
        } else if (word.IsSameAs(wxS("--explorer-startup-folder"), false)) {
            request.openExplorerWindow = 1;
            if (i + 1 < words.size())
                request.explorerStartupFolder = words[++i];
        } else if (IsMcpWord(word) || word.StartsWith(wxS("-psn_"))) {
        } else if (word.StartsWith(wxS("shapewright://"))) {
            if (!request.hasDeepLink)
                request.deepLink = word;
            request.hasDeepLink = true;
        } else if (request.filePath.empty()) {
            request.filePath = word;
        }
    }
    return request;
}

wxString AbsoluteArgumentPath(const wxString& path, const wxString& workingFolder)
{
    if (path.empty())
        return path;
    wxFileName name(path);
    if (name.IsAbsolute())
        return path;
    name.MakeAbsolute(workingFolder);
    return name.GetFullPath();
}

bool IsRejectedRequest(const CommandLineRequest& request)
{
    return request.invalid || (!request.spriteEntryId.empty() && request.filePath.empty());
}

bool HasMcpSwitch(const std::vector<wxString>& words)
{
    for (std::size_t i = 1; i < words.size(); ++i)
        if (IsMcpWord(words[i]))
            return true;
    return false;
}

unsigned ChooseMcpPort(const std::optional<wxString>& environmentValue, long storedPort)
{
    if (environmentValue) {
        const std::string text = environmentValue->utf8_string();
        unsigned long value = 0;
        // from_chars accepts no sign or leading space, and the end check demands that the whole
        // text is the number: "8080" gives 8080, while "8080x", "0" and "65536" give the default
        // rather than the stored port.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size() && value >= 1 && value <= 65535)
            return static_cast<unsigned>(value);
        return kDefaultMcpPort;
    }
    return storedPort >= 1 && storedPort <= 65535 ? static_cast<unsigned>(storedPort) : kDefaultMcpPort;
}

}  // namespace sw
