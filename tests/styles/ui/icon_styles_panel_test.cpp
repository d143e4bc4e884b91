// The This Icon page on its own, its host faked: rows, enabling, the
// tooltip, following the artwork selection, and the actions with their
// prompts, requests and focus return.
#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include <wx/aui/auibar.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "app/languages/InterfaceLanguages.h"
#include "styles/embedded/RuleEditing.h"
#include "styles/ui/EmbeddedStyleEditorDialog.h"
#include "styles/ui/EmbeddedStylePanel.h"
#include "styles_wait_support.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/QuorvelToolBarArtProvider.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"

namespace icon_styles_panel_test {

using styles_test::CatchUp;
using swstylesui::EmbeddedStyleAction;
using swstylesui::SvgEmbeddedStylePanel;

// Builds a list row the way the host would deliver it. A rule that is not editable also gets the
// reason that the list shows as its tooltip.
swsvgstyles::EmbeddedStyleRow Row(const std::string& identity, const std::string& className, std::uint32_t assigned,
                                  std::uint32_t descendants = 0, bool editable = true)
{
    swsvgstyles::EmbeddedStyleRow row;
    row.rule.identity = identity;
    row.rule.className = className;
    row.rule.declarations = {{"fill", "#FF0000", false}};
    row.rule.editable = editable;
    if (!editable)
        row.rule.sourceManagedReason = "This rule must be edited in the SVG source.";
    row.assigned = assigned;
    row.affectedDescendants = descendants;
    return row;
}

// The style flags are kept with the texts so that tests can check the default button and the
// warning icon.
struct Box {
    wxString caption, message;
    long style;
};

// The tests change the fake host's state and then ask the panel to read it: RefreshList after
// changing the rows or the artwork selection, RefreshControls when just the availability changed.
// What the panel sends back is recorded in the members below.
class IconStylesPanel : public ::testing::Test {
protected:
    wxFrame* frame = nullptr;
    // A child of the frame, which destroys it, so TearDown has no separate cleanup for the panel.
    SvgEmbeddedStylePanel* panel = nullptr;
    swstylesui::SvgEmbeddedStylePanelState host;
    std::vector<swsvgstyles::EditRequest> submitted;
    std::vector<std::string> usersSelected;
    std::vector<wxWindow*> focusReturns;
    int removeFlows = 0;
    std::vector<Box> boxes;
    // Taken from the front, one for each box. When none is left, the fake box declines a yes-no
    // question and confirms a plain message.
    std::deque<int> answers;
    // An entry without a value stands for a cancelled prompt, and so does an empty queue. An empty
    // string is different: it is a name that was entered and has to be checked.
    std::deque<std::optional<wxString>> names;
    std::vector<wxString> prompts;
    // What the editor was opened with, and how it ends.
    swsvgstyles::Rule editorRule;
    wxString editorClassName;
    wxString editorTitle;
    // Cancel by default, so opening the editor submits nothing unless a test sets OK first.
    int editorResult = wxID_CANCEL;
    int editorRuns = 0;
    // Where set, the host refuses a submitted edit with its finding.
    std::optional<swsvgstyles::Diagnostic> refusal;

    void SetUp() override
    {
        // The starting state is an open icon with a style sheet and no artwork selected. Tests
        // change it before or after Build.
        host.availability.hasDocument = true;
        host.availability.hasStyleSheet = true;
        host.availability.documentId = 1;
        host.availability.documentGeneration = 1;
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        // A frame's Destroy puts off the actual deletion, so pending work is handled here while
        // the members used by the panel's callbacks still exist.
        CatchUp();
        // Appearance and palette are shared by the whole process, so a test that ended in the dark
        // look must not pass it on to the next one.
        modal_test::UseAppearance(sw::kAppearanceLight);
        sw::ResetInterfacePalette();
    }
    // Creates the frame, the panel and its fakes, shows them and fills the list last. Called
    // again, it overwrites the frame pointer, so a caller that builds twice has to destroy the
    // first frame itself.
    void Build(std::vector<swsvgstyles::EmbeddedStyleRow> rows)
    {
        host.usage.rows = std::move(rows);
        frame = new wxFrame(nullptr, wxID_ANY, wxS("This Icon"), wxDefaultPosition, wxSize(420, 360));
        swstylesui::SvgEmbeddedStylePanelCallbacks callbacks;
        // Hands over a copy of the complete state at every request, so changes a test makes to the
        // host show up at the panel's next refresh.
        callbacks.queryState = [this](swstylesui::SvgEmbeddedStylePanelState& state, swsvgstyles::Diagnostic&) {
            state = host;
            return true;
        };
        callbacks.updateAvailability = [this](swstylesui::SvgEmbeddedStylePanelAvailability& availability,
                                              wxAuiToolBar*) { availability = host.availability; };
        // The request is recorded before the refusal is considered, so a refused edit still counts
        // in the submitted list.
        callbacks.submitEdit = [this](swsvgstyles::EditRequest request, swsvgstyles::Diagnostic& diagnostic) {
            submitted.push_back(std::move(request));
            if (refusal)
                diagnostic = *refusal;
            return !refusal;
        };
        callbacks.selectUsers = [this](const std::string& identity, swsvgstyles::Diagnostic&) {
            usersSelected.push_back(identity);
            return true;
        };
        callbacks.showSourceCode = [] {};
        callbacks.returnFocus = [this](wxWindow* window) { focusReturns.push_back(window); };
        callbacks.removeEmbeddedStyles = [this] { ++removeFlows; };
        // The toolbar takes ownership of the art provider, so the object created here is not
        // deleted by the test.
        callbacks.configureToolbar = [](wxAuiToolBar& toolbar) {
            toolbar.SetArtProvider(new sw::QuorvelToolBarArtProvider());
        };
        panel = new SvgEmbeddedStylePanel(frame, std::move(callbacks));
        swstylesui::StylesInteraction interaction;
        interaction.messageBox = [this](wxWindow*, const wxString& message, long style, const wxString& caption) {
            boxes.push_back({caption, message, style});
            // An unscripted question is answered No, so a test has to queue Yes before an action
            // can delete or rename something.
            if (answers.empty())
                return (style & wxYES_NO) ? wxNO : wxOK;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
        interaction.classNameEntry = [this](wxWindow*, const wxString& caption, const wxString& initial,
                                            wxString& text) {
            // Caption and proposed text are joined with a bar, so one comparison covers both, as
            // in "Rename Icon Style|a".
            prompts.push_back(caption + wxS("|") + initial);
            // The emptiness test has to come first, because reading the front of an empty queue is
            // undefined.
            if (names.empty() || !names.front()) {
                if (!names.empty())
                    names.pop_front();
                return false;
            }
            text = *names.front();
            names.pop_front();
            return true;
        };
        panel->SetInteraction(interaction);
        // Stands in for showing the editor: it reads the prepared dialog and returns the chosen
        // result without a modal loop. The values are copied out because the dialog belongs to the
        // caller.
        panel->RunEditorDialog = [this](wxDialog& dialog) {
            ++editorRuns;
            auto& editor = dynamic_cast<swstylesui::SvgEmbeddedStyleEditorDialog&>(dialog);
            editorRule = editor.GetRule();
            editorTitle = editor.GetTitle();
            editorClassName =
                dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName(wxS("embedded.edit.class-name"), &editor))
                    ->GetValue();
            return editorResult;
        };
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        styles_test::WaitShown(frame, wxSize(420, 360));
        // The first fill is explicit and comes after the host state, the callbacks and the
        // interaction are in place.
        panel->RefreshList();
    }
    wxListCtrl* List() const { return panel->List(); }
    void SelectRow(long row)
    {
        List()->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        // The enabled actions and the tooltip belong to the selected row, so they are brought up
        // to date before a test reads them.
        panel->RefreshControls();
    }
    wxString ToolTip() const { return List()->GetToolTipText(); }
    // The fakes answer inside the call, so an action sent this way has finished with its prompts
    // and requests when ProcessEvent returns.
    void Run(EmbeddedStyleAction action)
    {
        wxCommandEvent command(wxEVT_MENU, panel->ActionId(action));
        panel->GetEventHandler()->ProcessEvent(command);
    }
    // The point is relative to the toolbar, so a click at it has to be aimed at the toolbar and
    // not at the frame.
    wxPoint ToolCentre(EmbeddedStyleAction action) const
    {
        const wxRect rect = panel->ToolBar()->GetToolRect(panel->ActionId(action));
        return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
    }
};

TEST_F(IconStylesPanel, WithoutAnIconNothingIsListedOrEnabled)
{
    // Default availability replaces what SetUp prepared: no document, no sheet and no selection.
    host.availability = swstylesui::SvgEmbeddedStylePanelAvailability();
    Build({});
    EXPECT_EQ(List()->GetItemCount(), 0);
    // Goes through the actions by number up to the shared count, so an action added to the
    // enumeration is covered without changing this test.
    for (int i = 0; i < swstylesui::kEmbeddedStyleActionCount; ++i) {
        const auto action = static_cast<EmbeddedStyleAction>(i);
        EXPECT_FALSE(panel->IsActionEnabled(action)) << i;
        // An action without a toolbar button is checked through the panel alone; the tool's state
        // is compared where a tool exists.
        if (panel->ToolBar()->FindTool(panel->ActionId(action))) {
            EXPECT_FALSE(panel->ToolBar()->GetToolEnabled(panel->ActionId(action))) << i;
        }
    }
    EXPECT_EQ(ToolTip(), wxS("Open an icon to manage its embedded styles."));
    // The command is sent although the action is disabled. The handler has to refuse it itself,
    // since a greyed button does not stop a command event.
    Run(EmbeddedStyleAction::NewStyle);
    EXPECT_EQ(editorRuns, 0);
}

TEST_F(IconStylesPanel, RowsShowUsersStatusAndTheSelectedRule)
{
    Build({Row("id-m", "managed", 2, 0, false), Row("id-l", "linked", 3, 5), Row("id-u", "unused", 0)});
    ASSERT_EQ(List()->GetItemCount(), 3);
    // Being source-managed comes before the user count: the first rule has 2 users and is still
    // not called Linked. Of the editable rules, 3 users give Linked and 0 give Unused. The 5
    // affected descendants are left out of the count column and appear in the tooltip.
    const wxString expected[3][3] = {{wxS(".managed"), wxS("2"), wxS("Source-managed")},
                                     {wxS(".linked"), wxS("3"), wxS("Linked")},
                                     {wxS(".unused"), wxS("0"), wxS("Unused")}};
    for (long row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(List()->GetItemText(row, column), expected[row][column]) << row << "," << column;

    // No artwork selection: the first row is selected.
    ASSERT_NE(panel->SelectedRule(), nullptr);
    EXPECT_EQ(panel->SelectedRule()->rule.identity, "id-m");
    EXPECT_EQ(ToolTip(), wxS("This rule must be edited in the SVG source."));
    // These four actions would change or copy the selected rule and are off for one managed in the
    // source. New does not need a rule, and Select Users changes none, so both stay available.
    for (auto action : {EmbeddedStyleAction::EditStyle, EmbeddedStyleAction::RenameStyle,
                        EmbeddedStyleAction::DuplicateStyle, EmbeddedStyleAction::DeleteStyle})
        EXPECT_FALSE(panel->IsActionEnabled(action));
    EXPECT_TRUE(panel->IsActionEnabled(EmbeddedStyleAction::NewStyle));
    EXPECT_TRUE(panel->IsActionEnabled(EmbeddedStyleAction::SelectUsers));

    SelectRow(1);
    EXPECT_EQ(ToolTip(), wxS("3 assigned objects; 5 affected descendants."));
    EXPECT_TRUE(panel->IsActionEnabled(EmbeddedStyleAction::EditStyle));
    // The row could be assigned, but there is no selected artwork to receive it.
    EXPECT_FALSE(panel->IsActionEnabled(EmbeddedStyleAction::AssignToSelection));
    host.availability.hasSelection = true;
    panel->RefreshControls();
    EXPECT_TRUE(panel->IsActionEnabled(EmbeddedStyleAction::AssignToSelection));
    // Having a selection is not enough; it must be editable too. Setting just this flag back shows
    // that the action depends on both.
    host.availability.selectionEditable = false;
    panel->RefreshControls();
    EXPECT_FALSE(panel->IsActionEnabled(EmbeddedStyleAction::AssignToSelection));

    SelectRow(2);
    // This rule has 0 assigned users, so there is nothing to select.
    EXPECT_FALSE(panel->IsActionEnabled(EmbeddedStyleAction::SelectUsers));
    // While the editor is blocked every action is off.
    host.availability.blocked = true;
    panel->RefreshControls();
    EXPECT_FALSE(panel->IsActionEnabled(EmbeddedStyleAction::NewStyle));
}

TEST_F(IconStylesPanel, AnEmptySheetInvitesNew)
{
    Build({});
    EXPECT_EQ(ToolTip(), wxS("No embedded styles. Choose New to create a linked style in this icon."));
    EXPECT_TRUE(panel->IsActionEnabled(EmbeddedStyleAction::NewStyle));
    // An empty sheet and a missing sheet both list no rows, but New needs a sheet to write into.
    // Without one it is off.
    host.availability.hasStyleSheet = false;
    panel->RefreshList();
    EXPECT_FALSE(panel->IsActionEnabled(EmbeddedStyleAction::NewStyle));
}

TEST_F(IconStylesPanel, TheListFollowsTheArtworkSelection)
{
    Build({Row("id-a", "a", 1), Row("id-b", "b", 2), Row("id-c", "c", 1)});
    // Every selected element uses b.
    host.usage.selectionSignature = "doc|e1:id-b|e2:id-b";
    // The changed signature tells the panel that the artwork selection is new, and the shared
    // identity tells it which row to select.
    host.usage.sharedRuleIdentity = "id-b";
    panel->RefreshList();
    ASSERT_NE(panel->SelectedRule(), nullptr);
    EXPECT_EQ(panel->SelectedRule()->rule.identity, "id-b");
    // Two rules, or none: no row.
    host.usage.selectionSignature = "doc|e1:id-a|e3:id-c";
    // e1 uses id-a and e3 uses id-c, so the host has no shared rule to name. With a new signature
    // and an empty identity the panel clears the row.
    host.usage.sharedRuleIdentity.clear();
    panel->RefreshList();
    EXPECT_EQ(panel->SelectedRule(), nullptr);
    // The same selection again leaves the user's row alone.
    SelectRow(2);
    // The signature is unchanged, so this refresh must not clear the hand-picked row even though
    // the shared identity is still empty.
    panel->RefreshList();
    ASSERT_NE(panel->SelectedRule(), nullptr);
    EXPECT_EQ(panel->SelectedRule()->rule.identity, "id-c");
    // A changed count rebuilds the list and keeps the row by identity.
    host.usage.rows[2].assigned = 4;
    // Inserting at the front moves id-c from row 2 to row 3, so keeping the row by index would
    // select another rule. The count is changed before the insertion, while id-c is still at index
    // 2; afterwards it is read from row 3.
    host.usage.rows.insert(host.usage.rows.begin(), Row("id-new", "first", 0));
    panel->RefreshList();
    ASSERT_NE(panel->SelectedRule(), nullptr);
    EXPECT_EQ(panel->SelectedRule()->rule.identity, "id-c");
    EXPECT_EQ(List()->GetItemText(3, 1), wxS("4"));
}

TEST_F(IconStylesPanel, NewAndDuplicateProposeFreeNames)
{
    // Style and Style2 are taken, so New has to propose Style3. For a copy of icon the first free
    // name is icon2.
    Build({Row("id-style", "Style", 0), Row("id-style2", "Style2", 0), Row("id-icon", "icon", 2)});
    // A row is selected on purpose: New must ignore it and open with no declarations, unlike
    // Duplicate further down.
    SelectRow(2);
    Run(EmbeddedStyleAction::NewStyle);
    ASSERT_EQ(editorRuns, 1);
    EXPECT_EQ(editorTitle, wxS("New Icon Style"));
    EXPECT_EQ(editorClassName, wxS("Style3"));
    // A rule that is not in the sheet yet carries this fixed identity in the editor.
    EXPECT_EQ(editorRule.identity, "new-ui-style");
    EXPECT_TRUE(editorRule.declarations.empty());
    // The editor ended with Cancel, the fixture's default, so no request reaches the host.
    EXPECT_TRUE(submitted.empty());

    editorResult = wxID_OK;
    SelectRow(2);
    Run(EmbeddedStyleAction::DuplicateStyle);
    ASSERT_EQ(editorRuns, 2);
    EXPECT_EQ(editorClassName, wxS("icon2"));
    EXPECT_EQ(editorRule.identity, "new-ui-style");
    // The copy brings along the one declaration of the source rule.
    ASSERT_EQ(editorRule.declarations.size(), 1u);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].kind, swsvgstyles::EditRequest::Kind::Create);
    // The request names the rule that was copied, not the editor's temporary identity, so the host
    // knows where the new style comes from.
    EXPECT_EQ(submitted[0].identity, "id-icon");
    EXPECT_EQ(submitted[0].className, "icon2");

    SelectRow(2);
    Run(EmbeddedStyleAction::EditStyle);
    ASSERT_EQ(submitted.size(), 2u);
    EXPECT_EQ(submitted[1].kind, swsvgstyles::EditRequest::Kind::Edit);
    EXPECT_EQ(submitted[1].identity, "id-icon");
    // Nothing was changed in the editor, so the edit keeps the class name and the rule's own
    // identity.
    EXPECT_EQ(submitted[1].className, "icon");
}

TEST_F(IconStylesPanel, RenameChecksTheClassName)
{
    Build({Row("id-a", "a", 1)});
    const wxString refusal = wxS("Use a valid, case-sensitive class name without spaces or a leading dot.");
    // These are a leading dot, a space inside the name that trimming the ends cannot remove, a
    // hyphen followed by a digit, and an empty name.
    for (const char* bad : {".a", " a b ", "-1", ""}) {
        boxes.clear();
        names.push_back(wxString::FromUTF8(bad));
        Run(EmbeddedStyleAction::RenameStyle);
        // Exactly one box: a refused name ends the rename before the confirmation is asked, which
        // is why no answer is queued in this loop.
        ASSERT_EQ(boxes.size(), 1u) << bad;
        EXPECT_EQ(boxes[0].caption, wxS("Icon Styles"));
        EXPECT_TRUE(boxes[0].message.StartsWith(refusal)) << boxes[0].message;
        EXPECT_TRUE(boxes[0].message.EndsWith(wxS("[styles.embedded.class_name]"))) << boxes[0].message;
        EXPECT_TRUE(submitted.empty());
    }
    // The prompt starts from the current class name, without the dot that the list puts in front.
    EXPECT_EQ(prompts.back(), wxS("Rename Icon Style|a"));

    // Accepted, then confirmed.
    boxes.clear();
    // The spaces around the name are trimmed before the check, leaving _a-1. A hyphen followed by
    // a digit is accepted here because it does not start the name.
    names.push_back(wxS("  _a-1 "));
    answers.push_back(wxYES);
    Run(EmbeddedStyleAction::RenameStyle);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, wxS("Rename Icon Style"));
    EXPECT_TRUE(boxes[0].style & wxNO_DEFAULT);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].kind, swsvgstyles::EditRequest::Kind::Rename);
    EXPECT_EQ(submitted[0].identity, "id-a");
    EXPECT_EQ(submitted[0].className, "_a-1");

    // A No ends it.
    names.push_back(wxS("b"));
    // No answer is queued, so the fake box declines the confirmation and the count stays at the
    // one earlier request.
    Run(EmbeddedStyleAction::RenameStyle);
    EXPECT_EQ(submitted.size(), 1u);
}

// The host's refusals are made in English; the pane shows them in the
// interface language, with their code as it is.
class IconStylesPanelInGerman : public IconStylesPanel {
protected:
    void SetUp() override
    {
        IconStylesPanel::SetUp();
        long language = wxLANGUAGE_GERMAN;
        // Loaded before the test calls Build, so the panel is created with the German texts
        // already in place.
        translated = sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        ASSERT_TRUE(translated) << "no German catalogue under " << sw::TranslationsFolder();
    }
    void TearDown() override
    {
        if (translated)
            sw::ReleaseInterfaceLanguage();
        IconStylesPanel::TearDown();
    }
    bool translated = false;
};

TEST_F(IconStylesPanelInGerman, ARefusedEditIsShownInTheInterfaceLanguage)
{
    Build({Row("id-a", "a", 1), Row("id-b", "b", 1)});
    SelectRow(0);
    // The engine's own refusal of a rename onto another style's name.
    std::vector<swsvgstyles::Rule> rules(2);
    rules[0].identity = "id-a";
    rules[0].className = "a";
    rules[1].identity = "id-b";
    rules[1].className = "b";
    swsvgstyles::Diagnostic diagnostic;
    // The refusal comes from the real engine and not from a text written here, so message and code
    // are the ones it produces. Renaming a to b fails because b belongs to another identity.
    ASSERT_FALSE(swsvgstyles::RenameRules(rules, "a", "b", diagnostic));
    ASSERT_EQ(diagnostic.message, "Renaming must not merge distinct named style roles.");
    refusal = diagnostic;
    names.push_back(wxS("b"));
    // Yes to the confirmation lets the request reach the host. The first box is therefore that
    // question, and the second is the refusal checked below.
    answers.push_back(wxYES);
    Run(EmbeddedStyleAction::RenameStyle);
    ASSERT_EQ(submitted.size(), 1u);
    ASSERT_EQ(boxes.size(), 2u);
    // The box wraps long lines; read it as one.
    wxString shown = boxes[1].message;
    shown.Replace(wxS("\n"), wxS(" "));
    // The code follows the translated sentence in brackets, exactly as the engine gave it.
    EXPECT_EQ(shown,
              wxString::FromUTF8("Das Umbenennen darf keine verschiedenen benannten Stilrollen zusammenführen. [") +
                  wxString::FromUTF8(diagnostic.code) + wxS("]"));
}

TEST_F(IconStylesPanel, DeleteAsksAccordingToUse)
{
    // The number of users decides both the wording and the request: with 2 users the style must be
    // detached with their look kept, with 0 it can simply go.
    struct Case {
        std::uint32_t assigned;
        const char* question;
        bool preserve;
    } cases[] = {
        {2,
         "Delete this used class? Its users will keep their appearance through another embedded style. Their link "
         "to this class will be removed. Unsupported or locked users block the change.",
         true},
        {0, "Delete this unused class from the icon?", false},
    };
    Build({Row("id-x", "x", 0)});
    for (const Case& c : cases) {
        // The one row is replaced for every case and the list is read again, so the question
        // follows the current count and not the one the panel was built with.
        host.usage.rows = {Row("id-x", "x", c.assigned)};
        panel->RefreshList();
        boxes.clear();
        submitted.clear();
        answers.push_back(wxYES);
        Run(EmbeddedStyleAction::DeleteStyle);
        ASSERT_EQ(boxes.size(), 1u);
        wxString message = boxes[0].message;
        // The box wraps long questions, so the line breaks become spaces before the comparison.
        message.Replace(wxS("\n"), wxS(" "));
        EXPECT_EQ(message, wxString::FromUTF8(c.question));
        EXPECT_EQ(boxes[0].caption, wxS("Delete Icon Style"));
        EXPECT_TRUE((boxes[0].style & wxNO_DEFAULT) && (boxes[0].style & wxICON_WARNING));
        ASSERT_EQ(submitted.size(), 1u);
        EXPECT_EQ(submitted[0].kind, swsvgstyles::EditRequest::Kind::Delete);
        EXPECT_EQ(submitted[0].className, "x");
        // The detach flag follows the user count: true for 2 assigned users, false for 0.
        EXPECT_EQ(submitted[0].detach, c.preserve);
    }
}

TEST_F(IconStylesPanel, KeysAndMouseOnTheList)
{
    if (!real_input::Available())
        GTEST_SKIP() << "no virtual display input";
    Build({Row("id-m", "managed", 1, 0, false), Row("id-e", "editable", 1)});
    // Key presses go to the active window, so the frame is activated before real input is sent.
    ASSERT_TRUE(real_input::Activate(frame));
    wxRect first;
    ASSERT_TRUE(List()->GetItemRect(0, first));
    // A click on a row selects it only; the focus goes back to the canvas.
    real_input::Click(List(), first.GetPosition() + wxPoint(first.width / 3, first.height / 2));
    CatchUp();
    // A single click must not run Select Users, which would replace the artwork selection.
    EXPECT_TRUE(usersSelected.empty());
    ASSERT_FALSE(focusReturns.empty());
    EXPECT_EQ(focusReturns.back(), List());
    // The click asked for the focus to leave the list, so it is put back before the key press that
    // the list should receive.
    List()->SetFocus();
    CatchUp();
    // Delete and double click do nothing on a source-managed rule.
    real_input::Key("Delete");
    EXPECT_TRUE(boxes.empty());
    real_input::Click(List(), first.GetPosition() + wxPoint(first.width / 3, first.height / 2));
    // Together with the click before it this makes a double click at the same spot.
    real_input::Click(List(), first.GetPosition() + wxPoint(first.width / 3, first.height / 2));
    CatchUp();
    EXPECT_EQ(editorRuns, 0);
    // Enter edits an editable one.
    SelectRow(1);
    List()->SetFocus();
    real_input::Key("Return");
    // One run in total: the double click on the managed rule added none, and Enter on the editable
    // one opened the editor.
    EXPECT_EQ(editorRuns, 1);
}

// A right click on a row picks that row and opens its menu, whichever row
// was selected before: the menu's Edit follows the row clicked (a
// source-managed rule cannot be edited, an editable one can).
TEST_F(IconStylesPanel, ARightClickOnARowOpensThatRowsMenu)
{
    if (!real_input::Available())
        GTEST_SKIP() << "no virtual display input";
    Build({Row("id-m", "managed", 1, 0, false), Row("id-e", "editable", 1), Row("id-n", "other", 0)});
    ASSERT_TRUE(real_input::Activate(frame));
    // Taken while the menu opens, because by the time the test can look at it the menu has been
    // closed again.
    struct Opened {
        long selected;
        bool editEnabled;
    };
    std::vector<Opened> opened;
    bool menuOpen = false;
    const auto onOpen = [&](wxMenuEvent& event) {
        event.Skip();
        // Skips further open events while a menu is up and menus without an Edit entry, so each
        // right click adds one record.
        if (menuOpen || !event.GetMenu() || event.GetMenu()->FindItem(panel->ActionId(EmbeddedStyleAction::EditStyle)) == nullptr)
            return;
        menuOpen = true;
        opened.push_back({List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED),
                          event.GetMenu()->IsEnabled(panel->ActionId(EmbeddedStyleAction::EditStyle))});
    };
    frame->Bind(wxEVT_MENU_OPEN, onOpen);
    frame->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& event) {
        event.Skip();
        menuOpen = false;
    });
    // Once the menu is up, Escape closes it.
    wxTimer script;
    // A popup menu waits in its own event loop, so the test cannot close it from the code that
    // opened it. The timer still fires during that loop and sends the key.
    script.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (menuOpen) {
            // Stopped before Escape is sent, so one opened menu gets one key press and no extra
            // one reaches the next case.
            script.Stop();
            real_input::Drain();
            real_input::Key("Escape");
        }
    });
    // Pairs of the row to click and whether its rule can be edited: row 0 is managed, rows 1 and 2
    // are editable.
    const std::vector<std::pair<long, bool>> cases = {{1, true}, {0, false}, {2, true}, {1, true}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto [row, editable] = cases[i];
        // Preselects the row of the previous case, wrapping around at the start. For i = 0 that is
        // (0 + 4 - 1) % 4 = 3, row 1, so the first click meets an already selected row. The later
        // cases preselect 1, 0 and 2 and click 0, 2 and 1, so the selection has to move.
        SelectRow(cases[(i + cases.size() - 1) % cases.size()].first);
        wxRect rect;
        ASSERT_TRUE(List()->GetItemRect(row, rect));
        script.Start(50);
        real_input::MoveTo(List(), rect.GetPosition() + wxPoint(rect.width / 3, rect.height / 2));
        real_input::Run({"xdotool", "click", "3"});
        // Waits for the menu to have opened and closed again. Stopping at the opening would leave
        // it up for the next case.
        ASSERT_TRUE(real_input::PumpUntil([&] { return opened.size() == i + 1 && !menuOpen; }, 10000))
            << "a right click on row " << row << " opens a menu";
        EXPECT_EQ(opened[i].selected, row) << "the menu opened for row " << row;
        EXPECT_EQ(opened[i].editEnabled, editable) << "Edit on row " << row;
        script.Stop();
    }
}

TEST_F(IconStylesPanel, MouseStartedActionsReturnTheFocusByTheirKind)
{
    if (!real_input::Available())
        GTEST_SKIP() << "no virtual display input";
    Build({Row("id-a", "a", 0), Row("id-b", "b", 0)});
    ASSERT_TRUE(real_input::Activate(frame));
    SelectRow(0);
    List()->SetFocus();
    CatchUp();
    // Drops what the preparation may have recorded, so the single entry expected below belongs to
    // the tool click.
    focusReturns.clear();
    // Delete from its tool: the list had the focus, so it goes to the canvas.
    answers.push_back(wxYES);
    // The answer was queued first, since the confirmation is asked while the click is being
    // handled.
    real_input::Click(panel->ToolBar(), ToolCentre(EmbeddedStyleAction::DeleteStyle));
    CatchUp();
    ASSERT_EQ(submitted.size(), 1u);
    ASSERT_EQ(focusReturns.size(), 1u);
    EXPECT_EQ(focusReturns[0], List());
    // New from its tool leaves the focus.
    SelectRow(0);
    List()->SetFocus();
    CatchUp();
    focusReturns.clear();
    real_input::Click(panel->ToolBar(), ToolCentre(EmbeddedStyleAction::NewStyle));
    CatchUp();
    EXPECT_EQ(editorRuns, 1);
    // New hands back no focus even though it was started with the mouse and the list had the
    // focus, the same starting point as Delete above.
    EXPECT_TRUE(focusReturns.empty());
    // Delete from the keyboard never moves it.
    List()->SetFocus();
    CatchUp();
    answers.push_back(wxYES);
    real_input::Key("Delete");
    // The second request is for the same row. The fake host records deletions without removing
    // rows, so the rule can be deleted again.
    EXPECT_EQ(submitted.size(), 2u);
    EXPECT_TRUE(focusReturns.empty());
}

TEST_F(IconStylesPanel, ThisIconLooksRightInBothAppearances)
{
    for (const bool dark : {false, true}) {
        // Appearance and palette are set before Build, so the window is created with the right
        // colours instead of being repainted later.
        modal_test::UseAppearance(dark ? sw::kAppearanceDark : sw::kAppearanceLight);
        sw::SetInterfacePaletteForAppearance(dark ? sw::kAppearanceDark : sw::kAppearanceLight);
        std::vector<swsvgstyles::EmbeddedStyleRow> rows = {Row("id-a", "accent", 3, 5), Row("id-o", "outline", 1),
                                                           Row("id-n", "plain", 0), Row("id-s", "managed", 1, 0, false)};
        // The rows differ in their declarations too: a colour keyword, currentColor with a hex
        // stroke, none at all, and the plain fill set by the row helper.
        rows[1].rule.declarations = {{"fill", "currentColor", false}, {"stroke", "#FF0000", false}};
        rows[2].rule.declarations = {};
        rows[0].rule.declarations = {{"fill", "green", false}};
        // The second round closes the light window before Build replaces the pointer. TearDown
        // destroys just the last frame.
        if (frame) {
            frame->Destroy();
            CatchUp();
        }
        Build(rows);
        SelectRow(0);
        CatchUp();
        wx_gui_test::KeepWindowShot(frame, dark ? wxS("this-icon-dark") : wxS("this-icon-light"));
    }
}

}  // namespace icon_styles_panel_test
