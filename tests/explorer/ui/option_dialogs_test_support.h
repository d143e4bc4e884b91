// What the tests of the batch option dialogs share: choosing an item of a
// themed drop-down list with the real pointer, typing over a field, reading
// a wrapped message as one line, and canned colour inventories with a
// rescan that counts its calls.
#pragma once

#include <string>
#include <vector>

#include <wx/combo.h>
#include <wx/window.h>
#include <wx/odcombo.h>
#include <wx/time.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/vlbox.h>

#include "batch/engine/BatchSelection.h"
#include "explorer/ui/BatchColourInventory.h"
#include "explorer_ui_test_support.h"

namespace option_dialogs_test {

// The moment from which a combo box takes a click again: it ignores clicks
// for a while after its list closed, so that the click that closed the list
// does not open it again.
struct ComboClickGate : wxComboCtrlBase {
    static wxMilliClock_t Of(const wxComboCtrlBase* combo)
    {
        return combo->*(&ComboClickGate::m_timeCanAcceptClick);
    }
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

// Clicks into the field, selects all of it and types the text (nothing for
// an empty text, which only clears the field).
inline void TypeOver(wxWindow* field, const std::string& text)
{
    explorer_ui_test::ClickMiddle(field);
    // The keys are meant for the field: a click that did not give it the
    // keyboard says where the keyboard and the mouse went instead.
    ASSERT_TRUE(real_input::PumpUntil([&] { return HasFocus(field); }))
        << "the click did not give " << Describe(field) << " the keyboard; it is with "
        << Describe(wxWindow::FindFocus()) << ", the mouse is captured by " << Describe(wxWindow::GetCapture());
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

inline sw::IconExplorerReplaceColorInventory Inventory(std::vector<sw::IconExplorerReplaceColorEntry> colors,
                                                       sw::IconExplorerBatchStatus status =
                                                           sw::IconExplorerBatchStatus::completed)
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
    return Inventory({Solid(255, 0, 0), Solid(0, 255, 0), Solid(0, 255, 0, 128), CurrentColorEntry(), Solid(0, 0, 255)});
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
