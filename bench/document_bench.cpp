// Load, text output and save throughput of the editable document.
//
//   document_bench [<folder>] [--out <folder>] [--roundtrip] [--large] [--hostile] [--styled]
//
// Every *.svg under the folder is read, loaded from its UTF-8 bytes into a
// document (with the editor's normalisation) and written back as SVG text; with --out each is
// saved through the document's own save into that folder under the same
// relative path. --roundtrip renders the source and the saved text and
// counts the icons whose pixels differ beyond anti-aliasing. --large adds
// two generated 16 MiB documents, one of 20,000 elements and one of a single
// path, each with its load, text and save times and the peak memory of its
// run. --hostile opens hostile documents made in memory (deep nesting, one
// huge path, a huge title, a huge embedded image, 200,000 attributes, nested
// entities, a PNG that claims 2 GiB) through LoadFromData and prints the time
// and outcome of each, then one line for them all. --styled installs the
// embedded-style engine (for the folder's icons too) and loads and saves a generated icon of 10,000
// elements with 100 one-declaration class rules (the whole matching budget). Failures are listed with
// their messages; the last line is the summary.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/log.h>

#include "styles/embedded/EmbeddedStyleServices.h"

#include "support/GeneratedIcons.h"
#include "common/files/SourceFile.h"
#include "common/text/TextConversion.h"
#include "support/BenchSupport.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

class CollectingLog : public wxLog {
public:
    wxString last;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { last = text; }
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A pixel differs when a channel is off by more than this; an icon differs
// when more than kDifferentPixelShare of its pixels do.
constexpr int kChannelTolerance = 48;
constexpr double kDifferentPixelShare = 0.01;
constexpr int kRenderSide = 96;

bool RendersTheSame(const std::string& source, const std::string& saved, std::string& why)
{
    auto a = wxlunasvg::Document::loadFromData(source);
    auto b = wxlunasvg::Document::loadFromData(saved);
    if (!a || !b) {
        why = "saved text does not parse";
        return false;
    }
    const wxlunasvg::Bitmap x = a->renderToBitmap(kRenderSide, kRenderSide);
    const wxlunasvg::Bitmap y = b->renderToBitmap(kRenderSide, kRenderSide);
    if (x.isNull() && y.isNull())
        return true;
    if (x.isNull() != y.isNull() || x.width() != y.width() || x.height() != y.height()) {
        why = "rendered sizes differ";
        return false;
    }
    long different = 0;
    for (int row = 0; row < x.height(); ++row) {
        const std::uint8_t* p = x.data() + row * x.stride();
        const std::uint8_t* q = y.data() + row * y.stride();
        for (int col = 0; col < x.width(); ++col)
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(p[col * 4 + c]) - int(q[col * 4 + c])) > kChannelTolerance) {
                    ++different;
                    break;
                }
    }
    const long allowed = static_cast<long>(kDifferentPixelShare * x.width() * x.height());
    if (different > allowed) {
        why = std::to_string(different) + " pixels differ";
        return false;
    }
    return true;
}

// One path of 16 MiB: the case where a single attribute is the whole file.
std::string GeneratedSinglePathDocument()
{
    constexpr std::size_t kTargetBytes = 16u * 1024 * 1024 - 256;
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">\n<path d=\"M0 0";
    text.reserve(kTargetBytes + 128);
    unsigned state = 54321;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % 100000);
    };
    while (text.size() < kTargetBytes) {
        char piece[96];
        std::snprintf(piece, sizeof piece, " L%d.%02d %d.%02d", next() % 1000, next() % 100, next() % 1000,
                      next() % 100);
        text += piece;
    }
    text += "Z\"/>\n</svg>\n";
    return text;
}

std::string HostileWrap(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">" + body +
           "</svg>";
}

std::string HostileRepeat(const std::string& piece, std::size_t count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

std::string HostileBase64(const std::string& bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            n |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            n |= std::uint8_t(bytes[i + 2]);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

struct HostileCase {
    const char* name;
    std::string text;
};

std::vector<HostileCase> HostileCases()
{
    std::vector<HostileCase> cases;
    cases.push_back(
        {"200,000 nested groups", HostileWrap(HostileRepeat("<g>", 200000) + HostileRepeat("</g>", 200000))});
    std::string d = "M0 0";
    d.reserve(16u << 20);
    for (unsigned i = 0; d.size() < (16u << 20) - 512; ++i)
        d += (i & 1) ? "L10 20" : "L30.5 4.25";
    cases.push_back({"single 16 MiB path", HostileWrap("<path d=\"" + d + "\"/>")});
    d = std::string();
    cases.push_back({"1.4 MB title", HostileWrap("<title>" + HostileRepeat("title ", 240000) +
                                                 "</title><rect width=\"4\" height=\"4\"/>")});
    cases.push_back(
        {"1.4 MB embedded image", HostileWrap("<image width=\"8\" height=\"8\" href=\"data:image/png;base64," +
                                              HostileRepeat("iVBORw0KGgo", 130000) + "\"/>")});
    std::string attributes = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\"><rect";
    for (int i = 0; i < 200000; ++i)
        attributes += " a" + std::to_string(i) + "=\"1\"";
    attributes += "/></svg>";
    cases.push_back({"200,000 attributes", std::move(attributes)});
    std::string entities = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\">";
    for (char level = 'b'; level <= 'i'; ++level)
        entities += std::string("<!ENTITY ") + level + " \"" +
                    HostileRepeat(std::string("&") + char(level - 1) + ";", 10) + "\">";
    entities += "]>" + HostileWrap("<title>&i;</title>");
    cases.push_back({"billion laughs", std::move(entities)});
    // Signature, a 1x1 header, then a data chunk that claims 2 GiB.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += std::string("\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89", 25);
    png += std::string("\x80\0\0\0IDAT", 8);
    cases.push_back(
        {"41-byte PNG claiming 2 GiB",
         HostileWrap("<image width=\"8\" height=\"8\" href=\"data:image/png;base64," + HostileBase64(png) + "\"/>")});
    return cases;
}

// Each case is opened as the editor opens text; what counts is that it
// ends, quickly, with a load or a refusal.
void RunHostile(CollectingLog& log)
{
    int loaded = 0;
    int refused = 0;
    double slowest = 0;
    for (const HostileCase& c : HostileCases()) {
        const wxString text = wxString::FromUTF8(c.text);
        qvSvgDocument doc;
        log.last.clear();
        const auto t = Clock::now();
        const bool ok = doc.LoadFromData(text, wxString(), true);
        const double elapsed = Seconds(Clock::now() - t);
        slowest = std::max(slowest, elapsed);
        (ok ? loaded : refused)++;
        std::printf("hostile %s: %.3f s, %s%s%s\n", c.name, elapsed, ok ? "loaded" : "refused",
                    log.last.empty() ? "" : ": ", log.last.utf8_str().data());
    }
    std::printf("hostile: %d cases, %d loaded, %d refused, slowest %.3f s\n", loaded + refused, loaded, refused,
                slowest);
}

// Linux keeps the peak resident size of the process; writing 5 to
// clear_refs starts it afresh, so each generated case gets its own peak.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Totals {
    int files = 0;
    int failed = 0;
    int roundtripChecked = 0;
    int roundtripDifferent = 0;
    double load = 0, text = 0, save = 0;

    // The counts and times of one generated document run on its own.
    void AddRun(const Totals& one)
    {
        files += one.files;
        failed += one.failed;
        load += one.load;
        text += one.text;
        save += one.save;
    }
};

void RunOne(const std::string& name, const std::string& bytes, const fs::path* outFile, bool roundtrip, Totals& totals,
            CollectingLog& log)
{
    ++totals.files;
    qvSvgDocument doc;
    log.last.clear();
    auto t0 = Clock::now();
    const bool loaded = doc.LoadFromUtf8(bytes, wxString::FromUTF8(name), true);
    auto t1 = Clock::now();
    totals.load += Seconds(t1 - t0);
    if (!loaded) {
        ++totals.failed;
        std::printf("FAILED %s: load: %s\n", name.c_str(),
                    log.last.empty() ? "the element model could not parse it" : log.last.utf8_str().data());
        return;
    }
    std::string text;
    try {
        text = doc.GetSvgTextForSaveUtf8(true);
    } catch (const std::exception& e) {
        ++totals.failed;
        std::printf("FAILED %s: text: %s\n", name.c_str(), e.what());
        return;
    }
    auto t2 = Clock::now();
    totals.text += Seconds(t2 - t1);
    if (outFile) {
        std::error_code ec;
        fs::create_directories(outFile->parent_path(), ec);
        wxString error;
        const bool saved = swsvg::SaveDocumentTo(doc, wxString::FromUTF8(outFile->string()), &error, false);
        totals.save += Seconds(Clock::now() - t2);
        if (!saved) {
            ++totals.failed;
            std::printf("FAILED %s: save: %s\n", name.c_str(), error.utf8_str().data());
            return;
        }
    }
    if (roundtrip) {
        ++totals.roundtripChecked;
        std::string why;
        if (!RendersTheSame(bytes, text, why)) {
            ++totals.roundtripDifferent;
            std::printf("DIFFERENT %s: %s\n", name.c_str(), why.c_str());
        }
    }
}

}  // namespace

// Root, sheet and 9,998 classed shapes: 10,000 elements, and 100 rules of
// one declaration each, so (100 + 100) x 10,000 is exactly the budget.
std::string GeneratedStyledDocument()
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\"><style type=\"text/css\">";
    for (int i = 0; i < 100; ++i)
        text += ".c" + std::to_string(i) + "{fill:#" + std::to_string(100000 + i * 7) + "}";
    text += "</style>";
    for (int i = 0; i < 9998; ++i)
        text += "<rect class=\"c" + std::to_string(i % 100) + "\" x=\"" + std::to_string(i % 100 * 10) + "\" y=\"" +
                std::to_string(i / 100 * 10) + "\" width=\"8\" height=\"8\"/>";
    return text + "</svg>";
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: document_bench [<folder>] [--out <folder>] [--roundtrip] [--large] [--hostile] [--styled]\n");
        return 2;
    }
    const bool hasFolder = std::string(argv[1]).rfind("--", 0) != 0;
    const fs::path folder = hasFolder ? fs::path(argv[1]) : fs::path();
    fs::path out;
    bool roundtrip = false;
    bool large = false;
    bool hostile = false;
    bool styled = false;
    for (int i = hasFolder ? 2 : 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (arg == "--roundtrip")
            roundtrip = true;
        else if (arg == "--large")
            large = true;
        else if (arg == "--hostile")
            hostile = true;
        else if (arg == "--styled")
            styled = true;
        else {
            std::fprintf(stderr, "unknown argument: %s\n", arg.c_str());
            return 2;
        }
    }
    CollectingLog log;
    wxLog::SetActiveTarget(&log);
    wxLog::SetLogLevel(wxLOG_Max);
    wxLog::DisableTimestamp();

    std::error_code ec;
    const std::vector<fs::path> files = hasFolder ? sw_bench::SvgFilesBelow(folder, ec, fs::directory_options::skip_permission_denied)
                                                  : std::vector<fs::path>();

    // With --styled the folder's icons open as the editor opens them too,
    // their style sheets bound and made automatic.
    if (styled)
        swsvg::InstallDocumentServices(std::make_unique<swsvgstyles::EmbeddedStyleDocumentServices>());
    Totals totals;
    const auto start = Clock::now();
    for (const fs::path& file : files) {
        sw::DiskBaseline snapshot;
        std::string error;
        if (!sw::ReadSourceFileSnapshot(file, snapshot, &error, wxlunasvg::kMaxSvgSourceBytes)) {
            ++totals.files;
            ++totals.failed;
            std::printf("FAILED %s: read: %s\n", file.string().c_str(), error.c_str());
            continue;
        }
        const fs::path target = out.empty() ? fs::path() : out / fs::relative(file, folder);
        RunOne(file.string(), snapshot.bytes, out.empty() ? nullptr : &target, roundtrip, totals, log);
    }
    if (large) {
        const struct {
            const char* name;
            std::string (*make)();
        } generated[] = {{"generated-large.svg", GeneratedLargeDocument},
                         {"generated-single-path.svg", GeneratedSinglePathDocument}};
        for (const auto& g : generated) {
            std::string text = g.make();
            const double mib = text.size() / 1048576.0;
            Totals one;
            // Saved even without --out, so that the save is timed too.
            const fs::path scratch = fs::temp_directory_path() / ("document_bench-" + std::to_string(getpid()));
            const fs::path target = (out.empty() ? scratch : out) / g.name;
            ResetPeakMemory();
            const auto t = Clock::now();
            RunOne(g.name, text, &target, false, one, log);
            const double elapsed = Seconds(Clock::now() - t);
            std::printf("%s: %.1f MiB, load %.3f s, text %.3f s, save %.3f s, total %.3f s, peak %.0f MiB%s\n", g.name,
                        mib, one.load, one.text, one.save, elapsed, sw_bench::PeakMemoryMiB(),
                        one.failed ? " (failed)" : "");
            if (out.empty()) {
                std::error_code ignored;
                fs::remove_all(scratch, ignored);
            }
            totals.AddRun(one);
        }
    }
    if (styled) {
        const std::string text = GeneratedStyledDocument();
        Totals one;
        const fs::path scratch = fs::temp_directory_path() / ("document_bench-styled-" + std::to_string(getpid()));
        const fs::path target = (out.empty() ? scratch : out) / "generated-styled.svg";
        ResetPeakMemory();
        RunOne("generated-styled.svg", text, &target, false, one, log);
        std::printf("generated-styled.svg: 10000 elements, 100 rules, load %.3f s, text %.3f s, save %.3f s, peak %.0f "
                    "MiB%s\n",
                    one.load, one.text, one.save, sw_bench::PeakMemoryMiB(), one.failed ? " (failed)" : "");
        if (out.empty()) {
            std::error_code ignored;
            fs::remove_all(scratch, ignored);
        }
        totals.AddRun(one);
        swsvg::InstallDocumentServices(nullptr);
    }
    const double total = Seconds(Clock::now() - start);
    // Apart from the rate: the hostile cases are not files of the folder.
    if (hostile)
        RunHostile(log);
    std::printf("load %.3f s, text %.3f s, save %.3f s\n", totals.load, totals.text, totals.save);
    if (roundtrip)
        std::printf("round trip: %d of %d render the same\n", totals.roundtripChecked - totals.roundtripDifferent,
                    totals.roundtripChecked);
    wxLog::SetActiveTarget(nullptr);
    std::printf("%d files, %d failed, %.3f s, %.1f files/s\n", totals.files, totals.failed, total,
                total > 0 ? totals.files / total : 0.0);
    return 0;
}
