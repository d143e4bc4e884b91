// Both ways of making SHA-256 digests against the system's sha256sum, on
// lengths around the block and padding boundaries, a start that is not
// aligned, and a text long enough to run many blocks through one call.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/text/Sha256.h"
#include "platform/ProcessSpawn.h"

namespace fs = std::filesystem;

namespace {

std::string PseudoRandomBytes(std::size_t size, std::uint32_t seed)
{
    std::string out(size, '\0');
    for (char& c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return out;
}

TEST(Sha256, BothEnginesAgreeWithTheSystemTool)
{
    struct Case {
        std::string name;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Around one block, the 55/56 bytes where the length no longer fits the
    // last block, two blocks, and across several.
    for (const std::size_t size : {0, 1, 3, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 191, 1000, 4096})
        cases.push_back({"random-" + std::to_string(size), PseudoRandomBytes(size, static_cast<std::uint32_t>(size))});
    cases.push_back({"abc", "abc"});
    cases.push_back({"all-ff", std::string(200, '\xff')});
    cases.push_back({"long", PseudoRandomBytes((5u << 20) + 37, 99)});

    const fs::path folder = fs::temp_directory_path() / ("sha256-test-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::vector<std::string> words = {"sha256sum"};
    for (const Case& c : cases) {
        const fs::path file = folder / c.name;
        std::ofstream(file, std::ios::binary) << c.bytes;
        words.push_back(file.string());
    }
    const fs::path listing = folder / "listing.txt";
    const swplatform::ProgramEnd end = swplatform::RunProgramAndWait(words, listing.string());
    ASSERT_TRUE(end.started) << "sha256sum is part of the system (coreutils)";
    ASSERT_EQ(end.exitCode, 0);
    std::map<std::string, std::string> expected;
    std::ifstream in(listing);
    std::string digest, path;
    while (in >> digest >> path)
        expected[fs::path(path).filename().string()] = digest;
    fs::remove_all(folder);
    ASSERT_EQ(expected.size(), cases.size());

    std::vector<sw::Sha256Engine> engines = {sw::Sha256Engine::Portable};
    if (sw::Sha256EngineAvailable(sw::Sha256Engine::ProcessorInstructions))
        engines.push_back(sw::Sha256Engine::ProcessorInstructions);
    else
        std::printf("this processor has no SHA instructions: the portable engine only\n");
    for (const Case& c : cases) {
        for (const sw::Sha256Engine engine : engines) {
            const char* engineName = engine == sw::Sha256Engine::Portable ? "portable" : "instructions";
            EXPECT_EQ(sw::Sha256HexWith(engine, c.bytes), expected[c.name]) << c.name << ", " << engineName;
            // The same bytes one past an aligned start.
            const std::string shifted = "x" + c.bytes;
            EXPECT_EQ(sw::Sha256HexWith(engine, std::string_view(shifted).substr(1)), expected[c.name])
                << c.name << " unaligned, " << engineName;
        }
        EXPECT_EQ(sw::Sha256Hex(c.bytes), expected[c.name]) << c.name;
    }
}

}  // namespace
