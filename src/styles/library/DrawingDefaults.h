// The drawing options that new shapes take, and the live drawing-defaults
// style kept in step with them.
//
// The live style is a richer description of the same defaults (it can hold
// fill and stroke opacity, a miter limit, gradient units and transforms that
// the options cannot). It is never edited in place: each change installs a
// new immutable style, so a holder of an older handle keeps a valid style.
// Only the style library installs one (through StyleLibraryServices); until
// it lands the default services refuse and no live style arises.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/paint/ColorText.h"
#include "common/paint/GradientData.h"
#include "common/text/Diagnostic.h"
#include "styles/library/ElementStyle.h"

namespace swstyles {

// The drawing options new shapes take. The editor holds one set
// (CurrentDrawingOptions): the control bar and the main window edit it, the
// canvas reads it for new shapes, and the application loads and saves it
// with the settings. Main thread only. Colours are concrete or one of the
// paint markers of common/paint (none, currentColor, gradient).
struct DrawingOptions {
    sw::Colour fillColour{255, 255, 255, 255};
    sw::GradientData fillGradient;
    sw::Colour strokeColour{0, 0, 0, 255};
    sw::GradientData strokeGradient;
    double strokeWidth = 1.0;
    int opacity = 100;       // percent, 0 to 100
    int lineCap = 0;         // 0 butt, 1 round, 2 square
    int lineJoin = 0;        // 0 miter, 1 round, 2 bevel
    std::string dashArray;   // UTF-8; empty: no dash
    std::string dashOffset;  // UTF-8; empty: 0
    int fillRule = 1;        // 1 evenodd, anything else nonzero
};

// The editor's drawing options.
DrawingOptions& CurrentDrawingOptions();

// The single shape offered for capture. Document and element identify it
// only by address; the style library's implementation knows their types.
struct CaptureTarget {
    const void* document = nullptr;
    const void* element = nullptr;
    std::uint64_t serial = 0;
    std::string tagName;
};

class DrawingDefaults;

// What the drawing defaults need of the style library. The default refuses
// every capture and apply and merges nothing, so no live style arises.
class StyleLibraryServices {
public:
    virtual ~StyleLibraryServices() = default;
    // The text that changes whenever the shape's appearance changes; none
    // when it cannot be made.
    virtual std::optional<std::string> MakeCaptureSignature(const CaptureTarget& target);
    virtual bool CaptureElementStyle(const CaptureTarget& target, ElementStyle& style, sw::Diagnostic& diagnostic);
    // Installs the result into `defaults` (InstallLiveStyle) on success.
    virtual bool ApplyStyleToDrawingDefaults(DrawingDefaults& defaults, const ElementStyle& style, int mode,
                                             const ElementStyle& base, sw::Diagnostic& diagnostic);
    // Installs the merge of `built` into the live style; nothing without one.
    virtual void MergeIntoDrawingDefaultsStyle(DrawingDefaults& defaults, const ElementStyle& built,
                                               const std::string& changedProperty);
};

// The live style with one option change merged in: the built fill (stroke)
// paint replaces the live one when the name is "fill" ("stroke") or when it
// differs from the stored style's; a built property replaces the live one
// when the name is the property's, when the name is "stroke-dash" and the
// property begins with "stroke-dash", or when the stored style lacks it or
// holds another value. Everything else keeps the live value.
ElementStyle MergeOptionChange(const ElementStyle& live, const ElementStyle& built, const ElementStyle& stored,
                               const std::string& changedProperty);

class DrawingDefaults {
public:
    explicit DrawingDefaults(DrawingOptions& options, StyleLibraryServices* services = nullptr);

    DrawingOptions& Options() { return m_options; }
    void SetServices(StyleLibraryServices* services);

    ElementStyle BuildStyle() const;
    std::string Fingerprint() const;
    void Store();
    // Called after an option changed, with the changed property's name
    // ("fill", "stroke", "stroke-width", "opacity", "stroke-linecap",
    // "stroke-linejoin", "stroke-dash", "fill-rule") or none.
    void Sync(const std::optional<std::string>& changedProperty = std::nullopt);
    std::shared_ptr<const ElementStyle> Get();
    void Reset();
    // `target` is none when there is no document with an element tree or the
    // selection is not one element; an empty tag name stands for an empty
    // selection entry.
    void CaptureFromSelection(const std::optional<CaptureTarget>& target);
    void CopyStyleIntoOptions(const ElementStyle& style);

    bool HasLiveStyle() const { return m_live != nullptr; }
    std::shared_ptr<const ElementStyle> LiveStyle() const { return m_live; }
    const ElementStyle& StoredStyle() const { return m_stored; }
    const std::string& StoredFingerprint() const { return m_storedFingerprint; }
    // For the style library: makes the style the live one.
    void InstallLiveStyle(ElementStyle style);

private:
    DrawingOptions& m_options;
    StyleLibraryServices* m_services;
    std::shared_ptr<const ElementStyle> m_live;
    ElementStyle m_stored;
    std::string m_storedFingerprint;
    const void* m_capturedDocument = nullptr;
    const void* m_capturedElement = nullptr;
    std::uint64_t m_capturedSerial = 0;
    std::string m_capturedSignature;
};

// The editor's drawing defaults over CurrentDrawingOptions().
DrawingDefaults& EditorDrawingDefaults();
void SetStyleLibraryServices(StyleLibraryServices* services);

ElementStyle BuildDrawingDefaultsStyle();
std::string DrawingDefaultsFingerprint();
void StoreDrawingDefaultsStyle();
void SyncDrawingDefaultsStyle(const std::optional<std::string>& changedProperty = std::nullopt);
std::shared_ptr<const ElementStyle> GetDrawingDefaultsStyle();
void ResetDrawingDefaultsStyle();
void CaptureDrawingDefaultsFromSelection(const std::optional<CaptureTarget>& target);
void CopyStyleIntoDrawingOptions(const ElementStyle& style);

// Helpers of the conversion between options and styles.
Paint BuildDrawingOptionPaint(const sw::Colour& colour, const sw::GradientData& gradient);
void ApplyPaintToDrawingOption(const Paint& paint, sw::Colour& colour, sw::GradientData& gradient);
double ReadPaintPercentAttribute(const Paint& paint, const std::string& attribute, double fallback);
// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a functional "(r, g, b, a)"
// text. A "#" text of another length or with a character that is not a
// hexadecimal digit gives an invalid colour.
sw::Colour ColourFromStyleText(const std::string& text);
// Negative precision: 17 significant digits as "%.17g"; else fixed decimals.
std::string FormatStyleNumber(double value, int precision);
std::string FormatColourRgbaHex(const sw::Colour& colour);

}  // namespace swstyles
