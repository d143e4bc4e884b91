// Times the layers list on a large generated icon: rebuilding the rows
// (which runs after every command), publishing a selection of 1,000 rows
// into the editor selection, and one paint of the visible rows with their
// thumbnails drawn for the first time. Also reports how many thumbnails a
// one-element command makes the list draw again.
// Usage: layers_bench [--elements N]   (default 20000; needs a display for
// the toolkit's window: use xvfb-run -a)
// Last line: "N rows, populate P ms, publish C ms, paint D ms".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/SimpleElementCommands.h"
#include "commands/history/CommandHistory.h"
#include "editor/panels/ElementListPanel.h"
#include "editor/panels/SidePanelHost.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"

namespace {

class LayersBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

struct BenchSideHost : sw::SidePanelHost {
    qvSvgDocument* document = nullptr;
    sw::CommandHistory* history = nullptr;
    wxlunasvg::Document* ActiveElementModel() override { return document->GetElementModel(); }
    void SubmitCommand(std::unique_ptr<sw::Command> command) override { history->Submit(std::move(command)); }
    wxWindow* CanvasWindow() override { return nullptr; }
    wxWindow* ToolPaletteWindow() override { return nullptr; }
    int ActiveToolId() const override { return 6001; }
    void CancelActiveTool() override {}
    void RefreshSelectionSummary() override {}
    void RepaintCanvas() override {}
    void ReturnFocusAfterPanelClick(wxWindow*) override {}
    void ShowStylesPane() override {}
    bool HasEmbeddedStyleState() const override { return false; }
    bool IsDarkAppearance() const override { return false; }
};

// The commands rebuild the list through the editor host, as in the editor.
struct BenchEditorHost : sw::EditorHost {
    qvSvgDocument* document = nullptr;
    sw::ElementListPanel* list = nullptr;
    qvSvgDocument* ActiveDocument() override { return document; }
    bool HasLayersList() const override { return true; }
    void PopulateLayers(wxlunasvg::Document* model) override { list->Populate(model); }
    void NoteChangedElements(const std::vector<std::uint32_t>& serials) override { list->NoteChangedElements(serials); }
    bool CollectSelection() override { return list->CollectSelection(); }
};

// The list with its row drawing reachable, so that one paint of the visible
// rows is timed without the display server's share.
class TimedList : public sw::ElementListPanel {
public:
    using sw::ElementListPanel::ElementListPanel;
    void PaintVisibleRows(wxDC& dc) const
    {
        const std::size_t first = GetVisibleRowsBegin();
        const std::size_t end = std::min(GetVisibleRowsEnd(), GetItemCount());
        for (std::size_t row = first; row < end; ++row)
            OnDrawItem(dc, GetItemRect(row), row);
    }
};

// Groups of nine shapes (rectangles, circles, one- and two-part paths)
// under the root, `elements` elements in all with the root.
std::string GenerateIcon(int elements)
{
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">";
    int made = 1;
    int group = 0;
    while (made < elements) {
        svg += "<g id=\"g" + std::to_string(group++) + "\">";
        ++made;
        for (int i = 0; i < 9 && made < elements; ++i, ++made) {
            const std::string x = std::to_string((made * 7) % 500);
            const std::string y = std::to_string((made * 13) % 500);
            switch (i % 4) {
            case 0:
                svg += "<rect x=\"" + x + "\" y=\"" + y + "\" width=\"8\" height=\"6\" fill=\"#3366cc\"/>";
                break;
            case 1:
                svg += "<circle cx=\"" + x + "\" cy=\"" + y + "\" r=\"4\" fill=\"#cc3333\"/>";
                break;
            case 2:
                svg += "<path d=\"M" + x + " " + y + "l6 0l0 6z\"/>";
                break;
            default:
                svg += "<path id=\"p" + std::to_string(made) + "\" d=\"M" + x + " " + y + "h5v5zM" + x + " " + y +
                       "m1 1h2v2z\" fill-rule=\"evenodd\"/>";
            }
        }
        svg += "</g>";
    }
    return svg + "</svg>";
}

double Milliseconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

void Settle()
{
    for (int i = 0; i < 10; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int elements = 20000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--elements") == 0)
            elements = std::max(2, std::atoi(argv[i + 1]));
    wxApp::SetInstance(new LayersBenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "layers_bench: the toolkit did not start (no display?)\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);

    qvSvgDocument document;
    if (!document.LoadFromUtf8(GenerateIcon(elements), wxString(), false)) {
        std::fprintf(stderr, "layers_bench: the generated icon did not load\n");
        return 1;
    }
    sw::CommandHistory history;
    auto side = std::make_shared<BenchSideHost>();
    side->document = &document;
    side->history = &history;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "layers_bench", wxPoint(0, 0), wxSize(320, 900));
    auto* list = new TimedList(frame, side);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    auto editorHost = std::make_unique<BenchEditorHost>();
    editorHost->document = &document;
    editorHost->list = list;
    sw::InstallEditorHost(std::move(editorHost));
    Settle();

    // Rebuilding: the best of several runs, as after every command.
    double populate = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        list->Populate(document.GetElementModel());
        populate = std::min(populate, Milliseconds(start));
    }
    const int rows = list->RowCount();

    // Publishing 1,000 selected rows (shapes and paths) spread over the
    // whole list, the last of them near its end.
    std::vector<std::uint32_t> serials;
    const int stride = std::max(1, rows / 1000);
    for (int row = rows - 1; row >= 0 && serials.size() < 1000; row -= stride) {
        int at = row;
        while (at > 0 && sw::IsGroupElementKind(list->Row(at).element))
            --at;
        serials.push_back(static_cast<std::uint32_t>(list->Row(at).element->serial()));
        // Selected as a click would, without publishing yet.
        list->Select(static_cast<std::size_t>(at), true);
    }
    // The first publish after the selection changed walks the rows and reads
    // the paths; the publishes every command makes again find the same rows
    // and unchanged paths.
    double publish = 1e9;
    double firstPublish = 0;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        list->CollectSelection();
        const double took = Milliseconds(start);
        if (run == 0)
            firstPublish = took;
        else
            publish = std::min(publish, took);
    }
    const std::size_t published = sw::GetSelectedElements().size();

    // One paint of the visible rows, thumbnails drawn for the first time:
    // after a rebuild the rows in view have never been drawn.
    Settle();
    list->DeselectAll();
    list->Freeze();
    list->ScrollToRow(static_cast<std::size_t>(rows / 2));
    const std::size_t rendersBefore = list->ThumbnailRenderCount();
    wxBitmap canvas(list->GetClientSize());
    // The first text drawn on an off-screen bitmap in a process sets up the
    // font for that kind of surface (several milliseconds, once); the list's
    // own window has drawn its text long before. One string in the list's
    // font, away from the list and its caches, keeps that out of the paint.
    {
        wxMemoryDC dc(canvas);
        dc.SetFont(list->GetFont());
        dc.DrawText(wxS("<rectangle>"), 0, 0);
    }
    double paint = 0;
    {
        wxMemoryDC dc(canvas);
        const auto paintStart = std::chrono::steady_clock::now();
        list->PaintVisibleRows(dc);
        paint = Milliseconds(paintStart);
    }
    const std::size_t visibleThumbnails = list->ThumbnailRenderCount() - rendersBefore;
    double warmPaint = 0;
    {
        wxMemoryDC dc(canvas);
        const auto paintStart = std::chrono::steady_clock::now();
        list->PaintVisibleRows(dc);
        warmPaint = Milliseconds(paintStart);
    }
    list->Thaw();
    Settle();

    // A command on one element: only its own and its ancestors' pictures are
    // drawn again among the visible rows.
    const int target = static_cast<int>(list->GetVisibleRowsBegin()) + 3;
    const std::size_t beforeCommand = list->ThumbnailRenderCount();
    const auto commandStart = std::chrono::steady_clock::now();
    history.Submit(std::make_unique<sw::RenameCommand>(document.GetElementModel(), list->Row(target).element,
                                                       wxS("renamed"), list->Row(target).label));
    list->Refresh();
    list->Update();
    const double afterCommand = Milliseconds(commandStart);
    std::printf("%zu rows selected, %zu published, first publish %.2f ms; first paint drew %zu thumbnails, next "
                "paint %.2f ms; a rename redrew %zu in %.2f ms\n",
                serials.size(), published, firstPublish, visibleThumbnails, warmPaint,
                list->ThumbnailRenderCount() - beforeCommand, afterCommand);
    std::printf("%d rows, populate %.2f ms, publish %.2f ms, paint %.2f ms\n", rows, populate, publish, paint);
    std::fflush(stdout);
    sw::InstallEditorHost(nullptr);
    frame->Destroy();
    Settle();
    wxEntryCleanup();
    return 0;
}
