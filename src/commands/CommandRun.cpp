#include "commands/CommandRun.h"
#include "common/settings/Settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "commands/EditorHost.h"
#include "commands/SpriteWrappers.h"
#include "common/text/TextConversion.h"
#include "styles/embedded/ClassStyles.h"
#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/StyleSheetOutput.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/OutputSerialization.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/validation/NumericChecks.h"
#include "svg/validation/OutputValidation.h"
#include "svg/writer/SvgDomSerializer.h"
#include "svg/writer/SvgNumericError.h"

// The member is declared with the command interface below the document; the
// directive lets this definition find the class wherever it is declared.
using namespace sw;

void Command::Run(bool undoOnAnyFailure) { sw::RunCommand(*this, undoOnAnyFailure); }

namespace sw {

namespace {

unsigned long long g_sourceSerialisations = 0;
unsigned long long g_wholeTreePrints = 0;

// One element as the writer sees it: its serial and a hash of its kind, its
// attribute entries, its text children and the serials of its element
// children in order (so an element that gained, lost or reordered children
// counts as changed).
struct ElementPrint {
    int serial = 0;
    std::uint64_t hash = 0;
};

struct TreePrint {
    std::vector<ElementPrint> elements;  // document order
    int depth = 0;
};

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value)
{
    return hash ^ (value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2));
}

std::uint64_t HashText(std::string_view text) { return std::hash<std::string_view>{}(text); }

std::uint64_t HashElement(const wxlunasvg::SVGElement& element)
{
    std::uint64_t hash = static_cast<std::uint64_t>(element.id());
    for (const wxlunasvg::AttributeEntry& entry : element.attributes()) {
        hash = Mix(hash, (static_cast<std::uint64_t>(entry.specificity) << 8) | static_cast<std::uint8_t>(entry.id));
        hash = Mix(hash, HashText(entry.value));
    }
    for (const wxlunasvg::SVGNode* child = element.firstChild(); child; child = child->nextSibling()) {
        if (child->isElement())
            hash = Mix(hash, static_cast<std::uint64_t>(static_cast<std::uint32_t>(child->serial())) << 1);
        else if (child->isTextNode())
            hash = Mix(hash, HashText(static_cast<const wxlunasvg::SVGTextNode*>(child)->data()) | 1u);
    }
    return hash;
}

TreePrint PrintTree(const wxlunasvg::SVGElement* root, std::vector<const wxlunasvg::SVGElement*>& elements,
                    std::size_t expected)
{
    TreePrint print;
    print.elements.reserve(expected);
    elements.reserve(expected);
    // Depth first in document order along the sibling and parent links: no
    // stack to grow, whatever the depth.
    const wxlunasvg::SVGElement* element = root;
    int depth = 0;
    while (element) {
        print.depth = std::max(print.depth, depth);
        print.elements.push_back({element->serial(), HashElement(*element)});
        elements.push_back(element);
        if (const wxlunasvg::SVGElement* child = element->firstChildElement()) {
            element = child;
            ++depth;
            continue;
        }
        while (element && element != root && !element->nextSiblingElement()) {
            element = element->parentElement();
            --depth;
        }
        element = element && element != root ? element->nextSiblingElement() : nullptr;
    }
    return print;
}

// The tree a serialisation last proved writable, element by element.
struct ProvenSourceState {
    const qvSvgDocument* document = nullptr;
    const wxlunasvg::Document* model = nullptr;
    std::uint64_t generation = 0;
    // The styling the text was proven with (see qvSvgDocument::GetStyleStamp).
    const swsvg::EmbeddedStyles* styles = nullptr;
    std::uint64_t styleStamp = 0;
    std::vector<ElementPrint> elements;  // document order
    bool valid = false;
    // The element model's change count when the print was taken, and whether
    // the next check would compare prints (rather than write the whole text).
    std::uint64_t modelChanges = 0;
    bool compared = false;
    // Elements steps may have added since the print (their own account):
    // the limits are checked against the print's count plus these.
    std::size_t addedSince = 0;
};

ProvenSourceState& ProvenSource()
{
    static ProvenSourceState state;
    return state;
}

// The last recorded step's account of its changes (NoteStepChanges).
struct StepChangeNote {
    bool valid = false;
    const wxlunasvg::Document* model = nullptr;
    std::uint64_t before = 0;
    std::uint64_t after = 0;
    std::vector<const wxlunasvg::SVGElement*> changed;
    // A step that inserted or removed nodes: at most `added` elements more,
    // none deeper than `depth`.
    bool structure = false;
    std::size_t added = 0;
    int depth = 0;
    bool replayed = false;
    // Sorted by element: the attributes written on elements that had
    // nothing else changed.
    std::vector<AttributeWriteNote> attributeWrites;
};

StepChangeNote& StepChanges()
{
    static StepChangeNote note;
    return note;
}

// The document the checks look at: the active one with an element model.
qvSvgDocument* CheckedDocument()
{
    qvSvgDocument* document = CurrentEditorHost().ActiveDocument();
    if (!document || !document->GetElementModel())
        return nullptr;
    return document;
}

bool HasAnySpriteSession(qvSvgDocument& document)
{
    return document.GetSpriteSession() != nullptr || CurrentEditorHost().SpriteSessionOf(document) != nullptr;
}

bool IsProvenDocument(const qvSvgDocument& document)
{
    const ProvenSourceState& proven = ProvenSource();
    return proven.valid && proven.document == &document && proven.model == document.GetElementModel() &&
           proven.generation == document.GetDocumentGeneration() &&
           proven.styles == document.GetEmbeddedStyles().get() && proven.styleStamp == document.GetStyleStamp();
}

// The style model of a document whose text is written through one, or null.
const swsvgstyles::DocumentStyles* StyleModelOf(const qvSvgDocument& document)
{
    return dynamic_cast<const swsvgstyles::DocumentStyles*>(document.GetEmbeddedStyles().get());
}

// Whether the document's written text is the element writer's, element by
// element, so that a step is checked on the elements it changed: a plain
// document, or one whose style model projects each element on its own (an
// automatic sheet once its derivation for the tree as it is changes
// nothing; that derivation costs a walk of the tree, not a written text,
// and refuses what the write would). The geometry rewrite works on the
// whole text (and no open sets it today), and a style model of another kind
// is not known here: both are written whole.
bool ChecksByElement(const qvSvgDocument& document)
{
    if (document.RewritesGeometryNumbers())
        return false;
    if (!document.HasEmbeddedStyles())
        return true;
    const swsvgstyles::DocumentStyles* styles = StyleModelOf(document);
    if (!styles)
        return false;
    bool alone = false;
    swsvgstyles::Diagnostic diagnostic;
    if (!swsvgstyles::ProveElementsProjectAlone(document, *styles, alone, diagnostic))
        throw swsvg::PreservationError(diagnostic.message);
    return alone;
}

// Whether a tree of `elements` elements, `depth` below the root at most, is
// within the limits of the document's styled projection (always, unstyled).
bool WithinStyledLimits(const qvSvgDocument& document, std::size_t elements, int depth)
{
    const swsvgstyles::DocumentStyles* styles = StyleModelOf(document);
    return !styles || swsvgstyles::StyledLimitsHold(*styles, elements, static_cast<std::size_t>(depth) + 1);
}

bool IsNearLimits(const TreePrint& print)
{
    return print.elements.size() + 2 >= swsvg::kMaxXmlElements || print.depth + 2 >= swsvg::kMaxXmlDepth;
}

// Takes over the print's elements: a large icon's print is not copied.
void RememberProvenSource(const qvSvgDocument& document, TreePrint&& print, std::uint64_t modelChanges)
{
    ProvenSourceState& proven = ProvenSource();
    proven.document = &document;
    proven.model = document.GetElementModel();
    proven.generation = document.GetDocumentGeneration();
    proven.styles = document.GetEmbeddedStyles().get();
    proven.styleStamp = document.GetStyleStamp();
    proven.compared = !IsNearLimits(print);
    proven.elements = std::move(print.elements);
    proven.valid = true;
    proven.modelChanges = modelChanges;
    proven.addedSince = 0;
}

// The full check of SnapshotActiveDocumentSource on one document.
void SerialiseForCheck(qvSvgDocument& document)
{
    ++g_sourceSerialisations;
    const bool spriteDocument = document.GetSpriteSession() != nullptr;
    if (spriteDocument) {
        (void)document.GetSvgTextForSaveUtf8();
        if (document.IsActiveSpriteEntry())
            return;
    }
    (void)document.GetSvgTextUtf8();
}

// The elements whose print differs from the proven one (or that are new),
// in document order.
std::vector<const wxlunasvg::SVGElement*> ChangedElements(const TreePrint& print,
                                                          const std::vector<const wxlunasvg::SVGElement*>& elements,
                                                          const std::vector<ElementPrint>& proven)
{
    std::vector<const wxlunasvg::SVGElement*> changed;
    const bool sameOrder =
        print.elements.size() == proven.size() &&
        std::equal(print.elements.begin(), print.elements.end(), proven.begin(),
                   [](const ElementPrint& a, const ElementPrint& b) { return a.serial == b.serial; });
    if (sameOrder) {
        for (std::size_t i = 0; i < proven.size(); ++i)
            if (print.elements[i].hash != proven[i].hash)
                changed.push_back(elements[i]);
        return changed;
    }
    std::unordered_map<int, std::uint64_t> bySerial;
    bySerial.reserve(proven.size());
    for (const ElementPrint& element : proven)
        bySerial.emplace(element.serial, element.hash);
    for (std::size_t i = 0; i < print.elements.size(); ++i) {
        const auto found = bySerial.find(print.elements[i].serial);
        if (found == bySerial.end() || found->second != print.elements[i].hash)
            changed.push_back(elements[i]);
    }
    return changed;
}

bool HasElementChild(const wxlunasvg::SVGElement& element)
{
    for (const wxlunasvg::SVGNode* child = element.firstChild(); child; child = child->nextSibling())
        if (child->isElement())
            return true;
    return false;
}

// By property id: whether the saved text's check reads numbers in the
// attribute (style and the numeric attributes). A table, since a large
// edit asks it for every attribute of thousands of elements.
using NumericPropertyTable = std::array<bool, 256>;

const NumericPropertyTable& NumericProperties()
{
    static const NumericPropertyTable table = [] {
        NumericPropertyTable result{};
        for (const wxlunasvg::PropertyID id : swsvg::NumericAttributeProperties())
            result[static_cast<std::uint8_t>(id)] = true;
        result[static_cast<std::uint8_t>(wxlunasvg::PropertyID::Style)] = true;
        return result;
    }();
    return table;
}

// The numbers of one element's own attributes, as the saved text's check
// reads them.
void CheckEntryNumbers(const wxlunasvg::AttributeEntry& entry)
{
    if (entry.id == wxlunasvg::PropertyID::Style) {
        wxString message;
        if (!swsvg::CheckStyleNumbers(sw::FromUtf8(entry.value), &message))
            throw swsvg::SvgNumericError(message);
    } else if (NumericProperties()[static_cast<std::uint8_t>(entry.id)] &&
               !swsvg::HasOnlyFiniteNumbersUtf8(entry.value)) {
        throw swsvg::SvgNumericError(wxS("SVG geometry contains a non-finite or out-of-range numeric attribute."));
    }
}

void CheckOwnNumbers(const wxlunasvg::SVGElement& element)
{
    for (const wxlunasvg::AttributeEntry& entry : element.attributes())
        CheckEntryNumbers(entry);
}

// The notes of one element's written attributes.
struct WriteRange {
    const AttributeWriteNote* begin = nullptr;
    const AttributeWriteNote* end = nullptr;
    bool empty() const { return begin == end; }
    std::size_t size() const { return static_cast<std::size_t>(end - begin); }
};

// Finds the write notes of elements asked for in the notes' own order:
// an element's notes are the next ones where they name it, and an element
// without notes (inserted, or changed otherwise) is passed over. Notes in
// another order than the elements' are left over (`Rest`).
class WriteCursor {
public:
    explicit WriteCursor(const std::vector<AttributeWriteNote>& notes)
        : m_at(notes.data()), m_end(notes.data() + notes.size())
    {
    }
    WriteRange Of(const wxlunasvg::SVGElement* element)
    {
        const AttributeWriteNote* first = m_at;
        while (m_at != m_end && m_at->element == element)
            ++m_at;
        return {first, m_at};
    }
    WriteRange Rest() const { return {m_at, m_end}; }

private:
    const AttributeWriteNote* m_at;
    const AttributeWriteNote* m_end;
};

// An element whose written values were taken for the text check, and the
// notes of what was written on it.
struct WrittenValues {
    const wxlunasvg::SVGElement* element = nullptr;
    WriteRange range;
};

// True when `element`'s written attributes are those of `last`, in the same
// order and with the same values (what the key of each would hold).
bool SameWrittenValues(const WrittenValues& last, const wxlunasvg::SVGElement& element, const WriteRange& range)
{
    if (last.range.size() != range.size())
        return false;
    for (std::size_t i = 0; i < range.size(); ++i)
        if (last.range.begin[i].id != range.begin[i].id ||
            last.element->getAttribute(range.begin[i].id) != element.getAttribute(range.begin[i].id))
            return false;
    return true;
}

// A hash of an element's kind and the attributes it had written with their
// values. Of a value only its length and its two ends are taken: path data
// of many kilobytes would otherwise be read whole for each element, and
// values that share those parts are told apart by comparing them.
std::size_t WrittenValuesHash(const wxlunasvg::SVGElement& element, const WriteRange& range)
{
    constexpr std::size_t kEnd = 32;
    std::size_t hash = static_cast<std::size_t>(element.id());
    const auto mix = [&hash](std::size_t part) { hash ^= part + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2); };
    for (const AttributeWriteNote* it = range.begin; it != range.end; ++it) {
        const std::string& value = element.getAttribute(it->id);
        const std::string_view text(value);
        mix(static_cast<std::size_t>(it->id));
        mix(text.size());
        if (text.size() <= 2 * kEnd) {
            mix(std::hash<std::string_view>{}(text));
        } else {
            mix(std::hash<std::string_view>{}(text.substr(0, kEnd)));
            mix(std::hash<std::string_view>{}(text.substr(text.size() - kEnd)));
        }
    }
    return hash;
}

// What saving checks, applied to the changed elements: the numbers of
// every changed element's attributes, the canvas size, and for each changed
// element without element children its text as the element writer gives it,
// validated as SVG. A changed container is changed in its own attributes or
// in the list of its children; those children are checked on their own
// when they changed.
//
// An element that only had attributes written (`attributeWrites`, in the
// order of `changed`) was proven writable with its old values; the checks
// read each attribute on its own, so of the elements of one kind given the same new
// values only the first is written (a colour change of a whole icon writes
// a handful of distinct values over thousands of elements).
void CheckChangedElements(const qvSvgDocument& document, const std::vector<const wxlunasvg::SVGElement*>& changed,
                          const std::vector<AttributeWriteNote>& attributeWrites = {})
{
    // The writes of each element are found by one cursor that moves with
    // the elements: both lists follow one order.
    WriteCursor writes(attributeWrites);
    // One pass over the elements for the numbers and the choice of what to
    // write: on a large edit each visit of an element is a trip to memory.
    const wxlunasvg::SVGElement* root = document.GetElementModel()->rootElement();
    const NumericPropertyTable& numeric = NumericProperties();
    std::vector<const wxlunasvg::SVGElement*> toWrite;
    // The kinds and written values already taken, by a hash of them; equal
    // hashes are compared value by value.
    std::unordered_multimap<std::size_t, WrittenValues> writtenValues;
    // By element kind, the last element whose values were taken: elements
    // of a kind mostly follow each other's values, and comparing them
    // directly needs no key.
    std::array<WrittenValues, 32> lastOfKinds{};
    for (const wxlunasvg::SVGElement* element : changed) {
        const WriteRange range = writes.Of(element);
        if (range.empty()) {
            CheckOwnNumbers(*element);
        } else {
            // The other attributes were proven with the element; of the
            // written ones only numeric attributes and style hold numbers
            // to check (a colour write has none).
            for (const AttributeWriteNote* it = range.begin; it != range.end; ++it) {
                if (!numeric[static_cast<std::uint8_t>(it->id)])
                    continue;
                if (const wxlunasvg::AttributeEntry* entry = element->findAttribute(it->id))
                    CheckEntryNumbers(*entry);
            }
        }
        if (HasElementChild(*element) || element == root)
            continue;
        if (!range.empty()) {
            const std::size_t kind = static_cast<std::uint8_t>(element->id());
            WrittenValues unused;
            WrittenValues& last = kind < lastOfKinds.size() ? lastOfKinds[kind] : unused;
            if (last.element && SameWrittenValues(last, *element, range))
                continue;
            last = {element, range};
            const std::size_t hash = WrittenValuesHash(*element, range);
            bool seen = false;
            for (auto [at, end] = writtenValues.equal_range(hash); at != end && !seen; ++at)
                seen = at->second.element->id() == element->id() && SameWrittenValues(at->second, *element, range);
            if (seen)
                continue;
            writtenValues.emplace(hash, last);
        }
        toWrite.push_back(element);
    }
    // Notes the cursor did not meet in the elements' order name elements
    // that may have been checked on part of what was written: those are
    // checked whole and written.
    for (const AttributeWriteNote* it = writes.Rest().begin; it != writes.Rest().end; ++it) {
        CheckOwnNumbers(*it->element);
        if (!HasElementChild(*it->element) && it->element != root)
            toWrite.push_back(it->element);
    }
    if (!std::isfinite(document.GetWidth()) || !std::isfinite(document.GetHeight()))
        throw swsvg::SvgNumericError(wxS("SVG canvas dimensions are not finite."));
    // A styled text projects every element through its binding: what that
    // refuses is asked of each changed element, containers and elements
    // whose written values repeat included.
    if (const swsvgstyles::DocumentStyles* styles = StyleModelOf(document)) {
        std::vector<const wxlunasvg::SVGElement*> projected = changed;
        for (const AttributeWriteNote* it = writes.Rest().begin; it != writes.Rest().end; ++it)
            projected.push_back(it->element);
        swsvgstyles::Diagnostic diagnostic;
        if (!swsvgstyles::CheckProjectedElements(document, *styles, projected, diagnostic))
            throw swsvg::PreservationError(diagnostic.message);
    }
    const int precision = sw::CurrentSettings().decimalPrecision;
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    bool written = false;
    for (const wxlunasvg::SVGElement* element : toWrite) {
        text += swsvg::SvgDomSerializer(document.GetElementModel(),
                                        wxlunasvg::Element(const_cast<wxlunasvg::SVGElement*>(element)), nullptr, false,
                                        precision);
        written = true;
    }
    if (written) {
        text += "</svg>";
        swsvg::RequireValidSvgOutputUtf8(text);
    }
}

// An automatic sheet found canonical for the tree at some count of the
// step (before it, or by the history's own derivation during it) stays so
// across a step that wrote geometry alone on every element it changed: the
// derivation reads none of it. The mark then stands for the step's end, and
// the check need not derive the sheet again.
void KeepCanonicalAcrossGeometry(const swsvgstyles::DocumentStyles& styles, const StepChangeNote& note)
{
    const std::uint64_t mark = styles.canonical.changeCount;
    if (note.structure || mark == 0 || mark < note.before || mark > note.after)
        return;
    std::unordered_set<const wxlunasvg::SVGElement*> written;
    written.reserve(note.attributeWrites.size());
    for (const AttributeWriteNote& write : note.attributeWrites) {
        if (!swsvgstyles::IsGeometryProperty(write.id))
            return;
        written.insert(write.element);
    }
    for (const wxlunasvg::SVGElement* element : note.changed)
        if (written.count(element) == 0)
            return;
    styles.canonical.changeCount = note.after;
}

// The check of a history step. A sprite document, a document whose text
// goes through the geometry rewrite or an automatic style sheet, one whose
// style model or root colour changed, or one not proven before is
// serialised whole. A proven document written element by element (see
// ChecksByElement) is compared element by element with the proven tree:
// unchanged, nothing is written; otherwise only the changed elements are
// checked (see CheckChangedElements). What did not change was proven
// writable already, with the same styling.
void CheckActiveSource(qvSvgDocument& document)
{
    // A step that played its record put back copies of elements; they take
    // over their originals' style bindings before the text is checked.
    if (document.HasEmbeddedStyles())
        swsvg::CurrentDocumentServices().RebindRestoredElements(document);
    if (HasAnySpriteSession(document)) {
        ProvenSource().valid = false;
        SerialiseForCheck(document);
        return;
    }
    // No element tree changed since the proven print, and the styling is
    // the one proven with it: the text is the proven one.
    const std::uint64_t modelChanges = wxlunasvg::modelChangeCount();
    if (IsProvenDocument(document) && ProvenSource().compared &&
        document.TreeStandsBetween(ProvenSource().modelChanges, modelChanges)) {
        ProvenSource().modelChanges = modelChanges;
        return;
    }
    // Asked only where needed: on an automatic sheet it derives the sheet.
    std::optional<bool> byElement;
    const auto plain = [&] {
        if (!byElement)
            byElement = ChecksByElement(document);
        return *byElement;
    };
    // A step that told what it changed, right after the proven state: only
    // those elements are checked. The print stays as it was: a later
    // comparison with it finds these elements changed and checks them
    // again, which costs a little and misses nothing.
    StepChangeNote& note = StepChanges();
    if (note.valid) {
        note.valid = false;
        // A step that inserted nodes may only do so far from the limits of
        // the written text, which the print's walk would check otherwise.
        const std::size_t added = ProvenSource().addedSince + note.added;
        const bool farFromLimits =
            !note.structure || (ProvenSource().elements.size() + added + 2 < swsvg::kMaxXmlElements &&
                                note.depth + 2 < swsvg::kMaxXmlDepth &&
                                WithinStyledLimits(document, ProvenSource().elements.size() + added + 2,
                                                   note.depth + 2));
        // A playback gives back a tree proven with the styling it finds
        // (the proof names the style model and its stamp), which a write
        // derives again to the same text whatever its sheet.
        const bool replayedStyled =
            note.replayed && !document.RewritesGeometryNumbers() && StyleModelOf(document) != nullptr;
        if (const swsvgstyles::DocumentStyles* styles = StyleModelOf(document);
            styles && !note.replayed && IsProvenDocument(document) && note.after == modelChanges)
            KeepCanonicalAcrossGeometry(*styles, note);
        if (IsProvenDocument(document) && ProvenSource().compared && farFromLimits &&
            note.model == document.GetElementModel() &&
            document.TreeStandsBetween(ProvenSource().modelChanges, note.before) &&
            note.after == modelChanges && (replayedStyled || plain())) {
            ProvenSource().valid = false;
            if (!note.replayed)
                CheckChangedElements(document, note.changed, note.attributeWrites);
            ProvenSource().valid = true;
            ProvenSource().modelChanges = modelChanges;
            ProvenSource().addedSince = added;
            return;
        }
    }
    std::vector<const wxlunasvg::SVGElement*> elements;
    ++g_wholeTreePrints;
    TreePrint print =
        PrintTree(document.GetElementModel()->rootElement(), elements, ProvenSource().elements.size() + 16);
    if (!IsProvenDocument(document) || IsNearLimits(print) || !plain() ||
        !WithinStyledLimits(document, print.elements.size(), print.depth)) {
        ProvenSource().valid = false;
        SerialiseForCheck(document);
        // Writing the whole text builds and drops a copy of the tree, which
        // moves the process-wide change count; the document's own tree is
        // as it was. Without this the next step would find the proof and
        // the element index out of date and walk the whole tree again.
        const std::uint64_t written = wxlunasvg::modelChangeCount();
        document.NoteRecordedEdit(modelChanges, written, false);
        RememberProvenSource(document, std::move(print), written);
        return;
    }
    const std::vector<const wxlunasvg::SVGElement*> changed = ChangedElements(print, elements, ProvenSource().elements);
    if (changed.empty() && print.elements.size() == ProvenSource().elements.size()) {
        // The tree is the proven one: the proof holds at this count too.
        ProvenSource().modelChanges = modelChanges;
        return;
    }
    ProvenSource().valid = false;
    CheckChangedElements(document, changed);
    RememberProvenSource(document, std::move(print), modelChanges);
}

// Undoes a failed step and brings the views back; a failure in here takes
// the place of the first one.
void UndoFailedStep(Command& command)
{
    command.undo();
    CheckActiveSourceAfterStep();
    command.refresh();
}

}  // namespace

void SnapshotActiveDocumentSource()
{
    qvSvgDocument* document = CheckedDocument();
    if (!document)
        return;
    SerialiseForCheck(*document);
}

void CheckActiveSourceBeforeStep()
{
    if (qvSvgDocument* document = CheckedDocument())
        CheckActiveSource(*document);
}

void CheckActiveSourceAfterStep()
{
    if (qvSvgDocument* document = CheckedDocument())
        CheckActiveSource(*document);
}

void ForgetProvenSource()
{
    ProvenSource().valid = false;
    StepChanges().valid = false;
}

void NoteStepChanges(const wxlunasvg::Document* model, std::uint64_t before, std::uint64_t after,
                     std::vector<const wxlunasvg::SVGElement*> changed, bool structure, bool replayed,
                     std::vector<AttributeWriteNote> attributeWrites, std::size_t inserted)
{
    StepChangeNote& note = StepChanges();
    note.valid = model != nullptr;
    note.replayed = replayed;
    attributeWrites.erase(std::unique(attributeWrites.begin(), attributeWrites.end(),
                                      [](const AttributeWriteNote& a, const AttributeWriteNote& b) {
                                          return a.element == b.element && a.id == b.id;
                                      }),
                          attributeWrites.end());
    note.attributeWrites = std::move(attributeWrites);
    note.model = model;
    note.before = before;
    note.after = after;
    note.structure = structure;
    note.added = structure ? std::min(inserted, changed.size()) : 0;
    note.depth = 0;
    if (structure)
        for (const wxlunasvg::SVGElement* element : changed)
            note.depth = std::max(note.depth, wxlunasvg::nodeDepth(element));
    note.changed = std::move(changed);
}

unsigned long long SourceSerialisationCount() { return g_sourceSerialisations; }

unsigned long long WholeTreePrintCount() { return g_wholeTreePrints; }

void RunCommand(Command& command, bool undoOnAnyFailure)
{
    // Outside the protected part: a document that cannot be written already
    // is not edited at all.
    CheckActiveSourceBeforeStep();
    try {
        command.execute();
        CheckActiveSourceAfterStep();
        command.refresh();
    } catch (const swsvg::SvgNumericError&) {
        UndoFailedStep(command);
        throw;
    } catch (...) {
        if (undoOnAnyFailure)
            UndoFailedStep(command);
        throw;
    }
}

}  // namespace sw
