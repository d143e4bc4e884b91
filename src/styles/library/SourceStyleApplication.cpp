// Source-preserving style application.
#include "styles/library/SourceStyleApplication.h"

#include <wx/log.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <unordered_map>

#include "common/text/TextNote.h"
#include "common/text/Utf8Validation.h"
#include "styles/library/SourceCss.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"
#include "svg/optimize/SourceTextGate.h"
#include "svg/validation/ElementRecords.h"
#include "svg/validation/PrologChecks.h"
#include "svg/validation/SourceHelpers.h"
#include "svg/validation/SourceValidation.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swstyles {
namespace {

using wxlunasvg::ElementID;
using wxlunasvg::SVGElement;

// A missing or empty xmlns is accepted as well, so this value is compared only where a document
// names a namespace.
constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";
// The refusal text in ResolveTargets repeats this number, so the two have to change together.
constexpr std::size_t kMaxRequestedIds = 256;

// The copy is made by length from a named buffer, so the bytes stay alive while they are read and
// an embedded zero does not cut the text short. Names, IDs and values are compared as UTF-8 from
// here on.
std::string SourceUtf8(const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

// These are the four white space characters of XML. The set is fixed and does not depend on the
// locale, so FindStyleAttribute splits a tag where an XML parser would.
bool IsSourceSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Text made only of white space gives an empty string: the first loop brings `begin` up to `end`,
// and the second then has nothing to do.
std::string TrimSource(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSourceSpace(text[begin]))
        ++begin;
    while (end > begin && IsSourceSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// Names match with exact case, as XML requires. A group is left out here because ResolveTargets
// accepts "g" only when a request names its ID.
bool IsPlainShapeName(const std::string& tag)
{
    return tag == "path" || tag == "rect" || tag == "circle" || tag == "ellipse" || tag == "line" ||
           tag == "polyline" || tag == "polygon";
}

bool SourceFail(Diagnostic& diagnostic, const char* code, std::string message)
{
    return FailWith(diagnostic, code, std::move(message));
}

// A refusal built from parts: the message is the note's English, and the
// note is kept for a window to show in the interface language.
bool SourceFail(Diagnostic& diagnostic, sw::TextNote& kept, const char* code, sw::TextNote note)
{
    // The note is moved into `kept` first and the English text is then made from `kept`, because
    // `note` holds nothing dependable after the move.
    kept = std::move(note);
    return FailWith(diagnostic, code, sw::EnglishNote(kept));
}

// Everything known about one source text, for one application.
class SourceStyleModel {
public:
    // Load has to succeed before the other methods are used: they read the records, maps and
    // renderer document that it fills.
    bool Load(const std::string& source, Diagnostic& diagnostic);
    bool ResolveTargets(const std::vector<std::string>& requested, std::vector<SVGElement*>& targets,
                        Diagnostic& diagnostic);
    // The plan names elements of this model's own document, so the model has to outlive every use
    // of the plan.
    bool PlanStyle(const std::vector<std::string>& requested, const ElementStyle& style, std::uint32_t mode,
                   ApplyStylePlan& plan, Diagnostic& diagnostic);

    // The last refusal's note where it was built from parts, else empty.
    const sw::TextNote& Note() const { return m_note; }
    const std::vector<swsvg::ElementSpan>& Records() const { return m_records; }
    // The node belongs to `m_xml`. The index is not checked, so it must come from RecordOf or from
    // a loop over the records.
    const wxXmlNode* NodeOf(std::size_t record) const { return m_records[record].node; }
    // On false, `record` keeps the value it had.
    bool RecordOf(const SVGElement* element, std::size_t& record) const
    {
        const auto found = m_recordOf.find(element);
        if (found == m_recordOf.end())
            return false;
        record = found->second;
        return true;
    }

private:
    bool BindRendererElements(const wxXmlNode* xmlRoot, SVGElement* rendererRoot);

    // Owns the nodes that `m_records` and the keys of `m_rendererOf` point to, so replacing this
    // tree makes both stale.
    wxXmlDocument m_xml;
    std::vector<swsvg::ElementSpan> m_records;
    // One flag for each record, true for a resource or metadata element and for everything nested
    // in one.
    std::vector<bool> m_resource;
    // Holds each nonempty ID of the source, those of metadata and resources included, and is
    // handed to the planner with the targets.
    ReservedIds m_reserved;
    // Elements whose names the renderer does not know, and everything inside them, have no entry
    // here.
    std::unordered_map<const wxXmlNode*, SVGElement*> m_rendererOf;
    // The way back from a planned element to its record, and through the record to its byte
    // offsets in the source.
    std::unordered_map<const SVGElement*, std::size_t> m_recordOf;
    UnsupportedSourceMap m_unsupported;
    std::string m_rootColor;
    // Owns the elements that both maps and a plan refer to.
    std::unique_ptr<wxlunasvg::Document> m_document;
    sw::TextNote m_note;
};

// Checks run from the raw bytes up to the element trees, and each step relies on the ones before
// it: the records come from the prolog check, the XML nodes are then bound to them, and the
// renderer's elements are paired with those nodes last. The first failure ends the load.
bool SourceStyleModel::Load(const std::string& source, Diagnostic& diagnostic)
{
    if (source.empty() || source.size() > wxlunasvg::kMaxSvgSourceBytes)
        return SourceFail(diagnostic, "styles.source_limit",
                          SW_TEXT("Use a nonempty SVG source no larger than 16 MiB."));
    std::string message;
    std::string prepared;
    m_records.clear();
    // The prolog check also fills `m_records`, and it runs only on text that has already passed as
    // UTF-8. A check that fails without wording of its own gets the general message below.
    if (!sw::ValidateUtf8(source, message) || !swsvg::CheckXmlPrologForImport(source, prepared, m_records, message)) {
        if (message.empty())
            message = SW_TEXT("The SVG source cannot be mapped safely.");
        return SourceFail(diagnostic, "styles.unsupported_source", message);
    }
    swsvg::SvgSourceValidationOptions options;
    options.checkSemantics = false;
    options.maxDiagnostics = 100;
    const swsvg::SvgSourceValidationResult checked = swsvg::ValidateSvgSourceUtf8(source, {}, options);
    if (!checked.valid)
        return SourceFail(diagnostic, "styles.invalid_svg", SourceUtf8(checked.diagnostic.message));

    // The tree is read from the prepared text where the prolog check made one. MapVerified still
    // cuts and inserts in `source`, using the offsets held by the records.
    const std::string& parsed = prepared.empty() ? source : prepared;
    // After the binding each record carries its XML node, which the loops below read without a
    // test.
    if (!swsvg::LoadXmlTreeInOnePass(parsed, m_xml, false) || !m_xml.GetRoot() ||
        !swsvg::BindElementRecords(m_xml.GetRoot(), m_records))
        return SourceFail(diagnostic, "styles.unmapped_source",
                          SW_TEXT("The SVG XML and source offsets do not agree."));
    const wxXmlNode* root = m_xml.GetRoot();
    wxString rootNamespace;
    // The name must be exactly "svg", so a prefixed root such as "svg:svg" is refused even if its
    // prefix stands for the SVG namespace.
    const bool rootHasNamespace = root->GetAttribute("xmlns", &rootNamespace);
    if (SourceUtf8(root->GetName()) != "svg" ||
        (rootHasNamespace && !rootNamespace.empty() && SourceUtf8(rootNamespace) != kSvgNamespace))
        return SourceFail(diagnostic, "styles.unsupported_namespace",
                          SW_TEXT("Use an unprefixed root in the SVG namespace."));

    // One budget serves the whole source, so many small inline styles and several style sheets add
    // up instead of each starting from zero.
    CssBudget budget;
    const std::size_t count = m_records.size();
    // These tables are filled in record order and read at the parent's index, so a parent has to
    // come before its children. Entry 0 is the root.
    std::vector<bool> metadata(count, false);
    std::vector<std::string> namespaces(count);
    m_resource.assign(count, false);
    m_reserved.clear();
    std::uint64_t checkedElements = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const swsvg::ElementSpan& record = m_records[index];
        const wxXmlNode* node = record.node;
        const std::string& tag = record.name;
        const bool hasParent = record.parent >= 0;
        const std::size_t parent = hasParent ? static_cast<std::size_t>(record.parent) : 0;
        // Metadata passes down to all descendants. A "rect" inside "metadata" is therefore neither
        // checked as artwork below nor offered as a target.
        metadata[index] = (hasParent && metadata[parent]) || tag == "metadata" || tag == "title" || tag == "desc";
        m_resource[index] = metadata[index] || IsStyleResourceElementName(tag) || (hasParent && m_resource[parent]);
        wxString idText;
        // IDs are gathered before metadata is skipped, because an ID has to be unique in the whole
        // document. An empty ID counts as none.
        if (node->GetAttribute("id", &idText) && !idText.empty()) {
            const std::string id = SourceUtf8(idText);
            if (!m_reserved.insert(id).second)
                return SourceFail(
                    diagnostic, m_note, "styles.duplicate_id",
                    sw::TextNote(
                        SW_TEXT("The SVG contains duplicate ID '{id}'; make IDs unique before applying a style."))
                        .Value("id", id));
        }
        if (metadata[index])
            continue;
        wxString ns;
        // An element without xmlns takes its parent's namespace. Under a root in the SVG
        // namespace, a child with xmlns="" ends up with an empty one and is refused; under a root
        // without xmlns, the empty namespace is accepted throughout.
        namespaces[index] =
            node->GetAttribute("xmlns", &ns) ? SourceUtf8(ns) : (hasParent ? namespaces[parent] : std::string());
        if ((!namespaces[index].empty() && namespaces[index] != kSvgNamespace) ||
            (hasParent && namespaces[index].empty() && !namespaces[0].empty()))
            return SourceFail(diagnostic, "styles.unsupported_namespace",
                              SW_TEXT("An artwork element changes the SVG namespace and cannot be mapped faithfully."));
        if (tag == "use")
            return SourceFail(diagnostic, "styles.unsupported_reference",
                              SW_TEXT("Expand SVG use references before applying styles."));
        if (tag == "image" || tag == "script" || tag == "foreignObject" || (tag == "svg" && hasParent))
            return SourceFail(
                diagnostic, "styles.unsupported_source",
                SW_TEXT("Embedded images, scripts, foreign content and nested SVG canvases are not supported by "
                        "this source transform."));
        const ElementID kind = wxlunasvg::elementIdFromName(tag);
        // A "style" element passes even if the renderer has no kind for it, since its content is
        // checked separately below.
        if ((kind == ElementID::Unknown || kind == ElementID::Star) && tag != "style")
            return SourceFail(
                diagnostic, m_note, "styles.unsupported_element",
                sw::TextNote(SW_TEXT("The SVG element '{element}' cannot be mapped faithfully for styles."))
                    .Value("element", tag));
        for (const wxXmlAttribute* attribute = node->GetAttributes(); attribute; attribute = attribute->GetNext()) {
            const std::string name = SourceUtf8(attribute->GetName());
            const std::string value = TrimSource(SourceUtf8(attribute->GetValue()));
            const std::string lowered =
                name.size() >= 2 ? std::string{char(std::tolower(name[0])), char(std::tolower(name[1]))} : "";
            // Any name of three or more characters that starts with "on" in either case is
            // refused, so "onload" and "ONCLICK" both stop the load.
            if (name == "xml:base" || (name.size() >= 3 && lowered == "on"))
                return SourceFail(diagnostic, "styles.external_resource",
                                  SW_TEXT("XML base references and executable SVG event handlers are not supported."));
            // The value is already trimmed, so " #a " counts as local. An empty reference points
            // nowhere and passes.
            if ((name == "href" || name == "xlink:href") && !value.empty() && value[0] != '#')
                return SourceFail(diagnostic, "styles.external_resource",
                                  SW_TEXT("Styles accept only local SVG references."));
            std::string error;
            // Inline CSS draws on the shared budget. The budget's flag then decides whether the
            // refusal is reported as a limit or as unsupported CSS.
            if (name == "style" && !CheckSourceCssDeclarations(value, error, &budget))
                return SourceFail(diagnostic, budget.exceeded ? "styles.source_limit" : "styles.unsupported_css",
                                  error.empty() ? SW_TEXT("The inline CSS cannot be mapped safely.") : error);
            // A presentation attribute is checked as if it were CSS: fill="red" is passed on as
            // "fill:red". No budget is given, so these attributes do not count towards it.
            if ((name == "fill" || name == "stroke" || name == "filter" || name == "clip-path" || name == "mask") &&
                !CheckSourceCssDeclarations(name + ":" + value, error, nullptr))
                return SourceFail(diagnostic, "styles.unsupported_css",
                                  error.empty() ? SW_TEXT("The SVG appearance cannot be mapped safely.") : error);
        }
        if (tag == "style") {
            std::string sheet;
            for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
                // The later look at the appearance adds the text of an XML comment to the sheet it
                // examines, while this loop would leave it out. Refusing such sheets keeps both
                // readings the same.
                if (child->GetType() != wxXML_TEXT_NODE && child->GetType() != wxXML_CDATA_SECTION_NODE)
                    return SourceFail(diagnostic, "styles.unsupported_css",
                                      SW_TEXT("XML comments or nested elements inside a stylesheet cannot be "
                                              "mapped consistently. Use plain CSS text or CDATA inside the style "
                                              "element."));
                sheet += SourceUtf8(child->GetContent());
            }
            wxString type;
            wxString media;
            // An absent or empty attribute is accepted. Any other media value is refused, even
            // "all", because a sheet is taken to apply without conditions.
            const bool badType = node->GetAttribute("type", &type) && !type.empty() && type != "text/css";
            const bool badMedia = node->GetAttribute("media", &media) && !media.empty();
            std::string error;
            if (badType || badMedia || !CheckSourceStyleSheet(sheet, error, budget))
                return SourceFail(diagnostic, budget.exceeded ? "styles.source_limit" : "styles.unsupported_css",
                                  error.empty() ? SW_TEXT("The SVG stylesheet cannot be mapped safely.") : error);
        }
        // Metadata never gets this far, so the count covers only elements that were checked as
        // artwork or resources.
        ++checkedElements;
    }
    // Dividing the limit avoids a product that could overflow, and gives the same answer. With 300
    // elements, 2000000 / 300 is 6666 in whole numbers: 6666 visits pass (1,999,800 in all) and
    // 6667 are refused (2,000,100). The test for zero guards the division.
    if (checkedElements > 0 && budget.estimatedVisits > 2000000 / checkedElements)
        return SourceFail(diagnostic, "styles.source_limit",
                          SW_TEXT("The SVG exceeds the Styles CSS matching budget (2,000,000 estimated "
                                  "selector/declaration visits). Simplify its stylesheet or split the artwork before "
                                  "applying a style."));

    // The renderer reads the original text, not the prepared one, so its elements must still be
    // shown to line up with the XML nodes.
    m_document = wxlunasvg::Document::loadFromData(source);
    m_rendererOf.clear();
    m_recordOf.clear();
    if (!m_document || !m_document->rootElement() || !BindRendererElements(root, m_document->rootElement()))
        return SourceFail(diagnostic, "styles.unmapped_source",
                          SW_TEXT("The SVG source and renderer element structure do not agree."));
    // Turns the pairing round. Records without a renderer element are left out, and RecordOf then
    // answers false for anything not paired.
    for (std::size_t index = 0; index < count; ++index) {
        const auto found = m_rendererOf.find(m_records[index].node);
        if (found != m_rendererOf.end())
            m_recordOf.emplace(found->second, index);
    }
    // What this finds does not fail the load. It is kept by element and reaches the planner
    // through the context that PlanStyle builds.
    InspectSourceAppearance(*m_document, source, m_unsupported, m_rootColor);
    return true;
}

// Walks both trees together and pairs children in order. Names the renderer does not know are
// passed over on the XML side, opaque content on the renderer side. With an unknown element
// between a rect and a path, the cursor goes from rect straight to path and both still pair. The
// first difference in kind, or a missing renderer element, fails the whole binding, since later
// pairs could no longer be relied on.
bool SourceStyleModel::BindRendererElements(const wxXmlNode* xmlRoot, SVGElement* rendererRoot)
{
    struct Pair {
        const wxXmlNode* xml;
        SVGElement* renderer;
    };
    // An explicit stack keeps deep nesting off the call stack. The order in which pairs are taken
    // does not matter, because the result goes into a map.
    std::vector<Pair> stack{{xmlRoot, rendererRoot}};
    while (!stack.empty()) {
        const Pair pair = stack.back();
        stack.pop_back();
        m_rendererOf[pair.xml] = pair.renderer;
        const wxlunasvg::SVGNode* cursor = pair.renderer->firstChild();
        for (const wxXmlNode* child = pair.xml->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            const ElementID kind = wxlunasvg::elementIdFromName(SourceUtf8(child->GetName()));
            if (kind == ElementID::Unknown || kind == ElementID::Star)
                continue;
            // Content the model holds as markup stands for an unknown
            // element, passed over above.
            while (cursor &&
                   (!cursor->isElement() || static_cast<const SVGElement*>(cursor)->id() == ElementID::Opaque))
                cursor = cursor->nextSibling();
            if (!cursor || static_cast<const SVGElement*>(cursor)->id() != kind)
                return false;
            // Only the cursor is const. The tree was handed in as modifiable, so the cast gives
            // back access the caller already had.
            stack.push_back({child, const_cast<SVGElement*>(static_cast<const SVGElement*>(cursor))});
            cursor = cursor->nextSibling();
        }
    }
    return true;
}

// An empty request means every plain shape outside resources. Otherwise each ID must name one
// shape or group of the artwork. Either way the targets come out in document order, not in the
// order of the request.
bool SourceStyleModel::ResolveTargets(const std::vector<std::string>& requested, std::vector<SVGElement*>& targets,
                                      Diagnostic& diagnostic)
{
    targets.clear();
    if (requested.size() > kMaxRequestedIds)
        return SourceFail(diagnostic, "styles.target_limit", SW_TEXT("Select at most 256 exact SVG IDs."));
    std::set<std::string> wanted;
    // A repeated ID is refused rather than merged, so the request and the resolved targets
    // correspond one to one.
    for (const std::string& id : requested)
        if (id.empty() || !wanted.insert(id).second)
            return SourceFail(diagnostic, "styles.invalid_id", SW_TEXT("Specify nonempty, unique, exact SVG IDs."));
    std::set<std::string> met;
    for (std::size_t index = 0; index < m_records.size(); ++index) {
        const swsvg::ElementSpan& record = m_records[index];
        const auto renderer = m_rendererOf.find(record.node);
        if (wanted.empty()) {
            // Without a request, a shape that has no renderer element is passed over silently; the
            // same shape named by its ID is refused below. Groups are not added, since their
            // shapes are met on their own.
            if (IsPlainShapeName(record.name) && !m_resource[index] && renderer != m_rendererOf.end())
                targets.push_back(renderer->second);
            continue;
        }
        wxString idText;
        if (!record.node->GetAttribute("id", &idText))
            continue;
        const std::string id = SourceUtf8(idText);
        if (!wanted.count(id))
            continue;
        // The flag also covers ancestors, so a "path" inside "clipPath" or "defs" cannot be
        // selected by its ID.
        if (m_resource[index] || !(IsPlainShapeName(record.name) || record.name == "g"))
            return SourceFail(diagnostic, "styles.invalid_target",
                              SW_TEXT("Selected IDs must name artwork shapes or groups, not resources or metadata."));
        if (renderer == m_rendererOf.end())
            return SourceFail(diagnostic, "styles.unmapped_target",
                              SW_TEXT("A selected SVG element cannot be mapped safely."));
        targets.push_back(renderer->second);
        met.insert(id);
    }
    // The set is sorted, so of several missing IDs the first in byte order is reported: with "b"
    // and "a" both missing, the message names "a".
    for (const std::string& id : wanted)
        if (!met.count(id))
            return SourceFail(
                diagnostic, m_note, "styles.missing_id",
                sw::TextNote(SW_TEXT("The SVG does not contain requested artwork ID '{id}'.")).Value("id", id));
    return true;
}

bool SourceStyleModel::PlanStyle(const std::vector<std::string>& requested, const ElementStyle& style,
                                 std::uint32_t mode, ApplyStylePlan& plan, Diagnostic& diagnostic)
{
    std::vector<SVGElement*> targets;
    if (!ResolveTargets(requested, targets, diagnostic))
        return false;
    // The context only borrows from this model, which is enough because it is used within this
    // call.
    StyleSourceContext context{m_document.get(), &m_unsupported, &m_rootColor};
    return PlanApplyStyle(context, targets, style, mode, plan, diagnostic, {}, m_reserved);
}

// Plans the style, writes it into a copy of the text, then loads that copy and plans the same
// style again. The result is accepted only if the second plan finds nothing left to assign.
// `output` is written at the very end, so on every early return it still holds what the caller put
// there.
bool MapVerified(const ElementStyle& style, std::uint32_t mode, const std::vector<std::string>& requestedIds,
                 const std::string& source, std::string& output, Diagnostic& diagnostic, sw::TextNote& note,
                 std::uint64_t& targetCount)
{
    // The style is checked before the source is read, so an invalid style is reported even when
    // the source would fail too.
    if (!ValidateElementStyle(style, diagnostic))
        return false;
    // Declared before the plan so that the elements the plan names outlive it.
    SourceStyleModel model;
    ApplyStylePlan plan;
    // Only style attributes change: the rest of the text is written back as
    // read, so it must be inert and read by a page as by XML.
    std::string refusal;
    // Only an outright refusal stops here. The export check after planning is stricter and accepts
    // nothing but a pass.
    if (swsvg::JudgePageReading(source, refusal, &note) == swsvg::KeptSourceVerdict::Refused)
        return SourceFail(diagnostic, "styles.external_resource", std::move(refusal));
    if (!model.Load(source, diagnostic) || !model.PlanStyle(requestedIds, style, mode, plan, diagnostic)) {
        note = model.Note();
        return false;
    }
    if (swsvg::JudgeExportSafety(source, refusal) != swsvg::KeptSourceVerdict::Passed)
        return SourceFail(diagnostic, "styles.external_resource", std::move(refusal));
    // Set as soon as planning succeeds, so the count is given even when every target already has
    // the style and no edit follows.
    targetCount = plan.targetCount;
    // Success without changes: the caller has already put the source into `output`.
    if (plan.assignments.empty())
        return true;

    std::vector<SourceEdit> edits;
    for (const StyleAssignment& assignment : plan.assignments) {
        std::size_t record = 0;
        // An edit needs the byte range of the start tag, which is reached from the planned element
        // through its record.
        if (!model.RecordOf(assignment.element, record))
            return SourceFail(diagnostic, "styles.unmapped_target",
                              SW_TEXT("A style edit cannot be mapped back to its exact original source."));
        const swsvg::ElementSpan& span = model.Records()[record];
        StyleAttributeSpan attribute;
        if (!FindStyleAttribute(source, span.start, span.startTagEnd, attribute))
            return SourceFail(diagnostic, "styles.unmapped_attribute",
                              SW_TEXT("A style attribute cannot be mapped back to its exact original source."));
        std::string declarations;
        // Every declaration ends with a semicolon, as in "fill:red;stroke:none;", so the pieces
        // can be joined without further separators.
        for (const auto& [name, value] : assignment.attributes)
            declarations += name + ":" + value + ";";
        // New declarations go after the existing ones, because in CSS the later of two equally
        // important declarations of a property wins. What was there before stays in the text.
        if (attribute.present) {
            wxString decoded;
            model.NodeOf(record)->GetAttribute("style", &decoded);
            std::string blanked = SourceUtf8(decoded);
            if (!BlankCssComments(blanked))
                return SourceFail(diagnostic, "styles.unmapped_attribute",
                                  SW_TEXT("The inline CSS comments cannot be mapped safely."));
            const std::string trimmed = TrimSource(blanked);
            // The old value is taken from the source as written, with its entities and comments,
            // and must not be escaped again.
            std::string replacement = source.substr(attribute.valueStart, attribute.valueEnd - attribute.valueStart);
            if (!trimmed.empty() && trimmed.back() != ';')
                replacement += ';';
            // Escaped for the quote already around the attribute, which stays in place because the
            // edit covers only the text between the quotes.
            replacement += EscapeAttributeText(declarations, attribute.quote);
            edits.push_back({attribute.valueStart, attribute.valueEnd - attribute.valueStart, replacement});
        } else {
            // Inserted just before the "/" or ">" that ends the tag, with a leading space, so
            // "<rect/>" becomes "<rect style=\"...\"/>".
            edits.push_back({attribute.insertOffset, 0, " style=\"" + EscapeAttributeText(declarations, '"') + "\""});
        }
    }
    if (!plan.gradients.empty()) {
        // The inline color outranks ordinary style sheet rules for "defs", so gradients that
        // inherit their color get the root's and not one set by such a rule.
        std::string block = "<defs style=\"color:inherit;\">";
        for (const PendingGradient& gradient : plan.gradients)
            block += WriteGradientSourceMarkup(gradient);
        block += "</defs>";
        // The block goes directly after the root's start tag. Everything in it is a resource, so
        // it adds no targets to the second plan.
        edits.push_back({model.Records()[0].startTagEnd, 0, block});
    }
    // Edits run from the end of the text to the start: a replacement then shifts only text that
    // has already been dealt with, and the remaining offsets stay valid.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const SourceEdit& a, const SourceEdit& b) { return a.offset > b.offset; });
    std::string edited = source;
    std::uint64_t limit = edited.size();
    for (const SourceEdit& edit : edits) {
        // `limit` is where the edit applied just before begins. After one at offset 80, an edit at
        // 40 of length 10 ends at 50 and fits, while one at 75 of length 10 would end at 85 and is
        // refused.
        if (edit.offset + edit.length > limit)
            return SourceFail(diagnostic, "styles.overlapping_edit",
                              SW_TEXT("The requested style edits overlap; the original source was retained."));
        edited.replace(edit.offset, edit.length, edit.replacement);
        limit = edit.offset;
    }
    swsvg::CheckXmlPrologEncoding(source, edited);

    // A new model reads the edited text from the start, so nothing known about the old text can
    // hide a difference.
    SourceStyleModel verify;
    ApplyStylePlan again;
    if (!verify.Load(edited, diagnostic) || !verify.PlanStyle(requestedIds, style, mode, again, diagnostic)) {
        note = verify.Note();
        return false;
    }
    // An assignment still wanted means that the written declarations did not take effect as
    // planned. A different count means that the edit changed which elements are targets.
    if (!again.assignments.empty() || again.targetCount != plan.targetCount)
        return SourceFail(diagnostic, "styles.application_mismatch",
                          SW_TEXT("The SVG stylesheet or paint context prevents faithful style application. The "
                                  "original source was retained."));
    output = std::move(edited);
    return true;
}

}  // namespace

// Judges one name alone, with exact case. Load passes the answer down to descendants, so shapes
// inside these elements need no entry here.
bool IsStyleResourceElementName(std::string_view tag)
{
    static constexpr std::string_view kNames[] = {"defs",     "linearGradient", "radialGradient", "stop",
                                                  "clipPath", "mask",           "pattern",        "symbol",
                                                  "marker",   "filter",         "style"};
    return std::find(std::begin(kNames), std::end(kNames), tag) != std::end(kNames);
}

// Reads one start tag directly from the source text, because the edit needs exact byte positions
// that the XML tree does not hold. `start` is the offset of "<" and `startTagEnd` lies just past
// ">". True without `present` means the tag has no style attribute; false means the text did not
// read as a complete tag.
bool FindStyleAttribute(std::string_view text, std::uint64_t start, std::uint64_t startTagEnd, StyleAttributeSpan& span)
{
    span = StyleAttributeSpan();
    const std::size_t end = std::min<std::size_t>(startTagEnd, text.size());
    // Steps over "<" and then the element name.
    std::size_t pos = static_cast<std::size_t>(start) + 1;
    while (pos < end && !IsSourceSpace(text[pos]) && text[pos] != '/' && text[pos] != '>')
        ++pos;
    while (pos < end) {
        while (pos < end && IsSourceSpace(text[pos]))
            ++pos;
        if (pos >= end)
            return false;
        // The one successful way out. In "<rect x=\"1\"/>" starting at 0, the insert offset is 11,
        // the position of the slash.
        if (text[pos] == '/' || text[pos] == '>') {
            span.insertOffset = pos;
            return true;
        }
        const std::size_t nameStart = pos;
        while (pos < end && !IsSourceSpace(text[pos]) && text[pos] != '=')
            ++pos;
        const std::string_view name = text.substr(nameStart, pos - nameStart);
        while (pos < end && IsSourceSpace(text[pos]))
            ++pos;
        if (pos >= end || text[pos] != '=')
            return false;
        ++pos;
        while (pos < end && IsSourceSpace(text[pos]))
            ++pos;
        if (pos >= end || (text[pos] != '"' && text[pos] != '\''))
            return false;
        const char quote = text[pos];
        // Jumping to the matching quote passes over any ">" or "/" inside a value. A quote found
        // only beyond the tag does not count as its end.
        const std::size_t close = text.find(quote, pos + 1);
        if (close == std::string_view::npos || close >= end)
            return false;
        // The range leaves out the quotes: in "<rect style=\"a\"/>" it runs from 13 to 14. The
        // scan goes on to the end of the tag, so a malformed attribute further on still gives
        // false.
        if (name == "style") {
            span.valueStart = pos + 1;
            span.valueEnd = close;
            span.quote = quote;
            span.present = true;
        }
        pos = close + 1;
    }
    return false;
}

// Each character is looked at once, so the "&" of an entity just written is not escaped again.
// Only the quote that surrounds the value needs replacing: with a double quote, a\"b'c becomes
// a&quot;b'c.
std::string EscapeAttributeText(std::string_view text, char quote)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == quote && c == '"')
            out += "&quot;";
        else if (c == quote && c == '\'')
            out += "&apos;";
        else
            out += c;
    }
    return out;
}

std::string WriteGradientSourceMarkup(const PendingGradient& gradient)
{
    // Every kind other than linear is written as radial.
    const char* tag = gradient.paint.kind == PaintKind::LinearGradient ? "linearGradient" : "radialGradient";
    // Values are escaped but names are written as given, so a coordinate's name must already be a
    // valid attribute name.
    auto attribute = [](std::string& out, std::string_view name, std::string_view value) {
        out += ' ';
        out += name;
        out += "=\"";
        out += EscapeAttributeText(value, '"');
        out += '"';
    };
    std::string out = "<";
    out += tag;
    attribute(out, "id", gradient.id);
    attribute(out, "gradientUnits", gradient.paint.units);
    attribute(out, "spreadMethod", gradient.paint.spread);
    // Gives the gradient a color of its own, or the inherited one where none is recorded. The
    // stops inherit it, so a stop that uses currentColor resolves to it.
    attribute(out, "style", "color:" + gradient.colorContext.value_or("inherit") + ";");
    if (!gradient.paint.transform.empty())
        attribute(out, "gradientTransform", gradient.paint.transform);
    for (const auto& [name, value] : gradient.paint.coordinates)
        attribute(out, name, value);
    out += '>';
    for (const PaintStop& stop : gradient.paint.stops) {
        out += "<stop";
        attribute(out, "offset", stop.offset);
        // Written as a style rather than as presentation attributes, which any matching style
        // sheet rule would override. A red stop at half opacity becomes
        // "stop-color:red;stop-opacity:0.5;color:inherit;".
        attribute(out, "style", "stop-color:" + stop.color + ";stop-opacity:" + stop.opacity + ";color:inherit;");
        out += "/>";
    }
    out += "</";
    out += tag;
    out += '>';
    return out;
}

bool MapStyleEditToSource(const ElementStyle& style, std::uint32_t mode, const std::vector<std::string>& requestedIds,
                          const std::string& source, std::string& output, Diagnostic& diagnostic,
                          std::uint64_t& targetCount)
{
    // For callers that need only the message: the note is built and dropped.
    sw::TextNote note;
    return MapStyleEditToSource(style, mode, requestedIds, source, output, diagnostic, note, targetCount);
}

bool MapStyleEditToSource(const ElementStyle& style, std::uint32_t mode, const std::vector<std::string>& requestedIds,
                          const std::string& source, std::string& output, Diagnostic& diagnostic, sw::TextNote& note,
                          std::uint64_t& targetCount)
{
    // All results are reset first, so nothing from an earlier call remains after a failure.
    output = source;
    diagnostic = Diagnostic();
    note = sw::TextNote();
    targetCount = 0;
    // Silences wxWidgets log messages until this function returns; a failure is reported through
    // `diagnostic` alone.
    wxLogNull quiet;
    try {
        if (MapVerified(style, mode, requestedIds, source, output, diagnostic, note, targetCount))
            return true;
        output = source;
        // A refusal with no note of its own may carry a finding of the source inspection as plain
        // text. The note is then recovered from the message, and stays empty if no known finding
        // matches.
        if (note.empty())
            note = SourceFindingNote(diagnostic.message);
        return false;
    } catch (const std::exception& error) {
        // Exceptions become an ordinary refusal here, so the caller gets the unchanged source and
        // a diagnostic whichever way the work failed.
        output = source;
        return FailWith(diagnostic, "styles.transform_failed",
                        std::string("Style application failed without changing the source: ") + error.what());
    } catch (...) {
        output = source;
        return FailWith(diagnostic, "styles.transform_failed",
                        SW_TEXT("Style application failed without changing the source."));
    }
}

}  // namespace swstyles
