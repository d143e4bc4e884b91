// The "Colors" tab: one current colour shown in a saturation/brightness
// field and a hue strip, typed as HEX, RGB or HSL, a strip of recently
// applied colours and five paint-target swatches. Left applies to the fill,
// right to the stroke; the document only ever receives the final colour of
// a gesture, through the host's control bar (one undo step).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/panel.h>

#include "commands/SelectionColour.h"
#include "platform/ui/AccessibleWindow.h"
#include "common/paint/ColorPanelColours.h"
#include "editor/sampler/ScreenColorSampler.h"

class qvThemedChoice;
class wxAuiToolBar;
class wxSimplebook;
class wxStaticText;
class wxTextCtrl;

namespace wxlunasvg {
class Document;
}

namespace sw {

class EyedropperAccessible;
class SidePanelHost;

enum class ColorPanelApplyChannel { Fill = 0, Stroke = 1 };
enum class ColorValueMode { Hex = 0, Rgb = 1, Hsl = 2 };

struct ColorsPanelState {
    ColorPanelRgb current;
    double hue = 0;
    ColorValueMode mode = ColorValueMode::Hex;
    std::vector<ColorPanelRgb> recent;  // newest first, at most 24, no repeats
};

inline constexpr std::size_t kMaxRecentColours = 24;

// Everything a colour application depends on (document, its edits and
// modified state, the selection, the drawing defaults) as one text, so a
// gesture that lasted a while can tell whether its target moved. Empty
// without a host.
std::string BuildEditingTargetSignature(SidePanelHost* host);

// The nearest integer, halves away from zero (how every number the panel
// shows is rounded).
int RoundPanelNumber(double value);

// "#RRGGBB" as the panel writes and stores colours.
wxString FormatPanelHex(const ColorPanelRgb& rgb);

// The eyedropper icon: a 24 x 24 pipette stroked in currentColor.
extern const char* const kEyedropperIconSvg;
// The eyedropper's screen cursor drawn from the icon: the pipette stroked
// 4 wide in white under itself stroked 2 wide in black, so it shows on any
// background.
std::string BuildEyedropperCursorSvg(const std::string& icon);

// How the panel samples the screen and tells the user about a failed pick;
// tests put their own in place. sample runs modally for the owner window and
// returns the sampler's result.
struct EyedropperServices {
    std::function<ScreenColorSampleResult(wxWindow* owner, const wxCursor& cursor)> sample;
    std::function<void(wxWindow* parent, const wxString& message, const wxString& caption)> inform;
};
// Installs services (an empty member keeps the real one) and returns the
// previous ones.
EyedropperServices SetEyedropperServices(EyedropperServices services);

class ColorsPanel : public wxPanel {
public:
    // The saturation/brightness field or the hue strip. It holds no colour:
    // it asks getHsv for the one to show and reports what the user points
    // at; a drag's begin, apply and cancel go to the owner.
    class PickerControl : public wxControl {
    public:
        enum class Kind { ColorField = 0, HueSpectrum = 1 };
        PickerControl(wxWindow* parent, Kind kind, std::function<ColorPanelHsv()> getHsv,
                      std::function<void(double, double)> onChange,
                      std::function<void(ColorPanelApplyChannel)> onApply, std::function<void()> onBegin,
                      std::function<void()> onCancel);
        ~PickerControl() override;

        void UpdateAccessibleLabel();
        // Ends a running drag without any callback (the owner is going away).
        void AbandonDrag();
        bool IsDragging() const { return m_dragging; }
        // How often the gradient was computed (a repaint that only moves the
        // marker must not recompute it).
        int BitmapBuilds() const { return m_builds; }
        void EnsureBitmap();

    private:
        void OnPaint(wxPaintEvent& event);
        void OnSize(wxSizeEvent& event);
        void BeginDrag(wxMouseEvent& event, int button);
        void EndDrag(wxMouseEvent& event, int button);
        void OnMotion(wxMouseEvent& event);
        void OnKeyDown(wxKeyEvent& event);
        void OnCharHook(wxKeyEvent& event);
        void UpdateFromPoint(const wxPoint& point);
        void CancelDrag();
        long HueKey(const ColorPanelHsv& hsv) const;

        Kind m_kind;
        std::function<ColorPanelHsv()> m_getHsv;
        std::function<void(double, double)> m_onChange;
        std::function<void(ColorPanelApplyChannel)> m_onApply;
        std::function<void()> m_onBegin;
        std::function<void()> m_onCancel;
        wxBitmap m_bitmap;
        int m_keyWidth = 0;
        int m_keyHeight = 0;
        int m_keyScale = 100;
        long m_keyHue = 0;
        bool m_cacheValid = false;
        bool m_dragging = false;
        int m_dragButton = 0;
        int m_builds = 0;
    };

    // The row of recently applied colours, newest first, as many as fit.
    class RecentControl : public wxControl {
    public:
        RecentControl(ColorsPanel* owner, wxWindow* parent);
        ~RecentControl() override;

        int VisibleCount() const;
        int IndexAtPoint(const wxPoint& point) const;
        void ApplyRecent(int index, ColorPanelApplyChannel channel);
        int FocusIndex() const { return m_focusIndex; }
        int HoverIndex() const { return m_hoverIndex; }

        // What an accessibility client would be told (the toolkit here has no
        // accessibility objects of its own): -1 for an id out of range.
        int AccessibleChildCount() const { return VisibleCount(); }
        wxString AccessibleName(int child) const;
        wxString AccessibleDefaultAction(int child) const;
        wxRect SwatchScreenRect(int child) const;

    private:
        int SwatchSize() const;
        int Gap() const;
        void OnPaint(wxPaintEvent& event);
        void OnMotion(wxMouseEvent& event);
        void OnLeave(wxMouseEvent& event);
        void OnLeftDown(wxMouseEvent& event);
        void OnLeftUp(wxMouseEvent& event);
        void OnRightDown(wxMouseEvent& event);
        void OnKeyDown(wxKeyEvent& event);
        void OnFocus(wxFocusEvent& event);

        ColorsPanel* m_owner;
        int m_hoverIndex = -1;
        int m_pressedIndex = -1;
        int m_focusIndex = -1;
        // The swatches on the accessibility bus, and the colours they were
        // last announced with.
        std::unique_ptr<swplatform::AccessibleWindow> m_screenReader;
        std::vector<std::string> m_announced;
    };

    // One of the five swatches that apply a paint: the current colour,
    // white, black, currentColor or none.
    class PaintTargetControl : public wxControl {
    public:
        enum class Kind { CurrentColor = 0, White = 1, Black = 2, CurrentColorKeyword = 3, None = 4 };
        PaintTargetControl(ColorsPanel* owner, wxWindow* parent, Kind kind);
        ~PaintTargetControl() override;

        void UpdateTexts();
        void Apply(ColorPanelApplyChannel channel);
        Kind GetKind() const { return m_kind; }
        // The paint this swatch applies (markers with alpha 0 for the
        // keywords).
        wxColour PaintColour() const;

    private:
        void OnPaint(wxPaintEvent& event);
        void OnLeftDown(wxMouseEvent& event);
        void OnLeftUp(wxMouseEvent& event);
        void OnRightDown(wxMouseEvent& event);
        void OnKeyDown(wxKeyEvent& event);

        ColorsPanel* m_owner;
        Kind m_kind;
        bool m_hovered = false;
        bool m_pressed = false;
    };

    // host may be null (no main window): applies then only keep the
    // panel's own bookkeeping.
    ColorsPanel(wxWindow* parent, SidePanelHost* host);
    // The panel keeps the host alive (the main window's way).
    ColorsPanel(wxWindow* parent, std::shared_ptr<SidePanelHost> host);
    ~ColorsPanel() override;

    void SynchronizeSelectionColor(const wxlunasvg::Document* document,
                                   const std::vector<wxlunasvg::Element>& selection);
    void ApplyColor(const ColorPanelRgb& colour, ColorPanelApplyChannel channel);
    void ApplySpecialPaint(const wxColour& colour, ColorPanelApplyChannel channel);
    void BeginPickerDrag();
    void CommitPickerDrag(ColorPanelApplyChannel channel);
    void CancelPickerDrag();
    // Samples one screen pixel and applies it: left click to the fill,
    // right click to the stroke; Escape cancels silently.
    void PickScreenColor();

    // The height at which the panel shows a colour field large enough to
    // point into; its sizer alone allows the field a few pixels.
    int UsableHeight() const;

    SidePanelHost* Host() const { return m_host; }
    const ColorsPanelState& State() const { return m_state; }
    const ColorPanelRgb& WorkingColour() const { return m_workingColour; }
    double WorkingHue() const { return m_workingHue; }
    PickerControl* Field() const { return m_field; }
    PickerControl* HueStrip() const { return m_hueStrip; }
    RecentControl* Recent() const { return m_recent; }
    PaintTargetControl* Target(int kind) const { return m_targets[static_cast<std::size_t>(kind)]; }
    qvThemedChoice* ModeChoice() const { return m_modeChoice; }
    wxTextCtrl* HexEditor() const { return m_hexEditor; }
    // The RGB and HSL fields are made when their mode is first chosen or
    // asked for here.
    const std::vector<wxTextCtrl*>& RgbEditors()
    {
        EnsureChannelPages();
        return m_rgbEditors;
    }
    const std::vector<wxTextCtrl*>& HslEditors()
    {
        EnsureChannelPages();
        return m_hslEditors;
    }
    bool IsDragActive() const { return m_dragSnapshot.has_value(); }
    bool IsEyedropperRunning() const { return m_eyedropperRunning; }
    wxAuiToolBar* EyedropperBar() const { return m_eyedropperBar; }
    const EyedropperAccessible& EyedropperAnswers() const { return *m_eyedropperAnswers; }
    // Repaints caused by following the selection (a repeated sync must cause
    // none).
    int SyncRepaints() const { return m_syncRepaints; }

private:
    void BuildUI();
    // Makes the RGB and HSL pages of the value book once, filled with the
    // current colour.
    void EnsureChannelPages();
    wxWindow* AddChannelPage(const wxString& text, const wxString (&names)[3], std::vector<wxTextCtrl*>& editors,
                             int height);
    void BuildEyedropperBar();
    void LoadPersistentState();
    void SavePersistentState() const;
    void UpdateValueFields();
    void UpdateModeControls();
    void RefreshColorViews();
    void RefreshPickersAndSwatch();
    bool CommitHexValue();
    bool CommitChannelValues(bool hsl);
    void OnCharHook(wxKeyEvent& event);
    void AdoptColour(const ColorPanelRgb& colour);
    ColorPanelHsv ShownHsv() const;
    void OnFieldChange(double saturation, double value);
    void OnHueChange(double hue);
    void AfterPickerChange();
    bool SendPaint(int target, const wxColour& colour);

    std::shared_ptr<SidePanelHost> m_ownedHost;
    SidePanelHost* m_host;
    ColorsPanelState m_state;
    ColorPanelRgb m_workingColour;
    double m_workingHue = 0;
    std::optional<SelectionColourSummary> m_selectionKey;
    bool m_updatingFields = false;
    // The value fields' height, for the pages made later.
    int m_fieldHeight = 0;
    bool m_eyedropperRunning = false;
    std::optional<ColorsPanelState> m_dragSnapshot;
    std::string m_dragSignature;
    int m_syncRepaints = 0;

    PickerControl* m_field = nullptr;
    PickerControl* m_hueStrip = nullptr;
    qvThemedChoice* m_modeChoice = nullptr;
    wxSimplebook* m_valueBook = nullptr;
    wxTextCtrl* m_hexEditor = nullptr;
    std::vector<wxTextCtrl*> m_rgbEditors;
    std::vector<wxTextCtrl*> m_hslEditors;
    RecentControl* m_recent = nullptr;
    std::vector<PaintTargetControl*> m_targets;
    wxAuiToolBar* m_eyedropperBar = nullptr;
    std::unique_ptr<EyedropperAccessible> m_eyedropperAnswers;
    std::unique_ptr<swplatform::AccessibleWindow> m_eyedropperScreenReader;
};

}  // namespace sw
