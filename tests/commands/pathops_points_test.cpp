/*
 * Deletes and edits path points through commands and checks the path data, the edited list and
 * what the editor host is told to select. The helpers load elements into editable paths, derive
 * point keys from their anchors and capture attribute snapshots, which together form a command's
 * input. A probe host stands in for the editor's own during most tests and records the selections
 * it receives. The redo test uses the shared editor selection instead of a local list.
 */
#include <gtest/gtest.h>

#include "commands/EditorSelection.h"
#include "commands/PathPointCommands.h"
#include "geometry/PathEditor.h"
#include "support/GeometryCommandFixtures.h"
#include "svg/model/StructureElements.h"

using namespace sw;

using namespace geometry_fixtures;

namespace {

// Keeps just the latest selection of each kind, since a new call replaces the stored list.
class PathPointProbeHost : public sw::EditorHost {
public:
    std::vector<std::int64_t> selectedPoints;
    std::vector<std::uint32_t> selectedElements;
    void SetSelectedPathPoints(const std::vector<std::int64_t>& keys) override { selectedPoints = keys; }
    void SelectElementIds(const std::vector<std::uint32_t>& serials) override { selectedElements = serials; }
};

// Swaps the probe in for the lifetime of the object and puts the previous host back afterwards.
// The tests declare it first, so it is destroyed last, after the command and the document. The
// cast in operator-> is valid only while the probe is still the current host.
struct ScopedPathPointHost {
    ScopedPathPointHost() : previous(sw::InstallEditorHost(std::make_unique<PathPointProbeHost>())) {}
    ~ScopedPathPointHost() { sw::InstallEditorHost(std::move(previous)); }
    PathPointProbeHost* operator->() { return static_cast<PathPointProbeHost*>(&sw::CurrentEditorHost()); }
    std::unique_ptr<sw::EditorHost> previous;
};

std::vector<EditablePath> EditedPathsOf(const std::vector<wxlunasvg::SVGElement*>& elements)
{
    std::vector<EditablePath> paths;
    for (wxlunasvg::SVGElement* element : elements) {
        EditablePath path;
        // An ASSERT macro needs a function returning void, so a failed load is recorded here and
        // the function carries on.
        EXPECT_TRUE(path.LoadFromElement(wxlunasvg::Element(element)));
        // The editor selection names each model after its element.
        if (path.subpaths.empty()) {
            path.elementSerial = element->serial();
            path.Relink(-1, false);
            paths.push_back(path);
        } else {
            // Each subpath becomes an entry of its own, copied by value so that the serial is set
            // on the copy. A path with two subpaths thus yields two entries for one element.
            for (EditablePath sub : path.subpaths) {
                sub.elementSerial = element->serial();
                paths.push_back(sub);
            }
        }
    }
    return paths;
}

// Keys of every anchor of the edited paths of one subpath.
std::vector<std::int64_t> AnchorKeys(const std::vector<EditablePath>& paths, int subpath = -1)
{
    // A negative subpath takes the anchors of all subpaths. Control points are left out.
    std::vector<std::int64_t> keys;
    for (const EditablePath& path : paths)
        if (subpath < 0 || path.subpathIndex == subpath)
            for (const PathPoint& point : path.points)
                if (point.IsAnchor())
                    keys.push_back(MakePathPointKey(point.elementSerial, point.index, point.subpathIndex));
    return keys;
}

// Snapshots match the targets by index and must be captured before the command executes, since
// undo relies on the text they hold.
std::vector<sw::ElementAttributeSnapshot> PointSnapshots(const std::vector<wxlunasvg::SVGElement*>& targets)
{
    std::vector<sw::ElementAttributeSnapshot> states(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        states[i].Capture(targets[i]);
    return states;
}

TEST(PathPoints, DeletingEveryAnchorRemovesThePathUntilUndo)
{
    ScopedPathPointHost host;
    auto document = LoadIcon("<rect id=\"before\"/><path id=\"p\" d=\"M0 0L10 0L10 10\"/><rect id=\"after\"/>");
    const auto targets = ByIds(*document, {"p"});
    std::vector<EditablePath> edited = EditedPathsOf(targets);
    const std::vector<std::int64_t> keys = AnchorKeys(edited);
    ASSERT_EQ(keys.size(), 3u);
    // The command works on the caller's list itself, as the emptied list below shows, so edited
    // has to outlive the command.
    sw::RemovePathPointsCommand command(targets, PointSnapshots(targets), edited, keys);
    command.execute();
    EXPECT_EQ(ChildIds(document->rootElement()), "before after");
    command.refresh();
    // With its path gone, refresh moves the selection to the element before it.
    EXPECT_EQ(host->selectedElements,
              std::vector<std::uint32_t>{static_cast<std::uint32_t>(ById(*document, "before")->serial())});
    EXPECT_TRUE(edited.empty());
    command.undo();
    EXPECT_EQ(ChildIds(document->rootElement()), "before p after");
    EXPECT_EQ(ById(*document, "p")->getAttribute("d"), "M0 0L10 0L10 10");
    // By the time undo returns, the host has been given the deleted keys again, so the same points
    // are selected.
    EXPECT_EQ(host->selectedPoints, keys);
    command.refresh();
    EXPECT_EQ(host->selectedElements, std::vector<std::uint32_t>{static_cast<std::uint32_t>(targets[0]->serial())});
}

TEST(PathPoints, DeletingOneSubpathKeepsTheOther)
{
    ScopedPathPointHost host;
    auto document = LoadIcon("<path id=\"p\" d=\"M0 0L10 0L10 10M20 20L30 20L30 30\"/>");
    const auto targets = ByIds(*document, {"p"});
    std::vector<EditablePath> edited = EditedPathsOf(targets);
    ASSERT_EQ(edited.size(), 2u);
    sw::RemovePathPointsCommand command(targets, PointSnapshots(targets), edited, AnchorKeys(edited, 1));
    command.execute();
    const std::string data = ById(*document, "p")->getAttribute("d");
    EXPECT_NE(data.find("10"), std::string::npos) << data;
    // 30 occurs only in the second subpath and 10 only in the first, which makes these two
    // searches enough to tell them apart.
    EXPECT_EQ(data.find("30"), std::string::npos) << data;
    EXPECT_NE(document->getElementById("p").element(), nullptr);
}

TEST(PathPoints, PathLeftWithOneAnchorGetsEmptyData)
{
    ScopedPathPointHost host;
    auto document = LoadIcon("<path id=\"p\" d=\"M0 0L10 0\"/>");
    const auto targets = ByIds(*document, {"p"});
    std::vector<EditablePath> edited = EditedPathsOf(targets);
    std::vector<std::int64_t> keys = AnchorKeys(edited);
    // Deletes one of the two anchors. The single one left cannot form a segment, so the data
    // becomes empty, yet the element stays in the document, unlike when every anchor is deleted.
    keys.resize(1);
    sw::RemovePathPointsCommand command(targets, PointSnapshots(targets), edited, keys);
    command.execute();
    EXPECT_TRUE(edited.empty());
    EXPECT_EQ(ById(*document, "p")->getAttribute("d"), "");
}

// A redo on the editor selection's own list, published again since the
// undo (which reads no points until they are asked for), removes the same
// points and does not write the path from an empty list.
TEST(PathPoints, RedoReadsTheEditorSelectionPublishedSinceTheUndo)
{
    ScopedPathPointHost host;
    auto document = LoadIcon("<path id=\"p\" d=\"M0 0L10 0L10 10L20 20\"/>");
    const auto targets = ByIds(*document, {"p"});
    sw::EditorSelection& selection = sw::GetEditorSelection();
    // Selects the element and publishes its paths again, as the editor would after a change. The
    // command refers to this list, so publishing between undo and redo changes what the redo finds
    // there.
    const auto publish = [&] {
        selection.WriteSelectedElements() = {wxlunasvg::Element(targets[0])};
        selection.PublishPaths();
    };
    publish();
    const std::vector<std::int64_t> keys = {AnchorKeys(selection.EditedPaths()).back()};
    sw::RemovePathPointsCommand command(targets, PointSnapshots(targets), selection.EditedPaths(), keys);
    command.execute();
    const std::string removed = targets[0]->getAttribute("d");
    EXPECT_NE(removed, "M0 0L10 0L10 10L20 20");
    // Rules out an empty result here, because the comparison after the redo would otherwise also
    // pass for a path that had been wiped.
    EXPECT_NE(removed, "");
    command.undo();
    EXPECT_EQ(targets[0]->getAttribute("d"), "M0 0L10 0L10 10L20 20");
    publish();
    command.execute();
    EXPECT_EQ(targets[0]->getAttribute("d"), removed);
    // The selection is shared and refers to an element of this document, so it is cleared while
    // the document still exists.
    sw::ClearSelection();
}

TEST(PathPoints, FullyMarkedRule)
{
    EXPECT_FALSE(sw::IsPathFullyMarked(nullptr));
    auto document = LoadIcon("<path id=\"p\" d=\"M0 0L10 0L10 10L0 0Z\"/>");
    std::vector<EditablePath> edited = EditedPathsOf(ByIds(*document, {"p"}));
    ASSERT_EQ(edited.size(), 1u);
    EditablePath& path = edited[0];
    // Marks all anchors but the last, whose position 0 0 repeats the start of the closed path;
    // that must still count as fully marked. The last anchor is recognised by address, so
    // lastAnchor has to point into this path's own points.
    for (sw::PathPoint& point : path.points)
        point.marked = point.IsAnchor() && &point != path.lastAnchor;
    EXPECT_TRUE(sw::IsPathFullyMarked(&path));
    for (sw::PathPoint& point : path.points)
        point.marked = false;
    EXPECT_FALSE(sw::IsPathFullyMarked(&path));
}

TEST(PathPoints, ModifyWritesEditedDataAndUndoRestores)
{
    ScopedPathPointHost host;
    auto document = LoadIcon("<path id=\"p\" d=\"m0 0 l10 0\"/>");
    const auto targets = ByIds(*document, {"p"});
    std::vector<EditablePath> edited = EditedPathsOf(targets);
    // Changes only the model, moving the end from x = 10 to 20. The element keeps its old text
    // until execute, so the snapshot taken on the next line still holds the original.
    edited[0].points.back().x = 20.f;
    sw::ModifyPathCommand command(targets, PointSnapshots(targets), edited);
    command.execute();
    EXPECT_NE(targets[0]->getAttribute("d").find("20"), std::string::npos);
    command.undo();
    EXPECT_EQ(targets[0]->getAttribute("d"), "m0 0 l10 0");
}

}  // namespace
