// The Explorer half of the control bar: the three Explorer toolbars in
// explorerPanel, the one that fits the panel's width shown.
#include "editor/controlbar/ControlBar.h"

#include <memory>

#include <wx/aui/auibar.h>
#include <wx/clntdata.h>
#include <wx/panel.h>

#include "editor/panels/ExplorerBar.h"
#include "ui/QuorvelToolBarArtProvider.h"

namespace sw {

namespace {

// Keeps the toolbars' controller with the panel, which deletes it.
struct ExplorerBarsClientData : wxClientData {
    std::unique_ptr<ExplorerToolBars> bars;
};

ExplorerToolBars* ExplorerBarsOf(wxPanel* panel)
{
    auto* data = panel ? dynamic_cast<ExplorerBarsClientData*>(panel->GetClientObject()) : nullptr;
    return data ? data->bars.get() : nullptr;
}

}  // namespace

void ControlBar::BuildExplorerHalf()
{
    if (!m_explorerPanel || ExplorerBarsOf(m_explorerPanel))
        return;
    auto data = std::make_unique<ExplorerBarsClientData>();
    data->bars = std::make_unique<ExplorerToolBars>(m_explorerPanel, [] { return new QuorvelToolBarArtProvider; });
    ExplorerToolBars& bars = *data->bars;
    for (int v = 0; v < 3; ++v)
        explorerToolBars[v] = bars.ToolBar(v);
    explorerFullWidth = bars.FullWidth();
    explorerCompactWidth = bars.CompactWidth();
    explorerVariant = bars.Variant();
    m_explorerPanel->SetClientObject(data.release());
    // Handlers bound later run first: choose here too, so that the bar's
    // copy of the variant is current after every size event.
    m_explorerPanel->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        ChooseExplorerToolBar(event.GetSize().GetWidth());
    });
}

void ControlBar::ChooseExplorerToolBar(int width)
{
    ExplorerToolBars* bars = ExplorerBarsOf(m_explorerPanel);
    if (!bars)
        return;
    bars->Choose(width);
    explorerVariant = bars->Variant();
}

}  // namespace sw
