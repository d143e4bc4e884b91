/*
 * Path data is read once into a flat token list and then written out again, so nothing reaches the
 * caller until the whole text has parsed. Each operand goes through an exact decimal that is
 * parsed, perhaps rounded, and spelled as briefly as it can be, while commands and arc flags pass
 * through as single characters. The writer then either drops all source spacing or copies it, and
 * in both cases tests neighbouring numbers by parsing them joined, since rewritten texts can merge
 * where the originals did not.
 */
#include "svg/optimize/PathDataOptimizer.h"

#include <vector>

#include "common/text/PathDataLexer.h"
#include "svg/optimize/OptimizerText.h"

namespace swsvg {

using optimizetext::IsAsciiDigit;

namespace {

constexpr std::int64_t kMaxPathExponent = 1000000;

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
    // Reached only when every digit was 9: "99" has become "00" and turns into "100", one digit
    // longer.
    digits.insert(digits.begin(), '1');
}

}  // namespace

bool DecimalNumber::Parse(std::string_view text, std::size_t& position, DecimalNumber& number)
{
    number = DecimalNumber();
    // The lexer alone decides where the number ends. The loops below only split that range, so
    // they test no syntax again.
    const std::size_t n = position + sw::PathDataLexer::NumberLength(text, position, sw::PathSyntax::Strict);
    if (n == position)
        return false;
    std::size_t p = position;
    if (text[p] == '+' || text[p] == '-') {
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
    std::int64_t exponent = 0;
    if (p < n) {
        // The exponent: its letter, a sign, digits (the number's text holds
        // them).
        ++p;
        bool negativeExponent = false;
        if (text[p] == '+' || text[p] == '-') {
            negativeExponent = text[p] == '-';
            ++p;
        }
        for (; p < n; ++p) {
            // Saturates rather than overflows; anything past the limit fails.
            if (exponent <= kMaxPathExponent)
                exponent = exponent * 10 + (text[p] - '0');
        }
        if (exponent > kMaxPathExponent)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    number.digits = std::move(digits);
    // Each fraction digit was appended as if it were an integer digit, so the exponent takes it
    // back: "1.25e3" gives digits 125 and exponent 3 - 2 = 1.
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
    // Each trailing zero cut moves into the exponent, so the value stays the same: 1200 with
    // exponent -1 becomes 12 with exponent 1.
    exponent += static_cast<std::int64_t>(digits.size() - 1 - last);
    digits.erase(last + 1);
}

bool DecimalNumber::RoundToDecimals(std::uint32_t decimals)
{
    const std::int64_t places = decimals;
    if (digits == "0" || exponent >= -places)
        return false;
    const std::int64_t count = static_cast<std::int64_t>(digits.size());
    // The number of leading digits that survive. For 1.005 at two decimals it is 4 - 3 + 2 = 3:
    // "100" is kept, the dropped 5 rounds it up to "101", and the exponent becomes -2. At 0 the
    // first digit still decides (0.006 gives 0.01); below 0 the value is under a tenth of the last
    // place and becomes zero.
    const std::int64_t keep = count + exponent + places;
    // exponent < -places makes keep < count, so the digit at keep exists.
    const bool up = keep >= 0 && digits[static_cast<std::size_t>(keep)] >= '5';
    std::string kept = keep >= 1 ? digits.substr(0, static_cast<std::size_t>(keep)) : std::string("0");
    if (up)
        IncrementDigits(kept);
    digits = std::move(kept);
    exponent = -places;
    // A carry can leave trailing zeros: 9.99 at one decimal is "100" with exponent -1 here, which
    // becomes 1 with exponent 1.
    Normalize();
    return true;
}

std::string DecimalNumber::ToShortestText() const
{
    if (digits == "0")
        return negative ? "-0" : "0";
    const std::int64_t count = static_cast<std::int64_t>(digits.size());
    // Where the decimal point falls, counted from the first digit: 1 for 1.5, -1 for 0.05. Zero or
    // less means that zeros stand between the point and the digits.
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
    // A tie keeps the earlier choice: 12e-10 and 1.2e-9 are both six characters, so the integer
    // form stays.
    if (scientific.size() < chosen.size())
        chosen = std::move(scientific);
    return negative ? "-" + chosen : chosen;
}

bool NeedsNumberSeparator(std::string_view a, std::string_view b)
{
    std::string joined;
    joined.reserve(a.size() + b.size());
    joined.append(a);
    joined.append(b);
    std::size_t position = 0;
    DecimalNumber number;
    // The pair may touch only if parsing stops exactly at the seam. "1.5" and ".5" may, as a
    // second point ends the first number; "1" and ".5" would read as 1.5. A joined text that fails
    // to parse also counts as needing a blank.
    return !(DecimalNumber::Parse(joined, position, number) && position == a.size());
}

bool OptimizePathData(std::string_view data, const sw::SvgBatchOptimizeOptions& options, std::string& text,
                      bool& rounded)
{
    // Cleared before `data` is read, so `data` must not view the buffer of `text`.
    text.clear();
    if (optimizetext::TrimXmlWhite(data) == "none") {
        text.assign(data);
        return true;
    }
    std::vector<PathToken> tokens;
    const std::size_t n = data.size();
    sw::PathDataLexer lex(data, sw::PathSyntax::Strict);
    bool seenCommand = false;
    char command = 0;  // 0: no current command (at the start, behind Z)
    int argumentCount = 0;
    bool anyRounded = false;
    for (;;) {
        lex.SkipSpace();
        if (lex.AtEnd())
            break;
        bool behindLetter = false;
        char letter = 0;
        const std::size_t at = lex.Position();
        if (lex.ReadCommand(letter)) {
            if (!seenCommand && letter != 'M' && letter != 'm')
                return false;
            seenCommand = true;
            tokens.push_back({at, at + 1, std::string(1, letter), true, false});
            const int count = sw::PathOperandCount(letter);
            if (count == 0) {
                command = 0;
                continue;
            }
            // Stays set after its operands are read, so further numbers form another full group
            // under the same letter, as in "M0 0 10 10".
            command = letter;
            argumentCount = count;
            behindLetter = true;
        } else if (command == 0) {
            return false;
        }
        const bool arc = command == 'A' || command == 'a';
        for (int i = 0; i < argumentCount; ++i) {
            // No comma between a command letter and its first number.
            if (lex.SkipSeparators() && behindLetter && i == 0)
                return false;
            if (lex.AtEnd())
                return false;
            const std::size_t start = lex.Position();
            // A flag is exactly one character and may touch what follows: "0110" is two flags and
            // the number 10, so the number parser must not see it.
            if (arc && (i == 3 || i == 4)) {
                bool set = false;
                if (!lex.ReadFlag(set))
                    return false;
                tokens.push_back({start, start + 1, set ? "1" : "0", false, true});
                continue;
            }
            DecimalNumber number;
            std::size_t pos = start;
            if (!DecimalNumber::Parse(data, pos, number))
                return false;
            lex.SetPosition(pos);
            // An arc's rotation is an angle, not a coordinate: never rounded.
            const bool didRound =
                options.roundPathCoordinates && !(arc && i == 2) && number.RoundToDecimals(options.decimalPrecision);
            anyRounded = anyRounded || didRound;
            const std::string_view source = data.substr(start, pos - start);
            std::string written(source);
            // A rounded number must take the new text whatever its length, because the source
            // spells another value. An unrounded one changes only if that saves characters.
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
        // A flag needs no blank behind it, since it is read as one character. A number in front of
        // a flag does: "30" and "1" would become 301.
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
            // Source gaps are copied as they stand, so only numbers that touched can merge.
            // "1.5.5" rounded to no decimals gives 2 and 1, which need a blank to not read as 21.
            if (token.start == last && needsBlank(k))
                out += ' ';
            out += token.text;
            last = token.end;
        }
        out.append(data.substr(last));
    }
    text = std::move(out);
    // Held in a local until here, so data that fails halfway leaves the caller's flag untouched.
    if (anyRounded)
        rounded = true;
    return true;
}

}  // namespace swsvg
