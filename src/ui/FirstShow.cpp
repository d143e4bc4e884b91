#include "ui/FirstShow.h"

#include <wx/toplevel.h>

namespace sw {

void ShowWithoutWaitingForTheFrame(wxTopLevelWindow& window)
{
#ifdef __WXGTK__
    // The flag is the toolkit's own protected member; a pointer to it taken
    // inside a derived class applies to any top-level window.
    struct Access : wxTopLevelWindow {
        static bool wxTopLevelWindow::*Deferred() { return &Access::m_deferShow; }
    };
    window.*Access::Deferred() = false;
#else
    (void)window;
#endif
}

}  // namespace sw
