/*
 * Checks SVG path data against the strict path grammar and rewrites it with fewer decimals.
 * ValidatePathData does the walking: it hands each operand set, as byte offsets into the data, to
 * a callback that can end the walk. PrepareRoundedSvgPath runs that walk with a callback that
 * rounds tokens through FormatRoundedPathOperands and moves two pens, one over the exact and one
 * over the rounded values. The caller receives the new text only after it has passed the same walk
 * itself.
 */
#include "svg/validation/PathDataCheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>

#include "common/text/PathDataLexer.h"

namespace swsvg {

bool ScanPathNumber(std::string_view data, std::size_t& cursor)
{
    const std::size_t length = sw::PathDataLexer::NumberLength(data, cursor, sw::PathSyntax::Strict);
    cursor += length;
    return length > 0;
}

bool ValidatePathData(std::string_view data, bool& limitHit, const CancelCallback& cancel,
                      const PathOperandCallback& onOperands)
{
    limitHit = false;
    if (data.size() > kMaxPathDataBytes) {
        limitHit = true;
        return false;
    }
    sw::PathDataLexer lex(data, sw::PathSyntax::Strict);
    lex.SkipSpace();
    // Empty or blank data is valid and never reaches the callback.
    if (lex.AtEnd())
        return true;
    if (lex.Peek() != 'M' && lex.Peek() != 'm')
        return false;
    char command = 0;
    std::size_t operandTotal = 0;
    std::array<PathOperand, 7> operands{};
    while (!lex.AtEnd()) {
        if (cancel && cancel())
            return false;
        bool afterLetter = false;
        if (lex.ReadCommand(command)) {
            lex.SkipSpace();
            afterLetter = true;
        }
        if (command == 'Z' || command == 'z') {
            if (onOperands && !onOperands(command, operands, 0))
                return false;
            lex.SkipSpace();
            // A number here must fail: no letter would replace Z as the current command, and the
            // loop would come round without consuming anything.
            if (!lex.AtEnd() && !lex.AtCommand())
                return false;
            continue;
        }
        const std::size_t count = static_cast<std::size_t>(std::max(0, sw::PathOperandCount(command)));
        for (std::size_t k = 0; k < count; ++k) {
            // No comma between a command letter and its first number.
            if (!(k == 0 && afterLetter))
                lex.SkipSeparators();
            if (++operandTotal > kMaxPathOperands) {
                limitHit = true;
                return false;
            }
            const std::size_t start = lex.Position();
            bool flag = false;
            // The two arc flags are read apart from numbers because they may touch what follows:
            // in "a5 5 0 0110 0" they are 0 and 1, and x is 10.
            if ((command | 0x20) == 'a' && (k == 3 || k == 4)) {
                if (!lex.ReadFlag(flag))
                    return false;
            } else if (lex.ReadNumber().empty()) {
                return false;
            }
            operands[k] = PathOperand{start, lex.Position()};
        }
        if (onOperands && !onOperands(command, operands, count))
            return false;
        // Further pairs after a move-to are line-tos, so "M1 2 3 4" reaches the callback as M with
        // 1 2, then L with 3 4.
        if (command == 'M')
            command = 'L';
        else if (command == 'm')
            command = 'l';
        lex.SkipSpace();
    }
    return true;
}

}  // namespace swsvg

namespace swsvg {
namespace {

// from_chars takes no leading '+'.
bool ReadPathDouble(std::string_view text, double& value)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

}  // namespace

bool FormatRoundedPathOperands(std::string_view token, int precision, double& unrounded, double& rounded,
                     std::string& replacement)
{
    replacement.clear();
    if (precision < 0 || precision > 5)
        return false;
    std::size_t cursor = 0;
    if (!ScanPathNumber(token, cursor) || cursor != token.size())
        return false;
    if (!ReadPathDouble(token, unrounded))
        return false;
    rounded = unrounded;

    const std::size_t exponent = token.find_first_of("eE");
    const std::size_t mantissaEnd = exponent == std::string_view::npos ? token.size() : exponent;
    const std::size_t dot = token.substr(0, mantissaEnd).find('.');
    // Counts digits as written, not as needed: at precision 2, "1.2300" has four and is rewritten
    // as "1.23" although its value stays the same.
    const bool excess = dot != std::string_view::npos && mantissaEnd - dot - 1 > static_cast<std::size_t>(precision);
    if (!excess && exponent == std::string_view::npos)
        return true;

    // Fixed notation of the largest finite double at five decimals takes
    // some 316 characters.
    char buffer[400];
    const auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, unrounded, std::chars_format::fixed, precision);
    if (ec != std::errc())
        return false;
    std::string text(buffer, ptr);
    // At precision 0 there is no fraction, and trimming would turn "100" into "1".
    if (precision >= 1) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    // A small negative such as -0.001 at two decimals prints as "-0.00" and is trimmed to "-0".
    if (text == "-0")
        text = "0";
    // Read back from the text, so `rounded` is the value a reader of the rewritten path will get.
    if (!ReadPathDouble(text, rounded))
        return false;
    // At precision 2, "1e2" still equals 100 and is kept, while "1.25e-3" becomes 0 and is
    // replaced.
    if (excess || rounded != unrounded)
        replacement = std::move(text);
    return true;
}

bool PenPosition::Advance(char command, const double* values, std::size_t count)
{
    const bool relative = command >= 'a' && command <= 'z';
    const char upper = static_cast<char>(command & ~0x20);
    // Handled before the count test, since close-path comes with no operands yet still moves the
    // pen.
    if (upper == 'Z') {
        x = startX;
        y = startY;
        return false;
    }
    if (count == 0)
        return false;
    double nx = x;
    double ny = y;
    if (upper == 'V') {
        ny = values[count - 1] + (relative ? y : 0);
    } else if (upper == 'H') {
        nx = values[0] + (relative ? x : 0);
    } else {
        if (count < 2)
            return false;
        nx = values[count - 2] + (relative ? x : 0);
        ny = values[count - 1] + (relative ? y : 0);
    }
    bool draws = nx != x || ny != y;
    // The end point has not moved, so only a control point can make the set draw. An arc back to
    // its own start draws nothing, and its radii are not points.
    if (!draws && upper != 'A' && count > 2) {
        // The bound leaves out the end point, the last pair: six values test pairs 0 and 2, four
        // values test pair 0 only.
        for (std::size_t i = 0; i < 4 && i + 3 < count; i += 2) {
            const double cx = values[i] + (relative ? x : 0);
            const double cy = values[i + 1] + (relative ? y : 0);
            if (cx != x || cy != y) {
                draws = true;
                break;
            }
        }
    }
    x = nx;
    y = ny;
    if (upper == 'M') {
        startX = nx;
        startY = ny;
        return false;
    }
    return draws;
}

bool PrepareRoundedSvgPath(std::string_view data, int precision, std::string& out)
{
    if (precision < 0 || precision > 5)
        return false;
    // Quick test: an exponent, or a fraction longer than the precision.
    bool needed = false;
    // Cheap scan that spares the full walk when no token could change. It may say yes for data
    // that ends up unchanged, which the comparison with `data` catches later.
    for (std::size_t i = 0; i < data.size() && !needed; ++i) {
        if (data[i] == 'e' || data[i] == 'E') {
            needed = true;
        } else if (data[i] == '.') {
            std::size_t digits = 0;
            while (i + 1 < data.size() && data[i + 1] >= '0' && data[i + 1] <= '9') {
                ++i;
                ++digits;
            }
            needed = digits > static_cast<std::size_t>(precision);
        }
    }
    if (!needed)
        return false;

    std::string output;
    output.reserve(data.size());
    std::size_t copied = 0;
    bool lastReplaced = false;
    PenPosition exactPen;
    PenPosition roundedPen;
    std::string replacement;
    // Writes one operand set to `output`. `copied` marks how far the source has been taken over,
    // so letters and separators are carried along as the gap before the next token. Returning
    // false ends the walk and drops the whole rewrite.
    const auto writeSet = [&](char command, const std::array<PathOperand, 7>& operands, std::size_t count) {
        double exact[7] = {};
        double near[7] = {};
        const bool arc = (command | 0x20) == 'a';
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t start = static_cast<std::size_t>(operands[k].start);
            const std::size_t end = static_cast<std::size_t>(operands[k].end);
            const std::string_view token = data.substr(start, end - start);
            bool replaced = false;
            if (arc && (k == 3 || k == 4)) {
                exact[k] = near[k] = token == "1" ? 1.0 : 0.0;
            } else {
                if (!FormatRoundedPathOperands(token, precision, exact[k], near[k], replacement))
                    return false;
                // An arc with a zero radius is drawn as a straight line, so a radius must not
                // round to 0.
                if (arc && k < 2 && exact[k] != 0 && near[k] == 0)
                    return false;
                replaced = !replacement.empty();
            }
            // The gap is empty when two tokens touch: ".123.456" at one decimal becomes "0.1 0.5",
            // with the space added below.
            output.append(data.substr(copied, start - copied));
            // Operands written back to back stay apart once one is rewritten.
            if (start == copied && (replaced || lastReplaced))
                output.push_back(' ');
            if (replaced)
                output.append(replacement);
            else
                output.append(token);
            copied = end;
            lastReplaced = replaced;
        }
        // Each pen adds up its own values, so relative commands are judged where the rounded path
        // really stands, drift included. Both must advance on every set, even when the first
        // result would settle the answer.
        const bool exactDraws = exactPen.Advance(command, exact, count);
        const bool roundedDraws = roundedPen.Advance(command, near, count);
        return !(exactDraws && !roundedDraws);
    };
    bool limitHit = false;
    if (!ValidatePathData(data, limitHit, {}, writeSet))
        return false;
    output.append(data.substr(copied));
    if (output == data)
        return false;
    // Fixed notation and added spaces can lengthen the text ("1.234e20" at two decimals grows to
    // 21 digits), so the limits are tested again.
    if (!ValidatePathData(output, limitHit))
        return false;
    out = std::move(output);
    return true;
}

}  // namespace swsvg
