/*
 * Turns SVG text into a list of sprite icons and decides for each whether it can be edited or
 * stays protected. The public load methods turn away oversized and plainly unrelated text, then
 * pass UTF-8 bytes to LoadBytes, which scans, parses, finds the icons and runs the qualification
 * steps of Loader in a fixed order. Those steps share one Impl: earlier ones fill the id, class,
 * gradient and range tables that later ones read. A reason text carries the verdict, and an empty
 * one means editable. The Impl replaces the current one near the end, so a load that fails leaves
 * the previous sprite in place.
 */
#include "sprites/engine/SpriteSource.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <wx/translation.h>

#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "sprites/engine/SpriteContext.h"
#include "sprites/engine/SpriteExpansion.h"
#include "sprites/engine/SpriteGradients.h"
#include "sprites/engine/SpriteLoadedModels.h"
#include "sprites/engine/SpriteMetadata.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteReferences.h"
#include "sprites/engine/SpriteStyles.h"
#include "sprites/engine/SpriteText.h"
#include "sprites/engine/SpriteViewport.h"
#include "svg/validation/SemanticChecks.h"

namespace swsprite {

namespace {

// wxTRANSLATE marks a literal for the message catalogue and yields it unchanged, so the reasons
// stored from these constants are the untranslated texts.
const char* const kActiveContent = wxTRANSLATE(
    "This sprite contains active content, animation or shared styles that are preserved in protected mode.");
const char* const kSheetNeedsProtection =
    wxTRANSLATE("This stylesheet needs protected mode; only simple class styles before the icons are editable.");
const char* const kClassTokens = wxTRANSLATE("Unsupported CSS class tokens require protected mode.");
const char* const kProtectedContent =
    wxTRANSLATE("This icon contains SVG content that is preserved in protected mode.");
const char* const kRepeatedMetadata =
    wxTRANSLATE("Attributed or repeated descriptive metadata is preserved in protected mode.");

// substr shortens the count when the text is shorter than the prefix, so a short text compares
// unequal instead of being read past its end.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Accepts null, so callers can pass a child or parent pointer without testing it first.
bool IsElement(const wxXmlNode* node) { return node && node->GetType() == wxXML_ELEMENT_NODE; }

// Asked of every element: one toolkit string instead of one per call.
const wxString& IdAttribute()
{
    static const wxString name = wxS("id");
    return name;
}

// Whether `text` begins with `lowerPrefix` (ASCII lower case) when its ASCII
// letters are read in lower case.
bool AsciiLowercaseStartsWith(std::wstring_view text, std::wstring_view lowerPrefix)
{
    // Guards the indexing below: without it a text shorter than the prefix would be read past its
    // end.
    if (text.size() < lowerPrefix.size())
        return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        // Only the text is folded, so a capital in lowerPrefix could never match. With the prefix
        // "on", "OnClick" matches: 'O' becomes 'o' and 'n' stays as it is.
        const wchar_t c = text[i] >= L'A' && text[i] <= L'Z' ? wchar_t(text[i] - L'A' + L'a') : text[i];
        if (c != lowerPrefix[i])
            return false;
    }
    return true;
}

// LocalName(element) == local, read in the toolkit's text: every child of
// every icon is asked, and a conversion per name adds up.
bool HasLocalName(const wxXmlNode* element, const wxString& local)
{
    // Splits at the first colon. For "svg:title" the length is 9 and the colon is at 3, so 9 - 3 -
    // 1 = 5 equals the length of "title" and the compare starts at 4. The length test comes first
    // because it is cheaper than comparing characters.
    const wxString& name = element->GetName();
    const std::size_t colon = name.find(wxS(':'));
    if (colon == wxString::npos)
        return name == local;
    return name.length() - colon - 1 == local.length() && name.compare(colon + 1, wxString::npos, local) == 0;
}

// Returns the first text or CDATA child alone; further text nodes are ignored, and an element
// without text gives an empty string. Layer detection uses it for a quick look at a sheet, while
// QualifySheet reads its text through ReadSingleSheetText.
wxString FirstChildText(const wxXmlNode* element)
{
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            return child->GetContent();
    return {};
}

// Looks at direct children only. QualifyWholeSprite asks it of each element outside descriptive
// content, so deeper instructions are found when their own parent is visited.
bool HasProcessingInstructionChild(const wxXmlNode* element)
{
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_PI_NODE)
            return true;
    return false;
}

// Names a root attribute may have without protecting the sprite: an exact match in the set or one
// of three prefixes. The match is case sensitive, so "viewbox" is not neutral although "viewBox"
// is.
bool IsNeutralRootAttribute(const std::string& name)
{
    static const std::set<std::string, std::less<>> neutral = {
        "id", "xmlns", "version", "width", "height", "viewBox", "preserveAspectRatio", "x", "y",
        "xml:space", "xml:lang", "lang", "role", "enable-background"};
    return neutral.count(name) != 0 || StartsWith(name, "xmlns:") || StartsWith(name, "data-") || StartsWith(name, "aria-");
}

// The value of the nearest declaration of `name` on the element or an
// ancestor; empty when none declares it.
std::string NearestDeclaration(const wxXmlNode* element, const char* name)
{
    // The walk ends at the first parent that is not an element, which is the document node. A
    // nearer declaration hides those further out even when its value is empty, and the result then
    // looks the same as no declaration.
    for (; element && element->GetType() == wxXML_ELEMENT_NODE; element = element->GetParent()) {
        wxString value;
        if (element->GetAttribute(name, &value))
            return sw::ToUtf8(value);
    }
    return {};
}

// Working state of one load. It is an aggregate that LoadBytes fills by position, so the order of
// its fields matters. It borrows the Impl and the tree, and its findings that must outlive the
// load go into the Impl.
struct Loader {
    Source::Impl& m;
    wxXmlNode* root = nullptr;
    // Set by LoadBytes once the entries are known and before QualifyWholeSprite, because
    // QualifySheet accepts a sheet inside a view cell only when it is true.
    bool hasViews = false;
    // Maps a class name to a rule stored inside m.styleSheets. The values are plain pointers, so
    // no sheet may be added or changed after BuildClassRuleMap has run.
    ClassRuleMap classRuleMap;

    // Gives kNoSpan for a node that is not in the table, so callers can test the result instead of
    // catching an exception.
    std::size_t SpanOf(const wxXmlNode* node) const
    {
        const auto it = m.spanOfNode.find(node);
        return it == m.spanOfNode.end() ? kNoSpan : it->second;
    }

    // Starts at the parent, so a symbol does not count as its own ancestor. The climb ends at the
    // root, whose parent is kNoSpan.
    bool HasSymbolAncestor(std::size_t index) const
    {
        for (std::uint64_t p = m.spans[index].parent; p != kNoSpan; p = m.spans[p].parent)
            if (LocalName(m.spans[p].name) == "symbol")
                return true;
        return false;
    }

    // True only for an unprefixed defs directly under the root, which is span 0. The kNoSpan test
    // must come first because the index is used on m.spans right after it.
    bool IsTopLevelDefs(std::uint64_t index) const
    {
        return index != kNoSpan && m.spans[index].name == "defs" && m.spans[index].parent == 0;
    }

    // Appends to entries, entrySpans and placements together. The three lists run in parallel, and
    // the rest of the load uses one index e for the same icon in all of them, so nothing may be
    // pushed to one list alone.
    void AddEntry(std::size_t span, EntryKind kind, wxString title, wxString viewBox)
    {
        static const wxString aspectName = wxS("preserveAspectRatio");
        const wxXmlNode* node = m.spans[span].node;
        Entry entry;
        entry.id = node->GetAttribute(IdAttribute());
        entry.title = std::move(title);
        entry.kind = kind;
        m.entries.push_back(std::move(entry));
        m.entrySpans.push_back(span);
        EntryPlacement placement;
        placement.kind = kind;
        placement.span = span;
        placement.ownerSpan = span;
        placement.viewBox = std::move(viewBox);
        placement.preserveAspectRatio = node->GetAttribute(aspectName);
        m.placements.push_back(std::move(placement));
    }

    // Lists symbols and views that are in the SVG namespace, not inside another symbol and not
    // inside descriptive content. It walks the spans by index, which keeps entrySpans sorted for
    // the binary search in IsEntrySpan.
    void FindSymbolEntries()
    {
        // Entries carry three texts each: growing the lists by copying them
        // costs more than counting the candidates first.
        const std::size_t candidates = std::count_if(m.spans.begin(), m.spans.end(), [](const XmlSpan& s) {
            const std::string_view local = LocalName(s.name);
            return local == "symbol" || local == "view";
        });
        // The count is an upper limit, since the namespace and nesting tests below may still turn
        // candidates away.
        m.entries.reserve(candidates);
        m.entrySpans.reserve(candidates);
        m.placements.reserve(candidates);
        for (std::size_t i = 0; i < m.spans.size(); ++i) {
            const std::string_view local = LocalName(m.spans[i].name);
            // The name test comes first, so the namespace, ancestor and description checks run
            // only for the few elements that are symbols or views.
            if ((local != "symbol" && local != "view") || !IsSvgNamespaceElement(m.spans[i].node) || HasSymbolAncestor(i) ||
                IsInsideDescriptiveContent(m.spans, i))
                continue;
            const wxXmlNode* node = m.spans[i].node;
            static const wxString titleName = wxS("title");
            bool hasTitle = false;
            wxString title;
            for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
                if (IsElement(child) && HasLocalName(child, titleName)) {
                    hasTitle = true;
                    title = ReadChildText(node, "title");
                    break;
                }
            static const wxString viewBoxName = wxS("viewBox");
            // The id stands in only when there is no title element at all. An icon with an empty
            // title element skips this step and gets the numbered name below.
            if (!hasTitle)
                title = node->GetAttribute(IdAttribute());
            // The number is the place the icon is about to take, not a count of unnamed icons:
            // with two entries already listed it becomes "Icon 3".
            if (title.empty())
                title = wxString::Format("Icon %zu", m.entries.size() + 1);
            AddEntry(i, local == "view" ? EntryKind::View : EntryKind::Symbol, std::move(title),
                     node->GetAttribute(viewBoxName));
        }
    }

    // Runs only when no symbol or view was found, and looks for icons stored as layers. If the
    // root holds nothing but defs, style and descriptive elements, the layers are sought inside
    // the top-level defs. Otherwise a sheet that selects by target is needed, and the layers are
    // the root's own svg and g children.
    void FindLayerEntries()
    {
        std::string canvas;
        // The root's box serves as the viewport of layers that have none of their own.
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
            // Sheets recognised here are remembered, and QualifyWholeSprite then passes over them;
            // the class grammar of QualifySheet is not meant for their selectors.
            if (MatchDisplayStackSheet(text, element)) {
                m.stackSheetSpans.push_back(span);
                targetSheet = true;
                // The first sheet that names an element sets the target. If one sheet selects
                // "svg" and a later one "g", the stack gets a reason, which protects the whole
                // sprite.
                if (!target.empty() && target != element)
                    m.stackReason = wxTRANSLATE("Competing stack selection rules require protected mode.");
                if (target.empty())
                    target = element;
            } else if (SheetUsesTargetSelector(text)) {
                // Such a sheet marks the file as a stack although its rules were not recognised.
                // If no other sheet supplies a target, the empty target leads to a reason further
                // down.
                targetSheet = true;
            }
        }
        // Both candidate lists below require a non-empty id, so a layer always ends up with some
        // title.
        auto layerTitle = [](const wxXmlNode* node) {
            wxString title = ReadChildText(node, "title");
            return title.empty() ? node->GetAttribute(wxS("id")) : title;
        };
        if (allLibraryNames) {
            std::vector<std::size_t> candidates;
            for (std::size_t i = 0; i < m.spans.size(); ++i) {
                const std::uint64_t parent = m.spans[i].parent;
                if (parent == kNoSpan || m.spans[parent].parent != 0 || LocalName(m.spans[parent].name) != "defs")
                    continue;
                const wxXmlNode* node = m.spans[i].node;
                const std::string local(LocalName(m.spans[i].name));
                if ((local != "g" && local != "svg") || !IsSvgNamespaceElement(node) ||
                    node->GetAttribute(wxS("id")).empty())
                    continue;
                std::string own;
                // A nested svg must have a readable viewBox of its own. A group cannot carry one,
                // so it depends on the root having a canvas.
                if (local == "svg" ? !ReadViewBox(node, own) : !hasCanvas)
                    continue;
                candidates.push_back(i);
            }
            const std::string layout = AttributeUtf8(root, "data-quorvel-sprite-layout");
            const bool declared = layout == "defs-group" || layout == "defs-svg";
            const bool marked = AttributeUtf8(root, "data-quorvel-sprite") == "1";
            // Two candidates are enough evidence of a library. A single one also needs the marker
            // or a declared layout, because an ordinary icon may well keep one named group in its
            // defs.
            if (candidates.size() >= 2 || (candidates.size() == 1 && (marked || declared))) {
                m.definitionLibrary = true;
                // This kind follows the declared layout and falls back to groups, whereas each
                // existing entry below gets its kind from its own element.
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
            // Returns even when too few candidates were found, so a file made up only of library
            // elements is never tried as a stack.
            return;
        }
        if (!targetSheet)
            return;
        std::vector<std::size_t> candidates;
        for (std::size_t span : m.topLevelSpans) {
            const wxXmlNode* node = m.spans[span].node;
            const std::string local(LocalName(m.spans[span].name));
            if ((local == "svg" || local == "g") && IsSvgNamespaceElement(node) &&
                !node->GetAttribute(wxS("id")).empty())
                candidates.push_back(span);
        }
        if (candidates.size() < 2)
            return;
        // An empty target means that no sheet matched the known display form, only that a target
        // selector was seen.
        if (target.empty())
            m.stackReason =
                wxTRANSLATE("This CSS stack uses selection rules outside the qualified static display grammar.");
        else
            for (std::size_t span : candidates)
                if (LocalName(m.spans[span].name) != target)
                    m.stackReason = wxTRANSLATE("This CSS stack mixes unqualified selection targets.");
        // The layers are listed even when a reason was set above. They then show up as protected
        // icons instead of disappearing from the sprite.
        for (std::size_t span : candidates) {
            const wxXmlNode* node = m.spans[span].node;
            std::string own;
            AddEntry(span, EntryKind::StackLayer, layerTitle(node), sw::FromUtf8(ReadViewBox(node, own) ? own : canvas));
        }
    }

    // Accepts kNoSpan as well, which is simply not found.
    bool IsEntrySpan(std::uint64_t span) const
    {
        // Entries are found in document order.
        return std::binary_search(m.entrySpans.begin(), m.entrySpans.end(), span);
    }

    // Accepts a style element only with known placement, known attributes and text the class
    // grammar can parse. A refused sheet sets the reason and returns before anything is stored, so
    // its classes never reach the rule tables. Problems found later, such as a repeated class,
    // also set the reason but still store the sheet.
    void QualifySheet(std::size_t span, wxString& reason)
    {
        const XmlSpan& s = m.spans[span];
        const wxXmlNode* node = s.node;
        const bool local = AttributeUtf8(node, "data-quorvel-sprite-local") == "1";
        bool ok = IsSvgNamespaceElement(node);
        // Host placement means directly under the root or in a top-level defs, where a sheet can
        // serve several icons.
        const bool hostPlaced = s.parent == 0 || IsTopLevelDefs(s.parent);
        std::vector<double> cell;
        // The kNoSpan test guards the two lookups through s.parent that follow. With views
        // present, a sheet may also sit in a child of the root that describes a viewport cell.
        const bool inCell = hasViews && s.parent != kNoSpan && m.spans[s.parent].parent == 0 &&
                            ReadViewportCell(m.spans[s.parent].node, cell);
        ok = ok && (hostPlaced || IsEntrySpan(s.parent) || inCell);
        // Stops at the first attribute that does not fit. A type must be exactly "text/css", and
        // an attribute such as media, which would make the rules conditional, is refused.
        for (const wxXmlAttribute* a = node->GetAttributes(); ok && a; a = a->GetNext()) {
            const wxString name = a->GetName();
            if (name == "type")
                ok = a->GetValue() == "text/css";
            else
                ok = name == "id" || name == "xmlns" || name == "data-quorvel-sprite-local";
        }
        // A shared sheet has to open before the first icon. front() is the earliest icon only
        // because LoadBytes fills and sorts entryRanges before the sheets are qualified. Sheets
        // marked local are exempt.
        if (ok && hostPlaced && !local && !m.entrySpans.empty()) {
            ok = s.openStart < std::get<0>(m.entryRanges.front());
        }
        std::vector<swsvgstyles::Rule> rules;
        std::string text;
        swsvgstyles::Diagnostic diagnostic;
        // The chained tests keep a sheet that has already failed from being read or parsed.
        ok = ok && ReadSingleSheetText(node, text) && swsvgstyles::ParseStyleSheet(text, rules, diagnostic);
        if (!ok) {
            reason = kSheetNeedsProtection;
            return;
        }
        for (auto& rule : rules)
            StripEnableBackgroundDeclarations(rule.declarations);
        // Counts the rules of earlier sheets too, so several sheets that are each within the limit
        // can exceed it together.
        if (m.classRules.size() + rules.size() > swsvgstyles::kMaxRules)
            reason = wxTRANSLATE("The combined sprite styles exceed the supported rule limit.");
        // Taken before the push_back below, so it is the index this sheet is about to get.
        const std::size_t sheetIndex = m.styleSheets.size();
        for (std::size_t r = 0; r < rules.size(); ++r) {
            wxString message;
            if (!CssDeclarations(rules[r].declarations, &message))
                reason = message;
            // emplace keeps the first definition and reports the second, which protects the
            // sprite. The position is stored as a pair of indexes instead of a pointer because
            // m.styleSheets is still growing at this point.
            if (!m.classRules.emplace(rules[r].className, std::make_pair(sheetIndex, r)).second)
                reason = wxTRANSLATE("Repeated CSS class definitions require protected mode.");
            m.classNames.insert(rules[r].className);
            if (local)
                m.localClasses.insert(rules[r].className);
        }
        // Must stay after the loop, because the rules are moved out here and the loop reads them.
        m.styleSheets.push_back({span, std::move(rules), local});
    }


    // Turns the index pairs into direct pointers. It has to wait until QualifyWholeSprite has
    // stored the last sheet, since adding another could leave the pointers dangling.
    void BuildClassRuleMap()
    {
        for (const auto& [name, position] : m.classRules)
            classRuleMap.emplace(name, &m.styleSheets[position.first].rules[position.second]);
    }

    // Gradients placed where icons can share them: under the root, or in a
    // top-level defs that passes nothing on.
    void CollectSharedGradientCandidates()
    {
        for (std::size_t i = 0; i < m.spans.size(); ++i) {
            const XmlSpan& s = m.spans[i];
            // A gradient without an id cannot be referred to, so it is no candidate. The parent
            // test also keeps the kNoSpan of the root out of the lookups below.
            if ((s.name != "linearGradient" && s.name != "radialGradient") || !s.node->HasAttribute(wxS("id")) ||
                !IsSvgNamespaceElement(s.node) || s.parent == kNoSpan)
                continue;
            bool placed = s.parent == 0;
            if (!placed && IsTopLevelDefs(s.parent)) {
                placed = true;
                // The defs may carry nothing but an id and namespace declarations. An attribute
                // such as color would be inherited by the gradient, and a copy placed elsewhere
                // would lose it.
                for (const wxXmlAttribute* a = m.spans[s.parent].node->GetAttributes(); a; a = a->GetNext()) {
                    const wxString name = a->GetName();
                    placed = placed && (name == "id" || name == "xmlns" || name.StartsWith("xmlns:"));
                }
            }
            // emplace keeps the first gradient when an id is repeated; a repeated id protects the
            // whole sprite in any case.
            if (placed)
                m.sharedGradientCandidates.emplace(AttributeUtf8(s.node, "id"), i);
        }
    }

    // A gradient is shared when one icon that uses nothing but a frozen copy
    // of its chain loads editable.
    void QualifySharedGradients()
    {
        // Follows references from each candidate through gradientTargets, which QualifyWholeSprite
        // has filled. If a refers to b and b to c, and c refers to nothing, the chain is {a, b, c}
        // and complete.
        for (const auto& [candidate, unused] : m.sharedGradientCandidates) {
            std::set<std::string> chain;
            std::string id = candidate;
            bool complete = false;
            while (true) {
                // An id already in the chain means a cycle, and an id that is no candidate means
                // the chain leaves the shared places. Both leave it incomplete, and the gradient
                // is not shared.
                if (chain.count(id) || !m.sharedGradientCandidates.count(id))
                    break;
                chain.insert(id);
                const auto next = m.gradientTargets.find(id);
                if (next == m.gradientTargets.end()) {
                    complete = true;
                    break;
                }
                // Tested after the end of the chain was looked for, so a chain of exactly 256
                // gradients is still accepted and a longer one is given up.
                if (chain.size() >= 256)
                    break;
                id = next->second;
            }
            if (!complete)
                continue;
            std::string definitions;
            bool usable = true;
            for (const std::string& link : chain) {
                const wxXmlNode* source = m.spans[m.sharedGradientCandidates.at(link)].node;
                ForEachElement(const_cast<wxXmlNode*>(source), [&usable](wxXmlNode* element) {
                    // The probe below binds the xlink prefix on its own root. The source must bind
                    // it to the same namespace, or the copied reference would change its meaning.
                    if (!IsSvgNamespaceElement(element) ||
                        (element->HasAttribute(wxS("xlink:href")) &&
                         NearestDeclaration(element, "xmlns:xlink") != kXlinkNamespace))
                        usable = false;
                });
                if (!usable)
                    break;
                // A copied node keeps its attributes and children but has no parent. The original
                // is therefore passed along with the copy, as it still stands among its ancestors.
                auto* copy = new wxXmlNode(*source);
                if (!FreezeGradientHead(source, copy, m.elementsById, nullptr)) {
                    delete copy;
                    usable = false;
                    break;
                }
                const std::string text = SerializeWithoutDeclaration(copy);
                // currentColor takes its value from the element that uses the gradient, so one
                // shared gradient could look different from icon to icon. The text is lowered
                // first because CSS keywords ignore case.
                if (AsciiLowercase(text).find("currentcolor") != std::string::npos) {
                    usable = false;
                    break;
                }
                definitions += text;
            }
            if (!usable)
                continue;
            // Lengthens the id until the sprite does not use it, so that the probe's symbol cannot
            // clash with a gradient copied into it.
            std::string probeId = "sw-shared-probe";
            while (m.ids.count(probeId))
                probeId += "-";
            // Builds a sprite with one symbol whose rectangle is filled by the candidate, with the
            // frozen chain in the symbol's own defs.
            const std::string probe = std::string("<svg xmlns='") + kSvgNamespace + "' xmlns:xlink='" + kXlinkNamespace +
                                      "'><symbol id='" + probeId + "' viewBox='0 0 24 24'><defs>" + definitions +
                                      "</defs><rect width='24' height='24' fill='url(#" +
                                      EscapeAttributeText(sw::FromUtf8(candidate)) + ")'/></symbol></svg>";
            // This runs the complete loader on the probe. The recursion is one level deep: the
            // probe's gradients sit inside a symbol and not under its root or a top-level defs, so
            // the inner load finds no shared candidates and builds no probes.
            Source loaded;
            if (loaded.Load(sw::FromUtf8(probe)) == Source::LoadResult::Loaded && loaded.Entries().size() == 1 &&
                loaded.Entries()[0].editable)
                m.sharedGradients.emplace(candidate, chain);
        }
    }

    // What content outside every icon needs: its classes and the shared
    // gradients it paints with, following the definitions it refers to.
    void CollectHostDependencies()
    {
        // A work list of spans outside the icons. It starts with content that is drawn or
        // inherited directly and grows by whatever that content refers to; queued ensures that
        // each span enters once, which also ends circular references.
        std::vector<std::size_t> work;
        std::vector<bool> queued(m.spans.size(), false);
        std::set<std::size_t> candidateSpans;
        for (const auto& [id, span] : m.sharedGradientCandidates)
            candidateSpans.insert(span);
        std::size_t cursor = 0;
        for (std::size_t i = 0; i < m.spans.size(); ++i) {
            // Spans and ranges both run in document order, so the cursor only moves forward.
            // Ranges are half open: for an icon covering 100 to 200, an element opening at 150 is
            // skipped, while one at 200 moves the cursor on and counts as outside.
            const std::uint64_t start = m.spans[i].openStart;
            while (cursor < m.entryRanges.size() && std::get<1>(m.entryRanges[cursor]) <= start)
                ++cursor;
            if (cursor < m.entryRanges.size() && std::get<0>(m.entryRanges[cursor]) <= start)
                continue;
            // Climbs to the child of the root that holds this span. For the root itself the loop
            // stops at once and top stays 0.
            std::uint64_t top = i;
            while (top != kNoSpan && m.spans[top].parent != 0 && m.spans[top].parent != kNoSpan)
                top = m.spans[top].parent;
            // Content inside a top-level defs draws nothing by itself, so it waits until something
            // refers to it. The defs element itself is queued, since top equals i there. Shared
            // gradients are recorded through their references further down.
            if ((i != 0 && top != i && m.spans[top].name == "defs") || m.spans[i].name == "style" ||
                candidateSpans.count(i))
                continue;
            queued[i] = true;
            work.push_back(i);
        }
        // Indexed on purpose: the body appends to work, which would invalidate iterators.
        for (std::size_t w = 0; w < work.size(); ++w) {
            const wxXmlNode* node = m.spans[work[w]].node;
            std::set<std::string> ids;
            for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
                const std::string name = sw::ToUtf8(a->GetName());
                const std::string value = sw::ToUtf8(a->GetValue());
                if (name == "class") {
                    for (const std::string& token : swsvgstyles::SplitClassList(value)) {
                        const auto rule = classRuleMap.find(token);
                        if (rule == classRuleMap.end())
                            continue;
                        m.hostClasses.insert(token);
                        for (const auto& d : rule->second->declarations)
                            CollectCssUrlIds(d.value, ids);
                    }
                }
                if ((name == "href" || name == "xlink:href") && value.size() >= 2 && value[0] == '#')
                    ids.insert(value.substr(1));
                CollectCssUrlIds(value, ids);
            }
            for (const std::string& id : ids) {
                // The stored value is the whole chain, so gradients reached only through another
                // gradient are recorded as well.
                const auto shared = m.sharedGradients.find(id);
                if (shared != m.sharedGradients.end())
                    m.hostGradients.insert(shared->second.begin(), shared->second.end());
                const auto element = m.elementsById.find(id);
                if (element == m.elementsById.end() || element->second->GetName() == "style")
                    continue;
                const std::size_t span = m.spanOfNode.at(element->second);
                const std::uint64_t end = m.spans[span].closeEnd;
                // Queues the target with all its descendants, which follow it directly in document
                // order. A reference from outside to an icon therefore brings in that icon's
                // classes and gradients, although icons were left out of the starting list.
                for (std::size_t k = span; k < m.spans.size() && (k == span || m.spans[k].openStart < end); ++k)
                    if (!queued[k]) {
                        queued[k] = true;
                        work.push_back(k);
                    }
            }
        }
    }

    // A span can be listed twice for one id, for example when both fill and stroke name it.
    // QualifyEntry only asks where the spans lie, so repeats do no harm.
    void AddReference(const std::string& id, std::size_t span) { m.referrers[id].push_back(span); }

    // Finds what protects every icon at once and returns an empty text when nothing does. A later
    // finding overwrites an earlier one, so the last reason is the one shown. It never returns
    // early, because the same passes also fill idSpans, referrers, gradientTargets, classNames and
    // styleSheets, which later steps need.
    wxString QualifyWholeSprite()
    {
        wxString reason = m.stackReason;
        if (m.spans[0].name != "svg" || !IsSvgNamespaceElement(root))
            reason = wxTRANSLATE("Namespaced sprite wrappers are preserved but not editable in this test build.");
        bool badId = false;
        // Parents come before their children, so one pass marks every
        // element inside descriptive content from its parent's mark.
        std::vector<bool> descriptive(m.spans.size(), false);
        static const wxString classNameAttribute = wxS("class");
        for (std::size_t i = 0; i < m.spans.size(); ++i) {
            const wxXmlNode* node = m.spans[i].node;
            const std::string_view elementLocal = LocalName(m.spans[i].name);
            if (elementLocal == "foreignObject")
                reason = wxTRANSLATE("Foreign content is preserved in protected mode.");
            const std::uint64_t parent = m.spans[i].parent;
            descriptive[i] = elementLocal == "metadata" || elementLocal == "title" || elementLocal == "desc" ||
                             elementLocal == "foreignObject" || (parent != kNoSpan && parent < i && descriptive[parent]);
            // Ids, references and active elements within descriptive content are not examined.
            // foreignObject has already set its reason above, so skipping its content does not let
            // it through.
            if (descriptive[i])
                continue;
            if (HasProcessingInstructionChild(node))
                reason = wxTRANSLATE("Processing instructions and external stylesheets require protected mode.");
            wxString idValue;
            // An element without an id is fine; an empty or repeated one is not. idSpans keeps the
            // first element for each id.
            if (node->GetAttribute(IdAttribute(), &idValue)) {
                const std::string id = sw::ToUtf8(idValue);
                if (id.empty() || !m.idSpans.emplace(id, i).second)
                    badId = true;
            }
            static const std::set<std::string, std::less<>> active = {
                "script", "foreignObject", "animate", "animateColor", "animateMotion", "animateTransform", "set", "discard"};
            if (active.count(elementLocal))
                reason = kActiveContent;
            for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
                // Every attribute of the sprite is asked: its name is read
                // in place rather than converted.
                const wxString& rawName = a->GetName();
                // raw and local are views into the attribute's own name and stay valid only while
                // the tree is left unchanged.
                const std::wstring_view raw(rawName.wc_str(), rawName.length());
                const std::size_t colon = raw.find(L':');
                const std::wstring_view local = colon == std::wstring_view::npos ? raw : raw.substr(colon + 1);
                // Catches event handlers in any letter case, such as onclick or ONLOAD, by the
                // first two letters of the local name. xml:base has to match exactly.
                if (AsciiLowercaseStartsWith(local, L"on") || raw == L"xml:base")
                    reason = wxTRANSLATE("This sprite contains active attributes or a base URL and is protected.");
                // Most values are path data and numbers: only a reference or
                // a value that can hold "url(" is converted and read.
                const bool href = local.size() == 4 && AsciiLowercaseStartsWith(local, L"href");
                if (!href && a->GetValue().find(wxS('(')) == wxString::npos)
                    continue;
                const std::string value = sw::ToUtf8(a->GetValue());
                // A lone "#" names no element, hence the minimum length of 2.
                if (href && value.size() >= 2 && value[0] == '#') {
                    AddReference(value.substr(1), i);
                    // Records which gradient each gradient points to. MarkCyclicGradients,
                    // QualifySharedGradients and the host step rely on what this pass gathers, so
                    // it must be finished before they run.
                    if (elementLocal == "linearGradient" || elementLocal == "radialGradient")
                        m.gradientTargets[AttributeUtf8(node, "id")] = value.substr(1);
                }
                std::set<std::string> ids;
                CollectCssUrlIds(value, ids);
                for (const std::string& id : ids)
                    AddReference(id, i);
            }
        }
        // Instructions beside the root, such as a stylesheet link before it, belong to no element
        // and were not seen by the pass above.
        for (const wxXmlNode* node = m.document.GetDocumentNode()->GetChildren(); node; node = node->GetNext())
            if (node->GetType() == wxXML_PI_NODE)
                reason = wxTRANSLATE("Processing instructions and external stylesheets require protected mode.");
        if (badId)
            reason = wxTRANSLATE("This sprite contains missing or duplicate XML identifiers and is protected.");
        // Needs the finished gradientTargets table, so it cannot be merged into the loop above.
        MarkCyclicGradients();
        for (std::size_t i = 0; i < m.spans.size(); ++i) {
            const wxXmlNode* node = m.spans[i].node;
            wxString classValue;
            if (node->GetAttribute(classNameAttribute, &classValue)) {
                const std::string value = sw::ToUtf8(classValue);
                if (!IsValidClassAttribute(value))
                    reason = kClassTokens;
                // classNames thus holds the tokens in use as well as the names that QualifySheet
                // adds from the rules.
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
            // A definition library may take its root out of the page flow with a style of this
            // form. It is let through here, before the general rule on root styles below.
            if (name == "style" && m.definitionLibrary && IsAbsolutePositionStyle(a->GetValue()))
                continue;
            const bool paint = InheritablePaintProperties().count(name) != 0;
            if (!IsNeutralRootAttribute(name) && !paint)
                reason =
                    wxTRANSLATE("The sprite root has inherited context that this test build cannot edit faithfully.");
            // These would change how every icon beneath the root looks. The test comes after the
            // general one so that the more specific message replaces it.
            if (name == "style" || name == "transform" || name == "opacity" || name == "filter" || name == "mask" ||
                name == "clip-path")
                reason =
                    wxTRANSLATE("The sprite root has appearance context that this test build cannot edit faithfully.");
            std::set<std::string> ids;
            // A plain value such as fill="red" passes. With fill="url(#a)" the id list is not
            // empty, so the icons would depend on a resource of the root and the sprite is
            // protected.
            if (paint && (!CollectCssUrlIds(value, ids) || !ids.empty()))
                reason = wxTRANSLATE("Shared root paint resources or CSS expressions require protected mode.");
        }
        bool finding = false;
        swsvg::CheckElementSemantics(root, [&](swsvg::detail::SvgSemanticFinding) { finding = true; }, {}, nullptr);
        if (finding)
            reason = wxTRANSLATE("The sprite root has unverified SVG attribute values and is protected.");
        return reason;
    }

    // Marks gradients that lie on a cycle and also those that merely lead into one. For a to b to
    // c to b, the walk from a is [a, b, c]; b then comes up again, so all three are marked. Each
    // id is walked once, because finished ids end later walks.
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
                // Must come before the finished test. Known cyclic ids are also finished, and
                // testing that first would leave a gradient that leads to them unmarked.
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

    // False for an unknown id as well as for an element of another type.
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

// Judges one icon in stages: its place and viewport, each element it draws with including reused
// ones, its resources, its mapping, and last whether other content refers to it. A stage works
// only while no reason has been found, and the closing assignments run in every case so that the
// entry gets its final state. It also records which icons use which classes and shared gradients.
void Loader::QualifyEntry(std::size_t e, const wxString& wholeReason)
{
    Entry& entry = m.entries[e];
    const std::size_t entrySpan = m.entrySpans[e];
    const XmlSpan& es = m.spans[entrySpan];
    const wxXmlNode* entryNode = es.node;
    // Starting from the reason of the whole sprite gives every icon that reason and skips most of
    // the work below.
    wxString reason = wholeReason;
    if (reason.empty()) {
        if (entry.kind == EntryKind::View)
            reason = wxTRANSLATE("Named views require a separately qualified artwork owner before editing.");
        else if (entry.id.empty())
            reason = wxTRANSLATE("The symbol needs a unique SVG ID before it can be edited.");
        else if (es.parent != 0 && !IsTopLevelDefs(es.parent))
            reason = wxTRANSLATE("Nested sprite context is preserved but not yet editable.");
        else if (IsTopLevelDefs(es.parent))
            for (const wxXmlAttribute* a = m.spans[es.parent].node->GetAttributes(); a; a = a->GetNext())
                if (a->GetName() != "id")
                    reason = wxTRANSLATE("Inherited attributes on the sprite definitions require protected mode.");
    }
    std::string viewport;
    // A layer without its own box falls back to the one stored by AddEntry, which for groups and
    // stack layers is the root's canvas.
    if (!ReadViewBox(entryNode, viewport))
        viewport = sw::ToUtf8(m.placements[e].viewBox);
    if (viewport.empty() && reason.empty())
        reason = wxTRANSLATE("This icon needs a finite positive logical viewport before it can be edited.");

    // Only these elements may appear in an editable icon. The names must match without a prefix,
    // so "svg:path" is not accepted even in the right namespace.
    static const std::set<std::string, std::less<>> qualified = {
        "symbol", "svg", "g", "path", "rect", "circle", "ellipse", "line", "polyline",
        "polygon", "defs", "linearGradient", "radialGradient", "stop", "title", "desc", "style", "use"};
    // Attributes accepted in addition to the inheritable paint properties; an attribute in neither
    // list protects the icon.
    static const std::set<std::string, std::less<>> geometry = {
        "d", "points", "x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "r", "rx", "ry", "width",
        "height", "fx", "fy", "offset", "gradientUnits", "spreadMethod", "gradientTransform", "viewBox",
        "preserveAspectRatio", "transform", "opacity", "stop-color", "stop-opacity", "enable-background"};
    static const std::set<std::string, std::less<>> shapeTargets = {"g", "path", "rect", "circle", "ellipse",
                                                                    "line", "polyline", "polygon"};
    // Unlike shapeTargets this leaves out g, which has no lengths of its own.
    static const std::set<std::string, std::less<>> contextualShapes = {"path", "rect", "circle", "ellipse",
                                                                        "line", "polyline", "polygon"};

    // Compares character positions, so it also works for elements reached through a use, which may
    // lie anywhere in the sprite.
    const auto insideEntry = [&](std::size_t span) {
        return m.spans[span].openStart >= es.openStart && m.spans[span].closeEnd <= es.closeEnd;
    };
    std::vector<std::size_t> work;
    std::set<std::size_t> queued;
    // Adds an element and its descendants, each at most once. Shapes that refer to each other are
    // therefore queued a single time, and the main loop comes to an end.
    const auto enqueueSubtree = [&](std::size_t span) {
        const std::uint64_t end = m.spans[span].closeEnd;
        for (std::size_t i = span; i < m.spans.size() && (i == span || m.spans[i].openStart < end); ++i)
            if (queued.insert(i).second)
                work.push_back(i);
    };
    enqueueSubtree(entrySpan);

    std::set<std::size_t> usedSymbols;
    std::set<std::string> useTargets;
    // instanceIds holds ids found in reused content and ownIds those inside the icon itself. A
    // shape defined in the icon and reused there is in both.
    std::set<std::string> instanceIds;
    std::set<std::string> ownIds;
    std::set<std::string> references;
    // Facts gathered during the walk. Scale, strokes, offsets and resource references are harmless
    // alone; the mapping stage decides which combinations set mapped.
    bool nonIdentity = false, symbolNonIdentity = false, scaled = false, mapped = false;
    bool usesSharedClass = false, visibleStroke = false, offset = false, nonTranslation = false;
    int titles = 0;
    int descs = 0;
    // For these layers x, y and transform are accepted on the icon element itself; for other kinds
    // they protect the icon.
    const bool layerKeepsPosition = entry.kind == EntryKind::StackLayer || entry.kind == EntryKind::DefsSvgLayer;

    // Checks one use element and queues its target for the main loop. On failure it sets the
    // reason and returns false, and the caller stops there.
    const auto useRules = [&](std::size_t i) -> bool {
        const wxXmlNode* use = m.spans[i].node;
        wxString href;
        wxString xlink;
        const bool hasHref = use->GetAttribute(wxS("href"), &href);
        const bool hasXlink = use->GetAttribute(wxS("xlink:href"), &xlink);
        // href takes precedence over xlink:href. Both may be present only if they are equal;
        // otherwise different readers could draw different shapes.
        const std::string ref = sw::ToUtf8(hasHref ? href : xlink);
        const auto target = ref.size() >= 2 && ref[0] == '#' ? m.idSpans.find(ref.substr(1)) : m.idSpans.end();
        if (target == m.idSpans.end() || (hasHref && hasXlink && href != xlink)) {
            reason = wxTRANSLATE("A reusable shape reference is missing, external or ambiguous.");
            return false;
        }
        const std::size_t t = target->second;
        const XmlSpan& ts = m.spans[t];
        const bool topLevel = IsTopLevelDefs(ts.parent);
        // A local target lies strictly inside the icon, either as its direct child or in a defs
        // directly under it. The strict comparison keeps an icon from counting as its own target.
        const bool local = ts.openStart > es.openStart && ts.closeEnd <= es.closeEnd && ts.parent != kNoSpan &&
                           (ts.parent == entrySpan ||
                            (m.spans[ts.parent].name == "defs" && m.spans[ts.parent].parent == entrySpan));
        if (ts.name == "symbol" && (ts.parent == 0 || topLevel)) {
            const wxXmlNode* viewportElement = nullptr;
            // Takes the nearest enclosing svg or symbol with a viewBox as the area the instance is
            // placed in.
            for (const wxXmlNode* p = use->GetParent(); p && p->GetType() == wxXML_ELEMENT_NODE; p = p->GetParent()) {
                std::string box;
                if ((p->GetName() == "svg" || p->GetName() == "symbol") && ReadViewBox(p, box)) {
                    viewportElement = p;
                    break;
                }
            }
            // Declared outside the branch because viewportElement may point to it until the probe
            // has been made.
            wxXmlNode fallback(wxXML_ELEMENT_NODE, "svg");
            if (!viewportElement) {
                fallback.AddAttribute("viewBox", sw::FromUtf8(viewport));
                viewportElement = &fallback;
            }
            // The probe takes on the viewport of this instance and is then resolved with the same
            // function that serves nested svg elements.
            wxXmlNode probe(wxXML_ELEMENT_NODE, "svg");
            ViewportMapping mapping;
            if (!ProbeSymbolInstanceViewport(use, ts.node, viewportElement, &probe) ||
                !ResolveViewportMapping(&probe, mapping)) {
                reason = wxTRANSLATE("Symbol instances require a direct, finite numeric viewport without a transform.");
                return false;
            }
            usedSymbols.insert(t);
            if (!IsIdentityMapping(mapping))
                nonIdentity = symbolNonIdentity = true;
            if (HasViewportScaling(mapping))
                scaled = true;
            // An instance that is not a direct child of the icon, or that has a transform on
            // either side, has more placement around it than its own viewport describes.
            if (m.spans[i].parent != entrySpan || use->HasAttribute(wxS("transform")) ||
                ts.node->HasAttribute(wxS("transform")))
                mapped = true;
        } else if (!(topLevel || local) || !shapeTargets.count(ts.name)) {
            reason = wxTRANSLATE("This reusable shape needs a qualified local geometry definition.");
            return false;
        }
        // A reused shape inherits from its defs, not only from the place of use. Anything beyond
        // an id and namespace declarations there could alter its look.
        if (topLevel)
            for (const wxXmlAttribute* a = m.spans[ts.parent].node->GetAttributes(); a; a = a->GetNext()) {
                const wxString name = a->GetName();
                if (name != "id" && name != "xmlns" && !name.StartsWith("xmlns:")) {
                    reason = wxTRANSLATE("Reusable definition inheritance requires protected mode.");
                    return false;
                }
            }
        if (hasXlink && NearestDeclaration(use, "xmlns:xlink") != kXlinkNamespace) {
            reason = wxTRANSLATE("The reusable shape xlink namespace is not qualified.");
            return false;
        }
        useTargets.insert(ref.substr(1));
        // Marks where the newly queued spans begin, so that only their ids are read here.
        const std::size_t before = work.size();
        enqueueSubtree(t);
        for (std::size_t k = before; k < work.size(); ++k) {
            wxString id;
            if (m.spans[work[k]].node->GetAttribute(wxS("id"), &id))
                instanceIds.insert(sw::ToUtf8(id));
        }
        // The target itself may already be queued (a local definition).
        wxString id;
        if (ts.node->GetAttribute(wxS("id"), &id))
            instanceIds.insert(sw::ToUtf8(id));
        return true;
    };

    // useRules appends to work while this loop runs, so targets of targets are examined too. The
    // loop is indexed for that reason and ends at the first reason.
    for (std::size_t w = 0; reason.empty() && w < work.size(); ++w) {
        const std::size_t i = work[w];
        const wxXmlNode* node = m.spans[i].node;
        const std::string& name = m.spans[i].name;
        const bool isEntry = i == entrySpan;
        if (name == "use" && !useRules(i))
            break;
        if (!qualified.count(name) || !IsSvgNamespaceElement(node)) {
            reason = kProtectedContent;
            break;
        }
        // A symbol met during the walk is accepted only as the target of a use handled earlier.
        // useRules adds it to usedSymbols before queuing it, so the order holds.
        if (!isEntry && name == "symbol" && !usedSymbols.count(i)) {
            reason = kProtectedContent;
            break;
        }
        if (!isEntry && name == "svg") {
            ViewportMapping mapping;
            if (!ResolveViewportMapping(node, mapping)) {
                reason = wxTRANSLATE(
                    "This nested SVG requires a direct, finite numeric viewport without an explicit transform.");
                break;
            }
            if (!IsIdentityMapping(mapping))
                nonIdentity = true;
            if (HasViewportScaling(mapping)) {
                scaled = true;
                bool stroke = false;
                // Scaling changes stroke widths, so it matters as soon as anything inside the
                // nested svg has a visible stroke. The ancestors are asked next because a stroke
                // can be inherited from them.
                ForEachElement(const_cast<wxXmlNode*>(node),
                               [&](wxXmlNode* element) { HasVisibleStroke(element, stroke, classRuleMap); });
                for (const wxXmlNode* p = node->GetParent(); p && p->GetType() == wxXML_ELEMENT_NODE; p = p->GetParent())
                    HasVisibleStroke(p, stroke, classRuleMap);
                if (stroke)
                    mapped = true;
            }
            if (m.spans[i].parent != entrySpan || node->HasAttribute(wxS("transform")))
                mapped = true;
        }
        // Style sheets were already judged by QualifySheet, so their text and attributes are not
        // examined again.
        if (name == "style")
            continue;
        bool finding = false;
        swsvg::CheckElementSemantics(node, [&](swsvg::detail::SvgSemanticFinding) { finding = true; }, {}, nullptr);
        if (finding) {
            reason =
                wxTRANSLATE("This icon contains unverified SVG attribute values and is preserved in protected mode.");
            break;
        }
        if (name != "title" && name != "desc" && HasNonBlankText(node)) {
            reason = wxTRANSLATE("Text content outside a title or description requires protected mode.");
            break;
        }
        if (name == "title" || name == "desc") {
            const std::uint64_t parent = m.spans[i].parent;
            // Titles and descriptions directly inside a used symbol or any svg element are not
            // held to the limits below.
            const bool exempt = usedSymbols.count(parent) || m.spans[parent].name == "svg";
            if (!exempt) {
                if (parent != entrySpan) {
                    reason = wxTRANSLATE("Nested descriptive metadata is preserved in protected mode.");
                    break;
                }
                // The icon may have one title and one description, each without attributes. A
                // second of either kind protects it, as the pair could not be represented by a
                // single editable text.
                const int count = name == "title" ? ++titles : ++descs;
                if (count > 1 || node->GetAttributes()) {
                    reason = kRepeatedMetadata;
                    break;
                }
                bool structured = false;
                for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
                    structured = structured || child->GetType() != wxXML_TEXT_NODE;
                if (structured) {
                    reason = wxTRANSLATE("Structured descriptive metadata is preserved in protected mode.");
                    break;
                }
            }
        }
        bool commentOrPi = false;
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            commentOrPi = commentOrPi || child->GetType() == wxXML_COMMENT_NODE || child->GetType() == wxXML_PI_NODE;
        if (commentOrPi) {
            reason =
                wxTRANSLATE("Comments or processing instructions inside this icon are preserved in protected mode.");
            break;
        }
        wxString idValue;
        // Targets outside the icon are also in the work list, and their ids must not be counted as
        // the icon's own.
        if (insideEntry(i) && node->GetAttribute(wxS("id"), &idValue))
            ownIds.insert(sw::ToUtf8(idValue));
        for (const wxXmlAttribute* a = node->GetAttributes(); reason.empty() && a; a = a->GetNext()) {
            const std::string attr = sw::ToUtf8(a->GetName());
            const std::string value = sw::ToUtf8(a->GetValue());
            if (attr == "style" && StyleHoldsOnlyEnableBackground(value))
                continue;
            if (attr == "class") {
                if (!IsValidClassAttribute(value)) {
                    reason = kClassTokens;
                } else if (m.styleSheets.empty()) {
                    // Without a style sheet no rule can match these classes:
                    // they change nothing about how the icon draws here, and
                    // stay as written for a page that styles them.
                } else {
                    for (const std::string& token : swsvgstyles::SplitClassList(value)) {
                        // A token counts as shared even when no rule defines it; only classes from
                        // sheets marked local are exempt.
                        if (!m.localClasses.count(token))
                            usesSharedClass = true;
                        const auto rule = classRuleMap.find(token);
                        if (rule == classRuleMap.end())
                            continue;
                        for (const auto& d : rule->second->declarations)
                            CollectCssUrlIds(d.value, references);
                        // Icons are qualified in ascending order, so comparing with the last
                        // element is enough to list each icon once per class.
                        auto& users = m.classUsers[token];
                        if (users.empty() || users.back() != e)
                            users.push_back(e);
                    }
                }
                continue;
            }
            if (attr == "style") {
                // Plain paint declarations on the artwork (what the colour,
                // gradient, outline and style commands write) are edited as
                // the attributes are; anything else, and a style on the icon
                // element itself, stays protected.
                std::vector<swsvgstyles::Declaration> declarations;
                if (isEntry || !ReadPlainStyleDeclarations(value, declarations))
                    reason = wxTRANSLATE("Inline CSS is preserved in protected mode by the sprite adapter.");
                else
                    for (const auto& d : declarations)
                        CollectCssUrlIds(d.value, references);
                continue;
            }
            // Only gradients and use may refer to another element, and only by a local fragment.
            // "#a" is recorded as "a" and checked in the resource stage.
            if (attr == "href" || attr == "xlink:href") {
                if ((name == "linearGradient" || name == "radialGradient" || name == "use") && value.size() >= 2 &&
                    value[0] == '#')
                    references.insert(value.substr(1));
                else
                    reason = wxTRANSLATE("Shared or external references require protected mode.");
                continue;
            }
            if (!CollectCssUrlIds(value, references)) {
                reason = wxTRANSLATE(
                    "This icon contains CSS expressions or nonlocal references that require protected mode.");
                continue;
            }
            if (attr == "id" || attr == "xmlns" || StartsWith(attr, "xmlns:") || attr == "version" || attr == "xml:space" ||
                attr == "xml:lang" || attr == "lang")
                continue;
            // These are tolerated on the icon element alone. On an element inside it, a data-
            // attribute reaches the unsupported attribute message below.
            if (isEntry && (attr == "role" || StartsWith(attr, "data-") || StartsWith(attr, "aria-")))
                continue;
            const std::string trimmed(TrimXmlSpace(value));
            if (attr == "overflow" && (isEntry || name == "svg" || name == "use" || usedSymbols.count(i)) &&
                (trimmed == "hidden" || trimmed == "visible"))
                continue;
            if (!InheritablePaintProperties().count(attr) && !geometry.count(attr)) {
                reason = ComposedText(
                    sw::TextNote(SW_TEXT("Unsupported attribute '{attribute}' on <{element}> is preserved in protected "
                                         "mode."))
                        .Value("attribute", attr)
                        .Value("element", name));
                continue;
            }
            const std::string lowered = AsciiLowercase(trimmed);
            // Zero positions are harmless, so x="0" passes on a symbol while x="5" protects it.
            // Stack layers and nested svg layers keep their position and skip that check.
            if (attr == "stroke-linejoin" && (lowered == "arcs" || lowered == "miter-clip"))
                reason = wxTRANSLATE("This stroke join is preserved but is not editable by this test build.");
            else if (isEntry && !layerKeepsPosition &&
                     (attr == "transform" || ((attr == "x" || attr == "y") && !IsZeroLength(value))))
                reason = wxTRANSLATE("Positioned or transformed symbols require protected mode.");
        }
    }

    // Resources.
    if (reason.empty() && !instanceIds.empty()) {
        // Looks for paint inside the icon that points to a resource found only in reused content,
        // such as a fill naming a gradient defined within a used symbol. An id that the icon also
        // owns is no problem.
        for (std::size_t i = entrySpan; reason.empty() && i < m.spans.size() && m.spans[i].openStart < es.closeEnd; ++i) {
            std::set<std::string> paints;
            for (const wxXmlAttribute* a = m.spans[i].node->GetAttributes(); a; a = a->GetNext())
                if (InheritablePaintProperties().count(sw::ToUtf8(a->GetName())) || a->GetName() == wxS("style"))
                    CollectCssUrlIds(sw::ToUtf8(a->GetValue()), paints);
            wxString classValue;
            if (m.spans[i].node->GetAttribute(wxS("class"), &classValue))
                for (const std::string& token : swsvgstyles::SplitClassList(sw::ToUtf8(classValue))) {
                    const auto rule = classRuleMap.find(token);
                    if (rule != classRuleMap.end())
                        for (const auto& d : rule->second->declarations)
                            CollectCssUrlIds(d.value, paints);
                }
            for (const std::string& id : paints)
                if (instanceIds.count(id) && !ownIds.count(id))
                    reason = wxTRANSLATE(
                        "Host paints referencing instance-owned resources require a separately qualified resource "
                        "context.");
        }
    }
    // Sorts each reference by who owns its target. Targets of use were already checked by
    // useRules, so they are passed over. Reused content and the icon itself may supply gradients
    // without cycles, and any other id must be a shared gradient.
    for (const std::string& id : references) {
        if (!reason.empty())
            break;
        if (useTargets.count(id))
            continue;
        if (instanceIds.count(id)) {
            if (!IsGradient(id))
                reason = wxTRANSLATE("Only local gradient resources are editable in this test build.");
            else if (m.cyclicGradients.count(id))
                reason = wxTRANSLATE("A cyclic gradient dependency requires protected mode.");
        } else if (!ownIds.count(id)) {
            // Stores the whole chain for this icon. LoadBytes later turns these sets round to
            // learn which icons use each gradient.
            const auto shared = m.sharedGradients.find(id);
            if (shared == m.sharedGradients.end())
                reason = wxTRANSLATE(
                    "This icon uses unsupported shared or missing resources and is protected in this test build.");
            else
                m.entrySharedGradients[e].insert(shared->second.begin(), shared->second.end());
        } else if (!IsGradient(id)) {
            reason = wxTRANSLATE("Only local gradient resources are editable in this test build.");
        } else if (m.cyclicGradients.count(id)) {
            reason = wxTRANSLATE("A cyclic gradient dependency requires protected mode.");
        } else {
            // A trial on a temporary copy; only success or failure counts, and the tree stays
            // unchanged.
            const wxXmlNode* source = m.elementsById.at(id);
            wxXmlNode copy(*source);
            wxString message;
            if (!FreezeGradientHead(source, &copy, m.elementsById, &message))
                reason = message.empty()
                             ? wxString(wxTRANSLATE("The gradient declaration viewport cannot be preserved safely."))
                             : message;
        }
    }

    // Mapping.
    const auto referencesOutsideUses = [&] {
        // references also holds the targets of use elements. Leaving those out tells whether a
        // paint or gradient reference exists, which is what a changed coordinate system could
        // disturb.
        return std::any_of(references.begin(), references.end(),
                           [&](const std::string& id) { return !useTargets.count(id); });
    };
    if (reason.empty() && nonIdentity && referencesOutsideUses())
        mapped = true;
    // Symbol instances with a real mapping change what lengths relate to, so the root and each
    // element in the work list are checked. The check starts from the current mapped value and
    // reason, and both are read back from it afterwards.
    if (reason.empty() && symbolNonIdentity) {
        LengthCheck check;
        check.usesPercentages = mapped;
        check.message = reason;
        check.rules = &classRuleMap;
        CheckContextualGeometry(root, false, check);
        for (std::size_t i : work)
            CheckContextualGeometry(m.spans[i].node, contextualShapes.count(m.spans[i].name) != 0, check);
        mapped = check.usesPercentages;
        reason = check.message;
    }
    // A scaled viewport together with any stroke other than "none" sets mapped, whether the stroke
    // comes from an attribute, an inline style or a class rule.
    if (reason.empty() && scaled)
        for (std::size_t i : work) {
            const wxXmlNode* node = m.spans[i].node;
            wxString stroke;
            if (node->GetAttribute(wxS("stroke"), &stroke) &&
                AsciiLowercase(TrimXmlSpace(sw::ToUtf8(stroke))) != "none")
                mapped = true;
            const std::string styled = PlainStyleValue(node, "stroke");
            if (!styled.empty() && AsciiLowercase(TrimXmlSpace(styled)) != "none")
                mapped = true;
            wxString classValue;
            if (node->GetAttribute(wxS("class"), &classValue))
                for (const std::string& token : swsvgstyles::SplitClassList(sw::ToUtf8(classValue))) {
                    const auto rule = classRuleMap.find(token);
                    if (rule != classRuleMap.end())
                        for (const auto& d : rule->second->declarations)
                            if (d.name == "stroke" && TrimXmlSpace(d.value) != "none")
                                mapped = true;
                }
        }
    if (reason.empty()) {
        // The root is asked first because its paint attributes are inherited by the icons.
        HasVisibleStroke(root, visibleStroke, classRuleMap);
        for (std::size_t i : work) {
            const wxXmlNode* node = m.spans[i].node;
            HasVisibleStroke(node, visibleStroke, classRuleMap);
            wxString transform;
            if (node->GetAttribute(wxS("transform"), &transform)) {
                bool identity = false;
                const bool translation = ClassifyTranslation(sw::ToUtf8(transform), identity);
                if (!translation)
                    nonTranslation = true;
                // A transform that changes nothing is not an offset. A pure translation is one,
                // but it leaves nonTranslation unset because it does not distort strokes.
                if (!identity)
                    offset = true;
            }
            if (m.spans[i].name != "use" || !reason.empty())
                continue;
            std::vector<double> box;
            // Without an enclosing box the icon's own viewport is used. A viewBox lists x, y,
            // width and height, so box[2] is the width for x and box[3] the height for y.
            if (!FindAncestorViewBox(node, box))
                ParseNumberList(viewport, box);
            double x = 0;
            double y = 0;
            if (box.size() != 4 || !ReadLengthAttribute(node, "x", x, 0, box[2]) ||
                !ReadLengthAttribute(node, "y", y, 0, box[3]))
                reason = wxTRANSLATE("Reusable shape positions require finite coordinates in a known viewport.");
            else if (x != 0 || y != 0)
                offset = true;
        }
        // Strokes matter when a transform does more than move, while gradients and other resources
        // matter as soon as anything is moved.
        if (visibleStroke && nonTranslation)
            mapped = true;
        if (offset && referencesOutsideUses())
            mapped = true;
    }

    // A copy of the icon with its reusable shapes expanded must stand alone.
    if (reason.empty() && !useTargets.empty()) {
        // The expansion works on a copy, so the loaded tree keeps its use elements. e + 1 gives
        // each icon its own number to pass in.
        wxXmlNode copy(*entryNode);
        ProjectionStyles styles = BuildClassStyleIndex(m.styleSheets, m.classNames);
        wxString message;
        if (!CheckUsesExpand(&copy, m.elementsById, m.ids, std::to_string(e + 1), &message, &styles) ||
            !ValidateProjectedRules(styles, &message))
            reason =
                message.empty() ? wxString(wxTRANSLATE("This reusable shape cannot be projected safely.")) : message;
    }

    std::vector<double> numbers;
    // A viewport that does not start at the origin, such as "12 0 24 24", also needs mapping,
    // while "0 0 24 24" does not. Icons with shared classes are left out, since mapped together
    // with shared classes makes an icon uneditable below.
    if (!usesSharedClass && ParseNumberList(viewport, numbers) && numbers.size() == 4 && (numbers[0] != 0 || numbers[1] != 0))
        mapped = true;
    entry.mapped = mapped;
    m.placements[e].mappedCss = mapped && usesSharedClass;
    // Set before the last two checks. An icon refused only for mapped shared classes or for
    // references from outside can therefore still be previewed.
    entry.previewable = reason.empty();
    if (reason.empty()) {
        if (m.placements[e].mappedCss) {
            reason = wxTRANSLATE(
                "Mapped authored CSS roles can be previewed and exported, but require a separate semantic-role edit "
                "mapping.");
        } else {
            for (const std::string& id : ownIds) {
                const auto it = m.referrers.find(id);
                if (it == m.referrers.end())
                    continue;
                // Compares where each referring element opens with the icon's half-open range. A
                // reference from outside means that an edit here would also change other content.
                for (std::size_t span : it->second)
                    if (m.spans[span].openStart < es.openStart || m.spans[span].openStart >= es.closeEnd)
                        reason = wxTRANSLATE(
                            "Other sprite content references this icon or its resources; use protected mode until "
                            "shared editing is available.");
            }
        }
    }
    entry.reason = reason;
    entry.editable = reason.empty();
}

// Counts the UTF-8 bytes from the wide characters without converting, so the size limit can be
// tested before memory is spent. U+0041 counts 1, U+00E9 counts 2 and U+20AC counts 3.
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

// Whether the text may hold any of what the triage after the scan looks
// for: an element whose local name is symbol, view, defs or style, or the
// sprite marker anywhere. Tag names are read at every "<", whatever
// surrounds it, so this errs towards "maybe". A name ends at the next "<"
// as well, so no character is read more than twice.
// The scan reads ASCII only, so UTF-8 bytes and the toolkit's wide
// characters give the same answer (no byte of a longer sequence is ASCII).
template <typename Char>
bool MayBeSpriteIn(std::basic_string_view<Char> text)
{
    // Spelled out as single characters so that one definition serves both character types; the
    // closing 0 ends the string for find.
    static constexpr Char kMarker[] = {'d', 'a', 't', 'a', '-', 'q', 'u', 'o', 'r', 'v', 'e', 'l', '-',
                                       's', 'p', 'r', 'i', 't', 'e', 0};
    if (text.find(kMarker) != std::basic_string_view<Char>::npos)
        return true;
    auto is = [](std::basic_string_view<Char> name, std::string_view word) {
        // The size test comes first because std::equal reads as many characters from word as name
        // has.
        return name.size() == word.size() && std::equal(name.begin(), name.end(), word.begin());
    };
    for (std::size_t lt = text.find(Char('<')); lt != std::basic_string_view<Char>::npos;
         lt = text.find(Char('<'), lt + 1)) {
        std::size_t end = lt + 1;
        std::size_t local = end;
        while (end < text.size()) {
            const Char c = text[end];
            // A slash ends the name, so "<defs/>" yields "defs" while a closing "</defs>" yields
            // an empty name and matches nothing.
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>' || c == '<')
                break;
            // Only the first colon moves the start, since local differs from lt + 1 afterwards.
            // "<svg:defs" is thus read as "defs".
            if (c == ':' && local == lt + 1)
                local = end + 1;
            ++end;
        }
        const std::basic_string_view<Char> name = text.substr(local, end - local);
        if (is(name, "symbol") || is(name, "view") || is(name, "defs") || is(name, "style"))
            return true;
    }
    return false;
}

bool MayBeSprite(const wxString& text) { return MayBeSpriteIn(std::wstring_view(text.wc_str(), text.length())); }

// Whether the scanned elements leave room for layer icons: a definition
// library needs two layers in a top-level defs when nothing marks it, and a
// stack needs a top-level style sheet and two layers beside it. Only names
// are known before the parse, so this errs towards "maybe".
bool MayHoldLayers(const std::vector<XmlSpan>& spans)
{
    if (spans.empty() || LocalName(spans[0].name) != "svg")
        return false;
    bool libraryNamesOnly = true;
    bool topLevelStyle = false;
    std::size_t topLevelLayers = 0;
    std::size_t libraryLayers = 0;
    for (const XmlSpan& span : spans) {
        // The root has no parent and is itself no layer; skipping it also keeps kNoSpan out of the
        // lookup below.
        if (span.parent == kNoSpan)
            continue;
        const std::string_view local = LocalName(span.name);
        const bool layer = local == "g" || local == "svg";
        if (span.parent == 0) {
            if (local != "defs" && local != "style" && local != "title" && local != "desc" && local != "metadata")
                libraryNamesOnly = false;
            topLevelStyle = topLevelStyle || local == "style";
            topLevelLayers += layer ? 1 : 0;
        } else if (layer && spans[span.parent].parent == 0 && LocalName(spans[span.parent].name) == "defs") {
            ++libraryLayers;
        }
    }
    // Follows the two layouts of FindLayerEntries. A library with a single layer needs the marker
    // or a declared layout, and both attribute names contain the text that LoadBytes searches for,
    // so such files never depend on this answer.
    return libraryNamesOnly ? libraryLayers >= 2 : topLevelStyle && topLevelLayers >= 2;
}

// One shared empty list lets Entries return a reference even before anything was loaded.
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

// The largest possible limit stands for no limit, and LoadBytes recognises a complete load by
// exactly this value.
Source::LoadResult Source::Load(const wxString& text, wxString* error)
{
    return LoadImpl(text, error, std::numeric_limits<std::size_t>::max());
}

// Icons beyond the limit are still listed, but QualifyEntry is not run for them and the result is
// not remembered as a complete model.
Source::LoadResult Source::LoadLimited(const wxString& text, std::size_t entryLimit, wxString* error)
{
    return LoadImpl(text, error, entryLimit);
}

const std::vector<Entry>& Source::Entries() const { return m_impl ? m_impl->entries : EmptyEntries(); }

const wxString& Source::Text() const
{
    if (!m_impl)
        return EmptyText();
    // The bytes passed the strict UTF-8 source check, so they decode to
    // exactly the text that was loaded.
    Impl* impl = m_impl.get();
    // The text is decoded when first asked for, and call_once keeps several threads that share
    // this Impl from building it twice.
    std::call_once(impl->sourceTextBuilt, [impl] { impl->sourceText = sw::FromUtf8(impl->sourceBytes); });
    return impl->sourceText;
}

Source::LoadResult Source::LoadImpl(const wxString& text, wxString* error, std::size_t entryLimit)
{
    // Clears any old message first, so that a NotSprite result does not leave one behind.
    SetError(error, wxString());
    if (Utf8Length(text) > kMaxSpriteBytes) {
        SetError(error, wxTRANSLATE("Sprite source is limited to 16 MiB."));
        return LoadResult::Invalid;
    }
    // Every SVG the editor opens passes through here. A text that holds none
    // of the names the triage looks for cannot be a sprite, whatever the scan
    // would find, so it is decided before any conversion or copy.
    if (!MayBeSprite(text))
        return LoadResult::NotSprite;
    return LoadBytes(sw::ToUtf8(text), error, entryLimit);
}

// Needs no conversion, so size and triage work on the bytes directly. The caller's string is
// copied only once both tests have passed.
Source::LoadResult Source::LoadUtf8(const std::string& utf8, wxString* error)
{
    SetError(error, wxString());
    if (utf8.size() > kMaxSpriteBytes) {
        SetError(error, wxTRANSLATE("Sprite source is limited to 16 MiB."));
        return LoadResult::Invalid;
    }
    if (!MayBeSpriteIn(std::string_view(utf8)))
        return LoadResult::NotSprite;
    return LoadBytes(utf8, error, std::numeric_limits<std::size_t>::max());
}

Source::LoadResult Source::LoadOwnedUtf8(std::string&& utf8, wxString* error)
{
    SetError(error, wxString());
    if (utf8.size() > kMaxSpriteBytes) {
        SetError(error, wxTRANSLATE("Sprite source is limited to 16 MiB."));
        return LoadResult::Invalid;
    }
    if (!MayBeSpriteIn(std::string_view(utf8)))
        return LoadResult::NotSprite;
    // The move happens only here, so a string turned away by the size or the triage test keeps its
    // content. After this point it is given up, whatever the result.
    return LoadBytes(std::move(utf8), error, std::numeric_limits<std::size_t>::max());
}

// Two empty sources count as equal, and an empty one never equals a loaded one. The pointer test
// avoids comparing all bytes when both share the same Impl.
bool Source::HasSameText(const Source& other) const
{
    if (!m_impl || !other.m_impl)
        return !m_impl && !other.m_impl;
    return m_impl == other.m_impl || m_impl->sourceBytes == other.m_impl->sourceBytes;
}

// Adds to the given set without clearing it, so ids from several sources can be collected in one
// set.
void Source::CollectElementIds(std::set<std::string>& ids) const
{
    // The tree's elements are exactly the spans, whose ids the load kept.
    if (m_impl)
        ids.insert(m_impl->ids.begin(), m_impl->ids.end());
}

// Common path of all loads. The bytes are taken by value so that callers can copy or move them in.
// Until the Impl is stored near the end, a return leaves the current sprite unchanged.
Source::LoadResult Source::LoadBytes(std::string bytes, wxString* error, std::size_t entryLimit)
{
    std::vector<XmlSpan> spans;
    std::string parseCopy;
    bool symbolOrView = false;
    wxString scanError;
    // The result is not acted on at once. Text that fails the scan but shows no sign of a sprite
    // is reported below as NotSprite instead of Invalid.
    const bool scanned = ScanXmlSpans(bytes, spans, symbolOrView, parseCopy, &scanError);
    const bool defsOrStyle = std::any_of(spans.begin(), spans.end(), [](const XmlSpan& s) {
        const std::string_view local = LocalName(s.name);
        return local == "defs" || local == "style";
    });
    const bool marked = bytes.find("data-quorvel-sprite") != std::string::npos;
    if (!symbolOrView && !defsOrStyle && !marked)
        return LoadResult::NotSprite;
    if (!scanned) {
        SetError(error, scanError);
        return LoadResult::Invalid;
    }
    // A plain icon with a defs or a style reaches this point; unless its
    // elements could hold an icon of some layout, it is decided here rather
    // than after a source check and a parse of the whole text.
    if (!symbolOrView && !marked && !MayHoldLayers(spans))
        return LoadResult::NotSprite;
    auto impl = std::make_shared<Impl>();
    impl->sourceBytes = std::move(bytes);
    impl->spans = std::move(spans);
    wxString parseError;
    if (!ParseScannedSprite(impl->sourceBytes, impl->spans, parseCopy, impl->document, &parseError)) {
        SetError(error, parseError);
        return LoadResult::Invalid;
    }
    if (impl->spans.empty()) {
        SetError(error, wxTRANSLATE("The sprite has no SVG root."));
        return LoadResult::Invalid;
    }
    Impl& m = *impl;
    // The root pointer is borrowed from the document inside the Impl, so both stay valid together.
    // hasViews gets its real value once the entries are known.
    Loader loader{m, m.document.GetRoot(), false, {}};
    m.spanOfNode.reserve(m.spans.size());
    for (std::size_t i = 0; i < m.spans.size(); ++i) {
        wxXmlNode* node = m.spans[i].node;
        m.spanOfNode[node] = i;
        wxString id;
        if (node->GetAttribute(IdAttribute(), &id)) {
            const std::string value = sw::ToUtf8(id);
            // The first element with an id is kept in elementsById. QualifyWholeSprite protects
            // sprites with repeated ids outside descriptive content.
            if (m.ids.insert(value).second)
                m.elementsById.emplace(value, node);
        }
        if (m.spans[i].parent == 0) {
            m.topLevelSpans.push_back(i);
            if (m.spans[i].name == "defs" || m.spans[i].name == "symbol")
                m.topLevelDefinitionSpans.push_back(i);
        }
    }
    // Layers are tried only when no symbol or view exists, so one sprite never mixes the two ways
    // of finding icons.
    loader.FindSymbolEntries();
    if (m.entries.empty() && LocalName(m.spans[0].name) == "svg" && IsSvgNamespaceElement(loader.root))
        loader.FindLayerEntries();
    for (std::size_t e = 0; e < m.entries.size(); ++e)
        m.entryRanges.emplace_back(m.spans[m.entrySpans[e]].openStart, m.spans[m.entrySpans[e]].closeEnd, e);
    // Sorted by opening position, as QualifySheet takes the first range and
    // CollectHostDependencies moves through them in one pass.
    std::sort(m.entryRanges.begin(), m.entryRanges.end());
    // Without icons the text is a sprite only if its svg root has the marker set to "1"; it then
    // loads with an empty list.
    if (m.entries.empty() &&
        !(m.spans[0].name == "svg" && IsSvgNamespaceElement(loader.root) &&
          AttributeUtf8(loader.root, "data-quorvel-sprite") == "1"))
        return LoadResult::NotSprite;
    loader.hasViews = std::any_of(m.entries.begin(), m.entries.end(),
                                  [](const Entry& entry) { return entry.kind == EntryKind::View; });
    // The order matters from here on. This call fills the sheets and gradient references, the rule
    // map then points into the sheets, and the shared gradients have to be settled before an icon
    // that uses one can be judged.
    const wxString wholeReason = loader.QualifyWholeSprite();
    loader.BuildClassRuleMap();
    loader.CollectSharedGradientCandidates();
    loader.QualifySharedGradients();
    // One set per icon, including those beyond the limit. QualifyEntry writes by index, so the
    // sets must exist beforehand.
    m.entrySharedGradients.resize(m.entries.size());
    const std::size_t qualifiedCount = std::min(entryLimit, m.entries.size());
    for (std::size_t e = 0; e < qualifiedCount; ++e)
        loader.QualifyEntry(e, wholeReason);
    // Turns the table round to gradient and users. The loop runs in icon order over sets, so each
    // list is ascending and free of repeats.
    for (std::size_t e = 0; e < m.entries.size(); ++e)
        for (const std::string& id : m.entrySharedGradients[e])
            m.gradientUsers[id].push_back(e);
    loader.CollectHostDependencies();
    // Publishes the new sprite. The object itself does not move, so m and loader stay usable, and
    // QualifyViews below can find it through the member.
    m_impl = std::move(impl);
    const bool complete = entryLimit == std::numeric_limits<std::size_t>::max();
    if (loader.hasViews)
        QualifyViews(wholeReason, qualifiedCount, complete);
    // A limited load still has icons that were not judged, so only a complete one is remembered.
    if (complete)
        RememberLoadedModel(m_impl);
    return LoadResult::Loaded;
}

}  // namespace swsprite
