#pragma once

#include <functional>

namespace sw {

// At most one registration: the release action runs once, on Release or
// when the holder goes.
class ScopedRegistration {
public:
    ScopedRegistration() = default;
    ScopedRegistration(const ScopedRegistration&) = delete;
    ScopedRegistration& operator=(const ScopedRegistration&) = delete;
    ~ScopedRegistration() { Release(); }
    // True when already active (nothing is acquired twice) or when both
    // actions exist and `acquire` succeeds.
    bool Acquire(std::function<bool()> acquire, std::function<void()> release);
    void Release();
    bool IsActive() const { return m_active; }

private:
    std::function<void()> m_release;
    bool m_active = false;
};

}  // namespace sw
