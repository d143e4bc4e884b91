/*
 * Indexes a loaded sprite in ordered passes: ids first, then the icon enclosing each element, then
 * references in attributes, and last those in stylesheets. Elements are identified throughout by
 * their position in the model's spans. The first id or reference that cannot be managed sets the
 * message and ends the build. ReferencesStayInside then answers containment questions from the
 * finished index by comparing byte ranges.
 */
#include "sprites/engine/SpriteReferenceIndex.h"

#include <limits>
#include <set>

#include <wx/translation.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteReferences.h"

namespace swsprite {

namespace {

// Marks a span that lies in no entry. Zero cannot serve, since it is the position of the first
// entry.
constexpr std::size_t kNoEntry = std::numeric_limits<std::size_t>::max();

// Runs of white space separate tokens and produce no empty ones: " a  b " gives "a" and "b".
std::vector<std::string> SplitXmlSpace(std::string_view value)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && IsXmlSpace(value[i]))
            ++i;
        const std::size_t start = i;
        while (i < value.size() && !IsXmlSpace(value[i]))
            ++i;
        if (i > start)
            tokens.emplace_back(value.substr(start, i - start));
    }
    return tokens;
}

// Asked of every element: the name is made toolkit text once.
const wxString& ReferenceIdName()
{
    static const wxString name = wxS("id");
    return name;
}

}  // namespace

// An early return leaves the index partly filled; after a duplicate id, for example, entryOfSpan
// is still empty. Callers need to check message before relying on the other fields.
ReferenceIndex BuildReferenceIndex(const Source::Impl& m)
{
    ReferenceIndex index;
    for (std::size_t i = 0; i < m.spans.size(); ++i) {
        wxString id;
        if (!m.spans[i].node->GetAttribute(ReferenceIdName(), &id))
            continue;
        const std::string value = sw::ToUtf8(id);
        // An element without an id was skipped above, but an id that is present and empty is
        // refused. For a duplicate, emplace reports false and keeps the first owner.
        if (value.empty() || !index.ids.emplace(value, i).second) {
            index.message = wxTRANSLATE("Sprite management requires unique nonempty identifiers, including metadata.");
            return index;
        }
    }
    std::set<std::string> known;
    for (const auto& [id, span] : index.ids)
        known.insert(id);

    index.entryOfSpan.assign(m.spans.size(), kNoEntry);
    // The cursor only moves forward, which relies on spans and entrySpans both being in document
    // order. With entries at bytes 10 to 50 and 60 to 90, a span opening at 55 advances the cursor
    // to the second entry, is not enclosed by it and keeps kNoEntry.
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < m.spans.size(); ++i) {
        while (cursor < m.entrySpans.size() && m.spans[m.entrySpans[cursor]].closeEnd <= m.spans[i].openStart)
            ++cursor;
        if (cursor < m.entrySpans.size()) {
            const XmlSpan& entry = m.spans[m.entrySpans[cursor]];
            // The bounds are inclusive, so an entry's own element maps to that entry.
            if (entry.openStart <= m.spans[i].openStart && entry.closeEnd >= m.spans[i].closeEnd)
                index.entryOfSpan[i] = cursor;
        }
    }

    for (std::size_t i = 0; i < m.spans.size(); ++i) {
        const bool descriptive = IsInsideDescriptiveContent(m.spans, i);
        for (const wxXmlAttribute* a = m.spans[i].node->GetAttributes(); a; a = a->GetNext()) {
            const std::string name = sw::ToUtf8(a->GetName());
            if (name == "id")
                continue;
            const std::string value = sw::ToUtf8(a->GetValue());
            const bool href = name == "href" || name == "xlink:href";
            const bool list = IsIdReferenceAttribute(name);
            const bool url = AsciiLowercase(value).find("url(") != std::string::npos;
            std::set<std::string> found;
            // References in descriptive content are not indexed. A match with a known id, or an id
            // collected from a CSS url, refuses the whole sprite; other values are passed over.
            if (descriptive) {
                found = FindHashReferences(value, known);
                // The whole value is also compared undecoded, because FindHashReferences decodes
                // percent escapes and stops at delimiters. It would read "#a)b" as "a" and miss an
                // id spelled "a)b".
                const std::string_view trimmed = TrimXmlSpace(value);
                if (trimmed.size() >= 2 && trimmed[0] == '#' && known.count(std::string(trimmed.substr(1))))
                    found.insert(std::string(trimmed.substr(1)));
                CollectCssUrlIds(value, found);
                if (list)
                    for (const std::string& token : SplitXmlSpace(value))
                        if (known.count(token))
                            found.insert(token);
                if (!found.empty()) {
                    index.message = wxTRANSLATE("Opaque SVG metadata references require protected management.");
                    return index;
                }
                continue;
            }
            if (LocalName(name) == "href" && !href) {
                index.message = wxTRANSLATE("Namespaced href aliases require protected management.");
                return index;
            }
            if (name == "class")
                for (const std::string& token : swsvgstyles::SplitClassList(value))
                    index.classUsers[token].push_back(i);
            if (href) {
                // The text after the hash must be the id letter for letter, as it is used directly
                // as the key. "#a" passes, while "#", "other.svg#a" and "#a%20b" are refused.
                if (value.size() < 2 || value[0] != '#' || value.find_first_of("%\\ \t\r\n") != std::string::npos) {
                    index.message = wxTRANSLATE("Only literal local references can be updated by sprite management.");
                    return index;
                }
                found.insert(value.substr(1));
            }
            if (list) {
                for (const std::string& token : SplitXmlSpace(value)) {
                    if (token.find_first_of("%\\#()") != std::string::npos) {
                        index.message =
                            wxTRANSLATE("Encoded or opaque accessibility references require protected management.");
                        return index;
                    }
                    found.insert(token);
                }
            }
            const bool paint = name == "style" || InheritablePaintProperties().count(name) != 0;
            // A value that CollectCssUrlIds rejects ends the build only if it contains url( or
            // belongs to a paint attribute; elsewhere it is let through. An accepted value
            // containing url( must be in a paint attribute and free of percent signs.
            if (!CollectCssUrlIds(value, found)) {
                if (url || paint) {
                    index.message = wxTRANSLATE("Opaque or external SVG paints require protected management.");
                    return index;
                }
            } else if (url && (value.find('%') != std::string::npos || !paint)) {
                index.message = wxTRANSLATE("This URL reference cannot be updated safely.");
                return index;
            }
            // The set removes repeats within one attribute, not across attributes: an element
            // whose fill and stroke both use one gradient is listed twice. Keys may also name ids
            // that no element defines.
            for (const std::string& id : found)
                index.references[id].push_back(i);
        }
    }

    for (const SpriteStyleSheet& sheet : m.styleSheets) {
        for (const swsvgstyles::Rule& rule : sheet.rules) {
            // The first sheet with a rule for the class stays recorded, since emplace ignores
            // later ones.
            index.classSheets.emplace(rule.className, sheet.span);
            for (const swsvgstyles::Declaration& declaration : rule.declarations) {
                std::set<std::string> found;
                const bool accepted = CollectCssUrlIds(declaration.value, found);
                if (!accepted || (AsciiLowercase(declaration.value).find("url(") != std::string::npos &&
                                  declaration.value.find('%') != std::string::npos)) {
                    index.message = wxTRANSLATE("Opaque stylesheet references require protected management.");
                    return index;
                }
                // Stylesheet references are charged to the sheet's own span, so a sheet outside an
                // icon counts as an outside user of ids within it.
                for (const std::string& id : found)
                    index.references[id].push_back(sheet.span);
            }
        }
    }
    return index;
}

bool ReferencesStayInside(const Source::Impl& m, const ReferenceIndex& index, std::size_t span)
{
    const XmlSpan& s = m.spans[span];
    // With spans in document order, the element and its descendants form one contiguous run, which
    // ends at the first span opening at or beyond closeEnd.
    for (std::size_t i = span; i < m.spans.size() && m.spans[i].openStart < s.closeEnd; ++i) {
        wxString id;
        if (!m.spans[i].node->GetAttribute(ReferenceIdName(), &id))
            continue;
        const auto it = index.references.find(sw::ToUtf8(id));
        if (it == index.references.end())
            continue;
        // A single referrer starting before or ending after the element settles the answer. Ids
        // without referrers were skipped above and cannot fail the test.
        for (std::size_t r : it->second)
            if (m.spans[r].openStart < s.openStart || m.spans[r].closeEnd > s.closeEnd)
                return false;
    }
    return true;
}

}  // namespace swsprite
