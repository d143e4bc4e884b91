// The Icon menu's controller and what it reaches of the window.
#include "editor/frame/MainFrame.h"

#include "editor/controllers/IconMenuController.h"

namespace sw {

void MainFrame::MakeIconMenuController()
{
    IconMenuController::Host host;
    host.activeDocument = [this] { return ActiveDocument(); };
    host.window = this;
    m_iconMenu = std::make_unique<IconMenuController>(std::move(host));
    m_iconMenu->Bind();
}

}  // namespace sw
