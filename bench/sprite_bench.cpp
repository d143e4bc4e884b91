// Sprite loading throughput.
//
//   sprite_bench <folder> [--large] [--edits] [--session] [--export <out>]
//
// Every *.svg under the folder is loaded as a sprite; each sprite gets one
// line per icon with its kind, flags and reason, for review. --large adds a
// generated 16 MiB sprite of 100,000 elements with shared gradients and
// class rules, and two plain 16 MiB icons, one with a defs (which passes the
// triage and is decided from its scanned element names). --edits times, on
// every sprite (the large one too), the previews of the first four icons
// while the sprite is loaded (and, on the sprite's line, before it is), the
// rename of the first icon and its move to the end, each change reloaded
// as its caller would; the summary gives the slowest real-sprite previews
// and the large sprite's rename and move (the slowest real ones without
// --large). The last line is the summary; the line before it gives the
// same slowest figures in CPU time of the timing thread, which the load of
// a shared machine moves much less than wall time. --export converts every
// icon of every sprite to its standalone SVG, then exports each sprite
// through the export engine into <out> as SVG and as PNG at 24 and 48
// pixels; the summary adds the icon count, the median conversion time and
// the two export times. --session opens every sprite (the large one too) as
// an editing session to its first workspace, composes the text to save with
// 1, 10 and 100 edited icons, and moves the first icon to the end as one
// recorded step with its undo and redo; the summary gives the large
// sprite's figures (the slowest real ones without --large) beside the
// engine's load of the same text, and a line before the summary the same
// figures in CPU time of the timing thread with their ratios to the load.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <time.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteStandalone.h"
#include "sprites/export/SpriteExport.h"
#include "sprites/session/SpriteSession.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "support/BenchSupport.h"
#include "support/GeneratedIcons.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kLimit = 16777216;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::string LargeSprite()
{
    return GeneratedLargeSprite();
}

std::string PlainIcon(bool withDefs)
{
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">";
    if (withDefs)
        out += "<defs><linearGradient id=\"g\"><stop offset=\"0\"/></linearGradient></defs>";
    // Many paths of modest data, as large real icons are: one huge attribute
    // would measure the XML parser's worst case instead.
    std::string data;
    for (int i = 0; i < 100; ++i)
        data += "M1 2L3 4 ";
    const std::string path = "<path fill=\"url(#g)\" d=\"" + data + "\"/>\n";
    const std::string tail = "</svg>";
    while (out.size() + path.size() + tail.size() < kLimit)
        out += path;
    return out + tail;
}

const char* KindName(swsprite::EntryKind kind)
{
    switch (kind) {
    case swsprite::EntryKind::Symbol: return "symbol";
    case swsprite::EntryKind::DefsGroupLayer: return "defs-group";
    case swsprite::EntryKind::View: return "view";
    case swsprite::EntryKind::StackLayer: return "stack";
    case swsprite::EntryKind::DefsSvgLayer: return "defs-svg";
    }
    return "?";
}

struct EditTimes {
    double previewMs = 0;
    double renameSeconds = 0;
    double moveSeconds = 0;
    double previewCpuMs = 0;
    double renameCpuSeconds = 0;
    double moveCpuSeconds = 0;
};

// A structure change as the sprite session makes it: the change, then the
// load of the new text.
double TimedChange(const swsprite::Source& source, const swsprite::StructureRequest& request, std::string& failure,
                   double& cpuSeconds)
{
    const double cpuStart = ThreadCpuSeconds();
    const auto start = Clock::now();
    wxString text;
    std::vector<std::size_t> origins;
    std::size_t active = 0;
    wxString error;
    if (!source.Transform(request, text, origins, active, &error)) {
        failure = error.utf8_str().data();
        return 0;
    }
    swsprite::Source reloaded;
    if (reloaded.Load(text, &error) != swsprite::Source::LoadResult::Loaded)
        failure = "reload failed";
    cpuSeconds = ThreadCpuSeconds() - cpuStart;
    return Seconds(start);
}

// The previews of a text no Source holds loaded, as a caller that only
// shows a sprite's first icons asks for them: the whole sprite is checked,
// parsed and qualified on the way. The fastest of three: the first run of
// the process also pays for its first large allocations.
double TimeColdPreviews(const wxString& text)
{
    return sw_bench::FastestMs(3, [&text] {
        std::vector<unsigned char> slots[4];
        std::size_t count = 0;
        swsprite::BuildEntryPreviewSource(text, slots, 4, count);
    });
}

EditTimes TimeEdits(const wxString& text, const swsprite::Source& source, double coldPreviewMs)
{
    EditTimes times;
    std::vector<unsigned char> slots[4];
    std::size_t count = 0;
    const double cpuStart = ThreadCpuSeconds();
    auto start = Clock::now();
    swsprite::BuildEntryPreviewSource(text, slots, 4, count);
    times.previewMs = Seconds(start) * 1000;
    times.previewCpuMs = (ThreadCpuSeconds() - cpuStart) * 1000;
    std::size_t previews = 0;
    for (const auto& slot : slots)
        previews += slot.empty() ? 0 : 1;
    std::string renameFailure;
    std::string moveFailure;
    if (!source.Entries().empty()) {
        swsprite::StructureRequest rename;
        rename.kind = static_cast<std::int32_t>(swsprite::StructureKind::Rename);
        // No longer than the old id: the generated sprite is at the source
        // limit, and a longer text would rightly be refused.
        std::string id = source.Entries()[0].id.utf8_str().data();
        if (id.empty())
            id = "z";
        else
            id[0] = id[0] == 'z' ? 'y' : 'z';
        rename.id = wxString::FromUTF8(id.c_str());
        times.renameSeconds = TimedChange(source, rename, renameFailure, times.renameCpuSeconds);
    }
    if (source.Entries().size() > 1) {
        swsprite::StructureRequest move;
        move.kind = static_cast<std::int32_t>(swsprite::StructureKind::Move);
        move.target = source.Entries().size() - 1;
        times.moveSeconds = TimedChange(source, move, moveFailure, times.moveCpuSeconds);
    }
    std::printf("  edits: %zu previews %.1f ms (CPU %.1f ms; %.1f ms with no loaded sprite), rename %.3f s%s%s, move "
                "%.3f s%s%s\n",
                previews, times.previewMs, times.previewCpuMs, coldPreviewMs, times.renameSeconds,
                renameFailure.empty() ? "" : " refused: ",
                renameFailure.c_str(), times.moveSeconds, moveFailure.empty() ? "" : " refused: ",
                moveFailure.c_str());
    return times;
}

}  // namespace

struct ExportTimes {
    std::size_t icons = 0;
    std::vector<double> standaloneMs;
    double svgSeconds = 0;
    double pngSeconds = 0;
};

// One sprite: every icon converted on its own, then the whole sprite
// planned and applied as SVG and as PNG.
void TimeExport(const std::string& bytes, const swsprite::Source& source, const fs::path& out, ExportTimes& times)
{
    const swsprite::SvgCodeFormatOptions options;
    for (std::size_t i = 0; i < source.Entries().size(); ++i) {
        wxString text;
        const auto start = Clock::now();
        if (source.FormatStandaloneEntrySvg(i, text, nullptr, options)) {
            times.standaloneMs.push_back(Seconds(start) * 1000);
            ++times.icons;
        }
    }
    for (const bool png : {false, true}) {
        swsprite::SpriteExportRequest request;
        request.source = bytes;
        request.context = "sprite_bench";
        request.allEntries = true;
        request.format = png ? swsprite::SpriteExportFormat::Png : swsprite::SpriteExportFormat::Svg;
        if (png)
            request.sizes = {24, 48};
        request.outputDirectory = out / (png ? "png" : "svg");
        request.createOutputDirectory = true;
        request.replaceExisting = true;
        const auto start = Clock::now();
        const swsprite::SpriteExportPlan plan = swsprite::ExportSpriteEntries({}, request, {});
        if (plan.plan.outcome != sw::IconExplorerExportOutcome::planned) {
            std::printf("  export not planned: %s\n",
                        plan.plan.diagnostics.empty() ? "" : plan.plan.diagnostics.front().message.c_str());
            continue;
        }
        const auto applied = swsprite::ExportSpriteEntriesWithEngine({}, plan.plan, plan.plan.id, request, {});
        if (applied.outcome != sw::IconExplorerExportOutcome::completed)
            std::printf("  export not applied: %s\n",
                        applied.diagnostics.empty() ? "" : applied.diagnostics.front().message.c_str());
        (png ? times.pngSeconds : times.svgSeconds) += Seconds(start);
    }
}

struct SessionTimes {
    double loadSeconds = 0;  // the engine's load of the same text
    double openSeconds = 0;
    double composeSeconds[3] = {0, 0, 0};
    int edited[3] = {0, 0, 0};
    double moveSeconds = 0;
    double undoMs = 0;
    double redoMs = 0;
    // The same steps in CPU time of the timing thread.
    double loadCpuSeconds = 0;
    double openCpuSeconds = 0;
    double composeCpuSeconds = 0;  // one edited icon
    double moveCpuSeconds = 0;
};

// Prepends a move to the first path of the icon's workspace; false when the
// icon has no editable path.
bool EditWorkspace(swsprite::Session& session, std::size_t index)
{
    if (!session.IsEntryEditable(index))
        return false;
    const std::shared_ptr<qvSvgDocument> workspace = session.PrepareEntryWorkspace(index);
    if (!workspace)
        return false;
    for (wxlunasvg::SVGElement* element : workspace->GetElements())
        if (element->hasAttribute("d")) {
            element->setAttribute("d", "M0.5 0.5" + element->getAttribute("d"));
            return true;
        }
    return false;
}

SessionTimes TimeSession(const wxString& text)
{
    SessionTimes times;
    double cpuStart = ThreadCpuSeconds();
    auto start = Clock::now();
    swsprite::Source engine;
    engine.Load(text);
    times.loadSeconds = Seconds(start);
    times.loadCpuSeconds = ThreadCpuSeconds() - cpuStart;
    wxString error;
    bool isSprite = false;
    cpuStart = ThreadCpuSeconds();
    start = Clock::now();
    std::unique_ptr<qvSvgDocument> carrier = swsprite::Session::Create(text, wxString(), &error, &isSprite);
    times.openSeconds = Seconds(start);
    times.openCpuSeconds = ThreadCpuSeconds() - cpuStart;
    if (!carrier) {
        std::printf("  session not opened: %s\n", error.utf8_str().data());
        return times;
    }
    const auto session = std::dynamic_pointer_cast<swsprite::Session>(carrier->GetSpriteSession());
    session->SetCanvasSessionCallback([](std::size_t) { return true; });
    const std::size_t targets[3] = {1, 10, 100};
    std::size_t next = 0;
    int edited = 0;
    for (int step = 0; step < 3; ++step) {
        while (edited < static_cast<int>(targets[step]) && next < session->EntryCount())
            edited += EditWorkspace(*session, next++) ? 1 : 0;
        times.edited[step] = edited;
        cpuStart = ThreadCpuSeconds();
        start = Clock::now();
        const wxString composed = session->EffectiveSource(&error);
        times.composeSeconds[step] = Seconds(start);
        if (step == 0)
            times.composeCpuSeconds = ThreadCpuSeconds() - cpuStart;
        if (composed.empty())
            std::printf("  compose of %d icons failed: %s\n", edited, error.utf8_str().data());
    }
    // The move runs on a freshly opened session, so that it times the
    // structure change itself rather than the composition of the edits.
    std::unique_ptr<qvSvgDocument> moveCarrier = swsprite::Session::Create(text, wxString(), &error, &isSprite);
    if (!moveCarrier)
        return times;
    const auto moving = std::dynamic_pointer_cast<swsprite::Session>(moveCarrier->GetSpriteSession());
    moving->SetCanvasSessionCallback([](std::size_t) { return true; });
    swsprite::StructureRequest move;
    move.kind = static_cast<std::int32_t>(swsprite::StructureKind::Move);
    move.index = 0;
    move.target = moving->EntryCount() - 1;
    std::shared_ptr<swsprite::Session::StructureState> before;
    std::shared_ptr<swsprite::Session::StructureState> after;
    cpuStart = ThreadCpuSeconds();
    start = Clock::now();
    const bool prepared = moving->ManageEntries(move, before, after, &error);
    std::unique_ptr<sw::SpriteStructureCommand> command;
    if (prepared) {
        command = std::make_unique<sw::SpriteStructureCommand>(moving, before, after);
        command->execute();
    }
    times.moveSeconds = Seconds(start);
    times.moveCpuSeconds = ThreadCpuSeconds() - cpuStart;
    if (prepared) {
        start = Clock::now();
        command->undo();
        times.undoMs = Seconds(start) * 1000;
        start = Clock::now();
        command->execute();
        times.redoMs = Seconds(start) * 1000;
    } else {
        std::printf("  move not prepared: %s\n", error.utf8_str().data());
    }
    std::printf("  session: load %.3f s, open %.3f s, compose %.3f/%.3f/%.3f s (%d/%d/%d icons), move %.3f s, undo "
                "%.2f ms, redo %.2f ms\n",
                times.loadSeconds, times.openSeconds, times.composeSeconds[0], times.composeSeconds[1],
                times.composeSeconds[2], times.edited[0], times.edited[1], times.edited[2], times.moveSeconds,
                times.undoMs, times.redoMs);
    return times;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: sprite_bench <folder> [--large] [--edits]\n");
        return 2;
    }
    bool large = false;
    bool edits = false;
    bool sessions = false;
    SessionTimes sessionFigures;
    fs::path exportFolder;
    for (int i = 2; i < argc; ++i) {
        const std::string flag = argv[i];
        large = large || flag == "--large";
        edits = edits || flag == "--edits";
        sessions = sessions || flag == "--session";
        if (flag == "--export" && i + 1 < argc)
            exportFolder = argv[++i];
    }
    ExportTimes exported;
    EditTimes slowest;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(argv[1], ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".svg")
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    std::size_t sprites = 0, entries = 0, protectedEntries = 0;
    double total = 0;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const wxString text = sw::FromUtf8(bytes);
        const double coldPreviewMs = edits ? TimeColdPreviews(text) : 0;
        swsprite::Source source;
        wxString error;
        const auto start = Clock::now();
        const auto result = source.Load(text, &error);
        total += Seconds(start);
        if (result == swsprite::Source::LoadResult::Invalid) {
            std::printf("%s: invalid: %s\n", file.string().c_str(), error.utf8_str().data());
            continue;
        }
        if (result != swsprite::Source::LoadResult::Loaded)
            continue;
        ++sprites;
        std::printf("%s: %zu entries\n", file.string().c_str(), source.Entries().size());
        for (const swsprite::Entry& entry : source.Entries()) {
            ++entries;
            if (!entry.editable)
                ++protectedEntries;
            std::printf("  %s %s%s%s %s\n", entry.id.utf8_str().data(), KindName(entry.kind),
                        entry.editable ? " editable" : "", entry.previewable ? " previewable" : "",
                        entry.reason.utf8_str().data());
        }
        if (!exportFolder.empty())
            TimeExport(bytes, source, exportFolder / file.stem(), exported);
        if (sessions) {
            const SessionTimes times = TimeSession(text);
            if (times.openSeconds > sessionFigures.openSeconds)
                sessionFigures = times;
        }
        if (edits) {
            const EditTimes times = TimeEdits(text, source, coldPreviewMs);
            slowest.previewMs = std::max(slowest.previewMs, times.previewMs);
            slowest.renameSeconds = std::max(slowest.renameSeconds, times.renameSeconds);
            slowest.moveSeconds = std::max(slowest.moveSeconds, times.moveSeconds);
            slowest.previewCpuMs = std::max(slowest.previewCpuMs, times.previewCpuMs);
            slowest.renameCpuSeconds = std::max(slowest.renameCpuSeconds, times.renameCpuSeconds);
            slowest.moveCpuSeconds = std::max(slowest.moveCpuSeconds, times.moveCpuSeconds);
        }
    }
    double largeSeconds = 0, triageMs = 0, defsSeconds = 0, largePreviewCpuMs = 0;
    if (large) {
        const wxString sprite = sw::FromUtf8(LargeSprite());
        const wxString plain = sw::FromUtf8(PlainIcon(false));
        const wxString withDefs = sw::FromUtf8(PlainIcon(true));
        const double coldPreviewMs = edits ? TimeColdPreviews(sprite) : 0;
        swsprite::Source source;
        wxString error;
        auto start = Clock::now();
        const auto result = source.Load(sprite, &error);
        largeSeconds = Seconds(start);
        if (result != swsprite::Source::LoadResult::Loaded)
            std::printf("large sprite not loaded: %s\n", error.utf8_str().data());
        if (edits && result == swsprite::Source::LoadResult::Loaded) {
            std::printf("large sprite:\n");
            const EditTimes times = TimeEdits(sprite, source, coldPreviewMs);
            slowest.renameSeconds = times.renameSeconds;
            slowest.moveSeconds = times.moveSeconds;
            slowest.renameCpuSeconds = times.renameCpuSeconds;
            slowest.moveCpuSeconds = times.moveCpuSeconds;
            largePreviewCpuMs = times.previewCpuMs;
        }
        if (sessions && result == swsprite::Source::LoadResult::Loaded) {
            std::printf("large sprite session:\n");
            sessionFigures = TimeSession(sprite);
        }
        start = Clock::now();
        if (swsprite::Source().Load(plain) != swsprite::Source::LoadResult::NotSprite)
            std::printf("plain icon not triaged as plain\n");
        triageMs = Seconds(start) * 1000;
        start = Clock::now();
        if (swsprite::Source().Load(withDefs) != swsprite::Source::LoadResult::NotSprite)
            std::printf("plain icon with defs not decided as plain\n");
        defsSeconds = Seconds(start);
    }
    if (sessions) {
        const SessionTimes& t = sessionFigures;
        const double load = t.loadCpuSeconds > 0 ? t.loadCpuSeconds : 1;
        std::printf("session CPU: load %.3f s, open %.3f s (%.2fx), compose of one icon %.3f s (%.2fx), move %.3f s "
                    "(%.2fx)\n",
                    t.loadCpuSeconds, t.openCpuSeconds, t.openCpuSeconds / load, t.composeCpuSeconds,
                    t.composeCpuSeconds / load, t.moveCpuSeconds, t.moveCpuSeconds / load);
    }
    if (edits)
        std::printf("CPU: previews %.1f ms (large sprite %.1f ms), rename %.3f s, move %.3f s\n", slowest.previewCpuMs,
                    largePreviewCpuMs, slowest.renameCpuSeconds, slowest.moveCpuSeconds);
    std::printf("%zu files, %zu sprites, %zu entries, %zu protected, %.3f s; large sprite %.3f s, plain triage %.1f ms, "
                "plain with defs %.3f s",
                files.size(), sprites, entries, protectedEntries, total, largeSeconds, triageMs, defsSeconds);
    if (edits)
        std::printf(", previews %.1f ms, rename %.3f s, move %.3f s", slowest.previewMs, slowest.renameSeconds,
                    slowest.moveSeconds);
    if (!exportFolder.empty()) {
        std::vector<double>& ms = exported.standaloneMs;
        std::sort(ms.begin(), ms.end());
        std::printf(", export %zu icons, standalone %.2f ms median, svg %.2f s, png %.2f s", exported.icons,
                    ms.empty() ? 0.0 : ms[ms.size() / 2], exported.svgSeconds, exported.pngSeconds);
    }
    if (sessions) {
        const SessionTimes& t = sessionFigures;
        std::printf(", load %.3f s, open %.3f s, compose %.3f/%.3f/%.3f s, move %.3f s, undo %.2f ms, redo %.2f ms",
                    t.loadSeconds, t.openSeconds, t.composeSeconds[0], t.composeSeconds[1], t.composeSeconds[2],
                    t.moveSeconds, t.undoMs, t.redoMs);
    }
    std::printf("\n");
    return 0;
}
