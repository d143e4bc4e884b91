// Proving who answers on a fresh bridge connection before a tool request is
// written on it: the peer's socket must belong to this user, and it must
// answer app_ping with a valid discovery record of its own port in a
// listening state (the very instance the caller expects, when it names
// one), or, only when no instance is expected, app_getInfo as an editor
// without a record (the legacy identity).
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "mcp-companion/bridge/BridgeTransport.h"

namespace swmcp {

inline constexpr const char* kIdentityFailureText =
    "Endpoint did not prove the expected Shapewright application identity.";
inline constexpr const char* kForeignOwnerText = "Endpoint is owned by another user.";

// Two records name one editor instance when their instanceId, pid,
// actualPort and requestedPort are equal as JSON values.
bool SameBridgeInstance(const nlohmann::json& a, const nlohmann::json& b);

// On a connection just opened by ConnectBridge, with nothing sent yet. True:
// `identity` holds the verified record, or `legacy` is set. False: `error`
// holds the exchange's BridgeError, or the identity error (stage
// "identity", source "protocol", code 0). Never throws.
bool ProbeBridgeIdentity(BridgeConnection& connection, const std::optional<nlohmann::json>& expected,
                         nlohmann::json& error);

}  // namespace swmcp
