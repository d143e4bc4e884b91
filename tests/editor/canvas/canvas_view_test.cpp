// The canvas: zoom steps, fitting, virtual size, grid lines and painting
// of the visible area only.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include "canvas_wx_app.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/canvas/ZoomSteps.h"
#include "ui/support/RealInput.h"
#include "svg/document/ElementCopy.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace {

wxString IconText(int width, int height)
{
    return wxString::Format(wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                                "viewBox=\"0 0 %d %d\"><rect x=\"2\" y=\"2\" width=\"%d\" height=\"%d\" "
                                "fill=\"#d02020\"/></svg>"),
                            width, height, width, height, width - 4, height - 4);
}

// A frame whose only child is the canvas, with the canvas's client area at
// the given size.
struct CanvasWindow {
    wxFrame* frame;
    sw::SvgCanvas* canvas;
    CanvasWindow(int width, int height)
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("canvas"));
        canvas = new sw::SvgCanvas(frame);
        frame->SetClientSize(width, height);
        frame->Show();
        canvas->SetSize(0, 0, width, height);
        // The frame fits its one child to its inside, also at the few
        // pixels a window manager can have it at until it is framed.
        real_input::AwaitShownAtSize(canvas, wxSize(width, height));
    }
    ~CanvasWindow() { frame->Destroy(); }
};

wxBitmap PaintClient(sw::SvgCanvas& canvas, int x, int y, int width, int height)
{
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    canvas.PaintArea(dc, {x, y, width, height});
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// The icon's first shape (the red square of IconText).
wxlunasvg::SVGElement* FirstShape(const sw::SvgCanvas& canvas)
{
    const wxlunasvg::Element root(canvas.GetDocument()->GetElementModel()->rootElement());
    for (const wxlunasvg::Node& node : root.children())
        if (node.isElement())
            return node.toElement().element();
    return nullptr;
}

wxColour PixelAt(const wxBitmap& bitmap, int x, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST(ZoomSteps, NearestStepTakesTheSmallerOnATie)
{
    struct Case {
        float zoom;
        int step;
    };
    const Case cases[] = {{52.5f, 49}, {5000.f, 100}, {2.5f, 1}, {20.83f, 20}, {-3.f, 0}, {2000.f, 100}, {1.f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(sw::NearestZoomStep(c.zoom), c.step) << c.zoom;
    EXPECT_EQ(sw::ZoomSteps().back(), 2000.f);
    EXPECT_EQ(sw::ZoomSteps()[50], 55.f);
}

TEST(CanvasGrid, MajorLinesAnchorOnTheMiddle)
{
    const sw::CanvasGridPlan at10 = sw::PlanCanvasGrid(48, 32, 10);
    EXPECT_EQ(sw::MajorGridLines(48, at10), (std::vector<int>{0, 8, 16, 24, 32, 40, 48}));
    const sw::CanvasGridPlan at3 = sw::PlanCanvasGrid(48, 32, 3);
    EXPECT_EQ(at3.step, 4);
    EXPECT_EQ(at3.majorSpacing, 64);
    EXPECT_EQ(sw::MajorGridLines(48, at3), (std::vector<int>{24}));
}

TEST(CanvasView, FitsAnIconWithMarginAndVirtualSize)
{
    CanvasWindow window(800, 600);
    ASSERT_EQ(window.canvas->GetClientSize(), wxSize(800, 600));
    ASSERT_TRUE(window.canvas->LoadSvgText(IconText(24, 24), wxString()));
    EXPECT_EQ(window.canvas->GetZoom(), 21.f);
    EXPECT_EQ(window.canvas->GetMargin(), 72.f);
    EXPECT_EQ(window.canvas->ComputeVirtualSize(), wxSize(3528, 3528));
    EXPECT_EQ(sw::CurrentZoomStep(), 20);

    window.canvas->UpdateLayout(false);
    int x = 0, y = 0;
    window.canvas->GetViewStart(&x, &y);
    const wxBitmap shot = PaintClient(*window.canvas, x, y, 800, 600);
    canvas_test::KeepShot(shot, wxS("fit-24-at-800x600"));
    EXPECT_EQ(PixelAt(shot, 2, 2), wxColour(195, 195, 195));
    // The middle of the client shows the icon's red square (beside the grid
    // line through the document's centre, which falls on the middle now that
    // no scroll bar takes room from the client).
    EXPECT_EQ(PixelAt(shot, 410, 310), wxColour(208, 32, 32));

    window.canvas->SetDarkAppearance(true);
    const wxBitmap dark = PaintClient(*window.canvas, x, y, 800, 600);
    canvas_test::KeepShot(dark, wxS("fit-24-dark"));
    EXPECT_EQ(PixelAt(dark, 2, 2), wxColour(46, 46, 46));
}

TEST(CanvasView, RefusesDocumentsWithoutAUsableSize)
{
    CanvasWindow window(400, 300);
    ASSERT_TRUE(window.canvas->LoadSvgText(IconText(24, 24), wxString()));
    const wxString bad[] = {
        wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" height=\"24\"/>"),
        wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"NaN\" height=\"NaN\" viewBox=\"0 0 NaN NaN\"/>"),
        wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1e39\" height=\"24\" viewBox=\"0 0 1e39 24\"/>"),
        wxS("not svg"),
    };
    for (const wxString& text : bad) {
        EXPECT_FALSE(window.canvas->LoadSvgText(text, wxString())) << text.utf8_string();
        EXPECT_EQ(window.canvas->GetDocument()->GetWidth(), 24.f) << "the shown document stays";
    }
    std::unique_ptr<qvSvgDocument> empty = std::make_unique<qvSvgDocument>();
    EXPECT_FALSE(window.canvas->SetDocument(empty));
    EXPECT_FALSE(empty);
}

TEST(CanvasView, HighZoomRendersOnlyTheVisibleAreaOnce)
{
    CanvasWindow window(800, 600);
    ASSERT_TRUE(window.canvas->LoadSvgText(IconText(24, 24), wxString()));
    window.canvas->SetZoom(2000.f);
    wxYield();
    const wxSize virtualSize = window.canvas->ComputeVirtualSize();
    EXPECT_EQ(virtualSize.GetWidth(), (24 + 144) * 2000);
    // Centre of the document: the paint must not need a 48,000-pixel bitmap.
    const int x = virtualSize.GetWidth() / 2 - 400;
    const int y = virtualSize.GetHeight() / 2 - 300;
    const wxBitmap shot = PaintClient(*window.canvas, x, y, 800, 600);
    canvas_test::KeepShot(shot, wxS("zoom-2000-centre"));
    EXPECT_EQ(window.canvas->RenderCount(), 1u);
    EXPECT_LE(window.canvas->LargestRenderPixels(), 800u * 600u);
    // Beside the grid line through the document's centre.
    EXPECT_EQ(PixelAt(shot, 410, 310), wxColour(208, 32, 32));

    PaintClient(*window.canvas, x, y, 800, 600);
    EXPECT_EQ(window.canvas->RenderCount(), 1u) << "a repaint without change renders nothing again";
    // Selection changes are told as document changes too: one that changed
    // no element renders nothing again, one that did renders once.
    window.canvas->DocumentChanged();
    PaintClient(*window.canvas, x, y, 800, 600);
    EXPECT_EQ(window.canvas->RenderCount(), 1u);
    ASSERT_TRUE(FirstShape(*window.canvas)->setAttribute("fill", "#2020d0"));
    window.canvas->DocumentChanged();
    const wxBitmap changed = PaintClient(*window.canvas, x, y, 800, 600);
    EXPECT_EQ(window.canvas->RenderCount(), 2u);
    EXPECT_EQ(PixelAt(changed, 410, 310), wxColour(32, 32, 208));
}

// A content change on a document too costly for the window's thread: the
// last picture stays up, the new one comes from the worker, and a
// selection-only change afterwards draws nothing again.
TEST(CanvasView, ACostlyContentChangeIsDrawnByTheWorker)
{
    CanvasWindow window(400, 300);
    ASSERT_TRUE(window.canvas->LoadSvgText(IconText(24, 24), wxString()));
    window.canvas->UpdateLayout(false);
    int x = 0, y = 0;
    window.canvas->GetViewStart(&x, &y);
    const wxPoint middle(200 + 10, 150 + 10);
    EXPECT_EQ(PixelAt(PaintClient(*window.canvas, x, y, 400, 300), middle.x, middle.y), wxColour(208, 32, 32));
    const std::uint64_t renders = window.canvas->RenderCount();
    window.canvas->SetCostlyDrawWorkForTesting(0);

    ASSERT_TRUE(FirstShape(*window.canvas)->setAttribute("fill", "#2020d0"));
    window.canvas->DocumentChanged();
    const wxBitmap atOnce = PaintClient(*window.canvas, x, y, 400, 300);
    EXPECT_TRUE(window.canvas->RenderStale());
    EXPECT_EQ(window.canvas->RenderCount(), renders) << "the window's thread rendered nothing";
    EXPECT_EQ(PixelAt(atOnce, middle.x, middle.y), wxColour(208, 32, 32));

    ASSERT_TRUE(real_input::PumpUntil([&] { return !window.canvas->FullRenderPending(); }, 30000));
    EXPECT_FALSE(window.canvas->RenderStale());
    const wxBitmap done = PaintClient(*window.canvas, x, y, 400, 300);
    canvas_test::KeepShot(done, wxS("costly-change-drawn-by-worker"));
    EXPECT_EQ(PixelAt(done, middle.x, middle.y), wxColour(32, 32, 208));

    window.canvas->DocumentChanged();
    PaintClient(*window.canvas, x, y, 400, 300);
    EXPECT_FALSE(window.canvas->RenderStale());
    EXPECT_FALSE(window.canvas->FullRenderPending());
}

// A costly change of the document's size (as Resize Icon makes, the shapes
// scaled with it) is drawn by the worker too: the window's thread renders
// nothing, and meanwhile the last picture is shown stretched over the new
// extent, so each part of the icon shows where it now is.
TEST(CanvasView, ACostlyChangeOfScaleShowsTheLastPictureScaledUntilTheWorkerDrawsIt)
{
    CanvasWindow window(400, 300);
    const auto icon = [](int size) {
        const int half = size / 2;
        return wxString::Format(wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                                    "viewBox=\"0 0 %d %d\"><rect width=\"%d\" height=\"%d\" fill=\"#d02020\"/>"
                                    "<rect x=\"%d\" width=\"%d\" height=\"%d\" fill=\"#2020d0\"/></svg>"),
                                size, size, size, size, half, size, half, half, size);
    };
    ASSERT_TRUE(window.canvas->LoadSvgText(icon(24), wxString()));
    window.canvas->SetGridVisible(false);
    window.canvas->SetZoom(4.f);
    window.canvas->UpdateLayout(false);
    // The client pixel of a document point, for the view as it stands.
    const auto at = [&](float docX, float docY, int viewX, int viewY) {
        const float zoom = window.canvas->GetZoom();
        const int corner = static_cast<int>(window.canvas->GetMargin() * zoom);
        return wxPoint(corner + static_cast<int>(docX * zoom) - viewX, corner + static_cast<int>(docY * zoom) - viewY);
    };
    int x = 0, y = 0;
    window.canvas->GetViewStart(&x, &y);
    const wxBitmap before = PaintClient(*window.canvas, x, y, 400, 300);
    const wxPoint leftBefore = at(6, 12, x, y), rightBefore = at(18, 12, x, y);
    ASSERT_EQ(PixelAt(before, leftBefore.x, leftBefore.y), wxColour(208, 32, 32));
    ASSERT_EQ(PixelAt(before, rightBefore.x, rightBefore.y), wxColour(32, 32, 208));
    const std::uint64_t renders = window.canvas->RenderCount();
    window.canvas->SetCostlyDrawWorkForTesting(0);

    // The icon and its shapes at twice the size, as one edit.
    wxlunasvg::SVGElement* root = window.canvas->GetDocument()->GetElementModel()->rootElement();
    for (const char* name : {"width", "height"})
        ASSERT_TRUE(root->setAttribute(name, "48"));
    ASSERT_TRUE(root->setAttribute("viewBox", "0 0 48 48"));
    wxlunasvg::SVGElement* left = FirstShape(*window.canvas);
    auto* right = static_cast<wxlunasvg::SVGElement*>(left->nextSibling());
    ASSERT_TRUE(left->setAttribute("width", "24") && left->setAttribute("height", "48"));
    ASSERT_TRUE(right->setAttribute("x", "24") && right->setAttribute("width", "24") &&
                right->setAttribute("height", "48"));
    window.canvas->GetDocument()->SetChangeCount(window.canvas->GetDocument()->GetChangeCount() + 1);
    window.canvas->GetDocument()->GetElementModel()->updateLayout();
    window.canvas->UpdateLayout(false);
    window.canvas->DocumentChanged();
    window.canvas->GetViewStart(&x, &y);
    // Points in each half of the new extent, the far corner included: an
    // unscaled last picture would leave the right and lower parts empty.
    const struct {
        float x, y;
        wxColour colour;
    } points[] = {
        {6, 6, wxColour(208, 32, 32)},
        {12, 40, wxColour(208, 32, 32)},
        {30, 10, wxColour(32, 32, 208)},
        {44, 44, wxColour(32, 32, 208)},
    };
    const wxBitmap meanwhile = PaintClient(*window.canvas, x, y, 400, 300);
    canvas_test::KeepShot(meanwhile, wxS("change-of-scale-meanwhile"));
    EXPECT_TRUE(window.canvas->RenderStale());
    EXPECT_EQ(window.canvas->RenderCount(), renders) << "the window's thread rendered nothing";
    for (const auto& point : points) {
        const wxPoint pixel = at(point.x, point.y, x, y);
        EXPECT_EQ(PixelAt(meanwhile, pixel.x, pixel.y), point.colour) << "meanwhile at " << point.x << "," << point.y;
    }

    ASSERT_TRUE(real_input::PumpUntil([&] { return !window.canvas->FullRenderPending(); }, 30000));
    EXPECT_FALSE(window.canvas->RenderStale());
    const wxBitmap done = PaintClient(*window.canvas, x, y, 400, 300);
    canvas_test::KeepShot(done, wxS("change-of-scale-drawn-by-worker"));
    EXPECT_EQ(window.canvas->RenderCount(), renders);
    for (const auto& point : points) {
        const wxPoint pixel = at(point.x, point.y, x, y);
        EXPECT_EQ(PixelAt(done, pixel.x, pixel.y), point.colour) << "drawn at " << point.x << "," << point.y;
    }
}

// A document that holds much drawing work gets its first picture from the
// worker: the page shows at once without it, the window's thread renders
// nothing, an edit made meanwhile is in the picture that ends it, and the
// worker's time does not change the judgement. One unit of work below the
// limit draws at once.
TEST(CanvasView, ALargeDocumentsFirstPictureComesFromTheWorker)
{
    CanvasWindow window(400, 300);
    const wxPoint middle(200 + 10, 150 + 10);
    for (const int below : {0, 1}) {
        SCOPED_TRACE(below ? "one element below the count" : "at the count");
        ASSERT_TRUE(window.canvas->LoadSvgText(IconText(24, 24), wxString()));
        const std::uint64_t work = window.canvas->PredictedDrawWork();
        ASSERT_GT(work, 1u);
        // The same icon again, now judged against the work it holds.
        window.canvas->SetCostlyDrawWorkForTesting(work + below);
        ASSERT_TRUE(window.canvas->LoadSvgText(IconText(24, 24), wxString()));
        window.canvas->UpdateLayout(false);
        int x = 0, y = 0;
        window.canvas->GetViewStart(&x, &y);
        const std::uint64_t renders = window.canvas->RenderCount();
        const wxBitmap first = PaintClient(*window.canvas, x, y, 400, 300);
        if (below) {
            EXPECT_EQ(window.canvas->RenderCount(), renders + 1);
            EXPECT_EQ(PixelAt(first, middle.x, middle.y), wxColour(208, 32, 32));
            EXPECT_FALSE(window.canvas->RenderStale());
            continue;
        }
        EXPECT_EQ(window.canvas->RenderCount(), renders) << "the window's thread rendered nothing";
        EXPECT_TRUE(window.canvas->RenderStale());
        EXPECT_TRUE(window.canvas->PicturePredictedCostly());
        EXPECT_NE(PixelAt(first, middle.x, middle.y), wxColour(208, 32, 32)) << "no picture before the worker's";

        // An edit before the worker is done: the picture that comes is the
        // edited one.
        ASSERT_TRUE(FirstShape(*window.canvas)->setAttribute("fill", "#2020d0"));
        window.canvas->DocumentChanged();
        PaintClient(*window.canvas, x, y, 400, 300);
        ASSERT_TRUE(real_input::PumpUntil(
            [&] { return !window.canvas->FullRenderPending() && !window.canvas->RenderStale(); }, 30000));
        const wxBitmap done = PaintClient(*window.canvas, x, y, 400, 300);
        canvas_test::KeepShot(done, wxS("large-first-picture-by-worker"));
        EXPECT_EQ(PixelAt(done, middle.x, middle.y), wxColour(32, 32, 208));
        EXPECT_EQ(window.canvas->RenderCount(), renders);

        // However fast the worker was, the icon holds as much as before: the
        // next change goes to the worker too, the last picture shown meanwhile.
        EXPECT_TRUE(window.canvas->PicturePredictedCostly());
        ASSERT_TRUE(FirstShape(*window.canvas)->setAttribute("fill", "#20d020"));
        window.canvas->DocumentChanged();
        const wxBitmap next = PaintClient(*window.canvas, x, y, 400, 300);
        EXPECT_EQ(window.canvas->RenderCount(), renders);
        EXPECT_EQ(PixelAt(next, middle.x, middle.y), wxColour(32, 32, 208));
        ASSERT_TRUE(real_input::PumpUntil(
            [&] { return !window.canvas->FullRenderPending() && !window.canvas->RenderStale(); }, 30000));
        EXPECT_EQ(PixelAt(PaintClient(*window.canvas, x, y, 400, 300), middle.x, middle.y), wxColour(32, 208, 32));
        EXPECT_EQ(window.canvas->RenderCount(), renders);
    }
}

// An icon of `paths` small squares in rows, red but for the first (blue).
wxString ManySquares(int paths)
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">";
    for (int i = 0; i < paths; ++i) {
        const int x = (i % 128) * 2, y = (i / 128) * 2;
        text += "<path d=\"M" + std::to_string(x) + " " + std::to_string(y) + "h1.5v1.5h-1.5z\" fill=\"" +
                (i == 0 ? "#2020d0" : "#d02020") + "\"/>";
    }
    return wxString::FromUTF8(text + "</svg>");
}

bool SameImage(const wxBitmap& a, const wxBitmap& b)
{
    const wxImage one = a.ConvertToImage(), two = b.ConvertToImage();
    return one.GetWidth() == two.GetWidth() && one.GetHeight() == two.GetHeight() &&
           std::equal(one.GetData(), one.GetData() + std::size_t(one.GetWidth()) * one.GetHeight() * 3,
                      two.GetData());
}

// An edit of a large icon: the picture that follows is made by the worker
// from a copy the worker makes itself (the window's thread copies no tree
// and draws nothing), a second edit made while the worker works is in the
// picture that ends it, and that picture is the one the window's thread
// draws of the same tree.
TEST(CanvasView, AnEditOfALargeIconIsCopiedAndDrawnByTheWorkerAlone)
{
    CanvasWindow window(400, 300);
    ASSERT_TRUE(window.canvas->LoadSvgText(ManySquares(15000), wxString()));
    window.canvas->SetGridVisible(false);
    window.canvas->UpdateLayout(false);
    ASSERT_TRUE(window.canvas->PicturePredictedCostly());
    int x = 0, y = 0;
    window.canvas->GetViewStart(&x, &y);
    const auto settled = [&] {
        return real_input::PumpUntil(
            [&] { return !window.canvas->FullRenderPending() && !window.canvas->RenderStale(); }, 30000);
    };
    PaintClient(*window.canvas, x, y, 400, 300);
    ASSERT_TRUE(settled());
    const std::uint64_t renders = window.canvas->RenderCount();
    const std::uint64_t copies = swsvg::WholeModelCopiesOnThisThread();

    wxlunasvg::SVGElement* first = FirstShape(*window.canvas);
    ASSERT_TRUE(first->setAttribute("fill", "#20d020"));
    window.canvas->DocumentChanged();
    PaintClient(*window.canvas, x, y, 400, 300);
    EXPECT_TRUE(window.canvas->RenderStale()) << "the worker makes the picture";
    auto* second = static_cast<wxlunasvg::SVGElement*>(first->nextSibling());
    ASSERT_TRUE(second->setAttribute("fill", "#20d020"));
    window.canvas->DocumentChanged();
    PaintClient(*window.canvas, x, y, 400, 300);
    ASSERT_TRUE(settled());
    const wxBitmap fromWorker = PaintClient(*window.canvas, x, y, 400, 300);
    EXPECT_EQ(window.canvas->RenderCount(), renders) << "the window's thread drew nothing";
    EXPECT_EQ(swsvg::WholeModelCopiesOnThisThread(), copies) << "the window's thread copied no tree";

    // The window's own picture of the same tree.
    window.canvas->SetCostlyDrawWorkForTesting(std::numeric_limits<std::uint64_t>::max());
    window.canvas->InvalidateRenderCaches();
    const wxBitmap fromWindow = PaintClient(*window.canvas, x, y, 400, 300);
    EXPECT_EQ(window.canvas->RenderCount(), renders + 1);
    EXPECT_TRUE(SameImage(fromWorker, fromWindow)) << "the worker's picture is the window's";
    canvas_test::KeepShot(fromWorker, wxS("large-edit-drawn-by-worker"));
}

// The pasteboard around the icon always gives the canvas more to scroll
// than it shows, but a scroll bar appears only along an axis where the icon
// as zoomed does not fit: none at the fitted zoom, both when zoomed in, the
// one across for a wide icon. Hidden, the view still scrolls.
TEST(CanvasView, ScrollBarsOnlyWhereTheIconDoesNotFit)
{
    const struct {
        int width, height;
        float zoom;  // 0: fitted
        bool across, down;
    } cases[] = {
        {24, 24, 0.f, false, false},
        {24, 24, 100.f, true, true},
        {200, 10, 8.f, true, false},
    };
    CanvasWindow window(800, 600);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.zoom);
        ASSERT_TRUE(window.canvas->LoadSvgText(IconText(c.width, c.height), wxString()));
        if (c.zoom > 0.f)
            window.canvas->SetZoom(c.zoom);
        // The zoom's centring runs after the toolkit took the new size.
        bool settled = false;
        window.canvas->CallAfter([&] { window.canvas->CallAfter([&] { settled = true; }); });
        ASSERT_TRUE(real_input::PumpUntil([&] { return settled; }));
        const wxSize client = window.canvas->GetClientSize();
        const wxSize virtualSize = window.canvas->GetVirtualSize();
        EXPECT_GT(virtualSize.GetWidth(), client.GetWidth());
        EXPECT_GT(virtualSize.GetHeight(), client.GetHeight());
        EXPECT_EQ(window.canvas->IsScrollbarShown(wxHORIZONTAL), c.across);
        EXPECT_EQ(window.canvas->IsScrollbarShown(wxVERTICAL), c.down);
        window.canvas->Scroll(40, 30);
        int x = 0, y = 0;
        window.canvas->GetViewStart(&x, &y);
        EXPECT_EQ(wxPoint(x, y), wxPoint(40, 30)) << "the view scrolls with its bars hidden";
    }
    window.canvas->LoadSvgText(IconText(24, 24), wxString());
    window.canvas->UpdateLayout(true);
    wx_gui_test::KeepWindowShot(window.frame, wxS("fitted-without-scroll-bars"));
}

// A stroke too costly to draw in full (a dense path of round joins) is drawn
// simplified, and the canvas says so once in its information pop-up; an
// ordinary icon draws in full without a word.
TEST(CanvasView, ASimplifiedDrawingIsNamed)
{
    wxString dense = wxS("M1 1");
    for (int i = 0; i < 10000; ++i)
        dense += wxS(" l1 1 l-1 -1");
    const wxString heavy = wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                               "<path stroke=\"#000\" stroke-width=\"3\" stroke-linejoin=\"round\" fill=\"none\" d=\"") +
                           dense + wxS("\"/></svg>");
    const struct {
        const char* name;
        wxString svg;
        bool simplified;
    } cases[] = {{"ordinary", IconText(24, 24), false}, {"dense round joins", heavy, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasWindow window(800, 600);
        ASSERT_TRUE(window.canvas->LoadSvgText(c.svg, wxString()));
        window.canvas->UpdateLayout(false);
        int x = 0, y = 0;
        window.canvas->GetViewStart(&x, &y);
        PaintClient(*window.canvas, x, y, 800, 600);
        // The window's thread draws it simplified at once; a worker finds
        // that no render draws it in full, and the canvas says so.
        ASSERT_TRUE(real_input::PumpUntil([&] { return !window.canvas->FullRenderPending(); }, 30000));
        EXPECT_EQ(window.canvas->LastRenderSimplified(), c.simplified);
        const auto afterQueued = [&] {
            bool done = false;
            window.canvas->CallAfter([&] { done = true; });
            return real_input::PumpUntil([&] { return done; });
        };
        ASSERT_TRUE(afterQueued());
        const wxString said = window.canvas->GetInfoMessage();
        EXPECT_EQ(said.Contains(wxS("too many joins")), c.simplified) << said;
        // Painting again (a scroll, a repaint) says nothing more.
        window.canvas->SetInfoMessage(wxString());
        PaintClient(*window.canvas, x + 1, y, 800, 600);
        ASSERT_TRUE(afterQueued());
        EXPECT_TRUE(window.canvas->GetInfoMessage().empty());
    }
}

// The information pop-up never shows over an open menu: a message given
// while one is open waits and shows once the menu has closed.
TEST(CanvasView, TheInfoMessageWaitsForAnOpenMenu)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    CanvasWindow window(400, 300);
    ASSERT_TRUE(window.canvas->LoadSvgText(IconText(24, 24), wxString()));
    using Current = void* (*)();
    static const auto grab = reinterpret_cast<Current>(::dlsym(RTLD_DEFAULT, "gtk_grab_get_current"));
    ASSERT_NE(grab, nullptr);
    const wxString message = wxS("The drawing is simplified");
    bool opened = false;
    wxString shownWhileOpen = wxS("(not asked)");
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (opened || !grab())
            return;
        opened = true;
        timer.Stop();
        window.canvas->SetInfoMessage(message);
        window.canvas->UpdateInfoMessagePopup();
        shownWhileOpen = window.canvas->ShownInfoPopupText();
        real_input::RunProgram({"xdotool", "key", "Escape"});
    });
    timer.Start(50);
    wxMenu menu;
    menu.Append(wxID_HIGHEST + 1, wxS("One"));
    window.canvas->PopupMenu(&menu, 10, 10);
    timer.Stop();
    ASSERT_TRUE(opened) << "the menu never took the input";
    EXPECT_TRUE(shownWhileOpen.empty()) << shownWhileOpen;
    ASSERT_TRUE(real_input::PumpUntil([&] {
        window.canvas->UpdateInfoMessagePopup();
        return window.canvas->ShownInfoPopupText() == message;
    })) << "the message never showed after the menu closed";
}

// A megabyte of short round-joined segments wandering over a 512 px icon:
// costly, but within what an export draws. At rest the canvas draws it in
// full at every zoom, without a word; while the view moves it may be drawn
// simplified, and it is drawn in full again once the view rests.
TEST(CanvasView, ALargeStrokeIsDrawnInFullAtRest)
{
    std::string d = "M256 256";
    unsigned state = 12345;
    double x = 256, y = 256;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return double((state >> 8) & 0xFFFF) / 65535.0;
    };
    for (int i = 0; i < 72245; ++i) {
        x = std::clamp(x + 12 * next() - 6, 4.0, 508.0);
        y = std::clamp(y + 12 * next() - 6, 4.0, 508.0);
        char segment[32];
        std::snprintf(segment, sizeof segment, " L%.2f %.2f", x, y);
        d += segment;
    }
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" "
                            "viewBox=\"0 0 512 512\"><path fill=\"none\" stroke=\"#1a5fb4\" stroke-width=\"3\" "
                            "stroke-linejoin=\"round\" stroke-linecap=\"round\" d=\"" +
                            d + "\"/></svg>";
    ASSERT_GT(svg.size(), std::size_t(1000000));
    CanvasWindow window(1200, 800);
    ASSERT_TRUE(window.canvas->LoadSvgText(wxString::FromUTF8(svg), wxString()));
    window.canvas->SetGridVisible(false);
    for (const float zoom : {0.5f, 1.f, 3.f}) {
        SCOPED_TRACE(zoom);
        const sw::floatPoint middle{256, 256};
        window.canvas->SetZoom(zoom, &middle);
        // The zoom's centring runs after the toolkit took the new size.
        bool centred = false;
        window.canvas->CallAfter([&] { window.canvas->CallAfter([&] { centred = true; }); });
        ASSERT_TRUE(real_input::PumpUntil([&] { return centred; }));
        int vx = 0, vy = 0;
        window.canvas->GetViewStart(&vx, &vy);
        PaintClient(*window.canvas, vx, vy, 1200, 800);
        // The view rests once no step has come for a while; the next paint
        // shows at once what the window's thread can draw, and the whole
        // picture once a worker has made it.
        ASSERT_TRUE(real_input::PumpUntil([&] { return !window.canvas->ViewMoving(); }));
        window.canvas->GetViewStart(&vx, &vy);
        PaintClient(*window.canvas, vx, vy, 1200, 800);
        ASSERT_TRUE(real_input::PumpUntil([&] { return !window.canvas->FullRenderPending(); }, 30000));
        const wxBitmap shown = PaintClient(*window.canvas, vx, vy, 1200, 800);
        EXPECT_FALSE(window.canvas->LastRenderSimplified());
        EXPECT_FALSE(window.canvas->GetInfoMessage().Contains(wxS("too many joins")));
        const wxImage image = shown.ConvertToImage();
        int stroked = 0;
        for (int py = 0; py < image.GetHeight(); ++py)
            for (int px = 0; px < image.GetWidth(); ++px)
                stroked += std::abs(image.GetRed(px, py) - 0x1a) < 8 && std::abs(image.GetGreen(px, py) - 0x5f) < 8 &&
                           std::abs(image.GetBlue(px, py) - 0xb4) < 8;
        // Over half of what the icon covers on screen.
        const double covered = std::min(512 * zoom, 1200.f) * std::min(512 * zoom, 800.f);
        EXPECT_GT(stroked, covered / 2);
        wx_gui_test::KeepWindowShot(window.frame, wxString::Format(wxS("large-stroke-%d"), int(zoom * 100)));
    }
}

}  // namespace
