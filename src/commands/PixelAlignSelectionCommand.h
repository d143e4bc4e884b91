// Aligns a set of drawable elements to the pixel grid as one undo step. All
// geometry work happens in Prepare, before the command enters the history;
// execute and undo only write snapshots back, and only for the targets that
// changed, so an untouched element keeps its text exactly.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "commands/PixelAlignElements.h"
#include "commands/core/Command.h"
#include "commands/core/ElementAttributeSnapshot.h"

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

class PixelAlignSelectionCommand : public sw::Command {
public:
    PixelAlignSelectionCommand() = default;
    explicit PixelAlignSelectionCommand(std::vector<wxlunasvg::SVGElement*> elements) : targets(std::move(elements)) {}

    // Computes snapshots, reports and counts; touches no element.
    void Prepare();

    void execute() override;
    void undo() override;
    void refresh() override;

    std::vector<wxlunasvg::SVGElement*> targets;
    std::vector<ElementAttributeSnapshot> before;
    std::vector<ElementAttributeSnapshot> after;
    PixelAlignSettings settings;
    int analyzedCount = 0;
    int changedCount = 0;
    int skippedCount = 0;
    double largestShift = 0.0;
    std::vector<PixelAlignItemReport> reports;
    bool anyChanged = false;
};

// The Pixel-Align Selection step over the drawable elements of the editor
// selection: prepares a command and hands it to `submit` only when something
// changed. Returns the status-bar text, preceded by one space.
wxString PixelAlignSelection(const std::function<void(std::unique_ptr<Command>)>& submit);

}  // namespace sw
