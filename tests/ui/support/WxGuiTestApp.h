// Starts the toolkit's GUI once for a test program, so that windows, bitmaps,
// device contexts, cursors and the clipboard work under the virtual display,
// and keeps screenshots when the harness asks for them.
#pragma once

#include <dlfcn.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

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
        // gtest has dealt this shard its tests by now; a copy of the program
        // a test starts with its own filter must run all of that filter, not
        // this shard's part of it.
        ::unsetenv("GTEST_TOTAL_SHARDS");
        ::unsetenv("GTEST_SHARD_INDEX");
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
        // Warnings go to the test's output: the interface's own log target
        // would show them in a modal box at the next idle time, inside
        // whatever modal loop a later test is driving.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        // As the program does at start-up: menus show their pictures.
        using DefaultSettings = void* (*)();
        using SetProperty = void (*)(void*, const char*, ...);
        const auto settings = reinterpret_cast<DefaultSettings>(::dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
        const auto set = reinterpret_cast<SetProperty>(::dlsym(RTLD_DEFAULT, "g_object_set"));
        if (settings && set && settings())
            set(settings(), "gtk-menu-images", 1, nullptr);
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

// The X window id of a toolkit window and a round trip to the X server. GTK
// is already in the process under the toolkit; its few entry points are
// looked up there, so test programs need not link GTK themselves.
inline unsigned long ToolkitXWindowId(wxWindow* window)
{
    using WidgetWindow = void* (*)(void*);
    using XidOf = unsigned long (*)(void*);
    const auto widgetWindow = reinterpret_cast<WidgetWindow>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    const auto xidOf = reinterpret_cast<XidOf>(::dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (window == nullptr || widgetWindow == nullptr || xidOf == nullptr || window->GetHandle() == nullptr)
        return 0;
    void* gdkWindow = widgetWindow(window->GetHandle());
    return gdkWindow != nullptr ? xidOf(gdkWindow) : 0;
}

inline void SyncWithDisplayServer()
{
    using DefaultDisplay = void* (*)();
    using Sync = void (*)(void*);
    const auto defaultDisplay = reinterpret_cast<DefaultDisplay>(::dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    const auto sync = reinterpret_cast<Sync>(::dlsym(RTLD_DEFAULT, "gdk_display_sync"));
    if (defaultDisplay != nullptr && sync != nullptr && defaultDisplay() != nullptr)
        sync(defaultDisplay());
}

// Lets pending paints reach the display server: idle handlers and GTK's frame
// clock run from the event loop, and the server has drawn every request once
// a round trip returns.
inline void FlushWindowPaints(wxWindow* top)
{
    for (int round = 0; round < 5; ++round) {
        if (top != nullptr) {
            top->Refresh();
            top->Update();
        }
        wxYield();
        SyncWithDisplayServer();
        wxMilliSleep(20);
    }
    wxYield();
    SyncWithDisplayServer();
}

// Saves what the display server shows for the window's toplevel (menu bar,
// panes, status bar and any dialog or popup lying over it) as
// <SW_GUI_SHOTS>/<name>.png when the harness asks for screenshots. Returns
// the file written, or an empty string when no screenshot was asked for or
// it could not be taken.
inline wxString KeepWindowShot(wxWindow* window, const wxString& name)
{
    wxString folder;
    if (!wxGetEnv(wxS("SW_GUI_SHOTS"), &folder) || folder.empty() || window == nullptr)
        return wxString();
    wxWindow* top = wxGetTopLevelParent(window);
    if (top == nullptr)
        top = window;
    FlushWindowPaints(top);
    const unsigned long xid = ToolkitXWindowId(top);
    if (xid == 0) {
        ADD_FAILURE() << "no X window for the screenshot " << name.utf8_string();
        return wxString();
    }
    wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    const std::string path = (folder + wxS("/") + name + wxS(".png")).utf8_string();
    const std::string id = std::to_string(xid);
    // -screen reads the window's area from the root window, so windows lying
    // over it (menus, dialogs) are in the picture as the user sees them.
    const char* const argv[] = {"import", "-silent", "-screen", "-window", id.c_str(), path.c_str(), nullptr};
    if (wxExecute(argv, wxEXEC_BLOCK) != 0) {
        ADD_FAILURE() << "import could not take the screenshot " << path;
        return wxString();
    }
    return wxString::FromUTF8(path);
}

}  // namespace wx_gui_test
