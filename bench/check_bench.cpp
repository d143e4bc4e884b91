// Decoding and source-check throughput.
//
//   check_bench <folder> [--semantic] [--large]
//
// Every *.svg under the folder is decoded and validated; with --semantic the
// vocabulary checks run too. --large adds a generated 16 MiB document of
// 20,000 elements. Each refused file gets one line with its first finding;
// the last line is the summary.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/text/TextConversion.h"
#include "support/BenchSupport.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceValidation.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Measures how fast SVG source is decoded and validated, apart from the cost of reading it. main
// first loads every file into memory as an Input, adds the generated document if asked, and only
// then runs the timed loop over them. Each input passes through decoding and, if that succeeds,
// validation; both report through one diagnostic, whose code decides whether the input counts as
// refused.
struct Input {
    std::string name;
    std::string bytes;
};

// Splits the source limit, less a 64-byte reserve, evenly over the elements. With a limit of
// 16,777,216 bytes and the 65-byte opening line, each element may take 838 bytes. The text depends
// on nothing but the indexes and lengths, so every run measures the same document.
std::string LargeDocument()
{
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">\n";
    const std::size_t elements = 20000;
    const std::size_t target = swsvg::kMaxSourceTextBytes - 64;
    const std::size_t perElement = (target - out.size()) / elements;
    for (std::size_t i = 0; i < elements; ++i) {
        std::string element =
            "<path fill=\"#336699\" stroke=\"red\" stroke-width=\"1.5\" d=\"M" + std::to_string(i % 1000) + " 0";
        // One segment adds at most 14 bytes and the closing text 5, so the margin of 20 keeps an
        // element within its share: at 838 the last segment starts at 817 or less and the element
        // ends at 836 or less.
        while (element.size() + 20 < perElement)
            element += " L" + std::to_string((i * 7 + element.size()) % 1000) + ".25 " +
                       std::to_string(element.size() % 997) + ".5";
        element += "Z\"/>\n";
        out += element;
    }
    // These 7 bytes come out of the 64-byte reserve.
    out += "</svg>\n";
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: check_bench <folder> [--semantic] [--large]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    bool semantic = false;
    bool large = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--semantic")
            semantic = true;
        else if (arg == "--large")
            large = true;
        else {
            // Options are checked before the folder is listed, so a mistyped one ends the run with
            // 2 and no partial figures.
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::error_code ec;
    const std::vector<fs::path> paths = sw_bench::SvgFilesBelow(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot list %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }
    std::vector<Input> inputs;
    for (const fs::path& path : paths) {
        // Binary mode and the stream buffer iterators keep the bytes as they are on disk, line
        // ends included, since decoding is part of what is measured.
        std::ifstream in(path, std::ios::binary);
        inputs.push_back({fs::relative(path, folder).string(),
                          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    if (large)
        inputs.push_back({"(generated 16 MiB document)", LargeDocument()});

    swsvg::SvgSourceValidationOptions options;
    options.checkSemantics = semantic;
    std::size_t refused = 0;
    double bytes = 0;
    Clock::duration total{};
    for (const Input& input : inputs) {
        const auto start = Clock::now();
        wxString text;
        // Made anew for each input, so the code of one refused file cannot carry over to the next.
        swsvg::SvgSourceDiagnostic diagnostic;
        if (swsvg::DecodeSourceBytes(input.bytes, text, diagnostic)) {
            const swsvg::SvgSourceValidationResult result = swsvg::ValidateSvgSource(text, {}, options);
            // The validator's diagnostic is taken only for an invalid result; a valid one leaves
            // the code as decoding left it.
            if (!result.valid)
                diagnostic = result.diagnostic;
        }
        // The clock stops before any REFUSED line is printed, which keeps terminal output out of
        // the throughput.
        total += Clock::now() - start;
        bytes += static_cast<double>(input.bytes.size());
        if (!diagnostic.code.empty()) {
            ++refused;
            std::printf("REFUSED %s: %s line %d column %d\n", input.name.c_str(), sw::ToUtf8(diagnostic.code).c_str(),
                        static_cast<int>(diagnostic.line), static_cast<int>(diagnostic.column));
        }
    }
    // MB here means 1,000,000 bytes: 50,000,000 bytes in 0.5 s print as 100.0 MB/s. With no inputs
    // the time is zero and the rate prints as 0.0 instead of dividing.
    const double seconds = std::chrono::duration<double>(total).count();
    std::printf("%zu files, %zu refused, %.3f s, %.1f MB/s\n", inputs.size(), refused, seconds,
                seconds > 0 ? bytes / 1e6 / seconds : 0.0);
    // Refused files do not change the exit status; they show only in the output.
    return 0;
}
