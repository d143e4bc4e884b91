// The installer's payload readers on any bytes; the first byte chooses the
// reader: even, the zipped MAIN or DATA archive; odd, the packed uninstaller
// (QVZB). Whatever an archive records, a refusal names what is wrong and
// keeps no file, an accepted archive holds only names that stay in their
// folder, and a decoded block is never larger than its stated size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "installer/engine/PayloadArchive.h"
#include "installer/engine/QvzbResource.h"

namespace {

void ReadArchive(std::string_view bytes)
{
    const swinstall::PayloadReadResult read = swinstall::ReadPayloadArchive(bytes.data(), bytes.size());
    if (!read.error.empty()) {
        swfuzz::Require(read.files.empty(), "a refused payload keeps no file", read.error);
        return;
    }
    for (const swinstall::PayloadFile& file : read.files) {
        swfuzz::Require(!file.name.empty() && file.name.front() != '/', "a payload name is relative", file.name);
        const std::string walled = "/" + file.name + "/";
        swfuzz::Require(walled.find("/../") == std::string::npos && walled.find("/./") == std::string::npos,
                        "a payload name stays in its folder", file.name);
        swfuzz::Require(file.mode <= 0777u, "a payload mode is permission bits only");
    }
}

void DecodeBlock(std::string_view bytes)
{
    std::string content, error;
    if (swinstall::DecodeQvzb(bytes.data(), bytes.size(), content, error)) {
        swfuzz::Require(bytes.size() >= 8, "a decoded block has its header");
        const std::uint32_t stated = static_cast<unsigned char>(bytes[4]) |
                                     (static_cast<unsigned char>(bytes[5]) << 8) |
                                     (static_cast<unsigned char>(bytes[6]) << 16) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[7])) << 24);
        swfuzz::Require(content.size() == stated, "a decoded block holds its stated size");
    } else {
        swfuzz::Require(!error.empty(), "a refused block says why");
    }
}

void RunOne(std::uint8_t choice, std::string_view input)
{
    if (choice % 2 == 0)
        ReadArchive(input);
    else
        DecodeBlock(input);
}

}  // namespace

SWFUZZ_CHOICE_AND_TEXT_HARNESS(RunOne)
