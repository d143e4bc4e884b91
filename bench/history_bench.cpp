// Submit, undo and redo through the command history on a large icon.
//
//   history_bench [--elements N]
//
// Generates an icon of N elements (default 20,000, about 3 MiB: shapes in
// groups, gradients in defs), makes it the active document of a host without
// windows, and times every submit, undo and redo: first of each geometry
// edit (see kGeometryEdits), then 10,000 edits alternating between two
// elements. Each step runs the history's full road: the style wrapper, the
// source check before and after, the refresh with the document's index
// rebuild. The first whole-document check is timed on its own line, then
// one line per geometry edit, then the summary line
// "N elements, C commands, median M ms, worst W ms, peak P MiB".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandRun.h"
#include "commands/EditorHost.h"
#include "commands/history/CommandHistory.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

using Clock = std::chrono::steady_clock;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

namespace {

double PeakMemoryMiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        std::string rest;
        std::getline(status, rest);
    }
    return 0;
}

// N elements in all: the root, one defs with gradients of two stops, and
// groups of up to 40 shapes that cycle through the shape kinds.
std::string GenerateIcon(int elements)
{
    const int gradients = std::max(1, elements / 200);
    int shapesLeft = elements - 2 - 3 * gradients;
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\" "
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
        text += "<g stroke=\"#202020\">\n";
        --shapesLeft;
        for (int i = 0; i < 40 && shapesLeft > 0; ++i, --shapesLeft, ++shape) {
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
            text += piece;
        }
        text += "</g>\n";
    }
    text += "</svg>\n";
    return text;
}

// The host of a headless run: the document is active, there are no views.
class BenchHost : public sw::EditorHost {
public:
    qvSvgDocument* document = nullptr;
    qvSvgDocument* ActiveDocument() override { return document; }
};

// Writes attribute texts onto elements and puts the captured texts back on
// undo, refreshing as a geometry command does (layout, the document's index).
class AttributeEdit : public sw::Command {
public:
    struct Write {
        SVGElement* element;
        PropertyID property;
        std::string after;
        std::string before;
    };

    AttributeEdit(qvSvgDocument& document, std::vector<Write> writes)
        : m_document(document), m_writes(std::move(writes))
    {
        for (Write& w : m_writes)
            w.before = w.element->getAttribute(w.property);
    }
    void execute() override
    {
        for (const Write& w : m_writes)
            w.element->setAttribute(wxlunasvg::kSpecificityProgram, w.property, w.after);
        m_document.GetElementModel()->updateLayout();
    }
    void undo() override
    {
        for (auto w = m_writes.rbegin(); w != m_writes.rend(); ++w)
            w->element->setAttribute(wxlunasvg::kSpecificityProgram, w->property, w->before);
        m_document.GetElementModel()->updateLayout();
    }
    void refresh() override { m_document.UpdateAfterEdit(); }

private:
    qvSvgDocument& m_document;
    std::vector<Write> m_writes;
};

// Moves one element to the end of its parent and back after its anchor, the
// element that preceded it.
class RaiseEdit : public sw::Command {
public:
    RaiseEdit(qvSvgDocument& document, SVGElement* element) : m_document(document), m_element(element)
    {
        m_parent = element->parentElement();
        for (wxlunasvg::SVGNode* n = m_parent->firstChild(); n && n != element; n = n->nextSibling())
            if (n->isElement())
                m_anchor = n;
    }
    void execute() override
    {
        m_parent->appendChild(m_parent->removeChild(m_element));
        m_document.GetElementModel()->updateLayout();
    }
    void undo() override
    {
        std::unique_ptr<wxlunasvg::SVGNode> node = m_parent->removeChild(m_element);
        if (m_anchor)
            m_parent->insertChildAfter(m_anchor, std::move(node));
        else
            m_parent->insertChildBefore(m_parent->firstChild(), std::move(node));
        m_document.GetElementModel()->updateLayout();
    }
    void refresh() override { m_document.UpdateAfterEdit(); }

private:
    qvSvgDocument& m_document;
    SVGElement* m_element;
    SVGElement* m_parent = nullptr;
    wxlunasvg::SVGNode* m_anchor = nullptr;
};

std::vector<SVGElement*> ElementsOfKind(const qvSvgDocument& document, wxlunasvg::ElementID kind)
{
    std::vector<SVGElement*> found;
    for (SVGElement* e : document.GetElements())
        if (e->id() == kind)
            found.push_back(e);
    return found;
}

struct GeometryEdit {
    const char* name;
    std::function<std::unique_ptr<sw::Command>(qvSvgDocument&)> make;
};

// The geometry edits of the run. Each entry is a stand-in that writes the
// attributes the real command writes; swap in the move, resize, rotate,
// Bring to Top and canvas-size commands themselves when they are built.
const GeometryEdit kGeometryEdits[] = {
    {"move one element",
     [](qvSvgDocument& d) {
         SVGElement* rect = ElementsOfKind(d, wxlunasvg::ElementID::Rect).at(3);
         return std::make_unique<AttributeEdit>(d, std::vector<AttributeEdit::Write>{{rect, PropertyID::X, "17.25", {}},
                                                                                     {rect, PropertyID::Y, "9.5", {}}});
     }},
    {"resize ten elements",
     [](qvSvgDocument& d) {
         std::vector<AttributeEdit::Write> writes;
         const auto rects = ElementsOfKind(d, wxlunasvg::ElementID::Rect);
         for (std::size_t i = 0; i < 10 && i < rects.size(); ++i) {
             writes.push_back({rects[i * 7], PropertyID::Width, "12.5", {}});
             writes.push_back({rects[i * 7], PropertyID::Height, "8", {}});
         }
         return std::make_unique<AttributeEdit>(d, std::move(writes));
     }},
    {"rotate",
     [](qvSvgDocument& d) {
         SVGElement* polygon = ElementsOfKind(d, wxlunasvg::ElementID::Polygon).at(5);
         return std::make_unique<AttributeEdit>(
             d, std::vector<AttributeEdit::Write>{{polygon, PropertyID::Points, "10,0 20,10 10,20 0,10", {}}});
     }},
    {"bring to top",
     [](qvSvgDocument& d) {
         return std::make_unique<RaiseEdit>(d, ElementsOfKind(d, wxlunasvg::ElementID::Path).at(2));
     }},
    {"canvas resize",
     [](qvSvgDocument& d) {
         SVGElement* root = d.GetElementModel()->rootElement();
         return std::make_unique<AttributeEdit>(d, std::vector<AttributeEdit::Write>{
                                                       {root, PropertyID::Width, "1200px", {}},
                                                       {root, PropertyID::Height, "900px", {}},
                                                       {root, PropertyID::ViewBox, "0 0 1200 900", {}},
                                                   });
     }},
};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv)
{
    int elements = 20000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--elements" && i + 1 < argc) {
            elements = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: history_bench [--elements N]\n");
            return 2;
        }
    }
    if (elements < 50) {
        std::fprintf(stderr, "history_bench: --elements must be at least 50\n");
        return 2;
    }

    const std::string text = GenerateIcon(elements);
    qvSvgDocument document;
    if (!document.LoadFromUtf8(text, wxString(), true)) {
        std::fprintf(stderr, "history_bench: the generated icon does not load\n");
        return 1;
    }
    auto host = std::make_unique<BenchHost>();
    host->document = &document;
    sw::InstallEditorHost(std::move(host));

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
        for (const GeometryEdit& edit : kGeometryEdits) {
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
            SVGElement* target = rects.at(i % 2 == 0 ? 11 : 12);
            auto command = std::make_unique<AttributeEdit>(
                document, std::vector<AttributeEdit::Write>{{target, PropertyID::X, std::to_string(i % 500), {}}});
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
    std::printf("%d elements, %ld commands, median %.2f ms, worst %.1f ms, peak %.0f MiB\n",
                static_cast<int>(document.GetElements().empty() ? 0 : elements), commands, median, worst,
                PeakMemoryMiB());
    sw::InstallEditorHost(nullptr);
    return 0;
}
