/*
 * Draws the themed item controls into bitmaps or builds them in a frame, then checks colours,
 * text, row heights and events. The free functions for colours and text layout are tested directly
 * with fixed inputs, while the controls are made as children of a local frame that deletes them
 * when it goes out of scope. Drawing tests share one path: a callback paints on a white bitmap,
 * the result becomes an image, and pixels are counted by colour. The protected paint callbacks are
 * reached through small derived structs, so no paint event is needed. The last test makes no
 * checks of its own and keeps pictures of the controls for both appearances.
 */
#include "themed_test_support.h"

#include "ui/ThemedItemControls.h"
#include "ui/ThemedItemText.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

using namespace sw;

namespace {

// The fourth colour differs from the white first one by a single step of blue, so a rule that
// returned one in place of the other would fail the comparison.
const OwnerDrawSystemColours kSystemColours{wxColour(255, 255, 255), wxColour(0, 0, 0), wxColour(0, 120, 215),
                                            wxColour(255, 255, 254), wxColour(109, 109, 109)};

// Draws `draw` on a white bitmap and returns the picture.
template <typename Draw> wxImage DrawOnWhite(int width, int height, Draw draw)
{
    wxBitmap bitmap(width, height, 24);
    {
        // The DC lives in its own block so that it lets go of the bitmap before the conversion
        // below reads it; a bitmap should not be read while it is still selected into a memory DC.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        draw(dc);
    }
    return bitmap.ConvertToImage();
}

// One channel below 200 is enough, so coloured text counts as well as black. Pale smoothing pixels
// such as (230, 230, 230) do not count. The test only makes sense on a light background.
bool IsInk(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 200 || image.GetGreen(x, y) < 200 || image.GetBlue(x, y) < 200;
}

// Opens the protected drawing callbacks to the tests.
struct OpenComboBox : qvThemedComboBox {
    using qvThemedComboBox::OnDrawItem;
    using qvThemedComboBox::qvThemedComboBox;
};
struct OpenChoice : qvThemedChoice {
    using qvThemedChoice::PaintThemedCombo;
    using qvThemedChoice::qvThemedChoice;
};
struct OpenBitmapComboBox : qvThemedBitmapComboBox {
    using qvThemedBitmapComboBox::OnDrawBackground;
    using qvThemedBitmapComboBox::OnDrawItem;
    using qvThemedBitmapComboBox::qvThemedBitmapComboBox;
};

}  // namespace

// Checks which rule wins when several apply. High contrast discards the owner's colours, and a
// disabled control or item beats selection: selected plus disabled keeps the owner's background
// and takes the grey text, not the highlight pair.
TEST(ThemedItemColours, RuleForEveryState)
{
    const wxColour customBack(40, 40, 40);
    const wxColour customText(220, 220, 220);
    // A default-constructed wxColour is invalid, which is how a caller says that it has no colour
    // to give.
    const wxColour none;
    struct Case {
        const char* what;
        wxColour back, text;
        bool enabled;
        unsigned state;
        bool highContrast;
        wxColour expectBack, expectText;
    } const cases[] = {
        {"custom colours", customBack, customText, true, 0, false, customBack, customText},
        {"no colours given", none, none, true, 0, false, kSystemColours.window, kSystemColours.windowText},
        {"selected", customBack, customText, true, kItemSelected, false, kSystemColours.highlight,
         kSystemColours.highlightText},
        {"selected but disabled item", customBack, customText, true, kItemSelected | kItemDisabled, false, customBack,
         kSystemColours.grayText},
        {"disabled control", customBack, customText, false, kItemSelected, false, customBack, kSystemColours.grayText},
        {"high contrast overrides custom colours", customBack, customText, true, 0, true, kSystemColours.window,
         kSystemColours.windowText},
        {"high contrast selected", customBack, customText, true, kItemSelected, true, kSystemColours.highlight,
         kSystemColours.highlightText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The function gets the system colours and the high contrast flag as arguments, so the
        // result does not depend on the settings of the machine that runs the test.
        const ThemedItemColours got =
            ChooseThemedItemColours(kSystemColours, c.back, c.text, c.enabled, c.state, c.highContrast);
        EXPECT_EQ(got.background, c.expectBack);
        EXPECT_EQ(got.text, c.expectText);
    }
}

TEST(ThemedItemColours, ControlColoursCountOnlyWhenTheOwnerSetThem)
{
    wxFrame frame(nullptr, wxID_ANY, "colours");
    wxWindow plain(&frame, wxID_ANY);
    // The defaults are read before either setter runs, because setting a colour is what makes it
    // count as the owner's.
    const ThemedItemColours defaults = GetThemedItemColours(&plain, 0);
    const OwnerDrawSystemColours system = OwnerDrawSystemColours::Read();
    // In high contrast the owner's colours are ignored, so the expectations below could not hold;
    // the test then ends without checking them.
    if (!IsHighContrastActive()) {
        EXPECT_EQ(defaults.background, system.window);
        plain.SetBackgroundColour(wxColour(1, 2, 3));
        plain.SetForegroundColour(wxColour(4, 5, 6));
        const ThemedItemColours custom = GetThemedItemColours(&plain, 0);
        EXPECT_EQ(custom.background, wxColour(1, 2, 3));
        EXPECT_EQ(custom.text, wxColour(4, 5, 6));
    }
}

TEST(ThemedItemText, LinesAreFlattenedAndTabsExpanded)
{
    // Tabs run to the next multiple of eight columns and are not a fixed number of blanks. In
    // "a\tb" the tab fills columns 1 to 7, seven blanks; after the eight letters of "abcdefgh" it
    // fills columns 8 to 15, eight blanks. A line break becomes one blank, and an ampersand stays
    // as it is.
    struct Case {
        const char* in;
        const char* out;
    } const cases[] = {
        {"plain", "plain"},          {"a\tb", "a       b"}, {"abcdefgh\tX", "abcdefgh        X"},
        {"two\nlines", "two lines"}, {"R&D", "R&D"},        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SingleLineItemText(c.in), wxString(c.out)) << c.in;
}

TEST(ThemedItemText, DrawsInsideTheInsetAndNothingWithoutRoom)
{
    wxFrame frame(nullptr, wxID_ANY, "text");
    // The rectangle is smaller than the 100 by 30 bitmap on every side, so text that spills over
    // any edge lands on white pixels where the loop finds it.
    const wxRect item(10, 5, 60, 20);
    const wxString wide = "A long item text that runs far beyond its rectangle";
    const wxImage image = DrawOnWhite(100, 30, [&](wxDC& dc) {
        dc.SetTextForeground(*wxBLACK);
        DrawItemText(&frame, dc, wide, item, 4);
    });
    int inside = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (!IsInk(image, x, y))
                continue;
            // With the inset of 4, ink may lie from x 14 to 69 and from y 5 to 24.
            EXPECT_TRUE(x >= item.x + 4 && x < item.x + item.width && y >= item.y && y < item.y + item.height)
                << x << "," << y;
            ++inside;
        }
    // Without this check a function that drew nothing would pass the loop above.
    EXPECT_GT(inside, 0);

    // Twice the inset of 4 uses up the whole width of 8, so not even part of a letter may appear.
    const wxImage none = DrawOnWhite(40, 30, [&](wxDC& dc) {
        dc.SetTextForeground(*wxBLACK);
        DrawItemText(&frame, dc, "text", wxRect(0, 0, 8, 20), 4);
    });
    EXPECT_EQ(themed_test::CountPixels(none, [&](int x, int y) { return IsInk(none, x, y); }), 0);
}

TEST(ThemedChoiceLayout, CentresShortensAndMirrors)
{
    wxBitmap bitmap(10, 10);
    // A memory DC needs a bitmap selected before it can measure text. Nothing is drawn, so the
    // bitmap's size does not matter.
    wxMemoryDC dc(bitmap);
    dc.SetFont(*wxNORMAL_FONT);
    const wxString word = "Width";
    // Positions are derived from the measured width, because the normal font differs between
    // systems and fixed pixel numbers would not hold.
    const int w = dc.GetTextExtent(word).GetWidth();
    const int m = 4;

    // Room for the text and its margins: left margin, or right for RTL.
    const wxRect roomy(0, 0, w + 2 * m + 10, 20);
    // The rectangle is w + 18 wide. Left to right the text starts at 4; right to left it starts at
    // w + 18 - 4 - w = 14, which leaves the margin of 4 on the right.
    EXPECT_EQ(LayoutChoiceItemText(dc, word, roomy, m, false).x, m);
    EXPECT_EQ(LayoutChoiceItemText(dc, word, roomy, m, true).x, roomy.width - m - w);
    EXPECT_EQ(LayoutChoiceItemText(dc, word, roomy, m, false).text, word);

    // Fits the rectangle but not between the margins: centred.
    const wxRect tight(0, 0, w + 3, 20);
    // The rectangle is w + 3 wide, less than the w + 8 that text and margins need. The text keeps
    // its full length and the 3 spare pixels are halved by integer division, which gives x = 1.
    const ChoiceItemTextLayout centred = LayoutChoiceItemText(dc, word, tight, m, false);
    EXPECT_EQ(centred.text, word);
    EXPECT_EQ(centred.x, 1);

    // Wider than the rectangle: ellipsized and kept inside both margins.
    const wxString wide = "An item whose text is much wider than its rectangle";
    // The rectangle starts at (7, 3) and not at the origin, so a layout that forgot to add the
    // offset would fail: x must be 7 + 4 = 11, and the shortened text may be at most 80 - 8 = 72
    // wide.
    const wxRect narrow(7, 3, 80, 20);
    const ChoiceItemTextLayout cut = LayoutChoiceItemText(dc, wide, narrow, m, false);
    EXPECT_NE(cut.text, wide);
    // Either form of ellipsis is accepted, the single character or three dots.
    EXPECT_TRUE(cut.text.EndsWith(wxString::FromUTF8("\xE2\x80\xA6")) || cut.text.EndsWith("..."))
        << cut.text.utf8_string();
    EXPECT_EQ(cut.x, narrow.x + m);
    EXPECT_LE(dc.GetTextExtent(cut.text).GetWidth(), narrow.width - 2 * m);
    EXPECT_EQ(cut.y, narrow.y + (narrow.height - dc.GetTextExtent(cut.text).GetHeight()) / 2);
}

TEST(ThemedChoice, PickingSendsAChoiceEventAndWidensTheBestSize)
{
    wxFrame frame(nullptr, wxID_ANY, "choice");
    wxArrayString items;
    items.Add("One");
    items.Add("Two");
    // The frame owns the control, so there is no delete; the pointer is valid until the frame
    // leaves scope.
    auto* choice = new qvThemedChoice(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, items);
    EXPECT_EQ(choice->GetName(), "choice");
    EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(choice->SetStringSelection("Two"));
    // An unknown string must report failure and leave the earlier selection alone, which the next
    // line confirms.
    EXPECT_FALSE(choice->SetStringSelection("Three"));
    EXPECT_EQ(choice->GetStringSelection(), "Two");

    int choiceEvents = 0;
    wxString picked;
    // Bound on the frame, not on the control, so the test also shows that the event travels up to
    // the parent as a command event does.
    frame.Bind(wxEVT_CHOICE, [&](wxCommandEvent& e) {
        ++choiceEvents;
        picked = e.GetString();
    });
    // Picking from the list is imitated by sending the control a combo box event by hand. The
    // control has to turn it into one choice event that carries the same string.
    wxCommandEvent pick(wxEVT_COMBOBOX, choice->GetId());
    pick.SetEventObject(choice);
    pick.SetInt(0);
    pick.SetString("One");
    // ProcessEvent runs the handlers before it returns, so the counter can be checked at once
    // without pumping events.
    choice->GetEventHandler()->ProcessEvent(pick);
    EXPECT_EQ(choiceEvents, 1);
    EXPECT_EQ(picked, "One");
    EXPECT_GT(choice->GetThemedListItemHeight(), choice->GetCharHeight());
}

TEST(ThemedComboHeights, MinimumHeightIsKeptElseBestHeight)
{
    wxFrame frame(nullptr, wxID_ANY, "heights");
    wxArrayString items;
    items.Add("100%");
    auto* free = new qvThemedChoice(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, items);
    ApplyThemedComboItemHeight(free);
    // With no minimum height set, the control ends up at the height it reports as its best size.
    EXPECT_EQ(free->GetSize().GetHeight(), free->GetBestSize().GetHeight());
    // A choice adds 4 device-independent pixels to the line height: at 96 DPI, a line of 16 gives
    // rows of 20.
    EXPECT_EQ(free->GetThemedListItemHeight(), free->FromDIP(4) + free->GetCharHeight());

    auto* fixed = new qvThemedChoice(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, items);
    // The -1 leaves the width open and fixes only the height, which must win over the best height.
    fixed->SetMinSize(wxSize(-1, 41));
    ApplyThemedComboItemHeight(fixed);
    EXPECT_EQ(fixed->GetSize().GetHeight(), 41);

    auto* zoom = new qvThemedComboBox(&frame, "100%", items);
    // Unlike the choice above, the editable combo box adds no padding to its list rows.
    EXPECT_EQ(zoom->GetThemedListItemHeight(), zoom->GetCharHeight());
    // A null control has to be accepted as a call that does nothing; the test only needs it to
    // return.
    ApplyThemedComboItemHeight(nullptr);
}

TEST(ThemedComboDrawing, SelectionFieldsDrawOnlyWhatTheyOwn)
{
    wxFrame frame(nullptr, wxID_ANY, "drawing");
    wxArrayString items;
    items.Add("Zoom item");
    auto* zoom = new OpenComboBox(&frame, "100%", items);
    // Black text is set so that IsInk is sure to see it if it is drawn on the white bitmap.
    zoom->SetForegroundColour(*wxBLACK);
    const wxRect rect(0, 0, 120, 24);
    // With the painting-control flag the call stands for the closed box, whose value its own text
    // field shows. Drawing the item here as well would put the text there twice, so no ink may
    // appear.
    const wxImage field =
        DrawOnWhite(120, 24, [&](wxDC& dc) { zoom->OnDrawItem(dc, rect, 0, wxODCB_PAINTING_CONTROL); });
    EXPECT_EQ(themed_test::CountPixels(field, [&](int x, int y) { return IsInk(field, x, y); }), 0);
    // The same item with flags 0 is a row of the open list and must be drawn, which also proves
    // that the blank result above comes from the flag.
    const wxImage listItem = DrawOnWhite(120, 24, [&](wxDC& dc) { zoom->OnDrawItem(dc, rect, 0, 0); });
    EXPECT_GT(themed_test::CountPixels(listItem, [&](int x, int y) { return IsInk(listItem, x, y); }), 0);

    auto* pictures = new OpenBitmapComboBox(&frame, wxEmptyString);
    pictures->SetBackgroundColour(wxColour(30, 30, 30));
    pictures->Append("Item", wxBitmapBundle());
    // The calls below pass index -1 for an empty selection, so the box must really have none
    // although it holds an item.
    ASSERT_EQ(pictures->GetSelection(), wxNOT_FOUND);
    // Background first, then item, or the fill would cover whatever the item call draws. Index -1
    // must not be used to look up a string or a picture.
    const wxImage empty = DrawOnWhite(120, 24, [&](wxDC& dc) {
        pictures->OnDrawBackground(dc, rect, -1, wxODCB_PAINTING_CONTROL);
        pictures->OnDrawItem(dc, rect, -1, wxODCB_PAINTING_CONTROL);
    });
    // Only the background: every pixel the control's background colour.
    EXPECT_EQ(
        themed_test::CountPixels(empty, [&](int x, int y) { return !themed_test::PixelIs(empty, x, y, 30, 30, 30); }),
        0);
}

TEST(ThemedBitmapComboBox, PicturesFollowTheirItems)
{
    wxFrame frame(nullptr, wxID_ANY, "pictures");
    auto* box = new qvThemedBitmapComboBox(&frame, wxEmptyString);
    // An 8 by 8 image gives a valid bundle, while a default-constructed one is invalid; IsOk is
    // therefore enough to tell which item has the picture.
    const wxBitmapBundle red = wxBitmapBundle::FromBitmap(wxBitmap(wxImage(8, 8)));
    box->Append("a", wxBitmapBundle());
    box->Append("b", red);
    // Inserting at 0 moves the others down: "first", "a", "b". The picture has to move with "b"
    // from index 1 to 2, and back to 1 once item 0 is deleted.
    box->Insert("first", wxBitmapBundle(), 0);
    EXPECT_FALSE(box->GetItemBitmap(0).IsOk());
    EXPECT_TRUE(box->GetItemBitmap(2).IsOk());
    box->Delete(0);
    EXPECT_TRUE(box->GetItemBitmap(1).IsOk());
    EXPECT_EQ(box->GetString(1), "b");
    box->Clear();
    // After Clear there is no item 0, and asking for its picture must still give an invalid
    // bundle.
    EXPECT_FALSE(box->GetItemBitmap(0).IsOk());
}

TEST(ThemedListBox, ItemsSelectionAndEvents)
{
    wxFrame frame(nullptr, wxID_ANY, "list");
    auto* list = new qvThemedListBox(&frame, wxID_ANY, wxSize(200, 120));
    list->Append("English");
    list->Append("Deutsch");
    // The rows are now Cestina, English, Deutsch, so "Deutsch" is selected at index 2.
    list->Insert("Cestina", 0);
    EXPECT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetItemCount(), 3u);
    EXPECT_TRUE(list->SetStringSelection("Deutsch"));
    EXPECT_EQ(list->GetSelection(), 2);
    // Deleting a row above the selection moves the selection with its text, from index 2 to 1.
    // Keeping the number would leave it past the end of the two remaining rows.
    list->Delete(0);
    EXPECT_EQ(list->GetStringSelection(), "Deutsch");
    // Row 1 is the selected one, so deleting it clears the selection and does not pass it on to a
    // neighbour.
    list->Delete(1);
    EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(list->FindString("English"), 0);
    list->Clear();
    EXPECT_EQ(list->GetItemCount(), 0u);
}

// Rows are as tall as a line of the list's font, the theme's until one is
// set, and follow each font set after (smaller, larger, back).
TEST(ThemedListBox, RowsFollowTheFontInForce)
{
    wxFrame frame(nullptr, wxID_ANY, "list");
    auto* list = new qvThemedListBox(&frame, wxID_ANY, wxSize(200, 400));
    for (int i = 0; i < 40; ++i)
        list->Append(wxString::Format("Row %d", i));
    // Rows 0, 1 and 7 are sampled so that a height which is right only for the first row is
    // noticed.
    auto rowsAre = [&](int height) {
        for (unsigned n : {0u, 1u, 7u}) {
            if (list->GetItemRect(n).height != height)
                return false;
        }
        return true;
    };
    const int themed = list->GetCharHeight();
    ASSERT_GT(themed, 0);
    EXPECT_TRUE(rowsAre(themed));
    const wxFont base = list->GetFont();
    for (const int points : {6, 28, 11}) {
        SCOPED_TRACE(points);
        // Each pass starts from the same base font, so only the point size changes between passes.
        wxFont font = base;
        font.SetPointSize(points);
        ASSERT_TRUE(list->SetFont(font));
        const int height = list->GetCharHeight();
        EXPECT_TRUE(rowsAre(height)) << "rows " << list->GetItemRect(0).height << ", a line " << height;
        // Rows added after the change take the same height.
        list->Append("later");
        // The new last row is scrolled into view before its rectangle is read, and the list then
        // goes back to the top because the next pass looks at rows 0, 1 and 7 again.
        list->ScrollToRow(list->GetCount() - 1);
        EXPECT_EQ(list->GetItemRect(list->GetCount() - 1).height, height);
        list->ScrollToRow(0);
    }
    EXPECT_NE(list->GetItemRect(0).height, 0);
}

TEST(ThemedComboField, FieldTextAndButtonFollowTheAppearance)
{
    struct Case {
        const char* what;
        int appearance;
        wxColour ownerBackground;  // invalid: the owner gives none
        wxColour field;
        int border;
        bool lightInk;
    } const cases[] = {
        {"light", kAppearanceLight, wxColour(), wxColour(250, 250, 250), 160, false},
        {"dark", kAppearanceDark, wxColour(), wxColour(30, 30, 30), 140, true},
        {"dark with the owner's colours", kAppearanceDark, wxColour(45, 45, 48), wxColour(45, 45, 48), 140, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the frame, so the controls are created while the appearance is in force
        // and are destroyed before the scope ends.
        themed_test::AppearanceScope scope(c.appearance);
        wxFrame frame(nullptr, wxID_ANY, "field");
        wxArrayString items;
        items.Add("Percent (%)");
        auto* choice = new OpenChoice(&frame, wxID_ANY, wxDefaultPosition, wxSize(140, 24), items);
        choice->SetSelection(0);
        auto* zoom = new qvThemedComboBox(&frame, "100%", items);
        if (c.ownerBackground.IsOk()) {
            for (wxWindow* box : {static_cast<wxWindow*>(choice), static_cast<wxWindow*>(zoom)}) {
                box->SetBackgroundColour(c.ownerBackground);
                box->SetForegroundColour(*wxWHITE);
            }
        }
        const wxSize size(140, 24);
        const wxImage shown = DrawOnWhite(size.x, size.y, [&](wxDC& dc) { choice->PaintThemedCombo(dc, size); });
        auto isField = [&](int x, int y) {
            return themed_test::PixelIs(shown, x, y, c.field.Red(), c.field.Green(), c.field.Blue(), 3);
        };
        auto isInk = [&](int x, int y) {
            // The mean of the three channels decides. A field of 250 or 30 is not ink in its own
            // case, and the border greys of 160 and 140 fall between the limits of 90 and 170, so
            // they count as neither light nor dark ink.
            const int level = (shown.GetRed(x, y) + shown.GetGreen(x, y) + shown.GetBlue(x, y)) / 3;
            return c.lightInk ? level > 170 : level < 90;
        };
        // Most of the control is the field; the text and the chevron stand
        // out from it, and the top edge is the frame's border.
        EXPECT_GT(themed_test::CountPixels(shown, isField), size.x * size.y / 2);
        // Text is looked for in columns 0 to 115 and the chevron from column 122 on; the columns
        // between are left out so that neither can be counted as the other.
        EXPECT_GT(themed_test::CountPixels(shown, [&](int x, int y) { return x < size.x - 24 && isInk(x, y); }), 20);
        EXPECT_GT(themed_test::CountPixels(shown, [&](int x, int y) { return x >= size.x - 18 && isInk(x, y); }), 3);
        EXPECT_TRUE(themed_test::PixelIs(shown, size.x / 2, 0, c.border, c.border, c.border, 3));

        // An editable box's own text field takes the field colours, the
        // owner's when it gave some.
        EXPECT_EQ(zoom->GetTextCtrl()->GetBackgroundColour(), c.field);
    }
}

TEST(ThemedComboField, TextFieldTakesTheNormalTextAgainOnceEnabled)
{
    // A box made disabled (the zoom box before any icon opens) shows its
    // value in the owner's text once it is enabled, not in the grey of a
    // disabled control.
    wxFrame frame(nullptr, wxID_ANY, "field");
    wxArrayString items;
    items.Add("100%");
    auto* zoom = new qvThemedComboBox(&frame, "100%", items);
    const wxColour text(60, 60, 60);
    zoom->SetForegroundColour(text);
    // Disabling, enabling and disabling again shows that the owner's colour is remembered through
    // the grey and that the grey returns, so neither state overwrites the other for good.
    zoom->Enable(false);
    EXPECT_EQ(zoom->GetTextCtrl()->GetForegroundColour(), OwnerDrawSystemColours::Read().grayText);
    zoom->Enable(true);
    EXPECT_EQ(zoom->GetTextCtrl()->GetForegroundColour(), text);
    zoom->Enable(false);
    EXPECT_EQ(zoom->GetTextCtrl()->GetForegroundColour(), OwnerDrawSystemColours::Read().grayText);
}

TEST(ThemedComboField, ScreenshotsLightAndDark)
{
    for (const int appearance : {kAppearanceLight, kAppearanceDark}) {
        themed_test::AppearanceScope scope(appearance);
        const bool dark = appearance == kAppearanceDark;
        wxFrame frame(nullptr, wxID_ANY, "field", wxPoint(20, 20), wxSize(200, 110));
        auto* panel = new wxPanel(&frame);
        panel->SetBackgroundColour(dark ? wxColour(32, 32, 32) : wxColour(240, 240, 240));
        wxArrayString items;
        items.Add("Pixels (px)");
        items.Add("Percent (%)");
        auto* button = new wxButton(panel, wxID_ANY, "Focus");
        auto* choice = new qvThemedChoice(panel, wxID_ANY, wxDefaultPosition, wxSize(140, 24), items);
        choice->SetSelection(1);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(button, 0, wxALL, 4);
        sizer->Add(choice, 0, wxALL, 4);
        sizer->Add(new qvThemedComboBox(panel, "100%", items), 0, wxALL, 4);
        panel->SetSizer(sizer);
        frame.Show();
        frame.Layout();
        // The button takes the focus so that the pictures show both fields in their unfocused
        // look.
        button->SetFocus();
        themed_test::KeepWindowScreenshot(&frame, dark ? "themed_combo_field_dark" : "themed_combo_field_light");
        // The list drops over the window, so the window's picture holds it.
        choice->Popup();
        // The list needs events to be handled before it is on screen; a picture taken straight
        // after Popup could miss it.
        themed_test::SettleWindows();
        themed_test::KeepWindowScreenshot(&frame, dark ? "themed_combo_list_dark" : "themed_combo_list_light");
        // The list is closed and events run once more before the frame and its children are
        // destroyed at the end of the pass.
        choice->Dismiss();
        themed_test::SettleWindows(5);
    }
}
