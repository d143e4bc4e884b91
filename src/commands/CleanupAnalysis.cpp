/*
 * Examines the active icon and lists what could be tidied, giving each finding a severity, an
 * action and the serials of its elements. AnalyzeActiveIcon runs the analysis in English and,
 * where translations are set up, again in the interface language, then pairs the two lists by
 * position. The analysis gathers the drawables and their joint box, puts them through small
 * attribute and geometry predicates in a fixed order, and builds each finding's sentences by
 * filling placeholders in already translated templates. The language is chosen by one file-wide
 * flag without a lock, so two analyses must not run at the same time.
 */
#include "commands/CleanupAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_set>

#include <wx/colour.h>
#include <wx/translation.h>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "common/settings/Settings.h"
#include "geometry/PathEditor.h"
#include "svg/document/DocumentGradients.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

using wxlunasvg::ElementID;
using wxlunasvg::SVGElement;

// While set, the analysis writes its texts in English, as the bridge and
// logs read them; otherwise in the interface language.
bool g_cleanupEnglish = false;

// The argument is itself the English catalogue key, so callers pass a literal marked with
// wxTRANSLATE; a text without an entry comes back unchanged.
wxString CleanupTr(const char* text)
{
    const wxString english = wxString::FromUTF8(text);
    return g_cleanupEnglish ? english : wxGetTranslation(english);
}

// A text with a count, in the form its number takes: English "1 element",
// "2 elements"; each catalogue its own forms.
wxString CleanupTrPlural(const char* one, const char* many, std::size_t count)
{
    // Only exactly 1 takes the singular, so a count of 0 reads "0 elements".
    if (g_cleanupEnglish)
        return wxString::FromUTF8(count == 1 ? one : many);
    // The catalogue's own plural rule picks the form from the count; the "%zu" is still in the
    // result and is filled afterwards by FillCountPlaceholder.
    return wxGetTranslation(wxString::FromUTF8(one), wxString::FromUTF8(many), static_cast<unsigned>(count));
}

// Marks a count's text of a table for the catalogues as a plural entry; the
// row keeps the English, read through CleanupTrPlural where it is shown.
constexpr const char* CleanupCountText(const char* one, const char*) { return one; }

// An element kind's name whose English word also names a command or a tool
// ("Group"): a noun with its own entry, which a language may word apart.
wxString CleanupKindTr(const char* text)
{
    const wxString english = wxString::FromUTF8(text);
    // The empty second argument leaves the catalogue domain open. The third is the context, which
    // must stay the same word as in the callers' wxTRANSLATE_IN_CONTEXT, or the entry is not
    // found.
    return g_cleanupEnglish ? english : wxGetTranslation(english, wxString(), wxS("element"));
}

const std::string& CleanupOwnAttribute(const SVGElement* element, const char* name)
{
    // The function returns a reference, so a null element needs a string that outlives the call;
    // hence the static.
    static const std::string empty;
    return element ? element->getAttribute(std::string_view(name)) : empty;
}

// Folds A to Z only, whatever the locale; the bytes of non-ASCII UTF-8 characters pass through
// unchanged.
std::string CleanupLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Only elements count, so a group or defs holding nothing but other kinds of node is still
// childless here.
bool CleanupHasChildElement(const SVGElement* element)
{
    for (wxlunasvg::SVGNode* node : element->children())
        if (node->isElement())
            return true;
    return false;
}

// Searches depth first through the descendants' own visibility attributes, leaving out the element
// itself. IsHiddenElement needs it because visibility is inherited but can be overridden: a child
// with "visible" is painted inside a hidden group.
bool CleanupHasVisibleDescendant(const SVGElement* element)
{
    for (wxlunasvg::SVGNode* node : element->children()) {
        if (!node->isElement())
            continue;
        auto* child = static_cast<const SVGElement*>(node);
        if (CleanupLower(child->getAttribute(std::string_view("visibility"))) == "visible")
            return true;
        if (CleanupHasVisibleDescendant(child))
            return true;
    }
    return false;
}

float CleanupRoundAway(float v)
{
    return std::round(v);  // rounds halves away from zero
}

// Turns position and size into edges, so that boxes can be joined with plain min and max: x 4 and
// width 6 give left 4 and right 10. The const_cast is there because the wrapper is built from a
// non-const pointer.
GeometryBox CleanupBoxOf(const SVGElement* element)
{
    const wxlunasvg::Box box = wxlunasvg::Element(const_cast<SVGElement*>(element)).computeBoundingBox();
    return {box.x, box.y, box.x + box.w, box.y + box.h};
}

// The most frequent value; among equals the one seen first wins, so the
// choice depends only on the document.
template <typename Key> Key CleanupMostFrequent(const std::vector<Key>& order, const std::map<Key, int>& counts)
{
    // The list must not be empty, and each key in it must have a count, since at() throws for a
    // missing one. The callers meet both by adding a key to the list when they first count it.
    Key best = order.front();
    int bestCount = -1;
    for (const Key& key : order) {
        const int count = counts.at(key);
        // The comparison must stay strict for the first key to win a tie: values 2, 1, 1, 2 give
        // the order {2, 1} with two each, and 2 is kept. With >= the answer would be 1.
        if (count > bestCount) {
            best = key;
            bestCount = count;
        }
    }
    return best;
}

std::vector<std::int32_t> CleanupSerialsOf(const std::vector<SVGElement*>& elements)
{
    return CollectElementSerials(elements);
}

// Fills what the findings have in common. The title comes as English and is translated for the
// pass that is running; details, suggestion and the number or integer of the action are left to
// the caller.
CleanupIssue CleanupMakeIssue(const char* title, CleanupSeverity severity, CleanupAction action, bool lowRisk,
                              std::vector<std::int32_t> serials)
{
    CleanupIssue issue;
    issue.title = CleanupTr(title);
    issue.severity = severity;
    issue.action = action;
    issue.lowRisk = lowRisk;
    issue.serials = std::move(serials);
    // Reads the serials from the issue, because the parameter was moved from just above.
    issue.elementsText = DescribeIssueElements(issue.serials);
    return issue;
}

}  // namespace

// The document is tested first because the session lookup takes it by reference.
bool IsSpriteDocumentActive()
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* document = host.ActiveDocument();
    return document && host.SpriteSessionOf(*document) != nullptr;
}

// Keeps order and duplicates. The pointers are dereferenced unchecked, so the list must hold no
// null.
std::vector<std::int32_t> CollectElementSerials(const std::vector<wxlunasvg::SVGElement*>& elements)
{
    std::vector<std::int32_t> serials;
    serials.reserve(elements.size());
    for (const SVGElement* element : elements)
        serials.push_back(static_cast<std::int32_t>(element->serial()));
    return serials;
}

// Fills two parallel lists, so that before[i] is the snapshot of targets[i]; null elements are
// skipped in both. If `box` is given it receives the union of the elements' boxes, and it stays
// untouched when no element remains, in which case the result is false.
bool PrepareFixTargets(const std::vector<wxlunasvg::SVGElement*>& elements,
                       std::vector<wxlunasvg::SVGElement*>& targets, std::vector<ElementAttributeSnapshot>& before,
                       GeometryBox* box)
{
    targets.clear();
    before.clear();
    bool first = true;
    for (SVGElement* element : elements) {
        if (!element)
            continue;
        targets.push_back(element);
        before.emplace_back();
        before.back().Capture(element);
        if (box) {
            const GeometryBox b = CleanupBoxOf(element);
            // The first box is copied, not joined: otherwise the caller's starting values would
            // take part, and a box of zeros would stretch the union to the origin. After that,
            // horizontal extents 4 to 10 and 8 to 20 join to 4 to 20.
            if (first) {
                *box = b;
            } else {
                box->left = std::min(box->left, b.left);
                box->top = std::min(box->top, b.top);
                box->right = std::max(box->right, b.right);
                box->bottom = std::max(box->bottom, b.bottom);
            }
        }
        first = false;
    }
    return !targets.empty();
}

// Treats all the document's elements as if they were selected and hands the drawables among them
// to PrepareFixTargets. Without a document or model it returns false before touching the lists;
// when no drawable is found they come back empty, again with false.
bool CollectDocumentDrawables(std::vector<wxlunasvg::SVGElement*>& targets,
                              std::vector<ElementAttributeSnapshot>& before, GeometryBox* box)
{
    qvSvgDocument* document = CurrentEditorHost().ActiveDocument();
    if (!document || !document->GetElementModel())
        return false;
    std::vector<wxlunasvg::Element> index;
    for (SVGElement* element : document->GetElements())
        index.emplace_back(element);
    std::vector<SVGElement*> drawables;
    for (const wxlunasvg::Element& element : CollectDrawableElementsOfSelection(&index, true))
        drawables.push_back(element.element());
    return PrepareFixTargets(drawables, targets, before, box);
}

bool IsShapeElement(const wxlunasvg::SVGElement* element)
{
    return element && wxlunasvg::isBasicShapeKind(element->id());
}

// Looks at the element's own attribute only: a stroke inherited from a group does not count, and
// neither does one set in a style text.
bool HasOwnStroke(const wxlunasvg::SVGElement* element)
{
    const std::string& stroke = CleanupOwnAttribute(element, "stroke");
    return !stroke.empty() && stroke != "none";
}

float OwnStrokeWidth(const wxlunasvg::SVGElement* element)
{
    if (!HasOwnStroke(element))
        return 0.0f;
    const std::string& width = CleanupOwnAttribute(element, "stroke-width");
    // A stroke without a width is 1 wide, the SVG default. atof stops at the first character that
    // is no part of a number, so "2px" gives 2, and a text without a leading number gives 0.
    return width.empty() ? 1.0f : static_cast<float>(std::atof(width.c_str()));
}

int OwnLineCapKind(const wxlunasvg::SVGElement* element)
{
    const std::string& cap = CleanupOwnAttribute(element, "stroke-linecap");
    // The codes are 0 butt, 1 round and 2 square, the ones DescribeLineCap turns back into text,
    // so both must change together. A missing or unknown value counts as butt, the SVG default.
    return cap == "round" ? 1 : cap == "square" ? 2 : 0;
}

int OwnLineJoinKind(const wxlunasvg::SVGElement* element)
{
    const std::string& join = CleanupOwnAttribute(element, "stroke-linejoin");
    // The codes are 0 miter, 1 round and 2 bevel, as DescribeLineJoin reads them; 2 therefore
    // means something else than it does for caps. A missing value counts as miter, the SVG
    // default.
    return join == "round" ? 1 : join == "bevel" ? 2 : 0;
}

int OwnOpacityPercent(const wxlunasvg::SVGElement* element)
{
    // A missing attribute means fully opaque, the SVG default, so such an element takes part in
    // the opacity comparison as 100. The opacity of its ancestors is not multiplied in.
    if (!element || !element->hasAttribute(std::string_view("opacity")))
        return 100;
    return swsvg::ParseOpacityPercent(CleanupOwnAttribute(element, "opacity"));
}

bool IsHiddenElement(const wxlunasvg::SVGElement* element)
{
    if (!element)
        return false;
    const std::string visibility = CleanupLower(CleanupOwnAttribute(element, "visibility"));
    // Visibility alone does not hide a subtree, so a hidden group with a visible descendant is not
    // reported; deleting it would remove something that is painted.
    if (visibility == "hidden" || visibility == "collapse")
        return !CleanupHasVisibleDescendant(element);
    // display "none" takes the whole subtree out of the rendering and no descendant can bring
    // itself back, so no search is needed here.
    return CleanupLower(CleanupOwnAttribute(element, "display")) == "none";
}

// Looks one level down only: a group whose single child is an empty group is not empty itself,
// while the inner one is.
bool IsEmptyGroup(const wxlunasvg::SVGElement* element)
{
    return element && element->id() == ElementID::G && !CleanupHasChildElement(element);
}

// Tells whether any edge of the element's box would move by more than 0.01 when rounded to the
// grid. `snapped` may be null; otherwise it receives the rounded box even if the answer is false.
// The edges are rounded one by one, so the size can change too: 0.4 to 2.6 becomes 0 to 3 on the
// whole-pixel grid.
bool SnapBoxToPixelGrid(const wxlunasvg::SVGElement* element, bool halfPixel, GeometryBox* snapped)
{
    if (!element)
        return false;
    const GeometryBox box = CleanupBoxOf(element);
    // The half-pixel grid is the whole one shifted by 0.5: 2.3 becomes round(1.8) + 0.5 = 2.5
    // there, and 2 on the whole grid.
    auto snap = [halfPixel](float v) { return halfPixel ? CleanupRoundAway(v - 0.5f) + 0.5f : CleanupRoundAway(v); };
    const GeometryBox out{snap(box.left), snap(box.top), snap(box.right), snap(box.bottom)};
    if (snapped)
        *snapped = out;
    // The tolerance lets float noise pass, so an edge at 4.005 counts as being on the grid.
    return std::fabs(out.left - box.left) > 0.01f || std::fabs(out.top - box.top) > 0.01f ||
           std::fabs(out.right - box.right) > 0.01f || std::fabs(out.bottom - box.bottom) > 0.01f;
}

// A stroke lies half on each side of its outline, so an odd width fills whole pixels when the
// outline runs through pixel centres: 1 px around 2.5 covers exactly 2 to 3. Widths within 0.01 of
// 1 or 3 are the ones treated so.
bool UsesHalfPixelGrid(const wxlunasvg::SVGElement* element)
{
    if (!HasOwnStroke(element))
        return false;
    const float width = OwnStrokeWidth(element);
    return std::fabs(width - 1.0f) <= 0.01f || std::fabs(width - 3.0f) <= 0.01f;
}

// Appends to `output` without clearing it, parents before children in document order. It walks the
// whole tree below `from`, so gradients outside a defs are found as well.
void CollectUnusedGradients(wxlunasvg::SVGElement* from, std::vector<wxlunasvg::SVGElement*>& output)
{
    if (!from)
        return;
    if (from->id() == ElementID::LinearGradient || from->id() == ElementID::RadialGradient) {
        const std::string& id = from->getAttribute(std::string_view("id"));
        // A gradient without an id cannot be named by any url(#...), so it is unused without a
        // search. Otherwise the whole document is asked, not just the subtree being walked.
        if (id.empty() || !swsvg::isGradientReferenced(from->document(), wxString::FromUTF8(id)))
            output.push_back(from);
    }
    for (wxlunasvg::SVGNode* node : from->children())
        if (node->isElement())
            CollectUnusedGradients(static_cast<SVGElement*>(node), output);
}

// Judges the tree as it stands: a defs holding only unused gradients still has children and is not
// listed.
void CollectEmptyDefs(wxlunasvg::SVGElement* from, std::vector<wxlunasvg::SVGElement*>& output)
{
    if (!from)
        return;
    if (from->id() == ElementID::Defs && !CleanupHasChildElement(from))
        output.push_back(from);
    for (wxlunasvg::SVGNode* node : from->children())
        if (node->isElement())
            CollectEmptyDefs(static_cast<SVGElement*>(node), output);
}

wxString ElementKindLabel(const wxlunasvg::SVGElement* element)
{
    if (!element)
        return CleanupTr(wxTRANSLATE("Element"));
    switch (element->id()) {
    case ElementID::Circle:
        return CleanupTr(wxTRANSLATE("Circle"));
    case ElementID::Ellipse:
        return CleanupKindTr(wxTRANSLATE_IN_CONTEXT("element", "Ellipse"));
    case ElementID::G:
        return CleanupKindTr(wxTRANSLATE_IN_CONTEXT("element", "Group"));
    case ElementID::Line:
        return CleanupKindTr(wxTRANSLATE_IN_CONTEXT("element", "Line"));
    case ElementID::Path:
        return CleanupTr(wxTRANSLATE("Path"));
    case ElementID::Polygon:
        return CleanupTr(wxTRANSLATE("Polygon"));
    case ElementID::Polyline:
        return CleanupTr(wxTRANSLATE("Polyline"));
    case ElementID::Rect:
        return CleanupKindTr(wxTRANSLATE_IN_CONTEXT("element", "Rectangle"));
    case ElementID::Svg:
        return CleanupTr(wxTRANSLATE("SVG"));
    default:
        return CleanupTr(wxTRANSLATE("Element"));
    }
}

wxString ElementDisplayName(const wxlunasvg::SVGElement* element)
{
    if (!element)
        return CleanupTr(wxTRANSLATE("Unknown element"));
    const std::string& id = element->getAttribute(std::string_view("id"));
    if (!id.empty())
        return wxString::FromUTF8(id);
    // The serial is formatted first and goes in as text, giving for example "Circle #12"; the "%d"
    // of the template is merely a slot.
    return FillPlaceholders(wxString(wxS("%s #%d")),
                            {ElementKindLabel(element), wxString::Format("%d", element->serial())});
}

// One element is named, several are only counted. The name is looked up among the layer rows, so a
// serial without a row falls through to the plain count, "1 element".
wxString DescribeIssueElements(const std::vector<std::int32_t>& serials)
{
    EditorHost& host = CurrentEditorHost();
    if (serials.empty())
        return CleanupTr(wxTRANSLATE("No elements"));
    if (serials.size() == 1) {
        for (int row = 0; row < host.LayerRowCount(); ++row) {
            const SVGElement* element = host.LayerRowElement(row);
            if (element && element->serial() == serials.front())
                return ElementDisplayName(element);
        }
    }
    return FillCountPlaceholder(CleanupTrPlural("%zu element", "%zu elements", serials.size()), serials.size());
}

// The attribute's own value, as the suggestion's code reads it in every
// language.
wxString DescribeLineCap(int kind) { return wxString::FromUTF8(kind == 1 ? "round" : kind == 2 ? "square" : "butt"); }

// Takes the codes of OwnLineJoinKind; any code but 1 and 2 reads as miter.
wxString DescribeLineJoin(int kind) { return wxString::FromUTF8(kind == 1 ? "round" : kind == 2 ? "bevel" : "miter"); }

namespace {
// One row for each action, found by using the action's value as the index.
struct CleanupActionName {
    // English as the catalogue key; translated only when asked for, so the constant table does not
    // depend on the language in use.
    const char* label;
    // Never translated: the same text in every language.
    const char* identifier;
};
// The order of the rows must follow the values of CleanupAction, with 0 for no action. A row added
// in the middle without the same change to the enum would give all later actions a wrong label and
// identifier.
const CleanupActionName kCleanupActionNames[] = {
    {"", "none"},
    {wxTRANSLATE("Center content"), "center_canvas_content"},
    {wxTRANSLATE("Convert to paths"), "convert_basic_shapes_to_paths"},
    {wxTRANSLATE("Flatten transforms"), "flatten_transforms"},
    {wxTRANSLATE("Normalize stroke width"), "normalize_stroke_width"},
    {wxTRANSLATE("Normalize line caps"), "normalize_line_cap"},
    {wxTRANSLATE("Normalize line joins"), "normalize_line_join"},
    {wxTRANSLATE("Normalize opacity"), "normalize_opacity"},
    {wxTRANSLATE("Snap geometry to grid"), "snap_geometry_to_grid"},
    {wxTRANSLATE("Recolor with palette"), "recolor_with_palette"},
    {wxTRANSLATE("Remove unused defs/gradients"), "remove_unused_gradients_and_defs"},
    {wxTRANSLATE("Simplify path"), "simplify_path"},
    {wxTRANSLATE("Delete hidden elements"), "delete_hidden_elements"},
    {wxTRANSLATE("Delete transparent elements"), "delete_transparent_elements"},
    {wxTRANSLATE("Delete empty groups"), "delete_empty_groups"},
};
}  // namespace

wxString CleanupActionLabel(int action)
{
    // Action 0 is left out here, unlike in CleanupActionIdentifier, because its row has no label
    // to translate.
    if (action <= 0 || action >= static_cast<int>(std::size(kCleanupActionNames)))
        return wxString();
    return CleanupTr(kCleanupActionNames[action].label);
}

const char* CleanupActionIdentifier(int action)
{
    // A number outside the table is answered like action 0, so the caller always gets a valid
    // string literal.
    if (action < 0 || action >= static_cast<int>(std::size(kCleanupActionNames)))
        return "none";
    return kCleanupActionNames[action].identifier;
}

// Puts the texts, in order, where the template has printf-style markers, whatever type a marker
// names. Since the values are already text, a translation with a wrong or extra marker cannot make
// a printf read a missing argument. Markers beyond the last text stay as written, and texts beyond
// the last marker are dropped.
wxString FillPlaceholders(const wxString& templ, const std::vector<wxString>& texts)
{
    // None of these is the beginning of another, so the order of the list does not affect which
    // one matches.
    static const char* const kPlaceholders[] = {"%zu", "%zd", "%Iu", "%llu", "%lu", "%u", "%d", "%i", "%s"};
    // One pass from left to right: "%%" of the template shows as "%", and an
    // inserted text is never scanned again.
    wxString out;
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < templ.length()) {
        // Must come before the markers and take both characters at once; otherwise the second "%"
        // of "%%d" would be read as the start of a "%d". With the text "50", "%d%%" becomes "50%".
        if (templ[i] == '%' && i + 1 < templ.length() && templ[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        if (templ[i] == '%' && next < texts.size()) {
            bool filled = false;
            for (const char* placeholder : kPlaceholders) {
                const wxString p(placeholder);
                if (templ.compare(i, p.length(), p) == 0) {
                    out += texts[next++];
                    i += p.length();
                    filled = true;
                    break;
                }
            }
            if (filled)
                continue;
        }
        // Reached by ordinary characters, by a lone "%" and by markers for which no text is left.
        out += templ[i];
        ++i;
    }
    return out;
}

wxString FillFirstPlaceholder(const wxString& templ, const wxString& text) { return FillPlaceholders(templ, {text}); }

// The count may fill any of the known markers, which is why templates written with "%d" work here
// as well as those with "%zu".
wxString FillCountPlaceholder(const wxString& templ, std::size_t count)
{
    return FillFirstPlaceholder(templ, wxString::Format("%zu", count));
}

namespace {

// Runs once for each language, and AnalyzeActiveIcon matches the two results by position. No
// condition or ordering in here may therefore depend on a translated text. The checks are
// independent of each other, so one element can appear in several findings.
std::vector<CleanupIssue> AnalyzeIcon()
{
    std::vector<CleanupIssue> issues;
    EditorHost& host = CurrentEditorHost();
    if (IsSpriteDocumentActive())
        return issues;
    qvSvgDocument* document = host.ActiveDocument();
    if (!document || !document->GetElementModel())
        return issues;
    std::vector<SVGElement*> drawables;
    std::vector<ElementAttributeSnapshot> before;
    GeometryBox box;
    // An icon without drawables ends the analysis here, before the checks for empty groups and
    // unused gradients too.
    if (!CollectDocumentDrawables(drawables, before, &box))
        return issues;
    const std::vector<std::int32_t> all = CleanupSerialsOf(drawables);

    // 1. Centring.
    const float dx = document->GetWidth() * 0.5f - (box.left + box.right) * 0.5f;
    // dx and dy are the move that would centre the drawing, positive to the right and down. On a
    // 24 by 24 canvas a box from 2 to 20 across and 3 to 21 down gives dx = 12 - 11 = 1 and dy =
    // 12 - 12 = 0, and dx alone is enough for a finding.
    const float dy = document->GetHeight() * 0.5f - (box.top + box.bottom) * 0.5f;
    if (std::fabs(dx) > 0.05f || std::fabs(dy) > 0.05f) {
        CleanupIssue issue = CleanupMakeIssue(wxTRANSLATE("Icon content is not centered"), kCleanupSuggestion,
                                              kCleanupCenterContent, true, all);
        // "%.2f" is not a marker FillPlaceholders knows, so this sentence goes through real printf
        // formatting. Its translations must keep both markers.
        issue.details = wxString::Format(
            CleanupTr(wxTRANSLATE("The drawing is offset by %.2f px horizontally and %.2f px vertically.")),
            static_cast<double>(dx), static_cast<double>(dy));
        issue.suggestion = CleanupTr(wxTRANSLATE(
            "Centering the visible objects on the canvas improves alignment and makes exports more predictable."));
        issues.push_back(std::move(issue));
    }

    // 2. Basic shapes.
    std::vector<SVGElement*> basic;
    // Chosen by exclusion: any drawable that is not already a path is listed.
    for (SVGElement* element : drawables)
        if (element->id() != ElementID::Path)
            basic.push_back(element);
    if (!basic.empty()) {
        CleanupIssue issue = CleanupMakeIssue(wxTRANSLATE("Basic shapes can be converted to paths"), kCleanupSuggestion,
                                              kCleanupConvertToPaths, false, CleanupSerialsOf(basic));
        // Both English forms read alike, but the count still selects among the forms a catalogue
        // has for this entry.
        issue.details = FillCountPlaceholder(
            CleanupTrPlural("%zu basic shape(s) can be converted to editable paths.",
                            "%zu basic shape(s) can be converted to editable paths.", basic.size()),
            basic.size());
        issue.suggestion =
            CleanupTr(wxTRANSLATE("Converting basic shapes to paths gives direct access to anchor points and "
                                  "makes path-level cleanup operations available."));
        issues.push_back(std::move(issue));
    }

    // 3. Transforms of shapes.
    std::vector<SVGElement*> transformed;
    // Goes through all the elements instead of the drawables, then keeps shapes only, so a
    // transform on a group is not reported.
    for (SVGElement* element : document->GetElements()) {
        if (!IsShapeElement(element))
            continue;
        wxString transform = wxString::FromUTF8(element->getAttribute(std::string_view("transform")));
        // Trims both ends of the local copy, so an attribute of blanks only counts as no
        // transform.
        if (!transform.Trim(true).Trim(false).empty())
            transformed.push_back(element);
    }
    if (!transformed.empty()) {
        CleanupIssue issue = CleanupMakeIssue(wxTRANSLATE("Transform attributes can be flattened"), kCleanupWarning,
                                              kCleanupFlattenTransforms, false, CleanupSerialsOf(transformed));
        issue.details = FillCountPlaceholder(
            CleanupTrPlural("%zu element(s) still rely on SVG transform attributes.",
                            "%zu element(s) still rely on SVG transform attributes.", transformed.size()),
            transformed.size());
        issue.suggestion =
            CleanupTr(wxTRANSLATE("Flattening transforms bakes the final geometry into each path or primitive "
                                  "so the SVG is easier to inspect, edit, and diff."));
        issues.push_back(std::move(issue));
    }

    // 4 to 6. Stroke width, caps and joins of the stroked drawables.
    std::vector<SVGElement*> stroked;
    for (SVGElement* element : drawables)
        if (HasOwnStroke(element))
            stroked.push_back(element);
    if (!stroked.empty()) {
        // Each of the next three findings lists all the stroked drawables, including those that
        // already have the most frequent value.
        const std::vector<std::int32_t> strokedSerials = CleanupSerialsOf(stroked);
        std::vector<std::string> keys;
        std::map<std::string, int> keyCounts;
        std::map<std::string, float> keyWidths;
        std::vector<int> caps, joins;
        std::map<int, int> capCounts, joinCounts;
        const int precision = CurrentSettings().decimalPrecision;
        for (SVGElement* element : stroked) {
            const float width = OwnStrokeWidth(element);
            // Widths are compared by their text at the precision set by the user, not as floats,
            // so widths that differ only beyond the decimals written do not count as inconsistent.
            const std::string key = swsvg::FormatCompactNumber(width, precision);
            // A new map entry starts at 0, so the old value is 0 exactly at a key's first
            // appearance. That keeps `keys` free of duplicates and in the order seen, on which
            // CleanupMostFrequent relies for ties.
            if (keyCounts[key]++ == 0)
                keys.push_back(key);
            keyWidths[key] = width;
            const int cap = OwnLineCapKind(element);
            if (capCounts[cap]++ == 0)
                caps.push_back(cap);
            const int join = OwnLineJoinKind(element);
            if (joinCounts[join]++ == 0)
                joins.push_back(join);
        }
        if (keys.size() >= 2) {
            // Widths 2, 1.5 and 2 give the keys "2" and "1.5" with counts 2 and 1, so the target
            // is "2". The issue carries the width as a number as well, looked up under the same
            // key.
            const std::string target = CleanupMostFrequent(keys, keyCounts);
            CleanupIssue issue = CleanupMakeIssue(wxTRANSLATE("Inconsistent stroke width"), kCleanupWarning,
                                                  kCleanupNormalizeStrokeWidth, true, strokedSerials);
            issue.number = keyWidths[target];
            issue.details = FillCountPlaceholder(
                CleanupTrPlural("%zu stroked elements do not use the same stroke width.",
                                "%zu stroked elements do not use the same stroke width.", stroked.size()),
                stroked.size());
            issue.suggestion = FillPlaceholders(
                CleanupTr(wxTRANSLATE("Normalize all stroked elements to %s px to keep the icon style consistent.")),
                {wxString::FromUTF8(target)});
            issues.push_back(std::move(issue));
        }
        // A missing cap was counted as butt, so one element without the attribute beside one with
        // "round" is enough for this finding.
        if (caps.size() >= 2) {
            const int target = CleanupMostFrequent(caps, capCounts);
            CleanupIssue issue = CleanupMakeIssue(wxTRANSLATE("Inconsistent line caps"), kCleanupSuggestion,
                                                  kCleanupNormalizeLineCap, true, strokedSerials);
            issue.integer = target;
            issue.details = CleanupTr(wxTRANSLATE("Stroked elements use different line cap settings."));
            issue.suggestion =
                FillPlaceholders(CleanupTr(wxTRANSLATE("Normalize stroke-linecap to %s for a cleaner icon set.")),
                                 {DescribeLineCap(target)});
            issues.push_back(std::move(issue));
        }
        if (joins.size() >= 2) {
            const int target = CleanupMostFrequent(joins, joinCounts);
            CleanupIssue issue = CleanupMakeIssue(wxTRANSLATE("Inconsistent line joins"), kCleanupSuggestion,
                                                  kCleanupNormalizeLineJoin, true, strokedSerials);
            issue.integer = target;
            issue.details = CleanupTr(wxTRANSLATE("Stroked elements use different line join settings."));
            issue.suggestion =
                FillPlaceholders(CleanupTr(wxTRANSLATE("Normalize stroke-linejoin to %s to keep corners consistent.")),
                                 {DescribeLineJoin(target)});
            issues.push_back(std::move(issue));
        }
    }

    // 7. Opacity.
    {
        std::vector<int> values;
        std::map<int, int> counts;
        // Elements without the attribute count as 100: with 100, 100 and 50 there are two values
        // and the target is 100.
        for (SVGElement* element : drawables) {
            const int percent = OwnOpacityPercent(element);
            if (counts[percent]++ == 0)
                values.push_back(percent);
        }
        if (values.size() >= 2) {
            const int target = CleanupMostFrequent(values, counts);
            CleanupIssue issue = CleanupMakeIssue(wxTRANSLATE("Inconsistent opacity"), kCleanupSuggestion,
                                                  kCleanupNormalizeOpacity, false, all);
            issue.integer = target;
            issue.details = CleanupTr(wxTRANSLATE("Drawable elements use different opacity values."));
            issue.suggestion = FillPlaceholders(
                CleanupTr(wxTRANSLATE("Normalize opacity to %d%% to keep the icon rendering consistent.")),
                {wxString::Format("%d", target)});
            issues.push_back(std::move(issue));
        }
    }

    // 8. Colours outside the selected palette.
    const std::vector<std::uint32_t> palette = host.SelectedPaletteColours();
    if (!palette.empty()) {
        const std::unordered_set<std::uint32_t> paletteSet(palette.begin(), palette.end());
        auto outside = [&](const std::string& text) {
            // A text that wxColour cannot read as a colour, such as a url(#...) reference, is
            // never outside the palette; the same goes for a missing attribute.
            if (text.empty())
                return false;
            wxColour colour;
            if (!colour.Set(wxString::FromUTF8(text)) || !colour.IsOk())
                return false;
            // Reserved colours stand for none, currentColor and gradients.
            if (colour.Alpha() == 0)
                return false;
            // Red sits in the lowest byte and alpha in the highest, so opaque red is 0xFF0000FF;
            // the palette's entries must be packed alike for the lookup to match. Alpha is part of
            // the comparison. It is widened before the shift because 255 << 24 does not fit a
            // signed int.
            const std::uint32_t rgba = colour.Red() | (colour.Green() << 8) | (colour.Blue() << 16) |
                                       (static_cast<std::uint32_t>(colour.Alpha()) << 24);
            return paletteSet.count(rgba) == 0;
        };
        std::vector<SVGElement*> off;
        for (SVGElement* element : drawables)
            if (outside(element->getAttribute(std::string_view("fill"))) ||
                outside(element->getAttribute(std::string_view("stroke"))))
                off.push_back(element);
        if (!off.empty()) {
            CleanupIssue issue = CleanupMakeIssue(wxTRANSLATE("Colors outside the active palette"), kCleanupWarning,
                                                  kCleanupRecolorWithPalette, false, CleanupSerialsOf(off));
            issue.details = FillCountPlaceholder(
                CleanupTrPlural("%zu element(s) use colors that are not present in the selected palette.",
                                "%zu element(s) use colors that are not present in the selected palette.", off.size()),
                off.size());
            issue.suggestion = CleanupTr(wxTRANSLATE("Recoloring with the active palette replaces each icon color with "
                                                     "the visually closest palette color."));
            issues.push_back(std::move(issue));
        }
    }

    // 9 to 11. Hidden, transparent and empty elements of the index.
    std::vector<SVGElement*> hidden, transparent, empty;
    // Uses all the elements, as groups matter here too. The three tests are not exclusive: an
    // empty group with display "none" is both hidden and empty.
    for (SVGElement* element : document->GetElements()) {
        if (element->id() == ElementID::Svg)
            continue;
        if (IsHiddenElement(element))
            hidden.push_back(element);
        if (OwnOpacityPercent(element) == 0)
            transparent.push_back(element);
        if (IsEmptyGroup(element))
            empty.push_back(element);
    }
    // What differs between the three findings; the loop below builds them all the same way.
    struct ListedRow {
        // Points to one of the local lists above, which must be complete before the loop reads
        // them.
        std::vector<SVGElement*>* elements;
        const char* title;
        CleanupAction action;
        const char* details;
        const char* suggestion;
    };
    const ListedRow listed[] = {
        {&hidden, wxTRANSLATE("Hidden elements"), kCleanupDeleteHidden,
         CleanupCountText("%zu element(s) are hidden and still stored in the SVG.",
                          "%zu element(s) are hidden and still stored in the SVG."),
         wxTRANSLATE("Removing hidden leftovers can reduce file size and simplify the layer tree.")},
        {&transparent, wxTRANSLATE("Fully transparent elements"), kCleanupDeleteTransparent,
         CleanupCountText("%zu element(s) have 0%% opacity and do not render.",
                          "%zu element(s) have 0%% opacity and do not render."),
         wxTRANSLATE("Deleting fully transparent elements keeps the SVG smaller and easier to maintain.")},
        {&empty, wxTRANSLATE("Empty groups"), kCleanupDeleteEmptyGroups,
         CleanupCountText("%zu group(s) do not contain any child elements.",
                          "%zu group(s) do not contain any child elements."),
         wxTRANSLATE("Removing empty groups simplifies the SVG hierarchy without changing the visible drawing.")},
    };
    for (const ListedRow& row : listed) {
        if (row.elements->empty())
            continue;
        CleanupIssue issue =
            CleanupMakeIssue(row.title, kCleanupSuggestion, row.action, false, CleanupSerialsOf(*row.elements));
        // One text serves as both forms because each row's singular and plural are identical; a
        // row whose English forms differ would need a second field. The "0%%" in the transparent
        // row comes out as "0%".
        issue.details = FillCountPlaceholder(CleanupTrPlural(row.details, row.details, row.elements->size()),
                                             row.elements->size());
        issue.suggestion = CleanupTr(row.suggestion);
        issues.push_back(std::move(issue));
    }

    // 12. Unused gradients and empty defs.
    {
        std::vector<SVGElement*> unused, emptyDefs;
        SVGElement* root = document->GetElementModel()->rootElement();
        // Both walks accept a null root and then find nothing, so the root needs no check.
        CollectUnusedGradients(root, unused);
        CollectEmptyDefs(root, emptyDefs);
        if (!unused.empty() || !emptyDefs.empty()) {
            // Given no serials, so CleanupMakeIssue writes "No elements" as the elements' text; it
            // is replaced further down.
            CleanupIssue issue = CleanupMakeIssue(wxTRANSLATE("Unused gradients or defs"), kCleanupSuggestion,
                                                  kCleanupRemoveUnusedDefs, false, {});
            // Counts the gradients alone: three unused gradients and one empty defs give 3, and
            // empty defs by themselves give 0.
            issue.integer = static_cast<std::int32_t>(unused.size());
            // Each count takes its own plural form; the sentence joins them.
            const wxString gradients = FillCountPlaceholder(
                CleanupTrPlural("%d unused gradient definition(s)", "%d unused gradient definition(s)", unused.size()),
                unused.size());
            const wxString blocks = FillCountPlaceholder(
                CleanupTrPlural("%d empty <defs> block(s)", "%d empty <defs> block(s)", emptyDefs.size()),
                emptyDefs.size());
            // Translators: the first %s is "N unused gradient definitions", the
            // second "N empty <defs> blocks", each already in its plural form.
            issue.details = FillPlaceholders(CleanupTr(wxTRANSLATE("%s and %s were found.")), {gradients, blocks});
            issue.suggestion =
                CleanupTr(wxTRANSLATE("Cleaning unused gradient definitions removes dead SVG resources and deletes "
                                      "empty <defs> containers left behind after imports or edits."));
            issue.elementsText = CleanupTr(wxTRANSLATE("Defs/Gradients"));
            issues.push_back(std::move(issue));
        }
    }

    // 13. Off-grid geometry.
    std::vector<SVGElement*> offGrid;
    // Each element is measured against the grid its own stroke calls for; only the yes or no is
    // wanted, so no box is passed.
    for (SVGElement* element : drawables)
        if (SnapBoxToPixelGrid(element, UsesHalfPixelGrid(element), nullptr))
            offGrid.push_back(element);
    if (!offGrid.empty()) {
        CleanupIssue issue = CleanupMakeIssue(wxTRANSLATE("Off-grid geometry"), kCleanupSuggestion, kCleanupSnapToGrid,
                                              false, CleanupSerialsOf(offGrid));
        issue.details = FillCountPlaceholder(
            CleanupTrPlural("%zu element(s) have bounding boxes that are offset from the pixel grid.",
                            "%zu element(s) have bounding boxes that are offset from the pixel grid.", offGrid.size()),
            offGrid.size());
        issue.suggestion = CleanupTr(wxTRANSLATE(
            "This cleanup moves each element so its bounding box aligns to the pixel grid. Stroked elements "
            "with 1 px or 3 px strokes are aligned to half-pixel coordinates."));
        issues.push_back(std::move(issue));
    }

    // 14. Complex paths.
    for (SVGElement* element : drawables) {
        if (element->id() != ElementID::Path)
            continue;
        EditablePath path;
        if (!path.LoadFromElement(wxlunasvg::Element(element)))
            continue;
        int anchors = 0;
        // Anchors are taken either from the path itself or from its subpaths, never from both, so
        // none is counted twice.
        if (path.subpaths.empty())
            anchors = path.CountAnchors();
        for (const EditablePath& subpath : path.subpaths)
            anchors += subpath.CountAnchors();
        // 20 anchors still pass and 21 are reported. Each such path gets a finding of its own, so
        // this action can occur several times in the result.
        if (anchors <= 20)
            continue;
        CleanupIssue issue = CleanupMakeIssue(wxTRANSLATE("Complex path"), kCleanupSuggestion, kCleanupSimplifyPath,
                                              false, {static_cast<std::int32_t>(element->serial())});
        // Widened from float, so the stored double is not equal to the literal 0.1.
        issue.number = static_cast<double>(0.1f);
        issue.integer = anchors;
        // An id that itself contains "%d" is shown as it is, because inserted texts are not
        // scanned again.
        issue.details = FillPlaceholders(CleanupTrPlural("%s contains %d anchor points.",
                                                         "%s contains %d anchor points.",
                                                         static_cast<std::size_t>(anchors)),
                                         {ElementDisplayName(element), wxString::Format("%d", anchors)});
        issue.suggestion = CleanupTr(
            wxTRANSLATE("Simplifying over-detailed paths can reduce SVG size and make manual editing easier."));
        // Names the path directly, since the text from CleanupMakeIssue is a mere count when the
        // path has no layer row.
        issue.elementsText = ElementDisplayName(element);
        issues.push_back(std::move(issue));
    }
    return issues;
}

}  // namespace

std::vector<CleanupIssue> AnalyzeActiveIcon()
{
    // The English pass is what the bridge reports; the window shows the
    // second pass, in the interface language, where one is set.
    std::vector<CleanupIssue> issues;
    {
        g_cleanupEnglish = true;
        // Clears the flag at the end of this block, also when the analysis throws. It has to be
        // cleared before the second pass, which would otherwise be English again, as would later
        // labels from CleanupActionLabel.
        struct Restore {
            ~Restore() { g_cleanupEnglish = false; }
        } restore;
        issues = AnalyzeIcon();
    }
    // Without a translations object there is no second pass, and the English texts are used for
    // showing as well.
    const std::vector<CleanupIssue> shown = wxTranslations::Get() ? AnalyzeIcon() : std::vector<CleanupIssue>();
    const bool matched = shown.size() == issues.size();
    for (std::size_t i = 0; i < issues.size(); ++i) {
        CleanupIssue& issue = issues[i];
        // `matched` is tested first, so shown[i] is read only when both lists have the same
        // length. If the lengths or the actions differ, the issue serves as its own source and its
        // English texts are shown.
        const CleanupIssue& in = matched && shown[i].action == issue.action ? shown[i] : issue;
        issue.shownTitle = in.title;
        issue.shownDetails = in.details;
        issue.shownSuggestion = in.suggestion;
        issue.shownElements = in.elementsText;
    }
    return issues;
}

}  // namespace sw
