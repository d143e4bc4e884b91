/*
 * Checks the built-in SVG pictures and the code that reads, recolours and renders them. The tests
 * walk the shared artwork list and test each text as a document, as a disabled picture and as a
 * dark picture, rendering it where the result must be seen. MakeDisabledIconSvg and ThemeIconSvg
 * rewrite the string they are given, so each test works on a copy and compares it with the
 * untouched entry. ThemeIconSvg also depends on the appearance in force, which an AppearanceScope
 * sets before the call.
 */
#include "themed_test_support.h"
#include "ui/support/RealInput.h"

#include "ui/InterfaceArtwork.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedIndicators.h"
#include "svg/model/wxlunasvg.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <string>

#include <wx/filename.h>
#include <wx/utils.h>

using namespace sw;
using themed_test::AppearanceScope;

namespace {

// Pixels with any coverage in a rendering of the text.
int PaintedPixelsAt(const wxString& svg, int size)
{
    // The buffer is a named local because data() and length() are both read from it and its bytes
    // must last through the load.
    const wxScopedCharBuffer utf8 = svg.utf8_str();
    auto document = wxlunasvg::Document::loadFromData(utf8.data(), utf8.length());
    if (!document)
        return -1;
    // The background of 0 is transparent, so coverage in the alpha channel comes from the picture
    // alone. A load or render that fails gives -1, which the callers' "greater than 0" checks
    // reject just as they reject a blank picture.
    const wxImage image = ImageFromSvgBitmap(document->renderToBitmap(size, size, 0));
    if (!image.IsOk())
        return -1;
    return themed_test::CountPixels(image, [&](int x, int y) { return image.GetAlpha(x, y) > 0; });
}

bool ArtworkHasName(const char* name)
{
    // The comparison goes through std::string so that characters are compared and not the
    // addresses of two literals.
    for (const InterfaceArtworkEntry& entry : InterfaceArtworkList())
        if (std::string(entry.name) == name)
            return true;
    return false;
}

}  // namespace

TEST(InterfaceArtwork, EveryTextIsWellFormedAndRendersAt48)
{
    ASSERT_FALSE(InterfaceArtworkList().empty());
    // CreateTempFileName makes an empty file to reserve the name. It has to go before a folder can
    // be made under the same name.
    wxString folder = wxFileName::CreateTempFileName("artwork");
    wxRemoveFile(folder);
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700));
    for (const InterfaceArtworkEntry& entry : InterfaceArtworkList()) {
        SCOPED_TRACE(entry.name);
        const wxString path = folder + "/" + entry.name + ".svg";
        {
            // The inner block ends with the file closed, so its bytes are flushed to disk before
            // xmllint opens it.
            const wxScopedCharBuffer utf8 = entry.text->utf8_str();
            FILE* file = std::fopen(path.utf8_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(utf8.data(), 1, utf8.length(), file);
            std::fclose(file);
        }
        // Waited for directly, not through the toolkit's synchronous run,
        // which once missed the end of a child and waited for ever.
        int status = -1;
        // --noout leaves only the verdict, and --nonet keeps a text with a DOCTYPE from fetching
        // its DTD over the network. The status starts at -1, so a run that never sets it fails the
        // check for 0.
        real_input::RunProgram({"xmllint", "--noout", "--nonet", path.utf8_string()}, &status);
        EXPECT_EQ(status, 0);
        EXPECT_GT(PaintedPixelsAt(*entry.text, 48), 0);
        wxRemoveFile(path);
    }
    // Rmdir takes only an empty folder, which is why the loop removes each file once it is
    // checked.
    wxFileName::Rmdir(folder);
}

TEST(InterfaceArtwork, TextsAreAsciiAndStandalone)
{
    // insert() reports false in second when an equal text is already there, so the comparison is
    // by content and not by name.
    std::set<wxString> distinct;
    for (const InterfaceArtworkEntry& entry : InterfaceArtworkList()) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(entry.text->IsAscii());
        EXPECT_TRUE(entry.text->Contains("http://www.w3.org/2000/svg"));
        EXPECT_TRUE(distinct.insert(*entry.text).second) << "two roles share one picture";
    }
}

// The readers fade disabled pictures through opacity="1"; a picture of a
// dimming group without it would look enabled when disabled.
TEST(InterfaceArtwork, DimmingMarksFollowTheRoles)
{
    const std::set<std::string> undimmed = {"SvgSuggestFeature"};
    const char* const dimmedPrefixes[] = {"SvgTool",       "SvgExplorer",   "SvgShowGrid",     "SvgSnapToGrid",
                                          "SvgPixelAlign", "SvgCodeWindow", "SvgCenterCanvas", "SvgPreviousIcon",
                                          "SvgNextIcon",   "SvgPanelNew",   "SvgPanelDelete"};
    const std::set<std::string> thumbnails = {"SvgExplorerThumbnailBadge", "SvgExplorerFolder",
                                              "SvgExplorerParentFolder"};
    for (const InterfaceArtworkEntry& entry : InterfaceArtworkList()) {
        const std::string name = entry.name;
        bool dims = false;
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        // SvgExplorerFolder matches "SvgExplorer" here and is then taken out again by the
        // thumbnails set.
        for (const char* prefix : dimmedPrefixes)
            dims = dims || name.rfind(prefix, 0) == 0;
        if (thumbnails.count(name) || undimmed.count(name))
            dims = false;
        if (!dims)
            continue;
        SCOPED_TRACE(name);
        wxString faded = *entry.text;
        // The text must change, and no opacity="1" may be left, so a picture with several dimming
        // groups has to have them all faded.
        MakeDisabledIconSvg(faded);
        EXPECT_NE(faded, *entry.text);
        EXPECT_FALSE(faded.Contains("opacity=\"1\""));
    }
    // The reverse case: a picture without the mark passes through the same call unchanged.
    wxString suggest = SvgSuggestFeature;
    MakeDisabledIconSvg(suggest);
    EXPECT_EQ(suggest, SvgSuggestFeature);
}

TEST(InterfaceArtwork, DocumentFormsTheReadersMeet)
{
    struct Case {
        const wxString* text;
        const char* mustContain;
    } const cases[] = {
        {&SvgMessageError, "<!DOCTYPE svg"},
        {&SvgMessageWarning, "width=\"48px\""},
        {&SvgMessageSuccess, "viewBox=\"0 0 48 48\""},
        {&SvgBusyAnimation, "viewBox=\"0 0 960 80\""},
        {&SvgHourglass, "viewBox=\"0 0 64 64\""},
        {&SvgVisualStudioLogo, "viewBox=\"0 0 256 256\""},
        {&SvgLayerLocked, "viewBox=\"0 0 32 32\""},
        {&SvgIllustrationNewIcon, "viewBox=\"0 0 32 32\""},
        {&SvgToolPen, "viewBox=\"0 0 24 24\""},
        {&SvgExplorerThumbnailBadge, "#057BCF"},
        {&SvgExplorerFolder, "#EBB307"},
        {&SvgEyedropper, "currentColor"},
        {&SvgAppLogoSilhouette, "xmlns = "},
        {&SwitchOffGlyphSvg, "viewBox=\"0 0 28 15\""},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.text->Contains(c.mustContain)) << c.mustContain;
    // The logo gives its size by width alone, so a reader cannot count on a viewBox. The hourglass
    // begins with a line break, so a reader cannot count on "<" as the first character either.
    EXPECT_FALSE(SvgAppLogo.Contains("viewBox"));
    EXPECT_TRUE(SvgAppLogo.Contains("width=\"360\""));
    EXPECT_TRUE(SvgCursorPen1.StartsWith("<?xml"));
    EXPECT_TRUE(SvgHourglass.StartsWith("\n<svg"));
    EXPECT_TRUE(ArtworkHasName("SvgCursorDirectSelection7"));
    EXPECT_TRUE(SvgCursorDirectSelection7.Contains("viewBox=\"0 0 24 24\""));
    // The addresses are compared, so the two names must be one object and not two equal texts.
    EXPECT_EQ(&BusySpinnerSvg, &SvgBusyAnimation);
}

TEST(InterfaceArtwork, DarkRecolouringPaintsTheThemedColours)
{
    // Three squares of 10 by 10 stand side by side. The samples at x 5, 15 and 25 with y 5 fall in
    // their middles, away from blended edges.
    const wxString svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"10\" viewBox=\"0 0 30 10\">"
                         "<rect width=\"10\" height=\"10\" fill=\"#000000\"/>"
                         "<rect x=\"10\" width=\"10\" height=\"10\" fill=\"#D0E2FC\"/>"
                         "<rect x=\"20\" width=\"10\" height=\"10\" fill=\"#FFFFFF\"/></svg>";
    struct Case {
        int x;
        int r, g, b, a;
    };
    const Case light[] = {{5, 0, 0, 0, 255}, {15, 0xD0, 0xE2, 0xFC, 255}, {25, 255, 255, 255, 255}};
    // In the dark appearance black turns light grey, the pale blue turns a deep blue, and white
    // becomes fully transparent.
    const Case dark[] = {{5, 0xE0, 0xE0, 0xE0, 255}, {15, 0x50, 0x68, 0x8A, 255}, {25, 0, 0, 0, 0}};
    for (int appearance : {kAppearanceLight, kAppearanceDark}) {
        AppearanceScope scope(appearance);
        wxString text = svg;
        ThemeIconSvg(text);
        const wxImage image = RenderSvgToBitmap(text, 30, 10, 0).ConvertToImage();
        ASSERT_TRUE(image.IsOk());
        for (const Case& c : appearance == kAppearanceDark ? dark : light) {
            SCOPED_TRACE(testing::Message() << "appearance " << appearance << " x " << c.x);
            EXPECT_EQ(themed_test::AlphaAt(image, c.x, 5), c.a);
            // A transparent pixel has no visible colour, so for white in the dark only the alpha
            // is checked.
            if (c.a > 0) {
                EXPECT_TRUE(themed_test::PixelIs(image, c.x, 5, c.r, c.g, c.b, 1));
            }
        }
    }
}

TEST(InterfaceArtwork, DarkRecolouringChangesNothingTheSecondTime)
{
    AppearanceScope dark(kAppearanceDark);
    for (const InterfaceArtworkEntry& entry : InterfaceArtworkList()) {
        SCOPED_TRACE(entry.name);
        wxString once = *entry.text;
        ThemeIconSvg(once);
        // The second pass starts from the output of the first. A replacement colour that was
        // itself a colour to replace would shift again here.
        wxString twice = once;
        ThemeIconSvg(twice);
        EXPECT_EQ(once, twice);
        EXPECT_GT(PaintedPixelsAt(once, 24), 0);
    }
}

TEST(InterfaceArtwork, BusyStripGivesTwelveSquareFramesAtAnyHeight)
{
    // The strip's viewBox is 960 by 80, which makes 960 / 80 = 12 square frames. The odd heights
    // show that the frames stay square when the scaled size has to be rounded.
    for (int height : {8, 15, 16, 17, 23, 31, 48, 80}) {
        SCOPED_TRACE(height);
        const std::vector<std::vector<wxBitmap>> frames = BuildBusyStripFrameBitmaps(SvgBusyAnimation, height);
        ASSERT_EQ(frames.size(), 12u);
        for (const std::vector<wxBitmap>& frame : frames) {
            // Bitmap i belongs to scale i, so the counts must agree before the loop indexes both.
            ASSERT_EQ(frame.size(), std::size(kBundleScales));
            for (size_t i = 0; i < frame.size(); ++i) {
                // Adding 0.5 before the cast rounds to the nearest pixel: height 15 at a scale of
                // 1.5 is 22.5 and gives 23.
                const int side = static_cast<int>(height * kBundleScales[i] + 0.5);
                ASSERT_TRUE(frame[i].IsOk());
                EXPECT_EQ(frame[i].GetWidth(), side);
                EXPECT_EQ(frame[i].GetHeight(), side);
            }
        }
        // Frames differ: the arc turns from one to the next.
        EXPECT_FALSE(frames[0][0].ConvertToImage().GetData() == nullptr);
        // Index 4 is the fifth scale. The comparison covers three bytes a pixel, the RGB data
        // without the alpha.
        const wxImage first = frames[0][4].ConvertToImage();
        const wxImage second = frames[1][4].ConvertToImage();
        EXPECT_NE(std::memcmp(first.GetData(), second.GetData(), size_t(first.GetWidth()) * first.GetHeight() * 3), 0);
    }
    // A text that does not parse gives no frames at all, not twelve blank ones.
    EXPECT_TRUE(BuildBusyStripFrames("<svg", 16).empty());
}
