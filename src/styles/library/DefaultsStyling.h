// The drawing defaults as the style library sees them: a saved style applied
// to them after a probe proves it can be drawn, option changes merged into
// the live style by appearance, the signature that tells a re-selected shape
// is unchanged, and new elements taking the live style.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "commands/core/Command.h"
#include "styles/library/ApplyStyle.h"
#include "styles/library/DrawingDefaults.h"

namespace swstyles {

// Plans the style onto a scratch path; the plan keeps the values and the
// pending gradients planned for it.
bool ProbeDrawingDefaults(const ElementStyle& style, ApplyStylePlan& plan, Diagnostic& diagnostic,
                          const std::optional<std::string>& colorContext = std::nullopt);
// Installs the result as the live style of `defaults` on success; a failure
// leaves the live style as it was.
bool ApplyStyleToDrawingDefaults(DrawingDefaults& defaults, const ElementStyle& style, std::uint32_t mode,
                                 const ElementStyle& fallback, Diagnostic& diagnostic);
// `options` is the style just built from the drawing options; `changed`
// the option's name or empty. Nothing without a live style.
void MergeDrawingOptionsIntoDefaults(DrawingDefaults& defaults, const ElementStyle& options,
                                     const std::string& changed);
bool ColorContextsEquivalent(const std::optional<std::string>& a, const std::optional<std::string>& b);
bool PaintsDifferInAppearance(const Paint& a, const Paint& b);
// None when the element, its ancestors or what they reference exceed the
// signature's bounds.
std::optional<std::string> AppearanceSourceSignature(const wxlunasvg::Document& document,
                                                     const wxlunasvg::SVGElement* element, const std::string& prefix);
bool ApplyDefaultsToNewElement(const StyleSourceContext& context, wxlunasvg::SVGElement* element,
                               const ElementStyle& style, bool isLine, std::unique_ptr<sw::Command>& command,
                               Diagnostic& diagnostic);

// The services of the drawing defaults backed by the style library. The
// resolver gives the source context of a CaptureTarget's document (whose
// element is then a wxlunasvg::SVGElement of it); a context without a
// document refuses the capture.
class LibraryDrawingServices : public StyleLibraryServices {
public:
    using ContextResolver = std::function<StyleSourceContext(const void* document)>;
    explicit LibraryDrawingServices(ContextResolver resolver = {}) : m_resolver(std::move(resolver)) {}

    std::optional<std::string> MakeCaptureSignature(const CaptureTarget& target) override;
    bool CaptureElementStyle(const CaptureTarget& target, ElementStyle& style, sw::Diagnostic& diagnostic) override;
    bool ApplyStyleToDrawingDefaults(DrawingDefaults& defaults, const ElementStyle& style, int mode,
                                     const ElementStyle& base, sw::Diagnostic& diagnostic) override;
    void MergeIntoDrawingDefaultsStyle(DrawingDefaults& defaults, const ElementStyle& built,
                                       const std::string& changedProperty) override;

private:
    StyleSourceContext ContextOf(const CaptureTarget& target) const;
    ContextResolver m_resolver;
};

}  // namespace swstyles
