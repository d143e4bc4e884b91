/*
 * Copies and compares a document's style state around a whole-icon rewrite. A preparation records
 * a snapshot, and a later check compares the live document with it, going from identity tests over
 * element lists to attributes and finally projected text. The same capture step feeds both the
 * recorded and the compared text, so the two are made alike. Refusals come back as false with a
 * diagnostic; the command that wraps a prepared rewrite turns a refused check into an exception.
 */
#include "styles/embedded/StyleSnapshots.h"

#include <stdexcept>
#include <utility>

#include <wx/xml/xml.h>

#include "styles/embedded/ClassStyles.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

namespace swsvgstyles {

namespace {

using wxlunasvg::SVGElement;

// Code for refusals that mean the document no longer matches its snapshot; the budget check
// reports under a code of its own.
constexpr char kStale[] = "svg.styles.remove_stale";

// Adds strings at their length plus their bookkeeping, failing as soon as the
// sum would pass the budget.
class CopyBudget {
public:
    bool Add(const std::string& text)
    {
        const std::uint64_t cost = text.size() + 32;
        // Compares with the remainder instead of adding first: m_used never passes the budget, so
        // the subtraction cannot wrap. With 8388600 bytes used, 8 remain, and even an empty
        // string, which costs 32, is refused.
        if (cost > kStyleCopyBudgetBytes - m_used)
            return false;
        m_used += cost;
        return true;
    }

private:
    std::uint64_t m_used = 0;
};

// A document without an element model gives an empty list, not an error. CaptureDocumentStyles
// takes the first entry as the root, so it depends on the order delivered here.
std::vector<SVGElement*> ElementsOf(const qvSvgDocument& document)
{
    const wxlunasvg::Document* model = document.GetElementModel();
    return model ? CollectElements(*model) : std::vector<SVGElement*>();
}

// The document's text projected from a fresh capture of its styles: what the
// icon's authored styles are now.
bool AuthoredText(const qvSvgDocument& document, const std::vector<SVGElement*>& elements, std::string& text,
                  Diagnostic& diagnostic)
{
    // Capturing anew refreshes the bindings from the elements as they stand, where the stored
    // model could lag behind them. An unreadable style attribute leaves here as a
    // PreservationError from the capture, not as false.
    const std::shared_ptr<DocumentStyles> captured = CaptureDocumentStyles(document, elements);
    wxXmlDocument xml;
    if (!ProjectStyledXml(document, *captured, xml, diagnostic, nullptr, 9, false, false))
        return false;
    text = WriteStyledXml(xml);
    return true;
}

// Gates the first successful run of a prepared command. m_ran is set only after the inner execute
// has completed, so until then undo does nothing and another execute runs the check again.
class RemoveStylesCommand : public sw::Command {
public:
    RemoveStylesCommand(std::unique_ptr<sw::Command> inner, std::function<bool(Diagnostic&)> check)
        : m_inner(std::move(inner)), m_check(std::move(check))
    {
    }

    void execute() override
    {
        if (!m_ran) {
            // An empty check counts as a programming error and not as permission to run.
            if (!m_check)
                throw std::logic_error("A prepared style rewrite has no check to run.");
            Diagnostic diagnostic;
            if (!m_check(diagnostic))
                throw PreservationError(diagnostic.message);
        }
        try {
            m_inner->execute();
        } catch (...) {
            // The inner command may have changed part of the document before it threw, so it is
            // undone here. A failure of that undo is swallowed, and the bare throw below still
            // rethrows the exception from execute.
            try {
                m_inner->undo();
            } catch (...) {
                // The first failure is the one to report.
            }
            throw;
        }
        m_ran = true;
        // Frees whatever the check holds, such as a snapshot, since later runs do not consult it.
        // This has to follow success: a failed first run needs the check again.
        m_check = nullptr;
    }
    void undo() override
    {
        if (m_ran)
            m_inner->undo();
    }
    void refresh() override { m_inner->refresh(); }
    void AfterRecordedUndo() override { m_inner->AfterRecordedUndo(); }
    void AfterRecordedRedo() override { m_inner->AfterRecordedRedo(); }

private:
    // Declared first so that it goes last: the check (and the snapshot it
    // holds) is freed before the inner command.
    std::unique_ptr<sw::Command> m_inner;
    std::function<bool(Diagnostic&)> m_check;
    bool m_ran = false;
};

}  // namespace

// Adds up the live strings without copying them and stops at the first that does not fit. Null
// elements are passed over, and a document without a style model is charged for attribute values
// alone.
bool CheckStyleCopyBudget(const qvSvgDocument& document, const std::vector<SVGElement*>& elements,
                          Diagnostic& diagnostic)
{
    const auto fail = [&] {
        return diagnostic.Fail("svg.styles.remove_limit",
                               SW_TEXT("The live source data exceeds the bounded 8 MiB style-removal copy budget."));
    };
    const std::shared_ptr<DocumentStyles> model = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    CopyBudget budget;
    if (model) {
        // Each set has its own limit, and exactly 2048 ids still pass. Counting first settles an
        // oversized set before its strings are walked.
        if (model->automaticRuleIds.size() > kMaxSnapshotRuleIds || model->boundRuleIds.size() > kMaxSnapshotRuleIds)
            return fail();
        for (const std::set<std::string>* ids : {&model->automaticRuleIds, &model->boundRuleIds})
            for (const std::string& id : *ids)
                if (!budget.Add(id))
                    return fail();
        for (const Rule& rule : model->rules) {
            if (!budget.Add(rule.identity) || !budget.Add(rule.className) || !budget.Add(rule.sourceManagedReason))
                return fail();
            for (const Declaration& declaration : rule.declarations)
                if (!budget.Add(declaration.name) || !budget.Add(declaration.value))
                    return fail();
        }
    }
    for (const SVGElement* element : elements) {
        if (!element)
            continue;
        // Charged for bound and unbound elements alike, because a snapshot stores the whole
        // attribute list of each one.
        for (const wxlunasvg::AttributeEntry& entry : element->attributes())
            if (!budget.Add(entry.value))
                return fail();
        if (!model)
            continue;
        const auto found = model->bindings.find(element);
        // Bindings are keyed by element address, which a new element can reuse after the old one
        // is freed. Only a matching serial shows that the binding belongs to this element;
        // otherwise it is not charged.
        if (found == model->bindings.end() || found->second.serial != static_cast<std::uint32_t>(element->serial()))
            continue;
        const StyleBinding& binding = found->second;
        if (!budget.Add(binding.classText))
            return fail();
        for (const Declaration& declaration : binding.declarations)
            if (!budget.Add(declaration.name) || !budget.Add(declaration.value))
                return fail();
        for (const auto& [name, value] : binding.preservedAttributes)
            if (!budget.Add(name) || !budget.Add(value))
                return fail();
        // The snapshot's names are the fixed presentation property names,
        // the same for every binding: only the recorded values are copies.
        for (const auto& [name, value] : binding.recordedValues)
            if (value && !budget.Add(*value))
                return fail();
    }
    diagnostic.Clear();
    return true;
}

// Builds a separate model and leaves the base as it is. An element with a valid binding in the
// base gets a refreshed copy of it, any other class-capable element a new one. With neither a base
// nor a document model, rules and flags keep their defaults and every binding is new.
std::shared_ptr<DocumentStyles> CaptureDocumentStyles(const qvSvgDocument& document,
                                                      const std::vector<SVGElement*>& elements,
                                                      const DocumentStyles* base)
{
    // Keeps the document's model alive while `base` points into it. A base given by the caller is
    // used directly, and the caller must keep it alive for the call.
    const std::shared_ptr<DocumentStyles> own = base ? nullptr : std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    if (!base)
        base = own.get();
    auto captured = std::make_shared<DocumentStyles>();
    if (base) {
        captured->rules = base->rules;
        captured->revision = base->revision;
        captured->sheetEnabled = base->sheetEnabled;
        captured->automatic = base->automatic;
        // Ids are carried over only for rules that exist, so leftovers drop out: with rules a and
        // b and automatic ids a and c, the copy lists just a.
        for (const Rule& rule : base->rules) {
            if (base->automaticRuleIds.count(rule.identity))
                captured->automaticRuleIds.insert(rule.identity);
            if (base->boundRuleIds.count(rule.identity))
                captured->boundRuleIds.insert(rule.identity);
        }
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const SVGElement* element = elements[i];
        if (!element || !IsClassCapableElement(element->id()))
            continue;
        // The root is told by position in the list, not by its parent. If the first entry is null
        // or not class-capable it is skipped, and no later element is treated as root in its
        // place.
        const bool isRoot = i == 0;
        if (base) {
            const auto found = base->bindings.find(element);
            // The serial guards against a reused address; on a mismatch the element is treated as
            // unbound and captured from scratch below.
            if (found != base->bindings.end() &&
                found->second.serial == static_cast<std::uint32_t>(element->serial())) {
                captured->bindings[element] = RefreshBinding(found->second, *element, isRoot);
                continue;
            }
        }
        captured->bindings[element] = CaptureNewBinding(document, *element, isRoot);
    }
    return captured;
}

// Fills a local object and hands it over only at the end, so `snapshot` keeps its former value
// when the authored text cannot be made.
bool TakeRemoveStylesSnapshot(const qvSvgDocument& document, std::shared_ptr<RemoveStylesSnapshot>& snapshot,
                              Diagnostic& diagnostic)
{
    auto taken = std::make_shared<RemoveStylesSnapshot>();
    taken->document = document.GetElementModel();
    // Sharing ownership keeps this model's address from being reused while the snapshot lives, so
    // a later pointer comparison is meaningful. The model can still be edited in place, which is
    // why its revision, flags, ids and sheet text are copied as well.
    taken->styles = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    if (taken->styles) {
        taken->revision = taken->styles->revision;
        taken->sheetEnabled = taken->styles->sheetEnabled;
        taken->automatic = taken->styles->automatic;
        taken->automaticRuleIds = taken->styles->automaticRuleIds;
        taken->boundRuleIds = taken->styles->boundRuleIds;
        taken->sheetText = FormatStyleSheet(taken->styles->rules);
    }
    taken->loadGeneration = document.GetDocumentGeneration();
    taken->modified = document.IsModified();
    taken->width = document.GetWidthText();
    taken->height = document.GetHeightText();
    taken->title = document.GetTitle();
    taken->description = document.GetDescription();
    taken->rootColorText = document.GetRootColorText();
    const std::vector<SVGElement*> elements = ElementsOf(document);
    taken->entries.reserve(elements.size());
    for (const SVGElement* element : elements)
        taken->entries.push_back({element, element->parentElement(), static_cast<std::uint32_t>(element->serial()),
                                  element->attributes()});
    if (!AuthoredText(document, elements, taken->authoredText, diagnostic))
        return false;
    snapshot = std::move(taken);
    diagnostic.Clear();
    return true;
}

// Compares stored element pointers with the live list and never follows them, since the recorded
// elements may be gone by now.
bool CheckSnapshotBasics(const qvSvgDocument& document, const RemoveStylesSnapshot& snapshot,
                         Diagnostic& diagnostic)
{
    const std::shared_ptr<DocumentStyles> model = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    // A changed modified flag makes the snapshot stale in either direction. The revision is
    // compared only when a model exists; by then it is known to be the very model recorded.
    if (document.GetElementModel() != snapshot.document ||
        document.GetDocumentGeneration() != snapshot.loadGeneration || model != snapshot.styles ||
        (model && model->revision != snapshot.revision) || document.IsModified() != snapshot.modified)
        return diagnostic.Fail(kStale,
                               SW_TEXT("The icon changed while preparing to remove its embedded styles. Try again."));
    // Compared in addition to the revision, so a flag or id set that changed without a new
    // revision is still noticed.
    if (model) {
        if (model->sheetEnabled != snapshot.sheetEnabled)
            return diagnostic.Fail(kStale,
                                   SW_TEXT("The icon's stylesheet state changed while preparing to remove it. Try "
                                           "again."));
        if (model->automatic != snapshot.automatic || model->automaticRuleIds != snapshot.automaticRuleIds ||
            model->boundRuleIds != snapshot.boundRuleIds)
            return diagnostic.Fail(kStale, SW_TEXT("The icon's automatic-style state changed. Try again."));
    }
    const std::vector<SVGElement*> elements = ElementsOf(document);
    // Equal sizes are what lets the loop below, and the attribute loop in CheckSnapshotCurrent,
    // index the entries by element position.
    if (elements.size() != snapshot.entries.size())
        return diagnostic.Fail(kStale,
                               SW_TEXT("The icon's structure changed while preparing to remove its embedded styles. "
                                       "Try again."));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const RemoveStylesSnapshot::Entry& entry = snapshot.entries[i];
        // The parent catches moves that the flat list can hide: a path taken out of a group and
        // placed right after it may leave the order root, group, path as it was.
        if (elements[i] != entry.element || static_cast<std::uint32_t>(elements[i]->serial()) != entry.serial ||
            elements[i]->parentElement() != entry.parent)
            return diagnostic.Fail(kStale, SW_TEXT("The icon's elements changed while preparing to remove its embedded "
                                                   "styles. Try again."));
    }
    diagnostic.Clear();
    return true;
}

// Has to run directly before the rewrite to be of use, as it vouches for the document only at the
// moment of the call.
bool CheckSnapshotCurrent(const qvSvgDocument& document, const RemoveStylesSnapshot& snapshot,
                          Diagnostic& diagnostic)
{
    if (!CheckSnapshotBasics(document, snapshot, diagnostic))
        return false;
    const std::shared_ptr<DocumentStyles> model = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    const std::vector<SVGElement*> elements = ElementsOf(document);
    if (model && !ValidateRules(model->rules, diagnostic))
        return false;
    // Comes before the authored text is made, because that step copies the style data which this
    // bounds.
    if (!CheckStyleCopyBudget(document, elements, diagnostic))
        return false;
    // Without a model the sheet text counts as empty, which is also what the snapshot holds when
    // it was taken without one.
    if (document.GetWidthText() != snapshot.width || document.GetHeightText() != snapshot.height ||
        document.GetTitle() != snapshot.title || document.GetDescription() != snapshot.description ||
        document.GetRootColorText() != snapshot.rootColorText ||
        (model ? FormatStyleSheet(model->rules) : std::string()) != snapshot.sheetText)
        return diagnostic.Fail(kStale,
                               SW_TEXT("The icon's properties changed while preparing to remove its embedded styles. "
                                       "Try again."));
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elements[i]->attributes() != snapshot.entries[i].attributes)
            return diagnostic.Fail(kStale,
                                   SW_TEXT("The artwork changed while preparing to remove its embedded styles. Try "
                                           "again."));
    // Left for last because it captures and projects the whole document again. If the projection
    // itself fails, its own diagnostic is returned instead of the stale code.
    std::string authored;
    if (!AuthoredText(document, elements, authored, diagnostic))
        return false;
    if (authored != snapshot.authoredText)
        return diagnostic.Fail(kStale, SW_TEXT("The icon's authored styles changed while preparing to remove them. Try "
                                               "again."));
    diagnostic.Clear();
    return true;
}

// `inner` must not be null, since the wrapper calls it without testing; an empty `check` is
// reported only at the first execute.
std::unique_ptr<sw::Command> MakeRemoveStylesCommand(std::unique_ptr<sw::Command> inner,
                                                     std::function<bool(Diagnostic&)> check)
{
    return std::make_unique<RemoveStylesCommand>(std::move(inner), std::move(check));
}

}  // namespace swsvgstyles
