// Keys pressed on the main window reach the command the action table gives
// them: the menu accelerators, the window's own key table and the canvas's
// single keys, in both workspaces.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <wx/uiaction.h>

#include "commands/SimpleElementCommands.h"
#include "commands/history/CommandHistory.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "frame_wx_app.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "ui/support/RealInput.h"

namespace {

namespace fs = std::filesystem;

class ActionKeysTest : public ::testing::Test {
protected:
    sw::MainFrame* frame = nullptr;
    fs::path explorerFolder = fs::temp_directory_path() / "sw-action-keys" / "Icons";
    // The commands that arrived, in order; none of them runs, so no dialog
    // opens and no workspace changes behind the test's back.
    std::vector<int> arrived;

    void SetUp() override
    {
        fs::create_directories(explorerFolder);
        sw::MainFrameOptions options;
        options.explorerFolder = wxString::FromUTF8(explorerFolder.string());
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(1000, 700);
        frame->Show();
        frame->Raise();
        ASSERT_TRUE(real_input::PumpUntil([&] { return frame->IsShownOnScreen(); }, 8000));
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        // Every command id; bound last, so it is asked first.
        frame->Bind(
            wxEVT_MENU, [this](wxCommandEvent& event) { arrived.push_back(event.GetId()); }, 5000, 13999);
    }
    void TearDown() override
    {
        frame->Destroy();
        real_input::Drain();
        fs::remove_all(explorerFolder.parent_path());
    }
    int Press(int key, int modifiers = wxMOD_NONE)
    {
        arrived.clear();
        if (!frame->Workspaces().IsExplorerShown())
            frame->GetCanvas()->SetFocus();
        real_input::Drain();
        EXPECT_TRUE(frame_test::SimulatedChar(key, modifiers)) << "the key never reached the window";
        // Holding Ctrl switches the canvas to the other selection tool for
        // as long as it is down; that is the canvas's, not the key's.
        for (const int id : arrived)
            if (modifiers == wxMOD_NONE || id < sw::kToolSelection || id > sw::kToolZoom)
                return id;
        return 0;
    }
};

TEST_F(ActionKeysTest, KeysReachTheirCommandsInEachWorkspace)
{
    const struct {
        int key;
        int modifiers;
        int editor;
        int explorer;
    } keys[] = {
        {'Z', wxMOD_CONTROL, sw::kCommandUndo, 0},
        {'Z', wxMOD_CONTROL | wxMOD_SHIFT, sw::kCommandRedo, 0},
        {WXK_F2, wxMOD_NONE, sw::kCommandPreferences, sw::kCommandPreferences},
        // In the Editor its View radio item is checked, and the toolkit
        // sends nothing for a checked radio item chosen again (the Explorer's
        // keys are the window's own accelerators).
        {WXK_F4, wxMOD_NONE, 0, sw::kCommandShowEditor},
        {WXK_F5, wxMOD_NONE, sw::kCommandShowExplorer, sw::kCommandShowExplorer},
        {'R', wxMOD_CONTROL, sw::kCommandShowRecents, sw::kCommandRefreshFolder},
        {'C', wxMOD_ALT, sw::kCommandCenterCanvas, sw::kCommandCenterCanvas},
        // The canvas's single keys.
        {'V', wxMOD_NONE, sw::kToolSelection, 0},
        {'G', wxMOD_NONE, sw::kCommandGrid, 0},
        {WXK_NUMPAD_ADD, wxMOD_NONE, sw::kCommandZoomIn, 0},
    };
    // Undo and Redo are enabled only with a step to move over, and GTK drops
    // the key of a disabled item: one step on each stack (edits that change
    // the icon; one that changes nothing is no step).
    wxlunasvg::Document* tree = frame->ActiveDocument()->GetElementModel();
    for (const char* value : {"0.5", "0.6"})
        frame->Tools().History().Submit(std::make_unique<sw::PatchAttributesCommand>(
            tree, tree->rootElement(), std::vector<sw::AttributePatch>{{"opacity", value, false}}));
    frame->Tools().History().Undo();
    for (const bool explorer : {false, true}) {
        if (explorer)
            frame->Workspaces().SwitchToExplorer();
        real_input::Drain();
        ASSERT_EQ(frame->Workspaces().IsExplorerShown(), explorer);
        for (const auto& key : keys) {
            const int expected = explorer ? key.explorer : key.editor;
            EXPECT_EQ(Press(key.key, key.modifiers), expected)
                << (explorer ? "Explorer: " : "Editor: ") << key.key << " with " << key.modifiers;
        }
    }
}

}  // namespace
