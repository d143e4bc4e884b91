// The entry of ShapewrightMcp, the MCP companion an AI agent's client starts:
// MCP on standard input and output, diagnostics on standard error.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "mcp-companion/bridge/BridgeConnector.h"
#include "mcp-companion/protocol/CompanionMain.h"
#include "platform/PipeSignals.h"

namespace {

std::string ReadEnvironmentString(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

int main(int argc, char** argv)
{
    // A client that closes its end of standard output must not kill the
    // companion in the middle of a call; the loop ends when input ends.
    swplatform::IgnoreBrokenPipeSignal();
    // Unsynchronised streams read what the pipe has ready in blocks instead
    // of a byte at a time.
    std::ios::sync_with_stdio(false);

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    const swmcp::CompanionEnvironment environment{ReadEnvironmentString("SHAPEWRIGHT_MCP_PORT"),
                                                  ReadEnvironmentString("SHAPEWRIGHT_MCP_HOST")};
    // Status lines go out unbuffered, each as it is written.
    swmcp::BridgeConnector connector(std::cerr);
    return swmcp::RunCompanion(arguments, environment, *std::cin.rdbuf(), std::cout, std::cerr, connector);
}
