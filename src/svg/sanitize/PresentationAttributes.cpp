// Presentation style helpers on toolkit XML nodes and the normalisation of
// presentation attributes of imported trees.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "common/settings/Settings.h"
#include "common/text/InlineStyleText.h"
#include "svg/sanitize/SanitizerText.h"
#include "svg/sanitize/SvgSanitizer.h"

namespace swsvg {

using namespace sanitize_text;

namespace {

// The model's own font size before any font-size applies.
constexpr double kDefaultFontSize = 12.0;

const std::array<const char*, 8> kGroupInheritedProperties = {
    "fill",           "fill-rule",       "stroke",           "stroke-width",
    "stroke-linecap", "stroke-linejoin", "stroke-dasharray", "stroke-dashoffset",
};

bool IsNullPaintWord(const std::string& lower) { return lower == "null" || lower == "undefined" || lower == "nan"; }

bool IsInheritKeyword(const wxString& value) { return TrimSvgValue(value) == "inherit"; }

// Absolute units as the element model converts them (96 per inch).
bool AbsoluteUnitFactor(std::string_view unit, double& factor)
{
    struct Entry {
        std::string_view unit;
        double factor;
    };
    static constexpr Entry kUnits[] = {
        {"px", 1.0}, {"in", 96.0}, {"cm", 96.0 / 2.54}, {"mm", 96.0 / 25.4}, {"pt", 96.0 / 72.0}, {"pc", 96.0 / 6.0},
    };
    for (const Entry& entry : kUnits) {
        if (entry.unit == unit) {
            factor = entry.factor;
            return true;
        }
    }
    return false;
}

// A number directly followed by a unit; an exponent is not taken from the
// start of "em" or "ex".
bool SplitNumberAndUnit(std::string_view text, double& number, std::string_view& unit)
{
    const std::size_t length = sw::MatchDecimal(text);
    if (length == 0)
        return false;
    // MatchDecimal takes "e" only before a digit, so "1em" reads 1.
    const std::string_view rest = text.substr(length);
    double value = 0;
    if (sw::ReadDecimal(text.substr(0, length), value) != sw::NumberRead::Ok || !std::isfinite(value))
        return false;
    number = value;
    unit = rest;
    return true;
}

std::string PresentationValue(const wxXmlNode* element, const char* property)
{
    std::string value = Utf8(sw::FindInlineStyleValue(element->GetAttribute("style", wxString()), property));
    if (value.empty())
        value = Trimmed(Attr(element, property));
    return value;
}

// The font size em and ex lengths of the element refer to: its own
// font-size where one applies, relative sizes taken against the parent's.
double ResolvedFontSize(const wxXmlNode* element)
{
    double factor = 1.0;
    for (const wxXmlNode* node = element; node; node = node->GetParent()) {
        if (!IsElement(node))
            continue;
        const std::string size = PresentationValue(node, "font-size");
        double number = 0;
        std::string_view unit;
        if (size.empty() || !SplitNumberAndUnit(size, number, unit) || number < 0)
            continue;
        double absolute = 1.0;
        if (unit.empty() || AbsoluteUnitFactor(unit, absolute))
            return factor * number * absolute;
        if (unit == "em")
            factor *= number;
        else if (unit == "ex")
            factor *= number / 2.0;
        else if (unit == "%")
            factor *= number / 100.0;
    }
    return factor * kDefaultFontSize;
}

// A length with a unit other than px or %, in user units.
bool ConvertUnitLength(const wxXmlNode* element, std::string_view text, double& value)
{
    double number = 0;
    std::string_view unit;
    if (!SplitNumberAndUnit(text, number, unit) || unit.empty())
        return false;
    double factor = 1.0;
    if (AbsoluteUnitFactor(unit, factor)) {
        value = number * factor;
    } else if (unit == "em") {
        value = number * ResolvedFontSize(element);
    } else if (unit == "ex") {
        value = number * ResolvedFontSize(element) / 2.0;
    } else {
        return false;
    }
    return std::isfinite(value);
}

// A dash array in user units with six decimals, where every entry of the
// list is a length read exactly (plain, px, or a unit the element model
// converts). Anything else (a keyword, a percentage, which depends on the
// viewport, a negative entry, which makes the whole list an error that
// draws solid, or text that is no length) draws what it draws only as
// written: false, and the caller keeps it.
bool UserUnitDashList(const wxXmlNode* element, std::string_view text, std::string& numbers)
{
    numbers.clear();
    const auto separator = [](char c) { return c == ',' || sw::IsClassicSpace(c); };
    for (std::string_view entry : SplitFields(text, separator)) {
        double number = 0;
        std::string_view unit;
        if (!SplitNumberAndUnit(entry, number, unit))
            return false;
        if (!unit.empty() && unit != "px" && !ConvertUnitLength(element, entry, number))
            return false;
        if (!std::isfinite(number) || number < 0)
            return false;
        if (!numbers.empty())
            numbers += ' ';
        numbers += FixedDecimals(number, 6);
    }
    return !numbers.empty();
}

}  // namespace

// ---- Presentation style helpers ----

void SetNodeAttribute(wxXmlNode* element, const wxString& name, const wxString& value)
{
    if (!element || name.empty())
        return;
    for (wxXmlAttribute* attribute = element->GetAttributes(); attribute; attribute = attribute->GetNext()) {
        if (attribute->GetName() == name) {
            attribute->SetValue(value);
            return;
        }
    }
    element->AddAttribute(name, value);
}

wxString FormatStyleNumber(double value) { return Wide(FixedDecimals(value, 6)); }

void ClampUnitAttribute(wxXmlNode* element, const wxString& name)
{
    wxString value;
    if (!IsElement(element) || !element->GetAttribute(name, &value))
        return;
    // The keyword takes the parent's value, which is not 1 in general.
    if (IsInheritKeyword(value))
        return;
    double number = 0;
    if (ParseFiniteNumber(TrimSvgValue(value), number))
        SetNodeAttribute(element, name, FormatStyleNumber(std::clamp(number, 0.0, 1.0)));
    else
        SetNodeAttribute(element, name, "1");
}

void NormalizePresentationStyle(wxXmlNode* element)
{
    wxString styleText;
    if (!IsElement(element) || !element->GetAttribute("style", &styleText))
        return;
    const std::string style = Utf8(styleText);
    if (LowerAscii(style).find("animation") != std::string::npos) {
        DeleteAllAttributes(element, "style");
        return;
    }
    std::string rewritten;
    auto keep = [&](const std::string& name, const std::string& value) {
        if (!rewritten.empty())
            rewritten += ';';
        rewritten += name + ":" + value;
    };
    for (std::string_view field : sw::SplitCssDeclarations(style)) {
        const std::string declaration = Trimmed(field);
        const std::size_t colon = declaration.find(':');
        if (declaration.empty() || colon == std::string::npos)
            continue;
        const std::string name = LowerAscii(Trimmed(std::string_view(declaration).substr(0, colon)));
        std::string value = Trimmed(std::string_view(declaration).substr(colon + 1));
        double number = 0;
        if (value == "inherit") {
            keep(name, value);
        } else if (name == "opacity" || name == "fill-opacity" || name == "stroke-opacity") {
            if (ParseFiniteNumber(Wide(value), number))
                keep(name, FixedDecimals(std::clamp(number, 0.0, 1.0), 6));
        } else if (name == "stroke-width" || name == "stroke-dashoffset" || name == "stroke-miterlimit") {
            // A value this does not read (a percentage, a unit in capitals,
            // a function) draws as written and stays so.
            const bool miterLimit = name == "stroke-miterlimit";
            std::string numberText = value;
            if (!miterLimit && EndsWith(numberText, "px"))
                numberText.resize(numberText.size() - 2);
            if (ParseFiniteNumber(Wide(numberText), number) ||
                (!miterLimit && ConvertUnitLength(element, value, number))) {
                if (name != "stroke-dashoffset" && number < 0)
                    number = 0;
                // As the attribute is written: the document keeps the value
                // as an attribute, and the next open would round it again.
                keep(name, Utf8(FormatPresentationNumber(number, sw::CurrentSettings().decimalPrecision, false)));
            } else {
                keep(name, value);
            }
        } else if (name == "stroke-dasharray") {
            std::string numbers;
            keep(name, UserUnitDashList(element, value, numbers) ? numbers : value);
        } else if (name == "fill" || name == "stroke") {
            keep(name, IsNullPaintWord(LowerAscii(value)) ? std::string("none") : value);
        } else if (name == "fill-rule") {
            std::string rule = LowerAscii(value);
            bool important = false;
            if (EndsWith(rule, "!important")) {
                rule = Trimmed(std::string_view(rule).substr(0, rule.size() - 10));
                important = true;
            }
            if (rule == "nonzero" || rule == "evenodd")
                keep(name, important ? rule + " !important" : rule);
        } else {
            keep(name, value);
        }
    }
    if (rewritten.empty())
        DeleteAllAttributes(element, "style");
    else
        SetNodeAttribute(element, "style", Wide(rewritten));
}

namespace {

void PushPresentationDown(wxXmlNode* node, const UseTargets& targets)
{
    if (!IsElement(node))
        return;
    const std::string name = LowerNameOf(node);
    if (name != "svg" && name != "g")
        return;
    std::vector<std::pair<const char*, wxString>> collected;
    // An ancestor of what a use draws again keeps its paint: written onto the
    // content it would shadow the paint the use passes on.
    if (targets.holders.count(node)) {
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            PushPresentationDown(child, targets);
        return;
    }
    const wxString groupStyle = node->GetAttribute("style", wxString());
    for (const char* property : kGroupInheritedProperties) {
        // What the group shows: a declaration of its style wins over its
        // attribute, and the attribute is what the group loses below.
        wxString value = sw::FindInlineStyleValue(groupStyle, property);
        if (value.empty() || (std::string_view(property) != "fill-rule" && !node->HasAttribute(property)))
            value = node->GetAttribute(property, wxString());
        if (!value.empty())
            collected.emplace_back(property, value);
    }
    // currentColor written on a child that sets its own colour names that
    // colour for some readers and the group's for others: such a paint stays
    // on the group, where both read it alike.
    std::vector<const char*> keptOnGroup;
    const auto setsOwnColor = [](const wxXmlNode* child) {
        return IsElement(child) &&
               (child->HasAttribute("color") ||
                !sw::FindInlineStyleValue(child->GetAttribute("style", wxString()), "color").empty());
    };
    for (auto it = collected.begin(); it != collected.end();) {
        bool keep = false;
        if (TrimSvgValue(it->second).Lower() == "currentcolor")
            for (const wxXmlNode* child = node->GetChildren(); child && !keep; child = child->GetNext())
                keep = setsOwnColor(child);
        if (keep) {
            keptOnGroup.push_back(it->first);
            it = collected.erase(it);
        } else {
            ++it;
        }
    }
    if (collected.empty()) {
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            PushPresentationDown(child, targets);
        return;
    }
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (!IsElement(child))
            continue;
        for (const auto& [property, value] : collected) {
            // "inherit" names the group's value, which the group is about to
            // lose: the child takes it, from its style or its attribute.
            const wxString styled = sw::FindInlineStyleValue(child->GetAttribute("style", wxString()), property);
            if (IsInheritKeyword(styled)) {
                SetPresentationAttribute(child, property, value);
                continue;
            }
            wxString own;
            if (child->GetAttribute(property, &own)) {
                if (IsInheritKeyword(own))
                    SetNodeAttribute(child, property, value);
                continue;
            }
            if (std::string_view(property) == "fill-rule" && sw::IsValidFillRule(styled))
                continue;
            SetNodeAttribute(child, property, value);
        }
        PushPresentationDown(child, targets);
    }
    for (const char* property : kGroupInheritedProperties)
        if (std::find(keptOnGroup.begin(), keptOnGroup.end(), property) == keptOnGroup.end())
            DeleteAllAttributes(node, property);
}

}  // namespace

void PushGroupPresentationDown(wxXmlNode* node) { PushPresentationDown(node, FindUseTargets(node)); }

// ---- Presentation attribute normalisation ----

wxString FormatPresentationNumber(double value, int decimals, bool percent)
{
    std::string text;
    if (decimals < 0 && std::isfinite(value)) {
        // No rounding: the shortest text that reads back to the value.
        char buffer[512];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        text.assign(buffer, result.ptr);
    } else {
        text = FixedDecimals(value, decimals < 1 ? 0 : decimals);
    }
    if (decimals > 0 && text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    if (text == "-0")
        text = "0";
    if (percent)
        text += '%';
    return Wide(text);
}

void NormalizeLengthAttribute(wxXmlNode* element, const wxString& name, bool clamp, double lowerBound)
{
    wxString raw;
    if (!IsElement(element) || !element->GetAttribute(name, &raw))
        return;
    std::string value = Utf8(TrimSvgValue(raw));
    if (value == "inherit")
        return;
    const bool miterLimit = name == "stroke-miterlimit";
    bool percent = false;
    if (EndsWith(value, "%")) {
        value = Trimmed(std::string_view(value).substr(0, value.size() - 1));
        percent = true;
    } else if (EndsWith(value, "px") && !miterLimit) {
        value = Trimmed(std::string_view(value).substr(0, value.size() - 2));
    }
    double number = 0;
    // What this does not read as one length (a coordinate list of text, a
    // keyword such as "auto", a unit the model does not convert) draws as
    // written: a number put in its place would draw something else.
    if (!ParseFiniteNumber(Wide(value), number) &&
        (percent || miterLimit || !ConvertUnitLength(element, value, number)))
        return;
    if (clamp && number < lowerBound)
        number = lowerBound;
    SetNodeAttribute(element, name, FormatPresentationNumber(number, sw::CurrentSettings().decimalPrecision, percent));
}

void NormalizeNullPaint(wxXmlNode* element, const wxString& name)
{
    wxString value;
    if (!IsElement(element) || !element->GetAttribute(name, &value))
        return;
    if (IsNullPaintWord(LowerAscii(Utf8(TrimSvgValue(value)))))
        SetNodeAttribute(element, name, "none");
}

void NormalizeFillRule(wxXmlNode* element)
{
    wxString value;
    if (!IsElement(element) || !element->GetAttribute("fill-rule", &value))
        return;
    const std::string rule = LowerAscii(Utf8(TrimSvgValue(value)));
    if (rule == "nonzero" || rule == "evenodd")
        SetNodeAttribute(element, "fill-rule", Wide(rule));
    else
        DeleteAllAttributes(element, "fill-rule");
}

void NormalizeDashArray(wxXmlNode* element, const wxString& name)
{
    wxString value;
    if (!IsElement(element) || !element->GetAttribute(name, &value))
        return;
    const std::string text = Trimmed(Utf8(value));
    // An empty value is ignored by every reader, as no attribute is.
    if (text.empty()) {
        DeleteAllAttributes(element, Utf8(name).c_str());
        return;
    }
    std::string numbers;
    if (UserUnitDashList(element, text, numbers))
        SetNodeAttribute(element, name, Wide(numbers));
}

void NormalizePointList(wxXmlNode* element, const wxString& name, bool /*polygon*/)
{
    wxString value;
    if (!IsElement(element) || !element->GetAttribute(name, &value))
        return;
    std::vector<double> numbers;
    const std::string text = Utf8(value);
    for (std::string_view token : ScanNumberTokens(text)) {
        double number = 0;
        if (ParseFiniteNumber(Wide(token), number))
            numbers.push_back(number);
    }
    // Fewer than two points draw nothing, as the source did: an empty list
    // says so without inventing geometry.
    if (numbers.size() < 4) {
        SetNodeAttribute(element, name, wxString());
        return;
    }
    if (numbers.size() % 2 != 0)
        numbers.pop_back();
    std::string points;
    for (std::size_t i = 0; i < numbers.size(); i += 2) {
        if (!points.empty())
            points += ' ';
        points += FixedDecimals(numbers[i], 6) + "," + FixedDecimals(numbers[i + 1], 6);
    }
    SetNodeAttribute(element, name, Wide(points));
}

void NormalizeElementPresentation(wxXmlNode* node)
{
    if (!IsElement(node))
        return;
    const std::string name = LowerNameOf(node);
    const bool isSvg = name == "svg";
    NormalizePresentationStyle(node);
    // Wide names: a narrow literal goes through the C library's converter on
    // every call, which cost more than the rest of this for each element.
    NormalizeNullPaint(node, wxS("fill"));
    NormalizeNullPaint(node, wxS("stroke"));
    NormalizeFillRule(node);
    ClampUnitAttribute(node, wxS("opacity"));
    ClampUnitAttribute(node, wxS("fill-opacity"));
    ClampUnitAttribute(node, wxS("stroke-opacity"));
    NormalizeDashArray(node, wxS("stroke-dasharray"));
    constexpr double kNoBound = 0.0;
    NormalizeLengthAttribute(node, wxS("stroke-dashoffset"), false, kNoBound);
    if (!isSvg) {
        NormalizeLengthAttribute(node, wxS("width"), true, 0);
        NormalizeLengthAttribute(node, wxS("height"), true, 0);
    }
    for (const wchar_t* attribute : {L"rx", L"ry", L"r", L"stroke-width"})
        NormalizeLengthAttribute(node, attribute, true, 0);
    NormalizeLengthAttribute(node, wxS("stroke-miterlimit"), true, 0);
    for (const wchar_t* attribute : {L"x", L"y", L"cx", L"cy", L"x1", L"y1", L"x2", L"y2"})
        NormalizeLengthAttribute(node, attribute, false, kNoBound);
    if (name == "polyline")
        NormalizePointList(node, wxS("points"), false);
    else if (name == "polygon")
        NormalizePointList(node, wxS("points"), true);
}

void NormalizePresentationTree(wxXmlNode* node)
{
    if (!IsElement(node))
        return;
    NormalizeElementPresentation(node);
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        NormalizePresentationTree(child);
}

}  // namespace swsvg
