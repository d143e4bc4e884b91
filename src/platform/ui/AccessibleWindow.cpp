#include "platform/ui/AccessibleWindow.h"

#include <algorithm>
#include <array>
#include <string>
#include <map>
#include <utility>
#include <vector>

#include <atk/atk.h>
#include <dlfcn.h>
#include <glib-object.h>
#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <wx/event.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/translation.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "platform/ui/AccessibleExtents.h"

// GTK asks a widget's class for its accessibility object. An owner-drawn
// window of the toolkit is one widget type shared by every plain window, so
// the object cannot come from a type of its own: the class's look-up is
// wrapped once, and a widget that carries one of our objects answers with it,
// every other widget as before.

// What the bus was last told of one object, to announce only changes.
struct AnnouncedObject {
    bool known = false;
    std::string name;
    std::string description;
    swplatform::AccessibleState state;
    bool hasValue = false;
    double value = 0;
    std::string valueText;
};

struct swplatform::AccessibleWindow::Native {
    // Null from the first step of the object's destruction on.
    AccessibleWindow* owner = nullptr;
    wxWindow* window = nullptr;
    // What the control was when it was made, answered once it is going.
    AtkRole role = ATK_ROLE_LIST;
    GtkWidget* widget = nullptr;  // weak: cleared when the widget goes
    AtkObject* list = nullptr;    // held by the widget's data
    std::map<int, AtkObject*> items;  // item index -> one reference each
    int focusChild = 0;                // the last focus item announced
    // Nothing is announced before a client has asked about the control.
    bool asked = false;
    int announcedCount = -1;
    AnnouncedObject control;
    std::map<int, AnnouncedObject> announcedItems;
};

namespace {

using Native = swplatform::AccessibleWindow::Native;

struct SwAccessibleList {
    GtkWidgetAccessible parent;
    Native* native;  // null once the control went
    AtkRole role;    // what it answers from then on
    gchar* name;
    gchar* description;
    gchar* action;
};
struct SwAccessibleListClass {
    GtkWidgetAccessibleClass parent_class;
};

// A control of role Text: a list that also reads out its content.
struct SwAccessibleText {
    SwAccessibleList parent;
    gchar* text;
};
struct SwAccessibleTextClass {
    SwAccessibleListClass parent_class;
};

// A control of role Slider or ProgressBar: a list that also has a value.
struct SwAccessibleValued {
    SwAccessibleList parent;
};
struct SwAccessibleValuedClass {
    SwAccessibleListClass parent_class;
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
void sw_accessible_text_text_init(AtkTextIface* iface);
void sw_accessible_valued_value_init(AtkValueIface* iface);

G_DEFINE_TYPE_WITH_CODE(SwAccessibleList, sw_accessible_list, GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, sw_accessible_list_selection_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, sw_accessible_list_component_init)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, sw_accessible_list_action_init))

G_DEFINE_TYPE_WITH_CODE(SwAccessibleItem, sw_accessible_item, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, sw_accessible_item_component_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, sw_accessible_item_action_init))

G_DEFINE_TYPE_WITH_CODE(SwAccessibleText, sw_accessible_text, sw_accessible_list_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, sw_accessible_text_text_init))

G_DEFINE_TYPE_WITH_CODE(SwAccessibleValued, sw_accessible_valued, sw_accessible_list_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_VALUE, sw_accessible_valued_value_init))

SwAccessibleList* AsList(gpointer object) { return reinterpret_cast<SwAccessibleList*>(object); }
SwAccessibleItem* AsItem(gpointer object) { return reinterpret_cast<SwAccessibleItem*>(object); }

// A control that has begun to be destroyed (or whose parent has: a notebook
// takes its tab strips down from its own destructor) is not asked anything:
// its answers would read members already gone. A client asking then, as the
// bus does on every signal, gets what it was last told.
swplatform::AccessibleAnswers* AnswersOf(Native* native)
{
    if (native == nullptr || native->owner == nullptr || native->window == nullptr ||
        native->window->IsBeingDeleted())
        return nullptr;
    return &native->owner->Answers();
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
    case swplatform::AccessibleRole::ToggleButton:
        return ATK_ROLE_TOGGLE_BUTTON;
    case swplatform::AccessibleRole::CheckBox:
        return ATK_ROLE_CHECK_BOX;
    case swplatform::AccessibleRole::ComboBox:
        return ATK_ROLE_COMBO_BOX;
    case swplatform::AccessibleRole::ToolBar:
        return ATK_ROLE_TOOL_BAR;
    case swplatform::AccessibleRole::Tree:
        return ATK_ROLE_TREE;
    case swplatform::AccessibleRole::PageTab:
        return ATK_ROLE_PAGE_TAB;
    case swplatform::AccessibleRole::PageTabList:
        return ATK_ROLE_PAGE_TAB_LIST;
    case swplatform::AccessibleRole::Canvas:
        return ATK_ROLE_CANVAS;
    case swplatform::AccessibleRole::Text:
        return ATK_ROLE_TEXT;
    case swplatform::AccessibleRole::StatusBar:
        return ATK_ROLE_STATUSBAR;
    case swplatform::AccessibleRole::Link:
        return ATK_ROLE_LINK;
    case swplatform::AccessibleRole::Slider:
        return ATK_ROLE_SLIDER;
    case swplatform::AccessibleRole::ProgressBar:
        return ATK_ROLE_PROGRESS_BAR;
    case swplatform::AccessibleRole::Panel:
        return ATK_ROLE_PANEL;
    case swplatform::AccessibleRole::Heading:
        return ATK_ROLE_HEADING;
    case swplatform::AccessibleRole::Notification:
        return ATK_ROLE_NOTIFICATION;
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

// The states our answers add to those of an object.
void AddStates(AtkStateSet* states, const swplatform::AccessibleState& state)
{
    if (state.focusable)
        atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
    if (state.focused)
        atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    if (state.selectable)
        atk_state_set_add_state(states, ATK_STATE_SELECTABLE);
    if (state.selected)
        atk_state_set_add_state(states, ATK_STATE_SELECTED);
    if (state.checkable)
        atk_state_set_add_state(states, ATK_STATE_CHECKABLE);
    if (state.checked)
        atk_state_set_add_state(states, ATK_STATE_CHECKED);
    if (state.pressed)
        atk_state_set_add_state(states, ATK_STATE_PRESSED);
    if (state.expandable)
        atk_state_set_add_state(states, ATK_STATE_EXPANDABLE);
    if (state.expanded)
        atk_state_set_add_state(states, ATK_STATE_EXPANDED);
    if (state.readOnly)
        atk_state_set_add_state(states, ATK_STATE_READ_ONLY);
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
        AnnouncedObject& announced = native->announcedItems[index];
        announced.known = true;
        announced.name = answers->Name(index + 1);
        announced.description = answers->Description(index + 1);
        announced.state = answers->State(index + 1);
        atk_object_set_parent(ATK_OBJECT(item), native->list);
        found = native->items.emplace(index, ATK_OBJECT(item)).first;
    }
    return ATK_OBJECT(g_object_ref(found->second));
}

// ---- the control

// The first question of a client starts the announcements of changes.
swplatform::AccessibleAnswers* AskedAnswersOf(Native* native)
{
    swplatform::AccessibleAnswers* answers = AnswersOf(native);
    if (answers != nullptr && !native->asked) {
        native->asked = true;
        native->announcedCount = answers->ChildCount();
        native->control.known = true;
        native->control.name = answers->Name(0);
        native->control.description = answers->Description(0);
        native->control.state = answers->State(0);
        native->owner->StartAnnouncing();
    }
    return answers;
}

// A control without items of its own keeps the toolkit's children of its
// widget (the pop-ups of a canvas) as its children.
GList* NativeChildren(Native* native)
{
    return native != nullptr && native->widget != nullptr && GTK_IS_CONTAINER(native->widget)
               ? gtk_container_get_children(GTK_CONTAINER(native->widget))
               : nullptr;
}

gint NativeChildCount(Native* native)
{
    GList* children = NativeChildren(native);
    const gint natives = static_cast<gint>(g_list_length(children));
    g_list_free(children);
    return natives;
}

// How many of the widget's own children come before the items: all of them
// when the items follow them, none when the items take their place.
gint ChildrenBeforeItems(Native* native, swplatform::AccessibleAnswers* answers)
{
    if (answers == nullptr || (answers->ChildCount() > 0 && !answers->ItemsFollowOwnChildren()))
        return answers == nullptr ? 0 : -1;
    return NativeChildCount(native);
}

gint ListChildCount(AtkObject* object)
{
    Native* native = AsList(object)->native;
    swplatform::AccessibleAnswers* answers = AskedAnswersOf(native);
    const int count = answers != nullptr ? answers->ChildCount() : 0;
    const gint natives = ChildrenBeforeItems(native, answers);
    return natives < 0 ? count : natives + count;
}

AtkObject* ListRefChild(AtkObject* object, gint index)
{
    Native* native = AsList(object)->native;
    swplatform::AccessibleAnswers* answers = AnswersOf(native);
    const gint natives = ChildrenBeforeItems(native, answers);
    if (answers == nullptr || natives < 0)
        return RefItem(native, index);
    if (index >= natives)
        return RefItem(native, index - natives);
    GList* children = NativeChildren(native);
    GtkWidget* child = index >= 0 ? static_cast<GtkWidget*>(g_list_nth_data(children, static_cast<guint>(index)))
                                  : nullptr;
    g_list_free(children);
    return child != nullptr ? ATK_OBJECT(g_object_ref(gtk_widget_get_accessible(child))) : nullptr;
}

const gchar* ListName(AtkObject* object)
{
    SwAccessibleList* list = AsList(object);
    swplatform::AccessibleAnswers* answers = AskedAnswersOf(list->native);
    // A control its answers leave unnamed keeps the name it was given (by
    // the label beside it in a dialog).
    if (answers != nullptr) {
        std::string name = answers->Name(0);
        if (name.empty() && object->name != nullptr)
            return object->name;
        return Keep(list->name, name);
    }
    if (list->native != nullptr && list->native->control.known)
        return Keep(list->name, list->native->control.name);
    // The widget is gone: the toolkit would read it.
    if (list->native == nullptr)
        return list->name != nullptr ? list->name : object->name;
    return ATK_OBJECT_CLASS(sw_accessible_list_parent_class)->get_name(object);
}

const gchar* ListDescription(AtkObject* object)
{
    SwAccessibleList* list = AsList(object);
    swplatform::AccessibleAnswers* answers = AnswersOf(list->native);
    if (answers != nullptr)
        return Keep(list->description, answers->Description(0));
    if (list->native != nullptr && list->native->control.known)
        return Keep(list->description, list->native->control.description);
    if (list->native == nullptr)
        return list->description != nullptr ? list->description : object->description;
    return ATK_OBJECT_CLASS(sw_accessible_list_parent_class)->get_description(object);
}

AtkRole ListRole(AtkObject* object)
{
    Native* native = AsList(object)->native;
    swplatform::AccessibleAnswers* answers = AnswersOf(native);
    if (answers != nullptr)
        return RoleOf(answers->Role(0));
    return native != nullptr ? native->role : AsList(object)->role;
}

AtkStateSet* ListStates(AtkObject* object)
{
    Native* native = AsList(object)->native;
    // A control that went has no widget to ask (the toolkit's states read
    // it): the object is defunct, whoever still holds it.
    if (native == nullptr || native->widget == nullptr || gtk_accessible_get_widget(GTK_ACCESSIBLE(object)) == nullptr) {
        AtkStateSet* defunct = atk_state_set_new();
        atk_state_set_add_state(defunct, ATK_STATE_DEFUNCT);
        return defunct;
    }
    AtkStateSet* states = ATK_OBJECT_CLASS(sw_accessible_list_parent_class)->ref_state_set(object);
    swplatform::AccessibleAnswers* answers = AskedAnswersOf(native);
    if (answers == nullptr && native != nullptr && native->control.known) {
        swplatform::AccessibleState known = native->control.state;
        known.focusable = false;
        known.focused = false;
        AddStates(states, known);
    }
    if (answers != nullptr) {
        const swplatform::AccessibleState state = answers->State(0);
        if (state.multiSelectable)
            atk_state_set_add_state(states, ATK_STATE_MULTISELECTABLE);
        // Focus and focusability stay the widget's own.
        swplatform::AccessibleState own = state;
        own.focusable = false;
        own.focused = false;
        AddStates(states, own);
        if (state.unavailable) {
            atk_state_set_remove_state(states, ATK_STATE_ENABLED);
            atk_state_set_remove_state(states, ATK_STATE_SENSITIVE);
        }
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
    list->role = ATK_ROLE_LIST;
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
    if (child > 0 || !answers->ItemsFollowOwnChildren())
        return child > 0 ? RefItem(native, child - 1) : nullptr;
    GList* children = NativeChildren(native);
    AtkObject* found = nullptr;
    for (GList* link = children; link != nullptr && found == nullptr; link = link->next) {
        AtkObject* own = gtk_widget_get_accessible(static_cast<GtkWidget*>(link->data));
        if (ATK_IS_COMPONENT(own) && gtk_widget_get_visible(static_cast<GtkWidget*>(link->data)) &&
            atk_component_contains(ATK_COMPONENT(own), x, y, type))
            found = ATK_OBJECT(g_object_ref(own));
    }
    g_list_free(children);
    return found;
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

gint ItemIndex(AtkObject* object)
{
    SwAccessibleItem* item = AsItem(object);
    if (item->native == nullptr)
        return -1;
    const gint natives = ChildrenBeforeItems(item->native, AnswersOf(item->native));
    return item->index + std::max(natives, 0);
}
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
    // An item is seen only while its control is: a list on a page that is
    // not shown keeps its items' places but shows none of them.
    if (!state.offScreen && item->native->window->IsShownOnScreen()) {
        atk_state_set_add_state(states, ATK_STATE_VISIBLE);
        atk_state_set_add_state(states, ATK_STATE_SHOWING);
    }
    AddStates(states, state);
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
    // An item of a control not drawn is nowhere.
    if (answers == nullptr || !swplatform::DrawnOnScreen(item->native != nullptr ? item->native->widget : nullptr)) {
        swplatform::AnswerNoPlace(x, y, width, height);
        return;
    }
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

std::vector<std::string> ActionTexts(const ActionTarget& target)
{
    swplatform::AccessibleAnswers* answers = AnswersOf(target.native);
    return answers != nullptr ? answers->Actions(target.child) : std::vector<std::string>();
}

gint ActionCount(AtkAction* action) { return static_cast<gint>(ActionTexts(ActionTargetOf(action)).size()); }

const gchar* ActionName(AtkAction* action, gint i)
{
    const ActionTarget target = ActionTargetOf(action);
    const std::vector<std::string> texts = ActionTexts(target);
    if (i < 0 || static_cast<std::size_t>(i) >= texts.size())
        return nullptr;
    return Keep(*target.slot, texts[static_cast<std::size_t>(i)]);
}

// An action's text in the interface language: a reader speaks this one,
// while a client that acts by name keeps the text the answers give.
std::string SpokenActionText(const std::string& text)
{
    return text.empty() ? text : wxGetTranslation(wxString::FromUTF8(text)).utf8_string();
}

const gchar* SpokenActionName(AtkAction* action, gint i)
{
    const ActionTarget target = ActionTargetOf(action);
    const std::vector<std::string> texts = ActionTexts(target);
    if (i < 0 || static_cast<std::size_t>(i) >= texts.size())
        return nullptr;
    return Keep(*target.slot, SpokenActionText(texts[static_cast<std::size_t>(i)]));
}

struct PendingAction {
    gpointer object;  // one reference
    int index;
};

// A client's request returns at once; the action runs on the next turn of
// the event loop (it may open a window), and only while the object is live.
gboolean RunAction(gpointer data)
{
    auto* pending = static_cast<PendingAction*>(data);
    const ActionTarget target = ActionTargetOf(pending->object);
    if (swplatform::AccessibleAnswers* answers = AnswersOf(target.native)) {
        answers->Invalidate();
        answers->DoAction(target.child, pending->index);
        answers->Invalidate();
    }
    g_object_unref(pending->object);
    delete pending;
    return G_SOURCE_REMOVE;
}

// While a modal question is up the other windows are disabled: what a
// client asks of their controls is refused, as a click there would be.
bool TopLevelTakesInput(wxWindow* window)
{
    wxWindow* top = window != nullptr ? wxGetTopLevelParent(window) : nullptr;
    return top != nullptr && top->IsEnabled();
}

bool WidgetTopLevelTakesInput(GtkWidget* widget)
{
    GtkWidget* top = widget != nullptr ? gtk_widget_get_toplevel(widget) : nullptr;
    return top != nullptr && gtk_widget_is_toplevel(top) && gtk_widget_is_sensitive(top);
}

gboolean DoAction(AtkAction* action, gint i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= ActionTexts(ActionTargetOf(action)).size())
        return FALSE;
    const ActionTarget target = ActionTargetOf(action);
    if (AnswersOf(target.native) == nullptr || !TopLevelTakesInput(target.native->window))
        return FALSE;
    g_idle_add(RunAction, new PendingAction{g_object_ref(action), i});
    return TRUE;
}

void InitActionInterface(AtkActionIface* iface)
{
    iface->get_n_actions = ActionCount;
    iface->get_name = ActionName;
    iface->get_localized_name = SpokenActionName;
    iface->get_description = SpokenActionName;
    iface->do_action = DoAction;
}

void sw_accessible_list_action_init(AtkActionIface* iface) { InitActionInterface(iface); }
void sw_accessible_item_action_init(AtkActionIface* iface) { InitActionInterface(iface); }

// ---- read-only text

std::string ContentOf(gpointer object)
{
    swplatform::AccessibleAnswers* answers = AnswersOf(AsList(object)->native);
    return answers != nullptr ? answers->Text() : std::string();
}

// Character offsets of the content, as ATK counts them.
gchar* Substring(const std::string& text, gint start, gint end)
{
    const glong count = g_utf8_strlen(text.c_str(), -1);
    if (end < 0 || end > count)
        end = static_cast<gint>(count);
    if (start < 0)
        start = 0;
    if (start > end)
        start = end;
    const gchar* from = g_utf8_offset_to_pointer(text.c_str(), start);
    const gchar* to = g_utf8_offset_to_pointer(text.c_str(), end);
    return g_strndup(from, static_cast<gsize>(to - from));
}

gchar* TextGetText(AtkText* text, gint start, gint end) { return Substring(ContentOf(text), start, end); }

gint TextCharacterCount(AtkText* text) { return static_cast<gint>(g_utf8_strlen(ContentOf(text).c_str(), -1)); }

gunichar TextCharacterAt(AtkText* text, gint offset)
{
    const std::string content = ContentOf(text);
    if (offset < 0 || offset >= g_utf8_strlen(content.c_str(), -1))
        return 0;
    return g_utf8_get_char(g_utf8_offset_to_pointer(content.c_str(), offset));
}

gint TextCaretOffset(AtkText*) { return 0; }

// The control lays its text out itself: each character, the caret's too, is
// placed where the control shows, and a character it does not hold nowhere.
void TextCharacterPlace(AtkText* text, gint offset, gint* x, gint* y, gint* width, gint* height, AtkCoordType type)
{
    if (offset < 0 || offset > TextCharacterCount(text)) {
        swplatform::AnswerNoPlace(x, y, width, height);
        return;
    }
    atk_component_get_extents(ATK_COMPONENT(text), x, y, width, height, type);
}

// The character, the line (up to and with its line break) or, for words and
// sentences, the run up to the next space or line break around `offset`.
gchar* TextStringAt(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end)
{
    const std::string content = ContentOf(text);
    std::vector<gunichar> chars;
    for (const gchar* p = content.c_str(); *p != 0; p = g_utf8_next_char(p))
        chars.push_back(g_utf8_get_char(p));
    const gint count = static_cast<gint>(chars.size());
    gint from = offset < 0 ? 0 : (offset > count ? count : offset);
    gint to = from;
    if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
        to = from < count ? from + 1 : from;
    } else {
        const bool lines = granularity == ATK_TEXT_GRANULARITY_LINE || granularity == ATK_TEXT_GRANULARITY_PARAGRAPH;
        auto breaks = [&](gunichar c) { return c == '\n' || (!lines && (c == ' ' || c == '\t')); };
        while (from > 0 && !breaks(chars[static_cast<std::size_t>(from - 1)]))
            --from;
        while (to < count && !breaks(chars[static_cast<std::size_t>(to)]))
            ++to;
        if (to < count)
            ++to;
    }
    if (start != nullptr)
        *start = from;
    if (end != nullptr)
        *end = to;
    return Substring(content, from, to);
}

gchar* TextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end)
{
    AtkTextGranularity granularity = ATK_TEXT_GRANULARITY_CHAR;
    switch (boundary) {
    case ATK_TEXT_BOUNDARY_CHAR:
        break;
    case ATK_TEXT_BOUNDARY_WORD_START:
    case ATK_TEXT_BOUNDARY_WORD_END:
        granularity = ATK_TEXT_GRANULARITY_WORD;
        break;
    case ATK_TEXT_BOUNDARY_SENTENCE_START:
    case ATK_TEXT_BOUNDARY_SENTENCE_END:
        granularity = ATK_TEXT_GRANULARITY_SENTENCE;
        break;
    default:
        granularity = ATK_TEXT_GRANULARITY_LINE;
        break;
    }
    return TextStringAt(text, offset, granularity, start, end);
}

void TextFinalize(GObject* object)
{
    g_free(reinterpret_cast<SwAccessibleText*>(object)->text);
    G_OBJECT_CLASS(sw_accessible_text_parent_class)->finalize(object);
}

void sw_accessible_text_class_init(SwAccessibleTextClass* klass) { G_OBJECT_CLASS(klass)->finalize = TextFinalize; }

void sw_accessible_text_init(SwAccessibleText* text) { text->text = nullptr; }

void sw_accessible_text_text_init(AtkTextIface* iface)
{
    iface->get_text = TextGetText;
    iface->get_character_count = TextCharacterCount;
    iface->get_character_at_offset = TextCharacterAt;
    iface->get_caret_offset = TextCaretOffset;
    iface->get_character_extents = TextCharacterPlace;
    iface->get_text_at_offset = TextAtOffset;
    iface->get_string_at_offset = TextStringAt;
}

// ---- a value

// AtkValue over a source of answers. `Source` gives Read(object, value),
// Takes(object) (whether a value set now is taken) and Apply(object, value),
// which runs on the next turn of the event loop, as an action does, while
// the control is still there.
template <class Source>
struct ValueInterface {
    struct Pending {
        gpointer object;  // one reference
        double value;
    };

    static gboolean Run(gpointer data)
    {
        auto* pending = static_cast<Pending*>(data);
        Source::Apply(pending->object, pending->value);
        g_object_unref(pending->object);
        delete pending;
        return G_SOURCE_REMOVE;
    }

    static void AndText(AtkValue* object, gdouble* current, gchar** text)
    {
        swplatform::AccessibleValue value;
        const bool known = Source::Read(object, value);
        if (current != nullptr)
            *current = known ? value.current : 0;
        if (text != nullptr)
            *text = known && !value.text.empty() ? g_strdup(value.text.c_str()) : nullptr;
    }

    static AtkRange* Range(AtkValue* object)
    {
        swplatform::AccessibleValue value;
        return Source::Read(object, value) ? atk_range_new(value.minimum, value.maximum, nullptr) : nullptr;
    }

    static gdouble Increment(AtkValue* object)
    {
        swplatform::AccessibleValue value;
        return Source::Read(object, value) ? value.step : 0;
    }

    static void Set(AtkValue* object, gdouble newValue)
    {
        if (Source::Takes(object))
            g_idle_add(Run, new Pending{g_object_ref(object), newValue});
    }

    // The older forms, which some clients still ask.
    static void Part(AtkValue* object, GValue* out, double (*pick)(const swplatform::AccessibleValue&))
    {
        swplatform::AccessibleValue value;
        const bool known = Source::Read(object, value);
        g_value_init(out, G_TYPE_DOUBLE);
        g_value_set_double(out, known ? pick(value) : 0);
    }

    static gboolean SetCurrent(AtkValue* object, const GValue* in)
    {
        if (!Source::Takes(object) || (!G_VALUE_HOLDS(in, G_TYPE_DOUBLE) && !G_VALUE_HOLDS(in, G_TYPE_INT)))
            return FALSE;
        Set(object, G_VALUE_HOLDS(in, G_TYPE_DOUBLE) ? g_value_get_double(in) : g_value_get_int(in));
        return TRUE;
    }

    static void Fill(AtkValueIface* iface)
    {
        iface->get_value_and_text = AndText;
        iface->get_range = Range;
        iface->get_increment = Increment;
        iface->set_value = Set;
        iface->get_current_value = [](AtkValue* o, GValue* out) {
            Part(o, out, [](const swplatform::AccessibleValue& v) { return v.current; });
        };
        iface->get_minimum_value = [](AtkValue* o, GValue* out) {
            Part(o, out, [](const swplatform::AccessibleValue& v) { return v.minimum; });
        };
        iface->get_maximum_value = [](AtkValue* o, GValue* out) {
            Part(o, out, [](const swplatform::AccessibleValue& v) { return v.maximum; });
        };
        iface->get_minimum_increment = [](AtkValue* o, GValue* out) {
            Part(o, out, [](const swplatform::AccessibleValue& v) { return v.step; });
        };
        iface->set_current_value = SetCurrent;
    }
};

// The value of an owner-drawn control, from its answers.
struct DrawnControlValue {
    static bool Read(gpointer object, swplatform::AccessibleValue& value)
    {
        swplatform::AccessibleAnswers* answers = AnswersOf(AsList(object)->native);
        return answers != nullptr && answers->Value(value);
    }

    // A read-only control (a progress bar) shows its value but takes none.
    static bool Takes(gpointer object)
    {
        swplatform::AccessibleAnswers* answers = AnswersOf(AsList(object)->native);
        swplatform::AccessibleValue value;
        return answers != nullptr && answers->Value(value) && !answers->State(0).readOnly &&
               !answers->State(0).unavailable;
    }

    static void Apply(gpointer object, double value)
    {
        if (swplatform::AccessibleAnswers* answers = AnswersOf(AsList(object)->native)) {
            answers->Invalidate();
            answers->SetValue(value);
            answers->Invalidate();
        }
    }
};

void sw_accessible_valued_class_init(SwAccessibleValuedClass*) {}

void sw_accessible_valued_init(SwAccessibleValued*) {}

void sw_accessible_valued_value_init(AtkValueIface* iface) { ValueInterface<DrawnControlValue>::Fill(iface); }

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
    native.announcedItems.clear();
}

// The control goes (its widget is destroyed, or the program lets go of the
// object first): the bus hears the object and its items go defunct and
// leave their parent, the widget forgets the object, and the object forgets
// the widget. A client or the bridge's cache may hold the object longer;
// all it answers from then on comes from the object alone, never from the
// widget, whose memory may be freed by then.
void LetGo(Native& native)
{
    DropItems(native);
    AtkObject* list = native.list;
    GtkWidget* widget = native.widget;
    native.list = nullptr;
    native.widget = nullptr;
    if (widget != nullptr) {
        g_signal_handlers_disconnect_by_data(widget, &native);
        g_object_remove_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&native.widget));
    }
    if (list == nullptr)
        return;
    // The widget's data held the object: it is kept through the signals.
    g_object_ref(list);
    SwAccessibleList* own = AsList(list);
    own->native = nullptr;
    own->role = native.role;
    if (widget != nullptr && g_object_get_qdata(G_OBJECT(widget), AccessibleQuark()) == list)
        g_object_set_qdata(G_OBJECT(widget), AccessibleQuark(), nullptr);
    // The toolkit tells the bus that the object went defunct.
    if (gtk_accessible_get_widget(GTK_ACCESSIBLE(list)) != nullptr)
        gtk_accessible_set_widget(GTK_ACCESSIBLE(list), nullptr);
    g_object_unref(list);
}

void WidgetDestroyed(GtkWidget*, gpointer data) { LetGo(*static_cast<Native*>(data)); }

// One object's changes since the bus was last told of it.
void AnnounceObject(AtkObject* object, AnnouncedObject& announced, const std::string& name,
                    const std::string& description, const swplatform::AccessibleState& state, bool withFocus)
{
    if (!announced.known) {
        announced.known = true;
        announced.name = name;
        announced.description = description;
        announced.state = state;
        return;
    }
    if (name != announced.name) {
        announced.name = name;
        g_object_notify(G_OBJECT(object), "accessible-name");
    }
    if (description != announced.description) {
        announced.description = description;
        g_object_notify(G_OBJECT(object), "accessible-description");
    }
    const swplatform::AccessibleState before = announced.state;
    announced.state = state;
    const struct {
        bool was;
        bool is;
        AtkStateType type;
    } changes[] = {
        {before.selected, state.selected, ATK_STATE_SELECTED},
        {before.checked, state.checked, ATK_STATE_CHECKED},
        {before.pressed, state.pressed, ATK_STATE_PRESSED},
        {before.expanded, state.expanded, ATK_STATE_EXPANDED},
        {before.readOnly, state.readOnly, ATK_STATE_READ_ONLY},
        {!before.unavailable, !state.unavailable, ATK_STATE_SENSITIVE},
        {!before.offScreen, !state.offScreen, ATK_STATE_SHOWING},
        {withFocus && before.focused, withFocus && state.focused, ATK_STATE_FOCUSED},
    };
    for (const auto& change : changes)
        if (change.was != change.is)
            atk_object_notify_state_change(object, change.type, change.is);
}

// A window whose items follow its own children tells the bus when a child
// window comes or goes, as the toolkit's containers do.
void OwnChildAdded(GtkContainer*, GtkWidget* child, gpointer data)
{
    auto* native = static_cast<Native*>(data);
    if (native->list == nullptr || native->widget == nullptr)
        return;
    GList* children = NativeChildren(native);
    const gint index = g_list_index(children, child);
    g_list_free(children);
    g_signal_emit_by_name(native->list, "children-changed::add", index, gtk_widget_get_accessible(child));
}

void OwnChildRemoved(GtkContainer*, GtkWidget* child, gpointer data)
{
    auto* native = static_cast<Native*>(data);
    if (native->list != nullptr)
        g_signal_emit_by_name(native->list, "children-changed::remove", -1, gtk_widget_get_accessible(child));
}

// ---- the toolkit's own buttons

// The toolkit clicks a button or a menu item inside the client's request. A click that
// opens a menu or a modal dialog then runs its own event loop inside that
// request, and the program answers no client until it closes: a screen
// reader pressing "Choose..." is left with a silent program. The buttons'
// actions are made to run on the next turn of the event loop instead, as
// ours do.
using ToolkitDoAction = gboolean (*)(AtkAction*, gint);

std::map<AtkActionIface*, ToolkitDoAction>& ToolkitActions()
{
    static std::map<AtkActionIface*, ToolkitDoAction> actions;
    return actions;
}

struct PendingToolkitAction {
    AtkAction* action;  // one reference
    ToolkitDoAction run;
    gint index;
};

// A client may choose an item of a menu that is not open. The toolkit then
// selects the item in its closed menu (a grab on a window the menu does not
// have yet) and afterwards looks for the open menu to take down by walking
// the item's ancestors up past the window to the application's root, which
// is no widget's object (a warning and a critical each time). An item with
// no submenu in a closed menu is chosen as the toolkit's own activation of
// it does; an open menu, or an item that opens a submenu, is left to the
// toolkit.
bool ChoseClosedMenuItem(AtkAction* action, gint index)
{
    if (index != 0 || !GTK_IS_MENU_ITEM_ACCESSIBLE(action))
        return false;
    GtkWidget* item = gtk_accessible_get_widget(GTK_ACCESSIBLE(action));
    if (item == nullptr || !GTK_IS_MENU_ITEM(item) || gtk_widget_get_mapped(item) ||
        gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)) != nullptr)
        return false;
    if (gtk_widget_get_sensitive(item) && gtk_widget_get_visible(item) &&
        GTK_IS_MENU_SHELL(gtk_widget_get_parent(item)))
        gtk_widget_activate(item);
    return true;
}

gboolean RunToolkitAction(gpointer data)
{
    auto* pending = static_cast<PendingToolkitAction*>(data);
    if (!ChoseClosedMenuItem(pending->action, pending->index))
        pending->run(pending->action, pending->index);
    g_object_unref(pending->action);
    delete pending;
    return G_SOURCE_REMOVE;
}

gboolean DeferredToolkitAction(AtkAction* action, gint index)
{
    AtkActionIface* iface = ATK_ACTION_GET_IFACE(action);
    const auto found = ToolkitActions().find(iface);
    if (found == ToolkitActions().end())
        return FALSE;
    if (index < 0 || index >= atk_action_get_n_actions(action))
        return FALSE;
    // A menu item of an open menu belongs to the menu's own window; the
    // rest are refused while their window is disabled.
    GtkWidget* widget = GTK_IS_ACCESSIBLE(action) ? gtk_accessible_get_widget(GTK_ACCESSIBLE(action)) : nullptr;
    if (widget != nullptr && !GTK_IS_MENU_ITEM(widget) && !WidgetTopLevelTakesInput(widget))
        return FALSE;
    g_idle_add(RunToolkitAction, new PendingToolkitAction{ATK_ACTION(g_object_ref(action)), found->second, index});
    return TRUE;
}

// ---- the toolkit's notebook pages

// A notebook page's object reads its tab from the notebook. When a page is
// removed, the toolkit tells the bus so after the notebook has let the page
// go, and a client's bridge asks the page's name and states at once: the
// toolkit then looks for a tab the notebook no longer has (a critical
// warning each time). A page its notebook no longer holds answers as gone.
using ToolkitName = const gchar* (*)(AtkObject*);
using ToolkitStates = AtkStateSet* (*)(AtkObject*);
ToolkitName g_toolkitPageName = nullptr;
ToolkitName g_toolkitPageDescription = nullptr;
ToolkitStates g_toolkitPageStates = nullptr;

// The page's number in its notebook, -1 when the notebook no longer holds it.
gint HeldPageNumber(AtkObject* page, GtkNotebook** holder = nullptr)
{
    AtkObject* parent = atk_object_get_parent(page);
    GtkWidget* notebook = parent != nullptr && GTK_IS_ACCESSIBLE(parent)
                              ? gtk_accessible_get_widget(GTK_ACCESSIBLE(parent))
                              : nullptr;
    if (notebook == nullptr || !GTK_IS_NOTEBOOK(notebook))
        return -1;
    AtkObject* child = atk_object_ref_accessible_child(page, 0);
    if (child == nullptr)
        return -1;
    GtkWidget* widget = GTK_IS_ACCESSIBLE(child) ? gtk_accessible_get_widget(GTK_ACCESSIBLE(child)) : nullptr;
    g_object_unref(child);
    if (holder != nullptr)
        *holder = GTK_NOTEBOOK(notebook);
    return widget != nullptr ? gtk_notebook_page_num(GTK_NOTEBOOK(notebook), widget) : -1;
}

bool PageStillHeld(AtkObject* page) { return HeldPageNumber(page) >= 0; }

// The toolkit's page tab has no action of its own, and an object of ours in
// the notebook's place would hide the pages' controls, which are the tabs'
// children: the tab type is given a "select" action instead, which shows its
// page on the next turn of the event loop, as a click on the tab does.
constexpr const char* kSelectPage = wxTRANSLATE("select");

gint PageActionCount(AtkAction* action) { return PageStillHeld(ATK_OBJECT(action)) ? 1 : 0; }

const gchar* PageActionName(AtkAction*, gint i) { return i == 0 ? kSelectPage : nullptr; }

const gchar* SpokenPageActionName(AtkAction*, gint i)
{
    // Asked on the window's thread only, and copied by the bus at once.
    static std::string spoken;
    if (i != 0)
        return nullptr;
    spoken = SpokenActionText(kSelectPage);
    return spoken.c_str();
}

gboolean RunPageSelection(gpointer data)
{
    auto* page = static_cast<AtkObject*>(data);
    GtkNotebook* notebook = nullptr;
    const gint number = HeldPageNumber(page, &notebook);
    if (number >= 0 && gtk_widget_is_sensitive(GTK_WIDGET(notebook)))
        gtk_notebook_set_current_page(notebook, number);
    g_object_unref(page);
    return G_SOURCE_REMOVE;
}

gboolean PageDoAction(AtkAction* action, gint i)
{
    if (i != 0 || !PageStillHeld(ATK_OBJECT(action)))
        return FALSE;
    g_idle_add(RunPageSelection, g_object_ref(action));
    return TRUE;
}

void InitPageActionInterface(gpointer iface, gpointer)
{
    auto* action = static_cast<AtkActionIface*>(iface);
    action->get_n_actions = PageActionCount;
    action->get_name = PageActionName;
    action->get_localized_name = SpokenPageActionName;
    action->get_description = SpokenPageActionName;
    action->do_action = PageDoAction;
}

const gchar* HeldPageName(AtkObject* page) { return PageStillHeld(page) ? g_toolkitPageName(page) : nullptr; }

const gchar* HeldPageDescription(AtkObject* page)
{
    return PageStillHeld(page) ? g_toolkitPageDescription(page) : nullptr;
}

AtkStateSet* HeldPageStates(AtkObject* page)
{
    if (PageStillHeld(page))
        return g_toolkitPageStates(page);
    AtkStateSet* states = atk_state_set_new();
    atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
    return states;
}

void GuardToolkitNotebookPages()
{
    // A type takes a new interface only before its class is first made:
    // the action goes on first (nothing has asked for a page tab yet when
    // the first accessible window of the program is made).
    if (g_type_class_peek(GTK_TYPE_NOTEBOOK_PAGE_ACCESSIBLE) == nullptr &&
        !g_type_is_a(GTK_TYPE_NOTEBOOK_PAGE_ACCESSIBLE, ATK_TYPE_ACTION)) {
        static const GInterfaceInfo action = {InitPageActionInterface, nullptr, nullptr};
        g_type_add_interface_static(GTK_TYPE_NOTEBOOK_PAGE_ACCESSIBLE, ATK_TYPE_ACTION, &action);
    }
    // Kept for the life of the program: the class must not go.
    auto* klass = static_cast<AtkObjectClass*>(g_type_class_ref(GTK_TYPE_NOTEBOOK_PAGE_ACCESSIBLE));
    if (klass == nullptr || klass->get_name == HeldPageName || klass->get_name == nullptr ||
        klass->get_description == nullptr || klass->ref_state_set == nullptr)
        return;
    g_toolkitPageName = klass->get_name;
    g_toolkitPageDescription = klass->get_description;
    g_toolkitPageStates = klass->ref_state_set;
    klass->get_name = HeldPageName;
    klass->get_description = HeldPageDescription;
    klass->ref_state_set = HeldPageStates;
}

// ---- the toolkit's objects of widgets that went

// The toolkit's object for a widget lives on while a client or the bridge's
// cache holds it, and some of its kinds (the text fields') then answer a
// state query with no state set at all, which the bridge reads as one: a
// new client listing the cache met a critical warning for each. Every
// toolkit object whose widget is gone answers "defunct" from the object
// alone; the others answer as the toolkit does.
// Each kind's own query is kept in a slot of its own, and the kind is given
// the guard of that slot: a kind that asks its parent kind's query (as the
// toolkit's kinds do) goes through the parent's guard to the parent's query.
constexpr std::size_t kGuardedKinds = 160;
std::array<ToolkitStates, kGuardedKinds> g_toolkitStateQueries{};
std::size_t g_guardedKinds = 0;

template <std::size_t Slot>
AtkStateSet* GuardedToolkitStates(AtkObject* object)
{
    if (GTK_IS_ACCESSIBLE(object) && gtk_accessible_get_widget(GTK_ACCESSIBLE(object)) == nullptr) {
        AtkStateSet* states = atk_state_set_new();
        atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
        return states;
    }
    return g_toolkitStateQueries[Slot](object);
}

template <std::size_t... Slots>
constexpr std::array<ToolkitStates, sizeof...(Slots)> MakeStateGuards(std::index_sequence<Slots...>)
{
    return {&GuardedToolkitStates<Slots>...};
}

const std::array<ToolkitStates, kGuardedKinds>& StateGuards()
{
    static const std::array<ToolkitStates, kGuardedKinds> guards =
        MakeStateGuards(std::make_index_sequence<kGuardedKinds>());
    return guards;
}

bool IsStateGuard(ToolkitStates query)
{
    const auto& guards = StateGuards();
    return std::find(guards.begin(), guards.end(), query) != guards.end();
}

void GuardToolkitStates(GType type)
{
    // Kept for the life of the program: the class must not go.
    auto* klass = static_cast<AtkObjectClass*>(g_type_class_ref(type));
    // A kind that inherited a guard, or one of ours, keeps what it has.
    if (klass != nullptr && klass->ref_state_set != nullptr && !IsStateGuard(klass->ref_state_set) &&
        klass->ref_state_set != ListStates && g_guardedKinds < kGuardedKinds) {
        g_toolkitStateQueries[g_guardedKinds] = klass->ref_state_set;
        klass->ref_state_set = StateGuards()[g_guardedKinds];
        ++g_guardedKinds;
    }
    guint count = 0;
    GType* children = g_type_children(type, &count);
    for (guint i = 0; i < count; ++i)
        GuardToolkitStates(children[i]);
    g_free(children);
}

void GuardToolkitObjectsOfGoneWidgets()
{
    // The kinds a dialog's fields are read through are made first, so
    // that the walk below meets them.
    const GType fields[] = {GTK_TYPE_ENTRY_ACCESSIBLE,     GTK_TYPE_SPIN_BUTTON_ACCESSIBLE,
                            GTK_TYPE_TEXT_VIEW_ACCESSIBLE, GTK_TYPE_COMBO_BOX_ACCESSIBLE,
                            GTK_TYPE_SCALE_ACCESSIBLE,     GTK_TYPE_TREE_VIEW_ACCESSIBLE,
                            GTK_TYPE_LABEL_ACCESSIBLE,     GTK_TYPE_SCROLLED_WINDOW_ACCESSIBLE};
    for (GType type : fields)
        g_type_class_unref(g_type_class_ref(type));
    GuardToolkitStates(GTK_TYPE_WIDGET_ACCESSIBLE);
}

void DeferToolkitButtonActions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    GuardToolkitNotebookPages();
    GuardToolkitObjectsOfGoneWidgets();
    swplatform::GuardToolkitPlaces();
    const GType types[] = {GTK_TYPE_BUTTON_ACCESSIBLE, GTK_TYPE_TOGGLE_BUTTON_ACCESSIBLE,
                           GTK_TYPE_RADIO_BUTTON_ACCESSIBLE, GTK_TYPE_LINK_BUTTON_ACCESSIBLE,
                           GTK_TYPE_MENU_BUTTON_ACCESSIBLE, GTK_TYPE_MENU_ITEM_ACCESSIBLE,
                           GTK_TYPE_CHECK_MENU_ITEM_ACCESSIBLE, GTK_TYPE_RADIO_MENU_ITEM_ACCESSIBLE};
    for (GType type : types) {
        // Kept for the life of the program: the classes must not go.
        gpointer klass = g_type_class_ref(type);
        auto* iface = static_cast<AtkActionIface*>(g_type_interface_peek(klass, ATK_TYPE_ACTION));
        if (iface == nullptr || iface->do_action == nullptr || iface->do_action == DeferredToolkitAction)
            continue;
        ToolkitActions().emplace(iface, iface->do_action);
        iface->do_action = DeferredToolkitAction;
    }
}

}  // namespace

namespace swplatform {

std::vector<std::string> AccessibleAnswers::Actions(int child)
{
    std::string action = DefaultAction(child);
    return action.empty() ? std::vector<std::string>() : std::vector<std::string>{std::move(action)};
}

bool AccessibleAnswers::DoAction(int child, int index) { return index == 0 && DoDefaultAction(child); }

AccessibleWindow::AccessibleWindow(wxWindow& window, std::unique_ptr<AccessibleAnswers> answers)
    : m_answers(std::move(answers)), m_native(new Native), m_window(&window)
{
    DeferToolkitButtonActions();
    m_native->owner = this;
    m_native->window = &window;
    GtkWidget* widget = window.GetConnectWidget();
    if (widget == nullptr)
        return;
    m_native->widget = widget;
    g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&m_native->widget));
    WrapLookUp(widget);
    const AccessibleRole role = m_answers->Role(0);
    m_native->role = RoleOf(role);
    const GType type = role == AccessibleRole::Text || role == AccessibleRole::StatusBar
                           ? sw_accessible_text_get_type()
                       : role == AccessibleRole::Slider || role == AccessibleRole::ProgressBar
                           ? sw_accessible_valued_get_type()
                           : sw_accessible_list_get_type();
    auto* list = AsList(g_object_new(type, "widget", widget, nullptr));
    list->native = m_native;
    m_native->list = ATK_OBJECT(list);
    atk_object_initialize(ATK_OBJECT(list), widget);
    g_object_set_qdata_full(G_OBJECT(widget), AccessibleQuark(), list, g_object_unref);
    // The widget may go before this object does (a dialog the toolkit
    // destroys with its children): the object goes with it.
    g_signal_connect(widget, "destroy", G_CALLBACK(WidgetDestroyed), m_native);
    if (m_answers->ItemsFollowOwnChildren() && GTK_IS_CONTAINER(widget)) {
        g_signal_connect(widget, "add", G_CALLBACK(OwnChildAdded), m_native);
        g_signal_connect(widget, "remove", G_CALLBACK(OwnChildRemoved), m_native);
    }
    // The object the toolkit made for the widget before (if a client asked
    // already) stays with that client; the parent's list of children is told.
    if (GtkWidget* parent = gtk_widget_get_parent(widget)) {
        AtkObject* container = gtk_widget_get_accessible(parent);
        atk_object_set_parent(ATK_OBJECT(list), container);
    }
    window.Bind(wxEVT_IDLE, &AccessibleWindow::OnIdle, this);
}

class AccessibleWindow::AnnounceTimer final : public wxTimer {
public:
    explicit AnnounceTimer(AccessibleWindow& owner) : m_owner(owner) {}
    void Notify() override { m_owner.AnnounceChanges(); }

private:
    AccessibleWindow& m_owner;
};

void AccessibleWindow::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    m_answers->Invalidate();
}

void AccessibleWindow::StartAnnouncing()
{
    if (m_timer)
        return;
    // Changes are looked for a few times a second, not at every idle turn:
    // a client's questions come one turn each.
    m_timer = std::make_unique<AnnounceTimer>(*this);
    m_timer->Start(200);
}

void AccessibleWindow::AnnounceChanges()
{
    Native& native = *m_native;
    if (!native.asked || native.list == nullptr || AnswersOf(&native) == nullptr || !m_window->IsShownOnScreen())
        return;
    m_answers->Invalidate();
    const int count = m_answers->ChildCount();
    if (count != native.announcedCount) {
        native.announcedCount = count;
        ChildrenChanged();
    }
    AnnounceObject(native.list, native.control, m_answers->Name(0), m_answers->Description(0), m_answers->State(0),
                   false);
    AccessibleValue value;
    if (m_answers->Value(value)) {
        AnnouncedObject& announced = native.control;
        if (announced.hasValue && (value.current != announced.value || value.text != announced.valueText)) {
            g_object_notify(G_OBJECT(native.list), "accessible-value");
            g_signal_emit_by_name(native.list, "value-changed", value.current, value.text.c_str());
        }
        announced.hasValue = true;
        announced.value = value.current;
        announced.valueText = value.text;
    }
    for (auto& [index, object] : native.items) {
        if (index >= count)
            continue;
        AnnounceObject(object, native.announcedItems[index], m_answers->Name(index + 1),
                       m_answers->Description(index + 1), m_answers->State(index + 1), true);
        AsItem(object)->selected = native.announcedItems[index].state.selected;
    }
}

AccessibleWindow::~AccessibleWindow()
{
    // First of all: the signals below make the bus ask about the control,
    // which may be half destroyed by now (this runs from its destructor or
    // its parent's), so the answers are not asked again.
    m_native->owner = nullptr;
    m_timer.reset();
    m_window->Unbind(wxEVT_IDLE, &AccessibleWindow::OnIdle, this);
    LetGo(*m_native);
    delete m_native;
}

void AccessibleWindow::TextInserted(int offset, int length)
{
    if (m_native->list == nullptr || AnswersOf(m_native) == nullptr || length <= 0)
        return;
    m_answers->Invalidate();
    g_signal_emit_by_name(m_native->list, "text-changed::insert", offset, length);
}

void AccessibleWindow::ChildrenChanged()
{
    DropItems(*m_native);
    m_native->focusChild = 0;
    // The items a client asks for from here on belong to the new list: the
    // next look for changes must not take the new count for a change of its
    // own and drop them again.
    if (m_native->asked && AnswersOf(m_native) != nullptr) {
        m_answers->Invalidate();
        m_native->announcedCount = m_answers->ChildCount();
    }
    if (m_native->list != nullptr)
        g_signal_emit_by_name(m_native->list, "visible-data-changed");
}

void AccessibleWindow::SelectionChanged()
{
    if (m_native->list == nullptr || AnswersOf(m_native) == nullptr)
        return;
    for (auto& [index, object] : m_native->items) {
        SwAccessibleItem* item = AsItem(object);
        const gboolean selected = index < m_answers->ChildCount() && m_answers->State(index + 1).selected;
        if (selected != item->selected) {
            item->selected = selected;
            atk_object_notify_state_change(object, ATK_STATE_SELECTED, selected);
        }
        m_native->announcedItems[index].state.selected = selected;
    }
    g_signal_emit_by_name(m_native->list, "selection-changed");
}

void AccessibleWindow::FocusMoved(int child)
{
    if (m_native->list == nullptr || AnswersOf(m_native) == nullptr || child <= 0 || m_native->widget == nullptr ||
        !gtk_widget_has_focus(m_native->widget) || child == m_native->focusChild)
        return;
    m_native->focusChild = child;
    if (AtkObject* item = RefItem(m_native, child - 1)) {
        atk_object_notify_state_change(item, ATK_STATE_FOCUSED, TRUE);
        m_native->announcedItems[child - 1].state.focused = true;
        g_signal_emit_by_name(m_native->list, "active-descendant-changed", item);
        g_object_unref(item);
    }
}

}  // namespace swplatform

namespace swplatform {

// ---- answers from one description

const std::vector<AccessibleItem>& DescribedAnswers::Items()
{
    // A control that describes its items one at a time is walked whole only
    // by the questions about all of them (selections, hit tests).
    if (const int count = DescribedItemCount(); count >= 0) {
        std::vector<AccessibleItem> items;
        items.reserve(static_cast<std::size_t>(count) + 1);
        for (int child = 0; child <= count; ++child)
            items.push_back(ItemDescribed(child));
        m_items = std::move(items);
        return m_items;
    }
    if (!m_described) {
        m_items.clear();
        Describe(m_items);
        m_described = true;
    }
    return m_items;
}

const AccessibleItem& DescribedAnswers::ItemDescribed(int child)
{
    if (!m_described) {
        m_itemsDescribed.clear();
        m_items.clear();
        m_described = true;
    }
    auto found = m_itemsDescribed.find(child);
    if (found == m_itemsDescribed.end()) {
        AccessibleItem item;
        DescribeItem(child, item);
        found = m_itemsDescribed.emplace(child, std::move(item)).first;
    }
    return found->second;
}

AccessibleItem DescribedAnswers::ItemAt(int child)
{
    if (const int count = DescribedItemCount(); count >= 0)
        return child < 0 || child > count ? AccessibleItem{} : ItemDescribed(child);
    const std::vector<AccessibleItem>& items = Items();
    if (child < 0 || static_cast<std::size_t>(child) >= items.size())
        return {};
    return items[static_cast<std::size_t>(child)];
}

int DescribedAnswers::ChildCount()
{
    if (const int count = DescribedItemCount(); count >= 0)
        return count;
    const std::vector<AccessibleItem>& items = Items();
    return items.empty() ? 0 : static_cast<int>(items.size()) - 1;
}

std::string DescribedAnswers::Name(int child) { return ItemAt(child).name; }
std::string DescribedAnswers::Description(int child) { return ItemAt(child).description; }
AccessibleRole DescribedAnswers::Role(int child) { return ItemAt(child).role; }
AccessibleState DescribedAnswers::State(int child) { return ItemAt(child).state; }

AccessibleRect DescribedAnswers::ScreenRect(int child)
{
    if (child == 0) {
        const wxSize size = m_window.GetClientSize();
        return ScreenRectOf(0, 0, size.x, size.y);
    }
    return ItemAt(child).rect;
}

std::string DescribedAnswers::DefaultAction(int child)
{
    const std::vector<std::string> actions = ItemAt(child).actions;
    return actions.empty() ? std::string() : actions.front();
}

std::vector<std::string> DescribedAnswers::Actions(int child) { return ItemAt(child).actions; }

bool DescribedAnswers::Value(AccessibleValue& value)
{
    const AccessibleItem self = ItemAt(0);
    if (!self.value)
        return false;
    value = *self.value;
    return true;
}

bool DescribedAnswers::Select(int child)
{
    const AccessibleItem item = ItemAt(child);
    return item.state.selectable && !item.actions.empty() && Act(child, 0);
}

std::vector<int> DescribedAnswers::Selections()
{
    const std::vector<AccessibleItem>& items = Items();
    std::vector<int> selected;
    for (std::size_t i = 1; i < items.size(); ++i)
        if (items[i].state.selected)
            selected.push_back(static_cast<int>(i));
    return selected;
}

int DescribedAnswers::ChildAt(int screenX, int screenY)
{
    const std::vector<AccessibleItem>& items = Items();
    for (std::size_t i = 1; i < items.size(); ++i) {
        const AccessibleRect& r = items[i].rect;
        if (screenX >= r.x && screenX < r.x + r.width && screenY >= r.y && screenY < r.y + r.height)
            return static_cast<int>(i);
    }
    return 0;
}

AccessibleRect DescribedAnswers::ScreenRectOf(int x, int y, int width, int height) const
{
    const wxPoint origin = m_window.ClientToScreen(wxPoint(x, y));
    return {origin.x, origin.y, width, height};
}

// ---- windows this code does not own

void AttachAccessible(wxWindow& window, std::unique_ptr<AccessibleAnswers> answers)
{
    auto* object = new AccessibleWindow(window, std::move(answers));
    wxWindow* target = &window;
    window.Bind(wxEVT_DESTROY, [object, target](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() == target)
            delete object;
    });
}

namespace {

class ControlAnswers final : public DescribedAnswers {
public:
    ControlAnswers(wxWindow& window, AccessibleRole role, std::function<std::string()> name, std::string action,
                   std::function<void()> run)
        : DescribedAnswers(window), m_role(role), m_name(std::move(name)), m_action(std::move(action)),
          m_run(std::move(run))
    {}

    void Describe(std::vector<AccessibleItem>& items) override
    {
        AccessibleItem self;
        self.role = m_role;
        self.name = m_name();
        const std::string tip = m_window.GetToolTipText().utf8_string();
        self.description = tip != self.name ? tip : std::string();
        if (m_run)
            self.actions = {m_action};
        self.state.unavailable = !m_window.IsEnabled();
        items.push_back(self);
    }

    bool Act(int child, int index) override
    {
        if (child != 0 || index != 0 || !m_run || !m_window.IsEnabled())
            return false;
        m_run();
        return true;
    }

private:
    AccessibleRole m_role;
    std::function<std::string()> m_name;
    std::string m_action;
    std::function<void()> m_run;
};

}  // namespace

void MakeAccessibleControl(wxWindow& window, AccessibleRole role, std::function<std::string()> name,
                           std::string action, std::function<void()> run)
{
    AttachAccessible(window, std::make_unique<ControlAnswers>(window, role, std::move(name), std::move(action),
                                                              std::move(run)));
}

namespace {

AtkObject* NativeAccessible(wxWindow& window)
{
    DeferToolkitButtonActions();
    GtkWidget* widget = window.GetConnectWidget();
    return widget != nullptr ? gtk_widget_get_accessible(widget) : nullptr;
}

}  // namespace

void SetAccessibleName(wxWindow& window, const std::string& name)
{
    if (AtkObject* object = NativeAccessible(window))
        atk_object_set_name(object, name.c_str());
    // A window of its own (a pop-up) is on the bus as its outer widget, not
    // as the area its controls sit in.
    if (window.m_widget != nullptr && GTK_IS_WINDOW(window.m_widget) && window.m_widget != window.GetConnectWidget())
        atk_object_set_name(gtk_widget_get_accessible(window.m_widget), name.c_str());
}

void SetAccessibleDescription(wxWindow& window, const std::string& description)
{
    if (AtkObject* object = NativeAccessible(window))
        atk_object_set_description(object, description.c_str());
}

void MarkDialogWindow(wxWindow& window, const std::string& message)
{
    GtkWidget* widget = window.m_widget;
    if (widget == nullptr || !GTK_IS_WINDOW(widget))
        return;
    AtkObject* object = gtk_widget_get_accessible(widget);
    // The toolkit's own dialogs (a file chooser) keep the role they have;
    // a plain window of ours is read as a frame until told.
    const AtkRole role = object != nullptr ? atk_object_get_role(object) : ATK_ROLE_INVALID;
    if (role != ATK_ROLE_FRAME && role != ATK_ROLE_WINDOW && role != ATK_ROLE_DIALOG && role != ATK_ROLE_ALERT)
        return;
    atk_object_set_role(object, message.empty() ? ATK_ROLE_DIALOG : ATK_ROLE_ALERT);
    if (!message.empty())
        atk_object_set_description(object, message.c_str());
}

namespace {

// The first widget at or inside `widget` that takes the keys.
void FindFocusTaker(GtkWidget* widget, gpointer data)
{
    auto** found = static_cast<GtkWidget**>(data);
    if (*found != nullptr)
        return;
    if (gtk_widget_get_can_focus(widget))
        *found = widget;
    else if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), FindFocusTaker, data);
}

void LabelObject(AtkObject* fieldObject, AtkObject* labelObject, const std::string& name)
{
    atk_object_set_name(fieldObject, name.c_str());
    atk_object_add_relationship(fieldObject, ATK_RELATION_LABELLED_BY, labelObject);
    atk_object_add_relationship(labelObject, ATK_RELATION_LABEL_FOR, fieldObject);
}

}  // namespace

void SetAccessibleLabel(wxWindow& field, wxWindow& label)
{
    AtkObject* fieldObject = NativeAccessible(field);
    AtkObject* labelObject = NativeAccessible(label);
    if (fieldObject == nullptr || labelObject == nullptr)
        return;
    const std::string name = AccessibleNameFromLabel(label.GetLabel().utf8_string());
    LabelObject(fieldObject, labelObject, name);
    // A window that holds the widget taking its keys (a web view in its
    // frame): that widget is what a reader meets, and is named too.
    GtkWidget* outer = field.GetConnectWidget();
    GtkWidget* taker = nullptr;
    if (outer != nullptr && !gtk_widget_get_can_focus(outer) && GTK_IS_CONTAINER(outer))
        gtk_container_forall(GTK_CONTAINER(outer), FindFocusTaker, &taker);
    if (taker != nullptr)
        if (AtkObject* takerObject = gtk_widget_get_accessible(taker))
            LabelObject(takerObject, labelObject, name);
}

namespace {

// Drops the relations of `type` from `object` to anything but `keep`.
void DropRelations(AtkObject* object, AtkRelationType type, AtkObject* keep)
{
    AtkRelationSet* set = atk_object_ref_relation_set(object);
    if (set == nullptr)
        return;
    std::vector<AtkObject*> others;
    if (AtkRelation* relation = atk_relation_set_get_relation_by_type(set, type)) {
        GPtrArray* targets = atk_relation_get_target(relation);
        for (guint i = 0; targets != nullptr && i < targets->len; ++i) {
            auto* target = static_cast<AtkObject*>(g_ptr_array_index(targets, i));
            if (target != keep)
                others.push_back(target);
        }
    }
    g_object_unref(set);
    for (AtkObject* other : others)
        atk_object_remove_relationship(object, type, other);
}

// Takes from `widget` the labels the toolkit tied to it, but `keep`.
void DropMnemonicLabels(GtkWidget* widget, GtkWidget* keep)
{
    if (widget == nullptr)
        return;
    GList* labels = gtk_widget_list_mnemonic_labels(widget);
    AtkObject* object = gtk_widget_get_accessible(widget);
    for (GList* at = labels; at != nullptr; at = at->next) {
        auto* label = static_cast<GtkWidget*>(at->data);
        // A button's own text stays its label.
        if (label == keep || gtk_widget_is_ancestor(label, widget))
            continue;
        gtk_widget_remove_mnemonic_label(widget, label);
        if (object != nullptr)
            atk_object_remove_relationship(object, ATK_RELATION_LABELLED_BY, gtk_widget_get_accessible(label));
    }
    g_list_free(labels);
}

void DropMnemonicLabels(wxWindow& window, GtkWidget* keep)
{
    auto* handle = static_cast<GtkWidget*>(window.GetHandle());
    DropMnemonicLabels(handle, keep);
    if (GtkWidget* connect = window.GetConnectWidget(); connect != handle)
        DropMnemonicLabels(connect, keep);
}

}  // namespace

void UntieToolkitLabels(wxWindow& window)
{
    DropMnemonicLabels(window, nullptr);
    // A button, check box or radio button, or a framed group, with no
    // label tied to it would be given the label made before it when a
    // client asks: it is labelled by its own text.
    auto* widget = static_cast<GtkWidget*>(window.GetHandle());
    if (widget != nullptr && !GTK_IS_BUTTON(widget) && !GTK_IS_FRAME(widget) && !GTK_IS_LABEL(widget)) {
        // Anything else without a label is labelled by none: an empty
        // relation keeps the label made before it off.
        AtkObject* object = NativeAccessible(window);
        AtkRelationSet* set = object != nullptr ? atk_object_ref_relation_set(object) : nullptr;
        if (set != nullptr && !atk_relation_set_contains(set, ATK_RELATION_LABELLED_BY)) {
            AtkObject* self[] = {object};
            AtkRelation* none = atk_relation_new(self, 1, ATK_RELATION_LABELLED_BY);
            atk_relation_set_add(set, none);
            atk_relation_remove_target(none, object);
            g_object_unref(none);
        }
        if (set != nullptr)
            g_object_unref(set);
        return;
    }
    if (widget == nullptr)
        return;
    GtkWidget* text = GTK_IS_FRAME(widget) ? gtk_frame_get_label_widget(GTK_FRAME(widget))
                                           : gtk_bin_get_child(GTK_BIN(widget));
    AtkObject* object = gtk_widget_get_accessible(widget);
    if (text != nullptr && GTK_IS_LABEL(text) && object != nullptr) {
        AtkObject* textObject = gtk_widget_get_accessible(text);
        DropRelations(object, ATK_RELATION_LABELLED_BY, textObject);
        atk_object_add_relationship(object, ATK_RELATION_LABELLED_BY, textObject);
    } else if (object != nullptr && GTK_IS_BUTTON(widget)) {
        // A button that shows only a picture has no text of its own: the
        // toolkit would take a label beside it for one. It is labelled by
        // none (an empty relation keeps that off) until one is tied to it.
        DropRelations(object, ATK_RELATION_LABELLED_BY, nullptr);
        AtkRelationSet* set = atk_object_ref_relation_set(object);
        if (set != nullptr && !atk_relation_set_contains(set, ATK_RELATION_LABELLED_BY)) {
            AtkObject* self[] = {object};
            AtkRelation* none = atk_relation_new(self, 1, ATK_RELATION_LABELLED_BY);
            atk_relation_set_add(set, none);
            atk_relation_remove_target(none, object);
            g_object_unref(none);
        }
        if (set != nullptr)
            g_object_unref(set);
    }
}

void RelateToLabel(wxWindow& window, wxWindow& label)
{
    AtkObject* object = NativeAccessible(window);
    auto* widget = static_cast<GtkWidget*>(label.GetHandle());
    if (object == nullptr || widget == nullptr)
        return;
    if (AtkObject* labelObject = gtk_widget_get_accessible(widget)) {
        DropRelations(object, ATK_RELATION_LABELLED_BY, labelObject);
        atk_object_add_relationship(object, ATK_RELATION_LABELLED_BY, labelObject);
    }
}

std::string AccessibleName(wxWindow& window)
{
    AtkObject* object = NativeAccessible(window);
    const gchar* name = object != nullptr ? atk_object_get_name(object) : nullptr;
    return name != nullptr ? std::string(name) : std::string();
}

std::string AccessibleDescription(wxWindow& window)
{
    AtkObject* object = NativeAccessible(window);
    const gchar* description = object != nullptr ? atk_object_get_description(object) : nullptr;
    return description != nullptr ? std::string(description) : std::string();
}

namespace {

// The first toggle button at or inside `widget`, internal parts included.
void FindToggleButton(GtkWidget* widget, gpointer data)
{
    auto** found = static_cast<GtkWidget**>(data);
    if (*found != nullptr)
        return;
    if (GTK_IS_TOGGLE_BUTTON(widget))
        *found = widget;
    else if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), FindToggleButton, data);
}

// A drop-down list takes the focus on the button inside it, which the bus
// would read as an unnamed toggle button: the button is named by the
// list's label (the list itself reads out its choice) and labelled by it.
// The toolkit makes the button when the list first shows.
struct DropDownName {
    std::string name;
    AtkObject* label = nullptr;  // weak: cleared when the label's object goes
};

void ForgetDropDownName(gpointer data, GClosure*)
{
    auto* tie = static_cast<DropDownName*>(data);
    if (tie->label != nullptr)
        g_object_remove_weak_pointer(G_OBJECT(tie->label), reinterpret_cast<gpointer*>(&tie->label));
    delete tie;
}

void NameDropDownButtonNow(GtkWidget* list, const DropDownName& tie)
{
    GtkWidget* button = nullptr;
    gtk_container_forall(GTK_CONTAINER(list), FindToggleButton, &button);
    AtkObject* buttonObject = button != nullptr ? gtk_widget_get_accessible(button) : nullptr;
    if (buttonObject == nullptr)
        return;
    if (!tie.name.empty())
        atk_object_set_name(buttonObject, tie.name.c_str());
    if (tie.label != nullptr) {
        DropRelations(buttonObject, ATK_RELATION_LABELLED_BY, tie.label);
        atk_object_add_relationship(buttonObject, ATK_RELATION_LABELLED_BY, tie.label);
    }
}

void DropDownShown(GtkWidget* list, gpointer data) { NameDropDownButtonNow(list, *static_cast<DropDownName*>(data)); }

void NameDropDownButton(GtkWidget* list, const std::string& name, AtkObject* labelObject)
{
    if (list == nullptr || !GTK_IS_COMBO_BOX(list))
        return;
    auto* tie = new DropDownName{name, labelObject};
    if (tie->label != nullptr)
        g_object_add_weak_pointer(G_OBJECT(tie->label), reinterpret_cast<gpointer*>(&tie->label));
    NameDropDownButtonNow(list, *tie);
    // Named again each time it shows: the toolkit may make the button anew.
    g_signal_connect_data(list, "map", G_CALLBACK(DropDownShown), tie, ForgetDropDownName, G_CONNECT_AFTER);
}

}  // namespace

void TieLabel(wxWindow& label, wxWindow* field)
{
    NativeAccessible(label);
    // A framed group's caption is the label of its frame.
    auto* widget = static_cast<GtkWidget*>(label.GetHandle());
    if (widget != nullptr && GTK_IS_FRAME(widget))
        widget = gtk_frame_get_label_widget(GTK_FRAME(widget));
    if (widget == nullptr || !GTK_IS_LABEL(widget))
        return;
    AtkObject* labelObject = gtk_widget_get_accessible(widget);
    if (labelObject == nullptr)
        return;
    GtkWidget* target = field != nullptr ? field->GetConnectWidget() : nullptr;
    AtkObject* fieldObject = target != nullptr ? gtk_widget_get_accessible(target) : nullptr;
    // The widget the toolkit tied the label to keeps no relation to it.
    if (GtkWidget* previous = gtk_label_get_mnemonic_widget(GTK_LABEL(widget)); previous != nullptr &&
                                                                               previous != target) {
        if (AtkObject* previousObject = gtk_widget_get_accessible(previous))
            atk_object_remove_relationship(previousObject, ATK_RELATION_LABELLED_BY, labelObject);
    }
    DropRelations(labelObject, ATK_RELATION_LABEL_FOR, fieldObject);
    gtk_label_set_mnemonic_widget(GTK_LABEL(widget), target);
    if (fieldObject == nullptr)
        return;
    DropMnemonicLabels(*field, widget);
    DropRelations(fieldObject, ATK_RELATION_LABELLED_BY, labelObject);
    const gchar* name = atk_object_get_name(fieldObject);
    if (name == nullptr || *name == '\0')
        atk_object_set_name(fieldObject, AccessibleNameFromLabel(label.GetLabel().utf8_string()).c_str());
    atk_object_add_relationship(fieldObject, ATK_RELATION_LABELLED_BY, labelObject);
    atk_object_add_relationship(labelObject, ATK_RELATION_LABEL_FOR, fieldObject);
    // The list is the field's widget or the one around it.
    auto* handle = static_cast<GtkWidget*>(field->GetHandle());
    NameDropDownButton(target != nullptr && GTK_IS_COMBO_BOX(target) ? target : handle,
                       AccessibleNameFromLabel(label.GetLabel().utf8_string()), labelObject);
}

void NameByToolTip(wxWindow& window)
{
    SetAccessibleName(window, AccessibleNameFromLabel(window.GetToolTipText().utf8_string()));
}

std::string AccessibleNameFromLabel(const std::string& label)
{
    std::string name;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '\t')
            break;
        if (label[i] == '&') {
            if (i + 1 < label.size() && label[i + 1] == '&')
                name += '&';
            else
                continue;
            ++i;
            continue;
        }
        name += label[i];
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == ':'))
        name.pop_back();
    const std::size_t first = name.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : name.substr(first);
}

void AnnounceNotification(wxWindow& popup, const std::string& text)
{
    DeferToolkitButtonActions();
    GtkWidget* outer = popup.m_widget;
    if (outer == nullptr)
        return;
    AtkObject* window = gtk_widget_get_accessible(outer);
    if (window == nullptr)
        return;
    atk_object_set_role(window, ATK_ROLE_NOTIFICATION);
    // The area inside is named alike, so that no part of it goes unnamed.
    SetAccessibleName(popup, text);
    atk_object_set_name(window, text.c_str());
    if (gtk_widget_get_mapped(outer))
        atk_object_notify_state_change(window, ATK_STATE_SHOWING, TRUE);
}

namespace {

// A change of focus as the display server would report it to `widget`,
// which has its own window.
GdkEvent* NewFocusChange(GtkWidget* widget, bool in)
{
    GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
    event->focus_change.type = GDK_FOCUS_CHANGE;
    event->focus_change.in = in ? TRUE : FALSE;
    event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    event->focus_change.send_event = TRUE;
    return event;
}

// The pop-up let go of the keyboard: the keys go to the focused control of
// the window under it again. That window never lost the focus on the
// desktop, so neither it nor its control hears of any change, and the
// toolkit's accessibility layer would go on taking the pop-up's control for
// the focused one and report no control of the window as focused. Only
// that layer is told, as it hears a window take the focus, so that the
// window's own controls see no focus event.
void TellFocusBack(wxWindow& popup)
{
    wxWindow* parent = popup.GetParent();
    wxWindow* top = parent != nullptr ? wxGetTopLevelParent(parent) : nullptr;
    GtkWidget* widget = top != nullptr ? top->m_widget : nullptr;
    if (widget == nullptr || !GTK_IS_WINDOW(widget) || gtk_widget_get_window(widget) == nullptr ||
        !gtk_window_has_toplevel_focus(GTK_WINDOW(widget)) || gtk_window_get_focus(GTK_WINDOW(widget)) == nullptr)
        return;
    GdkEvent* event = NewFocusChange(widget, true);
    g_signal_emit_by_name(widget, "event-after", event);
    gdk_event_free(event);
}

// The window of the program that a native widget belongs to, among `root`
// and its descendants.
wxWindow* OwnerOfWidget(wxWindow& root, GtkWidget* widget)
{
    if (root.m_widget == widget || root.GetConnectWidget() == widget)
        return &root;
    for (wxWindow* child : root.GetChildren())
        if (wxWindow* found = OwnerOfWidget(*child, widget))
            return found;
    return nullptr;
}

// Sends the pop-up's focused widget a change of focus that only the
// toolkit and its accessibility layer hear: the program's own handlers on
// that widget are held back, as the program's idea of the focus does not
// change.
void ChangeWidgetFocusQuietly(wxWindow& popup, bool in)
{
    GtkWidget* widget = popup.m_widget;
    if (widget == nullptr || !GTK_IS_WINDOW(widget))
        return;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
    if (focus == nullptr || gtk_widget_get_window(focus) == nullptr || (gtk_widget_has_focus(focus) != FALSE) == in)
        return;
    wxWindow* owner = OwnerOfWidget(popup, focus);
    if (owner != nullptr)
        g_signal_handlers_block_matched(focus, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, owner);
    GdkEvent* event = NewFocusChange(focus, in);
    gtk_widget_send_focus_change(focus, event);
    gdk_event_free(event);
    if (owner != nullptr)
        g_signal_handlers_unblock_matched(focus, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, owner);
}

}  // namespace

void AnnouncePopupFocus(wxWindow& popup)
{
    GtkWidget* widget = popup.m_widget;
    if (widget == nullptr || !GTK_IS_WINDOW(widget) || gtk_window_has_toplevel_focus(GTK_WINDOW(widget)))
        return;
    // As the bus hears a window that the desktop activates; its
    // deactivation comes with TellPopupFocus(popup, false).
    if (AtkObject* object = gtk_widget_get_accessible(widget); object != nullptr && ATK_IS_WINDOW(object))
        g_signal_emit_by_name(object, "activate");
    ChangeWidgetFocusQuietly(popup, true);
}

void GiveFocusBack(wxWindow& target)
{
    wxWindow* top = wxGetTopLevelParent(&target);
    GtkWidget* window = top != nullptr ? top->m_widget : nullptr;
    GtkWidget* focus = window != nullptr && GTK_IS_WINDOW(window) ? gtk_window_get_focus(GTK_WINDOW(window)) : nullptr;
    GtkWidget* outer = target.m_widget;
    const bool inside = focus != nullptr && outer != nullptr && (focus == outer || gtk_widget_is_ancestor(focus, outer));
    if (!inside || gtk_widget_get_window(focus) == nullptr || !gtk_widget_has_focus(focus)) {
        target.SetFocus();
        return;
    }
    GdkEvent* event = NewFocusChange(focus, true);
    gtk_widget_send_focus_change(focus, event);
    gdk_event_free(event);
}

void TellPopupFocus(wxWindow& popup, bool held)
{
    GtkWidget* widget = popup.m_widget;
    if (widget == nullptr || !GTK_IS_WINDOW(widget) || gtk_widget_get_window(widget) == nullptr)
        return;
    GdkEvent* event = NewFocusChange(widget, held);
    gtk_widget_send_focus_change(widget, event);
    gdk_event_free(event);
    if (held)
        return;
    // Announced only, the control never heard its window take the focus.
    ChangeWidgetFocusQuietly(popup, false);
    TellFocusBack(popup);
}

}  // namespace swplatform

// ---- number fields built around a toolkit text field

namespace {

struct SwSpinEntry {
    GtkEntryAccessible parent;
    std::weak_ptr<swplatform::NumberAnswers>* answers;
};
struct SwSpinEntryClass {
    GtkEntryAccessibleClass parent_class;
};

void sw_spin_entry_value_init(AtkValueIface* iface);

G_DEFINE_TYPE_WITH_CODE(SwSpinEntry, sw_spin_entry, GTK_TYPE_ENTRY_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_VALUE, sw_spin_entry_value_init))

SwSpinEntry* AsSpinEntry(gpointer object) { return reinterpret_cast<SwSpinEntry*>(object); }

// The field's answers while the field and its widget are there.
std::shared_ptr<swplatform::NumberAnswers> NumberAnswersOf(gpointer object)
{
    SwSpinEntry* entry = AsSpinEntry(object);
    if (entry->answers == nullptr || gtk_accessible_get_widget(GTK_ACCESSIBLE(object)) == nullptr)
        return nullptr;
    return entry->answers->lock();
}

bool NumberOf(gpointer object, swplatform::AccessibleValue& value)
{
    const std::shared_ptr<swplatform::NumberAnswers> answers = NumberAnswersOf(object);
    return answers != nullptr && answers->Value(value);
}

AtkRole SpinEntryRole(AtkObject*) { return ATK_ROLE_SPIN_BUTTON; }

void SpinEntryFinalize(GObject* object)
{
    delete AsSpinEntry(object)->answers;
    AsSpinEntry(object)->answers = nullptr;
    G_OBJECT_CLASS(sw_spin_entry_parent_class)->finalize(object);
}

void sw_spin_entry_class_init(SwSpinEntryClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = SpinEntryFinalize;
    ATK_OBJECT_CLASS(klass)->get_role = SpinEntryRole;
}

void sw_spin_entry_init(SwSpinEntry* entry) { entry->answers = nullptr; }

// The value of a number field, from the field's answers.
struct NumberFieldValue {
    static bool Read(gpointer object, swplatform::AccessibleValue& value) { return NumberOf(object, value); }
    static bool Takes(gpointer object) { return NumberAnswersOf(object) != nullptr; }
    static void Apply(gpointer object, double value)
    {
        if (const std::shared_ptr<swplatform::NumberAnswers> answers = NumberAnswersOf(object))
            answers->SetValue(value);
    }
};

void sw_spin_entry_value_init(AtkValueIface* iface) { ValueInterface<NumberFieldValue>::Fill(iface); }

// The field's widget goes (its dialog closed): the object lets go of it at
// once, so that a client still holding the object finds it defunct instead
// of reading a widget that is gone, and the widget's data no longer holds
// the object.
void SpinEntryWidgetGone(GtkWidget* widget, gpointer data)
{
    auto* entry = static_cast<AtkObject*>(data);
    g_object_ref(entry);
    g_signal_handlers_disconnect_by_data(widget, entry);
    delete AsSpinEntry(entry)->answers;
    AsSpinEntry(entry)->answers = nullptr;
    if (g_object_get_qdata(G_OBJECT(widget), AccessibleQuark()) == entry)
        g_object_set_qdata(G_OBJECT(widget), AccessibleQuark(), nullptr);
    if (gtk_accessible_get_widget(GTK_ACCESSIBLE(entry)) != nullptr)
        gtk_accessible_set_widget(GTK_ACCESSIBLE(entry), nullptr);
    g_object_unref(entry);
}

GtkWidget* EntryOf(wxWindow& field)
{
    GtkWidget* widget = field.m_widget != nullptr && GTK_IS_ENTRY(field.m_widget) ? field.m_widget
                                                                                   : field.GetConnectWidget();
    return widget != nullptr && GTK_IS_ENTRY(widget) ? widget : nullptr;
}

}  // namespace

namespace swplatform {

namespace {

// The id the next signal handler connected in the process would get, less
// one: a handler connected and at once let go.
gulong HandlerIdNow(GtkWidget* widget)
{
    const gulong id = g_signal_connect(widget, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) {}), nullptr);
    g_signal_handler_disconnect(widget, id);
    return id;
}

}  // namespace

void MakeSpinButton(wxWindow& field, std::weak_ptr<NumberAnswers> answers)
{
    GtkWidget* widget = EntryOf(field);
    if (widget == nullptr || g_object_get_qdata(G_OBJECT(widget), AccessibleQuark()) != nullptr)
        return;
    DeferToolkitButtonActions();
    WrapLookUp(widget);
    // A name given before (by the field's label) goes over to the new object.
    AtkObject* before = gtk_widget_get_accessible(widget);
    const std::string name = before != nullptr && before->name != nullptr ? before->name : "";
    auto* entry = AsSpinEntry(g_object_new(sw_spin_entry_get_type(), "widget", widget, nullptr));
    entry->answers = new std::weak_ptr<NumberAnswers>(std::move(answers));
    // The toolkit's object made above already listens to the entry, and
    // tells each change on the object the entry's look-up gives, which is
    // this one from now on. The listeners this one's set-up adds would tell
    // every change and caret move a second time: they go. Handler ids count
    // up across the process, so they are the entry's above the last id
    // handed out before.
    const gulong beforeSetup = HandlerIdNow(widget);
    atk_object_initialize(ATK_OBJECT(entry), widget);
    const gulong afterSetup = HandlerIdNow(widget);
    for (gulong id = beforeSetup + 1; id < afterSetup; ++id)
        if (g_signal_handler_is_connected(widget, id))
            g_signal_handler_disconnect(widget, id);
    if (!name.empty())
        atk_object_set_name(ATK_OBJECT(entry), name.c_str());
    g_object_set_qdata_full(G_OBJECT(widget), AccessibleQuark(), entry, g_object_unref);
    g_signal_connect(widget, "destroy", G_CALLBACK(SpinEntryWidgetGone), entry);
    if (GtkWidget* parent = gtk_widget_get_parent(widget))
        atk_object_set_parent(ATK_OBJECT(entry), gtk_widget_get_accessible(parent));
}

namespace {

class FunctionNumber final : public NumberAnswers {
public:
    FunctionNumber(std::function<bool(AccessibleValue&)> value, std::function<void(double)> set)
        : m_value(std::move(value)), m_set(std::move(set))
    {}
    bool Value(AccessibleValue& value) override { return m_value && m_value(value); }
    void SetValue(double value) override
    {
        if (m_set)
            m_set(value);
    }

private:
    std::function<bool(AccessibleValue&)> m_value;
    std::function<void(double)> m_set;
};

}  // namespace

std::shared_ptr<NumberAnswers> NumberFrom(std::function<bool(AccessibleValue&)> value,
                                          std::function<void(double)> set)
{
    return std::make_shared<FunctionNumber>(std::move(value), std::move(set));
}

void AnnounceNumberChanged(wxWindow& field)
{
    GtkWidget* widget = EntryOf(field);
    auto* own = widget != nullptr ? g_object_get_qdata(G_OBJECT(widget), AccessibleQuark()) : nullptr;
    if (own == nullptr || !G_TYPE_CHECK_INSTANCE_TYPE(own, sw_spin_entry_get_type()))
        return;
    swplatform::AccessibleValue value;
    if (!NumberOf(own, value))
        return;
    g_object_notify(G_OBJECT(own), "accessible-value");
    g_signal_emit_by_name(own, "value-changed", value.current, value.text.c_str());
}

void NamePopupMenu(wxMenu& menu, const std::string& name)
{
    GtkWidget* widget = menu.m_menu;
    if (widget == nullptr || name.empty())
        return;
    if (AtkObject* object = gtk_widget_get_accessible(widget))
        atk_object_set_name(object, name.c_str());
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    if (top != nullptr && top != widget && GTK_IS_WINDOW(top))
        if (AtkObject* window = gtk_widget_get_accessible(top))
            atk_object_set_name(window, name.c_str());
}

namespace {

// A field described by a label after it: what it said before, and the
// label whose text follows. The field's object is held weakly.
struct LabelDescription {
    AtkObject* field = nullptr;
    std::string own;
};

GQuark DescribingLabelQuark()
{
    static const GQuark quark = g_quark_from_static_string("sw-describing-label");
    return quark;
}

void ForgetLabelDescription(gpointer data, GClosure*)
{
    auto* tie = static_cast<LabelDescription*>(data);
    if (tie->field != nullptr)
        g_object_remove_weak_pointer(G_OBJECT(tie->field), reinterpret_cast<gpointer*>(&tie->field));
    delete tie;
}

void DescribeFromLabel(GtkWidget* label, const LabelDescription& tie)
{
    if (tie.field == nullptr)
        return;
    const gchar* text = gtk_label_get_text(GTK_LABEL(label));
    const std::string unit = AccessibleNameFromLabel(text != nullptr ? text : "");
    const std::string description = tie.own.empty() ? unit : unit.empty() ? tie.own : tie.own + ", " + unit;
    const gchar* now = atk_object_get_description(tie.field);
    if (now == nullptr || description != now)
        atk_object_set_description(tie.field, description.c_str());
}

void DescribingLabelChanged(GObject* label, GParamSpec*, gpointer data)
{
    DescribeFromLabel(GTK_WIDGET(label), *static_cast<LabelDescription*>(data));
}

}  // namespace

void DescribeByLabel(wxWindow& field, wxWindow& label)
{
    AtkObject* fieldObject = NativeAccessible(field);
    auto* widget = static_cast<GtkWidget*>(label.GetHandle());
    if (fieldObject == nullptr || widget == nullptr || !GTK_IS_LABEL(widget))
        return;
    AtkObject* labelObject = gtk_widget_get_accessible(widget);
    if (labelObject == nullptr)
        return;
    // Once per field and label: the first tie remembers the field's own
    // description, which a second would take for the joined one.
    if (g_object_get_qdata(G_OBJECT(fieldObject), DescribingLabelQuark()) == widget)
        return;
    g_object_set_qdata(G_OBJECT(fieldObject), DescribingLabelQuark(), widget);
    auto* tie = new LabelDescription;
    tie->field = fieldObject;
    g_object_add_weak_pointer(G_OBJECT(fieldObject), reinterpret_cast<gpointer*>(&tie->field));
    const gchar* own = atk_object_get_description(fieldObject);
    tie->own = own != nullptr ? own : "";
    DescribeFromLabel(widget, *tie);
    DropRelations(fieldObject, ATK_RELATION_DESCRIBED_BY, labelObject);
    atk_object_add_relationship(fieldObject, ATK_RELATION_DESCRIBED_BY, labelObject);
    atk_object_add_relationship(labelObject, ATK_RELATION_DESCRIPTION_FOR, fieldObject);
    g_signal_connect_data(widget, "notify::label", G_CALLBACK(DescribingLabelChanged), tie, ForgetLabelDescription,
                          GConnectFlags(0));
}

}  // namespace swplatform

// ---- one focus gain per focus change
//
// The toolkit tells a reader twice that a control took the keys: once as
// the control hears the focus come in, and again from the focus watch it
// runs when the loop is next idle. A reader speaks the control twice (a
// quarter of all focus gains came two or three times within 50 ms). Every
// state change of an accessibility object passes through the function
// below, the toolkit's and ours alike, for the program defines it before
// the accessibility library does: a gain of the object told last to have
// gained the focus, with no loss between, is not told again. Every other
// change, and the first gain of another object, goes on to the library's
// own function unchanged.

namespace {

// Weak: cleared when the object goes, so that a new object made at its
// address is told.
AtkObject* g_toldFocused = nullptr;

void RememberToldFocus(AtkObject* object)
{
    if (g_toldFocused == object)
        return;
    if (g_toldFocused != nullptr)
        g_object_remove_weak_pointer(G_OBJECT(g_toldFocused), reinterpret_cast<gpointer*>(&g_toldFocused));
    g_toldFocused = object;
    if (g_toldFocused != nullptr)
        g_object_add_weak_pointer(G_OBJECT(g_toldFocused), reinterpret_cast<gpointer*>(&g_toldFocused));
}

}  // namespace

extern "C" void atk_object_notify_state_change(AtkObject* accessible, AtkState state, gboolean value)
{
    using Notify = void (*)(AtkObject*, AtkState, gboolean);
    static const auto library = reinterpret_cast<Notify>(dlsym(RTLD_NEXT, "atk_object_notify_state_change"));
    // Without the library's own function (never on a desktop with the
    // library shared) nothing can be told.
    if (library == nullptr || library == &atk_object_notify_state_change)
        return;
    if (state == ATK_STATE_FOCUSED && accessible != nullptr && ATK_IS_OBJECT(accessible)) {
        if (value && accessible == g_toldFocused)
            return;
        if (value)
            RememberToldFocus(accessible);
        else if (accessible == g_toldFocused)
            RememberToldFocus(nullptr);
    }
    library(accessible, state, value);
}
