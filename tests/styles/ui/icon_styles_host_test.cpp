// The This Icon page in the main window over a real icon: the host reads the
// icon's own style sheet, every change is one undo step, and the Embed and
// Remove flows with their questions, checks and review.
#include "styles_panel_fixture.h"

#include <thread>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/progdlg.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/languages/InterfaceLanguages.h"
#include "styles/embedded/EmbeddedCss.h"
#include "styles/embedded/ImportMapping.h"
#include "styles/embedded/PanelQueries.h"
#include "styles/embedded/StyleReaders.h"
#include "styles/ui/CreateIconStylesDialog.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "ui/support/ModalDriver.h"

namespace icon_styles_host_test {

using namespace styles_test;
using swstylesui::EmbeddedStyleAction;

// Six rectangles use .icon and one circle uses .line. The tests rely on these numbers: the list
// shows 6 users for .icon, assigning .icon to the circle makes 7, and removing the styles reports
// 6 + 1 = 7 elements.
const std::string kStyled =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" viewBox=\"0 0 40 40\">"
    "<style>.icon{fill:#FF0000}.line{fill:none;stroke:#0000FF}</style>"
    "<rect id=\"r1\" class=\"icon\" x=\"2\" y=\"2\" width=\"6\" height=\"6\"/>"
    "<rect id=\"r2\" class=\"icon\" x=\"10\" y=\"2\" width=\"6\" height=\"6\"/>"
    "<rect id=\"r3\" class=\"icon\" x=\"18\" y=\"2\" width=\"6\" height=\"6\"/>"
    "<rect id=\"r4\" class=\"icon\" x=\"26\" y=\"2\" width=\"6\" height=\"6\"/>"
    "<rect id=\"r5\" class=\"icon\" x=\"2\" y=\"10\" width=\"6\" height=\"6\"/>"
    "<rect id=\"r6\" class=\"icon\" x=\"10\" y=\"10\" width=\"6\" height=\"6\"/>"
    "<circle id=\"c1\" class=\"line\" cx=\"30\" cy=\"30\" r=\"5\"/></svg>";

// An icon with neither a style element nor artwork: the scope switch starts hidden, and a sheet
// embedded later has no users, so removing it needs no question.
const std::string kBlank =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" viewBox=\"0 0 40 40\"></svg>";

// A step of the history standing for what the fake engine prepares: it
// marks the root (a command that changed nothing would be no step).
class MarkerCommand : public sw::Command {
public:
    // The element model is borrowed, not owned, so it has to outlive the undo history that holds
    // this command.
    explicit MarkerCommand(wxlunasvg::Document* document) : m_document(document) {}
    void execute() override
    {
        m_document->rootElement()->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Opacity, "0.5");
    }
    // Undo deletes the attribute instead of putting an earlier value back, so it is an exact
    // inverse on a root that had no opacity of its own.
    void undo() override { m_document->rootElement()->removeAttribute(wxlunasvg::PropertyID::Opacity); }
    void refresh() override {}

private:
    wxlunasvg::Document* m_document;
};

// The editor's own document services (the style engine among them), with
// its boxes answered here.
class StyledIconServices : public sw::GuiDocumentServices {
public:
    // Answers at once without opening a window, so a box raised by the document code cannot block
    // a test in a modal loop.
    int MessageBox(const wxString&, long, const wxString&, const std::vector<wxString>&) override { return wxID_OK; }
    int MessageBoxWithCheck(const wxString&, long, const wxString&, const std::vector<wxString>&, const wxString&,
                            bool&) override
    {
        // The check box argument is left untouched, so the caller keeps the value it passed in.
        return wxID_NO;
    }
};

// Drives the page as the main window does: actions go in as menu commands, artwork selections are
// followed by a refresh, and results are read back from the list, the status bar and the undo
// history.
class IconStylesHost : public StylesPanelFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and the editor's services are installed after it; Open,
        // which each test calls itself, runs once both are in place.
        StylesPanelFixture::SetUp();
        swsvg::InstallDocumentServices(std::make_unique<StyledIconServices>());
        swsvgstyles::InstallEmbeddedStyleReaders();
    }
    void TearDown() override
    {
        // The base teardown runs while the services are still installed, so document code that
        // runs during closing can still reach them. Clearing them first would take them away too
        // early.
        StylesPanelFixture::TearDown();
        swsvg::InstallDocumentServices(nullptr);
    }
    swstylesui::SvgEmbeddedStylePanel* Icons() const { return panel->IconStyles(); }
    wxListCtrl* List() const { return Icons()->List(); }
    // Reads the first column from top to bottom, so a comparison with this result checks the order
    // of the rows as well as their names.
    std::vector<wxString> RowNames() const
    {
        std::vector<wxString> rows;
        for (long i = 0; i < List()->GetItemCount(); ++i)
            rows.push_back(List()->GetItemText(i));
        return rows;
    }
    // Sends the action's own command id through the panel's event handler. ProcessEvent runs the
    // handlers before it returns, so answers for prompts and boxes have to be queued before this
    // call.
    void Run(EmbeddedStyleAction action)
    {
        wxCommandEvent command(wxEVT_MENU, Icons()->ActionId(action));
        Icons()->GetEventHandler()->ProcessEvent(command);
        CatchUp();
    }
    // The label is matched as displayed, with its leading dot. A label that is not in the list
    // leaves the selection as it was, without failing here.
    void SelectRow(const wxString& label)
    {
        for (long i = 0; i < List()->GetItemCount(); ++i)
            if (List()->GetItemText(i) == label)
                List()->SetItemState(i, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        // Enabling depends on the selected row, so the controls are refreshed before a test asks
        // whether an action is available.
        Icons()->RefreshControls();
    }
    // The main window refreshes This Icon after every selection change.
    void SelectArtwork(const std::vector<const char*>& ids)
    {
        // The selection has to change before the refresh, because the refresh is what makes the
        // page follow it.
        Select(ids);
        panel->RefreshIconScope();
    }
    // A switch that cannot be found counts as hidden. IsShown reads the window's own flag, so the
    // answer does not depend on whether its parents are visible.
    bool ScopeSwitchShown() const
    {
        wxWindow* scope = wxWindow::FindWindowByName(wxS("styles.scope"), panel);
        return scope && scope->IsShown();
    }
    wxString StatusText() const { return frame->GetStatusBar()->GetStatusText(0); }
};

TEST_F(IconStylesHost, ThisIconListsTheSheetAndFollowsTheArtwork)
{
    ASSERT_NO_FATAL_FAILURE(Open(kStyled));
    // The switch to This Icon is expected after this refresh because the opened icon has a style
    // sheet.
    panel->RefreshIconScope();
    EXPECT_TRUE(ScopeSwitchShown());
    panel->ShowIconScope();
    EXPECT_EQ(RowNames(), (std::vector<wxString>{wxS(".icon"), wxS(".line")}));
    // Column 1 holds the number of users, here the six rectangles; column 2 holds the status,
    // which is Linked for an editable rule with users.
    EXPECT_EQ(List()->GetItemText(0, 1), wxS("6"));
    EXPECT_EQ(List()->GetItemText(0, 2), wxS("Linked"));

    SelectArtwork({"c1"});
    ASSERT_NE(Icons()->SelectedRule(), nullptr);
    EXPECT_EQ(Icons()->SelectedRule()->rule.className, "line");
    // r1 uses .icon and c1 uses .line, so the two share no rule and the list selects no row
    // instead of picking one of them.
    SelectArtwork({"r1", "c1"});
    EXPECT_EQ(Icons()->SelectedRule(), nullptr);
    // An empty artwork selection also clears the row. Following {"r1", "c1"}, it checks that no
    // earlier row comes back.
    SelectArtwork({});
    EXPECT_EQ(Icons()->SelectedRule(), nullptr);

    // A click on a row leaves the artwork selection alone.
    SelectArtwork({"c1"});
    // Without virtual display input the click part is left out, while the checks above and the
    // screenshot below still run.
    if (real_input::Available()) {
        wxRect row;
        // Row 0 is .icon while the selected artwork c1 uses .line. The two differ on purpose: the
        // clicked rule must become the selected one although c1 stays the selected artwork.
        ASSERT_TRUE(List()->GetItemRect(0, row));
        real_input::Click(List(), row.GetPosition() + wxPoint(row.width / 3, row.height / 2));
        CatchUp();
        ASSERT_NE(Icons()->SelectedRule(), nullptr);
        EXPECT_EQ(Icons()->SelectedRule()->rule.className, "icon");
        const auto selection = frame->Layers().Selection();
        ASSERT_EQ(selection.size(), 1u);
        EXPECT_EQ(selection[0], Element("c1"));
    }
    Shot(wxS("this-icon-in-window"));
}

TEST_F(IconStylesHost, ThisIconInTheDarkWindow)
{
    ASSERT_NO_FATAL_FAILURE(Open(kStyled, true));
    panel->RefreshIconScope();
    panel->ShowIconScope();
    // Selecting c1 gives the screenshot a selected row, and the check below makes sure of it
    // before the picture is taken.
    SelectArtwork({"c1"});
    ASSERT_NE(Icons()->SelectedRule(), nullptr);
    Shot(wxS("this-icon-in-window-dark"));
}

TEST_F(IconStylesHost, EveryEditIsOneUndoStep)
{
    ASSERT_NO_FATAL_FAILURE(Open(kStyled));
    panel->ShowIconScope();
    // Select Users replaces the artwork selection with the rule's users.
    SelectArtwork({"r1"});
    // The row is picked by hand and does not belong to the selected artwork: r1 uses .icon. Select
    // Users must therefore go by the row and replace r1 with c1.
    SelectRow(wxS(".line"));
    Run(EmbeddedStyleAction::SelectUsers);
    const auto users = frame->Layers().Selection();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0], Element("c1"));
    // Changing which artwork is selected does not edit the icon, so it adds no step to the
    // history.
    EXPECT_EQ(UndoSteps(), 0u);

    // The artwork selection is still c1, left there by Select Users, so Assign adds the circle to
    // the six users of .icon and the count below becomes 7.
    SelectRow(wxS(".icon"));
    ASSERT_TRUE(Icons()->IsActionEnabled(EmbeddedStyleAction::AssignToSelection));
    Run(EmbeddedStyleAction::AssignToSelection);
    EXPECT_EQ(UndoSteps(), 1u);
    ASSERT_FALSE(RowNames().empty());
    EXPECT_EQ(RowNames().front(), wxS(".icon"));
    EXPECT_EQ(List()->GetItemText(0, 1), wxS("7"));

    SelectRow(wxS(".icon"));
    // Rename asks twice, first for the name and then for a confirmation. Both answers are queued
    // beforehand, and the name goes in without a dot though the list shows it with one.
    promptAnswers.push_back(wxS("accent"));
    boxAnswers.push_back(wxYES);
    Run(EmbeddedStyleAction::RenameStyle);
    EXPECT_EQ(UndoSteps(), 2u);
    ASSERT_FALSE(RowNames().empty());
    EXPECT_EQ(RowNames().front(), wxS(".accent"));
    // Undo is called on the history directly, so the page is told to read the icon again before
    // its rows are compared.
    frame->Tools().History().Undo();
    panel->RefreshIconScope();
    ASSERT_FALSE(RowNames().empty());
    EXPECT_EQ(RowNames().front(), wxS(".icon"));
}

TEST_F(IconStylesHost, RemoveAsksOnceAndKeepsTheLook)
{
    ASSERT_NO_FATAL_FAILURE(Open(kStyled));
    panel->ShowIconScope();
    // No: nothing changes.
    Run(EmbeddedStyleAction::RemoveEmbeddedStyles);
    // No answer was queued for this first run, which the scripted box takes as declining. The box
    // is still recorded, so its caption, style and labels can be checked.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, wxS("Remove Embedded Styles"));
    // With No as the default button, pressing Enter by reflex cancels the removal.
    EXPECT_TRUE(boxes[0].style & wxNO_DEFAULT);
    ASSERT_EQ(boxLabels.size(), 1u);
    // The pair holds the label of the Yes button first and that of the No button second.
    EXPECT_EQ(boxLabels[0], std::make_pair(wxString(wxS("Remove Styles")), wxString(wxS("Cancel"))));
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_TRUE(swsvgstyles::HasStyleSheet(*frame->ActiveDocument()));

    boxAnswers.push_back(wxYES);
    Run(EmbeddedStyleAction::RemoveEmbeddedStyles);
    EXPECT_EQ(UndoSteps(), 1u);
    // Seven is the six rectangles with .icon plus the circle with .line. The whole removal is
    // still a single undo step.
    EXPECT_EQ(StatusText(), wxS("Removed embedded styles from 7 elements."));
    EXPECT_FALSE(swsvgstyles::HasStyleSheet(*frame->ActiveDocument()));
    panel->RefreshIconScope();
    // The switch goes away after the refresh because the icon has no sheet left to manage.
    EXPECT_FALSE(ScopeSwitchShown());
    EXPECT_FALSE(panel->IsBusy());
}

TEST_F(IconStylesHost, AnEditWhileTheQuestionIsOpenCancelsRemove)
{
    ASSERT_NO_FATAL_FAILURE(Open(kStyled));
    // The scripted interaction is copied and just its labelled question replaced, so the other
    // prompts keep their scripted behaviour.
    swstylesui::StylesInteraction interaction = Scripted();
    interaction.labelledBox = [this](wxWindow*, const wxString&, long, const wxString&, const wxString&,
                                     const wxString&) {
        // Another road edits the icon meanwhile.
        frame->ActiveDocument()->MarkModified();
        // The answer is Yes although the icon was modified while the question was open. The
        // removal must notice the change itself and drop an answer given for an older state.
        return wxYES;
    };
    panel->SetInteraction(interaction);
    panel->RemoveEmbeddedStyles();
    EXPECT_EQ(UndoSteps(), 0u);
    // The replaced question records nothing, so an entry here would come from a further box, for
    // example one reporting the cancelled removal.
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(swsvgstyles::HasStyleSheet(*frame->ActiveDocument()));
    EXPECT_FALSE(panel->IsBusy());
}

TEST_F(IconStylesHost, EmbedOnABlankIconAddsAnEmptySheet)
{
    ASSERT_NO_FATAL_FAILURE(Open(kBlank));
    EXPECT_FALSE(ScopeSwitchShown());
    ASSERT_TRUE(panel->CanEmbedStyles(nullptr));
    // One action serves both directions. This icon has no sheet, so here it embeds one, and
    // without artwork to analyse it goes straight to the edit.
    panel->ManageLibrary(swstylesui::Action::EmbedOrRemoveStyles);
    CatchUp();
    EXPECT_EQ(UndoSteps(), 1u);
    EXPECT_TRUE(ScopeSwitchShown());
    EXPECT_TRUE(Icons()->IsShownOnScreen());
    // The sheet exists but holds no rules, so the page is on screen with an empty list and its
    // tooltip points to New.
    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_EQ(List()->GetToolTipText(), wxS("No embedded styles. Choose New to create a linked style in this icon."));

    // The sheet of a blank icon goes without a question.
    boxes.clear();
    panel->RemoveEmbeddedStyles();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(swsvgstyles::HasStyleSheet(*frame->ActiveDocument()));
    // The steps come back in reverse: this Undo restores the removed sheet, and the next one takes
    // back the embedding itself. The order matters to the two checks.
    frame->Tools().History().Undo();
    ASSERT_TRUE(swsvgstyles::HasStyleSheet(*frame->ActiveDocument()));

    frame->Tools().History().Undo();
    panel->RefreshIconScope();
    EXPECT_FALSE(ScopeSwitchShown());
}

// ---- Embed Styles in Icon, its engine faked ----

class EmbedReview : public IconStylesHost {
protected:
    // Copied into the flow's plan when planning runs, not when Fake is called. A test can
    // therefore add notes between Fake and Embed.
    swsvgstyles::GenerateStylesPlan fakePlan;
    // Counts how often the flow asked for its command. Zero shows that it ended before the icon
    // could be changed.
    int prepared = 0;
    std::vector<std::string> preparedNames;
    // Runs inside the fake planning step and receives the flow's own stop test. Left empty,
    // planning finishes at once.
    std::function<void(const std::function<bool()>&)> whilePlanning;

    // The checks of the real name test, without its analysis snapshot.
    static bool CheckNames(const std::vector<std::string>& names, swsvgstyles::Diagnostic& diagnostic,
                           std::size_t* failing)
    {
        // The index is stored before the name is checked, so an early return leaves it on the
        // failing row. Only earlier names are compared: for Accent, accent, Accent the loop fails
        // at i = 2, j = 0, which the review shows as Style 3.
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (failing)
                *failing = i;
            if (!swsvgstyles::IsValidClassName(names[i]))
                return diagnostic.Fail("svg.styles.generate_name",
                                       "Use a valid class name without a leading dot or spaces.");
            for (std::size_t j = 0; j < i; ++j)
                if (names[j] == names[i])
                    return diagnostic.Fail("svg.styles.generate_name_duplicate",
                                           "Each generated style must have a different name.");
        }
        // After a passing loop the index still points at the last row, so it is set to the largest
        // size_t to say that no row failed.
        if (failing)
            *failing = static_cast<std::size_t>(-1);
        return true;
    }
    // Call this before Embed. It starts from an empty plan, so notes set by an earlier case are
    // dropped and have to be set again afterwards.
    void Fake(std::size_t styles, std::uint64_t elements)
    {
        fakePlan = {};
        for (std::size_t i = 0; i < styles; ++i) {
            swsvgstyles::GeneratedStyle style;
            style.name = "Style" + std::to_string(i + 1);
            // Integer division: 12 elements over 3 styles give 4 for each style, while 5 over 2
            // give 2 each. The plan's total is stored separately and stays 5. With no styles the
            // loop does not run, so nothing is divided by zero.
            style.elementCount = elements / styles;
            style.preview = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\"><rect width=\"4\" "
                            "height=\"4\" fill=\"#" +
                            std::string(i % 2 ? "00AA00" : "AA0000") + "\"/></svg>";
            fakePlan.styles.push_back(style);
        }
        fakePlan.elementCount = elements;
        panel->IconStyleGenerator.plan = [this](qvSvgDocument&, swsvgstyles::GenerateStylesPlan& plan,
                                                swsvgstyles::Diagnostic&, const swsvgstyles::ElementLockTest&,
                                                const std::function<bool()>& stop) {
            // The hook runs before the stop test below, so a cancel pressed inside the hook
            // already counts and the plan is not handed over.
            if (whilePlanning)
                whilePlanning(stop);
            // Returns false without filling in the diagnostic: a stopped analysis is a cancel and
            // has no error to report.
            if (stop())
                return false;
            plan = fakePlan;
            return true;
        };
        panel->IconStyleGenerator.validateNames = [](const swsvgstyles::GenerateStylesPlan&,
                                                     const std::vector<std::string>& names,
                                                     swsvgstyles::Diagnostic& diagnostic, std::size_t* failing) {
            return CheckNames(names, diagnostic, failing);
        };
        panel->IconStyleGenerator.prepare = [this](qvSvgDocument& document, const swsvgstyles::GenerateStylesPlan&,
                                                   const std::vector<std::string>& names,
                                                   std::unique_ptr<sw::Command>& command, swsvgstyles::Diagnostic&,
                                                   std::function<void()>, const swsvgstyles::ElementLockTest&) {
            ++prepared;
            preparedNames = names;
            // The command is handed to the flow, which puts it in the history. That is how a test
            // sees one undo step without the real engine.
            command = std::make_unique<MarkerCommand>(document.GetElementModel());
            return true;
        };
    }
    // Runs the flow with `script` driving the review: it ends with the
    // given button.
    void Embed(const std::function<int(swstylesui::CreateIconStylesDialog&)>& script)
    {
        // The script is held by reference, which is valid while Embed runs and so covers the
        // review opened from inside it.
        panel->RunReviewDialog = [&script](wxDialog& dialog) {
            return modal_test::RunModal(dialog, [&script](wxDialog& shown) {
                auto& review = dynamic_cast<swstylesui::CreateIconStylesDialog&>(shown);
                // Presses the real button instead of ending the dialog with OK, so the dialog's
                // own acceptance decides whether it may close.
                if (script(review) == wxID_OK)
                    modal_test::ClickWindow(Accept(review));
                // Ends a review that the script cancelled or that did not accept the button.
                // Without this the modal loop would keep the test waiting, and EndModal may be
                // called only while the dialog is modal.
                if (review.IsModal())
                    review.EndModal(wxID_CANCEL);
            });
        };
        panel->EmbedStylesInIcon();
        CatchUp();
    }
    static wxString Validation(swstylesui::CreateIconStylesDialog& dialog)
    {
        return dialog.ValidationLine()->GetLabel();
    }
    // Found by its window name, which stays the same when the button's label is translated.
    static wxButton* Accept(swstylesui::CreateIconStylesDialog& dialog)
    {
        return dynamic_cast<wxButton*>(wxWindow::FindWindowByName(wxS("styles.create.accept"), &dialog));
    }
};

TEST_F(EmbedReview, SummaryCountsInTheRightNumber)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The cases vary the two nouns separately: both singular, plural elements with one style, and
    // both plural. One shared plural rule for the sentence would fail the middle case.
    struct Case {
        std::size_t styles;
        std::uint64_t elements;
        const char* summary;
    } cases[] = {
        {1, 1, "1 element will use 1 shared style."},
        {1, 5, "5 elements will use 1 shared style."},
        {3, 12, "12 elements will use 3 shared styles."},
    };
    for (const Case& c : cases) {
        Fake(c.styles, c.elements);
        wxString summary;
        Embed([&summary](swstylesui::CreateIconStylesDialog& dialog) {
            summary = dialog.Summary()->GetLabel();
            // The label may be broken over several lines, so the breaks become spaces before the
            // sentence is compared.
            summary.Replace(wxS("\n"), wxS(" "));
            // Cancelling leaves the icon unchanged, so the next case starts from the same state
            // and the history stays empty throughout the loop.
            return wxID_CANCEL;
        });
        EXPECT_EQ(summary, wxString::FromUTF8(c.summary));
        EXPECT_EQ(prepared, 0);
        EXPECT_EQ(UndoSteps(), 0u);
    }
}

TEST_F(EmbedReview, NamesAreCheckedAsTheyAreTyped)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Fake(3, 12);
    Embed([](swstylesui::CreateIconStylesDialog& dialog) {
        wxListCtrl* list = dialog.List();
        EXPECT_EQ(list->GetItemCount(), 3);
        EXPECT_TRUE(Validation(dialog).empty());
        EXPECT_TRUE(Accept(dialog)->IsEnabled());
        // An emptied name.
        dialog.NameField()->SetValue(wxString());
        // The row number in front counts from 1, so failing index 0 reads Style 1. SetValue sends
        // a text event as typing does, which is why the check has already run here.
        EXPECT_EQ(Validation(dialog), wxS("Style 1: Use a valid class name without a leading dot or spaces."));
        EXPECT_FALSE(Accept(dialog)->IsEnabled());
        // Names differing in case pass; a trimmed name is stored trimmed.
        dialog.NameField()->SetValue(wxS("  Accent "));
        // Selecting a row ties the name field to it, so the text set next names the second style
        // and leaves the first as Accent.
        list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        dialog.NameField()->SetValue(wxS("accent"));
        EXPECT_TRUE(Validation(dialog).empty());
        EXPECT_EQ(list->GetItemText(0), wxS("Accent"));
        // A repeat fails on the later row.
        list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        dialog.NameField()->SetValue(wxS("Accent"));
        EXPECT_EQ(Validation(dialog), wxS("Style 3: Each generated style must have a different name."));
        EXPECT_FALSE(Accept(dialog)->IsEnabled());
        // The third row is still selected, so this replaces the repeated name and the button must
        // come back at once.
        dialog.NameField()->SetValue(wxS("third"));
        EXPECT_TRUE(Accept(dialog)->IsEnabled());
        styles_test::KeepDialogShot(&dialog, wxS("embed-review-light"));
        return wxID_OK;
    });
    EXPECT_EQ(prepared, 1);
    // The names arrive in row order, with the spaces around Accent gone and the case of accent
    // kept.
    EXPECT_EQ(preparedNames, (std::vector<std::string>{"Accent", "accent", "third"}));
    EXPECT_EQ(UndoSteps(), 1u);
    EXPECT_EQ(StatusText(), wxS("Embedded 3 styles for 12 elements."));
    EXPECT_FALSE(panel->IsBusy());
}

TEST_F(EmbedReview, CancelInTheProgressLeavesTheHistory)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Fake(2, 4);
    int reviews = 0;
    whilePlanning = [](const std::function<bool()>& stop) {
        // A slow analysis: the user presses Cancel in the progress box.
        bool pressed = false;
        // Waits at most 500 rounds of 10 ms, about five seconds, and leaves as soon as the cancel
        // is seen by the stop test.
        for (int i = 0; i < 500 && !stop(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The progress box may not be up in the first rounds, so it is looked for again until
            // found, and then cancelled once.
            if (!pressed)
                if (auto* progress = modal_test::FindShownDialog<wxGenericProgressDialog>()) {
                    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
                    progress->GetEventHandler()->ProcessEvent(cancel);
                    pressed = true;
                }
        }
        // If the box never appeared the loop would simply run out, and this check makes that a
        // failure instead of a quiet pass.
        EXPECT_TRUE(pressed);
    };
    Embed([&reviews](swstylesui::CreateIconStylesDialog&) {
        ++reviews;
        // Answers OK so that a review opened by mistake would go on to prepare a command and fail
        // the checks below.
        return wxID_OK;
    });
    EXPECT_EQ(reviews, 0);
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(panel->IsBusy());
}

TEST_F(EmbedReview, TheReviewInTheDarkAppearance)
{
    ASSERT_NO_FATAL_FAILURE(Open(kIcon, true));
    Fake(2, 5);
    // Set after Fake, which empties the plan. The notes window is looked for below because this
    // plan has something to show in it.
    fakePlan.notes = {"Text, images and other unsupported element types keep their original local appearance. "
                      "Styles are created for supported shapes and groups."};
    Embed([](swstylesui::CreateIconStylesDialog& dialog) {
        EXPECT_NE(wxWindow::FindWindowByName(wxS("styles.create.notes"), &dialog), nullptr);
        styles_test::KeepDialogShot(&dialog, wxS("embed-review-dark"));
        return wxID_CANCEL;
    });
    EXPECT_EQ(UndoSteps(), 0u);
}

// The engine's notes and refusals keep their English for the bridge and the
// tests; the review and the pane show them in the interface language, the
// values put in them as they are.
class EmbedReviewInGerman : public EmbedReview {
protected:
    void SetUp() override
    {
        EmbedReview::SetUp();
        long language = wxLANGUAGE_GERMAN;
        translated = sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        // A fatal failure in SetUp keeps the test body from running, so the German texts are not
        // compared against an English interface.
        ASSERT_TRUE(translated) << "no German catalogue under " << sw::TranslationsFolder();
    }
    void TearDown() override
    {
        // Only a catalogue that was loaded is released. TearDown also runs after a failed SetUp,
        // where the flag is still false.
        if (translated)
            sw::ReleaseInterfaceLanguage();
        EmbedReview::TearDown();
    }
    bool translated = false;
};

TEST_F(EmbedReviewInGerman, NotesNamesAndRefusalsAreShownInTheInterfaceLanguage)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Fake(2, 4);
    // The value looks like a placeholder itself. It must be inserted as it stands, with its
    // braces, and not be taken for a second value to fill in.
    const sw::TextNote staying = sw::TextNote("These properties remain on their original elements: {properties}.")
                                     .Value("properties", "font-{size}");
    // The forms run parallel to the English notes. The first is translated before its value goes
    // in; the second is empty, so that note is translated from its complete English sentence.
    fakePlan.noteForms = {staying, sw::TextNote()};
    fakePlan.notes = {sw::EnglishNote(staying),
                      "Text, images and other unsupported element types keep their original "
                      "local appearance. Styles are created for supported shapes and groups."};
    ASSERT_EQ(fakePlan.notes[0], "These properties remain on their original elements: font-{size}.");
    wxString notes;
    wxString validation;
    Embed([&](swstylesui::CreateIconStylesDialog& dialog) {
        auto* shown = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName(wxS("styles.create.notes"), &dialog));
        if (shown)
            notes = shown->GetValue();
        dialog.NameField()->SetValue(wxString());
        validation = Validation(dialog);
        validation.Replace(wxS("\n"), wxS(" "));
        styles_test::KeepDialogShot(&dialog, wxS("embed-review-german"));
        return wxID_CANCEL;
    });
    // Both notes share one text control, separated by a line break.
    EXPECT_EQ(notes, wxString::FromUTF8("Diese Eigenschaften bleiben an ihren ursprünglichen Elementen: font-{size}.\n"
                                        "Text, Bilder und andere nicht unterstützte Elementtypen behalten ihr "
                                        "ursprüngliches lokales Aussehen. Stile werden für unterstützte Formen und "
                                        "Gruppen erstellt."));
    EXPECT_EQ(validation, wxString::FromUTF8("Stil 1: Verwenden Sie einen gültigen Klassennamen ohne führenden Punkt "
                                             "und ohne Leerzeichen."));

    // A refusal built from parts, in the message box; its code stays as it
    // is.
    panel->IconStyleGenerator.plan = [](qvSvgDocument&, swsvgstyles::GenerateStylesPlan&,
                                        swsvgstyles::Diagnostic& diagnostic, const swsvgstyles::ElementLockTest&,
                                        const std::function<bool()>&) {
        return diagnostic.Fail("svg.styles.generate_appearance",
                               sw::TextNote("A property cannot be moved into a shared style without changing its "
                                            "meaning: {property}. The icon was not modified.")
                                   .Value("property", "stroke"));
    };
    boxes.clear();
    // Called directly and not through Embed, because a plan that refuses ends the flow before
    // there is a review to drive.
    panel->EmbedStylesInIcon();
    CatchUp();
    const wxString refusal = wxString::FromUTF8(
        "Eine Eigenschaft kann nicht in einen gemeinsamen Stil verschoben werden, ohne ihre Bedeutung zu ändern: "
        "stroke. Das Icon wurde nicht geändert.\n[svg.styles.generate_appearance]");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, refusal);
    EXPECT_EQ(prepared, 0);
}

}  // namespace icon_styles_host_test
