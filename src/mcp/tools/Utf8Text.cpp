#include "mcp/tools/Utf8Text.h"

#include "common/text/TextConversion.h"
#include "mcp/protocol/PathText.h"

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

std::string PathToUtf8String(const std::filesystem::path& path) { return PathTextForReply(std::string_view(path.native())); }

std::string WxPathForReply(const wxString& path) { return PathTextForReply(std::string_view(sw::WxToPathBytes(path))); }

}  // namespace swmcp
