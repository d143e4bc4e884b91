// The bridge's bitmap and ICO exports answer later: the tool checks the
// path and copies the icon on the window's thread, the drawing and the
// write run off it, and the reply is made once the file is written. An edit
// made meanwhile is not in the file. The window is real, on the virtual
// display.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/image.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "commands/EditorSelection.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/export/ExportController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/tools/ToolCall.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/support/RenderGate.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"
#include "support/ToolWindowTest.h"

using nlohmann::json;

namespace {

namespace fs = std::filesystem;

::testing::Environment* const g_exportToolsGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("mcp-export-tools-test", true));

// A red left half and a blue right half.
constexpr const char* kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\" viewBox=\"0 0 40 20\">"
    "<path id=\"left\" fill=\"#ee3333\" d=\"M0 0h20v20H0z\"/>"
    "<path id=\"right\" fill=\"#3333ee\" d=\"M20 0h20v20H20z\"/></svg>";

using test_support::RenderGate;

std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ExportToolsWorkerTest : public tools_test::ToolWindowTest {
protected:
    void SetUp() override
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        ASSERT_NO_FATAL_FAILURE(OpenIcon("sw-export-tools", kIcon));
        frame->Documents().Exports().showInfo = [](const wxString&) {};
        swmcp::AddExportTools(rows);
    }
    wxString Svg() const { return frame->ActiveDocument()->GetSvgText(nullptr, false); }
};

TEST_F(ExportToolsWorkerTest, BitmapAndIcoRepliesComeOnceTheFileIsWritten)
{
    const struct Case {
        const char* tool;
        const char* name;
        json arguments;
        const char* message;
        std::function<void(const fs::path&)> check;
    } cases[] = {
        {"export_toBitmap", "wide.png", {{"size", {{"mode", "pixels"}, {"widthPx", 80}}}}, "Bitmap export completed.",
         [](const fs::path& path) {
             const wxImage image(wxString::FromUTF8(path.string()), wxBITMAP_TYPE_PNG);
             ASSERT_TRUE(image.IsOk());
             ASSERT_EQ(image.GetWidth(), 80);
             ASSERT_EQ(image.GetHeight(), 40);
             // Both halves as the icon was when the call came.
             EXPECT_EQ(image.GetRed(10, 20), 0xee);
             EXPECT_EQ(image.GetBlue(70, 20), 0xee);
         }},
        {"export", "icon.ico", {{"format", "ico"}, {"sizes", {16, 32}}}, "ICO export completed.",
         [](const fs::path& path) {
             const std::string bytes = FileBytes(path);
             ASSERT_GE(bytes.size(), 6u);
             EXPECT_EQ(bytes.substr(0, 6), std::string("\0\0\1\0\2\0", 6)) << "an icon file of two images";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        auto gate = std::make_shared<RenderGate>();
        frame->Documents().Exports().beforeBitmapRender = [gate] { gate->Arrive(); };
        const fs::path path = folder / c.name;
        json arguments = c.arguments;
        arguments["path"] = path.string();
        std::unique_ptr<swmcp::ToolCall> call = Call(c.tool, arguments);
        ASSERT_FALSE(call->Failed()) << call->reply.dump();
        ASSERT_TRUE(call->Deferred()) << "the reply waits for the file";
        EXPECT_FALSE(gate->OnWindowThread());
        EXPECT_FALSE(fs::exists(path));

        // The server runs the work off the window's thread; the window
        // goes on meanwhile, and an edit now is not in the file.
        std::thread worker(call->work);
        ASSERT_TRUE(real_input::PumpUntil([&] { return gate->Arrived(); }, 10000)) << "no render started";
        Command(sw::kCommandSelectAll);
        Command(sw::kCommandClear);
        ASSERT_TRUE(real_input::PumpUntil([&] { return !Svg().Contains(wxS("id=\"left\"")); })) << Svg();
        EXPECT_FALSE(fs::exists(path));
        gate->Open();
        worker.join();
        EXPECT_FALSE(gate->OnWindowThread());
        call->finish(*call);
        ASSERT_FALSE(call->Failed()) << call->reply.dump();
        EXPECT_EQ(call->message, c.message);
        EXPECT_EQ(call->data.value("fileSizeBytes", std::uintmax_t(0)), fs::file_size(path));
        c.check(path);
        Command(sw::kCommandUndo);
        ASSERT_TRUE(Svg().Contains(wxS("id=\"left\""))) << Svg();
    }
}

TEST_F(ExportToolsWorkerTest, RefusalsComeAtOnceAndFailedWritesInTheLaterReply)
{
    // Refused before any work: no reply is deferred.
    for (const auto& [tool, arguments] : std::vector<std::pair<std::string, json>>{
             {"export_toBitmap", {{"path", "relative.png"}}},
             {"export", {{"format", "ico"}, {"sizes", {16}}, {"path", "relative.ico"}}},
             {"export_toBitmap", {{"path", file.string()}}},
         }) {
        SCOPED_TRACE(tool + " " + arguments.dump());
        std::unique_ptr<swmcp::ToolCall> call = Call(tool, arguments);
        EXPECT_TRUE(call->Failed());
        EXPECT_FALSE(call->Deferred());
    }
    // A folder that is a file: the write fails on the worker, and the later
    // reply says so with the writer's reason.
    std::ofstream(folder / "plain") << "x";
    for (const auto& [tool, arguments] : std::vector<std::pair<std::string, json>>{
             {"export_toBitmap", {{"path", (folder / "plain" / "a.png").string()}}},
             {"export", {{"format", "ico"}, {"sizes", {16}}, {"path", (folder / "plain" / "a.ico").string()}}},
         }) {
        SCOPED_TRACE(tool);
        std::unique_ptr<swmcp::ToolCall> call = Call(tool, arguments);
        ASSERT_FALSE(call->Failed()) << call->reply.dump();
        ASSERT_TRUE(call->Deferred());
        std::thread(call->work).join();
        call->finish(*call);
        ASSERT_TRUE(call->Failed());
        EXPECT_FALSE(call->reply.dump().empty());
        EXPECT_FALSE(fs::exists(folder / "plain" / "a.png"));
    }
}

}  // namespace
