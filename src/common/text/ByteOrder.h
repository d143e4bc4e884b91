// Little-endian integers as the bitmap, icon and socket formats store them.
#pragma once

#include <cstdint>
#include <string>

namespace sw {

// Appends the low 16 or 32 bits of a value, least significant byte first.
inline void PutLe16(std::string& out, std::uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline void PutLe32(std::string& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Stores a value into four bytes that are already there.
inline void PutLe32(char* out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::uint32_t GetLe32(const char* in)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(in[i]);
    return v;
}

}  // namespace sw
