// The fixture of the tool tests that need the real main window, on the
// virtual display: an icon written to a scratch folder of the test's own
// and opened as the editor starts on it, the tool rows the test adds, and
// calls made as the dispatcher hands them to a tool's body.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/utils.h>

#include "commands/EditorSelection.h"
#include "editor/frame/MainFrame.h"
#include "mcp/tools/ToolCall.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/support/RealInput.h"

namespace tools_test {

class ToolWindowTest : public ::testing::Test {
public:
    std::filesystem::path folder;
    std::filesystem::path file;
    sw::MainFrame* frame = nullptr;
    std::vector<swmcp::ToolRow> rows;

    // Makes the folder `scratch`-<process id> afresh in the temporary
    // folder, writes `svg` to icon.svg in it and opens that in a new main
    // window; a fatal failure where no document comes.
    void OpenIcon(const std::string& scratch, const std::string& svg)
    {
        folder = std::filesystem::temp_directory_path() / (scratch + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        file = folder / "icon.svg";
        std::ofstream(file) << svg;
        sw::MainFrameOptions options;
        options.startupFile = wxString::FromUTF8(file.string());
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(1000, 700);
        frame->Show();
        ASSERT_TRUE(real_input::PumpUntil([this] { return frame->ActiveDocument() != nullptr; }, 20000));
    }
    void TearDown() override
    {
        sw::ClearSelection();
        if (frame) {
            if (qvSvgDocument* document = frame->ActiveDocument())
                document->MarkSaved();
            frame->Destroy();
        }
        wxYield();
        std::filesystem::remove_all(folder);
    }
    // The call as the dispatcher hands it to the tool's body.
    std::unique_ptr<swmcp::ToolCall> Call(const std::string& tool, nlohmann::json arguments)
    {
        auto call = std::make_unique<swmcp::ToolCall>();
        call->id = 1;
        call->name = tool;
        call->arguments = std::move(arguments);
        call->frame = frame;
        for (const swmcp::ToolRow& row : rows)
            if (row.name == tool)
                row.handler(*call);
        return call;
    }
    // A menu command, as the window's own menu sends it.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
    }
};

}  // namespace tools_test
