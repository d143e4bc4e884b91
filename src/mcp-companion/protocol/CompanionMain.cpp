/*
 * Checks the profile option and the catalogue first; if either fails, it ends before any input is
 * read. After that a single loop takes lines from LineReader, hands each to McpSession and writes
 * the reply, if there is one. Replies keep the order of the input, and a forwarded call holds up
 * the lines behind it until it returns.
 */
#include "mcp-companion/protocol/CompanionMain.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "mcp-companion/protocol/BridgeEndpoint.h"
#include "mcp-companion/protocol/LineReader.h"
#include "mcp-companion/protocol/McpSession.h"
#include "mcp-companion/protocol/ToolCatalog.h"
#include "mcp-companion/protocol/ToolProfile.h"

namespace swmcp {

namespace {

void WriteLine(std::ostream& output, const std::string& text)
{
    output.write(text.data(), static_cast<std::streamsize>(text.size()));
    output.put('\n');
    // A client waits for each reply before it goes on, so the line must not stay in the stream's
    // buffer.
    output.flush();
    // A reader that went away is not our error; keep answering until the
    // input ends.
    if (!output)
        output.clear();
}

}  // namespace

int RunCompanion(const std::vector<std::string>& arguments, const CompanionEnvironment& environment,
                 std::streambuf& input, std::ostream& output, std::ostream& error, ToolForwarder& forwarder,
                 const CompanionOptions& options)
{
    ToolProfile profile = ToolProfile::Full;
    std::string problem;
    if (!ParseProfileOption(arguments, profile, problem)) {
        error << "Shapewright MCP: " << problem << '\n' << std::flush;
        return kCompanionExitBadStart;
    }
    nlohmann::json tools;
    nlohmann::json meta;
    try {
        nlohmann::json replacement;
        if (options.catalogText)
            replacement = ParseToolCatalog(*options.catalogText);
        // Both branches are lvalues, so this binds to the local replacement or the process-wide
        // catalogue without a copy. The reference must stay inside this block, where the
        // replacement lives.
        const nlohmann::json& catalogue = options.catalogText ? replacement : LoadToolCatalog();
        tools = ValidateToolCatalog(catalogue, profile);
        meta = BuildProfileMeta(profile, tools.size(), catalogue.size());
    } catch (const std::exception& failure) {
        error << "Shapewright MCP tool profile could not start: " << failure.what() << '\n' << std::flush;
        return kCompanionExitBadStart;
    }

    // The session keeps a reference to the forwarder, which must outlive it.
    McpSession session(profile, tools, meta, ResolveBridgeEndpoint(arguments, environment.port, environment.host),
                       forwarder);
    LineReader reader(input);
    std::string line;
    for (;;) {
        const LineReader::Status status = reader.Next(line);
        if (status == LineReader::Status::End)
            return kCompanionExitEndOfInput;
        if (status == LineReader::Status::TooLong) {
            // The reader has already dropped the rest of the long line, so the next pass starts on
            // a fresh one.
            WriteLine(output, McpSession::LineTooLongReply());
            continue;
        }
        try {
            if (const auto reply = session.HandleLine(line))
                WriteLine(output, *reply);
        } catch (const std::exception&) {
            // Nothing in a line's handling is meant to throw; should it, the
            // line goes unanswered and the loop reads on rather than ending
            // the client's session.
        }
    }
}

}  // namespace swmcp
