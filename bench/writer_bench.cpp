// Writing and minifying throughput of the SVG element writer and the
// path-data minifier.
//
//   writer_bench [folder] [--out folder] [--rounds n]
//
// With a folder, every *.svg in it is parsed once and written in full and
// minified form; without one, a 16 MiB document of 20,000 elements is
// generated. 1 MiB of path data is minified in either case. With --out the
// written texts are saved there (<name>.svg and <name>.min.svg) for outside
// tools. The last line is the summary.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/files/SourceFile.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/NumberFormat.h"
#include "svg/writer/SvgDomSerializer.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// One document to be measured. The source text is kept after parsing because its size is the byte
// count that the reported write rates are based on.
struct Input {
    std::string name;
    std::string source;
    std::unique_ptr<wxlunasvg::Document> document;
};

// Builds path data by appending cubic segments until the text reaches the wanted size, then closes
// it. The size is therefore a lower limit: a segment takes at most 56 bytes, so the result ends at
// most 57 bytes over, " Z" included.
std::string GeneratedPathData(unsigned seed, std::size_t approximateBytes)
{
    std::string d = "M 10.125,20.5";
    unsigned state = seed * 2654435761u + 1;
    // Unsigned arithmetic wraps, which this generator relies on. The low 8 bits are dropped and
    // the rest is mapped to -100000..99999, so next() / 1000 gives whole parts from -100 to 99.
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % 200000) - 100000;
    };
    while (d.size() < approximateBytes) {
        // Six coordinates of at most 8 characters, such as -100.999, plus the separators stay well
        // within 128 bytes, so no segment is cut short.
        char piece[128];
        std::snprintf(piece, sizeof piece, " C %d.%03d,%d.%03d %d.%03d,%d.%03d %d.%03d,%d.%03d", next() / 1000,
                      std::abs(next()) % 1000, next() / 1000, std::abs(next()) % 1000, next() / 1000,
                      std::abs(next()) % 1000, next() / 1000, std::abs(next()) % 1000, next() / 1000,
                      std::abs(next()) % 1000, next() / 1000, std::abs(next()) % 1000);
        d += piece;
    }
    return d + " Z";
}

// A document just under the 16 MiB source limit with 20,000 elements: the
// root, 99 groups and paths with long data.
std::string GeneratedDocument()
{
    constexpr int kElements = 20000;
    constexpr int kGroups = 99;
    constexpr std::size_t kTarget = 16u * 1024 * 1024 - 64 * 1024;
    const int paths = kElements - 1 - kGroups;
    // With 19900 paths each has a share of 839 bytes, and 719 of them are asked for as path data.
    // The 120 held back cover the markup around the data, about 45 bytes, and the overshoot of
    // GeneratedPathData. Longer attributes on the path element need a larger reserve, or the
    // document grows past the target.
    const std::size_t perPath = kTarget / static_cast<std::size_t>(paths) - 120;
    std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1024.5\" height=\"768\" viewBox=\"0 0 1024 768\">\n";
    int written = 0;
    for (int g = 0; g < kGroups; ++g) {
        text += "<g id=\"g" + std::to_string(g) + "\" fill=\"#AABBCC\" opacity=\"0.750\">\n";
        // Spreads the remainder over the first groups so that the element count comes out exact:
        // 19900 paths in 99 groups is 201 each with 1 left over, so group 0 gets 202.
        const int inGroup = paths / kGroups + (g < paths % kGroups ? 1 : 0);
        // The counter runs on across the groups, which keeps the ids unique and gives each path
        // its own seed.
        for (int p = 0; p < inGroup; ++p, ++written) {
            text += "<path id=\"p" + std::to_string(written) + "\" stroke-width=\"1.50\" d=\"" +
                    GeneratedPathData(static_cast<unsigned>(written), perPath) + "\"/>\n";
        }
        text += "</g>\n";
    }
    text += "</svg>\n";
    return text;
}

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The unit is 1024 * 1024 bytes. A time too short for the clock to register gives 0 instead of a
// division by zero.
double MegabytesPerSecond(double bytes, double seconds)
{
    return seconds > 0 ? bytes / (1024.0 * 1024.0) / seconds : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    fs::path folder;
    fs::path out;
    int rounds = 3;
    // An argument that is not taken as an option becomes the folder, and the last one wins. At
    // least one round is run, even for text that atoi reads as 0, because the averages below
    // divide by the number of rounds.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            folder = arg;
    }

    std::vector<Input> inputs;
    if (!folder.empty()) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".svg")
                files.push_back(entry.path());
        }
        // Directory iteration has no specified order; sorting makes repeated runs measure the
        // files in the same sequence.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            sw::DiskBaseline snapshot;
            std::string error;
            // A file that cannot be read or parsed is reported and left out, and the run goes on
            // with the others.
            if (!sw::ReadSourceFileSnapshot(file, snapshot, &error, wxlunasvg::kMaxSvgSourceBytes)) {
                std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
                continue;
            }
            auto document = wxlunasvg::Document::loadFromData(snapshot.bytes);
            if (!document) {
                std::fprintf(stderr, "%s: does not parse\n", file.c_str());
                continue;
            }
            // The bytes are moved only now, after the parse above has read them.
            inputs.push_back({file.stem().string(), std::move(snapshot.bytes), std::move(document)});
        }
    } else {
        std::string source = GeneratedDocument();
        auto document = wxlunasvg::Document::loadFromData(source);
        if (!document) {
            std::fprintf(stderr, "the generated document does not parse\n");
            return 1;
        }
        std::fprintf(stderr, "generated document: %zu bytes, %d elements\n", source.size(),
                     document->rootElement()->elementCount());
        inputs.push_back({"generated", std::move(source), std::move(document)});
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "no SVG input\n");
        return 1;
    }

    double sourceBytes = 0;
    for (const Input& input : inputs)
        sourceBytes += static_cast<double>(input.source.size());

    double fullSeconds = 0;
    double minifiedSeconds = 0;
    double fullBytes = 0;
    double minifiedBytes = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const Input& input : inputs) {
            const wxlunasvg::Element root(input.document->rootElement());
            // Only the two serializer calls lie between the clock readings, so parsing and saving
            // stay out of the times. t1 both ends the first span and starts the second.
            auto t0 = Clock::now();
            const std::string full = swsvg::SvgDomSerializer(input.document.get(), root, nullptr, false, 2);
            auto t1 = Clock::now();
            const std::string minified = swsvg::SvgDomSerializer(input.document.get(), root, nullptr, true, 1);
            auto t2 = Clock::now();
            fullSeconds += Seconds(t0, t1);
            minifiedSeconds += Seconds(t1, t2);
            fullBytes += static_cast<double>(full.size());
            minifiedBytes += static_cast<double>(minified.size());
            // Saving once is enough, as later rounds write the same documents again. If the full
            // text cannot be saved, the minified one is not tried; the failure is printed and the
            // measurement continues.
            if (round == 0 && !out.empty()) {
                std::string error;
                if (!sw::SaveFileAtomically(out / (input.name + ".svg"), full, nullptr, false, &error) ||
                    !sw::SaveFileAtomically(out / (input.name + ".min.svg"), minified, nullptr, false, &error))
                    std::fprintf(stderr, "%s: %s\n", input.name.c_str(), error.c_str());
            }
        }
    }

    const std::string pathData = GeneratedPathData(7, 1024 * 1024);
    double pathSeconds = 0;
    std::size_t minifiedPath = 0;
    for (int round = 0; round < rounds; ++round) {
        auto t0 = Clock::now();
        // The size is kept for the report below, so the result of the timed call is used.
        minifiedPath = wxlunasvg::minifyPathData(pathData, 2).size();
        pathSeconds += Seconds(t0, Clock::now());
    }

    std::fprintf(stderr, "inputs: %zu, source %.1f MiB, full output %.1f MiB, minified output %.1f MiB per round\n",
                 inputs.size(), sourceBytes / 1048576.0, fullBytes / rounds / 1048576.0,
                 minifiedBytes / rounds / 1048576.0);
    std::fprintf(stderr, "path data: %zu bytes minified to %zu\n", pathData.size(), minifiedPath);
    // The only line on standard output; everything else goes to standard error, so a script can
    // read the summary alone. Both write rates count source bytes, not output bytes, which makes
    // them comparable with each other. The seconds are summed over all rounds, hence the factor:
    // 16 MiB in 3 rounds taking 0.5 s together gives 96.
    std::printf(
        "writer_bench: write %.1f MB/s, write minified %.1f MB/s, minifyPathData %.1f MB/s (source MiB per second)\n",
        MegabytesPerSecond(sourceBytes * rounds, fullSeconds),
        MegabytesPerSecond(sourceBytes * rounds, minifiedSeconds),
        MegabytesPerSecond(static_cast<double>(pathData.size()) * rounds, pathSeconds));
    return 0;
}
