// The editor's one selection, shared by the canvas tools, the layers list, the
// main window's commands, the undoable commands and the MCP tools. The
// layers list fills the three lists whenever its selected rows change; the
// rest of the program reads them through the functions below. Main thread
// only.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <string>
#include <vector>

#include "commands/ToolIds.h"
#include "geometry/PathEditor.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

struct EditorSelection {
    // The selected elements, in layers-list row order.
    const std::vector<wxlunasvg::Element>& SelectedElements() const { return selectedElements; }
    // The same list for a change: every write of it comes through here, so
    // ElementsRevision() moves with each (a view that kept what it showed
    // of the selection asks the count instead of the whole list).
    std::vector<wxlunasvg::Element>& WriteSelectedElements()
    {
        ++elementsRevision;
        return selectedElements;
    }
    // Equal counts: the selected elements were not written in between.
    std::uint64_t ElementsRevision() const { return elementsRevision; }
    // The row indices of the selected rows.
    std::vector<int> selectedLayerRows;
    // The selected points of the edited paths (direct-selection tool).
    std::vector<PathPointKey> selectedPointKeys;
    // Moves each time the layers list publishes the selection: the edited
    // paths then hold exactly what their elements' data says.
    std::uint64_t pathsPublished = 0;

    // One path per selected <path> element, or one per subpath when its data
    // holds several; each carries the element's serial. After a publish they
    // are read from the selected elements only when first asked for here: a
    // selection of thousands of paths that only moves or restyles never
    // reads its points. A path whose data is one of the last two texts read
    // for it (an edit undone or redone) is not read again.
    // This is the door for every change of the paths or their points: it
    // moves PathsRevision(), as whoever asks for the paths this way may
    // write them (now, or through the points it keeps until its next call).
    std::vector<EditablePath>& EditedPaths();
    // The same paths for a look that changes none: the count moves only when
    // they are read from the elements here.
    const std::vector<EditablePath>& ReadEditedPaths();
    // Equal counts: the edited paths and their points are as they were (no
    // read, publish, drop or EditedPaths() in between).
    std::uint64_t PathsRevision() const { return pathsRevision; }
    // The paths as they stand, without reading any (empty until asked for).
    const std::vector<EditablePath>& LoadedPaths() const { return loadedPaths; }
    // The selected elements changed, or their data may have: the edited
    // paths are read again on the next EditedPaths().
    void PublishPaths();
    // No edited paths and nothing left to read.
    void DropPaths();

private:
    std::vector<EditablePath>& LoadPaths();

    std::vector<wxlunasvg::Element> selectedElements;
    std::uint64_t elementsRevision = 0;
    std::vector<EditablePath> loadedPaths;
    bool pathsPending = false;
    std::uint64_t pathsRevision = 0;
};

// The application-wide selection (empty at start-up, alive for the run).
EditorSelection& GetEditorSelection();

// The parts EditedPaths() last read for the path element from exactly this
// text of its data, or null: a view of the selected paths' points takes
// them instead of reading the same text a second time (and changes none:
// they are what the text says).
std::vector<EditablePath>* ReadPathParts(const wxlunasvg::SVGElement* element, const std::string& data);

void ClearSelection();
// Appends the element and, depth first in document order, every element
// below it.
void SelectSubtree(const wxlunasvg::Element& element);
// Extends the selection to all descendants and lets the layers list publish
// it again (which drops the duplicates).
void ExtendSelectionWithDescendants();
const std::vector<wxlunasvg::Element>& GetSelectedElements();
// The selection for a change (EditorSelection::WriteSelectedElements()).
std::vector<wxlunasvg::Element>& WriteSelectedElements();

// Whether a path element's data reads as two pieces or more, as
// EditablePath::LoadFromElement splits it (a move after the first
// character, or a drawing command after a close, starts a piece). False for
// any other element and for a path without data.
bool IsCompoundPathElement(wxlunasvg::SVGElement* element);
bool SelectionHasCompoundPath();
bool SelectionHasBasicShape();

// False for no element, an element hidden or inside a hidden or never-edited
// container, without a layers list, or when the list reports it locked.
bool IsElementEditable(const wxlunasvg::Element& element);
// Whether a path being edited may be edited now (always, unless the
// direct-selection tool is active).
bool IsEditable(const EditablePath& path);
// With the direct-selection tool, drops uneditable elements from the
// selection; true when it changed the selection.
bool DeselectUneditableElements();

// The union of the selected elements' boxes; all zero for no selection.
void GetSelectionBounds(float& left, float& top, float& right, float& bottom);
void GetSelectionBoundsWithFlag(float& x, float& y, float& width, float& height);

// The point a key names among the editable paths being edited, or null.
PathPoint* FindEditablePathPoint(PathPointKey key);
// The element with that serial, searched depth first from the root.
wxlunasvg::SVGElement* FindElementBySerial(const wxlunasvg::Document* document, int serial);

// Appends the drawable elements (shapes and paths) at or below the element,
// descending through groups and viewports only; with `seen`, each serial
// once.
void CollectDrawableElements(const wxlunasvg::Element& element, std::vector<wxlunasvg::Element>& output,
                             std::unordered_set<int>* seen = nullptr);
std::vector<wxlunasvg::Element> CollectDrawableElementsOfSelection(const std::vector<wxlunasvg::Element>* elements,
                                                                   bool removeDuplicates);

}  // namespace sw
