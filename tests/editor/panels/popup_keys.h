// Drives a popup menu from the keyboard while it runs: the keys are pressed
// one per tick through the virtual display's input, then Escape until the
// menu has closed, so a menu that swallows the keys fails the test instead
// of hanging it. `onTick` sees each tick before its key is pressed, which
// lets a test look at the program while the menu is open.
#pragma once

#include <dlfcn.h>

#include <functional>
#include <vector>

#include <wx/timer.h>
#include <wx/uiaction.h>

namespace popup_test {

class PopupKeys {
public:
    // `intervalMs` apart; the keys start once the menu holds the input.
    explicit PopupKeys(std::vector<int> keys, std::function<void()> onTick = {}, int intervalMs = 150)
        : m_keys(std::move(keys)), m_onTick(std::move(onTick))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        m_timer.Start(intervalMs);
    }
    ~PopupKeys() { m_timer.Stop(); }
    PopupKeys(const PopupKeys&) = delete;
    PopupKeys& operator=(const PopupKeys&) = delete;

    // Ticks seen so far; 0 after a call that never waited in a loop.
    int Ticks() const { return m_ticks; }

private:
    void Tick()
    {
        // The first tick only lets the menu settle on screen: it comes once the
        // menu has taken the toolkit's grab (a key sooner would reach the
        // window under it).
        if (m_ticks == 0 && !MenuHoldsTheGrab())
            return;
        if (m_ticks++ == 0)
            return;
        if (m_onTick)
            m_onTick();
        wxUIActionSimulator input;
        const std::size_t index = static_cast<std::size_t>(m_ticks - 2);
        if (index < m_keys.size())
            input.Char(m_keys[index]);
        else if (index < m_keys.size() + 4)
            input.Char(WXK_ESCAPE);
        else
            m_timer.Stop();
    }

    static bool MenuHoldsTheGrab()
    {
        using Current = void* (*)();
        static const auto current = reinterpret_cast<Current>(::dlsym(RTLD_DEFAULT, "gtk_grab_get_current"));
        return current == nullptr || current() != nullptr;
    }

    std::vector<int> m_keys;
    std::function<void()> m_onTick;
    wxTimer m_timer;
    int m_ticks = 0;
};

}  // namespace popup_test
