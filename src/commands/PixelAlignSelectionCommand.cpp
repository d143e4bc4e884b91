#include "commands/PixelAlignSelectionCommand.h"

#include <algorithm>
#include <thread>

#include <wx/intl.h>

#include "commands/EditorSelection.h"
#include "commands/GeometryRefresh.h"
#include "svg/model/Element.h"

namespace sw {

void PixelAlignSelectionCommand::Prepare()
{
    before.clear();
    after.clear();
    reports.clear();
    analyzedCount = changedCount = skippedCount = 0;
    largestShift = 0.0;
    anyChanged = false;
    before.resize(targets.size());
    after.resize(targets.size());
    reports.reserve(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (targets[i])
            before[i].Capture(targets[i]);
    // The paths' data is aligned first, all of it, on several threads: on a
    // large icon that is most of the time the window would wait.
    PixelAlignPathWork work;
    std::size_t paths = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!targets[i] || targets[i]->id() != wxlunasvg::ElementID::Path)
            continue;
        ++paths;
        ElementAttributeSnapshot unused;
        PixelAlignItemReport unusedReport;
        (void)AlignElementToPixels(targets[i], before[i], unused, settings, unusedReport, &work);
    }
    work.StopCollecting();
    // A few paths are aligned faster than threads start.
    constexpr std::size_t kPathsWorthThreads = 256;
    constexpr unsigned kMostThreads = 4;
    work.Work(paths >= kPathsWorthThreads ? std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads) : 1u);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        wxlunasvg::SVGElement* element = targets[i];
        PixelAlignItemReport item;
        item.label = LabelForAlignTarget(element, i);
        ++analyzedCount;
        if (AlignElementToPixels(element, before[i], after[i], settings, item, &work)) {
            ++changedCount;
            largestShift = std::max(largestShift, item.maxShift);
            anyChanged = true;
        } else if (item.status == PixelAlignStatus::Skipped) {
            ++skippedCount;
        }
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
    // Each count in the form its own number takes.
    const auto counted = [](const wxString& format, int count) { return wxString::Format(format, count); };
    const auto form = [](int count) { return static_cast<unsigned>(count < 0 ? 0 : count); };
    const wxString analyzedText = counted(wxPLURAL("%d analyzed", "%d analyzed", form(analyzed)), analyzed);
    const wxString skippedText = counted(wxPLURAL("%d skipped", "%d skipped", form(skipped)), skipped);
    if (!command->anyChanged)
        // Translators: the elements analyzed and skipped, each already in its
        // plural form.
        return wxS(" ") + wxString::Format(_("Pixel-Align: %s, %s."), analyzedText, skippedText);
    submit(std::move(command));
    // Translators: the elements analyzed, changed and skipped, each already
    // in its plural form, then the largest shift in pixels.
    return wxS(" ") + wxString::Format(_("Pixel-Align: %s, %s, %s, max shift %.2f px."), analyzedText,
                                       counted(wxPLURAL("%d changed", "%d changed", form(changed)), changed),
                                       skippedText, shift);
}

}  // namespace sw
