/*
 * Walks the live SVG tree with explicit stacks to tell which nodes belong to the document, and
 * refuses edits and pastes that conflict with embedded style sheets. IndexDocumentTree builds the
 * full index; CollectLiveElementSerials uses it to sort out pointers that may be stale before it
 * reads through them. FindInDocumentTree is the lighter walk for a handful of nodes. Both guards
 * report by throwing PreservationError, so a caller has to run them before it changes anything.
 */
#include "commands/TreeIndex.h"

#include <algorithm>
#include <utility>

#include "commands/EditorHost.h"
#include "styles/embedded/ClassStyles.h"
#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/StructureGuard.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

constexpr char kPastedStylesRefused[] = "Pasting embedded styles requires an explicit appearance-only conversion. "
                                        "Copy a flattened version, or cancel and edit the source instead.";

// Kinds drawn in place; their children stay in the rendered context, except
// below a `use`, whose children are not drawn where they stand.
bool IsRenderedKind(wxlunasvg::ElementID id)
{
    using wxlunasvg::ElementID;
    // Unknown counts as rendered, so an element of an unrecognised kind does not cut its
    // descendants off from the rendered set. A kind that is not listed ends the rendered context
    // for everything below it.
    switch (id) {
    case ElementID::Unknown:
    case ElementID::Circle:
    case ElementID::Ellipse:
    case ElementID::G:
    case ElementID::Image:
    case ElementID::Line:
    case ElementID::Path:
    case ElementID::Polygon:
    case ElementID::Polyline:
    case ElementID::Rect:
    case ElementID::Svg:
    case ElementID::Text:
    case ElementID::Tspan:
    case ElementID::Use:
        return true;
    default:
        return false;
    }
}

bool IsXmlNameByte(char c)
{
    // A colon is accepted so that a prefixed name is read whole and split afterwards. Bytes from
    // 0x80 up belong to multi-byte UTF-8 characters; the cast is needed because plain char may be
    // signed, and such bytes would then compare as negative.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
           c == '-' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

DocumentTreeIndex IndexDocumentTree(const wxlunasvg::Document* document)
{
    DocumentTreeIndex index;
    wxlunasvg::SVGElement* root = document ? document->rootElement() : nullptr;
    if (!root)
        return index;
    // Each entry pairs an element with whether its parent passes the rendered context on; the root
    // starts with true.
    std::vector<std::pair<wxlunasvg::SVGElement*, bool>> stack{{root, true}};
    while (!stack.empty()) {
        const auto [element, renderedContext] = stack.back();
        stack.pop_back();
        if (!element || index.reachable.count(element))
            continue;
        index.reachable.emplace(element, element);
        index.order.push_back(element);
        index.nodes.insert(element);
        bool childrenRendered = false;
        if (renderedContext && IsRenderedKind(element->id())) {
            index.rendered.insert(element);
            // A `use` is itself rendered but hands false to its children, which then stay false
            // all the way down.
            childrenRendered = element->id() != wxlunasvg::ElementID::Use;
        }
        // Marks where this element's children begin on the stack, so that only they are reversed.
        // Children A, B, C are pushed in that order and turned into C, B, A; A is popped next, and
        // its whole subtree is taken before B.
        const std::size_t mark = stack.size();
        for (wxlunasvg::SVGNode* child = element->firstChild(); child; child = child->nextSibling()) {
            if (child->isElement())
                stack.emplace_back(static_cast<wxlunasvg::SVGElement*>(child), childrenRendered);
            else if (child->isTextNode())
                index.nodes.insert(child);
        }
        // Pushed in order, reversed so that they are taken in document order.
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
    }
    return index;
}

std::unordered_set<const wxlunasvg::SVGNode*> FindInDocumentTree(const wxlunasvg::Document* document,
                                                                 const std::vector<const wxlunasvg::SVGNode*>& wanted)
{
    std::unordered_set<const wxlunasvg::SVGNode*> found;
    wxlunasvg::SVGElement* root = document ? document->rootElement() : nullptr;
    if (!root || wanted.empty())
        return found;
    // A set, so that a node asked for twice counts once. With the plain list's size the walk could
    // never reach its early stop when `wanted` holds duplicates.
    const std::unordered_set<const wxlunasvg::SVGNode*> asked(wanted.begin(), wanted.end());
    std::vector<const wxlunasvg::SVGElement*> stack{root};
    while (!stack.empty() && found.size() < asked.size()) {
        const wxlunasvg::SVGElement* element = stack.back();
        stack.pop_back();
        if (asked.count(element))
            found.insert(element);
        for (const wxlunasvg::SVGNode* child = element->firstChild(); child; child = child->nextSibling()) {
            if (child->isElement())
                stack.push_back(static_cast<const wxlunasvg::SVGElement*>(child));
            else if (child->isTextNode() && asked.count(child))
                found.insert(child);
        }
    }
    return found;
}

std::vector<std::uint32_t> CollectLiveElementSerials(const wxlunasvg::Document* document,
                                                     const std::vector<wxlunasvg::SVGElement*>& elements)
{
    const DocumentTreeIndex index = IndexDocumentTree(document);
    std::vector<std::uint32_t> serials;
    std::unordered_set<std::uint32_t> seen;
    for (const wxlunasvg::SVGElement* element : elements) {
        // The lookup compares addresses only. It has to come before serial(), because an element
        // that was deleted meanwhile must not be read.
        if (!element || !index.reachable.count(element))
            continue;
        const auto serial = static_cast<std::uint32_t>(element->serial());
        if (seen.insert(serial).second)
            serials.push_back(serial);
    }
    return serials;
}

void GuardStructuralEditStyles(const wxlunasvg::Document* document, const std::string& editName,
                               const std::vector<wxlunasvg::SVGElement*>& elements)
{
    qvSvgDocument* active = CurrentEditorHost().ActiveDocument();
    if (!active || !document || active->GetElementModel() != document)
        return;
    const std::vector<const wxlunasvg::SVGElement*> targets(elements.begin(), elements.end());
    swsvgstyles::Diagnostic diagnostic;
    if (!swsvgstyles::CheckStructuralEdit(*active, editName, targets, diagnostic))
        throw swsvgstyles::PreservationError(diagnostic.message);
}

bool SvgTextHasStyleElement(std::string_view text)
{
    std::size_t at = 0;
    auto skipPast = [&](std::string_view end) {
        const std::size_t found = text.find(end, at);
        // A section without its end mark swallows the rest of the text: `at` moves to the end, the
        // next search for '<' finds nothing and the answer is false.
        at = found == std::string_view::npos ? text.size() : found + end.size();
    };
    while ((at = text.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = text.substr(at);
        if (rest.substr(0, 4) == "<!--") {
            at += 4;
            skipPast("-->");
        } else if (rest.substr(0, 9) == "<![CDATA[") {
            at += 9;
            skipPast("]]>");
        } else if (rest.substr(0, 2) == "<?") {
            at += 2;
            skipPast("?>");
        } else {
            // For "<svg:style>" the loop stops at end = 10, the name is "svg:style", and dropping
            // the prefix leaves "style". "<style-x>" gives "style-x" and does not match. For a
            // closing tag the '/' is no name byte, so the name is empty and the scan moves on by
            // one byte.
            std::size_t end = 1;
            while (end < rest.size() && IsXmlNameByte(rest[end]))
                ++end;
            std::string_view name = rest.substr(1, end - 1);
            const std::size_t colon = name.find(':');
            if (colon != std::string_view::npos)
                name.remove_prefix(colon + 1);
            if (name == "style")
                return true;
            at += end;
        }
    }
    return false;
}

void GuardPastedEmbeddedStyles(std::string_view svgText)
{
    // Only whether a sheet is there counts; other refusals of the reader are
    // the paste's own to report. The scan of the text covers what the reader
    // would not parse (too large, too deep, not XML).
    swsvgstyles::ImportSource source;
    swsvgstyles::ReadDocumentStyles(svgText, source);
    if (source.hasStyleSheet || SvgTextHasStyleElement(svgText))
        throw swsvgstyles::PreservationError(kPastedStylesRefused);
}

}  // namespace sw
