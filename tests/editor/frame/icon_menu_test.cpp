// The Icon menu's commands on an open window: canvas sizes, Fit Icon to
// Canvas and what counts as a stroke, the colour adjustments and Auto
// Gradient, the palette commands, the Styles submenu with a stand-in panel,
// and the badge overlays; each edit one undo step, none under a blocked
// window, and no transaction left open when a command throws.
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/menuitem.h>
#include <wx/stattext.h>

#include "app/languages/InterfaceLanguages.h"
#include "commands/CleanupAnalysis.h"
#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/GeometryEdits.h"
#include "commands/MaskSubtractCommand.h"
#include "commands/history/CommandHistory.h"
#include "commands/ui/AnalyzeCleanupSvgDialog.h"
#include "common/paint/ColorText.h"
#include "common/palette/ColorPalette.h"
#include "common/palette/PaletteFiles.h"
#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/actions/EditorActions.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/controllers/iconmenu/IconMenuController.h"
#include "editor/controllers/window/InteractionGuard.h"
#include "editor/controllers/selection/ControlBarController.h"
#include "editor/controllers/panes/PaneLayoutController.h"
#include "editor/controllers/selection/SelectionEditController.h"
#include "editor/controllers/selection/support/HeldPathWorker.h"
#include "editor/dialogs/AutoGradientDialog.h"
#include "editor/dialogs/BadgeActionDialogs.h"
#include "editor/dialogs/ProgressDialogs.h"
#include "editor/dialogs/ColourAdjustmentDialogs.h"
#include "editor/dialogs/ResizeDialogs.h"
#include "editor/dialogs/SvgDocumentPropertiesDialog.h"
#include "editor/frame/MainFrame.h"
#include "editor/frame/StylesPanelInterface.h"
#include "editor/panels/ElementListPanel.h"
#include "geometry/PathOperations.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "mcp/protocol/CleanupReport.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "ui/ShownNote.h"
#include "ui/ThemedEntries.h"
#include "ui/support/RealInput.h"

namespace icon_menu_test {

namespace fs = std::filesystem;
using selection_test_support::HeldPathWorker;
using selection_test_support::PressCancel;
using selection_test_support::ProgressWatch;

// Stands in for the Styles panel and writes down, in order, what the menu asks of it. The
// capability questions are answered yes so that a disabled menu item can't be blamed on the panel;
// the one exception is HasLoadedLibrary, which follows the library switch, because Export is
// tested both ways.
class FakeStylesPanel : public sw::StylesPanelInterface {
public:
    bool ConfirmDiscardPendingChanges() override { return true; }
    bool CanCreateStyleFromSelection() const override { return true; }
    bool CanAddAllStyles() const override { return true; }
    bool CanEmbedStyles(wxWindow*) const override { return true; }
    bool CanRemoveEmbeddedStyles(wxWindow*) const override { return true; }
    bool CanManageLibraries() const override { return true; }
    bool HasLoadedLibrary() const override { return library; }
    void ShowIconScope() override { calls.push_back("icon"); }
    void ShowLibrariesScope() override { calls.push_back("libraries"); }
    // Neither refresh call is recorded. The tests compare the whole calls list, so an entry here
    // would make them depend on how often the window happens to refresh the panel.
    void RefreshIconScope() override {}
    void ReloadLibraries(bool) override {}
    void ManageLibrary(sw::StylesPanelAction action) override
    {
        // The action is kept as its enumerator's number, and the tests compare text such as
        // "action 1" and "action 7". Reordering StylesPanelAction or inserting a value changes
        // those strings, and the expectations must move with it.
        calls.push_back("action " + std::to_string(static_cast<int>(action)));
    }
    void EmbedStylesInIcon() override { calls.push_back("embed"); }
    void RemoveEmbeddedStyles() override { calls.push_back("remove"); }
    void NewIconStyle() override { calls.push_back("new icon style"); }
    // Starts false, so Export is disabled until a test sets it. It can be changed while the window
    // is open, because HasLoadedLibrary reads it at each call.
    bool library = false;
    std::vector<std::string> calls;
};

// Drives the Icon menu of a real window without a person at it. Open gives each icon its own
// window, the message sink gathers what would have been message boxes, and a dialog runner set by
// the test answers the dialogs. Edits are then read back from the element model and the undo
// history.
class IconMenuTest : public frame_test::MainFrameFixture {
protected:
    // The three arguments of one message box, kept in the order they were raised. Tests count the
    // entries as well as reading them, so a message shown twice fails too.
    struct Message {
        wxString text;
        long style = 0;
        wxString caption;
    };
    // Open doesn't empty this list. A test that opens several icons or runs several commands
    // clears it before the step whose messages it counts.
    std::vector<Message> messages;

    // Opens svg in a fresh window. The assertion inside ends this helper but not the test that
    // called it, so callers wrap Open in ASSERT_NO_FATAL_FAILURE; otherwise they would go on with
    // a window that never opened.
    void Open(const std::string& svg)
    {
        // The window of the last icon goes before its file is written again.
        EndFrame();
        WriteIconFile("sw-icon-menu-", svg);
        // The canvas selection is set through a free function and not through the window, so it is
        // emptied here explicitly: pointers to elements of the last icon must not be selected in
        // the next one.
        sw::ReplaceCanvasSelection({});
        ASSERT_NO_FATAL_FAILURE(OpenFrame());
        // The sink belongs to this window's controller, so it is installed again at each Open, and
        // after OpenFrame, since Menu() goes through the frame.
        Menu().SetMessageSink([this](const wxString& text, long style, const wxString& caption) {
            messages.push_back({text, style, caption});
        });
    }
    // The settings and drawing paint the commands store are the program's:
    // each test leaves them as it found them.
    void SetUp() override
    {
        // Full copies, taken before the test body runs, so a test may change any setting or
        // drawing option without listing what it touched.
        m_settings = sw::CurrentSettings();
        m_drawing = swstyles::CurrentDrawingOptions();
    }
    // The order matters: the dialog runner is dropped first, then the window goes, then the stored
    // values return. Settings written while the window closes are therefore overwritten as well.
    void TearDown() override
    {
        // The runners capture locals of the test body by reference, and those are gone by now, so
        // no dialog raised during closing may reach one. The frame is null when the test destroyed
        // its window itself or never opened one.
        if (frame)
            Menu().SetDialogRunner({});
        MainFrameFixture::TearDown();
        sw::SetCurrentSettings(m_settings);
        swstyles::CurrentDrawingOptions() = m_drawing;
    }
    sw::Settings m_settings;
    swstyles::DrawingOptions m_drawing;
    // Outlives the window that holds it.
    std::shared_ptr<FakeStylesPanel> m_fakePanel = std::make_shared<FakeStylesPanel>();
    // Reaches through the frame, so it may be used only while a window is open. The controller
    // changes with the window; a reference kept across Open would dangle.
    sw::IconMenuController& Menu() { return frame->IconMenu(); }
    wxlunasvg::Document* Model() { return frame->ActiveDocument()->GetElementModel(); }
    // Looks the element up anew at each call. A command or an undo may put another element in its
    // place (a rect can come back as a path under the same id), so tests ask again after an edit
    // and do not keep the pointer.
    wxlunasvg::SVGElement* ById(const char* id) { return Model()->getElementById(id).element(); }
    // Dereferences the element without a check. Where an edit could have removed it, the test
    // first asserts that ById finds it.
    std::string Attr(const char* id, const char* name) { return ById(id)->getAttribute(name); }
    // std::stod throws on an empty or non-numeric attribute, which fails the test, and it stops at
    // the first character that is no number, so a unit after the digits goes unnoticed here.
    double Num(const char* id, const char* name) { return std::stod(Attr(id, name)); }
    // Selects through the layers list, as a click on its rows would, and then lets the window take
    // the selection over. Settling afterwards gives pending events their turn before a command
    // reads the selection.
    void Select(std::initializer_list<const char*> ids)
    {
        std::vector<wxlunasvg::SVGElement*> elements;
        for (const char* id : ids)
            elements.push_back(ById(id));
        frame->Layers().List()->SelectElements(elements);
        frame->RefreshSelectionInfo();
        Settle(3);
    }
    sw::CommandHistory& History() { return frame->Tools().History(); }
    // The whole icon as text. Comparing it before and after a refused or cancelled action catches
    // any change, not just one in the attributes a test thought of.
    std::string Svg() { return frame->ActiveDocument()->GetSvgText(nullptr, false).utf8_string(); }
};

// --- sizes and properties ---

TEST_F(IconMenuTest, SizeDialogsOpenWithTheTruncatedAndRoundedCanvas)
{
    // Both sizes have fractions so that the two ways of making them whole differ: 23.7 is cut to
    // 23 in the resize dialogs but rounded to 24 in the properties, while 16.2 gives 16 both ways.
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"23.7\" height=\"16.2\" "
                                 "viewBox=\"0 0 23.7 16.2\"><rect id=\"r\" x=\"1\" y=\"1\" width=\"4\" height=\"4\"/></svg>"));
    std::vector<std::pair<double, double>> sizes;
    Menu().SetDialogRunner([&](wxDialog& dialog) {
        // A dialog of another kind adds no entry, so the count of two below also proves that both
        // commands opened a size dialog.
        if (auto* square = dynamic_cast<sw::SquareSizeDialog*>(&dialog))
            sizes.emplace_back(square->GetWidthField()->GetValue(), square->GetHeightField()->GetValue());
        return int(wxID_CANCEL);
    });
    Command(sw::kCommandResizeIcon);
    Command(sw::kCommandResizeCanvas);
    ASSERT_EQ(sizes.size(), 2u);
    for (const auto& [width, height] : sizes) {
        EXPECT_EQ(width, 23);
        EXPECT_EQ(height, 16);
    }
    wxString canvasText;
    // The canvas size is read from the label that carries " px". GetChildren gives the direct
    // children only, so the label must stay a direct child of the dialog for this search to find
    // it.
    Menu().SetDialogRunner([&](wxDialog& dialog) {
        for (wxWindow* child : dialog.GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel().Contains(wxS(" px")))
                canvasText = text->GetLabel();
        return int(wxID_CANCEL);
    });
    Command(sw::kCommandSvgProperties);
    EXPECT_TRUE(canvasText.Contains(wxS("24 x 16"))) << canvasText;
    // All three dialogs were cancelled, so none of them may have left an undo step.
    EXPECT_FALSE(History().CanUndo());
}

// Resize Icon admits what the command line's resize admits: an icon with a
// clip path is refused in its words, and neither the icon nor the history
// changes.
TEST_F(IconMenuTest, ResizeIconRefusesByNameWhatItCannotMapWhole)
{
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
                                 "viewBox=\"0 0 16 16\"><defs><clipPath id=\"k\"><circle cx=\"8\" cy=\"8\" "
                                 "r=\"5\"/></clipPath></defs><rect id=\"r\" width=\"16\" height=\"16\" "
                                 "clip-path=\"url(#k)\"/></svg>"));
    const std::string before = frame->ActiveDocument()->GetSvgTextUtf8();
    // Answers with a real change, 16 to 32, and OK, so the refusal can't be mistaken for a resize
    // that had nothing to do. The reference cast throws std::bad_cast if a dialog of another kind
    // comes up.
    Menu().SetDialogRunner([](wxDialog& dialog) {
        auto& square = dynamic_cast<sw::SquareSizeDialog&>(dialog);
        square.GetWidthField()->SetValue(32);
        square.GetHeightField()->SetValue(32);
        return int(wxID_OK);
    });
    messages.clear();
    Command(sw::kCommandResizeIcon);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, wxS("Unsupported SVG element: clipPath."));
    EXPECT_EQ(messages[0].caption, wxS("Resize Icon"));
    EXPECT_EQ(frame->ActiveDocument()->GetSvgTextUtf8(), before);
    EXPECT_FALSE(History().CanUndo());
}

TEST_F(IconMenuTest, ResizeScalesShapesInGroupsAndResizesAnEmptyIcon)
{
    // The rect sits two groups deep, so the resize has to go down through both. Doubling the
    // canvas from 16 to 32 must take its x from 2 to 4 and its width from 4 to 8.
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
                                 "viewBox=\"0 0 16 16\"><g id=\"g\"><g id=\"inner\">"
                                 "<rect id=\"r\" x=\"2\" y=\"2\" width=\"4\" height=\"4\"/></g></g></svg>"));
    Menu().SetDialogRunner([](wxDialog& dialog) {
        auto& square = dynamic_cast<sw::SquareSizeDialog&>(dialog);
        square.GetWidthField()->SetValue(32);
        square.GetHeightField()->SetValue(32);
        return int(wxID_OK);
    });
    Command(sw::kCommandResizeIcon);
    EXPECT_FLOAT_EQ(frame->ActiveDocument()->GetWidth(), 32.f);
    // The shape is scaled (a rectangle may come back as a path); the groups
    // get no transform of their own.
    Model()->updateLayout();
    // The painted box is measured rather than the attributes, because a path has no x or width to
    // read. The layout is brought up to date first so that the box belongs to the resized shape.
    const wxlunasvg::Box scaled = wxlunasvg::Element(ById("r")).computeBoundingBox();
    EXPECT_NEAR(scaled.x, 4, 1e-3);
    EXPECT_NEAR(scaled.w, 8, 1e-3);
    EXPECT_TRUE(Attr("g", "transform").empty());
    EXPECT_TRUE(Attr("inner", "transform").empty());
    // One undo must bring back the canvas size and the rect's own attributes together; were they
    // separate steps, one of the two checks below would fail.
    History().Undo();
    EXPECT_EQ(Attr("r", "width"), "4");
    EXPECT_FLOAT_EQ(frame->ActiveDocument()->GetWidth(), 16.f);
}

TEST_F(IconMenuTest, ResizeCanvasOfAnIconWithoutShapesAndResponsiveRoundTrip)
{
    // The width carries a unit so that the round trip can show the original text returning, "24pt"
    // and not a bare number. The root has no children, so Resize Canvas must also manage without a
    // shape.
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24pt\" height=\"16\" "
                                 "viewBox=\"0 0 24 16\"/>"));
    qvSvgDocument* document = frame->ActiveDocument();
    Command(sw::kCommandResponsiveIcon);
    EXPECT_TRUE(document->GetWidthText().empty());
    EXPECT_TRUE(document->GetHeightText().empty());
    // The tick of the menu item is read by sending the update event the menu would send and
    // looking at what the handler set on it.
    wxUpdateUIEvent check(sw::kCommandResponsiveIcon);
    check.SetEventObject(frame);
    frame->ProcessEvent(check);
    EXPECT_TRUE(check.GetChecked());
    Command(sw::kCommandResponsiveIcon);
    EXPECT_EQ(document->GetWidthText(), wxS("24pt"));
    EXPECT_EQ(document->GetHeightText(), wxS("16"));

    // Responsive stays responsive through Resize Canvas.
    Command(sw::kCommandResponsiveIcon);
    // Responsive is on again at this point. The new canvas must show in GetWidth as 48 while the
    // width attribute stays absent, so the size is carried by the viewBox alone.
    Menu().SetDialogRunner([](wxDialog& dialog) {
        auto& square = dynamic_cast<sw::SquareSizeDialog&>(dialog);
        square.GetWidthField()->SetValue(48);
        square.GetHeightField()->SetValue(32);
        return int(wxID_OK);
    });
    Command(sw::kCommandResizeCanvas);
    EXPECT_FLOAT_EQ(document->GetWidth(), 48.f);
    EXPECT_TRUE(document->GetWidthText().empty());
}

TEST_F(IconMenuTest, ResponsiveIconWithoutRememberedSizeWritesTheCanvas)
{
    // The icon is responsive from the start, so there is no earlier width to put back and the
    // command has to write one from the viewBox. The long fraction shows how the number is
    // shortened.
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24.123456789 16\">"
                                 "<rect x=\"1\" y=\"1\" width=\"4\" height=\"4\"/></svg>"));
    Command(sw::kCommandResponsiveIcon);
    const wxString width = frame->ActiveDocument()->GetWidthText();
    EXPECT_FALSE(width.empty());
    wxString digits;
    // Counts digits alone, so neither the point nor a unit weighs in. 24.123456789 has eleven
    // digits; written as 24.123457 it would have eight and pass the bound of nine.
    for (const wxUniChar c : width)
        if (wxIsdigit(c))
            digits += c;
    EXPECT_LE(digits.length(), 9u) << width;
    EXPECT_TRUE(width.StartsWith(wxS("24.12"))) << width;
}

// --- Fit Icon to Canvas ---

TEST_F(IconMenuTest, FitFillsTheCanvasWithStrokesIncludedAsOneStep)
{
    // The rect is 10 by 4 on a canvas of 24, so the width decides: 24 / 10 = 2.4. The height
    // becomes 4 * 2.4 = 9.6, and centring leaves (24 - 9.6) / 2 = 7.2 above it.
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                 "viewBox=\"0 0 24 24\"><rect id=\"r\" x=\"2\" y=\"4\" width=\"10\" height=\"4\"/>"
                                 "</svg>"));
    Command(sw::kCommandFitToCanvas);
    EXPECT_NEAR(Num("r", "x"), 0, 1e-4);
    EXPECT_NEAR(Num("r", "y"), 7.2, 1e-4);
    EXPECT_NEAR(Num("r", "width"), 24, 1e-4);
    EXPECT_NEAR(Num("r", "height"), 9.6, 1e-4);
    EXPECT_EQ(History().UndoCount(), 1u);
    History().Undo();
    EXPECT_EQ(Attr("r", "x"), "2");

    // These are set on the element directly and so make no undo step. With a stroke of 2 the
    // painted box is 12 by 6, which doubles to 24 by 12 and is centred from 6 to 18. Taking off
    // half the stroke on each side leaves a rect at 1, 7 of 22 by 10.
    ById("r")->setAttribute("stroke", "#000000");
    ById("r")->setAttribute("stroke-width", "2");
    Command(sw::kCommandFitToCanvas);
    EXPECT_NEAR(Num("r", "x"), 1, 1e-4);
    EXPECT_NEAR(Num("r", "y"), 7, 1e-4);
    EXPECT_NEAR(Num("r", "width"), 22, 1e-4);
    EXPECT_NEAR(Num("r", "height"), 10, 1e-4);
    // The stroke keeps its width. That is why the rect's proportions change from 10 by 4 to 22 by
    // 10 while its painted box keeps its own.
    EXPECT_EQ(Attr("r", "stroke-width"), "2");
    EXPECT_FALSE(History().HasOpenTransaction());
    frame->RepaintCanvas();
    Settle(5);
    wx_gui_test::KeepWindowShot(frame, wxS("icon-menu-after-fit"));
}

TEST_F(IconMenuTest, FitScalesEveryShapeAndOneUndoRestoresAll)
{
    // One shape is inside a group and the other beside it, so the fit must treat them as one
    // picture: a covers 2 to 4 both ways, and the circle covers 6 to 10 by 2 to 6.
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" "
                                 "viewBox=\"0 0 20 20\"><g id=\"g\">"
                                 "<rect id=\"a\" x=\"2\" y=\"2\" width=\"2\" height=\"2\"/></g>"
                                 "<circle id=\"c\" cx=\"8\" cy=\"4\" r=\"2\"/></svg>"));
    Command(sw::kCommandFitToCanvas);
    // Together 2..10 by 2..6 become 0..20 by 7.14..12.86.
    Model()->updateLayout();
    const wxlunasvg::Box a = wxlunasvg::Element(ById("a")).computeBoundingBox();
    EXPECT_NEAR(a.x, 0, 1e-2);
    // The pair is 8 wide and 4 high. The factor is 20 / 8 = 2.5, the height becomes 10, and half
    // of that above the middle of the canvas puts the top at 10 - 5 = 5.
    EXPECT_NEAR(a.y, 10 - 20.0 / 8 * 4 / 2, 1e-2);
    const wxlunasvg::Box c = wxlunasvg::Element(ById("c")).computeBoundingBox();
    EXPECT_NEAR(c.x + c.w, 20, 1e-2);
    EXPECT_TRUE(Attr("g", "transform").empty());
    EXPECT_EQ(History().UndoCount(), 1u);
    History().Undo();
    EXPECT_EQ(Attr("a", "x"), "2");
    // The circle may come back in either form, so its place is measured: centre 8 less radius 2
    // gives 6.
    EXPECT_NEAR(wxlunasvg::Element(ById("c")).computeBoundingBox().x, 6, 1e-3);
}

TEST_F(IconMenuTest, FitChangesNothingInsideAnOpenTransaction)
{
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                 "viewBox=\"0 0 24 24\"><rect id=\"r\" x=\"2\" y=\"4\" width=\"10\" height=\"4\"/>"
                                 "</svg>"));
    // Stands for another tool in the middle of its own edit. Fit must decline instead of joining
    // or closing that transaction, so the name is checked afterwards as well as the rect.
    ASSERT_TRUE(History().BeginTransaction("other", "Other"));
    EXPECT_FALSE(Menu().FitIconToCanvas());
    EXPECT_EQ(Attr("r", "x"), "2");
    EXPECT_EQ(History().GetTransactionName(), "other");
    // Ends the transaction the test opened itself, so that the window isn't closed with it still
    // pending.
    History().RollbackTransaction("other");
}

TEST_F(IconMenuTest, StrokeExtentCountsOnlyTheElementsOwnPaintedStroke)
{
    // Two shapes: one whose stroke comes from its group and one without any. The extent is the
    // full stroke width, not the half that lies outside the outline.
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                 "viewBox=\"0 0 24 24\"><g stroke=\"#000\" stroke-width=\"5\">"
                                 "<rect id=\"inherits\" width=\"2\" height=\"2\"/></g>"
                                 "<rect id=\"r\" width=\"2\" height=\"2\"/></svg>"));
    // The load hands group paint down to the shapes; a stroke set on the
    // group afterwards is one the shape only inherits.
    ById("inherits")->parentElement()->setAttribute("stroke", "#000");
    ById("inherits")->parentElement()->setAttribute("stroke-width", "5");
    ById("inherits")->removeAttribute(wxlunasvg::PropertyID::Stroke);
    ById("inherits")->removeAttribute(wxlunasvg::PropertyID::Stroke_Width);
    EXPECT_EQ(sw::GetElementStrokeExtent(ById("inherits")), 0.f);
    EXPECT_EQ(sw::GetElementStrokeExtent(nullptr), 0.f);
    struct Case {
        const char* stroke;
        const char* width;
        const char* opacity;
        float expected;
    };
    // Each row gives stroke, width, opacity and the extent expected. "none" is matched exactly, so
    // "None" and " none" count as paint. A missing width means 1, "2px" reads as 2 and "1.5e1" as
    // 15, while a negative or unreadable width gives 0. Opacity matters only when it is 0 or
    // below: 0.5 still counts the full 2.
    const Case cases[] = {
        {"", "2", "", 0.f},          {"none", "2", "", 0.f},     {"None", "2", "", 2.f},
        {" none", "2", "", 2.f},     {"#000", "2px", "", 2.f},   {"#000", "", "", 1.f},
        {"#000", "2", "0", 0.f},     {"#000", "2", "-1", 0.f},   {"#000", "2", "0.5", 2.f},
        {"#000", "-3", "", 0.f},     {"#000", "abc", "", 0.f},   {"#000", "1.5e1", "", 15.f},
    };
    wxlunasvg::SVGElement* r = ById("r");
    // The same element is used for all rows, and all three attributes are written each time, so no
    // value is left over from the row before. An empty string here stands for an attribute that
    // isn't given.
    for (const Case& c : cases) {
        r->setAttribute("stroke", c.stroke);
        r->setAttribute("stroke-width", c.width);
        r->setAttribute("stroke-opacity", c.opacity);
        EXPECT_EQ(sw::GetElementStrokeExtent(r), c.expected)
            << "stroke '" << c.stroke << "' width '" << c.width << "' opacity '" << c.opacity << "'";
    }
}

// --- faults: guards and transactions ---

TEST_F(IconMenuTest, NoHandlerEditsWhileTheWindowIsBlocked)
{
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                 "viewBox=\"0 0 24 24\"><rect id=\"r\" x=\"2\" y=\"4\" width=\"10\" height=\"4\" "
                                 "fill=\"#ff0000\"/></svg>"));
    // Counts dialogs and would confirm them, so a handler that slipped past the guard would go on
    // to make an edit and be noticed in the history as well.
    int dialogs = 0;
    Menu().SetDialogRunner([&](wxDialog&) {
        ++dialogs;
        return int(wxID_OK);
    });
    // Puts the window in its blocked state without a real drop. The commands are then sent one
    // after the other, those that open a dialog and those that edit at once.
    frame->Guard().SetEditorDropPending(true);
    for (const int id : {sw::kCommandResizeIcon, sw::kCommandResizeCanvas, sw::kCommandBrightnessContrast,
                         sw::kCommandHueSaturation, sw::kCommandLevels, sw::kCommandDesaturate, sw::kCommandInvert,
                         sw::kCommandMakeHotVersion, sw::kCommandMakeDisabledVersion,
                         sw::kCommandMakeDarkThemeVersion, sw::kCommandSvgProperties, sw::kCommandResponsiveIcon})
        Command(id);
    frame->Guard().SetEditorDropPending(false);
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(History().CanUndo());
    EXPECT_EQ(Attr("r", "fill"), "#ff0000");
    // The same icon must accept an edit once the block is lifted. This shows that the commands
    // above were held back by the guard and not by an icon that had nothing to change.
    Command(sw::kCommandInvert);
    EXPECT_TRUE(History().CanUndo());
}

// A controller of its own over the window's parts whose submit fails on a
// chosen call, as a command that throws would.
class ThrowingSubmit {
public:
    // Builds a controller over the same document, layers list and history as the window's own, so
    // whatever it leaves behind shows up in History(). The submit function captures this, so the
    // object must stay where it was built, and the frame must outlive it.
    ThrowingSubmit(sw::MainFrame& frame, int failAt) : m_frame(frame), m_failAt(failAt)
    {
        sw::IconMenuController::Host host;
        host.window = &frame;
        host.activeDocument = [&frame] { return frame.ActiveDocument(); };
        host.layersList = [&frame] { return frame.Layers().List(); };
        host.selection = [&frame] { return frame.Layers().Selection(); };
        host.history = [&frame]() -> sw::CommandHistory& { return frame.Tools().History(); };
        host.submit = [this](std::unique_ptr<sw::Command> command) {
            // Calls are counted from 1. A failAt of 1 throws before anything has been submitted; a
            // failAt of 2 lets the first command through to the history and throws on the second,
            // so there is something to roll back.
            if (++m_calls == m_failAt)
                throw std::runtime_error("refused");
            m_frame.Tools().History().Submit(std::move(command));
        };
        controller = std::make_unique<sw::IconMenuController>(std::move(host));
        // Swallows the messages of this controller, so they neither open a box nor mix with those
        // the fixture gathers.
        controller->SetMessageSink([](const wxString&, long, const wxString&) {});
    }
    std::unique_ptr<sw::IconMenuController> controller;

private:
    sw::MainFrame& m_frame;
    int m_failAt;
    int m_calls = 0;
};

TEST_F(IconMenuTest, AThrowingCommandLeavesNoTransactionOpenAndNothingChanged)
{
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                 "viewBox=\"0 0 24 24\"><rect id=\"a\" x=\"2\" y=\"4\" width=\"4\" height=\"4\" "
                                 "fill=\"#ff0000\" stroke=\"#0000ff\"/>"
                                 "<rect id=\"b\" x=\"8\" y=\"4\" width=\"4\" height=\"4\" fill=\"#00ff00\"/></svg>"));
    {
        // The very first command fails, which leaves the transaction open but empty at that
        // moment. It must still be closed, with no undo step left from it.
        ThrowingSubmit fit(*frame, 1);
        EXPECT_THROW(fit.controller->FitIconToCanvas(), std::runtime_error);
        EXPECT_FALSE(History().HasOpenTransaction());
        EXPECT_EQ(Attr("a", "x"), "2");
        EXPECT_EQ(Attr("b", "x"), "8");
        EXPECT_FALSE(History().CanUndo());
    }
    {
        // The first command has gone through when the second one throws. The fill of a must
        // therefore be back to its old colour, which takes a rollback and not just the end of the
        // transaction.
        Select({"a", "b"});
        ThrowingSubmit both(*frame, 2);
        EXPECT_THROW(both.controller->ApplyAutoGradient(2, false), std::runtime_error);
        EXPECT_FALSE(History().HasOpenTransaction());
        EXPECT_EQ(Attr("a", "fill"), "#ff0000");
        EXPECT_FALSE(History().CanUndo());
    }
}

// --- colours and Auto Gradient ---

TEST_F(IconMenuTest, AdjustmentDialogsRememberTheirLastConfirmedValues)
{
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                 "viewBox=\"0 0 24 24\"><rect id=\"r\" width=\"4\" height=\"4\" fill=\"#808080\"/>"
                                 "</svg>"));
    // The remembered values belong to the program and not to the window, so another test may have
    // left some. Emptying them makes the first dialog open at its defaults.
    sw::LastColourAdjustments() = {};
    std::vector<std::pair<double, double>> opened;
    Menu().SetDialogRunner([&](wxDialog& dialog) {
        auto& adjustment = dynamic_cast<sw::ColourAdjustmentDialog&>(dialog);
        // The entry is added before the size is looked at, so a size of 1 means the first dialog.
        // That one is changed to 12 and -12 and confirmed; the later two are cancelled.
        opened.emplace_back(adjustment.GetFirstField()->GetValue(), adjustment.GetSecondField()->GetValue());
        if (opened.size() == 1) {
            adjustment.GetFirstField()->SetValue(12);
            adjustment.GetSecondField()->SetValue(-12);
        }
        return int(opened.size() == 1 ? wxID_OK : wxID_CANCEL);
    });
    Command(sw::kCommandBrightnessContrast);
    Command(sw::kCommandBrightnessContrast);
    Command(sw::kCommandLevels);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], std::make_pair(0.0, 0.0));
    EXPECT_EQ(opened[1], std::make_pair(12.0, -12.0));
    // Levels opens at its own defaults, 0 and 255, and not at the 12 and -12 confirmed for
    // brightness and contrast. The two adjustments don't share what they remember.
    EXPECT_EQ(opened[2], std::make_pair(0.0, 255.0));
    EXPECT_EQ(sw::LastColourAdjustments().brightness, 12);
    EXPECT_EQ(sw::LastColourAdjustments().contrast, -12);
    // Three dialogs but one confirmation, hence one undo step.
    EXPECT_EQ(History().UndoCount(), 1u);
    EXPECT_NE(Attr("r", "fill"), "#808080");
}

TEST_F(IconMenuTest, AutoGradientOnTheSelectionAndAsTheDrawingPaint)
{
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                 "viewBox=\"0 0 24 24\"><rect id=\"a\" width=\"4\" height=\"4\" fill=\"#ff0000\" "
                                 "stroke=\"#0000ff\"/><rect id=\"b\" x=\"6\" width=\"4\" height=\"4\" "
                                 "fill=\"#00ff00\"/></svg>"));
    sw::Settings settings = sw::CurrentSettings();
    // Both values are out of range on purpose. Running the command must bring them in and store
    // the result: the angle -30 wraps round to 330, and the force 0 is raised to 1.
    settings.autoGradientAngle = -30;
    settings.autoGradientForce = 0;
    sw::SetCurrentSettings(settings);

    // Shift+Alt+S: strokes only, and stroke becomes the stored target.
    Select({"a", "b"});
    Command(sw::kCommandAutoGradientStroke);
    // Stroke only: the fill of a must be untouched. Shape b has no stroke.
    EXPECT_EQ(Attr("a", "fill"), "#ff0000");
    EXPECT_EQ(Attr("a", "stroke").rfind("url(#", 0), 0u) << Attr("a", "stroke");
    EXPECT_EQ(sw::CurrentSettings().autoGradientTarget, 1);
    EXPECT_EQ(sw::CurrentSettings().autoGradientAngle, 330);
    EXPECT_EQ(sw::CurrentSettings().autoGradientForce, 1);
    History().Undo();

    settings = sw::CurrentSettings();
    // The other ends of the ranges: 400 degrees wraps to 40, and a force of 80 is held at 50.
    settings.autoGradientAngle = 400;
    settings.autoGradientForce = 80;
    sw::SetCurrentSettings(settings);
    // Counted relative to what is there, since earlier parts of this test have used the history
    // too. Two fills and a stroke change, and that must still add a single step.
    const std::size_t before = History().UndoCount();
    Command(sw::kCommandAutoGradientBoth);
    EXPECT_EQ(History().UndoCount(), before + 1);
    EXPECT_EQ(Attr("a", "fill").rfind("url(#", 0), 0u);
    EXPECT_EQ(Attr("b", "fill").rfind("url(#", 0), 0u);
    // Red and green need gradients of their own. Sharing one would paint both shapes alike.
    EXPECT_NE(Attr("a", "fill"), Attr("b", "fill"));
    EXPECT_EQ(sw::CurrentSettings().autoGradientAngle, 40);
    EXPECT_EQ(sw::CurrentSettings().autoGradientForce, 50);
    History().Undo();
    EXPECT_EQ(Attr("a", "fill"), "#ff0000");

    // Nothing selected: the drawing paint.
    sw::ReplaceCanvasSelection({});
    // The selection is dropped from the canvas, then from the list, and then gathered again, so
    // that none of the places a command may read still names a or b.
    frame->Layers().List()->DeselectAll();
    frame->Layers().List()->CollectSelection();
    // A reference to the program's own options, so the paint set below is the one the command
    // reads, and the result can be seen through the same name. TearDown puts the old options back.
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    options.fillColour = sw::kNoPaintColour;
    messages.clear();
    EXPECT_FALSE(Menu().ApplyAutoGradient(0, false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, wxS("Cannot create a gradient from this paint."));
    EXPECT_EQ(messages[0].caption, wxS("Auto Gradient"));
    options.fillColour = sw::Colour(255, 0, 0, 255);
    EXPECT_TRUE(Menu().ApplyAutoGradient(0, false));
    // A gradient paint is stored in two parts: the colour becomes a marker, and the stops go
    // beside it in fillGradient. Setting one without the other would leave the paint half
    // described.
    EXPECT_EQ(options.fillColour, sw::kGradientMarker);
    ASSERT_FALSE(options.fillGradient.stops.empty());
    // The list was asserted not to be empty before size / 2 is used as an index. The middle stop
    // must still be recognisably the red the gradient was made from.
    const sw::Colour middle = options.fillGradient.stops[options.fillGradient.stops.size() / 2].colour;
    EXPECT_GT(middle.Red(), middle.Green());
}

TEST_F(IconMenuTest, TheControlBarsGradientEntriesRunAutoGradient)
{
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                 "viewBox=\"0 0 24 24\"><rect id=\"a\" width=\"4\" height=\"4\" fill=\"#ff0000\" "
                                 "stroke=\"#0000ff\"/></svg>"));
    sw::ControlBar* bar = frame->ControlBarControls().Bar();
    ASSERT_NE(bar, nullptr);
    Select({"a"});
    // Goes through the host the bar itself calls, not through the menu command. The target 2 means
    // fill and stroke together, and both must arrive in one closed transaction.
    bar->Host().ApplyAutoGradient(2, false);
    EXPECT_EQ(Attr("a", "fill").rfind("url(#", 0), 0u) << Attr("a", "fill");
    EXPECT_EQ(Attr("a", "stroke").rfind("url(#", 0), 0u) << Attr("a", "stroke");
    EXPECT_EQ(History().UndoCount(), 1u);
    EXPECT_EQ(History().GetTransactionName(), "");
}

TEST_F(IconMenuTest, AutoGradientDialogTakesItsTargetFromTheStoredOne)
{
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                 "viewBox=\"0 0 24 24\"><rect id=\"a\" width=\"4\" height=\"4\" fill=\"#ff0000\" "
                                 "stroke=\"#0000ff\"/></svg>"));
    sw::Settings settings = sw::CurrentSettings();
    settings.autoGradientTarget = 1;
    sw::SetCurrentSettings(settings);
    // Starts at -1, which is no target, so the test also fails if the dialog never opens.
    int target = -1;
    Menu().SetDialogRunner([&](wxDialog& dialog) {
        target = dynamic_cast<sw::AutoGradientDialog&>(dialog).GetTarget();
        return int(wxID_CANCEL);
    });
    Command(sw::kCommandAutoGradient);
    EXPECT_EQ(target, 1);
    EXPECT_FALSE(History().CanUndo());
}

// --- palettes ---

class PaletteFolder {
public:
    // Loads the palettes first and then copies the list and the choice, so the copies hold what
    // the program had. Each test passes a name of its own, which keeps their folders apart, and
    // files left by an interrupted run are cleared before the folder is made.
    explicit PaletteFolder(const std::string& name)
        : m_palettes(LoadedOnce()), m_selected(sw::CurrentSettings().selectedColorPalette)
    {
        folder = fs::temp_directory_path() / ("sw-icon-menu-palettes-" + name);
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    // The program's palette list and choice as they were.
    ~PaletteFolder()
    {
        // Restores the list before the choice that names a palette in it. The settings are read
        // afresh so that only the palette choice is put back and other changes are left for the
        // fixture.
        sw::LoadedColorPalettes() = m_palettes;
        sw::Settings settings = sw::CurrentSettings();
        settings.selectedColorPalette = m_selected;
        sw::SetCurrentSettings(settings);
        std::error_code ignored;
        // Access is widened first so that a folder made read-only can still be removed. Errors go
        // into a code that is ignored, because a destructor must not throw while a failed test is
        // being left.
        fs::permissions(folder, fs::perms::owner_all, ignored);
        fs::remove_all(folder, ignored);
    }
    // A loaded palette list of one palette, selected.
    sw::ColorPalette& Use(sw::ColorPalette palette)
    {
        std::vector<sw::ColorPalette>& list = sw::LoadedColorPalettes();
        list.clear();
        list.push_back(std::move(palette));
        sw::Settings settings = sw::CurrentSettings();
        settings.selectedColorPalette = list.back().name;
        sw::SetCurrentSettings(settings);
        return list.back();
    }
    fs::path folder;

private:
    // The palettes folder is read once a run, replacing the list: that
    // happens before the test puts its own palette there.
    static std::vector<sw::ColorPalette>& LoadedOnce()
    {
        sw::LoadColorPalettes();
        return sw::LoadedColorPalettes();
    }
    std::vector<sw::ColorPalette> m_palettes;
    std::string m_selected;
};

TEST_F(IconMenuTest, AddAllColorsAppendsNewColoursInHueOrderOnce)
{
    ASSERT_NO_FATAL_FAILURE(Open(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
        "<rect width=\"1\" height=\"1\" fill=\"#ff00ff\"/><rect width=\"1\" height=\"1\" fill=\"#0000ff\"/>"
        "<rect width=\"1\" height=\"1\" fill=\"#ffffff\"/><rect width=\"1\" height=\"1\" fill=\"#00ffff\"/>"
        "<rect width=\"1\" height=\"1\" fill=\"#00ff00\"/><rect width=\"1\" height=\"1\" fill=\"#ffff00\"/>"
        "<rect width=\"1\" height=\"1\" fill=\"#ff0000\"/><rect width=\"1\" height=\"1\" fill=\"#333333\"/>"
        "<rect width=\"1\" height=\"1\" fill=\"#000000\"/>"
        "</svg>"));
    PaletteFolder folder("add");
    sw::ColorPalette start("Mine");
    // The file isn't written yet. It has to come from the command, which is what the exists check
    // further down relies on.
    start.filePath = (folder.folder / "Mine.qvpal").string();
    start.editable = true;
    // White is there already; a red that differs in alpha only is not.
    start.colors = {sw::Colour(255, 255, 255, 255), sw::Colour(255, 0, 0, 128)};
    start.swatchNames = {"#FFFFFF", "#FF0000"};
    sw::ColorPalette& palette = folder.Use(start);
    EXPECT_TRUE(Enabled(sw::kCommandAddAllColorsToPalette));
    Command(sw::kCommandAddAllColorsToPalette);
    // Skips the two swatches the palette began with. New colours must be appended after them, so
    // the old ones keep their places. Of the icon's nine colours white is known already, which
    // leaves eight.
    const std::vector<std::string> names(palette.swatchNames.begin() + 2, palette.swatchNames.end());
    // Greys from dark to light, then red, yellow, green, cyan, blue, magenta.
    const std::vector<std::string> expected = {"#000000", "#333333", "#FF0000", "#FFFF00",
                                               "#00FF00", "#00FFFF", "#0000FF", "#FF00FF"};
    EXPECT_EQ(names, expected);
    ASSERT_TRUE(fs::exists(palette.filePath));
    const std::size_t count = palette.colors.size();

    // The file is deleted so that a second run can be judged by its absence: with no new colour
    // the palette must neither grow nor be written again.
    fs::remove(palette.filePath);
    Command(sw::kCommandAddAllColorsToPalette);
    EXPECT_EQ(palette.colors.size(), count);
    EXPECT_FALSE(fs::exists(palette.filePath));

    // Adobe palettes and palettes without a file take nothing.
    palette.editable = false;
    EXPECT_FALSE(Enabled(sw::kCommandAddAllColorsToPalette));
}

TEST_F(IconMenuTest, AnUnwritablePaletteFileIsReportedAndThePaletteRestored)
{
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                 "viewBox=\"0 0 24 24\"><rect width=\"1\" height=\"1\" fill=\"#123456\"/></svg>"));
    PaletteFolder folder("unwritable");
    sw::ColorPalette start("Locked");
    // The folder "missing" is never created, so opening the file for writing fails whatever rights
    // the test runs with.
    start.filePath = (folder.folder / "missing" / "Locked.qvpal").string();
    start.editable = true;
    sw::ColorPalette& palette = folder.Use(start);
    Command(sw::kCommandAddAllColorsToPalette);
    // The colour was new and would have been added. After the failed save the palette in memory
    // must be as empty as before, so that it doesn't show a colour its file lacks.
    EXPECT_TRUE(palette.colors.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, wxS("Unable to save the palette file:\n") + wxString::FromUTF8(start.filePath));
    EXPECT_EQ(messages[0].caption, wxS("Add All Icon Colors to Palette"));
}

TEST_F(IconMenuTest, RecolorWithPaletteNeedsAPaletteWithConcreteColours)
{
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                 "viewBox=\"0 0 24 24\"><rect id=\"r\" width=\"1\" height=\"1\" fill=\"#123456\"/>"
                                 "</svg>"));
    PaletteFolder folder("recolor");
    sw::ColorPalette reserved("Reserved");
    // Three entries, but each is a marker for a kind of paint and no colour to paint with, so the
    // palette counts as having nothing to offer.
    reserved.colors = {sw::kNoPaintColour, sw::kCurrentColorMarker, sw::kGradientMarker};
    reserved.swatchNames = {"a", "b", "c"};
    folder.Use(reserved);
    EXPECT_FALSE(Enabled(sw::kCommandRecolorWithPalette));
    // The command is sent although its item is disabled, to reach the handler's own check. The
    // handler can't lean on the menu alone.
    Command(sw::kCommandRecolorWithPalette);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, wxS("The selected palette does not contain usable colors."));

    sw::Settings settings = sw::CurrentSettings();
    settings.selectedColorPalette.clear();
    sw::SetCurrentSettings(settings);
    messages.clear();
    Command(sw::kCommandRecolorWithPalette);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, wxS("Please select a color palette first."));
    EXPECT_EQ(messages[0].caption, wxS("Recolor with Palette"));

    sw::ColorPalette usable("Usable");
    // The same red twice is still usable: a repeated colour must not upset the matching, and the
    // recolouring is one undo step.
    usable.colors = {sw::Colour(255, 0, 0, 255), sw::Colour(255, 0, 0, 255)};
    usable.swatchNames = {"red", "red again"};
    folder.Use(usable);
    EXPECT_TRUE(Enabled(sw::kCommandRecolorWithPalette));
    Command(sw::kCommandRecolorWithPalette);
    EXPECT_EQ(History().UndoCount(), 1u);
    EXPECT_NE(Attr("r", "fill"), "#123456");
}

// --- Styles submenu and clean-up ---

TEST_F(IconMenuTest, StylesItemsAreDisabledWithoutAPanel)
{
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                 "viewBox=\"0 0 24 24\"><rect width=\"1\" height=\"1\"/></svg>"));
    // The precondition of this test. With a factory left installed by another test there would be
    // a panel, and the checks below would mean nothing.
    ASSERT_EQ(frame->StylesPanel(), nullptr);
    for (const int id : {sw::kCommandAddStyleToLibrary, sw::kCommandAddAllStylesToLibrary, sw::kCommandEmbedStyles,
                         sw::kCommandShowEmbeddedStyles, sw::kCommandNewEmbeddedStyle,
                         sw::kCommandShowStyleLibraries, sw::kCommandNewStyleLibrary,
                         sw::kCommandImportStyleLibrary, sw::kCommandExportStyleLibrary})
        EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(IconMenuTest, StylesItemsShowTheStylesTabAndRunThePanelsActions)
{
    const std::shared_ptr<FakeStylesPanel> panel = m_fakePanel;
    // The wxPanel belongs to its parent window, while the interface is a plain pointer to the
    // fake. The factory and the fixture hold the fake by shared pointer, so it is still there when
    // the window goes.
    sw::InstallStylesPanelFactory([panel](wxWindow* parent, sw::MainFrame&) {
        return sw::StylesPanelParts{new wxPanel(parent), panel.get()};
    });
    // Open isn't wrapped here, because the wrapper would return at once on a failure and leave the
    // factory installed for later tests. The factory is removed first, and only then is the
    // failure looked at.
    Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
         "viewBox=\"0 0 24 24\"><rect width=\"1\" height=\"1\"/></svg>");
    sw::InstallStylesPanelFactory({});
    if (HasFatalFailure())
        return;
    ASSERT_EQ(frame->StylesPanel(), panel.get());
    // The pane is hidden beforehand, so finding it shown afterwards is the command's doing and not
    // the default layout's.
    frame->PaneLayout().ShowPane(wxS("ColorPalettes"), false);
    Settle(3);
    EXPECT_TRUE(Enabled(sw::kCommandAddStyleToLibrary));
    EXPECT_FALSE(Enabled(sw::kCommandExportStyleLibrary));
    Command(sw::kCommandAddStyleToLibrary);
    // The order counts: the libraries are brought up before the action runs on them. The list is
    // compared whole, so an extra call fails as well.
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"libraries", "action 1"}));
    EXPECT_TRUE(frame->PaneLayout().Manager().GetPane(wxS("ColorPalettes")).IsShown());
    EXPECT_TRUE(sw::CurrentSettings().showColorPalettesPanel);
    panel->calls.clear();
    panel->library = true;
    EXPECT_TRUE(Enabled(sw::kCommandExportStyleLibrary));
    Command(sw::kCommandExportStyleLibrary);
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"libraries", "action 7"}));
    // The panel's Embed/Remove tool posts this command: the window runs the
    // flow itself, never the panel's command again.
    panel->calls.clear();
    Command(sw::kCommandEmbedStyles);
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"embed"}));
}

TEST_F(IconMenuTest, TheStylesPanelWaitsForTheFirstFrameOrACommand)
{
    const std::shared_ptr<FakeStylesPanel> panel = m_fakePanel;
    // Counts how often the factory ran. Zero shows that the panel was put off, and one that it
    // wasn't built twice.
    int made = 0;
    sw::InstallStylesPanelFactory([panel, &made](wxWindow* parent, sw::MainFrame&) {
        ++made;
        return sw::StylesPanelParts{new wxPanel(parent), panel.get()};
    });
    WriteIconFile("sw-icon-menu-", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                   "viewBox=\"0 0 24 24\"><rect width=\"1\" height=\"1\"/></svg>");
    // The window is made by hand and not through Open, because the test has to look at it between
    // its construction and its first showing.
    sw::MainFrameOptions options;
    options.startupFile = wxString::FromUTF8(file.string());
    frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    // Not part of the window's first frame, and the enable rules the
    // start-up runs do not make it either.
    EXPECT_EQ(frame->MadeStylesPanel(), nullptr);
    EXPECT_FALSE(Enabled(sw::kCommandShowStyleLibraries));
    EXPECT_EQ(made, 0);
    frame->SetSize(1000, 700);
    frame->Show();
    // MadeStylesPanel only looks and doesn't build, so the loop can't bring about what it waits
    // for. It gives up after 400 rounds, and the check after it then reports the failure.
    for (int i = 0; i < 400 && !frame->MadeStylesPanel(); ++i)
        Settle(1);
    EXPECT_EQ(frame->MadeStylesPanel(), panel.get()) << "made once the first frame is done";
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(Enabled(sw::kCommandShowStyleLibraries));
    // Both windows can't share the frame pointer, so the first is destroyed and the pointer
    // cleared. The events are settled before the second window is made, so that nothing is pending
    // for the old one.
    frame_test::DestroyUnasked(frame);
    frame = nullptr;
    Settle(3);

    // A command that needs it before then makes it at once.
    made = 0;
    // This window is never shown, so the first frame can't be what makes the panel. Only the
    // command is left as the cause.
    frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    EXPECT_EQ(made, 0);
    Command(sw::kCommandShowStyleLibraries);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(frame->MadeStylesPanel(), panel.get());
    // One entry although two windows used the same fake: building the panel and asking whether
    // items are enabled record nothing.
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"libraries"}));
    // Removed before the test ends, since the factory refers to the local count made.
    sw::InstallStylesPanelFactory({});
}

TEST_F(IconMenuTest, AnalyzeCleanUpKeepsOneDialog)
{
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                 "viewBox=\"0 0 24 24\"><rect width=\"1\" height=\"1\"/></svg>"));
    // The analysis dialog stays open beside the window, so a second command has to find the one
    // that is there. Comparing the pointers shows that it was kept and not replaced.
    Command(sw::kCommandAnalyzeCleanUp);
    sw::AnalyzeCleanupSvgDialog* first = Menu().GetAnalyzeCleanupDialog();
    ASSERT_NE(first, nullptr);
    Command(sw::kCommandAnalyzeCleanUp);
    EXPECT_EQ(Menu().GetAnalyzeCleanupDialog(), first);
}

// A plain icon of one shape without a badge, used where a badge command has to be refused or where
// an element is to be missing.
const char kBadgeIconForGerman[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">"
    "<rect id=\"base\" width=\"16\" height=\"16\" fill=\"#3366cc\"/></svg>";

// The analysis writes its findings, the fixes' names and the list's
// severity in the interface language, counts and element names put in as
// they are.
class IconMenuInGermanTest : public IconMenuTest {
protected:
    // Set from the result of loading the catalogue, so TearDown releases a language only if one
    // was put in place.
    bool translated = false;
    void SetUp() override
    {
        // The language is set before any test body runs, hence before a window exists, so the
        // menus and dialogs are built in it from the beginning.
        IconMenuTest::SetUp();
        long language = wxLANGUAGE_GERMAN;
        translated = sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        ASSERT_TRUE(translated) << "no German catalogue under " << sw::TranslationsFolder();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the window goes while its language is still in place, and the
        // language is released after it.
        IconMenuTest::TearDown();
        if (translated)
            sw::ReleaseInterfaceLanguage();
    }
};

TEST_F(IconMenuInGermanTest, AnalyzeCleanUpShowsItsFindingsInGerman)
{
    // Each element is there to raise one finding: a rect for the basic shapes, a hidden path for
    // the hidden elements, and an empty group for the empty groups.
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                 "viewBox=\"0 0 24 24\"><rect id=\"box\" x=\"1\" y=\"1\" width=\"5\" "
                                 "height=\"5\"/><path d=\"M2 20H6\" visibility=\"hidden\"/><g/></svg>"));
    Command(sw::kCommandAnalyzeCleanUp);
    sw::AnalyzeCleanupSvgDialog* dialog = Menu().GetAnalyzeCleanupDialog();
    ASSERT_NE(dialog, nullptr);
    // Found by the English the bridge reports; shown in German.
    const struct {
        const char* english;
        const char* title;
        const char* details;
        const char* elements;
        const char* fix;
    } expected[] = {
        {"Basic shapes can be converted to paths", "Grundformen können in Pfade umgewandelt werden",
         "1 Grundform kann in bearbeitbare Pfade umgewandelt werden.", "box", "In Pfade umwandeln"},
        {"Hidden elements", "Ausgeblendete Elemente", "1 Element ist ausgeblendet und noch im SVG gespeichert.",
         "Pfad #", "Ausgeblendete Elemente löschen"},
        // The element's kind is a noun, apart from the Group command's verb.
        {"Empty groups", "Leere Gruppen", "1 Gruppe enthält keine untergeordneten Elemente.", "Gruppe #",
         "Leere Gruppen löschen"},
    };
    // Each finding carries its texts twice, a plain English set and a shown set. The loops below
    // search by the English title and compare the shown one, so a title that got translated would
    // not be found at all.
    const std::vector<sw::CleanupIssue>& issues = dialog->Issues();
    for (const auto& c : expected) {
        SCOPED_TRACE(c.english);
        const sw::CleanupIssue* found = nullptr;
        for (const sw::CleanupIssue& issue : issues)
            if (issue.title == c.english)
                found = &issue;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->shownTitle, wxString::FromUTF8(c.title));
        EXPECT_EQ(found->shownDetails, wxString::FromUTF8(c.details));
        EXPECT_NE(found->shownElements.Find(wxString::FromUTF8(c.elements)), wxNOT_FOUND) << found->shownElements;
        EXPECT_EQ(sw::CleanupActionLabel(found->action), wxString::FromUTF8(c.fix));
    }
    // The report the bridge gives keeps the English.
    const sw::CleanupIssue* hidden = nullptr;
    for (const sw::CleanupIssue& issue : issues)
        if (issue.title == "Hidden elements")
            hidden = &issue;
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->details, "1 element(s) are hidden and still stored in the SVG.");
    // A position of 0 means the text begins with the English word, so a German one in front would
    // fail too.
    EXPECT_EQ(hidden->elementsText.Find(wxS("Path #")), 0) << hidden->elementsText;
    for (const sw::CleanupIssue& issue : issues) {
        if (issue.title == "Empty groups") {
            EXPECT_EQ(issue.elementsText.Find(wxS("Group #")), 0) << issue.elementsText;
        }
    }
    // The Group command's menu text keeps its verb.
    const sw::EditorAction* group = sw::FindAction(sw::kCommandGroup);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(wxMenuItem::GetLabelText(sw::ActionMenuText(*group)), wxS("Gruppieren"));
    bool reported = false;
    // The report is built from the same issues the German dialog holds. It must take the English
    // fields, since a program reading it can't know the interface language.
    const nlohmann::json report = swmcp::MakeCleanupReportJson(issues);
    for (const auto& entry : report["issues"])
        reported = reported || entry["title"] == "Basic shapes can be converted to paths";
    EXPECT_TRUE(reported);
    ASSERT_GT(dialog->IssueList()->GetItemCount(), 0);
    EXPECT_EQ(dialog->IssueList()->GetItemText(0, 0), wxS("Vorschlag"));
    wx_gui_test::KeepWindowShot(dialog, wxS("analyze-cleanup-german"));
}

// Selecting a finding's elements after they left the icon: the layers
// list's reason in English for the bridge, in German in the dialog's box.
TEST_F(IconMenuInGermanTest, SelectingElementsThatLeftTheIconSaysSoInGerman)
{
    ASSERT_NO_FATAL_FAILURE(Open(kBadgeIconForGerman));
    // Two results from one refusal: error is the finished English text, while reason keeps enough
    // to write the sentence again in the interface language, including the number of ordinals that
    // decides singular or plural.
    std::string error;
    sw::TextNote reason;
    EXPECT_FALSE(sw::CurrentEditorHost().SelectElementsByOrdinals({999999u, 999998u}, error, &reason));
    EXPECT_EQ(error, "Ordinal(s) not found: 999999, 999998");
    EXPECT_EQ(ShownNote(reason), wxS("Ordnungsnummern nicht gefunden: 999999, 999998"));
    // One missing ordinal takes the form of one.
    EXPECT_FALSE(sw::CurrentEditorHost().SelectElementsByOrdinals({999999u}, error, &reason));
    EXPECT_EQ(error, "Ordinal(s) not found: 999999");
    EXPECT_EQ(ShownNote(reason), wxS("Ordnungsnummer nicht gefunden: 999999"));
}

// A cutout whose mask left the icon refuses in English below the window;
// the badge command's box shows it looked up in the catalogue.
TEST_F(IconMenuInGermanTest, ABadgeCutoutRefusalReadsInGerman)
{
    ASSERT_NO_FATAL_FAILURE(Open(kBadgeIconForGerman));
    const std::uint32_t base = static_cast<std::uint32_t>(ById("base")->serial());
    // The command is executed directly and not submitted to the history, to get at its own
    // wording. The base shape exists, so the missing mask alone causes the refusal.
    sw::MaskSubtractCommand cut(Model(), 999999u, {base});
    std::string english;
    // If nothing is thrown, english stays empty and the comparison after it fails, so the refusal
    // itself is tested too.
    try {
        cut.execute();
    } catch (const std::exception& refusal) {
        english = refusal.what();
    }
    EXPECT_EQ(english, "The badge mask or a shape to cut is no longer in the icon.");
    EXPECT_EQ(ShownMessage(sw::TextNote(), english),
              wxString::FromUTF8("Die Maske des Abzeichens oder eine auszuschneidende Form ist nicht mehr im Icon."));
}

// The bridge's badge refusals stay English with a German interface; the
// menu's box shows the same refusal in German.
TEST_F(IconMenuInGermanTest, TheBridgesBadgeRefusalsStayEnglishWhileTheMenusBoxShowsGerman)
{
    const std::string tooComplex =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
        "<rect id=\"base\" x=\"0\" y=\"0\" width=\"24\" height=\"24\" fill=\"#3366cc\"/>"
        "<g id=\"badge\"><path id=\"p\" d=\"M8888888888888888888888888888888812 2a1 10 1 0 0.001 8z\" "
        "fill=\"none\" stroke=\"#000\" stroke-width=\"1\" stroke-dasharray=\"0.8 0.4\"/></g></svg>";
    // Each row is run two ways on the same icon: by a direct call with a reply string, which must
    // answer in English, and as the menu command, which must show German. The texts are compared
    // by their beginning because a limit may follow.
    const struct {
        const char* name;
        std::string svg;
        bool selectBadge;
        int command;
        const char* english;  // the whole reply, or its start where a limit is put in
        const char* german;
    } cases[] = {
        {"a cutout with nothing selected", kBadgeIconForGerman, false, sw::kCommandBadgeCutout,
         "You must select the overlay badge elements or its group to perform the cutout.",
         "Sie müssen die Elemente des Overlay-Abzeichens oder seine Gruppe auswählen, um die Aussparung zu "
         "erstellen."},
        {"a shadow with nothing selected", kBadgeIconForGerman, false, sw::kCommandBadgeShadow,
         "You must select the overlay badge elements or its group to perform the shadow creation.",
         "Sie müssen die Elemente des Overlay-Abzeichens oder seine Gruppe auswählen, um den Schatten zu erstellen."},
        {"a badge too complex to outline", tooComplex, true, sw::kCommandBadgeCutout,
         "The stroke is too complex to outline: the result needs more than ",
         "Die Kontur ist zu komplex zum Umwandeln: das Ergebnis bräuchte mehr als "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Open(c.svg));
        if (c.selectBadge)
            Select({"badge"});
        wxString reply;
        // Passing a string for the reply makes the action report there, as the bridge does, and no
        // box has to be answered.
        const bool done = c.command == sw::kCommandBadgeCutout ? Menu().BadgeOverlayCutout(1, &reply)
                                                               : Menu().BadgeOverlayShadow(1, &reply);
        EXPECT_FALSE(done);
        EXPECT_TRUE(reply.StartsWith(wxString::FromUTF8(c.english))) << reply;

        messages.clear();
        // The menu run begins from the same selection as the direct one, whatever the refused call
        // did with it. The dialog is confirmed, so the refusal comes from the action and not from
        // a cancelled dialog.
        if (c.selectBadge)
            Select({"badge"});
        Menu().SetDialogRunner([](wxDialog&) { return int(wxID_OK); });
        Command(c.command);
        Menu().SetDialogRunner({});
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.StartsWith(wxString::FromUTF8(c.german))) << messages[0].text;
    }

    // An offset out of range comes only from the bridge: English.
    ASSERT_NO_FATAL_FAILURE(Open(kBadgeIconForGerman));
    Select({"base"});
    wxString reply;
    // An element is selected, so the check for a missing selection is passed and the offset itself
    // is refused.
    EXPECT_FALSE(Menu().BadgeOverlayShadow(std::nan(""), &reply));
    EXPECT_EQ(reply, wxS("The badge offset must be a finite number within the supported range."));
}

// --- badges ---

const char kBadgeIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">"
    "<rect id=\"base\" x=\"0\" y=\"0\" width=\"16\" height=\"16\" fill=\"#3366cc\"/>"
    "<rect id=\"locked\" x=\"0\" y=\"0\" width=\"16\" height=\"4\" fill=\"#00cc00\"/>"
    "<g id=\"badge\"><circle id=\"dot\" cx=\"12\" cy=\"12\" r=\"3\" fill=\"#ff0000\"/></g></svg>";

TEST_F(IconMenuTest, BadgeActionsRefuseBadInputWithTheirMessages)
{
    ASSERT_NO_FATAL_FAILURE(Open(kBadgeIcon));
    wxString message;
    // Without a selection, a valid offset of 1 must still be refused, each action with its own
    // sentence. The selection is made only afterwards, so the offsets below are judged on their
    // own.
    EXPECT_FALSE(Menu().BadgeOverlayCutout(1, &message));
    EXPECT_EQ(message, wxS("You must select the overlay badge elements or its group to perform the cutout."));
    EXPECT_FALSE(Menu().BadgeOverlayShadow(1, &message));
    EXPECT_EQ(message, wxS("You must select the overlay badge elements or its group to perform the shadow creation."));
    Select({"badge"});
    // Not a number, infinity, and two finite values beyond what a float holds, about 3.4e38. A
    // double of 1e39 is finite and would become infinite on conversion, so a test for finiteness
    // alone is not enough.
    for (const double offset : {std::nan(""), 1e39, -1e39, HUGE_VAL}) {
        // Emptied each round, so a call that gave no message can't pass on the text of the round
        // before.
        message.clear();
        EXPECT_FALSE(Menu().BadgeOverlayCutout(offset, &message));
        EXPECT_EQ(message, wxS("The badge offset must be a finite number within the supported range."));
    }
    EXPECT_FALSE(History().CanUndo());
}

TEST_F(IconMenuTest, FirstBadgeDialogProposesByCanvasSize)
{
    // A canvas of 16 proposes 1 and one of 10 proposes 0. The remembered values are emptied for
    // each size, since a remembered value would hide the proposal.
    for (const auto& [size, expected] : {std::pair<int, double>{16, 1}, {10, 0}}) {
        const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(size) +
                                "\" height=\"" + std::to_string(size) + "\" viewBox=\"0 0 " + std::to_string(size) +
                                " " + std::to_string(size) + "\"><rect width=\"1\" height=\"1\"/></svg>";
        ASSERT_NO_FATAL_FAILURE(Open(svg));
        sw::LastBadgeActionValues() = {};
        // -1 is neither proposal, so a dialog that never opened shows as a failure.
        double proposed = -1;
        Menu().SetDialogRunner([&](wxDialog& dialog) {
            proposed = dynamic_cast<sw::BadgeActionDialog&>(dialog).GetValueField()->GetValue();
            return int(wxID_CANCEL);
        });
        Command(sw::kCommandBadgeCutout);
        EXPECT_EQ(proposed, expected) << size;
        // The runner refers to a variable of this loop round, so it is removed before that
        // variable ends and before the window is closed.
        Menu().SetDialogRunner({});
        frame_test::DestroyUnasked(frame);
        frame = nullptr;
        Settle(3);
    }
}

TEST_F(IconMenuTest, CutoutSubtractsTheGrownBadgeFromUnlockedShapesAsOneStep)
{
    ASSERT_NO_FATAL_FAILURE(Open(kBadgeIcon));
    sw::ElementListPanel* list = frame->Layers().List();
    // The lock is set through the layers list, so the row is found by its element and not by a
    // fixed number, which would depend on how the list orders and unfolds its rows.
    for (int row = 0; row < list->RowCount(); ++row)
        if (list->Row(row).element == ById("locked"))
            list->ToggleLock(row);
    const std::string lockedBefore = Attr("locked", "height");
    Select({"badge"});
    wxString message;
    ASSERT_TRUE(Menu().BadgeOverlayCutout(1, &message)) << message;
    EXPECT_EQ(History().UndoCount(), 1u);
    // The base is now a path with a piece taken out, still under its own id. The badge that did
    // the cutting must remain the circle it was, with its centre untouched: its outline and the
    // growth by 1 belong to the mask only.
    ASSERT_NE(ById("base"), nullptr);
    EXPECT_EQ(ById("base")->id(), wxlunasvg::ElementID::Path);
    ASSERT_EQ(ById("badge")->childCount(), 1);
    EXPECT_NE(ById("badge")->firstChildElement()->id(), wxlunasvg::ElementID::Path);
    EXPECT_EQ(ById("badge")->firstChildElement()->getAttribute("cx"), "12");
    // A locked shape isn't even converted to a path, so its kind is checked along with its height.
    EXPECT_EQ(ById("locked")->id(), wxlunasvg::ElementID::Rect);
    EXPECT_EQ(Attr("locked", "height"), lockedBefore);
    frame->RepaintCanvas();
    Settle(5);
    wx_gui_test::KeepWindowShot(frame, wxS("icon-menu-badge-cutout"));
    // Undo has to give back the rect as a rect, not as a path of the same outline.
    History().Undo();
    EXPECT_EQ(ById("base")->id(), wxlunasvg::ElementID::Rect);
    EXPECT_EQ(Attr("base", "width"), "16");
}

TEST_F(IconMenuTest, ShadowSitsBlackAndFaintDirectlyUnderTheBadge)
{
    ASSERT_NO_FATAL_FAILURE(Open(kBadgeIcon));
    Select({"badge"});
    wxString message;
    ASSERT_TRUE(Menu().BadgeOverlayShadow(1, &message)) << message;
    EXPECT_EQ(History().UndoCount(), 1u);
    // Directly beneath the badge's lowest element, in its parent, and
    // selected.
    wxlunasvg::SVGElement* shadow = ById("badge")->firstChildElement();
    ASSERT_EQ(ById("badge")->childCount(), 2);
    wxlunasvg::SVGElement* dot = shadow->nextSiblingElement();
    EXPECT_NE(dot->id(), wxlunasvg::ElementID::Path);
    EXPECT_EQ(dot->getAttribute("fill"), "#ff0000");
    EXPECT_EQ(shadow->getAttribute("fill"), "#000000");
    EXPECT_DOUBLE_EQ(std::stod(shadow->getAttribute("opacity")), 0.1);
    // The new shadow is what the user is likely to adjust next, so it and nothing else is
    // selected, in place of the badge.
    const std::vector<wxlunasvg::SVGElement*> selection = frame->Layers().Selection();
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection.front(), shadow);
    frame->RepaintCanvas();
    Settle(5);
    wx_gui_test::KeepWindowShot(frame, wxS("icon-menu-badge-shadow"));
    History().Undo();
    EXPECT_EQ(ById("badge")->childCount(), 1);
}

// A badge whose dashed stroke lies where no outline can be built within the
// work budget: cutout and shadow, from the menu and as the bridge calls
// them, show the refusal and leave the icon and its history as they were.
TEST_F(IconMenuTest, BadgeActionsRefusedByTheOutlineChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(
        Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
             "<rect id=\"base\" x=\"0\" y=\"0\" width=\"24\" height=\"24\" fill=\"#3366cc\"/>"
             "<g id=\"badge\"><path id=\"p\" d=\"M8888888888888888888888888888888812 2a1 10 1 0 0.001 8z\" "
             "fill=\"none\" stroke=\"#000\" stroke-width=\"1\" stroke-dasharray=\"0.8 0.4\"/></g></svg>"));
    const std::string before = Svg();
    // Both commands are tried on the same window. This works only because each refusal leaves the
    // icon as it was, which is checked after both the direct call and the menu run.
    for (const int command : {sw::kCommandBadgeCutout, sw::kCommandBadgeShadow}) {
        SCOPED_TRACE(command);
        Select({"badge"});
        wxString message;
        const bool done = command == sw::kCommandBadgeCutout ? Menu().BadgeOverlayCutout(1, &message)
                                                             : Menu().BadgeOverlayShadow(1, &message);
        EXPECT_FALSE(done);
        EXPECT_NE(message.Find(wxS("The stroke is too complex to outline")), wxNOT_FOUND) << message;
        EXPECT_EQ(Svg(), before);
        EXPECT_FALSE(History().CanUndo());
        // An empty name means that no transaction is open. The refusal comes while the outline is
        // worked out and must not leave the action half begun.
        EXPECT_EQ(History().GetTransactionName(), "");

        messages.clear();
        Select({"badge"});
        Menu().SetDialogRunner([](wxDialog&) { return int(wxID_OK); });
        Command(command);
        Menu().SetDialogRunner({});
        // Exactly one box: the refusal is neither swallowed nor reported a second time by the code
        // around it.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].text.Find(wxS("The stroke is too complex to outline")), wxNOT_FOUND)
            << messages[0].text;
        EXPECT_EQ(Svg(), before);
        EXPECT_FALSE(History().CanUndo());
    }
    ASSERT_NE(ById("p"), nullptr);
    EXPECT_EQ(ById("p")->id(), wxlunasvg::ElementID::Path);
}

// The circle covers 9 to 15 both ways and the bar 8 to 16 by 11 to 13, so the parts overlap and
// the silhouette really needs a union.
const char kTwoPartBadgeIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">"
    "<rect id=\"base\" x=\"0\" y=\"0\" width=\"16\" height=\"16\" fill=\"#3366cc\"/>"
    "<g id=\"badge\"><circle id=\"dot\" cx=\"12\" cy=\"12\" r=\"3\" fill=\"#ff0000\"/>"
    "<rect id=\"bar\" x=\"8\" y=\"11\" width=\"8\" height=\"2\" fill=\"#ffffff\"/></g></svg>";

// The badge's silhouette is the union of its parts, worked off the window's
// thread behind the progress window: the result comes as the action's one
// step, and Cancel, from the menu or while the bridge waits, leaves the
// icon and its history as they were, the bridge told why.
TEST_F(IconMenuTest, TheBadgesUnionIsWorkedApartAndCancelLeavesTheIcon)
{
    enum class Then { Finish, Cancel };
    ASSERT_NO_FATAL_FAILURE(Open(kTwoPartBadgeIcon));
    const std::string before = Svg();
    // Eight runs on one window: both callers, both actions, and each cancelled before it is
    // finished. A finished run ends with an undo, so the next cancelled one can again expect that
    // there is nothing to undo.
    for (const bool fromBridge : {false, true}) {
        for (const bool cutout : {true, false}) {
            for (const Then then : {Then::Cancel, Then::Finish}) {
                SCOPED_TRACE(std::string(fromBridge ? "bridge " : "menu ") + (cutout ? "cutout " : "shadow ") +
                             (then == Then::Cancel ? "cancel" : "finish"));
                Select({"badge"});
                // Holds the workers back until they are released. Without it a quick union could
                // be done before the progress window appears, and Cancel would have nothing to
                // stop.
                HeldPathWorker held;
                bool editorDisabled = false;
                // Runs when the progress window has appeared. Cancel is pressed before the workers
                // are released, so the result can't arrive ahead of it.
                ProgressWatch watch([&](qvProgressDialog& dialog) {
                    editorDisabled = !frame->IsEnabled();
                    if (then == Then::Cancel)
                        PressCancel(dialog);
                    held.Release();
                });
                wxString reply;
                bool done = false;
                messages.clear();
                if (fromBridge) {
                    done = cutout ? Menu().BadgeOverlayCutout(1, &reply) : Menu().BadgeOverlayShadow(1, &reply);
                } else {
                    Menu().SetDialogRunner([](wxDialog&) { return int(wxID_OK); });
                    Command(cutout ? sw::kCommandBadgeCutout : sw::kCommandBadgeShadow);
                    Menu().SetDialogRunner({});
                }
                watch.Stop();
                EXPECT_TRUE(watch.Saw());
                // The window is disabled while the work goes on, so the icon can't be edited
                // beneath the action, and it must be usable again on both ways out.
                EXPECT_TRUE(editorDisabled);
                EXPECT_TRUE(frame->IsEnabled());
                EXPECT_FALSE(held.OnWindowThread());
                // Cancel is the user's own choice and gets no box. The streamed front() is
                // evaluated only when the check fails, and then the list has an entry.
                EXPECT_TRUE(messages.empty()) << messages.front().text;
                EXPECT_EQ(History().GetTransactionName(), "");
                // On this path only a direct caller learns the outcome, through its reply. The
                // menu run leaves done at false by itself, so that check says something only for
                // the bridge.
                if (then == Then::Cancel) {
                    EXPECT_FALSE(done);
                    if (fromBridge) {
                        EXPECT_EQ(reply, cutout ? wxS("The badge cutout was cancelled; nothing was changed.")
                                                : wxS("The badge shadow was cancelled; nothing was changed."));
                    }
                    EXPECT_EQ(Svg(), before);
                    EXPECT_FALSE(History().CanUndo());
                    continue;
                }
                if (fromBridge) {
                    EXPECT_TRUE(done) << reply;
                }
                EXPECT_EQ(History().UndoCount(), 1u);
                EXPECT_NE(Svg(), before);
                if (cutout) {
                    ASSERT_NE(ById("base"), nullptr);
                    EXPECT_EQ(ById("base")->id(), wxlunasvg::ElementID::Path);
                } else {
                    // The shadow is one new element beside the circle and the bar, since it is
                    // made from the union and not once per part.
                    EXPECT_EQ(ById("badge")->childCount(), 3);
                }
                History().Undo();
                EXPECT_EQ(Svg(), before);
            }
        }
    }
}

// A badge of one part over generated shapes: no union to make, and the
// mask's subtraction from every shape is worked off the window's thread
// behind the progress window; Cancel leaves the icon, the result is the
// action's one step.
TEST_F(IconMenuTest, TheCutoutsSubtractionIsWorkedApart)
{
    // The seed is fixed and the sequence of std::mt19937 is set by the standard, so the shapes are
    // the same in each run and a failure can be repeated.
    std::mt19937 random(96);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">";
    std::vector<std::string> shapes;
    for (int i = 0; i < 12; ++i) {
        shapes.push_back("s" + std::to_string(i));
        // Corners from 0 to 7 and sides of 8 keep the squares between 0 and 15, so they lie within
        // the canvas of 16 and overlap one another.
        const int x = static_cast<int>(random() % 8), y = static_cast<int>(random() % 8);
        svg += "<path id=\"" + shapes.back() + "\" fill=\"#3366cc\" d=\"M" + std::to_string(x) + " " +
               std::to_string(y) + "h8v8h-8z\"/>";
    }
    svg += "<g id=\"badge\"><circle id=\"dot\" cx=\"11\" cy=\"11\" r=\"4\" fill=\"#ff0000\"/></g></svg>";
    ASSERT_NO_FATAL_FAILURE(Open(svg));
    const std::string before = Svg();
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "finish");
        Select({"badge"});
        HeldPathWorker held;
        // The same hold and release as with the union: on the cancelling round the button is
        // pressed while the subtraction is still waiting, and the finishing round merely lets it
        // go on.
        ProgressWatch watch([&](qvProgressDialog& dialog) {
            if (cancel)
                PressCancel(dialog);
            held.Release();
        });
        messages.clear();
        Menu().SetDialogRunner([](wxDialog&) { return int(wxID_OK); });
        Command(sw::kCommandBadgeCutout);
        Menu().SetDialogRunner({});
        watch.Stop();
        EXPECT_TRUE(watch.Saw());
        EXPECT_FALSE(held.OnWindowThread());
        EXPECT_TRUE(messages.empty());
        if (cancel) {
            EXPECT_EQ(Svg(), before);
            EXPECT_FALSE(History().CanUndo());
            continue;
        }
        EXPECT_EQ(History().UndoCount(), 1u);
        int cut = 0;
        // Counts the shapes that are still found both in the element model and in the written
        // icon. A shape lost or renamed by the subtraction lowers the count below twelve.
        for (const std::string& id : shapes)
            cut += ById(id.c_str()) && Svg().find("id=\"" + id + "\"") != std::string::npos ? 1 : 0;
        EXPECT_EQ(cut, static_cast<int>(shapes.size()));
        EXPECT_NE(Svg(), before);
        History().Undo();
        EXPECT_EQ(Svg(), before);
    }
}

// A convex badge of N corners 0.25 apart: its grown copy needs 4
// points for each of its N + 1 polyline points, so the offset's budget of
// 100,000 points refuses it at once from 25,000 corners on. Generated
// sizes around that bound: from it on the shadow gives the offset's own
// refusal; a refusal leaves the icon and its history as they were; and the
// offset is worked on a worker while the window's thread answers.
TEST_F(IconMenuTest, TheBadgesOffsetAnswersItsOwnBoundOffTheWindowsThread)
{
    // Puts the corners on a circle of radius 1000 round 1200, 1200, so they stay between 200 and
    // 2200 on a canvas of 2400. At 25,000 corners the spacing is 2 * pi * 1000 / 25000, about
    // 0.25, and three decimals keep neighbours apart.
    const auto polygon = [](int corners) {
        std::string d;
        char piece[64];
        for (int i = 0; i < corners; ++i) {
            const double angle = 2 * M_PI * i / corners;
            std::snprintf(piece, sizeof piece, "%s%.3f %.3f", i ? " L" : "M", 1200 + 1000 * std::cos(angle),
                          1200 + 1000 * std::sin(angle));
            d += piece;
        }
        return d + "Z";
    };
    std::mt19937 random(176);
    // The bound from both sides: 24,999 corners need 4 * 25,000 = 100,000 points, which is just
    // allowed, and 25,000 need 100,004, which is not. The drawn sizes lie between 20,000 and
    // 24,997 and between 25,002 and 40,001.
    std::vector<int> sizes{24998, 24999, 25000, 25001};
    for (int i = 0; i < 2; ++i) {
        sizes.push_back(20000 + static_cast<int>(random() % 4998));
        sizes.push_back(25002 + static_cast<int>(random() % 15000));
    }
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        const int corners = sizes[k];
        SCOPED_TRACE(corners);
        const std::string d = polygon(corners);
        // The offset is first asked directly, to learn the wording of its refusal. It stays empty
        // if the offset succeeds. Below the bound nothing is demanded, so a refusal for another
        // reason doesn't fail the test there.
        std::string expected;
        try {
            sw::OffsetPathDataUtf8(d, 1.f);
        } catch (const std::exception& error) {
            expected = error.what();
        }
        if (corners >= 25000) {
            EXPECT_NE(expected.find("needs more than 100000 points"), std::string::npos) << expected;
        }
        ASSERT_NO_FATAL_FAILURE(
            Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 2400 2400\">"
                 "<rect id=\"base\" width=\"2400\" height=\"2400\" fill=\"#3366cc\"/>"
                 "<path id=\"badge\" fill=\"#ff0000\" d=\"M0 0h1v1z\"/></svg>"));
        // Data this long is given to the element directly, past what an
        // opened file's check reads at once.
        ById("badge")->setAttribute("d", d);
        Model()->updateLayout();
        // Taken after the long path was put in, so an unchanged icon is compared with the one the
        // action really saw. Setting the attribute made no undo step, so an empty history still
        // means that nothing was done.
        const std::string before = Svg();
        Select({"badge"});
        // The first sizes hold the workers until the progress window shows:
        // the window's thread answers its timer meanwhile.
        const bool hold = k < 2;
        std::unique_ptr<HeldPathWorker> held = hold ? std::make_unique<HeldPathWorker>() : nullptr;
        bool sawProgress = false;
        wxTimer watcher;
        // The timer's events are handled on the window's thread. That they arrive while the action
        // is waiting is the proof that this thread is not blocked; the release depends on it, so a
        // blocked thread would never let the worker go.
        watcher.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (selection_test_support::ShownProgressWindow())
                sawProgress = true;
            if (sawProgress && held)
                held->Release();
        });
        if (hold)
            watcher.Start(10);
        wxString reply;
        const bool done = Menu().BadgeOverlayShadow(1, &reply);
        // Stopped before held is reset, because the handler uses that pointer.
        watcher.Stop();
        if (hold) {
            EXPECT_TRUE(sawProgress);
            EXPECT_GT(held->Arrived(), 0);
            EXPECT_FALSE(held->OnWindowThread());
            held.reset();
        }
        EXPECT_EQ(History().GetTransactionName(), "");
        if (corners >= 25000) {
            // The user must get the offset's own sentence, with its limit, and not a general one
            // put in its place.
            EXPECT_EQ(reply.utf8_string(), expected);
        }
        if (!done) {
            EXPECT_FALSE(reply.empty());
            EXPECT_EQ(Svg(), before);
            EXPECT_FALSE(History().CanUndo());
        } else {
            // Below the bound the shadow may succeed, and then it is one step. No undo is needed
            // before the next size, since each size opens a window of its own.
            EXPECT_EQ(History().UndoCount(), 1u);
        }
    }
}

TEST_F(IconMenuTest, PlacedOverlayFileFitsTheWholeCanvas)
{
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
                                 "viewBox=\"0 0 16 16\"/>"));
    const fs::path badge = fs::temp_directory_path() / "sw-icon-menu-CheckOverlay.svg";
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the command reads it.
    std::ofstream(badge) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" "
                            "viewBox=\"0 0 10 10\"><rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" "
                            "fill=\"#ff0000\"/></svg>";
    wxString message;
    const bool placed = Menu().PlaceBadgeOverlayFile(wxString::FromUTF8(badge.string()), &message, false);
    // Removed before the assertion, which may leave the test, so that a failure leaves no file
    // behind.
    fs::remove(badge);
    ASSERT_TRUE(placed) << message;
    // The placed overlay takes its id from the file's name without the extension.
    EXPECT_NE(ById("sw-icon-menu-CheckOverlay"), nullptr);
    EXPECT_EQ(History().UndoCount(), 1u);
    Model()->updateLayout();
    // The badge's 10 units are scaled by 1.4 to 14, which leaves a margin of 1 on each side of the
    // canvas of 16. The icon had no shapes before, so the model's box is the overlay's alone.
    const wxlunasvg::Box box = Model()->boundingBox();
    EXPECT_NEAR(box.x, 1, 1e-3);
    EXPECT_NEAR(box.y, 1, 1e-3);
    EXPECT_NEAR(box.w, 14, 1e-3);
    EXPECT_NEAR(box.h, 14, 1e-3);
}

// --- the keys ---

TEST_F(IconMenuTest, TheKeysReachTheirCommandsWithTheirDialogsAnswered)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                 "viewBox=\"0 0 24 24\"><rect id=\"r\" x=\"2\" y=\"4\" width=\"10\" "
                                 "height=\"4\" fill=\"#ff0000\"/><g id=\"badge\"><circle id=\"dot\" "
                                 "cx=\"18\" cy=\"18\" r=\"3\" fill=\"#00aa00\"/></g></svg>"));
    std::vector<std::string> opened;
    Menu().SetDialogRunner([&](wxDialog& dialog) {
        if (auto* square = dynamic_cast<sw::SquareSizeDialog*>(&dialog)) {
            // Resize Icon is a kind of square size dialog, so the general cast has already
            // succeeded and the narrower one tells the two apart. Confirming 24 by 24 keeps the
            // canvas size, so the rect is still where the fit further down expects it.
            opened.push_back(dynamic_cast<sw::ResizeIconDialog*>(&dialog) ? "resize icon" : "resize canvas");
            square->GetWidthField()->SetValue(24);
            square->GetHeightField()->SetValue(24);
            return int(wxID_OK);
        }
        if (dynamic_cast<sw::SvgDocumentPropertiesDialog*>(&dialog))
            opened.push_back("properties");
        else if (dynamic_cast<sw::BrightnessContrastDialog*>(&dialog))
            opened.push_back("brightness");
        else if (dynamic_cast<sw::ActionCutoutDialog*>(&dialog))
            opened.push_back("cutout");
        else if (dynamic_cast<sw::ActionShadowDialog*>(&dialog))
            opened.push_back("shadow");
        return int(wxID_CANCEL);
    });
    wxString chosenBadge;
    int badgeAsked = 0;
    // Stands in for the file dialog and counts the questions, so the key can be checked without a
    // real file being picked.
    Menu().SetBadgeFileChooser([&] {
        ++badgeAsked;
        return chosenBadge;
    });
    // Keys go to whatever window is active, so the frame is activated and the canvas given the
    // focus before each one; in a text field the same keys could mean editing. The assertion ends
    // only this lambda, so the checks after it show what is missing.
    auto key = [&](const char* keys) {
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        frame->GetCanvas()->SetFocus();
        real_input::Drain();
        real_input::Key(keys);
    };
    key("ctrl+y");
    key("shift+ctrl+y");
    key("ctrl+alt+Return");
    key("shift+ctrl+b");
    EXPECT_EQ(opened, (std::vector<std::string>{"resize icon", "resize canvas", "properties", "brightness"}));

    key("alt+ctrl+y");
    // The rect begins at 2 and the badge lies to its right, reaching 21, so the picture is wider
    // than it is high and the rect's left side must land on the canvas edge.
    EXPECT_NEAR(Num("r", "x"), 0, 1e-3);
    EXPECT_EQ(History().GetTransactionName(), "");

    Select({"r"});
    key("shift+alt+f");
    EXPECT_EQ(Attr("r", "fill").rfind("url(#", 0), 0u) << Attr("r", "fill");

    key("ctrl+F5");
    EXPECT_EQ(badgeAsked, 1);
    Select({"badge"});
    // Only the two badge dialogs are to be counted from here. Both are cancelled by the runner, so
    // the second key finds the badge as the first one did.
    opened.clear();
    key("ctrl+F6");
    key("ctrl+F7");
    EXPECT_EQ(opened, (std::vector<std::string>{"cutout", "shadow"}));
}


// In Russian, whose words are long, the list of Analyze and Clean Up shows
// each severity and each fix whole ("Предложение", "Преобразовать в
// контуры"), and every heading.
class IconMenuInRussianTest : public IconMenuTest {
protected:
    // As with German, true only once the catalogue is in place, so that TearDown does not release
    // a language that was never set.
    bool translated = false;
    void SetUp() override
    {
        IconMenuTest::SetUp();
        long language = wxLANGUAGE_RUSSIAN;
        translated = sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        ASSERT_TRUE(translated) << "no Russian catalogue under " << sw::TranslationsFolder();
    }
    void TearDown() override
    {
        IconMenuTest::TearDown();
        if (translated)
            sw::ReleaseInterfaceLanguage();
    }
};

TEST_F(IconMenuInRussianTest, AnalyzeCleanUpShowsItsSeveritiesAndFixesWhole)
{
    // The elements are chosen to raise several kinds of finding, so that the list has more than
    // two rows and its columns hold different texts to measure.
    ASSERT_NO_FATAL_FAILURE(Open("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                 "viewBox=\"0 0 24 24\"><rect id=\"box\" x=\"1.3\" y=\"1\" width=\"5\" "
                                 "height=\"5\" stroke=\"#000\" stroke-width=\"2\"/><circle cx=\"9\" cy=\"9\" r=\"3\"/>"
                                 "<path d=\"M2 20H6\" visibility=\"hidden\"/><g/></svg>"));
    Command(sw::kCommandAnalyzeCleanUp);
    sw::AnalyzeCleanupSvgDialog* dialog = Menu().GetAnalyzeCleanupDialog();
    ASSERT_NE(dialog, nullptr);
    wxListCtrl* list = nullptr;
    for (wxWindow* child : dialog->GetChildren())
        if (auto* found = dynamic_cast<wxListCtrl*>(child))
            list = found;
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->GetItemCount(), 2);
    // Widths are measured on the list's own surface and in its own font. Another font would give
    // widths that say nothing about what fits in its columns.
    wxClientDC dc(list);
    dc.SetFont(list->GetFont());
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        wxListItem heading;
        // The mask tells GetColumn which parts to fill in; without it the heading's text would not
        // be asked for.
        heading.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, heading);
        SCOPED_TRACE(heading.GetText().utf8_string());
        EXPECT_LE(dc.GetTextExtent(heading.GetText()).x, list->GetColumnWidth(column)) << "the heading";
        // Column 0 holds the severity and column 3 the fix, and these must be readable whole. In
        // the other columns only the heading is held to that.
        if (column != 0 && column != 3)
            continue;
        for (long row = 0; row < list->GetItemCount(); ++row)
            EXPECT_LT(dc.GetTextExtent(list->GetItemText(row, column)).x, list->GetColumnWidth(column))
                << list->GetItemText(row, column).utf8_string();
    }

    // The summary counts the issues and each severity, each count in the
    // form of its own number.
    const auto form = [](long n) {
        // Gives 0, 1 or 2 for the Russian form of a number. 21 ends in 1 and is not 11, so it
        // takes the first; 22 ends in 2 and lies outside the teens, so it takes the second; 12
        // also ends in 2 but lies between 10 and 19, so it takes the third, as do 5 and 11.
        return n % 10 == 1 && n % 100 != 11 ? 0 : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1 : 2;
    };
    long severities[3] = {0, 0, 0};
    for (long row = 0; row < list->GetItemCount(); ++row) {
        const wxString severity = list->GetItemText(row, 0);
        // The rows are counted from the words shown, compared with the translated ones. Whatever
        // is neither an error nor a warning counts as a suggestion.
        ++severities[severity == wxGetTranslation("Error") ? 0 : severity == wxGetTranslation("Warning") ? 1 : 2];
    }
    // The forms in each table stand in the order in which form numbers them. A severity with no
    // rows still appears in the sentence, and 0 takes the third form.
    const char* const issues[] = {"%ld проблема", "%ld проблемы", "%ld проблем"};
    const char* const errors[] = {"%ld ошибка", "%ld ошибки", "%ld ошибок"};
    const char* const warnings[] = {"%ld предупреждение", "%ld предупреждения", "%ld предупреждений"};
    const char* const suggestions[] = {"%ld рекомендация", "%ld рекомендации", "%ld рекомендаций"};
    const long count = list->GetItemCount();
    const wxString summary = wxString::Format(wxString::FromUTF8(issues[form(count)]), count) + wxS(": ") +
                             wxString::Format(wxString::FromUTF8(errors[form(severities[0])]), severities[0]) +
                             wxS(", ") +
                             wxString::Format(wxString::FromUTF8(warnings[form(severities[1])]), severities[1]) +
                             wxS(", ") +
                             wxString::Format(wxString::FromUTF8(suggestions[form(severities[2])]), severities[2]) +
                             wxS(".");
    bool shown = false;
    // The label must equal the whole sentence, so a wrong number, form or separator means that it
    // isn't found. The expected text is printed on failure.
    for (wxWindow* child : dialog->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel() == summary)
            shown = true;
    EXPECT_TRUE(shown) << summary.utf8_string();
}

}  // namespace icon_menu_test
