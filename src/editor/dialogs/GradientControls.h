// The stop bar that edits a gradient's stops with the mouse, and the swatch
// that shows one gradient and reports a click. Both draw through
// CreateGradientBitmap's stop list, so what they show matches the swatches
// elsewhere.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include <wx/panel.h>

#include "common/paint/GradientData.h"

namespace sw {

// The stop bar's geometry at client width `width`: a marker's centre, the
// offset a drag reaches, and the offset a click on empty space adds.
int StopMarkerX(double offset, int width);
double DraggedStopOffset(int x, int width);
double AddedStopOffset(int x, int width);

class GradientPreview : public wxPanel {
public:
    // `gradient` is the owner's and outlives the bar.
    GradientPreview(wxWindow* parent, GradientData* gradient);

    // The colour chooser: ChooseColour, replaceable by tests.
    std::function<bool(wxWindow*, wxColour&, const wxString&)> chooser;

    // Index of the first stop whose marker lies within 5 pixels (scaled) of x.
    std::optional<std::size_t> HitTestStop(int x) const;
    std::optional<std::size_t> GetSelection() const { return m_selection; }
    bool IsRemovePending() const { return m_removePending; }
    // The owner replaced the stop list: the old selection means nothing now.
    void ClearSelection();
    // What a double click on stop `index` does: asks for its colour.
    void ChooseStopColour(std::size_t index);
    // Removes stop `index`, as a drag off the bar does; a gradient keeps two.
    bool RemoveStop(std::size_t index);
    // The bar answers only the mouse, so Tab passes it by; given the focus
    // all the same (by a screen reader), it shows its focus mark.
    bool AcceptsFocusFromKeyboard() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void SortStopsKeepingSelection();

    GradientData* m_gradient;
    std::optional<std::size_t> m_selection;
    bool m_removePending = false;
};

class GradientSwatch : public wxPanel {
public:
    GradientSwatch(wxWindow* parent, wxWindowID id, const GradientData& gradient);
    const GradientData& GetGradient() const { return m_gradient; }
    // What a click does.
    void Press();

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    GradientData m_gradient;
};

}  // namespace sw
