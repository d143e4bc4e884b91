// Builds a sample pack from the SVG files of a folder (all files below it,
// by name) and unpacks it into a new temporary folder, timing both.
//
//   pack_bench <folder>
//
// Prints the time of each part, then one line: N entries, S s, R entries/s.
#include "common/palette/SamplePack.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Writes the low byte first whatever the host's own byte order: 258 becomes the bytes 02 01 00 00.
void PutLe32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !fs::is_directory(argv[1])) {
        std::fprintf(stderr, "usage: pack_bench <folder>\n");
        return 2;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(argv[1], fs::directory_options::skip_permission_denied))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path());
    // The order decides which of two files with the same name is packed: of a/x.svg and b/x.svg,
    // the first one wins below.
    std::sort(files.begin(), files.end());

    // A writable array, because mkdtemp puts the final name in place of the X's.
    char pattern[] = "/tmp/pack-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const fs::path work = pattern;
    const fs::path packPath = work / "icons.qvp";
    const fs::path target = work / "out";
    fs::create_directory(target);

    const auto start = std::chrono::steady_clock::now();
    std::string pack = "QVPK";
    std::set<std::string> names;
    std::size_t entries = 0;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        std::ifstream in(file, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The name length is stored in one byte, hence 255. The insert stands last so that a
        // rejected file does not take its name: an empty a/x.svg leaves x.svg free for b/x.svg.
        if (name.size() > 255 || data.empty() || data.size() > sw::kMaxPackEntryBytes || !names.insert(name).second)
            continue;  // a pack holds plain, distinct names of non-empty files
        pack.push_back(static_cast<char>(name.size()));
        pack += name;
        PutLe32(pack, static_cast<std::uint32_t>(data.size()));
        pack += data;
        ++entries;
    }
    // A zero where the next name length would stand closes the list. It cannot be mistaken for an
    // entry, as a name with the extension .svg is not empty.
    pack.push_back('\0');
    {
        // The inner block closes the stream, so all bytes are written out before ExtractPackFile
        // opens the file by its path.
        std::ofstream out(packPath, std::ios::binary | std::ios::trunc);
        out.write(pack.data(), static_cast<std::streamsize>(pack.size()));
    }
    const auto built = std::chrono::steady_clock::now();
    const bool ok = sw::ExtractPackFile(packPath.string(), target.string());
    const double unpackSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - built).count();
    // Runs from the first file read to the end of unpacking. The build time is the difference: 0.5
    // s in all with 0.3 s of unpacking prints 0.2 s built.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::size_t unpacked = 0;
    for (const auto& e : fs::directory_iterator(target)) {
        (void)e;
        ++unpacked;
    }
    // Removed before the result is checked, so a failed run leaves through the same cleanup.
    std::error_code ec;
    fs::remove_all(work, ec);
    if (!ok || unpacked != entries) {
        std::printf("FAILED: unpacked %zu of %zu entries\n", unpacked, entries);
        return 1;
    }
    std::printf("built in %.3f s, unpacked in %.3f s\n", seconds - unpackSeconds, unpackSeconds);
    std::printf("%zu entries, %.3f s, %.0f entries/s\n", entries, seconds,
                seconds > 0 ? double(entries) / seconds : 0.0);
    return 0;
}
