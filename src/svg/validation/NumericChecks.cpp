#include "svg/validation/NumericChecks.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "common/text/NumberText.h"
#include "common/text/TextConversion.h"
#include "common/text/XmlDocumentLoad.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/XmlTreeLoader.h"
#include "svg/writer/SvgNumericError.h"

namespace swsvg {

namespace {

// The largest finite single-precision value.
constexpr double kFloatRangeBound = 3.4028234663852886e38;

std::string LowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string LocalName(const wxString& name)
{
    const std::string utf8 = name.utf8_string();
    const std::size_t colon = utf8.rfind(':');
    return colon == std::string::npos ? utf8 : utf8.substr(colon + 1);
}

bool IsSkippedSubtree(const std::string& localName)
{
    return localName == "metadata" || localName == "title" || localName == "desc" || localName == "foreignObject";
}

char LowerAsciiChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when `word` (lower case) starts at `at`, in any case.
bool WordAtNoCase(std::string_view text, std::size_t at, std::string_view word)
{
    if (text.size() - at < word.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (LowerAsciiChar(text[at + k]) != word[k])
            return false;
    return true;
}

// What a byte means to a number scan: nothing, part of a number (a digit, a
// sign or a point), or one the scan must stop and look at.
enum : std::uint8_t { kNumberScanOther = 0, kNumberScanNumber = 1, kNumberScanFlagged = 2 };

constexpr std::array<std::uint8_t, 256> MakeNumberScanClasses(std::string_view flagged)
{
    std::array<std::uint8_t, 256> classes{};
    for (char c = '0'; c <= '9'; ++c)
        classes[static_cast<unsigned char>(c)] = kNumberScanNumber;
    for (const char c : {'+', '-', '.'})
        classes[static_cast<unsigned char>(c)] = kNumberScanNumber;
    for (const char c : flagged)
        classes[static_cast<unsigned char>(c)] = kNumberScanFlagged;
    return classes;
}

// For the finite-number check, the flagged bytes start a refused word.
constexpr std::array<std::uint8_t, 256> kFiniteCheckClasses = MakeNumberScanClasses("nNiI#");

// For the first look, the flagged bytes need the full reading: the letter
// of an exponent or the first of a refused word.
constexpr std::array<std::uint8_t, 256> kFirstLookClasses = MakeNumberScanClasses("eEnNiI#");

// Only a number with an exponent or of more than twenty characters has its
// value read, and a number is one run of number bytes: a text without an
// exponent letter, without a refused word's first letter and without such a
// run is finite as it stands. Path data is mostly that (its command letters
// are none of these), and this look costs a table read per byte.
bool PlainlyFiniteByBytes(std::string_view text)
{
    constexpr int kLongestUnreadNumber = 20;
    int run = 0;
    for (const char c : text) {
        const std::uint8_t kind = kFirstLookClasses[static_cast<unsigned char>(c)];
        if (kind == kNumberScanFlagged)
            return false;
        run = kind == kNumberScanNumber ? run + 1 : 0;
        if (run > kLongestUnreadNumber)
            return false;
    }
    return true;
}

// The same look eight bytes at a time (this check reads every path of a
// large icon several times over on each load and save). A word whose bytes
// are all number bytes sends the text to the look above; without such a word
// no run of number bytes reaches past fourteen (seven at the end of one word
// and seven at the start of the next), well inside twenty. The test for the
// first letters of the refused words may also answer for a control byte
// (0x03 folds to '#'): that only sends the text to the full reading.
// It starts at `from`, a multiple of eight.
bool PlainlyFiniteWords(std::string_view text, std::size_t from)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    // High bit of each byte of `y` (bytes below 0x80) that is zero, exactly.
    const auto zeroBytes = [](std::uint64_t y) { return ~(((y & kLow7) + kLow7) | y) & kHigh; };
    // Whether any byte of `x` is zero (a borrow may mark more bytes, never
    // one too few).
    const auto anyZero = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHigh) != 0; };
    const char* p = text.data() + from;
    const char* const end = text.data() + text.size();
    for (; end - p >= 8; p += 8) {
        std::uint64_t x;
        std::memcpy(&x, p, sizeof x);
        const std::uint64_t folded = x | (kOnes * 0x20);
        if (anyZero(folded ^ (kOnes * 'e')) || anyZero(folded ^ (kOnes * 'n')) || anyZero(folded ^ (kOnes * 'i')) ||
            anyZero(x ^ (kOnes * '#')))
            return false;
        // Number bytes: 0x2B to 0x39 but ',' and '/', none with the high bit.
        const std::uint64_t seven = x & kLow7;
        const std::uint64_t atLeastPlus = (seven + kOnes * (0x80 - 0x2B)) & kHigh;
        const std::uint64_t pastNine = (seven + kOnes * (0x80 - 0x3A)) & kHigh;
        const std::uint64_t number = atLeastPlus & ~pastNine & ~x & ~zeroBytes(seven ^ (kOnes * ',')) &
                                     ~zeroBytes(seven ^ (kOnes * '/'));
        if (number == kHigh)
            return PlainlyFiniteByBytes(text);
    }
    for (; p < end; ++p)
        if (kFirstLookClasses[static_cast<unsigned char>(*p)] == kNumberScanFlagged)
            return false;
    return true;
}

// Whole sixteen-byte blocks go first, then the words above: the same look
// on the compiler's vectors (a test is one instruction on most processors).
// An aligned half that is all number bytes sends the text to the look of
// single bytes, so the words after the blocks start where a long run would
// have been caught.
using FiniteScanBlock = std::uint8_t __attribute__((vector_size(16)));
using FiniteScanHalves = std::uint64_t __attribute__((vector_size(16)));

bool PlainlyFinite(std::string_view text)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    for (; end - p >= 16; p += 16) {
        FiniteScanBlock x;
        std::memcpy(&x, p, sizeof x);
        const FiniteScanBlock folded = x | 0x20;
        const FiniteScanHalves flagged =
            reinterpret_cast<FiniteScanHalves>((folded == 'e') | (folded == 'n') | (folded == 'i') | (x == '#'));
        if ((flagged[0] | flagged[1]) != 0)
            return false;
        // Number bytes: '+', '-', '.' and the digits (0x2B to 0x39 but ','
        // and '/').
        const FiniteScanHalves number =
            reinterpret_cast<FiniteScanHalves>((x >= '+') & (x <= '9') & (x != ',') & (x != '/'));
        if (number[0] == ~0ull || number[1] == ~0ull)
            return PlainlyFiniteByBytes(text);
    }
    return PlainlyFiniteWords(text, static_cast<std::size_t>(p - text.data()));
}

// Reads the text in place, in any case, in one pass: path data of many
// megabytes is checked here on every load, and it is mostly short numbers,
// so bytes that start nothing are passed over by a table and a number is
// measured where it stands. No letter of the refused words can be part of
// a number, so skipping over numbers passes none of them by.
bool HasOnlyFiniteNumbersAnyCase(std::string_view text)
{
    if (PlainlyFinite(text))
        return true;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    while (p < end) {
        const std::uint8_t kind = kFiniteCheckClasses[static_cast<unsigned char>(*p)];
        if (kind == kNumberScanOther) {
            ++p;
            continue;
        }
        if (kind == kNumberScanFlagged) {
            const std::size_t at = static_cast<std::size_t>(p - begin);
            const char lower = LowerAsciiChar(*p);
            if ((lower == 'n' && WordAtNoCase(text, at, "nan")) || (lower == 'i' && WordAtNoCase(text, at, "inf")) ||
                (lower == '#' && WordAtNoCase(text, at, "#ind")))
                return false;
            ++p;
            continue;
        }
        // Sign, digits with at most one point, then an exponent only when
        // digits follow its letter (and sign).
        const char* q = p;
        if (*q == '+' || *q == '-')
            ++q;
        const char* const digitsStart = q;
        while (q < end && sw::IsDigit(*q))
            ++q;
        std::size_t digits = static_cast<std::size_t>(q - digitsStart);
        if (q < end && *q == '.') {
            const char* r = q + 1;
            while (r < end && sw::IsDigit(*r))
                ++r;
            const std::size_t fraction = static_cast<std::size_t>(r - q - 1);
            if (digits + fraction > 0) {
                digits += fraction;
                q = r;
            }
        }
        if (digits == 0) {
            // A sign or a point alone starts nothing.
            ++p;
            continue;
        }
        bool exponent = false;
        if (q < end && (*q == 'e' || *q == 'E')) {
            const char* r = q + 1;
            if (r < end && (*r == '+' || *r == '-'))
                ++r;
            if (r < end && sw::IsDigit(*r)) {
                while (r < end && sw::IsDigit(*r))
                    ++r;
                q = r;
                exponent = true;
            }
        }
        const std::string_view number(p, static_cast<std::size_t>(q - p));
        p = q;
        // Twenty characters without an exponent stay far inside the float
        // range: no need to read the value (path data holds millions of
        // such numbers).
        if (number.size() <= 20 && !exponent)
            continue;
        double value = 0;
        const sw::NumberRead read = sw::ReadDecimal(LowerAscii(std::string(number)), value);
        if (read == sw::NumberRead::Overflow || read == sw::NumberRead::Invalid)
            return false;
        if (!std::isfinite(value) || std::fabs(value) > kFloatRangeBound)
            return false;
    }
    return true;
}

}  // namespace

wxString ElementText(const wxXmlNode* element)
{
    wxString text;
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            text += XmlNodeText(child);
    }
    return text;
}

namespace {

bool CheckElement(const wxXmlNode* element, const std::string& localName, wxString* message, bool xaml)
{
    for (const wxXmlAttribute* attribute = element->GetAttributes(); attribute; attribute = attribute->GetNext()) {
        const wxString& name = attribute->GetName();
        if (name == wxS("style")) {
            if (!CheckStyleNumbers(attribute->GetValue(), message))
                return false;
            continue;
        }
        const bool numeric =
            IsNumericAttribute(name) || (xaml && XamlNumericAttributeNames().count(name.utf8_string()) != 0);
        if (numeric && !HasOnlyFiniteNumbers(attribute->GetValue())) {
            if (message) {
                *message = FillDiagnosticFormat(wxString(kBadNumberInAttribute), {wxString::FromUTF8(localName), name});
            }
            return false;
        }
    }
    if (localName == "style" && !CheckStyleNumbers(ElementText(element), message))
        return false;
    return true;
}

}  // namespace

const std::unordered_set<std::string>& NumericAttributeNames()
{
    static const std::unordered_set<std::string> names = {
        "d",
        "points",
        "transform",
        "gradientTransform",
        "patternTransform",
        "viewBox",
        "x",
        "y",
        "x1",
        "y1",
        "x2",
        "y2",
        "dx",
        "dy",
        "cx",
        "cy",
        "r",
        "rx",
        "ry",
        "fx",
        "fy",
        "fr",
        "width",
        "height",
        "pathLength",
        "opacity",
        "fill-opacity",
        "stroke-opacity",
        "stroke-width",
        "stroke-miterlimit",
        "stroke-dasharray",
        "stroke-dashoffset",
        "offset",
        "stop-opacity",
        "flood-opacity",
        "font-size",
        "font-size-adjust",
        "letter-spacing",
        "word-spacing",
        "baseline-shift",
        "textLength",
        "rotate",
        "startOffset",
        "markerWidth",
        "markerHeight",
        "refX",
        "refY",
        "orient",
        "filterRes",
        "stdDeviation",
        "baseFrequency",
        "numOctaves",
        "seed",
        "surfaceScale",
        "diffuseConstant",
        "specularConstant",
        "specularExponent",
        "limitingConeAngle",
        "scale",
        "azimuth",
        "elevation",
        "pointsAtX",
        "pointsAtY",
        "pointsAtZ",
        "z",
        "kernelMatrix",
        "kernelUnitLength",
        "order",
        "divisor",
        "bias",
        "targetX",
        "targetY",
        "tableValues",
        "slope",
        "intercept",
        "amplitude",
        "exponent",
        "k1",
        "k2",
        "k3",
        "k4",
    };
    return names;
}

bool IsNumericAttribute(const wxString& name) { return NumericAttributeNames().count(name.utf8_string()) != 0; }

const std::unordered_set<std::string>& XamlNumericAttributeNames()
{
    static const std::unordered_set<std::string> names = {
        "Data",
        "Geometry",
        "Points",
        "Matrix",
        "Rect",
        "Width",
        "Height",
        "Canvas.Left",
        "Canvas.Top",
        "X1",
        "Y1",
        "X2",
        "Y2",
        "RadiusX",
        "RadiusY",
        "Center",
        "StartPoint",
        "EndPoint",
        "GradientOrigin",
        "Offset",
        "Opacity",
        "Thickness",
        "StrokeThickness",
        "StrokeDashArray",
        "StrokeDashOffset",
        "StrokeMiterLimit",
        "Dashes",
    };
    return names;
}

// The scan reads letters in any case: a lower-case copy of megabytes of
// path data would only cost time.
// The toolkit's own conversion makes several passes over a value of many
// megabytes (a whole path); this one gives the same bytes in one.
bool HasOnlyFiniteNumbers(const wxString& value) { return HasOnlyFiniteNumbersAnyCase(sw::ToUtf8(value)); }

bool HasOnlyFiniteNumbersUtf8(std::string_view value) { return HasOnlyFiniteNumbersAnyCase(value); }

std::string BlankCssNonNumericParts(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto startsCall = [&](std::size_t at) {
        if (at + 4 > n)
            return false;
        const std::string head = LowerAscii(text.substr(at, 4));
        return head == "var(" || head == "url(";
    };
    while (i < n) {
        const char c = text[i];
        if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const std::size_t close = text.find("*/", i + 2);
            i = close == std::string::npos ? n : close + 2;
            out += ' ';
        } else if (c == '\'' || c == '"') {
            std::size_t j = i + 1;
            while (j < n && text[j] != c)
                j += text[j] == '\\' ? 2 : 1;
            i = j < n ? j + 1 : n;
            out += ' ';
        } else if (startsCall(i)) {
            std::size_t depth = 0;
            std::size_t j = i + 3;  // at the '('
            for (; j < n; ++j) {
                if (text[j] == '(')
                    ++depth;
                else if (text[j] == ')' && --depth == 0)
                    break;
            }
            i = j < n ? j + 1 : n;
            out += ' ';
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

bool CheckStyleNumbers(const wxString& declarations, wxString* message)
{
    const std::string blanked = BlankCssNonNumericParts(declarations.utf8_string());
    std::size_t start = 0;
    while (start <= blanked.size()) {
        std::size_t end = blanked.find_first_of(";{}", start);
        if (end == std::string::npos)
            end = blanked.size();
        const std::string_view segment = std::string_view(blanked).substr(start, end - start);
        const std::size_t colon = segment.find(':');
        if (colon != std::string_view::npos) {
            const std::string name = LowerAscii(std::string(sw::TrimClassicSpace(segment.substr(0, colon))));
            if (NumericAttributeNames().count(name) != 0 && !HasOnlyFiniteNumbersAnyCase(segment.substr(colon + 1))) {
                if (message) {
                    *message = FillDiagnosticFormat(wxString(kBadNumberInStyle), {wxString::FromUTF8(name)});
                }
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

bool CheckTreeNumbers(const wxXmlNode* node, wxString* message, bool xaml)
{
    if (!node || node->GetType() != wxXML_ELEMENT_NODE)
        return true;
    // Document order without recursion: down to the first child, else on to
    // the next sibling of the nearest ancestor that has one.
    const wxXmlNode* current = node;
    while (current) {
        bool descend = false;
        if (current->GetType() == wxXML_ELEMENT_NODE) {
            const std::string localName = LocalName(current->GetName());
            if (!IsSkippedSubtree(localName)) {
                if (!CheckElement(current, localName, message, xaml))
                    return false;
                descend = current->GetChildren() != nullptr;
            }
        }
        if (descend) {
            current = current->GetChildren();
            continue;
        }
        while (current && current != node && !current->GetNext())
            current = current->GetParent();
        if (!current || current == node)
            break;
        current = current->GetNext();
    }
    return true;
}

void CheckVectorOutput(const wxString& text)
{
    wxLogNull quiet;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    wxXmlDocument document;
    bool loaded = false;
    if (!text.empty())
        loaded = sw::LoadXmlDocument(std::string_view(utf8.data(), utf8.length()), document);
    if (!loaded || !document.GetRoot())
        throw SvgNumericError("Vector output is empty or is not valid XML.");
    wxString message;
    if (!CheckTreeNumbers(document.GetRoot(), &message, true))
        throw SvgNumericError(message);
}

}  // namespace swsvg
