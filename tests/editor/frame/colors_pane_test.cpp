// The colours pane inside the main window, driven with the real mouse and
// keys: what it applies reaches the open icon as one undo step per gesture,
// an abandoned drag leaves nothing behind, and the pane opens tall enough to
// use.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <wx/aui/framemanager.h>

#include "commands/EditorHost.h"
#include "commands/history/CommandHistory.h"
#include "common/settings/Settings.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ColorPalettesPane.h"
#include "editor/panels/ColorsPanel.h"
#include "editor/panels/ElementListPanel.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"
#include "ui/SvgBitmaps.h"
#include "ui/support/RealInput.h"

namespace {

sw::ColorsPanel* FindColorsPanel(wxWindow* window)
{
    if (auto* panel = dynamic_cast<sw::ColorsPanel*>(window))
        return panel;
    for (wxWindow* child : window->GetChildren())
        if (sw::ColorsPanel* found = FindColorsPanel(child))
            return found;
    return nullptr;
}

class ColorsPaneTest : public frame_test::MainFrameFixture {
protected:
    sw::ColorsPanel* panel = nullptr;

    void SetUp() override
    {
        sw::SetCurrentSettings(sw::Settings{});
        swstyles::CurrentDrawingOptions() = swstyles::DrawingOptions{};
        WriteIconFile("sw-frame-colors-", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" "
                                          "viewBox=\"0 0 40 40\"><rect id=\"r1\" x=\"0\" y=\"0\" width=\"20\" "
                                          "height=\"30\" fill=\"#FF0000\" stroke=\"#000000\"/></svg>");
        ASSERT_NO_FATAL_FAILURE(OpenFrame(1100, 860));
        // The window's inside is what the panes share: the toolkit learns the
        // window manager's frame from the first window of the process and
        // takes it off the outer size of the later ones, so the size is set
        // as the inside's, the same for every test.
        const wxSize inside(1100, 810);
        frame->SetClientSize(inside);
        ASSERT_TRUE(real_input::PumpUntil([&] { return frame->GetClientSize() == inside; }, 8000))
            << frame->GetClientSize().x << "x" << frame->GetClientSize().y;
        real_input::Drain();
        panel = FindColorsPanel(frame);
        ASSERT_NE(panel, nullptr);
        // The pane opens on its Palettes tab; these tests work the Colors tab.
        auto* pane = dynamic_cast<sw::ColorPalettesPane*>(panel->GetParent()->GetParent());
        ASSERT_NE(pane, nullptr);
        pane->SelectPage(1, false);
        if (real_input::Available()) {
            ASSERT_TRUE(real_input::Activate(frame));
        }
    }
    void TearDown() override
    {
        MainFrameFixture::TearDown();
        sw::SetCurrentSettings(sw::Settings{});
        swstyles::CurrentDrawingOptions() = swstyles::DrawingOptions{};
    }
    wxlunasvg::SVGElement* Rect() { return frame->ActiveDocument()->GetElementModel()->getElementById("r1").element(); }
    std::string Attr(const char* name) { return wxlunasvg::Element(Rect()).getAttribute(name); }
    void SelectRect()
    {
        frame->Layers().List()->DeselectAll();
        frame->Layers().List()->SelectElements({Rect()});
        frame->RefreshSelectionInfo();
        real_input::Pump(60);
    }
};

TEST_F(ColorsPaneTest, OpensAtAUsableHeight)
{
    EXPECT_TRUE(frame->PaneLayout().Manager().GetPane(wxS("ColorPalettes")).IsShown());
    EXPECT_GE(panel->GetClientSize().y, panel->UsableHeight());
    // The field can be pointed into, not a sliver above the value row.
    EXPECT_GE(panel->Field()->GetClientSize().y, sw::ScaleForDpi(80));
    EXPECT_GE(panel->Field()->GetClientSize().x, sw::ScaleForDpi(150));
    wx_gui_test::KeepWindowShot(frame, wxS("colors-pane-main-window"));
}

TEST_F(ColorsPaneTest, ClicksApplyToTheSelectionAsOneUndoStepEach)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    SelectRect();
    sw::CommandHistory& history = frame->Tools().History();
    const std::size_t steps = history.UndoCount();
    sw::ColorsPanel::PickerControl* field = panel->Field();
    const wxSize size = field->GetClientSize();

    // Left click inside the field: a light tint of the hue, as the fill.
    real_input::Click(field, wxPoint(size.x / 2, size.y / 4));
    const wxString fill = sw::FormatPanelHex(panel->State().current);
    ASSERT_NE(fill, "#FF0000");
    EXPECT_EQ(wxString::FromUTF8(Attr("fill")).Upper(), fill);
    EXPECT_EQ(Attr("stroke"), "#000000");
    EXPECT_EQ(history.UndoCount(), steps + 1);

    // Right click on the right edge halfway down: a dark saturated colour,
    // as the stroke.
    real_input::MoveTo(field, wxPoint(size.x - 1, size.y / 2));
    real_input::Run({"xdotool", "click", "3"});
    real_input::Pump(150);
    const wxString stroke = sw::FormatPanelHex(panel->State().current);
    ASSERT_NE(stroke, "#000000");
    EXPECT_EQ(wxString::FromUTF8(Attr("stroke")).Upper(), stroke);
    EXPECT_EQ(wxString::FromUTF8(Attr("fill")).Upper(), fill);
    EXPECT_EQ(history.UndoCount(), steps + 2);

    // Each gesture is one step back.
    history.Undo();
    real_input::Pump(60);
    EXPECT_EQ(Attr("stroke"), "#000000");
    EXPECT_EQ(wxString::FromUTF8(Attr("fill")).Upper(), fill);
    history.Undo();
    real_input::Pump(60);
    EXPECT_EQ(wxString::FromUTF8(Attr("fill")).Upper(), "#FF0000");
    EXPECT_EQ(history.UndoCount(), steps);
}

TEST_F(ColorsPaneTest, EscapeEndsADragWithoutATrace)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    SelectRect();
    sw::CommandHistory& history = frame->Tools().History();
    const std::size_t steps = history.UndoCount();
    const sw::ColorsPanelState before = panel->State();
    sw::ColorsPanel::PickerControl* strip = panel->HueStrip();
    const wxSize size = strip->GetClientSize();

    real_input::MoveTo(strip, wxPoint(size.x / 2, size.y / 4));
    real_input::Run({"xdotool", "mousedown", "1"});
    real_input::Pump(60);
    real_input::MoveTo(strip, wxPoint(size.x / 2, size.y / 2));
    EXPECT_TRUE(panel->IsDragActive());
    real_input::Key("Escape");
    real_input::Run({"xdotool", "mouseup", "1"});
    real_input::Pump(120);

    EXPECT_FALSE(panel->IsDragActive());
    EXPECT_EQ(panel->State().current, before.current);
    EXPECT_DOUBLE_EQ(panel->State().hue, before.hue);
    EXPECT_EQ(panel->State().recent, before.recent);
    EXPECT_EQ(Attr("fill"), "#FF0000");
    EXPECT_EQ(Attr("stroke"), "#000000");
    EXPECT_EQ(history.UndoCount(), steps);
    EXPECT_FALSE(frame->ActiveDocument()->IsModified());
}

}  // namespace
