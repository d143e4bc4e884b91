// The badge cutout's subtraction of one mask from many shapes: each shape
// ends as the difference with a copy of the mask placed directly above it,
// though no copy is made.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/ArrangeCommand.h"
#include "commands/BooleanPathCommands.h"
#include "commands/MaskSubtractCommand.h"
#include "commands/SimpleElementCommands.h"
#include "support/GeometryCommandFixtures.h"
#include "svg/model/StructureElements.h"
#include "svg/writer/SvgDomSerializer.h"

using namespace geometry_fixtures;

namespace {

// Above the reference in its parent.
constexpr int kPlaceAbove = 5;

std::string SvgText(const wxlunasvg::Document& document)
{
    return swsvg::SvgDomSerializer(&document, wxlunasvg::Element(document.rootElement()), nullptr, false, 3);
}

// A generated icon: shapes under nested groups with every kind of
// transform, some of them even-odd, and a mask at the root's end with a
// transform of its own (or none) and either fill rule.
struct GeneratedIcon {
    std::string body;
    std::vector<std::string> targets;
};

GeneratedIcon Generate(std::mt19937& random)
{
    std::uniform_real_distribution<double> place(5, 80), size(4, 30), angle(-180, 180), scale(0.3, 2.5);
    const auto number = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", value);
        return std::string(text);
    };
    const auto transform = [&](int kind) -> std::string {
        switch (kind) {
        case 0: return "";
        case 1:
            return " transform=\"translate(" + number(place(random) - 40) + " " + number(place(random) - 40) + ")\"";
        case 2: return " transform=\"rotate(" + number(angle(random)) + " 50 50)\"";
        case 3: return " transform=\"scale(" + number(scale(random)) + " " + number(scale(random)) + ")\"";
        default:
            return " transform=\"matrix(" + number(scale(random)) + " " + number(scale(random) - 1) + " " +
                   number(scale(random) - 1) + " " + number(scale(random)) + " " + number(place(random) - 40) + " " +
                   number(place(random) - 40) + ")\"";
        }
    };
    GeneratedIcon icon;
    int open = 0;
    const int shapes = 4 + static_cast<int>(random() % 8);
    for (int i = 0; i < shapes; ++i) {
        if (random() % 3 == 0) {
            icon.body += "<g" + transform(static_cast<int>(random() % 5)) + ">";
            ++open;
        }
        const std::string id = "t" + std::to_string(i);
        const double x = place(random), y = place(random), w = size(random), h = size(random);
        icon.body += "<path id=\"" + id + "\"" + transform(static_cast<int>(random() % 5)) +
                     (random() % 2 ? " fill-rule=\"evenodd\"" : "") + " d=\"M" + number(x) + " " + number(y) + "h" +
                     number(w) + "v" + number(h) + "h-" + number(w) + "zM" + number(x + w / 4) + " " +
                     number(y + h / 4) + "h" + number(w / 2) + "v" + number(h / 2) + "h-" + number(w / 2) + "z\"/>";
        icon.targets.push_back(id);
        if (open > 0 && random() % 2 == 0) {
            icon.body += "</g>";
            --open;
        }
    }
    for (; open > 0; --open)
        icon.body += "</g>";
    icon.body += "<path id=\"mask\"" + transform(static_cast<int>(random() % 5)) +
                 (random() % 2 ? " fill-rule=\"evenodd\"" : "") + " d=\"M30 30h" + number(size(random)) + "v" +
                 number(size(random)) + "h-25z\"/>";
    return icon;
}

std::vector<std::uint32_t> Serials(const wxlunasvg::Document& document, const std::vector<std::string>& ids)
{
    std::vector<std::uint32_t> serials;
    for (const std::string& id : ids)
        serials.push_back(static_cast<std::uint32_t>(ById(document, id)->serial()));
    return serials;
}

// What a real copy of the mask, placed directly above the target in the
// target's parent, gives as the difference's input: the copy is made and
// taken away again.
sw::BooleanInput InputWithPlacedCopy(wxlunasvg::Document& document, wxlunasvg::SVGElement* mask,
                                     wxlunasvg::SVGElement* target)
{
    sw::DuplicateCommand duplicate({mask}, 0.f, 0.f);
    duplicate.execute();
    wxlunasvg::SVGElement* copy = mask->nextSiblingElement();
    EXPECT_NE(copy, nullptr);
    sw::ArrangeCommand arrange(&document, {copy}, kPlaceAbove, target->serial(), false);
    arrange.execute();
    EXPECT_EQ(copy->parentElement(), target->parentElement());
    const sw::BooleanInput input = sw::PathDifferenceCommand(&document, {copy, target}).Input();
    arrange.undo();
    duplicate.undo();
    return input;
}

// The input read from the mask and the target alone is the one a placed
// copy gives, number for number, under generated groups and transforms.
TEST(MaskSubtract, EachDifferenceReadsWhatACopyPlacedAboveItsTargetWould)
{
    std::mt19937 random(20270102);
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        const GeneratedIcon icon = Generate(random);
        auto document = LoadIcon(icon.body);
        wxlunasvg::SVGElement* mask = ById(*document, "mask");
        for (const std::string& id : icon.targets) {
            SCOPED_TRACE(id);
            wxlunasvg::SVGElement* target = ById(*document, id);
            const sw::BooleanInput expected = InputWithPlacedCopy(*document, mask, target);
            EXPECT_EQ(sw::MaskSubtractCommand::DifferenceInput(mask, target), expected);
        }
    }
    // A mask that is no path gives no operand, as a copy of it would not.
    auto document = LoadIcon("<path id=\"t\" d=\"M0 0h10v10h-10z\"/><rect id=\"mask\" width=\"5\" height=\"5\"/>");
    wxlunasvg::SVGElement* mask = ById(*document, "mask");
    wxlunasvg::SVGElement* target = ById(*document, "t");
    const sw::BooleanInput input = sw::MaskSubtractCommand::DifferenceInput(mask, target);
    EXPECT_EQ(input, InputWithPlacedCopy(*document, mask, target));
    EXPECT_EQ(input.paths.size(), 1u);
}

// The whole subtraction leaves the icon as copying, placing and combining
// each copy in turn does, and its undo gives the icon back.
TEST(MaskSubtract, TheIconEndsAsTheStepsWithCopiesLeaveIt)
{
    std::mt19937 random(5);
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE(trial);
        const GeneratedIcon icon = Generate(random);
        auto stepwise = LoadIcon(icon.body);
        bool refused = false;
        std::vector<std::unique_ptr<sw::Command>> steps;
        try {
            wxlunasvg::SVGElement* mask = ById(*stepwise, "mask");
            for (const std::string& id : icon.targets) {
                wxlunasvg::SVGElement* target = ById(*stepwise, id);
                steps.push_back(std::make_unique<sw::DuplicateCommand>(std::vector<wxlunasvg::SVGElement*>{mask}));
                steps.back()->execute();
                wxlunasvg::SVGElement* copy = mask->nextSiblingElement();
                steps.push_back(std::make_unique<sw::ArrangeCommand>(
                    stepwise.get(), std::vector<wxlunasvg::SVGElement*>{copy}, kPlaceAbove, target->serial(), false));
                steps.back()->execute();
                steps.push_back(std::make_unique<sw::PathDifferenceCommand>(
                    stepwise.get(), std::vector<wxlunasvg::SVGElement*>{copy, target}));
                steps.back()->execute();
            }
        } catch (const std::runtime_error&) {
            // A shape wholly under the mask leaves nothing: refused.
            refused = true;
        }
        auto document = LoadIcon(icon.body);
        const std::string before = SvgText(*document);
        sw::MaskSubtractCommand command(document.get(), ById(*document, "mask")->serial(),
                                        Serials(*document, icon.targets));
        if (refused) {
            EXPECT_THROW(command.execute(), std::runtime_error);
            EXPECT_EQ(SvgText(*document), before);
            continue;
        }
        command.execute();
        EXPECT_EQ(SvgText(*document), SvgText(*stepwise));
        command.undo();
        EXPECT_EQ(SvgText(*document), before);
        command.execute();
        EXPECT_EQ(SvgText(*document), SvgText(*stepwise)) << "the redo";
    }
}

// A refusal of any difference writes nothing; a target gone from the icon
// is named.
TEST(MaskSubtract, ARefusalLeavesEveryTarget)
{
    auto document = LoadIcon("<path id=\"a\" d=\"M0 0h10v10h-10z\"/><path id=\"b\" d=\"M2 2h2v2h-2z\"/>"
                             "<path id=\"mask\" d=\"M0 0h20v20h-20z\"/>");
    const std::string before = SvgText(*document);
    sw::MaskSubtractCommand command(document.get(), ById(*document, "mask")->serial(),
                                    Serials(*document, {"a", "b"}));
    // b lies wholly under the mask: nothing of it would be left.
    EXPECT_THROW(command.execute(), std::runtime_error);
    EXPECT_EQ(SvgText(*document), before);

    sw::MaskSubtractCommand gone(document.get(), ById(*document, "mask")->serial(), {987654u});
    EXPECT_THROW(gone.execute(), std::runtime_error);
    EXPECT_EQ(SvgText(*document), before);
}

}  // namespace
