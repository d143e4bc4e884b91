/*
 * Rewrites a document's styling so that elements of the same appearance share one class, and wraps
 * the result in an undoable command. Reconciler works out each element's full appearance, groups
 * equal ones, picks or creates a class for each group and updates the bindings. If the sheet or
 * any authored styling changed, RenderProof compares renderings from before and after and derives
 * the attributes the editable tree must hold. Until the command runs, results stay in a new
 * DocumentStyles and a list of attribute replacements; the tree is only read.
 * PrepareCanonicalStyleReconciliation drives all this and turns exceptions into diagnostics.
 */
#include "styles/embedded/Reconciliation.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <wx/xml/xml.h>

#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "styles/embedded/ClassStyles.h"
#include "styles/embedded/ComputedValues.h"
#include "styles/embedded/RemoveStyles.h"
#include "styles/embedded/RuleEditing.h"
#include "styles/embedded/StyleSnapshots.h"
#include "svg/document/OutputSerialization.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/validation/NumericChecks.h"

namespace swsvgstyles {

namespace {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

// Three groups of refusals: styling that cannot be turned into one class, a size or work budget
// that is exceeded, and elements that no longer line up between two forms of the icon.
constexpr char kAutoSource[] = "svg.styles.auto_source";
constexpr char kAutoLimit[] = "svg.styles.auto_limit";
constexpr char kAutoMapping[] = "svg.styles.auto_mapping";

// What all rules with one class name add up to, taken from the sheet as it was at the start. It is
// not updated when a rule is rewritten later, which is why m_assignments has to be consulted as
// well.
struct ClassSummary {
    std::vector<std::string> identities;
    std::vector<std::size_t> ruleIndices;  // in the sheet, ascending
    std::map<std::string, std::string> merged;
    std::string signature;
    // Set when a rule of the class holds an unmanaged or important declaration, or when a property
    // occurs twice across its rules. Such a class is never matched, taken over or merged with
    // other styling.
    bool sourceManaged = false;
};

// The working notes for one artwork element: BuildRecords fills them, NameGroups adds the assigned
// class, and UpdateBindings and RenderProof read them.
struct ReconcileElementRecord {
    SVGElement* element = nullptr;
    // The same index also picks the element's partner in the reparsed result and in the projected
    // XML, so all three lists must keep the same order.
    std::size_t index = 0;  // in the element list
    // Just the class tokens that have rules, each once, in the order of the class attribute.
    std::vector<std::string> sheetClasses;
    std::vector<Declaration> declarations;
    std::string signature;
    std::string assigned;
    // Properties with a recorded value that the element no longer has: an edit took them off, so
    // the class must not bring them back.
    std::set<std::string> removed;
    std::map<std::string, std::string> rootColorOverride;
    // Presentation attributes no rule may hold (a clip, mask or filter
    // reference, a font): they stay on the element as written.
    std::map<std::string, std::string> keptLocal;
    // Whether the element must end up with a class at all; a group without any styling, for
    // instance, does not.
    bool needsClass = false;
    // The element wears a single source-managed class and is left as it is.
    bool opaque = false;
    // The element already has exactly one class, not an automatic one, and nothing else to fold
    // in, so no new name is sought.
    bool keepsClass = false;
    // The appearance comes from something other than exactly one class: none, several, local
    // styling or an edit.
    bool mixed = false;
};

bool IsShapeElementType(ElementID id)
{
    return id == ElementID::Circle || id == ElementID::Ellipse || id == ElementID::Line || id == ElementID::Path ||
           id == ElementID::Polygon || id == ElementID::Polyline || id == ElementID::Rect;
}

// Every kind the model reads. Only class-capable elements get records; the
// others (definitions, text, use, images) keep their attributes untouched.
bool IsReconcilableElement(ElementID id) { return id != ElementID::Unknown; }

// The search starts at the element itself, so a definition container counts as being inside one.
bool InsideDefinitionContainer(const SVGElement& element)
{
    for (const SVGElement* at = &element; at; at = at->parentElement())
        if (at->isHiddenKind())
            return true;
    return false;
}

std::string TrimmedText(std::string_view text) { return std::string(TrimCssSpace(text)); }

std::string FormatSheet(const DocumentStyles& styles) { return FormatStyleSheet(styles.rules); }

std::set<std::string> PresentIdentities(const std::set<std::string>& ids, const std::vector<Rule>& rules)
{
    std::set<std::string> kept;
    for (const Rule& rule : rules)
        if (ids.count(rule.identity) != 0)
            kept.insert(rule.identity);
    return kept;
}

// Takes every entry of `id` off the element; what they cost comes off `total`.
void RemoveEvery(SVGElement& element, PropertyID id, std::uint64_t* total)
{
    // An attribute list can hold several entries for one id, hence the loop. The 32 matches the
    // flat cost per entry charged in EditingAttributes, and the min keeps the unsigned total from
    // wrapping below zero.
    while (const wxlunasvg::AttributeEntry* entry = element.findAttribute(id)) {
        if (total)
            *total -= std::min<std::uint64_t>(*total, entry->value.size() + 32);
        element.removeAttribute(id);
    }
}

// Copies the element with its attributes but not its children, so that attribute changes can be
// tried without touching the tree.
std::unique_ptr<SVGElement> ShallowCopy(const SVGElement& element)
{
    std::unique_ptr<wxlunasvg::SVGNode> node = element.clone(false);
    return std::unique_ptr<SVGElement>(static_cast<SVGElement*>(node.release()));
}

// The before/after comparison that proves a structural result, then the
// attribute lists the editable tree must hold to show it.
class RenderProof {
public:
    // Everything is held by reference, so the arguments must outlive this object. Run writes into
    // the result's bindings.
    RenderProof(const qvSvgDocument& document, const std::vector<SVGElement*>& elements, const DocumentStyles& current,
                DocumentStyles& result, std::vector<ReconcileElementRecord>& records)
        : m_document(document), m_elements(elements), m_current(current), m_result(result), m_records(records)
    {
    }

    // Check must come first, for it builds the reparsed document that EditingAttributes reads. The
    // root colour is handed out only when both succeed.
    bool Run(std::vector<ElementAttributes>& replacements, std::string* rootColorText, Diagnostic& diagnostic)
    {
        return Check(diagnostic) && EditingAttributes(replacements, diagnostic) &&
               (rootColorText ? (*rootColorText = m_afterRootColor, true) : true);
    }

private:
    // Projects the old and the new model to SVG text with the same options, applies the user's own
    // edits to the old side and has the two renderings compared.
    bool Check(Diagnostic& diagnostic)
    {
        if (!m_document.GetUnsupportedSources().empty())
            return diagnostic.Fail(kAutoSource,
                                   SW_TEXT("The original SVG has unsupported appearance context. Review its "
                                           "source before automatic style conversion."));
        const std::shared_ptr<DocumentStyles> before = CaptureDocumentStyles(m_document, m_elements, &m_current);
        wxXmlDocument beforeXml;
        wxXmlDocument afterXml;
        if (!ProjectStyledXml(m_document, *before, beforeXml, diagnostic, nullptr, 9, false, false) ||
            !ProjectStyledXml(m_document, m_result, afterXml, diagnostic, nullptr, 9, false, false))
            return false;
        const std::string width = sw::ToUtf8(m_document.GetWidthText());
        const std::string height = sw::ToUtf8(m_document.GetHeightText());
        // Both sides get the same width and height, so the comparison is not disturbed by a
        // difference in size.
        for (wxXmlDocument* xml : {&beforeXml, &afterXml}) {
            SetXmlAttribute(*xml->GetRoot(), "width", width);
            SetXmlAttribute(*xml->GetRoot(), "height", height);
        }
        const std::string afterText = WriteStyledXml(afterXml);
        swsvg::RequireValidSvgOutputUtf8(afterText);
        ImportSource reread;
        // The reread result is not used further; it shows that the written sheet can be read back
        // by the importer, whose complaint is passed on if it cannot.
        if (!ReadDocumentStyles(afterText, reread)) {
            diagnostic = reread.diagnostic;
            return false;
        }
        swsvg::RequireValidSvgOutputUtf8(WriteStyledXml(beforeXml));

        // The after state is parsed from the text itself, so what is compared and later copied is
        // what a reader of that text would get.
        m_after = wxlunasvg::Document::loadFromData(afterText);
        if (!m_after || !m_after->rootElement())
            return diagnostic.Fail("svg.styles.auto_oracle",
                                   SW_TEXT("The canonical stylesheet could not be rendered safely."));
        m_afterElements = CollectElements(*m_after);
        if (m_afterElements.size() != m_elements.size())
            return diagnostic.Fail(kAutoMapping, SW_TEXT("Automatic styles would change the icon's structure."));
        m_afterRootColor = TrimmedText(m_after->rootElement()->getAttribute(PropertyID::Color));

        std::vector<wxXmlNode*> beforeNodes;
        // Sheets and unknown names are passed over, as on import, so that beforeNodes[i] stands
        // for m_elements[i].
        for (wxXmlNode* node : CollectXmlElements(beforeXml.GetRoot())) {
            const std::string name = sw::ToUtf8(node->GetName());
            if (name != "style" && wxlunasvg::elementIdFromName(name) != ElementID::Unknown)
                beforeNodes.push_back(node);
        }
        if (beforeNodes.size() != m_elements.size())
            return diagnostic.Fail(kAutoMapping, SW_TEXT("The style comparison could not map the original icon."));
        // The before state carries the edit itself, so that only what the
        // sheet changes is compared.
        for (const ReconcileElementRecord& record : m_records) {
            // Suppose an edit took off a fill that had been red. The old projection is then given
            // the fill the new result computes, so that this intended change does not count as a
            // difference.
            if (record.removed.empty() && record.rootColorOverride.empty())
                continue;
            wxXmlNode& node = *beforeNodes[record.index];
            std::vector<Declaration> declarations;
            if (!ParseDeclarations(sw::ToUtf8(node.GetAttribute("style")), declarations, diagnostic))
                return false;
            for (const std::string& property : record.removed) {
                const std::string value =
                    ComputedPropertyValue(*m_after, m_afterRootColor, *m_afterElements[record.index], property);
                // An empty computed value is passed as no value at all, which is different from
                // declaring an empty one.
                SetDeclaration(declarations, property,
                               value.empty() ? std::optional<std::string>() : std::optional<std::string>(value));
            }
            for (const auto& [property, value] : record.rootColorOverride)
                SetDeclaration(declarations, property, value);
            SetXmlAttribute(node, "style", FormatDeclarations(declarations));
        }
        const std::string beforeText = WriteStyledXml(beforeXml);
        swsvg::RequireValidSvgOutputUtf8(beforeText);
        return CheckRemovalRendering(beforeText, afterText, m_elements.size(), diagnostic);
    }

    // Works out, for every recorded element, the attributes that make the editable tree look like
    // the checked result, since that tree shows its styling through attributes.
    bool EditingAttributes(std::vector<ElementAttributes>& replacements, Diagnostic& diagnostic)
    {
        // The lists gathered by UpdateBindings are discarded, because this pass builds complete
        // ones that include the class attribute.
        replacements.clear();
        std::uint64_t total = 0;
        // The budget starts with what the tree already holds. Each attribute costs its value's
        // length plus 32, so "#FFF" costs 36.
        for (const SVGElement* element : m_elements)
            for (const wxlunasvg::AttributeEntry& entry : element->attributes())
                total += entry.value.size() + 32;
        if (total > kMaxEditingCacheBytes)
            return diagnostic.Fail(kAutoLimit,
                                   SW_TEXT("The materialized editing cache exceeds the bounded style budget."));
        const auto charge = [&](const std::string& value) {
            total += value.size() + 32;
            return total <= kMaxEditingCacheBytes ||
                   diagnostic.Fail(kAutoLimit,
                                   SW_TEXT("Automatic styles would exceed the bounded editing-cache size."));
        };
        const bool dark = sw::CurrentSettings().effectiveAppearance == 2;
        for (const ReconcileElementRecord& record : m_records) {
            SVGElement& element = *record.element;
            const SVGElement& after = *m_afterElements[record.index];
            if (after.id() != element.id())
                return diagnostic.Fail(kAutoMapping, SW_TEXT("The style oracle changed an element type."));
            StyleBinding& binding = m_result.bindings[&element];
            const std::unique_ptr<SVGElement> copy = ShallowCopy(element);
            // An opaque element keeps its class and style attributes as they are; on others the
            // class is rewritten from the binding and the style attribute goes, its content having
            // moved into a rule.
            if (!record.opaque) {
                RemoveEvery(*copy, PropertyID::Class, &total);
                RemoveEvery(*copy, PropertyID::Style, &total);
                if (!binding.classText.empty()) {
                    if (!charge(binding.classText))
                        return false;
                    copy->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Class, binding.classText);
                }
            }
            const bool isRoot = record.index == 0;
            for (const std::string& property : PresentationProperties()) {
                const PropertyID id = PropertyIdOf(property);
                if (id == PropertyID::Unknown)
                    continue;
                // Three outcomes are kept apart: no value leaves the copy's attribute alone, an
                // empty value removes it, and a text replaces it.
                std::optional<std::string> value;
                // The editable root always gets a concrete colour, light or dark to suit the
                // appearance. m_afterRootColor stays empty, so this filler is not passed on as the
                // document's root colour.
                if (isRoot && property == "color" && m_afterRootColor.empty()) {
                    value = dark ? "#FFF" : "#000";
                } else if (after.hasAttribute(id)) {
                    value = TrimmedText(after.getAttribute(id));
                    // These keywords only mean something within a cascade, so the value they
                    // resolve to is written instead.
                    if (*value == "inherit" || *value == "initial" || *value == "unset")
                        value = ComputedPropertyValue(*m_after, m_afterRootColor, after, property);
                } else if (IsPropertySetInScope(after, property) || copy->hasAttribute(id) ||
                           record.removed.count(property) != 0) {
                    // Reached when the value comes from further up, when the copy still carries an
                    // older value, or when an edit took the property off. In each case the
                    // computed value of the result decides.
                    value = ComputedPropertyValue(*m_after, m_afterRootColor, after, property);
                }
                if (!value)
                    continue;
                // The old entry's cost is returned before the new one is charged: replacing "red"
                // (35) with "#00ff00" (39) raises the total by 4.
                RemoveEvery(*copy, id, &total);
                if (value->empty())
                    continue;
                if (!charge(*value))
                    return false;
                copy->setAttribute(wxlunasvg::kSpecificityProgram, id, *value);
            }
            // Captured from the copy, because the live element gets these attributes only when the
            // command runs. The serial has to be that of the live element, or the binding would
            // not be recognised later.
            CaptureProjectedValues(*copy, binding);
            binding.serial = static_cast<std::uint32_t>(element.serial());
            // Elements whose attributes already agree are left out, which keeps the command small.
            if (copy->attributes() != element.attributes())
                replacements.emplace_back(&element, copy->attributes());
        }
        return true;
    }

    const qvSvgDocument& m_document;
    const std::vector<SVGElement*>& m_elements;
    const DocumentStyles& m_current;
    DocumentStyles& m_result;
    std::vector<ReconcileElementRecord>& m_records;
    // Owns the elements that m_afterElements points to, so the two must be kept together.
    std::unique_ptr<wxlunasvg::Document> m_after;
    std::vector<SVGElement*> m_afterElements;
    std::string m_afterRootColor;
};

// Runs one reconciliation from a fixed starting model. m_current is only read and every change
// goes into m_result; since Run moves m_result out at the end, an object serves for a single run.
class Reconciler {
public:
    Reconciler(const qvSvgDocument& document, const DocumentStyles& styles) : m_document(document), m_current(styles)
    {
    }

    // Succeeds without setting newStyles when nothing has to change. The order is binding: records
    // need the class summaries, names need the records, bindings need the names, and rules can be
    // cleaned up only once the new bindings show what is used.
    bool Run(std::shared_ptr<DocumentStyles>& newStyles, std::vector<ElementAttributes>& replacements, bool& changed,
             Diagnostic& diagnostic, std::string* rootColorText)
    {
        if (!ValidateRules(m_current.rules, diagnostic))
            return false;
        const wxlunasvg::Document* model = m_document.GetElementModel();
        if (!model || !model->rootElement())
            return diagnostic.Fail("svg.styles.no_document", SW_TEXT("Open an icon first."));
        m_elements = CollectElements(*model);
        if (!CheckStyleCopyBudget(m_document, m_elements, diagnostic) ||
            !CheckReconcileNumbers(m_elements, m_current, diagnostic))
            return false;
        for (const SVGElement* element : m_elements)
            if (!IsReconcilableElement(element->id()))
                return diagnostic.Fail("svg.styles.auto_topology",
                                       SW_TEXT("This new content cannot be preserved safely with "
                                               "automatic embedded styles. Review the SVG source "
                                               "instead."));
        // The result starts as a capture of the present state with all its rules; the later steps
        // alter it in place.
        m_result = CaptureDocumentStyles(m_document, m_elements, &m_current);
        if (!SummariseClasses(diagnostic) || !BuildRecords(diagnostic))
            return false;
        // A rule whose class is in use now is marked as bound, so that CleanUpRules can remove it
        // should this run take its last user away. All sheet names are reserved as well.
        for (const Rule& rule : m_current.rules) {
            const auto used = m_oldUsage.find(rule.className);
            if (used != m_oldUsage.end() && used->second > 0)
                m_result->boundRuleIds.insert(rule.identity);
            m_namesInUse.insert(rule.className);
        }
        if (!NameGroups(diagnostic))
            return false;
        const std::string currentSheet = FormatSheet(m_current);
        // NameGroups may already have created or rewritten rules, which shows as a difference in
        // the formatted sheet.
        bool structural = FormatSheet(*m_result) != currentSheet;
        // UpdateBindings stands on the left on purpose: with structural first, the || would skip
        // the call when it is already true, and the bindings would not be updated.
        structural = UpdateBindings(replacements, changed) || structural;
        CleanUpRules();
        structural = structural || FormatSheet(*m_result) != currentSheet;
        // Some changes need storing although nothing visible differs, such as the automatic flag
        // or the sets of rule identities. They count as changed but not as structural.
        changed = changed || structural || !m_current.automatic || !m_current.sheetEnabled || !replacements.empty() ||
                  m_result->automaticRuleIds != m_current.automaticRuleIds ||
                  m_result->boundRuleIds != m_current.boundRuleIds;
        if (!changed)
            return true;
        m_result->revision = m_current.revision + 1;
        // The costly rendering proof runs only when the sheet or authored styling changed.
        // Otherwise the replacements from UpdateBindings stand as they are.
        if (structural) {
            RenderProof proof(m_document, m_elements, m_current, *m_result, m_records);
            if (!proof.Run(replacements, rootColorText, diagnostic))
                return false;
        }
        newStyles = std::move(m_result);
        return true;
    }

private:
    // Collects the rules by class name and bounds the later work, which grows with rules times
    // elements.
    bool SummariseClasses(Diagnostic& diagnostic)
    {
        std::uint64_t work = m_current.rules.size();
        for (std::size_t index = 0; index < m_current.rules.size(); ++index) {
            const Rule& rule = m_current.rules[index];
            work += rule.declarations.size();
            auto [at, added] = m_summaries.try_emplace(rule.className);
            if (added)
                m_sheetOrder.push_back(rule.className);
            ClassSummary& summary = at->second;
            summary.identities.push_back(rule.identity);
            summary.ruleIndices.push_back(index);
            for (const Declaration& declaration : rule.declarations) {
                // A property already present in merged means the class sets it twice; together
                // with unmanaged and important declarations this rules out treating the class as
                // one plain set of values.
                if (!IsManagedProperty(declaration.name) || declaration.important ||
                    summary.merged.count(declaration.name) != 0)
                    summary.sourceManaged = true;
                summary.merged[declaration.name] = declaration.value;
            }
        }
        // Ten rules with three declarations each give a work of 40; with 100 elements that counts
        // as 4000 against the limit.
        if (work * m_elements.size() > kMaxReconcileMatching)
            return diagnostic.Fail(kAutoLimit,
                                   SW_TEXT("Automatic style reconciliation exceeds the bounded matching budget."));
        // The map is sorted by property name, so two classes listing the same values in a
        // different order get the same signature.
        for (auto& [name, summary] : m_summaries)
            summary.signature = AppearanceSignature(DeclarationsFromMap(summary.merged));
        return true;
    }

    bool IsSheetClass(const std::string& name) const { return m_summaries.count(name) != 0; }

    // Every rule of the class was made by a reconciliation.
    bool IsAutomaticClass(const std::string& name) const
    {
        const auto found = m_summaries.find(name);
        // A name without any rule is not automatic. Without this test the loop would have nothing
        // to reject and the answer would be true.
        if (found == m_summaries.end())
            return false;
        for (const std::string& identity : found->second.identities)
            if (m_current.automaticRuleIds.count(identity) == 0)
                return false;
        return true;
    }

    // The binding's class text goes before the element's attribute. After UpdateBindings this
    // therefore gives the new classes although the tree still has the old ones.
    std::string ClassTextOf(const SVGElement* element) const
    {
        const auto bound = m_result->bindings.find(element);
        return bound != m_result->bindings.end() ? bound->second.classText : element->getAttribute(PropertyID::Class);
    }

    // Merges the styling of each artwork element into one set of declarations with a signature,
    // and refuses styling that such a set cannot express.
    bool BuildRecords(Diagnostic& diagnostic)
    {
        const std::string& rootColor = m_document.GetRootColorText();
        m_records.reserve(m_elements.size());
        for (std::size_t index = 0; index < m_elements.size(); ++index) {
            SVGElement* element = m_elements[index];
            const std::string classText = ClassTextOf(element);
            // Checked before the text is split, so that an overlong attribute costs no further
            // work.
            if (classText.size() > kMaxClassAttributeBytes)
                return diagnostic.Fail(
                    kAutoLimit, SW_TEXT("An element's class membership exceeds the bounded automatic-style limit."));
            const std::vector<std::string> tokens = SplitClassList(classText);
            if (tokens.size() > kMaxClassTokens)
                return diagnostic.Fail(kAutoLimit,
                                       SW_TEXT("An element has too many class tokens for automatic styles."));
            const bool capable = IsClassCapableElement(element->id());
            std::vector<std::string> sheetClasses;
            for (const std::string& token : tokens) {
                // Tokens without a rule are reserved too. If an element has class "Style1" that no
                // rule defines, a new class must not take that name and so start to style it.
                m_namesInUse.insert(token);
                if (!IsSheetClass(token) ||
                    std::find(sheetClasses.begin(), sheetClasses.end(), token) != sheetClasses.end())
                    continue;
                sheetClasses.push_back(token);
                // Repeated tokens were skipped above, so this counts elements and not occurrences.
                // It includes elements that get no record.
                ++m_oldUsage[token];
                if (!capable)
                    m_usedOutsideArtwork.insert(token);
            }
            // What a definition holds draws only through what refers to it:
            // it keeps its own attributes, never an automatic class.
            if (!capable || InsideDefinitionContainer(*element))
                continue;
            ReconcileElementRecord record;
            record.element = element;
            record.index = index;
            record.sheetClasses = std::move(sheetClasses);
            const bool isRoot = index == 0;
            bool edited = false;
            const auto current = m_current.bindings.find(element);
            // An edit is looked for only if the binding belongs to this very element; with another
            // serial its recorded values would describe something else.
            if (current != m_current.bindings.end() &&
                current->second.serial == static_cast<std::uint32_t>(element->serial()) &&
                !MatchesRecordedValues(*element, current->second)) {
                for (const std::string& property : PresentationProperties()) {
                    // With no authored root colour the tree's value may be the light or dark
                    // filler written by EditingAttributes, which must not be taken for an edit.
                    if (isRoot && property == "color" && rootColor.empty())
                        continue;
                    const auto recorded = current->second.recordedValues.find(property);
                    if (recorded == current->second.recordedValues.end())
                        continue;
                    const std::optional<std::string> now = ElementOwnValue(*element, property);
                    if (recorded->second == now)
                        continue;
                    // Folding this value into a class could lose it or change its meaning, so the
                    // run stops and names the property.
                    if (!IsManagedProperty(property))
                        return diagnostic.Fail(kAutoSource,
                                               sw::TextNote(SW_TEXT("This edited source-managed property cannot be "
                                                                    "reconciled safely: {property}. Review the SVG "
                                                                    "source."))
                                                   .Value("property", property));
                    edited = true;
                    // A recorded value that is gone has to be noted, because the class rules
                    // merged below would otherwise restore it.
                    if (recorded->second && !now)
                        record.removed.insert(property);
                    if (property == "color" && isRoot && now)
                        record.rootColorOverride[property] = *now;
                }
            }

            const StyleBinding& binding = m_result->bindings[element];
            // Built up as the cascade does it: presentation attributes first, then class rules,
            // then inline declarations. With the attribute fill="red", a class rule saying blue
            // and a style saying green, the result is green; without the style it is blue.
            std::map<std::string, std::string> merged;
            bool local = false;
            bool unsafe = false;
            for (const auto& [name, value] : binding.preservedAttributes) {
                std::string trimmed = TrimmedText(value);
                if (trimmed.empty())
                    continue;
                // Values no rule may hold stay on the element and do not count as local styling,
                // so they do not by themselves make it mixed.
                if (!IsManagedProperty(name)) {
                    record.keptLocal.emplace(name, value);
                    continue;
                }
                local = true;
                merged[name] = std::move(trimmed);
            }
            std::set<std::string> inline_;
            for (const Declaration& declaration : binding.declarations) {
                local = true;
                // An inline property declared twice is refused like an important or unmanaged one;
                // a map with one value per name could not keep both.
                unsafe = unsafe || !IsManagedProperty(declaration.name) || declaration.important ||
                         !inline_.insert(declaration.name).second;
            }
            const auto managedClass = std::find_if(record.sheetClasses.begin(), record.sheetClasses.end(),
                                                   [&](const std::string& name) {
                                                       return m_summaries.at(name).sourceManaged;
                                                   });
            if (managedClass != record.sheetClasses.end()) {
                // A source-managed class is left alone only when it is the element's sole sheet
                // class and nothing local or edited would have to be merged with it.
                if (record.sheetClasses.size() > 1 || local || edited)
                    return diagnostic.Fail(kAutoSource,
                                           SW_TEXT("This source-managed cascade cannot be converted to one style "
                                                   "safely. Review the SVG source instead."));
                record.opaque = true;
                record.needsClass = true;
                record.assigned = *managedClass;
                // The prefix keeps this signature apart from the computed ones. NameGroups passes
                // over opaque records in any case.
                record.signature = "opaque:" + *managedClass;
                m_records.push_back(std::move(record));
                continue;
            }
            if (unsafe)
                return diagnostic.Fail(kAutoSource,
                                       SW_TEXT("The local appearance contains source-managed declarations that "
                                               "cannot be moved safely into one style."));
            // The rules of the element's classes in sheet order, so that a
            // later rule wins as it does in the cascade.
            std::vector<std::size_t> ruleIndices;
            for (const std::string& name : record.sheetClasses) {
                const std::vector<std::size_t>& indices = m_summaries.at(name).ruleIndices;
                ruleIndices.insert(ruleIndices.end(), indices.begin(), indices.end());
            }
            // For class="b a", with a's rule at 0 and b's at 1, b is applied last and wins; the
            // order of names in the attribute has no say.
            std::sort(ruleIndices.begin(), ruleIndices.end());
            for (const std::size_t index : ruleIndices)
                for (const Declaration& declaration : m_current.rules[index].declarations)
                    merged[declaration.name] = declaration.value;
            for (const Declaration& declaration : binding.declarations)
                merged[declaration.name] = declaration.value;
            // Removal comes after all the layers, so it also beats a value from a class rule. The
            // root colour override follows because it is the newest edit.
            for (const std::string& property : record.removed)
                merged.erase(property);
            for (const auto& [property, value] : record.rootColorOverride)
                merged[property] = value;
            record.declarations = DeclarationsFromMap(merged);
            record.signature = AppearanceSignature(record.declarations);
            // A shape gets a class even if nothing styles it, while a group needs one only if it
            // has declarations or already wears a sheet class.
            record.needsClass = IsShapeElementType(element->id()) || !merged.empty() || !record.sheetClasses.empty();
            record.mixed = record.sheetClasses.size() != 1 || local || edited;
            // front() is reached only when mixed is false, which guarantees exactly one sheet
            // class.
            record.keepsClass = !record.mixed && !IsAutomaticClass(record.sheetClasses.front());
            if (record.keepsClass)
                record.assigned = record.sheetClasses.front();
            m_records.push_back(std::move(record));
        }
        return true;
    }

    // The summary describes the class as it was at the start, so a name already assigned in this
    // run must also have been assigned to this same signature; its rule may have been rewritten
    // since.
    bool Matches(const std::string& name, const std::string& signature) const
    {
        const auto summary = m_summaries.find(name);
        if (summary == m_summaries.end() || summary->second.sourceManaged || summary->second.signature != signature)
            return false;
        const auto assigned = m_assignments.find(name);
        return assigned == m_assignments.end() || assigned->second == signature;
    }

    // Looks for a class that already has this appearance and gives an empty name when there is
    // none. Authored classes the members wear come first, then authored ones elsewhere, then
    // automatic ones of the members, then any match in the sheet. Following member and sheet order
    // makes the choice repeatable.
    std::string ChooseName(const std::string& signature, const std::vector<ReconcileElementRecord*>& members)
    {
        const bool anyMixed =
            std::any_of(members.begin(), members.end(), [](const ReconcileElementRecord* r) { return r->mixed; });
        for (const ReconcileElementRecord* member : members)
            for (const std::string& name : member->sheetClasses)
                if (Matches(name, signature) && !IsAutomaticClass(name))
                    return name;
        // An authored class that no element uses is picked at this stage only if a member is mixed
        // and so has to be given a class anyway.
        for (const std::string& name : m_sheetOrder)
            if (Matches(name, signature) && !IsAutomaticClass(name) && (m_oldUsage[name] > 0 || anyMixed))
                return name;
        for (const ReconcileElementRecord* member : members)
            for (const std::string& name : member->sheetClasses)
                if (Matches(name, signature))
                    return name;
        for (const std::string& name : m_sheetOrder)
            if (Matches(name, signature))
                return name;
        return std::string();
    }

    // A class only this group's appearance uses becomes the group's own: its
    // first rule takes the member's declarations and its other rules go.
    bool TakeOver(const std::string& signature, const std::vector<ReconcileElementRecord*>& members,
                  std::string& taken, Diagnostic& diagnostic)
    {
        // If no class qualifies, the result is still true and taken stays empty; false means a
        // real failure.
        for (const ReconcileElementRecord* member : members) {
            for (const std::string& name : member->sheetClasses) {
                const ClassSummary& summary = m_summaries.at(name);
                if (summary.sourceManaged || m_usedOutsideArtwork.count(name) != 0 || m_assignments.count(name) != 0)
                    continue;
                // Every record wearing the class must have this signature, or rewriting the rule
                // would change the look of an element outside the group. An opaque wearer also
                // rules the class out.
                const bool onlyThisLook = std::all_of(m_records.begin(), m_records.end(), [&](const auto& record) {
                    return std::find(record.sheetClasses.begin(), record.sheetClasses.end(), name) ==
                               record.sheetClasses.end() ||
                           (!record.opaque && record.signature == signature);
                });
                if (!onlyThisLook)
                    continue;
                const std::string& identity = summary.identities.front();
                auto rule = std::find_if(m_result->rules.begin(), m_result->rules.end(),
                                         [&](const Rule& r) { return r.identity == identity; });
                if (rule == m_result->rules.end())
                    return diagnostic.Fail(kAutoMapping, SW_TEXT("The automatic style mapping changed unexpectedly."));
                // All members have the same signature, so the declarations of the one at hand
                // stand for the group.
                rule->declarations = member->declarations;
                rule->editable = std::all_of(rule->declarations.begin(), rule->declarations.end(),
                                             [](const Declaration& d) { return IsStyleProperty(d.name); });
                rule->sourceManagedReason =
                    rule->editable ? std::string()
                                   : std::string(SW_TEXT("This rule contains properties managed in the SVG source."));
                // Removing rules invalidates the rule iterator, which is not used again. The
                // identity it compares with lives in m_summaries and is not disturbed by rules
                // being moved.
                m_result->rules.erase(std::remove_if(m_result->rules.begin(), m_result->rules.end(),
                                                     [&](const Rule& r) {
                                                         return r.className == name && r.identity != identity;
                                                     }),
                                      m_result->rules.end());
                taken = name;
                return true;
            }
        }
        return true;
    }

    // Groups the elements still in need of a class by signature and gives every group one name: a
    // matching class, a class taken over, or a new one, tried in that order.
    bool NameGroups(Diagnostic& diagnostic)
    {
        std::map<std::string, std::vector<ReconcileElementRecord*>> groups;
        // The map sorts by signature, so the order of first appearance is kept apart; new names
        // are then handed out in document order.
        std::vector<std::string> order;
        for (ReconcileElementRecord& record : m_records) {
            if (!record.needsClass || record.opaque || record.keepsClass)
                continue;
            auto [at, added] = groups.try_emplace(record.signature);
            if (added)
                order.push_back(record.signature);
            // Pointers into m_records stay valid because no record is added after BuildRecords.
            at->second.push_back(&record);
        }
        for (const std::string& signature : order) {
            const std::vector<ReconcileElementRecord*>& members = groups[signature];
            std::string name = ChooseName(signature, members);
            if (name.empty() && !TakeOver(signature, members, name, diagnostic))
                return false;
            if (name.empty()) {
                // Counting starts at 1 for each group and takes the first free number: with Style1
                // and Style2 in use the next is Style3.
                for (std::uint64_t n = 1; name.empty(); ++n)
                    if (m_namesInUse.count("Style" + std::to_string(n)) == 0)
                        name = "Style" + std::to_string(n);
                std::string identity;
                if (!CreateRule(*m_result, name, members.front()->declarations, identity, diagnostic))
                    return false;
                m_result->automaticRuleIds.insert(identity);
                m_namesInUse.insert(name);
            }
            // From here on Matches and TakeOver treat the name as spoken for, so another group
            // cannot rewrite it.
            m_assignments[name] = signature;
            for (ReconcileElementRecord* member : members)
                member->assigned = name;
        }
        return true;
    }

    // True when a binding's class text or authored appearance changed.
    bool UpdateBindings(std::vector<ElementAttributes>& replacements, bool& changed)
    {
        // The names that had rules at the start. New names are not among them, since they reach
        // the class text only as the assigned class.
        std::set<std::string> sheetNames(m_sheetOrder.begin(), m_sheetOrder.end());
        bool bindingsChanged = false;
        for (const ReconcileElementRecord& record : m_records) {
            SVGElement& element = *record.element;
            StyleBinding& binding = m_result->bindings[&element];
            if (!record.opaque) {
                std::string text = ReplaceSheetClasses(binding.classText, sheetNames, record.assigned);
                // Compared before the binding is overwritten below, because afterwards the old
                // values are gone.
                bindingsChanged = bindingsChanged || text != binding.classText ||
                                  binding.preservedAttributes != record.keptLocal || !binding.declarations.empty();
                binding.classText = std::move(text);
                binding.preservedAttributes = record.keptLocal;
                // The inline declarations are now part of the assigned class's rule; keeping them
                // would have them override that rule.
                binding.declarations.clear();
            }
            // If the live attributes already say what the binding says, they can be recorded
            // directly. Otherwise a copy gets the new class and loses the style attribute, and its
            // attribute list becomes a replacement for the command.
            if (record.opaque || (element.getAttribute(PropertyID::Class) == binding.classText &&
                                  TrimCssSpace(element.getAttribute(PropertyID::Style)).empty())) {
                CaptureProjectedValues(element, binding);
            } else {
                const std::unique_ptr<SVGElement> copy = ShallowCopy(element);
                RemoveEvery(*copy, PropertyID::Class, nullptr);
                RemoveEvery(*copy, PropertyID::Style, nullptr);
                if (!binding.classText.empty())
                    copy->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Class, binding.classText);
                CaptureProjectedValues(*copy, binding);
                binding.serial = static_cast<std::uint32_t>(element.serial());
                replacements.emplace_back(&element, copy->attributes());
            }
            const auto current = m_current.bindings.find(&element);
            // A difference in serial or recorded values has to be stored but leaves the look
            // alone. It therefore goes into changed and not into the return value that calls for
            // the rendering proof.
            changed = changed || current == m_current.bindings.end() || current->second.serial != binding.serial ||
                      current->second.recordedValues != binding.recordedValues;
        }
        return bindingsChanged;
    }

    // Drops the rules this run left without users, then brings the identity sets and flags in line
    // with what remains.
    void CleanUpRules()
    {
        std::map<std::string, std::size_t> usage;
        for (const SVGElement* element : m_elements) {
            std::set<std::string> seen;
            for (const std::string& token : SplitClassList(ClassTextOf(element)))
                if (seen.insert(token).second)
                    ++usage[token];
        }
        // Rules used now become bound as well, so a later run may drop them once they are no
        // longer used.
        for (const Rule& rule : m_result->rules)
            if (usage.count(rule.className) != 0)
                m_result->boundRuleIds.insert(rule.identity);
        auto& rules = m_result->rules;
        // An authored rule that was never worn is in neither set and stays in the sheet. A rule
        // that once had a user, or was made automatically, goes when its class is no longer used.
        rules.erase(std::remove_if(rules.begin(), rules.end(),
                                   [&](const Rule& rule) {
                                       return usage.count(rule.className) == 0 &&
                                              (m_result->automaticRuleIds.count(rule.identity) != 0 ||
                                               m_result->boundRuleIds.count(rule.identity) != 0);
                                   }),
                    rules.end());
        m_result->automaticRuleIds = PresentIdentities(m_result->automaticRuleIds, rules);
        m_result->boundRuleIds = PresentIdentities(m_result->boundRuleIds, rules);
        m_result->automatic = true;
        m_result->sheetEnabled = true;
    }

    const qvSvgDocument& m_document;
    const DocumentStyles& m_current;
    std::vector<SVGElement*> m_elements;
    std::shared_ptr<DocumentStyles> m_result;
    std::map<std::string, ClassSummary> m_summaries;
    // Class names in the order of their first rule. m_summaries is sorted by name and cannot
    // supply this.
    std::vector<std::string> m_sheetOrder;
    std::vector<ReconcileElementRecord> m_records;
    std::map<std::string, std::size_t> m_oldUsage;
    std::set<std::string> m_namesInUse;
    // Sheet classes worn by elements that are not class-capable. Their rules must not be
    // rewritten, because those elements get no record and would change unnoticed.
    std::set<std::string> m_usedOutsideArtwork;
    // Class name to the signature it was given in this run.
    std::map<std::string, std::string> m_assignments;
};

}  // namespace

// The result is sorted by property name and holds no important declarations, so equal maps give
// equal lists.
std::vector<Declaration> DeclarationsFromMap(const std::map<std::string, std::string>& values)
{
    std::vector<Declaration> declarations;
    declarations.reserve(values.size());
    for (const auto& [name, value] : values)
        declarations.push_back(Declaration{name, value, false});
    return declarations;
}

// Checks the numbers in the element attributes and in the rules before any appearance is compared
// or written. A style attribute holds whole declarations and so has its own check.
bool CheckReconcileNumbers(const std::vector<SVGElement*>& elements, const DocumentStyles& styles,
                           Diagnostic& diagnostic)
{
    const auto& numeric = swsvg::NumericAttributeProperties();
    for (const SVGElement* element : elements) {
        // Storage order is newest first when read from the back.
        const wxlunasvg::AttributeList& attributes = element->attributes();
        for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
            if (it->id == PropertyID::Style) {
                wxString message;
                if (!swsvg::CheckStyleNumbers(sw::FromUtf8(it->value), &message))
                    return diagnostic.Fail("svg.styles.auto_number", sw::ToUtf8(message));
            } else if (numeric.count(it->id) != 0 && !swsvg::HasOnlyFiniteNumbersUtf8(it->value)) {
                return diagnostic.Fail(
                    "svg.styles.auto_number",
                    SW_TEXT("An edited SVG attribute contains a non-finite or out-of-range number."));
            }
        }
    }
    // Rules are tested apart from the elements, so a bad number is found even in a class nobody
    // wears.
    for (const Rule& rule : styles.rules)
        for (const Declaration& declaration : rule.declarations)
            if (numeric.count(PropertyIdOf(declaration.name)) != 0 &&
                !swsvg::HasOnlyFiniteNumbersUtf8(declaration.value))
                return diagnostic.Fail(
                    "svg.styles.auto_number",
                    SW_TEXT("A shared SVG declaration contains a non-finite or out-of-range number."));
    return true;
}

// Leaves the document and the given styles unchanged. Success with changed false means that
// newStyles is null and there is nothing to do; after a failure the outputs are emptied, so no
// half-built result gets out.
bool ReconcileDocumentStyles(const qvSvgDocument& document, const DocumentStyles& styles,
                             std::shared_ptr<DocumentStyles>& newStyles, std::vector<ElementAttributes>& replacements,
                             bool& changed, Diagnostic& diagnostic, std::string* rootColorText)
{
    changed = false;
    replacements.clear();
    newStyles.reset();
    diagnostic.Clear();
    // Filled beforehand because the rendering proof sets it only for structural changes; in other
    // cases the document's own colour is handed back.
    if (rootColorText)
        *rootColorText = document.GetRootColorText();
    Reconciler reconciler(document, styles);
    if (!reconciler.Run(newStyles, replacements, changed, diagnostic, rootColorText)) {
        changed = false;
        replacements.clear();
        newStyles.reset();
        return false;
    }
    return true;
}

// A true result with an empty command means that nothing needs doing. The document is not edited
// here; that is left to the command.
bool PrepareCanonicalStyleReconciliation(qvSvgDocument& document, std::unique_ptr<sw::Command>& command,
                                         Diagnostic& diagnostic, std::function<void()> refresh)
{
    command.reset();
    diagnostic.Clear();
    std::function<void()> ownRefresh = std::move(refresh);
    try {
        if (!document.GetElementModel())
            return diagnostic.Fail("svg.styles.no_document", SW_TEXT("Open an icon first."));
        const auto styles = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
        // Documents without a style model, or with neither rules nor an enabled sheet, are left
        // alone and get no automatic classes.
        if (!styles || (styles->rules.empty() && !styles->sheetEnabled))
            return true;
        std::shared_ptr<DocumentStyles> result;
        std::vector<ElementAttributes> replacements;
        bool changed = false;
        std::string rootColor;
        if (!ReconcileDocumentStyles(document, *styles, result, replacements, changed, diagnostic, &rootColor))
            return false;
        // The model derives itself again from this tree: a write (or the
        // history's check) that comes before any tree changes need not
        // reconcile it once more.
        if (!changed)
            styles->canonical.changeCount = wxlunasvg::modelChangeCount();
        if (!changed || !result)
            return true;
        std::unique_ptr<sw::Command> edit = MakeEditCommand(document, std::move(result), std::move(replacements),
                                                            std::move(rootColor), ownRefresh, true);
        // A load's own copy cannot change before the command runs: its record
        // of the icon (a whole projection to take and another to check) would
        // prove nothing.
        if (document.IsUnpublishedCopy()) {
            command = std::move(edit);
            return true;
        }
        std::shared_ptr<RemoveStylesSnapshot> snapshot;
        if (!TakeRemoveStylesSnapshot(document, snapshot, diagnostic))
            return false;
        // The lambda keeps the snapshot alive but holds the document by reference, so the document
        // must outlive the command. The edit goes ahead only if the icon still matches the
        // snapshot; otherwise a diagnostic tells the user to try again.
        command = MakeRemoveStylesCommand(std::move(edit), [&document, snapshot](Diagnostic& check) {
            if (CheckSnapshotCurrent(document, *snapshot, check))
                return true;
            return check.Fail("svg.styles.auto_stale",
                              SW_TEXT("The icon changed before automatic styles could be applied. Try again."));
        });
        return true;
    } catch (const std::exception& failure) {
        // An exception may come after the command was set, so it is cleared: a failure never
        // returns with a command to run.
        command.reset();
        return diagnostic.Fail("svg.styles.auto_failed", failure.what());
    }
}

}  // namespace swsvgstyles
