// A main window opened on a small icon file written for the running test:
// the file, the window, and the waits and key presses that drive it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "editor/canvas/SvgCanvas.h"
#include "editor/frame/MainFrame.h"
#include "frame_wx_app.h"
#include "ui/support/RealInput.h"
#include "svg/document/qvSvgDocument.h"

namespace frame_test {

// Destroys the window without its unsaved-changes question: whatever the test
// left unsaved goes with it.
inline void DestroyUnasked(sw::MainFrame* frame)
{
    if (qvSvgDocument* document = frame->ActiveDocument())
        document->MarkSaved();
    frame->Destroy();
}

class MainFrameFixture : public ::testing::Test {
protected:
    std::filesystem::path file;
    sw::MainFrame* frame = nullptr;

    // Writes `svg` to a file named after `prefix` and the running test.
    void WriteIconFile(const char* prefix, const std::string& svg)
    {
        file = std::filesystem::temp_directory_path() /
               (std::string(prefix) + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".svg");
        std::ofstream(file) << svg;
    }
    // Destroys the window and waits until it is gone: nothing of it (its
    // timers, its watch on the file) runs after this.
    void EndFrame()
    {
        if (!frame)
            return;
        wxWindow* const ended = frame;
        frame = nullptr;
        ended->Destroy();
        for (int round = 0; wxTopLevelWindows.Find(ended) && round < 100; ++round) {
            wxYield();
            wxTheApp->ProcessIdle();
        }
    }
    // Opens the main window on the file, in place of the one opened before;
    // call it under ASSERT_NO_FATAL_FAILURE, as a window without the icon is
    // no fixture.
    void OpenFrame(int width = 1000, int height = 700)
    {
        EndFrame();
        sw::MainFrameOptions options;
        options.startupFile = wxString::FromUTF8(file.string());
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(width, height);
        frame->Show();
        real_input::PumpUntil([&] { return frame->ActiveDocument() != nullptr && frame->IsShownOnScreen(); }, 8000);
        real_input::Drain();
        ASSERT_NE(frame->ActiveDocument(), nullptr);
        // The keys the tests press go to the window with the keyboard: without
        // a window manager a new window does not get it, and where it went
        // depends on the windows of the tests before.
        if (real_input::Available()) {
            ASSERT_TRUE(real_input::Activate(frame));
        }
    }
    void TearDown() override
    {
        EndFrame();
        DropOwnAutoSaveCopy();
        std::filesystem::remove(file);
    }
    static void Settle(int rounds = 10)
    {
        real_input::Drain();
        for (int i = 0; i < rounds; ++i) {
            wxYield();
            wxMilliSleep(5);
        }
    }
    // A menu command as the menu sends it.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        real_input::Drain();
    }
    // Whether the window's update rules leave the command enabled.
    bool Enabled(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    }
    // A key typed into the canvas; returns once the window has handled it.
    void Press(int key, int modifiers = wxMOD_NONE)
    {
        frame->GetCanvas()->SetFocus();
        real_input::Drain();
        SimulatedChar(key, modifiers);
    }
};

}  // namespace frame_test
