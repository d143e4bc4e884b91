// Closing a document as a person does it on a desktop, with real keys and
// mouse through the X server (with and without a window manager): the
// unsaved-changes question comes from a quit or a close they asked for,
// once, and from no press, drag, focus change or menu; and what the panes
// show goes with the document.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/PixelPreviewPanel.h"
#include "frame_wx_app.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

namespace document_close_test {

namespace fs = std::filesystem;

const wxString kQuestion = wxS("Unsaved Changes");

// Every box of the document road, answered from the test's table by caption
// (Cancel when it has none), so that nothing is dropped unasked.
class CountingServices : public swsvg::DocumentServices {
public:
    std::vector<wxString> captions;
    std::map<wxString, int> answers;
    // Runs while the question's box is up, as a request that comes then.
    std::function<void()> whileAsking;

    int MessageBox(const wxString&, long, const wxString& caption, const std::vector<wxString>&) override
    {
        captions.push_back(caption);
        if (caption == kQuestion && whileAsking)
            std::exchange(whileAsking, nullptr)();
        const auto answer = answers.find(caption);
        return answer == answers.end() ? wxCANCEL : answer->second;
    }
    int MessageBoxWithCheck(const wxString& message, long style, const wxString& caption,
                            const std::vector<wxString>& labels, const wxString&, bool&) override
    {
        return MessageBox(message, style, caption, labels);
    }
    wxString ChooseSavePath(const wxString&, const wxString&, const wxString&) override { return {}; }
    wxString ChooseOpenPath(const wxString&, const wxString&) override { return {}; }
    int Questions() const { return static_cast<int>(std::count(captions.begin(), captions.end(), kQuestion)); }
};

// An icon of many paths, as large as the ones people select whole.
std::string ManyPaths(int count)
{
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n";
    for (int i = 0; i < count; ++i)
        svg << "<path id=\"p" << i << "\" d=\"M" << (i % 60) << ' ' << (i / 20 % 60) << "h3v3h-3z\" fill=\"#369\"/>\n";
    svg << "</svg>\n";
    return svg.str();
}

class DocumentCloseTest : public ::testing::Test {
protected:
    fs::path folder;
    sw::MainFrame* frame = nullptr;
    std::unique_ptr<wxFileConfig> store;
    CountingServices* services = nullptr;

    void SetUp() override
    {
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and a display";
        folder = fs::temp_directory_path() /
                 (std::string("sw-document-close-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        wxStringInputStream empty(wxString{});
        store = std::make_unique<wxFileConfig>(empty);
        auto owned = std::make_unique<CountingServices>();
        services = owned.get();
        swsvg::InstallDocumentServices(std::move(owned));
    }
    void TearDown() override
    {
        if (frame) {
            if (qvSvgDocument* document = frame->ActiveDocument())
                document->MarkSaved();
            if (!wxTheApp->IsScheduledForDestruction(frame))
                frame->Destroy();
        }
        real_input::Drain();
        wxTheApp->ProcessIdle();
        swsvg::InstallDocumentServices(nullptr);
        if (!folder.empty())
            fs::remove_all(folder);
    }
    // The window on an icon of `paths` paths, all selected and moved one
    // step, so that the document has unsaved changes.
    void StartWithUnsavedChanges(int paths)
    {
        const fs::path icon = folder / "many.svg";
        std::ofstream(icon, std::ios::binary) << ManyPaths(paths);
        sw::MainFrameOptions options;
        options.startupFile = wxString::FromUTF8(icon.string());
        options.settingsStore = store.get();
        options.screenPpi = 96;
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(wxSize(1100, 760));
        frame->Show();
        ASSERT_TRUE(real_input::PumpUntil([&] { return frame->ActiveDocument() != nullptr; }, 20000));
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        real_input::Click(frame->GetCanvas(), wxPoint(5, 5));
        real_input::Key("ctrl+a");
        real_input::Key("Right");
        ASSERT_TRUE(real_input::PumpUntil([&] { return frame->ActiveDocument()->IsModified(); }, 20000));
        services->captions.clear();
    }
    wxPoint OnWindow(int x, int y) const { return frame->ClientToScreen(wxPoint(x, y)); }
    wxWindow* LayersList() const { return frame->Layers().ListWindow(); }
    // Lets what the input started run out: the events it queued, and the
    // worker's picture of the shown document, then what that picture queued.
    void Settle() const
    {
        real_input::Drain();
        const sw::SvgCanvas* canvas = frame->GetCanvas();
        (void)real_input::PumpUntil(
            [&] {
                return frame->ActiveDocument() == nullptr ||
                       (!canvas->RenderStale() && !canvas->FullRenderPending());
            },
            20000);
        real_input::Drain();
    }
};

TEST_F(DocumentCloseTest, TheQuestionComesOnceFromEachCloseAndFromNothingElse)
{
    ASSERT_NO_FATAL_FAILURE(StartWithUnsavedChanges(1000));
    const bool manager = real_input::UnderWindowManager();
    const struct {
        const char* what;
        std::function<void()> act;
        int questions;
        bool needsManager;
    } cases[] = {
        {"Ctrl+W", [] { real_input::Key("ctrl+w"); }, 1, false},
        {"Alt+F4", [] { real_input::Key("alt+F4"); }, 1, false},
        {"the window manager's close",
         [this] { real_input::Run({"wmctrl", "-i", "-c", real_input::XWindowOf(frame)}); }, 1, true},
        {"the window manager's close, repeated while the question is up",
         [this] {
             services->whileAsking = [this] { frame->Close(); };
             real_input::Run({"wmctrl", "-i", "-c", real_input::XWindowOf(frame)});
         },
         1, true},
        {"a drag from the pasteboard that ends over the Layers pane",
         [this] {
             wxWindow* layers = LayersList();
             real_input::Drag(frame, frame->ScreenToClient(OnWindow(150, 150)),
                              frame->ScreenToClient(layers->ClientToScreen(wxPoint(40, 60))));
         },
         0, false},
        {"a Layers row, then at once a drag over the window and the File menu's key",
         [this] {
             wxWindow* layers = LayersList();
             const wxPoint row = layers->ClientToScreen(wxPoint(layers->GetClientSize().x / 2, 40));
             const wxPoint press = OnWindow(150, 150), end = OnWindow(690, 500);
             std::ostringstream line;
             line << "xdotool mousemove " << row.x << ' ' << row.y << " click 1 mousemove " << press.x << ' '
                  << press.y << " mousedown 1";
             for (int i = 1; i <= 8; ++i)
                 line << " mousemove " << press.x + (end.x - press.x) * i / 8 << ' '
                      << press.y + (end.y - press.y) * i / 8;
             line << " mouseup 1 key alt+f";
             ASSERT_TRUE(real_input::RunWhilePumping(line.str()));
             Settle();
             real_input::Key("Escape");
         },
         0, false},
        {"focus moving between the panes and the canvas",
         [this] {
             wxWindow* layers = LayersList();
             real_input::Click(layers, wxPoint(layers->GetClientSize().x / 2, 70));
             real_input::Key("Tab");
             real_input::Key("Tab");
             real_input::Click(frame->Layers().Preview()->Area(), wxPoint(4, 4));
             real_input::Click(frame->GetCanvas(), wxPoint(5, 5));
         },
         0, false},
        {"the File menu opened and closed", [this] {
             real_input::Key("alt+f");
             Settle();
             real_input::Key("Escape");
         },
         0, false},
    };
    for (const auto& c : cases) {
        if (c.needsManager && !manager)
            continue;
        SCOPED_TRACE(c.what);
        services->captions.clear();
        c.act();
        // A close through the window manager reaches the window after a
        // round through the manager; the question is awaited, then what
        // else the input started runs out.
        if (c.questions > 0)
            (void)real_input::PumpUntil([&] { return services->Questions() >= c.questions; }, 20000);
        Settle();
        EXPECT_EQ(services->Questions(), c.questions);
        // Every question was cancelled: the window and its work stay.
        ASSERT_NE(frame->ActiveDocument(), nullptr);
        EXPECT_TRUE(frame->ActiveDocument()->IsModified());
        EXPECT_TRUE(frame->IsShown());
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(real_input::Activate(frame));
    }
}

TEST_F(DocumentCloseTest, ThePreviewGoesWithTheClosedDocument)
{
    ASSERT_NO_FATAL_FAILURE(StartWithUnsavedChanges(1000));
    sw::PixelPreviewPanel* preview = frame->Layers().Preview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(real_input::PumpUntil([&] { return preview->PreviewBitmap().IsOk(); }, 20000));
    // The icon's last edit is still being drawn by the worker when the
    // document closes: its picture never comes.
    sw::SvgCanvas* canvas = frame->GetCanvas();
    canvas->SetCostlyDrawWorkForTesting(0);
    bool drawing = false;
    services->answers = {{kQuestion, wxNO}};
    services->whileAsking = [&] {
        wxKeyEvent right(wxEVT_KEY_DOWN);
        right.m_keyCode = WXK_RIGHT;
        right.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(right);
        canvas->Refresh(false);
        canvas->Update();
        drawing = canvas->RenderStale();
    };
    real_input::Key("ctrl+w");
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->ActiveDocument() == nullptr; }, 5000));
    Settle();
    ASSERT_TRUE(drawing) << "the close came after the worker's picture";
    wx_gui_test::KeepWindowShot(frame, wxS("document-closed"));
    EXPECT_EQ(services->Questions(), 1);
    EXPECT_FALSE(preview->PreviewBitmap().IsOk()) << "the closed icon is still shown";
    // The next document is the one shown.
    const fs::path next = folder / "next.svg";
    std::ofstream(next, std::ios::binary) << ManyPaths(3);
    EXPECT_EQ(frame->Documents().OpenDocumentPathInteractively(wxString::FromUTF8(next.string())),
              sw::InteractiveDocumentOpenResult::Opened);
    EXPECT_TRUE(real_input::PumpUntil([&] { return preview->PreviewBitmap().IsOk(); }, 20000));
}

}  // namespace document_close_test
