/*
 * Rounds the numbers in a sprite's path data and gradient end points by editing its source text.
 * The public method walks the editable entries, picks the paths and gradients whose coordinates
 * reach the entry's owner element through translations alone, and collects replacements keyed by
 * byte offset in the source. Those replacements are applied together, because the offsets refer to
 * the unedited bytes. The result is then loaded as a new sprite and its entries are compared with
 * the old ones, and the caller's object is assigned only when they agree.
 */
#include <string_view>

#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteMetadata.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteStructure.h"
#include "sprites/engine/SpriteXml.h"
#include "svg/validation/PathDataCheck.h"

namespace swsprite {

namespace {

constexpr unsigned kMaxRoundingPrecision = 5;

bool IsPureTranslation(const wxXmlNode* element, const char* attribute)
{
    bool identity = false;
    return ClassifyTranslation(AttributeUtf8(element, attribute), identity);
}

bool IsRoundSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The numbers of a candidate may be rounded only where nothing between it
// and the icon's viewport scales, rotates or re-maps them.
bool PlainPathToOwner(const std::vector<XmlSpan>& spans, std::size_t candidate, std::size_t owner, bool path)
{
    // Climbs parent by parent and checks the transform before the owner test, so the owner's own
    // transform counts too. Running out of parents without meeting the owner gives false.
    for (std::uint64_t s = candidate; s != kNoSpan && s < spans.size(); s = spans[s].parent) {
        if (!IsPureTranslation(spans[s].node, "transform"))
            return false;
        if (s == owner)
            return true;
        const std::string_view local = LocalName(spans[s].name);
        // A nested svg sets up its own viewport and so ends the climb. Content of defs is not
        // drawn in place, which rules out paths there, while gradients normally live in defs and
        // may pass. The owner was tested above, so it may itself be an svg.
        if (local == "svg" || (path && local == "defs"))
            return false;
    }
    return false;
}

// Works all or nothing: edits wait in a local array until the four coordinates have passed, so one
// absent or unreadable value leaves the whole gradient as it was.
void RoundGradient(const XmlSpan& span, std::string_view source, int precision, EditSet& edits)
{
    static const char* const coordinates[] = {"x1", "y1", "x2", "y2"};
    const std::string_view tag = source.substr(span.openStart, span.openEnd - span.openStart);
    double parsed[4];
    double rounded[4];
    std::pair<std::uint64_t, std::pair<std::uint64_t, std::string>> pending[4];
    for (std::size_t c = 0; c < 4; ++c) {
        const RawAttribute raw = FindRawAttribute(tag, coordinates[c]);
        if (!raw.found)
            return;
        // Narrows the range to the number itself, so surrounding white space stays in the source.
        // With the tag at byte 200 and a value at offset 15 that starts with one space, the edit
        // lands at byte 216.
        std::size_t begin = raw.offset;
        std::size_t end = raw.offset + raw.length;
        while (begin < end && IsRoundSpace(tag[begin]))
            ++begin;
        while (end > begin && IsRoundSpace(tag[end - 1]))
            --end;
        std::string replacement;
        if (begin == end ||
            !swsvg::FormatRoundedPathOperands(tag.substr(begin, end - begin), precision, parsed[c], rounded[c],
                                              replacement))
            return;
        pending[c] = {span.openStart + begin, {end - begin, replacement}};
    }
    // A gradient whose end points meet paints its last stop colour only.
    const bool collapsed = rounded[0] == rounded[2] && rounded[1] == rounded[3];
    // If x1 0.01 and x2 0.04 both round to 0 while y1 equals y2, the gradient would turn into a
    // flat colour, so it is left alone. One that was already collapsed may still be rounded.
    const bool wasCollapsed = parsed[0] == parsed[2] && parsed[1] == parsed[3];
    if (collapsed && !wasCollapsed)
        return;
    for (auto& [offset, edit] : pending)
        if (!edit.second.empty())
            edits[offset] = std::move(edit);
}

}  // namespace

bool Source::RoundEntryGeometry(unsigned precision, Source& rounded) const
{
    if (!m_impl || precision > kMaxRoundingPrecision || m_impl->spans.empty())
        return false;
    const Impl& m = *m_impl;
    // The climb for each candidate stops at its owner, so the root's transform has to be checked
    // here.
    if (!IsPureTranslation(m.spans[0].node, "transform"))
        return false;
    const int digits = static_cast<int>(precision);
    EditSet edits;
    for (std::size_t e = 0; e < m.entries.size(); ++e) {
        const Entry& entry = m.entries[e];
        const std::size_t owner = m.placements[e].ownerSpan;
        if (!entry.editable || entry.mapped || entry.kind == EntryKind::View || owner == 0 ||
            owner >= m.spans.size())
            continue;
        const XmlSpan& ownerSpan = m.spans[owner];
        // Spans are in document order, so the owner's descendants follow it directly and end
        // becomes one past the last. A use element anywhere among them, prefixed or not, skips the
        // entry.
        std::size_t end = owner + 1;
        bool usesShapes = LocalName(ownerSpan.name) == "use";
        for (; end < m.spans.size() && m.spans[end].openStart < ownerSpan.closeEnd; ++end)
            usesShapes = usesShapes || LocalName(m.spans[end].name) == "use";
        if (usesShapes)
            continue;
        for (std::size_t s = owner + 1; s < end; ++s) {
            const XmlSpan& span = m.spans[s];
            const bool path = span.name == "path";
            // Without userSpaceOnUse the end points are fractions of the painted shape's box, and
            // an href can supply attributes from another gradient, so neither kind is rounded.
            const bool gradient = span.name == "linearGradient" &&
                                  AttributeUtf8(span.node, "gradientUnits") == "userSpaceOnUse" &&
                                  !HasAttribute(span.node, "href") && !HasAttribute(span.node, "xlink:href") &&
                                  IsPureTranslation(span.node, "gradientTransform");
            if (!path && !gradient)
                continue;
            if (!IsSvgNamespaceElement(span.node) || !PlainPathToOwner(m.spans, s, owner, path) ||
                IsInsideDescriptiveContent(m.spans, s))
                continue;
            if (gradient) {
                RoundGradient(span, m.sourceBytes, digits, edits);
                continue;
            }
            const std::string_view tag =
                std::string_view(m.sourceBytes).substr(span.openStart, span.openEnd - span.openStart);
            const RawAttribute d = FindRawAttribute(tag, "d");
            std::string roundedPath;
            // A path that cannot be prepared is skipped without stopping the others. Entries with
            // the same owner write to the same offset, so the path is still edited once.
            if (d.found && swsvg::PrepareRoundedSvgPath(tag.substr(d.offset, d.length), digits, roundedPath))
                edits[span.openStart + d.offset] = {d.length, roundedPath};
        }
    }
    // Nothing to change is reported as false, just like a failure.
    if (edits.empty())
        return false;
    Source loaded;
    if (loaded.LoadImpl(sw::FromUtf8(ApplyEditSet(m.sourceBytes, edits)), nullptr, kNoEntryLimit) !=
            LoadResult::Loaded ||
        loaded.Entries().size() != m.entries.size())
        return false;
    for (std::size_t e = 0; e < m.entries.size(); ++e) {
        const Entry& a = m.entries[e];
        const Entry& b = loaded.Entries()[e];
        if (a.id != b.id || a.title != b.title || a.kind != b.kind || a.editable != b.editable ||
            a.previewable != b.previewable || a.mapped != b.mapped)
            return false;
    }
    rounded = std::move(loaded);
    return true;
}

}  // namespace swsprite
