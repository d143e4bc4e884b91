/*
 * Checks the XML source view and the tab art drawn around it, in the light and the dark
 * appearance. The tests go from parts to whole: styling applied to a bare styled text control,
 * then the finished view's settings, then the border pixels the tab art paints into a bitmap, and
 * last a notebook that joins art and views for screenshots. Appearance and display scale are set
 * through scope objects declared ahead of the windows and art they are meant to affect, so keep
 * that order when adding a case.
 */
#include "themed_test_support.h"

#include "ui/SourceTextView.h"
#include "ui/InterfaceFonts.h"

#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/stc/stc.h>

using namespace sw;
using themed_test::AppearanceScope;
using themed_test::DisplayScaleScope;

namespace {

// Holds a declaration, a comment, tags and both double and single quoted attributes, so the
// screenshots show many of the styles checked below.
const char kSample[] = "<?xml version=\"1.0\"?>\n<!-- icon -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                       "width=\"24\" height='24'>\n  <rect x=\"2\" y=\"2\" width=\"20\" height=\"20\"/>\n</svg>\n";

}  // namespace

TEST(SourceTextView, LightAndDarkXmlColours)
{
    wxFrame frame(nullptr, wxID_ANY, "styles");
    auto* view = new wxStyledTextCtrl(&frame, wxID_ANY);
    const wxFont font = MakeSourceCodeFont(10);
    // The rows with bare style numbers expect the same colours as wxSTC_STYLE_DEFAULT of their
    // appearance, which covers styles that get no colour of their own.
    struct Case {
        bool dark;
        int style;
        wxColour fore, back;
    } const cases[] = {
        {false, wxSTC_H_TAG, wxColour(150, 0, 0), *wxWHITE},
        {false, wxSTC_H_TAGEND, wxColour(150, 0, 0), *wxWHITE},
        {false, wxSTC_H_ATTRIBUTE, wxColour(255, 30, 30), *wxWHITE},
        {false, wxSTC_H_COMMENT, wxColour(0, 160, 50), *wxWHITE},
        {false, wxSTC_H_DEFAULT, wxColour(60, 60, 60), *wxWHITE},
        {false, 40, *wxBLACK, *wxWHITE},
        {false, 63, *wxBLACK, *wxWHITE},
        {false, wxSTC_STYLE_DEFAULT, *wxBLACK, *wxWHITE},
        {true, wxSTC_H_TAG, wxColour(86, 156, 214), wxColour(30, 30, 30)},
        {true, wxSTC_H_TAGEND, wxColour(190, 190, 190), wxColour(30, 30, 30)},
        {true, wxSTC_H_DOUBLESTRING, wxColour(206, 145, 120), wxColour(30, 30, 30)},
        {true, wxSTC_H_SINGLESTRING, wxColour(206, 145, 120), wxColour(30, 30, 30)},
        {true, wxSTC_H_NUMBER, wxColour(156, 220, 254), wxColour(30, 30, 30)},
        {true, 2, wxColour(190, 190, 190), wxColour(30, 30, 30)},
        {true, 40, wxColour(190, 190, 190), wxColour(30, 30, 30)},
        {true, 52, wxColour(190, 190, 190), wxColour(30, 30, 30)},
        {true, 63, wxColour(190, 190, 190), wxColour(30, 30, 30)},
        {true, wxSTC_STYLE_DEFAULT, wxColour(190, 190, 190), wxColour(30, 30, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.dark ? "dark" : "light") << " style " << c.style);
        // One control serves all rows, so the first dark row also proves that a second setup
        // replaces the light colours.
        SetupXmlSourceStyling(view, font, c.dark);
        EXPECT_EQ(view->GetLexer(), wxSTC_LEX_XML);
        EXPECT_EQ(view->StyleGetForeground(c.style), c.fore);
        EXPECT_EQ(view->StyleGetBackground(c.style), c.back);
        EXPECT_EQ(view->StyleGetFaceName(c.style), font.GetFaceName());
    }
}

TEST(SourceTextView, ViewIsReadOnlyWrappedWithScaledMargins)
{
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        DisplayScaleScope scaled(scale);
        wxFrame frame(nullptr, wxID_ANY, "view");
        wxStyledTextCtrl* view = CreateSourceTextView(&frame);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetParent(), &frame);
        EXPECT_TRUE(view->GetReadOnly());
        EXPECT_EQ(view->GetWrapMode(), wxSTC_WRAP_WORD);
        for (int margin = 0; margin < 2; ++margin) {
            EXPECT_EQ(view->GetMarginType(margin), wxSTC_MARGIN_BACK);
            // The base width is 2 pixels, and 2 * 1.5 gives 3.
            EXPECT_EQ(view->GetMarginWidth(margin), scale == 1.5 ? 3 : 2);
        }
    }
}

TEST(SourceTextView, TabArtColoursAndPageFrame)
{
    for (int appearance : {kAppearanceLight, kAppearanceDark}) {
        AppearanceScope scope(appearance);
        DisplayScaleScope scaled(1.5);
        qvCustomTabArt art;
        const wxColour border = appearance == kAppearanceDark ? wxColour(100, 100, 100) : wxColour(160, 160, 160);
        EXPECT_EQ(art.GetBorderColour(), border);
        // Clone hands over a new object that the caller must delete. The cast below would give
        // null if the copy were only a base class art.
        std::unique_ptr<wxAuiTabArt> copy(art.Clone());
        auto* clone = dynamic_cast<qvCustomTabArt*>(copy.get());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetBorderColour(), border);

        wxFrame frame(nullptr, wxID_ANY, "art");
        wxBitmap bitmap(60, 80, 24);
        {
            // The inner block ends the DC's hold on the bitmap before the bitmap is converted to
            // an image.
            wxMemoryDC dc(bitmap);
            // Blue is far from both border greys, so a pixel left unpainted cannot pass for the
            // line.
            dc.SetBackground(*wxBLUE_BRUSH);
            dc.Clear();
            art.DrawBorder(dc, &frame, wxRect(0, 0, 60, 80));
        }
        const wxImage image = bitmap.ConvertToImage();
        auto isBorder = [&](int x, int y) {
            // The line's first pixel is partly covered where cairo starts it.
            return themed_test::PixelIs(image, x, y, border.Red(), border.Green(), border.Blue(), 10);
        };
        // The sides start 34 pixels down at scale 1.5; bottom runs across.
        EXPECT_FALSE(isBorder(0, 33));
        EXPECT_TRUE(isBorder(0, 34));
        // In a 60 x 80 bitmap the last column is 59 and the last row 79.
        EXPECT_TRUE(isBorder(59, 34));
        EXPECT_TRUE(isBorder(30, 79));
        // No line runs along the top, and the page's inside stays unpainted.
        EXPECT_FALSE(isBorder(30, 0));
        EXPECT_FALSE(isBorder(30, 40));
    }
}

TEST(SourceTextView, ScreenshotsLightAndDark)
{
    for (int appearance : {kAppearanceLight, kAppearanceDark}) {
        AppearanceScope scope(appearance);
        // An appearance value of 1 places the frame at x = 10, a value of 2 at x = 310.
        auto* frame = new wxFrame(nullptr, wxID_ANY, "source", wxPoint(10 + 300 * (appearance - 1), 10), wxSize(520, 220));
        auto* book = new wxAuiNotebook(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_NB_TOP);
        // The notebook takes ownership of the art, so it is not deleted here.
        book->SetArtProvider(new qvCustomTabArt);
        wxStyledTextCtrl* view = CreateSourceTextView(book);
        // A read-only control ignores SetText, so the lock is lifted just for the fill.
        view->SetReadOnly(false);
        view->SetText(kSample);
        view->SetReadOnly(true);
        book->AddPage(view, "SVG");
        book->AddPage(CreateSourceTextView(book), "XAML");
        frame->Show();
        themed_test::KeepWindowScreenshot(frame, appearance == kAppearanceDark ? "source_view_dark"
                                                                                 : "source_view_light");
        frame->Destroy();
        // Destroy may delete a top-level window only later, from the event loop, so events are
        // handled before the next round.
        themed_test::SettleWindows();
    }
}
