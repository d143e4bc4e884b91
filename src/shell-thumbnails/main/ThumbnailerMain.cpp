// shapewright-thumbnailer: the desktop thumbnail service runs it once per
// file as `shapewright-thumbnailer -s <size> <input> <output>`; it also
// registers and unregisters itself with the service for this user.
//
// Exit codes, each failure with one line on standard error: 0 written;
// 2 size outside 1..4096 or bad arguments; 3 input empty, over 64 MiB or
// unreadable; 4 not an SVG document, over 20,000 elements or no usable
// size; 5 too many pixels, more processor time or memory than the process
// may use, or the render failed; 6 output not written.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/raster/PngEncoder.h"
#include "common/raster/RenderedPixels.h"
#include "platform/DesktopColorScheme.h"
#include "shell-thumbnails/main/ThumbnailerRegistration.h"
#include "shell-thumbnails/render/SvgThumbnail.h"

namespace {

constexpr int kWritten = 0;
constexpr int kBadArguments = 2;
constexpr int kBadInput = 3;
constexpr int kNotSvg = 4;
constexpr int kRenderFailed = 5;
constexpr int kNotWritten = 6;

// A file from anywhere must end without a thumbnail, never hold the service:
// the element model bounds the work per file, and these bound the process.
constexpr rlim_t kCpuSeconds = 10;
constexpr rlim_t kAddressSpaceBytes = rlim_t(1536) * 1024 * 1024;
constexpr std::size_t kReadPiece = 64 * 1024;

int Fail(int code, const std::string& message)
{
    std::fprintf(stderr, "shapewright-thumbnailer: %s\n", message.c_str());
    return code;
}

std::string ErrnoText(int error) { return std::strerror(error); }

// The processor cap's soft limit ends the program with a line that names
// it (the hard limit one second later would end it without one).
void OnProcessorCap(int)
{
    static const char message[] =
        "shapewright-thumbnailer: drawing the SVG document takes more than the 10 s of processor time this "
        "program may use\n";
    const ssize_t ignored = ::write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    ::_exit(kRenderFailed);
}

void LimitThisProcess()
{
    struct sigaction cap {};
    cap.sa_handler = OnProcessorCap;
    sigemptyset(&cap.sa_mask);
    sigaction(SIGXCPU, &cap, nullptr);
    const rlimit cpu{kCpuSeconds, kCpuSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) == 0 && (space.rlim_cur == RLIM_INFINITY || space.rlim_cur > kAddressSpaceBytes)) {
        space.rlim_cur = kAddressSpaceBytes;
        setrlimit(RLIMIT_AS, &space);
    }
}

// A whole number 1..4096 written in plain decimal digits.
bool ReadSide(const char* text, int& side)
{
    const std::size_t length = std::strlen(text);
    if (length == 0 || length > 4)
        return false;
    int value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    if (value < 1 || value > swthumb::kMaxThumbnailSide)
        return false;
    side = value;
    return true;
}

// Reads the whole file, its size taken from the open descriptor and checked
// before any buffer is made; never blocks on a FIFO or device.
int ReadInput(const char* path, std::string& bytes)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return Fail(kBadInput, std::string("cannot open the input: ") + ErrnoText(errno));
    struct stat info {};
    int code = kWritten;
    if (::fstat(fd, &info) != 0) {
        code = Fail(kBadInput, std::string("cannot read the input: ") + ErrnoText(errno));
    } else if (!S_ISREG(info.st_mode)) {
        code = Fail(kBadInput, "the input is not a regular file");
    } else if (info.st_size == 0) {
        code = Fail(kBadInput, "the input file is empty");
    } else if (std::uint64_t(info.st_size) > swthumb::kMaxThumbnailSourceBytes) {
        code = Fail(kBadInput, "the input file is larger than 64 MiB");
    } else {
        bytes.assign(std::size_t(info.st_size), '\0');
        std::size_t filled = 0;
        while (filled < bytes.size()) {
            const std::size_t want = std::min(kReadPiece, bytes.size() - filled);
            const ssize_t got = ::read(fd, bytes.data() + filled, want);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                code = Fail(kBadInput, std::string("cannot read the input: ") + ErrnoText(errno));
                break;
            }
            if (got == 0) {
                code = Fail(kBadInput, "the input file became shorter while it was read");
                break;
            }
            filled += std::size_t(got);
        }
    }
    ::close(fd);
    return code;
}

// Writes all of `bytes` to `fd`; the errno of a failure, else 0.
int WriteAll(int fd, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR)
            continue;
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
int WriteOutput(const std::string& output, const std::string& png)
{
    const int existing = ::open(output.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (existing >= 0) {
        struct stat info {};
        int error = ::fstat(existing, &info) != 0 ? errno : (S_ISREG(info.st_mode) ? 0 : EINVAL);
        if (error == 0 && ::ftruncate(existing, 0) != 0)
            error = errno;
        if (error == 0)
            error = WriteAll(existing, png);
        if (::close(existing) != 0 && error == 0)
            error = errno;
        if (error != 0)
            return Fail(kNotWritten, std::string("cannot write the output: ") + ErrnoText(error));
        return kWritten;
    }
    if (errno != ENOENT)
        return Fail(kNotWritten, std::string("cannot write the output: ") + ErrnoText(errno));
    std::string temporary = output + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return Fail(kNotWritten, std::string("cannot create the output: ") + ErrnoText(errno));
    int error = WriteAll(fd, png);
    if (error == 0 && ::fchmod(fd, 0644) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), output.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return Fail(kNotWritten, std::string("cannot write the output: ") + ErrnoText(error));
    }
    return kWritten;
}

int Thumbnail(int side, const char* input, const char* output)
{
    std::string source;
    if (const int code = ReadInput(input, source); code != kWritten)
        return code;
    const char* colour = swplatform::ReadDesktopColorSchemeQuietly() == swplatform::DesktopColorScheme::Dark
                             ? swthumb::kDarkDesktopColour
                             : swthumb::kLightDesktopColour;
    swthumb::ThumbnailResult result;
    try {
        result = swthumb::RenderSvgThumbnail(source, side, colour);
    } catch (const std::bad_alloc&) {
        return Fail(kRenderFailed, "drawing the SVG document needs more than the 1.5 GiB of memory this program "
                                   "may use");
    }
    std::string().swap(source);
    switch (result.status) {
    case swthumb::ThumbnailStatus::Rendered:
        break;
    case swthumb::ThumbnailStatus::BadSize:
        return Fail(kBadArguments, swthumb::ThumbnailStatusText(result.status));
    case swthumb::ThumbnailStatus::EmptySource:
    case swthumb::ThumbnailStatus::SourceTooLarge:
        return Fail(kBadInput, swthumb::ThumbnailStatusText(result.status));
    case swthumb::ThumbnailStatus::NotSvg:
    case swthumb::ThumbnailStatus::TooManyElements:
    case swthumb::ThumbnailStatus::NoUsableSize:
        return Fail(kNotSvg, swthumb::ThumbnailStatusText(result.status));
    case swthumb::ThumbnailStatus::TooManyPixels:
    case swthumb::ThumbnailStatus::RenderFailed:
        return Fail(kRenderFailed, swthumb::ThumbnailStatusText(result.status));
    }
    const wxlunasvg::Bitmap& bitmap = result.bitmap;
    const sw::RenderedPixels pixels{bitmap.width(), bitmap.height(), bitmap.stride(), bitmap.data()};
    std::string png;
    if (!sw::EncodePngRendered(pixels, png))
        return Fail(kRenderFailed, "the thumbnail could not be encoded");
    return WriteOutput(output, png);
}

int Usage()
{
    return Fail(kBadArguments, "use -s <size> <input> <output>, --register or --unregister");
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string_view> words(argv + 1, argv + argc);
    if (words.size() == 1 && (words[0] == "--register" || words[0] == "--unregister")) {
        std::string message;
        const bool registering = words[0] == "--register";
        const bool done = registering ? swthumb::RegisterThumbnailer(message) : swthumb::UnregisterThumbnailer(message);
        if (!done)
            return Fail(kNotWritten, message);
        if (!message.empty())
            std::printf("%s\n", message.c_str());
        return kWritten;
    }
    if (words.size() != 4 || words[0] != "-s")
        return Usage();
    int side = 0;
    if (!ReadSide(argv[2], side))
        return Fail(kBadArguments, "the size must be a whole number from 1 to 4096");
    LimitThisProcess();
    return Thumbnail(side, argv[3], argv[4]);
}
