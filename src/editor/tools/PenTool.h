// The pen: draws a path anchor by anchor. The first click makes a
// path holding one move-to, each further click one anchor and one undo step,
// a press-and-drag pulls symmetric handles out of the anchor just placed (a
// second step), a click on the far end closes the path. Between clicks the
// element shows the segment the next click would add; that preview never
// reaches the history, and the last recorded data is put back whenever the
// drawing ends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "editor/canvas/Tool.h"
#include "geometry/PathEditor.h"
#include "graphics/Geometry.h"

class qvSvgDocument;
class wxCursor;
namespace wxlunasvg {
class SVGElement;
}

namespace sw {

// Point-list edits of the pen, in document units; the caller relinks.
void InsertControlPoint(EditablePath& path, int index, swgfx::Point position);
// Makes the segment next to a newly added anchor a full cubic when its
// neighbour has a handle toward it (the new anchor's own handle then has no
// length).
void CompleteControlPair(EditablePath& path, bool front);
// The handles of the last anchor while pressing at `press` and dragging to
// `pointer`: the out-handle follows the pointer, the in-handle mirrors it.
void SetHandlesAtEnd(EditablePath& path, swgfx::Point press, swgfx::Point pointer);
// The same for a path drawn toward its start.
void SetHandlesAtStart(EditablePath& path, swgfx::Point press, swgfx::Point pointer);

// The pen's two cursors, drawn from the built-in nib pictures at 24 pixels
// (scaled for the display) with the hot spots (5, 1) and (3, 0) on the
// nib's tip: the plain pen, and the nib with a ring shown where a press
// closes the path or continues a selected open one. The same object is
// returned each time, so callers can tell which one a window shows; a
// cursor that could not be made is not valid (the tool then shows the stock
// pencil).
const wxCursor& PenNibCursor();
const wxCursor& PenCloseCursor();

class PenTool : public Tool {
public:
    explicit PenTool(SvgCanvas* owner);
    void OnMouseDown(wxMouseEvent& event) override;
    void OnMouseMove(wxMouseEvent& event) override;
    void OnMouseUp(wxMouseEvent& event) override;
    void Draw(wxGraphicsContext& gc) override;
    void OnKeyDown(wxKeyEvent& event) override;
    void Cancel() override;
    int ToolId() const override { return kToolPen; }

    bool IsDrawing() const override { return drawing; }
    // Ends the path in progress: Escape, or the window before another tool
    // or a document-wide action.
    void FinishPath();
    // After an undo of a path step (the restored path) or of the creating
    // step (an empty path) while the pen is the current tool.
    void ResyncAfterUndo(const EditablePath& restored);

    const EditablePath& Path() const { return path; }
    const EditablePath& PreviewPath() const { return previewPath; }
    const std::string& CommittedPathData() const { return committedPathData; }
    bool ExtendsAtStart() const { return extendAtStart; }

private:
    float Tolerance() const;
    bool ElementIsCurrent() const;
    bool ElementStillInDocument() const;
    void SyncWithDocument();
    void RestoreCommittedPathData();
    bool StartExtendingPath(const EditablePath& source, int index, int serial);
    std::vector<EditablePath> BuildSubpaths(const EditablePath& replacement) const;
    std::string BuildPathData(const EditablePath& replacement) const;
    void RecordStep(std::string startData);
    void ShowPreview();
    bool TryContinueExistingPath(swgfx::Point p);
    void StartNewPath(swgfx::Point p);
    void NoteOwnStep();
    std::string ElementPathData() const;

    bool drawing = false;
    bool extendAtStart = false;
    EditablePath path;
    EditablePath previewPath;
    bool hasSegments = false;
    swgfx::Point pressPoint;
    bool handlesArmed = false;
    bool handlesDragged = false;
    bool pressRecorded = false;
    std::string pathDataBeforeDrag;
    std::vector<EditablePath> subpaths;
    int subpathIndex = 0;
    int elementSerial = -1;
    qvSvgDocument* document = nullptr;
    wxlunasvg::SVGElement* element = nullptr;
    std::string committedPathData;
    std::string shownPathData;
    // The steps this tool recorded for a path still without segments, and
    // the history's step count after the last of them: a one-anchor path is
    // taken back only while those steps are the newest.
    int ownStepsWithoutSegments = 0;
    std::size_t stepCountAfterOwnStep = 0;
};

}  // namespace sw
