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
std::string PathToUtf8String(const std::filesystem::path& path);

}  // namespace swmcp
