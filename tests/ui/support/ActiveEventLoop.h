// An event loop made the active one for as long as it lives, when no loop is
// active yet, as the program's main loop is: the folder watch registers with
// the active loop. It has run once, since until a loop has run in the
// process the window's first look at the clipboard waits for ever on its
// answer.
#pragma once

#include <memory>

#include <wx/app.h>
#include <wx/evtloop.h>

namespace wx_gui_test {

class ActiveEventLoop {
public:
    ActiveEventLoop()
    {
        if (wxEventLoopBase::GetActive())
            return;
        m_loop = std::make_unique<wxGUIEventLoop>();
        wxTheApp->CallAfter([loop = m_loop.get()] { loop->Exit(); });
        m_loop->Run();
        m_active = std::make_unique<wxEventLoopActivator>(m_loop.get());
    }
    ~ActiveEventLoop()
    {
        m_active.reset();
        m_loop.reset();
    }
    ActiveEventLoop(const ActiveEventLoop&) = delete;
    ActiveEventLoop& operator=(const ActiveEventLoop&) = delete;

private:
    std::unique_ptr<wxGUIEventLoop> m_loop;
    std::unique_ptr<wxEventLoopActivator> m_active;
};

}  // namespace wx_gui_test
