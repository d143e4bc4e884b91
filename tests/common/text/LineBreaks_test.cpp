// Where a line may end: between the characters
// of Japanese and Chinese text, never before closing punctuation or small
// kana nor after an opening bracket, and in Latin text only at its spaces.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/text/LineBreaks.h"
#include "common/text/Utf8Text.h"

namespace line_breaks_test {

using sw::BreakIntoLinePieces;

std::string Utf8(const std::u32string& text)
{
    std::string out;
    for (const char32_t c : text)
        sw::AppendUtf8(out, c);
    return out;
}

// The pieces joined with "|" where a line may end.
std::string Cut(const std::u32string& text, char32_t previous = 0)
{
    const sw::BrokenText broken = BreakIntoLinePieces(text, previous);
    std::u32string joined;
    for (std::size_t i = 0; i < broken.pieces.size(); ++i)
        joined += (i ? U"|" : U"") + broken.pieces[i];
    return (broken.firstMayBreak ? "" : "~") + Utf8(joined);
}

TEST(LineBreaks, EndsLinesWhereTheLanguageLetsThem)
{
    const struct {
        std::u32string text;
        const char* cut;
    } cases[] = {
        // The agreement's answer: no line ends after 「 nor before 、 or 」.
        {U"「はい、すべての条項に同意します」", "「は|い、|す|べ|て|の|条|項|に|同|意|し|ま|す」"},
        // Small kana and the prolonged sound mark stay with what they follow.
        {U"エクスプローラー", "エ|ク|ス|プ|ロー|ラー"},
        {U"ちょっと", "ちょっ|と"},
        // Latin words inside Japanese stay whole, a line may end around them.
        {U"SVG 形式で保存", "SVG |形|式|で|保|存"},
        {U"ShapewrightCli、一括", "ShapewrightCli、|一|括"},
        {U"(既定は ~/.local)", "(既|定|は |~/.local)"},
        // The source's line end between Japanese characters is no space.
        {U"エクスプローラー、\nコマンド", "エ|ク|ス|プ|ロー|ラー、|コ|マ|ン|ド"},
        // Between Latin words it is one.
        {U"the\n  licence", "the |licence"},
        // A no-break space holds its neighbours together.
        {U"2\u00A0つ", "2 つ"},
        // Chinese, full-width punctuation included.
        {U"此安装不包含扩展包。", "此|安|装|不|包|含|扩|展|包。"},
        // Hangul is written with spaces: only they end lines.
        {U"설치 패키지", "설치 |패키지"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cut(c.text), c.cut) << Utf8(c.text);
}

TEST(LineBreaks, TheRunsFirstPieceFollowsWhatCameBefore)
{
    // After a bold word, a closing mark may not begin the line; a kana may.
    EXPECT_EQ(Cut(U"」です", U'a'), "~」|で|す");
    EXPECT_EQ(Cut(U"です", U'a'), "で|す");
    EXPECT_EQ(Cut(U"です", U'「'), "~で|す");
    // A blank that opens the run stays with what came before it.
    EXPECT_EQ(Cut(U" です", U'a'), "~ |で|す");
    EXPECT_EQ(Cut(U" です", U' '), "で|す");
}

// Random runs of Japanese, punctuation, Latin words and blanks: the pieces
// give back the text (blanks folded), no piece begins with a mark that may
// not begin a line, none but the last ends with an opening bracket, and a
// Latin word is never cut.
TEST(LineBreaks, GeneratedRunsKeepTheRules)
{
    const std::u32string alphabet = U"あいうかきゃっーアイウ漢字語、。「」（）SVGabc12 \n";
    const std::u32string noStart = U"、。ー」）ゃっ";
    const std::u32string noEnd = U"「（";
    std::mt19937 random(167);
    for (int round = 0; round < 2000; ++round) {
        std::u32string text;
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        const sw::BrokenText broken = BreakIntoLinePieces(text, 0);
        std::u32string joined;
        for (std::size_t i = 0; i < broken.pieces.size(); ++i) {
            const std::u32string& piece = broken.pieces[i];
            ASSERT_FALSE(piece.empty()) << Utf8(text);
            joined += piece;
            if (i > 0 && broken.pieces[i - 1].back() != U' ') {
                EXPECT_EQ(noStart.find(piece.front()), std::u32string::npos) << Utf8(text) << " → " << Cut(text);
            }
            if (i + 1 < broken.pieces.size()) {
                EXPECT_EQ(noEnd.find(piece.back()), std::u32string::npos) << Utf8(text) << " → " << Cut(text);
                const auto latin = [](char32_t c) { return c < 0x80 && c != U' '; };
                EXPECT_FALSE(latin(piece.back()) && latin(broken.pieces[i + 1].front()))
                    << Utf8(text) << " → " << Cut(text);
            }
        }
        std::u32string kept;
        for (const char32_t c : text)
            if (c != U' ' && c != U'\n')
                kept += c;
        std::u32string shown;
        for (const char32_t c : joined)
            if (c != U' ')
                shown += c;
        EXPECT_EQ(Utf8(shown), Utf8(kept)) << Utf8(text);
    }
}

}  // namespace line_breaks_test
