// Submit, undo and redo through the command history on a large icon.
//
//   history_bench [--elements N] [--styled]
//
// Generates an icon of N elements (default 20,000, about 3 MiB: shapes in
// groups, gradients in defs), makes it the active document of a host without
// windows, and times every submit, undo and redo (past the 20,000 elements
// an open reads, the rest of the icon is pasted after it through the
// history; past 97,000 the icon stays at that size, so that the written
// text's limit of 100,000 leaves room for what the edits add and the step
// checks' count of it): first of each edit in kEdits (move, resize, rotate, Bring to Top, canvas resize, duplicate,
// delete, group, ungroup, a paste of 1,000 shapes, fill, stroke width,
// automatic gradient, a colorize of the whole icon, a union of two paths),
// all made by the editor's own commands, then 10,000 moves alternating
// between two elements. Each step runs the history's full road: the style
// wrapper, the source check before and after, the refresh with the
// document's index and layout update. The first whole-document check is
// timed on its own line, then one line per edit, then the summary line
// "N elements, C commands, median M ms, worst W ms, peak P MiB (change sets
// S MiB); processor X", S the bytes the history's change sets hold at the end; median and
// worst are over every submit, undo and redo, the listed edits included.
//
// --styled installs the embedded-style engine and runs on an icon of N
// elements (default 1,000) whose 50 one-declaration class rules each style a
// share of its paths (at 10,000 elements within the matching budget); the
// load makes the sheet automatic. Each of 20 rounds times a move
// (the sheet stays as it is) and a new fill on one path (a rule is made and
// the change proved by rendering), each submitted, undone and redone; one
// line per edit kind with its median and worst, then one line with the time
// of Embed Styles in Icon's analysis (PlanGenerateStyles) on an unstyled icon
// of 1,024 distinct fills and on one of 999 (the most whose generated sheet
// stays within the matching budget), then the same summary line.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/ArrangeCommand.h"
#include "commands/AutoGradientCommand.h"
#include "commands/BooleanPathCommands.h"
#include "commands/CanvasResizeCommands.h"
#include "commands/ColorizeCommand.h"
#include "commands/CommandRun.h"
#include "commands/EditorHost.h"
#include "commands/GeometryEdits.h"
#include "commands/GroupCommands.h"
#include "commands/MoveCommands.h"
#include "commands/PaintCommands.h"
#include "commands/PasteCommand.h"
#include "commands/ResizeCommands.h"
#include "commands/RotateCommands.h"
#include "commands/SimpleElementCommands.h"
#include "commands/StrokeStyleCommands.h"
#include "commands/history/CommandHistory.h"
#include "common/paint/ColourAdjustment.h"
#include "styles/embedded/EmbeddedStyleServices.h"
#include "styles/embedded/GenerateStyles.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/validation/OutputValidation.h"
#include "support/BenchSupport.h"

using Clock = std::chrono::steady_clock;
using wxlunasvg::SVGElement;

namespace {

// The generated icon in pieces: the root's start with the defs, each group
// of shapes with the number of elements it holds, and the root's end.
struct IconParts {
    std::string head;
    std::vector<std::pair<std::string, int>> groups;
    std::string tail;
};

// N elements in all: the root, one defs with gradients of two stops, and
// groups of up to 40 shapes that cycle through the shape kinds.
IconParts GenerateIconParts(int elements)
{
    IconParts parts;
    const int gradients = std::max(1, elements / 200);
    int shapesLeft = elements - 2 - 3 * gradients;
    std::string& text = parts.head;
    text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\" "
           "viewBox=\"0 0 1000 1000\">\n<defs>\n";
    for (int g = 0; g < gradients; ++g)
        text += "<linearGradient id=\"g" + std::to_string(g) +
                "\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"><stop offset=\"0\" stop-color=\"#1E90FF\"/>"
                "<stop offset=\"1\" stop-color=\"#FFD700\"/></linearGradient>\n";
    text += "</defs>\n";
    unsigned state = 2024;
    auto next = [&](int range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<unsigned>(range));
    };
    int shape = 0;
    while (shapesLeft > 1) {
        std::string group = "<g stroke=\"#202020\">\n";
        int count = 1;
        --shapesLeft;
        for (int i = 0; i < 40 && shapesLeft > 0; ++i, --shapesLeft, ++shape, ++count) {
            const std::string fill =
                shape % 7 == 0 ? "url(#g" + std::to_string(next(gradients)) + ")" : std::string("#3366AA");
            const int x = next(960), y = next(960);
            char piece[320];
            switch (shape % 5) {
            case 0:
                std::snprintf(piece, sizeof piece,
                              "<rect x=\"%d.25\" y=\"%d.5\" width=\"%d\" height=\"%d\" rx=\"2\" fill=\"%s\"/>\n", x, y,
                              4 + next(30), 4 + next(30), fill.c_str());
                break;
            case 1:
                std::snprintf(piece, sizeof piece, "<circle cx=\"%d\" cy=\"%d\" r=\"%d.5\" fill=\"%s\"/>\n", x, y,
                              2 + next(20), fill.c_str());
                break;
            case 2:
                std::snprintf(piece, sizeof piece,
                              "<path d=\"M%d %dC%d %d %d %d %d %dL%d %d %d %dZ\" fill=\"%s\" stroke-width=\"1.5\"/>\n",
                              x, y, x + 10, y - 12, x + 20, y + 12, x + 30, y, x + 20, y + 20, x + 5, y + 25,
                              fill.c_str());
                break;
            case 3:
                std::snprintf(piece, sizeof piece, "<polygon points=\"%d,%d %d,%d %d,%d %d,%d\" fill=\"%s\"/>\n", x, y,
                              x + 12, y + 3, x + 9, y + 15, x - 2, y + 11, fill.c_str());
                break;
            default:
                std::snprintf(piece, sizeof piece,
                              "<ellipse cx=\"%d\" cy=\"%d\" rx=\"%d\" ry=\"%d\" fill=\"%s\" opacity=\"0.8\"/>\n", x, y,
                              3 + next(15), 3 + next(15), fill.c_str());
                break;
            }
            group += piece;
        }
        group += "</g>\n";
        parts.groups.emplace_back(std::move(group), count);
    }
    parts.tail = "</svg>\n";
    return parts;
}

// The host of a headless run: the document is active, there are no views.
class BenchHost : public sw::EditorHost {
public:
    qvSvgDocument* document = nullptr;
    qvSvgDocument* ActiveDocument() override { return document; }
};

std::vector<SVGElement*> ElementsOfKind(const qvSvgDocument& document, wxlunasvg::ElementID kind)
{
    std::vector<SVGElement*> found;
    for (SVGElement* e : document.GetElements())
        if (e->id() == kind)
            found.push_back(e);
    return found;
}

// The element at `index` of a list, or its last one on an icon too small to
// have that many (the kinds of the run pick fixed places).
SVGElement* At(const std::vector<SVGElement*>& list, std::size_t index)
{
    return list.at(std::min(index, list.size() - 1));
}

// Every seventh rect, ten of them: a selection spread over several groups.
std::vector<SVGElement*> TenSpreadRects(const qvSvgDocument& document)
{
    const auto rects = ElementsOfKind(document, wxlunasvg::ElementID::Rect);
    std::vector<SVGElement*> picked;
    for (std::size_t i = 0; i < 10 && i * 7 < rects.size(); ++i)
        picked.push_back(rects[i * 7]);
    return picked;
}

// An svg fragment of `count` small shapes, rects and circles in turn, laid
// out on a grid, as a copy from another icon would bring them.
std::string GeneratePasteFragment(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const int x = (i % 40) * 24, y = (i / 40) * 24;
        char piece[160];
        if (i % 2 == 0)
            std::snprintf(piece, sizeof piece, "<rect x=\"%d\" y=\"%d\" width=\"12\" height=\"8\" fill=\"#AA5533\"/>",
                          x, y);
        else
            std::snprintf(piece, sizeof piece, "<circle cx=\"%d\" cy=\"%d\" r=\"5\" fill=\"#33AA55\"/>", x + 6, y + 6);
        text += piece;
    }
    return text;
}

struct TimedEdit {
    const char* name;
    std::function<std::unique_ptr<sw::Command>(qvSvgDocument&)> make;
};

// The edits of the run, each made from the document as the previous edits
// left it (every edit stays applied after its redo). Indexes pick elements
// the earlier edits have not touched.
const TimedEdit kEdits[] = {
    {"move one element",
     [](qvSvgDocument& d) {
         SVGElement* rect = At(ElementsOfKind(d, wxlunasvg::ElementID::Rect), 3);
         return std::make_unique<sw::MoveCommand>(std::vector<SVGElement*>{rect}, 17.25f, 9.5f);
     }},
    {"resize ten elements",
     [](qvSvgDocument& d) {
         std::vector<SVGElement*> targets = TenSpreadRects(d);
         const sw::GeometryBox from = sw::UnionOfBoxes(sw::MeasureGeometryBoxes(targets));
         sw::GeometryBox to = from;
         to.right = from.left + (from.right - from.left) * 0.8f;
         to.bottom = from.top + (from.bottom - from.top) * 1.25f;
         return std::make_unique<sw::ResizeCommand>(std::move(targets), from, to, true);
     }},
    {"rotate",
     [](qvSvgDocument& d) {
         SVGElement* polygon = At(ElementsOfKind(d, wxlunasvg::ElementID::Polygon), 5);
         return std::make_unique<sw::RotateCommand>(std::vector<SVGElement*>{polygon}, 30.0);
     }},
    {"bring to top",
     [](qvSvgDocument& d) {
         wxlunasvg::Document* model = d.GetElementModel();
         return std::make_unique<sw::ArrangeCommand>(
             model, std::vector<SVGElement*>{At(ElementsOfKind(d, wxlunasvg::ElementID::Path), 2)},
             sw::kArrangeBringToTop, model->rootElement()->serial(), false);
     }},
    {"canvas resize",
     [](qvSvgDocument& d) { return std::make_unique<sw::ResizeCanvasCommand>(d.GetElementModel(), 1200.f, 900.f); }},
    {"duplicate one element",
     [](qvSvgDocument& d) {
         SVGElement* ellipse = At(ElementsOfKind(d, wxlunasvg::ElementID::Ellipse), 4);
         return std::make_unique<sw::DuplicateCommand>(std::vector<SVGElement*>{ellipse}, 10.f, 10.f);
     }},
    {"delete one element",
     [](qvSvgDocument& d) {
         // The first rect fills with a gradient, so the delete also decides
         // whether that gradient is still used.
         SVGElement* rect = At(ElementsOfKind(d, wxlunasvg::ElementID::Rect), 0);
         return std::make_unique<sw::DeleteCommand>(std::vector<SVGElement*>{rect});
     }},
    {"group five elements",
     [](qvSvgDocument& d) {
         SVGElement* group = At(ElementsOfKind(d, wxlunasvg::ElementID::G), 3);
         std::vector<SVGElement*> targets;
         for (wxlunasvg::SVGNode* n = group->firstChild(); n && targets.size() < 5; n = n->nextSibling())
             if (n->isElement())
                 targets.push_back(static_cast<SVGElement*>(n));
         return std::make_unique<sw::GroupCommand>(d.GetElementModel(), std::move(targets));
     }},
    {"ungroup a group of 40",
     [](qvSvgDocument& d) {
         const std::vector<SVGElement*> groups{At(ElementsOfKind(d, wxlunasvg::ElementID::G), 8)};
         return std::make_unique<sw::UngroupCommand>(d.GetElementModel(), &groups);
     }},
    {"paste 1000 elements",
     [](qvSvgDocument& d) {
         return std::make_unique<sw::PasteCommand>(wxString::FromUTF8(GeneratePasteFragment(1000)), d.GetElementModel(),
                                                   nullptr, false, false);
     }},
    {"fill ten elements",
     [](qvSvgDocument& d) {
         std::vector<SVGElement*> targets = TenSpreadRects(d);
         sw::PaintBeforeStates before = sw::CaptureBeforeStates(targets);
         return std::make_unique<sw::SetFillColorCommand>(std::move(targets), std::move(before),
                                                          sw::Colour(0xCC, 0x22, 0x44));
     }},
    {"stroke width of ten elements",
     [](qvSvgDocument& d) {
         std::vector<SVGElement*> targets = TenSpreadRects(d);
         sw::PaintBeforeStates before = sw::CaptureBeforeStates(targets);
         return std::make_unique<sw::SetStrokeWidthCommand>(std::move(targets), std::move(before), 2.5f);
     }},
    {"automatic gradient on ten elements",
     [](qvSvgDocument& d) {
         std::vector<SVGElement*> targets = TenSpreadRects(d);
         sw::PaintBeforeStates before = sw::CaptureBeforeStates(targets);
         return std::make_unique<sw::AutoGradientCommand>(std::move(targets), std::move(before), 0, 0, 45, 30);
     }},
    {"colorize the whole icon",
     [](qvSvgDocument& d) {
         return std::make_unique<sw::ColorizeIconCommand>(d.GetElementModel(), sw::kIconColorHueSaturation, 40.0, 10.0);
     }},
    {"union of two paths",
     [](qvSvgDocument& d) {
         const auto paths = ElementsOfKind(d, wxlunasvg::ElementID::Path);
         return std::make_unique<sw::PathUnionCommand>(d.GetElementModel(),
                                                       std::vector<SVGElement*>{At(paths, 10), At(paths, 11)});
     }},
};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr int kStyledRules = 50;
constexpr int kStyledRounds = 20;

// The root, the sheet and N - 2 paths, each of one of the 50 classes of the
// sheet: N counts every element of the source, as the styled-source limit
// does, so that 10,000 loads.
std::string GenerateStyledIcon(int elements)
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\" "
                       "viewBox=\"0 0 1000 1000\">\n<style>";
    char piece[160];
    for (int r = 0; r < kStyledRules; ++r) {
        std::snprintf(piece, sizeof piece, ".s%d{fill:#%02X%02X%02X}", r, 40 + r * 4, 200 - r * 3, 90 + r);
        text += piece;
    }
    text += "</style>\n";
    for (int i = 0; i < elements - 2; ++i) {
        std::snprintf(piece, sizeof piece, "<path class=\"s%d\" d=\"M%d %dh12v8h-12z\"/>\n", i % kStyledRules,
                      (i * 37) % 980, (i * 53) % 980);
        text += piece;
    }
    return text + "</svg>\n";
}

// The root and `count` rectangles, each with a fill of its own.
std::string GenerateDistinctFills(int count)
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\" "
                       "viewBox=\"0 0 1000 1000\">\n";
    char piece[160];
    for (int i = 0; i < count; ++i) {
        std::snprintf(piece, sizeof piece, "<rect x=\"%d\" y=\"%d\" width=\"20\" height=\"20\" fill=\"#%06X\"/>\n",
                      (i % 32) * 30, (i / 32) * 30, i * 16 + 1);
        text += piece;
    }
    return text + "</svg>\n";
}

// Milliseconds of one analysis; `outcome` says what it gave.
double TimePlanGenerateStyles(int appearances, std::string& outcome)
{
    qvSvgDocument document;
    if (!document.LoadFromUtf8(GenerateDistinctFills(appearances), wxString(), true)) {
        outcome = "icon does not load";
        return 0.0;
    }
    swsvgstyles::GenerateStylesPlan plan;
    swsvgstyles::Diagnostic diagnostic;
    const Clock::time_point start = Clock::now();
    const bool planned = swsvgstyles::PlanGenerateStyles(document, plan, diagnostic, {}, {});
    const double ms = Milliseconds(Clock::now() - start);
    outcome = planned ? std::to_string(plan.styles.size()) + " styles" : "refused: " + diagnostic.code;
    return ms;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

int RunStyled(int elements)
{
    swsvg::InstallDocumentServices(std::make_unique<swsvgstyles::EmbeddedStyleDocumentServices>());
    qvSvgDocument document;
    const Clock::time_point loadStart = Clock::now();
    if (!document.LoadFromUtf8(GenerateStyledIcon(elements), wxString(), true)) {
        std::fprintf(stderr, "history_bench: the generated styled icon does not load\n");
        return 1;
    }
    std::printf("styled load: %.1f ms\n", Milliseconds(Clock::now() - loadStart));
    auto host = std::make_unique<BenchHost>();
    host->document = &document;
    sw::InstallEditorHost(std::move(host));
    sw::CommandHistory history;
    std::vector<double> all;
    std::vector<double> moves;
    std::vector<double> fills;
    long commands = 0;
    auto timed = [&](std::vector<double>& kind, const std::function<void()>& step) {
        const Clock::time_point start = Clock::now();
        step();
        const double ms = Milliseconds(Clock::now() - start);
        kind.push_back(ms);
        all.push_back(ms);
    };
    try {
        sw::CheckActiveSourceBeforeStep();
        const auto paths = ElementsOfKind(document, wxlunasvg::ElementID::Path);
        for (int round = 0; round < kStyledRounds; ++round) {
            SVGElement* moved = paths.at(static_cast<std::size_t>(round * 7) % paths.size());
            const float dx = round % 2 == 0 ? 3.f : -3.f;
            timed(moves, [&] {
                history.Submit(std::make_unique<sw::MoveCommand>(std::vector<SVGElement*>{moved}, dx, 0.f));
            });
            timed(moves, [&] { history.Undo(); });
            timed(moves, [&] { history.Redo(); });
            std::vector<SVGElement*> target{paths.at(static_cast<std::size_t>(round * 11 + 3) % paths.size())};
            sw::PaintBeforeStates before = sw::CaptureBeforeStates(target);
            const sw::Colour colour(static_cast<unsigned char>(round * 9), 0x22, static_cast<unsigned char>(200 - round));
            timed(fills, [&] {
                history.Submit(std::make_unique<sw::SetFillColorCommand>(std::move(target), std::move(before), colour));
            });
            timed(fills, [&] { history.Undo(); });
            timed(fills, [&] { history.Redo(); });
            commands += 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "history_bench: %s\n", error.what());
        return 1;
    }
    std::printf("move: median %.2f ms, worst %.1f ms\n", Median(moves), *std::max_element(moves.begin(), moves.end()));
    std::printf("fill making a rule: median %.2f ms, worst %.1f ms\n", Median(fills),
                *std::max_element(fills.begin(), fills.end()));
    {
        std::string full;
        std::string largest;
        const double fullMs = TimePlanGenerateStyles(1024, full);
        const double largestMs = TimePlanGenerateStyles(999, largest);
        std::printf("PlanGenerateStyles: 1,024 appearances %.1f ms (%s), 999 appearances %.1f ms (%s)\n", fullMs,
                    full.c_str(), largestMs, largest.c_str());
    }
    std::printf("%d elements, %ld commands, median %.2f ms, worst %.1f ms, peak %.0f MiB (change sets %.1f MiB)\n",
                elements, commands, Median(all), *std::max_element(all.begin(), all.end()), sw_bench::PeakMemoryMiB(),
                static_cast<double>(history.ChangeSetBytes()) / (1024.0 * 1024.0));
    sw::InstallEditorHost(nullptr);
    swsvg::InstallDocumentServices(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    int elements = 0;
    bool styled = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--elements" && i + 1 < argc) {
            elements = std::atoi(argv[++i]);
        } else if (arg == "--styled") {
            styled = true;
        } else {
            std::fprintf(stderr, "usage: history_bench [--elements N] [--styled]\n");
            return 2;
        }
    }
    if (elements == 0)
        elements = styled ? 1000 : 20000;
    if (elements < 50) {
        std::fprintf(stderr, "history_bench: --elements must be at least 50\n");
        return 2;
    }
    if (styled)
        return RunStyled(elements);

    // The written text holds at most kMaxXmlElements elements, and the edits
    // add about a thousand (the step checks count every element a step or
    // its undo and redo put in place, a little over two thousand here): a
    // larger icon keeps that much room, or the edits that add elements would
    // be refused, and near the limit each check compares the whole tree.
    constexpr int kRoomForEdits = 3000;
    const int limit = static_cast<int>(swsvg::kMaxXmlElements);
    if (elements > limit - kRoomForEdits) {
        std::printf("icon of %d elements: the written text holds at most %d, %d are left for what the edits add\n",
                    limit - kRoomForEdits, limit, kRoomForEdits);
        elements = limit - kRoomForEdits;
    }
    // An open reads at most kMaxSvgElements elements: a larger icon is the
    // first part opened and the rest pasted after it through the history,
    // as an icon grows past that size in the editor.
    const IconParts parts = GenerateIconParts(elements);
    int headCount = elements;
    for (const auto& group : parts.groups)
        headCount -= group.second;
    std::string text = parts.head;
    std::size_t opened = 0;
    for (int count = headCount; opened < parts.groups.size() &&
                                count + parts.groups[opened].second <= wxlunasvg::kMaxSvgElements;
         ++opened) {
        count += parts.groups[opened].second;
        text += parts.groups[opened].first;
    }
    text += parts.tail;
    qvSvgDocument document;
    if (!document.LoadFromUtf8(text, wxString(), true)) {
        std::fprintf(stderr, "history_bench: the generated icon does not load\n");
        return 1;
    }
    text = std::string();
    auto host = std::make_unique<BenchHost>();
    host->document = &document;
    sw::InstallEditorHost(std::move(host));
    if (opened < parts.groups.size()) {
        // Each paste's own text stays well within what an open reads.
        constexpr int kPastedElements = 19000;
        sw::CommandHistory growth;
        try {
            while (opened < parts.groups.size()) {
                std::string fragment;
                for (int count = 0;
                     opened < parts.groups.size() && count + parts.groups[opened].second <= kPastedElements;
                     ++opened) {
                    count += parts.groups[opened].second;
                    fragment += parts.groups[opened].first;
                }
                growth.Submit(std::make_unique<sw::PasteCommand>(wxString::FromUTF8(fragment),
                                                                 document.GetElementModel(), nullptr, false, false));
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "history_bench: the rest of the icon does not paste: %s\n", error.what());
            return 1;
        }
        growth.Clear();
        // The first check below is timed as on an icon just opened, laid
        // out as the editor's first paint leaves it.
        sw::ForgetProvenSource();
        document.GetElementModel()->updateLayout();
    }

    // The first check of a document writes it whole; later steps check only
    // what changed. The editor runs it when the canvas takes the document,
    // so it is timed on its own line.
    const Clock::time_point proofStart = Clock::now();
    try {
        sw::CheckActiveSourceBeforeStep();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "history_bench: the generated icon cannot be written: %s\n", error.what());
        return 1;
    }
    std::printf("first source check: %.1f ms\n", Milliseconds(Clock::now() - proofStart));

    sw::CommandHistory history;
    std::vector<double> times;
    long commands = 0;
    auto timed = [&](const std::function<void()>& step) {
        const Clock::time_point start = Clock::now();
        step();
        const double ms = Milliseconds(Clock::now() - start);
        times.push_back(ms);
        return ms;
    };

    try {
        for (const TimedEdit& edit : kEdits) {
            std::unique_ptr<sw::Command> command = edit.make(document);
            const double submit = timed([&] { history.Submit(std::move(command)); });
            const double undo = timed([&] { history.Undo(); });
            const double redo = timed([&] { history.Redo(); });
            ++commands;
            std::printf("%s: submit %.1f ms, undo %.1f ms, redo %.1f ms\n", edit.name, submit, undo, redo);
            std::fflush(stdout);
        }
        const auto rects = ElementsOfKind(document, wxlunasvg::ElementID::Rect);
        for (int i = 0; i < 10000; ++i) {
            SVGElement* target = At(rects, i % 2 == 0 ? 11 : 12);
            // Each rect goes right and back left on its turns, so the run
            // does not drift them off the canvas.
            const float dx = (i / 2) % 2 == 0 ? 3.f : -3.f;
            auto command = std::make_unique<sw::MoveCommand>(std::vector<SVGElement*>{target}, dx, 0.f);
            timed([&] { history.Submit(std::move(command)); });
            ++commands;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "history_bench: %s\n", error.what());
        return 1;
    }

    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double worst = sorted.back();
    std::printf("%d elements, %ld commands, median %.2f ms, worst %.1f ms, peak %.0f MiB (change sets %.1f MiB); "
                "processor %s\n",
                static_cast<int>(document.GetElements().empty() ? 0 : elements), commands, median, worst,
                sw_bench::PeakMemoryMiB(), static_cast<double>(history.ChangeSetBytes()) / (1024.0 * 1024.0),
                sw_bench::ProcessorModel().c_str());
    sw::InstallEditorHost(nullptr);
    return 0;
}
