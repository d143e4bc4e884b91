/*
 * Turns an image reference into a bitmap, either by decoding an inline data URL or by reading a
 * file in full and passing its bytes to the decoder.
 */
#include "svg/model/ImageFiles.h"

#include <filesystem>
#include <vector>

#include "graphics/ImageDecoder.h"
#include "platform/FileIo.h"

namespace wxlunasvg {

namespace {

// Reads a whole regular file of at most `limit` bytes.
bool readRegularFile(const std::filesystem::path& path, std::size_t limit, std::vector<std::uint8_t>& out)
{
    swplatform::ScopedFileHandle handle;
    if (swplatform::OpenForReading(path, handle))
        return false;
    swplatform::FileIdentity identity;
    // The identity comes from the open handle, so it describes the very file read below. Checking
    // the size first also bounds the allocation.
    if (swplatform::QueryIdentity(handle, identity) || !identity.regular || identity.size > limit)
        return false;
    out.resize(std::size_t(identity.size));
    std::size_t total = 0;
    while (total < out.size()) {
        std::size_t got = 0;
        if (swplatform::ReadSome(handle, reinterpret_cast<char*>(out.data()) + total, out.size() - total, got))
            return false;
        // A read may return less than asked, hence the loop; zero means the file ended early, and
        // the buffer is then trimmed to what arrived.
        if (got == 0)
            break;
        total += got;
    }
    out.resize(total);
    return true;
}

}  // namespace

Bitmap loadImageReference(std::string_view href, std::string_view baseFolder)
{
    if (href.substr(0, 5) == "data:")
        return Bitmap(swgfx::decodeDataUrl(href));
    // An embedded NUL would end the name early in system calls that take C strings.
    if (baseFolder.empty() || href.empty() || href.find('\0') != std::string_view::npos)
        return Bitmap();
    std::filesystem::path path(std::string(href), std::filesystem::path::format::generic_format);
    if (path.is_relative())
        path = std::filesystem::path(std::string(baseFolder)) / path;
    std::vector<std::uint8_t> bytes;
    if (!readRegularFile(path, swgfx::kMaxImageBytes, bytes))
        return Bitmap();
    return Bitmap(swgfx::decodeImage(bytes.data(), bytes.size()));
}

}  // namespace wxlunasvg
