#include "common/text/Sha256Blocks.h"

// The processor's SHA extensions exist on x86 only; elsewhere the portable
// block function is the only one and this file reports none.
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace sw {

alignas(16) const std::uint32_t kSha256RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

#if defined(__x86_64__) || defined(__i386__)

bool ProcessorHasSha256Instructions()
{
    // The rounds need SHA; the byte swap SSSE3 and the blend SSE4.1.
    // Read from the processor's identification leaves (leaf 1: ECX bit 9
    // SSSE3, bit 19 SSE4.1; leaf 7: EBX bit 29 SHA), which every compiler
    // of this project can reach.
    static const bool available = [] {
        unsigned int a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid(1, &a, &b, &c, &d))
            return false;
        const bool ssse3 = (c >> 9) & 1u, sse41 = (c >> 19) & 1u;
        if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
            return false;
        return ssse3 && sse41 && ((b >> 29) & 1u);
    }();
    return available;
}

__attribute__((target("sha,ssse3,sse4.1"))) void CompressSha256BlocksWithInstructions(std::uint32_t state[8],
                                                                                       const unsigned char* data,
                                                                                       std::size_t blocks)
{
    // The rounds instruction keeps the state as two halves, A B E F and
    // C D G H (A in the highest lane); the state words are dealt into that
    // order here and back at the end.
    const __m128i abcd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    const __m128i efgh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    // (Names of the lanes from the lowest.)
    const __m128i badc = _mm_shuffle_epi32(abcd, 0xB1);
    const __m128i hgfe = _mm_shuffle_epi32(efgh, 0x1B);
    __m128i abef = _mm_alignr_epi8(badc, hgfe, 8);     // F E B A
    __m128i cdgh = _mm_blend_epi16(hgfe, badc, 0xF0);  // H G D C
    // Message words are big-endian: each 32-bit lane has its bytes reversed.
    const __m128i wordBytes = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    for (std::size_t b = 0; b < blocks; ++b, data += 64) {
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        __m128i words[4];
        for (int i = 0; i < 4; ++i)
            words[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), wordBytes);
        // Four rounds per group; from the fifth group on, the group's four
        // message words come from the four groups before it (words[g % 4]
        // holds the oldest of them and takes the new ones).
        for (int g = 0; g < 16; ++g) {
            __m128i w;
            if (g < 4) {
                w = words[g];
            } else {
                const __m128i& oldest = words[g % 4];
                const __m128i& second = words[(g + 1) % 4];
                const __m128i& third = words[(g + 2) % 4];
                const __m128i& newest = words[(g + 3) % 4];
                const __m128i partial =
                    _mm_add_epi32(_mm_sha256msg1_epu32(oldest, second), _mm_alignr_epi8(newest, third, 4));
                w = _mm_sha256msg2_epu32(partial, newest);
                words[g % 4] = w;
            }
            __m128i sum =
                _mm_add_epi32(w, _mm_load_si128(reinterpret_cast<const __m128i*>(kSha256RoundConstants + 4 * g)));
            // Each instruction runs two rounds on the low two lanes; the
            // halves trade places, so two of them leave the order as it was.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, sum);
            sum = _mm_shuffle_epi32(sum, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, sum);
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    // Lanes from the lowest: A B E F and G H C D.
    const __m128i abefLowFirst = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i ghcdLowFirst = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(abefLowFirst, ghcdLowFirst, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(ghcdLowFirst, abefLowFirst, 8));
}

#else

bool ProcessorHasSha256Instructions() { return false; }

void CompressSha256BlocksWithInstructions(std::uint32_t*, const unsigned char*, std::size_t) {}

#endif

}  // namespace sw
