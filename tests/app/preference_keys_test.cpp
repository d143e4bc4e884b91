// The keys the Preferences sheet edits: read at start-up, written back at
// exit, and written at once, in order, by the Preferences command.
#include <gtest/gtest.h>

#include <sstream>

#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "app/PreferenceKeys.h"
#include "app/languages/InterfaceLanguages.h"

namespace {

// Builds a store from configuration text alone. Read from a stream, it has no file behind it, so
// the tests neither see nor change the user's real settings.
std::unique_ptr<wxFileConfig> PreferenceStore(const std::string& text)
{
    // The constructor parses the whole stream, so this local may go away once the store exists.
    wxStringInputStream input(wxString::FromUTF8(text));
    return std::make_unique<wxFileConfig>(input);
}

// Gives the store's present content, with keys written since it was built, as the text a file
// would hold. New keys follow one another in the order they were written, which lets a test check
// that order.
std::string PreferenceStoreText(wxFileConfig& store)
{
    wxStringOutputStream output;
    store.Save(output);
    return output.GetString().utf8_string();
}

// Every value the sheet edits, each away from its default.
sw::Settings EditedPreferences()
{
    // Starts from the defaults, so a key that saving or loading forgot shows up as a mismatch
    // instead of passing by chance.
    sw::Settings s;
    s.useQuorvelColorPicker = false;
    s.updateAutoApplication = false;
    s.showCursorMessage = false;
    s.showSelectionInformationInControlBar = true;
    s.showCanvasHelpMessage = false;
    s.showCornerHandles = false;
    s.newDrawingAsPath = false;
    s.drawGridInBack = true;
    s.drawCheckerBoard = false;
    s.selectionHitTestMode = 0;
    s.useGpuAcceleration = false;
    // Three different channel values make a swap of red, green and blue visible. Alpha stays at
    // 255 because the stored number does not carry it: loading gives 255 whatever the top byte
    // holds.
    s.drawingHelperSelectColor = {1, 2, 3, 255};
    s.drawingHelperDirectSelectColor = {250, 251, 252, 255};
    s.svgCodeResponsive = false;
    s.svgEmbedStylesByDefault = true;
    s.svgCodeAddGeneratorComment = false;
    s.strictSvgSyntaxWhenOpeningIcons = false;
    s.detectLegacySvgSprites = false;
    return s;
}

// Saves the edited values and loads them from the same store into fresh settings, so both
// directions must agree on key names and value formats.
TEST(PreferenceKeys, WhatExitWritesStartUpReadsBack)
{
    const sw::Settings edited = EditedPreferences();
    auto store = PreferenceStore("");
    sw::SavePreferenceKeys(*store, edited);
    sw::Settings loaded;
    sw::LoadPreferenceKeys(*store, loaded);
    loaded.applicationLanguage = edited.applicationLanguage;
    loaded.displayEmbeddedSvgStylesInfo = edited.displayEmbeddedSvgStylesInfo;
    EXPECT_EQ(loaded.useQuorvelColorPicker, edited.useQuorvelColorPicker);
    EXPECT_EQ(loaded.updateAutoApplication, edited.updateAutoApplication);
    EXPECT_EQ(loaded.showCursorMessage, edited.showCursorMessage);
    EXPECT_EQ(loaded.showSelectionInformationInControlBar, edited.showSelectionInformationInControlBar);
    EXPECT_EQ(loaded.showCanvasHelpMessage, edited.showCanvasHelpMessage);
    EXPECT_EQ(loaded.showCornerHandles, edited.showCornerHandles);
    EXPECT_EQ(loaded.newDrawingAsPath, edited.newDrawingAsPath);
    EXPECT_EQ(loaded.drawGridInBack, edited.drawGridInBack);
    EXPECT_EQ(loaded.drawCheckerBoard, edited.drawCheckerBoard);
    EXPECT_EQ(loaded.selectionHitTestMode, edited.selectionHitTestMode);
    EXPECT_EQ(loaded.useGpuAcceleration, edited.useGpuAcceleration);
    EXPECT_EQ(loaded.drawingHelperSelectColor, edited.drawingHelperSelectColor);
    EXPECT_EQ(loaded.drawingHelperDirectSelectColor, edited.drawingHelperDirectSelectColor);
    EXPECT_EQ(loaded.svgCodeResponsive, edited.svgCodeResponsive);
    EXPECT_EQ(loaded.svgEmbedStylesByDefault, edited.svgEmbedStylesByDefault);
    EXPECT_EQ(loaded.svgCodeAddGeneratorComment, edited.svgCodeAddGeneratorComment);
    EXPECT_EQ(loaded.strictSvgSyntaxWhenOpeningIcons, edited.strictSvgSyntaxWhenOpeningIcons);
    EXPECT_EQ(loaded.detectLegacySvgSprites, edited.detectLegacySvgSprites);
    // Checks the stored text rather than a loaded value, since a missing key and a key holding the
    // default would load alike.
    EXPECT_EQ(PreferenceStoreText(*store).find("DisplayEmbeddedSvgStylesInfo"), std::string::npos)
        << "only the sheet writes it";
}

// Loads hand-written text, so the accepted formats are checked without help from the saving code.
TEST(PreferenceKeys, StoredValuesAreReadAsTheStoreKeepsThem)
{
    auto store = PreferenceStore("[Options]\nShowCursorMessage=2\nDrawGridInBack=yes\n"
                                 "DrawingHelperSelectColor=2131364620\nDisplayEmbeddedSvgStylesInfo=0\n"
                                 "ApplicationLanguage=12345\n");
    sw::Settings loaded;
    sw::LoadPreferenceKeys(*store, loaded);
    EXPECT_TRUE(loaded.showCursorMessage) << "any non-zero integer is true";
    EXPECT_FALSE(loaded.drawGridInBack) << "not an integer: the default stays";
    // 0x7F0A0B0C: red is the low byte, the top byte is ignored.
    EXPECT_EQ(loaded.drawingHelperSelectColor, (sw::SettingColour{0x0C, 0x0B, 0x0A, 255}));
    EXPECT_FALSE(loaded.displayEmbeddedSvgStylesInfo);
    // The stored 12345 is not taken over, but its presence still counts: the field stays at 1
    // rather than getting the desktop's language, as it does with the empty store below.
    EXPECT_EQ(loaded.applicationLanguage, 1) << "a stored language is left to the general load";

    auto empty = PreferenceStore("");
    sw::Settings defaults;
    sw::LoadPreferenceKeys(*empty, defaults);
    // Compares with the function's own answer, so the result does not depend on the locale of the
    // machine running the test.
    EXPECT_EQ(defaults.applicationLanguage, sw::DefaultInterfaceLanguage())
        << "without a stored choice the desktop's language";
}

TEST(PreferenceKeys, PreferencesCommandWritesItsKeysInOrderWithoutThePassword)
{
    sw::Settings s = EditedPreferences();
    // Not stored as it stands: the expected text has 30 for this 601.
    s.autoSaveIntervalSec = 601;
    // Stored as red + green * 256 + blue * 65536: 13 + 36352 + 16711680 = 16748045. The two helper
    // colours follow the same rule, for example 1 + 512 + 196608 = 197121.
    s.helpTooltipsColor = {13, 142, 255, 255};
    s.proxyWithAuthentication = true;
    s.proxyAuthenticationUsername = "ann";
    s.interfaceColorRequestedMode = 2;
    s.applicationLanguage = 150;
    auto store = PreferenceStore("");
    // The command's set of keys differs from the one saved at exit: the hit test mode and the SVG
    // code options edited above do not appear in the expected text, while the interval, proxy and
    // language keys do.
    sw::WritePreferencesCommandKeys(*store, s);
    const std::string expected = "[Options]\n"
                                 "AutoSaveIntervalSec=30\n"
                                 "UpdateAutoApplication=0\n"
                                 "ShowCursorMessage=0\n"
                                 "ShowSelectionInformationInControlBar=1\n"
                                 "ShowCanvasHelpMessage=0\n"
                                 "ShowCornerHandles=0\n"
                                 "NewDrawingAsPath=0\n"
                                 "DrawGridInBack=1\n"
                                 "DrawCheckerBoard=0\n"
                                 "UseGPUAcceleration=0\n"
                                 "DecimalPrecision=2\n"
                                 "DecimalPrecisionMinify=1\n"
                                 "HelpTooltipsColorV2=16748045\n"
                                 "DrawingHelperSelectColor=197121\n"
                                 "DrawingHelperDirectSelectColor=16579578\n"
                                 "ProxyWithAuthentication=1\n"
                                 "ProxyAuthenticationUsername=ann\n"
                                 "InterfaceColorRequestedMode=2\n"
                                 "ApplicationLanguage=150\n"
                                 "NewDocumentAtStartup=1\n"
                                 "UseQuorvelColorPicker=0\n";
    // Comparing the whole text pins the order and also fails on an extra key, so a password entry
    // beside the user name would be caught. A new key in the command must be added to the expected
    // text at its place.
    EXPECT_EQ(PreferenceStoreText(*store), expected);
}

}  // namespace
