// A sprite's dashed circle or ellipse exports with its dashes where SVG
// draws them: the standalone export outlines the stroke from the shape's
// rightmost point in the direction SVG walks it, with the dash offset it
// was given, so that librsvg (as rsvg-convert draws) and this program's
// renderer draw the export as they draw the source, within the anti-aliasing
// PixelCompare allows.
// A dash moved along the outline by a fraction of its length shows as full
// coverage on one side and none on the other.
// On a wide stroke, cairo (behind librsvg and the element model) cuts each
// dash on the chords it flattened the curve into, so its butt ends stand a
// few degrees off the normal and its native picture differs from its own
// supersampled one by more than PixelCompare allows. Wide strokes are
// therefore judged by the export's own ends, which must lie along the
// shape's normal, and by resvg, which cuts dashes on the curve, drawn 8
// times larger and box-filtered down.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "common/text/TextConversion.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "graphics/support/PixelCompare.h"
#include "graphics/support/RsvgReference.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteStandalone.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/support/ResvgRender.h"

namespace fs = std::filesystem;

namespace {

swgfx::Surface ByRsvg(const fs::path& file, int size)
{
    swtest::RsvgPicture picture;
    std::string error;
    EXPECT_TRUE(swtest::RenderLikeRsvgConvert(file.string(), size, size, picture, error)) << file << ": " << error;
    swgfx::Surface surface = swgfx::Surface::create(picture.width, picture.height);
    if (!surface)
        return surface;
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.pixels.begin() + std::ptrdiff_t(y) * picture.width, picture.width, surface.row(y));
    surface.markDirty();
    return surface;
}

swgfx::Surface ByModel(const std::string& text, int size)
{
    const auto document = wxlunasvg::Document::loadFromData(text);
    EXPECT_TRUE(document) << text;
    if (!document)
        return {};
    document->updateLayout();
    return document->renderToBitmap(size, size).surface();
}

// Each butt end of an exported dash is the straight edge across the stroke:
// a line as long as the stroke is wide, its middle on the ellipse and its
// direction that of the ellipse's normal there.
void ExpectEndsAlongTheNormal(const std::string& text, double rx, double ry, double width)
{
    const std::size_t at = text.find(" d=\"");
    ASSERT_NE(at, std::string::npos) << text;
    const std::string data = text.substr(at + 4, text.find('"', at + 4) - at - 4);
    swgfx::Path path;
    ASSERT_TRUE(swgfx::parsePathData(path, data)) << data;
    const auto commands = path.commands();
    const auto points = path.points();
    std::size_t index = 0, ends = 0;
    swgfx::Point current{}, start{};
    for (const swgfx::PathCommand command : commands) {
        const int count = swgfx::pointsOf(command);
        swgfx::Point to = count > 0 ? points[index + count - 1] : start;
        if (command == swgfx::PathCommand::LineTo || command == swgfx::PathCommand::Close) {
            const double dx = to.x - current.x, dy = to.y - current.y, length = std::hypot(dx, dy);
            if (std::fabs(length - width) < 0.02 * width) {
                ++ends;
                const double mx = (to.x + current.x) / 2 - 12, my = (to.y + current.y) / 2 - 12;
                const double gx = mx / (rx * rx), gy = my / (ry * ry);
                EXPECT_NEAR(mx * mx / (rx * rx) + my * my / (ry * ry), 1, 0.01) << "end " << ends;
                const double sine = (dx * gy - dy * gx) / (length * std::hypot(gx, gy));
                EXPECT_LE(std::fabs(std::asin(std::clamp(sine, -1.0, 1.0))) * 180 / std::numbers::pi, 0.25)
                    << "degrees off the normal, end " << ends << " at " << current.x << "," << current.y;
            }
        }
        if (command == swgfx::PathCommand::MoveTo)
            start = to;
        current = to;
        index += static_cast<std::size_t>(count);
    }
    EXPECT_GE(ends, 8u) << text.substr(0, 400);
}

swgfx::Surface BoxFiltered(const swgfx::Surface& big, int factor)
{
    swgfx::Surface out = swgfx::Surface::create(big.width() / factor, big.height() / factor);
    if (!big || !out)
        return {};
    big.flush();
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            std::uint32_t sum[4] = {};
            for (int yy = 0; yy < factor; ++yy)
                for (int xx = 0; xx < factor; ++xx) {
                    const std::uint32_t p = big.row(y * factor + yy)[x * factor + xx];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (p >> (8 * c)) & 0xFF;
                }
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c)
                pixel |= (sum[c] / std::uint32_t(factor * factor)) << (8 * c);
            out.row(y)[x] = pixel;
        }
    out.markDirty();
    return out;
}

TEST(SpriteDashedEllipse, ExportsItsDashesWhereTheSourceDrawsThem)
{
    const auto stroke = [](int width) {
        return " fill=\"none\" stroke=\"#000\" stroke-width=\"" + std::to_string(width) +
               "\" stroke-dasharray=\"4 2 1\"";
    };
    const struct Row {
        std::string shape;
        double rx, ry;
        int width;
    } rows[] = {
        {"<circle cx=\"12\" cy=\"12\" r=\"8\"" + stroke(2) + "/>", 8, 8, 2},
        {"<circle cx=\"12\" cy=\"12\" r=\"8\"" + stroke(2) + " stroke-dashoffset=\"3\"/>", 8, 8, 2},
        {"<circle cx=\"12\" cy=\"12\" r=\"8\"" + stroke(2) + " stroke-dashoffset=\"-2.5\"/>", 8, 8, 2},
        {"<ellipse cx=\"12\" cy=\"12\" rx=\"9\" ry=\"5\"" + stroke(2) + "/>", 9, 5, 2},
        {"<ellipse cx=\"12\" cy=\"12\" rx=\"9\" ry=\"5\"" + stroke(2) + " stroke-dashoffset=\"1.5\"/>", 9, 5, 2},
        {"<circle cx=\"12\" cy=\"12\" r=\"8\"" + stroke(2) + " transform=\"rotate(90 12 12)\"/>", 8, 8, 2},
        {"<g transform=\"matrix(-1 0 0 1 24 0)\"><circle cx=\"12\" cy=\"12\" r=\"8\"" + stroke(2) + "/></g>", 8, 8,
         2},
        {"<circle cx=\"12\" cy=\"12\" r=\"8\"" + stroke(4) + "/>", 8, 8, 4},
        {"<circle cx=\"12\" cy=\"12\" r=\"8\"" + stroke(4) + " stroke-dashoffset=\"3\"/>", 8, 8, 4},
        {"<circle cx=\"12\" cy=\"12\" r=\"7\"" + stroke(5) + "/>", 7, 7, 5},
        {"<circle cx=\"12\" cy=\"12\" r=\"7\"" + stroke(5) + " stroke-dashoffset=\"-2.5\"/>", 7, 7, 5},
        {"<ellipse cx=\"12\" cy=\"12\" rx=\"9\" ry=\"6\"" + stroke(4) + "/>", 9, 6, 4},
        {"<ellipse cx=\"12\" cy=\"12\" rx=\"9\" ry=\"6\"" + stroke(4) + " stroke-dashoffset=\"1.5\"/>", 9, 6, 4},
    };
    const fs::path folder = fs::temp_directory_path() / ("sw-sprite-dashed-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<swsprite::StandaloneIconInput> icons;
    std::vector<std::string> sources;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        sources.push_back(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">" +
            rows[i].shape + "</svg>");
        icons.push_back({sw::FromUtf8("d" + std::to_string(i)), sw::FromUtf8(sources.back())});
    }
    wxString created, error;
    std::size_t failed = 0;
    ASSERT_TRUE(swsprite::Source::CreateFromIcons(wxS("Dashes"), icons, created, failed, &error))
        << "icon " << failed << ": " << error;
    swsprite::Source sprite;
    ASSERT_EQ(sprite.Load(created, &error), swsprite::Source::LoadResult::Loaded) << error;
    ASSERT_EQ(sprite.Entries().size(), std::size(rows));
    std::vector<std::string> wideTexts;  // source and export of each wide row
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].shape);
        wxString exported;
        ASSERT_TRUE(sprite.FormatStandaloneEntrySvg(i, exported, &error, swsprite::SvgCodeFormatOptions())) << error;
        const std::string text = sw::ToUtf8(exported);
        EXPECT_EQ(text.find("stroke-dasharray"), std::string::npos) << text;  // outlined
        ExpectEndsAlongTheNormal(text, rows[i].rx, rows[i].ry, rows[i].width);
        if (rows[i].width > 2) {
            wideTexts.push_back(sources[i]);
            wideTexts.push_back(text);
            continue;
        }
        const fs::path source = folder / ("source-" + std::to_string(i) + ".svg");
        const fs::path output = folder / ("export-" + std::to_string(i) + ".svg");
        std::ofstream(source, std::ios::binary) << sources[i];
        std::ofstream(output, std::ios::binary) << text;
        for (const int size : {96, 256}) {
            EXPECT_LE(pixel_test::DifferingShare(ByRsvg(source, size), ByRsvg(output, size)),
                      pixel_test::kMaxDifferingShare)
                << "librsvg at " << size << " px\n"
                << text.substr(0, 400);
            EXPECT_LE(pixel_test::DifferingShare(ByModel(sources[i], size), ByModel(text, size)),
                      pixel_test::kMaxDifferingShare)
                << "the element model at " << size << " px";
        }
    }
    fs::remove_all(folder);

    const std::string modules = resvg_test::ResvgModules();
    if (modules.empty())
        return;  // the ends' geometry above still holds the wide rows
    for (const int size : {96, 256}) {
        const int factor = size == 96 ? 8 : 4;
        std::vector<swgfx::Surface> pictures;
        ASSERT_TRUE(resvg_test::RenderWithResvg(modules, wideTexts, size * factor, pictures));
        ASSERT_EQ(pictures.size(), wideTexts.size());
        for (std::size_t i = 0; i + 1 < pictures.size(); i += 2)
            EXPECT_LE(pixel_test::DifferingShare(BoxFiltered(pictures[i], factor), BoxFiltered(pictures[i + 1], factor)),
                      pixel_test::kMaxDifferingShare)
                << "resvg at " << size << " px: " << wideTexts[i];
    }
}

}  // namespace
