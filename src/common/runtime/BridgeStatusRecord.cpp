/*
 * Decides whether a JSON value is a usable bridge status record and builds the base name shared by
 * one run's files. The checks go field by field and end with the rules that tie state to port; the
 * first failure gives false. BuildRuntimeRecordFileName relies on that check having passed, since
 * pid is then a positive 32-bit number and instanceId is 32 lower-case hex digits, which cannot
 * bring a path separator into the name.
 */
#include "common/runtime/BridgeStatusRecord.h"

#include <cstdint>
#include <limits>

namespace sw {

namespace {

bool IsWholeNumber(const nlohmann::json& value)
{
    return value.is_number_integer();  // signed or unsigned, never a fraction
}

// The integer as a 64-bit signed number; false for values beyond it.
bool ReadInt64(const nlohmann::json& value, std::int64_t& out)
{
    // The unsigned case goes first because is_number_integer() is true for unsigned values as
    // well, and get<std::int64_t>() would turn 18446744073709551615 into -1 instead of refusing
    // it.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (value.is_number_integer()) {
        out = value.get<std::int64_t>();
        return true;
    }
    return false;
}

bool StringFieldEquals(const nlohmann::json& object, const char* key, std::string_view expected)
{
    // A missing key matches only an empty expected text; a present one must be a string and match
    // exactly, case included.
    const auto it = object.find(key);
    if (it == object.end())
        return expected.empty();
    return it->is_string() && it->get_ref<const std::string&>() == expected;
}

// Empty text passes, so the caller checks the length as well.
bool IsLowerHex(const std::string& text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// Null is accepted as it stands. An object needs a code that fits 32 bits signed, so 2147483648 is
// refused, and a message of at most 4096 bytes.
bool ValidBindError(const nlohmann::json& error)
{
    if (error.is_null())
        return true;
    if (!error.is_object())
        return false;
    const auto code = error.find("code");
    std::int64_t value = 0;
    if (code == error.end() || !IsWholeNumber(*code) || !ReadInt64(*code, value) ||
        value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    if (!StringFieldEquals(error, "stage", "bind/listen"))
        return false;
    if (!StringFieldEquals(error, "source", "winsock") && !StringFieldEquals(error, "source", "errno"))
        return false;
    const auto message = error.find("message");
    return message != error.end() && message->is_string() &&
           message->get_ref<const std::string&>().size() <= kBridgeErrorMessageLimit;
}

}  // namespace

bool ValidateBridgeStatusRecord(const nlohmann::json& record)
{
    try {
        if (!record.is_object())
            return false;
        const auto schema = record.find("schemaVersion");
        std::int64_t schemaValue = 0;
        if (schema == record.end() || !ReadInt64(*schema, schemaValue) || schemaValue != kBridgeSchemaVersion)
            return false;
        if (!StringFieldEquals(record, "protocol", kBridgeProtocolName))
            return false;
        const auto pid = record.find("pid");
        std::int64_t pidValue = 0;
        if (pid == record.end() || !ReadInt64(*pid, pidValue) || pidValue < 1 ||
            pidValue > std::numeric_limits<std::int32_t>::max())
            return false;
        const auto instance = record.find("instanceId");
        if (instance == record.end() || !instance->is_string())
            return false;
        const std::string& id = instance->get_ref<const std::string&>();
        if (id.size() != 32 || !IsLowerHex(id))
            return false;
        const auto requested = record.find("requestedPort");
        const auto actual = record.find("actualPort");
        if (requested == record.end() || actual == record.end() || !IsWholeNumber(*requested) ||
            !IsWholeNumber(*actual))
            return false;
        const auto state = record.find("state");
        const auto version = record.find("version");
        if (state == record.end() || version == record.end() || !state->is_string() || !version->is_string())
            return false;
        std::int64_t requestedPort = 0;
        std::int64_t actualPort = 0;
        if (!ReadInt64(*requested, requestedPort) || !ReadInt64(*actual, actualPort))
            return false;
        const std::string& versionText = version->get_ref<const std::string&>();
        if (requestedPort < 1 || requestedPort > 65535 || actualPort < 0 || actualPort > 65535 || versionText.empty() ||
            versionText.size() > 64)
            return false;
        // The port must agree with the state. With requestedPort 5000, "not-started" and "failed"
        // need actualPort 0, "listening-configured" needs 5000, and "listening-fallback" takes any
        // port from 1 to 65535. An unknown state is refused.
        const std::string& stateText = state->get_ref<const std::string&>();
        if (stateText == "not-started" || stateText == "failed") {
            if (actualPort != 0)
                return false;
        } else if (stateText == "listening-configured") {
            if (actualPort != requestedPort)
                return false;
        } else if (stateText == "listening-fallback") {
            if (actualPort == 0)
                return false;
        } else {
            return false;
        }
        // The key has to be there even when there is no error: null passes, a missing key does
        // not.
        const auto bindError = record.find("bindError");
        return bindError != record.end() && ValidBindError(*bindError);
    } catch (...) {
        return false;
    }
}

std::string BuildRuntimeRecordFileName(const nlohmann::json& record)
{
    // A pid of 4242 gives "bridge-4242-" followed by the instance id. No extension is added, as
    // callers append ".json", ".log" or a temporary suffix.
    const std::int64_t pid = record.at("pid").get<std::int64_t>();
    return "bridge-" + std::to_string(pid) + "-" + record.at("instanceId").get<std::string>();
}

}  // namespace sw
