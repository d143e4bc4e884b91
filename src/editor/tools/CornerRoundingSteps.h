// The steps of corner rounding over the editor's edited paths and selected
// point keys, shared by the widget drag and the "Round Corner" dialog.
#pragma once

#include <vector>

#include <wx/string.h>

#include "editor/tools/DirectSelectionTool.h"
#include "geometry/CornerRounding.h"
#include "geometry/PathEditor.h"

namespace sw {

// Whether the point at `index` of the path is selected, counting the closing
// twin of a closed subpath's first anchor as the same point.
bool IsPathPointKeySelected(const std::vector<PathPointKey>& keys, const EditablePath& path, int index);
// After a rounding at `corner` of that subpath: later keys move up by three
// and a selected corner also selects the rounding's new end anchor.
void ShiftPathPointKeysAfterRounding(std::vector<PathPointKey>& keys, int serial, int subpath, int corner);
// Keys of closing twins become keys of their subpath's first anchor; repeats
// go, the first one staying.
void NormalizeClosingPointKeys(std::vector<PathPointKey>& keys, const std::vector<EditablePath>& paths);
// Rounds the corners the gesture on `hit` applies to. A sharp corner rounds
// the selected anchors (or the hit one when none is selected) with `value`
// as tangent length, or as radius with `valueIsRadius`; a rounding is
// resized to radius `value` (0 collapses it), together with every rounding
// whose two ends are selected when the hit one's are. True when a path
// changed; keys follow the points.
bool RoundSelectedCorners(std::vector<EditablePath>& paths, std::vector<PathPointKey>& keys, const CornerWidget& hit,
                          float value, bool valueIsRadius);
// The dialog's size: trimmed, a finite number from 0 to the largest float.
bool ParseCurveSize(const wxString& text, float& value);

// The prompt tests put in place of the dialog (empty: the real dialog).
DirectSelectionTool::SizePrompt& DirectSizePromptHook();

}  // namespace sw
