// Interface texts, wide texts and file-system paths as UTF-8 for JSON. A
// text that cannot be converted gives the empty string, so a field built
// from it is empty rather than missing, and a reply never carries bytes
// that are not UTF-8.
#pragma once

#include <filesystem>
#include <string>

#include <wx/string.h>

namespace swmcp {

std::string ToUtf8String(const wxString& text);
std::string WideToUtf8String(const std::wstring& text);
// A path in a reply: its text when its name is UTF-8, else the escaped form
// of mcp/protocol/PathText.h, so that every reply names the file alone and
// every tool taking a path takes it back.
std::string PathToUtf8String(const std::filesystem::path& path);
// The same for a path held as a toolkit string (as PathBytesToWx makes it).
std::string WxPathForReply(const wxString& path);

}  // namespace swmcp
