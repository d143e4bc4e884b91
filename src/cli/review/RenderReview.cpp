/*
 * Decides whether one input SVG may go on to its command, and describes what it contains.
 * ReviewInput drives the stages in order: source check, sprite probe, active-content scan,
 * geometry preflight, then the raster gate with the budget walk and, for inspect, the attribute
 * inspection. Each stage runs only while the input is still valid and adds its notes and members
 * to one InputReview. The budget and inspection walks share one WalkCancel, so an interrupt seen
 * inside a walk is still known to the stage that called it.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <wx/xml/xml.h>

#include "cli/review/InputReview.h"
#include "common/raster/ExportGate.h"
#include "common/text/XmlText.h"
#include "common/text/InlineStyleText.h"
#include "common/text/XmlDocumentLoad.h"
#include "sprites/engine/SpriteSource.h"
#include "svg/optimize/ActiveContent.h"
#include "svg/optimize/PassiveCss.h"

namespace swcli {

namespace {

// These three limit the tree as it stands once each use element is replaced by what it points to,
// not the file's own element count. Ten nested groups that each use the next one twice already
// stand for more than a thousand copies of the innermost.
constexpr std::uint64_t kMaxExpandedNodes = 100000;
constexpr std::uint64_t kMaxReferenceLevels = 64;
constexpr std::uint64_t kMaxExpandedDepth = 512;
constexpr std::uint64_t kMaxStyleRules = 4096;
constexpr std::uint64_t kMaxSelectorWork = 33554432;
constexpr std::uint64_t kStyleElementWork = 2000000;
// These bound the reported list, not the input: a longer value, or a new one once the list is
// full, is left out and the inspection goes on.
constexpr std::size_t kMaxPaints = 256;
constexpr std::size_t kMaxPaintBytes = 256;

// Elements a walk visits between two looks at the interrupt flag: a few
// microseconds of work, so that an interrupted review of a drawing of
// megabytes stops at once, while the flag is not read per node.
constexpr std::uint64_t kNodesPerCancelPoll = 4096;

// The interrupt query of one walk; an empty query never stops it.
class WalkCancel {
public:
    // Keeps the pointer and not a copy, so the function must outlive the walk. A null pointer and
    // an empty function both mean that nothing stops it.
    explicit WalkCancel(const std::function<bool()>* cancel = nullptr) : m_cancel(cancel) {}

    // True once the query answered true; asked every kNodesPerCancelPoll
    // calls.
    bool Stop()
    {
        // The answer is latched, so a recursion that is unwinding stops at each level without
        // asking again. The first 4095 calls return false unasked, so a small drawing may finish
        // without one query; ReviewInput therefore also asks directly between its stages.
        if (m_stopped)
            return true;
        if (!m_cancel || !*m_cancel || ++m_visits % kNodesPerCancelPoll != 0)
            return false;
        m_stopped = (*m_cancel)();
        return m_stopped;
    }
    bool Stopped() const { return m_stopped; }

private:
    const std::function<bool()>* m_cancel;
    std::uint64_t m_visits = 0;
    bool m_stopped = false;
};

// The toolkit's tree in one linear pass: its own loader is quadratic in a
// long text or attribute.
bool LoadXml(const std::string& text, wxXmlDocument& document, bool keepWhitespace)
{
    // A document without a root counts as a failure, so callers may use GetRoot() without a null
    // test.
    return sw::LoadXmlDocument(text, document, keepWhitespace ? wxXMLDOC_KEEP_WHITESPACE_NODES : wxXMLDOC_NONE) &&
           document.GetRoot();
}

// Drops a namespace prefix, so that "svg:use" and "use" are held to the same limits; a name
// without a colon comes back whole.
std::string LocalName(const wxString& name)
{
    const std::string text = name.utf8_string();
    const std::size_t colon = text.rfind(':');
    return colon == std::string::npos ? text : text.substr(colon + 1);
}

bool IsNoFilter(const wxString& value)
{
    // Trim changes the string it is called on, hence the copy of the const argument. Empty text
    // counts as no filter, just like "none" in any letter case.
    const wxString trimmed = wxString(value).Trim(true).Trim(false).Lower();
    return trimmed.empty() || trimmed == "none";
}

// A "filter" declaration in a style sheet's text, comments included: a
// filter named in a comment only makes the warning err on the safe side.
bool SheetDeclaresFilter(const std::string& sheet)
{
    // The word counts as a property only with a delimiter or the sheet's start before it and a
    // colon after optional blanks: "filter : x" matches, while "backdrop-filter:" fails on the "-"
    // before it. The value is not read, so "filter:none" in a sheet matches too.
    for (std::size_t at = sheet.find("filter"); at != std::string::npos; at = sheet.find("filter", at + 6)) {
        const bool starts = at == 0 || sheet[at - 1] == '{' || sheet[at - 1] == ';' || sheet[at - 1] == ' ' ||
                            sheet[at - 1] == '\t' || sheet[at - 1] == '\n' || sheet[at - 1] == '\r';
        std::size_t after = at + 6;
        while (after < sheet.size() && (sheet[after] == ' ' || sheet[after] == '\t'))
            ++after;
        if (starts && after < sheet.size() && sheet[after] == ':')
            return true;
    }
    return false;
}

// Whether the icon asks for an SVG filter anywhere: a filter element, a
// filter attribute or style declaration, or one in a style sheet. The
// raster exports draw without filters, so such an icon renders differently.
bool UsesSvgFilter(const wxXmlNode* root)
{
    // An explicit stack instead of recursion, so nesting costs no call depth. The visiting order
    // is of no importance, because the first hit settles the answer.
    std::vector<const wxXmlNode*> pending{root};
    while (!pending.empty()) {
        const wxXmlNode* node = pending.back();
        pending.pop_back();
        if (!node || node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const std::string local = LocalName(node->GetName());
        if (local == "filter")
            return true;
        if (node->HasAttribute("filter") && !IsNoFilter(node->GetAttribute("filter")))
            return true;
        if (node->HasAttribute("style") && !IsNoFilter(sw::FindInlineStyleValue(node->GetAttribute("style"), "filter")))
            return true;
        // Whatever is not an element inside a style element is taken as sheet text, and each such
        // piece is searched on its own.
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() == wxXML_ELEMENT_NODE)
                pending.push_back(child);
            else if (local == "style" && SheetDeclaresFilter(child->GetContent().utf8_string()))
                return true;
        }
    }
    return false;
}

// The size of one element with its references expanded: the elements it stands for including
// itself, the longest chain of nested references, and the height of the tree below it. A leaf
// costs 1, 0 and 1.
struct Cost {
    std::uint64_t nodes = 0;
    std::uint64_t levels = 0;
    std::uint64_t depth = 0;
};

// Two passes over one tree. Index must run first, since it fills the id table through which CostOf
// follows references. The flags start as passing and are only ever cleared, so the first breach
// decides. Nodes are held by pointer, so the document must outlive the walk and stay unchanged.
class BudgetWalk {
public:
    explicit BudgetWalk(WalkCancel& cancel) : m_cancel(cancel) {}

    std::uint64_t elements = 0;
    bool stylesheetSupported = true;
    std::uint64_t stylesheetBytes = 0;
    std::uint64_t selectorWork = 0;
    bool boundedSurfaces = true;
    bool withinBudget = true;

    void Index(const wxXmlNode* element)
    {
        if (m_cancel.Stop())
            return;
        ++elements;
        const std::string local = LocalName(element->GetName());
        if (local == "style") {
            std::string sheet;
            for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
                // Child elements make the sheet's text incomplete, so its work could not be
                // estimated and the stylesheet is refused.
                if (child->GetType() == wxXML_ELEMENT_NODE)
                    stylesheetSupported = false;
                else
                    sheet += child->GetContent().utf8_string();
            }
            const std::uint64_t length = sheet.size();
            stylesheetBytes += length;
            // An estimate of the selectors: each "{" opens a block, each "," may add a selector,
            // and one is added on top. Commas inside values count as well, so it errs high. The 13
            // bytes "a,b{fill:red}" give 1 + 1 + 1 = 3 rules and 3 * 13 = 39 units of work.
            const std::uint64_t rules = static_cast<std::uint64_t>(std::count(sheet.begin(), sheet.end(), '{')) +
                                        static_cast<std::uint64_t>(std::count(sheet.begin(), sheet.end(), ',')) + 1;
            // The remaining work is divided by the length instead of multiplying first, so the
            // test cannot overflow, and an empty sheet skips the division. A single sheet of 10000
            // bytes may have 3355 rules (33554432 / 10000, rounded down); 3356 are refused.
            if (rules > kMaxStyleRules)
                stylesheetSupported = false;
            else if (length > 0 && (kMaxSelectorWork - std::min(selectorWork, kMaxSelectorWork)) / length < rules)
                stylesheetSupported = false;
            else
                selectorWork += rules * length;
        }
        // Presence alone is enough: one of these inside defs that nothing refers to still clears
        // the flag.
        if (local == "pattern" || local == "mask" || local == "clipPath")
            boundedSurfaces = false;
        wxString id;
        // Duplicate ids are kept as a list. CostOf charges a reference with every element of that
        // id, so whichever one a renderer picks is covered by the estimate.
        if (element->GetAttribute("id", &id))
            m_ids[id.utf8_string()].push_back(element);
        for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                Index(child);
    }

    // Costs an element depth first, its children and then the targets of a use. The depth argument
    // counts the steps taken from the root down to here, while the depth in the returned cost is
    // measured from this element downwards.
    Cost CostOf(const wxXmlNode* element, std::uint64_t depth)
    {
        if (!element || element->GetType() != wxXML_ELEMENT_NODE)
            return {};
        // A shared target is walked once however many uses point at it, which keeps the time low
        // even where the expansion grows exponentially. The depth test below is skipped for a
        // remembered element, but Add still checks the full height at each ancestor.
        if (const auto found = m_memo.find(element); found != m_memo.end())
            return found->second;
        // Clearing the flag here only ends the loops of the callers. BudgetOfTree asks Stopped()
        // before it reads the flag, so an interrupt is not reported as a breach of the budget.
        if (m_cancel.Stop()) {
            withinBudget = false;
            return {};
        }
        // An element already on the current path has been reached through itself, as when a use
        // points at a group around it. Without this test the recursion would not end; the depth
        // limit also bounds the call stack.
        if (depth > kMaxExpandedDepth || m_active.count(element)) {
            withinBudget = false;
            return {kMaxExpandedNodes + 1, kMaxReferenceLevels + 1, kMaxExpandedDepth + 1};
        }
        m_active.insert(element);
        Cost cost{1, 0, 1};
        for (const wxXmlNode* child = element->GetChildren(); child && withinBudget; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            Add(cost, CostOf(child, depth + 1), false);
        }
        // Both spellings of the attribute are followed, and an element that carries both is
        // charged for both.
        if (withinBudget && LocalName(element->GetName()) == "use") {
            for (const wxXmlAttribute* attribute = element->GetAttributes(); attribute && withinBudget;
                 attribute = attribute->GetNext()) {
                if (attribute->GetName() != "href" && attribute->GetName() != "xlink:href")
                    continue;
                std::string reference = attribute->GetValue().utf8_string();
                const auto first = reference.find_first_not_of(" \t\r\n");
                if (first == std::string::npos)
                    continue;
                reference = reference.substr(first, reference.find_last_not_of(" \t\r\n") + 1 - first);
                // Only a fragment such as "#icon" names something in this tree; any other
                // reference adds no cost here.
                if (reference.empty() || reference[0] != '#')
                    continue;
                const auto target = m_ids.find(reference.substr(1));
                // A reference to an unknown id expands to nothing, so the use costs just itself
                // and its children.
                if (target == m_ids.end())
                    continue;
                for (const wxXmlNode* referenced : target->second) {
                    if (!withinBudget)
                        break;
                    Add(cost, CostOf(referenced, depth + 1), true);
                }
            }
        }
        // Taken off the path so that a later sibling may refer to the same target without looking
        // like a cycle. A cost stored after the budget broke may be partial, but withinBudget is
        // not set again, so it cannot turn into a pass.
        m_active.erase(element);
        m_memo[element] = cost;
        return cost;
    }

private:
    void Add(Cost& cost, const Cost& part, bool reference)
    {
        // Clamped to one past the limit, which is enough to fail and keeps repeated doubling from
        // overflowing: 60000 + 60000 is stored as 100001.
        cost.nodes = std::min(cost.nodes + part.nodes, kMaxExpandedNodes + 1);
        // Only a reference adds a level, while a child and a reference both add a step of depth. A
        // use of a use of a path has levels 2: 0 for the path, 1 for the inner use, 2 for the
        // outer.
        cost.levels = std::max(cost.levels, part.levels + (reference ? 1 : 0));
        cost.depth = std::max(cost.depth, part.depth + 1);
        if (cost.nodes > kMaxExpandedNodes || cost.levels > kMaxReferenceLevels || cost.depth > kMaxExpandedDepth)
            withinBudget = false;
    }

    WalkCancel& m_cancel;
    std::map<std::string, std::vector<const wxXmlNode*>> m_ids;
    std::map<const wxXmlNode*, Cost> m_memo;
    // The elements between the root and the one being costed, with followed references included.
    std::set<const wxXmlNode*> m_active;
};

void InspectNode(const wxXmlNode* node, std::uint64_t& total, std::map<std::string, std::uint64_t>& byType,
                 std::uint64_t& withId, std::uint64_t& gradients, std::set<std::string>& paints,
                 bool& usesCurrentColor, WalkCancel& cancel)
{
    // Siblings in a loop and children by recursion: the source checks bound
    // the nesting, not the number of siblings.
    for (; node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (cancel.Stop())
            return;
        const wxString& name = node->GetName();
        ++total;
        // Counted under the name as the tree holds it, so a prefixed and an unprefixed spelling
        // get separate rows.
        ++byType[name.utf8_string()];
        if (node->HasAttribute("id"))
            ++withId;
        if (name == "linearGradient" || name == "radialGradient")
            ++gradients;
        for (const wxXmlAttribute* attribute = node->GetAttributes(); attribute; attribute = attribute->GetNext()) {
            const std::string value = attribute->GetValue().utf8_string();
            const wxString& key = attribute->GetName();
            // The set drops duplicates and gives the report a sorted order. Paints written inside
            // a style attribute are not listed, whereas currentColor is looked for in the value of
            // every attribute, style included.
            if ((key == "fill" || key == "stroke" || key == "stop-color" || key == "color") &&
                paints.size() < kMaxPaints && value.size() <= kMaxPaintBytes)
                paints.insert(value);
            if (value.find("currentColor") != std::string::npos)
                usesCurrentColor = true;
        }
        InspectNode(node->GetChildren(), total, byType, withId, gradients, paints, usesCurrentColor, cancel);
    }
}

constexpr std::uint64_t kMaxGeometryValueBytes = 262144;
constexpr std::uint64_t kMaxGeometryBytes = 2097152;

// Adds up the geometry text over the whole tree in `total`, which the caller starts at 0; the
// first value that does not fit ends the walk with false.
bool WithinGeometryBudget(const wxXmlNode* element, std::uint64_t& total)
{
    // Skips the element with everything below it, so geometry stored in metadata uses up none of
    // the budget.
    if (element->GetName() == "metadata")
        return true;
    for (const char* name : {"d", "points"}) {
        wxString value;
        if (!element->GetAttribute(name, &value))
            continue;
        const std::uint64_t length = value.utf8_string().size();
        // `total` cannot exceed the limit, because a value is added only after this test, so the
        // subtraction does not wrap. With 2000000 bytes counted, a value of 97152 bytes just fits
        // and one of 97153 fails. Lengths are UTF-8 bytes, not characters.
        if (length > kMaxGeometryValueBytes || length > kMaxGeometryBytes - total)
            return false;
        total += length;
    }
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && !WithinGeometryBudget(child, total))
            return false;
    return true;
}

// The budget walk; false without a message when `cancel` stopped it.
bool BudgetOfTree(const wxXmlNode* root, std::string& message, WalkCancel& cancel)
{
    BudgetWalk walk(cancel);
    walk.Index(root);
    // An interrupted index is incomplete, so none of its figures may be judged.
    if (cancel.Stopped())
        return false;
    // Weighs the elements of the whole drawing against all sheets together, which is why it has to
    // wait for the end of Index. Sheets of 2000 bytes allow 1000 elements; a drawing without style
    // text skips the test and with it a division by zero.
    if (!walk.stylesheetSupported ||
        (walk.stylesheetBytes != 0 && walk.elements > kStyleElementWork / walk.stylesheetBytes)) {
        message = "SVG stylesheet layout exceeds the safe CLI work budget; simplify or inline the stylesheet.";
        return false;
    }
    if (!walk.boundedSurfaces) {
        message = "CLI v1 raster rendering does not yet support SVG patterns, masks or clip paths because their "
                  "intermediate surfaces cannot be safely bounded. The source was not changed.";
        return false;
    }
    // Comes last because it needs the finished id table and is pointless for a drawing refused
    // above.
    walk.CostOf(root, 0);
    if (cancel.Stopped())
        return false;
    if (!walk.withinBudget) {
        message = "SVG local references exceed the safe rendering budget (100000 expanded nodes, depth 512, 64 "
                  "reference levels, no cycles).";
        return false;
    }
    return true;
}

// The inspection walk; adds nothing when `cancel` stopped it.
void InspectTree(const wxXmlNode* root, nlohmann::json& item, WalkCancel& cancel)
{
    std::uint64_t total = 0;
    std::uint64_t withId = 0;
    std::uint64_t gradients = 0;
    std::map<std::string, std::uint64_t> byType;
    std::set<std::string> paints;
    bool usesCurrentColor = false;
    // The walk also follows the siblings of the node it is given; after a root these can be
    // comments or processing instructions, which it passes over.
    InspectNode(root, total, byType, withId, gradients, paints, usesCurrentColor, cancel);
    if (cancel.Stopped())
        return;
    // An attribute that is absent is reported as an empty string, so the three members exist for
    // each inspected drawing. The root must not be null.
    item["dimensions"] = {{"width", root->GetAttribute("width", "").utf8_string()},
                          {"height", root->GetAttribute("height", "").utf8_string()},
                          {"viewBox", root->GetAttribute("viewBox", "").utf8_string()}};
    nlohmann::json types = nlohmann::json::object();
    for (const auto& [name, count] : byType)
        types[name] = count;
    item["elements"] = {{"total", total}, {"byType", types}, {"withId", withId}, {"gradients", gradients}};
    item["paints"] = nlohmann::json::array();
    for (const std::string& paint : paints)
        item["paints"].push_back(paint);
    item["usesCurrentColor"] = usesCurrentColor;
    item["inspectionScope"] = "Authored attributes; not computed CSS or complete SVG conformance.";
}

}  // namespace

void AddSpriteInventory(const swsprite::Source& sprite, nlohmann::json& item)
{
    // Row i describes entry i. ReviewInput depends on that order when it takes a row by the index
    // FindSpriteEntry returned.
    const std::vector<swsprite::Entry>& entries = sprite.Entries();
    nlohmann::json rows = nlohmann::json::array();
    for (const swsprite::Entry& entry : entries)
        rows.push_back({{"id", entry.id.utf8_string()},
                        {"name", entry.title.utf8_string()},
                        {"editable", entry.editable},
                        {"reason", entry.reason.utf8_string()}});
    item["type"] = "svg-sprite";
    item["inspectionScope"] = "sprite-container";
    item["entryCount"] = entries.size();
    item["entries"] = std::move(rows);
}

bool GeometrySourcePreflight(const std::string& utf8, Diagnostic& diagnostic, const std::string& commandWords)
{
    // Words outside these four fall through to the outline prefix, so another command with codes
    // of its own needs its own branch here.
    const std::string prefix = commandWords == "resize"          ? "cli.resize"
                               : commandWords == "auto-gradient" ? "cli.auto_gradient"
                               : commandWords == "palette apply" ? "cli.palette"
                               : commandWords == "make-versions" ? "cli.versions"
                                                                 : "cli.outline";
    wxXmlDocument document;
    if (!LoadXml(utf8, document, false)) {
        diagnostic = Diagnostic{prefix + ".preflight_failed",
                                "Cannot parse the validated SVG for geometry source review.", "error", {}, 1};
        return false;
    }
    std::uint64_t total = 0;
    if (!WithinGeometryBudget(document.GetRoot(), total)) {
        diagnostic = Diagnostic{prefix + ".source_limit",
                                "SVG geometry data exceeds the safe CLI parsing budget (256 KiB per path/point list, "
                                "2 MiB total). Simplify or split the artwork; the source was not changed.",
                                "error", {}, 1};
        return false;
    }
    return true;
}

bool RenderBudget(const std::string& renderCopy, std::string& message)
{
    wxXmlDocument document;
    if (!LoadXml(renderCopy, document, false)) {
        message = "Cannot parse the safe SVG render copy.";
        return false;
    }
    return RenderBudget(document.GetRoot(), message);
}

bool RenderBudget(const wxXmlNode* root, std::string& message)
{
    // Without a query the walk cannot be stopped, so a false from here comes with a message.
    WalkCancel never;
    return BudgetOfTree(root, message, never);
}

void Inspect(const std::string& text, nlohmann::json& item)
{
    wxXmlDocument document;
    if (LoadXml(text, document, true))
        Inspect(document.GetRoot(), item);
}

void Inspect(const wxXmlNode* root, nlohmann::json& item)
{
    WalkCancel never;
    InspectTree(root, item, never);
}

InputReview ReviewInput(const InputFile& input, bool check, const std::function<bool()>& cancelRequested)
{
    // The explicit std::string matters: a bare character pointer converts to bool before it
    // converts to a string, so the call would pick this same overload again and recurse without
    // end.
    return ReviewInput(input, std::string(check ? "check" : "inspect"), cancelRequested);
}

InputReview ReviewInput(const InputFile& input, const std::string& commandWords,
                        const std::function<bool()>& cancelRequested)
{
    return ReviewInput(input, ReviewRequest{commandWords, commandWords == "make-versions", {}}, cancelRequested);
}

// `valid` only goes from true to false, and the stages after the first failure are skipped. Where
// inspect merely warns, it stays true and the review goes on. Members already added to the item
// remain after a failure, but not after an interrupt.
InputReview ReviewInput(const InputFile& input, const ReviewRequest& request,
                        const std::function<bool()>& cancelRequested)
{
    const std::string& commandWords = request.words;
    const bool check = commandWords == "check";
    const bool inspect = commandWords == "inspect";
    // Searching from position 0 backwards tests the start of the words and nothing else; the
    // trailing blank keeps a longer word that begins the same way from matching.
    const bool spriteCommand = commandWords.rfind("sprite ", 0) == 0;
    const bool writes = !check && !inspect;
    InputReview review;
    review.item = {{"path", ToGenericUtf8(input.path)},
                   {"relativePath", ToGenericUtf8(input.relativePath)},
                   {"byteSize", input.snapshot.byteSize},
                   {"sha256", input.snapshot.sha256}};
    SourceCheckResult source;
    bool valid = CheckSource(input.content, input.path, check, cancelRequested, source);
    // Only the notes are moved out; the checked text in `source` is still read by the stages
    // below.
    review.notes = std::move(source.notes);
    review.truncated = source.truncated;
    // Only the sprite warning is one that --fail-on warning turns into a
    // failure; the gate and budget warnings of inspect never fail it.
    auto note = [&](const char* code, std::string message, bool warning, bool failsOnWarning = false) {
        ReviewNote added;
        added.diagnostic = Diagnostic{code, std::move(message), warning ? "warning" : "error", input.path,
                                      warning ? 0 : 1};
        added.failsOnWarning = failsOnWarning;
        review.notes.push_back(std::move(added));
    };
    // The source check watches the interrupt flag itself. The stages after it
    // (sprite probe, preflight, gate, budget, inspection) each parse or walk
    // the whole drawing: the flag is looked at between them and inside the
    // walks, and an interrupt ends the input as a cancelled check instead of
    // letting it pass.
    WalkCancel walkCancel(&cancelRequested);
    // True only when this call is the one that ends the review. Afterwards `valid` is false, so
    // further calls return false and add no second note, and an input that had already failed
    // keeps its own finding instead of a cancelled one.
    auto interrupted = [&] {
        if (!valid || !(walkCancel.Stopped() || (cancelRequested && cancelRequested())))
            return false;
        review.notes.push_back(CancelledSourceNote(input.path));
        valid = false;
        // What the stages found so far is not reported for an input whose
        // review did not finish: it keeps only what names it.
        nlohmann::json named;
        for (const char* key : {"path", "relativePath", "byteSize", "sha256"})
            named[key] = review.item[key];
        review.item = std::move(named);
        return true;
    };
    interrupted();

    // Stays NotSprite when the probe is skipped, which is why the later stages test `valid` as
    // well as the kind.
    swsprite::Source::LoadResult kind = swsprite::Source::LoadResult::NotSprite;
    if (valid) {
        swsprite::Source sprite;
        wxString error;
        kind = sprite.LoadUtf8(source.utf8, &error);
        if (kind == swsprite::Source::LoadResult::Invalid) {
            note("cli.sprite.invalid",
                 error.empty() ? std::string("The SVG sprite could not be inspected safely.") : error.utf8_string(),
                 false);
            valid = false;
        } else if (kind == swsprite::Source::LoadResult::Loaded) {
            AddSpriteInventory(sprite, review.item);
            if (spriteCommand) {
                nlohmann::json capabilities = SpriteManagementCapabilities(sprite, std::nullopt);
                // True as soon as one of the changes to the sprite as a whole is allowed; those of
                // a single icon do not count here.
                bool canManage = false;
                for (const auto& [name, capability] : capabilities.items())
                    canManage = canManage || capability.at("allowed").get<bool>();
                review.item["managementCapabilities"] = std::move(capabilities);
                review.item["canManage"] = canManage;
                if (commandWords == "sprite create") {
                    note("cli.sprite.standalone_required", "sprite create requires a standalone SVG input.", false);
                    valid = false;
                }
                if (!request.entryId.empty()) {
                    std::size_t index = 0;
                    std::string message;
                    if (!FindSpriteEntry(sprite, request.entryId, index, message)) {
                        note("cli.sprite.entry_not_found", message, false);
                        valid = false;
                    } else {
                        // A copy of the inventory row, so the members added below appear under
                        // "entry" and not in the "entries" list.
                        nlohmann::json entry = review.item["entries"][index];
                        entry["index"] = index;
                        entry["managementCapabilities"] = SpriteManagementCapabilities(sprite, index);
                        if (commandWords == "sprite inspect") {
                            wxString projection;
                            wxString reason;
                            // An icon that cannot be projected is reported with its reason and
                            // does not make the input invalid.
                            const bool available = sprite.BuildEntrySource(index, projection, &reason);
                            entry["projectionAvailable"] = available;
                            if (available)
                                entry["projectionByteSize"] = projection.utf8_string().size();
                            else
                                entry["projectionReason"] = reason.utf8_string();
                        }
                        review.item["entry"] = std::move(entry);
                    }
                }
                if (commandWords == "sprite resources")
                    review.item["resources"] = SpriteResources(sprite);
            } else if (writes) {
                note("cli.sprite.operation_not_available",
                     "This single-icon command does not support SVG sprite input. No assets were written. Use sprite "
                     "commands with an explicit entry ID and output destination.",
                     false);
                valid = false;
            } else {
                // Both reading commands see the sprite as a container only.
                note("cli.sprite.limited_inspection",
                     "Container inventory only. Use sprite inspect/export with an explicit entry ID for an "
                     "individual icon.",
                     true, true);
            }
        }
    }
    interrupted();
    if (valid && kind == swsprite::Source::LoadResult::NotSprite) {
        // What runs script, loads a document or reaches outside the file is
        // refused on every road, the writing ones too, by the rule by which
        // the editor's sanitiser removes it: no transform writes it back.
        std::string text = source.utf8;
        sw::ScanXmlPrologForExport(text);
        wxXmlDocument whole;
        if (sw::LoadXmlDocument(text, whole, wxXMLDOC_NONE, &cancelRequested)) {
            swsvg::ActiveContentFinding found = swsvg::FindActiveContentFinding(whole.GetDocumentNode());
            // The page check runs only when the tree gave no finding, so an input gets at most one
            // note from this stage.
            if (found.what.empty()) {
                // The text is written back as it was read: a page must read
                // it as XML does.
                found.what = sw::FindElementPageKeepsOpen(text);
            }
            // CSS that only computes (a variable, calc()) is named for what
            // it is, not as a script; a url() that leaves the file is a
            // reference outside it.
            if (!found.css.empty() && found.css != swsvg::kCssUrlLeavingFile) {
                note("cli.svg.unsupported_resource", "Unsupported CSS: " + found.css + " in " + found.what + ".",
                     inspect);
                // The same condition chooses the severity of the note and the outcome, so they
                // agree: inspect warns and goes on, any other command gets an error and stops.
                valid = inspect;
            } else if (!found.what.empty()) {
                note("cli.svg.unsupported_resource",
                     "Scripts, active content and references outside the file are not supported: " + found.what +
                         ".",
                     inspect);
                valid = inspect;
            }
        }
    }
    interrupted();
    // The counterpart of the sprite branch above: sprite create takes a standalone drawing, and
    // each other sprite command refuses one.
    if (valid && kind == swsprite::Source::LoadResult::NotSprite && spriteCommand &&
        commandWords != "sprite create") {
        note("cli.sprite.required", "This command requires an SVG sprite document.", false);
        valid = false;
    }
    if (valid && kind == swsprite::Source::LoadResult::NotSprite && request.geometryPreflight) {
        Diagnostic preflight;
        if (!GeometrySourcePreflight(source.utf8, preflight, commandWords)) {
            // The preflight does not know the file, so the path is filled in here. Line and column
            // stay 0, as the limit concerns the whole drawing.
            preflight.path = input.path;
            ReviewNote added;
            added.diagnostic = std::move(preflight);
            review.notes.push_back(std::move(added));
            valid = false;
        }
    }
    interrupted();
    const bool gated = check || inspect || commandWords == "export";
    std::string accepted;  // what the gate let through, for the renderer
    if (valid && kind == swsprite::Source::LoadResult::NotSprite && gated) {
        // The gate's tree serves the budget and the inspection; without an
        // inspection, which reads every attribute, its outline holds all the
        // budget and the filter check read.
        std::string message;
        wxXmlDocument tree;
        const bool safe =
            inspect ? sw::CheckBatchExportSvgSafety(source.utf8, accepted, message, nullptr, &tree, &cancelRequested)
                    : sw::CheckBatchExportSvgSafety(source.utf8, accepted, message, tree, &cancelRequested);
        // interrupted() is called for its effect as well as its answer. A gate that was stopped
        // returns false too, and asking first records a cancelled check in place of a refusal.
        if (!safe && !interrupted()) {
            note("cli.svg.unsupported_resource", message, inspect);
            valid = inspect;
        } else if (safe && !interrupted()) {
            // The budget walk returns false without a message when it was stopped, so the
            // interrupt has to be ruled out before the note is written.
            if (!BudgetOfTree(tree.GetRoot(), message, walkCancel) && !interrupted()) {
                note("cli.svg.render_budget", message, inspect);
                valid = inspect;
            }
            if (valid && !interrupted() && commandWords == "export" && UsesSvgFilter(tree.GetRoot()))
                note("cli.export.filter_ignored",
                     "This icon uses SVG filters, which PNG and ICO exports do not draw; its outputs are rendered "
                     "without them.",
                     true, true);
        }
        // For inspect this is still reached after a budget warning, so an over-budget drawing gets
        // its inspection block; one the gate refused does not.
        if (valid && safe && inspect) {
            InspectTree(tree.GetRoot(), review.item, walkCancel);
            interrupted();
        }
    }
    interrupted();
    // Set after the last interrupted(), which replaces the whole item and would drop this member.
    review.item["valid"] = valid;
    review.valid = valid;
    if (valid && kind == swsprite::Source::LoadResult::NotSprite &&
        (commandWords == "export" || (commandWords == "make-versions" && request.geometryPreflight))) {
        // Sprites are left out, because the gate and the preflight did not run on them. For
        // make-versions the text stays empty, as the gate that fills it is not part of that
        // review.
        review.proven = true;
        review.provenText = std::move(accepted);
    }
    return review;
}

}  // namespace swcli
