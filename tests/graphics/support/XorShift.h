// A small fixed-seed generator for tests that walk many made-up inputs:
// the same seed gives the same inputs on every machine, so a failure names
// an input that can be had again.
#pragma once

#include <cstdint>

namespace random_test {

// The 32-bit xorshift with the shifts 13, 17 and 5.
class XorShift32 {
public:
    explicit XorShift32(std::uint32_t seed) : m_state(seed) {}
    std::uint32_t operator()()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }

private:
    std::uint32_t m_state;
};

}  // namespace random_test
