#include "mcp/tools/Utf8Text.h"

namespace swmcp {

std::string ToUtf8String(const wxString& text)
{
    // wxString holds UCS-4 here; a lone surrogate code unit has no UTF-8
    // form, and the conversion then gives an empty buffer.
    const wxScopedCharBuffer bytes = text.utf8_str();
    if (!bytes.data() || (bytes.length() == 0 && !text.empty()))
        return {};
    return std::string(bytes.data(), bytes.length());
}

std::string WideToUtf8String(const std::wstring& text) { return ToUtf8String(wxString(text)); }

std::string PathToUtf8String(const std::filesystem::path& path)
{
    // POSIX paths are bytes; a name that is not UTF-8 is refused rather
    // than passed on as bytes that would spoil the reply.
    const std::string& native = path.native();
    const wxString decoded = wxString::FromUTF8(native.data(), native.size());
    if (decoded.empty() && !native.empty())
        return {};
    return native;
}

}  // namespace swmcp
