// Resize Icon, Resize Canvas, Responsive Icon, SVG Properties and Fit Icon
// to Canvas.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <wx/event.h>

#include "commands/CanvasResizeCommands.h"
#include "commands/CommandBatch.h"
#include "commands/GeometryEdits.h"
#include "commands/IconArtworkResize.h"
#include "commands/ResizeCommands.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "commands/history/CommandHistory.h"
#include "common/text/NumberText.h"
#include "editor/controllers/iconmenu/IconMenuController.h"
#include "editor/dialogs/ResizeDialogs.h"
#include "editor/dialogs/SvgDocumentPropertiesDialog.h"
#include "editor/panels/ElementListPanel.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "ui/ShownNote.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"

namespace sw {

namespace {

// The number at the start of an attribute text, units and the rest ignored;
// 0 when the text does not start with one.
float LeadingNumber(std::string_view text)
{
    // For "+2.5px" the plus is dropped, the decimal match covers "2.5" and the unit is left
    // unread, which gives 2.5. For "auto" nothing matches and the result is 0.
    text = TrimClassicSpace(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const std::size_t length = MatchDecimal(text);
    float value = 0.f;
    if (length == 0 || ReadDecimal(text.substr(0, length), value) == NumberRead::Invalid)
        return 0.f;
    // An infinite or NaN value would spread through each box computed from it, so it becomes 0
    // here.
    return std::isfinite(value) ? value : 0.f;
}

// An icon counts as responsive only when both root sizes are missing. One with just a width is
// not, so the Responsive Icon command would make it responsive rather than give it sizes.
bool IsRootResponsive(const qvSvgDocument& document)
{
    return document.GetWidthText().empty() && document.GetHeightText().empty();
}

}  // namespace

// Examples with a stroke colour set: no stroke-width gives 1, the SVG default; "2px" gives 2; "-3"
// gives 0. A stroke-opacity of "0" gives 0 whatever the width. Callers add or take away half of
// the result on each side, as a stroke is centred on its outline.
float GetElementStrokeExtent(const wxlunasvg::SVGElement* element)
{
    if (!element)
        return 0.f;
    // Only the element's own values: a stroke it inherits from a group does
    // not widen what it paints in the fit's measure.
    const std::string& stroke = element->getAttribute("stroke");
    if (stroke.empty() || stroke == "none")
        return 0.f;
    const std::string& opacity = element->getAttribute("stroke-opacity");
    if (!opacity.empty() && LeadingNumber(opacity) <= 0.f)
        return 0.f;
    const std::string& width = element->getAttribute("stroke-width");
    if (width.empty())
        return 1.f;
    const float value = LeadingNumber(width);
    return value > 0.f ? value : 0.f;
}

// Tries three boxes in order: the fill box, the computed box less half the stroke on each side,
// and the computed box as it is. Boxes are held as edges, so a negative width or height marks one
// that can't be used.
GeometryBox GetElementGeometryBox(const wxlunasvg::SVGElement* element)
{
    const wxlunasvg::Box computed = wxlunasvg::Element(const_cast<wxlunasvg::SVGElement*>(element)).computeBoundingBox();
    const GeometryBox whole{computed.x, computed.y, computed.x + computed.w, computed.y + computed.h};
    if (!element)
        return whole;
    const wxlunasvg::Rect fill = element->fillBoundingBox();
    const GeometryBox own{fill.x, fill.y, fill.x + fill.w, fill.y + fill.h};
    // Zero passes on purpose: a horizontal line has a box without height that is still a valid
    // place.
    if (own.right - own.left >= 0.f && own.bottom - own.top >= 0.f)
        return own;
    const float half = GetElementStrokeExtent(element) / 2.f;
    // A computed box from 0 to 10 with a stroke of 2 becomes 1 to 9. If the stroke is wider than
    // the box the edges cross, and the test below falls back to the whole box.
    const GeometryBox shrunk{whole.left + half, whole.top + half, whole.right - half, whole.bottom - half};
    if (half > 0.f && shrunk.right - shrunk.left >= 0.f && shrunk.bottom - shrunk.top >= 0.f)
        return shrunk;
    return whole;
}

// --- sizes and properties ---

void IconMenuController::ResizeIcon(bool artwork)
{
    // A sprite icon is resized in the sprite, by the sprite workspace.
    if (m_host.spriteOnCanvas && m_host.spriteOnCanvas()) {
        // The method returns whether or not the sprite commands are installed, so the document
        // path below never runs for a sprite icon.
        if (m_spriteIcons)
            m_spriteIcons->Resize(artwork);
        return;
    }
    qvSvgDocument* document = DocumentWithModel();
    // The bridge runs these ids as menu commands: a call during a tool drag
    // must not edit under it.
    if (!document || ExplorerActive() || Blocked(false))
        return;
    // Kept to compare after the dialog: the same document object may hold another model by then.
    wxlunasvg::Document* model = document->GetElementModel();
    // The fractions are cut off, so a width of 24.6 is offered as 24.
    const int width = static_cast<int>(document->GetWidth());
    const int height = static_cast<int>(document->GetHeight());
    std::unique_ptr<SquareSizeDialog> dialog;
    if (artwork)
        dialog = std::make_unique<ResizeIconDialog>(m_host.window, width, height);
    else
        dialog = std::make_unique<ResizeCanvasDialog>(m_host.window, width, height);
    if (RunDialog(*dialog) != wxID_OK)
        return;
    // The order matters: the saved `document` is dereferenced only once it is known to be the
    // current one, because it may have been destroyed while the dialog was open.
    if (DocumentWithModel() != document || document->GetElementModel() != model || ExplorerActive() ||
        Blocked(false))
        return;
    // The dialog is closed but not yet destroyed, so its fields can still be read. A fraction
    // typed there is dropped: 32.9 becomes 32.
    const float newWidth = static_cast<float>(std::trunc(dialog->GetWidthField()->GetValue()));
    const float newHeight = static_cast<float>(std::trunc(dialog->GetHeightField()->GetValue()));
    if (artwork) {
        // Refused before the step, in the command line's words, so that the
        // person reads what the icon holds rather than a failed edit.
        std::string refusal;
        TextNote note;
        if (!QualifyIconResize(model, newWidth, newHeight, refusal, &note)) {
            ShowMessage(ShownMessage(note, refusal), wxOK | wxICON_INFORMATION, _("Resize Icon"));
            return;
        }
        // The shapes are listed here, after the dialog, so that the pointers come from the rows as
        // they are now. Resize Canvas below passes no shapes, since the drawing keeps its size.
        m_host.submit(MakeResizeIconCommand(model, ListedShapes(), newWidth, newHeight, document));
    } else {
        m_host.submit(MakeResizeCanvasCommand(model, newWidth, newHeight, document));
    }
}

void IconMenuController::OnIconResize(wxCommandEvent&) { ResizeIcon(true); }

void IconMenuController::OnIconResizeCanvas(wxCommandEvent&) { ResizeIcon(false); }

// Looks only at the document; ResizeIcon makes its own checks for the Explorer and a blocked
// window, and returns without a dialog when one applies.
void IconMenuController::OnUpdateIconResize(wxUpdateUIEvent& event)
{
    if (m_host.spriteOnCanvas && m_host.spriteOnCanvas()) {
        event.Enable(m_spriteIcons && m_spriteIcons->CanResize());
        return;
    }
    event.Enable(DocumentWithModel() != nullptr);
}

// A toggle: the direction is read from the document at the moment of the command, not from the
// menu's check mark.
void IconMenuController::OnIconResponsive(wxCommandEvent&)
{
    qvSvgDocument* document = DocumentWithModel();
    if (!document || ExplorerActive() || Blocked(false))
        return;
    const bool makeResponsive = !IsRootResponsive(*document);
    std::unique_ptr<Command> command;
    wxString error;
    // Handed to the command along with the edit, so it holds only `this` and asks for each
    // callback when it runs.
    auto refresh = [this] {
        if (m_host.repaintCanvas)
            m_host.repaintCanvas();
        if (m_host.updateStatusText)
            m_host.updateStatusText();
    };
    if (!document->PrepareExplicitDimensionsCommand(makeResponsive, command, &error, refresh)) {
        ShowMessage(error, wxOK | wxICON_ERROR, _("Responsive Icon"));
        return;
    }
    // Preparation can succeed and leave the command null; then there is nothing to submit and no
    // undo step is made.
    if (command)
        m_host.submit(std::move(command));
}

// The check mark is cleared as well as the item disabled, so that a closed icon's state does not
// linger in the menu.
void IconMenuController::OnUpdateIconResponsive(wxUpdateUIEvent& event)
{
    const qvSvgDocument* document = DocumentWithModel();
    if (!document) {
        event.Enable(false);
        event.Check(false);
        return;
    }
    event.Enable(!ExplorerActive() && !Blocked(true));
    event.Check(IsRootResponsive(*document));
}

void IconMenuController::OnIconProperties(wxCommandEvent&)
{
    if (m_host.spriteOnCanvas && m_host.spriteOnCanvas()) {
        if (m_spriteIcons)
            m_spriteIcons->EditProperties();
        return;
    }
    qvSvgDocument* document = DocumentWithModel();
    if (!document || ExplorerActive() || Blocked(false))
        return;
    wxlunasvg::Document* model = document->GetElementModel();
    // Rounded here, unlike in ResizeIcon, which truncates: a width of 24.6 is shown as 25.
    const int canvasWidth = static_cast<int>(std::lround(document->GetWidth()));
    const int canvasHeight = static_cast<int>(std::lround(document->GetHeight()));
    const bool responsive = IsRootResponsive(*document);
    wxString widthText = document->GetWidthText();
    wxString heightText = document->GetHeightText();
    // A responsive icon has no size texts, so the document is asked for explicit ones and the
    // dialog's fields have something to start from.
    if (responsive)
        document->GetExplicitDimensions(widthText, heightText);
    SvgDocumentPropertiesDialog dialog(m_host.window, canvasWidth, canvasHeight, widthText, heightText,
                                       document->GetViewBoxText(), document->GetRootId(), document->GetTitle(),
                                       document->GetDescription(), document->GetPreserveAspectRatio(), responsive);
    if (RunDialog(dialog) != wxID_OK)
        return;
    if (DocumentWithModel() != document || document->GetElementModel() != model || ExplorerActive() ||
        Blocked(false))
        return;
    // The positions are the contract with PrepareIconPropertiesCommand: width, height, id, title,
    // description, preserveAspectRatio. A reordering here has to be matched there.
    wxString request[6] = {dialog.GetSvgWidthText(), dialog.GetSvgHeightText(),  dialog.GetSvgId(),
                           dialog.GetTitleText(),    dialog.GetDescriptionText(), dialog.GetPreserveAspectRatio()};
    // Two empty sizes would describe a responsive root, which contradicts the dialog's choice, so
    // the document supplies both. If just one is empty, the request goes on as typed.
    if (!dialog.IsResponsive() && request[0].empty() && request[1].empty()) {
        wxString error;
        if (!document->GetExplicitDimensions(request[0], request[1], &error)) {
            ShowMessage(error, wxOK | wxICON_ERROR, _("SVG Properties"));
            return;
        }
    }
    // The step's refresh runs at undo and redo too, perhaps with another
    // document on the canvas: it touches the views only for its own.
    auto refresh = [this, document, model] {
        // Compares the captured pointer before it is used: at a later undo that document may be
        // gone, and the || stops before touching it.
        if (DocumentWithModel() != document || document->GetElementModel() != model)
            return;
        // Layout and index are brought up to date first, because the list, the selection details
        // and the canvas are then refreshed from the model.
        model->updateLayout();
        document->RebuildIndex();
        if (ElementListPanel* list = List())
            list->Populate(model);
        if (m_host.refreshSelectionInfo)
            m_host.refreshSelectionInfo();
        if (m_host.repaintCanvas)
            m_host.repaintCanvas();
        if (m_host.updateStatusText)
            m_host.updateStatusText();
    };
    std::unique_ptr<Command> command;
    wxString error;
    // On failure the error is shown and nothing has been submitted, so the history stays as it
    // was.
    if (!document->PrepareIconPropertiesCommand(request, command, &error, refresh)) {
        ShowMessage(error, wxOK | wxICON_ERROR, _("SVG Properties"));
        return;
    }
    if (command)
        m_host.submit(std::move(command));
}

void IconMenuController::OnUpdateIconProperties(wxUpdateUIEvent& event)
{
    if (m_host.spriteOnCanvas && m_host.spriteOnCanvas()) {
        event.Enable(m_spriteIcons && m_spriteIcons->CanEditProperties());
        return;
    }
    event.Enable(DocumentWithModel() && !ExplorerActive() && !Blocked(true));
}

// --- Fit Icon to Canvas ---

void IconMenuController::OnIconFitToCanvas(wxCommandEvent&) { FitIconToCanvas(); }

// Enabled as soon as one row holds a shape, the same test as in ListedShapes; the loop ends at the
// first hit, since update events come often.
void IconMenuController::OnUpdateIconFitToCanvas(wxUpdateUIEvent& event)
{
    bool enable = false;
    if (DocumentWithModel())
        if (ElementListPanel* list = List())
            for (int row = 0; row < list->RowCount() && !enable; ++row)
                enable = list->Row(row).element && !IsGroupElementKind(list->Row(row).element);
    event.Enable(enable);
}

// Measures the shapes with their strokes, finds the largest uniform scale that fits their union on
// the canvas, centres it, and resizes each shape inside one transaction. Strokes keep their width,
// so each shape's outline is worked back from its stroked box. A false result covers nothing to
// fit as well as a refused transaction.
bool IconMenuController::FitIconToCanvas()
{
    qvSvgDocument* document = DocumentWithModel();
    if (!document || !List())
        return false;
    const std::vector<wxlunasvg::SVGElement*> shapes = ListedShapes();
    if (shapes.empty())
        return false;
    // The state of one shape before the fit: `geometry` is the outline alone, `stroked` the same
    // box grown by half of `stroke` on each side. Without a stroke the two are equal.
    struct Measure {
        ElementAttributeSnapshot snapshot;
        GeometryBox geometry;
        GeometryBox stroked;
        float stroke = 0.f;
    };
    // Measuring is finished before any edit, so no shape is measured in an already changed
    // drawing. The index is shared by shapes, measures and, later, mapped.
    std::vector<Measure> measures(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        Measure& m = measures[i];
        m.snapshot.Capture(shapes[i]);
        m.geometry = GetElementGeometryBox(shapes[i]);
        m.stroke = GetElementStrokeExtent(shapes[i]);
        m.stroked = m.geometry;
        if (m.stroke > 0.f) {
            const float half = m.stroke / 2.f;
            m.stroked = {m.geometry.left - half, m.geometry.top - half, m.geometry.right + half,
                         m.geometry.bottom + half};
        }
    }
    // Starts from a real box rather than zeros, which would pull the origin into the union for a
    // drawing that lies away from it.
    GeometryBox from = measures.front().stroked;
    for (const Measure& m : measures) {
        from.left = std::min(from.left, m.stroked.left);
        from.top = std::min(from.top, m.stroked.top);
        from.right = std::max(from.right, m.stroked.right);
        from.bottom = std::max(from.bottom, m.stroked.bottom);
    }
    const float canvasWidth = document->GetWidth();
    const float canvasHeight = document->GetHeight();
    const float fromWidth = from.right - from.left;
    const float fromHeight = from.bottom - from.top;
    // Written as !(x > 0) so that NaN is refused too. A lone horizontal line without a stroke has
    // no height and stops here, before the division; with a stroke of 2 it measures 2 high and
    // goes on.
    if (!(fromWidth > 0.f) || !(fromHeight > 0.f) || !(canvasWidth > 0.f) || !(canvasHeight > 0.f))
        return false;
    // The smaller ratio wins so that neither side overflows. An outline from 10 to 28 across and
    // 10 to 18 down with a stroke of 2 measures 9 to 29 by 9 to 19, or 20 by 10. On a 40 by 40
    // canvas the ratios are 4 and 2, so the scale is 2.
    const float scale = std::min(canvasHeight / fromHeight, canvasWidth / fromWidth);
    if (!(scale > 0.f))
        return false;
    GeometryBox to;
    // Half the spare room goes on each side: in the example the drawing becomes 40 by 20 and lies
    // from 0 to 40 across and from 10 to 30 down.
    to.left = (canvasWidth - scale * fromWidth) / 2.f;
    to.top = (canvasHeight - scale * fromHeight) / 2.f;
    to.right = to.left + scale * fromWidth;
    to.bottom = to.top + scale * fromHeight;
    std::vector<GeometryBox> stroked;
    stroked.reserve(measures.size());
    for (const Measure& m : measures)
        stroked.push_back(m.stroked);
    // The stroked boxes are mapped, not the outlines, so that the painted edges are what meets the
    // canvas border.
    const std::vector<GeometryBox> mapped = MapBoxesBetweenRects(stroked, from, to);

    CommandHistory& history = m_host.history();
    // A transaction opened elsewhere is left alone: the fit gives up rather than mixing its steps
    // into another one.
    if (history.HasOpenTransaction())
        return false;
    static const char kName[] = "fit-icon-to-canvas";
    if (!history.BeginTransaction(kName, _("Fit Icon to Canvas").ToStdString(wxConvUTF8)))
        return false;
    // Whatever leaves this function, the transaction is closed: committed
    // below, or rolled back here when a command throws or none ran.
    struct Closer {
        CommandHistory& history;
        bool done = false;
        ~Closer()
        {
            // The name is compared so that only this function's own transaction is rolled back,
            // never one that another caller has open.
            if (done || !history.HasOpenTransaction() || history.GetTransactionName() != kName)
                return;
            // A destructor must not let an exception out: during unwinding, or from a destructor
            // that is noexcept by default, it would end the program.
            try {
                history.RollbackTransaction(kName);
            } catch (...) {
            }
        }
    } closer{history};
    // One command per element, submitted together: a submit per element
    // would refresh the whole document each time.
    std::vector<std::unique_ptr<Command>> resizes;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const Measure& m = measures[i];
        // A box with crossed edges has no usable size to scale from, so that shape is left as it
        // is.
        if (m.geometry.right - m.geometry.left < 0.f || m.geometry.bottom - m.geometry.top < 0.f)
            continue;
        GeometryBox target = mapped[i];
        if (m.stroke > 0.f) {
            // Takes the half stroke off each side again, unscaled. In the example the target 0 to
            // 40 by 10 to 30 becomes 1 to 39 by 11 to 29, and the stroke of 2 then paints exactly
            // to the mapped edges.
            const GeometryBox inner{target.left + (m.geometry.left - m.stroked.left),
                                    target.top + (m.geometry.top - m.stroked.top),
                                    target.right - (m.stroked.right - m.geometry.right),
                                    target.bottom - (m.stroked.bottom - m.geometry.bottom)};
            // A small target under a thick stroke could turn inside out: 3 wide with a stroke of 4
            // leaves -1. Then the full mapped box is used instead.
            if (inner.right - inner.left >= 0.f && inner.bottom - inner.top >= 0.f)
                target = inner;
        }
        if (target.right - target.left < 0.f || target.bottom - target.top < 0.f)
            continue;
        // Each command gets the snapshot taken before the fit and goes from the old outline to the
        // new one, so it does not depend on the other shapes' commands.
        resizes.push_back(MakeResizeCommand({shapes[i]}, {m.snapshot}, {m.geometry}, m.geometry, target, false));
    }
    // Leaving here lets `closer` roll back the empty transaction, so no undo step appears.
    if (resizes.empty())
        return false;
    m_host.submit(std::make_unique<CommandBatch>(std::move(resizes)));
    // A refused commit leaves `done` false, so `closer` still rolls back if the transaction is
    // open.
    if (!history.CommitTransaction(kName))
        return false;
    closer.done = true;
    // The layout is recomputed before the views are refreshed, as they would otherwise show boxes
    // from before the fit.
    document->GetElementModel()->updateLayout();
    if (m_host.repaintCanvas)
        m_host.repaintCanvas();
    if (m_host.refreshSelectionInfo)
        m_host.refreshSelectionInfo();
    // The list is asked for again rather than kept from the start, since the submit has run host
    // code in between.
    if (ElementListPanel* list = List())
        list->Populate(document->GetElementModel());
    return true;
}

}  // namespace sw
