/*
 * Rewrites SVG text by reading it into an XML tree, changing that tree and saving it again. Two
 * passes copy attribute values from the element model onto nested viewports and gradients, matched
 * by id; a third works from the text alone and drops definitions that nothing drawn leads to. Each
 * pass first looks for reasons to do nothing and then returns its input, because the XML round
 * trip is costly. The gradient pass also remembers its last result per thread, keyed by text,
 * tree, mode and model change count.
 */
#include "svg/document/ViewportResources.h"
#include "svg/document/DocumentGradients.h"
#include "svg/validation/OutputValidation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "common/files/SourceFile.h"
#include "common/text/NumberText.h"
#include "common/text/StringOutputStream.h"
#include "common/text/TextConversion.h"
#include "svg/model/Element.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/writer/SvgNumericError.h"
#include "common/text/XmlDocumentLoad.h"

namespace swsvg {

using wxlunasvg::ElementID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace {

// The attributes a nested viewport takes from the model. One that the model lacks is removed from
// the text, while attributes outside this list, such as id, stay as written.
constexpr std::array<const char*, 24> kViewportAttributes = {
    "x",
    "y",
    "width",
    "height",
    "viewBox",
    "preserveAspectRatio",
    "overflow",
    "transform",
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
    "color",
    "clip-rule",
    "visibility",
    "shape-rendering",
};

// Both spellings of the reference are listed, and each is written or removed according to its own
// presence in the model.
constexpr std::array<const char*, 15> kGradientAttributes = {
    "x1",           "y1",   "x2",         "y2", "cx", "cy", "r", "fx", "fy", "fr", "gradientUnits", "gradientTransform",
    "spreadMethod", "href", "xlink:href",
};

// The model's value: the element's own attribute text, empty when absent or
// unknown to the model.
std::string ModelValue(const SVGElement* element, const char* name)
{
    return element->getAttribute(std::string_view(name));
}

std::vector<const SVGElement*> ChildElements(const SVGElement* element)
{
    std::vector<const SVGElement*> children;
    for (const SVGNode* child = element->firstChild(); child; child = child->nextSibling()) {
        if (child->isElement())
            children.push_back(static_cast<const SVGElement*>(child));
    }
    return children;
}

// Every element of the tree, depth first (an element's children in order).
template <typename Visit> void WalkModel(const SVGElement* root, Visit&& visit)
{
    // An explicit stack instead of recursion, so a deep tree does not use up the call stack.
    std::vector<const SVGElement*> stack{root};
    while (!stack.empty()) {
        const SVGElement* element = stack.back();
        stack.pop_back();
        visit(element);
        const std::vector<const SVGElement*> children = ChildElements(element);
        // Pushed in reverse so that the first child is popped first: a root holding a (with child
        // b) and c is visited as root, a, b, c.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

// Every XML element below `root` (not `root` itself), in document order.
template <typename Visit> bool WalkXml(wxXmlNode* root, Visit&& visit)
{
    wxXmlNode* current = root->GetChildren();
    while (current) {
        if (current->GetType() == wxXML_ELEMENT_NODE) {
            // The walk goes on from this node's links after the visit, so a visitor may edit
            // attributes but must not remove nodes. Returning false ends the whole walk.
            if (!visit(current))
                return false;
            if (current->GetChildren()) {
                current = current->GetChildren();
                continue;
            }
        }
        // Climbs until an ancestor has a next sibling. Stopping at `root` keeps the walk inside
        // its subtree, which matters when it starts at an inner node.
        while (current && current != root && !current->GetNext())
            current = current->GetParent();
        if (!current || current == root)
            break;
        current = current->GetNext();
    }
    return true;
}

bool ParseKeepingWhiteSpace(const std::string& utf8, wxXmlDocument& document)
{
    // Silences the toolkit's log messages until the function returns; failure is reported by the
    // result alone.
    wxLogNull quiet;
    // The toolkit tree frees itself recursively: never build it deeper than
    // the limit.
    if (!CheckXmlLimits(utf8))
        return false;
    // Blank text nodes are kept so that the line breaks and indentation of the input survive the
    // round trip; saving without indentation adds none of its own.
    return sw::LoadXmlDocument(utf8, document, wxXMLDOC_KEEP_WHITESPACE_NODES) && document.GetRoot();
}

// The document written back as UTF-8, from its first "<svg" on (the
// writer's XML declaration dropped). Empty, with `written` or `hasRoot`
// false, when writing failed or no "<svg" is left.
std::string WriteFromSvg(wxXmlDocument& document, bool& written, bool& hasRoot)
{
    sw::StringOutputStream stream;
    written = document.Save(stream, wxXML_NO_INDENTATION);
    hasRoot = false;
    if (!written)
        return std::string();
    std::string text = stream.TakeText();
    // Everything before this point is cut off, so comments or a document type ahead of the root go
    // together with the declaration.
    const std::size_t at = text.find("<svg");
    if (at == std::string::npos)
        return std::string();
    hasRoot = true;
    text.erase(0, at);
    return text;
}

void ReplaceAttribute(wxXmlNode* node, const char* name, const std::string& value, bool add)
{
    // Each call removes one attribute, so the loop also clears repeated ones. A value added
    // afterwards goes to the end of the attribute list, which can change the order in the written
    // text.
    while (node->DeleteAttribute(name)) {
    }
    if (add)
        node->AddAttribute(name, sw::FromUtf8(value));
}

// The saved text of an unchanged document is written several times (for the
// load's checks, for the save, for each trial text), and re-reading it as XML
// is most of the allocations of writing an icon with gradient chains: the
// last restoration is kept for the same text over the same, unchanged tree.
// Any edit of any tree moves the model change count.
struct RestoredGradients {
    std::string input;
    std::string output;
    // Used only for comparison as an address, never followed.
    const SVGElement* root = nullptr;
    std::uint64_t changes = 0;
    // Part of the key because the same text and tree can give different results in file and
    // clipboard mode.
    int mode = 0;
    bool valid = false;
};
// 1048576 bytes, applied to input and output separately; larger texts are processed anew each time
// instead of being held in memory.
constexpr std::size_t kMaxRememberedRestoreBytes = std::size_t(1) << 20;

RestoredGradients& LastRestoredGradients()
{
    // One entry per thread, so no lock is needed.
    thread_local RestoredGradients last;
    return last;
}

bool IsPlainViewport(const SVGElement* child)
{
    static constexpr std::array<const char*, 9> kNames = {
        "x", "y", "width", "height", "viewBox", "preserveAspectRatio", "overflow", "transform", "style",
    };
    // The viewport test reads XML nodes, so the model's values are copied onto a temporary element
    // without a parent. Empty values are left off, so that the test meets an absent attribute and
    // not an empty one.
    wxXmlNode probe(wxXML_ELEMENT_NODE, "svg");
    for (const char* name : kNames) {
        const std::string value = ModelValue(child, name);
        if (!value.empty())
            probe.AddAttribute(name, sw::FromUtf8(value));
    }
    return swsvg::IsPlainSvgViewport(&probe);
}

}  // namespace

wxString RestoreNestedViewports(const wxString& svgText, wxlunasvg::Element rootHandle, bool requireAll, bool lenient)
{
    const std::string utf8 = sw::ToUtf8(svgText);
    const std::string restored = RestoreNestedViewportsUtf8(utf8, rootHandle, requireAll, lenient);
    // When nothing changed the caller's own string is returned, which saves converting the text
    // back.
    return restored == utf8 ? svgText : sw::FromUtf8(restored);
}

std::string RestoreNestedViewportsUtf8(const std::string& svgText, wxlunasvg::Element rootHandle, bool requireAll,
                                       bool lenient)
{
    const SVGElement* root = rootHandle.element();
    if (!root)
        return svgText;

    std::map<std::string, int> idCounts;
    if (lenient) {
        bool hasSvgChild = false;
        for (const SVGElement* child : ChildElements(root))
            hasSvgChild = hasSvgChild || child->id() == ElementID::Svg;
        swsvg::ViewBoxRect box;
        const std::string transform(sw::TrimClassicSpace(ModelValue(root, "transform")));
        // The box is parsed before its x and y are looked at, and a failed parse ends the chain. A
        // transform of "none" counts as no transform, but a non-empty style ends the pass.
        if (!hasSvgChild || !swsvg::ParseViewBoxValue(sw::FromUtf8(ModelValue(root, "viewBox")), box) || box.x != 0 ||
            box.y != 0 || (!transform.empty() && transform != "none") || !ModelValue(root, "style").empty())
            return svgText;
        // Counts ids over all elements and not just viewports, so a viewport that shares its id
        // with, say, a path is left alone below.
        WalkModel(root, [&](const SVGElement* element) {
            const std::string id = ModelValue(element, "id");
            if (!id.empty())
                ++idCounts[id];
        });
    }

    std::map<std::string, const SVGElement*> registered;
    WalkModel(root, [&](const SVGElement* element) {
        for (const SVGElement* child : ChildElements(element)) {
            if (child->id() != ElementID::Svg)
                continue;
            const std::string id = ModelValue(child, "id");
            if (lenient) {
                // Only direct children of the root qualify; a viewport nested deeper is passed
                // over without an error.
                if (element == root && !id.empty() && idCounts[id] == 1 && IsPlainViewport(child))
                    registered.emplace(id, child);
            } else {
                // The insertion fails on a repeated id. Only nested viewports are compared with
                // each other here, so an id shared with another kind of element does not throw.
                if (id.empty() || !registered.emplace(id, child).second)
                    throw SvgNumericError("Nested sprite viewports must retain unique SVG IDs.");
            }
        }
    });
    if (registered.empty())
        return svgText;

    wxXmlDocument document;
    if (!ParseKeepingWhiteSpace(svgText, document)) {
        if (lenient)
            return svgText;
        throw SvgNumericError("Nested sprite viewports could not be serialized safely.");
    }

    std::set<std::string> met;
    bool leaveUnchanged = false;
    // The walk starts below the root element, so the outer svg is never matched against the nested
    // ones.
    WalkXml(document.GetRoot(), [&](wxXmlNode* node) {
        if (node->GetName() != "svg")
            return true;
        const std::string id = node->GetAttribute("id", wxString()).utf8_string();
        const auto found = registered.find(id);
        if (found == registered.end()) {
            // Strict mode also refuses a nested svg in the text whose id is missing or not
            // registered from the model.
            if (lenient)
                return true;
            throw SvgNumericError("A nested sprite viewport lost its identity during serialization.");
        }
        if (!met.insert(id).second) {
            if (lenient) {
                // Nodes met earlier may already be edited, but only in the parsed tree, which is
                // dropped when the original text is returned.
                leaveUnchanged = true;
                return false;
            }
            throw SvgNumericError("A nested sprite viewport lost its identity during serialization.");
        }
        for (const char* name : kViewportAttributes) {
            // The model wins in both directions: a fill that it holds replaces the one in the
            // text, and a fill that it lacks is removed from the text.
            const std::string value = ModelValue(found->second, name);
            ReplaceAttribute(node, name, value, !value.empty());
        }
        return true;
    });
    if (leaveUnchanged)
        return svgText;
    // Without `requireAll`, a text holding one of two registered viewports is accepted, as a text
    // of only part of the document would be.
    if (requireAll && !lenient && met.size() < registered.size())
        throw SvgNumericError("A nested sprite viewport was lost during serialization.");

    bool written = false;
    bool hasRoot = false;
    std::string result = WriteFromSvg(document, written, hasRoot);
    // From here on lenient mode throws as well: a failed write is not treated as an irregularity
    // of the input.
    if (!written)
        throw SvgNumericError("Nested sprite viewport serialization failed.");
    if (!hasRoot)
        throw SvgNumericError("The sprite projection root is missing.");
    return result;
}

wxString RestoreGradientResources(const wxString& svgText, wxlunasvg::Element rootHandle, int mode)
{
    const std::string utf8 = sw::ToUtf8(svgText);
    const std::string restored = RestoreGradientResourcesUtf8(utf8, rootHandle, mode);
    return restored == utf8 ? svgText : sw::FromUtf8(restored);
}

std::string RestoreGradientResourcesUtf8(const std::string& svgText, wxlunasvg::Element rootHandle, int mode)
{
    const bool clipboard = mode == GradientResourcesClipboardText;
    // A cheap search that spares most of the work for texts without gradients. Clipboard mode does
    // not take it, so repeated gradient ids in the model are reported there even if the text holds
    // no gradient.
    if (!clipboard && svgText.find("<linearGradient") == std::string::npos &&
        svgText.find("<radialGradient") == std::string::npos)
        return svgText;
    const SVGElement* root = rootHandle.element();
    if (!root)
        return svgText;
    RestoredGradients& last = LastRestoredGradients();
    const std::uint64_t changes = wxlunasvg::modelChangeCount();
    // The cheap comparisons come first and the full text comparison last, so a changed tree is
    // noticed without comparing long strings.
    if (last.valid && last.root == root && last.mode == mode && last.changes == changes && last.input == svgText)
        return last.output;

    std::set<std::string> allIds;
    std::set<std::string> repeatedIds;
    std::map<std::string, const SVGElement*> gradients;
    std::set<std::string> referenced;
    WalkModel(root, [&](const SVGElement* element) {
        // Ids are compared across all elements, so a gradient that shares its id with a shape
        // counts as repeated too.
        const std::string id = ModelValue(element, "id");
        if (!id.empty() && !allIds.insert(id).second)
            repeatedIds.insert(id);
        if (!IsGradient(element))
            return;
        if (!id.empty())
            gradients.emplace(id, element);
        const std::string href = ModelValue(element, "href");
        // A lone "#" names nothing and is skipped.
        if (href.size() > 1 && href[0] == '#')
            referenced.insert(href.substr(1));
    });

    // File text keeps only gradients that refer to another or are referred to. With a pointing to
    // "#b" and an unconnected c, a and b stay and c is dropped.
    if (!clipboard) {
        for (auto it = gradients.begin(); it != gradients.end();) {
            if (ModelValue(it->second, "href").empty() && referenced.count(it->first) == 0)
                it = gradients.erase(it);
            else
                ++it;
        }
    }
    for (const std::string& id : repeatedIds) {
        // A repeated id cannot tell which element is meant. File mode leaves such gradients as
        // written, while clipboard mode throws, but only if the id belongs to a gradient.
        if (gradients.erase(id) != 0 && clipboard)
            throw SvgNumericError("Clipboard gradient resources require unique SVG IDs.");
    }
    if (gradients.empty())
        return svgText;

    wxXmlDocument document;
    if (!ParseKeepingWhiteSpace(svgText, document))
        throw SvgNumericError("SVG gradient resources could not be serialized safely.");

    // Used to catch an id that occurs twice in the text. Gradients of the model that the text
    // lacks are not reported.
    std::set<std::string> met;
    WalkXml(document.GetRoot(), [&](wxXmlNode* node) {
        if (node->GetName() != "linearGradient" && node->GetName() != "radialGradient")
            return true;
        const std::string id = node->GetAttribute("id", wxString()).utf8_string();
        const auto found = gradients.find(id);
        if (found == gradients.end())
            return true;
        if (!met.insert(id).second)
            throw SvgNumericError("An SVG gradient resource lost its unique identity.");
        for (const char* name : kGradientAttributes) {
            // Presence is asked for separately from the value, so an attribute that is present but
            // empty is written as empty, unlike on viewports.
            const bool present = found->second->hasAttribute(std::string_view(name));
            ReplaceAttribute(node, name, ModelValue(found->second, name), present);
        }
        return true;
    });

    bool written = false;
    bool hasRoot = false;
    std::string result = WriteFromSvg(document, written, hasRoot);
    if (!written)
        throw SvgNumericError("SVG gradient serialization failed.");
    if (!hasRoot)
        throw SvgNumericError("The SVG root is missing after gradient serialization.");
    // Only a completed rewrite is remembered; the early returns and the exceptions above leave the
    // previous entry in place.
    if (svgText.size() <= kMaxRememberedRestoreBytes && result.size() <= kMaxRememberedRestoreBytes)
        last = RestoredGradients{svgText, result, root, changes, mode, true};
    return result;
}

namespace {

bool IsDefinitionName(const wxString& qualified)
{
    // The namespace prefix is cut off, so "svg:mask" and "mask" are treated alike.
    const wxString name = qualified.AfterLast(':');
    return name == "clipPath" || name == "mask" || name == "marker" || name == "pattern" ||
           name == "linearGradient" || name == "radialGradient" || name == "symbol";
}

bool IsNameSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The ids a text names by url(#id), quoted or not.
void CollectUrlReferences(std::string_view text, std::set<std::string>& ids)
{
    // The search resumes just after each "url(", so a value or style sheet with several references
    // yields all of them.
    for (std::size_t at = text.find("url("); at != std::string_view::npos; at = text.find("url(", at + 4)) {
        std::size_t p = at + 4;
        while (p < text.size() && IsNameSpace(text[p]))
            ++p;
        if (p < text.size() && (text[p] == '"' || text[p] == '\''))
            ++p;
        if (p >= text.size() || text[p] != '#')
            continue;
        // The id ends at a closing bracket, a quote or white space, so url( '#a' ) gives "a". An
        // id cut short by the end of the text is still taken.
        const std::size_t start = ++p;
        while (p < text.size() && text[p] != ')' && text[p] != '"' && text[p] != '\'' && !IsNameSpace(text[p]))
            ++p;
        if (p > start)
            ids.emplace(text.substr(start, p - start));
    }
}

// What one element names: url(#id) in any attribute, "#id" in an href, and
// url(#id) in the text of a style element.
void CollectElementReferences(const wxXmlNode* node, std::set<std::string>& ids)
{
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
        const std::string value = a->GetValue().utf8_string();
        const wxString name = a->GetName().AfterLast(':');
        if (name == "href") {
            const std::size_t first = value.find_first_not_of(" \t\r\n");
            if (first != std::string::npos && value[first] == '#') {
                const std::size_t last = value.find_last_not_of(" \t\r\n");
                // The count drops the "#" and outer blanks: in " #ab " first is 1 and last is 3,
                // so two characters from position 2 give "ab".
                ids.insert(value.substr(first + 1, last - first));
            }
            continue;
        }
        if (value.find("url(") != std::string::npos)
            CollectUrlReferences(value, ids);
    }
    if (node->GetName().AfterLast(':') == "style") {
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
                CollectUrlReferences(child->GetContent().utf8_string(), ids);
        }
    }
}

bool IsWhiteSpaceText(const wxXmlNode* node)
{
    if (!node || node->GetType() != wxXML_TEXT_NODE)
        return false;
    // A text node without content counts as blank too.
    for (const wxUniChar c : node->GetContent()) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

// Takes `node` out of its parent with the blank text before it (its line).
void RemoveWithItsLine(wxXmlNode* node)
{
    wxXmlNode* parent = node->GetParent();
    wxXmlNode* before = nullptr;
    // Nodes link only forward, so the preceding sibling is found by walking from the parent's
    // first child.
    for (wxXmlNode* child = parent->GetChildren(); child && child != node; child = child->GetNext())
        before = child;
    if (IsWhiteSpaceText(before)) {
        parent->RemoveChild(before);
        delete before;
    }
    // RemoveChild only unlinks the node; deleting it then frees it with everything below it. The
    // node must therefore have a parent.
    parent->RemoveChild(node);
    delete node;
}

}  // namespace

std::string PruneUnreferencedResourcesUtf8(const std::string& svgText)
{
    // A plain text search that may match too much, for example a longer tag name; that costs a
    // parse but cannot change the result.
    bool mayHold = false;
    for (const char* tag : {"<clipPath", "<mask", "<marker", "<pattern", "<linearGradient", "<radialGradient",
                            "<symbol", ":clipPath", ":mask", ":marker", ":pattern", ":linearGradient",
                            ":radialGradient", ":symbol"})
        mayHold = mayHold || svgText.find(tag) != std::string::npos;
    if (!mayHold)
        return svgText;
    wxXmlDocument document;
    if (!ParseKeepingWhiteSpace(svgText, document))
        throw SvgNumericError("The copied SVG could not be read to leave out unused definitions.");

    // What lies outside every definition is what the copy draws; it names
    // the definitions it uses, and those name further ones.
    std::map<std::string, wxXmlNode*> definitions;
    std::set<std::string> named;
    // WalkXml leaves out the node it starts from, so the root's own references are collected
    // first.
    CollectElementReferences(document.GetRoot(), named);
    WalkXml(document.GetRoot(), [&](wxXmlNode* node) {
        bool inside = false;
        // The climb includes the node itself, so the attributes of a definition do not count as
        // drawn, and neither does anything below it.
        for (const wxXmlNode* up = node; up && up != document.GetRoot() && !inside; up = up->GetParent())
            inside = IsDefinitionName(up->GetName());
        if (IsDefinitionName(node->GetName())) {
            const std::string id = node->GetAttribute("id", wxString()).utf8_string();
            // Definitions without an id cannot be referenced and are not entered; of several with
            // the same id the first one is used.
            if (!id.empty())
                definitions.emplace(id, node);
        }
        if (!inside)
            CollectElementReferences(node, named);
        return true;
    });
    std::set<const wxXmlNode*> kept;
    // Follows references from what is drawn. If a shape names clip path c and something in c names
    // gradient g, c is kept first, g becomes pending and is kept in turn.
    std::vector<std::string> pending(named.begin(), named.end());
    while (!pending.empty()) {
        const std::string id = pending.back();
        pending.pop_back();
        const auto found = definitions.find(id);
        // A definition already kept is not expanded again, which ends the loop when definitions
        // refer to each other in a circle.
        if (found == definitions.end() || !kept.insert(found->second).second)
            continue;
        std::set<std::string> further;
        CollectElementReferences(found->second, further);
        WalkXml(found->second, [&](wxXmlNode* node) {
            CollectElementReferences(node, further);
            return true;
        });
        pending.insert(pending.end(), further.begin(), further.end());
    }

    // The outermost unused definitions: what they hold goes with them.
    std::vector<wxXmlNode*> unused;
    // Holds the listed definitions and everything below them. The walk meets parents before
    // children, so looking at the direct parent is enough.
    std::set<const wxXmlNode*> going;
    WalkXml(document.GetRoot(), [&](wxXmlNode* node) {
        // A definition below one already listed is only marked. Listing it as well would remove it
        // a second time after the outer one had freed it.
        if (IsDefinitionName(node->GetName()) && !kept.count(node) && !going.count(node->GetParent())) {
            unused.push_back(node);
            going.insert(node);
        } else if (going.count(node->GetParent())) {
            going.insert(node);
        }
        return true;
    });
    if (unused.empty())
        return svgText;
    std::set<wxXmlNode*> emptied;
    for (wxXmlNode* node : unused) {
        wxXmlNode* parent = node->GetParent();
        RemoveWithItsLine(node);
        // The parent pointer is still valid here: a listed node never lies below another listed
        // one, so no removal in this loop frees it.
        if (parent->GetName().AfterLast(':') == "defs")
            emptied.insert(parent);
    }
    for (wxXmlNode* defs : emptied) {
        bool holds = false;
        // Blank text alone does not keep a defs element, but any other node, even a comment, does.
        for (const wxXmlNode* child = defs->GetChildren(); child && !holds; child = child->GetNext())
            holds = !IsWhiteSpaceText(child);
        // A defs element with an id stays even when it is empty.
        if (!holds && defs->GetParent() && defs->GetAttribute("id", wxString()).empty())
            RemoveWithItsLine(defs);
    }
    bool written = false;
    bool hasRoot = false;
    std::string result = WriteFromSvg(document, written, hasRoot);
    if (!written || !hasRoot)
        throw SvgNumericError("The copied SVG could not be written without its unused definitions.");
    return result;
}

}  // namespace swsvg
