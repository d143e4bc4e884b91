#include "platform/ui/AccessibleExtents.h"

#include <map>

#include <gtk/gtk-a11y.h>

namespace swplatform {

namespace {

using ComponentPlace = void (*)(AtkComponent*, gint*, gint*, gint*, gint*, AtkCoordType);
using CharacterPlace = void (*)(AtkText*, gint, gint*, gint*, gint*, gint*, AtkCoordType);
using RangePlace = void (*)(AtkText*, gint, gint, AtkCoordType, AtkTextRectangle*);

// The toolkit's own answer of each interface table the guard took over.
// Kinds made after the guard went in copy their parent's table, guard
// included: they are answered by the nearest ancestor's kept answer.
template <class Answer>
std::map<gpointer, Answer>& KeptAnswers()
{
    static std::map<gpointer, Answer> kept;
    return kept;
}

// A kind's answer may ask its parent kind's table for the same object (the
// toolkit's window does, for a window that is not a top level), which is
// the guard again: that question goes on to the next kept answer up.
struct Asking {
    gpointer object = nullptr;
    int depth = 0;
};

// One question of each kind at a time is being answered on the window's
// thread; a question of another kind inside it is a new one.
template <class Answer>
Asking& AskingNow()
{
    static Asking asking;
    return asking;
}

template <class Answer>
class AskingKept {
public:
    explicit AskingKept(gpointer object) : m_saved(AskingNow<Answer>())
    {
        m_skip = m_saved.object == object ? m_saved.depth : 0;
        AskingNow<Answer>() = Asking{object, m_skip + 1};
    }
    ~AskingKept() { AskingNow<Answer>() = m_saved; }
    AskingKept(const AskingKept&) = delete;
    AskingKept& operator=(const AskingKept&) = delete;
    int Skip() const { return m_skip; }

private:
    Asking m_saved;
    int m_skip = 0;
};

template <class Answer>
Answer KeptAnswerOf(gpointer object, GType interfaceType, int skip)
{
    const auto& kept = KeptAnswers<Answer>();
    gpointer last = nullptr;
    for (GType type = G_TYPE_FROM_INSTANCE(object); type != 0; type = g_type_parent(type)) {
        gpointer klass = g_type_class_peek(type);
        gpointer table = klass != nullptr ? g_type_interface_peek(klass, interfaceType) : nullptr;
        if (table == nullptr)
            break;
        if (table == last)
            continue;
        last = table;
        auto found = kept.find(table);
        if (found != kept.end() && skip-- == 0)
            return found->second;
    }
    return nullptr;
}

GtkWidget* WidgetOf(gpointer object)
{
    return GTK_IS_ACCESSIBLE(object) ? gtk_accessible_get_widget(GTK_ACCESSIBLE(object)) : nullptr;
}

// A toolkit answer with a negative side is one it never set; one at the
// least coordinate is its own mark for a widget it does not place.
bool Placed(gint x, gint y, gint width, gint height)
{
    return width >= 0 && height >= 0 && x != G_MININT && y != G_MININT;
}

void Give(gint* slot, gint value)
{
    if (slot != nullptr)
        *slot = value;
}

void GuardedComponentPlace(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType type)
{
    const AskingKept<ComponentPlace> asking(component);
    const ComponentPlace toolkit = KeptAnswerOf<ComponentPlace>(component, ATK_TYPE_COMPONENT, asking.Skip());
    GtkWidget* widget = WidgetOf(component);
    gint sx = 0, sy = 0, sw = 0, sh = 0;
    if (toolkit != nullptr && DrawnOnScreen(widget))
        toolkit(component, &sx, &sy, &sw, &sh, ATK_XY_SCREEN);
    if (toolkit == nullptr || !DrawnOnScreen(widget) || !Placed(sx, sy, sw, sh)) {
        AnswerNoPlace(x, y, width, height);
        return;
    }
    if (type != ATK_XY_SCREEN)
        toolkit(component, &sx, &sy, &sw, &sh, type);
    Give(x, sx);
    Give(y, sy);
    Give(width, sw);
    Give(height, sh);
}

void GuardedCharacterPlace(AtkText* text, gint offset, gint* x, gint* y, gint* width, gint* height,
                           AtkCoordType type)
{
    const AskingKept<CharacterPlace> asking(text);
    const CharacterPlace toolkit = KeptAnswerOf<CharacterPlace>(text, ATK_TYPE_TEXT, asking.Skip());
    GtkWidget* widget = WidgetOf(text);
    gint sx = 0, sy = 0, sw = 0, sh = 0;
    if (toolkit != nullptr && DrawnOnScreen(widget))
        toolkit(text, offset, &sx, &sy, &sw, &sh, ATK_XY_SCREEN);
    if (toolkit == nullptr || !DrawnOnScreen(widget) || !Placed(sx, sy, sw, sh)) {
        AnswerNoPlace(x, y, width, height);
        return;
    }
    if (type != ATK_XY_SCREEN)
        toolkit(text, offset, &sx, &sy, &sw, &sh, type);
    Give(x, sx);
    Give(y, sy);
    Give(width, sw);
    Give(height, sh);
}

void GuardedRangePlace(AtkText* text, gint start, gint end, AtkCoordType type, AtkTextRectangle* rect)
{
    if (rect == nullptr)
        return;
    const AskingKept<RangePlace> asking(text);
    const RangePlace toolkit = KeptAnswerOf<RangePlace>(text, ATK_TYPE_TEXT, asking.Skip());
    GtkWidget* widget = WidgetOf(text);
    AtkTextRectangle onScreen{0, 0, 0, 0};
    if (toolkit != nullptr && DrawnOnScreen(widget))
        toolkit(text, start, end, ATK_XY_SCREEN, &onScreen);
    if (toolkit == nullptr || !DrawnOnScreen(widget) ||
        !Placed(onScreen.x, onScreen.y, onScreen.width, onScreen.height)) {
        *rect = AtkTextRectangle{0, 0, 0, 0};
        return;
    }
    *rect = onScreen;
    if (type != ATK_XY_SCREEN)
        toolkit(text, start, end, type, rect);
}

template <class Answer>
void Guard(gpointer table, Answer& slot, Answer guard)
{
    if (table == nullptr || slot == nullptr || slot == guard)
        return;
    KeptAnswers<Answer>().emplace(table, slot);
    slot = guard;
}

void GuardKind(GType type)
{
    // Kept for the life of the program: the class and its tables must not go.
    gpointer klass = g_type_class_ref(type);
    if (klass != nullptr) {
        if (auto* component = static_cast<AtkComponentIface*>(g_type_interface_peek(klass, ATK_TYPE_COMPONENT)))
            Guard<ComponentPlace>(component, component->get_extents, GuardedComponentPlace);
        if (auto* text = static_cast<AtkTextIface*>(g_type_interface_peek(klass, ATK_TYPE_TEXT))) {
            Guard<CharacterPlace>(text, text->get_character_extents, GuardedCharacterPlace);
            Guard<RangePlace>(text, text->get_range_extents, GuardedRangePlace);
        }
    }
    guint count = 0;
    GType* children = g_type_children(type, &count);
    for (guint i = 0; i < count; ++i)
        GuardKind(children[i]);
    g_free(children);
}

}  // namespace

bool DrawnOnScreen(GtkWidget* widget)
{
    if (widget == nullptr || !gtk_widget_is_drawable(widget))
        return false;
    // Until its first layout a widget keeps the toolkit's first allocation,
    // one pixel at (-1, -1): it is still being built.
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    if (allocation.x == -1 && allocation.y == -1 && allocation.width == 1 && allocation.height == 1)
        return false;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    GdkWindow* window = top != nullptr ? gtk_widget_get_window(top) : nullptr;
    return window != nullptr && gdk_window_is_viewable(window);
}

void AnswerNoPlace(gint* x, gint* y, gint* width, gint* height)
{
    Give(x, 0);
    Give(y, 0);
    Give(width, 0);
    Give(height, 0);
}

void GuardToolkitPlaces()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The kinds the dialogs' fields and bars are read through are made
    // first, so that the walk meets their own tables.
    const GType kinds[] = {GTK_TYPE_ENTRY_ACCESSIBLE,   GTK_TYPE_SPIN_BUTTON_ACCESSIBLE, GTK_TYPE_TEXT_VIEW_ACCESSIBLE,
                           GTK_TYPE_LABEL_ACCESSIBLE,   GTK_TYPE_PROGRESS_BAR_ACCESSIBLE, GTK_TYPE_BUTTON_ACCESSIBLE,
                           GTK_TYPE_COMBO_BOX_ACCESSIBLE, GTK_TYPE_SCALE_ACCESSIBLE,     GTK_TYPE_WINDOW_ACCESSIBLE};
    for (GType kind : kinds)
        g_type_class_unref(g_type_class_ref(kind));
    GuardKind(GTK_TYPE_WIDGET_ACCESSIBLE);
}

}  // namespace swplatform
