// Starts the toolkit's GUI once for the main window test program (under the
// virtual display of tests/gui-run.sh) and keeps screenshots.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/utils.h>

namespace frame_test {

class FrameTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

class FrameGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        wxSetAssertHandler(
            [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
                ADD_FAILURE() << "toolkit assertion " << cond.utf8_string() << " " << msg.utf8_string() << " at "
                              << file.utf8_string() << ":" << line << " in " << func.utf8_string();
            });
        wxApp::SetInstance(new FrameTestApp);
        static char name[] = "frame-test";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        wxInitAllImageHandlers();
    }
    void TearDown() override
    {
        if (wxTheApp)
            wxTheApp->OnExit();
        wxEntryCleanup();
    }
};

inline ::testing::Environment* const g_frameGui = ::testing::AddGlobalTestEnvironment(new FrameGuiEnvironment);

// Saves a screenshot as <SW_GUI_SHOTS>/<name>.png when the harness asks for
// screenshots.
inline void KeepShot(const wxBitmap& bitmap, const wxString& name)
{
    wxString folder;
    if (!wxGetEnv(wxS("SW_GUI_SHOTS"), &folder) || folder.empty())
        return;
    wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    bitmap.ConvertToImage().SaveFile(folder + wxS("/") + name + wxS(".png"), wxBITMAP_TYPE_PNG);
}

}  // namespace frame_test
