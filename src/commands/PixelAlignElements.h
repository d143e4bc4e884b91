// Aligns one drawable element to the pixel grid on a copy of its geometry:
// the caller captures a before-snapshot, this fills an after-snapshot and a
// report item, and the caller writes the after-snapshot back through the
// undo history. Nothing here touches the element.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "commands/core/ElementAttributeSnapshot.h"

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

struct PixelAlignSettings {
    double gridStep = 1.0;  // <= 0 counts as 1
    double maxTranslate = 0.5;
    bool strokeAware = true;
    bool moveControlPoints = true;
    double targetScale = 1.0;  // <= 0 counts as 1
};

enum class PixelAlignStatus : int {
    Unchanged = 0,
    Moved = 1,
    Snapped = 2,
    SnappedToStroke = 3,
    Reshaped = 4,
    Skipped = 5,
};

struct PixelAlignItemReport {
    std::string label;
    PixelAlignStatus status = PixelAlignStatus::Unchanged;
    double maxShift = 0.0;
    double meanShift = 0.0;
    std::vector<std::string> messages;
    bool changed = false;
};

// A box as (x0, y0, x1, y1).
struct PixelAlignBox {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
};

// True when `after` now differs from `before`. The element may be null.
bool AlignElementToPixels(const wxlunasvg::SVGElement* element, const ElementAttributeSnapshot& before,
                          ElementAttributeSnapshot& after, const PixelAlignSettings& settings,
                          PixelAlignItemReport& report);

// The element's id, else "Rect 3" and the like (index + 1).
std::string LabelForAlignTarget(const wxlunasvg::SVGElement* element, std::size_t index);

PixelAlignBox SnapBoxToGrid(const PixelAlignBox& box, bool stroked, double strokeWidth,
                            const PixelAlignSettings& settings);

bool TranslateSnapshot(const wxlunasvg::SVGElement* element, ElementAttributeSnapshot& snapshot, double dx, double dy);

bool SnapshotsDiffer(const ElementAttributeSnapshot& a, const ElementAttributeSnapshot& b);

}  // namespace sw
