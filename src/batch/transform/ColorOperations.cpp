/*
 * Rewrites paint values in an SVG text by byte edits on the source, so markup outside the edits
 * keeps its exact bytes. A prescan lists the start tags with their positions, and an XML tree is
 * walked in step with that list so that an element leads back to its tag. A small CSS cascade then
 * carries two value sets down the tree, before and after the edits, and decides what must change.
 * The decisions become edits that are sorted, checked for overlap, spliced and parsed again before
 * the output is replaced. One context object holds the state of these stages, which depend on this
 * order.
 */
#include "batch/transform/ColorOperations.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "batch/transform/PaintCss.h"
#include "common/text/InlineStyleText.h"
#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "common/text/Utf8Validation.h"
#include "svg/optimize/SourceTextGate.h"
#include "svg/validation/SvgVocabulary.h"
#include "svg/validation/XmlTreeLoader.h"

namespace sw {
// The helpers sit in a namespace of their own so that the short names do
// not meet those of the other files of the folder in a unity build.
namespace colorops {

using State = IconExplorerBatchItemState;
using Category = IconExplorerBatchDiagnosticCategory;

namespace {


// The order of this table matters. ColorOperationContext::propertyCount takes a prefix of it: the
// first 3 names for replacing colours, 5 for currentColor, which also needs the opacities, and all
// 8 for strokes. A new name must go where those prefixes stay right, and kInitialValues and the
// index constants must follow.
constexpr int kPropertyTotal = 8;
constexpr const char* kPropertyNames[kPropertyTotal] = {"fill",           "stroke",       "color",
                                                        "fill-opacity",   "stroke-opacity", "stroke-width",
                                                        "stroke-linecap", "stroke-linejoin"};
// Runs parallel to kPropertyNames. These values seed the cascade above the root and also stand in
// where a declaration says "initial".
constexpr const char* kInitialValues[kPropertyTotal] = {"black", "none", "black", "1", "1", "1", "butt", "miter"};
constexpr int kFill = 0, kStroke = 1, kColor = 2, kFillOpacity = 3, kStrokeOpacity = 4, kStrokeWidth = 5,
              kLinecap = 6, kLinejoin = 7;
// Upper bound for elements multiplied by cascade work per element, since each graphic or container
// element is matched against all the stylesheet rules.
constexpr std::uint64_t kCascadeWork = 2000000;
constexpr int kMaxWalkDepth = 256;
constexpr const char* kDefaultUnsupported = SW_TEXT("SVG paint semantics could not be preserved safely.");
constexpr const char* kMappingMessage =
    SW_TEXT("The changed paint cannot be mapped safely to its original SVG source.");
// Marks a decoded byte that has no source position of its own, because it lies inside a character
// written as a single reference.
constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);

enum class Mode { Replace, CurrentColor, Stroke };

// Diagnostic codes of one mode. The stages share their code paths and look up the code here, so
// the callers of each operation see their own set.
struct ModeCodes {
    const char* parseFailed;
    const char* unsupported;
    const char* sourceMapping;
    const char* outputInvalid;
    const char* fixedColor;
};

// The Replace set has an empty fixedColor code because that warning is raised only in the other
// two modes.
const ModeCodes& CodesOf(Mode mode)
{
    static const ModeCodes kReplace{"replace_colors_parse_failed", "replace_colors_unsupported",
                                    "replace_colors_source_mapping", "replace_colors_output_invalid", ""};
    static const ModeCodes kCurrent{"batch.current_color.parse_failed", "batch.current_color.unsupported",
                                    "batch.current_color.source_mapping", "batch.current_color.output_invalid",
                                    "batch.current_color.fixed_color"};
    static const ModeCodes kStrokeCodes{"stroke.parse_failed", "stroke.unsupported", "stroke.source_mapping",
                                        "stroke.output_invalid", "stroke.fixed_color"};
    return mode == Mode::Replace ? kReplace : mode == Mode::CurrentColor ? kCurrent : kStrokeCodes;
}

// Compares exactly, with case, as XML names require: "clippath" does not match "clipPath".
bool InSet(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (name == candidate)
            return true;
    return false;
}

// Elements whose subtree is not painted directly. ResolveElementPaints and MarkSvgTargets skip
// them whole, so paints inside a gradient or a mask are neither changed nor listed, and an ID
// inside them cannot be a target.
bool IsResourceName(const std::string& name)
{
    return InSet(name, {"defs", "symbol", "mask", "clipPath", "pattern", "marker", "linearGradient", "radialGradient",
                        "filter", "metadata", "title", "desc", "style"});
}

// Only these elements can receive edits. Containers just pass inherited values on.
bool IsGraphicsName(const std::string& name)
{
    return InSet(name, {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon", "text", "tspan"});
}

bool IsContainerName(const std::string& name) { return InSet(name, {"svg", "g", "a", "switch"}); }

std::string_view Trim(std::string_view text) { return swsvg::TrimCssWhitespace(text); }

std::string NameOf(const wxXmlNode* node) { return ToUtf8(node->GetName()); }

// Returns false for an absent attribute and leaves value as it was, so callers can tell an absent
// attribute from an empty one and must start from an empty string if they read value regardless.
bool AttributeOf(const wxXmlNode* node, const char* name, std::string& value)
{
    wxString text;
    if (!node->GetAttribute(name, &text))
        return false;
    value = ToUtf8(text);
    return true;
}

// One replacement of source bytes, with start and length counted in the original text. A length of
// 0 inserts, and an empty replacement deletes.
struct PaintEdit {
    std::size_t start = 0;
    std::size_t length = 0;
    std::string replacement;
};

// The winning declaration of one property so far. A specificity of -1 means that nothing was
// declared. styleIndex tells where the winner stands: -1 for a presentation attribute, 0 or more
// for that entry of the inline style, and -2 for a stylesheet rule or no declaration.
// MapChangedPaints chooses the kind of edit by it.
struct DeclaredPaintValue {
    std::string value;
    int specificity = -1;
    std::uint64_t order = 0;
    int styleIndex = -2;
};

using ValueSet = std::array<std::string, kPropertyTotal>;

// State of one run over one source. The source view must outlive it, as tags and edits hold
// offsets into that text. The lists elements and tags run in parallel, and index gives the shared
// position of a node. The node pointers belong to the XML document, which must stay alive as long.
struct ColorOperationContext {
    Mode mode = Mode::Replace;
    IconExplorerBatchReplaceColorsOptions replace;
    std::string_view source;
    std::vector<SourceStartTag> tags;
    bool inventory = false;
    const IconExplorerBatchCurrentColorOptions* currentColor = nullptr;
    const StrokeChangeOptions* stroke = nullptr;
    const std::vector<std::string>* targetIds = nullptr;
    // Stays false when no IDs were given, which makes each graphic element a target.
    // ResolveSvgTargets sets it only after the whole ID list was accepted.
    bool targeting = false;
    std::unordered_set<const wxXmlNode*> targets;
    std::vector<const wxXmlNode*> elements;
    std::unordered_map<const wxXmlNode*, std::size_t> index;
    // Entries are (0,0,0,0) for currentColor and (1,red,green,blue) for a colour. The set drops
    // duplicates and gives a stable order with currentColor first.
    std::set<std::tuple<int, int, int, int>> inventorySet;
    std::vector<PaintRule> rules;
    PaintCssBudget budget;
    std::vector<PaintEdit> edits;
    std::string code;
    std::string message;
    // The message in a form a window translates, where it names a part of
    // the file; empty for a fixed text.
    TextNote note;
    // Set when a converted paint will take its colour from a color property written in the
    // document. It leads to a warning at the end and does not stop the change.
    bool fixedColor = false;
    int propertyCount = 3;
    bool withOpacity = false;
    bool withStrokeStyle = false;
};

// Records the reason and returns false, so that a caller can write "return Fail(...)". An empty
// code keeps the code already in the context. The old note is cleared, because it would belong to
// a different message.
bool Fail(ColorOperationContext& context, std::string message, std::string code = {})
{
    context.message = std::move(message);
    context.note = {};
    if (!code.empty())
        context.code = std::move(code);
    return false;
}

bool FailNote(ColorOperationContext& context, TextNote note, std::string code = {})
{
    Fail(context, EnglishNote(note), std::move(code));
    // Must come after Fail, which clears the note.
    context.note = std::move(note);
    return false;
}

// The context's note where it still tells its message; the style readers
// write the message alone.
TextNote NoteOf(const ColorOperationContext& context)
{
    return !context.note.empty() && EnglishNote(context.note) == context.message ? context.note : TextNote();
}

// ---- element walk ----

bool WalkColorElements(ColorOperationContext& context, const wxXmlNode* first, int depth, bool inNonRendered,
                       bool inResource)
{
    // The walk takes elements in document order, the order in which start tags appear in the
    // source, so the running element count is also the index of the matching tag. It also refuses
    // constructs the cascade does not model and collects the stylesheet rules. The root has depth
    // 0, so 256 further levels are accepted.
    if (depth > kMaxWalkDepth)
        return Fail(context, SW_TEXT("SVG nesting exceeds the supported limit."));
    for (const wxXmlNode* node = first; node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const std::string name = NameOf(node);
        const std::size_t index = context.elements.size();
        // A differing name or a missing tag means tree and tag list have drifted apart, and edits
        // would land on the wrong element. The empty message lets the caller fill in its default
        // text.
        if (index >= context.tags.size() || context.tags[index].name != name)
            return Fail(context, {});
        context.elements.push_back(node);
        context.index.emplace(node, index);
        // Both flags pass down to all descendants. Content under metadata, title and desc is
        // exempt from the checks below but is still counted, since its tags are in the tag list
        // too. Resource content is checked; only its inline styles are left unread.
        const bool nonRendered = inNonRendered || name == "metadata" || name == "title" || name == "desc";
        const bool resource = inResource || IsResourceName(name);
        if (!nonRendered) {
            if (name == "use" || name == "foreignObject" || name == "script" || name == "set" || name == "textPath" ||
                (name.size() >= 7 && name.compare(0, 7, "animate") == 0))
                return Fail(context, SW_TEXT("Shared use instances, foreign content, scripts, animation and textPath "
                                             "are not supported."));
            std::string xmlns;
            // A missing xmlns is accepted, a different one is not, and any colon in the element
            // name is refused whatever its prefix is bound to.
            if (name.find(':') != std::string::npos ||
                (AttributeOf(node, "xmlns", xmlns) && xmlns != "http://www.w3.org/2000/svg"))
                return Fail(context, SW_TEXT("Foreign or prefixed graphical XML namespaces are not supported."));
            const bool image = name == "image";
            if (image) {
                std::string reference;
                // xlink:href is consulted only when href is absent. An image with neither keeps an
                // empty reference and is refused by the prefix test, in which 11 is the length of
                // "data:image/".
                if (!AttributeOf(node, "href", reference))
                    AttributeOf(node, "xlink:href", reference);
                const std::string_view trimmed = Trim(reference);
                if (trimmed.size() < 11 || trimmed.substr(0, 11) != "data:image/")
                    return Fail(context, SW_TEXT("Only embedded image data is supported."));
            }
            for (const wxXmlAttribute* attribute = node->GetAttributes(); attribute; attribute = attribute->GetNext()) {
                const std::string attributeName = ToUtf8(attribute->GetName());
                // Refuses any attribute whose name starts with "on" in either case, such as
                // onclick, without a list of known events.
                if (attributeName.size() >= 2 && (attributeName[0] == 'o' || attributeName[0] == 'O') &&
                    (attributeName[1] == 'n' || attributeName[1] == 'N'))
                    return Fail(context, SW_TEXT("SVG event scripts are not supported."));
                if (attributeName == "href" || attributeName == "xlink:href") {
                    const std::string value = ToUtf8(attribute->GetValue());
                    const std::string_view trimmed = Trim(value);
                    // Outside of images a reference may be empty or point into the same document,
                    // as "#a" does. For images both href and xlink:href are tested here, so a good
                    // href does not hide an outside xlink:href.
                    const bool ok = image ? trimmed.size() >= 11 && trimmed.substr(0, 11) == "data:image/"
                                          : trimmed.empty() || trimmed[0] == '#';
                    if (!ok)
                        return Fail(context, SW_TEXT("External SVG/image resources are not supported."));
                }
            }
            if (name == "style") {
                std::string type;
                std::string media;
                // Rules limited to some media would apply only under conditions the cascade does
                // not evaluate, so only an absent, empty or "all" medium is taken.
                if ((AttributeOf(node, "type", type) && !type.empty() && type != "text/css") ||
                    (AttributeOf(node, "media", media) && !media.empty() && media != "all"))
                    return Fail(context, {});
                std::string text;
                for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
                    if (child->GetType() != wxXML_TEXT_NODE && child->GetType() != wxXML_CDATA_SECTION_NODE)
                        return Fail(context, SW_TEXT("XML comments or nested elements inside a stylesheet cannot be "
                                                     "mapped consistently. Use plain CSS text or CDATA inside the "
                                                     "style element."));
                    const std::string part = ToUtf8(child->GetContent());
                    // The size is tested before the text grows. limitHit makes the final
                    // diagnostic carry the source limit code in place of the mode's unsupported
                    // code.
                    if (text.size() + part.size() > kMaxPaintCssText) {
                        context.budget.limitHit = true;
                        return Fail(context, kPaintCssLimitMessage);
                    }
                    text += part;
                }
                // The same rules vector and budget are handed over for each stylesheet. The order
                // of the rules matters later, as it breaks ties between equal specificities.
                if (!ParsePaintStyleSheet(text, context.rules, context.message, context.withOpacity,
                                          context.withStrokeStyle, &context.budget))
                    return false;
            }
        }
        std::string style;
        // The declarations parsed here serve only to find errors and to charge the budget.
        // ResolveElementPaints parses the attribute again without a budget, relying on this pass
        // having run first.
        if (!resource && AttributeOf(node, "style", style)) {
            std::vector<PaintDeclaration> declarations;
            if (!ParsePaintDeclarations(style, declarations, context.message, context.withOpacity,
                                        context.withStrokeStyle, &context.budget))
                return false;
            // Tested before the count is raised, so the total stays within the limit, and inline
            // styles of all elements draw on one shared allowance.
            if (context.budget.declarations + declarations.size() > kMaxPaintDeclarations) {
                context.budget.limitHit = true;
                return Fail(context, kPaintCssLimitMessage);
            }
            context.budget.declarations += declarations.size();
            for (const auto& declaration : declarations) {
                const std::uint64_t bytes = declaration.name.size() + declaration.value.size();
                if (context.budget.textBytes + bytes > kMaxPaintCssText) {
                    context.budget.limitHit = true;
                    return Fail(context, kPaintCssLimitMessage);
                }
                context.budget.textBytes += bytes;
            }
        }
        // Only children go one level deeper. Siblings are handled by the loop, so a long flat file
        // uses no extra stack.
        if (!WalkColorElements(context, node->GetChildren(), depth + 1, nonRendered, resource))
            return false;
    }
    return true;
}

// ---- target IDs ----

struct TargetWalk {
    // The requested IDs go in. Two sets come out: eligible holds each artwork element that was
    // reached, and targets holds the graphics that are to be changed.
    const std::set<std::string>* requested;
    std::unordered_set<const wxXmlNode*> eligible;
    std::unordered_set<const wxXmlNode*>* targets;
};

// The selection is inherited, so naming a group selects the graphics below it. Resource subtrees
// are left out entirely, even inside a selected group.
void MarkSvgTargets(TargetWalk& walk, const wxXmlNode* first, bool selected)
{
    for (const wxXmlNode* node = first; node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const std::string name = NameOf(node);
        if (IsResourceName(name))
            continue;
        const bool graphics = IsGraphicsName(name);
        const bool artwork = graphics || IsContainerName(name);
        // Recorded whether or not the element is selected already. If a group and a path inside it
        // are both requested, the path must count as eligible although the group has selected it.
        if (artwork)
            walk.eligible.insert(node);
        bool own = selected;
        std::string id;
        if (!own && artwork && AttributeOf(node, "id", id))
            own = walk.requested->count(id) != 0;
        if (graphics && own)
            walk.targets->insert(node);
        MarkSvgTargets(walk, node->GetChildren(), own);
    }
}

// Turns the requested IDs into a set of graphic elements. It needs context.elements, so
// WalkColorElements must have finished. A null or empty list means no targeting and succeeds.
bool ResolveSvgTargets(ColorOperationContext& context, const wxXmlNode* root)
{
    if (!context.targetIds || context.targetIds->empty())
        return true;
    if (context.targetIds->size() > 256)
        return Fail(context, SW_TEXT("At most 256 unique SVG element IDs may be selected."), "svg.target.invalid");
    std::set<std::string> requested;
    // The insert fails for an ID that is already in the set, which is how a repeated request is
    // noticed.
    for (const std::string& id : *context.targetIds)
        if (id.empty() || !requested.insert(id).second)
            return Fail(context, SW_TEXT("SVG target IDs must be nonempty and unique."), "svg.target.invalid");
    std::unordered_map<std::string, const wxXmlNode*> ids;
    for (const wxXmlNode* element : context.elements) {
        std::string id;
        // Looks at the whole document, resources included. A duplicate is refused even when it is
        // not one of the requested IDs.
        if (AttributeOf(element, "id", id) && !ids.emplace(id, element).second)
            return Fail(context, "Duplicate SVG IDs make exact targeting ambiguous: " + id, "svg.target.ambiguous");
    }
    for (const std::string& id : requested)
        if (!ids.count(id))
            return Fail(context, "The requested SVG element ID was not found: " + id, "svg.target.missing");
    TargetWalk walk{&requested, {}, &context.targets};
    MarkSvgTargets(walk, root, false);
    // The lookup by ids[id] cannot add an entry here, because the loop before it has returned for
    // each ID that is missing.
    for (const std::string& id : requested)
        if (!walk.eligible.count(ids[id]))
            return Fail(context, "The requested ID is not eligible SVG artwork or an artwork container: " + id,
                        "svg.target.ineligible");
    context.targeting = true;
    return true;
}

// ---- source mapping ----

struct DecodedAttributeValue {
    // An attribute value as the XML reader sees it, with a way back to the source. map has one
    // entry more than text: map[i] is the source offset where decoded byte i starts, and the last
    // entry is the end of the value. For a&amp;b starting at offset 10, text is "a&b" and map is
    // 10, 11, 16, 17.
    std::string text;
    std::vector<std::size_t> map;
};

// Offsets into the decoded style text, not into the source. The end offsets are exclusive, and
// declarationEnd takes in the closing semicolon if there is one, so deleting the range leaves no
// stray separator.
struct StyleDeclarationRange {
    std::size_t declarationStart = 0;
    std::size_t declarationEnd = 0;
    std::size_t valueStart = 0;
    std::size_t valueEnd = 0;
    bool mapped = false;
};

// Writes one code point as 1 to 4 bytes. 0x20AC, for example, becomes E2 82 AC. It does not check
// the range; DecodeReference rejects surrogates and values above 0x10FFFF before calling.
void AppendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Takes the text between "&" and ";". Only the five entities predefined in XML and numeric
// references are known. Any other name returns false, because its expansion cannot be traced to
// the source here.
bool DecodeReference(std::string_view name, std::string& out)
{
    if (name == "amp")
        out = "&";
    else if (name == "lt")
        out = "<";
    else if (name == "gt")
        out = ">";
    else if (name == "quot")
        out = "\"";
    else if (name == "apos")
        out = "'";
    else if (name.size() >= 2 && name[0] == '#') {
        // XML allows only a lowercase x for hexadecimal references, so an uppercase X is read as a
        // decimal digit and refused.
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty())
            return false;
        std::uint32_t value = 0;
        for (const char c : digits) {
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            // The test of value comes before the multiplication. As value is at most 0x10FFFF
            // there, the product by 16 plus a digit still fits 32 bits, however many digits
            // follow.
            if (digit < 0 || value > 0x10FFFF)
                return false;
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        }
        // Zero and the surrogate range D800 to DFFF are not characters in XML.
        if (value == 0 || value > 0x10FFFF || (value > 0xD7FF && value < 0xE000))
            return false;
        // The caller reuses one string for all units, and AppendUtf8 only appends.
        out.clear();
        AppendUtf8(out, value);
    } else {
        return false;
    }
    return true;
}

// Repeats the XML normalization of an attribute value while noting where each unit came from. The
// result is then compared with the value the parser gave, and any difference refuses the mapping,
// so offsets are used only where both readings agree.
bool DecodeAttributeValue(std::string_view source, const SourceAttribute& attribute, const std::string& parsed,
                          DecodedAttributeValue& decoded)
{
    decoded.text.clear();
    decoded.map.assign(1, attribute.valueStart);
    std::size_t i = attribute.valueStart;
    std::string unit;
    while (i < attribute.valueEnd) {
        const char c = source[i];
        std::size_t next = i + 1;
        if (c == '&') {
            const std::size_t semicolon = source.find(';', i);
            // A semicolon found beyond the end of the value belongs to later markup, so the
            // ampersand has no end of its own.
            if (semicolon == std::string_view::npos || semicolon >= attribute.valueEnd ||
                !DecodeReference(source.substr(i + 1, semicolon - i - 1), unit))
                return false;
            next = semicolon + 1;
        } else if (c == '\r' && i + 1 < attribute.valueEnd && source[i + 1] == '\n') {
            unit = " ";
            next = i + 2;
        } else if (c == '\r' || c == '\n' || c == '\t') {
            unit = " ";
        } else {
            unit.assign(1, c);
        }
        decoded.text += unit;
        // A reference such as &#233; decodes to two bytes but is one unit in the source. Only its
        // first byte gets a position, so no edit can start or end in the middle of it. Plain
        // multibyte characters are copied byte by byte and keep a position for each.
        for (std::size_t k = 1; k < unit.size(); ++k)
            decoded.map.push_back(kNoPosition);
        decoded.map.push_back(next);
        i = next;
    }
    return decoded.text == parsed && decoded.map.size() == decoded.text.size() + 1;
}

// Finds where each declaration in kept stands in the decoded text. For "fill: red ;stroke:blue"
// the first declaration spans 0 to 11 with its value at 6 to 9, and the second spans 11 to 22 with
// its value at 18 to 22. It returns false unless each kept entry is found in order.
bool MapStyleDeclarations(const std::string& decoded, const std::vector<PaintDeclaration>& kept, bool withOpacity,
                          std::vector<StyleDeclarationRange>& ranges, bool withStrokeStyle)
{
    std::string copy = decoded;
    std::size_t pos = 0;
    while ((pos = copy.find("/*", pos)) != std::string::npos) {
        const std::size_t close = copy.find("*/", pos + 2);
        if (close == std::string::npos)
            return false;
        // Comments are overwritten with spaces of equal length, so that separators inside them are
        // not seen while offsets in copy and decoded stay the same.
        std::fill(copy.begin() + static_cast<std::ptrdiff_t>(pos), copy.begin() + static_cast<std::ptrdiff_t>(close + 2),
                  ' ');
        pos = close + 2;
    }
    ranges.assign(kept.size(), {});
    std::size_t next = 0;
    char quote = 0;
    int depth = 0;
    std::size_t start = 0;
    // Runs one step past the last character, so that a final declaration without a semicolon is
    // closed like the others.
    for (std::size_t i = 0; i <= copy.size(); ++i) {
        const bool atEnd = i == copy.size();
        if (!atEnd) {
            const char c = copy[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
                continue;
            }
            if (c == '"' || c == '\'') {
                quote = c;
                continue;
            }
            if (c == '(') {
                ++depth;
                continue;
            }
            if (c == ')') {
                --depth;
                continue;
            }
            // A semicolon inside parentheses or quotes is part of the value, as in
            // url(data:image/png;base64,...), and must not split the declaration.
            if (c != ';' || depth != 0)
                continue;
        } else if (quote || depth != 0) {
            return false;
        }
        std::vector<PaintDeclaration> found;
        std::string message;
        // Each piece goes through the parser that produced kept, with the same flags, so both
        // agree on what counts as a paint declaration. Pieces about other properties give no
        // result and are passed over.
        if (!ParsePaintDeclarations(std::string_view(decoded).substr(start, i - start), found, message, withOpacity,
                                    withStrokeStyle, nullptr))
            return false;
        if (found.size() > 1)
            return false;
        if (found.size() == 1) {
            // Name and value must match the next kept entry. The index found here is then the same
            // as the styleIndex that the cascade recorded.
            if (next >= kept.size() || kept[next].name != found[0].name || kept[next].value != found[0].value)
                return false;
            // Searched in the copy, where a colon inside a comment has already been blanked.
            const std::size_t colon = copy.find(':', start);
            if (colon == std::string::npos || colon >= i)
                return false;
            StyleDeclarationRange& range = ranges[next++];
            range.declarationStart = start;
            range.declarationEnd = atEnd ? i : i + 1;
            std::size_t valueStart = colon + 1;
            while (valueStart < i && IsCssSpace(copy[valueStart]))
                ++valueStart;
            std::size_t valueEnd = i;
            while (valueEnd > valueStart && IsCssSpace(copy[valueEnd - 1]))
                --valueEnd;
            range.valueStart = valueStart;
            range.valueEnd = valueEnd;
            range.mapped = true;
        }
        start = i + 1;
        depth = 0;
    }
    return next == kept.size();
}

// The same change as a PaintEdit but in decoded offsets. MapChangedPaints replays these to see how
// the style text will end.
struct StyleEdit {
    std::size_t start;
    std::size_t length;
    std::string replacement;
};

bool ReplaceStyleRange(const DecodedAttributeValue& decoded, ColorOperationContext& context,
                       std::vector<StyleEdit>& styleEdits, std::size_t start, std::size_t end,
                       const std::string& replacement)
{
    // Deleting succeeds even if the range holds only blanks and comments. A real replacement must
    // find a piece to go into, or the new value would be lost without notice.
    bool result = replacement.empty();
    bool first = true;
    const std::string& text = decoded.text;
    std::size_t pos = start;
    while (true) {
        std::size_t comment = text.find("/*", pos);
        const std::size_t stretchEnd = comment == std::string::npos || comment >= end ? end : comment;
        std::size_t a = pos;
        while (a < stretchEnd && IsCssSpace(text[a]))
            ++a;
        std::size_t b = stretchEnd;
        while (b > a && IsCssSpace(text[b - 1]))
            --b;
        if (a < b) {
            // Both ends need a source position. If one falls inside a character written as a
            // reference, the edit would cut that reference apart. Reading map[b] is in range even
            // at the end of the text, thanks to the extra entry.
            if (decoded.map[a] == kNoPosition || decoded.map[b] == kNoPosition)
                return false;
            const std::string piece = first ? replacement : std::string();
            context.edits.push_back({decoded.map[a], decoded.map[b] - decoded.map[a], piece});
            styleEdits.push_back({a, b - a, piece});
            first = false;
            result = true;
        }
        if (stretchEnd == end)
            return result;
        const std::size_t close = text.find("*/", stretchEnd + 2);
        if (close == std::string::npos)
            return false;
        pos = close + 2;
        // A comment that runs past the range means the range does not match the text, so nothing
        // can be edited reliably from it.
        if (pos > end)
            return false;
        if (pos == end)
            return result;
    }
}

using PaintChanges = std::vector<std::pair<int, std::string>>;

// Turns the decided values of one element into source edits. Where each edit goes depends on which
// declaration won the cascade, because writing to a losing place would have no effect. kept must
// be the list whose indices the candidates hold.
bool MapChangedPaints(ColorOperationContext& context, const wxXmlNode* element,
                      const std::array<DeclaredPaintValue, kPropertyTotal>& candidates,
                      const std::vector<PaintDeclaration>& kept, const PaintChanges& changes)
{
    const auto fail = [&] {
        return Fail(context, kMappingMessage, CodesOf(context.mode).sourceMapping);
    };
    const auto found = context.index.find(element);
    if (found == context.index.end())
        return fail();
    const SourceStartTag& tag = context.tags[found->second];
    const SourceAttribute* styleAttribute = nullptr;
    for (const auto& attribute : tag.attributes)
        if (attribute.name == "style")
            styleAttribute = &attribute;
    DecodedAttributeValue decoded;
    std::vector<StyleDeclarationRange> ranges;
    if (styleAttribute) {
        std::string parsed;
        AttributeOf(element, "style", parsed);
        // The inline style is mapped even if the changed properties turn out to live elsewhere,
        // since new declarations may have to be added to it.
        if (!DecodeAttributeValue(context.source, *styleAttribute, parsed, decoded) ||
            !MapStyleDeclarations(decoded.text, kept, context.withOpacity, ranges, context.withStrokeStyle))
            return fail();
    }
    std::vector<StyleEdit> styleEdits;
    std::string pending;
    for (const auto& [property, value] : changes) {
        const std::string name = kPropertyNames[property];
        const SourceAttribute* presentation = nullptr;
        for (const auto& attribute : tag.attributes)
            if (attribute.name == name)
                presentation = &attribute;
        const int styleIndex = candidates[property].styleIndex;
        const auto removePresentation = [&] {
            if (presentation)
                context.edits.push_back(
                    {presentation->nameStart, presentation->attributeEnd - presentation->nameStart, {}});
        };
        // A presentation attribute won, so no stylesheet rule or inline declaration set this
        // property, and overwriting its value in place is enough.
        if (styleIndex == -1) {
            if (!presentation)
                return fail();
            context.edits.push_back({presentation->valueStart, presentation->valueEnd - presentation->valueStart, value});
        } else if (styleIndex == -2) {
            // The value was inherited, initial or set by a stylesheet rule. The rule may serve
            // other elements, so it is not edited; an inline declaration is added, which outranks
            // it. A losing presentation attribute is removed to leave no contradicting value
            // behind.
            removePresentation();
            pending += name + ":" + value + ";";
        } else {
            removePresentation();
            const auto n = static_cast<std::size_t>(styleIndex);
            // The winner is in the inline style. The name is compared once more, so a wrong index
            // ends as a mapping failure and not as an edit to some other property.
            if (n >= ranges.size() || !ranges[n].mapped || kept[n].name != name ||
                !ReplaceStyleRange(decoded, context, styleEdits, ranges[n].valueStart, ranges[n].valueEnd, value))
                return fail();
        }
        // Removes the other inline declarations of the same property. In "fill:red;fill:blue" the
        // second wins and is edited, and the first is deleted with its semicolon.
        for (std::size_t k = 0; k < kept.size() && k < ranges.size(); ++k) {
            if (static_cast<int>(k) == styleIndex || kept[k].name != name)
                continue;
            if (!ranges[k].mapped || !ReplaceStyleRange(decoded, context, styleEdits, ranges[k].declarationStart,
                                                        ranges[k].declarationEnd, {}))
                return fail();
        }
    }
    if (pending.empty())
        return true;
    if (styleAttribute) {
        // Applied from the back, an edit does not move the offsets of those still to come. limit
        // holds the start of the last one applied and so exposes overlaps.
        std::sort(styleEdits.begin(), styleEdits.end(),
                  [](const StyleEdit& a, const StyleEdit& b) { return a.start > b.start; });
        std::string preview = decoded.text;
        std::size_t limit = preview.size();
        for (const auto& edit : styleEdits) {
            if (edit.start + edit.length > limit)
                return fail();
            preview.replace(edit.start, edit.length, edit.replacement);
            limit = edit.start;
        }
        if (!StripCssComments(preview))
            return fail();
        const std::string_view trimmed = Trim(preview);
        const bool separator = !trimmed.empty() && trimmed.back() != ';';
        context.edits.push_back({styleAttribute->valueEnd, 0, (separator ? ";" : "") + pending});
    } else {
        // Without a style attribute, a new one is inserted at the tag's end position. All pending
        // properties go into this one attribute, as a second style attribute would make the XML
        // malformed.
        context.edits.push_back({tag.tagEnd, 0, " style=\"" + pending + "\""});
    }
    return true;
}

// ---- effective paint ----

int PaintPropertyIndex(std::string_view name)
{
    for (int i = 0; i < kPropertyTotal; ++i)
        if (name == kPropertyNames[i])
            return i;
    return 7;
}

// Keeps the stronger of two declarations: higher specificity first, then later order. When both
// are equal the new one wins. The first offer is always taken, because an empty candidate has a
// specificity of -1.
void OfferDeclaredValue(DeclaredPaintValue& candidate, const std::string& value, int specificity, std::uint64_t order,
                        int styleIndex)
{
    if (candidate.specificity >= 0 &&
        (specificity < candidate.specificity || (specificity == candidate.specificity && order < candidate.order)))
        return;
    candidate = {value, specificity, order, styleIndex};
}

// Alpha is left out on purpose of the comparison: a half transparent red matches the same red when
// opaque, and its transparency is handled separately.
bool SameChannels(const PaintColor& a, const Colour& b)
{
    return a.red == b.Red() && a.green == b.Green() && a.blue == b.Blue();
}

PaintColor FromColour(const Colour& colour)
{
    PaintColor result;
    result.isColor = true;
    result.red = colour.Red();
    result.green = colour.Green();
    result.blue = colour.Blue();
    return result;
}

bool HasChange(const PaintChanges& changes, int property)
{
    for (const auto& change : changes)
        if (change.first == property)
            return true;
    return false;
}

// Decides the fill and stroke of one element for colour replacement, the inventory and conversion
// to currentColor. Returning false refuses the whole file, so a paint that cannot be parsed stops
// the operation and is not skipped.
bool DecideColorChanges(ColorOperationContext& context, const ValueSet& before, bool authored, PaintChanges& changes,
                        std::array<std::optional<double>, 2>& opacityTargets)
{
    const int scope = static_cast<int>(context.replace.target);
    for (int channel : {kFill, kStroke}) {
        // A scope of 1 limits the work to fill and 2 to stroke, while 0 covers both.
        if ((channel == kFill && scope == 2) || (channel == kStroke && scope == 1))
            continue;
        PaintColor paint;
        if (!ParsePaintColor(before[channel], paint))
            return FailNote(context,
                            TextNote(SW_TEXT("Unsupported effective {property} paint: {paint}"))
                                .Value("property", kPropertyNames[channel])
                                .Value("paint", before[channel]),
                            context.mode == Mode::CurrentColor ? "batch.current_color.paint" : "");
        if (context.mode == Mode::Replace) {
            if (paint.isCurrentColor && (context.inventory || context.replace.sourceIsCurrentColor)) {
                PaintColor colour;
                if (!ParsePaintColor(before[kColor], colour) || !colour.isColor)
                    return FailNote(context,
                                    TextNote(SW_TEXT("Unsupported effective color for currentColor paint: {paint}"))
                                        .Value("paint", before[kColor]));
                // A currentColor paint has no alpha itself; its transparency comes from the color
                // property. It is copied in so that FormatPaintColor gets it together with the
                // replacement colour.
                paint.hexAlpha = colour.hexAlpha;
                paint.functionalAlpha = colour.functionalAlpha;
            }
            // Listing ends here for the channel. No change is recorded, so an inventory run
            // produces no edits. Paints such as none or a gradient reference are in neither group
            // and are not listed.
            if (context.inventory) {
                if (paint.isCurrentColor)
                    context.inventorySet.emplace(0, 0, 0, 0);
                else if (paint.isColor)
                    context.inventorySet.emplace(1, paint.red, paint.green, paint.blue);
                continue;
            }
            const bool replace = context.replace.sourceIsCurrentColor
                                     ? paint.isCurrentColor
                                     : paint.isColor && SameChannels(paint, context.replace.sourceColor);
            if (replace)
                changes.emplace_back(channel, FormatPaintColor(paint, FromColour(context.replace.replacementColor)));
            continue;
        }
        // Convert to currentColor.
        if (!paint.isColor)
            continue;
        if (context.currentColor->colorScope == 1 && !SameChannels(paint, context.currentColor->sourceColor))
            continue;
        const int opacityProperty = channel == kFill ? kFillOpacity : kStrokeOpacity;
        double alpha = 1;
        double opacity = 1;
        // currentColor cannot carry the alpha of the paint it replaces, so that alpha has to move
        // into the opacity property. A fill with alpha 0.5 under a fill-opacity of 0.5 gets an
        // opacity target of 0.25.
        if (!PaintColorAlpha(paint, alpha) || !ParseOpacityValue(before[opacityProperty], opacity))
            return FailNote(context,
                            TextNote(SW_TEXT("Unsupported effective {property}: {value}"))
                                .Value("property", kPropertyNames[opacityProperty])
                                .Value("value", before[opacityProperty]),
                            "batch.current_color.opacity");
        if (authored) {
            PaintColor colour;
            double colourAlpha = 1;
            if (!ParsePaintColor(before[kColor], colour) || !colour.isColor || !PaintColorAlpha(colour, colourAlpha))
                return Fail(context,
                            SW_TEXT("The authored color cannot be resolved safely. Review its CSS before converting "
                                    "this file."),
                            "batch.current_color.color");
            // After the conversion the alpha of the color property would apply on top. That is
            // accepted only if the color is opaque or the paint was fully transparent to begin
            // with, in which case the product stays 0.
            if (colourAlpha != 1 && opacity * alpha != 0)
                return Fail(context,
                            SW_TEXT("Translucent authored color would change paint transparency after conversion. "
                                    "Review the color property's alpha first."),
                            "batch.current_color.color_alpha");
            context.fixedColor = true;
        }
        changes.emplace_back(channel, "currentColor");
        opacityTargets[channel == kFill ? 0 : 1] = opacity * alpha;
    }
    return true;
}

// Decides the stroke properties for one graphic element. Each enabled option is compared with the
// effective value first, so an element that already complies gets no edit and a second run leaves
// the file unchanged.
bool DecideStrokeChanges(ColorOperationContext& context, const ValueSet& before, bool authored, PaintChanges& changes,
                         std::array<std::optional<double>, 2>& opacityTargets)
{
    const StrokeChangeOptions& options = *context.stroke;
    // With no stroke there is nothing to restyle. Success without changes keeps such shapes as
    // they are and gives them no stroke.
    if (swsvg::AsciiLower(Trim(before[kStroke])) == "none")
        return true;
    PaintColor stroke;
    if (!ParsePaintColor(before[kStroke], stroke))
        return Fail(context, "The effective stroke paint cannot be resolved safely: " + before[kStroke],
                    "stroke.unsupported_paint");
    if (options.widthEnabled) {
        std::string_view width = before[kStrokeWidth];
        // A px suffix equals a plain number in SVG, so "2px" and an option of 2 count as the same
        // width. A width that does not parse as a number is replaced.
        if (width.size() >= 3 && (width[width.size() - 2] == 'p' || width[width.size() - 2] == 'P') &&
            (width.back() == 'x' || width.back() == 'X'))
            width.remove_suffix(2);
        double number = 0;
        if (!ParseCssNumber(width, number) || number != options.width)
            changes.emplace_back(kStrokeWidth, FormatCssNumber(options.width));
    }
    // Only the document's value is lowered. The option must be lowercase already, which
    // ApplyStrokeOperationImpl ensures by its list of accepted words.
    if (options.capEnabled && swsvg::AsciiLower(before[kLinecap]) != options.cap)
        changes.emplace_back(kLinecap, options.cap);
    if (options.joinEnabled && swsvg::AsciiLower(before[kLinejoin]) != options.join)
        changes.emplace_back(kLinejoin, options.join);
    if (!options.colorEnabled)
        return true;
    const bool toCurrent = options.color == "currentColor";
    // Writes the option's red, green and blue with the alpha of alphaSource. Equal channels need
    // no edit, except for a currentColor stroke, which must become a literal colour even if it
    // looks the same now. The parse result is not tested, as ApplyStrokeOperationImpl admits only
    // #RRGGBB here.
    const auto recolour = [&](const PaintColor& alphaSource) {
        PaintColor target;
        ParsePaintColor(options.color, target);
        if (stroke.isCurrentColor || target.red != alphaSource.red || target.green != alphaSource.green ||
            target.blue != alphaSource.blue)
            changes.emplace_back(kStroke, FormatPaintColor(alphaSource, target));
    };
    if (stroke.isColor && toCurrent) {
        double alpha = 1;
        double opacity = 1;
        if (!PaintColorAlpha(stroke, alpha) || !ParseOpacityValue(before[kStrokeOpacity], opacity))
            return Fail(context, "The effective stroke transparency cannot be preserved safely.", "stroke.opacity");
        if (authored) {
            PaintColor colour;
            // The same rule as for converting fills: an authored color with alpha would add its
            // own transparency, unless the stroke is invisible already.
            double colourAlpha = 1;
            if (!ParsePaintColor(before[kColor], colour) || !colour.isColor || !PaintColorAlpha(colour, colourAlpha) ||
                (colourAlpha != 1 && opacity * alpha != 0))
                return Fail(context,
                            "The authored color is unsupported or translucent; converting the stroke to currentColor "
                            "would change transparency.",
                            "stroke.color_alpha");
            context.fixedColor = true;
        }
        changes.emplace_back(kStroke, "currentColor");
        opacityTargets[1] = opacity * alpha;
    } else if (stroke.isColor) {
        recolour(stroke);
    } else if (stroke.isCurrentColor && toCurrent) {
    } else {
        // Reached by a currentColor stroke that is to get a fixed colour, and by paints that are
        // neither a colour nor currentColor, such as a gradient reference. The latter have no
        // single alpha to carry over.
        PaintColor colour;
        if (stroke.isCurrentColor && ParsePaintColor(before[kColor], colour) && colour.isColor) {
            // The red, green and blue of the authored colour stand for the
            // stroke; compared against the option like any colour stroke.
            recolour(colour);
        } else {
            return Fail(context,
                        "A resource/context stroke cannot be recolored while preserving its paint transparency. Width, "
                        "cap and join can still be changed.",
                        "stroke.unsupported_paint");
        }
    }
    return true;
}

// Adds the opacity declarations that keep each channel as transparent as it was. There are two
// reasons for one: a target set by the decision step, or an opacity inherited from an edited
// ancestor. If a text element gains fill-opacity 0.5, a tspan with its own fill that is not
// converted gets fill-opacity 1 written back.
bool PreserveChannelOpacity(ColorOperationContext& context, const ValueSet& before, ValueSet& after,
                            const std::array<std::optional<double>, 2>& opacityTargets, PaintChanges& changes)
{
    const std::string code = context.mode == Mode::Stroke ? "stroke.opacity" : "batch.current_color.opacity";
    for (int channel = 0; channel < 2; ++channel) {
        const int property = channel == 0 ? kFillOpacity : kStrokeOpacity;
        if (!opacityTargets[channel] && before[property] == after[property])
            continue;
        double was = 0;
        double now = 0;
        if (!ParseOpacityValue(before[property], was) || !ParseOpacityValue(after[property], now))
            return Fail(context, SW_TEXT("Unable to preserve inherited channel opacity safely."), code);
        const double wanted = opacityTargets[channel] ? *opacityTargets[channel] : was;
        // Compared with the value after the edits above. An element that already inherits the
        // wanted opacity needs no declaration of its own.
        if (wanted == now)
            continue;
        const std::string text = FormatCssNumber(wanted);
        if (text.empty())
            return Fail(context, SW_TEXT("Unable to preserve paint transparency safely."), code);
        changes.emplace_back(property, text);
        after[property] = text;
    }
    return true;
}

// Runs the cascade for each element and passes two results to its children. parentBefore is what
// the source says; parentAfter is what holds once the edits made so far are in. Where the two
// differ without a decision to change, the old value has to be restored.
bool ResolveElementPaints(ColorOperationContext& context, const wxXmlNode* first, const ValueSet& parentBefore,
                          bool parentAuthored, const ValueSet& parentAfter)
{
    for (const wxXmlNode* node = first; node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const std::string name = NameOf(node);
        if (IsResourceName(name))
            continue;
        const bool graphics = IsGraphicsName(name);
        // An unknown element could paint in ways the cascade does not know, so it refuses the
        // file. An image is let through but gets no edits.
        if (!graphics && !IsContainerName(name) && name != "image")
            return FailNote(context,
                            TextNote(SW_TEXT("Unsupported graphical SVG element: {name}")).Value("name", name));
        const bool targeted = !context.targeting || context.targets.count(node);

        std::array<DeclaredPaintValue, kPropertyTotal> candidates;
        for (int i = 0; i < context.propertyCount; ++i) {
            std::string value;
            // Presentation attributes enter with specificity 0 and order 0, the weakest declared
            // value.
            if (AttributeOf(node, kPropertyNames[i], value))
                OfferDeclaredValue(candidates[i], value, 0, 0, -1);
        }
        std::uint64_t order = 0;
        for (const PaintRule& rule : context.rules) {
            if (!MatchesSimpleSelector(rule.selector, node))
                continue;
            for (const PaintDeclaration& declaration : rule.declarations) {
                const int index = PaintPropertyIndex(declaration.name);
                // The order is raised before use, so the first rule has order 1. A rule with
                // specificity 0, as "*" has in CSS, therefore still beats a presentation
                // attribute.
                OfferDeclaredValue(candidates[index], declaration.value, rule.selector.specificity, ++order, -2);
            }
        }
        std::vector<PaintDeclaration> kept;
        std::string style;
        if (AttributeOf(node, "style", style)) {
            if (!ParsePaintDeclarations(style, kept, context.message, context.withOpacity, context.withStrokeStyle,
                                        nullptr))
                return false;
            for (std::size_t n = 0; n < kept.size(); ++n)
                OfferDeclaredValue(candidates[PaintPropertyIndex(kept[n].name)], kept[n].value, 1000000, order + n,
                                   static_cast<int>(n));
        }

        ValueSet before = parentBefore;
        ValueSet after = parentAfter;
        bool authored = parentAuthored;
        for (int i = 0; i < context.propertyCount; ++i) {
            const std::string value(Trim(candidates[i].specificity >= 0 ? candidates[i].value : std::string()));
            const std::string lower = swsvg::AsciiLower(value);
            // All properties in the table inherit, so an absent value, inherit and unset leave the
            // parent's value in place. For the color property itself, currentColor means the
            // inherited color as well. None of these count as an authored color.
            if (value.empty() || lower == "inherit" || lower == "unset" || (i == kColor && lower == "currentcolor"))
                continue;
            if (i == kColor)
                authored = true;
            const std::string effective = lower == "initial" ? kInitialValues[i] : value;
            // A declared value is the same before and after, which ends any difference that came
            // down from an ancestor.
            before[i] = effective;
            after[i] = effective;
        }

        PaintChanges changes;
        std::array<std::optional<double>, 2> opacityTargets;
        if (graphics) {
            if (targeted) {
                const bool decided = context.mode == Mode::Stroke
                                         ? DecideStrokeChanges(context, before, authored, changes, opacityTargets)
                                         : DecideColorChanges(context, before, authored, changes, opacityTargets);
                if (!decided)
                    return false;
            }
            // Replacing colours keeps the alpha inside the paint value and does not read the
            // opacities, so there is nothing to balance in that mode.
            if (context.mode != Mode::Replace &&
                !PreserveChannelOpacity(context, before, after, opacityTargets, changes))
                return false;
            // Restores inherited values that an edited ancestor changed. If a targeted text goes
            // from stroke-width 1 to 2, a tspan in it with stroke none has no change of its own
            // and would inherit 2, so 1 is written on it. Opacities were handled just above, and
            // the color property is not edited.
            if (context.targeting)
                for (int i = 0; i < context.propertyCount; ++i)
                    if (i != kColor && i != kFillOpacity && i != kStrokeOpacity && !HasChange(changes, i) &&
                        after[i] != before[i])
                        changes.emplace_back(i, before[i]);
        }
        // The children must inherit the edited values, or they could not tell which of their
        // inherited values have shifted.
        for (const auto& [property, value] : changes)
            after[property] = value;
        if (!changes.empty() && !MapChangedPaints(context, node, candidates, kept, changes))
            return false;
        if (!ResolveElementPaints(context, node->GetChildren(), before, authored, after))
            return false;
    }
    return true;
}

// ---- entries ----

State AddColorDiagnostic(std::vector<IconExplorerBatchDiagnostic>& diagnostics, const wxString& path, Mode mode,
                         State status, std::string message, std::string code)
{
    // A failed status reports unreadable source, any other status unsupported content. Empty
    // message and code are replaced by the defaults of the mode. The status is returned so that
    // the caller can report and return in one statement.
    IconExplorerBatchDiagnostic diagnostic;
    diagnostic.path = path;
    if (status == State::failed) {
        diagnostic.category = Category::parse_failure;
        diagnostic.code = code.empty() ? CodesOf(mode).parseFailed : code;
        diagnostic.message = message.empty() ? SW_TEXT("Invalid SVG/XML source.") : message;
    } else {
        diagnostic.category = Category::unsupported_svg;
        diagnostic.code = code.empty() ? CodesOf(mode).unsupported : code;
        diagnostic.message = message.empty() ? kDefaultUnsupported : message;
    }
    diagnostics.push_back(std::move(diagnostic));
    return status;
}

// Takes all parts as given, without defaults, and hands the status back for the same one-line use.
State AddDiagnostic(std::vector<IconExplorerBatchDiagnostic>& diagnostics, const wxString& path, Category category,
                    std::string code, std::string message, State status, TextNote note = {})
{
    IconExplorerBatchDiagnostic diagnostic;
    diagnostic.category = category;
    diagnostic.code = std::move(code);
    diagnostic.message = std::move(message);
    diagnostic.path = path;
    diagnostic.note = std::move(note);
    diagnostics.push_back(std::move(diagnostic));
    return status;
}

bool IsOpaque(const Colour& colour) { return colour.IsOk() && colour.Alpha() == 255; }

bool ParseSvgTree(const std::string& text, wxXmlDocument& document)
{
    // Silences wxWidgets log output while this object lives, so a malformed file in a batch is
    // reported through the diagnostics alone.
    wxLogNull quiet;
    return swsvg::LoadXmlTreeInOnePass(text, document, true) && document.GetRoot() &&
           document.GetRoot()->GetName() == "svg";
}

}  // namespace

// Runs all stages for one source. Exactly which operation it is follows from the pointers: stroke
// comes first, then currentColor, otherwise colours are replaced, or only listed if inventory is
// set. Except on success with changes, output holds the source text, so the caller can write it
// out in each case.
State ApplyColorOperationImpl(const IconExplorerBatchReplaceColorsOptions& options, const wxString& path,
                          std::string_view source, std::string* output, std::vector<ColorInventoryEntry>* inventory,
                          std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                          const IconExplorerBatchCurrentColorOptions* currentColor,
                          const std::vector<std::string>* targetIds, const StrokeChangeOptions* stroke)
{
    // Skipped when output is itself the storage that source views, since it holds the text
    // already. For the same reason output must not be touched again before the last read of
    // source.
    if (output && (output->data() != source.data() || output->size() != source.size()))
        output->assign(source);
    if (inventory)
        inventory->clear();
    ColorOperationContext context;
    context.mode = stroke ? Mode::Stroke : currentColor ? Mode::CurrentColor : Mode::Replace;
    context.propertyCount = context.mode == Mode::Stroke ? 8 : context.mode == Mode::CurrentColor ? 5 : 3;
    context.withOpacity = context.mode != Mode::Replace;
    context.withStrokeStyle = context.mode == Mode::Stroke;
    context.replace = options;
    context.source = source;
    context.inventory = inventory != nullptr;
    context.currentColor = currentColor;
    context.stroke = stroke;
    context.targetIds = targetIds;
    const ModeCodes& codes = CodesOf(context.mode);
    const int scope = static_cast<int>(options.target);
    // This test runs in all modes, so the other operations must also pass options with opaque
    // colours and a valid target, even where they do not use them.
    if (!IsOpaque(options.sourceColor) || !IsOpaque(options.replacementColor) || scope < 0 || scope > 2)
        return AddDiagnostic(diagnostics, path, Category::parse_failure, codes.parseFailed,
                             SW_TEXT("Invalid Replace Colors options."), State::failed);

    // Replacing a colour with itself changes nothing, so the run can end early. This does not hold
    // for a currentColor source, where a literal colour would still be written.
    const bool shortcut = context.mode == Mode::Replace && !inventory && !options.sourceIsCurrentColor &&
                          options.sourceColor.Red() == options.replacementColor.Red() &&
                          options.sourceColor.Green() == options.replacementColor.Green() &&
                          options.sourceColor.Blue() == options.replacementColor.Blue();
    const bool targeted = targetIds && !targetIds->empty();
    // Only paint values change: whatever else the text holds is written back
    // as read, so it must be inert and read by a page as by XML. A
    // replacement by the same colour writes nothing.
    const bool gated = output && !(shortcut && !targeted);
    std::string refusal;
    TextNote refusalNote;
    auto refuseByGate = [&] {
        return AddDiagnostic(diagnostics, path, Category::unsupported_svg, codes.unsupported, refusal,
                             State::unsupported, refusalNote);
    };
    if (gated && swsvg::JudgePageReading(source, refusal, &refusalNote) == swsvg::KeptSourceVerdict::Refused)
        return refuseByGate();

    std::string parserText(source);
    std::string message;
    std::size_t nesting = 0;
    // A prescan that gives a message met something it does not support; one without a message
    // found the text unreadable. The tag offsets refer to source, while parserText is what the XML
    // reader gets.
    if (!PrescanSvgSource(source, context.tags, parserText, message, &nesting)) {
        if (!message.empty())
            return AddColorDiagnostic(diagnostics, path, context.mode, State::unsupported, message, {});
        return AddColorDiagnostic(diagnostics, path, context.mode, State::failed, {}, {});
    }
    if (!ValidateUtf8(source, message))
        return AddDiagnostic(diagnostics, path, Category::parse_failure, codes.parseFailed, message, State::failed);
    // The XML reader stops at the same depth the walk allows, so a deeper
    // text is named here as a nesting refusal rather than as unreadable.
    if (nesting > static_cast<std::size_t>(kMaxWalkDepth))
        return shortcut && !targeted ? State::unchanged : AddDiagnostic(diagnostics, path, Category::unsupported_svg, codes.unsupported,
                             SW_TEXT("SVG nesting exceeds the supported limit."), State::unsupported);
    wxXmlDocument document;
    if (!ParseSvgTree(parserText, document))
        return AddDiagnostic(diagnostics, path, Category::parse_failure, codes.parseFailed,
                             SW_TEXT("Invalid SVG/XML document."), State::failed);
    // The early end comes only after parsing, so malformed files are still reported. With target
    // IDs the run goes on, because wrong IDs must be reported even if no colour would change.
    if (shortcut && !targeted)
        return State::unchanged;

    const wxXmlNode* root = document.GetRoot();
    const auto walkFailure = [&] {
        return AddDiagnostic(diagnostics, path, Category::unsupported_svg,
                             context.budget.limitHit ? "batch.source_limit" : codes.unsupported,
                             context.message.empty() ? kDefaultUnsupported : context.message, State::unsupported,
                             NoteOf(context));
    };
    // The counts must agree as well: tags left over after the walk would mean that the tree has
    // fewer elements than the source.
    if (!WalkColorElements(context, root, 0, false, false) || context.elements.size() != context.tags.size())
        return walkFailure();
    std::uint64_t work = 0;
    for (const PaintRule& rule : context.rules)
        work += rule.declarations.size() + 1;
    // Dividing avoids an overflow of the product. With 2000 units of work per element, 2000000 /
    // 2000 allows 1000 elements, and the 1001st refuses the file before the cascade starts.
    if (work != 0 && context.elements.size() > kCascadeWork / work) {
        context.budget.limitHit = true;
        context.message = kPaintCssLimitMessage;
        return walkFailure();
    }
    if (!ResolveSvgTargets(context, root))
        return AddDiagnostic(diagnostics, path, Category::unsupported_svg, context.code, context.message,
                             State::unsupported, NoteOf(context));
    if (shortcut)
        return State::unchanged;
    if (gated && swsvg::JudgeExportSafety(source, refusal) != swsvg::KeptSourceVerdict::Passed)
        return refuseByGate();
    ValueSet initial;
    for (int i = 0; i < kPropertyTotal; ++i)
        initial[i] = kInitialValues[i];
    // The root inherits the initial values on both sides, with no authored color, because nothing
    // has been edited yet.
    if (!ResolveElementPaints(context, root, initial, false, initial))
        return AddDiagnostic(diagnostics, path, Category::unsupported_svg,
                             context.code.empty() ? codes.unsupported : context.code,
                             context.message.empty() ? kDefaultUnsupported : context.message, State::unsupported,
                             NoteOf(context));
    if (inventory) {
        // currentColor comes out first, with black as a mere filler and the flag set, followed by
        // the colours in order of red, green and blue.
        for (const auto& [kind, red, green, blue] : context.inventorySet)
            inventory->push_back({Colour(static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                                         static_cast<unsigned char>(blue)),
                                  kind == 0});
        return State::unchanged;
    }
    if (context.edits.empty())
        return State::unchanged;
    std::stable_sort(context.edits.begin(), context.edits.end(),
                     [](const PaintEdit& a, const PaintEdit& b) { return a.start > b.start; });
    std::size_t limit = source.size();
    for (const PaintEdit& edit : context.edits) {
        // Going from the end of the text, each edit must stop where the one after it begins. An
        // overlap would mean two decisions about the same bytes, and the file is refused rather
        // than spliced in some order.
        if (edit.start > limit || edit.start + edit.length > limit)
            return AddDiagnostic(diagnostics, path, Category::unsupported_svg, codes.sourceMapping,
                                 SW_TEXT("Changed paint source ranges overlap or are invalid."), State::unsupported);
        limit = edit.start;
    }
    // The checked edits are applied in one forward pass: replacing them one
    // by one from the end would move the tail of a large file once per edit.
    std::string changed;
    changed.reserve(source.size());
    std::size_t copied = 0;
    // Walking the descending list backwards gives ascending offsets. copied marks how far the
    // source has been consumed, so the text between edits is taken over byte for byte.
    for (auto edit = context.edits.rbegin(); edit != context.edits.rend(); ++edit) {
        changed.append(source.substr(copied, edit->start - copied));
        changed += edit->replacement;
        copied = edit->start + edit->length;
    }
    changed.append(source.substr(copied));
    std::vector<SourceStartTag> checkTags;
    std::string checkText(changed);
    // The spliced text goes through the same prescan and parse as the input. If a value broke the
    // markup, the run fails here, while output still holds the source.
    if (!PrescanSvgSource(changed, checkTags, checkText, message))
        return AddDiagnostic(diagnostics, path, Category::parse_failure, codes.outputInvalid,
                             SW_TEXT("Changed SVG failed source validation."), State::failed);
    wxXmlDocument check;
    if (!ParseSvgTree(checkText, check))
        return AddDiagnostic(diagnostics, path, Category::parse_failure, codes.outputInvalid,
                             SW_TEXT("Changed SVG failed XML validation."), State::failed);
    // The return value is ignored on purpose: this only adds a warning, and the status stays
    // changed.
    if (context.mode != Mode::Replace && context.fixedColor)
        AddDiagnostic(diagnostics, path, Category::review_warning, codes.fixedColor,
                      SW_TEXT("Converted paints use an authored color property, which was preserved. They may not "
                              "follow an outside theme or the preview color; review that property before web/UI use."),
                      State::changed);
    if (output)
        *output = std::move(changed);
    return State::changed;
}

State ReplaceSvgColorsImpl(const IconExplorerBatchReplaceColorsOptions& options, const wxString& path,
                       std::string_view source, std::string& output,
                       std::vector<IconExplorerBatchDiagnostic>& diagnostics, const std::vector<std::string>* targetIds)
{
    return ApplyColorOperationImpl(options, path, source, &output, nullptr, diagnostics, nullptr, targetIds, nullptr);
}

State ConvertToCurrentColorImpl(const IconExplorerBatchCurrentColorOptions& options, const wxString& path,
                            std::string_view source, std::string& output,
                            std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                            const std::vector<std::string>* targetIds)
{
    // Done before the options are checked, so that a refusal for invalid options also leaves the
    // source in output.
    output.assign(source);
    const int target = static_cast<int>(options.target);
    const bool valid = (options.colorScope == 0 || options.colorScope == 1) && target >= 0 && target <= 2 &&
                       (options.colorScope == 0 || IsOpaque(options.sourceColor));
    if (!valid)
        return AddDiagnostic(diagnostics, path, Category::invalid_selection, "batch.current_color.invalid_options",
                             SW_TEXT("Invalid Convert to currentColor options."), State::failed);
    IconExplorerBatchReplaceColorsOptions replace;
    // The shared code insists on opaque colours. When all colours are converted,
    // options.sourceColor is not checked and may be unset, so black is passed in its place.
    replace.sourceColor = options.colorScope == 1 ? options.sourceColor : Colour(0, 0, 0);
    replace.target = options.target;
    return ApplyColorOperationImpl(replace, path, source, &output, nullptr, diagnostics, &options, targetIds, nullptr);
}

// Checks the stroke options once for the whole run. The decision step relies on it: it compares
// cap and join with lowercase words and parses the colour without testing the result.
State ApplyStrokeOperationImpl(const StrokeChangeOptions& options, const wxString& path, std::string_view source,
                           std::string& output, std::vector<IconExplorerBatchDiagnostic>& diagnostics)
{
    output.assign(source);
    bool valid = options.widthEnabled || options.capEnabled || options.joinEnabled || options.colorEnabled;
    // isfinite also turns away NaN. Both ends of the range are allowed, so a width of 0 is
    // accepted.
    if (options.widthEnabled && !(std::isfinite(options.width) && options.width >= 0 && options.width <= 1024))
        valid = false;
    if (options.capEnabled && options.cap != "butt" && options.cap != "round" && options.cap != "square")
        valid = false;
    if (options.joinEnabled && options.join != "miter" && options.join != "round" && options.join != "bevel")
        valid = false;
    if (options.colorEnabled && options.color != "currentColor") {
        const std::string& c = options.color;
        // Exactly "#" and six hexadecimal digits. The loop stops at the first other character, as
        // hex is part of its condition.
        bool hex = c.size() == 7 && c[0] == '#';
        for (std::size_t i = 1; hex && i < c.size(); ++i)
            hex = std::isxdigit(static_cast<unsigned char>(c[i])) != 0;
        valid = valid && hex;
    }
    if (!valid)
        return AddDiagnostic(diagnostics, path, Category::invalid_selection, "stroke.invalid_options",
                             "Specify a finite stroke width in 0..1024, a supported cap/join, or #RRGGBB/currentColor.",
                             State::failed);
    // The default replace options only satisfy the shared check; stroke decisions do not read
    // them. An empty targetIds list restyles all graphics.
    return ApplyColorOperationImpl(IconExplorerBatchReplaceColorsOptions{}, path, source, &output, nullptr, diagnostics,
                               nullptr, &options.targetIds, &options);
}

// Passes no output, so the checks for text that is written back do not apply and the source is
// only read. Success is reported as unchanged, and the inventory is empty after a refusal.
State BuildColorInventoryImpl(const wxString& path, std::string_view source, std::vector<ColorInventoryEntry>& inventory,
                          std::vector<IconExplorerBatchDiagnostic>& diagnostics, IconExplorerBatchColorTarget target)
{
    IconExplorerBatchReplaceColorsOptions options;
    options.target = target;
    return ApplyColorOperationImpl(options, path, source, nullptr, &inventory, diagnostics, nullptr, nullptr, nullptr);
}

}  // namespace colorops

// The public functions from here on only forward to their counterparts in colorops, which keeps
// the helper names out of the sw namespace. Rules about options, output and diagnostics are those
// of the functions they call.
IconExplorerBatchItemState ApplyColorOperation(const IconExplorerBatchReplaceColorsOptions& options,
                                               const wxString& path, std::string_view source, std::string* output,
                                               std::vector<ColorInventoryEntry>* inventory,
                                               std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                               const IconExplorerBatchCurrentColorOptions* currentColor,
                                               const std::vector<std::string>* targetIds,
                                               const StrokeChangeOptions* stroke)
{
    return colorops::ApplyColorOperationImpl(options, path, source, output, inventory, diagnostics, currentColor,
                                         targetIds, stroke);
}

IconExplorerBatchItemState ReplaceSvgColors(const IconExplorerBatchReplaceColorsOptions& options, const wxString& path,
                                            std::string_view source, std::string& output,
                                            std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                            const std::vector<std::string>* targetIds)
{
    return colorops::ReplaceSvgColorsImpl(options, path, source, output, diagnostics, targetIds);
}

IconExplorerBatchItemState ConvertToCurrentColor(const IconExplorerBatchCurrentColorOptions& options,
                                                 const wxString& path, std::string_view source, std::string& output,
                                                 std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                                 const std::vector<std::string>* targetIds)
{
    return colorops::ConvertToCurrentColorImpl(options, path, source, output, diagnostics, targetIds);
}

IconExplorerBatchItemState ApplyStrokeOperation(const StrokeChangeOptions& options, const wxString& path,
                                                std::string_view source, std::string& output,
                                                std::vector<IconExplorerBatchDiagnostic>& diagnostics)
{
    return colorops::ApplyStrokeOperationImpl(options, path, source, output, diagnostics);
}

IconExplorerBatchItemState BuildColorInventory(const wxString& path, std::string_view source,
                                               std::vector<ColorInventoryEntry>& inventory,
                                               std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                               IconExplorerBatchColorTarget target)
{
    return colorops::BuildColorInventoryImpl(path, source, inventory, diagnostics, target);
}

}  // namespace sw
