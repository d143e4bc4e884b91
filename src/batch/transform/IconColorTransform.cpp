/*
 * Recolours an icon by editing its source text, so that everything outside the changed attributes
 * stays byte for byte. The source passes a gate and is parsed into an XML tree; a normalised copy
 * of that tree becomes the model that the colour walk changes. Tree elements and model elements
 * are paired by index alone, so both lists must be gathered in the same order and leave out the
 * same elements. Values that differ before and after the walk become edits at the offsets of the
 * element records, and the edited text must pass the same gate again. The functions in sw at the
 * end forward to the Impl bodies, and TransformSvgIconColorsImpl turns exceptions into a message.
 */
#include "batch/transform/IconColorTransform.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <unordered_map>

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "batch/transform/ColorOperations.h"
#include "batch/transform/IconColorAdjustment.h"
#include "batch/transform/PaintCss.h"
#include "common/paint/ColourAdjustment.h"
#include "common/raster/ExportGate.h"
#include "common/text/InlineStyleText.h"
#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/optimize/SourceTextGate.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/validation/PrologChecks.h"
#include "svg/validation/SvgVocabulary.h"
#include "svg/validation/XmlTreeLoader.h"

namespace sw {
// The helpers sit in a namespace of their own so that their short names do
// not meet those of the other files of the folder in a unity build.
namespace iconcolors {

namespace {

// The text limits are 32 MiB. Cascade work is the number of selectors plus the declarations they
// spread, multiplied by the number of elements.
constexpr std::uint64_t kMaxColorCssDeclarations = 32768;
constexpr std::uint64_t kMaxColorCssSelectors = 4096;
constexpr std::uint64_t kMaxColorCssText = 33554432;
constexpr std::uint64_t kMaxColorCascadeWork = 2000000;
constexpr std::uint64_t kMaxPresentationText = 33554432;
constexpr int kMaxColorWalkDepth = 256;
constexpr const char* kColorCssBudgetMessage = SW_TEXT(
    "SVG color CSS exceeds the complete stylesheet rule, declaration, expanded-text or cascade-work safety limit.");

// The order counts: CheckPresentationExpansionBudgetImpl walks this list by index, has room for
// eight entries and treats index 1, fill-rule, in a special way.
constexpr const char* kInheritedPresentation[] = {"fill",           "fill-rule",       "stroke",
                                                  "stroke-width",   "stroke-linecap",  "stroke-linejoin",
                                                  "stroke-dasharray", "stroke-dashoffset"};
// The position in this list is the column of every before and after table, so the list and
// kAdjustedCount must change together. Opacity is no colour, but the Disabled mode may write it,
// so it has to be compared and mapped back too.
constexpr const char* kAdjustedProperties[] = {"fill",        "stroke",         "stop-color",
                                               "flood-color", "lighting-color", "opacity"};
constexpr int kAdjustedCount = 6;

bool IsSvgSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result is a view into the caller's text and is valid only as long as that text is.
std::string_view TrimSvgSpace(std::string_view text)
{
    while (!text.empty() && IsSvgSpaceByte(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSvgSpaceByte(text.back()))
        text.remove_suffix(1);
    return text;
}

// Elements with these names are passed over with their whole subtree, both in the budget count and
// in the colour walk.
bool IsNonRenderedName(const wxString& name) { return name == "metadata" || name == "title" || name == "desc"; }

// Handles the node and its later siblings, each before its own children, so a call with the root
// covers the whole tree.
void NormalizeElementsFrom(wxXmlNode* node)
{
    for (; node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        swsvg::NormalizePresentationStyle(node);
        swsvg::ClampUnitAttribute(node, "opacity");
        NormalizeElementsFrom(node->GetChildren());
    }
}

// Keeps the style elements in the list, since CheckColorCssBudgetImpl finds the stylesheets by
// looking for them there.
void GatherBudgetElements(const wxXmlNode* node, std::vector<const wxXmlNode*>& out)
{
    for (; node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE || IsNonRenderedName(node->GetName()))
            continue;
        out.push_back(node);
        GatherBudgetElements(node->GetChildren(), out);
    }
}

// Logging is muted for the time of the parse, so a malformed file is reported by the return value
// and not by a wxWidgets log message. A tree without a root counts as a failure.
bool ParseColorXml(std::string_view text, wxXmlDocument& document)
{
    wxLogNull quiet;
    return swsvg::LoadXmlTreeInOnePass(text, document, true) && document.GetRoot();
}

// ---- the colour element walk ----

struct ColorElementWalk {
    std::string message;
    TextNote note;  // the message as a window translates it, where it names an element
    // Set once any style element is met. The mapping then writes changed values as style
    // declarations too, because a stylesheet rule would win over a plain attribute.
    bool styleSheet = false;
    // In document order, parent before children; entry i belongs to entry i of the list that
    // CollectModelElements makes. The nodes belong to the parsed document, which must outlive the
    // walk.
    std::vector<wxXmlNode*> elements;
};

// Expects text already in lower case. These are plain substring tests, so an exclamation mark
// inside a comment or a quoted string is refused as well as a real !important. With !important
// ruled out, a declaration added at the end of a style attribute is sure to win.
bool ContainsDynamicColorText(const std::string& lower)
{
    return lower.find('!') != std::string::npos || lower.find("var(") != std::string::npos ||
           lower.find("revert") != std::string::npos || lower.find("context-") != std::string::npos;
}

// The depth test stands before the loop and runs even for an element without children. The root is
// at depth 0, so an element at depth 255 passes with its call at 256, while one at depth 256 calls
// with 257 and fails: 256 nested levels are the most.
bool CollectColorElements(ColorElementWalk& walk, wxXmlNode* node, int depth)
{
    if (depth > kMaxColorWalkDepth) {
        walk.message = SW_TEXT("SVG nesting exceeds the supported limit.");
        return false;
    }
    for (; node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE || IsNonRenderedName(node->GetName()))
            continue;
        const std::string name = ToUtf8(node->GetName());
        const wxlunasvg::ElementID kind = wxlunasvg::elementIdFromName(name);
        // Such an element ends the walk instead of being skipped, so the caller never works on a
        // list with a silent gap in it.
        if (kind == wxlunasvg::ElementID::Unknown || name == "image" || name == "use") {
            walk.note = TextNote(SW_TEXT("Unsupported SVG element for color adjustment: {name}")).Value("name", name);
            walk.message = EnglishNote(walk.note);
            return false;
        }
        if (name == "style")
            walk.styleSheet = true;
        wxString style;
        if (node->GetAttribute("style", &style) && ContainsDynamicColorText(ToUtf8(style.Lower()))) {
            walk.message = SW_TEXT("Unsupported dynamic or important SVG color style.");
            return false;
        }
        if (name == "style") {
            std::string text;
            // The pieces are joined before they are tested, since a word such as var( could be
            // split between a text node and a CDATA section.
            for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
                if (child->GetType() != wxXML_TEXT_NODE && child->GetType() != wxXML_CDATA_SECTION_NODE) {
                    walk.message = SW_TEXT("Unsupported XML inside an SVG stylesheet.");
                    return false;
                }
                text += ToUtf8(child->GetContent());
            }
            if (ContainsDynamicColorText(swsvg::AsciiLower(text))) {
                walk.message = SW_TEXT("Unsupported dynamic or important SVG stylesheet.");
                return false;
            }
        }
        // Added before its children are visited, which gives the same order as the model walk.
        walk.elements.push_back(node);
        if (!CollectColorElements(walk, node->GetChildren(), depth + 1))
            return false;
    }
    return true;
}

// Parent first, then children, as in CollectColorElements. A change to the order or to the skipped
// elements in one walk needs the same change in the other.
void CollectModelElements(wxlunasvg::SVGElement* element, std::vector<wxlunasvg::SVGElement*>& out)
{
    out.push_back(element);
    // Content the model holds as markup stands for source elements that the
    // walk passes over (metadata, for one).
    for (wxlunasvg::SVGNode* child : element->children())
        if (child->isElement() &&
            static_cast<wxlunasvg::SVGElement*>(child)->id() != wxlunasvg::ElementID::Opaque)
            CollectModelElements(static_cast<wxlunasvg::SVGElement*>(child), out);
}

// ---- mapping back to the source ----

struct SourceAttributeRange {
    // Byte offsets into the source, without the quotes; valueEnd is one past the last byte, so
    // inserting there adds to the end of the value.
    std::size_t valueStart = 0;
    std::size_t valueEnd = 0;
    char quote = '"';
};

struct ColorSourceEdit {
    // Replaces length bytes from offset with text; a length of 0 is a pure insertion.
    std::size_t offset;
    std::size_t length;
    std::string text;
};

// Scanning starts just after the tag name: for a path tag whose record starts at 10 that is 10 + 1
// + 4 = 15. On success close is the place where further attributes can be inserted. An attribute
// name that occurs twice fails, as it would be unclear which one to edit.
bool ParseStartTagAttributes(std::string_view source, const swsvg::SourceElementRecord& record,
                             std::map<std::string, SourceAttributeRange>& attributes, std::size_t& close)
{
    std::vector<SourceAttribute> list;
    if (!ScanTagAttributes(source, record.start + 1 + record.name.size(), record.startTagEnd, false, list, close))
        return false;
    for (const SourceAttribute& attribute : list) {
        // The opening quote stands just before the value.
        const SourceAttributeRange range{attribute.valueStart, attribute.valueEnd, source[attribute.valueStart - 1]};
        if (!attributes.emplace(attribute.name, range).second)
            return false;
    }
    return true;
}

// Takes unescaped text, since each ampersand is escaped again. Only the quote that encloses the
// value needs escaping. Line breaks and tabs are written as character references because an XML
// parser turns raw ones in an attribute into spaces.
std::string EscapeQuotedAttributeValue(std::string_view text, char quote)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == quote)
            out += quote == '\'' ? "&apos;" : "&quot;";
        else if (c == '\n')
            out += "&#10;";
        else if (c == '\r')
            out += "&#13;";
        else if (c == '\t')
            out += "&#9;";
        else
            out += c;
    }
    return out;
}

using BeforeTable = std::vector<std::array<std::string, kAdjustedCount>>;

// The names are looked up once, on the first call, and the ids keep the order of
// kAdjustedProperties.
const std::array<wxlunasvg::PropertyID, kAdjustedCount>& AdjustedPropertyIds()
{
    static const std::array<wxlunasvg::PropertyID, kAdjustedCount> ids = [] {
        std::array<wxlunasvg::PropertyID, kAdjustedCount> list{};
        for (int i = 0; i < kAdjustedCount; ++i)
            list[i] = wxlunasvg::propertyIdFromName(kAdjustedProperties[i]);
        return list;
    }();
    return ids;
}

// A property the model does not know stays an empty string in both snapshots and so never shows up
// as changed.
std::array<std::string, kAdjustedCount> AdjustedValues(const wxlunasvg::SVGElement* element)
{
    std::array<std::string, kAdjustedCount> values;
    for (int i = 0; i < kAdjustedCount; ++i)
        if (AdjustedPropertyIds()[i] != wxlunasvg::PropertyID::Unknown)
            values[i] = element->getAttribute(AdjustedPropertyIds()[i]);
    return values;
}

// The records must be bound to the same tree that colorElements points into, and the three lists
// must be equally long. The output is written only after all edits have been checked, so a failure
// leaves it as it was.
bool MapChangedColorsToSource(const std::string& source, std::vector<swsvg::SourceElementRecord>& records,
                              const std::vector<wxXmlNode*>& colorElements,
                              const std::vector<wxlunasvg::SVGElement*>& modelElements, const BeforeTable& before,
                              bool styleSheet, std::string& output, std::string& message)
{
    // Holds pointers into records, which therefore must not grow or be moved while the map is in
    // use.
    std::unordered_map<const wxXmlNode*, const swsvg::SourceElementRecord*> byNode;
    for (const auto& record : records)
        if (record.node)
            byNode.emplace(record.node, &record);
    std::vector<ColorSourceEdit> edits;
    for (std::size_t i = 0; i < colorElements.size(); ++i) {
        const auto now = AdjustedValues(modelElements[i]);
        std::vector<int> changed;
        for (int k = 0; k < kAdjustedCount; ++k)
            if (now[k] != before[i][k])
                changed.push_back(k);
        if (changed.empty())
            continue;
        const auto found = byNode.find(colorElements[i]);
        std::map<std::string, SourceAttributeRange> attributes;
        std::size_t close = 0;
        if (found == byNode.end() || !ParseStartTagAttributes(source, *found->second, attributes, close)) {
            message = SW_TEXT("Changed SVG color attributes cannot be mapped to source safely.");
            return false;
        }
        const bool hasStyle = colorElements[i]->HasAttribute("style");
        // New attributes for one element are collected into a single insertion at the end of its
        // start tag, and new declarations into a single addition to its style.
        std::string appended;
        std::string declarations;
        for (const int k : changed) {
            const std::string name = kAdjustedProperties[k];
            const std::string& value = now[k];
            const auto attribute = attributes.find(name);
            if (attribute != attributes.end())
                edits.push_back({attribute->second.valueStart,
                                 attribute->second.valueEnd - attribute->second.valueStart,
                                 EscapeQuotedAttributeValue(value, attribute->second.quote)});
            else
                appended += " " + name + "=\"" + EscapeQuotedAttributeValue(value, '"') + "\"";
            // A style attribute or a stylesheet rule beats a presentation attribute, so the
            // attribute alone might have no effect. The value is repeated as a declaration, where
            // the last one for a property wins: fill:red with a new value of gray becomes
            // fill:red;fill:gray; and draws gray.
            if (styleSheet || hasStyle)
                declarations += name + ":" + value + ";";
        }
        if (!declarations.empty()) {
            const auto style = attributes.find("style");
            if (style != attributes.end()) {
                const std::string current = BlankColorCssComments(ToUtf8(colorElements[i]->GetAttribute("style")));
                const bool separator = !current.empty() && current.back() != ';';
                edits.push_back({style->second.valueEnd, 0,
                                 EscapeQuotedAttributeValue((separator ? ";" : "") + declarations,
                                                            style->second.quote)});
            } else {
                appended += " style=\"" + EscapeQuotedAttributeValue(declarations, '"') + "\"";
            }
        }
        if (!appended.empty())
            edits.push_back({close, 0, appended});
    }
    // Sorted from the end of the source to its start, so that each edit need only be compared with
    // the one before it in the list.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const ColorSourceEdit& a, const ColorSourceEdit& b) { return a.offset > b.offset; });
    std::size_t limit = source.size();
    // Each edit must end at or before the start of the edit that follows it in the source. With
    // edits at 40 (length 5) and 20 (length 3), 45 must fit in the source and 23 must not pass 40.
    for (const auto& edit : edits) {
        if (edit.offset + edit.length > limit) {
            message = SW_TEXT("Changed SVG color source ranges overlap.");
            return false;
        }
        limit = edit.offset;
    }
    // One forward pass over the checked edits, so that a large file is not
    // moved once per edit.
    output.clear();
    output.reserve(source.size());
    std::size_t copied = 0;
    // The list runs backwards, so the reverse iteration goes forward through the source; copied is
    // the first source byte not yet dealt with.
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        output.append(source, copied, edit->offset - copied);
        output += edit->text;
        copied = edit->offset + edit->length;
    }
    output.append(source, copied, std::string::npos);
    return true;
}

// May throw, and expects changed to be false on entry; TransformSvgIconColorsImpl sees to both.
// The steps build on each other: the tree, then the budgets, then the model, then the snapshot,
// the colour walk and the mapping.
bool TransformColorsUnguarded(const std::string& source, int mode, double value1, double value2, std::string& output,
                              bool& changed, std::string& message, bool& parseFailed,
                              const std::vector<Colour>& palette, TextNote& note)
{
    std::string accepted;
    // Only the verdict matters here. The accepted text is not used further, because the edits are
    // made on the source itself.
    if (!CheckColorAdjustmentSource(source, accepted, message, &parseFailed, &note))
        return false;
    // Filled only when the prolog check must change the text.
    std::string working;
    std::vector<swsvg::SourceElementRecord> records;
    std::string prologMessage;
    if (!swsvg::CheckXmlPrologForImport(source, working, records, prologMessage)) {
        // A refusal that comes with a message is a policy decision; without one it is reported as
        // a text that could not be parsed.
        parseFailed = prologMessage.empty();
        message = prologMessage.empty() ? SW_TEXT("Unable to map SVG source for color adjustment.") : prologMessage;
        return false;
    }
    wxXmlDocument xml;
    const std::string_view text = working.empty() ? std::string_view(source) : std::string_view(working);
    // Ties each record to its node in this tree. The mapping looks records up by node, so this
    // tree, and not the normalised copy, has to supply the walk's elements.
    if (!ParseColorXml(text, xml) || !swsvg::BindElementRecords(xml.GetRoot(), records)) {
        parseFailed = true;
        message = SW_TEXT("Unable to parse SVG for color adjustment.");
        return false;
    }
    ColorElementWalk walk;
    if (!CollectColorElements(walk, xml.GetRoot(), 0)) {
        message = walk.message;
        note = walk.note;
        return false;
    }
    // Has to come before the normalising below, which is the step that could make the text grow.
    if (!CheckPresentationExpansionBudget(records, message))
        return false;
    // Five colour properties for each element, each compared with the whole palette, give the
    // 2,000,000: 400,000 times 5. A palette of 16 allows 25,000 elements. The test for an empty
    // palette comes first and keeps the division from dividing by zero.
    if (mode == kIconColorPalette &&
        (palette.empty() || palette.size() > 4096 || 400000 / palette.size() < walk.elements.size())) {
        message = "SVG palette matching exceeds the supported work budget (2,000,000 color comparisons).";
        return false;
    }
    // A deep copy, because normalising rewrites attributes, while the mapping must still see the
    // style attributes of the source in the first tree.
    wxXmlDocument normalized(xml);
    sw::NormalizePresentationTree(normalized.GetRoot());
    const std::string prepared = swsvg::SerializeXmlDocumentToUtf8(normalized);
    if (prepared.empty()) {
        message = SW_TEXT("Unable to prepare SVG color attributes.");
        return false;
    }
    // The copy is this program's own rewriting of a source that passed the
    // 16 MiB limit: the writer adds an XML declaration and writes the tags in
    // its own form, so a source at the limit gives a copy just over it, which
    // is no reason to refuse the source.
    const std::unique_ptr<wxlunasvg::Document> model =
        wxlunasvg::Document::loadFromRewrittenData(prepared.data(), prepared.size());
    // The model owns its elements, so it has to stay alive until the mapping has read the new
    // values.
    if (!model || !model->rootElement()) {
        parseFailed = true;
        message = SW_TEXT("Unable to parse SVG for color adjustment.");
        return false;
    }
    std::vector<wxlunasvg::SVGElement*> modelElements;
    CollectModelElements(model->rootElement(), modelElements);
    // Equal counts are what makes it valid to index both lists with the same i from here on.
    if (modelElements.size() != walk.elements.size()) {
        message = SW_TEXT("SVG contains unsupported content that cannot be mapped safely.");
        return false;
    }
    BeforeTable before(modelElements.size());
    for (std::size_t i = 0; i < modelElements.size(); ++i) {
        const std::string name = ToUtf8(walk.elements[i]->GetName());
        const wxlunasvg::ElementID kind = wxlunasvg::elementIdFromName(name);
        const wxlunasvg::ElementID modelKind = modelElements[i]->id();
        // The model may hold a circle as an ellipse, so that pair is accepted; any other
        // difference in kind means that the two lists do not line up.
        if (kind != modelKind && !(name == "circle" && modelKind == wxlunasvg::elementIdFromName("ellipse"))) {
            message = SW_TEXT("SVG element order cannot be mapped safely.");
            return false;
        }
        // Must be taken before the colour walk, which changes the model in place.
        before[i] = AdjustedValues(modelElements[i]);
    }
    // No callback is needed, as the snapshot already holds the old values. Skipping neutral values
    // lets an adjustment without effect return the source exactly as it came.
    const IconColorAdjustmentResult result =
        ApplyIconColorAdjustment(model.get(), mode, value1, value2, palette, {}, true);
    if (!result.valid) {
        message = SW_TEXT("Invalid icon color adjustment parameters.");
        return false;
    }
    if (!result.changed) {
        output = source;
        return true;
    }
    std::string adjusted;
    if (!MapChangedColorsToSource(source, records, walk.elements, modelElements, before, walk.styleSheet, adjusted,
                                  message))
        return false;
    // Longer colour texts or added opacities can take a source at the limit
    // past it; that is said as such, not as a text that failed to parse.
    if (adjusted.size() > kMaxBatchExportSvgBytes) {
        message = SW_TEXT("Adjusted SVG exceeds the 16 MiB limit.");
        return false;
    }
    std::string acceptedOutput;
    // The edited text has to pass the gate that its source passed, and must load in the model as
    // well. The gate clears the message at its start, so the message is empty when only the
    // loading failed.
    if (!CheckColorAdjustmentSource(adjusted, acceptedOutput, message, &parseFailed, &note) ||
        !wxlunasvg::Document::loadFromData(acceptedOutput)) {
        if (message.empty())
            message = SW_TEXT("Adjusted SVG did not pass validation.");
        return false;
    }
    output = std::move(adjusted);
    changed = true;
    return true;
}

}  // namespace

// The elements are normalised first, and the groups are pushed down on the tree that this leaves.
void NormalizePresentationTreeImpl(wxXmlNode* node)
{
    NormalizeElementsFrom(node);
    swsvg::PushGroupPresentationDown(node);
}

// Counts the pieces between semicolons that are not blank, leaving out semicolons inside quotes or
// parentheses. For "fill:url(a;b);;stroke:red" the result is 2. The comments should be blanked
// beforehand, since one would count as text.
std::size_t CountCssDeclarationsImpl(std::string_view text)
{
    std::size_t count = 0;
    char quote = 0;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // The end of the text acts as a last semicolon, even within an open quote or parenthesis,
        // so a declaration without a closing semicolon is counted.
        const char c = i == text.size() ? ';' : text[i];
        if (i < text.size() && quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (i < text.size() && (c == '\'' || c == '"')) {
            quote = c;
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == ';' && (depth == 0 || i == text.size())) {
            if (!TrimSvgSpace(text.substr(start, i - start)).empty())
                ++count;
            start = i + 1;
            depth = 0;
        }
    }
    return count;
}

// Each comment becomes spaces of the same length, so the words on either side do not grow
// together; a comment mark inside quotes is left alone. The ends are trimmed, so offsets in the
// result need not match the input. A comment that is never closed gives an empty string.
std::string BlankColorCssCommentsImpl(std::string_view text)
{
    std::string out(text);
    char quote = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            const std::size_t close = out.find("*/", i + 2);
            if (i + 4 > out.size() || close == std::string::npos)
                return {};
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(close + 2),
                      ' ');
            i = close + 1;
        }
    }
    return std::string(TrimSvgSpace(out));
}

// Inline styles are counted first, then the stylesheets, into the same declaration and text
// totals. A rule is charged as if its block were copied out for each selector. For
// "a,b{fill:red;stroke:blue}" that is 2 selectors, 2 times 2 = 4 declarations and 3 + 2 times 20 =
// 43 bytes of text.
bool CheckColorCssBudgetImpl(const std::vector<const wxXmlNode*>& elements, std::string& message)
{
    const auto fail = [&] {
        message = kColorCssBudgetMessage;
        return false;
    };
    std::uint64_t declarations = 0;
    std::uint64_t text = 0;
    std::uint64_t selectors = 0;
    std::uint64_t cascade = 0;
    for (const wxXmlNode* element : elements) {
        wxString style;
        if (!element->GetAttribute("style", &style))
            continue;
        const std::string blanked = BlankColorCssComments(ToUtf8(style));
        const std::uint64_t count = CountCssDeclarations(blanked);
        // Tested before adding, so no total ever exceeds its limit. The subtractions from the
        // limits further down rely on this: the numbers are unsigned and would wrap.
        if (declarations + count > kMaxColorCssDeclarations || text + blanked.size() > kMaxColorCssText)
            return fail();
        declarations += count;
        text += blanked.size();
    }
    for (const wxXmlNode* element : elements) {
        if (element->GetName() != "style")
            continue;
        std::string joined;
        for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
            const std::string part = ToUtf8(child->GetContent());
            if (joined.size() + part.size() > kMaxColorCssText)
                return fail();
            joined += part;
        }
        const std::string sheet = BlankColorCssComments(joined);
        std::size_t pos = 0;
        while (true) {
            while (pos < sheet.size() && IsSvgSpaceByte(sheet[pos]))
                ++pos;
            if (pos >= sheet.size())
                break;
            const std::size_t open = sheet.find('{', pos);
            const std::size_t close = sheet.find('}', pos);
            // Each rule needs an opening brace before its closing one. A nested block, as in an
            // @media rule, leaves a closing brace over, and that fails on the next turn.
            if (open == std::string::npos || close == std::string::npos || close < open)
                return fail();
            const std::uint64_t w = 1 + std::count(sheet.begin() + static_cast<std::ptrdiff_t>(pos),
                                                   sheet.begin() + static_cast<std::ptrdiff_t>(open), ',');
            const std::uint64_t t = close - open - 1;
            const std::uint64_t u = CountCssDeclarations(std::string_view(sheet).substr(open + 1, t));
            const std::uint64_t selectorText = open - pos;
            // The products are tested by division, so a huge sheet cannot overflow them. The order
            // matters too: the selector text is checked before it is subtracted from the remaining
            // room.
            if (selectors + w > kMaxColorCssSelectors ||
                (u != 0 && (kMaxColorCssDeclarations - declarations) / u < w) ||
                selectorText > kMaxColorCssText - text ||
                (t != 0 && (kMaxColorCssText - text - selectorText) / t < w))
                return fail();
            selectors += w;
            declarations += w * u;
            cascade += w * u;
            text += selectorText + w * t;
            pos = close + 1;
        }
    }
    // Inline declarations are not part of this work. With 10 selectors and 40 spread declarations
    // the work is 50, which allows 40,000 elements; without a stylesheet it is 0 and the test is
    // left out.
    const std::uint64_t work = selectors + cascade;
    if (work != 0 && kMaxColorCascadeWork / work < elements.size())
        return fail();
    return true;
}

// Estimates the worst case without building it: every element is charged the longest value that
// any svg or g element has for each inherited property. Lengths of 100 characters in total count
// as 400 bytes, which allows 83,886 records.
bool CheckPresentationExpansionBudgetImpl(const std::vector<swsvg::SourceElementRecord>& records, std::string& message)
{
    std::uint64_t longest[8] = {};
    for (const auto& record : records) {
        if ((record.name != "svg" && record.name != "g") || !record.node)
            continue;
        for (int p = 0; p < 8; ++p) {
            wxString value;
            // Index 1 is fill-rule. Its value in the inline style comes before the attribute, as
            // it does in the cascade; the attribute is read only when the style gives none.
            if (p == 1)
                value = FindInlineStyleValue(record.node->GetAttribute("style"), "fill-rule");
            if (value.empty())
                value = record.node->GetAttribute(kInheritedPresentation[p]);
            longest[p] = std::max<std::uint64_t>(longest[p], value.length());
        }
    }
    std::uint64_t sum = 0;
    for (const std::uint64_t length : longest) {
        // A character takes at most four bytes in UTF-8. Dividing the remaining room by 4 avoids a
        // product that could overflow.
        if ((kMaxPresentationText - sum) / 4 < length) {
            message = SW_TEXT("SVG color preparation exceeds the 32 MiB expanded presentation-text safety limit.");
            return false;
        }
        sum += 4 * length;
    }
    if (sum != 0 && kMaxPresentationText / sum < records.size()) {
        message = SW_TEXT("SVG color preparation exceeds the 32 MiB expanded presentation-text safety limit.");
        return false;
    }
    return true;
}

// Three checks in turn, each on the text accepted by the first. The pointers parseFailed and note
// may be null. parseFailed tells a text that could not be read from one that was read but refused.
bool CheckColorAdjustmentSourceImpl(const std::string& source, std::string& accepted, std::string& message,
                                bool* parseFailed, TextNote* note)
{
    accepted.clear();
    message.clear();
    if (note)
        *note = {};
    if (parseFailed)
        *parseFailed = false;
    // The recoloured text keeps everything else as written, so it must be
    // inert and read by a page as XML reads it before and after.
    if (!swsvg::CheckSourceKeptAsRead(source, accepted, message, parseFailed, nullptr, note))
        return false;
    std::vector<ColorInventoryEntry> inventory;
    std::vector<IconExplorerBatchDiagnostic> diagnostics;
    // Runs the colour replacement with default options just for its state and diagnostics; the
    // inventory it fills is dropped. A failed state is passed on as a parse failure, an
    // unsupported one as a refusal.
    const IconExplorerBatchItemState state =
        ApplyColorOperation(IconExplorerBatchReplaceColorsOptions{}, wxString(), accepted, nullptr, &inventory,
                            diagnostics, nullptr, nullptr, nullptr);
    if (state == IconExplorerBatchItemState::unsupported || state == IconExplorerBatchItemState::failed) {
        if (parseFailed)
            *parseFailed = state == IconExplorerBatchItemState::failed;
        accepted.clear();
        message = diagnostics.empty() ? SW_TEXT("Unsupported SVG color content.") : diagnostics.front().message;
        if (note && !diagnostics.empty())
            *note = diagnostics.front().note;
        return false;
    }
    wxXmlDocument document;
    if (!ParseColorXml(accepted, document)) {
        if (parseFailed)
            *parseFailed = true;
        message = SW_TEXT("Unable to parse SVG for color preparation.");
        accepted.clear();
        return false;
    }
    std::vector<const wxXmlNode*> elements;
    GatherBudgetElements(document.GetRoot(), elements);
    if (!CheckColorCssBudget(elements, message)) {
        accepted.clear();
        return false;
    }
    return true;
}

// The output must not be the same string as the source, as it is cleared before the source is
// read. On failure the output is empty and changed is false, whatever step was reached.
bool TransformSvgIconColorsImpl(const std::string& source, int mode, double value1, double value2, std::string& output,
                            bool& changed, std::string& message, bool* parseFailed,
                            const std::vector<Colour>& palette, TextNote* note)
{
    output.clear();
    changed = false;
    message.clear();
    bool failedToParse = false;
    bool ok = false;
    TextNote found;
    try {
        ok = TransformColorsUnguarded(source, mode, value1, value2, output, changed, message, failedToParse, palette,
                                      found);
    } catch (const std::exception&) {
        // Running out of memory also arrives here. An exception says nothing about the text, so it
        // is not reported as a parse failure, and a note from an earlier step is dropped.
        message = SW_TEXT("Unable to allocate or transform SVG icon colors.");
        found = {};
        failedToParse = false;
        ok = false;
    }
    if (!ok) {
        output.clear();
        changed = false;
    }
    if (parseFailed)
        *parseFailed = !ok && failedToParse;
    // A note stands for the message only while it still tells it.
    if (note)
        *note = !ok && !found.empty() && EnglishNote(found) == message ? found : TextNote();
    return ok;
}

// The version is passed on as the colour mode, so modes 0 to 2 must remain ones that work without
// values or a palette. Whether anything changed is not reported: an icon that is left alone
// returns true with a copy of its source.
bool MakeSvgIconVersionImpl(const std::string& source, unsigned version, std::string& output, std::string& message)
{
    output.clear();
    message.clear();
    if (version > 2) {
        message = SW_TEXT("Invalid SVG icon version.");
        return false;
    }
    bool changed = false;
    return TransformSvgIconColors(source, static_cast<int>(version), 0, 0, output, changed, message, nullptr, {});
}

}  // namespace iconcolors

// The bodies carry the suffix Impl so that unqualified calls inside iconcolors, such as the one to
// BlankColorCssComments, find these outer functions.
void NormalizePresentationTree(wxXmlNode* node) { iconcolors::NormalizePresentationTreeImpl(node); }

std::size_t CountCssDeclarations(std::string_view text) { return iconcolors::CountCssDeclarationsImpl(text); }

std::string BlankColorCssComments(std::string_view text) { return iconcolors::BlankColorCssCommentsImpl(text); }

bool CheckColorCssBudget(const std::vector<const wxXmlNode*>& elements, std::string& message)
{
    return iconcolors::CheckColorCssBudgetImpl(elements, message);
}

bool CheckPresentationExpansionBudget(const std::vector<swsvg::SourceElementRecord>& records, std::string& message)
{
    return iconcolors::CheckPresentationExpansionBudgetImpl(records, message);
}

bool CheckColorAdjustmentSource(const std::string& source, std::string& accepted, std::string& message,
                                bool* parseFailed, TextNote* note)
{
    return iconcolors::CheckColorAdjustmentSourceImpl(source, accepted, message, parseFailed, note);
}

bool TransformSvgIconColors(const std::string& source, int mode, double value1, double value2, std::string& output,
                            bool& changed, std::string& message, bool* parseFailed,
                            const std::vector<Colour>& palette, TextNote* note)
{
    return iconcolors::TransformSvgIconColorsImpl(source, mode, value1, value2, output, changed, message, parseFailed,
                                                  palette, note);
}

bool MakeSvgIconVersion(const std::string& source, unsigned version, std::string& output, std::string& message)
{
    return iconcolors::MakeSvgIconVersionImpl(source, version, output, message);
}

}  // namespace sw
