/*
 * Feeds SVG text, pixel buffers, paths and points to the interface helpers and compares the
 * bitmaps, markup, folders and numbers that come back with exact values or with a second way of
 * getting them. The display scale, the appearance and the log target belong to the whole process,
 * so the tests that change them put them back before they end. The program folder and the
 * clipboard contents are shared too, and stay as the tests leave them. Bitmaps and windows need
 * the toolkit running, which the first include arranges.
 */
#include "bitmaps_wx_app.h"
#include "common/raster/support/bitmaps_test_support.h"

#include "common/raster/ui/ImageEncoding.h"
#include "common/text/SvgMarkupText.h"
#include "common/text/TextConversion.h"
#include "ui/ClipboardImage.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"
#include "ui/ClipboardText.h"
#include "ui/FileChecks.h"
#include "ui/InterfaceFonts.h"
#include "ui/ProgramPath.h"
#include "ui/RectMapping.h"
#include "svg/model/wxlunasvg.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <iterator>
#include <random>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>

using namespace sw;
using namespace bitmaps_test;

namespace {

// Blue fills the whole view box, so a pixel inside the rendered picture reads blue 255; the
// chevron test relies on this to find the icon.
const wxString kSquare = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                         "<rect width=\"24\" height=\"24\" fill=\"#00f\"/></svg>";

// The destructor sets 1.0 and not the scale found at construction, so these guards do not nest: an
// inner one would leave the outer one's block at 1.0.
struct ScaleGuard {
    explicit ScaleGuard(double f) { SetDisplayScaleFactor(f); }
    ~ScaleGuard() { SetDisplayScaleFactor(1.0); }
};

// Ends at the light appearance whatever was set before, which is what the other tests in this file
// start from.
struct AppearanceGuard {
    explicit AppearanceGuard(int a) { SetEffectiveAppearance(a); }
    ~AppearanceGuard() { SetEffectiveAppearance(kAppearanceLight); }
};

}  // namespace

TEST(SvgBitmaps, StraightAlphaConversion)
{
    wxlunasvg::Bitmap bitmap(4, 1);
    ASSERT_FALSE(bitmap.isNull());
    // Each value is alpha, red, green, blue, with the colours already multiplied by alpha. The
    // pixels stand for a clear one with stray colour, an opaque one, and two at alpha 128 with red
    // 128 and red 64.
    const std::uint32_t pixels[] = {0x00112233u, 0xFF0A141Eu, 0x80800000u, 0x80400000u};
    std::memcpy(bitmap.data(), pixels, sizeof pixels);
    // The pixels were written straight into the buffer, behind the surface's back, so it is told
    // of the change before anything reads it.
    bitmap.surface().markDirty();
    const wxImage image = ImageFromSvgBitmap(bitmap);
    ASSERT_TRUE(image.IsOk());
    ASSERT_TRUE(image.HasAlpha());
    // The four bytes are unsigned, so a sum of 0 means that each of them is 0: the colour 112233
    // under zero alpha does not survive.
    EXPECT_EQ(image.GetRed(0, 0) + image.GetGreen(0, 0) + image.GetBlue(0, 0) + image.GetAlpha(0, 0), 0);
    EXPECT_EQ(image.GetRed(1, 0), 10);
    EXPECT_EQ(image.GetGreen(1, 0), 20);
    EXPECT_EQ(image.GetBlue(1, 0), 30);
    // Undoing the multiplication gives 128 * 255 / 128 = 255 here, and 64 * 255 / 128 = 127.5,
    // rounded up to 128, for the next pixel.
    EXPECT_EQ(image.GetRed(2, 0), 255);
    EXPECT_EQ(image.GetRed(3, 0), 128);
    EXPECT_EQ(image.GetAlpha(3, 0), 128);
    const wxBitmap converted = BitmapFromSvgBitmap(bitmap);
    EXPECT_TRUE(converted.IsOk());
    EXPECT_TRUE(converted.HasAlpha());
    EXPECT_FALSE(BitmapFromSvgBitmap(wxlunasvg::Bitmap()).IsOk());
}

TEST(SvgBitmaps, RenderedPicturesAndFailures)
{
    // With a height of 0 the picture still comes out 16 high, in keeping with its square view box.
    const wxBitmap bitmap = RenderSvgToBitmap(kSquare, 16, 0, 0);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetSize(), wxSize(16, 16));
    const wxIcon icon = RenderSvgToIcon(kSquare, 32);
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetWidth(), 32);
    EXPECT_TRUE(HiDpiCursor(kSquare, 24, 9, 2).IsOk());

    // Collects whatever the failing calls below would log. Bad SVG must give an invalid object
    // quietly, because the toolkit could otherwise put a message in front of the user.
    wxLogBuffer* log = new wxLogBuffer;
    wxLog* previous = wxLog::SetActiveTarget(log);
    for (const wxString& bad : {wxString("<svg"), wxString("not svg"), wxString()}) {
        EXPECT_FALSE(RenderSvgToBitmap(bad, 16, 16, 0).IsOk());
        EXPECT_FALSE(RenderSvgToIcon(bad, 16).IsOk());
        EXPECT_FALSE(MakeSvgBitmapBundle(bad, 20, 20).IsOk());
        EXPECT_FALSE(HiDpiCursor(bad, 24, 1, 1).IsOk());
    }
    wxLog::FlushActive();
    EXPECT_TRUE(log->GetBuffer().empty()) << log->GetBuffer();
    // The old target goes back before the buffer is deleted, or the toolkit would be left logging
    // to a deleted object. The checks above do not return early, so this is reached.
    wxLog::SetActiveTarget(previous);
    delete log;
}

TEST(SvgBitmaps, BundleSizesFollowTheScales)
{
    const wxBitmapBundle square = MakeSvgBitmapBundle(kSquare, 20, 20);
    ASSERT_TRUE(square.IsOk());
    EXPECT_EQ(square.GetDefaultSize(), wxSize(20, 20));
    const wxBitmapBundle wide = MakeSvgBitmapBundle(kSquare, 25, 14);
    ASSERT_TRUE(wide.IsOk());
    struct Case {
        double scale;
        wxSize size;
    };
    // Halves round up: 14 * 1.25 = 17.5 gives 18 and 25 * 1.5 = 37.5 gives 38, while 25 * 1.25 =
    // 31.25 gives 31.
    const Case cases[] = {{1.0, {25, 14}}, {1.25, {31, 18}}, {1.5, {38, 21}}, {2.0, {50, 28}}, {3.0, {75, 42}}};
    for (const Case& c : cases) {
        const wxBitmap b = wide.GetBitmap(c.size);
        ASSERT_TRUE(b.IsOk()) << c.scale;
        EXPECT_EQ(b.GetSize(), c.size) << c.scale;
    }
}

TEST(SvgBitmaps, BundlesMadeOnDemandAnswerAsTheWholeSet)
{
    // Wide sizes with rounding at the odd scales, as the control bar's
    // glyphs have.
    std::vector<wxSize> sizes;
    std::vector<wxBitmap> made;
    for (double f : kBundleScales) {
        sizes.emplace_back(wxRound(25 * f), wxRound(14 * f));
        wxImage image(sizes.back());
        // Each picture gets its own red, 40 for the first and 80 for the second, so a bitmap taken
        // from the wrong index fails the pixel comparison below.
        image.SetRGB(wxRect(image.GetSize()), static_cast<unsigned char>(sizes.size() * 40), 0, 0);
        made.emplace_back(image);
    }
    // Records the callback's indices in order. It is declared before the bundle, whose callback
    // refers to it, and so outlives it.
    std::vector<std::size_t> asked;
    const wxBitmapBundle lazy = MakeBundleOnDemand(sizes, [&](std::size_t index) {
        asked.push_back(index);
        return made[index];
    });
    // The reference: the toolkit's own bundle over the same pictures, all handed over at once.
    const wxBitmapBundle whole = wxBitmapBundle::FromBitmaps(wxVector<wxBitmap>(made.begin(), made.end()));
    ASSERT_TRUE(lazy.IsOk());
    EXPECT_TRUE(asked.empty()) << "nothing is made before it is asked for";
    EXPECT_EQ(lazy.GetDefaultSize(), whole.GetDefaultSize());
    for (double scale : {1.0, 1.1, 1.25, 1.4, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0})
        EXPECT_EQ(lazy.GetPreferredBitmapSizeAtScale(scale), whole.GetPreferredBitmapSizeAtScale(scale)) << scale;
    // One scale shown makes that scale only.
    const wxBitmap first = lazy.GetBitmap(sizes[0]);
    EXPECT_EQ(asked, std::vector<std::size_t>{0});
    // IsSameAs compares the shared data and not the pixels, so this shows that the callback's
    // bitmap is handed on as it is, neither redrawn nor rescaled.
    EXPECT_TRUE(first.IsSameAs(made[0]));
    EXPECT_TRUE(lazy.GetBitmap(sizes[0]).IsSameAs(made[0]));
    EXPECT_EQ(asked.size(), 1u) << "made once";
    // A size the set does not hold comes as the whole set gives it (each
    // from fresh bundles: the toolkit's set keeps what it made).
    for (const wxSize odd : {wxSize(44, 25), wxSize(100, 56), wxSize(20, 11)}) {
        const wxBitmap mine = MakeBundleOnDemand(sizes, [&](std::size_t index) { return made[index]; }).GetBitmap(odd);
        const wxBitmap theirs =
            wxBitmapBundle::FromBitmaps(wxVector<wxBitmap>(made.begin(), made.end())).GetBitmap(odd);
        ASSERT_TRUE(mine.IsOk() && theirs.IsOk()) << odd.x;
        EXPECT_EQ(mine.GetSize(), theirs.GetSize()) << odd.x;
        const wxImage a = mine.ConvertToImage(), b = theirs.ConvertToImage();
        // Image data is packed at three bytes a pixel; alpha is held apart and is not compared.
        EXPECT_EQ(std::memcmp(a.GetData(), b.GetData(), std::size_t(a.GetWidth()) * a.GetHeight() * 3), 0) << odd.x;
    }
    EXPECT_FALSE(MakeBundleOnDemand({}, [](std::size_t) { return wxBitmap(); }).IsOk());
}

TEST(SvgBitmaps, DropDownChevron)
{
    // A fully clear icon, so anything opaque in the composed picture must be the chevron.
    std::vector<std::uint8_t> clear(18 * 18 * 4, 0);
    const RenderedPixels square{18, 18, 18 * 4, clear.data()};
    const wxBitmap bitmap = ComposeDropDownIconBitmap(square, 32, 18, 1.0);
    ASSERT_TRUE(bitmap.IsOk());
    const wxImage image = bitmap.ConvertToImage();
    ASSERT_TRUE(image.HasAlpha());
    // The icon takes columns 0 to 17 and leaves 18 to 31 for the chevron, so column 24 is near the
    // middle of that strip. Row 3 of the same column lies above the mark and stays clear.
    EXPECT_GT(image.GetAlpha(24, 10), 128);  // the chevron's tip
    EXPECT_NEAR(image.GetRed(24, 10), 80, 2);
    EXPECT_EQ(image.GetAlpha(10, 10), 0);
    EXPECT_EQ(image.GetAlpha(24, 3), 0);

    // A picture 10 wide cannot hold the 18 wide icon, so none is made.
    EXPECT_FALSE(ComposeDropDownIconBitmap(square, 10, 18, 1.0).IsOk());
    const wxBitmapBundle bundle = MakeDropDownIconBundle(kSquare);
    ASSERT_TRUE(bundle.IsOk());
    EXPECT_EQ(bundle.GetDefaultSize(), wxSize(32, 18));
    const wxImage entry = RenderDropDownIconBitmap(kSquare, 32, 18, 1.0).ConvertToImage();
    EXPECT_EQ(entry.GetBlue(5, 5), 255);  // the icon sits at the left
}

TEST(SvgBitmaps, ScaleThemeAndDisabledLook)
{
    {
        ScaleGuard scale(1.5);
        EXPECT_EQ(ScaleForDpi(24), 36);
        // 9 * 1.5 = 13.5 is cut to 13, unlike the bundle sizes, which round halves up.
        EXPECT_EQ(ScaleForDpi(9), 13);
    }
    {
        ScaleGuard scale(0.8);
        // A scale below 1 counts as 1: 24 * 0.8 would be 19, but lengths do not shrink.
        EXPECT_EQ(ScaleForDpi(24), 24);
        EXPECT_EQ(ScaleForDpi(9), 9);
    }
    const wxString icon = "<path fill=\"#000000\" stroke=\"#000\"/><rect fill=\"#FFFFFF\"/><g fill=\"#fff\"/>"
                          "<g fill=\"#D0E2FC\" stroke=\"#FCD0F9\"/>";
    wxString light = icon;
    ThemeIconSvg(light);
    EXPECT_EQ(light, icon);
    // Stays in force to the end of the test, so the disabled look is checked under the dark
    // appearance as well.
    AppearanceGuard dark(kAppearanceDark);
    wxString themed = icon;
    ThemeIconSvg(themed);
    // Black is replaced in its long and its short form, but white only in the long one, which
    // turns to none; the short #fff stays.
    EXPECT_EQ(themed, "<path fill=\"#E0E0E0\" stroke=\"#E0E0E0\"/><rect fill=\"none\"/><g fill=\"#fff\"/>"
                      "<g fill=\"#50688A\" stroke=\"#80508A\"/>");
    // Theming twice must equal theming once, so none of the replacement colours may itself be a
    // colour that gets replaced.
    wxString again = themed;
    ThemeIconSvg(again);
    EXPECT_EQ(again, themed);

    wxString disabled = "<g opacity=\"1\" fill-opacity=\"1\" stroke-opacity=\"1.0\"/>";
    MakeDisabledIconSvg(disabled);
    // The value must be exactly 1 to be changed: fill-opacity follows opacity to 0.3, while 1.0 is
    // left alone.
    EXPECT_EQ(disabled, "<g opacity=\"0.3\" fill-opacity=\"0.3\" stroke-opacity=\"1.0\"/>");
}

TEST(UiHelpers, SvgFragments)
{
    // A width of 0 falls back to 24, and the blanks around the fragment are dropped.
    EXPECT_EQ(WrapFragmentInSvg("  <path d=\"M0 0\"/> ", 0, 32),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"32\" viewBox=\"0 0 24 32\">"
              "<path d=\"M0 0\"/></svg>");
    EXPECT_EQ(WrapFragmentInSvg("<PATH/>", 16.5f, 8), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16.5\" "
                                                      "height=\"8\" viewBox=\"0 0 16.5 8\"><PATH/></svg>");
    // Text that is already a whole document comes back trimmed, and the size passed in is not
    // used.
    EXPECT_EQ(WrapFragmentInSvg(" <svg></svg> ", 1, 1), "<svg></svg>");
    // An opening svg tag without its closing one gives an empty string, as does text with no tag
    // at all.
    EXPECT_EQ(WrapFragmentInSvg("<svg width=\"1\">", 1, 1), "");
    EXPECT_EQ(WrapFragmentInSvg("plain prose", 1, 1), "");
    EXPECT_TRUE(ContainsSvgContentTag("<ClipPath id=\"c\"/>"));
    EXPECT_FALSE(ContainsSvgContentTag("   "));
    EXPECT_EQ(PadButtonLabel("OK"), "   OK   ");
}

// The UTF-8 wrap a paste uses gives what the toolkit-string wrap gives, for
// the named cases and for texts put together from tags, blanks and words.
TEST(UiHelpers, SvgFragmentsAsUtf8)
{
    std::vector<wxString> texts = {
        wxS("  <path d=\"M0 0\"/> "), wxS("<PATH/>"), wxS(" <svg></svg> "), wxS("<svg width=\"1\">"),
        wxS("plain prose"), wxS("\t\r\n"), wxString(), wxS("<SVG></Svg>"), wxS("\u00e9<rect/>\u00e9"),
        wxS("\f<ClipPath id=\"c\"/>\v"),
    };
    const char* const pieces[] = {"<g>", "</g>", "<svg ", "</SVG>", " ", "\n", "\t", "word", "<Rect/>", "<", "\u00fc"};
    // A fixed seed, with the remainder taken by hand: the standard fixes this generator's numbers
    // but not those of its distributions, so every run builds the same texts.
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        wxString text;
        for (int n = static_cast<int>(random() % 6); n > 0; --n)
            text += wxString::FromUTF8(pieces[random() % std::size(pieces)]);
        texts.push_back(text);
    }
    for (const wxString& text : texts) {
        SCOPED_TRACE(text.utf8_string());
        // The width 0 takes the default and 16.5 needs a fraction printed, so both number paths
        // are compared.
        for (const float width : {0.f, 16.5f})
            EXPECT_EQ(wxString::FromUTF8(WrapFragmentInSvgUtf8(text.utf8_string(), width, 8)),
                      WrapFragmentInSvg(text, width, 8));
    }
}

TEST(UiHelpers, MapPointsBetweenRects)
{
    // The target is twice as wide and four times as high, so (1, 2) goes to (2, 8) and (10, 10) to
    // (20, 40).
    const auto doubled = MapPointsBetweenRects({{1, 2, 10, 10}}, {0, 0, 10, 10}, {0, 0, 20, 40});
    ASSERT_EQ(doubled.size(), 1u);
    EXPECT_FLOAT_EQ(doubled[0].x0, 2);
    EXPECT_FLOAT_EQ(doubled[0].y0, 8);
    EXPECT_FLOAT_EQ(doubled[0].x1, 20);
    EXPECT_FLOAT_EQ(doubled[0].y1, 40);
    // The source has no width, from 5 to 5, so there is no ratio to scale by and x only moves with
    // the left edge: 3 + (8 - 5) = 6.
    const auto shifted = MapPointsBetweenRects({{3, 0, 3, 0}}, {5, 0, 5, 10}, {8, 0, 20, 10});
    EXPECT_FLOAT_EQ(shifted[0].x0, 6);
}

TEST(UiHelpers, FilesFoldersAndProgramPath)
{
    TempDir dir;
    const wxString deep = wxString::FromUTF8(dir.file("a/b/c"));
    EXPECT_TRUE(EnsureDirectoryExists(deep));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b/c")));
    // A folder that is already there counts as success, though FileExists answers false for it.
    EXPECT_TRUE(EnsureDirectoryExists(deep));
    EXPECT_FALSE(FileExists(deep));
    EXPECT_FALSE(FileExists(""));
    WriteBytes(dir.file("f.txt"), "x");
    EXPECT_TRUE(FileExists(wxString::FromUTF8(dir.file("f.txt"))));
    // Folder names that are not UTF-8, and one that holds a character of the
    // plane the string form carries such bytes on: each check and each made
    // folder acts on the bytes named and makes nothing beside them.
    for (const std::string name : {"bad\xff", "bad\xf4\x80\x83\xbf", "caf\xc3\xa9", "x\x80y"}) {
        SCOPED_TRACE(name);
        const std::string folder = dir.file("names/" + name);
        EXPECT_TRUE(EnsureDirectoryExists(PathBytesToWx(folder + "/inner")));
        EXPECT_TRUE(std::filesystem::is_directory(folder + "/inner"));
        WriteBytes(folder + "/inner/f.txt", "x");
        EXPECT_TRUE(FileExists(PathBytesToWx(folder + "/inner/f.txt")));
    }
    std::size_t made = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.file("names")))
        ++made;
    // One entry for each of the four names; a name altered on its way to the disk would have left
    // a fifth folder.
    EXPECT_EQ(made, 4u);

    wxString name;
    SplitProgramPath("/opt/shapewright/bin/Shapewright", name);
    EXPECT_EQ(name, "Shapewright");
    EXPECT_EQ(ProgramFolder(), "/opt/shapewright/bin");
    // A bare name has no folder part, so the name is set and the folder remembered from the call
    // above stays.
    SplitProgramPath("Shapewright", name);
    EXPECT_EQ(name, "Shapewright");
    EXPECT_EQ(ProgramFolder(), "/opt/shapewright/bin");
}

TEST(UiHelpers, FontsAndTextWidth)
{
    const wxFont font = MakeSourceCodeFont(11);
    ASSERT_TRUE(font.IsOk());
    EXPECT_EQ(font.GetPointSize(), 11);
    EXPECT_EQ(font.GetFamily(), wxFONTFAMILY_TELETYPE);  // the toolkit reports the modern family so
    wxFont ui = *wxNORMAL_FONT;
    ApplyInterfaceFaceName(ui);
    EXPECT_TRUE(ui.IsOk());

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "t");
    // Only the order of the widths is checked, as the numbers depend on the fonts installed.
    EXPECT_GT(GetTextWidth("Wide label", frame, *wxNORMAL_FONT), GetTextWidth("W", frame, *wxNORMAL_FONT));
    frame->Destroy();
}

TEST(ClipboardImage, BitmapOnClipboard)
{
    EnsureRasterImageHandlers();  // the bitmap data travels as PNG
    if (!wxTheClipboard->Open())
        GTEST_SKIP() << "no clipboard";
    wxImage source(5, 4, true);
    source.SetRGB(1, 1, 200, 100, 50);
    // The clipboard takes ownership of the data object, so it is not deleted here.
    const bool placed = wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(source)));
    wxTheClipboard->Close();
    if (!placed)
        GTEST_SKIP() << "clipboard refused data";
    // Starts at another size than the source, so the 5 x 4 below can only come from the clipboard.
    wxImage image(2, 2);
    ASSERT_TRUE(LoadImageFromClipboard(image));
    EXPECT_EQ(image.GetSize(), wxSize(5, 4));
    EXPECT_EQ(image.GetRed(1, 1), 200);
    EXPECT_TRUE(GetClipboardText().empty());
}
