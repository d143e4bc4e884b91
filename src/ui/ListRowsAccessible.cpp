/*
 * Presents the rows of a report list as accessible children and keeps a screen reader informed
 * while they change. One class answers queries by reading the list afresh, so it has no copy of
 * the rows to keep in step. The setup function ties those answers to the rows' window and binds
 * the list events that announce changes in rows, selection and focus. The handlers share one small
 * holder whose pointer becomes null when the rows' window is destroyed, and they test it before
 * use. Child 0 is the list itself, and child n is row n - 1.
 */
#include "ui/ListRowsAccessible.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <wx/listctrl.h>
#include <wx/window.h>

#include "platform/ui/AccessibleWindow.h"
#include "ui/FocusRing.h"

namespace sw {

namespace {

class ListRowAnswers final : public swplatform::AccessibleAnswers {
public:
    ListRowAnswers(wxListCtrl& list, wxWindow& rows, std::string name)
        : m_list(list), m_rows(rows), m_name(std::move(name))
    {}

    // An item count below zero is reported as no children, which also keeps the range checks in
    // the other answers sound.
    int ChildCount() override { return std::max(0, m_list.GetItemCount()); }

    // The list keeps the name its label gave it.
    std::string Name(int child) override
    {
        if (child == 0)
            return m_name;
        if (child < 0 || child > ChildCount())
            return {};
        std::string name;
        // At least one column is read, even if the list reports none. Blank cells are skipped with
        // their separator: cells "a", "" and "c" give "a, c".
        const int columns = std::max(1, m_list.GetColumnCount());
        for (int column = 0; column < columns; ++column) {
            const std::string cell = m_list.GetItemText(child - 1, column).Strip(wxString::both).utf8_string();
            if (cell.empty())
                continue;
            name += (name.empty() ? "" : ", ") + cell;
        }
        return name;
    }

    std::string Description(int) override { return {}; }

    swplatform::AccessibleRole Role(int child) override
    {
        return child == 0 ? swplatform::AccessibleRole::List : swplatform::AccessibleRole::ListItem;
    }

    swplatform::AccessibleState State(int child) override
    {
        swplatform::AccessibleState state;
        state.focusable = true;
        state.unavailable = !m_list.IsEnabled();
        if (child == 0) {
            state.multiSelectable = !m_list.HasFlag(wxLC_SINGLE_SEL);
            return state;
        }
        const long row = child - 1;
        state.selectable = true;
        state.selected = m_list.GetItemState(row, wxLIST_STATE_SELECTED) != 0;
        // The list keeps its focused row while the keys are elsewhere, so the row counts as
        // focused only when the rows' window has the keys too.
        state.focused = sw::HoldsKeyboardFocus(m_rows) && m_list.GetItemState(row, wxLIST_STATE_FOCUSED) != 0;
        const long top = m_list.GetTopItem();
        // The row just after the full page counts as shown, since part of it may be visible: with
        // top row 10 and 20 rows a page, rows 10 to 30 are on screen.
        state.offScreen = row < top || row > top + m_list.GetCountPerPage();
        return state;
    }

    swplatform::AccessibleRect ScreenRect(int child) override
    {
        const wxRect rows = m_rows.GetScreenRect();
        if (child <= 0 || child > ChildCount())
            return {rows.x, rows.y, rows.width, rows.height};
        const long row = child - 1;
        const long top = std::max(0L, m_list.GetTopItem());
        wxRect topRect;
        wxRect rect;
        // A row without a rectangle gets zero height, which ChildAt passes over.
        if (!m_list.GetItemRect(top, topRect) || !m_list.GetItemRect(row, rect))
            return {rows.x, rows.y, 0, 0};
        // The rows' own coordinates start at the top row shown, whatever
        // the list counts its rectangles from.
        const wxPoint origin = m_rows.ClientToScreen(wxPoint(0, 0));
        // Subtracting the top row's y removes any offset the list includes. If the top row is at
        // 24 and this row at 84, it lies 60 below the window's origin.
        return {origin.x + rect.x, origin.y + rect.y - topRect.y, rect.width, rect.height};
    }

    std::string DefaultAction(int) override { return {}; }
    bool DoDefaultAction(int) override { return false; }

    bool Select(int child) override
    {
        if (child <= 0 || child > ChildCount() || !m_list.IsEnabled())
            return false;
        const long row = child - 1;
        // A multiple-selection list keeps its other rows selected, so they are cleared by hand; a
        // single-selection list replaces its selection itself. The loop runs over a copy of the
        // row numbers, so changing the selection does not disturb it.
        if (m_list.HasFlag(wxLC_SINGLE_SEL) == false)
            for (long other : SelectedRows())
                if (other != row)
                    m_list.SetItemState(other, 0, wxLIST_STATE_SELECTED);
        m_list.SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_list.EnsureVisible(row);
        return true;
    }

    std::vector<int> Selections() override
    {
        std::vector<int> children;
        for (long row : SelectedRows())
            children.push_back(static_cast<int>(row) + 1);
        return children;
    }

    int ChildAt(int screenX, int screenY) override
    {
        // Points outside the client area are turned away first, as rows scrolled out of view still
        // have rectangles there.
        const wxPoint at = m_rows.ScreenToClient(wxPoint(screenX, screenY));
        if (!wxRect(m_rows.GetClientSize()).Contains(at))
            return 0;
        for (int child = 1; child <= ChildCount(); ++child) {
            const swplatform::AccessibleRect r = ScreenRect(child);
            // Just the height is compared, so a point to the right of the last column still finds
            // its row. The lower edge belongs to the next row.
            if (screenY >= r.y && screenY < r.y + r.height && r.height > 0)
                return child;
        }
        return 0;
    }

private:
    std::vector<long> SelectedRows() const
    {
        std::vector<long> rows;
        // The search starts before the first row with -1 and ends when the list returns -1, so the
        // rows come out in ascending order.
        for (long row = m_list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
             row = m_list.GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            rows.push_back(row);
        return rows;
    }

    wxListCtrl& m_list;
    wxWindow& m_rows;
    std::string m_name;
};

// The object lives as long as the rows' window; the list's events reach it
// only while it does.
struct Exposed {
    swplatform::AccessibleWindow* object = nullptr;
};

// Lists already set up, keyed by address. An entry has to go when its list is destroyed, or a new
// list at the same address would be taken for one already exposed.
std::set<wxListCtrl*>& ExposedLists()
{
    static std::set<wxListCtrl*> lists;
    return lists;
}

long FocusedRow(wxListCtrl& list) { return list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED); }

}  // namespace

// The toolkit makes the rows' window first, then its headings in a window
// of their own beside it (the windows carry no class names of their own to
// tell them apart).
wxWindow* ListRowsWindow(wxListCtrl& list)
{
    return list.GetChildren().empty() ? nullptr : list.GetChildren().front();
}

void ExposeListRows(wxListCtrl& list, const std::string& name)
{
    if (!list.InReportView() || ExposedLists().count(&list) != 0)
        return;
    wxWindow* rows = ListRowsWindow(list);
    if (rows == nullptr)
        return;
    ExposedLists().insert(&list);
    auto exposed = std::make_shared<Exposed>();
    // The answers hold plain references to the list and its rows' window, so this object is
    // deleted when the rows' window goes.
    exposed->object = new swplatform::AccessibleWindow(*rows, std::make_unique<ListRowAnswers>(list, *rows, name));
    rows->Bind(wxEVT_DESTROY, [exposed, rows](wxWindowDestroyEvent& event) {
        event.Skip();
        // Destroy events travel up from child windows, so one from a child must not delete the
        // object.
        if (event.GetEventObject() != rows)
            return;
        delete exposed->object;
        exposed->object = nullptr;
    });
    wxListCtrl* const owner = &list;
    list.Bind(wxEVT_DESTROY, [owner](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() == owner)
            ExposedLists().erase(owner);
    });
    // Rows come and go: the objects a client holds for the old rows go
    // once the list has changed (a row is told of before it goes).
    const auto changed = [exposed, owner](wxListEvent& event) {
        event.Skip();
        // The holder is tested when the delayed call runs, since the rows' window may have gone in
        // the meantime.
        owner->CallAfter([exposed] {
            if (exposed->object != nullptr)
                exposed->object->ChildrenChanged();
        });
    };
    list.Bind(wxEVT_LIST_INSERT_ITEM, changed);
    list.Bind(wxEVT_LIST_DELETE_ITEM, changed);
    list.Bind(wxEVT_LIST_DELETE_ALL_ITEMS, changed);
    const auto selection = [exposed](wxListEvent& event) {
        event.Skip();
        if (exposed->object != nullptr)
            exposed->object->SelectionChanged();
    };
    list.Bind(wxEVT_LIST_ITEM_SELECTED, selection);
    list.Bind(wxEVT_LIST_ITEM_DESELECTED, selection);
    list.Bind(wxEVT_LIST_ITEM_FOCUSED, [exposed](wxListEvent& event) {
        event.Skip();
        // An index of -1 names no row. Row 0 is announced as child 1.
        if (exposed->object != nullptr && event.GetIndex() >= 0)
            exposed->object->FocusMoved(static_cast<int>(event.GetIndex()) + 1);
    });
    // The row that has the keys is told when the list takes the focus.
    rows->Bind(wxEVT_SET_FOCUS, [exposed, owner](wxFocusEvent& event) {
        event.Skip();
        // Queued on the list itself, so the call is dropped if the list is destroyed first and
        // `owner` stays valid inside it.
        owner->CallAfter([exposed, owner] {
            const long row = FocusedRow(*owner);
            if (exposed->object != nullptr && row >= 0)
                exposed->object->FocusMoved(static_cast<int>(row) + 1);
        });
    });
}

}  // namespace sw
