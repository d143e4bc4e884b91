// The layers list: one row per drawable element of the open icon, frontmost
// first, with an eye, a lock, a thumbnail and a name. It is the one owner of
// the editor selection: the canvas tools, the main window's commands and the
// MCP tools select through it, and every change of its selected rows is
// published into the program-wide editor selection (CollectSelection).
//
// Callers may rely on:
// - rows are in depth-first order, a parent before its children, children
//   in reverse document order; only circle, ellipse, g, a, line, path,
//   polygon, polyline, rect and svg get rows, and nothing below another kind;
// - locks live only here (never in the document, never undoable); Populate
//   forgets only the locks of serials that left the document, so the
//   unlisted descendants of a locked group (a text) stay locked with it;
// - no select operation selects a row that is locked for editing;
// - row element pointers are valid until the next structural change, which
//   is always followed by Populate;
// - a thumbnail is rendered when its row is first drawn and kept by serial
//   until the history reports the element, an ancestor or a descendant
//   changed (or an edit the history did not record happened).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/string.h>
#include <wx/timer.h>
#include <wx/vlbox.h>
#include <wx/weakref.h>

#include "svg/model/wxlunasvg.h"

class wxTextCtrl;

namespace swplatform {
class AccessibleWindow;
}

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

class EditablePath;
class SidePanelHost;

// Sent by the list (with its window id) after its selection was published:
// the integer is the only selected row when exactly one is published (else
// -1), the string that row's label (else empty).
wxDECLARE_EVENT(EVT_ELEMENT_LIST_SELECTION_CHANGED, wxCommandEvent);

struct ElementListRow {
    // The element's id; empty when it has none.
    wxString label;
    int depth = 0;
    // Its visibility attribute is not "hidden" and the last layout shows it.
    bool visible = true;
    wxlunasvg::SVGElement* element = nullptr;  // not owned
};

// What the list remembers while the Icon Explorer page hides it.
struct ElementListSavedSelection {
    bool suspended = false;
    std::vector<int> serials;
    int currentSerial = -1;

    // The rows whose serials were saved, in row order, and the row of the
    // saved current serial (-1 when none).
    void ResolveRows(const std::vector<ElementListRow>& rows, std::vector<int>& selected, int& current) const;
};

// The element kinds that get a row.
bool IsListedElementKind(const wxlunasvg::SVGElement* element);
// g, a and svg.
bool IsGroupElementKind(const wxlunasvg::SVGElement* element);
// The text a row shows: its label, else a placeholder by kind ("<group>",
// "<compound path>", "<circle>" for an ellipse with equal radii ...).
wxString ElementListRowText(const ElementListRow& row);
// The element alone on an n x n opaque square of the panel background
// (light 240, 240, 240; dark 48, 48, 48), shown even when it is hidden;
// an empty bitmap for no element or when it cannot be drawn.
wxBitmap RenderElementThumbnail(wxlunasvg::SVGElement* element, int n, bool dark);
// The same square as n * n red, green and blue bytes (empty when it cannot
// be drawn), for a worker that draws on a tree of its own.
std::vector<unsigned char> RenderElementThumbnailPixels(wxlunasvg::SVGElement* element, int n, bool dark);

class ElementListPanel : public wxVListBox {
public:
    ElementListPanel(wxWindow* parent, std::shared_ptr<SidePanelHost> host);
    ~ElementListPanel() override;

    // --- rows ---
    void Populate(wxlunasvg::Document* document);
    // No rows, no selection, no locks, nothing saved; the suspended flag
    // and the editor selection stay as they are.
    void Clear();
    // Hidden behind the Icon Explorer page: no rows shown, list disabled;
    // resuming selects the saved serials again without publishing.
    void SetSuspended(bool suspend);
    bool IsSuspended() const { return m_savedSelection.suspended; }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const ElementListRow& Row(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    // The history names the serials a step changed, inserted or removed;
    // their thumbnails (and their ancestors' and descendants') are drawn
    // again at the next paint.
    void NoteChangedElements(const std::vector<std::uint32_t>& serials);
    // Thumbnails rendered since the panel was made (benchmarks and tests).
    std::size_t ThumbnailRenderCount() const { return m_thumbnailRenders; }
    // The current picture of the row with `serial`, null while none is
    // made; whether large pictures wait for a worker or are being drawn.
    const wxBitmap* CurrentThumbnail(int serial) const
    {
        const auto found = m_thumbnails.find(serial);
        return found == m_thumbnails.end() ? nullptr : &found->second;
    }
    bool LargeThumbnailsPending() const { return m_thumbnailWorkerBusy || !m_largeThumbnailsDue.empty(); }

    // --- locks ---
    bool IsElementLocked(const wxlunasvg::SVGElement* element) const;
    bool HasLockedDescendant(const wxlunasvg::SVGElement* element) const;
    bool IsFullyLocked(const wxlunasvg::SVGElement* element) const;
    // Groups count their locked descendants; every select operation and
    // every row interaction uses this test.
    bool IsLockedForEditing(const wxlunasvg::SVGElement* element) const;
    void ToggleLock(int row);
    void ToggleVisibility(int row);

    // --- selecting (each republishes the editor selection) ---
    void SelectElements(const std::vector<wxlunasvg::SVGElement*>& elements);
    void SelectElementIds(std::vector<std::uint32_t> serials);
    void SelectAllExceptIds(std::vector<std::uint32_t> serials);
    // The row selected, or -1 when no row has the serial or it is locked.
    int SelectElementId(std::uint32_t serial);
    void DeselectElementId(std::uint32_t serial);
    void DeselectGroups();

    // The list box's own calls, which also note the rows they select so that
    // publishing finds them without asking every row (see ListSelectedRows).
    bool Select(size_t item, bool select = true);
    void SetSelection(int selection);
    bool DeselectAll();
    // The list box's other calls that change what is selected.
    bool SelectRange(size_t from, size_t to);
    bool SelectAll();
    void Toggle(size_t item);
    void SetItemCount(size_t count);

    // --- publishing ---
    bool CollectSelection(std::vector<int>& layerIds, std::vector<wxlunasvg::Element>& elements);
    // The same into the program-wide editor selection.
    bool CollectSelection();
    void NotifySelectionChanged();
    // Serials of every row shown selected, locked or not, in row order.
    void GetSelectedElementIds(std::vector<int>& serials) const;
    // Every row shown selected, in row order, found from the rows listed
    // last and those selected since: the cost follows the selection and
    // its changes, not the length of the list.
    void GetSelectedRows(std::vector<int>& rows) const;

    // --- queries ---
    void CollectElements(std::vector<wxlunasvg::SVGElement*>& elements, bool includeGroups) const;
    // b is a or lies below a, through listed kinds only.
    static bool IsSameOrDescendant(const wxlunasvg::Document* document, const wxlunasvg::SVGElement* a,
                                   const wxlunasvg::SVGElement* b);
    // The direct-selection marquee in document units.
    void SelectPathPointsInRect(float left, float top, float right, float bottom, bool toggle);

    // --- interaction ---
    // Row -1: the first selected row.
    void BeginRename(int row);
    void EndRename();
    bool IsRenaming() const { return m_renaming; }
    wxTextCtrl* RenameBox() const { return m_renameCtrl; }
    // y in unscrolled list coordinates.
    int HitTestRow(int y) const;
    void RefreshDropGap(int gap);
    bool ForwardKeyToCanvas(wxKeyEvent& event, bool keyUp);
    int DropGap() const { return m_dropGap; }
    int DropGroupRow() const { return m_dropGroupRow; }
    bool IsDragging() const { return m_dragging; }

    // A new font is measured again.
    bool SetFont(const wxFont& font) override;

protected:
    // Every event the list box handles may change what is selected.
    bool TryBefore(wxEvent& event) override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;

private:
    void AddElementRows(wxlunasvg::SVGElement* root);
    void PruneLocks();
    void SetElementLockedRecursive(wxlunasvg::SVGElement* element, bool locked,
                                   std::unordered_set<int>& affected);
    void RemovePointsOfSerial(int serial);
    // The selected rows below `shown`, in row order.
    void ListSelectedRows(std::vector<int>& rows, std::size_t shown) const;
    void NoteSelectedRow(std::size_t row);
    // Where the selected rows are looked for: the rows found by the last
    // listing (sorted), the rows selected through this class since (any
    // order), and the row the search for the others starts from.
    mutable std::vector<int> m_lastSelectedRows;
    mutable std::vector<int> m_selectionHints;
    int m_selectionOrigin = 0;
    // The list box tells whether a row is selected by a search through all
    // selected rows: a listing made while nothing could change what is
    // selected (no call that selects, no new row count, no event handled
    // since) is given again as it was. Each of those moves the count on.
    std::uint64_t m_selectionChanges = 0;
    // Moved on by what may take a row out of the selection: while it stays,
    // the rows listed last and those selected since are all still selected.
    std::uint64_t m_unselectingChanges = 0;
    mutable std::uint64_t m_listedAtUnselecting = ~std::uint64_t{0};
    mutable std::uint64_t m_listedAtChange = ~std::uint64_t{0};
    mutable std::size_t m_listedShown = 0;
    mutable std::size_t m_listedCount = 0;
    // Selects rows for which `wanted` holds and that are not locked; the
    // first becomes current when nothing was selected before.
    void SelectRowsWhere(const std::function<bool(const ElementListRow&)>& wanted);
    int UnscrolledY(int clientY) const;
    const wxBitmap& ThumbnailOf(const ElementListRow& row) const;
    const wxFont& RowFont() const;
    const wxBitmap& EyeIcon() const;
    const wxBitmap& LockIcon() const;
    // Before the first rebuild reads the model's change count.
    static void MakeRowIcons();
    bool Dark() const;
    void ResetDrag();
    void UnwatchRenameClicks();

    void BindInput();
    // The list as a tree of its rows on the accessibility bus.
    void MakeScreenReaderObject();
    void OnMouseDownLeft(wxMouseEvent& event);
    void OnMouseUpLeft(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnListSelection(wxCommandEvent& event);
    void OnMouseDoubleClickLeft(wxMouseEvent& event);
    void OnFocusChange(wxFocusEvent& event);
    void OnMouseDownRight(wxMouseEvent& event);
    void OnContextMenuRequest(wxContextMenuEvent& event);
    // The row's menu at a client point, the row selected first.
    void ShowRowMenu(int row, const wxPoint& at);
    void OnKeyDown(wxKeyEvent& event);
    void OnArrowKey(wxKeyEvent& event);
    void OnArrowKeyUp(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnRenameEnter(wxCommandEvent& event);
    void OnRenameFocusLost(wxFocusEvent& event);
    void OnRenameKey(wxKeyEvent& event);
    void OnClickWhileRenaming(wxMouseEvent& event);

    std::shared_ptr<SidePanelHost> m_hostHolder;
    SidePanelHost& m_host;
    std::unique_ptr<swplatform::AccessibleWindow> m_screenReader;
    std::vector<ElementListRow> m_rows;
    // What each row was read from: a row whose element still has the same
    // serial and attribute revision has the same label and visibility
    // attribute. The rows of the rebuild before are kept only while the
    // next one runs (and for their storage).
    struct RowSource {
        int serial = -1;
        std::uint64_t attributeRevision = 0;
        bool hiddenAttribute = false;
    };
    std::vector<RowSource> m_rowSources;
    std::vector<ElementListRow> m_previousRows;
    std::vector<RowSource> m_previousRowSources;
    // The deepest the rebuild's walk went, so that it allocates once.
    std::size_t m_stackPeak = 0;
    std::unordered_set<int> m_lockedIds;
    ElementListSavedSelection m_savedSelection;

    // Thumbnails by serial, rendered on first paint.
    mutable std::unordered_map<int, wxBitmap> m_thumbnails;
    // Thumbnails an edit made old. The picture of a large subtree (the
    // root's row draws the whole icon) is not drawn again for every key:
    // the old one stands in until the keys rest, then the rows draw anew.
    mutable std::unordered_map<int, wxBitmap> m_oldThumbnails;
    // The rows of large subtrees waiting for their picture: a worker draws
    // them on its own copy of the tree once the edits rest, and a picture
    // of a tree edited meanwhile is dropped for a newer one.
    mutable std::unordered_set<int> m_largeThumbnailsDue;
    mutable wxTimer m_thumbnailCatchUp;
    bool m_thumbnailWorkerBusy = false;
    struct ThumbnailMailbox;
    std::shared_ptr<ThumbnailMailbox> m_thumbnailMailbox;
    struct DrawnThumbnail {
        int serial = -1;
        std::vector<unsigned char> pixels;
    };
    // How long the edits rest before a worker draws the large pictures.
    static constexpr int kLargeThumbnailRestMilliseconds = 300;
    int ThumbnailPixels() const;
    void RetireThumbnail(int serial);
    void OnThumbnailCatchUp(wxTimerEvent& event);
    void OnLargeThumbnailsDrawn(std::uint64_t atChanges, int size, bool dark, std::vector<DrawnThumbnail> drawn);
    mutable std::size_t m_thumbnailRenders = 0;
    mutable bool m_thumbnailsDark = false;
    std::unordered_set<int> m_changedSerials;
    std::uint64_t m_modelChangesSeen = 0;
    // Placeholders of rows without an id, made when first drawn.
    mutable std::unordered_map<int, wxString> m_placeholders;
    // The height of each drawn row's text, with the text it was measured for.
    struct TextHeight {
        wxString text;
        wxCoord height = -1;
    };
    mutable std::unordered_map<int, TextHeight> m_textHeights;
    mutable wxFont m_rowFont;

    int m_dragRow = -1;
    bool m_dragging = false;
    int m_dropGap = -1;
    int m_dropGroupRow = -1;
    bool m_duplicateDrag = false;
    wxTextCtrl* m_renameCtrl = nullptr;
    int m_renameRow = -1;
    bool m_renaming = false;
    std::vector<wxWeakRef<wxWindow>> m_renameWatched;
};

}  // namespace sw
