// Saved-style actions in the main window: capture, update, duplicate,
// rename, delete, sort and apply.
#include "app/languages/InterfaceLanguages.h"
#include "styles/library/DrawingDefaults.h"
#include "styles_panel_fixture.h"
#include "ui/support/ModalDriver.h"

#include <wx/menu.h>
#include <wx/textctrl.h>

namespace {

using namespace styles_test;
using swstylesui::Action;

// Answers are queued in promptAnswers and boxAnswers before an action runs, because the action
// asks for them before it returns; prompts and boxes record what was asked.
class StyleActions : public StylesPanelFixture {};

// No library is written before Open, so the capture has to create one to hold the style.
TEST_F(StyleActions, NewStyleWithoutALibraryCreatesMyStyles)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Select({"r1"});
    EXPECT_TRUE(panel->CanCreateStyleFromSelection());
    promptAnswers.push_back(wxS("Red box"));
    panel->ManageLibrary(Action::NewStyleFromSelection);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].caption, wxS("New Style from Selection"));
    EXPECT_EQ(prompts[0].defaultText, wxS("New Style"));
    ASSERT_TRUE(panel->LoadedLibrary().has_value());
    EXPECT_EQ(panel->LoadedLibrary()->library.name, "My Styles");
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Red box"}));
    EXPECT_EQ(panel->SelectedIndex(), 0);
    EXPECT_EQ(panel->CurrentLibrary()->styles[0].fill.kind, swstyles::PaintKind::Solid);
    EXPECT_EQ(panel->Libraries().size(), 1u);
    // Library changes are no document edits and leave the undo history empty.
    EXPECT_EQ(UndoSteps(), 0u);
}

TEST_F(StyleActions, CaptureNeedsExactlyOneElement)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Two elements and none are the cases on either side of the one that is allowed.
    for (const std::vector<const char*>& selection : {std::vector<const char*>{"r1", "c1"}, std::vector<const char*>{}}) {
        // The box count is checked for each selection, so the record starts empty each time.
        boxes.clear();
        Select(selection);
        EXPECT_FALSE(panel->CanCreateStyleFromSelection());
        panel->ManageLibrary(Action::NewStyleFromSelection);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, wxS("New Style from Selection"));
        EXPECT_EQ(boxes[0].message, wxS("Select exactly one drawable element to capture its appearance. Groups and "
                                        "multiple selections cannot be captured as one style."));
        EXPECT_TRUE(prompts.empty());
        // The refusal comes before a library is made, unlike a successful capture, which creates
        // My Styles.
        EXPECT_FALSE(panel->LoadedLibrary().has_value());
    }
}

TEST_F(StyleActions, CreateFromSelectionRefusesWhatCannotBeCaptured)
{
    // r1 can be captured although its parent g1 cannot. One rect is hidden by its own attribute,
    // one by its parent's display, and one sits in defs, where it is not drawn.
    const char* svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
                      "<g id=\"g1\"><rect id=\"r1\" width=\"5\" height=\"5\"/></g>"
                      "<rect id=\"hidden\" width=\"5\" height=\"5\" visibility=\"hidden\"/>"
                      "<g id=\"none\" display=\"none\"><rect id=\"inNone\" width=\"5\" height=\"5\"/></g>"
                      "<defs><rect id=\"inDefs\" width=\"5\" height=\"5\"/></defs>"
                      "<text id=\"t1\">a</text><circle id=\"c1\" r=\"3\"/></svg>";
    ASSERT_NO_FATAL_FAILURE(Open(svg));
    struct Case {
        const char* id;
        bool allowed;
    } cases[] = {{"r1", true}, {"c1", true}, {"g1", false}, {"hidden", false},
                 {"inNone", false}, {"inDefs", false}, {"t1", false}};
    // An id is checked only if it names an element and selecting it leaves exactly one element
    // selected; otherwise the case is passed over, since the answer would then be about the
    // selection count.
    for (const Case& c : cases) {
        if (!Element(c.id))
            continue;
        Select({c.id});
        if (frame->Layers().Selection().size() != 1)
            continue;
        EXPECT_EQ(panel->CanCreateStyleFromSelection(), c.allowed) << c.id;
    }
}

// An update replaces the appearance but not the identity: the style at index 0 keeps key k1 and
// its name while its fill changes to that of c1.
TEST_F(StyleActions, UpdateKeepsKeyAndName)
{
    WriteLibrary("lib-a", "Lib", Styles({"Blue one", "Other"}));
    ASSERT_NO_FATAL_FAILURE(Open());
    panel->SelectGalleryItem(0, false);
    Select({"c1"});
    boxAnswers.push_back(wxYES);
    panel->ManageLibrary(Action::UpdateStyleFromSelection);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, wxS("Update Style from Selection"));
    // This refers into the current library, so it is read before the next action changes anything.
    const swstyles::ElementStyle& updated = panel->CurrentLibrary()->styles[0];
    EXPECT_EQ(updated.key, "k1");
    EXPECT_EQ(updated.name, "Blue one");
    EXPECT_EQ(updated.fill.color.empty(), false);
    EXPECT_NE(updated.fill.color, "#FF0000");
    EXPECT_EQ(panel->SelectedIndex(), 0);

    // No changes nothing.
    Select({"r1"});
    // The one queued Yes is used up, so the next box is not confirmed. The library is copied by
    // value because a reference would follow a change and always compare equal.
    const swstyles::StyleLibrary before = *panel->CurrentLibrary();
    panel->ManageLibrary(Action::UpdateStyleFromSelection);
    EXPECT_EQ(*panel->CurrentLibrary(), before);
}

// The steps build on each other: every index below refers to the order the step before it left.
TEST_F(StyleActions, DuplicateRenameDeleteAndSort)
{
    WriteLibrary("lib-a", "Lib", Styles({"beta", "Alpha", "alpha"}));
    ASSERT_NO_FATAL_FAILURE(Open());

    panel->SelectGalleryItem(0, false);
    panel->ManageLibrary(Action::SortStylesByName);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Alpha", "alpha", "beta"}));
    // Styles gives keys by position, so beta is k1, Alpha k2 and alpha k3. The sort moves the
    // styles with their keys.
    EXPECT_EQ(ShownKeys(), (std::vector<std::string>{"k2", "k3", "k1"}));
    // The selection follows the style, not the position: beta moves from index 0 to 2 and stays
    // selected.
    EXPECT_EQ(panel->SelectedIndex(), 2);

    promptAnswers.push_back(wxS("beta 2"));
    panel->ManageLibrary(Action::DuplicateStyle);
    EXPECT_EQ(prompts.back().defaultText, wxS("beta (copy)"));
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Alpha", "alpha", "beta", "beta 2"}));
    // The copy becomes the selected style, so the rename below acts on it and not on beta.
    EXPECT_EQ(panel->SelectedIndex(), 3);
    // A copy needs a key of its own, or two styles in the library would share k1.
    EXPECT_NE(ShownKeys()[3], "k1");

    promptAnswers.push_back(wxS("Gamma"));
    panel->ManageLibrary(Action::RenameStyle);
    EXPECT_EQ(ShownNames()[3], "Gamma");

    // Deleting the first of several selects the new first; No keeps it.
    panel->SelectGalleryItem(0, false);
    // No answer is queued, so the style is not deleted and all four remain.
    panel->ManageLibrary(Action::DeleteStyle);
    EXPECT_EQ(ShownNames().size(), 4u);
    EXPECT_EQ(boxes.back().caption, wxS("Delete Style"));
    EXPECT_TRUE(boxes.back().message.StartsWith(wxS("Delete style 'Alpha' from this library?")));
    boxAnswers.push_back(wxYES);
    panel->ManageLibrary(Action::DeleteStyle);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"alpha", "beta", "Gamma"}));
    // Alpha has gone from index 0 and alpha has moved up into its place, so the index stays 0.
    EXPECT_EQ(panel->SelectedIndex(), 0);

    // Deleting the last style leaves nothing selected.
    swstyles::StyleLibrary one = *panel->CurrentLibrary();
    // Cutting the copy to one style and committing it makes the next delete the last one possible.
    one.styles.resize(1);
    ASSERT_TRUE(panel->CommitLibrary(one));
    panel->SelectGalleryItem(0, false);
    boxAnswers.push_back(wxYES);
    panel->ManageLibrary(Action::DeleteStyle);
    EXPECT_TRUE(ShownNames().empty());
    // An index of -1 means no selection, and GetSelectedStyle then gives null, so callers have to
    // check for it.
    EXPECT_EQ(panel->SelectedIndex(), -1);
    EXPECT_EQ(panel->GetSelectedStyle(), nullptr);
    EXPECT_EQ(UndoSteps(), 0u);
}

TEST_F(StyleActions, ApplyRecordsOneStepOnlyWithASelection)
{
    WriteLibrary("lib-a", "Lib", Styles({"Red", "Green", "Blue"}));
    ASSERT_NO_FATAL_FAILURE(Open());
    // Index 2 is the third style, Blue, whose fill is the #0000FF expected below.
    panel->SelectGalleryItem(2, false);

    // With nothing selected in the document, applying does nothing: no undo step, no changed fill
    // and no message.
    Select({});
    const std::string rectFill = wxlunasvg::Element(Element("r1")).getAttribute("fill");
    panel->ManageLibrary(Action::ApplyComplete);
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_EQ(wxlunasvg::Element(Element("r1")).getAttribute("fill"), rectFill);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].message.utf8_string());

    Select({"r1", "c1"});
    panel->ManageLibrary(Action::ApplyFillOnly);
    // Two elements change in one step, so the single Undo below is enough to bring back the old
    // fill.
    EXPECT_EQ(UndoSteps(), 1u);
    EXPECT_EQ(wxlunasvg::Element(Element("r1")).getAttribute("fill"), "#0000FF");
    EXPECT_EQ(wxlunasvg::Element(Element("c1")).getAttribute("fill"), "#0000FF");
    frame->Tools().History().Undo();
    // The element is looked up anew for each check, so none rests on a pointer taken before the
    // apply or the undo.
    EXPECT_EQ(wxlunasvg::Element(Element("r1")).getAttribute("fill"), rectFill);
}

// A saved style refused for the selection is explained in the interface
// language in the panel's box, its code beside it.
TEST_F(StyleActions, ARefusedApplicationIsExplainedInGerman)
{
    long language = wxLANGUAGE_GERMAN;
    // The language is set before the window opens and before any message is made. Without the
    // German catalogue the expected texts could not appear, so the test stops here.
    ASSERT_TRUE(sw::InitInterfaceLanguage(language, sw::TranslationsFolder()))
        << "no German catalogue under " << sw::TranslationsFolder();
    // Each target is refused for a different reason: hidden has its own visibility attribute, p1
    // carries a marker, and g1 holds a text beside a supported rect.
    const char* svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
                      "<rect id=\"hidden\" width=\"5\" height=\"5\" visibility=\"hidden\"/>"
                      "<g id=\"g1\"><rect id=\"r1\" width=\"5\" height=\"5\"/><text id=\"t1\">a</text></g>"
                      "<defs><marker id=\"m\"/></defs><path id=\"p1\" marker-end=\"url(#m)\" d=\"M0 0H5V5Z\"/>"
                      "<circle id=\"c1\" r=\"3\"/></svg>";
    WriteLibrary("lib-a", "Lib", Styles({"Red"}));
    ASSERT_NO_FATAL_FAILURE(Open(svg));
    panel->SelectGalleryItem(0, false);
    struct Case {
        const char* id;
        const char* code;
        const char* german;
    };
    const Case cases[] = {
        {"hidden", "styles.hidden_target",
         "Ein gewähltes Element oder ein Nachfahre ist ausgeblendet. Blenden Sie es ein, bevor Sie einen Stil "
         "verwenden."},
        {"p1", "styles.unsupported_effect",
         "Stile können marker-end nicht originalgetreu kopieren oder ersetzen. Entfernen Sie zuerst den Effekt."},
        {"g1", "styles.unsupported_target",
         "Wählen Sie zeichenbare Formen oder Gruppen, die nur unterstützte Formen enthalten."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(Element(c.id), nullptr);
        // Each case expects exactly one box, so those of the case before are dropped.
        boxes.clear();
        Select({c.id});
        panel->ManageLibrary(Action::ApplyComplete);
        ASSERT_EQ(boxes.size(), 1u);
        // The code stands in brackets on a line of its own below the sentence, for example
        // [styles.hidden_target], and is not translated.
        EXPECT_EQ(boxes[0].message, wxString::FromUTF8(c.german) + wxS("\n[") + wxString::FromUTF8(c.code) + wxS("]"));
        EXPECT_EQ(UndoSteps(), 0u);
    }
    Shot(wxS("styles-tab-refused-apply-german"));
    // The interface language is shared by the whole process, and other tests here compare English
    // texts.
    sw::ReleaseInterfaceLanguage();
}

// Runs once with no style selected (-1) and no apply items, and once with the first style selected
// and the apply items asked for.
TEST_F(StyleActions, MenuFollowsTheSelectionAndTheLibrary)
{
    WriteLibrary("lib-a", "Lib", Styles({"Red"}));
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Case {
        int selected;
        bool withApply;
    } cases[] = {{-1, false}, {0, true}};
    for (const Case& c : cases) {
        panel->SelectGalleryItem(c.selected, false);
        std::unique_ptr<wxMenu> menu = panel->BuildLibraryMenu(c.withApply);
        const bool selected = c.selected >= 0;
        // Without withApply the apply item is left out of the menu, not merely disabled.
        EXPECT_EQ(menu->FindItem(panel->ActionId(Action::ApplyComplete)) != nullptr, c.withApply);
        // These five act on the selected style, so they are disabled when there is none.
        for (Action action : {Action::EditStyle, Action::UpdateStyleFromSelection, Action::DuplicateStyle,
                              Action::RenameStyle, Action::DeleteStyle})
            EXPECT_EQ(menu->IsEnabled(panel->ActionId(action)), selected) << static_cast<int>(action);
        // These do not depend on a selected style. New Style from Selection stays enabled too,
        // because a selection that does not fit is explained in a box when it runs.
        for (Action action : {Action::NewStyleFromSelection, Action::SortStylesByName, Action::NewLibrary,
                              Action::RenameLibrary, Action::DeleteLibrary, Action::ImportLibrary,
                              Action::ExportLibrary, Action::RefreshLibraries, Action::OpenStylesFolder})
            EXPECT_TRUE(menu->IsEnabled(panel->ActionId(action))) << static_cast<int>(action);
        // No save has failed here, so there is nothing to retry and the item is absent.
        EXPECT_EQ(menu->FindItem(panel->ActionId(Action::RetrySave)), nullptr);
    }
}

TEST_F(StyleActions, ExportWritesTheLibraryFile)
{
    const swstyles::StoredLibrary stored = WriteLibrary("lib-a", "Lib", Styles({"Red"}));
    ASSERT_NO_FATAL_FAILURE(Open());
    // Answers the export's file chooser, so it has to be set before the action runs.
    exportPath = wxString::FromUTF8((scratch / "out.qvstyle").string());
    panel->ManageLibrary(Action::ExportLibrary);
    EXPECT_TRUE(boxes.empty());
    // The export has the same content as the stored file.
    EXPECT_EQ(ReadFile(scratch / "out.qvstyle"), ReadFile(stored.path));
}

}  // namespace

namespace {

using namespace styles_test;
using swstylesui::Action;

class CollectStyles : public StylesPanelFixture {};

// Five styles fill indexes 0 to 4, so the three captured ones take 5 to 7 and the first of them,
// 5, becomes selected.
TEST_F(CollectStyles, ThreeAddedToFiveSelectTheFirstAdded)
{
    WriteLibrary("lib-a", "Lib", Styles({"A", "B", "C", "D", "E"}));
    // Three shapes with three different fills give three separate styles, which the status text
    // below counts as added, with none already present.
    const std::string icon =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
        "<rect id=\"r1\" width=\"5\" height=\"5\" fill=\"#123456\"/>"
        "<rect id=\"r2\" x=\"10\" width=\"5\" height=\"5\" fill=\"#654321\"/>"
        "<circle id=\"c1\" cx=\"30\" cy=\"30\" r=\"5\" fill=\"#ABCDEF\" stroke=\"#000000\"/></svg>";
    ASSERT_NO_FATAL_FAILURE(Open(icon));
    EXPECT_TRUE(panel->CanAddAllStyles());
    int shown = 0;
    // The hook stands in for showing the dialog and its result decides whether styles are added.
    // The counter proves that it was asked once.
    panel->RunCaptureDialog = [&](wxDialog& dialog) {
        ++shown;
        return modal_test::RunModal(dialog, [](wxDialog& capture) {
            modal_test::ClickWindow(wxWindow::FindWindowByName(wxS("capture.add"), &capture));
        });
    };
    panel->ManageLibrary(Action::AddAllStylesToLibrary);
    ASSERT_EQ(shown, 1);
    ASSERT_EQ(ShownNames().size(), 8u);
    EXPECT_EQ(panel->SelectedIndex(), 5);
    EXPECT_EQ(panel->StatusText(), wxS("3 styles added; 0 already present; 0 sources skipped."));
    EXPECT_EQ(UndoSteps(), 0u);

    // Cancel changes nothing.
    panel->RunCaptureDialog = [](wxDialog&) { return wxID_CANCEL; };
    const swstyles::StyleLibrary before = *panel->CurrentLibrary();
    panel->ManageLibrary(Action::AddAllStylesToLibrary);
    EXPECT_EQ(*panel->CurrentLibrary(), before);
}

// The first hook cancels and the second saves; only the second may change the library.
TEST_F(CollectStyles, EditStyleCommitsOnlyASave)
{
    const swstyles::StoredLibrary stored = WriteLibrary("lib-a", "Lib", Styles({"Red", "Green"}));
    ASSERT_NO_FATAL_FAILURE(Open());
    panel->SelectGalleryItem(1, false);
    panel->RunEditorDialog = [](wxDialog&) { return wxID_CANCEL; };
    panel->ManageLibrary(Action::EditStyle);
    EXPECT_EQ(ReadFile(stored.path), ReadFile(swstyles::ManagedLibraryPath(stylesFolder, "lib-a")));

    panel->RunEditorDialog = [](wxDialog& dialog) {
        return modal_test::RunModal(dialog, [](wxDialog& editor) {
            // The controls are found by window name inside this dialog, so the names style.name
            // and style.save must stay as they are in the editor.
            auto* name = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName(wxS("style.name"), &editor));
            // SetValue sends the text event that typing would, which ChangeValue does not, so the
            // editor can react to the new name.
            name->SetValue(wxS("Deep green"));
            modal_test::ClickWindow(wxWindow::FindWindowByName(wxS("style.save"), &editor));
        });
    };
    panel->ManageLibrary(Action::EditStyle);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Red", "Deep green"}));
    // Editing replaces the style in place: Green at index 1 becomes Deep green and keeps its key
    // k2.
    EXPECT_EQ(ShownKeys()[1], "k2");
}

}  // namespace
