// Code-export throughput: every SVG icon under a folder is parsed and
// exported as XAML Canvas text, XAML DrawingImage text, an Android
// VectorDrawable and a SwiftUI shape.
//
//   export_bench <folder> [--out <folder>]
//
// With --out the four texts are saved as name.canvas.xaml, name.drawing.xaml,
// name.vd.xml and name.swift under the same relative path, for outside tools
// (xmllint --noout, for one). Failures are listed one a line; the last line
// is the summary "N files, F failed, S s, R icons/s".
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "common/files/SourceFile.h"
#include "svg/document/XamlDocumentTexts.h"
#include "svg/export/SwiftUIShapeExporter.h"
#include "svg/export/VectorDrawableExporter.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// "Options/DecimalPrecisionMinify" at its default.
constexpr int kPrecision = 1;

// A parsed icon as the XAML texts see a document. The trial SVG text of the
// editable document is not part of this measurement.
class IconSource final : public swsvg::XamlTextSource {
public:
    explicit IconSource(wxlunasvg::Document* document) : m_document(document) {}
    wxlunasvg::Document* ElementModel() const override { return m_document; }
    float CanvasWidth() const override { return m_document->rootElement()->intrinsicWidth(); }
    float CanvasHeight() const override { return m_document->rootElement()->intrinsicHeight(); }
    void TrySvgText(const std::vector<std::uint32_t>*) const override {}
    std::string GeneratorComment() const override { return {}; }

private:
    wxlunasvg::Document* m_document;
};

struct Outputs {
    std::string canvas;
    std::string drawing;
    std::string vectorDrawable;
    std::string swift;
};

std::string FormatFixed(double value, int decimals)
{
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

// The DrawingImage text is a resource meant for a dictionary that declares
// the XAML namespaces; the saved file declares them itself so that it stands
// alone as namespace-correct XML.
std::string StandaloneDrawing(const std::string& text)
{
    const std::string open = "<DrawingImage ";
    if (text.compare(0, open.size(), open) != 0)
        return text;
    return "<DrawingImage xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
           "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\" " +
           text.substr(open.size());
}

bool WriteText(const fs::path& path, const std::string& text, std::string& error)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    fs::path folder;
    fs::path out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (folder.empty() && arg.rfind("--", 0) != 0)
            folder = arg;
        else {
            std::fprintf(stderr, "usage: export_bench <folder> [--out <folder>]\n");
            return 2;
        }
    }
    if (folder.empty()) {
        std::fprintf(stderr, "usage: export_bench <folder> [--out <folder>]\n");
        return 2;
    }

    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".svg")
            files.push_back(it->path());
    }
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());

    std::size_t failed = 0;
    double seconds = 0;
    for (const fs::path& file : files) {
        const fs::path relative = file.lexically_relative(folder);
        std::string failure;
        sw::DiskBaseline snapshot;
        Outputs outputs;
        if (!sw::ReadSourceFileSnapshot(file, snapshot, &failure, wxlunasvg::kMaxSvgSourceBytes)) {
            if (failure.empty())
                failure = "cannot be read";
        } else {
            const Clock::time_point start = Clock::now();
            try {
                std::unique_ptr<wxlunasvg::Document> document = wxlunasvg::Document::loadFromData(snapshot.bytes);
                if (!document) {
                    failure = "does not parse as SVG";
                } else {
                    const IconSource source(document.get());
                    outputs.canvas = swsvg::GetXamlCanvasText(source, nullptr, false, kPrecision);
                    outputs.drawing = swsvg::GetXamlDrawingImageText(source, kPrecision);
                    swsvg::VectorDrawableExporter vd;
                    vd.document = document.get();
                    vd.precision = kPrecision;
                    outputs.vectorDrawable = vd.Export(wxlunasvg::Element(document->rootElement()));
                    outputs.swift = swsvg::SwiftUIShapeExporter::Export(document.get(), kPrecision);
                    if (outputs.canvas.empty() || outputs.drawing.empty() || outputs.vectorDrawable.empty() ||
                        outputs.swift.empty())
                        failure = "an export came out empty";
                }
            } catch (const std::exception& error) {
                failure = error.what();
            }
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        if (failure.empty() && !out.empty()) {
            const fs::path target = out / relative.parent_path();
            fs::create_directories(target, ec);
            const std::string stem = relative.stem().string();
            if (ec)
                failure = "cannot create " + target.string() + ": " + ec.message();
            else if (WriteText(target / (stem + ".canvas.xaml"), outputs.canvas, failure) &&
                     WriteText(target / (stem + ".drawing.xaml"), StandaloneDrawing(outputs.drawing), failure) &&
                     WriteText(target / (stem + ".vd.xml"), outputs.vectorDrawable, failure))
                WriteText(target / (stem + ".swift"), outputs.swift, failure);
        }
        if (!failure.empty()) {
            ++failed;
            std::printf("FAILED %s: %s\n", relative.c_str(), failure.c_str());
        }
    }

    const double rate = seconds > 0 ? static_cast<double>(files.size()) / seconds : 0;
    std::printf("%zu files, %zu failed, %s s, %s icons/s\n", files.size(), failed, FormatFixed(seconds, 3).c_str(),
                FormatFixed(rate, 1).c_str());
    return failed == 0 ? 0 : 1;
}
