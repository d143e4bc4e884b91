/*
 * Tests whether an XML element, taken as a root, describes a viewport that neither shifts, scales
 * nor styles its content, and reads the four-number viewBox text used in that test. Attribute
 * texts go through two strict readers, one for a single number and one for a list, and a text with
 * anything left over is refused as a whole. The checks run one after another and the first failure
 * ends the test. The element is only read, and nothing is kept between calls.
 */
#include "svg/document/RootViewport.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <wx/xml/xml.h>

#include "common/text/NumberText.h"

namespace swsvg {

namespace {

constexpr char kSvgNamespace[] = "http://www.w3.org/2000/svg";
constexpr double kViewportMagnitudeLimit = 1e8;

// A whole trimmed text that is one decimal number.
bool ReadNumber(std::string_view text, double& value)
{
    // The match has to cover the whole trimmed text, so "12px" and "50%" are refused rather than
    // read as 12 and 50.
    text = sw::TrimClassicSpace(text);
    if (text.empty() || sw::MatchDecimal(text) != text.size())
        return false;
    return sw::ReadDecimal(text, value) == sw::NumberRead::Ok && std::isfinite(value);
}

// Numbers separated by white space or commas, nothing else.
bool ReadNumberList(std::string_view text, std::vector<double>& numbers)
{
    numbers.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Separators are skipped one at a time in any mix, so "0,,0 24 24" gives the same list as
        // "0 0 24 24".
        if (c == ',' || sw::IsClassicSpace(c)) {
            ++i;
            continue;
        }
        const std::size_t length = sw::MatchDecimal(text.substr(i));
        if (length == 0)
            return false;
        double value = 0;
        if (sw::ReadDecimal(text.substr(i, length), value) != sw::NumberRead::Ok || !std::isfinite(value))
            return false;
        numbers.push_back(value);
        i += length;
        // A number must end at a separator or at the end of the text: "10-5" is refused and not
        // split into 10 and -5.
        if (i < text.size() && text[i] != ',' && !sw::IsClassicSpace(text[i]))
            return false;
    }
    // An empty or blank text also succeeds, with an empty list, so the caller has to check the
    // count.
    return true;
}

std::string Attribute(const wxXmlNode* element, const char* name)
{
    return element->GetAttribute(name, wxString()).utf8_string();
}

bool IsSvgNamespaceInForce(const wxXmlNode* element)
{
    // The nearest default namespace declaration decides, going from the element up through its
    // ancestors. With none in force the element counts as SVG.
    for (const wxXmlNode* node = element; node; node = node->GetParent()) {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        wxString value;
        if (node->GetAttribute("xmlns", &value))
            return value == kSvgNamespace;
    }
    return true;
}

bool IsValidPreserveAspectRatio(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && sw::IsClassicSpace(text[i]))
            ++i;
        std::size_t j = i;
        while (j < text.size() && !sw::IsClassicSpace(text[j]))
            ++j;
        if (j > i)
            parts.push_back(text.substr(i, j - i));
        i = j;
    }
    // A blank text yields no parts and is refused; only an absent attribute gets the default,
    // which the caller supplies.
    if (parts.empty() || parts.size() > 2)
        return false;
    static constexpr std::array<std::string_view, 10> kAlignments = {
        "none",     "xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid",
        "xMidYMid", "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax",
    };
    if (std::find(kAlignments.begin(), kAlignments.end(), parts[0]) == kAlignments.end())
        return false;
    return parts.size() == 1 || parts[1] == "meet" || parts[1] == "slice";
}

}  // namespace

bool ParseViewBoxValue(std::string_view text, ViewBox& box)
{
    std::vector<double> numbers;
    if (!ReadNumberList(text, numbers) || numbers.size() != 4 || numbers[2] <= 0 || numbers[3] <= 0)
        return false;
    // The caller's box is written only here, so it keeps its old values on failure.
    box = ViewBox{numbers[0], numbers[1], numbers[2], numbers[3]};
    return true;
}

bool NormalizeSvgRoot(const wxXmlNode* element)
{
    if (!element || element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != "svg" ||
        !IsSvgNamespaceInForce(element))
        return false;
    // Copied into a string of its own, because the attribute text is a temporary that ends with
    // this statement.
    const std::string transform(sw::TrimClassicSpace(Attribute(element, "transform")));
    if (!transform.empty() && transform != "none")
        return false;
    if (!sw::TrimClassicSpace(Attribute(element, "style")).empty())
        return false;
    ViewBox box;
    if (!ParseViewBoxValue(Attribute(element, "viewBox"), box))
        return false;
    // A missing x or y counts as 0, but a missing width or height gives an empty text, which
    // ReadNumber refuses.
    const wxString x = element->GetAttribute("x", "0");
    const wxString y = element->GetAttribute("y", "0");
    double numbers[4] = {};
    if (!ReadNumber(x.utf8_string(), numbers[0]) || !ReadNumber(y.utf8_string(), numbers[1]) ||
        !ReadNumber(Attribute(element, "width"), numbers[2]) || !ReadNumber(Attribute(element, "height"), numbers[3]))
        return false;
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return false;
    for (double n : numbers) {
        if (std::fabs(n) > kViewportMagnitudeLimit)
            return false;
    }
    // Exact comparison of the parsed values, without tolerance: viewBox "0 0 24 24" passes with
    // width "24.0", but width "48", which would scale the content by 2, does not.
    if (numbers[0] != box.x || numbers[1] != box.y || numbers[2] != box.width || numbers[3] != box.height)
        return false;
    if (!IsValidPreserveAspectRatio(element->GetAttribute("preserveAspectRatio", "xMidYMid meet").utf8_string()))
        return false;
    const std::string overflow(sw::TrimClassicSpace(Attribute(element, "overflow")));
    return overflow.empty() || overflow == "hidden" || overflow == "visible";
}

}  // namespace swsvg
