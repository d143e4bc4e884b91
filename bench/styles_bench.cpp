// Styles folder throughput.
//
//   styles_bench [scratch folder]
//
// Fills a fresh "Styles" folder inside the scratch folder (default: a new
// folder under the system's temporary folder, removed afterwards) with 1,024
// libraries of ten styles through the store, then lists it; creates one
// library of nearly 4 MiB, loads it (bounded read and parse) and saves an
// edit of it (lock, baseline check, recovery copy, atomic write, read back).
// The files stay in a scratch folder given on the command line, for outside
// checks. The last line is the summary.
#include <chrono>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>


#include "platform/FileIo.h"
#include "styles/library/LibraryFile.h"
#include "styles/library/LibraryStore.h"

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

}  // namespace

int main(int argc, char** argv)
{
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
