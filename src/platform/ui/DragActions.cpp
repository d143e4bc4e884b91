/*
 * Splits the action mask GDK keeps for the drag under way into separate flags.
 */
#include "platform/ui/DragActions.h"

#include <gtk/gtk.h>
#include <wx/dnd.h>

namespace swplatform {

OfferedDragActions DragActionsOffered(const wxDropTarget& target)
{
    OfferedDragActions offered;
    if (!target.m_dragContext)
        return offered;
    const GdkDragAction actions = gdk_drag_context_get_actions(target.m_dragContext);
    // An empty mask counts as nothing said, so the three flags below are then false too.
    offered.known = actions != 0;
    offered.copy = (actions & GDK_ACTION_COPY) != 0;
    offered.move = (actions & GDK_ACTION_MOVE) != 0;
    offered.link = (actions & GDK_ACTION_LINK) != 0;
    return offered;
}

}  // namespace swplatform
