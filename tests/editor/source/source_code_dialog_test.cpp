// The code window against a generator of known texts: which format each
// tab asks for, which texts are re-indented, the byte count, and the sprite
// tab coming and going.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>

#include "ui/support/WxGuiTestApp.h"
#include "editor/source/SourceCodeDialog.h"

namespace source_window_test {

::testing::Environment* const g_sourceGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("source-window-test", true));

using sw::SourceCodeDialog;
using sw::SourceCodeFormat;

// Drives the code window through its public calls, page selections and hand-made events, then
// reads back what the tabs and the size label show. Text reaches a tab by two routes: a generator
// callback returns it at once, or a request callback gets a ticket and returns true, and the test
// hands the text in later with that ticket. The fixture uses the first route with one fixed XML
// text; the free-standing tests build their own windows for tickets, partial replacement and
// closing. The Indent Code choice is shared between windows, so tests that depend on it start from
// a reset.
const wxString kDeclaration = wxS("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
// Well-formed XML for every format, so that only the format decides whether
// it is re-indented.
const wxString kXml = wxString::FromUTF8("<a><b>caf\xC3\xA9</b></a>");

// One visible window per test. `asked` collects the requested formats in order, so a test clears
// it just before the step it watches. `empty` is read when the generator runs, so setting it in
// mid-test turns later answers into empty strings, as when no document is open.
class SourceWindowTest : public ::testing::Test {
protected:
    SourceCodeDialog* window = nullptr;
    std::vector<int> asked;
    bool empty = false;

    void SetUp() override
    {
        // The Indent Code choice holds for the run: start from the run's own.
        SourceCodeDialog::ResetIndentCode();
        // The generator captures the fixture itself, so the window must not outlive the fixture.
        window = new SourceCodeDialog(nullptr, [this](SourceCodeFormat format) {
            asked.push_back(static_cast<int>(format));
            return empty ? wxString() : kXml;
        });
        window->Show();
        wxYield();
    }
    void TearDown() override
    {
        // Destroy() can leave the deletion to the event loop. The yield lets it finish while the
        // fixture that the generator points to still exists.
        window->Destroy();
        wxYield();
    }
    wxStyledTextCtrl* View(int tab) const
    {
        // The cast is unchecked and relies on the page being a styled text control. Once the
        // sprite tab is in front, index 0 means that tab and the other indexes move up by one.
        return static_cast<wxStyledTextCtrl*>(window->Notebook()->GetPage(static_cast<std::size_t>(tab)));
    }
    wxCheckBox* Indent() const { return dynamic_cast<wxCheckBox*>(window->FindWindow(sw::kSourceCodeIndentId)); }
    wxString ByteCount() const
    {
        // The label is found by its ending among the direct children. If none matches, the result
        // is an empty string, which equals no expected count, so the comparison fails.
        for (wxWindow* child : window->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child); label && label->GetLabel().EndsWith(wxS("bytes")))
                return label->GetLabel();
        return wxString();
    }
    void Select(int tab)
    {
        window->Notebook()->SetSelection(static_cast<std::size_t>(tab));
        wxYield();
    }
};

TEST_F(SourceWindowTest, EachTabShowsItsFormatIndentedOnlyWhereXmlIndentationApplies)
{
    ASSERT_TRUE(Indent()->GetValue());
    // Without the sprite tab, tab n shows format n + 1. The two flags are separate because tab 3
    // (format 4) is re-indented yet gets no XML declaration.
    const struct {
        int tab;
        int format;
        bool indented;
        bool declaration;
    } cases[] = {
        {0, 1, true, true},   {1, 2, false, false}, {2, 3, true, true},   {3, 4, true, false},  {4, 5, false, false},
        {5, 6, false, false}, {6, 7, false, false}, {7, 8, false, false}, {8, 9, false, false}, {9, 10, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        asked.clear();
        Select(c.tab);
        // Selecting the tab that is already current asks for nothing new, so for tab 0 the request
        // is not checked, just the text it already holds.
        if (c.tab != 0) {
            ASSERT_EQ(asked, std::vector<int>{c.format});
        }
        const wxString text = View(c.tab)->GetText();
        EXPECT_EQ(text.StartsWith(kDeclaration), c.declaration) << text.utf8_string();
        // The source text has no line break, so a break followed by two spaces and the inner tag
        // can come from re-indenting alone.
        EXPECT_EQ(text.Contains(wxS("\n  <b>")), c.indented) << text.utf8_string();
        EXPECT_TRUE(View(c.tab)->GetReadOnly());
        // UTF-8 bytes: the one "é" counts two.
        EXPECT_EQ(ByteCount(), wxString::Format(wxS("%zu bytes"), text.length() + 1));
    }
}

TEST_F(SourceWindowTest, ClearingIndentRegeneratesTheCurrentTabAndHoldsForLaterWindows)
{
    Select(2);
    ASSERT_TRUE(View(2)->GetText().StartsWith(kDeclaration));
    // SetValue() changes the box without sending an event. The click is therefore built and
    // delivered by hand, and it is this event that regenerates the tab and stores the choice.
    Indent()->SetValue(false);
    wxCommandEvent click(wxEVT_CHECKBOX, sw::kSourceCodeIndentId);
    click.SetEventObject(Indent());
    Indent()->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(View(2)->GetText(), kXml);
    EXPECT_FALSE(SourceCodeDialog::IndentCode());

    // A second window, not shown, that takes the stored choice when it is built: its box must
    // start cleared although nobody touched it.
    SourceCodeDialog later(nullptr, [](SourceCodeFormat) { return kXml; });
    auto* box = dynamic_cast<wxCheckBox*>(later.FindWindow(sw::kSourceCodeIndentId));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->GetValue());
    // Back on for the other tests of this run.
    box->SetValue(true);
    wxCommandEvent again(wxEVT_CHECKBOX, sw::kSourceCodeIndentId);
    again.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(again);
    EXPECT_TRUE(SourceCodeDialog::IndentCode());
}

TEST_F(SourceWindowTest, TheSpriteTabGoesInFrontAndShiftsTheFormats)
{
    // Start away from tab 0, so that the selection of 0 checked below is the work of the sprite
    // tab's arrival.
    Select(1);
    asked.clear();
    window->ShowSpriteSource(true);
    ASSERT_TRUE(window->HasSpriteTab());
    ASSERT_EQ(window->Notebook()->GetPageCount(), 11u);
    EXPECT_EQ(window->Notebook()->GetPageText(0), "SVG Sprite  ");
    EXPECT_EQ(window->Notebook()->GetSelection(), 0);
    EXPECT_FALSE(Indent()->IsEnabled());
    EXPECT_TRUE(asked.empty()) << "nothing is generated until the tabs are invalidated";
    EXPECT_EQ(ByteCount(), "0 bytes");
    // Besides emptying the other tabs this generates the current one, hence exactly one request,
    // for format 0.
    window->InvalidateOtherTabs();
    EXPECT_EQ(asked, std::vector<int>{0});
    EXPECT_EQ(View(0)->GetText(), kXml) << "the sprite source is never re-indented";
    // With the sprite tab in front the tab index equals the format; without it the format is the
    // index plus one. So tab 0 changes from format 0 back to format 1 when the sprite tab goes.
    EXPECT_EQ(window->FormatOfTab(0), 0);
    EXPECT_EQ(window->FormatOfTab(1), 1);

    window->ShowSpriteSource(true);
    EXPECT_EQ(window->Notebook()->GetPageCount(), 11u) << "shown once";
    window->ShowSpriteSource(false);
    EXPECT_FALSE(window->HasSpriteTab());
    EXPECT_EQ(window->Notebook()->GetPageCount(), 10u);
    EXPECT_EQ(window->FormatOfTab(0), 1);
    EXPECT_TRUE(Indent()->IsEnabled());
}

TEST_F(SourceWindowTest, InvalidatingEmptiesTheOtherTabsAndNoDocumentReadsZeroBytes)
{
    // Visiting both tabs fills both and leaves tab 2 current, which makes tab 1 one of the others.
    // Invalidating then empties tab 1 and asks again for format 3 alone, the one on show.
    Select(1);
    Select(2);
    ASSERT_FALSE(View(1)->GetText().empty());
    asked.clear();
    window->InvalidateOtherTabs();
    EXPECT_TRUE(View(1)->GetText().empty());
    EXPECT_EQ(asked, std::vector<int>{3});

    empty = true;
    // Despite its name this call is expected to empty the ten tabs as well as to set the count to
    // zero. Generating afterwards gets an empty string and must leave the count there.
    window->UpdateSizeLabel();
    for (int tab = 0; tab < 10; ++tab)
        EXPECT_TRUE(View(tab)->GetText().empty()) << tab;
    EXPECT_EQ(ByteCount(), "0 bytes");
    window->GenerateCurrentTab();
    EXPECT_EQ(ByteCount(), "0 bytes");
}

// A window whose owner makes the texts elsewhere: each request is answered
// by the test, in any order, and only the newest one reaches the tab.
TEST(SourceWindowLaterTexts, OnlyTheNewestRequestIsShownWhateverOrderTheTextsCome)
{
    SourceCodeDialog::ResetIndentCode();
    struct Asked {
        SourceCodeFormat format;
        bool indent;
        std::uint64_t ticket;
    };
    std::vector<Asked> asked;
    int generated = 0;
    // The last callback's result picks the route: true leaves the request open until ApplyText()
    // brings the text, false makes the window call the generator straight away.
    auto* window = new SourceCodeDialog(
        nullptr,
        [&](SourceCodeFormat) {
            ++generated;
            return wxString(wxS("made here"));
        },
        {},
        [&](SourceCodeFormat format, bool indent, std::uint64_t ticket) {
            asked.push_back({format, indent, ticket});
            // The SVG tab is made elsewhere, the others here.
            return format == SourceCodeFormat::Svg;
        });
    window->Show();
    wxYield();
    auto view = [&](int tab) {
        return static_cast<wxStyledTextCtrl*>(window->Notebook()->GetPage(static_cast<std::size_t>(tab)));
    };
    EXPECT_TRUE(asked.empty()) << "the owner asks for the first text";
    EXPECT_EQ(generated, 0);

    // Requests in a row, as quick edits make them; the answers come in
    // every order: newest first, oldest first, and mixed.
    const std::vector<std::vector<int>> orders = {{2, 1, 0}, {0, 1, 2}, {1, 2, 0}, {0, 2, 1}};
    // Round 3, for example, answers 0, 2, 1: text 0 is refused and the tab keeps the text of round
    // 2, text 2 is taken, and text 1 is refused because nothing is pending any more.
    for (std::size_t round = 0; round < orders.size(); ++round) {
        SCOPED_TRACE(round);
        asked.clear();
        for (int i = 0; i < 3; ++i)
            window->GenerateCurrentTab();
        ASSERT_EQ(asked.size(), 3u);
        EXPECT_LT(asked[0].ticket, asked[1].ticket);
        EXPECT_LT(asked[1].ticket, asked[2].ticket);
        EXPECT_EQ(asked[2].ticket, window->NewestTicket());
        EXPECT_TRUE(asked[2].indent);
        EXPECT_TRUE(window->TextPending());
        const wxString before = view(0)->GetText();
        for (const int which : orders[round]) {
            const wxString text = wxString::Format(wxS("<svg id=\"r%zu-%d\"/>"), round, which);
            const bool newest = which == 2;
            // The third argument is the size in bytes. These texts are plain ASCII, so the
            // character count serves for it.
            EXPECT_EQ(window->ApplyText(asked[static_cast<std::size_t>(which)].ticket, text, text.length()), newest);
            if (newest) {
                EXPECT_EQ(view(0)->GetText(), text);
                // Once the newest text is in, nothing is pending, and stale answers that follow
                // are covered by the check after the loop instead of the one against `before`.
                EXPECT_FALSE(window->TextPending());
            } else if (window->TextPending()) {
                EXPECT_EQ(view(0)->GetText(), before) << "a stale text never replaces the tab's";
            }
        }
        EXPECT_EQ(view(0)->GetText(), wxString::Format(wxS("<svg id=\"r%zu-2\"/>"), round));
        EXPECT_EQ(window->ApplyText(asked[2].ticket, wxS("again"), 5), false) << "one text per request";
        EXPECT_TRUE(view(0)->GetReadOnly());
    }

    // A text asked for the SVG tab is dropped once another tab shows.
    window->GenerateCurrentTab();
    // Keep the ticket before switching: tab 1 makes a request of its own, which the callback
    // declines, so its text is made here at once.
    const std::uint64_t svgTicket = window->NewestTicket();
    window->Notebook()->SetSelection(1);
    wxYield();
    EXPECT_EQ(view(1)->GetText(), wxS("made here"));
    EXPECT_FALSE(window->ApplyText(svgTicket, wxS("late"), 4));
    EXPECT_EQ(view(1)->GetText(), wxS("made here"));
    EXPECT_EQ(view(0)->GetText(), wxS("<svg id=\"r3-2\"/>")) << "the hidden tab is not filled late";

    // Emptied for no document: a text still being made stays out.
    window->Notebook()->SetSelection(0);
    wxYield();
    const std::uint64_t pending = window->NewestTicket();
    window->UpdateSizeLabel();
    EXPECT_FALSE(window->ApplyText(pending, wxS("late"), 4));
    EXPECT_TRUE(view(0)->GetText().empty());
    window->Destroy();
    wxYield();

    // The next window never takes a text asked for by this one.
    asked.clear();
    // No generator is given, which works because the callback accepts the request. Tickets go on
    // rising from one window to the next; if they started afresh, a late answer to the old window
    // could match a request of the new one.
    auto* next = new SourceCodeDialog(nullptr, {}, {}, [&](SourceCodeFormat format, bool indent, std::uint64_t ticket) {
        asked.push_back({format, indent, ticket});
        return true;
    });
    next->GenerateCurrentTab();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_GT(asked[0].ticket, pending);
    EXPECT_FALSE(next->ApplyText(pending, wxS("late"), 4));
    EXPECT_TRUE(next->TextPending());
    next->Destroy();
    wxYield();
}

// A generated text of `lines` lines, some holding characters of two, three
// and four bytes.
std::string GeneratedText(std::mt19937& random, int lines)
{
    // The first six pieces are content and the last two are line ends. The `% 6` and `6 +` below
    // depend on this split, so a new piece means changing them too.
    static const char* const pieces[] = {"<path d=\"M1 2h3\"/>", "caf\xC3\xA9", "\xE2\x9C\x93", "\xF0\x9F\x99\x82",
                                         "  ", "x", "\r\n", "\n"};
    std::string text;
    for (int line = 0; line < lines; ++line) {
        // One to six pieces per line, then a line end. With `lines` 0 the result is the empty
        // string.
        const int count = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % 6];
        text += pieces[6 + random() % 2];
    }
    return text;
}

// `text` with whole pieces inserted, removed or replaced at a few places.
std::string Edited(std::mt19937& random, std::string text)
{
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < edits; ++i) {
        // The inserted text draws from a generator of its own, seeded by one draw, so its length
        // does not shift the later draws of `random`. Zero lines give an empty insert, which makes
        // the edit a plain removal.
        std::mt19937 piece(random());
        const std::string insert = GeneratedText(piece, static_cast<int>(random() % 3));
        // Edits land on character boundaries: the texts stay valid UTF-8.
        std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80. A
        // position on the second byte of C3 A9 steps back to the C3.
        while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            --at;
        // The range covers at most 39 bytes before it is widened. Its end moves forward, as its
        // start moved back, so a character that is touched goes whole. Line ends are not
        // protected: an edit may part a "\r" from its "\n".
        std::size_t end = std::min(text.size(), at + random() % 40);
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        // About one edit in three removes nothing and is a pure insertion.
        text.replace(at, random() % 3 == 0 ? 0 : end - at, insert);
    }
    return text;
}

bool StartsCharacter(const std::string& text, std::size_t at)
{
    // The end of the text counts as a boundary, which covers a prefix that spans the whole text
    // and an empty suffix.
    return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

TEST(SourceWindowChangedRange, KeepsWhatBothTextsShareAndCutsNoCharacter)
{
    // `prefix` and `suffix` are the bytes both texts keep at their start and end. The prefix is
    // matched first and the suffix gets what is left: "aaaa" to "aaaaaa" gives 4 and 0, not 4 and
    // 4.
    struct Case {
        std::string before, after;
        std::size_t prefix, suffix;
    };
    const Case named[] = {
        {"", "", 0, 0},
        {"", "abc", 0, 0},
        {"abc", "", 0, 0},
        {"abc", "abc", 3, 0},
        {"abcdef", "abXdef", 2, 3},
        {"aaaa", "aaaaaa", 4, 0},
        {"aaaaaa", "aaaa", 4, 0},
        {"abc", "Xabc", 0, 3},
        // A two-byte "é" against "è": the same first byte, which stays in
        // the changed range; likewise at the end.
        {"caf\xC3\xA9!", "caf\xC3\xA8!", 3, 1},
        {"\xC3\xA9x", "\xC3\xA8x", 0, 1},
        {"x\xE2\x9C\x93", "y\xE2\x9C\x93", 0, 3},
        {"a\xE2\x9C\x93", "a\xE2\x9D\x93", 1, 0},
    };
    for (const Case& c : named) {
        SCOPED_TRACE(c.before + " -> " + c.after);
        // Starting from 99 shows that both results are written even when they are zero.
        std::size_t prefix = 99, suffix = 99;
        SourceCodeDialog::FindChangedRange(c.before, c.after, prefix, suffix);
        EXPECT_EQ(prefix, c.prefix);
        EXPECT_EQ(suffix, c.suffix);
    }
    // The seed is fixed and the standard defines the sequence of mt19937, so a failing trial
    // number can be run again.
    std::mt19937 random(8130);
    for (int trial = 0; trial < 400; ++trial) {
        SCOPED_TRACE(trial);
        const std::string before = GeneratedText(random, static_cast<int>(random() % 12));
        const std::string after = Edited(random, before);
        std::size_t prefix = 0, suffix = 0;
        SourceCodeDialog::FindChangedRange(before, after, prefix, suffix);
        // The kept ends may not overlap in the shorter text, or the same bytes would be kept
        // twice.
        ASSERT_LE(prefix + suffix, std::min(before.size(), after.size()));
        EXPECT_EQ(before.compare(0, prefix, after, 0, prefix), 0);
        EXPECT_EQ(before.compare(before.size() - suffix, suffix, after, after.size() - suffix, suffix), 0);
        EXPECT_TRUE(StartsCharacter(after, prefix));
        EXPECT_TRUE(StartsCharacter(after, after.size() - suffix));
        // No more is counted as changed than the shared bytes force (less
        // at most the bytes of one character at each end).
        std::size_t shared = 0;
        while (shared < std::min(before.size(), after.size()) && before[shared] == after[shared])
            ++shared;
        // Two four-byte characters that differ in their last byte share three leading bytes, which
        // must be given back: `shared` is then 3 more than `prefix`.
        EXPECT_GE(prefix + 3, shared);
    }
}

TEST(SourceWindowChangedRange, TheTabShowsTheWholeNewTextAndKeepsItsPlace)
{
    SourceCodeDialog::ResetIndentCode();
    // There is no generator and the request callback accepts everything, so GenerateCurrentTab()
    // just opens a ticket and the test supplies the text.
    auto* window = new SourceCodeDialog(nullptr, {}, {}, [](SourceCodeFormat, bool, std::uint64_t) { return true; });
    window->SetSize(500, 300);
    window->Show();
    wxYield();
    auto* view = static_cast<wxStyledTextCtrl*>(window->Notebook()->GetPage(0));
    // Compared as raw bytes, so that a character cut in two or a changed line end would show.
    auto shownBytes = [&] {
        const wxCharBuffer shown = view->GetTextRaw();
        return std::string(shown.data(), shown.length());
    };
    auto byteCount = [&] {
        for (wxWindow* child : window->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child); label && label->GetLabel().EndsWith(wxS(" bytes")))
                return label->GetLabel();
        return wxString();
    };
    std::mt19937 random(8131);
    std::string current = GeneratedText(random, 300);
    window->GenerateCurrentTab();
    SourceCodeDialog::MadeText first;
    first.text = std::make_shared<const std::string>(current);
    ASSERT_TRUE(window->ApplyMadeText(window->NewestTicket(), first));
    EXPECT_EQ(shownBytes(), current);
    // This compares pointers: the window keeps the very object it was given, and the next trial
    // passes it back as its base.
    EXPECT_EQ(window->ShownUtf8(), first.text);
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        window->GenerateCurrentTab();
        SourceCodeDialog::MadeText made;
        made.base = window->ShownUtf8();
        // Now and then the base is not what the tab shows (another text
        // was shown meanwhile): the whole text is set then.
        if (trial % 10 == 9)
            made.base = std::make_shared<const std::string>(current);
        const std::string next = Edited(random, current);
        made.text = std::make_shared<const std::string>(next);
        // The two counts hold for this pair of base and new text alone, so they are worked out
        // afresh in each trial.
        SourceCodeDialog::FindChangedRange(*made.base, next, made.prefix, made.suffix);
        // The reader's place: a line in the upper half, the caret on it.
        const int top = view->GetLineCount() > 40 ? 20 : 0;
        view->SetFirstVisibleLine(top);
        view->GotoLine(top);
        const int caretLine = view->LineFromPosition(view->GetCurrentPos());
        // Scintilla positions are byte offsets, like `prefix`. For a line past the end the
        // position is -1, which the cast turns into the largest size_t, so `below` is then false.
        const bool below = made.prefix > static_cast<std::size_t>(view->PositionFromLine(top + 30));
        ASSERT_TRUE(window->ApplyMadeText(window->NewestTicket(), made));
        EXPECT_EQ(shownBytes(), next);
        EXPECT_EQ(byteCount(), wxString::Format(wxS("%zu bytes"), next.size()));
        EXPECT_TRUE(view->GetReadOnly());
        // Replacing text must leave no undo step, or the reader could bring back an older text.
        EXPECT_FALSE(view->CanUndo());
        if (below && trial % 10 != 9) {
            // A change below the reader's place moves neither the view nor
            // the caret.
            EXPECT_EQ(view->GetFirstVisibleLine(), top);
            EXPECT_EQ(view->LineFromPosition(view->GetCurrentPos()), caretLine);
        }
        EXPECT_FALSE(window->ApplyMadeText(window->NewestTicket(), made)) << "one text per request";
        current = next;
    }
    // An emptied tab has no text to build on: the next text is set whole.
    window->UpdateSizeLabel();
    EXPECT_EQ(window->ShownUtf8(), nullptr);
    window->GenerateCurrentTab();
    SourceCodeDialog::MadeText made;
    // This base is a real earlier text, but the tab is empty now, so its shared ends cannot be
    // reused.
    made.base = first.text;
    made.text = std::make_shared<const std::string>("<svg/>");
    SourceCodeDialog::FindChangedRange(*made.base, *made.text, made.prefix, made.suffix);
    ASSERT_TRUE(window->ApplyMadeText(window->NewestTicket(), made));
    EXPECT_EQ(shownBytes(), "<svg/>");
    window->Destroy();
    wxYield();
}

TEST(SourceWindowClosing, CloseButtonAndCloseRequestReportThePlaceOnce)
{
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "Close button" : "close request");
        std::vector<wxPoint> places;
        auto* window = new SourceCodeDialog(
            nullptr, [](SourceCodeFormat) { return kXml; },
            [&places](SourceCodeDialog*, const wxPoint& place) { places.push_back(place); });
        window->Show();
        window->Move(40, 60);
        wxYield();
        // Read back after the yield, since a window manager may not place the window exactly at
        // (40, 60).
        const wxPoint where = window->GetPosition();
        if (byButton) {
            wxCommandEvent press(wxEVT_BUTTON, sw::kSourceCodeCloseId);
            press.SetEventObject(window->FindWindow(sw::kSourceCodeCloseId));
            window->GetEventHandler()->ProcessEvent(press);
        } else {
            window->Close();
        }
        wxYield();
        ASSERT_EQ(places.size(), 1u);
        EXPECT_EQ(places[0], where);
        // Deletion is deferred, so the yield above has to come first. The pointer is compared
        // here, not followed, because its window should be gone.
        EXPECT_EQ(wxTopLevelWindows.Find(window), nullptr) << "destroyed";
    }
}

}  // namespace source_window_test
