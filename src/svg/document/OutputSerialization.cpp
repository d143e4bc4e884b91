/*
 * Prepares SVG for output in two ways: by editing the UTF-8 source text around the root start tag,
 * and by checking, copying or temporarily altering the element tree. The text functions find the
 * root tag, parse its attributes into byte spans, cut or insert attributes, and read or place the
 * title and description. The tree copy writes remembered ellipses of equal radii as circles,
 * looked up in a map keyed by element serial whose copies share nodes until one changes. Dash
 * scaling edits the live tree, so its records must go to RestoreScaledDashes afterwards. Rejected
 * output, non-finite numbers and broken character references raise SvgNumericError.
 */
#include "svg/document/OutputSerialization.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <wx/xml/xml.h>

#include "common/files/SourceFile.h"
#include "common/settings/Settings.h"
#include "common/text/NumberText.h"
#include "common/text/TagScan.h"
#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "common/text/XmlDocumentLoad.h"
#include "common/text/XmlText.h"
#include "svg/model/StructureElements.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/validation/NumericChecks.h"
#include "svg/validation/OutputValidation.h"
#include "svg/writer/NumberFormat.h"
#include "svg/writer/SvgNumericError.h"
#include "svg/writer/ValueText.h"

namespace swsvg {

using wxlunasvg::AttributeEntry;
using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace {

// The specificity given to attributes set by the code here. Scaling and restoring dashes both use
// it, so the restored value is written with the same rank as the scaled one.
constexpr int kProgramSpecificity = 4096;

// Folds ASCII letters only and ignores the locale, so the bytes of multi-byte UTF-8 characters
// pass through unchanged.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// Characters that continue a name: "<svgfoo" is not taken for "<svg", while white space, '/' and
// '>' end the name.
bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Position of the next "<name" (any letter case) followed by a word
// boundary, at or after `from`, skipping comments; npos when none.
std::size_t FindStartTag(std::string_view text, std::string_view name, std::size_t from)
{
    std::size_t i = from;
    while ((i = text.find('<', i)) != std::string_view::npos) {
        if (text.compare(i, 4, "<!--") == 0) {
            const std::size_t close = text.find("-->", i + 4);
            // An unterminated comment swallows the rest of the text, so no tag can follow it.
            if (close == std::string_view::npos)
                return std::string_view::npos;
            i = close + 3;
            continue;
        }
        // For "<svg>" at 0 and the name "svg", after is 4, the index of '>'. The size test comes
        // first, so a name cut off by the end of the text is not compared, and one that ends
        // exactly there still counts.
        const std::size_t after = i + 1 + name.size();
        if (after <= text.size() && EqualsNoCase(text.substr(i + 1, name.size()), name) &&
            (after == text.size() || !IsWordChar(text[after])))
            return i;
        ++i;
    }
    return std::string_view::npos;
}

// Compares at each position without building a lower-case copy of the text. An empty needle finds
// nothing, and a start past the end simply leaves the loop unentered.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from)
{
    if (needle.empty() || text.size() < needle.size())
        return std::string_view::npos;
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        if (EqualsNoCase(text.substr(i, needle.size()), needle))
            return i;
    }
    return std::string_view::npos;
}

// One attribute of a start tag: from the white space before it to its end.
struct AttributeSpan {
    std::size_t begin = 0;  // start of the white space before the name
    // Name and value are views into the parsed tag and stay valid only as long as its storage. The
    // value lacks its quotes and still has its character references undecoded.
    std::string_view name;
    std::string_view value;
    // One past the closing quote, or one past the last character of an unquoted value, so cutting
    // [begin, end) takes out the attribute together with the space before it.
    std::size_t end = 0;
};

// The characters HTML rules out in an unquoted attribute value; such a value ends at the first of
// them.
bool IsUnquotedValueChar(char c)
{
    return !sw::IsClassicSpace(c) && c != '"' && c != '\'' && c != '=' && c != '<' && c != '>' && c != '`';
}

// The attributes of a start tag that begins with "<" and a four-byte name
// ("<svg"), in order. Tokens without a value are skipped.
std::vector<AttributeSpan> ParseTagAttributes(std::string_view tag)
{
    std::vector<AttributeSpan> spans;
    // Skips "<svg"; the minimum keeps the index inside a tag shorter than four bytes.
    std::size_t i = std::min<std::size_t>(4, tag.size());
    const std::size_t n = tag.size();
    while (i < n) {
        // Taken before the white space is skipped, so that removing an attribute leaves no double
        // blank behind.
        const std::size_t begin = i;
        while (i < n && sw::IsClassicSpace(tag[i]))
            ++i;
        if (i >= n || tag[i] == '>')
            break;
        // A quoted run with no name before it is stepped over whole, so that text inside it that
        // looks like name=value is not read as an attribute. Without a closing quote the scan
        // ends.
        if (tag[i] == '"' || tag[i] == '\'') {
            const std::size_t close = tag.find(tag[i], i + 1);
            i = close == std::string_view::npos ? n : close + 1;
            continue;
        }
        const std::size_t nameStart = i;
        while (i < n && !sw::IsClassicSpace(tag[i]) && tag[i] != '=' && tag[i] != '>' && tag[i] != '/' &&
               tag[i] != '"' && tag[i] != '\'')
            ++i;
        // Nothing was consumed, which happens on a lone '/' or '='. Stepping over that byte keeps
        // the loop moving.
        if (i == nameStart) {
            ++i;
            continue;
        }
        const std::string_view name = tag.substr(nameStart, i - nameStart);
        std::size_t j = i;
        while (j < n && sw::IsClassicSpace(tag[j]))
            ++j;
        // A name without '=' yields no span. The index stays right behind the name, so the white
        // space that follows belongs to the next attribute's span.
        if (j >= n || tag[j] != '=')
            continue;
        ++j;
        while (j < n && sw::IsClassicSpace(tag[j]))
            ++j;
        if (j < n && (tag[j] == '"' || tag[j] == '\'')) {
            const std::size_t close = tag.find(tag[j], j + 1);
            // With the closing quote missing, the value has no known end; the spans found so far
            // are still returned.
            if (close == std::string_view::npos)
                break;
            // In <svg width="10"> the span begins at 4, the value "10" lies at 12 and 13, the
            // closing quote at 14, and end is 15. Cutting [4, 15) leaves <svg>.
            spans.push_back(AttributeSpan{begin, name, tag.substr(j + 1, close - j - 1), close + 1});
            i = close + 1;
            continue;
        }
        std::size_t k = j;
        while (k < n && IsUnquotedValueChar(tag[k]))
            ++k;
        // No value character follows the '='. The scan resumes at the character that stopped it,
        // which is past the '=', so progress is certain.
        if (k == j) {
            i = j;
            continue;
        }
        spans.push_back(AttributeSpan{begin, name, tag.substr(j, k - j), k});
        i = k;
    }
    return spans;
}

// The leading blank lets the result be put directly behind "<svg" or behind another attribute
// without a separator.
std::string AttributeText(std::string_view name, const wxString& value)
{
    return " " + std::string(name) + "=\"" + EscapeXmlAttribute(value).utf8_string() + "\"";
}

// Decodes the character references of an attribute value with the XML
// reader, so that exactly what an XML parser accepts is accepted.
wxString DecodeAttributeValue(const wxString& raw)
{
    wxString quoted = raw;
    // A value that stood in single quotes may contain double quotes, which would end the attribute
    // of the wrapper document too early.
    quoted.Replace("\"", "&quot;");
    const std::string document = "<svg value=\"" + quoted.utf8_string() + "\"/>";
    wxXmlDocument xml;
    // A reference the XML reader refuses ends in an exception instead of a half-decoded value.
    if (!sw::LoadXmlDocument(document, xml) || !xml.GetRoot())
        throw SvgNumericError(SW_TEXT("An SVG root attribute contains an invalid XML character reference."));
    return xml.GetRoot()->GetAttribute("value", wxString());
}

// The pairs are applied one after another, each to the result of the one before, so their order
// can matter.
wxString ReplaceAll(const wxString& text, const std::array<std::pair<const char*, const char*>, 4>& pairs,
                    std::size_t count)
{
    wxString result = text;
    for (std::size_t i = 0; i < count; ++i)
        result.Replace(pairs[i].first, pairs[i].second);
    return result;
}

// Nine significant digits are enough to read the same float back, and std::to_chars always writes
// a point as the decimal separator. The general format drops trailing zeros: 2.5 gives "2.5",
// while the float nearest 0.1 gives "0.100000001".
std::string FormatNineDigits(float value)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(value),
                                      std::chars_format::general, 9);
    return std::string(buffer.data(), result.ptr);
}

std::unique_ptr<SVGElement> NewElement(wxlunasvg::Document* document, ElementID kind)
{
    // Kinds for which the factory gives no object fall back to a plain SVGElement that still
    // carries the kind, so the copy keeps such elements.
    if (auto element = SVGElement::create(document, kind))
        return element;
    return std::make_unique<SVGElement>(document, kind);
}

// The copy of one node without its children.
std::unique_ptr<SVGNode> CopyNode(wxlunasvg::Document* target, const RememberedCircleMap& circles,
                                  const SVGNode* source)
{
    if (!source->isElement()) {
        const auto* text = static_cast<const wxlunasvg::SVGTextNode*>(source);
        auto copy = std::make_unique<wxlunasvg::SVGTextNode>(target, text->data());
        // The serial is carried over here and for elements below, so a copy can still be matched
        // to its source node.
        copy->setSerial(source->serial());
        return copy;
    }
    const auto* element = static_cast<const SVGElement*>(source);
    std::unique_ptr<SVGElement> copy;
    float radius = 0;
    // A remembered ellipse with equal radii is written as a circle. Its r, rx and ry are left out
    // and one r with the resolved radius is set; the other attributes keep their own specificity.
    if (circles.ResolveCircleRadius(element, radius)) {
        copy = NewElement(target, ElementID::Circle);
        for (const AttributeEntry& entry : element->attributes()) {
            if (entry.id != PropertyID::R && entry.id != PropertyID::Rx && entry.id != PropertyID::Ry)
                copy->setAttribute(entry.specificity, entry.id, entry.value);
        }
        copy->setAttribute(kProgramSpecificity, PropertyID::R, FormatNineDigits(radius));
    } else {
        copy = NewElement(target, element->id());
        copy->setAttributes(element->attributes());
    }
    copy->setSerial(element->serial());
    return copy;
}

// A missing attribute counts as 0 and leaves ok as it was; unreadable text sets ok to false. As ok
// is never set to true here, one flag can cover several calls, and the caller must start it as
// true.
float ResolveLength(const SVGElement* element, PropertyID id, bool horizontal, bool& ok)
{
    if (!element->hasAttribute(id))
        return 0.f;
    wxlunasvg::LengthValue length;
    if (!length.parse(element->getAttribute(id), wxlunasvg::NegativeLengthRule::Allow)) {
        ok = false;
        return 0.f;
    }
    switch (length.unit) {
    case wxlunasvg::LengthUnit::Percent: {
        // Percentages refer to the viewport's width or height by the attribute's axis: 10% is 20
        // in a viewport 200 wide, but 10 in one 100 high.
        const wxlunasvg::Size viewport = element->currentViewportSize();
        return length.value / 100.f * (horizontal ? viewport.w : viewport.h);
    }
    case wxlunasvg::LengthUnit::Em:
        return length.value * element->fontSize();
    case wxlunasvg::LengthUnit::Ex:
        return length.value * element->fontSize() / 2.f;
    default:
        return length.value;
    }
}

// Puts the text directly after the element name, so a later insertion stands before an earlier
// one. Only a tag spelled "<svg" in lower case is changed.
std::string InsertAfterSvg(const std::string& tag, const std::string& insertion)
{
    if (insertion.empty() || tag.compare(0, 4, "<svg") != 0)
        return tag;
    return tag.substr(0, 4) + insertion + tag.substr(4);
}

}  // namespace

// Turns the validator's answer into an exception: a normal return means the text was accepted, and
// the exception carries the validator's message.
void RequireValidSvgOutput(const wxString& svgText)
{
    wxString error;
    if (!ValidateSvgOutput(svgText, &error))
        throw SvgNumericError(error);
}

void RequireValidSvgOutputUtf8(std::string_view svgText)
{
    wxString error;
    if (!ValidateSvgOutputUtf8(svgText, &error))
        throw SvgNumericError(error);
}

const std::unordered_set<PropertyID>& NumericAttributeProperties()
{
    // Built once, on the first call, and then shared. Names the model does not know are left out;
    // their common Unknown id would otherwise subject unrelated attributes to the number check.
    static const std::unordered_set<PropertyID> ids = [] {
        std::unordered_set<PropertyID> result;
        for (const std::string& name : swsvg::NumericAttributeNames()) {
            const PropertyID id = wxlunasvg::propertyIdFromName(name);
            if (id != PropertyID::Unknown)
                result.insert(id);
        }
        return result;
    }();
    return ids;
}

// Throws at the first attribute with a non-finite or out-of-range number. With proven given, an
// element whose stamp is unchanged skips the attribute check; null means that everything is
// checked.
void CheckTreeFiniteNumbers(wxlunasvg::Element element, ProvenChecks* proven)
{
    const SVGElement* root = element.element();
    if (!root)
        return;
    const auto& numeric = NumericAttributeProperties();
    std::vector<const SVGElement*> stack{root};
    while (!stack.empty()) {
        const SVGElement* current = stack.back();
        stack.pop_back();
        // The record is found by address, but it counts only if serial and attribute revision
        // match too: another element may have come to lie at the same address, or the attributes
        // may have changed since.
        const ProvenChecks::Stamp stamp{current->serial(), current->attributeRevision()};
        bool passedBefore = false;
        if (proven) {
            const auto found = proven->elements.find(current);
            passedBefore = found != proven->elements.end() && found->second.serial == stamp.serial &&
                           found->second.revision == stamp.revision;
        }
        const auto& attributes = current->attributes();
        // The model's attribute order is newest first.
        for (auto it = attributes.rbegin(); it != attributes.rend() && !passedBefore; ++it) {
            // A style value is a list of declarations, so it goes through its own checker, which
            // also words the error. Other attributes are tested only if their property is in the
            // numeric set.
            if (it->id == PropertyID::Style) {
                wxString message;
                if (!swsvg::CheckStyleNumbers(sw::FromUtf8(it->value), &message))
                    throw SvgNumericError(message);
            } else if (numeric.count(it->id) != 0 && !swsvg::HasOnlyFiniteNumbersUtf8(it->value)) {
                throw SvgNumericError(SW_TEXT("SVG geometry contains a non-finite or out-of-range numeric attribute."));
            }
        }
        // Stored only after every attribute has passed. When the check throws, the failing element
        // gets no record, while elements passed before it keep theirs.
        if (proven && !passedBefore)
            proven->elements[current] = stamp;
        // Children pushed last first, so they are checked in document order.
        const std::size_t mark = stack.size();
        // Children are visited even if this element passed before, because the stamp covers its
        // own attributes and says nothing about its descendants.
        for (const SVGNode* child = current->firstChild(); child; child = child->nextSibling()) {
            if (child->isElement())
                stack.push_back(static_cast<const SVGElement*>(child));
        }
        // Children a, b, c are pushed in that order and turned to c, b, a, so a is popped next.
        // Entries below mark wait from earlier levels and must not move.
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
    }
}

// A node of a binary search tree ordered by serial that is at the same time a heap by priority.
// Since the priority follows from the serial alone, the shape depends on the set of serials and
// not on the order of changes; SameTree relies on this. Links are shared pointers, so copied maps
// can hold the same nodes.
struct RememberedCircleMap::Node {
    explicit Node(int key) : serial(key), priority(CirclePriority(key)) {}

    // Spreads consecutive serials over the priority range, so that a map
    // filled in serial order (as a load fills it) stays balanced.
    static std::uint32_t CirclePriority(int key)
    {
        // Each step can be undone modulo 2^32 (an xor with a right shift, or a product with an odd
        // number), so different 32-bit serials get different priorities.
        std::uint32_t x = static_cast<std::uint32_t>(key);
        x ^= x >> 16;
        x *= 0x7feb352dU;
        x ^= x >> 15;
        x *= 0x846ca68bU;
        x ^= x >> 16;
        return x;
    }
    // Above the other node in the tree: the higher priority, ties broken by
    // the serial, so that each set of serials has one shape.
    bool Outranks(const Node& other) const
    {
        return priority > other.priority || (priority == other.priority && serial < other.serial);
    }

    // Search key: smaller serials lie under left, larger ones under right.
    int serial;
    // Fixed by the serial at construction. Changing one without the other would break both the
    // order and the comparison of maps.
    std::uint32_t priority;
    // Null stands for an empty subtree.
    Link left;
    Link right;
};

// The link must not be null. Work from the root downwards: a child held by one shared parent has a
// use count of 1, although two maps reach it. Copying the parent first raises the child's count to
// 2, and then the child is copied as well before it changes.
RememberedCircleMap::Node& RememberedCircleMap::Writable(Link& link)
{
    // A node another map (or another node) holds as well is copied; its
    // children stay shared until a change reaches them in turn.
    if (link.use_count() != 1)
        link = std::make_shared<Node>(*link);
    return *link;
}

// Divides a tree into the serials below the given one and those from it upwards: 3, 7, 9 split at
// 5 gives 3 on one side and 7, 9 on the other. It follows a single path, and subtrees off that
// path are handed over whole.
void RememberedCircleMap::Split(Link tree, int serial, Link& less, Link& greater)
{
    if (!tree) {
        less.reset();
        greater.reset();
        return;
    }
    Node& node = Writable(tree);
    if (node.serial < serial) {
        // Moving node.right into the by-value parameter empties the link before the call writes to
        // it, so the same link can serve as input and as output. What remains right of this node
        // is the part below the serial.
        Split(std::move(node.right), serial, node.right, greater);
        // The node lives on under its new owner, so only the link moves and no node is allocated
        // here.
        less = std::move(tree);
    } else {
        Split(std::move(node.left), serial, less, node.left);
        greater = std::move(tree);
    }
}

// Joins two trees; each serial in less must be smaller than each in greater, as the result is not
// sorted again. The root of higher rank stays on top, and the other tree sinks into the side that
// faces it.
RememberedCircleMap::Link RememberedCircleMap::Merge(Link less, Link greater)
{
    if (!less)
        return greater;
    if (!greater)
        return less;
    if (less->Outranks(*greater)) {
        // Made writable before its child link changes; otherwise another map holding this node
        // would see the merge.
        Node& node = Writable(less);
        node.right = Merge(std::move(node.right), std::move(greater));
        return less;
    }
    Node& node = Writable(greater);
    node.left = Merge(std::move(less), std::move(node.left));
    return greater;
}

// The serial must not be in the tree yet, which Remember checks. The new node goes down past the
// nodes that outrank it, takes the place of the first one that does not, and receives that subtree
// split into its two children.
void RememberedCircleMap::Insert(Link& link, int serial)
{
    auto made = std::make_shared<Node>(serial);
    Link* place = &link;
    while (*place && !made->Outranks(**place)) {
        // Nodes passed on the way down are made this map's own, because a link below them is about
        // to change.
        Node& node = Writable(*place);
        place = serial < node.serial ? &node.left : &node.right;
    }
    // Moving out of the place leaves it empty for the new node. It may hold null, in which case
    // both children become empty.
    Split(std::move(*place), serial, made->left, made->right);
    *place = std::move(made);
}

// Makes the nodes on the search path writable even if the serial turns out to be missing, so
// Forget asks first and spares a shared tree that copying.
void RememberedCircleMap::Erase(Link& link, int serial)
{
    Link* place = &link;
    while (*place) {
        Node& node = Writable(*place);
        // The two subtrees of the node take its place. All serials on its left are smaller than
        // those on its right, which is the order Merge needs.
        if (node.serial == serial) {
            *place = Merge(std::move(node.left), std::move(node.right));
            return;
        }
        place = serial < node.serial ? &node.left : &node.right;
    }
}

bool RememberedCircleMap::SameTree(const Node* a, const Node* b)
{
    // Equal sets have equal shapes: the walk stops at the first difference
    // and passes over every subtree the two maps share.
    std::vector<std::pair<const Node*, const Node*>> pending{{a, b}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        // Equal addresses cover both two empty links and a subtree held by both maps, so copies
        // that differ in a few entries compare quickly.
        if (x == y)
            continue;
        if (!x || !y || x->serial != y->serial)
            return false;
        pending.emplace_back(x->left.get(), y->left.get());
        pending.emplace_back(x->right.get(), y->right.get());
    }
    return true;
}

// Reads without calling Writable, so a lookup leaves nodes shared between maps as they are.
bool RememberedCircleMap::ContainsSerial(int serial) const
{
    for (const Node* node = m_root.get(); node; node = serial < node->serial ? node->left.get() : node->right.get())
        if (node->serial == serial)
            return true;
    return false;
}

void RememberedCircleMap::Remember(const SVGElement* element)
{
    // Keeps a second call for the same element from adding a duplicate and from counting it twice.
    if (ContainsSerial(element->serial()))
        return;
    Insert(m_root, element->serial());
    ++m_size;
}

void RememberedCircleMap::Forget(const SVGElement* element)
{
    // Without this test the size would fall for an element that was never remembered, and
    // equality, which compares sizes first, would go wrong.
    if (!ContainsSerial(element->serial()))
        return;
    Erase(m_root, element->serial());
    --m_size;
}

bool RememberedCircleMap::Contains(const SVGElement* element) const { return ContainsSerial(element->serial()); }

bool RememberedCircleMap::operator==(const RememberedCircleMap& other) const
{
    // The size comparison settles many unequal cases before the trees are walked.
    return m_size == other.m_size && SameTree(m_root.get(), other.m_root.get());
}

// Answers whether an element is to be written as a circle: it must be an ellipse now, its serial
// must be remembered, and both radii must resolve to the same value. The radius is set only when
// the answer is true.
bool RememberedCircleMap::ResolveCircleRadius(const SVGElement* element, float& radius) const
{
    if (!element || element->id() != ElementID::Ellipse)
        return false;
    if (!ContainsSerial(element->serial()))
        return false;
    bool ok = true;
    const float rx = ResolveLength(element, PropertyID::Rx, true, ok);
    const float ry = ResolveLength(element, PropertyID::Ry, false, ok);
    // The comparison is exact. In a viewport of 200 by 100, rx 10% and ry 20% both give 20 and
    // make a circle; 10% for both gives 20 and 10 and stays an ellipse. Two missing radii resolve
    // to 0 and pass as a circle of radius 0.
    if (!ok || !std::isfinite(rx) || !std::isfinite(ry) || rx < 0 || rx != ry)
        return false;
    radius = rx;
    return true;
}

// Copies a node with everything below it for the target document. The result is not attached yet;
// the caller takes ownership and appends it.
std::unique_ptr<SVGNode> CloneForSerialization(wxlunasvg::Document* target, const RememberedCircleMap& circles,
                                               const SVGNode* source)
{
    std::unique_ptr<SVGNode> top = CopyNode(target, circles, source);
    if (!source->isElement())
        return top;
    // Pairs of (source element, its copy) whose children are still to copy;
    // an explicit list keeps deep trees off the call stack.
    std::vector<std::pair<const SVGElement*, SVGElement*>> pending{
        {static_cast<const SVGElement*>(source), static_cast<SVGElement*>(top.get())}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        // The children of one element are appended in document order. The order in which pending
        // elements are taken does not matter, since each fills its own copy.
        for (const SVGNode* child = from->firstChild(); child; child = child->nextSibling()) {
            // The parent owns the appended copy, so the plain pointer kept in the list stays valid
            // while the tree is being built.
            SVGNode* copy = to->appendChild(CopyNode(target, circles, child));
            if (child->isElement())
                pending.emplace_back(static_cast<const SVGElement*>(child), static_cast<SVGElement*>(copy));
        }
    }
    return top;
}

// Builds a separate document, so that output code can work on the tree without touching the one
// being edited. The map decides which ellipses arrive as circles.
std::unique_ptr<wxlunasvg::Document> CreateSerializationTree(const wxlunasvg::Document& document,
                                                             const RememberedCircleMap& circles)
{
    // Loading a minimal source supplies a document with a root element, which then receives the
    // attributes and serial of the real root.
    auto copy = wxlunasvg::Document::loadFromData("<svg xmlns='http://www.w3.org/2000/svg'/>");
    const SVGElement* sourceRoot = document.rootElement();
    if (!copy || !copy->rootElement() || !sourceRoot)
        throw SvgNumericError(SW_TEXT("The private SVG serialization tree could not be created."));
    SVGElement* root = copy->rootElement();
    root->setAttributes(sourceRoot->attributes());
    root->setSerial(sourceRoot->serial());
    for (const SVGNode* child = sourceRoot->firstChild(); child; child = child->nextSibling())
        root->appendChild(CloneForSerialization(copy.get(), circles, child));
    return copy;
}

// Gives the range of the root's start tag as [start, end), with end one past its '>'. For
// "<?xml?><svg>" that is 7 and 12. On failure neither output is changed.
bool FindRootStartTag(std::string_view text, std::size_t& start, std::size_t& end)
{
    const std::size_t at = FindStartTag(text, "svg", 0);
    if (at == std::string_view::npos)
        return false;
    const std::size_t close = sw::FindTagClose(text, at + 4);
    if (close == std::string_view::npos)
        return false;
    start = at;
    end = close + 1;
    return true;
}

// The first attribute of that name in any letter case wins. The value stays untouched when there
// is none, so callers that need an empty default must clear it first.
bool ReadRootAttribute(std::string_view tag, std::string_view name, wxString& value)
{
    for (const AttributeSpan& span : ParseTagAttributes(tag)) {
        if (!EqualsNoCase(span.name, name))
            continue;
        value = sw::FromUtf8(span.value);
        // Only a value with '&' can hold a reference, so the others are spared the cost of an XML
        // parse.
        if (span.value.find('&') != std::string_view::npos)
            value = DecodeAttributeValue(value);
        return true;
    }
    return false;
}

// Removes each attribute of that name, duplicates included, by copying the stretches between the
// spans. Without a match the tag comes back as it was.
std::string RemoveRootAttribute(std::string_view tag, std::string_view name)
{
    std::string result;
    result.reserve(tag.size());
    std::size_t copied = 0;
    for (const AttributeSpan& span : ParseTagAttributes(tag)) {
        if (!EqualsNoCase(span.name, name))
            continue;
        // For <svg width="5" id="a"> and "width" this copies "<svg"; the rest, starting at the
        // blank before id, follows after the loop.
        result.append(tag.substr(copied, span.begin - copied));
        copied = span.end;
    }
    result.append(tag.substr(copied));
    return result;
}

namespace {

// Reads the root's width and height; true when the root has a viewBox of
// four numbers, with the start tag at [start, end) and `newTag` the tag
// without width and height.
bool ReadRootSizeTag(std::string_view text, wxString& width, wxString& height, std::size_t& start, std::size_t& end,
                     std::string& newTag)
{
    // Cleared at once, so that an absent attribute or a missing root gives empty text and not the
    // caller's old value.
    width.clear();
    height.clear();
    if (!FindRootStartTag(text, start, end))
        return false;
    const std::string_view tag = text.substr(start, end - start);
    // Both sizes are read before the viewBox is tested, so the caller gets them even when the
    // result is false.
    ReadRootAttribute(tag, "width", width);
    ReadRootAttribute(tag, "height", height);
    wxString viewBoxText;
    swsvg::ViewBoxRect box;
    // Without a readable viewBox the tag is left alone, because width and height are then the only
    // statement of the image's size.
    if (!ReadRootAttribute(tag, "viewBox", viewBoxText) || !swsvg::ParseViewBoxValue(viewBoxText, box))
        return false;
    newTag = RemoveRootAttribute(RemoveRootAttribute(tag, "width"), "height");
    return true;
}

}  // namespace

// Returns the text it was given when there is no root or no readable viewBox, yet width and height
// still hold what was found.
wxString SplitRootSize(const wxString& svgText, wxString& width, wxString& height)
{
    std::string text = sw::ToUtf8(svgText);
    if (!SplitRootSizeUtf8(text, width, height))
        return svgText;
    return sw::FromUtf8(text);
}

bool SplitRootSizeUtf8(std::string& text, wxString& width, wxString& height)
{
    std::size_t start = 0;
    std::size_t end = 0;
    std::string newTag;
    const bool removed = ReadRootSizeTag(text, width, height, start, end, newTag);
    // Removing attributes can only shorten the tag, so equal length means that nothing was removed
    // and the text need not be rewritten.
    if (removed && newTag.size() != end - start)
        text.replace(start, end - start, newTag);
    return removed;
}

bool SplitRootSizeTagUtf8(std::string_view text, wxString& width, wxString& height, std::size_t& start,
                          std::size_t& end, std::string& newTag)
{
    // Unlike SplitRootSizeUtf8, this is false also when the viewBox is there but the tag had
    // neither width nor height: true means that newTag has to replace [start, end). The text
    // itself is not changed.
    return ReadRootSizeTag(text, width, height, start, end, newTag) && newTag.size() != end - start;
}

wxString EscapeXmlAttribute(const wxString& text)
{
    return sw::FromUtf8(sw::kXmlAttributeEscaper(sw::ToUtf8(text)));
}

wxString EscapeXmlText(const wxString& text)
{
    return sw::FromUtf8(sw::kXmlTextEscaper(sw::ToUtf8(text)));
}

wxString UnescapeXmlText(const wxString& text)
{
    wxString result = ReplaceAll(text, {{{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}}}, 4);
    // The ampersand comes last: "&amp;lt;" has to become "&lt;", and replacing it earlier would
    // turn it into "<".
    result.Replace("&amp;", "&");
    return result;
}

namespace {

// The five entities XML itself defines, read back as their characters in one
// pass over UTF-8 text; any other reference stays as it is written.
void AppendUnescapedXmlText(std::string& out, std::string_view text)
{
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t amp = text.find('&', at);
        if (amp == std::string_view::npos) {
            out.append(text.substr(at));
            return;
        }
        out.append(text.substr(at, amp - at));
        at = amp + 1;
        // Without a matching entity the '&' is written as it stands and the text behind it follows
        // unchanged, so "&#65;" survives. For "&amp;lt;" the scan goes on behind the whole entity,
        // giving "&lt;".
        char replaced = '&';
        for (const auto& [entity, character] : kEntities) {
            if (text.compare(amp, entity.size(), entity) == 0) {
                replaced = character;
                at = amp + entity.size();
                break;
            }
        }
        out.push_back(replaced);
    }
}

// Finds the first element of that name; [begin, end) is the whole element.
// With `content`, also gives its text as UTF-8, unescaped.
bool FindElementText(std::string_view text, std::string_view elementName, std::string* content, std::size_t& begin,
                     std::size_t& end)
{
    const std::string endTag = "</" + std::string(elementName) + ">";
    std::size_t from = 0;
    for (;;) {
        const std::size_t start = FindStartTag(text, elementName, from);
        if (start == std::string_view::npos)
            return false;
        const std::size_t gt = text.find('>', start);
        if (gt == std::string_view::npos)
            return false;
        if (text[gt - 1] == '/') {
            // An empty element has no end tag to look for.
            if (content)
                content->clear();
            begin = start;
            end = gt + 1;
            return true;
        }
        // The search for the end tag ignores letter case, like the one for the start tag, and
        // begins behind the start tag.
        const std::size_t close = FindNoCase(text, endTag, gt + 1);
        if (close != std::string_view::npos) {
            begin = start;
            end = close + endTag.size();
            if (!content)
                return true;
            // A CDATA section holds text as it stands: its characters are
            // taken as they are, the rest is unescaped. A comment is no text:
            // taken as text, the title would be written with its markup
            // escaped, and show it.
            const std::string_view inner = text.substr(gt + 1, close - gt - 1);
            std::string plain;
            plain.reserve(inner.size());
            for (std::size_t at = 0; at < inner.size();) {
                const std::size_t cdata = inner.find("<![CDATA[", at);
                const std::size_t comment = inner.find("<!--", at);
                // A marker that is not found gives npos, the largest value, so the smaller
                // position is the one that comes first. With neither found, open is npos and the
                // rest is plain text.
                const bool isComment = comment < cdata;
                const std::size_t open = isComment ? comment : cdata;
                const std::size_t stop = open == std::string_view::npos ? std::string_view::npos
                                         : isComment                    ? inner.find("-->", open + 4)
                                                                        : inner.find("]]>", open);
                // Reached when no section is left, or when the next one is never closed; in both
                // cases the remainder is read as ordinary escaped text.
                if (stop == std::string_view::npos) {
                    AppendUnescapedXmlText(plain, inner.substr(at));
                    break;
                }
                AppendUnescapedXmlText(plain, inner.substr(at, open - at));
                // The opening marker of a CDATA section is 9 bytes long. From
                // "a<![CDATA[<b>]]>&amp;" come "a", then "<b>" as it stands, then "&". A comment
                // adds nothing.
                if (!isComment)
                    plain.append(inner.substr(open + 9, stop - open - 9));
                // Both closing markers, "]]>" and "-->", are 3 bytes long.
                at = stop + 3;
            }
            content->swap(plain);
            return true;
        }
        // This start tag has no end tag, but a later element of the same name may still match by
        // closing itself.
        from = start + 1;
    }
}

}  // namespace

// Reads the first element of that name and cuts it from the text, markup included. If there is
// none, both the text and content stay as they were.
bool TakeElementText(std::string& utf8Text, std::string_view elementName, wxString& content)
{
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string text;
    if (!FindElementText(utf8Text, elementName, &text, begin, end))
        return false;
    content = sw::FromUtf8(text);
    utf8Text.erase(begin, end - begin);
    return true;
}

namespace {

// Removes the first element of that name, its text unread.
void RemoveElement(std::string& utf8Text, std::string_view elementName)
{
    std::size_t begin = 0;
    std::size_t end = 0;
    // The null content skips building the unescaped text, which would be thrown away here.
    if (FindElementText(utf8Text, elementName, nullptr, begin, end))
        utf8Text.erase(begin, end - begin);
}

}  // namespace

wxString ExtractElementText(const wxString& svgText, std::string_view elementName)
{
    return ExtractElementTextUtf8(sw::ToUtf8(svgText), elementName);
}

wxString ExtractElementTextUtf8(std::string_view svgText, std::string_view elementName)
{
    return sw::FromUtf8(ExtractElementTextAsUtf8(svgText, elementName));
}

// An absent element and an empty one both give an empty string; the two cannot be told apart by
// the result.
std::string ExtractElementTextAsUtf8(std::string_view svgText, std::string_view elementName)
{
    // Read in place: the source may be many megabytes.
    std::string content;
    std::size_t begin = 0;
    std::size_t end = 0;
    if (!FindElementText(svgText, elementName, &content, begin, end))
        return std::string();
    return content;
}

wxString ExtractLeadingComments(const wxString& svgText) { return ExtractLeadingCommentsUtf8(sw::ToUtf8(svgText)); }

// Collects the comments that stand before the root, each followed by a line break. Without a root
// the result is empty, even if the text has comments.
wxString ExtractLeadingCommentsUtf8(std::string_view text)
{
    std::size_t start = 0;
    std::size_t end = 0;
    if (!FindRootStartTag(text, start, end))
        return wxString();
    std::string collected;
    std::size_t i = 0;
    // Only the prolog before the root is searched.
    const std::string_view prolog = text.substr(0, start);
    while ((i = prolog.find("<!--", i)) != std::string_view::npos) {
        const std::size_t close = text.find("-->", i + 4);
        // A comment counts only if it is closed before the root tag begins.
        if (close == std::string_view::npos || close + 3 > start)
            break;
        if (!collected.empty() && collected.back() != '\n')
            collected += '\n';
        // Spelled so that a page inlining the icon ends it where XML does.
        collected += "<!--";
        collected += sw::CommentTextForMarkup(text.substr(i + 4, close - i - 4));
        collected += "-->";
        if (collected.back() != '\n')
            collected += '\n';
        i = close + 3;
    }
    return sw::FromUtf8(collected);
}

wxString WriteRootAttributes(const wxString& svgText, const wxString& width, const wxString& height,
                             const wxString& preserveAspectRatio, const wxString& title, const wxString& description,
                             bool compact)
{
    std::string text = sw::ToUtf8(svgText);
    WriteRootAttributesUtf8(text, width, height, preserveAspectRatio, title, description, compact);
    return sw::FromUtf8(text);
}

namespace {

// The end of a <style> element that is the first child after `at` (white
// space before it allowed), or npos when the first child is something else.
std::size_t LeadingStyleElementEnd(std::string_view text, std::size_t at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    // The size test ensures that a character follows the name, since the next step reads it.
    if (text.compare(at, 6, "<style") != 0 || at + 6 >= text.size())
        return std::string_view::npos;
    // The name has to end here, so that an element whose name merely begins with "style" is not
    // taken for a sheet.
    const char next = text[at + 6];
    if (next != ' ' && next != '>' && next != '/' && next != '\t' && next != '\r' && next != '\n')
        return std::string_view::npos;
    const std::size_t close = text.find('>', at + 6);
    if (close == std::string_view::npos)
        return std::string_view::npos;
    if (text[close - 1] == '/')
        return close + 1;
    const std::size_t endTag = text.find("</style>", close);
    // 8 is the length of "</style>", so the position returned lies just behind the element.
    return endTag == std::string_view::npos ? std::string_view::npos : endTag + 8;
}

}  // namespace

namespace {

// The length of UTF-8 text once the text escaper has replaced & < and >.
std::size_t EscapedTextSize(std::string_view raw)
{
    std::size_t size = raw.size();
    // Counts the growth per character: '&' becomes five bytes, '<' and '>' four. "a&b<" has 4
    // bytes and escapes to 4 + 4 + 3 = 11.
    for (const char c : raw)
        size += c == '&' ? 4 : c == '<' || c == '>' ? 3 : 0;
    return size;
}

}  // namespace

void WriteRootAttributesUtf8(std::string& text, const wxString& width, const wxString& height,
                             const wxString& preserveAspectRatio, const wxString& title, const wxString& description,
                             bool compact)
{
    // The explicit views select the UTF-8 overload. The converted strings they refer to live until
    // the call has returned.
    WriteRootAttributesUtf8(text, width, height, preserveAspectRatio, std::string_view(sw::ToUtf8(title)),
                            std::string_view(sw::ToUtf8(description)), compact);
}

namespace {

// The title and the description as elements, each on its own line after
// `lead`, escaped straight from their UTF-8 forms.
void AppendTitleAndDescription(std::string& written, std::string_view lead, std::string_view titleUtf8,
                               std::string_view descriptionUtf8)
{
    // An empty title or description writes no element at all, not an empty one.
    if (!titleUtf8.empty()) {
        written.append(lead).append("<title>");
        sw::kXmlTextEscaper.Append(written, titleUtf8);
        written.append("</title>");
    }
    if (!descriptionUtf8.empty()) {
        written.append(lead).append("<desc>");
        sw::kXmlTextEscaper.Append(written, descriptionUtf8);
        written.append("</desc>");
    }
}

}  // namespace

// Replaces the root's size, aspect ratio, title and description. An empty argument means that the
// item is removed and not written again. The title and description must not be views into text,
// because text is edited before they are read.
void WriteRootAttributesUtf8(std::string& text, const wxString& width, const wxString& height,
                             const wxString& preserveAspectRatio, std::string_view titleUtf8,
                             std::string_view descriptionUtf8, bool compact)
{
    // Taken out before the root is located, so that the offsets found below stay valid for the
    // rest of the work.
    RemoveElement(text, "title");
    RemoveElement(text, "desc");

    std::size_t start = 0;
    std::size_t end = 0;
    if (!FindRootStartTag(text, start, end))
        return;
    std::string tag = text.substr(start, end - start);
    tag = RemoveRootAttribute(tag, "width");
    tag = RemoveRootAttribute(tag, "height");
    tag = RemoveRootAttribute(tag, "preserveAspectRatio");

    std::string insertion;
    if (!width.empty())
        insertion += AttributeText("width", width);
    if (!height.empty())
        insertion += AttributeText("height", height);
    // An aspect ratio of white space alone counts as empty.
    const wxString aspect = wxString(preserveAspectRatio).Trim(true).Trim(false);
    if (!aspect.empty())
        insertion += AttributeText("preserveAspectRatio", aspect);
    // With a width of 10, <svg id="a" width="5"> is first cut to <svg id="a"> and then becomes
    // <svg width="10" id="a">.
    tag = InsertAfterSvg(tag, insertion);

    const char* lead = compact ? "" : "\n  ";
    if (titleUtf8.empty() && descriptionUtf8.empty()) {
        // In place: the text is the whole document, and a copy per pass is
        // what made large documents slow.
        text.replace(start, end - start, tag);
        return;
    }
    // An embedded style sheet stays the root's first child: the title and
    // description follow it.
    const std::size_t sheetEnd = LeadingStyleElementEnd(text, end);
    const std::size_t at = sheetEnd != std::string::npos ? sheetEnd : end;
    // One text of its final size (the escapes counted), the title and the
    // description escaped straight into it from their UTF-8 forms: either may
    // be as long as the rest of the document, and pieces joined and inserted
    // would each hold it once more.
    const auto escapedSize = [](std::string_view raw) { return EscapedTextSize(raw); };
    std::string written;
    // Line lead and tags take 3 + 7 + 8 = 18 bytes for the title and 3 + 6 + 7 = 16 for the
    // description, so 24 covers either and the text is not reallocated while it is filled.
    written.reserve(text.size() - (end - start) + tag.size() + (titleUtf8.empty() ? 0 : escapedSize(titleUtf8) + 24) +
                    (descriptionUtf8.empty() ? 0 : escapedSize(descriptionUtf8) + 24));
    // The part up to the root, the new tag in place of the old one, then what lies between the tag
    // and the insertion point: a leading style sheet, or nothing.
    written.append(text, 0, start).append(tag).append(text, end, at - end);
    AppendTitleAndDescription(written, lead, titleUtf8, descriptionUtf8);
    written.append(text, at, std::string::npos);
    text.swap(written);
}

namespace {

// Where the title and description go in a text whose root's start tag ends
// at `tagEnd`: after it, or after a style sheet that is the root's first
// child.
std::size_t TitleAndDescriptionAt(std::string_view text, std::size_t tagEnd)
{
    // Used both for inserting and for checking an insertion, so the two agree on the place.
    const std::size_t sheetEnd = LeadingStyleElementEnd(text, tagEnd);
    return sheetEnd != std::string::npos ? sheetEnd : tagEnd;
}

}  // namespace

// Adds the elements without looking for existing ones, so a title or description already in the
// text has to be taken out beforehand. With both empty, or without a root, the text stays as it
// is.
void InsertTitleAndDescriptionUtf8(std::string& text, std::string_view titleUtf8, std::string_view descriptionUtf8,
                                   bool compact, std::size_t roomBefore)
{
    std::size_t start = 0;
    std::size_t end = 0;
    if ((titleUtf8.empty() && descriptionUtf8.empty()) || !FindRootStartTag(text, start, end))
        return;
    const std::size_t at = TitleAndDescriptionAt(text, end);
    const std::string_view lead = compact ? "" : "\n  ";
    std::string written;
    // The capacity for roomBefore goes to the caller with the swap, so that many more bytes can be
    // added later without another allocation.
    written.reserve(text.size() + (titleUtf8.empty() ? 0 : EscapedTextSize(titleUtf8) + 24) +
                    (descriptionUtf8.empty() ? 0 : EscapedTextSize(descriptionUtf8) + 24) + roomBefore);
    written.append(text, 0, at);
    AppendTitleAndDescription(written, lead, titleUtf8, descriptionUtf8);
    written.append(text, at, std::string::npos);
    text.swap(written);
}

// Tells whether written is what InsertTitleAndDescriptionUtf8 would make of text, without building
// that result. The order of the pieces, the line lead and the tags have to follow
// AppendTitleAndDescription exactly.
bool IsTitleAndDescriptionInserted(std::string_view written, std::string_view text, std::string_view titleUtf8,
                                   std::string_view descriptionUtf8, bool compact)
{
    std::size_t start = 0;
    std::size_t end = 0;
    // The same cases in which the insertion leaves the text alone, so plain equality is the
    // answer.
    if ((titleUtf8.empty() && descriptionUtf8.empty()) || !FindRootStartTag(text, start, end))
        return written == text;
    const std::size_t at = TitleAndDescriptionAt(text, end);
    std::size_t pos = 0;
    const auto next = [&](std::string_view piece) {
        // If fewer bytes are left than the piece has, substr gives a shorter view and the
        // comparison fails. The position moves only past matched bytes, so it stays within the
        // text.
        if (written.substr(pos, piece.size()) != piece)
            return false;
        pos += piece.size();
        return true;
    };
    // Escaped a piece at a time with the writer's own escaper (it replaces
    // single bytes, so pieces may end anywhere).
    std::string escaped;
    const auto nextEscaped = [&](std::string_view raw) {
        constexpr std::size_t kPiece = std::size_t(64) << 10;
        // Limits the extra memory to one escaped piece: 150000 bytes are checked as 65536, 65536
        // and 18928.
        for (std::size_t from = 0; from < raw.size(); from += kPiece) {
            escaped.clear();
            sw::kXmlTextEscaper.Append(escaped, raw.substr(from, kPiece));
            if (!next(escaped))
                return false;
        }
        return true;
    };
    const std::string_view lead = compact ? "" : "\n  ";
    if (!next(text.substr(0, at)))
        return false;
    if (!titleUtf8.empty() && !(next(lead) && next("<title>") && nextEscaped(titleUtf8) && next("</title>")))
        return false;
    if (!descriptionUtf8.empty() && !(next(lead) && next("<desc>") && nextEscaped(descriptionUtf8) && next("</desc>")))
        return false;
    // Compares the whole remainder, so extra text at the end of written also counts as a
    // difference.
    return written.substr(pos) == text.substr(at);
}

wxString WriteRootColor(const wxString& svgText, const std::string& color)
{
    std::string text = sw::ToUtf8(svgText);
    if (!WriteRootColorUtf8(text, color))
        return svgText;
    return sw::FromUtf8(text);
}

// Sets the root's color, or removes it when the given color is empty. False means that no root was
// found and the text is unchanged.
bool WriteRootColorUtf8(std::string& text, const std::string& color)
{
    std::size_t start = 0;
    std::size_t end = 0;
    if (!FindRootStartTag(text, start, end))
        return false;
    // The old attribute is removed first, so the tag does not end up with two of them. The result
    // is a string of its own and stays valid while text is replaced.
    std::string tag = RemoveRootAttribute(std::string_view(text).substr(start, end - start), "color");
    if (!color.empty())
        tag = InsertAfterSvg(tag, AttributeText("color", sw::FromUtf8(color)));
    text.replace(start, end - start, tag);
    return true;
}

wxString WriteRootPresentationAttributes(const wxString& svgText, wxlunasvg::Element root)
{
    std::string text = sw::ToUtf8(svgText);
    if (!WriteRootPresentationAttributesUtf8(text, root))
        return svgText;
    return sw::FromUtf8(text);
}

bool WriteRootPresentationAttributesUtf8(std::string& text, wxlunasvg::Element root)
{
    // The size has to match the number of names: with fewer names than the size, std::array would
    // be filled up with empty ones.
    static constexpr std::array<std::string_view, 27> kNames = {
        "fill",
        "fill-opacity",
        "fill-rule",
        "stroke",
        "stroke-opacity",
        "stroke-width",
        "stroke-linecap",
        "stroke-linejoin",
        "stroke-miterlimit",
        "stroke-dasharray",
        "stroke-dashoffset",
        "opacity",
        "overflow",
        "visibility",
        "clip-rule",
        "shape-rendering",
        "display",
        "clip-path",
        "mask",
        "marker-start",
        "marker-mid",
        "marker-end",
        "font-family",
        "font-size",
        "font-style",
        "font-weight",
        "text-anchor",
    };
    std::size_t start = 0;
    std::size_t end = 0;
    if (!FindRootStartTag(text, start, end))
        return false;
    std::string tag = text.substr(start, end - start);
    // The model's root decides: each listed attribute is removed from the tag and written again
    // only if the model has a value. As each goes directly behind "<svg", they end up in reverse
    // order of the list.
    for (std::string_view name : kNames) {
        tag = RemoveRootAttribute(tag, name);
        const std::string& value = root.getAttribute(name);
        if (!value.empty())
            tag = InsertAfterSvg(tag, AttributeText(name, sw::FromUtf8(value)));
    }
    text.replace(start, end - start, tag);
    return true;
}

// XAML measures dash lengths in multiples of the stroke thickness, SVG in user units, so lengths
// and offset are divided by the stroke width. The tree itself is changed. The records hold plain
// element pointers and must be used for restoring while those elements exist.
void ScaleDashesForXaml(wxlunasvg::Element element, std::vector<DashScaleRecord>& records)
{
    SVGElement* root = element.element();
    if (!root)
        return;
    std::vector<SVGElement*> stack{root};
    while (!stack.empty()) {
        SVGElement* current = stack.back();
        stack.pop_back();
        const wxlunasvg::Element handle(current);
        std::vector<double> lengths;
        if (swsvg::ParseDashArray(swsvg::GetPresentationValue(handle, "stroke-dasharray"), lengths) &&
            !lengths.empty()) {
            // A width that is missing, unreadable, zero or negative counts as 1, which also rules
            // out a division by zero.
            double strokeWidth = 1;
            double parsed = 0;
            if (TryParseSvgNumber(sw::ToUtf8(swsvg::GetPresentationValue(handle, "stroke-width")), parsed) &&
                std::isfinite(parsed) && parsed > 0)
                strokeWidth = parsed;

            DashScaleRecord record;
            record.element = current;
            // Whether the attribute existed is kept apart from its text, because an absent one and
            // an empty one would look alike.
            record.hadDashArray = current->hasAttribute(PropertyID::Stroke_Dasharray);
            record.hadDashOffset = current->hasAttribute(PropertyID::Stroke_Dashoffset);
            record.hadLineCap = current->hasAttribute(PropertyID::Stroke_Linecap);
            record.dashArray = current->getAttribute(PropertyID::Stroke_Dasharray);
            record.dashOffset = current->getAttribute(PropertyID::Stroke_Dashoffset);
            record.lineCap = current->getAttribute(PropertyID::Stroke_Linecap);
            // Recorded before the first write to the element, while its own values are still in
            // place.
            records.push_back(record);

            // Dashes of 4 and 2 on a stroke 2 wide become 2 and 1.
            for (double& length : lengths)
                length /= strokeWidth;
            current->setAttribute(kProgramSpecificity, PropertyID::Stroke_Dasharray,
                                  sw::ToUtf8(swsvg::FormatDashArray(lengths)));

            std::string offset;
            double offsetValue = 0;
            const std::string offsetText(
                sw::TrimClassicSpace(sw::ToUtf8(swsvg::GetPresentationValue(handle, "stroke-dashoffset"))));
            // An offset of 3 on a stroke 2 wide gives 1.5, rounded to the precision in the
            // settings. Without a readable offset the attribute is set to empty text.
            if (TryParseSvgNumber(offsetText, offsetValue) && std::isfinite(offsetValue))
                offset = swsvg::FormatCompactNumber(offsetValue / strokeWidth, sw::CurrentSettings().decimalPrecision);
            current->setAttribute(kProgramSpecificity, PropertyID::Stroke_Dashoffset, offset);

            // The shared reader returns a value as stored, and a value from a
            // style declaration can keep its leading blank; the cap is written
            // back trimmed, like the offset above.
            const std::string lineCap(
                sw::TrimClassicSpace(sw::ToUtf8(swsvg::GetPresentationValue(handle, "stroke-linecap"))));
            // Without a line cap nothing is written, so the attribute stays as it was.
            if (!lineCap.empty())
                current->setAttribute(kProgramSpecificity, PropertyID::Stroke_Linecap, lineCap);
        }
        for (SVGNode* child = current->firstChild(); child; child = child->nextSibling()) {
            if (child->isElement())
                stack.push_back(static_cast<SVGElement*>(child));
        }
    }
}

// Puts the recorded dash values back, with empty text for an attribute that was absent. It goes
// from the last record to the first, so if an element was recorded twice in the same list, its
// oldest values are written last and remain.
void RestoreScaledDashes(std::vector<DashScaleRecord>& records)
{
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        SVGElement* element = it->element;
        element->setAttribute(kProgramSpecificity, PropertyID::Stroke_Dasharray, it->hadDashArray ? it->dashArray : "");
        element->setAttribute(kProgramSpecificity, PropertyID::Stroke_Dashoffset,
                              it->hadDashOffset ? it->dashOffset : "");
        element->setAttribute(kProgramSpecificity, PropertyID::Stroke_Linecap, it->hadLineCap ? it->lineCap : "");
    }
    // Emptied so that a second call changes nothing and no element pointers outlive their use.
    records.clear();
}

}  // namespace swsvg
