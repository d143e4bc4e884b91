#include "platform/ui/AccessibleWindow.h"

#include <map>
#include <utility>

#include <atk/atk.h>
#include <glib-object.h>
#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <wx/window.h>

// GTK asks a widget's class for its accessibility object. An owner-drawn
// window of the toolkit is one widget type shared by every plain window, so
// the object cannot come from a type of its own: the class's look-up is
// wrapped once, and a widget that carries one of our objects answers with it,
// every other widget as before.

struct swplatform::AccessibleWindow::Native {
    AccessibleWindow* owner = nullptr;
    GtkWidget* widget = nullptr;  // weak: cleared when the widget goes
    AtkObject* list = nullptr;    // held by the widget's data
    std::map<int, AtkObject*> items;  // item index -> one reference each
    int focusChild = 0;                // the last focus item announced
};

namespace {

using Native = swplatform::AccessibleWindow::Native;

struct SwAccessibleList {
    GtkWidgetAccessible parent;
    Native* native;
    gchar* name;
    gchar* description;
    gchar* action;
};
struct SwAccessibleListClass {
    GtkWidgetAccessibleClass parent_class;
};

struct SwAccessibleItem {
    AtkObject parent;
    Native* native;  // null once the item is defunct
    int index;
    gboolean selected;
    gchar* name;
    gchar* description;
    gchar* action;
};
struct SwAccessibleItemClass {
    AtkObjectClass parent_class;
};

void sw_accessible_list_selection_init(AtkSelectionIface* iface);
void sw_accessible_list_component_init(AtkComponentIface* iface);
void sw_accessible_list_action_init(AtkActionIface* iface);
void sw_accessible_item_component_init(AtkComponentIface* iface);
void sw_accessible_item_action_init(AtkActionIface* iface);

G_DEFINE_TYPE_WITH_CODE(SwAccessibleList, sw_accessible_list, GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, sw_accessible_list_selection_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, sw_accessible_list_component_init)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, sw_accessible_list_action_init))

G_DEFINE_TYPE_WITH_CODE(SwAccessibleItem, sw_accessible_item, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, sw_accessible_item_component_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, sw_accessible_item_action_init))

SwAccessibleList* AsList(gpointer object) { return reinterpret_cast<SwAccessibleList*>(object); }
SwAccessibleItem* AsItem(gpointer object) { return reinterpret_cast<SwAccessibleItem*>(object); }

swplatform::AccessibleAnswers* AnswersOf(Native* native)
{
    return native != nullptr && native->owner != nullptr ? &native->owner->Answers() : nullptr;
}

// Keeps a text the object hands out until it is asked again.
const gchar* Keep(gchar*& slot, const std::string& text)
{
    g_free(slot);
    slot = g_strdup(text.c_str());
    return slot;
}

AtkRole RoleOf(swplatform::AccessibleRole role)
{
    switch (role) {
    case swplatform::AccessibleRole::List:
        return ATK_ROLE_LIST;
    case swplatform::AccessibleRole::ListItem:
        return ATK_ROLE_LIST_ITEM;
    case swplatform::AccessibleRole::OutlineItem:
        return ATK_ROLE_TREE_ITEM;
    case swplatform::AccessibleRole::PushButton:
        return ATK_ROLE_PUSH_BUTTON;
    }
    return ATK_ROLE_UNKNOWN;
}

// The origin of what a coordinate type counts from, in screen coordinates.
void CoordinateOrigin(Native* native, AtkCoordType type, int& x, int& y)
{
    x = 0;
    y = 0;
    if (type == ATK_XY_SCREEN || native == nullptr || native->widget == nullptr)
        return;
    if (type == ATK_XY_PARENT) {
        if (swplatform::AccessibleAnswers* answers = AnswersOf(native)) {
            const swplatform::AccessibleRect r = answers->ScreenRect(0);
            x = r.x;
            y = r.y;
        }
        return;
    }
    GtkWidget* top = gtk_widget_get_toplevel(native->widget);
    if (GdkWindow* window = top != nullptr ? gtk_widget_get_window(top) : nullptr)
        gdk_window_get_origin(window, &x, &y);
}

AtkObject* RefItem(Native* native, int index)
{
    swplatform::AccessibleAnswers* answers = AnswersOf(native);
    if (answers == nullptr || index < 0 || index >= answers->ChildCount())
        return nullptr;
    auto found = native->items.find(index);
    if (found == native->items.end()) {
        auto* item = AsItem(g_object_new(sw_accessible_item_get_type(), nullptr));
        item->native = native;
        item->index = index;
        item->selected = answers->State(index + 1).selected;
        atk_object_set_parent(ATK_OBJECT(item), native->list);
        found = native->items.emplace(index, ATK_OBJECT(item)).first;
    }
    return ATK_OBJECT(g_object_ref(found->second));
}

// ---- the control

gint ListChildCount(AtkObject* object)
{
    swplatform::AccessibleAnswers* answers = AnswersOf(AsList(object)->native);
    return answers != nullptr ? answers->ChildCount() : 0;
}

AtkObject* ListRefChild(AtkObject* object, gint index) { return RefItem(AsList(object)->native, index); }

const gchar* ListName(AtkObject* object)
{
    SwAccessibleList* list = AsList(object);
    swplatform::AccessibleAnswers* answers = AnswersOf(list->native);
    return answers != nullptr ? Keep(list->name, answers->Name(0))
                              : ATK_OBJECT_CLASS(sw_accessible_list_parent_class)->get_name(object);
}

const gchar* ListDescription(AtkObject* object)
{
    SwAccessibleList* list = AsList(object);
    swplatform::AccessibleAnswers* answers = AnswersOf(list->native);
    return answers != nullptr ? Keep(list->description, answers->Description(0))
                              : ATK_OBJECT_CLASS(sw_accessible_list_parent_class)->get_description(object);
}

AtkRole ListRole(AtkObject* object)
{
    swplatform::AccessibleAnswers* answers = AnswersOf(AsList(object)->native);
    return answers != nullptr ? RoleOf(answers->Role(0)) : ATK_ROLE_LIST;
}

AtkStateSet* ListStates(AtkObject* object)
{
    AtkStateSet* states = ATK_OBJECT_CLASS(sw_accessible_list_parent_class)->ref_state_set(object);
    if (swplatform::AccessibleAnswers* answers = AnswersOf(AsList(object)->native)) {
        const swplatform::AccessibleState state = answers->State(0);
        if (state.multiSelectable)
            atk_state_set_add_state(states, ATK_STATE_MULTISELECTABLE);
        // Items are made on demand and go when the list changes.
        if (answers->Role(0) == swplatform::AccessibleRole::List)
            atk_state_set_add_state(states, ATK_STATE_MANAGES_DESCENDANTS);
    }
    return states;
}

void ListFinalize(GObject* object)
{
    SwAccessibleList* list = AsList(object);
    g_free(list->name);
    g_free(list->description);
    g_free(list->action);
    G_OBJECT_CLASS(sw_accessible_list_parent_class)->finalize(object);
}

void sw_accessible_list_class_init(SwAccessibleListClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = ListFinalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_n_children = ListChildCount;
    atk->ref_child = ListRefChild;
    atk->get_name = ListName;
    atk->get_description = ListDescription;
    atk->get_role = ListRole;
    atk->ref_state_set = ListStates;
}

void sw_accessible_list_init(SwAccessibleList* list)
{
    list->native = nullptr;
    list->name = nullptr;
    list->description = nullptr;
    list->action = nullptr;
}

gboolean ListAddSelection(AtkSelection* selection, gint index)
{
    swplatform::AccessibleAnswers* answers = AnswersOf(AsList(selection)->native);
    return answers != nullptr && index >= 0 && index < answers->ChildCount() && answers->Select(index + 1);
}

gboolean ListNoSelectionChange(AtkSelection*) { return FALSE; }
gboolean ListNoRemoval(AtkSelection*, gint) { return FALSE; }

AtkObject* ListRefSelection(AtkSelection* selection, gint i)
{
    Native* native = AsList(selection)->native;
    swplatform::AccessibleAnswers* answers = AnswersOf(native);
    if (answers == nullptr || i < 0)
        return nullptr;
    const std::vector<int> selected = answers->Selections();
    return static_cast<std::size_t>(i) < selected.size() ? RefItem(native, selected[static_cast<std::size_t>(i)] - 1)
                                                          : nullptr;
}

gint ListSelectionCount(AtkSelection* selection)
{
    swplatform::AccessibleAnswers* answers = AnswersOf(AsList(selection)->native);
    return answers != nullptr ? static_cast<gint>(answers->Selections().size()) : 0;
}

gboolean ListIsChildSelected(AtkSelection* selection, gint index)
{
    swplatform::AccessibleAnswers* answers = AnswersOf(AsList(selection)->native);
    return answers != nullptr && index >= 0 && index < answers->ChildCount() && answers->State(index + 1).selected;
}

void sw_accessible_list_selection_init(AtkSelectionIface* iface)
{
    iface->add_selection = ListAddSelection;
    iface->clear_selection = ListNoSelectionChange;
    iface->ref_selection = ListRefSelection;
    iface->get_selection_count = ListSelectionCount;
    iface->is_child_selected = ListIsChildSelected;
    iface->remove_selection = ListNoRemoval;
    iface->select_all_selection = ListNoSelectionChange;
}

AtkObject* ListChildAtPoint(AtkComponent* component, gint x, gint y, AtkCoordType type)
{
    Native* native = AsList(component)->native;
    swplatform::AccessibleAnswers* answers = AnswersOf(native);
    if (answers == nullptr)
        return nullptr;
    int originX = 0;
    int originY = 0;
    CoordinateOrigin(native, type, originX, originY);
    const int child = answers->ChildAt(x + originX, y + originY);
    return child > 0 ? RefItem(native, child - 1) : nullptr;
}

// The widget's own extents, focus and the rest stay as the toolkit gives
// them (the interface starts as a copy of the parent type's).
void sw_accessible_list_component_init(AtkComponentIface* iface) { iface->ref_accessible_at_point = ListChildAtPoint; }

// ---- the items

const gchar* ItemName(AtkObject* object)
{
    SwAccessibleItem* item = AsItem(object);
    swplatform::AccessibleAnswers* answers = AnswersOf(item->native);
    return Keep(item->name, answers != nullptr ? answers->Name(item->index + 1) : std::string());
}

const gchar* ItemDescription(AtkObject* object)
{
    SwAccessibleItem* item = AsItem(object);
    swplatform::AccessibleAnswers* answers = AnswersOf(item->native);
    return Keep(item->description, answers != nullptr ? answers->Description(item->index + 1) : std::string());
}

AtkRole ItemRole(AtkObject* object)
{
    SwAccessibleItem* item = AsItem(object);
    swplatform::AccessibleAnswers* answers = AnswersOf(item->native);
    return answers != nullptr ? RoleOf(answers->Role(item->index + 1)) : ATK_ROLE_LIST_ITEM;
}

gint ItemIndex(AtkObject* object) { return AsItem(object)->native != nullptr ? AsItem(object)->index : -1; }
gint ItemChildCount(AtkObject*) { return 0; }

AtkStateSet* ItemStates(AtkObject* object)
{
    SwAccessibleItem* item = AsItem(object);
    AtkStateSet* states = atk_state_set_new();
    swplatform::AccessibleAnswers* answers = AnswersOf(item->native);
    if (answers == nullptr || item->index >= answers->ChildCount()) {
        atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
        return states;
    }
    const swplatform::AccessibleState state = answers->State(item->index + 1);
    if (!state.unavailable) {
        atk_state_set_add_state(states, ATK_STATE_ENABLED);
        atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
    }
    atk_state_set_add_state(states, ATK_STATE_TRANSIENT);
    if (!state.offScreen) {
        atk_state_set_add_state(states, ATK_STATE_VISIBLE);
        atk_state_set_add_state(states, ATK_STATE_SHOWING);
    }
    if (state.focusable)
        atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
    if (state.focused)
        atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    if (state.selectable)
        atk_state_set_add_state(states, ATK_STATE_SELECTABLE);
    if (state.selected)
        atk_state_set_add_state(states, ATK_STATE_SELECTED);
    return states;
}

void ItemFinalize(GObject* object)
{
    SwAccessibleItem* item = AsItem(object);
    g_free(item->name);
    g_free(item->description);
    g_free(item->action);
    G_OBJECT_CLASS(sw_accessible_item_parent_class)->finalize(object);
}

void sw_accessible_item_class_init(SwAccessibleItemClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = ItemFinalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = ItemName;
    atk->get_description = ItemDescription;
    atk->get_role = ItemRole;
    atk->get_index_in_parent = ItemIndex;
    atk->get_n_children = ItemChildCount;
    atk->ref_state_set = ItemStates;
}

void sw_accessible_item_init(SwAccessibleItem* item)
{
    item->native = nullptr;
    item->index = 0;
    item->selected = FALSE;
    item->name = nullptr;
    item->description = nullptr;
    item->action = nullptr;
}

void ItemExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType type)
{
    SwAccessibleItem* item = AsItem(component);
    swplatform::AccessibleAnswers* answers = AnswersOf(item->native);
    swplatform::AccessibleRect r;
    if (answers != nullptr)
        r = answers->ScreenRect(item->index + 1);
    int originX = 0;
    int originY = 0;
    CoordinateOrigin(item->native, type, originX, originY);
    if (x != nullptr)
        *x = r.x - originX;
    if (y != nullptr)
        *y = r.y - originY;
    if (width != nullptr)
        *width = r.width;
    if (height != nullptr)
        *height = r.height;
}

gboolean ItemGrabFocus(AtkComponent* component)
{
    SwAccessibleItem* item = AsItem(component);
    swplatform::AccessibleAnswers* answers = AnswersOf(item->native);
    return answers != nullptr && answers->Select(item->index + 1);
}

void sw_accessible_item_component_init(AtkComponentIface* iface)
{
    iface->get_extents = ItemExtents;
    iface->grab_focus = ItemGrabFocus;
}

// The default action of either kind of object: the control's own (a push
// button's click) or an item's.
struct ActionTarget {
    Native* native;
    int child;
    gchar** slot;
};

ActionTarget ActionTargetOf(gpointer object)
{
    if (G_TYPE_CHECK_INSTANCE_TYPE(object, sw_accessible_item_get_type())) {
        SwAccessibleItem* item = AsItem(object);
        return {item->native, item->index + 1, &item->action};
    }
    SwAccessibleList* list = AsList(object);
    return {list->native, 0, &list->action};
}

std::string ActionText(const ActionTarget& target)
{
    swplatform::AccessibleAnswers* answers = AnswersOf(target.native);
    return answers != nullptr ? answers->DefaultAction(target.child) : std::string();
}

gint ActionCount(AtkAction* action) { return ActionText(ActionTargetOf(action)).empty() ? 0 : 1; }

const gchar* ActionName(AtkAction* action, gint i)
{
    const ActionTarget target = ActionTargetOf(action);
    const std::string text = i == 0 ? ActionText(target) : std::string();
    return text.empty() ? nullptr : Keep(*target.slot, text);
}

// A client's request returns at once; the action runs on the next turn of
// the event loop (it may open a window), and only while the object is live.
gboolean RunAction(gpointer data)
{
    const ActionTarget target = ActionTargetOf(data);
    if (swplatform::AccessibleAnswers* answers = AnswersOf(target.native))
        answers->DoDefaultAction(target.child);
    g_object_unref(data);
    return G_SOURCE_REMOVE;
}

gboolean DoAction(AtkAction* action, gint i)
{
    if (i != 0 || ActionText(ActionTargetOf(action)).empty())
        return FALSE;
    g_idle_add(RunAction, g_object_ref(action));
    return TRUE;
}

void InitActionInterface(AtkActionIface* iface)
{
    iface->get_n_actions = ActionCount;
    iface->get_name = ActionName;
    iface->get_localized_name = ActionName;
    iface->get_description = ActionName;
    iface->do_action = DoAction;
}

void sw_accessible_list_action_init(AtkActionIface* iface) { InitActionInterface(iface); }
void sw_accessible_item_action_init(AtkActionIface* iface) { InitActionInterface(iface); }

// ---- the class look-up

using AccessibleLookUp = AtkObject* (*)(GtkWidget*);

GQuark AccessibleQuark() { return g_quark_from_static_string("shapewright-accessible"); }

std::map<GType, AccessibleLookUp>& WrappedLookUps()
{
    static std::map<GType, AccessibleLookUp> lookUps;
    return lookUps;
}

AtkObject* OwnAccessible(GtkWidget* widget)
{
    if (auto* own = static_cast<AtkObject*>(g_object_get_qdata(G_OBJECT(widget), AccessibleQuark())))
        return own;
    const auto& lookUps = WrappedLookUps();
    for (GType type = G_TYPE_FROM_INSTANCE(widget); type != 0; type = g_type_parent(type)) {
        auto found = lookUps.find(type);
        if (found != lookUps.end())
            return found->second(widget);
    }
    return nullptr;
}

void WrapLookUp(GtkWidget* widget)
{
    GtkWidgetClass* klass = GTK_WIDGET_GET_CLASS(widget);
    if (klass->get_accessible == OwnAccessible)
        return;
    WrappedLookUps().emplace(G_TYPE_FROM_CLASS(klass), klass->get_accessible);
    klass->get_accessible = OwnAccessible;
}

void DropItems(Native& native)
{
    for (auto& [index, object] : native.items) {
        SwAccessibleItem* item = AsItem(object);
        item->native = nullptr;
        atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
        if (native.list != nullptr)
            g_signal_emit_by_name(native.list, "children-changed::remove", index, object);
        g_object_unref(object);
    }
    native.items.clear();
}

}  // namespace

namespace swplatform {

AccessibleWindow::AccessibleWindow(wxWindow& window, std::unique_ptr<AccessibleAnswers> answers)
    : m_answers(std::move(answers)), m_native(new Native)
{
    m_native->owner = this;
    GtkWidget* widget = window.GetConnectWidget();
    if (widget == nullptr)
        return;
    m_native->widget = widget;
    g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&m_native->widget));
    WrapLookUp(widget);
    auto* list = AsList(g_object_new(sw_accessible_list_get_type(), "widget", widget, nullptr));
    list->native = m_native;
    m_native->list = ATK_OBJECT(list);
    atk_object_initialize(ATK_OBJECT(list), widget);
    g_object_set_qdata_full(G_OBJECT(widget), AccessibleQuark(), list, g_object_unref);
    // The object the toolkit made for the widget before (if a client asked
    // already) stays with that client; the parent's list of children is told.
    if (GtkWidget* parent = gtk_widget_get_parent(widget)) {
        AtkObject* container = gtk_widget_get_accessible(parent);
        atk_object_set_parent(ATK_OBJECT(list), container);
    }
}

AccessibleWindow::~AccessibleWindow()
{
    DropItems(*m_native);
    if (m_native->list != nullptr)
        AsList(m_native->list)->native = nullptr;
    if (m_native->widget != nullptr) {
        g_object_remove_weak_pointer(G_OBJECT(m_native->widget), reinterpret_cast<gpointer*>(&m_native->widget));
        g_object_set_qdata(G_OBJECT(m_native->widget), AccessibleQuark(), nullptr);
    }
    delete m_native;
}

void AccessibleWindow::ChildrenChanged()
{
    DropItems(*m_native);
    m_native->focusChild = 0;
    if (m_native->list != nullptr)
        g_signal_emit_by_name(m_native->list, "visible-data-changed");
}

void AccessibleWindow::SelectionChanged()
{
    if (m_native->list == nullptr)
        return;
    for (auto& [index, object] : m_native->items) {
        SwAccessibleItem* item = AsItem(object);
        const gboolean selected = index < m_answers->ChildCount() && m_answers->State(index + 1).selected;
        if (selected != item->selected) {
            item->selected = selected;
            atk_object_notify_state_change(object, ATK_STATE_SELECTED, selected);
        }
    }
    g_signal_emit_by_name(m_native->list, "selection-changed");
}

void AccessibleWindow::FocusMoved(int child)
{
    if (m_native->list == nullptr || child <= 0 || m_native->widget == nullptr ||
        !gtk_widget_has_focus(m_native->widget) || child == m_native->focusChild)
        return;
    m_native->focusChild = child;
    if (AtkObject* item = RefItem(m_native, child - 1)) {
        atk_object_notify_state_change(item, ATK_STATE_FOCUSED, TRUE);
        g_signal_emit_by_name(m_native->list, "active-descendant-changed", item);
        g_object_unref(item);
    }
}

}  // namespace swplatform
