// The passes that turn the element writer's text into the document's SVG
// text: the checks that refuse what cannot be written safely, the private
// serialization tree that writes remembered circles back as circles, the
// root start tag operations (read, remove and write the root's own
// attributes), XML escaping, title and comment extraction, and the dash
// scaling around the XAML Canvas export.
//
// Text passes work on UTF-8 and edit only the root start tag (and the first
// title and desc elements); everything else stays byte for byte as the writer
// produced it. Failures throw SvgNumericError and never return partial text.
// Tags, titles and comments are found by plain scanning, so input of any
// length is safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <wx/string.h>

#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace swsvg {

// Throws SvgNumericError with ValidateSvgOutput's message when the text is
// not a valid SVG document with finite numbers.
void RequireValidSvgOutput(const wxString& svgText);
void RequireValidSvgOutputUtf8(std::string_view svgText);

// The property ids of the numeric attributes the element model knows.
const std::unordered_set<wxlunasvg::PropertyID>& NumericAttributeProperties();

// What earlier checks of one document proved, so that repeated checks of it
// (the trial texts of a load) read again only what changed since: each
// element whose attributes passed the number check, with its serial and
// attribute revision then (a revision is never given twice), and the last
// text that passed the output check.
struct ProvenChecks {
    struct Stamp {
        int serial = 0;
        std::uint64_t revision = 0;
    };
    std::unordered_map<const wxlunasvg::SVGElement*, Stamp> elements;
    std::string text;
};

// Throws SvgNumericError at the first non-finite or out-of-range number in a
// numeric attribute or style attribute of the element or its descendants.
// With `proven`, elements unchanged since they passed are passed over, and
// those that pass are added.
void CheckTreeFiniteNumbers(wxlunasvg::Element element, ProvenChecks* proven = nullptr);

// Ellipses of the element model that were circles in the source, by serial:
// an element put back by undo (an exact copy with the same serial) is still
// the circle it was.
//
// Each history step keeps the map as it was before and after, so copies are
// many and each edit changes a few serials of a large map. The serials are
// held in a persistent tree: a copy shares the whole tree, and a change
// copies only the nodes on the way to the serial it adds or removes (in
// place where nothing else holds them, as while a document loads). Node
// priorities come from the serials, so a set of serials has exactly one
// shape whatever the order it was made in: maps compare node by node, and
// the parts they share compare by address without a walk.
class RememberedCircleMap {
public:
    void Remember(const wxlunasvg::SVGElement* element);
    void Forget(const wxlunasvg::SVGElement* element);
    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }
    bool Contains(const wxlunasvg::SVGElement* element) const;
    bool operator==(const RememberedCircleMap& other) const;
    bool operator!=(const RememberedCircleMap& other) const { return !(*this == other); }
    void clear()
    {
        m_root.reset();
        m_size = 0;
    }

    // True when the element is a remembered ellipse whose rx and ry resolve
    // to the same finite, non-negative radius.
    bool ResolveCircleRadius(const wxlunasvg::SVGElement* element, float& radius) const;

private:
    struct Node;
    using Link = std::shared_ptr<Node>;

    bool ContainsSerial(int serial) const;
    static Node& Writable(Link& link);
    static void Insert(Link& link, int serial);
    static void Split(Link tree, int serial, Link& less, Link& greater);
    static Link Merge(Link less, Link greater);
    static void Erase(Link& link, int serial);
    static bool SameTree(const Node* a, const Node* b);

    Link m_root;
    std::size_t m_size = 0;
};

// A copy of the document for writing only (not laid out), in which remembered
// circles are circles again; copies keep the serials of their sources.
std::unique_ptr<wxlunasvg::Document> CreateSerializationTree(const wxlunasvg::Document& document,
                                                             const RememberedCircleMap& circles);
std::unique_ptr<wxlunasvg::SVGNode> CloneForSerialization(wxlunasvg::Document* target,
                                                          const RememberedCircleMap& circles,
                                                          const wxlunasvg::SVGNode* source);

// The first "<svg" start tag (outside comments): `start` at its "<", `end`
// just past its ">" (quoted ">" skipped).
bool FindRootStartTag(std::string_view text, std::size_t& start, std::size_t& end);
// Reads an attribute of a start tag (name in any letter case; quoted in
// either quote or unquoted). Character references are decoded; an invalid
// one throws SvgNumericError.
bool ReadRootAttribute(std::string_view tag, std::string_view name, wxString& value);
// The tag without any occurrence of the attribute (with the white space
// before it).
std::string RemoveRootAttribute(std::string_view tag, std::string_view name);
// Reads the root's width and height; removes both when the root has a
// viewBox of four numbers.
wxString SplitRootSize(const wxString& svgText, wxString& width, wxString& height);
// In place on UTF-8 text; true when the size was removed.
bool SplitRootSizeUtf8(std::string& svgText, wxString& width, wxString& height);
// The same without touching the text: true when the root's start tag (at
// [start, end)) changes, with its new form in `newTag`.
bool SplitRootSizeTagUtf8(std::string_view svgText, wxString& width, wxString& height, std::size_t& start,
                          std::size_t& end, std::string& newTag);

wxString EscapeXmlAttribute(const wxString& text);
wxString EscapeXmlText(const wxString& text);
wxString UnescapeXmlText(const wxString& text);

// Removes the first element of that name (from its start to its end tag)
// and gives its unescaped content.
bool TakeElementText(std::string& utf8Text, std::string_view elementName, wxString& content);
wxString ExtractElementText(const wxString& svgText, std::string_view elementName);
wxString ExtractElementTextUtf8(std::string_view svgText, std::string_view elementName);
// The same text as UTF-8: no wide copy of a long text is made.
std::string ExtractElementTextAsUtf8(std::string_view svgText, std::string_view elementName);
// The comments before the root start tag, each ending in a line feed.
wxString ExtractLeadingComments(const wxString& svgText);
wxString ExtractLeadingCommentsUtf8(std::string_view svgText);

// The document's own size, aspect ratio, title and description on the root.
wxString WriteRootAttributes(const wxString& svgText, const wxString& width, const wxString& height,
                             const wxString& preserveAspectRatio, const wxString& title, const wxString& description,
                             bool compact);
// The same on UTF-8 text, edited in place (for whole documents).
void WriteRootAttributesUtf8(std::string& svgText, const wxString& width, const wxString& height,
                             const wxString& preserveAspectRatio, const wxString& title, const wxString& description,
                             bool compact);
// The same with the title and the description as UTF-8.
void WriteRootAttributesUtf8(std::string& svgText, const wxString& width, const wxString& height,
                             const wxString& preserveAspectRatio, std::string_view titleUtf8,
                             std::string_view descriptionUtf8, bool compact);
// The title and the description alone, as the writer above puts them into
// a text whose root holds neither (it put in the rest with both empty):
// the same text, whichever edits of the root's start tag came between.
// With `roomBefore`, the text keeps room for that many bytes more, so that
// a prolog put before it needs no second copy.
void InsertTitleAndDescriptionUtf8(std::string& svgText, std::string_view titleUtf8, std::string_view descriptionUtf8,
                                   bool compact, std::size_t roomBefore = 0);
// Whether `written` is what the insertion above makes of `svgText`, read
// without making it (the two may be as long as the description).
bool IsTitleAndDescriptionInserted(std::string_view written, std::string_view svgText, std::string_view titleUtf8,
                                   std::string_view descriptionUtf8, bool compact);
wxString WriteRootColor(const wxString& svgText, const std::string& color);
// The same on UTF-8 text in place; false (text unchanged) without a root tag.
bool WriteRootColorUtf8(std::string& text, const std::string& color);
// The root's presentation attributes as the element model holds them.
wxString WriteRootPresentationAttributes(const wxString& svgText, wxlunasvg::Element root);
// In place on UTF-8 text; false (text untouched) without a root start tag.
bool WriteRootPresentationAttributesUtf8(std::string& svgText, wxlunasvg::Element root);

struct DashScaleRecord {
    wxlunasvg::SVGElement* element = nullptr;
    bool hadDashArray = false;
    bool hadDashOffset = false;
    bool hadLineCap = false;
    std::string dashArray;
    std::string dashOffset;
    std::string lineCap;
};

// Divides dash lengths and offsets by the stroke width on the live tree,
// recording what it changed; RestoreScaledDashes must follow.
void ScaleDashesForXaml(wxlunasvg::Element element, std::vector<DashScaleRecord>& records);
void RestoreScaledDashes(std::vector<DashScaleRecord>& records);

}  // namespace swsvg
