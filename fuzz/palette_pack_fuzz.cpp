// The palette readers (`.qvpal`, `.aco`) and the sample pack extractor on
// any bytes; the first byte chooses the reader. A palette keeps one name per
// colour and a refused `.qvpal` adds nothing; a pack writes plain files into
// its target folder and nowhere else.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "common/palette/ColorPalette.h"
#include "common/palette/SamplePack.h"

namespace fs = std::filesystem;

namespace {

void CheckPalette(const sw::ColorPalette& palette)
{
    swfuzz::Require(palette.colors.size() == palette.swatchNames.size(), "a palette keeps one name per colour");
    for (const std::string& name : palette.swatchNames)
        swfuzz::Require(name.size() < 4 * sw::kAcoNameRoom || palette.editable, "an .aco name keeps to its room", name);
}

void ExtractPack(const std::string& bytes)
{
    const fs::path pack = swfuzz::WriteScratchFile("p.qvp", bytes);
    const fs::path target = swfuzz::ScratchFolder() / "out";
    std::error_code error;
    fs::remove_all(target, error);
    fs::create_directory(target, error);
    (void)sw::ExtractPackFile(pack.string(), target.string());
    for (const fs::directory_entry& entry : fs::directory_iterator(swfuzz::ScratchFolder())) {
        const std::string name = entry.path().filename().string();
        const bool known = name == "p.qvp" || name == "out" || name == "p.qvpal" || name == "p.aco";
        swfuzz::Require(known, "a pack writes only into its target folder", name);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(target)) {
        const fs::file_status status = fs::symlink_status(entry.path());
        swfuzz::Require(fs::is_regular_file(status), "a pack writes plain files", entry.path().string());
        const std::string name = entry.path().filename().string();
        swfuzz::Require(name != "." && name != ".." && name.find('/') == std::string::npos,
                        "a pack entry is a plain name", name);
    }
}

// The first byte picks the variant; the rest is the input text.
void RunOne(std::uint8_t choice, std::string_view input)
{
    const std::string bytes(input);
    switch (choice % 3) {
    case 0: {
        const fs::path file = swfuzz::WriteScratchFile("p.qvpal", bytes);
        sw::ColorPalette palette;
        const bool read = palette.LoadFromXml(file.string());
        CheckPalette(palette);
        swfuzz::Require(read || palette.colors.empty(), "a refused .qvpal adds nothing");
        break;
    }
    case 1: {
        const fs::path file = swfuzz::WriteScratchFile("p.aco", bytes);
        sw::ColorPalette palette;
        (void)palette.LoadFromAco(file.string());
        CheckPalette(palette);
        break;
    }
    default:
        ExtractPack(bytes);
    }
}

}  // namespace

SWFUZZ_CHOICE_AND_TEXT_HARNESS(RunOne)
