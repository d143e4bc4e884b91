// Separate canvases, font faces and decoders on separate threads (run under
// ThreadSanitizer with TSAN_OPTIONS=suppressions=tests/graphics/tsan.supp).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "graphics/Canvas.h"
#include "graphics/ImageDecoder.h"
#include "graphics/Parsers.h"
#include "svg/model/Canvas.h"
#include "svg/model/Graphics.h"

TEST(Threads, IndependentCanvasesFontsAndDecoders)
{
    std::vector<std::thread> threads;
    // Sized before the threads start, so that each thread can write its own element without a lock
    // and without the storage moving.
    std::vector<int> inked(4, 0);
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([i, &inked] {
            for (int k = 0; k < 10; ++k) {
                auto canvas = wxlunasvg::Canvas::create(0, 0, 64, 64);
                wxlunasvg::Path path;
                path.parse("M0 0 L60 60 A10 10 0 0 1 10 50Z", 30);
                canvas->setSolidColor(1, 0, 0, 1);
                canvas->fill(path, swgfx::FillRule::NonZero, wxlunasvg::Transform());
                wxlunasvg::StrokeStyle style;
                style.dashArray = {2, 1};
                canvas->stroke(path, style, wxlunasvg::Transform());
                const auto font = wxlunasvg::selectFontFace("Arial", i % 2, k % 2, 12);
                // The third letter changes with every round, so the threads keep asking for new
                // glyphs instead of repeating one text.
                const char32_t text[] = {U'A', U'b', char32_t(U'c' + k)};
                canvas->fillGlyphs(text, 3, font, 2, 20, wxlunasvg::Transform());
                swgfx::Color colour;
                swgfx::parseColor(colour, "rebeccapurple");
                (void)swgfx::decodeDataUrl("data:image/png;base64,iVBORw0KGgo=");
                // Drawing must be flushed before the pixels are read directly.
                canvas->surface().flush();
                // Any non-zero pixel counts as ink; the exact colour is not compared.
                if (canvas->surface().row(40)[40] != 0)
                    ++inked[std::size_t(i)];
            }
        });
    for (auto& t : threads)
        t.join();
    // The counts are read only after every join, which makes the threads' writes visible here. All
    // ten rounds must have left ink.
    for (int n : inked)
        EXPECT_EQ(n, 10);
}
