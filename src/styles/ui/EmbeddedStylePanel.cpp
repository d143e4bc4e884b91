/*
 * Shows the style rules embedded in the open icon as a toolbar over a three-column list and turns
 * toolbar, menu, key and mouse input into edit requests for the owner. Input from these sources
 * funnels into RunAction, which refreshes the state through queryState, checks that the action is
 * still allowed for the same rule, marks the panel busy, lets Perform do the work and refreshes
 * again. The rules live in state.usage.rows in list order, so a row number is also an index into
 * that vector. Menus, dialogs and queued calls can outlast the panel, so code that resumes after
 * them tests a weak_ptr to Impl before touching a member.
 */
#include "styles/ui/EmbeddedStylePanel.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/dcmemory.h>
#include <wx/dcgraph.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/translation.h>
#include <wx/windowid.h>

#include "platform/ui/AccessibleToolBar.h"
#include "styles/embedded/RuleEditing.h"
#include "styles/ui/EmbeddedStyleEditorDialog.h"
#include "styles/ui/RenderedColour.h"
#include "styles/ui/StylesPanel.h"
#include "svg/validation/OpenFindings.h"
#include "ui/InterfaceArtwork.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"
#include "ui/ListColumnWidth.h"
#include "ui/ListRowsAccessible.h"
#include "ui/ShownNote.h"

namespace swstylesui {

namespace {

using IconAction = EmbeddedStyleAction;

// Marks "no tool" in pressedTool and clickedTool. It lies outside the range NewControlId hands
// out, so it cannot be mistaken for one of the tools.
constexpr int kNoIconTool = wxID_NONE;  // the toolkit's no-id value, -3

// The objects a style is assigned to and the descendants it reaches, each
// in the form its number takes.
wxString AssignedObjectsText(std::uint32_t count)
{
    return wxString::Format(wxPLURAL("%u assigned object", "%u assigned objects", count), static_cast<unsigned>(count));
}

wxString AffectedDescendantsText(std::uint32_t count)
{
    return wxString::Format(wxPLURAL("%u affected descendant", "%u affected descendants", count),
                            static_cast<unsigned>(count));
}

// Alpha is dropped; a colour of 49, 49, 49 gives #313131. UpdateToolIcons puts this text in place
// of currentColor in the icon sources.
wxString PanelHexText(const wxColour& colour)
{
    return wxString::Format(wxS("#%02X%02X%02X"), colour.Red(), colour.Green(), colour.Blue());
}

bool IsLightPanelTheme()
{
    // Judges by the red channel alone: 128 counts as light, 127 as dark. The swatch's checkerboard
    // uses this, while the toolbar icons go by EffectiveAppearance.
    return sw::ThemePanelBackgroundColour().Red() >= 128;
}

wxString IconListHelpText()
{
    return _("Select a class without changing the artwork selection. Enter edits it. Assign links the selected "
             "artwork; Select Users selects its assigned objects.");
}

// One toolbar button. The label and help are untranslated message keys that Build passes through
// wxGetTranslation, so the static table holds no text of a particular language.
struct IconToolSpec {
    IconAction action;
    const wxString* svg;
    const char* label;
    const char* help;
};

// Toolbar order; null entries are separators.
const std::array<const IconToolSpec*, 10>& IconToolOrder()
{
    static const IconToolSpec specs[] = {
        {IconAction::NewStyle, &sw::SvgPanelNew, wxTRANSLATE("New Icon Style..."), wxTRANSLATE("Create a shared style in this icon")},
        {IconAction::AssignToSelection, &sw::SvgStyleAssign, wxTRANSLATE("Assign Style to Selection"),
         wxTRANSLATE("Link the selected elements to this style")},
        {IconAction::SelectUsers, &sw::SvgStyleSelectUsers, wxTRANSLATE("Select Users"), wxTRANSLATE("Select elements that use this style")},
        {IconAction::EditStyle, &sw::SvgStyleEdit, wxTRANSLATE("Edit Icon Style..."), wxTRANSLATE("Edit the selected shared style")},
        {IconAction::DuplicateStyle, &sw::SvgExplorerDuplicate, wxTRANSLATE("Duplicate Icon Style..."),
         wxTRANSLATE("Create a copy of the selected shared style")},
        {IconAction::DeleteStyle, &sw::SvgPanelDelete, wxTRANSLATE("Delete Icon Style..."), wxTRANSLATE("Delete the selected shared style")},
        {IconAction::RemoveEmbeddedStyles, &sw::SvgStyleRemoveEmbedded, wxTRANSLATE("Remove Embedded Styles..."),
         wxTRANSLATE("Remove shared styles while preserving this icon's appearance")},
        {IconAction::StylesMenu, &sw::SvgPanelMenu, wxTRANSLATE("Icon Styles Menu"), wxTRANSLATE("Manage styles embedded in this icon")},
    };
    // Eight tools and two separators fill the ten slots, so adding a tool means changing the array
    // size here and in the return type. RenameStyle and ShowSourceCode have no entry and are
    // reached through the menu.
    static const std::array<const IconToolSpec*, 10> order = {&specs[0], &specs[1], &specs[2], nullptr,  &specs[3],
                                                           &specs[4], &specs[5], nullptr,   &specs[6], &specs[7]};
    return order;
}

wxString IconMenuLabel(IconAction action)
{
    switch (action) {
    case IconAction::RemoveEmbeddedStyles:
        return _("Remove Embedded Styles...");
    case IconAction::NewStyle:
        return _("New Icon Style...");
    case IconAction::EditStyle:
        return _("Edit Icon Style...");
    case IconAction::AssignToSelection:
        return _("Assign to Selection");
    case IconAction::SelectUsers:
        return _("Select Users");
    case IconAction::RenameStyle:
        return _("Rename Icon Style...");
    case IconAction::DuplicateStyle:
        return _("Duplicate Icon Style...");
    case IconAction::DeleteStyle:
        return _("Delete Icon Style...");
    case IconAction::ShowSourceCode:
        return _("Show Source Code...");
    case IconAction::StylesMenu:
        // The menu button's own action is not a menu entry, so it falls through to the empty
        // label.
        break;
    }
    return wxString();
}

// After a mouse-driven run, these hand the focus back to the canvas.
bool ReturnsFocus(IconAction action)
{
    return action == IconAction::RemoveEmbeddedStyles || action == IconAction::AssignToSelection ||
           action == IconAction::SelectUsers || action == IconAction::DeleteStyle;
}

wxString RowStatusText(const swsvgstyles::EmbeddedStyleRow& row)
{
    // Editability outranks the user count: a rule that cannot be edited reads "Source-managed"
    // even with five assigned objects.
    if (!row.rule.editable)
        return _("Source-managed");
    return row.assigned > 0 ? _("Linked") : _("Unused");
}

}  // namespace

// Held by shared_ptr so that weak_from_this works. Code that opens a menu or dialog, or queues a
// call, keeps a weak_ptr and learns from it whether the panel was destroyed meanwhile.
struct SvgEmbeddedStylePanel::Impl : public std::enable_shared_from_this<Impl> {
    SvgEmbeddedStylePanel* panel;
    SvgEmbeddedStylePanelCallbacks callbacks;
    StylesInteraction interaction;
    // Replaced by RefreshList. Pointers from SelectedRule point into its rows and must not be kept
    // across a refresh.
    SvgEmbeddedStylePanelState state;

    wxAuiToolBar* toolbar = nullptr;
    wxListCtrl* list = nullptr;
    // Indexed by the action's enum value. The wxWindowIDRef elements keep the ids reserved for as
    // long as Impl lives, so the toolkit does not hand them to another control.
    std::array<wxWindowIDRef, kEmbeddedStyleActionCount> ids;
    // SVG source per action, indexed like ids. It stays empty for actions without a toolbar
    // button, which UpdateToolIcons uses to skip them.
    std::array<wxString, kEmbeddedStyleActionCount> toolSvg;

    bool lastQueryOk = false;
    // Document id and generation the rows were read for; IsUsable compares them with the current
    // availability.
    std::pair<std::uintptr_t, std::uint64_t> builtFor{0, 0};
    // Text of the last failure. While it is set it takes precedence over the other list tooltips.
    wxString statusMessage;

    // Tool under the last left press. The release compares against it, and clickedTool then tells
    // the tool event that a mouse click caused it.
    int pressedTool = kNoIconTool;
    int clickedTool = kNoIconTool;
    // Raised on presses, releases, tool events and lost capture, so a reset queued for an older
    // click can see that it is out of date.
    std::uint64_t clickSequence = 0;
    // Holds the list or toolbar if one of them had the focus before the press. As a weak reference
    // it turns null when that window is destroyed.
    wxWeakRef<wxWindow> focusBefore;

    // Set while RunAction performs an action. It makes IsUsable false, refuses further actions and
    // keeps RefreshList from replacing rows that Perform still points into.
    bool busy = false;
    // Set while RefreshList changes rows and selection, so the list's selection events do not
    // trigger RefreshControls on half-updated data.
    bool refreshing = false;
    bool menuOpen = false;
    // True while a menu opened by mouse is running. RunAction then records its focus decision in
    // menuFocusReturn and leaves the move to ShowMenu.
    bool menuFocusRequested = false;
    bool menuFocusReturn = false;
    bool controlsRefreshQueued = false;
    bool overflowUpdating = false;
    bool listBuilt = false;

    // What the rows were drawn with. A change of scale, theme colours or font forces a rebuild
    // even when the rules are the same, since the swatches and text depend on them.
    struct ListLook {
        double scale = 0;
        wxColour background, text;
        wxFont font;
        bool operator==(const ListLook& other) const
        {
            return scale == other.scale && background == other.background && text == other.text &&
                   font == other.font;
        }
    } listLook;
    // What the tool bitmaps were made for. The default size 0 never equals the 20 that
    // UpdateToolIcons asks for, so its first call always builds them.
    struct IconKey {
        int size = 0;
        bool dark = false;
        double scale = 0;
        wxColour text;
        bool operator==(const IconKey& other) const
        {
            return size == other.size && dark == other.dark && scale == other.scale && text == other.text;
        }
    } iconKey;
    int layoutWidth = -1;
    double layoutScale = 0;

    Impl(SvgEmbeddedStylePanel* owner, SvgEmbeddedStylePanelCallbacks given)
        : panel(owner), callbacks(std::move(given)), interaction(DesktopStylesInteraction())
    {
    }

    void Build();
    int IdOf(IconAction action) const { return ids[static_cast<std::size_t>(action)].GetValue(); }
    // Reverse of IdOf. Ids that belong to no action, such as the result of a dismissed drop-down,
    // give nullopt.
    std::optional<IconAction> ActionOf(int id) const
    {
        for (int i = 0; i < kEmbeddedStyleActionCount; ++i)
            if (ids[static_cast<std::size_t>(i)].GetValue() == id)
                return static_cast<IconAction>(i);
        return std::nullopt;
    }
    bool IsUsable() const
    {
        const auto& a = state.availability;
        // Rows read for generation 12 stop being usable once the availability names generation 13,
        // and actions stay off until RefreshList has read the rows again.
        return lastQueryOk && builtFor == std::make_pair(a.documentId, a.documentGeneration) && a.hasDocument &&
               a.hasStyleSheet && !a.blocked && !busy;
    }
    int SelectedIndex() const
    {
        if (!list)
            return -1;
        const long index = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        // The bound is checked against the rows and not the list, because RefreshList swaps the
        // rows before it rebuilds the list and the two can differ in length for a moment.
        return index >= 0 && static_cast<std::size_t>(index) < state.usage.rows.size() ? static_cast<int>(index)
                                                                                      : -1;
    }
    const swsvgstyles::EmbeddedStyleRow* SelectedRule() const
    {
        const int index = SelectedIndex();
        // The pointer is null without a selection and dies with the next RefreshList. Within
        // Perform it stays good, since a refresh returns early while busy is set.
        return index >= 0 ? &state.usage.rows[static_cast<std::size_t>(index)] : nullptr;
    }
    std::string IdentityAt(long index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < state.usage.rows.size()
                   ? state.usage.rows[static_cast<std::size_t>(index)].rule.identity
                   : std::string();
    }
    long IndexOf(const std::string& identity) const
    {
        // An empty identity stands for "no row" in IdentityAt, so it must not match a rule here.
        // With duplicates the first match wins.
        if (identity.empty())
            return -1;
        for (std::size_t i = 0; i < state.usage.rows.size(); ++i)
            if (state.usage.rows[i].rule.identity == identity)
                return static_cast<long>(i);
        return -1;
    }

    bool IsActionEnabled(IconAction action) const;
    void RefreshList();
    void RefreshControls();
    void QueueControlsRefresh();
    void UpdateToolIcons();
    void UpdateToolbarOverflow();
    void LayoutColumns();
    void SetListToolTip(const wxString& text);
    void ShowMenu(const wxPoint& position, bool fromMouse, wxWindow* origin);
    void ShowOverflowMenu(wxAuiToolBarEvent& event);
    void AddTool(IconAction action, const wxString& svg, const wxString& label, const wxString& help);
    void ReturnFocusFrom(wxWindow* window);

    // The actions.
    void RunAction(IconAction action, bool fromMouse);
    void Perform(IconAction action);
    void Edit(bool create, bool duplicate);
    bool PromptClassName(const wxString& title, const std::string& initial, std::string& out);
    bool Submit(swsvgstyles::EditRequest request);
    void ShowDiagnostic(const swsvgstyles::Diagnostic& diagnostic);
    int Ask(const wxString& message, long style, const wxString& caption);
};

// ---- construction ----

void SvgEmbeddedStylePanel::Impl::Build()
{
    // The ids must exist before the tools are added and the handlers bound, since both look them
    // up through IdOf.
    for (auto& id : ids)
        id = wxWindow::NewControlId();
    panel->SetName(wxS("embedded.styles.panel"));
    panel->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    panel->SetForegroundColour(sw::ThemeTextColour());
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    toolbar = new wxAuiToolBar(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxAUI_TB_PLAIN_BACKGROUND | wxAUI_TB_HORIZONTAL | wxAUI_TB_NO_AUTORESIZE);
    toolbar->SetName(wxS("embedded.styles.toolbar"));
    toolbar->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    // The callback runs before the packing and separation are set, so the zeros below win over its
    // values. UpdateToolbarOverflow relies on them: it adds up item widths and counts no gaps.
    if (callbacks.configureToolbar)
        callbacks.configureToolbar(*toolbar);
    toolbar->SetToolPacking(0);
    toolbar->SetToolSeparation(0);
    for (const IconToolSpec* spec : IconToolOrder()) {
        if (!spec)
            toolbar->AddSeparator();
        else
            AddTool(spec->action, *spec->svg, wxGetTranslation(spec->label), wxGetTranslation(spec->help));
    }
    // The tools carry 1x1 placeholders up to here. The real bitmaps must be in place before
    // Realize and GetBestSize measure the toolbar.
    UpdateToolIcons();
    toolbar->Realize();
    swplatform::MakeAccessibleToolBar(*toolbar, _("Embedded style tools").utf8_string());
    // A minimum width of 0 lets the panel become narrower than its tools; those that no longer fit
    // move to the overflow menu.
    toolbar->SetMinSize(wxSize(0, toolbar->GetBestSize().y));
    sizer->Add(toolbar, 0, wxEXPAND | wxALL, panel->FromDIP(3));

    list = new wxListCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_NONE);
    list->SetName(wxS("embedded.styles.list"));
    list->SetHelpText(IconListHelpText());
    list->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    list->SetForegroundColour(sw::ThemeTextColour());
    list->InsertColumn(0, _("Icon style"), wxLIST_FORMAT_LEFT);
    list->InsertColumn(1, _("Users"), wxLIST_FORMAT_RIGHT);
    list->InsertColumn(2, _("Status"), wxLIST_FORMAT_LEFT);
    list->SetMinSize(panel->FromDIP(wxSize(100, 48)));
    sw::ExposeListRows(*list, _("Icon Styles").utf8_string());
    sizer->Add(list, 1, wxEXPAND);
    panel->SetSizer(sizer);

    std::weak_ptr<Impl> weak = weak_from_this();
    for (int i = 0; i < kEmbeddedStyleActionCount; ++i) {
        const IconAction action = static_cast<IconAction>(i);
        const int id = IdOf(action);
        // Menu commands report no mouse even when clicked, because ShowMenu knows how the menu was
        // opened and settles the focus itself.
        panel->Bind(wxEVT_MENU, [this, action](wxCommandEvent&) { RunAction(action, false); }, id);
        toolbar->Bind(
            wxEVT_TOOL,
            [this, action, id](wxCommandEvent&) {
                // A tool run from the keyboard finds clickedTool empty or different and so counts
                // as not from the mouse, which leaves the focus alone.
                const bool fromMouse = id == clickedTool;
                clickedTool = kNoIconTool;
                // Makes the reset queued by the button release out of date, since the click has
                // been used up here.
                ++clickSequence;
                RunAction(action, fromMouse);
            },
            id);
    }
    toolbar->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        const std::optional<IconAction> action = ActionOf(event.GetId());
        if (!action) {
            event.Skip();
            return;
        }
        // Refreshing first gives IsActionEnabled current availability before its answer goes back
        // to the toolbar through the event.
        RefreshControls();
        event.Enable(IsActionEnabled(*action));
    });
    toolbar->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        wxWindow* focused = wxWindow::FindFocus();
        // Read before Skip lets the toolbar handle the press. Focus in any window other than the
        // list or toolbar is recorded as null, so it is not moved later.
        focusBefore = (focused == list || focused == toolbar) ? focused : nullptr;
        wxAuiToolBarItem* item = toolbar->FindToolByPosition(event.GetX(), event.GetY());
        pressedTool = item ? item->GetId() : kNoIconTool;
        clickedTool = kNoIconTool;
        ++clickSequence;
        event.Skip();
    });
    toolbar->Bind(wxEVT_LEFT_UP, [this, weak](wxMouseEvent& event) {
        wxAuiToolBarItem* item = toolbar->FindToolByPosition(event.GetX(), event.GetY());
        // Pressing on one tool and sliding to another before the release gives no click. This
        // handler runs before the toolbar's own, so the value is ready when the tool event
        // arrives.
        clickedTool = item && item->GetId() == pressedTool ? pressedTool : kNoIconTool;
        pressedTool = kNoIconTool;
        const std::uint64_t sequence = ++clickSequence;
        // If no tool event uses the click, the mark must not linger and make a later keyboard run
        // look like a mouse run. The delay lets the toolbar finish first, and the sequence test
        // spares a newer click.
        panel->CallAfter([weak, sequence] {
            if (auto impl = weak.lock(); impl && impl->clickSequence == sequence)
                impl->clickedTool = kNoIconTool;
        });
        QueueControlsRefresh();
        event.Skip();
    });
    toolbar->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent& event) {
        // No release will follow a lost capture, so the half-finished click is dropped here.
        pressedTool = kNoIconTool;
        clickedTool = kNoIconTool;
        ++clickSequence;
        QueueControlsRefresh();
        event.Skip();
    });
    toolbar->Bind(wxEVT_AUITOOLBAR_OVERFLOW_CLICK, [this](wxAuiToolBarEvent& event) { ShowOverflowMenu(event); });
    toolbar->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        UpdateToolbarOverflow();
    });
    list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        event.Skip();
        if (!refreshing)
            RefreshControls();
    });
    list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& event) {
        event.Skip();
        if (!refreshing)
            RefreshControls();
    });
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { RunAction(IconAction::EditStyle, false); });
    list->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        // Handled keys are not skipped, which keeps the list from acting on the same Enter and
        // starting the edit a second time through its activation event.
        switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            RunAction(IconAction::EditStyle, false);
            break;
        case WXK_DELETE:
            RunAction(IconAction::DeleteStyle, false);
            break;
        default:
            event.Skip();
        }
    });
    // The rows live in the list's inner window, which gets the mouse.
    wxWindow* rows = sw::ListRowsWindow(*list);
    if (rows == nullptr)
        rows = list;
    rows->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        event.Skip();
        QueueControlsRefresh();
        int flags = 0;
        const long row = list->HitTest(event.GetPosition(), flags);
        const auto& a = state.availability;
        // A click on a row selects the class and then gives the focus back to the owner. A click
        // on the empty area below the rows leaves the focus in the list.
        if (row >= 0 && (flags & wxLIST_HITTEST_ONITEM) && a.hasDocument && !a.blocked && !busy &&
            callbacks.returnFocus)
            callbacks.returnFocus(list);
    });
    list->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu asked for by keyboard carries wxDefaultPosition and opens near the
        // panel's corner. A mouse position is in screen coordinates and must be converted, because
        // PopupMenu expects client ones.
        if (event.GetPosition() == wxDefaultPosition)
            ShowMenu(panel->FromDIP(wxPoint(8, 8)), false, list);
        else
            ShowMenu(panel->ScreenToClient(event.GetPosition()), true, list);
    });
    panel->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        LayoutColumns();
    });
    RefreshControls();
}

// Keeps the SVG text for UpdateToolIcons and adds the button with a placeholder bitmap. The label
// serves as the tooltip too.
void SvgEmbeddedStylePanel::Impl::AddTool(IconAction action, const wxString& svg, const wxString& label,
                                          const wxString& help)
{
    toolSvg[static_cast<std::size_t>(action)] = svg;
    wxBitmap placeholder(1, 1);
    toolbar->AddTool(IdOf(action), label, placeholder, placeholder, wxITEM_NORMAL, label, help, nullptr);
}

// ---- enabling and refreshes ----

bool SvgEmbeddedStylePanel::Impl::IsActionEnabled(IconAction action) const
{
    // RunAction asks here again after its refresh, so these rules guard the action itself and not
    // just the look of the buttons.
    if (!IsUsable())
        return false;
    const auto& a = state.availability;
    const swsvgstyles::EmbeddedStyleRow* rule = SelectedRule();
    switch (action) {
    case IconAction::RemoveEmbeddedStyles:
        // Perform calls removeEmbeddedStyles, selectUsers and showSourceCode without testing them,
        // so their presence has to be part of the answer here.
        return a.canRemoveStyles && static_cast<bool>(callbacks.removeEmbeddedStyles);
    case IconAction::NewStyle:
        return true;
    case IconAction::EditStyle:
    case IconAction::RenameStyle:
    case IconAction::DuplicateStyle:
    case IconAction::DeleteStyle:
        return rule && rule->rule.editable;
    case IconAction::AssignToSelection:
        // The rule's own editability is not asked for: assigning depends on the artwork selection,
        // so a source-managed class can be assigned as well.
        return rule && a.hasSelection && a.selectionEditable;
    case IconAction::SelectUsers:
        return rule && rule->assigned > 0 && static_cast<bool>(callbacks.selectUsers);
    case IconAction::ShowSourceCode:
        return static_cast<bool>(callbacks.showSourceCode);
    case IconAction::StylesMenu:
        return !menuOpen;
    }
    return false;
}

// Reads the state anew and rebuilds the rows only if the rules or their look changed, so an
// ordinary refresh keeps scrolling and selection untouched. After a rebuild, selection, focus and
// scroll position are restored by rule identity, since row numbers may have shifted. It does
// nothing while an action runs or a refresh is under way.
void SvgEmbeddedStylePanel::Impl::RefreshList()
{
    if (busy || refreshing || !list)
        return;
    refreshing = true;
    // The three identities must be read before state.usage is replaced, because IdentityAt looks
    // row numbers up in the old rows.
    const std::string selectedIdentity = IdentityAt(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    const std::string topIdentity = IdentityAt(list->GetItemCount() > 0 ? list->GetTopItem() : -1);
    const std::string focusedIdentity = IdentityAt(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
    const long oldTop = list->GetItemCount() > 0 ? list->GetTopItem() : 0;
    const int oldScrollX = list->GetScrollPos(wxHORIZONTAL);

    SvgEmbeddedStylePanelState fresh;
    swsvgstyles::Diagnostic diagnostic;
    // A missing callback counts as a failed query.
    const bool ok = callbacks.queryState && callbacks.queryState(fresh, diagnostic);
    bool follow = false;
    std::string toSelect;
    if (ok) {
        // The list follows the artwork only when a non-empty selection signature differs from the
        // last one, so a class picked by hand survives refreshes. If the new selection shares no
        // rule, toSelect is empty and the list ends up with nothing selected.
        if (!fresh.usage.selectionSignature.empty() &&
            fresh.usage.selectionSignature != state.usage.selectionSignature) {
            follow = true;
            toSelect = fresh.usage.sharedRuleIdentity;
        }
    } else {
        // A failed query may have filled part of the state. Blocking and emptying it keeps actions
        // off and removes rows that can no longer be vouched for.
        fresh.availability.blocked = true;
        fresh.usage = swsvgstyles::EmbeddedStyleOverview();
    }
    const ListLook look{panel->GetDPIScaleFactor(), sw::ThemePanelBackgroundColour(), sw::ThemeTextColour(),
                        panel->GetFont()};
    // Has to be worked out before the new rows are moved into state, as it compares old with new.
    const bool rebuild =
        !listBuilt || !swsvgstyles::EmbeddedStyleRowsEqual(fresh.usage.rows, state.usage.rows) || !(look == listLook);
    statusMessage = ok ? wxString() : ShownMessage(diagnostic.note, diagnostic.message);
    state.availability = fresh.availability;
    state.usage = std::move(fresh.usage);
    lastQueryOk = ok;
    builtFor = {state.availability.documentId, state.availability.documentGeneration};

    if (rebuild) {
        list->Freeze();
        list->DeleteAllItems();
        list->SetBackgroundColour(look.background);
        list->SetForegroundColour(look.text);
        if (list->GetFont() != look.font)
            list->SetFont(look.font);
        const wxSize imageSize = panel->FromDIP(wxSize(20, 20));
        // Filled while the rows are inserted, since each row needs its image index.
        // AssignImageList below passes ownership to the list, so it is not deleted here.
        auto* images = new wxImageList(imageSize.x, imageSize.y, true);
        long row = 0;
        for (const swsvgstyles::EmbeddedStyleRow& rule : state.usage.rows) {
            const int image = images->Add(MakeRuleSwatch(panel, rule));
            list->InsertItem(row, wxS(".") + wxString::FromUTF8(rule.rule.className), image);
            list->SetItem(row, 1, wxString::Format(wxS("%u"), static_cast<unsigned>(rule.assigned)));
            list->SetItem(row, 2, RowStatusText(rule));
            if (!selectedIdentity.empty() && rule.rule.identity == selectedIdentity)
                list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            if (!focusedIdentity.empty() && rule.rule.identity == focusedIdentity)
                list->SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
            ++row;
        }
        list->AssignImageList(images, wxIMAGE_LIST_SMALL);
        listLook = look;
        listBuilt = true;
        // Forces LayoutColumns past its "nothing changed" test: the panel's width may be the same
        // while the font or the list's scroll bar is not.
        layoutWidth = -1;
        LayoutColumns();
        list->Thaw();
        const long count = list->GetItemCount();
        if (count > 0) {
            // Brings the former top rule back to the top. If it is gone, its old row number is
            // clamped: old top 9 in a list of 4 rows gives row 3.
            long wanted = IndexOf(topIdentity);
            if (wanted < 0)
                wanted = std::max(0L, std::min(oldTop, count - 1));
            const long top = list->GetTopItem();
            if (top != wanted && top >= 0) {
                wxRect rect;
                // ScrollList takes a distance in pixels. Going from top row 5 to wanted row 12
                // with rows 20 high scrolls by 140.
                if (list->GetItemRect(top, rect))
                    list->ScrollList(0, static_cast<int>((wanted - top) * rect.height));
            }
            const int scrollX = list->GetScrollPos(wxHORIZONTAL);
            if (scrollX != oldScrollX)
                list->ScrollList(oldScrollX - scrollX, 0);
        }
    }
    if (follow) {
        // The old selection is cleared first so that the list also ends up empty-handed when the
        // artwork has no shared rule.
        for (long i = 0; i < list->GetItemCount(); ++i)
            list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
        const long index = IndexOf(toSelect);
        if (index >= 0) {
            list->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            list->EnsureVisible(index);
        }
    }
    refreshing = false;
    // With no artwork selected and no class chosen, the first row is selected so the commands have
    // a target. With artwork selected the list may stay without a selection.
    if (state.usage.selectionSignature.empty() && list->GetItemCount() > 0 &&
        list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) < 0)
        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    RefreshControls();
}

// Brings tool states, icons and the list's tooltip in line with the current state. It runs for
// every tool's UI update, so its steps are written to do nothing when nothing changed.
void SvgEmbeddedStylePanel::Impl::RefreshControls()
{
    if (callbacks.updateAvailability)
        callbacks.updateAvailability(state.availability, toolbar);
    UpdateToolIcons();
    bool changed = false;
    for (const IconToolSpec* spec : IconToolOrder()) {
        if (!spec)
            continue;
        const int id = IdOf(spec->action);
        const bool enabled = IsActionEnabled(spec->action);
        // Touches just the tools whose state differs, so the toolbar is repainted once on a real
        // change and not on each UI update.
        if (toolbar->GetToolEnabled(id) != enabled) {
            toolbar->EnableTool(id, enabled);
            changed = true;
        }
    }
    if (changed)
        toolbar->Refresh(false);

    wxString tip;
    const swsvgstyles::EmbeddedStyleRow* rule = SelectedRule();
    // The first match wins: a failure, no document, a summary of the artwork selection, the reason
    // a rule is source-managed, the rule's user counts, general help, and last the hint for an
    // empty list.
    if (!statusMessage.empty())
        tip = statusMessage;
    else if (!state.availability.hasDocument)
        tip = _("Open an icon to manage its embedded styles.");
    else if (!state.usage.selectionSummary.empty())
        tip = wxString::FromUTF8(state.usage.selectionSummary);
    else if (rule && !rule->rule.editable)
        tip = ShownMessage({}, rule->rule.sourceManagedReason);
    else if (rule)
        // Translators: "N assigned objects" and "N affected descendants",
        // each already in its plural form.
        tip = wxString::Format(_("%s; %s."), AssignedObjectsText(rule->assigned),
                               AffectedDescendantsText(rule->affectedDescendants));
    else if (!state.usage.rows.empty())
        tip = IconListHelpText();
    else
        tip = _("No embedded styles. Choose New to create a linked style in this icon.");
    SetListToolTip(tip);
}

// Merges several requests into one refresh after the current event, when the list or toolbar has
// finished its own mouse handling.
void SvgEmbeddedStylePanel::Impl::QueueControlsRefresh()
{
    if (controlsRefreshQueued)
        return;
    controlsRefreshQueued = true;
    std::weak_ptr<Impl> weak = weak_from_this();
    panel->CallAfter([weak] {
        if (auto impl = weak.lock()) {
            // Cleared before the refresh, so a request made during it queues another one and is
            // not lost.
            impl->controlsRefreshQueued = false;
            impl->RefreshControls();
        }
    });
}

void SvgEmbeddedStylePanel::Impl::SetListToolTip(const wxString& text)
{
    // RefreshControls comes through here very often; comparing first avoids setting an unchanged
    // tooltip again and again.
    if (list && list->GetToolTipText() != text)
        list->SetToolTip(text);
}

// Rebuilds the tool bitmaps when the theme, text colour or scale differs from the last build, and
// otherwise returns at once.
void SvgEmbeddedStylePanel::Impl::UpdateToolIcons()
{
    const IconKey key{20, sw::EffectiveAppearance() == sw::kAppearanceDark, panel->GetDPIScaleFactor(),
                      sw::ThemeTextColour()};
    if (key == iconKey)
        return;
    for (int i = 0; i < kEmbeddedStyleActionCount; ++i) {
        const wxString& svg = toolSvg[static_cast<std::size_t>(i)];
        wxAuiToolBarItem* item = toolbar->FindTool(IdOf(static_cast<IconAction>(i)));
        if (svg.empty() || !item)
            continue;
        wxString themed = svg;
        // Done before ThemeIconSvg and before the dimmed variant is derived, so both the normal
        // and the disabled bitmap start from the actual text colour.
        themed.Replace(wxS("currentColor"), PanelHexText(key.text));
        sw::ThemeIconSvg(themed);
        item->SetBitmap(sw::MakeSvgBitmapBundle(themed, 20, 20));
        item->SetDisabledBitmap(sw::MakeSvgBitmapBundle(MakeDimmedIconSvg(themed), 20, 20));
    }
    iconKey = key;
    toolbar->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    // Tools are laid out from their bitmap sizes, so new bitmaps need a new Realize before the
    // best height is read and the overflow is judged.
    toolbar->Realize();
    toolbar->SetMinSize(wxSize(0, toolbar->GetBestSize().y));
    UpdateToolbarOverflow();
    toolbar->Refresh(false);
}

// Shows the overflow button when the tools do not fit. The needed width is the left edge of the
// first item plus the minimum widths of the items, whether or not they are visible at present.
void SvgEmbeddedStylePanel::Impl::UpdateToolbarOverflow()
{
    if (overflowUpdating || !toolbar || toolbar->GetToolCount() == 0)
        return;
    const int width = toolbar->GetClientSize().x;
    if (width <= 0)
        return;
    int needed = -1;
    for (size_t i = 0; i < toolbar->GetToolCount(); ++i) {
        wxAuiToolBarItem* item = toolbar->FindToolByIndex(static_cast<int>(i));
        wxSizerItem* layout = item ? item->GetSizerItem() : nullptr;
        // Items get their sizer entry from Realize. Without one the sum would be wrong, so the
        // current state is kept.
        if (!layout)
            return;
        if (needed < 0)
            needed = layout->GetPosition().x;
        needed += layout->GetMinSize().x;
    }
    // An exact fit already shows the button: a first item at 3 and widths of 250 need 253, so a
    // toolbar 253 wide gets it and one 254 wide does not.
    const bool show = needed >= width;
    if (toolbar->GetOverflowVisible() == show)
        return;
    // Realize and Layout can cause a size event, whose handler calls this method again; the flag
    // ends that loop.
    overflowUpdating = true;
    toolbar->SetOverflowVisible(show);
    toolbar->Realize();
    toolbar->SetMinSize(wxSize(0, toolbar->GetBestSize().y));
    toolbar->Layout();
    overflowUpdating = false;
}

// Divides the list's width among the columns. It is skipped while the panel's width and scale are
// unchanged, unless RefreshList has reset layoutWidth to -1.
void SvgEmbeddedStylePanel::Impl::LayoutColumns()
{
    if (!list)
        return;
    const int width = panel->GetClientSize().x;
    const double scale = panel->GetDPIScaleFactor();
    if (width == layoutWidth && scale == layoutScale)
        return;
    layoutWidth = width;
    layoutScale = scale;
    const int available = std::max(list->GetClientSize().x - panel->FromDIP(4), panel->FromDIP(180));
    // The count's column as wide as its heading in the interface language.
    const int users = std::max(panel->FromDIP(44), ListColumnWidth(*list, {_("Users")}));
    // Name gets 55 percent of what the count leaves. With 300 available and a count column of 44,
    // name is 256 * 55 / 100 = 140 and status the remaining 116.
    const int name = (available - users) * 55 / 100;
    // The floor of 60 can push the total past the available width when the count's heading is
    // long; the list then scrolls sideways.
    const int status = std::max(available - users - name, panel->FromDIP(60));
    list->SetColumnWidth(0, name);
    list->SetColumnWidth(1, users);
    list->SetColumnWidth(2, status);
}

// ---- menus and focus ----

void SvgEmbeddedStylePanel::Impl::ReturnFocusFrom(wxWindow* window)
{
    // Acts only if the given window still has the focus, so a focus the user or an action has
    // moved elsewhere is left there. Null is accepted and ignored.
    if (window && (window == list || window == toolbar) && wxWindow::FindFocus() == window && callbacks.returnFocus)
        callbacks.returnFocus(window);
}

// Opens the styles menu at a position in panel coordinates. The origin is the window to take the
// focus from afterwards; null means the one remembered at the mouse press.
void SvgEmbeddedStylePanel::Impl::ShowMenu(const wxPoint& position, bool fromMouse, wxWindow* origin)
{
    if (busy || menuOpen)
        return;
    RefreshList();
    if (callbacks.updateAvailability)
        callbacks.updateAvailability(state.availability, nullptr);
    // menuOpen is tested a second time because the refresh and the callback run the owner's code,
    // which may have opened a menu in between.
    if (!IsUsable() || menuOpen)
        return;
    wxMenu menu;
    const auto add = [&](IconAction action) {
        wxMenuItem* item = menu.Append(IdOf(action), IconMenuLabel(action), wxString());
        item->Enable(IsActionEnabled(action));
    };
    add(IconAction::RemoveEmbeddedStyles);
    menu.AppendSeparator();
    for (IconAction action :
         {IconAction::NewStyle, IconAction::EditStyle, IconAction::DuplicateStyle, IconAction::RenameStyle, IconAction::DeleteStyle})
        add(action);
    menu.AppendSeparator();
    add(IconAction::AssignToSelection);
    add(IconAction::SelectUsers);
    menu.AppendSeparator();
    add(IconAction::ShowSourceCode);

    // Kept and put back afterwards, so the menu leaves the two flags as it found them.
    const bool savedRequested = menuFocusRequested;
    const bool savedReturn = menuFocusReturn;
    menuFocusRequested = fromMouse;
    // The default for a menu that is dismissed: one opened by mouse gives the focus back. A chosen
    // command overwrites this in RunAction through ReturnsFocus.
    menuFocusReturn = fromMouse;
    menuOpen = true;
    std::weak_ptr<Impl> weak = weak_from_this();
    wxWindow* owner = panel;
    owner->PopupMenu(&menu, position);
    // The command runs while the menu is open and may destroy the panel. From here on no member
    // may be touched unless Impl still exists.
    if (weak.expired())
        return;
    const bool giveBack = menuFocusReturn;
    menuFocusRequested = savedRequested;
    menuFocusReturn = savedReturn;
    menuOpen = false;
    if (giveBack)
        ReturnFocusFrom(origin ? origin : focusBefore.get());
}

// Lists the enabled tools that do not fit on the toolbar and runs the chosen one after the
// drop-down has closed.
void SvgEmbeddedStylePanel::Impl::ShowOverflowMenu(wxAuiToolBarEvent& event)
{
    if (busy || menuOpen)
        return;
    const wxPoint click = event.GetClickPoint();
    // A click point with a negative coordinate means the menu was not opened by mouse.
    const bool fromMouse = click.x >= 0 && click.y >= 0;
    RefreshList();
    if (callbacks.updateAvailability)
        callbacks.updateAvailability(state.availability, nullptr);
    if (!IsUsable() || menuOpen)
        return;
    wxAuiToolBarItemArray items;
    bool pendingSeparator = false;
    for (size_t i = 0; i < toolbar->GetToolCount(); ++i) {
        wxAuiToolBarItem* item = toolbar->FindToolByIndex(static_cast<int>(i));
        if (!item || toolbar->GetToolFitsByIndex(static_cast<int>(i)))
            continue;
        if (item->GetKind() == wxITEM_SEPARATOR) {
            // A separator is only noted here, and only if an item precedes it. It is added once
            // another item follows, so the menu never starts or ends with one or shows two in a
            // row, even when disabled tools are left out.
            pendingSeparator = !items.IsEmpty();
            continue;
        }
        if (!toolbar->GetToolEnabled(item->GetId()))
            continue;
        if (pendingSeparator) {
            wxAuiToolBarItem separator;
            separator.SetKind(wxITEM_SEPARATOR);
            items.Add(separator);
            pendingSeparator = false;
        }
        items.Add(*item);
    }
    std::weak_ptr<Impl> weak = weak_from_this();
    menuOpen = true;
    const int chosen = toolbar->GetArtProvider()->ShowDropDown(toolbar, items);
    if (weak.expired())
        return;
    // Has to be reset before RunAction: StylesMenu can be chosen from this drop-down, and
    // IsActionEnabled refuses it while a menu counts as open.
    menuOpen = false;
    if (const std::optional<IconAction> action = ActionOf(chosen))
        RunAction(*action, fromMouse);
    else if (fromMouse)
        ReturnFocusFrom(focusBefore.get());
    focusBefore = nullptr;
}

// ---- actions ----

int SvgEmbeddedStylePanel::Impl::Ask(const wxString& message, long style, const wxString& caption)
{
    // Without a message box the answer is wxNO, so renaming and deleting are treated as declined.
    return interaction.messageBox ? interaction.messageBox(wxGetTopLevelParent(panel), message, style, caption)
                                  : wxNO;
}

// The common path of the commands. It refuses to nest, refreshes, checks the action against the
// fresh state, runs it with busy set, and then refreshes and settles the focus.
void SvgEmbeddedStylePanel::Impl::RunAction(IconAction action, bool fromMouse)
{
    if (busy || refreshing)
        return;
    const swsvgstyles::EmbeddedStyleRow* before = SelectedRule();
    // Copied as a string because the refresh replaces the row it comes from.
    const std::string remembered = before ? before->rule.identity : std::string();
    RefreshList();
    if (callbacks.updateAvailability)
        callbacks.updateAvailability(state.availability, nullptr);
    if (!IsActionEnabled(action))
        return;
    // Handled before busy is set, because ShowMenu returns at once while busy and the command
    // chosen there comes back through this method.
    if (action == IconAction::StylesMenu) {
        wxPoint at(0, 0);
        if (wxAuiToolBarItem* item = toolbar->FindTool(IdOf(IconAction::StylesMenu))) {
            const wxRect rect = toolbar->GetToolRect(item->GetId());
            at = panel->ScreenToClient(toolbar->ClientToScreen(wxPoint(rect.x, rect.GetBottom() - 1)));
        }
        ShowMenu(at, fromMouse, nullptr);
        return;
    }
    // The remaining actions work on the selected rule. If the refresh moved the selection to
    // another rule or removed it, the action stops here, so a deletion cannot hit a class the user
    // did not pick.
    if (action != IconAction::RemoveEmbeddedStyles && action != IconAction::NewStyle && action != IconAction::ShowSourceCode) {
        const swsvgstyles::EmbeddedStyleRow* now = SelectedRule();
        if (remembered.empty() || !now || now->rule.identity != remembered)
            return;
    }
    std::weak_ptr<Impl> weak = weak_from_this();
    busy = true;
    RefreshControls();
    // Shared by the normal and the exception path. busy must be cleared first, since RefreshList
    // returns early while it is set, and nothing happens if the panel is gone.
    const auto finish = [&weak] {
        if (auto impl = weak.lock()) {
            impl->busy = false;
            impl->RefreshList();
        }
    };
    try {
        Perform(action);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    auto impl = weak.lock();
    if (!impl)
        return;
    // Under a menu opened by mouse only the decision is stored, and ShowMenu moves the focus once
    // the menu has closed. Otherwise a tool click returns it directly.
    if (menuFocusRequested)
        menuFocusReturn = ReturnsFocus(action);
    else if (ReturnsFocus(action) && fromMouse)
        ReturnFocusFrom(focusBefore.get());
}

// Carries out one action. It relies on IsActionEnabled having passed: the rule and the optional
// callbacks are used in several cases without a further test.
void SvgEmbeddedStylePanel::Impl::Perform(IconAction action)
{
    const swsvgstyles::EmbeddedStyleRow* rule = SelectedRule();
    using Kind = swsvgstyles::EditRequest::Kind;
    switch (action) {
    case IconAction::RemoveEmbeddedStyles:
        callbacks.removeEmbeddedStyles();
        break;
    case IconAction::NewStyle:
        Edit(true, false);
        break;
    case IconAction::EditStyle:
        Edit(false, false);
        break;
    case IconAction::DuplicateStyle:
        Edit(true, true);
        break;
    case IconAction::AssignToSelection: {
        if (!state.availability.hasSelection || !rule)
            break;
        swsvgstyles::EditRequest request;
        request.kind = Kind::Assign;
        request.identity = rule->rule.identity;
        request.className = rule->rule.className;
        Submit(std::move(request));
        break;
    }
    case IconAction::SelectUsers: {
        swsvgstyles::Diagnostic diagnostic;
        if (!callbacks.selectUsers(rule->rule.identity, diagnostic))
            ShowDiagnostic(diagnostic);
        break;
    }
    case IconAction::RenameStyle: {
        swsvgstyles::EditRequest request;
        request.kind = Kind::Rename;
        request.identity = rule->rule.identity;
        request.className = rule->rule.className;
        // request.className starts as the old name and is replaced by the typed one. Cancelling,
        // an invalid name or a "no" to the question below ends the case before anything is
        // submitted.
        if (!PromptClassName(_("Rename Icon Style"), rule->rule.className, request.className))
            break;
        const wxString text = swsvg::WrapMessageText(
            _("Rename this class and all its assignments? Class names can be meaningful to a host application's "
              "theme. Renaming a known color role can stop its automatic recoloring."));
        if (Ask(text, wxYES_NO | wxNO_DEFAULT | wxICON_INFORMATION, _("Rename Icon Style")) != wxYES)
            break;
        Submit(std::move(request));
        break;
    }
    case IconAction::DeleteStyle: {
        swsvgstyles::EditRequest request;
        request.kind = Kind::Delete;
        request.identity = rule->rule.identity;
        request.className = rule->rule.className;
        // Decides both the wording of the question and whether the request detaches users; an
        // unused class is deleted without detaching.
        const bool used = rule->assigned > 0;
        const wxString text = swsvg::WrapMessageText(
            used ? _("Delete this used class? Its users will keep their appearance through another embedded style. "
                     "Their link to this class will be removed. Unsupported or locked users block the change.")
                 : _("Delete this unused class from the icon?"));
        if (Ask(text, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, _("Delete Icon Style")) != wxYES)
            break;
        // The users keep their look through the engine's detach.
        request.detach = used;
        Submit(std::move(request));
        break;
    }
    case IconAction::ShowSourceCode:
        callbacks.showSourceCode();
        break;
    case IconAction::StylesMenu:
        break;
    }
}

// Serves three commands: edit is (false, false), new is (true, false) and duplicate is (true,
// true). The first and last need a selected rule to start from.
void SvgEmbeddedStylePanel::Impl::Edit(bool create, bool duplicate)
{
    const swsvgstyles::EmbeddedStyleRow* selected = SelectedRule();
    if ((!create || duplicate) && !selected)
        return;
    std::vector<swsvgstyles::Rule> inUse;
    inUse.reserve(state.usage.rows.size());
    for (const auto& row : state.usage.rows)
        inUse.push_back(row.rule);
    swsvgstyles::Rule initial;
    if (!create || duplicate)
        initial = selected->rule;
    if (create) {
        // Marks the rule shown in the dialog only. Requests carry startIdentity instead, which for
        // a new style is the identity of the selected rule, or empty without one.
        initial.identity = "new-ui-style";
        initial.className = swsvgstyles::SuggestClassName(inUse, duplicate ? selected->rule.className : "Style");
    }
    const std::string startIdentity = selected ? selected->rule.identity : std::string();
    const wxString context =
        create ? _("Creates an unused style in this icon. Assign it explicitly to selected artwork.")
               // Translators: %s are "N assigned objects" and "N affected
               // descendants", each already in its plural form.
               : wxString::Format(_("Updates %s and %s."), AssignedObjectsText(selected->assigned),
                                  AffectedDescendantsText(selected->affectedDescendants));
    // Used for the dialog's checks and for the final submission, so both are built the same way
    // from a rule. Its captures are copies and do not depend on the rows.
    const auto makeRequest = [create, startIdentity](const swsvgstyles::Rule& rule) {
        swsvgstyles::EditRequest request;
        request.kind = create ? swsvgstyles::EditRequest::Kind::Create : swsvgstyles::EditRequest::Kind::Edit;
        request.identity = startIdentity;
        request.className = rule.className;
        request.declarations = rule.declarations;
        return request;
    };
    std::weak_ptr<Impl> weak = weak_from_this();
    EmbeddedStyleCheck check = [weak, makeRequest](const swsvgstyles::Rule& rule, std::string& preview,
                                                   swsvgstyles::Diagnostic& diagnostic) {
        auto impl = weak.lock();
        // With no preview callback, or once the panel is gone, the candidate is accepted and the
        // preview text left as it was.
        if (!impl || !impl->callbacks.previewEdit)
            return true;
        return impl->callbacks.previewEdit(makeRequest(rule), preview, diagnostic);
    };
    SvgEmbeddedStyleEditorDialog dialog(panel, initial, create, context, std::move(check));
    const int result = panel->RunEditorDialog ? panel->RunEditorDialog(dialog) : dialog.ShowModal();
    // The panel may be destroyed while the dialog runs, so its existence is tested before Submit
    // uses any member.
    if (result == wxID_OK && !weak.expired())
        Submit(makeRequest(dialog.GetRule()));
}

bool SvgEmbeddedStylePanel::Impl::PromptClassName(const wxString& title, const std::string& initial,
                                                  std::string& out)
{
    wxString text;
    // The class name prompt is preferred and the general text prompt is the fallback. Having
    // neither counts as cancelled.
    const auto& entry = interaction.classNameEntry ? interaction.classNameEntry : interaction.textEntry;
    if (!entry || !entry(panel, title, wxString::FromUTF8(initial), text))
        return false;
    text.Trim(true).Trim(false);
    // Written before the check, so after a refusal it holds the rejected text and callers must go
    // by the return value. Spaces around the name are already gone: " Accent " becomes "Accent".
    out = text.utf8_string();
    if (!swsvgstyles::IsValidClassName(out)) {
        swsvgstyles::Diagnostic diagnostic;
        diagnostic.Fail("styles.embedded.class_name",
                        _("Use a valid, case-sensitive class name without spaces or a leading dot.").utf8_string());
        ShowDiagnostic(diagnostic);
        return false;
    }
    return true;
}

// Hands the request to the owner and shows the diagnostic on failure. The list is not refreshed
// here; RunAction does that when the action ends.
bool SvgEmbeddedStylePanel::Impl::Submit(swsvgstyles::EditRequest request)
{
    swsvgstyles::Diagnostic diagnostic;
    if (callbacks.submitEdit && callbacks.submitEdit(std::move(request), diagnostic))
        return true;
    ShowDiagnostic(diagnostic);
    return false;
}

void SvgEmbeddedStylePanel::Impl::ShowDiagnostic(const swsvgstyles::Diagnostic& diagnostic)
{
    // Stored as well as shown, so RefreshControls keeps it as the tooltip while the message is
    // open. The next RefreshList that goes through replaces it.
    statusMessage = ShownMessage(diagnostic.note, diagnostic.message);
    SetListToolTip(statusMessage);
    // The code goes on a line of its own in brackets, for example [styles.embedded.class_name]
    // after a refused class name.
    Ask(swsvg::WrapMessageText(statusMessage + wxS("\n[") + wxString::FromUTF8(diagnostic.code) + wxS("]")),
        wxOK | wxICON_INFORMATION, _("Icon Styles"));
}

// ---- the panel ----

SvgEmbeddedStylePanel::SvgEmbeddedStylePanel(wxWindow* parent, SvgEmbeddedStylePanelCallbacks callbacks)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel")),
      m_impl(std::make_shared<Impl>(this, std::move(callbacks)))
{
    // Called after make_shared has returned, because weak_from_this yields an empty pointer inside
    // Impl's own constructor.
    m_impl->Build();
}

SvgEmbeddedStylePanel::~SvgEmbeddedStylePanel()
{
    // Drops the panel's hold on Impl while the toolbar and list still exist. The weak pointers in
    // queued calls and open dialogs expire with it, unless one is locked at that moment.
    m_impl.reset();
}

void SvgEmbeddedStylePanel::RefreshList()
{
    m_impl->RefreshList();
}

void SvgEmbeddedStylePanel::RefreshControls()
{
    m_impl->RefreshControls();
}

void SvgEmbeddedStylePanel::NewIconStyle()
{
    // Takes the same path as the toolbar button, so the call is silently ignored while the panel
    // is busy or has no usable document.
    m_impl->RunAction(IconAction::NewStyle, false);
}

void SvgEmbeddedStylePanel::SetInteraction(StylesInteraction interaction)
{
    // Replaces the desktop message boxes and prompts set up in the constructor, so the dialogs can
    // be answered by other means.
    m_impl->interaction = std::move(interaction);
}

int SvgEmbeddedStylePanel::ActionId(EmbeddedStyleAction action) const
{
    return m_impl->IdOf(action);
}

bool SvgEmbeddedStylePanel::IsActionEnabled(EmbeddedStyleAction action) const
{
    return m_impl->IsActionEnabled(action);
}

const SvgEmbeddedStylePanelState& SvgEmbeddedStylePanel::State() const
{
    // Refers to live data that the next refresh overwrites; callers who need it longer must copy
    // it.
    return m_impl->state;
}

const swsvgstyles::EmbeddedStyleRow* SvgEmbeddedStylePanel::SelectedRule() const
{
    return m_impl->SelectedRule();
}

wxListCtrl* SvgEmbeddedStylePanel::List() const
{
    return m_impl->list;
}

wxAuiToolBar* SvgEmbeddedStylePanel::ToolBar() const
{
    return m_impl->toolbar;
}

bool SvgEmbeddedStylePanel::IsBusy() const
{
    return m_impl->busy;
}

// ---- the swatch ----

wxBitmap MakeRuleSwatch(wxWindow* window, const swsvgstyles::EmbeddedStyleRow& rule)
{
    // Draws the rule's fill and stroke over a checkerboard. The side must stay equal to the image
    // size RefreshList gives its image list, which is also 20 DIP.
    const int side = window->FromDIP(20);
    const int cell = std::max(1, window->FromDIP(4));
    wxBitmap bitmap(side, side, 24);
    wxMemoryDC dc(bitmap);
    const bool light = IsLightPanelTheme();
    const wxColour even = light ? wxColour(250, 250, 250) : wxColour(49, 49, 49);
    const wxColour odd = light ? wxColour(225, 225, 225) : wxColour(65, 65, 65);
    dc.SetPen(*wxTRANSPARENT_PEN);
    // At normal scale a side of 20 and cells of 4 give a 5 by 5 board. At other scales the last
    // cells may run over the edge, where the bitmap clips them.
    for (int y = 0, row = 0; y < side; y += cell, ++row)
        for (int x = 0, column = 0; x < side; x += cell, ++column) {
            dc.SetBrush(wxBrush((row + column) % 2 == 0 ? even : odd));
            dc.DrawRectangle(x, y, cell, cell);
        }
    const auto colourOf = [&rule](const char* property) {
        const std::optional<std::string> value = swsvgstyles::EffectiveDeclarationValue(rule.rule, property);
        // A property the rule does not declare gives an invalid colour, which the IsOk tests below
        // take as "do not draw".
        return value ? ParseRenderedColour(*value) : wxColour();
    };
    const wxColour fill = colourOf("fill");
    const wxColour stroke = colourOf("stroke");
    // Leaves a rim of the checkerboard visible: at normal scale an inset of 3 makes the inner
    // square 14 wide.
    const int inset = window->FromDIP(3);
    const int inner = side - 2 * inset;
    dc.SetBrush(fill.IsOk() ? wxBrush(fill) : *wxTRANSPARENT_BRUSH);
    if (stroke.IsOk())
        dc.SetPen(wxPen(stroke, std::max(1, window->FromDIP(2))));
    else
        dc.SetPen(*wxTRANSPARENT_PEN);
    if (fill.IsOk() || stroke.IsOk())
        dc.DrawRectangle(inset, inset, inner, inner);
    // With neither a fill nor a stroke to show, a centred dash tells the swatch apart from one
    // that is merely pale.
    if (!fill.IsOk() && !stroke.IsOk()) {
        dc.SetFont(window->GetFont());
        dc.SetTextForeground(sw::ThemeTextColour());
        const wxSize extent = dc.GetTextExtent(wxS("-"));
        dc.DrawText(wxS("-"), (side - extent.x) / 2, (side - extent.y) / 2);
    }
    // The bitmap must be released from the DC before it is returned, since a bitmap still selected
    // into one cannot be used reliably elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace swstylesui
