// Icons with an automatic style sheet through the history: every submitted
// edit re-derives the sheet in the same step, undo and redo replay it, and an
// edit the sheet cannot take is rolled back whole.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HistoryTestSupport.h"
#include "commands/AddElementCommand.h"
#include "commands/AutomaticStyleCommand.h"
#include "commands/history/CommandHistory.h"
#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/EmbeddedStyleServices.h"
#include "svg/document/DocumentServices.h"
#include "svg/model/StructureElements.h"

using historytest::RecordingHost;
using historytest::WhatOf;
using historytest::WriteOrRemove;
using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;

namespace {

// The engine installed and a document active in a recording host.
class AutoStyledIcon : public historytest::StyledDocument {
public:
    // A new blank icon with an enabled empty sheet, or `svg` loaded.
    explicit AutoStyledIcon(const char* svg = nullptr) : StyledDocument(svg, false) {}

    std::string Text() const { return document.GetSvgTextUtf8(); }

    // A rectangle drawn with `fill`, as the rectangle tool adds it.
    wxlunasvg::SVGElement* Draw(float x, const std::string& fill)
    {
        sw::ElementAttributeSnapshot spec;
        spec.x = x, spec.y = 1, spec.width = 4, spec.height = 4;
        spec.ApplyDrawingDefaults();
        spec.fill = fill;
        auto command =
            std::make_unique<sw::AddElementCommand>(ElementID::Rect, spec, document.GetElementModel(), nullptr);
        sw::AddElementCommand* added = command.get();
        history.Submit(std::move(command));
        return added->Element();
    }
};

// Appends a text element to the root, as a paste of text content would.
class AppendTextElement : public sw::Command {
public:
    explicit AppendTextElement(qvSvgDocument& document) : m_document(document) {}
    void execute() override
    {
        // The copy keeps pointing at its source document, which must outlive it.
        m_source = wxlunasvg::Document::loadFromData(
            std::string("<svg xmlns='http://www.w3.org/2000/svg'><text x='1' y='9'>Hi</text></svg>"));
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
    std::unique_ptr<wxlunasvg::Document> m_source;
    wxlunasvg::SVGNode* m_added = nullptr;
};

// Loads the same source again, as a source-editing command does.
class ReloadSource : public sw::Command {
public:
    ReloadSource(qvSvgDocument& document, std::string text) : m_document(document), m_text(std::move(text)) {}
    void execute() override { ASSERT_TRUE(m_document.LoadFromUtf8(m_text, wxString(), false)); }
    void undo() override {}
    void refresh() override {}

private:
    qvSvgDocument& m_document;
    std::string m_text;
};

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST(HistoryAutomaticStyles, DrawnShapesShareOneRulePerLookAndUndoRedoReplayTheSheet)
{
    AutoStyledIcon icon;
    ASSERT_TRUE(icon.loaded);
    wxlunasvg::SVGElement* first = icon.Draw(1, "#f00");
    EXPECT_EQ(first->getAttribute(PropertyID::Class), "Style1");
    const std::string one = icon.Text();
    EXPECT_NE(one.find(".Style1 { fill: #f00;"), std::string::npos) << one;
    EXPECT_EQ(Occurrences(one, "fill=\""), 0u) << "the rect's appearance lives in the rule\n" << one;
    EXPECT_TRUE(icon.Styles()->automatic);

    wxlunasvg::SVGElement* second = icon.Draw(6, "#f00");
    EXPECT_EQ(second->getAttribute(PropertyID::Class), "Style1");
    wxlunasvg::SVGElement* third = icon.Draw(11, "#00f");
    EXPECT_EQ(third->getAttribute(PropertyID::Class), "Style2");
    const std::string three = icon.Text();
    EXPECT_EQ(Occurrences(three, ".Style1 {"), 1u) << three;
    EXPECT_NE(three.find(".Style2 { fill: #00f;"), std::string::npos) << three;

    icon.history.Undo();
    const std::string undone = icon.Text();
    EXPECT_EQ(undone.find("Style2"), std::string::npos) << undone;
    EXPECT_EQ(icon.Styles()->rules.size(), 1u);
    icon.history.Redo();
    EXPECT_EQ(icon.Text(), three);
    EXPECT_EQ(third->getAttribute(PropertyID::Class), "Style2");

    // A changed fill moves the shape to the rule of its new look; the rule
    // nobody uses any more goes.
    icon.history.Submit(std::make_unique<WriteOrRemove>(third, PropertyID::Fill, "#f00"));
    EXPECT_EQ(third->getAttribute(PropertyID::Class), "Style1");
    EXPECT_EQ(icon.Text().find("Style2"), std::string::npos) << icon.Text();
    icon.history.Undo();
    EXPECT_EQ(icon.Text(), three);
}

TEST(HistoryAutomaticStyles, GeneratedNamesSkipTokensTheArtworkAlreadyUses)
{
    AutoStyledIcon icon("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><style type='text/css'/>"
                        "<rect id='r' class='Style1' width='4' height='4' fill='#0a0'/></svg>");
    ASSERT_TRUE(icon.loaded);
    // The load made the sheet canonical: the token stays, the rule is new.
    EXPECT_EQ(icon.Element("r")->getAttribute(PropertyID::Class), "Style1 Style2");
    wxlunasvg::SVGElement* rect = icon.Draw(6, "#00f");
    EXPECT_EQ(rect->getAttribute(PropertyID::Class), "Style3");
    const std::string text = icon.Text();
    EXPECT_EQ(text.find(".Style1"), std::string::npos) << text;
    EXPECT_NE(text.find(".Style2 { fill: #0a0; }"), std::string::npos) << text;
}

TEST(HistoryAutomaticStyles, EditsTheSheetCannotTakeAreRolledBackWhole)
{
    const char* styled = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><style>.a{fill:red}</style>"
                         "<rect id='r' class='a' width='4' height='4'/></svg>";
    struct EditCase {
        const char* what;
        std::function<std::unique_ptr<sw::Command>(AutoStyledIcon&)> make;
        const char* refusal;
    };
    const EditCase cases[] = {
        {"font-size",
         [](AutoStyledIcon& icon) {
             return std::make_unique<WriteOrRemove>(icon.Element("r"), PropertyID::Font_Size, "7");
         },
         "This edited source-managed property cannot be reconciled safely: font-size. Review the SVG source."},
        {"clip-path",
         [](AutoStyledIcon& icon) {
             return std::make_unique<WriteOrRemove>(icon.Element("r"), PropertyID::Clip_Path, "url(#x)");
         },
         "This edited source-managed property cannot be reconciled safely: clip-path. Review the SVG source."},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        AutoStyledIcon icon(styled);
        ASSERT_TRUE(icon.loaded);
        const std::string before = icon.Text();
        EXPECT_EQ(WhatOf([&] { icon.history.Submit(c.make(icon)); }), c.refusal);
        EXPECT_EQ(icon.Text(), before);
        EXPECT_FALSE(icon.history.CanUndo());
    }
    // A text keeps its own look beside the sheet: pasted, it is kept as one
    // step that undoes whole.
    AutoStyledIcon icon(styled);
    ASSERT_TRUE(icon.loaded);
    const std::string before = icon.Text();
    EXPECT_EQ(WhatOf([&] { icon.history.Submit(std::make_unique<AppendTextElement>(icon.document)); }),
              "<nothing thrown>");
    EXPECT_NE(icon.Text().find("<text x=\"1\" y=\"9\">Hi</text>"), std::string::npos) << icon.Text();
    EXPECT_NE(icon.Text().find(".a { fill: red; }"), std::string::npos) << icon.Text();
    ASSERT_TRUE(icon.history.CanUndo());
    icon.history.Undo();
    EXPECT_EQ(icon.Text(), before);
}

TEST(HistoryAutomaticStyles, StepsOfAReplacedDocumentAreNotReplayed)
{
    const char* styled = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><style>.a{fill:red}</style>"
                         "<rect id='r' class='a' width='4' height='4'/></svg>";
    AutoStyledIcon icon(styled);
    ASSERT_TRUE(icon.loaded);
    icon.history.Submit(std::make_unique<WriteOrRemove>(icon.Element("r"), PropertyID::Width, "6"));
    icon.history.Submit(std::make_unique<ReloadSource>(icon.document, icon.Text()));
    icon.history.Undo();  // the reload itself changes nothing to undo
    EXPECT_EQ(WhatOf([&] { icon.history.Undo(); }), sw::kReplacedDocumentOnUndo);
}

TEST(HistoryAutomaticStyles, WithoutASheetOnlyTheEditRuns)
{
    AutoStyledIcon icon("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
                        "<rect id='r' width='4' height='4' fill='red'/></svg>");
    ASSERT_TRUE(icon.loaded);
    const std::string before = icon.Text();
    icon.history.Submit(std::make_unique<WriteOrRemove>(icon.Element("r"), PropertyID::Font_Size, "7"));
    EXPECT_FALSE(icon.document.GetEmbeddedStyles());
    icon.history.Undo();
    EXPECT_EQ(icon.Text(), before);
}
