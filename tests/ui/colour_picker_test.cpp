// The colour picker: its whole-number conversions (a table, and against a
// second conversion written the textbook way on sampled colours), the hue
// strip and square under real drags, the dialog's views driven by typing,
// Return and clicks, the recent-colour rows, ChooseColour with either
// chooser, and the gradient bitmap the gradient swatches draw with.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <functional>

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "bitmaps_wx_app.h"
#include "common/paint/PaintColors.h"
#include "common/settings/Settings.h"
#include "dialog_input_support.h"
#include "support/ModalDriver.h"
#include "ui/ColorPickerDialog.h"
#include "ui/ColourPickerControls.h"
#include "ui/ColourTextButton.h"
#include "ui/GradientBitmap.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "ui/qvMessageBox.h"

using namespace sw;
using dialog_input::Settle;

namespace {

// ---- conversions --------------------------------------------------------

TEST(ColourConversions, Table)
{
    // For 10, 20, 30 the largest is 30 and the smallest 10: hue 210, saturation 20 / 30 = 66.7 to
    // 67, brightness 30 / 255 = 11.8 to 12. Greys have no hue and report 0, and black has
    // saturation 0 as well.
    const struct {
        RgbTriple rgb;
        HsbTriple hsb;
    } toHsb[] = {
        {{10, 20, 30}, {210, 67, 12}},
        {{128, 128, 128}, {0, 0, 50}},
        {{255, 0, 0}, {0, 100, 100}},
        {{0, 0, 0}, {0, 0, 0}},
        {{255, 255, 255}, {0, 0, 100}},
        {{255, 0, 4}, {359, 100, 100}},
        {{255, 255, 0}, {60, 100, 100}},  // red wins the tie
        {{0, 255, 255}, {180, 100, 100}},  // green wins the tie
    };
    for (const auto& c : toHsb)
        EXPECT_EQ(RgbToHsv(c.rgb), c.hsb) << c.rgb.red << "," << c.rgb.green << "," << c.rgb.blue;

    // The way back is not exact: brightness 12 is 0.12 * 255 = 30.6, so the blue that was 30
    // returns as 31. Hues outside one turn wrap, 360 to 0 and -60 to 300.
    const struct {
        HsbTriple hsb;
        RgbTriple rgb;
    } toRgb[] = {
        {{210, 67, 12}, {10, 20, 31}},
        {{0, 0, 50}, {128, 128, 128}},
        {{360, 100, 100}, {255, 0, 0}},
        {{0, 100, 100}, {255, 0, 0}},
        {{359, 100, 100}, {255, 0, 4}},
        {{123, 0, 40}, {102, 102, 102}},  // no saturation: grey whatever the hue
        {{-60, 100, 100}, {255, 0, 255}},
    };
    for (const auto& c : toRgb)
        EXPECT_EQ(HsvToRgb(c.hsb), c.rgb) << c.hsb.hue << "," << c.hsb.saturation << "," << c.hsb.brightness;
}

// The textbook forms: hue from the chroma-relative differences in sixths
// of a turn, RGB from the chroma and the second-largest component.
double TextbookHue(double r, double g, double b)
{
    // The components run from 0 to 1 and the result from 0 up to, but not including, 360.
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // A grey would divide by zero below, so its hue is 0 by definition.
    if (mx == mn)
        return 0.0;
    const double rc = (mx - r) / (mx - mn), gc = (mx - g) / (mx - mn), bc = (mx - b) / (mx - mn);
    // The equality tests are exact because mx is a copy of one of the three. Red is tried before
    // green and green before blue, which settles ties. For 10, 20, 30 blue is largest: 4 + 0.5 - 1
    // = 3.5 sixths, or 210 degrees.
    double h = r == mx ? bc - gc : g == mx ? 2.0 + rc - bc : 4.0 + gc - rc;
    // Adding a turn before taking the remainder brings negative hues back into range: 255, 0, 4
    // gives about -0.016 sixths, which becomes 359.06 degrees and not -0.94.
    h = std::fmod(h / 6.0 + 1.0, 1.0);
    return h * 360.0;
}

void TextbookRgb(double hue, double s, double v, double out[3])
{
    // Saturation and brightness run from 0 to 1, and the results from 0 to 255 are left unrounded
    // so that AgreesRounded can see how near a half they are. For hue 210, 0.67 and 0.12 they are
    // about 10.1, 20.3 and 30.6.
    const double c = v * s;
    // The remainder puts hue 360 into the first sector with 0; without it 360 would reach the last
    // branch as sector 6.
    const double hp = std::fmod(hue / 60.0, 6.0);
    // The second-largest component rises and falls in turn over the sectors. At hue 210 hp is 3.5,
    // so x is half the chroma.
    const double x = c * (1.0 - std::fabs(std::fmod(hp, 2.0) - 1.0));
    const double m = v - c;
    double r = 0, g = 0, b = 0;
    if (hp < 1) r = c, g = x;
    else if (hp < 2) r = x, g = c;
    else if (hp < 3) g = c, b = x;
    else if (hp < 4) g = x, b = c;
    else if (hp < 5) r = x, b = c;
    else r = c, b = x;
    out[0] = (r + m) * 255.0;
    out[1] = (g + m) * 255.0;
    out[2] = (b + m) * 255.0;
}

// Equal after rounding, or the exact value sits on a rounding half where
// the two computations may round either way.
bool AgreesRounded(int got, double exact)
{
    if (got == std::lround(exact))
        return true;
    // An exact 127.5 rounds to 128, but 127 is accepted too; 126 is not, and neither is 127 for an
    // exact 127.6.
    return std::fabs(std::fabs(exact - std::floor(exact)) - 0.5) < 1e-7 && std::abs(got - std::lround(exact)) == 1;
}

TEST(ColourConversions, AgreeWithTextbookFormsOnSampledColours)
{
    int checked = 0;
    // The steps 15 and 17 divide 255, so red and green reach both ends of their range, while blue
    // stops at 247. That makes 18 * 16 * 20 = 5760 colours.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 13) {
                const HsbTriple hsb = RgbToHsv({r, g, b});
                const double mx = std::max({r, g, b}) / 255.0, mn = std::min({r, g, b}) / 255.0;
                const double hue = TextbookHue(r / 255.0, g / 255.0, b / 255.0);
                ASSERT_TRUE(AgreesRounded(hsb.hue, hue)) << r << "," << g << "," << b << " hue " << hsb.hue;
                // Black has no largest component to divide by, so its expected saturation is set
                // to 0.
                ASSERT_TRUE(AgreesRounded(hsb.saturation, mx > 0 ? (mx - mn) / mx * 100.0 : 0.0));
                ASSERT_TRUE(AgreesRounded(hsb.brightness, mx * 100.0));
                ++checked;
            }
    // 52 hues up to 357, 12 saturations and 10 brightnesses up to 99 add 6240 triples. The full
    // values 360 and 100 are left to the table test.
    for (int h = 0; h <= 360; h += 7)
        for (int s = 0; s <= 100; s += 9)
            for (int v = 0; v <= 100; v += 11) {
                double exact[3];
                TextbookRgb(h, s / 100.0, v / 100.0, exact);
                const RgbTriple rgb = HsvToRgb({h, s, v});
                ASSERT_TRUE(AgreesRounded(rgb.red, exact[0]) && AgreesRounded(rgb.green, exact[1]) &&
                            AgreesRounded(rgb.blue, exact[2]))
                    << h << "," << s << "," << v << " gives " << rgb.red << "," << rgb.green << "," << rgb.blue;
                ++checked;
            }
    EXPECT_GT(checked, 0);
}

TEST(ColourConversions, CmykAndHtmlText)
{
    // K is 100 - 11.8 = 88.2, to 88, and the others are relative to the largest component: (30 -
    // 10) / 30 gives 67, (30 - 20) / 30 gives 33.
    EXPECT_EQ(RgbToCmyk({10, 20, 30}), (CmykQuad{67, 33, 0, 88}));
    // With black the largest component is 0, so the division for C, M and Y has to be avoided and
    // they read 0.
    EXPECT_EQ(RgbToCmyk({0, 0, 0}), (CmykQuad{0, 0, 0, 100}));
    EXPECT_EQ(CmykToRgb({40, 70, 10, 100}), (RgbTriple{0, 0, 0}));
    EXPECT_EQ(CmykToRgb({0, 0, 0, 0}), (RgbTriple{255, 255, 255}));

    for (const char* good : {"f80", " #abc ", "#AABBCC", "0a141e"})
        EXPECT_TRUE(IsValidHtmlColor(good)) << good;
    // Only three or six digits pass, after at most one hash. A blank is accepted around the text
    // but not inside it.
    for (const char* bad : {"#ab", "abcd", "##abc", "12345g", "", "#", "ff 880"})
        EXPECT_FALSE(IsValidHtmlColor(bad)) << bad;
    // Each short digit is doubled: f80 stands for FF 88 00, which is 255, 136, 0.
    EXPECT_EQ(ParseHtmlColor("f80"), wxColour(255, 136, 0));
    EXPECT_FALSE(ParseHtmlColor("##abc").IsOk());
    EXPECT_EQ(NormalizeHtmlColor(" #abc "), "AABBCC");
}

// ---- controls -----------------------------------------------------------

struct ControlFrame {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "controls");
    std::vector<int> payloads;
    ControlFrame()
    {
        // Command events climb from a control to its parents, so the frame hears what its child
        // control reports. The handler keeps the address of this object, which must therefore stay
        // where it is.
        frame->Bind(wxEVT_SLIDER, [this](wxCommandEvent& e) { payloads.push_back(e.GetInt()); });
    }
    ~ControlFrame()
    {
        // Destroy only schedules the deletion of a top-level window. The yield lets queued events
        // run while the members they may write to still exist.
        frame->Destroy();
        wxYield();
    }
};

// Presses at `from`, moves to `to` in a few steps and releases there
// (client points of `window`).
void Drag(wxWindow* window, wxPoint from, wxPoint to)
{
    const wxPoint a = window->ClientToScreen(from), b = window->ClientToScreen(to);
    dialog_input::MovePointer(a);
    dialog_input::PressButton();
    // Multiplying before dividing makes the fourth step land exactly on the end point. That point
    // may lie outside the window, which is how the clamping tests use it.
    for (int step = 1; step <= 4; ++step)
        dialog_input::MovePointer(a + (b - a) * step / 4);
    dialog_input::ReleaseButton();
}

TEST(PickerControls, HueStripRowsAndClampedDrags)
{
    ControlFrame host;
    // The only child of a frame is stretched over its client area, so the strip is as high as the
    // client size set next.
    auto* bar = new HueBar(host.frame);
    host.frame->SetClientSize(200, 400);
    host.frame->Show();
    dialog_input::WaitShown(host.frame);
    const int h = bar->GetClientSize().y;
    // The top and the bottom row must differ for the two ends of the hue range to be told apart.
    ASSERT_GT(h, 1);

    // Hue grows upwards: the top row is 359 and the bottom row 0.
    bar->SetHueFromY(0);
    EXPECT_EQ(bar->hue, 359);
    bar->SetHueFromY(h - 1);
    EXPECT_EQ(bar->hue, 0);
    bar->SetHueFromY(h - 1);
    EXPECT_EQ(host.payloads, (std::vector<int>{359, 0, 0})) << "every set is reported, changed or not";

    host.payloads.clear();
    // The pointer ends 80 pixels under the strip, where its moves reach the strip only through the
    // mouse capture. The checks after it make sure that the capture is given up on release.
    Drag(bar, {5, h / 2}, {5, h + 80});
    ASSERT_FALSE(host.payloads.empty());
    EXPECT_EQ(host.payloads.back(), 0) << "a drag below the strip clamps to its bottom row";
    EXPECT_FALSE(bar->dragging);
    EXPECT_FALSE(bar->HasCapture());
    Drag(bar, {5, h / 2}, {5, -80});
    EXPECT_EQ(host.payloads.back(), 359);
}

TEST(PickerControls, SquarePayloadsAndTinyBox)
{
    ControlFrame host;
    auto* box = new SatValBox(host.frame);
    host.frame->SetClientSize(400, 400);
    host.frame->Show();
    dialog_input::WaitShown(host.frame);
    const wxSize size = box->GetClientSize();
    // Brightness falls from 100 at the top to 0 at the bottom, so 14 hundredths of the way down is
    // 86.
    const int y86 = static_cast<int>(std::lround(0.14 * (size.y - 1)));
    box->SetFromPoint({size.x + 40, y86});
    EXPECT_EQ(box->saturation, 100);
    EXPECT_EQ(box->value, 86);
    // The payload packs saturation * 256 + brightness: 100 * 256 + 86 = 25686.
    EXPECT_EQ(host.payloads.back(), 25686);

    host.payloads.clear();
    Drag(box, {size.x / 2, size.y / 2}, {-50, size.y + 50});
    ASSERT_FALSE(host.payloads.empty());
    EXPECT_EQ(host.payloads.back(), PackSatVal(0, 0)) << "clamped to the bottom-left corner";
    EXPECT_EQ(box->hue, 214) << "the mouse never changes the hue";

    // With one pixel the range, size - 1, is 0 and cannot be divided by; both values come out as 0
    // instead.
    box->SetSize(1, 1);
    box->SetFromPoint({0, 0});
    EXPECT_EQ(box->saturation, 0);
    EXPECT_EQ(box->value, 0);
    EXPECT_EQ(host.payloads.back(), 0);
}

wxImage DrawnSquare(int width, int height, int hue)
{
    // A depth of 24 leaves out alpha, so the image holds just the colours that were drawn.
    wxBitmap bitmap(width, height, 24);
    {
        // The inner block ends the device context, and with it the bitmap's selection, before the
        // bitmap is converted.
        wxMemoryDC dc(bitmap);
        DrawSatValBitmap(dc, wxRect(0, 0, width, height), hue);
    }
    return bitmap.ConvertToImage();
}

TEST(PickerControls, StripAndSquarePictures)
{
    // With 361 rows each row is one whole hue, 360 minus the row number, so both ends are red and
    // hue 120 is on row 240.
    wxBitmap strip(10, 361, 24);
    {
        wxMemoryDC dc(strip);
        DrawHueBarBitmap(dc, wxRect(0, 0, 10, 361));
    }
    const wxImage stripImage = strip.ConvertToImage();
    const auto rgbAt = [](const wxImage& image, int x, int y) {
        return RgbTriple{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
    };
    EXPECT_EQ(rgbAt(stripImage, 3, 0), (RgbTriple{255, 0, 0}));
    EXPECT_EQ(rgbAt(stripImage, 3, 360), (RgbTriple{255, 0, 0}));
    EXPECT_EQ(rgbAt(stripImage, 3, 180), (RgbTriple{0, 255, 255})) << "hue 180 halfway";
    EXPECT_EQ(rgbAt(stripImage, 3, 240), (RgbTriple{0, 255, 0})) << "hue 120 lies 240 rows down";
    EXPECT_EQ(rgbAt(stripImage, 3, 300), (RgbTriple{255, 255, 0})) << "hue 60";

    // An odd size computes its last row and column at the ends of the ranges.
    const wxImage odd = DrawnSquare(101, 101, 120);
    // Saturation grows to the right and brightness upwards: the top right corner is the pure hue,
    // the top left one white and the bottom right one black.
    EXPECT_EQ(rgbAt(odd, 100, 0), (RgbTriple{0, 255, 0}));
    EXPECT_EQ(rgbAt(odd, 0, 0), (RgbTriple{255, 255, 255}));
    EXPECT_EQ(rgbAt(odd, 100, 100), (RgbTriple{0, 0, 0}));
    EXPECT_EQ(rgbAt(odd, 1, 1), rgbAt(odd, 0, 0)) << "one colour per 2 x 2 block";
    // An even one fills its edge from the last computed block.
    const wxImage even = DrawnSquare(100, 100, 120);
    EXPECT_EQ(rgbAt(even, 99, 0), HsvToRgb({120, 99, 100})) << "column 98 of 99: saturation 99";
    EXPECT_EQ(rgbAt(even, 99, 99), rgbAt(even, 98, 98));
    // The last row computed is 98 of 99, which is 99 hundredths of the way down, so the bottom row
    // has brightness 1 and is not quite black.
    EXPECT_EQ(rgbAt(even, 0, 99), HsvToRgb({120, 0, 1}));
    // The cache follows its key: a new hue redraws.
    EXPECT_EQ(rgbAt(DrawnSquare(101, 101, 240), 100, 0), (RgbTriple{0, 0, 255}));
}

// ---- the picker ----------------------------------------------------------

struct RecentColoursScope {
    // Replaces the one list the whole program shares and empties it afterwards. The dialog builds
    // its swatch rows in its constructor, so the scope has to be set up first.
    explicit RecentColoursScope(std::vector<Colour> colours) { RecentColours() = std::move(colours); }
    ~RecentColoursScope() { RecentColours().clear(); }
};

// Starts from default settings with one flag changed and ends with plain defaults, so settings
// made before the scope are not brought back.
struct SettingsScope {
    explicit SettingsScope(bool picker)
    {
        Settings settings;
        settings.useQuorvelColorPicker = picker;
        SetCurrentSettings(settings);
    }
    ~SettingsScope() { SetCurrentSettings(Settings{}); }
};

// The index runs over the fields in dialog order: 0 to 2 are hue, saturation and brightness, 3 to
// 5 red, green and blue, 6 to 9 C, M, Y and K.
int Field(ColorPickerDialog& dialog, int index) { return static_cast<int>(dialog.GetChannelField(index)->GetValue()); }

RgbTriple Current(ColorPickerDialog& dialog)
{
    const wxColour& c = dialog.GetCurrentColour();
    return {c.Red(), c.Green(), c.Blue()};
}

// Selecting everything makes the typed text replace the old value, and Settle lets the focus
// arrive before the keys do. Tab then ends the entry by leaving the field.
void TypeInto(wxQvSpinCtrlDouble* field, const char* text)
{
    field->SetFocusAndSelectAll();
    Settle();
    dialog_input::Type(text);
    dialog_input::Key(WXK_TAB);
}

TEST(ColourPicker, OpensShowingEveryViewAndFollowsTheFields)
{
    RecentColoursScope recent({});
    ColorPickerDialog dialog(nullptr, wxColour(10, 20, 30), "Pick");
    const int result = modal_test::RunModal(dialog, [&](wxDialog&) {
        // The values that the conversion tests derive for 10, 20, 30, here read from the ten
        // fields.
        const int expected[] = {210, 67, 12, 10, 20, 30, 67, 33, 0, 88};
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(Field(dialog, i), expected[i]) << "field " << i;
        EXPECT_EQ(dialog.GetHtmlField()->GetValue(), "0A141E");
        // The HTML field opens focused and fully selected, so that typing replaces the colour at
        // once. The next test types without a click and depends on it.
        EXPECT_EQ(wxWindow::FindFocus(), dialog.GetHtmlField()->GetTextCtrl());
        EXPECT_EQ(dialog.GetHtmlField()->GetTextCtrl()->GetStringSelection(), "0A141E");
        // The start colour is shown exactly, blue 30 and not 31, because it has not been through
        // the HSB fields yet.
        EXPECT_EQ(Current(dialog), (RgbTriple{10, 20, 30}));
        EXPECT_EQ(dialog.GetHueBar()->hue, 210);
        EXPECT_EQ(dialog.GetSatValBox()->saturation, 67);

        TypeInto(dialog.GetChannelField(0), "100");
        EXPECT_EQ(Current(dialog), HsvToRgb({100, 67, 12}));
        EXPECT_EQ(dialog.GetHueBar()->hue, 100);
        // Entering the old hue again does not bring the old colour back: it is rebuilt from 210,
        // 67, 12, so blue becomes 31 and the HTML text ends in 1F.
        TypeInto(dialog.GetChannelField(0), "210");
        EXPECT_EQ(Current(dialog), (RgbTriple{10, 20, 31})) << "back through the whole-number triple";
        EXPECT_EQ(dialog.GetHtmlField()->GetValue(), "0A141F");

        // An RGB edit is kept as typed, 200 and not a rounded neighbour, and the hue is worked out
        // from it.
        TypeInto(dialog.GetChannelField(4), "200");
        EXPECT_EQ(Current(dialog), (RgbTriple{10, 200, 31}));
        EXPECT_EQ(Field(dialog, 0), RgbToHsv({10, 200, 31}).hue);

        TypeInto(dialog.GetChannelField(9), "100");
        EXPECT_EQ(Current(dialog), (RgbTriple{0, 0, 0})) << "K 100 is black whatever C, M and Y";
        EXPECT_GT(Field(dialog, 6) + Field(dialog, 7) + Field(dialog, 8), 0) << "C, M and Y keep what was typed over";
        dialog_input::Key(WXK_ESCAPE);
    });
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST(ColourPicker, HtmlFieldAppliesAsTypedAndOkNormalises)
{
    RecentColoursScope recent({});
    SettingsScope settings(true);
    wxColour colour(10, 20, 30);
    wxString title;
    // Starts as true, so the check at the end also fails if the dialog never opened.
    bool hadParent = true;
    // ChooseColour does not return until its dialog closes, so the second function does the typing
    // and clicking while the first one is still waiting.
    const int confirmed = modal_test::RunOpened<ColorPickerDialog>(
        [&] { return ChooseColour(nullptr, colour, wxString()) ? 1 : 0; },
        [&](ColorPickerDialog& dialog) {
            title = dialog.GetTitle();
            hadParent = dialog.GetParent() != nullptr;
            // The single f and the pair f8 are not valid colours; only the third key completes
            // one.
            dialog_input::Type("f80");
            EXPECT_EQ(Current(dialog), (RgbTriple{255, 136, 0})) << "applied as typed";
            EXPECT_EQ(dialog.GetHtmlField()->GetValue(), "f80") << "the field keeps the typed text";
            EXPECT_EQ(Field(dialog, 3), 255);
            // OK rewrites the field in its normal form, six capital digits without a hash.
            dialog_input::Click(dialog.FindWindow(wxID_OK));
            EXPECT_EQ(dialog.GetHtmlField()->GetValue(), "FF8800");
        });
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(colour, wxColour(255, 136, 0));
    // An empty caption passed to ChooseColour is replaced by this one.
    EXPECT_EQ(title, "Choose color");
    EXPECT_FALSE(hadParent) << "no main window, no parent";
}

// Ends the next message box that opens with OK and keeps its text.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer()
    {
        // A modal box blocks the code that caused it, so the answer has to come from a timer,
        // which keeps firing in the box's own event loop.
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            // A box can be on screen just before its modal loop starts, and EndModal is only
            // allowed once it is running. Such a box is left for a later tick.
            if (auto* box = modal_test::FindShownDialog<qvMessageBoxDialog>(); box && box->IsModal()) {
                texts.push_back(box->GetMessageText());
                box->EndModal(wxID_OK);
            }
        });
        m_timer.Start(10);
    }
    // Declared ahead of the timer, so the timer is destroyed first and cannot add to a vector that
    // is gone.
    std::vector<wxString> texts;

private:
    wxTimer m_timer;
};

TEST(ColourPicker, InvalidHtmlIsRefusedAndTheDialogStays)
{
    RecentColoursScope recent({});
    ColorPickerDialog dialog(nullptr, wxColour(10, 20, 30), "Pick");
    // Must be running before the first Return, as the box that key opens would otherwise wait for
    // a click.
    MessageBoxAnswerer answerer;
    const int result = modal_test::RunModal(dialog, [&](wxDialog&) {
        int asked = 0;
        for (const char* text : {"#ab", "abcd", "##abc", "12345g"}) {
            dialog.GetHtmlField()->SetFocusAndSelectAll();
            dialog_input::Type(text);
            const RgbTriple typed = Current(dialog);  // a valid prefix ("abc") applied as it was typed
            dialog_input::Key(WXK_RETURN);
            ++asked;
            // The box opens and closes while events are pumped, so the count of collected texts
            // tells when this round's refusal is over.
            real_input::PumpUntil([&] { return answerer.texts.size() >= std::size_t(asked); }, 5000);
            ASSERT_EQ(answerer.texts.size(), std::size_t(asked)) << text;
            EXPECT_EQ(answerer.texts.back(), "Please enter a valid HTML color:\n#RGB or #RRGGBB (hex digits only).");
            EXPECT_TRUE(dialog.IsModal()) << text;
            EXPECT_EQ(Current(dialog), typed) << "refused text changes nothing: " << text;
            EXPECT_EQ(dialog.GetHtmlField()->GetValue(), text) << "left as typed";
        }
        dialog.GetHtmlField()->SetFocusAndSelectAll();
        // The blanks are part of what is typed, and the colour still applies: each digit doubled
        // gives AA BB CC, or 170, 187, 204.
        dialog_input::Type(" #abc ");
        EXPECT_EQ(Current(dialog), (RgbTriple{170, 187, 204}));
        dialog_input::Key(WXK_RETURN);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetHtmlField()->GetValue(), "AABBCC");
    // One box for each of the four refused texts, and none for the last one, which was accepted.
    EXPECT_EQ(answerer.texts.size(), 4u);
}

TEST(ColourPicker, RecentColourRowsAndThePreviewRestore)
{
    {
        RecentColoursScope none({});
        ColorPickerDialog empty(nullptr, *wxRED, "Pick");
        // The rows exist once the dialog is constructed, so it need not be shown for this.
        EXPECT_EQ(empty.GetSwatchRows()->GetItemCount(), 0u);
        EXPECT_FALSE(empty.FindWindow(kFirstRecentColourId));
    }
    std::vector<Colour> colours;
    // 44 entries fill two rows of 22, and each has its own red and green, so a click on the wrong
    // swatch shows in the result.
    for (int i = 0; i < 44; ++i)
        colours.emplace_back(static_cast<unsigned char>(i * 5), static_cast<unsigned char>(200 - i * 4), 90, 255);
    colours[5] = Colour();  // a settings value that did not read as a colour
    RecentColoursScope recent(colours);
    // The dialog is built anew after each change of appearance and must behave the same in both.
    for (int appearance : {kAppearanceLight, kAppearanceDark}) {
        modal_test::UseAppearance(appearance);
        ColorPickerDialog dialog(nullptr, wxColour(10, 20, 30), "Pick");
        const int result = modal_test::RunModal(dialog, [&](wxDialog&) {
            Settle();
            wx_gui_test::KeepWindowShot(&dialog, appearance == kAppearanceDark ? "picker-dark" : "picker-light");
            ASSERT_EQ(dialog.GetSwatchRows()->GetItemCount(), 2u);
            for (wxSizerItem* row : dialog.GetSwatchRows()->GetChildren())
                EXPECT_EQ(row->GetSizer()->GetItemCount(), 22u);
            // The last of the 44 swatches has the number 6143, and the number after it is not
            // used.
            EXPECT_TRUE(dialog.FindWindow(6143));
            EXPECT_FALSE(dialog.FindWindow(6144));
            // The entry that is no colour keeps its place in the row, shown white, so the swatches
            // after it are not moved up by one.
            wxWindow* unreadable = dialog.FindWindow(kFirstRecentColourId + 5);
            EXPECT_EQ(unreadable->GetBackgroundColour(), *wxWHITE);
            dialog_input::Click(unreadable);
            EXPECT_EQ(Current(dialog), (RgbTriple{10, 20, 30})) << "inert";

            dialog_input::Click(dialog.FindWindow(kFirstRecentColourId + 3));
            // Entry 3 is 15, 200 - 12 = 188, 90. Choosing it goes through the whole-number HSB
            // triple 146, 92, 74, which returns as 15, 189, 90, so the expectation takes the same
            // way.
            EXPECT_EQ(Current(dialog), HsvToRgb(RgbToHsv({15, 188, 90})));

            // The preview's place on the screen is read only after layout is done, or the two
            // clicks would be aimed at the wrong spot.
            real_input::AwaitLaidOut(dialog.GetPreviewPanel());
            const wxRect preview = dialog.GetPreviewPanel()->GetScreenRect();
            dialog_input::ClickAt(wxPoint(preview.GetLeft() + preview.GetWidth() / 2, preview.GetTop() + 5));
            EXPECT_EQ(Current(dialog), HsvToRgb(RgbToHsv({15, 188, 90}))) << "the upper half does nothing";
            // The lower half takes the dialog back to its start colour. Blue is 31 and not 30,
            // because the restore also goes through 210, 67, 12.
            dialog_input::ClickAt(wxPoint(preview.GetLeft() + preview.GetWidth() / 2, preview.GetBottom() - 5));
            EXPECT_EQ(Current(dialog), (RgbTriple{10, 20, 31})) << "the start colour through HSB";
            dialog_input::Key(WXK_ESCAPE);
        });
        EXPECT_EQ(result, wxID_CANCEL);
    }
    // The loop ends with the dark appearance, so the light one is set again for the tests that
    // follow.
    modal_test::UseAppearance(kAppearanceLight);
}

// The square, the strip and the preview draw the focus mark while they hold
// the focus, and only then; the keys move the focused square and strip,
// the fields following.
TEST(ColourPicker, FocusedSquareStripAndPreviewShowTheMarkAndTakeTheKeys)
{
    RecentColoursScope recent({});
    ColorPickerDialog dialog(nullptr, wxColour(255, 0, 0), "Pick");
    modal_test::RunModal(dialog, [&](wxDialog&) {
        real_input::AwaitLaidOut(dialog.GetPreviewPanel());
        const int inset = ScaleForDpi(2);
        wxWindow* const controls[] = {dialog.GetSatValBox(), dialog.GetHueBar(), dialog.GetPreviewPanel()};
        const char* const names[] = {"square", "strip", "preview"};
        for (wxWindow* control : controls)
            EXPECT_FALSE(wx_gui_test::ShowsFocusMark(control, inset)) << "no mark while the HTML field has the focus";
        for (int i = 0; i < 3; ++i) {
            controls[i]->SetFocus();
            // A change of focus is only complete after events have run, and the mark is drawn from
            // it, so the test waits before it looks.
            ASSERT_TRUE(real_input::PumpUntil([&] { return wxWindow::FindFocus() == controls[i]; })) << names[i];
            modal_test::KeepDialogShot(&dialog, wxString::Format("picker-focus-%s", names[i]));
            EXPECT_TRUE(wx_gui_test::ShowsFocusMark(controls[i], inset)) << names[i] << " focused";
            // The other two are checked each time, which catches a mark left behind when the focus
            // moves on.
            for (int j = 0; j < 3; ++j) {
                if (j != i) {
                    EXPECT_FALSE(wx_gui_test::ShowsFocusMark(controls[j], inset))
                        << names[j] << " while the " << names[i] << " has the focus";
                }
            }
            // The hue, saturation and brightness fields after each key.
            const struct {
                int key;
                HsbTriple fields;
            } steps[2][4] = {{{WXK_LEFT, {0, 99, 100}}, {WXK_DOWN, {0, 99, 99}}, {WXK_RIGHT, {0, 100, 99}},
                              {WXK_UP, {0, 100, 100}}},
                             {{WXK_UP, {1, 100, 100}}, {WXK_PAGEUP, {11, 100, 100}}, {WXK_PAGEDOWN, {1, 100, 100}},
                              {WXK_DOWN, {0, 100, 100}}}};
            // The preview has no key steps, and the table has just two rows, so index 2 would read
            // past its end.
            if (i == 2)
                continue;
            for (const auto& step : steps[i]) {
                dialog_input::Key(step.key);
                // Keys are delivered through the event loop, so the fields are polled until all
                // three agree with the step.
                EXPECT_TRUE(real_input::PumpUntil([&] {
                    return HsbTriple{Field(dialog, 0), Field(dialog, 1), Field(dialog, 2)} == step.fields;
                })) << names[i] << " key " << step.key << ": " << Field(dialog, 0) << " " << Field(dialog, 1) << " "
                    << Field(dialog, 2);
            }
            EXPECT_EQ(Current(dialog), (RgbTriple{255, 0, 0})) << names[i];
        }
        dialog_input::Key(WXK_ESCAPE);
    });
}

TEST(ColourPicker, DragsOnTheSquareAndStripChangeTheColour)
{
    RecentColoursScope recent({});
    ColorPickerDialog dialog(nullptr, wxColour(10, 20, 30), "Pick");
    const int result = modal_test::RunModal(dialog, [&](wxDialog&) {
        SatValBox* box = dialog.GetSatValBox();
        const wxSize size = box->GetClientSize();
        // Released beyond the top right corner, which clamps to saturation 100 and brightness 100
        // while the hue stays at 210.
        Drag(box, {size.x / 2, size.y / 2}, {size.x + 30, -30});
        EXPECT_EQ(Field(dialog, 1), 100);
        EXPECT_EQ(Field(dialog, 2), 100);
        EXPECT_EQ(Current(dialog), HsvToRgb({210, 100, 100}));
        HueBar* bar = dialog.GetHueBar();
        // The bottom of the strip is hue 0. With the full saturation and brightness left by the
        // first drag this makes pure red.
        Drag(bar, {5, bar->GetClientSize().y / 2}, {5, bar->GetClientSize().y + 40});
        EXPECT_EQ(Field(dialog, 0), 0);
        EXPECT_EQ(Current(dialog), (RgbTriple{255, 0, 0}));
        EXPECT_EQ(dialog.GetHtmlField()->GetValue(), "FF0000");
        dialog_input::Click(dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST(ChooseColour, InvalidStartOpensAtBlackAndCancelKeepsTheColour)
{
    RecentColoursScope recent({});
    SettingsScope settings(true);
    wxColour colour;
    // No real colour has components of -1, so the check for black cannot pass unless the dialog
    // was opened and read.
    RgbTriple shown{-1, -1, -1};
    const int confirmed = modal_test::RunOpened<ColorPickerDialog>(
        [&] { return ChooseColour(nullptr, colour, "Add Stop Color") ? 1 : 0; },
        [&](ColorPickerDialog& dialog) {
            shown = Current(dialog);
            EXPECT_EQ(dialog.GetTitle(), "Add Stop Color");
            dialog_input::Key(WXK_ESCAPE);
        });
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(shown, (RgbTriple{0, 0, 0}));
    EXPECT_FALSE(colour.IsOk()) << "untouched";
}

// The toolkit runs the system dialog in GTK's own loop, outside its list of
// windows; it ends only on a response of the GTK dialog. Answers Cancel for
// the GTK window with the title; true when there was one.
bool CancelGtkDialogTitled(const char* title)
{
    using ListToplevels = GList* (*)();
    using GetTitle = const char* (*)(gpointer);
    using Respond = void (*)(gpointer, int);
    // GTK is already loaded by the toolkit, so its functions are looked up by name in the running
    // process. The pointer types above must match their C signatures, as the casts are not
    // checked.
    const auto list = reinterpret_cast<ListToplevels>(::dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
    const auto getTitle = reinterpret_cast<GetTitle>(::dlsym(RTLD_DEFAULT, "gtk_window_get_title"));
    const auto respond = reinterpret_cast<Respond>(::dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    // Under a toolkit port without GTK the names are not found, and the answer is simply that
    // there was no such window.
    if (!list || !getTitle || !respond)
        return false;
    constexpr int kGtkResponseCancel = -6;
    GList* windows = list();
    bool found = false;
    for (GList* item = windows; item; item = item->next) {
        const char* text = getTitle(item->data);
        // Windows without a title give null, which strcmp must not get. After the first match the
        // others are passed over, so one call answers one dialog.
        if (!found && text && std::strcmp(text, title) == 0) {
            found = true;
            respond(item->data, kGtkResponseCancel);
        }
    }
    // The caller owns the list but not the windows in it, so only the list is freed.
    g_list_free(windows);
    return found;
}

TEST(ChooseColour, SystemDialogWhenThePickerIsOff)
{
    SettingsScope settings(false);
    wxColour colour(1, 2, 3);
    bool sawPicker = false, sawSystem = false;
    wxTimer cancel;
    // ChooseColour blocks in the system dialog, so the dialog is looked for and cancelled from a
    // timer.
    cancel.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        sawPicker = sawPicker || modal_test::FindShownDialog<ColorPickerDialog>() != nullptr;
        // The call stands before the old value so that it is made on every tick. The other way
        // round, a first success would stop it from being made again.
        sawSystem = CancelGtkDialogTitled("Background") || sawSystem;
    });
    cancel.Start(20);
    EXPECT_FALSE(ChooseColour(nullptr, colour, "Background"));
    cancel.Stop();
    EXPECT_TRUE(sawSystem) << "the system chooser under the caption";
    EXPECT_FALSE(sawPicker);
    EXPECT_EQ(colour, wxColour(1, 2, 3)) << "cancel leaves the colour";
}

// ---- gradient bitmap ------------------------------------------------------

GradientData TwoStops(int kind, double angle)
{
    // In the tests below kind 0 is the linear gradient and kind 1 the radial one. The angle is in
    // degrees.
    GradientData gradient;
    gradient.kind = kind;
    gradient.angle = angle;
    return gradient;  // black at 0, white at 1
}

TEST(GradientBitmap, FillsDirectionsAndLimits)
{
    // Either side being 0 gives an invalid bitmap, so callers have to check before they draw.
    EXPECT_FALSE(CreateGradientBitmap(GradientData(), 0, 10).IsOk());
    EXPECT_FALSE(CreateGradientBitmap(GradientData(), 10, 0).IsOk());

    GradientData none;
    // With no stops there is no colour to spread, and the whole bitmap comes out white.
    none.stops.clear();
    const wxImage white = CreateGradientBitmap(none, 20, 10).ConvertToImage();
    for (const wxPoint p : {wxPoint(0, 0), wxPoint(10, 5), wxPoint(19, 9)})
        EXPECT_EQ(RgbTriple(white.GetRed(p.x, p.y), white.GetGreen(p.x, p.y), white.GetBlue(p.x, p.y)),
                  (RgbTriple{255, 255, 255}));

    const wxImage down = CreateGradientBitmap(TwoStops(0, 90), 40, 40).ConvertToImage();
    // Near the ends and not at them: the middle of row 1 is 1.5 / 40 of the way, a grey of about
    // 10, and row 38 gives about 245. The limits leave room for other rounding.
    EXPECT_LT(down.GetRed(20, 1), 30);
    EXPECT_GT(down.GetRed(20, 38), 225);
    EXPECT_NEAR(down.GetRed(1, 20), down.GetRed(38, 20), 2) << "90 degrees runs top to bottom only";
    // At angle 0 the same ramp runs from left to right.
    const wxImage across = CreateGradientBitmap(TwoStops(0, 0), 40, 40).ConvertToImage();
    EXPECT_LT(across.GetRed(1, 20), 30);
    EXPECT_GT(across.GetRed(38, 20), 225);

    GradientData radial = TwoStops(1, 0);
    const wxImage round = CreateGradientBitmap(radial, 40, 40).ConvertToImage();
    // The ramp starts at the centre and reaches white at the corners, about 28.3 pixels away. The
    // middle of an edge is 20 away, so it is near 20 / 28.3 * 255 = 180, well under the limit of
    // 215.
    EXPECT_LT(round.GetRed(20, 20), 20);
    for (const wxPoint corner : {wxPoint(0, 0), wxPoint(39, 0), wxPoint(0, 39), wxPoint(39, 39)})
        EXPECT_GT(round.GetRed(corner.x, corner.y), 235) << "radius 50 reaches the corners";
    EXPECT_LT(round.GetRed(20, 0), 215) << "the edge middles lie inside the radius";
}

}  // namespace
