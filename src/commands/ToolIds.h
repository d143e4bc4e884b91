// The editor's numbers of the tools whose use changes what a command does
// (the value of EditorHost::ActiveToolId). The commands own them; the
// editor's action table numbers its tools alike and is checked against them.
#pragma once

namespace sw {

inline constexpr int kDirectSelectionToolId = 6002;
inline constexpr int kPenToolId = 6003;

}  // namespace sw
