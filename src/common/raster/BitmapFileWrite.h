// Where every bitmap output of the shared utilities reaches the disk. The
// encoders build whole files in memory; this one call writes such a file so
// that a failure leaves the target as it was.
#pragma once

#include <string>
#include <string_view>

namespace sw {

// Writes `bytes` to a new temporary file beside `path` and moves it over the
// target in one step, replacing an existing regular file. On failure the
// result is false, `error` holds an English sentence naming what went wrong
// and the target keeps its previous content. `path` is UTF-8.
bool WriteBitmapFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace sw
