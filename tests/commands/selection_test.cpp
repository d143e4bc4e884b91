// The editor selection and its questions about editability, bounds and
// drawable elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace {

// Checks the editor selection against a small icon and a test host that plays the layers list. The
// fixture loads the icon, fills the host's rows in document order, installs the host and clears
// the selection; its destructor undoes this, because host and selection are global and outlive a
// test. Tests put elements into the selection and then ask about locks, kinds, bounds or points.
// Edited paths are published first and read later, and their result is compared with a direct read
// of the same data.
const char kSelectionIcon[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" id="root" viewBox="0 0 64 64">)"
    R"(<g id="group"><path id="p1" d="M0 0H4"/><path id="p2" d="M0 0H4V4M10 10H12"/></g>)"
    R"(<rect id="top" x="2" y="3" width="10" height="5"/><rect id="hidden" visibility="hidden" width="1" height="1"/>)"
    R"(<g id="off" display="none"><rect id="underOff" width="1" height="1"/></g>)"
    R"(<defs><rect id="inDefs" width="1" height="1"/></defs>)"
    R"(<g id="holder"><rect id="lockedChild" x="-4" y="20" width="1" height="1"/></g><path id="bare"/>)"
    R"(<text id="words">Hi</text></svg>)";

// The layers list as a fake: one row per element in document order, a set of
// locked ids, and a selection that collecting publishes into the editor
// selection.
class SelectionTestHost : public sw::EditorHost {
public:
    wxlunasvg::Document* document = nullptr;
    // Pointers into the fixture's document, not owned. Their order decides the order in which
    // SelectElements publishes a selection.
    std::vector<wxlunasvg::SVGElement*> rows;
    std::set<std::string> locked;
    int tool = 0;
    // The two counters show whether the code under test turned to the host at all, which the
    // selection alone could not tell.
    int selectCalls = 0;
    int collectCalls = 0;

    bool HasLayersList() const override { return true; }
    int ActiveToolId() const override { return tool; }
    int LayerRowCount() const override { return static_cast<int>(rows.size()); }
    // There is no range check: the row must lie between 0 and LayerRowCount() - 1.
    wxlunasvg::SVGElement* LayerRowElement(int row) const override { return rows[row]; }
    bool IsElementLocked(const wxlunasvg::SVGElement* element) const override
    {
        return locked.count(element->getAttribute("id")) != 0;
    }
    // Searches the whole subtree depth first and stops at the first locked element. The element
    // itself is not counted; IsLockedForEditing adds it.
    bool HasLockedDescendant(const wxlunasvg::SVGElement* element) const override
    {
        for (const wxlunasvg::SVGNode* child = element->firstChild(); child; child = child->nextSibling())
            if (child->isElement()) {
                auto* e = static_cast<const wxlunasvg::SVGElement*>(child);
                if (IsElementLocked(e) || HasLockedDescendant(e))
                    return true;
            }
        return false;
    }
    // Locks work upwards here: with "lockedChild" locked, "holder" counts as locked for editing as
    // well, although its own id is not in the set.
    bool IsLockedForEditing(const wxlunasvg::SVGElement* element) const override
    {
        return IsElementLocked(element) || HasLockedDescendant(element);
    }
    // Goes through the rows and not through the request, so the selection comes out in document
    // order, an element requested twice is added once, and locked ones are left out.
    void SelectElements(const std::vector<wxlunasvg::SVGElement*>& elements) override
    {
        ++selectCalls;
        auto& selected = sw::GetEditorSelection().WriteSelectedElements();
        selected.clear();
        for (wxlunasvg::SVGElement* row : rows)
            if (std::count(elements.begin(), elements.end(), row) && !IsElementLocked(row))
                selected.emplace_back(row);
    }
    // Drops what may not be edited from the selection in place and returns whether anything is
    // left.
    bool CollectSelection() override
    {
        ++collectCalls;
        auto& selected = sw::GetEditorSelection().WriteSelectedElements();
        selected.erase(std::remove_if(selected.begin(), selected.end(),
                                      [](const wxlunasvg::Element& e) { return !sw::IsElementEditable(e); }),
                       selected.end());
        return !selected.empty();
    }
};

// The document is a member, so it is created before the constructor body runs and destroyed after
// the destructor body, when selection and host are already gone.
struct SelectionFixture : ::testing::Test {
    std::unique_ptr<wxlunasvg::Document> document = wxlunasvg::Document::loadFromData(kSelectionIcon);
    // Only observes the host: ownership passes to InstallEditorHost, so the pointer must not be
    // used once another host has been installed.
    SelectionTestHost* host = nullptr;

    SelectionFixture()
    {
        // Brings the layout up to date before a test asks for boxes or visibility.
        document->updateLayout();
        auto owned = std::make_unique<SelectionTestHost>();
        host = owned.get();
        host->document = document.get();
        // Walks the tree with a stack instead of recursion, taking an element before its children.
        std::vector<wxlunasvg::SVGElement*> stack{document->rootElement()};
        while (!stack.empty()) {
            wxlunasvg::SVGElement* e = stack.back();
            stack.pop_back();
            host->rows.push_back(e);
            std::vector<wxlunasvg::SVGElement*> children;
            for (wxlunasvg::SVGNode* c = e->firstChild(); c; c = c->nextSibling())
                if (c->isElement())
                    children.push_back(static_cast<wxlunasvg::SVGElement*>(c));
            // Pushed in reverse so that the first child is popped first. The rows then begin root,
            // group, p1, p2, top, as in the document.
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
        sw::InstallEditorHost(std::move(owned));
        sw::ClearSelection();
    }
    ~SelectionFixture() override
    {
        // The selection refers to elements of the document, so it is emptied while the document
        // still exists.
        sw::ClearSelection();
        sw::InstallEditorHost(nullptr);
    }

    wxlunasvg::Element Get(const char* id) const { return document->getElementById(id); }
    std::vector<std::string> SelectedIds() const
    {
        std::vector<std::string> ids;
        for (const wxlunasvg::Element& e : sw::GetSelectedElements())
            ids.push_back(e.getAttribute("id"));
        return ids;
    }
};

TEST_F(SelectionFixture, ExtendingWithDescendantsSelectsEachOnce)
{
    // With an empty selection nothing happens, and the host is not even called.
    sw::ExtendSelectionWithDescendants();
    EXPECT_EQ(host->selectCalls, 0);
    EXPECT_TRUE(sw::GetSelectedElements().empty());

    sw::WriteSelectedElements().push_back(Get("group"));
    sw::ExtendSelectionWithDescendants();
    EXPECT_EQ(host->selectCalls, 1);
    // The group is kept and its two paths follow it.
    EXPECT_EQ(SelectedIds(), (std::vector<std::string>{"group", "p1", "p2"}));
}

TEST_F(SelectionFixture, ClearEmptiesAllThreeLists)
{
    auto& selection = sw::GetEditorSelection();
    // One entry in each list is enough, and they need not fit together: row 3 is p2, not "top".
    selection.WriteSelectedElements().push_back(Get("top"));
    selection.selectedLayerRows.push_back(3);
    selection.EditedPaths().emplace_back();
    sw::ClearSelection();
    EXPECT_TRUE(selection.SelectedElements().empty());
    EXPECT_TRUE(selection.selectedLayerRows.empty());
    EXPECT_TRUE(selection.EditedPaths().empty());
}

namespace {

// Every part with its element, subpath and points (kind, position, index).
std::string DumpParts(const std::vector<sw::EditablePath>& parts)
{
    // Compared as text so that a failure prints both readings. The coordinates have six decimals,
    // so smaller differences would not show.
    std::string out;
    for (const sw::EditablePath& part : parts) {
        out += "[" + std::to_string(part.elementSerial) + (part.isSubpath ? " sub " : " whole ") +
               std::to_string(part.subpathIndex) + ":";
        for (const sw::PathPoint& p : part.points)
            out += " " + std::to_string(p.kind) + "@" + std::to_string(p.x) + "," + std::to_string(p.y) + "#" +
                   std::to_string(p.index) + "/" + std::to_string(p.subpathIndex);
        out += "]";
    }
    return out;
}

// The parts read straight from the elements' data, one per subpath of a
// path with several, each element once.
std::vector<sw::EditablePath> ReadAtOnce(const std::vector<wxlunasvg::Element>& elements)
{
    std::vector<sw::EditablePath> parts;
    std::set<int> seen;
    for (const wxlunasvg::Element& element : elements) {
        // The kind is tested first, so only paths enter the set; a path seen before is passed over
        // by its id.
        if (element.element()->id() != wxlunasvg::ElementID::Path || !seen.insert(element.uniqueId()).second)
            continue;
        sw::EditablePath path;
        // A path without usable data gives no part at all, as with "bare".
        if (!path.LoadFromElement(element))
            continue;
        path.elementSerial = element.uniqueId();
        // With fewer than two subpaths the path stays one part, relinked with index -1. From two
        // on, each subpath becomes a part of its own, numbered from 0.
        if (path.subpaths.size() < 2) {
            path.Relink(-1, false);
            parts.push_back(path);
            continue;
        }
        for (std::size_t j = 0; j < path.subpaths.size(); ++j) {
            sw::EditablePath part = path.subpaths[j];
            part.elementSerial = element.uniqueId();
            part.isSubpath = true;
            part.Relink(static_cast<int>(j), false);
            parts.push_back(part);
        }
    }
    return parts;
}

}  // namespace

// The edited paths of a published selection are read only when asked for,
// and then hold what reading every selected path at once gives: after the
// data changed, after it went back to an earlier text (an undo), and after
// a tool moved the points it was given without writing them.
TEST_F(SelectionFixture, PublishedPathsReadWhenAskedEqualAReadOfTheData)
{
    auto& selection = sw::GetEditorSelection();
    // Mixes the cases that matter: p1 twice, a rect that is no path, p2 with two subpaths and a
    // path without data.
    selection.WriteSelectedElements() = {Get("p1"), Get("top"), Get("p2"), Get("bare"), Get("p1")};
    selection.PublishPaths();
    EXPECT_TRUE(selection.LoadedPaths().empty()) << "nothing is read before it is asked for";
    // The expected text comes straight from the elements, so it does not depend on what the
    // selection has loaded.
    const std::string first = DumpParts(ReadAtOnce(selection.SelectedElements()));
    EXPECT_EQ(DumpParts(selection.EditedPaths()), first);
    EXPECT_EQ(selection.EditedPaths().size(), 3u) << "p1 once, p2 in two parts, bare has nothing to edit";
    // Every part must lead back to its element by pointer and by number alike.
    for (const sw::EditablePath& part : selection.EditedPaths())
        EXPECT_EQ(part.element->serial(), part.elementSerial);

    wxlunasvg::SVGElement* p1 = Get("p1").element();
    // The text from the icon, put back later to imitate an undo.
    const std::string oldData = p1->getAttribute(wxlunasvg::PropertyID::D);
    // PutBack returns to a text that was read before, and MoveInPlace changes the loaded points
    // while the attribute stays the same. Either could wrongly bring back an old reading.
    enum class Change { Write, PutBack, MoveInPlace };
    struct Step {
        const char* label;
        Change change;
        const char* data;  // what Write writes
    };
    // Each put back follows a write, and the second write comes after the points were moved, so
    // remembered readings are tested in between other states as well.
    const Step steps[] = {
        {"changed data", Change::Write, "M1 1L5 5L9 1Z"},
        {"the earlier text back", Change::PutBack, nullptr},
        {"points moved in place", Change::MoveInPlace, nullptr},
        {"changed again", Change::Write, "M2 2C3 3 4 4 5 5"},
        {"the earlier text back again", Change::PutBack, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        if (step.change == Change::Write)
            p1->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::D, step.data);
        else if (step.change == Change::PutBack)
            p1->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::D, oldData);
        else
            for (sw::EditablePath& part : selection.EditedPaths())
                for (sw::PathPoint& point : part.points)
                    point.x += 100.f;
        // Publishing again after the points moved by 100 must give the positions of the data, not
        // the moved ones.
        selection.PublishPaths();
        EXPECT_EQ(DumpParts(selection.EditedPaths()), DumpParts(ReadAtOnce(selection.SelectedElements())));
    }

    // A selection without paths reads nothing; dropping leaves nothing to read.
    selection.WriteSelectedElements() = {Get("top")};
    selection.PublishPaths();
    EXPECT_TRUE(selection.EditedPaths().empty());
    selection.WriteSelectedElements() = {Get("p2")};
    selection.PublishPaths();
    // p2 would give two parts, but the paths are dropped after publishing and before anything
    // asked for them.
    selection.DropPaths();
    EXPECT_TRUE(selection.EditedPaths().empty());
}

TEST_F(SelectionFixture, KindsOfTheSelection)
{
    // p2 is compound for its second move, and "top" makes a basic shape even beside a path. The
    // group contains p2 and still answers false to both: the selected elements are judged
    // themselves, not their children.
    struct KindCase {
        std::vector<const char*> ids;
        bool compound;
        bool basicShape;
    };
    const KindCase cases[] = {
        {{"bare"}, false, false},           {{"p1"}, false, false}, {{"p2"}, true, false}, {{"p1", "top"}, false, true},
        {{"group", "words"}, false, false},
    };
    for (const KindCase& c : cases) {
        // Takes the first id as the label, so a case needs at least one id.
        SCOPED_TRACE(c.ids.front());
        sw::ClearSelection();
        for (const char* id : c.ids)
            sw::WriteSelectedElements().push_back(Get(id));
        EXPECT_EQ(sw::SelectionHasCompoundPath(), c.compound);
        EXPECT_EQ(sw::SelectionHasBasicShape(), c.basicShape);
    }
}

// Whether a path is compound is answered without reading most paths' data,
// and remembered between questions: the answer must be the editable path's
// own reading of the data, for named data and for generated data, and must
// follow every change of the data.
TEST_F(SelectionFixture, ACompoundPathIsWhatTheEditablePathReadsAsPieces)
{
    wxlunasvg::SVGElement* path = Get("p1").element();
    // The reference answer: load the data as an editable path and see whether it has more than one
    // subpath. Data that does not load counts as not compound.
    const auto read = [&] {
        sw::EditablePath editable;
        return editable.LoadFromElement(wxlunasvg::Element(path)) && editable.subpaths.size() > 1;
    };
    // No expected answers are listed, since read() supplies them. The texts cover moves in both
    // letter cases, drawing after a close, incomplete moves, exponents that could be mistaken for
    // commands, and leading spaces. Strings with a zero byte are given a length, because they
    // would otherwise end at that byte.
    std::vector<std::string> data = {
        "",
        "M0 0H4",
        "M0 0H4V4M10 10H12",
        "m0 0h4m2 2h1",
        "M0 0L4 4ZL8 8",
        "M0 0L4 4Z",
        "M0 0L4 4ZM8 8L9 9Z",
        "M0 0L4 4Z m1 1 l2 2 z",
        "M",
        "MM",
        "M0 0 M",
        "L1 1 M2 2 L3 3",
        "M0 0L1 e2M3 3L4 4",
        "  M0 0L1 1",
        " M0 0L1 1 M2 2L3 3",
        "M0 0A1 1 0 0 1 2 2ZC3 3 4 4 5 5",
        "M0 0L1e-5m1 1",
        // The editable path reads up to a zero byte, and UTF-8 only.
        std::string("M0 0L1 1\0M2 2", 14),
        std::string("\0M0 0M1 1", 10),
        "M0 0L1 1M2 2\xff",
        "M0 0\xc3\xa9M2 2",
    };
    // Generated data: commands, numbers and separators in any order, many of
    // them not valid path data at all.
    const char* const pieces[] = {"M", "m", "L", "l", "Z", "z", "H", "C", "A", "0", "1.5", "-2", " ", ",", "e", "."};
    // A fixed start value makes the 400 texts the same in every run, so a failure can be repeated.
    unsigned state = 176;
    for (int i = 0; i < 400; ++i) {
        std::string text;
        // Lengths run from 1 to 23 and start over: i = 22 gives 23, i = 23 gives 1.
        const int length = 1 + static_cast<int>(i % 23);
        for (int j = 0; j < length; ++j) {
            // A simple linear congruential step; unsigned overflow wraps around and is well
            // defined.
            state = state * 1103515245u + 12345u;
            // The upper bits are used because the low bits of such a generator repeat quickly.
            // With 16 pieces, the lowest four bits alone would cycle after 16 steps.
            text += pieces[(state >> 16) % std::size(pieces)];
        }
        data.push_back(text);
    }
    // The same data twice in a row asks the remembered answer; the data
    // before it differs, so each change is seen.
    for (const std::string& text : data) {
        SCOPED_TRACE("d=\"" + text + "\"");
        for (int ask = 0; ask < 2; ++ask) {
            // The second pass writes the same text again, so the answer is asked for after a new
            // text, after an equal one and with no write in between.
            path->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::D, text);
            EXPECT_EQ(sw::IsCompoundPathElement(path), read());
            EXPECT_EQ(sw::IsCompoundPathElement(path), read()) << "asked again unchanged";
        }
    }
    path->removeAttribute(wxlunasvg::PropertyID::D);
    // Removing the attribute has to replace the answer remembered for the last text.
    EXPECT_FALSE(sw::IsCompoundPathElement(path));
    EXPECT_FALSE(sw::IsCompoundPathElement(Get("top").element()));
    EXPECT_FALSE(sw::IsCompoundPathElement(nullptr));
}

TEST_F(SelectionFixture, WhatMayBeEdited)
{
    host->locked = {"lockedChild"};
    struct EditableCase {
        const char* id;
        bool editable;
    };
    // "underOff" is visible by its own attributes but sits in a group that is not displayed, and
    // "inDefs" is only a definition. "holder" is refused for the locked rect inside it.
    const EditableCase cases[] = {
        {"top", true},       {"group", true},   {"inDefs", false},      {"hidden", false},
        {"underOff", false}, {"holder", false}, {"lockedChild", false},
    };
    for (const EditableCase& c : cases)
        EXPECT_EQ(sw::IsElementEditable(Get(c.id)), c.editable) << c.id;
    EXPECT_FALSE(sw::IsElementEditable(wxlunasvg::Element()));

    // Without a layers list nothing is editable.
    sw::InstallEditorHost(std::make_unique<sw::EditorHost>());
    EXPECT_FALSE(sw::IsElementEditable(Get("top")));
}

TEST_F(SelectionFixture, EditedPathsAreEditableExceptLockedOnesUnderDirectSelection)
{
    host->locked = {"p1"};
    sw::EditablePath held;
    held.element = Get("p1").element();
    sw::EditablePath bySerial;  // without its element: found through the rows
    bySerial.elementSerial = Get("p1").uniqueId();
    // No element has this serial, so neither the pointer nor the rows lead to one.
    sw::EditablePath unknown;
    unknown.elementSerial = -5;

    // With another tool active the lock does not count, and even a path whose element cannot be
    // found is editable.
    EXPECT_TRUE(sw::IsEditable(held));
    EXPECT_TRUE(sw::IsEditable(bySerial));
    EXPECT_TRUE(sw::IsEditable(unknown));
    host->tool = sw::kDirectSelectionToolId;
    EXPECT_FALSE(sw::IsEditable(held));
    EXPECT_FALSE(sw::IsEditable(bySerial));
    // Under direct selection the lock has to be looked up, and a path without an element to ask is
    // refused.
    EXPECT_FALSE(sw::IsEditable(unknown));
    host->locked.clear();
    // Once unlocked, the same path is editable, so the refusal above came from the lock and not
    // from a failed search through the rows.
    EXPECT_TRUE(sw::IsEditable(bySerial));
}

TEST_F(SelectionFixture, DeselectingUneditableElementsOnlyUnderDirectSelection)
{
    sw::WriteSelectedElements() = {Get("top"), Get("hidden")};
    // Returns false without calling the host, so the hidden element stays selected for the next
    // step.
    EXPECT_FALSE(sw::DeselectUneditableElements());
    EXPECT_EQ(host->collectCalls, 0);
    host->tool = sw::kDirectSelectionToolId;
    EXPECT_TRUE(sw::DeselectUneditableElements());
    EXPECT_EQ(SelectedIds(), std::vector<std::string>{"top"});
    // The return value tells whether something was removed: a second call finds only "top" and
    // reports no change.
    EXPECT_FALSE(sw::DeselectUneditableElements());
}

TEST_F(SelectionFixture, BoundsAreTheUnionOfTheBoxes)
{
    // Started at 1 so that the zeros for an empty selection are known to have been written by the
    // call.
    float l = 1, t = 1, r = 1, b = 1;
    sw::GetSelectionBounds(l, t, r, b);
    EXPECT_EQ((std::vector<float>{l, t, r, b}), (std::vector<float>{0, 0, 0, 0}));

    sw::WriteSelectedElements() = {Get("top"), Get("lockedChild")};
    sw::GetSelectionBounds(l, t, r, b);
    // "top" covers 2 to 12 across and 3 to 8 down, "lockedChild" -4 to -3 and 20 to 21; together
    // that is -4, 3, 12, 21.
    EXPECT_EQ((std::vector<float>{l, t, r, b}), (std::vector<float>{-4, 3, 12, 21}));
    float x, y, w, h;
    // Gives the same box as position and size: 12 - (-4) = 16 wide and 21 - 3 = 18 high.
    sw::GetSelectionBoundsWithFlag(x, y, w, h);
    EXPECT_EQ((std::vector<float>{x, y, w, h}), (std::vector<float>{-4, 3, 16, 18}));
}

TEST_F(SelectionFixture, FindsElementsBySerial)
{
    // The root itself can be found, and so can an element deep in a group that is not displayed.
    // An unknown serial or a null document gives null.
    EXPECT_EQ(sw::FindElementBySerial(document.get(), Get("root").uniqueId()), document->rootElement());
    EXPECT_EQ(sw::FindElementBySerial(document.get(), Get("underOff").uniqueId()), Get("underOff").element());
    EXPECT_EQ(sw::FindElementBySerial(document.get(), -1), nullptr);
    EXPECT_EQ(sw::FindElementBySerial(nullptr, 1), nullptr);
}

TEST_F(SelectionFixture, FindsPathPointsByKey)
{
    const int serial = Get("p2").uniqueId();
    sw::EditablePath whole;
    ASSERT_TRUE(whole.LoadFromElement(Get("p2")));
    ASSERT_EQ(whole.subpaths.size(), 2u);
    for (sw::EditablePath& piece : whole.subpaths) {
        // The pieces are put into the list by hand, without publishing, so the serial that the key
        // refers to has to be set here.
        piece.elementSerial = serial;
        sw::GetEditorSelection().EditedPaths().push_back(piece);
    }
    auto& paths = sw::GetEditorSelection().EditedPaths();
    // The key is made of serial, point and subpath, in that order: (serial, 0, 1) is the first
    // point of the second piece.
    sw::PathPoint* second = sw::FindEditablePathPoint(sw::MakePathPointKey(serial, 0, 1));
    ASSERT_NE(second, nullptr);
    // Addresses are compared, not values: the result points into the selection's own list, so a
    // change through it reaches the edited path. It holds only as long as the list is not resized.
    EXPECT_EQ(second, &paths[1].points[0]);
    EXPECT_EQ(sw::FindEditablePathPoint(sw::MakePathPointKey(serial, 1, 0)), &paths[0].points[1]);
    // A point number out of range, a serial without a path and a negative key all give null.
    EXPECT_EQ(sw::FindEditablePathPoint(sw::MakePathPointKey(serial, 99, 1)), nullptr);
    EXPECT_EQ(sw::FindEditablePathPoint(sw::MakePathPointKey(serial + 1, 0, 0)), nullptr);
    EXPECT_EQ(sw::FindEditablePathPoint(-1), nullptr);
}

TEST_F(SelectionFixture, CollectsDrawableElementsThroughGroups)
{
    // p1 is reached twice, through its group and directly, and the text is not among the drawable
    // elements.
    const std::vector<wxlunasvg::Element> list = {Get("group"), Get("p1"), Get("words"), Get("top")};
    auto ids = [](const std::vector<wxlunasvg::Element>& elements) {
        std::vector<std::string> out;
        for (const auto& e : elements)
            out.push_back(e.getAttribute("id"));
        return out;
    };
    // With true, p1 stays at its first place and the repeat is dropped; with false, both appear in
    // the order they were reached.
    EXPECT_EQ(ids(sw::CollectDrawableElementsOfSelection(&list, true)), (std::vector<std::string>{"p1", "p2", "top"}));
    EXPECT_EQ(ids(sw::CollectDrawableElementsOfSelection(&list, false)),
              (std::vector<std::string>{"p1", "p2", "p1", "top"}));
    EXPECT_TRUE(sw::CollectDrawableElementsOfSelection(nullptr, true).empty());
}

}  // namespace
