#include "explorer/ui/IconExplorerDriveShortcutViewport.h"

#include <algorithm>

#include <wx/dcclient.h>

namespace sw {

IconExplorerDriveShortcutViewport::IconExplorerDriveShortcutViewport(wxWindow* parent)
{
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxBORDER_NONE, wxS("panel"));
    DisableFocusFromKeyboard();
    // The strip inside is placed by hand; the viewport has no sizer to lay it out.
    Hide();
    // What the strip leaves uncovered as it scrolls (below its buttons, past
    // its end) shows the row's own surface, not what the window held there.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        const wxWindow* parent = GetParent();
        dc.SetBackground(wxBrush(parent ? parent->GetBackgroundColour() : GetBackgroundColour()));
        dc.Clear();
    });
}

int ClampShortcutOffset(int offset, int stripWidth, int viewportWidth)
{
    return std::clamp(offset, 0, std::max(0, stripWidth - viewportWidth));
}

int ShortcutOffsetShowing(int x, int w, int offset, int stripWidth, int viewportWidth)
{
    int target = offset;
    if (x < offset)
        target = x;
    else if (x + w > offset + viewportWidth)
        target = x + w - viewportWidth;
    else
        return offset;
    return ClampShortcutOffset(target, stripWidth, viewportWidth);
}

std::optional<int> ShortcutOffsetAfterWheel(int offset, int rotation, int delta, int stepPixels, int stripWidth,
                                            int viewportWidth)
{
    if (rotation == 0)
        return std::nullopt;
    int steps = delta != 0 ? rotation / delta : 0;
    if (steps == 0)
        steps = rotation > 0 ? 1 : -1;
    // Turning the wheel away from the user (a positive rotation) shows the
    // buttons to the left.
    const long long moved = static_cast<long long>(offset) - static_cast<long long>(steps) * stepPixels;
    const long long clamped = std::clamp<long long>(moved, 0, std::max(0, stripWidth - viewportWidth));
    return static_cast<int>(clamped);
}

}  // namespace sw
