// The dispatcher's frame without a window: the table, the envelope checks,
// exceptions turned into replies, the batch refusal members and the reply
// text. The tools themselves are driven through the editor by
// check_tools.py.
#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mcp/dispatch/ToolDispatcher.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/protocol/ParameterReaders.h"
#include "mcp/protocol/ToolArguments.h"
#include "mcp/protocol/ToolCatalogue.h"
#include "mcp/tools/ElementReferences.h"

namespace {

using nlohmann::json;

// Builds a dispatcher whose window getter returns null. The table and the envelope checks still
// work, and a call that gets as far as needing the window is answered with "Main application is
// not ready."
swmcp::ToolDispatcher NoWindow()
{
    return swmcp::ToolDispatcher([] { return nullptr; }, {});
}

// Three checks together show that table and catalogue match: each row's name is in the catalogue,
// no name repeats, and the sizes are equal. With distinct catalogue entries, none can then lack a
// row.
TEST(ToolDispatcher, TableHoldsEachCatalogueNameOnce)
{
    const swmcp::ToolDispatcher dispatcher = NoWindow();
    std::set<std::string> names;
    for (const swmcp::ToolRow& row : dispatcher.Rows()) {
        EXPECT_TRUE(swmcp::IsCatalogueTool(row.name)) << row.name;
        // insert().second is false when the name was already there, which is how a duplicate row
        // shows up.
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
    }
    EXPECT_EQ(names.size(), swmcp::GetToolCatalogue().size());
    // The two grid names are one tool: their rows hold the same function.
    using Plain = void (*)(swmcp::ToolCall&);
    // target returns null unless the handler holds exactly a plain function pointer of this type.
    // A null below therefore means either a missing row or a handler of another kind, such as a
    // lambda stored as it is.
    const Plain* grid = nullptr;
    const Plain* visible = nullptr;
    for (const swmcp::ToolRow& row : dispatcher.Rows()) {
        if (row.name == "view_showGrid")
            grid = row.handler.target<Plain>();
        if (row.name == "view_setGridVisible")
            visible = row.handler.target<Plain>();
    }
    ASSERT_TRUE(grid && visible);
    // The pointed-to functions are compared, not the pointers, because each row's handler stores
    // its own copy of the function pointer.
    EXPECT_EQ(*grid, *visible);
}

TEST(ToolDispatcher, EnvelopeRefusals)
{
    swmcp::ToolDispatcher dispatcher = NoWindow();
    struct Case {
        const char* line;
        json id;
        int code;
        const char* message;  // null: the parser's or the library's own text
    };
    // A wrong envelope shape gives -32600; text that does not parse, a method of the wrong type
    // and a missing window give -32000. The id is echoed once it could be read and is null
    // otherwise. Byte offsets count from zero: in {"id":1e999 the number starts at byte 6.
    const Case cases[] = {
        {"[1]", nullptr, -32600, "Invalid request object."},
        {"\"text\"", nullptr, -32600, "Invalid request object."},
        {"{", nullptr, -32000, "Parse error at byte 1: unexpected end of input, a member name expected."},
        {"{\"id\":1e999,\"method\":\"app_ping\"}", nullptr, -32000,
         "Parse error at byte 6: number out of range; read '1e999'."},
        {R"({"id":3})", 3, -32600, "Missing method."},
        {R"({"id":"x","method":""})", "x", -32600, "Missing method."},
        {R"({"id":4,"method":5})", 4, -32000, nullptr},
        // Ids are strings, numbers or null; an array or object is refused
        // before it is built.
        {R"({"id":{"a":1},"method":"app_ping"})", nullptr, -32600, "Invalid request object."},
        {R"({"id":[1,2],"method":"app_ping"})", nullptr, -32600, "Invalid request object."},
        {R"({"id":"s","method":[1]})", "s", -32000, "[json.exception.type_error.302] type must be string, but is array"},
        {R"({"id":2,"method":{"a":"b"}})", 2, -32000,
         "[json.exception.type_error.302] type must be string, but is object"},
        {R"({"method":"app_ping"})", nullptr, -32000, "Main application is not ready."},
    };
    for (const Case& c : cases) {
        const json reply = dispatcher.Answer(std::string(c.line));
        EXPECT_EQ(reply.at("id"), c.id) << c.line;
        EXPECT_EQ(reply.at("error").at("code"), c.code) << c.line;
        // Where the table has no message, only a non-empty text is required, so the wording is not
        // pinned.
        if (c.message)
            EXPECT_EQ(reply.at("error").at("message"), c.message) << c.line;
        else
            EXPECT_FALSE(reply.at("error").at("message").get<std::string>().empty()) << c.line;
    }
    // A method longer than any tool's name is unknown, unread.
    const json tooLong = dispatcher.Answer(R"({"id":9,"method":")" + std::string(257, 'a') + R"("})");
    EXPECT_EQ(tooLong.at("id"), 9);
    // There is no window here either, yet the answer is "Unknown method." and not "Main
    // application is not ready.", so the name is judged before the window is asked for. The id is
    // still returned.
    EXPECT_EQ(tooLong.at("error").at("code"), -32601);
    EXPECT_EQ(tooLong.at("error").at("message"), "Unknown method.");
}

// Names up to 64 bytes are quoted whole. Longer ones are cut to at most 64 bytes, followed by an
// ellipsis and the full length in bytes, so a huge name cannot make a huge reply.
TEST(ToolDispatcher, UnknownNamesAreQuotedWithinABound)
{
    struct Case {
        std::string name;
        std::string quoted;
    };
    const std::string e = "\xc3\xa9";  // two bytes
    // With 63 letters before it, the two-byte character would straddle byte 64, so the cut moves
    // back to 63; the length is 63 + 2 + 4 = 69. With 62 letters it ends exactly at 64 and is
    // kept, for a length of 68.
    const Case cases[] = {
        {"short", "short"},
        {std::string(64, 'n'), std::string(64, 'n')},
        {std::string(65, 'n'), std::string(64, 'n') + "\xe2\x80\xa6 (65 bytes)"},
        // The cut never splits a character.
        {std::string(63, 'n') + e + "tail", std::string(63, 'n') + "\xe2\x80\xa6 (69 bytes)"},
        {std::string(62, 'n') + e + "tail", std::string(62, 'n') + e + "\xe2\x80\xa6 (68 bytes)"},
        {std::string(60u * 1024u * 1024u, 'x'), std::string(64, 'x') + "\xe2\x80\xa6 (62914560 bytes)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(swmcp::UnexpectedArgumentText(c.name), "Unexpected argument: " + c.quoted + ".")
            << c.name.substr(0, 80);
}

// Step 13 on made-up batch replies: only the listed categories of the
// explorer_batch_ tools change.
TEST(ToolDispatcher, BatchRefusalsGainTheApplyMembers)
{
    struct Case {
        const char* tool;
        const char* category;
        json arguments;
        bool changed;
        bool applyOutcome;
    };
    // Both the tool and the category decide whether a reply changes: a listed category on
    // explorer_get_state has no effect, nor has an unlisted one on a batch tool. The mode argument
    // then decides only whether the applied members are added, and a missing mode counts as not
    // applying.
    const Case cases[] = {
        {"explorer_batch_resize_icons", "stale_plan", json::object(), true, false},
        {"explorer_batch_resize_icons", "stale_plan", json{{"mode", "apply"}}, true, true},
        {"explorer_batch_export_icons", "explorer_busy", json{{"mode", "plan"}}, true, false},
        {"explorer_batch_resize_icons", "other_category", json{{"mode", "apply"}}, false, false},
        {"explorer_get_state", "stale_plan", json{{"mode", "apply"}}, false, false},
    };
    for (const Case& c : cases) {
        json reply = swmcp::MakeJsonRpcRejection(1, -32000, c.category, "made up");
        // A copy taken before the call, since AddBatchRefusalMembers edits the reply in place.
        const json before = reply;
        swmcp::AddBatchRefusalMembers(c.tool, c.arguments, reply);
        const json& data = reply.at("error").at("data");
        if (!c.changed) {
            EXPECT_EQ(reply, before) << c.tool << " " << c.category;
            continue;
        }
        EXPECT_EQ(data.at("can_apply"), false);
        EXPECT_EQ(data.at("no_op"), false);
        EXPECT_EQ(data.contains("applied_summary"), c.applyOutcome);
        if (c.applyOutcome) {
            // A refused apply has written nothing, so its outcome is reported as zero counts and
            // empty lists rather than left out.
            EXPECT_EQ(data.at("applied_summary"), (json{{"committed_files", 0}, {"unrecovered_files", 0}}));
            EXPECT_EQ(data.at("committed_paths"), json::array());
            EXPECT_EQ(data.at("unrecovered_paths"), json::array());
        }
    }
    // An error without a data member stays as it was, even though the tool and the mode would
    // qualify; no data object is created for it.
    json plain = swmcp::MakeJsonRpcError(1, -32000, "no data");
    const json before = plain;
    swmcp::AddBatchRefusalMembers("explorer_batch_resize_icons", json{{"mode", "apply"}}, plain);
    EXPECT_EQ(plain, before);
}

TEST(ToolDispatcher, RepliesStayValidUtf8)
{
    // A Linux file name need not be UTF-8; the reply replaces what is not.
    const json reply = swmcp::MakeJsonRpcResult(1, {{"message", "ok"}, {"data", {{"name", std::string("a\xff.svg")}}}});
    // The library's dump() throws on ill-formed UTF-8 by default. Here the byte FF must come out
    // as U+FFFD, whose UTF-8 form is EF BF BD, with the rest of the name kept.
    const std::string text = swmcp::SerializeReply(reply);
    EXPECT_NE(text.find("a\xef\xbf\xbd.svg"), std::string::npos) << text;
    EXPECT_TRUE(json::accept(text));
    // Text beyond ASCII is written as UTF-8, not escaped.
    const std::string accented = swmcp::SerializeReply(json{{"name", "caf\xc3\xa9"}});
    EXPECT_EQ(accented, "{\"name\":\"caf\xc3\xa9\"}");
}

}  // namespace
