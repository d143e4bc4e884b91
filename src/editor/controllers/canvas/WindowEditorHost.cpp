/*
 * Adapts the window to the interface that document commands call, by forwarding each request to a
 * callback or to the layers list. Selection and lock queries go through List(), and when there is
 * no list they give a neutral answer or fall back to the base class. View requests go through
 * Canvas(), which expects a canvas to exist. Selection lives in two places, the list's rows and
 * the editor's own selection state, so the methods that replace or clear the whole selection touch
 * both.
 */
#include "editor/controllers/canvas/WindowEditorHost.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/SpriteWrappers.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/canvas/Tool.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/panels/ElementListPanel.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

namespace {

class WindowEditorHost : public EditorHost {
public:
    explicit WindowEditorHost(WindowEditorHostParts parts) : m_parts(std::move(parts)) {}
    qvSvgDocument* ActiveDocument() override { return m_parts.activeDocument(); }
    void UpdateStatusText() override { m_parts.updateStatusText(); }
    void UpdateTitle() override { m_parts.updateTitle(); }
    // The layers list owns the selection and the locks.
    bool HasLayersList() const override { return List() != nullptr; }
    void PopulateLayers(wxlunasvg::Document* document) override
    {
        if (ElementListPanel* list = List())
            list->Populate(document);
    }
    void ClearLayerSelection() override
    {
        if (ElementListPanel* list = List())
            list->DeselectAll();
    }
    // Without a list the answer is -1, the same kind of value a caller must already treat as no
    // row.
    int SelectElementId(std::uint32_t serial) override { return List() ? List()->SelectElementId(serial) : -1; }
    void SelectElementIds(const std::vector<std::uint32_t>& serials) override
    {
        if (ElementListPanel* list = List())
            list->SelectElementIds(serials);
    }
    bool CollectSelection() override { return List() && List()->CollectSelection(); }
    bool IsElementLocked(const wxlunasvg::SVGElement* element) const override
    {
        // Without a list nothing counts as locked; the two lock queries below answer the same way.
        return List() && List()->IsElementLocked(element);
    }
    bool HasLockedDescendant(const wxlunasvg::SVGElement* element) const override
    {
        return List() && List()->HasLockedDescendant(element);
    }
    bool IsLockedForEditing(const wxlunasvg::SVGElement* element) const override
    {
        return List() && List()->IsLockedForEditing(element);
    }
    void NoteChangedElements(const std::vector<std::uint32_t>& serials) override
    {
        if (ElementListPanel* list = List())
            list->NoteChangedElements(serials);
    }
    int LayerRowCount() const override
    {
        const ElementListPanel* list = List();
        // The smaller of the control's item count and the list's own row count, so an index below
        // it is valid in both. With 12 items shown but 10 rows held, the count is 10.
        return list ? static_cast<int>(std::min<std::size_t>(list->GetItemCount(), list->RowCount())) : 0;
    }
    wxlunasvg::SVGElement* LayerRowElement(int row) const override
    {
        const ElementListPanel* list = List();
        return list && row >= 0 && row < list->RowCount() ? list->Row(row).element : nullptr;
    }
    bool IsLayerRowSelected(int row) const override
    {
        // LayerRowCount() is 0 without a list, so the range check fails first and List() is never
        // dereferenced while null.
        return row >= 0 && row < LayerRowCount() && List()->IsSelected(static_cast<std::size_t>(row));
    }
    std::vector<int> SelectedLayerRows() const override
    {
        std::vector<int> rows;
        const ElementListPanel* list = List();
        if (!list)
            return rows;
        // Only a multiple selection is read from the list's record; no row or a single row is left
        // to the base class.
        if (!list->HasMultipleSelection())
            return EditorHost::SelectedLayerRows();
        // From the list's record of its selection rather than by asking
        // every row: after a Select All the list box answers each row by a
        // search, and every command's refresh asks.
        list->GetSelectedRows(rows);
        const int count = LayerRowCount();
        // The record may hold rows past the current count; they are dropped so that callers can
        // index with what they get. With a count of 10, rows {3, 9, 10} become {3, 9}.
        rows.erase(std::remove_if(rows.begin(), rows.end(), [count](int row) { return row >= count; }), rows.end());
        return rows;
    }
    void SelectElements(const std::vector<wxlunasvg::SVGElement*>& elements) override
    {
        if (ElementListPanel* list = List())
            list->SelectElements(elements);
    }
    bool SelectElementsByOrdinals(const std::vector<std::uint32_t>& serials, std::string& error,
                                  TextNote* note = nullptr) override
    {
        ElementListPanel* list = List();
        if (!list)
            return EditorHost::SelectElementsByOrdinals(serials, error, note);
        // Every serial without a row is named, in the order given, as the
        // main window's own selection by ordinals names them.
        std::string missing;
        std::uint64_t missingCount = 0;
        for (const std::uint32_t serial : serials) {
            bool found = false;
            // Stops at the first row whose element has this serial; rows without an element are
            // passed over.
            for (int row = 0; row < list->RowCount() && !found; ++row)
                found = list->Row(row).element && list->Row(row).element->serial() == static_cast<int>(serial);
            if (!found) {
                // For serials {4, 9, 7} where only 4 has a row, this builds "9, 7" with a count of
                // 2. A missing serial given twice is named and counted twice.
                missing += (missing.empty() ? "" : ", ") + std::to_string(serial);
                ++missingCount;
            }
        }
        // Checked before anything is deselected, so a failed request leaves the previous selection
        // as it was. An empty request has nothing missing: it goes on to clear the selection and
        // succeeds.
        if (!missing.empty()) {
            TextNote reason = TextNote::PluralCount("Ordinal(s) not found: {ordinals}",
                                                    "Ordinal(s) not found: {ordinals}", missingCount);
            reason.Value("ordinals", missing);
            error = EnglishNote(reason);
            if (note)
                *note = reason;
            return false;
        }
        list->DeselectAll();
        // The qualifier picks the namespace function; unqualified, the name would mean this
        // class's own ClearSelection().
        sw::ClearSelection();
        list->SelectElementIds(serials);
        // Sent last, so that whoever is notified finds the finished selection and not the cleared
        // one in between.
        list->NotifySelectionChanged();
        return true;
    }
    void ClearSelection() override
    {
        // Without the qualifier this would call itself without end.
        sw::ClearSelection();
        if (ElementListPanel* list = List())
            list->DeselectAll();
    }
    void SetSelectedPathPoints(const std::vector<std::int64_t>& keys) override
    {
        // Replaces the earlier keys; an empty vector leaves no point selected.
        GetEditorSelection().selectedPointKeys.assign(keys.begin(), keys.end());
    }
    void CancelTool() override
    {
        if (SvgCanvas* canvas = m_parts.canvas())
            if (Tool* tool = canvas->GetTool())
                tool->Cancel();
    }
    void RefreshSelectionInfo() override { m_parts.refreshSelectionInfo(); }
    void UpdateControlBar() override { m_parts.updateControlBar(); }
    void RefreshControlBar() override { m_parts.updateControlBar(); }
    void RefreshDocumentViews() override
    {
        m_parts.repaintCanvas();
        m_parts.refreshSourceWindow();
    }
    void RepaintCanvas() override { m_parts.repaintCanvas(); }
    void SaveSpriteEntryView(SpriteEditingSession& session) override
    {
        SvgCanvas* canvas = m_parts.canvas();
        // Compared by address: the view is stored only if the canvas is showing this very session,
        // since another session's view would not belong to it.
        if (canvas && canvas->GetSpriteSession().get() == &session)
            canvas->StoreSpriteEntryView();
    }
    int ActiveToolId() const override { return m_parts.activeToolId(); }
    void SetPenWorkingPath(const EditablePath* path) override { m_parts.penWorkingPathChanged(path); }
    void ZoomToFit() override
    {
        Canvas().UpdateLayout(true);
        m_parts.repaintCanvas();
    }
    void UpdateVirtualSize() override { Canvas().UpdateVirtualSize(); }
    void CenterOnPoint(double x, double y) override
    {
        Canvas().CenterOnPoint({static_cast<float>(x), static_cast<float>(y)});
    }
    float CanvasMargin() const override { return Canvas().GetMargin(); }
    void SetCanvasMargin(float margin) override { Canvas().SetMargin(margin); }
    int CanvasZoom() const override { return static_cast<int>(Canvas().GetZoom()); }
    void CanvasScrollPosition(int& x, int& y) const override { Canvas().GetViewStart(&x, &y); }
    // Through the installed document services, which tests script.
    int qvMessageBox(const std::string& message, const std::string& caption, long style) override
    {
        // Message and caption are converted from UTF-8, and the style goes between them in this
        // call, unlike in the method's own parameters.
        return swsvg::CurrentDocumentServices().MessageBox(wxString::FromUTF8(message), style,
                                                           wxString::FromUTF8(caption), {});
    }

private:
    // Asked anew on each call, so a list created or removed later is noticed. The layers
    // controller itself must be set; only its list may be null.
    ElementListPanel* List() const { return m_parts.layers->List(); }
    // Callers must be sure that a canvas exists. CancelTool and SaveSpriteEntryView, which may run
    // without one, ask the callback directly and check the result.
    SvgCanvas& Canvas() const { return *m_parts.canvas(); }

    WindowEditorHostParts m_parts;
};

}  // namespace

std::unique_ptr<EditorHost> MakeWindowEditorHost(WindowEditorHostParts parts)
{
    return std::make_unique<WindowEditorHost>(std::move(parts));
}

}  // namespace sw
