// The sprite workspace in the editor's window: the generated 16 MiB sprite
// and the largest sprite found in a folder (a fetched icon set's), each
// opened, its first visible thumbnails awaited, the strip scrolled and
// painted, and icons switched.
// Usage: sprite_ui_bench [folder] [switches]   (needs a display; xvfb-run)
// One line per sprite, then the summary: "open O ms, first thumbnails F ms,
// longest timer run T ms, strip paint P ms, switch S ms" (the worst of the
// sprites; paint and switch are medians).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/documents/DocumentRoadSeams.h"
#include "editor/frame/MainFrame.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/session/SpriteSession.h"
#include "sprites/ui/SpriteWorkspaceController.h"
#include "sprites/ui/SpriteWorkspacePanel.h"
#include "sprites/ui/SvgSpriteStrip.h"
#include "support/BenchSupport.h"
#include "support/GeneratedIcons.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/document/support/AnsweringServices.h"

using document_test_support::AnsweringServices;

namespace {

// Times the sprite workspace inside a real main frame, without entering the toolkit's main loop.
// The entry point installs the services, writes or picks the sprite files, builds one frame and
// runs the measurement on each file in turn. The measurement opens the file through the frame's
// document controller, then reads progress from the panel, its strip and the shown session while
// it pumps events by hand. The services and the workspace have to be installed before the first
// file is opened.
class SpriteUiBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

class BenchSpriteRoad : public sw::SpriteRoadService {
public:
    // Loads the whole text to decide; every result except NotSprite counts as a sprite, not just a
    // successful load.
    bool IsSymbolSprite(const std::string& text) const override
    {
        swsprite::Source source;
        return source.Load(wxString::FromUTF8(text)) != swsprite::Source::LoadResult::NotSprite;
    }
    bool CreateSpriteSession(const std::string& text, const wxString& path, std::optional<int> precision,
                             std::unique_ptr<qvSvgDocument>& document, wxString& message) const override
    {
        // The return value reports whether the text is a sprite, not whether a document was made,
        // so the caller has to look at the document and message too. An absent precision is passed
        // on as -1.
        bool isSprite = false;
        document =
            swsprite::Session::Create(wxString::FromUTF8(text), path, &message, &isSprite, precision.value_or(-1));
        return isSprite;
    }
};

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper middle
// value: for 12 paints, index 6, the seventh smallest. An empty list gives 0, which happens when
// no icon switch was accepted.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Tests the condition before the clock, so one that already holds returns true without handling an
// event. The limit is checked between passes only, and a long handler can overrun it. Idle
// processing is called by hand because no main loop is running to do it.
template <typename Done>
bool PumpUntil(Done done, double limitMs)
{
    const auto start = Clock::now();
    while (!done()) {
        if (MsSince(start) > limitMs)
            return false;
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
    }
    return true;
}

struct Figures {
    double open = 0;
    double thumbnails = 0;
    double longestRun = 0;
    double paint = 0;
    double switching = 0;
};

// Null when the canvas has no document or its document carries no session of this type; otherwise
// the returned pointer shares ownership and keeps the session alive during the measurement.
std::shared_ptr<swsprite::Session> ShownSession(sw::MainFrame& frame)
{
    const qvSvgDocument* document = frame.GetCanvas()->GetDocument();
    return document ? std::dynamic_pointer_cast<swsprite::Session>(document->GetSpriteSession()) : nullptr;
}

// Gives nothing if the file is refused, if the panel or session is missing, or if the visible
// thumbnails take longer than a minute.
std::optional<Figures> Measure(sw::MainFrame& frame, const std::filesystem::path& file, int switches)
{
    Figures figures;
    const auto start = Clock::now();
    if (!frame.Documents().OpenDocument(wxString::FromUTF8(file.string())))
        return std::nullopt;
    figures.open = MsSince(start);
    sw::SpriteWorkspacePanel* panel = sw::FindSpriteWorkspacePanel(frame);
    const std::shared_ptr<swsprite::Session> session = ShownSession(frame);
    if (!panel || !session)
        return std::nullopt;
    sw::SvgSpriteStrip* strip = panel->GetStrip();
    // The counts are compared first because strip positions are used as session entry indices
    // below. Entries that cannot be projected are passed over; waiting for their thumbnails would
    // run into the time limit.
    const auto visibleDone = [&] {
        if (!panel->IsShown() || strip->GetCount() != session->EntryCount())
            return false;
        for (const std::size_t i : strip->GetVisibleItems())
            if (session->CanProjectEntry(i) && !strip->GetItem(i)->thumbnail.IsOk())
                return false;
        return true;
    };
    if (!PumpUntil(visibleDone, 60000))
        return std::nullopt;
    // Counted from the same start as the open time, so it includes it.
    figures.thumbnails = MsSince(start);

    // Scrolled a page at a time to the end; each stop painted.
    std::vector<double> paints;
    int x = 0;
    int y = 0;
    strip->GetViewStart(&x, &y);
    // Positions are in scroll units: from a start of 0 the stops are 0, 8, 16 and so on up to 88.
    // A stop whose thumbnails are late is painted anyway after ten seconds.
    for (int step = 0; step < 12; ++step) {
        strip->Scroll(x + step * 8, y);
        PumpUntil(visibleDone, 10000);
        const auto painted = Clock::now();
        // Refresh only marks the strip as needing a paint; Update carries it out at once, so the
        // drawing falls inside the timed span.
        strip->Refresh(false);
        strip->Update();
        paints.push_back(MsSince(painted));
    }
    figures.paint = Median(paints);

    std::vector<double> switchTimes;
    const std::size_t count = session->EntryCount();
    // Strides of seven avoid stepping through neighbours: with 10 entries the indices run 7, 4, 1,
    // 8. A sprite with a single entry has nothing to switch to and reports 0.
    for (int i = 1; i <= switches && count > 1; ++i) {
        const std::size_t index = static_cast<std::size_t>(i * 7) % count;
        const auto switched = Clock::now();
        if (!session->RequestEntryActivation(index))
            continue;
        // Recorded before the pump, so the figure covers the activation call alone. Letting the
        // panel's timer finish keeps its work out of the next switch.
        switchTimes.push_back(MsSince(switched));
        PumpUntil([&] { return !panel->IsTimerPending(); }, 10000);
    }
    figures.switching = Median(switchTimes);
    figures.longestRun = static_cast<double>(panel->LongestRunUs()) / 1000.0;
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = argc > 1 ? argv[1] : "";
    // Text that is not a number reads as 0 and is raised to 1, as are negative values.
    const int switches = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    // Set before the toolkit starts, so that wxEntryStart uses this instance.
    wxApp::SetInstance(new SpriteUiBenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "sprite_ui_bench: the toolkit did not start (is there a display?)\n");
        return 1;
    }
    swsvg::InstallDocumentServices(std::make_unique<AnsweringServices>("sprite_ui_bench", wxNO));
    sw::InstallSpriteRoadService(std::make_unique<BenchSpriteRoad>());

    std::vector<std::filesystem::path> sprites;
    const std::filesystem::path generated = std::filesystem::temp_directory_path() / "sprite_ui_bench_large.svg";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is opened.
    std::ofstream(generated, std::ios::binary) << GeneratedLargeSprite();
    sprites.push_back(generated);
    if (!folder.empty()) {
        std::error_code error;
        std::optional<std::filesystem::path> largest;
        std::uintmax_t largestSize = 0;
        for (const std::filesystem::path& file : sw_bench::SvgFilesBelow(folder, error)) {
            const std::uintmax_t size = std::filesystem::file_size(file, error);
            // Smaller files are dropped before being read: after one of 300 KB, one of 200 KB is
            // skipped. Ties keep the earlier file.
            if (error || size <= largestSize || size > 16u * 1024 * 1024)
                continue;
            std::ifstream in(file, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (text.find("<symbol") == std::string::npos)
                continue;
            // Updated only once the symbol test has passed, so a large plain SVG cannot displace a
            // smaller sprite.
            largest = file;
            largestSize = size;
        }
        if (!largest) {
            std::fprintf(stderr, "sprite_ui_bench: no sprite below %s\n", folder.string().c_str());
            return 1;
        }
        sprites.push_back(*largest);
    }

    // Each field takes its own maximum, so the summary can combine figures from different sprites.
    Figures worst;
    bool measured = false;
    {
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        auto* frame = new sw::MainFrame(wxS("sprite_ui_bench"), options);
        sw::InstallSpriteWorkspace(*frame);
        frame->SetSize(1200, 800);
        frame->Show();
        for (int i = 0; i < 20; ++i)
            wxYield();
        for (const std::filesystem::path& sprite : sprites) {
            const std::optional<Figures> figures = Measure(*frame, sprite, switches);
            if (!figures) {
                std::fprintf(stderr, "sprite_ui_bench: %s did not open as a sprite\n", sprite.string().c_str());
                frame->Destroy();
                return 1;
            }
            std::printf("%s: open %.1f ms, first thumbnails %.1f ms, longest timer run %.1f ms, strip paint %.2f ms, "
                        "switch %.1f ms\n",
                        sprite.filename().string().c_str(), figures->open, figures->thumbnails, figures->longestRun,
                        figures->paint, figures->switching);
            worst.open = std::max(worst.open, figures->open);
            worst.thumbnails = std::max(worst.thumbnails, figures->thumbnails);
            worst.longestRun = std::max(worst.longestRun, figures->longestRun);
            worst.paint = std::max(worst.paint, figures->paint);
            worst.switching = std::max(worst.switching, figures->switching);
            measured = true;
            // Clears the modified state before the next sprite is opened or the frame is
            // destroyed.
            if (qvSvgDocument* document = frame->ActiveDocument())
                document->MarkSaved();
        }
        // Destroying a top-level window is deferred, so events are handled once more before the
        // toolkit is shut down.
        frame->Destroy();
        wxYield();
    }
    std::filesystem::remove(generated);
    if (!measured)
        return 1;
    std::printf("open %.1f ms, first thumbnails %.1f ms, longest timer run %.1f ms, strip paint %.2f ms, switch %.1f ms\n",
                worst.open, worst.thumbnails, worst.longestRun, worst.paint, worst.switching);
    wxEntryCleanup();
    return 0;
}
