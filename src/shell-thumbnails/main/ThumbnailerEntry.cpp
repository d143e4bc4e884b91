/*
 * Turns one SVG file into one PNG file: ThumbnailFile reads the source, picks the colour, renders,
 * encodes and writes, and the first step that fails ends the run with its exit code and message.
 * The output is not touched until the whole PNG is in memory. The helpers for system calls pass
 * errno values along, which become text only when a refusal is built. Each refusal starts with the
 * input's name, even when the output is at fault.
 */
#include "shell-thumbnails/main/ThumbnailerEntry.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/raster/PngEncoder.h"
#include "common/raster/RenderedPixels.h"
#include "platform/DesktopColorScheme.h"
#include "shell-thumbnails/render/SvgThumbnail.h"

namespace swthumb {

namespace {

constexpr std::size_t kReadPiece = 64 * 1024;

std::string ErrnoText(int error) { return std::strerror(error); }

// Keeps a reference to the input's name, so it must not outlive that string; here each one is a
// local of the function that was given the name.
struct Refusal {
    const std::string& input;
    EntryOutcome operator()(int code, const std::string& text) const { return {code, FileMessage(input, text)}; }
};

// Reads the whole file, its size taken from the open descriptor and checked
// before any buffer is made; never blocks on a FIFO or device.
EntryOutcome ReadInput(const std::string& path, std::string& bytes)
{
    const Refusal fail{path};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return fail(kBadInput, "cannot open the input: " + ErrnoText(errno));
    struct stat info {};
    EntryOutcome outcome;
    // Each branch fills in its refusal while errno is still fresh, and all of them meet at the
    // single close below.
    if (::fstat(fd, &info) != 0) {
        outcome = fail(kBadInput, "cannot read the input: " + ErrnoText(errno));
    } else if (!S_ISREG(info.st_mode)) {
        outcome = fail(kBadInput, "the input is not a regular file");
    } else if (info.st_size == 0) {
        outcome = fail(kBadInput, "the input file is empty");
    } else if (std::uint64_t(info.st_size) > kMaxThumbnailSourceBytes) {
        // The figure is typed into the text, so a change of kMaxThumbnailSourceBytes has to be
        // made here as well.
        outcome = fail(kBadInput, "the input file is larger than 64 MiB");
    } else {
        bytes.assign(std::size_t(info.st_size), '\0');
        std::size_t filled = 0;
        // Reads up to the size seen at the start: a file of 150,000 bytes asks for 65,536, 65,536
        // and 18,928, and short reads just add rounds. Bytes appended meanwhile are ignored.
        while (filled < bytes.size()) {
            const std::size_t want = std::min(kReadPiece, bytes.size() - filled);
            const ssize_t got = ::read(fd, bytes.data() + filled, want);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                outcome = fail(kBadInput, "cannot read the input: " + ErrnoText(errno));
                break;
            }
            if (got == 0) {
                outcome = fail(kBadInput, "the input file became shorter while it was read");
                break;
            }
            filled += std::size_t(got);
        }
    }
    ::close(fd);
    return outcome;
}

// Writes all of `bytes` to `fd`; the errno of a failure, else 0.
int WriteAll(int fd, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that takes nothing sets no errno; reporting EIO keeps the loop from spinning for
        // ever.
        if (put <= 0)
            return put < 0 ? errno : EIO;
        written += std::size_t(put);
    }
    return 0;
}

// The thumbnail service makes the output file itself and reads the result
// through the descriptor it keeps open, so a file already there is written
// in place (the service reads it only after this program has ended).
// Otherwise the PNG goes beside the output under a temporary name and is
// renamed over it, so that no reader sees half a file.
EntryOutcome WriteOutput(const std::string& input, const std::string& output, const std::string& png)
{
    const Refusal fail{input};
    const std::string shown = ShownFileName(output);
    // With O_NOFOLLOW a symbolic link fails with an error other than ENOENT, so it is refused
    // below rather than written through or replaced.
    const int existing = ::open(output.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (existing >= 0) {
        struct stat info {};
        int error = ::fstat(existing, &info) != 0 ? errno : (S_ISREG(info.st_mode) ? 0 : EINVAL);
        // Truncated only once the file is known to be regular. Without this, 500 new bytes over an
        // old 900 would leave 400 stale ones at the end.
        if (error == 0 && ::ftruncate(existing, 0) != 0)
            error = errno;
        if (error == 0)
            error = WriteAll(existing, png);
        // A close can report a late write error, but it must not hide an earlier one.
        if (::close(existing) != 0 && error == 0)
            error = errno;
        if (error != 0)
            return fail(kNotWritten, "cannot write the output " + shown + ": " + ErrnoText(error));
        return {};
    }
    // This is still the errno of the open above; a call put in between could overwrite it.
    if (errno != ENOENT)
        return fail(kNotWritten, "cannot write the output " + shown + ": " + ErrnoText(errno));
    // The same directory means the same file system, which rename needs. mkstemp puts the real
    // name in place of the X's, so this string is what rename and unlink use.
    std::string temporary = output + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return fail(kNotWritten, "cannot create the output " + shown + ": " + ErrnoText(errno));
    int error = WriteAll(fd, png);
    // mkstemp creates the file readable by its owner alone; this opens it to other readers before
    // it gets its final name.
    if (error == 0 && ::fchmod(fd, 0644) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), output.c_str()) != 0)
        error = errno;
    // Covers a failed rename too, so no temporary file stays behind.
    if (error != 0) {
        ::unlink(temporary.c_str());
        return fail(kNotWritten, "cannot write the output " + shown + ": " + ErrnoText(error));
    }
    return {};
}

int StatusCode(ThumbnailStatus status)
{
    // There is no default label, so a compiler that checks switches can point out a status added
    // later; the return after it catches values outside the enumeration.
    switch (status) {
    case ThumbnailStatus::Rendered:
        return kWritten;
    case ThumbnailStatus::BadSize:
        return kBadArguments;
    case ThumbnailStatus::EmptySource:
    case ThumbnailStatus::SourceTooLarge:
        return kBadInput;
    case ThumbnailStatus::NotSvg:
    case ThumbnailStatus::TooManyElements:
    case ThumbnailStatus::NoUsableSize:
        return kNotSvg;
    case ThumbnailStatus::TooManyPixels:
    case ThumbnailStatus::RenderFailed:
    case ThumbnailStatus::PathTooComplex:
    case ThumbnailStatus::StrokeTooCostly:
        return kRenderFailed;
    }
    return kRenderFailed;
}

}  // namespace

std::string ShownFileName(const std::string& name)
{
    std::string shown = name;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
    // control characters, spoiling UTF-8 names. "a\nb.svg" becomes "a?b.svg".
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return shown;
}

std::string FileMessage(const std::string& input, const std::string& text)
{
    // Only the input's name is cleaned here; a caller that puts another file name into the text
    // cleans it first, as WriteOutput does.
    return ShownFileName(input) + ": " + text;
}

EntryOutcome ThumbnailFile(int side, const std::string& input, const std::string& output)
{
    const Refusal fail{input};
    std::string source;
    // kWritten here means only that the read succeeded.
    if (EntryOutcome read = ReadInput(input, source); read.code != kWritten)
        return read;
    const char* colour = swplatform::ReadDesktopColorSchemeQuietly() == swplatform::DesktopColorScheme::Dark
                             ? kDarkDesktopColour
                             : kLightDesktopColour;
    ThumbnailResult result;
    try {
        result = RenderSvgThumbnail(source, side, colour);
    } catch (const std::bad_alloc&) {
        // The 1.5 GiB repeats kThumbnailAddressSpaceBytes (1536 MiB) by hand, so the two change
        // together.
        return fail(kRenderFailed, "drawing the SVG document needs more than the 1.5 GiB of memory this program may use");
    }
    // Swapping with an empty string releases the source's buffer before encoding needs memory;
    // clear() would normally keep the capacity.
    std::string().swap(source);
    if (result.status != ThumbnailStatus::Rendered)
        return fail(StatusCode(result.status), ThumbnailStatusText(result.status));
    const wxlunasvg::Bitmap& bitmap = result.bitmap;
    const sw::RenderedPixels pixels{bitmap.width(), bitmap.height(), bitmap.stride(), bitmap.data()};
    std::string png;
    if (!sw::EncodePngRendered(pixels, png))
        return fail(kRenderFailed, "the thumbnail could not be encoded");
    return WriteOutput(input, output, png);
}

}  // namespace swthumb
