/*
 * Answers the accessibility bus for wxAUI tool bars, notebook tab strips, docked pane captions and
 * trees, and lets the keyboard work a tool bar. Each answer class lists its control as item 0 and
 * the parts after it, so child n of an action is item n of that list, and a side list kept by
 * number turns it back into a tool, pane or row. The bars' keyboard marks live in one map shared
 * by the key handlers, the painting queries and the bus answers. Key presses and bus actions both
 * end in PressToolBarTool, so a tool behaves alike either way.
 */
#include "platform/ui/AccessibleToolBar.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/dcclient.h>
#include <wx/defs.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/translation.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include "platform/ui/AccessibleWindow.h"
#include "platform/ui/KeyboardFocus.h"

namespace swplatform {

namespace {

// Separators, spacers, labels and embedded controls are not buttons. Both the keyboard mark and
// the bus list go through this test, so the bus lists every tool the keyboard can reach.
bool IsButton(const wxAuiToolBarItem& tool)
{
    const int kind = tool.GetKind();
    return kind == wxITEM_NORMAL || kind == wxITEM_CHECK || kind == wxITEM_RADIO || kind == wxITEM_DROPDOWN;
}

// The menu bar's text for a command, when the bar's window has one.
std::string MenuTextOf(const wxWindow& window, int id)
{
    // The cast is there only because wxGetTopLevelParent takes a non-const window; nothing is
    // changed. A bar whose top-level window is a dialog gets no frame here, and so an empty text.
    auto* frame = wxDynamicCast(wxGetTopLevelParent(const_cast<wxWindow*>(&window)), wxFrame);
    wxMenuBar* menus = frame != nullptr ? frame->GetMenuBar() : nullptr;
    // Negative identifiers, wxID_NONE among them, are not looked up, so a tool without a command
    // of its own gets no menu text.
    wxMenuItem* item = menus != nullptr && id >= 0 ? menus->FindItem(id) : nullptr;
    return item != nullptr ? AccessibleNameFromLabel(item->GetItemLabel().utf8_string()) : std::string();
}

// What the bus calls a tool: its label, else its tool tip, else the menu's
// text for its command.
std::string ToolName(const wxAuiToolBar& bar, const wxAuiToolBarItem& tool)
{
    const std::string label = AccessibleNameFromLabel(tool.GetLabel().utf8_string());
    if (!label.empty())
        return label;
    const std::string tip = AccessibleNameFromLabel(tool.GetShortHelp().utf8_string());
    return !tip.empty() ? tip : MenuTextOf(bar, tool.GetId());
}

// The marked tool of every bar that takes the keys, by bar; an entry ends
// with its bar.
std::unordered_map<const wxAuiToolBar*, int>& MarkedTools()
{
    // Keyed by address, with wxID_NONE standing for a bar nothing was marked on yet. An entry must
    // go with its bar: TakeToolBarKeys would take a new bar at the same address for one already
    // bound and give it no handlers.
    static std::unordered_map<const wxAuiToolBar*, int> marked;
    return marked;
}

// Whether the keyboard can mark the tool at `index`: a button that shows
// and is enabled.
bool Markable(const wxAuiToolBar& bar, int index)
{
    const wxAuiToolBarItem* tool = bar.FindToolByIndex(index);
    if (tool == nullptr || !IsButton(*tool) || (tool->GetState() & wxAUI_BUTTON_STATE_DISABLED) != 0)
        return false;
    const wxSizerItem* place = tool->GetSizerItem();
    // A tool pushed out of a bar that is too narrow is still in the tool list, but the mark could
    // not be seen on it, so it is passed over.
    return place != nullptr && place->IsShown() && bar.GetToolFitsByIndex(index);
}

// The index of the tool to mark when `id` was marked last: that tool while
// it can be marked, else the checked one, else the first; -1 for none.
int MarkIndex(const wxAuiToolBar& bar, int id)
{
    // One pass serves all three choices: a match on `id` returns at once, while the first checked
    // and the first markable tool are only remembered. With tools 10, 11 (checked) and 12, id 12
    // gives index 2, and wxID_NONE gives index 1.
    const int count = static_cast<int>(bar.GetToolCount());
    int checked = -1;
    int first = -1;
    for (int i = 0; i < count; ++i) {
        if (!Markable(bar, i))
            continue;
        const wxAuiToolBarItem* tool = bar.FindToolByIndex(i);
        if (tool->GetId() == id)
            return i;
        if (first < 0)
            first = i;
        if (checked < 0 && (tool->GetState() & wxAUI_BUTTON_STATE_CHECKED) != 0)
            checked = i;
    }
    return checked >= 0 ? checked : first;
}

// Moves the mark `step` markable tools on; false at the end.
bool MoveMark(wxAuiToolBar& bar, int step)
{
    auto found = MarkedTools().find(&bar);
    if (found == MarkedTools().end())
        return false;
    const int count = static_cast<int>(bar.GetToolCount());
    // Starts from the tool the mark resolves to now, not from the stored identifier, which may be
    // wxID_NONE or name a tool since disabled. The first step therefore leaves from the tool shown
    // as marked.
    const int at = MarkIndex(bar, found->second);
    if (at < 0)
        return false;
    // Steps over what cannot be marked and does not wrap round. From a button at 0, with a
    // separator at 1, a disabled button at 2 and a button at 3, a step of 1 lands on 3; another
    // step finds nothing and leaves the mark where it is.
    for (int i = at + step; i >= 0 && i < count; i += step)
        if (Markable(bar, i)) {
            found->second = bar.FindToolByIndex(i)->GetId();
            bar.Refresh(false);
            return true;
        }
    return false;
}

// Keys it handles are not skipped, so they go no further even when the mark is already at the end
// or no tool is marked. Other keys, and any key with a modifier held, are skipped so that
// shortcuts and dialog navigation still get them.
void OnToolBarKey(wxAuiToolBar& bar, wxKeyEvent& event)
{
    if (event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    // Left and Right follow the row as it is drawn, from the right in a
    // right-to-left interface.
    const bool mirrored = bar.GetLayoutDirection() == wxLayout_RightToLeft && !bar.HasFlag(wxAUI_TB_VERTICAL);
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        MoveMark(bar, -1);
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        MoveMark(bar, 1);
        return;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        // In a mirrored row tool 0 is drawn rightmost, so Left has to raise the index: from tool 0
        // it goes to tool 1. Up and Down follow the tool order whatever the direction.
        MoveMark(bar, mirrored ? 1 : -1);
        return;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        MoveMark(bar, mirrored ? -1 : 1);
        return;
    case WXK_SPACE:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: {
        // Asks for the mark afresh, so a tool disabled or hidden since the last key is replaced by
        // one that can be marked before anything is pressed.
        const int tool = KeyboardMarkedTool(bar);
        if (tool != wxID_NONE)
            PressToolBarTool(bar, tool);
        return;
    }
    default:
        event.Skip();
    }
}

// Answers for one tab strip of a notebook. A split notebook has several strips, each holding some
// of the pages, so a tab's number in the strip is not its page number in the notebook; the page's
// window links the two.
class TabStripAnswers final : public DescribedAnswers {
public:
    TabStripAnswers(wxAuiTabCtrl& tabs, wxAuiNotebook& notebook, std::string name)
        : DescribedAnswers(tabs), m_tabs(tabs), m_notebook(notebook), m_name(std::move(name))
    {}

    void Describe(std::vector<AccessibleItem>& items) override
    {
        AccessibleItem self;
        self.role = AccessibleRole::PageTabList;
        self.name = m_name;
        self.state.unavailable = !m_tabs.IsEnabled();
        items.push_back(self);
        // Compared by window with the notebook's one current page, so in a split notebook just one
        // strip has a selected tab.
        const wxWindow* shown = m_notebook.GetCurrentPage();
        const std::vector<TabPlace> places = Places();
        for (std::size_t i = 0; i < m_tabs.GetPageCount(); ++i) {
            const wxAuiNotebookPage& page = m_tabs.GetPage(i);
            AccessibleItem tab;
            tab.role = AccessibleRole::PageTab;
            tab.name = AccessibleNameFromLabel(page.caption.Strip(wxString::both).utf8_string());
            tab.actions = {wxTRANSLATE("select")};
            tab.state.selectable = true;
            tab.state.selected = page.window == shown;
            tab.state.unavailable = self.state.unavailable;
            tab.state.offScreen = !places[i].drawn;
            const wxRect& r = places[i].rect;
            tab.rect = ScreenRectOf(r.x, r.y, r.width, r.height);
            items.push_back(tab);
        }
    }

    // Children count from 1, since item 0 is the strip, and the one action is index 0. The count
    // is checked against the strip as it is now, not as it was last described.
    bool Act(int child, int index) override
    {
        if (child < 1 || index != 0 || !m_tabs.IsEnabled() || static_cast<std::size_t>(child) > m_tabs.GetPageCount())
            return false;
        // From strip position to notebook page by way of the window. If the second strip holds
        // notebook pages 3 and 4, child 1 is strip page 0, whose window gives index 3; passing 0
        // on would select a page of another strip.
        const int page = m_notebook.GetPageIndex(m_tabs.GetPage(static_cast<std::size_t>(child - 1)).window);
        if (page == wxNOT_FOUND)
            return false;
        m_notebook.SetSelection(static_cast<std::size_t>(page));
        return true;
    }

private:
    struct TabPlace {
        wxRect rect;
        bool drawn = false;
    };

    // Where each tab lies in the strip's coordinates. The strip draws the
    // tabs from its scroll offset on while they fit, and leaves the rest
    // without a rectangle: those are laid out where they would follow (or
    // precede) the drawn ones, at their measured widths, outside the part
    // of the strip that shows.
    std::vector<TabPlace> Places()
    {
        const std::size_t count = m_tabs.GetPageCount();
        std::vector<TabPlace> places(count);
        std::vector<int> advances(count, 0);
        wxAuiTabArt* art = m_tabs.GetArtProvider();
        wxClientDC dc(&m_tabs);
        const std::size_t offset = std::min(m_tabs.GetTabOffset(), count);
        const int height = m_tabs.GetClientSize().y;
        // The anchor is the first tab the strip drew, from which the undrawn ones are laid out;
        // `count` means none was found.
        std::size_t anchor = count;
        for (std::size_t i = 0; i < count; ++i) {
            const wxAuiNotebookPage& page = m_tabs.GetPage(i);
            int advance = 0;
            const wxSize size = art != nullptr ? art->GetTabSize(dc, &m_tabs, page.caption, page.bitmap, page.active,
                                                                 wxAUI_BUTTON_STATE_HIDDEN, &advance)
                                               : wxSize();
            // The advance is the distance to the next tab's left edge, which the art may set apart
            // from the tab's own width. The width stands in when the art gives none, and without
            // an art provider both are 0.
            advances[i] = advance > 0 ? advance : size.x;
            places[i].rect = wxRect(0, 0, size.x, size.y > 0 ? size.y : height);
            // A rectangle alone does not prove a tab is drawn, so it must also lie at or past the
            // scroll offset and pass the strip's own visibility test.
            places[i].drawn = i >= offset && !page.rect.IsEmpty() &&
                              m_tabs.IsTabVisible(static_cast<int>(i), static_cast<int>(offset), &dc, &m_tabs);
            if (places[i].drawn) {
                places[i].rect = page.rect;
                if (anchor == count)
                    anchor = i;
            }
        }
        // With nothing drawn there is no position to count from: the tabs keep their measured
        // sizes at the origin, and Describe reports each as off screen.
        if (anchor == count)
            return places;
        // Goes left to right because each place is built on the one before it, drawn or already
        // worked out. Drawn tabs keep the strip's own rectangle.
        for (std::size_t i = anchor + 1; i < count; ++i)
            if (!places[i].drawn) {
                places[i].rect.x = places[i - 1].rect.x + advances[i - 1];
                places[i].rect.y = places[anchor].rect.y;
            }
        // Everything before the anchor is undrawn, so no test is needed. With the anchor, tab 2,
        // at x 5 and advances of 80 and 100 for tabs 0 and 1, tab 1 goes to 5 - 100 = -95 and tab
        // 0 to -95 - 80 = -175. The decrement in the condition lets the unsigned index stop at 0
        // without wrapping.
        for (std::size_t i = anchor; i-- > 0;) {
            places[i].rect.x = places[i + 1].rect.x - advances[i];
            places[i].rect.y = places[anchor].rect.y;
        }
        return places;
    }

    wxAuiTabCtrl& m_tabs;
    wxAuiNotebook& m_notebook;
    std::string m_name;
};

// Answers for a tool bar, with its buttons as children. Describe fills m_ids in step with the
// items, one entry per button and none for the bar, so child n is m_ids[n - 1] even where
// separators make the tool index differ.
class ToolBarAnswers final : public DescribedAnswers {
public:
    ToolBarAnswers(wxAuiToolBar& bar, std::string name) : DescribedAnswers(bar), m_bar(bar), m_name(std::move(name))
    {}

    void Describe(std::vector<AccessibleItem>& items) override
    {
        AccessibleItem self;
        self.role = AccessibleRole::ToolBar;
        self.name = m_name;
        items.push_back(self);
        m_ids.clear();
        const bool shown = m_bar.IsShownOnScreen();
        // wxID_NONE unless the bar holds the keyboard, so no button is reported focused while the
        // keys go elsewhere.
        const int marked = KeyboardMarkedTool(m_bar);
        for (size_t i = 0; i < m_bar.GetToolCount(); ++i) {
            wxAuiToolBarItem* tool = m_bar.FindToolByIndex(static_cast<int>(i));
            if (tool == nullptr || !IsButton(*tool))
                continue;
            m_ids.push_back(tool->GetId());
            AccessibleItem item;
            const bool toggles = tool->GetKind() == wxITEM_CHECK || tool->GetKind() == wxITEM_RADIO;
            item.role = toggles ? AccessibleRole::ToggleButton : AccessibleRole::PushButton;
            const std::string tip = AccessibleNameFromLabel(tool->GetShortHelp().utf8_string());
            item.name = ToolName(m_bar, *tool);
            const std::string longHelp = tool->GetLongHelp().utf8_string();
            // The description adds only what the name does not already say: the long help, else
            // the tip. A tool labelled \"Save\" with the tip \"Save file\" gets the tip; with no
            // label the tip is already the name, and the description stays empty.
            item.description = !longHelp.empty() && longHelp != item.name ? longHelp
                               : tip != item.name                         ? tip
                                                                          : std::string();
            item.actions.push_back(toggles ? wxTRANSLATE("toggle") : wxTRANSLATE("press"));
            // The order of the actions is what Act goes by: 0 presses or toggles, 1 opens the menu
            // and exists only on a tool with a drop-down.
            if (tool->HasDropDown())
                item.actions.push_back(wxTRANSLATE("open menu"));
            const int state = tool->GetState();
            item.state.unavailable = (state & wxAUI_BUTTON_STATE_DISABLED) != 0;
            item.state.focusable = !item.state.unavailable;
            item.state.focused = tool->GetId() == marked;
            if (toggles) {
                item.state.checkable = true;
                item.state.checked = (state & wxAUI_BUTTON_STATE_CHECKED) != 0;
                item.state.pressed = item.state.checked;
            }
            const wxSizerItem* place = tool->GetSizerItem();
            const bool fits = m_bar.GetToolFitsByIndex(static_cast<int>(i));
            item.state.offScreen = !shown || !fits || place == nullptr || !place->IsShown();
            const wxRect r = m_bar.GetToolRect(tool->GetId());
            item.rect = ScreenRectOf(r.x, r.y, r.width, r.height);
            items.push_back(item);
        }
    }

    bool Act(int child, int index) override
    {
        std::vector<AccessibleItem> items;
        // Describes again first, so that the child number, the enabled state and m_ids are checked
        // against the bar as it is now.
        Describe(items);
        if (child < 1 || static_cast<std::size_t>(child) >= items.size() || items[child].state.unavailable)
            return false;
        const int id = m_ids[static_cast<std::size_t>(child - 1)];
        // Moves the mark as a mouse click on the tool would, before the handler runs, so that a
        // handler calling AskingToolName gets this tool.
        MarkToolBarTool(m_bar, id);
        if (index == 0)
            return PressToolBarTool(m_bar, id);
        if (index != 1 || items[child].actions.size() < 2)
            return false;
        const wxRect r = m_bar.GetToolRect(id);
        // Sends the event a click on the drop-down arrow would, since the menu belongs to the
        // bar's handler. The click point is the tool's bottom left corner, there being no mouse
        // position to give.
        wxAuiToolBarEvent event(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, m_bar.GetId());
        event.SetEventObject(&m_bar);
        event.SetToolId(id);
        event.SetDropDownClicked(true);
        event.SetItemRect(r);
        event.SetClickPoint(r.GetBottomLeft());
        m_bar.GetEventHandler()->ProcessEvent(event);
        return true;
    }

private:
    wxAuiToolBar& m_bar;
    std::string m_name;
    std::vector<int> m_ids;  // the buttons' tool identifiers, in child order
};

// The manager keeps the parts it lays out (captions, buttons) to itself; the
// bus reads them where the manager drew them.
struct ManagerParts : wxAuiManager {
    // Naming the protected member through the derived type is allowed and yields a pointer to a
    // member of wxAuiManager itself, so it applies to any manager without a cast. No ManagerParts
    // object is ever made.
    static const wxAuiDockUIPartArray& Of(wxAuiManager& manager) { return manager.*(&ManagerParts::m_uiParts); }
};

// Answers for the window a manager lays out: a heading per docked caption, and a button after it
// when the caption has a close button. m_closes runs beside the items without the panel, so
// captions \"A\" with a button and \"B\" without give three entries: empty, A's pane name, empty.
// Child 2 closes A; children 1 and 3 have no action.
class PaneCaptionAnswers final : public DescribedAnswers {
public:
    PaneCaptionAnswers(wxWindow& window, wxAuiManager& manager,
                       std::function<std::string(const std::string&)> closeName)
        : DescribedAnswers(window), m_manager(manager), m_closeName(std::move(closeName))
    {}

    bool ItemsFollowOwnChildren() override { return true; }

    void Describe(std::vector<AccessibleItem>& items) override
    {
        AccessibleItem self;
        self.role = AccessibleRole::Panel;
        items.push_back(self);
        m_closes.clear();
        // A window not on screen has the panel alone; m_closes is already cleared, so Act refuses
        // every child.
        if (!m_window.IsShownOnScreen())
            return;
        const wxAuiDockUIPartArray& parts = ManagerParts::Of(m_manager);
        for (std::size_t i = 0; i < parts.GetCount(); ++i) {
            const wxAuiDockUIPart& caption = parts.Item(i);
            if (caption.type != wxAuiDockUIPart::typeCaption || caption.pane == nullptr ||
                !caption.pane->IsShown() || caption.pane->IsFloating() || caption.rect.IsEmpty())
                continue;
            const std::string title = AccessibleNameFromLabel(caption.pane->caption.utf8_string());
            AccessibleItem heading;
            heading.role = AccessibleRole::Heading;
            heading.name = title;
            heading.rect = ScreenRectOf(caption.rect.x, caption.rect.y, caption.rect.width, caption.rect.height);
            items.push_back(heading);
            m_closes.emplace_back();
            // The button is a separate part of the same array, tied to its caption only by the
            // shared pane pointer, hence the second search. It stops at the first match, which
            // keeps one button per caption.
            for (std::size_t j = 0; j < parts.GetCount(); ++j) {
                const wxAuiDockUIPart& button = parts.Item(j);
                if (button.type != wxAuiDockUIPart::typePaneButton || button.pane != caption.pane ||
                    button.button != wxAUI_BUTTON_CLOSE)
                    continue;
                AccessibleItem close;
                close.role = AccessibleRole::PushButton;
                close.name = m_closeName ? m_closeName(title) : title;
                close.actions = {wxTRANSLATE("press")};
                close.rect = ScreenRectOf(button.rect.x, button.rect.y, button.rect.width, button.rect.height);
                items.push_back(close);
                m_closes.push_back(caption.pane->name);
                break;
            }
        }
    }

    bool Act(int child, int index) override
    {
        std::vector<AccessibleItem> items;
        // Rebuilds m_closes from the current layout; the items themselves are not used.
        Describe(items);
        if (index != 0 || child < 1 || static_cast<std::size_t>(child) > m_closes.size() ||
            m_closes[static_cast<std::size_t>(child - 1)].empty())
            return false;
        // Looked up by name, because GetPane answers an unknown name with an invalid pane rather
        // than none; IsOk tells the two apart.
        wxAuiPaneInfo& pane = m_manager.GetPane(m_closes[static_cast<std::size_t>(child - 1)]);
        if (!pane.IsOk() || !pane.IsShown())
            return false;
        // As the manager answers a click on the button: the owner may veto.
        wxAuiManagerEvent event(wxEVT_AUI_PANE_BUTTON);
        event.SetManager(&m_manager);
        event.SetPane(&pane);
        event.SetButton(wxAUI_BUTTON_CLOSE);
        m_manager.ProcessEvent(event);
        return true;
    }

private:
    wxAuiManager& m_manager;
    std::function<std::string(const std::string&)> m_closeName;
    // Per item: the name of the pane a close button closes, empty for a
    // caption.
    std::vector<wxString> m_closes;
};

}  // namespace

// Does nothing for a manager that has no window yet. The answers keep a reference to the manager,
// so it must live as long as they can be asked.
void MakeAccessiblePaneCaptions(wxAuiManager& manager, std::function<std::string(const std::string& caption)> closeName)
{
    if (wxWindow* window = manager.GetManagedWindow())
        AttachAccessible(*window, std::make_unique<PaneCaptionAnswers>(*window, manager, std::move(closeName)));
}

// Does what a click on the tool does: sets the toggle state, then sends the tool event. True means
// the event was sent, whether or not a handler took it; an unknown or disabled tool gives false
// and sends nothing.
bool PressToolBarTool(wxAuiToolBar& bar, int toolId)
{
    wxAuiToolBarItem* tool = bar.FindTool(toolId);
    if (tool == nullptr || !bar.GetToolEnabled(toolId))
        return false;
    wxCommandEvent event(wxEVT_TOOL, toolId);
    event.SetEventObject(&bar);
    if (tool->GetKind() == wxITEM_CHECK || tool->GetKind() == wxITEM_RADIO) {
        // A check tool flips, while a radio tool always goes on, since pressing the chosen one
        // again must not clear it. The state changes before the event goes out, so a handler
        // reading the bar finds the same value as in the event.
        const bool toggled = tool->GetKind() == wxITEM_RADIO || !bar.GetToolToggled(toolId);
        bar.ToggleTool(toolId, toggled);
        bar.Refresh(false);
        event.SetInt(toggled ? 1 : 0);
    }
    bar.GetEventHandler()->ProcessEvent(event);
    return true;
}

void MakeAccessibleToolBar(wxAuiToolBar& bar, const std::string& name)
{
    AttachAccessible(bar, std::make_unique<ToolBarAnswers>(bar, name));
    TakeToolBarKeys(bar);
}

// Makes the bar keep a keyboard mark and answer keys. The map entry also records that the handlers
// are bound, so a second call, such as one after MakeAccessibleToolBar, does nothing.
void TakeToolBarKeys(wxAuiToolBar& bar)
{
    if (!MarkedTools().emplace(&bar, wxID_NONE).second)
        return;
    const auto repaint = [&bar](wxFocusEvent& event) {
        event.Skip();
        bar.Refresh(false);
    };
    bar.Bind(wxEVT_SET_FOCUS, repaint);
    bar.Bind(wxEVT_KILL_FOCUS, repaint);
    // A dialog opened from a pop-up menu takes the keys without the bar
    // hearing of it: the mark comes and goes with its window's keyboard.
    if (wxWindow* top = wxGetTopLevelParent(&bar)) {
        // This handler belongs to the top-level window and can outlast the bar, so it holds a weak
        // reference; the handlers bound to the bar itself end with it and may hold a plain one.
        wxWeakRef<wxAuiToolBar> weak(&bar);
        top->Bind(wxEVT_ACTIVATE, [weak](wxActivateEvent& event) {
            event.Skip();
            if (weak)
                weak->Refresh(false);
        });
    }
    bar.Bind(wxEVT_KEY_DOWN, [&bar](wxKeyEvent& event) { OnToolBarKey(bar, event); });
    bar.Bind(wxEVT_LEFT_DOWN, [&bar](wxMouseEvent& event) {
        // Skipped first, so the bar still handles the click itself; this handler only moves the
        // mark to the tool under the pointer.
        event.Skip();
        if (const wxAuiToolBarItem* tool = bar.FindToolByPosition(event.GetX(), event.GetY())) {
            const int index = bar.GetToolIndex(tool->GetId());
            if (index != wxNOT_FOUND && Markable(bar, index))
                MarkedTools()[&bar] = tool->GetId();
        }
    });
    // Destruction events of the bar's child windows come up to it too.
    bar.Bind(wxEVT_DESTROY, [&bar](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() == &bar)
            MarkedTools().erase(&bar);
    });
}

// Unlike the key handlers, this leaves the mark alone when the asked tool cannot take it, rather
// than choosing another. A bar that never went through TakeToolBarKeys has no mark to move.
void MarkToolBarTool(wxAuiToolBar& bar, int toolId)
{
    const auto found = MarkedTools().find(&bar);
    const int index = bar.GetToolIndex(toolId);
    if (found == MarkedTools().end() || index == wxNOT_FOUND || !Markable(bar, index))
        return;
    found->second = toolId;
    bar.Refresh(false);
}

// Reads the stored mark without asking who holds the keyboard, so it still names the tool while a
// menu or dialog opened from it has the keys. Empty when the bar keeps no mark or the marked tool
// is gone.
std::string AskingToolName(const wxAuiToolBar& bar)
{
    const auto found = MarkedTools().find(&bar);
    const wxAuiToolBarItem* tool = found != MarkedTools().end() ? bar.FindTool(found->second) : nullptr;
    return tool != nullptr ? ToolName(bar, *tool) : std::string();
}

int KeyboardMarkedTool(const wxAuiToolBar& bar)
{
    const auto found = MarkedTools().find(&bar);
    if (found == MarkedTools().end() || !HoldsKeyboardFocus(bar))
        return wxID_NONE;
    const int index = MarkIndex(bar, found->second);
    if (index < 0)
        return wxID_NONE;
    // The resolved tool is written back, so the tool painted, reported and pressed is the same
    // one. From wxID_NONE with tool 11 checked, 11 is stored, and the mark stays there even if 11
    // is unchecked later.
    found->second = bar.FindToolByIndex(index)->GetId();
    return found->second;
}

namespace {

// Answers for a tree as a flat list of its rows, top to bottom, leaving out what lies under
// collapsed rows. m_rows gains a row with every item but the tree, so child n is m_rows[n - 1].
class TreeAnswers final : public DescribedAnswers {
public:
    TreeAnswers(wxTreeCtrl& tree, std::string name) : DescribedAnswers(tree), m_tree(tree), m_name(std::move(name)) {}

    void Describe(std::vector<AccessibleItem>& items) override
    {
        AccessibleItem self;
        self.role = AccessibleRole::Tree;
        self.name = m_name;
        self.state.unavailable = !m_tree.IsEnabled();
        items.push_back(self);
        m_rows.clear();
        const wxTreeItemId root = m_tree.GetRootItem();
        if (!root.IsOk())
            return;
        // A hidden root has no row on screen, so the list starts at its children; counting it
        // would shift every child number by one.
        if (m_tree.HasFlag(wxTR_HIDE_ROOT))
            AddChildren(root, items);
        else
            AddRow(root, items);
    }

    // Works on the rows of the last Describe and does not describe again; before the first one
    // there are no rows, and every child is refused.
    bool Act(int child, int index) override
    {
        if (child < 1 || static_cast<std::size_t>(child) > m_rows.size() || !m_tree.IsEnabled())
            return false;
        const wxTreeItemId row = m_rows[static_cast<std::size_t>(child - 1)];
        if (!row.IsOk())
            return false;
        if (index == 0) {
            m_tree.SelectItem(row);
            m_tree.EnsureVisible(row);
            return true;
        }
        if (index == 1 && m_tree.ItemHasChildren(row)) {
            m_tree.Toggle(row);
            return true;
        }
        return false;
    }

private:
    void AddRow(const wxTreeItemId& row, std::vector<AccessibleItem>& items)
    {
        AccessibleItem item;
        item.role = AccessibleRole::OutlineItem;
        item.name = m_tree.GetItemText(row).utf8_string();
        const bool parent = m_tree.ItemHasChildren(row);
        item.actions = {wxTRANSLATE("select")};
        if (parent)
            item.actions.push_back(wxTRANSLATE("toggle"));
        item.state.selectable = true;
        item.state.selected = m_tree.IsSelected(row);
        item.state.focusable = true;
        item.state.focused = HoldsKeyboardFocus(m_tree) && m_tree.GetFocusedItem() == row;
        item.state.expandable = parent;
        item.state.expanded = parent && m_tree.IsExpanded(row);
        item.state.unavailable = !m_tree.IsEnabled();
        wxRect r;
        // The tests run in order, and the bounding box is asked for only when the row is visible
        // in a tree on screen. Otherwise `r` stays empty and the row is reported off screen.
        item.state.offScreen = !m_tree.IsShownOnScreen() || !m_tree.IsVisible(row) ||
                               !m_tree.GetBoundingRect(row, r, true);
        item.rect = ScreenRectOf(r.x, r.y, r.width, r.height);
        items.push_back(item);
        m_rows.push_back(row);
        // Children are added straight after their row, which gives the order on screen: A,
        // expanded over A1, then B are children 1, 2 and 3. With A collapsed, B becomes child 2.
        if (parent && m_tree.IsExpanded(row))
            AddChildren(row, items);
    }

    void AddChildren(const wxTreeItemId& parent, std::vector<AccessibleItem>& items)
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = m_tree.GetFirstChild(parent, cookie); child.IsOk();
             child = m_tree.GetNextChild(parent, cookie))
            AddRow(child, items);
    }

    wxTreeCtrl& m_tree;
    std::string m_name;
    // The rows in the order of the items last described.
    std::vector<wxTreeItemId> m_rows;
};

}  // namespace

void MakeAccessibleTree(wxTreeCtrl& tree, const std::string& name)
{
    AttachAccessible(tree, std::make_unique<TreeAnswers>(tree, name));
}

// Each tab strip is a window of its own among the notebook's direct children and gets its own
// answers under the same name. Only the strips there at the time of the call are covered.
void MakeAccessibleNotebook(wxAuiNotebook& notebook, const std::string& name)
{
    for (wxWindow* child : notebook.GetChildren())
        if (auto* tabs = dynamic_cast<wxAuiTabCtrl*>(child))
            AttachAccessible(*tabs, std::make_unique<TabStripAnswers>(*tabs, notebook, name));
}

}  // namespace swplatform
