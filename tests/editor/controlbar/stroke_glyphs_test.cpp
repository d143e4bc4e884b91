// The stroke preview and the cap and join glyph choice.
#include <gtest/gtest.h>

#include "controlbar_wx_app.h"
#include "editor/controlbar/ControlBarEvents.h"
#include "editor/controlbar/StrokeGlyphs.h"

namespace {

TEST(StrokePreview, DashAndCapFollowTheTexts)
{
    // The dash text NONE is read like an empty one and gives a solid line; an empty cap name falls
    // back to butt.
    const struct {
        const char* dash;
        const char* cap;
        const char* wantDash;  // null: no stroke-dasharray
        const char* wantCap;
    } cases[] = {
        {"4 2", "round", "stroke-dasharray=\"4 2\"", "stroke-linecap=\"round\""},
        {"NONE", "square", nullptr, "stroke-linecap=\"square\""},
        {"", "", nullptr, "stroke-linecap=\"butt\""},
    };
    for (const auto& c : cases) {
        const wxString svg = sw::BuildStrokePreviewSvg(wxString(c.dash), wxString(c.cap), false);
        ASSERT_FALSE(svg.empty()) << c.dash;
        EXPECT_TRUE(svg.Contains(wxString(c.wantCap))) << c.dash;
        if (c.wantDash)
            EXPECT_TRUE(svg.Contains(wxString(c.wantDash))) << c.dash;
        else
            EXPECT_FALSE(svg.Contains(wxS("stroke-dasharray"))) << c.dash;
        // Exactly one cap attribute: the template's is replaced, not added to.
        EXPECT_EQ(svg.find(wxS("stroke-linecap")), svg.rfind(wxS("stroke-linecap"))) << c.dash;
    }
}

TEST(StrokePreview, CustomMarkAddsTheDashedLineAbove)
{
    // Both previews use the same dash and cap, so only the flag can account for the extra path, a
    // horizontal line at y 7 from x 16 to 32.
    const wxString plain = sw::BuildStrokePreviewSvg(wxS("3 2"), wxS("round"), false);
    const wxString marked = sw::BuildStrokePreviewSvg(wxS("3 2"), wxS("round"), true);
    EXPECT_FALSE(plain.Contains(wxS("M16 7 H32")));
    EXPECT_TRUE(marked.Contains(wxS("M16 7 H32")));
    // The marked text must still be SVG that can be turned into a bitmap bundle, not just contain
    // the right words.
    EXPECT_TRUE(sw::MakeWideGlyphBundle(marked).IsOk());
}

TEST(StrokeGlyphs, NamesAreComparedExactly)
{
    // Glyphs are compared with each other rather than with fixed text, so the drawings may change
    // freely. Butt is the fallback for an empty or unknown cap name, and a capital letter is
    // enough to make Round unknown.
    const wxString butt = sw::LineCapGlyphSvg(wxString());
    EXPECT_NE(sw::LineCapGlyphSvg(wxS("round")), butt);
    EXPECT_NE(sw::LineCapGlyphSvg(wxS("square")), butt);
    EXPECT_EQ(sw::LineCapGlyphSvg(wxS("Round")), butt);
    EXPECT_EQ(sw::LineCapGlyphSvg(wxS("butt")), butt);
    // For joins the fallback is miter, which Bevel gets for the same reason.
    const wxString miter = sw::LineJoinGlyphSvg(wxS("miter"));
    EXPECT_NE(sw::LineJoinGlyphSvg(wxS("round")), miter);
    EXPECT_NE(sw::LineJoinGlyphSvg(wxS("bevel")), miter);
    EXPECT_EQ(sw::LineJoinGlyphSvg(wxS("Bevel")), miter);
}

TEST(ControlBarEvents, ClonesCarryEveryField)
{
    // wxWidgets clones an event that is queued with AddPendingEvent, so a field left out of the
    // copy would reach the handler with the wrong value. Each field is therefore set before the
    // clone is taken.
    sw::StrokeDashEvent dash(sw::EVT_CONTROLBAR_STROKE_DASH, 7);
    dash.dashArray = wxS("4 2");
    dash.dashOffset = wxS("1.5");
    dash.lineCap = 2;
    dash.setLineCap = true;
    std::unique_ptr<wxEvent> dashCopy(dash.Clone());
    // The cast gives null if Clone() returns a base class event, which would have lost the added
    // fields.
    auto* d = dynamic_cast<sw::StrokeDashEvent*>(dashCopy.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetEventType(), sw::EVT_CONTROLBAR_STROKE_DASH);
    EXPECT_EQ(d->GetId(), 7);
    EXPECT_EQ(d->dashArray, wxS("4 2"));
    EXPECT_EQ(d->dashOffset, wxS("1.5"));
    EXPECT_EQ(d->lineCap, 2);
    EXPECT_TRUE(d->setLineCap);

    sw::PosSizeEvent pos(sw::EVT_CONTROLBAR_POS_SIZE);
    // Four different values reveal swapped fields, and each is exact in binary, so the floats can
    // be compared with ==.
    pos.left = 1.5f, pos.top = 2.f, pos.right = 3.25f, pos.bottom = -4.f;
    std::unique_ptr<wxEvent> posCopy(pos.Clone());
    auto* p = dynamic_cast<sw::PosSizeEvent*>(posCopy.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->left, 1.5f);
    EXPECT_EQ(p->top, 2.f);
    EXPECT_EQ(p->right, 3.25f);
    EXPECT_EQ(p->bottom, -4.f);
}

}  // namespace
