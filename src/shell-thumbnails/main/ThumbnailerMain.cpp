// shapewright-thumbnailer: the desktop thumbnail service runs it once per
// file as `shapewright-thumbnailer -s <size> <input> <output>`; it also
// registers and unregisters itself with the service for this user.
//
// Exit codes, each failure with one line on standard error that names the
// input file: 0 written; 2 size outside 1..4096 or bad arguments; 3 input
// empty, over 64 MiB or unreadable; 4 not an SVG document, over 20,000
// elements or no usable size; 5 too many pixels, more processor time or
// memory than the process may use, or the render failed (the rasteriser
// ended the drawing process); 6 output not written.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "shell-thumbnails/main/ThumbnailerEntry.h"
#include "shell-thumbnails/main/ThumbnailerRegistration.h"
#include "shell-thumbnails/render/SvgThumbnail.h"

namespace {

using swthumb::kBadArguments;
using swthumb::kRenderFailed;
using swthumb::kWritten;

int Fail(int code, const std::string& message)
{
    std::fprintf(stderr, "shapewright-thumbnailer: %s\n", message.c_str());
    return code;
}

// The line the processor cap's handler writes, made before the drawing
// starts: a signal handler may not build text.
char g_processorCapLine[4096];
std::size_t g_processorCapLength = 0;

// The processor cap's soft limit ends the program with a line that names
// it (the hard limit one second later would end it without one).
void OnProcessorCap(int)
{
    const ssize_t ignored = ::write(STDERR_FILENO, g_processorCapLine, g_processorCapLength);
    (void)ignored;
    ::_exit(kRenderFailed);
}

std::string ProcessorCapText()
{
    return "drawing the SVG document takes more than the " + std::to_string(swthumb::kThumbnailCpuSeconds) +
           " s of processor time this program may use";
}

void LimitThisProcess(const std::string& input)
{
    const std::string line = "shapewright-thumbnailer: " + swthumb::FileMessage(input, ProcessorCapText()) + "\n";
    g_processorCapLength = std::min(line.size(), sizeof g_processorCapLine);
    std::memcpy(g_processorCapLine, line.data(), g_processorCapLength);
    if (g_processorCapLength == sizeof g_processorCapLine)
        g_processorCapLine[g_processorCapLength - 1] = '\n';
    struct sigaction cap {};
    cap.sa_handler = OnProcessorCap;
    sigemptyset(&cap.sa_mask);
    sigaction(SIGXCPU, &cap, nullptr);
    const rlimit cpu{swthumb::kThumbnailCpuSeconds, swthumb::kThumbnailCpuSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) == 0 &&
        (space.rlim_cur == RLIM_INFINITY || space.rlim_cur > swthumb::kThumbnailAddressSpaceBytes)) {
        space.rlim_cur = swthumb::kThumbnailAddressSpaceBytes;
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

int ThumbnailHere(int side, const std::string& input, const std::string& output)
{
    LimitThisProcess(input);
    const swthumb::EntryOutcome outcome = swthumb::ThumbnailFile(side, input, output);
    return outcome.code == kWritten ? kWritten : Fail(outcome.code, outcome.message);
}

// The rasteriser has failures it does not return from: out of memory in
// the middle of filling a path it jumps to a place it never set and the
// process dies by a signal. So the thumbnail is made in a child under the
// caps; this process only waits, and turns a child that died into the
// program's failure with a line naming the file. The child dies with this
// process (the service may end it at its own time-out) and leaves no core.
int ThumbnailInChild(int side, const std::string& input, const std::string& output)
{
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0)
        return ThumbnailHere(side, input, output);
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(kRenderFailed);
        ::prctl(PR_SET_DUMPABLE, 0);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const int code = ThumbnailHere(side, input, output);
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    rusage usage {};
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            return Fail(kRenderFailed, swthumb::FileMessage(input, "the drawing process was lost"));
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // The processor cap's hard limit kills; so may the system when memory
    // runs out. The time the child used tells them apart.
    const double seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (signal == SIGXCPU || (signal == SIGKILL && seconds >= double(swthumb::kThumbnailCpuSeconds)))
        return Fail(kRenderFailed, swthumb::FileMessage(input, ProcessorCapText()));
    const char* name = signal > 0 ? ::strsignal(signal) : nullptr;
    return Fail(kRenderFailed,
                swthumb::FileMessage(input, "the SVG document could not be drawn: the rasteriser failed (" +
                                                std::string(name ? name : "signal " + std::to_string(signal)) +
                                                "), most often for want of memory within the 1.5 GiB this program "
                                                "may use"));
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
            return Fail(swthumb::kNotWritten, message);
        if (!message.empty())
            std::printf("%s\n", message.c_str());
        return kWritten;
    }
    if (words.size() != 4 || words[0] != "-s")
        return Usage();
    int side = 0;
    if (!ReadSide(argv[2], side))
        return Fail(kBadArguments, swthumb::FileMessage(argv[3], "the size must be a whole number from 1 to 4096"));
    return ThumbnailInChild(side, argv[3], argv[4]);
}
