// Small themed pieces that draw themselves completely: the two-label switch,
// the flat progress bar, the busy spinner and the one small interface font.
#pragma once

#include <memory>
#include <vector>

#include <wx/bmpbndl.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/timer.h>
#include <wx/window.h>

namespace swplatform {
class AccessibleWindow;
}

namespace sw {

// The font of the program's own small interface text, made once from the
// dock art's caption font after the main window exists; before that the
// cached font comes back as it is (not valid).
const wxFont& GetThemedUiFont();

// Width that a progress bar `width` pixels wide fills at value of range
// (half a pixel rounds up).
int ProgressFillWidth(int width, int value, int range);

// The frames of a busy strip rendered at `height` logical pixels: one bundle
// per frame with a square bitmap at each bundle scale. Empty when the strip
// does not parse or cannot be scaled.
std::vector<wxBitmapBundle> BuildBusyStripFrames(const wxString& stripSvg, int height);
// The same frames as plain bitmaps, one per bundle scale in order.
std::vector<std::vector<wxBitmap>> BuildBusyStripFrameBitmaps(const wxString& stripSvg, int height);

}  // namespace sw

// A left label, a switch glyph and a right label; a mouse press or Space
// flips it and sends one wxEVT_BUTTON. Tab and Shift+Tab pass on; focused,
// it shows the dotted focus mark.
class qvToggleButton : public wxWindow {
public:
    qvToggleButton(wxWindow* parent, wxWindowID id, const wxString& leftLabel, const wxString& rightLabel,
                   const wxSize& minSize);
    ~qvToggleButton() override;

    bool IsOn() const { return m_on; }
    // The owner repaints after setting.
    void SetOn(bool on);
    // A flag the switch keeps equal to its state; null for none.
    void BindFlag(bool* flag) { m_boundFlag = flag; }
    void SetLabelIndent(int indent);
    int GetLabelIndent() const { return m_labelIndent; }
    bool IsPressed() const { return m_pressed; }
    // What a press does, for a screen reader's toggle action too.
    void Flip();
    // The name a screen reader says: the one the owner gave (translated),
    // else both labels and the one that is on. The window's name is for
    // finding the switch and is never spoken.
    wxString AccessibleName() const;
    void SetSpokenName(const wxString& name) { m_spokenName = name; }

    // The whole picture for a window of `size`.
    void DrawSwitch(wxDC& dc, const wxSize& size);

private:
    void RepaintNow();
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnIgnoredMouse(wxMouseEvent& event);
    void OnIgnoredKey(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocusChange(wxFocusEvent& event);

    wxString m_leftLabel;
    wxString m_rightLabel;
    wxString m_spokenName;
    wxBitmap m_offGlyph;
    wxBitmap m_onGlyph;
    int m_labelIndent = 0;
    bool m_on = false;
    bool m_pressed = false;
    bool* m_boundFlag = nullptr;
    std::unique_ptr<swplatform::AccessibleWindow> m_screenReader;
};

// A flat bar without border or text whose fill turns to the high-fill colour
// from 70 % and to the full-fill colour at the end.
class qvProgressBar : public wxPanel {
public:
    qvProgressBar(wxWindow* parent, int range, const wxColour& track, const wxColour& fill, const wxColour& highFill,
                  const wxColour& fullFill, const wxSize& size = wxDefaultSize);

    // Stores the value limited to 0..range and repaints.
    void SetValue(int value);
    int GetValue() const { return m_value; }
    int GetRange() const { return m_range; }
    const wxColour& CurrentFillColour() const;

    void DrawBar(wxDC& dc, const wxSize& size) const;

private:
    void OnPaint(wxPaintEvent& event);

    int m_range = 1;
    int m_value = 0;
    wxColour m_track;
    wxColour m_fill;
    wxColour m_highFill;
    wxColour m_fullFill;
};

// A busy spinner: cycles the frames of the built-in busy strip every 100 ms
// from construction to destruction.
class wxAnimatedBitmapCtrl : public wxStaticBitmap {
public:
    wxAnimatedBitmapCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& logicalSize,
                         const wxString& name = wxASCII_STR("staticBitmap"));
    ~wxAnimatedBitmapCtrl() override;

    void BuildFrames();
    size_t GetFrameCount() const { return m_frames.size(); }
    const wxBitmapBundle& GetFrame(size_t index) const { return m_frames[index]; }
    size_t GetCurrentFrameIndex() const { return m_frameIndex; }
    bool IsAnimating() const { return m_timer.IsRunning(); }

private:
    void OnTimer(wxTimerEvent& event);

    wxTimer m_timer;
    std::vector<wxBitmapBundle> m_frames;
    size_t m_frameIndex = 0;
    wxSize m_logicalSize;
};
