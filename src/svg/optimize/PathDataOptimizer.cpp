#include "svg/optimize/PathDataOptimizer.h"

#include <vector>

#include "svg/optimize/OptimizerText.h"

namespace swsvg {

using optimizetext::IsAsciiDigit;
using optimizetext::IsXmlWhite;

namespace {

constexpr std::int64_t kMaxPathExponent = 1000000;

void SkipPathWhite(std::string_view data, std::size_t& pos)
{
    while (pos < data.size() && IsXmlWhite(data[pos]))
        ++pos;
}

// Adds one to a string of decimal digits.
void IncrementDigits(std::string& digits)
{
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

bool DecimalNumber::Parse(std::string_view text, std::size_t& position, DecimalNumber& number)
{
    std::size_t p = position;
    const std::size_t n = text.size();
    number = DecimalNumber();
    if (p < n && (text[p] == '+' || text[p] == '-')) {
        number.negative = text[p] == '-';
        ++p;
    }
    std::string digits;
    std::int64_t fractionDigits = 0;
    while (p < n && IsAsciiDigit(text[p]))
        digits += text[p++];
    if (p < n && text[p] == '.') {
        ++p;
        while (p < n && IsAsciiDigit(text[p])) {
            digits += text[p++];
            ++fractionDigits;
        }
    }
    if (digits.empty())
        return false;
    std::int64_t exponent = 0;
    if (p < n && (text[p] == 'e' || text[p] == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < n && (text[p] == '+' || text[p] == '-')) {
            negativeExponent = text[p] == '-';
            ++p;
        }
        if (p >= n || !IsAsciiDigit(text[p]))
            return false;
        while (p < n && IsAsciiDigit(text[p])) {
            // Saturates rather than overflows; anything past the limit fails.
            if (exponent <= kMaxPathExponent)
                exponent = exponent * 10 + (text[p] - '0');
            ++p;
        }
        if (exponent > kMaxPathExponent)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    number.digits = std::move(digits);
    number.exponent = exponent - fractionDigits;
    number.Normalize();
    position = p;
    return true;
}

void DecimalNumber::Normalize()
{
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        digits = "0";
        exponent = 0;
        return;
    }
    digits.erase(0, first);
    const std::size_t last = digits.find_last_not_of('0');
    exponent += static_cast<std::int64_t>(digits.size() - 1 - last);
    digits.erase(last + 1);
}

bool DecimalNumber::RoundToDecimals(std::uint32_t decimals)
{
    const std::int64_t places = decimals;
    if (digits == "0" || exponent >= -places)
        return false;
    const std::int64_t count = static_cast<std::int64_t>(digits.size());
    const std::int64_t keep = count + exponent + places;
    // exponent < -places makes keep < count, so the digit at keep exists.
    const bool up = keep >= 0 && digits[static_cast<std::size_t>(keep)] >= '5';
    std::string kept = keep >= 1 ? digits.substr(0, static_cast<std::size_t>(keep)) : std::string("0");
    if (up)
        IncrementDigits(kept);
    digits = std::move(kept);
    exponent = -places;
    Normalize();
    return true;
}

std::string DecimalNumber::ToShortestText() const
{
    if (digits == "0")
        return negative ? "-0" : "0";
    const std::int64_t count = static_cast<std::int64_t>(digits.size());
    const std::int64_t p = exponent + count;

    std::string chosen = digits;
    if (exponent != 0)
        chosen += "e" + std::to_string(exponent);
    // The plain form's length first: it can be huge (1e1000000) and is only
    // built when it does not lose to the integer form.
    std::int64_t plainLength = 0;
    if (p > 0 && p < count)
        plainLength = count + 1;
    else if (p >= count)
        plainLength = p;
    else
        plainLength = 1 - p + count;
    if (plainLength <= static_cast<std::int64_t>(chosen.size())) {
        std::string plain;
        if (p > 0 && p < count) {
            plain = digits.substr(0, static_cast<std::size_t>(p)) + "." + digits.substr(static_cast<std::size_t>(p));
        } else if (p >= count) {
            plain = digits + std::string(static_cast<std::size_t>(p - count), '0');
        } else {
            plain = "." + std::string(static_cast<std::size_t>(-p), '0') + digits;
        }
        chosen = std::move(plain);
    }
    std::string scientific(1, digits[0]);
    if (count > 1)
        scientific += "." + digits.substr(1);
    if (p != 1)
        scientific += "e" + std::to_string(p - 1);
    if (scientific.size() < chosen.size())
        chosen = std::move(scientific);
    return negative ? "-" + chosen : chosen;
}

int PathCommandArgumentCount(char c)
{
    switch (c) {
    case 'A':
    case 'a':
        return 7;
    case 'C':
    case 'c':
        return 6;
    case 'H':
    case 'h':
    case 'V':
    case 'v':
        return 1;
    case 'L':
    case 'l':
    case 'M':
    case 'm':
    case 'T':
    case 't':
        return 2;
    case 'Q':
    case 'q':
    case 'S':
    case 's':
        return 4;
    case 'Z':
    case 'z':
        return 0;
    default:
        return -1;
    }
}

bool NeedsNumberSeparator(std::string_view a, std::string_view b)
{
    std::string joined;
    joined.reserve(a.size() + b.size());
    joined.append(a);
    joined.append(b);
    std::size_t position = 0;
    DecimalNumber number;
    return !(DecimalNumber::Parse(joined, position, number) && position == a.size());
}

bool OptimizePathData(std::string_view data, const sw::SvgBatchOptimizeOptions& options, std::string& text,
                      bool& rounded)
{
    text.clear();
    if (optimizetext::TrimXmlWhite(data) == "none") {
        text.assign(data);
        return true;
    }
    std::vector<PathToken> tokens;
    const std::size_t n = data.size();
    std::size_t pos = 0;
    bool seenCommand = false;
    char command = 0;  // 0: no current command (at the start, behind Z)
    int argumentCount = 0;
    bool anyRounded = false;
    for (;;) {
        SkipPathWhite(data, pos);
        if (pos >= n)
            break;
        const char c = data[pos];
        const int count = PathCommandArgumentCount(c);
        bool behindLetter = false;
        if (count >= 0) {
            if (!seenCommand && c != 'M' && c != 'm')
                return false;
            seenCommand = true;
            tokens.push_back({pos, pos + 1, std::string(1, c), true, false});
            ++pos;
            if (count == 0) {
                command = 0;
                continue;
            }
            command = c;
            argumentCount = count;
            behindLetter = true;
        } else if (command == 0) {
            return false;
        }
        const bool arc = command == 'A' || command == 'a';
        for (int i = 0; i < argumentCount; ++i) {
            SkipPathWhite(data, pos);
            if (pos < n && data[pos] == ',') {
                if (behindLetter && i == 0)
                    return false;
                ++pos;
                SkipPathWhite(data, pos);
            }
            if (pos >= n)
                return false;
            if (arc && (i == 3 || i == 4)) {
                if (data[pos] != '0' && data[pos] != '1')
                    return false;
                tokens.push_back({pos, pos + 1, std::string(1, data[pos]), false, true});
                ++pos;
                continue;
            }
            const std::size_t start = pos;
            DecimalNumber number;
            if (!DecimalNumber::Parse(data, pos, number))
                return false;
            // An arc's rotation is an angle, not a coordinate: never rounded.
            const bool didRound =
                options.roundPathCoordinates && !(arc && i == 2) && number.RoundToDecimals(options.decimalPrecision);
            anyRounded = anyRounded || didRound;
            const std::string_view source = data.substr(start, pos - start);
            std::string written(source);
            if (options.compactPathNumbers || didRound) {
                std::string shortest = number.ToShortestText();
                if (didRound || shortest.size() < source.size())
                    written = std::move(shortest);
            }
            tokens.push_back({start, pos, std::move(written), false, false});
        }
    }

    std::string out;
    out.reserve(n);
    const auto needsBlank = [&](std::size_t k) {
        if (k == 0)
            return false;
        const PathToken& before = tokens[k - 1];
        const PathToken& token = tokens[k];
        return !before.isCommand && !before.isArcFlag && !token.isCommand &&
               NeedsNumberSeparator(before.text, token.text);
    };
    if (options.compactPathNumbers) {
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            if (needsBlank(k))
                out += ' ';
            out += tokens[k].text;
        }
    } else {
        std::size_t last = 0;
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            const PathToken& token = tokens[k];
            out.append(data.substr(last, token.start - last));
            if (token.start == last && needsBlank(k))
                out += ' ';
            out += token.text;
            last = token.end;
        }
        out.append(data.substr(last));
    }
    text = std::move(out);
    if (anyRounded)
        rounded = true;
    return true;
}

}  // namespace swsvg
