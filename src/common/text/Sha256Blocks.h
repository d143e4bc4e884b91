// The block function of SHA-256 in the processor's SHA instructions; the
// portable one lives beside Sha256Hex. Internal to the digest code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sw {

// The 64 round constants of SHA-256, aligned for 16-byte loads; both block
// functions read them from here.
alignas(16) extern const std::uint32_t kSha256RoundConstants[64];

// True when the processor running this program has the instructions the
// accelerated block function uses (asked once).
bool ProcessorHasSha256Instructions();

// Runs `blocks` 64-byte blocks from `data` through the compression function
// into `state` (a, b, ..., h). Only to be called when
// ProcessorHasSha256Instructions() holds.
void CompressSha256BlocksWithInstructions(std::uint32_t state[8], const unsigned char* data, std::size_t blocks);

}  // namespace sw
