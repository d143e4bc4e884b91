// Aligns one drawable element to the pixel grid on a copy of its geometry:
// the caller captures a before-snapshot, this fills an after-snapshot and a
// report item, and the caller writes the after-snapshot back through the
// undo history. Nothing here touches the element.
#pragma once

#include <cstddef>
#include <memory>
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

// The alignments of path data, worked apart from the rest of the elements'
// alignment. What takes long on a large icon is the path data's own
// alignment, which reads nothing but the data and a stroke width: so a
// first pass over the targets only asks for that work (Collecting: each
// path's alignment gives no result of its own then), Work() does all of it
// on several threads, and a second pass over the same targets, in the same
// order and with the same snapshots, takes each answer in turn.
class PixelAlignPathWork {
public:
    PixelAlignPathWork();
    ~PixelAlignPathWork();
    PixelAlignPathWork(const PixelAlignPathWork&) = delete;
    PixelAlignPathWork& operator=(const PixelAlignPathWork&) = delete;

    bool Collecting() const;
    // Ends the asking: the next pass takes the answers.
    void StopCollecting();
    std::size_t Count() const;
    // Works every alignment asked for, on up to `threads` threads (this one
    // among them).
    void Work(unsigned threads);

    struct Impl;
    std::unique_ptr<Impl> impl;
};

// True when `after` now differs from `before`. The element may be null.
// With `work`, a path's data is aligned through it (see PixelAlignPathWork).
bool AlignElementToPixels(const wxlunasvg::SVGElement* element, const ElementAttributeSnapshot& before,
                          ElementAttributeSnapshot& after, const PixelAlignSettings& settings,
                          PixelAlignItemReport& report, PixelAlignPathWork* work = nullptr);

// The element's id, else "Rect 3" and the like (index + 1).
std::string LabelForAlignTarget(const wxlunasvg::SVGElement* element, std::size_t index);

PixelAlignBox SnapBoxToGrid(const PixelAlignBox& box, bool stroked, double strokeWidth,
                            const PixelAlignSettings& settings);

bool TranslateSnapshot(const wxlunasvg::SVGElement* element, ElementAttributeSnapshot& snapshot, double dx, double dy);

bool SnapshotsDiffer(const ElementAttributeSnapshot& a, const ElementAttributeSnapshot& b);

}  // namespace sw
