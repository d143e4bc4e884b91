// Reading the appearance a shape shows in an open icon as a saved style, and
// deciding which elements a style may read or replace at all.
//
// The element model keeps fewer SVG features than a file can hold, so a
// second look at the loaded source records every element whose appearance
// the model dropped; such elements (and their descendants) are refused
// rather than captured or restyled wrongly. Nothing here changes a document.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/text/TextNote.h"
#include "styles/library/ElementStyle.h"
#include "svg/model/wxlunasvg.h"

namespace wxlunasvg {
class SVGElement;
}

namespace swstyles {

// Element (by identity, not owned) -> the English reason its source
// appearance cannot be reproduced. An entry for the root stands for the
// whole document.
using UnsupportedSourceMap = std::unordered_map<const wxlunasvg::SVGElement*, std::string>;

// Answers whether the element is locked; may be empty.
using LockPredicate = std::function<bool(const wxlunasvg::Element&)>;

// What every capture and apply request reads; owns nothing.
struct StyleSourceContext {
    wxlunasvg::Document* document = nullptr;
    const UnsupportedSourceMap* unsupportedSources = nullptr;
    // The root's `color` text as loaded; it stands in for the live attribute.
    const std::string* sourceRootColor = nullptr;
};

enum class StyleTargetMode { Full, Resource };

// ---- Inspection and request-time checks --------------------------------

// Parses `source` again and walks it beside `document`'s tree, recording
// what the model could not keep. Never fails: an unreadable source is one
// finding on the root.
void InspectSourceAppearance(const wxlunasvg::Document& document, std::string_view source,
                             UnsupportedSourceMap& unsupported, std::string& rootColor);
// The lower-cased name of the first appearance property the model drops,
// declared with a value that changes the drawing; empty when none.
std::string FindUnsupportedCssProperty(std::string_view css);
bool CheckUnmappedSource(const StyleSourceContext& context, Diagnostic& diagnostic);
// A finding of these checks that names an element, a property or a reason
// put in, as a note for a window to show in the interface language (read
// back from its English message); empty for any other message.
sw::TextNote SourceFindingNote(const std::string& message);
// The capture's refusal of an icon whose converted element left the reason
// put in.
inline constexpr FieldText kUnmappedCaptureFinding{
    SW_TEXT("An unsupported source element was converted or removed; its appearance cannot be mapped safely. "
            "{reason}"),
    "reason"};
bool CheckStyleTarget(const StyleSourceContext& context, const wxlunasvg::Element& element, Diagnostic& diagnostic,
                      const LockPredicate& isLocked, StyleTargetMode mode);
// Expands a selected shape or group into the shapes a style reaches; every
// member is checked before any is accepted, and each shape is taken once.
bool CollectStyleTargets(const StyleSourceContext& context, const wxlunasvg::Element& selected,
                         std::vector<wxlunasvg::Element>& targets,
                         std::unordered_set<const wxlunasvg::SVGElement*>& visited, Diagnostic& diagnostic,
                         const LockPredicate& isLocked);
void CollectDocumentElements(std::unordered_set<const wxlunasvg::SVGElement*>& elements,
                             const wxlunasvg::SVGElement* element);

// ---- Capture ------------------------------------------------------------

struct CapturedIconStyle {
    ElementStyle style;
    std::uint64_t useCount = 0;
    std::vector<std::string> notes;
};

struct SkippedCaptureSource {
    std::uint64_t nodeIndex = 0;
    std::string elementId;
    std::string elementName;
    std::string code;
    std::string message;
};

struct IconStyleCaptureResult {
    std::vector<CapturedIconStyle> styles;
    std::vector<SkippedCaptureSource> skipped;
    std::uint64_t nodeCount = 0;
    std::uint64_t candidateCount = 0;
};

inline constexpr std::uint64_t kMaxCaptureNodes = 10000;
inline constexpr std::size_t kMaxCapturedIconStyles = 1024;
inline constexpr std::size_t kMaxGradientChain = 64;

// `style` is replaced on success only; its key and name are kept when set.
bool CaptureShapeStyle(const StyleSourceContext& context, const wxlunasvg::Element& element, ElementStyle& style,
                       Diagnostic& diagnostic, std::vector<std::string>* notes = nullptr,
                       const LockPredicate& isLocked = {});
// CheckUnmappedSource, then CaptureShapeStyle.
bool CaptureElementStyle(const StyleSourceContext& context, const wxlunasvg::Element& element, ElementStyle& style,
                         Diagnostic& diagnostic, std::vector<std::string>* notes = nullptr,
                         const LockPredicate& isLocked = {});
bool CaptureIconStyles(const StyleSourceContext& context, IconStyleCaptureResult& result, Diagnostic& diagnostic,
                       const LockPredicate& isLocked = {});

// ---- Reading presentation values -----------------------------------------

std::string ResolveInheritedProperty(const StyleSourceContext& context, const wxlunasvg::Element& element,
                                     std::string_view property, const std::string& fallback);
std::string ResolveOwnProperty(const wxlunasvg::Element& element, std::string_view property,
                               const std::string& fallback);
bool NormalizeCapturedColor(std::string_view text, std::string& normalized);
bool ReadPaint(const StyleSourceContext& context, std::string_view text, Paint& paint, Diagnostic& diagnostic,
               const std::string& shapeColor);
bool ReadGradientPaint(const StyleSourceContext& context, const wxlunasvg::Element& gradient, Paint& paint,
                       Diagnostic& diagnostic, const std::string& shapeColor);
std::string FirstChainAttribute(const std::vector<wxlunasvg::Element>& chain, std::string_view attribute,
                                const std::string& fallback);
bool ColorsEqual(std::string_view a, std::string_view b);
// "r,g,b" in decimal and the alpha from 0 to 1.
bool SplitColorAlpha(std::string_view text, std::string& channels, double& alpha);
// Strips spaces, tabs, CR and LF from both ends.
std::string TrimWhitespace(std::string_view text);
bool FailWith(Diagnostic& diagnostic, std::string code, std::string message);

// The element's own stored value of an SVG property, trimmed; empty for a
// name the model does not know.
std::string OwnPropertyText(const wxlunasvg::SVGElement* element, std::string_view property);
// The model's tag name, or "unsupported".
std::string ElementTagName(const wxlunasvg::SVGElement* element);

}  // namespace swstyles
