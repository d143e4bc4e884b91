// Resize Icon and Resize Canvas as the Icon menu submits them, on real icons
// whose root states a width and a height: the saved text gets the new outer
// size with the new viewBox, the artwork follows (scaled or kept), and undo
// gives the saved text back byte for byte. The icon sets come from
// scripts/fetch-icons.sh; the sets whose roots state no size get one written
// in, so the table also holds outer sizes that differ from the viewBox.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HistoryTestSupport.h"
#include "commands/CanvasResizeCommands.h"
#include "commands/history/CommandHistory.h"
#include "svg/document/OutputSerialization.h"
#include "svg/model/Element.h"

namespace history_canvas_size_test {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every `step`th SVG file of a folder, in name order.
std::vector<fs::path> Sample(const fs::path& folder, std::size_t step)
{
    std::vector<fs::path> files;
    if (!fs::is_directory(folder))
        return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<fs::path> kept;
    for (std::size_t i = 0; i < files.size(); i += step)
        kept.push_back(files[i]);
    return kept;
}

// The attribute text of the root start tag, or "-" when it has none.
std::string RootAttribute(const std::string& svg, const std::string& name)
{
    const std::size_t start = svg.find("<svg");
    const std::size_t end = svg.find('>', start);
    if (start == std::string::npos || end == std::string::npos)
        return "-";
    const std::string tag = svg.substr(start, end - start);
    const std::string key = " " + name + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string::npos)
        return "-";
    const std::size_t from = at + key.size();
    return tag.substr(from, tag.find('"', from) - from);
}

struct Icon {
    std::string name;
    std::string svg;
};

// Writes an outer size into a root that states none: `width`/`height`
// after the tag name.
std::string WithOuterSize(std::string svg, int width, int height)
{
    const std::size_t at = svg.find("<svg");
    if (at == std::string::npos)
        return svg;
    svg.insert(at + 4, " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"");
    return svg;
}

std::vector<Icon> IconsWithOuterSize()
{
    const fs::path root = fs::path(SW_SOURCE_DIR) / ".cache" / "icons";
    std::vector<Icon> icons;
    // Their roots state width="24" height="24".
    for (const fs::path& file : Sample(root / "lucide-static/node_modules/lucide-static/icons", 9))
        icons.push_back({"lucide " + file.filename().string(), ReadText(file)});
    // Outer sizes of icons as they are published: the viewBox's, a larger
    // square, and a logo's wide box.
    const int sizes[][2] = {{24, 24}, {48, 48}, {512, 190}};
    std::size_t n = 0;
    for (const char* folder : {"@mdi/svg/node_modules/@mdi/svg/svg", "simple-icons/node_modules/simple-icons/icons"})
        for (const fs::path& file : Sample(root / folder, 40)) {
            const int* size = sizes[n++ % 3];
            icons.push_back({file.filename().string(), WithOuterSize(ReadText(file), size[0], size[1])});
        }
    return icons;
}

// The union of the listed shapes' boxes, as the layers list would give them.
// The circles of the icon (opened as ellipses the document remembers) that
// are round: a resize to another aspect keeps them round.
std::set<const wxlunasvg::SVGElement*> RoundCircles(const qvSvgDocument& document)
{
    std::set<const wxlunasvg::SVGElement*> round;
    for (wxlunasvg::SVGElement* element : document.GetElements()) {
        float radius = 0.f;
        if (document.GetCircleOrigins().ResolveCircleRadius(element, radius))
            round.insert(element);
    }
    return round;
}

// The box of the artwork, without the shapes in `skipped`.
wxlunasvg::Box ArtworkBox(qvSvgDocument& document, const std::set<const wxlunasvg::SVGElement*>& skipped = {})
{
    document.GetElementModel()->updateLayout();
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
    for (wxlunasvg::SVGElement* element : document.GetElements()) {
        if (wxlunasvg::isHiddenKind(element->id()) || element->id() == wxlunasvg::ElementID::G ||
            element->id() == wxlunasvg::ElementID::Svg || skipped.count(element))
            continue;
        const wxlunasvg::Box box = wxlunasvg::Element(element).computeBoundingBox();
        if (!(box.w > 0) && !(box.h > 0))
            continue;
        left = std::min(left, box.x);
        top = std::min(top, box.y);
        right = std::max(right, box.x + box.w);
        bottom = std::max(bottom, box.y + box.h);
    }
    return {left, top, right - left, bottom - top};
}

std::vector<wxlunasvg::SVGElement*> ListedShapes(const qvSvgDocument& document)
{
    std::vector<wxlunasvg::SVGElement*> shapes;
    for (wxlunasvg::SVGElement* element : document.GetElements())
        if (element->id() != wxlunasvg::ElementID::G && element->id() != wxlunasvg::ElementID::Svg)
            shapes.push_back(element);
    return shapes;
}

TEST(HistoryCanvasSize, BothResizesWriteTheOuterSizeAndUndoGivesTheTextBack)
{
    const std::vector<Icon> icons = IconsWithOuterSize();
    if (icons.empty())
        GTEST_SKIP()
            << "no icon set under .cache/icons; run scripts/fetch-icons.sh lucide-static @mdi/svg simple-icons";
    int runs = 0;
    for (const Icon& icon : icons) {
        for (const bool artwork : {true, false}) {
            std::unique_ptr<historytest::HostedDocument> hosted;
            try {
                hosted = std::make_unique<historytest::HostedDocument>(icon.svg.c_str(), true);
            } catch (const std::exception&) {
                continue;  // an icon the editor refuses is not this test's
            }
            qvSvgDocument& document = hosted->document;
            const std::string saved = document.GetSvgTextUtf8(nullptr, true);
            ASSERT_NE(RootAttribute(saved, "width"), "-") << icon.name;
            const float oldWidth = document.GetWidth(), oldHeight = document.GetHeight();
            // Round circles keep their shape and do not stretch with the rest.
            const std::set<const wxlunasvg::SVGElement*> round = RoundCircles(document);
            const wxlunasvg::Box before = ArtworkBox(document, round);
            // The new size doubles the width and keeps the height: both
            // axes must follow, each by its own factor.
            const int width = static_cast<int>(std::trunc(oldWidth)) * 2;
            const int height = static_cast<int>(std::trunc(oldHeight));
            sw::CommandHistory history;
            wxlunasvg::Document* model = document.GetElementModel();
            if (artwork)
                history.Submit(
                    sw::MakeResizeIconCommand(model, ListedShapes(document), float(width), float(height), &document));
            else
                history.Submit(sw::MakeResizeCanvasCommand(model, float(width), float(height), &document));
            ++runs;
            const std::string resized = document.GetSvgTextUtf8(nullptr, true);
            const std::string where = icon.name + (artwork ? " icon" : " canvas");
            EXPECT_EQ(RootAttribute(resized, "width"), std::to_string(width) + "px") << where;
            EXPECT_EQ(RootAttribute(resized, "height"), std::to_string(height) + "px") << where;
            EXPECT_EQ(RootAttribute(resized, "viewBox"), "0 0 " + std::to_string(width) + " " + std::to_string(height))
                << where;
            EXPECT_TRUE(document.IsModified()) << where;
            const wxlunasvg::Box after = ArtworkBox(document, round);
            for (const wxlunasvg::SVGElement* circle : round) {
                float radius = 0.f;
                EXPECT_TRUE(document.GetCircleOrigins().ResolveCircleRadius(circle, radius)) << where;
            }
            if (before.w > 0.5f && before.h > 0.5f) {
                const float sx = artwork ? width / oldWidth : 1.f;
                const float sy = artwork ? height / oldHeight : 1.f;
                EXPECT_NEAR(after.x, before.x * sx, 0.05f * width) << where;
                EXPECT_NEAR(after.w, before.w * sx, 0.05f * width) << where;
                EXPECT_NEAR(after.h, before.h * sy, 0.05f * height) << where;
            }
            history.Undo();
            EXPECT_EQ(document.GetSvgTextUtf8(nullptr, true), saved) << where;
            EXPECT_FALSE(document.IsModified()) << where;
            history.Redo();
            EXPECT_EQ(document.GetSvgTextUtf8(nullptr, true), resized) << where;
        }
    }
    EXPECT_GT(runs, 400);
}

// The responsive icon has no outer size and keeps none; the model's own
// root attributes decide for a document read without the editor's open
// (the batch's), as before.
TEST(HistoryCanvasSize, AResponsiveIconStaysResponsive)
{
    historytest::HostedDocument hosted(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M2 2h20v20H2z\"/></svg>", true);
    qvSvgDocument& document = hosted.document;
    const std::string saved = document.GetSvgTextUtf8(nullptr, true);
    sw::CommandHistory history;
    history.Submit(sw::MakeResizeCanvasCommand(document.GetElementModel(), 32, 32, &document));
    const std::string resized = document.GetSvgTextUtf8(nullptr, true);
    EXPECT_EQ(RootAttribute(resized, "width"), "-");
    EXPECT_EQ(RootAttribute(resized, "viewBox"), "0 0 32 32");
    history.Undo();
    EXPECT_EQ(document.GetSvgTextUtf8(nullptr, true), saved);
}

// Made responsive, resized, made explicit again: the sizes written back are
// the new canvas's, not the ones remembered from before the resize.
TEST(HistoryCanvasSize, AResizedResponsiveIconComesBackAtItsNewSize)
{
    historytest::HostedDocument hosted("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                       "viewBox=\"0 0 24 24\"><path d=\"M2 2h20v20H2z\"/></svg>",
                                       true);
    qvSvgDocument& document = hosted.document;
    sw::CommandHistory history;
    auto toggle = [&](bool responsive) {
        std::unique_ptr<sw::Command> command;
        ASSERT_TRUE(document.PrepareExplicitDimensionsCommand(responsive, command, nullptr, [] {}));
        ASSERT_TRUE(command);
        history.Submit(std::move(command));
    };
    toggle(true);
    history.Submit(sw::MakeResizeIconCommand(document.GetElementModel(), ListedShapes(document), 48, 48, &document));
    EXPECT_EQ(RootAttribute(document.GetSvgTextUtf8(nullptr, true), "width"), "-");
    toggle(false);
    const std::string explicitAgain = document.GetSvgTextUtf8(nullptr, true);
    EXPECT_EQ(RootAttribute(explicitAgain, "width"), "48px");
    EXPECT_EQ(RootAttribute(explicitAgain, "height"), "48px");
    history.Undo();
    history.Undo();
    toggle(false);
    EXPECT_EQ(RootAttribute(document.GetSvgTextUtf8(nullptr, true), "width"), "24");
}

// Responsive Icon takes the root's sizes away; its undo (the history plays
// the step's record) gives them back with the document's change count, and
// redo takes them again.
TEST(HistoryCanvasSize, ResponsiveIconUndoGivesTheSizesBack)
{
    historytest::HostedDocument hosted("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24pt\" height=\"16\" "
                                       "viewBox=\"0 0 24 16\"><title>T</title><path d=\"M2 2h8v8H2z\"/></svg>",
                                       true);
    qvSvgDocument& document = hosted.document;
    const std::string saved = document.GetSvgTextUtf8(nullptr, true);
    sw::CommandHistory history;
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<sw::Command> command;
        wxString error;
        ASSERT_TRUE(document.PrepareExplicitDimensionsCommand(true, command, &error, [] {}));
        ASSERT_TRUE(command);
        history.Submit(std::move(command));
        const std::string responsive = document.GetSvgTextUtf8(nullptr, true);
        EXPECT_EQ(RootAttribute(responsive, "width"), "-");
        EXPECT_TRUE(document.IsModified());
        history.Undo();
        EXPECT_EQ(document.GetSvgTextUtf8(nullptr, true), saved) << round;
        EXPECT_EQ(document.GetWidthText(), wxS("24pt"));
        EXPECT_FALSE(document.IsModified());
        history.Redo();
        EXPECT_EQ(document.GetSvgTextUtf8(nullptr, true), responsive);
        EXPECT_TRUE(document.IsModified());
        history.Undo();
        // Saved while responsive, the undone document differs from its file.
        history.Redo();
        document.MarkSaved();
        history.Undo();
        EXPECT_TRUE(document.IsModified());
        EXPECT_EQ(document.GetSvgTextUtf8(nullptr, true), saved);
        history.Clear();
        document.MarkSaved();
    }
}

// A command that writes nothing (or only what is there already) is no
// step: nothing to undo, the document not changed, the title not told.
TEST(HistoryCanvasSize, AStepThatChangesNothingIsNotRecorded)
{
    historytest::HostedDocument hosted("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                                       "<path id=\"p\" d=\"M2 2h8v8H2z\" fill=\"#123456\"/></svg>",
                                       true);
    sw::CommandHistory history;
    std::vector<std::string> log;
    history.Submit(std::make_unique<historytest::WriteAttributeCommand>(hosted, "new", log, "p", "fill", "#654321"));
    EXPECT_EQ(history.UndoCount(), 1u);
    hosted.document.MarkSaved();
    const int titles = hosted.host->titleUpdates;
    history.Submit(std::make_unique<historytest::WriteAttributeCommand>(hosted, "same", log, "p", "fill", "#654321"));
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_FALSE(hosted.document.IsModified());
    EXPECT_EQ(hosted.host->titleUpdates, titles);
    history.Undo();
    EXPECT_TRUE(hosted.document.IsModified());
    EXPECT_EQ(hosted.Attribute("p", "fill"), "#123456");
}

}  // namespace history_canvas_size_test
