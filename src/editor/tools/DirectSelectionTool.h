// The direct-selection tool: selects and drags the anchors and
// handles of the selected paths, deletes a point with ALT+click, toggles
// corner and smooth with S+click, inserts an anchor by a click on a segment
// (ALT+click removes the segment), selects points by marquee, moves whole
// elements picked by their outline, and rounds corners by their widgets (a
// drag, or a double-click for the "Round Corner" dialog).
//
// Every drag step is previewed on the document from the state of the press;
// the release submits one command built from that state, so a gesture is
// one undo step. Cancel (Esc, a lost capture, a tool switch) puts the press
// state back, both in the document and in the edited paths.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "commands/core/ElementAttributeSnapshot.h"
#include "editor/canvas/Tool.h"
#include "geometry/CornerRounding.h"
#include "geometry/PathEditor.h"

namespace wxlunasvg {
class SVGElement;
}

class wxCursor;

namespace sw {

class OverlayProgress;

// The tool's cursors, in the order of the table below.
enum class DirectCursor {
    Arrow,        // nothing else applies, or nothing is selected
    Point,        // over an anchor or handle
    AddPoint,     // over a path's outline, away from its points
    Remove,       // ALT over a point or an outline
    MakeSmooth,   // S over a corner anchor
    MakeCorner,   // S over a smooth anchor
    RoundCorner,  // over a corner widget
};
inline constexpr int kDirectCursorCount = 7;

// Drawn from the built-in pictures at 22 pixels (scaled for the display)
// with the hot spots (4, 2) for the arrow, (2, 1) for AddPoint and (2, 2)
// for the others, each on the arrow's tip. The same object is returned each
// time, so callers can tell which one a window shows; a cursor that could
// not be made is not valid (the tool then shows the stock arrow).
const wxCursor& DirectSelectionCursor(DirectCursor which);

class DirectSelectionTool : public Tool {
public:
    explicit DirectSelectionTool(SvgCanvas* owner);
    ~DirectSelectionTool() override;

    void OnMouseDown(wxMouseEvent& event) override;
    void OnMouseMove(wxMouseEvent& event) override;
    void OnMouseUp(wxMouseEvent& event) override;
    void Draw(wxGraphicsContext& gc) override;
    void OnKeyDown(wxKeyEvent& event) override;
    void Cancel() override;
    bool OnDoubleClick(wxMouseEvent& event) override { return ShowRoundCornerDialog(event); }
    int ToolId() const override { return kToolDirectSelection; }

    void CaptureSnapshots();
    void UpdateHoverCursor(const wxPoint& windowPosition, bool altDown, bool sDown);
    // Opens "Round Corner" for the corner widget under the pointer; false
    // when there is none (the double-click then goes on unhandled).
    bool ShowRoundCornerDialog(const wxMouseEvent& event);

    // Loads the selected path elements into the edited paths when the
    // document no longer holds what they were loaded from (an undo, another
    // tool's edit, a new selection).
    // Nothing is looked at when no tree of the window, no selected element
    // and no edited path was written since the last call.
    void SyncEditedPaths();
    // How many path elements SyncEditedPaths has read into edited paths.
    static std::uint64_t PathReadsForTesting() { return pathReads; }
    // How many selected paths SyncEditedPaths has compared with what they
    // were read from.
    static std::uint64_t PathChecksForTesting() { return pathChecks; }
    // How many points the paints have looked at, to tell whether the
    // points' picture holds and to make it.
    static std::uint64_t PointVisitsForTesting() { return pointVisits; }
    // How many times the hover cursor was looked for among the points.
    static std::uint64_t HoverLooksForTesting() { return hoverLooks; }

    // Replaces the dialog's question in tests: gets the initial text, returns
    // false for Cancel or fills the entered text.
    using SizePrompt = std::function<bool(const wxString& initial, wxString& entered)>;
    static void SetSizePromptForTesting(SizePrompt prompt);

    // State read by tests.
    bool IsDragging() const { return dragging; }
    bool IsRoundingCorner() const { return roundingCorner; }
    bool IsMarqueeActive() const { return marqueeActive; }
    const std::array<float, 4>& MarqueeRect() const { return marqueeRect; }

private:
    swgfx::Point PointerOf(const wxMouseEvent& event) const;
    std::vector<wxlunasvg::SVGElement*> PathTargets() const;
    void SubmitPathEdit();
    void PreviewPathEdit();
    void RestorePressState();
    void SegmentClick(const wxMouseEvent& event);
    void MarqueeRelease(const wxMouseEvent& event);
    void PickElement(const wxMouseEvent& event);
    void StartCornerDrag(const CornerWidget& hit);
    void CornerDragStep(swgfx::Point pointer);
    void CornerRelease();
    bool ApplyRounding(float tangentOrRadius, bool valueIsRadius);
    void RememberLoadedData();
    void SyncWithElements();
    // The paths for a look that writes none.
    static std::vector<EditablePath>& LookedAtPaths();
    // Drops what was loaded: the next SyncEditedPaths reads every path.
    static void ForgetLoadedData();
    float Tolerance() const;
    float R(float value) const;

    bool dragging = false;
    bool movingElements = false;
    bool draggingPoint = false;
    bool roundingCorner = false;
    bool marqueeActive = false;
    bool selectionTouched = false;
    bool pressEdited = false;
    bool roundingChanged = false;
    bool previewApplied = false;
    bool dialogOpen = false;
    // A point drag or element move has changed the document since the press.
    bool pointPreviewApplied = false;
    swgfx::Point pressPoint;
    swgfx::Point offset;
    std::array<float, 4> startBox{};
    std::array<float, 4> marqueeRect{};
    std::vector<wxlunasvg::SVGElement*> targets;
    std::vector<ElementAttributeSnapshot> snapshots;
    std::vector<EditablePath> pathsBackup;
    std::vector<PathPointKey> keysBackup;
    EditablePath* draggedPath = nullptr;
    PathPoint* draggedPoint = nullptr;
    CornerWidget corner;
    int cornerPathIndex = -1;
    // The attribute revision of each edited path element when its paths
    // were loaded or last written, by element serial: a revision that still
    // stands says the element's data is what was read, without reading it
    // (a paint over thousands of selected paths reads only those written
    // since). Shared by every instance, as the edited paths of the editor
    // selection are: a tool made again (holding Ctrl switches to this tool
    // for the moment) finds the paths already loaded instead of reading
    // every selected path again.
    static std::map<int, std::uint64_t> loadedData;
    // The count of the layers list's fillings of the edited paths at the last look.
    static std::uint64_t pathsPublishedSeen;
    static std::uint64_t pathReads;
    static std::uint64_t pathChecks;
    static std::uint64_t pointVisits;
    static std::uint64_t hoverLooks;
    // What the window's trees, the selected elements and the edited paths
    // were at the end of the last SyncEditedPaths (their change counts).
    struct SyncStamp {
        std::uint64_t model = 0;
        std::uint64_t elements = 0;
        std::uint64_t paths = 0;
        std::uint64_t published = 0;
        bool valid = false;
        bool operator==(const SyncStamp&) const = default;
    };
    static SyncStamp StampNow();
    static SyncStamp syncedAt;
    // The last hover cursor and what it was found from.
    struct HoverLook {
        float x = 0.f, y = 0.f, zoom = 0.f;
        bool alt = false, s = false, widgets = false;
        std::uintptr_t document = 0;
        std::uint64_t model = 0, elements = 0, paths = 0;
        bool valid = false;
        bool operator==(const HoverLook&) const = default;
    };
    HoverLook hoverLooked;
    DirectCursor hoverCursor = DirectCursor::Arrow;
    // Alive while this tool is: a cursor update put off until a shortcut's
    // command has run is dropped once the tool is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool hoverUpdatePending = false;
    // The picture of the edited paths' points, made over as many paints as
    // a large selection needs, with its markers.
    std::unique_ptr<OverlayProgress> picture;
    std::array<int, 4> pictureMarkers{};
};

// The anchor key a click on a segment selects, and the like: the key of a
// point of an edited path.
PathPointKey KeyOfPoint(const PathPoint& point);

}  // namespace sw
