// The sprite export: the XAML of one icon, the manifest that binds a plan to
// its request, the option and limit checks, file stems, and a plan applied
// in every vector format and PNG with each written file as planned.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/text/Sha256.h"
#include "sprites/export/SpriteEntryXaml.h"
#include "sprites/export/SpriteExport.h"

namespace fs = std::filesystem;
using namespace swsprite;

namespace {

std::string Sprite(const std::vector<std::string>& ids)
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">";
    for (const std::string& id : ids)
        text += "<symbol id=\"" + id + "\" viewBox=\"0 0 24 24\"><path d=\"M2 2H20V20Z\" fill=\"#c00\"/></symbol>";
    return text + "</svg>";
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (const char c : text)
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    return lines;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Causes(const SpriteExportPlan& plan)
{
    std::vector<std::string> causes;
    for (const auto& d : plan.plan.diagnostics)
        causes.push_back(d.cause);
    return causes;
}

SpriteExportRequest Request(const std::string& source)
{
    SpriteExportRequest request;
    request.source = source;
    request.allEntries = true;
    request.context = "test";
    request.outputDirectory = fs::temp_directory_path() / "sw-sprite-export-unused";
    return request;
}

}  // namespace

TEST(SpriteEntryXaml, RewritesWhatXamlCannotSayAndChecksTheCanvas)
{
    SvgCodeFormatOptions options;
    std::string out, error;
    EXPECT_FALSE(WriteSpriteEntryXaml("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                      "viewBox=\"0 0 24 0\"><path d=\"M0 0L1 1\"/></svg>",
                                      options, out, error));
    EXPECT_EQ(error, "The XAML document has no valid logical viewBox.");

    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                            "<path d=\"M0 0L1 1\" fill-rule=\"evenodd\"/>"
                            "<path d=\"M0 0L9 9\" fill=\"none\" stroke=\"#f00\" stroke-width=\"2\" "
                            "stroke-dasharray=\"4,2\" stroke-dashoffset=\"1\"/></svg>";
    ASSERT_TRUE(WriteSpriteEntryXaml(svg, options, out, error)) << error;
    EXPECT_NE(out.find("Data=\"F0 M0 0L1 1\""), std::string::npos) << out;
    EXPECT_NE(out.find("2,1"), std::string::npos) << out;
    EXPECT_EQ(out.find("FillRule"), std::string::npos) << out;
    EXPECT_NE(out.find("ClipToBounds=\"True\""), std::string::npos) << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    EXPECT_EQ(lines[1].rfind("<Viewbox ", 0), 0u) << out;
    EXPECT_EQ(lines[2].rfind("<Canvas", 0), 0u) << out;

    const fs::path file = fs::temp_directory_path() / ("sw-sprite-entry-" + std::to_string(::getpid()) + ".xaml");
    std::ofstream(file, std::ios::binary) << out;
    EXPECT_EQ(std::system(("xmllint --noout " + file.string()).c_str()), 0);
    fs::remove(file);

    struct NumberCase {
        double value;
        const char* text;
    };
    for (const NumberCase& c : {NumberCase{24, "24"}, NumberCase{1.0 / 3, "0.333333333"}, NumberCase{0.0000001, "1e-07"},
                                NumberCase{1234567890, "1.23456789e+09"}})
        EXPECT_EQ(FormatXamlNumber(c.value), c.text);
}

TEST(SpriteExportManifest, BindsEveryPartOfTheRequest)
{
    SpriteExportRequest request = Request(Sprite({"a"}));
    request.format = SpriteExportFormat::Png;
    request.sizes = {16, 32};
    request.entryId = "q\"\\";
    request.allEntries = false;
    const std::vector<std::string> lines = Lines(SpriteExportManifestText(request));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Shapewright.SpriteExport.1");
    EXPECT_EQ(lines[3].substr(0, 11), "0:\"q\\\"\\\\\":1");
    EXPECT_EQ(lines[5], "16,32,");
    EXPECT_EQ(lines[7], "0");

    const std::string digest = BuildSpriteExportManifest(request).sourceContextKey;
    EXPECT_EQ(digest.size(), 64u);
    SpriteExportRequest other = request;
    other.context = "other";
    EXPECT_NE(BuildSpriteExportManifest(other).sourceContextKey, digest);
    other = request;
    other.source.back() = ' ';
    EXPECT_NE(BuildSpriteExportManifest(other).sourceContextKey, digest);
    request.protectedPaths = {"/a", "/b"};
    other = request;
    other.protectedPaths = {"/b", "/a"};
    EXPECT_NE(BuildSpriteExportManifest(other).sourceContextKey, BuildSpriteExportManifest(request).sourceContextKey);
    // A backslash is a file-name byte here.
    EXPECT_EQ(ManifestPathText("/a\\b"), "/a\\b");

    request.format = SpriteExportFormat::Xaml;
    request.sizes.clear();
    request.codeFormat.compactDecimalPlaces = 2;
    EXPECT_EQ(Lines(SpriteExportManifestText(request))[5], "precision:2");
    request.format = SpriteExportFormat::Bmp;
    request.width = 100;
    request.height = 50;
    EXPECT_EQ(Lines(SpriteExportManifestText(request))[5], "exact:100:50");
}

TEST(SpriteExportPlanning, OptionsAndLimits)
{
    const std::string empty = "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\"></svg>";
    SpriteExportRequest request = Request(empty);
    request.entryId = "x";
    EXPECT_EQ(Causes(ExportSpriteEntries({}, request, {})), std::vector<std::string>{"invalid_options"});
    request.allEntries = false;
    request.entryId.clear();
    EXPECT_EQ(Causes(ExportSpriteEntries({}, request, {})), std::vector<std::string>{"invalid_options"});

    request = Request(Sprite({"a"}));
    request.format = SpriteExportFormat::Png;
    request.width = 1;
    EXPECT_EQ(Causes(ExportSpriteEntries({}, request, {})), std::vector<std::string>{"invalid_options"});
    request.width = 0;
    request.allEntries = false;
    request.entryId = "a";
    request.hasOutputFile = true;
    request.outputFile = request.outputDirectory / "a.png";
    request.sizes = {16, 24, 32};
    EXPECT_EQ(Causes(ExportSpriteEntries({}, request, {})), std::vector<std::string>{"invalid_options"});
    request.sizes = {16};
    const auto cancelled = ExportSpriteEntries({}, request, [] { return true; });
    EXPECT_EQ(cancelled.plan.outcome, sw::IconExplorerExportOutcome::cancelled);
    EXPECT_TRUE(cancelled.plan.diagnostics.empty());

    // 4,096 icons at two sizes pass the limits (a cancel at the first
    // snapshot shows it); one icon more, or a third size, does not.
    std::vector<std::string> ids;
    for (int i = 0; i < 4097; ++i)
        ids.push_back("i" + std::to_string(i));
    const std::string big = Sprite(ids);
    ids.pop_back();
    const std::string limit = Sprite(ids);
    struct Case {
        const std::string* source;
        std::vector<std::int32_t> sizes;
        bool passes;
    };
    for (const Case& c : {Case{&limit, {16, 32}, true}, Case{&big, {16, 32}, false}, Case{&limit, {16, 24, 32}, false}}) {
        SpriteExportRequest many = Request(*c.source);
        many.format = SpriteExportFormat::Png;
        many.sizes = c.sizes;
        const SpriteExportPlan plan = ExportSpriteEntries({}, many, [] { return true; });
        if (c.passes) {
            EXPECT_EQ(plan.plan.outcome, sw::IconExplorerExportOutcome::cancelled);
            EXPECT_TRUE(plan.plan.diagnostics.empty());
        } else {
            ASSERT_EQ(Causes(plan), std::vector<std::string>{"output_limit"});
            EXPECT_EQ(plan.plan.diagnostics[0].message, "A sprite export is limited to 4096 icons and 8192 output artifacts.");
        }
    }
}

TEST(SpriteExportPlanning, StemsArePortableAndUniqueWhateverTheSelection)
{
    struct Case {
        std::string id;
        std::string stem;
    };
    const Case cases[] = {{"con.old", "icon-con.old"}, {"a b.", "a_20b_2E"}, {"COM0", "COM0"}, {"lpt5", "icon-lpt5"},
                          {"\xC3\xA9", "_C3_A9"},      {".x", "icon-.x"},    {"", "icon-"}};
    for (const Case& c : cases) {
        EXPECT_EQ(MakeSpriteExportFileStem(c.id), c.stem) << c.id;
    }
    const std::string longId(300, 'a');
    const std::string stem = MakeSpriteExportFileStem(longId);
    EXPECT_EQ(stem.size(), 100u);
    EXPECT_EQ(stem.substr(88), "-" + sw::Sha256Hex(longId).substr(0, 11));

    const fs::path out = fs::temp_directory_path() / ("sw-sprite-export-stems-" + std::to_string(::getpid()));
    fs::remove_all(out);
    SpriteExportRequest request = Request(Sprite({"Icon", "icon"}));
    request.allEntries = false;
    request.entryId = "icon";
    request.outputDirectory = out;
    request.createOutputDirectory = true;
    const SpriteExportPlan plan = ExportSpriteEntries({}, request, {});
    ASSERT_EQ(plan.plan.outcome, sw::IconExplorerExportOutcome::planned);
    ASSERT_EQ(plan.plan.outputs.size(), 1u);
    EXPECT_EQ(plan.plan.outputs[0].path.filename(), "icon-2.svg");
    EXPECT_FALSE(fs::exists(out));
}

TEST(SpriteExportPlanning, AppliedPlansWriteWhatWasPlanned)
{
    const fs::path out = fs::temp_directory_path() / ("sw-sprite-export-apply-" + std::to_string(::getpid()));
    fs::remove_all(out);
    struct Case {
        SpriteExportFormat format;
        std::vector<std::int32_t> sizes;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {SpriteExportFormat::Svg, {}, {"home.svg", "user.svg"}},
        {SpriteExportFormat::SvgMinified, {}, {"home.svg", "user.svg"}},
        {SpriteExportFormat::Xaml, {}, {"home.xaml", "user.xaml"}},
        {SpriteExportFormat::Png, {16, 48}, {"home_16x16.png", "home_48x48.png", "user_16x16.png", "user_48x48.png"}},
        {SpriteExportFormat::Ico, {16, 32}, {"home.ico", "user.ico"}},
    };
    for (const Case& c : cases) {
        const fs::path folder = out / SpriteExportFormatName(c.format);
        SpriteExportRequest request = Request(Sprite({"home", "user"}));
        request.format = c.format;
        request.sizes = c.sizes;
        request.outputDirectory = folder;
        request.createOutputDirectory = true;
        const SpriteExportPlan plan = ExportSpriteEntries({}, request, {});
        ASSERT_EQ(plan.plan.outcome, sw::IconExplorerExportOutcome::planned)
            << SpriteExportFormatName(c.format) << ": "
            << (plan.plan.diagnostics.empty() ? std::string() : plan.plan.diagnostics[0].message);
        ASSERT_EQ(plan.plan.outputs.size(), c.names.size());
        EXPECT_EQ(plan.entryIds, (std::vector<std::string>{"home", "user"}));
        const auto result = ExportSpriteEntriesWithEngine({}, plan.plan, plan.plan.id, request, {});
        ASSERT_EQ(result.outcome, sw::IconExplorerExportOutcome::completed)
            << (result.diagnostics.empty() ? std::string() : result.diagnostics[0].message);
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            const auto& output = plan.plan.outputs[i];
            EXPECT_EQ(output.path.filename(), c.names[i]);
            EXPECT_EQ(sw::Sha256Hex(ReadFile(output.path)), output.sha256) << output.path;
        }
        // The same request with another context is a different plan.
        SpriteExportRequest other = request;
        other.context = "changed";
        other.replaceExisting = true;
        const auto stale = ExportSpriteEntriesWithEngine({}, plan.plan, plan.plan.id, other, {});
        EXPECT_NE(stale.outcome, sw::IconExplorerExportOutcome::completed);
    }
    const std::string minified = ReadFile(out / "svg_minified" / "home.svg");
    EXPECT_EQ(minified.rfind("<svg", 0), 0u) << minified;
    EXPECT_NE(minified.back(), '\n');
    fs::remove_all(out);
}
