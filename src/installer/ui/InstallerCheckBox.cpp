#include "installer/ui/InstallerCheckBox.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/translation.h>

#include "installer/ui/InstallerTheme.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/FocusRing.h"

namespace swinstall {

namespace {

constexpr int kLabelGap = 5;

}  // namespace

int CheckBoxSideForScale(double scale) {
    if (scale <= 1.0) return 13;
    if (scale <= 1.25) return 16;
    if (scale <= 1.5) return 20;
    return 26;
}

namespace {

class CheckBoxAnswers final : public swplatform::DescribedAnswers {
public:
    explicit CheckBoxAnswers(InstallerCheckBox& box) : DescribedAnswers(box), m_box(box) {}

    void Describe(std::vector<swplatform::AccessibleItem>& items) override {
        swplatform::AccessibleItem self;
        self.role = swplatform::AccessibleRole::CheckBox;
        self.name = m_box.GetLabel().utf8_string();
        // Marked so that a screen reader hears the action in the wizard's
        // language; a client acting by name uses the English.
        self.actions = {wxTRANSLATE("toggle")};
        self.state.checkable = true;
        self.state.checked = m_box.GetValue();
        self.state.unavailable = !m_box.IsEnabled();
        items.push_back(self);
    }

    bool Act(int child, int index) override {
        if (child != 0 || index != 0 || !m_box.IsEnabled()) return false;
        m_box.Toggle();
        return true;
    }

private:
    InstallerCheckBox& m_box;
};

}  // namespace

InstallerCheckBox::~InstallerCheckBox() = default;

InstallerCheckBox::InstallerCheckBox(wxWindow* parent, wxWindowID id, const wxString& label)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    for (std::size_t i = 0; i < label.length(); ++i) {
        wxUniChar ch = label[i];
        if (ch == '&' && i + 1 < label.length()) {
            ch = label[++i];
            if (ch != '&' && m_accessKey == 0) m_accessKey = static_cast<wxChar>(wxTolower(ch));
        }
        m_text += ch;
    }
    SetLabel(m_text);
    m_screenReader = std::make_unique<swplatform::AccessibleWindow>(*this, std::make_unique<CheckBoxAnswers>(*this));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_ARROW));
    Bind(wxEVT_PAINT, &InstallerCheckBox::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &InstallerCheckBox::OnLeftDown, this);
    // A double click is two presses, each its own toggle.
    Bind(wxEVT_LEFT_DCLICK, &InstallerCheckBox::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &InstallerCheckBox::OnLeftUp, this);
    Bind(wxEVT_MOTION, &InstallerCheckBox::OnMotion, this);
    Bind(wxEVT_KEY_DOWN, &InstallerCheckBox::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &InstallerCheckBox::OnKeyUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &InstallerCheckBox::OnCaptureLost, this);
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        m_pointerOver = true;
        event.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        m_pointerOver = false;
        event.Skip();
    });
    // The ring follows the keys, which also go when the wizard loses the
    // keyboard without the box hearing of it.
    sw::RepaintWhenFocusMoves(*this);
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        m_spaceDown = false;
        Refresh();
        event.Skip();
    });
    InvalidateBestSize();
    SetInitialSize();
}

void InstallerCheckBox::SetValue(bool checked) {
    if (checked == m_checked) return;
    m_checked = checked;
    Refresh();
}

void InstallerCheckBox::Toggle() {
    if (!IsEnabled()) return;
    m_checked = !m_checked;
    Refresh();
    wxCommandEvent changed(wxEVT_CHECKBOX, GetId());
    changed.SetInt(m_checked ? 1 : 0);
    changed.SetEventObject(this);
    ProcessWindowEvent(changed);
}

bool InstallerCheckBox::PointerOver() const {
    return m_pointerOver && IsShownOnScreen();
}

bool InstallerCheckBox::Enable(bool enable) {
    if (!enable) m_mouseDown = m_spaceDown = false;
    const bool changed = wxControl::Enable(enable);
    Refresh();
    return changed;
}

wxSize InstallerCheckBox::DoGetBestClientSize() const {
    const int side = CheckBoxSideForScale(GetDPIScaleFactor());
    wxClientDC dc(const_cast<InstallerCheckBox*>(this));
    dc.SetFont(GetFont());
    const wxSize text = dc.GetTextExtent(m_text.empty() ? wxString("M") : m_text);
    return wxSize(side + kLabelGap + text.x + 4, std::max(side, text.y) + 4);
}

bool InstallerCheckBox::ShowsPressed() const {
    return (m_mouseDown && m_pointerInside) || (!m_mouseDown && m_spaceDown);
}

void InstallerCheckBox::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const InstallerColours& c = Colours();
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(c.background));
    dc.DrawRectangle(0, 0, size.x, size.y);

    const int side = CheckBoxSideForScale(GetDPIScaleFactor());
    const int top = (size.y - side) / 2;
    const bool disabled = !IsEnabled();
    // The six looks: checked or not, each normal, pressed or disabled.
    const wxColour face = disabled ? wxColour(0xF0, 0xF0, 0xF0) : *wxWHITE;
    const wxColour frame = disabled ? wxColour(0xC8, 0xC8, 0xC8) : wxColour(0x50, 0x50, 0x50);
    const wxColour cross = disabled       ? wxColour(0xC0, 0xC0, 0xC0)
                           : ShowsPressed() ? wxColour(0x1A, 0x4E, 0x86)
                                            : wxColour(0x28, 0x6E, 0xB5);
    dc.SetPen(wxPen(frame, 1));
    dc.SetBrush(wxBrush(ShowsPressed() && !disabled ? wxColour(0xE4, 0xEC, 0xF6) : face));
    dc.DrawRectangle(0, top, side, side);
    if (m_checked) {
        const int inset = std::max(3, side / 4);
        dc.SetPen(wxPen(cross, std::max(2, side / 7)));
        dc.DrawLine(inset, top + inset, side - inset, top + side - inset);
        dc.DrawLine(side - inset, top + inset, inset, top + side - inset);
    }

    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxSize text = dc.GetTextExtent(m_text);
    int x = side + kLabelGap;
    int y = (size.y - text.y) / 2;
    if (disabled) {
        dc.SetTextForeground(wxColour(0x80, 0x80, 0x80));
        ++x;
        ++y;
    } else {
        dc.SetTextForeground(c.text);
    }
    dc.DrawText(m_text, x, y);
    if (sw::HoldsKeyboardFocus(*this)) {
        dc.SetPen(wxPen(c.text, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(x - 1, y - 1, text.x + 2, text.y + 2);
    }
}

void InstallerCheckBox::OnLeftDown(wxMouseEvent&) {
    if (!IsEnabled()) return;
    SetFocus();
    m_mouseDown = m_pointerInside = true;
    if (!HasCapture()) CaptureMouse();
    Refresh();
}

void InstallerCheckBox::OnLeftUp(wxMouseEvent& event) {
    if (!m_mouseDown) return;
    m_mouseDown = false;
    if (HasCapture()) ReleaseMouse();
    const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
    if (inside) {
        Toggle();
    } else {
        Refresh();
    }
}

void InstallerCheckBox::OnMotion(wxMouseEvent& event) {
    // A box placed under a pointer at rest may learn of it only when it moves.
    if (!m_mouseDown) {
        m_pointerOver = true;
        return;
    }
    const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
    if (inside != m_pointerInside) {
        m_pointerInside = inside;
        Refresh();
    }
}

void InstallerCheckBox::OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_mouseDown = false;
    Refresh();
}

void InstallerCheckBox::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_SPACE) {
        if (!m_spaceDown) {
            m_spaceDown = true;
            Refresh();
        }
        return;
    }
    if (m_spaceDown) {
        // Another key cancels the press.
        m_spaceDown = false;
        Refresh();
    }
    event.Skip();
}

void InstallerCheckBox::OnKeyUp(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_SPACE && m_spaceDown) {
        m_spaceDown = false;
        if (!m_mouseDown) Toggle();
        return;
    }
    event.Skip();
}

}  // namespace swinstall
