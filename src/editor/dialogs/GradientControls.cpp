/*
 * Edits a gradient's stop list in place through mouse gestures or accessibility actions, and draws
 * small clickable gradient previews. A press either selects a stop, which starts a captured drag,
 * or opens the chooser to add one; motion moves the selected stop and re-sorts the list; release
 * carries out a pending removal and ends the drag. The selection is an index into the list, so
 * code that reorders, removes or replaces stops has to remap or clear it. The geometry functions
 * are shared by painting, hit testing and the screen reader's rectangles, which keeps the three in
 * agreement.
 */
#include "editor/dialogs/GradientControls.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/intl.h>

#include "platform/ui/AccessibleWindow.h"
#include "ui/ColourPickerControls.h"
#include "ui/ColourTextButton.h"
#include "ui/GradientBitmap.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"

namespace sw {

namespace {

bool StopBarIsDark() { return EffectiveAppearance() == kAppearanceDark; }

// The alpha in the name comes from the stop's opacity, not from its colour's own alpha. Opacity is
// clamped to 0..1 and rounded to a byte: 0.5 gives 127.5 + 0.5, so 128.
wxString StopColourName(const GradientStop& stop)
{
    const wxColour colour(stop.colour.Red(), stop.colour.Green(), stop.colour.Blue(),
                          static_cast<unsigned char>(std::clamp(stop.opacity, 0.0, 1.0) * 255.0 + 0.5));
    return AccessibleColourName(colour);
}

int Percent(double fraction) { return static_cast<int>(std::lround(fraction * 100.0)); }

// The bar as a list of its stops, each a button whose press asks for its
// colour; a stop can be removed while more than two are left.
class StopBarAnswers final : public swplatform::DescribedAnswers {
public:
    // Keeps references, not copies: each query reads the live stop list, so the gradient object
    // must stay in place while the bar exists. Replacing its contents by assignment is fine.
    StopBarAnswers(GradientPreview& bar, const GradientData& gradient)
        : DescribedAnswers(bar), m_bar(bar), m_gradient(gradient)
    {}

    // The first item is the bar itself and the stops follow in list order, which is why Act
    // receives stop numbers starting at 1.
    void Describe(std::vector<swplatform::AccessibleItem>& items) override
    {
        swplatform::AccessibleItem self;
        self.role = swplatform::AccessibleRole::List;
        self.name = _("Gradient stops").utf8_string();
        self.description = _("Click below the bar to add a stop, drag a stop to move it, drag it down to remove it, "
                             "double-click it to change its color")
                               .utf8_string();
        self.state.unavailable = !m_bar.IsEnabled();
        items.push_back(self);
        const int width = m_bar.GetClientSize().x;
        const int height = m_bar.GetClientSize().y;
        const int reach = ScaleForDpi(5);
        for (std::size_t i = 0; i < m_gradient.stops.size(); ++i) {
            const GradientStop& stop = m_gradient.stops[i];
            swplatform::AccessibleItem item;
            item.role = swplatform::AccessibleRole::PushButton;
            item.name = wxString::Format(_("Stop %d: %s at %d%%"), int(i + 1), StopColourName(stop),
                                         Percent(stop.offset))
                            .utf8_string();
            // The position in this list is the index Act receives, so changing the colour must
            // stay first and removal second.
            item.actions = {wxTRANSLATE("change color")};
            if (m_gradient.stops.size() > 2)
                item.actions.push_back(wxTRANSLATE("remove"));
            item.state.unavailable = self.state.unavailable;
            // Uses the same reach as HitTestStop on either side of the marker's centre, over the
            // full height of the bar, since hit testing ignores y.
            item.rect = ScreenRectOf(StopMarkerX(stop.offset, width) - reach, 0, 2 * reach, height);
            items.push_back(item);
        }
    }

    // Child 1 is stop 0, and child 0, the bar itself, has no action. The number is checked against
    // the current list because stops may have gone since Describe ran. With two stops left, index
    // 1 still ends in false, as RemoveStop refuses it.
    bool Act(int child, int index) override
    {
        if (child < 1 || !m_bar.IsEnabled() || static_cast<std::size_t>(child) > m_gradient.stops.size())
            return false;
        const std::size_t stop = static_cast<std::size_t>(child - 1);
        if (index == 0) {
            m_bar.ChooseStopColour(stop);
            return true;
        }
        return index == 1 && m_bar.RemoveStop(stop);
    }

private:
    GradientPreview& m_bar;
    const GradientData& m_gradient;
};

// A gradient said by its kind and its stops' colours.
wxString GradientName(const GradientData& gradient)
{
    wxString colours;
    for (const GradientStop& stop : gradient.stops) {
        if (!colours.empty())
            colours += wxS(", ");
        colours += StopColourName(stop);
    }
    return wxString::Format(gradient.kind == 0 ? _("Linear gradient: %s") : _("Radial gradient: %s"), colours);
}

}  // namespace

// Markers are inset by half their 8 pixel size so that the end ones are not cut off. At scale 1
// and width 350, offset 0 gives 4, 0.5 gives 342 * 0.5 + 4 = 175, and 1 gives 346.
int StopMarkerX(double offset, int width)
{
    return static_cast<int>((width - ScaleForDpi(8)) * offset + ScaleForDpi(4));
}

// Inverse of StopMarkerX, so a dragged marker stays under the pointer: at width 350, x = 175 gives
// 171 / 342 = 0.5. Positions beyond the ends clamp to 0 or 1, and a bar too narrow for the inset
// yields 0 instead of a division by zero.
double DraggedStopOffset(int x, int width)
{
    const int span = width - ScaleForDpi(8);
    if (span <= 0)
        return 0.0;
    return std::clamp(double(x - ScaleForDpi(4)) / double(span), 0.0, 1.0);
}

// Measures against the full width, without the marker inset: x = 35 of 350 gives 0.1, whose marker
// is then drawn at 38. The two differ by at most 4 pixels at scale 1, within the hit reach of 5.
double AddedStopOffset(int x, int width)
{
    if (width <= 0)
        return 0.0;
    return std::clamp(double(x) / double(width), 0.0, 1.0);
}

GradientPreview::GradientPreview(wxWindow* parent, GradientData* gradient) : chooser(ChooseColour), m_gradient(gradient)
{
    // wxAutoBufferedPaintDC requires this background style, and it is set before Create so that
    // the native window starts out with it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxSize(ScaleForDpi(350), ScaleForDpi(48)),
           wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
    // Out of the Tab order, yet a request for the keys (a screen reader's)
    // gives it them: a window the toolkit may not focus takes the request
    // and leaves the keys where they were.
    SetCanFocus(true);
    Bind(wxEVT_PAINT, &GradientPreview::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &GradientPreview::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &GradientPreview::OnLeftDClick, this);
    Bind(wxEVT_MOTION, &GradientPreview::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &GradientPreview::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &GradientPreview::OnCaptureLost, this);
    BindFocusMark(*this);
    // The gradient is dereferenced here, so the pointer must not be null.
    swplatform::AttachAccessible(*this, std::make_unique<StopBarAnswers>(*this, *m_gradient));
}

// Only x counts. Where markers overlap, the lower index wins even if the other is nearer: at width
// 350, offsets 0.50 and 0.51 sit at 175 and 178, and x = 177 returns the first.
std::optional<std::size_t> GradientPreview::HitTestStop(int x) const
{
    const int width = GetClientSize().x;
    const int reach = ScaleForDpi(5);
    for (std::size_t i = 0; i < m_gradient->stops.size(); ++i)
        if (std::abs(StopMarkerX(m_gradient->stops[i].offset, width) - x) <= reach)
            return i;
    return std::nullopt;
}

void GradientPreview::ClearSelection()
{
    m_selection.reset();
    m_removePending = false;
}

void GradientPreview::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (!gc)
        return;
    const wxSize size = GetClientSize();
    const int W = size.x, H = size.y;
    const int m4 = ScaleForDpi(4), m8 = ScaleForDpi(8), m9 = ScaleForDpi(9), m10 = ScaleForDpi(10);
    const bool dark = StopBarIsDark();

    gc->SetPen(wxNullGraphicsPen);
    // The brush spans from 0 to the width rounded down to even, not just the frame, so the colour
    // at x belongs to about x / width. That is the mapping AddedStopOffset uses, and a new stop
    // lands on the colour position that was clicked.
    gc->SetBrush(gc->CreateLinearGradientBrush(0, H / 2, W & ~1, H / 2, MakeGradientBrushStops(*m_gradient)));
    gc->DrawRectangle(m4, 0, W - m8, H - m10);

    const wxColour band = dark ? wxColour(40, 40, 40) : wxColour(248, 248, 248);
    gc->SetBrush(gc->CreateBrush(wxBrush(band, wxBRUSHSTYLE_SOLID)));
    gc->DrawRectangle(0, 0, m4, H);
    gc->DrawRectangle(W - m4, 0, m4, H);
    // At scale 1 and height 48 the gradient ends at y = 38 and this band starts at 39; the outline
    // drawn next has its bottom edge in the row between.
    gc->DrawRectangle(0, H - m9, W, m10);

    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(dark ? wxColour(160, 160, 160) : wxColour(80, 80, 80)).Width(1)));
    gc->SetBrush(wxNullGraphicsBrush);
    gc->DrawRectangle(m4, 0, W - m8, H - m10);

    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(dark ? *wxBLACK : *wxWHITE).Width(1)));
    gc->SetBrush(gc->CreateBrush(wxBrush(dark ? *wxWHITE : *wxBLACK, wxBRUSHSTYLE_SOLID)));
    for (std::size_t i = 0; i < m_gradient->stops.size(); ++i) {
        // A stop dragged far enough down loses its marker at once but stays in the list until
        // release, so dragging back up restores it.
        if (m_removePending && m_selection == i)
            continue;
        gc->DrawEllipse(StopMarkerX(m_gradient->stops[i].offset, W) - m4, H - m8, m8, m8);
    }
    // Destroying the graphics context flushes its drawing into the dc; the focus mark, drawn on
    // the dc directly, has to come after that to end up on top.
    gc.reset();
    DrawFocusMark(*this, dc);
}

// Sorts indices instead of stops so that the selected stop can be followed to its new place. With
// offsets 0.4, 0.3, 0.6 and selection 0, the order becomes 1, 0, 2 and the selection 1. The sort
// is stable, so stops at equal offsets keep their order. Without a selection, none is set
// afterwards.
void GradientPreview::SortStopsKeepingSelection()
{
    std::vector<GradientStop>& stops = m_gradient->stops;
    std::vector<std::size_t> order(stops.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&stops](std::size_t a, std::size_t b) { return stops[a].offset < stops[b].offset; });
    std::vector<GradientStop> sorted;
    sorted.reserve(stops.size());
    std::optional<std::size_t> selection;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (m_selection == order[i])
            selection = i;
        sorted.push_back(stops[order[i]]);
    }
    stops = std::move(sorted);
    m_selection = selection;
}

// A press near a marker takes the mouse, so that the drag goes on outside the bar, where removal
// is decided. A press elsewhere asks for a colour and adds a stop only if the chooser accepts with
// a valid one; cancelling leaves the list unchanged.
void GradientPreview::OnLeftDown(wxMouseEvent& event)
{
    const int x = event.GetX();
    m_selection = HitTestStop(x);
    m_removePending = false;
    if (m_selection) {
        if (!HasCapture())
            CaptureMouse();
        Refresh();
        return;
    }
    const double offset = AddedStopOffset(x, GetClientSize().x);
    wxColour colour;
    if (!chooser || !chooser(this, colour, _("Add Stop Color")) || !colour.IsOk())
        return;
    GradientStop stop;
    stop.offset = offset;
    stop.opacity = 1.0;
    stop.colour = Colour(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
    m_gradient->stops.push_back(stop);
    m_selection.reset();
    SortStopsKeepingSelection();
    // Finds the new stop again after sorting. It is within reach of x, and no older marker was, or
    // the press would have selected that one.
    m_selection = HitTestStop(x);
    Refresh();
}

void GradientPreview::OnLeftDClick(wxMouseEvent& event)
{
    const std::optional<std::size_t> hit = HitTestStop(event.GetX());
    if (!hit)
        return;
    // The second press of the double click selected the stop and took the
    // mouse; a modal chooser must not open under that capture.
    if (HasCapture())
        ReleaseMouse();
    ChooseStopColour(*hit);
}

void GradientPreview::ChooseStopColour(std::size_t index)
{
    // Dropped before the chooser opens, so that mouse movement afterwards does not continue a
    // drag.
    ClearSelection();
    if (index >= m_gradient->stops.size())
        return;
    const GradientStop& stop = m_gradient->stops[index];
    wxColour colour(stop.colour.Red(), stop.colour.Green(), stop.colour.Blue(), stop.colour.Alpha());
    if (!chooser || !chooser(this, colour, _("Modify Stop Color")) || !colour.IsOk())
        return;
    // The index is checked again because the chooser may run its own event loop, during which the
    // list can change. The stop's opacity and offset are left alone.
    if (index < m_gradient->stops.size())
        m_gradient->stops[index].colour = Colour(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
    Refresh();
}

bool GradientPreview::RemoveStop(std::size_t index)
{
    if (index >= m_gradient->stops.size() || m_gradient->stops.size() <= 2)
        return false;
    // The selection may point at this stop or a later one, whose index shifts by the erase.
    // Clearing it also ends a drag in progress.
    ClearSelection();
    m_gradient->stops.erase(m_gradient->stops.begin() + static_cast<std::ptrdiff_t>(index));
    Refresh();
    return true;
}

void GradientPreview::OnMotion(wxMouseEvent& event)
{
    if (!m_selection || !event.LeftIsDown() || *m_selection >= m_gradient->stops.size())
        return;
    const wxSize size = GetClientSize();
    m_gradient->stops[*m_selection].offset = DraggedStopOffset(event.GetX(), size.x);
    // Worked out afresh on each move, so it can be undone. At scale 1 and height 48 the pointer
    // must pass y = 54: 54 keeps the stop, 55 marks it. With two stops left it is not set.
    m_removePending = event.GetY() > size.y + ScaleForDpi(6) && m_gradient->stops.size() > 2;
    SortStopsKeepingSelection();
    Refresh();
}

void GradientPreview::OnLeftUp(wxMouseEvent&)
{
    // The minimum of two was checked when the removal became pending, and RemoveStop clears the
    // pending state, so the count is not tested again. The erase needs the selection and therefore
    // comes before ClearSelection.
    if (m_selection && m_removePending && *m_selection < m_gradient->stops.size())
        m_gradient->stops.erase(m_gradient->stops.begin() + static_cast<std::ptrdiff_t>(*m_selection));
    if (HasCapture())
        ReleaseMouse();
    ClearSelection();
    Refresh();
}

// Losing the mouse mid-drag keeps the stop where it was dragged and removes
// nothing: only a release below the bar removes.
void GradientPreview::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    ClearSelection();
    Refresh();
}

// Stores its own copy of the gradient, so later changes to the source do not alter what the swatch
// shows or says.
GradientSwatch::GradientSwatch(wxWindow* parent, wxWindowID id, const GradientData& gradient) : m_gradient(gradient)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, wxDefaultPosition, wxSize(ScaleForDpi(33), ScaleForDpi(33)), wxBORDER_SIMPLE, "panel");
    Bind(wxEVT_PAINT, &GradientSwatch::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &GradientSwatch::OnLeftUp, this);
    swplatform::MakeAccessibleControl(
        *this, swplatform::AccessibleRole::PushButton, [this] { return GradientName(m_gradient).utf8_string(); },
        wxTRANSLATE("press"), [this] { Press(); });
}

void GradientSwatch::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const wxBitmap bitmap = CreateGradientBitmap(m_gradient, size.x, size.y);
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, 0, 0, false);
}

void GradientSwatch::OnLeftUp(wxMouseEvent&) { Press(); }

// Mouse release and the accessibility action both end here. The event carries the swatch's id and
// starts at the parent's handler, so listeners must bind on the parent or above it, not on the
// swatch. Handling finishes before this returns.
void GradientSwatch::Press()
{
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->ProcessEvent(event);
}

}  // namespace sw
