// The bridge's Explorer tools on a window whose Explorer was never shown:
// they answer from the Explorer's model without making the page's controls,
// and a tool that shows the Explorer finds the page made with what it was
// handed before. The window is real, on the virtual display.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/textctrl.h>

#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "explorer/ui/IconExplorerPage.h"
#include "explorer/ui/IconExplorerThumbnailGrid.h"
#include "mcp/tools/ToolCall.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/support/ActiveEventLoop.h"
#include "ui/support/RealInput.h"

using nlohmann::json;

namespace {

namespace fs = std::filesystem;

class ExplorerPageToolsTest : public ::testing::Test {
protected:
    fs::path root;
    sw::MainFrame* frame = nullptr;
    std::vector<swmcp::ToolRow> rows;
    // The folder watch registers with the active event loop.
    std::optional<wx_gui_test::ActiveEventLoop> activeLoop;

    void SetUp() override
    {
        activeLoop.emplace();
        std::string pattern = (fs::temp_directory_path() / "sw-explorer-tools.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        swmcp::AddExplorerTools(rows);
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(1000, 700);
        frame->Show();
        real_input::Drain();
    }
    void TearDown() override
    {
        if (frame) {
            if (qvSvgDocument* document = frame->ActiveDocument())
                document->MarkSaved();
            frame->Destroy();
            real_input::PumpUntil([] { return wxTopLevelWindows.empty(); }, 5000);
        }
        std::error_code ignored;
        fs::remove_all(root, ignored);
        activeLoop.reset();
    }
    // The tool's reply: its data, or its error as {"error": message}.
    json Call(const std::string& name, const json& arguments = json::object())
    {
        for (const swmcp::ToolRow& row : rows) {
            if (row.name != name)
                continue;
            swmcp::ToolCall call;
            call.id = 1;
            call.name = name;
            call.arguments = arguments;
            call.frame = frame;
            row.handler(call);
            // A listing made off the window's thread, answered at once.
            if (call.Deferred() && !call.Failed()) {
                if (call.work)
                    call.work();
                const std::function<void(swmcp::ToolCall&)> finish = std::move(call.finish);
                finish(call);
            }
            if (call.Failed())
                return {{"error", call.reply.dump()}};
            return call.data;
        }
        ADD_FAILURE() << "no tool " << name;
        return {};
    }
    bool Listed(const fs::path& folder)
    {
        return real_input::PumpUntil(
            [&] {
                const json state = Call("explorer_get_state");
                return state.value("active_folder", std::string()) == folder.string() &&
                       state["refresh"].value("state", std::string()) == "completed";
            },
            15000);
    }
    sw::IconExplorerPage& Page() { return *frame->Workspaces().ExplorerPage(); }
};

TEST_F(ExplorerPageToolsTest, ToolsBeforeTheExplorerWasShownAnswerFromTheModelAndShowingMakesThePage)
{
    const fs::path icons = root / "icons";
    fs::create_directories(icons / "sub");
    for (const char* name : {"one.svg", "two.svg"})
        std::ofstream(icons / name) << "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24'/>";

    ASSERT_FALSE(Page().HasContent());
    const json empty = Call("explorer_get_state");
    ASSERT_FALSE(empty.contains("error")) << empty.dump();
    EXPECT_EQ(empty["workspace"], "editor");
    EXPECT_EQ(empty["active_folder"], "");
    EXPECT_EQ(empty["thumbnail"]["logical_size"], Page().GetThumbnailSize());
    EXPECT_TRUE(empty["focused_entry"].is_null());

    // A folder the Explorer lists while the Editor stays in front.
    ASSERT_TRUE(frame->Explorer().OpenFolder(icons.string(), sw::ExplorerNavigationReason::Explicit, false));
    ASSERT_TRUE(Listed(icons));
    const json hidden = Call("explorer_get_state");
    EXPECT_EQ(hidden["workspace"], "editor");
    EXPECT_EQ(hidden["item_counts"]["svg_files"], 2);
    EXPECT_EQ(hidden["item_counts"]["folders"], 1);
    const json entries = Call("explorer_list_entries", {{"include_parent", false}});
    ASSERT_TRUE(entries.contains("entries")) << entries.dump();
    std::vector<std::string> names;
    for (const json& entry : entries["entries"])
        names.push_back(entry["display_name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"sub", "one.svg", "two.svg"}));
    EXPECT_FALSE(Page().HasContent()) << "a query made the page's controls";

    // Opening the child shows the Explorer: the page is made, with the
    // folder the controller handed it.
    const json opened = Call("explorer_open_child_folder", {{"name", "sub"}});
    ASSERT_FALSE(opened.contains("error")) << opened.dump();
    EXPECT_TRUE(frame->Workspaces().IsExplorerShown());
    EXPECT_TRUE(Page().HasContent());
    ASSERT_TRUE(Listed(icons / "sub"));
    EXPECT_EQ(Page().FolderBox()->GetValue().utf8_string(), (icons / "sub").string());
    EXPECT_EQ(Page().Grid()->Entries().size(), frame->Explorer().Presentation().entries.size());
    EXPECT_EQ(Call("explorer_get_state")["workspace"], "explorer");
    const json back = Call("explorer_go_back");
    ASSERT_FALSE(back.contains("error")) << back.dump();
    ASSERT_TRUE(Listed(icons));
    EXPECT_EQ(Page().FolderBox()->GetValue().utf8_string(), icons.string());
}

}  // namespace
