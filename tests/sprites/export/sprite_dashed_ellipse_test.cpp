// A sprite's dashed circle or ellipse exports with its dashes where SVG
// draws them: the standalone export outlines the stroke from the shape's
// rightmost point in the direction SVG walks it, with the dash offset it
// was given, so that librsvg (as rsvg-convert draws) and this program's
// renderer draw the export as they draw the source, within the anti-aliasing
// PixelCompare allows.
// A dash moved along the outline by a fraction of its length shows as full
// coverage on one side and none on the other.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text/TextConversion.h"
#include "graphics/support/PixelCompare.h"
#include "graphics/support/RsvgReference.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteStandalone.h"
#include "svg/model/wxlunasvg.h"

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

TEST(SpriteDashedEllipse, ExportsItsDashesWhereTheSourceDrawsThem)
{
    const std::string stroke = " fill=\"none\" stroke=\"#000\" stroke-width=\"2\" stroke-dasharray=\"4 2 1\"";
    const std::vector<std::string> shapes = {
        "<circle cx=\"12\" cy=\"12\" r=\"8\"" + stroke + "/>",
        "<circle cx=\"12\" cy=\"12\" r=\"8\"" + stroke + " stroke-dashoffset=\"3\"/>",
        "<circle cx=\"12\" cy=\"12\" r=\"8\"" + stroke + " stroke-dashoffset=\"-2.5\"/>",
        "<ellipse cx=\"12\" cy=\"12\" rx=\"9\" ry=\"5\"" + stroke + "/>",
        "<ellipse cx=\"12\" cy=\"12\" rx=\"9\" ry=\"5\"" + stroke + " stroke-dashoffset=\"1.5\"/>",
        "<circle cx=\"12\" cy=\"12\" r=\"8\"" + stroke + " transform=\"rotate(90 12 12)\"/>",
        "<g transform=\"matrix(-1 0 0 1 24 0)\"><circle cx=\"12\" cy=\"12\" r=\"8\"" + stroke + "/></g>",
    };
    const fs::path folder = fs::temp_directory_path() / ("sw-sprite-dashed-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<swsprite::StandaloneIconInput> icons;
    std::vector<std::string> sources;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        sources.push_back(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">" + shapes[i] +
            "</svg>");
        icons.push_back({sw::FromUtf8("d" + std::to_string(i)), sw::FromUtf8(sources.back())});
    }
    wxString created, error;
    std::size_t failed = 0;
    ASSERT_TRUE(swsprite::Source::CreateFromIcons(wxS("Dashes"), icons, created, failed, &error))
        << "icon " << failed << ": " << error;
    swsprite::Source sprite;
    ASSERT_EQ(sprite.Load(created, &error), swsprite::Source::LoadResult::Loaded) << error;
    ASSERT_EQ(sprite.Entries().size(), shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(shapes[i]);
        wxString exported;
        ASSERT_TRUE(sprite.FormatStandaloneEntrySvg(i, exported, &error, swsprite::SvgCodeFormatOptions())) << error;
        const std::string text = sw::ToUtf8(exported);
        EXPECT_EQ(text.find("stroke-dasharray"), std::string::npos) << text;  // outlined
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
}

}  // namespace
