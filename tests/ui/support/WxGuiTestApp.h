// Starts the toolkit's GUI once for a test program, so that windows, bitmaps,
// device contexts, cursors and the clipboard work under the virtual display,
// and keeps screenshots when the harness asks for them.
#pragma once

#include <dlfcn.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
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

// Lets pending paints reach the display server. GTK paints a window in the
// frames of its frame clock: each round marks the window for a repaint, asks
// every shown window for one whole frame and waits until each has run it,
// and the server has drawn every request once the round trip after it
// returns. Two rounds, as a window may lay itself out again in the first.
inline void FlushWindowPaints(wxWindow* top)
{
    using OfOne = void* (*)(void*);
    using RequestPhase = void (*)(void*, int);
    using FrameCounter = long long (*)(void*);
    static const auto widgetWindow = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto frameClockOf = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gdk_window_get_frame_clock"));
    static const auto requestPhase =
        reinterpret_cast<RequestPhase>(::dlsym(RTLD_DEFAULT, "gdk_frame_clock_request_phase"));
    static const auto frameCounter =
        reinterpret_cast<FrameCounter>(::dlsym(RTLD_DEFAULT, "gdk_frame_clock_get_frame_counter"));
    for (int round = 0; round < 2; ++round) {
        if (top != nullptr) {
            top->Refresh();
            top->Update();
        }
        wxYield();
        std::vector<std::pair<void*, long long>> clocks;
        if (widgetWindow && frameClockOf && requestPhase && frameCounter)
            for (wxWindow* window : wxTopLevelWindows) {
                void* gdkWindow = window->IsShown() && window->GetHandle() ? widgetWindow(window->GetHandle()) : nullptr;
                if (void* clock = gdkWindow ? frameClockOf(gdkWindow) : nullptr) {
                    clocks.emplace_back(clock, frameCounter(clock));
                    // The last phase, so the frame runs through all of them.
                    constexpr int kAfterPaintPhase = 1 << 6;
                    requestPhase(clock, kAfterPaintPhase);
                }
            }
        // A window that is not mapped never runs its frame: bounded.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (bool ran = false; !ran && std::chrono::steady_clock::now() < until;) {
            wxYield();
            ran = true;
            for (const auto& [clock, before] : clocks)
                ran = ran && frameCounter(clock) > before;
            if (!ran)
                wxMilliSleep(2);
        }
        SyncWithDisplayServer();
    }
    wxYield();
    SyncWithDisplayServer();
}

// Saves what the display server shows for the window's toplevel (menu bar,
// panes, status bar and any dialog or popup lying over it) as
// <SW_GUI_SHOTS>/<name>.png when the harness asks for screenshots. Returns
// the file written, or an empty string when no screenshot was asked for or
// it could not be taken. The pixels are read from the root window over the
// toplevel's area, so windows lying over it are in the picture as the user
// sees them; the toolkit already in the process reads and writes them.
inline wxString KeepWindowShot(wxWindow* window, const wxString& name)
{
    wxString folder;
    if (!wxGetEnv(wxS("SW_GUI_SHOTS"), &folder) || folder.empty() || window == nullptr)
        return wxString();
    wxWindow* top = wxGetTopLevelParent(window);
    if (top == nullptr)
        top = window;
    FlushWindowPaints(top);
    using OfOne = void* (*)(void*);
    using RootWindow = void* (*)();
    using Origin = int (*)(void*, int*, int*);
    using Extent = int (*)(void*);
    using FromWindow = void* (*)(void*, int, int, int, int);
    using Save = int (*)(void*, const char*, const char*, void**, ...);
    using Unref = void (*)(void*);
    static const auto widgetWindow = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto rootWindow = reinterpret_cast<RootWindow>(::dlsym(RTLD_DEFAULT, "gdk_get_default_root_window"));
    static const auto origin = reinterpret_cast<Origin>(::dlsym(RTLD_DEFAULT, "gdk_window_get_origin"));
    static const auto width = reinterpret_cast<Extent>(::dlsym(RTLD_DEFAULT, "gdk_window_get_width"));
    static const auto height = reinterpret_cast<Extent>(::dlsym(RTLD_DEFAULT, "gdk_window_get_height"));
    static const auto fromWindow = reinterpret_cast<FromWindow>(::dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
    static const auto save = reinterpret_cast<Save>(::dlsym(RTLD_DEFAULT, "gdk_pixbuf_save"));
    static const auto unref = reinterpret_cast<Unref>(::dlsym(RTLD_DEFAULT, "g_object_unref"));
    void* gdkWindow = widgetWindow && top->GetHandle() ? widgetWindow(top->GetHandle()) : nullptr;
    void* root = rootWindow ? rootWindow() : nullptr;
    if (gdkWindow == nullptr || root == nullptr || !origin || !width || !height || !fromWindow || !save || !unref) {
        ADD_FAILURE() << "no window to take the screenshot " << name.utf8_string() << " from";
        return wxString();
    }
    int x = 0, y = 0;
    origin(gdkWindow, &x, &y);
    void* pixels = fromWindow(root, x, y, width(gdkWindow), height(gdkWindow));
    wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    const std::string path = (folder + wxS("/") + name + wxS(".png")).utf8_string();
    const bool saved = pixels != nullptr && save(pixels, path.c_str(), "png", nullptr, nullptr) != 0;
    if (pixels != nullptr)
        unref(pixels);
    if (!saved) {
        ADD_FAILURE() << "could not take the screenshot " << path;
        return wxString();
    }
    return wxString::FromUTF8(path);
}

}  // namespace wx_gui_test
