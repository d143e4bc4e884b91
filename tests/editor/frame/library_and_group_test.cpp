// The Element Library, Group and the canvas's Styles submenu as a person
// reaches them in the main window: real keys and clicks from xdotool. The
// palette's button and Element > "Add from Library..." open the library, a
// double-click on a tile places one element and Ctrl+Z takes it away again;
// Ctrl+A, Ctrl+G, Ctrl+S on two overlapping rectangles saves a group that
// paints exactly as the rectangles did.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/notebook.h>

#include "commands/EditorSelection.h"
#include "commands/history/CommandHistory.h"
#include "commands/library/ElementCatalogue.h"
#include "editor/actions/ActionIds.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/placement/ElementLibraryController.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/controllers/panes/ToolPaletteController.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ElementLibraryPopup.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "styles/embedded/StyleReaders.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"
#include "ui/support/RealInput.h"

namespace library_and_group_test {

namespace fs = std::filesystem;
using real_input::Key;
using real_input::Pump;
using real_input::PumpUntil;

// Two rectangles that overlap: the blue one is painted over the red one.
constexpr const char* kOverlapping =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<rect id=\"back\" x=\"2\" y=\"2\" width=\"14\" height=\"14\" fill=\"#CC3333\"/>"
    "<rect id=\"front\" x=\"8\" y=\"8\" width=\"14\" height=\"14\" fill=\"#3366CC\"/>"
    "</svg>";

constexpr const char* kRing =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><circle cx=\"12\" cy=\"12\" r=\"9\" "
    "fill=\"currentColor\"/></svg>";

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The library's ring: the inserted group carries the entry's id.
std::size_t Rings(const std::string& svg) { return Count(svg, "id=\"shapes-ring"); }

// The file's picture at 96 x 96 on white, row by row.
std::vector<std::uint8_t> Rendered(const std::string& svg)
{
    std::unique_ptr<wxlunasvg::Document> document = wxlunasvg::Document::loadFromData(svg);
    if (!document)
        return {};
    const wxlunasvg::Bitmap bitmap = document->renderToBitmap(96, 96, 0xFFFFFFFF);
    if (!bitmap.valid())
        return {};
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < bitmap.height(); ++y) {
        const std::uint8_t* row = bitmap.data() + static_cast<std::size_t>(y) * bitmap.stride();
        pixels.insert(pixels.end(), row, row + 4 * bitmap.width());
    }
    return pixels;
}

// The editor's own services (the style engine among them) without boxes:
// the information about an icon's styles is answered OK.
class QuietServices : public sw::GuiDocumentServices {
public:
    int MessageBox(const wxString&, long, const wxString&, const std::vector<wxString>&) override { return wxID_OK; }
    int MessageBoxWithCheck(const wxString&, long, const wxString&, const std::vector<wxString>&, const wxString&,
                            bool&) override
    {
        return wxID_NO;
    }
};

class LibraryAndGroupTest : public ::testing::Test {
protected:
    fs::path folder;
    sw::MainFrame* frame = nullptr;

    void SetUp() override
    {
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and a display";
        folder = fs::temp_directory_path() /
                 (std::string("sw-library-group-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        swsvg::InstallDocumentServices(std::make_unique<QuietServices>());
        // As the program does at start-up: embedded style sheets are kept.
        swsvgstyles::InstallEmbeddedStyleReaders();
    }
    void TearDown() override
    {
        if (frame) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
            frame_test::DestroyUnasked(frame);
        }
        Pump(100);
        swsvg::InstallDocumentServices(nullptr);
        if (!folder.empty())
            fs::remove_all(folder);
    }
    fs::path Write(const char* name, const std::string& svg)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << svg;
        return path;
    }
    void Start(const fs::path& icon)
    {
        sw::MainFrameOptions options;
        options.startupFile = wxString::FromUTF8(icon.string());
        options.screenPpi = 96;
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(wxSize(1100, 760));
        frame->Show();
        ASSERT_TRUE(PumpUntil([&] { return frame->ActiveDocument() != nullptr; }, 8000));
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == frame->GetCanvas(); }, 3000))
            << "the canvas never took the keyboard";
        Pump(150);
    }
    std::string Svg() const { return frame->ActiveDocument()->GetSvgText(nullptr, false).utf8_string(); }
    sw::InsertVectorElementPalette* Popup() const { return frame->ElementLibrary().Popup(); }
    bool PopupShown() const { return Popup() && Popup()->IsShown(); }
    // Waits for the library's tiles (the first showing of a group builds
    // them after a paint).
    void ExpectLibraryOpen(const char* how)
    {
        ASSERT_TRUE(PumpUntil([&] { return PopupShown(); })) << how << " did not open the library";
        ASSERT_TRUE(PumpUntil([&] { return !Popup()->SelectedTiles().empty(); })) << "no tiles after " << how;
        Pump(150);
    }
};

TEST_F(LibraryAndGroupTest, TheButtonAndTheMenuItemOpenTheLibraryADoubleClickPlacesOneElementAndUndoTakesItBack)
{
    const fs::path library(sw::GetElementLibraryFolder());
    fs::create_directories(library / "Shapes");
    std::ofstream(library / "Shapes" / "ring.svg") << kRing;
    ASSERT_NO_FATAL_FAILURE(Start(Write("icon.svg", kOverlapping)));
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(sw::kCommandAddFromLibrary));

    // The palette's button, clicked.
    wxAuiToolBar* palette = frame->ToolPalette().Palette();
    ASSERT_NE(palette, nullptr);
    const wxRect button = palette->GetToolRect(sw::kCommandElementLibrary);
    ASSERT_FALSE(button.IsEmpty());
    real_input::Click(palette, wxPoint(button.x + button.width / 2, button.y + button.height / 2));
    ASSERT_NO_FATAL_FAILURE(ExpectLibraryOpen("the palette's button"));
    // Beside the button, at its top.
    const wxPoint buttonRight = palette->ClientToScreen(wxPoint(button.GetRight(), button.y));
    EXPECT_GT(Popup()->GetScreenPosition().x, buttonRight.x);
    EXPECT_EQ(Popup()->GetScreenPosition().y, buttonRight.y);
    wx_gui_test::KeepWindowShot(frame, wxS("element-library-from-the-palette"));
    Key("Escape");
    ASSERT_TRUE(PumpUntil([&] { return !PopupShown(); }));

    // Element > Add from Library..., from its menu through the keyboard.
    ASSERT_TRUE(real_input::Activate(frame));
    frame->GetCanvas()->SetFocus();
    Pump(100);
    Key("alt+l");
    Key("Return");
    ASSERT_NO_FATAL_FAILURE(ExpectLibraryOpen("Element > Add from Library..."));
    wx_gui_test::KeepWindowShot(frame, wxS("element-library-from-the-menu"));

    // A double-click on the tile: the first click places the element and
    // closes the library; the second lands on the canvas and adds nothing.
    const std::string before = Svg();
    const std::size_t undoBefore = frame->Tools().History().UndoCount();
    sw::InsertVectorElementPalette::ElementTile* tile = Popup()->SelectedTiles().front();
    EXPECT_EQ(tile->Element().name, "Ring");
    real_input::MoveTo(tile, wxPoint(tile->GetClientSize().x / 2, tile->GetClientSize().y / 2));
    real_input::Run({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE(PumpUntil([&] { return Rings(Svg()) == 1; })) << Svg();
    Pump(300);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(Rings(Svg()), 1u) << "one element for one double-click";
    EXPECT_EQ(frame->Tools().History().UndoCount(), undoBefore + 1) << "one undo step";
    EXPECT_EQ(frame->Tools().ActiveToolId(), sw::kToolSelection);
    wx_gui_test::KeepWindowShot(frame, wxS("element-library-placed"));

    // Ctrl+Z in the canvas takes it away again, to the text before. The
    // library took the keyboard while it was open: a window manager hands it
    // back to the window once the library has gone, without one the
    // keyboard stays on no window.
    ASSERT_TRUE(real_input::Activate(frame));
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == frame->GetCanvas(); }))
        << "the canvas has the keyboard after the insertion";
    Key("ctrl+z");
    ASSERT_TRUE(PumpUntil([&] { return Rings(Svg()) == 0; })) << Svg();
    EXPECT_EQ(Svg(), before);
    wx_gui_test::KeepWindowShot(frame, wxS("element-library-undone"));
}

// The library the installation carries: its four groups as pages, and one
// of its shapes placed by a double-click as one step that Ctrl+Z takes back.
TEST_F(LibraryAndGroupTest, TheShippedLibraryShowsItsFourGroupsAndPlacesAShapeAsOneUndoStep)
{
    const fs::path library(sw::GetElementLibraryFolder());
    fs::remove_all(library);
    fs::copy(fs::path(SW_CONTENT_DIR) / "Element Library", library, fs::copy_options::recursive);
    // The other tests of the program make their own small library.
    struct Emptied {
        fs::path folder;
        ~Emptied()
        {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
            fs::create_directories(folder, ignored);
            sw::GetPredefinedElementGroups(true);
        }
    } emptied{library};
    ASSERT_NO_FATAL_FAILURE(Start(Write("icon.svg", kOverlapping)));
    wxAuiToolBar* palette = frame->ToolPalette().Palette();
    ASSERT_NE(palette, nullptr);
    const wxRect button = palette->GetToolRect(sw::kCommandElementLibrary);
    real_input::Click(palette, wxPoint(button.x + button.width / 2, button.y + button.height / 2));
    ASSERT_NO_FATAL_FAILURE(ExpectLibraryOpen("the palette's button"));

    wxNotebook* pages = Popup()->Notebook();
    std::vector<wxString> names;
    for (std::size_t i = 0; i < pages->GetPageCount(); ++i)
        names.push_back(pages->GetPageText(i));
    EXPECT_EQ(names, (std::vector<wxString>{wxS("Letters Numbers"), wxS("Shapes"), wxS("Symbols"), wxS("Xtras")}));
    std::size_t lineTwins = 0;
    for (const sw::PredefinedElementGroup& group : sw::GetPredefinedElementGroups(false)) {
        for (const sw::SwPredefinedElement& element : group.elements)
            lineTwins += element.hasLineVariant ? 1 : 0;
        EXPECT_EQ(group.name == "Xtras", group.elements.front().linePath.empty()) << group.name;
    }
    EXPECT_EQ(lineTwins, 168u) << "letters, digits, shapes and symbols";

    pages->SetSelection(1);
    ASSERT_TRUE(PumpUntil([&] {
        const auto tiles = Popup()->SelectedTiles();
        return !tiles.empty() && tiles.front()->Element().group == "Shapes";
    })) << "the Shapes page shows no tiles";
    // The shot once the page's tiles stand where its layout put them and
    // their paints are handled.
    ASSERT_TRUE(real_input::AwaitLaidOut(Popup()));
    real_input::Drain();
    wx_gui_test::KeepWindowShot(frame, wxS("element-library-shipped"));
    const std::string before = Svg();
    const std::size_t undoBefore = frame->Tools().History().UndoCount();
    sw::InsertVectorElementPalette::ElementTile* tile = Popup()->SelectedTiles().front();
    const std::string id = tile->Element().id;
    real_input::MoveTo(tile, wxPoint(tile->GetClientSize().x / 2, tile->GetClientSize().y / 2));
    real_input::Run({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE(PumpUntil([&] { return Count(Svg(), "id=\"" + id) == 1; })) << Svg();
    // Every event of the double click handled, so that a second placement
    // would have come by now.
    real_input::Drain();
    EXPECT_EQ(frame->Tools().History().UndoCount(), undoBefore + 1) << "one undo step";
    wx_gui_test::KeepWindowShot(frame, wxS("element-library-shipped-placed"));

    ASSERT_TRUE(real_input::Activate(frame));
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == frame->GetCanvas(); }));
    Key("ctrl+z");
    ASSERT_TRUE(PumpUntil([&] { return Count(Svg(), "id=\"" + id) == 0; })) << Svg();
    EXPECT_EQ(Svg(), before);
}

TEST_F(LibraryAndGroupTest, AnEntryIsPlacedAfterTheIconAndRefusedWhereTheGateIsShut)
{
    const fs::path library(sw::GetElementLibraryFolder());
    fs::create_directories(library / "Shapes");
    std::ofstream(library / "Shapes" / "ring.svg") << kRing;
    ASSERT_NO_FATAL_FAILURE(Start(Write("icon.svg", kOverlapping)));
    sw::GetPredefinedElementGroups(true);
    sw::ElementLibraryController& controller = frame->ElementLibrary();
    EXPECT_FALSE(controller.InsertElementLibraryItem("shapes-nothing", 0)) << "no such entry";
    EXPECT_EQ(Rings(Svg()), 0u);

    // Ids compare without regard to case; with nothing selected the element
    // goes to the view's middle, here the icon's, 24 units at most.
    sw::ClearSelection();
    ASSERT_TRUE(controller.InsertElementLibraryItem("SHAPES-RING", 0));
    EXPECT_EQ(Rings(Svg()), 1u);
    EXPECT_EQ(frame->Tools().History().UndoCount(), 1u);
    // A second one is a second element with an id of its own.
    ASSERT_TRUE(controller.InsertElementLibraryItem("shapes-ring", 0));
    EXPECT_EQ(Rings(Svg()), 2u) << Svg();
    EXPECT_EQ(Count(Svg(), "id=\"shapes-ring\""), 1u) << Svg();
    EXPECT_EQ(Count(Svg(), "id=\"shapes-ring-2\""), 1u) << Svg();
    EXPECT_EQ(frame->Tools().History().UndoCount(), 2u);

    // With a modal dialog up nothing may be inserted.
    wxDialog dialog(frame, wxID_ANY, wxS("modal"));
    bool checked = false;
    dialog.CallAfter([&] {
        EXPECT_FALSE(controller.InsertElementLibraryItem("shapes-ring", 1));
        checked = true;
        dialog.EndModal(wxID_CANCEL);
    });
    dialog.ShowModal();
    EXPECT_TRUE(checked);
    EXPECT_EQ(Rings(Svg()), 2u);
}

TEST_F(LibraryAndGroupTest, GroupKeepsThePaintingOrderThroughTheSavedFile)
{
    const fs::path icon = Write("overlap.svg", kOverlapping);
    const std::vector<std::uint8_t> before = Rendered(kOverlapping);
    ASSERT_FALSE(before.empty());
    ASSERT_NO_FATAL_FAILURE(Start(icon));

    Key("ctrl+a");
    ASSERT_TRUE(PumpUntil([&] { return frame->Layers().Selection().size() == 2; })) << "Ctrl+A selects both";
    Key("ctrl+g");
    ASSERT_TRUE(PumpUntil([&] { return Svg().find("<g") != std::string::npos; })) << "Ctrl+G made no group";
    wx_gui_test::KeepWindowShot(frame, wxS("grouped-overlapping-rectangles"));
    Key("ctrl+s");
    ASSERT_TRUE(PumpUntil([&] { return ReadAll(icon).find("<g") != std::string::npos; }, 5000))
        << "Ctrl+S did not write the group";

    const std::string saved = ReadAll(icon);
    const std::size_t group = saved.find("<g");
    const std::size_t back = saved.find("id=\"back\"");
    const std::size_t front = saved.find("id=\"front\"");
    ASSERT_NE(back, std::string::npos) << saved;
    ASSERT_NE(front, std::string::npos) << saved;
    EXPECT_LT(group, back) << saved;
    EXPECT_LT(back, front) << "the group holds them in their original order: " << saved;
    EXPECT_EQ(Count(saved, "<rect"), 2u) << saved;
    EXPECT_TRUE(Rendered(saved) == before) << "the saved group paints differently: " << saved;

    // Undo gives the ungrouped text back exactly.
    Key("ctrl+z");
    ASSERT_TRUE(PumpUntil([&] { return Svg().find("<g") == std::string::npos; }));
    EXPECT_LT(Svg().find("id=\"back\""), Svg().find("id=\"front\""));
}

// The canvas's right-click menu offers the Styles submenu of the menu bar,
// with the embedded-style items only while the icon has embedded styles.
TEST_F(LibraryAndGroupTest, TheCanvasStylesSubmenuListsTheStylesCommands)
{
    const auto stylesIds = [this] {
        std::unique_ptr<wxMenu> menu = frame->GetCanvas()->BuildContextMenu();
        std::vector<int> ids;
        for (const wxMenuItem* item : menu->GetMenuItems()) {
            if (!item->IsSubMenu() || item->GetItemLabelText() != wxS("Styles"))
                continue;
            for (const wxMenuItem* inner : item->GetSubMenu()->GetMenuItems())
                ids.push_back(inner->IsSeparator() ? -1 : inner->GetId());
        }
        return ids;
    };
    ASSERT_NO_FATAL_FAILURE(Start(Write("plain.svg", kOverlapping)));
    EXPECT_EQ(stylesIds(), (std::vector<int>{sw::kCommandEmbedStyles, -1, sw::kCommandShowStyleLibraries,
                                             sw::kCommandNewStyleLibrary, sw::kCommandImportStyleLibrary,
                                             sw::kCommandExportStyleLibrary, -1, sw::kCommandAddStyleToLibrary,
                                             sw::kCommandAddAllStylesToLibrary}));
    frame_test::DestroyUnasked(frame);
    frame = nullptr;
    Pump(100);

    ASSERT_NO_FATAL_FAILURE(Start(Write("styled.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" "
                                                      "height=\"24\" viewBox=\"0 0 24 24\"><style>.a{fill:#1E90FF}"
                                                      "</style><rect class=\"a\" width=\"9\" height=\"9\"/></svg>")));
    const std::vector<int> styled = stylesIds();
    ASSERT_GE(styled.size(), 3u) << Svg();
    EXPECT_EQ(styled[0], sw::kCommandEmbedStyles);
    EXPECT_EQ(styled[1], sw::kCommandShowEmbeddedStyles) << Svg();
    EXPECT_EQ(styled[2], sw::kCommandNewEmbeddedStyle);
    std::unique_ptr<wxMenu> menu = frame->GetCanvas()->BuildContextMenu();
    EXPECT_EQ(menu->FindItem(sw::kCommandEmbedStyles)->GetItemLabelText(), wxS("Remove Embedded Styles..."));
}

}  // namespace library_and_group_test
