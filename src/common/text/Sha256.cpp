/*
 * Digests a byte string in 64-byte blocks and spells the result in hexadecimal. Sha256Hex asks for
 * the processor's instructions, and Sha256HexWith picks the block function, falling back to
 * CompressPortably when the processor lacks them. DigestHex does the rest for either engine: it
 * runs the whole blocks straight from the input, then the padded tail, through the same eight
 * state words. Both block functions must therefore take the same arguments and update the state
 * alike.
 */
#include "common/text/Sha256.h"

#include "common/text/Sha256Blocks.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace sw {
namespace {

// `n` must lie between 1 and 31, since a shift by 32 is undefined for a 32-bit word.
inline std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void Compress(std::array<std::uint32_t, 8>& state, const unsigned char* block)
{
    std::uint32_t w[64];
    // Words are assembled byte by byte, highest first, so the result does not depend on the
    // machine's byte order or the block's alignment.
    for (int i = 0; i < 16; ++i)
        w[i] = (std::uint32_t(block[4 * i]) << 24) | (std::uint32_t(block[4 * i + 1]) << 16) |
               (std::uint32_t(block[4 * i + 2]) << 8) | std::uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 =
            h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kSha256RoundConstants[i] + w[i];
        const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The order matters: each variable takes its neighbour's old value before that neighbour
        // is overwritten, and t1 and t2 were computed from the old values.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The block's result is added to the state it began with, which chains it to the blocks
    // before.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

void CompressPortably(std::uint32_t state[8], const unsigned char* data, std::size_t blocks)
{
    std::array<std::uint32_t, 8> words;
    std::memcpy(words.data(), state, sizeof words);
    for (std::size_t b = 0; b < blocks; ++b)
        Compress(words, data + 64 * b);
    std::memcpy(state, words.data(), sizeof words);
}

std::string DigestHex(std::string_view bytes, void (*compress)(std::uint32_t*, const unsigned char*, std::size_t))
{
    std::uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole = bytes.size() / 64;
    // Inputs shorter than a block go to the tail alone; an empty view may hold a null pointer,
    // which neither this call nor the copy below then touches.
    if (whole)
        compress(state, data, whole);

    // The tail, the 0x80 marker and the bit length fill one or two blocks.
    unsigned char tail[128] = {};
    const std::size_t rest = bytes.size() - whole * 64;
    if (rest)
        std::memcpy(tail, data + whole * 64, rest);
    tail[rest] = 0x80;
    // The marker and the length need 9 bytes: 55 left over fill one block exactly, 56 need a
    // second. The zeros between come from the array's initialiser.
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    // The length is stored highest byte first at the very end: 3 input bytes are 24 bits, so the
    // last byte is 0x18 and the seven before it are 0.
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    compress(state, tail, tailSize / 64);

    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    // Taking each word from its top four bits down gives 8 digits a word, 64 in all.
    for (std::uint32_t word : state)
        for (int shift = 28; shift >= 0; shift -= 4)
            hex.push_back(kDigits[(word >> shift) & 0xF]);
    return hex;
}

}  // namespace

bool Sha256EngineAvailable(Sha256Engine engine)
{
    return engine == Sha256Engine::Portable || ProcessorHasSha256Instructions();
}

std::string Sha256HexWith(Sha256Engine engine, std::string_view bytes)
{
    // The processor is asked again here, so a caller may name this engine without checking
    // Sha256EngineAvailable first.
    if (engine == Sha256Engine::ProcessorInstructions && ProcessorHasSha256Instructions())
        return DigestHex(bytes, CompressSha256BlocksWithInstructions);
    return DigestHex(bytes, CompressPortably);
}

std::string Sha256Hex(std::string_view bytes) { return Sha256HexWith(Sha256Engine::ProcessorInstructions, bytes); }

}  // namespace sw
