#include "editor/sampler/ScreenColorSampler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/translation.h>

namespace sw {

namespace {

// The desktop is refused above 2^26 pixels (256 MiB at four bytes a pixel).
constexpr std::int64_t kSamplerMaxPixels = std::int64_t(1) << 26;
constexpr int kSamplerPreviewGap = 28;     // pointer to panel, right and below
constexpr int kSamplerMagnifierCells = 9;  // source pixels a side
constexpr int kSamplerCellSize = 16;       // screen pixels per magnified pixel
constexpr int kSamplerMagnifierInset = 12;
constexpr int kSamplerTimerMs = 100;

const wxEventTypeTag<wxMouseEvent> kSamplerMouseEvents[] = {wxEVT_LEFT_DOWN,   wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN,
                                                            wxEVT_RIGHT_UP,    wxEVT_MOTION,  wxEVT_LEFT_DCLICK,
                                                            wxEVT_RIGHT_DCLICK};

GdkDevice* SamplerPointerDevice()
{
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
    return seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
}

gboolean SamplerOnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data)
{
    auto* sampler = static_cast<ScreenColorSampler*>(data);
    if (event->keyval == GDK_KEY_Escape)
        sampler->OnEscape();
    else if ((event->keyval == GDK_KEY_Tab || event->keyval == GDK_KEY_ISO_Left_Tab) &&
             (event->state & GDK_MOD1_MASK) != 0)
        sampler->OnAltTab();
    // Every key stays with the sampler: nothing typed reaches the editor.
    return TRUE;
}

gboolean SamplerOnKeyRelease(GtkWidget*, GdkEventKey*, gpointer) { return TRUE; }

// Another grab took the pointer or keyboard, the window went away or was
// asked to close: the run has lost control.
gboolean SamplerOnLostControl(GtkWidget*, GdkEvent*, gpointer data)
{
    static_cast<ScreenColorSampler*>(data)->CancelRun();
    return TRUE;
}

void SamplerOnScreenChanged(GdkScreen*, gpointer data) { static_cast<ScreenColorSampler*>(data)->CancelRun(); }

// The window went with its parent (the owner's top-level window closed):
// its handlers are gone with it.
void SamplerOnWindowDestroyed(GtkWidget*, gpointer data)
{
    static_cast<ScreenColorSampler*>(data)->OnWindowDestroyed();
}

// A one-pixel frame just inside the rectangle, from filled strips so that
// no line is smoothed across two pixels.
void FrameSamplerRect(wxDC& dc, const wxRect& r, const wxColour& colour)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(r.x, r.y, r.width, 1);
    dc.DrawRectangle(r.x, r.y + r.height - 1, r.width, 1);
    dc.DrawRectangle(r.x, r.y, 1, r.height);
    dc.DrawRectangle(r.x + r.width - 1, r.y, 1, r.height);
}

}  // namespace

int FindSamplerMonitor(int x, int y, const std::vector<SamplerMonitor>& monitors)
{
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const SamplerMonitor& m = monitors[i];
        if (m.width <= 0 || m.height <= 0)
            continue;
        if (std::int64_t(x) >= m.left && std::int64_t(x) < std::int64_t(m.left) + m.width && std::int64_t(y) >= m.top &&
            std::int64_t(y) < std::int64_t(m.top) + m.height)
            return int(i);
    }
    return -1;
}

wxRect PlaceSamplerPreview(int x, int y, const std::vector<SamplerMonitor>& monitors, int virtualX, int virtualY)
{
    const int index = FindSamplerMonitor(x, y, monitors);
    if (index < 0)
        return wxRect();
    const SamplerMonitor& m = monitors[std::size_t(index)];
    const std::int64_t right = std::int64_t(m.left) + m.width;
    const std::int64_t bottom = std::int64_t(m.top) + m.height;
    std::int64_t left = std::int64_t(x) + kSamplerPreviewGap;
    if (std::int64_t(x) + kSamplerPreviewGap + kSamplerPreviewWidth > right)
        left = std::int64_t(x) - kSamplerPreviewWidth - 20;
    std::int64_t top = std::int64_t(y) + kSamplerPreviewGap;
    if (std::int64_t(y) + kSamplerPreviewGap + kSamplerPreviewHeight > bottom)
        top = std::int64_t(y) - kSamplerPreviewHeight - 20;
    left = std::clamp<std::int64_t>(left, m.left, std::max<std::int64_t>(m.left, right - kSamplerPreviewWidth));
    top = std::clamp<std::int64_t>(top, m.top, std::max<std::int64_t>(m.top, bottom - kSamplerPreviewHeight));
    return wxRect(int(left - virtualX), int(top - virtualY), kSamplerPreviewWidth, kSamplerPreviewHeight);
}

wxString FormatSampledColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return wxString::Format(wxS("#%02X%02X%02X"), unsigned(red), unsigned(green), unsigned(blue));
}

ScreenColorSampler::ScreenColorSampler(wxWindow* owner, const wxCursor* cursor) : m_owner(owner), m_cursor(cursor) {}

ScreenColorSampler::~ScreenColorSampler()
{
    Finish();
    // The capture may show private windows: leave no copy of it in memory.
    if (m_snapshot.IsOk() && m_snapshot.GetData() != nullptr)
        std::memset(m_snapshot.GetData(), 0, std::size_t(m_snapshot.GetWidth()) * m_snapshot.GetHeight() * 3);
    m_snapshot.Destroy();
    m_snapshotBitmap = wxBitmap();
    m_monitors.clear();
}

wxWindow* ScreenColorSampler::GetSamplerWindow() const { return m_window; }

void ScreenColorSampler::Fail(std::uint32_t code)
{
    m_result.status = ScreenColorSampleResult::Failed;
    m_result.error = code;
    m_done = true;
}

ScreenColorSampleResult ScreenColorSampler::Run()
{
    if (m_started)
        return m_result;
    if (!m_owner || m_owner->IsBeingDeleted() || wxWindow::GetCapture() != nullptr)
        return m_result;
    m_started = true;
    GdkDisplay* display = gdk_display_get_default();
    if (display != nullptr && GDK_IS_X11_DISPLAY(display))
        return RunOnX11();
    if (display != nullptr) {
        // Desktops that keep the screen from their clients offer the pick
        // through their portal; it answers "not supported" when absent.
        m_result = PickColourThroughPortal(std::string(), &m_quitRequested);
        m_done = true;
        return m_result;
    }
    Fail(kSamplerErrorNotSupported);
    return m_result;
}

ScreenColorSampleResult ScreenColorSampler::RunOnX11()
{
    GdkDisplay* display = gdk_display_get_default();
    GdkScreen* screen = gdk_display_get_default_screen(display);
    GdkWindow* root = screen != nullptr ? gdk_screen_get_root_window(screen) : nullptr;
    if (root == nullptr) {
        Fail(kSamplerErrorGeneralFailure);
        return m_result;
    }
    m_virtualX = 0;
    m_virtualY = 0;
    m_virtualWidth = gdk_window_get_width(root);
    m_virtualHeight = gdk_window_get_height(root);
    if (m_virtualWidth < 1 || m_virtualHeight < 1 ||
        std::int64_t(m_virtualWidth) * m_virtualHeight > kSamplerMaxPixels) {
        Fail(kSamplerErrorNotEnoughMemory);
        return m_result;
    }

    const int monitorCount = gdk_display_get_n_monitors(display);
    for (int i = 0; i < monitorCount; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        if (monitor == nullptr)
            continue;
        GdkRectangle area{};
        gdk_monitor_get_geometry(monitor, &area);
        m_monitors.push_back(SamplerMonitor{area.x, area.y, area.width, area.height});
    }
    if (m_monitors.empty()) {
        Fail(kSamplerErrorGeneralFailure);
        return m_result;
    }

    // One capture of the whole desktop: every sample and the frozen picture
    // come from it, so what the user sees is what a click returns.
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(root, 0, 0, m_virtualWidth, m_virtualHeight);
    if (pixels == nullptr) {
        Fail(kSamplerErrorGeneralFailure);
        return m_result;
    }
    const int pixelWidth = gdk_pixbuf_get_width(pixels);
    const int pixelHeight = gdk_pixbuf_get_height(pixels);
    const int channels = gdk_pixbuf_get_n_channels(pixels);
    const int stride = gdk_pixbuf_get_rowstride(pixels);
    if (gdk_pixbuf_get_bits_per_sample(pixels) != 8 || channels < 3 || pixelWidth < 1 || pixelHeight < 1) {
        g_object_unref(pixels);
        Fail(kSamplerErrorGeneralFailure);
        return m_result;
    }
    m_snapshot.Create(pixelWidth, pixelHeight, false);
    const guchar* source = gdk_pixbuf_read_pixels(pixels);
    unsigned char* target = m_snapshot.GetData();
    for (int row = 0; row < pixelHeight; ++row) {
        const guchar* in = source + std::size_t(row) * std::size_t(stride);
        unsigned char* out = target + std::size_t(row) * std::size_t(pixelWidth) * 3;
        for (int column = 0; column < pixelWidth; ++column, in += channels, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
    g_object_unref(pixels);
    // A scaled desktop captures at device resolution; the sampler works in
    // the display's coordinates.
    if (pixelWidth != m_virtualWidth || pixelHeight != m_virtualHeight)
        m_snapshot.Rescale(m_virtualWidth, m_virtualHeight, wxIMAGE_QUALITY_NEAREST);
    m_snapshotBitmap = wxBitmap(m_snapshot);

    wxWindow* top = wxGetTopLevelParent(m_owner.get());
    auto* popup = new wxPopupWindow(top != nullptr ? top : m_owner.get(), wxBORDER_NONE);
    m_window = popup;
    m_window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_window->SetSize(m_virtualX, m_virtualY, m_virtualWidth, m_virtualHeight);
    m_window->Bind(wxEVT_PAINT, &ScreenColorSampler::HandlePaint, this);
    // Pointer input arrives through the toolkit's mouse events of the
    // drawing area that holds the grab; keys through the window itself.
    for (const auto& type : kSamplerMouseEvents)
        m_window->Bind(type, &ScreenColorSampler::HandleMouse, this);
    GtkWidget* widget = m_window->GetHandle();
    // A reader names the sampler's window by its title.
    gtk_window_set_title(GTK_WINDOW(widget), _("Shapewright screen color sampler").utf8_str());
    gtk_window_set_keep_above(GTK_WINDOW(widget), TRUE);
    m_windowWidget = widget;
    const auto connectWindow = [this, widget](const char* signal, GCallback callback) {
        m_windowSignals.push_back(g_signal_connect(widget, signal, callback, this));
    };
    connectWindow("key-press-event", G_CALLBACK(SamplerOnKeyPress));
    connectWindow("key-release-event", G_CALLBACK(SamplerOnKeyRelease));
    connectWindow("grab-broken-event", G_CALLBACK(SamplerOnLostControl));
    connectWindow("unmap-event", G_CALLBACK(SamplerOnLostControl));
    connectWindow("delete-event", G_CALLBACK(SamplerOnLostControl));
    connectWindow("destroy", G_CALLBACK(SamplerOnWindowDestroyed));
    const auto connectScreen = [this](gpointer instance, const char* signal, GCallback callback) {
        m_screenSignals.emplace_back(instance, g_signal_connect(instance, signal, callback, this));
    };
    connectScreen(screen, "monitors-changed", G_CALLBACK(SamplerOnScreenChanged));
    connectScreen(screen, "size-changed", G_CALLBACK(SamplerOnScreenChanged));

    m_window->Show();
    gdk_display_sync(display);
    GdkWindow* surface = popup->GTKGetDrawingWindow();
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkCursor* cursor = nullptr;
    if (m_cursor != nullptr && m_cursor->IsOk() && m_cursor->GetCursor() != nullptr)
        cursor = GDK_CURSOR(g_object_ref(m_cursor->GetCursor()));
    else
        cursor = gdk_cursor_new_for_display(display, GDK_CROSSHAIR);
    m_grabCursor = cursor;
    const GdkGrabStatus grab =
        surface != nullptr && seat != nullptr
            ? gdk_seat_grab(seat, surface, GDK_SEAT_CAPABILITY_ALL, FALSE, cursor, nullptr, nullptr, nullptr)
            : GDK_GRAB_FAILED;
    if (grab != GDK_GRAB_SUCCESS) {
        Fail(kSamplerErrorAccessDenied);
        Finish();
        return m_result;
    }
    m_grabbed = true;

    m_timer = new wxTimer();
    m_timer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimerCheck(); });
    m_timer->Start(kSamplerTimerMs);
    SampleAtCursor();
    m_window->Refresh(false);
    m_window->Update();

    // The run's loop is a level of the toolkit's main loop of its own and
    // leaves the enclosing event loop in charge: a request to end that loop
    // (the application quitting) then reaches it and wakes this level, where
    // the toolkit's own nested loop would swallow it until the next click.
    // Without an enclosing loop one is made current for idle processing.
    std::unique_ptr<wxGUIEventLoop> idleLoop;
    std::unique_ptr<wxEventLoopActivator> activation;
    if (wxEventLoopBase::GetActive() == nullptr) {
        idleLoop = std::make_unique<wxGUIEventLoop>();
        activation = std::make_unique<wxEventLoopActivator>(idleLoop.get());
    }
    m_loopLevel = gtk_main_level() + 1;
    if (!m_done) {
        gtk_main();
        // Only our own end sets done before this level returns; anything
        // else came from a loop further out. A nested loop that ends also
        // wakes its enclosing level, which here reads as a request to stop
        // as well: the run loses nothing by ending then.
        if (!m_done)
            m_quitRequested = true;
    }
    m_loopLevel = 0;
    m_done = true;
    activation.reset();
    idleLoop.reset();
    Finish();
    // Pass the request on, now that the grab is released and the window
    // gone; an enclosing loop that was not asked to end runs on.
    if (m_quitRequested && gtk_main_level() > 0)
        gtk_main_quit();
    return m_result;
}

bool ScreenColorSampler::HoldsGrab() const
{
    GdkDevice* pointer = SamplerPointerDevice();
    if (!m_grabbed || pointer == nullptr)
        return false;
    return gdk_display_device_is_grabbed(gdk_device_get_display(pointer), pointer);
}

void ScreenColorSampler::EndLoop()
{
    // From a deeper level (a dialog's loop inside the run) the quit would
    // end that loop instead; it wakes this level when it ends, and done is
    // set by then.
    if (m_loopLevel != 0 && gtk_main_level() == m_loopLevel)
        gtk_main_quit();
}

void ScreenColorSampler::OnWindowDestroyed()
{
    m_windowSignals.clear();
    m_windowWidget = nullptr;
    CancelRun();
}

void ScreenColorSampler::CancelRun()
{
    if (m_done)
        return;
    m_result.status = ScreenColorSampleResult::Cancelled;
    m_done = true;
    EndLoop();
}

void ScreenColorSampler::SampleAtCursor()
{
    GdkDevice* pointer = SamplerPointerDevice();
    if (pointer == nullptr) {
        CancelRun();
        return;
    }
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    if (m_window != nullptr && !m_preview.IsEmpty())
        m_window->RefreshRect(m_preview, false);
    m_cursorX = x;
    m_cursorY = y;

    const std::int64_t dx = std::int64_t(x) - m_virtualX;
    const std::int64_t dy = std::int64_t(y) - m_virtualY;
    m_colourValid = false;
    if (m_snapshot.IsOk() && dx >= 0 && dy >= 0 && dx < m_snapshot.GetWidth() && dy < m_snapshot.GetHeight() &&
        FindSamplerMonitor(x, y, m_monitors) >= 0) {
        const unsigned char* pixel = m_snapshot.GetData() + (dy * m_snapshot.GetWidth() + dx) * 3;
        m_red = pixel[0];
        m_green = pixel[1];
        m_blue = pixel[2];
        m_colourValid = true;
    }

    m_preview = PlaceSamplerPreview(x, y, m_monitors, m_virtualX, m_virtualY);
    if (m_window != nullptr && !m_preview.IsEmpty())
        m_window->RefreshRect(m_preview, false);
}

void ScreenColorSampler::HandlePaint(wxPaintEvent&)
{
    if (m_window == nullptr)
        return;
    wxPaintDC dc(m_window);
    wxRect invalid = m_window->GetUpdateRegion().GetBox();
    if (invalid.IsEmpty())
        invalid = wxRect(m_window->GetClientSize());
    Paint(dc, invalid);
}

void ScreenColorSampler::HandleMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MOTION)
        SampleAtCursor();
    else if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK)
        OnButtonDown(0);
    else if (type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_DCLICK)
        OnButtonDown(1);
    else if (type == wxEVT_LEFT_UP)
        OnButtonUp(0);
    else if (type == wxEVT_RIGHT_UP)
        OnButtonUp(1);
}

void ScreenColorSampler::Paint(wxDC& dc, const wxRect& invalid)
{
    if (m_snapshotBitmap.IsOk()) {
        // The desktop looks frozen: only the damaged area is copied back.
        wxMemoryDC frozen;
        frozen.SelectObjectAsSource(m_snapshotBitmap);
        dc.Blit(invalid.x, invalid.y, invalid.width, invalid.height, &frozen, invalid.x, invalid.y);
        frozen.SelectObject(wxNullBitmap);
    }
    if (!m_colourValid || m_preview.IsEmpty() || !m_snapshot.IsOk())
        return;

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(m_preview);
    FrameSamplerRect(dc, m_preview, *wxWHITE);

    const int width = m_snapshot.GetWidth();
    const int height = m_snapshot.GetHeight();
    const int cx = m_cursorX - m_virtualX;
    const int cy = m_cursorY - m_virtualY;
    const int sx = std::clamp(cx - 4, 0, std::max(0, width - kSamplerMagnifierCells));
    const int sy = std::clamp(cy - 4, 0, std::max(0, height - kSamplerMagnifierCells));
    const wxRect source =
        wxRect(sx, sy, kSamplerMagnifierCells, kSamplerMagnifierCells).Intersect(wxRect(0, 0, width, height));
    const int originX = m_preview.x + kSamplerMagnifierInset;
    const int originY = m_preview.y + kSamplerMagnifierInset;
    if (!source.IsEmpty()) {
        wxImage cells = m_snapshot.GetSubImage(source);
        cells.Rescale(source.width * kSamplerCellSize, source.height * kSamplerCellSize, wxIMAGE_QUALITY_NEAREST);
        dc.DrawBitmap(wxBitmap(cells), originX, originY);
    }

    const wxRect marked(originX + kSamplerCellSize * (cx - sx), originY + kSamplerCellSize * (cy - sy),
                        kSamplerCellSize, kSamplerCellSize);
    FrameSamplerRect(dc, marked, *wxWHITE);
    FrameSamplerRect(dc, wxRect(marked).Inflate(1), *wxBLACK);

    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxRect labelBox(m_preview.x, m_preview.y + 160, m_preview.width, m_preview.height - 160 - 3);
    dc.DrawLabel(FormatSampledColour(m_red, m_green, m_blue), labelBox, wxALIGN_CENTER);
}

void ScreenColorSampler::OnButtonDown(int button)
{
    if (button < 0 || m_pendingButton >= 0)
        return;
    m_pendingButton = button;
}

void ScreenColorSampler::OnButtonUp(int button)
{
    // Only the release of the press that started counts: pressing left and
    // releasing right picks nothing.
    if (button < 0 || button != m_pendingButton)
        return;
    m_pendingButton = -1;
    SampleAtCursor();
    if (m_colourValid && !m_escapePending && !m_done) {
        m_result.status = ScreenColorSampleResult::Picked;
        m_result.red = m_red;
        m_result.green = m_green;
        m_result.blue = m_blue;
        m_result.button = button;
        m_result.error = 0;
    }
    m_done = true;
    EndLoop();
}

void ScreenColorSampler::OnEscape()
{
    if (m_done)
        return;
    m_result.status = ScreenColorSampleResult::Cancelled;
    // With a button held the run ends at its release, so the release does
    // not fall through to the window below.
    if (m_pendingButton >= 0) {
        m_escapePending = true;
    } else {
        m_done = true;
        EndLoop();
    }
}

void ScreenColorSampler::OnAltTab() { CancelRun(); }

void ScreenColorSampler::OnTimerCheck()
{
    const bool ownerShown = m_owner && !m_owner->IsBeingDeleted() && m_owner->IsShownOnScreen();
    if (!ownerShown || m_window == nullptr || !m_window->IsShown() || !HoldsGrab())
        CancelRun();
}

void ScreenColorSampler::Finish()
{
    m_done = true;
    const bool hadControl = m_grabbed;
    if (m_timer != nullptr) {
        m_timer->Stop();
        delete m_timer;
        m_timer = nullptr;
    }
    if (m_grabbed) {
        GdkDisplay* display = gdk_display_get_default();
        GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
        if (seat != nullptr)
            gdk_seat_ungrab(seat);
        m_grabbed = false;
    }
    if (m_window != nullptr && m_windowWidget != nullptr) {
        for (const unsigned long id : m_windowSignals) {
            if (g_signal_handler_is_connected(m_windowWidget, id))
                g_signal_handler_disconnect(m_windowWidget, id);
        }
    }
    m_windowSignals.clear();
    m_windowWidget = nullptr;
    for (const auto& [instance, id] : m_screenSignals) {
        if (g_signal_handler_is_connected(instance, id))
            g_signal_handler_disconnect(instance, id);
    }
    m_screenSignals.clear();
    if (m_window != nullptr) {
        m_window->Unbind(wxEVT_PAINT, &ScreenColorSampler::HandlePaint, this);
        for (const auto& type : kSamplerMouseEvents)
            m_window->Unbind(type, &ScreenColorSampler::HandleMouse, this);
        m_window->Hide();
        m_window->Destroy();
        m_window = nullptr;
    }
    if (m_grabCursor != nullptr) {
        g_object_unref(m_grabCursor);
        m_grabCursor = nullptr;
    }
    if (hadControl && m_owner && !m_owner->IsBeingDeleted()) {
        if (wxWindow* top = wxGetTopLevelParent(m_owner.get()))
            top->Raise();
        m_owner->SetFocus();
    }
    EndLoop();
}

}  // namespace sw
