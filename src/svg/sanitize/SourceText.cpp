// Source text helpers, the plain viewport test and the viewBox, length and
// canvas readers.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "common/text/XmlText.h"
#include "svg/model/wxlunasvg.h"
#include "svg/validation/XmlTreeLoader.h"
#include "svg/optimize/XmlTreeWriter.h"
#include "svg/sanitize/SanitizerText.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "common/text/TextConversion.h"

namespace swsvg {

using namespace sanitize_text;

namespace {

// Compared as an exact string in IsSvgNamespaceNearest, so a URI that differs by even one
// character counts as a foreign namespace.
constexpr char kSvgNamespaceUri[] = "http://www.w3.org/2000/svg";
// Largest magnitude IsPlainSvgViewport accepts for x, y, width and height.
constexpr double kPlainViewportLimit = 1e8;
// The largest 32-bit int, held exactly by a double, so the cast in RoundUpPixels cannot overflow.
constexpr double kMaxPixelDimension = 2147483647.0;
// Sides up to and including this many units leave the canvas as it is; ReadLoadedCanvasInfo remaps
// only what exceeds it.
constexpr double kCanvasUnitLimit = 1024.0;

// Walks from the element towards the root and lets the first xmlns found decide, since an inner
// declaration overrides outer ones. With no declaration anywhere the element counts as SVG.
// Prefixed declarations are not consulted.
bool IsSvgNamespaceNearest(const wxXmlNode* element)
{
    for (const wxXmlNode* node = element; node; node = node->GetParent()) {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        wxString value;
        if (node->GetAttribute("xmlns", &value))
            return value == kSvgNamespaceUri;
    }
    return true;
}

// Exact, case-sensitive match, so "xmidymid" is refused.
bool IsAspectAlignmentName(std::string_view name)
{
    static constexpr std::array<std::string_view, 10> kNames = {
        "none",     "xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid",
        "xMidYMid", "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax",
    };
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

int RoundUpPixels(double value) { return int(std::min(std::ceil(value), kMaxPixelDimension)); }

// Fraction 0, 0.5 or 1 for "Min", "Mid" or "Max"; -1 for anything else.
double AlignmentFraction(std::string_view name)
{
    if (name == "Min")
        return 0.0;
    if (name == "Mid")
        return 0.5;
    if (name == "Max")
        return 1.0;
    return -1.0;
}

}  // namespace

// Parses into a local document first, so a failed load leaves the caller's document untouched.
bool LoadXmlWithinLimits(const std::string& utf8, wxXmlDocument& document)
{
    wxXmlDocument parsed;
    if (!LoadXmlTreeInOnePass(utf8, parsed, true) || !parsed.GetRoot())
        return false;
    // Ownership of the tree moves here. Without the detach, `parsed` would destroy the nodes when
    // it goes out of scope.
    document.SetRoot(parsed.DetachRoot());
    return true;
}

bool LoadXmlWithinLimits(const wxString& text, wxXmlDocument& document)
{
    return LoadXmlWithinLimits(Utf8(text), document);
}

// ---- Source text helpers ----

wxString TrimSvgValue(wxString text)
{
    // The six characters are listed rather than asked of the locale, so a no-break space is kept
    // as part of the value.
    auto space = [](wxUniChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    std::size_t end = text.length();
    while (end > 0 && space(text[end - 1]))
        --end;
    // Bounded by the trimmed end, so a text of spaces alone yields an empty string. For "  12 "
    // the end is 4 and the start 2, leaving "12".
    std::size_t start = 0;
    while (start < end && space(text[start]))
        ++start;
    return text.Mid(start, end - start);
}

// Case-insensitive. The result is an index in wxString characters, not UTF-8 bytes, and -1 when
// there is no match.
int FindSvgStartTag(const wxString& text)
{
    const std::size_t at = text.Lower().find("<svg");
    return at == wxString::npos ? -1 : int(at);
}

// Gathers the comments ahead of the root tag, one per line, in the form RestoreLeadingComments
// puts back. An unterminated comment ends the scan but keeps those already gathered.
wxString ExtractSourceLeadingComments(const wxString& source)
{
    const int root = FindSvgStartTag(source);
    if (root < 0)
        return wxString();
    const wxString head = source.Left(std::size_t(root));
    wxString comments;
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = head.find("<!--", from);
        if (open == wxString::npos)
            break;
        // The search starts after the four characters of the opener, so its own dashes cannot
        // serve as part of the terminator.
        const std::size_t close = head.find("-->", open + 4);
        if (close == wxString::npos)
            break;
        // Spelled so that a page inlining the icon ends it where XML does.
        comments += "<!--" + Wide(sw::CommentTextForMarkup(Utf8(head.Mid(open + 4, close - open - 4)))) + "-->";
        if (!comments.EndsWith("\n"))
            comments += "\n";
        from = close + 3;
    }
    return comments;
}

// Every failure gives an empty string, so a caller cannot tell a missing, oversized or unreadable
// file from an empty one.
wxString ReadSvgFileText(const wxString& path)
{
    const std::filesystem::path file(sw::WxToPathBytes(path));
    std::error_code error;
    // The error_code overloads report failure through `error` instead of throwing.
    if (!std::filesystem::is_regular_file(file, error))
        return wxString();
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > wxlunasvg::kMaxSvgSourceBytes)
        return wxString();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return wxString();
    std::string bytes;
    bytes.reserve(std::size_t(size));
    char buffer[65536];
    // The last block is usually short: read() then fails, yet gcount() still holds the bytes
    // delivered. A 70000-byte file arrives as 65536 and then 4464 bytes, and the next pass gets 0
    // and stops.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, std::size_t(in.gcount()));
        // Checked again while reading, since the file may have grown after its size was taken.
        if (bytes.size() > wxlunasvg::kMaxSvgSourceBytes)
            return wxString();
    }
    // Reaching the end of the file sets only the eof and fail bits; the bad bit means a real read
    // error, and the partial text is dropped.
    if (in.bad())
        return wxString();
    return Wide(bytes);
}

// Inserts the comments directly before the root tag, hence after an XML declaration, which has to
// stay first. If a comment already stands there the text is returned unchanged, so a second call
// does not duplicate them.
wxString RestoreLeadingComments(const wxString& text, const wxString& comments)
{
    if (text.empty() || comments.empty())
        return text;
    const int root = FindSvgStartTag(text);
    if (root < 0)
        return text;
    const wxString head = text.Left(std::size_t(root));
    if (head.find("<!--") != wxString::npos)
        return text;
    return head + comments + text.Mid(std::size_t(root));
}

// Does the same as RestoreLeadingComments on bytes, editing its own copy in place and sparing the
// round trip through wxString.
std::string RestoreLeadingCommentsUtf8(std::string text, std::string_view comments)
{
    if (text.empty() || comments.empty())
        return text;
    // "<svg" in letters of any case; no character outside ASCII lowers to
    // one of them, so this finds what the wide search finds.
    std::size_t root = text.find('<');
    // The size test guarantees three characters after the bracket. In "<?xml?><SVG" the bracket at
    // 0 is followed by "?xm" and passed over; the one at 7 is followed by "SVG" and matches.
    while (root != std::string::npos &&
           !(root + 3 < text.size() && LowerAscii(std::string_view(text).substr(root + 1, 3)) == "svg"))
        root = text.find('<', root + 1);
    if (root == std::string::npos || std::string_view(text).substr(0, root).find("<!--") != std::string_view::npos)
        return text;
    text.insert(root, comments);
    return text;
}

// Takes one bare number: leading whitespace is skipped, but a unit or trailing whitespace fails,
// which is why IsPlainSvgViewport trims first. `out` changes only on success.
bool ParseFiniteNumber(const wxString& text, double& out)
{
    if (text.empty())
        return false;
    const std::string utf8 = Utf8(text);
    const std::string lower = LowerAscii(utf8);
    if (lower == "nan" || lower == "undefined" || lower == "inf" || lower == "infinity")
        return false;
    std::string_view rest(utf8);
    while (!rest.empty() && sw::IsClassicSpace(rest.front()))
        rest.remove_prefix(1);
    return ReadWholeNumber(rest, out);
}

// Accepts a bare number, a lower-case "px" value or a percentage of `reference`; other units fail.
// "50%" with a reference of 200 gives 200 / 100 * 50 = 100. `out` changes only on success.
bool ParseLengthOrPercent(wxString text, double reference, double& out)
{
    std::string value = Utf8(TrimSvgValue(std::move(text)));
    bool percent = false;
    if (EndsWith(value, "%")) {
        value.pop_back();
        percent = true;
    } else if (EndsWith(value, "px")) {
        value.resize(value.size() - 2);
    }
    std::string_view rest(value);
    while (!rest.empty() && sw::IsClassicSpace(rest.front()))
        rest.remove_prefix(1);
    double number = 0;
    if (!ReadWholeNumber(rest, number))
        return false;
    if (percent)
        number = reference / 100.0 * number;
    // Tested after scaling, because a finite percentage times a large reference can still leave
    // the range.
    if (!std::isfinite(number) || std::fabs(number) > kSanitizerFloatLimit)
        return false;
    out = number;
    return true;
}

// True when the viewport maps its content one to one: the viewBox equals the x, y, width and
// height rectangle, so there is neither scale nor shift. viewBox "0 0 24 24" with width and height
// 24 passes; with width 48 it does not.
bool IsPlainSvgViewport(const wxXmlNode* element)
{
    if (!IsElement(element) || element->GetName() != "svg" || !IsSvgNamespaceNearest(element))
        return false;
    const std::string transform = Trimmed(Attr(element, "transform"));
    if (!transform.empty() && transform != "none")
        return false;
    // Any inline style disqualifies the element, as its declarations are not examined here.
    if (!Trimmed(Attr(element, "style")).empty())
        return false;
    ViewBoxRect box;
    if (!ParseViewBoxValue(element->GetAttribute("viewBox", wxString()), box))
        return false;
    double x = 0, y = 0, width = 0, height = 0;
    // Missing x and y default to 0, but a missing width or height reads as empty text and fails.
    // Units fail too, so "24px" is not plain.
    if (!ParseFiniteNumber(TrimSvgValue(element->GetAttribute("x", "0")), x) ||
        !ParseFiniteNumber(TrimSvgValue(element->GetAttribute("y", "0")), y) ||
        !ParseFiniteNumber(TrimSvgValue(element->GetAttribute("width", wxString())), width) ||
        !ParseFiniteNumber(TrimSvgValue(element->GetAttribute("height", wxString())), height))
        return false;
    if (!(width > 0) || !(height > 0) || std::fabs(x) > kPlainViewportLimit || std::fabs(y) > kPlainViewportLimit ||
        width > kPlainViewportLimit || height > kPlainViewportLimit)
        return false;
    // Exact comparison is intended: the slightest difference would mean a scale or an offset.
    if (x != box.x || y != box.y || width != box.width || height != box.height)
        return false;
    const std::string aspect = Utf8(element->GetAttribute("preserveAspectRatio", "xMidYMid meet"));
    // The words are views into `aspect`, which must stay alive and unchanged while they are used.
    const auto words = SplitFields(aspect, IsXmlSpace);
    if (words.empty() || words.size() > 2 || !IsAspectAlignmentName(words[0]))
        return false;
    // Either keyword will do, since with equal rectangles meet and slice both give a scale of 1.
    if (words.size() == 2 && words[1] != "meet" && words[1] != "slice")
        return false;
    const std::string overflow = Trimmed(Attr(element, "overflow"));
    return overflow.empty() || overflow == "hidden" || overflow == "visible";
}

// ---- viewBox, length and canvas readers ----

std::string SerializeXmlDocumentToUtf8(const wxXmlDocument& document)
{
    std::string written;
    // Text runs are written as they stand: an added line break inside a
    // text element would draw as a space.
    if (!WriteXmlTreeAsUtf8(document, 2, written, true)) {
        // The empty string is the only failure signal callers get, here and through
        // SerializeXmlDocumentToString.
        wxLogError("Failed to serialize XML document");
        return std::string();
    }
    return written;
}

wxString SerializeXmlDocumentToString(const wxXmlDocument& document)
{
    return Wide(SerializeXmlDocumentToUtf8(document));
}

// Reads exactly four numbers with positive width and height. `out` is reset first, so after a
// failure it holds the default rectangle, not an earlier value.
bool ParseViewBoxValue(const wxString& text, ViewBoxRect& out)
{
    out = ViewBoxRect();
    std::string value = Utf8(text);
    std::replace(value.begin(), value.end(), ',', ' ');
    std::string_view rest(value);
    double numbers[4] = {};
    // No separator is required where the number pattern itself ends: "0-5 24 24" reads as 0, -5,
    // 24 and 24.
    for (double& number : numbers) {
        while (!rest.empty() && sw::IsClassicSpace(rest.front()))
            rest.remove_prefix(1);
        const std::size_t length = sw::MatchDecimal(rest);
        // An overflowing number is not Invalid and gets past this test; the finite check below
        // refuses it.
        if (length == 0 || sw::ReadDecimal(rest.substr(0, length), number) == sw::NumberRead::Invalid)
            return false;
        rest.remove_prefix(length);
    }
    while (!rest.empty() && sw::IsClassicSpace(rest.front()))
        rest.remove_prefix(1);
    if (!rest.empty())
        return false;
    for (double number : numbers) {
        if (!std::isfinite(number) || std::fabs(number) > kSanitizerFloatLimit)
            return false;
    }
    // Later code divides by these sides, so zero must not get through.
    if (!(numbers[2] > 0) || !(numbers[3] > 0))
        return false;
    out = ViewBoxRect{numbers[0], numbers[1], numbers[2], numbers[3]};
    return true;
}

// Reads the leading digits and ignores whatever follows, so "24.5px" gives 25 and "100%" gives
// 100. Text that starts with a space, sign or point gives -1, as does zero.
int ParsePixelDimension(const wxString& text)
{
    const std::string value = Utf8(text);
    std::size_t i = 0;
    while (i < value.size() && sw::IsDigit(value[i]))
        ++i;
    if (i == 0)
        return -1;
    // The point is taken only when a digit follows, so "24.px" reads as 24.
    if (i + 1 < value.size() && value[i] == '.' && sw::IsDigit(value[i + 1])) {
        i += 2;
        while (i < value.size() && sw::IsDigit(value[i]))
            ++i;
    }
    double number = 0;
    if (sw::ReadDecimal(std::string_view(value).substr(0, i), number) != sw::NumberRead::Ok || !std::isfinite(number) ||
        !(number > 0))
        return -1;
    return RoundUpPixels(number);
}

PixelSize ReadSvgPixelSize(const wxXmlDocument& document)
{
    const wxXmlNode* root = document.GetRoot();
    if (!IsElement(root) || root->GetName() != "svg")
        return PixelSize();
    int width = ParsePixelDimension(root->GetAttribute("width", wxString()));
    int height = ParsePixelDimension(root->GetAttribute("height", wxString()));
    ViewBoxRect box;
    // The two sides are replaced together: with width 48, no height and a viewBox of 24 by 24, the
    // result is 24 by 24.
    if ((width < 1 || height < 1) && ParseViewBoxValue(root->GetAttribute("viewBox", wxString()), box)) {
        width = RoundUpPixels(box.width);
        height = RoundUpPixels(box.height);
    }
    if (width < 1 || height < 1)
        return PixelSize();
    return PixelSize{width, height};
}

namespace {

// The viewBox of a loaded document's svg root, or its pixel size.
bool ReadLoadedViewBox(const wxXmlDocument& document, ViewBoxRect& out)
{
    out = ViewBoxRect();
    const wxXmlNode* root = document.GetRoot();
    if (!IsElement(root) || root->GetName() != "svg")
        return false;
    wxString viewBox;
    // A viewBox that is present but malformed fails outright; the pixel size stands in only when
    // the attribute is absent.
    if (root->GetAttribute("viewBox", &viewBox))
        return ParseViewBoxValue(viewBox, out);
    const PixelSize size = ReadSvgPixelSize(document);
    if (size.IsNone())
        return false;
    out = ViewBoxRect{0, 0, double(size.width), double(size.height)};
    return true;
}

}  // namespace

bool ReadSvgViewBox(const wxString& svgText, ViewBoxRect& out)
{
    out = ViewBoxRect();
    wxXmlDocument document;
    return LoadXmlWithinLimits(svgText, document) && ReadLoadedViewBox(document, out);
}

// Converts an absolute length to pixels. Negative, zero, percentage and font-relative values fail,
// so ReadLoadedCanvasInfo treats them as undeclared.
bool ParseSvgLength(const wxString& text, double& out)
{
    const std::string value = Utf8(TrimSvgValue(text));
    std::size_t i = 0;
    if (i < value.size() && value[i] == '+')
        ++i;
    const std::size_t numberStart = i;
    std::size_t digits = 0;
    while (i < value.size() && sw::IsDigit(value[i]))
        ++i, ++digits;
    if (i < value.size() && value[i] == '.') {
        ++i;
        std::size_t fraction = 0;
        while (i < value.size() && sw::IsDigit(value[i]))
            ++i, ++fraction;
        // "5." and ".5" are both accepted, but a lone point is not.
        if (digits == 0 && fraction == 0)
            return false;
    } else if (digits == 0) {
        return false;
    }
    // The exponent is consumed only if digits follow the letter and optional sign. "1e2px" is 100
    // pixels, while in "2em" the "e" stays with the unit, which the table then refuses.
    if (i < value.size() && (value[i] == 'e' || value[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < value.size() && (value[j] == '+' || value[j] == '-'))
            ++j;
        if (j < value.size() && sw::IsDigit(value[j])) {
            while (j < value.size() && sw::IsDigit(value[j]))
                ++j;
            i = j;
        }
    }
    const std::string_view number = std::string_view(value).substr(numberStart, i - numberStart);
    const std::string_view unit = std::string_view(value).substr(i);
    struct UnitFactor {
        std::string_view unit;
        double factor;
    };
    // Pixels per unit at 96 to the inch: a centimetre is 96 / 2.54, a point 96 / 72. Unit names
    // match in lower case only.
    static constexpr UnitFactor kFactors[] = {
        {"", 1.0},
        {"px", 1.0},
        {"in", 96.0},
        {"cm", 37.79527559055118},
        {"mm", 3.7795275590551185},
        {"pt", 1.3333333333333333},
        {"pc", 16.0},
    };
    const UnitFactor* factor = nullptr;
    for (const UnitFactor& entry : kFactors) {
        if (entry.unit == unit)
            factor = &entry;
    }
    if (!factor)
        return false;
    double read = 0;
    if (sw::ReadDecimal(number, read) == sw::NumberRead::Invalid)
        return false;
    const double length = read * factor->factor;
    if (!std::isfinite(length) || !(length > 0) || length > kSanitizerFloatLimit)
        return false;
    out = length;
    return true;
}

bool ReadSvgCanvasInfo(const wxString& svgText, SvgCanvasInfo& out) { return ReadSvgCanvasInfoUtf8(Utf8(svgText), out); }

namespace {

// The canvas of a document whose root was loaded (its attributes only).
bool ReadLoadedCanvasInfo(const wxXmlDocument& document, SvgCanvasInfo& out)
{
    // Picks the canvas: mode 0 keeps the viewBox, mode 1 takes the declared size, and mode 2
    // shrinks to the unit limit. hasDeclaredSize is set only past the mode 0 return.
    if (!ReadLoadedViewBox(document, out.source))
        return false;
    const wxXmlNode* root = document.GetRoot();
    double width = 0, height = 0;
    const bool hasWidth = ParseSvgLength(root->GetAttribute("width", wxString()), width);
    const bool hasHeight = ParseSvgLength(root->GetAttribute("height", wxString()), height);
    const bool big = std::max(out.source.width, out.source.height) > kCanvasUnitLimit;
    const bool sizeBig = (hasWidth && width > kCanvasUnitLimit) || (hasHeight && height > kCanvasUnitLimit);
    out.target = out.source;
    if (!big && !sizeBig) {
        out.mode = 0;
        return true;
    }
    out.hasDeclaredSize = hasWidth && hasHeight;
    // An oversized viewBox with a complete declared size within the limit: a viewBox of 2048 by
    // 2048 declared as 24 by 24 gets a 24 by 24 target.
    if (big && out.hasDeclaredSize && !sizeBig) {
        out.mode = 1;
    } else {
        out.mode = 2;
        // One declared side is not enough to give proportions, so both come from the viewBox.
        if (!out.hasDeclaredSize) {
            width = out.source.width;
            height = out.source.height;
        }
    }
    // A viewBox of 2048 by 1024 without a declared size is scaled by 0.5 to 1024 by 512. The cap
    // at 1 matters when a lone oversized width was discarded above: a 24 by 24 viewBox must not be
    // enlarged.
    const double scale = out.mode == 1 ? 1.0 : std::min(kCanvasUnitLimit / std::max(width, height), 1.0);
    out.target = ViewBoxRect{0, 0, scale * width, scale * height};
    // A very thin canvas can have a side that is positive as a double but becomes 0 as a float.
    return std::isfinite(out.target.width) && std::isfinite(out.target.height) && float(out.target.width) > 0 &&
           float(out.target.height) > 0;
}

}  // namespace

bool ReadSvgCanvasInfoUtf8(std::string_view svgUtf8, SvgCanvasInfo& out)
{
    // On failure `out` may be partly filled, so read it only after a true result.
    out = SvgCanvasInfo();
    // One parse serves the viewBox and the declared size. The whole text is
    // parsed within the limits, but only the root tag is built: nothing
    // below it is read here.
    wxXmlDocument document;
    return LoadXmlRootInOnePass(svgUtf8, document) && ReadLoadedCanvasInfo(document, out);
}

bool ReadSvgCanvasInfoOfRootTagUtf8(std::string_view svgUtf8, SvgCanvasInfo& out)
{
    out = SvgCanvasInfo();
    wxXmlDocument document;
    return LoadXmlRootTagOnly(svgUtf8, document) && ReadLoadedCanvasInfo(document, out);
}

// Maps the source viewBox onto the target by scale and offset. Needs an `info` from a successful
// read, as it divides by the source sides. Source 0 0 2048 1024 into 24 by 24 with the default
// alignment scales by 24 / 2048; the drawing is 12 high and f is (24 - 12) * 0.5 = 6.
bool ComputeViewportTransform(const wxXmlNode* root, const SvgCanvasInfo& info, TransformMatrix& out)
{
    double sx = info.target.width / info.source.width;
    double sy = info.target.height / info.source.height;
    double alignX = 0.5, alignY = 0.5;
    bool none = false, slice = false;
    // Without a declared size the target keeps the viewBox's proportions, so there is no slack for
    // an alignment to distribute.
    if (info.hasDeclaredSize) {
        const std::string aspect =
            root ? Utf8(root->GetAttribute("preserveAspectRatio", "xMidYMid meet")) : std::string("xMidYMid meet");
        const auto words = SplitFields(aspect, IsXmlSpace);
        if (words.empty() || words.size() > 2)
            return false;
        if (words[0] == "none") {
            none = true;
        } else {
            const std::string_view name = words[0];
            // The fixed layout makes the substrings below valid: "xMidYMax" splits into "Mid" and
            // "Max", giving 0.5 and 1.
            if (name.size() != 8 || name[0] != 'x' || name[4] != 'Y')
                return false;
            alignX = AlignmentFraction(name.substr(1, 3));
            alignY = AlignmentFraction(name.substr(5, 3));
            if (alignX < 0 || alignY < 0)
                return false;
        }
        if (words.size() == 2) {
            if (words[1] != "meet" && words[1] != "slice")
                return false;
            slice = words[1] == "slice";
        }
    }
    if (!none) {
        // Meet takes the smaller scale so everything fits; slice takes the larger, which makes the
        // slack below negative and spreads the overflow by the same alignment.
        const double scale = slice ? std::max(sx, sy) : std::min(sx, sy);
        sx = sy = scale;
    }
    out.a = sx;
    out.d = sy;
    // The slack left after scaling is shared out by the alignment, then the scaled viewBox origin
    // is subtracted so that it lands at the target's corner.
    out.e = (info.target.width - sx * info.source.width) * alignX - sx * info.source.x;
    out.f = (info.target.height - sy * info.source.height) * alignY - sy * info.source.y;
    // The four entries are already written when this returns false, so the result must be checked
    // before the matrix is used.
    return std::isfinite(out.a) && out.a > 0 && std::isfinite(out.d) && out.d > 0 && std::isfinite(out.e) &&
           std::isfinite(out.f);
}

}  // namespace swsvg
