// What the tests of the batch option dialogs share: choosing an item of a
// themed drop-down list with the real pointer, typing over a field, reading
// a wrapped message as one line, and canned colour inventories with a
// rescan that counts its calls.
#pragma once

#include <dlfcn.h>

#include <string>
#include <vector>

#include <wx/combo.h>
#include <wx/odcombo.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/time.h>
#include <wx/vlbox.h>
#include <wx/window.h>

#include "batch/engine/BatchSelection.h"
#include "explorer/ui/BatchColourInventory.h"
#include "explorer_ui_test_support.h"

namespace option_dialogs_test {

// The moment from which a combo box takes a click again: it ignores clicks
// for a while after its list closed, so that the click that closed the list
// does not open it again.
struct ComboClickGate : wxComboCtrlBase {
    static wxMilliClock_t Of(const wxComboCtrlBase* combo) { return combo->*(&ComboClickGate::m_timeCanAcceptClick); }
};

// Opens the list with a click on the box and clicks the item, as a person
// does; returns once the list has closed again.
inline void ChooseItem(wxOwnerDrawnComboBox* combo, int index)
{
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->IsEnabled());
    ASSERT_TRUE(real_input::PumpUntil([&] { return ::wxGetLocalTimeMillis() > ComboClickGate::Of(combo); }));
    explorer_ui_test::ClickMiddle(combo);
    ASSERT_TRUE(real_input::PumpUntil([&] { return combo->IsPopupShown(); })) << "the list did not open";
    auto* list = dynamic_cast<wxVListBox*>(combo->GetPopupControl()->GetControl());
    ASSERT_NE(list, nullptr);
    list->ScrollToRow(static_cast<size_t>(index));
    real_input::Drain();
    const wxRect item = list->GetItemRect(static_cast<size_t>(index));
    ASSERT_FALSE(item.IsEmpty()) << "item " << index << " is not shown";
    real_input::Click(list, wxPoint(item.x + item.width / 2, item.y + item.height / 2));
    ASSERT_TRUE(real_input::PumpUntil([&] { return !combo->IsPopupShown(); })) << "the list did not close";
    real_input::Drain();
}

// Whether the keyboard focus lies in the window or in one of its children.
inline bool HasFocus(const wxWindow* window)
{
    for (const wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent())
        if (focus == window)
            return true;
    return false;
}

// A window as a failure text names it: its class and its name.
inline std::string Describe(const wxWindow* window)
{
    if (!window)
        return "none";
    return wxString(window->GetClassInfo()->GetClassName()).utf8_string() + " \"" + window->GetName().utf8_string() +
           "\"";
}

// Where the pointer's presses go now, as a failure text tells it: whether
// this program holds the display server's pointer grab, the widget the
// toolkit's own grab sends them to, and the top-level window under the
// pointer.
inline std::string PointerState()
{
    using DefaultDisplay = void* (*)();
    using OfOne = void* (*)(void*);
    using IsGrabbed = int (*)(void*, void*);
    using WindowAt = void* (*)(void*, int*, int*);
    using UserData = void (*)(void*, void**);
    const auto symbol = [](const char* name) { return ::dlsym(RTLD_DEFAULT, name); };
    const auto display = reinterpret_cast<DefaultDisplay>(symbol("gdk_display_get_default"));
    const auto seatOf = reinterpret_cast<OfOne>(symbol("gdk_display_get_default_seat"));
    const auto pointerOf = reinterpret_cast<OfOne>(symbol("gdk_seat_get_pointer"));
    const auto grabbed = reinterpret_cast<IsGrabbed>(symbol("gdk_display_device_is_grabbed"));
    const auto windowAt = reinterpret_cast<WindowAt>(symbol("gdk_device_get_window_at_position"));
    const auto toplevelOf = reinterpret_cast<OfOne>(symbol("gdk_window_get_toplevel"));
    const auto userData = reinterpret_cast<UserData>(symbol("gdk_window_get_user_data"));
    const auto grabbing = reinterpret_cast<void* (*)()>(symbol("gtk_grab_get_current"));
    const auto instanceName = reinterpret_cast<const char* (*)(void*)>(symbol("g_type_name_from_instance"));
    if (!display || !seatOf || !pointerOf || !grabbed || !windowAt || !toplevelOf || !userData || !grabbing ||
        !instanceName || !display())
        return "unknown";
    void* pointer = pointerOf(seatOf(display()));
    std::string state =
        grabbed(display(), pointer) ? "the pointer is grabbed by this program" : "the pointer is not grabbed";
    const auto nameOf = [&](void* instance) { return std::string(instance ? instanceName(instance) : "none"); };
    state += ", the toolkit's grab is with " + nameOf(grabbing());
    void* under = pointer ? windowAt(pointer, nullptr, nullptr) : nullptr;
    std::string top = "no window of this program";
    if (under) {
        void* widget = nullptr;
        userData(toplevelOf(under), &widget);
        for (wxWindow* window : wxTopLevelWindows)
            if (window->GetHandle() == widget)
                top = Describe(window) + " titled \"" + window->GetLabel().utf8_string() + "\"";
    }
    return state + ", the pointer is over " + top;
}

// Where a control is on the screen as the toolkit has placed it (GTK's last
// allocation) against where this program's layout says it is, and the sizes
// of its top-level window the same two ways: they differ while a new layout
// waits for the window manager's answer to a resize.
inline std::string Placement(wxWindow* control)
{
    using Translate = int (*)(void*, void*, int, int, int*, int*);
    using OfOne = void* (*)(void*);
    using Origin = int (*)(void*, int*, int*);
    using Allocated = int (*)(void*);
    const auto symbol = [](const char* name) { return ::dlsym(RTLD_DEFAULT, name); };
    const auto translate = reinterpret_cast<Translate>(symbol("gtk_widget_translate_coordinates"));
    const auto widgetWindow = reinterpret_cast<OfOne>(symbol("gtk_widget_get_window"));
    const auto origin = reinterpret_cast<Origin>(symbol("gdk_window_get_origin"));
    const auto width = reinterpret_cast<Allocated>(symbol("gtk_widget_get_allocated_width"));
    const auto height = reinterpret_cast<Allocated>(symbol("gtk_widget_get_allocated_height"));
    wxWindow* top = wxGetTopLevelParent(control);
    if (!translate || !widgetWindow || !origin || !width || !height || !top || !control->GetHandle() ||
        !top->GetHandle() || !widgetWindow(top->GetHandle()))
        return "placement unknown";
    int x = 0, y = 0, ox = 0, oy = 0;
    translate(control->GetHandle(), top->GetHandle(), 0, 0, &x, &y);
    origin(widgetWindow(top->GetHandle()), &ox, &oy);
    const wxRect laid = control->GetScreenRect();
    const auto text = [](int a, int b) { return std::to_string(a) + ", " + std::to_string(b); };
    return "the toolkit has it at (" + text(ox + x, oy + y) + ") " +
           text(width(control->GetHandle()), height(control->GetHandle())) + ", the layout at (" +
           text(laid.x, laid.y) + ") " + text(laid.width, laid.height) + "; its window is " +
           text(width(top->GetHandle()), height(top->GetHandle())) + " to the toolkit and " +
           text(top->GetSize().x, top->GetSize().y) + " to the layout";
}

// Clicks into the field, selects all of it and types the text (nothing for
// an empty text, which only clears the field).
// What a click into a field did, for the failure text when it did not give
// the field the keyboard: whether the press reached the field, whether the
// field took the focus, which controls took it after, and which widgets the
// toolkit itself gave the press, the release and the focus to.
struct ClickRecord : wxEvtHandler {
    wxWindow* field = nullptr;
    std::vector<wxWindow*> others;
    int presses = 0;
    int focusIns = 0;
    std::string after;
    // What the toolkit itself did with the click: the widgets it gave the
    // press and the release to, and those that it gave the focus to.
    std::string toolkit;
    struct Hooked {
        unsigned signal = 0;
        unsigned long hook = 0;
    };
    Hooked hooked[3];
    static ClickRecord*& Current()
    {
        static ClickRecord* current = nullptr;
        return current;
    }
    static int OnSignal(void*, unsigned, const void* values, void* what)
    {
        using ObjectOf = void* (*)(const void*);
        using TypeName = const char* (*)(void*);
        static const auto objectOf = reinterpret_cast<ObjectOf>(::dlsym(RTLD_DEFAULT, "g_value_get_object"));
        static const auto grabbing = reinterpret_cast<void* (*)()>(::dlsym(RTLD_DEFAULT, "gtk_grab_get_current"));
        static const auto typeName = reinterpret_cast<TypeName>(::dlsym(RTLD_DEFAULT, "g_type_name_from_instance"));
        ClickRecord* record = Current();
        if (!record || !objectOf || !grabbing || !typeName)
            return 1;
        // The first value of a signal's emission is the widget it is emitted on.
        void* widget = objectOf(values);
        const auto name = [&](void* instance) { return std::string(instance ? typeName(instance) : "none"); };
        record->toolkit += std::string("; the toolkit gave ") + static_cast<const char*>(what) + " to " + name(widget) +
                           (widget == record->field->GetHandle() ? " (the field)" : "") + " with its grab on " +
                           name(grabbing());
        return 1;
    }
    void HookTheToolkit(bool on)
    {
        using Hook = int (*)(void*, unsigned, const void*, void*);
        using Lookup = unsigned (*)(const char*, unsigned long);
        using AddHook = unsigned long (*)(unsigned, unsigned, Hook, void*, void (*)(void*));
        using RemoveHook = void (*)(unsigned, unsigned long);
        static const auto symbol = [](const char* name) { return ::dlsym(RTLD_DEFAULT, name); };
        static const auto lookup = reinterpret_cast<Lookup>(symbol("g_signal_lookup"));
        static const auto widgetType = reinterpret_cast<unsigned long (*)()>(symbol("gtk_widget_get_type"));
        static const auto add = reinterpret_cast<AddHook>(symbol("g_signal_add_emission_hook"));
        static const auto remove = reinterpret_cast<RemoveHook>(symbol("g_signal_remove_emission_hook"));
        if (!lookup || !widgetType || !add || !remove)
            return;
        static const char* const signals[3][2] = {{"button-press-event", "the press"},
                                                  {"button-release-event", "the release"},
                                                  {"focus-in-event", "the focus"}};
        for (int i = 0; i < 3; ++i) {
            if (on) {
                hooked[i].signal = lookup(signals[i][0], widgetType());
                hooked[i].hook = hooked[i].signal ? add(hooked[i].signal, 0, &ClickRecord::OnSignal,
                                                        const_cast<char*>(signals[i][1]), nullptr)
                                                  : 0;
            } else if (hooked[i].hook) {
                remove(hooked[i].signal, hooked[i].hook);
            }
        }
    }
    explicit ClickRecord(wxWindow* clicked) : field(clicked)
    {
        Current() = this;
        HookTheToolkit(true);
        field->Bind(wxEVT_LEFT_DOWN, &ClickRecord::OnPress, this);
        field->Bind(wxEVT_SET_FOCUS, &ClickRecord::OnFocus, this);
        Watch(wxGetTopLevelParent(field));
    }
    void Watch(wxWindow* parent)
    {
        for (wxWindow* child : parent->GetChildren()) {
            if (child == field || child->IsTopLevel())
                continue;
            others.push_back(child);
            child->Bind(wxEVT_SET_FOCUS, &ClickRecord::OnOtherFocus, this);
            Watch(child);
        }
    }
    ~ClickRecord() override
    {
        HookTheToolkit(false);
        Current() = nullptr;
        field->Unbind(wxEVT_LEFT_DOWN, &ClickRecord::OnPress, this);
        field->Unbind(wxEVT_SET_FOCUS, &ClickRecord::OnFocus, this);
        for (wxWindow* child : others)
            child->Unbind(wxEVT_SET_FOCUS, &ClickRecord::OnOtherFocus, this);
    }
    void OnPress(wxMouseEvent& event)
    {
        ++presses;
        event.Skip();
    }
    void OnFocus(wxFocusEvent& event)
    {
        ++focusIns;
        event.Skip();
    }
    void OnOtherFocus(wxFocusEvent& event)
    {
        if (focusIns > 0)
            after += ", then " + Describe(dynamic_cast<wxWindow*>(event.GetEventObject())) + " took it";
        event.Skip();
    }
    std::string Text() const
    {
        return "presses seen " + std::to_string(presses) + ", focus taken " + std::to_string(focusIns) + " times" +
               after + toolkit;
    }
};

inline void TypeOver(wxWindow* field, const std::string& text)
{
    std::string why;
    {
        ClickRecord record(field);
        explorer_ui_test::ClickMiddle(field);
        // The keys are meant for the field: a click that did not give it the
        // keyboard says where the keyboard and the mouse went instead.
        if (!real_input::PumpUntil([&] { return HasFocus(field); }))
            why = "the click did not give " + Describe(field) + " the keyboard; it is with " +
                  Describe(wxWindow::FindFocus()) + ", the mouse is captured by " + Describe(wxWindow::GetCapture()) +
                  "; " + PointerState() + "; " + Placement(field) + "; " + record.Text() +
                  (real_input::HoldsTheKeyboard(static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(field)))
                       ? "; the dialog holds the keyboard"
                       : "; the dialog does not hold the keyboard");
    }
    ASSERT_TRUE(why.empty()) << why;
    real_input::Key("ctrl+a");
    if (text.empty()) {
        real_input::Key("BackSpace");
        return;
    }
    // xdotool would read a leading "-" as one of its options.
    if (text.front() == '-')
        real_input::Key("minus");
    if (text.size() > (text.front() == '-' ? 1u : 0u))
        real_input::Type(text.front() == '-' ? text.substr(1) : text);
}

// A label's text with the line breaks of its wrapping undone.
inline wxString OneLine(const wxStaticText* label)
{
    wxString text = label->GetLabel();
    text.Replace(wxS("\n"), wxS(" "));
    return text;
}

inline sw::IconExplorerReplaceColorEntry Solid(unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255)
{
    return sw::IconExplorerReplaceColorEntry{sw::Colour(r, g, b, a), false};
}
inline sw::IconExplorerReplaceColorEntry CurrentColorEntry()
{
    return sw::IconExplorerReplaceColorEntry{sw::Colour(1, 0, 1, 0), true};
}

inline sw::IconExplorerReplaceColorInventory
Inventory(std::vector<sw::IconExplorerReplaceColorEntry> colors,
          sw::IconExplorerBatchStatus status = sw::IconExplorerBatchStatus::completed)
{
    sw::IconExplorerReplaceColorInventory inventory;
    inventory.status = status;
    inventory.colors = std::move(colors);
    return inventory;
}

// The inventory the runner would find: #FF0000, #00FF00 twice (once at
// another alpha), currentColor and #0000FF.
inline sw::IconExplorerReplaceColorInventory MixedInventory()
{
    return Inventory(
        {Solid(255, 0, 0), Solid(0, 255, 0), Solid(0, 255, 0, 128), CurrentColorEntry(), Solid(0, 0, 255)});
}

// A rescan answering one canned inventory per target, counting its calls.
struct CountingRescan {
    sw::IconExplorerReplaceColorInventory byTarget[3];
    std::vector<sw::IconExplorerBatchColorTarget> calls;
    sw::ExplorerColorRescan Function()
    {
        return [this](sw::IconExplorerBatchColorTarget target, wxWindow*) {
            calls.push_back(target);
            return byTarget[static_cast<int>(target)];
        };
    }
};

}  // namespace option_dialogs_test
