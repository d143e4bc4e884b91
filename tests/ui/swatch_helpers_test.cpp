/*
 * Checks the small drawing, path and placement helpers of the interface by their results: sizes of
 * bitmap bundles, single pixels of swatches, rewritten texts and window positions. The picture
 * tests turn a bitmap into an image through one helper and then probe alpha and colour at chosen
 * points, so they depend on the exact swatch geometry. The path, message and right-to-left
 * placement tests compare plain values, mostly from tables whose failures name the case. The
 * message sink is state shared outside its test, which therefore clears it again.
 */
#include "themed_test_support.h"

#include "ui/CanvasInfoMessage.h"
#include "ui/DialogPlacement.h"
#include "ui/GradientBitmap.h"
#include "ui/InterfaceWindows.h"
#include "ui/LongPathPrefixes.h"
#include "ui/PaintSwatches.h"

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>

using namespace sw;
using themed_test::AlphaAt;

namespace {

// The checks are EXPECT, not ASSERT, because gtest's ASSERT macros can't be used in a function
// that returns a value; a bitmap that fails them is recorded and the test runs on.
wxImage SwatchImage(const wxBitmap& bitmap)
{
    EXPECT_TRUE(bitmap.IsOk());
    wxImage image = bitmap.ConvertToImage();
    EXPECT_TRUE(image.HasAlpha());
    return image;
}

// Counts every pixel with alpha above 0, so the half-transparent edges of a smoothed line count as
// well as solid ones.
int OpaquePixels(const wxImage& image)
{
    return themed_test::CountPixels(image, [&](int x, int y) { return AlphaAt(image, x, y) > 0; });
}

}  // namespace

TEST(SwatchBundles, EntriesAtEveryBundleScale)
{
    // Keeps the order of the entries, so comparing its result checks their number and sequence
    // too, not just the sizes.
    auto sizesOf = [](const std::vector<wxBitmap>& entries) {
        std::vector<wxSize> sizes;
        for (const wxBitmap& b : entries)
            sizes.push_back(b.GetSize());
        return sizes;
    };
    // The base size 25 x 14 times 1, 1.25, 1.5, 2 and 3, with halves rounded up: at 1.25 the size
    // 31.25 x 17.5 becomes 31 x 18, and at 1.5 the width 37.5 becomes 38.
    const std::vector<wxSize> menuSizes = {{25, 14}, {31, 18}, {38, 21}, {50, 28}, {75, 42}};
    const wxColour green(10, 200, 30);
    EXPECT_EQ(
        sizesOf(SwatchBundleEntries(25, 14, [&](int w, int h, double) { return MakeColorSwatchBitmap(green, w, h); })),
        menuSizes);
    // A 40 x 20 bitmap is stretched to the menu height, whatever its own.
    EXPECT_EQ(sizesOf(ResampledMenuEntries(wxBitmap(wxImage(40, 20)), 25)), menuSizes);
    const std::vector<wxSize> fillSizes = {{32, 16}, {40, 20}, {48, 24}, {64, 32}, {96, 48}};
    std::vector<double> scales;
    // The callback gets a width and height that are already scaled, plus the factor itself for
    // details such as line thickness. Recording the factor shows that the callback runs once per
    // scale, in rising order.
    EXPECT_EQ(sizesOf(SwatchBundleEntries(32, 16,
                                          [&](int w, int h, double f) {
                                              scales.push_back(f);
                                              return MakeFillSwatchBitmap(green, w, h, f);
                                          })),
              fillSizes);
    EXPECT_EQ(scales, (std::vector<double>{1.0, 1.25, 1.5, 2.0, 3.0}));

    // A bundle's default size is its scale 1 entry. The 40 x 20 source would be 12.5 high at width
    // 25 if it kept its shape, yet 14 is expected.
    EXPECT_EQ(MakeColorSwatchBundle(green, 25, 14).GetDefaultSize(), wxSize(25, 14));
    EXPECT_EQ(MakeBundleFromBitmap(wxBitmap(wxImage(40, 20)), 25).GetDefaultSize(), wxSize(25, 14));
    EXPECT_EQ(MakeStrokeSwatchBundle(green, 32, 16).GetDefaultSize(), wxSize(32, 16));
    // An invalid bitmap has to give an invalid bundle, which callers can test with IsOk.
    EXPECT_FALSE(MakeBundleFromBitmap(wxBitmap(), 25).IsOk());
}

TEST(SwatchPictures, MarkersAndColours)
{
    // The gradient marker and any colour with alpha 0 draw nothing.
    for (const wxColour& clear : {wxColour(1, 2, 0, 0), wxColour(90, 10, 10, 0)}) {
        // Alpha 0 alone doesn't say what is drawn: the red, green and blue values tell the markers
        // apart. (1, 2, 0) and an ordinary colour leave the swatch empty, while (0, 0, 0) and (1,
        // 0, 1) further down each draw a picture.
        const wxImage image = SwatchImage(MakeColorSwatchBitmap(clear, 25, 14));
        EXPECT_EQ(OpaquePixels(image), 0);
    }
    // The no-paint marker: a red diagonal on transparent.
    const wxImage none = SwatchImage(MakeColorSwatchBitmap(wxColour(0, 0, 0, 0), 25, 14));
    EXPECT_EQ(AlphaAt(none, 0, 0), 0);
    EXPECT_EQ(AlphaAt(none, 24, 13), 0);
    // Halfway between x = 8 and x = 20, which is 14; with row 7 of 14 this is a point on the
    // diagonal. The corners checked above lie off the line and stay clear.
    const int midX = (6 + 2 + 6 + 14) / 2;
    EXPECT_GT(AlphaAt(none, midX, 7), 100);
    EXPECT_TRUE(themed_test::PixelIs(none, midX, 7, 255, 0, 0, 40));
    EXPECT_GT(OpaquePixels(none), 10);
    // A concrete colour covers the whole swatch; half alpha stays half.
    const wxImage solid = SwatchImage(MakeColorSwatchBitmap(wxColour(10, 200, 30), 25, 14));
    EXPECT_EQ(OpaquePixels(solid), 25 * 14);
    EXPECT_TRUE(themed_test::PixelIs(solid, 12, 7, 10, 200, 30, 1));
    const wxImage half = SwatchImage(MakeColorSwatchBitmap(wxColour(10, 200, 30, 128), 25, 14));
    // The tolerance of 2 leaves room for rounding when the alpha passes through the bitmap and
    // back.
    EXPECT_NEAR(AlphaAt(half, 12, 7), 128, 2);
    // currentColor: the themed icon beside the left edge, not a fill.
    const wxImage current = SwatchImage(MakeColorSwatchBitmap(wxColour(1, 0, 1, 0), 25, 14));
    EXPECT_GT(OpaquePixels(current), 10);
    EXPECT_EQ(AlphaAt(current, 1, 7), 0);
}

TEST(SwatchPictures, ChevronOfTheControlBarButtons)
{
    // The V runs from (22, 6) down to (26, 10) and up to (30, 6), so its right tip stays 2 pixels
    // inside a 32 pixel wide swatch.
    const ChevronPoints p = DropDownChevronPoints(32, 16, 1.0);
    EXPECT_EQ(p.start, wxPoint(22, 6));
    EXPECT_EQ(p.bottom, wxPoint(26, 10));
    EXPECT_EQ(p.end, wxPoint(30, 6));
    EXPECT_EQ(p.penWidth, 2);

    // Has to stand before the bitmap is made: the grey of 80 expected for the chevron below is the
    // one drawn under the light appearance.
    themed_test::AppearanceScope light(kAppearanceLight);
    const wxImage fill = SwatchImage(MakeFillSwatchBitmap(wxColour(0, 0, 255), 32, 16, 1.0));
    // The colour ends 6 + 10 pixels before the right edge.
    EXPECT_EQ(AlphaAt(fill, 15, 8), 255);
    EXPECT_EQ(AlphaAt(fill, 17, 8), 0);
    // On the two strokes of the chevron, and not above its middle.
    for (const wxPoint& on : {wxPoint(24, 8), wxPoint(28, 8)}) {
        // (24, 8) and (28, 8) are the midpoints of the two strokes, for example (22 + 26) / 2 = 24
        // and (6 + 10) / 2 = 8.
        EXPECT_GT(AlphaAt(fill, on.x, on.y), 100) << on.x;
        EXPECT_TRUE(themed_test::PixelIs(fill, on.x, on.y, 80, 80, 80, 30)) << on.x;
    }
    EXPECT_EQ(AlphaAt(fill, 26, 4), 0);
}

TEST(SwatchPictures, FillAndStrokeForMarkersAndColours)
{
    // No paint: the diagonal of the left square and the chevron.
    const wxImage none = SwatchImage(MakeFillSwatchBitmap(wxColour(0, 0, 0, 0), 32, 16, 1.0));
    // (8, 8) is the middle of the 16 x 16 square at the left.
    EXPECT_TRUE(themed_test::PixelIs(none, 8, 8, 255, 0, 0, 40));
    EXPECT_GT(AlphaAt(none, 8, 8), 100);
    EXPECT_EQ(AlphaAt(none, 1, 1), 0);

    // A stroke colour is a frame four pixels thick at scale 1.
    const wxImage stroke = SwatchImage(MakeStrokeSwatchBitmap(wxColour(200, 0, 0), 32, 16, 1.0));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(AlphaAt(stroke, x, 8), 255) << x;
    // Columns 0 to 3 are the frame; from column 4 on the inside is transparent, up to the centre
    // at 8.
    EXPECT_EQ(AlphaAt(stroke, 4, 8), 0);
    EXPECT_EQ(AlphaAt(stroke, 8, 8), 0);

    // The gradient marker shows the drawing gradient, framed for strokes.
    const wxImage fillGradient = SwatchImage(MakeFillSwatchBitmap(wxColour(1, 2, 0, 0), 32, 16, 1.0));
    EXPECT_EQ(AlphaAt(fillGradient, 2, 8), 255);
    const wxImage strokeGradient = SwatchImage(MakeStrokeSwatchBitmap(wxColour(1, 2, 0, 0), 32, 16, 1.0));
    // With the gradient marker the middle of the stroke swatch is light grey, where a plain stroke
    // colour leaves it transparent.
    EXPECT_TRUE(themed_test::PixelIs(strokeGradient, 8, 8, 210, 210, 210, 2));
    EXPECT_EQ(AlphaAt(strokeGradient, 1, 8), 255);

    // A width of 0 must yield an invalid bitmap.
    EXPECT_FALSE(CreateGradientBitmap(GradientData(), 0, 14).IsOk());
}

TEST(SwatchMenus, ItemsCarryTheirPictures)
{
    wxMenu menu;
    wxMenuItem* colour = AppendColorSwatchMenuItem(&menu, 100, "Red", *wxRED);
    // Inserting at position 0 puts this item before the one appended earlier, so the ids end up as
    // 101, 100, 102, 103. The menu owns the items, and the pointers are good only while it lives.
    wxMenuItem* first = InsertColorSwatchMenuItem(&menu, 101, 0, "Blue", *wxBLUE);
    wxMenuItem* gradient = AppendGradientMenuItem(&menu, 102, "Gradient", GradientData());
    wxMenuItem* plain = AppendPlainMenuItem(&menu, 103, "Plain");
    ASSERT_EQ(menu.GetMenuItemCount(), 4u);
    EXPECT_EQ(menu.FindItemByPosition(0), first);
    for (wxMenuItem* item : {colour, first, gradient}) {
        EXPECT_TRUE(item->GetBitmapBundle().IsOk());
        EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
        EXPECT_TRUE(item->GetHelp().empty());
    }
    EXPECT_FALSE(plain->GetBitmapBundle().IsOk());
    // Without a menu no item is made, and the caller gets null back.
    EXPECT_EQ(AppendPlainMenuItem(nullptr, 1, "x"), nullptr);
}

TEST(LongPathPrefixes, OnePathClassifiedAndShown)
{
    // The lengths are 4 for a drive prefix and 8 for a UNC one, 0 meaning that nothing may be
    // removed. For UNC the 8 characters go and two backslashes take their place. The shown text
    // follows the whole-path length: where plain is 0 and inText is 8, it stays unchanged.
    struct Case {
        const wchar_t* in;
        std::size_t plain;   // prefix length for a whole path
        std::size_t inText;  // prefix length inside a message
        const wchar_t* shown;
    } const cases[] = {
        {LR"(\\?\C:\a)", 4, 4, LR"(C:\a)"},
        {LR"(\\?\z:\)", 4, 4, LR"(z:\)"},
        {LR"(C:\a)", 0, 0, LR"(C:\a)"},
        {LR"(\\?\unc\srv\share)", 8, 8, LR"(\\srv\share)"},
        {LR"(\\?\UNC\srv\share\f.svg)", 8, 8, LR"(\\srv\share\f.svg)"},
        {LR"(\\?\C:)", 0, 0, LR"(\\?\C:)"},
        {LR"(\\?\C:x)", 0, 0, LR"(\\?\C:x)"},
        {LR"(\\?\Volume{1}\)", 0, 0, LR"(\\?\Volume{1}\)"},
        {LR"(\\?\UNC\\share)", 0, 0, LR"(\\?\UNC\\share)"},
        {LR"(\\?\UNC\srv\)", 0, 0, LR"(\\?\UNC\srv\)"},
        {LR"(\\?\UNC\srv)", 0, 0, LR"(\\?\UNC\srv)"},
        {LR"(\\?\UNC\s:rv\share)", 0, 0, LR"(\\?\UNC\s:rv\share)"},
        {LR"(\\?\UNC\s?rv\share)", 0, 0, LR"(\\?\UNC\s?rv\share)"},
        {L"\\\\?\\UNC\\s\x01rv\\share", 0, 0, L"\\\\?\\UNC\\s\x01rv\\share"},
        {LR"(\\srv\share)", 0, 0, LR"(\\srv\share)"},
        // A quote or a line break ends the share only inside a message.
        {LR"(\\?\UNC\srv\share"x)", 0, 8, LR"(\\?\UNC\srv\share"x)"},
        {L"\\\\?\\UNC\\srv\\share\nx", 0, 8, L"\\\\?\\UNC\\srv\\share\nx"},
        {LR"(\\?\UNC\srv\it's)", 8, 8, LR"(\\srv\it's)"},
        {LR"(\\?\UNC\srv\"x)", 0, 0, LR"(\\?\UNC\srv\"x)"},
        {LR"(\\?\)", 0, 0, LR"(\\?\)"},
        {L"", 0, 0, L""},
    };
    for (const Case& c : cases) {
        const std::wstring_view text(c.in);
        EXPECT_EQ(ClassifyLongPathPrefix(text, 0, false), c.plain) << wxString(c.in);
        EXPECT_EQ(ClassifyLongPathPrefix(text, 0, true), c.inText) << wxString(c.in);
        EXPECT_EQ(StripLongPathPrefix(wxString(c.in)), wxString(c.shown)) << wxString(c.in);
    }
    // The classifier reads only inside the view it is given: a longer buffer
    // cut short before the share is not a path.
    const std::wstring whole = LR"(\\?\UNC\srv\share)";
    // Twelve characters end just after the backslash that follows srv, which leaves the share
    // empty.
    EXPECT_EQ(ClassifyLongPathPrefix(std::wstring_view(whole.data(), 12), 0, false), 0u);
    EXPECT_EQ(ClassifyLongPathPrefix(whole, 1, false), 0u);
    // A start beyond the end of the text must give 0 and not read there.
    EXPECT_EQ(ClassifyLongPathPrefix(whole, whole.size() + 3, false), 0u);
    // The length is counted from the start position, and the x before it is ignored. Checking the
    // character in front is a separate matter: StripLongPathPrefixes leaves a prefix alone after a
    // letter or digit, as the next test shows.
    EXPECT_EQ(ClassifyLongPathPrefix(L"x" + whole, 1, false), 8u);
}

TEST(LongPathPrefixes, RemovedOnlyWherePathsBegin)
{
    // A prefix goes at the start of the text or after a space, quote, equals sign or bracket, and
    // several can go from one text. The rest, such as a closing full stop, is kept.
    struct Case {
        const char* in;
        const char* out;
    } const cases[] = {
        {R"(\\?\C:\Icons\a.svg)", R"(C:\Icons\a.svg)"},
        {R"(Saved to \\?\D:\Out\b.svg.)", R"(Saved to D:\Out\b.svg.)"},
        {R"(Open "\\?\D:\x" now)", R"(Open "D:\x" now)"},
        {R"(x\\?\D:\x)", R"(x\\?\D:\x)"},
        {R"(7\\?\D:\x)", R"(7\\?\D:\x)"},
        {R"(\\?\UNC\server\share\f.svg)", R"(\\server\share\f.svg)"},
        {R"(\\?\unc\server\share)", R"(\\server\share)"},
        {R"(\\?\UNC\server\)", R"(\\?\UNC\server\)"},
        {R"(\\?\UNC\server)", R"(\\?\UNC\server)"},
        {R"(\\?\UNC\ser:ver\share)", R"(\\?\UNC\ser:ver\share)"},
        {R"(\\?\UNC\server\share"tail)", R"(\\server\share"tail)"},
        {R"(\\?\relative)", R"(\\?\relative)"},
        {R"(a=\\?\C:\x;(\\?\E:\y))", R"(a=C:\x;(E:\y))"},
        {"/home/user/icons/a.svg", "/home/user/icons/a.svg"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripLongPathPrefixes(wxString::FromUTF8(c.in)), wxString::FromUTF8(c.out)) << c.in;
    // After a left-to-right embedding mark, as the recent-files labels have.
    const wxString marked = wxString(wxUniChar(0x202A)) + R"(\\?\C:\a)";
    EXPECT_EQ(StripLongPathPrefixes(marked), wxString(wxUniChar(0x202A)) + R"(C:\a)");
}

TEST(CanvasInfoMessage, GoesToTheCanvasWithoutPrefixes)
{
    // With no sink set the message is dropped, not kept for later: the sink installed next must
    // receive only its own one.
    ShowCanvasInfoMessage("nobody listens");
    std::vector<wxString> shown;
    SetCanvasInfoMessageSink([&](const wxString& text, CanvasMessageKind) { shown.push_back(text); });
    ShowCanvasInfoMessage(R"(Saved \\?\C:\a.svg)");
    // The sink holds a reference to the local list, so it is cleared before the ASSERT below,
    // which leaves the test at once when it fails.
    SetCanvasInfoMessageSink(nullptr);
    ShowCanvasInfoMessage("gone again");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], R"(Saved C:\a.svg)");
}

TEST(DialogCentring, RightToLeftStaysInsideTheWorkArea)
{
    const wxRect work(0, 0, 1280, 1000);
    // Plain centring gives 100 + (600 - 200) / 2 = 300 in the first case. The oversized dialog
    // would start at -350, -300 and the last one at x = -400, and both are held at 0. In the
    // mirrored case centring would give 1200, ending at 1400, past 1280; reflected about its left
    // edge the parent spans 401 to 1000, and 401 + 200 = 601.
    struct Case {
        const char* what;
        wxRect reference;
        wxSize dialog;
        wxPoint expected;
    } const cases[] = {
        {"centred over the parent", wxRect(100, 100, 600, 400), wxSize(200, 100), wxPoint(300, 250)},
        {"larger than the work area", wxRect(100, 100, 600, 400), wxSize(1500, 1200), wxPoint(0, 0)},
        {"parent past the right edge is mirrored", wxRect(1000, 100, 600, 400), wxSize(200, 100), wxPoint(601, 250)},
        {"kept off the left edge", wxRect(-300, 100, 200, 100), wxSize(400, 100), wxPoint(0, 100)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RightToLeftDialogPosition(c.reference, work, c.dialog), c.expected) << c.what;
}

TEST(DialogCentring, LeftToRightMatchesTheToolkit)
{
    // Two dialogs of equal size share one parent, so the toolkit's own centring supplies the
    // expected position and no coordinates are fixed here. The parent is declared first so that
    // the dialogs are destroyed before it.
    wxFrame parent(nullptr, wxID_ANY, "parent", wxPoint(100, 80), wxSize(700, 500));
    wxDialog ours(&parent, wxID_ANY, "ours", wxDefaultPosition, wxSize(300, 200));
    wxDialog toolkit(&parent, wxID_ANY, "toolkit", wxDefaultPosition, wxSize(300, 200));
    CentreDialogOnParentDisplay(&ours);
    toolkit.CentreOnParent(wxBOTH);
    EXPECT_EQ(ours.GetPosition(), toolkit.GetPosition());
    // A null dialog must be accepted and do nothing harmful; reaching the end of the test is the
    // check.
    CentreDialogOnParentDisplay(nullptr);
}
