/*
 * Tests turning shapes into paths, alone and combined with a rotation. A command receives the
 * document model and a list of elements, execute swaps each convertible shape for a path at the
 * same place, and undo and redo swap the same two objects back and forth. The tests therefore
 * compare element pointers and serials as well as attributes. Paths and groups among the targets
 * stay as they are, while one target that cannot be converted stops the whole command.
 */
#include <gtest/gtest.h>

#include <wx/log.h>

#include "commands/ConvertToPathCommands.h"
#include "commands/support/StructureCommandTestSupport.h"

using structure_test::LoadedIcon;
using structure_test::SerialOf;
using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;

namespace {

// Collects warnings for as long as it lives by taking over as wxWidgets' active log target.
class ConvertLogCapture : public wxLog {
public:
    ConvertLogCapture() { previous_ = wxLog::SetActiveTarget(this); }
    // Has to run before the object is gone, or wxLog would go on writing to a destroyed target.
    ~ConvertLogCapture() override { wxLog::SetActiveTarget(previous_); }
    std::vector<std::string> warnings;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        // Other log levels are dropped, so unrelated messages cannot upset checks on the warnings.
        if (level == wxLOG_Warning)
            warnings.push_back(msg.utf8_string());
    }

private:
    wxLog* previous_;
};

// Offers one target of each kind: a shape to convert, a path and a group to pass through, and a
// text that cannot be converted. The loose text before the rect tests that the path takes the
// right place among the element's siblings.
const char kConvertIcon[] = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
                            "text<rect id='r' x='2' y='2' width='8' height='6' transform='rotate(10)' class='c' "
                            "fill='#FF0000' stroke='#00FF00'/>"
                            "<path id='p' d='M0 0L1 1'/><g id='g'/><text id='t'>x</text></svg>";

}  // namespace

TEST(ConvertToPath, ShapeBecomesPathInPlaceAndUndoRestoresTheSameShape)
{
    LoadedIcon icon(kConvertIcon);
    ASSERT_TRUE(icon.loaded);
    wxlunasvg::SVGElement* rect = icon.byId("r");
    wxlunasvg::SVGElement* path = icon.byId("p");
    const auto rectSerial = SerialOf(rect);

    sw::ConvertToPathCommand command(icon.model(), {path, rect, icon.byId("g")});
    command.execute();
    command.refresh();

    // The only text node stood before the rect: the path is the first element.
    ASSERT_EQ(LoadedIcon::Children(icon.root()), (std::vector<std::string>{"path#r", "path#p", "g#g", "text#t"}));
    wxlunasvg::SVGElement* made = icon.byId("r");
    // The path takes over the id, so the same lookup now finds a different object.
    ASSERT_NE(made, rect);
    EXPECT_EQ(made->getAttribute(PropertyID::Transform), "rotate(10)");
    EXPECT_EQ(made->getAttribute(PropertyID::Class), "c");
    EXPECT_EQ(made->getAttribute(PropertyID::Fill), "#FF0000");
    EXPECT_EQ(made->getAttribute(PropertyID::Stroke), "#00FF00");
    EXPECT_FALSE(made->getAttribute(PropertyID::D).empty());
    // The selection keeps the order in which the targets were given, path first, not document
    // order, and names the new path where the rect stood.
    EXPECT_EQ(command.SelectionSerials(),
              (sw::ElementSerials{SerialOf(path), SerialOf(made), SerialOf(icon.byId("g"))}));
    EXPECT_EQ(icon.host->selected, command.SelectionSerials());

    command.undo();
    // Undo returns the original object with its original serial, not a copy, so whatever refers to
    // the rect by serial still finds it.
    EXPECT_EQ(icon.byId("r"), rect);
    EXPECT_EQ(SerialOf(icon.byId("r")), rectSerial);
    EXPECT_EQ(icon.root()->firstChildElement(), rect);
    // After undo just the restored shape is selected; the path and group, which the command did
    // not change, are left out.
    EXPECT_EQ(command.SelectionSerials(), (sw::ElementSerials{rectSerial}));

    // Redo puts the very same path back.
    command.execute();
    EXPECT_EQ(icon.byId("r"), made);
    EXPECT_EQ(icon.root()->firstChildElement(), made);
}

TEST(ConvertToPath, AnUnconvertibleTargetChangesNothingAndWarns)
{
    LoadedIcon icon(kConvertIcon);
    ConvertLogCapture log;
    const std::string before = icon.Text();

    // The rect comes first and could be converted on its own, but the text after it cannot. The
    // result is all or nothing, so the rect has to stay a rect.
    sw::ConvertToPathCommand command(icon.model(), {icon.byId("r"), icon.byId("t")});
    command.execute();
    // Flushes the log target before the collected warnings are read.
    wxLog::FlushActive();

    EXPECT_EQ(icon.Text(), before);
    EXPECT_TRUE(command.SelectionSerials().empty());
    ASSERT_FALSE(log.warnings.empty());
    EXPECT_EQ(log.warnings.back(), "Conversion to path failed; no elements were changed.");
    // Undo after an execute that changed nothing must be harmless as well.
    command.undo();
    EXPECT_EQ(icon.Text(), before);
}

// Having nothing to convert is not a failure: the text stays the same and the targets are still
// reported as the selection, in the order given.
TEST(ConvertToPath, PathsAndGroupsOnlyLeaveTheDocumentAlone)
{
    LoadedIcon icon(kConvertIcon);
    const std::string before = icon.Text();
    sw::ConvertToPathCommand command(icon.model(), {icon.byId("g"), icon.byId("p")});
    command.execute();
    EXPECT_EQ(icon.Text(), before);
    EXPECT_EQ(command.SelectionSerials(), (sw::ElementSerials{SerialOf(icon.byId("g")), SerialOf(icon.byId("p"))}));
}

TEST(ConvertToPath, RotateWithConvertTurnsAboutTheUnionCentreOrThePivot)
{
    struct Case {
        bool pivot;
        float left, top, right, bottom;
    };
    // The 4 by 2 rect has its centre at (2, 1). A quarter turn about it swaps the half extents 2
    // and 1, giving x from 1 to 3 and y from -1 to 3. About the pivot (0, 0), a point (x, y) goes
    // to (-y, x), giving x from -2 to 0 and y from 0 to 4.
    const Case cases[] = {{false, 1, -1, 3, 3}, {true, -2, 0, 0, 4}};
    for (const Case& c : cases) {
        LoadedIcon icon("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
                        "<rect id='r' x='0' y='0' width='4' height='2'/></svg>");
        wxlunasvg::SVGElement* rect = icon.byId("r");
        // The last two arguments are the pivot, which counts just when the flag before them is
        // true.
        sw::RotateWithConvertCommand command(icon.model(), {rect}, 90.0, c.pivot, 0.f, 0.f);
        command.execute();
        wxlunasvg::SVGElement* path = icon.byId("r");
        ASSERT_EQ(path->id(), ElementID::Path);
        const wxlunasvg::Box box = wxlunasvg::Element(path).computeBoundingBox();
        EXPECT_NEAR(box.x, c.left, 1e-3) << c.pivot;
        EXPECT_NEAR(box.y, c.top, 1e-3) << c.pivot;
        EXPECT_NEAR(box.x + box.w, c.right, 1e-3) << c.pivot;
        EXPECT_NEAR(box.y + box.h, c.bottom, 1e-3) << c.pivot;

        command.undo();
        EXPECT_EQ(icon.byId("r"), rect);
        // The rotation went into the path alone, so the rect returns with its own geometry.
        EXPECT_EQ(rect->getAttribute(PropertyID::Width), "4");
        command.execute();
        EXPECT_EQ(icon.byId("r"), path) << "redo reinserts the same path";
    }
}
