// The Preferences command of the main window.
#include "editor/frame/MainFrame.h"

namespace sw {

void MainFrame::OnPreferences(wxCommandEvent& /*event*/) {}

}  // namespace sw
