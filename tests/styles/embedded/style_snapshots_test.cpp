/*
 * Covers the steps that guard the removal of embedded styles: a limit on how much is copied, a
 * captured copy of the styles, a check that the icon still matches its snapshot, and a command
 * that runs such a check before its first change. The tests share one small styled icon and alter
 * it between taking the state and checking it. The last test needs no icon and counts the calls
 * that reach an inner command.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "styles/embedded/ClassStyles.h"
#include "styles/embedded/ImportMapping.h"
#include "styles/embedded/StyleSnapshots.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvgstyles;
using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;

namespace {

// The rectangle has both a class and an inline style and the path has neither, so the tests can
// compare a bound element with a plain one. Styles are read from the same text and mapped after
// loading.
struct SnapshotIcon {
    qvSvgDocument document;
    std::unique_ptr<wxlunasvg::SVGNode> removed;  // goes before the document

    SnapshotIcon()
    {
        const std::string text = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8'>"
                                 "<style>.a{fill:red}.b{stroke:blue}</style><g class='b'>"
                                 "<rect id='r' class='a' width='2' height='2' style='opacity:0.5'/>"
                                 "<path id='p' d='M0 0h4'/></g></svg>";
        EXPECT_TRUE(document.LoadFromUtf8(text, wxString(), false));
        ImportSource source;
        EXPECT_TRUE(ReadDocumentStyles(text, source)) << source.diagnostic.message;
        Diagnostic diagnostic;
        EXPECT_TRUE(MapImportedStyles(document, source, diagnostic)) << diagnostic.message;
    }
    std::shared_ptr<DocumentStyles> Model() const
    {
        return std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    }
    wxlunasvg::SVGElement* ById(const char* id) const
    {
        return document.GetElementModel()->getElementById(id).element();
    }
};

const char kChanged[] = "The icon changed while preparing to remove its embedded styles. Try again.";

// Counts its runs; throws from execute while `fail` is set.
class CountingCommand : public sw::Command {
public:
    int executed = 0;
    int undone = 0;
    int refreshed = 0;
    bool fail = false;
    void execute() override
    {
        // Counted before the throw, so a failed run is part of the total.
        ++executed;
        if (fail)
            throw std::runtime_error("inner failed");
    }
    void undo() override { ++undone; }
    void refresh() override { ++refreshed; }
};

}  // namespace

TEST(StyleSnapshots, CopyBudgetCountsModelAndElementsAndStopsAtItsBound)
{
    SnapshotIcon icon;
    ASSERT_TRUE(icon.Model());
    const std::vector<wxlunasvg::SVGElement*> elements = CollectElements(*icon.document.GetElementModel());
    Diagnostic diagnostic;
    EXPECT_TRUE(CheckStyleCopyBudget(icon.document, elements, diagnostic));

    // An attribute text that alone takes the whole budget with its charge:
    // with the model's strings it is over; somewhat shorter, it fits.
    wxlunasvg::SVGElement* path = icon.ById("p");
    // The 32 is the charge for the attribute and the 4 is the length of "M0 0", so the padded text
    // uses up the budget to the last byte. The strings of the style model then push it over.
    path->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::D,
                       "M0 0" + std::string(kStyleCopyBudgetBytes - 32 - 4, ' '));
    EXPECT_FALSE(CheckStyleCopyBudget(icon.document, {path}, diagnostic));
    EXPECT_EQ(diagnostic.code, "svg.styles.remove_limit");
    EXPECT_EQ(diagnostic.message, "The live source data exceeds the bounded 8 MiB style-removal copy budget.");
    // Leaves 1024 bytes free, enough for the model's strings together with the path alone but not
    // for those of the other elements as well.
    path->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::D,
                       "M0 0" + std::string(kStyleCopyBudgetBytes - 32 - 4 - 1024, ' '));
    EXPECT_TRUE(CheckStyleCopyBudget(icon.document, {path}, diagnostic));
    EXPECT_FALSE(CheckStyleCopyBudget(icon.document, elements, diagnostic)) << "with the rect's texts it is over";
    // Back to a short text, so that the next failure can only come from the number of identities.
    path->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::D, "M0 0h4");

    // Too many rule identities fail at once, however short.
    for (int i = 0; i <= 2048; ++i)
        icon.Model()->automaticRuleIds.insert(std::to_string(i));
    // The loop inserted 0 to 2048, which is 2049 identities. One too many fails even with no
    // elements to copy, and erasing one leaves 2048, which passes.
    EXPECT_FALSE(CheckStyleCopyBudget(icon.document, {}, diagnostic));
    icon.Model()->automaticRuleIds.erase("0");
    EXPECT_TRUE(CheckStyleCopyBudget(icon.document, {}, diagnostic));
}

TEST(StyleSnapshots, CaptureBindsEveryClassCapableElement)
{
    SnapshotIcon icon;
    const std::vector<wxlunasvg::SVGElement*> elements = CollectElements(*icon.document.GetElementModel());
    const std::shared_ptr<DocumentStyles> captured = CaptureDocumentStyles(icon.document, elements);
    // The capture has to be a separate object, or later edits of the live styles would change it
    // as well.
    ASSERT_NE(captured, icon.Model());
    EXPECT_EQ(captured->rules.size(), icon.Model()->rules.size());
    ASSERT_TRUE(captured->bindings.count(icon.ById("r")));
    EXPECT_EQ(captured->bindings.at(icon.ById("r")).classText, "a");
    ASSERT_EQ(captured->bindings.at(icon.ById("r")).declarations.size(), 1u);
    EXPECT_EQ(captured->bindings.at(icon.ById("r")).declarations[0].name, "opacity");
    // The path has no class and no inline style but still gets a binding, with an empty class
    // text.
    ASSERT_TRUE(captured->bindings.count(icon.ById("p")));
    EXPECT_EQ(captured->bindings.at(icon.ById("p")).classText, "");

    // An unbound element with a style that cannot be read.
    icon.ById("p")->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Style, "fill:(red");
    // Without a binding the capture must read the style attribute itself. Its parenthesis is never
    // closed, so the capture throws instead of dropping the declaration.
    icon.Model()->bindings.erase(icon.ById("p"));
    EXPECT_THROW(CaptureDocumentStyles(icon.document, elements), PreservationError);
}

TEST(StyleSnapshots, EachChangeSinceTheSnapshotIsNamed)
{
    // One change made after the snapshot and the message it must lead to. An empty message means
    // the snapshot is still current, as in the first case, which changes nothing.
    struct StaleCase {
        const char* change;
        std::function<void(SnapshotIcon&)> make;
        const char* message;
    };
    const StaleCase cases[] = {
        {"nothing", [](SnapshotIcon&) {}, ""},
        {"the modified state", [](SnapshotIcon& i) { i.document.NoteChange(); }, kChanged},
        {"the model revision", [](SnapshotIcon& i) { ++i.Model()->revision; }, kChanged},
        {"the sheet flag", [](SnapshotIcon& i) { i.Model()->sheetEnabled = !i.Model()->sheetEnabled; },
         "The icon's stylesheet state changed while preparing to remove it. Try again."},
        {"the automatic flag", [](SnapshotIcon& i) { i.Model()->automatic = !i.Model()->automatic; },
         "The icon's automatic-style state changed. Try again."},
        {"a removed element",
         [](SnapshotIcon& i) {
             wxlunasvg::SVGElement* path = i.ById("p");
             // Removing the child hands over ownership. The icon keeps the node, so element
             // pointers stored as binding keys do not dangle while the snapshot is compared.
             i.removed = path->parentElement()->removeChild(path);
         },
         "The icon's structure changed while preparing to remove its embedded styles. Try again."},
        {"the root colour", [](SnapshotIcon& i) {
             std::string colour = "#123456";
             // The exchange swaps its argument with the stored text, so it needs a named string
             // and not a literal.
             i.document.ExchangeRootColorText(colour);
         },
         "The icon's properties changed while preparing to remove its embedded styles. Try again."},
        {"the sheet text", [](SnapshotIcon& i) { i.Model()->rules[0].declarations[0].value = "blue"; },
         "The icon's properties changed while preparing to remove its embedded styles. Try again."},
        {"only an attribute's level",
         [](SnapshotIcon& i) {
             wxlunasvg::SVGElement* rect = i.ById("r");
             const std::string width = rect->getAttribute(PropertyID::Width);
             // Writes back the value just read, so the text of the attribute stays the same and
             // only its specificity can give the change away.
             rect->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Width, width);
         },
         "The artwork changed while preparing to remove its embedded styles. Try again."},
        {"an inline declaration of a binding",
         [](SnapshotIcon& i) { i.Model()->bindings.at(i.ById("r")).declarations.push_back({"stroke-width", "3"}); },
         "The icon's authored styles changed while preparing to remove them. Try again."},
    };
    for (const StaleCase& c : cases) {
        SCOPED_TRACE(c.change);
        // Each case gets a fresh icon and snapshot, since a change left over from an earlier case
        // could be reported in place of the one under test.
        SnapshotIcon icon;
        std::shared_ptr<RemoveStylesSnapshot> snapshot;
        Diagnostic diagnostic;
        ASSERT_TRUE(TakeRemoveStylesSnapshot(icon.document, snapshot, diagnostic)) << diagnostic.message;
        ASSERT_TRUE(snapshot);
        EXPECT_FALSE(snapshot->authoredText.empty());
        c.make(icon);
        // The check compares the live icon with the snapshot and stops at a difference with its
        // own message, so the texts show which comparison caught the change.
        const bool current = CheckSnapshotCurrent(icon.document, *snapshot, diagnostic);
        EXPECT_EQ(current, std::string(c.message).empty());
        EXPECT_EQ(diagnostic.message, c.message);
        if (!current) {
            // The stale cases share this code; only the message tells them apart.
            EXPECT_EQ(diagnostic.code, "svg.styles.remove_stale");
        }
    }
}

TEST(StyleSnapshots, TheCommandChecksOnlyItsFirstSuccessfulRun)
{
    auto owned = std::make_unique<CountingCommand>();
    // The command takes ownership of the inner one, so this pointer is fetched before the move and
    // is usable as long as the command lives.
    CountingCommand* inner = owned.get();
    int checks = 0;
    bool refuse = true;
    // The callback captures by reference, so changing refuse later changes the outcome of the next
    // check without building a new command.
    auto command = MakeRemoveStylesCommand(std::move(owned), [&](Diagnostic& diagnostic) {
        ++checks;
        return refuse ? diagnostic.Fail("svg.styles.remove_stale", kChanged) : true;
    });

    // Written as try and catch because the message is compared too, which EXPECT_THROW alone
    // cannot do.
    try {
        command->execute();
        ADD_FAILURE() << "a refused check throws";
    } catch (const PreservationError& error) {
        EXPECT_STREQ(error.what(), kChanged);
    }
    // The check comes before the inner command, so a refusal leaves nothing to undo.
    EXPECT_EQ(inner->executed, 0);

    // A failing inner run is undone and leaves the command unrun.
    refuse = false;
    inner->fail = true;
    EXPECT_THROW(command->execute(), std::runtime_error);
    // The command undid the failed run itself: undo has not been called from here yet. It must
    // also not count as executed, so the explicit undo that follows does nothing.
    EXPECT_EQ(inner->undone, 1);
    command->undo();
    EXPECT_EQ(inner->undone, 1) << "nothing to undo before a successful run";

    inner->fail = false;
    command->execute();
    // The three checks are the refused run, the run whose inner command failed, and the first
    // success. Failed attempts do not use up the check.
    EXPECT_EQ(checks, 3);
    command->undo();
    command->execute();
    command->undo();
    command->execute();
    EXPECT_EQ(checks, 3) << "redo replays without checking";
    // One failed run and three successful ones make 4. The undo after the failure and the two
    // explicit ones after successes make 3.
    EXPECT_EQ(inner->executed, 4);
    EXPECT_EQ(inner->undone, 3);
    command->refresh();
    EXPECT_EQ(inner->refreshed, 1);
}
