// The bridge's four path combinations answer later: the tool checks and
// copies the paths on the window's thread, the geometry is worked on
// another, and the reply comes once the result is applied as one undoable
// step. The window answers meanwhile, and a change of the document before
// the result comes leaves the combination out. The window is real, on the
// virtual display.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "commands/BooleanPathCommands.h"
#include "commands/EditorSelection.h"
#include "commands/history/CommandHistory.h"
#include "editor/actions/ActionIds.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/controllers/selection/SelectionEditController.h"
#include "editor/controllers/selection/support/HeldPathWorker.h"
#include "editor/frame/MainFrame.h"
#include "geometry/PathEditor.h"
#include "geometry/PathOperations.h"
#include "geometry/livarot/Shape.h"
#include "mcp/tools/ToolCall.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"
#include "support/ToolWindowTest.h"

using nlohmann::json;

namespace {

namespace fs = std::filesystem;

::testing::Environment* const g_pathBooleanGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("mcp-path-boolean-tools-test", true));

using selection_test_support::HeldPathWorker;

// Two overlapping squares A and B, a far square, a rectangle over A, an L
// and a square in its notch (their boxes meet, their areas do not), then a
// grid of `count` squares apart from each other.
std::string IconOf(int count)
{
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"400\" viewBox=\"0 0 400 400\">"
        << "<path id=\"A\" d=\"M0 0h6v6h-6z\"/><path id=\"B\" d=\"M3 3h6v6h-6z\"/>"
        << "<path id=\"far\" d=\"M30 30h2v2h-2z\"/><rect id=\"r\" x=\"4\" y=\"0\" width=\"4\" height=\"4\"/>"
        << "<path id=\"L\" d=\"M370 0h10v2h-8v8h-2z\"/><path id=\"notch\" d=\"M375 5h4v4h-4z\"/>";
    for (int i = 0; i < count; ++i)
        svg << "<path id=\"g" << i << "\" d=\"M" << (i % 60) * 6 << ' ' << 40 + (i / 60) * 6 << "h5v4h-5z\"/>";
    svg << "</svg>";
    return svg.str();
}

class PathBooleanToolsTest : public tools_test::ToolWindowTest {
public:
    int gridCount = 0;

    void Open(int count)
    {
        gridCount = count;
        ASSERT_NO_FATAL_FAILURE(OpenIcon("sw-path-boolean-tools", IconOf(count)));
        swmcp::AddPathOperationTools(rows);
        swmcp::AddTreeTools(rows);
    }
    // A call answered as the server answers it: the body, then its work on
    // a thread of its own and its finish here. What the finish throws is
    // what the dispatcher answers with -32000 and the text.
    struct Answered {
        std::unique_ptr<swmcp::ToolCall> call;
        bool deferred = false;
        std::string thrown;
    };
    Answered Answer(const std::string& tool, const json& arguments)
    {
        Answered answered;
        answered.call = Call(tool, arguments);
        answered.deferred = answered.call->Deferred();
        if (answered.call->Failed() || !answered.deferred)
            return answered;
        std::thread(answered.call->work).join();
        try {
            answered.call->finish(*answered.call);
        } catch (const std::exception& error) {
            answered.thrown = error.what();
        }
        return answered;
    }
    wxlunasvg::Document* Model() { return frame->ActiveDocument()->GetElementModel(); }
    wxlunasvg::SVGElement* ById(const std::string& id) { return Model()->getElementById(id).element(); }
    int Ordinal(const std::string& id) { return ById(id)->serial(); }
    std::string Data(const std::string& id) { return ById(id)->getAttribute(wxlunasvg::PropertyID::D); }
    sw::CommandHistory& History() { return frame->Tools().History(); }
    json Grid(int from, int to)
    {
        json targets = json::array();
        for (int i = from; i < to; ++i)
            targets.push_back({{"id", "g" + std::to_string(i)}});
        return targets;
    }
};

TEST_F(PathBooleanToolsTest, TheReplyComesOnceTheResultIsAppliedAndTheWindowAnswersMeanwhile)
{
    ASSERT_NO_FATAL_FAILURE(Open(2400));
    const bool keys = real_input::Available() && real_input::Activate(frame);
    const struct Case {
        const char* tool;
        json arguments;
        const char* message;
        std::string receiver;
        std::vector<std::string> deleted;
    } cases[] = {
        {"path_booleanUnion", {{"targets", Grid(0, 2400)}}, "Paths united.", "g0", {"g1", "g2399"}},
        {"path_booleanExclude", {{"targets", Grid(0, 2400)}}, "Paths excluded.", "g0", {"g1", "g2399"}},
        {"path_booleanIntersect",
         {{"targets", {{{"id", "A"}}, {{"id", "B"}}}}},
         "Paths intersected.",
         "A",
         {"B"}},
        {"path_booleanSubtract",
         {{"base", {{"id", "A"}}}, {"cutter", {{"id", "B"}}}},
         "Paths subtracted.",
         "A",
         {"B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const std::string before = Data(c.receiver);
        const int receiver = Ordinal(c.receiver);
        const int firstDeleted = Ordinal(c.deleted.front()), lastDeleted = Ordinal(c.deleted.back());
        const std::size_t steps = History().UndoCount();
        sw::ClearSelection();
        frame->RefreshSelectionInfo();
        auto held = std::make_unique<HeldPathWorker>();
        std::unique_ptr<swmcp::ToolCall> call = Call(c.tool, c.arguments);
        ASSERT_FALSE(call->Failed()) << call->reply.dump();
        ASSERT_TRUE(call->Deferred()) << "the reply waits for the result";
        EXPECT_EQ(History().UndoCount(), steps);
        EXPECT_EQ(Data(c.receiver), before);

        // The server runs the work off the window's thread; meanwhile the
        // bridge's next request is answered, and so is a key.
        std::thread worker(call->work);
        ASSERT_TRUE(real_input::PumpUntil([&] { return held->Arrived() == 1; }, 10000)) << "no work started";
        EXPECT_FALSE(held->OnWindowThread());
        std::unique_ptr<swmcp::ToolCall> read = Call("dom_getElement", {{"id", c.deleted.front()}});
        EXPECT_FALSE(read->Failed()) << read->reply.dump();
        EXPECT_FALSE(read->Deferred());
        EXPECT_EQ(read->data.value("tagName", std::string()), "path") << read->data.dump();
        if (keys) {
            real_input::Key("ctrl+a");
            EXPECT_TRUE(real_input::PumpUntil(
                [&] { return frame->Layers().Selection().size() == static_cast<std::size_t>(gridCount + 6); }))
                << "the window took no key while the combination was worked";
            sw::ClearSelection();
            frame->RefreshSelectionInfo();
        }
        EXPECT_EQ(Data(c.receiver), before);
        held->Release();
        worker.join();
        call->finish(*call);
        ASSERT_FALSE(call->Failed()) << call->reply.dump();
        EXPECT_EQ(call->message, c.message);
        EXPECT_EQ(call->data.value("resultOrdinal", 0), receiver);
        const json deleted = call->data.value("deletedOrdinals", json::array());
        ASSERT_FALSE(deleted.empty());
        EXPECT_EQ(deleted.front().get<int>(), firstDeleted);
        EXPECT_EQ(deleted.back().get<int>(), lastDeleted);
        EXPECT_EQ(History().UndoCount(), steps + 1);
        EXPECT_NE(Data(c.receiver), before);
        for (const std::string& gone : c.deleted)
            EXPECT_EQ(ById(gone), nullptr) << gone;
        Command(sw::kCommandUndo);
        EXPECT_EQ(Data(c.receiver), before);
        for (const std::string& back : c.deleted)
            EXPECT_NE(ById(back), nullptr) << back;
    }
}

// What was worked for one state of the document is never applied to
// another: an edit, an undo or a new document before the result came ends
// the call with the same error, and the document keeps what it then holds.
TEST_F(PathBooleanToolsTest, AChangeBeforeTheResultLeavesTheCombinationOut)
{
    ASSERT_NO_FATAL_FAILURE(Open(40));
    const struct Case {
        const char* name;
        std::function<void(PathBooleanToolsTest&)> change;
    } cases[] = {
        {"a delete",
         [](PathBooleanToolsTest& t) {
             sw::ReplaceCanvasSelection({t.ById("far")});
             t.Command(sw::kCommandClear);
         }},
        {"an undo of the rectangle's conversion", [](PathBooleanToolsTest& t) { t.Command(sw::kCommandUndo); }},
        // Last: the window then holds another icon.
        {"another document",
         [](PathBooleanToolsTest& t) {
             const fs::path other = t.folder / "other.svg";
             std::ofstream(other) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\">"
                                     "<circle cx=\"4\" cy=\"4\" r=\"3\"/></svg>";
             wxString error;
             ASSERT_TRUE(t.frame->Documents().OpenDocumentFromMcp(wxString::FromUTF8(other.string()), true, false,
                                                                 &error))
                 << error;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A rectangle is converted first, at once, as one step of its own.
        auto held = std::make_unique<HeldPathWorker>();
        std::unique_ptr<swmcp::ToolCall> call =
            Call("path_booleanUnion", {{"targets", {{{"id", "A"}}, {{"id", "r"}}}}});
        ASSERT_FALSE(call->Failed()) << call->reply.dump();
        ASSERT_TRUE(call->Deferred());
        std::thread worker(call->work);
        ASSERT_TRUE(real_input::PumpUntil([&] { return held->Arrived() == 1; }, 10000));
        c.change(*this);
        const std::string svg = frame->ActiveDocument()->GetSvgText(nullptr, false).utf8_string();
        const std::size_t steps = History().UndoCount();
        held->Release();
        worker.join();
        call->finish(*call);
        ASSERT_TRUE(call->Failed());
        EXPECT_EQ(call->reply["error"].value("code", 0), -32000);
        EXPECT_EQ(call->reply["error"].value("message", std::string()),
                  "The document changed while the paths were being combined; the combination was not applied.");
        EXPECT_EQ(frame->ActiveDocument()->GetSvgText(nullptr, false).utf8_string(), svg);
        EXPECT_EQ(History().UndoCount(), steps);
        while (History().CanUndo())
            History().Undo();
    }
}

// Refusals keep their codes and texts: those found before any work come
// at once, the geometry's own with the later reply (the dispatcher answers
// what the finish throws with -32000 and its text, as it answered the
// body's throw before).
TEST_F(PathBooleanToolsTest, RefusalsKeepTheirCodesAndTexts)
{
    ASSERT_NO_FATAL_FAILURE(Open(4));
    const struct Case {
        const char* tool;
        json arguments;
        int code;
        const char* message;
        bool later;
    } cases[] = {
        {"path_booleanUnion", {{"targets", {{{"id", "A"}}}}}, -32000, "Need at least two elements.", false},
        {"path_booleanIntersect",
         {{"targets", {{{"id", "A"}}, {{"id", "far"}}}}},
         -32000,
         "The paths do not overlap; nothing was changed.",
         false},
        {"path_booleanSubtract",
         {{"base", {{"id", "A"}}}, {"cutter", {{"id", "A"}}}},
         -32602,
         "base and cutter must be different.",
         false},
        // Boxes that meet, areas that do not: the geometry refuses.
        {"path_booleanIntersect",
         {{"targets", {{{"id", "L"}}, {{"id", "notch"}}}}},
         -32000,
         "The path operation leaves nothing to draw; the paths are unchanged.",
         true},
    };
    const std::string svg = frame->ActiveDocument()->GetSvgText(nullptr, false).utf8_string();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.arguments.dump());
        const Answered answered = Answer(c.tool, c.arguments);
        if (c.later) {
            EXPECT_TRUE(answered.deferred);
            EXPECT_FALSE(answered.call->Failed()) << answered.call->reply.dump();
            EXPECT_EQ(answered.thrown, c.message);
        } else {
            EXPECT_FALSE(answered.deferred);
            ASSERT_TRUE(answered.call->Failed());
            EXPECT_EQ(answered.call->reply["error"].value("code", 0), c.code);
            EXPECT_EQ(answered.call->reply["error"].value("message", std::string()), c.message);
        }
        EXPECT_EQ(frame->ActiveDocument()->GetSvgText(nullptr, false).utf8_string(), svg);
        EXPECT_FALSE(History().CanUndo());
    }
}

// Generated sets of overlapping squares: the later reply applies exactly
// what the combination computes for the paths as they were, to the
// receiver the reply names.
TEST_F(PathBooleanToolsTest, TheAppliedResultIsTheCombinationOfThePathsAsCalled)
{
    ASSERT_NO_FATAL_FAILURE(Open(0));
    std::mt19937 random(176);
    const char* tools[] = {"path_booleanUnion", "path_booleanIntersect", "path_booleanExclude",
                           "path_booleanSubtract"};
    const int kinds[] = {livarot::kBoolUnion, livarot::kBoolIntersection, livarot::kBoolExclusion,
                         livarot::kBoolDifference};
    int refused = 0;
    for (int round = 0; round < 24; ++round) {
        const int kind = round % 4;
        const int count = kind == 3 ? 2 : 2 + static_cast<int>(random() % 5);
        std::ostringstream svg;
        svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">";
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) {
            // Every square holds the point (50, 50): all of them meet.
            const int x = 20 + static_cast<int>(random() % 30), y = 20 + static_cast<int>(random() % 30);
            const int w = 50 - x + 1 + static_cast<int>(random() % 30), h = 50 - y + 1 + static_cast<int>(random() % 30);
            ids.push_back("s" + std::to_string(i));
            svg << "<path id=\"" << ids.back() << "\" d=\"M" << x << ' ' << y << 'h' << w << 'v' << h << 'h' << -w
                << "z\"" << (random() % 2 ? " fill-rule=\"evenodd\"" : "") << "/>";
        }
        svg << "</svg>";
        SCOPED_TRACE(svg.str() + " " + tools[kind]);
        json arguments = json::object();
        if (kind == 3) {
            arguments = {{"base", {{"id", ids[1]}}}, {"cutter", {{"id", ids[0]}}}};
        } else {
            json targets = json::array();
            for (const std::string& id : ids)
                targets.push_back({{"id", id}});
            arguments = {{"targets", targets}};
        }
        wxString error;
        const fs::path file = folder / ("round" + std::to_string(round) + ".svg");
        std::ofstream(file) << svg.str();
        ASSERT_TRUE(frame->Documents().OpenDocumentFromMcp(wxString::FromUTF8(file.string()), true, false, &error))
            << error;
        // The same combination worked here, from the paths as they are.
        sw::BooleanInput expected;
        expected.kind = kinds[kind];
        const std::string receiver = kind == 3 ? ids[1] : ids[0];
        const auto copyOf = [&](const std::string& id) {
            sw::BooleanOperandCopy copy;
            copy.data = Data(id);
            copy.evenOdd = ById(id)->getAttribute(wxlunasvg::PropertyID::Fill_Rule) == "evenodd";
            return copy;
        };
        expected.paths.push_back(copyOf(receiver));
        for (const std::string& id : ids)
            if (id != receiver)
                expected.paths.push_back(copyOf(id));
        std::string data, refusal;
        try {
            data = sw::BooleanPathCommand::Compute(expected);
        } catch (const std::exception& error) {
            refusal = error.what();
        }
        const int ordinal = Ordinal(receiver);
        const std::string svgBefore = frame->ActiveDocument()->GetSvgText(nullptr, false).utf8_string();
        const Answered answered = Answer(tools[kind], arguments);
        ASSERT_TRUE(answered.deferred);
        ASSERT_FALSE(answered.call->Failed()) << answered.call->reply.dump();
        // A combination that leaves nothing is refused the same way.
        ASSERT_EQ(answered.thrown, refusal);
        if (!refusal.empty()) {
            ++refused;
            EXPECT_EQ(frame->ActiveDocument()->GetSvgText(nullptr, false).utf8_string(), svgBefore);
            continue;
        }
        EXPECT_EQ(answered.call->data.value("resultOrdinal", 0), ordinal);
        ASSERT_NE(ById(receiver), nullptr);
        EXPECT_EQ(ById(receiver)->serial(), ordinal);
        EXPECT_EQ(Data(receiver), data);
        for (const std::string& id : ids) {
            if (id != receiver) {
                EXPECT_EQ(ById(id), nullptr) << id;
            }
        }
    }
    EXPECT_LT(refused, 6) << "most generated sets combine";
}

}  // namespace

namespace {

// The bridge's Simplify and Offset answer the same way: the new data is
// worked off the window's thread while the window answers, the reply comes
// once it is applied as one undoable step, and it is what each path gives
// on its own; a change before the result leaves the rewrite out.
TEST_F(PathBooleanToolsTest, SimplifyAndOffsetAnswerOnceTheirRewriteIsApplied)
{
    ASSERT_NO_FATAL_FAILURE(Open(600));
    const struct Case {
        const char* tool;
        const char* key;
        float value;
        bool offset;
        const char* message;
        const char* changed;
    } cases[] = {
        {"path_simplify", "threshold", 0.5f, false, "Paths simplified.",
         "The document changed while the paths were being simplified; the simplification was not applied."},
        {"path_offset", "offset", 1.f, true, "Paths offset.",
         "The document changed while the paths were being offset; the offset was not applied."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        std::vector<std::string> before, expected;
        for (int i = 0; i < gridCount; ++i) {
            before.push_back(Data("g" + std::to_string(i)));
            // As the document keeps an edited path's data.
            expected.push_back(sw::EditorPathDataUtf8(c.offset ? sw::OffsetPathDataUtf8(before.back(), c.value)
                                                               : sw::SimplifyPathDataUtf8(before.back(), c.value)));
        }
        const std::size_t steps = History().UndoCount();
        auto held = std::make_unique<HeldPathWorker>();
        std::unique_ptr<swmcp::ToolCall> call = Call(c.tool, {{"targets", Grid(0, gridCount)}, {c.key, c.value}});
        ASSERT_FALSE(call->Failed()) << call->reply.dump();
        ASSERT_TRUE(call->Deferred()) << "the reply waits for the result";
        std::thread worker(call->work);
        ASSERT_TRUE(real_input::PumpUntil([&] { return held->Arrived() == 1; }, 10000)) << "no work started";
        EXPECT_FALSE(held->OnWindowThread());
        std::unique_ptr<swmcp::ToolCall> read = Call("dom_getElement", {{"id", "g0"}});
        EXPECT_FALSE(read->Failed()) << read->reply.dump();
        EXPECT_FALSE(read->Deferred());
        EXPECT_EQ(Data("g0"), before.front());
        held->Release();
        worker.join();
        call->finish(*call);
        ASSERT_FALSE(call->Failed()) << call->reply.dump();
        EXPECT_EQ(call->message, c.message);
        EXPECT_EQ(call->data.value("count", 0), gridCount);
        EXPECT_EQ(History().UndoCount(), steps + 1);
        for (int i = 0; i < gridCount; ++i)
            ASSERT_EQ(Data("g" + std::to_string(i)), expected[i]) << "g" << i;
        Command(sw::kCommandUndo);
        for (int i = 0; i < gridCount; ++i)
            ASSERT_EQ(Data("g" + std::to_string(i)), before[i]) << "g" << i;

        // A delete while the work runs: nothing is applied.
        held.reset();
        held = std::make_unique<HeldPathWorker>();
        call = Call(c.tool, {{"targets", Grid(0, 10)}, {c.key, c.value}});
        ASSERT_TRUE(call->Deferred());
        worker = std::thread(call->work);
        ASSERT_TRUE(real_input::PumpUntil([&] { return held->Arrived() == 1; }, 10000));
        sw::ReplaceCanvasSelection({ById("far")});
        Command(sw::kCommandClear);
        const std::string svg = frame->ActiveDocument()->GetSvgText(nullptr, false).utf8_string();
        const std::size_t afterDelete = History().UndoCount();
        held->Release();
        worker.join();
        call->finish(*call);
        ASSERT_TRUE(call->Failed());
        EXPECT_EQ(call->reply["error"].value("code", 0), -32000);
        EXPECT_EQ(call->reply["error"].value("message", std::string()), c.changed);
        EXPECT_EQ(frame->ActiveDocument()->GetSvgText(nullptr, false).utf8_string(), svg);
        EXPECT_EQ(History().UndoCount(), afterDelete);
        Command(sw::kCommandUndo);
        ASSERT_NE(ById("far"), nullptr);
    }
}

}  // namespace
