// Every command event reaching the main window passes the command filter
// first (CommandDispatchController).
#include "editor/frame/MainFrame.h"

#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/dispatch/CommandDispatchController.h"
#include "editor/controllers/window/InteractionGuard.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/controllers/window/TopLevelWindows.h"
#include "editor/controllers/window/WorkspaceController.h"

namespace sw {

bool MainFrame::ProcessEvent(wxEvent& event)
{
    if (!event.IsCommandEvent() || !m_dispatch)
        return wxFrame::ProcessEvent(event);
    return m_dispatch->Filter(event);
}

}  // namespace sw
