/*
 * Checks turning on an empty style sheet for an icon that has nothing in it yet. Preparing and
 * running are separate steps: preparing gives a command, succeeds without one when a sheet is
 * already there, or fails with a code and message. Because the command runs later, it checks that
 * the icon is still as it was when prepared and throws if it is not. Undo puts back the very style
 * model that was there before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/EnableStyleSheet.h"
#include "support/InstalledEngine.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvgstyles;
using style_test::InstalledEngine;

namespace {

// Puts the body inside a fixed 24 by 24 root; an empty body gives the blank icon that the switch
// accepts.
std::string BlankableIcon(const std::string& body)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>" + body + "</svg>";
}

}  // namespace

TEST(EnableEmptyStyleSheet, ABlankIconGetsASheetThatUndoTakesAway)
{
    InstalledEngine engine;
    qvSvgDocument document;
    ASSERT_TRUE(document.LoadFromUtf8(BlankableIcon(""), wxString(), false));
    const std::string before = document.GetSvgTextUtf8();
    const auto stylesBefore = document.GetEmbeddedStyles();
    int refreshed = 0;
    std::unique_ptr<sw::Command> command;
    Diagnostic diagnostic;
    // The counter is declared before the command that gets this callback, so it outlives it. After
    // one execute and one refresh it stands at 1.
    ASSERT_TRUE(PrepareEnableEmptyStyleSheet(document, command, diagnostic, [&] { ++refreshed; }))
        << diagnostic.message;
    ASSERT_TRUE(command);
    EXPECT_EQ(document.GetSvgTextUtf8(), before);

    command->execute();
    command->refresh();
    EXPECT_EQ(refreshed, 1);
    const auto enabled = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    ASSERT_TRUE(enabled);
    EXPECT_TRUE(enabled->sheetEnabled);
    const std::string after = document.GetSvgTextUtf8();
    EXPECT_NE(after.find("<style type=\"text/css\"/>"), std::string::npos) << after;

    command->undo();
    // Compares pointers, so a rebuilt model with the same content would fail.
    EXPECT_EQ(document.GetEmbeddedStyles(), stylesBefore) << "the same model, revision included";
    EXPECT_EQ(document.GetSvgTextUtf8(), before);
    // Running the command again after an undo serves as redo and has to give the same text as the
    // first run.
    command->execute();
    EXPECT_EQ(document.GetSvgTextUtf8(), after);

    // With the sheet on there is nothing more to do.
    ASSERT_TRUE(PrepareEnableEmptyStyleSheet(document, command, diagnostic, {}));
    // The pointer still held the first command when it was passed in, so null shows that preparing
    // clears it.
    EXPECT_FALSE(command);
}

TEST(EnableEmptyStyleSheet, IconsThatCannotSwitchSayWhy)
{
    InstalledEngine engine;
    struct EnableCase {
        const char* what;
        std::string body;
        bool ok;
        const char* code;
        const char* message;
    };
    const EnableCase cases[] = {
        {"artwork", "<rect width='4' height='4'/>", false, "svg.styles.enable_nonempty",
         "This icon contains artwork or resources. Use Embed Styles in Icon to review their conversion."},
        {"a rule already", "<style>.a{fill:red}</style>", true, "", ""},
        {"an enabled empty sheet", "<style type='text/css'/>", true, "", ""},
    };
    for (const EnableCase& c : cases) {
        SCOPED_TRACE(c.what);
        qvSvgDocument document;
        ASSERT_TRUE(document.LoadFromUtf8(BlankableIcon(c.body), wxString(), false));
        std::unique_ptr<sw::Command> command;
        Diagnostic diagnostic;
        EXPECT_EQ(PrepareEnableEmptyStyleSheet(document, command, diagnostic, {}), c.ok);
        // Holds for the refused row and the accepted ones alike: true without a command means a
        // sheet is already enabled, so a caller must test the pointer before executing.
        EXPECT_FALSE(command);
        EXPECT_EQ(diagnostic.code, c.code);
        EXPECT_EQ(diagnostic.message, c.message);
    }
}

TEST(EnableEmptyStyleSheet, SourceManagedAppearanceIsReviewedFirst)
{
    InstalledEngine engine;
    // A blank icon whose root paint only the source may change.
    qvSvgDocument document;
    ASSERT_TRUE(document.LoadFromUtf8("<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' "
                                      "viewBox='0 0 24 24' style='mix-blend-mode:multiply'></svg>",
                                      wxString(), false));
    // Makes sure the loader has set the root's blend mode aside as unsupported, which is what the
    // refusal below is about.
    ASSERT_FALSE(document.GetUnsupportedSources().empty());
    std::unique_ptr<sw::Command> command;
    Diagnostic diagnostic;
    EXPECT_FALSE(PrepareEnableEmptyStyleSheet(document, command, diagnostic, {}));
    EXPECT_FALSE(command);
    EXPECT_EQ(diagnostic.code, "svg.styles.enable_source");
    EXPECT_EQ(diagnostic.message, "The original SVG has source-managed appearance that cannot be converted safely. "
                                  "Review its SVG source first.");
}

TEST(EnableEmptyStyleSheet, AStyleElementTheModelDoesNotKnowIsRefused)
{
    // Opened without the engine: the sheet is in the tree but no model has it.
    qvSvgDocument document;
    ASSERT_TRUE(document.LoadFromUtf8(BlankableIcon("<style>.a{fill:red}</style>"), wxString(), false));
    std::unique_ptr<sw::Command> command;
    Diagnostic diagnostic;
    // The load succeeds without the engine, so the style element has to be noticed in the tree
    // itself; a missing style model alone does not prove that the icon has no sheet.
    EXPECT_FALSE(PrepareEnableEmptyStyleSheet(document, command, diagnostic, {}));
    EXPECT_EQ(diagnostic.message, "An unmanaged stylesheet requires SVG source review before changing style mode.");
}

TEST(EnableEmptyStyleSheet, AnIconChangedAfterPreparingIsLeftAlone)
{
    InstalledEngine engine;
    qvSvgDocument document;
    ASSERT_TRUE(document.LoadFromUtf8(BlankableIcon(""), wxString(), false));
    std::unique_ptr<sw::Command> command;
    Diagnostic diagnostic;
    ASSERT_TRUE(PrepareEnableEmptyStyleSheet(document, command, diagnostic, {})) << diagnostic.message;
    ASSERT_TRUE(command);
    // Written straight to the root, past the command, so the icon no longer matches the state the
    // command was prepared for.
    document.GetElementModel()->rootElement()->setAttribute(wxlunasvg::kSpecificityProgram,
                                                            wxlunasvg::PropertyID::Opacity, "0.5");
    // Taken after the opacity edit, so the last check shows that the refused command neither wrote
    // a sheet nor took the edit back.
    const std::string before = document.GetSvgTextUtf8();
    try {
        command->execute();
        ADD_FAILURE() << "a stale enable runs";
    } catch (const swsvg::PreservationError& error) {
        EXPECT_STREQ(error.what(), "The icon changed before enabling its empty stylesheet. Try again.");
    }
    EXPECT_EQ(document.GetSvgTextUtf8(), before);
}
