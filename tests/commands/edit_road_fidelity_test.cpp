// Edits whose drawn result is known must give exactly that result or refuse
// by name: Convert to Path and a paste into a new document draw as the
// source did, Resize Icon at 200 % (the editor's command and the Explorer's
// in-place batch) draws as the source drawn at twice the size, and a refusal
// names the content in the command line's resize words and leaves the
// document as it was. Each result is drawn beside its source by the element
// model and by resvg.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <wx/log.h>

#include "batch/options/BatchOptionRecords.h"
#include "commands/CanvasResizeCommands.h"
#include "commands/ConvertToPathCommands.h"
#include "commands/InPlaceTransforms.h"
#include "commands/PasteCommand.h"
#include "commands/support/StructureCommandTestSupport.h"
#include "geometry/operations/ResizeCanvas.h"
#include "graphics/support/PixelCompare.h"
#include "svg/sanitize/support/GeneratedIcons.h"
#include "svg/sanitize/support/ResvgRender.h"

using structure_test::LoadedIcon;
using namespace pixel_test;

namespace {

constexpr int kPictureSize = 96;

swgfx::Surface Draw(const std::string& svg)
{
    auto document = wxlunasvg::Document::loadFromData(svg);
    if (!document)
        return swgfx::Surface();
    document->updateLayout();
    return document->renderToBitmap(kPictureSize, kPictureSize).surface();
}

struct Drawn {
    std::string name;
    std::string source;
    std::string result;
};

// The named rows and a generated set.
std::vector<generated_icons::NamedIcon> RoadIcons()
{
    std::vector<generated_icons::NamedIcon> icons = generated_icons::EditRoadIcons();
    generated_icons::IconGenerator generator(189u);
    for (int i = 0; i < 60; ++i) {
        const generated_icons::GeneratedIcon icon = generator.Next();
        icons.push_back({icon.name + " (" + icon.families + ")", icon.text});
    }
    return icons;
}

// The ids a text names through url(#id) and href="#id".
std::vector<std::string> NamedIds(const std::string& text)
{
    std::vector<std::string> ids;
    for (const std::string open : {"url(#", "href=\"#"}) {
        const char close = open[0] == 'u' ? ')' : '"';
        for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
            const std::size_t begin = at + open.size();
            const std::size_t end = text.find(close, begin);
            if (end != std::string::npos)
                ids.push_back(text.substr(begin, end - begin));
        }
    }
    return ids;
}

// An empty icon with the source root's width, height and viewBox.
std::string CanvasOnly(const std::string& source)
{
    const std::size_t start = source.find("<svg");
    const std::string tag = source.substr(start, source.find('>', start) - start);
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    for (const char* name : {"width", "height", "viewBox"}) {
        const std::string key = std::string(name) + "=\"";
        for (std::size_t at = tag.find(key); at != std::string::npos; at = tag.find(key, at + 1)) {
            if (at == 0 || std::string(" \t\r\n").find(tag[at - 1]) == std::string::npos)
                continue;
            const std::size_t begin = at + key.size();
            out += " " + key + tag.substr(begin, tag.find('"', begin) - begin) + "\"";
            break;
        }
    }
    return out + "/>";
}

std::vector<wxlunasvg::SVGElement*> Shapes(wxlunasvg::SVGElement* root)
{
    std::vector<wxlunasvg::SVGElement*> shapes;
    sw::CollectShapeElements(root, shapes, false);
    return shapes;
}

// What the command line's resize says of the text at 48 by 48, or empty.
std::string CommandLineRefusal(const std::string& text)
{
    sw::IconExplorerBatchResizeOptions options;
    options.width = 48;
    options.height = 48;
    std::string output;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
    const sw::IconExplorerBatchItemState state = sw::ResizeSvgCanvas(options, "icon.svg", text, output, diagnostics);
    if (state == sw::IconExplorerBatchItemState::changed || state == sw::IconExplorerBatchItemState::unchanged)
        return {};
    return diagnostics.empty() ? std::string("refused") : diagnostics.front().message;
}

void CompareByResvg(const std::vector<Drawn>& drawn, const char* road)
{
    const std::string modules = resvg_test::ResvgModules();
    if (modules.empty()) {
        std::printf("%s: resvg for node not installed (scripts/fetch-resvg.sh); compared by the element model only\n",
                    road);
        return;
    }
    std::vector<std::string> texts;
    for (const Drawn& d : drawn) {
        texts.push_back(d.source);
        texts.push_back(d.result);
    }
    std::vector<swgfx::Surface> pictures;
    ASSERT_TRUE(resvg_test::RenderWithResvg(modules, texts, kPictureSize, pictures));
    ASSERT_EQ(pictures.size(), texts.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (!pictures[2 * i])
            continue;  // resvg does not draw the source either
        EXPECT_LE(DifferingShare(pictures[2 * i], pictures[2 * i + 1]), kMaxDifferingShare)
            << road << ": " << drawn[i].name << " draws differently by resvg\n"
            << drawn[i].source << "\n"
            << drawn[i].result;
    }
}

void CompareByModel(const Drawn& d, const char* road)
{
    EXPECT_LE(DifferingShare(Draw(d.source), Draw(d.result)), kMaxDifferingShare)
        << road << ": " << d.name << " draws differently\n"
        << d.source << "\n"
        << d.result;
}

}  // namespace

static void ConvertEach(const std::vector<generated_icons::NamedIcon>& icons, bool againstSaved = false)
{
    wxLogNull quiet;
    std::vector<Drawn> drawn;
    for (const generated_icons::NamedIcon& icon : icons) {
        LoadedIcon loaded(icon.text);
        ASSERT_TRUE(loaded.loaded) << icon.name;
        const std::vector<wxlunasvg::SVGElement*> shapes = Shapes(loaded.root());
        if (shapes.empty())
            continue;
        const std::string before = loaded.Text();
        sw::ConvertToPathCommand command(loaded.model(), shapes);
        try {
            command.execute();
        } catch (const std::exception& refusal) {
            // Only a length the path data cannot hold is refused, by name.
            EXPECT_EQ(std::string(refusal.what()), "Unsupported SVG coordinate or length: width.") << icon.name;
            EXPECT_EQ(loaded.Text(), before) << icon.name;
            continue;
        }
        const Drawn d{icon.name, againstSaved ? before : icon.text, loaded.Text()};
        CompareByModel(d, "convert to path");
        drawn.push_back(d);
    }
    std::printf("convert to path: %zu icons\n", drawn.size());
    CompareByResvg(drawn, "convert to path");
}

TEST(EditRoadFidelity, ConvertToPathDrawsAsTheSource) { ConvertEach(RoadIcons()); }

static void PasteEach(const std::vector<generated_icons::NamedIcon>& icons)
{
    wxLogNull quiet;
    std::vector<Drawn> drawn;
    for (const generated_icons::NamedIcon& icon : icons) {
        // A new document of the source's canvas, and nothing else of its root.
        const std::string empty = CanvasOnly(icon.text);
        LoadedIcon target(empty);
        ASSERT_TRUE(target.loaded) << icon.name;
        sw::PasteCommand command(wxString::FromUTF8(icon.text), target.model(), nullptr, false, false);
        command.execute();
        // The paste reads the text as it stands: beside the source itself.
        const Drawn d{icon.name, icon.text, target.Text()};
        CompareByModel(d, "paste");
        drawn.push_back(d);

        // Undo leaves the new document as it was; redo pastes it again.
        command.undo();
        EXPECT_EQ(target.Text(), LoadedIcon(empty).Text()) << icon.name;
        command.execute();
        EXPECT_EQ(target.Text(), d.result) << icon.name;

        // A second paste of the same text finds the definitions it needs in
        // the document already: it adds none, and every reference still
        // names one element.
        sw::PasteCommand again(wxString::FromUTF8(icon.text), target.model(), nullptr, false, false);
        again.execute();
        const std::string twice = target.Text();
        for (const std::string& id : NamedIds(twice)) {
            const std::string key = "id=\"" + id + "\"";
            const std::size_t first = twice.find(key);
            EXPECT_NE(first, std::string::npos) << icon.name << ": #" << id << " names nothing after a second paste\n"
                                                << twice;
            EXPECT_EQ(twice.find(key, first + 1), std::string::npos)
                << icon.name << ": #" << id << " defined twice after a second paste\n"
                << twice;
        }
    }
    std::printf("paste: %zu icons\n", drawn.size());
    CompareByResvg(drawn, "paste");
}

TEST(EditRoadFidelity, PasteIntoANewDocumentDrawsAsTheSource) { PasteEach(RoadIcons()); }

// What a paste cannot carry is refused by name, and the document (with a
// gradient of its own, which the merge would otherwise touch) stays as it was.
TEST(EditRoadFidelity, PasteRefusesWhatItCannotCarry)
{
    const struct {
        const char* pasted;
        const char* named;
    } cases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"8\" height=\"8\" clip-path=\"url(#gone)\"/></svg>",
         "\"#gone\""},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" opacity=\"0.5\"><defs><linearGradient id=\"n\"><stop offset=\"0\" "
         "stop-color=\"#0000FF\"/></linearGradient></defs><rect width=\"8\" height=\"8\" fill=\"url(#n)\"/>"
         "<rect x=\"4\" width=\"8\" height=\"8\"/></svg>",
         "root's opacity"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" filter=\"url(#f)\"><filter id=\"f\"><feFlood/></filter>"
         "<rect width=\"8\" height=\"8\"/></svg>",
         "root's filter"},
    };
    for (const auto& c : cases) {
        LoadedIcon target(generated_icons::EditRoadSvg(
            "<defs><linearGradient id=\"own\"><stop offset=\"0\" stop-color=\"#FF0000\"/></linearGradient></defs>"
            "<rect width=\"4\" height=\"4\" fill=\"url(#own)\"/>"));
        const std::string before = target.Text();
        sw::PasteCommand command(wxString::FromUTF8(c.pasted), target.model(), nullptr, false, false);
        try {
            command.execute();
            ADD_FAILURE() << c.pasted << " went through";
        } catch (const std::exception& refusal) {
            EXPECT_NE(std::string(refusal.what()).find(c.named), std::string::npos) << refusal.what();
        }
        EXPECT_EQ(target.Text(), before) << c.pasted;
    }
}

// The editor's Resize Icon and the Explorer's in-place batch admit what the
// command line's resize admits, draw it at twice the size, and refuse the
// rest in the command line's words without changing the icon.
static void ResizeEach(const std::vector<generated_icons::NamedIcon>& icons, bool againstSaved = false)
{
    wxLogNull quiet;
    std::vector<Drawn> drawn;
    int refused = 0;
    for (const generated_icons::NamedIcon& icon : icons) {
        const std::string refusal = CommandLineRefusal(icon.text);
        for (const bool batch : {false, true}) {
            const std::string road = std::string(batch ? "in-place batch" : "editor") + ": " + icon.name;
            std::string result;
            std::string message;
            std::string saved;
            if (batch) {
                qvSvgDocument document;
                ASSERT_TRUE(document.LoadFromUtf8(icon.text, wxString(), true)) << road;
                const std::string before = document.GetSvgTextUtf8();
                saved = before;
                const sw::InPlaceTransformResult done = sw::ResizeIconInPlace(document.GetElementModel(), 48, 48);
                if (!done.applied) {
                    message = done.refusal;
                    EXPECT_EQ(document.GetSvgTextUtf8(), before) << road;
                } else {
                    result = document.GetSvgTextUtf8();
                }
            } else {
                LoadedIcon loaded(icon.text);
                ASSERT_TRUE(loaded.loaded) << road;
                const std::string before = loaded.Text();
                saved = before;
                try {
                    sw::ResizeIconCommand command(loaded.model(), Shapes(loaded.root()), 48, 48, &loaded.document);
                    command.execute();
                    result = loaded.Text();
                    command.undo();
                    EXPECT_EQ(loaded.Text(), before) << road;
                    command.execute();
                    EXPECT_EQ(loaded.Text(), result) << road;
                } catch (const std::exception& error) {
                    message = error.what();
                    EXPECT_EQ(loaded.Text(), before) << road;
                }
            }
            if (!refusal.empty()) {
                EXPECT_EQ(message, refusal) << road << "\n" << icon.text;
                ++refused;
                continue;
            }
            EXPECT_TRUE(message.empty()) << road << " refused: " << message << "\n" << icon.text;
            if (result.empty())
                continue;
            const Drawn d{road, againstSaved ? saved : icon.text, result};
            CompareByModel(d, "resize icon");
            drawn.push_back(d);
        }
    }
    std::printf("resize icon: %zu drawn, %d refused\n", drawn.size(), refused);
    CompareByResvg(drawn, "resize icon");
}

TEST(EditRoadFidelity, ResizeIconAtTwiceTheSizeOrRefusesByName) { ResizeEach(RoadIcons()); }

// Published icons (a root that gives its artwork stroke and fill, inherited
// stroke widths, arcs) through every road. Opening one already rewrites its
// arcs as the editor's curves: each road is drawn beside the icon as the
// editor saves it unedited (a paste, which reads the text as it stands,
// beside the source), so that only the edit is judged.
TEST(EditRoadFidelity, RealIconsThroughEveryRoad)
{
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::path(SW_SOURCE_DIR) / ".cache" / "icons" / "lucide-static" / "node_modules" / "lucide-static" / "icons";
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".svg")
            files.push_back(entry.path());
    if (files.empty())
        GTEST_SKIP() << "no icon set under .cache/icons; run scripts/fetch-icons.sh lucide-static";
    std::sort(files.begin(), files.end());
    std::vector<generated_icons::NamedIcon> icons;
    // Twenty spread over the set.
    const std::size_t step = std::max<std::size_t>(1, files.size() / 20);
    for (std::size_t i = 0; i < files.size() && icons.size() < 20; i += step) {
        std::ifstream in(files[i], std::ios::binary);
        icons.push_back({"lucide " + files[i].filename().string(),
                         std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    ConvertEach(icons, true);
    PasteEach(icons);
    ResizeEach(icons, true);
}

// A definition whose id the document uses for something else goes under a
// fresh id, the pasted reference following it; the document's own stays.
TEST(EditRoadFidelity, PasteRenamesADefinitionWhoseIdTheDocumentUsesOtherwise)
{
    LoadedIcon target(generated_icons::EditRoadSvg(
        "<defs><clipPath id=\"k\"><rect width=\"2\" height=\"2\"/></clipPath></defs>"
        "<rect id=\"own\" width=\"24\" height=\"24\" fill=\"#808000\" clip-path=\"url(#k)\"/>"));
    const std::string clipped = generated_icons::EditRoadIcons().front().text;  // the rect with clip-path
    sw::PasteCommand command(wxString::FromUTF8(clipped), target.model(), nullptr, false, false);
    command.execute();
    const std::string text = target.Text();
    EXPECT_NE(text.find("<clipPath id=\"k-2\""), std::string::npos) << text;
    EXPECT_NE(text.find("clip-path=\"url(#k-2)\""), std::string::npos) << text;
    wxlunasvg::SVGElement* own = target.byId("own");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getAttribute(wxlunasvg::PropertyID::Clip_Path), "url(#k)");
    command.undo();
    EXPECT_EQ(target.Text().find("k-2"), std::string::npos) << target.Text();
}
