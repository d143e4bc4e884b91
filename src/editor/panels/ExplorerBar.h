// The control bar's Explorer face: one toolbar of Explorer commands in three
// variants of decreasing width (full, compact, minimal). The widest variant
// that fits the panel is shown; the commands a narrower variant leaves out
// move into its More menu. Batch, Preview and More open popup menus.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <wx/string.h>

#include "editor/actions/ActionIds.h"

class wxAuiToolBar;
class wxAuiToolBarArt;
class wxAuiToolBarEvent;
class wxCommandEvent;
class wxMenu;
class wxPanel;
class wxSizeEvent;

namespace sw {


enum ExplorerBarVariant : int { kExplorerFull = 0, kExplorerCompact = 1, kExplorerMinimal = 2 };

// The labels shared with the main menus, mnemonics and accelerators removed.
struct ExplorerToolLabels {
    wxString open, paste, duplicate, del;
    static ExplorerToolLabels Compute();
};

// The thumbnail grid's preview options, as the Preview menu checks them.
struct ExplorerPreviewOptions {
    int backgroundMode = 3;
    int thumbnailSize = 128;
};

// What the bar's menus need of the main window, which installs its own
// services once it is built. The plain default stands for a program without
// a main window: no batch commands, no Explorer page and a closed Preview
// menu.
class ExplorerBarServices {
public:
    virtual ~ExplorerBarServices() = default;
    // Whether a main window exists to take a preview option.
    virtual bool HasMainWindow() const { return false; }
    // Appends the main window's batch commands.
    virtual void FillBatchMenu(wxMenu& menu) { (void)menu; }
    // The Explorer page's options; none without a page.
    virtual std::optional<ExplorerPreviewOptions> PreviewOptions() const { return std::nullopt; }
    // Hands a chosen preview option (kCommandPreviewLight to
    // kCommandPreviewSize256) to the main window.
    virtual void ApplyPreviewOption(int id) { (void)id; }
};

// Null puts the plain default back.
void InstallExplorerBarServices(std::shared_ptr<ExplorerBarServices> services);
ExplorerBarServices& CurrentExplorerBarServices();

class ExplorerToolBars {
public:
    // Builds the three toolbars into `panel` (which must have, or gets, a
    // horizontal box sizer). `makeArt` gives each toolbar its look.
    explicit ExplorerToolBars(wxPanel* panel, const std::function<wxAuiToolBarArt*()>& makeArt = {});
    // The panel and toolbars may outlive this object (or be torn down while
    // it goes): their events then reach nothing of it.
    ~ExplorerToolBars() = default;
    ExplorerToolBars(const ExplorerToolBars&) = delete;
    ExplorerToolBars& operator=(const ExplorerToolBars&) = delete;

    // Shows the variant for a panel width; widths of 0 or less change nothing.
    void Choose(int width);
    int Variant() const { return m_variant; }
    int FullWidth() const { return m_fullWidth; }
    int CompactWidth() const { return m_compactWidth; }
    wxAuiToolBar* ToolBar(int variant) const { return m_toolBars.at(variant); }
    wxAuiToolBar* ShownToolBar() const { return m_toolBars.at(m_variant); }

    // The menus as the current variant shows them (the caller owns them).
    wxMenu* MakeMoreMenu() const;
    wxMenu* MakePreviewMenu(const std::optional<ExplorerPreviewOptions>& options) const;

    // The batch commands of the installed services.
    wxMenu* MakeBatchMenu() const;

    // The popups; the chosen batch or More entry is a menu command that
    // travels up to the main window, a preview option goes to the services.
    void ShowBatchMenu();
    void ShowPreviewMenu();
    void ShowMoreMenu();

private:
    void Build(wxAuiToolBar* toolBar, bool compact, bool minimal);
    void PopUpUnder(wxAuiToolBar* toolBar, int toolId, wxMenu& menu);
    void OnMenuTool(int toolId);
    void OnPanelSize(wxSizeEvent& event);
    void OnToolDropDown(wxAuiToolBarEvent& event);
    void OnToolClick(wxCommandEvent& event);
    void OnPreviewChoice(wxCommandEvent& event);
    // A handler that calls `method` while this object exists and otherwise
    // lets the event go on.
    template <class Event> std::function<void(Event&)> WhileAlive(void (ExplorerToolBars::*method)(Event&));

    // Expires with this object; the bound handlers hold it weakly.
    std::shared_ptr<ExplorerToolBars*> m_alive = std::make_shared<ExplorerToolBars*>(this);
    wxPanel* m_panel;
    std::array<wxAuiToolBar*, 3> m_toolBars{};
    ExplorerToolLabels m_labels;
    int m_fullWidth = 0;
    int m_compactWidth = 0;
    int m_variant = kExplorerFull;
};

}  // namespace sw
