// The history's check of a step on an icon with an embedded style sheet: a
// step that leaves the icon unwritable is refused and undone, whether the
// fault is in a changed element's numbers, in the limits of the styled text,
// in what the sheet allows a changed element, or in an exchanged style model;
// and the usual steps are checked on what they changed, without writing the
// whole text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HistoryTestSupport.h"
#include "commands/CommandRun.h"
#include "commands/MoveCommands.h"
#include "commands/history/CommandHistory.h"
#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/EmbeddedStyleServices.h"
#include "svg/document/DocumentServices.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

using historytest::RecordingHost;
using historytest::WhatOf;
using historytest::WriteOrRemove;
using wxlunasvg::PropertyID;

namespace {

// Rule "a" paints, rule "i" paints !important; every shape is bound by the
// reading of the sheet.
const char kStyledIcon[] =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)svg"
    R"svg(<style>.a{fill:#f00}.i{fill:#00f !important}</style>)svg"
    R"svg(<rect id="r" class="a" x="1" y="1" width="4" height="4"/>)svg"
    R"svg(<rect id="imp" class="i" x="8" y="1" width="4" height="4"/>)svg"
    R"svg(<g id="g"><circle id="c" cx="18" cy="18" r="3" stroke="#000"/></g></svg>)svg";

class StyledIcon : public historytest::StyledDocument {
public:
    explicit StyledIcon(const std::string& svg = kStyledIcon) : StyledDocument(svg.c_str(), true) {}
};

// Appends the first element of `svg` to the root, as a paste would.
class StyledAppend : public sw::Command {
public:
    StyledAppend(qvSvgDocument& document, std::string svg) : m_document(document), m_svg(std::move(svg)) {}
    void execute() override
    {
        // The copy keeps pointing at its source document, which must outlive it.
        m_source = wxlunasvg::Document::loadFromData(m_svg);
        auto* root = m_document.GetElementModel()->rootElement();
        m_added = root->appendChild(m_source->rootElement()->firstChildElement()->clone(true));
    }
    void undo() override
    {
        if (m_added)
            m_document.GetElementModel()->rootElement()->removeChild(m_added);
        m_added = nullptr;
    }
    void refresh() override {}

private:
    qvSvgDocument& m_document;
    std::string m_svg;
    std::unique_ptr<wxlunasvg::Document> m_source;
    wxlunasvg::SVGNode* m_added = nullptr;
};

// Exchanges the document's style model for one `edit` made of a copy, as a
// style command does: the element tree does not change.
class StyleExchange : public sw::Command {
public:
    StyleExchange(qvSvgDocument& document, const std::function<void(swsvgstyles::DocumentStyles&)>& edit)
        : m_document(document)
    {
        auto copy = std::make_shared<swsvgstyles::DocumentStyles>(
            *std::dynamic_pointer_cast<swsvgstyles::DocumentStyles>(document.GetEmbeddedStyles()));
        edit(*copy);
        m_styles = std::move(copy);
    }
    void execute() override { m_document.ExchangeEmbeddedStyles(m_styles); }
    void undo() override { m_document.ExchangeEmbeddedStyles(m_styles); }
    // The model lives outside the tree a played record puts back.
    void AfterRecordedUndo() override { m_document.ExchangeEmbeddedStyles(m_styles); }
    void AfterRecordedRedo() override { m_document.ExchangeEmbeddedStyles(m_styles); }
    void refresh() override {}

private:
    qvSvgDocument& m_document;
    std::shared_ptr<swsvg::EmbeddedStyles> m_styles;
};

std::string NestedGroups(int depth)
{
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg'>";
    for (int i = 0; i < depth; ++i)
        svg += "<g>";
    svg += "<rect width='1' height='1'/>";
    for (int i = 0; i < depth; ++i)
        svg += "</g>";
    return svg + "</svg>";
}

}  // namespace

TEST(HistoryStyledChecks, StepsThatLeaveTheStyledIconUnwritableAreRefusedAndUndone)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<sw::Command>(StyledIcon&)> make;
        const char* message;  // part of what the refusal says
    };
    const std::vector<Case> cases = {
        {"non-finite coordinate",
         [](StyledIcon& icon) { return std::make_unique<WriteOrRemove>(icon.Element("r"), PropertyID::X, "1e999"); },
         "non-finite"},
        {"non-finite number in a container's transform",
         [](StyledIcon& icon) {
             return std::make_unique<WriteOrRemove>(icon.Element("g"), PropertyID::Transform, "translate(nan 1)");
         },
         "non-finite"},
        {"a changed value a rule sets !important",
         [](StyledIcon& icon) {
             return std::make_unique<WriteOrRemove>(icon.Element("imp"), PropertyID::Fill, "#123456");
         },
         "cannot be converted"},
        {"nesting past the styled depth limit",
         [](StyledIcon& icon) {
             return std::make_unique<StyledAppend>(icon.document,
                                                   NestedGroups(static_cast<int>(swsvgstyles::kMaxStyledDepth)));
         },
         "128 nested"},
        {"an exchanged style model past the declaration limit",
         [](StyledIcon& icon) {
             return std::make_unique<StyleExchange>(icon.document, [](swsvgstyles::DocumentStyles& styles) {
                 styles.rules.front().declarations.resize(20000, {"opacity", "1", false});
             });
         },
         "declarations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StyledIcon icon;
        ASSERT_TRUE(icon.loaded);
        ASSERT_TRUE(icon.document.HasEmbeddedStyles());
        // A step proves the text first, so that the refused step is checked
        // as the steps after the first one are.
        icon.history.Submit(
            std::make_unique<sw::MoveCommand>(std::vector<wxlunasvg::SVGElement*>{icon.Element("c")}, 1.f, 0.f));
        const std::string before = icon.document.GetSvgTextUtf8();
        const std::string message = WhatOf([&] { icon.history.Submit(c.make(icon)); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(icon.history.UndoCount(), 1u);
        EXPECT_EQ(icon.document.GetSvgTextUtf8(), before);
    }
}

TEST(HistoryStyledChecks, StepsThatKeepTheStyleModelWriteNoWholeText)
{
    StyledIcon icon;
    ASSERT_TRUE(icon.loaded);
    ASSERT_TRUE(icon.document.HasEmbeddedStyles());
    const auto nudge = [&](const char* id) {
        return std::make_unique<sw::MoveCommand>(std::vector<wxlunasvg::SVGElement*>{icon.Element(id)}, 1.f, 0.f);
    };
    // The first step is checked whole: nothing was proven before it, and it
    // makes the sheet the automatic one the later steps keep.
    icon.history.Submit(nudge("c"));
    const unsigned long long whole = sw::SourceSerialisationCount();
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"nudge of a bound shape", [&] { icon.history.Submit(nudge("r")); }},
        {"nudge of a shape in a group", [&] { icon.history.Submit(nudge("c")); }},
        {"a group moved by its transform",
         [&] {
             icon.history.Submit(
                 std::make_unique<WriteOrRemove>(icon.Element("g"), PropertyID::Transform, "translate(1 2)"));
         }},
        {"a coordinate typed in",
         [&] { icon.history.Submit(std::make_unique<WriteOrRemove>(icon.Element("imp"), PropertyID::Y, "3.5")); }},
        {"undo", [&] { icon.history.Undo(); }},
        {"redo", [&] { icon.history.Redo(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(sw::SourceSerialisationCount(), whole);
    }
    const std::string text = icon.document.GetSvgTextUtf8();
    EXPECT_NE(text.find("translate(1 2)"), std::string::npos) << text;
    EXPECT_NE(text.find("y=\"3.5\""), std::string::npos) << text;
}

TEST(HistoryStyledChecks, AStepThatChangesTheStyleModelIsCheckedWhole)
{
    StyledIcon icon;
    ASSERT_TRUE(icon.loaded);
    const auto nudge = [&] {
        icon.history.Submit(
            std::make_unique<sw::MoveCommand>(std::vector<wxlunasvg::SVGElement*>{icon.Element("r")}, 1.f, 0.f));
    };
    nudge();
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"a colour the sheet's rule takes",
         [&] { icon.history.Submit(std::make_unique<WriteOrRemove>(icon.Element("r"), PropertyID::Fill, "#123")); }},
        {"an exchanged style model",
         [&] {
             icon.history.Submit(
                 std::make_unique<StyleExchange>(icon.document, [](swsvgstyles::DocumentStyles& styles) {
                     styles.rules.front().declarations.front().value = "#0ff";
                 }));
         }},
        {"its undo (after the nudge's)",
         [&] {
             icon.history.Undo();
             icon.history.Undo();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const unsigned long long before = sw::SourceSerialisationCount();
        step.run();
        EXPECT_EQ(sw::SourceSerialisationCount(), before + 1);
        // The step after it keeps the model again and writes nothing whole.
        nudge();
        EXPECT_EQ(sw::SourceSerialisationCount(), before + 1);
    }
}
