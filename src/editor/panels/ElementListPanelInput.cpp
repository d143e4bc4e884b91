// The layers list's face: drawing the rows, and what the mouse, the keys,
// the context menu and the rename box do in it.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <wx/translation.h>

#include "commands/ArrangeCommand.h"
#include "commands/EditorSelection.h"
#include "commands/SimpleElementCommands.h"
#include "editor/actions/ActionIds.h"
#include "editor/actions/EditorActions.h"
#include "editor/panels/ElementListPanel.h"
#include "editor/panels/SidePanelHost.h"
#include "platform/ui/AccessibleWindow.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "ui/FocusRing.h"
#include "ui/InterfaceArtwork.h"
#include "ui/SvgBitmaps.h"

namespace sw {

namespace {

using wxlunasvg::SVGElement;

// Lengths at 96 DPI.
constexpr int kRowHeight = 28;
constexpr int kColumn = 24;
constexpr int kIcon = 18;
constexpr int kThumbnailBox = 24;
constexpr int kThumbnail = 22;
constexpr int kDragEdge = 8;
constexpr int kAutoScrollZone = 10;
constexpr int kInsertionLine = 5;
constexpr std::size_t kClassTooltipChars = 200;

int S(int length) { return ScaleForDpi(length); }

const wxColour kSelectedRow(0, 103, 194);
const wxColour kDropInto(120, 187, 245);
const wxColour kDropIntoCopy(120, 210, 180);
const wxColour kInsertCopy(80, 200, 160);

wxBitmap IconBitmap(wxString svg, bool dark)
{
    if (dark)
        svg.Replace(wxS("#000000"), wxS("#EEE"));
    return RenderSvgToBitmap(svg, S(kIcon), S(kIcon), 0);
}

// The eye and the lock of both appearances, made once per run. Each is drawn
// from an SVG document of its own, and every document made moves the model's
// change count, which a rebuild of the list compares to know whether its
// thumbnails still hold: made on the first paint (or at the first lock) they
// had the next rebuild draw every thumbnail again.
struct RowIcons {
    wxBitmap eye[2];
    wxBitmap lock[2];
};

const RowIcons& TheRowIcons()
{
    static const RowIcons icons = [] {
        RowIcons made;
        for (const int dark : {0, 1}) {
            made.eye[dark] = IconBitmap(SvgLayerVisible, dark != 0);
            made.lock[dark] = IconBitmap(SvgLayerLocked, dark != 0);
        }
        return made;
    }();
    return icons;
}

}  // namespace

void ElementListPanel::MakeRowIcons() { TheRowIcons(); }

namespace {

// One tree item per row, named by the row's text: selected with the row,
// checked while its eye shows it, read-only while it is locked. Its actions
// are a click on the row, on its eye and on its lock.
class LayerTreeAnswers final : public swplatform::DescribedAnswers {
public:
    explicit LayerTreeAnswers(ElementListPanel& list) : DescribedAnswers(list), m_list(list) {}

    // Rows are described as a reader asks for them: a large icon's list
    // has thousands, and one eye or lock changes one.
    void Describe(std::vector<swplatform::AccessibleItem>&) override {}
    int DescribedItemCount() override { return m_list.RowCount(); }
    void DescribeItem(int child, swplatform::AccessibleItem& item) override
    {
        if (child == 0) {
            item.role = swplatform::AccessibleRole::Tree;
            item.name = _("Layers").utf8_string();
            item.state.multiSelectable = true;
            return;
        }
        const int i = child - 1;
        const ElementListRow& row = m_list.Row(i);
        const bool locked = m_list.IsElementLocked(row.element);
        item.role = swplatform::AccessibleRole::OutlineItem;
        item.name = ElementListRowText(row).utf8_string();
        if (!row.visible && locked)
            item.description = _("Hidden, locked").utf8_string();
        else if (!row.visible)
            item.description = _("Hidden").utf8_string();
        else if (locked)
            item.description = _("Locked").utf8_string();
        item.actions = {wxTRANSLATE("select"), wxTRANSLATE("toggle visibility"), wxTRANSLATE("toggle lock")};
        item.state.selectable = !m_list.IsLockedForEditing(row.element);
        item.state.selected = m_list.IsSelected(static_cast<std::size_t>(i));
        item.state.checkable = true;
        item.state.checked = row.visible;
        item.state.readOnly = locked;
        item.state.focusable = true;
        item.state.focused = sw::HoldsKeyboardFocus(m_list) && m_list.IsCurrent(static_cast<std::size_t>(i));
        item.state.offScreen = !m_list.IsShownOnScreen() || !m_list.IsRowVisible(static_cast<std::size_t>(i));
        const wxRect r = m_list.GetItemRect(static_cast<std::size_t>(i));
        item.rect = ScreenRectOf(r.x, r.y, r.width, r.height);
    }

    bool Act(int child, int index) override
    {
        const int row = child - 1;
        if (row < 0 || row >= m_list.RowCount())
            return false;
        const bool lockedForEditing = m_list.IsLockedForEditing(m_list.Row(row).element);
        switch (index) {
        case 0:
            if (lockedForEditing)
                return false;
            m_list.DeselectAll();
            m_list.Select(static_cast<std::size_t>(row), true);
            m_list.NotifySelectionChanged();
            return true;
        case 1:
            if (lockedForEditing)
                return false;
            m_list.ToggleVisibility(row);
            return true;
        case 2:
            m_list.ToggleLock(row);
            return true;
        default:
            return false;
        }
    }

private:
    ElementListPanel& m_list;
};

}  // namespace

void ElementListPanel::MakeScreenReaderObject()
{
    m_screenReader = std::make_unique<swplatform::AccessibleWindow>(*this, std::make_unique<LayerTreeAnswers>(*this));
}

void ElementListPanel::BindInput()
{
    // Bound before anything else binds to the list, so that handlers bound
    // later (by the window or a test) still run first. Of two handlers for
    // one event the later bound runs first: the arrow keys come after the
    // list's own key handling.
    Bind(wxEVT_LEFT_DOWN, &ElementListPanel::OnMouseDownLeft, this);
    Bind(wxEVT_LEFT_UP, &ElementListPanel::OnMouseUpLeft, this);
    Bind(wxEVT_MOTION, &ElementListPanel::OnMouseMove, this);
    Bind(wxEVT_LISTBOX, &ElementListPanel::OnListSelection, this);
    Bind(wxEVT_LEFT_DCLICK, &ElementListPanel::OnMouseDoubleClickLeft, this);
    Bind(wxEVT_SET_FOCUS, &ElementListPanel::OnFocusChange, this);
    Bind(wxEVT_KILL_FOCUS, &ElementListPanel::OnFocusChange, this);
    Bind(wxEVT_RIGHT_DOWN, &ElementListPanel::OnMouseDownRight, this);
    Bind(wxEVT_CONTEXT_MENU, &ElementListPanel::OnContextMenuRequest, this);
    Bind(wxEVT_KEY_DOWN, &ElementListPanel::OnArrowKey, this);
    Bind(wxEVT_KEY_DOWN, &ElementListPanel::OnKeyDown, this);
    Bind(wxEVT_CHAR_HOOK, &ElementListPanel::OnArrowKey, this);
    Bind(wxEVT_KEY_UP, &ElementListPanel::OnArrowKeyUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ElementListPanel::OnCaptureLost, this);
}

bool ElementListPanel::Dark() const { return m_host.IsDarkAppearance(); }

const wxBitmap& ElementListPanel::EyeIcon() const { return TheRowIcons().eye[Dark() ? 1 : 0]; }

const wxBitmap& ElementListPanel::LockIcon() const { return TheRowIcons().lock[Dark() ? 1 : 0]; }

namespace {

// A row whose subtree holds more elements than this is not drawn on the
// window's thread (drawing it costs about what drawing that many elements
// on the canvas costs): its old picture stands in until a worker's is in.
constexpr std::size_t kThumbnailElementsAtOnce = 2000;
// What one element's drawing costs is mostly its geometry: a path or a
// polygon counts once more for each this many bytes of its points, so one
// path made of thousands of others weighs what they weighed.
constexpr std::size_t kPointBytesPerElement = 1024;

bool HasMoreElementsThan(const wxlunasvg::SVGElement* top, std::size_t limit)
{
    std::size_t count = 0;
    std::vector<const wxlunasvg::SVGElement*> stack{top};
    while (!stack.empty()) {
        const wxlunasvg::SVGElement* at = stack.back();
        stack.pop_back();
        count += 1;
        switch (at->id()) {
        case wxlunasvg::ElementID::Path:
            count += at->getAttribute(wxlunasvg::PropertyID::D).size() / kPointBytesPerElement;
            break;
        case wxlunasvg::ElementID::Polygon:
        case wxlunasvg::ElementID::Polyline:
            count += at->getAttribute(wxlunasvg::PropertyID::Points).size() / kPointBytesPerElement;
            break;
        default:
            break;
        }
        if (count > limit)
            return true;
        for (const wxlunasvg::SVGNode* node = at->firstChild(); node; node = node->nextSibling())
            if (node->isElement())
                stack.push_back(static_cast<const wxlunasvg::SVGElement*>(node));
    }
    return false;
}

}  // namespace

int ElementListPanel::ThumbnailPixels() const { return S(kThumbnail); }

const wxBitmap& ElementListPanel::ThumbnailOf(const ElementListRow& row) const
{
    if (m_thumbnailsDark != Dark()) {
        m_thumbnails.clear();
        m_oldThumbnails.clear();
        m_thumbnailsDark = Dark();
    }
    const int serial = row.element->serial();
    auto found = m_thumbnails.find(serial);
    if (found != m_thumbnails.end())
        return found->second;
    const auto old = m_oldThumbnails.find(serial);
    if (HasMoreElementsThan(row.element, kThumbnailElementsAtOnce)) {
        // The old picture, or none for a new row (a group just made of the
        // whole icon), until the worker's is in.
        m_largeThumbnailsDue.insert(serial);
        m_thumbnailCatchUp.StartOnce(kLargeThumbnailRestMilliseconds);
        static const wxBitmap none;
        return old != m_oldThumbnails.end() ? old->second : none;
    }
    if (old != m_oldThumbnails.end())
        m_oldThumbnails.erase(old);
    ++m_thumbnailRenders;
    found = m_thumbnails.emplace(serial, RenderElementThumbnail(row.element, S(kThumbnail), Dark())).first;
    return found->second;
}

const wxFont& ElementListPanel::RowFont() const
{
    // Without a font of its own the window asks the toolkit for its class
    // defaults, which builds and destroys a widget on every call.
    if (!m_rowFont.IsOk())
        m_rowFont = GetFont();
    return m_rowFont;
}

bool ElementListPanel::SetFont(const wxFont& font)
{
    m_rowFont = wxNullFont;
    m_textHeights.clear();
    return wxVListBox::SetFont(font);
}

wxCoord ElementListPanel::OnMeasureItem(size_t) const { return S(kRowHeight); }

void ElementListPanel::OnDrawBackground(wxDC&, const wxRect&, size_t) const
{
    // Each row paints its whole rectangle itself.
}

void ElementListPanel::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (n >= m_rows.size())
        return;
    const ElementListRow& row = m_rows[n];
    const bool dark = Dark();
    const int i = static_cast<int>(n);
    const bool selected = IsSelected(n);
    const bool dropGroup = i == m_dropGroupRow;
    wxColour background = dark ? wxColour(50, 50, 50) : wxColour(245, 245, 245);
    if (selected)
        background = kSelectedRow;
    if (dropGroup)
        background = m_duplicateDrag ? kDropIntoCopy : kDropInto;
    const int x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(x, y, w, h - 1);
    dc.SetBrush(wxBrush(dark ? wxColour(50, 50, 50) : wxColour(250, 250, 250)));
    dc.DrawRectangle(x, y + h - 2, w, 1);
    dc.SetBrush(wxBrush(dark ? wxColour(30, 30, 30) : wxColour(180, 180, 180)));
    dc.DrawRectangle(x, y + h - 1, w, 1);
    dc.SetBrush(wxBrush(dark ? wxColour(100, 100, 100) : wxColour(160, 160, 160)));
    dc.DrawRectangle(x + S(kColumn) - S(2), y + 2, 1, h - 4);
    dc.DrawRectangle(x + 2 * S(kColumn) - S(2), y + 2, 1, h - 4);

    if (row.visible)
        dc.DrawBitmap(EyeIcon(), x + S(2), y + S(6), true);
    if (IsFullyLocked(row.element))
        dc.DrawBitmap(LockIcon(), x + S(kColumn) + S(2), y + S(6), true);

    const int boxLeft = x + 2 * S(kColumn) + S(4) + S(kColumn) * row.depth;
    const int boxTop = y + (h - S(kThumbnailBox)) / 2;
    const wxBitmap& thumbnail = ThumbnailOf(row);
    if (thumbnail.IsOk()) {
        const int inset = S(1);
        dc.DrawBitmap(thumbnail, boxLeft + inset, boxTop + inset, false);
    }
    const wxColour ink = dark ? wxColour(220, 220, 220) : wxColour(0, 0, 0);
    dc.SetPen(wxPen(ink, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(boxLeft, boxTop, S(kThumbnailBox), S(kThumbnailBox));

    const int serial = row.element->serial();
    const wxString* text = &row.label;
    if (text->empty()) {
        auto found = m_placeholders.find(serial);
        if (found == m_placeholders.end())
            found = m_placeholders.emplace(serial, ElementListRowText(row)).first;
        text = &found->second;
    }
    dc.SetFont(RowFont());
    dc.SetTextForeground(selected && !dropGroup ? *wxWHITE : ink);
    // Measured once per serial and text: every rebuild and every scroll
    // draws the same rows again.
    TextHeight& measured = m_textHeights[serial];
    if (measured.height < 0 || measured.text != *text) {
        measured.text = *text;
        measured.height = dc.GetTextExtent(*text).y;
    }
    // A name wider than the row ends in an ellipsis instead of being cut.
    const int textLeft = boxLeft + S(kThumbnailBox) + S(8);
    const int room = x + w - textLeft - S(4);
    const wxString shown = room > 0 && dc.GetTextExtent(*text).x > room
                               ? wxControl::Ellipsize(*text, dc, wxELLIPSIZE_END, room)
                               : *text;
    dc.DrawText(shown, textLeft, y + (h - measured.height) / 2);

    if (i == m_dropGap || (i + 1 == RowCount() && m_dropGap == RowCount())) {
        const bool atTop = i == m_dropGap;
        const wxColour line = atTop && m_duplicateDrag ? kInsertCopy : kDropInto;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(line));
        const int thickness = S(kInsertionLine);
        const int top = atTop ? y : y + h - thickness;
        dc.DrawRectangle(x, top, w, thickness);
    }

    // The focused list marks its current row, or the first row shown when
    // none is current yet, so that the focus is seen before any move.
    bool marked = IsCurrent(n);
    const bool focused = sw::HoldsKeyboardFocus(*this);
    if (!marked && n == GetVisibleRowsBegin() && focused) {
        marked = true;
        for (std::size_t r = GetVisibleRowsBegin(); r < GetVisibleRowsEnd() && marked; ++r)
            marked = !IsCurrent(r);
    }
    if (focused && marked) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(selected && !dropGroup ? *wxWHITE : ink, 1, wxPENSTYLE_DOT));
        dc.DrawRectangle(wxRect(x, y, w, h - 2).Deflate(S(2)));
    }
}

// ---- mouse ----------------------------------------------------------------

int ElementListPanel::UnscrolledY(int clientY) const
{
    return clientY + static_cast<int>(GetVisibleRowsBegin()) * S(kRowHeight);
}

int ElementListPanel::HitTestRow(int y) const
{
    if (y < 0)
        return -1;
    const int row = y / S(kRowHeight);
    return row < static_cast<int>(GetItemCount()) && row < RowCount() ? row : -1;
}

void ElementListPanel::RefreshDropGap(int gap)
{
    if (gap < 0 || m_rows.empty())
        return;
    const int h = S(kRowHeight);
    const int boundary = gap * h - static_cast<int>(GetVisibleRowsBegin()) * h;
    const int band = S(10);
    RefreshRect(wxRect(0, boundary - band / 2, GetClientSize().x, band), false);
}

void ElementListPanel::ResetDrag()
{
    m_dragging = false;
    m_dragRow = -1;
    m_dropGap = -1;
    m_duplicateDrag = false;
    m_dropGroupRow = -1;
}

void ElementListPanel::OnMouseDownLeft(wxMouseEvent& event)
{
    const int row = HitTestRow(UnscrolledY(event.GetY()));
    if (row < 0)
        return;
    // A Shift click selects the rows between here and the anchor itself.
    m_selectionOrigin = row;
    const int x = event.GetX();
    if (x < S(kColumn)) {
        if (!IsLockedForEditing(Row(row).element))
            ToggleVisibility(row);
        m_dragRow = -1;
        event.Skip();
        return;
    }
    if (x < 2 * S(kColumn)) {
        ToggleLock(row);
        m_dragRow = -1;
        event.Skip();
        return;
    }
    if (IsLockedForEditing(Row(row).element)) {
        m_dragRow = -1;
        return;
    }
    const bool wasSelected = IsSelected(static_cast<std::size_t>(row));
    if (!wasSelected) {
        if (!event.ControlDown() && !event.ShiftDown())
            DeselectAll();
        Select(static_cast<std::size_t>(row), true);
        NotifySelectionChanged();
    }
    m_dragRow = row;
    m_dragging = false;
    m_dropGap = -1;
    if (!HasCapture())
        CaptureMouse();
    if (!wasSelected)
        event.Skip();
}

void ElementListPanel::OnMouseMove(wxMouseEvent& event)
{
    static const wxCursor* hand = new HiDpiCursor(SvgCursorDragHand, S(24), S(9), S(2));
    const int y = UnscrolledY(event.GetY());
    const int under = HitTestRow(y);
    SetCursor(under >= 0 ? *hand : wxNullCursor);

    wxString tip;
    if (under >= 0) {
        if (event.GetX() < S(kColumn))
            tip = _("Show/Hide");
        else if (event.GetX() < 2 * S(kColumn))
            tip = _("Lock/Unlock");
        else if (m_host.HasEmbeddedStyleState()) {
            const std::string& classes = Row(under).element->getAttribute(wxlunasvg::PropertyID::Class);
            if (!classes.empty())
                tip = wxString::Format(_("Embedded classes: %s\nRight-click and choose Edit Icon Styles to manage "
                                         "their shared definitions."),
                                       wxString::FromUTF8(classes).Left(kClassTooltipChars));
        }
    }
    if (!tip.empty()) {
        if (GetToolTipText() != tip)
            SetToolTip(tip);
    } else if (GetToolTip()) {
        UnsetToolTip();
    }

    if (m_dragRow < 0 || !event.LeftIsDown()) {
        event.Skip();
        return;
    }
    m_dragging = true;
    const int h = S(kRowHeight);
    const int r = HitTestRow(y);
    const int e = S(kDragEdge);
    int g = (y + h / 2) / h;
    if (g < 1 || g > RowCount())
        g = -1;
    if (r >= 0 && IsGroupElementKind(Row(r).element) && r * h + e <= y && y <= r * h + h - e) {
        if (m_dropGap >= 0) {
            const int old = m_dropGap;
            m_dropGap = -1;
            RefreshDropGap(old);
        }
        if (m_dropGroupRow != r) {
            if (m_dropGroupRow >= 0)
                RefreshRow(static_cast<std::size_t>(m_dropGroupRow));
            m_dropGroupRow = r;
            RefreshRow(static_cast<std::size_t>(r));
        }
    } else {
        if (m_dropGroupRow >= 0) {
            RefreshRow(static_cast<std::size_t>(m_dropGroupRow));
            m_dropGroupRow = -1;
        }
        if (m_dropGap != g) {
            const int old = m_dropGap;
            m_dropGap = g;
            RefreshDropGap(old);
            RefreshDropGap(g);
        }
    }
    const bool duplicate = event.AltDown();
    if (duplicate != m_duplicateDrag) {
        m_duplicateDrag = duplicate;
        RefreshDropGap(m_dropGap);
        if (m_dropGroupRow >= 0)
            RefreshRow(static_cast<std::size_t>(m_dropGroupRow));
    }
    if (event.GetY() < S(kAutoScrollZone))
        ScrollRows(-1);
    else if (event.GetY() > GetClientSize().y - S(kAutoScrollZone))
        ScrollRows(1);
    Update();
}

void ElementListPanel::OnMouseUpLeft(wxMouseEvent& event)
{
    if (m_dragRow < 0) {
        event.Skip();
        if (!m_renaming)
            m_host.ReturnFocusAfterPanelClick(this);
        return;
    }
    const bool duplicate = event.AltDown();
    if (m_dragging) {
        std::vector<SVGElement*> selected;
        for (const wxlunasvg::Element& element : GetEditorSelection().SelectedElements())
            if (element.element())
                selected.push_back(element.element());
        wxlunasvg::Document* model = m_host.ActiveElementModel();
        const int dragRow = m_dragRow;
        const int groupRow = m_dropGroupRow;
        const int gap = m_dropGap;
        // Markers and capture go before the command runs: a refused drop
        // (its exception reaches the application's handler) ends like any
        // other.
        ResetDrag();
        if (HasCapture())
            ReleaseMouse();
        if (groupRow >= 0)
            RefreshRow(static_cast<std::size_t>(groupRow));
        RefreshDropGap(gap);
        std::unique_ptr<ArrangeCommand> command;
        if (model && !selected.empty() && groupRow >= 0 && groupRow < RowCount()) {
            SVGElement* target = Row(groupRow).element;
            bool refused = false;
            if (!duplicate)
                for (const SVGElement* element : selected)
                    refused = refused || IsSameOrDescendant(model, element, target);
            // Appended one after the other, the last becomes the frontmost:
            // in document order they keep the order they had in the list.
            std::reverse(selected.begin(), selected.end());
            if (!refused)
                command = MakeArrangeCommand(model, selected, kArrangeIntoReference, target->serial(), duplicate);
        } else if (model && !selected.empty() && gap >= 1 && gap <= RowCount() && dragRow < RowCount()) {
            const SVGElement* pressed = Row(dragRow).element;
            const bool below = gap == RowCount();
            SVGElement* target = Row(below ? RowCount() - 1 : gap).element;
            bool refused = IsSameOrDescendant(model, pressed, target);
            if (!duplicate) {
                refused = refused || pressed == target || gap == dragRow || gap == dragRow + 1;
                for (const SVGElement* element : selected)
                    refused = refused || (element != pressed && IsSameOrDescendant(model, element, target));
            }
            if (!refused)
                command = MakeArrangeCommand(model, selected, below ? kArrangeBeforeReference : kArrangeAfterReference,
                                             target->serial(), duplicate);
        }
        Refresh();
        if (!m_renaming)
            m_host.ReturnFocusAfterPanelClick(this);
        if (command)
            m_host.SubmitCommand(std::move(command));
        return;
    }
    if (HasCapture())
        ReleaseMouse();
    const int row = m_dragRow;
    m_dragRow = -1;
    if (row < RowCount()) {
        if (!event.ControlDown() && !event.ShiftDown())
            DeselectAll();
        Select(static_cast<std::size_t>(row), true);
        DoSetCurrent(row);
        NotifySelectionChanged();
    }
    event.Skip();
    if (!m_renaming)
        m_host.ReturnFocusAfterPanelClick(this);
}

void ElementListPanel::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    const int group = m_dropGroupRow;
    const int gap = m_dropGap;
    ResetDrag();
    if (group >= 0 && group < RowCount())
        RefreshRow(static_cast<std::size_t>(group));
    RefreshDropGap(gap);
}

void ElementListPanel::OnListSelection(wxCommandEvent&) { NotifySelectionChanged(); }

void ElementListPanel::OnMouseDoubleClickLeft(wxMouseEvent& event)
{
    const int row = HitTestRow(UnscrolledY(event.GetY()));
    if (row >= 0 && !IsLockedForEditing(Row(row).element))
        BeginRename(row);
}

void ElementListPanel::OnFocusChange(wxFocusEvent& event)
{
    // The focus mark comes and goes with the focus.
    Refresh(false);
    event.Skip();
}

void ElementListPanel::OnMouseDownRight(wxMouseEvent& event)
{
    const int row = HitTestRow(UnscrolledY(event.GetY()));
    if (row < 0)
        return;
    event.Skip();
    ShowRowMenu(row, event.GetPosition());
}

void ElementListPanel::OnContextMenuRequest(wxContextMenuEvent& event)
{
    // A right press opened its menu already; a request from the keyboard
    // carries no point and opens the menu of the row that has the keys, at
    // that row.
    if (event.GetPosition() != wxDefaultPosition || RowCount() == 0)
        return;
    int row = static_cast<int>(GetVisibleRowsBegin());
    for (int i = 0; i < RowCount(); ++i)
        if (IsCurrent(static_cast<std::size_t>(i))) {
            row = i;
            break;
        }
    if (row < 0 || row >= RowCount())
        return;
    const int top = (row - static_cast<int>(GetVisibleRowsBegin())) * S(kRowHeight);
    const int y = std::clamp(top + S(kRowHeight) / 2, 0, std::max(0, GetClientSize().y - 1));
    ShowRowMenu(row, wxPoint(GetClientSize().x / 2, y));
}

void ElementListPanel::ShowRowMenu(int row, const wxPoint& at)
{
    const std::size_t index = static_cast<std::size_t>(row);
    if (IsLockedForEditing(Row(row).element)) {
        if (IsSelected(index)) {
            Select(index, false);
            NotifySelectionChanged();
        }
    } else if (!IsSelected(index)) {
        DeselectAll();
        Select(index, true);
        NotifySelectionChanged();
    }

    wxMenu menu;
    menu.Append(kCommandCut, _("&Cut"));
    menu.Append(kCommandCopy, _("&Copy"));
    menu.Append(kCommandPaste, _("&Paste"));
    menu.Append(kCommandDuplicate, _("Du&plicate"));
    menu.AppendSeparator();
    menu.Append(kCommandBringToTop, _("Bring to &Top"));
    menu.Append(kCommandBringUp, _("Bring &Up"));
    menu.Append(kCommandSendDown, _("Send &Down"));
    menu.Append(kCommandSendToBottom, _("Send to &Bottom"));
    menu.AppendSeparator();
    menu.Append(kCommandGroup, _("&Group"));
    menu.Append(kCommandUngroup, _("&Ungroup"));
    menu.AppendSeparator();
    menu.Append(kCommandConvertToPath, _("Convert To &Path"));
    menu.Append(kCommandMakeCompoundPath, _("Make &Compound Path"));
    auto* fillRule = new wxMenu;
    fillRule->AppendCheckItem(kCommandFillRuleNonZero, _("Non-Zero"));
    fillRule->AppendCheckItem(kCommandFillRuleEvenOdd, _("Even-Odd"));
    menu.AppendSubMenu(fillRule, _("Fill &Rule"));
    menu.Append(kCommandReleaseCompoundPath, _("Re&lease Compound Path"));
    menu.Append(kCommandOutlineStroke, _("Outline Stroke"));
    menu.AppendSeparator();
    const int stylesId = wxWindow::NewControlId();
    menu.Append(stylesId, _("Edit Icon Styles..."), _("Manage the shared styles embedded in this SVG icon"));
    menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_host.ShowStylesPane(); }, stylesId);
    menu.AppendSeparator();
    menu.Append(kCommandRename, _("Rename"));
    menu.Append(kCommandClear, _("C&lear"));
    PopupMenu(&menu, at);
    wxWindow::UnreserveControlId(stylesId);
}

// ---- keys -----------------------------------------------------------------

bool ElementListPanel::ForwardKeyToCanvas(wxKeyEvent& event, bool keyUp)
{
    wxWindow* canvas = m_host.CanvasWindow();
    if (!canvas || wxGetTopLevelParent(this) != wxGetTopLevelParent(canvas))
        return false;
    wxKeyEvent copy(event);
    copy.SetEventType(keyUp ? wxEVT_KEY_UP : wxEVT_KEY_DOWN);
    copy.SetEventObject(canvas);
    copy.SetId(canvas->GetId());
    return canvas->GetEventHandler()->ProcessEvent(copy);
}

void ElementListPanel::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (!m_renaming &&
        (key == WXK_MENU || key == WXK_WINDOWS_MENU || (key == WXK_F10 && event.GetModifiers() == wxMOD_SHIFT))) {
        wxContextMenuEvent request(wxEVT_CONTEXT_MENU, GetId(), wxDefaultPosition);
        request.SetEventObject(this);
        OnContextMenuRequest(request);
        return;
    }
    wxWindow* canvas = m_host.CanvasWindow();
    if (IsNudgeArrowKey(event.GetKeyCode()) && !m_renaming && canvas) {
        wxKeyEvent copy(event);
        copy.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(copy);
        return;
    }
    event.Skip();
}

void ElementListPanel::OnArrowKey(wxKeyEvent& event)
{
    if (IsNudgeArrowKey(event.GetKeyCode()) && !m_renaming && ForwardKeyToCanvas(event, false))
        return;
    event.Skip();
}

void ElementListPanel::OnArrowKeyUp(wxKeyEvent& event)
{
    if (IsNudgeArrowKey(event.GetKeyCode()) && !m_renaming && ForwardKeyToCanvas(event, true))
        return;
    event.Skip();
}

// ---- renaming -------------------------------------------------------------

void ElementListPanel::BeginRename(int row)
{
    if (row == -1) {
        const std::vector<int>& rows = GetEditorSelection().selectedLayerRows;
        if (rows.empty())
            return;
        row = rows.front();
    }
    if (row < 0 || row >= static_cast<int>(std::min<std::size_t>(GetItemCount(), m_rows.size())))
        return;
    EndRename();
    m_renameRow = row;
    const wxRect r = GetItemRect(static_cast<std::size_t>(row));
    const int d = Row(row).depth;
    const int offset = S(36) + 2 * S(kColumn) + S(kColumn) * d;
    m_renameCtrl = new wxTextCtrl(this, wxID_ANY, Row(row).label, wxPoint(r.x + offset, r.y + S(6)),
                                  wxSize(std::max(S(20), r.width - offset), std::max(S(10), r.height - S(10))),
                                  wxTE_PROCESS_ENTER, wxDefaultValidator, wxS("text"));
    // Named before it takes the keys, so that the focus a reader hears
    // says what the box is for.
    swplatform::SetAccessibleName(*m_renameCtrl, _("Layer name").utf8_string());
    m_renameCtrl->SetFocus();
    m_renameCtrl->SelectAll();
    m_renameCtrl->Bind(wxEVT_TEXT_ENTER, &ElementListPanel::OnRenameEnter, this);
    m_renameCtrl->Bind(wxEVT_KILL_FOCUS, &ElementListPanel::OnRenameFocusLost, this);
    m_renameCtrl->Bind(wxEVT_CHAR_HOOK, &ElementListPanel::OnRenameKey, this);
    wxWindow* watched[] = {this, wxGetTopLevelParent(this), m_host.CanvasWindow(), m_host.ToolPaletteWindow()};
    for (wxWindow* window : watched) {
        if (!window)
            continue;
        window->Bind(wxEVT_LEFT_DOWN, &ElementListPanel::OnClickWhileRenaming, this);
        m_renameWatched.emplace_back(window);
    }
    m_renaming = true;
}

void ElementListPanel::UnwatchRenameClicks()
{
    for (wxWeakRef<wxWindow>& window : m_renameWatched)
        if (window)
            window->Unbind(wxEVT_LEFT_DOWN, &ElementListPanel::OnClickWhileRenaming, this);
    m_renameWatched.clear();
}

void ElementListPanel::EndRename()
{
    wxTextCtrl* box = m_renameCtrl;
    m_renameCtrl = nullptr;
    m_renameRow = -1;
    UnwatchRenameClicks();
    if (box) {
        box->Unbind(wxEVT_KILL_FOCUS, &ElementListPanel::OnRenameFocusLost, this);
        // The box may be inside one of its own events (Enter): it goes out
        // of sight and out of the focus now, and away once that is over.
        // When it held the keys (asked before it hides, which hands them to
        // no window) they come back to the list, on the row renamed, once
        // the box is gone: while the list holds a child that takes the
        // keys, the toolkit passes its own focus on to that child.
        const bool heldKeys = wxWindow::FindFocus() == box;
        box->Hide();
        CallAfter([this, box, heldKeys] {
            box->Destroy();
            if (heldKeys && !m_renaming)
                SetFocus();
        });
    }
    Refresh();
    m_renaming = false;
}

void ElementListPanel::OnRenameEnter(wxCommandEvent&)
{
    m_renaming = false;
    const int row = m_renameRow;
    if (row >= 0 && row < RowCount() && m_renameCtrl) {
        wxString name = m_renameCtrl->GetValue();
        name.Trim(true);
        const wxString old = Row(row).label;
        SVGElement* element = Row(row).element;
        wxlunasvg::Document* model = m_host.ActiveElementModel();
        // The box goes first: the command's refresh rebuilds the rows.
        EndRename();
        if (model)
            m_host.SubmitCommand(std::make_unique<RenameCommand>(model, element, name, old));
        return;
    }
    EndRename();
}

void ElementListPanel::OnRenameFocusLost(wxFocusEvent& event)
{
    event.Skip();
    // Destroying the box from inside its own focus event is not safe.
    CallAfter([this] {
        if (m_renaming)
            EndRename();
    });
}

void ElementListPanel::OnRenameKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE) {
        CallAfter([this] { EndRename(); });
        return;
    }
    event.Skip();
}

void ElementListPanel::OnClickWhileRenaming(wxMouseEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != m_renameCtrl && m_renaming)
        CallAfter([this] {
            if (m_renaming)
                EndRename();
        });
}

}  // namespace sw
