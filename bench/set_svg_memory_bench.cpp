// The memory the bridge's whole-icon replacement costs at its peak, stage by
// stage, for an icon that is mostly one long text: a description, a title,
// the text of a text element, path data and a data: image reference. Every
// allocation of this program is counted (support/CountedAllocations.h), so
// each figure is the most held at once above what was held before the
// stage, in bytes exact (beside it the resident peak the stage added, which
// also counts the parser's own blocks); the ratio is to the icon's size.
//
//   set_svg_memory_bench [--mib 16] [--kinds desc,title,text,d,href] [--lax] [--whole]
//
// Stages, as the replacement runs them: the strict source check (skipped
// with --lax, as when the setting is off), the sanitiser, the canvas read,
// the document's load, then the whole preparation again in one go, of a
// copy handed over as the bridge hands its argument (alone with --whole,
// for a heap profiler's peak), and last the document's text for Save. A line per kind and stage:
// "<kind> <stage>: +N MiB (R times the icon)"; the last line gives the
// worst whole preparation: "worst: <kind> +N MiB (R times the icon)".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/init.h>

#include "editor/documents/McpPreparation.h"
#include "editor/documents/support/CountedAllocations.h"
#include "styles/embedded/StyleReaders.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/validation/OpenFindings.h"
#include "svg/validation/SourceValidation.h"

namespace {

// Resident memory of this process in bytes: now, or its peak since the
// last reset.
std::size_t StatusBytes(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    std::size_t kib = 0;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0)
            kib = std::strtoul(line + length, nullptr, 10);
    }
    std::fclose(status);
    return kib * 1024;
}

void ResetResidentPeak()
{
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// The resident peak the last stage added (malloc's blocks too, which the
// counting operators do not see).
std::size_t g_residentAdded = 0;

template <typename Work> std::size_t PeakAddedBy(Work&& work)
{
    return counted_allocations::PeakAddedBy([&] {
        ResetResidentPeak();
        const std::size_t resident = StatusBytes("VmRSS:");
        work();
        const std::size_t peak = StatusBytes("VmHWM:");
        g_residentAdded = peak > resident ? peak - resident : 0;
    });
}

// An icon of about `size` bytes, nearly all of it the one long text of
// `kind`, with two-byte letters at both ends of the text.
std::string IconOf(const std::string& kind, std::size_t size)
{
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">";
    const std::string tail = "<rect width=\"4\" height=\"4\"/></svg>";
    const std::size_t room = size - head.size() - tail.size() - 200;
    std::string svg = head;
    svg.reserve(size);
    auto fill = [&](std::string_view unit, std::size_t bytes) {
        while (bytes >= unit.size()) {
            svg.append(unit);
            bytes -= unit.size();
        }
    };
    if (kind == "desc" || kind == "title") {
        svg += "<" + kind + ">\xc3\xa9";
        fill("lorem ipsum ", room);
        svg += "\xc3\xa9</" + kind + ">";
    } else if (kind == "text") {
        svg += "<text x=\"1\" y=\"20\">\xc3\xa9";
        fill("lorem ipsum ", room);
        svg += "\xc3\xa9</text>";
    } else if (kind == "d") {
        svg += "<path d=\"M0 0";
        fill(" l1 1 -1 -1", room);
        svg += "z\"/>";
    } else if (kind == "href") {
        svg += "<image width=\"4\" height=\"4\" href=\"data:image/png;base64,";
        fill("QUJD", room);
        svg += "\"/>";
    } else {
        std::fprintf(stderr, "set_svg_memory_bench: unknown kind %s\n", kind.c_str());
        std::exit(2);
    }
    return svg + tail;
}

double Mib(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

void Report(const std::string& kind, const char* stage, std::size_t added, std::size_t size)
{
    std::printf("%s %s: +%.1f MiB (%.2f times the icon); resident peak +%.1f MiB\n", kind.c_str(), stage, Mib(added),
                static_cast<double>(added) / static_cast<double>(size), Mib(g_residentAdded));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    // The style sheets' reader the editor reads an open's sheets with.
    swsvgstyles::InstallEmbeddedStyleReaders();
    std::size_t mib = 16;
    std::vector<std::string> kinds = {"desc", "title", "text", "d", "href"};
    bool strict = true;
    bool stages = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mib" && i + 1 < argc) {
            mib = std::strtoul(argv[++i], nullptr, 10);
        } else if (arg == "--kinds" && i + 1 < argc) {
            kinds.clear();
            std::string list = argv[++i];
            for (std::size_t start = 0; start <= list.size();) {
                const std::size_t comma = std::min(list.find(',', start), list.size());
                kinds.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
        } else if (arg == "--lax") {
            strict = false;
        } else if (arg == "--whole") {
            stages = false;
        } else {
            std::fprintf(stderr,
                         "usage: set_svg_memory_bench [--mib 16] [--kinds desc,title,text,d,href] [--lax] [--whole]\n");
            return 2;
        }
    }
    std::string worstKind;
    std::size_t worst = 0;
    std::size_t worstSize = 1;
    for (const std::string& kind : kinds) {
        std::string svg = IconOf(kind, mib * 1024 * 1024);
        svg.shrink_to_fit();
        if (strict && stages) {
            bool valid = false;
            Report(kind, "strict check", PeakAddedBy([&] {
                       valid = swsvg::ValidateSvgSourceUtf8(svg, {}, swsvg::OpenCheckOptions(true)).valid;
                   }),
                   svg.size());
            if (!valid)
                std::printf("%s: refused by the strict check\n", kind.c_str());
        }
        std::string sanitised;
        if (stages) {
            swsvg::PixelSize canvasSize;
            swsvg::EmbeddedStyleRecord styles;
            swsvg::SvgSourceDiagnostic failure;
            swsvg::ImportWarnings warnings;
            Report(kind, "sanitiser", PeakAddedBy([&] {
                       sanitised =
                           swsvg::SanitizeSvgBytesToUtf8(svg, canvasSize, &failure, &styles, &warnings, nullptr);
                   }),
                   svg.size());
            swsvg::SvgCanvasInfo info;
            Report(kind, "canvas read", PeakAddedBy([&] { swsvg::ReadSvgCanvasInfoUtf8(sanitised, info); }),
                   svg.size());
            {
                qvSvgDocument document;
                document.SetLoadsRewrittenSource(true);
                Report(kind, "load", PeakAddedBy([&] { document.LoadFromUtf8(sanitised, wxString(), true, nullptr); }),
                       svg.size());
            }
        }
        sanitised = std::string();
        std::unique_ptr<qvSvgDocument> document;
        // Handed over, as the bridge hands the argument it read.
        std::string handed = svg;
        const std::size_t whole = PeakAddedBy([&] {
            if (strict)
                swsvg::ValidateSvgSourceUtf8(handed, {}, swsvg::OpenCheckOptions(true));
            wxString error;
            sw::DocumentRoadSeams seams;
            document = sw::PrepareDocumentForMcp(std::move(handed), wxString(), false, seams, error);
            if (!document)
                std::printf("%s: refused: %s\n", kind.c_str(), static_cast<const char*>(error.utf8_str()));
        });
        Report(kind, "whole preparation", whole, svg.size());
        if (document)
            Report(kind, "text for Save", PeakAddedBy([&] { (void)document->GetSvgTextForSaveUtf8(); }), svg.size());
        if (whole * worstSize > worst * svg.size()) {
            worst = whole;
            worstSize = svg.size();
            worstKind = kind;
        }
    }
    std::printf("worst: %s +%.1f MiB (%.2f times the icon)\n", worstKind.c_str(), Mib(worst),
                static_cast<double>(worst) / static_cast<double>(worstSize));
    return 0;
}
