/*
 * Snaps an element's geometry to a pixel grid by working on attribute snapshots: the element is
 * read, and the new values go into a second snapshot with a report of what happened.
 * AlignElementToPixels rejects what it cannot handle, then picks a routine by element kind; where
 * edge snapping gives no change, several kinds fall back on moving the whole shape. Path data is
 * the slow part, so PixelAlignPathWork can spread it over threads. That takes two passes over the
 * same snapshots in the same order: one while collecting, then Work and StopCollecting, then one
 * that takes the answers. Without a work object each path is aligned on the spot.
 */
#include "commands/PixelAlignElements.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "common/settings/Settings.h"
#include "geometry/LivarotPathData.h"
#include "geometry/PixelAlign.h"
#include "geometry/ShapeAttributes.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "svg/model/Element.h"
#include "svg/model/GeometryElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

using wxlunasvg::ElementID;

// Serves both as the smallest usable size and as the smallest shift that counts as a change, so
// raising it makes more shapes degenerate and more results "unchanged".
constexpr double kAlignEpsilon = 0.0001;

double AlignRound(double v) { return std::round(v); }  // halves away from zero

std::string AlignTrim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n\f");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r\n\f");
    return text.substr(first, last - first + 1);
}

std::string AlignLower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The width a stroke-width text gives: the whole text as a number, else its
// leading run of digits, signs and points; 1 when neither reads or the value
// is not finite, 0 when negative.
double AlignStrokeWidth(const std::string& raw)
{
    const std::string text = AlignTrim(raw);
    double value = 0.0;
    bool read = !text.empty() && swsvg::ParseFiniteNumberText(text, value);
    if (!read) {
        // Fallback for a number with a unit: "2px" stops at 'p' and reads "2". An exponent is cut
        // as well, so "1e2px" reads as 1.
        std::size_t n = 0;
        while (n < text.size() && (std::isdigit(static_cast<unsigned char>(text[n])) || text[n] == '+' ||
                                   text[n] == '-' || text[n] == '.'))
            ++n;
        read = n > 0 && swsvg::ParseFiniteNumberText(text.substr(0, n), value);
    }
    if (!read || !std::isfinite(value))
        return 1.0;
    return value < 0.0 ? 0.0 : value;
}

// The slots of ElementAttributeSnapshot::geometryTexts a kind's numbers come
// from.
std::vector<std::size_t> AlignNumericSlots(ElementID kind)
{
    // These indexes must follow the order in which the snapshot fills geometryTexts. Slots are
    // shared between kinds: 4 and 5 by circle and ellipse, 7 and 8 by rect and ellipse. Paths and
    // point lists get an empty list, so the unit check lets them through.
    switch (kind) {
    case ElementID::Rect:
        return {0, 1, 2, 3, 7, 8};
    case ElementID::Circle:
        return {4, 5, 6};
    case ElementID::Ellipse:
        return {4, 5, 7, 8};
    case ElementID::Line:
        return {9, 10, 11, 12};
    default:
        return {};
    }
}

// A length with a unit or a percentage is not a user-unit number: snapping
// its leading number would change what it means, and writing it back as a
// bare number would lose the unit.
bool AlignHasUnitGeometry(ElementID kind, const ElementAttributeSnapshot& before)
{
    // With no captured texts there is nothing to judge by, and the numbers are taken as plain user
    // units.
    if (!before.geometryCaptured)
        return false;
    for (const std::size_t slot : AlignNumericSlots(kind)) {
        const CapturedAttributeText& captured = before.geometryTexts[slot];
        // An absent attribute cannot carry a unit, so it does not stop the alignment.
        if (!captured.present)
            continue;
        const std::string text = AlignTrim(captured.text);
        double value = 0.0;
        // One slot is enough to refuse the element. "10" passes, "50%" does not, and an attribute
        // that is present but blank is refused too.
        if (text.empty() || !swsvg::ParseFiniteNumberText(text, value))
            return true;
    }
    return false;
}

// Compares edges rather than position and size, so a box that grows by 0.3 on both sides reports
// 0.3 and not 0.6.
double AlignLargestEdgeChange(const PixelAlignBox& a, const PixelAlignBox& b)
{
    return std::max({std::fabs(a.x0 - b.x0), std::fabs(a.y0 - b.y0), std::fabs(a.x1 - b.x1), std::fabs(a.y1 - b.y1)});
}

// Callers run this even when the shift turns out too small to count; AlignElementToPixels then
// overwrites the status and shifts, so what is set here is not final.
void AlignSetSnapped(PixelAlignItemReport& report, bool stroked, double shift)
{
    report.status = stroked ? PixelAlignStatus::SnappedToStroke : PixelAlignStatus::Snapped;
    report.maxShift = report.meanShift = shift;
}

// The step is used as a divisor, so zero, negative and NaN steps become 1.
double AlignGrid(const PixelAlignSettings& settings) { return settings.gridStep > 0.0 ? settings.gridStep : 1.0; }

// Snaps the edges independently, so the size can change: x 0.3 with width 10.4 spans 0.3 to 10.7,
// becomes 0 to 11, and gives width 11 with a shift of about 0.3. It returns false for a collapsed
// box or a shift within the epsilon, and in the second case `after` has already been written.
bool AlignRectSnapshot(const ElementAttributeSnapshot& before, ElementAttributeSnapshot& after, bool stroked,
                       double strokeWidth, const PixelAlignSettings& settings, PixelAlignItemReport& report)
{
    const PixelAlignBox box{before.x, before.y, static_cast<double>(before.x) + before.width,
                            static_cast<double>(before.y) + before.height};
    const PixelAlignBox snapped = SnapBoxToGrid(box, stroked, strokeWidth, settings);
    const double width = snapped.x1 - snapped.x0;
    const double height = snapped.y1 - snapped.y0;
    // Written as a negated "greater than" so that NaN sizes are refused along with collapsed ones;
    // a rect from 0.1 to 0.4 would round to 0 on both sides.
    if (!(width > kAlignEpsilon && height > kAlignEpsilon))
        return false;
    after.x = static_cast<float>(snapped.x0);
    after.y = static_cast<float>(snapped.y0);
    after.width = static_cast<float>(width);
    after.height = static_cast<float>(height);
    const double shift = AlignLargestEdgeChange(box, snapped);
    AlignSetSnapped(report, stroked, shift);
    return shift > kAlignEpsilon;
}

// Snaps the bounding box and derives centre and radii back from it, so the centre may land on a
// half step: a box from 3 to 8 gives centre 5.5 and radius 2.5.
bool AlignCircleOrEllipse(bool circle, const ElementAttributeSnapshot& before, ElementAttributeSnapshot& after,
                          bool stroked, double strokeWidth, const PixelAlignSettings& settings,
                          PixelAlignItemReport& report)
{
    const double rx = circle ? before.r : before.rx;
    const double ry = circle ? before.r : before.ry;
    if (rx <= kAlignEpsilon || ry <= kAlignEpsilon)
        return false;
    const PixelAlignBox box{before.cx - rx, before.cy - ry, before.cx + rx, before.cy + ry};
    const PixelAlignBox snapped = SnapBoxToGrid(box, stroked, strokeWidth, settings);
    const double width = snapped.x1 - snapped.x0;
    const double height = snapped.y1 - snapped.y0;
    if (!(width > kAlignEpsilon && height > kAlignEpsilon && width / 2 > kAlignEpsilon && height / 2 > kAlignEpsilon))
        return false;
    after.cx = static_cast<float>(snapped.x0 + width / 2);
    after.cy = static_cast<float>(snapped.y0 + height / 2);
    if (circle) {
        // The horizontal and vertical edges round separately, so a circle's snapped box need not
        // be square. The single radius is the mean of both halves: a 5 by 4 box gives (2.5 + 2) /
        // 2 = 2.25.
        after.r = static_cast<float>((width / 2 + height / 2) / 2);
    } else {
        after.rx = static_cast<float>(width / 2);
        after.ry = static_cast<float>(height / 2);
    }
    const double shift = AlignLargestEdgeChange(box, snapped);
    AlignSetSnapped(report, stroked, shift);
    return shift > kAlignEpsilon;
}

// Handles lines parallel to an axis; a slanted one returns false, since snapping its ends
// separately would change its angle, and the caller then tries to move it whole. A line whose two
// ends coincide counts as horizontal and is refused by the length check.
bool AlignLineSnapshot(const ElementAttributeSnapshot& before, ElementAttributeSnapshot& after, bool stroked,
                       double strokeWidth, const PixelAlignSettings& settings, PixelAlignItemReport& report)
{
    const double x1 = before.x1, y1 = before.y1, x2 = before.x2, y2 = before.y2;
    const bool horizontal = std::fabs(y1 - y2) <= kAlignEpsilon;
    const bool vertical = !horizontal && std::fabs(x1 - x2) <= kAlignEpsilon;
    if (!horizontal && !vertical)
        return false;
    const PixelAlignBox box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    const PixelAlignBox snapped = SnapBoxToGrid(box, stroked, strokeWidth, settings);
    const double g = AlignGrid(settings);
    double nx1 = x1, ny1 = y1, nx2 = x2, ny2 = y2;
    if (horizontal) {
        if (!(snapped.x1 - snapped.x0 > kAlignEpsilon))
            return false;
        // The box is flat here, but with a stroke its two edges are offset in opposite directions
        // and may come back unequal, so their middle is used. At y 5.2 with a stroke-aware width
        // of 1 both give 5.5, and the stroke covers 5 to 6.
        const double y = stroked ? (snapped.y0 + snapped.y1) / 2 : AlignRound(y1 / g) * g;
        ny1 = ny2 = y;
        // The box has its ends sorted, so the original direction is restored here: a line drawn
        // from 9.7 to 0.2 becomes 10 to 0 and not 0 to 10, which keeps its start and end in place.
        nx1 = x2 >= x1 ? snapped.x0 : snapped.x1;
        nx2 = x2 >= x1 ? snapped.x1 : snapped.x0;
    } else {
        if (!(snapped.y1 - snapped.y0 > kAlignEpsilon))
            return false;
        const double x = stroked ? (snapped.x0 + snapped.x1) / 2 : AlignRound(x1 / g) * g;
        nx1 = nx2 = x;
        ny1 = y2 >= y1 ? snapped.y0 : snapped.y1;
        ny2 = y2 >= y1 ? snapped.y1 : snapped.y0;
    }
    after.x1 = static_cast<float>(nx1), after.y1 = static_cast<float>(ny1);
    after.x2 = static_cast<float>(nx2), after.y2 = static_cast<float>(ny2);
    const double shift = std::max({std::fabs(nx1 - x1), std::fabs(ny1 - y1), std::fabs(nx2 - x2), std::fabs(ny2 - y2)});
    AlignSetSnapped(report, stroked, shift);
    return shift > kAlignEpsilon;
}

// Reads whitespace- or comma-separated numbers and succeeds only for a non-empty, even count: "0,0
// 5" fails with three. After a failure `numbers` may hold a partial list, so it must not be used.
bool ParsePointList(const std::string& text, std::vector<double>& numbers)
{
    numbers.clear();
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::size_t at = 0;
    while (at < spaced.size()) {
        while (at < spaced.size() &&
               (spaced[at] == ' ' || spaced[at] == '\t' || spaced[at] == '\r' || spaced[at] == '\n'))
            ++at;
        std::size_t end = at;
        while (end < spaced.size() && spaced[end] != ' ' && spaced[end] != '\t' && spaced[end] != '\r' &&
               spaced[end] != '\n')
            ++end;
        if (end > at) {
            double value = 0.0;
            if (!swsvg::ParseFiniteNumberText(std::string_view(spaced).substr(at, end - at), value))
                return false;
            numbers.push_back(value);
        }
        at = end;
    }
    return numbers.size() >= 2 && numbers.size() % 2 == 0;
}

bool AlignPolyPoints(bool polyline, const ElementAttributeSnapshot& before, ElementAttributeSnapshot& after,
                     bool stroked, double strokeWidth, const PixelAlignSettings& settings, PixelAlignItemReport& report)
{
    std::vector<double> n;
    if (!ParsePointList(before.points, n))
        return false;
    const std::size_t count = n.size() / 2;
    // A polyline is reshaped only if each segment is parallel to an axis: "0,0 5,0 5,5" goes on,
    // "0,0 5,5" is refused and left to the move fallback. Polygons are not tested and may have
    // slanted sides.
    if (polyline)
        for (std::size_t i = 0; i + 1 < count; ++i)
            if (std::fabs(n[2 * i] - n[2 * i + 2]) > kAlignEpsilon &&
                std::fabs(n[2 * i + 1] - n[2 * i + 3]) > kAlignEpsilon)
                return false;
    // Reading the first pair is in range because ParsePointList refuses fewer than two numbers.
    PixelAlignBox box{n[0], n[1], n[0], n[1]};
    for (std::size_t i = 0; i < count; ++i) {
        box.x0 = std::min(box.x0, n[2 * i]), box.x1 = std::max(box.x1, n[2 * i]);
        box.y0 = std::min(box.y0, n[2 * i + 1]), box.y1 = std::max(box.y1, n[2 * i + 1]);
    }
    // Both extents are divisors in the mapping below, so a flat point list has to be turned away
    // here.
    if (!(box.x1 - box.x0 > kAlignEpsilon && box.y1 - box.y0 > kAlignEpsilon))
        return false;
    const PixelAlignBox snapped = SnapBoxToGrid(box, stroked, strokeWidth, settings);
    if (!(snapped.x1 - snapped.x0 > kAlignEpsilon && snapped.y1 - snapped.y0 > kAlignEpsilon))
        return false;
    // Every point mapped linearly from the points' box onto the snapped box.
    std::vector<float> mapped(n.size());
    double largest = 0.0, total = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        // Scales as well as shifts: with x from 0.2 to 10.6 snapped to 0 to 11, a point at 5.4
        // goes to 5.2 * 11 / 10.4 = 5.5.
        const double x = snapped.x0 + (n[2 * i] - box.x0) * (snapped.x1 - snapped.x0) / (box.x1 - box.x0);
        const double y = snapped.y0 + (n[2 * i + 1] - box.y0) * (snapped.y1 - snapped.y0) / (box.y1 - box.y0);
        mapped[2 * i] = static_cast<float>(x);
        mapped[2 * i + 1] = static_cast<float>(y);
        // Measured from the value after its conversion to float, so the reported shift belongs to
        // the number that gets formatted.
        const double moved = std::hypot(mapped[2 * i] - n[2 * i], mapped[2 * i + 1] - n[2 * i + 1]);
        largest = std::max(largest, moved);
        total += moved;
    }
    report.maxShift = largest;
    report.meanShift = total / static_cast<double>(count);
    report.status = stroked ? PixelAlignStatus::SnappedToStroke : PixelAlignStatus::Reshaped;
    if (!(largest > kAlignEpsilon || AlignLargestEdgeChange(box, snapped) > kAlignEpsilon))
        return false;
    // The points are stored as text, so the user's decimal precision limits how exactly they land
    // on the grid.
    const int decimals = CurrentSettings().decimalPrecision;
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i)
            text += ' ';
        text += swsvg::FormatCompactNumber(mapped[2 * i], decimals) + "," +
                swsvg::FormatCompactNumber(mapped[2 * i + 1], decimals);
    }
    after.points = text;
    return true;
}

// Gives false for unreadable or empty data and for a box that is not finite. The box may have been
// written even then, so use it only after true.
bool AlignTightExtents(const std::string& data, swgfx::Rect& box)
{
    swgfx::Path path;
    if (!swgfx::parsePathData(path, data) || path.empty())
        return false;
    box = path.extents(true);
    return std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.w) && std::isfinite(box.h);
}

}  // namespace

// One Item per path asked for during collecting, in the order asked. Work fills in the answers and
// Take hands them out through the `next` cursor.
struct PixelAlignPathWork::Impl {
    enum class Failure : std::uint8_t { None, Described, Unknown };
    struct Item {
        // The snapshot's data, which outlives the work.
        const std::string* data = nullptr;
        double strokeWidth = 0.0;
        PixelAlignOptions options;
        std::string result;
        Failure failure = Failure::None;
        std::string error;
        bool boxRead = false;
        swgfx::Rect box;
    };
    bool collecting = true;
    std::vector<Item> items;
    std::size_t next = 0;

    static void WorkOne(Item& item)
    {
        // An exception that leaves a thread's function ends the process, so a failed alignment is
        // stored in the item and turned into a report message by AlignPathElementWith.
        try {
            item.result = AlignPathDataToPixels(*item.data, item.strokeWidth, item.options).pathData;
        } catch (const std::exception& error) {
            item.failure = Failure::Described;
            item.error = error.what();
            return;
        } catch (...) {
            item.failure = Failure::Unknown;
            return;
        }
        // The new box is needed only to measure the shift of a changed path, so reading it is
        // skipped when the data came back empty or identical.
        if (!item.result.empty() && item.result != *item.data)
            item.boxRead = AlignTightExtents(item.result, item.box);
    }

    // The answer asked for by the alignment of this data at this width, in
    // the order asked; null when the passes do not line up (the caller then
    // works it itself).
    Item* Take(const std::string& data, double strokeWidth)
    {
        if (next >= items.size())
            return nullptr;
        Item& item = items[next];
        // On a mismatch the cursor stays where it is, so one unexpected request does not use up
        // the answer meant for another. The widths can be compared exactly because both passes
        // derive them from the same inputs.
        if (item.data != &data || item.strokeWidth != strokeWidth)
            return nullptr;
        ++next;
        return &item;
    }
};

PixelAlignPathWork::PixelAlignPathWork() : impl(std::make_unique<Impl>()) {}

PixelAlignPathWork::~PixelAlignPathWork() = default;

bool PixelAlignPathWork::Collecting() const { return impl->collecting; }

// Switches to the taking pass and rewinds the cursor while keeping the items. Work must have run
// before answers are taken: an item not worked on has an empty result and would be reported as
// empty path data.
void PixelAlignPathWork::StopCollecting()
{
    impl->collecting = false;
    impl->next = 0;
}

std::size_t PixelAlignPathWork::Count() const { return impl->items.size(); }

// `threads` counts the calling thread, which always takes part. 100 items make 4 runs, so 8
// allowed threads start 3 helpers; with 0 or 1 the caller does everything alone.
void PixelAlignPathWork::Work(unsigned threads)
{
    std::vector<Impl::Item>& items = impl->items;
    // Taken in runs: a path's alignment is short, a shared counter's
    // traffic would be a good part of it.
    constexpr std::size_t kRun = 32;
    std::atomic<std::size_t> taken{0};
    const auto run = [&items, &taken] {
        // fetch_add returns the old counter, so each run of indexes goes to exactly one thread and
        // the items need no lock. The inner bound shortens the last run: of 100 items it covers 96
        // to 99.
        for (std::size_t from = taken.fetch_add(kRun); from < items.size(); from = taken.fetch_add(kRun))
            for (std::size_t i = from; i < std::min(items.size(), from + kRun); ++i)
                Impl::WorkOne(items[i]);
    };
    std::vector<std::thread> helpers;
    const std::size_t wanted = std::min<std::size_t>(threads, (items.size() + kRun - 1) / kRun);
    for (std::size_t t = 1; t < wanted; ++t) {
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            // Failing to start a thread loses no work, because runs are claimed from the shared
            // counter and the threads that exist finish them.
            break;
        }
    }
    run();
    // The helpers use `items` and `taken` by reference, and `taken` lives on this stack frame, so
    // they have to end before the function returns.
    for (std::thread& helper : helpers)
        helper.join();
}

namespace {

// The box of a path's data as it stands on the element: the element read
// that very text already, and a text read whole reads the same however a
// failure would be taken, so its geometry is not read again (an alignment
// of a whole large icon reads every path's data otherwise).
bool OwnTightExtents(const wxlunasvg::SVGElement* element, const std::string& data, swgfx::Rect& box)
{
    const auto* path = element && element->id() == wxlunasvg::ElementID::Path
                           ? static_cast<const wxlunasvg::SVGPathElement*>(element)
                           : nullptr;
    const wxlunasvg::AttributeEntry* stored = path ? path->findAttribute(wxlunasvg::PropertyID::D) : nullptr;
    // The parsed geometry is used only if the stored attribute text equals the snapshot's.
    // Otherwise, as when the element was edited after the snapshot, the data is parsed afresh.
    if (!stored || stored->value != data || !path->pathDataParsed() || !path->pathData().data())
        return AlignTightExtents(data, box);
    const swgfx::Path& geometry = *path->pathData().data();
    if (geometry.empty())
        return false;
    box = geometry.extents(true);
    return std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.w) && std::isfinite(box.h);
}

bool AlignPathElementWith(const wxlunasvg::SVGElement* element, const ElementAttributeSnapshot& before,
                          ElementAttributeSnapshot& after, bool stroked, PixelAlignPathWork::Impl::Item& worked,
                          PixelAlignItemReport& report);

// While collecting, this only queues the request and returns false, so the report of that pass
// says nothing about the path. Malformed data is refused before queueing and before taking, which
// keeps the two passes in step.
bool AlignPathElement(const wxlunasvg::SVGElement* element, const ElementAttributeSnapshot& before,
                      ElementAttributeSnapshot& after, bool stroked, double strokeWidth,
                      const PixelAlignSettings& settings, PixelAlignItemReport& report, PixelAlignPathWork* work)
{
    const std::string& d = before.d;
    const auto first = d.find_first_not_of(" \t\r\n\f");
    if (first == std::string::npos || (d[first] != 'M' && d[first] != 'm')) {
        report.status = PixelAlignStatus::Skipped;
        report.messages.push_back("Malformed path data.");
        return false;
    }
    PixelAlignOptions options;
    options.targetScale = settings.targetScale > 0.0 ? settings.targetScale : 1.0;
    options.roundStrokeWidth = false;
    options.angleToleranceDeg = 2.0;
    options.mergeTolerance = 0.25;
    options.moveControlPoints = settings.moveControlPoints;
    options.closeOpenSubpaths = true;
    options.useBoundingBoxes = true;
    // An unstroked path is aligned with width 0, and this same value is the one queued and later
    // compared by Take.
    const double width = stroked ? strokeWidth : 0.0;
    if (work && work->Collecting()) {
        PixelAlignPathWork::Impl::Item asked;
        asked.data = &d;
        asked.strokeWidth = width;
        asked.options = options;
        work->impl->items.push_back(std::move(asked));
        return false;
    }
    PixelAlignPathWork::Impl::Item* answer = work ? work->impl->Take(d, width) : nullptr;
    // No work object, or an answer that does not match: the path is aligned here on the calling
    // thread, with the same options.
    if (!answer) {
        PixelAlignPathWork::Impl::Item own;
        own.data = &d;
        own.strokeWidth = width;
        own.options = options;
        PixelAlignPathWork::Impl::WorkOne(own);
        return AlignPathElementWith(element, before, after, stroked, own, report);
    }
    return AlignPathElementWith(element, before, after, stroked, *answer, report);
}

// The rest of a path's alignment, with the alignment of its data done.
bool AlignPathElementWith(const wxlunasvg::SVGElement* element, const ElementAttributeSnapshot& before,
                          ElementAttributeSnapshot& after, bool stroked, PixelAlignPathWork::Impl::Item& worked,
                          PixelAlignItemReport& report)
{
    const std::string& d = before.d;
    using Failure = PixelAlignPathWork::Impl::Failure;
    if (worked.failure == Failure::Described) {
        report.status = PixelAlignStatus::Skipped;
        report.messages.push_back(std::string("Path alignment failed: ") + worked.error);
        return false;
    }
    if (worked.failure == Failure::Unknown) {
        report.status = PixelAlignStatus::Skipped;
        report.messages.push_back("Path alignment failed.");
        return false;
    }
    // Moves the text out of the item, so an answer can be used once only; the item's box stays
    // readable for the shift below.
    std::string result = std::move(worked.result);
    if (result.empty()) {
        report.status = PixelAlignStatus::Skipped;
        report.messages.push_back("Pixel path alignment returned empty data.");
        return false;
    }
    if (result == d) {
        report.status = PixelAlignStatus::Unchanged;
        report.maxShift = report.meanShift = 0.0;
        return false;
    }
    swgfx::Rect oldBox;
    const swgfx::Rect& newBox = worked.box;
    double shift = 0.0;
    // If either box cannot be read the shift stays 0, yet the path still counts as changed. The
    // figure compares bounds, so points that move inside them do not show in it.
    if (worked.boxRead && OwnTightExtents(element, d, oldBox))
        shift = std::max({std::fabs(static_cast<double>(oldBox.x) - newBox.x),
                          std::fabs(static_cast<double>(oldBox.y) - newBox.y),
                          std::fabs(static_cast<double>(oldBox.x + oldBox.w) - (newBox.x + newBox.w)),
                          std::fabs(static_cast<double>(oldBox.y + oldBox.h) - (newBox.y + newBox.h))});
    after.d = std::move(result);
    report.maxShift = report.meanShift = shift;
    report.status = stroked ? PixelAlignStatus::SnappedToStroke : PixelAlignStatus::Reshaped;
    report.changed = true;
    return true;
}

void AlignSkip(PixelAlignItemReport& report, const char* message)
{
    report.status = PixelAlignStatus::Skipped;
    report.messages.emplace_back(message);
}

// An attribute holding only whitespace counts as not set.
bool AlignOwnAttributeSet(const wxlunasvg::SVGElement* element, const char* name)
{
    return !AlignTrim(element->getAttribute(name)).empty();
}

}  // namespace

// With a stroke it is the outer edge of the stroke that lands on the grid, not the geometry. For x
// 10.2 to 20.2, width 1 and step 1, the outer edges 9.7 and 20.7 round to 10 and 21, and the half
// width brought back in gives 10.5 to 20.5. Small boxes can collapse or even invert, so callers
// check the size afterwards.
PixelAlignBox SnapBoxToGrid(const PixelAlignBox& box, bool stroked, double strokeWidth,
                            const PixelAlignSettings& settings)
{
    const double g = AlignGrid(settings);
    const double o = stroked && settings.strokeAware ? strokeWidth / 2 : 0.0;
    return {AlignRound((box.x0 - o) / g) * g + o, AlignRound((box.y0 - o) / g) * g + o,
            AlignRound((box.x1 + o) / g) * g - o, AlignRound((box.y1 + o) / g) * g - o};
}

// Numbers may differ by up to the epsilon, while path data, points and stroke width are compared
// exactly. The negated comparison makes a NaN count as a difference. A field added to one array
// has to be added to the other and to the loop's 13.
bool SnapshotsDiffer(const ElementAttributeSnapshot& a, const ElementAttributeSnapshot& b)
{
    const float first[] = {a.x, a.y, a.width, a.height, a.cx, a.cy, a.r, a.rx, a.ry, a.x1, a.y1, a.x2, a.y2};
    const float second[] = {b.x, b.y, b.width, b.height, b.cx, b.cy, b.r, b.rx, b.ry, b.x1, b.y1, b.x2, b.y2};
    for (std::size_t i = 0; i < 13; ++i)
        if (!(std::fabs(static_cast<double>(first[i]) - second[i]) <= kAlignEpsilon))
            return true;
    return a.d != b.d || a.points != b.points || a.strokeWidth != b.strokeWidth;
}

// Returns true only if the snapshot was changed; on each false return it is left as it was,
// including a shift within the epsilon on both axes.
bool TranslateSnapshot(const wxlunasvg::SVGElement* element, ElementAttributeSnapshot& snapshot, double dx, double dy)
{
    if (std::fabs(dx) <= kAlignEpsilon && std::fabs(dy) <= kAlignEpsilon)
        return false;
    if (!element)
        return false;
    const auto add = [](float& value, double delta) { value = static_cast<float>(value + delta); };
    switch (element->id()) {
    case ElementID::Circle:
    case ElementID::Ellipse:
        add(snapshot.cx, dx), add(snapshot.cy, dy);
        return true;
    case ElementID::Line:
        add(snapshot.x1, dx), add(snapshot.x2, dx), add(snapshot.y1, dy), add(snapshot.y2, dy);
        return true;
    case ElementID::Rect:
        add(snapshot.x, dx), add(snapshot.y, dy);
        return true;
    case ElementID::Path: {
        swgfx::Path path;
        swgfx::parsePathData(path, snapshot.d);
        // The move is baked into the coordinates, so the whole `d` text is rewritten in the form
        // PathToSvgData produces, not patched in place.
        path.transform(swgfx::Matrix::makeTranslate(static_cast<float>(dx), static_cast<float>(dy)));
        const std::string text = PathToSvgData(&path);
        if (text.empty())
            return false;
        snapshot.d = text;
        return true;
    }
    case ElementID::Polygon:
    case ElementID::Polyline:
        try {
            snapshot.points = TranslatePointsAttribute(snapshot.points, static_cast<float>(dx), static_cast<float>(dy));
        } catch (const std::exception&) {
            // An odd count of numbers: the element is left as it is.
            return false;
        }
        return true;
    default:
        return false;
    }
}

// Uses the element's id if it has one, else the kind and a position counted from 1: index 0 of a
// circle gives "Circle 1". A null element is labelled "Object".
std::string LabelForAlignTarget(const wxlunasvg::SVGElement* element, std::size_t index)
{
    if (element && !element->getAttribute("id").empty())
        return element->getAttribute("id");
    const char* word = "Object";
    if (element) {
        switch (element->id()) {
        case ElementID::Circle:
            word = "Circle";
            break;
        case ElementID::Ellipse:
            word = "Ellipse";
            break;
        case ElementID::Line:
            word = "Line";
            break;
        case ElementID::Path:
            word = "Path";
            break;
        case ElementID::Polygon:
            word = "Polygon";
            break;
        case ElementID::Polyline:
            word = "Polyline";
            break;
        case ElementID::Rect:
            word = "Rect";
            break;
        default:
            break;
        }
    }
    return std::string(word) + " " + std::to_string(index + 1);
}

// Returns true only if `after` really differs from `before`. `after` starts as a copy, so a caller
// that ignores the result of a skipped element still holds the old values.
bool AlignElementToPixels(const wxlunasvg::SVGElement* element, const ElementAttributeSnapshot& before,
                          ElementAttributeSnapshot& after, const PixelAlignSettings& settings,
                          PixelAlignItemReport& report, PixelAlignPathWork* work)
{
    after = before;
    if (!element) {
        AlignSkip(report, "Invalid element.");
        return false;
    }
    // The snapshot's numbers are in the element's own coordinates; under a transform, whole
    // numbers there need not fall on whole pixels.
    if (AlignOwnAttributeSet(element, "transform") || AlignOwnAttributeSet(element, "clip-path") ||
        AlignOwnAttributeSet(element, "mask") || AlignOwnAttributeSet(element, "filter")) {
        AlignSkip(report, "Skipped transformed or clipped element.");
        return false;
    }
    wxlunasvg::Element handle(const_cast<wxlunasvg::SVGElement*>(element));
    const std::string stroke = AlignTrim(swsvg::GetPresentationValue(handle, wxS("stroke")).utf8_string());
    const std::string strokeLower = AlignLower(stroke);
    const bool strokeVisible = !stroke.empty() && strokeLower != "none" && strokeLower != "transparent";
    const double strokeWidth = AlignStrokeWidth(swsvg::GetPresentationValue(handle, wxS("stroke-width")).utf8_string());
    const bool stroked = strokeVisible && strokeWidth > kAlignEpsilon;

    const wxlunasvg::Box computed = handle.computeBoundingBox();
    // Both sides must be near zero to skip, so a flat line with length but no height still goes
    // on.
    if (computed.w <= kAlignEpsilon && computed.h <= kAlignEpsilon) {
        AlignSkip(report, "Skipped empty element.");
        return false;
    }
    const ElementID kind = element->id();
    if (AlignHasUnitGeometry(kind, before)) {
        AlignSkip(report, "Skipped geometry given with units or percent.");
        return false;
    }
    // The box used for moving is the fill box, where a zero side is fine. If either side is below
    // -0.01 the computed box takes its place.
    const wxlunasvg::Rect fill = element->fillBoundingBox();
    const PixelAlignBox moveBox =
        fill.w >= -0.01f && fill.h >= -0.01f
            ? PixelAlignBox{fill.x, fill.y, static_cast<double>(fill.x) + fill.w, static_cast<double>(fill.y) + fill.h}
            : PixelAlignBox{computed.x, computed.y, static_cast<double>(computed.x) + computed.w,
                            static_cast<double>(computed.y) + computed.h};

    bool changed = false;
    bool tryMove = false;
    switch (kind) {
    case ElementID::Rect:
        // A rect with rounded corners is moved whole, so its size and radii stay as they are.
        if (before.rx > kAlignEpsilon || before.ry > kAlignEpsilon)
            tryMove = true;
        else
            changed = AlignRectSnapshot(before, after, stroked, strokeWidth, settings, report);
        break;
    case ElementID::Circle:
    case ElementID::Ellipse:
        changed =
            AlignCircleOrEllipse(kind == ElementID::Circle, before, after, stroked, strokeWidth, settings, report);
        // False also covers a shape already on the grid. The move then finds no shift,
        // TranslateSnapshot refuses it, and the result is "unchanged".
        tryMove = !changed;
        break;
    case ElementID::Line:
        changed = AlignLineSnapshot(before, after, stroked, strokeWidth, settings, report);
        tryMove = !changed;
        break;
    case ElementID::Polygon:
    case ElementID::Polyline:
        changed = AlignPolyPoints(kind == ElementID::Polyline, before, after, stroked, strokeWidth, settings, report);
        tryMove = !changed;
        break;
    case ElementID::Path:
        changed = AlignPathElement(element, before, after, stroked, strokeWidth, settings, report, work);
        if (!changed) {
            // A failed path keeps its message but is not counted as skipped.
            report.status = PixelAlignStatus::Unchanged;
            report.maxShift = report.meanShift = 0.0;
            after = before;
            return false;
        }
        break;
    default:
        AlignSkip(report, "Unsupported element type.");
        return false;
    }
    if (tryMove) {
        // The edge snapping may have written to `after` before returning false, and the move has
        // to start from the original values.
        after = before;
        const PixelAlignBox snapped = SnapBoxToGrid(moveBox, stroked, strokeWidth, settings);
        // Only the top left corner decides the move, so the right and bottom edges may stay off
        // the grid. With x 3.4 and step 1 an unstroked shape needs -0.4, which is refused if
        // maxTranslate is 0.25.
        const double dx = snapped.x0 - moveBox.x0;
        const double dy = snapped.y0 - moveBox.y0;
        if (std::fabs(dx) <= settings.maxTranslate + kAlignEpsilon &&
            std::fabs(dy) <= settings.maxTranslate + kAlignEpsilon && TranslateSnapshot(element, after, dx, dy)) {
            report.status = PixelAlignStatus::Moved;
            report.maxShift = report.meanShift = std::max(std::fabs(dx), std::fabs(dy));
            changed = report.maxShift > kAlignEpsilon;
        }
    }
    if (!changed) {
        report.status = PixelAlignStatus::Unchanged;
        report.maxShift = report.meanShift = 0.0;
        report.changed = false;
        after = before;
        return false;
    }
    // Last check on the stored values: points that moved slightly can format to the same text at
    // the chosen precision, and then there is nothing to write back.
    if (SnapshotsDiffer(before, after)) {
        report.changed = true;
        return true;
    }
    report.status = PixelAlignStatus::Unchanged;
    report.changed = false;
    return false;
}

}  // namespace sw
