// The thumbnailer's whole entry on any file: read from disk within the source
// limit, drawn in the desktop's colour, encoded and written, as the program
// does for the desktop's thumbnail service (without the process caps and the
// child the program draws in). The first byte chooses the side (1 to 256);
// the rest is the file. Every outcome is a written PNG of that longer side,
// or one of the program's refusals in one line that begins with the input
// file's name, with no output left behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "FuzzSupport.h"
#include "shell-thumbnails/main/ThumbnailerEntry.h"

namespace {

bool IsPngOfSide(const std::string& png, int side)
{
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return false;
    const auto word = [&png](std::size_t at) {
        return (std::uint32_t(std::uint8_t(png[at])) << 24) | (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(png[at + 2])) << 8) | std::uint32_t(std::uint8_t(png[at + 3]));
    };
    const std::uint32_t width = word(16), height = word(20);
    const std::uint32_t longer = width > height ? width : height;
    return width >= 1 && height >= 1 && longer <= std::uint32_t(side) && longer + 1 >= std::uint32_t(side);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The desktop's colour scheme from memory, not from a settings daemon.
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int side = 1 + data[0] % 256;
    const std::filesystem::path input =
        swfuzz::WriteScratchFile("icon\nname.svg", std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    const std::filesystem::path output = swfuzz::ScratchFolder() / "thumbnail.png";
    std::error_code ignored;
    std::filesystem::remove(output, ignored);
    const swthumb::EntryOutcome outcome = swthumb::ThumbnailFile(side, input.string(), output.string());
    if (outcome.code == swthumb::kWritten) {
        swfuzz::Require(outcome.message.empty(), "a written thumbnail has no message", outcome.message);
        swfuzz::Require(IsPngOfSide(swfuzz::ReadWholeFile(output), side), "the output is a PNG of the side asked for");
        return 0;
    }
    swfuzz::Require(outcome.code == swthumb::kBadInput || outcome.code == swthumb::kNotSvg ||
                        outcome.code == swthumb::kRenderFailed,
                    "a refusal has one of the program's failure exits", std::to_string(outcome.code));
    const std::string shown = swthumb::ShownFileName(input.string()) + ": ";
    swfuzz::Require(outcome.message.compare(0, shown.size(), shown) == 0 && outcome.message.size() > shown.size(),
                    "the refusal begins with the input file's name", outcome.message);
    swfuzz::Require(outcome.message.find('\n') == std::string::npos, "the refusal is one line", outcome.message);
    swfuzz::Require(!std::filesystem::exists(output), "a refusal leaves no output");
    return 0;
}
