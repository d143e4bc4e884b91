/*
 * Turns a line of text into SVG path strings, one for each UTF-16 code unit, scaled and placed
 * inside a document. Pango lays the text out at a fixed size and Cairo records its outline; the
 * outline is split into figures, each figure is given to the character box it overlaps most, and
 * the figures are then printed with one common scale and offset. Figures and boxes share the
 * layout's coordinates until that last step, which is what makes them comparable. A process-wide
 * counter tallies the steps whose number could grow with the text length.
 */
#include "geometry/TextOutline.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "svg/writer/ValueText.h"

namespace sw {

namespace {

// Only a tally that orders no other data, so relaxed atomic access is enough even when several
// threads lay out text. Nothing here resets it.
std::atomic<std::uint64_t> g_outlineWork{0};

void CountOutlineWork(std::uint64_t amount) { g_outlineWork.fetch_add(amount, std::memory_order_relaxed); }

// One deleter with an overload per handle type, so each library object is released by its own
// function. std::unique_ptr calls it only for non-null pointers.
struct OutlineCairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    void operator()(cairo_path_t* path) const { cairo_path_destroy(path); }
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
    void operator()(PangoLayoutIter* iter) const { pango_layout_iter_free(iter); }
};
template <typename T> using OutlineHandle = std::unique_ptr<T, OutlineCairoDeleter>;

// Looks for the face among the installed families, ignoring the case of ASCII letters only. An
// empty name counts as not listed.
bool OutlineFaceListed(const std::string& face)
{
    if (face.empty())
        return false;
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(map, &families, &count);
    bool found = false;
    for (int i = 0; i < count && !found; ++i)
        found = g_ascii_strcasecmp(pango_font_family_get_name(families[i]), face.c_str()) == 0;
    // Only the array belongs to the caller; the family objects stay with the font map and must not
    // be released.
    g_free(families);
    return found;
}

// The UTF-8 byte offset of each UTF-16 code unit's code point; the second
// unit of a pair gets -1.
std::vector<int> OutlineUnitOffsets(const std::string& text)
{
    std::vector<int> offsets;
    const char* begin = text.c_str();
    // Stops at the first zero byte and steps by whole characters, so the text has to be valid
    // UTF-8 without embedded zeros; LayoutTextOutline checks this first.
    for (const char* p = begin; *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        offsets.push_back(static_cast<int>(p - begin));
        // Code points above 0xFFFF take two UTF-16 units. An "a", a four-byte emoji and a "b" give
        // 0, 1, -1, 5, so the list is as long as the text in UTF-16.
        if (c > 0xFFFF)
            offsets.push_back(-1);
    }
    return offsets;
}

// The position pango_layout_index_to_pos gives, for every character that
// is a cluster of its own between two cursor positions (nearly all of them),
// by byte offset. Asking the engine character by character costs a walk of
// the whole line each time, which grows as the square of the text; one walk
// over the runs gives the same leading and trailing edges (the line's left
// side, the runs before, the glyphs before in the run). A character sharing
// its cluster is left to the engine.
std::unordered_map<int, PangoRectangle> SimpleClusterPositions(PangoLayout* layout, const std::string& text)
{
    std::unordered_map<int, PangoRectangle> positions;
    int attributeCount = 0;
    const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(layout, &attributeCount);
    // Maps a byte offset to its character index and holds -1 for bytes inside a character. Pango's
    // clusters are given in bytes but its cursor attributes per character, so both indices are
    // needed.
    std::vector<int> characterAt(text.size() + 1, -1);
    int characters = 0;
    for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p))
        characterAt[static_cast<std::size_t>(p - text.c_str())] = characters++;
    const auto cursorAt = [&](int character) {
        return character >= 0 && character < attributeCount && attributes[character].is_cursor_position;
    };
    OutlineHandle<PangoLayoutIter> iter(pango_layout_get_iter(layout));
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter.get());
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
        // Pen position in Pango units, starting at the line's left side. Runs and glyphs are
        // visited in visual order, so adding up widths gives the left edge of each cluster.
        int x = logical.x;
        for (GSList* entry = line ? line->runs : nullptr; entry; entry = entry->next) {
            const auto* run = static_cast<const PangoGlyphItem*>(entry->data);
            const PangoItem* item = run->item;
            const PangoGlyphString* glyphs = run->glyphs;
            // An odd bidi level means right to left.
            const bool rightToLeft = item->analysis.level % 2 != 0;
            for (int i = 0; i < glyphs->num_glyphs;) {
                int j = i;
                int width = 0;
                // Gathers all glyphs of one cluster, since a character may be drawn with several
                // glyphs and its width is their sum.
                while (j < glyphs->num_glyphs && glyphs->log_clusters[j] == glyphs->log_clusters[i])
                    width += glyphs->glyphs[j++].geometry.width;
                const int start = item->offset + glyphs->log_clusters[i];
                // A cluster ends where its logical neighbour begins. Right to left, that neighbour
                // stands before it in the glyph order: two letters of two bytes each in a run at
                // offset 0 have clusters 2 and 0, so the first glyph covers bytes 2 to 4 and the
                // second 0 to 2. The outermost cluster ends with the run.
                const int end = rightToLeft ? (i > 0 ? item->offset + glyphs->log_clusters[i - 1] : item->offset + item->length)
                                            : (j < glyphs->num_glyphs ? item->offset + glyphs->log_clusters[j]
                                                                      : item->offset + item->length);
                if (start >= 0 && end > start && static_cast<std::size_t>(end) <= text.size()) {
                    const int character = characterAt[static_cast<std::size_t>(start)];
                    const bool single = g_utf8_next_char(text.c_str() + start) == text.c_str() + end;
                    // Requires one character in the cluster and a cursor position on both sides of
                    // it; the last character has no successor to test. Anything else stays out of
                    // the map, and the caller asks Pango for it.
                    if (single && character >= 0 && cursorAt(character) &&
                        (character + 1 >= characters || cursorAt(character + 1))) {
                        // Leading edge to trailing edge, as the engine gives
                        // it: right to left, the width is negative.
                        PangoRectangle& at = positions[start];
                        at.x = rightToLeft ? x + width : x;
                        at.width = rightToLeft ? -width : width;
                        at.y = logical.y;
                        at.height = logical.height;
                    }
                }
                // Advances for skipped clusters too; otherwise all later positions in the line
                // would shift left.
                x += width;
                i = j;
                CountOutlineWork(1);
            }
        }
    } while (pango_layout_iter_next_line(iter.get()));
    return positions;
}

// Area shared by the figure's bounds and the box. Bounds that only touch, or a figure without
// height or width, give 0. A figure without bounds counts as a point at the origin and so also
// gives 0.
double OutlineOverlap(const GlyphFigure& figure, const CharacterBox& box)
{
    const float fx0 = figure.hasBounds ? figure.bounds[0] : 0.f, fy0 = figure.hasBounds ? figure.bounds[1] : 0.f;
    const float fx1 = figure.hasBounds ? figure.bounds[2] : 0.f, fy1 = figure.hasBounds ? figure.bounds[3] : 0.f;
    const double w = std::min<double>(fx1, box.x + box.width) - std::max<double>(fx0, box.x);
    const double h = std::min<double>(fy1, box.y + box.height) - std::max<double>(fy0, box.y);
    return w > 0 && h > 0 ? w * h : 0.0;
}

}  // namespace

// Keeps points and types at equal length and widens the bounds with each point. Curve control
// points count as well, so the bounds may be larger than the drawn curve.
void GlyphFigure::Add(swgfx::Point p, std::uint8_t type)
{
    points.push_back(p);
    types.push_back(type);
    if (!hasBounds) {
        bounds[0] = bounds[2] = p.x;
        bounds[1] = bounds[3] = p.y;
        hasBounds = true;
    } else {
        bounds[0] = std::min(bounds[0], p.x), bounds[1] = std::min(bounds[1], p.y);
        bounds[2] = std::max(bounds[2], p.x), bounds[3] = std::max(bounds[3], p.y);
    }
}

// A start point opens a new figure and a close flag ends the current one, so a figure left open is
// flushed by the next start or at the end, with closed still false. If the two lists differ in
// length, the surplus is ignored.
std::vector<GlyphFigure> SplitPathIntoFigures(const std::vector<swgfx::Point>& points,
                                              const std::vector<std::uint8_t>& types)
{
    std::vector<GlyphFigure> figures;
    GlyphFigure current;
    const std::size_t count = std::min(points.size(), types.size());
    for (std::size_t i = 0; i < count; ++i) {
        // The low three bits hold the kind of point. The close flag is a separate bit on the same
        // byte, so the kind must be masked before comparing.
        if ((types[i] & 0x07) == kGlyphPointStart && !current.points.empty()) {
            figures.push_back(std::move(current));
            // Moving from the figure does not reset its flags and bounds, so a fresh one is
            // assigned before the next point is added.
            current = GlyphFigure();
        }
        current.Add(points[i], types[i]);
        if (types[i] & kGlyphPointClose) {
            current.closed = true;
            figures.push_back(std::move(current));
            current = GlyphFigure();
        }
    }
    if (!current.points.empty())
        figures.push_back(std::move(current));
    return figures;
}

// Each coordinate is scaled first and shifted afterwards: x = 10 with scale 2 and dx 5 is printed
// as 25. The offsets are therefore in output units, not layout units.
std::string FigureToPathData(const GlyphFigure& figure, double scale, double dx, double dy, int decimals)
{
    if (figure.points.empty())
        return {};
    auto coordinate = [&](std::size_t i) {
        return swsvg::FormatCompactNumber(scale * figure.points[i].x + dx, decimals) + "," +
               swsvg::FormatCompactNumber(scale * figure.points[i].y + dy, decimals);
    };
    std::string out;
    const std::size_t count = figure.points.size();
    for (std::size_t i = 0; i < count;) {
        switch (figure.types[i] & 0x07) {
        case kGlyphPointStart:
            out += "M" + coordinate(i);
            ++i;
            break;
        case kGlyphPointLine:
            out += " L" + coordinate(i);
            ++i;
            break;
        case kGlyphPointCubic:
            // A curve needs its two control points and its end point. If fewer than three points
            // are left, the index jumps to the end and the incomplete curve is not written.
            if (i + 2 >= count)
                i = count;
            else {
                out += " C" + coordinate(i) + " " + coordinate(i + 1) + " " + coordinate(i + 2);
                i += 3;
            }
            break;
        default:
            ++i;
            break;
        }
    }
    if (figure.closed)
        out += " Z";
    return out;
}

std::vector<int> AssignFiguresToBoxes(const std::vector<GlyphFigure>& figures, const std::vector<CharacterBox>& boxes)
{
    // Every figure against every box grows as the square of the text; the
    // boxes are sorted by their left side once instead, so that a figure
    // meets only the boxes its own span reaches (and the nearest centres).
    struct Sorted {
        double key;
        int box;
    };
    // Two orders over the same boxes: left sides for the overlap search, centres for the fallback.
    // Both keep the box's index in the input list, because that index is the result.
    std::vector<Sorted> byLeft;
    std::vector<Sorted> byCentre;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        // Boxes without area enter neither list and so can never own a figure.
        if (boxes[b].width <= 0.f || boxes[b].height <= 0.f)
            continue;
        byLeft.push_back({boxes[b].x, static_cast<int>(b)});
        byCentre.push_back({boxes[b].x + boxes[b].width / 2.0, static_cast<int>(b)});
    }
    // Equal keys fall back to the box index, which keeps the order the same from run to run.
    const auto order = [](const Sorted& a, const Sorted& b) { return a.key < b.key || (a.key == b.key && a.box < b.box); };
    std::sort(byLeft.begin(), byLeft.end(), order);
    std::sort(byCentre.begin(), byCentre.end(), order);
    // The rightmost right side among the boxes up to each place, which tells
    // where, going left, no box can reach a figure any more.
    std::vector<double> reach(byLeft.size());
    // Right sides of 20, 9 and 18 give a reach of 20, 20, 20: the first box still covers places
    // far to the right of its own start, so looking at the nearest box alone would stop too early.
    for (std::size_t i = 0; i < byLeft.size(); ++i) {
        const CharacterBox& box = boxes[static_cast<std::size_t>(byLeft[i].box)];
        const double right = static_cast<double>(box.x + box.width);
        reach[i] = i == 0 ? right : std::max(reach[i - 1], right);
    }

    std::vector<int> owners(figures.size(), -1);
    for (std::size_t f = 0; f < figures.size(); ++f) {
        const GlyphFigure& figure = figures[f];
        const double left = figure.hasBounds ? figure.bounds[0] : 0.0;
        const double right = figure.hasBounds ? figure.bounds[2] : 0.0;
        // The largest overlap; the first box in the list wins a tie.
        int best = -1;
        double bestArea = 0.0;
        // The first box whose left side is at or beyond the figure's right side. From there on no
        // box can overlap, so the search goes left from this place.
        std::size_t i = static_cast<std::size_t>(
            std::lower_bound(byLeft.begin(), byLeft.end(), right, [](const Sorted& s, double at) { return s.key < at; }) -
            byLeft.begin());
        // Ends once no remaining box reaches past the figure's left side. For a figure from 10 to
        // 15 and boxes 0 to 9, 8 to 12 and 14 to 20, the reach is 9, 12, 20: the last two boxes
        // are measured, and 9 stops the walk before the first.
        while (i > 0 && reach[i - 1] > left) {
            --i;
            const int b = byLeft[i].box;
            const double area = OutlineOverlap(figure, boxes[static_cast<std::size_t>(b)]);
            CountOutlineWork(1);
            // The walk runs from right to left, so a tie has to compare indices explicitly for the
            // first box in the list to win.
            if (area > bestArea || (area == bestArea && area > 0.0 && b < best)) {
                bestArea = area;
                best = b;
            }
        }
        // Reached by figures that overlap no box, such as marks drawn outside their character's
        // box. If no box has an area, the owner stays -1.
        if (best < 0 && !byCentre.empty()) {
            // The nearest horizontal centre; the first box wins a tie.
            const double centre = figure.hasBounds ? (figure.bounds[0] + figure.bounds[2]) / 2.0 : 0.0;
            const auto distance = [&](std::size_t k) {
                const CharacterBox& box = boxes[static_cast<std::size_t>(byCentre[k].box)];
                return std::fabs(box.x + box.width / 2.0 - centre);
            };
            const std::size_t at = static_cast<std::size_t>(
                std::lower_bound(byCentre.begin(), byCentre.end(), centre,
                                 [](const Sorted& s, double value) { return s.key < value; }) -
                byCentre.begin());
            // With sorted centres the nearest one is either the first at or after the figure's
            // centre or the last before it.
            double nearest = std::numeric_limits<double>::max();
            if (at < byCentre.size())
                nearest = distance(at);
            if (at > 0)
                nearest = std::min(nearest, distance(at - 1));
            CountOutlineWork(1);
            // Collects all boxes at exactly that distance on both sides and keeps the lowest
            // index. Centres 4 and 10 are both 3 away from 7, so the box listed first is taken.
            // Exact comparison works because distance repeats the same calculation on the same
            // values.
            for (std::size_t k = at; k < byCentre.size() && distance(k) == nearest; ++k)
                best = best < 0 ? byCentre[k].box : std::min(best, byCentre[k].box);
            for (std::size_t k = at; k > 0 && distance(k - 1) == nearest; --k)
                best = best < 0 ? byCentre[k - 1].box : std::min(best, byCentre[k - 1].box);
        }
        owners[f] = best;
    }
    return owners;
}

// The total covers all calls so far in the process; the cost of a single call is the difference
// between two readings, provided no other thread is laying out text.
std::uint64_t TextOutlineWorkDone() { return g_outlineWork.load(std::memory_order_relaxed); }

// Tries the requested face, then one fixed fallback, and at last returns a generic family name
// without looking it up. The family list is fetched again for each lookup.
std::string ResolveOutlineFace(const std::string& face)
{
    if (OutlineFaceListed(face))
        return face;
    if (OutlineFaceListed("Segoe UI"))
        return "Segoe UI";
    return "sans-serif";
}

// Fills figures and boxes in the same layout units, with one box per UTF-16 unit. Both lists are
// cleared first. Text without visible outlines, such as spaces, returns false although its boxes
// have been filled.
bool LayoutTextOutline(const std::string& face, const std::string& utf8Text, std::vector<GlyphFigure>& figures,
                       std::vector<CharacterBox>& boxes)
{
    figures.clear();
    boxes.clear();
    // With an explicit length the validation also refuses embedded zero bytes, on which the
    // character loops above would stop early.
    if (utf8Text.empty() || !g_utf8_validate(utf8Text.c_str(), static_cast<gssize>(utf8Text.size()), nullptr))
        return false;
    // A recording surface without extents gives a drawing context without pixels; only the path is
    // wanted. Cairo passes a surface error on to the context, so the one status check covers both
    // objects.
    OutlineHandle<cairo_surface_t> surface(cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr));
    OutlineHandle<cairo_t> cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    OutlineHandle<PangoLayout> layout(pango_cairo_create_layout(cr.get()));
    OutlineHandle<PangoFontDescription> description(pango_font_description_new());
    pango_font_description_set_family(description.get(), ResolveOutlineFace(face).c_str());
    pango_font_description_set_style(description.get(), PANGO_STYLE_NORMAL);
    pango_font_description_set_weight(description.get(), PANGO_WEIGHT_NORMAL);
    // An absolute size does not depend on a screen resolution. The value only sets the working
    // size, since callers scale the result.
    pango_font_description_set_absolute_size(description.get(), 100.0 * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), description.get());
    // Single paragraph mode together with no wrap width keeps the text on one line, even if it
    // contains line breaks.
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    pango_layout_set_width(layout.get(), -1);
    pango_layout_set_text(layout.get(), utf8Text.c_str(), static_cast<int>(utf8Text.size()));

    // Puts the layout's top left corner at the origin. Pango reports character positions relative
    // to that corner, so figures and boxes line up only as long as this point is 0, 0.
    cairo_move_to(cr.get(), 0, 0);
    pango_cairo_layout_path(cr.get(), layout.get());
    OutlineHandle<cairo_path_t> path(cairo_copy_path(cr.get()));
    if (!path || path->status != CAIRO_STATUS_SUCCESS)
        return false;
    std::vector<swgfx::Point> points;
    std::vector<std::uint8_t> types;
    // The length counts the header together with its points, so it leads to the next header; the
    // points themselves start at index 1.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* data = &path->data[i];
        auto point = [&](int k) {
            return swgfx::Point{static_cast<float>(data[k].point.x), static_cast<float>(data[k].point.y)};
        };
        switch (data->header.type) {
        case CAIRO_PATH_MOVE_TO:
            points.push_back(point(1));
            types.push_back(kGlyphPointStart);
            break;
        case CAIRO_PATH_LINE_TO:
            points.push_back(point(1));
            types.push_back(kGlyphPointLine);
            break;
        case CAIRO_PATH_CURVE_TO:
            for (int k = 1; k <= 3; ++k) {
                points.push_back(point(k));
                types.push_back(kGlyphPointCubic);
            }
            break;
        // A close has no point of its own, so it is recorded as a flag on the last point, where
        // SplitPathIntoFigures looks for it.
        case CAIRO_PATH_CLOSE_PATH:
            if (!types.empty())
                types.back() |= kGlyphPointClose;
            break;
        }
    }
    figures = SplitPathIntoFigures(points, types);
    // The engine starts a new figure after every close; a lone start point
    // draws nothing.
    std::erase_if(figures, [](const GlyphFigure& figure) { return figure.points.size() < 2; });
    const std::unordered_map<int, PangoRectangle> simple = SimpleClusterPositions(layout.get(), utf8Text);
    for (int offset : OutlineUnitOffsets(utf8Text)) {
        CharacterBox box;
        // The second unit of a pair keeps its box as constructed, but the box is still added so
        // that indices stay in step with UTF-16 units.
        if (offset >= 0) {
            PangoRectangle rect;
            if (const auto found = simple.find(offset); found != simple.end())
                rect = found->second;
            else {
                // The engine walks the line to the character.
                pango_layout_index_to_pos(layout.get(), offset, &rect);
                CountOutlineWork(utf8Text.size());
            }
            const float x0 = static_cast<float>(rect.x) / PANGO_SCALE;
            const float w = static_cast<float>(rect.width) / PANGO_SCALE;
            // Right-to-left characters have a negative width measured from their right edge. An x
            // of 50 with a width of -20 becomes a box from 30 with width 20.
            box.x = w < 0.f ? x0 + w : x0;
            box.width = std::fabs(w);
            box.y = static_cast<float>(rect.y) / PANGO_SCALE;
            box.height = static_cast<float>(rect.height) / PANGO_SCALE;
        }
        boxes.push_back(box);
    }
    return !figures.empty();
}

// Fits the text into the document and centres it on x, y. On success glyphs has one entry per
// UTF-16 unit; on failure it is empty, because it is filled only after the last check.
bool TextOutlineGlyphPaths(const std::string& face, const std::string& utf8Text, float x, float y, float documentWidth,
                           float documentHeight, int decimals, std::vector<std::string>& glyphs, bool keepInside)
{
    glyphs.clear();
    // Written as negated comparisons so that NaN sizes are refused as well.
    if (utf8Text.empty() || !(documentWidth > 0.f) || !(documentHeight > 0.f))
        return false;
    std::vector<GlyphFigure> figures;
    std::vector<CharacterBox> boxes;
    if (!LayoutTextOutline(face, utf8Text, figures, boxes) || boxes.empty())
        return false;
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (const GlyphFigure& figure : figures)
        if (figure.hasBounds) {
            minX = std::min(minX, figure.bounds[0]), minY = std::min(minY, figure.bounds[1]);
            maxX = std::max(maxX, figure.bounds[2]), maxY = std::max(maxY, figure.bounds[3]);
        }
    const double bw = static_cast<double>(maxX) - minX;
    const double bh = static_cast<double>(maxY) - minY;
    if (!(bw > 0.0))
        return false;
    // Leaves one unit free on each side and uses at most half the height. A 102 by 40 document and
    // bounds of 200 by 50 give 100 / 200 = 0.5 and 20 / 50 = 0.4; the smaller scale wins, and the
    // text becomes 80 by 20.
    const double fitWidth = documentWidth - 2.0;
    const double fitHeight = documentHeight * 0.5;
    const double scaleX = fitWidth / bw;
    // Outlines without height would divide by zero, so the width alone decides their scale.
    const double scaleY = bh > 0.0 ? fitHeight / bh : scaleX;
    const double scale = std::min(scaleX, scaleY);
    if (fitWidth <= 0.0 || fitHeight <= 0.0 || !(scale > 0.0))
        return false;
    double centreX = x;
    double centreY = y;
    if (keepInside) {
        // The nearest centre whose bounds stay inside; a side the text
        // fills whole leaves it the document's middle.
        const auto within = [](double at, double half, double extent, double margin) {
            const double middle = extent / 2.0;
            // Taking the middle into both limits keeps the lower one from exceeding the upper,
            // which std::clamp requires. With extent 102, half 40 and margin 1 the centre stays
            // within 41 to 61; with half 60 both limits become 51.
            return std::clamp(at, std::min(half + margin, middle), std::max(extent - half - margin, middle));
        };
        centreX = within(centreX, bw * scale / 2.0, documentWidth, 1.0);
        centreY = within(centreY, bh * scale / 2.0, documentHeight, 0.0);
    }
    // Moves the scaled centre of the bounds onto the wanted centre. With minX 0, bw 200, scale 0.4
    // and centreX 51 the offset is 51 - 40 = 11, and the text spans 11 to 91.
    const double offsetX = centreX - (minX + bw / 2.0) * scale;
    const double offsetY = centreY - (minY + bh / 2.0) * scale;

    const std::vector<int> owners = AssignFiguresToBoxes(figures, boxes);
    // Units that own no figure, such as spaces, keep an empty string, so an entry's index still
    // identifies its unit.
    glyphs.assign(boxes.size(), std::string());
    for (std::size_t f = 0; f < figures.size(); ++f) {
        if (owners[f] < 0)
            continue;
        const std::string data = FigureToPathData(figures[f], scale, offsetX, offsetY, decimals);
        if (data.empty())
            continue;
        // A character may own several figures, like the stem and dot of an "i" or the two outlines
        // of an "o". They are joined into one path in their original order, so that an inner
        // outline can still cut a hole when the path is filled.
        std::string& glyph = glyphs[static_cast<std::size_t>(owners[f])];
        glyph += glyph.empty() ? data : " " + data;
    }
    return true;
}

}  // namespace sw
