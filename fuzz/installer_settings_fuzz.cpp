// The installer's rewrite of the editor's settings file with the language
// chosen in the wizard, on any text: the result holds the language once in
// its group, keeps every other line in its order, and is its own rewrite
// (running it again changes nothing).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "installer/engine/InstallRegistration.h"

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

void RunOne(std::uint8_t choice, std::string_view input)
{
    const int code = 100 + choice;
    const std::string settings(input);
    const std::string written = swinstall::WithApplicationLanguage(settings, code);
    swfuzz::Require(swinstall::WithApplicationLanguage(written, code) == written, "the rewrite is its own rewrite");
    const std::string line = "ApplicationLanguage=" + std::to_string(code);
    swfuzz::Require(written.find(line + "\n") != std::string::npos, "the language is written");
    swfuzz::Require(written.size() <= settings.size() + line.size() + 16, "the rewrite adds one line and a group");
    // Every line of the input that names no language is there, in order.
    const std::vector<std::string> out = Lines(written);
    std::size_t next = 0;
    for (const std::string& kept : Lines(settings)) {
        if (kept.find("ApplicationLanguage") != std::string::npos)
            continue;
        while (next < out.size() && out[next] != kept)
            ++next;
        swfuzz::Require(next < out.size(), "every other line is kept in its order", kept);
        ++next;
    }
}

}  // namespace

SWFUZZ_CHOICE_AND_TEXT_HARNESS(RunOne)
