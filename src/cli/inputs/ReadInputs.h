// One job's inputs: gathered from explicit files, a folder or a JSON file
// list, each checked, read once and fingerprinted, with duplicates, aliases
// and the byte budget refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "cli/catalog/CommandLine.h"
#include "cli/inputs/InputPaths.h"

namespace swcli {

inline constexpr std::size_t kMaxJobInputs = 4096;
inline constexpr std::uint64_t kMaxInputFileBytes = 16777216;   // 16 MiB
inline constexpr std::uint64_t kMaxJobInputBytes = 134217728;   // 128 MiB
inline constexpr std::uint64_t kMaxFileListBytes = 16777216;    // 16 MiB
inline constexpr std::uint64_t kMaxDiscoveryEntries = 65536;
inline constexpr std::uint64_t kMaxDiscoveryDepth = 128;

// A file whose snapshot must still hold when outputs are committed.
struct ProtectedInput {
    std::filesystem::path path;
    SourceSnapshot snapshot;
};

struct InputSet {
    std::vector<std::filesystem::path> sourcePaths;
    std::vector<InputFile> files;
    std::vector<ProtectedInput> protectedInputs;
};

// True with the whole selection in `inputSet`; false with exactly one
// diagnostic appended and `inputSet` empty. Never throws.
bool ReadInputs(const InputSelection& selection, InputSet& inputSet, std::vector<Diagnostic>& diagnostics,
                const std::function<bool()>& cancelRequested);

// Called with each input's absolute path after the selection is gathered
// and before that path is checked, opened and read. For tests that change
// the tree in between.
using InputReadHook = void (*)(const std::filesystem::path&);
void SetInputReadHookForTesting(InputReadHook hook);

}  // namespace swcli
