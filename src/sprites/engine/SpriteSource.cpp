#include "sprites/engine/SpriteSource.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteViewport.h"
#include "svg/validation/SemanticChecks.h"

namespace swsprite {

namespace {

constexpr std::size_t kMaxClassListBytes = 1048576;
constexpr std::size_t kMaxClassTokens = 128;

const char* const kActiveContent =
    "This sprite contains active content, animation or shared styles that are preserved in protected mode.";
const char* const kSheetNeedsProtection =
    "This stylesheet needs protected mode; only simple class styles before the icons are editable.";
const char* const kClassTokens = "Unsupported CSS class tokens require protected mode.";
const char* const kProtectedContent = "This icon contains SVG content that is preserved in protected mode.";
const char* const kRepeatedMetadata = "Attributed or repeated descriptive metadata is preserved in protected mode.";

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsElement(const wxXmlNode* node) { return node && node->GetType() == wxXML_ELEMENT_NODE; }

// The class-list check: bounded size and count, each token a simple class.
bool ClassListQualifies(std::string_view value)
{
    if (value.size() > kMaxClassListBytes)
        return false;
    const std::vector<std::string> tokens = swsvgstyles::SplitClassList(value);
    if (tokens.size() > kMaxClassTokens)
        return false;
    return std::all_of(tokens.begin(), tokens.end(), [](const std::string& t) { return swsvgstyles::IsValidClassName(t); });
}

wxString FirstChildText(const wxXmlNode* element)
{
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            return child->GetContent();
    return {};
}

bool HasProcessingInstructionChild(const wxXmlNode* element)
{
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_PI_NODE)
            return true;
    return false;
}

bool IsNeutralRootAttribute(const std::string& name)
{
    static const std::set<std::string, std::less<>> neutral = {
        "id", "xmlns", "version", "width", "height", "viewBox", "preserveAspectRatio", "x", "y",
        "xml:space", "xml:lang", "lang", "role", "enable-background"};
    return neutral.count(name) != 0 || StartsWith(name, "xmlns:") || StartsWith(name, "data-") || StartsWith(name, "aria-");
}

// Declarations that only carry enable-background are dropped: the property
// has no effect on drawing and old tools write it everywhere.
std::vector<swsvgstyles::Declaration> WithoutEnableBackground(const std::vector<swsvgstyles::Declaration>& declarations)
{
    std::vector<swsvgstyles::Declaration> out;
    for (const auto& declaration : declarations)
        if (declaration.name != "enable-background")
            out.push_back(declaration);
    return out;
}

bool IsEnableBackgroundOnlyStyle(std::string_view value)
{
    std::vector<swsvgstyles::Declaration> declarations;
    swsvgstyles::Diagnostic diagnostic;
    if (!swsvgstyles::ParseDeclarations(value, declarations, diagnostic))
        return false;
    return WithoutEnableBackground(declarations).empty();
}

struct Loader {
    Source::Impl& m;
    wxXmlNode* root = nullptr;

    std::size_t SpanOf(const wxXmlNode* node) const
    {
        const auto it = m.spanOfNode.find(node);
        return it == m.spanOfNode.end() ? kNoSpan : it->second;
    }

    bool HasSymbolAncestor(std::size_t index) const
    {
        for (std::uint64_t p = m.spans[index].parent; p != kNoSpan; p = m.spans[p].parent)
            if (LocalName(m.spans[p].name) == "symbol")
                return true;
        return false;
    }

    bool IsTopLevelDefs(std::uint64_t index) const
    {
        return index != kNoSpan && m.spans[index].name == "defs" && m.spans[index].parent == 0;
    }

    void AddEntry(std::size_t span, EntryKind kind, const wxString& title, const wxString& viewBox)
    {
        const wxXmlNode* node = m.spans[span].node;
        Entry entry;
        entry.id = node->GetAttribute("id");
        entry.title = title;
        entry.kind = kind;
        m.entries.push_back(entry);
        m.entrySpans.push_back(span);
        EntryPlacement placement;
        placement.kind = kind;
        placement.span = span;
        placement.ownerSpan = span;
        placement.viewBox = viewBox;
        placement.preserveAspectRatio = node->GetAttribute("preserveAspectRatio");
        m.placements.push_back(placement);
    }

    void FindSymbolEntries()
    {
        for (std::size_t i = 0; i < m.spans.size(); ++i) {
            const std::string_view local = LocalName(m.spans[i].name);
            if ((local != "symbol" && local != "view") || !IsSvgNamespaceElement(m.spans[i].node) || HasSymbolAncestor(i) ||
                IsInsideDescriptiveContent(m.spans, i))
                continue;
            const wxXmlNode* node = m.spans[i].node;
            bool hasTitle = false;
            wxString title;
            for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
                if (IsElement(child) && LocalName(child) == "title") {
                    hasTitle = true;
                    title = ReadChildText(node, "title");
                    break;
                }
            if (!hasTitle)
                title = node->GetAttribute("id");
            if (title.empty())
                title = wxString::Format("Icon %zu", m.entries.size() + 1);
            AddEntry(i, local == "view" ? EntryKind::View : EntryKind::Symbol, title, node->GetAttribute("viewBox"));
        }
    }

    void FindLayerEntries()
    {
        std::string canvas;
        const bool hasCanvas = EnsureViewBox(root, canvas);
        bool allLibraryNames = true;
        bool targetSheet = false;
        std::string target;
        for (std::size_t span : m.topLevelSpans) {
            const std::string local(LocalName(m.spans[span].name));
            if (local != "defs" && local != "style" && local != "title" && local != "desc" && local != "metadata")
                allLibraryNames = false;
            if (local != "style")
                continue;
            const wxString text = FirstChildText(m.spans[span].node);
            std::string element;
            if (MatchDisplayStackSheet(text, element)) {
                m.stackSheetSpans.push_back(span);
                targetSheet = true;
                if (!target.empty() && target != element)
                    m.stackReason = "Competing stack selection rules require protected mode.";
                if (target.empty())
                    target = element;
            } else if (SheetUsesTargetSelector(text)) {
                targetSheet = true;
            }
        }
        auto layerTitle = [](const wxXmlNode* node) {
            wxString title = ReadChildText(node, "title");
            return title.empty() ? node->GetAttribute("id") : title;
        };
        if (allLibraryNames) {
            std::vector<std::size_t> candidates;
            for (std::size_t i = 0; i < m.spans.size(); ++i) {
                const std::uint64_t parent = m.spans[i].parent;
                if (parent == kNoSpan || m.spans[parent].parent != 0 || LocalName(m.spans[parent].name) != "defs")
                    continue;
                const wxXmlNode* node = m.spans[i].node;
                const std::string local(LocalName(m.spans[i].name));
                if ((local != "g" && local != "svg") || !IsSvgNamespaceElement(node) || node->GetAttribute("id").empty())
                    continue;
                std::string own;
                if (local == "svg" ? !ReadViewBox(node, own) : !hasCanvas)
                    continue;
                candidates.push_back(i);
            }
            const std::string layout = AttributeUtf8(root, "data-quorvel-sprite-layout");
            const bool declared = layout == "defs-group" || layout == "defs-svg";
            const bool marked = AttributeUtf8(root, "data-quorvel-sprite") == "1";
            if (candidates.size() >= 2 || (candidates.size() == 1 && (marked || declared))) {
                m.definitionLibrary = true;
                m.newLayerKind = layout == "defs-svg" ? EntryKind::DefsSvgLayer : EntryKind::DefsGroupLayer;
                for (std::size_t span : candidates) {
                    const wxXmlNode* node = m.spans[span].node;
                    std::string own;
                    const bool svg = LocalName(m.spans[span].name) == "svg";
                    ReadViewBox(node, own);
                    AddEntry(span, svg ? EntryKind::DefsSvgLayer : EntryKind::DefsGroupLayer, layerTitle(node),
                             sw::FromUtf8(svg ? own : canvas));
                }
            }
            return;
        }
        if (!targetSheet)
            return;
        std::vector<std::size_t> candidates;
        for (std::size_t span : m.topLevelSpans) {
            const wxXmlNode* node = m.spans[span].node;
            const std::string local(LocalName(m.spans[span].name));
            if ((local == "svg" || local == "g") && IsSvgNamespaceElement(node) && !node->GetAttribute("id").empty())
                candidates.push_back(span);
        }
        if (candidates.size() < 2)
            return;
        if (target.empty())
            m.stackReason = "This CSS stack uses selection rules outside the qualified static display grammar.";
        else
            for (std::size_t span : candidates)
                if (LocalName(m.spans[span].name) != target)
                    m.stackReason = "This CSS stack mixes unqualified selection targets.";
        for (std::size_t span : candidates) {
            const wxXmlNode* node = m.spans[span].node;
            std::string own;
            AddEntry(span, EntryKind::StackLayer, layerTitle(node), sw::FromUtf8(ReadViewBox(node, own) ? own : canvas));
        }
    }

    bool IsEntrySpan(std::uint64_t span) const
    {
        return std::find(m.entrySpans.begin(), m.entrySpans.end(), span) != m.entrySpans.end();
    }

    void QualifySheet(std::size_t span, wxString& reason)
    {
        const XmlSpan& s = m.spans[span];
        const wxXmlNode* node = s.node;
        const bool local = AttributeUtf8(node, "data-quorvel-sprite-local") == "1";
        bool ok = IsSvgNamespaceElement(node);
        const bool hostPlaced = s.parent == 0 || IsTopLevelDefs(s.parent);
        // Named views (and their artwork cells) are not qualified yet, so a
        // sheet inside a cell is never in a qualified position here.
        ok = ok && (hostPlaced || IsEntrySpan(s.parent));
        for (const wxXmlAttribute* a = node->GetAttributes(); ok && a; a = a->GetNext()) {
            const wxString name = a->GetName();
            if (name == "type")
                ok = a->GetValue() == "text/css";
            else
                ok = name == "id" || name == "xmlns" || name == "data-quorvel-sprite-local";
        }
        if (ok && hostPlaced && !local && !m.entrySpans.empty()) {
            const std::size_t first =
                std::get<0>(*std::min_element(m.entryRanges.begin(), m.entryRanges.end()));
            ok = s.openStart < first;
        }
        std::vector<swsvgstyles::Rule> rules;
        std::string text;
        swsvgstyles::Diagnostic diagnostic;
        ok = ok && ReadSingleSheetText(node, text) && swsvgstyles::ParseStyleSheet(text, rules, diagnostic);
        if (!ok) {
            reason = kSheetNeedsProtection;
            return;
        }
        for (auto& rule : rules)
            rule.declarations = WithoutEnableBackground(rule.declarations);
        if (m.classRules.size() + rules.size() > swsvgstyles::kMaxRules)
            reason = "The combined sprite styles exceed the supported rule limit.";
        const std::size_t sheetIndex = m.styleSheets.size();
        for (std::size_t r = 0; r < rules.size(); ++r) {
            for (const auto& declaration : rules[r].declarations) {
                std::set<std::string> ids;
                if (declaration.important || !CollectCssUrlIds(declaration.value, ids))
                    reason = "CSS expressions and external resources remain protected.";
            }
            if (!m.classRules.emplace(rules[r].className, std::make_pair(sheetIndex, r)).second)
                reason = "Repeated CSS class definitions require protected mode.";
            m.classNames.insert(rules[r].className);
            if (local)
                m.localClasses.insert(rules[r].className);
        }
        m.styleSheets.push_back({span, std::move(rules), local});
    }

    void AddReference(const std::string& id, std::size_t span) { m.referrers[id].push_back(span); }

    wxString QualifyWholeSprite()
    {
        wxString reason = m.stackReason;
        if (m.spans[0].name != "svg" || !IsSvgNamespaceElement(root))
            reason = "Namespaced sprite wrappers are preserved but not editable in this test build.";
        bool badId = false;
        for (std::size_t i = 0; i < m.spans.size(); ++i) {
            const wxXmlNode* node = m.spans[i].node;
            const std::string local(LocalName(m.spans[i].name));
            if (local == "foreignObject")
                reason = "Foreign content is preserved in protected mode.";
            if (IsInsideDescriptiveContent(m.spans, i))
                continue;
            if (HasProcessingInstructionChild(node))
                reason = "Processing instructions and external stylesheets require protected mode.";
            wxString idValue;
            if (node->GetAttribute("id", &idValue)) {
                const std::string id = sw::ToUtf8(idValue);
                if (id.empty() || !m.idSpans.emplace(id, i).second)
                    badId = true;
            }
            static const std::set<std::string, std::less<>> active = {
                "script", "foreignObject", "animate", "animateColor", "animateMotion", "animateTransform", "set", "discard"};
            if (active.count(local))
                reason = kActiveContent;
            for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
                const std::string raw = sw::ToUtf8(a->GetName());
                const std::string lower = AsciiLowercase(LocalName(raw));
                const std::string value = sw::ToUtf8(a->GetValue());
                if (StartsWith(lower, "on") || raw == "xml:base")
                    reason = "This sprite contains active attributes or a base URL and is protected.";
                if (lower == "href" && value.size() >= 2 && value[0] == '#') {
                    AddReference(value.substr(1), i);
                    if (local == "linearGradient" || local == "radialGradient")
                        m.gradientTargets[AttributeUtf8(node, "id")] = value.substr(1);
                }
                std::set<std::string> ids;
                CollectCssUrlIds(value, ids);
                for (const std::string& id : ids)
                    AddReference(id, i);
            }
        }
        for (const wxXmlNode* node = m.document.GetDocumentNode()->GetChildren(); node; node = node->GetNext())
            if (node->GetType() == wxXML_PI_NODE)
                reason = "Processing instructions and external stylesheets require protected mode.";
        if (badId)
            reason = "This sprite contains missing or duplicate XML identifiers and is protected.";
        MarkCyclicGradients();
        for (std::size_t i = 0; i < m.spans.size(); ++i) {
            const wxXmlNode* node = m.spans[i].node;
            wxString classValue;
            if (node->GetAttribute("class", &classValue)) {
                const std::string value = sw::ToUtf8(classValue);
                if (!ClassListQualifies(value))
                    reason = kClassTokens;
                for (std::string& token : swsvgstyles::SplitClassList(value))
                    m.classNames.insert(std::move(token));
            }
            if (m.spans[i].name == "style" &&
                std::find(m.stackSheetSpans.begin(), m.stackSheetSpans.end(), i) == m.stackSheetSpans.end())
                QualifySheet(i, reason);
        }
        for (const wxXmlAttribute* a = root->GetAttributes(); a; a = a->GetNext()) {
            const std::string name = sw::ToUtf8(a->GetName());
            const std::string value = sw::ToUtf8(a->GetValue());
            if (name == "style" && m.definitionLibrary && IsAbsolutePositionStyle(a->GetValue()))
                continue;
            const bool paint = InheritablePaintProperties().count(name) != 0;
            if (!IsNeutralRootAttribute(name) && !paint)
                reason = "The sprite root has inherited context that this test build cannot edit faithfully.";
            if (name == "style" || name == "transform" || name == "opacity" || name == "filter" || name == "mask" ||
                name == "clip-path")
                reason = "The sprite root has appearance context that this test build cannot edit faithfully.";
            std::set<std::string> ids;
            if (paint && (!CollectCssUrlIds(value, ids) || !ids.empty()))
                reason = "Shared root paint resources or CSS expressions require protected mode.";
        }
        bool finding = false;
        swsvg::CheckElementSemantics(root, [&](swsvg::detail::SvgSemanticFinding) { finding = true; }, {}, nullptr);
        if (finding)
            reason = "The sprite root has unverified SVG attribute values and is protected.";
        return reason;
    }

    void MarkCyclicGradients()
    {
        std::set<std::string> finished;
        for (const auto& [start, unused] : m.gradientTargets) {
            if (finished.count(start))
                continue;
            std::vector<std::string> walk;
            std::set<std::string> inProgress;
            std::string id = start;
            bool cyclic = false;
            while (true) {
                if (inProgress.count(id) || m.cyclicGradients.count(id)) {
                    cyclic = true;
                    break;
                }
                if (finished.count(id))
                    break;
                const auto it = m.gradientTargets.find(id);
                walk.push_back(id);
                inProgress.insert(id);
                if (it == m.gradientTargets.end())
                    break;
                id = it->second;
            }
            for (const std::string& g : walk) {
                finished.insert(g);
                if (cyclic)
                    m.cyclicGradients.insert(g);
            }
        }
    }

    bool IsGradient(const std::string& id) const
    {
        const auto it = m.elementsById.find(id);
        if (it == m.elementsById.end())
            return false;
        const std::string name = QualifiedName(it->second);
        return name == "linearGradient" || name == "radialGradient";
    }

    void QualifyEntry(std::size_t e, const wxString& wholeReason);
};

void Loader::QualifyEntry(std::size_t e, const wxString& wholeReason)
{
    Entry& entry = m.entries[e];
    const std::size_t entrySpan = m.entrySpans[e];
    const XmlSpan& es = m.spans[entrySpan];
    const wxXmlNode* entryNode = es.node;
    wxString reason = wholeReason;
    if (reason.empty()) {
        if (entry.kind == EntryKind::View)
            reason = "Named views require a separately qualified artwork owner before editing.";
        else if (entry.id.empty())
            reason = "The symbol needs a unique SVG ID before it can be edited.";
        else if (es.parent != 0 && !IsTopLevelDefs(es.parent))
            reason = "Nested sprite context is preserved but not yet editable.";
        else if (IsTopLevelDefs(es.parent))
            for (const wxXmlAttribute* a = m.spans[es.parent].node->GetAttributes(); a; a = a->GetNext())
                if (a->GetName() != "id")
                    reason = "Inherited attributes on the sprite definitions require protected mode.";
    }
    std::string viewport;
    if (!ReadViewBox(entryNode, viewport))
        viewport = sw::ToUtf8(m.placements[e].viewBox);
    if (viewport.empty() && reason.empty())
        reason = "This icon needs a finite positive logical viewport before it can be edited.";

    static const std::set<std::string, std::less<>> qualified = {
        "symbol", "svg", "g", "path", "rect", "circle", "ellipse", "line", "polyline",
        "polygon", "defs", "linearGradient", "radialGradient", "stop", "title", "desc", "style", "use"};
    static const std::set<std::string, std::less<>> geometry = {
        "d", "points", "x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "r", "rx", "ry", "width",
        "height", "fx", "fy", "offset", "gradientUnits", "spreadMethod", "gradientTransform", "viewBox",
        "preserveAspectRatio", "transform", "opacity", "stop-color", "stop-opacity", "enable-background"};

    std::set<std::string> ownIds;
    std::set<std::string> references;
    bool usesSharedClass = false;
    bool mapped = false;
    int titles = 0;
    int descs = 0;
    const bool layerKeepsPosition = entry.kind == EntryKind::StackLayer || entry.kind == EntryKind::DefsSvgLayer;
    for (std::size_t i = entrySpan; reason.empty() && i < m.spans.size() && m.spans[i].openStart < es.closeEnd; ++i) {
        const wxXmlNode* node = m.spans[i].node;
        const std::string name = m.spans[i].name;
        const bool isEntry = i == entrySpan;
        if (!qualified.count(name) || !IsSvgNamespaceElement(node)) {
            reason = kProtectedContent;
            break;
        }
        if (name == "use") {
            // Reusable shapes are expanded by the projection engine, which is
            // not part of this engine yet: keep them byte for byte.
            reason = "This reusable shape cannot be projected safely.";
            break;
        }
        if (!isEntry && name == "symbol") {
            reason = kProtectedContent;
            break;
        }
        if (!isEntry && name == "svg") {
            ViewportMapping mapping;
            if (!ResolveViewportMapping(node, mapping)) {
                reason = "This nested SVG requires a direct, finite numeric viewport without an explicit transform.";
                break;
            }
            // Without the stroke test, every scaling viewport is kept as a
            // mapping: its strokes would otherwise change width on projection.
            if (m.spans[i].parent != entrySpan || HasAttribute(node, "transform") || HasViewportScaling(mapping))
                mapped = true;
        }
        if (name == "style")
            continue;
        bool finding = false;
        swsvg::CheckElementSemantics(node, [&](swsvg::detail::SvgSemanticFinding) { finding = true; }, {}, nullptr);
        if (finding) {
            reason = "This icon contains unverified SVG attribute values and is preserved in protected mode.";
            break;
        }
        bool blankText = true;
        bool structured = false;
        bool commentOrPi = false;
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
            const auto type = child->GetType();
            if (type == wxXML_TEXT_NODE || type == wxXML_CDATA_SECTION_NODE) {
                if (!sw::ToUtf8(child->GetContent()).empty() &&
                    !TrimXmlSpace(sw::ToUtf8(child->GetContent())).empty())
                    blankText = false;
                if (type == wxXML_CDATA_SECTION_NODE)
                    structured = true;
            } else if (type == wxXML_COMMENT_NODE || type == wxXML_PI_NODE) {
                commentOrPi = true;
                structured = true;
            } else {
                structured = true;
            }
        }
        if (name != "title" && name != "desc" && !blankText) {
            reason = "Text content outside a title or description requires protected mode.";
            break;
        }
        if (name == "title" || name == "desc") {
            if (m.spans[i].parent != entrySpan) {
                reason = "Nested descriptive metadata is preserved in protected mode.";
                break;
            }
            const int count = name == "title" ? ++titles : ++descs;
            if (count > 1 || node->GetAttributes()) {
                reason = kRepeatedMetadata;
                break;
            }
            if (structured) {
                reason = "Structured descriptive metadata is preserved in protected mode.";
                break;
            }
        }
        if (commentOrPi) {
            reason = "Comments or processing instructions inside this icon are preserved in protected mode.";
            break;
        }
        wxString idValue;
        if (node->GetAttribute("id", &idValue))
            ownIds.insert(sw::ToUtf8(idValue));
        for (const wxXmlAttribute* a = node->GetAttributes(); reason.empty() && a; a = a->GetNext()) {
            const std::string attr = sw::ToUtf8(a->GetName());
            const std::string value = sw::ToUtf8(a->GetValue());
            if (attr == "style" && IsEnableBackgroundOnlyStyle(value))
                continue;
            if (attr == "class") {
                if (m.styleSheets.empty() && !TrimXmlSpace(value).empty()) {
                    reason = "Class-based appearance without a qualified embedded stylesheet remains protected.";
                } else if (!ClassListQualifies(value)) {
                    reason = kClassTokens;
                } else {
                    for (const std::string& token : swsvgstyles::SplitClassList(value)) {
                        if (!m.localClasses.count(token))
                            usesSharedClass = true;
                        const auto rule = m.classRules.find(token);
                        if (rule == m.classRules.end())
                            continue;
                        for (const auto& d : m.styleSheets[rule->second.first].rules[rule->second.second].declarations)
                            CollectCssUrlIds(d.value, references);
                        auto& users = m.classUsers[token];
                        if (users.empty() || users.back() != e)
                            users.push_back(e);
                    }
                }
                continue;
            }
            if (attr == "style") {
                reason = "Inline CSS is preserved in protected mode by the sprite adapter.";
                continue;
            }
            if (attr == "href" || attr == "xlink:href") {
                if ((name == "linearGradient" || name == "radialGradient") && value.size() >= 2 && value[0] == '#')
                    references.insert(value.substr(1));
                else
                    reason = "Shared or external references require protected mode.";
                continue;
            }
            if (!CollectCssUrlIds(value, references)) {
                reason = "This icon contains CSS expressions or nonlocal references that require protected mode.";
                continue;
            }
            if (attr == "id" || attr == "xmlns" || StartsWith(attr, "xmlns:") || attr == "version" || attr == "xml:space" ||
                attr == "xml:lang" || attr == "lang")
                continue;
            if (isEntry && (attr == "role" || StartsWith(attr, "data-") || StartsWith(attr, "aria-")))
                continue;
            const std::string trimmed(TrimXmlSpace(value));
            if (attr == "overflow" && (isEntry || name == "svg") && (trimmed == "hidden" || trimmed == "visible"))
                continue;
            if (!InheritablePaintProperties().count(attr) && !geometry.count(attr)) {
                reason = wxString::Format("Unsupported attribute '%s' on <%s> is preserved in protected mode.",
                                          sw::FromUtf8(attr), sw::FromUtf8(name));
                continue;
            }
            const std::string lowered = AsciiLowercase(trimmed);
            if (attr == "stroke-linejoin" && (lowered == "arcs" || lowered == "miter-clip"))
                reason = "This stroke join is preserved but is not editable by this test build.";
            else if (isEntry && !layerKeepsPosition &&
                     (attr == "transform" || ((attr == "x" || attr == "y") && !IsZeroLength(value))))
                reason = "Positioned or transformed symbols require protected mode.";
            else if (attr == "transform") {
                bool identity = false;
                if (!ClassifyTranslation(value, identity) || !identity)
                    mapped = true;
            }
        }
    }
    for (const std::string& id : references) {
        if (!reason.empty())
            break;
        if (!ownIds.count(id)) {
            // Shared gradients are not qualified yet; anything outside the
            // icon stays protected.
            reason = "This icon uses unsupported shared or missing resources and is protected in this test build.";
        } else if (!IsGradient(id)) {
            reason = "Only local gradient resources are editable in this test build.";
        } else if (m.cyclicGradients.count(id)) {
            reason = "A cyclic gradient dependency requires protected mode.";
        }
    }
    std::vector<double> numbers;
    if (!usesSharedClass && ParseNumberList(viewport, numbers) && numbers.size() == 4 && (numbers[0] != 0 || numbers[1] != 0))
        mapped = true;
    entry.mapped = mapped;
    m.placements[e].mappedCss = mapped && usesSharedClass;
    entry.previewable = reason.empty();
    if (reason.empty()) {
        if (m.placements[e].mappedCss) {
            reason = "Mapped authored CSS roles can be previewed and exported, but require a separate semantic-role edit "
                     "mapping.";
        } else {
            for (const std::string& id : ownIds) {
                const auto it = m.referrers.find(id);
                if (it == m.referrers.end())
                    continue;
                for (std::size_t span : it->second)
                    if (m.spans[span].openStart < es.openStart || m.spans[span].openStart >= es.closeEnd)
                        reason = "Other sprite content references this icon or its resources; use protected mode until "
                                 "shared editing is available.";
            }
        }
    }
    entry.reason = reason;
    entry.editable = reason.empty();
}

std::size_t Utf8Length(const wxString& text)
{
    const wchar_t* wide = text.wc_str();
    const std::size_t count = text.length();
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto code = static_cast<std::uint32_t>(wide[i]);
        bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    }
    return bytes;
}

bool MayBeSprite(const wxString& text)
{
    const std::wstring_view wide(text.wc_str(), text.length());
    // An element name begins after "<" or after its prefix's ":".
    for (const wchar_t* name : {L"<symbol", L":symbol", L"<view", L":view", L"<defs", L":defs", L"<style", L":style",
                                L"data-quorvel-sprite"})
        if (wide.find(name) != std::wstring_view::npos)
            return true;
    return false;
}

const std::vector<Entry>& EmptyEntries()
{
    static const std::vector<Entry> empty;
    return empty;
}

const wxString& EmptyText()
{
    static const wxString empty;
    return empty;
}

}  // namespace

Source::LoadResult Source::Load(const wxString& text, wxString* error)
{
    return LoadImpl(text, error, std::numeric_limits<std::size_t>::max());
}

Source::LoadResult Source::LoadLimited(const wxString& text, std::size_t entryLimit, wxString* error)
{
    return LoadImpl(text, error, entryLimit);
}

const std::vector<Entry>& Source::Entries() const { return m_impl ? m_impl->entries : EmptyEntries(); }

const wxString& Source::Text() const { return m_impl ? m_impl->sourceText : EmptyText(); }

Source::LoadResult Source::LoadImpl(const wxString& text, wxString* error, std::size_t entryLimit)
{
    SetError(error, wxString());
    if (Utf8Length(text) > kMaxSpriteBytes) {
        SetError(error, "Sprite source is limited to 16 MiB.");
        return LoadResult::Invalid;
    }
    // Every SVG the editor opens passes through here. A text that holds none
    // of the names the triage looks for cannot be a sprite, whatever the scan
    // would find, so it is decided before any conversion or copy.
    if (!MayBeSprite(text))
        return LoadResult::NotSprite;
    std::string bytes = sw::ToUtf8(text);
    std::vector<XmlSpan> scratch;
    std::string parseCopy;
    bool symbolOrView = false;
    wxString scanError;
    const bool scanned = ScanXmlSpans(bytes, scratch, symbolOrView, parseCopy, &scanError);
    const bool defsOrStyle = std::any_of(scratch.begin(), scratch.end(), [](const XmlSpan& s) {
        const std::string_view local = LocalName(s.name);
        return local == "defs" || local == "style";
    });
    if (!symbolOrView && !defsOrStyle && bytes.find("data-quorvel-sprite") == std::string::npos)
        return LoadResult::NotSprite;
    if (!scanned) {
        SetError(error, scanError);
        return LoadResult::Invalid;
    }
    scratch.clear();
    parseCopy.clear();
    parseCopy.shrink_to_fit();
    auto impl = std::make_shared<Impl>();
    impl->sourceText = text;
    impl->sourceBytes = std::move(bytes);
    wxString parseError;
    if (!ParseSpriteUtf8(impl->sourceBytes, impl->sourceText, impl->spans, impl->document, symbolOrView, &parseError)) {
        SetError(error, parseError);
        return LoadResult::Invalid;
    }
    if (impl->spans.empty()) {
        SetError(error, "The sprite has no SVG root.");
        return LoadResult::Invalid;
    }
    Impl& m = *impl;
    Loader loader{m, m.document.GetRoot()};
    for (std::size_t i = 0; i < m.spans.size(); ++i) {
        wxXmlNode* node = m.spans[i].node;
        m.spanOfNode[node] = i;
        wxString id;
        if (node->GetAttribute("id", &id)) {
            const std::string value = sw::ToUtf8(id);
            if (m.ids.insert(value).second)
                m.elementsById.emplace(value, node);
        }
        if (m.spans[i].parent == 0) {
            m.topLevelSpans.push_back(i);
            if (m.spans[i].name == "defs" || m.spans[i].name == "symbol")
                m.topLevelDefinitionSpans.push_back(i);
        }
    }
    loader.FindSymbolEntries();
    if (m.entries.empty() && LocalName(m.spans[0].name) == "svg" && IsSvgNamespaceElement(loader.root))
        loader.FindLayerEntries();
    for (std::size_t e = 0; e < m.entries.size(); ++e)
        m.entryRanges.emplace_back(m.spans[m.entrySpans[e]].openStart, m.spans[m.entrySpans[e]].closeEnd, e);
    std::sort(m.entryRanges.begin(), m.entryRanges.end());
    if (m.entries.empty() &&
        !(m.spans[0].name == "svg" && IsSvgNamespaceElement(loader.root) &&
          AttributeUtf8(loader.root, "data-quorvel-sprite") == "1"))
        return LoadResult::NotSprite;
    const wxString wholeReason = loader.QualifyWholeSprite();
    m.entrySharedGradients.resize(m.entries.size());
    const std::size_t qualifiedCount = std::min(entryLimit, m.entries.size());
    for (std::size_t e = 0; e < qualifiedCount; ++e)
        loader.QualifyEntry(e, wholeReason);
    m_impl = std::move(impl);
    return LoadResult::Loaded;
}

}  // namespace swsprite
