// The accessibility objects of an owner-drawn window, read in process
// through ATK as the desktop's bus reads them.
#include <gtest/gtest.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/window.h>

#include "platform/ui/AccessibleToolBar.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

namespace {

::testing::Environment* const g_accessibleGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("accessible-window-test", false));

// A list of named items, one of them selected, each 40 px wide.
struct ListState {
    // Child ids count from 1 because 0 stands for the list itself, so child 3 is names[2]. ATK
    // counts children from 0, so its index 2 is this same child 3.
    std::vector<std::string> names;
    int selected = 0;  // child id, 0 for none
    // Child ids whose default action ran, in the order they ran. The tests read it to tell an
    // action that was merely accepted from one that was carried out.
    std::vector<int> actions;
    // Must be set before the answers are asked for a place or a point: ScreenRect() and ChildAt()
    // use it without a null check.
    wxWindow* window = nullptr;
};

// Answers from a ListState that the test keeps and changes. Nothing is copied, so a change to the
// state shows in the next answer, while telling clients of the change is left to the test through
// the AccessibleWindow.
class ListAnswers final : public swplatform::AccessibleAnswers {
public:
    explicit ListAnswers(ListState& state) : m_state(state) {}
    int ChildCount() override { return static_cast<int>(m_state.names.size()); }
    std::string Name(int child) override
    {
        // Child 1 reads names[0]. There is no range check here, so a caller must pass 0 or an id
        // up to ChildCount(). Description() goes through this method and has the same
        // precondition.
        return child == 0 ? "Things" : m_state.names[static_cast<std::size_t>(child - 1)];
    }
    std::string Description(int child) override { return child == 0 ? "" : "About " + Name(child); }
    swplatform::AccessibleRole Role(int child) override
    {
        if (child == 0)
            return swplatform::AccessibleRole::List;
        // The role hangs on the name alone, which puts one item of another kind among the list
        // items and lets a test see that roles are asked for item by item.
        return Name(child) == "folder" ? swplatform::AccessibleRole::OutlineItem : swplatform::AccessibleRole::ListItem;
    }
    swplatform::AccessibleState State(int child) override
    {
        swplatform::AccessibleState state;
        state.focusable = true;
        // The list alone is multi-selectable and its items alone are selectable, so the two flags
        // are exact opposites for every child id.
        state.multiSelectable = child == 0;
        state.selectable = child != 0;
        state.selected = child != 0 && child == m_state.selected;
        // A fixed rule, not geometry: children 4 and 5 count as off screen although five items of
        // 40 px fit the 200 px window. In the fixture's list those are gamma.svg and delta.svg.
        state.offScreen = child > 3;
        return state;
    }
    swplatform::AccessibleRect ScreenRect(int child) override
    {
        // The window's position is asked for at each call, so the rectangles stay right after the
        // frame is placed or moved. Child 3 starts 80 px right of the window's left edge.
        const wxPoint origin = m_state.window->GetScreenPosition();
        if (child == 0)
            return {origin.x, origin.y, 200, 40};
        return {origin.x + 40 * (child - 1), origin.y, 40, 40};
    }
    std::string DefaultAction(int child) override { return child == 0 ? "" : "Open File"; }
    bool DoDefaultAction(int child) override
    {
        m_state.actions.push_back(child);
        return true;
    }
    bool Select(int child) override
    {
        // Replaces the earlier selection, so at most one item is selected even though the list
        // says it takes several. Any id is accepted, so a refusal of an index out of range has to
        // come from the caller.
        m_state.selected = child;
        return true;
    }
    std::vector<int> Selections() override
    {
        // The stored 0 means no selection and must become an empty vector, since 0 in the result
        // would name the list itself.
        return m_state.selected != 0 ? std::vector<int>{m_state.selected} : std::vector<int>{};
    }
    int ChildAt(int screenX, int) override
    {
        // Integer division finds the 40 px column: 45 px from the left edge gives 45 / 40 + 1 =
        // child 2. With five items, 200 px gives 6, which is past the last one and becomes 0, the
        // list itself. The vertical position plays no part.
        const int child = (screenX - m_state.window->GetScreenPosition().x) / 40 + 1;
        return child >= 1 && child <= ChildCount() ? child : 0;
    }

private:
    // Not owned. The state has to outlive these answers, which the fixture ensures by declaring
    // m_state before m_accessible.
    ListState& m_state;
};

// Gives each test its own frame with one list window of five items, the second selected. Tests
// change m_state directly and then call m_accessible to tell of the change, or leave that call out
// to see what happens without it.
class AccessibleWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "accessible");
        m_state.window = new wxWindow(m_frame, wxID_ANY, wxDefaultPosition, wxSize(200, 40), wxVSCROLL);
        m_state.names = {"alpha.svg", "beta.svg", "folder", "gamma.svg", "delta.svg"};
        m_state.selected = 2;
        // The answers are handed over to the AccessibleWindow, but they refer to m_state, so the
        // fixture can still change what they say.
        m_accessible = std::make_unique<swplatform::AccessibleWindow>(*m_state.window,
                                                                       std::make_unique<ListAnswers>(m_state));
        m_frame->Show();
        // The tests compare screen positions and the showing state, which mean something only once
        // the window is on screen.
        real_input::PumpUntil([&] { return m_state.window->IsShownOnScreen(); }, 5000);
    }
    void TearDown() override
    {
        // The AccessibleWindow was made on a reference to the list window, and the frame deletes
        // that window with itself, so it has to go first.
        m_accessible.reset();
        m_frame->Destroy();
        // Destroying a top-level wxWidgets window is put off to the event loop. Running the
        // pending events here keeps the old frame from reaching into the next test.
        real_input::Drain();
    }

    // Gives a borrowed reference that the widget owns. Callers don't release it, and a test that
    // needs the object beyond the widget's life has to take a reference of its own.
    AtkObject* List() { return gtk_widget_get_accessible(m_state.window->GetConnectWidget()); }

    ListState m_state;
    wxFrame* m_frame = nullptr;
    std::unique_ptr<swplatform::AccessibleWindow> m_accessible;
};

std::string NameOf(AtkObject* object)
{
    // ATK may give a null name, and a std::string can't be built from null, so null and empty both
    // read as "".
    const char* name = atk_object_get_name(object);
    return name != nullptr ? name : "";
}

bool HasState(AtkObject* object, AtkStateType type)
{
    // The state set comes as a new reference and is released below. It is a snapshot, so a later
    // change is seen by calling HasState() again. The object must return a set, as null is not
    // handled here.
    AtkStateSet* states = atk_object_ref_state_set(object);
    const bool has = atk_state_set_contains_state(states, type);
    g_object_unref(states);
    return has;
}

// Reads the list as a client would, first the object itself, then its items by index, and last the
// identity of the item objects: the same item has to be the same object whether reached by index
// or by point.
TEST_F(AccessibleWindowTest, TheWindowIsAListOfItsItems)
{
    AtkObject* list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(atk_object_get_role(list), ATK_ROLE_LIST);
    EXPECT_EQ(NameOf(list), "Things");
    EXPECT_TRUE(HasState(list, ATK_STATE_MULTISELECTABLE));
    ASSERT_EQ(atk_object_get_n_accessible_children(list), 5);

    struct Row {
        int index;
        const char* name;
        AtkRole role;
        bool selected;
        bool showing;
    };
    // The indexes are ATK's, one below the child ids: beta.svg at index 1 is child 2, which
    // SetUp() selected, and delta.svg at index 4 is child 5, which the answers call off screen.
    for (const Row& row : {Row{0, "alpha.svg", ATK_ROLE_LIST_ITEM, false, true},
                           Row{1, "beta.svg", ATK_ROLE_LIST_ITEM, true, true},
                           Row{2, "folder", ATK_ROLE_TREE_ITEM, false, true},
                           Row{4, "delta.svg", ATK_ROLE_LIST_ITEM, false, false}}) {
        SCOPED_TRACE(row.name);
        // Each item comes with a reference that belongs to the caller, released at the end of the
        // pass.
        AtkObject* item = atk_object_ref_accessible_child(list, row.index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(NameOf(item), row.name);
        EXPECT_EQ(std::string(atk_object_get_description(item)), std::string("About ") + row.name);
        EXPECT_EQ(atk_object_get_role(item), row.role);
        EXPECT_EQ(atk_object_get_parent(item), list);
        EXPECT_EQ(atk_object_get_index_in_parent(item), row.index);
        EXPECT_EQ(HasState(item, ATK_STATE_SELECTED), row.selected);
        EXPECT_EQ(HasState(item, ATK_STATE_SHOWING), row.showing);
        EXPECT_TRUE(HasState(item, ATK_STATE_SELECTABLE));
        // Extents in screen and window coordinates.
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        atk_component_get_extents(ATK_COMPONENT(item), &x, &y, &width, &height, ATK_XY_SCREEN);
        EXPECT_EQ(x, m_state.window->GetScreenPosition().x + 40 * row.index);
        EXPECT_EQ(width, 40);
        EXPECT_EQ(height, 40);
        g_object_unref(item);
    }
    // Five items have the indexes 0 to 4, so 5 is the first one past the end and gives null
    // instead of an object.
    EXPECT_EQ(atk_object_ref_accessible_child(list, 5), nullptr);

    // The same object for the same item, and the one at a point.
    AtkObject* first = atk_object_ref_accessible_child(list, 1);
    AtkObject* again = atk_object_ref_accessible_child(list, 1);
    EXPECT_EQ(first, again);
    const wxPoint origin = m_state.window->GetScreenPosition();
    // 45 px from the left edge falls in the second 40 px column, which is child 2, or index 1: the
    // item already held in `first`.
    AtkObject* at = atk_component_ref_accessible_at_point(ATK_COMPONENT(list), origin.x + 45, origin.y + 5, ATK_XY_SCREEN);
    EXPECT_EQ(at, first);
    g_object_unref(first);
    g_object_unref(again);
    // The point lookup is checked with EXPECT, so the test goes on after a failure and a null
    // result can get this far.
    if (at != nullptr)
        g_object_unref(at);
}

// Drives selection both ways: a client selects through ATK and the state changes, then the state
// changes and the client is told.
TEST_F(AccessibleWindowTest, SelectionGoesThroughTheWindowsOwnAnswers)
{
    AtkObject* list = List();
    ASSERT_TRUE(ATK_IS_SELECTION(list));
    AtkSelection* selection = ATK_SELECTION(list);
    EXPECT_EQ(atk_selection_get_selection_count(selection), 1);
    // Index 1 is child 2. The two countings differ by one all through this test, which is why
    // selecting index 3 below leaves m_state.selected at 4.
    EXPECT_TRUE(atk_selection_is_child_selected(selection, 1));
    EXPECT_TRUE(atk_selection_add_selection(selection, 3));
    EXPECT_EQ(m_state.selected, 4);
    // The 0 is a place among the selected items, not a child index. The one selected child is 4,
    // so the result is names[3], gamma.svg.
    AtkObject* selected = atk_selection_ref_selection(selection, 0);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(NameOf(selected), "gamma.svg");
    g_object_unref(selected);
    // Index 9 would be child 10 of five. The answers would have taken it, so both the false result
    // and the unchanged selection show that the range is checked before they are asked.
    EXPECT_FALSE(atk_selection_add_selection(selection, 9));
    EXPECT_EQ(m_state.selected, 4);

    // A change is announced on the list and on the items whose state changed.
    int selectionSignals = 0;
    // The swapped form passes the counter as the handler's first argument, so the lambda needs no
    // other parameters. The plus sign turns the lambda into the function pointer that G_CALLBACK
    // can cast.
    const gulong handler = g_signal_connect_swapped(list, "selection-changed", G_CALLBACK(+[](int* count) { ++*count; }),
                                                    &selectionSignals);
    AtkObject* beta = atk_object_ref_accessible_child(list, 1);
    // Set straight in the state, behind the accessible object's back, so no signal comes until
    // SelectionChanged() is called. Exactly one signal is expected for that call.
    m_state.selected = 2;
    m_accessible->SelectionChanged();
    EXPECT_EQ(selectionSignals, 1);
    EXPECT_TRUE(HasState(beta, ATK_STATE_SELECTED));
    // The handler writes to a local variable, so it is taken off before the test returns and the
    // variable goes.
    g_signal_handler_disconnect(list, handler);
    g_object_unref(beta);
}

// True from atk_action_do_action() means the request was accepted, not that it has run. The first
// half shows the delay, and the second changes the list while a request is still waiting.
TEST_F(AccessibleWindowTest, TheDefaultActionRunsLaterAndOnlyOnALiveItem)
{
    AtkObject* list = List();
    AtkObject* item = atk_object_ref_accessible_child(list, 0);
    ASSERT_TRUE(ATK_IS_ACTION(item));
    ASSERT_EQ(atk_action_get_n_actions(ATK_ACTION(item)), 1);
    EXPECT_EQ(std::string(atk_action_get_name(ATK_ACTION(item), 0)), "Open File");
    ASSERT_TRUE(atk_action_do_action(ATK_ACTION(item), 0));
    // Not inside the client's request: on the event loop.
    EXPECT_TRUE(m_state.actions.empty());
    real_input::PumpUntil([&] { return !m_state.actions.empty(); }, 5000);
    EXPECT_EQ(m_state.actions, std::vector<int>{1});

    // An item asked for before the list changed acts on nothing after it.
    ASSERT_TRUE(atk_action_do_action(ATK_ACTION(item), 0));
    // The action on alpha.svg has been accepted but has not run when its list is replaced.
    // ChildrenChanged() retires the old item objects, so the waiting request no longer has a live
    // item to act on.
    m_state.names = {"other.svg"};
    m_accessible->ChildrenChanged();
    AtkObject* fresh = atk_object_ref_accessible_child(list, 0);
    ASSERT_TRUE(atk_action_do_action(ATK_ACTION(fresh), 0));
    real_input::PumpUntil([&] { return m_state.actions.size() >= 2; }, 5000);
    // The wait above ends at the second action. Running what is left gives a wrongly kept request
    // the chance to show up as a third entry.
    real_input::Drain();
    // The first 1 is alpha.svg from before the change and the second is other.svg, which is child
    // 1 of the new list. Had the retired item's request run too, there would be three entries.
    EXPECT_EQ(m_state.actions, (std::vector<int>{1, 1}));
    EXPECT_TRUE(HasState(item, ATK_STATE_DEFUNCT));
    // Comparing addresses means something here because the test still holds `item`, so its memory
    // can't have been reused for the new object.
    EXPECT_NE(fresh, item);
    EXPECT_EQ(NameOf(fresh), "other.svg");
    EXPECT_EQ(atk_object_get_n_accessible_children(list), 1);
    g_object_unref(fresh);
    g_object_unref(item);
}

// Two ways of learning of a change are played against each other: ChildrenChanged(), where the
// window tells, and AnnounceChanges(), which looks for what has changed. The second must not
// retire items made after the first already told of the same change.
TEST_F(AccessibleWindowTest, ItemsAskedForAfterAToldChangeOutliveTheNextLookForChanges)
{
    AtkObject* list = List();
    ASSERT_EQ(atk_object_get_n_accessible_children(list), 5);
    AtkObject* old = atk_object_ref_accessible_child(list, 0);

    // The window tells of its new list: what a client asks for after that
    // stays live when the changes are looked for next.
    m_state.names = {"one.svg", "two.svg", "three.svg", "four.svg", "five.svg", "six.svg", "seven.svg"};
    m_accessible->ChildrenChanged();
    // The old object goes although the new list also has an item at its index: an object stands
    // for an item of one list, not for a place in it.
    EXPECT_TRUE(HasState(old, ATK_STATE_DEFUNCT));
    ASSERT_EQ(atk_object_get_n_accessible_children(list), 7);
    AtkObject* fresh = atk_object_ref_accessible_child(list, 0);
    // Nothing has changed since the list of seven was told, so this look must find nothing and
    // leave `fresh` live.
    m_accessible->AnnounceChanges();
    EXPECT_FALSE(HasState(fresh, ATK_STATE_DEFUNCT));
    EXPECT_EQ(NameOf(fresh), "one.svg");

    // A count that changed without a word is still found and its items go.
    m_state.names.pop_back();
    m_accessible->AnnounceChanges();
    // The list went from seven items to six without ChildrenChanged(). The first item itself is
    // the same as before, yet its object is retired, because a changed count replaces the whole
    // set.
    EXPECT_TRUE(HasState(fresh, ATK_STATE_DEFUNCT));
    EXPECT_EQ(atk_object_get_n_accessible_children(list), 6);
    g_object_unref(fresh);
    g_object_unref(old);
}

TEST_F(AccessibleWindowTest, AnItemLeftWithAClientAnswersNothingOnceTheWindowIsGone)
{
    AtkObject* list = List();
    // The list object is used after the AccessibleWindow is gone, so the test keeps it alive with
    // its own reference, as a client on the bus would.
    g_object_ref(list);
    AtkObject* item = atk_object_ref_accessible_child(list, 0);
    // This ends the answers as well, while the widget itself stays. From here on both objects have
    // to reply without asking them: an empty name, no children and a refused action.
    m_accessible.reset();
    EXPECT_TRUE(HasState(item, ATK_STATE_DEFUNCT));
    EXPECT_EQ(NameOf(item), "");
    EXPECT_EQ(atk_object_get_n_accessible_children(list), 0);
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(item), 0));
    g_object_unref(item);
    g_object_unref(list);
}

// A control that is one push button: no items, an action of its own.
class ButtonAnswers final : public swplatform::AccessibleAnswers {
public:
    // The counter is the caller's and has to outlive these answers.
    explicit ButtonAnswers(int& clicks) : m_clicks(clicks) {}
    int ChildCount() override { return 0; }
    std::string Name(int) override { return "Recent folders"; }
    std::string Description(int) override { return ""; }
    swplatform::AccessibleRole Role(int) override { return swplatform::AccessibleRole::PushButton; }
    swplatform::AccessibleState State(int) override { return {}; }
    swplatform::AccessibleRect ScreenRect(int) override { return {}; }
    std::string DefaultAction(int child) override { return child == 0 ? "Recent folders" : ""; }
    bool DoDefaultAction(int child) override
    {
        // An action on the control itself adds 1 and one on any other child adds 100, so a wrong
        // child id shows in the total instead of passing for a click.
        m_clicks += child == 0 ? 1 : 100;
        return true;
    }
    bool Select(int) override { return false; }
    std::vector<int> Selections() override { return {}; }
    int ChildAt(int, int) override { return 0; }

private:
    int& m_clicks;
};

TEST_F(AccessibleWindowTest, AButtonIsOneObjectWithItsOwnAction)
{
    auto* button = new wxWindow(m_frame, wxID_ANY, wxPoint(0, 50), wxSize(30, 20));
    int clicks = 0;
    // Declared after `clicks`, so it is destroyed before the counter its answers write to, and
    // also before TearDown() destroys the button window it was made on.
    auto accessible = std::make_unique<swplatform::AccessibleWindow>(*button, std::make_unique<ButtonAnswers>(clicks));
    AtkObject* object = gtk_widget_get_accessible(button->GetConnectWidget());
    EXPECT_EQ(atk_object_get_role(object), ATK_ROLE_PUSH_BUTTON);
    EXPECT_EQ(NameOf(object), "Recent folders");
    EXPECT_EQ(atk_object_get_n_accessible_children(object), 0);
    // This state tells clients that an object looks after children of its own kind of making. A
    // control without items must not claim it.
    EXPECT_FALSE(HasState(object, ATK_STATE_MANAGES_DESCENDANTS));
    ASSERT_EQ(atk_action_get_n_actions(ATK_ACTION(object)), 1);
    EXPECT_EQ(std::string(atk_action_get_name(ATK_ACTION(object), 0)), "Recent folders");
    ASSERT_TRUE(atk_action_do_action(ATK_ACTION(object), 0));
    EXPECT_EQ(clicks, 0);
    real_input::PumpUntil([&] { return clicks != 0; }, 5000);
    EXPECT_EQ(clicks, 1);
    // The list of the fixture still answers as a list, beside it.
    EXPECT_EQ(atk_object_get_role(List()), ATK_ROLE_LIST);
    // The list's answers give an empty default action for child 0, and an empty action name means
    // that no action is offered.
    EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(List())), 0);
}

TEST(AccessibleNameFromLabel, DropsMnemonicsAcceleratorsAndTheColon)
{
    // A single & is dropped as a mnemonic while && stands for one literal &. Everything from the
    // tab on is the accelerator and is cut, outer spaces and the closing colon go, and the three
    // dots stay.
    const struct {
        const char* label;
        const char* name;
    } cases[] = {
        {"&Background:", "Background"}, {"&Open...\tCtrl-O", "Open..."}, {"Salt && Pepper", "Salt & Pepper"},
        {"  Edit Shared  ", "Edit Shared"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(swplatform::AccessibleNameFromLabel(c.label), c.name) << c.label;
}

// Ids above wxID_HIGHEST can't collide with the stock ids of wxWidgets.
enum : int { kCheckTool = wxID_HIGHEST + 1, kTipTool, kMenuTool, kDisabledTool };

// The state-change signal fires for every state of the object, so the handler picks out "checked"
// by name. The data pointer must be a vector of exactly the type cast to here, as nothing checks
// it.
void NoteCheckedChange(AtkObject* source, const gchar* name, gboolean on, gpointer data)
{
    if (std::string(name) == "checked")
        static_cast<std::vector<std::pair<AtkObject*, bool>>*>(data)->emplace_back(source, on != FALSE);
}

// The tools are set up so that each one takes its name from another source: the label, the short
// help, or the menu item with the same id. The test then presses them through ATK and compares the
// commands with those of a click.
TEST_F(AccessibleWindowTest, AToolBarIsOneButtonPerToolWithTheStateAndActionOfAClick)
{
    auto* menus = new wxMenuBar;
    auto* menu = new wxMenu;
    // The tool with this id is added below without label or help, so its name can only come from
    // here: "Refresh Folder", with the mnemonic and the accelerator taken off.
    menu->Append(kMenuTool, "&Refresh Folder\tCtrl+R");
    menus->Append(menu, "&View");
    m_frame->SetMenuBar(menus);
    auto* bar = new wxAuiToolBar(m_frame, wxID_ANY, wxPoint(0, 60), wxSize(200, 30));
    const wxBitmap picture(16, 16);
    bar->AddTool(kCheckTool, "Grid", picture, "Show Grid (G)", wxITEM_CHECK);
    bar->AddSeparator();
    // With an empty label the short help becomes the name, "Line Cap (C)". The Grid tool has both,
    // so there the label is the name and the help becomes the description.
    bar->AddTool(kTipTool, wxString(), picture, "Line Cap (C)", wxITEM_NORMAL);
    bar->AddTool(kMenuTool, wxString(), picture, wxString(), wxITEM_NORMAL);
    bar->AddTool(kDisabledTool, "Paste", picture, wxString(), wxITEM_NORMAL);
    bar->EnableTool(kDisabledTool, false);
    // Lays the tools out. A wxAuiToolBar needs this after its tools are added, before they have
    // places to draw and report.
    bar->Realize();
    swplatform::MakeAccessibleToolBar(*bar, "View tools");
    std::vector<std::pair<int, int>> commands;  // tool id, the event's integer
    bar->Bind(wxEVT_TOOL, [&](wxCommandEvent& event) { commands.emplace_back(event.GetId(), event.GetInt()); });
    m_frame->Layout();
    real_input::PumpUntil([&] { return bar->IsShownOnScreen(); }, 5000);

    AtkObject* object = gtk_widget_get_accessible(bar->GetConnectWidget());
    EXPECT_EQ(atk_object_get_role(object), ATK_ROLE_TOOL_BAR);
    EXPECT_EQ(NameOf(object), "View tools");
    // The separator is no child.
    ASSERT_EQ(atk_object_get_n_accessible_children(object), 4);
    const struct {
        const char* name;
        AtkRole role;
        const char* action;
        bool sensitive;
    } tools[] = {
        {"Grid", ATK_ROLE_TOGGLE_BUTTON, "toggle", true},
        {"Line Cap (C)", ATK_ROLE_PUSH_BUTTON, "press", true},
        {"Refresh Folder", ATK_ROLE_PUSH_BUTTON, "press", true},
        {"Paste", ATK_ROLE_PUSH_BUTTON, "press", false},
    };
    std::vector<AtkObject*> children;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(tools[i].name);
        AtkObject* child = atk_object_ref_accessible_child(object, i);
        ASSERT_NE(child, nullptr);
        // Every child stays referenced until the end of the test, since the signals heard later
        // are matched against these pointers.
        children.push_back(child);
        EXPECT_EQ(NameOf(child), tools[i].name);
        EXPECT_EQ(atk_object_get_role(child), tools[i].role);
        EXPECT_EQ(std::string(atk_action_get_name(ATK_ACTION(child), 0)), tools[i].action);
        EXPECT_EQ(HasState(child, ATK_STATE_SENSITIVE), tools[i].sensitive);
        EXPECT_TRUE(HasState(child, ATK_STATE_SHOWING));
    }
    EXPECT_EQ(std::string(atk_object_get_description(children[0])), "Show Grid (G)");
    EXPECT_TRUE(HasState(children[0], ATK_STATE_CHECKABLE));
    EXPECT_FALSE(HasState(children[0], ATK_STATE_CHECKED));

    // The check tool's action flips it and sends its command as a click
    // does; the bus hears of the new state. The disabled tool does nothing.
    std::vector<std::pair<AtkObject*, bool>> checkedSignals;
    // Connected before the action is asked for, so that the change of state can't slip by unheard.
    const gulong handler =
        g_signal_connect(children[0], "state-change", G_CALLBACK(NoteCheckedChange), &checkedSignals);
    ASSERT_TRUE(atk_action_do_action(ATK_ACTION(children[0]), 0));
    // The disabled Paste tool accepts the request and returns true like the others. That it does
    // nothing is seen only in the list of commands, which stays at two entries.
    ASSERT_TRUE(atk_action_do_action(ATK_ACTION(children[3]), 0));
    ASSERT_TRUE(atk_action_do_action(ATK_ACTION(children[2]), 0));
    real_input::PumpUntil([&] { return commands.size() >= 2; }, 5000);
    // The wait ends at two commands. Draining the loop lets an unwanted third one from the
    // disabled tool arrive before the comparison.
    real_input::Drain();
    // The check tool sends 1, its new checked state, and the plain tool sends 0. The order is that
    // of the requests, with the disabled tool's left out.
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{kCheckTool, 1}, {kMenuTool, 0}}));
    EXPECT_TRUE(bar->GetToolToggled(kCheckTool));
    EXPECT_TRUE(HasState(children[0], ATK_STATE_CHECKED));
    // The signal may come after the command, so it gets a wait of its own.
    real_input::PumpUntil([&] { return !checkedSignals.empty(); }, 5000);
    EXPECT_EQ(checkedSignals, (std::vector<std::pair<AtkObject*, bool>>{{children[0], true}}));
    g_signal_handler_disconnect(children[0], handler);
    for (AtkObject* child : children)
        g_object_unref(child);
}

// The child of a tool bar's object that the bus reports focused, -1 for
// none.
int FocusedChild(AtkObject* object)
{
    int found = -1;
    for (int i = 0; i < atk_object_get_n_accessible_children(object); ++i) {
        AtkObject* child = atk_object_ref_accessible_child(object, i);
        // A missing child is tolerated and skipped, so the references below are released only for
        // children that exist.
        if (child != nullptr && HasState(child, ATK_STATE_FOCUSED))
            found = found < 0 ? i : -2;  // more than one is a fault too
        if (child != nullptr)
            g_object_unref(child);
    }
    return found;
}

// Moves the mark with real key presses and compares two views of it after each key: the tool that
// KeyboardMarkedTool() gives and the child that ATK reports focused. The two must agree, also when
// nothing is marked.
TEST_F(AccessibleWindowTest, AToolBarsKeysMoveAMarkThatTheBusReportsFocused)
{
    // The first id after those of the shared enum, needed because this bar has a tool beyond the
    // disabled one for the arrows to step to.
    const int kLastTool = kDisabledTool + 1;
    auto* bar = new wxAuiToolBar(m_frame, wxID_ANY, wxPoint(0, 60), wxSize(220, 30));
    const wxBitmap picture(16, 16);
    bar->AddTool(kTipTool, "Cap", picture, wxString(), wxITEM_NORMAL);
    bar->AddSeparator();
    bar->AddTool(kCheckTool, "Grid", picture, wxString(), wxITEM_CHECK);
    bar->AddTool(kMenuTool, "Refresh", picture, wxString(), wxITEM_NORMAL);
    bar->AddTool(kDisabledTool, "Paste", picture, wxString(), wxITEM_NORMAL);
    bar->AddTool(kLastTool, "Last", picture, wxString(), wxITEM_NORMAL);
    bar->EnableTool(kDisabledTool, false);
    // Checked before the bar gets the focus, because the first mark goes to the checked tool and
    // not simply to the first one.
    bar->ToggleTool(kCheckTool, true);
    bar->Realize();
    swplatform::MakeAccessibleToolBar(*bar, "View tools");
    // Somewhere else for the focus to go, so that the bar can lose it and get it back.
    auto* other = new wxButton(m_frame, wxID_ANY, "Other", wxPoint(0, 100));
    std::vector<std::pair<int, int>> commands;  // tool id, the event's integer
    bar->Bind(wxEVT_TOOL, [&](wxCommandEvent& event) { commands.emplace_back(event.GetId(), event.GetInt()); });
    real_input::PumpUntil([&] { return bar->IsShownOnScreen() && other->IsShownOnScreen(); }, 5000);
    // Key presses reach the active window, so without this the bar would neither get the focus nor
    // hear the keys below.
    ASSERT_TRUE(real_input::Activate(m_frame));
    AtkObject* object = gtk_widget_get_accessible(bar->GetConnectWidget());
    // The bus's children leave the separator out.
    const auto childOf = [](int tool) {
        // The order of the AddTool() calls without the separator. It turns a tool id into an ATK
        // index, so kMenuTool, the fourth thing added, is index 2. A tool added to the bar needs
        // an entry here too.
        const int order[] = {kTipTool, kCheckTool, kMenuTool, kDisabledTool, kDisabledTool + 1};
        for (int i = 0; i < 5; ++i)
            if (order[i] == tool)
                return i;
        return -1;
    };

    EXPECT_EQ(swplatform::KeyboardMarkedTool(*bar), wxID_NONE);
    bar->SetFocus();
    ASSERT_TRUE(real_input::PumpUntil([&] { return bar->HasFocus(); }, 5000));
    // The checked tool is marked first; the arrows step over the separator
    // and the disabled tool and stop at the ends.
    EXPECT_EQ(swplatform::KeyboardMarkedTool(*bar), kCheckTool);
    EXPECT_EQ(FocusedChild(object), childOf(kCheckTool));
    // Starts on Grid: Right goes to Refresh, Right again passes the disabled Paste to Last and a
    // third stays there. Up works as Left and Down as Right. The row ends on Refresh, which the
    // key presses after the loop rely on.
    const struct {
        const char* key;
        int marked;
    } steps[] = {
        {"Right", kMenuTool}, {"Right", kLastTool}, {"Right", kLastTool}, {"Up", kMenuTool},
        {"Left", kCheckTool}, {"Left", kTipTool},   {"Left", kTipTool},   {"Down", kCheckTool},
        {"Right", kMenuTool},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        real_input::Key(step.key);
        EXPECT_EQ(swplatform::KeyboardMarkedTool(*bar), step.marked);
        EXPECT_EQ(FocusedChild(object), childOf(step.marked));
        EXPECT_TRUE(bar->HasFocus());
    }
    // Space and Return press the marked tool as a click does.
    real_input::Key("Left");
    real_input::Key("space");
    real_input::Key("Right");
    real_input::Key("Return");
    real_input::PumpUntil([&] { return commands.size() >= 2; }, 5000);
    // Grid began checked, so Space turns it off and its command carries 0. The mark had gone Left
    // to Grid, then Right to Refresh for Return.
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{kCheckTool, 0}, {kMenuTool, 0}}));
    EXPECT_FALSE(bar->GetToolToggled(kCheckTool));

    // Without the focus nothing is marked; back, the last mark holds.
    other->SetFocus();
    ASSERT_TRUE(real_input::PumpUntil([&] { return other->HasFocus(); }, 5000));
    EXPECT_EQ(swplatform::KeyboardMarkedTool(*bar), wxID_NONE);
    EXPECT_EQ(FocusedChild(object), -1);
    bar->SetFocus();
    ASSERT_TRUE(real_input::PumpUntil([&] { return bar->HasFocus(); }, 5000));
    // The mark returns to the tool it was on when the focus left, not to the checked tool or the
    // first one.
    EXPECT_EQ(swplatform::KeyboardMarkedTool(*bar), kMenuTool);
    // A tool that can no longer be marked gives the mark to the first.
    bar->EnableTool(kMenuTool, false);
    EXPECT_EQ(swplatform::KeyboardMarkedTool(*bar), kTipTool);
    // Enabling the tool again doesn't bring the mark back to it. It stays on the first tool, where
    // the right-to-left steps below begin.
    bar->EnableTool(kMenuTool, true);

    // Right to left, Left and Right follow the row as it is drawn.
    bar->SetLayoutDirection(wxLayout_RightToLeft);
    // From the first tool, Left now leads to the second, since in a right-to-left row the next
    // tool is drawn to the left.
    real_input::Key("Left");
    EXPECT_EQ(swplatform::KeyboardMarkedTool(*bar), kCheckTool);
    real_input::Key("Right");
    EXPECT_EQ(swplatform::KeyboardMarkedTool(*bar), kTipTool);
}

// A reader speaks a tool's actions in the interface language; a client that
// acts by name keeps the names it knows.
TEST_F(AccessibleWindowTest, AToolsActionsAreSpokenInTheInterfaceLanguage)
{
    // The catalogs are looked for in a locale folder beside the test program, so the test doesn't
    // depend on the directory it is started from.
    const wxString folder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + wxS("/locale");
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(folder);
    auto* translations = new wxTranslations;
    translations->SetLanguage(wxS("de"));
    // Hands the object over to wxWidgets, which deletes it when another one is set. It is
    // therefore never deleted here.
    wxTranslations::Set(translations);
    ASSERT_TRUE(translations->AddCatalog(wxS("Shapewright"))) << folder.utf8_string();
    auto* bar = new wxAuiToolBar(m_frame, wxID_ANY, wxPoint(0, 60), wxSize(200, 30));
    const wxBitmap picture(16, 16);
    bar->AddTool(kCheckTool, "Grid", picture, "Show Grid (G)", wxITEM_CHECK);
    bar->AddTool(kTipTool, "Cap", picture, "Line Cap (C)", wxITEM_NORMAL);
    // Gives the tool a second action, index 1, for opening its menu beside index 0 for pressing
    // it.
    bar->SetToolDropDown(kTipTool, true);
    bar->Realize();
    swplatform::MakeAccessibleToolBar(*bar, "View tools");
    m_frame->Layout();
    real_input::PumpUntil([&] { return bar->IsShownOnScreen(); }, 5000);
    AtkObject* object = gtk_widget_get_accessible(bar->GetConnectWidget());
    ASSERT_EQ(atk_object_get_n_accessible_children(object), 2);
    // The German words are UTF-8 and split into two literals after some escapes, because a hex
    // escape runs on over following hex digits: the c of "cken" or the f of "ffnen" would be taken
    // into it.
    const struct {
        int child;
        int action;
        const char* name;
        const char* spoken;
    } cases[] = {
        {0, 0, "toggle", "umschalten"},
        {1, 0, "press", "dr\xC3\xBC" "cken"},
        {1, 1, "open menu", "Men\xC3\xBC \xC3\xB6" "ffnen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AtkObject* child = atk_object_ref_accessible_child(object, c.child);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(std::string(atk_action_get_name(ATK_ACTION(child), c.action)), c.name);
        EXPECT_EQ(std::string(atk_action_get_localized_name(ATK_ACTION(child), c.action)), c.spoken);
        g_object_unref(child);
    }
    // Takes the German catalog away again so that later tests aren't affected. The check below
    // also shows that the spoken name is looked up when it is asked for, since the same tool bar
    // now says "press".
    wxTranslations::Set(nullptr);
    AtkObject* child = atk_object_ref_accessible_child(object, 1);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(std::string(atk_action_get_localized_name(ATK_ACTION(child), 0)), "press");
    g_object_unref(child);
}

// A read-only text of two lines.
// A control of many items that describes each as it is asked for.
class ManyRowAnswers final : public swplatform::DescribedAnswers {
public:
    ManyRowAnswers(wxWindow& window, int rows) : DescribedAnswers(window), m_rows(rows) {}
    // With the two item methods below in place, nothing should ask for the whole list at once. A
    // call here fails the test instead of quietly describing ten thousand rows.
    void Describe(std::vector<swplatform::AccessibleItem>&) override { ADD_FAILURE() << "described all at once"; }
    int DescribedItemCount() override { return m_rows; }
    void DescribeItem(int child, swplatform::AccessibleItem& item) override
    {
        // Counts descriptions, not questions. The test compares the two to see which rows are
        // described and which answers come from a description already kept.
        ++described;
        item.role = child == 0 ? swplatform::AccessibleRole::Tree : swplatform::AccessibleRole::OutlineItem;
        // Child 0 is the tree itself and the rows count from 0 below it, so child 42 is "row 41".
        item.name = child == 0 ? std::string("rows") : prefix + std::to_string(child - 1);
        item.state.selected = child > 0 && child % 7 == 0;
    }
    bool Act(int, int) override { return false; }

    int described = 0;
    // Changing this stands for a change of the content. Rows already described keep the old text
    // until Invalidate() is called.
    std::string prefix = "row ";

private:
    int m_rows;
};

// Talks to the answers directly, without an AccessibleWindow, and follows the counter: 0 after
// counting, 1 after the first row, 2 with the control itself, 3 after one row is described again.
TEST_F(AccessibleWindowTest, ManyItemsAreDescribedOneByOneAsAReaderAsks)
{
    ManyRowAnswers answers(*m_state.window, 10000);
    EXPECT_EQ(answers.ChildCount(), 10000);
    EXPECT_EQ(answers.described, 0) << "counting described rows";
    EXPECT_EQ(answers.Name(42), "row 41");
    // The second question about row 42 leaves the counter at 1, because the name and the role come
    // from the same kept description.
    EXPECT_EQ(answers.Role(42), swplatform::AccessibleRole::OutlineItem);
    EXPECT_EQ(answers.described, 1);
    EXPECT_EQ(answers.Name(0), "rows");
    // Ids outside 0 to 10000 get an empty name without a description, which is why the counter has
    // risen by one alone after these lines, for child 0.
    EXPECT_EQ(answers.Name(10001), "") << "past the last row";
    EXPECT_EQ(answers.Name(-1), "");
    EXPECT_EQ(answers.described, 2) << "only the control and the row asked for";
    // After a change the rows asked for again are described again.
    answers.prefix = "layer ";
    // Drops what was kept but describes nothing yet. The counter goes up by one at the next
    // question, for the row asked about.
    answers.Invalidate();
    EXPECT_EQ(answers.Name(42), "layer 41");
    EXPECT_EQ(answers.described, 3);
    // A question about all rows walks them all once, and agrees with them.
    const std::vector<int> selected = answers.Selections();
    std::vector<int> expected;
    // DescribeItem() marks every child divisible by 7 as selected, so the expected ids run from 7
    // to 9996 in rising order, and the result has to keep that order.
    for (int child = 7; child <= 10000; child += 7)
        expected.push_back(child);
    EXPECT_EQ(selected, expected);
    // The number of descriptions is taken as it stands after the walk, and the next question must
    // not add to it.
    const int afterWalk = answers.described;
    EXPECT_EQ(answers.Name(9999), "layer 9998");
    EXPECT_EQ(answers.described, afterWalk) << "rows already described are kept";
}

class DocumentAnswers final : public swplatform::DescribedAnswers {
public:
    using DescribedAnswers::DescribedAnswers;
    void Describe(std::vector<swplatform::AccessibleItem>& items) override
    {
        swplatform::AccessibleItem self;
        self.role = swplatform::AccessibleRole::Text;
        self.name = "Licence";
        self.state.readOnly = true;
        // The first entry describes the control itself and further ones would be its items, so a
        // single entry makes a control without children.
        items.push_back(self);
    }
    bool Act(int, int) override { return false; }
    // Holds 23 characters in 25 bytes, as the two accented letters take two bytes each. The
    // difference is what shows whether offsets are counted in characters.
    std::string Text() override { return "Terms \xc3\xa9t\xc3\xa9\nYours to keep"; }
};

TEST_F(AccessibleWindowTest, ATextReadsOutItsContentByCharacterAndLine)
{
    auto* page = new wxWindow(m_frame, wxID_ANY, wxPoint(0, 100), wxSize(100, 40));
    auto accessible = std::make_unique<swplatform::AccessibleWindow>(*page, std::make_unique<DocumentAnswers>(*page));
    AtkObject* object = gtk_widget_get_accessible(page->GetConnectWidget());
    EXPECT_EQ(atk_object_get_role(object), ATK_ROLE_TEXT);
    EXPECT_TRUE(HasState(object, ATK_STATE_READ_ONLY));
    ASSERT_TRUE(ATK_IS_TEXT(object));
    AtkText* text = ATK_TEXT(object);
    // 6 for "Terms ", 3 for the accented word, 1 for the line break and 13 for the second line.
    EXPECT_EQ(atk_text_get_character_count(text), 23);
    // An end of -1 means up to the end of the text. The string returned belongs to the caller and
    // is freed after use, as with the line and the word below.
    gchar* all = atk_text_get_text(text, 0, -1);
    EXPECT_STREQ(all, "Terms \xc3\xa9t\xc3\xa9\nYours to keep");
    g_free(all);
    EXPECT_EQ(atk_text_get_character_at_offset(text, 6), 0xe9u);
    gint start = 0;
    gint end = 0;
    // The line break is character 9, so the line around offset 14 runs from 10 up to but not
    // including 23. Counted in bytes it would start at 12.
    gchar* line = atk_text_get_string_at_offset(text, 14, ATK_TEXT_GRANULARITY_LINE, &start, &end);
    EXPECT_STREQ(line, "Yours to keep");
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 23);
    g_free(line);
    gchar* word = atk_text_get_string_at_offset(text, 2, ATK_TEXT_GRANULARITY_WORD, &start, &end);
    // The space after a word belongs to it, so the pieces of a text follow one another without
    // gaps.
    EXPECT_STREQ(word, "Terms ");
    g_free(word);
    // A list is no text.
    EXPECT_FALSE(ATK_IS_TEXT(List()));
}

// A slider of whole degrees, or a read-only progress bar of the same value.
class DegreesAnswers final : public swplatform::DescribedAnswers {
public:
    // The number stays with the caller, so the test can watch it change. It has to outlive the
    // window these answers are attached to.
    DegreesAnswers(wxWindow& window, int& degrees, bool readOnly)
        : DescribedAnswers(window), m_degrees(degrees), m_readOnly(readOnly)
    {}
    void Describe(std::vector<swplatform::AccessibleItem>& items) override
    {
        swplatform::AccessibleItem self;
        self.role = m_readOnly ? swplatform::AccessibleRole::ProgressBar : swplatform::AccessibleRole::Slider;
        self.name = "Hue";
        self.state.readOnly = m_readOnly;
        // In order the current value, the lowest, the highest, the step and the words a reader
        // speaks. With 214 degrees the words are "214 degrees".
        self.value = swplatform::AccessibleValue{double(m_degrees), 0, 359, 1, std::to_string(m_degrees) + " degrees"};
        items.push_back(self);
    }
    bool Act(int, int) override { return false; }
    bool ChangeValue(double value) override
    {
        // Writes the value even for the read-only bar. The answers don't guard themselves, so the
        // test shows that the request is stopped before it gets here.
        m_degrees = static_cast<int>(value);
        return true;
    }

private:
    int& m_degrees;
    bool m_readOnly;
};

// Runs the same control twice, as a slider that takes the value and as a read-only progress bar
// that must not, so what differs between the passes is due to the read-only flag.
TEST_F(AccessibleWindowTest, ASliderReadsItsValueAndTakesANewOneAfterTheRequest)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "progress bar" : "slider");
        auto* window = new wxWindow(m_frame, wxID_ANY, wxPoint(0, 50), wxSize(30, 20));
        int degrees = 214;
        swplatform::AttachAccessible(*window, std::make_unique<DegreesAnswers>(*window, degrees, readOnly));
        AtkObject* object = gtk_widget_get_accessible(window->GetConnectWidget());
        ASSERT_TRUE(ATK_IS_VALUE(object));
        EXPECT_EQ(atk_object_get_role(object), readOnly ? ATK_ROLE_PROGRESS_BAR : ATK_ROLE_SLIDER);
        gdouble current = 0;
        gchar* text = nullptr;
        atk_value_get_value_and_text(ATK_VALUE(object), &current, &text);
        EXPECT_EQ(current, 214);
        EXPECT_STREQ(text, "214 degrees");
        g_free(text);
        AtkRange* range = atk_value_get_range(ATK_VALUE(object));
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(atk_range_get_lower_limit(range), 0);
        EXPECT_EQ(atk_range_get_upper_limit(range), 359);
        atk_range_free(range);
        EXPECT_EQ(atk_value_get_increment(ATK_VALUE(object)), 1);
        // Set as a drag would, on the next turn of the event loop; a
        // read-only bar keeps its value.
        atk_value_set_value(ATK_VALUE(object), 120);
        // Straight after the request nothing has changed yet, for the slider as well as for the
        // bar.
        EXPECT_EQ(degrees, 214);
        // The read-only bar's value never changes, so waiting for a change alone would use up the
        // full five seconds. The count ends the wait at the 21st check.
        int turns = 0;
        real_input::PumpUntil([&] { return degrees != 214 || ++turns > 20; }, 5000);
        EXPECT_EQ(degrees, readOnly ? 214 : 120);
        // The answers refer to `degrees`, a local of this pass, so the window and what is attached
        // to it have to be gone before the pass ends.
        window->Destroy();
        real_input::Drain();
    }
}

TEST_F(AccessibleWindowTest, AToolkitButtonIsClickedAfterTheRequest)
{
    // A click that opened a modal dialog inside the request would leave the
    // bus unanswered while the dialog is open.
    auto* button = new wxButton(m_frame, wxID_ANY, "Choose...", wxPoint(0, 60));
    int clicks = 0;
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    // The name set here is what the object gives, in place of the button's own label "Choose...".
    swplatform::SetAccessibleName(*button, "Choose a color");
    AtkObject* object = gtk_widget_get_accessible(button->GetConnectWidget());
    EXPECT_EQ(NameOf(object), "Choose a color");
    // The toolkit's button may offer more than one action. The test needs just the first, which is
    // the click.
    ASSERT_GE(atk_action_get_n_actions(ATK_ACTION(object)), 1);
    ASSERT_TRUE(atk_action_do_action(ATK_ACTION(object), 0));
    // Still zero when the request returns: the click waits for the event loop.
    EXPECT_EQ(clicks, 0);
    real_input::PumpUntil([&] { return clicks != 0; }, 5000);
    EXPECT_EQ(clicks, 1);
}

// The toolkit's warnings and criticals of the domains a menu's choice goes
// through, counted while one lives.
class ToolkitFaults {
public:
    ToolkitFaults()
    {
        // The handlers are stored in the order of kDomains, because removing one needs both its
        // number and its domain. Each is given the address of m_count, so the object has to stay
        // where it is until its destructor takes them off.
        for (const char* domain : kDomains)
            m_handlers.push_back(g_log_set_handler(
                domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
                [](const gchar*, GLogLevelFlags, const gchar*, gpointer count) { ++*static_cast<int*>(count); },
                &m_count));
    }
    ~ToolkitFaults()
    {
        // Has to undo every registration, since a handler left behind would write to the counter
        // of a destroyed object.
        for (std::size_t i = 0; i < m_handlers.size(); ++i)
            g_log_remove_handler(kDomains[i], m_handlers[i]);
    }
    int Count() const { return m_count; }

private:
    static constexpr const char* kDomains[] = {"Gtk", "Gdk", "GLib-GObject", "GLib"};
    std::vector<guint> m_handlers;
    int m_count = 0;
};

// A client may choose an item of a menu that is not open: its command runs
// once, after the request, and the toolkit is not led to warn (it selected
// the item in the closed menu and then looked for the open menu up to the
// application's root, which is no widget's object).
TEST_F(AccessibleWindowTest, AnItemOfAClosedMenuChosenByAClientRunsItsCommandOnce)
{
    auto* menu = new wxMenu;
    wxMenuItem* plain = menu->Append(wxID_HIGHEST + 1, "Preferences...");
    wxMenuItem* checked = menu->AppendCheckItem(wxID_HIGHEST + 2, "Show Grid");
    auto* bar = new wxMenuBar;
    bar->Append(menu, "Edit");
    m_frame->SetMenuBar(bar);
    real_input::Drain();
    std::vector<int> chosen;
    m_frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { chosen.push_back(event.GetId()); });
    // Made after the menu is in place, so it counts what the two requests cause and not what
    // building the window might.
    const ToolkitFaults faults;
    for (wxMenuItem* item : {plain, checked}) {
        // The object belongs to the toolkit's widget for the menu item, so the test goes the way a
        // client takes and not through wxWidgets.
        AtkObject* object = gtk_widget_get_accessible(item->GetMenuItem());
        ASSERT_TRUE(ATK_IS_ACTION(object));
        ASSERT_TRUE(atk_action_do_action(ATK_ACTION(object), 0));
    }
    EXPECT_TRUE(chosen.empty());
    real_input::PumpUntil([&] { return chosen.size() >= 2; }, 5000);
    // Both commands have arrived by now. This gives a repeated one time to come in, and late
    // warnings time to be counted.
    real_input::Drain();
    EXPECT_EQ(chosen, (std::vector<int>{wxID_HIGHEST + 1, wxID_HIGHEST + 2}));
    // The request changes the check mark as a click would and doesn't just send the command.
    EXPECT_TRUE(checked->IsChecked());
    EXPECT_EQ(faults.Count(), 0);
}

TEST_F(AccessibleWindowTest, ANotebooksTabsArePageTabsWhoseActionShowsTheirPage)
{
    auto* notebook = new wxAuiNotebook(m_frame, wxID_ANY, wxPoint(0, 100), wxSize(300, 200), wxAUI_NB_TOP);
    // The spaces at the end of this label and the & in the next are there to be cleaned away: the
    // tabs are read as "General" and "Stroke".
    notebook->AddPage(new wxWindow(notebook, wxID_ANY), "General  ");
    notebook->AddPage(new wxWindow(notebook, wxID_ANY), "&Stroke");
    notebook->SetSelection(0);
    swplatform::MakeAccessibleNotebook(*notebook, "Categories");
    wxAuiTabCtrl* tabs = nullptr;
    // The object sits on the tab strip, a child window that the notebook makes for itself, so it
    // is found by its type among the children.
    for (wxWindow* child : notebook->GetChildren())
        if (auto* found = dynamic_cast<wxAuiTabCtrl*>(child))
            tabs = found;
    ASSERT_NE(tabs, nullptr);
    AtkObject* strip = gtk_widget_get_accessible(tabs->GetConnectWidget());
    EXPECT_EQ(atk_object_get_role(strip), ATK_ROLE_PAGE_TAB_LIST);
    EXPECT_EQ(NameOf(strip), "Categories");
    ASSERT_EQ(atk_object_get_n_accessible_children(strip), 2);
    AtkObject* general = atk_object_ref_accessible_child(strip, 0);
    AtkObject* stroke = atk_object_ref_accessible_child(strip, 1);
    EXPECT_EQ(NameOf(general), "General");
    EXPECT_EQ(NameOf(stroke), "Stroke");
    EXPECT_EQ(atk_object_get_role(stroke), ATK_ROLE_PAGE_TAB);
    EXPECT_TRUE(HasState(general, ATK_STATE_SELECTED));
    EXPECT_FALSE(HasState(stroke, ATK_STATE_SELECTED));
    ASSERT_TRUE(atk_action_do_action(ATK_ACTION(stroke), 0));
    // The page changes after the request, on the event loop, so the selection is waited for and
    // not read at once.
    real_input::PumpUntil([&] { return notebook->GetSelection() == 1; }, 5000);
    EXPECT_EQ(notebook->GetSelection(), 1);
    g_object_unref(general);
    g_object_unref(stroke);
}

// A control going away makes the bus ask about it (a screen reader's bridge
// reads the states of every object that tells of removed children). Its
// answers would read members already destroyed: once the control's or its
// parent's destructor has begun they are not asked, and what is asked then
// is answered from what the bus was told.
struct Going {
    // Set in the body of a destructor, which runs before members and base class are taken down.
    // Descriptions asked for after that are counted in lateQuestions, and the test wants none.
    bool begun = false;
    int lateQuestions = 0;
};

class ProbeAnswers final : public swplatform::DescribedAnswers {
public:
    ProbeAnswers(wxWindow& window, Going& going) : DescribedAnswers(window), m_going(going) {}
    void Describe(std::vector<swplatform::AccessibleItem>& items) override
    {
        if (m_going.begun)
            ++m_going.lateQuestions;
        // Entry 0 is the control and entries 1 and 2 its items, so clients see two children.
        items.resize(3);
        items[0].role = swplatform::AccessibleRole::List;
        items[0].name = "Strip";
        items[0].state.multiSelectable = true;
        for (std::size_t i = 1; i < items.size(); ++i) {
            items[i].role = swplatform::AccessibleRole::ListItem;
            items[i].name = "item " + std::to_string(i);
        }
    }
    bool Act(int, int) override { return false; }

private:
    Going& m_going;
};

// A control holding its own object, as the owner-drawn controls do.
class OwningControl final : public wxWindow {
public:
    OwningControl(wxWindow* parent, Going& going) : wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(80, 30)),
                                                   m_going(going)
    {
        m_screenReader =
            std::make_unique<swplatform::AccessibleWindow>(*this, std::make_unique<ProbeAnswers>(*this, going));
    }
    // The body runs first and m_screenReader is destroyed after it, so the flag is already up when
    // the accessible object goes and clients start to ask.
    ~OwningControl() override { m_going.begun = true; }

private:
    Going& m_going;
    std::unique_ptr<swplatform::AccessibleWindow> m_screenReader;
};

// A parent whose child carries an attached object reading the parent, as a
// notebook's tab strip reads its notebook.
class GoingParent final : public wxWindow {
public:
    GoingParent(wxWindow* parent, Going& going) : wxWindow(parent, wxID_ANY, wxPoint(0, 50), wxSize(80, 30)),
                                                 m_going(going)
    {}
    // The child window is still alive when this body runs and is destroyed later by the base
    // class. Its object therefore goes with the flag already up.
    ~GoingParent() override { m_going.begun = true; }

private:
    Going& m_going;
};

// Lives on the stack of the test and records what a client gets told and answered while the
// control is being destroyed.
struct Listener {
    std::vector<std::string> namesHeard;
    int removals = 0;
};

void OnChildrenChanged(AtkObject* list, guint, gpointer, gpointer data)
{
    auto* listener = static_cast<Listener*>(data);
    ++listener->removals;
    // What a bridge asks on the signal.
    g_object_unref(atk_object_ref_state_set(list));
    // The answer isn't used. Asking is the point, because the question arrives in the middle of
    // the destruction.
    atk_object_get_n_accessible_children(list);
    listener->namesHeard.push_back(NameOf(list));
}

// Both cases follow the same path: build, let a client read, turn the event loop once, delete,
// then check what was heard during the deletion and what the objects left over say after it.
TEST_F(AccessibleWindowTest, AControlGoingAwayIsNotAskedAboutAfterItsDestructionBegan)
{
    struct Case {
        const char* what;
        // Makes the windows; gives the one to delete and the control with the object.
        std::function<std::pair<wxWindow*, wxWindow*>(wxWindow*, Going&)> make;
    };
    const Case cases[] = {
        {"the control's own destructor",
         [](wxWindow* frame, Going& going) {
             auto* control = new OwningControl(frame, going);
             // The window to delete and the one carrying the object are the same here. In the next
             // case the parent is deleted and its child carries the object.
             return std::pair<wxWindow*, wxWindow*>(control, control);
         }},
        {"its parent's destructor",
         [](wxWindow* frame, Going& going) {
             auto* parent = new GoingParent(frame, going);
             auto* control = new wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(80, 30));
             swplatform::AttachAccessible(*control, std::make_unique<ProbeAnswers>(*control, going));
             return std::pair<wxWindow*, wxWindow*>(parent, control);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Going going;
        const auto [doomed, control] = c.make(m_frame, going);
        AtkObject* list = gtk_widget_get_accessible(control->GetConnectWidget());
        // Keeps the list object beyond the control, so it can be questioned after the deletion.
        g_object_ref(list);
        // A client has read the control and holds its items.
        ASSERT_EQ(NameOf(list), "Strip");
        ASSERT_EQ(atk_object_get_n_accessible_children(list), 2);
        AtkObject* first = atk_object_ref_accessible_child(list, 0);
        AtkObject* second = atk_object_ref_accessible_child(list, 1);
        // The event loop has turned since the client's questions: what the
        // control was described as then is not taken for what it is now.
        int idles = 0;
        control->Bind(wxEVT_IDLE, [&idles](wxIdleEvent& event) {
            // Without Skip() the event would stop here and the control's other idle handlers would
            // not run.
            event.Skip();
            ++idles;
        });
        EXPECT_TRUE(real_input::PumpUntil([&] { return idles > 0; }));
        Listener listener;
        // The part after the colons limits the handler to removed children, so additions don't
        // count.
        const gulong handler =
            g_signal_connect(list, "children-changed::remove", G_CALLBACK(OnChildrenChanged), &listener);
        // Deleted directly and not through Destroy(), so the whole destruction has run, signals
        // included, when the next line reads the results.
        delete doomed;
        EXPECT_EQ(going.lateQuestions, 0);
        // One signal for each of the two items. At each the list still calls itself "Strip",
        // though the answers that gave that name are no longer asked.
        EXPECT_EQ(listener.removals, 2);
        EXPECT_EQ(listener.namesHeard, (std::vector<std::string>{"Strip", "Strip"}));
        EXPECT_TRUE(HasState(first, ATK_STATE_DEFUNCT));
        EXPECT_EQ(NameOf(second), "");
        // The object the client still holds has let go of the widget,
        // which the toolkit frees: it answers from itself alone.
        EXPECT_EQ(gtk_accessible_get_widget(GTK_ACCESSIBLE(list)), nullptr);
        EXPECT_TRUE(HasState(list, ATK_STATE_DEFUNCT));
        EXPECT_EQ(atk_object_get_n_accessible_children(list), 0);
        // The listener is a local of this pass, so its handler is taken off while the list object
        // is still held.
        g_signal_handler_disconnect(list, handler);
        g_object_unref(first);
        g_object_unref(second);
        g_object_unref(list);
    }
}

// The toolkit's own objects of a dialog's fields, held by a client after
// their controls went: each answers a state query with "defunct" (some
// kinds of the toolkit answer none at all, which a client reads as a set).
TEST_F(AccessibleWindowTest, AToolkitFieldHeldAfterItsControlWentAnswersDefunct)
{
    // Our objects are made first, as in the program: the guard is set then.
    const std::vector<std::function<wxWindow*(wxWindow*)>> makers = {
        [](wxWindow* parent) { return new wxTextCtrl(parent, wxID_ANY, "text"); },
        [](wxWindow* parent) { return new wxSpinCtrl(parent, wxID_ANY, "3"); },
        [](wxWindow* parent) { return new wxSpinButton(parent, wxID_ANY); },
        [](wxWindow* parent) { return new wxTextCtrl(parent, wxID_ANY, "lines", wxDefaultPosition, wxDefaultSize,
                                                      wxTE_MULTILINE); },
        [](wxWindow* parent) { return new wxSlider(parent, wxID_ANY, 5, 0, 10); },
        [](wxWindow* parent) { return new wxChoice(parent, wxID_ANY); },
    };
    for (std::size_t i = 0; i < makers.size(); ++i) {
        SCOPED_TRACE(i);
        wxWindow* field = makers[i](m_frame);
        // Makes sure that the module under test has dealt with the field before the object is
        // taken.
        swplatform::SetAccessibleName(*field, "Field");
        AtkObject* object = gtk_widget_get_accessible(field->GetConnectWidget());
        g_object_ref(object);
        // Checked while the control lives, so that "defunct" afterwards is due to its going and
        // not there from the start.
        ASSERT_FALSE(HasState(object, ATK_STATE_DEFUNCT));
        delete field;
        real_input::Drain();
        // Asked for directly and not through HasState(), because null is one of the answers this
        // test is about and HasState() can't take it.
        AtkStateSet* states = atk_object_ref_state_set(object);
        ASSERT_NE(states, nullptr);
        EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_DEFUNCT));
        g_object_unref(states);
        g_object_unref(object);
    }
}

}  // namespace

// Follows one window from shown to hidden and back. What its items say of themselves doesn't
// change meanwhile, so each difference comes from the window.
TEST_F(AccessibleWindowTest, ItemsOfAWindowNotOnScreenAreNeitherVisibleNorShowing)
{
    AtkObject* list = List();
    ASSERT_EQ(atk_object_get_n_accessible_children(list), 5);
    AtkObject* first = atk_object_ref_accessible_child(list, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(HasState(first, ATK_STATE_SHOWING));
    EXPECT_TRUE(HasState(first, ATK_STATE_VISIBLE));
    // The window is hidden (a page not shown): its items keep their places
    // but none shows, whatever their own answers say.
    m_state.window->Hide();
    real_input::PumpUntil([&] { return !m_state.window->IsShownOnScreen(); }, 5000);
    for (int i = 0; i < atk_object_get_n_accessible_children(list); ++i) {
        AtkObject* item = atk_object_ref_accessible_child(list, i);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(HasState(item, ATK_STATE_SHOWING)) << i;
        EXPECT_FALSE(HasState(item, ATK_STATE_VISIBLE)) << i;
        // Hidden is not gone: the item objects stay live, so a client may keep them until the
        // window shows again.
        EXPECT_FALSE(HasState(item, ATK_STATE_DEFUNCT)) << i;
        g_object_unref(item);
    }
    m_state.window->Show();
    real_input::PumpUntil([&] { return m_state.window->IsShownOnScreen(); }, 5000);
    // The same object as before the hiding, not one asked for anew, shows again.
    EXPECT_TRUE(HasState(first, ATK_STATE_SHOWING));
    g_object_unref(first);
}

TEST_F(AccessibleWindowTest, ANumberFieldIsASpinButtonWithItsValueRangeAndStep)
{
    auto* field = new wxTextCtrl(m_frame, wxID_ANY, "12.5");
    struct Number {
        double value, minimum, maximum, step;
    };
    // Ranges of every kind: negative, fractional steps, one value only.
    const std::vector<Number> cases = {{12.5, 0, 100, 0.5}, {-3, -10, 10, 1}, {0.25, 0, 1, 0.01}, {7, 7, 7, 1}};
    // Picks the row that the answers give. The lambda reads it at every question, so moving it on
    // changes the field's number without making new answers.
    std::size_t shown = 0;
    std::vector<double> taken;
    auto answers = swplatform::NumberFrom(
        [&](swplatform::AccessibleValue& value) {
            value.current = cases[shown].value;
            value.minimum = cases[shown].minimum;
            value.maximum = cases[shown].maximum;
            value.step = cases[shown].step;
            // True says that the field has a number. The test of told changes below returns false
            // here instead, for a field without one.
            return true;
        },
        [&](double value) { taken.push_back(value); });
    swplatform::MakeSpinButton(*field, answers);
    AtkObject* object = gtk_widget_get_accessible(field->GetConnectWidget());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(atk_object_get_role(object), ATK_ROLE_SPIN_BUTTON);
    // Still the field's text for a reader.
    ASSERT_TRUE(ATK_IS_TEXT(object));
    gchar* text = atk_text_get_text(ATK_TEXT(object), 0, -1);
    EXPECT_STREQ(text, "12.5");
    g_free(text);
    ASSERT_TRUE(ATK_IS_VALUE(object));
    // Counts with the outer variable on purpose, so each pass also switches what the answers give.
    for (shown = 0; shown < cases.size(); ++shown) {
        SCOPED_TRACE(shown);
        gdouble current = 0;
        gchar* said = nullptr;
        atk_value_get_value_and_text(ATK_VALUE(object), &current, &said);
        g_free(said);
        EXPECT_DOUBLE_EQ(current, cases[shown].value);
        AtkRange* range = atk_value_get_range(ATK_VALUE(object));
        ASSERT_NE(range, nullptr);
        EXPECT_DOUBLE_EQ(atk_range_get_lower_limit(range), cases[shown].minimum);
        EXPECT_DOUBLE_EQ(atk_range_get_upper_limit(range), cases[shown].maximum);
        atk_range_free(range);
        EXPECT_DOUBLE_EQ(atk_value_get_increment(ATK_VALUE(object)), cases[shown].step);
    }
    // The loop leaves this one past the last row. It has to go back to a valid row before anything
    // else asks for the value, or the lambda would read beyond the vector.
    shown = 0;
    // A value set by a client is taken after its request, not inside it.
    atk_value_set_value(ATK_VALUE(object), 42);
    // The new number is handed to the second lambda, which just records it, so the vector tells
    // exactly when and how often it was delivered.
    EXPECT_TRUE(taken.empty());
    real_input::PumpUntil([&] { return !taken.empty(); }, 5000);
    EXPECT_EQ(taken, std::vector<double>{42});
    // Once the answers go (before the field), the value is no longer read.
    answers.reset();
    // Null instead of the last range: the object keeps no copy and does not keep the answers alive
    // by itself.
    EXPECT_EQ(atk_value_get_range(ATK_VALUE(object)), nullptr);
    // A client holding the object when the field goes finds it defunct.
    g_object_ref(object);
    // The extra reference keeps the object beyond the field, so its state can still be read below.
    field->Destroy();
    real_input::Drain();
    EXPECT_TRUE(HasState(object, ATK_STATE_DEFUNCT));
    g_object_unref(object);
}

// A number field tells each change of its text and each caret move once,
// from its one object: the toolkit's own object for the entry, made before
// (for the field's label), must not tell them a second time.
TEST_F(AccessibleWindowTest, ANumberFieldTellsEachChangeOnce)
{
    auto* field = new wxTextCtrl(m_frame, wxID_ANY, "12");
    swplatform::SetAccessibleName(*field, "Size");
    // These answers have no number and ignore new ones, as this test is about the text of the
    // field alone.
    auto answers = swplatform::NumberFrom([](swplatform::AccessibleValue&) { return false; }, [](double) {});
    swplatform::MakeSpinButton(*field, answers);
    // Taken after MakeSpinButton(), because the signals must be counted on the object that clients
    // get from then on.
    AtkObject* object = gtk_widget_get_accessible(field->GetConnectWidget());
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(atk_object_get_name(object), "Size");
    struct Counts {
        int inserts = 0;
        int removes = 0;
        int carets = 0;
    } counts;
    const gulong inserted = g_signal_connect(
        object, "text-changed::insert", G_CALLBACK(+[](AtkObject*, gint, gint, gpointer data) {
            ++static_cast<Counts*>(data)->inserts;
        }),
        &counts);
    const gulong removed = g_signal_connect(
        object, "text-changed::delete", G_CALLBACK(+[](AtkObject*, gint, gint, gpointer data) {
            ++static_cast<Counts*>(data)->removes;
        }),
        &counts);
    const gulong moved = g_signal_connect(
        object, "text-caret-moved",
        G_CALLBACK(+[](AtkObject*, gint, gpointer data) { ++static_cast<Counts*>(data)->carets; }), &counts);
    field->SetInsertionPointEnd();
    // Moving the caret to the end may itself be told, so the counters start again before the edit
    // that is measured.
    counts = {};
    // Makes "123" out of "12", one insertion and no removal. The caret moves with it, which may be
    // told once or not at all but not twice.
    field->WriteText("3");
    EXPECT_EQ(counts.inserts, 1);
    EXPECT_EQ(counts.removes, 0);
    EXPECT_LE(counts.carets, 1);
    counts = {};
    // Takes away the first character, leaving "23": one removal and no insertion.
    field->Remove(0, 1);
    EXPECT_EQ(counts.removes, 1);
    EXPECT_EQ(counts.inserts, 0);
    g_signal_handler_disconnect(object, inserted);
    g_signal_handler_disconnect(object, removed);
    g_signal_handler_disconnect(object, moved);
}

TEST_F(AccessibleWindowTest, DialogsAreDialogsAndQuestionsAlertsWithTheirText)
{
    struct Case {
        // Empty for a plain dialog, otherwise the question it asks. That choice alone decides
        // between the two roles.
        const char* message;
        AtkRole role;
    } const cases[] = {{"", ATK_ROLE_DIALOG}, {"Save the changes before closing?", ATK_ROLE_ALERT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto* dialog = new wxDialog(m_frame, wxID_ANY, "Question");
        swplatform::MarkDialogWindow(*dialog, c.message);
        // The dialog's own top-level widget, where the other tests ask a control for its connect
        // widget.
        AtkObject* object = gtk_widget_get_accessible(dialog->m_widget);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(atk_object_get_role(object), c.role);
        // Without a message there is no description to compare, and what is then given is left
        // open.
        if (*c.message != '\0') {
            const char* description = atk_object_get_description(object);
            EXPECT_STREQ(description, c.message);
        }
        dialog->Destroy();
        real_input::Drain();
    }
}

TEST_F(AccessibleWindowTest, ActionsAreRefusedWhileTheWindowIsDisabledByAModalQuestion)
{
    auto* button = new wxButton(m_frame, wxID_ANY, "Choose...", wxPoint(0, 60));
    int clicks = 0;
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    AtkObject* buttonObject = gtk_widget_get_accessible(button->GetConnectWidget());
    AtkObject* item = atk_object_ref_accessible_child(List(), 0);
    ASSERT_TRUE(ATK_IS_ACTION(item));
    // A modal question disables the windows below it, as a wxWindowDisabler
    // does: neither our items' actions nor the toolkit's clicks are taken.
    m_frame->Disable();
    // Refused at once with false. That differs from a disabled tool in a tool bar, whose request
    // is accepted and then comes to nothing.
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(item), 0));
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(buttonObject), 0));
    // Runs whatever might have been queued in spite of the refusal, so that the checks below would
    // see it.
    real_input::Drain();
    EXPECT_TRUE(m_state.actions.empty());
    EXPECT_EQ(clicks, 0);
    // Once it closes, they are taken again.
    m_frame->Enable();
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(item), 0));
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(buttonObject), 0));
    real_input::PumpUntil([&] { return !m_state.actions.empty() && clicks != 0; }, 5000);
    // Holds a single entry, so the request refused earlier was dropped and not kept for when the
    // window is enabled again.
    EXPECT_EQ(m_state.actions, std::vector<int>{1});
    EXPECT_EQ(clicks, 1);
    g_object_unref(item);
}

namespace {

struct Place {
    // Starts at -1 so that a call which leaves its results unset can be told from one that answers
    // "nowhere" with zeros.
    gint x = -1, y = -1, width = -1, height = -1;
    // All four have to be zero. A place of no width at some other position is still a place, such
    // as a caret.
    bool None() const { return x == 0 && y == 0 && width == 0 && height == 0; }
};

Place ComponentPlace(AtkObject* object)
{
    Place place;
    atk_component_get_extents(ATK_COMPONENT(object), &place.x, &place.y, &place.width, &place.height, ATK_XY_SCREEN);
    return place;
}

Place CaretPlace(AtkObject* object)
{
    Place place;
    AtkText* text = ATK_TEXT(object);
    // Asks for the character at the caret, so the object must be a text. With the caret at the end
    // there is no character there, and the object has to give a place all the same.
    atk_text_get_character_extents(text, atk_text_get_caret_offset(text), &place.x, &place.y, &place.width,
                                   &place.height, ATK_XY_SCREEN);
    return place;
}

// Inside the screen, with a height (a caret at the end of a text is a line
// of no width).
bool OnTheScreen(const Place& place)
{
    // The root window's size is the limit, and a place may touch it: an edge equal to the screen's
    // width passes. The zeros of "nowhere" fail for their height and the initial -1 fails at once.
    GdkWindow* root = gdk_get_default_root_window();
    return place.x >= 0 && place.y >= 0 && place.width >= 0 && place.height > 0 &&
           place.x + place.width <= gdk_window_get_width(root) && place.y + place.height <= gdk_window_get_height(root);
}

std::string Said(const Place& place)
{
    // For the failure messages: position, then size, such as "10,20 100x40".
    return std::to_string(place.x) + "," + std::to_string(place.y) + " " + std::to_string(place.width) + "x" +
           std::to_string(place.height);
}

// The focus changes a listener hears on each object, as "name+" for a gain
// and "name-" for a loss.
void HearFocus(AtkObject* object, gchar* state, gboolean on, gpointer data)
{
    // Other states are ignored. The name tells the objects apart, so several of them can share one
    // vector and their order across objects is kept.
    if (std::string(state) == "focused")
        static_cast<std::vector<std::string>*>(data)->push_back(NameOf(object) + (on ? "+" : "-"));
}

}  // namespace

TEST_F(AccessibleWindowTest, EveryPlaceOnTheBusIsOnTheScreenOrNone)
{
    // The toolkit's fields and buttons and a text of ours, on a page that is
    // being built (not drawn yet), then drawn, then gone while a client
    // still holds their objects: the focus's place and the caret's are on
    // the screen, or none, never unset or -1.
    struct Case {
        const char* what;
        std::function<wxWindow*(wxWindow*)> make;
        bool text;
    };
    // Holds the accessible object that the last maker creates, since that maker returns just the
    // window. The maker captures it by reference, and it is emptied in each pass before the window
    // goes.
    std::vector<std::unique_ptr<swplatform::AccessibleWindow>> ours;
    const std::vector<Case> cases = {
        {"number field", [](wxWindow* parent) { return new wxSpinCtrl(parent, wxID_ANY, "3"); }, true},
        {"text field", [](wxWindow* parent) { return new wxTextCtrl(parent, wxID_ANY, "text"); }, true},
        {"button", [](wxWindow* parent) { return new wxButton(parent, wxID_ANY, "Close"); }, false},
        {"progress bar", [](wxWindow* parent) { return new wxGauge(parent, wxID_ANY, 10); }, false},
        {"read-only text",
         [&ours](wxWindow* parent) {
             auto* page = new wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 40));
             ours.push_back(
                 std::make_unique<swplatform::AccessibleWindow>(*page, std::make_unique<DocumentAnswers>(*page)));
             return page;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* page = new wxPanel(m_frame, wxID_ANY, wxPoint(0, 100), wxSize(300, 100));
        // Hidden before the control is made, so that the control has never been drawn when its
        // place is first asked for.
        page->Hide();
        wxWindow* control = c.make(page);
        control->Move(10, 10);
        AtkObject* object = gtk_widget_get_accessible(control->GetConnectWidget());
        ASSERT_NE(object, nullptr);
        // The object is questioned again after the page is destroyed, so the test needs its own
        // reference.
        g_object_ref(object);
        ASSERT_TRUE(ATK_IS_COMPONENT(object));
        ASSERT_EQ(ATK_IS_TEXT(object), c.text);
        // Being built: nowhere yet.
        EXPECT_TRUE(ComponentPlace(object).None()) << Said(ComponentPlace(object));
        if (c.text) {
            EXPECT_TRUE(CaretPlace(object).None()) << Said(CaretPlace(object));
        }
        page->Show();
        // A GTK widget that hasn't been laid out yet has a size of 1 by 1. Being shown is
        // therefore not enough, and the wait goes on until it has a real width.
        real_input::PumpUntil([&] { return control->IsShownOnScreen() && ComponentPlace(object).width > 1; }, 5000);
        const Place shown = ComponentPlace(object);
        EXPECT_TRUE(OnTheScreen(shown) && shown.width > 0) << Said(shown);
        if (c.text) {
            const Place caret = CaretPlace(object);
            EXPECT_TRUE(OnTheScreen(caret)) << Said(caret);
            // The caret has to lie within its own field on all four sides. On the screen alone
            // would also hold for a place given relative to the wrong window.
            EXPECT_TRUE(caret.x >= shown.x && caret.y >= shown.y && caret.x + caret.width <= shown.x + shown.width &&
                        caret.y + caret.height <= shown.y + shown.height)
                << Said(caret) << " in " << Said(shown);
        }
        // Gone (a dialog closed by its button): nowhere, the object alone
        // answering.
        ours.clear();
        // The accessible object made for the page's text was dropped just before, because it
        // refers to a window that is destroyed here.
        page->Destroy();
        real_input::Drain();
        EXPECT_TRUE(ComponentPlace(object).None()) << Said(ComponentPlace(object));
        if (c.text && ATK_IS_TEXT(object)) {
            EXPECT_TRUE(CaretPlace(object).None()) << Said(CaretPlace(object));
        }
        g_object_unref(object);
    }
    // An item of a list not drawn is nowhere; drawn, it is on the screen.
    AtkObject* item = atk_object_ref_accessible_child(List(), 0);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(OnTheScreen(ComponentPlace(item))) << Said(ComponentPlace(item));
    m_state.window->Hide();
    real_input::PumpUntil([&] { return !m_state.window->IsShownOnScreen(); }, 5000);
    EXPECT_TRUE(ComponentPlace(item).None()) << Said(ComponentPlace(item));
    g_object_unref(item);
}

// Feeds a made-up run of notifications to two buttons and compares it with what a listener hears.
// Nothing is really focused, so the order is fixed and doesn't depend on the window manager.
TEST_F(AccessibleWindowTest, AFocusGainIsToldOnceUntilTheObjectLosesTheFocus)
{
    auto* first = new wxButton(m_frame, wxID_ANY, "One");
    auto* second = new wxButton(m_frame, wxID_ANY, "Two");
    AtkObject* one = gtk_widget_get_accessible(first->GetConnectWidget());
    AtkObject* two = gtk_widget_get_accessible(second->GetConnectWidget());
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    std::vector<std::string> heard;
    // Both objects write to one vector, which keeps the order of their signals relative to each
    // other.
    const gulong hearOne = g_signal_connect(one, "state-change", G_CALLBACK(HearFocus), &heard);
    const gulong hearTwo = g_signal_connect(two, "state-change", G_CALLBACK(HearFocus), &heard);
    // What the toolkit sends as the focus moves, its own second gain
    // included: (object, gained).
    const std::pair<AtkObject*, bool> told[] = {
        {one, true}, {one, true},  // the widget's gain, then the idle watch's
        {one, false}, {two, true}, {two, true}, {two, false},
        {one, true},  // back after a loss: told again
        {two, true},  // another object's gain: told, though one never lost it
        {one, true},  // and one's after it too
    };
    for (const auto& [object, gained] : told)
        atk_object_notify_state_change(object, ATK_STATE_FOCUSED, gained);
    // Nine notifications become seven. The two left out are the gains that directly repeat one for
    // the same object. A loss, or a gain of the other object, makes the next gain count again.
    EXPECT_EQ(heard, (std::vector<std::string>{"One+", "One-", "Two+", "Two-", "One+", "Two+", "One+"}));
    // Other states pass as they come, twice too.
    heard.clear();
    atk_object_notify_state_change(one, ATK_STATE_FOCUSED, FALSE);
    atk_object_notify_state_change(one, ATK_STATE_FOCUSED, FALSE);
    // Both losses are heard, so what is held back is a repeated gain and not repeats in general.
    EXPECT_EQ(heard, (std::vector<std::string>{"One-", "One-"}));
    g_signal_handler_disconnect(one, hearOne);
    g_signal_handler_disconnect(two, hearTwo);
}
