// Times the auto-save trigger on a generated document of 20,000 elements:
// a trigger after a change (the copy is built and written) and a trigger with
// nothing changed since the last copy (no text is made at all).
#pragma once

#include <filesystem>
#include <string>

namespace swbench {

struct AutoSaveFigures {
    bool ok = false;
    std::string error;
    // Mean milliseconds of one trigger after a change.
    double autosaveMs = 0;
    // Mean milliseconds of one trigger with nothing changed.
    double unchangedMs = 0;
    // Size of the copy written.
    std::uint64_t copyBytes = 0;
};

// Writes its copies under `folder` (created when missing) and removes them
// again.
AutoSaveFigures TimeAutoSaveTriggers(const std::filesystem::path& folder);

}  // namespace swbench
