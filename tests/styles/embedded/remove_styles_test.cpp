/*
 * Checks the removal of an embedded sheet, where the looks its rules gave are moved into style
 * attributes. Preparation inspects the icon and yields a command, a count of affected elements and
 * a diagnostic; the document changes when that command is executed, and undo restores the former
 * text. Refusals come either from the preparation, which then gives no command, or from execution,
 * which throws if the icon changed in between. A separate test feeds pairs of texts straight to
 * the rendering comparison to pin down each of its messages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/EmbeddedStyleServices.h"
#include "support/InstalledEngine.h"
#include "styles/embedded/RemoveStyles.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvgstyles;
using style_test::InstalledEngine;
using style_test::Reconciling;

namespace {

std::string Icon(const std::string& body)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>" + body + "</svg>";
}

struct Removal {
    std::unique_ptr<sw::Command> command;
    // Starts at a value none of the cases expects, so a count of 0 after a refusal proves that the
    // preparation wrote it.
    std::size_t count = 99;
    Diagnostic diagnostic;
    bool ok = false;
};

// Empty functions mean that nothing is locked and nothing cancels. The command acts on the
// document passed here, so the document has to outlive the returned Removal; the tests declare it
// first for that.
Removal Prepare(qvSvgDocument& document, const std::function<bool(const wxlunasvg::Element&)>& isLocked = {},
                const std::function<bool()>& cancel = {})
{
    Removal removal;
    removal.ok = PrepareRemoveEmbeddedStyles(document, removal.command, removal.count, removal.diagnostic, {},
                                             isLocked, cancel);
    return removal;
}

}  // namespace

TEST(RemoveEmbeddedStyles, RulesMoveIntoStyleAttributesAndUndoPutsBackTheSheet)
{
    InstalledEngine engine(Reconciling::AuthoredOnly);
    struct RemovalCase {
        const char* what;
        std::string body;
        std::size_t count;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The count covers elements whose look depends on the sheet: the group and its two paths make
    // 3, though the group alone has a class. In the third case the rule's declarations are written
    // before the element's own, so the later fill #0f0 still wins over #00f. The empty sheet
    // affects 0 elements but still yields a command, because the style element itself has to go.
    const RemovalCase cases[] = {
        {"a classed group of two paths",
         "<style>.a{fill:#f00}</style><g id='g' class='a'><path d='M0 0h8v8z'/><path d='M10 0h8v8z'/></g>", 3,
         {"style=\"fill: #f00;\""},
         {"<style", "class="}},
        {"a class without a rule stays",
         "<style>.a{fill:#00f}</style><rect class='a b' width='4' height='4'/>", 1,
         {"class=\"b\"", "fill: #00f;"},
         {"<style", "class=\"a"}},
        {"an element's own declaration follows the rule's",
         "<style>.a{fill:#00f;stroke:#000}</style><rect class='a' style='fill:#0f0' width='4' height='4'/>", 1,
         {"fill: #00f; stroke: #000; fill: #0f0;"},
         {"<style"}},
        {"an empty sheet", "<style type='text/css'/><rect width='4' height='4' fill='#123'/>", 0, {"fill=\"#123\""},
         {"<style"}},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.what);
        qvSvgDocument document;
        ASSERT_TRUE(document.LoadFromUtf8(Icon(c.body), wxString(), false));
        const std::string before = document.GetSvgTextUtf8();
        Removal removal = Prepare(document);
        ASSERT_TRUE(removal.ok) << removal.diagnostic.message;
        ASSERT_TRUE(removal.command);
        EXPECT_EQ(removal.count, c.count);
        // Preparing must leave the saved text byte for byte as it was.
        EXPECT_EQ(document.GetSvgTextUtf8(), before) << "nothing changes before the command runs";

        removal.command->execute();
        const std::string after = document.GetSvgTextUtf8();
        for (const std::string& text : c.present)
            EXPECT_NE(after.find(text), std::string::npos) << text << "\n" << after;
        for (const std::string& text : c.absent)
            EXPECT_EQ(after.find(text), std::string::npos) << text << "\n" << after;
        // Undo has to restore the exact text including the sheet, and running the command again
        // must give the same result as the first run.
        removal.command->undo();
        EXPECT_EQ(document.GetSvgTextUtf8(), before);
        removal.command->execute();
        EXPECT_EQ(document.GetSvgTextUtf8(), after);
    }
}

TEST(RemoveEmbeddedStyles, RefusalsChangeNothing)
{
    InstalledEngine engine(Reconciling::AuthoredOnly);
    const std::string group = "<style>.a{fill:#f00}</style><g id='g' class='a'><path id='pp' d='M0 0h8v8z'/></g>";
    struct RefusalCase {
        const char* what;
        std::string body;
        std::function<bool(const wxlunasvg::Element&)> isLocked;
        std::function<bool()> cancel;
        const char* code;
        const char* message;
    };
    // The locked path has no class and is affected through its group, so the lock check has to
    // reach the descendants of a styled element. The last case cancels at the first time the
    // function is asked.
    const RefusalCase cases[] = {
        {"a rule property that cannot move inline",
         "<style>.a{font-size:12px}</style><rect class='a' width='4' height='4'/>", {}, {},
         "svg.styles.remove_property",
         "This applied embedded style contains a property that cannot be transferred safely: font-size. Review the "
         "SVG source instead."},
        {"a locked child of the styled group", group,
         [](const wxlunasvg::Element& element) { return element.getAttribute("id") == "pp"; }, {},
         "svg.styles.locked", "Unlock the affected artwork and its groups before removing embedded styles."},
        {"a canceled preparation", group, {}, [] { return true; }, "svg.styles.remove_canceled",
         "Removing embedded styles was canceled."},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        qvSvgDocument document;
        ASSERT_TRUE(document.LoadFromUtf8(Icon(c.body), wxString(), false));
        const std::string before = document.GetSvgTextUtf8();
        Removal removal = Prepare(document, c.isLocked, c.cancel);
        EXPECT_FALSE(removal.ok);
        EXPECT_FALSE(removal.command);
        EXPECT_EQ(removal.count, 0u);
        EXPECT_EQ(removal.diagnostic.code, c.code);
        EXPECT_EQ(removal.diagnostic.message, c.message);
        // A refusal naming a property carries its form for the windows,
        // which reads the same in English.
        EXPECT_EQ(!removal.diagnostic.note.empty(), std::string(c.code) == "svg.styles.remove_property");
        if (!removal.diagnostic.note.empty()) {
            EXPECT_EQ(sw::EnglishNote(removal.diagnostic.note), removal.diagnostic.message);
        }
        EXPECT_EQ(document.GetSvgTextUtf8(), before);
    }

    // Nothing to remove: no command.
    qvSvgDocument plain;
    ASSERT_TRUE(plain.LoadFromUtf8(Icon("<rect width='4' height='4'/>"), wxString(), false));
    // Having no sheet at all is a success without a command, unlike an empty sheet, which has
    // something to remove. Callers must therefore test the command as well as ok.
    Removal nothing = Prepare(plain);
    EXPECT_TRUE(nothing.ok);
    EXPECT_FALSE(nothing.command);
    EXPECT_EQ(nothing.count, 0u);
}

TEST(RemoveEmbeddedStyles, AnIconSavedAfterPreparingIsNotChanged)
{
    InstalledEngine engine(Reconciling::AuthoredOnly);
    qvSvgDocument document;
    ASSERT_TRUE(document.LoadFromUtf8(Icon("<style>.a{fill:#f00}</style><rect class='a' width='4' height='4'/>"),
                                      wxString(), false));
    // The change is noted before preparing and the save is marked after it, so the saved state
    // moves in between while the text stays the same. Execution refuses on that alone.
    document.NoteChange();
    const std::string before = document.GetSvgTextUtf8();
    Removal removal = Prepare(document);
    ASSERT_TRUE(removal.ok) << removal.diagnostic.message;
    document.MarkSaved();
    // A try block is used so that the message can be checked too. Reaching the line after execute
    // means nothing was thrown, which is reported as a failure.
    try {
        removal.command->execute();
        ADD_FAILURE() << "a stale removal runs";
    } catch (const swsvg::PreservationError& error) {
        EXPECT_STREQ(error.what(), "The icon changed while preparing to remove its embedded styles. Try again.");
    }
    EXPECT_EQ(document.GetSvgTextUtf8(), before);
}

TEST(RemoveEmbeddedStyles, TheRenderingProofNamesWhatDiffers)
{
    const std::string open = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>";
    const std::string red = open + "<rect width='12' height='12' fill='#f00'/></svg>";
    struct ProofCase {
        const char* what;
        std::string after;
        std::size_t elements;
        const char* message;
    };
    // The count of 2 stands for the svg root and the rect; passing 3 with an identical icon
    // isolates the structure check. The ellipse spans 0 to 12 on both axes with the same fill,
    // matching the rect's bounds, so the element type is what gives it away. A fill difference is
    // named in the message, while a width of 14 instead of 12 gives the general one.
    const ProofCase cases[] = {
        {"the same icon", red, 2, ""},
        {"another computed fill", open + "<rect width='12' height='12' fill='#00f'/></svg>", 2,
         "The appearance of this property cannot be retained safely: fill. Review the SVG source instead."},
        {"other geometry", open + "<rect width='14' height='12' fill='#f00'/></svg>", 2,
         "Removing these styles would change the icon's rendered appearance. The icon was not modified."},
        {"another element count", red, 3,
         "Removing embedded styles would change the icon's structure. The icon was not modified."},
        {"another element type", open + "<ellipse cx='6' cy='6' rx='6' ry='6' fill='#f00'/></svg>", 2,
         "Removing embedded styles would change an element type. The icon was not modified."},
        {"text that does not parse", "<svg", 2,
         "The icon could not be checked safely before removing its embedded styles."},
    };
    for (const ProofCase& c : cases) {
        SCOPED_TRACE(c.what);
        Diagnostic diagnostic;
        EXPECT_EQ(CheckRemovalRendering(red, c.after, c.elements, diagnostic), std::string(c.message).empty());
        EXPECT_EQ(diagnostic.message, c.message);
        // The label of the case decides here whether a note is expected, so renaming it in the
        // table means changing it here as well.
        EXPECT_EQ(!diagnostic.note.empty(), std::string(c.what) == "another computed fill");
        if (!diagnostic.note.empty()) {
            EXPECT_EQ(sw::EnglishNote(diagnostic.note), diagnostic.message);
        }
    }
}
