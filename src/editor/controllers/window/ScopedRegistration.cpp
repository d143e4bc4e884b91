/*
 * Pairs an acquire action with its release and keeps the release while the registration is active.
 */
#include "editor/controllers/window/ScopedRegistration.h"

#include <utility>

namespace sw {

bool ScopedRegistration::Acquire(std::function<bool()> acquire, std::function<void()> release)
{
    if (m_active)
        return true;
    if (acquire && release && acquire()) {
        m_release = std::move(release);
        m_active = true;
        return true;
    }
    return false;
}

void ScopedRegistration::Release()
{
    // Moved out and marked inactive before it runs, so a nested Release does nothing.
    std::function<void()> release = std::move(m_release);
    m_release = nullptr;
    if (m_active) {
        m_active = false;
        if (release)
            release();
    }
}

}  // namespace sw
