/*
 * Runs a fixed series of checks on a new connection; the first failure ends the probe. The
 * socket's owner is checked before anything is sent, then a ping is exchanged, and its reply
 * decides whether a discovery record is judged or a second request is made. The helpers answer
 * with false or a null pointer and give no cause, so the probe turns their refusals into one
 * identity error, while a failed exchange keeps its own.
 */
#include "mcp-companion/bridge/BridgeProbe.h"

#include <cstdint>
#include <limits>
#include <string>

#include "common/runtime/BridgeStatusRecord.h"
#include "platform/LoopbackTcp.h"

namespace swmcp {

namespace {

// A member read as text: missing counts as empty; false for another type.
bool ReadProbeText(const nlohmann::json& object, const char* key, std::string& out)
{
    const auto it = object.find(key);
    if (it == object.end()) {
        out.clear();
        return true;
    }
    if (!it->is_string())
        return false;
    out = it->get<std::string>();
    return true;
}

// The data object of a result reply; null for an error reply or a result
// without one.
const nlohmann::json* ResultData(const nlohmann::json& reply)
{
    // The returned pointer leads into the reply's own storage, so it holds only until that reply
    // is overwritten.
    const auto result = reply.find("result");
    if (result == reply.end() || !result->is_object())
        return nullptr;
    const auto data = result->find("data");
    return data == result->end() ? nullptr : &*data;
}

bool PongIsValid(const nlohmann::json& data)
{
    if (!data.is_object())
        return false;
    const auto ok = data.find("ok");
    // The type is tested before the value is read, because get<bool> throws on anything but a
    // boolean.
    if (ok != data.end() && !ok->is_boolean())
        return false;
    if (ok == data.end() || !ok->get<bool>())
        return false;
    std::string message;
    return ReadProbeText(data, "message", message) && message == "pong";
}

bool BridgeRecordFits(const nlohmann::json& bridge, int port, const std::optional<nlohmann::json>& expected)
{
    // Validation comes first because at and get_ref below throw on a missing or mistyped member.
    if (!sw::ValidateBridgeStatusRecord(bridge))
        return false;
    // The record must name the port that was dialled: one that says 5001 is refused on a
    // connection to 5000.
    if (bridge.at("actualPort") != nlohmann::json(port))
        return false;
    const std::string& state = bridge.at("state").get_ref<const std::string&>();
    if (state != "listening-configured" && state != "listening-fallback")
        return false;
    return !expected || SameBridgeInstance(*expected, bridge);
}

bool LegacyInfoIsValid(const nlohmann::json& info, int port)
{
    if (!info.is_object())
        return false;
    std::string appName;
    std::string version;
    if (!ReadProbeText(info, "appName", appName) || !ReadProbeText(info, "version", version))
        return false;
    if (appName != "Quorvel Shapewright" && appName != "Shapewright")
        return false;
    // Stays 0 when the member is missing, which then fails the comparison with any nonzero port.
    std::int64_t advertised = 0;
    const auto mcpPort = info.find("mcpTcpPort");
    if (mcpPort != info.end()) {
        if (!mcpPort->is_number_integer())
            return false;
        // An unsigned value beyond the int64 range would wrap in the conversion below,
        // 18446744073709551615 becoming -1, so large values are refused before the read.
        if (mcpPort->is_number_unsigned() &&
            mcpPort->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return false;
        advertised = mcpPort->get<std::int64_t>();
    }
    return advertised == port && !version.empty();
}

}  // namespace

bool SameBridgeInstance(const nlohmann::json& a, const nlohmann::json& b)
{
    if (!a.is_object() || !b.is_object())
        return false;
    for (const char* key : {"instanceId", "pid", "actualPort", "requestedPort"}) {
        const auto left = a.find(key);
        const auto right = b.find(key);
        // A key missing from both records also counts as a difference, so two empty objects are
        // not the same instance.
        if (left == a.end() || right == b.end() || *left != *right)
            return false;
    }
    return true;
}

bool ProbeBridgeIdentity(BridgeConnection& connection, const std::optional<nlohmann::json>& expected,
                         nlohmann::json& error)
{
    const nlohmann::json identityError = MakeProtocolError("identity", kIdentityFailureText);
    try {
        // The bridge admits only its own user; so does the companion, before
        // a byte leaves for the peer.
        const auto owner = connection.socket.PeerOwner();
        // An owner that could not be determined is refused just like a foreign one.
        if (!owner || *owner != swplatform::EffectiveUserId()) {
            error = MakeProtocolError("identity", kForeignOwnerText);
            return false;
        }
        nlohmann::json reply;
        std::size_t sent = 0;
        const nlohmann::json ping{
            {"jsonrpc", "2.0"}, {"id", "sw-mcp-bridge-probe"}, {"method", "app_ping"}, {"params", nlohmann::json::object()}};
        if (!connection.Exchange(ping, reply, error, sent, kProbeReplyLimit))
            return false;
        const nlohmann::json* data = ResultData(reply);
        if (!data || !PongIsValid(*data)) {
            error = identityError;
            return false;
        }
        const auto bridge = data->find("bridge");
        // Once a record is present it decides alone: a bad one is refused and does not lead on to
        // the legacy request.
        if (bridge != data->end()) {
            if (!BridgeRecordFits(*bridge, connection.port, expected)) {
                error = identityError;
                return false;
            }
            connection.identity = *bridge;
            return true;
        }
        // An editor without a record can only be the one asked for when
        // nobody asked for a particular instance.
        if (expected) {
            error = identityError;
            return false;
        }
        const nlohmann::json info{{"jsonrpc", "2.0"},
                                  {"id", "sw-mcp-legacy-info"},
                                  {"method", "app_getInfo"},
                                  {"params", nlohmann::json::object()}};
        // This overwrites the reply that data and bridge point into, so neither may be used from
        // here on.
        if (!connection.Exchange(info, reply, error, sent, kProbeReplyLimit))
            return false;
        const nlohmann::json* details = ResultData(reply);
        if (!details || !LegacyInfoIsValid(*details, connection.port)) {
            error = identityError;
            return false;
        }
        connection.legacy = true;
        return true;
    } catch (...) {
        error = identityError;
        return false;
    }
}

}  // namespace swmcp
