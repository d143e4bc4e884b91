// The code exports draw each shape with the paint it inherits: fill, stroke
// and its width, caps and joins set on the root or a group reach the shapes
// below them, a shape's own value wins, and the XAML stays well-formed.
#include <gtest/gtest.h>

#include "platform/support/Programs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "svg/export/SwiftUIShapeExporter.h"
#include "svg/export/VectorDrawableExporter.h"
#include "svg/export/XamlCanvasExporter.h"
#include "svg/export/XamlDrawingGroupExporter.h"
#include "svg/model/Elements.h"
#include "svg/model/wxlunasvg.h"

namespace fs = std::filesystem;

namespace {

// One text per exporter, all taken from the same document. All four stay empty when the SVG does
// not load, and the test relies on that to notice a failed load.
struct InheritedPaintExports {
    std::string canvas;
    std::string drawing;
    std::string vector;
    std::string swift;
};

// Parses the SVG once and runs the four exporters over that single model, so differences between
// the texts come from the exporters and not from the input. A document that does not load returns
// the struct untouched.
InheritedPaintExports ExportInheritedPaintIcon(const std::string& svg)
{
    InheritedPaintExports out;
    auto doc = wxlunasvg::Document::loadFromData(svg);
    if (!doc)
        return out;
    // The element is made from the document's root, so doc has to stay alive until the last
    // exporter has run; it is released only when the function returns.
    const wxlunasvg::Element root(doc->rootElement());
    // The uncompacted form is asked for because some expected texts span a line break between
    // elements. Shapes become XAML boxes here: a circle with cx 5 and r 3 is expected as Width 6
    // at Canvas.Left 2, since 5 - 3 = 2.
    out.canvas = swsvg::XamlCanvasExporter(root, nullptr, false, 1);
    // Yields a fragment without a root element, and may yield nothing at all when no shape is
    // painted. The caller wraps it before handing it to an XML checker.
    out.drawing = swsvg::XamlDrawingGroupExporter(root, nullptr, false, 1);
    swsvg::VectorDrawableExporter vd;
    // This exporter takes its document and precision as fields, so both are set before Export is
    // called.
    vd.document = doc.get();
    vd.precision = 1;
    out.vector = vd.Export(root);
    out.swift = swsvg::SwiftUIShapeExporter::Export(doc.get(), 1);
    return out;
}

// Reads the bytes unchanged through binary mode. A file that cannot be opened gives an empty
// string, the same as a file with no content.
std::string ReadInheritedPaintFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The svg start tag is left open after viewBox, so each case finishes it: one appends further root
// attributes beginning with a space, another closes it at once with ">".
constexpr const char* kInheritedPaintHead = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24")";

}  // namespace

// Each case is exported, searched for wanted and unwanted texts, and written to disk. The XML
// check comes once at the end, over the files of all cases together.
TEST(ExportInheritedPaint, ShapesDrawWithThePaintOfTheirAncestors)
{
    // Rows are positional: name, SVG, wanted texts for canvas, drawing and vector, then unwanted
    // texts in the same order. An empty list checks nothing. The formats spell one paint
    // differently: stroke #00f at stroke-opacity 0.5 is #800000FF in XAML, as 0.5 * 255 rounds to
    // 128 or hex 80, while the VectorDrawable keeps #FF0000FF and adds strokeAlpha ".5".
    const struct {
        const char* name;
        std::string svg;
        // Texts each export must hold, and texts it must not.
        std::vector<std::string> canvas, drawing, vector;
        // These catch paint that leaks past an override. When a rect sets its own #0f0 and stroke
        // none, the group's #f00 and #00f must not turn up in the canvas text, nor their
        // eight-digit forms in the VectorDrawable.
        std::vector<std::string> notCanvas, notDrawing, notVector;
    } cases[] = {
        {"paint on the root, as icon sets write it",
         std::string(kInheritedPaintHead) +
             R"( fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
             R"(<path d="M2 2L20 20"/><circle cx="5" cy="5" r="3"/></svg>)",
         {R"(<Path Data="M2 2L20 20" Fill="Transparent" Stroke="#FF000000" StrokeThickness="2" )"
          R"(StrokeStartLineCap="Round" StrokeEndLineCap="Round" StrokeLineJoin="Round"/>)",
          R"(<Ellipse Width="6" Height="6" Canvas.Left="2" Canvas.Top="2" Fill="Transparent" Stroke="#FF000000" )"},
         {"<GeometryDrawing>\n<GeometryDrawing.Pen>\n"
          R"(<Pen Brush="#FF000000" Thickness="2" StartLineCap="Round" EndLineCap="Round" LineJoin="Round"/>)"},
         {R"(<path android:pathData="M2 2L20 20" android:fillColor="#00000000" android:strokeColor="#FF000000" )"
          R"(android:strokeWidth="2" android:strokeLineCap="round" android:strokeLineJoin="round" />)"},
         {},
         {"Brush=\"Black\"", "GeometryDrawing Brush"},
         {"fillColor=\"#FF000000\""}},
        {"paint on a group, currentColor taken from the root's colour",
         std::string(kInheritedPaintHead) +
             R"( color="#00f"><g fill="#f00" stroke="currentColor" stroke-width="3" stroke-linecap="square" )"
             R"(stroke-linejoin="bevel"><path d="M2 2L20 20"/></g></svg>)",
         {R"(<Path Data="M2 2L20 20" Fill="#f00" Stroke="#FF0000FF" StrokeThickness="3" )"
          R"(StrokeStartLineCap="Square" StrokeEndLineCap="Square" StrokeLineJoin="Bevel"/>)"},
         {R"(<GeometryDrawing Brush="#f00">)",
          R"(<Pen Brush="#FF0000FF" Thickness="3" StartLineCap="Square" EndLineCap="Square" LineJoin="Bevel"/>)"},
         {R"(android:fillColor="#FFFF0000" android:strokeColor="#FF0000FF" android:strokeWidth="3" )"
          R"(android:strokeLineCap="square" android:strokeLineJoin="bevel")"},
         {},
         {},
         {}},
        {"the shape's own values win over its group's",
         std::string(kInheritedPaintHead) +
             R"(><g fill="#f00" stroke="#00f" stroke-width="3" stroke-linejoin="bevel">)"
             R"(<rect x="1" y="1" width="3" height="3" fill="#0f0" stroke="none" stroke-linejoin="miter"/></g></svg>)",
         {R"(<Rectangle Canvas.Left="1" Canvas.Top="1" Width="3" Height="3" Fill="#0f0" Stroke="Transparent" )"
          R"(StrokeThickness="3" StrokeLineJoin="Miter"/>)"},
         {R"(<GeometryDrawing Brush="#0f0">)"
          "\n<GeometryDrawing.Geometry>"},
         {R"(android:fillColor="#FF00FF00" android:strokeColor="#00000000")", R"(android:strokeLineJoin="miter")"},
         {"#f00", "#00f"},
         {"<Pen", "#f00"},
         {"#FFFF0000", "#FF0000FF"}},
        {"fill none inherited from a group, nothing else painted",
         std::string(kInheritedPaintHead) + R"(><g fill="none"><path d="M2 2L20 20"/></g></svg>)",
         {R"(<Path Data="M2 2L20 20" Fill="Transparent"/>)"},
         {},
         {R"(<path android:pathData="M2 2L20 20" android:fillColor="#00000000" />)"},
         {},
         {"GeometryDrawing"},
         {"strokeColor"}},
        {"inherit on the shape hands the question to its group",
         std::string(kInheritedPaintHead) +
             R"( stroke-linecap="butt"><g stroke="#00f" stroke-width="4" stroke-opacity="0.5" fill="none">)"
             R"(<path stroke="inherit" stroke-width="inherit" d="M2 2L20 20"/></g></svg>)",
         {R"(Fill="Transparent" Stroke="#800000FF" StrokeThickness="4" StrokeStartLineCap="Flat")"},
         {R"(<Pen Brush="#800000FF" Thickness="4" StartLineCap="Flat" EndLineCap="Flat"/>)"},
         {R"(android:fillColor="#00000000" android:strokeColor="#FF0000FF" android:strokeWidth="4" )"
          R"(android:strokeLineCap="butt" android:strokeAlpha=".5")"},
         {},
         {},
         {}},
        {"a group's opacity stays on the group (VectorDrawable multiplies it down)",
         std::string(kInheritedPaintHead) + R"(><g opacity="0.5" fill="#f00"><path d="M2 2L20 20"/></g></svg>)",
         {"<Canvas Opacity=\"0.5\">\n<Path Data=\"M2 2L20 20\" Fill=\"#f00\"/>"},
         {R"(<DrawingGroup Opacity="0.5">)", R"(<GeometryDrawing Brush="#f00">)"},
         {R"(android:fillColor="#FFFF0000" android:fillAlpha=".5" />)"},
         {},
         {},
         {}},
        {"values set on the shape alone are written as before",
         std::string(kInheritedPaintHead) + R"(><path fill="#f00" d="M2 2L20 20"/><path d="M1 1L3 3"/></svg>)",
         {"<Path Data=\"M2 2L20 20\" Fill=\"#f00\"/>\n<Path Data=\"M1 1L3 3\"/>"},
         {R"(<GeometryDrawing Brush="#f00">)", R"(<GeometryDrawing Brush="Black">)"},
         {R"(<path android:pathData="M2 2L20 20" android:fillColor="#FFFF0000" />)",
          R"(<path android:pathData="M1 1L3 3" android:fillColor="#FF000000" />)"},
         {"Stroke"},
         {"<Pen"},
         {"strokeColor"}},
    };

    // Argument list for xmllint. With --noout it does not print the parsed tree, so well-formed
    // input leaves nothing but silence; the paths of the written files are appended below.
    std::vector<std::string> files{"--noout"};
    const fs::path folder = fs::path(::testing::TempDir()) / "export-inherited-paint";
    std::error_code ignored;
    // Clears what a stopped earlier run may have left. The error code keeps a failed removal from
    // throwing, whereas create_directories below does throw if the folder cannot be made.
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const InheritedPaintExports e = ExportInheritedPaintIcon(c.svg);
        // Stops the whole test when the SVG did not load or an exporter wrote nothing. The drawing
        // text is not asserted, because a shape with fill none and no stroke may leave it empty.
        ASSERT_FALSE(e.canvas.empty());
        ASSERT_FALSE(e.vector.empty());
        // Plain substring search, so attribute order and spacing in the expected texts matter. The
        // expectations do not stop the test, which lets one run report each mismatch along with
        // the full export.
        auto check = [](const std::string& text, const std::vector<std::string>& wanted,
                        const std::vector<std::string>& unwanted) {
            for (const std::string& w : wanted)
                EXPECT_NE(text.find(w), std::string::npos) << "missing " << w << "\nin\n" << text;
            for (const std::string& u : unwanted)
                EXPECT_EQ(text.find(u), std::string::npos) << "unwanted " << u << "\nin\n" << text;
        };
        check(e.canvas, c.canvas, c.notCanvas);
        check(e.drawing, c.drawing, c.notDrawing);
        check(e.vector, c.vector, c.notVector);
        // The SwiftUI shape is one outline without paint: whatever the paint,
        // every shape is in it.
        EXPECT_NE(e.swift.find("path.move(to: mapPoint("), std::string::npos) << e.swift;
        // Outline only: a colour written into the Swift text would show up as this word.
        EXPECT_EQ(e.swift.find("Color"), std::string::npos) << e.swift;
        // Numbers the files by case, so the first case writes 0.canvas.xaml, 0.drawing.xaml and
        // 0.vd.xml and no case overwrites another.
        const std::string stem = std::to_string(index++);
        // The drawing fragment can hold several top-level elements or none, which is not a
        // document by itself, so it gets a DrawingImage root with the presentation namespace. The
        // other two already have their own root.
        const std::pair<std::string, std::string> texts[] = {
            {stem + ".canvas.xaml", e.canvas},
            {stem + ".drawing.xaml",
             "<DrawingImage xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\">\n"
             "<DrawingImage.Drawing>\n" +
                 e.drawing + "</DrawingImage.Drawing>\n</DrawingImage>\n"},
            {stem + ".vd.xml", e.vector},
        };
        for (const auto& [name, text] : texts) {
            // Matches only a wrapper with nothing between its tags, as in the case where fill none
            // is inherited and no stroke is set.
            if (text.find("<DrawingImage.Drawing>\n</DrawingImage.Drawing>") != std::string::npos)
                continue;  // nothing painted, nothing drawn
            // The stream is a temporary that closes at the end of the statement, so the content is
            // on disk before xmllint reads it.
            std::ofstream(folder / name, std::ios::binary) << text;
            files.push_back((folder / name).string());
        }
    }
    const std::string xmllint = swtest::FindProgram("xmllint");
    // Without the checker this test fails instead of being skipped.
    ASSERT_FALSE(xmllint.empty()) << "xmllint is not installed";
    const fs::path errors = folder / "xmllint.err";
    // The exit code and the error file are checked separately, so a message that leaves the exit
    // code at 0 still fails the test.
    EXPECT_EQ(swtest::RunProgram(xmllint, files, errors), 0);
    EXPECT_EQ(ReadInheritedPaintFile(errors), "");
    // Reached after failed expectations too, but not after a failed assertion; the clean-up at the
    // start of the next run covers that.
    fs::remove_all(folder, ignored);
}
