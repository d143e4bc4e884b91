/*
 * Turns an icon without a style sheet into shared class rules in two stages: an analysis that
 * changes nothing, then one command built from it and the chosen names. The analysis records a
 * snapshot of the icon, groups elements by the signature of the properties that can move, and
 * builds the whole result once as a trial before offering a plan. Preparing the command checks the
 * names, confirms the icon still matches the snapshot, and builds again under those names. Both
 * stages share the snapshot and one build routine, which accepts a result only when its structure,
 * computed values and rendering match the source.
 */
#include "styles/embedded/GenerateStyles.h"

#include <exception>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>

#include <wx/xml/xml.h>

#include "styles/embedded/ClassStyles.h"
#include "styles/embedded/ComputedValues.h"
#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/ImportMapping.h"
#include "styles/embedded/RuleEditing.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace swsvgstyles {

namespace {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

// One code for every kind of staleness, used by both the identity check and the deeper content
// check, so a caller can recognise an outdated plan without looking at the message.
constexpr char kGenerateStale[] = "svg.styles.generate_stale";
constexpr char kGenerateCanceled[] = "Creating icon styles was canceled.";
// The analysis asks whether to stop, and whether the icon is still the one it
// read, before every this many elements.
constexpr std::size_t kGenerateCheckpointInterval = 64;

constexpr char kStayingNote[] = SW_TEXT("These properties remain on their original elements: {properties}.");
constexpr char kPreviewsOmittedNote[] = SW_TEXT(
    "Some previews are omitted because their resource data exceeds the preview limit. The styles and resources are "
    "still preserved.");
constexpr char kUnsupportedNote[] = SW_TEXT(
    "Text, images and other unsupported element types keep their original local appearance. Styles are created for "
    "supported shapes and groups.");

// This only decides whether the user sees the note about unsupported elements. Whether an element
// is skipped is decided separately, by IsClassCapableElement.
bool IsUnsupportedForGenerating(ElementID id)
{
    return id == ElementID::Image || id == ElementID::Text || id == ElementID::Tspan || id == ElementID::Use;
}

// The walk starts at the element itself, so a definition container counts as inside, just like its
// descendants. Such elements get no class and keep a style index of -1.
bool InsideGenerateDefinitions(const SVGElement& element)
{
    for (const SVGElement* at = &element; at; at = at->parentElement())
        // Definition containers (a stop only ever lies inside one).
        if (at->isHiddenKind())
            return true;
    return false;
}

// The whole icon (or, with `serials`, only those elements and what encloses
// them) as authored SVG text.
bool ProjectGenerateText(const qvSvgDocument& document, const DocumentStyles& styles, const std::vector<std::uint32_t>* serials,
                 int precision, std::string& text, Diagnostic& diagnostic)
{
    wxXmlDocument xml;
    // `text` is assigned only after the projection succeeds, so on failure the caller's string
    // keeps its former content.
    if (!ProjectStyledXml(document, styles, xml, diagnostic, serials, precision, false, false))
        return false;
    text = WriteStyledXml(xml);
    return true;
}

// An empty test means that nothing is locked.
bool AskGenerateLocked(const ElementLockTest& isLocked, SVGElement* element)
{
    return isLocked && isLocked(wxlunasvg::Element(element));
}

// The set is sorted, so the list reads the same whatever order the elements came in. An empty set
// gives an empty string, and the caller then leaves out the note altogether.
std::string JoinStayingNames(const std::set<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty())
            joined += ", ";
        joined += name;
    }
    return joined;
}

// Works in passes: record the icon, assign each eligible element to a style, prove the whole
// result with a trial build, render previews, then fill the plan. `plan` is written only at the
// very end, so every early return leaves it as the caller reset it.
bool AnalyzeGenerateStyles(qvSvgDocument& document, GenerateStylesPlan& plan, Diagnostic& diagnostic,
             const ElementLockTest& isLocked, const std::function<bool()>& cancel)
{
    const wxlunasvg::Document* model = document.GetElementModel();
    if (!model)
        return diagnostic.Fail("svg.styles.no_document", SW_TEXT("Open an icon first."));
    if (HasStyleSheet(document))
        return diagnostic.Fail("svg.styles.generate_existing",
                               SW_TEXT("This icon already has embedded styles. Manage them under This Icon."));
    if (cancel && cancel())
        return diagnostic.Fail("svg.styles.generate_canceled", kGenerateCanceled);

    // Filled in as a mutable object here and handed to the plan as a pointer to const, so that
    // nothing can alter it through the plan between the analysis and the command.
    auto snapshot = std::make_shared<GenerateStylesSnapshot>();
    snapshot->document = &document;
    snapshot->elementDocument = model;
    snapshot->styles = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    // Having no styles object is a valid starting state. The revision and the sheet flag then keep
    // their defaults, and the later check compares them only when an object was recorded.
    if (snapshot->styles) {
        snapshot->stylesRevision = snapshot->styles->revision;
        snapshot->sheetEnabled = snapshot->styles->sheetEnabled;
    }
    snapshot->modified = document.IsModified();
    snapshot->widthText = document.GetWidthText();
    snapshot->heightText = document.GetHeightText();
    snapshot->rootColor = document.GetRootColorText();
    const std::shared_ptr<DocumentStyles> refreshed = RefreshDocumentBindings(document);
    snapshot->refreshedStyles = refreshed;
    // The text is written with precision 9, and CheckGeneratePlanFresh and BuildGeneratedStyles
    // must use the same value. With another precision the numbers could be written differently,
    // and an untouched icon would look changed.
    if (!ProjectGenerateText(document, *refreshed, nullptr, 9, snapshot->projectedSource, diagnostic))
        return false;
    const std::vector<SVGElement*> elements = CollectElements(*model);
    snapshot->elements.reserve(elements.size());
    for (SVGElement* element : elements) {
        GenerateStylesSnapshot::Entry entry;
        entry.element = element;
        entry.serial = static_cast<std::uint32_t>(element->serial());
        entry.attributes = element->attributes();
        snapshot->elements.push_back(std::move(entry));
        // Class names are gathered from every element, including those in definitions that never
        // get a style, and from both the class attribute and the binding's class text. A generated
        // rule that reused any of these names would also apply to elements that already carry it.
        for (std::string& token : SplitClassList(element->getAttribute(PropertyID::Class)))
            snapshot->usedClassNames.insert(std::move(token));
        const auto bound = refreshed->bindings.find(element);
        if (bound != refreshed->bindings.end())
            for (std::string& token : SplitClassList(bound->second.classText))
                snapshot->usedClassNames.insert(std::move(token));
    }

    // Runs between batches of work and compares identities only. The costlier comparison of
    // attributes and projected text is kept for the points where the analysis is about to rely on
    // the whole snapshot.
    const auto checkpoint = [&] {
        if (cancel && cancel())
            return diagnostic.Fail("svg.styles.generate_canceled", kGenerateCanceled);
        return CheckGeneratePlanCurrent(document, *snapshot, diagnostic);
    };

    const swstyles::UnsupportedSourceMap& sourceManaged = document.GetUnsupportedSources();
    std::set<std::string> staying;
    std::map<std::string, std::size_t> styleOfSignature;
    std::vector<GeneratedStyle>& styles = snapshot->generatedStyles;
    std::uint64_t styledCount = 0;
    std::uint64_t nameCounter = 1;
    bool sawShape = false;
    bool sawUnsupported = false;
    for (std::size_t index = 0; index < snapshot->elements.size(); ++index) {
        // The test holds at index 0 as well, so an icon of 130 elements is checked at 0, 64 and
        // 128.
        if (index % kGenerateCheckpointInterval == 0 && !checkpoint())
            return false;
        GenerateStylesSnapshot::Entry& entry = snapshot->elements[index];
        SVGElement* element = entry.element;
        if (InsideGenerateDefinitions(*element))
            continue;
        if (IsUnsupportedForGenerating(element->id()))
            sawUnsupported = true;
        if (!IsClassCapableElement(element->id()))
            continue;
        const auto bound = refreshed->bindings.find(element);
        if (bound == refreshed->bindings.end())
            continue;
        // Collected before the test for an empty list, so that a group with nothing to move can
        // still add its staying properties to the note.
        std::vector<Declaration> movable = CollectMovableDeclarations(bound->second, staying);
        // A shape gets a class even when it has no movable declarations: all such shapes share one
        // style with an empty list. Any other element, such as a group, gets a class only if it
        // has something to move.
        const bool shape = IsShapeElementType(element->id());
        if (shape)
            sawShape = true;
        else if (movable.empty())
            continue;
        // Enclosing elements count too: a lock or unsupported appearance on a group refuses the
        // analysis for an eligible element inside it. Elements that were skipped above do not
        // trigger this check themselves.
        for (SVGElement* at = element; at; at = at->parentElement()) {
            const auto managed = sourceManaged.find(at);
            if (managed != sourceManaged.end())
                return diagnostic.Fail(
                    "svg.styles.generate_unsupported",
                    sw::TextNote(SW_TEXT("This icon contains unsupported appearance that must be reviewed in SVG "
                                         "Source before generating styles. {reason}"))
                        .Part("reason", sw::TextNote(managed->second)));
            if (AskGenerateLocked(isLocked, at))
                return diagnostic.Fail("svg.styles.locked",
                                       SW_TEXT("Unlock the affected artwork before creating styles in this icon."));
        }
        // The signature must be taken before `movable` is moved into a new style below. For an
        // element whose signature is already known, the list is simply dropped.
        std::string signature = AppearanceSignature(movable);
        auto found = styleOfSignature.find(signature);
        if (found == styleOfSignature.end()) {
            if (styles.size() >= kMaxGeneratedStyles)
                return diagnostic.Fail(
                    "svg.styles.limit",
                    SW_TEXT("The icon has more than 1,024 distinct styles. No styles were created."));
            GeneratedStyle style;
            // The counter never goes back, so proposed names are distinct from each other as well
            // as from the names in use. If the icon already uses Style2, the first two styles are
            // called Style1 and Style3.
            do
                style.name = "Style" + std::to_string(nameCounter++);
            while (snapshot->usedClassNames.count(style.name));
            style.declarations = std::move(movable);
            styles.push_back(std::move(style));
            found = styleOfSignature.emplace(std::move(signature), styles.size() - 1).first;
        }
        // Styles are referred to by index because adding to the vector can move its elements,
        // which would leave a pointer or reference dangling.
        entry.styleIndex = static_cast<std::int64_t>(found->second);
        ++styles[found->second].elementCount;
        ++styledCount;
    }
    // Styled groups alone are not enough; at least one shape outside the definitions must have
    // been reached.
    if (!sawShape || styles.empty())
        return diagnostic.Fail("svg.styles.generate_empty",
                               SW_TEXT("This icon has no supported artwork from which to create styles."));

    // The whole result is built and proved once, so that only a plan that can
    // be carried out is offered.
    std::vector<std::string> names;
    names.reserve(styles.size());
    for (const GeneratedStyle& style : styles)
        names.push_back(style.name);
    // Every element has been read by now, so the full comparison runs before the expensive trial
    // build relies on the snapshot.
    if (!checkpoint() || !CheckGeneratePlanFresh(document, *snapshot, diagnostic))
        return false;
    {
        // Only the success of this build matters and its results are discarded. The user may
        // rename the styles, so PrepareGenerateStyles builds again with the final names.
        std::shared_ptr<DocumentStyles> trial;
        std::vector<ElementAttributes> trialAttributes;
        if (!BuildGeneratedStyles(document, *snapshot, names, trial, trialAttributes, diagnostic, isLocked))
            return false;
    }

    // Inverts the element-to-style assignment. With style indexes 0, -1, 1, 0 the first style gets
    // the serials of the first and fourth elements, the second style gets that of the third, and
    // the second element is in no list.
    std::vector<std::vector<std::uint32_t>> serialsOf(styles.size());
    for (const GenerateStylesSnapshot::Entry& entry : snapshot->elements)
        if (entry.styleIndex >= 0)
            serialsOf[static_cast<std::size_t>(entry.styleIndex)].push_back(entry.serial);
    std::uint64_t sourceTotal = 0;
    std::uint64_t previewTotal = 0;
    bool previewsOmitted = false;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        if (!checkpoint())
            return false;
        // Each preview is charged the size of the full source, whatever its own size, which bounds
        // the total work. For a source of 1,000,000 bytes, 16 previews fit in the limit of
        // 16,777,216, and the 17th would bring the sum to 17,000,000 and stops the loop.
        if (sourceTotal + snapshot->projectedSource.size() > kMaxPreviewSourceBytes) {
            previewsOmitted = true;
            break;
        }
        std::string preview;
        if (!ProjectGenerateText(document, *refreshed, &serialsOf[i], 6, preview, diagnostic))
            return false;
        // One preview over a limit ends the loop, even if later ones would have been small.
        // Previews already stored are kept, and the remaining styles have an empty one. A failed
        // projection, in contrast, fails the whole analysis.
        if (preview.size() > kMaxPreviewBytes || previewTotal + preview.size() > kMaxPreviewTotalBytes) {
            previewsOmitted = true;
            break;
        }
        previewTotal += preview.size();
        sourceTotal += snapshot->projectedSource.size();
        styles[i].preview = std::move(preview);
    }

    // The caller's cancel and lock callbacks have run since the last full comparison, so the icon
    // is compared once more before the plan is handed out.
    if (!CheckGeneratePlanFresh(document, *snapshot, diagnostic))
        return false;

    GenerateStylesPlan result;
    result.styles = styles;
    result.elementCount = styledCount;
    if (!staying.empty())
        result.noteForms.push_back(sw::TextNote(kStayingNote).Value("properties", JoinStayingNames(staying)));
    if (previewsOmitted)
        result.noteForms.push_back(sw::TextNote(kPreviewsOmittedNote));
    if (sawUnsupported)
        result.noteForms.push_back(sw::TextNote(kUnsupportedNote));
    // The English lines are made from the forms in one pass, which keeps both lists the same
    // length and in the same order.
    for (const sw::TextNote& note : result.noteForms)
        result.notes.push_back(sw::EnglishNote(note));
    result.snapshot = std::move(snapshot);
    plan = std::move(result);
    diagnostic.Clear();
    return true;
}

}  // namespace

bool IsShapeElementType(wxlunasvg::ElementID id) { return wxlunasvg::isBasicShapeKind(id); }

// Works in two steps: the first finds names that cannot move, the second gathers one value for
// each remaining name. The map removes duplicates and sorts by name, so elements that list the
// same properties in a different order give equal lists.
std::vector<Declaration> CollectMovableDeclarations(const StyleBinding& binding, std::set<std::string>& staying)
{
    // A name that occurs twice stays entirely on the element. With fill:red followed by fill:blue,
    // the second insertion fails, `fill` goes into `staying`, and neither value is moved.
    std::set<std::string> seen;
    for (const Declaration& declaration : binding.declarations) {
        const bool ruleProperty = IsStyleProperty(declaration.name);
        if (!ruleProperty || declaration.important || !seen.insert(declaration.name).second)
            staying.insert(declaration.name);
    }
    std::map<std::string, std::string> noted;
    for (const auto& [name, value] : binding.preservedAttributes) {
        // A blank attribute is neither moved nor reported as staying.
        if (TrimCssSpace(value).empty())
            continue;
        if (!IsStyleProperty(name) || staying.count(name))
            staying.insert(name);
        else
            noted[name] = value;
    }
    // Runs after the attributes so that a declaration overwrites an attribute of the same name, as
    // in CSS. With the attribute fill="red" and the declaration fill:blue, the value moved is
    // blue.
    for (const Declaration& declaration : binding.declarations)
        if (IsStyleProperty(declaration.name) && !staying.count(declaration.name))
            noted[declaration.name] = declaration.value;
    std::vector<Declaration> movable;
    movable.reserve(noted.size());
    for (const auto& [name, value] : noted)
        movable.push_back(Declaration{name, std::string(TrimCssSpace(value)), false});
    return movable;
}

// Compares from cheap to costly, and the order also keeps the pointers valid to use: `model` is
// read only after it is known to be non-null and equal to the recorded one. The snapshot holds
// shared ownership of the styles object, so an equal address there means the same object.
bool CheckGeneratePlanCurrent(const qvSvgDocument& document, const GenerateStylesSnapshot& snapshot,
                              Diagnostic& diagnostic)
{
    const wxlunasvg::Document* model = document.GetElementModel();
    const swsvg::EmbeddedStyles* styles = document.GetEmbeddedStyles().get();
    const swsvg::EmbeddedStyles* recorded = snapshot.styles.get();
    bool same = &document == snapshot.document && model && model == snapshot.elementDocument && styles == recorded;
    if (same && snapshot.styles)
        same = snapshot.styles->revision == snapshot.stylesRevision &&
               snapshot.styles->sheetEnabled == snapshot.sheetEnabled;
    same = same && document.IsModified() == snapshot.modified && document.GetRootColorText() == snapshot.rootColor &&
           document.GetWidthText() == snapshot.widthText && document.GetHeightText() == snapshot.heightText;
    if (!same)
        return diagnostic.Fail(kGenerateStale,
                               SW_TEXT("The icon changed after analysis. Run Embed Styles in Icon again to review its "
                                       "current appearance."));
    const std::vector<SVGElement*> elements = CollectElements(*model);
    bool sameElements = elements.size() == snapshot.elements.size();
    // The recorded pointer is only compared, never followed; the serial is read from the live
    // element. The size test beforehand keeps the index within both lists.
    for (std::size_t i = 0; sameElements && i < elements.size(); ++i)
        sameElements = elements[i] == snapshot.elements[i].element &&
                       static_cast<std::uint32_t>(elements[i]->serial()) == snapshot.elements[i].serial;
    if (!sameElements)
        return diagnostic.Fail(kGenerateStale,
                               SW_TEXT("The icon's elements changed after analysis. Run Embed Styles in Icon again."));
    return true;
}

bool CheckGeneratePlanFresh(const qvSvgDocument& document, const GenerateStylesSnapshot& snapshot,
                            Diagnostic& diagnostic)
{
    // This has to come first: the loop below follows the recorded element pointers, which is valid
    // only once they have been matched with the live elements.
    if (!CheckGeneratePlanCurrent(document, snapshot, diagnostic))
        return false;
    for (const GenerateStylesSnapshot::Entry& entry : snapshot.elements)
        if (entry.element->attributes() != entry.attributes)
            return diagnostic.Fail(
                kGenerateStale,
                SW_TEXT("The icon's properties changed after analysis. Run Embed Styles in Icon again."));
    // Bindings are refreshed again and projected in full, which catches authored changes that do
    // not show in the attribute lists compared above.
    const std::shared_ptr<DocumentStyles> refreshed = RefreshDocumentBindings(document);
    std::string text;
    if (!ProjectGenerateText(document, *refreshed, nullptr, 9, text, diagnostic))
        return false;
    if (text != snapshot.projectedSource)
        return diagnostic.Fail(
            kGenerateStale,
            SW_TEXT("The icon's authored properties changed after analysis. Run Embed Styles in Icon again."));
    return true;
}

bool PlanGenerateStyles(qvSvgDocument& document, GenerateStylesPlan& plan, Diagnostic& diagnostic,
                        const ElementLockTest& isLocked, const std::function<bool()>& cancel)
{
    plan = GenerateStylesPlan{};
    diagnostic.Clear();
    // Standard exceptions become an ordinary failure carrying their text, and the plan is emptied
    // again so that the caller never sees a partly filled one.
    try {
        return AnalyzeGenerateStyles(document, plan, diagnostic, isLocked, cancel);
    } catch (const std::exception& error) {
        plan = GenerateStylesPlan{};
        return diagnostic.Fail("svg.styles.generate_failed", error.what());
    }
}

bool ValidateGeneratedNames(const GenerateStylesPlan& plan, const std::vector<std::string>& names,
                            Diagnostic& diagnostic, std::size_t* failingIndex)
{
    // The largest size_t means that no particular name is to blame. It is also what remains when
    // the plan itself is refused, before any name has been looked at.
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    if (failingIndex)
        *failingIndex = kNone;
    if (!plan.snapshot || names.size() != plan.styles.size())
        return diagnostic.Fail("svg.styles.generate_plan", SW_TEXT("Analyze the icon before creating its styles."));
    // The views point into `names`, which outlives the set, so no strings are copied.
    std::set<std::string_view> earlier;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Set before the checks of this name, so any of the returns below leaves the right index
        // behind.
        if (failingIndex)
            *failingIndex = i;
        const std::string& name = names[i];
        if (!IsValidClassName(name))
            return diagnostic.Fail("svg.styles.generate_name",
                                   SW_TEXT("Use a valid class name without a leading dot or "
                                           "spaces."));
        if (plan.snapshot->usedClassNames.count(name))
            return diagnostic.Fail("svg.styles.generate_name_collision",
                                   SW_TEXT("This class name is already used by the icon. Choose another name."));
        if (!earlier.insert(name).second)
            return diagnostic.Fail("svg.styles.generate_name_duplicate",
                                   SW_TEXT("Each generated style must have a different name."));
    }
    if (failingIndex)
        *failingIndex = kNone;
    diagnostic.Clear();
    return true;
}

// Works on a copy of the analysed styles and on clones of the elements, so neither the snapshot
// nor the document changes. The output arguments are emptied first and filled only after every
// check has passed.
bool BuildGeneratedStyles(const qvSvgDocument& document, const GenerateStylesSnapshot& snapshot,
                          const std::vector<std::string>& names, std::shared_ptr<DocumentStyles>& styles,
                          std::vector<ElementAttributes>& attributes, Diagnostic& diagnostic,
                          const ElementLockTest& isLocked)
{
    styles.reset();
    attributes.clear();
    if (!snapshot.refreshedStyles || names.size() != snapshot.generatedStyles.size())
        return diagnostic.Fail("svg.styles.generate_plan", SW_TEXT("Analyze the icon before creating its styles."));
    auto result = std::make_shared<DocumentStyles>(*snapshot.refreshedStyles);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string identity;
        if (!CreateRule(*result, names[i], snapshot.generatedStyles[i].declarations, identity, diagnostic))
            return false;
    }
    if (!result->rules.empty())
        result->sheetEnabled = true;

    std::vector<ElementAttributes> changes;
    for (const GenerateStylesSnapshot::Entry& entry : snapshot.elements) {
        if (entry.styleIndex < 0)
            continue;
        const auto index = static_cast<std::size_t>(entry.styleIndex);
        for (SVGElement* at = entry.element; at; at = at->parentElement())
            if (AskGenerateLocked(isLocked, at))
                return diagnostic.Fail("svg.styles.locked",
                                       SW_TEXT("Unlock the affected artwork before creating styles in this icon."));
        // Elements with a style index had a binding when they were analysed, and these bindings
        // are a copy of the same ones, so the lookup finds an existing entry rather than creating
        // an empty one.
        StyleBinding& binding = result->bindings[entry.element];
        const std::string& name = names[index];
        // One more token must still fit, hence the refusal at the maximum itself. The byte limit
        // leaves room for the separating space: 1,048,570 bytes plus a name of 5 gives exactly
        // 1,048,575 and passes, and the space makes it 1,048,576.
        if (SplitClassList(binding.classText).size() >= kMaxClassTokens ||
            binding.classText.size() + name.size() > kMaxGeneratedClassBytes)
            return diagnostic.Fail("svg.styles.generate_classes",
                                   SW_TEXT("An element has too many class names to add an icon style safely."));
        if (!binding.classText.empty())
            binding.classText += ' ';
        binding.classText += name;
        // The moved properties must leave the element, because an inline declaration outranks a
        // class rule and would keep the shared style from having any effect on it.
        for (const Declaration& moved : snapshot.generatedStyles[index].declarations) {
            binding.preservedAttributes.erase(moved.name);
            std::erase_if(binding.declarations,
                          [&moved](const Declaration& declaration) { return declaration.name == moved.name; });
        }
        const std::unique_ptr<wxlunasvg::SVGNode> node = entry.element->clone(false);
        auto* copy = static_cast<SVGElement*>(node.get());
        // Repeats until nothing is left to remove, so that no earlier class entry survives beside
        // the new one.
        while (copy->removeAttribute(PropertyID::Class)) {
        }
        copy->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Class, binding.classText);
        CaptureProjectedValues(*copy, binding);
        binding.serial = entry.serial;
        changes.emplace_back(entry.element, copy->attributes());
    }
    ++result->revision;

    std::string after;
    if (!ProjectGenerateText(document, *result, nullptr, 9, after, diagnostic))
        return false;
    // The icon must open again once it carries a sheet, through the whole
    // road a file takes (the reader, the mapping and the canonical pass):
    // a result that would not is refused here, before the user reviews any
    // name, rather than saved into a file that no longer opens.
    {
        // Reading the text with the style reader and loading it into a separate document test
        // different things, and both must succeed. Only the first supplies its own diagnostic.
        ImportSource reopened;
        if (!ReadDocumentStyles(after, reopened)) {
            diagnostic = reopened.diagnostic;
            return false;
        }
        qvSvgDocument trial;
        if (!trial.LoadFromUtf8(after, wxString(), true))
            return diagnostic.Fail("svg.styles.generate_oracle",
                                   SW_TEXT("The generated styles could not be validated without changing the icon."));
    }
    const std::unique_ptr<wxlunasvg::Document> first = wxlunasvg::Document::loadFromData(snapshot.projectedSource);
    const std::unique_ptr<wxlunasvg::Document> second = wxlunasvg::Document::loadFromData(after);
    if (!first || !second)
        return diagnostic.Fail("svg.styles.generate_oracle",
                               SW_TEXT("The generated styles could not be validated without changing the icon."));
    // Both texts must give back as many elements as were analysed, so an element lost in the
    // projection itself is noticed as well as one lost by adding the styles.
    if (CollectElements(*first).size() != snapshot.elements.size() ||
        CollectElements(*second).size() != snapshot.elements.size())
        return diagnostic.Fail("svg.styles.generate_mapping",
                               SW_TEXT("Generating styles would change the icon's structure."));
    const AppearanceComparison computed = CompareComputedAppearance(*first, *second);
    if (computed.kind == AppearanceComparison::Kind::ElementTypeDiffers)
        return diagnostic.Fail("svg.styles.generate_mapping",
                               SW_TEXT("Generating styles would change an element's type."));
    if (computed.kind == AppearanceComparison::Kind::PropertyDiffers)
        return diagnostic.Fail("svg.styles.generate_appearance",
                               sw::TextNote(SW_TEXT("A property cannot be moved into a shared style without changing "
                                                    "its meaning: {property}. The icon was not modified."))
                                   .Value("property", computed.property));
    // Matching computed values are not taken as sufficient: the two icons are also rendered and
    // compared. A comparison that cannot be made counts as a refusal, so only an identical result
    // goes on.
    switch (CompareRenderedIcons(*first, *second)) {
    case RenderComparison::NotCheckable:
        return diagnostic.Fail("svg.styles.generate_render",
                               SW_TEXT("The generated styles could not be checked against the original appearance."));
    case RenderComparison::Differs:
        return diagnostic.Fail(
            "svg.styles.generate_appearance",
            SW_TEXT("Generating these styles would change the icon's rendered appearance. The icon was "
                    "not modified."));
    case RenderComparison::Identical:
        break;
    }
    styles = std::move(result);
    attributes = std::move(changes);
    return true;
}

bool PrepareGenerateStyles(qvSvgDocument& document, const GenerateStylesPlan& plan,
                           const std::vector<std::string>& names, std::unique_ptr<sw::Command>& command,
                           Diagnostic& diagnostic, std::function<void()> refresh, const ElementLockTest& isLocked)
{
    command.reset();
    diagnostic.Clear();
    // The order matters: the name check refuses a plan without a snapshot, and only then is the
    // snapshot dereferenced.
    if (!ValidateGeneratedNames(plan, names, diagnostic) ||
        !CheckGeneratePlanFresh(document, *plan.snapshot, diagnostic))
        return false;
    std::shared_ptr<DocumentStyles> styles;
    std::vector<ElementAttributes> attributes;
    if (!BuildGeneratedStyles(document, *plan.snapshot, names, styles, attributes, diagnostic, isLocked))
        return false;
    // The styles and the attribute lists come from the same build and are handed over together, so
    // the rules and the classes that refer to them take effect in one command.
    command = MakeEditCommand(document, std::move(styles), std::move(attributes), plan.snapshot->rootColor,
                              std::move(refresh), true);
    diagnostic.Clear();
    return true;
}

}  // namespace swsvgstyles
