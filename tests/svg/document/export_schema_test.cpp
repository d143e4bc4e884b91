// The XML exports use only element and attribute names their consumers
// define: the XAML presentation namespace subset the Canvas and DrawingGroup
// writers emit, and Android's VectorDrawable. Checked over small fixtures
// and, when fetched, the real icon sets (a sample; SW_EXPORT_SCHEMA_ALL=1
// for every icon).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "svg/document/XamlDocumentTexts.h"
#include "svg/export/VectorDrawableExporter.h"
#include "svg/export/XamlCanvasExporter.h"
#include "svg/export/XamlDrawingGroupExporter.h"
#include "svg/model/Elements.h"
#include "svg/model/wxlunasvg.h"

namespace fs = std::filesystem;

namespace {

using Schema = std::map<std::string_view, std::set<std::string_view>>;

// Attributes every presentation element may carry as written here.
const std::set<std::string_view> kXamlCommon = {"x:Name", "x:Key", "Opacity", "Visibility"};
// Attributes shared by the drawn shapes. Canvas.Left and Canvas.Top are among them because a shape
// inside a Canvas is positioned by these attached properties.
const std::set<std::string_view> kShape = {
    "Fill",           "Stroke",      "StrokeThickness", "StrokeDashArray", "StrokeStartLineCap", "StrokeEndLineCap",
    "StrokeLineJoin", "Canvas.Left", "Canvas.Top"};

// Takes the first set by value and grows that copy, so the shared shape set is unchanged and can
// be extended differently for each element.
std::set<std::string_view> Join(std::set<std::string_view> a, const std::set<std::string_view>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// Maps an element name to the attributes allowed on it, apart from the common ones, which are
// tested separately. An empty set allows the element with common attributes only. The table is
// built from the shape set at start-up, so it has to stay below that definition.
const Schema kXaml = {
    {"Viewbox", {"xmlns", "xmlns:x", "Stretch"}},
    {"Canvas", {"xmlns", "xmlns:x", "Width", "Height", "Canvas.Left", "Canvas.Top"}},
    {"Canvas.Resources", {}},
    {"Rectangle", Join(kShape, {"Width", "Height", "RadiusX", "RadiusY"})},
    {"Ellipse", Join(kShape, {"Width", "Height"})},
    {"Line", Join(kShape, {"X1", "Y1", "X2", "Y2"})},
    {"Polygon", Join(kShape, {"Points", "FillRule"})},
    {"Polyline", Join(kShape, {"Points", "FillRule"})},
    {"Path", Join(kShape, {"Data"})},
    {"Image", {"Source", "Canvas.Left", "Canvas.Top", "Width", "Height"}},
    {"TextBlock", {"Foreground", "FontFamily", "FontSize", "FontWeight", "FontStyle", "Canvas.Left", "Canvas.Top"}},
    {"Run", {"Text", "Foreground", "FontFamily", "FontSize", "FontWeight", "FontStyle"}},
    {"LinearGradientBrush", {"StartPoint", "EndPoint"}},
    {"RadialGradientBrush", {"Center", "GradientOrigin", "RadiusX", "RadiusY"}},
    {"GradientStop", {"Offset", "Color"}},
    {"SolidColorBrush", {"Color"}},
    {"VisualBrush", {}},
    {"VisualBrush.Visual", {}},
    {"PathGeometry", {"Figures", "FillRule"}},
    {"RectangleGeometry", {"Rect", "RadiusX", "RadiusY"}},
    {"EllipseGeometry", {"Center", "RadiusX", "RadiusY"}},
    {"LineGeometry", {"StartPoint", "EndPoint"}},
    {"DrawingImage", {"xmlns", "xmlns:x"}},
    {"DrawingImage.Drawing", {}},
    {"DrawingGroup", {}},
    {"DrawingGroup.Children", {}},
    {"GeometryDrawing", {"Brush"}},
    {"GeometryDrawing.Pen", {}},
    {"GeometryDrawing.Geometry", {}},
    {"Pen", {"Brush", "Thickness", "StartLineCap", "EndLineCap", "LineJoin", "MiterLimit"}},
    {"Pen.DashStyle", {}},
    {"DashStyle", {"Dashes", "Offset"}},
};

// Attributes whose value is a brush or colour: XAML reads a colour name,
// "#" with hexadecimal digits or a resource reference, never a CSS colour
// function.
const std::set<std::string_view> kXamlColourAttributes = {"Fill", "Stroke", "Foreground", "Brush", "Color"};

// There is no common set for this format, so even android:name is listed for each element that may
// have it. A group has no alpha here, which means a group opacity written as an attribute would be
// reported; it has to reach the paths as fillAlpha or strokeAlpha.
const Schema kVectorDrawable = {
    {"vector",
     {"xmlns:android", "xmlns:aapt", "android:name", "android:width", "android:height", "android:viewportWidth",
      "android:viewportHeight", "android:alpha", "android:tint", "android:tintMode", "android:autoMirrored"}},
    {"group",
     {"android:name", "android:rotation", "android:pivotX", "android:pivotY", "android:scaleX", "android:scaleY",
      "android:translateX", "android:translateY"}},
    {"path",
     {"android:name", "android:pathData", "android:fillColor", "android:strokeColor", "android:strokeWidth",
      "android:strokeAlpha", "android:fillAlpha", "android:strokeLineCap", "android:strokeLineJoin",
      "android:strokeMiterLimit", "android:fillType", "android:trimPathStart", "android:trimPathEnd",
      "android:trimPathOffset"}},
    {"clip-path", {"android:name", "android:pathData"}},
    {"aapt:attr", {"name"}},
    {"gradient",
     {"android:type", "android:startX", "android:startY", "android:endX", "android:endY", "android:centerX",
      "android:centerY", "android:gradientRadius", "android:tileMode", "android:startColor", "android:centerColor",
      "android:endColor"}},
    {"item", {"android:offset", "android:color"}},
};

// An element whose end tag has not been reached yet, with the number of direct children seen so
// far. The walk keeps these on a stack, the innermost last.
struct Open {
    std::string name;
    int elementChildren = 0;
};

// Walks the (well-formed, trusted) markup and lists every name outside the
// schema, a resources property element that is not its parent's first
// child, a keyed resource outside resources, a visual property element
// without exactly one child, and a colour attribute XAML cannot read.
std::vector<std::string> Problems(const std::string& text, const Schema& schema, bool xaml)
{
    // Filled in the order the walk meets things, and the tests compare the whole list. A child
    // count is reported at the parent's end tag, after any problems inside it.
    std::vector<std::string> problems;
    std::vector<Open> stack;
    std::size_t i = 0;
    // Jumps from one tag to the next, so character data between tags is not looked at.
    while ((i = text.find('<', i)) != std::string::npos) {
        // Comments are skipped whole, so a "<" inside one is not taken for a tag. The position
        // stays on the closing "-->", which the next search passes over; an unclosed comment gives
        // npos and ends the loop.
        if (text.compare(i, 4, "<!--") == 0) {
            i = text.find("-->", i);
            continue;
        }
        if (text.compare(i, 2, "<?") == 0) {
            i = text.find("?>", i);
            continue;
        }
        // The first ">" is taken as the end of the tag, so the walk depends on that character
        // being escaped inside attribute values.
        const std::size_t end = text.find('>', i);
        if (end == std::string::npos) {
            problems.push_back("unclosed tag");
            break;
        }
        // An end tag pops the innermost element without comparing names, which is enough for
        // well-formed input. The stack check lets a stray end tag pass without effect.
        if (text[i + 1] == '/') {
            if (!stack.empty()) {
                const Open& closing = stack.back();
                // The count is final only at the end tag, so the one-child rule is tested here.
                // Zero children is a problem just as two are.
                if (xaml && closing.name.ends_with(".Visual") && closing.elementChildren != 1)
                    problems.push_back(closing.name + " holds " + std::to_string(closing.elementChildren) +
                                       " elements");
                stack.pop_back();
            }
            i = end + 1;
            continue;
        }
        // The name runs up to white space, "/" or ">", so Path is read alike from a tag with
        // attributes, a self-closed tag and a bare one.
        std::size_t at = i + 1;
        const std::size_t nameEnd = text.find_first_of(" \t\n/>", at);
        const std::string name = text.substr(at, nameEnd - at);
        // The element is not on the stack yet, so the top is its parent. Counting comes before the
        // resources check below, which therefore sees 1 for a first child.
        if (!stack.empty())
            ++stack.back().elementChildren;
        // An unknown element is reported once by name and its attributes are not, but it still
        // goes on the stack so that its children have the right parent.
        const auto element = schema.find(name);
        if (element == schema.end())
            problems.push_back("element " + name);
        // With a Path ahead of it in the Canvas, Canvas.Resources is the second child, the count
        // is 2 and it is reported.
        if (xaml && name.ends_with(".Resources") && !stack.empty() && stack.back().elementChildren != 1)
            problems.push_back(name + " is not first in " + stack.back().name);
        at = nameEnd;
        while (true) {
            // Moves to the next attribute, or to the "/" or ">" that ends the tag. That character
            // also decides afterwards whether the element is pushed or was self-closed.
            at = text.find_first_not_of(" \t\n", at);
            if (text[at] == '/' || text[at] == '>')
                break;
            // Expects name="value" with double quotes and no spaces around the equals sign, so the
            // value starts two characters after it. In Fill="red" with the sign at 4, the value
            // starts at 6, the closing quote is at 9 and the length is 9 - 4 - 2 = 3.
            const std::size_t eq = text.find('=', at);
            const std::string attribute = text.substr(at, eq - at);
            const std::size_t valueEnd = text.find('"', eq + 2);
            const std::string value = text.substr(eq + 2, valueEnd - eq - 2);
            at = valueEnd + 1;
            if (element != schema.end() && !element->second.contains(attribute) &&
                !(xaml && kXamlCommon.contains(attribute)))
                problems.push_back(name + " " + attribute);
            // The parent has to be a resources element. A key on the outermost element is
            // accepted, since the stack is empty there.
            if (xaml && attribute == "x:Key" && !stack.empty() && !stack.back().name.ends_with(".Resources"))
                problems.push_back("keyed " + name + " outside resources");
            // A parenthesis marks a CSS function such as rgb(1,2,3). A resource reference is
            // written in braces and passes, as do names and hexadecimal colours.
            if (xaml && kXamlColourAttributes.contains(attribute) &&
                (value.find('(') != std::string::npos || value == "currentColor"))
                problems.push_back(name + " " + attribute + "=\"" + value + "\"");
        }
        if (text[at] != '/')
            stack.push_back({name, 0});
        // Continues after the whole tag, so nothing inside its attributes is scanned again.
        i = end + 1;
    }
    return problems;
}

// Presents a bare document to the canvas text writer, with no editor behind it. It holds a plain
// pointer, so the document must outlive it.
class ModelSource final : public swsvg::XamlTextSource {
public:
    explicit ModelSource(wxlunasvg::Document* document) : m_document(document) {}
    wxlunasvg::Document* ElementModel() const override { return m_document; }
    float CanvasWidth() const override { return m_document->rootElement()->intrinsicWidth(); }
    float CanvasHeight() const override { return m_document->rootElement()->intrinsicHeight(); }
    // Leaves the vector as it is; this source has no SVG text to offer.
    void TrySvgText(const std::vector<std::uint32_t>*) const override {}
    std::string GeneratorComment() const override { return {}; }

private:
    wxlunasvg::Document* m_document;
};

// Returns the bytes as they are, and an empty string if the file cannot be opened.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The problems of every export of one SVG text, each prefixed with the
// export's name; exports that refuse the document are not checked.
std::vector<std::string> CheckExports(const std::string& svg)
{
    // Stays empty for a document that does not load, so such an icon counts as checked and without
    // problems.
    std::vector<std::string> problems;
    auto doc = wxlunasvg::Document::loadFromData(svg);
    if (!doc)
        return problems;
    const wxlunasvg::Element root(doc->rootElement());
    // Puts the export's name in front, giving for example "vector: element shape", so a failure
    // tells which writer produced the name.
    auto add = [&](const char* kind, const std::vector<std::string>& found) {
        for (const std::string& p : found)
            problems.push_back(std::string(kind) + ": " + p);
    };
    // An exception from one XAML writer skips the XAML forms after it but keeps the problems
    // already collected. The VectorDrawable has its own try block, so it is still checked.
    try {
        const ModelSource source(doc.get());
        add("canvas", Problems(swsvg::GetXamlCanvasText(source, nullptr, false), kXaml, true));
        add("canvas compact", Problems(swsvg::XamlCanvasExporter(root, nullptr, true, 2), kXaml, true));
        // The fragment is wrapped so that its elements have the parents they get in real use. The
        // minified form below goes in bare, which works because the walk starts with an empty
        // stack and needs no root.
        add("drawing", Problems("<DrawingImage>\n<DrawingImage.Drawing>\n" +
                                    swsvg::XamlDrawingGroupExporter(root, nullptr, false, 2) +
                                    "</DrawingImage.Drawing>\n</DrawingImage>\n",
                                kXaml, true));
        add("drawing minified", Problems(swsvg::XamlDrawingGroupExporter(root, nullptr, true, 2), kXaml, true));
    } catch (const std::exception&) {
    }
    try {
        swsvg::VectorDrawableExporter vd;
        // Export works from these fields, so they are filled in first.
        vd.document = doc.get();
        vd.precision = 2;
        add("vector", Problems(vd.Export(root), kVectorDrawable, false));
    } catch (const std::exception&) {
    }
    return problems;
}

}  // namespace

// Tests the walk itself on markup with known problems. If it stopped noticing them, the schema
// tests below would pass without checking anything.
TEST(ExportSchema, TheWalkFindsWhatTheSchemaLacks)
{
    const std::vector<std::string> xaml =
        Problems("<Canvas><Path Data=\"M0 0\" Fill.Opacity=\"1\" Fill=\"rgb(1,2,3)\"/><Canvas.Resources/>"
                 "<VisualBrush><VisualBrush.Visual><Path/><Path/></VisualBrush.Visual></VisualBrush>"
                 "<LinearGradientBrush x:Key=\"g\"/></Canvas>",
                 kXaml, true);
    // In text order: two bad attributes on the Path, the resources element as second child, the
    // visual with two children noticed at its end tag, and the keyed brush directly under the
    // Canvas.
    EXPECT_EQ(xaml, (std::vector<std::string>{
                        "Path Fill.Opacity", "Path Fill=\"rgb(1,2,3)\"", "Canvas.Resources is not first in Canvas",
                        "VisualBrush.Visual holds 2 elements", "keyed LinearGradientBrush outside resources"}));
    // The android:x on the unknown shape is absent from the result because attributes are compared
    // only for elements the schema has.
    EXPECT_EQ(Problems("<vector android:width=\"1\"><shape android:x=\"1\"/><path android:fillColour=\"1\"/></vector>",
                       kVectorDrawable, false),
              (std::vector<std::string>{"element shape", "path android:fillColour"}));
}

TEST(ExportSchema, FixturesLoadInTheirConsumersSchemas)
{
    // Looks at this folder only, not below it. If the folder does not exist the iterator throws,
    // which fails the test.
    const fs::path folder = fs::path(SW_SOURCE_DIR) / "tests/svg/document/export_fixtures";
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".svg")
            continue;
        ++checked;
        // Adds one failure per problem and carries on, so a single run lists them for all
        // fixtures.
        for (const std::string& problem : CheckExports(ReadFile(entry.path())))
            ADD_FAILURE() << entry.path().filename() << " " << problem;
    }
    // An existing folder without SVG files would otherwise pass with nothing checked.
    EXPECT_GT(checked, 0);
}

TEST(ExportSchema, RealIconSetsLoadInTheirConsumersSchemas)
{
    // Being set is what counts; the value is not read, so even 0 turns the full run on.
    const bool all = std::getenv("SW_EXPORT_SCHEMA_ALL") != nullptr;
    const fs::path cache = fs::path(SW_SOURCE_DIR) / ".cache" / "icons";
    const fs::path folders[] = {
        cache / "@mdi/svg/node_modules/@mdi/svg/svg",
        cache / "simple-icons/node_modules/simple-icons/icons",
        cache / "remixicon/node_modules/remixicon/icons",
        cache / "lucide-static/node_modules/lucide-static/icons",
        cache / "bootstrap-icons/node_modules/bootstrap-icons/icons",
        cache / "@tabler/icons/node_modules/@tabler/icons/icons",
        "/usr/share/icons/Adwaita/scalable",
    };
    int setsFound = 0;
    for (const fs::path& folder : folders) {
        // Sets are optional, and a folder that does not exist is passed over.
        if (!fs::is_directory(folder))
            continue;
        ++setsFound;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().extension() == ".svg")
                files.push_back(entry.path());
        // Directory order is unspecified. Sorting makes the sample below pick the same icons on
        // each run over the same files.
        std::sort(files.begin(), files.end());
        int failures = 0;
        std::size_t checked = 0;
        // Samples every 61st file by default: of 150 files, those at 0, 61 and 122 are checked.
        // The limit of 20 failures is per set and is tested between icons, so one icon with many
        // problems can go past it.
        for (std::size_t i = 0; i < files.size() && failures < 20; i += all ? 1 : 61) {
            ++checked;
            for (const std::string& problem : CheckExports(ReadFile(files[i]))) {
                ADD_FAILURE() << files[i] << " " << problem;
                ++failures;
            }
        }
        // Shows how far the set was covered, which a passing result alone would not tell, and how
        // early it stopped when the failure limit was hit.
        std::printf("%s: %zu of %zu icons checked\n", folder.string().c_str(), checked, files.size());
    }
    // Skips only when none of the folders exists; the system icon folder is enough to make the
    // test count.
    if (setsFound == 0)
        GTEST_SKIP() << "no icon set under " << cache << "; run scripts/fetch-icons.sh";
}
