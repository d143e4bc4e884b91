// Wrapping a label to a width with every line measured whole: in English,
// in Persian (joined letters, right to left) and in Hindi (combining
// marks), each line fits the width in the label's font, no line could take
// the next word, and the words stay as they were, in their order.
#include <gtest/gtest.h>

#include <string>

#include <wx/arrstr.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include "bitmaps_wx_app.h"
#include "common/text/LineBreaks.h"
#include "ui/WrappedLabel.h"

namespace {

struct WrapCase {
    const char* name;
    const char* text;
    int width;
};

// The Persian and Hindi texts are the batch badge dialog's description; the
// toolkit's own wrapping cut the last sentence of the Persian one.
const WrapCase kCases[] = {
    {"English", "Create one SVG copy for every selected base icon and overlay combination. Place each overlay above the "
                "base, optionally make a badge cutout, then review all results.",
     300},
    {"Persian",
     "\xd8\xa8\xd8\xb1\xd8\xa7\xdb\x8c \xd9\x87\xd8\xb1 \xd8\xaa\xd8\xb1\xda\xa9\xdb\x8c\xd8\xa8 \xd8\xa2\xdb"
     "\x8c\xda\xa9\xd9\x88\xd9\x86 \xd9\xbe\xd8\xa7\xdb\x8c\xd9\x87\xd9\x94 \xd8\xa7\xd9\x86\xd8\xaa\xd8\xae"
     "\xd8\xa7\xd8\xa8\xe2\x80\x8c\xd8\xb4\xd8\xaf\xd9\x87 \xd9\x88 \xd8\xb1\xd9\x88\xda\xa9\xd8\xb4 \xdb\x8c"
     "\xda\xa9 \xd8\xb1\xd9\x88\xd9\x86\xd9\x88\xd8\xb4\xd8\xaa SVG \xd9\x85\xdb\x8c\xe2\x80\x8c\xd8\xb3\xd8"
     "\xa7\xd8\xb2\xd8\xaf. \xd9\x87\xd8\xb1 \xd8\xb1\xd9\x88\xda\xa9\xd8\xb4 \xd8\xb1\xd8\xa7 \xd8\xb1\xd9"
     "\x88\xdb\x8c \xd9\xbe\xd8\xa7\xdb\x8c\xd9\x87 \xd9\x82\xd8\xb1\xd8\xa7\xd8\xb1 \xd8\xaf\xd9\x87\xdb\x8c"
     "\xd8\xaf\xd8\x8c \xd8\xaf\xd8\xb1 \xd8\xb5\xd9\x88\xd8\xb1\xd8\xaa \xd9\x86\xdb\x8c\xd8\xa7\xd8\xb2 \xd8"
     "\xa8\xd8\xb1\xd8\xb4 \xd8\xb2\xdb\x8c\xd8\xb1 \xd9\x86\xd8\xb4\xd8\xa7\xd9\x86 \xd8\xa8\xd8\xb3\xd8\xa7"
     "\xd8\xb2\xdb\x8c\xd8\xaf \xd9\x88 \xd8\xb3\xd9\xbe\xd8\xb3 \xd9\x87\xd9\x85\xd9\x87\xd9\x94 \xd9\x86\xd8"
     "\xaa\xdb\x8c\xd8\xac\xd9\x87\xe2\x80\x8c\xd9\x87\xd8\xa7 \xd8\xb1\xd8\xa7 \xd8\xa8\xd8\xa7\xd8\xb2\xd8"
     "\xa8\xdb\x8c\xd9\x86\xdb\x8c \xda\xa9\xd9\x86\xdb\x8c\xd8\xaf. \xd9\x81\xd8\xa7\xdb\x8c\xd9\x84\xe2\x80"
     "\x8c\xd9\x87\xd8\xa7\xdb\x8c \xd8\xa7\xd8\xb5\xd9\x84\xdb\x8c \xd9\xbe\xd8\xa7\xdb\x8c\xd9\x87 \xd9\x88"
     " \xd8\xb1\xd9\x88\xda\xa9\xd8\xb4 \xd8\xaa\xd8\xba\xdb\x8c\xdb\x8c\xd8\xb1 \xd9\x86\xd9\x85\xdb\x8c\xe2"
     "\x80\x8c\xda\xa9\xd9\x86\xd9\x86\xd8\xaf.",
     260},
    {"Hindi",
     "\xe0\xa4\xb9\xe0\xa4\xb0 \xe0\xa4\x9a\xe0\xa4\xaf\xe0\xa4\xa8\xe0\xa4\xbf\xe0\xa4\xa4 \xe0\xa4\x86\xe0"
     "\xa4\xa7\xe0\xa4\xbe\xe0\xa4\xb0 \xe0\xa4\x86\xe0\xa4\x87\xe0\xa4\x95\xe0\xa4\xa8 \xe0\xa4\x94\xe0\xa4"
     "\xb0 \xe0\xa4\x93\xe0\xa4\xb5\xe0\xa4\xb0\xe0\xa4\xb2\xe0\xa5\x87 \xe0\xa4\xb8\xe0\xa4\x82\xe0\xa4\xaf"
     "\xe0\xa5\x8b\xe0\xa4\x9c\xe0\xa4\xa8 \xe0\xa4\x95\xe0\xa5\x87 \xe0\xa4\xb2\xe0\xa4\xbf\xe0\xa4\x8f \xe0"
     "\xa4\x8f\xe0\xa4\x95 SVG \xe0\xa4\xaa\xe0\xa5\x8d\xe0\xa4\xb0\xe0\xa4\xa4\xe0\xa4\xbf\xe0\xa4\xb2\xe0"
     "\xa4\xbf\xe0\xa4\xaa\xe0\xa4\xbf \xe0\xa4\xac\xe0\xa4\xa8\xe0\xa4\xbe\xe0\xa4\x8f\xe0\xa4\x81\xe0\xa5"
     "\xa4 \xe0\xa4\xb9\xe0\xa4\xb0 \xe0\xa4\x93\xe0\xa4\xb5\xe0\xa4\xb0\xe0\xa4\xb2\xe0\xa5\x87 \xe0\xa4\x95"
     "\xe0\xa5\x8b \xe0\xa4\x86\xe0\xa4\xa7\xe0\xa4\xbe\xe0\xa4\xb0 \xe0\xa4\x95\xe0\xa5\x87 \xe0\xa4\x8a\xe0"
     "\xa4\xaa\xe0\xa4\xb0 \xe0\xa4\xb0\xe0\xa4\x96\xe0\xa5\x87\xe0\xa4\x82, \xe0\xa4\x9a\xe0\xa4\xbe\xe0\xa4"
     "\xb9\xe0\xa5\x87\xe0\xa4\x82 \xe0\xa4\xa4\xe0\xa5\x8b \xe0\xa4\xac\xe0\xa5\x88\xe0\xa4\x9c \xe0\xa4\x95"
     "\xe0\xa4\x9f\xe0\xa4\x86\xe0\xa4\x89\xe0\xa4\x9f \xe0\xa4\xac\xe0\xa4\xa8\xe0\xa4\xbe\xe0\xa4\x8f\xe0"
     "\xa4\x81, \xe0\xa4\xab\xe0\xa4\xbf\xe0\xa4\xb0 \xe0\xa4\xb8\xe0\xa4\xad\xe0\xa5\x80 \xe0\xa4\xaa\xe0\xa4"
     "\xb0\xe0\xa4\xbf\xe0\xa4\xa3\xe0\xa4\xbe\xe0\xa4\xae\xe0\xa5\x8b\xe0\xa4\x82 \xe0\xa4\x95\xe0\xa5\x80"
     " \xe0\xa4\xb8\xe0\xa4\xae\xe0\xa5\x80\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7\xe0\xa4\xbe \xe0\xa4\x95\xe0"
     "\xa4\xb0\xe0\xa5\x87\xe0\xa4\x82\xe0\xa5\xa4 \xe0\xa4\xae\xe0\xa5\x82\xe0\xa4\xb2 \xe0\xa4\x86\xe0\xa4"
     "\xa7\xe0\xa4\xbe\xe0\xa4\xb0 \xe0\xa4\x94\xe0\xa4\xb0 \xe0\xa4\x93\xe0\xa4\xb5\xe0\xa4\xb0\xe0\xa4\xb2"
     "\xe0\xa5\x87 \xe0\xa4\xab\xe0\xa4\xbc\xe0\xa4\xbe\xe0\xa4\x87\xe0\xa4\xb2\xe0\xa5\x87\xe0\xa4\x82 \xe0"
     "\xa4\xa8\xe0\xa4\xb9\xe0\xa5\x80\xe0\xa4\x82 \xe0\xa4\xac\xe0\xa4\xa6\xe0\xa4\xb2\xe0\xa4\xa4\xe0\xa5"
     "\x80\xe0\xa4\x82\xe0\xa5\xa4",
     180},
    // A break already in the text stays; a word wider than the width
    // stands alone.
    {"kept break and long word", "First line\nAn extraordinarilylongwordthatcannotfit here", 60},
};

class WrappedLabel : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrappedLabel, EveryLineFitsAndNoLineCouldTakeTheNextWord)
{
    const WrapCase& c = GetParam();
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("wrap"));
    auto* label = new wxStaticText(frame, wxID_ANY, wxString::FromUTF8(c.text));
    const wxString original = label->GetLabel();
    sw::WrapLabel(*label, c.width);
    const wxArrayString lines = wxSplit(label->GetLabel(), '\n', '\0');
    ASSERT_GE(lines.size(), 2u);
    wxString rejoined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const wxString& line = lines[i];
        SCOPED_TRACE(line.utf8_string());
        const bool oneWord = line.Find(' ') == wxNOT_FOUND;
        EXPECT_TRUE(oneWord || label->GetTextExtent(line).x <= c.width) << label->GetTextExtent(line).x;
        EXPECT_FALSE(line.StartsWith(wxS(" ")) || line.EndsWith(wxS(" ")));
        // Greedy: the next line's first word did not fit on this one.
        if (i + 1 < lines.size()) {
            const wxString next = lines[i + 1].BeforeFirst(' ');
            const bool hardBreak = original.Find(line + wxS("\n")) != wxNOT_FOUND;
            if (!hardBreak) {
                EXPECT_GT(label->GetTextExtent(line + wxS(" ") + next).x, c.width);
            }
            rejoined += line + (hardBreak ? wxS("\n") : wxS(" "));
        } else {
            rejoined += line;
        }
    }
    EXPECT_EQ(rejoined.utf8_string(), original.utf8_string());
    frame->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Scripts, WrappedLabel, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WrapCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The start of a line up to where it could first end.
wxString FirstPiece(const wxString& line)
{
    std::u32string points;
    for (wxString::const_iterator at = line.begin(); at != line.end(); ++at)
        points += static_cast<char32_t>((*at).GetValue());
    const sw::BrokenText broken = sw::BreakIntoLinePieces(points, 0);
    wxString piece;
    if (!broken.pieces.empty())
        for (const char32_t c : broken.pieces.front())
            piece += wxUniChar(static_cast<wxUint32>(c));
    return piece.Trim(true);
}

// Japanese, which puts no spaces between its words: the lines end between
// characters where the language lets them, each fits the width, none could
// take the next piece, none begins with closing punctuation, and the lines
// joined give the text back (a line end adds no space).
TEST(WrappedText, JapaneseEndsLinesBetweenCharacters)
{
    const wxString text = wxString::FromUTF8(
        "選択した基本アイコンとオーバーレイの組み合わせごとに SVG コピーを 1 つ作成します。各オーバーレイを基本アイコン"
        "の上に重ね、必要ならバッジの切り抜きを作り、すべての結果を確認します。元の基本ファイルとオーバーレイ "
        "ファイルは変わりません。");
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("wrap"));
    for (const int width : {120, 200, 300, 451}) {
        SCOPED_TRACE(width);
        const wxArrayString lines = wxSplit(sw::WrappedText(*frame, text, width), '\n', '\0');
        ASSERT_GE(lines.size(), 2u);
        wxString rejoined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i].utf8_string());
            EXPECT_LE(frame->GetTextExtent(lines[i]).x, width);
            EXPECT_EQ(wxString::FromUTF8("、。」ーっゃ").Find(lines[i][0]), wxNOT_FOUND);
            if (i + 1 < lines.size()) {
                // A line that ended at a space gives it back.
                const wxString joint = text.Find(lines[i] + wxS(" ")) != wxNOT_FOUND ? wxS(" ") : wxS("");
                EXPECT_GT(frame->GetTextExtent(lines[i] + joint + FirstPiece(lines[i + 1])).x, width);
                rejoined += lines[i] + joint;
            } else {
                rejoined += lines[i];
            }
        }
        EXPECT_EQ(rejoined.utf8_string(), text.utf8_string());
    }
    frame->Destroy();
}

// A negative width leaves the text as it is.
TEST(WrappedText, NegativeWidthKeepsTheText)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("wrap"));
    EXPECT_EQ(sw::WrappedText(*frame, wxS("one two three"), -1), wxS("one two three"));
    frame->Destroy();
}

}  // namespace
