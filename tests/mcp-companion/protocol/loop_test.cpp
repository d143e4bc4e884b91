// The line loop over streams: lines however the input arrives, the length
// limit, and the end of input.
#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mcp-companion/protocol/CompanionMain.h"
#include "mcp-companion/protocol/LineReader.h"
#include "mcp-companion/protocol/support/RecordingForwarder.h"

namespace {

// Hands its text out a few bytes at a time, as a pipe does: in_avail only
// ever shows the current chunk.
class TrickleBuffer : public std::streambuf {
public:
    // The chunk must be at least 1: with 0 the get area would be empty and m_next would never
    // advance. The get pointers refer into m_text, so the string must not change once reading has
    // begun.
    TrickleBuffer(std::string text, std::size_t chunk) : m_text(std::move(text)), m_chunk(chunk) {}

protected:
    // The stream calls this when the current chunk is used up. Five bytes with a chunk of 2 come
    // out as 2, 2 and 1, and the next call reports the end.
    int_type underflow() override
    {
        if (m_next >= m_text.size())
            return traits_type::eof();
        char* start = m_text.data() + m_next;
        const std::size_t count = std::min(m_chunk, m_text.size() - m_next);
        m_next += count;
        setg(start, start, start + count);
        // Returns the first byte of the new chunk without consuming it, as underflow must.
        // to_int_type keeps a byte of 0xFF distinct from the end-of-file value.
        return traits_type::to_int_type(*start);
    }

private:
    std::string m_text;
    std::size_t m_chunk;
    std::size_t m_next = 0;
};

// Lines and statuses are appended in step, so entry i of one belongs to entry i of the other. The
// end status is not recorded, which is why the statuses passed in should start empty.
std::vector<std::string> ReadAll(std::streambuf& input, std::size_t limit, std::vector<int>& statuses)
{
    swmcp::LineReader reader(input, limit);
    std::vector<std::string> lines;
    std::string line;
    for (;;) {
        const swmcp::LineReader::Status status = reader.Next(line);
        if (status == swmcp::LineReader::Status::End)
            return lines;
        statuses.push_back(static_cast<int>(status));
        lines.push_back(line);
    }
}

TEST(LineReader, ChunksAndLimits)
{
    // Covers a blank line, both line endings, a line over the limit and a last line without a line
    // feed. The reader strips the line feed but leaves the carriage return in the text.
    const std::string text = "ab\n\ncdefgh\r\nijklmnopq\nxyz1234\r\nlast";
    // Limit 7: "ijklmnopq" (9) is too long, "xyz1234\r" holds 7 bytes and its
    // carriage return, which does not count.
    const std::vector<std::string> expected{"ab", "", "cdefgh\r", "", "xyz1234\r", "last"};
    // Status 1 belongs to the nine-byte line, which is delivered as an empty string; the genuinely
    // blank second line has the same text but status 0. So callers must look at the status, not at
    // the text, to tell the two apart.
    const std::vector<int> expectedStatuses{0, 0, 0, 1, 0, 0};
    // The text is 35 bytes long: a chunk of 64 gives it whole, a chunk of 1 splits it between all
    // bytes, and the sizes between put the breaks at varying places, among them inside the line
    // that is too long.
    for (std::size_t chunk : {1u, 2u, 3u, 5u, 64u}) {
        TrickleBuffer input(text, chunk);
        std::vector<int> statuses;
        EXPECT_EQ(ReadAll(input, 7, statuses), expected) << "chunk " << chunk;
        EXPECT_EQ(statuses, expectedStatuses) << "chunk " << chunk;
    }
    // Input without a byte ends at once and does not yield one blank line.
    std::stringbuf empty("");
    std::vector<int> none;
    EXPECT_TRUE(ReadAll(empty, 7, none).empty());
}

// The raw output is kept beside the parsed replies because line feeds can be counted only there.
// The code starts at -1, a value no test expects.
struct CompanionRun {
    int code = -1;
    std::string output;
    std::string error;
    std::vector<nlohmann::json> replies;
};

// Runs the whole program on text that is available from the start. Each output line is parsed on
// its own, so a reply spread over two lines, or stray text on the output, throws and fails the
// test.
CompanionRun RunOn(const std::string& input, swmcp::ToolForwarder& forwarder, std::vector<std::string> arguments = {})
{
    std::stringbuf buffer(input);
    std::ostringstream output;
    std::ostringstream error;
    CompanionRun run;
    run.code = swmcp::RunCompanion(arguments, {}, buffer, output, error, forwarder);
    run.output = output.str();
    run.error = error.str();
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        run.replies.push_back(nlohmann::json::parse(line));
    return run;
}

TEST(CompanionLoop, LongLineThenTheNextIsAnswered)
{
    swmcp::test::RecordingForwarder forwarder;
    std::string input = "{\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"app_ping\",\"arguments\":{\"x\":\"";
    // 65 MiB, which is 68157440 bytes against a limit of 67108864, so the line is too long even
    // without its surrounding JSON.
    input.append(65u * 1024u * 1024u, 'a');
    // Closes the string and the three objects, so the line is valid JSON and its length is the
    // sole reason to refuse it.
    input += "\"}}}\n{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"ping\"}\n";
    const CompanionRun run = RunOn(input, forwarder);
    EXPECT_EQ(run.code, 0);
    ASSERT_EQ(run.replies.size(), 2u);
    // The id is null although the line carries 1, so a client cannot match this error to its
    // request by id.
    EXPECT_EQ(run.replies[0], (nlohmann::json{{"jsonrpc", "2.0"},
                                              {"id", nullptr},
                                              {"error", {{"code", -32700}, {"message", "Request line exceeds the 64 MiB limit."}}}}));
    // Exactly two replies, the second with id 2, show that the remainder of the long line was
    // skipped and not taken for a new request.
    EXPECT_EQ(run.replies[1]["id"], 2);
    EXPECT_TRUE(forwarder.calls.empty());
    EXPECT_EQ(run.error, "");
}

TEST(CompanionLoop, EndOfInputDuringACall)
{
    // The last line has no line feed and is a call: it is forwarded and
    // answered before the program ends.
    swmcp::test::RecordingForwarder forwarder;
    // Three lines but two replies, as the blank one in the middle gets none. The tool is named
    // with a dot here, and the call still goes through.
    const CompanionRun run = RunOn("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\"}\r\n\n"
                          "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/call\",\"params\":{\"name\":\"app.ping\"}}",
                          forwarder);
    EXPECT_EQ(run.code, 0);
    ASSERT_EQ(run.replies.size(), 2u);
    EXPECT_EQ(run.replies[1]["id"], 2);
    EXPECT_EQ(run.replies[1]["result"]["isError"], false);
    ASSERT_EQ(forwarder.calls.size(), 1u);
    // One line per reply, each ending in a line feed.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 2);
    EXPECT_EQ(run.output.back(), '\n');
}

TEST(CompanionLoop, ProfileAppliesToTheWholeRun)
{
    swmcp::test::RecordingForwarder forwarder;
    // Neither request carries a "jsonrpc" member and no initialize comes first; both are served
    // all the same.
    const CompanionRun run = RunOn("{\"id\":1,\"method\":\"tools/list\"}\n"
                          "{\"id\":2,\"method\":\"tools/call\",\"params\":{\"name\":\"sprite_create\"}}\n",
                          forwarder, {"--profile", "medium"});
    ASSERT_EQ(run.replies.size(), 2u);
    EXPECT_EQ(run.replies[0]["result"]["tools"].size(), 80u);
    // A tool outside the profile is refused inside a result with a category, not as a JSON-RPC
    // error, and the call stops before the forwarder.
    EXPECT_EQ(run.replies[1]["result"]["structuredContent"]["category"], "tool_not_in_profile");
    EXPECT_TRUE(forwarder.calls.empty());
}

}  // namespace
