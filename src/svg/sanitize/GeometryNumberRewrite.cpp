// Rounds the geometry numbers of an SVG text to four decimals. Gradients in
// user space first move the scale of their transform into their coordinates,
// so that rounding the transform cannot visibly move the gradient.
#include <algorithm>
#include <charconv>
#include <cmath>

#include <wx/xml/xml.h>

#include "common/text/InlineStyleText.h"
#include "svg/sanitize/SanitizerText.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/NumericChecks.h"

namespace swsvg {

using namespace sanitize_text;

namespace {

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Length of the number token that starts at `at`, 0 when none does.
std::size_t MatchNumberToken(std::string_view text, std::size_t at)
{
    std::size_t i = at;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t digitsStart = i;
    while (i < text.size() && IsDigitChar(text[i]))
        ++i;
    // Digits before the point make digits after it optional, so "5." is a token of two characters.
    // Without them a point must be followed by a digit: ".5" matches, while "." and "+" give 0.
    if (i > digitsStart) {
        if (i < text.size() && text[i] == '.') {
            ++i;
            while (i < text.size() && IsDigitChar(text[i]))
                ++i;
        }
    } else {
        if (i + 1 >= text.size() || text[i] != '.' || !IsDigitChar(text[i + 1]))
            return 0;
        i += 2;
        while (i < text.size() && IsDigitChar(text[i]))
            ++i;
    }
    // An exponent counts only when a digit follows it. "1e-3" is one token of four characters, but
    // in "2em" the token ends after the 2 and the unit stays outside.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && IsDigitChar(text[j])) {
            while (j < text.size() && IsDigitChar(text[j]))
                ++j;
            i = j;
        }
    }
    return i - at;
}

// std::from_chars does not accept a leading plus, so it is removed first. The token must be
// consumed to its end, and a number too large for a double, such as 1e999, fails.
bool ReadNumberToken(std::string_view token, double& value)
{
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    return result.ec == std::errc() && result.ptr == token.data() + token.size() && std::isfinite(value);
}

double FrobeniusNorm(double a, double b, double c, double d) { return std::hypot(std::hypot(a, b), std::hypot(c, d)); }

// Rounding a gradient transform must not move the gradient more than a
// thousandth of its size.
bool RoundedTransformStaysClose(const wxString& before, const wxString& after)
{
    if (!IsReadableTransformList(before) || !IsReadableTransformList(after))
        return false;
    TransformMatrix old, rounded;
    ParseTransformList(before, old);
    ParseTransformList(after, rounded);
    const double det = old.a * old.d - old.c * old.b;
    // A singular matrix has no inverse to measure against, so its rounding is accepted.
    if (det == 0)
        return true;
    // Rounding has flattened a matrix that was invertible, as when a scale of 0.00001 becomes 0.
    if (rounded.a * rounded.d - rounded.c * rounded.b == 0)
        return false;
    const double change = FrobeniusNorm(rounded.a - old.a, rounded.b - old.b, rounded.c - old.c, rounded.d - old.d);
    if (!std::isfinite(change))
        return false;
    return !(change * FrobeniusNorm(old.a, old.b, old.c, old.d) > 0.001 * std::fabs(det));
}

// Rewrites just the part after the colon, and just for properties that IsNumericAttribute accepts;
// other declarations are copied as they are. `out` is assigned only on success.
bool RewriteStyleNumbers(const wxString& style, wxString& out)
{
    const std::string text = Utf8(style);
    std::string joined;
    for (std::string_view declaration : sw::SplitCssDeclarations(text)) {
        std::string written(declaration);
        const std::size_t colon = declaration.find(':');
        if (colon != std::string_view::npos && IsNumericAttribute(Wide(Trimmed(declaration.substr(0, colon))))) {
            wxString value;
            if (!RewriteNumbersInText(Wide(declaration.substr(colon + 1)), value))
                return false;
            written = std::string(declaration.substr(0, colon + 1)) + Utf8(value);
        }
        if (!joined.empty())
            joined += ';';
        joined += written;
    }
    out = Wide(joined);
    return true;
}

bool IsDescriptiveElement(const wxXmlNode* element)
{
    const wxString name = element->GetName();
    return name == "metadata" || name == "title" || name == "desc";
}

}  // namespace

// Copies everything between number tokens unchanged, so units, commas and path letters survive:
// "12.34567px" becomes "12.3457px". Stepping by bytes is fine in UTF-8, because no byte of a
// multi-byte character equals an ASCII digit, sign or point.
bool RewriteNumbersInText(const wxString& text, wxString& out)
{
    const std::string source = Utf8(text);
    std::string written;
    std::size_t copied = 0;
    bool first = true;
    std::size_t lastEnd = 0;
    for (std::size_t i = 0; i < source.size();) {
        const std::size_t length = MatchNumberToken(source, i);
        if (length == 0) {
            ++i;
            continue;
        }
        double value = 0;
        if (!ReadNumberToken(std::string_view(source).substr(i, length), value))
            return false;
        written.append(source, copied, i - copied);
        // Two tokens may touch in the source, as in "1.5.5", which reads as 1.5 and .5. Once
        // reformatted they could run together into another number, so a space is put between them.
        if (!first && lastEnd == i)
            written += ' ';
        // Anything below half of the fourth decimal becomes plain zero, which also drops the sign
        // of a value such as -0.00001.
        if (std::fabs(value) < 0.00005)
            value = 0;
        written += Utf8(FormatPresentationNumber(value, 4, false));
        first = false;
        i += length;
        copied = lastEnd = i;
    }
    written.append(source, copied, std::string::npos);
    out = Wide(written);
    return true;
}

// Divides the linear part of the transform by its largest entry v and multiplies the coordinates
// by v, so mapped points stay put. With matrix(200 0 0 100 5 5), v is 200: x = 0.5 becomes 100,
// the matrix becomes (1 0 0 0.5 5 5), and x still maps to 105. Elements that need no change return
// true.
bool NormalizeGradientTransformScale(wxXmlNode* element, const ViewBoxRect& viewBox)
{
    if (!IsElement(element))
        return true;
    const wxString name = element->GetName();
    const bool linear = name == "linearGradient";
    if ((!linear && name != "radialGradient") || !element->HasAttribute("gradientTransform") ||
        element->GetAttribute("gradientUnits", wxString()) != "userSpaceOnUse")
        return true;
    const wxString transform = element->GetAttribute("gradientTransform", wxString());
    if (!IsReadableTransformList(transform))
        return false;
    TransformMatrix g;
    ParseTransformList(transform, g);
    const double v = std::max({std::fabs(g.a), std::fabs(g.b), std::fabs(g.c), std::fabs(g.d)});
    // v is a divisor below, so a linear part of zeros is refused.
    if (!std::isfinite(v) || !(v > 0))
        return false;
    // A missing focus follows the centre, not 50%. It must be filled in here, before the loop
    // below scales cx and cy and before the 50% fallback could apply.
    if (!linear) {
        for (const auto& [focus, centre] : {std::pair{"fx", "cx"}, std::pair{"fy", "cy"}}) {
            if (!element->HasAttribute(focus))
                SetNodeAttribute(element, focus, element->GetAttribute(centre, "50%"));
        }
    }
    // `reference` is the length that 100% stands for. In a 300 by 400 view box the radius uses 500
    // / sqrt(2), about 353.55.
    struct Coordinate {
        const char* name;
        const char* fallback;
        double reference;
    };
    const double w = viewBox.width, h = viewBox.height;
    std::vector<Coordinate> coordinates =
        linear ? std::vector<Coordinate>{{"x1", "0%", w}, {"y1", "0%", h}, {"x2", "100%", w}, {"y2", "0%", h}}
               : std::vector<Coordinate>{{"cx", "50%", w},
                                         {"cy", "50%", h},
                                         {"fx", "50%", w},
                                         {"fy", "50%", h},
                                         {"r", "50%", std::hypot(w, h) / std::sqrt(2.0)}};
    // The focal radius scales with r; absent, it stays absent (0).
    if (!linear && element->HasAttribute("fr"))
        coordinates.push_back({"fr", "0", std::hypot(w, h) / std::sqrt(2.0)});
    // Defaults are written out too, since they need the same scaling. A failure midway leaves
    // earlier coordinates scaled, so the caller must drop the tree.
    for (const Coordinate& c : coordinates) {
        double value = 0;
        if (!ParseLengthOrPercent(element->GetAttribute(c.name, c.fallback), c.reference, value))
            return false;
        SetNodeAttribute(element, c.name, FormatMatrixNumber(value * v));
    }
    g.a /= v;
    g.b /= v;
    g.c /= v;
    g.d /= v;
    SetNodeAttribute(element, "gradientTransform", FormatMatrixTransform(g));
    return true;
}

bool RewriteTreeGeometryNumbers(const ViewBoxRect& viewBox, const wxXmlNode* root, wxXmlNode* first)
{
    for (wxXmlNode* element = first; element; element = element->GetNext()) {
        // Skipping the element here also skips its children.
        if (!IsElement(element) || IsDescriptiveElement(element))
            continue;
        // Must run before the attribute loop, which then rounds the coordinates and matrix written
        // here.
        if (!NormalizeGradientTransformScale(element, viewBox))
            return false;
        for (wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
            const wxString name = a->GetName();
            wxString rewritten;
            if (name == "style") {
                if (!RewriteStyleNumbers(a->GetValue(), rewritten))
                    return false;
            } else if (IsNumericAttribute(name) &&
                       !(element == root && (name == "width" || name == "height" || name == "viewBox"))) {
                if (!RewriteNumbersInText(a->GetValue(), rewritten))
                    return false;
                // The attribute still holds its unrounded value at this point; SetValue comes
                // after the comparison.
                if (name == "gradientTransform" && !RoundedTransformStaysClose(a->GetValue(), rewritten))
                    return false;
            } else {
                continue;
            }
            a->SetValue(rewritten);
        }
        if (!RewriteTreeGeometryNumbers(viewBox, root, element->GetChildren()))
            return false;
    }
    return true;
}

bool RewriteSvgGeometryNumbers(const wxString& text, wxString& out)
{
    out.clear();
    wxXmlDocument document;
    ViewBoxRect viewBox;
    if (!ParseSvgForRewrite(Utf8(text), document) || !ReadSvgViewBox(text, viewBox))
        return false;
    wxXmlNode* root = document.GetRoot();
    // On the root element, width, height and viewBox keep their exact text. The numbers are
    // checked again after rounding, and a failure leaves `out` empty.
    if (!RewriteTreeGeometryNumbers(viewBox, root, root) || !CheckTreeNumbers(root))
        return false;
    const wxString written = SerializeXmlDocumentToString(document);
    if (written.empty())
        return false;
    out = RestoreLeadingComments(written, ExtractSourceLeadingComments(text));
    return true;
}

}  // namespace swsvg
