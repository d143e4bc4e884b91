/*
 * Finds where a decimal number ends in a text and turns such a number into a double or float.
 * MatchDecimal measures the prefix, and ReadDecimal then converts exactly that text through
 * ReadAs, the one body behind both types. ReadAs leans on std::from_chars, which ignores the
 * locale, and adds what that lacks: a leading plus sign, and a range error split into too large
 * and too small. No state is kept between calls.
 */
#include "common/text/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace sw {

namespace {

// Whether an out-of-range number is too large (rather than too small), from
// the position of its first significant digit and its exponent.
bool IsTooLarge(std::string_view number)
{
    std::size_t i = 0;
    if (i < number.size() && (number[i] == '+' || number[i] == '-'))
        ++i;
    long long magnitude = 0;  // decimal position of the first significant digit
    bool seenSignificant = false;
    bool afterPoint = false;
    long long leadingFractionZeros = 0;
    long long integerDigits = 0;
    for (; i < number.size(); ++i) {
        const char c = number[i];
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (!IsDigit(c))
            break;
        if (!afterPoint) {
            if (seenSignificant || c != '0') {
                seenSignificant = true;
                ++integerDigits;
            }
        } else if (!seenSignificant) {
            if (c == '0')
                ++leadingFractionZeros;
            else
                seenSignificant = true;
        }
    }
    // The value lies below ten to this power and at or above a tenth of that: "250" gives 3,
    // "0.0025" gives -2. With the exponent added, "1e400" comes to 401, too large, and "0.01e-400"
    // to -401, too small.
    magnitude = integerDigits > 0 ? integerDigits : -leadingFractionZeros;
    long long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            negative = number[i++] == '-';
        for (; i < number.size() && IsDigit(number[i]); ++i) {
            // Further digits are dropped once the exponent reaches 1000000000, so a very long one
            // cannot overflow the sum; its sign is all that matters.
            if (exponent < 1000000000LL)
                exponent = exponent * 10 + (number[i] - '0');
        }
        if (negative)
            exponent = -exponent;
    }
    return magnitude + exponent > 0;
}

template <typename T> NumberRead ReadAs(std::string_view number, T& value)
{
    std::string_view digits = number;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // std::from_chars takes a minus sign of its own, so without this test "+-1" would pass as -1.
    if (digits.empty() || digits.front() == '+' || digits.front() == '-')
        return NumberRead::Invalid;
    T parsed{};
    const auto result =
        std::from_chars(digits.data(), digits.data() + digits.size(), parsed, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        if (IsTooLarge(number)) {
            value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
            return NumberRead::Overflow;
        }
        // The sign survives the loss of the value: "-1e-400" gives -0.0.
        value = negative ? T(-0.0) : T(0.0);
        return NumberRead::Underflow;
    }
    // Text left over after the number makes the whole invalid, and `value` keeps what it held.
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        return NumberRead::Invalid;
    value = negative ? -parsed : parsed;
    // A result below the smallest normal value has lost precision: the C
    // conversion reports that as a range error too.
    if (std::fpclassify(parsed) == FP_SUBNORMAL)
        return NumberRead::Underflow;
    return NumberRead::Ok;
}

}  // namespace

// The result views the caller's characters, so it lives no longer than they do; text of nothing
// but white space gives an empty view.
std::string_view TrimClassicSpace(std::string_view text)
{
    while (!text.empty() && IsClassicSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsClassicSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::size_t MatchDecimal(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        std::size_t j = i + 1;
        std::size_t fraction = 0;
        while (j < text.size() && IsDigit(text[j])) {
            ++j;
            ++fraction;
        }
        // The point is taken only with a digit on either side of it: "5." matches 2 characters and
        // ".5" also 2, but "." none.
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        // `i` moves past the exponent only once a digit is found, so "1e+" matches just the "1"
        // and "1e+5" all 4 characters.
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

NumberRead ReadDecimal(std::string_view number, double& value) { return ReadAs(number, value); }

NumberRead ReadDecimal(std::string_view number, float& value) { return ReadAs(number, value); }

}  // namespace sw
