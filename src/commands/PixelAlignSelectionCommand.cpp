#include "commands/PixelAlignSelectionCommand.h"

#include <algorithm>

#include <wx/intl.h>

#include "commands/EditorSelection.h"
#include "commands/GeometryRefresh.h"

namespace sw {

void PixelAlignSelectionCommand::Prepare()
{
    before.clear();
    after.clear();
    reports.clear();
    analyzedCount = changedCount = skippedCount = 0;
    largestShift = 0.0;
    anyChanged = false;
    before.reserve(targets.size());
    after.reserve(targets.size());
    reports.reserve(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        wxlunasvg::SVGElement* element = targets[i];
        ElementAttributeSnapshot captured;
        if (element)
            captured.Capture(element);
        ElementAttributeSnapshot aligned = captured;
        PixelAlignItemReport item;
        item.label = LabelForAlignTarget(element, i);
        ++analyzedCount;
        if (AlignElementToPixels(element, captured, aligned, settings, item)) {
            ++changedCount;
            largestShift = std::max(largestShift, item.maxShift);
            anyChanged = true;
        } else if (item.status == PixelAlignStatus::Skipped) {
            ++skippedCount;
        }
        before.push_back(std::move(captured));
        after.push_back(std::move(aligned));
        reports.push_back(std::move(item));
    }
}

void PixelAlignSelectionCommand::execute()
{
    if (!anyChanged)
        return;
    const std::size_t count = std::min({after.size(), targets.size(), reports.size()});
    for (std::size_t i = 0; i < count; ++i) {
        // Only what changed is written: rewriting the rest would turn their
        // numbers into compact form (10.125 into 10.13, "50%" into 50).
        if (!targets[i] || !reports[i].changed)
            continue;
        after[i].ApplyGeometry(targets[i]);
        // Alignment never changes paint; put back exactly what was there.
        before[i].RestorePaint(targets[i]);
    }
}

void PixelAlignSelectionCommand::undo()
{
    const std::size_t count = std::min({before.size(), targets.size(), reports.size()});
    for (std::size_t i = 0; i < count; ++i) {
        if (!targets[i] || !reports[i].changed)
            continue;
        before[i].RestoreGeometry(targets[i]);
        before[i].RestorePaint(targets[i]);
    }
}

void PixelAlignSelectionCommand::refresh() { RefreshAfterResize(); }

wxString PixelAlignSelection(const std::function<void(std::unique_ptr<Command>)>& submit)
{
    const std::vector<wxlunasvg::Element> drawable = CollectDrawableElementsOfSelection(&GetSelectedElements(), true);
    if (drawable.empty())
        return wxS(" ") + _("Select one or more objects to pixel-align.");
    auto command = std::make_unique<PixelAlignSelectionCommand>();
    for (const wxlunasvg::Element& element : drawable)
        command->targets.push_back(element.element());
    command->Prepare();
    const int analyzed = command->analyzedCount;
    const int changed = command->changedCount;
    const int skipped = command->skippedCount;
    const double shift = command->largestShift;
    if (!command->anyChanged)
        return wxS(" ") + wxString::Format(_("Pixel-Align: %d analyzed, %d skipped."), analyzed, skipped);
    submit(std::move(command));
    return wxS(" ") + wxString::Format(_("Pixel-Align: %d analyzed, %d changed, %d skipped, max shift %.2f px."),
                                       analyzed, changed, skipped, shift);
}

}  // namespace sw
