// An icon with its own class style sheet in the main window, driven by real
// keys and clicks from xdotool: a nudged shape saves with its sheet and
// classes, and after Ctrl+Z the save gives back the first save's bytes;
// Ctrl+Shift+J that would join a classed path into another is refused and
// changes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include <wx/menu.h>
#include <wx/utils.h>

#include "commands/EditorSelection.h"
#include "commands/history/CommandHistory.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "geometry/PathEditor.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/frame/MainFrame.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "editor/actions/ActionIds.h"
#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/RemoveStyles.h"
#include "styles/embedded/StyleReaders.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/support/RealInput.h"

namespace embedded_styles_window_test {

namespace fs = std::filesystem;

// The editor's own services (the style engine among them), with the file
// chooser answered by the script and the message boxes recorded.
class StyledIconServices : public sw::GuiDocumentServices {
public:
    wxString savePath;
    std::vector<wxString> messages;
    wxString ChooseSavePath(const wxString&, const wxString&, const wxString&) override { return savePath; }
    int MessageBox(const wxString& message, long, const wxString&, const std::vector<wxString>&) override
    {
        messages.push_back(message);
        return wxID_OK;
    }
    // The information about the icon's styles after the open: OK.
    int MessageBoxWithCheck(const wxString& message, long, const wxString&, const std::vector<wxString>&,
                            const wxString&, bool&) override
    {
        messages.push_back(message);
        return wxID_NO;
    }
};

constexpr char kStyledIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<style type=\"text/css\">.accent{fill:#1E90FF;stroke:none!important}.frame{stroke:#333;stroke-width:2}"
    ".unused{}</style>"
    "<defs><linearGradient id=\"g1\"><stop offset=\"0\" stop-color=\"#f80\"/></linearGradient></defs>"
    "<rect id=\"plate\" class=\"frame\" x=\"1\" y=\"1\" width=\"22\" height=\"22\" fill=\"none\"/>"
    "<circle id=\"dot\" class=\"accent\" cx=\"12\" cy=\"12\" r=\"5\"/>"
    "<path class=\"sheen\" d=\"M3 20h4v2h-4z\" fill=\"url(#g1)\"/></svg>";

class EmbeddedStylesWindowTest : public ::testing::Test {
protected:
    fs::path folder;
    StyledIconServices* services = nullptr;
    sw::MainFrame* frame = nullptr;

    void SetUp() override
    {
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        folder = fs::temp_directory_path() / "sw-embedded-styles-window";
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto owned = std::make_unique<StyledIconServices>();
        services = owned.get();
        swsvg::InstallDocumentServices(std::move(owned));
        swsvgstyles::InstallEmbeddedStyleReaders();
    }
    void TearDown() override
    {
        if (frame) {
            frame_test::DestroyUnasked(frame);
            Settle(5);
        }
        swsvg::InstallDocumentServices(nullptr);
        fs::remove_all(folder);
    }
    static void Settle(int rounds = 10)
    {
        real_input::Drain();
        for (int i = 0; i < rounds; ++i) {
            wxYield();
            wxMilliSleep(10);
        }
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static bool WaitFor(const std::function<bool()>& condition, int milliseconds = 8000)
    {
        return real_input::PumpUntil(condition, milliseconds);
    }
    void Key(const char* keys)
    {
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        frame->GetCanvas()->SetFocus();
        Settle(5);
        real_input::Run({"xdotool", "key", "--clearmodifiers", keys});
        Settle(10);
    }
    // A click at a point of the icon, in its own units.
    void ClickAt(float x, float y)
    {
        ASSERT_TRUE(real_input::Activate(frame));
        sw::SvgCanvas* canvas = frame->GetCanvas();
        real_input::AwaitLaidOut(canvas);
        const wxPoint start = canvas->GetViewStart();
        const wxPoint at = canvas->ClientToScreen(
            wxPoint(static_cast<int>(std::lround((x + canvas->GetMargin()) * canvas->GetZoom())) - start.x,
                    static_cast<int>(std::lround((y + canvas->GetMargin()) * canvas->GetZoom())) - start.y));
        real_input::MoveTo(at);
        Settle(5);
        real_input::Run({"xdotool", "click", "1"});
        Settle(10);
    }
    // The file through the window's own open, which binds its sheet.
    void Open(const fs::path& path)
    {
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), sw::MainFrameOptions());
        frame->SetSize(1000, 700);
        frame->Show();
        Settle(20);
        ASSERT_EQ(frame->Documents().OpenDocumentPathInteractively(wxString::FromUTF8(path.string())),
                  swsvg::InteractiveDocumentOpenResult::Opened);
        ASSERT_TRUE(WaitFor([&] { return frame->ActiveDocument() != nullptr; }));
        Settle(20);
        // The open tells once where the icon's styles are.
        ASSERT_EQ(services->messages.size(), 1u);
        EXPECT_NE(services->messages.front().Find(wxS("embedded styles")), wxNOT_FOUND);
        services->messages.clear();
    }
};

TEST_F(EmbeddedStylesWindowTest, NudgeUndoAndSaveKeepTheSheetByteForByte)
{
    const fs::path source = folder / "styled.svg";
    std::ofstream(source, std::ios::binary) << kStyledIcon;
    ASSERT_NO_FATAL_FAILURE(Open(source));
    qvSvgDocument* document = frame->ActiveDocument();
    ASSERT_TRUE(std::dynamic_pointer_cast<swsvgstyles::DocumentStyles>(document->GetEmbeddedStyles()))
        << "the icon opens with its sheet bound";
    wx_gui_test::KeepWindowShot(frame, wxS("styled-icon-opened"));

    // The first save writes the sheet in its fixed form.
    const fs::path saved = folder / "saved.svg";
    services->savePath = wxString::FromUTF8(saved.string());
    Key("shift+ctrl+s");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(saved) && fs::file_size(saved) > 0; }));
    const std::string first = Read(saved);
    EXPECT_NE(first.find("<style type=\"text/css\">"), std::string::npos) << first;
    EXPECT_NE(first.find(".accent { fill: #1E90FF; stroke: none !important; }"), std::string::npos) << first;
    EXPECT_NE(first.find("class=\"accent\""), std::string::npos) << first;
    EXPECT_NE(first.find("id=\"g1\""), std::string::npos) << first;

    // The dot is picked with the mouse and nudged with an arrow key.
    ClickAt(12.f, 12.f);
    ASSERT_TRUE(WaitFor([&] { return frame->Tools().History().UndoCount() == 0; }));
    const std::string beforeNudge = document->GetSvgTextUtf8();
    Key("Right");
    ASSERT_TRUE(WaitFor([&] { return document->GetSvgTextUtf8() != beforeNudge; }))
        << "the arrow key moved nothing: was the dot selected?";
    wx_gui_test::KeepWindowShot(frame, wxS("styled-icon-nudged"));
    Key("ctrl+s");
    ASSERT_TRUE(WaitFor([&] { return Read(saved) != first; }));
    const std::string nudged = Read(saved);
    EXPECT_NE(nudged.find("<style type=\"text/css\">"), std::string::npos) << nudged;
    EXPECT_NE(nudged.find("class=\"accent\""), std::string::npos) << nudged;
    EXPECT_NE(nudged.find("class=\"frame\""), std::string::npos) << nudged;
    // The open made the sheet automatic: the plate's own fill joined its
    // class's rule, and the unclassed look of the sheen got a rule of its own.
    EXPECT_NE(nudged.find(".frame { fill: none; stroke: #333; stroke-width: 2; }"), std::string::npos) << nudged;
    EXPECT_NE(nudged.find("class=\"sheen Style1\""), std::string::npos) << nudged;

    // Ctrl+Z and a save give back the first bytes.
    Key("ctrl+z");
    ASSERT_TRUE(WaitFor([&] { return document->GetSvgTextUtf8() == beforeNudge; }));
    Key("ctrl+s");
    ASSERT_TRUE(WaitFor([&] { return Read(saved) != nudged; }));
    EXPECT_EQ(Read(saved), first);
    wx_gui_test::KeepWindowShot(frame, wxS("styled-icon-undone-and-saved"));
    EXPECT_TRUE(services->messages.empty()) << services->messages.front();
}

}  // namespace embedded_styles_window_test

namespace embedded_styles_window_test {

TEST_F(EmbeddedStylesWindowTest, JoiningAClassedPathIntoAnotherIsRefused)
{
    const fs::path source = folder / "join.svg";
    std::ofstream(source, std::ios::binary)
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
           "<style>.line{stroke:#1E90FF;stroke-width:2}</style>"
           "<path id=\"a\" d=\"M2 4L10 4\" stroke=\"#000\"/><path id=\"b\" class=\"line\" d=\"M14 4L22 4\"/></svg>";
    ASSERT_NO_FATAL_FAILURE(Open(source));
    qvSvgDocument* document = frame->ActiveDocument();
    const std::string before = document->GetSvgTextUtf8();
    frame->Tools().SetActiveToolId(6002);
    wxlunasvg::SVGElement* a = document->GetElementModel()->getElementById("a").element();
    wxlunasvg::SVGElement* b = document->GetElementModel()->getElementById("b").element();
    sw::ReplaceCanvasSelection({b, a});
    sw::GetEditorSelection().selectedPointKeys = {sw::MakePathPointKey(a->serial(), 1, 0),
                                                  sw::MakePathPointKey(b->serial(), 0, 0)};
    ASSERT_TRUE(frame->PathTools().CanConnectSelectedPoints());
    // The refusal leaves the handler for the main loop, whose handler in the
    // application shows it; here it comes out of the event pumping.
    std::string refusal;
    try {
        Key("ctrl+shift+j");
        Settle(20);
    } catch (const swsvg::PreservationError& error) {
        refusal = error.what();
    }
    EXPECT_EQ(refusal, "This operation would discard embedded style bindings. Review the SVG source or work on an "
                       "explicitly flattened copy.");
    Settle(10);
    wx_gui_test::KeepWindowShot(frame, wxS("styled-join-refused"));
    EXPECT_EQ(document->GetSvgTextUtf8(), before);
    EXPECT_EQ(frame->Tools().History().UndoCount(), 0u);
    sw::ReplaceCanvasSelection({});
    sw::GetEditorSelection().selectedPointKeys.clear();
}

}  // namespace embedded_styles_window_test

namespace embedded_styles_window_test {

TEST_F(EmbeddedStylesWindowTest, StylesMenuFollowsTheSheetNotTheModel)
{
    const fs::path source = folder / "menu.svg";
    std::ofstream(source, std::ios::binary)
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
           "<style>.a{fill:#f00}</style><rect id=\"r\" class=\"a\" width=\"8\" height=\"8\"/></svg>";
    ASSERT_NO_FATAL_FAILURE(Open(source));
    qvSvgDocument* document = frame->ActiveDocument();
    frame->RefreshEmbeddedStylesMenu();
    ASSERT_TRUE(frame->Menus().StylesMenu());
    EXPECT_TRUE(frame->Menus().StylesMenu()->FindChildItem(sw::kCommandShowEmbeddedStyles));

    // Removing the sheet leaves an empty style model on the document.
    std::unique_ptr<sw::Command> removal;
    std::size_t count = 0;
    swsvgstyles::Diagnostic diagnostic;
    ASSERT_TRUE(swsvgstyles::PrepareRemoveEmbeddedStyles(*document, removal, count, diagnostic, {}, {}, {}))
        << diagnostic.message;
    ASSERT_TRUE(removal);
    frame->Tools().History().Submit(std::move(removal));
    ASSERT_TRUE(document->GetEmbeddedStyles());
    frame->RefreshEmbeddedStylesMenu();
    EXPECT_FALSE(frame->Menus().StylesMenu()->FindChildItem(sw::kCommandShowEmbeddedStyles));
    EXPECT_FALSE(frame->Menus().StylesMenu()->FindChildItem(sw::kCommandNewEmbeddedStyle));
    wx_gui_test::KeepWindowShot(frame, wxS("styles-menu-after-removal"));
}

}  // namespace embedded_styles_window_test
