/*
 * Prepares edits to the style rules of small in-memory icons and checks the command, affected
 * count, diagnostic and SVG text that come out. Each test builds an icon, which installs the style
 * engine and then loads the markup, and passes a request through Prepare. A request names its rule
 * by identity, so the class name is first looked up in the loaded document. The edit takes effect
 * when the test executes the returned command; a refused request yields no command.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/StylesheetEdit.h"
#include "support/InstalledEngine.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvgstyles;
using style_test::InstalledEngine;
using style_test::Reconciling;
using Kind = EditRequest::Kind;

namespace {

// Member order matters: engine is built before document, so the style services are in place when
// the markup loads, and destroyed after it, so the document never outlives them. Element pointers
// from ById belong to the document and are good only while this object lives.
struct EditedIcon {
    InstalledEngine engine;
    qvSvgDocument document;

    explicit EditedIcon(const std::string& body, Reconciling reconciling = Reconciling::Automatic)
        : engine(reconciling)
    {
        EXPECT_TRUE(document.LoadFromUtf8(
            "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>" + body + "</svg>", wxString(), false));
    }
    wxlunasvg::SVGElement* ById(const char* id) const
    {
        return document.GetElementModel()->getElementById(id).element();
    }
    // The identity of the rule of that class.
    std::string RuleOf(const std::string& className) const
    {
        // The icon must have loaded with embedded styles, because the cast result is used directly
        // in the loop.
        const auto styles = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
        for (const Rule& rule : styles->rules)
            if (rule.className == className)
                return rule.identity;
        // An unknown class yields an empty identity without failing the test here; any failure
        // shows up in the request that uses it.
        return {};
    }
};

struct Edit {
    std::unique_ptr<sw::Command> command;
    std::size_t count = 0;
    Diagnostic diagnostic;
    bool ok = false;
};

Edit Prepare(EditedIcon& icon, EditRequest request,
             const std::function<bool(const wxlunasvg::Element&)>& isLocked = {})
{
    // A fresh Edit for each call means that a null command or zero count comes from this request
    // and not from an earlier one.
    Edit edit;
    edit.ok = PrepareStylesheetEdit(icon.document, std::move(request), edit.command, edit.count, edit.diagnostic, {},
                                    isLocked);
    return edit;
}

// The sheet covers three situations: a colours r, while b and unused match no element at first.
// Element s carries no class, so it can show that an edit leaves other artwork alone or serve as
// the target of an assignment.
const char kSheet[] = "<style>.a{fill:#f00}.b{fill:#00f}.unused{stroke:#000}</style>"
                      "<rect id='r' class='a' width='4' height='4'/><rect id='s' width='4' height='4'/>";

}  // namespace

TEST(StylesheetEdit, ARuleEditReachesItsElementsThroughTheOracle)
{
    EditedIcon icon(kSheet);
    wxlunasvg::SVGElement* rect = icon.ById("r");
    // Taken before the edit, since undo has to bring back exactly this text, not just an
    // equivalent sheet.
    const std::string before = icon.document.GetSvgTextUtf8();
    Edit edit = Prepare(icon, {Kind::Edit, icon.RuleOf("a"), "", {{"fill", "#0f0", false}}, {}, false});
    ASSERT_TRUE(edit.ok) << edit.diagnostic.message;
    ASSERT_TRUE(edit.command);
    EXPECT_EQ(edit.count, 1u);
    edit.command->execute();
    // The fill is read from the element, although only the rule was edited, so this proves that
    // the cascade was applied again to r.
    EXPECT_EQ(rect->getAttribute(wxlunasvg::PropertyID::Fill), "#0f0") << "the tree shows what the sheet gives";
    const std::string after = icon.document.GetSvgTextUtf8();
    EXPECT_NE(after.find(".a { fill: #0f0; }"), std::string::npos) << after;
    EXPECT_NE(after.find("class=\"a\""), std::string::npos) << after;
    edit.command->undo();
    EXPECT_EQ(icon.document.GetSvgTextUtf8(), before);
    EXPECT_EQ(rect->getAttribute(wxlunasvg::PropertyID::Fill), "#f00");
}

TEST(StylesheetEdit, WhatChangesNothingGivesNoCommandAndAnUnusedRuleNoElementChange)
{
    EditedIcon icon(kSheet);
    Edit same = Prepare(icon, {Kind::Rename, icon.RuleOf("a"), "a", {}, {}, false});
    ASSERT_TRUE(same.ok) << same.diagnostic.message;
    EXPECT_FALSE(same.command) << "a rule renamed to its own name";

    // These are copies of the lists, taken before execution; references could show the later state
    // and make the comparison pass trivially.
    const wxlunasvg::AttributeList rect = icon.ById("r")->attributes();
    const wxlunasvg::AttributeList other = icon.ById("s")->attributes();
    Edit unused = Prepare(icon, {Kind::Edit, icon.RuleOf("unused"), "", {{"stroke", "#fff", false}}, {}, false});
    ASSERT_TRUE(unused.ok) << unused.diagnostic.message;
    ASSERT_TRUE(unused.command);
    unused.command->execute();
    EXPECT_NE(icon.document.GetSvgTextUtf8().find(".unused { stroke: #fff; }"), std::string::npos);
    // Order counts as well as content, and specificity is compared too, so a value re-applied with
    // a different cascade rank would be noticed.
    const auto same_list = [](const wxlunasvg::AttributeList& a, const wxlunasvg::AttributeList& b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].id != b[i].id || a[i].value != b[i].value || a[i].specificity != b[i].specificity)
                return false;
        return true;
    };
    EXPECT_TRUE(same_list(icon.ById("r")->attributes(), rect));
    EXPECT_TRUE(same_list(icon.ById("s")->attributes(), other));
}

TEST(StylesheetEdit, LockedArtworkAndLostAppearanceAreRefused)
{
    {
        EditedIcon icon(kSheet);
        const std::string before = icon.document.GetSvgTextUtf8();
        // The lock test matches only s, the element about to receive class b, so locking the
        // target alone is enough to refuse the request.
        Edit edit = Prepare(icon, {Kind::Assign, icon.RuleOf("b"), "", {}, {icon.ById("s")}, false},
                            [](const wxlunasvg::Element& element) { return element.getAttribute("id") == "s"; });
        EXPECT_FALSE(edit.ok);
        EXPECT_FALSE(edit.command);
        EXPECT_EQ(edit.diagnostic.code, "svg.styles.locked");
        EXPECT_EQ(edit.diagnostic.message,
                  "This operation affects locked artwork. Unlock all assigned objects before changing their shared "
                  "style.");
        EXPECT_EQ(icon.document.GetSvgTextUtf8(), before);
    }
    {
        // The element's fill comes from a, the later of two important rules;
        // without a, b's important fill wins over the detached inline value.
        // An automatic sheet never holds such a cascade: it stays authored.
        EditedIcon icon("<style>.b{fill:#00f!important}.a{fill:#f00!important}</style>"
                        "<rect id='r' class='b a' width='4' height='4'/>",
                        Reconciling::AuthoredOnly);
        // Both rules have equal specificity and are important, so the later one makes r #f00. With
        // a gone, b would turn it #00f, hence the refusal.
        Edit edit = Prepare(icon, {Kind::Detach, icon.RuleOf("a"), "", {}, {icon.ById("r")}, false});
        EXPECT_FALSE(edit.ok);
        EXPECT_FALSE(edit.command);
        EXPECT_EQ(edit.diagnostic.message, "The remaining stylesheet prevents keeping this appearance when detaching "
                                           "the selected class. Review its cascade in SVG Source instead.");
    }
}
