#include "ui/DialogPlacement.h"

#include "ui/ToolkitTheme.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace sw {

wxPoint RightToLeftDialogPosition(const wxRect& reference, const wxRect& workArea, const wxSize& dialogSize)
{
    wxRect r = reference;
    if (r.x + r.width - 1 > workArea.x + workArea.width - 1)
        r.x = r.x - r.width + 1;
    int x = r.x + (r.width - dialogSize.x) / 2;
    int y = r.y + (r.height - dialogSize.y) / 2;
    x = std::min(std::max(x, workArea.x), std::max(workArea.x, workArea.x + workArea.width - dialogSize.x));
    y = std::min(std::max(y, workArea.y), std::max(workArea.y, workArea.y + workArea.height - dialogSize.y));
    return wxPoint(x, y);
}

void CentreDialogOnParentDisplay(wxWindow* dialog)
{
    if (!dialog)
        return;
    wxWindow* parent = dialog->GetParent();
    wxLayoutDirection direction = dialog->GetLayoutDirection();
    if (direction == wxLayout_Default && parent)
        direction = parent->GetLayoutDirection();
    if (direction == wxLayout_Default && wxTheApp)
        direction = wxTheApp->GetLayoutDirection();
    if (direction != wxLayout_RightToLeft) {
        // A dialog made over a control (a bar, a panel) is centred on the
        // control's window, not on the control.
        wxWindow* top = parent && !parent->IsTopLevel() ? wxGetTopLevelParent(parent) : nullptr;
        if (!top) {
            dialog->CentreOnParent(wxBOTH);
            return;
        }
        const wxRect over = top->GetScreenRect();
        const wxSize size = dialog->GetSize();
        dialog->Move(over.x + (over.width - size.x) / 2, over.y + (over.height - size.y) / 2);
        return;
    }
    int index = wxDisplay::GetFromWindow(parent ? parent : dialog);
    if (index == wxNOT_FOUND)
        index = 0;
    const wxRect workArea = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    const wxRect reference = parent ? parent->GetScreenRect() : workArea;
    dialog->Move(RightToLeftDialogPosition(reference, workArea, dialog->GetSize()));
}

wxRect SizeDialogForDisplay(wxWindow& dialog, const wxSize& minimumDip, const wxSize& sizeDip)
{
    wxWindow* anchor = dialog.GetParent() ? dialog.GetParent() : &dialog;
    int index = wxDisplay::GetFromWindow(anchor);
    if (index == wxNOT_FOUND)
        index = 0;
    const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    const int availableWidth = std::max(area.width - 24, 1);
    const int availableHeight = std::max(area.height - 24, 1);
    const auto fit = [&](const wxSize& dip) {
        const wxSize size = dialog.FromDIP(dip);
        return wxSize(std::min(availableWidth, size.x), std::min(availableHeight, size.y));
    };
    dialog.SetMinSize(fit(minimumDip));
    dialog.SetSize(fit(sizeDip));
    return area;
}

void CentreDialogInArea(wxWindow& dialog, const wxRect& area)
{
    const wxSize size = dialog.GetSize();
    dialog.Move(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
}

namespace {

constexpr const char* kScrolledBodyName = "dialog body";

// The work area of the display the window opens on.
wxRect OpeningWorkArea(const wxWindow& window)
{
    const wxWindow* parent = window.GetParent();
    int index = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
    if (index == wxNOT_FOUND)
        index = wxDisplay::GetFromPoint(window.GetScreenRect().GetPosition() +
                                        wxPoint(window.GetSize().x / 2, window.GetSize().y / 2));
    if (index == wxNOT_FOUND)
        index = 0;
    return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

bool IsButtonRowId(int id)
{
    return id == wxID_OK || id == wxID_CANCEL || id == wxID_CLOSE || id == wxID_YES || id == wxID_NO ||
           id == wxID_APPLY || id == wxID_HELP;
}

// Whether the sizer item holds a standard button (itself or anywhere below).
bool HoldsDialogButton(const wxSizerItem& item)
{
    if (const wxWindow* window = item.GetWindow())
        return wxDynamicCast(window, wxButton) && IsButtonRowId(window->GetId());
    if (const wxSizer* sizer = item.GetSizer())
        for (const wxSizerItem* child : sizer->GetChildren())
            if (child && HoldsDialogButton(*child))
                return true;
    return false;
}

// Whether `window` is `item`'s window or lies in its sizer.
bool ItemContains(const wxSizerItem& item, const wxWindow* window)
{
    if (item.GetWindow() == window)
        return true;
    if (const wxSizer* sizer = item.GetSizer())
        return const_cast<wxSizer*>(sizer)->GetItem(const_cast<wxWindow*>(window), true) != nullptr;
    return false;
}

}  // namespace

bool ScrollDialogBody(wxTopLevelWindow& dialog)
{
    wxSizer* top = dialog.GetSizer();
    if (!top || dialog.FindWindow(kScrolledBodyName))
        return false;
    wxSizerItemList& items = top->GetChildren();
    wxSizerItem* row = nullptr;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (*it && HoldsDialogButton(**it)) {
            row = *it;
            break;
        }
    auto* body = new wxScrolledWindow(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL, kScrolledBodyName);
    if (dialog.UseBgCol())
        body->SetBackgroundColour(dialog.GetBackgroundColour());
    if (dialog.UseForegroundColour())
        body->SetForegroundColour(dialog.GetForegroundColour());
    // The row keeps its place and flags below the body.
    int rowFlags = 0, rowBorder = 0;
    wxSizer* rowSizer = nullptr;
    wxWindow* rowWindow = nullptr;
    if (row) {
        rowFlags = row->GetFlag();
        rowBorder = row->GetBorder();
        rowSizer = row->GetSizer();
        rowWindow = row->GetWindow();
    }
    std::vector<wxWindow*> moving;
    for (wxWindow* child : dialog.GetChildren()) {
        if (child == body || child->IsTopLevel() || (row && ItemContains(*row, child)))
            continue;
        moving.push_back(child);
    }
    if (rowSizer)
        top->Detach(rowSizer);
    else if (rowWindow)
        top->Detach(rowWindow);
    dialog.SetSizer(nullptr, false);
    for (wxWindow* child : moving)
        child->Reparent(body);
    body->SetSizer(top);
    body->SetScrollRate(dialog.FromDIP(10), dialog.FromDIP(10));
    body->FitInside();
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(body, 1, wxEXPAND);
    if (rowSizer)
        outer->Add(rowSizer, 0, rowFlags, rowBorder);
    else if (rowWindow)
        outer->Add(rowWindow, 0, rowFlags, rowBorder);
    dialog.SetSizer(outer);
    return true;
}

wxWindow* ScrolledDialogBody(wxWindow& dialog)
{
    return dialog.FindWindow(kScrolledBodyName);
}

namespace {

class WorkAreaPlacementFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_SHOW)
            return Event_Skip;
        auto& show = static_cast<wxShowEvent&>(event);
        auto* window = wxDynamicCast(event.GetEventObject(), wxTopLevelWindow);
        if (show.IsShown() && window && !m_placing) {
            m_placing = true;
            if (SizeNotKnownYet(*window))
                PlaceOnceSized(*window);
            else
                PlaceInsideWorkArea(*window);
            // A light surface in the dark appearance (the batch dialogs keep
            // theirs): its controls take the light variant of the theme, so
            // that a ticked box reads on it.
            if (window->UseBgCol() && IsLightSurface(window->GetBackgroundColour()) &&
                ToolkitPrefersDark().value_or(false)) {
                UseLightToolkitVariant(*window);
            }
            m_placing = false;
        }
        return Event_Skip;
    }

private:
    // While the toolkit waits for the window manager's frame, it can report a
    // window that is being shown at a few pixels for a moment and then at
    // the size the program gave it; measured then, the window would be cut
    // down to its minimum.
    static bool SizeNotKnownYet(const wxWindow& window)
    {
        const wxSize client = window.GetClientSize();
        return client.x < kPlausibleClientPx || client.y < kPlausibleClientPx;
    }

    // The rule runs once the toolkit reports a real size (after that size
    // has been laid out); a window never reported at one keeps what it has.
    void PlaceOnceSized(wxTopLevelWindow& window)
    {
        auto armed = std::make_shared<bool>(true);
        window.Bind(wxEVT_SIZE, [this, armed, target = &window](wxSizeEvent& event) {
            event.Skip();
            if (!*armed || SizeNotKnownYet(*target))
                return;
            *armed = false;
            target->CallAfter([this, target] {
                if (m_placing || !target->IsShown())
                    return;
                m_placing = true;
                PlaceInsideWorkArea(*target);
                m_placing = false;
            });
        });
    }

    static constexpr int kPlausibleClientPx = 8;
    bool m_placing = false;
};

}  // namespace

wxRect FitRectIntoWorkArea(const wxRect& window, const wxRect& parent, const wxRect& area)
{
    wxRect r(window.GetPosition(), wxSize(std::min(window.width, area.width), std::min(window.height, area.height)));
    const bool resized = r.GetSize() != window.GetSize();
    const bool inside = area.Contains(r);
    if (inside && !resized)
        return r;
    if (!parent.IsEmpty()) {
        r.x = parent.x + (parent.width - r.width) / 2;
        r.y = parent.y + (parent.height - r.height) / 2;
    }
    r.x = std::clamp(r.x, area.x, area.x + area.width - r.width);
    r.y = std::clamp(r.y, area.y, area.y + area.height - r.height);
    return r;
}

bool PlaceInsideWorkArea(wxWindow& window)
{
    auto* top = wxDynamicCast(&window, wxTopLevelWindow);
    if (!top || top->IsMaximized() || top->IsFullScreen() || top->IsIconized())
        return false;
    const wxRect area = OpeningWorkArea(window);
    if (area.IsEmpty())
        return false;
    // The frame the manager adds: known once it has reported it, assumed
    // (a title bar) before.
    wxSize frame = window.GetSize() - window.GetClientSize();
    if (frame.x <= 0 && frame.y <= 0)
        frame = wxSize(0, window.FromDIP(kAssumedFrameDip));
    // What the window needs: its size, or what its sizer asks for when the
    // toolkit has already cut the window to the screen.
    wxSize client = window.GetClientSize();
    if (const wxSizer* sizer = window.GetSizer(); sizer && !window.FindWindow(kScrolledBodyName)) {
        const wxSize wanted = const_cast<wxSizer*>(sizer)->GetMinSize();
        client = wxSize(std::max(client.x, wanted.x), std::max(client.y, wanted.y));
    }
    // A minimum the program set counts as well: the toolkit may report a
    // window that was realised early at a few pixels, the size the program
    // gave it lost.
    const wxSize minimum = window.GetMinSize();
    if (minimum.x > 0 && minimum.y > 0)
        client = wxSize(std::max(client.x, minimum.x - frame.x), std::max(client.y, minimum.y - frame.y));
    const wxRect outer = window.GetScreenRect();
    const wxRect withFrame(outer.x, outer.y, std::max(outer.width, client.x + frame.x),
                           std::max(outer.height, client.y + frame.y));
    const wxWindow* parent = window.GetParent();
    const wxRect parentRect = parent && parent->IsShown() ? parent->GetScreenRect() : wxRect();
    wxRect fitted = FitRectIntoWorkArea(withFrame, parentRect, area);
    // A dialog given its size here was not placed at that size: it opens
    // centred on its parent, inside the area.
    if (client != window.GetClientSize() && !parentRect.IsEmpty() && wxDynamicCast(&window, wxDialog)) {
        fitted.x = std::clamp(parentRect.x + (parentRect.width - fitted.width) / 2, area.x,
                              std::max(area.x, area.x + area.width - fitted.width));
        fitted.y = std::clamp(parentRect.y + (parentRect.height - fitted.height) / 2, area.y,
                              std::max(area.y, area.y + area.height - fitted.height));
    }
    // A window smaller than its sizer asks for (its size was fixed before
    // its controls had their real sizes) cuts its last rows, the buttons
    // among them: it gets what it asks for where that fits.
    const bool cut = client != window.GetClientSize();
    if (fitted == withFrame && !cut)
        return false;
    if (fitted.GetSize() != withFrame.GetSize()) {
        const wxSize client(std::max(1, fitted.width - frame.x), std::max(1, fitted.height - frame.y));
        if (wxDynamicCast(&window, wxDialog))
            ScrollDialogBody(*top);
        wxWindow* body = window.FindWindow(kScrolledBodyName);
        wxSizer* outer = window.GetSizer();
        if (body && body->GetSizer() && outer) {
            // The body asks for what is left beside the button row, plus the
            // scroll bar it then shows, so that the window fits the area.
            body->SetMinSize(wxDefaultSize);
            const wxSize content = body->GetSizer()->GetMinSize();
            const int rowHeight = std::max(0, outer->GetMinSize().y - body->GetBestSize().y);
            const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, body);
            const int height = std::max(1, std::min(content.y, client.y - rowHeight));
            const int width = std::min(content.x + (height < content.y ? std::max(bar, 0) : 0), client.x);
            body->SetMinSize(wxSize(width, height));
            body->FitInside();
        }
        // A minimum larger than the area comes down to it; one that fits
        // stays as the window set it.
        if (minimum.x > fitted.width || minimum.y > fitted.height)
            window.SetMinSize(wxSize(std::min(minimum.x, fitted.width), std::min(minimum.y, fitted.height)));
        window.SetClientSize(client);
        window.Layout();
    } else if (cut) {
        window.SetClientSize(client);
        window.Layout();
    }
    if (fitted.GetPosition() != outer.GetPosition())
        window.Move(fitted.GetPosition());
    return true;
}

void InstallWorkAreaPlacement()
{
    static WorkAreaPlacementFilter* installed = nullptr;
    if (installed)
        return;
    installed = new WorkAreaPlacementFilter;
    wxEvtHandler::AddFilter(installed);
}

}  // namespace sw
