// Starts the toolkit's GUI once for a test program, so that windows, bitmaps,
// device contexts, cursors and the clipboard work under the virtual display,
// and keeps screenshots when the harness asks for them.
#pragma once

#include <dlfcn.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace wx_gui_test {

class GuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
    // As the program's application answers: the direction the interface
    // language gave GTK's widgets, so that a right-to-left language mirrors
    // the windows a test opens as it does the program's.
    wxLayoutDirection GetLayoutDirection() const override
    {
        using Direction = int (*)();
        const auto direction = reinterpret_cast<Direction>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_default_direction"));
        constexpr int kRightToLeft = 2;  // GTK_TEXT_DIR_RTL
        return direction && direction() == kRightToLeft ? wxLayout_RightToLeft : wxLayout_LeftToRight;
    }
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

// Lets the toolkit paint what is pending and the server draw it. GTK paints
// a window in the frames of its frame clock: each round marks the window for
// a repaint, asks every shown window for one whole frame and waits until
// each has painted it; the server has drawn every request once the round
// trip after it returns. Two rounds, as a window may lay itself out again in
// the first.
inline void PaintFrames(wxWindow* top)
{
    using OfOne = void* (*)(void*);
    using RequestPhase = void (*)(void*, int);
    using Callback = void (*)(void*, void*);
    using Connect = unsigned long (*)(void*, const char*, Callback, void*, void*, int);
    using Disconnect = void (*)(void*, unsigned long);
    static const auto widgetWindow = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto frameClockOf = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gdk_window_get_frame_clock"));
    static const auto requestPhase =
        reinterpret_cast<RequestPhase>(::dlsym(RTLD_DEFAULT, "gdk_frame_clock_request_phase"));
    static const auto connect = reinterpret_cast<Connect>(::dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
    static const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(RTLD_DEFAULT, "g_signal_handler_disconnect"));
    struct Waiting {
        void* clock;
        unsigned long handler;
        int painted;
    };
    // A window mapped a moment ago paints once the server says it is
    // viewable; the frames before that draw nothing.
    using Viewable = int (*)(void*);
    static const auto viewable = reinterpret_cast<Viewable>(::dlsym(RTLD_DEFAULT, "gdk_window_is_viewable"));
    if (top != nullptr && widgetWindow && viewable && top->GetHandle()) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        void* gdkWindow = widgetWindow(top->GetHandle());
        while (gdkWindow && !viewable(gdkWindow) && std::chrono::steady_clock::now() < until) {
            wxYield();
            SyncWithDisplayServer();
            wxMilliSleep(2);
        }
    }
    for (int round = 0; round < 2; ++round) {
        if (top != nullptr) {
            top->Refresh();
            top->Update();
        }
        wxYield();
        std::vector<Waiting> waiting;
        if (widgetWindow && frameClockOf && requestPhase && connect && disconnect) {
            waiting.reserve(wxTopLevelWindows.size());
            for (wxWindow* window : wxTopLevelWindows) {
                void* gdkWindow = window->IsShown() && window->GetHandle() ? widgetWindow(window->GetHandle()) : nullptr;
                if (void* clock = gdkWindow ? frameClockOf(gdkWindow) : nullptr) {
                    waiting.push_back({clock, 0, 0});
                    Waiting& entry = waiting.back();
                    entry.handler = connect(
                        clock, "after-paint", [](void*, void* data) { ++static_cast<Waiting*>(data)->painted; }, &entry,
                        nullptr, 0);
                    // The last phase, so the frame runs through all of them.
                    constexpr int kAfterPaintPhase = 1 << 6;
                    requestPhase(clock, kAfterPaintPhase);
                }
            }
        }
        // A window that is not mapped never runs its frame: bounded.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (bool ran = false; !ran && std::chrono::steady_clock::now() < until;) {
            wxYield();
            ran = true;
            for (const Waiting& entry : waiting)
                ran = ran && entry.painted > 0;
            if (!ran)
                wxMilliSleep(2);
        }
        for (const Waiting& entry : waiting)
            disconnect(entry.clock, entry.handler);
        SyncWithDisplayServer();
    }
    wxYield();
    SyncWithDisplayServer();
}

// Lets pending paints reach the display server for tests that read the
// screen's pixels: idle handlers and GTK's frame clock run from the event
// loop, and the server has drawn every request once a round trip returns.
// The pauses also let a window mapped a moment ago receive its first expose.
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

// The pixels the display server shows in `area` of the screen, read over a
// display connection of its own, as a picture program would: reading the
// toolkit's own root window leaves it tracking that window, and windows
// opened later then miss their first pointer crossing.
inline bool ReadScreenArea(const wxRect& area, wxImage& image)
{
    using OpenDisplay = void* (*)(const char*);
    using OfOne = void* (*)(void*);
    using FromWindow = void* (*)(void*, int, int, int, int);
    using Extent = int (*)(void*);
    using Pixels = unsigned char* (*)(void*);
    using Unref = void (*)(void*);
    static const auto openDisplay = reinterpret_cast<OpenDisplay>(::dlsym(RTLD_DEFAULT, "gdk_display_open"));
    static const auto closeDisplay = reinterpret_cast<Unref>(::dlsym(RTLD_DEFAULT, "gdk_display_close"));
    static const auto defaultScreen = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gdk_display_get_default_screen"));
    static const auto rootWindow = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gdk_screen_get_root_window"));
    static const auto fromWindow = reinterpret_cast<FromWindow>(::dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
    static const auto channels = reinterpret_cast<Extent>(::dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_n_channels"));
    static const auto stride = reinterpret_cast<Extent>(::dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_rowstride"));
    static const auto widthOf = reinterpret_cast<Extent>(::dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_width"));
    static const auto heightOf = reinterpret_cast<Extent>(::dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_height"));
    static const auto pixelsOf = reinterpret_cast<Pixels>(::dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_pixels"));
    static const auto unref = reinterpret_cast<Unref>(::dlsym(RTLD_DEFAULT, "g_object_unref"));
    if (!openDisplay || !closeDisplay || !defaultScreen || !rootWindow || !fromWindow || !channels || !stride ||
        !widthOf || !heightOf || !pixelsOf || !unref || area.width <= 0 || area.height <= 0)
        return false;
    void* display = openDisplay(nullptr);
    if (display == nullptr)
        return false;
    void* root = defaultScreen(display) ? rootWindow(defaultScreen(display)) : nullptr;
    void* pixbuf = root ? fromWindow(root, area.x, area.y, area.width, area.height) : nullptr;
    bool read = false;
    if (pixbuf != nullptr) {
        const int w = widthOf(pixbuf), h = heightOf(pixbuf), n = channels(pixbuf), row = stride(pixbuf);
        if (w > 0 && h > 0 && n >= 3) {
            image.Create(w, h, false);
            unsigned char* out = image.GetData();
            const unsigned char* in = pixelsOf(pixbuf);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x, out += 3) {
                    const unsigned char* pixel = in + std::size_t(y) * std::size_t(row) + std::size_t(x) * std::size_t(n);
                    out[0] = pixel[0];
                    out[1] = pixel[1];
                    out[2] = pixel[2];
                }
            read = true;
        }
        unref(pixbuf);
    }
    closeDisplay(display);
    return read;
}

// Whether the screen shows the dotted focus mark of an owner-drawn colour
// control over `control`: its left side, `inset` pixels inside the edge,
// dark dots over a white line for a few rows from the top. The control
// must show something else there when it is not focused: a colour, or
// light or dark alone.
inline bool ShowsFocusMark(wxWindow* control, int inset)
{
    FlushWindowPaints(wxGetTopLevelParent(control));
    const wxPoint at = control->ClientToScreen(wxPoint(inset, inset + 2));
    wxImage column;
    if (!ReadScreenArea(wxRect(at.x, at.y, 1, 8), column))
        return false;
    bool black = false;
    bool white = false;
    for (int y = 0; y < column.GetHeight(); ++y) {
        // The dots come out a little lighter than black where the toolkit
        // smooths their ends.
        const int r = column.GetRed(0, y), g = column.GetGreen(0, y), b = column.GetBlue(0, y);
        if (std::max({r, g, b}) <= 64)
            black = true;
        else if (std::min({r, g, b}) >= 224)
            white = true;
        else
            return false;
    }
    return black && white;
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
    PaintFrames(top);
    using OfOne = void* (*)(void*);
    using Origin = int (*)(void*, int*, int*);
    using Extent = int (*)(void*);
    static const auto widgetWindow = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto origin = reinterpret_cast<Origin>(::dlsym(RTLD_DEFAULT, "gdk_window_get_origin"));
    static const auto width = reinterpret_cast<Extent>(::dlsym(RTLD_DEFAULT, "gdk_window_get_width"));
    static const auto height = reinterpret_cast<Extent>(::dlsym(RTLD_DEFAULT, "gdk_window_get_height"));
    void* gdkWindow = widgetWindow && top->GetHandle() ? widgetWindow(top->GetHandle()) : nullptr;
    if (gdkWindow == nullptr || !origin || !width || !height) {
        ADD_FAILURE() << "no window to take the screenshot " << name.utf8_string() << " from";
        return wxString();
    }
    wxRect area;
    origin(gdkWindow, &area.x, &area.y);
    area.width = width(gdkWindow);
    area.height = height(gdkWindow);
    // Read through a connection of its own, as a picture program would: the
    // toolkit's own screen reading leaves it tracking the root window, and
    // windows opened later then miss their first pointer crossing.
    wxImage shot;
    if (!ReadScreenArea(area, shot)) {
        ADD_FAILURE() << "could not read the screen for the screenshot " << name.utf8_string();
        return wxString();
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    const wxString path = folder + wxS("/") + name + wxS(".png");
    if (!shot.SaveFile(path, wxBITMAP_TYPE_PNG)) {
        ADD_FAILURE() << "could not take the screenshot " << path.utf8_string();
        return wxString();
    }
    return path;
}

}  // namespace wx_gui_test
