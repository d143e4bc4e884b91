// The Element menu's transforms (Move, Scale, Rotate, Reflect and Matrix
// through their dialogs), Center, Align, Distribute and the z-order.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>

#include "commands/ArrangeCommand.h"
#include "commands/ConvertToPathCommands.h"
#include "commands/EditorSelection.h"
#include "commands/GeometryEdits.h"
#include "commands/MoveCommands.h"
#include "commands/ResizeCommands.h"
#include "commands/RotateCommands.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/selection/SelectionEditController.h"
#include "editor/dialogs/TransformDialogs.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "ui/DialogPlacement.h"
#include "ui/ThemedEntries.h"

namespace sw {

namespace {

// Turns menu events into commands that transform, centre, align, distribute or restack the
// selection. Dialog handlers take a snapshot before the dialog runs and drop the result unless
// document and selection are unchanged afterwards. The geometry edits then capture the old
// attribute states, submit a command and call RefreshAfterTransform. Rotate and Matrix first
// convert basic shapes to paths, so they read the targets and their states only after that step.
// Scale, Rotate, Reflect and Matrix keep the accepted entries in a shared memory that fills the
// next dialog.
bool HoldsBasicShape(const std::vector<wxlunasvg::SVGElement*>& elements)
{
    for (const wxlunasvg::SVGElement* element : elements)
        if (IsBasicShapeElement(element))
            return true;
    return false;
}

// The order is three horizontal positions, then three vertical ones. A box from 0, 0 to 200, 100
// gives 0, 100, 200, 0, 50, 100.
AlignReference ReferenceOf(float left, float top, float right, float bottom)
{
    return AlignReference{left, (left + right) / 2.f, right, top, (top + bottom) / 2.f, bottom};
}

}  // namespace

// Records what an edit depends on before a dialog's event loop gets a chance to run other code.
// Without a document the pointers are just compared later, and IsDialogSnapshotCurrent answers
// false.
SelectionEditController::DialogSnapshot SelectionEditController::TakeDialogSnapshot() const
{
    const qvSvgDocument* document = m_host.ActiveDocument();
    DialogSnapshot snapshot;
    snapshot.document = document;
    if (document) {
        snapshot.model = document->GetElementModel();
        snapshot.generation = document->GetDocumentGeneration();
        snapshot.editStamp = document->GetEditStamp();
    }
    snapshot.selection = m_host.Selection();
    return snapshot;
}

// The stored pointers are compared and never followed, so it does not matter if what they point to
// is gone. Generation and edit stamp catch changes that leave the pointers equal. The selection
// must match in order too.
bool SelectionEditController::IsDialogSnapshotCurrent(const DialogSnapshot& snapshot) const
{
    const qvSvgDocument* document = m_host.ActiveDocument();
    return document && document == snapshot.document && document->GetElementModel() == snapshot.model &&
           document->GetDocumentGeneration() == snapshot.generation &&
           document->GetEditStamp() == snapshot.editStamp && m_host.Selection() == snapshot.selection;
}

int SelectionEditController::RunDialog(wxDialog& dialog)
{
    CentreDialogOnParentDisplay(&dialog);
    // When m_runDialog is set it replaces the modal loop. Its result is read like that of
    // ShowModal, so the edit goes ahead only on wxID_OK.
    return m_runDialog ? m_runDialog(dialog) : dialog.ShowModal();
}

// Layout is updated first so that the repaint and the selection info see the new geometry. Scale,
// Rotate, Reflect and Matrix also ask for the layers to be populated; moving and aligning do not.
void SelectionEditController::RefreshAfterTransform(bool populate)
{
    if (qvSvgDocument* document = m_host.ActiveDocument(); document && document->GetElementModel())
        document->GetElementModel()->updateLayout();
    m_host.RepaintCanvas();
    m_host.RefreshSelectionInfo();
    if (populate && m_host.ActiveDocument())
        m_host.PopulateLayers();
    m_host.UpdateTitle();
}

void SelectionEditController::OnElementMove(wxCommandEvent&)
{
    if (m_host.Selection().empty() || !m_host.ActiveDocument())
        return;
    const DialogSnapshot snapshot = TakeDialogSnapshot();
    MoveDialog dialog(m_host.DialogParent());
    if (RunDialog(dialog) != wxID_OK || !IsDialogSnapshotCurrent(snapshot))
        return;
    const float dx = static_cast<float>(dialog.GetHorizontalField()->GetValue());
    const float dy = static_cast<float>(dialog.GetVerticalField()->GetValue());
    std::vector<wxlunasvg::SVGElement*> targets = m_host.Selection();
    // Must run while targets still holds the elements, since the next statement moves the vector
    // into the command.
    std::vector<ElementAttributeSnapshot> before = CaptureBeforeStates(targets);
    m_host.Submit(std::make_unique<MoveCommand>(std::move(targets), std::move(before), dx, dy));
    RefreshAfterTransform(false);
}

// Works in percent internally, whichever units the dialog shows, and resizes the selection's
// bounds about their centre.
void SelectionEditController::OnElementScale(wxCommandEvent&)
{
    if (m_host.Selection().empty() || !m_host.ActiveDocument())
        return;
    float x = 0, y = 0, w = 0, h = 0;
    // These bounds are used again after the dialog closes. The snapshot check is what keeps them
    // valid for the selection being resized.
    GetSelectionBoundsWithFlag(x, y, w, h);
    // A reference, so the assignments further down are what the next dialog starts from.
    TransformDialogMemory& memory = CurrentTransformDialogMemory();
    const DialogSnapshot snapshot = TakeDialogSnapshot();
    ScaleDialog dialog(m_host.DialogParent());
    dialog.SetReferenceSize(w, h);
    // In percent the fields start from the last accepted entry, in pixels from the present size. A
    // width or height of zero leaves its field as the dialog set it.
    if (dialog.GetUnits() == kScaleUnitsPercent) {
        dialog.GetWidthField()->SetValue(memory.widthPercent);
        dialog.GetHeightField()->SetValue(memory.heightPercent);
    } else {
        if (w > 0)
            dialog.GetWidthField()->SetValue(w);
        if (h > 0)
            dialog.GetHeightField()->SetValue(h);
    }
    dialog.GetKeepAspectRatio()->SetValue(memory.keepAspectRatio);
    dialog.GetScaleStrokes()->SetValue(memory.scaleStrokes);
    if (RunDialog(dialog) != wxID_OK || !IsDialogSnapshotCurrent(snapshot))
        return;
    double widthPercent = dialog.GetWidthField()->GetValue();
    double heightPercent = dialog.GetHeightField()->GetValue();
    if (dialog.GetUnits() == kScaleUnitsPixels) {
        // An entry of 300 pixels for a width of 200 becomes 150 percent. A zero extent, such as
        // the width of a vertical line, has no ratio and stays at 100, which also avoids dividing
        // by zero.
        widthPercent = w > 0 ? widthPercent / w * 100.0 : 100.0;
        heightPercent = h > 0 ? heightPercent / h * 100.0 : 100.0;
    }
    // Written only after the dialog was accepted and the snapshot held, so a cancelled dialog
    // leaves the memory alone. Sizes are stored as percent even when typed in pixels.
    memory.widthPercent = widthPercent;
    memory.heightPercent = heightPercent;
    memory.keepAspectRatio = dialog.GetKeepAspectRatio()->GetValue();
    memory.scaleStrokes = dialog.GetScaleStrokes()->GetValue();
    std::vector<wxlunasvg::SVGElement*> targets = m_host.Selection();
    std::vector<ElementAttributeSnapshot> before = CaptureBeforeStates(targets);
    std::vector<GeometryBox> boxes = MeasureGeometryBoxes(targets);
    // With x 10, w 100 and 150 percent, the centre is 60 and the half width 75, so the new box
    // runs from -15 to 135.
    const double cx = x + w / 2.0;
    const double cy = y + h / 2.0;
    const double halfWidth = w * (widthPercent / 100.0) / 2.0;
    const double halfHeight = h * (heightPercent / 100.0) / 2.0;
    const GeometryBox newBox{static_cast<float>(cx - halfWidth), static_cast<float>(cy - halfHeight),
                             static_cast<float>(cx + halfWidth), static_cast<float>(cy + halfHeight)};
    // GeometryBox holds four edges, not a size, hence x + w and y + h.
    m_host.Submit(std::make_unique<ResizeCommand>(std::move(targets), std::move(before), std::move(boxes),
                                                  GeometryBox{x, y, x + w, y + h}, newBox, memory.scaleStrokes));
    RefreshAfterTransform(true);
}

void SelectionEditController::OnElementRotate(wxCommandEvent&)
{
    qvSvgDocument* document = m_host.ActiveDocument();
    if (m_host.Selection().empty() || !document || !document->GetElementModel())
        return;
    TransformDialogMemory& memory = CurrentTransformDialogMemory();
    const DialogSnapshot snapshot = TakeDialogSnapshot();
    RotateDialog dialog(m_host.DialogParent());
    dialog.GetAngleField()->SetValue(memory.rotateAngle);
    if (RunDialog(dialog) != wxID_OK || !IsDialogSnapshotCurrent(snapshot))
        return;
    // Extending comes before the shape test, so that shapes inside a selected group are found as
    // well. It happens only after the dialog is accepted, so cancelling leaves the selection as it
    // was.
    m_host.ExtendSelectionWithDescendants();
    m_host.RefreshLayersNow();
    // Converting has to precede the capture below; otherwise the before states and boxes would
    // describe the elements as they were before conversion.
    if (HoldsBasicShape(m_host.Selection()))
        m_host.Submit(std::make_unique<ConvertToPathCommand>(document->GetElementModel(), m_host.Selection()));
    memory.rotateAngle = dialog.GetAngleField()->GetValue();
    std::vector<wxlunasvg::SVGElement*> targets = m_host.Selection();
    std::vector<ElementAttributeSnapshot> before = CaptureBeforeStates(targets);
    std::vector<GeometryBox> boxes = MeasureGeometryBoxes(targets);
    // The sign is turned only for the command: 30 in the dialog arrives as -30, while the memory
    // keeps 30 for the next dialog.
    m_host.Submit(std::make_unique<RotateCommand>(std::move(targets), std::move(before), std::move(boxes),
                                                  -memory.rotateAngle));
    RefreshAfterTransform(true);
}

void SelectionEditController::OnElementReflect(wxCommandEvent&)
{
    if (m_host.Selection().empty() || !m_host.ActiveDocument())
        return;
    TransformDialogMemory& memory = CurrentTransformDialogMemory();
    const DialogSnapshot snapshot = TakeDialogSnapshot();
    ReflectDialog dialog(m_host.DialogParent());
    // Both buttons are set from the one flag, so exactly one of them is asked to be on.
    dialog.GetHorizontalButton()->SetValue(!memory.reflectVertical);
    dialog.GetVerticalButton()->SetValue(memory.reflectVertical);
    if (RunDialog(dialog) != wxID_OK || !IsDialogSnapshotCurrent(snapshot))
        return;
    // Only the horizontal button is read; whenever it is off, the reflection counts as vertical.
    memory.reflectVertical = !dialog.GetHorizontalButton()->GetValue();
    std::vector<wxlunasvg::SVGElement*> targets = m_host.Selection();
    std::vector<ElementAttributeSnapshot> before = CaptureBeforeStates(targets);
    std::vector<GeometryBox> boxes = MeasureGeometryBoxes(targets);
    m_host.Submit(std::make_unique<ReflectCommand>(std::move(targets), std::move(before), std::move(boxes),
                                                   memory.reflectVertical));
    RefreshAfterTransform(true);
}

void SelectionEditController::OnElementMatrix(wxCommandEvent&)
{
    qvSvgDocument* document = m_host.ActiveDocument();
    if (m_host.Selection().empty() || !document || !document->GetElementModel())
        return;
    TransformDialogMemory& memory = CurrentTransformDialogMemory();
    const DialogSnapshot snapshot = TakeDialogSnapshot();
    MatrixDialog dialog(m_host.DialogParent());
    for (int i = 0; i < 6; ++i)
        dialog.GetField(i)->SetValue(memory.matrix[static_cast<std::size_t>(i)]);
    if (RunDialog(dialog) != wxID_OK || !IsDialogSnapshotCurrent(snapshot))
        return;
    // Stored before the conversion and the command, which takes its six values from this memory
    // and not from the dialog.
    for (int i = 0; i < 6; ++i)
        memory.matrix[static_cast<std::size_t>(i)] = static_cast<float>(dialog.GetField(i)->GetValue());
    // The selection is not extended to descendants here, so the test looks at the selected
    // elements themselves.
    if (HoldsBasicShape(m_host.Selection()))
        m_host.Submit(std::make_unique<ConvertToPathCommand>(document->GetElementModel(), m_host.Selection()));
    std::vector<wxlunasvg::SVGElement*> targets = m_host.Selection();
    std::vector<ElementAttributeSnapshot> before = CaptureBeforeStates(targets);
    std::vector<GeometryBox> boxes = MeasureGeometryBoxes(targets);
    // The six values reach the command in the order of the dialog's fields.
    const auto& m = memory.matrix;
    m_host.Submit(std::make_unique<MatrixTransformCommand>(std::move(targets), std::move(before), std::move(boxes),
                                                           m[0], m[1], m[2], m[3], m[4], m[5]));
    RefreshAfterTransform(true);
}

// Gathers the drawable elements under the selection, their states and the union of their boxes. On
// false, targets is empty while before and box are left as the caller passed them.
bool SelectionEditController::CollectCenterTargets(std::vector<wxlunasvg::SVGElement*>& targets,
                                                   std::vector<ElementAttributeSnapshot>& before,
                                                   GeometryBox& box) const
{
    targets.clear();
    std::vector<wxlunasvg::Element> drawable;
    // One set serves the whole selection, so that a child selected along with its group can be
    // recognised as already collected.
    std::unordered_set<int> seen;
    for (wxlunasvg::SVGElement* element : m_host.Selection())
        CollectDrawableElements(wxlunasvg::Element(element), drawable, &seen);
    for (const wxlunasvg::Element& element : drawable)
        if (element.element())
            targets.push_back(element.element());
    if (targets.empty())
        return false;
    before = CaptureBeforeStates(targets);
    const std::vector<GeometryBox> boxes = MeasureGeometryBoxes(targets);
    // Starting from the first box instead of zeros keeps the origin out of the union. Boxes
    // spanning 10 to 30 and 50 to 90 give 10 to 90.
    box = boxes.front();
    for (const GeometryBox& each : boxes) {
        box.left = std::min(box.left, each.left);
        box.top = std::min(box.top, each.top);
        box.right = std::max(box.right, each.right);
        box.bottom = std::max(box.bottom, each.bottom);
    }
    return true;
}

// Every target moves by the same offset, so the elements keep their places relative to one another
// while their common box is centred on the page.
void SelectionEditController::CenterSelection(bool horizontal, bool vertical)
{
    qvSvgDocument* document = m_host.ActiveDocument();
    if (!document)
        return;
    std::vector<wxlunasvg::SVGElement*> targets;
    std::vector<ElementAttributeSnapshot> before;
    GeometryBox box{};
    if (!CollectCenterTargets(targets, before, box))
        return;
    const bool tree = document->GetElementModel() != nullptr;
    const float width = tree ? document->GetWidth() : 0.f;
    const float height = tree ? document->GetHeight() : 0.f;
    // On a page 800 wide, a box from 100 to 300 has its centre at 200, so dx is 400 - 200 = 200. A
    // direction that was not asked for stays exactly 0.
    const float dx = horizontal ? width / 2.f - (box.left + box.right) / 2.f : 0.f;
    const float dy = vertical ? height / 2.f - (box.top + box.bottom) / 2.f : 0.f;
    // A component that is not a number counts as a move, as the command
    // reports what it cannot do.
    if (!(dx == 0.f) || !(dy == 0.f))
        m_host.Submit(std::make_unique<MoveCommand>(std::move(targets), std::move(before), dx, dy));
    // Runs even when the selection was already centred and no command was submitted.
    RefreshAfterTransform(false);
}

void SelectionEditController::OnElementCenterHorizontally(wxCommandEvent&) { CenterSelection(true, false); }

void SelectionEditController::OnElementCenterVertically(wxCommandEvent&) { CenterSelection(false, true); }

void SelectionEditController::OnElementCenterBoth(wxCommandEvent&) { CenterSelection(true, true); }

void SelectionEditController::OnElementCenterOnLargest(wxCommandEvent&)
{
    const std::vector<wxlunasvg::SVGElement*> selection = m_host.Selection();
    if (!m_host.ActiveDocument() || selection.size() < 2)
        return;
    std::vector<ElementAttributeSnapshot> before = CaptureBeforeStates(selection);
    std::vector<GeometryBox> boxes = MeasureGeometryBoxes(selection);
    // Starting below zero lets the first box win even with no area, so best always comes from a
    // measured box.
    double bestArea = -1, bestExtent = -1;
    std::size_t best = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // An inverted box counts as having no size. So does a difference that is not a number,
        // because std::max returns its first argument when the comparison fails.
        const double width = std::max(0.f, boxes[i].right - boxes[i].left);
        const double height = std::max(0.f, boxes[i].bottom - boxes[i].top);
        const double area = width * height;
        const double extent = width + height;
        if (area > bestArea || (area == bestArea && extent > bestExtent)) {
            bestArea = area;
            bestExtent = extent;
            best = i;
        }
    }
    const GeometryBox& largest = boxes[best];
    // The edges are copied into the reference here because largest points into boxes, which the
    // next statement moves away.
    const AlignReference reference = ReferenceOf(largest.left, largest.top, largest.right, largest.bottom);
    // The largest element is itself among those passed on, along with its own box.
    m_host.Submit(std::make_unique<AlignCommand>(selection, std::move(before), std::move(boxes), reference, 6));
    RefreshAfterTransform(false);
}

// A single element is aligned to the page, since its own bounds would leave it where it is. Two or
// more are aligned to the bounds they share.
void SelectionEditController::AlignSelection(int mode)
{
    qvSvgDocument* document = m_host.ActiveDocument();
    if (!document)
        return;
    std::vector<wxlunasvg::SVGElement*> targets = m_host.Selection();
    if (targets.empty())
        return;
    std::vector<ElementAttributeSnapshot> before = CaptureBeforeStates(targets);
    std::vector<GeometryBox> boxes = MeasureGeometryBoxes(targets);
    AlignReference reference;
    if (targets.size() == 1) {
        const bool tree = document->GetElementModel() != nullptr;
        reference = ReferenceOf(0.f, 0.f, tree ? document->GetWidth() : 0.f, tree ? document->GetHeight() : 0.f);
    } else {
        float left = 0, top = 0, right = 0, bottom = 0;
        GetSelectionBounds(left, top, right, bottom);
        reference = ReferenceOf(left, top, right, bottom);
    }
    m_host.Submit(std::make_unique<AlignCommand>(std::move(targets), std::move(before), std::move(boxes), reference,
                                                 mode));
    RefreshAfterTransform(false);
}

void SelectionEditController::DistributeSelection(int mode)
{
    std::vector<wxlunasvg::SVGElement*> targets = m_host.Selection();
    // Fewer than three elements leave none between the outer two to space out.
    if (!m_host.ActiveDocument() || targets.size() < 3)
        return;
    std::vector<ElementAttributeSnapshot> before = CaptureBeforeStates(targets);
    std::vector<GeometryBox> boxes = MeasureGeometryBoxes(targets);
    // Mode 1, sent for the vertical command, becomes true; any other value becomes false.
    m_host.Submit(std::make_unique<DistributeCommand>(std::move(targets), std::move(before), std::move(boxes),
                                                      mode == 1));
    RefreshAfterTransform(false);
}

// Restacking changes order and not geometry, so no before states or boxes are captured, and no
// refresh is requested here. The root must exist because its serial is passed to the command.
void SelectionEditController::Arrange(int kind)
{
    qvSvgDocument* document = m_host.ActiveDocument();
    wxlunasvg::Document* tree = document ? document->GetElementModel() : nullptr;
    if (!tree || !tree->rootElement() || m_host.Selection().empty())
        return;
    m_host.Submit(std::make_unique<ArrangeCommand>(tree, m_host.Selection(), kind, tree->rootElement()->serial(),
                                                   false));
}

void SelectionEditController::OnElementAlign(wxCommandEvent& event)
{
    // Relies on the align command ids being consecutive from kCommandAlignLeft: that id gives mode
    // 0 and the next gives 1. Reordering the ids changes what each menu item does.
    AlignSelection(event.GetId() - kCommandAlignLeft);
}

void SelectionEditController::OnElementDistribute(wxCommandEvent& event)
{
    DistributeSelection(event.GetId() == kCommandDistributeVertically ? 1 : 0);
}

void SelectionEditController::OnElementArrange(wxCommandEvent& event)
{
    // Kinds count from 1: kCommandBringToTop gives 1 and the id after it gives 2, so these ids
    // must stay consecutive and in order as well.
    Arrange(event.GetId() - kCommandBringToTop + 1);
}

// Goes through the cache, so the first call after a change works out all the facts, and repeated
// calls only compare the key.
std::size_t SelectionEditController::SelectionSize() const { return CurrentFacts().selection.size(); }

}  // namespace sw
