// The family of bitmaps written from one master: names and sizes in order,
// the icon containers' sizes, the stored custom sizes that are refused, and
// formats that fail on their own.
#include "common/raster/support/bitmaps_test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/raster/ui/BitmapSetExport.h"
#include "common/raster/ui/IcnsFile.h"
#include "common/raster/ui/ImageEncoding.h"
#include "svg/model/wxlunasvg.h"

using namespace sw;
using namespace bitmaps_test;

namespace {

BitmapSetChoice PngScales()
{
    BitmapSetChoice choice;
    choice.formats[0] = true;
    for (int i = 0; i < 4; ++i)
        choice.scales[i] = true;
    return choice;
}

std::vector<std::string> Labels(const std::vector<BitmapSizeEntry>& entries)
{
    std::vector<std::string> labels;
    for (const BitmapSizeEntry& entry : entries)
        labels.push_back(entry.label + "=" + std::to_string(entry.size));
    return labels;
}

wxImage Master()
{
    auto document = wxlunasvg::Document::loadFromData(std::string(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"><rect x="2" y="2" width="20" height="20" fill="#c00"/></svg>)"));
    return RenderBitmapSetMaster(document.get(), 24, 24, false);
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(BitmapSetExportTest, EntriesAndLabels)
{
    EXPECT_EQ(Labels(BitmapSetEntries(PngScales(), 24)),
              (std::vector<std::string>{"1x=24", "1.25x=30", "1.5x=36", "2x=48"}));
    const struct {
        int percent;
        const char* label;
    } scales[] = {{100, "1x"}, {125, "1.25x"}, {150, "1.5x"}, {200, "2x"}, {300, "3x"}, {1000, "10x"}};
    for (const auto& s : scales)
        EXPECT_EQ(ScaleFactorLabel(s.percent), s.label);

    // Fixed sizes first, then the custom ones in stored order, then scales.
    BitmapSetChoice choice = PngScales();
    choice.pixelSizes[2] = true;  // 24
    choice.pixelSizes[0] = true;  // 16
    choice.custom = true;
    choice.customSizes = {36, 20};
    EXPECT_EQ(Labels(BitmapSetEntries(choice, 24)),
              (std::vector<std::string>{"16px=16", "24px=24", "36px=36", "20px=20", "1x=24", "1.25x=30", "1.5x=36",
                                        "2x=48"}));
    // The containers take each size once, ascending.
    EXPECT_EQ(BitmapSetIconSizes(choice, 24), (std::vector<int>{16, 20, 24, 30, 36, 48}));
    // Custom sizes switched off are not written.
    choice.custom = false;
    EXPECT_EQ(BitmapSetEntries(choice, 24).size(), 6u);
}

TEST(BitmapSetExportTest, StoredCustomSizesOutsideTheRangeAreDropped)
{
    const struct {
        const char* stored;
        std::vector<int> sizes;
    } cases[] = {
        {"20;36", {20, 36}},
        {"100000;20", {20}},
        {"0;-5;2048;2049", {2048}},
        {"abc;12px; 40 ;;1.5", {40}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ParseCustomSizeList(c.stored), c.sizes);
    }
    // A list that reached the engine anyway is held to the same range.
    BitmapSetChoice choice;
    choice.custom = true;
    choice.customSizes = {100000, 8};
    EXPECT_EQ(Labels(BitmapSetEntries(choice, 24)), (std::vector<std::string>{"8px=8"}));
}

TEST(BitmapSetExportTest, WritesTheFamily)
{
    TempDir dir;
    const wxImage master = Master();
    ASSERT_TRUE(master.IsOk());
    EXPECT_EQ(master.GetWidth(), kBitmapSetMasterSize);

    BitmapSetChoice choice = PngScales();
    choice.formats = {true, true, true, true, true, true};
    choice.pixelSizes[2] = true;  // 24, the same as 1x
    choice.pixelSizes[3] = true;  // 32
    BitmapSetReport report;
    ASSERT_TRUE(ExportBitmapSet(dir.path().string(), "b", master, 24, choice, BitmapSetOutput{}, report));
    const std::vector<std::string> files = FilesIn(dir.path());
    for (const char* name : {"b@1x.png", "b@1.25x.png", "b@1.5x.png", "b@2x.png", "b@24px.png", "b@2x.bmp",
                             "b@2x_24bpp.bmp", "b@2x.jpg", "b.ico", "b.icns"})
        EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
    EXPECT_EQ(files.size(), 6u * 4u + 2u);

    for (const auto& [name, size] : std::vector<std::pair<std::string, int>>{
             {"b@1x.png", 24}, {"b@1.25x.png", 30}, {"b@1.5x.png", 36}, {"b@2x.png", 48}}) {
        wxImage image(dir.file(name), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk()) << name;
        EXPECT_EQ(image.GetWidth(), size) << name;
        EXPECT_EQ(image.GetHeight(), size) << name;
    }
    // The fixed 24 and the 1x of a 24-pixel icon are the same pixels.
    EXPECT_EQ(ReadBytes(dir.file("b@1x.png")), ReadBytes(dir.file("b@24px.png")));
    // The JPEG and 24-bit BMP are flat.
    wxImage jpeg(dir.file("b@2x.jpg"), wxBITMAP_TYPE_JPEG);
    ASSERT_TRUE(jpeg.IsOk());
    EXPECT_FALSE(jpeg.HasAlpha());
    EXPECT_EQ(FirstJpegQuantStep(ReadBytes(dir.file("b@2x.jpg"))), 3);

    if (HasTool("icotool")) {
        bool ok = false;
        const std::string listing = RunTool(dir, "icotool -l '" + dir.file("b.ico") + "'", ok);
        ASSERT_TRUE(ok) << listing;
        // 24 once, beside 30, 36 and 48.
        std::size_t count = 0;
        for (std::size_t at = listing.find("--width=24 "); at != std::string::npos;
             at = listing.find("--width=24 ", at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << listing;
        for (const char* size : {"--width=30 ", "--width=36 ", "--width=48 "})
            EXPECT_NE(listing.find(size), std::string::npos) << listing;
    }
    // No ICNS entry type has 24 pixels: it is left out, 32 goes in.
    ASSERT_FALSE(IcnsTypeForSize(24));
    const std::string icns = ReadBytes(dir.file("b.icns"));
    EXPECT_EQ(icns.substr(0, 4), "icns");
    EXPECT_NE(icns.find(*IcnsTypeForSize(32)), std::string::npos);
    EXPECT_EQ(icns.find(*IcnsTypeForSize(16)), std::string::npos);
}

TEST(BitmapSetExportTest, NothingChosenWritesNothing)
{
    TempDir dir;
    const std::filesystem::path folder = dir.path() / "not-made";
    BitmapSetReport report;
    BitmapSetChoice noSizes;
    noSizes.formats = {true, true, true, true, true, true};
    EXPECT_TRUE(ExportBitmapSet(folder.string(), "b", Master(), 24, noSizes, BitmapSetOutput{}, report));
    BitmapSetChoice noFormats = PngScales();
    noFormats.formats[0] = false;
    EXPECT_TRUE(ExportBitmapSet(folder.string(), "b", Master(), 24, noFormats, BitmapSetOutput{}, report));
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(report.written.empty());
}

TEST(BitmapSetExportTest, AFolderThatRefusesFilesFailsEachFormat)
{
    BitmapSetChoice choice = PngScales();
    choice.formats = {true, false, false, true, true, false};
    // A folder path that runs through a file can never be made.
    {
        TempDir dir;
        WriteBytes(dir.file("plain"), "x");
        BitmapSetReport report;
        EXPECT_FALSE(ExportBitmapSet(dir.file("plain") + "/sub", "b", Master(), 24, choice, BitmapSetOutput{}, report));
        ASSERT_EQ(report.failures.size(), 3u);
        EXPECT_EQ(report.failures[0].rfind("PNG: ", 0), 0u) << report.failures[0];
        EXPECT_EQ(report.failures[1].rfind("JPEG: ", 0), 0u);
        EXPECT_EQ(report.failures[2].rfind("ICO: ", 0), 0u);
        EXPECT_TRUE(report.written.empty());
        // The same failures in parts, for the window to word.
        ASSERT_EQ(report.failed.size(), 3u);
        for (const BitmapSetFailure& failure : report.failed) {
            EXPECT_EQ(failure.kind, BitmapSetFailure::Kind::folder);
            EXPECT_EQ(failure.path, dir.file("plain") + "/sub");
        }
        EXPECT_EQ(report.failures[0], "PNG: the folder " + dir.file("plain") + "/sub could not be created");
    }
    if (geteuid() == 0)
        return;  // the owner of every folder writes into read-only ones
    TempDir dir;
    const std::filesystem::path folder = dir.path() / "locked";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    BitmapSetReport report;
    EXPECT_FALSE(ExportBitmapSet(folder.string(), "b", Master(), 24, choice, BitmapSetOutput{}, report));
    chmod(folder.c_str(), 0755);
    // PNG stops at its first file, then JPEG and ICO are tried and fail too.
    ASSERT_EQ(report.failures.size(), 3u);
    EXPECT_NE(report.failures[0].find("b@1x.png"), std::string::npos) << report.failures[0];
    EXPECT_EQ(report.failures[1].rfind("JPEG: ", 0), 0u);
    EXPECT_EQ(report.failures[2].rfind("ICO: ", 0), 0u);
    EXPECT_TRUE(FilesIn(folder).empty());
}

TEST(BitmapSetExportTest, ProportionsKeptWhenAsked)
{
    auto document = wxlunasvg::Document::loadFromData(std::string(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20" fill="#00f"/></svg>)"));
    const wxImage kept = RenderBitmapSetMaster(document.get(), 40, 20, true);
    ASSERT_TRUE(kept.IsOk());
    // Centred: the top row is clear, the middle row covered.
    EXPECT_EQ(kept.GetAlpha(1024, 10), 0);
    EXPECT_EQ(kept.GetAlpha(1024, 1024), 255);
    const wxImage stretched = RenderBitmapSetMaster(document.get(), 40, 20, false);
    EXPECT_EQ(stretched.GetAlpha(1024, 10), 255);
}

}  // namespace

// Built on the export's worker: a colour sharing the toolkit's stock data
// would count its holders on two threads without a lock.
TEST(BitmapSetExportTest, EveryColourOfTheOutputHoldsDataOfItsOwn)
{
    const BitmapSetOutput output;
    const std::pair<const char*, const wxColour*> colours[] = {
        {"background", &output.background}, {"transparency", &output.transparency}, {"matte", &output.matte}};
    for (const auto& [name, colour] : colours) {
        ASSERT_NE(colour->GetRefData(), nullptr) << name;
        EXPECT_EQ(colour->GetRefData()->GetRefCount(), 1) << name << " shares its data";
    }
}
