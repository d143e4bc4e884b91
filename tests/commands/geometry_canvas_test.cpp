/*
 * Runs the canvas and icon resize commands on small in-memory icons and judges them by attribute
 * text. A test dumps the attributes first, executes, checks the new texts, then undoes and often
 * executes the same command object again as the redo. A canvas resize touches the root alone,
 * while an icon resize also scales the elements it is given by new size over old size, separately
 * for each axis. Further tests hold the icon resize to its failure rules and check what a refresh
 * asks of the host.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "commands/CanvasResizeCommands.h"
#include "commands/IconArtworkResize.h"
#include "support/GeometryCommandFixtures.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/StructureElements.h"

using namespace geometry_fixtures;

namespace {

const wxlunasvg::SVGElement* Root(const wxlunasvg::Document& document) { return document.rootElement(); }

TEST(GeometryCanvas, ResizeWritesPixelsAndViewBoxAndUndoRestoresTheTexts)
{
    // Only a width is passed for the root, yet the height is expected as 16px afterwards. With no
    // width passed, as in the next test, both stay empty.
    auto document = LoadIcon("<rect id=\"r\" x=\"1\" width=\"4\" height=\"4\"/>", "width=\"24\"");
    // Taken as strings before the command runs, so they keep the old state whatever happens to the
    // elements.
    const std::string root = AttributeDump(Root(*document)), rect = AttributeDump(ById(*document, "r"));
    sw::ResizeCanvasCommand resize(document.get(), 32, 16);
    resize.execute();
    EXPECT_EQ(Root(*document)->getAttribute("width"), "32px");
    EXPECT_EQ(Root(*document)->getAttribute("height"), "16px");
    EXPECT_EQ(Root(*document)->getAttribute("viewBox"), "0 0 32 16");
    // A canvas resize does not scale: the rect stays at x 1 and 4 wide on the larger canvas.
    EXPECT_EQ(AttributeDump(ById(*document, "r")), rect);
    resize.undo();
    // Comparing the whole dump also catches an attribute that undo left behind, which checks of
    // single values would miss.
    EXPECT_EQ(AttributeDump(Root(*document)), root);
    resize.execute();
    EXPECT_EQ(Root(*document)->getAttribute("viewBox"), "0 0 32 16");
}

TEST(GeometryCanvas, RootWithoutWidthKeepsItEmpty)
{
    // Both resize commands must follow the same rule: a root that gives no size of its own gets
    // only a viewBox. Writing a width here would turn an icon that fills its container into one of
    // fixed size.
    for (bool scaleArtwork : {false, true}) {
        auto document = LoadIcon("<rect id=\"r\" width=\"4\" height=\"4\"/>");
        const std::string root = AttributeDump(Root(*document));
        std::unique_ptr<sw::Command> resize;
        if (scaleArtwork)
            resize = sw::MakeResizeIconCommand(document.get(), {ById(*document, "r")}, 50, 50);
        else
            resize = sw::MakeResizeCanvasCommand(document.get(), 50, 50);
        resize->execute();
        EXPECT_EQ(Root(*document)->getAttribute("width"), "") << scaleArtwork;
        EXPECT_EQ(Root(*document)->getAttribute("height"), "") << scaleArtwork;
        EXPECT_EQ(Root(*document)->getAttribute("viewBox"), "0 0 50 50") << scaleArtwork;
        resize->undo();
        // getAttribute gives an empty text in the checks above; the dump compares the root's
        // complete attribute list with the one it started from.
        EXPECT_EQ(AttributeDump(Root(*document)), root) << scaleArtwork;
    }
}

TEST(GeometryCanvas, FractionalSizeComesBackUnrounded)
{
    // Undo has to put back the stored texts. A size kept as whole pixels would return 24 or 25
    // instead of 24.5.
    auto document = LoadIcon("", "width=\"24.5\" height=\"10\" viewBox=\"0 0 24.5 10\"");
    sw::ResizeCanvasCommand resize(document.get(), 30, 30);
    resize.execute();
    resize.undo();
    EXPECT_EQ(Root(*document)->getAttribute("width"), "24.5");
    EXPECT_EQ(Root(*document)->getAttribute("viewBox"), "0 0 24.5 10");
}

TEST(GeometryCanvas, IconResizeScalesArtworkAndStrokes)
{
    auto document = LoadIcon("<rect id=\"r\" x=\"2\" y=\"2\" width=\"10\" height=\"4\" stroke-width=\"1\"/>"
                             "<circle id=\"c\" cx=\"12\" cy=\"12\" r=\"6\"/>",
                             "width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"");
    auto elements = ByIds(*document, {"r", "c"});
    const std::string rect = AttributeDump(elements[0]), circle = AttributeDump(elements[1]);
    // From 24 by 24 to 48 by 24 the factors are 2 across and 1 down, so x 2 becomes 4 and width 10
    // becomes 20, while y and height keep their values. The stroke width 1 becomes 2.00, not the
    // mean 1.5.
    sw::ResizeIconCommand resize(document.get(), elements, 48, 24);
    resize.execute();
    EXPECT_EQ(AttributeDump(elements[0]), "id=r;x=4;y=2;width=20;height=4;stroke-width=2.00;");
    // A circle stays round: its diameter follows the smaller side.
    EXPECT_EQ(AttributeDump(elements[1]), "id=c;cx=24;cy=12;r=6;");
    EXPECT_EQ(Root(*document)->getAttribute("width"), "48px");
    resize.undo();
    EXPECT_EQ(AttributeDump(elements[0]), rect);
    EXPECT_EQ(AttributeDump(elements[1]), circle);
    EXPECT_EQ(Root(*document)->getAttribute("width"), "24");
    resize.execute();
    EXPECT_EQ(AttributeDump(elements[0]), "id=r;x=4;y=2;width=20;height=4;stroke-width=2.00;");
}

// A circle opens as an ellipse the document remembers: resized to another
// aspect it stays round and is saved as a circle again, while an ellipse of
// the source stretches with the canvas.
TEST(GeometryCanvas, IconResizeKeepsOpenedCirclesCircles)
{
    // The second row has equal radii but was written as an ellipse, so it must stretch to 12 by 6.
    // Telling circles by rx == ry would fail there.
    const struct {
        const char* shape;
        const char* radii;
        const char* saved;
    } cases[] = {
        {R"(<circle id="s" cx="12" cy="12" r="6"/>)", "6 6", "<circle"},
        {R"(<ellipse id="s" cx="12" cy="12" rx="6" ry="6"/>)", "12 6", "<ellipse"},
        {R"(<ellipse id="s" cx="12" cy="12" rx="6" ry="3"/>)", "12 3", "<ellipse"},
    };
    for (const auto& c : cases) {
        qvSvgDocument icon;
        ASSERT_TRUE(icon.LoadFromData(wxString::FromUTF8(std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                                                     "width=\"24\" height=\"24\" viewBox=\"0 0 24 "
                                                                     "24\">") +
                                                         c.shape + "</svg>"),
                                      wxString(), false))
            << c.shape;
        wxlunasvg::SVGElement* shape = ById(*icon.GetElementModel(), "s");
        ASSERT_NE(shape, nullptr) << c.shape;
        // The last argument hands the command the document that loaded the icon, besides its
        // element model.
        sw::ResizeIconCommand resize(icon.GetElementModel(), {shape}, 48, 24, &icon);
        resize.execute();
        // The circle too is read through rx and ry, because the opened model holds it as an
        // ellipse.
        EXPECT_EQ(shape->getAttribute("rx") + " " + shape->getAttribute("ry"), c.radii) << c.shape;
        const std::string saved = icon.GetSvgTextForSave(true).utf8_string();
        EXPECT_NE(saved.find(c.saved), std::string::npos) << c.shape << "\n" << saved;
        // The redo must still treat the shape as a circle; forgetting that on undo would give 12 6
        // in the first row.
        resize.undo();
        resize.execute();
        EXPECT_EQ(shape->getAttribute("rx") + " " + shape->getAttribute("ry"), c.radii) << c.shape;
    }
}

// The artwork is scaled before the canvas changes, so artwork that cannot be
// scaled leaves the canvas as it was too.
TEST(GeometryCanvas, IconResizeThatFailsLeavesTheCanvas)
{
    // Three numbers do not make pairs, so the polygon cannot be scaled.
    auto document = LoadIcon("<polygon id=\"q\" points=\"0,0 1\"/>", "width=\"24\" height=\"24\"");
    const std::string root = AttributeDump(Root(*document));
    sw::ResizeIconCommand resize(document.get(), {ById(*document, "q")}, 48, 48);
    EXPECT_THROW(resize.execute(), std::runtime_error);
    EXPECT_EQ(AttributeDump(Root(*document)), root);
}

TEST(GeometryCanvas, AResizeThatPassedIsJudgedAgainOnceTheTreeOrTheSizeChanges)
{
    // The editor judges before its step and the step again as it runs; the
    // second answer may come from the first only while nothing changed.
    auto document = LoadIcon("<rect id=\"r\" width=\"4\" height=\"4\" transform=\"rotate(30)\"/>"
                             "<polygon id=\"q\" points=\"0,0 10,0 10,10\"/>",
                             "width=\"24\" height=\"24\"");
    std::string message;
    EXPECT_TRUE(sw::QualifyIconResize(document.get(), 48, 48, message)) << message;
    // Nothing changed since the call above, so this answer may come from the remembered one and
    // must be the same.
    EXPECT_TRUE(sw::QualifyIconResize(document.get(), 48, 48, message)) << message;
    // Another size: a rotation cannot take different factors.
    EXPECT_FALSE(sw::QualifyIconResize(document.get(), 48, 24, message));
    EXPECT_FALSE(message.empty());
    // A refusal for one size must not stick to the tree: 48 by 48 scales both axes by 2 and passes
    // again.
    EXPECT_TRUE(sw::QualifyIconResize(document.get(), 48, 48, message)) << message;
    // The tree changed after it passed: judged again, and refused.
    ASSERT_TRUE(ById(*document, "q")->setAttribute("points", "0,0 1"));
    EXPECT_FALSE(sw::QualifyIconResize(document.get(), 48, 48, message));
    EXPECT_FALSE(message.empty());
    // The command is run without regard to the answer above and must refuse by itself.
    sw::ResizeIconCommand resize(document.get(), {ById(*document, "q")}, 48, 48);
    EXPECT_THROW(resize.execute(), std::runtime_error);
}

TEST(GeometryCanvas, RefreshFitsAndCentresTheNewCanvas)
{
    ScopedGeometryHost host;
    qvSvgDocument icon;
    ASSERT_TRUE(icon.LoadFromData(wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"/>"),
                                  wxString(), false));
    // The refresh works on the host's active document, so the icon has to be set there first.
    host->active = &icon;
    sw::ResizeCanvasCommand resize(icon.GetElementModel(), 32, 16);
    resize.execute();
    resize.refresh();
    // The counts cover execute and refresh together, so a second fit from either would fail here.
    // The centre is half the new canvas: 32 / 2 = 16 and 16 / 2 = 8.
    EXPECT_EQ(host->zoomToFit, 1);
    EXPECT_EQ(host->centerX, 16);
    EXPECT_EQ(host->centerY, 8);
    EXPECT_EQ(host->statusText, 1);
}

}  // namespace
