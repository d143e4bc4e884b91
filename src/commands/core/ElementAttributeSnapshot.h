// The before-state a command keeps for one target: geometry attributes as
// numbers and geometry and paint attributes as the texts stored on the
// element itself (never inherited or computed values). An empty text means
// the element had no such attribute.
#pragma once

#include <array>
#include <string>

namespace wxlunasvg {
class SVGElement;
}

// The drawing options a new shape takes its paint from.
struct DrawingPaintOptions {
    // Colours as 0xAARRGGBB; 0 is "none", kDrawingCurrentColor "currentColor".
    unsigned fillColor = 0;
    unsigned strokeColor = 0xFF000000u;
    double strokeWidth = 1.0;
    int opacityPercent = 100;
    int lineCap = 0;   // 0 butt (empty), 1 round, 2 square
    int lineJoin = 0;  // 0 miter (empty), 1 round, 2 bevel
    std::string dashArray;
    std::string dashOffset;
};
inline constexpr unsigned kDrawingCurrentColor = 0x00010001u;

// One attribute as the element stored it: whether it was there at all, and
// its text.
struct CapturedAttributeText {
    bool present = false;
    std::string text;
};

struct ElementAttributeSnapshot {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
    float cx = 0.f, cy = 0.f, r = 0.f, rx = 0.f, ry = 0.f;
    float x1 = 0.f, y1 = 0.f, x2 = 0.f, y2 = 0.f;

    std::string d;
    std::string points;
    std::string stroke;
    std::string strokeWidth = "1";
    std::string strokeLinecap;
    std::string strokeDasharray;
    std::string strokeDashoffset;
    std::string strokeLinejoin;
    std::string strokeMiterlimit;
    std::string fill = "none";
    std::string fillOpacity;
    std::string fillRule;
    std::string opacity;
    std::string strokeOpacity;
    std::string color;
    std::string style;

    // The stored texts of the geometry attributes, in the order x, y, width,
    // height, cx, cy, r, rx, ry, x1, y1, x2, y2, d, points; filled by Capture.
    // Undo writes these back, so "50%" stays "50%" and a missing attribute
    // stays missing, where the numbers above would change both.
    static constexpr std::size_t kGeometryAttributeCount = 15;
    std::array<CapturedAttributeText, kGeometryAttributeCount> geometryTexts;
    bool geometryCaptured = false;

    void Capture(const wxlunasvg::SVGElement* element);
    void CapturePaint(const wxlunasvg::SVGElement* element);
    // style, stroke-dasharray and stroke-dashoffset are always written (an
    // empty text clears what the element gained since the capture); the
    // other paint texts only when not empty.
    void ApplyPaint(wxlunasvg::SVGElement* element) const;
    // The geometry that fits the element's kind, then the paint.
    void ApplyGeometry(wxlunasvg::SVGElement* element) const;
    // Fills the paint texts from the drawing options.
    void ApplyDrawingDefaults(const DrawingPaintOptions& options = DrawingPaintOptions());

    // Puts back exactly what Capture read of the geometry attributes that fit
    // the element's kind: the stored texts, and no attribute where there was
    // none. Without a capture, the numbers and texts as ApplyGeometry writes
    // them. Paint is not touched.
    void RestoreGeometry(wxlunasvg::SVGElement* element) const;
    // Puts back exactly the paint texts: an empty text takes the attribute
    // off the element, unlike ApplyPaint, which leaves most of them alone.
    void RestorePaint(wxlunasvg::SVGElement* element) const;
};
