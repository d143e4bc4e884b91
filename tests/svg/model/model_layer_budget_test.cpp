// A render pass stops allocating layers once their pixels pass the budget:
// thousands of full-size group layers otherwise keep one render busy for
// minutes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "svg/model/Canvas.h"
#include "svg/model/RenderState.h"
#include "svg/model/wxlunasvg.h"

using namespace wxlunasvg;

TEST(ModelLayerBudget, PassIsExhaustedWhenLayerPixelsRunOut)
{
    const std::shared_ptr<Canvas> canvas = Canvas::create(0, 0, 1, 1);
    ASSERT_TRUE(canvas);
    DrawContext pass(nullptr, nullptr, Transform(), RenderMode::Painting, canvas);
    DrawContext child(nullptr, &pass, Transform(), RenderMode::Painting, canvas);
    const float side = 8192.f;  // 2^26 pixels a layer: four fit the budget
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(child.chargeLayer(Rect(0, 0, side, side))) << i;
    EXPECT_FALSE(pass.exhausted());
    EXPECT_FALSE(child.chargeLayer(Rect(0, 0, 1, 1)));
    EXPECT_TRUE(pass.exhausted());
    EXPECT_TRUE(child.exhausted());
}

TEST(ModelLayerBudget, ManyFullSizeLayersStillRender)
{
    std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='1024' height='1024'>";
    for (int i = 0; i < 300; ++i)
        text += "<g opacity='0.5'><rect width='1024' height='1024' fill='red'/></g>";
    text += "</svg>";
    const auto document = Document::loadFromData(text);
    ASSERT_TRUE(document);
    // 300 layers of 1 Mpx each are past the budget: the pass ends early but
    // still gives a picture.
    const Bitmap bitmap = document->renderToBitmap(1024, 1024);
    EXPECT_FALSE(bitmap.isNull());
}
