// The control bar's Explorer face: one toolbar of Explorer commands in three
// variants of decreasing width (full, compact, minimal). The widest variant
// that fits the panel is shown; the commands a narrower variant leaves out
// move into its More menu. Batch, Preview and More open popup menus.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include <wx/string.h>

class wxAuiToolBar;
class wxAuiToolBarArt;
class wxMenu;
class wxPanel;

namespace sw {

enum ExplorerBarId : int {
    kExplorerToolBatch = 12025,
    kExplorerToolPreview = 12027,
    kExplorerToolMore = 12028,
    kExplorerPreviewFirst = 12029,      // Light, Dark, Checkerboard, Borderless
    kExplorerPreviewSizeFirst = 12033,  // 64, 96, 128, 192, 256
    kExplorerPreviewLast = 12037,
    kExplorerNewFolder = 13000,
    kExplorerGroupInFolder = 13002,
    kExplorerCreateSprite = 13039,
};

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

class ExplorerToolBars {
public:
    // Builds the three toolbars into `panel` (which must have, or gets, a
    // horizontal box sizer). `makeArt` gives each toolbar its look.
    explicit ExplorerToolBars(wxPanel* panel, const std::function<wxAuiToolBarArt*()>& makeArt = {});

    // Shows the variant for a panel width; widths of 0 or less change nothing.
    void Choose(int width);
    int Variant() const { return variant_; }
    int FullWidth() const { return fullWidth_; }
    int CompactWidth() const { return compactWidth_; }
    wxAuiToolBar* ToolBar(int variant) const { return toolBars_.at(variant); }
    wxAuiToolBar* ShownToolBar() const { return toolBars_.at(variant_); }

    // The menus as the current variant shows them (the caller owns them).
    wxMenu* MakeMoreMenu() const;
    wxMenu* MakePreviewMenu(const std::optional<ExplorerPreviewOptions>& options) const;

    void ShowBatchMenu();
    void ShowPreviewMenu();
    void ShowMoreMenu();

    // Fills the batch menu (the main window's batch commands).
    std::function<void(wxMenu*)> fillBatchMenu;
    // The Explorer page's options; none without a page.
    std::function<std::optional<ExplorerPreviewOptions>()> previewOptions;
    // Hands a chosen preview option to the main window; unset while there is
    // none, which also keeps the Preview menu closed.
    std::function<void(int)> applyPreviewOption;

private:
    void Build(wxAuiToolBar* toolBar, bool compact, bool minimal);
    void PopUpUnder(wxAuiToolBar* toolBar, int toolId, wxMenu& menu);
    void OnMenuTool(int toolId);

    wxPanel* panel_;
    std::array<wxAuiToolBar*, 3> toolBars_{};
    ExplorerToolLabels labels_;
    int fullWidth_ = 0;
    int compactWidth_ = 0;
    int variant_ = kExplorerFull;
};

}  // namespace sw
