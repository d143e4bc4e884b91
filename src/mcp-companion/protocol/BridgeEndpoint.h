// Where the companion looks for the editor's bridge: host and port from the
// command line, then the environment, then the defaults. A bad value is
// ignored, never an error; the connector reports an unusable host when it
// first connects.
#pragma once

#include <string>
#include <vector>

namespace swmcp {

inline constexpr int kDefaultBridgePort = 61337;
inline constexpr const char* kDefaultBridgeHost = "127.0.0.1";

struct BridgeEndpoint {
    std::string host = kDefaultBridgeHost;
    int port = kDefaultBridgePort;
    // The port came from SHAPEWRIGHT_MCP_PORT or --port, not the default.
    bool explicitPort = false;
};

// `arguments` are those after the program name; `environmentPort` and
// `environmentHost` the values of SHAPEWRIGHT_MCP_PORT and
// SHAPEWRIGHT_MCP_HOST (empty when unset). A port is 1 to 5 decimal digits
// with a value 1 to 65535; the value after "--port" or "--host" is consumed
// whether or not it is usable, and the last usable one wins.
BridgeEndpoint ResolveBridgeEndpoint(const std::vector<std::string>& arguments, const std::string& environmentPort,
                                     const std::string& environmentHost);

}  // namespace swmcp
