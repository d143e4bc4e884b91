/*
 * Decides whether an SVG with embedded CSS can be edited with its styling kept, and supplies the
 * tree and text helpers for that work. ReadStyles filters the text by cheap scans, parses it once,
 * applies the limits, then checks elements and collected rules; the first refusal fills the
 * diagnostic and ends the reading. BuildRendererCopy separately prepares text for drawing by
 * dropping rules without declarations. A mutex-guarded registry maps documents to their style
 * models through weak pointers, so it does not keep a model alive. The remaining functions walk
 * element trees, look up property ids, and read and write styled XML.
 */
#include "styles/embedded/DocumentStyles.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "common/text/XmlIndentation.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/optimize/XmlTreeWriter.h"
#include "svg/validation/XmlTreeLoader.h"
#include "svg/writer/SvgNumericError.h"

namespace swsvgstyles {

namespace {

constexpr const char* kUnsupportedContent =
    "This SVG contains resources, metadata, or elements that cannot yet be preserved safely together with embedded "
    "styles. Review the original source or open an explicit flattened copy.";
constexpr const char* kGeometryMessage =
    "CSS geometry declarations cannot yet be preserved through editor geometry changes. Review the source or open an "
    "explicit flattened copy.";
// Each prefix ends in a semicolon, so a data URI without parameters after its type is not matched.
constexpr std::string_view kEmbeddedBitmapPrefixes[] = {"data:image/png;", "data:image/jpeg;", "data:image/gif;",
                                                         "data:image/bmp;"};
constexpr const char* kTooLargeStyled = "Embedded-style source exceeds the 8 MiB limit.";

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Everything a styled icon may hold. Class rules reach only the elements
// that may carry a class; the rest (definitions, text, use, images, filter
// primitives) keep the attributes they were written with, and the writer
// gives them back as the element model holds them. Scripts, foreign markup,
// animation and metadata stay outside.
bool IsStyledContentName(std::string_view name)
{
    if (name.size() > 2 && name.substr(0, 2) == "fe")
        return IsOneOf(name, {"feBlend", "feColorMatrix", "feComponentTransfer", "feComposite", "feConvolveMatrix",
                              "feDiffuseLighting", "feDisplacementMap", "feDistantLight", "feDropShadow", "feFlood",
                              "feFuncA", "feFuncB", "feFuncG", "feFuncR", "feGaussianBlur", "feImage", "feMerge",
                              "feMergeNode", "feMorphology", "feOffset", "fePointLight", "feSpecularLighting",
                              "feSpotLight", "feTile", "feTurbulence"});
    return IsOneOf(name, {"svg",      "g",      "path",   "rect",          "circle",         "ellipse", "polygon",
                          "polyline", "line",   "style",  "defs",          "linearGradient", "radialGradient",
                          "stop",     "title",  "desc",   "clipPath",      "mask",           "pattern", "marker",
                          "symbol",   "use",    "image",  "text",          "tspan",          "textPath", "a",
                          "switch",   "filter"});
}

// The names here, apart from style, are the ones IsClassCapableElement lists by id. The two lists
// must change together, or a class could be accepted on an element that the id test then rejects.
bool MayCarryClass(std::string_view name)
{
    return IsOneOf(name, {"svg", "g", "path", "rect", "circle", "ellipse", "polygon", "polyline", "line", "style"});
}

// Tested against declarations in style attributes and sheets. The same names written as plain
// attributes are not refused by this test.
bool IsEffectName(std::string_view name)
{
    return IsOneOf(name, {"transform", "filter", "mask", "clip-path", "marker-start", "marker-mid", "marker-end"});
}

// A picture carried in the file itself, of a kind the element model decodes
// (never SVG, which could bring content of its own).
bool IsEmbeddedBitmap(std::string_view href)
{
    // Sixteen characters are enough, as the longest prefix, "data:image/jpeg;", has exactly that
    // length. Cutting first avoids lower-casing a whole encoded picture.
    const std::string lower = LowerAscii(href.substr(0, 16));
    return std::any_of(std::begin(kEmbeddedBitmapPrefixes), std::end(kEmbeddedBitmapPrefixes),
                       [&](std::string_view prefix) { return lower.rfind(prefix, 0) == 0; });
}

// Like the effect names, these are refused as CSS declarations but accepted as ordinary
// attributes, since the editor changes geometry through attributes.
bool IsGeometryName(std::string_view name)
{
    return IsOneOf(name, {"d", "x", "y", "cx", "cy", "r", "rx", "ry", "width", "height"});
}

// The element nodes of a tree in document order with their levels (the
// root is level 1), walked without recursion.
template <typename Visit>
bool WalkXmlElements(wxXmlNode* root, Visit&& visit)
{
    wxXmlNode* node = root;
    std::size_t level = 1;
    while (node) {
        if (node->GetType() == wxXML_ELEMENT_NODE && !visit(*node, level))
            return false;
        if (node->GetType() == wxXML_ELEMENT_NODE && node->GetChildren()) {
            node = node->GetChildren();
            ++level;
            continue;
        }
        // Climbs until a node with a next sibling is found, taking one level off per step.
        // Reaching the root ends the walk, so siblings of the root itself are not visited.
        while (node && node != root && !node->GetNext()) {
            node = node->GetParent();
            --level;
        }
        if (!node || node == root)
            break;
        node = node->GetNext();
    }
    return true;
}

// A CSS failure met in a document carries the document family's prefix.
void ReportCssFailure(Diagnostic& target, const Diagnostic& css)
{
    target = css;
    if (target.code.rfind("svg.styles.", 0) != 0)
        target.code = "svg.styles." + target.code;
}

// Size and nesting are measured on the raw text before a tree is built, so oversized input costs
// no parse. A false result does not tell which of the checks failed.
bool LoadTree(std::string_view utf8, wxXmlDocument& document, bool keepWhitespace)
{
    if (utf8.size() > kMaxReadSourceBytes || !sw::XmlNestingWithin(utf8, kMaxReadDepth))
        return false;
    // Space between the runs of a text is part of what it draws.
    return swsvg::LoadXmlTreeInOnePass(utf8, document, keepWhitespace, {}, true) && document.GetRoot();
}

// The text of the comments in a sheet.
std::string StyleCommentText(const wxXmlNode& node)
{
    std::string text;
    for (const wxXmlNode* child = node.GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_COMMENT_NODE)
            text += sw::ToUtf8(child->GetContent());
    return text;
}

// Checks one element and appends the rules of a style element to `rules`, which the caller shares
// across the whole walk so that several sheets add up to one list in document order. The
// declarations in those rules are checked later by ReadStyles; this function checks the names in
// inline styles.
bool CheckElement(wxXmlNode& element, std::vector<Rule>& rules, Diagnostic& diagnostic)
{
    const std::string name = sw::ToUtf8(element.GetName());
    if (!IsStyledContentName(name))
        return diagnostic.Fail("svg.styles.unsupported_content", kUnsupportedContent);
    if (name == "style") {
        wxString value;
        // A missing type is accepted, but one that is present must be exactly "text/css", so an
        // empty type is refused.
        if (element.GetAttribute("type", &value) && value != "text/css")
            return diagnostic.Fail("svg.styles.type", "Only embedded CSS stylesheets are editable.");
        // An empty media value or "all" applies everywhere and is accepted. Other values make the
        // rules conditional, and the mere presence of scoped is enough for a refusal.
        const bool conditionalMedia = element.GetAttribute("media", &value) && !value.empty() && value != "all";
        if (conditionalMedia || element.HasAttribute("scoped"))
            return diagnostic.Fail("svg.styles.conditional",
                                   "Conditional or scoped embedded styles require source review; this version does not "
                                   "flatten their conditions silently.");
        // The document reads no rules from a comment, but a page that reads
        // the icon as HTML takes its words as CSS: they may name nothing
        // outside the file.
        if (!IsSafeStyleText(StyleCommentText(element)))
            return diagnostic.Fail("svg.styles.embedded_styles.external_resource",
                                   "Embedded styles accept only local url(#fragment) resources.");
        Diagnostic css;
        if (!ParseStyleSheet(StyleElementText(element), rules, css)) {
            ReportCssFailure(diagnostic, css);
            return false;
        }
    }
    if (element.HasAttribute(wxS("class")) && !MayCarryClass(name))
        return diagnostic.Fail("svg.styles.resource_class",
                               "Styles assigned to SVG resources are source-managed; this version cannot safely edit "
                               "those resource bindings.");
    for (const wxXmlAttribute* attribute = element.GetAttributes(); attribute; attribute = attribute->GetNext()) {
        const std::string attributeName = sw::ToUtf8(attribute->GetName());
        const std::string value = sw::ToUtf8(attribute->GetValue());
        // Empty references and local fragments pass. A data URI passes only on an image element
        // and only for the bitmap kinds listed above, so the same URI on a use element is refused.
        if ((attributeName == "href" || attributeName == "xlink:href") && !value.empty() && value[0] != '#' &&
            !(name == "image" && IsEmbeddedBitmap(value)))
            return diagnostic.Fail("svg.styles.resource",
                                   "External SVG resource references are not fetched or preserved by this editing "
                                   "workflow.");
        // Runs on every attribute and not just on style, because presentation attributes such as
        // fill can also hold a url() reference.
        if (!IsSafeStyleText(value))
            return diagnostic.Fail("svg.styles.resource",
                                   "Embedded styles contain an external resource or unresolved variable. Use the "
                                   "source editor instead.");
        if (attributeName != "style")
            continue;
        std::vector<Declaration> declarations;
        Diagnostic css;
        if (!ParseDeclarations(value, declarations, css)) {
            ReportCssFailure(diagnostic, css);
            return false;
        }
        // Geometry and effects are editable as attributes, so a CSS declaration of the same name
        // would compete with the edited attribute. The inline style is refused instead.
        for (const Declaration& declaration : declarations) {
            if (IsGeometryName(declaration.name))
                return diagnostic.Fail("svg.styles.geometry", kGeometryMessage);
            if (IsEffectName(declaration.name))
                return diagnostic.Fail("svg.styles.transform",
                                       "Styled transforms require source review or an explicitly flattened copy.");
        }
    }
    return true;
}

// Models known for each document, keyed by the document's address. The mutex covers the map and
// its lists. As the key is a bare pointer, an entry left behind could be found by a later document
// created at the same address; ForgetDocument removes it.
struct Registry {
    std::mutex mutex;
    std::unordered_map<const wxlunasvg::Document*, std::vector<std::weak_ptr<DocumentStyles>>> entries;
};

// A function-local static is created on first use, and the language makes that creation
// thread-safe.
Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

}  // namespace

namespace {

// Returns true both for an accepted styled source and for one without a sheet, so callers tell
// them apart by hasStyleSheet. On success with a sheet, source also holds the parsed tree. A
// refusal after the sheet was found still leaves hasStyleSheet and the source text set beside the
// diagnostic.
bool ReadStyles(std::string_view svgText, ImportSource& source, bool copyWithoutSheet)
{
    source = ImportSource{};
    if (copyWithoutSheet)
        source.source.assign(svgText);
    Diagnostic& diagnostic = source.diagnostic;
    // This is only a text test: "<style" may sit in a comment or begin a longer name. A hit means
    // the source has to be parsed to find out, a miss settles the question.
    const bool mayHoldStyle = svgText.find("<style") != std::string_view::npos;
    // Refused before any tree is built: a paste of any size reaches here.
    // Without the text "<style" there is no sheet to read, and no limit of
    // its own: the text here is the sanitiser's rewrite, which indents and
    // so outgrows its source, whose limit was held where it was read.
    if (mayHoldStyle && svgText.size() > kMaxReadSourceBytes)
        return diagnostic.Fail("svg.styles.limit", kTooLargeStyled);
    if (!sw::XmlNestingWithin(svgText, kMaxReadDepth)) {
        // The same nesting limit gives two codes: a possible styled source is told about depth,
        // while an unstyled one gets the general XML failure.
        if (mayHoldStyle)
            return diagnostic.Fail("svg.styles.depth", "Embedded-style documents are limited to 128 nested elements.");
        return diagnostic.Fail("svg.styles.xml", "The embedded-style source could not be parsed as XML.");
    }
    // Without the text "<style" no element can be named style: an unstyled
    // source is not parsed a second time on its way into the editor.
    if (!mayHoldStyle)
        return true;

    const auto tree = std::make_shared<wxXmlDocument>();
    wxXmlDocument& document = *tree;
    if (!swsvg::LoadXmlTreeInOnePass(svgText, document, false, {}, true) || !document.GetRoot())
        return diagnostic.Fail("svg.styles.xml", "The embedded-style source could not be parsed as XML.");

    std::size_t elementCount = 0;
    std::size_t deepest = 0;
    // This first walk only measures and looks for a sheet. The limits below are therefore applied
    // after the whole tree is counted, and only if a style element really exists. The visitor
    // returns true throughout, so the walk's result carries nothing.
    WalkXmlElements(document.GetRoot(), [&](wxXmlNode& node, std::size_t level) {
        ++elementCount;
        deepest = std::max(deepest, level);
        if (node.GetName() == wxS("style"))
            source.hasStyleSheet = true;
        return true;
    });
    if (!source.hasStyleSheet)
        return true;
    // Without copyWithoutSheet the text is copied only at this point, so an unstyled source costs
    // no copy.
    if (!copyWithoutSheet)
        source.source.assign(svgText);
    if (elementCount > kMaxStyledElements)
        return diagnostic.Fail("svg.styles.limit", "Embedded-style documents are limited to 10,000 elements.");
    if (deepest > kMaxStyledDepth)
        return diagnostic.Fail("svg.styles.depth", "Embedded-style documents are limited to 128 nested elements.");
    if (svgText.size() > kMaxStyledSourceBytes)
        return diagnostic.Fail("svg.styles.limit", kTooLargeStyled);

    std::vector<Rule> rules;
    // The second walk does the detailed checks, now that element count and depth are known to be
    // within bounds. CheckElement sets the diagnostic itself, so a plain false is enough here.
    if (!WalkXmlElements(document.GetRoot(),
                         [&](wxXmlNode& node, std::size_t) { return CheckElement(node, rules, diagnostic); }))
        return false;

    std::uint64_t declarationCount = 0;
    // Sheet declarations get the same name checks as inline styles, plus a check of the value,
    // which CheckElement covered only for attributes.
    for (const Rule& rule : rules) {
        declarationCount += rule.declarations.size();
        for (const Declaration& declaration : rule.declarations) {
            if (IsGeometryName(declaration.name))
                return diagnostic.Fail("svg.styles.geometry", kGeometryMessage);
            if (IsEffectName(declaration.name) || !IsSafeStyleText(declaration.value))
                return diagnostic.Fail("svg.styles.preservation",
                                       "A stylesheet declaration cannot be preserved safely through editor "
                                       "normalization. Review the source or open an explicitly flattened copy.");
        }
    }
    // Estimates matching as if every rule and declaration were tried on every element. With 20
    // rules, 60 declarations and 500 elements that is (60 + 20) * 500 = 40,000 units, compared
    // with the budget.
    if ((declarationCount + rules.size()) * elementCount > kMaxMatchingWork)
        return diagnostic.Fail("svg.styles.work_limit",
                               "The embedded stylesheet exceeds this version's bounded matching budget. Use the source "
                               "editor or an explicit flattened copy.");
    // The same reading ParseStyledXml makes of this text, which has passed
    // its limits: the mapping that follows a load uses it as it is.
    source.tree = tree;
    diagnostic.Clear();
    return true;
}

}  // namespace

// Keeps a copy of the text in source whatever the outcome, including for an unstyled or refused
// icon.
bool ReadDocumentStyles(std::string_view svgText, ImportSource& source) { return ReadStyles(svgText, source, true); }

// Runs the same checks, but leaves the text empty unless a style element was found, for callers
// that do not need an unstyled source back.
bool ReadDocumentSheet(std::string_view svgText, ImportSource& source) { return ReadStyles(svgText, source, false); }

// Starts from an exact copy, and most early exits return true with that copy untouched: no sheet,
// too much text or too many elements, CSS that cannot be read, or no empty rule to remove. False
// is kept for XML that cannot be parsed or written back.
bool BuildRendererCopy(std::string_view svgText, std::string& rendererText, Diagnostic& diagnostic)
{
    rendererText.assign(svgText);
    diagnostic.Clear();
    if (svgText.find("<style") == std::string_view::npos || svgText.size() > kMaxStyledSourceBytes)
        return true;
    wxXmlDocument document;
    // Whitespace is kept, unlike in the editing reads, because this tree is written out again for
    // drawing and spaces between text runs are visible.
    if (!LoadTree(svgText, document, true))
        return diagnostic.Fail("svg.styles.renderer_xml", "The stylesheet renderer copy could not be parsed as XML.");

    std::vector<wxXmlNode*> styles;
    std::size_t elementCount = 0;
    WalkXmlElements(document.GetRoot(), [&](wxXmlNode& node, std::size_t) {
        // Returning false ends the walk one element past the limit. The count then exceeds the
        // limit, which is how the test after the walk recognises the early stop.
        if (++elementCount > kMaxStyledElements)
            return false;
        if (node.GetName() == wxS("style"))
            styles.push_back(&node);
        return true;
    });
    if (elementCount > kMaxStyledElements)
        return true;

    std::vector<std::vector<Rule>> own(styles.size());
    std::vector<Rule> carried;
    bool anyEmpty = false;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        const std::string text = StyleElementText(*styles[i]);
        Diagnostic ignored;
        // Each sheet is read twice: own[i] holds its rules apart so they can go back into the same
        // element, while carried accumulates across sheets as the reading in CheckElement does. A
        // failure in either leaves the renderer with the original text.
        if (!ParseStyleSheet(text, own[i], ignored) || !ParseStyleSheet(text, carried, ignored))
            return true;
        for (const Rule& rule : own[i])
            anyEmpty = anyEmpty || rule.declarations.empty();
    }
    if (!anyEmpty)
        return true;

    // Once one empty rule is found, every sheet is rewritten from its parsed rules, including
    // those that had none. Comments and the original layout inside the sheets are lost, which
    // affects this copy and not the source.
    for (std::size_t i = 0; i < styles.size(); ++i) {
        std::vector<Rule>& rules = own[i];
        rules.erase(std::remove_if(rules.begin(), rules.end(), [](const Rule& r) { return r.declarations.empty(); }),
                    rules.end());
        // RemoveChild only unlinks a node and does not free it, so the delete is needed to avoid a
        // leak.
        while (wxXmlNode* child = styles[i]->GetChildren()) {
            styles[i]->RemoveChild(child);
            delete child;
        }
        const std::string sheet = FormatStyleSheet(rules);
        // A sheet made up solely of empty rules ends as a style element without content.
        if (!sheet.empty())
            styles[i]->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), sw::FromUtf8(sheet)));
    }
    std::string written;
    if (!swsvg::WriteXmlTreeAsUtf8(document, wxXML_NO_INDENTATION, written))
        return diagnostic.Fail("svg.styles.renderer_xml", "The stylesheet renderer copy could not be serialized.");
    // Formatting and escaping can lengthen the text. A result over the limit is dropped in favour
    // of the original.
    if (written.size() <= kMaxStyledSourceBytes)
        rendererText = std::move(written);
    return true;
}

// Adds the model to the document's list unless it is there already. Expired entries are swept
// first, so repeated registration does not let the list grow without end. A null model just
// performs the sweep.
void RegisterDocumentStyles(const wxlunasvg::Document* document, const std::shared_ptr<DocumentStyles>& styles)
{
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    auto& list = registry.entries[document];
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& weak) { return weak.expired(); }), list.end());
    if (styles) {
        const bool known =
            std::any_of(list.begin(), list.end(), [&](const auto& weak) { return weak.lock().get() == styles.get(); });
        if (!known)
            list.push_back(styles);
    }
    // The lookup above creates an entry when none exists, so an empty list is removed again to
    // leave no trace of the document.
    if (list.empty())
        registry.entries.erase(document);
}

// Drops the document's entry. The models themselves are untouched, since the registry holds weak
// pointers to them.
void ForgetDocument(const wxlunasvg::Document* document)
{
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    registry.entries.erase(document);
}

// Returns strong pointers in order of registration, so the models stay alive for the caller after
// the lock is released even if their owners let go. Expired entries found on the way are removed.
std::vector<std::shared_ptr<DocumentStyles>> RegisteredDocumentStyles(const wxlunasvg::Document* document)
{
    std::vector<std::shared_ptr<DocumentStyles>> models;
    Registry& registry = TheRegistry();
    {
        const std::lock_guard<std::mutex> lock(registry.mutex);
        const auto found = registry.entries.find(document);
        if (found == registry.entries.end())
            return models;
        auto& list = found->second;
        for (auto it = list.begin(); it != list.end();) {
            if (auto model = it->lock()) {
                models.push_back(std::move(model));
                ++it;
            } else {
                it = list.erase(it);
            }
        }
        if (list.empty())
            registry.entries.erase(found);
    }
    return models;
}

// The order matters to CompareComputedAppearance, which reports the first differing property in
// this sequence. PropertyIdOf keeps views into these strings, so the list must stay a constant
// static.
const std::vector<std::string>& PresentationProperties()
{
    static const std::vector<std::string> names = {
        "fill",         "fill-opacity",     "fill-rule",        "stroke",         "stroke-width",     "stroke-opacity",
        "stroke-linecap", "stroke-linejoin", "stroke-miterlimit", "stroke-dasharray", "stroke-dashoffset", "opacity",
        "color",        "visibility",       "display",          "clip-path",      "mask",             "filter",
        "font-family",  "font-size",        "font-style",       "font-weight",    "text-anchor",      "dominant-baseline",
        "pointer-events", "clip-rule"};
    return names;
}

// Caches the ids of the presentation properties plus class and style, which spares the name lookup
// for the properties asked about most in the comparison loops. Other names still go through
// propertyIdFromName, so the result does not depend on the cache.
wxlunasvg::PropertyID PropertyIdOf(std::string_view name)
{
    static const std::unordered_map<std::string_view, wxlunasvg::PropertyID> known = [] {
        std::unordered_map<std::string_view, wxlunasvg::PropertyID> table;
        for (const std::string& property : PresentationProperties())
            table.emplace(property, wxlunasvg::propertyIdFromName(property));
        for (std::string_view other : {std::string_view("class"), std::string_view("style")})
            table.emplace(other, wxlunasvg::propertyIdFromName(other));
        return table;
    }();
    const auto found = known.find(name);
    return found != known.end() ? found->second : wxlunasvg::propertyIdFromName(name);
}

bool IsClassCapableElement(wxlunasvg::ElementID id)
{
    using wxlunasvg::ElementID;
    switch (id) {
    case ElementID::Circle:
    case ElementID::Ellipse:
    case ElementID::G:
    case ElementID::Line:
    case ElementID::Path:
    case ElementID::Polygon:
    case ElementID::Polyline:
    case ElementID::Rect:
    case ElementID::Svg:
        return true;
    default:
        return false;
    }
}

// Lists elements in document order with the root first, or nothing for a document without a root.
// Style elements and opaque content are skipped together with whatever is below them.
std::vector<wxlunasvg::SVGElement*> CollectElements(const wxlunasvg::Document& document)
{
    std::vector<wxlunasvg::SVGElement*> elements;
    wxlunasvg::SVGElement* root = document.rootElement();
    if (!root)
        return elements;
    const auto add = [&](wxlunasvg::SVGElement* element) {
        // The check comes before the insertion, so exactly kMaxStyledElements elements are allowed
        // and the next one throws.
        if (elements.size() == kMaxStyledElements)
            throw swsvg::SvgNumericError(wxString("Embedded-style document exceeds the 10,000-element limit."));
        elements.push_back(element);
    };
    add(root);
    wxlunasvg::SVGNode* node = root->firstChild();
    while (node) {
        wxlunasvg::SVGElement* element = node->isElement() ? static_cast<wxlunasvg::SVGElement*>(node) : nullptr;
        // Content held as markup has no element of the source tree beside it,
        // and what a use element shows is a copy the model made, not source.
        const bool listed = element && element->id() != wxlunasvg::ElementID::Style &&
                            element->id() != wxlunasvg::ElementID::Opaque;
        if (listed)
            add(element);
        // A use element is listed itself, but its children are passed over.
        const bool descend = listed && element->id() != wxlunasvg::ElementID::Use;
        if (descend && element->firstChild()) {
            node = element->firstChild();
            continue;
        }
        // Climbs to the nearest ancestor with a following sibling; arriving at the root means the
        // whole tree has been walked.
        while (node && node != root && !node->nextSibling())
            node = node->parentElement();
        if (!node || node == root)
            break;
        node = node->nextSibling();
    }
    return elements;
}

// Builds the tree without whitespace-only text, as ReadStyles does. Size is tested separately from
// LoadTree so that it gets its own code, while excessive nesting is reported as an XML failure.
bool ParseStyledXml(std::string_view svgText, wxXmlDocument& document, Diagnostic& diagnostic)
{
    diagnostic.Clear();
    if (svgText.size() > kMaxStyledSourceBytes)
        return diagnostic.Fail("svg.styles.limit", kTooLargeStyled);
    // The one-pass loader reports no position, so this failure has none.
    if (!LoadTree(svgText, document, false))
        return diagnostic.Fail("svg.styles.xml", "The embedded-style source could not be parsed as XML.");
    return true;
}

// Writes with an indent of two. A failed write clears whatever was produced, so callers must treat
// an empty string as failure.
std::string WriteStyledXml(const wxXmlDocument& document)
{
    std::string text;
    if (!swsvg::WriteXmlTreeAsUtf8(document, 2, text, true))
        text.clear();
    return text;
}

// Deleting before adding prevents a duplicate attribute, as AddAttribute does not look for an
// existing one. A replaced attribute therefore moves to the end of the list. An empty value
// removes the attribute.
void SetXmlAttribute(wxXmlNode& node, std::string_view name, std::string_view value)
{
    const wxString wideName = sw::FromUtf8(name);
    node.DeleteAttribute(wideName);
    if (!value.empty())
        node.AddAttribute(wideName, sw::FromUtf8(value));
}

// Refuses text holding one of the listed words or a url() that is not a local fragment. Matching
// is done on a lower-case copy, whose positions are also used to cut the argument from the
// original text.
bool IsSafeStyleText(std::string_view text)
{
    const std::string lower = LowerAscii(text);
    for (const char* banned : {"var(", "@import", "expression(", "javascript:"})
        if (lower.find(banned) != std::string::npos)
            return false;
    // Every url( is inspected, however its argument is spaced or quoted: an
    // argument that is not a local fragment, or one never closed, is refused.
    std::size_t at = 0;
    while ((at = lower.find("url", at)) != std::string::npos) {
        std::size_t open = at + 3;
        while (open < lower.size() && IsCssSpace(lower[open]))
            ++open;
        // Moves past this "url" before deciding, so a word that merely contains it, with no
        // bracket after it, cannot hold the loop at the same place.
        at += 3;
        if (open >= lower.size() || lower[open] != '(')
            continue;
        const std::size_t close = lower.find(')', open + 1);
        if (close == std::string::npos)
            return false;
        std::string_view argument = TrimCssSpace(std::string_view(text).substr(open + 1, close - open - 1));
        // Quotes and inner blanks are peeled off before the test: url( "#g1" ) is reduced to #g1
        // and accepted, while url("a.png") is refused. An empty argument is refused too.
        if (!argument.empty() && (argument.front() == '\'' || argument.front() == '"')) {
            const char quote = argument.front();
            argument.remove_prefix(1);
            if (!argument.empty() && argument.back() == quote)
                argument.remove_suffix(1);
            argument = TrimCssSpace(argument);
        }
        if (argument.empty() || argument.front() != '#')
            return false;
        at = close + 1;
    }
    return true;
}

// Joins the direct text and CDATA children in order without a separator, so a rule split between
// the two kinds of node is read as one piece.
std::string StyleElementText(const wxXmlNode& node)
{
    std::string text;
    for (const wxXmlNode* child = node.GetChildren(); child; child = child->GetNext()) {
        const wxXmlNodeType type = child->GetType();
        // A comment is no part of the sheet: its words read as rules would
        // style what the source never styled.
        if (type == wxXML_TEXT_NODE || type == wxXML_CDATA_SECTION_NODE)
            text += sw::ToUtf8(child->GetContent());
    }
    return text;
}

}  // namespace swsvgstyles
