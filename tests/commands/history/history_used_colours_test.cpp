// The document's used colours after steps that rewrite fills and strokes,
// their undo and their redo: the list a load of the same text gives, in its
// order (first use in document order, an element's fill before its stroke)
// and with each colour as its first use reads it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "HistoryTestSupport.h"
#include "commands/history/CommandHistory.h"
#include "common/paint/ColorText.h"

using historytest::HostedDocument;

namespace {

// Writes attributes of elements named by id, in one step.
class WriteAttributesCommand : public sw::Command {
public:
    using Write = std::tuple<std::string, std::string, std::string>;  // id, attribute, value
    WriteAttributesCommand(HostedDocument& doc, std::vector<Write> writes) : m_doc(doc), m_writes(std::move(writes)) {}
    void execute() override
    {
        for (const auto& [id, attribute, value] : m_writes)
            m_doc.Element(id.c_str())->setAttribute(wxlunasvg::kSpecificityProgram,
                                                    wxlunasvg::propertyIdFromName(attribute), value);
    }
    void undo() override {}
    void refresh() override {}

private:
    HostedDocument& m_doc;
    std::vector<Write> m_writes;
};

std::vector<std::string> Described(const std::vector<sw::Colour>& colours)
{
    std::vector<std::string> lines;
    for (const sw::Colour& c : colours)
        lines.push_back(std::to_string(c.Red()) + " " + std::to_string(c.Green()) + " " + std::to_string(c.Blue()) +
                        " " + std::to_string(c.Alpha()) + (c.IsOk() ? "" : " unread"));
    return lines;
}

// The document's list, or (`ofALoad`) the list a load of its saved text
// gives. A load moves the element model's change count, after which the
// next step finds the index out of date and lists the whole tree: the
// lists of the steps themselves come from a run that loads nothing between
// them.
std::vector<std::string> UsedColours(const qvSvgDocument& document, bool ofALoad)
{
    if (!ofALoad)
        return Described(document.GetUsedColors());
    qvSvgDocument loaded;
    if (!loaded.LoadFromUtf8(document.GetSvgTextForSaveUtf8(), wxString(), false))
        return {"the saved text does not load"};
    return Described(loaded.GetUsedColors());
}

struct ColourStep {
    const char* name;
    std::vector<WriteAttributesCommand::Write> writes;
};

// Submits the steps in turn, then undoes and redoes them all; the lists
// after each, named by when they were taken.
std::vector<std::pair<std::string, std::vector<std::string>>> RunColourSteps(const std::string& svg,
                                                                             const std::vector<ColourStep>& steps,
                                                                             bool ofALoad)
{
    HostedDocument doc{svg.c_str()};
    sw::CommandHistory history;
    std::vector<std::pair<std::string, std::vector<std::string>>> lists;
    lists.emplace_back("loaded", UsedColours(doc.document, ofALoad));
    for (const ColourStep& step : steps) {
        history.Submit(std::make_unique<WriteAttributesCommand>(doc, step.writes));
        lists.emplace_back(std::string("after ") + step.name, UsedColours(doc.document, ofALoad));
    }
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        history.Undo();
        lists.emplace_back(std::string("undo of ") + it->name, UsedColours(doc.document, ofALoad));
    }
    for (const ColourStep& step : steps) {
        history.Redo();
        lists.emplace_back(std::string("redo of ") + step.name, UsedColours(doc.document, ofALoad));
    }
    return lists;
}

void ExpectTheListsOfALoad(const std::string& svg, const std::vector<ColourStep>& steps)
{
    const auto kept = RunColourSteps(svg, steps, false);
    const auto loaded = RunColourSteps(svg, steps, true);
    ASSERT_EQ(kept.size(), loaded.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i].second, loaded[i].second) << kept[i].first;
}

TEST(HistoryUsedColours, StepsThatMoveFirstUsesKeepTheOrderOfALoad)
{
    const std::string icon =
        R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" fill="none">)~"
        R"~(<defs><linearGradient id="g"><stop offset="0" stop-color="#fff"/></linearGradient></defs>)~"
        R"~(<rect id="a" width="4" height="4" fill="#C04020"/>)~"
        R"~(<rect id="b" width="4" height="4" fill="#10A0F0" stroke="#204080"/>)~"
        R"~(<rect id="c" width="4" height="4" fill="#C04020"/>)~"
        R"~(<rect id="d" width="4" height="4" fill="url(#g)"/>)~"
        R"~(<rect id="e" width="4" height="4" fill="#000000" stroke="none"/>)~"
        R"~(<rect id="f" width="4" height="4" fill="none" stroke="#10A0F0"/></svg>)~";
    ExpectTheListsOfALoad(icon, {
                             {"the first use of a colour goes, a later one stays", {{"a", "fill", "#00FF00"}}},
                             {"a colour goes out of use", {{"b", "fill", "#00FF00"}, {"f", "stroke", "#00FF00"}}},
                             {"a new colour before all others", {{"a", "stroke", "#FFFF00"}}},
                             {"two colours trade places", {{"a", "fill", "#204080"}, {"b", "stroke", "#00FF00"}}},
                             // An unreadable paint and black share their four
                             // bytes: the list holds the one met first.
                             {"black before the unreadable paint", {{"d", "fill", "#000000"}, {"e", "fill", "url(#g)"}}},
                             {"the unreadable paint first again", {{"c", "fill", "url(#g)"}}},
                             {"a colour back where it was", {{"a", "fill", "#C04020"}, {"a", "stroke", "none"}}},
                         });
}

// More colours in one step than the list is moved for one by one, and few
// writes on an icon of many elements.
TEST(HistoryUsedColours, ManyNewColoursAndFewWritesOnALargeIcon)
{
    constexpr int kRects = 600;
    std::string icon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" fill="none">)";
    for (int i = 0; i < kRects; ++i)
        icon += "<rect id=\"r" + std::to_string(i) + "\" width=\"1\" height=\"1\" fill=\"" +
                (i % 2 ? "#336699" : "#996633") + "\"/>";
    icon += "</svg>";
    ColourStep many{"seventy new colours", {}};
    for (int i = 0; i < 70; ++i) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02X%02X%02X", i * 3, 255 - i, 40 + i);
        many.writes.emplace_back("r" + std::to_string(i * 7 + 3), "fill", colour);
    }
    ExpectTheListsOfALoad(icon, {
                             {"the first of each colour", {{"r0", "fill", "#336699"}, {"r1", "fill", "#FFFFFF"}}},
                             many,
                             {"the last element", {{"r" + std::to_string(kRects - 1), "stroke", "#123456"}}},
                         });
}

}  // namespace
