/*
 * Keeps the editor's selection and answers questions about it: what is editable, its bounds, its
 * drawable elements and its path points. Editable paths are read lazily from the selected
 * elements, through a cache keyed by element serial that spares rereading data already seen. Code
 * that changes path data publishes, so that the next access reloads, while clearing the selection
 * drops the paths with nothing pending. Locks, layer rows and the active tool come from the
 * current editor host, so several answers depend on which host is installed.
 */
#include "commands/EditorSelection.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

#include <wx/strconv.h>

#include "commands/EditorHost.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"

namespace sw {

namespace {

using wxlunasvg::ElementID;

bool IsContainerKind(ElementID id) { return id == ElementID::G || id == ElementID::Svg; }

// The element's own visibility and its chain of ancestors, as the last
// layout left them.
bool IsShownAndOutsideDefinitions(const wxlunasvg::SVGElement* element)
{
    if (element->isVisibilityHidden())
        return false;
    // Visibility is asked of the element alone, since a visible child may show inside a hidden
    // parent. Display none or a hidden kind on any ancestor takes the whole subtree out, hence the
    // climb to the root.
    for (const wxlunasvg::SVGElement* at = element; at; at = at->parentElement())
        if (at->isDisplayNone() || at->isHiddenKind())
            return false;
    return true;
}

bool DirectSelectionActive() { return CurrentEditorHost().ActiveToolId() == kDirectSelectionToolId; }

// The parts read for a path element from one text of its data.
struct ReadPaths {
    // Compared along with the data, so an entry is reused only for the same element object. The
    // pointer is not owned.
    const wxlunasvg::SVGElement* element = nullptr;
    std::string data;
    std::vector<EditablePath> parts;
};

// The last two texts read for each path element: an undo or redo of an
// edit of thousands of paths puts back data that was read already, and the
// point tools then find its parts without reading the data again.
struct ReadPathGenerations {
    ReadPaths current;
    ReadPaths previous;
};

// Shared by the loading of the selection's paths and by ReadPathParts. It holds entries just for
// the paths of the last selection that had any.
std::unordered_map<int, ReadPathGenerations>& ReadPathCache()
{
    static std::unordered_map<int, ReadPathGenerations> cache;
    return cache;
}

// A path without data has nothing to edit; one with several subpaths is
// edited as one part per subpath.
std::vector<EditablePath> ReadEditableParts(wxlunasvg::SVGElement* element)
{
    std::vector<EditablePath> parts;
    EditablePath path;
    if (!path.LoadFromElement(wxlunasvg::Element(element)))
        return parts;
    const int serial = element->serial();
    // A path with a single piece is edited whole and linked with index -1. With two or more, each
    // piece becomes its own entry, linked with its position from 0.
    if (path.subpaths.size() < 2) {
        path.element = element;
        path.elementSerial = serial;
        path.Relink(-1, false);
        parts.push_back(std::move(path));
        return parts;
    }
    for (std::size_t j = 0; j < path.subpaths.size(); ++j) {
        EditablePath part = std::move(path.subpaths[j]);
        part.element = element;
        part.elementSerial = serial;
        part.isSubpath = true;
        part.Relink(static_cast<int>(j), false);
        parts.push_back(std::move(part));
    }
    return parts;
}

}  // namespace

// The caller gets a writable reference, so the revision goes up on each call, whether or not
// anything is then changed. Code that just looks should use ReadEditedPaths, which raises it only
// when a load happens.
std::vector<EditablePath>& EditorSelection::EditedPaths()
{
    std::vector<EditablePath>& paths = LoadPaths();
    ++pathsRevision;
    return paths;
}

const std::vector<EditablePath>& EditorSelection::ReadEditedPaths() { return LoadPaths(); }

std::vector<EditablePath>& EditorSelection::LoadPaths()
{
    if (!pathsPending)
        return loadedPaths;
    // Cleared before the early return below, so a selection without paths is not scanned again on
    // each access.
    pathsPending = false;
    ++pathsRevision;
    loadedPaths.clear();
    // A selection without paths (an undo clears the selection before it
    // puts it back) keeps what was read for the next one.
    if (std::none_of(selectedElements.begin(), selectedElements.end(), [](const wxlunasvg::Element& handle) {
            return handle.element() && handle.element()->id() == ElementID::Path;
        }))
        return loadedPaths;
    // The old cache is moved aside and entries are carried over one by one. Those of paths no
    // longer selected go with the local map, which keeps the cache from growing beyond the
    // selection.
    std::unordered_map<int, ReadPathGenerations> previous;
    previous.swap(ReadPathCache());
    std::unordered_map<int, ReadPathGenerations>& cache = ReadPathCache();
    for (const wxlunasvg::Element& handle : selectedElements) {
        wxlunasvg::SVGElement* element = handle.element();
        if (!element || element->id() != ElementID::Path)
            continue;
        const int serial = element->serial();
        // An element listed twice is edited once.
        if (cache.count(serial))
            continue;
        const std::string& data = element->getAttribute(wxlunasvg::PropertyID::D);
        ReadPathGenerations generations;
        const auto known = previous.find(serial);
        if (known != previous.end())
            generations = std::move(known->second);
        // Say data A was edited to B, so B is current and A previous. An undo brings back A, which
        // matches the previous text, and the two swap without reading. A further edit to C reads
        // C, keeps the text that was current and forgets the older one.
        const auto same = [&](const ReadPaths& read) { return read.element == element && read.data == data; };
        if (!same(generations.current)) {
            if (same(generations.previous))
                std::swap(generations.current, generations.previous);
            else
                generations = {ReadPaths{element, data, ReadEditableParts(element)}, std::move(generations.current)};
        }
        // Copied rather than moved, so edits to the loaded paths leave the cached parts as they
        // were read, ready for the next undo or redo.
        loadedPaths.insert(loadedPaths.end(), generations.current.parts.begin(), generations.current.parts.end());
        cache.emplace(serial, std::move(generations));
    }
    return loadedPaths;
}

// To be called once the elements hold the data wanted: the loaded paths are discarded and the next
// access reads from the elements again.
void EditorSelection::PublishPaths()
{
    loadedPaths.clear();
    pathsPending = true;
    ++pathsRevision;
}

// Unlike PublishPaths, leaves nothing pending: the list stays empty on later accesses until a
// reload is requested.
void EditorSelection::DropPaths()
{
    loadedPaths.clear();
    pathsPending = false;
    ++pathsRevision;
}

// Answers from the current generation alone; a match with the previous text still gives null. The
// pointer leads into the cache, so it must not be kept across a load that rebuilds it.
std::vector<EditablePath>* ReadPathParts(const wxlunasvg::SVGElement* element, const std::string& data)
{
    if (!element)
        return nullptr;
    std::unordered_map<int, ReadPathGenerations>& cache = ReadPathCache();
    const auto found = cache.find(element->serial());
    if (found == cache.end())
        return nullptr;
    ReadPaths& read = found->second.current;
    return read.element == element && read.data == data ? &read.parts : nullptr;
}

EditorSelection& GetEditorSelection()
{
    static EditorSelection selection;
    return selection;
}

void ClearSelection()
{
    EditorSelection& selection = GetEditorSelection();
    selection.WriteSelectedElements().clear();
    selection.selectedLayerRows.clear();
    selection.DropPaths();
    selection.selectedPointKeys.clear();
}

// Appends the element itself and then its descendants, without clearing the selection or checking
// for elements already in it.
void SelectSubtree(const wxlunasvg::Element& element)
{
    // Depth first with an explicit stack, children in document order.
    std::vector<wxlunasvg::SVGElement*> stack;
    if (element.element())
        stack.push_back(element.element());
    std::vector<wxlunasvg::Element>& selected = WriteSelectedElements();
    while (!stack.empty()) {
        wxlunasvg::SVGElement* current = stack.back();
        stack.pop_back();
        selected.emplace_back(current);
        const std::size_t mark = stack.size();
        for (wxlunasvg::SVGNode* child = current->firstChild(); child; child = child->nextSibling())
            if (child->isElement())
                stack.push_back(static_cast<wxlunasvg::SVGElement*>(child));
        // Children a, b, c are pushed in that order and turned into c, b, a, so a is popped next
        // and its subtree is finished before b begins.
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
    }
}

void ExtendSelectionWithDescendants()
{
    std::vector<wxlunasvg::Element>& selected = WriteSelectedElements();
    const std::size_t count = selected.size();
    if (count == 0)
        return;
    // A copy, because SelectSubtree appends to this same vector, and growth could invalidate the
    // iterators of a loop over it.
    const std::vector<wxlunasvg::Element> firsts(selected.begin(),
                                                 selected.begin() + static_cast<std::ptrdiff_t>(count));
    for (const wxlunasvg::Element& element : firsts)
        SelectSubtree(element);
    // Each starting element is listed twice by now, once from before and once from its own walk.
    // The host gets plain pointers and decides from its rows what ends up selected.
    std::vector<wxlunasvg::SVGElement*> elements;
    elements.reserve(selected.size());
    for (const wxlunasvg::Element& element : selected)
        elements.push_back(element.element());
    CurrentEditorHost().SelectElements(elements);
}

const std::vector<wxlunasvg::Element>& GetSelectedElements() { return GetEditorSelection().SelectedElements(); }

std::vector<wxlunasvg::Element>& WriteSelectedElements() { return GetEditorSelection().WriteSelectedElements(); }

bool IsCompoundPathElement(wxlunasvg::SVGElement* element)
{
    if (!element || element->id() != ElementID::Path)
        return false;
    const wxlunasvg::Element handle(element);
    if (!handle.hasAttribute("d"))
        return false;
    // The editable path splits its data into pieces only at a move after
    // the first character, and such a move always leaves at least two
    // pieces: the answer is a scan that stops at the first move past the
    // first character (a compound path's second piece comes soon), without
    // reading any number.
    // The editable path reads the text up to its first zero byte.
    const std::string& data = handle.getAttribute("d");
    const auto move = [](char c) { return c == 'M' || c == 'm' || c == '\0'; };
    // The search starts at the second character because the opening move only begins the first
    // piece. "M0 0L5 5" has no later move and is not compound; "M0 0L5 5M9 9" has one at index 8
    // and may be. A zero byte met first ends the text, so the answer is no.
    const auto first = data.size() < 2 ? data.end() : std::find_if(data.begin() + 1, data.end(), move);
    if (data.empty() || data.front() == '\0' || first == data.end() || *first == '\0')
        return false;
    // Data that is not UTF-8 reads as no data at all, one piece. Checking
    // that takes the whole text, so the answer is kept per element serial
    // (never reused in a run) with the attribute revision it was read at:
    // every refresh asks again about the whole selection, mostly unchanged.
    struct Known {
        std::uint64_t revision = 0;
        bool compound = false;
    };
    constexpr std::size_t kMaxKnownPaths = 200000;
    // One map per thread, so no locking is needed. At the limit the whole map is emptied, which
    // costs a new check per path but never a wrong answer.
    thread_local std::unordered_map<int, Known> known;
    const auto found = known.find(element->serial());
    if (found != known.end() && found->second.revision == element->attributeRevision())
        return found->second.compound;
    // Path data is nearly always ASCII, which is UTF-8 as it stands: only
    // text with other bytes is decoded to see.
    const bool ascii =
        std::none_of(data.begin(), data.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // With no output buffer the conversion only measures the text, and its failure value is what
    // tells invalid UTF-8.
    const bool compound = ascii || wxMBConvUTF8().ToWChar(nullptr, 0, data.c_str()) != wxCONV_FAILED;
    if (known.size() >= kMaxKnownPaths)
        known.clear();
    known[element->serial()] = Known{element->attributeRevision(), compound};
    return compound;
}

bool SelectionHasCompoundPath()
{
    for (const wxlunasvg::Element& element : GetSelectedElements())
        if (IsCompoundPathElement(element.element()))
            return true;
    return false;
}

bool SelectionHasBasicShape()
{
    for (const wxlunasvg::Element& element : GetSelectedElements()) {
        const wxlunasvg::SVGElement* e = element.element();
        // Paths are excluded by name, so a selection of paths alone gives false.
        if (e && wxlunasvg::isBasicShapeKind(e->id()) && e->id() != ElementID::Path)
            return true;
    }
    return false;
}

bool IsElementEditable(const wxlunasvg::Element& handle)
{
    const wxlunasvg::SVGElement* element = handle.element();
    if (!element || !IsShownAndOutsideDefinitions(element))
        return false;
    const EditorHost& host = CurrentEditorHost();
    // Without a layers list nothing counts as editable, which is also the answer under the default
    // host.
    if (!host.HasLayersList())
        return false;
    // A group or svg element is held back by a lock anywhere below it, since editing it would
    // reach the locked content.
    if (IsContainerKind(element->id()))
        return !host.IsElementLocked(element) && !host.HasLockedDescendant(element);
    return !host.IsElementLocked(element);
}

// The check matters just while the direct selection tool is active; with another tool every path
// passes. A path without an element pointer is looked up by serial among the layer rows, and
// counts as not editable when no row shows it.
bool IsEditable(const EditablePath& path)
{
    if (!DirectSelectionActive())
        return true;
    if (path.element)
        return IsElementEditable(wxlunasvg::Element(path.element));
    const EditorHost& host = CurrentEditorHost();
    const int rows = host.LayerRowCount();
    for (int row = 0; row < rows; ++row) {
        const wxlunasvg::SVGElement* element = host.LayerRowElement(row);
        if (!element || element->serial() != path.elementSerial)
            continue;
        return IsShownAndOutsideDefinitions(element) && !host.IsLockedForEditing(element);
    }
    return false;
}

bool DeselectUneditableElements()
{
    if (!DirectSelectionActive())
        return false;
    const std::vector<wxlunasvg::Element>& selected = GetSelectedElements();
    // An empty selection passes this test, so the result is false and the host is not called.
    if (std::all_of(selected.begin(), selected.end(), [](const wxlunasvg::Element& e) { return IsElementEditable(e); }))
        return false;
    EditorHost& host = CurrentEditorHost();
    // Nothing is removed here directly: the host collects the selection anew from its rows, and
    // the info is refreshed after that so it shows the new state.
    host.CollectSelection();
    host.RefreshSelectionInfo();
    return true;
}

void GetSelectionBounds(float& left, float& top, float& right, float& bottom)
{
    left = top = right = bottom = 0.f;
    bool first = true;
    for (const wxlunasvg::Element& element : GetSelectedElements()) {
        const wxlunasvg::Box box = element.computeBoundingBox();
        // The first box is taken as it is. Merging it with the initial zeros would stretch a box
        // from 10 to 20 into one from 0 to 20. An empty selection leaves all four at zero.
        if (first) {
            left = box.x;
            top = box.y;
            right = box.x + box.w;
            bottom = box.y + box.h;
            first = false;
            continue;
        }
        left = std::min(left, box.x);
        top = std::min(top, box.y);
        right = std::max(right, box.x + box.w);
        bottom = std::max(bottom, box.y + box.h);
    }
}

void GetSelectionBoundsWithFlag(float& x, float& y, float& width, float& height)
{
    float right = 0.f;
    float bottom = 0.f;
    GetSelectionBounds(x, y, right, bottom);
    width = right - x;
    height = bottom - y;
}

// The low 32 bits of a key hold the element serial, the bits above a point number. With stride S,
// number 3 is point 3 with no subpath named, while 2S + 5 is point 5 of subpath 2. The result
// points into the loaded paths and is good only until they are reloaded or dropped.
PathPoint* FindEditablePathPoint(PathPointKey key)
{
    if (key < 0)
        return nullptr;
    const int serial = static_cast<int>(static_cast<std::uint32_t>(key & 0xFFFFFFFFu));
    const std::int64_t number = key >> 32;
    const bool namesSubpath = number >= kPathPointKeySubpathStride;
    // Taken through EditedPaths, which raises the revision, because the caller can change the
    // point returned.
    for (EditablePath& path : GetEditorSelection().EditedPaths()) {
        if (path.elementSerial != serial || !IsEditable(path))
            continue;
        if (namesSubpath && path.subpathIndex != number / kPathPointKeySubpathStride)
            continue;
        const std::int64_t wanted = namesSubpath ? number % kPathPointKeySubpathStride : number;
        for (PathPoint& point : path.points) {
            // Subpath 0 adds nothing to the number, so its points look the same as those of an
            // undivided path. Such a key goes through all parts with this serial, and the first
            // match wins.
            const std::int64_t combined =
                point.subpathIndex < 1
                    ? point.index
                    : point.index + static_cast<std::int64_t>(kPathPointKeySubpathStride) * point.subpathIndex;
            if (point.index == wanted || combined == number)
                return &point;
        }
        // A key that names a subpath has exactly one path that can hold it.
        if (namesSubpath)
            return nullptr;
    }
    return nullptr;
}

// Visits elements in document order and may walk the whole tree, so a lookup costs time in
// proportion to the document.
wxlunasvg::SVGElement* FindElementBySerial(const wxlunasvg::Document* document, int serial)
{
    wxlunasvg::SVGElement* root = document ? document->rootElement() : nullptr;
    if (!root)
        return nullptr;
    std::vector<wxlunasvg::SVGElement*> stack{root};
    while (!stack.empty()) {
        wxlunasvg::SVGElement* current = stack.back();
        stack.pop_back();
        if (current->serial() == serial)
            return current;
        const std::size_t mark = stack.size();
        for (wxlunasvg::SVGNode* child = current->firstChild(); child; child = child->nextSibling())
            if (child->isElement())
                stack.push_back(static_cast<wxlunasvg::SVGElement*>(child));
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
    }
    return nullptr;
}

// Shapes are added and not entered, groups and svg elements are entered and not added. Any other
// kind, such as defs, is passed over with everything below it.
void CollectDrawableElements(const wxlunasvg::Element& element, std::vector<wxlunasvg::Element>& output,
                             std::unordered_set<int>* seen)
{
    std::vector<wxlunasvg::SVGElement*> stack;
    if (element.element())
        stack.push_back(element.element());
    while (!stack.empty()) {
        wxlunasvg::SVGElement* current = stack.back();
        stack.pop_back();
        if (wxlunasvg::isBasicShapeKind(current->id())) {
            // The insertion fails for a serial already collected. Without a set, repeats are kept.
            if (seen && !seen->insert(current->serial()).second)
                continue;
            output.emplace_back(current);
        } else if (IsContainerKind(current->id())) {
            const std::size_t mark = stack.size();
            for (wxlunasvg::SVGNode* child = current->firstChild(); child; child = child->nextSibling())
                if (child->isElement())
                    stack.push_back(static_cast<wxlunasvg::SVGElement*>(child));
            std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
        }
    }
}

std::vector<wxlunasvg::Element> CollectDrawableElementsOfSelection(const std::vector<wxlunasvg::Element>* elements,
                                                                   bool removeDuplicates)
{
    std::vector<wxlunasvg::Element> output;
    if (!elements)
        return output;
    // One set serves all the elements. With a group and its own rectangle both selected, the
    // rectangle comes out once, or twice when duplicates are kept.
    std::unordered_set<int> seen;
    for (const wxlunasvg::Element& element : *elements)
        CollectDrawableElements(element, output, removeDuplicates ? &seen : nullptr);
    return output;
}

}  // namespace sw
