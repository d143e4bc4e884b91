/*
 * Keeps the link between a live SVG element tree and the class rules, inline styles and
 * presentation attributes its source was written with. Each element has a binding with its
 * authored class text, declarations and attributes, plus the values the element showed when last
 * captured. Comparing those values with the element tells whether it was changed since.
 * RefreshDocumentBindings merges such changes into a copy of the styles, ApplyEditRequest edits
 * that copy, and ProjectStyledXml writes bindings and rules back over a serialized clone of the
 * tree. Bindings are keyed by element pointer and trusted only while the serial agrees. Much of
 * the code relies on CollectElements listing the root first and parents before their children.
 */
#include "styles/embedded/ClassStyles.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "styles/embedded/ComputedValues.h"
#include "styles/embedded/RuleEditing.h"
#include "svg/document/OutputSerialization.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Property.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/SvgDomSerializer.h"
#include "svg/writer/SvgNumericError.h"

namespace swsvgstyles {

namespace {

using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

// An empty text counts as blank too, because all_of is true for an empty range; an attribute
// present with no value therefore reads as no value in the callers below.
bool IsAttributeBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// Callers return this result directly as their own failure, so it has to be false whenever a
// failure was recorded.
bool FailWith(Diagnostic& diagnostic, const char* code, std::string_view message)
{
    return diagnostic.Fail(code, message);
}

// Several rules may share one class; the set folds them into a single name.
std::set<std::string> RuleClassNames(const DocumentStyles& styles)
{
    std::set<std::string> names;
    for (const Rule& rule : styles.rules)
        names.insert(rule.className);
    return names;
}

// Whole tokens are compared, so an element whose class merely starts like a sheet class does not
// count as styled.
bool NamesSheetClass(std::string_view classText, const DocumentStyles& styles)
{
    for (const std::string& token : SplitClassList(classText))
        for (const Rule& rule : styles.rules)
            if (rule.className == token)
                return true;
    return false;
}

// The lineage token's element index, or -1 when the text is none.
long LineageIndex(const wxString& classText, const std::string& prefix)
{
    // The text must be longer than the prefix: the bare prefix carries no index and gives -1.
    const std::string text = sw::ToUtf8(classText);
    if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0)
        return -1;
    long index = 0;
    for (std::size_t i = prefix.size(); i < text.size(); ++i) {
        // The bound is tested before the next digit is added, so the value going into the
        // multiplication is at most 100000 and the result at most 1000009, which fits a long. A
        // space after the digits is no digit, so a list of several classes is rejected as well.
        if (text[i] < '0' || text[i] > '9' || index > 100000)
            return -1;
        // For the prefix followed by "12", index goes 0, 1, 12.
        index = index * 10 + (text[i] - '0');
    }
    return index;
}

}  // namespace

// Reads only the element itself, without inheritance. An unknown name, a missing attribute and a
// blank value all give nullopt, so a change from missing to blank is not seen as a change.
std::optional<std::string> ElementOwnValue(const SVGElement& element, std::string_view name)
{
    const PropertyID id = PropertyIdOf(name);
    if (id == PropertyID::Unknown)
        return std::nullopt;
    const wxlunasvg::AttributeEntry* entry = element.findAttribute(id);
    if (!entry || IsAttributeBlank(entry->value))
        return std::nullopt;
    return entry->value;
}

// Asks whether the attribute is there, without the blank test of ElementOwnValue.
bool IsPropertySetInScope(const SVGElement& element, std::string_view name)
{
    const PropertyID id = PropertyIdOf(name);
    if (id == PropertyID::Unknown)
        return false;
    // These five do not inherit in CSS, so an ancestor's value says nothing about the element and
    // the walk below ends after the element itself.
    const bool inherits =
        name != "opacity" && name != "display" && name != "clip-path" && name != "mask" && name != "filter";
    for (const SVGElement* at = &element; at; at = inherits ? at->parentElement() : nullptr)
        if (at->hasAttribute(id))
            return true;
    return false;
}

// Strips blanks at both ends of each presentation value. A value made only of blanks becomes
// empty, but its attribute stays.
void TrimPresentationAttributes(SVGElement& element)
{
    for (const std::string& name : PresentationProperties()) {
        const PropertyID id = PropertyIdOf(name);
        const wxlunasvg::AttributeEntry* entry = id == PropertyID::Unknown ? nullptr : element.findAttribute(id);
        if (!entry)
            continue;
        std::string_view trimmed = entry->value;
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        while (!trimmed.empty() && blank(trimmed.front()))
            trimmed.remove_prefix(1);
        while (!trimmed.empty() && blank(trimmed.back()))
            trimmed.remove_suffix(1);
        // Characters are only taken off the ends, so equal length means nothing changed and the
        // write can be skipped. The entry's own specificity is passed back so that the trimmed
        // value keeps its rank against other sources. The view points into the entry, hence the
        // fresh string.
        if (trimmed.size() != entry->value.size())
            element.setAttribute(entry->specificity, id, std::string(trimmed));
    }
}

bool ClassListContains(std::string_view classText, std::string_view name)
{
    const std::vector<std::string> tokens = SplitClassList(classText);
    return std::find(tokens.begin(), tokens.end(), name) != tokens.end();
}

// Wider than IsStyleProperty by the two visibility properties; automatic styles take over this
// whole set when they are assigned or deleted.
bool IsManagedProperty(std::string_view name)
{
    return IsStyleProperty(name) || name == "display" || name == "visibility";
}

// The first sheet class gives its place to the replacement, later ones are dropped, and other
// classes keep their order. With names {s1, s2} and replacement "n", "a s1 b s2" becomes "a n b".
// Without a sheet class in the list the replacement goes at the end; an empty replacement just
// removes.
std::string ReplaceSheetClasses(std::string_view classText, const std::set<std::string>& names,
                                std::string_view replacement)
{
    std::vector<std::string> tokens;
    bool replaced = false;
    for (std::string& token : SplitClassList(classText)) {
        if (names.count(token) == 0) {
            tokens.push_back(std::move(token));
        } else if (!replaced) {
            replaced = true;
            if (!replacement.empty())
                tokens.emplace_back(replacement);
        }
    }
    if (!replaced && !replacement.empty())
        tokens.emplace_back(replacement);
    std::string text;
    for (const std::string& token : tokens)
        text += (text.empty() ? "" : " ") + token;
    return text;
}

// Strict: an element is not its own descendant, so callers that want the whole subtree test the
// element separately.
bool IsDescendantOf(const SVGElement& element, const SVGElement& ancestor)
{
    for (const SVGElement* at = element.parentElement(); at; at = at->parentElement())
        if (at == &ancestor)
            return true;
    return false;
}

// Drops every declaration of the name, then appends the new one last and without !important, so
// one at most remains. A nullopt value only removes.
void SetDeclaration(std::vector<Declaration>& declarations, std::string_view name,
                    const std::optional<std::string>& value)
{
    declarations.erase(std::remove_if(declarations.begin(), declarations.end(),
                                      [&](const Declaration& declaration) { return declaration.name == name; }),
                       declarations.end());
    if (value)
        declarations.push_back(Declaration{std::string(name), *value, false});
}

// Walks the tree in document order without recursion, so deep nesting costs no stack. Siblings of
// the starting node are not visited, and a null node gives an empty list.
std::vector<wxXmlNode*> CollectXmlElements(wxXmlNode* node)
{
    std::vector<wxXmlNode*> elements;
    if (!node)
        return elements;
    wxXmlNode* at = node;
    while (at) {
        if (at->GetType() == wxXML_ELEMENT_NODE) {
            // Tested before the push: exactly kMaxStyledElements elements pass and the next one
            // throws. Callers that report through a Diagnostic must expect this exception too.
            if (elements.size() == kMaxStyledElements)
                throw swsvg::SvgNumericError(wxString("Embedded-style document exceeds the 10,000-element limit."));
            elements.push_back(at);
            if (at->GetChildren()) {
                at = at->GetChildren();
                continue;
            }
        }
        // Climbs until a node has a following sibling or the start is reached; stopping at the
        // start keeps the walk inside its subtree.
        while (at && at != node && !at->GetNext())
            at = at->GetParent();
        if (!at || at == node)
            break;
        at = at->GetNext();
    }
    return elements;
}

namespace {

// What a binding records of its element, in the order of the binding's map,
// with the ids looked up once: every binding of a large icon is captured and
// compared at each load, sync and write.
struct RecordedName {
    std::string name;
    PropertyID id = PropertyID::Unknown;
};

// The set sorts the names and drops duplicates, which gives them the order of the binding's
// recorded values. HasRecordedNames and its callers step through both lists by position and depend
// on that.
const std::vector<RecordedName>& RecordedNames()
{
    static const std::vector<RecordedName> list = [] {
        std::set<std::string> names(PresentationProperties().begin(), PresentationProperties().end());
        names.insert("class");
        names.insert("style");
        std::vector<RecordedName> result;
        for (const std::string& name : names)
            result.push_back({name, PropertyIdOf(name)});
        return result;
    }();
    return list;
}

// Same rules as ElementOwnValue, but returns a pointer into the element's attribute instead of a
// copy. Use it before the element is changed.
const std::string* OwnValueOf(const SVGElement& element, PropertyID id)
{
    const wxlunasvg::AttributeEntry* entry = id == PropertyID::Unknown ? nullptr : element.findAttribute(id);
    return !entry || IsAttributeBlank(entry->value) ? nullptr : &entry->value;
}

// The size test comes first so that the positional lookup below stays in range. A binding that was
// never captured fails here and counts as changed.
bool HasRecordedNames(const StyleBinding& binding)
{
    const std::vector<RecordedName>& names = RecordedNames();
    if (binding.recordedValues.size() != names.size())
        return false;
    std::size_t i = 0;
    for (const auto& entry : binding.recordedValues)
        if (entry.first != names[i++].name)
            return false;
    return true;
}

// True when the element's own class, style and presentation values are the
// ones the binding recorded (root colour included).
bool RecordedValuesMatch(const SVGElement& element, const StyleBinding& binding)
{
    if (!HasRecordedNames(binding))
        return false;
    const std::vector<RecordedName>& names = RecordedNames();
    std::size_t i = 0;
    for (const auto& [name, value] : binding.recordedValues) {
        const std::string* own = OwnValueOf(element, names[i++].id);
        // With an own value, the record must hold the same text; without one, the record must be
        // empty. A blank attribute matches an empty record.
        if (own ? !value || *value != *own : value.has_value())
            return false;
    }
    return true;
}

}  // namespace

// Makes the element's present state the new baseline: after this call RecordedValuesMatch is true
// until a recorded attribute changes. The serial is stored with it, so a binding found under the
// same pointer can be told from one made for a different element.
void CaptureProjectedValues(const SVGElement& element, StyleBinding& binding)
{
    binding.serial = static_cast<std::uint32_t>(element.serial());
    auto& values = binding.recordedValues;
    const std::vector<RecordedName>& names = RecordedNames();
    // Only a binding without the full name list gets one laid out; later captures overwrite the
    // values in place and keep the entries.
    if (!HasRecordedNames(binding)) {
        static const std::vector<RecordedValues::Entry> blank = [&names] {
            std::vector<RecordedValues::Entry> list;
            for (const RecordedName& entry : names)
                list.emplace_back(entry.name, std::nullopt);
            return list;
        }();
        values.Assign(blank);
    }
    std::size_t i = 0;
    for (auto& [name, value] : values) {
        const std::string* own = OwnValueOf(element, names[i++].id);
        if (own)
            value = *own;
        else
            value.reset();
    }
}

bool MatchesRecordedValues(const SVGElement& element, const StyleBinding& binding)
{
    return RecordedValuesMatch(element, binding);
}

// Merges what changed on the element since the last capture into a copy of the binding; untouched
// properties keep their authored form. The copy keeps the old recorded values, so the baseline
// does not move and a second comparison still sees the same differences. Throws PreservationError
// when a changed inline style cannot be parsed.
StyleBinding RefreshBinding(const StyleBinding& binding, const SVGElement& element, bool isRoot)
{
    // The usual element is as it was projected: nothing to compare one by one.
    if (RecordedValuesMatch(element, binding))
        return binding;
    StyleBinding result = binding;
    const auto recorded = [&](const char* name) { return binding.recordedValues.find(name); };
    if (auto found = recorded("class");
        found != binding.recordedValues.end() && found->second != ElementOwnValue(element, "class"))
        result.classText = element.getAttribute(PropertyID::Class);
    if (auto found = recorded("style");
        found != binding.recordedValues.end() && found->second != ElementOwnValue(element, "style")) {
        // A changed style attribute replaces the whole declaration list. This comes before the
        // presentation properties, whose changes are then set on top of the new list.
        std::vector<Declaration> declarations;
        Diagnostic diagnostic;
        if (!ParseDeclarations(element.getAttribute(PropertyID::Style), declarations, diagnostic))
            throw PreservationError("The changed inline style cannot be preserved: " + diagnostic.message);
        result.declarations = std::move(declarations);
    }
    for (const std::string& name : PresentationProperties()) {
        // The root's colour is kept as a text of the document, see CaptureNewBinding, so the
        // element's attribute is not taken as an edit of it.
        if (isRoot && name == "color")
            continue;
        const std::optional<std::string> own = ElementOwnValue(element, name);
        const auto found = binding.recordedValues.find(name);
        if (found != binding.recordedValues.end() && found->second == own)
            continue;
        // A changed value moves from attribute to inline declaration, because in CSS a class rule
        // beats a presentation attribute but loses to an inline style. If fill was recorded as
        // "red" and is now "blue", the preserved fill goes and "fill: blue" is declared. If the
        // value was removed, both forms go.
        result.preservedAttributes.erase(name);
        SetDeclaration(result.declarations, name, own);
    }
    return result;
}

void ApplyBindingToXml(wxXmlNode& node, const StyleBinding& binding)
{
    // What the binding writes: the class, the style and every presentation
    // property. They come off in one pass over the node's attributes (an XML
    // element names each attribute once), not one search per name: every
    // element of a large icon is projected at each load and save.
    static const std::vector<wxString> owned = [] {
        std::vector<wxString> list;
        for (const std::string& name : PresentationProperties())
            list.push_back(sw::FromUtf8(name));
        list.push_back("class");
        list.push_back("style");
        return list;
    }();
    wxXmlAttribute* kept = nullptr;
    wxXmlAttribute* last = nullptr;
    for (wxXmlAttribute* attribute = node.GetAttributes(); attribute;) {
        // The successor must be read first, as the attribute is either deleted or cut from the
        // chain below.
        wxXmlAttribute* const next = attribute->GetNext();
        if (std::find(owned.begin(), owned.end(), attribute->GetName()) != owned.end()) {
            delete attribute;
        } else {
            // Cuts the old link, which may lead to an attribute about to be deleted; the survivors
            // are chained again in their old order.
            attribute->SetNext(nullptr);
            if (last)
                last->SetNext(attribute);
            else
                kept = attribute;
            last = attribute;
        }
        attribute = next;
    }
    // Until here the node still points at the old head, which may be gone, so the new chain has to
    // be set before attributes are added.
    node.SetAttributes(kept);
    SetXmlAttribute(node, "class", binding.classText);
    for (const auto& [name, value] : binding.preservedAttributes)
        SetXmlAttribute(node, name, value);
    SetXmlAttribute(node, "style", FormatDeclarations(binding.declarations));
}

// Works on a copy, so the document's own styles stay as they are. The result is never null: with
// no embedded styles it starts empty, and without a model it is returned unrefreshed. May throw
// PreservationError through either binding function.
std::shared_ptr<DocumentStyles> RefreshDocumentBindings(const qvSvgDocument& document)
{
    const auto current = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    auto result = current ? std::make_shared<DocumentStyles>(*current) : std::make_shared<DocumentStyles>();
    const wxlunasvg::Document* model = document.GetElementModel();
    if (!model)
        return result;
    const std::vector<SVGElement*> elements = CollectElements(*model);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        SVGElement* element = elements[i];
        const auto found = result->bindings.find(element);
        // The pointer alone is not enough, since a new element can occupy the address of a deleted
        // one. With a different serial the old binding is not merged; a class-capable element gets
        // a new one in its place.
        if (found != result->bindings.end() && found->second.serial == static_cast<std::uint32_t>(element->serial())) {
            found->second = RefreshBinding(found->second, *element, i == 0);
            continue;
        }
        if (!IsClassCapableElement(element->id()))
            continue;
        result->bindings[element] = CaptureNewBinding(document, *element, i == 0);
    }
    return result;
}

// Builds the binding of an element that has no usable one, taking its attributes as the authored
// form. A style that cannot be parsed throws, since writing the binding back would lose it.
StyleBinding CaptureNewBinding(const qvSvgDocument& document, const SVGElement& element, bool isRoot)
{
    StyleBinding binding;
    binding.classText = element.getAttribute(PropertyID::Class);
    Diagnostic diagnostic;
    if (!ParseDeclarations(element.getAttribute(PropertyID::Style), binding.declarations, diagnostic))
        throw PreservationError("The new element's inline style cannot be preserved: " + diagnostic.message);
    for (const std::string& name : PresentationProperties()) {
        const PropertyID id = PropertyIdOf(name);
        if (id != PropertyID::Unknown && element.hasAttribute(id))
            binding.preservedAttributes[name] = element.getAttribute(id);
    }
    // For the root, the colour text held by the document replaces whatever the element's attribute
    // says; when that text is empty no colour is preserved.
    if (isRoot) {
        binding.preservedAttributes.erase("color");
        if (!document.GetRootColorText().empty())
            binding.preservedAttributes["color"] = document.GetRootColorText();
    }
    // Records the element's actual values, the root's colour attribute included, so the next
    // comparison finds no difference.
    CaptureProjectedValues(element, binding);
    return binding;
}

// Decides how one element is to be written. On success, a null stored means it has no binding and
// keeps its class, stored alone means the binding applies as it is, and refreshed means the caller
// must run RefreshBinding first. On false the diagnostic says why the change cannot be expressed.
bool CheckElementProjection(const SVGElement& element, const DocumentStyles& styles, bool isRoot, bool refresh,
                            const StyleBinding*& stored, bool& refreshed, Diagnostic& diagnostic)
{
    stored = nullptr;
    refreshed = false;
    const auto found = styles.bindings.find(&element);
    if (found == styles.bindings.end() || found->second.serial != static_cast<std::uint32_t>(element.serial())) {
        // Without a binding, an element is acceptable only if no class of its own names a sheet
        // rule.
        if (NamesSheetClass(element.getAttribute(PropertyID::Class), styles))
            return FailWith(diagnostic, "svg.styles.unmapped",
                            SW_TEXT("A styled element has no authoring lineage. Review the SVG source or use an "
                                    "explicitly flattened copy before saving."));
        return true;
    }
    stored = &found->second;
    if (!refresh || RecordedValuesMatch(element, *stored))
        return true;
    // The classes come from the stored binding, not from the element's present attribute.
    const std::vector<std::string> tokens = SplitClassList(stored->classText);
    for (const std::string& name : PresentationProperties()) {
        if (isRoot && name == "color")
            continue;
        const auto recorded = stored->recordedValues.find(name);
        const std::optional<std::string> own = ElementOwnValue(element, name);
        if (recorded == stored->recordedValues.end() || recorded->second == own)
            continue;
        for (const Rule& rule : styles.rules) {
            if (std::find(tokens.begin(), tokens.end(), rule.className) == tokens.end())
                continue;
            for (const Declaration& declaration : rule.declarations) {
                if (declaration.name != name)
                    continue;
                // Removing the element's own value would let the class rule show through. With a
                // rule "fill: red" and a recorded "blue" that is now gone, the written file would
                // paint red.
                if (!own)
                    return FailWith(diagnostic, "svg.styles.override_removal",
                                    SW_TEXT("This removed appearance value cannot be preserved safely. Review the SVG "
                                            "source or use an explicitly flattened copy."));
                // RefreshBinding writes the change as a normal inline declaration, which an
                // !important rule would override.
                if (declaration.important)
                    return FailWith(diagnostic, "svg.styles.important_override",
                                    SW_TEXT("This change conflicts with an !important embedded declaration. Review "
                                            "the SVG source before continuing."));
            }
        }
    }
    refreshed = true;
    return true;
}

// True at once unless the styles are automatic and have a sheet or rules. Otherwise the canonical
// state must belong to the model's present change count; a count of zero never qualifies, even if
// the model's counter is zero too.
bool ProjectsElementsAlone(const DocumentStyles& styles)
{
    if (!(styles.automatic && (styles.sheetEnabled || !styles.rules.empty())))
        return true;
    return styles.canonical.changeCount != 0 && styles.canonical.changeCount == wxlunasvg::modelChangeCount();
}

bool IsGeometryProperty(PropertyID id)
{
    switch (id) {
    case PropertyID::D:
    case PropertyID::X:
    case PropertyID::Y:
    case PropertyID::X1:
    case PropertyID::Y1:
    case PropertyID::X2:
    case PropertyID::Y2:
    case PropertyID::Cx:
    case PropertyID::Cy:
    case PropertyID::R:
    case PropertyID::Rx:
    case PropertyID::Ry:
    case PropertyID::Width:
    case PropertyID::Height:
    case PropertyID::Points:
    case PropertyID::Transform:
        return true;
    default:
        return false;
    }
}

// Work is the number of rules plus their declarations, times the elements: 10 rules of 3
// declarations make 40, and 500 elements make 20000. The element count is tested first, which
// bounds the product. ProjectStyledXml applies the same formula.
bool StyledLimitsHold(const DocumentStyles& styles, std::size_t elementCount, std::size_t depth)
{
    std::uint64_t work = styles.rules.size();
    for (const Rule& rule : styles.rules)
        work += rule.declarations.size();
    return elementCount <= kMaxStyledElements && depth <= kMaxStyledDepth && work * elementCount <= kMaxMatchingWork;
}

// Runs the per-element checks of a refreshing write without building any XML. A refused change
// returns false, but an inline style that cannot be parsed leaves as a PreservationError from
// RefreshBinding.
bool CheckProjectedElements(const qvSvgDocument& document, const DocumentStyles& styles,
                            const std::vector<const SVGElement*>& elements, Diagnostic& diagnostic)
{
    const wxlunasvg::Document* model = document.GetElementModel();
    const SVGElement* root = model ? model->rootElement() : nullptr;
    for (const SVGElement* element : elements) {
        const bool isRoot = element == root;
        const StyleBinding* stored = nullptr;
        bool refreshed = false;
        if (!CheckElementProjection(*element, styles, isRoot, true, stored, refreshed, diagnostic))
            return false;
        // The refreshed binding is what the write would apply; reading it
        // is where an unreadable inline style is refused.
        if (refreshed)
            (void)RefreshBinding(*stored, *element, isRoot);
    }
    diagnostic.Clear();
    return true;
}

// Serializes a clone whose elements carry index tokens as their class, parses that text, then uses
// the tokens to find each node's element and write its binding. The model and the styles are only
// read. Serials limit the output to those elements with their subtrees and ancestors; refresh
// merges live changes into the bindings written. On failure xml may already be partly filled.
bool ProjectStyledXml(const qvSvgDocument& document, const DocumentStyles& styles, wxXmlDocument& xml,
                      Diagnostic& diagnostic, const std::vector<std::uint32_t>* serials, int precision, bool refresh,
                      bool restoreShapes)
{
    const wxlunasvg::Document* model = document.GetElementModel();
    if (!model)
        return FailWith(diagnostic, "svg.styles.no_document", SW_TEXT("Open an icon first."));
    const std::vector<SVGElement*> elements = CollectElements(*model);
    std::unordered_map<const SVGElement*, std::size_t> depth;
    std::unordered_map<const SVGElement*, std::size_t> indexOf;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // The root gets level 1 and every other element its parent's level plus one, which works
        // in one pass only because parents come first.
        const SVGElement* parent = elements[i]->parentElement();
        const auto found = parent ? depth.find(parent) : depth.end();
        const std::size_t level = found == depth.end() ? 1 : found->second + 1;
        if (level > kMaxStyledDepth)
            return FailWith(diagnostic, "svg.styles.depth",
                            SW_TEXT("Embedded-style documents are limited to 128 nested elements."));
        depth[elements[i]] = level;
        indexOf[elements[i]] = i;
    }
    const std::unique_ptr<wxlunasvg::Document> copy =
        swsvg::CreateSerializationTree(*model, restoreShapes ? document.GetCircleOrigins() : swsvg::RememberedCircleMap());
    const std::vector<SVGElement*> copied = copy ? CollectElements(*copy) : std::vector<SVGElement*>();
    // Clone and original are paired by index from here on, so unequal counts would give elements
    // the wrong bindings. A failed clone ends here as well, as an empty list.
    if (copied.size() != elements.size())
        return FailWith(diagnostic, "svg.styles.mapping",
                        SW_TEXT("The embedded-style clone does not match the editable tree."));
    std::uint64_t work = styles.rules.size();
    for (const Rule& rule : styles.rules)
        work += rule.declarations.size();
    if (work * elements.size() > kMaxMatchingWork)
        return FailWith(diagnostic, "svg.styles.work_limit",
                        SW_TEXT("The embedded stylesheet exceeds this version's bounded matching budget."));

    std::string prefix = kLineagePrefix;
    const auto prefixInUse = [&] {
        return std::any_of(elements.begin(), elements.end(), [&](const SVGElement* element) {
            return element->getAttribute(PropertyID::Class).find(prefix) != std::string::npos;
        });
    };
    // The prefix must not occur anywhere in an authored class, or that class could be read as a
    // token. Each round makes it longer, so the search ends: if P and P_ both occur, P__ is used.
    while (prefixInUse())
        prefix += '_';
    for (std::size_t i = 0; i < copied.size(); ++i) {
        // From here the clone's classes are placeholders; the real class text is put back after
        // parsing. Elements that cannot carry a class get no token and are skipped by the binding
        // loop.
        copied[i]->setSerial(elements[i]->serial());
        if (IsClassCapableElement(copied[i]->id()))
            copied[i]->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Class, prefix + std::to_string(i));
    }
    const std::string text =
        copy->rootElement()
            ? swsvg::SvgDomSerializer(copy.get(), wxlunasvg::Element(copy->rootElement()), nullptr, false, precision)
            : std::string();
    if (!ParseStyledXml(text, xml, diagnostic))
        return false;

    if (serials) {
        const std::set<std::uint32_t> wanted(serials->begin(), serials->end());
        std::vector<bool> chosen(elements.size(), false);
        std::vector<bool> kept(elements.size(), false);
        kept[0] = true;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const SVGElement* parent = elements[i]->parentElement();
            // An element is chosen if it is wanted itself or its parent was chosen, so whole
            // subtrees follow. The parent's entry is already settled by the order of the list.
            chosen[i] = wanted.count(static_cast<std::uint32_t>(elements[i]->serial())) != 0 ||
                        (parent && indexOf.count(parent) && chosen[indexOf[parent]]);
            if (!chosen[i])
                continue;
            // Keeps the ancestors too, since a chosen element needs its containers. With svg(0) >
            // g(1) > paths 2 and 3, asking for path 2 keeps 0, 1 and 2; asking for the group keeps
            // all four.
            for (const SVGElement* at = elements[i]; at && indexOf.count(at); at = at->parentElement())
                kept[indexOf[at]] = true;
        }
        std::vector<wxXmlNode*> pending = {xml.GetRoot()};
        while (!pending.empty()) {
            wxXmlNode* parent = pending.back();
            pending.pop_back();
            for (wxXmlNode* child = parent->GetChildren(); child;) {
                wxXmlNode* next = child->GetNext();
                if (child->GetType() == wxXML_ELEMENT_NODE) {
                    const long index = LineageIndex(child->GetAttribute(wxS("class")), prefix);
                    // Nodes without a valid token stay, and their children are still examined. A
                    // removed node takes its subtree along, which loses nothing: a kept descendant
                    // would have kept it.
                    if (index >= 0 && static_cast<std::size_t>(index) < kept.size() && !kept[index]) {
                        parent->RemoveChild(child);
                        // RemoveChild only unlinks the node; freeing it is left to the caller.
                        delete child;
                    } else {
                        pending.push_back(child);
                    }
                }
                child = next;
            }
        }
    }

    // Runs after the pruning, so a change that cannot be preserved on an element left out does not
    // block the write.
    for (wxXmlNode* node : CollectXmlElements(xml.GetRoot())) {
        const long index = LineageIndex(node->GetAttribute(wxS("class")), prefix);
        if (index < 0 || static_cast<std::size_t>(index) >= elements.size())
            continue;
        const SVGElement& element = *elements[index];
        const bool isRoot = index == 0;
        const StyleBinding* stored = nullptr;
        bool refreshed = false;
        if (!CheckElementProjection(element, styles, isRoot, refresh, stored, refreshed, diagnostic))
            return false;
        // Each branch overwrites the token: with the element's own class when there is no binding,
        // otherwise with the binding's class. The refreshed binding serves this write only and is
        // not stored.
        if (!stored)
            SetXmlAttribute(*node, "class", element.getAttribute(PropertyID::Class));
        else if (!refreshed)
            ApplyBindingToXml(*node, *stored);
        else
            ApplyBindingToXml(*node, RefreshBinding(*stored, element, isRoot));
    }

    // The sheet becomes the root's first child, ahead of the artwork. An enabled sheet without
    // rules still gets an empty style element. The tree owns the new nodes.
    if (!styles.rules.empty() || styles.sheetEnabled) {
        auto* style = new wxXmlNode(wxXML_ELEMENT_NODE, "style");
        style->AddAttribute("type", "text/css");
        if (!styles.rules.empty())
            style->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), sw::FromUtf8(FormatStyleSheet(styles.rules))));
        wxXmlNode* root = xml.GetRoot();
        if (root->GetChildren())
            root->InsertChild(style, root->GetChildren());
        else
            root->AddChild(style);
    }
    diagnostic.Clear();
    return true;
}

namespace {

const char* kCollisionUnrelated =
    SW_TEXT("That class name is already used by artwork. Choose a new name so this operation cannot restyle unrelated "
            "elements.");

// Looks at the live class attributes, not the bindings, and so also finds classes that no rule
// defines.
bool AnyElementCarriesClass(const std::vector<SVGElement*>& elements, std::string_view name)
{
    return std::any_of(elements.begin(), elements.end(), [&](const SVGElement* element) {
        return ClassListContains(element->getAttribute(PropertyID::Class), name);
    });
}

// Writes into the bindings of the affected elements the computed values
// their class gave them, so that they look the same without it.
bool DetachAppearance(const qvSvgDocument& document, const DocumentStyles& current, DocumentStyles& next,
                      const std::string& className, const std::vector<SVGElement*>& elements,
                      const std::unordered_set<SVGElement*>& affected, Diagnostic& diagnostic)
{
    // Only presentation properties are compared and written back below; a declaration outside the
    // style properties could vanish unnoticed, so it is refused first.
    for (const Rule& rule : current.rules)
        if (rule.className == className)
            for (const Declaration& declaration : rule.declarations)
                if (!IsStyleProperty(declaration.name))
                    return FailWith(diagnostic, "svg.styles.detach_unsupported",
                                    SW_TEXT("This source-managed style contains properties whose appearance cannot be "
                                            "detached safely. Review the SVG source instead."));
    wxXmlDocument xml;
    // The class is already gone from next, so this renders the look without it. Refresh is off
    // because next was refreshed before the edit and its recorded values are still the old ones: a
    // second merge would lay the element's values over the edited bindings.
    if (!ProjectStyledXml(document, next, xml, diagnostic, nullptr, 9, false, false))
        return false;
    const std::string text = WriteStyledXml(xml);
    const std::unique_ptr<wxlunasvg::Document> parsed =
        text.empty() ? nullptr : wxlunasvg::Document::loadFromData(text);
    if (!parsed)
        return FailWith(diagnostic, "svg.styles.oracle", SW_TEXT("The detached style could not be rendered safely."));
    const std::vector<SVGElement*> after = CollectElements(*parsed);
    // The lists are paired by index below, so their lengths must agree.
    if (after.size() != elements.size())
        return FailWith(diagnostic, "svg.styles.mapping", SW_TEXT("Detaching the style changed element topology."));
    const std::string afterColor = parsed->rootElement()->getAttribute(PropertyID::Color);
    const wxlunasvg::Document& model = *document.GetElementModel();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto binding = next.bindings.find(elements[i]);
        if (affected.count(elements[i]) == 0 || binding == next.bindings.end())
            continue;
        for (const std::string& name : PresentationProperties()) {
            // Compares the live look with the look without the class and pins each difference as
            // an inline declaration. If the class gave red and the fill would fall back to black,
            // "fill: red" is added. A property with no computed value before is left alone.
            const std::string was = ComputedPropertyValue(model, document.GetRootColorText(), *elements[i], name);
            const std::string now = ComputedPropertyValue(*parsed, afterColor, *after[i], name);
            if (!was.empty() && was != now)
                SetDeclaration(binding->second.declarations, name, was);
        }
    }
    return true;
}

}  // namespace

// Edits a refreshed copy of the styles and returns it in out; the document itself is not changed.
// Both out and affected can already hold partial results when this returns false, so use them only
// on true. PreservationError can come through from the refresh.
bool ApplyEditRequest(const qvSvgDocument& document, const EditRequest& request, std::shared_ptr<DocumentStyles>& out,
                      std::unordered_set<SVGElement*>& affected, Diagnostic& diagnostic)
{
    using Kind = EditRequest::Kind;
    const wxlunasvg::Document* model = document.GetElementModel();
    if (!model)
        return FailWith(diagnostic, "svg.styles.no_document", SW_TEXT("Open an icon first."));
    out = RefreshDocumentBindings(document);
    DocumentStyles& next = *out;
    if (!next.rules.empty())
        next.sheetEnabled = true;
    // Points into next.rules and is stale once the rules change, hence the copied class name. It
    // may be null for Create, whose class name is then empty.
    const Rule* target = FindRuleByIdentity(next, request.identity);
    const std::string className = target ? target->className : std::string();

    if (request.kind != Kind::Create) {
        if (!target)
            return FailWith(diagnostic, "svg.styles.rule_missing", SW_TEXT("The embedded style no longer exists."));
        if ((request.kind == Kind::Edit || request.kind == Kind::Duplicate) && !target->editable)
            return FailWith(diagnostic, "svg.styles.source_managed", target->sourceManagedReason);
    }
    const std::vector<SVGElement*> elements = CollectElements(*model);
    const std::unordered_set<const SVGElement*> inTree(elements.begin(), elements.end());
    // The pointer is looked up in the tree before it is dereferenced, so a target that has been
    // deleted is refused without being touched.
    for (SVGElement* element : request.targets)
        if (!element || inTree.count(element) == 0 || !IsClassCapableElement(element->id()))
            return FailWith(diagnostic, "svg.styles.target",
                            SW_TEXT("The selection contains an unsupported or stale element."));
    // Keeping the rule's own class name is allowed; any other name must be unused by the artwork,
    // whether or not a rule defines it.
    if ((request.kind == Kind::Create || request.kind == Kind::Rename || request.kind == Kind::Duplicate) &&
        request.className != className && AnyElementCarriesClass(elements, request.className))
        return FailWith(diagnostic, "svg.styles.class_collision", kCollisionUnrelated);

    // Collects the elements whose own styling the request touches; their descendants are added
    // after the switch.
    std::unordered_set<SVGElement*> working;
    const auto boundInTree = [&](const std::function<bool(SVGElement*, StyleBinding&)>& visit) {
        for (SVGElement* element : elements) {
            const auto found = next.bindings.find(element);
            if (found != next.bindings.end() && ClassListContains(found->second.classText, className))
                if (!visit(element, found->second))
                    return false;
        }
        return true;
    };
    std::string identity;
    switch (request.kind) {
    case Kind::Create:
        // Create gets here with a used name only when the request's identity points at a rule of
        // that same class, which the general test above lets through.
        if (AnyElementCarriesClass(elements, request.className))
            return FailWith(
                diagnostic, "svg.styles.class_collision",
                SW_TEXT("That class name is already used by artwork. Choose a new name so creating a style cannot "
                        "restyle unassigned elements."));
        if (!CreateRule(next, request.className, request.declarations, identity, diagnostic))
            return false;
        break;
    case Kind::Edit: {
        // The change is made on a copy and validated as a whole, so rejected declarations do not
        // reach next.rules.
        std::vector<Rule> rules = next.rules;
        for (Rule& rule : rules)
            if (rule.identity == request.identity)
                rule.declarations = request.declarations;
        if (!ValidateRules(rules, diagnostic))
            return false;
        next.rules = std::move(rules);
        // Every rule of the class leaves the automatic set, not just the edited one.
        for (const Rule& rule : next.rules)
            if (rule.className == className)
                next.automaticRuleIds.erase(rule.identity);
        break;
    }
    case Kind::Rename:
        if (!RenameRules(next.rules, className, request.className, diagnostic))
            return false;
        for (const Rule& rule : next.rules)
            if (rule.className == request.className)
                next.automaticRuleIds.erase(rule.identity);
        // Follows the rename of the rules, so that sheet and bindings end up with the same name.
        if (!boundInTree([&](SVGElement* element, StyleBinding& binding) {
                working.insert(element);
                return RenameClassToken(binding.classText, className, request.className, diagnostic);
            }))
            return false;
        break;
    case Kind::Duplicate:
        if (!DuplicateRule(next, request.identity, request.className, identity, diagnostic))
            return false;
        break;
    case Kind::Delete: {
        // Collected before the rules are removed, as the automatic case below moves them into the
        // elements.
        std::vector<Declaration> gathered;
        for (const Rule& rule : next.rules)
            if (rule.className == className)
                gathered.insert(gathered.end(), rule.declarations.begin(), rule.declarations.end());
        if (!boundInTree([&](SVGElement* element, StyleBinding& binding) {
                // A manual style still in use can be deleted only with detach; one that no element
                // carries passes, because the visitor is not called.
                if (!request.detach && !next.automatic)
                    return FailWith(
                        diagnostic, "svg.styles.used",
                        SW_TEXT("This style is assigned to artwork. Review the SVG source or remove the embedded "
                                "stylesheet before deleting its definition."));
                if (next.automatic) {
                    for (const Declaration& declaration : gathered)
                        if (!IsManagedProperty(declaration.name) || declaration.important)
                            return FailWith(
                                diagnostic, "svg.styles.auto_source",
                                SW_TEXT("This source-managed style cannot be replaced safely. Review the SVG "
                                        "source instead."));
                    // The rule's declarations go in front of the element's own, so the own ones
                    // still win as the later ones: "fill: red" from the rule and "fill: blue"
                    // inline leave blue.
                    std::vector<Declaration> declarations = gathered;
                    declarations.insert(declarations.end(), binding.declarations.begin(), binding.declarations.end());
                    binding.declarations = std::move(declarations);
                }
                working.insert(element);
                return RemoveClassToken(binding.classText, className, diagnostic);
            }))
            return false;
        if (!RemoveRulesForClass(next.rules, className, diagnostic))
            return false;
        break;
    }
    case Kind::Assign:
    case Kind::Unassign:
    case Kind::ClearOverrides:
    case Kind::Detach: {
        if (request.targets.empty())
            return FailWith(diagnostic, "svg.styles.no_selection", SW_TEXT("Select artwork first."));
        // Copied because it is read while the bindings are edited; the target cannot be null here,
        // as a missing rule was refused for every kind but Create.
        const Rule rule = *target;
        const std::set<std::string> sheetClasses = RuleClassNames(next);
        for (SVGElement* element : request.targets) {
            StyleBinding& binding = next.bindings[element];
            working.insert(element);
            if (request.kind == Kind::Assign) {
                // An automatic style defines the whole look: it replaces all sheet classes, and
                // managed attributes and declarations are removed so that none overrides it. A
                // manual style is just added and existing overrides stay.
                if (next.automatic) {
                    binding.classText = ReplaceSheetClasses(binding.classText, sheetClasses, className);
                    for (auto it = binding.preservedAttributes.begin(); it != binding.preservedAttributes.end();)
                        it = IsManagedProperty(it->first) ? binding.preservedAttributes.erase(it) : std::next(it);
                    binding.declarations.erase(std::remove_if(binding.declarations.begin(), binding.declarations.end(),
                                                              [](const Declaration& d) { return IsManagedProperty(d.name); }),
                                               binding.declarations.end());
                } else if (!AddClassToken(binding.classText, className, diagnostic)) {
                    return false;
                }
            } else if (request.kind == Kind::Unassign) {
                if (!RemoveClassToken(binding.classText, className, diagnostic))
                    return false;
            } else if (request.kind == Kind::ClearOverrides) {
                // Clears only the names this rule declares, in both attribute and inline form;
                // other overrides remain.
                for (const Declaration& declaration : rule.declarations) {
                    binding.preservedAttributes.erase(declaration.name);
                    SetDeclaration(binding.declarations, declaration.name, std::nullopt);
                }
            } else {
                // The class is removed from the whole subtree, not just the selected element.
                // DetachAppearance later restores the look for all of it.
                for (SVGElement* other : elements) {
                    if (other != element && !IsDescendantOf(*other, *element))
                        continue;
                    const auto found = next.bindings.find(other);
                    if (found != next.bindings.end() &&
                        !RemoveClassToken(found->second.classText, className, diagnostic))
                        return false;
                }
            }
        }
        break;
    }
    }
    // Edit changes rules and no binding, so the elements carrying the class are collected here.
    if (request.kind == Kind::Edit)
        boundInTree([&](SVGElement* element, StyleBinding&) { return working.insert(element), true; });

    // Descendants count as affected since they may inherit the changed values. One pass is enough
    // because a parent is decided before its children. Create and Duplicate touch no element and
    // leave this empty.
    std::unordered_set<SVGElement*> reached;
    for (SVGElement* element : elements) {
        SVGElement* parent = element->parentElement();
        if (working.count(element) != 0 || (parent && reached.count(parent) != 0))
            reached.insert(element);
    }
    affected.insert(reached.begin(), reached.end());

    // An automatic Delete has already moved the declarations into the bindings and needs no
    // comparison of looks.
    const bool detaching =
        request.kind == Kind::Detach || (request.kind == Kind::Delete && request.detach && !next.automatic);
    if (detaching) {
        const auto current = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
        // The rules are read from the document's styles as they were before the edit, because a
        // Delete has already taken them out of next.
        if (!DetachAppearance(document, current ? *current : DocumentStyles{}, next, className, elements, reached,
                              diagnostic))
            return false;
    }
    if (!next.rules.empty())
        next.sheetEnabled = true;
    ++next.revision;
    diagnostic.Clear();
    return true;
}

}  // namespace swsvgstyles
