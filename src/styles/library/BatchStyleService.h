// The style library behind a batch's saved-style choice: checks the frozen
// choice on its own, writes its canonical text, re-reads the managed library
// before planning and committing, and applies the style to each file's text
// without rewriting it.
#pragma once

#include <string>

#include "batch/options/BatchStyleSnapshot.h"
#include "styles/library/ElementStyle.h"

namespace swstyles {

inline constexpr std::size_t kMaxSnapshotLibraryBytes = 4194304;
inline constexpr std::size_t kMaxSnapshotIds = 256;
inline constexpr std::size_t kMaxSnapshotIdBytes = 1024;
inline constexpr std::size_t kMaxSnapshotIdTotal = 65536;

// What WriteStyleLibrary writes for the library; empty when it cannot.
std::string CanonicalLibraryText(const StyleLibrary& library);

class LibraryBatchStyleSnapshot : public sw::BatchStyleSnapshot {
public:
    bool IsValid(const sw::IconExplorerBatchStyleOptions& style) const override;
    std::string Serialize(const sw::IconExplorerBatchStyleOptions& style) const override;
    bool Verify(const sw::IconExplorerBatchStyleOptions& style, std::string& code, std::string& message) const override;
    bool IsLibraryPath(const sw::IconExplorerBatchStyleOptions& style, const wxString& path) const override;
    sw::IconExplorerBatchItemState ResolveTargets(const sw::IconExplorerBatchStyleOptions& style, const wxString& path,
                                                  std::string_view source, std::string& output,
                                                  std::vector<sw::IconExplorerBatchDiagnostic>& diagnostics) const override;
};

}  // namespace swstyles
