// Starts the toolkit's GUI once for a test program, so that windows, bitmaps,
// device contexts, cursors and the clipboard work under the virtual display,
// and keeps screenshots when the harness asks for them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/utils.h>

namespace wx_gui_test {

class GuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

class GuiEnvironment : public ::testing::Environment {
public:
    // programName is the argv[0] the toolkit sees; imageHandlers loads every
    // image format handler for programs that read or write picture files.
    GuiEnvironment(const char* programName, bool imageHandlers)
        : m_programName(programName), m_imageHandlers(imageHandlers)
    {
    }

    void SetUp() override
    {
        // An assertion must fail the test, never open a dialog that waits.
        wxSetAssertHandler(
            [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
                ADD_FAILURE() << "toolkit assertion " << cond.utf8_string() << " " << msg.utf8_string() << " at "
                              << file.utf8_string() << ":" << line << " in " << func.utf8_string();
            });
        wxApp::SetInstance(new GuiTestApp);
        // The toolkit may keep argv for the life of the program.
        m_argvText.assign(m_programName.begin(), m_programName.end());
        m_argvText.push_back('\0');
        m_argv[0] = m_argvText.data();
        m_argv[1] = nullptr;
        int argc = 1;
        ASSERT_TRUE(wxEntryStart(argc, m_argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        if (m_imageHandlers)
            wxInitAllImageHandlers();
    }
    void TearDown() override
    {
        // SetUp may have stopped before the application object existed.
        if (wxTheApp)
            wxTheApp->OnExit();
        wxEntryCleanup();
    }

private:
    std::string m_programName;
    bool m_imageHandlers;
    std::vector<char> m_argvText;
    char* m_argv[2] = {nullptr, nullptr};
};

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

}  // namespace wx_gui_test
