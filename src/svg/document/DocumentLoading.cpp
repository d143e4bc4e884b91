// Loading and creating documents, the element index, and the two services
// of the open road.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <wx/log.h>

#include "common/paint/ColorText.h"
#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "geometry/PathEditor.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/GeometryElements.h"
#include "svg/model/ReferenceIndex.h"
#include "svg/model/StructureElements.h"
#include "svg/normalize/ConvertCirclesToEllipses.h"
#include "svg/normalize/GroupAttributes.h"
#include "svg/normalize/ShapeNormalization.h"
#include "svg/validation/OutputValidation.h"
#include "svg/writer/ValueText.h"

using namespace wxlunasvg;
using namespace swsvg;

namespace swsvg {

namespace {

bool DarkAppearance() { return sw::CurrentSettings().effectiveAppearance == 2; }

wxString FullFileName(const wxString& path)
{
    return sw::PathBytesToWx(std::filesystem::path(sw::WxToPathBytes(path)).filename().string());
}

void LogStylesRejected(const std::string& message)
{
    if (wxLog::IsEnabled() && wxLog::GetComponentLevel(wxString()) >= wxLOG_Debug)
        wxLogDebug("SVG styles rejected: %s", wxString::FromUTF8(message));
}

// Whether a paint colour is one of the used colours (not "none" nor
// currentColor), and the four bytes the list tells colours apart by.
inline bool IsListedColour(const sw::Colour& colour)
{
    return !(colour == sw::kNoPaintColour || colour == sw::kCurrentColorMarker);
}

constexpr std::uint32_t UsedColourKey(const sw::Colour& c)
{
    return std::uint32_t(c.Red()) << 24 | std::uint32_t(c.Green()) << 16 | std::uint32_t(c.Blue()) << 8 |
           std::uint32_t(c.Alpha());
}

// IsListedColour by the key, for walks over every slot: a colour whose
// bytes are not a marker's is listed whatever its validity.
inline bool IsListedKey(const sw::Colour& colour, std::uint32_t key)
{
    constexpr std::uint32_t kNoPaintKey = UsedColourKey(sw::kNoPaintColour);
    constexpr std::uint32_t kCurrentColorKey = UsedColourKey(sw::kCurrentColorMarker);
    return (key != kNoPaintKey && key != kCurrentColorKey) || IsListedColour(colour);
}

// The used colours in the order first met, each once (by its four bytes).
// Every indexed element adds two: an icon of a few colours is searched in
// the list itself, one of many through a set of what is listed, so that
// the pass stays linear however many distinct colours the icon holds.
class UsedColourList {
public:
    explicit UsedColourList(std::vector<sw::Colour>& colours) : m_colours(colours) {}
    void Add(const sw::Colour& colour)
    {
        if (!IsListedColour(colour))
            return;
        const std::uint32_t key = Key(colour);
        if (m_colours.size() <= kSearchedInList) {
            for (const sw::Colour& known : m_colours)
                if (Key(known) == key)
                    return;
        } else {
            if (m_listed.empty())
                for (const sw::Colour& known : m_colours)
                    m_listed.insert(Key(known));
            if (!m_listed.insert(key).second)
                return;
        }
        m_colours.push_back(colour);
    }

private:
    static constexpr std::size_t kSearchedInList = 16;
    static std::uint32_t Key(const sw::Colour& c) { return UsedColourKey(c); }
    std::vector<sw::Colour>& m_colours;
    std::unordered_set<std::uint32_t> m_listed;
};

// True when the element or an ancestor names a marker.
bool DrawsMarkers(const SVGElement* element)
{
    for (const SVGElement* at = element; at; at = at->parentElement())
        for (PropertyID id : {PropertyID::Marker_Start, PropertyID::Marker_Mid, PropertyID::Marker_End}) {
            const std::string& value = at->getAttribute(id);
            if (!value.empty() && value != "none")
                return true;
        }
    return false;
}

bool IsIndexedKind(ElementID id)
{
    switch (id) {
    case ElementID::Svg:
    case ElementID::G:
    case ElementID::Path:
    case ElementID::Rect:
    case ElementID::Circle:
    case ElementID::Ellipse:
    case ElementID::Line:
    case ElementID::Polyline:
    case ElementID::Polygon:
        return true;
    default:
        return false;
    }
}

// The subpaths of a path read whole; -1 for one that did not parse. The
// geometry keeps the count of its moves (a walk over every segment of a
// large path would read all of its points for it).
int SubpathCount(const Path& path, bool parsed)
{
    if (!parsed || path.isNull())
        return -1;
    return path.data()->contourCount();
}

// Writes the editor's form of a path's data where it describes the same
// outline: where the conversion loses subpaths or gives nothing, the source
// data stays. The source's subpaths come from the element's own reading of
// it, and a new text is read once, for the count and for the element. False
// when the element was left as it was (a text already in the editor's form
// is not stored again).
// The editor's form read back in the editor's form can still differ (a
// curve whose points fall together once written becomes a line the next
// time): the rewrite goes on to the form that stays as it is, so that a
// later rewrite of the same path is a no-op. `geometry` receives what the
// path parser reads from the result where the first rewrite, proven
// settled, could build it as it wrote (`built`); otherwise the caller reads
// the result.
// `fixed` tells whether the result is proven to be given back by the same
// rewrite.
std::string StableEditorPathData(std::string_view source, swgfx::Path* geometry, bool& built, bool& fixed)
{
    constexpr int kMaxRewrites = 4;
    bool settled = false;
    std::string data = sw::EditorPathDataUtf8(source, &settled, geometry, &built);
    // Already in the editor's form, or proven by the rewrite to stay as it
    // is: rewriting it again would only give the same text (on a large
    // icon, a second pass over every path's data).
    fixed = !data.empty() && (data == source || settled);
    if (data == source || settled)
        return data;
    built = false;
    for (int i = 1; i < kMaxRewrites && !data.empty(); ++i) {
        std::string again = sw::EditorPathDataUtf8(data);
        if (again == data) {
            fixed = true;
            break;
        }
        if (again.empty())
            break;
        data = std::move(again);
    }
    return data;
}

// `fixed`, when given, tells whether the text left is proven to be one the
// rewrite gives back unchanged.
bool RewritePathData(SVGPathElement* element, bool* fixed = nullptr)
{
    const AttributeEntry* entry = element->findAttribute(PropertyID::D);
    const std::string& source = entry->value;
    const bool stored = entry->specificity >= kSpecificityProgram;
    Path geometry;
    bool built = false;
    bool proven = false;
    std::string data = StableEditorPathData(source, geometry.detach(), built, proven);
    if (fixed)
        *fixed = false;
    if (data.empty()) {
        if (!source.empty() || stored)
            return false;
        element->setAttribute(kSpecificityProgram, PropertyID::D, data);
        return true;
    }
    if (fixed)
        *fixed = proven;
    if (data == source) {
        // The same text reads as the same path: nothing would change but
        // the specificity.
        if (stored)
            return false;
        // The element read this very text already: its geometry is shared,
        // not read again (a paste of a whole large icon comes this way).
        element->setPathData(kSpecificityProgram, data, element->pathData(), element->pathDataParsed());
        return true;
    }
    const int before = SubpathCount(element->pathData(), element->pathDataParsed());
    // A long icon's paths were read once by the element model already; the
    // new text is read only where the rewrite could not build its geometry.
    const bool parsed = built || geometry.parse(data.data(), data.size());
    if (SubpathCount(geometry, parsed) != before) {
        if (fixed)
            *fixed = false;
        return false;
    }
    element->setPathData(kSpecificityProgram, data, std::move(geometry), parsed);
    return true;
}

// The source passed the whole check, and its root tag then lost attributes:
// that tag passing the check on its own proves the new text as a check of
// all of it would. A tag that needs the rest of the text (an entity of the
// document type, say) does not pass alone; the caller then checks it all.
bool RootTagValidAlone(std::string_view tag)
{
    if (tag.size() < 2 || tag.front() != '<')
        return false;
    if (tag.substr(tag.size() - 2) == "/>")
        return swsvg::ValidateSvgOutputUtf8(tag);
    std::size_t nameEnd = 1;
    while (nameEnd < tag.size() && std::string_view(" \t\r\n/>").find(tag[nameEnd]) == std::string_view::npos)
        ++nameEnd;
    std::string closed(tag);
    closed.append("</").append(tag.substr(1, nameEnd - 1)).append(">");
    return swsvg::ValidateSvgOutputUtf8(closed);
}

float ReadRadius(const std::string& text)
{
    std::string_view view = trimSpaces(text);
    float value = 0.f;
    if (!scanNumber(view, value))
        return 0.f;
    return value;
}

}  // namespace

}  // namespace swsvg

namespace swsvg {

// The fill and stroke colours of the listed elements counted by their four
// bytes (as the used list tells colours apart), each with its first slot:
// slot 2i is element i's fill, 2i + 1 its stroke. The used list is the
// counted colours in the order of their first slots, so a step that
// rewrote a few slots changes the list only where a colour comes into use,
// goes out of use or has its first slot move, without going through every
// slot again. Open addressing over a power-of-two table: the whole count is
// made again after steps that move elements, once per slot.
class UsedColourCounts {
public:
    static constexpr std::uint32_t kNoSlot = ~std::uint32_t(0);
    struct Use {
        std::uint64_t key = kEmpty;
        std::uint32_t count = 0;
        std::uint32_t first = kNoSlot;
    };

    void Clear()
    {
        m_table.assign(kInitialSize, Use{});
        m_keys = 0;
    }
    // The use of `key`, entered with no count when it is new. The reference
    // holds until a call enters a new colour.
    Use& Find(std::uint32_t key)
    {
        std::size_t at = Probe(key);
        if (m_table[at].key == kEmpty) {
            if ((m_keys + 1) * 2 > m_table.size()) {
                Grow();
                at = Probe(key);
            }
            m_table[at].key = key;
            ++m_keys;
        }
        return m_table[at];
    }
    // Colours entered since the last Clear, in use or not.
    std::size_t Keys() const { return m_keys; }

private:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);
    static constexpr std::size_t kInitialSize = 64;
    static std::size_t Start(std::uint32_t key, std::size_t size)
    {
        return static_cast<std::size_t>((std::uint64_t(key) * 0x9E3779B97F4A7C15ull) >> 32) & (size - 1);
    }
    // Where `key` is, or the empty place it would take.
    std::size_t Probe(std::uint32_t key) const
    {
        std::size_t at = Start(key, m_table.size());
        while (m_table[at].key != kEmpty && m_table[at].key != key)
            at = (at + 1) & (m_table.size() - 1);
        return at;
    }
    void Grow()
    {
        std::vector<Use> old(std::max<std::size_t>(kInitialSize, m_table.size() * 2));
        old.swap(m_table);
        for (const Use& use : old) {
            if (use.key == kEmpty)
                continue;
            std::size_t at = Start(static_cast<std::uint32_t>(use.key), m_table.size());
            while (m_table[at].key != kEmpty)
                at = (at + 1) & (m_table.size() - 1);
            m_table[at] = use;
        }
    }
    std::vector<Use> m_table = std::vector<Use>(kInitialSize);
    std::size_t m_keys = 0;
};

}  // namespace swsvg

// The index's colours of each listed element, in the order of the list, and
// the element model and change count they stand for.
struct qvSvgDocument::IndexCache {
    const void* model = nullptr;
    std::uint64_t at = 0;
    std::vector<std::pair<sw::Colour, sw::Colour>> colours;  // fill, stroke
    // Beside each listed element: its depth in the tree (the root 0) times
    // two, plus one for a shape (neither svg nor g). The depths tell where
    // an element's subtree ends in the list without reading the element, so
    // a step's update can take over the runs of the list it did not touch
    // even when elements it removed are gone. Empty when a depth does not
    // fit (far deeper than any text the editor writes); steps then list the
    // tree whole.
    std::vector<std::uint16_t> marks;
    // The counts of `colours` and, beside each used colour of the document,
    // its first slot; valid only while `countsValid` (a whole index build
    // leaves them to be made by the first step that needs them).
    swsvg::UsedColourCounts counts;
    std::vector<std::uint32_t> usedFirsts;
    bool countsValid = false;
};

void qvSvgDocument::ClearIndex()
{
    indexedModel = nullptr;
    elements.clear();
    hasShapes = false;
    usedColors.clear();
    if (indexCache)
        indexCache->countsValid = false;
}

namespace {

using ElementColours = std::vector<std::pair<sw::Colour, sw::Colour>>;

const sw::Colour& ColourInSlot(const ElementColours& colours, std::uint32_t slot)
{
    const std::pair<sw::Colour, sw::Colour>& pair = colours[slot / 2];
    return slot % 2 == 0 ? pair.first : pair.second;
}

// The used list from every slot, in the order first met, with the counts
// and first slots beside it: the list UsedColourList gives.
void CountUsedColours(const ElementColours& colours, swsvg::UsedColourCounts& counts, std::vector<sw::Colour>& used,
                      std::vector<std::uint32_t>& firsts)
{
    counts.Clear();
    used.clear();
    firsts.clear();
    // Fills mostly repeat the fill before them, strokes the stroke: the
    // last use of each is kept at hand (until a new colour is entered).
    std::uint32_t lastKeys[2] = {};
    swsvg::UsedColourCounts::Use* lastUses[2] = {nullptr, nullptr};
    auto count = [&](const sw::Colour& colour, std::uint32_t slot, int side) {
        const std::uint32_t key = swsvg::UsedColourKey(colour);
        if (!swsvg::IsListedKey(colour, key))
            return;
        if (lastUses[side] && lastKeys[side] == key) {
            ++lastUses[side]->count;
            return;
        }
        const std::size_t known = counts.Keys();
        swsvg::UsedColourCounts::Use& use = counts.Find(key);
        if (counts.Keys() != known)
            lastUses[0] = lastUses[1] = nullptr;
        lastKeys[side] = key;
        lastUses[side] = &use;
        if (use.count++ == 0) {
            use.first = slot;
            used.push_back(colour);
            firsts.push_back(slot);
        }
    };
    const std::uint32_t elements = static_cast<std::uint32_t>(colours.size());
    for (std::uint32_t i = 0; i < elements; ++i) {
        count(colours[i].first, 2 * i, 0);
        count(colours[i].second, 2 * i + 1, 1);
    }
}

// One slot a step gave another colour.
struct ColourSlotChange {
    std::uint32_t slot;
    sw::Colour before;
    sw::Colour after;
};

// Brings the counts, the used list and its first slots from the colours
// before `changes` to `colours` (which hold them already), touching the list
// only for the colours the changes name. False when the account does not
// hold or the changes name too many colours: the caller counts every slot
// again then (whatever this left half done).
bool ApplyColourChanges(const std::vector<ColourSlotChange>& changes, const ElementColours& colours,
                        swsvg::UsedColourCounts& counts, std::vector<sw::Colour>& used, std::vector<std::uint32_t>& firsts)
{
    constexpr std::size_t kMaxTouched = 64;
    constexpr std::uint32_t kNoSlot = swsvg::UsedColourCounts::kNoSlot;
    struct Touched {
        std::uint32_t key;
        std::uint32_t firstBefore;  // kNoSlot: not in use before
        std::uint32_t firstAdded;   // the first slot the changes gave it
    };
    std::vector<Touched> touched;
    touched.reserve(kMaxTouched);
    auto touch = [&](std::uint32_t key) -> Touched* {
        for (Touched& t : touched)
            if (t.key == key)
                return &t;
        if (touched.size() >= kMaxTouched)
            return nullptr;
        const swsvg::UsedColourCounts::Use& use = counts.Find(key);
        touched.push_back({key, use.count != 0 ? use.first : kNoSlot, kNoSlot});
        return &touched.back();
    };
    for (const ColourSlotChange& change : changes) {
        if (IsListedColour(change.before)) {
            const std::uint32_t key = swsvg::UsedColourKey(change.before);
            if (!touch(key))
                return false;
            swsvg::UsedColourCounts::Use& use = counts.Find(key);
            if (use.count == 0)
                return false;
            --use.count;
        }
        if (IsListedColour(change.after)) {
            const std::uint32_t key = swsvg::UsedColourKey(change.after);
            Touched* t = touch(key);
            if (!t)
                return false;
            t->firstAdded = std::min(t->firstAdded, change.slot);
            ++counts.Find(key).count;
        }
    }
    // Each touched colour's first slot now: one the changes gave it before
    // the old first, the old first where it still holds the colour, or the
    // next slot after it that does (looked for up to the first the changes
    // gave, within a budget of one pass over the slots).
    const std::uint32_t slots = static_cast<std::uint32_t>(colours.size() * 2);
    std::size_t budget = slots;
    auto holds = [&](std::uint32_t slot, std::uint32_t key) {
        const sw::Colour& colour = ColourInSlot(colours, slot);
        return IsListedColour(colour) && swsvg::UsedColourKey(colour) == key;
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> removed;  // first before, key
    std::vector<std::uint32_t> added;                              // first slots now
    for (const Touched& t : touched) {
        swsvg::UsedColourCounts::Use& use = counts.Find(t.key);
        if (t.firstBefore != kNoSlot)
            removed.push_back({t.firstBefore, t.key});
        if (use.count == 0) {
            use.first = kNoSlot;
            continue;
        }
        std::uint32_t first = t.firstAdded;
        if (t.firstBefore != kNoSlot && t.firstBefore < t.firstAdded) {
            std::uint32_t at = t.firstBefore;
            const std::uint32_t end = std::min(t.firstAdded, slots);
            while (at < end && !holds(at, t.key)) {
                if (budget-- == 0)
                    return false;
                ++at;
            }
            first = at;
        }
        if (first >= slots || !holds(first, t.key))
            return false;
        use.first = first;
        added.push_back(first);
    }
    // The list: out go the touched colours' old places, in come their new
    // ones (first slots are distinct, so each place is found by its slot).
    std::sort(removed.begin(), removed.end());
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        const auto place = std::lower_bound(firsts.begin(), firsts.end(), it->first);
        if (place == firsts.end() || *place != it->first)
            return false;
        const std::ptrdiff_t index = place - firsts.begin();
        firsts.erase(place);
        used.erase(used.begin() + index);
    }
    std::sort(added.begin(), added.end());
    for (const std::uint32_t first : added) {
        const auto place = std::lower_bound(firsts.begin(), firsts.end(), first);
        const std::ptrdiff_t index = place - firsts.begin();
        firsts.insert(place, first);
        used.insert(used.begin() + index, ColourInSlot(colours, first));
    }
    return true;
}

constexpr int kMaxMarkedDepth = 32767;

std::uint16_t IndexMark(int depth, bool shape) { return static_cast<std::uint16_t>(depth * 2 + (shape ? 1 : 0)); }
int MarkedDepth(std::uint16_t mark) { return mark >> 1; }

}  // namespace

namespace {

// The colours of the last texts read: a step that wrote a whole icon gives
// thousands of elements a handful of colour texts.
struct PaintTextMemo {
    std::string fill, stroke;
    sw::Colour fillColour, strokeColour;
    bool hasFill = false, hasStroke = false;
};

std::pair<sw::Colour, sw::Colour> IndexedColours(const SVGElement& element, PaintTextMemo* memo = nullptr)
{
    // Both texts from one pass over the attributes (the first entry of each,
    // as getAttribute finds it): the index reads every element of a step
    // that wrote the whole icon.
    const std::string* fill = nullptr;
    const std::string* stroke = nullptr;
    for (const wxlunasvg::AttributeEntry& entry : element.attributes()) {
        if (entry.id == PropertyID::Fill && !fill)
            fill = &entry.value;
        else if (entry.id == PropertyID::Stroke && !stroke)
            stroke = &entry.value;
        if (fill && stroke)
            break;
    }
    const std::string_view fillText = fill ? std::string_view(*fill) : std::string_view();
    const std::string_view strokeText = stroke ? std::string_view(*stroke) : std::string_view();
    if (!memo)
        return {sw::ParseSvgPaintColor(fillText), sw::ParseSvgPaintColorWithCurrentMarker(strokeText)};
    if (!memo->hasFill || memo->fill != fillText) {
        memo->fill.assign(fillText);
        memo->fillColour = sw::ParseSvgPaintColor(fillText);
        memo->hasFill = true;
    }
    if (!memo->hasStroke || memo->stroke != strokeText) {
        memo->stroke.assign(strokeText);
        memo->strokeColour = sw::ParseSvgPaintColorWithCurrentMarker(strokeText);
        memo->hasStroke = true;
    }
    return {memo->fillColour, memo->strokeColour};
}

// Document order without recursion: an element before its children, and
// nothing below an element that is not listed.
template <typename Visit>
void WalkIndexed(SVGElement* start, Visit&& visit)
{
    std::vector<SVGElement*> stack{start};
    while (!stack.empty()) {
        SVGElement* element = stack.back();
        stack.pop_back();
        if (!swsvg::IsIndexedKind(element->id()))
            continue;
        visit(element);
        for (SVGNode* c = element->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
}

}  // namespace

void qvSvgDocument::IndexElements(SVGElement* start, bool normalize)
{
    if (!start)
        return;
    if (!indexCache)
        indexCache = std::make_shared<IndexCache>();
    indexCache->countsValid = false;
    // The colours follow the list only when it is built whole.
    const bool whole = document && start == document->rootElement() && elements.empty();
    if (whole)
        indexCache->colours.clear();
    else
        indexCache->model = nullptr;
    if (whole)
        indexCache->marks.clear();
    bool marked = whole;
    const int precision = sw::CurrentSettings().decimalPrecision;
    UsedColourList used(usedColors);
    // Document order without recursion: an element before its children.
    std::vector<std::pair<SVGElement*, int>> stack{{start, 0}};
    while (!stack.empty()) {
        const auto [element, depth] = stack.back();
        stack.pop_back();
        const ElementID kind = element->id();
        // The root is an svg element; nested ones are too.
        if (!IsIndexedKind(kind))
            continue;
        elements.push_back(element);
        const bool shape = kind != ElementID::Svg && kind != ElementID::G;
        if (shape)
            hasShapes = true;
        const std::pair<sw::Colour, sw::Colour> colours = IndexedColours(*element);
        used.Add(colours.first);
        used.Add(colours.second);
        if (whole) {
            indexCache->colours.push_back(colours);
            marked = marked && depth <= kMaxMarkedDepth;
            if (marked)
                indexCache->marks.push_back(IndexMark(depth, shape));
        }
        if (normalize)
            NormalizeOne(element, precision);
        // Children in document order: pushed last to first.
        for (SVGNode* c = element->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back({static_cast<SVGElement*>(c), depth + 1});
    }
}

void qvSvgDocument::NormalizeOne(SVGElement* element, int precision)
{
    const ElementID kind = element->id();
    if (kind == ElementID::Ellipse) {
        const Rect box = element->fillBoundingBox();
        if (ReadRadius(element->getAttribute(PropertyID::Rx)) == 0.f)
            element->setAttribute(kSpecificityProgram, PropertyID::Rx, swsvg::FormatCompactNumber(box.w / 2.0, precision));
        if (ReadRadius(element->getAttribute(PropertyID::Ry)) == 0.f)
            element->setAttribute(kSpecificityProgram, PropertyID::Ry, swsvg::FormatCompactNumber(box.h / 2.0, precision));
    } else if (kind == ElementID::Path && element->hasAttribute(PropertyID::D)) {
        // A path the rewrite left as it was, unchanged since, would be left
        // as it is again (whatever its ancestors say).
        const auto known = pathRewriteStamps.find(element->serial());
        const bool unchanged = known != pathRewriteStamps.end() && known->second.element == element &&
                               known->second.revision == element->attributeRevision() &&
                               known->second.precision == precision;
        // (Markers sit on the vertices: the editor's form splits arcs into
        // curves and would add vertices.) The editor's own points are built
        // when a path is first edited; here only the text they would write
        // is needed.
        // The rewrite's own text is in the editor's form: a path it wrote
        // is stamped too, so that moving it (grouping, ungrouping, undoing a
        // delete) does not read its data again.
        if (!unchanged && !DrawsMarkers(element)) {
            bool fixed = false;
            (void)RewritePathData(static_cast<SVGPathElement*>(element), &fixed);
            pathRewriteStamps[element->serial()] = {element, element->attributeRevision(), precision, fixed};
        }
    }
}

namespace {

// The document whose recorded edit is running on this thread, if any.
thread_local qvSvgDocument* runningEdit = nullptr;

}  // namespace

qvSvgDocument::EditNormalization::EditNormalization(qvSvgDocument* document) : m_previous(runningEdit)
{
    runningEdit = document;
}

qvSvgDocument::EditNormalization::~EditNormalization() { runningEdit = m_previous; }

qvSvgDocument* qvSvgDocument::RewritingEditOf(const SVGElement* element)
{
    // Only a path in the tree: whether it draws markers, and so whether the
    // rewrite takes it, depends on its ancestors.
    qvSvgDocument* edit = runningEdit;
    if (!edit || !element || !edit->document || element->document() != edit->document.get() ||
        element->id() != ElementID::Path || !element->parentElement() || DrawsMarkers(element))
        return nullptr;
    return edit;
}

void qvSvgDocument::StoreEditorPathData(SVGPathElement* element, std::string_view text, Path geometry)
{
    if (!element->setPathData(kSpecificityProgram, text, std::move(geometry), true))
        return;
    pathRewriteStamps[element->serial()] = {element, element->attributeRevision(),
                                            sw::CurrentSettings().decimalPrecision, true};
}

void qvSvgDocument::NoteCopiedPath(const SVGElement* source, const SVGElement* copy)
{
    if (!source || !copy || source == copy || source->id() != ElementID::Path || copy->id() != ElementID::Path)
        return;
    const auto known = pathRewriteStamps.find(source->serial());
    if (known == pathRewriteStamps.end() || !known->second.fixed || known->second.element != source ||
        known->second.revision != source->attributeRevision() ||
        known->second.precision != sw::CurrentSettings().decimalPrecision)
        return;
    const AttributeEntry* from = source->findAttribute(PropertyID::D);
    const AttributeEntry* to = copy->findAttribute(PropertyID::D);
    // The rewrite also raises a text's standing to the program's.
    if (!from || !to || from->value != to->value || from->specificity != to->specificity)
        return;
    pathRewriteStamps[copy->serial()] = {copy, copy->attributeRevision(), known->second.precision, true};
}

void qvSvgDocument::NormalizeEdited(const std::vector<SVGElement*>& edited)
{
    if (!document || edited.empty())
        return;
    if (!embeddedStyles) {
        // A group pushes down through its whole subtree, so a group below
        // another listed one is done with it.
        std::unordered_set<const SVGElement*> groups;
        for (SVGElement* element : edited)
            if (element->id() == ElementID::G)
                groups.insert(element);
        for (SVGElement* element : edited) {
            if (element->id() != ElementID::G)
                continue;
            bool covered = false;
            for (SVGElement* up = element->parentElement(); up && !covered; up = up->parentElement())
                covered = groups.count(up) != 0;
            if (!covered)
                PushGroupAttributesDown(element);
        }
    }
    const int precision = sw::CurrentSettings().decimalPrecision;
    for (SVGElement* element : edited)
        if (IsIndexedKind(element->id()))
            NormalizeOne(element, precision);
}

void qvSvgDocument::UpdateAfterEdit()
{
    if (!document)
        return;
    // The index of an unchanged tree is the one it has: the refresh of a
    // step may run this several times, and undo and redo on large icons
    // should not pay a walk of the whole tree for an edit of one element.
    const std::uint64_t changes = wxlunasvg::modelChangeCount();
    if (indexedModel == document.get() && indexedAt == changes)
        return;
    ClearIndex();
    IndexElements(document->rootElement(), false);
    indexedModel = document.get();
    indexedAt = changes;
    if (indexCache) {
        indexCache->model = document.get();
        indexCache->at = changes;
    }
}

void qvSvgDocument::NoteRecordedEdit(std::uint64_t before, std::uint64_t after, bool indexChanges)
{
    if (!document || indexChanges || indexedModel != document.get() || indexedAt != before)
        return;
    indexedAt = after;
    // The colours stand for the same tree: without this the next step would
    // find them out of date and list the whole tree again.
    if (indexCache && indexCache->model == document.get() && indexCache->at == before)
        indexCache->at = after;
}

void qvSvgDocument::NoteCountMovedAside(std::uint64_t before, std::uint64_t after) const
{
    if (!document || after == before)
        return;
    // Copies one after the other make one run.
    if (asideFrom != asideTo && asideTo == before)
        asideTo = after;
    else {
        asideFrom = before;
        asideTo = after;
    }
    if (indexedModel != document.get() || indexedAt != before)
        return;
    indexedAt = after;
    if (indexCache && indexCache->model == document.get() && indexCache->at == before)
        indexCache->at = after;
}

namespace {

// One element whose children a step's index update goes through: its old
// run of the list ends before `end`; `cursor` is where the search for its
// next child that stayed goes on.
struct RelistFrame {
    SVGElement* element;
    int depth;
    std::size_t cursor;
    std::size_t end;
    SVGNode* next;
};

bool IsListedShape(const SVGElement& element)
{
    return element.id() != ElementID::Svg && element.id() != ElementID::G;
}

}  // namespace

// The list after a step that inserted or removed elements, built from the
// old one without walking what the step did not reach. Elements that stayed
// where they were keep their place and order; an element's subtree is a run
// of the list that its depth bounds. So the new list is the old one where
// only the children of the elements on the way to a changed parent are gone
// through: a child the step put in place (`placed`, with its subtree) is
// walked, a child that stayed is found among the old children and its run
// taken over (or gone through again when a changed parent lies below it),
// and an old child found nowhere is one the step removed. False, with
// nothing changed, when the old list does not fit that account (a child
// that stayed but is not among the old children): the caller lists the
// tree whole then.
bool qvSvgDocument::RelistChangedParents(const std::vector<SVGElement*>& parents,
                                         const std::vector<SVGElement*>& placed, bool& relisted)
{
    relisted = false;
    IndexCache& cache = *indexCache;
    SVGElement* root = document->rootElement();
    if (!root || elements.empty() || elements[0] != root || cache.marks.size() != elements.size())
        return false;
    // The elements on the way from the root to each changed parent that
    // the list holds (all its ancestors listed).
    std::unordered_set<const SVGElement*> onWay;
    for (const SVGElement* parent : parents) {
        bool listed = true;
        for (const SVGElement* a = parent; a && listed; a = a->parentElement())
            listed = swsvg::IsIndexedKind(a->id());
        if (!listed)
            continue;
        for (const SVGElement* a = parent; a && onWay.insert(a).second; a = a->parentElement()) {
        }
    }
    std::unordered_set<const SVGElement*> isPlaced;
    for (SVGElement* top : placed) {
        if (!top->isInDocumentTree())
            continue;
        std::vector<SVGElement*> stack{top};
        while (!stack.empty()) {
            SVGElement* e = stack.back();
            stack.pop_back();
            if (!isPlaced.insert(e).second)
                continue;
            for (SVGNode* c = e->firstChild(); c; c = c->nextSibling())
                if (c->isElement())
                    stack.push_back(static_cast<SVGElement*>(c));
        }
    }
    std::vector<SVGElement*> listed;
    std::vector<std::pair<sw::Colour, sw::Colour>> listedColours;
    std::vector<std::uint16_t> listedMarks;
    const std::size_t expected = elements.size() + isPlaced.size();
    listed.reserve(expected);
    listedColours.reserve(expected);
    listedMarks.reserve(expected);
    auto takeOver = [&](std::size_t from, std::size_t to) {
        listed.insert(listed.end(), elements.begin() + from, elements.begin() + to);
        listedColours.insert(listedColours.end(), cache.colours.begin() + from, cache.colours.begin() + to);
        listedMarks.insert(listedMarks.end(), cache.marks.begin() + from, cache.marks.begin() + to);
    };
    auto runEnd = [&](std::size_t at) {
        const int depth = MarkedDepth(cache.marks[at]);
        std::size_t end = at + 1;
        while (end < elements.size() && MarkedDepth(cache.marks[end]) > depth)
            ++end;
        return end;
    };
    bool tooDeep = false;
    auto walkPlaced = [&](SVGElement* top, int topDepth) {
        std::vector<std::pair<SVGElement*, int>> stack{{top, topDepth}};
        while (!stack.empty()) {
            const auto [element, depth] = stack.back();
            stack.pop_back();
            if (!swsvg::IsIndexedKind(element->id()))
                continue;
            listed.push_back(element);
            listedColours.push_back(IndexedColours(*element));
            tooDeep = tooDeep || depth > kMaxMarkedDepth;
            listedMarks.push_back(IndexMark(depth, IsListedShape(*element)));
            for (SVGNode* c = element->lastChild(); c; c = c->previousSibling())
                if (c->isElement())
                    stack.push_back({static_cast<SVGElement*>(c), depth + 1});
        }
    };
    if (onWay.count(root) == 0) {
        // No changed parent is listed: the list stays as it is.
        return true;
    }
    std::vector<RelistFrame> frames;
    takeOver(0, 1);
    frames.push_back({root, 0, 1, elements.size(), root->firstChild()});
    while (!frames.empty()) {
        RelistFrame& frame = frames.back();
        SVGNode* node = frame.next;
        if (!node) {
            frames.pop_back();
            continue;
        }
        frame.next = node->nextSibling();
        if (!node->isElement())
            continue;
        auto* child = static_cast<SVGElement*>(node);
        if (!swsvg::IsIndexedKind(child->id()))
            continue;
        if (isPlaced.count(child) != 0) {
            walkPlaced(child, frame.depth + 1);
            continue;
        }
        // A child that stayed: its run among the old children, after the
        // ones before it (children that stayed keep their order).
        std::size_t at = frame.cursor;
        while (at < frame.end && !(MarkedDepth(cache.marks[at]) == frame.depth + 1 && elements[at] == child))
            ++at;
        if (at >= frame.end)
            return false;
        const std::size_t end = runEnd(at);
        frame.cursor = end;
        if (onWay.count(child) == 0) {
            takeOver(at, end);
            continue;
        }
        const int depth = frame.depth + 1;
        takeOver(at, at + 1);
        frames.push_back({child, depth, at + 1, end, child->firstChild()});
    }
    if (tooDeep)
        return false;
    relisted = true;
    elements.swap(listed);
    cache.colours.swap(listedColours);
    cache.marks.swap(listedMarks);
    hasShapes = std::any_of(cache.marks.begin(), cache.marks.end(), [](std::uint16_t mark) { return (mark & 1) != 0; });
    return true;
}

void qvSvgDocument::UpdateIndexAfterStep(std::uint64_t before, std::uint64_t after,
                                         const std::vector<SVGElement*>& edited,
                                         const std::vector<SVGElement*>& parents,
                                         const std::vector<SVGElement*>& placed)
{
    if (!document)
        return;
    const bool current = indexedModel == document.get() && indexedAt == before && indexCache &&
                         indexCache->model == document.get() && indexCache->at == before &&
                         indexCache->colours.size() == elements.size();
    if (!current) {
        UpdateAfterEdit();
        return;
    }
    bool relisted = false;
    if (!parents.empty() && !RelistChangedParents(parents, placed, relisted)) {
        indexedModel = nullptr;
        UpdateAfterEdit();
        return;
    }
    // The elements the step wrote or inserted read their colours again;
    // the others keep what they had.
    IndexCache& cache = *indexCache;
    ElementColours& colours = cache.colours;
    bool coloursMoved = relisted;
    // A few changed slots move the used list where they touch it; after a
    // step that moved elements (every slot after them has another place)
    // or rewrote many colours, every slot is counted again.
    const std::size_t fewChanges = std::max<std::size_t>(16, colours.size() / 8);
    bool countAgain = relisted || !cache.countsValid;
    std::vector<ColourSlotChange> changes;
    PaintTextMemo memo;
    auto reread = [&](std::size_t i) {
        const std::pair<sw::Colour, sw::Colour> now = IndexedColours(*elements[i], &memo);
        const std::pair<sw::Colour, sw::Colour> was = colours[i];
        if (now.first == was.first && now.second == was.second)
            return;
        colours[i] = now;
        coloursMoved = true;
        if (countAgain)
            return;
        if (changes.size() + 2 > fewChanges) {
            countAgain = true;
            changes = std::vector<ColourSlotChange>();
            return;
        }
        const std::uint32_t fillSlot = static_cast<std::uint32_t>(i * 2);
        if (!(now.first == was.first))
            changes.push_back({fillSlot, was.first, now.first});
        if (!(now.second == was.second))
            changes.push_back({fillSlot + 1, was.second, now.second});
    };
    constexpr std::size_t kFewEdited = 16;
    if (edited.size() <= kFewEdited) {
        for (const SVGElement* element : edited) {
            const auto found = std::find(elements.begin(), elements.end(), element);
            if (found != elements.end())
                reread(static_cast<std::size_t>(found - elements.begin()));
        }
    } else {
        // The colours come from attributes alone, and every attribute write
        // stamps its element with a change count past `before`: the stamped
        // elements hold every edited one whose colours can have moved (and
        // reading the others again would give what they have).
        // Each element, and the attributes of each stamped one, are asked
        // for ahead of their turn: the walk is bound by fetching them from
        // memory (a step that wrote the whole icon evicted most of them
        // from the caches), and the attributes of an element not read again
        // are not fetched at all.
        constexpr std::size_t kAhead = 8;
        const std::size_t count = elements.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + 2 * kAhead < count)
                __builtin_prefetch(&elements[i + 2 * kAhead]->attributes());
            if (i + kAhead < count && elements[i + kAhead]->attributeRevision() > before)
                __builtin_prefetch(elements[i + kAhead]->attributes().data());
            if (elements[i]->attributeRevision() > before)
                reread(i);
        }
    }
    if (coloursMoved) {
        // Colours that went out of use stay entered in the counts until
        // they are made again.
        const bool applied = !countAgain && cache.usedFirsts.size() == usedColors.size() &&
                             cache.counts.Keys() <= 2 * usedColors.size() + 64 &&
                             ApplyColourChanges(changes, colours, cache.counts, usedColors, cache.usedFirsts);
        if (!applied)
            CountUsedColours(colours, cache.counts, usedColors, cache.usedFirsts);
        cache.countsValid = true;
    }
    indexedAt = after;
    indexCache->at = after;
}

void qvSvgDocument::RebuildIndex()
{
    if (!document)
        return;
    ClearIndex();
    IndexElements(document->rootElement(), false);
}

bool qvSvgDocument::LoadFromData(const wxString& svgText, wxString path, bool normalize,
                                 const swsvg::StyleImportSource* importSource, SvgEditingProjection projection)
{
    if (GetSpriteSession())
        return false;
    return LoadFromUtf8(sw::ToUtf8(svgText), std::move(path), normalize, importSource, projection);
}

bool qvSvgDocument::LoadFromUtf8(std::string_view svgText, wxString path, bool normalize,
                                 const swsvg::StyleImportSource* importSource, SvgEditingProjection projection)
{
    return LoadFromUtf8Source(svgText, nullptr, std::move(path), normalize, importSource, projection);
}

bool qvSvgDocument::LoadFromOwnedUtf8(std::string&& svgText, wxString path, bool normalize,
                                      const swsvg::StyleImportSource* importSource, SvgEditingProjection projection)
{
    return LoadFromUtf8Source(svgText, &svgText, std::move(path), normalize, importSource, projection);
}

bool qvSvgDocument::LoadFromUtf8Source(std::string_view svgText, std::string* owned, wxString path, bool normalize,
                                       const swsvg::StyleImportSource* importSource, SvgEditingProjection projection)
{
    if (GetSpriteSession())
        return false;
    qvSvgDocument staging;
    staging.unpublishedCopy = true;
    wxString comments, width, height;
    std::string titleText, descText;
    std::unique_ptr<sw::Command> reconciliation;
    try {
        // The source stays UTF-8 from here on: each conversion of a whole
        // large document costs more than the pass it feeds.
        RequireValidSvgOutputUtf8(svgText);
        comments = ExtractLeadingCommentsUtf8(svgText);
        titleText = ExtractElementTextAsUtf8(svgText, "title");
        descText = ExtractElementTextAsUtf8(svgText, "desc");
        // Only the root tag can change, and only by losing its width and
        // height; the text is copied and checked again only then.
        std::string strippedCopy;
        std::string_view stripped = svgText;
        {
            std::size_t tagStart = 0, tagEnd = 0;
            std::string newTag;
            if (SplitRootSizeTagUtf8(svgText, width, height, tagStart, tagEnd, newTag)) {
                if (owned) {
                    // The tag only loses its width and height: the text
                    // shrinks in its own room.
                    owned->replace(tagStart, tagEnd - tagStart, newTag);
                    stripped = *owned;
                    svgText = std::string_view();
                } else {
                    strippedCopy.reserve(svgText.size());
                    strippedCopy.append(svgText.substr(0, tagStart)).append(newTag).append(svgText.substr(tagEnd));
                    stripped = strippedCopy;
                }
                if (!RootTagValidAlone(newTag))
                    RequireValidSvgOutputUtf8(stripped);
            }
        }
        std::string renderer;
        swsvg::StyleDiagnostic diagnostic;
        if (!swsvg::CurrentDocumentServices().BuildRendererCopy(stripped, renderer, diagnostic))
            throw swsvg::PreservationError(diagnostic.message);
        // Images named relative to the file are found beside it.
        const std::string folder =
            path.empty() ? std::string() : std::filesystem::path(sw::WxToPathBytes(path)).parent_path().string();
        const std::string_view rendered = renderer.empty() ? stripped : std::string_view(renderer);
        staging.document = loadsRewrittenSource
                               ? Document::loadFromRewrittenData(rendered.data(), rendered.size(), folder)
                               : Document::loadFromData(rendered.data(), rendered.size(), folder);
        renderer = std::string();
        if (!staging.document || !staging.document->rootElement())
            return false;
        swstyles::InspectSourceAppearance(*staging.document, stripped, staging.unsupportedSources,
                                          staging.sourceRootColor);
        staging.rootColorText = staging.sourceRootColor;

        swsvg::StyleImportSource ownImport;
        if (!importSource) {
            if (!swsvg::CurrentDocumentServices().ReadDocumentStyles(stripped, ownImport)) {
                LogStylesRejected(ownImport.message);
                return false;
            }
            importSource = &ownImport;
        }
        stripped = std::string_view();
        strippedCopy = std::string();
        if (owned) {
            svgText = std::string_view();
            std::string().swap(*owned);
        }
        if (!swsvg::CurrentDocumentServices().MapImportedStyles(staging, *importSource, staging.embeddedStyles,
                                                                diagnostic)) {
            LogStylesRejected(diagnostic.message);
            return false;
        }
        // The source's text and tree are not read again.
        ownImport = swsvg::StyleImportSource();
        importSource = nullptr;
        // The width and height texts are part of what the trial writes.
        staging.widthText = staging.lastWidthText = width;
        staging.heightText = staging.lastHeightText = height;
        staging.title.swap(titleText);
        // The trial writes it; the text is moved back before the swap.
        staging.description.swap(descText);
        staging.prologComments = comments;
        // The trial texts: each proves the document can be written as it
        // stands; what passed an earlier trial unchanged is not read again.
        swsvg::ProvenChecks proven;
        (void)staging.WriteSvgTextUtf8(nullptr, true, &proven);

        SVGRootElement* root = staging.document->rootElement();
        CircleConversionContext circles;
        circles.document = staging.document.get();
        circles.root = root;
        circles.notes = &staging.unsupportedSources;
        circles.onReplaced = [&staging](SVGElement* circle, SVGElement* ellipse) {
            swsvg::CurrentDocumentServices().TransferPreservedStyle(staging, circle, ellipse);
            staging.circleOrigins.Remember(ellipse);
        };
        ConvertCirclesToEllipses(circles, root);
        if (circles.converted > 0)
            staging.document->updateLayout();

        if (staging.rootColorText.empty())
            root->setAttribute(kSpecificityProgram, PropertyID::Color, DarkAppearance() ? "#FFF" : "#000");

        if (normalize) {
            // Baking decides from what the element model holds, and a styled
            // icon's strokes and fills may come from its sheet: its transforms
            // stay as written, so that it draws as its source does.
            if (!staging.embeddedStyles)
                ConvertShapesToTransformedPaths(staging.document.get(), root, Transform(), true);
            if (projection == SvgEditingProjection::SpriteEntry)
                NormalizeGradientsToViewBox(staging.document.get());
            else
                NormalizeGradients(staging.document.get());
        }
        // A finding whose element the conversions above replaced can no
        // longer be pointed at: the whole icon is refused for styles then.
        if (!swstyles::CheckUnmappedSource(staging.GetStyleSourceContext(), diagnostic)) {
            staging.unsupportedSources.clear();
            staging.unsupportedSources.emplace(root, diagnostic.message);
        }

        swsvg::CurrentDocumentServices().SyncStyleBindings(staging);
        if (!swsvg::CurrentDocumentServices().PrepareCanonicalStyleReconciliation(staging, reconciliation, diagnostic,
                                                                                  {}))
            throw swsvg::PreservationError(diagnostic.message);
        if (reconciliation)
            reconciliation->execute();
        // Indexing may rewrite path data and pushing group attributes down
        // moves them: one trial after them proves what the conversions above
        // and they made, instead of one trial before and one after (each
        // writes the whole text of a large icon). Only the elements changed
        // since the first trial have their numbers read again.
        staging.ClearIndex();
        staging.IndexElements(root, true);
        if (!staging.embeddedStyles)
            PushGroupAttributesDown(root);
        staging.document->updateLayout();
        (void)staging.WriteSvgTextUtf8(nullptr, true, &proven);
        reconciliation.reset();
    } catch (const SvgNumericError& error) {
        wxLogDebug("SVG load rejected: %s", wxString::FromUTF8(error.what()));
        return false;
    }
    // The element index of the tree as it now stands (the normalising pass
    // indexed it before group attributes were pushed down, which moves
    // colours): current from here on, so that the first edit updates it from
    // what it changed instead of listing the whole tree again.
    staging.ClearIndex();
    staging.IndexElements(staging.document->rootElement(), false);
    // The ids, gradients and paint references the edits ask about, made
    // here once rather than by the first edit's walk.
    (void)staging.document->referenceIndex();
    const std::uint64_t indexedCount = wxlunasvg::modelChangeCount();

    // Commit: nothing below can fail.
    std::optional<swsvg::InlineSvgContext> binding;
    if (!path.empty()) {
        if (document && swsvg::IsSameInlineSession(path, filePath))
            binding = inlineBinding;
        else
            binding = swsvg::CurrentDocumentServices().FindInlineSvgContextForFile(path);
    }
    swsvg::CurrentDocumentServices().ForgetDocument(document.get());
    document = std::move(staging.document);
    ++documentGeneration;
    inlineBinding = std::move(binding);
    elements = std::move(staging.elements);
    hasShapes = staging.hasShapes;
    usedColors = std::move(staging.usedColors);
    indexCache = std::move(staging.indexCache);
    indexCache->model = document.get();
    indexCache->at = indexedCount;
    indexedModel = document.get();
    indexedAt = indexedCount;
    pathRewriteStamps = std::move(staging.pathRewriteStamps);
    prologComments = std::move(comments);
    title = std::move(staging.title);
    description = std::move(staging.description);
    widthText = lastWidthText = width;
    heightText = lastHeightText = height;
    rewriteGeometryNumbers = false;
    unsupportedSources = std::move(staging.unsupportedSources);
    sourceRootColor = std::move(staging.sourceRootColor);
    circleOrigins = std::move(staging.circleOrigins);
    rootColorText = std::move(staging.rootColorText);
    embeddedStyles = std::move(staging.embeddedStyles);
    ++styleStamp;
    if (!path.empty()) {
        if (path.length() != filePath.length() || path != filePath) {
            diskBaseline = sw::DiskBaseline();
            folder.clear();
        }
        fileName = FullFileName(path);
        filePath = std::move(path);
    }
    changeCount = 0;
    markedModified = false;
    return true;
}

bool qvSvgDocument::New(wxString iconId, int width, int height, bool viewBoxOnly, bool withStyleSheet)
{
    if (GetSpriteSession() || width < 1 || height < 1)
        return false;
    qvSvgDocument staging;
    staging.unpublishedCopy = true;
    wxString widthValue, heightValue;
    std::unique_ptr<sw::Command> reconciliation;
    try {
        const wxString id = EscapeXmlAttribute(iconId);
        wxString text;
        if (viewBoxOnly)
            text = wxString::Format(
                wxS("<svg version=\"1.1\" id=\"%s\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %d %d\"></svg>"),
                id, width, height);
        else
            text = wxString::Format(wxS("<svg version=\"1.1\" id=\"%s\" xmlns=\"http://www.w3.org/2000/svg\" "
                                        "width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\"></svg>"),
                                    id, width, height, width, height);
        if (withStyleSheet)
            text.Replace(wxS("</svg>"), wxS("<style type=\"text/css\"/></svg>"), true);
        staging.document = Document::loadFromData(sw::ToUtf8(text));
        if (!staging.document || !staging.document->rootElement())
            return false;
        staging.fileName = iconId;
        if (!viewBoxOnly) {
            widthValue = wxString::Format(wxS("%d"), width);
            heightValue = wxString::Format(wxS("%d"), height);
        }
        staging.widthText = staging.lastWidthText = widthValue;
        staging.heightText = staging.lastHeightText = heightValue;
        swsvg::StyleDiagnostic diagnostic;
        if (withStyleSheet) {
            swsvg::StyleImportSource source;
            if (!swsvg::CurrentDocumentServices().ReadDocumentStyles(sw::ToUtf8(text), source) ||
                !swsvg::CurrentDocumentServices().MapImportedStyles(staging, source, staging.embeddedStyles,
                                                                    diagnostic))
                return false;
        }
        SVGRootElement* root = staging.document->rootElement();
        root->setAttribute(kSpecificityProgram, PropertyID::Color, DarkAppearance() ? "#FFFFFF" : "#000000");
        staging.ClearIndex();
        staging.IndexElements(root, true);
        if (!staging.embeddedStyles)
            PushGroupAttributesDown(root);
        staging.document->updateLayout();
        swsvg::CurrentDocumentServices().SyncStyleBindings(staging);
        if (!swsvg::CurrentDocumentServices().PrepareCanonicalStyleReconciliation(staging, reconciliation, diagnostic,
                                                                                  {}))
            throw swsvg::PreservationError(diagnostic.message);
        if (reconciliation)
            reconciliation->execute();
        (void)staging.GetSvgTextUtf8(nullptr, true);
        reconciliation.reset();
    } catch (const std::exception& error) {
        wxLogDebug("SVG creation rejected: %s", wxString::FromUTF8(error.what()));
        return false;
    }

    swsvg::CurrentDocumentServices().ForgetDocument(document.get());
    document = std::move(staging.document);
    ++documentGeneration;
    elements = std::move(staging.elements);
    hasShapes = staging.hasShapes;
    usedColors = std::move(staging.usedColors);
    pathRewriteStamps = std::move(staging.pathRewriteStamps);
    unsupportedSources.clear();
    sourceRootColor.clear();
    circleOrigins.clear();
    rootColorText.clear();
    embeddedStyles = std::move(staging.embeddedStyles);
    ++styleStamp;
    prologComments.clear();
    title.clear();
    description.clear();
    filePath.clear();
    inlineBinding.reset();
    folder.clear();
    diskBaseline = sw::DiskBaseline();
    markedModified = false;
    fileName = iconId;
    widthText = lastWidthText = widthValue;
    heightText = lastHeightText = heightValue;
    rewriteGeometryNumbers = false;
    changeCount = 0;
    return true;
}

namespace swsvg {

std::string StripRepairMarker(const std::string& bytes, bool& markerFound)
{
    markerFound = false;
    std::string text = bytes;
    if (text.size() >= 4 && text.compare(0, 4, "<!--") == 0) {
        const std::size_t close = text.find("-->");
        if (close != std::string::npos)
            text.erase(0, close + 3);
    }
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t first = 0;
    while (first < text.size() && isBlank(text[first]))
        ++first;
    const std::size_t markerLength = sizeof(kRepairMarker) - 1;
    if (first < text.size() && text.size() - first >= markerLength &&
        text.compare(first, markerLength, kRepairMarker) == 0) {
        markerFound = true;
        text.erase(0, first + markerLength);
    }
    std::size_t lead = 0;
    while (lead < text.size() && isBlank(text[lead]))
        ++lead;
    if (lead < text.size())
        text.erase(0, lead);
    return text;
}

InteractiveDocumentOpenResult EvaluateOpenSteps(const InteractiveDocumentOpenSteps& steps)
{
    using Result = InteractiveDocumentOpenResult;
    auto early = [&](Result& result) {
        if (steps.isAlreadyActive && steps.isAlreadyActive()) {
            if (steps.reactivateDocument)
                steps.reactivateDocument();
            result = Result::AlreadyActive;
            return true;
        }
        if (steps.openedElsewhere && steps.openedElsewhere()) {
            result = Result::OpenElsewhere;
            return true;
        }
        return false;
    };
    Result result = Result::Opened;
    if (early(result))
        return result;
    if (steps.loadDocument) {
        const std::optional<Result> loaded = steps.loadDocument();
        if (loaded) {
            if (*loaded == Result::Cancelled && steps.onCancelled)
                steps.onCancelled();
            if (*loaded == Result::Failed && steps.onFailed)
                steps.onFailed();
            return *loaded;
        }
        if (early(result))
            return result;
    }
    if (steps.explorerTargetAccepted && !steps.explorerTargetAccepted())
        return Result::Refused;
    if (steps.replaceAccepted && !steps.replaceAccepted()) {
        if (steps.onCancelled)
            steps.onCancelled();
        return Result::Cancelled;
    }
    if (steps.callerAccepted && !steps.callerAccepted())
        return Result::Refused;
    if (steps.attachDocument && steps.attachDocument())
        return Result::Opened;
    if (steps.onFailed)
        steps.onFailed();
    return Result::Failed;
}

}  // namespace swsvg
