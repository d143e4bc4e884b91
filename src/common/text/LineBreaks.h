// Where a line may end in a text of a language written without spaces
// between its words (Japanese, Chinese): between its characters, as a
// browser breaks such text, instead of only at the spaces a Latin text
// waits for. The wizard's document view and the editor's wrapped labels
// break their lines here.
#pragma once

#include <string>
#include <vector>

namespace sw {

// An ideograph, kana, CJK punctuation or a full-width form: a character
// after or before which a line may end even without a space.
bool IsWrittenWithoutSpaces(char32_t c);

// Whether a line may end between `before` and `after` (neither a space): it
// may wherever one of them is written without spaces, except before closing
// punctuation, small kana, the prolonged sound mark and iteration marks, and
// after an opening bracket or quote (the Japanese rules of line-start and
// line-end prohibition). Between two characters of a Latin word it may not.
bool MayBreakBetween(char32_t before, char32_t after);

// A run of text cut where a line may end: each piece holds the characters
// up to the next opportunity, with the space after them, if any, as one
// trailing blank. A run of white space with a line feed between two
// characters written without spaces is dropped (it is the source's line
// end, not a word space); other runs become one blank. `previous` is the
// character shown before the run (0 at the start of a block, a blank after
// a space), which decides whether the first piece may begin a line;
// `firstMayBreak` says so.
struct BrokenText {
    std::vector<std::u32string> pieces;
    bool firstMayBreak = true;
};
BrokenText BreakIntoLinePieces(const std::u32string& text, char32_t previous);

}  // namespace sw
