#include "svg/validation/PathDataCheck.h"

namespace swsvg {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsCommand(char c)
{
    switch (c) {
    case 'A':
    case 'C':
    case 'H':
    case 'L':
    case 'M':
    case 'Q':
    case 'S':
    case 'T':
    case 'V':
    case 'Z':
    case 'a':
    case 'c':
    case 'h':
    case 'l':
    case 'm':
    case 'q':
    case 's':
    case 't':
    case 'v':
    case 'z':
        return true;
    default:
        return false;
    }
}

std::size_t OperandCount(char command)
{
    switch (command | 0x20) {
    case 'm':
    case 'l':
    case 't':
        return 2;
    case 'h':
    case 'v':
        return 1;
    case 'q':
    case 's':
        return 4;
    case 'c':
        return 6;
    case 'a':
        return 7;
    default:
        return 0;
    }
}

void SkipSpace(std::string_view data, std::size_t& pos)
{
    while (pos < data.size() && IsSpace(data[pos]))
        ++pos;
}

}  // namespace

bool ScanPathNumber(std::string_view data, std::size_t& cursor)
{
    std::size_t p = cursor;
    if (p < data.size() && (data[p] == '+' || data[p] == '-'))
        ++p;
    std::size_t digits = 0;
    while (p < data.size() && IsDigit(data[p])) {
        ++p;
        ++digits;
    }
    if (p < data.size() && data[p] == '.') {
        ++p;
        while (p < data.size() && IsDigit(data[p])) {
            ++p;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (p < data.size() && (data[p] == 'e' || data[p] == 'E')) {
        ++p;
        if (p < data.size() && (data[p] == '+' || data[p] == '-'))
            ++p;
        if (p >= data.size() || !IsDigit(data[p]))
            return false;
        while (p < data.size() && IsDigit(data[p]))
            ++p;
    }
    cursor = p;
    return true;
}

bool ValidatePathData(std::string_view data, bool& limitHit, const CancelCallback& cancel,
                      const PathOperandCallback& onOperands)
{
    limitHit = false;
    if (data.size() > kMaxPathDataBytes) {
        limitHit = true;
        return false;
    }
    std::size_t pos = 0;
    SkipSpace(data, pos);
    if (pos == data.size())
        return true;
    if (data[pos] != 'M' && data[pos] != 'm')
        return false;
    char command = 0;
    std::size_t operandTotal = 0;
    std::array<PathOperand, 7> operands{};
    while (pos < data.size()) {
        if (cancel && cancel())
            return false;
        bool afterLetter = false;
        if (IsCommand(data[pos])) {
            command = data[pos++];
            SkipSpace(data, pos);
            afterLetter = true;
        }
        if (command == 'Z' || command == 'z') {
            if (onOperands && !onOperands(command, operands, 0))
                return false;
            SkipSpace(data, pos);
            if (pos < data.size() && !IsCommand(data[pos]))
                return false;
            continue;
        }
        const std::size_t count = OperandCount(command);
        for (std::size_t k = 0; k < count; ++k) {
            if (!(k == 0 && afterLetter)) {
                SkipSpace(data, pos);
                if (pos < data.size() && data[pos] == ',')
                    ++pos;
                SkipSpace(data, pos);
            }
            if (++operandTotal > kMaxPathOperands) {
                limitHit = true;
                return false;
            }
            const std::size_t start = pos;
            if ((command | 0x20) == 'a' && (k == 3 || k == 4)) {
                if (pos >= data.size() || (data[pos] != '0' && data[pos] != '1'))
                    return false;
                ++pos;
            } else if (!ScanPathNumber(data, pos)) {
                return false;
            }
            operands[k] = PathOperand{start, pos};
        }
        if (onOperands && !onOperands(command, operands, count))
            return false;
        if (command == 'M')
            command = 'L';
        else if (command == 'm')
            command = 'l';
        SkipSpace(data, pos);
    }
    return true;
}

}  // namespace swsvg
