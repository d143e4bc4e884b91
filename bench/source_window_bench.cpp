// Times the Source Code window's SVG tab after an edit on an icon of many
// random closed paths (69 straight segments each): what the window's thread paid for the whole text
// before it was made elsewhere (text, indentation and SetText in one go),
// and what it pays now (the worker's copy of the document, then SetText of
// the finished text), beside the worker's own time for the text; then what
// the window pays after an edit of one path, when it replaces only the
// changed range of the text it shows.
// Usage: source_window_bench [--paths N] [--runs R]   (defaults 15000 and 3;
// needs a display for the toolkit's windows: use xvfb-run -a)
// Each figure is the fastest of R runs. Last line:
// "source window at N paths: before B ms on the window's thread; now copy C ms + SetText S ms there, worker W ms, text T bytes".
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/stc/stc.h>

#include "common/text/TextConversion.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/source/SourceCodeDialog.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/SourceTextView.h"

namespace {

using Clock = std::chrono::steady_clock;

class SourceBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// As the selection response bench writes them: 69 straight segments a
// path, about 1 KB of path data each.
std::string RandomIcon(int paths)
{
    std::mt19937 random(176);
    std::uniform_real_distribution<double> centre(20, 492);
    std::uniform_real_distribution<double> step(-20, 20);
    std::uniform_int_distribution<int> colour(0, 0xffffff);
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" "
                       "viewBox=\"0 0 512 512\">\n";
    char buffer[64];
    for (int i = 0; i < paths; ++i) {
        const double cx = centre(random), cy = centre(random);
        std::snprintf(buffer, sizeof buffer, "<path fill=\"#%06x\" d=\"M%.2f %.2f", colour(random), cx, cy);
        text += buffer;
        for (int k = 0; k < 69; ++k) {
            std::snprintf(buffer, sizeof buffer, " L%.2f %.2f", std::clamp(cx + step(random), 0.0, 512.0),
                          std::clamp(cy + step(random), 0.0, 512.0));
            text += buffer;
        }
        text += " Z\"/>\n";
    }
    return text + "</svg>\n";
}

}  // namespace

int main(int argc, char** argv)
{
    int paths = 15000;
    int runs = 3;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--paths") == 0)
            paths = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    wxApp::SetInstance(new SourceBenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "source_window_bench: the toolkit could not start (no display?)\n");
        return 1;
    }
    wxLog::EnableLogging(false);
    int status = 0;
    {
        qvSvgDocument document;
        if (!document.LoadFromUtf8(RandomIcon(paths), wxS("many.svg"), true)) {
            std::fprintf(stderr, "source_window_bench: the icon did not load\n");
            wxEntryCleanup();
            return 1;
        }
        const auto generator = [&](sw::SourceCodeFormat format) { return sw::DocumentCodeText(&document, format); };
        double before = 1e300, copyMs = 1e300, setTextMs = 1e300, workerMs = 1e300;
        std::size_t bytes = 0;

        // As the window did it: everything on the window's thread.
        auto* old = new sw::SourceCodeDialog(nullptr, generator);
        old->Show();
        wxYield();
        for (int run = 0; run < runs; ++run) {
            const Clock::time_point start = Clock::now();
            old->GenerateCurrentTab();
            before = std::min(before, Ms(start, Clock::now()));
        }
        old->Destroy();
        wxYield();

        // As it does now: the window asks, the copy is taken on its thread,
        // the text is made from the copy, and the window shows it.
        auto* now = new sw::SourceCodeDialog(nullptr, generator, {},
                                             [](sw::SourceCodeFormat, bool, std::uint64_t) { return true; });
        now->Show();
        wxYield();
        for (int run = 0; run < runs; ++run) {
            now->GenerateCurrentTab();
            Clock::time_point start = Clock::now();
            std::unique_ptr<qvSvgDocument> copy = document.CopyForSaveText();
            copyMs = std::min(copyMs, Ms(start, Clock::now()));
            if (!copy) {
                std::fprintf(stderr, "source_window_bench: the document could not be copied\n");
                status = 1;
                break;
            }
            start = Clock::now();
            const wxString text = sw::SourceCodeDialog::ShownText(
                sw::SourceCodeFormat::Svg, sw::DocumentCodeText(copy.get(), sw::SourceCodeFormat::Svg), true);
            bytes = sw::ToUtf8(text).size();
            copy.reset();
            workerMs = std::min(workerMs, Ms(start, Clock::now()));
            start = Clock::now();
            if (!now->ApplyText(now->NewestTicket(), text, bytes)) {
                std::fprintf(stderr, "source_window_bench: the window refused its newest text\n");
                status = 1;
                break;
            }
            setTextMs = std::min(setTextMs, Ms(start, Clock::now()));
        }
        // The shown text's two parts on the window's thread: the view takes
        // the text, then styles all of it.
        double takeMs = 1e300, styleMs = 1e300;
        if (status == 0) {
            const wxString text = now->Notebook() ? static_cast<wxStyledTextCtrl*>(now->Notebook()->GetPage(0))->GetText()
                                                  : wxString();
            wxStyledTextCtrl* view = sw::CreateSourceTextView(now);
            for (int run = 0; run < runs; ++run) {
                view->SetReadOnly(false);
                view->ClearAll();
                Clock::time_point start = Clock::now();
                view->SetText(text);
                takeMs = std::min(takeMs, Ms(start, Clock::now()));
                start = Clock::now();
                view->Colourise(0, -1);
                styleMs = std::min(styleMs, Ms(start, Clock::now()));
            }
        }
        // After an edit of one path: the worker finds where the new text
        // differs from the shown one, and the window replaces that range.
        double replaceMs = 1e300, findMs = 1e300;
        std::size_t changedBytes = 0;
        if (status == 0) {
            const std::string first = sw::ToUtf8(sw::SourceCodeDialog::ShownText(
                sw::SourceCodeFormat::Svg, sw::DocumentCodeText(&document, sw::SourceCodeFormat::Svg), true));
            // The same text with one path in the middle given another fill.
            std::string second = first;
            const std::size_t fill = second.find("fill=\"#", second.size() / 2);
            if (fill != std::string::npos)
                second.replace(fill + 7, 6, second.compare(fill + 7, 6, "123456") == 0 ? "654321" : "123456");
            now->GenerateCurrentTab();
            sw::SourceCodeDialog::MadeText made;
            made.text = std::make_shared<const std::string>(first);
            now->ApplyMadeText(now->NewestTicket(), made);
            for (int run = 0; run < runs && status == 0; ++run) {
                now->GenerateCurrentTab();
                sw::SourceCodeDialog::MadeText change;
                change.base = now->ShownUtf8();
                change.text = std::make_shared<const std::string>(*change.base == first ? second : first);
                Clock::time_point start = Clock::now();
                sw::SourceCodeDialog::FindChangedRange(*change.base, *change.text, change.prefix, change.suffix);
                findMs = std::min(findMs, Ms(start, Clock::now()));
                changedBytes = change.text->size() - change.prefix - change.suffix;
                start = Clock::now();
                if (!now->ApplyMadeText(now->NewestTicket(), change)) {
                    std::fprintf(stderr, "source_window_bench: the window refused its newest text\n");
                    status = 1;
                }
                replaceMs = std::min(replaceMs, Ms(start, Clock::now()));
            }
        }
        now->Destroy();
        wxYield();
        if (status == 0) {
            std::printf("after an edit of one path: the window replaces %zu bytes in %.1f ms; the worker finds "
                        "them in %.1f ms\n",
                        changedBytes, replaceMs, findMs);
            std::printf("of SetText: the view takes the text in %.0f ms and styles it in %.0f ms\n", takeMs, styleMs);
            std::printf("source window at %d paths: before %.0f ms on the window's thread; now copy %.0f ms + "
                        "SetText %.0f ms there, worker %.0f ms, text %zu bytes\n",
                        paths, before, copyMs, setTextMs, workerMs, bytes);
        }
    }
    wxEntryCleanup();
    return status;
}
