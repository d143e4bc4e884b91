#include "common/text/LineBreaks.h"

#include <algorithm>
#include <iterator>

namespace sw {

namespace {

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f'; }

bool InSet(const std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// Closing brackets and quotes, punctuation that ends a phrase, small kana,
// the prolonged sound mark and iteration marks never begin a line.
constexpr std::u32string_view kNoBreakBefore =
    U"、。，．・：；？！ー〜～‐゠–—…‥）」』】〕〉》〙〗］｝〟’”ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
    U"ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿゝゞヽヾ々〻)]},.:;!?%";
// Opening brackets and quotes never end a line.
constexpr std::u32string_view kNoBreakAfter = U"（「『【〔〈《〘〖［｛〝‘“([{";

}  // namespace

bool IsWrittenWithoutSpaces(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x2FDF) ||   // radicals
           (c >= 0x3001 && c <= 0x30FF) ||   // CJK punctuation, hiragana, katakana
           (c >= 0x31C0 && c <= 0x31FF) ||   // strokes, small katakana
           (c >= 0x3400 && c <= 0x4DBF) ||   // ideographs, extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||   // unified ideographs
           (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||   // compatibility forms
           (c >= 0xFF01 && c <= 0xFF9F) ||   // full-width forms, half-width katakana
           (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

bool MayBreakBetween(char32_t before, char32_t after)
{
    if (InSet(kNoBreakBefore, after) || InSet(kNoBreakAfter, before))
        return false;
    return IsWrittenWithoutSpaces(before) || IsWrittenWithoutSpaces(after);
}

BrokenText BreakIntoLinePieces(const std::u32string& text, char32_t previous)
{
    BrokenText out;
    std::u32string piece;
    char32_t last = previous;  // as written: a no-break space stays one
    bool placed = false;
    const auto cut = [&] {
        if (!piece.empty())
            out.pieces.push_back(std::move(piece));
        piece.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            bool lineFeed = false;
            while (i < text.size() && IsBlank(text[i]))
                lineFeed = text[i++] == U'\n' || lineFeed;
            const char32_t after = i < text.size() ? text[i] : 0;
            const bool sourceLineEnd =
                lineFeed && IsWrittenWithoutSpaces(last) && (after == 0 || IsWrittenWithoutSpaces(after));
            if (sourceLineEnd || last == 0 || last == U' ')
                continue;
            if (!placed) {
                // A blank that opens the run belongs to what came before.
                out.firstMayBreak = false;
                placed = true;
            }
            piece += U' ';
            cut();
            last = U' ';
            continue;
        }
        const char32_t c = text[i++];
        bool mayBreak = true;
        if (last != 0 && last != U' ')
            mayBreak = c != 0xA0 && last != 0xA0 && MayBreakBetween(last, c);
        if (!placed) {
            out.firstMayBreak = mayBreak;
            placed = true;
        } else if (mayBreak) {
            cut();
        }
        piece += c == 0xA0 ? U' ' : c;
        last = c;
    }
    cut();
    return out;
}

}  // namespace sw
