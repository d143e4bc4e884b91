// What the source of a drag in progress offers the window it is over: the
// operations its own reading of the keys leaves open, which the drop's
// answer must keep to or the source abandons the drop.
#pragma once

class wxDropTarget;

namespace swplatform {

struct OfferedDragActions {
    bool known = false;  // false: the toolkit says nothing, all are open
    bool copy = false;
    bool move = false;
    bool link = false;
};

// Valid while the target handles an enter, a hover or a drop.
OfferedDragActions DragActionsOffered(const wxDropTarget& target);

}  // namespace swplatform
