// The embedded-style model of one icon and what surrounds it: reading an SVG
// source to decide whether its style sheet can be edited safely, the text
// the element model renders from, the registry that finds the models of an
// element-model document, and the helpers the rest of the style code shares.
// Source texts are UTF-8.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "styles/embedded/EmbeddedCss.h"
#include "svg/document/DocumentServices.h"
#include "svg/model/Element.h"

class wxXmlDocument;
class wxXmlNode;

namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg

namespace swsvgstyles {

// What was last projected onto an element, by name in name order (absent
// values included). A flat list: every binding of an icon holds one, and a
// list is built and copied with one allocation where a tree needs one per
// name.
class RecordedValues {
public:
    using Entry = std::pair<std::string, std::optional<std::string>>;
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }

    const_iterator find(std::string_view name) const
    {
        const std::size_t at = LowerBound(name);
        return at < m_entries.size() && m_entries[at].first == name ? m_entries.begin() + at : m_entries.end();
    }
    iterator find(std::string_view name)
    {
        const std::size_t at = LowerBound(name);
        return at < m_entries.size() && m_entries[at].first == name ? m_entries.begin() + at : m_entries.end();
    }
    // Throws std::out_of_range for a name not recorded.
    const std::optional<std::string>& at(std::string_view name) const
    {
        const auto found = find(name);
        if (found == m_entries.end())
            throw std::out_of_range("No value was recorded for this name.");
        return found->second;
    }
    std::optional<std::string>& operator[](std::string_view name)
    {
        const std::size_t at = LowerBound(name);
        if (at < m_entries.size() && m_entries[at].first == name)
            return m_entries[at].second;
        return m_entries.emplace(m_entries.begin() + at, std::string(name), std::nullopt)->second;
    }
    // Replaces the whole list; `entries` must be in name order.
    void Assign(std::vector<Entry> entries) { m_entries = std::move(entries); }
    bool operator==(const RecordedValues&) const = default;

private:
    std::size_t LowerBound(std::string_view name) const
    {
        return static_cast<std::size_t>(
            std::lower_bound(m_entries.begin(), m_entries.end(), name,
                             [](const Entry& entry, std::string_view key) { return entry.first < key; }) -
            m_entries.begin());
    }

    std::vector<Entry> m_entries;
};

// How one element was styled in its source, and what was last projected
// onto it.
struct StyleBinding {
    std::uint32_t serial = 0;
    std::string classText;
    std::vector<Declaration> declarations;
    std::map<std::string, std::string> preservedAttributes;
    RecordedValues recordedValues;
};

// The style model of one icon. A plain value: a copy duplicates everything.
// Held by shared ownership (the document, the commands that swap models);
// the registry keeps only weak references.
struct DocumentStyles : public swsvg::EmbeddedStyles {
    // The element-model change count at which this very model was last found
    // canonical for its document by a write; 0 when never. A copy or an
    // assignment starts unproven, since it may be edited before it is used.
    struct CanonicalMark {
        std::uint64_t changeCount = 0;
        CanonicalMark() = default;
        CanonicalMark(const CanonicalMark&) {}
        CanonicalMark& operator=(const CanonicalMark&)
        {
            changeCount = 0;
            return *this;
        }
    };

    std::vector<Rule> rules;
    std::unordered_map<const wxlunasvg::SVGElement*, StyleBinding> bindings;
    std::uint64_t revision = 0;
    bool sheetEnabled = false;
    bool automatic = false;
    std::set<std::string> automaticRuleIds;
    std::set<std::string> boundRuleIds;
    mutable CanonicalMark canonical;
};

// One reading of an SVG source.
struct ImportSource {
    std::string source;
    bool hasStyleSheet = false;
    Diagnostic diagnostic;  // empty code: the styles can be edited
    // `source` as ParseStyledXml reads it, when a reading that accepted a
    // sheet kept it; mapping parses `source` itself otherwise.
    std::shared_ptr<const wxXmlDocument> tree;
};

// Limits of a styled source (inclusive).
inline constexpr std::size_t kMaxStyledElements = 10000;
inline constexpr std::size_t kMaxStyledDepth = 128;
inline constexpr std::size_t kMaxStyledSourceBytes = 8388608;
inline constexpr std::uint64_t kMaxMatchingWork = 2000000;
// Any source, styled or not, is refused above these before it is parsed, so
// that a huge or deeply nested paste builds no tree just to be refused.
inline constexpr std::size_t kMaxReadSourceBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxReadDepth = 256;

// True when the source has no <style> element or its styles can be edited;
// `source.diagnostic` says why not.
bool ReadDocumentStyles(std::string_view svgText, ImportSource& source);
// The same reading, for a caller that reads `source.source` only beside a
// sheet: a text without one is not copied there.
bool ReadDocumentSheet(std::string_view svgText, ImportSource& source);
// The text the element model renders from: the source with rules that have
// no declarations dropped from its sheets. False only when the source could
// not be parsed or written again.
bool BuildRendererCopy(std::string_view svgText, std::string& rendererText, Diagnostic& diagnostic);

void RegisterDocumentStyles(const wxlunasvg::Document* document, const std::shared_ptr<DocumentStyles>& styles);
// Erases the document's entry whatever it holds.
void ForgetDocument(const wxlunasvg::Document* document);
// The live models registered for a document, oldest first; expired ones
// are pruned, and an entry left empty is erased.
std::vector<std::shared_ptr<DocumentStyles>> RegisteredDocumentStyles(const wxlunasvg::Document* document);

const std::vector<std::string>& PresentationProperties();
// The element model's id of a property name, Unknown for none. The
// presentation properties, the class and the style (what every binding reads
// on every element at each load, sync and write) come from a table made once.
wxlunasvg::PropertyID PropertyIdOf(std::string_view name);
bool IsClassCapableElement(wxlunasvg::ElementID id);
// The elements of the document in pre-order, <style> subtrees and content
// held as markup left out;
// throws SvgNumericError past kMaxStyledElements.
std::vector<wxlunasvg::SVGElement*> CollectElements(const wxlunasvg::Document& document);

bool ParseStyledXml(std::string_view svgText, wxXmlDocument& document, Diagnostic& diagnostic);
// Empty when writing failed.
std::string WriteStyledXml(const wxXmlDocument& document);
void SetXmlAttribute(wxXmlNode& node, std::string_view name, std::string_view value);
// False for text that names an outside resource or a script-like construct.
bool IsSafeStyleText(std::string_view text);
std::string StyleElementText(const wxXmlNode& node);

}  // namespace swsvgstyles
