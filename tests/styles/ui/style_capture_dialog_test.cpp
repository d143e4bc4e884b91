// The capture dialog against real Styles folders: destinations, row names,
// the library limit, and what Add Selected hands back.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/frame.h>
#include <wx/ctrlsub.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "app/languages/InterfaceLanguages.h"
#include "editor/frame/frame_wx_app.h"
#include "styles/library/LibraryStore.h"
#include "styles/ui/StyleCaptureDialog.h"
#include "styles_wait_support.h"
#include "ui/support/ModalDriver.h"

namespace {

namespace fs = std::filesystem;
using swstylesui::StyleCaptureDialog;

// Opens the capture dialog over a library store in a temporary folder and reads back what it shows
// and returns. The two builders make solid styles and a capture result out of them; the fixture
// adds the store, an owner frame and a helper that writes a library to disk. Each test builds its
// dialog from a capture, the store and the summaries of libraries written beforehand, then finds
// controls by window name or asks the dialog directly. Two tests run the dialog modally, because
// they check how it ends and what it leaves as its result.
swstyles::ElementStyle Solid(const std::string& key, const std::string& name, unsigned colour)
{
    swstyles::ElementStyle style;
    style.key = key;
    style.name = name;
    style.fill.kind = swstyles::PaintKind::Solid;
    // Zero-padded to six digits, so 0x100 becomes "#000100" and consecutive numbers give distinct
    // colours.
    style.fill.color = wxString::Format(wxS("#%06X"), colour).utf8_string();
    return style;
}

// The colours count up from firstColour, and that is how a test decides whether a captured style
// equals a stored one: Captured(2, 0x100) gives #000100 and #000101, so a library holding
// Solid(..., 0x100) already has the first.
swstyles::IconStyleCaptureResult Captured(unsigned count, unsigned firstColour)
{
    swstyles::IconStyleCaptureResult capture;
    for (unsigned i = 0; i < count; ++i) {
        swstyles::CapturedIconStyle captured;
        captured.style = Solid("captured" + std::to_string(i), "ignored", firstColour + i);
        // Use counts run 1, 2, 3 along the rows, so the count column tells which captured style a
        // row came from.
        captured.useCount = i + 1;
        capture.styles.push_back(captured);
    }
    return capture;
}

class CaptureDialog : public ::testing::Test {
protected:
    fs::path folder;
    swstyles::StyleLibraryStore store;
    wxFrame* frame = nullptr;

    void SetUp() override
    {
        // Named after the running test, so tests do not meet in one folder. It is removed first as
        // well, in case an interrupted run left libraries behind.
        folder = fs::temp_directory_path() /
                 ("sw-capture-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        store = swstyles::StyleLibraryStore(folder / "Styles");
        frame = new wxFrame(nullptr, wxID_ANY, wxS("owner"));
        frame->Show();
    }
    void TearDown() override
    {
        // Destroy() on a top-level window only schedules its deletion, so CatchUp() follows it
        // before the folder is removed.
        frame->Destroy();
        styles_test::CatchUp();
        fs::remove_all(folder);
    }
    // Writes a library through the store and returns its id, name and style count, the form in
    // which the dialog is told of its destinations. The library must really be on disk, since the
    // tests expect the dialog to know the styles inside it and a summary carries only their
    // number.
    swstyles::LibrarySummary Library(const std::string& id, const std::vector<swstyles::ElementStyle>& styles)
    {
        swstyles::StyleLibrary library{id, "Library " + id, styles};
        swstyles::StoredLibrary stored;
        swstyles::Diagnostic diagnostic;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(swstyles::CreateLibrary(store, library, stored, diagnostic)) << diagnostic.message;
        return {id, library.name, styles.size()};
    }
};

TEST_F(CaptureDialog, WithoutLibrariesOnlyANewLibraryIsOffered)
{
    StyleCaptureDialog dialog(frame, Captured(2, 0x100), store, {}, "");
    // Cast to the item interface only, so the test does not depend on which control shows the
    // list. The result is null both for a missing window and for one without items.
    auto* choice = dynamic_cast<wxItemContainer*>(wxWindow::FindWindowByName(wxS("capture.destination"), &dialog));
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->GetCount(), 1u);
    EXPECT_EQ(choice->GetString(0), wxS("New library..."));
    EXPECT_EQ(choice->GetSelection(), 0);
    auto* name = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName(wxS("capture.library-name"), &dialog));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->IsShown());
    EXPECT_EQ(name->GetValue(), wxS("Captured Styles"));
    EXPECT_EQ(dialog.SummaryText(), wxS("2 distinct styles; 2 selected; 0 already present; 0 sources skipped."));
    EXPECT_EQ(dialog.ValidationText(),
              wxS("Only the selected new styles will be saved. Library changes are not part of Editor Undo."));
}

TEST_F(CaptureDialog, NewRowsAreNamedPastTheDestinationsNames)
{
    // The names Style 1 and Style 2 are taken, so numbering goes on at 3. Their colours differ
    // from the captured ones, which keeps both rows new.
    const auto summary = Library("lib-a", {Solid("a", "Style 1", 0x1), Solid("b", "Style 2", 0x2)});
    StyleCaptureDialog dialog(frame, Captured(2, 0x100), store, {summary}, "lib-a");
    EXPECT_EQ(dialog.RowNames(), (std::vector<std::string>{"Style 3", "Style 4"}));
    EXPECT_EQ(dialog.StyleList()->GetItemText(0, 0), wxS("Style 3"));
    EXPECT_EQ(dialog.StyleList()->GetItemText(1, 2), wxS("New style"));
    // Column 1 is the use count: row 1 was built with i + 1 = 2.
    EXPECT_EQ(dialog.StyleList()->GetItemText(1, 1), wxS("2"));
}

TEST_F(CaptureDialog, PresentAppearancesAreNotOffered)
{
    // Only the colour agrees with the first captured style; key and name differ. The row still
    // counts as present, so the match is by appearance.
    const auto summary = Library("lib-a", {Solid("a", "Existing red", 0x100)});
    StyleCaptureDialog dialog(frame, Captured(2, 0x100), store, {summary}, "lib-a");
    EXPECT_EQ(dialog.StyleList()->GetItemText(0, 2), wxS("Already in library: Existing red"));
    EXPECT_FALSE(dialog.StyleList()->IsItemChecked(0));
    EXPECT_TRUE(dialog.StyleList()->IsItemChecked(1));
    dialog.SetAllChecked(true);
    // Checking all passes over a present row, which is why the summary below says 1 selected out
    // of 2.
    EXPECT_FALSE(dialog.StyleList()->IsItemChecked(0));
    EXPECT_EQ(dialog.SummaryText(), wxS("2 distinct styles; 1 selected; 1 already present; 0 sources skipped."));
    dialog.SetAllChecked(false);
    EXPECT_EQ(dialog.ValidationText(), wxS("Select at least one new style to add."));

    // On a new library the same row is new, and its own choice (never
    // changed while it was present) shows again.
    dialog.SelectDestination(1);
    EXPECT_TRUE(dialog.StyleList()->IsItemChecked(0));
    // The call that unchecked all the rows reached row 1 while it was new, and changing the
    // destination does not reset that choice.
    EXPECT_FALSE(dialog.StyleList()->IsItemChecked(1));
    EXPECT_EQ(dialog.SummaryText(), wxS("2 distinct styles; 1 selected; 0 already present; 0 sources skipped."));
}

// The dialog's refusals are made in English and shown in the interface
// language.
class CaptureDialogInGerman : public CaptureDialog {
protected:
    void SetUp() override
    {
        // The base goes first, for the store and frame. The dialog is built later in the test
        // body, when the language is already in place.
        CaptureDialog::SetUp();
        long language = wxLANGUAGE_GERMAN;
        translated = sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        // A fatal failure here skips the test body but not TearDown(), which is why the outcome is
        // kept in a member.
        ASSERT_TRUE(translated) << "no German catalogue under " << sw::TranslationsFolder();
    }
    void TearDown() override
    {
        if (translated)
            sw::ReleaseInterfaceLanguage();
        CaptureDialog::TearDown();
    }
    bool translated = false;
};

TEST_F(CaptureDialogInGerman, RefusalsAreShownInTheInterfaceLanguage)
{
    const auto summary = Library("lib-a", {Solid("a", "Existing red", 0x100)});
    StyleCaptureDialog dialog(frame, Captured(2, 0x100), store, {summary}, "lib-a");
    dialog.SetAllChecked(false);
    EXPECT_EQ(dialog.ValidationText(),
              wxString::FromUTF8("Wählen Sie mindestens einen neuen Stil zum Hinzufügen aus."));
    dialog.SelectDestination(1);
    auto* name = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName(wxS("capture.library-name"), &dialog));
    ASSERT_NE(name, nullptr);
    // Three blanks lie within 1 to 1024 bytes, yet the name is refused: length alone does not make
    // it valid.
    name->SetValue(wxS("   "));
    EXPECT_EQ(dialog.ValidationText(),
              wxString::FromUTF8("Geben Sie einen gültigen neuen Bibliotheksnamen ein (1 bis 1024 UTF-8-Bytes)."));
}

TEST_F(CaptureDialog, ADestinationOfAThousandTakesTwentyFourMore)
{
    std::vector<swstyles::ElementStyle> styles;
    for (unsigned i = 0; i < 1000; ++i)
        styles.push_back(Solid("k" + std::to_string(i), "Kept " + std::to_string(i), i));
    const auto summary = Library("lib-big", styles);
    struct Case {
        unsigned captured;
        bool accepted;
    } cases[] = {{24, true}, {25, false}};
    for (const Case& c : cases) {
        // The stored colours run from 0 to 999 and these start at 0x800000, so none is already
        // present. A shared colour would leave fewer styles to add and shift the boundary.
        StyleCaptureDialog dialog(frame, Captured(c.captured, 0x800000), store, {summary}, "lib-big");
        if (c.accepted)
            EXPECT_EQ(dialog.ValidationText(),
                      wxS("Only the selected new styles will be saved. Library changes are not part of Editor Undo."));
        else
            EXPECT_EQ(dialog.ValidationText(), wxS("The destination would exceed 1024 styles. Select fewer styles or "
                                                   "choose another library."));
        auto* add = wxWindow::FindWindowByName(wxS("capture.add"), &dialog);
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->IsEnabled(), c.accepted) << c.captured;
    }
}

TEST_F(CaptureDialog, AddSelectedHandsBackTheAddition)
{
    const auto summary = Library("lib-a", {Solid("a", "One", 0x1)});
    StyleCaptureDialog dialog(frame, Captured(3, 0x100), store, {summary}, "lib-a");
    // The callback acts while the dialog is up; the click on the add button is what ends the modal
    // run with wxID_OK.
    const int result = modal_test::RunModal(dialog, [](wxDialog& shown) {
        styles_test::KeepDialogShot(&shown, wxS("style-capture-dialog"));
        modal_test::ClickWindow(wxWindow::FindWindowByName(wxS("capture.add"), &shown));
    });
    ASSERT_EQ(result, wxID_OK);
    const StyleCaptureDialog::Result& outcome = dialog.GetResult();
    EXPECT_EQ(outcome.destination.id, "lib-a");
    // The destination is the library as it was, with one style, while the addition carries the
    // whole enlarged library: 1 + 3 = 4. New styles follow the old ones, so index 1 is the first
    // added.
    EXPECT_EQ(outcome.destination.styles.size(), 1u);
    ASSERT_TRUE(outcome.destinationRevision.has_value());
    EXPECT_EQ(outcome.addition.addedCount, 3u);
    ASSERT_EQ(outcome.addition.library.styles.size(), 4u);
    EXPECT_EQ(outcome.addition.library.styles[1].name, "Style 1");
    EXPECT_EQ(outcome.presentRowCount, 0u);
}

// Select None clears every row and so disables itself while it holds the
// focus: the focus goes to the style list, and Escape then ends the dialog
// without a result.
TEST_F(CaptureDialog, SelectNoneHandsTheFocusToTheListAndEscapeEndsTheDialog)
{
    StyleCaptureDialog dialog(frame, Captured(3, 0x100), store, {}, "");
    wxWindow* focusAfter = nullptr;
    const int result = modal_test::RunModal(dialog, [&](wxDialog& shown) {
        wxWindow* button = wxWindow::FindWindowByName(wxS("capture.select-none"), &shown);
        ASSERT_NE(button, nullptr);
        modal_test::ClickWindow(button);
        // The button changes state only as events are handled, so the test pumps them until it is
        // disabled. Reading the focus earlier could still find the button.
        ASSERT_TRUE(real_input::PumpUntil([&] { return !button->IsEnabled(); }));
        // Taken inside the callback, because the focus moves again once the dialog closes.
        focusAfter = wxWindow::FindFocus();
        modal_test::PressKey(WXK_ESCAPE);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // The list or the window inside it that takes its keys.
    bool onList = false;
    // Climbs the parents until a list control is found. With no focus at all the loop does not run
    // and the check below fails.
    for (wxWindow* w = focusAfter; w && !onList; w = w->GetParent())
        onList = dynamic_cast<wxListCtrl*>(w) != nullptr;
    EXPECT_TRUE(onList) << "the focus is not on the style list";
    EXPECT_EQ(dialog.GetResult().addition.addedCount, 0u);
}

}  // namespace
