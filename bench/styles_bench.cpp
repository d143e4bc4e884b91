// Styles folder throughput, and applying a style to SVG files.
//
//   styles_bench [scratch folder]
//   styles_bench --apply <folder of SVG files> [output folder]
//   styles_bench --gallery [scratch folder]      (on a display: xvfb-run -a)
//
// Fills a fresh "Styles" folder inside the scratch folder (default: a new
// folder under the system's temporary folder, removed afterwards) with 1,024
// libraries of ten styles through the store, then lists it; creates one
// library of nearly 4 MiB, loads it (bounded read and parse) and saves an
// edit of it (lock, baseline check, recovery copy, atomic write, read back).
// The files stay in a scratch folder given on the command line, for outside
// checks. The last line is the summary.
//
// With --apply, one style (a gradient fill and a solid stroke) is applied in
// place to the text of every .svg file of the folder, then to a generated
// source of 16 MiB; the changed texts go to the output folder when one is
// given, so that outside tools can check them.
//
// With --gallery, the Styles tab shows one library of 1,024 styles in a
// 300 x 800 gallery: its first paint (every visible preview rendered), a
// repaint from the cached previews, one page scrolled, and the capture
// dialog built over 1,024 captured appearances. The library stays in the
// scratch folder when one is given.
#include <chrono>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>


#include <fstream>
#include <sstream>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include "platform/FileIo.h"
#include "styles/ui/StyleCaptureDialog.h"
#include "styles/ui/StylesPanel.h"
#include "styles/library/LibraryFile.h"
#include "styles/library/LibraryStore.h"
#include "styles/library/SourceStyleApplication.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace swstyles;

namespace {

long long Milliseconds(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

ElementStyle SampleStyle(int index, std::size_t stops, std::size_t nameLength)
{
    ElementStyle style;
    style.key = "style-" + std::to_string(index);
    style.name = "Style " + std::to_string(index);
    style.name.resize(std::max(style.name.size(), nameLength), 'n');
    style.properties["stroke-width"] = std::to_string(1 + index % 7) + ".5";
    style.properties["stroke-dasharray"] = "4 2";
    if (stops == 0) {
        style.fill.kind = PaintKind::Solid;
        style.fill.color = "#1E90FF";
        style.stroke.kind = PaintKind::CurrentColor;
        return style;
    }
    for (Paint* paint : {&style.fill, &style.stroke}) {
        paint->kind = paint == &style.fill ? PaintKind::LinearGradient : PaintKind::RadialGradient;
        paint->transform = "rotate(15 24 24)";
        for (std::size_t i = 0; i < stops; ++i)
            paint->stops.push_back({std::to_string(i) + "%", "rgba(10,20,30,.5)", "1"});
    }
    style.fill.coordinates = {{"x1", "0%"}, {"x2", "100%"}};
    return style;
}

bool Fail(const char* what, const Diagnostic& d)
{
    std::fprintf(stderr, "%s: %s: %s\n", what, d.code.c_str(), d.message.c_str());
    return false;
}

ElementStyle ApplyBenchStyle()
{
    ElementStyle style;
    style.key = "bench";
    style.name = "Bench";
    style.fill.kind = PaintKind::LinearGradient;
    style.fill.stops = {{"0", "#1E90FF", "1"}, {"1", "currentColor", ".5"}};
    style.stroke.kind = PaintKind::Solid;
    style.stroke.color = "#202020";
    style.properties["stroke-width"] = "2";
    style.properties["stroke-linecap"] = "round";
    return style;
}

std::string ReadFileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// About 16 MiB of artwork in under 20,000 elements: long path data.
std::string LargeSource()
{
    std::string segment;
    for (int i = 0; i < 1600; ++i)
        segment += "L" + std::to_string(i % 97) + "." + std::to_string(i % 10) + " " + std::to_string((i * 7) % 89) + " ";
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">\n";
    // Room is left for what the style adds, since the result must stay
    // within the same 16 MiB limit to be verified.
    const std::size_t limit = 16u * 1024 * 1024 - 512 * 1024;
    int index = 0;
    while (true) {
        std::string element = "<path id=\"p" + std::to_string(index++) + "\" d=\"M0 0" + segment + "Z\"/>\n";
        if (text.size() + element.size() + 8 > limit)
            break;
        text += element;
    }
    return text + "</svg>\n";
}

class GalleryBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

int RunGallery(int argc, char** argv)
{
    const bool keep = argc > 2;
    const fs::path scratch = keep ? fs::absolute(argv[2])
                                  : fs::temp_directory_path() /
                                        ("sw-styles-gallery-bench-" + std::to_string(swplatform::CurrentProcessId()));
    const StyleLibraryStore store(scratch / "Styles");
    std::error_code ignored;
    fs::remove_all(store.Folder(), ignored);
    StyleLibrary library{"gallery", "Gallery", {}};
    swstyles::IconStyleCaptureResult capture;
    for (int i = 0; i < 1024; ++i) {
        ElementStyle style = SampleStyle(i % 10, 0, 0);
        style.key = "style-" + std::to_string(i);
        style.name = "Style " + std::to_string(i);
        style.fill.kind = PaintKind::Solid;
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06X", (static_cast<unsigned>(i) * 2654435u) & 0xFFFFFFu);
        style.fill.color = colour;
        library.styles.push_back(style);
        capture.styles.push_back({style, 1, {}});
    }
    Diagnostic d;
    StoredLibrary stored;
    if (!CreateLibrary(store, library, stored, d))
        return Fail("create", d), 1;

    wxApp::SetInstance(new GalleryBenchApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display: run under xvfb-run -a\n");
        return 1;
    }
    wxInitAllImageHandlers();
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("styles bench"));
    swstylesui::StylesPanelOptions options;
    options.stylesFolder = store.Folder();
    auto* panel = new swstylesui::StylesPanel(frame, nullptr, std::move(options));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    // Grow the window until the gallery itself is 300 by 800.
    wxSize size(400, 1000);
    for (int i = 0; i < 8 && panel->Gallery()->GetClientSize() != wxSize(300, 800); ++i) {
        frame->SetClientSize(size);
        frame->Layout();
        for (int settle = 0; settle < 5; ++settle)
            wxYield();
        const wxSize gallery = panel->Gallery()->GetClientSize();
        size += wxSize(300 - gallery.x, 800 - gallery.y);
    }
    wxYield();
    const auto paint = [&] {
        panel->Gallery()->Refresh(false);
        panel->Gallery()->Update();
    };
    panel->RefreshGallery();
    auto start = Clock::now();
    paint();
    const long long first = Milliseconds(start);
    start = Clock::now();
    paint();
    const long long repaint = Milliseconds(start);
    start = Clock::now();
    panel->Gallery()->Scroll(0, panel->Gallery()->GetClientSize().y / panel->FromDIP(8));
    paint();
    const long long scroll = Milliseconds(start);
    start = Clock::now();
    {
        swstylesui::StyleCaptureDialog dialog(frame, capture, store, {}, std::string());
    }
    const long long captured = Milliseconds(start);
    std::fprintf(stdout, "gallery %d x %d, %zu styles, %zu previews cached\n", panel->Gallery()->GetClientSize().x,
                 panel->Gallery()->GetClientSize().y, library.styles.size(), panel->PreviewCacheSize());
    frame->Destroy();
    wxYield();
    if (!keep)
        fs::remove_all(scratch, ignored);
    std::printf("gallery first %lld ms, repaint %lld ms, scroll %lld ms, capture %lld ms\n", first, repaint, scroll,
                captured);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

int RunApply(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: styles_bench --apply <folder> [output folder]\n");
        return 2;
    }
    const fs::path input = argv[2];
    const fs::path output = argc > 3 ? fs::path(argv[3]) : fs::path();
    if (!output.empty())
        fs::create_directories(output);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(input))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    const ElementStyle style = ApplyBenchStyle();
    std::size_t changed = 0;
    std::size_t unchanged = 0;
    std::size_t refused = 0;
    std::vector<std::string> texts;
    texts.reserve(files.size());
    for (const fs::path& file : files)
        texts.push_back(ReadFileText(file));
    auto start = Clock::now();
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string result;
        Diagnostic d;
        std::uint64_t targets = 0;
        if (!MapStyleEditToSource(style, 0, {}, texts[i], result, d, targets)) {
            ++refused;
            std::fprintf(stderr, "%s: %s\n", files[i].filename().string().c_str(), d.code.c_str());
            continue;
        }
        if (result == texts[i]) {
            ++unchanged;
            continue;
        }
        ++changed;
        if (!output.empty())
            std::ofstream(output / files[i].filename(), std::ios::binary) << result;
    }
    const double seconds = std::max(1e-9, std::chrono::duration<double>(Clock::now() - start).count());

    const std::string large = LargeSource();
    start = Clock::now();
    std::string result;
    Diagnostic d;
    std::uint64_t targets = 0;
    const bool largeOk = MapStyleEditToSource(style, 0, {}, large, result, d, targets);
    const long long largeMs = Milliseconds(start);
    if (!largeOk)
        std::fprintf(stderr, "16 MiB source: %s: %s\n", d.code.c_str(), d.message.c_str());
    std::printf("%zu files (%zu changed, %zu unchanged, %zu refused) at %.0f files/s; %.1f MiB source, %llu targets, "
                "in %lld ms%s\n",
                files.size(), changed, unchanged, refused, files.size() / seconds, large.size() / 1048576.0,
                static_cast<unsigned long long>(targets), largeMs, largeOk ? "" : " (refused)");
    return largeOk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--apply")
        return RunApply(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--gallery")
        return RunGallery(argc, argv);
    const bool keep = argc > 1;
    const fs::path scratch = keep ? fs::absolute(argv[1])
                                  : fs::temp_directory_path() / ("sw-styles-bench-" + std::to_string(swplatform::CurrentProcessId()));
    const StyleLibraryStore store(scratch / "Styles");
    std::error_code ignored;
    fs::remove_all(store.Folder(), ignored);
    Diagnostic d;
    for (int i = 0; i < 1024; ++i) {
        StyleLibrary library{"lib-" + std::to_string(i), "Library " + std::to_string(1023 - i), {}};
        for (int s = 0; s < 10; ++s)
            library.styles.push_back(SampleStyle(s, 0, 0));
        StoredLibrary stored;
        if (!CreateLibrary(store, library, stored, d))
            return Fail("create", d), 1;
    }
    auto start = Clock::now();
    std::vector<LibrarySummary> summaries;
    if (!ListLibraries(store, summaries, d) || summaries.size() != 1024)
        return Fail("list", d), 1;
    const long long listed = Milliseconds(start);

    // The large library goes to its own folder so the listing above stays
    // at 1,024 libraries of ten styles.
    const StyleLibraryStore bigStore(scratch / "Large" / "Styles");
    fs::remove_all(bigStore.Folder(), ignored);
    StyleLibrary big{"large", "Large", {}};
    std::string text;
    // Styles of equal size up to just below the limit.
    std::string empty;
    WriteStyleLibrary(big, empty, d);
    big.styles.push_back(SampleStyle(0, 18, 900));
    if (!WriteStyleLibrary(big, text, d))
        return Fail("write", d), 1;
    const std::size_t perStyle = text.size() - empty.size() + 8;
    big.styles.clear();
    for (std::size_t i = 0; i < 1024 && empty.size() + (i + 1) * perStyle <= kMaxLibraryBytes; ++i)
        big.styles.push_back(SampleStyle(static_cast<int>(i), 18, 900));
    StoredLibrary created;
    if (!CreateLibrary(bigStore, big, created, d))
        return Fail("create large", d), 1;
    std::fprintf(stdout, "large library: %zu styles, %zu bytes\n", big.styles.size(), created.baseline.bytes.size());

    start = Clock::now();
    StoredLibrary loaded;
    if (!LoadLibrary(bigStore, "large", loaded, d))
        return Fail("load", d), 1;
    const long long read = Milliseconds(start);

    StyleLibrary edited = loaded.library;
    edited.name = "Large, edited";
    start = Clock::now();
    StoredLibrary saved;
    if (!SaveLibrary(bigStore, edited, loaded.baseline, saved, d))
        return Fail("save", d), 1;
    const long long written = Milliseconds(start);

    if (!keep)
        fs::remove_all(scratch, ignored);
    std::printf("1024 libraries listed in %lld ms, 4 MiB read in %lld ms, written in %lld ms\n", listed, read, written);
    return 0;
}
