#include "mcp-companion/protocol/BridgeEndpoint.h"

#include <cstddef>

namespace swmcp {

namespace {

bool ReadPortText(const std::string& text, int& port)
{
    if (text.empty() || text.size() > 5)
        return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

}  // namespace

BridgeEndpoint ResolveBridgeEndpoint(const std::vector<std::string>& arguments, const std::string& environmentPort,
                                     const std::string& environmentHost)
{
    BridgeEndpoint endpoint;
    if (ReadPortText(environmentPort, endpoint.port))
        endpoint.explicitPort = true;
    if (!environmentHost.empty())
        endpoint.host = environmentHost;
    // Each option is scanned on its own, so a value one of them consumes can
    // still be read as an option by the other (as the profile scan does).
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "--port") {
            if (ReadPortText(arguments[i + 1], endpoint.port))
                endpoint.explicitPort = true;
            ++i;
        }
    }
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "--host") {
            endpoint.host = arguments[i + 1];
            ++i;
        }
    }
    return endpoint;
}

}  // namespace swmcp
