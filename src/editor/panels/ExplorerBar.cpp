/*
 * Builds full, compact and minimal versions of one tool row on a panel and shows the one that
 * suits the panel's width. One table of tool specs drives all three bars, and tools left out of a
 * narrower bar are offered in its More menu. The constructor builds and measures the bars before
 * it binds the size event, since the measured widths are what the variant is chosen by. Batch,
 * Preview and More open popup menus, while other tool commands pass on to parent windows. Filling
 * the Batch menu and applying preview choices go through one shared, replaceable services object.
 */
#include "editor/panels/ExplorerBar.h"

#include <memory>
#include <vector>
#include <wx/aui/auibar.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "platform/ui/AccessibleToolBar.h"
#include "ui/InterfaceArtwork.h"
#include "ui/SvgBitmaps.h"

namespace sw {

namespace {

// How a tool appears in one variant.
enum ExplorerToolPresence { kExplorerLabelled, kExplorerUnlabelled, kExplorerAbsent };

// One row of the tool table. The three presence entries are indexed by variant: full, compact,
// minimal. The glyph is only pointed to, so the SVG string must outlive the spec; it is null for
// separators.
struct ExplorerToolSpec {
    int id;  // -1: separator
    wxString shortHelp;
    wxString longHelp;
    const wxString* glyph;
    wxString label;
    std::array<ExplorerToolPresence, 3> presence;
    bool dropDown;
};

// Works on a copy of the glyph because both recolouring steps edit the string in place. The
// disabled look is applied on top of the themed colours, so the theme step comes first.
wxBitmapBundle ExplorerToolImage(const wxString& glyph, bool disabled)
{
    wxString svg = glyph;
    ThemeIconSvg(svg);
    if (disabled)
        MakeDisabledIconSvg(svg);
    return MakeSvgBitmapBundle(svg, 20, 20);
}

// Texts are translated on each call. A tool marked A in a column needs an entry in MakeMoreMenu
// for that variant, or it cannot be reached from that bar. For example, New Folder is {L, N, A}:
// icon and text when full, icon alone when compact, and a More entry when minimal.
std::vector<ExplorerToolSpec> ExplorerToolSpecs(const ExplorerToolLabels& l)
{
    constexpr auto L = kExplorerLabelled;
    constexpr auto N = kExplorerUnlabelled;
    constexpr auto A = kExplorerAbsent;
    // Build tests the negative id first, so a separator's presence values are never read and it
    // appears in every variant.
    const ExplorerToolSpec separator{-1, {}, {}, nullptr, {}, {L, L, L}, false};
    return {
        {kCommandExplorerBack, _("Back"), _("Back"), &SvgExplorerBack, {}, {N, N, N}, false},
        {kCommandExplorerForward, _("Forward"), _("Forward"), &SvgExplorerForward, {}, {N, N, N}, false},
        {kCommandExplorerUp, _("Up"), _("Up"), &SvgExplorerUp, {}, {N, N, N}, false},
        {kCommandRefreshFolder, _("Refresh") + " (Ctrl+R)", _("Refresh"), &SvgExplorerRefresh, _("Refresh"), {L, L, L}, false},
        separator,
        {kCommandExplorerOpen, l.open + " (Enter)", l.open, &SvgExplorerOpen, l.open, {L, L, L}, false},
        {kCommandExplorerNewFolder,
         _("New Folder"),
         _("New Folder"),
         &SvgExplorerNewFolder,
         _("New Folder"),
         {L, N, A},
         false},
        separator,
        {kCommandCopy, _("Copy") + " (Ctrl+C)", _("Copy"), &SvgExplorerCopy, _("Copy"), {L, L, A}, false},
        {kCommandPaste, l.paste + " (Ctrl+V)", l.paste, &SvgExplorerPaste, l.paste, {L, L, A}, false},
        {kCommandDuplicate, l.duplicate + " (Ctrl+D)", l.duplicate, &SvgExplorerDuplicate, l.duplicate, {L, A, A}, false},
        {kCommandRename, _("Rename") + " (Ctrl+Shift+R)", _("Rename"), &SvgExplorerRename, _("Rename"), {L, A, A}, false},
        {kCommandExplorerDelete, l.del + " (Del)", l.del, &SvgExplorerDelete, {}, {N, N, N}, false},
        separator,
        {kCommandExplorerGroupInFolder,
         _("Group in Folder"),
         _("Group in Folder"),
         &SvgExplorerGroupInFolder,
         _("Group in Folder"),
         {L, A, A},
         false},
        {kCommandExplorerBatchMenu,
         _("Batch Processing"),
         _("Batch Processing"),
         &SvgExplorerBatch,
         _("Batch Processing"),
         {L, N, N},
         true},
        {kCommandExplorerPreviewMenu, _("Preview"), _("Preview"), &SvgExplorerPreview, _("Preview"), {L, N, N}, true},
        {kCommandExplorerMoreMenu, _("More"), _("More"), &SvgExplorerMore, {}, {A, N, N}, true},
    };
}

wxString StrippedMenuText(const wxString& text) { return wxStripMenuCodes(text, wxStrip_Mnemonics | wxStrip_Accel); }

std::shared_ptr<ExplorerBarServices>& InstalledExplorerBarServices()
{
    // Starts with a default object, so callers can dereference the result before anything has been
    // installed.
    static std::shared_ptr<ExplorerBarServices> services = std::make_shared<ExplorerBarServices>();
    return services;
}

}  // namespace

// Passing null restores a default object, which keeps the stored pointer non-null.
void InstallExplorerBarServices(std::shared_ptr<ExplorerBarServices> services)
{
    InstalledExplorerBarServices() = services ? std::move(services) : std::make_shared<ExplorerBarServices>();
}

// The reference does not keep the object alive across a later install. Code that may run through
// one should copy the shared pointer, as OnPreviewChoice does.
ExplorerBarServices& CurrentExplorerBarServices() { return *InstalledExplorerBarServices(); }

// Derives button texts from menu texts by dropping the mnemonic and the accelerator:
// "&Open...\tCtrl-O" becomes "Open...", then "Open". A translation that does not end in three dots
// is kept whole.
ExplorerToolLabels ExplorerToolLabels::Compute()
{
    ExplorerToolLabels labels;
    labels.open = StrippedMenuText(_("&Open...\tCtrl-O"));
    if (labels.open.EndsWith("..."))
        labels.open.RemoveLast(3);
    labels.paste = StrippedMenuText(_("&Paste"));
    labels.duplicate = StrippedMenuText(_("Du&plicate"));
    labels.del = StrippedMenuText(_("&Delete\tDel"));
    return labels;
}

ExplorerToolBars::ExplorerToolBars(wxPanel* panel, const std::function<wxAuiToolBarArt*()>& makeArt)
    : m_panel(panel), m_labels(ExplorerToolLabels::Compute())
{
    // The loop index doubles as the variant value. Index 2 passes both flags as true, and Build
    // lets minimal win over compact.
    for (int v = 0; v < 3; ++v) {
        auto* toolBar = new wxAuiToolBar(m_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxAUI_TB_PLAIN_BACKGROUND | wxAUI_TB_HORIZONTAL | wxAUI_TB_TEXT);
        // The factory is called once per bar because each wxAuiToolBar takes ownership of its art
        // provider, so one object cannot be shared.
        if (makeArt)
            toolBar->SetArtProvider(makeArt());
        toolBar->SetToolTextOrientation(wxAUI_TBTOOL_TEXT_RIGHT);
        Build(toolBar, v >= kExplorerCompact, v == kExplorerMinimal);
        m_toolBars[v] = toolBar;
    }
    // The added 8 matches the sizer border below, 4 on the left and 4 on the right. These widths
    // are the thresholds used by Choose.
    m_fullWidth = ScaleForDpi(8) + m_toolBars[kExplorerFull]->GetBestSize().x;
    m_compactWidth = ScaleForDpi(8) + m_toolBars[kExplorerCompact]->GetBestSize().x;
    // Leaves the full bar showing until a size event picks another.
    m_toolBars[kExplorerCompact]->Hide();
    m_toolBars[kExplorerMinimal]->Hide();
    m_panel->Bind(wxEVT_SIZE, WhileAlive(&ExplorerToolBars::OnPanelSize));
    if (!m_panel->GetSizer())
        m_panel->SetSizer(new wxBoxSizer(wxHORIZONTAL));
    for (wxAuiToolBar* toolBar : m_toolBars)
        m_panel->GetSizer()->Add(toolBar, 1, wxALIGN_CENTER_VERTICAL | wxALL, ScaleForDpi(4));
}

void ExplorerToolBars::Build(wxAuiToolBar* toolBar, bool compact, bool minimal)
{
    const int column = minimal ? kExplorerMinimal : compact ? kExplorerCompact : kExplorerFull;
    // Specs are walked in table order, which is the order on the bar.
    for (const ExplorerToolSpec& tool : ExplorerToolSpecs(m_labels)) {
        if (tool.id < 0) {
            toolBar->AddSeparator();
            continue;
        }
        const ExplorerToolPresence presence = tool.presence[column];
        if (presence == kExplorerAbsent)
            continue;
        toolBar->AddTool(tool.id, presence == kExplorerLabelled ? tool.label : wxString(),
                         ExplorerToolImage(*tool.glyph, false), ExplorerToolImage(*tool.glyph, true), wxITEM_NORMAL,
                         tool.shortHelp, tool.longHelp, nullptr);
        // The flag is set by id, so the tool must already have been added.
        if (tool.dropDown)
            toolBar->SetToolDropDown(tool.id, true);
    }
    // Lays out the added tools; the constructor's size measurement relies on this having run.
    toolBar->Realize();
    swplatform::MakeAccessibleToolBar(*toolBar, _("Explorer tools").utf8_string());
    toolBar->Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, WhileAlive(&ExplorerToolBars::OnToolDropDown));
    toolBar->Bind(wxEVT_TOOL, WhileAlive(&ExplorerToolBars::OnToolClick));
    // Popup menu picks arrive at the bar that opened the menu. The range covers the background and
    // size ids, so those ids must stay contiguous. wxEVT_TOOL is the same event type as
    // wxEVT_MENU, and later bindings are tried first, so preview picks reach this handler before
    // OnToolClick.
    toolBar->Bind(wxEVT_MENU, WhileAlive(&ExplorerToolBars::OnPreviewChoice), kCommandPreviewLight,
                  kCommandPreviewSize256);
}

// Wraps a method so that a bound handler holds only a weak reference to this object. The panel and
// bars can outlive it; once m_alive is gone, events are skipped to the next handler instead of
// calling into a destroyed object.
template <class Event>
std::function<void(Event&)> ExplorerToolBars::WhileAlive(void (ExplorerToolBars::*method)(Event&))
{
    return [alive = std::weak_ptr<ExplorerToolBars*>(m_alive), method](Event& event) {
        if (const std::shared_ptr<ExplorerToolBars*> self = alive.lock())
            ((*self)->*method)(event);
        else
            event.Skip();
    };
}

void ExplorerToolBars::OnPanelSize(wxSizeEvent& event)
{
    // Skipping lets the panel's own size handling run as well.
    event.Skip();
    Choose(event.GetSize().x);
}

void ExplorerToolBars::OnToolDropDown(wxAuiToolBarEvent& event)
{
    // The bar sends this for a press on any of its tools, and takes the
    // mouse for the click only when the press is left to it: a plain tool's
    // press goes on, or its release would never become a command.
    if (event.GetId() == kCommandExplorerBatchMenu || event.GetId() == kCommandExplorerPreviewMenu ||
        event.GetId() == kCommandExplorerMoreMenu)
        OnMenuTool(event.GetId());
    else
        event.Skip();
}

void ExplorerToolBars::OnToolClick(wxCommandEvent& event)
{
    // Menu tools are handled here too, so a plain click command opens the same menu as a drop-down
    // press. Other commands are skipped so that they propagate to the parents.
    if (event.GetId() == kCommandExplorerBatchMenu || event.GetId() == kCommandExplorerPreviewMenu ||
        event.GetId() == kCommandExplorerMoreMenu)
        OnMenuTool(event.GetId());
    else
        event.Skip();
}

void ExplorerToolBars::OnPreviewChoice(wxCommandEvent& event)
{
    // Keep the services alive while the main window applies the option.
    const std::shared_ptr<ExplorerBarServices> services = InstalledExplorerBarServices();
    // The event is not skipped, so without a main window the choice ends here with no effect.
    if (services->HasMainWindow())
        services->ApplyPreviewOption(event.GetId());
}

void ExplorerToolBars::OnMenuTool(int toolId)
{
    if (toolId == kCommandExplorerBatchMenu)
        ShowBatchMenu();
    else if (toolId == kCommandExplorerPreviewMenu)
        ShowPreviewMenu();
    else if (toolId == kCommandExplorerMoreMenu)
        ShowMoreMenu();
}

void ExplorerToolBars::Choose(int width)
{
    if (!m_panel || m_fullWidth <= 0 || m_compactWidth <= 0 || width <= 0)
        return;
    // Each threshold width still fits its own bar. With thresholds of 900 and 500, a width of 900
    // gives full, 899 and 500 give compact, and 499 gives minimal.
    const int variant = width < m_compactWidth ? kExplorerMinimal
                        : width < m_fullWidth  ? kExplorerCompact
                                              : kExplorerFull;
    // Avoids a new layout for every size event during a drag; work is done only when a threshold
    // is crossed.
    if (variant == m_variant)
        return;
    m_variant = variant;
    // Freezing hides the moment between hiding one bar and laying out the next.
    m_panel->Freeze();
    for (int v = 0; v < 3; ++v)
        m_toolBars[v]->Show(v == m_variant);
    m_panel->Layout();
    m_panel->Thaw();
}

void ExplorerToolBars::PopUpUnder(wxAuiToolBar* toolBar, int toolId, wxMenu& menu)
{
    const wxRect rect = toolBar->GetToolRect(toolId);
    // The menu overlaps the tool's bottom pixel row: y 4 and height 28 put it at 31. The call
    // returns only after the menu closes, so callers may free the menu straight afterwards.
    toolBar->PopupMenu(&menu, wxPoint(rect.x, rect.y + rect.height - 1));
}

// The caller owns the returned menu. Labels are computed afresh, so they follow the translation in
// force when the menu opens.
wxMenu* ExplorerToolBars::MakeMoreMenu() const
{
    auto* menu = new wxMenu;
    const ExplorerToolLabels labels = ExplorerToolLabels::Compute();
    // These three are still on the compact bar, so only the minimal one needs them here.
    if (m_variant == kExplorerMinimal) {
        menu->Append(kCommandExplorerNewFolder, _("New Folder"));
        menu->Append(kCommandCopy, _("Copy") + "\tCtrl+C");
        menu->Append(kCommandPaste, labels.paste + "\tCtrl+V");
        menu->AppendSeparator();
    }
    menu->Append(kCommandDuplicate, labels.duplicate + "\tCtrl+D");
    menu->Append(kCommandRename, _("Rename") + "\tCtrl+Shift+R");
    menu->Append(kCommandExplorerGroupInFolder, _("Group in Folder"));
    menu->Append(kCommandCreateSvgSprite, _("Create SVG Sprite..."));
    return menu;
}

wxMenu* ExplorerToolBars::MakePreviewMenu(const std::optional<ExplorerPreviewOptions>& options) const
{
    auto* menu = new wxMenu;
    // Order must match the command ids counted up from kCommandPreviewLight.
    const char* backgrounds[] = {"Light", "Dark", "Checkerboard", "Borderless"};
    for (int i = 0; i < 4; ++i)
        menu->AppendRadioItem(kCommandPreviewLight + i, wxGetTranslation(backgrounds[i]));
    // The separator also ends the first radio group, so background and size are checked
    // independently.
    menu->AppendSeparator();
    const int sizes[] = {64, 96, 128, 192, 256};
    for (int i = 0; i < 5; ++i)
        menu->AppendRadioItem(kCommandPreviewSize64 + i, wxString::Format("%d", sizes[i]));
    // Defaults for when there are no options, or for a value that matches no entry.
    int background = kCommandPreviewCheckerboard;
    int size = kCommandPreviewSize128;
    if (options) {
        const int mode = options->backgroundMode;
        // Mode numbers do not follow menu order: mode 2 is Borderless, the fourth item, so the id
        // cannot be found by adding the mode to the first one.
        background = mode == 0   ? kCommandPreviewLight
                     : mode == 1 ? kCommandPreviewDark
                     : mode == 2 ? kCommandPreviewBorderless
                                 : kCommandPreviewCheckerboard;
        // A thumbnail size of 192 matches index 3 and selects kCommandPreviewSize64 + 3. An
        // unlisted size leaves 128 checked.
        for (int i = 0; i < 5; ++i)
            if (options->thumbnailSize == sizes[i])
                size = kCommandPreviewSize64 + i;
    }
    menu->Check(background, true);
    menu->Check(size, true);
    return menu;
}

wxMenu* ExplorerToolBars::MakeBatchMenu() const
{
    auto* menu = new wxMenu;
    CurrentExplorerBarServices().FillBatchMenu(*menu);
    return menu;
}

void ExplorerToolBars::ShowBatchMenu()
{
    wxAuiToolBar* toolBar = ShownToolBar();
    if (!toolBar)
        return;
    std::unique_ptr<wxMenu> menu(MakeBatchMenu());
    PopUpUnder(toolBar, kCommandExplorerBatchMenu, *menu);
}

void ExplorerToolBars::ShowPreviewMenu()
{
    wxAuiToolBar* toolBar = ShownToolBar();
    const ExplorerBarServices& services = CurrentExplorerBarServices();
    if (!toolBar || !services.HasMainWindow())
        return;
    std::unique_ptr<wxMenu> menu(MakePreviewMenu(services.PreviewOptions()));
    PopUpUnder(toolBar, kCommandExplorerPreviewMenu, *menu);
}

void ExplorerToolBars::ShowMoreMenu()
{
    // The full bar has no More tool to place the menu under, so only the other two bars are
    // candidates.
    wxAuiToolBar* toolBar = m_toolBars[m_variant == kExplorerMinimal ? kExplorerMinimal : kExplorerCompact];
    if (!toolBar)
        return;
    std::unique_ptr<wxMenu> menu(MakeMoreMenu());
    PopUpUnder(toolBar, kCommandExplorerMoreMenu, *menu);
}

}  // namespace sw
