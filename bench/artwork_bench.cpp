// Renders every built-in picture into the bundle its readers ask for: one
// rendering at three times the size, resampled to the five display scales.
// The main window renders most of them while it starts, so the whole set
// must stay well under 200 ms.
// Usage: artwork_bench [output folder]   (writes <name>.png at scale 1 there;
// needs a display for the toolkit's bitmaps: use xvfb-run)
// Last line: "N texts, S s, R bundles/s".
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "ui/InterfaceArtwork.h"
#include "ui/SvgBitmaps.h"

namespace {

class ArtworkBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Logical size each kind of picture is shown at.
wxSize ArtworkBundleSize(const std::string& name)
{
    if (name.rfind("SvgMessage", 0) == 0)
        return {50, 50};
    if (name.rfind("SvgIllustration", 0) == 0)
        return {80, 80};
    if (name == "SvgAppLogo" || name == "SvgAppLogoSilhouette")
        return {128, 128};
    if (name == "SvgBusyAnimation")
        return {192, 16};
    if (name == "SvgHourglass")
        return {56, 56};
    if (name.rfind("SvgCursor", 0) == 0)
        return {32, 32};
    if (name.rfind("Switch", 0) == 0)
        return {28, 15};
    return {24, 24};
}

}  // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new ArtworkBenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "artwork_bench: the toolkit did not start (no display?)\n");
        return 1;
    }
    // Messages go to the terminal; a log window would wait for a click.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    const std::string output = argc > 1 ? argv[1] : "";
    const auto& list = sw::InterfaceArtworkList();
    int failed = 0;
    const auto start = std::chrono::steady_clock::now();
    std::vector<wxBitmapBundle> bundles;
    bundles.reserve(list.size());
    for (const sw::InterfaceArtworkEntry& entry : list) {
        const wxSize size = ArtworkBundleSize(entry.name);
        bundles.push_back(sw::MakeSvgBitmapBundle(*entry.text, size.x, size.y));
        if (!bundles.back().IsOk())
            ++failed;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!output.empty()) {
        for (size_t i = 0; i < list.size(); ++i)
            if (bundles[i].IsOk())
                bundles[i]
                    .GetBitmap(bundles[i].GetDefaultSize())
                    .ConvertToImage()
                    .SaveFile(wxString::FromUTF8(output + "/" + list[i].name + ".png"), wxBITMAP_TYPE_PNG);
    }
    if (failed > 0)
        std::printf("%d texts did not render\n", failed);
    std::printf("%zu texts, %.3f s, %.0f bundles/s\n", list.size(), seconds,
                seconds > 0 ? double(list.size()) / seconds : 0.0);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return failed > 0 ? 1 : 0;
}
