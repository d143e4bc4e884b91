// What claiming an inline session costs beside the open it guards: a session
// folder with a 16 MiB exchange file is made in the given folder, the claim
// (which reads the exchange file twice) and the "open" publication (once)
// are timed, and so is the plain open of the same file as the peer: the
// bounded read the document road makes and the load into a document.
// Each figure is the fastest of several runs, each run on a fresh session.
// Usage: inline_bench <folder> [runs]
// The sessions are left in the folder for outside tools.
// Last line: "claim C ms, publish P ms, open O ms".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sys/stat.h>

#include "common/files/SourceFile.h"
#include "ide/InlineSessionClaim.h"
#include "svg/document/qvSvgDocument.h"

namespace {

namespace fs = std::filesystem;

// Just under 16 MiB of valid SVG: one path whose data runs long.
std::string LargeIcon()
{
    constexpr std::size_t kTarget = 16u * 1024 * 1024 - 4096;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">"
                      "<path d=\"M0 0";
    const std::string step = " l0.5 0.25 l-0.5 -0.25";
    while (svg.size() + step.size() + 64 < kTarget)
        svg += step;
    svg += "\" fill=\"none\" stroke=\"#000\"/></svg>\n";
    return svg;
}

void WritePrivate(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ::chmod(path.c_str(), 0600);
}

// A prepared session as the IDE leaves it; its exchange file.
fs::path MakeSession(const fs::path& base, int run, const std::string& icon)
{
    char id[40];
    std::snprintf(id, sizeof id, "0b5e2a6c-1d3f-4a7b-9c8d-%012d", run);
    const fs::path sessions = base / "inline-sessions";
    const fs::path folder = sessions / id;
    fs::remove_all(folder);
    fs::create_directories(folder);
    ::chmod(sessions.c_str(), 0700);
    ::chmod(folder.c_str(), 0700);
    WritePrivate(folder / "exchange.svg", icon);
    WritePrivate(folder / "shapewright-inline.json",
                 std::string("{\"schemaVersion\":1,\"protocol\":\"shapewright-inline-context\",\"sessionId\":\"") + id +
                     "\",\"exchangeFile\":\"exchange.svg\",\"hostDisplayName\":\"Bench\"}");
    WritePrivate(folder / "shapewright-inline-state.json", "");
    return folder / "exchange.svg";
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: inline_bench <folder> [runs]\n");
        return 2;
    }
    const fs::path base = fs::absolute(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    fs::create_directories(base);
    const std::string icon = LargeIcon();
    double claim = 1e300;
    double publish = 1e300;
    double open = 1e300;
    for (int run = 0; run < runs; ++run) {
        const fs::path exchange = MakeSession(base, run, icon);
        const wxString path = wxString::FromUTF8(exchange.string());

        const auto openStart = std::chrono::steady_clock::now();
        sw::DiskBaseline opened;
        if (!sw::ReadSourceFileSnapshot(exchange, opened, nullptr, swide::kExchangeFileLimit)) {
            std::fprintf(stderr, "inline_bench: the exchange file could not be read\n");
            return 1;
        }
        qvSvgDocument document;
        if (!document.LoadFromData(wxString::FromUTF8(opened.bytes), path, false)) {
            std::fprintf(stderr, "inline_bench: the exchange file did not load\n");
            return 1;
        }
        const double openMs = Ms(std::chrono::steady_clock::now() - openStart);
        open = std::min(open, openMs);

        const std::optional<swide::InlineSvgContext> binding = swide::FindInlineSvgContextForFile(path);
        std::unique_ptr<swide::InlineSessionClaim> claimed;
        swide::Diagnostic diagnostic;
        const auto claimStart = std::chrono::steady_clock::now();
        const swide::InlineClaimResult result = swide::ClaimInlineSession(path, binding, claimed, diagnostic, &opened);
        const double claimMs = Ms(std::chrono::steady_clock::now() - claimStart);
        claim = std::min(claim, claimMs);
        if (result != swide::InlineClaimResult::Claimed || !claimed) {
            std::fprintf(stderr, "inline_bench: the claim failed (%s)\n", diagnostic.code.c_str());
            return 1;
        }
        const auto publishStart = std::chrono::steady_clock::now();
        if (!claimed->PublishLifecycle(false, "attached", diagnostic)) {
            std::fprintf(stderr, "inline_bench: the publication failed\n");
            return 1;
        }
        const double publishMs = Ms(std::chrono::steady_clock::now() - publishStart);
        publish = std::min(publish, publishMs);
        std::fprintf(stderr, "run %d: claim %.1f ms, publish %.1f ms, open %.1f ms\n", run + 1, claimMs, publishMs,
                     openMs);
    }
    std::printf("claim %.1f ms, publish %.1f ms, open %.1f ms\n", claim, publish, open);
    return 0;
}
