// Editing and undoing shapes whose paint comes from an important style
// declaration keeps what they draw.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "commands/MoveCommands.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace {

// Renders at 100 by 100, the size of the test's viewBox, so x and y are also drawing units and
// must stay below 100. The colour bytes lie blue, green, red, alpha: 00 00 ff ff gives 0xff0000. A
// fully transparent pixel gives 0, as opaque black would.
unsigned PixelAt(const std::string& svg, int x, int y)
{
    auto model = wxlunasvg::Document::loadFromData(svg);
    EXPECT_TRUE(model) << svg;
    if (!model)
        return 0;
    const wxlunasvg::Bitmap bitmap = model->renderToBitmap(100, 100);
    const std::uint8_t* p = bitmap.data() + y * bitmap.stride() + x * 4;
    return p[3] == 0 ? 0u : unsigned(p[2]) << 16 | unsigned(p[1]) << 8 | p[0];
}

TEST(ImportantDeclarations, MoveAndUndoKeepTheImportantPaint)
{
    const std::string source =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">"
        "<style>.blue{fill:#0000ff}</style>"
        "<rect id=\"r\" class=\"blue\" x=\"0\" y=\"0\" width=\"40\" height=\"40\" style=\"fill:#ff0000 !important\"/>"
        "</svg>";
    qvSvgDocument document;
    ASSERT_TRUE(document.LoadFromUtf8(source, wxString(), true));
    const std::string before = document.GetSvgTextUtf8();
    // Red shows that the important inline declaration is in force before the edit; the class alone
    // would give blue.
    EXPECT_EQ(PixelAt(before, 20, 20), 0xff0000u) << before;

    wxlunasvg::SVGElement* rect = document.GetElementModel()->getElementById("r").element();
    ASSERT_NE(rect, nullptr);
    sw::MoveCommand move({rect}, 50.f, 50.f);
    move.execute();
    const std::string moved = document.GetSvgTextUtf8();
    // The square now covers 50 to 90, so 70 is its middle and 20 lies on empty ground.
    EXPECT_EQ(PixelAt(moved, 70, 70), 0xff0000u) << moved;
    EXPECT_EQ(PixelAt(moved, 20, 20), 0u) << moved;

    move.undo();
    EXPECT_EQ(document.GetSvgTextUtf8(), before);
    move.execute();
    EXPECT_EQ(document.GetSvgTextUtf8(), moved);
}

}  // namespace
