// The companion program started beside the editor on request (/mcp), once
// per process, and ended with the editor.
#pragma once

#include <wx/string.h>

namespace sw {

// Grace period between the polite and the forced end of the companion.
inline constexpr int kCompanionStopGraceMs = 2000;

// Starts `program` (normally "ShapewrightMcp" beside the editor) with the
// arguments {program, "--port", port}, without a shell. Does nothing after a
// first successful start, or when the program is missing; returns whether
// the companion runs.
bool StartMcpSidecar(const wxString& program, unsigned port);
// Asks the companion to end (SIGTERM), then ends it (SIGKILL) when it still
// runs after the grace period.
void StopMcpSidecar();
bool IsMcpSidecarRunning();
// The companion's path: the running program's folder and "ShapewrightMcp".
wxString McpSidecarPath();

}  // namespace sw
