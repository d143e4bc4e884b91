// SHA-256 of a byte string (FIPS 180-4), for the fingerprints that results
// and records carry so that a later reader can tell the very same bytes.
#pragma once

#include <string>
#include <string_view>

namespace sw {

// 64 lower-case hexadecimal digits. Made with the processor's SHA
// instructions where it has them (a 16 MiB input is digested several times
// faster), otherwise with portable code; both give the same digest.
std::string Sha256Hex(std::string_view bytes);

// The two ways of digesting, for the tests that hold each against an outside
// tool: the processor's instructions are available only where the processor
// reports them.
enum class Sha256Engine { Portable, ProcessorInstructions };
bool Sha256EngineAvailable(Sha256Engine engine);
// As Sha256Hex, with the engine named; an engine that is not available
// gives the portable digest.
std::string Sha256HexWith(Sha256Engine engine, std::string_view bytes);

}  // namespace sw
