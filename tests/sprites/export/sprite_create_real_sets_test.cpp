// Twenty icons of each icon set the build fetches (scripts/fetch-icons.sh,
// kept under .cache/icons), as a new user takes them: a sprite made of them,
// and one made of lucide icons the editor's own Replace Colors recoloured,
// holds every icon editable under its own id, with no id taken twice; every
// <use> of an icon draws exactly as the icon file does (librsvg, as
// rsvg-convert draws, at 24, 96 and 256 pixels); adding the icons one by one
// (what `sprite add` runs) takes each of them; and every icon's standalone
// export draws within anti-aliasing of its <use> from 16 to 512 pixels. A set
// that was not fetched is skipped; none fetched fails.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <wx/xml/xml.h>

#include "batch/transform/ColorOperations.h"
#include "common/text/TextConversion.h"
#include "graphics/support/RsvgReference.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteStandalone.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCreatedSetsCache = fs::path(SW_SOURCE_DIR) / ".cache" / "icons";

struct CreatedSet {
    const char* name;
    fs::path folder;
    bool recolour;  // through Replace Colors first: currentColor becomes #7B1FA2
};

std::vector<CreatedSet> CreatedSets()
{
    const fs::path lucide = kCreatedSetsCache / "lucide-static/node_modules/lucide-static/icons";
    return {{"lucide", lucide, false},
            {"mdi", kCreatedSetsCache / "@mdi/svg/node_modules/@mdi/svg/svg", false},
            {"simple-icons", kCreatedSetsCache / "simple-icons/node_modules/simple-icons/icons", false},
            {"remixicon", kCreatedSetsCache / "remixicon/node_modules/remixicon/icons", false},
            {"tabler", kCreatedSetsCache / "@tabler/icons/node_modules/@tabler/icons/icons", false},
            {"lucide recoloured", lucide, true}};
}

std::string CreatedReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Twenty icons spread over the sorted set, and the two the first trial named
// where the set has them (an arc-drawn lucide icon among them).
std::vector<fs::path> CreatedPickIcons(const fs::path& folder)
{
    std::vector<fs::path> all;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            all.push_back(entry.path());
    std::sort(all.begin(), all.end());
    std::vector<fs::path> picked;
    const std::size_t count = std::min<std::size_t>(20, all.size());
    for (std::size_t i = 0; i < count; ++i)
        picked.push_back(all[i * all.size() / count]);
    for (const char* named : {"alarm-check.svg", "circle-help.svg"}) {
        const fs::path path = folder / named;
        if (fs::is_regular_file(path) && std::find(picked.begin(), picked.end(), path) == picked.end())
            picked.push_back(path);
    }
    return picked;
}

std::string CreatedRecolour(const std::string& text)
{
    sw::IconExplorerBatchReplaceColorsOptions options;
    options.sourceIsCurrentColor = true;
    options.replacementColor = sw::Colour(0x7B, 0x1F, 0xA2);
    std::string output;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
    const auto state = sw::ReplaceSvgColors(options, wxString(), text, output, diagnostics);
    EXPECT_EQ(state, sw::IconExplorerBatchItemState::changed);
    // The inherited stroke is beaten where it takes effect, in a declaration.
    EXPECT_NE(output.find("style=\"stroke:#7B1FA2;\""), std::string::npos) << output;
    return output;
}

// The sprite drawing one of its symbols through <use>, at the symbol's own
// canvas: the sprite's content under a root that has the symbol's size.
std::string CreatedUseDocument(const std::string& sprite, const std::string& id, const std::string& viewBox)
{
    const std::size_t open = sprite.find('>', sprite.find("<svg"));
    const std::size_t close = sprite.rfind("</svg>");
    double x = 0, y = 0, w = 24, h = 24;
    std::string numbers = viewBox;
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    std::sscanf(numbers.c_str(), "%lf %lf %lf %lf", &x, &y, &w, &h);
    char size[160];
    std::snprintf(size, sizeof size, " width=\"%.17g\" height=\"%.17g\" viewBox=\"%s\">", w, h, viewBox.c_str());
    char use[240];
    std::snprintf(use, sizeof use, "<use href=\"#%s\" x=\"%.17g\" y=\"%.17g\" width=\"%.17g\" height=\"%.17g\"/>",
                  id.c_str(), x, y, w, h);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"" +
           std::string(size) + sprite.substr(open + 1, close - open - 1) + use + "</svg>";
}

struct CreatedPicture {
    swtest::RsvgPicture picture;
    bool ok = false;
};

CreatedPicture CreatedRender(const fs::path& file, int size)
{
    CreatedPicture out;
    std::string error;
    out.ok = swtest::RenderLikeRsvgConvert(file.string(), size, size, out.picture, error);
    EXPECT_TRUE(out.ok) << file << ": " << error;
    return out;
}

// The largest difference of one premultiplied channel between two pictures.
int CreatedLargestDifference(const swtest::RsvgPicture& a, const swtest::RsvgPicture& b)
{
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int((a.pixels[i] >> shift) & 255) - int((b.pixels[i] >> shift) & 255)));
    return worst;
}

std::set<std::string> CreatedIds(const std::string& text)
{
    std::set<std::string> ids;
    std::size_t at = 0;
    int count = 0;
    while ((at = text.find(" id=\"", at)) != std::string::npos) {
        at += 5;
        ids.insert(text.substr(at, text.find('"', at) - at));
        ++count;
    }
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(count)) << "an id is taken twice";
    return ids;
}

}  // namespace

TEST(SpriteCreateRealSets, IconsBecomeEditableSpriteIconsThatDrawAsTheirFiles)
{
    // A standalone path is written again as M, L, C and Z: its arcs and
    // quadratics become cubics that the renderer flattens within its own
    // tolerance (a tenth of a pixel). An edge pixel's coverage may move by up
    // to that much, not more: below an eighth of full coverage on any channel.
    constexpr int kAntiAliasing = 32;
    const fs::path folder = fs::temp_directory_path() / ("sw-sprite-create-real-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    int tested = 0;
    for (const CreatedSet& set : CreatedSets()) {
        if (!fs::is_directory(set.folder))
            continue;
        ++tested;
        std::vector<swsprite::StandaloneIconInput> icons;
        std::vector<fs::path> sources;
        for (const fs::path& path : CreatedPickIcons(set.folder)) {
            std::string text = CreatedReadFile(path);
            if (set.recolour)
                text = CreatedRecolour(text);
            const fs::path source = folder / (std::string(set.recolour ? "r-" : "") + path.filename().string());
            std::ofstream(source, std::ios::binary) << text;
            sources.push_back(source);
            icons.push_back({sw::FromUtf8(path.stem().string()), sw::FromUtf8(text)});
        }
        ASSERT_GE(icons.size(), 2u) << set.name;

        wxString created;
        std::size_t failed = 0;
        wxString error;
        ASSERT_TRUE(swsprite::Source::CreateFromIcons(wxS("Trial"), icons, created, failed, &error))
            << set.name << ": icon " << failed << ": " << error;
        const std::string sprite = sw::ToUtf8(created);
        swsprite::Source loaded;
        ASSERT_EQ(loaded.Load(created, &error), swsprite::Source::LoadResult::Loaded) << set.name << ": " << error;
        ASSERT_EQ(loaded.Entries().size(), icons.size()) << set.name;
        CreatedIds(sprite);

        // Added one by one, as `sprite add` adds them: each is taken editable.
        swsprite::Source added;
        ASSERT_EQ(added.Load(swsprite::EmptySpriteText(), &error), swsprite::Source::LoadResult::Loaded);
        for (std::size_t i = 0; i < icons.size(); ++i) {
            swsprite::StructureRequest request;
            request.kind = static_cast<std::int32_t>(swsprite::StructureKind::Insert);
            request.name = icons[i].name;
            request.markup = icons[i].svgText;
            wxString next;
            std::vector<std::size_t> origins;
            std::size_t active = 0;
            ASSERT_TRUE(added.Transform(request, next, origins, active, &error))
                << set.name << " " << sources[i] << ": " << error;
            ASSERT_EQ(added.Load(next, &error), swsprite::Source::LoadResult::Loaded) << error;
            EXPECT_TRUE(added.Entries()[active].editable) << sources[i] << ": " << added.Entries()[active].reason;
        }

        int identical = 0;
        int standaloneIdentical = 0;
        int worstStandalone = 0;
        for (std::size_t i = 0; i < loaded.Entries().size(); ++i) {
            const swsprite::Entry& entry = loaded.Entries()[i];
            EXPECT_TRUE(entry.editable) << set.name << " " << sources[i] << ": " << entry.reason;
            const std::string id = sw::ToUtf8(entry.id);
            std::string viewBox = "0 0 24 24";
            {
                wxString icon;
                ASSERT_TRUE(loaded.FormatStandaloneEntrySvg(i, icon, &error, swsprite::SvgCodeFormatOptions()))
                    << sources[i] << ": " << error;
                std::ofstream(folder / ("s-" + id + ".svg"), std::ios::binary) << sw::ToUtf8(icon);
            }
            const std::size_t symbol = sprite.find("id=\"" + id + "\"");
            const std::size_t tagStart = sprite.rfind("<symbol", symbol);
            const std::size_t box = sprite.find("viewBox=\"", tagStart);
            if (box != std::string::npos && box < sprite.find('>', tagStart))
                viewBox = sprite.substr(box + 9, sprite.find('"', box + 9) - box - 9);
            const fs::path useFile = folder / ("u-" + id + ".svg");
            std::ofstream(useFile, std::ios::binary) << CreatedUseDocument(sprite, id, viewBox);

            bool same = true;
            for (const int size : {24, 96, 256}) {
                const CreatedPicture file = CreatedRender(sources[i], size);
                const CreatedPicture use = CreatedRender(useFile, size);
                const bool equal = file.ok && use.ok && file.picture.pixels == use.picture.pixels;
                EXPECT_TRUE(equal) << set.name << " " << sources[i] << " at " << size << " px: <use> differs by up to "
                                   << CreatedLargestDifference(file.picture, use.picture);
                same = same && equal;
            }
            identical += same;
            bool standaloneSame = true;
            for (const int size : {16, 24, 96, 256, 512}) {
                const CreatedPicture standalone = CreatedRender(folder / ("s-" + id + ".svg"), size);
                const CreatedPicture use = CreatedRender(useFile, size);
                const int difference = CreatedLargestDifference(standalone.picture, use.picture);
                worstStandalone = std::max(worstStandalone, difference);
                standaloneSame = standaloneSame && difference == 0;
                EXPECT_LT(difference, kAntiAliasing)
                    << set.name << " " << sources[i] << ": standalone export at " << size << " px";
            }
            standaloneIdentical += standaloneSame;
        }
        std::printf("  %s: %zu icons, all editable, %d <use> pixel-identical at 24, 96 and 256 px; standalone exports "
                    "%d pixel-identical, all within %d of 255 per channel from 16 to 512 px\n",
                    set.name, icons.size(), identical, standaloneIdentical, worstStandalone);
    }
    fs::remove_all(folder);
    EXPECT_GT(tested, 0) << "no fetched icon sets under " << kCreatedSetsCache << ": the test run fetches them";
}
