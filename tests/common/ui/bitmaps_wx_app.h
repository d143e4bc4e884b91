// Starts the toolkit's GUI once for a test program, so that bitmaps, device
// contexts, cursors and the clipboard work under the virtual display.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

namespace bitmaps_test {

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

class WxGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // An assertion must fail the test, never open a dialog that waits.
        wxSetAssertHandler(
            [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
                ADD_FAILURE() << "toolkit assertion " << cond.utf8_string() << " " << msg.utf8_string() << " at "
                              << file.utf8_string() << ":" << line << " in " << func.utf8_string();
            });
        wxApp::SetInstance(new TestApp);
        static char name[] = "bitmaps-test";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
    }
    void TearDown() override
    {
        // SetUp may have stopped before the application object existed.
        if (wxTheApp)
            wxTheApp->OnExit();
        wxEntryCleanup();
    }
};

inline ::testing::Environment* const g_wxGui = ::testing::AddGlobalTestEnvironment(new WxGuiEnvironment);

}  // namespace bitmaps_test
