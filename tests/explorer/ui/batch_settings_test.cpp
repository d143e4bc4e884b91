// Remembered batch settings: the validators the dialogs store texts with,
// the bindings that load and write a scope as the user types and clicks,
// the guard of whole-number fields, and the one warning of a failed save.
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <fstream>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "explorer/ui/BatchSettings.h"
#include "explorer_ui_test_support.h"

namespace batch_settings_test {

using explorer_ui_test::ClickMiddle;
using explorer_ui_test::ScratchBatchSettings;
using explorer_ui_test::WarningLog;

TEST(BatchSettingsValidators, SizeLists)
{
    // The table fixes the rules: whole numbers from 1 up to and including the maximum, separated
    // by commas, with spaces allowed around them. Empty parts, signs, decimals and repeated sizes
    // are refused, even when the repeats are not neighbours. The twenty-digit entry is too large
    // for a 64-bit integer and must be refused, not wrapped into range.
    struct Case {
        const char* text;
        long maximum;
        bool ok;
    } cases[] = {
        {"16, 24,32", 256, true}, {" 16 , 32 ", 2048, true}, {"2048", 2048, true}, {"16,,24", 256, false},
        {"16,16", 256, false},    {"16, 32, 16", 256, false}, {"0,16", 256, false}, {"16,", 256, false},
        {"", 256, false},         {"+16", 2048, false},       {"1.5", 2048, false}, {"512", 256, false},
        {"2049", 2048, false},    {"99999999999999999999", 2048, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sw::IsValidSizeList(wxString::FromUTF8(c.text), c.maximum), c.ok) << c.text;
    wxString sizes;
    // Builds "1,2,...,32". All sizes are distinct and 33 is itself within 256, so the number of
    // entries is the sole reason for the last refusal.
    for (int size = 1; size <= 32; ++size)
        sizes << (size > 1 ? wxS(",") : wxS("")) << size;
    EXPECT_TRUE(sw::IsValidSizeList(sizes, 256)) << "32 sizes";
    EXPECT_FALSE(sw::IsValidSizeList(sizes + wxS(",33"), 256)) << "33 sizes";
}

TEST(BatchSettingsValidators, SuffixesFoldersAndNumbers)
{
    // An empty suffix is valid, and so is "CON", since a suffix is not a whole file name. A
    // leading space passes as well, while the list below refuses a trailing space or dot.
    for (const char* good : {"", "-dark", "-styled", "_v2", " copy", "CON", "é"})
        EXPECT_TRUE(sw::IsValidFileNameSuffix(wxString::FromUTF8(good))) << good;
    for (const char* bad : {"a/b", "x:y", "x\\y", "-final.", "end ", "a*b", "a?b", "a|b", "a<b", "tab\t"})
        EXPECT_FALSE(sw::IsValidFileNameSuffix(wxString::FromUTF8(bad))) << bad;
    // Joined from pieces because a zero character inside a literal would end the text there.
    EXPECT_FALSE(sw::IsValidFileNameSuffix(wxS("a") + wxString(wxUniChar(0)) + wxS("b")));

    EXPECT_TRUE(sw::IsAbsolutePathText(wxS("/tmp/out")));
    EXPECT_TRUE(sw::IsAbsolutePathText(wxS("/")));
    // A tilde is not expanded and a drive letter does not count as absolute. The last entry starts
    // with a slash and is refused for its length alone, 32769 characters.
    for (const wxString& bad : {wxString(), wxString(wxS("out")), wxString(wxS("./out")), wxString(wxS("~/out")),
                                wxString(wxS("C:\\out")), wxS("/tmp/") + wxString(wxUniChar(0)),
                                wxS("/") + wxString(32768, 'f')})
        EXPECT_FALSE(sw::IsAbsolutePathText(bad)) << bad.Left(20);

    // "1e3" is refused as a whole number although 1000 lies in range, so exponents don't count as
    // digits. A minimum of 1e-308 means "greater than zero", which is why "0" fails there. "inf"
    // and "nan" get a very wide range, so the range can't be what refuses "nan".
    struct Number {
        const char* text;
        double minimum, maximum;
        bool integerOnly, ok;
    } numbers[] = {
        {"12", 0, 100, true, true},     {"12a", 0, 100, true, false},  {"1e3", 0, 10000, true, false},
        {"12.5", 0, 100, true, false},  {"12.5", 0, 100, false, true}, {"inf", -1e308, 1e308, false, false},
        {"nan", -1e308, 1e308, false, false}, {"101", 0, 100, true, false}, {"0", 1e-308, 100, false, false},
        {"", 0, 100, true, false},      {" 5", 0, 100, true, false},    {"-3", -5, 5, true, true},
    };
    // NumberValidator returns a callable; the second pair of brackets applies it to the text.
    for (const Number& n : numbers)
        EXPECT_EQ(sw::ExplorerBatchSettings::NumberValidator(n.minimum, n.maximum, n.integerOnly)(n.text), n.ok)
            << n.text;
}

// A small window holding one bound control of each kind and a button to
// move the focus to.
class BindingWindow : public wxDialog {
public:
    // Controls get their starting values first, are bound next and are shown last. Binding loads
    // stored values over the starting ones, so a later SetValue would hide what was loaded, and
    // real clicks need a window that is already on screen.
    explicit BindingWindow(const sw::ExplorerBatchSettings& settings)
        : wxDialog(nullptr, wxID_ANY, wxS("Bindings"))
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        spin = new wxSpinCtrl(this, wxID_ANY, wxS("40"), wxDefaultPosition, wxSize(160, -1), wxSP_ARROW_KEYS, 0,
                              100, 40);
        box = new wxCheckBox(this, wxID_ANY, wxS("Remember"));
        box->SetValue(true);
        text = new wxTextCtrl(this, wxID_ANY, wxS("start"), wxDefaultPosition, wxSize(200, -1));
        other = new wxButton(this, wxID_ANY, wxS("Elsewhere"));
        for (wxWindow* window : std::initializer_list<wxWindow*>{spin, box, text, other})
            sizer->Add(window, 0, wxALL, 8);
        SetSizerAndFit(sizer);
        // The keys "count", "flag" and "name" are those the tests read and write through their own
        // stores, so they must stay the same on both sides.
        settings.Spin("count", spin);
        settings.Toggle("flag", box);
        // The validator works in both directions: it keeps a stored text out of the field and a
        // typed one out of the store.
        settings.Text("name", text, [](const wxString& value) { return !value.EndsWith(wxS(".")); });
        Centre();
        Show();
        real_input::Drain();
    }
    // The window is the parent of all four controls and destroys them, so these pointers are valid
    // as long as the window is.
    wxSpinCtrl* spin;
    wxCheckBox* box;
    wxTextCtrl* text;
    wxButton* other;
};

// Selecting everything first makes the typed text replace the old number. With an empty string
// nothing is typed and the old text stays selected, so the caller has to delete it.
void ReplaceSpinText(wxSpinCtrl* spin, const std::string& typed)
{
    ClickMiddle(spin);
    real_input::Key("ctrl+a");
    real_input::Type(typed);
}

TEST(BatchSettingsBindings, StoredValuesOutOfRangeOrRefusedStayUnappliedAndUnwritten)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    {
        // Written before the settings object and the window exist, because the stored values are
        // loaded while the window binds its controls.
        sw::BatchPreferenceStore store("rename");
        ASSERT_TRUE(store.SetLong("count", 150));
        ASSERT_TRUE(store.SetString("name", wxS("ends.")));
        ASSERT_TRUE(store.SetBool("flag", false));
    }
    sw::ExplorerBatchSettings settings("rename");
    BindingWindow window(settings);
    EXPECT_EQ(window.spin->GetValue(), 40) << "150 lies outside 0 .. 100";
    EXPECT_EQ(window.text->GetValue(), wxS("start")) << "the validator refuses the stored text";
    EXPECT_FALSE(window.box->GetValue()) << "a check box always takes the stored state";
    sw::BatchPreferenceStore reader("rename");
    // The fallbacks -1 and "?" differ from the stored values, so a record that was removed would
    // show up as well as one that was overwritten.
    EXPECT_EQ(reader.GetLong("count", -1), 150) << "binding wrote nothing back";
    EXPECT_EQ(reader.GetString("name", wxS("?")), wxS("ends."));
    window.Hide();
    real_input::Drain();
}

TEST(BatchSettingsBindings, TypingAndClickingWriteAtOnceAndTheGuardRestoresOnLeaving)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    sw::ExplorerBatchSettings settings("rename");
    BindingWindow window(settings);
    ASSERT_TRUE(real_input::Activate(&window));
    // One reader serves the whole test and is expected to see each later write, so a store must
    // not hold on to values it read earlier.
    sw::BatchPreferenceStore reader("rename");

    ReplaceSpinText(window.spin, "12");
    EXPECT_EQ(reader.GetLong("count", -1), 12) << "12 is written as soon as it is shown";
    // The toolkit's number field drops letters as they are typed: "12a"
    // never stands in it, and nothing but 12 is written.
    real_input::Type("a");
    EXPECT_EQ(window.spin->GetTextValue(), wxS("12"));
    EXPECT_EQ(reader.GetLong("count", -1), 12);

    // A number past the range is not written; leaving the field puts the
    // last valid number back, as it does for an emptied field ("inf" keeps
    // none of its letters).
    for (const char* typed : {"150", "", "inf"}) {
        // Every round starts from a valid 12, because the previous one ended with that number
        // restored.
        ReplaceSpinText(window.spin, typed);
        if (*typed == '\0')
            real_input::Key("BackSpace");
        EXPECT_EQ(reader.GetLong("count", -1), 12) << typed;
        ClickMiddle(window.other);
        // The shown text and the value are checked apart, since a number field can hold text that
        // doesn't match its value.
        EXPECT_EQ(window.spin->GetTextValue(), wxS("12")) << typed;
        EXPECT_EQ(window.spin->GetValue(), 12) << typed;
        EXPECT_EQ(reader.GetLong("count", -1), 12) << typed;
    }
    // Enter commits like leaving does.
    ReplaceSpinText(window.spin, "400");
    real_input::Key("Return");
    EXPECT_EQ(window.spin->GetTextValue(), wxS("12"));
    // Stepping with the arrow key writes each step.
    ClickMiddle(window.spin);
    // Counts up from the restored 12 to 13, which also shows that the guard put back the real
    // value and not just its text.
    real_input::Key("Up");
    EXPECT_EQ(window.spin->GetValue(), 13);
    EXPECT_EQ(reader.GetLong("count", -1), 13);
    ClickMiddle(window.other);

    // The box starts ticked, so the first click clears it. Each check uses the opposite state as
    // fallback, so a click that stored nothing fails.
    ClickMiddle(window.box);
    EXPECT_FALSE(reader.GetBool("flag", true));
    ClickMiddle(window.box);
    EXPECT_TRUE(reader.GetBool("flag", false));

    ClickMiddle(window.text);
    // The caret goes behind "start", so the field passes through "starte" and "started", which are
    // accepted, and ends at "started.", which is not. The store keeps the last accepted text.
    real_input::Key("End");
    real_input::Type("ed.");
    EXPECT_EQ(reader.GetString("name", wxS("?")), wxS("started")) << "the refused last text is not stored";
    window.Hide();
    real_input::Drain();
}

// The choice and the decimal spin: stored values applied only when they
// fit, changes written as they happen.
TEST(BatchSettingsBindings, ChoicesAndDecimalSpins)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    {
        // Two records fit their controls and two don't. 7 is past the three items of the choice,
        // and 3 would fit the range of the angle field but is stored as an integer, so its record
        // type alone keeps it out.
        sw::BatchPreferenceStore store("center-fit");
        ASSERT_TRUE(store.SetLong("action", 1));
        ASSERT_TRUE(store.SetLong("output-mode", 7));
        ASSERT_TRUE(store.WriteValue("margin", sw::BatchPreferenceStore::SerializeValue("double", "2.5")));
        ASSERT_TRUE(store.SetLong("angle", 3));
    }
    sw::ExplorerBatchSettings settings("center-fit");
    wxDialog window(nullptr, wxID_ANY, wxS("Choices"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxString items[] = {wxS("Center"), wxS("Fit"), wxS("Rotate")};
    auto* action = new wxChoice(&window, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, items);
    auto* output = new wxChoice(&window, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, items);
    action->SetSelection(0);
    output->SetSelection(0);
    auto* margin = new wxSpinCtrlDouble(&window, wxID_ANY, wxString(), wxDefaultPosition, wxSize(160, -1),
                                        wxSP_ARROW_KEYS, 0, 10, 0, 0.25);
    // Two decimals let the typed 7.25 stand in the field without rounding.
    margin->SetDigits(2);
    auto* angle = new wxSpinCtrlDouble(&window, wxID_ANY, wxString(), wxDefaultPosition, wxSize(160, -1),
                                       wxSP_ARROW_KEYS, 0, 10, 1, 0.5);
    auto* other = new wxButton(&window, wxID_ANY, wxS("Elsewhere"));
    for (wxWindow* control : std::initializer_list<wxWindow*>{action, output, margin, angle, other})
        sizer->Add(control, 0, wxALL, 8);
    window.SetSizerAndFit(sizer);
    // As in BindingWindow, binding follows the starting selections, so a refused record leaves
    // them in place: the second choice stays at 0 and the angle at 1.
    settings.Choice("action", action);
    settings.Choice("output-mode", output);
    settings.SpinDouble("margin", margin);
    settings.SpinDouble("angle", angle);
    EXPECT_EQ(action->GetSelection(), 1);
    EXPECT_EQ(output->GetSelection(), 0) << "7 names no item";
    EXPECT_DOUBLE_EQ(margin->GetValue(), 2.5);
    EXPECT_DOUBLE_EQ(angle->GetValue(), 1) << "a stored integer is not a decimal record";
    window.Centre();
    window.Show();
    real_input::Drain();
    ASSERT_TRUE(real_input::Activate(&window));
    sw::BatchPreferenceStore reader("center-fit");

    // Focused directly because a click would open the drop-down list. On the closed choice, Down
    // moves the selection from the loaded 1 to 2.
    action->SetFocus();
    real_input::Drain();
    real_input::Key("Down");
    EXPECT_TRUE(real_input::PumpUntil([&] { return action->GetSelection() == 2; }));
    EXPECT_EQ(reader.GetLong("action", -1), 2);

    ClickMiddle(margin);
    real_input::Key("ctrl+a");
    real_input::Type("7.25");
    // Leaving the field commits the typed number, so the store is read after this click.
    ClickMiddle(other);
    std::string record;
    // The raw record is read and parsed as a "double" so that the exact stored text can be
    // compared, which a floating-point value could not show.
    ASSERT_TRUE(reader.ReadValue("margin", record));
    std::string value;
    ASSERT_TRUE(sw::BatchPreferenceStore::Parse(record, "double", value));
    EXPECT_EQ(value, "7.25");
    ClickMiddle(margin);
    real_input::Key("ctrl+a");
    // The field ends at 10, so 12 is refused on leaving, and both the field and the store must
    // still hold 7.25.
    real_input::Type("12");
    ClickMiddle(other);
    EXPECT_DOUBLE_EQ(margin->GetValue(), 7.25) << "past the range the last valid number comes back";
    ASSERT_TRUE(reader.ReadValue("margin", record));
    ASSERT_TRUE(sw::BatchPreferenceStore::Parse(record, "double", value));
    EXPECT_EQ(value, "7.25");
    window.Hide();
}

// A folder the user may not write, as a user the permissions hold for. Run
// as root, the test runs itself again as nobody with a copy of the display's
// cookie that nobody may read.
TEST(BatchSettingsUnwritable, TwoFailedSavesWarnOnceAndTheNextDialogWarnsAgain)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    // Permission bits don't stop root, so the save would succeed and no warning would come. Root
    // therefore only prepares the folders and starts this program again under the user id 65534.
    if (::geteuid() == 0) {
        // Under /tmp: the run's own temporary folder is closed to other users.
        explorer_ui_test::ScratchFolder scratch("/tmp");
        const auto cookie = scratch.Path() / "cookie";
        const char* authority = std::getenv("XAUTHORITY");
        ASSERT_NE(authority, nullptr);
        std::filesystem::copy_file(authority, cookie);
        ASSERT_EQ(::chown(cookie.c_str(), 65534, 65534), 0);
        // Other users need to pass through the scratch folder to reach the cookie, the home and
        // the settings folder inside it.
        ASSERT_EQ(::chmod(scratch.Path().c_str(), 0755), 0);
        const auto home = scratch.Path() / "home";
        std::filesystem::create_directory(home);
        ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);
        // This folder keeps its owner, unlike the home above. With 0755 the second run can enter
        // and read it but can't create a file in it, which is the failure the test needs.
        const auto settings = scratch.Path() / "settings";
        std::filesystem::create_directory(settings);
        ASSERT_EQ(::chmod(settings.c_str(), 0755), 0);
        char self[PATH_MAX] = {};
        // readlink adds no terminating zero. The cleared buffer and the one byte held back provide
        // it.
        ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
        real_input::ReleaseSelections();
        int status = -1;
        // Home, configuration, cache, runtime and temporary folders all point to the writable
        // home, so the batch settings folder is the one place where saving fails. env sets these
        // variables, setpriv then drops the user, the group and the extra groups, and the filter
        // limits the second run to this suite.
        const std::string out = real_input::RunProgram(
            {"/usr/bin/env", "XAUTHORITY=" + cookie.string(), "HOME=" + home.string(),
             "XDG_CONFIG_HOME=" + home.string(), "XDG_CACHE_HOME=" + home.string(),
             "XDG_RUNTIME_DIR=" + home.string(), "TMPDIR=" + home.string(),
             "SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY=" + settings.string(), "/usr/bin/setpriv", "--reuid=65534",
             "--regid=65534", "--clear-groups", self, "--gtest_filter=BatchSettingsUnwritable.*"},
            &status);
        EXPECT_EQ(status, 0) << "the run as nobody failed:\n" << out;
        // A skipped test also ends with status 0, so the OK line is needed as proof that the
        // checks really ran.
        EXPECT_NE(out.find("[       OK ] BatchSettingsUnwritable."), std::string::npos) << "it ran:\n" << out;
        return;
    }
    // From here on the code runs without root rights. The folder comes from the environment, and
    // its absence fails the test because saving might then succeed elsewhere.
    const char* folder = std::getenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY");
    ASSERT_NE(folder, nullptr) << "run as root, or with an unwritable settings folder";
    // Each round builds a new settings object and a new log. Two clicks make two failed saves but
    // one warning, and the second round must warn again, so the "already warned" state may not
    // outlive its settings object.
    for (int dialog = 0; dialog < 2; ++dialog) {
        WarningLog log;
        sw::ExplorerBatchSettings settings("rename");
        BindingWindow window(settings);
        ClickMiddle(window.box);
        ClickMiddle(window.box);
        ASSERT_EQ(log.warnings.size(), 1u) << "dialog " << dialog;
        // Only the beginning is compared, so the wording after "Batch preferences: " is free to
        // vary.
        EXPECT_TRUE(log.warnings[0].StartsWith(
            wxS("Batch settings could not be saved. The current operation can still be reviewed and run.\nBatch "
                "preferences: ")))
            << log.warnings[0];
        window.Hide();
        real_input::Drain();
    }
}

}  // namespace batch_settings_test
