// The settings store: load rules, what exit writes back, the file's place
// and modes.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include <wx/fileconf.h>
#include <wx/sstream.h>
#include <wx/utils.h>

#include "app/AppSettings.h"
#include "app/SettingsStore.h"
#include "common/paint/PaintColors.h"

namespace {

namespace fs = std::filesystem;

// Runs the load and save functions on stores built in memory from literal file text, then checks
// the loaded values, the stored keys or the whole text. The helpers below always load into a
// freshly constructed struct, so a key that is absent or refused shows up as that struct's
// default. Round-trip tests save into a store and load it again into another fresh struct, which
// keeps values left over in the first one from hiding a lost key. The last test alone works on
// disk: it points XDG_CONFIG_HOME at a SettingsScratch folder, which exists as long as that object
// does.
struct SettingsScratch {
    fs::path folder;
    // Needs a running test, because current_test_info() is null outside one. The seed and the test
    // name together form the folder name.
    SettingsScratch()
    {
        folder = fs::temp_directory_path() /
                 ("sw-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same seed and test name may have left, so the test
        // starts with an empty folder.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~SettingsScratch() { fs::remove_all(folder); }
};

// A store read from the given file text.
std::unique_ptr<wxFileConfig> StoreFromText(const std::string& text)
{
    // The config reads the whole stream in its constructor, so this local may end with the
    // function. A config built from a stream has no file behind it, and nothing reaches the disk.
    wxStringInputStream input(wxString::FromUTF8(text));
    return std::make_unique<wxFileConfig>(input);
}

// Save writes the present content of the store, changes made since it was read included, so no
// flush is needed first.
std::string StoreText(wxFileConfig& store)
{
    wxStringOutputStream output;
    store.Save(output);
    return output.GetString().utf8_string();
}

swstyles::DrawingOptions LoadedOptions(const std::string& text)
{
    auto store = StoreFromText(text);
    swstyles::DrawingOptions options;
    sw::LoadDrawingOptions(*store, options);
    return options;
}

// Leaves out the optional third argument of LoadSettings, through which a password found in the
// store is handed back.
sw::Settings Loaded(const std::string& text)
{
    auto store = StoreFromText(text);
    sw::Settings settings;
    sw::LoadSettings(*store, settings);
    return settings;
}

TEST(SettingsLoad, ClampsOutOfRangeValues)
{
    struct Case {
        const char* text;
        // A pointer to member lets one table check different int fields; the loop applies it to
        // the freshly loaded settings with .*.
        int sw::Settings::*field;
        int expected;
    };
    // Three rules meet here. An autosave interval outside 10 to 600 falls back to 30 instead of
    // the nearest limit, so 601 gives 30 and not 600. Angles wrap by whole turns: -90 + 360 = 270
    // and 450 - 360 = 90, while 720 is two full turns and gives 0. Force, precision and indent go
    // to the nearest limit, as 51 to 50 or 0 to 1. The lowest decimal precision is -1, not 0.
    const Case cases[] = {
        {"[Options]\nAutoSaveIntervalSec=9\n", &sw::Settings::autoSaveIntervalSec, 30},
        {"[Options]\nAutoSaveIntervalSec=601\n", &sw::Settings::autoSaveIntervalSec, 30},
        {"[Options]\nAutoSaveIntervalSec=-5\n", &sw::Settings::autoSaveIntervalSec, 30},
        {"[Options]\nAutoSaveIntervalSec=10\n", &sw::Settings::autoSaveIntervalSec, 10},
        {"[Options]\nAutoSaveIntervalSec=600\n", &sw::Settings::autoSaveIntervalSec, 600},
        {"[Options]\nAutoGradientAngle=-90\n", &sw::Settings::autoGradientAngle, 270},
        {"[Options]\nAutoGradientAngle=720\n", &sw::Settings::autoGradientAngle, 0},
        {"[Options]\nAutoGradientAngle=450\n", &sw::Settings::autoGradientAngle, 90},
        {"[Options]\nAutoGradientForce=0\n", &sw::Settings::autoGradientForce, 1},
        {"[Options]\nAutoGradientForce=51\n", &sw::Settings::autoGradientForce, 50},
        {"[Options]\nAutoGradientTarget=-1\n", &sw::Settings::autoGradientTarget, 0},
        {"[UI]\nIconExplorerThumbnailBackground=7\n", &sw::Settings::thumbnailBackground, 3},
        {"[UI]\nIconExplorerThumbnailSize=100\n", &sw::Settings::thumbnailSize, 128},
        {"[UI]\nIconExplorerThumbnailSize=256\n", &sw::Settings::thumbnailSize, 256},
        {"[Options]\nDecimalPrecision=9\n", &sw::Settings::decimalPrecision, 5},
        {"[Options]\nDecimalPrecision=-2\n", &sw::Settings::decimalPrecision, -1},
        {"[Options]\nDecimalPrecisionMinify=40\n", &sw::Settings::decimalPrecisionMinify, 5},
        {"[Options]\nSvgCodeIndentSpaces=0\n", &sw::Settings::svgCodeIndentSpaces, 1},
        {"[Options]\nSvgCodeIndentSpaces=100\n", &sw::Settings::svgCodeIndentSpaces, 8},
        {"", &sw::Settings::autoSaveIntervalSec, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Loaded(c.text).*c.field, c.expected) << c.text;
}

// Rule 1 is even-odd and 0 is nonzero. The default is 1 as well, so the NonZero row is the one
// whose result differs from an untouched struct.
TEST(SettingsLoad, CompoundFillRuleIgnoresCaseAndSpacesAndKeepsDefaultOnOtherText)
{
    const struct {
        const char* text;
        bool evenOdd;
    } cases[] = {
        {"[Options]\nDefaultCompoundFillRule= NonZero \n", false},
        {"[Options]\nDefaultCompoundFillRule=EVENODD\n", true},
        {"[Options]\nDefaultCompoundFillRule=even-odd\n", true},
        {"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadedOptions(c.text).fillRule, c.evenOdd ? 1 : 0) << c.text;
}

TEST(SettingsLoad, HelpTooltipColourOutsideRgbKeepsDefault)
{
    // 16777216 is 0x1000000, one above the largest 24-bit colour, and -1 lies just below the
    // range.
    for (const char* text : {"[Options]\nHelpTooltipsColorV2=16777216\n", "[Options]\nHelpTooltipsColorV2=-1\n"})
        EXPECT_EQ(Loaded(text).helpTooltipsColor, (sw::SettingColour{13, 142, 255, 255})) << text;
    // 197121 is 0x030201: the low byte 1 is red, then green 2 and blue 3. The number holds no
    // alpha, which comes out as 255.
    EXPECT_EQ(Loaded("[Options]\nHelpTooltipsColorV2=197121\n").helpTooltipsColor, (sw::SettingColour{1, 2, 3, 255}));
}

TEST(SettingsRoundTrip, FlatBitmapColoursAreBgrNumbers)
{
    const sw::Settings defaults = Loaded("");
    EXPECT_EQ(defaults.bitmap24BackgroundColour, (sw::SettingColour{255, 255, 255, 255}));
    EXPECT_EQ(defaults.bitmap24TransparencyColour, (sw::SettingColour{255, 0, 255, 255}));
    EXPECT_EQ(defaults.bitmap24MatteColour, (sw::SettingColour{225, 225, 225, 255}));

    // 0x00112233 is blue 0x11, green 0x22, red 0x33; a number outside RGB
    // or a word keeps the default.
    auto store = StoreFromText("[Options/Image]\nJpgBackgroundColor=1122867\n"
                               "Bmp24bppTransparencyColor=16777216\nBmp24bppMatteColor=grey\n");
    sw::Settings settings;
    sw::LoadSettings(*store, settings);
    EXPECT_EQ(settings.bitmap24BackgroundColour, (sw::SettingColour{0x33, 0x22, 0x11, 255}));
    EXPECT_EQ(settings.bitmap24TransparencyColour, defaults.bitmap24TransparencyColour);
    EXPECT_EQ(settings.bitmap24MatteColour, defaults.bitmap24MatteColour);

    // Changes one colour and saves into the same store, so the other two keys show what a save
    // does with a value that was read and with one that was refused.
    settings.bitmap24TransparencyColour = sw::SettingColour{1, 2, 3, 255};
    sw::SaveSettings(*store, settings);
    long number = 0;
    EXPECT_TRUE(store->Read(wxS("Options/Image/Bmp24bppTransparencyColor"), &number));
    // Blue 3 lands in the high byte and red 1 in the low one, the reverse of the usual RRGGBB
    // reading.
    EXPECT_EQ(number, 0x030201);
    EXPECT_TRUE(store->Read(wxS("Options/Image/Bmp24bppMatteColor"), &number));
    // The word grey was refused on load, so the save replaces it with the default 225, 225, 225 as
    // a number. Equal channels make the byte order irrelevant here.
    EXPECT_EQ(number, 225 * 0x010101);
    sw::Settings again;
    sw::LoadSettings(*store, again);
    EXPECT_EQ(again.bitmap24BackgroundColour, settings.bitmap24BackgroundColour);
    EXPECT_EQ(again.bitmap24TransparencyColour, settings.bitmap24TransparencyColour);
}

// The position in the list matters: Count says 3 and Color2 is missing, so the middle element is
// an empty optional and blue stays third. Recent gradients behave differently and close such gaps.
TEST(SettingsRoundTrip, RecentColourGapStaysAnEmptyEntry)
{
    auto store = StoreFromText("[Persistent_Options/RecentColors]\nCount=3\nColor1=rgb(255, 0, 0)\n"
                               "Color3=rgb(0, 0, 255)\n");
    sw::Settings settings;
    sw::LoadSettings(*store, settings);
    ASSERT_EQ(settings.recentColors.size(), 3u);
    EXPECT_FALSE(settings.recentColors[1]);
    EXPECT_EQ(settings.recentColors[0], (sw::SettingColour{255, 0, 0, 255}));
    sw::SaveSettings(*store, settings);
    // The starting text differs from the expected empty one, so the check proves that Color2 was
    // written as an empty entry and not just left out.
    wxString second = wxS("unread");
    EXPECT_TRUE(store->Read(wxS("Persistent_Options/RecentColors/Color2"), &second));
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(store->ReadLong(wxS("Persistent_Options/RecentColors/Count"), 0), 3);
    EXPECT_EQ(store->Read(wxS("Persistent_Options/RecentColors/Color3"), wxString()), wxS("rgb(0, 0, 255)"));
}

TEST(SettingsSave, NeverWritesTheKeysOfOtherOwners)
{
    auto store = StoreFromText("");
    sw::Settings settings;
    // Both fields get explicit values, so a save that did write them would put their keys in the
    // text searched below.
    settings.applicationLanguage = 58;
    settings.interfaceColorRequestedMode = 2;
    sw::SaveSettings(*store, settings);
    sw::SaveDrawingOptions(*store, swstyles::DrawingOptions{}, false);
    const std::string text = StoreText(*store);
    // The open bracket without its closing one matches the Folders group as well as any group
    // nested below it.
    for (const char* key : {"ApplicationLanguage", "InterfaceColorRequestedMode", "McpPort", "[Folders"})
        EXPECT_EQ(text.find(key), std::string::npos) << key << " in\n" << text;
    // Shows that the saves did write something; on an empty text the checks above would pass too.
    EXPECT_NE(text.find("DefaultCompoundFillRule=evenodd"), std::string::npos);
}

TEST(DrawingOptionsStore, RoundTripKeepsMarkersAndGradientsButNotTheDash)
{
    swstyles::DrawingOptions options;
    options.fillColour = sw::kGradientMarker;
    options.strokeColour = sw::Colour(10, 20, 30, 40);
    options.fillGradient.kind = 1;
    options.fillGradient.cx = 25;
    options.fillGradient.stops = {{0.0, 1.0, {255, 0, 0, 255}}, {1.0, 0.5, {0, 0, 255, 255}}};
    options.strokeWidth = 2.25;
    options.lineCap = 2;
    options.lineJoin = 1;
    options.dashArray = "4 2";
    options.dashOffset = "1";
    options.fillRule = 0;
    options.opacity = 40;
    auto store = StoreFromText("");
    sw::SaveDrawingOptions(*store, options, false);
    // Read returns the given default when a key is missing, so an empty result means the key
    // exists with an empty value, even though the options held a dash.
    EXPECT_TRUE(store->Read(wxS("Options/GlobalStrokeDashArray"), wxS("unread")).empty());
    swstyles::DrawingOptions again;
    sw::LoadDrawingOptions(*store, again);
    EXPECT_EQ(again.fillColour, sw::kGradientMarker);
    EXPECT_EQ(again.strokeColour, sw::Colour(10, 20, 30, 40));
    EXPECT_TRUE(sw::GradientsEqual(again.fillGradient, options.fillGradient));
    EXPECT_DOUBLE_EQ(again.strokeWidth, 2.25);
    EXPECT_EQ(again.lineCap, 2);
    EXPECT_EQ(again.lineJoin, 1);
    EXPECT_EQ(again.fillRule, 0);
    EXPECT_TRUE(again.dashArray.empty()) << "every run starts without a dash";
    EXPECT_TRUE(again.dashOffset.empty());
    EXPECT_EQ(again.opacity, 100) << "opacity is not kept";
}

TEST(DrawingOptionsStore, LiveStyleLeavesTheStoredKeys)
{
    const std::string before = "[Options]\nGlobalFillColor=4278190335\nGlobalStrokeWidth=3\nGlobalLineCap=1\n"
                               "DefaultCompoundFillRule=nonzero\n";
    auto store = StoreFromText(before);
    swstyles::DrawingOptions changed;
    changed.fillColour = sw::Colour(1, 2, 3, 255);
    changed.strokeWidth = 9;
    // With true as the last argument the changed fill and width must not reach the store; the
    // other tests pass false to have them written.
    sw::SaveDrawingOptions(*store, changed, true);
    // Both sides go through the same parse and write, so the layout the config class gives its
    // text cannot cause a difference.
    EXPECT_EQ(StoreText(*store), StoreText(*StoreFromText(before)));
    const swstyles::DrawingOptions loaded = LoadedOptions(before);
    // 4278190335 is 0xFF0000FF, which is above the signed 32-bit maximum, so the value must be
    // read in a wider or unsigned type.
    EXPECT_EQ(loaded.fillColour, sw::Colour(255, 0, 0, 255)) << "red in the low byte, alpha in the top one";
    EXPECT_DOUBLE_EQ(loaded.strokeWidth, 3.0);
}

TEST(SettingsRoundTrip, RecentGradientsSkipUnreadableEntries)
{
    sw::GradientData radial;
    radial.kind = 1;
    radial.stops = {{0.0, 1.0, {1, 2, 3, 255}}, {1.0, 0.25, {4, 5, 6, 255}}};
    // Of the four counted entries, Gradient2 is no gradient and Gradient3 is absent. Gradient1 and
    // Gradient4 therefore become elements 0 and 1.
    auto store = StoreFromText("[Persistent_Options/RecentGradients]\nCount=4\nGradient1=" + radial.ToSvg() +
                               "\nGradient2=<rect/>\nGradient4=" + sw::GradientData().ToSvg() + "\n");
    std::vector<sw::GradientData> gradients;
    sw::LoadRecentGradients(*store, gradients);
    ASSERT_EQ(gradients.size(), 2u) << "the unreadable and the missing entry are left out";
    EXPECT_TRUE(sw::GradientsEqual(gradients[0], radial));
    EXPECT_TRUE(sw::GradientsEqual(gradients[1], sw::GradientData()));
    sw::SaveRecentGradients(*store, gradients);
    // The save replaces the old Count of 4 with the number of gradients kept.
    EXPECT_EQ(store->ReadLong(wxS("Persistent_Options/RecentGradients/Count"), 0), 2);
    std::vector<sw::GradientData> again;
    sw::LoadRecentGradients(*store, again);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_TRUE(sw::GradientsEqual(again[0], radial));
}

TEST(DrawingOptionsStore, UnreadableGradientTextKeepsTheDefault)
{
    const swstyles::DrawingOptions loaded = LoadedOptions("[Options]\nGlobalStrokeGradient=<circle/>\n");
    EXPECT_TRUE(sw::GradientsEqual(loaded.strokeGradient, sw::GradientData()));
}

TEST(SettingsSave, NumbersUseAFullStopUnderAGermanLocale)
{
    // A null locale only asks for the current one. The answer is copied because a later setlocale
    // call may overwrite the returned buffer.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE"))
        GTEST_SKIP() << "no German locale installed";
    auto store = StoreFromText("");
    swstyles::DrawingOptions options;
    options.strokeWidth = 1.5;
    sw::SaveDrawingOptions(*store, options, false);
    swstyles::DrawingOptions again;
    // Loading happens under the German locale too, so reading 1.5 back must not depend on the
    // decimal comma either.
    sw::LoadDrawingOptions(*store, again);
    const std::string text = StoreText(*store);
    // Restored before the checks, so a failing one cannot leave the German locale to later tests.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_NE(text.find("GlobalStrokeWidth=1.5"), std::string::npos) << text;
    EXPECT_DOUBLE_EQ(again.strokeWidth, 1.5);
}

TEST(SettingsLoad, PasswordFoundInTheFileIsRemovedFromIt)
{
    auto store = StoreFromText("[Options]\nProxyAuthenticationPassword=hunter2\nProxyAuthenticationUsername=ann\n");
    sw::Settings settings;
    std::optional<wxString> found;
    sw::LoadSettings(*store, settings, &found);
    // Stops here when nothing was found, since the next line dereferences the optional.
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, wxS("hunter2"));
    EXPECT_EQ(settings.proxyAuthenticationUsername, "ann");
    sw::SaveSettings(*store, settings);
    EXPECT_EQ(StoreText(*store).find("hunter2"), std::string::npos);
    // HasEntry is also true for an empty value, so the key itself must be gone, not just its text.
    EXPECT_FALSE(store->HasEntry(wxS("Options/ProxyAuthenticationPassword")));
}

TEST(SettingsStore, FileLivesUnderXdgConfigHomeOwnerOnly)
{
    SettingsScratch scratch;
    wxString previous;
    // Remembers whether the variable existed at all, because unset and empty are different states
    // to restore.
    const bool had = wxGetEnv(wxS("XDG_CONFIG_HOME"), &previous);
    wxSetEnv(wxS("XDG_CONFIG_HOME"), wxString::FromUTF8(scratch.folder.string()));
    const wxString path = sw::SettingsFilePath();
    EXPECT_EQ(path, wxString::FromUTF8((scratch.folder / "Shapewright" / "Shapewright.conf").string()));
    {
        // The inner block ends the store before the file is examined, so writing that waits for
        // its destruction is done by then.
        auto store = sw::OpenSettingsStore(path);
        ASSERT_TRUE(store);
        sw::SaveSettings(*store, sw::Settings());
    }
    // The struct keyword is needed because stat also names the function called below.
    struct stat folderState {};
    struct stat fileState {};
    ASSERT_EQ(::stat((scratch.folder / "Shapewright").c_str(), &folderState), 0);
    ASSERT_EQ(::stat((scratch.folder / "Shapewright" / "Shapewright.conf").c_str(), &fileState), 0);
    // The mask drops the file type bits that st_mode carries beside the permissions.
    EXPECT_EQ(folderState.st_mode & 0777, 0700u);
    EXPECT_EQ(fileState.st_mode & 0777, 0600u);
    if (had)
        wxSetEnv(wxS("XDG_CONFIG_HOME"), previous);
    else
        wxUnsetEnv(wxS("XDG_CONFIG_HOME"));
}

}  // namespace
