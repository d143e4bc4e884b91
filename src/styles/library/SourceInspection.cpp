// The load-time look at the source beside the element tree, and the checks
// every style request makes on the elements it reads or changes.
#include <expat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/TextNote.h"
#include "styles/library/StyleCapture.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"
#include "svg/validation/OutputValidation.h"

namespace swstyles {
namespace {

using wxlunasvg::ElementID;
using wxlunasvg::SVGElement;

// Properties the element model does not carry; a harmful value of one
// changes the drawing in ways a style cannot see or reproduce.
constexpr std::array<std::string_view, 8> kUnsupportedProperties = {
    "vector-effect", "paint-order",    "color-interpolation", "color-interpolation-filters", "fr",
    "filter",        "mix-blend-mode", "isolation",
};

constexpr std::array<std::string_view, 5> kEffectProperties = {
    "clip-path", "mask", "marker-start", "marker-mid", "marker-end",
};

bool IsHarmlessValue(std::string_view property, const std::string& value)
{
    return value.empty() || value == "none" || value == "normal" || value == "sRGB" ||
           (property == "fr" && value == "0");
}

bool IsCssSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Tries the property pattern at `pos` (just past the optional ';' or '{');
// on a match gives the property, the value and where the match ends.
bool MatchDeclarationAt(const std::string& text, std::size_t pos, std::string& name, std::string& value,
                        std::size_t& end)
{
    while (pos < text.size() && IsCssSpace(text[pos]))
        ++pos;
    for (std::string_view candidate : kUnsupportedProperties) {
        if (text.size() - pos < candidate.size())
            continue;
        if (Lower(std::string_view(text).substr(pos, candidate.size())) != candidate)
            continue;
        std::size_t p = pos + candidate.size();
        while (p < text.size() && IsCssSpace(text[p]))
            ++p;
        if (p >= text.size() || text[p] != ':')
            continue;
        ++p;
        while (p < text.size() && IsCssSpace(text[p]))
            ++p;
        std::size_t stop = p;
        while (stop < text.size() && text[stop] != ';' && text[stop] != '}')
            ++stop;
        name = std::string(candidate);
        value = text.substr(p, stop - p);
        end = stop;
        return true;
    }
    return false;
}

void Record(UnsupportedSourceMap& map, const SVGElement* element, std::string reason)
{
    map[element] = std::move(reason);
}

// The findings that name an element, a property or a reason put in.
constexpr FieldText kChildElementFinding{SW_TEXT("The original SVG contains unsupported child element '{element}'."),
                                         "element"};
constexpr FieldText kSheetPropertyFinding{
    SW_TEXT("The SVG stylesheet uses unsupported appearance property '{property}'; its affected elements cannot be "
            "mapped safely."),
    "property"};
constexpr FieldText kPropertyFinding{SW_TEXT("The original SVG uses unsupported appearance property '{property}'. It "
                                             "cannot be captured or replaced faithfully by a style."),
                                     "property"};
constexpr FieldText kInlinePropertyFinding{
    SW_TEXT("The original inline CSS uses unsupported appearance property '{property}'."), "property"};
constexpr FieldText kEffectFinding{SW_TEXT("Styles cannot faithfully copy or replace {property}. Remove the effect "
                                           "first."),
                                   "property"};
constexpr FieldText kUnmappedFinding{
    SW_TEXT("An unsupported source element was converted or removed; its remaining appearance cannot be mapped "
            "safely. Reopen an SVG source whose remaining appearance is supported before using Styles. This request "
            "has not changed the document. {reason}"),
    "reason"};

// The source is read once by the parser with every name and value a view of
// its own UTF-8 buffer, beside the element tree: nothing is converted or
// copied but the text of style sheets, which the scan keeps.
class SourceWalk : public swsvg::PlainSvgVisitor {
public:
    SourceWalk(const SVGElement* root, UnsupportedSourceMap& map) : m_root(root), m_map(map) {}

    // False when the text is not well-formed or passes the limits of the
    // other readers of the source (nesting, number of elements).
    bool Run(std::string_view utf8)
    {
        if (utf8.size() > static_cast<std::size_t>(INT_MAX))
            return false;
        // A text of the form the program writes is read in place, without a
        // copy into the parser and of every attribute value (most of the
        // time of this look on a large icon); without a style sheet only the
        // tags matter. Any other text, and one that stops that reading part
        // way, is read by the parser from the start.
        {
            UnsupportedSourceMap plain;
            SourceWalk walk(m_root, plain);
            if (swsvg::VisitPlainSvgText(utf8, walk)) {
                m_map = std::move(plain);
                return !walk.m_overLimit && walk.m_sawRoot;
            }
        }
        m_parser = XML_ParserCreate("UTF-8");
        if (!m_parser)
            return false;
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &SourceWalk::OnStart, &SourceWalk::OnEnd);
        XML_SetCharacterDataHandler(m_parser, &SourceWalk::OnText);
        XML_SetCdataSectionHandler(m_parser, &SourceWalk::OnCdataStart, &SourceWalk::OnCdataEnd);
        XML_SetCommentHandler(m_parser, &SourceWalk::OnComment);
        XML_SetProcessingInstructionHandler(m_parser, &SourceWalk::OnInstruction);
        // Internal entities stay unexpanded, as the element model leaves them.
        XML_SetDefaultHandler(m_parser, &SourceWalk::OnDefault);
        // The parser copies its input into a buffer of its own and scans a
        // token that spans pieces again at every piece: in pieces of a few
        // megabytes, one path of 16 MiB was scanned about twice over, which
        // cost more than its copy. Pieces stay for texts past 32 MiB, to
        // bound that copy.
        constexpr std::size_t kPiece = std::size_t(32) << 20;
        bool parsed = true;
        std::size_t offset = 0;
        do {
            const std::size_t piece = std::min(kPiece, utf8.size() - offset);
            const bool last = offset + piece == utf8.size();
            if (XML_Parse(m_parser, utf8.data() + offset, static_cast<int>(piece), last ? XML_TRUE : XML_FALSE) !=
                XML_STATUS_OK) {
                parsed = false;
                break;
            }
            offset += piece;
        } while (offset < utf8.size());
        XML_ParserFree(m_parser);
        m_parser = nullptr;
        return parsed && !m_overLimit && m_sawRoot;
    }

private:
    struct Frame {
        const SVGElement* element;
        const wxlunasvg::SVGNode* cursor;  // E's next child to pair with
        bool inDefs;
        bool stopped;  // the structure did not line up: no more children
        bool isStyle;
    };

    static SourceWalk& Of(void* data) { return *static_cast<SourceWalk*>(data); }

    bool OnStartTag(std::string_view name, const Attributes& attributes) override
    {
        // The in-place reading is not shown text: a style sheet is read by
        // the parser.
        const std::size_t colon = name.rfind(':');
        if ((colon == std::string_view::npos ? name : name.substr(colon + 1)) == "style")
            return false;
        Start(name, attributes);
        return !m_overLimit;
    }

    void OnEndTag() override { End(); }

    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        SourceWalk& w = Of(data);
        w.m_attributes.clear();
        for (const XML_Char** a = attributes; a[0] && a[1]; a += 2)
            w.m_attributes.emplace_back(a[0], a[1]);
        w.Start(name, w.m_attributes);
    }

    void Start(std::string_view name, const Attributes& attributes)
    {
        SourceWalk& w = *this;
        if (++w.m_elements > swsvg::kMaxXmlElements || w.m_depth + 1 > static_cast<std::size_t>(swsvg::kMaxXmlDepth)) {
            w.m_overLimit = true;
            if (w.m_parser)
                XML_StopParser(w.m_parser, XML_FALSE);
            return;
        }
        ++w.m_depth;
        w.EndTextRun();
        if (w.m_skipped > 0) {
            ++w.m_skipped;
            return;
        }
        const std::string_view tag(name);
        if (w.m_frames.empty()) {
            w.m_sawRoot = true;
            w.Enter(w.m_root, tag, attributes);
            return;
        }
        Frame& parent = w.m_frames.back();
        // Past a child that did not line up, the rest are not looked at.
        if (parent.stopped) {
            w.m_skipped = 1;
            return;
        }
        const ElementID kind = wxlunasvg::elementIdFromName(tag);
        if (kind == ElementID::Unknown || kind == ElementID::Star) {
            if (!(tag == "title" || tag == "desc" || tag == "metadata" || parent.inDefs))
                Record(w.m_map, parent.element, FilledFinding(kChildElementFinding, std::string(tag)));
            w.m_skipped = 1;
            return;
        }
        const wxlunasvg::SVGNode* cursor = parent.cursor;
        // Content the model holds as markup stands for an unknown element.
        while (cursor && (!cursor->isElement() ||
                          static_cast<const SVGElement*>(cursor)->id() == wxlunasvg::ElementID::Opaque))
            cursor = cursor->nextSibling();
        if (!cursor || static_cast<const SVGElement*>(cursor)->id() != kind) {
            Record(w.m_map, parent.element,
                   SW_TEXT("The original SVG element structure cannot be mapped safely for styles."));
            parent.stopped = true;
            w.m_skipped = 1;
            return;
        }
        parent.cursor = cursor->nextSibling();
        w.Enter(static_cast<const SVGElement*>(cursor), tag, attributes);
    }

    static void XMLCALL OnEnd(void* data, const XML_Char*) { Of(data).End(); }

    void End()
    {
        SourceWalk& w = *this;
        // A stopped parser still ends the empty element it stopped at.
        if (w.m_overLimit)
            return;
        --w.m_depth;
        w.EndTextRun();
        if (w.m_skipped > 0) {
            --w.m_skipped;
            return;
        }
        const Frame frame = w.m_frames.back();
        w.m_frames.pop_back();
        if (frame.isStyle) {
            const std::string found = FindUnsupportedCssProperty(w.m_sheet);
            w.m_sheet.clear();
            if (!found.empty())
                Record(w.m_map, w.m_root, FilledFinding(kSheetPropertyFinding, found));
        }
    }

    static void XMLCALL OnText(void* data, const XML_Char* text, int length)
    {
        SourceWalk& w = Of(data);
        if (w.CollectingSheet())
            w.m_run.append(text, static_cast<std::size_t>(length));
    }

    static void XMLCALL OnCdataStart(void* data)
    {
        SourceWalk& w = Of(data);
        w.EndTextRun();
        w.m_runIsCdata = true;
    }

    static void XMLCALL OnCdataEnd(void* data)
    {
        SourceWalk& w = Of(data);
        w.EndTextRun();
        w.m_runIsCdata = false;
    }

    static void XMLCALL OnComment(void* data, const XML_Char* comment)
    {
        SourceWalk& w = Of(data);
        w.EndTextRun();
        if (w.CollectingSheet())
            w.m_sheet += comment;
    }

    static void XMLCALL OnInstruction(void* data, const XML_Char*, const XML_Char*) { Of(data).EndTextRun(); }

    static void XMLCALL OnDefault(void*, const XML_Char*, int) {}

    bool CollectingSheet() const { return m_skipped == 0 && !m_frames.empty() && m_frames.back().isStyle; }

    // Character data joins the sheet a run at a time: a run of white space
    // only, outside a CDATA section, is not a node of the source's tree.
    void EndTextRun()
    {
        if (!m_run.empty() &&
            (m_runIsCdata || m_run.find_first_not_of(" \t\r\n") != std::string::npos))
            m_sheet += m_run;
        m_run.clear();
    }

    void Enter(const SVGElement* element, std::string_view tag, const Attributes& attributes)
    {
        const std::string_view* inlineStyle = nullptr;
        for (const auto& [name, value] : attributes) {
            if (name == "style" && !inlineStyle)
                inlineStyle = &value;
            for (std::string_view property : kUnsupportedProperties) {
                if (name != property)
                    continue;
                if (!IsHarmlessValue(property, TrimWhitespace(value)))
                    Record(m_map, element, FilledFinding(kPropertyFinding, std::string(name)));
            }
        }
        if (inlineStyle) {
            const std::string found = FindUnsupportedCssProperty(*inlineStyle);
            if (!found.empty())
                Record(m_map, element, FilledFinding(kInlinePropertyFinding, found));
        }
        m_frames.push_back({element, element->firstChild(), element->id() == ElementID::Defs, false, tag == "style"});
    }

    const SVGElement* m_root;
    UnsupportedSourceMap& m_map;
    XML_Parser m_parser = nullptr;
    Attributes m_attributes;  // the parser's, as views
    std::vector<Frame> m_frames;
    std::size_t m_skipped = 0;  // open elements of a subtree not inspected
    std::size_t m_depth = 0;
    std::size_t m_elements = 0;
    bool m_overLimit = false;
    bool m_sawRoot = false;
    std::string m_sheet;  // the open style element's text so far
    std::string m_run;    // character data not yet in m_sheet
    bool m_runIsCdata = false;
};

const char* const kHiddenMessage = SW_TEXT("A selected element or descendant is hidden. Show it before using a style.");

bool IsContainerKind(ElementID kind) { return wxlunasvg::isHiddenKind(kind); }

bool InDocumentTree(const wxlunasvg::Document* document, const SVGElement* element)
{
    if (!document || !element || element->document() != document || !document->rootElement())
        return false;
    const SVGElement* top = element;
    while (top->parentElement())
        top = top->parentElement();
    return top == document->rootElement();
}

}  // namespace

std::string TrimWhitespace(std::string_view text)
{
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && space(text[begin]))
        ++begin;
    while (end > begin && space(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

bool FailWith(Diagnostic& diagnostic, std::string code, std::string message)
{
    return Refuse(diagnostic, std::move(code), std::move(message));
}

std::string OwnPropertyText(const SVGElement* element, std::string_view property)
{
    if (!element)
        return {};
    const wxlunasvg::PropertyID id = wxlunasvg::propertyIdFromName(property);
    if (id == wxlunasvg::PropertyID::Unknown)
        return {};
    return TrimWhitespace(element->getAttribute(id));
}

std::string ElementTagName(const SVGElement* element)
{
    if (!element)
        return "unsupported";
    switch (element->id()) {
    case ElementID::Circle:
        return "circle";
    case ElementID::Ellipse:
        return "ellipse";
    case ElementID::Image:
        return "image";
    case ElementID::Line:
        return "line";
    case ElementID::Path:
        return "path";
    case ElementID::Polygon:
        return "polygon";
    case ElementID::Polyline:
        return "polyline";
    case ElementID::Rect:
        return "rect";
    case ElementID::Svg:
        return "svg";
    case ElementID::Text:
        return "text";
    case ElementID::Tspan:
        return "tspan";
    case ElementID::Use:
        return "use";
    default: {
        const std::string_view name = wxlunasvg::elementNameFromId(element->id());
        return name.empty() ? std::string("unsupported") : std::string(name);
    }
    }
}

std::string FindUnsupportedCssProperty(std::string_view css)
{
    // Comments and quoted strings become blanks, so that nothing inside them
    // is read as a declaration while every offset stays where it was.
    std::string text(css);
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t close = text.find("*/", i + 2);
            const std::size_t end = close == std::string::npos ? text.size() : close + 2;
            for (std::size_t k = i; k < end; ++k)
                text[k] = ' ';
            i = end;
        } else if (text[i] == '"' || text[i] == '\'') {
            const char quote = text[i];
            std::size_t k = i + 1;
            while (k < text.size() && text[k] != quote)
                k += text[k] == '\\' ? 2 : 1;
            const std::size_t end = std::min(text.size(), k + 1);
            for (std::size_t m = i; m < end; ++m)
                text[m] = ' ';
            i = end;
        } else {
            ++i;
        }
    }
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::string name;
        std::string value;
        std::size_t end = 0;
        bool matched = false;
        if (pos == 0)
            matched = MatchDeclarationAt(text, 0, name, value, end);
        if (!matched && pos < text.size() && (text[pos] == ';' || text[pos] == '{'))
            matched = MatchDeclarationAt(text, pos + 1, name, value, end);
        if (!matched) {
            ++pos;
            continue;
        }
        if (!IsHarmlessValue(name, TrimWhitespace(value)))
            return name;
        pos = end > pos ? end : pos + 1;
    }
    return {};
}

void InspectSourceAppearance(const wxlunasvg::Document& document, std::string_view source,
                             UnsupportedSourceMap& unsupported, std::string& rootColor)
{
    unsupported.clear();
    rootColor.clear();
    const SVGElement* root = document.rootElement();
    if (!root)
        return;
    rootColor = root->getAttribute(wxlunasvg::PropertyID::Color);
    UnsupportedSourceMap found;
    if (source.empty() || !SourceWalk(root, found).Run(source)) {
        Record(unsupported, root, SW_TEXT("The original SVG appearance cannot be inspected safely for style capture."));
        return;
    }
    unsupported = std::move(found);
}

void CollectDocumentElements(std::unordered_set<const SVGElement*>& elements, const SVGElement* element)
{
    if (!element)
        return;
    std::vector<const SVGElement*> stack{element};
    while (!stack.empty()) {
        const SVGElement* current = stack.back();
        stack.pop_back();
        elements.insert(current);
        for (const wxlunasvg::SVGNode* child : current->children())
            if (child->isElement())
                stack.push_back(static_cast<const SVGElement*>(child));
    }
}

bool CheckUnmappedSource(const StyleSourceContext& context, Diagnostic& diagnostic)
{
    if (!context.unsupportedSources || context.unsupportedSources->empty())
        return true;
    std::unordered_set<const SVGElement*> present;
    if (context.document)
        CollectDocumentElements(present, context.document->rootElement());
    for (const auto& [element, reason] : *context.unsupportedSources) {
        if (!present.count(element))
            return FailWith(diagnostic, "styles.unmapped_source", FilledFinding(kUnmappedFinding, reason));
    }
    return true;
}

bool CheckStyleTarget(const StyleSourceContext& context, const wxlunasvg::Element& element, Diagnostic& diagnostic,
                      const LockPredicate& isLocked, StyleTargetMode mode)
{
    const SVGElement* target = element.element();
    if (!InDocumentTree(context.document, target))
        return FailWith(diagnostic, "styles.invalid_target", SW_TEXT("The element does not belong to this document."));
    const bool full = mode == StyleTargetMode::Full;
    if (full && target->isVisibilityHidden())
        return FailWith(diagnostic, "styles.hidden_target", kHiddenMessage);
    for (const SVGElement* current = target; current; current = current->parentElement()) {
        if (context.unsupportedSources) {
            const auto found = context.unsupportedSources->find(current);
            if (found != context.unsupportedSources->end())
                return FailWith(diagnostic, "styles.unsupported_appearance", found->second);
        }
        if (full) {
            if (isLocked && isLocked(wxlunasvg::Element(const_cast<SVGElement*>(current))))
                return FailWith(diagnostic, "styles.locked_target",
                                SW_TEXT("A selected element or descendant is locked. Unlock it before using a style."));
            if (current->isDisplayNone() || IsContainerKind(current->id()))
                return FailWith(diagnostic, "styles.hidden_target", kHiddenMessage);
        }
        for (std::string_view effect : kEffectProperties) {
            const std::string value = OwnPropertyText(current, effect);
            if (!value.empty() && value != "none")
                return FailWith(diagnostic, "styles.unsupported_effect",
                                FilledFinding(kEffectFinding, std::string(effect)));
        }
    }
    return true;
}

bool CollectStyleTargets(const StyleSourceContext& context, const wxlunasvg::Element& selected,
                         std::vector<wxlunasvg::Element>& targets, std::unordered_set<const SVGElement*>& visited,
                         Diagnostic& diagnostic, const LockPredicate& isLocked)
{
    // An explicit stack: a group nested as deep as the model allows must not
    // cost the call stack anything.
    std::vector<wxlunasvg::Element> pending{selected};
    while (!pending.empty()) {
        const wxlunasvg::Element element = pending.back();
        pending.pop_back();
        if (!CheckStyleTarget(context, element, diagnostic, isLocked, StyleTargetMode::Full))
            return false;
        const SVGElement* node = element.element();
        if (!visited.insert(node).second)
            continue;
        if (wxlunasvg::isBasicShapeKind(node->id())) {
            targets.push_back(element);
            continue;
        }
        if (node->id() != ElementID::G)
            return FailWith(diagnostic, "styles.unsupported_target",
                            SW_TEXT("Select drawable shapes or groups containing only supported shapes."));
        std::vector<wxlunasvg::Element> children;
        for (wxlunasvg::SVGNode* child : node->children())
            if (child->isElement())
                children.emplace_back(static_cast<SVGElement*>(child));
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
    return true;
}

sw::TextNote SourceFindingNote(const std::string& message)
{
    for (const FieldText* carrier : {&kUnmappedFinding, &kUnmappedCaptureFinding})
        if (const std::optional<std::string> reason = FindingField(*carrier, message)) {
            // A whole reason is looked up as it is; an empty one stays empty.
            sw::TextNote inner = SourceFindingNote(*reason);
            if (inner.empty())
                inner = sw::TextNote(*reason);
            sw::TextNote note(carrier->text);
            return reason->empty() ? note.Value(carrier->field, *reason) : note.Part(carrier->field, inner);
        }
    for (const FieldText* finding :
         {&kChildElementFinding, &kSheetPropertyFinding, &kPropertyFinding, &kInlinePropertyFinding, &kEffectFinding})
        if (const std::optional<std::string> value = FindingField(*finding, message))
            return sw::TextNote(finding->text).Value(finding->field, *value);
    return sw::TextNote();
}

}  // namespace swstyles
