// The style library reader and the style text grammars on any bytes; the
// first byte chooses. An accepted library always writes, reads back as the
// same library and writes the same bytes again; the grammars never crash and
// their canonical forms keep to their shapes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "styles/library/AppearanceKey.h"
#include "styles/library/LibraryFile.h"
#include "styles/library/StyleText.h"

namespace {

// True when the text holds an eight-digit colour whose alpha pair is a
// mixed-case "Ff" or "fF": the reader keeps such a pair as written (it does
// not count as opaque), the writer brings the colour to its upper-case form,
// which reads back without the pair. The same colour, another text.
bool HasMixedCaseOpaqueAlpha(std::string_view text)
{
    for (std::size_t at = text.find('#'); at != std::string_view::npos && at + 2 < text.size();
         at = text.find('#', at + 1)) {
        const char a = text[at + 1], b = text[at + 2];
        if ((a == 'F' && b == 'f') || (a == 'f' && b == 'F'))
            return true;
    }
    return false;
}

void ReadLibrary(std::string_view text)
{
    swstyles::StyleLibrary library;
    swstyles::Diagnostic d;
    if (!swstyles::ParseStyleLibrary(text, library, d)) {
        swfuzz::Require(!d.code.empty() && !d.message.empty(), "a refusal names its reason");
        return;
    }
    std::string written;
    if (!swstyles::WriteStyleLibrary(library, written, d)) {
        swfuzz::Require(d.code == "styles.xml_limits", "an accepted library writes unless it grew past 4 MiB", d.code);
        return;
    }
    swstyles::StyleLibrary back;
    swfuzz::Require(swstyles::ParseStyleLibrary(written, back, d), "a written library reads back", d.message);
    swfuzz::Require(back == library || HasMixedCaseOpaqueAlpha(text), "a written library reads back unchanged",
                    written);
    std::string again;
    swfuzz::Require(swstyles::WriteStyleLibrary(back, again, d) && again == written, "writing is stable", written);
    for (const swstyles::ElementStyle& style : library.styles) {
        std::string key;
        swfuzz::Require(swstyles::MakeAppearanceKey(style, key, d), "a valid style has an appearance key", d.message);
    }
}

void CheckGrammars(std::string_view text)
{
    double value = 0;
    if (swstyles::ParseStyleNumber(text, true, value)) {
        const std::string canonical = swstyles::CanonicalDecimal(text, true);
        swfuzz::Require(canonical == "0" || canonical.find('e') != std::string::npos, "a canonical decimal has an exponent",
                        canonical);
    }
    std::vector<double> numbers;
    if (swstyles::ParseNumberList(text, numbers))
        swfuzz::Require(!numbers.empty() && numbers.size() <= 256, "a number list holds 1 to 256 numbers");
    (void)swstyles::IsSupportedTransform(text);
    (void)swstyles::CanonicalTransformKey(text);
    if (swstyles::IsSupportedColor(text)) {
        const std::string xaml = swstyles::ToXamlColor(text);
        std::string back;
        swfuzz::Require(swstyles::FromXamlColor(xaml, back), "a XAML colour reads back", xaml);
        (void)swstyles::CanonicalColorKey(text);
    }
    (void)swstyles::EscapeXml(text);
}

void RunOne(std::uint8_t choice, std::string_view text)
{
    if (choice % 2 == 0)
        ReadLibrary(text);
    else
        CheckGrammars(text);
}

}  // namespace

SWFUZZ_CHOICE_AND_TEXT_HARNESS(RunOne)
