#include "common/text/Utf8Validation.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sw {

bool ValidateUtf8(std::string_view text, std::string& message)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t at = 0;
    while (at < size) {
        const unsigned char lead = bytes[at];
        if (lead < 0x80) {
            ++at;
            // Runs of ASCII (most of an icon's text) are passed over eight
            // bytes at a time: a word without a high bit holds no sequence.
            constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
            while (size - at >= 8) {
                std::uint64_t word;
                std::memcpy(&word, bytes + at, sizeof word);
                if (word & kHighBits)
                    break;
                at += 8;
            }
            continue;
        }
        // The first continuation byte's range is what rules out overlong
        // forms (E0, F0), surrogates (ED) and code points past U+10FFFF (F4).
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead == 0xE0) {
            length = 3;
            low = 0xA0;
        } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
            length = 3;
        } else if (lead == 0xED) {
            length = 3;
            high = 0x9F;
        } else if (lead == 0xF0) {
            length = 4;
            low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            length = 4;
        } else if (lead == 0xF4) {
            length = 4;
            high = 0x8F;
        }
        bool valid = length != 0 && size - at >= length;
        if (valid)
            valid = bytes[at + 1] >= low && bytes[at + 1] <= high;
        for (std::size_t i = 2; valid && i < length; ++i)
            valid = bytes[at + i] >= 0x80 && bytes[at + i] <= 0xBF;
        if (!valid) {
            message = "Invalid UTF-8 byte sequence at zero-based byte offset " + std::to_string(at) +
                      ". Re-save or export the file as UTF-8; changing only its encoding declaration is not "
                      "sufficient.";
            return false;
        }
        at += length;
    }
    return true;
}

}  // namespace sw
