// Saved styles against any SVG text; the first byte chooses. Applying a
// style to source text either refuses with a reason and leaves the text as
// it was, or gives a text that a second application leaves unchanged; the
// CSS screen and the capture of a whole icon never crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "styles/library/SourceCss.h"
#include "styles/library/SourceStyleApplication.h"
#include "styles/library/StyleCapture.h"

namespace {

swstyles::ElementStyle FuzzStyle(std::uint8_t choice)
{
    swstyles::ElementStyle style;
    style.key = "fuzz";
    style.name = "Fuzz";
    style.fill.kind = swstyles::PaintKind::Solid;
    style.fill.color = "#336699";
    if (choice & 2) {
        style.stroke.kind = swstyles::PaintKind::LinearGradient;
        style.stroke.stops = {{"0", "currentColor", "1"}, {"1", "#FFFFFF", ".5"}};
        style.colorContext = "#102030";
    }
    return style;
}

void ApplyToSource(std::uint8_t choice, const std::string& text)
{
    const swstyles::ElementStyle style = FuzzStyle(choice);
    const std::uint32_t mode = (choice >> 2) % 3;
    std::string output;
    swstyles::Diagnostic d;
    std::uint64_t targets = 0;
    if (!swstyles::MapStyleEditToSource(style, mode, {}, text, output, d, targets)) {
        swfuzz::Require(!d.code.empty() && !d.message.empty(), "a refusal names its reason");
        swfuzz::Require(output == text, "a refusal leaves the text as it was");
        return;
    }
    std::string again;
    swfuzz::Require(swstyles::MapStyleEditToSource(style, mode, {}, output, again, d, targets),
                    "an applied text takes the style again", d.message);
    swfuzz::Require(again == output, "a second application changes nothing", output);
}

void ScreenAndCapture(const std::string& text)
{
    swstyles::CssBudget budget;
    std::string error;
    (void)swstyles::CheckSourceCssDeclarations(text, error, &budget);
    (void)swstyles::CheckSourceStyleSheet(text, error, budget);
    (void)swstyles::FindUnsupportedCssProperty(text);
    std::unique_ptr<wxlunasvg::Document> document = wxlunasvg::Document::loadFromData(text);
    if (!document)
        return;
    swstyles::UnsupportedSourceMap unsupported;
    std::string rootColor;
    swstyles::InspectSourceAppearance(*document, text, unsupported, rootColor);
    swstyles::IconStyleCaptureResult result;
    swstyles::Diagnostic d;
    if (!swstyles::CaptureIconStyles({document.get(), &unsupported, &rootColor}, result, d))
        swfuzz::Require(!d.code.empty(), "a refused capture names its reason");
}

void RunOne(std::uint8_t choice, std::string_view text)
{
    if (choice % 2 == 0)
        ApplyToSource(choice, std::string(text));
    else
        ScreenAndCapture(std::string(text));
}

}  // namespace

SWFUZZ_CHOICE_AND_TEXT_HARNESS(RunOne)
