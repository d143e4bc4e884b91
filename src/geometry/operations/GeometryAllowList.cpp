/*
 * Decides whether an SVG document uses only the elements, attributes and values that the geometry
 * operations accept, and refuses at the first thing outside that list. CheckRecords walks the
 * element records once, passing attributes outside metadata to CheckAttribute, which sends style
 * declarations and presentation attributes on to CheckPresentation. On the way AllowListState
 * gathers ids and gradient references. These are resolved only after the walk, because a reference
 * may point to a gradient further down.
 */
#include "geometry/operations/GeometryAllowList.h"

#include <cmath>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>

#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "common/text/XmlText.h"

#include "svg/model/Graphics.h"
#include "svg/model/Property.h"
#include "svg/validation/SourceHelpers.h"

namespace sw {

namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";

// Changes ASCII letters only, so the bytes of other UTF-8 characters stay as they are and the
// result does not depend on the locale.
std::string AsciiLower(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> words)
{
    for (std::string_view word : words)
        if (value == word)
            return true;
    return false;
}

// A text shorter than the prefix simply compares unequal, because substr stops at the end.
bool HasPrefix(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The last test admits names with a colon in general. It relies on its place at the end of the
// checks: a prefixed href, handler names and xml:base have been dealt with before a name gets
// here.
bool IsAdmittedAsIs(std::string_view name)
{
    return IsOneOf(name, {"id", "class", "version", "baseProfile", "xmlns", "xml:space", "xml:lang", "role"}) ||
           HasPrefix(name, "xmlns:") || HasPrefix(name, "data-") || HasPrefix(name, "aria-") ||
           name.find(':') != std::string_view::npos;
}

bool IsCoordinateName(std::string_view name)
{
    return IsOneOf(
        name, {"x", "y", "x1", "x2", "y1", "y2", "cx", "cy", "r", "rx", "ry", "width", "height", "fx", "fy", "offset"});
}

// Shared by the whole walk. ids also holds identifiers from metadata, whereas gradientIds leaves
// those out, so paint cannot refer to a gradient inside metadata.
struct AllowListState {
    std::unordered_set<std::string> ids;
    std::set<std::string> gradientIds;
    std::set<std::string> referencedIds;
    std::map<std::string, std::string> links;  // gradient id (may be empty) -> href id
    // Reused for every path's data, so that its storage grows once, not once
    // per path.
    wxlunasvg::Path scratch;
    // The refusal's message as a window translates it, where it names what
    // was refused.
    TextNote note;
};

// A refusal that names the attribute or element refused.
void RefuseNamed(std::string& message, AllowListState& state, const char* english, std::string_view name)
{
    state.note = TextNote(english).Value("name", std::string(name));
    message = EnglishNote(state.note);
}

bool CheckPresentation(std::string_view name, std::string_view value, bool rootChild, AllowListState& state,
                       std::string& message)
{
    // An inherited value comes from the parent element. Once a group stands between the root and
    // this child, it would be taken from the group instead of the root.
    if (rootChild && name == "opacity" && value == "inherit") {
        message = SW_TEXT("Explicit inherited opacity on root artwork cannot be preserved by a transform group.");
        return false;
    }
    if (!swsvg::IsValidPresentationValue(name, value, state.referencedIds)) {
        RefuseNamed(message, state, SW_TEXT("Unsupported presentation value: {name}."), name);
        return false;
    }
    return true;
}

// One attribute outside metadata, by the first matching row of the table.
bool CheckAttribute(const swsvg::SourceElementRecord& record, std::size_t index, std::string_view name,
                    std::string_view value, bool rootHasViewBox, AllowListState& state, const std::string& gradientId,
                    std::string& message)
{
    // The prefix is cut off so that href and xlink:href meet the same rule.
    const std::size_t colon = name.find(':');
    const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
    const bool isGradient = swsvg::IsGradientElementName(record.name);
    const bool rootChild = record.parent == 0;

    if (local == "href") {
        // The size test turns away a lone "#", which names nothing. "#g1" passes and is recorded
        // as g1; whether that gradient exists is settled at the end of CheckRecords.
        if (!isGradient || value.size() <= 1 || value.front() != '#') {
            message = SW_TEXT("Only local gradient references are supported.");
            return false;
        }
        const std::string target(value.substr(1));
        state.referencedIds.insert(target);
        state.links[gradientId] = target;
        return true;
    }
    if (name == "style") {
        std::map<std::string, std::string> declarations;
        if (!swsvg::ParsePresentationStyle(value, declarations)) {
            message = SW_TEXT("Unsupported inline CSS declaration.");
            return false;
        }
        // Each declaration passes the same check as the attribute of that name, so style cannot
        // bring in a value that the attribute form refuses.
        for (const auto& [property, text] : declarations)
            if (!CheckPresentation(property, text, rootChild, state, message))
                return false;
        return true;
    }
    if (swsvg::PresentationPropertyNames().contains(name))
        return CheckPresentation(name, value, rootChild, state, message);
    if (name == "transform" || name == "gradientTransform") {
        // Index 0 is the root, which may carry neither attribute. Elsewhere transform belongs to
        // groups and basic shapes, and gradientTransform to gradients.
        const bool allowed =
            index != 0 && (name == "transform" ? swsvg::IsGroupOrBasicShapeElementName(record.name) : isGradient);
        if (!allowed) {
            message = SW_TEXT("Root or resource transforms cannot be measured safely.");
            return false;
        }
        if (!swsvg::AreNumberTokensRepresentable(value)) {
            message = SW_TEXT("SVG transform contains an out-of-range number.");
            return false;
        }
        wxlunasvg::Transform transform;
        if (!transform.parse(value.data(), value.size())) {
            message = SW_TEXT("Invalid SVG transform.");
            return false;
        }
        // Numbers that fit one by one can still overflow when multiplied: scale(1e30) scale(1e30)
        // needs 1e60, far beyond a float, and leaves an infinite entry.
        for (float entry : {transform.a, transform.b, transform.c, transform.d, transform.e, transform.f})
            if (!std::isfinite(entry)) {
                message = SW_TEXT("SVG transform exceeds the renderer's numeric range.");
                return false;
            }
        return true;
    }
    if (name == "d") {
        if (!swsvg::AreNumberTokensRepresentable(value)) {
            message = SW_TEXT("SVG path contains an out-of-range number.");
            return false;
        }
        // An empty path is admitted without parsing. The parsed result is not used afterwards,
        // which is why one scratch path can serve all elements.
        if (!value.empty() && !state.scratch.parse(value.data(), value.size())) {
            message = SW_TEXT("Invalid SVG path geometry.");
            return false;
        }
        return true;
    }
    if (name == "points" || name == "viewBox") {
        std::vector<double> numbers;
        // Points come in pairs and a viewBox has exactly four numbers, so "0 0 10" fails as
        // either.
        if (!swsvg::ParseSvgNumberList(value, numbers) ||
            (name == "points" ? numbers.size() % 2 != 0 : numbers.size() != 4)) {
            message = SW_TEXT("Invalid SVG coordinate list.");
            return false;
        }
        return true;
    }
    if (IsCoordinateName(name)) {
        // A percentage size of a root without a viewBox is left to the canvas
        // check, whose message says what the root needs instead.
        const bool percent = isGradient || record.name == "stop" ||
                             (index == 0 && (rootHasViewBox || name == "width" || name == "height"));
        double number = 0;
        // Sizes and radii must not be negative, while positions such as cx may be.
        if (!swsvg::ParseSvgNumber(value, number, true, percent) ||
            (IsOneOf(name, {"width", "height", "r", "rx", "ry"}) && number < 0)) {
            RefuseNamed(message, state, SW_TEXT("Unsupported SVG coordinate or length: {name}."), name);
            return false;
        }
        return true;
    }
    if (name == "gradientUnits")
        return IsOneOf(value, {"userSpaceOnUse", "objectBoundingBox"});
    if (name == "spreadMethod")
        return IsOneOf(value, {"pad", "reflect", "repeat"});
    if (name == "preserveAspectRatio") {
        // Parsed only to learn whether the value is valid; the ratio itself is dropped.
        wxlunasvg::SVGPreserveAspectRatio ratio(wxlunasvg::PropertyID::PreserveAspectRatio);
        if (!ratio.parse(value)) {
            message = SW_TEXT("Unsupported preserveAspectRatio value.");
            return false;
        }
        return true;
    }
    if (IsAdmittedAsIs(name))
        return true;
    RefuseNamed(message, state, SW_TEXT("Unsupported SVG attribute: {name}."), name);
    return false;
}

// Expects the root at index 0 and parents ahead of their children, because a child reads its
// parent's metadata flag during the same pass.
bool CheckRecords(const std::vector<swsvg::SourceElementRecord>& records, std::string& message, AllowListState& state)
{
    if (records.empty() || records[0].node == nullptr)
        return false;
    const wxXmlNode* root = records[0].node;
    const std::string rootNamespace = sw::ToUtf8(root->GetAttribute("xmlns", wxString()));
    if (records[0].name != "svg" || !(rootNamespace.empty() || rootNamespace == kSvgNamespace)) {
        message = SW_TEXT("An unprefixed SVG root in the SVG namespace is required.");
        return false;
    }
    const bool rootHasViewBox = root->HasAttribute("viewBox");

    std::vector<char> inMetadata(records.size(), 0);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const swsvg::SourceElementRecord& record = records[i];
        const wxXmlNode* node = record.node;
        if (node == nullptr)
            return false;
        // The flag passes down from parent to child, so the whole subtree below a metadata element
        // is exempt from the element and attribute lists, though not from the checks on active
        // content, ids and handlers.
        const bool meta =
            record.name == "metadata" || (record.parent >= 0 && inMetadata[static_cast<std::size_t>(record.parent)]);
        inMetadata[i] = meta;

        const std::size_t lastColon = record.name.rfind(':');
        // Prefix and letter case are removed first, so "x:SCRIPT" is caught like "script". This
        // test applies inside metadata too.
        const std::string localName =
            AsciiLower(lastColon == std::string::npos ? record.name : record.name.substr(lastColon + 1));
        if (IsOneOf(localName, {"script", "foreignobject", "a", "animate", "animatetransform", "set"})) {
            message = SW_TEXT("Active SVG content is not supported.");
            return false;
        }
        if (!meta && i != 0) {
            const std::string& name = record.name;
            if (!swsvg::IsGroupOrBasicShapeElementName(name) && !swsvg::IsGradientElementName(name) &&
                !IsOneOf(name, {"defs", "stop", "title", "desc"})) {
                RefuseNamed(message, state, SW_TEXT("Unsupported SVG element: {name}."), name);
                return false;
            }
            wxString xmlns;
            // A repeated declaration must equal the root's own text. If the root declares no
            // namespace, even the SVG one is refused on a nested element.
            if (node->GetAttribute("xmlns", &xmlns) && sw::ToUtf8(xmlns) != rootNamespace) {
                message = SW_TEXT("Nested foreign namespaces are not supported.");
                return false;
            }
        }
        std::string gradientId;
        wxString idText;
        if (node->GetAttribute("id", &idText)) {
            std::string id = sw::ToUtf8(idText);
            // The insertion doubles as the test for duplicates: it reports false when the id is
            // already there. Ids in metadata take part, so one cannot be repeated in the artwork.
            if (id.empty() || !state.ids.insert(id).second) {
                message = SW_TEXT("Empty or duplicate SVG identifiers are not supported.");
                return false;
            }
            if (!meta && swsvg::IsGradientElementName(record.name))
                state.gradientIds.insert(id);
            gradientId = std::move(id);
        }
        for (const wxXmlAttribute* attribute = node->GetAttributes(); attribute; attribute = attribute->GetNext()) {
            const std::string name = sw::ToUtf8(attribute->GetName());
            const std::size_t colon = name.find(':');
            // Handler names are matched after the prefix, so "onclick" and "x:onload" are both
            // refused, and so is any other local name starting with "on".
            const std::string_view local =
                colon == std::string::npos ? std::string_view(name) : std::string_view(name).substr(colon + 1);
            if (HasPrefix(local, "on") || name == "xml:base") {
                message = SW_TEXT("Event handlers and external base URLs are not supported.");
                return false;
            }
            if (meta)
                continue;
            const std::string value = sw::ToUtf8(attribute->GetValue());
            if (!CheckAttribute(record, i, name, TrimXmlSpace(value), rootHasViewBox, state, gradientId, message))
                return false;
        }
    }
    for (const std::string& id : state.referencedIds)
        if (!state.gradientIds.contains(id)) {
            message = SW_TEXT("Paint references must resolve to local linear or radial gradients.");
            return false;
        }
    // Follows the href chain from each gradient, which has at most one link. With a to b and b to
    // a, the walk from a passes b and then meets a again. Each step adds a new id or stops, so the
    // walk ends.
    for (const auto& entry : state.links) {
        std::set<std::string> passed{entry.first};
        for (auto link = state.links.find(entry.first); link != state.links.end();
             link = state.links.find(link->second)) {
            if (!passed.insert(link->second).second) {
                message = SW_TEXT("Cyclic gradient references are not supported.");
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Callers have to go by the result, since a refusal can leave the message empty. The note may be
// null; it is filled only for refusals that name an attribute or element, and is reset on
// admission.
bool CheckGeometryAllowList(const std::vector<swsvg::SourceElementRecord>& records, std::string& message,
                            TextNote* note)
{
    message.clear();
    AllowListState state;
    const bool admitted = CheckRecords(records, message, state);
    if (note)
        *note = admitted ? TextNote() : std::move(state.note);
    return admitted;
}

}  // namespace sw
