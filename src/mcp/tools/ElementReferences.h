// How the automation tools name the elements of the active document: the
// ordinal (the element model's process-wide serial), the kind's name, a JSON
// description of one element, depth-first pre-order walks that skip text
// nodes, the element reference {"ordinal": n} or {"id": text} with its
// messages, the ambiguous-id refusal, and the fill-rule argument.
//
// Callers may rely on:
// - a reader reports its first failure as one English sentence and changes
//   nothing; only AmbiguousElementId is thrown;
// - an ordinal and an id given together resolve by the ordinal;
// - one ElementLookup serves all references of a request: the serial and id
//   indexes are built once, on first need, instead of a walk per reference.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/SimpleElementCommands.h"
#include "svg/model/wxlunasvg.h"

class qvSvgDocument;

namespace sw {
class ElementListPanel;
}

namespace wxlunasvg {
enum class ElementID : std::uint8_t;
}

namespace swmcp {

// An ambiguous id lists at most this many candidates; the count is exact.
inline constexpr std::size_t kMaxIdCandidates = 32;

struct IdMatches {
    wxlunasvg::Element first;
    std::uint64_t count = 0;
    // Document order, the first kMaxIdCandidates matches only.
    std::vector<std::int32_t> ordinals;
};

// Thrown when a reference's id names two or more elements. The dispatcher
// answers it with the -32602 "ambiguous_element_id" rejection
// (MakeAmbiguousIdRejection); it is public so that every tool file can.
class AmbiguousElementId : public std::runtime_error {
public:
    AmbiguousElementId(std::string id, std::uint64_t count, std::vector<std::int32_t> ordinals);
    const std::string& Id() const { return m_id; }
    std::uint64_t MatchCount() const { return m_count; }
    const std::vector<std::int32_t>& Ordinals() const { return m_ordinals; }

private:
    std::string m_id;
    std::uint64_t m_count;
    std::vector<std::int32_t> m_ordinals;
};

// The reply to an AmbiguousElementId: -32602, category
// "ambiguous_element_id", with id, matchCount, candidateOrdinals and
// candidatesTruncated in the error's data.
nlohmann::json MakeAmbiguousIdRejection(const nlohmann::json& requestId, const AmbiguousElementId& error);

// The elements of one document by serial and by id, indexed on first use.
// Valid while the tree does not change (one request's resolution).
class ElementLookup {
public:
    explicit ElementLookup(const wxlunasvg::Document* document) : m_document(document) {}
    wxlunasvg::Element BySerial(int serial);
    const IdMatches* ById(const std::string& id);

private:
    const wxlunasvg::Document* m_document;
    bool m_serialsBuilt = false;
    bool m_idsBuilt = false;
    std::unordered_map<int, wxlunasvg::SVGElement*> m_serials;
    std::unordered_map<std::string, IdMatches> m_ids;
};

// "circle", "g", "linearGradient", ...; "unknown" for other kinds or none.
std::string ElementKindName(const wxlunasvg::Element& element);

// {ordinal, tagName, id, parentOrdinal, childOrdinals} and, as asked,
// attributes, style and (drawn shapes only) bounds; null for no element.
nlohmann::json DescribeDomElement(const wxlunasvg::Element& element, bool includeAttributes, bool includeStyle,
                                  bool includeBounds);
// The element's own texts of the 42 described attributes, where not empty.
nlohmann::json DescribeElementAttributes(const wxlunasvg::Element& element);
// fill, stroke, opacity, strokeWidth, fillOpacity, strokeOpacity where set;
// for a path also fillRule, the rule in effect.
nlohmann::json DescribeElementStyle(const wxlunasvg::Element& element);

// The first element (pre-order, from `element` itself) whose id equals `id`
// byte for byte; an element without id has the empty id.
wxlunasvg::Element FindElementById(const wxlunasvg::Element& element, const std::string& id);
void CollectIdMatches(const wxlunasvg::Element& element, const std::string& id, IdMatches& matches);
// Throws AmbiguousElementId for two or more matches.
wxlunasvg::Element FindElementByIdUnique(const wxlunasvg::Element& root, const std::string& id);
wxlunasvg::Element FindFirstElementOfKind(const wxlunasvg::Element& element, wxlunasvg::ElementID kind);

// The first row of the layers list showing the element with that ordinal;
// -1 without list or row.
int FindLayerRowByElementSerial(const sw::ElementListPanel* list, int ordinal);

// The root element of the document's tree; none without one.
wxlunasvg::Element DocumentRootElement(const qvSvgDocument* document);

// Resolves {"ordinal": n} or {"id": text} against the whole document.
bool ResolveElementReference(const nlohmann::json& reference, const qvSvgDocument* document,
                             wxlunasvg::Element& element, std::string& message, ElementLookup* lookup = nullptr);

// Appends the element and its element descendants (pre-order), each ordinal
// once across calls sharing `seen`.
void IndexDomSubtree(const wxlunasvg::Element& element, std::vector<wxlunasvg::Element>& list,
                     std::unordered_set<int>& seen);

// A fill-rule argument: a string, trimmed and lower-cased, "nonzero" or
// "evenodd".
bool ReadFillRule(const nlohmann::json& value, std::string& rule, std::string& message);
// The patch giving the element the rule: the style without its fill-rule
// declarations (only when that changes the text), then "fill-rule".
std::vector<sw::AttributePatch> MakeFillRulePatch(const wxlunasvg::Element& element, const std::string& rule);

}  // namespace swmcp
