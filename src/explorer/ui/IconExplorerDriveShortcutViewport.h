// The window the folder and drive shortcut strip scrolls in: it gets only
// the width the rest of the folder row leaves over and shows the part of
// the strip the offset points at. The offset arithmetic of the page's
// wheel, key and focus handling is here too, free of windows, so that it
// can be checked on its own.
#pragma once

#include <optional>

#include <wx/containr.h>
#include <wx/window.h>

namespace sw {

// Tab passes through it to the strip's buttons; neither it nor the strip
// is a stop of its own.
class IconExplorerDriveShortcutViewport : public wxNavigationEnabled<wxWindow> {
public:
    explicit IconExplorerDriveShortcutViewport(wxWindow* parent);
};

// One wheel step moves the strip by three lines of this many DIP.
inline constexpr int kShortcutWheelLineDip = 18;
inline constexpr int kShortcutWheelLinesPerStep = 3;

// The offset kept within 0..max(0, strip width - viewport width).
int ClampShortcutOffset(int offset, int stripWidth, int viewportWidth);

// The offset that shows a button at x with width w (both in the strip)
// whole, moving as little as possible; the same offset when it already is.
int ShortcutOffsetShowing(int x, int w, int offset, int stripWidth, int viewportWidth);

// The offset after a wheel event of `rotation` in units of `delta`; none
// when the rotation is 0 (the event is not the strip's). A step smaller
// than one notch, as a high-resolution wheel sends, still moves one step.
std::optional<int> ShortcutOffsetAfterWheel(int offset, int rotation, int delta, int stepPixels, int stripWidth,
                                            int viewportWidth);

}  // namespace sw
