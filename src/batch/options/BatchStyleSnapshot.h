// The services behind a saved-style choice (IconExplorerBatchStyleOptions),
// owned here so that the batch engines can check, identify, re-verify and
// apply it without knowing the style library. The style library supplies the
// implementation; an engine without one treats Apply Style as an invalid
// request.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "batch/options/BatchDiagnostics.h"
#include "batch/options/BatchOptionRecords.h"

namespace sw {

class BatchStyleSnapshot {
public:
    virtual ~BatchStyleSnapshot() = default;

    // Mode at most 2, a valid style key, 1 byte to 4 MiB of library text, a
    // library path, and a library text that still parses and holds the style.
    virtual bool IsValid(const IconExplorerBatchStyleOptions& style) const = 0;
    // The canonical text, first line "Shapewright.BatchStyle.1"; it goes into
    // plan identifiers, so equal choices give equal texts.
    virtual std::string Serialize(const IconExplorerBatchStyleOptions& style) const = 0;
    // Re-reads the saved library: false with a "batch.style." code and its
    // message when it can no longer be read or no longer holds the style.
    virtual bool Verify(const IconExplorerBatchStyleOptions& style, std::string& code, std::string& message) const = 0;
    // Whether the path names the saved library file itself.
    virtual bool IsLibraryPath(const IconExplorerBatchStyleOptions& style, const wxString& path) const = 0;
    // Applies the style to one SVG; the output is meaningful when changed.
    virtual IconExplorerBatchItemState ResolveTargets(const IconExplorerBatchStyleOptions& style, const wxString& path,
                                                      std::string_view source, std::string& output,
                                                      std::vector<IconExplorerBatchDiagnostic>& diagnostics) const = 0;
};

}  // namespace sw
