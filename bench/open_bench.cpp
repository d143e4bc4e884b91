// Runs the document road's headless part over every SVG file of a folder:
// reading with the disk snapshot, decoding, the strict source checks and the
// preparation for editing (sanitising, the canvas rules, loading), with the
// size questions answered Yes by a script. A file that ends without a
// document counts as refused.
//
//   open_bench <folder> [--large]
//
// --large also opens a generated 16 MiB icon of 20,000 elements and times it
// alone. The last line reads
// "N files, R refused, T s, F files/s, large L s".
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <wx/log.h>

#include "editor/documents/DocumentPreparation.h"
#include "platform/ProcessMemory.h"
#include "support/BenchSupport.h"
#include "support/GeneratedIcons.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/validation/OpenFindings.h"
#include "svg/validation/SourceDecoding.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Every question of the road answered Yes, as a user opening the files
// would.
class ScriptedAnswers : public swsvg::DocumentServices {
public:
    int MessageBox(const wxString&, long, const wxString&, const std::vector<wxString>&) override { return 2; }
    int MessageBoxWithCheck(const wxString&, long, const wxString&, const std::vector<wxString>&, const wxString&,
                            bool& checked) override
    {
        checked = false;
        return 2;
    }
};

struct Timings {
    double read = 0;
    double decode = 0;
    double checks = 0;
    double prepare = 0;
};

// One open of the road: true when a document came out. As the window's open
// does, the bytes are decoded once into UTF-8 (bytes that are UTF-8 already
// are read where they are), which the checks and the preparation both read.
bool OpenOnce(const fs::path& file, const sw::DocumentRoadSeams& seams, Timings& timings)
{
    const wxString path = wxString::FromUTF8(file.string());
    const Clock::time_point start = Clock::now();
    std::string plainBytes;
    sw::DiskBaseline snapshot;
    bool hasSnapshot = false;
    wxString message;
    if (!sw::ReadFileForOpen(path, plainBytes, snapshot, hasSnapshot, message))
        return false;
    const std::string& bytes = hasSnapshot ? snapshot.bytes : plainBytes;
    const Clock::time_point read = Clock::now();
    std::string decodedCopy;
    swsvg::SvgSourceDiagnostic decodeFailure;
    bool sameAsBytes = false;
    const bool decodable = swsvg::DecodeSourceBytesToUtf8(bytes, decodedCopy, decodeFailure, &sameAsBytes);
    const std::string& utf8 = sameAsBytes ? bytes : decodedCopy;
    const Clock::time_point decodedAt = Clock::now();
    // The tree the checks load is handed on to the sanitiser, as the
    // window's open does.
    swsvg::LoadedXmlTree checkedTree;
    const swsvg::SvgSourceValidationResult checked =
        swsvg::CheckDecodedSource(decodable, utf8, decodeFailure, true, &checkedTree);
    const Clock::time_point checkedAt = Clock::now();
    std::unique_ptr<qvSvgDocument> document;
    if (checked.valid && decodable) {
        swsvg::SvgSourceDiagnostic diagnostic;
        bool declined = false;
        document =
            sw::PrepareDecodedDocumentForEditing(bytes, utf8, path, false, diagnostic, declined, false, true, seams,
                                                 &checkedTree);
        if (document && hasSnapshot)
            document->SetDiskBaseline(std::move(snapshot));
    }
    const Clock::time_point end = Clock::now();
    timings.read += Seconds(read - start);
    timings.decode += Seconds(decodedAt - read);
    timings.checks += Seconds(checkedAt - decodedAt);
    timings.prepare += Seconds(end - checkedAt);
    return document != nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    // As the editor does at start-up.
    swplatform::KeepLargeAllocationsInHeap();
    if (argc < 2) {
        std::fprintf(stderr, "usage: open_bench <folder> [--large]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    bool large = false;
    for (int i = 2; i < argc; ++i)
        if (std::string(argv[i]) == "--large")
            large = true;
    wxLog::EnableLogging(false);
    swsvg::InstallDocumentServices(std::make_unique<ScriptedAnswers>());
    const sw::DocumentRoadSeams seams;

    std::error_code error;
    const std::vector<fs::path> files = sw_bench::SvgFilesBelow(folder, error);
    if (error) {
        std::fprintf(stderr, "open_bench: %s: %s\n", folder.string().c_str(), error.message().c_str());
        return 1;
    }
    std::size_t refused = 0;
    Timings timings;
    const Clock::time_point start = Clock::now();
    for (const fs::path& file : files)
        if (!OpenOnce(file, seams, timings))
            ++refused;
    const double total = Seconds(Clock::now() - start);

    double largeSeconds = 0;
    if (large) {
        const fs::path generated = fs::temp_directory_path() / "open_bench-generated-large.svg";
        std::ofstream(generated, std::ios::binary) << GeneratedLargeDocument();
        Timings largeTimings;
        const Clock::time_point largeStart = Clock::now();
        const bool opened = OpenOnce(generated, seams, largeTimings);
        largeSeconds = Seconds(Clock::now() - largeStart);
        fs::remove(generated, error);
        std::printf("large icon: %s; read %.3f s, decoding %.3f s, checks %.3f s, preparation %.3f s\n",
                    opened ? "opened" : "refused", largeTimings.read, largeTimings.decode, largeTimings.checks,
                    largeTimings.prepare);
        // The preparation's two big parts on their own: sanitising, and the
        // document loading the sanitised text.
        const std::string bytes = GeneratedLargeDocument();
        const Clock::time_point sanitizeStart = Clock::now();
        swsvg::PixelSize size;
        const std::string sanitized = swsvg::SanitizeSvgBytesToUtf8(bytes, size);
        const Clock::time_point canvasStart = Clock::now();
        swsvg::SvgCanvasInfo canvas;
        swsvg::ReadSvgCanvasInfoUtf8(sanitized, canvas);
        const Clock::time_point loadStart = Clock::now();
        qvSvgDocument document;
        const bool loaded = document.LoadFromUtf8(sanitized, wxString(), true);
        std::printf("large icon preparation: sanitising %.3f s, canvas size %.3f s, document load %.3f s%s\n",
                    Seconds(canvasStart - sanitizeStart), Seconds(loadStart - canvasStart),
                    Seconds(Clock::now() - loadStart), loaded ? "" : " (failed)");
    }
    std::printf("road: read %.3f s, decoding %.3f s, checks %.3f s, preparation %.3f s\n", timings.read,
                timings.decode, timings.checks, timings.prepare);
    std::printf("%zu files, %zu refused, %.3f s, %.1f files/s, large %.3f s\n", files.size(), refused, total,
                total > 0 ? static_cast<double>(files.size()) / total : 0.0, largeSeconds);
    swsvg::InstallDocumentServices(nullptr);
    return 0;
}
