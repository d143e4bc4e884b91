// Times the Styles tab's This Icon page over a large styled icon: its
// refresh after the artwork selection changed (it runs on every canvas
// click) and its rebuild after an edit of one class rule changed the rows.
// Usage: icon_styles_bench [--elements N] [--rules R]   (defaults 5000 and
// 200; needs a display for the toolkit's windows: use xvfb-run -a). The
// engine opens a sheet only while (rules + declarations) x elements stays
// within its matching budget of 2,000,000: 200 one-declaration rules admit
// 5,000 elements, and 10,000 elements admit 100 such rules.
// Last line: "refresh A ms, rebuild B ms".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "commands/core/Command.h"
#include "styles/embedded/EmbeddedStyleServices.h"
#include "styles/embedded/PanelQueries.h"
#include "styles/embedded/StyleReaders.h"
#include "styles/embedded/StylesheetEdit.h"
#include "styles/ui/EmbeddedStylePanel.h"
#include "support/BenchSupport.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace {

class IconStylesBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// `rules` class rules of distinct colours, and `elements` shapes (the root
// and the sheet included) each naming one of them.
std::string GenerateIcon(int elements, int rules)
{
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" "
                      "viewBox=\"0 0 512 512\"><style>";
    for (int rule = 0; rule < rules; ++rule) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "%06X", (rule * 2654435761u) & 0xFFFFFFu);
        svg += ".s" + std::to_string(rule) + "{fill:#" + colour + "}";
    }
    svg += "</style>";
    for (int made = 2; made < elements; ++made) {
        const std::string x = std::to_string((made * 7) % 500);
        const std::string y = std::to_string((made * 13) % 500);
        svg += "<rect id=\"e" + std::to_string(made) + "\" class=\"s" + std::to_string(made % rules) + "\" x=\"" + x +
               "\" y=\"" + y + "\" width=\"8\" height=\"6\"/>";
    }
    return svg + "</svg>";
}

void Settle()
{
    for (int i = 0; i < 5; ++i) {
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int elements = 5000;
    int rules = 200;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--elements") == 0)
            elements = std::max(3, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--rules") == 0)
            rules = std::max(1, std::atoi(argv[i + 1]));
    }
    wxApp::SetInstance(new IconStylesBenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "icon_styles_bench: the toolkit did not start (no display?)\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    swsvg::InstallDocumentServices(std::make_unique<swsvgstyles::EmbeddedStyleDocumentServices>());
    swsvgstyles::InstallEmbeddedStyleReaders();

    qvSvgDocument document;
    if (!document.LoadFromUtf8(GenerateIcon(elements, rules), wxString(), false)) {
        std::fprintf(stderr, "icon_styles_bench: the generated icon did not load\n");
        return 1;
    }
    std::vector<wxlunasvg::SVGElement*> shapes;
    for (int made = 2; made < elements; made += std::max(1, elements / 64))
        if (auto element = document.GetElementModel()->getElementById("e" + std::to_string(made)).element())
            shapes.push_back(element);
    if (shapes.empty()) {
        std::fprintf(stderr, "icon_styles_bench: no shapes to select\n");
        return 1;
    }

    // The host as the Styles tab answers: the open icon read through the
    // engine for the current artwork selection.
    std::vector<wxlunasvg::SVGElement*> selection;
    std::uint64_t generation = 1;
    swstylesui::SvgEmbeddedStylePanelCallbacks callbacks;
    const auto fill = [&](swstylesui::SvgEmbeddedStylePanelAvailability& availability) {
        availability = {};
        availability.hasDocument = true;
        availability.hasSelection = !selection.empty();
        availability.hasStyleSheet = true;
        availability.canRemoveStyles = true;
        availability.documentId = reinterpret_cast<std::uintptr_t>(document.GetElementModel());
        availability.documentGeneration = generation;
    };
    callbacks.queryState = [&](swstylesui::SvgEmbeddedStylePanelState& state, swsvgstyles::Diagnostic& diagnostic) {
        fill(state.availability);
        return swsvgstyles::DescribeEmbeddedStyles(document, state.usage, diagnostic, selection);
    };
    callbacks.updateAvailability = [&](swstylesui::SvgEmbeddedStylePanelAvailability& availability,
                                       wxAuiToolBar*) { fill(availability); };
    callbacks.submitEdit = [](swsvgstyles::EditRequest, swsvgstyles::Diagnostic&) { return true; };
    callbacks.selectUsers = [](const std::string&, swsvgstyles::Diagnostic&) { return true; };
    callbacks.showSourceCode = [] {};
    callbacks.removeEmbeddedStyles = [] {};

    auto* frame = new wxFrame(nullptr, wxID_ANY, "icon_styles_bench", wxPoint(0, 0), wxSize(360, 800));
    auto* panel = new swstylesui::SvgEmbeddedStylePanel(frame, std::move(callbacks));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    Settle();
    panel->RefreshList();
    Settle();
    if (panel->List()->GetItemCount() != rules) {
        std::fprintf(stderr, "icon_styles_bench: %d rows for %d rules\n", panel->List()->GetItemCount(), rules);
        return 1;
    }

    // A canvas click: one other shape selected, then the page follows.
    std::size_t next = 0;
    const double refresh = sw_bench::FastestMs(20, [&] {
        selection = {shapes[next++ % shapes.size()]};
        panel->RefreshList();
    });

    // An edit of one rule's fill, then the refresh that rebuilds the rows.
    const swsvgstyles::Rule edited = panel->State().usage.rows[static_cast<std::size_t>(rules / 2)].rule;
    int round = 0;
    double rebuild = 0;
    for (int run = 0; run < 6; ++run) {
        swsvgstyles::EditRequest request;
        request.kind = swsvgstyles::EditRequest::Kind::Edit;
        request.identity = edited.identity;
        request.className = edited.className;
        char colour[8];
        std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(0x102030 + ++round));
        request.declarations = {{"fill", std::string("#") + colour, false}};
        std::unique_ptr<sw::Command> command;
        std::size_t count = 0;
        swsvgstyles::Diagnostic diagnostic;
        if (!swsvgstyles::PrepareStylesheetEdit(document, request, command, count, diagnostic, {}, {}) || !command) {
            std::fprintf(stderr, "icon_styles_bench: the edit was refused: %s\n", diagnostic.message.c_str());
            return 1;
        }
        command->execute();
        const double took = sw_bench::FastestMs(1, [&] { panel->RefreshList(); });
        rebuild = run == 0 ? took : std::min(rebuild, took);
    }
    std::printf("%d elements, %d rules\n", elements, rules);
    std::printf("refresh %.1f ms, rebuild %.1f ms\n", refresh, rebuild);
    frame->Destroy();
    Settle();
    swsvg::InstallDocumentServices(nullptr);
    wxEntryCleanup();
    return 0;
}
