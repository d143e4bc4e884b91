// Deriving an automatic sheet from the artwork, straight through the
// reconciliation: what it keeps, what it makes, and where it stops.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/log.h>

#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/Reconciliation.h"
#include "styles/embedded/RuleEditing.h"
#include "support/InstalledEngine.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvgstyles;
using style_test::InstalledEngine;
using style_test::Reconciling;

namespace {

// The defaults describe a run that never happened; styles also stays null when there is nothing to
// do or the icon is refused, so check ok and changed before using it.
struct Derived {
    bool ok = false;
    bool changed = false;
    std::shared_ptr<DocumentStyles> styles;
    std::vector<ElementAttributes> replacements;
    Diagnostic diagnostic;
};

// Works on a const document and hands back the derived sheet without applying it. Without embedded
// styles it records a failure and returns ok as false, because ASSERT_ cannot be used in a
// function that returns a value.
Derived Derive(const qvSvgDocument& document)
{
    Derived out;
    const auto styles = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    EXPECT_TRUE(styles);
    if (styles)
        out.ok = ReconcileDocumentStyles(document, *styles, out.styles, out.replacements, out.changed, out.diagnostic,
                                         nullptr);
    return out;
}

std::string ReconcileIcon(const std::string& body)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>" + body + "</svg>";
}

// The derived sheet is looked up with elements of the live document, which shows that its bindings
// use the same pointers. An element without a binding makes at() throw and so fails the test.
std::string ClassOf(const DocumentStyles& styles, const qvSvgDocument& document, const char* id)
{
    const wxlunasvg::SVGElement* element = document.GetElementModel()->getElementById(id).element();
    return styles.bindings.at(element).classText;
}

}  // namespace

TEST(Reconciliation, AuthoredClassesStayAndLooksWithoutOneShareANewRule)
{
    // The engine has to be installed before the load. With AuthoredOnly the loaded sheet is not
    // yet automatic, which leaves the work for Derive to do. Being declared first, the engine is
    // also destroyed after the document.
    InstalledEngine engine(Reconciling::AuthoredOnly);
    qvSvgDocument document;
    ASSERT_TRUE(document.LoadFromUtf8(ReconcileIcon("<style>.a{fill:#f00}.unused{stroke:#000}</style>"
                                           "<rect id='kept' class='a' width='2' height='2'/>"
                                           "<rect id='same' fill='#f00' x='3' width='2' height='2'/>"
                                           "<rect id='blue' fill='#00f' x='6' width='2' height='2'/>"
                                           "<rect id='blue2' style='fill:#00f' x='9' width='2' height='2'/>"),
                                      wxString(), false));
    const Derived first = Derive(document);
    ASSERT_TRUE(first.ok) << first.diagnostic.message;
    ASSERT_TRUE(first.changed);
    const DocumentStyles& derived = *first.styles;
    EXPECT_TRUE(derived.automatic);
    EXPECT_EQ(ClassOf(derived, document, "kept"), "a");
    // The same look as an authored class in use takes that class.
    EXPECT_EQ(ClassOf(derived, document, "same"), "a");
    // One blue comes from a fill attribute and the other from an inline style. The same look gives
    // one shared rule whichever way it was written, and the differing x positions do not matter.
    EXPECT_EQ(ClassOf(derived, document, "blue"), "Style1");
    EXPECT_EQ(ClassOf(derived, document, "blue2"), "Style1");
    std::vector<std::string> classes;
    for (const Rule& rule : derived.rules)
        classes.push_back(rule.className);
    // An authored rule nobody ever used stays.
    EXPECT_EQ(classes, (std::vector<std::string>{"a", "unused", "Style1"}));
}

TEST(Reconciliation, ACanonicalIconGivesNothingToDo)
{
    // With the default engine the load has already reconciled the icon, including the path that
    // had a fill but no class. Deriving once more must therefore be a no-op: ok is true, changed
    // is false and no sheet is returned.
    InstalledEngine engine;
    qvSvgDocument document;
    ASSERT_TRUE(document.LoadFromUtf8(ReconcileIcon("<style>.a{fill:#f00}</style><rect class='a' width='2' height='2'/>"
                                           "<path fill='#0f0' d='M4 4h2v2z'/>"),
                                      wxString(), false));
    const Derived again = Derive(document);
    ASSERT_TRUE(again.ok) << again.diagnostic.message;
    EXPECT_FALSE(again.changed);
    EXPECT_FALSE(again.styles);
    EXPECT_TRUE(again.replacements.empty());
}

// A load runs its own reconciliation without a staleness record; the
// document it commits must not pass that on, or an edit made between a
// later preparation and its run would be overwritten without a word.
TEST(Reconciliation, APreparationOnALoadedIconStillRefusesOnceTheIconChanged)
{
    InstalledEngine engine(Reconciling::AuthoredOnly);
    qvSvgDocument document;
    ASSERT_TRUE(document.LoadFromUtf8(ReconcileIcon("<style>.a{fill:#f00}</style>"
                                           "<rect id='r' class='a' width='2' height='2'/>"
                                           "<rect id='s' fill='#00f' x='3' width='2' height='2'/>"),
                                      wxString(), false));
    EXPECT_FALSE(document.IsUnpublishedCopy());
    // The refused run has to come first. It leaves the sheet unconverted, which the check for
    // automatic relies on, while the successful run converts it and is not undone.
    for (const bool changeFirst : {true, false}) {
        SCOPED_TRACE(changeFirst ? "changed before the run" : "unchanged");
        std::unique_ptr<sw::Command> command;
        Diagnostic diagnostic;
        ASSERT_TRUE(PrepareCanonicalStyleReconciliation(document, command, diagnostic, {})) << diagnostic.message;
        ASSERT_TRUE(command);
        wxlunasvg::SVGElement* shape = document.GetElementModel()->getElementById("s").element();
        const std::string before = shape->getAttribute(wxlunasvg::PropertyID::Fill);
        if (changeFirst) {
            // The edit falls between preparing and executing, so the command must throw. The fill
            // still reads #0f0 afterwards, showing that the refusal did not overwrite the edit.
            shape->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Fill, "#0f0");
            EXPECT_THROW(command->execute(), swsvg::PreservationError);
            EXPECT_EQ(shape->getAttribute(wxlunasvg::PropertyID::Fill), "#0f0");
            EXPECT_FALSE(std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles())->automatic);
            // Puts the old fill back so that the next pass prepares from the icon as it was
            // loaded. That pass makes a new command, and the refused one is dropped.
            shape->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Fill, before);
        } else {
            command->execute();
            EXPECT_TRUE(std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles())->automatic);
        }
    }
}

TEST(Reconciliation, BoundsAndSourceManagedCascadesAreRefused)
{
    // One k plus kMaxClassAttributeBytes - 1 times x is exactly the limit, which is still
    // accepted. Adding y in the second case goes one byte over.
    const std::string longClass = "k" + std::string(kMaxClassAttributeBytes - 1, 'x');
    // Builds "t0 t1 " and so on, each token followed by a space. The trailing space adds no token,
    // and it keeps the extra u apart, making it token 129 instead of lengthening t127.
    std::string manyTokens;
    for (std::size_t i = 0; i < kMaxClassTokens; ++i)
        manyTokens += "t" + std::to_string(i) + " ";
    struct BoundCase {
        const char* what;
        std::string body;
        const char* code;  // empty: reconciles
        const char* message;
    };
    // The last two cases use the same !important stroke. Alone it can be kept, but beside class a
    // it is refused, although the two rules set different properties.
    const BoundCase cases[] = {
        {"class text at its limit", "<rect class='" + longClass + "' width='2' height='2'/>", "", ""},
        {"one byte over", "<rect class='" + longClass + "y' width='2' height='2'/>", "svg.styles.auto_limit",
         "An element's class membership exceeds the bounded automatic-style limit."},
        {"128 tokens", "<rect class='" + manyTokens + "' width='2' height='2'/>", "", ""},
        {"129 tokens", "<rect class='" + manyTokens + "u' width='2' height='2'/>", "svg.styles.auto_limit",
         "An element has too many class tokens for automatic styles."},
        {"an important rule alone stays", "<rect class='i' width='2' height='2'/>", "", ""},
        {"an important rule next to another class", "<rect class='i a' width='2' height='2'/>",
         "svg.styles.auto_source",
         "This source-managed cascade cannot be converted to one style safely. Review the SVG source instead."},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        InstalledEngine engine(Reconciling::AuthoredOnly);
        qvSvgDocument document;
        // Silences wxWidgets logging until the end of this pass, covering both the load and the
        // derivation.
        wxLogNull quiet;
        ASSERT_TRUE(document.LoadFromUtf8(ReconcileIcon("<style>.a{fill:#f00}.i{stroke:#000!important}</style>" + c.body),
                                          wxString(), false));
        const Derived derived = Derive(document);
        // An empty expected code stands for success, so accepted cases also prove that the
        // diagnostic was left empty.
        EXPECT_EQ(derived.ok, std::string(c.code).empty());
        EXPECT_EQ(derived.diagnostic.code, c.code);
        EXPECT_EQ(derived.diagnostic.message, c.message);
        if (!derived.ok) {
            EXPECT_FALSE(derived.styles);
        }
    }
}
