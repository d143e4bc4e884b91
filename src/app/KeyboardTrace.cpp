#include "app/KeyboardTrace.h"

#include <fstream>
#include <string>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "editor/controllers/help/StartupTasks.h"

namespace sw {

void TraceKeyboardOf(wxTopLevelWindow& window)
{
    wxString path;
    if (!wxGetEnv(wxS("SW_EDITOR_TRACE"), &path) || path.empty())
        return;
    const std::string file = path.utf8_string();
    wxTopLevelWindow* const top = &window;
    // Each line is written once the toolkit's own handling of the change is
    // over (an activation gives the focus back to the window's child after
    // the event).
    const auto note = [top, file](const char* line) {
        top->CallAfter([file, line] {
            std::ofstream out(file, std::ios::app);
            out << line << '\n';
        });
    };
    window.Bind(wxEVT_ACTIVATE, [top, note](wxActivateEvent& event) {
        event.Skip();
        if (event.GetEventObject() == top)
            note(event.GetActive() ? "keyboard=taken" : "keyboard=lost");
    });
    window.Bind(wxEVT_MENU_OPEN, [note](wxMenuEvent& event) {
        event.Skip();
        note("menu=open");
    });
    // The start-up work may put a window of its own (the update check's
    // progress) in front for a while; written once the event that ended it
    // is over, whether or not the main window is still there.
    SetStartupTasksOverListener([file] {
        if (wxTheApp)
            wxTheApp->CallAfter([file] {
                std::ofstream out(file, std::ios::app);
                out << "startup=over\n";
            });
    });
}

}  // namespace sw
