// The Explorer's end of the desktop's drag and drop (XDND through the
// toolkit): the drop target that every place accepting Explorer files uses
// (the grid, the shortcut buttons, the editor canvas), the data object of a
// drag that starts in the grid (a text/uri-list plus the private payload),
// the card picture that follows the pointer, and the record of the drag this
// thread is running, through which targets of the same process see the
// payload without decoding it.
//
// Callers may rely on: the private payload of a drop is used only when its
// sender is a process of this user running this program, when it names the
// same files in the same order as the file list beside it, and when every
// file is still the one dragged; otherwise the drop is the file list alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include "explorer/operations/ExplorerDrop.h"

class wxDataObject;
class wxDropTarget;
class wxWindow;

namespace sw {

// What a drop target reports to its owner while a drag passes over it.
enum class IconExplorerNativeDropLifecycle : std::uint8_t {
    Entered = 0,
    TargetChanged = 1,
    Left = 2,
    ScrolledSameTarget = 3,
    DropArriving = 4,
    DropFinished = 5,
    OwnDragEndedNone = 6,
    OwnDragEndedCopy = 7,
    OwnDragEndedMove = 8,
};

struct ExplorerDropActions {
    std::function<IconExplorerDropTarget(const wxPoint& client)> hitTest;
    std::function<IconExplorerDropFeedback(const IconExplorerDropTarget&, const IconExplorerDragPayload*,
                                           IconExplorerDragModifier)>
        feedback;
    std::function<bool(const IconExplorerDropTarget&, const IconExplorerDragPayload&, IconExplorerDragModifier)>
        perform;
    std::function<void(const IconExplorerDropTarget&, const wxPoint& client, bool inside, bool accepted)> hover;
    std::function<void(IconExplorerNativeDropLifecycle, const IconExplorerDropTarget*, bool flag)> lifecycle;
};

// A target accepts a drop: it is one, and names a folder.
bool ExplorerDropTargetCanReceive(const IconExplorerDropTarget& target);
// Two targets name the same place (kind, folder key and entry).
bool SameExplorerDropPlace(const IconExplorerDropTarget& a, const IconExplorerDropTarget& b);

// Ctrl and Shift as the keyboard holds them now.
IconExplorerDragModifier ReadExplorerDragModifier();
IconExplorerDragModifier ExplorerDragModifierOf(bool control, bool shift);

// The effect a target shows without a payload to judge: Ctrl and Shift
// together nothing, Shift a move, anything else a copy.
IconExplorerDropOperation ExplorerEffectWithoutPayload(IconExplorerDragModifier modifier);

// What a drop brought: one of the two formats, as XDND delivers the first
// of the source's list that the target takes. Private bytes count as the
// drop's file list too; they are believed as described above, else their
// paths are read as a plain list. None when nothing usable arrived.
std::optional<IconExplorerDragPayload> ReadExplorerDropData(const std::uint8_t* privateData, std::size_t privateSize,
                                                            const std::vector<std::string>& files);

// A new drop target; the window given it by SetDropTarget owns it.
wxDropTarget* CreateExplorerDropTarget(ExplorerDropActions actions);

// The data object of an outgoing drag: every item's path (each must be an
// existing file) as the file list, then the private bytes. Null for an
// invalid payload or a missing file; the drag loop owns the result.
wxDataObject* MakeExplorerDragDataObject(const IconExplorerDragPayload& payload);

// The sender of a private payload is a process of this user running this
// program's executable.
bool IsSameExecutableProcess(const IconExplorerDragPayload& payload);

// The drag this thread runs now, if any.
const std::optional<IconExplorerDragPayload>& ActiveExplorerDragPayload();
// Sets the thread's drag for its lifetime and puts back what was there
// before (nested drags restore the outer one).
class RestoreActiveExplorerDrag {
public:
    explicit RestoreActiveExplorerDrag(const IconExplorerDragPayload& payload);
    ~RestoreActiveExplorerDrag();
    RestoreActiveExplorerDrag(const RestoreActiveExplorerDrag&) = delete;
    RestoreActiveExplorerDrag& operator=(const RestoreActiveExplorerDrag&) = delete;

private:
    std::optional<IconExplorerDragPayload> m_previous;
};

// The picture of a drag: up to three stacked cards (the first on top), each
// an item's thumbnail or "SVG", and a blue badge with the count for more
// than one item. `thumbnail` gives an item's picture, or an invalid bitmap.
// `scale` multiplies every size (the window's DIP factor).
wxBitmap DrawExplorerDragImage(const IconExplorerDragPayload& payload,
                               const std::function<wxBitmap(const std::string& key)>& thumbnail, double scale);

}  // namespace sw
