// A megabyte of short round-joined segments over a 512 px icon: the editor
// draws it in the canvas and the preview, and Export to Bitmap (Ctrl+F3)
// writes the picture rsvg-convert draws of the same file, within
// anti-aliasing. Screenshot: the window showing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/image.h>

#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/export/ExportController.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/dialogs/ExportBitmapDialog.h"
#include "editor/panels/PixelPreviewPanel.h"
#include "frame_fixture.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/support/RealInput.h"

namespace large_stroke_test {

namespace fs = std::filesystem;

// 72,245 segments wandering over the icon, as a person's scribble or a
// traced outline comes out: about a megabyte of path data.
std::string WanderingStroke()
{
    std::string d = "M256 256";
    // A fixed seed gives the same path on every run, so a failure can be repeated. The state is
    // unsigned because the multiplication below overflows constantly, and unsigned arithmetic
    // wraps by definition.
    unsigned state = 2024;
    double x = 256, y = 256;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        // Takes bits 8 to 23, as the lowest bits of such a generator repeat after very few steps.
        // The result runs from 0 to 1, both ends included.
        return double((state >> 8) & 0xFFFF) / 65535.0;
    };
    for (int i = 0; i < 72245; ++i) {
        // Each coordinate moves by -6 to 6: a draw of 0.75 gives 12 * 0.75 - 6 = 3. The clamp
        // leaves 4 units to the border, so the 3 wide stroke, reaching 1.5 to either side, is
        // never cut off by the view box.
        x = std::clamp(x + 12 * next() - 6, 4.0, 508.0);
        y = std::clamp(y + 12 * next() - 6, 4.0, 508.0);
        // The longest text, " L508.00 508.00", takes 15 characters and its terminator, so the
        // clamp above also keeps this buffer large enough.
        char segment[32];
        std::snprintf(segment, sizeof segment, " L%.2f %.2f", x, y);
        d += segment;
    }
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">"
           "<path fill=\"none\" stroke=\"#1a5fb4\" stroke-width=\"3\" stroke-linejoin=\"round\" "
           "stroke-linecap=\"round\" d=\"" +
           d + "\"/></svg>\n";
}

// Pixels of the two pictures whose colour or coverage differ by more than
// 15 % (anti-aliasing aside, the same drawing).
int PixelsApart(const wxImage& ours, const wxImage& reference)
{
    // Both pictures must have the same size, since the reference is read at our coordinates. The
    // caller asserts that first.
    int apart = 0;
    for (int y = 0; y < ours.GetHeight(); ++y)
        for (int x = 0; x < ours.GetWidth(); ++x) {
            // A picture without an alpha channel counts as opaque throughout.
            const int alpha = ours.HasAlpha() ? ours.GetAlpha(x, y) : 255;
            const int theirs = reference.HasAlpha() ? reference.GetAlpha(x, y) : 255;
            // Coverage is compared everywhere, colour only where both pixels show something: the
            // colour stored under a fully transparent pixel means nothing. Alpha 255 against 0 is
            // a difference of 255 by itself.
            int worst = std::abs(alpha - theirs);
            if (alpha > 0 && theirs > 0)
                worst = std::max({worst, std::abs(ours.GetRed(x, y) - reference.GetRed(x, y)),
                                  std::abs(ours.GetGreen(x, y) - reference.GetGreen(x, y)),
                                  std::abs(ours.GetBlue(x, y) - reference.GetBlue(x, y))});
            // A difference of 38 out of 255 (14.9 %) still passes, 39 counts as one pixel apart.
            apart += worst > 38;
        }
    return apart;
}

// Counts the pixels that clearly show the stroke's #1a5fb4, which is red 26 and blue 180. A white
// background fails on its red of 255, and so does an edge pixel half blended with white, at a red
// of about 140.
int Covered(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    int covered = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            covered += image.GetBlue(x, y) > 150 && image.GetRed(x, y) < 80 &&
                       (!image.HasAlpha() || image.GetAlpha(x, y) > 200);
    return covered;
}

class LargeStrokeTest : public frame_test::MainFrameFixture {
protected:
    fs::path folder;

    void SetUp() override
    {
        if (!real_input::Available() || std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "needs xdotool, rsvg-convert and the virtual display";
        // The process id keeps test programs running side by side out of each other's folder.
        folder = fs::temp_directory_path() / ("sw-large-stroke-" + std::to_string(::getpid()));
        // A leftover large.png would satisfy the wait for the export before anything had been
        // written.
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteIconFile("large-stroke-", WanderingStroke());
        ASSERT_NO_FATAL_FAILURE(OpenFrame(1200, 900));
    }
    void TearDown() override
    {
        MainFrameFixture::TearDown();
        fs::remove_all(folder);
    }
};

TEST_F(LargeStrokeTest, DrawnInTheWindowAndExportedWhole)
{
    sw::SvgCanvas* canvas = frame->GetCanvas();
    // The view rests, and the picture it shows has every stroke in full,
    // made off the window's thread: one path of that many segments is far
    // too costly to draw there.
    ASSERT_TRUE(real_input::PumpUntil(
        [&] {
            // A picture alone is not enough: it may be outdated or a simplified one shown until
            // the full one is ready.
            return canvas->HasPicture() && !canvas->RenderStale() && !canvas->ViewMoving() &&
                   !canvas->FullRenderPending() && !canvas->LastRenderSimplified();
        },
        20000))
        << "the canvas never drew the stroke in full";
    EXPECT_EQ(canvas->RenderCount(), 0u) << "the window's thread drew the long stroke";
    EXPECT_FALSE(canvas->GetInfoMessage().Contains(wxS("too many joins"))) << canvas->GetInfoMessage();
    sw::PixelPreviewPanel* preview = frame->Layers().Preview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(real_input::PumpUntil([&] { return preview->PreviewBitmap().IsOk(); }, 20000));
    const wxBitmap& small = preview->PreviewBitmap();
    // More than a quarter must be stroke: a 64 x 64 preview needs at least 1025 such pixels.
    EXPECT_GT(Covered(small), small.GetWidth() * small.GetHeight() / 4) << "the preview left the stroke out";
    real_input::Drain();
    wx_gui_test::KeepWindowShot(frame, wxS("large-stroke-window"));

    sw::ExportController& exports = frame->Documents().Exports();
    const fs::path png = folder / "large.png";
    exports.chooseSavePath = [&](const wxString&, const wxString&, const wxString&, const wxString&) {
        return wxString::FromUTF8(png.string());
    };
    // Fills in the dialog and answers OK in place of a person. The cast is unchecked, so this hook
    // may only ever receive the bitmap export dialog. The first format has to be PNG, as the
    // result is loaded as one below.
    exports.runDialog = [&](wxDialog& dialog) {
        auto& bitmap = static_cast<sw::ExportBitmapDialog&>(dialog);
        bitmap.GetFormatChoice()->SetSelection(0);
        bitmap.GetWidthField()->SetValue(512);
        bitmap.GetHeightField()->SetValue(512);
        return wxID_OK;
    };
    ASSERT_TRUE(real_input::Activate(frame));
    // The key press goes to whatever holds the keyboard, hence the active window and the focus
    // first.
    canvas->SetFocus();
    real_input::Drain();
    real_input::Key("ctrl+F3");
    ASSERT_TRUE(real_input::PumpUntil([&] { return fs::exists(png); }, 20000)) << "nothing was exported";
    const fs::path reference = folder / "reference.png";
    ASSERT_TRUE(real_input::RunWhilePumping("rsvg-convert -w 512 -h 512 '" + file.string() + "' -o '" +
                                            reference.string() + "'"));
    const wxImage ours(wxString::FromUTF8(png.string()), wxBITMAP_TYPE_PNG);
    const wxImage theirs(wxString::FromUTF8(reference.string()), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(ours.IsOk());
    ASSERT_TRUE(theirs.IsOk());
    ASSERT_EQ(ours.GetSize(), theirs.GetSize());
    EXPECT_EQ(PixelsApart(ours, theirs), 0);
}

}  // namespace large_stroke_test
