// What readers that draw nothing (boxes with their stroke, hit tests, stop
// and text paint, the used-colour list, the saved text) see right after a
// colour step, its undo and its redo: the same as a whole layout gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HistoryTestSupport.h"
#include "commands/ColorizeCommand.h"
#include "commands/history/CommandHistory.h"
#include "common/paint/ColourAdjustment.h"
#include "geometry/HitTest.h"
#include "svg/model/Elements.h"

using historytest::HostedDocument;
using historytest::WriteAttributeCommand;

namespace {

std::vector<const wxlunasvg::SVGElement*> ElementsInOrder(const wxlunasvg::SVGElement* root)
{
    std::vector<const wxlunasvg::SVGElement*> list;
    std::vector<const wxlunasvg::SVGElement*> stack{root};
    while (!stack.empty()) {
        const wxlunasvg::SVGElement* e = stack.back();
        stack.pop_back();
        list.push_back(e);
        std::vector<const wxlunasvg::SVGElement*> children;
        for (const wxlunasvg::SVGNode* c = e->firstChild(); c; c = c->nextSibling())
            if (c->isElement())
                children.push_back(static_cast<const wxlunasvg::SVGElement*>(c));
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return list;
}

// One line per element of what the layout's readers give, in tree order;
// nothing of it draws.
std::vector<std::string> ReadersOf(const qvSvgDocument& document)
{
    std::vector<std::string> lines;
    auto box = [](const wxlunasvg::Rect& r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h);
    };
    for (const wxlunasvg::SVGElement* e : ElementsInOrder(document.GetElementModel()->rootElement())) {
        // In tree order; the saved text may leave out ids nothing uses.
        std::string line = "stroke box " + box(e->strokeBoundingBox()) + " paint box " + box(e->paintBoundingBox()) +
                           " opacity " + std::to_string(e->opacity());
        const wxlunasvg::Rect fill = e->fillBoundingBox();
        const swgfx::Point edge{fill.x + fill.w + 1.5f, fill.y + fill.h / 2};
        line += sw::HitTestElement(e, edge, 0.f) ? " hit" : " missed";
        if (e->id() == wxlunasvg::ElementID::Stop) {
            const auto* stop = static_cast<const wxlunasvg::SVGStopElement*>(e);
            line += " stop " + std::to_string(stop->stopColor()) + "/" + std::to_string(stop->stopOpacity());
        }
        if (e->id() == wxlunasvg::ElementID::Text || e->id() == wxlunasvg::ElementID::Tspan) {
            const auto* text = static_cast<const wxlunasvg::SVGTextPositioningElement*>(e);
            line += " text " + std::to_string(text->fillSource().color()) + "/" +
                    std::to_string(text->strokeSource().color()) + "/" +
                    std::to_string(text->strokeSource().opacity());
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> UsedColoursOf(const qvSvgDocument& document)
{
    std::vector<std::string> lines;
    for (const sw::Colour& c : document.GetUsedColors())
        lines.push_back(std::to_string(c.Red()) + " " + std::to_string(c.Green()) + " " + std::to_string(c.Blue()) +
                        " " + std::to_string(c.Alpha()));
    return lines;
}

// The readers first (a picture would resolve what they need), then the same
// tree laid out whole; the used colours and the saved text as a load of
// that text gives them.
void ExpectReadersOfAWholeLayout(qvSvgDocument& edited, const std::string& when)
{
    SCOPED_TRACE(when);
    const std::vector<std::string> got = ReadersOf(edited);
    const std::vector<std::string> colours = UsedColoursOf(edited);
    const std::string text = edited.GetSvgTextForSaveUtf8();
    edited.GetElementModel()->noteLayoutInvalid();
    edited.GetElementModel()->updateLayout();
    EXPECT_EQ(got, ReadersOf(edited));
    qvSvgDocument fresh;
    ASSERT_TRUE(fresh.LoadFromUtf8(text, wxString(), false));
    EXPECT_EQ(colours, UsedColoursOf(fresh));
    EXPECT_EQ(text, fresh.GetSvgTextForSaveUtf8());
}

std::string ManyStrokedRects(int count)
{
    std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200"><g id="all" stroke="#204080">)";
    for (int i = 0; i < count; ++i)
        text += "<rect id=\"r" + std::to_string(i) + "\" x=\"" + std::to_string(i % 100 * 2) + "\" y=\"" +
                std::to_string(i / 100 * 2) + "\" width=\"1\" height=\"1\" fill=\"#" +
                (i % 3 ? std::string("C04020") : std::string("10A0F0")) + "\"/>";
    return text + "</g></svg>";
}

}  // namespace

TEST(HistoryPaintReaders, ReadersAfterColourStepsUndoAndRedoSeeTheirPaint)
{
    const std::string small =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" color="#336699">)svg"
        R"svg(<defs><linearGradient id="g"><stop id="s1" offset="0" stop-color="currentColor"/>)svg"
        R"svg(<stop id="s2" offset="1" stop-color="#EEAA00" stop-opacity="0.5"/></linearGradient></defs>)svg"
        R"svg(<g id="all" stroke="#204080" stroke-width="4"><rect id="r0" x="2" y="2" width="20" height="10" fill="#C04020"/>)svg"
        R"svg(<circle id="c" cx="40" cy="10" r="6" fill="url(#g)"/>)svg"
        R"svg(<text id="t" x="4" y="40" font-size="10" fill="#10A0F0">Ab<tspan id="ts" stroke="#F0F0F0">c</tspan></text></g>)svg"
        R"svg(</svg>)svg";
    struct IconCase {
        const char* name;
        std::string svg;
    };
    // The second writes more elements than the layout lists one by one.
    const IconCase icons[] = {{"a small icon", small}, {"five thousand rectangles", ManyStrokedRects(5000)}};
    for (const IconCase& icon : icons) {
        SCOPED_TRACE(icon.name);
        HostedDocument doc{icon.svg.c_str()};
        sw::CommandHistory history;
        std::vector<std::string> log;
        ExpectReadersOfAWholeLayout(doc.document, "loaded");
        const std::function<std::unique_ptr<sw::Command>()> steps[] = {
            [&] {
                return std::make_unique<sw::ColorizeIconCommand>(doc.document.GetElementModel(),
                                                                 sw::kIconColorHueSaturation, 40.0, 10.0);
            },
            // Opacities and a stroke that goes: the boxes and hit tests move.
            [&] { return std::make_unique<sw::ColorizeIconCommand>(doc.document.GetElementModel(), sw::kIconColorDisabled); },
            [&] { return std::make_unique<WriteAttributeCommand>(doc, "w", log, "all", "stroke", "none"); },
            [&] { return std::make_unique<WriteAttributeCommand>(doc, "w", log, "r0", "stroke-opacity", "0"); },
        };
        // The test's attribute writes leave the layout to the views' refresh,
        // as the editor's refresh after every step does it.
        auto refreshed = [&doc](const std::string& when) {
            doc.document.GetElementModel()->updateLayout();
            ExpectReadersOfAWholeLayout(doc.document, when);
        };
        int n = 0;
        for (const auto& step : steps) {
            const std::string which = "step " + std::to_string(++n);
            history.Submit(step());
            refreshed(which + " submitted");
            history.Undo();
            refreshed(which + " undone");
            history.Redo();
            refreshed(which + " redone");
        }
        // Undone all the way without a reader between the steps.
        while (history.CanUndo())
            history.Undo();
        refreshed("all undone");
    }
}
