#include "ui/DialogFieldLabels.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/vlbox.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/ui/AccessibleWindow.h"
#include "ui/ListRowsAccessible.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/ThemedSpinField.h"
#include "ui/qvMessageBox.h"

namespace sw {

namespace {

// A button that shows only a picture (a colour, mostly): what it is comes
// from the label before it.
bool IsPictureButton(const wxWindow& window)
{
    const auto* button = dynamic_cast<const wxBitmapButton*>(&window);
    return button != nullptr && button->GetLabel().empty();
}

bool IsField(const wxWindow& window)
{
    return dynamic_cast<const wxTextCtrl*>(&window) != nullptr ||
           dynamic_cast<const wxSpinCtrl*>(&window) != nullptr ||
           dynamic_cast<const wxSpinCtrlDouble*>(&window) != nullptr ||
           dynamic_cast<const wxChoice*>(&window) != nullptr || dynamic_cast<const wxComboBox*>(&window) != nullptr ||
           dynamic_cast<const ThemedComboBase*>(&window) != nullptr ||
           dynamic_cast<const wxListBox*>(&window) != nullptr ||
           dynamic_cast<const wxListCtrl*>(&window) != nullptr ||
           dynamic_cast<const wxVListBox*>(&window) != nullptr || dynamic_cast<const wxSlider*>(&window) != nullptr ||
           IsPictureButton(window) || dynamic_cast<const wxStaticBitmap*>(&window) != nullptr;
}

wxWindow* FirstWindow(wxSizer& sizer);

// The window a label laid out before `window` names: the field itself, the
// native field inside a framed one, or the first field of a panel that
// only groups a field with its helpers (a number and its step buttons); null
// for anything else.
wxWindow* NamedBy(wxWindow& window)
{
    if (dynamic_cast<wxStaticText*>(&window) != nullptr)
        return nullptr;
    if (auto* framed = dynamic_cast<FramedEntryBase*>(&window))
        return framed->GetInnerWindow() != nullptr ? NamedBy(*framed->GetInnerWindow()) : &window;
    if (auto* spin = dynamic_cast<SpinField*>(&window))
        return spin->GetTextCtrl() != nullptr ? static_cast<wxWindow*>(spin->GetTextCtrl()) : &window;
    if (IsField(window))
        return &window;
    if (dynamic_cast<wxControl*>(&window) == nullptr && window.GetSizer() != nullptr)
        if (wxWindow* first = FirstWindow(*window.GetSizer()))
            return NamedBy(*first);
    return nullptr;
}

// The first window a sizer holds, looking into nested sizers.
wxWindow* FirstWindow(wxSizer& sizer)
{
    for (wxSizerItem* item : sizer.GetChildren()) {
        if (item->IsWindow())
            return item->GetWindow();
        if (item->IsSizer())
            if (wxWindow* found = FirstWindow(*item->GetSizer()))
                return found;
    }
    return nullptr;
}

// The label a sizer item is: a static text, or the last line of a block of
// static texts only (a message over its field).
wxStaticText* LabelOf(const wxSizerItem* item)
{
    if (item == nullptr)
        return nullptr;
    if (item->IsWindow())
        return dynamic_cast<wxStaticText*>(item->GetWindow());
    if (!item->IsSizer())
        return nullptr;
    wxStaticText* last = nullptr;
    for (const wxSizerItem* inner : item->GetSizer()->GetChildren()) {
        if (inner->IsSpacer())
            continue;
        wxStaticText* text = LabelOf(inner);
        if (text == nullptr)
            return nullptr;
        last = text;
    }
    return last;
}

// The window a sizer item lays out, when it is one.
wxWindow* WindowOf(const wxSizerItem* item)
{
    if (item == nullptr)
        return nullptr;
    if (item->IsWindow())
        return item->GetWindow();
    return item->IsSizer() ? FirstWindow(*item->GetSizer()) : nullptr;
}

// What a sizer item holding a field names: the field, or the first field of
// a nested row or column whose first window is one.
wxWindow* FieldOf(const wxSizerItem* item)
{
    if (item == nullptr)
        return nullptr;
    if (item->IsWindow())
        return NamedBy(*item->GetWindow());
    if (item->IsSizer())
        if (wxWindow* first = FirstWindow(*item->GetSizer()))
            return NamedBy(*first);
    return nullptr;
}

class Pairing {
public:
    void Window(wxWindow& window)
    {
        if (!m_seen.insert(&window).second)
            return;
        if (wxSizer* sizer = window.GetSizer())
            Sizer(*sizer);
        // Windows laid out by hand still count their labels as untied.
        for (wxWindow* child : window.GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                m_labels.insert(text);
            else if (auto* box = dynamic_cast<wxStaticBox*>(child))
                m_labels.insert(box);
            else if (!child->IsTopLevel())
                Window(*child);
    }

    void Apply()
    {
        // A list's rows get their object first: the labels below tie to it.
        for (wxWindow* window : m_seen)
            if (auto* list = dynamic_cast<wxListCtrl*>(window))
                ExposeListRows(*list);
        for (wxWindow* window : m_seen)
            swplatform::UntieToolkitLabels(*window);
        std::set<wxWindow*> tied;
        for (const Tied& tie : m_ties) {
            swplatform::TieLabel(*tie.label, tie.field);
            // The frame around a field is read as part of it: labelled by
            // the field's label, not by whatever came before it.
            for (wxWindow* outer = tie.outer; outer != nullptr && outer != tie.field;
                 outer = outer->GetChildren().empty() ? nullptr : outer->GetChildren().front())
                swplatform::RelateToLabel(*outer, *tie.label);
            // A list is read as the window of its rows, labelled as the list.
            if (auto* list = dynamic_cast<wxListCtrl*>(tie.field); list != nullptr && !list->GetChildren().empty())
                swplatform::RelateToLabel(*list->GetChildren().front(), *tie.label);
            tied.insert(tie.label);
        }
        for (wxWindow* window : m_seen)
            if (auto* list = dynamic_cast<wxListCtrl*>(window))
                NameListParts(*list);
        for (wxWindow* label : m_labels)
            if (tied.count(label) == 0)
                swplatform::TieLabel(*label, nullptr);
        // A label after a field that names no field is its unit ("px",
        // "%") or a note on it: it describes the field.
        for (const Tied& unit : m_units)
            if (tied.count(unit.label) == 0 && !unit.label->GetLabel().empty())
                swplatform::DescribeByLabel(*unit.field, *unit.label);
    }

private:
    struct Tied {
        wxStaticText* label;
        wxWindow* field;
        // The window the sizer lays out, which may frame the field.
        wxWindow* outer;
    };

    // The label laid out right after the field of `item` in its row.
    void Unit(const wxSizerItem* item, wxStaticText* label)
    {
        if (label == nullptr)
            return;
        // A text after a picture (a message beside its symbol) is no unit.
        if (wxWindow* field = FieldOf(item); field != nullptr && dynamic_cast<wxStaticBitmap*>(field) == nullptr)
            m_units.push_back({label, field, WindowOf(item)});
    }

    void Tie(wxStaticText* label, const wxSizerItem* item)
    {
        wxWindow* field = FieldOf(item);
        if (label == nullptr || field == nullptr || !m_tiedFields.insert(field).second)
            return;
        for (const Tied& tie : m_ties)
            if (tie.label == label)
                return;
        m_ties.push_back({label, field, WindowOf(item)});
    }

    // A list in rows and columns is drawn by windows of its own: its rows
    // and its headings, each named after the list.
    static void NameListParts(wxListCtrl& list)
    {
        std::string name = swplatform::AccessibleName(list);
        if (name.empty() && list.InReportView()) {
            for (int i = 0; i < list.GetColumnCount(); ++i) {
                wxListItem column;
                column.SetMask(wxLIST_MASK_TEXT);
                if (list.GetColumn(i, column) && !column.GetText().empty())
                    name += (name.empty() ? "" : ", ") + column.GetText().utf8_string();
            }
            if (!name.empty())
                swplatform::SetAccessibleName(list, name);
        }
        if (name.empty())
            return;
        for (wxWindow* part : list.GetChildren()) {
            if (!swplatform::AccessibleName(*part).empty())
                continue;
            const bool headings = part->GetSize().y < list.GetSize().y / 2 && part->GetPosition().y == 0 &&
                                  list.InReportView();
            swplatform::SetAccessibleName(
                *part, headings ? wxString::Format(_("%s, column headings"), wxString::FromUTF8(name)).utf8_string()
                                : name);
        }
    }

    void Sizer(wxSizer& sizer)
    {
        std::vector<wxSizerItem*> items(sizer.GetChildren().begin(), sizer.GetChildren().end());
        if (auto* grid = dynamic_cast<wxGridSizer*>(&sizer)) {
            // Every item is a cell, spacers too: the label before a field in
            // its row, else the one above it in its column.
            const int columns = std::max(1, grid->GetEffectiveColsCount());
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (FieldOf(items[i]) == nullptr)
                    continue;
                wxStaticText* label = i % columns > 0 ? LabelOf(items[i - 1]) : nullptr;
                if (label == nullptr && i >= static_cast<std::size_t>(columns))
                    label = LabelOf(items[i - columns]);
                Tie(label, items[i]);
                if ((i + 1) % columns > 0 && i + 1 < items.size())
                    Unit(items[i], LabelOf(items[i + 1]));
            }
        } else {
            // A row or a column: the label just before the field; in a row,
            // the one just after it may be its unit.
            const auto* box = dynamic_cast<wxBoxSizer*>(&sizer);
            const bool row = box != nullptr && box->GetOrientation() == wxHORIZONTAL;
            const wxSizerItem* previous = nullptr;
            for (wxSizerItem* item : items) {
                if (item->IsSpacer())
                    continue;
                Tie(LabelOf(previous), item);
                if (row && previous != nullptr && item->IsWindow())
                    Unit(previous, dynamic_cast<wxStaticText*>(item->GetWindow()));
                previous = item;
            }
        }
        for (wxSizerItem* item : items) {
            if (item->IsSizer())
                Sizer(*item->GetSizer());
            else if (wxStaticText* label = LabelOf(item))
                m_labels.insert(label);
            else if (item->IsWindow())
                Window(*item->GetWindow());
        }
    }

    std::vector<Tied> m_ties;
    // Fields and the labels after them in their rows.
    std::vector<Tied> m_units;
    std::set<wxWindow*> m_tiedFields;
    // Labels and the captions of framed groups.
    std::set<wxWindow*> m_labels;
    std::set<wxWindow*> m_seen;
};

// Buttons whose labels carry padding for their width are named without it.
void NameButtonsWithoutPadding(wxWindow& window)
{
    for (wxWindow* child : window.GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (auto* button = dynamic_cast<wxButton*>(child)) {
            const wxString label = button->GetLabel();
            if (!label.empty() && (label[0] == ' ' || label.Last() == ' '))
                swplatform::SetAccessibleName(*button, swplatform::AccessibleNameFromLabel(label.utf8_string()));
        }
        NameButtonsWithoutPadding(*child);
    }
}

// A dialog is read as a dialog; the program's message box as an alert
// whose message is read after its title.
void MarkDialog(wxDialog& dialog)
{
    std::string message;
    if (auto* box = dynamic_cast<qvMessageBoxDialog*>(&dialog)) {
        message = box->GetMessageText().utf8_string();
        if (!box->GetHeadingText().empty() && box->GetHeadingText() != box->GetTitle())
            message = box->GetHeadingText().utf8_string() + "\n" + message;
        if (message.empty())
            message = box->GetTitle().utf8_string();
    }
    swplatform::MarkDialogWindow(dialog, message);
    NameButtonsWithoutPadding(dialog);
}

class DialogShownFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_SHOW || !static_cast<wxShowEvent&>(event).IsShown())
            return Event_Skip;
        if (auto* dialog = wxDynamicCast(event.GetEventObject(), wxDialog)) {
            MarkDialog(*dialog);
            LabelDialogFields(*dialog);
            // The toolkit ties labels again as it realises their windows,
            // which may come after the window is shown.
            dialog->CallAfter([window = wxWeakRef<wxDialog>(dialog)] {
                if (window)
                    LabelDialogFields(*window);
            });
        }
        return Event_Skip;
    }
};

}  // namespace

void LabelDialogFields(wxWindow& window)
{
    Pairing pairing;
    pairing.Window(window);
    pairing.Apply();
}

void InstallDialogFieldLabels()
{
    static DialogShownFilter* installed = nullptr;
    if (installed)
        return;
    installed = new DialogShownFilter;
    wxEvtHandler::AddFilter(installed);
}

}  // namespace sw
