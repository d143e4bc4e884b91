/*
 * Unpacks a QVZB block in memory and, if asked, puts the result on disk as a file. The header is
 * checked before the output buffer is allocated, and the stream must then yield exactly the stated
 * number of bytes. The file variant decodes completely before it touches the disk, then writes,
 * flushes and closes a temporary file and renames it over the target.
 */
#include "installer/engine/QvzbResource.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include <zlib.h>

#include "platform/FileIo.h"

namespace swinstall {

namespace {

// A bound on the stated size, so a damaged header cannot ask for gigabytes.
constexpr std::uint32_t kMaxContent = 256u * 1024u * 1024u;

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool DecodeQvzb(const void* data, std::size_t size, std::string& content, std::string& error) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Four magic bytes and four size bytes are read below without further checks, and size - 8
    // would wrap around for a shorter block.
    if (size < 8) {
        error = "the block is shorter than its header";
        return false;
    }
    static const char magic[] = "QVZB";
    for (int i = 0; i < 4; ++i) {
        if (UpperAscii(static_cast<char>(bytes[i])) != magic[i]) {
            error = "the block does not begin with QVZB";
            return false;
        }
    }
    // The lowest byte comes first: 00 01 00 00 gives 256. The top byte is widened before its shift
    // because shifting it by 24 as an int could reach the sign bit.
    const std::uint32_t stated = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) |
                                 (static_cast<std::uint32_t>(bytes[7]) << 24);
    if (stated > kMaxContent) {
        error = "the stated size " + std::to_string(stated) + " is over the limit";
        return false;
    }
    // A zlib stream gives at most about 1032 bytes for each byte it holds:
    // a size no stream of this length can give is damage, refused before the
    // memory for it is taken.
    if (stated > (size - 8) * std::uint64_t{1032} + 1024) {
        error = "the stated size " + std::to_string(stated) + " cannot come from a stream of " +
                std::to_string(size - 8) + " bytes; the block is damaged";
        return false;
    }
    std::string out(stated, '\0');
    uLongf produced = stated;
    const int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &produced, bytes + 8,
                                  static_cast<uLong>(size - 8));
    // A full buffer with Z_BUF_ERROR means that more output was waiting, so this case is told
    // apart from damage before the general check.
    if (result == Z_BUF_ERROR && produced == stated) {
        error = "the stream holds more than the stated " + std::to_string(stated) + " bytes";
        return false;
    }
    if (result != Z_OK) {
        error = "the zlib stream is damaged (" + std::string(zError(result)) + ")";
        return false;
    }
    if (produced != stated) {
        error = "the stream holds " + std::to_string(produced) + " bytes, not the stated " + std::to_string(stated);
        return false;
    }
    // The caller's content is replaced only here, so a failed call leaves it as it was.
    content = std::move(out);
    return true;
}

bool DecodeQvzbToFile(const void* data, std::size_t size, const std::string& path, unsigned mode,
                      std::string& error) {
    std::string content;
    if (!DecodeQvzb(data, size, content, error)) return false;
    // Being in the same folder as the target keeps the rename within one file system.
    const std::string temporary = path + ".qvzb-new";
    std::error_code ignored;
    // A file left by an interrupted run would make the exclusive creation fail. An error here is
    // ignored because that creation reports what still stands in the way.
    std::filesystem::remove(temporary, ignored);
    swplatform::ScopedFileHandle handle;
    if (std::error_code created = swplatform::CreateExclusive(temporary, mode, handle)) {
        error = temporary + ": " + swplatform::ErrorName(created.value());
        return false;
    }
    std::size_t done = 0;
    std::error_code failed;
    // One call may write only part of the data, so the loop goes on from the bytes already done.
    while (!failed && done < content.size()) {
        std::size_t written = 0;
        failed = swplatform::WriteSome(handle, content.data() + done, content.size() - done, written);
        done += written;
    }
    // The flush comes before the rename, so the final name is not given to contents that have yet
    // to reach the disk.
    if (!failed) failed = swplatform::FlushToDisk(handle);
    // The handle is closed even after a failed write, but its error counts only if nothing failed
    // earlier, so the first cause is reported.
    const std::error_code closed = handle.Close();
    if (!failed) failed = closed;
    if (!failed) failed = swplatform::RenameReplacing(temporary, path);
    if (failed) {
        std::filesystem::remove(temporary, ignored);
        error = path + ": " + swplatform::ErrorName(failed.value());
        return false;
    }
    return true;
}

}  // namespace swinstall
